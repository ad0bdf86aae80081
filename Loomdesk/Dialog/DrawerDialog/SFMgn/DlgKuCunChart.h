// 库存变化统计图表 (dialog 1180): the factory's stock over the periods of this quarter, half year or
// year as three line series (styles, pieces, amount); each change of the period or of a series
// check box asks the service again.
#pragma once

#include <map>
#include <vector>

#include "BCGPChart.h"
#include "DBSFMgnInventory.h"
#include "DialogExMid.h"

class CDlgKuCunChart : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgKuCunChart)

 public:
  static constexpr UINT IDD = 1180;
  static constexpr UINT IDC_KUCUN_CHART = 4420;
  static constexpr UINT IDC_KUCUN_CHART_PERIOD = 1408;
  static constexpr UINT IDC_KUCUN_CHART_STYLES = 4499;
  static constexpr UINT IDC_KUCUN_CHART_AMOUNT = 4500;
  static constexpr UINT IDC_KUCUN_CHART_PIECES = 4501;

  explicit CDlgKuCunChart(CWnd* pParent = nullptr);
  ~CDlgKuCunChart() override;

  // The label of period `number` for the selector's index; empty for a number it does not know.
  static CString PeriodLabel(int timeType, int number);

  void RequestStatistics();
  void Redraw();
  afx_msg void Refresh();

  // The series of a name ("款式数量", "款式总件数", "款式总金额"); null before start-up.
  CBCGPChartSeries* Series(const CString& name) const;
  const std::map<int, CStockChangePeriod>& Periods() const { return m_periods; }
  CBCGPChartCtrl& Chart() { return m_chart; }
  int Requests() const { return m_nRequests; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  CBCGPChartCtrl m_chart;
  std::map<int, CStockChangePeriod> m_periods;
  std::vector<CString> m_seriesNames;
  std::map<CString, CBCGPChartSeries*> m_series;  // not owned: the chart's
  int m_nRequests = 0;
};
