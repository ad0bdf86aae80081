/*
 * Remembers the text or state last left in a dialog control and puts it back later. CtrlKindOf
 * picks the kind, ReadCtrlValue turns the control into text, and SetValue files that text under
 * dialog id, control id and kind. Later Find or GetValue looks it up by the same three parts and
 * ApplyCtrlValue writes it into the control. The kind is part of the key, so saving and restoring
 * must use the same kind string.
 */
#include "UserCtrlDefValue.h"

#include "Archive.h"
#include "ArchiveTags.h"
#include "Controls.h"
#include "ListFile.h"

IMPLEMENT_SERIAL(CUserCtrlDefValue, CDataMid, 1)
IMPLEMENT_SERIAL(CUserCtrlDefValueList, CDataListMid, 1)

namespace {
// These tags name the fields in the stored record. Writing and reading share them, so a changed
// tag would leave the field unrecognised in existing files.
constexpr char16_t kTagDlg[] = u"NDLGID__";
constexpr char16_t kTagCtrl[] = u"NCTRLID_";
constexpr char16_t kTagKind[] = u"CCTRLKND";
constexpr char16_t kTagValue[] = u"CVALUE__";
}  // namespace

CUserCtrlDefValue::CUserCtrlDefValue() {
  Reset();
  RegisterFields();
}

void CUserCtrlDefValue::Reset() { LOOM_RESET_FIELDS(LOOM_USER_CTRL_DEF_VALUE_FIELDS); }

void CUserCtrlDefValue::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_USER_CTRL_DEF_VALUE_FIELDS); }

void CUserCtrlDefValue::Serialize(CArchive& ar) {
  CDataMid::Serialize(ar);
  if (ar.IsStoring()) {
    ArchiveWriteTagInt(ar, kTagDlg, nDlgID);
    ArchiveWriteTagInt(ar, kTagCtrl, nCtrlID);
    ArchiveWriteTagString(ar, kTagKind, cCtrlKind);
    ArchiveWriteTagString(ar, kTagValue, cValue);
    ArchiveWriteEndTag(ar);
    return;
  }
  ArchiveReadTags(ar, [this, &ar](const CString& tag, int size) {
    // The integer tags count only with size 4. With another size the tag falls through to the last
    // branch, which returns false without reading from the archive.
    if (tag == kTagDlg && size == 4) {
      ar >> nDlgID;
    } else if (tag == kTagCtrl && size == 4) {
      ar >> nCtrlID;
    } else if (tag == kTagKind) {
      ar >> cCtrlKind;
    } else if (tag == kTagValue) {
      ar >> cValue;
    } else {
      return false;
    }
    return true;
  });
}

// Walks from the head and returns the first record where all three parts match, or null. The
// pointer still belongs to the list.
CUserCtrlDefValue* CUserCtrlDefValueList::FindEntry(UINT nDlgID, UINT nCtrlID, const CString& strKind) const {
  for (POSITION pos = GetHeadPosition(); pos;) {
    auto* e = dynamic_cast<CUserCtrlDefValue*>(GetNext(pos));
    if (e && e->nDlgID == static_cast<int>(nDlgID) && e->nCtrlID == static_cast<int>(nCtrlID) &&
        e->cCtrlKind == strKind)
      return e;
  }
  return nullptr;
}

BOOL CUserCtrlDefValueList::Find(UINT nDlgID, UINT nCtrlID, const CString& strKind, CString& strOut) const {
  const CUserCtrlDefValue* e = FindEntry(nDlgID, nCtrlID, strKind);
  // The output is overwritten on a miss too, so no earlier text survives. Only the result tells a
  // stored empty text from a missing record.
  strOut = e ? e->cValue : CString();
  return e ? TRUE : FALSE;
}

CString CUserCtrlDefValueList::GetValue(CString& strOut, UINT nDlgID, UINT nCtrlID, const CString& strKind) const {
  Find(nDlgID, nCtrlID, strKind, strOut);
  return strOut;
}

// Trims a copy, so " 12 " is stored as "12". A value of blanks only is kept as a record with empty
// text, not removed.
void CUserCtrlDefValueList::SetValue(UINT nDlgID, UINT nCtrlID, const CString& strValue, const CString& strKind) {
  CString value = strValue;
  value.Trim();
  if (CUserCtrlDefValue* e = FindEntry(nDlgID, nCtrlID, strKind)) {
    e->cValue = value;
    return;
  }
  auto* e = new CUserCtrlDefValue;  // the list owns its records
  e->nDlgID = static_cast<int>(nDlgID);
  e->nCtrlID = static_cast<int>(nCtrlID);
  e->cCtrlKind = strKind;
  e->cValue = value;
  AddHead(e);
}

int CUserCtrlDefValueList::LoadFrom(const CString& path) { return LoadListFromFile(this, path); }
int CUserCtrlDefValueList::SaveTo(const CString& path) { return SaveListToFile(this, path); }

CUserCtrlDefValueList& GetUserCtrlDefValueList() {
  static CUserCtrlDefValueList list;
  return list;
}

namespace loom::controls {

// The test goes by the object's C++ class, not its window class, so a plain CWnd around a button
// counts as "CEdit".
CString CtrlKindOf(CWnd* ctrl) {
  if (dynamic_cast<CButton*>(ctrl)) return CString(u"CButton");
  if (dynamic_cast<CComboBox*>(ctrl)) return CString(u"CComboBox");
  return CString(u"CEdit");
}

CString ReadCtrlValue(CWnd* ctrl, const CString& kind) {
  if (kind == u"CButton") {
    if (auto* b = dynamic_cast<CButton*>(ctrl)) return b->GetCheck() == BST_CHECKED ? CString(u"1") : CString(u"0");
  }
  if (kind == u"CComboBox") {
    if (auto* c = dynamic_cast<CComboBox*>(ctrl)) {
      // With no selection the index is negative, and the window text is taken instead, which keeps
      // what was typed into an editable combo.
      const int sel = c->GetCurSel();
      CString text;
      if (sel >= 0)
        c->GetLBText(sel, text);
      else
        c->GetWindowText(text);
      return text;
    }
  }
  // Also reached when the kind names a button or combo but the object is neither.
  CString text;
  ctrl->GetWindowText(text);
  return text;
}

void ApplyCtrlValue(CWnd* ctrl, const CString& kind, const CString& value) {
  if (kind == u"CButton") {
    if (auto* b = dynamic_cast<CButton*>(ctrl)) {
      b->SetCheck(value == u"1" ? BST_CHECKED : BST_UNCHECKED);
      return;
    }
  }
  if (kind == u"CComboBox") {
    if (auto* c = dynamic_cast<CComboBox*>(ctrl)) {
      const int index = c->FindStringExact(-1, value);
      // The mask 0x3 isolates the combo type bits. A drop-down list has no editable text, so an
      // unknown value leaves its selection as it was.
      if (index >= 0)
        c->SetCurSel(index);
      else if ((c->GetStyle() & 0x3) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
      return;
    }
  }
  ctrl->SetWindowText(value);
}

}  // namespace loom::controls
