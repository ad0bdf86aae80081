/*
 * Creates the labelled chart object on demand, answers tooltip queries from it and forwards a
 * mouse-up to the parent window. The tooltip code only reads the pointer that GetChart stores, so
 * no tooltip appears until GetChart has run once.
 */
#include "FZDChartCtrl.h"

#include <memory>

#include "WinMessages.h"

UINT GetChartMouseUpMessage() {
  // Windows gives the same id to everyone who registers this text, so the parent can match it; the
  // static registers it once.
  static const UINT id = ::RegisterWindowMessage(u"BCGM_ON_CHART_MOUSE_UP");
  return id;
}

BEGIN_MESSAGE_MAP(CFZDChartCtrl, CMarvoBCGChartCtrl)
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CBCGPChartVisualObjectUserLabel* CFZDChartCtrl::GetChart() {
  if (!m_pLabelChart) {
    auto chart = std::make_unique<CBCGPChartVisualObjectUserLabel>();
    chart->m_bDefaultLabelText = 1;
    chart->m_bShowZeroLabels = 0;
    // The raw pointer is taken before the move, because the local unique_ptr gives up ownership
    // there.
    m_pLabelChart = chart.get();
    SetChart(std::move(chart));
  }
  return m_pLabelChart;
}

BOOL CFZDChartCtrl::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
  if (!m_nInfoTips) return FALSE;
  CBCGPChartVisualObject* chart = m_pLabelChart;
  if (!chart || !chart->GetRect().PtInRect(pt)) return FALSE;
  BCGPChartHitInfo hit;
  chart->HitTest(pt, &hit, BCGPChartHitTestDataPoints);
  const CBCGPChartSeries* hitSeries = chart->GetSeries(hit.m_nSeriesIndex);
  if (hit.m_hitInfo != BCGPChartHitDataPoint || !hitSeries || hit.m_nIndex < 0) return TRUE;
  const int group = hitSeries->GetGroupID();
  int listed = 0, sum = 0;
  for (int s = 0; s < chart->GetSeriesCount(); ++s) {
    const CBCGPChartSeries* series = chart->GetSeries(s);
    if (s == 0) strToolTip = series->GetDataPointCategoryName(hit.m_nIndex);
    if (series->GetGroupID() != group) continue;
    // The fraction is dropped per bar before summing: 2.9 and 3.9 are listed as 2 and 3 with a sum
    // of 5.
    const int value = static_cast<int>(series->GetDataPointValue(hit.m_nIndex).GetValue());
    CString line;
    line.Format(u"%s : %d\n", static_cast<LPCTSTR>(series->GetName()), value);
    strDescr += line;
    sum += value;
    ++listed;
  }
  if (listed >= 2) {
    CString total;
    total.Format(u"待处理 : %d", sum);
    strDescr += total;
  }
  return TRUE;
}

void CFZDChartCtrl::OnLButtonUp(UINT, CPoint point) {
  CWnd* parent = GetParent();
  if (!parent) return;
  ChartMouseUpInfo info;
  info.point = point;
  parent->SendMessage(GetChartMouseUpMessage(), static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&info));
}
