// The three columns of the order entry page: the header column on the left,
// the top zone (pictures, files, processes) over two matrix panels, the
// draggable splitters between them and the widths kept in the user INI.
#pragma once

#include "Gdi.h"

// The column widths for one client width.
struct WeaveOrderPanelWidths {
  int left = 0;
  int middle = 0;
  int right = 0;
  int height = 0;
};

class CWeaveOrderNewLayout {
 public:
  static constexpr int kSplitterSize = 5;
  static constexpr int kMinColumn = 300;
  static constexpr int kMinRight = 100;
  static constexpr int kProcessListWidth = 272;

  // Reads "SizeX", "SizeY", "SizeW" of section "DlgWeaveOrderNew"; a width
  // or height out of range falls back to its default.
  void LoadWindowRect();
  void SaveWindowRect() const;

  // Left and right keep their widths where they fit and the middle takes the
  // rest, never reaching past the client width.
  WeaveOrderPanelWidths CalcPanelWidths(const CRect& client) const;
  // The splitters for the client: A right of the header column, B under the
  // top zone (empty without it), C between the two matrix panels.
  void CalcSplitters(const CRect& client, BOOL bTopZone);
  // The splitter under the point: 0, 1, 2, or -1 for none.
  int SplitterAt(const CPoint& point) const;
  // Stores the width or height a drag of the splitter to the point gives.
  void ApplyDrag(int nIndex, const CPoint& point);

  const CRect& Splitter(int nIndex) const { return m_rcSplitter[nIndex]; }
  // The client size that shows the header column, the whole top zone (pictures, files and the
  // process list with its buttons) and a few matrix rows under it.
  CSize FullSize() const;

  int m_nLeftWidth = kMinColumn;
  int m_nRightWidth = 0;
  int m_nTopHeight = kMinColumn;

 protected:
  CRect m_rcSplitter[3];
  BOOL m_bSplitDragging = FALSE;
  int m_nDragIndex = -1;
};
