/*
 * Formats, edits and parses the value of one grid cell. List choices and typed option letters both
 * end in TakeText, which writes to the open editor if there is one and otherwise converts the text
 * with TextToVar and marks the cell changed when the value differs. Reals are shown with the
 * cell's own format or the one shared through CBCGPGridRow, and an empty format leaves the work to
 * the base class. VT_INT and VT_UINT are parsed here, other types by the base class.
 */
#include "BCGPGridItemMid.h"

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "Controls.h"
#include "Cursor.h"

IMPLEMENT_SERIAL(CBCGPGridItemMid, CBCGPGridItem, VERSIONABLE_SCHEMA | 1)

CBCGPGridItemMid::CBCGPGridItemMid()
    : m_strFormatFloat(CBCGPGridRow::m_strFormatFloat), m_strFormatDouble(CBCGPGridRow::m_strFormatDouble) {}

CBCGPGridItemMid::CBCGPGridItemMid(const _variant_t& varValue, DWORD_PTR dwData, LPCTSTR lpszEditMask,
                                   LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars)
    : CBCGPGridItem(varValue, dwData, lpszEditMask, lpszEditTemplate, lpszValidChars),
      m_strFormatFloat(CBCGPGridRow::m_strFormatFloat),
      m_strFormatDouble(CBCGPGridRow::m_strFormatDouble) {}

CBCGPGridItemMid::~CBCGPGridItemMid() = default;

void CBCGPGridItemMid::SetNumberFormat(BOOL bUse, CString format, const _variant_t& type) {
  m_bOwnFormat = bUse;
  // Another type changes only the switch above and leaves both formats as they are.
  if (type.vt == VT_R4)
    m_strFormatFloat = format;
  else if (type.vt == VT_R8)
    m_strFormatDouble = format;
}

CString CBCGPGridItemMid::FormatItem() {
  // A merged cell shows the main cell's value, but the format switch and its formats are this
  // cell's own.
  CBCGPGridItem* source = GetMergedMainItem();
  if (!source) source = this;
  const VARIANT& v = source->GetValue();
  if (v.vt != VT_R4 && v.vt != VT_R8) return CBCGPGridItem::FormatItem();
  const CString& format = v.vt == VT_R4 ? (m_bOwnFormat ? m_strFormatFloat : CBCGPGridRow::m_strFormatFloat)
                                        : (m_bOwnFormat ? m_strFormatDouble : CBCGPGridRow::m_strFormatDouble);
  if (format.IsEmpty()) return CBCGPGridItem::FormatItem();
  CString text;
  text.Format(format.GetString(), v.vt == VT_R4 ? static_cast<double>(v.fltVal) : v.dblVal);
  return text;
}

BOOL CBCGPGridItemMid::OnDblClick(CPoint point) {
  (void)point;
  if (!IsInPlaceEditing()) return FALSE;
  if (GetOptionCount() >= 2 && IsEnabled()) {
    // With a choice of options nothing is altered here; the result only tells whether the editor
    // holds one of them.
    const CString text = GetEditText();
    for (int i = 0; i < GetOptionCount(); ++i)
      if (GetOption(i) == text) return TRUE;
    return FALSE;
  }
  if ((GetFlags() & FlagHasList) && IsEnabled()) {
    CWaitCursor wait;
    const CString before = GetLabel();
    OnClickButton(CPoint(-1, -1));
    if (FormatItem() != before) SetItemChanged();
    return TRUE;
  }
  return FALSE;
}

void CBCGPGridItemMid::TakeText(const CString& text) {
  if (GetInPlaceWnd()) {
    SetEditText(text);
    OnUpdateValue();
    return;
  }
  if (text == GetLabel()) return;
  const _variant_t before = m_varValue;
  if (TextToVar(text) && before != m_varValue) SetItemChanged();
  Redraw();
}

void CBCGPGridItemMid::OnSelectCombo() {
  auto* combo = dynamic_cast<CComboBox*>(GetInPlaceWnd());
  if (!combo) return;
  const int index = combo->GetCurSel();
  if (index < 0) return;
  CString entry;
  combo->GetLBText(index, entry);
  // The list has already put the entry into the editor: append to the text the cell held.
  CString text = GetLabel();
  if (m_bAppendSelection && !text.IsEmpty()) {
    // With "red;blue" in the cell, choosing "green" gives "red;blue;green", while choosing "blue"
    // leaves the text as it is.
    if (text.Find(entry.GetString()) < 0) text += u";" + entry;
  } else {
    text = entry;
  }
  TakeText(text);
}

namespace {

// Numbers and texts: the types an editor takes typed characters for.
bool IsTypedValue(VARTYPE vt) {
  // The first range holds the 2- and 4-byte signed integers and both reals, the second the
  // unsigned and 64-bit integers, VT_INT and VT_UINT. Dates, currency, booleans and VT_I1 fall
  // outside.
  return (vt >= VT_I2 && vt <= VT_R8) || vt == VT_BSTR || (vt >= VT_UI1 && vt <= VT_UINT);
}

}  // namespace

BOOL CBCGPGridItemMid::PushChar(UINT nChar) {
  CBCGPGridCtrl* grid = GetOwnerList();
  const bool typable = grid && grid->CanEditItem(this) && !IsReadOnly() && IsAllowEdit();
  if (IsTypedValue(m_varValue.vt) && typable) {
    const BOOL result = CBCGPGridItem::PushChar(nChar);
    ReleaseCapture();
    return result;
  }
  if (nChar == u' ') {
    OnDblClick(CPoint(-1, -1));
  } else if (GetOptionCount() > 0) {
    const CString typed(static_cast<char16_t>(nChar));
    const CString text = GetEditText();
    const int count = GetOptionCount();
    int start = 0;
    if (count >= 2) {
      for (int i = 0; i < count; ++i)
        if (GetOption(i) == text) {
          // The search starts behind the current option and wraps round, so repeated letters step
          // through the matches. With Apple, Avocado and Banana, "a" on Apple finds Avocado, and
          // "a" on Avocado passes Banana and finds Apple.
          start = i + 1;
          break;
        }
    }
    for (int step = 0; step < count; ++step) {
      const CString option = GetOption((start + step) % count);
      if (option.Left(1).CompareNoCase(typed) == 0) {
        TakeText(option);
        break;
      }
    }
  }
  OnEndEdit();
  ReleaseCapture();
  return TRUE;
}

BOOL CBCGPGridItemMid::TextToVar(const CString& strText) {
  const VARTYPE vt = m_varValue.vt;
  if (vt != VT_INT && vt != VT_UINT) return CBCGPGridItem::TextToVar(strText);
  const char16_t* p = strText.GetString();
  while (*p == u' ' || *p == u'\t') ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // Reading stops once the number reaches 2 to the power of 32, which keeps the long long from
  // overflowing. "-7kg" gives -7, and a text without digits gives 0.
  long long number = 0;
  while (*p >= u'0' && *p <= u'9' && number < 0x100000000LL) number = number * 10 + (*p++ - u'0');
  if (negative) number = -number;
  if (vt == VT_INT)
    m_varValue = _variant_t(static_cast<int>(number));
  else
    m_varValue = _variant_t(static_cast<unsigned int>(number));
  return TRUE;
}
