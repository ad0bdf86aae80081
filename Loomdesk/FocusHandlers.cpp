/*
 * Decides for single controls whether the focus may leave them and what happens when it arrives.
 * RegisterFocusNavigationHandlers stores the functions under class names in the process-wide
 * configuration; each handler then casts the control it is given and reads its rule from the
 * string passed with it.
 */
#include "FocusHandlers.h"

#include <glog/logging.h>

#include <algorithm>

#include "BCGPGridCtrl.h"
#include "EditMyPop.h"
#include "SearchEdits.h"
#include "TabStopConfig.h"

namespace {

// "row,column": the row, and the column or `missingColumn`.
std::pair<int, int> RowAndColumn(const CString& text, int missingColumn) {
  // "3,2" gives {3, 2} and "3" gives {3, missingColumn}; text that does not start with a number
  // counts as 0.
  const int comma = text.Find(u',');
  if (comma < 0) return {_ttoi(text), missingColumn};
  return {_ttoi(text.Left(comma)), _ttoi(text.Mid(comma + 1))};
}

}  // namespace

bool GridLeaveCondition(CWnd* ctrl, const CString& condition) {
  auto* grid = dynamic_cast<CBCGPGridCtrl*>(ctrl);
  if (!grid) return false;
  const CBCGPGridItemID current = grid->GetCurSelItemID();
  // Rows count from 0, so a grid of 4 rows may be left from row 3.
  if (condition.IsEmpty()) return current.m_nRow == grid->GetRowCount() - 1;
  const auto [row, column] = RowAndColumn(condition, -1);
  return current.m_nRow == row && current.m_nColumn == column;
}

bool GridOnEnter(CWnd* ctrl, const CString& action) {
  auto* grid = dynamic_cast<CBCGPGridCtrl*>(ctrl);
  if (!grid) return false;
  if (action.IsEmpty()) return true;
  auto [row, column] = RowAndColumn(action, 0);
  // std::clamp needs a lower bound that is not above the upper one; the inner max keeps an empty
  // grid from passing -1. With 4 rows and 3 columns, "9,1" selects row 3, column 1.
  row = std::clamp(row, 0, std::max(0, grid->GetRowCount() - 1));
  column = std::clamp(column, 0, std::max(0, grid->GetColumnCount() - 1));
  grid->SetCurSel(CBCGPGridItemID(row, column), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM);
  return true;
}

namespace {

// "EmptyDropDown" on an empty edit opens its list and keeps the focus.
bool EmptyEditLeaveCondition(CEditMyPop* edit, const CString& condition) {
  if (!edit || condition != CString(u"EmptyDropDown") || edit->GetWindowTextLength() > 0) return true;
  edit->OpenDropDown();
  return false;
}

}  // namespace

bool PopEditLeaveCondition(CWnd* ctrl, const CString& condition) {
  // A control of another class casts to null, which lets the focus go.
  return EmptyEditLeaveCondition(dynamic_cast<CEditMyPop*>(ctrl), condition);
}

bool DicEditLeaveCondition(CWnd* ctrl, const CString& condition) {
  return EmptyEditLeaveCondition(dynamic_cast<CDataDicEdit*>(ctrl), condition);
}

void RegisterFocusNavigationHandlers() {
  CTabStopConfig& config = GetTabStopConfig();
  config.SetLeaveConditionHandler(u"MarvoBCGGrid", GridLeaveCondition);
  config.SetOnEnterHandler(u"MarvoBCGGrid", GridOnEnter);
  config.SetLeaveConditionHandler(u"CEditMyPop", PopEditLeaveCondition);
  config.SetLeaveConditionHandler(u"CDataDicEdit", DicEditLeaveCondition);
}
