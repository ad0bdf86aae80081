// Merged cell blocks.
#include <algorithm>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

// Rows are compared by index but columns by display position, so a moved column counts where it
// stands on screen. Both ends are inclusive: rows 2 to 4 and 4 to 6 overlap, since 2 <= 6 and 4 <=
// 4.
bool Overlap(const CBCGPGridRange& a, const CBCGPGridRange& b, int aL, int aR, int bL, int bR) {
  return a.m_nTop <= b.m_nBottom && b.m_nTop <= a.m_nBottom && aL <= bR && bL <= aR;
}

}  // namespace

// The cells of a range in row and display order; false when a row or column is outside.
bool CBCGPGridCtrl::RangeCells(const CBCGPGridRange& range, std::vector<CBCGPGridItem*>& cells) const {
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  const int left = info.IndexToOrder(range.m_nLeft), right = info.IndexToOrder(range.m_nRight);
  // A negative right position needs no test of its own: left is at least 0 by then, so right <
  // left catches it.
  if (left < 0 || right < left || range.m_nTop < 0 || range.m_nBottom < range.m_nTop ||
      range.m_nBottom >= GetRowCount())
    return false;
  cells.clear();
  for (int r = range.m_nTop; r <= range.m_nBottom; ++r) {
    CBCGPGridRow* row = GetRow(r);
    for (int o = left; o <= right; ++o) {
      CBCGPGridItem* item = row->GetItem(info.OrderToIndex(o));
      // A missing cell fails the whole range and leaves the vector partly filled, so callers use
      // it only after a true result.
      if (!item) return false;
      cells.push_back(item);
    }
  }
  return true;
}

// Refuses a range that is invalid, holds fewer than two cells or touches an existing block, so
// blocks never share a cell. All refusals come before the first change.
BOOL CBCGPGridCtrl::MergeRange(const CBCGPGridRange& range, BOOL bRedraw) {
  auto& st = *m_pState;
  std::vector<CBCGPGridItem*> cells;
  if (!RangeCells(range, cells) || cells.size() < 2) return FALSE;
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  const int left = info.IndexToOrder(range.m_nLeft), right = info.IndexToOrder(range.m_nRight);
  for (const auto& block : st.merged) {
    const CBCGPGridRange& b = block->GetRange();
    if (Overlap(range, b, left, right, info.IndexToOrder(b.m_nLeft), info.IndexToOrder(b.m_nRight))) return FALSE;
  }
  if (st.edited && std::find(cells.begin(), cells.end(), st.edited) != cells.end()) {
    // The reason is stored before the call so that it is already in place while the edit ends.
    m_pState->m_dwEndEditReason = EndEdit_Layout;
    EndEditItem(TRUE);
  }
  // The list owns the block and the cells hold plain pointers to it. Growing the vector moves only
  // the unique_ptrs, so pointers given out earlier stay valid.
  st.merged.push_back(std::make_unique<CBCGPGridMergedCells>(range, cells.front()));
  for (CBCGPGridItem* item : cells) item->SetMergedCells(st.merged.back().get());
  if (bRedraw && m_hWnd) Invalidate(FALSE);
  return TRUE;
}

// Removes every block that touches the range, whole, even when only one of its cells lies inside.
// Returns TRUE if at least one went.
BOOL CBCGPGridCtrl::UnMergeRange(const CBCGPGridRange& range, BOOL bRedraw) {
  auto& st = *m_pState;
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  const int left = info.IndexToOrder(range.m_nLeft), right = info.IndexToOrder(range.m_nRight);
  BOOL any = FALSE;
  for (auto it = st.merged.begin(); it != st.merged.end();) {
    const CBCGPGridRange& b = (*it)->GetRange();
    if (!Overlap(range, b, left, right, info.IndexToOrder(b.m_nLeft), info.IndexToOrder(b.m_nRight))) {
      ++it;
      continue;
    }
    std::vector<CBCGPGridItem*> cells;
    if (RangeCells(b, cells))
      for (CBCGPGridItem* item : cells)
        if (item->GetMergedCells() == it->get()) item->SetMergedCells(nullptr);
    // This destroys the block, and b refers into it, so b must not be used afterwards.
    it = st.merged.erase(it);
    any = TRUE;
  }
  if (any && bRedraw && m_hWnd) Invalidate(FALSE);
  return any;
}

// Clears the pointer in every cell before the blocks are destroyed. It does not redraw; that is
// left to the caller.
void CBCGPGridCtrl::UnMergeAll() {
  auto& st = *m_pState;
  for (CBCGPGridRow* row : st.rows)
    for (int c = 0; c < row->GetItemCount(); ++c)
      if (CBCGPGridItem* item = row->GetItem(c)) item->SetMergedCells(nullptr);
  st.merged.clear();
}

int CBCGPGridCtrl::GetMergedRangeCount() const { return static_cast<int>(m_pState->merged.size()); }

CRect CBCGPGridCtrl::GetMergedRangeRect(const CBCGPGridRange& range) const {
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  CRect rows;
  for (int r = range.m_nTop; r <= range.m_nBottom; ++r) {
    const CBCGPGridRow* row = GetRow(r);
    const CRect rect = row ? row->GetRect() : CRect();
    if (rect.IsRectEmpty()) continue;
    // The first non-empty rectangle seeds the union; starting from the zero rectangle would pin
    // the top at 0.
    if (rows.IsRectEmpty()) rows = rect;
    rows.top = std::min(rows.top, rect.top);
    rows.bottom = std::max(rows.bottom, rect.bottom);
  }
  if (rows.IsRectEmpty()) return CRect();
  CRect result;
  const int left = info.IndexToOrder(range.m_nLeft), right = info.IndexToOrder(range.m_nRight);
  // A negative left position ends the loop at once and gives an empty result.
  for (int o = left; o >= 0 && o <= right; ++o) {
    // Each cell is measured over the full row span, so only left and right still have to grow.
    const CRect cell = GetColumnRect(info.OrderToIndex(o), rows.top, rows.bottom);
    if (cell.IsRectEmpty()) continue;
    if (result.IsRectEmpty()) result = cell;
    result.left = std::min(result.left, cell.left);
    result.right = std::max(result.right, cell.right);
  }
  return result;
}
