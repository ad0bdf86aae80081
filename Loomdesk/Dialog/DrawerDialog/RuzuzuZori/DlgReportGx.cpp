/*
 * Shows a table of orders against processes, each cell giving the pieces pending or completed and
 * a percentage. BuildTable makes one column per process, StartWorker copies the options into a
 * background task that requests the records and runs BuildRows, and OnRowsReady puts the finished
 * rows into the grid. Every option change starts a new task, and only the result of the latest one
 * is shown. BuildTable has to run before the first StartWorker, because the options include the
 * process names it collects.
 */
#include "DlgReportGx.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>

#include "AppHelpers.h"
#include "DBProcess.h"
#include "DlgBCGGrid.h"
#include "DlgViewPicture.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableAttrXml.h"

IMPLEMENT_DYNAMIC(CDlgReportGx, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr int kGxPanelTop = 30;
constexpr int kGxProcessColumnWidth = 120;
constexpr int kGxColumnFont = 18;
constexpr BYTE kGxBarCell = 8;

void RegisterReportGxTemplate() {
  RegisterPageTemplateOnce(CDlgReportGx::IDD, 793, 443,
                           {ui::RadioButton(u"工序待产件数", IDC_GX_PENDING, 4, 4, 70, 12, WS_GROUP | WS_TABSTOP),
                            ui::RadioButton(u"工序完成件数", IDC_GX_COMPLETED, 80, 4, 70, 12),
                            ui::CheckBox(u"显示已发出件数", IDC_GX_SHOW_SENT, 160, 4, 80, 12)},
                           u"工序待产表", ui::kPopupDialogStyle | WS_THICKFRAME);
}

// The number as "%d" writes it, appended to the text.
void AppendBacklogNumber(CString& text, int value) {
  // The longest int, -2147483648, takes 11 characters. to_chars writes no terminating zero, so the
  // end pointer limits the loop.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  for (const char* c = digits; c != end; ++c) text.AppendChar(static_cast<char16_t>(*c));
}

CString BacklogNumber(int value) {
  CString text;
  AppendBacklogNumber(text, value);
  return text;
}

}  // namespace

namespace gxbacklog {

// The product is formed in 64 bits, so large counts do not overflow. The result is cut, not
// rounded: 7 of 9 gives 77. A total of 0 gives 0, and 120 of 100 is held at 100.
int Percent(int nPart, int nTotal) {
  if (nTotal == 0) return 0;
  return std::clamp(static_cast<int>(static_cast<long long>(nPart) * 100 / nTotal), 0, 100);
}

// Makes one row per cWeaveOrder, keyed 0, 1, 2 in the order the numbers first appear. It works
// only on its arguments and touches no window, which lets StartWorker run it in the background.
GridTableMap BuildRows(const std::vector<GxBacklogRecord>& records, const tagGxBacklogOptions& options) {
  // The groups in the order their number first comes; a number's records mostly follow one another.
  std::vector<std::vector<const GxBacklogRecord*>> groups;
  // The keys are views into the records' own strings, so the records must stay unchanged while
  // this map is in use.
  std::unordered_map<std::u16string_view, std::size_t> groupOf;
  for (const GxBacklogRecord& r : records) {
    const std::u16string_view order = r.cWeaveOrder;
    // The map is consulted only when the number differs from that of the last group. For A, A, B,
    // A the second A is added directly, and the last one finds group 0 through the map.
    if (groups.empty() || std::u16string_view(groups.back().front()->cWeaveOrder) != order) {
      const auto [at, added] = groupOf.try_emplace(order, groups.size());
      if (added) groups.emplace_back();
      // After an out-of-turn record the last group is still the newest one, so the shortcut above
      // keeps comparing with that group, not with the one just extended.
      groups[at->second].push_back(&r);
    } else {
      groups.back().push_back(&r);
    }
  }
  // The ids named once for the whole table, the fixed ones in the row's order.
  const GridFieldId fhNum(u"FhNum"), jianshu(u"Jianshu"), cusName(u"cCusName"), expected(u"cExpectedDate"),
      kuanhao(u"cKuanhao"), pihao(u"cPihao"), weaveOrder(u"cWeaveOrder"), due(u"dJiaohuoDate");
  std::vector<GridFieldId> processIds(options.processNames.begin(), options.processNames.end());
  std::unordered_map<std::u16string_view, GridFieldId> idOf;
  const auto processId = [&idOf](const CString& name) {
    auto at = idOf.find(name);
    if (at == idOf.end()) at = idOf.emplace(name, GridFieldId(name)).first;
    return at->second;
  };
  // A row's process cells in the order they are put; the first under an id wins.
  std::vector<std::pair<GridFieldId, GridRowCell>> cells;
  GridTableMap rows;
  std::int64_t key = 0;
  for (const std::vector<const GxBacklogRecord*>& group : groups) {
    // The order columns are taken from the group's first record alone; differing values in later
    // records of the same order do not show.
    const GxBacklogRecord& first = *group.front();
    GridRowMap row;
    row.reserve(8 + group.size() + processIds.size());
    GridRowSetCell(row, fhNum, BacklogNumber(first.nShipNum));
    GridRowSetCell(row, jianshu, BacklogNumber(first.nTotalQuantity));
    GridRowSetCell(row, cusName, first.cCusName);
    GridRowSetCell(row, expected, first.cExpectedDate);
    GridRowSetCell(row, kuanhao, first.cKuanhao);
    GridRowSetCell(row, pihao, first.cPihao);
    GridRowSetCell(row, weaveOrder, first.cWeaveOrder);
    GridRowSetCell(row, due, first.dJiaohuoDate);
    cells.clear();
    for (const GxBacklogRecord* r : group) {
      // With 100 ordered and 30 received, mode 0 shows 70 pending and any other mode shows 30
      // completed. More received than ordered counts as 0 pending.
      const int shown = options.nBacklogMode == 0 ? std::max(r->nTotalQuantity - r->nRecvNum, 0) : r->nRecvNum;
      GridRowCell& cell = cells.emplace_back(processId(r->cur_pro_name), GridRowCell()).second;
      AppendBacklogNumber(cell.m_strText, shown);
      // With 40 sent the text becomes "70(40)"; the percentage below still uses only the 70.
      if (options.bShowSent && r->nSendNum > 0) {
        cell.m_strText.AppendChar(u'(');
        AppendBacklogNumber(cell.m_strText, r->nSendNum);
        cell.m_strText.AppendChar(u')');
      }
      cell.m_byCellKind = kGxBarCell;
      cell.m_nValue1 = Percent(shown, r->nTotalQuantity);
    }
    // Every known process gets a filler cell carrying kGxNoRecordColour. These come after the
    // record cells, so a filler survives only where the order has no record for that process.
    for (const GridFieldId& id : processIds) {
      GridRowCell& cell = cells.emplace_back(id, GridRowCell()).second;
      cell.SetNumbers(std::make_shared<std::vector<int>>(1, static_cast<int>(kGxNoRecordColour)));
    }
    // Put in the ids' order (the first of equal ids kept first), so that no cell moves.
    std::stable_sort(cells.begin(), cells.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // For records of b and processes a and b, the sorted cells are filler a, record b, filler b;
    // the last is dropped because b is already in the row. This depends on the sort being stable.
    // A second record of one process in the same order is dropped the same way.
    for (auto& [id, cell] : cells)
      if (row.find(id) == row.end()) row.try_emplace(row.end(), id, std::move(cell));
    rows.emplace_hint(rows.end(), key++, std::move(row));
  }
  return rows;
}

}  // namespace gxbacklog

// The count belongs to backgroundrequest as a whole, not to the request of one window.
int CDlgReportGx::RunningWorkers() { return backgroundrequest::Running().load(); }

BEGIN_MESSAGE_MAP(CDlgReportGx, CGridPopUp)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_GX_SHOW_SENT, &CDlgReportGx::OnShowSent)
  ON_MESSAGE(UM_GX_ROWS_READY, &CDlgReportGx::OnRowsReady)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgReportGx::OnRowSelected)
  ON_BN_CLICKED(IDC_GX_PENDING, &CDlgReportGx::OnPending)
  ON_BN_CLICKED(IDC_GX_COMPLETED, &CDlgReportGx::OnCompleted)
END_MESSAGE_MAP()

CDlgReportGx::CDlgReportGx(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterReportGxTemplate();
  m_strPosName = u"CDlgReportGx";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgReportGx::~CDlgReportGx() {
  // Closed here as well as in OnDestroy, which covers a dialog object whose window was never
  // created.
  m_rowsRequest.Close();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

BOOL CDlgReportGx::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  RegisterCtrlDefValue(IDC_GX_SHOW_SENT, u"0");
  // Read from the box instead of assumed, so that the first load agrees with what the box shows.
  // Setting the radio buttons below sends no click message and starts no load.
  bShowSent = IsDlgButtonChecked(IDC_GX_SHOW_SENT) == BST_CHECKED;
  CheckDlgButton(IDC_GX_PENDING, BST_CHECKED);
  CheckDlgButton(IDC_GX_COMPLETED, BST_UNCHECKED);
  nBacklogMode = 0;
  BuildTable();
  Layout();
  StartWorker();
  return TRUE;
}

// Builds the columns and a new grid. The table's fixed columns come from the attribute store,
// followed by one column per process in list order.
void CDlgReportGx::BuildTable() {
  vecProcessNames.clear();
  CDBProcessList processes;
  processes.RequestList(0);
  tag_GridCtrl_TableAtrri saved;
  // The saved configuration is read only for the widths of the process columns: a process found
  // there keeps its saved width, another one gets the default of 120.
  const BOOL hasSaved = ReadTableAttrXml(GetUserTableConfigDir() + TableAttrFileName(tablekey::ReportGx), saved);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::ReportGx, attr);
  // Numbering goes on after the highest existing column index: if that is 8 the first process gets
  // 9, and without columns it gets 1.
  int index = attr.mapColIndex.empty() ? 0 : attr.mapColIndex.rbegin()->first;
  for (POSITION pos = processes.GetHeadPosition(); pos != nullptr;) {
    const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetNext(pos));
    if (!process) continue;
    int width = kGxProcessColumnWidth;
    if (hasSaved)
      if (auto column = saved.mapColumns.find(process->cName); column != saved.mapColumns.end())
        width = column->second.iColWidth;
    // The process name serves as both field and caption, and BuildRows uses the same name as cell
    // id; that match is what brings a cell into its column.
    AddTableColumn(&attr, ++index, process->cName, process->cName, CString(), CString(tablekey::ReportGx), 1, 0, width,
                   1, 0, 0, kGxColumnFont, 0, 0, CString());
    vecProcessNames.push_back(process->cName);
  }
  // An existing grid window is destroyed before its object is replaced.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(u"工序待产表");
  m_pGrid->SetTableConfigName(tablekey::ReportGx);
  m_pGrid->SetOwner(this);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgReportGx::StartWorker() {
  // The task gets its own copy of the options and uses no dialog member, so clicks made while it
  // runs do not alter the rows it is building.
  tagGxBacklogOptions options{strWeaveOrders, bShowSent, nBacklogMode, vecProcessNames};
  // Overlapping starts share one loading window: the flag lets it be shown once, and StopLoading
  // hides it once.
  if (!m_bLoading) {
    ShowLoadingDialog(0);
    m_bLoading = TRUE;
  }
  m_rowsRequest.Start(GetSafeHwnd(), UM_GX_ROWS_READY, [options = std::move(options)] {
    return gxbacklog::BuildRows(CDBProcessBacklog::RequestAll(options.strWeaveOrders), options);
  });
}

LRESULT CDlgReportGx::OnRowsReady(WPARAM wParam, LPARAM) {
  // The rows of an earlier option change are dropped: the last change's worker still runs.
  const bool latest = m_rowsRequest.IsLatest(wParam);
  // The result is taken even when it is outdated, which removes it from the request; the loading
  // window then stays up for the newer task.
  std::optional<GridTableMap> rows = m_rowsRequest.Take(wParam);
  if (!latest) return 0;
  // When the task delivers no rows the grid keeps what it had, but the loading window is still
  // closed below.
  if (rows && m_pGrid && m_pGrid->GetSafeHwnd()) {
    m_pGrid->SetTableData(std::move(*rows));
    m_pGrid->RefreshGrid(1);
  }
  StopLoading();
  return 0;
}

void CDlgReportGx::StopLoading() {
  if (!m_bLoading) return;
  m_bLoading = FALSE;
  HideLoadingDialog();
}

LRESULT CDlgReportGx::OnRowSelected(WPARAM wParam, LPARAM lParam) {
  ShowOrderPictureOfClickedRow(m_pGrid.get(), wParam, lParam);
  return 0;
}

void CDlgReportGx::OnShowSent() {
  bShowSent = IsDlgButtonChecked(IDC_GX_SHOW_SENT) == BST_CHECKED;
  StartWorker();
}

void CDlgReportGx::OnPending() {
  // Both buttons are set by hand so that they always agree with nBacklogMode, which the next task
  // copies.
  CheckDlgButton(IDC_GX_PENDING, BST_CHECKED);
  CheckDlgButton(IDC_GX_COMPLETED, BST_UNCHECKED);
  nBacklogMode = 0;
  StartWorker();
}

void CDlgReportGx::OnCompleted() {
  CheckDlgButton(IDC_GX_PENDING, BST_UNCHECKED);
  CheckDlgButton(IDC_GX_COMPLETED, BST_CHECKED);
  nBacklogMode = 1;
  StartWorker();
}

void CDlgReportGx::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pGrid->MoveWindow(client.left, client.top + kGxPanelTop, client.right, client.bottom - kGxPanelTop);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgReportGx::OnClose() { CGridPopUp::OnClose(); }

void CDlgReportGx::OnDestroy() {
  // The request is closed before the window goes. The loading window is then hidden here, as no
  // further result can be counted on to do it.
  m_rowsRequest.Close();
  StopLoading();
  CGridPopUp::OnDestroy();
}
