/*
 * Blanks the label of a cell whose numeric value is zero, judging by the stored variant and not by
 * the label text.
 */
#include "GridHideZeroItem.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CBCGPHideZeroItem, CBCGPGridItemMid)

CBCGPHideZeroItem::CBCGPHideZeroItem() = default;

CBCGPHideZeroItem::CBCGPHideZeroItem(const _variant_t& varValue, DWORD_PTR dwData, LPCTSTR lpszEditMask,
                                     LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars)
    : CBCGPGridItemMid(varValue, dwData, lpszEditMask, lpszEditTemplate, lpszValidChars) {}

// Types not listed, such as a string "0" or an empty variant, are not zero and keep their label.
// For reals 0.0000004 is zero and 0.00001 is not.
bool CBCGPHideZeroItem::IsZeroValue(const _variant_t& value) {
  switch (value.vt) {
    case VT_I1:
      return value.cVal == 0;
    case VT_UI1:
      return value.bVal == 0;
    case VT_I2:
      return value.iVal == 0;
    case VT_UI2:
      return value.uiVal == 0;
    case VT_I4:
      return value.lVal == 0;
    case VT_UI4:
      return value.ulVal == 0;
    case VT_INT:
      return value.intVal == 0;
    case VT_UINT:
      return value.uintVal == 0;
    case VT_R4:
      return std::fabs(value.fltVal) < 1e-6;
    case VT_R8:
      return std::fabs(value.dblVal) < 1e-6;
    default:
      return false;
  }
}

CString CBCGPHideZeroItem::GetLabel() {
  const CString label = CBCGPGridItemMid::GetLabel();
  // In a merged range the main item's value decides; without a main item the cell falls back to
  // its own.
  CBCGPGridItem* main = IsMerged() ? GetMergedMainItem() : this;
  return IsZeroValue(main ? main->GetValue() : GetValue()) ? CString() : label;
}
