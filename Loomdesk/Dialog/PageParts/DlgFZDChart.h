// The process chart panel: a child panel with a bar chart of pieces per process (工序 by 件数)
// that the production report fills; mouse-ups on the chart reach the panel's parent.
#pragma once

#include <vector>

#include "DialogExMid.h"
#include "FZDChartCtrl.h"
#include "NavigationFZDChartHelp.h"

inline constexpr UINT IDC_FZD_CHART = 3781;
// The process statistics, sent: lParam the sender's std::vector<tagProcessStatRow>.
inline constexpr UINT UM_PROCESS_STATS_READY = UM_NAV_PROCESS_DATA;

class CDlgFZDChart : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFZDChart)

 public:
  enum { IDD = 1035 };
  explicit CDlgFZDChart(CWnd* pParent = nullptr);
  ~CDlgFZDChart() override;

  // The completed pieces per process (已完成).
  void FillChart(const std::vector<tagProcessStatRow>& rows);
  // The process states per process (已发出 and 未发出 stacked, beside 已完成).
  void FillChart2(const std::vector<tagProcessStatRow>& rows);

  // How many times the run-time entry of the message map was filled in (once at most).
  static int MessageMapFills();

  std::vector<tagProcessStatRow> m_processRows;  // the rows last handed in
  CFZDChartCtrl m_chart;

 protected:
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnChartMouseUp(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProcessStatsReady(WPARAM wParam, LPARAM lParam);

 private:
  void SetupChart();
  // The chart laid out again over the control after a fill.
  void Relayout();
};
