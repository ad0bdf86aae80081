// Grid painting: only the rows and columns on screen are touched.
#include <algorithm>
#include <cmath>
#include <utility>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

using loom::bcg::ColumnRegion;

namespace {

// The double line left of the right-frozen strip, in a band.
void DrawRightFreezeLine(CDC* pDC, const loom::bcg::GridState& st, const CRect& list, int top, int bottom) {
  if (!st.canScrollH || st.rightFrozenWidth <= 0) return;
  // The two lines take the first two pixel columns of the strip: with a list ending at 500 and a
  // strip 80 wide they stand at 420 and 421.
  const int x = list.right - st.rightFrozenWidth;
  pDC->FillSolidRect(x, top, 1, bottom - top, loom::bcg::kFreezeLineColour);
  pDC->FillSolidRect(x + 1, top, 1, bottom - top, loom::bcg::kFreezeLineColour);
}

void DrawLeftFreezeLine(CDC* pDC, const loom::bcg::GridState& st, const CRect& list, int top, int bottom) {
  if (!st.canScrollH || st.leftFrozenWidth <= 0) return;
  // The line takes the last pixel column of the strip: a list starting at 40 with a strip 100 wide
  // puts it at 139.
  pDC->FillSolidRect(list.left + st.leftFrozenWidth - 1, top, 1, bottom - top, loom::bcg::kFreezeLineColour);
}

// The shown rows, first to last, of a band beside or under the rows (the list, the row header)
// that lie on screen and in the paint area; none (first > last) when the paint misses the band.
std::pair<int, int> RowsInPaint(const loom::bcg::GridState& st, int rowHeight, const CRect& band) {
  // Division rounds down, so a row cut by the top edge is included: offset 50 with rows 20 high
  // starts at row 2. The callers must rule out a row height of 0 first.
  int first = st.m_nVertScrollOffset / rowHeight;
  // With offset 50 and a band 100 high this gives row 7, which starts 90 pixels down the band. If
  // the sum is an exact multiple of the row height, the row just below the band is included too,
  // and the caller's clipping hides it.
  int last = std::min(static_cast<int>(st.shown.size()) - 1, (st.m_nVertScrollOffset + band.Height()) / rowHeight);
  // An empty paint area means no limit, so the whole band is returned.
  if (const CRect& area = st.paintArea; !area.IsRectEmpty()) {
    if (area.right <= band.left || area.left >= band.right) return {first, first - 1};
    // From here the area is measured from the top of the band, which lets the scroll offset be
    // added directly.
    const int top = std::max<int>(area.top, band.top) - band.top;
    const int bottom = std::min<int>(area.bottom, band.bottom) - band.top;
    first = std::max(first, (st.m_nVertScrollOffset + top) / rowHeight);
    // The bottom edge is exclusive, hence the - 1. With offset 50 and rows 20 high, an area from
    // 30 to 70 gives rows 80 / 20 = 4 to 119 / 20 = 5; without it row 6 would be drawn for
    // nothing.
    last = bottom <= top ? first - 1 : std::min(last, (st.m_nVertScrollOffset + bottom - 1) / rowHeight);
  }
  return {first, last};
}

}  // namespace

BOOL CBCGPGridCtrl::OnEraseBkgnd(CDC* pDC) {
  (void)pDC;
  // A nonzero result tells Windows that the background needs no further erasing, which avoids a
  // flash before the paint.
  return TRUE;  // OnPaint covers everything
}

// Limits the drawing to the invalid rectangle by way of paintArea, which RowsInPaint reads. It is
// emptied again afterwards, so that OnDraw called outside a paint message is not held to an old
// area.
void CBCGPGridCtrl::OnPaint() {
  CPaintDC dc(this);
  // Rows and cells outside the area are left as they are on screen.
  m_pState->paintArea = dc.m_ps.rcPaint;
  OnDraw(&dc);
  m_pState->paintArea.SetRectEmpty();
}

// The header starts right of the row header, which leaves the corner above the row numbers to the
// select-all area. It is empty when the header is switched off, and OnDrawHeader then draws
// nothing.
CRect CBCGPGridCtrl::OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) {
  (void)pDC;
  if (!m_pState->m_bHeader) return CRect();
  return CRect(rectDraw.left + GetRowHeaderWidth(), rectDraw.top, rectDraw.right, rectDraw.top + m_nHeaderHeight);
}

// Draws the whole grid in a fixed order: background gaps, rows, selection border and drag marks,
// then the row header, footer and header bands. Later steps paint over earlier ones, so moving a
// call can change what stays visible.
void CBCGPGridCtrl::OnDraw(CDC* pDC) {
  auto& st = *m_pState;
  // Pending layout and positions are settled before any drawing, because the steps below read the
  // rectangles and the shown rows and columns.
  if (st.layoutPending) LayOut();
  if (st.positionsDirty) PositionItems();
  CFont* oldFont = pDC->SelectObject(&m_pState->m_fontScaled);
  // Rows, headers and footer fill their own cells: only what they leave is filled here.
  CRect client;
  GetClientRect(&client);
  // The lower end of the rows on screen, at most the list's bottom. Three rows of 20 in a list
  // starting at 20, unscrolled, end at 80, and the space from 80 down is filled as background.
  const int rowsBottom = std::min<int>(
      m_pState->m_rectList.bottom,
      m_pState->m_rectList.top + static_cast<int>(st.shown.size()) * m_nRowHeight - m_pState->m_nVertScrollOffset);
  if (rowsBottom < m_pState->m_rectList.bottom)
    OnFillBackground(
        pDC, CRect(m_pState->m_rectList.left, rowsBottom, m_pState->m_rectList.right, m_pState->m_rectList.bottom));
  if (st.shownColumns.empty()) {
    OnFillBackground(pDC, client);
  } else if (!st.canScrollH) {
    // Only a grid that cannot scroll sideways is checked for a gap right of its last column. The
    // fill stops at rowsBottom because the part below is already filled.
    const int columnsRight = GetColumnRect(st.shownColumns.back(), 0, 1).right;
    if (columnsRight < m_pState->m_rectList.right)
      OnFillBackground(pDC, CRect(columnsRight, m_pState->m_rectList.top, m_pState->m_rectList.right, rowsBottom));
  }
  OnDrawFilterBar(pDC);
  OnDrawList(pDC);
  OnDrawSelectionBorder(pDC);
  // The drag marker and frame are clipped to the list so that they cannot run into the headers or
  // footer.
  pDC->SaveDC();
  pDC->IntersectClipRect(&m_pState->m_rectList);
  OnDrawDragMarker(pDC);
  OnDrawDragFrame(pDC);
  pDC->RestoreDC(-1);
  OnDrawRowHeader(pDC);
  OnDrawGridFooter(pDC);
  OnDrawSelectAllArea(pDC);
  OnDrawHeader(pDC);
  OnDrawFooterCells(pDC);
  OnDrawFooterCaption(pDC);
  // The corner between the window's scroll bars: outside the client area, drawn by no one else.
  CRect window;
  // This rectangle is in screen coordinates, so only its width and height are used here.
  GetWindowRect(&window);
  if (client.right < window.Width() && client.bottom < window.Height())
    pDC->FillSolidRect(client.right, client.bottom, window.Width() - client.right, window.Height() - client.bottom,
                       RGB(240, 240, 240));
  if (GetStyle() & WS_BORDER)
    pDC->Draw3dRect(&client, GetGridColor(GridColor::HeaderBorder), GetGridColor(GridColor::HeaderBorder));
  // The old font goes back so that the grid's own font does not stay selected in the caller's
  // device context.
  pDC->SelectObject(oldFont);
}

void CBCGPGridCtrl::OnFillBackground(CDC* pDC, CRect rect) {
  pDC->FillSolidRect(&rect, GetGridColor(GridColor::Background));
}

void CBCGPGridCtrl::OnDrawList(CDC* pDC) {
  auto& st = *m_pState;
  // The row height is checked here because RowsInPaint divides by it.
  if (m_pState->m_rectList.IsRectEmpty() || st.shown.empty() || m_nRowHeight <= 0) return;
  const auto [first, last] = RowsInPaint(st, m_nRowHeight, m_pState->m_rectList);
  pDC->SaveDC();
  pDC->IntersectClipRect(&m_pState->m_rectList);
  DrawRowsRange(pDC, first, last);
  // The freeze lines end below the last painted row or at the list's bottom, whichever is higher.
  // With a list top of 20, last row 5, rows 20 high and offset 50 that is 20 + 120 - 50 = 90.
  const int bottom = std::min(m_pState->m_rectList.bottom,
                              m_pState->m_rectList.top + (last + 1) * m_nRowHeight - m_pState->m_nVertScrollOffset);
  DrawLeftFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectList.top, bottom);
  DrawRightFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectList.top, bottom);
  pDC->RestoreDC(-1);
}

// The indexes are positions in the shown rows and must lie within them, as nothing is checked
// here; nLast below nFirst draws nothing. A row cut by the scroll offset gets a rectangle that
// starts above the list, and the clipping set by OnDrawList trims it.
void CBCGPGridCtrl::DrawRowsRange(CDC* pDC, int nFirst, int nLast) {
  auto& st = *m_pState;
  for (int vi = nFirst; vi <= nLast; ++vi) {
    CBCGPGridRow* row = st.shown[static_cast<size_t>(vi)];
    const int top = m_pState->m_rectList.top + vi * m_nRowHeight - m_pState->m_nVertScrollOffset;
    row->OnDrawItems(pDC, CRect(m_pState->m_rectList.left, top, m_pState->m_rectList.right, top + m_nRowHeight));
  }
}

// Frames the current cell, over the rows already drawn. Nothing is drawn while a cell is being
// edited in place.
void CBCGPGridCtrl::OnDrawSelectionBorder(CDC* pDC) {
  if (!m_pState->m_bHighlightActiveItem || IsInPlaceEditing()) return;
  CBCGPGridItem* item = GetCurSelItem();
  if (!item) return;
  // For a merged cell the frame goes round the whole block.
  const CRect cell = item->GetMergedRect();
  CRect clip;
  // Clipping to the column's region keeps the frame of a scrolled cell from showing over a frozen
  // strip.
  const CRect regionClip = GetColumnClipRect(item->GetColumnId());
  clip.IntersectRect(&cell, &regionClip);
  clip.IntersectRect(&clip, &m_pState->m_rectList);
  if (clip.IsRectEmpty()) return;
  pDC->SaveDC();
  pDC->IntersectClipRect(&clip);
  // The frame itself is built from the full cell, so a partly hidden cell shows only its visible
  // sides instead of a false edge at the clip. One pixel less at the right and bottom spares the
  // cell's last pixel lines: a cell from 100 to 180 gets its right side at 178.
  CRect frame = cell;
  frame.right -= 1;
  frame.bottom -= 1;
  // Black stands in when no border colour has been set.
  const COLORREF border = m_pState->m_ColorData.m_SelColors.m_clrBorder != kDefaultColor
                              ? m_pState->m_ColorData.m_SelColors.m_clrBorder
                              : RGB(0, 0, 0);
  pDC->Draw3dRect(&frame, border, border);
  pDC->RestoreDC(-1);
}

void CBCGPGridCtrl::OnDrawRowHeader(CDC* pDC) {
  auto& st = *m_pState;
  if (m_pState->m_rectRowHeader.IsRectEmpty()) return;
  const int rowsBottom =
      m_pState->m_rectList.top + static_cast<int>(st.shown.size()) * m_nRowHeight - m_pState->m_nVertScrollOffset;
  // Fills the space under the last row. The max keeps the fill from starting above the band when
  // the rows end higher than its top.
  if (rowsBottom < m_pState->m_rectRowHeader.bottom)
    pDC->FillSolidRect(m_pState->m_rectRowHeader.left, std::max<int>(rowsBottom, m_pState->m_rectRowHeader.top),
                       m_pState->m_rectRowHeader.Width(),
                       m_pState->m_rectRowHeader.bottom - std::max<int>(rowsBottom, m_pState->m_rectRowHeader.top),
                       GetGridColor(GridColor::RowHeaderBack));
  if (st.shown.empty() || m_nRowHeight <= 0) return;
  const auto [first, last] = RowsInPaint(st, m_nRowHeight, m_pState->m_rectRowHeader);
  // An empty pair means that the paint misses this band, for example when only cells in the list
  // changed.
  if (first > last) return;
  pDC->SaveDC();
  pDC->IntersectClipRect(&m_pState->m_rectRowHeader);
  for (int vi = first; vi <= last; ++vi) OnDrawRowHeaderItem(pDC, st.shown[static_cast<size_t>(vi)]);
  pDC->RestoreDC(-1);
}

void CBCGPGridCtrl::OnDrawRowHeaderItem(CDC* pDC, CBCGPGridRow* pRow) {
  // The place comes from the row's own visible index, while DrawRowsRange uses the position in the
  // shown rows. The two must agree, or the numbers would stand beside the wrong rows.
  const int top = m_pState->m_rectList.top + pRow->m_nVisibleIndex * m_nRowHeight - m_pState->m_nVertScrollOffset;
  const CRect rect(m_pState->m_rectRowHeader.left, top, m_pState->m_rectRowHeader.right, top + m_nRowHeight);
  const BOOL selected = pRow->IsSelected();
  // A selected row without a selection colour of its own falls back to the normal row header
  // colour.
  pDC->FillSolidRect(&rect, selected && m_pState->m_ColorData.m_HeaderSelColors.m_clrBackground != kDefaultColor
                                ? m_pState->m_ColorData.m_HeaderSelColors.m_clrBackground
                                : GetGridColor(GridColor::RowHeaderBack));
  const COLORREF border = GetGridColor(GridColor::HeaderBorder);
  // Each item draws only its bottom and right lines, so neighbouring items share a single line
  // instead of doubling it.
  pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, border);
  pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), border);
  if (m_pState->m_bLineNumbers) OnDrawLineNumber(pDC, pRow, rect, selected, FALSE);
}

void CBCGPGridCtrl::OnDrawLineNumber(CDC* pDC, CBCGPGridRow* pRow, CRect rect, BOOL bSelected, BOOL bPressed) {
  (void)bPressed;
  const CString text = GetRowHeaderText(pRow);
  if (text.IsEmpty()) return;
  rect.DeflateRect(3, 0);
  pDC->SetTextColor(GetGridColor(bSelected ? GridColor::SelRowHeaderText : GridColor::RowHeaderText));
  pDC->SetBkMode(TRANSPARENT);
  const UINT format = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  // DrawCutLine is tried first, and DrawText takes over when it reports false. Both get the same
  // rectangle and format.
  if (!loom::bcg::DrawCutLine(pDC, m_pState->labels, text, rect, format)) pDC->DrawText(text, &rect, format);
}

// Row ids count from 0 and the shown numbers from 1, so id 0 gives "1". A null row or a negative
// id gives an empty text, for which OnDrawLineNumber draws nothing.
CString CBCGPGridCtrl::GetRowHeaderText(CBCGPGridRow* pRow) {
  CString text;
  if (pRow && pRow->GetRowId() >= 0) text.Format(u"%d", pRow->GetRowId() + 1);
  return text;
}

void CBCGPGridCtrl::OnDrawSelectAllArea(CDC* pDC) {
  if (m_pState->m_rectSelectAllArea.IsRectEmpty()) return;
  // The corner takes the header's colours and the same bottom and right lines as a row header
  // item, so it joins up with both bands.
  pDC->FillSolidRect(&m_pState->m_rectSelectAllArea, GetGridColor(GridColor::HeaderBack));
  const COLORREF border = GetGridColor(GridColor::HeaderBorder);
  const CRect& r = m_pState->m_rectSelectAllArea;
  pDC->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, border);
  pDC->FillSolidRect(r.right - 1, r.top, 1, r.Height(), border);
}

namespace {

// Fills a band (header or footer) right of the last column, where no cell draws.
void FillPastColumns(CDC* pDC, const loom::bcg::GridState& st, const CRect& band, COLORREF colour) {
  // Without shown columns this stays at the band's left edge and the whole band is filled. With
  // sideways scrolling it becomes the band's right edge and nothing is.
  int right = band.left;
  if (!st.shownColumns.empty()) {
    right = st.canScrollH ? band.right
                          : st.places[static_cast<size_t>(st.shownColumns.back())].left +
                                st.places[static_cast<size_t>(st.shownColumns.back())].width;
  }
  if (right < band.right) pDC->FillSolidRect(right, band.top, band.right - right, band.Height(), colour);
}

// Draws one band (header or footer) column by column: each cell clipped to
// its region, frozen ones last so that they lie over the scrolled ones.
template <class DrawCell>
void DrawColumnBand(CBCGPGridCtrl& grid, const loom::bcg::GridState& st, CDC* pDC, int top, int bottom,
                    DrawCell drawCell) {
  for (int pass = 0; pass < 2; ++pass) {
    for (int c : st.shownColumns) {
      const ColumnRegion region = st.places[static_cast<size_t>(c)].region;
      const bool frozen = region == ColumnRegion::Left || region == ColumnRegion::Right;
      // The first pass draws the scrolled columns and the second the frozen ones.
      if ((pass == 1) != frozen) continue;
      const CRect cell = grid.GetColumnRect(c, top, bottom);
      CRect clip;
      const CRect regionClip = grid.GetColumnClipRect(c);
      clip.IntersectRect(&cell, &regionClip);
      if (clip.IsRectEmpty() || grid.IsOutsidePaint(clip)) continue;
      // Clip rectangles only ever narrow, so the state is saved and restored round each cell;
      // otherwise the next cell would be clipped to this one as well.
      pDC->SaveDC();
      pDC->IntersectClipRect(&clip);
      // The callback gets the full cell, not the clipped part, so its contents keep their place
      // while the column slides under a frozen strip.
      drawCell(c, cell);
      pDC->RestoreDC(-1);
    }
  }
}

}  // namespace

void CBCGPGridCtrl::OnDrawHeader(CDC* pDC) {
  auto& st = *m_pState;
  if (m_pState->m_rectHeader.IsRectEmpty()) return;
  FillPastColumns(pDC, st, m_pState->m_rectHeader, GetGridColor(GridColor::HeaderBack));
  CBCGPGridColumnsInfo& info = GetColumnsInfo();
  // The margin grows with the scale but never falls below 2: a scale of 1.5 gives 7.5, rounded to
  // 8, and 0.25 gives 1, raised to 2.
  const int margin = std::max(2, static_cast<int>(std::lround(5 * m_pState->m_dblScale)));
  DrawColumnBand(*this, st, pDC, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom,
                 [&](int c, const CRect& column) {
                   const CRect cell = info.GetColumnHeaderCellRect(c, column);
                   if (cell.IsRectEmpty()) return;
                   info.DrawColumn(pDC, c, cell, margin, 0, FALSE, FALSE, FALSE);
                   // A pressed header is shown by inverting the finished cell, so this must follow
                   // DrawColumn. Once a drag starts the inversion is dropped.
                   if (c == st.pressedColumn && !st.headerDragging)
                     pDC->PatBlt(cell.left, cell.top, cell.Width(), cell.Height(), DSTINVERT);
                 });
  pDC->SaveDC();
  pDC->IntersectClipRect(&m_pState->m_rectHeader);
  info.OnDrawHeaderItems(pDC);
  pDC->RestoreDC(-1);
  // The lines come after the cells, which would cover them. They take their x from the list and
  // their height from the header, so they continue the lines between the rows.
  DrawLeftFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom);
  DrawRightFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom);
  // Where a dragged column would go.
  if (st.headerDragging && !st.dropRefused && st.dropBefore >= 0) {
    const int n = static_cast<int>(st.shownColumns.size());
    int x = m_pState->m_rectList.left;
    // dropBefore is a position among the shown columns, and a value equal to their count means
    // after the last one. With 4 columns, 4 puts the mark at the right edge of the fourth; with
    // none it stays at the list's left edge.
    if (st.dropBefore < n)
      x = GetColumnRect(st.shownColumns[static_cast<size_t>(st.dropBefore)], 0, 1).left;
    else if (n > 0)
      x = GetColumnRect(st.shownColumns.back(), 0, 1).right;
    // The mark is 3 pixels wide and centred on the column edge, from x - 1 to x + 1.
    pDC->FillSolidRect(x - 1, m_pState->m_rectHeader.top, 3, m_pState->m_rectHeader.Height(), RGB(255, 0, 0));
  }
}

void CBCGPGridCtrl::OnDrawGridFooter(CDC* pDC) {
  if (m_pState->m_rectFooter.IsRectEmpty() || GetColumnsInfo().IsShowFooterCaption())
    return;  // the totals row draws it
  pDC->FillSolidRect(&m_pState->m_rectFooter, GetGridColor(GridColor::HeaderBack));
}

// Takes over from OnDrawGridFooter when the footer caption is shown; the two test the same flag in
// opposite ways, so just one of them fills the band.
void CBCGPGridCtrl::OnDrawFooterCells(CDC* pDC) {
  auto& st = *m_pState;
  CBCGPGridColumnsInfo& info = GetColumnsInfo();
  if (m_pState->m_rectFooter.IsRectEmpty() || !info.IsShowFooterCaption()) return;
  pDC->FillSolidRect(&m_pState->m_rectFooter, GetGridColor(GridColor::HeaderBack));
  const int margin = std::max(2, static_cast<int>(std::lround(5 * m_pState->m_dblScale)));
  // The cells start one pixel down, which leaves the band's top line in the fill colour. The whole
  // band was filled above, so the space past the last column needs no separate step.
  DrawColumnBand(*this, st, pDC, m_pState->m_rectFooter.top + 1, m_pState->m_rectFooter.bottom,
                 [&](int c, const CRect& cell) {
                   info.DrawFooterCell(pDC, c, cell, margin, 0, FALSE, FALSE, FALSE);
                   if (c == st.pressedColumn && !st.headerDragging)
                     pDC->PatBlt(cell.left, cell.top, cell.Width(), cell.Height(), DSTINVERT);
                 });
  DrawLeftFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectFooter.top, m_pState->m_rectFooter.bottom);
  DrawRightFreezeLine(pDC, st, m_pState->m_rectList, m_pState->m_rectFooter.top, m_pState->m_rectFooter.bottom);
}

// Draws the caption in the footer's left corner, under the row header, and so needs both bands to
// be present.
void CBCGPGridCtrl::OnDrawFooterCaption(CDC* pDC) {
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  if (m_pState->m_rectRowHeader.IsRectEmpty() || m_pState->m_rectFooter.IsRectEmpty() || !info.IsShowFooterCaption())
    return;
  CRect cell(m_pState->m_rectRowHeader.left, m_pState->m_rectFooter.top + 1, m_pState->m_rectRowHeader.right,
             m_pState->m_rectFooter.bottom);
  pDC->FillSolidRect(&cell, GetGridColor(GridColor::HeaderBack));
  // The cell starts one pixel below the footer's top, so this line lands exactly on the band's
  // first pixel row.
  pDC->FillSolidRect(cell.left, cell.top - 1, cell.Width(), 1, loom::bcg::kFreezeLineColour);
  const COLORREF border = GetGridColor(GridColor::HeaderBorder);
  pDC->FillSolidRect(cell.right - 1, cell.top, 1, cell.Height(), border);
  // The text gets a narrowed copy, which keeps it 2 pixels clear of the sides; a caption that is
  // too long ends in an ellipsis.
  CRect text = cell;
  text.DeflateRect(2, 0);
  pDC->SetTextColor(GetGridColor(GridColor::HeaderText));
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(info.GetFooterCaption(), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
}
