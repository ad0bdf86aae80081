/*
 * Implements a grid cell that picks a data-dictionary entry from a drop-down, and the in-place
 * editor that completes what is typed into it. Opening an editor marks the candidate list stale,
 * and the first completion after that rebuilds it from the cell's own entries and the cached names
 * of the category. The drop-down takes its settings from the cell just before it shows. On an
 * accepted close the cell stores the picked code, the cached entry and the checked lists, then
 * reports the pick through SendPopupPicked.
 */
#include "GridPopupDlgItemDic.h"

#include <algorithm>

#include "BCGPGridCtrl.h"
#include "DataDicDropDown.h"
#include "DlgDictionaryDropDown.h"
#include "GridPopupButtonArea.h"
#include "GridPopupDlgItemUserDlg.h"

// The frame header's pop-up menu clashes with the grid's pop-up window: only this is taken from it.
CWnd* AfxGetMainWnd();

IMPLEMENT_DYNCREATE(CDicItemEdit, CEdit)
IMPLEMENT_DYNCREATE(CGridPopupDlgItemDic, CBCGPGridPopupDlgItem)

BEGIN_MESSAGE_MAP(CDicItemEdit, CEdit)
  ON_CONTROL_REFLECT_EX(EN_CHANGE, &CDicItemEdit::OnTextChanged)
END_MESSAGE_MAP()

BOOL CDicItemEdit::OnTextChanged() {
  // SetWindowText below raises EN_CHANGE again; the flag keeps that nested call from recording the
  // completed text as typed. Returning FALSE lets the parent window handle the notification too.
  if (!m_pOwnerItem || m_bInCompletion) return FALSE;
  CString typed;
  GetWindowText(typed);
  // Only growing text is completed: deleting the selected tail must not bring it back.
  const bool grew = typed.GetLength() > m_strLastTyped.GetLength();
  // With a candidate "abc", typing "ab" records length 2 and shows "abc" with "c" selected.
  // Deleting the tail gives "ab" again, and 2 is not above 2, so nothing is completed.
  m_strLastTyped = typed;
  if (!grew || typed.IsEmpty()) return FALSE;
  CString full;
  if (m_pOwnerItem->CompleteText(typed, full) < 0 || full == typed) return FALSE;
  m_bInCompletion = TRUE;
  SetWindowText(full);
  SetSel(typed.GetLength(), full.GetLength());
  m_bInCompletion = FALSE;
  return FALSE;
}

namespace {

// Entries by code length, then the parent part, the value and the code (the dictionary entry order).
bool LessDicTreeItem(const CDBDataDicData* a, const CDBDataDicData* b) {
  // Shorter codes come first. Codes of equal length, from 5 characters up, are grouped by what
  // precedes their last kDicCodeStep characters, which keeps entries of one parent together. The
  // value compares as text, so "10" sorts before "9", and the code settles ties.
  const int la = a->cTreeCode.GetLength();
  const int lb = b->cTreeCode.GetLength();
  if (la != lb) return la < lb;
  if (la >= 5) {
    const int parent = a->cTreeCode.Left(la - kDicCodeStep).Compare(b->cTreeCode.Left(lb - kDicCodeStep));
    if (parent != 0) return parent < 0;
  }
  const int value = a->m_strMemo2.Compare(b->m_strMemo2);
  if (value != 0) return value < 0;
  return a->cTreeCode.Compare(b->cTreeCode) < 0;
}

}  // namespace

std::vector<CString>& GetDictionaryEntryNames(std::vector<CString>& names, int nCategoryId) {
  // Cleared before the lookups, so that a missing tree or category leaves an empty list and not
  // the previous names.
  names.clear();
  CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
  const CDBDicTreeItem* category = shared ? shared->FindByCategory(DictionaryCategoryName(nCategoryId)) : nullptr;
  if (!category) return names;
  // Sorting pointers leaves the order of the shared cache untouched.
  std::vector<const CDBDataDicData*> entries;
  for (int i = 0; i < category->m_entries.GetCount(); ++i)
    if (const CDBDataDicData* e = category->m_entries.GetAtIndex(i)) entries.push_back(e);
  std::stable_sort(entries.begin(), entries.end(), LessDicTreeItem);
  for (const CDBDataDicData* e : entries) names.push_back(e->cTreeName);
  return names;
}

CGridPopupDlgItemDic::CGridPopupDlgItemDic() : m_pEditClass(RUNTIME_CLASS(CDicItemEdit)) {}

CGridPopupDlgItemDic::CGridPopupDlgItemDic(const CString& value, CRuntimeClass* pDlgClass, UINT nIDTemplate,
                                           int nResize, int bRightAlign)
    : CBCGPGridPopupDlgItem(value, pDlgClass, nIDTemplate, nResize, bRightAlign ? TRUE : FALSE),
      m_pEditClass(RUNTIME_CLASS(CDicItemEdit)) {}

CGridPopupDlgItemDic::~CGridPopupDlgItemDic() = default;

// Duplicates are kept, and the order matters because CompleteText takes the first match. With an
// own entry "Red" and a dictionary name "Redwood", typing "R" gives "Red" when own entries come
// first, otherwise "Redwood". An own entry without a name is listed under a placeholder text.
void CGridPopupDlgItemDic::BuildCandidates() {
  m_bCandidatesBuilt = true;
  std::vector<CString> own;
  for (int i = 0; i < m_ownEntries.m_entries.GetCount(); ++i)
    if (const CDBDataDicData* e = m_ownEntries.m_entries.GetAtIndex(i))
      own.push_back(e->cTreeName.IsEmpty() ? CString(u"（空）") : e->cTreeName);
  std::vector<CString> names;
  GetDictionaryEntryNames(names, m_nCategoryID);
  const std::vector<CString>& first = m_bOwnEntriesFirst ? own : names;
  const std::vector<CString>& second = m_bOwnEntriesFirst ? names : own;
  m_vecCandidates = first;
  m_vecCandidates.insert(m_vecCandidates.end(), second.begin(), second.end());
}

int CGridPopupDlgItemDic::CompleteText(const CString& typed, CString& full) {
  if (!m_bCandidatesBuilt) BuildCandidates();
  // An empty text would match the first candidate, so OnTextChanged returns before calling with
  // one.
  for (size_t i = 0; i < m_vecCandidates.size(); ++i) {
    if (m_vecCandidates[i].Left(typed.GetLength()) == typed) {
      full = m_vecCandidates[i];
      return static_cast<int>(i);
    }
  }
  return -1;
}

BOOL CGridPopupDlgItemDic::FindCandidates(const CString& prefix, CStringList& list) {
  // Does not build the list itself: until CompleteText has done so for the current edit, nothing
  // is added and the result only tells whether the caller's list already held something.
  if (m_bCandidatesBuilt)
    for (const CString& c : m_vecCandidates)
      if (c.Left(prefix.GetLength()) == prefix) list.AddTail(c);
  return list.IsEmpty() ? FALSE : TRUE;
}

void CGridPopupDlgItemDic::OnDrawValue(CDC* pDC, CRect rect) {
  CBCGPGridPopupDlgItem::OnDrawValue(pDC, rect);
  loom::grid::DrawPopupButtonArea(*this, pDC, rect);
}

BOOL CGridPopupDlgItemDic::OnClickValue(UINT uiMsg, CPoint point) {
  if (loom::grid::ClickPopupButtonArea(*this, m_rectButton, uiMsg, point)) return TRUE;
  return CBCGPGridPopupDlgItem::OnClickValue(uiMsg, point);
}

BOOL CGridPopupDlgItemDic::OnSetCursor() const {
  // While the in-place editor is open, the cell leaves the cursor alone.
  if (GetInPlaceWnd()) return FALSE;
  if (loom::grid::SetPopupButtonAreaCursor(*this, m_rectButton)) return TRUE;
  return CBCGPGridPopupDlgItem::OnSetCursor();
}

void CGridPopupDlgItemDic::OnPosSizeChanged(CRect rectOld) {
  CBCGPGridPopupDlgItem::OnPosSizeChanged(rectOld);
  // Clicks and the cursor are tested against this stored rectangle, so it must be recomputed after
  // the base class has handled each move or resize.
  m_rectButton = loom::grid::PopupButtonArea(*this);
}

CEdit* CGridPopupDlgItemDic::NewInPlaceEdit() {
  // Each edit completes from the dictionary as it is now: entries added or removed meanwhile count.
  m_bCandidatesBuilt = false;
  if (!m_pEditClass) return CBCGPGridPopupDlgItem::NewInPlaceEdit();
  CObject* made = m_pEditClass->CreateObject();
  // m_pEditClass can be changed from outside, so an object that is not a CEdit is deleted and the
  // library's own editor is used.
  auto* edit = dynamic_cast<CEdit*>(made);
  if (!edit) {
    delete made;
    return CBCGPGridPopupDlgItem::NewInPlaceEdit();
  }
  // Without an owner the editor skips completion; other edit classes get no link to the cell.
  if (auto* dic = dynamic_cast<CDicItemEdit*>(edit)) dic->m_pOwnerItem = this;
  return edit;
}

void CGridPopupDlgItemDic::OnBeforeShowPopupDlg(CBCGPDialog* pDlg) {
  auto* dropDown = dynamic_cast<CDlgDictionaryDropDown_Edit*>(pDlg);
  if (!dropDown) return;
  DictionaryDropDownSettings s;
  s.strRootText = m_strCategory;
  s.nCategoryID = m_nCategoryID;
  s.bUseCache = TRUE;
  m_strOpenText = FormatItem();
  s.strEditText = m_strOpenText;
  if (m_bPassPicked) {
    s.checkedCodes = m_vecPickedCodes;
    s.checkedNames = m_vecPickedNames;
  }
  s.bAllowEdit = m_bAllowEdit;
  // The add and delete requests go to the main window with the cell's grid.
  CBCGPGridCtrl* grid = GetOwnerList();
  // The lambda holds the grid pointer, not the cell, and replaces the WPARAM it is given with that
  // pointer. The message is posted, so the main window handles it later, after the call has
  // returned.
  s.onCommand = [grid](UINT message, WPARAM, LPARAM lParam) {
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(message, reinterpret_cast<WPARAM>(grid), lParam);
  };
  s.bPickParent = m_bPickParent;
  s.bMultiCheck = m_bMultiCheck;
  // Passed by address, not copied here: the entries remain the cell's.
  s.pExtraItems = &m_ownEntries;
  s.bExtrasFirst = m_bOwnEntriesFirst;
  s.clrExtras = m_clrOwnEntries;
  s.bSizeLabel = m_bSizeLabelMode;
  s.bLeavesOnly = m_bLeavesOnly;
  // Ticking several entries needs an explicit confirmation, and so does size-label mode.
  s.bShowOK = m_bMultiCheck || m_bSizeLabelMode;
  dropDown->ApplyOpenerSettings(s);
}

void CGridPopupDlgItemDic::ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) {
  // The pop-up's choice is read before the base class closes it. A cancelled close leaves the
  // earlier code, entry and checked lists as they were.
  if (bOK) {
    const auto* entry = reinterpret_cast<const CDBDataDicData*>(dwUserData);
    m_strPickedCode = entry ? entry->cTreeCode : CString();
    m_pPickedEntry = nullptr;
    if (entry) {
      // The pop-up's entry pointer is not kept; the same code is looked up in the shared cache
      // instead. The result stays null when the category is not cached there.
      CDBDicTreeItemList* shared = CDBDicTreeItemList::GetShared();
      if (const CDBDicTreeItem* category = shared ? shared->FindByCategory(entry->cTreeCate) : nullptr)
        m_pPickedEntry = category->FindByCode(entry->cTreeCode);
    }
    if (const auto* dropDown = dynamic_cast<const IDictionaryDropDown*>(GetPopupDlg()))
      dropDown->GetChecked(m_vecPickedCodes, m_vecPickedNames);
  }
  const CString before = FormatItem();
  CBCGPGridPopupDlgItem::ClosePopupDlg(lpszEditValue, bOK, dwUserData);
  if (!bOK) return;
  Redraw();
  // Picking the value already shown leaves the text equal, so the change is flagged here by hand.
  if (FormatItem() == before) SetItemChanged();
  SendPopupPicked(this, 0);
}
