/*
 * Charts the work of the assignable staff as bars, one page at a time, and opens a worker's
 * tickets on a double click. SetWeaveOrder and Refresh empty the records and query the service;
 * QueryStatistics merges the counts with the staff names and hands the result to
 * OnStatisticsReady, which stores it and redraws. Paging and the piece count switch redraw from
 * the stored records, while changing the state or the order filter queries again. The name map
 * from StaffWorkNameMap is shared by the query, the lookup of a clicked bar and the detail window.
 * The three view choices are kept in the user's ini file between sessions.
 */
#include "DlgStaffWorkStatitics.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPTooltipManager.h"
#include "ChartUserLabel.h"
#include "ControlsEx.h"
#include "DBBarCodeRd.h"
#include "DBPersonInfo.h"
#include "DlgStaffWorkInfo.h"
#include "FileHelpers.h"
#include "HttpUrl.h"
#include "PageTemplate.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgStaffWorkStatitics, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kSection[] = u"CDlgStaffWorkStatitics";
constexpr COLORREF kCompletedColour = RGB(253, 184, 97);
constexpr COLORREF kPendingColour = RGB(233, 48, 95);
constexpr int kButtonHeight = 22;

// A missing or blank entry reads as 0, so without saved settings the chart opens on pending work,
// counted in packages and not limited to the current order.
int ReadSetting(const char16_t* key) {
  CString text;
  ReadIniString(kSection, key, text, UserIniPath());
  text.Trim();
  return text.IsEmpty() ? 0 : _wtoi(text);
}

void WriteSetting(const char16_t* key, int value) {
  CString text;
  text.Format(u"%d", value);
  WriteIniString(kSection, key, text, UserIniPath());
}

// The controls are registered at 0, 0 because Layout places them according to the window's width.
void RegisterPageTemplate() {
  RegisterPageTemplateOnce(CDlgStaffWorkStatitics::IDD, 420, 260,
                           {ui::RadioButton(u"待处理", IDC_STAFF_PENDING, 0, 0, 50, 14, WS_GROUP),
                            ui::RadioButton(u"已完成", IDC_STAFF_COMPLETED, 0, 0, 50, 14),
                            ui::CheckBox(u"按件数", IDC_STAFF_BY_PIECES, 0, 0, 50, 14),
                            ui::CheckBox(u"仅本加工单", IDC_STAFF_THIS_ORDER, 0, 0, 60, 14),
                            ui::PushButton(u"上一页", IDC_STAFF_PREV, 0, 0, 50, 14),
                            ui::PushButton(u"下一页", IDC_STAFF_NEXT, 0, 0, 50, 14)},
                           u"员工任务进度图表", ui::kPopupDialogStyle | WS_THICKFRAME);
}

}  // namespace

// One map for the whole process, returned by reference: QueryStatistics replaces its contents, and
// later double clicks look names up in it.
std::map<CString, CString>& StaffWorkNameMap() {
  static std::map<CString, CString> names;
  return names;
}

// The name map decides who appears: staff without counts still get a record, and counts for an id
// that has no name are dropped. The order is by PaiZiShu, highest first, and the stable sort
// leaves ties in id order: A 2, B 5, C 2 becomes B, A, C.
std::vector<StaffWorkRecord> BuildStaffWorkRecords(const std::map<CString, CString>& names,
                                                   const std::map<CString, std::pair<int, int>>& counts) {
  std::vector<StaffWorkRecord> records;
  for (const auto& [id, name] : names) {
    StaffWorkRecord record{id, name};
    if (auto found = counts.find(id); found != counts.end()) {
      record.PaiZiShu = found->second.first;
      record.nQuantity = found->second.second;
    }
    records.push_back(record);
  }
  std::stable_sort(records.begin(), records.end(),
                   [](const StaffWorkRecord& a, const StaffWorkRecord& b) { return a.PaiZiShu > b.PaiZiShu; });
  return records;
}

// Searches in id order and returns the first match; an unknown name gives an empty string.
CString FindStaffUserByName(const std::map<CString, CString>& names, const CString& name) {
  for (const auto& [id, shown] : names)
    if (shown == name) return id;
  return CString();
}

BEGIN_MESSAGE_MAP(CDlgStaffWorkStatitics, CGridPage)
  ON_BN_CLICKED(IDC_STAFF_PREV, &CDlgStaffWorkStatitics::OnPrevPage)
  ON_BN_CLICKED(IDC_STAFF_NEXT, &CDlgStaffWorkStatitics::OnNextPage)
  ON_BN_CLICKED(IDC_STAFF_BY_PIECES, &CDlgStaffWorkStatitics::OnByPieces)
  ON_BN_CLICKED(IDC_STAFF_THIS_ORDER, &CDlgStaffWorkStatitics::OnThisOrder)
  ON_BN_CLICKED(IDC_STAFF_PENDING, &CDlgStaffWorkStatitics::OnPending)
  ON_BN_CLICKED(IDC_STAFF_COMPLETED, &CDlgStaffWorkStatitics::OnCompleted)
  ON_MESSAGE(CDlgStaffWorkStatitics::UM_DEFERRED_REFRESH, &CDlgStaffWorkStatitics::OnStatisticsReady)
  ON_MESSAGE(UM_CHART_DBLCLK, &CDlgStaffWorkStatitics::OnChartDblClick)
  ON_MESSAGE(CDlgStaffWorkStatitics::UM_DETAIL_CLOSED, &CDlgStaffWorkStatitics::OnDetailClosed)
END_MESSAGE_MAP()

CDlgStaffWorkStatitics::CDlgStaffWorkStatitics(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterPageTemplate(); }

// The choices are saved here and not on each click, so the ini file gets the state that held when
// the page was destroyed.
CDlgStaffWorkStatitics::~CDlgStaffWorkStatitics() {
  WriteSetting(u"Completed", m_bCompleted);
  WriteSetting(u"CheckJianshu", m_bByPieces);
  WriteSetting(u"CurWeave", m_bThisOrder);
}

void CDlgStaffWorkStatitics::DoDataExchange(CDataExchange* pDX) { CGridPage::DoDataExchange(pDX); }

// Restores the saved choices before the chart is built, then draws an empty page. Nothing is
// queried here; the figures arrive with the first Refresh, or with SetWeaveOrder once the window
// is visible.
BOOL CDlgStaffWorkStatitics::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_bCompleted = ReadSetting(u"Completed");
  m_bByPieces = ReadSetting(u"CheckJianshu");
  m_bThisOrder = ReadSetting(u"CurWeave");
  CheckDlgButton(IDC_STAFF_BY_PIECES, m_bByPieces ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_STAFF_PENDING, m_bCompleted ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_STAFF_COMPLETED, m_bCompleted ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_STAFF_THIS_ORDER, m_bThisOrder ? BST_CHECKED : BST_UNCHECKED);
  CreateChart();
  // The tooltip is attached to the chart container, so CreateChart has to run first.
  if (!m_pToolTip || !m_pToolTip->GetSafeHwnd())
    CBCGPTooltipManager::CreateToolTip(m_pToolTip, this, BCGP_TOOLTIP_TYPE_DEFAULT);
  if (m_pToolTip && m_pToolTip->GetSafeHwnd()) {
    m_pToolTip->AddTool(&m_container, u"双击查看详情");
    m_pToolTip->SetDelayTime(150);
    m_pToolTip->Activate(TRUE);
  }
  ShowChartPage();
  Layout();
  return TRUE;
}

void CDlgStaffWorkStatitics::CreateChart() {
  // A second call does nothing, so the container never receives a second chart from here.
  if (m_pChart) return;
  CRect client;
  GetClientRect(&client);
  if (!m_container.GetSafeHwnd() && !m_container.Create(client, this, IDC_STAFF_CHART)) return;
  auto chart = std::make_unique<CBCGPChartVisualObjectUserLabel>();
  chart->SetChartType(BCGPChartBar, BCGP_CT_SIMPLE);
  chart->ShowUserLabel1(TRUE, u"员工", CRect(0, 0, 30, 20));
  chart->ShowUserLabel2(TRUE, u"牌仔数量", CRect(0, 0, 60, 20));
  CRect area;
  m_container.GetClientRect(&area);
  area.DeflateRect(2, 2);
  // The move gives the chart away, so m_pChart just points at it and must not be deleted here.
  m_pChart = static_cast<CBCGPChartVisualObjectUserLabel*>(m_container.AddChart(std::move(chart), area));
  // Double clicks on the chart come back here.
  m_container.m_arrCharts.push_back(m_pChart);
  m_container.m_pNotifyWnd = this;
}

BOOL CDlgStaffWorkStatitics::PreTranslateMessage(MSG* pMsg) {
  // The tooltip learns of the mouse through these relayed moves; without them it would not know
  // when to appear.
  if (pMsg && pMsg->message == WM_MOUSEMOVE && m_pToolTip && m_pToolTip->GetSafeHwnd()) m_pToolTip->RelayEvent(pMsg);
  return CGridPage::PreTranslateMessage(pMsg);
}

void CDlgStaffWorkStatitics::SetWeaveOrder(CString order) {
  m_strWeaveOrder = order;
  // While hidden, the page just remembers the order; the next Refresh sends it with the query.
  if (!GetSafeHwnd() || !IsWindowVisible()) return;
  m_records.clear();
  m_nPage = 1;
  ShowChartPage();
  QueryStatistics();
  Layout();
}

void CDlgStaffWorkStatitics::Refresh() {
  // The old bars are cleared from the screen before the query, so they can't be taken for the new
  // result while it runs or when no reply comes.
  m_records.clear();
  m_nPage = 1;
  ShowChartPage();
  QueryStatistics();
  Layout();
}

void CDlgStaffWorkStatitics::QueryStatistics() {
  StaffWorkNameMap() = CDBPersonInfoList::RequestListAssign(1);
  const std::unique_ptr<CStandardResult> reply =
      CDBBarCodeRdData::RequestStaffWorkStatistics(m_strWeaveOrder, IsDlgButtonChecked(IDC_STAFF_THIS_ORDER) ? 1 : 0,
                                                   IsDlgButtonChecked(IDC_STAFF_COMPLETED) ? 1 : 0);
  // Without a reply the records stay as the caller left them, which is empty for both
  // SetWeaveOrder and Refresh.
  if (!reply) return;
  std::map<CString, std::pair<int, int>> counts;
  if (reply->ParseData() && reply->IsDataArray()) {
    for (int i = 0; i < reply->GetDataArray(); ++i)
      counts.emplace(reply->GetItemString(i, u"cUserID"),
                     std::make_pair(reply->GetItemInt(i, u"PaiZiShu"), reply->GetItemInt(i, u"nQuantity")));
  }
  const std::vector<StaffWorkRecord> records = BuildStaffWorkRecords(StaffWorkNameMap(), counts);
  // SendMessage returns only after the handler has run, so passing the address of the local vector
  // works; a posted message would find it already destroyed.
  SendMessage(UM_DEFERRED_REFRESH, reinterpret_cast<WPARAM>(&records), 0);
}

LRESULT CDlgStaffWorkStatitics::OnStatisticsReady(WPARAM wParam, LPARAM) {
  if (const auto* records = reinterpret_cast<const std::vector<StaffWorkRecord>*>(wParam)) {
    // Copied, because the sender's vector ends with QueryStatistics.
    m_records = *records;
    ShowChartPage();
  }
  return 0;
}

// Draws the current page and returns -1 when it holds all the records, otherwise an index from
// which ShowChartPage sets the buttons. With a page size of 10 and 25 records, page 1 returns 9,
// page 2 returns 19, and the short page 3 returns 25, one past the last record.
int CDlgStaffWorkStatitics::FillChartPage() {
  if (!m_pChart) return -1;
  CBCGPChartSeries* series = m_pChart->GetSeriesCount() > 0 ? m_pChart->GetSeries(0) : nullptr;
  if (!series) {
    const bool completed = IsDlgButtonChecked(IDC_STAFF_COMPLETED) != 0;
    series = m_pChart->CreateSeries(completed ? u"已完成" : u"待处理");
    series->m_clrFill = completed ? kCompletedColour : kPendingColour;
  } else {
    // AddDataPoint appends, so the bars of the previous page have to go first.
    series->RemoveAllDataPoints();
  }
  auto* bars = dynamic_cast<CBCGPChartBarSeriesEx*>(series);
  if (bars) {
    // Label texts are stored by point index, and the indexes are handed out anew for each page.
    bars->m_mapLabelText.clear();
    bars->m_bFixedBarWidth = 1;
    bars->m_nBarWidth = 40;
  }
  series->m_dataLabelOptions.m_bShowDataLabel = TRUE;
  series->SetLegendEntryVisible(TRUE);
  const int count = static_cast<int>(m_records.size());
  const int first = (m_nPage - 1) * kPageSize;
  int added = 0, last = first - 1;
  for (int i = std::max(0, first); i < count && added < kPageSize; ++i, ++added) {
    const StaffWorkRecord& record = m_records[static_cast<size_t>(i)];
    // A blank name is replaced by a space, so the category is not empty.
    const CString category = record.cUserName.IsEmpty() ? CString(u" ") : record.cUserName;
    CString label;
    // The bar height and its label use the same figure, whereas the order of the bars stays by
    // PaiZiShu even when pieces are shown.
    const int value = m_bByPieces ? record.nQuantity : record.PaiZiShu;
    label.Format(m_bByPieces ? u"%d件" : u"%d包", value);
    const int index = series->AddDataPoint(static_cast<double>(value), category);
    if (bars) bars->SetDataPointLabelText(index, label);
    last = i;
  }
  if (added >= count) return -1;
  return added < kPageSize ? last + 1 : last;
}

void CDlgStaffWorkStatitics::ShowChartPage() {
  // Adding 1 turns -1 into 0, which hides both buttons because a single page is enough. Otherwise
  // Next stays enabled while n is below the count: in the example of 25 records, pages 1 and 2
  // give 10 and 20, and page 3 gives 26 and disables it.
  const int n = FillChartPage() + 1;
  const int count = static_cast<int>(m_records.size());
  for (UINT id : {IDC_STAFF_PREV, IDC_STAFF_NEXT})
    if (CWnd* button = GetDlgItem(static_cast<int>(id))) button->ShowWindow(n == 0 ? SW_HIDE : SW_SHOW);
  if (CWnd* next = GetDlgItem(IDC_STAFF_NEXT)) next->EnableWindow(n < count);
  if (CWnd* prev = GetDlgItem(IDC_STAFF_PREV)) prev->EnableWindow(m_nPage != 1);
  if (m_pChart) m_pChart->AdjustLayout();
  if (m_container.GetSafeHwnd()) m_container.Invalidate();
}

// From 530 pixels on, the controls fit in one row: the order box ends at 357 and the previous
// button starts at 360. Narrower windows use two rows, with Next below Previous, and the chart
// starts at 54 instead of 27.
void CDlgStaffWorkStatitics::Layout() {
  if (!m_container.GetSafeHwnd() || m_container.GetChartCount() == 0) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  auto place = [this](UINT id, int x, int y, int cx) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->MoveWindow(x, y, cx, kButtonHeight);
  };
  int top = 0;
  if (width >= 530) {
    place(IDC_STAFF_PENDING, 2, 0, 80);
    place(IDC_STAFF_COMPLETED, 87, 0, 80);
    place(IDC_STAFF_BY_PIECES, 172, 0, 80);
    place(IDC_STAFF_THIS_ORDER, 257, 0, 100);
    place(IDC_STAFF_PREV, width - 170, 0, 80);
    place(IDC_STAFF_NEXT, width - 85, 0, 80);
    top = 27;
  } else {
    place(IDC_STAFF_PENDING, 2, 0, 80);
    place(IDC_STAFF_COMPLETED, 87, 0, 80);
    place(IDC_STAFF_PREV, width - 85, 0, 80);
    place(IDC_STAFF_BY_PIECES, 2, 27, 80);
    place(IDC_STAFF_THIS_ORDER, 87, 27, 100);
    place(IDC_STAFF_NEXT, width - 85, 27, 80);
    top = 54;
  }
  // A client area of 600 by 400 gives the chart 595 by 368 below one row of controls; the max
  // calls keep a tiny window from producing negative sizes.
  m_container.MoveWindow(0, top, std::max(0, width - 5), std::max(0, client.Height() - top - 5));
  if (m_pChart) {
    CRect area;
    m_container.GetClientRect(&area);
    area.DeflateRect(2, 2);
    m_pChart->SetRect(area);
  }
  m_container.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  ShowChartPage();
}

void CDlgStaffWorkStatitics::OnPrevPage() {
  m_nPage = std::max(1, m_nPage - 1);
  ShowChartPage();
}

void CDlgStaffWorkStatitics::OnNextPage() {
  // There is no upper limit here; ShowChartPage disables the button on the last page.
  ++m_nPage;
  ShowChartPage();
}

void CDlgStaffWorkStatitics::OnByPieces() {
  // Each record holds both counts, so switching needs a redraw but no query, and the page number
  // is kept.
  m_bByPieces = !m_bByPieces;
  CheckDlgButton(IDC_STAFF_BY_PIECES, m_bByPieces ? BST_CHECKED : BST_UNCHECKED);
  ShowChartPage();
}

void CDlgStaffWorkStatitics::OnThisOrder() {
  m_bThisOrder = !m_bThisOrder;
  // The box must show the new state before Refresh, because QueryStatistics reads the control and
  // not m_bThisOrder.
  CheckDlgButton(IDC_STAFF_THIS_ORDER, m_bThisOrder ? BST_CHECKED : BST_UNCHECKED);
  Refresh();
}

void CDlgStaffWorkStatitics::OnPending() {
  // The radio buttons are set before Refresh for the same reason: the query takes the state from
  // IDC_STAFF_COMPLETED, while m_bCompleted serves the saved settings.
  m_bCompleted = 0;
  CheckDlgButton(IDC_STAFF_PENDING, BST_CHECKED);
  CheckDlgButton(IDC_STAFF_COMPLETED, BST_UNCHECKED);
  Refresh();
}

void CDlgStaffWorkStatitics::OnCompleted() {
  m_bCompleted = 1;
  CheckDlgButton(IDC_STAFF_PENDING, BST_UNCHECKED);
  CheckDlgButton(IDC_STAFF_COMPLETED, BST_CHECKED);
  Refresh();
}

LRESULT CDlgStaffWorkStatitics::OnChartDblClick(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const ChartClickInfo*>(lParam);
  if (!info) return 0;
  // The bar's category label: the container reports positions for bar charts, so the point is
  // looked up on the chart first.
  CString label = info->strXLabel;
  BCGPChartHitInfo hit;
  // A hit on a bar replaces the reported label with the category name of that point; a miss keeps
  // the label from the message.
  if (m_pChart && m_pChart->HitTest(info->ptClick, &hit, BCGPChartHitTestDataPoints))
    if (const CBCGPChartSeries* series = m_pChart->GetSeries(hit.m_nSeriesIndex))
      label = series->GetDataPointCategoryName(hit.m_nIndex);
  m_strDetailUser = FindStaffUserByName(StaffWorkNameMap(), label);
  // The detail window is created on the first double click and reused afterwards, so it keeps its
  // chosen date range from one worker to the next.
  if (!m_pDetail) m_pDetail = std::make_unique<CDlgStaffWorkInfo>(nullptr);
  m_pDetail->ShowWorker(m_strDetailUser, IsDlgButtonChecked(IDC_STAFF_COMPLETED) == BST_CHECKED ? 1 : 0,
                        StaffWorkNameMap(), this);
  return 0;
}

LRESULT CDlgStaffWorkStatitics::OnDetailClosed(WPARAM, LPARAM) { return 0; }
