/*
 * Paints grid cells as small day charts over their normal content. The grid's two factory methods
 * create the row and cell classes, and the row's OnDrawItems then drives the painting. For each
 * chart cell it works out the visible part, clips to it, draws the ordinary value, borders and
 * button, and then calls the cell's bar, marker and time line methods. Those read the cell's
 * m_ganttData, which has to be filled beforehand.
 */
#include "GanttGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "DateTime.h"
#include "Variant.h"

IMPLEMENT_SERIAL(CGanttGridItem, CBCGPGridItemMid, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CGanttGridRow, CBCGPGridRow, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CGanttGrid, CBCGPGridCtrlMid)

namespace {
constexpr int kHours = 24;
constexpr COLORREF kSeparator = RGB(240, 240, 240);

// The hour of a date-time text, -1 when it is no date-time.
int HourOf(const CString& text) {
  // Minutes are dropped: a text for 14:45 gives 14.
  _variant_t value(text);
  if (!value.ChangeType(VT_DATE)) return -1;
  const COleDateTime when(value.date);
  return when.GetStatus() == COleDateTime::valid ? when.GetHour() : -1;
}
}  // namespace

// ---- CGanttGridItem -------------------------------------------------------------------------

CGanttGridItem::~CGanttGridItem() = default;

void CGanttGridItem::DrawHourBars(CDC* pDC, CRect rect) {
  // A reference, so the swap of a reversed range below stays in the cell's data.
  tag_GanttItemData& d = m_ganttData;
  // A bar ends where the next entry begins, so a single entry has no end and draws nothing.
  if (!pDC || d.mapHourValues.size() < 2) return;
  if (d.nValueMax < d.nValueMin) std::swap(d.nValueMax, d.nValueMin);
  const int span = std::abs(d.nValueMax - d.nValueMin);
  if (span == 0) return;  // no usable scale
  // Values are measured from the range's lower end (0 in the usual range).
  const double perValue = static_cast<double>(rect.Height()) * std::abs(d.nValueUnit) / span;
  // With a cell 240 by 40 pixels, range 0 to 10 and unit 1, an hour is 10 pixels wide and a value
  // step 4 pixels high.
  const double hourWidth = static_cast<double>(rect.Width()) / kHours;
  // Bars without a colour of their own are drawn blue.
  const COLORREF colour = d.clrBar == static_cast<COLORREF>(-1) ? RGB(39, 146, 201) : d.clrBar;
  CBrush brush(colour);
  // Walks neighbouring pairs in hour order; the last entry only closes the bar before it. For {8:
  // 5, 12: 0, 24: 0} one visible bar runs from hour 8 to 12.
  for (auto it = d.mapHourValues.begin(), next = std::next(it); next != d.mapHourValues.end(); it = next++) {
    const int h = it->first, v = it->second - d.nValueMin, h2 = next->first;
    const int left = static_cast<int>(rect.left + h * hourWidth);
    // Hour 24 takes the cell's edge itself, so rounding leaves no gap there.
    const int right = h2 == kHours ? rect.right : static_cast<int>(rect.left + h2 * hourWidth);
    // Measured upwards from the bottom edge: value 5 at 4 pixels a step starts 20 pixels above it.
    const int top = static_cast<int>(rect.bottom - v * perValue);
    const CRect bar(left, top, right, rect.bottom);
    pDC->FillRect(&bar, &brush);
  }
}

// The start mark wins when both flags are set. The shape is a bracket 10 pixels wide that opens
// towards the middle of the cell; the end mark is its mirror image.
void CGanttGridItem::DrawMarker(CDC* pDC, CRect rect, tag_GanttItemData data) {
  if (!pDC || (!data.bStartMark && !data.bEndMark)) return;
  CBrush brush(RGB(255, 255, 0));
  CPen pen(PS_SOLID, 1, RGB(255, 255, 0));
  CBrush* oldBrush = pDC->SelectObject(&brush);
  CPen* oldPen = pDC->SelectObject(&pen);
  constexpr int d = 5;  // 10 x tan 30 degrees
  const int L = rect.left + 1, R = rect.right - 1, T = rect.top + 2, B = rect.bottom - 2;
  if (data.bStartMark) {
    const POINT points[] = {{L, T}, {L + 10, T}, {L + 3, T + d}, {L + 3, B - d}, {L + 10, B}, {L, B}};
    pDC->Polygon(points, 6);
  } else {
    const POINT points[] = {{R, T}, {R - 10, T}, {R - 3, T + d}, {R - 3, B - d}, {R - 10, B}, {R, B}};
    pDC->Polygon(points, 6);
  }
  // The old objects go back before the local pen and brush are destroyed, since a GDI object must
  // not be deleted while selected.
  pDC->SelectObject(oldPen);
  pDC->SelectObject(oldBrush);
}

void CGanttGridItem::DrawTimeLine(CDC* pDC, CRect rect) {
  if (!pDC || m_ganttData.strTimeLine.IsEmpty()) return;
  const int hour = HourOf(m_ganttData.strTimeLine);
  // Marks the start of the hour's slot: hour 14 in a cell 240 pixels wide lies 140 pixels from its
  // left edge.
  const int x = static_cast<int>(rect.left + static_cast<double>(hour) * rect.Width() / kHours);
  CPen pen(PS_SOLID, 2, RGB(255, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  pDC->MoveTo(x, rect.top);
  pDC->LineTo(x, rect.bottom);
  pDC->SelectObject(old);
}

// ---- CGanttGridRow --------------------------------------------------------------------------

void CGanttGridRow::OnDrawItems(CDC* pDC, CRect rect) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || !pDC) return;
  const CBCGPGridColumnsInfo& columns = grid->GetColumnsInfo();
  const CRect list = grid->GetListRect();
  rect.NormalizeRect();
  // The two edges bound the scrolling columns. With the list at 50 and a freeze offset of 100,
  // scrolling cells show from x = 150 on.
  const int leftFreezeEdge = list.left + columns.GetFreezeOffset();
  const int rightFreezeEdge = list.right - columns.GetRightFreezeOffset();
  const BOOL borders = grid->IsGridItemBorders();
  bool separatorPlaced = false;

  for (int i = 0; i < GetItemCount(); ++i) {
    auto* item = dynamic_cast<CGanttGridItem*>(GetItem(i));
    if (!item) continue;
    CRect value = item->GetRect();
    // Cells without an area and cells that belong to a merge are left out here, chart included.
    if (value.IsRectEmpty() || item->GetMergedCells()) continue;
    value.NormalizeRect();

    // clip is the visible part, while value stays the full cell. Drawing uses value, so a
    // half-scrolled cell keeps its scale and bar positions and is merely cut off.
    CRect clip = value;
    clip.left = std::max(clip.left, grid->GetRowHeaderRect().right);
    if (grid->IsFilterBarEnabled()) clip.top = std::max(clip.top, grid->GetFilterBarRect().bottom);
    // A scrolling cell must not paint over the frozen ones: one from 120 to 200 with the edge at
    // 150 is clipped to 150 to 200, and one wholly behind the edge is skipped.
    if (columns.IsFreezeColumnsEnabled() && !columns.IsColumnFrozen(i)) {
      clip.left = std::max(clip.left, leftFreezeEdge);
      if (clip.left >= clip.right) continue;
    }
    bool separator = false;
    if (columns.IsRightFreezeColumnsEnabled()) {
      if (!columns.IsColumnRightFrozen(i)) {
        clip.right = std::min(clip.right, rightFreezeEdge);
        if (clip.left >= clip.right) continue;
      } else if (!separatorPlaced) {
        // The grid places right-frozen cells at their frozen place already.
        separator = separatorPlaced = true;
      }
    }
    clip.IntersectRect(&clip, &rect);
    // Widened after the intersections, because borders may lie outside the value rectangle and
    // would otherwise be cut.
    if (borders) {
      CRect widths(0, 0, 0, 0);
      item->OnGetBorders(widths);
      if (widths.top == 0 && grid->GetLeftItemBorderOffset() > value.left) widths.top = 1;
      clip.left -= widths.left;
      clip.top -= widths.top;
      clip.right += widths.right;
      clip.bottom += widths.bottom;
    }
    if (clip.IsRectEmpty()) continue;

    // Paired with RestoreDC at the end of the loop body. Without it the clip regions would add up,
    // and later cells would vanish.
    pDC->SaveDC();
    pDC->IntersectClipRect(&clip);
    item->OnDrawValue(pDC, value);
    if (borders) item->OnDrawBorders(pDC, value);
    const CRect button = item->GetButtonRect();
    if (!button.IsRectEmpty()) item->OnDrawButton(pDC, button);
    if (separator) {
      CPen pen(PS_SOLID, 1, kSeparator);
      CPen* old = pDC->SelectObject(&pen);
      for (int x : {value.left, value.left + 1}) {
        pDC->MoveTo(x, value.top);
        pDC->LineTo(x, value.bottom);
      }
      pDC->SelectObject(old);
    }
    // The chart comes after value, borders and button, so it lies on top, with the time line above
    // bars and marker.
    item->DrawHourBars(pDC, value);
    item->DrawMarker(pDC, value, item->m_ganttData);
    item->DrawTimeLine(pDC, value);
    pDC->RestoreDC(-1);
  }
}

// ---- CGanttGrid -----------------------------------------------------------------------------

CBCGPGridItem* CGanttGrid::CreateItem(int, int) { return new CGanttGridItem(); }

// The charts are painted from this row class's OnDrawItems, which skips items that are not
// CGanttGridItem, so both factories have to stay matched.
CBCGPGridRow* CGanttGrid::CreateNewRow() { return new CGanttGridRow(); }
