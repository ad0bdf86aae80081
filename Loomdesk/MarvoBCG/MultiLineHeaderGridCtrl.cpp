/*
 * Widens the grid header to several lines and keeps the header items in step with it: they are
 * repositioned after the base has handled a size change, and prepared before the base draws the
 * header.
 */
#include "MultiLineHeaderGridCtrl.h"

IMPLEMENT_DYNCREATE(CBCGPMultiLineHeaderGridCtrl, CMarvoBCGGridCtrl)

BEGIN_MESSAGE_MAP(CBCGPMultiLineHeaderGridCtrl, CMarvoBCGGridCtrl)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CBCGPMultiLineHeaderGridCtrl::CBCGPMultiLineHeaderGridCtrl() { m_columnsInfoEx.SetOwnerList(this); }

CBCGPMultiLineHeaderGridCtrl::~CBCGPMultiLineHeaderGridCtrl() = default;

int CBCGPMultiLineHeaderGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CMarvoBCGGridCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  EnableMarkSortedColumn(TRUE, FALSE);
  EnableHeader(TRUE, BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT);
  SetClearInplaceEditOnEnter(FALSE);
  EnableInvertSelOnCtrl(TRUE);
  SetScalingRange(0.1, 4.0);
  EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  AdjustLayout();
  return 0;
}

void CBCGPMultiLineHeaderGridCtrl::OnPosSizeChanged() {
  CMarvoBCGGridCtrl::OnPosSizeChanged();
  m_columnsInfoEx.ReposHeaderItems();
}

void CBCGPMultiLineHeaderGridCtrl::OnDrawHeader(CDC* pDC) {
  m_columnsInfoEx.PrepareDrawHeader();
  CMarvoBCGGridCtrl::OnDrawHeader(pDC);
}

CRect CBCGPMultiLineHeaderGridCtrl::OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) {
  CRect rect = CMarvoBCGGridCtrl::OnGetHeaderRect(pDC, rectDraw);
  if (rect.IsRectEmpty()) return rect;
  // The base's rect is the height of one line and is multiplied here: 35 pixels with a line count
  // of 2 give 70. An empty rect was returned above untouched.
  rect.bottom = rect.top + rect.Height() * m_columnsInfoEx.GetHeaderLineCount();
  return rect;
}
