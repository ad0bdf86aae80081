/*
 * Draws stock figures over time as line series, with a selector for the span and a box for each
 * series. OnInitDialog creates the chart and its series and sets the controls before the first
 * Redraw, which reads them. Later changes of a control go through Refresh to Redraw, which empties
 * the series, requests the periods again and adds points for the ticked series.
 */
#include "DlgKuCunChart.h"

#include <algorithm>

#include "BCGPComboBox.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgKuCunChart, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr const char16_t* kStyles = u"款式数量";
constexpr const char16_t* kPieces = u"款式总件数";
constexpr const char16_t* kAmount = u"款式总金额";
// Height kept free above the chart for the selector and the boxes; creation and resizing must use
// the same value.
constexpr int kChartTop = 30;

void RegisterChartTemplate() {
  using D = CDlgKuCunChart;
  RegisterPageTemplateOnce(D::IDD, 480, 300,
                           {ui::ComboBox(D::IDC_KUCUN_CHART_PERIOD, 5, 4, 70, 80),
                            ui::CheckBox(u"款式数量", D::IDC_KUCUN_CHART_STYLES, 85, 4, 60, 12),
                            ui::CheckBox(u"款式总金额", D::IDC_KUCUN_CHART_AMOUNT, 150, 4, 60, 12),
                            ui::CheckBox(u"款式总件数", D::IDC_KUCUN_CHART_PIECES, 215, 4, 60, 12)},
                           u"库存变化统计图表", ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKuCunChart, CDialogExMid)
  ON_WM_SIZE()
  ON_CBN_SELCHANGE(IDC_KUCUN_CHART_PERIOD, &CDlgKuCunChart::Refresh)
  ON_BN_CLICKED(IDC_KUCUN_CHART_STYLES, &CDlgKuCunChart::Refresh)
  ON_BN_CLICKED(IDC_KUCUN_CHART_AMOUNT, &CDlgKuCunChart::Refresh)
  ON_BN_CLICKED(IDC_KUCUN_CHART_PIECES, &CDlgKuCunChart::Refresh)
END_MESSAGE_MAP()

CDlgKuCunChart::CDlgKuCunChart(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterChartTemplate(); }

CDlgKuCunChart::~CDlgKuCunChart() = default;

CString CDlgKuCunChart::PeriodLabel(int timeType, int number) {
  static constexpr const char16_t* kQuarters[] = {u"一季度", u"二季度", u"三季度", u"四季度"};
  static constexpr const char16_t* kHalves[] = {u"上半年", u"下半年"};
  // Numbers count from 1 and the tables from 0: type 0 with number 3 reads index 2, 三季度. The range
  // test keeps other numbers from reading outside the table.
  if (timeType == 0) return number >= 1 && number <= 4 ? CString(kQuarters[number - 1]) : CString();
  if (timeType == 1) return number >= 1 && number <= 2 ? CString(kHalves[number - 1]) : CString();
  if (timeType != 2) return CString();
  CString label;
  label.Format(u"%d月", number);
  return label;
}

BOOL CDlgKuCunChart::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  CRect client;
  GetClientRect(&client);
  m_chart.Create(CRect(client.left, client.top + kChartTop, client.right, client.bottom), this, IDC_KUCUN_CHART);
  CBCGPChartVisualObject* chart = m_chart.GetChart();
  chart->SetChartType(BCGPChartLine, BCGP_CT_STACKED);
  chart->SetColors(22);
  m_seriesNames = {kStyles, kPieces, kAmount};
  for (const CString& name : m_seriesNames) m_series[name] = chart->CreateSeries(name);
  chart->ShowDataLabels(TRUE, TRUE, TRUE, -1.0);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KUCUN_CHART_PERIOD));
  combo->ResetContent();
  for (const char16_t* text : {u"本季度", u"本半年", u"本年"}) combo->AddString(text);
  combo->SetCurSel(0);
  for (UINT id : {IDC_KUCUN_CHART_STYLES, IDC_KUCUN_CHART_AMOUNT, IDC_KUCUN_CHART_PIECES})
    CheckDlgButton(id, BST_CHECKED);
  // Setting the selection and the ticks from code sends no notification, so the first drawing has
  // to be started here.
  Redraw();
  return TRUE;
}

void CDlgKuCunChart::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // In a window less than 30 high the height would turn negative, so it stops at 0. Sizes that
  // come before the chart has a window are ignored.
  if (m_chart.GetSafeHwnd()) m_chart.MoveWindow(0, kChartTop, cx, std::max(0, cy - kChartTop));
}

CBCGPChartSeries* CDlgKuCunChart::Series(const CString& name) const {
  const auto found = m_series.find(name);
  return found != m_series.end() ? found->second : nullptr;
}

void CDlgKuCunChart::RequestStatistics() {
  m_periods.clear();
  const auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KUCUN_CHART_PERIOD));
  ++m_nRequests;
  m_periods = CDBSFMgnInventoryList::RequestChangeStatistics(combo ? combo->GetCurSel() : 0);
}

void CDlgKuCunChart::Redraw() {
  // Every series is emptied, also those not ticked. An unticked series is skipped further down and
  // so stays in the chart without points.
  for (auto& [name, series] : m_series)
    if (series) series->RemoveAllDataPoints();
  RequestStatistics();
  const auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_KUCUN_CHART_PERIOD));
  const int timeType = combo ? combo->GetCurSel() : 0;
  for (auto& [name, series] : m_series) {
    if (!series) continue;
    // A series is known by its name alone: the same test picks its box here and its figure below,
    // with pieces as the remaining case in both.
    const UINT box = name == kStyles   ? IDC_KUCUN_CHART_STYLES
                     : name == kAmount ? IDC_KUCUN_CHART_AMOUNT
                                       : IDC_KUCUN_CHART_PIECES;
    if (IsDlgButtonChecked(box) != BST_CHECKED) continue;
    for (const auto& [number, period] : m_periods) {
      const double value = name == kStyles   ? period.nAllCount
                           : name == kAmount ? period.fAllJE
                                             : static_cast<double>(period.nAllJianshu);
      series->AddDataPoint(PeriodLabel(timeType, number), value);
    }
  }
  if (m_chart.GetSafeHwnd()) {
    if (CBCGPChartVisualObject* chart = m_chart.GetChart()) chart->Redraw();
    m_chart.Invalidate();
  }
}

void CDlgKuCunChart::Refresh() { Redraw(); }
