// The chart control the order chart page derives from, and the visual
// container of chart pages: presses and double clicks tell a notify window
// which series and data point were hit, with the point's X and Y texts as
// the chart shows them; tooltips can be a fixed text.
#pragma once

#include <vector>

#include "BCGPChart.h"

inline constexpr UINT UM_CHART_LBUTTONDOWN = 0xBD6;
inline constexpr UINT UM_CHART_DBLCLK = 0xBDA;

// What a chart message's lParam points to, valid during the send only.
struct ChartClickInfo {
  CString strXLabel;
  CString strSeriesName;
  CString strYLabel;
  int nHitType = 0;
  CPoint ptClick{0, 0};
};

class CMarvoBCGChartCtrl : public CBCGPChartCtrl {};

class CMarvoBCGPVisualContainerCtrl : public CBCGPVisualContainerCtrl {
 public:
  CMarvoBCGPVisualContainerCtrl() = default;
  ~CMarvoBCGPVisualContainerCtrl() override;

  BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) override;
  // Fills info from the first listed chart holding the point; TRUE when a data point was found.
  BOOL HitTestChart(CPoint point, ChartClickInfo& info) const;

  std::vector<CBCGPChartVisualObject*> m_arrCharts;  // not owned
  CWnd* m_pNotifyWnd = nullptr;
  CString m_strToolTip;
  CString m_strToolTipDescr;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

 private:
  void Notify(UINT message, CPoint point);
};
