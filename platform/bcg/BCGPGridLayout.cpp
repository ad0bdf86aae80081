// Grid layout: the shown rows, the places of the columns with freezing at
// both edges, the strips of the window, the scroll bars and scrolling, and
// hit testing.
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <cmath>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

using loom::bcg::ColumnPlace;
using loom::bcg::ColumnRegion;

namespace {

// Turns rows, columns and the window size into places on screen, then scrolls and queries them.
// LayOut is the central pass: it rebuilds the shown rows, decides on scroll bars, cuts the client
// area into strips, places the columns and settles the offsets, leaving the results in the shared
// grid state. Scroll handlers end in SetVertOffset and SetHorzOffset, which clamp the request
// before MoveOffset applies it. The rectangle and hit-test methods read that state, so their
// answers are as of the last layout.
int ScrollBarSize() {
  const int size = GetSystemMetrics(SM_CXVSCROLL);
  return size > 0 ? size : 17;
}

}  // namespace

// Without a window there is nothing to measure, so the request is only noted; a layout run later
// clears the note.
void CBCGPGridCtrl::AdjustLayout() {
  if (!m_hWnd) {
    m_pState->layoutPending = true;
    return;
  }
  LayOut();
  Invalidate(FALSE);
}

namespace {

// What a layout decides apart from the rows at the end: when it comes out the same, rows added
// there or written again in place leave the rest of the window as it was drawn.
struct LayoutMarks {
  CRect list, header, rowHeader, footer, filterBar;
  int vertOffset = 0, horzOffset = 0;
  std::vector<int> shownColumns;
  std::vector<std::pair<int, int>> columns;  // left and width by column
  bool operator==(const LayoutMarks&) const = default;
};

// The number of shown rows is left out on purpose, so rows added below compare equal. A vertical
// scroll bar that appears still shows up, through the narrower list rectangle.
LayoutMarks MarksOf(const loom::bcg::GridState& st) {
  LayoutMarks marks{st.m_rectList,          st.m_rectHeader,    st.m_rectRowHeader,
                    st.m_rectFooter,        st.m_rectFilterBar, st.m_nVertScrollOffset,
                    st.m_nHorzScrollOffset, st.shownColumns,    {}};
  marks.columns.reserve(st.places.size());
  for (const auto& place : st.places) marks.columns.emplace_back(place.left, place.width);
  return marks;
}

}  // namespace

void CBCGPGridCtrl::AdjustLayoutForRows(const std::vector<const CBCGPGridRow*>& changed) {
  auto& st = *m_pState;
  // Sorting can move a changed row to another place and a merged block can reach beyond its row,
  // so these cases take the full layout and repaint.
  if (!m_hWnd || st.m_bNoRedraw || GetColumnsInfo().GetSortColumnCount() > 0 || !st.merged.empty()) {
    AdjustLayout();
    return;
  }
  // Must be taken before LayOut, which overwrites the state it copies.
  const LayoutMarks before = MarksOf(st);
  LayOut();
  if (!(MarksOf(st) == before)) {
    Invalidate(FALSE);
    return;
  }
  for (const CBCGPGridRow* row : changed) InvalidateRow(row);
  // The totals row is repainted as well, since its content can depend on the changed rows.
  if (!st.m_rectFooter.IsRectEmpty()) InvalidateRect(&st.m_rectFooter, FALSE);
}

BOOL CBCGPGridCtrl::IsOutsidePaint(const CRect& rect) const {
  const CRect& area = m_pState->paintArea;
  // An empty paint area means no restriction, so nothing counts as outside.
  if (area.IsRectEmpty()) return FALSE;
  CRect common;
  return common.IntersectRect(&rect, &area) ? FALSE : TRUE;
}

void CBCGPGridCtrl::LayOut() {
  auto& st = *m_pState;
  // Steps below move windows, set scroll bars and may end an edit, and events from these can ask
  // for a layout again; the flag turns such nested calls away.
  if (st.inLayout) return;
  st.inLayout = true;
  st.layoutPending = false;
  // Comes first because the total height below is computed from the number of shown rows.
  RebuildShownRows();
  CBCGPGridColumnsInfo& info = GetColumnsInfo();
  info.UpdateRightFreezeWidth();

  // Which scroll bars are needed, from the whole window: they take room from the client area.
  CRect window;
  GetWindowRect(&window);
  CRect full(0, 0, window.Width(), window.Height());
  if (GetStyle() & WS_BORDER) full.DeflateRect(1, 1);
  const int sb = ScrollBarSize();
  int totalW = 0;
  for (int c : info.GetDisplayOrder())
    if (info.GetColumnVisible(c)) totalW += info.GetColumnWidth(c);
  const int totalH = static_cast<int>(st.shown.size()) * m_nRowHeight;
  const int headerH = (m_pState->m_bHeader ? OnGetHeaderRect(nullptr, full).Height() : 0) +
                      (m_pState->m_bFilterBar ? OnGetFilterBarRect(nullptr, full).Height() : 0);
  const int availW = full.Width() - GetRowHeaderWidth();
  const int availH = full.Height() - headerH - m_pState->m_nGridFooterHeight;
  // Each bar takes room from the other direction, so the needs are settled in turn. With 17-pixel
  // bars and 500 by 300 available, content of 490 by 400 needs the vertical bar, which leaves 483
  // and so brings the horizontal one. Content of 600 by 290 needs the horizontal bar first, which
  // leaves 283 and brings the vertical one.
  bool needV = totalH > availH;
  const bool needH = !m_pState->m_bColumnAutoSize && totalW > availW - (needV ? sb : 0);
  if (needH && !needV) needV = totalH > availH - sb;
  CRect client(full.left, full.top, full.right - (needV ? sb : 0), full.bottom - (needH ? sb : 0));
  // The limit of two passes ends the loop even if the bars change the client area each time.
  for (int pass = 0; pass < 2; ++pass) {
    LayOutStrips(client);
    LayOutColumns();
    UpdateScrollBars();
    // The window has placed its bars: when its client area came out otherwise, once more with it.
    CRect actual;
    GetClientRect(&actual);
    if (GetStyle() & WS_BORDER) actual.DeflateRect(1, 1);
    if (actual == client) break;
    client = actual;
  }
  // The offsets are set again to their own values so that they are clamped anew: fewer rows or a
  // larger window may have lowered the limit.
  SetVertOffset(m_pState->m_nVertScrollOffset);
  SetHorzOffset(m_pState->m_nHorzScrollOffset);
  // An open editor follows its cell, or closes when the cell went away.
  if (st.edited) {
    const CRect cell = st.edited->GetMergedRect();
    if (cell.IsRectEmpty()) {
      // Set before EndEditItem so that the reason is in place while the edit ends.
      m_pState->m_dwEndEditReason = EndEdit_Layout;
      EndEditItem(TRUE);
    } else if (st.editor) {
      CRect r = cell;
      // Leaves the grid lines at the cell's right and bottom edges uncovered; a cell with its own
      // button also keeps the button's width free.
      r.right -= 1;
      r.bottom -= 1;
      if (st.edited->GetFlags() & CBCGPGridItem::FlagHasButton) r.right -= m_nButtonWidth;
      st.editor->MoveWindow(&r);
    }
  }
  // Cells on screen are not told of their new places here; PositionItems does that and clears the
  // flag.
  st.positionsDirty = true;
  RepositionFilterBar();  // still within the layout: the edits' own events lay nothing out again
  // Cleared before the hook, so code that runs from OnPosSizeChanged can ask for a new layout.
  st.inLayout = false;
  OnPosSizeChanged();
}

// Does nothing here; it is called after each completed layout and after a horizontal scroll
// outside one.
void CBCGPGridCtrl::OnPosSizeChanged() {}

void CBCGPGridCtrl::LayOutStrips(const CRect& client) {
  const int rowHeaderW = GetRowHeaderWidth();
  // Never left of the list's left edge, so a window narrower than the row header gives an empty
  // list instead of a reversed rectangle.
  const int listRight = std::max(client.left + rowHeaderW, client.right);
  // Without a header the rectangle has no height but keeps its left and right edges.
  m_pState->m_rectHeader = m_pState->m_bHeader ? OnGetHeaderRect(nullptr, client)
                                               : CRect(client.left + rowHeaderW, client.top, listRight, client.top);
  m_pState->m_rectFilterBar = m_pState->m_bFilterBar ? OnGetFilterBarRect(nullptr, client) : CRect();
  // Never into the totals row.
  if (m_pState->m_rectFilterBar.bottom > client.bottom - m_pState->m_nGridFooterHeight)
    m_pState->m_rectFilterBar.SetRectEmpty();
  // The list starts below the lowest strip present. With the filter bar ending at 46, a client
  // bottom of 400 and a totals row of 20, the list runs from 46 to 380 and the totals row from 380
  // to 400.
  const int listTop = !m_pState->m_rectFilterBar.IsRectEmpty() ? m_pState->m_rectFilterBar.bottom
                      : m_pState->m_bHeader                    ? m_pState->m_rectHeader.bottom
                                                               : client.top;
  const int listBottom = std::max(listTop, client.bottom - m_pState->m_nGridFooterHeight);
  m_pState->m_rectList.SetRect(client.left + rowHeaderW, listTop, listRight, listBottom);
  m_pState->m_rectSelectAllArea =
      m_pState->m_bRowHeader && m_pState->m_bHeader
          ? CRect(client.left, m_pState->m_rectHeader.top, client.left + rowHeaderW, m_pState->m_rectHeader.bottom)
          : CRect();
  m_pState->m_rectRowHeader =
      m_pState->m_bRowHeader ? CRect(client.left, listTop, client.left + rowHeaderW, listBottom) : CRect();
  m_pState->m_rectFooter = m_pState->m_nGridFooterHeight > 0 ? CRect(m_pState->m_rectList.left, listBottom, listRight,
                                                                     listBottom + m_pState->m_nGridFooterHeight)
                                                             : CRect();
}

void CBCGPGridCtrl::RebuildShownRows() {
  auto& st = *m_pState;
  // Sorting has to come before the loop, which takes over the order of the rows as it stands.
  if (st.orderDirty) SortRows();
  ++st.filterPass;
  st.shown.clear();
  st.shown.reserve(st.rows.size());
  for (CBCGPGridRow* row : st.rows) {
    // A sub-row shows under a shown, expanded parent (parents come before their sub-rows).
    const CBCGPGridRow* parent = row->GetParent();
    // Reads the index the parent got earlier in this same loop, which is why parents must come
    // first. A hidden parent has -1, so hiding passes down: under a collapsed row the child gets
    // -1, and so does the grandchild, even if the child is expanded.
    const bool open = !parent || (parent->IsExpanded() && parent->m_nVisibleIndex >= 0);
    if (open && row->IsItemVisible() && !IsRowFiltered(row)) {
      row->m_nVisibleIndex = static_cast<int>(st.shown.size());
      st.shown.push_back(row);
    } else {
      // Marks the row as not shown; EnsureVisible refuses such rows.
      row->m_nVisibleIndex = -1;
    }
  }
}

void CBCGPGridCtrl::LayOutColumns() {
  auto& st = *m_pState;
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  const int count = info.GetColumnCount();
  // Starts every column afresh as a default place. Columns not given a region below stay Hidden,
  // and the strip loop relies on that to find the ones left over.
  st.places.assign(static_cast<size_t>(count), ColumnPlace());
  st.shownColumns.clear();
  for (int c : info.GetDisplayOrder())
    if (info.GetColumnVisible(c)) st.shownColumns.push_back(c);
  std::vector<int> widths(static_cast<size_t>(count), 0);
  int totalW = 0;
  for (int c : st.shownColumns) totalW += widths[static_cast<size_t>(c)] = info.GetColumnWidth(c);
  const int listW = m_pState->m_rectList.Width();
  if (m_pState->m_bColumnAutoSize && totalW > 0 && listW > 0) {
    // Stretch or shrink to the list's width; the last column takes what rounding leaves.
    int used = 0;
    for (size_t i = 0; i < st.shownColumns.size(); ++i) {
      int& w = widths[static_cast<size_t>(st.shownColumns[i])];
      // Three columns of 100 in a list of 400 become 133, 133 and 134. The product is taken in 64
      // bits so that large widths do not overflow.
      w = i + 1 == st.shownColumns.size() ? listW - used : static_cast<int>(static_cast<long long>(w) * listW / totalW);
      used += w;
    }
    totalW = listW;
  }
  for (size_t i = 0; i < st.shownColumns.size(); ++i)
    st.places[static_cast<size_t>(st.shownColumns[i])].display = static_cast<int>(i);

  // Computed after the automatic sizing, which makes the total equal to the list's width and so
  // rules out scrolling.
  st.canScrollH = totalW > listW;
  st.leftFrozenWidth = st.rightFrozenWidth = 0;
  // When the columns fit, freezing makes no difference: they stand side by side in display order,
  // in window coordinates.
  if (!st.canScrollH) {
    int x = m_pState->m_rectList.left;
    for (int c : st.shownColumns) {
      ColumnPlace& p = st.places[static_cast<size_t>(c)];
      p.region = ColumnRegion::Natural;
      p.left = x;
      p.width = widths[static_cast<size_t>(c)];
      x += p.width;
    }
    st.stripLeft = m_pState->m_rectList.left;
    st.stripRight = m_pState->m_rectList.right;
    st.stripContentWidth = totalW;
    return;
  }
  // Left-frozen: the first columns shown; right-frozen: flagged ones counted from the right.
  const int leftCount = std::min<int>(info.GetFrozenColumnCount(), static_cast<int>(st.shownColumns.size()));
  int x = m_pState->m_rectList.left;
  for (int i = 0; i < leftCount; ++i) {
    const int c = st.shownColumns[static_cast<size_t>(i)];
    ColumnPlace& p = st.places[static_cast<size_t>(c)];
    p.region = ColumnRegion::Left;
    p.left = x;
    p.width = widths[static_cast<size_t>(c)];
    x += p.width;
  }
  st.leftFrozenWidth = x - m_pState->m_rectList.left;
  int xr = m_pState->m_rectList.right;
  // Goes from the last shown column inwards, so the last right-frozen one touches the list's right
  // edge. A column already frozen at the left stays there.
  for (auto it = st.shownColumns.rbegin(); it != st.shownColumns.rend(); ++it) {
    const int c = *it;
    ColumnPlace& p = st.places[static_cast<size_t>(c)];
    if (p.region == ColumnRegion::Left || !info.IsColumnRightFrozen(c)) continue;
    p.region = ColumnRegion::Right;
    p.width = widths[static_cast<size_t>(c)];
    xr -= p.width;
    p.left = xr;
  }
  st.rightFrozenWidth = m_pState->m_rectList.right - xr;
  // Strip columns are placed relative to the start of the scrolled content, not to the window.
  // Scrolling therefore changes only the offset, and GetColumnRect works out the window position.
  int sx = 0;
  for (int c : st.shownColumns) {
    ColumnPlace& p = st.places[static_cast<size_t>(c)];
    if (p.region != ColumnRegion::Hidden) continue;
    p.region = ColumnRegion::Strip;
    p.left = sx;
    p.width = widths[static_cast<size_t>(c)];
    sx += p.width;
  }
  st.stripContentWidth = sx;
  st.stripLeft = m_pState->m_rectList.left + st.leftFrozenWidth;
  // Frozen columns wider than the list leave an empty strip, never one with a negative width.
  st.stripRight = std::max(st.stripLeft, m_pState->m_rectList.right - st.rightFrozenWidth);
}

void CBCGPGridCtrl::UpdateScrollBars() {
  // The window's own bars, in pixels: rows scroll whole, so the vertical page is whole rows.
  const auto& st = *m_pState;
  const int pageRows = m_nRowHeight > 0 ? std::max(1, m_pState->m_rectList.Height() / m_nRowHeight) : 1;
  // The maximum is inclusive, hence the 1 taken off: 50 rows of 20 pixels give a range of 0 to
  // 999. With a page of 200 the last position is 800, the same limit ClampVertOffset finds.
  SCROLLINFO v{sizeof(SCROLLINFO),
               SIF_RANGE | SIF_PAGE | SIF_POS,
               0,
               std::max(0, static_cast<int>(st.shown.size()) * m_nRowHeight - 1),
               static_cast<UINT>(pageRows * std::max(1, m_nRowHeight)),
               m_pState->m_nVertScrollOffset,
               0};
  CWnd::SetScrollInfo(SB_VERT, &v, TRUE);
  const int stripView = std::max(0, st.stripRight - st.stripLeft);
  // When the columns fit, the range is 0, which leaves the bar nothing to scroll.
  SCROLLINFO h{sizeof(SCROLLINFO),
               SIF_RANGE | SIF_PAGE | SIF_POS,
               0,
               st.canScrollH ? std::max(0, st.stripContentWidth - 1) : 0,
               static_cast<UINT>(std::max(1, stripView)),
               m_pState->m_nHorzScrollOffset,
               0};
  CWnd::SetScrollInfo(SB_HORZ, &h, TRUE);
}

void CBCGPGridCtrl::PositionItems() {
  auto& st = *m_pState;
  // Cleared before the cells are called, so that a scroll or layout started by one of them marks
  // the positions as out of date again.
  st.positionsDirty = false;
  if (st.shown.empty() || m_nRowHeight <= 0) return;
  const size_t first = static_cast<size_t>(m_pState->m_nVertScrollOffset / m_nRowHeight);
  // The division drops a partly visible row at the bottom; the 2 added covers it with one to
  // spare. A list of 210 pixels with rows of 20 gives 12 rows, cut off at the last shown one.
  const size_t last =
      std::min(st.shown.size(), first + static_cast<size_t>(m_pState->m_rectList.Height() / m_nRowHeight) + 2);
  for (size_t i = first; i < last; ++i) {
    CBCGPGridRow* row = st.shown[i];
    const int items = row->GetItemCount();  // a virtual row makes its cells now
    for (int c = 0; c < items; ++c)         // and a row's waiting items are made
      if (CBCGPGridItem* item = row->GetItem(c)) item->OnPosSizeChanged(CRect());
  }
}

// ---- rectangles ---------------------------------------------------------------------------------

CRect CBCGPGridCtrl::GetColumnRect(int nColumn, int nTop, int nBottom) const {
  const auto& st = *m_pState;
  if (nColumn < 0 || nColumn >= static_cast<int>(st.places.size())) return CRect();
  const ColumnPlace& p = st.places[static_cast<size_t>(nColumn)];
  if (p.region == ColumnRegion::Hidden) return CRect();
  // Only strip columns scroll: with the strip at 100, a column at 250 and an offset of 200, x is
  // 150. The result may reach under frozen columns; GetColumnClipRect gives the part where the
  // column may appear.
  const int x = p.region == ColumnRegion::Strip ? st.stripLeft + p.left - m_pState->m_nHorzScrollOffset : p.left;
  return CRect(x, nTop, x + p.width, nBottom);
}

CRect CBCGPGridCtrl::GetColumnClipRect(int nColumn) const {
  const auto& st = *m_pState;
  if (nColumn < 0 || nColumn >= static_cast<int>(st.places.size())) return CRect();
  // The clip runs from the header down to the totals row where these exist, so one rectangle
  // serves the column in each of those bands.
  const int top = m_pState->m_rectHeader.IsRectEmpty() ? m_pState->m_rectList.top : m_pState->m_rectHeader.top;
  const int bottom = m_pState->m_rectFooter.IsRectEmpty() ? m_pState->m_rectList.bottom : m_pState->m_rectFooter.bottom;
  switch (st.places[static_cast<size_t>(nColumn)].region) {
    case ColumnRegion::Natural:
      return CRect(m_pState->m_rectList.left, top, m_pState->m_rectList.right, bottom);
    case ColumnRegion::Left:
      return CRect(m_pState->m_rectList.left, top,
                   std::min(m_pState->m_rectList.right, m_pState->m_rectList.left + st.leftFrozenWidth), bottom);
    case ColumnRegion::Strip:
      return CRect(st.stripLeft, top, st.stripRight, bottom);
    case ColumnRegion::Right:
      return CRect(std::max(m_pState->m_rectList.left, m_pState->m_rectList.right - st.rightFrozenWidth), top,
                   m_pState->m_rectList.right, bottom);
    default:
      return CRect();
  }
}

BOOL CBCGPGridCtrl::CanScrollHorizontally() const { return m_pState->canScrollH ? TRUE : FALSE; }

void CBCGPGridCtrl::InvalidateItem(const CBCGPGridItem* pItem) {
  // Nothing is invalidated while redrawing is off or items are being made.
  if (!m_hWnd || !pItem || m_pState->m_bNoRedraw || m_pState->m_nMakingItems > 0) return;
  CRect r = pItem->GetRect();
  if (!r.IsRectEmpty()) InvalidateRect(&r, FALSE);
}

void CBCGPGridCtrl::InvalidateRow(const CBCGPGridRow* pRow) {
  if (!m_hWnd || !pRow || m_pState->m_bNoRedraw || m_pState->m_nMakingItems > 0) return;
  CRect r = pRow->GetRect();
  if (!r.IsRectEmpty()) {
    // Widened to the left so that the row header is repainted together with the cells.
    r.left = m_pState->m_rectRowHeader.IsRectEmpty() ? r.left : m_pState->m_rectRowHeader.left;
    InvalidateRect(&r, FALSE);
  }
}

int CBCGPGridCtrl::DisplayColumnOf(int nColumn) const {
  const auto& places = m_pState->places;
  return nColumn >= 0 && nColumn < static_cast<int>(places.size()) ? places[static_cast<size_t>(nColumn)].display : -1;
}

// The reverse of DisplayColumnOf: positions count shown columns only, and one out of range gives
// -1.
int CBCGPGridCtrl::ColumnAtDisplay(int nDisplay) const {
  const auto& cols = m_pState->shownColumns;
  return nDisplay >= 0 && nDisplay < static_cast<int>(cols.size()) ? cols[static_cast<size_t>(nDisplay)] : -1;
}

// ---- scrolling ----------------------------------------------------------------------------------------

int CBCGPGridCtrl::GetScrollPage(int nBar) const {
  // The horizontal page is the visible strip without the frozen columns; the vertical one is whole
  // rows and at least one, so paging moves even in a very low list.
  if (nBar == SB_HORZ) return std::max(0, m_pState->stripRight - m_pState->stripLeft);
  if (m_nRowHeight <= 0) return 0;
  return std::max(1, m_pState->m_rectList.Height() / m_nRowHeight) * m_nRowHeight;
}

int CBCGPGridCtrl::ClampVertOffset(int nOffset) const {
  if (m_nRowHeight <= 0) return 0;
  // Counts only rows that fit completely, so at the limit the last row is fully visible: 50 rows
  // of 20 pixels with 10 on a page stop at 800.
  const int pageRows = std::max(1, m_pState->m_rectList.Height() / m_nRowHeight);
  const int limit = std::max(0, static_cast<int>(m_pState->shown.size()) - pageRows) * m_nRowHeight;
  nOffset = std::clamp(nOffset, 0, limit);
  // An offset of 137 with rows of 20 becomes 120. Other methods divide the offset by the row
  // height and count on this.
  return nOffset / m_nRowHeight * m_nRowHeight;  // whole rows
}

bool CBCGPGridCtrl::MoveOffset(int nBar, int& nOffsetMember, int nOffset) {
  // Done even when the offset stays the same: a thumb dragged to the middle of a row must snap
  // back to where the rows are.
  if (CWnd::GetScrollPos(nBar) != nOffset) CWnd::SetScrollPos(nBar, nOffset, TRUE);
  if (nOffset == nOffsetMember) return false;
  // The edit ends before the offset changes, while its cell is still at the old place.
  if (m_pState->edited) {  // the editor does not travel with the cells
    m_pState->m_dwEndEditReason = EndEdit_Layout;
    EndEditItem(TRUE);
  }
  nOffsetMember = nOffset;
  // The cells on screen now have other places and must be told by PositionItems.
  m_pState->positionsDirty = true;
  HideInPlaceToolTip();
  if (m_hWnd) Invalidate(FALSE);
  return true;
}

void CBCGPGridCtrl::SetVertOffset(int nOffset) {
  // Kept because MoveOffset overwrites the member through its reference; OnAfterVScroll gets both
  // values and is called only after a real move.
  const int previous = m_pState->m_nVertScrollOffset;
  if (MoveOffset(SB_VERT, m_pState->m_nVertScrollOffset, ClampVertOffset(nOffset)))
    OnAfterVScroll(m_pState->m_nVertScrollOffset, previous);
}

void CBCGPGridCtrl::SetHorzOffset(int nOffset) {
  const auto& st = *m_pState;
  // Content of 600 in a view of 320 scrolls up to 280.
  const int limit = st.canScrollH ? std::max(0, st.stripContentWidth - GetScrollPage(SB_HORZ)) : 0;
  // During a layout both calls are left out, because LayOut makes them itself at its end.
  if (MoveOffset(SB_HORZ, m_pState->m_nHorzScrollOffset, std::clamp(nOffset, 0, limit)) && !st.inLayout) {
    RepositionFilterBar();
    OnPosSizeChanged();
  }
}

namespace {

// The offset a scroll code asks for (clamped by the caller); false for codes that do not scroll.
bool ScrolledOffset(UINT code, UINT pos, int line, int page, int& offset) {
  switch (code) {
    case SB_LINEUP:
      offset -= line;
      return true;
    case SB_LINEDOWN:
      offset += line;
      return true;
    case SB_PAGEUP:
      offset -= page;
      return true;
    case SB_PAGEDOWN:
      offset += page;
      return true;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      // The thumb gives an absolute position, while the line and page codes move from the current
      // one.
      offset = static_cast<int>(pos);
      return true;
    case SB_TOP:
      offset = 0;
      return true;
    case SB_BOTTOM:
      // Stands for the end; the caller's clamp brings it down to the real limit.
      offset = INT_MAX / 2;
      return true;
    default:
      return false;
  }
}

}  // namespace

void CBCGPGridCtrl::ScrollVertically(UINT nSBCode, UINT nPos) {
  int offset = CWnd::GetScrollPos(SB_VERT);  // where the thumb is: the program may have moved it
  if (ScrolledOffset(nSBCode, nPos, m_nRowHeight, GetScrollPage(SB_VERT), offset)) SetVertOffset(offset);
}

void CBCGPGridCtrl::ScrollHorizontally(UINT nSBCode, UINT nPos) {
  int offset = CWnd::GetScrollPos(SB_HORZ);
  // There is no natural line width sideways, so one step is the row height in pixels, and at least
  // 1.
  if (ScrolledOffset(nSBCode, nPos, std::max(1, m_nRowHeight), GetScrollPage(SB_HORZ), offset)) SetHorzOffset(offset);
}

namespace {

// A thumb position from the window's bar comes in 16 bits; its full value is the track position.
UINT FullThumbPosition(const CWnd& wnd, int nBar, UINT nSBCode, UINT nPos) {
  if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION) return nPos;
  SCROLLINFO info{};
  if (!wnd.GetScrollInfo(nBar, &info, SIF_TRACKPOS)) return nPos;
  // The track position is used only when its low 16 bits agree with nPos: 70000 arrives as 4464
  // and is restored. If they differ, nPos did not come from this drag and stands as given.
  return (static_cast<UINT>(info.nTrackPos) & 0xFFFF) == (nPos & 0xFFFF) ? static_cast<UINT>(info.nTrackPos) : nPos;
}

}  // namespace

void CBCGPGridCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  ScrollVertically(nSBCode, FullThumbPosition(*this, SB_VERT, nSBCode, nPos));
}

void CBCGPGridCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  (void)pScrollBar;
  ScrollHorizontally(nSBCode, FullThumbPosition(*this, SB_HORZ, nSBCode, nPos));
}

BOOL CBCGPGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  (void)nFlags, (void)pt;
  // A delta of 120 is one notch. Smaller ones from fine wheels still count as one step in their
  // direction, so 40 gives 1 and 240 gives 2. Each step is three rows, and a positive delta
  // scrolls up, hence the subtraction.
  const int steps = zDelta / 120 != 0 ? zDelta / 120 : (zDelta > 0 ? 1 : zDelta < 0 ? -1 : 0);
  SetVertOffset(CWnd::GetScrollPos(SB_VERT) - steps * 3 * m_nRowHeight);
  return TRUE;
}

BOOL CBCGPGridCtrl::EnsureVisible(CBCGPGridRow* pRow, BOOL bExpandParents) {
  (void)bExpandParents;
  // A pending layout has to run first, since the visible index and the list's height come from it.
  if (m_pState->layoutPending && m_hWnd) LayOut();
  if (!pRow || pRow->m_nVisibleIndex < 0 || m_nRowHeight <= 0) return FALSE;
  const int pageRows = std::max(1, m_pState->m_rectList.Height() / m_nRowHeight);
  const int top = m_pState->m_nVertScrollOffset / m_nRowHeight;
  const int vi = pRow->m_nVisibleIndex;
  // Scrolls as little as needed: a row above the view becomes the first and one below it the last.
  // With 10 rows on a page and 5 at the top, row 20 gives an offset of 11 rows, and a row already
  // in view moves nothing.
  if (vi < top)
    SetVertOffset(vi * m_nRowHeight);
  else if (vi >= top + pageRows)
    SetVertOffset((vi - pageRows + 1) * m_nRowHeight);
  return TRUE;
}

BOOL CBCGPGridCtrl::EnsureItemVisible(const CBCGPGridItemID& id) {
  CBCGPGridRow* row = GetRow(id.m_nRow);
  // An id without a row skips the vertical part and can still bring its column into view.
  if (row && !EnsureVisible(row)) return FALSE;
  const auto& st = *m_pState;
  if (id.m_nColumn < 0 || id.m_nColumn >= static_cast<int>(st.places.size())) return row != nullptr;
  const ColumnPlace& p = st.places[static_cast<size_t>(id.m_nColumn)];
  // Other columns do not scroll, so there is nothing to do; a hidden column also answers TRUE.
  if (p.region != ColumnRegion::Strip) return TRUE;
  const int view = st.stripRight - st.stripLeft;
  // With a view of 320, a column at 400 that is 100 wide needs an offset of 180 to show its right
  // edge. One wider than the view is aligned at its left edge instead, which is what the minimum
  // achieves.
  if (p.left < m_pState->m_nHorzScrollOffset)
    SetHorzOffset(p.left);
  else if (p.left + p.width > m_pState->m_nHorzScrollOffset + view)
    SetHorzOffset(std::min(p.left, p.left + p.width - view));
  return TRUE;
}

// ---- hit testing ---------------------------------------------------------------------------------------

CBCGPGridRow* CBCGPGridCtrl::HitTest(CPoint pt, GridClickArea* pnArea, BOOL bRowsOnly) const {
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  return HitTest(pt, id, item, pnArea, bRowsOnly);
}

CBCGPGridRow* CBCGPGridCtrl::HitTest(CPoint pt, CBCGPGridItemID& id, CBCGPGridItem*& pItem, GridClickArea* pnArea,
                                     BOOL bItemsOnly) const {
  id.SetNull();
  pItem = nullptr;
  if (pnArea) *pnArea = GridClickArea::None;
  const auto& st = *m_pState;
  const bool inList = m_pState->m_rectList.PtInRect(pt) != 0;
  const bool inRowHeader = !bItemsOnly && m_pState->m_rectRowHeader.PtInRect(pt) != 0;
  if ((!inList && !inRowHeader) || m_nRowHeight <= 0) return nullptr;
  // With the list's top at 46, an offset of 40 and rows of 20, y = 90 gives (90 - 46 + 40) / 20 =
  // 4, the fifth shown row.
  const int vi = (pt.y - m_pState->m_rectList.top + m_pState->m_nVertScrollOffset) / m_nRowHeight;
  if (vi < 0 || vi >= static_cast<int>(st.shown.size())) return nullptr;
  CBCGPGridRow* row = st.shown[static_cast<size_t>(vi)];
  // The row's own index, which differs from its place among the shown rows once some are hidden.
  id.m_nRow = row->GetRowIndex();
  if (inRowHeader) {
    if (pnArea) *pnArea = GridClickArea::RowHeader;
    return row;
  }
  GridClickArea area = GridClickArea::None;
  pItem = row->HitTest(pt, &area);
  // The whole id is replaced, so its row may differ from the returned one, which stays the row
  // under the point.
  if (pItem && pItem->IsMerged()) {  // a merged block answers as its main cell
    pItem = pItem->GetMergedMainItem();
    id = pItem->GetGridItemID();
  }
  if (pItem) id.m_nColumn = pItem->GetColumnId();
  // A point in the row but on no cell reports Value with a null item, so callers must test pItem.
  if (pnArea) *pnArea = pItem ? area : GridClickArea::Value;
  return row;
}

CBCGPGridRow* CBCGPGridCtrl::HitTestRowHeader(CPoint pt) const {
  GridClickArea area = GridClickArea::None;
  CBCGPGridRow* row = HitTest(pt, &area);
  return area == GridClickArea::RowHeader ? row : nullptr;
}

namespace {

// The shown column under x in a horizontal band, frozen columns first.
int ColumnUnder(const CBCGPGridCtrl& grid, const loom::bcg::GridState& st, int x) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int c : st.shownColumns) {
      const ColumnRegion region = st.places[static_cast<size_t>(c)].region;
      const bool frozen = region == ColumnRegion::Left || region == ColumnRegion::Right;
      // The first pass looks at frozen columns only and the second at the others.
      if ((pass == 0) != frozen) continue;
      // Only x matters here, so the band gets a dummy height of one pixel.
      const CRect cell = grid.GetColumnRect(c, 0, 1);
      CRect clip = grid.GetColumnClipRect(c);
      // Tests the part of the column inside its clip, so one scrolled under the frozen columns is
      // not found there. The right edge is exclusive: adjacent columns never both match.
      if (x >= std::max(cell.left, clip.left) && x < std::min(cell.right, clip.right)) return c;
    }
  }
  return -1;
}

}  // namespace

int CBCGPGridCtrl::HitTestColumn(CPoint pt) const {
  if (!m_pState->m_rectHeader.PtInRect(pt)) return -1;
  return ColumnUnder(*this, *m_pState, pt.x);
}

int CBCGPGridCtrl::HitTestFooter(CPoint pt) const {
  if (!m_pState->m_rectFooter.PtInRect(pt)) return -1;
  return ColumnUnder(*this, *m_pState, pt.x);
}

int CBCGPGridCtrl::ColumnBorderAt(CPoint pt) const {
  if (!m_pState->m_rectHeader.PtInRect(pt)) return -1;
  for (int c : m_pState->shownColumns) {
    const CRect cell = GetColumnRect(c, 0, 1);
    const CRect clip = GetColumnClipRect(c);
    // A border scrolled out of its column's visible part cannot be grabbed.
    if (cell.right < clip.left || cell.right > clip.right) continue;
    // Three pixels on either side count. When narrow columns put two borders within reach, the
    // first in display order wins.
    if (std::abs(pt.x - cell.right) <= 3) return c;
  }
  return -1;
}
