/*
 * Hosts a chart that fills the dialog and follows its size. OnInitDialog creates the chart before
 * any series is touched, since the fill methods work on the chart object. ResetSeries prepares the
 * named series without points, and mouse releases on the chart are passed to the parent together
 * with the hit result.
 */
#include "DlgFZDChart.h"

#include <glog/logging.h>

#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgFZDChart, CDialogExMid)

namespace ui = loom::ui;

namespace {
// A registered message gets its number at run time, so the message map needs a variable here.
const UINT kChartMouseUp = GetChartMouseUpMessage();
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFZDChart, CDialogExMid)
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(kChartMouseUp, &CDlgFZDChart::OnChartMouseUp)
END_MESSAGE_MAP()

CDlgFZDChart::CDlgFZDChart(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  // Looked up first so that a second instance does not register the same id again.
  if (!ui::FindDialogTemplate(IDD))
    ui::RegisterDialogTemplate(
        {IDD, CString(), 300, 200, ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgFZDChart::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetupChart();
  // Until the report fills it: the completed series without bars.
  FillChart(m_vecData);
  return TRUE;
}

void CDlgFZDChart::SetupChart() {
  CRect client;
  GetClientRect(&client);
  m_chart.Create(client, this, IDC_FZD_CHART);
  CBCGPChartVisualObjectUserLabel* chart = m_chart.GetChart();
  LOG(INFO) << "process chart: the report's process-chart style is not built yet";
  chart->ShowUserLabel1(TRUE, u"工序", CRect(0, 0, 30, 20));
  chart->ShowUserLabel2(TRUE, u"件数", CRect(0, 0, 30, 20));
  m_chart.EnableInfoTips(7);
  m_chart.ShowWindow(SW_SHOW);
}

// Reuses a series that already has the name and creates it otherwise, so repeated calls add no
// duplicates. Series that are not named keep their points.
void CDlgFZDChart::ResetSeries(std::initializer_list<const char16_t*> names) {
  CBCGPChartVisualObjectUserLabel* chart = m_chart.GetChart();
  for (const char16_t* name : names) {
    CBCGPChartSeries* found = nullptr;
    for (int i = 0; i < chart->GetSeriesCount(); ++i)
      if (chart->GetSeries(i)->GetName() == name) found = chart->GetSeries(i);
    if (!found) found = chart->CreateSeries(name);
    found->RemoveAllDataPoints();
  }
  if (m_chart.GetSafeHwnd()) {
    CRect client;
    m_chart.GetClientRect(&client);
    chart->SetRect(client);
    chart->AdjustLayout();
    m_chart.Invalidate();
  }
}

void CDlgFZDChart::FillChart(const std::vector<CProcessChartStat>& stats) {
  ResetSeries({u"已完成", u"昨天已完成"});
  if (!stats.empty()) LOG(INFO) << "process chart: the report's completed-figures fill is not built yet";
}

void CDlgFZDChart::FillChart2(const std::vector<CProcessChartStat>& stats) {
  ResetSeries({u"已发出", u"未发出", u"待处理", u"昨天已完成", u"已完成"});
  if (!stats.empty()) LOG(INFO) << "process chart: the report's process-state fill is not built yet";
}

void CDlgFZDChart::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the dialog is being created, before SetupChart has made the chart.
  if (m_chart.GetSafeHwnd()) m_chart.MoveWindow(0, 0, cx, cy);
}

LRESULT CDlgFZDChart::OnChartMouseUp(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<ChartMouseUpInfo*>(lParam);
  if (!info) return 0;
  // Writes the hit into the sender's structure, so the parent receives it through the same lParam.
  // SendMessage returns only after the parent is done, so the pointer stays valid meanwhile. The
  // dialog's control id goes along as wParam to tell the parent which chart was clicked.
  m_chart.GetChart()->HitTest(info->point, &info->hit, 0xFFFF);
  if (CWnd* parent = GetParent())
    parent->SendMessage(GetChartMouseUpMessage(), static_cast<WPARAM>(GetDlgCtrlID()), lParam);
  return 0;
}
