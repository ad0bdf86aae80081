/*
 * Turns mouse presses on a chart container into messages that name the series and data point hit.
 * A press goes through Notify to HitTestChart, which finds the chart under the point, moves the
 * point onto a data point with Snap and lets the chart do the real hit test. The axes then turn
 * the values into the texts they display, and the result is sent to m_pNotifyWnd.
 */
#include "MarvoBCGChartCtrl.h"

BEGIN_MESSAGE_MAP(CMarvoBCGPVisualContainerCtrl, CBCGPVisualContainerCtrl)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
// All four edges count as inside, whereas CRect::PtInRect leaves out the right and bottom ones.
bool Inside(const CRect& r, CPoint pt) {
  return pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

// The point moved onto the first data point it belongs to.
CPoint Snap(const CBCGPChartVisualObject& chart, CPoint point) {
  for (int s = 0; s < chart.GetSeriesCount(); ++s) {
    const CBCGPChartSeries* series = chart.GetSeries(s);
    if (!series || !series->IsLegendEntryVisible()) continue;
    for (int i = 0; i < series->GetDataPointCount(); ++i) {
      const CRect bound = series->GetDataPointBoundingRect(i);
      if (chart.GetChartCategory() == BCGPChartColumn) {
        if (Inside(bound, point)) return bound.CenterPoint();
        continue;
      }
      // Outside column charts only the horizontal position counts: with a bound from x 40 to 48, a
      // press at x 44 snaps to it at any height. Null rectangles are ruled out because they would
      // match x 0. The label's centre is preferred to the bound's.
      const CRect label = series->GetDataPointLabelRect(i);
      const bool inLabel = point.x >= label.left && point.x <= label.right && !label.IsRectNull();
      const bool inBound = point.x >= bound.left && point.x <= bound.right && !bound.IsRectNull();
      if (inLabel || inBound) return label.IsRectNull() ? bound.CenterPoint() : label.CenterPoint();
    }
  }
  return point;
}
}  // namespace

CMarvoBCGPVisualContainerCtrl::~CMarvoBCGPVisualContainerCtrl() = default;

BOOL CMarvoBCGPVisualContainerCtrl::HitTestChart(CPoint point, ChartClickInfo& info) const {
  for (CBCGPChartVisualObject* chart : m_arrCharts) {
    if (!chart || !Inside(chart->GetRect(), point)) continue;
    BCGPChartHitInfo hit;
    chart->HitTest(Snap(*chart, point), &hit, BCGPChartHitTestDataPoints);
    // Set before the checks below, so info can hold a hit type, and even a series name, when the
    // method returns FALSE.
    info.nHitType = hit.m_hitInfo;
    CBCGPChartSeries* series = chart->GetSeries(hit.m_nSeriesIndex);
    if (!series) continue;
    info.strSeriesName = series->GetName();
    const CBCGPChartAxis* x = series->GetRelatedAxis(BCGP_CHART_X_PRIMARY_AXIS);
    const CBCGPChartAxis* y = series->GetRelatedAxis(BCGP_CHART_Y_PRIMARY_AXIS);
    if (!x || !y) continue;
    const CBCGPChartValue yValue = series->GetDataPointValue(hit.m_nIndex, 0);
    if (yValue.IsEmpty()) continue;
    CBCGPChartValue xValue = series->GetDataPointValue(hit.m_nIndex, 1);
    // No X value: the 1-based position (0-based when the Y axis is placed by categories).
    if (xValue.IsEmpty()) xValue = CBCGPChartValue(y->IsDiscrete() ? hit.m_nIndex : hit.m_nIndex + 1);
    info.strYLabel = y->GetDisplayedLabel(yValue.GetValue());
    info.strXLabel = x->GetDisplayedLabel(xValue.GetValue());
    if (chart->GetChartCategory() == BCGPChartNamedPoints && hit.m_nIndex >= 0)
      info.strXLabel = series->GetDataPointCategoryName(hit.m_nIndex);
    return TRUE;
  }
  return FALSE;
}

void CMarvoBCGPVisualContainerCtrl::Notify(UINT message, CPoint point) {
  if (!m_pNotifyWnd) return;
  ChartClickInfo info;
  // The result is ignored on purpose of the message: a miss is sent too, with whatever texts were
  // found. ptClick is the real press, not the snapped point.
  HitTestChart(point, info);
  info.ptClick = point;
  m_pNotifyWnd->SendMessage(message, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&info));
}

void CMarvoBCGPVisualContainerCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  Notify(UM_CHART_LBUTTONDOWN, point);
  // Default() passes the message to the window procedure; the base class's own handler is not
  // called.
  Default();
  (void)nFlags;
}

void CMarvoBCGPVisualContainerCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  Notify(UM_CHART_DBLCLK, point);
  Default();
  (void)nFlags;
}

BOOL CMarvoBCGPVisualContainerCtrl::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
  const BOOL result = CBCGPVisualContainerCtrl::OnGetToolTip(pt, strToolTip, strDescr);
  // Fixed texts replace the library's only where they are not empty. The base result is returned
  // unchanged, so they do not create a tooltip where the library reports none.
  if (!m_strToolTip.IsEmpty()) strToolTip = m_strToolTip;
  if (!m_strToolTipDescr.IsEmpty()) strDescr = m_strToolTipDescr;
  return result;
}
