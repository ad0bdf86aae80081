// The chart of the process chart panel: a labelled chart whose tooltip lists, for the process
// under the mouse, every bar of the same stack with its value and, for two or more, their sum;
// a mouse-up is passed to the parent with the point and what it hit.
#pragma once

#include "ChartUserLabel.h"
#include "MarvoBCGChartCtrl.h"

// Sent to the parent on a mouse-up over the chart: wParam the control id, lParam a
// ChartMouseUpInfo* valid during the send.
UINT GetChartMouseUpMessage();

struct ChartMouseUpInfo {
  CPoint point{0, 0};
  BCGPChartHitInfo hit;
};

class CFZDChartCtrl : public CMarvoBCGChartCtrl {
 public:
  // The labelled chart object, made on first use.
  CBCGPChartVisualObjectUserLabel* GetChart();
  // The tooltip of a point: the category of the process as the text, one "%s : %d\n" line per
  // bar of the hit stack as the description, and "待处理 : %d" for a stack of two or more.
  // FALSE outside the chart; TRUE with no text where no bar is hit.
  virtual BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr);

  void EnableInfoTips(int nOption) { m_nInfoTips = nOption; }
  int m_nInfoTips = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);

 private:
  CBCGPChartVisualObjectUserLabel* m_pLabelChart = nullptr;  // owned by the control
};
