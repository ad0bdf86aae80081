/*
 * Changes the caller's list of items through a pop-up or a ticked selection and leaves the grid
 * alone: after TRUE the grid still shows the old rows until ShowStatementItems fills it from the
 * list again.
 */
#include "StatementPageItems.h"

#include "AppHelpers.h"
#include "DlgAddItem.h"
#include "DlgBCGGrid.h"

BOOL AddStatementItem(int kind, std::vector<StatementItem>& items) {
  CDlgAddItem dialog;
  dialog.m_nKind = kind;
  if (dialog.DoModal() != IDOK) return FALSE;
  items.push_back(MakeStatementItem(dialog.m_strItemName, dialog.m_strDate, dialog.m_strAmount, dialog.m_strRemark));
  return TRUE;
}

BOOL DeleteTickedStatementItems(CDlgBCGGrid* itemGrid, std::vector<StatementItem>& items) {
  // Stays empty for a null grid, which therefore ends in the same prompt as a grid without a tick.
  GridTableMap rows;
  if (itemGrid) itemGrid->GetCheckedRowsData(rows);
  if (rows.empty()) {
    ShowPromptBox(u"请选择一条或多条数据", MB_OK);
    return FALSE;
  }
  CString question;
  question.Format(u"确定删除%d条款项？", static_cast<int>(rows.size()));
  if (ShowPromptBox(question, MB_YESNO) != IDYES) return FALSE;
  RemoveStatementItems(items, rows);
  return TRUE;
}

void ShowStatementItems(CDlgBCGGrid* itemGrid, const std::vector<StatementItem>& items) {
  if (!itemGrid) return;
  itemGrid->SetTableData(StatementItemRows(items));
  itemGrid->RefreshGrid(TRUE);
}

LRESULT AskBeforeClosingStatementPage(const CDlgBCGGrid* recordGrid, const CDlgBCGGrid* itemGrid) {
  const bool holdsRows =
      (recordGrid && recordGrid->GetDataRowCount() > 0) || (itemGrid && itemGrid->GetDataRowCount() > 0);
  // A null grid counts as holding no rows, so the question comes only when there is something on
  // show.
  if (holdsRows && ShowPromptBox(u"当前界面有数据未保存，确定继续关闭？", MB_YESNO) != IDYES) return 1;
  return 0;
}
