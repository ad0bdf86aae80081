#include "DlgFZDChart.h"

#include <mutex>

#include "DialogTemplateOnce.h"

IMPLEMENT_DYNAMIC(CDlgFZDChart, CDialogExMid)

namespace ui = loom::ui;

namespace {
// The chart's mouse-up number is registered at run time: the message map's entry reads it
// from here once it is filled in.
UINT g_nChartMouseUp = 0;
std::once_flag g_chartMouseUpOnce;
int g_nMessageMapFills = 0;
}  // namespace

int CDlgFZDChart::MessageMapFills() { return g_nMessageMapFills; }

const AFX_MSGMAP* CDlgFZDChart::GetMessageMap() const {
  std::call_once(g_chartMouseUpOnce, [] {
    g_nChartMouseUp = GetChartMouseUpMessage();
    ++g_nMessageMapFills;
  });
  return GetThisMessageMap();
}

const AFX_MSGMAP* CDlgFZDChart::GetThisMessageMap() {
  using ThisClass [[maybe_unused]] = CDlgFZDChart;
  using TheBaseClass = CDialogExMid;
  static const AFX_MSGMAP_ENTRY _messageEntries[] = {
    ON_WM_SIZE() ON_MESSAGE(UM_PROCESS_STATS_READY, &CDlgFZDChart::OnProcessStatsReady)
        ON_REGISTERED_MESSAGE(g_nChartMouseUp, &CDlgFZDChart::OnChartMouseUp) END_MESSAGE_MAP()

            CDlgFZDChart::CDlgFZDChart(CWnd * pParent) : CDialogExMid(IDD, pParent){ui::RegisterDialogTemplateOnce(
                {IDD, CString(), 300, 200, ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
  m_bKeepCtrlValues = FALSE;
}

CDlgFZDChart::~CDlgFZDChart() {
  if (m_chart.GetSafeHwnd()) m_chart.DestroyWindow();
}

LRESULT CDlgFZDChart::OnProcessStatsReady(WPARAM, LPARAM lParam) {
  // The sender keeps its list; the rows are copied during the send.
  if (const auto* rows = reinterpret_cast<const std::vector<tagProcessStatRow>*>(lParam))
    m_processRows = *rows;
  else
    m_processRows.clear();
  FillChart(m_processRows);
  return 0;
}

BOOL CDlgFZDChart::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetupChart();
  FillChart(m_processRows);
  return TRUE;
}

void CDlgFZDChart::SetupChart() {
  CRect client;
  GetClientRect(&client);
  m_chart.Create(client, this, IDC_FZD_CHART);
  CBCGPChartVisualObjectUserLabel* chart = m_chart.GetChart();
  SetupProcessChartDefault(chart);
  chart->ShowUserLabel1(TRUE, u"工序", CRect(0, 0, 30, 20));
  chart->ShowUserLabel2(TRUE, u"件数", CRect(0, 0, 30, 20));
  m_chart.EnableInfoTips(7);
  m_chart.ShowWindow(SW_SHOW);
}

void CDlgFZDChart::Relayout() {
  if (!m_chart.GetSafeHwnd()) return;
  CBCGPChartVisualObjectUserLabel* chart = m_chart.GetChart();
  CRect client;
  m_chart.GetClientRect(&client);
  chart->SetRect(client);
  chart->AdjustLayout();
  m_chart.Invalidate();
}

void CDlgFZDChart::FillChart(const std::vector<tagProcessStatRow>& rows) {
  FillProcessDoneChart(m_chart.GetChart(), {rows, {}, 0});
  Relayout();
}

void CDlgFZDChart::FillChart2(const std::vector<tagProcessStatRow>& rows) {
  FillProcessStateChart(m_chart.GetChart(), {rows, {}, 0});
  Relayout();
}

void CDlgFZDChart::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  if (m_chart.GetSafeHwnd()) m_chart.MoveWindow(0, 0, cx, cy);
}

LRESULT CDlgFZDChart::OnChartMouseUp(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<ChartMouseUpInfo*>(lParam);
  if (!info) return 0;
  m_chart.GetChart()->HitTest(info->point, &info->hit, 0xFFFF);
  if (CWnd* parent = GetParent())
    parent->SendMessage(GetChartMouseUpMessage(), static_cast<WPARAM>(GetDlgCtrlID()), lParam);
  return 0;
}
