/*
 * Sets up a ticket list grid and fills it with rows of read-only text that can carry a delete
 * button. Both ways of adding a row build it through MakeTicketRow, which sizes it by the grid's
 * column count, so the columns must be set up first. The button's command is sent on to the owner
 * window; this class removes no row itself.
 */
#include "BarCodeGridCtrl.h"

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "GridButtonItems.h"

IMPLEMENT_DYNCREATE(CBarCodeGridCtrl, CBCGPGridCtrlEx)

BEGIN_MESSAGE_MAP(CBarCodeGridCtrl, CBCGPGridCtrlEx)
  ON_COMMAND(ID_TICKET_ROW_DELETE, &CBarCodeGridCtrl::OnDeleteCommand)
END_MESSAGE_MAP()

void CBarCodeGridCtrl::OnDeleteCommand() {
  CWnd* target = GetOwner();
  if (!target) target = GetParent();
  // Sent, not posted, so the target has finished with the command before this returns.
  if (target && target->GetSafeHwnd()) target->SendMessage(WM_COMMAND, ID_TICKET_ROW_DELETE, 0);
}

void CBarCodeGridCtrl::SetUpTicketColumns(const std::vector<Column>& columns) {
  int index = 0;
  for (const Column& column : columns) {
    InsertColumn(index, column.caption, column.width);
    SetColumnAlign(index, HDF_CENTER);
    SetHeaderAlign(index, HDF_CENTER);
    ++index;
  }
  EnableHeader(FALSE, 0);
  EnableRowHeader(TRUE, 0xFFFFFFFF, 1);
  SetWholeRowSel(TRUE);
  EnableColumnAutoSize(TRUE);
  SetFixedRowHeight(25);
  SetGridFooterHeight(25);
  GetColumnsInfo().SetShowFooterCaption(TRUE);
  GetColumnsInfo().SetFooterCaption(u"合计");
}

CBCGPGridRow* CBarCodeGridCtrl::MakeTicketRow(const std::vector<CString>& texts, int buttonColumn, CImageList* icon) {
  CBCGPGridRow* row = CreateRow(GetColumnCount());
  // Texts beyond the last column are ignored. The text at buttonColumn is skipped because the
  // button item replaces that cell below.
  for (int column = 0; column < static_cast<int>(texts.size()) && column < GetColumnCount(); ++column) {
    if (column == buttonColumn) continue;
    CBCGPGridItem* item = row->GetItem(column);
    item->SetValue(_variant_t(texts[static_cast<size_t>(column)].GetString()), FALSE);
    item->AllowEdit(FALSE);
    item->SetReadOnly(TRUE);
  }
  // A column outside the grid, such as -1, gives a row without a button.
  if (buttonColumn >= 0 && buttonColumn < GetColumnCount())
    row->ReplaceItem(buttonColumn, new CButtonIconItem(ID_TICKET_ROW_DELETE, icon, 0));
  return row;
}

void CBarCodeGridCtrl::AddTicketCells(const std::vector<CString>& texts, int buttonColumn, CImageList* icon) {
  AddRow(MakeTicketRow(texts, buttonColumn, icon), FALSE);
}

void CBarCodeGridCtrl::InsertTicketCellsOnTop(const std::vector<CString>& texts, int buttonColumn, CImageList* icon) {
  CBCGPGridRow* top = GetRow(0);
  if (!top) {
    AddTicketCells(texts, buttonColumn, icon);
    return;
  }
  // Rows go in only after another: the top row's texts move to a new second row and the top row
  // takes the new texts.
  std::vector<CString> former(texts.size());
  for (int column = 0; column < static_cast<int>(texts.size()) && column < GetColumnCount(); ++column) {
    CBCGPGridItem* item = top->GetItem(column);
    if (column == buttonColumn || !item) continue;
    // The old text must be read before SetValue overwrites it.
    former[static_cast<size_t>(column)] = item->GetLabel();
    item->SetValue(_variant_t(texts[static_cast<size_t>(column)].GetString()), FALSE);
  }
  // With rows A, B and a new X, the top row now reads X and A goes in after row 0, giving X, A, B.
  // The top row keeps its own button item, and the row for A gets a new one.
  InsertRowAfter(0, MakeTicketRow(former, buttonColumn, icon), FALSE);
}
