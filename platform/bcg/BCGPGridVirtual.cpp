// Virtual mode: rows whose cells are made from a callback when first needed; and
// rows whose items are made one by one by the program's maker when first asked for, and
// whose values its reader can tell before then.
#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

// Only stores the settings. It has to come before SetVirtualRows, which does nothing while the
// mode is off.
void CBCGPGridCtrl::EnableVirtualMode(BCGPGRID_CALLBACK pCallback, LPARAM lParam) {
  m_pState->m_bVirtualMode = TRUE;
  m_pState->m_pfnVirtualCallback = pCallback;
  m_pState->m_lVirtualParam = lParam;
}

void CBCGPGridCtrl::SetVirtualRows(int nRows) {
  if (!m_pState->m_bVirtualMode) return;
  // Redrawing is held off while the rows are replaced, then put back as it was; a caller who had
  // already suspended it gets only a pending layout.
  const BOOL redraw = !m_pState->m_bNoRedraw;
  m_pState->m_bNoRedraw = TRUE;
  RemoveAll();
  m_pState->m_nVirtualItemsMade = 0;
  auto& rows = m_pState->rows;
  rows.reserve(static_cast<size_t>(std::max(0, nRows)));
  for (int r = 0; r < nRows; ++r) {
    CBCGPGridRow* row = CreateNewRow();
    if (!row) break;
    // No cells are made here; the mark tells that the row still waits for them.
    row->m_bVirtualPending = true;
    AddRow(row, FALSE);
  }
  m_pState->m_bNoRedraw = !redraw;
  m_pState->layoutPending = true;
  if (redraw && m_hWnd) AdjustLayout();
}

CBCGPGridItem* CBCGPGridCtrl::OnCreateVirtualItem(BCGPGRID_DISPINFO* pdi) {
  CBCGPGridItem* item = CreateItem(pdi->item.nRow, pdi->item.nCol);
  if (!item) return nullptr;
  item->SetValue(pdi->item.varValue, FALSE);
  item->SetData(pdi->item.dwData);
  return item;
}

// Makes one item per column, in column order. Without a callback the value stays empty, but the
// item is still made.
void CBCGPGridCtrl::MakeVirtualItems(CBCGPGridRow* pRow) {
  const int columns = GetColumnCount();
  for (int c = 0; c < columns; ++c) {
    BCGPGRID_DISPINFO di;
    di.item.nRow = pRow->GetRowIndex();
    di.item.nCol = c;
    // A FALSE answer drops the value only; a data word the callback set still reaches the item.
    if (m_pState->m_pfnVirtualCallback && !m_pState->m_pfnVirtualCallback(&di, m_pState->m_lVirtualParam))
      di.item.varValue = _variant_t();
    CBCGPGridItem* item = OnCreateVirtualItem(&di);
    // A plain item stands in, so that the row gets an item for this column too.
    if (!item) item = new CBCGPGridItem();
    pRow->AddItem(item);
    ++m_pState->m_nVirtualItemsMade;
  }
}

void CBCGPGridCtrl::SetDeferredItemMaker(DeferredItemMaker maker) { m_pState->m_deferredItemMaker = std::move(maker); }

void CBCGPGridCtrl::MakeDeferredItem(CBCGPGridRow* pRow, int nColumn) {
  if (!pRow || !m_pState->m_deferredItemMaker) return;
  // The count goes down again however the maker is left, even by an exception, and being a count
  // it allows one making inside another.
  struct Making {
    int& count;
    explicit Making(int& c) : count(c) { ++count; }
    ~Making() { --count; }
    Making(const Making&) = delete;
    Making& operator=(const Making&) = delete;
  } making(m_pState->m_nMakingItems);
  m_pState->m_deferredItemMaker(*pRow, nColumn);
}

void CBCGPGridCtrl::SetDeferredValueReader(DeferredValueReader reader) {
  m_pState->m_deferredValueReader = std::move(reader);
}

BOOL CBCGPGridCtrl::ReadDeferredValue(const CBCGPGridRow& row, int nColumn, CBCGPGridWaitingValue& value) const {
  if (!m_pState->m_deferredValueReader) return FALSE;
  // Cleared first, so the reader never sees what an earlier call left. Without a reader the
  // caller's value is not touched.
  value = CBCGPGridWaitingValue();
  return m_pState->m_deferredValueReader(row, nColumn, value);
}
