// Grid rows: their items, identity, state, drawing and hit testing.
#include "BCGPGridRow.h"

#include <algorithm>
#include <typeinfo>

#include "Archive.h"
#include "BCGPGridCtrl.h"
#include "BCGPGridDraw_p.h"
#include "BCGPGridItem.h"

// Holds the cells of one grid row and puts off making them until they are needed. The row owns its
// items; a null place in m_arrRowItems is a cell still waiting, and m_nDeferredItems counts these
// places. GetItem fills a waiting place with the grid's help, while GetCellLabel first tries to
// read the text without making the item. Position, drawing and hit testing all take their geometry
// from the grid in m_pWndList, so a row without a grid has an empty rectangle, draws nothing and
// is not hit.
IMPLEMENT_SERIAL(CBCGPGridRow, CObject, VERSIONABLE_SCHEMA | 1)

CString CBCGPGridRow::m_strFormatFloat;
CString CBCGPGridRow::m_strFormatDouble;

// The column count only reserves room; the places come later from AddItem or DeferItems.
CBCGPGridRow::CBCGPGridRow(int nColumnsNum, DWORD_PTR dwData, int nBlockSize) : m_dwData(dwData) {
  (void)nBlockSize;
  if (nColumnsNum > 0) m_arrRowItems.reserve(static_cast<size_t>(nColumnsNum));
}

CBCGPGridRow::~CBCGPGridRow() {
  // Sub-rows in a grid are the grid's; the others go with their row.
  for (CBCGPGridRow* sub : m_arrSubItems)
    if (sub->m_nIndex < 0) delete sub;
  // Waiting places are null, which delete accepts.
  for (CBCGPGridItem* item : m_arrRowItems) delete item;
}

// The reset comes before the type test, so a row of a derived class is emptied too although the
// answer is FALSE. The exact type is compared because a derived class may hold state that is not
// reset here.
BOOL CBCGPGridRow::Recycle() { return ResetRow() && typeid(*this) == typeid(CBCGPGridRow) ? TRUE : FALSE; }

BOOL CBCGPGridRow::ResetRow() {
  // A row still tied to a parent or to sub-rows is left untouched, since those rows would keep
  // pointing at it.
  if (!m_arrSubItems.empty() || m_pParent) return FALSE;
  for (CBCGPGridItem* item : m_arrRowItems) delete item;
  m_arrRowItems.clear();  // keeps its room for the next row's places
  m_nVisibleIndex = -1;
  m_pWndList = nullptr;
  m_dwData = 0;
  m_nIdRow = -1;
  m_nIndex = -1;
  m_bEnabled = TRUE;
  m_nCheck = 0;
  m_bVirtualPending = false;
  // Must agree with the emptied array: the count is the number of null places.
  m_nDeferredItems = 0;
  m_dwItemSource = 0;
  m_bHasCheckBox = TRUE;
  m_bAllowSubItems = FALSE;
  m_bExpanded = TRUE;
  return TRUE;
}

CBCGPGridItem* CBCGPGridRow::GetItem(int nColumn) const {
  if (nColumn < 0 || nColumn >= GetItemCount()) return nullptr;  // makes a virtual row's items
  CBCGPGridItem* item = m_arrRowItems[static_cast<size_t>(nColumn)];
  // Asking for a waiting item makes it, hence the const_cast. With no waiting places the stored
  // pointer is returned as it is.
  return item || m_nDeferredItems == 0 ? item : const_cast<CBCGPGridRow*>(this)->MakeDeferredItem(nColumn);
}

CString CBCGPGridWaitingValue::GetValueText() const { return text ? *text : loom::bcg::VariantToText(value); }

// Ready text wins over the value. The format is applied only to a double, the type passed to it:
// "%.2f" with 1.5 gives "1.50". Other values take the cell's usual formatting.
CString CBCGPGridWaitingValue::GetLabel() const {
  if (text) return *text;
  if (format && value.vt == VT_R8) {
    CString label;
    label.Format(format, value.dblVal);
    return label;
  }
  return CBCGPGridItem::FormatValue(value);
}

// FALSE means that the place is not waiting, the column is out of range, there is no grid, or the
// grid could not supply the value. The place itself is not filled here.
BOOL CBCGPGridRow::ReadWaitingValue(int nColumn, CBCGPGridWaitingValue& value) const {
  if (m_nDeferredItems == 0 || !m_pWndList || nColumn < 0 || nColumn >= static_cast<int>(m_arrRowItems.size()) ||
      m_arrRowItems[static_cast<size_t>(nColumn)])
    return FALSE;
  return m_pWndList->ReadDeferredValue(*this, nColumn, value);
}

// Tries the waiting value first so that showing a label need not make an item. If that fails,
// GetItem may make one; a column out of range gives empty text and FALSE.
BOOL CBCGPGridRow::GetCellLabel(int nColumn, CString& strLabel) const {
  CBCGPGridWaitingValue waiting;
  if (ReadWaitingValue(nColumn, waiting)) {
    strLabel = waiting.GetLabel();
    return TRUE;
  }
  CBCGPGridItem* item = GetItem(nColumn);
  strLabel = item ? item->GetLabel() : CString();
  return item ? TRUE : FALSE;
}

// Works only on a row with no items and no virtual items pending. DeferItems(3) makes three null
// places and a count of 3; a negative number counts as 0.
BOOL CBCGPGridRow::DeferItems(int nColumns) {
  if (!m_arrRowItems.empty() || m_bVirtualPending) return FALSE;
  m_arrRowItems.assign(static_cast<size_t>(std::max(0, nColumns)), nullptr);
  m_nDeferredItems = static_cast<int>(m_arrRowItems.size());
  return TRUE;
}

// Takes over pItem whatever the result: it is deleted when the column is out of range or the place
// is already filled.
BOOL CBCGPGridRow::SetDeferredItem(int nColumn, CBCGPGridItem* pItem) {
  if (!pItem) return FALSE;
  if (nColumn < 0 || nColumn >= static_cast<int>(m_arrRowItems.size()) || m_arrRowItems[static_cast<size_t>(nColumn)]) {
    delete pItem;
    return FALSE;
  }
  m_arrRowItems[static_cast<size_t>(nColumn)] = pItem;
  pItem->SetOwnerRow(this, nColumn);
  --m_nDeferredItems;
  return TRUE;
}

// The caller must have checked that nColumn is in range and its place is empty, as GetItem and
// MakeDeferredItems do.
CBCGPGridItem* CBCGPGridRow::MakeDeferredItem(int nColumn) {
  if (m_pWndList) m_pWndList->MakeDeferredItem(this, nColumn);
  // Read again after the call, because the grid may have filled the place.
  CBCGPGridItem* item = m_arrRowItems[static_cast<size_t>(nColumn)];
  if (!item) {
    // The maker left the place empty: the grid's default item.
    item = m_pWndList ? m_pWndList->CreateItem(m_nIndex, nColumn) : new CBCGPGridItem();
    SetDeferredItem(nColumn, item);
  }
  return item;
}

void CBCGPGridRow::MakeDeferredItems() {
  // Stops as soon as nothing waits: with places 0 and 3 waiting out of five, the loop ends after
  // column 3.
  for (int c = 0; m_nDeferredItems > 0 && c < static_cast<int>(m_arrRowItems.size()); ++c)
    if (!m_arrRowItems[static_cast<size_t>(c)]) MakeDeferredItem(c);
}

void CBCGPGridRow::MakeVirtualItems() {
  // Cleared before the grid is called, so that counting the items while they are being added does
  // not start the making again.
  m_bVirtualPending = false;
  if (m_pWndList) m_pWndList->MakeVirtualItems(this);
}

void CBCGPGridRow::AddItem(CBCGPGridItem* pItem) {
  if (!pItem) return;
  // The new item's column is the count before it is added, so the first item gets 0. The row owns
  // it from here on.
  pItem->SetOwnerRow(this, GetItemCount());
  m_arrRowItems.push_back(pItem);
}

// Takes over pItem, also on failure, when it is deleted. The old item is deleted, so pointers to
// it must not be kept across this call.
BOOL CBCGPGridRow::ReplaceItem(int nColumn, CBCGPGridItem* pItem, BOOL bRedraw, BOOL bRepos) {
  if (!pItem) return FALSE;
  if (nColumn < 0 || nColumn >= GetItemCount()) {
    delete pItem;
    return FALSE;
  }
  CBCGPGridItem*& slot = m_arrRowItems[static_cast<size_t>(nColumn)];
  // Without this test, setting the same item again would delete it and then store the dead
  // pointer.
  if (slot == pItem) return TRUE;
  if (!slot) {
    --m_nDeferredItems;  // a waiting place: the new item is its item
  } else if (m_pWndList && m_pWndList->GetEditedItem() == slot) {
    // Editing has to end while the old item still exists, since the grid refers to it as its
    // edited item.
    m_pWndList->EndEditItem(FALSE);
  }
  delete slot;
  slot = pItem;
  pItem->SetOwnerRow(this, nColumn);
  if (bRepos) pItem->OnPosSizeChanged(CRect());
  if (bRedraw) pItem->Redraw();
  return TRUE;
}

void CBCGPGridRow::Enable(BOOL bEnable) {
  m_bEnabled = bEnable ? TRUE : FALSE;
  if (m_pWndList) m_pWndList->InvalidateRow(this);
}

BOOL CBCGPGridRow::IsSelected() const {
  // A negative index means the row is not in the grid, so it cannot be selected.
  return m_pWndList && m_nIndex >= 0 ? m_pWndList->IsRowSelected(m_nIndex) : FALSE;
}

// The scroll position is in pixels. With list.top 20, row height 18, visible index 5 and a scroll
// position of 36, top is 20 + 90 - 36 = 74 and bottom is 92. The result is not cut to the list, so
// a row scrolled away lies outside it.
CRect CBCGPGridRow::GetRect() const {
  if (!m_pWndList || m_nVisibleIndex < 0) return CRect();
  const CRect list = m_pWndList->GetListRect();
  const int h = m_pWndList->GetRowHeight();
  const int top = list.top + m_nVisibleIndex * h - m_pWndList->GetScrollPos(SB_VERT);
  return CRect(list.left, top, list.right, top + h);
}

void CBCGPGridRow::OnDrawItems(CDC* pDC, CRect rect) {
  CBCGPGridCtrl* grid = m_pWndList;
  if (!grid) return;
  const BOOL borders = grid->IsGridItemBorders();
  const int checkColumn = m_bHasCheckBox ? grid->GetCheckBoxColumn() : -1;
  // The first column holds the level's indent, the expand button and the check box before the value.
  const int indent = grid->GetRowIndent(this);
  // With an indent the first shown column carries the tree parts; -1 matches no column.
  const int treeColumn = indent > 0 && !grid->GetShownColumns().empty() ? grid->GetShownColumns().front() : -1;
  for (int c : grid->GetShownColumns()) {
    CBCGPGridItem* item = GetItem(c);
    if (!item) continue;
    const CRect cell = grid->GetColumnRect(c, rect.top, rect.bottom);
    CRect clip;
    const CRect regionClip = grid->GetColumnClipRect(c);
    // The column's clip region keeps a scrolled cell from painting over frozen columns.
    clip.IntersectRect(&cell, &regionClip);
    clip.IntersectRect(&clip, &rect);
    if (clip.IsRectEmpty() || grid->IsOutsidePaint(clip)) continue;
    const bool partial = clip != cell;
    // The clip is narrowed only for a cut cell. Every SaveDC below needs its RestoreDC before the
    // next column, also on the way out through continue.
    if (partial) {
      pDC->SaveDC();
      pDC->IntersectClipRect(&clip);
    }
    if (CBCGPGridItem* main = item->IsMerged() ? item->GetMergedMainItem() : nullptr) {
      // One piece of the block: the main cell drawn over the whole block, seen through this cell.
      const CRect block = item->GetMergedRect();
      pDC->SaveDC();
      pDC->IntersectClipRect(&clip);
      main->OnDrawValue(pDC, block);
      if (borders) main->OnDrawBorders(pDC, block);
      pDC->RestoreDC(-1);
      if (partial) pDC->RestoreDC(-1);
      continue;
    }
    if (c == checkColumn || c == treeColumn) {
      // The indent, button and check box before the value, which keeps the rest of the cell.
      CRect value = cell;
      // Limited to the right edge so that a narrow column gives an empty value area, not a
      // negative width. For a cell from 0 to 100, an indent of 16 and a box ending at 30, the
      // value starts at 16 and then moves to 32.
      value.left = std::min<int>(value.right, cell.left + indent);
      const CRect box = c == checkColumn ? grid->GetRowCheckBoxRect(this) : CRect();
      if (!box.IsRectEmpty()) value.left = std::min<int>(value.right, box.right + 2);
      // The strip before the value is filled here because OnDrawValue gets only the rest of the
      // cell.
      pDC->FillSolidRect(cell.left, cell.top, value.left - cell.left, cell.Height(), grid->GetBkColor());
      if (const CRect button = grid->GetRowExpandButtonRect(this); !button.IsRectEmpty())
        loom::bcg::DrawExpandButton(pDC, button, m_bExpanded);
      if (!box.IsRectEmpty()) loom::bcg::DrawCheckBox(pDC, box, m_nCheck);
      item->OnDrawValue(pDC, value);
    } else {
      item->OnDrawValue(pDC, cell);
    }
    if (borders) item->OnDrawBorders(pDC, cell);
    const CRect button = item->GetButtonRect();
    // The button comes last so that it lies over the value and borders.
    if (!button.IsRectEmpty()) item->OnDrawButton(pDC, button);
    if (partial) pDC->RestoreDC(-1);
  }
}

// The item gets the double click first; a row without sub-rows reports it as not handled.
BOOL CBCGPGridRow::OnDblClick(CPoint point) {
  CBCGPGridItem* item = HitTest(point);
  if (item && item->OnDblClick(point)) return TRUE;
  if (m_arrSubItems.empty()) return FALSE;
  Expand(!m_bExpanded);  // a group opens and closes
  return TRUE;
}

CBCGPGridItem* CBCGPGridRow::HitTest(CPoint point, GridClickArea* pnArea) const {
  if (pnArea) *pnArea = GridClickArea::None;
  CBCGPGridCtrl* grid = m_pWndList;
  if (!grid) return nullptr;
  const CRect row = GetRect();
  if (!row.PtInRect(point)) return nullptr;
  // Frozen columns lie over the scrolled ones: look at them first.
  const auto& cols = grid->GetShownColumns();
  CBCGPGridItem* found = nullptr;
  for (int pass = 0; pass < 2 && !found; ++pass) {
    for (int c : cols) {
      const bool frozen = grid->GetColumnsInfo().IsColumnFrozen(c) ||
                          (grid->CanScrollHorizontally() && grid->GetColumnsInfo().IsColumnRightFrozen(c));
      // Pass 0 looks at frozen columns, pass 1 at the others. Right-frozen columns count as frozen
      // only while the grid can scroll horizontally.
      if ((pass == 0) != frozen) continue;
      CRect cell = grid->GetColumnRect(c, row.top, row.bottom);
      CRect clip;
      const CRect regionClip = grid->GetColumnClipRect(c);
      clip.IntersectRect(&cell, &regionClip);
      // Tests the visible part of the cell: if a scrolled cell spans 80 to 180 and its region
      // starts at 100, a point at 90 does not hit it.
      if (clip.PtInRect(point)) {
        found = GetItem(c);
        break;
      }
    }
  }
  if (found && pnArea) {
    const CRect button = found->GetButtonRect();
    *pnArea = !button.IsRectEmpty() && button.PtInRect(point) ? GridClickArea::Button : GridClickArea::Value;
  }
  return found;
}

void CBCGPGridRow::Serialize(CArchive& ar) {
  // The loop below calls every item without a null test, so waiting places must be filled first.
  MakeDeferredItems();
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_nIdRow) << static_cast<int>(GetItemCount());
  } else {
    int id = 0, count = 0;
    // The count is read to keep the place in the archive, but no items are made from it. Before
    // loading, the row must already hold the same items in the same order as when it was stored.
    ar >> id >> count;
    m_nIdRow = id;
  }
  for (CBCGPGridItem* item : m_arrRowItems) item->Serialize(ar);
}
