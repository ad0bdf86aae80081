/*
 * Shows production progress as a chart above a paged grid, with a process filter and a draggable
 * splitter between them. Statistics are requested in the background by ReloadStatistics and come
 * back as a message to OnThreadMsgChart, which refreshes the process combo, requests the chart's
 * figures and draws them. The filter, chart bars and pager all lead to GetDetailData with a
 * process id and a page, where process 0 stands for all. The chosen orders, bShowAll, nPageInfo
 * and nCurProcessID are shared by these handlers, so a change of filter must also reset the page.
 */
#include "DlgFZDReport.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdint>

#include "ControlPlaceholder.h"
#include "Cursor.h"
#include "DBProcess.h"
#include "DBProductionProgress.h"
#include "DlgBCGGrid.h"
#include "DlgViewPicture.h"
#include "GridMessages.h"
#include "IniFile.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StandardResult.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CDlgFZDReport, CTabDialog)

namespace ui = loom::ui;

namespace {

constexpr int kControlsRow = 25, kGridGap = 30, kPagerRow = 25, kPagerGap = 5, kBusyInset = 2;
constexpr int kMinimumDragY = 20;
constexpr int kComboItemHeight = 20;
// The jump of another page: lParam the jump record, null for none.
constexpr UINT kJumpMessage = WM_USER + 2;

// The chart's mouse-up number, registered at run time; the message map reads it when a message comes.
UINT g_nChartMouseUp = 0;

void RegisterReportTemplate() {
  // The two hidden labels are placeholders; OnInitDialog reads the first one's rectangle to place
  // the chart pane.
  RegisterPageTemplateOnce(CDlgFZDReport::IDD, 600, 400,
                           {ui::LText(u"", IDC_FZDREPORT_CHART_AREA, 0, 0, 600, 180).Hidden(),
                            ui::ComboBox(IDC_FZDREPORT_PROCESS, 4, 0, 90, 200),
                            ui::CheckBox(u"显示所有加工单", IDC_FZDREPORT_SHOW_ALL, 100, 0, 80, 14),
                            ui::PushButton(u"刷新", IDC_FZDREPORT_REFRESH, 186, 0, 40, 14),
                            ui::LText(u"", IDC_FZDREPORT_GRID_AREA, 0, 200, 600, 180).Hidden(),
                            ui::PushButton(u"上一页", IDC_FZDREPORT_PREV, 0, 0, 50, 14),
                            ui::CText(u"第 9999/9999 页", IDC_FZDREPORT_PAGE, 0, 0, 70, 14).Style(SS_CENTERIMAGE),
                            ui::PushButton(u"下一页", IDC_FZDREPORT_NEXT, 0, 0, 50, 14)},
                           u"生产进度图表");
}

// Same length and the same numbers in order.
bool SameOrders(const std::vector<CString>& a, const std::vector<CString>& b) { return a == b; }

}  // namespace

// Besides its own controls the page answers messages from worker threads, the chart, the grid and
// other pages, which is why most handlers first test the pointer they receive.
BEGIN_MESSAGE_MAP(CDlgFZDReport, CTabDialog)
  ON_MESSAGE(UM_FZD_GRID_DATA, &CDlgFZDReport::OnThreadMsgGrid)
  ON_MESSAGE(UM_NAV_PROCESS_DATA, &CDlgFZDReport::OnThreadMsgChart)
  ON_CBN_SELCHANGE(IDC_FZDREPORT_PROCESS, &CDlgFZDReport::OnProcessChanged)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CDlgFZDReport::OnGridPageChanged)
  ON_REGISTERED_MESSAGE(g_nChartMouseUp, &CDlgFZDReport::OnChartMouseUp)
  ON_BN_CLICKED(IDC_FZDREPORT_SHOW_ALL, &CDlgFZDReport::OnShowAll)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CDlgFZDReport::OnChangeVisualManager)
  ON_BN_CLICKED(IDC_FZDREPORT_PREV, &CDlgFZDReport::OnPrevPage)
  ON_BN_CLICKED(IDC_FZDREPORT_NEXT, &CDlgFZDReport::OnNextPage)
  ON_MESSAGE(kJumpMessage, &CDlgFZDReport::OnJump)
  ON_BN_CLICKED(IDC_FZDREPORT_REFRESH, &CDlgFZDReport::OnRefresh)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgFZDReport::OnOpenParam)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgFZDReport::OnRowSelected)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CDlgFZDReport::CDlgFZDReport(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterReportTemplate();
  // Must be set before the window gets messages, because the message map compares against this
  // variable rather than a fixed number.
  g_nChartMouseUp = GetChartMouseUpMessage();
}

CDlgFZDReport::~CDlgFZDReport() {
  // The grid window is destroyed while its C++ object still exists, before the members are torn
  // down.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgFZDReport::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FZDREPORT_PROCESS, m_comboProcess);
  DDX_Control(pDX, IDC_FZDREPORT_SHOW_ALL, m_checkShowAll);
  DDX_Control(pDX, IDC_FZDREPORT_PREV, m_btnPrev);
  DDX_Control(pDX, IDC_FZDREPORT_PAGE, m_labelPage);
  DDX_Control(pDX, IDC_FZDREPORT_NEXT, m_btnNext);
}

// Builds the chart, grid and busy indicator, then starts the first load itself if the page has no
// owner. With an owner no statistics are requested here; OnOpenParam starts them when the orders
// arrive.
BOOL CDlgFZDReport::OnInitDialog() {
  CTabDialog::OnInitDialog();
  bFirstLoad = TRUE;
  nCurProcessID = 0;
  const int ratio = _wtoi(ReadIniValue(kFZDReportSection, u"SplitRatio", PageHost().m_strDlgPosIniPath));
  // A missing or non-numeric setting reads as 0 and becomes an even split.
  nSplitRatio = ratio == 0 ? 50 : ratio;

  const CRect area = PlaceholderRect(*this, IDC_FZDREPORT_CHART_AREA);
  m_chartPane.Create(CDlgFZDChart::IDD, this);
  m_chartPane.MoveWindow(&area);
  m_chartPane.ShowWindow(SW_SHOW);
  SetupGrid();

  m_busy.Create(CRect(0, 0, 22, 22), this, IDC_FZDREPORT_BUSY);
  m_busy.SetOptions({.nDots = 12, .nStepInterval = 80, .nDotPercent = 16});
  m_checkShowAll.SetCheck(BST_CHECKED);
  bShowAll = m_checkShowAll.GetCheck() == BST_CHECKED;

  FillProcessCombo(0);
  ResetPaging();
  if (!m_pOwner) {
    nRequestPage = 1;
    ReloadStatistics(kFZDFirstLoadTag);
  }
  Layout();
  return TRUE;
}

// An empty list means all orders, both in the request and when an answer is compared with the
// present choice. Unchecking show-all before any orders were handed over therefore still covers
// all orders.
std::vector<CString> CDlgFZDReport::CurrentOrders() const {
  return bShowAll ? std::vector<CString>{} : vecSelectedOrders;
}

// The tag comes back in wParam, where OnThreadMsgChart uses it to tell the first load from later
// ones. The old process rows are cleared first, so the answer is merged into an empty list.
void CDlgFZDReport::ReloadStatistics(int nTag) {
  vecProcesses.clear();
  StartProcessStatisticsToday(CurrentOrders(), GetSafeHwnd(), 0, nTag);
}

// Handles a finished statistics request. An answer for the orders now chosen updates the combo and
// details; the answer's own order list shows whether the choice changed while it was under way.
// The chart data is then requested within this handler and drawn in either case.
LRESULT CDlgFZDReport::OnThreadMsgChart(WPARAM wParam, LPARAM lParam) {
  const auto* result = reinterpret_cast<const tagProcessStatResult*>(lParam);
  if (!result) return 0;
  const int tag = static_cast<int>(wParam);
  CString joined = fzdgrid::JoinOrders(vecSelectedOrders);
  if (SameOrders(result->texts, CurrentOrders())) {
    // Merges by process id: a known process has its row overwritten and a new one is appended, so
    // repeated answers do not create duplicates.
    for (const tagProcessStatRow& row : result->rows) {
      auto known = std::find_if(vecProcesses.begin(), vecProcesses.end(),
                                [&](const tagProcessStatRow& p) { return p.nProcessId == row.nProcessId; });
      if (known != vecProcesses.end())
        *known = row;
      else
        vecProcesses.push_back(row);
    }
    if (tag == kFZDFirstLoadTag) {
      FillProcessCombo(0);
      // Entry 0 is the all-processes entry, so 1 is the first real process; the details then open
      // on it.
      if (m_comboProcess.GetCount() > 1) m_comboProcess.SetCurSel(1);
      // The first load has to ask for the details itself. On later loads FillProcessCombo does so
      // when it finds the current process again, and the branch below falls back to all processes
      // when it does not.
      GetDetailData(SelectedProcess(), 1);
    } else if (!FillProcessCombo(nCurProcessID)) {
      nCurProcessID = 0;
      GetDetailData(0, 1);
    }
    joined.Empty();
  }

  // The chart over the orders of J (all orders when it is empty), in the application's process order.
  std::vector<tagProcessStatRow> chartRows;
  long long firstProcess = 0;
  const std::unique_ptr<CStandardResult> reply = CDBProductionProgress::RequestChart(joined);
  if (reply && reply->ParseData()) {
    const int count = reply->GetDataArray();
    CDBProcessList& processes = PageHost().g_processList;
    // The outer loop walks the application's list, so chart rows follow its order whatever order
    // the reply has. Reply rows for a process not in that list are left out.
    for (POSITION pos = processes.GetHeadPosition(); pos != nullptr;) {
      const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetNext(pos));
      if (!process) continue;
      for (int i = 0; i < count; ++i) {
        if (static_cast<long long>(reply->GetItemInt(i, u"nProcessID")) != process->ID) continue;
        const int recv = reply->GetItemInt(i, u"nRecv");
        chartRows.push_back({reply->GetItemInt(i, u"nQuantity"), recv, reply->GetItemInt(i, u"nSend"), recv, 0,
                             reply->GetItemInt64(i, u"nProcessId"), reply->GetItemString(i, u"cName")});
        // Remembers the process that stands first in the reply, which need not be the first one in
        // the chart.
        if (i == 0) firstProcess = static_cast<int>(process->ID);
        break;
      }
    }
  }
  // Kept so that OnChartMouseUp can turn a bar's index into a process.
  vecChartRows = chartRows;
  if (result->nMode == 0)
    m_chartPane.FillChart2(chartRows);
  else
    m_chartPane.FillChart(chartRows);
  if (!SameOrders(result->texts, CurrentOrders())) {
    vecProcesses = chartRows;
    FillProcessCombo(firstProcess);
  }
  return 0;
}

// Rebuilds the combo and selects nProcessID if it is listed, loading its first page of details as
// well. Returns TRUE just in that case, so the caller knows whether it must load something else.
// In lite mode the entries come from the application's list without item data, and the result is
// FALSE.
BOOL CDlgFZDReport::FillProcessCombo(long long nProcessID) {
  m_comboProcess.SetRedraw(FALSE);
  m_comboProcess.ResetContent();
  m_comboProcess.AddString(u"全部工序");
  m_comboProcess.SetItemHeight(0, kComboItemHeight);
  int selected = 0;
  BOOL found = FALSE;
  bool load = false;
  long long loadProcess = 0;
  if (PageHost().m_bLiteMode) {
    CDBProcessList& processes = PageHost().g_processList;
    for (POSITION pos = processes.GetHeadPosition(); pos != nullptr;)
      if (const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetNext(pos));
          process && !process->bDeleted)
        m_comboProcess.AddString(process->cName);
    // In lite mode the details for process 0 are loaded once, on the first fill.
    if (bFirstLoad) {
      bFirstLoad = FALSE;
      load = true;
    }
  } else {
    for (const tagProcessStatRow& process : vecProcesses) {
      // A process without quantity stays listed if it has receipts: quantity 0 with 2 receipts is
      // kept, 0 with none is skipped.
      if (process.nQuantity <= 0 && process.nReceiptNum < 1) continue;
      const int item = m_comboProcess.AddString(process.cName);
      // Ids are stored as unsigned 32-bit values; OnChartMouseUp applies the same cast when it
      // looks for an entry.
      m_comboProcess.SetItemData(item, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(process.nProcessId)));
      if (nProcessID != 0 && nProcessID == process.nProcessId) {
        selected = item;
        load = true;
        loadProcess = process.nProcessId;
        found = TRUE;
      }
    }
  }
  if (load) GetDetailData(loadProcess, 1);
  m_comboProcess.SetCurSel(selected);
  m_comboProcess.SetRedraw(TRUE);
  m_comboProcess.Invalidate();
  m_comboProcess.UpdateWindow();
  return found;
}

// Returns 0 both for no selection and for the all-processes entry, whose item data is never set.
long long CDlgFZDReport::SelectedProcess() const {
  const int selected = m_comboProcess.GetCurSel();
  return selected < 0 ? 0 : static_cast<long long>(m_comboProcess.GetItemData(selected));
}

// On page 2 of 5 both buttons work; on page 1 of 1 neither does. This disabling is what keeps the
// next button from going past the last page.
void CDlgFZDReport::UpdatePager(int nPageCount, int nCurPage) {
  m_btnPrev.EnableWindow(nCurPage >= 2);
  m_btnNext.EnableWindow(nCurPage < nPageCount);
  CString label;
  label.Format(u"第 %d / %d 页", nCurPage, nPageCount);
  m_labelPage.SetWindowText(label);
}

// Goes back to page 1 of 1 without loading anything. nPageInfo holds the grid's user value, rows
// per page, current page and page count, in that order. Before the grid exists just the numbers
// are reset.
void CDlgFZDReport::ResetPaging() {
  nRequestPage = 1;
  nPageInfo[2] = 1;
  nPageInfo[3] = 1;
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  nPageInfo[1] = m_pGrid->GetPageRows();
  m_pGrid->SetPageInfo({nPageInfo[0], nPageInfo[1], nPageInfo[2], nPageInfo[3]});
  UpdatePager(nPageInfo[3], nPageInfo[2]);
}

// Receives the orders to show, or null for all of them, and reloads everything from page 1.
LRESULT CDlgFZDReport::OnOpenParam(WPARAM wParam, LPARAM) {
  const auto* orders = reinterpret_cast<const std::vector<CString>*>(wParam);
  const int tag = bFirstLoad ? kFZDFirstLoadTag : kFZDReloadTag;
  if (!orders) {
    m_checkShowAll.SetCheck(BST_CHECKED);
    bShowAll = TRUE;
    ReloadStatistics(tag);
    ResetPaging();
    // Skipped on the first load, since the answer with the first-load tag fetches the details
    // itself.
    if (!bFirstLoad) GetDetailData(0, 1);
    return 0;
  }
  m_checkShowAll.SetCheck(BST_UNCHECKED);
  bShowAll = FALSE;
  // Copied, so the page does not depend on the sender's vector after this message.
  vecSelectedOrders = *orders;
  for (const CString& order : vecSelectedOrders) LOG(INFO) << " on msg code : " << order.ToUtf8();
  vecProcesses.clear();
  ReloadStatistics(tag);
  ResetPaging();
  GetDetailData(0, 1);
  return 0;
}

void CDlgFZDReport::OnProcessChanged() {
  nRequestPage = 1;
  // Drops the rows of the previous process before the new ones are requested.
  vecRows.clear();
  GetDetailData(SelectedProcess(), 1);
}

// Clicking a bar acts like choosing its process in the combo. Nothing happens if the click missed
// a data point, the process is already shown, or the combo has no entry for it.
LRESULT CDlgFZDReport::OnChartMouseUp(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const ChartMouseUpInfo*>(lParam);
  if (!info || (info->hit.m_hitInfo & BCGPChartHitDataPoint) == 0) return 0;
  // The bar's process comes from the rows the chart drew: the page's own list may hold other
  // processes before it.
  const int index = info->hit.m_nIndex;
  if (index < 0 || index >= static_cast<int>(vecProcesses.size()) || index >= static_cast<int>(vecChartRows.size()))
    return 0;
  const long long process = vecChartRows[static_cast<size_t>(index)].nProcessId;
  if (process == nCurProcessID) return 0;
  for (int item = 0; item < m_comboProcess.GetCount(); ++item) {
    if (static_cast<long long>(m_comboProcess.GetItemData(item)) != static_cast<std::uint32_t>(process)) continue;
    // Back to page 1 first, as the page reached for the old process says nothing about the new
    // one.
    ResetPaging();
    m_comboProcess.SetCurSel(item);
    GetDetailData(process, 1);
    break;
  }
  return 0;
}

// Also called by OnJump after it changes the box, so it reads the state from the control instead
// of toggling bShowAll.
void CDlgFZDReport::OnShowAll() {
  bShowAll = m_checkShowAll.GetCheck() == BST_CHECKED;
  ReloadStatistics(kFZDReloadTag);
  m_comboProcess.SetCurSel(0);
  nRequestPage = 1;
  vecRows.clear();
  GetDetailData(0, 1);
}

LRESULT CDlgFZDReport::OnChangeVisualManager(WPARAM, LPARAM) {
  m_busy.ResetColors();
  return 0;
}

// Moves to a page and loads it for the selected process. The lower end is held at 1 here, so a
// step back from page 1 stays there; the upper end depends on UpdatePager disabling the next
// button.
void CDlgFZDReport::ChangePage(int nPage) {
  nPageInfo[2] = std::max(1, nPage);
  nRequestPage = nPageInfo[2];
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->SetPageInfo({nPageInfo[0], nPageInfo[1], nPageInfo[2], nPageInfo[3]});
  UpdatePager(nPageInfo[3], nPageInfo[2]);
  GetDetailData(SelectedProcess(), nRequestPage);
}

void CDlgFZDReport::OnPrevPage() { ChangePage(nPageInfo[2] - 1); }

void CDlgFZDReport::OnNextPage() { ChangePage(nPageInfo[2] + 1); }

LRESULT CDlgFZDReport::OnGridPageChanged(WPARAM wParam, LPARAM) {
  const auto* info = reinterpret_cast<const GridPageInfo*>(wParam);
  if (!info || !m_pGrid) return 0;
  nRequestPage = info->nCurPage;
  // The rows per page are asked from the grid again, since its size may have changed; the other
  // three values come from the message.
  nPageInfo = {info->nUserValue, m_pGrid->GetPageRows(), info->nCurPage, info->nPageCount};
  m_pGrid->SetPageInfo({nPageInfo[0], nPageInfo[1], nPageInfo[2], nPageInfo[3]});
  UpdatePager(nPageInfo[3], nPageInfo[2]);
  GetDetailData(SelectedProcess(), nRequestPage);
  return 0;
}

LRESULT CDlgFZDReport::OnJump(WPARAM, LPARAM lParam) {
  if (lParam == 0) return 0;
  // SetCheck does not send a click notification, so OnShowAll has to be called directly.
  m_checkShowAll.SetCheck(BST_UNCHECKED);
  OnShowAll();
  return 0;
}

// Asks for no details itself: the answer to the statistics request reloads them for the current
// process, or for all if it is gone.
void CDlgFZDReport::OnRefresh() {
  ReloadStatistics(kFZDReloadTag);
  nRequestPage = 1;
  vecRows.clear();
}

LRESULT CDlgFZDReport::OnRowSelected(WPARAM wParam, LPARAM lParam) {
  ShowOrderPictureOfClickedRow(m_pGrid.get(), wParam, lParam);
  return 0;
}

// ---- layout and splitter --------------------------------------------------------------------

int CDlgFZDReport::LowerTop(int nHeight, int nSplitRatio) {
  return nHeight - std::max(nHeight * (100 - nSplitRatio) / 100, kFZDLowerMinimum);
}

// Turns the drop position into a percentage, rounded down: y 200 in a height of 800 gives 25.
// Positions above 20 pixels count as 20, and a window without height gives 50 instead of dividing
// by zero.
int CDlgFZDReport::RatioOfDrag(int y, int nHeight) {
  return nHeight <= 0 ? 50 : std::max(y, kMinimumDragY) * 100 / nHeight;
}

void CDlgFZDReport::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  // Size messages can arrive while the dialog is still being built, before the chart pane exists.
  if (m_chartPane.GetSafeHwnd()) Layout();
}

// Places everything from the height and the split ratio. From top to bottom come the chart, the
// split band, the row of controls, the grid and the pager.
void CDlgFZDReport::Layout() {
  if (!m_chartPane.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  const int top = LowerTop(height, nSplitRatio);
  // The chart stops one band above the controls row, which leaves the strip that SplitBand
  // reports. The inner max keeps the rectangle from turning inside out when top is small.
  rcChart = CRect(0, kFZDSplitBand, width, std::max(kFZDSplitBand, top - kFZDSplitBand));
  m_chartPane.MoveWindow(&rcChart);
  // Moves a control to the new row but keeps its x and width, so the horizontal positions from the
  // template hold.
  const auto keepX = [&](CWnd* control) {
    if (!control || !control->GetSafeHwnd()) return;
    CRect rect;
    control->GetWindowRect(&rect);
    ScreenToClient(&rect);
    control->MoveWindow(rect.left, top, rect.Width(), kControlsRow);
  };
  keepX(&m_comboProcess);
  keepX(&m_checkShowAll);
  keepX(GetDlgItem(IDC_FZDREPORT_REFRESH));
  if (m_busy.GetSafeHwnd()) {
    CRect busy;
    m_busy.GetWindowRect(&busy);
    m_busy.MoveWindow(width - kBusyInset - busy.Width(), top, busy.Width(), busy.Height());
  }
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->MoveWindow(0, top + kGridGap, width, std::max(0, height - kPagerRow - (top + kGridGap)));
  CWnd* pager[] = {&m_btnPrev, &m_labelPage, &m_btnNext};
  // Centres the three pager controls as one group. With widths 80, 110 and 80 the total is 280, so
  // in a width of 600 they start at 160, 245 and 360.
  int total = 2 * kPagerGap;
  CRect rects[3];
  for (int i = 0; i < 3; ++i) {
    pager[i]->GetWindowRect(&rects[i]);
    total += rects[i].Width();
  }
  int x = (width - total) / 2;
  for (int i = 0; i < 3; ++i) {
    pager[i]->MoveWindow(x, height - kPagerRow, rects[i].Width(), kPagerRow);
    x += rects[i].Width() + kPagerGap;
  }
  Invalidate();
}

// Derived from rcChart, so it is correct just after Layout has run for the current size.
CRect CDlgFZDReport::SplitBand() const {
  return CRect(rcChart.left, rcChart.bottom, rcChart.right, rcChart.bottom + kFZDSplitBand);
}

// Gives cursor feedback only; the panes are not resized until the button is released. Leaving the
// client area gives up the drag and keeps the old ratio.
void CDlgFZDReport::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (bSplitDrag) {
    if (!client.PtInRect(point)) {
      bSplitDrag = FALSE;
      nSplitMode = -1;
      ReleaseCapture();
      ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    } else {
      ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    }
  } else {
    ::SetCursor(::LoadCursor(nullptr, SplitBand().PtInRect(point) ? IDC_SIZENS : IDC_ARROW));
  }
  CTabDialog::OnMouseMove(nFlags, point);
}

void CDlgFZDReport::OnLButtonDown(UINT nFlags, CPoint point) {
  if (SplitBand().PtInRect(point)) {
    bSplitDrag = TRUE;
    nSplitMode = 1;
    ::SetCursor(::LoadCursor(nullptr, IDC_SIZENS));
    // Capture keeps the mouse messages coming when the pointer leaves the window, which
    // OnMouseMove needs to notice and end the drag.
    SetCapture();
  }
  CTabDialog::OnLButtonDown(nFlags, point);
}

// Ends a drag by storing the new ratio in the ini file, where the next OnInitDialog reads it, and
// laying the page out again. Without a drag in progress just the base handling runs.
void CDlgFZDReport::OnLButtonUp(UINT nFlags, CPoint point) {
  if (bSplitDrag) {
    CRect client;
    GetClientRect(&client);
    nSplitRatio = RatioOfDrag(point.y, client.Height());
    CString text;
    text.Format(u"%d", nSplitRatio);
    WriteIniValue(kFZDReportSection, u"SplitRatio", text, PageHost().m_strDlgPosIniPath);
    Layout();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    ReleaseCapture();
    bSplitDrag = FALSE;
    nSplitMode = -1;
  }
  CTabDialog::OnLButtonUp(nFlags, point);
}
