// Gantt rows and cells: each cell draws 24 hour slots with value bars rising
// from its bottom edge, a yellow bracket at its left or right edge and a red
// line at the hour of a date-time, over its own value. CGanttGrid is a plain
// grid whose rows and cells are of these classes.
#pragma once

#include <map>

#include "BCGPGridCtrlMid.h"
#include "BCGPGridItemMid.h"
#include "BCGPGridRowMid.h"

// The chart of one cell; the host fills it.
struct tag_GanttItemData {
  CString strSpare1;
  CString strSpare2;
  int nSpare1 = 0;
  int nSpare2 = 0;
  double dSpare1 = 0.0;
  CString strSpare3;
  COLORREF clrBar = static_cast<COLORREF>(-1);
  CString strSpare4;
  CString strSpare5;
  int nRangeMin = 0;
  int nRangeMax = -1;
  int nRangeStep = 1;
  int nValueMin = 0;
  int nValueMax = 10;
  int nValueUnit = 1;  // a value v is v * |unit| / |max| of the height (from a minimum of 0)
  double dSpare2 = 0.0;
  BOOL bStartMark = FALSE;
  BOOL bEndMark = FALSE;  // drawn only without bStartMark
  int nSpare3 = 0;
  int nSpare4 = 0;
  CString strTimeLine;               // a date-time; empty: no line
  std::map<int, int> mapHourValues;  // hour (0..24) to the value held up to the next hour
};

class CGanttGridItem : public CBCGPGridItemMid {
  DECLARE_SERIAL(CGanttGridItem)

 public:
  CGanttGridItem() = default;
  ~CGanttGridItem() override;

  // The bars of mapHourValues (none for fewer than two entries).
  void DrawHourBars(CDC* pDC, CRect rect);
  // The bracket of the start or end mark.
  void DrawMarker(CDC* pDC, CRect rect, tag_GanttItemData data);
  // The red line at the hour of strTimeLine.
  void DrawTimeLine(CDC* pDC, CRect rect);

  tag_GanttItemData m_ganttData;
};

class CGanttGridRow : public CBCPGridRowMid {
  DECLARE_SERIAL(CGanttGridRow)

 public:
  CGanttGridRow() : CBCPGridRowMid(0, 0, 10) {}
  // Each cell clipped against the row header, the filter bar and the frozen
  // columns, then its value, borders, button and chart; a light double line
  // before the first right-frozen cell.
  void OnDrawItems(CDC* pDC, CRect rect) override;
};

class CGanttGrid : public CBCGPGridCtrlMid {
  DECLARE_DYNCREATE(CGanttGrid)

 public:
  CGanttGrid() = default;
  CBCGPGridItem* CreateItem(int nRow, int nColumn) override;
  CBCGPGridRow* CreateNewRow() override;
};
