// The order entry page's appended pieces (追加件数): the dialog over a copy of the matrix, the
// typed pieces taken into the matrix, the loaded cells and the records the save sends.
#include <algorithm>

#include "DlgAddJianshu.h"
#include "DlgWeaveOrderNew.h"
#include "WeaveOrderAppendPieces.h"

void CDlgWeaveOrderNew::OnAppendPieces() {
  if (!m_pGridColorSizes || !m_pGridColorSizes->GetSafeHwnd()) return;
  tag_GridCtrl_TableAtrri attr;
  m_pGridColorSizes->GetTableAttrFromGrid(attr);
  const std::vector<CString> sizeOrder = SizeColumnOrder(attr);
  PrepareAppendColumns(attr);
  CDlgAddJianshu dialog(this);
  dialog.SetRecordsAndTableAttri(PrepareAppendRows(MatrixRows()), attr);
  dialog.m_pRecordsList = &m_listAddPiecesLoaded;
  if (dialog.DoModal() != IDOK) return;

  // A later confirmation before the save adds its records to the earlier ones: the pieces of
  // both stay in the matrix, so both sets are sent.
  GridTableMap typed;
  dialog.GetRecords(typed);
  CString reason = dialog.m_strReason;
  reason.Trim();
  GridTableMap rows = MatrixRows();
  m_nLoadedTotalPieces += ApplyAppendedPieces(rows, typed, reason, sizeOrder, m_listAddPiecesNew, m_listDetailCells);
  SetMatrixRows(rows);
  UpdateRowTotal(-1);
}

void CDlgWeaveOrderNew::KeepAppendedPiecesSaved(int newTotal) {
  for (int i = 0; i < m_listAddPiecesNew.GetCount(); ++i)
    if (const CDBAddJianshuRecords* record = m_listAddPiecesNew.GetAtIndex(i)) m_listAddPiecesLoaded.AddCopy(*record);
  m_listAddPiecesNew.DeleteAll();
  m_listDetailCells.DeleteAll();
  for (int i = 0; i < m_listColorRows.GetCount(); ++i)
    if (const CDBWeavingOrderDetailData* cell = m_listColorRows.GetAtIndex(i)) {
      m_listDetailCells.AddCopy(*cell);
      m_nLastRowIndex = std::max(m_nLastRowIndex, cell->nRowNo);
    }
  m_nLoadedTotalPieces = newTotal;
}
