/*
 * Shows transfer documents on the left and their lines on the right; each grid is filled by asking
 * for a count and then for one page. A search gathers the date range, the grid's own filter texts
 * and its sort into a TransferQueryBody. The lines query also takes the code of the document
 * selected on the left, so the documents are searched before the lines. Selecting a document
 * starts a short timer, and the lines follow when it fires. Printing collects the codes of the
 * ticked rows, builds a data set and hands it to the print bridge with the chosen template.
 */
#include "DlgKCProinvtransRecords.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DBProinvtrans.h"
#include "DateRangeIni.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "PrintLoomreportOperat.h"
#include "TableKeys.h"
#include "TextHelpers.h"
#include "TransferPrintData.h"

IMPLEMENT_DYNAMIC(CDlgKCProinvtransRecords, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kRecordsRed = RGB(255, 0, 0);
// Wait between a selection in the left grid and the query of its lines, so that moving quickly
// through the rows does not send a request for every row passed.
constexpr UINT kRecordsTimerMs = 200;
constexpr int kRecordsDefaultPageRows = 50;

// The positions given here are provisional: Layout moves all of these controls once the grids
// exist.
void RegisterRecordsTemplate() {
  using P = CDlgKCProinvtransRecords;
  RegisterPageTemplateOnce(P::IDD, 660, 360,
                           {ui::LText(u"调拨日期：", P::IDC_TRANSFER_RECORDS_DATE_LABEL, 3, 6, 60, 14),
                            ui::PushButton(u"全部", P::IDC_TRANSFER_RECORDS_RANGE, 66, 3, 120, 14),
                            ui::PushButton(u"查询", P::IDC_TRANSFER_RECORDS_SEARCH, 190, 3, 60, 14),
                            ui::CheckBox(u"显示未审核", P::IDC_TRANSFER_RECORDS_UNAUDITED, 256, 3, 60, 14),
                            ui::PushButton(u"打印", P::IDC_TRANSFER_RECORDS_PRINT, 322, 3, 60, 14),
                            ui::PushButton(u"打印预览", P::IDC_TRANSFER_RECORDS_PREVIEW, 388, 3, 60, 14),
                            ui::ComboBox(P::IDC_TRANSFER_RECORDS_TEMPLATE, 454, 3, 60, 100)},
                           u"库存调拨记录");
}

// Rows a page: the table's, and 50 for a table that names none.
int RecordsPageRows(const CDlgBCGGrid& panel) {
  const int rows = panel.GetPageRows();
  return rows > 0 ? rows : kRecordsDefaultPageRows;
}

// One page of a list into its panel: the count, the page asked for (page 1 when it lies beyond the
// count), its body kept in `body`, and the rows.
template <class List>
void ShowListPage(CDlgBCGGrid& panel, CGridPagingBlock& paging, const TransferQueryBody& query, int page,
                  CString& body) {
  // The count comes first because the page can only be checked against it. With 120 rows at 50 a
  // page there are 3 pages, so a request for page 4 shows page 1.
  const int count = List::RequestCount(query.CountBody());
  const int rows = RecordsPageRows(panel);
  const int shown = paging.ApplyCount(count, rows, page);
  // Built with the corrected page, not the one asked for, so the rows match the page number shown
  // below them.
  body = query.PageBody(shown, rows);
  List list;
  list.RequestPage(body);
  GridTableMap table;
  list.ToTableRows(table);
  panel.SetPageInfo(GridPageInfo{0, 15, shown, paging.nPageCount});
  panel.SetTableData(table);
  panel.ReloadGrid(TRUE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKCProinvtransRecords, CGridPage)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_DESTROY()
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CDlgKCProinvtransRecords::OnGridPageChanged)
  ON_MESSAGE(UM_RELOAD_PAGE, &CDlgKCProinvtransRecords::OnPageSearch)
  ON_BN_CLICKED(IDC_TRANSFER_RECORDS_SEARCH, &CDlgKCProinvtransRecords::OnSearch)
  ON_BN_CLICKED(IDC_TRANSFER_RECORDS_UNAUDITED, &CDlgKCProinvtransRecords::OnSearch)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgKCProinvtransRecords::OnDateRangeChanged)
  // A click on a row, and a selection moved with the keys.
  ON_MESSAGE(UM_GRID_CLICK, &CDlgKCProinvtransRecords::OnGridSelChanged)
  ON_MESSAGE(UM_GRID_SEL_CHANGED, &CDlgKCProinvtransRecords::OnGridSelChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CDlgKCProinvtransRecords::OnGridSelChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADERCHECKBOX_CLICK, &CDlgKCProinvtransRecords::OnGridSelChanged)
  ON_BN_CLICKED(IDC_TRANSFER_RECORDS_PRINT, &CDlgKCProinvtransRecords::OnPrint)
  ON_BN_CLICKED(IDC_TRANSFER_RECORDS_PREVIEW, &CDlgKCProinvtransRecords::OnPrintPreview)
END_MESSAGE_MAP()

CDlgKCProinvtransRecords::CDlgKCProinvtransRecords(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterRecordsTemplate();
  // A shared system cursor, so it needs no destroying.
  m_hSizeCursor = LoadCursor(nullptr, IDC_SIZEWE);
}

// The windows are destroyed while their panel objects still live. Panels that were never made, or
// whose window has already gone, are skipped.
CDlgKCProinvtransRecords::~CDlgKCProinvtransRecords() {
  for (auto* panel : {m_pRecordGrid.get(), m_pLinesGrid.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CDlgKCProinvtransRecords::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_TRANSFER_RECORDS_RANGE, m_btnRange},
                     {IDC_TRANSFER_RECORDS_UNAUDITED, m_checkUnaudited},
                     {IDC_TRANSFER_RECORDS_TEMPLATE, m_comboTemplate}});
}

BOOL CDlgKCProinvtransRecords::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The stored range must be back in the button before the first searches, which read their dates
  // from it.
  RestoreDateRangeButton(m_btnRange, kTransferRecordsSection);
  m_pRecordGrid = CreatePanel(tablekey::KCPROINVTRANS_RECORD);
  m_pLinesGrid = CreatePanel(tablekey::KCPROINVTRANS_RECORDS);
  SearchRecords(1);
  SearchRecordLines(1);
  LoadTemplateList();
  // Layout returns early while the lines grid has no window, so sizes arriving before this point
  // place nothing.
  Layout();
  return TRUE;
}

// Both grids are built alike; the key alone decides their attributes and the configuration name
// they are stored under.
std::unique_ptr<CDlgBCGGrid> CDlgKCProinvtransRecords::CreatePanel(CTableKey key) {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, attr);
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->EnablePaging(TRUE, 2);
  if (!panel->GetSafeHwnd()) panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetWindowText(u"库存调拨记录");
  panel->SetTableConfigName(key);
  panel->SetTableAttrEx(attr, 2);
  panel->ShowWindow(SW_SHOW);
  return panel;
}

// The end is reduced to a plain day: an empty one becomes today and a time of day is cut off. The
// beginning is passed on just as the button gives it.
void CDlgKCProinvtransRecords::GetSearchDates(CString& begin, CString& end) const {
  m_btnRange.GetDateRangeText(begin, end);
  const COleDateTime day = end.IsEmpty() ? COleDateTime::GetCurrentTime() : ParseDateTimeText(end);
  end = day.Format(u"%Y-%m-%d");
}

TransferQueryBody CDlgKCProinvtransRecords::PanelQuery(CDlgBCGGrid& panel, bool withExact) const {
  TransferQueryBody query;
  query.factory = PageHost().g_factoryCode;
  GetSearchDates(query.dateBegin, query.dateEnd);
  query.withExact = withExact;
  std::map<CString, std::pair<BYTE, CString>> texts;
  panel.GetFilterBarTexts(texts);
  for (const auto& [field, typed] : texts) {
    if (typed.second.IsEmpty()) continue;
    // The first member tells how the text is matched: 0 is fuzzy, 1 is exact. A text of kind 1 is
    // left out when withExact is false, and other kinds are ignored.
    if (typed.first == 0)
      query.fuzzy.emplace_back(field, typed.second);
    else if (typed.first == 1 && withExact)
      query.exact.emplace_back(field, typed.second);
  }
  CString field;
  BOOL ascending = TRUE;
  // At most one sort column is added, with "a" for ascending and "d" for descending.
  if (panel.GetSortInfo(field, ascending) && !field.IsEmpty()) query.sort.emplace_back(field, ascending ? u"a" : u"d");
  return query;
}

void CDlgKCProinvtransRecords::SearchRecords(int page) {
  if (!m_pRecordGrid) return;
  ShowLoadingDialog(1);
  TransferQueryBody query = PanelQuery(*m_pRecordGrid, false);
  // The box says "show unaudited", so the flag is its reverse: unticked limits the search to
  // audited documents.
  query.auditedOnly = m_checkUnaudited.GetCheck() == 0;
  ShowListPage<CDBProinvtransRecordList>(*m_pRecordGrid, m_recordPaging, query, page, m_strLastRecordBody);
  HideLoadingDialog();
}

void CDlgKCProinvtransRecords::SearchRecordLines(int page) {
  if (!m_pLinesGrid) return;
  ++m_nLinesSearches;
  ShowLoadingDialog(1);
  CString code;
  if (m_pRecordGrid) {
    const int row = m_pRecordGrid->GetCurSelRowId();
    if (row >= 0) m_pRecordGrid->GetCellText(code, row, u"cTransferCode");
  }
  TransferQueryBody query = PanelQuery(*m_pLinesGrid, true);
  // Joins the texts of the lines grid's own filter bar. With no document selected nothing is
  // added, and the lines of all documents in the range are listed.
  if (!code.IsEmpty()) query.fuzzy.emplace_back(u"cTransferCode", code);
  ShowListPage<CDBProinvtransRecordsList>(*m_pLinesGrid, m_linesPaging, query, page, m_strLastLinesBody);
  HideLoadingDialog();
}

// Both grids go back to page 1, since a page number from the former result has no meaning under
// changed conditions. The unaudited box and a new date range come here as well.
void CDlgKCProinvtransRecords::OnSearch() {
  SearchRecords(1);
  SearchRecordLines(1);
}

LRESULT CDlgKCProinvtransRecords::OnDateRangeChanged(WPARAM, LPARAM) {
  OnSearch();
  return 0;
}

// Each grid has its own paging block, and lParam tells which grid is asking. The searching is left
// to OnPageSearch, which reads nCurPage from the same block.
LRESULT CDlgKCProinvtransRecords::OnGridPageChanged(WPARAM wParam, LPARAM lParam) {
  const auto* panel = reinterpret_cast<const CDlgBCGGrid*>(lParam);
  if (panel && panel == m_pRecordGrid.get())
    m_recordPaging.TakePageRequest(m_pRecordGrid.get(), wParam, lParam, *this);
  else if (panel && panel == m_pLinesGrid.get())
    m_linesPaging.TakePageRequest(m_pLinesGrid.get(), wParam, lParam, *this);
  return 1;
}

// A new page of documents also resets the lines to page 1, because the selection they depend on
// belongs to the page just replaced. Turning the lines leaves the documents alone.
LRESULT CDlgKCProinvtransRecords::OnPageSearch(WPARAM wParam, LPARAM) {
  if (m_pRecordGrid && wParam == reinterpret_cast<WPARAM>(m_pRecordGrid.get())) {
    SearchRecords(m_recordPaging.nCurPage);
    SearchRecordLines(1);
  } else if (m_pLinesGrid && wParam == reinterpret_cast<WPARAM>(m_pLinesGrid.get())) {
    SearchRecordLines(m_linesPaging.nCurPage);
  }
  return 1;
}

// Clicks, key moves and check box clicks all arrive here, and only those of the left grid count.
// Restarting the timer merges a burst: selections at 0, 100 and 150 ms give one query at about 350
// ms.
LRESULT CDlgKCProinvtransRecords::OnGridSelChanged(WPARAM wParam, LPARAM) {
  if (m_pRecordGrid && wParam == reinterpret_cast<WPARAM>(m_pRecordGrid.get())) {
    KillTimer(kTransferLinesTimer);
    SetTimer(kTransferLinesTimer, kRecordsTimerMs, nullptr);
  }
  return 0;
}

void CDlgKCProinvtransRecords::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTransferLinesTimer) {
    CGridPage::OnTimer(nIDEvent);
    return;
  }
  // Makes the timer fire once; otherwise it would reload the lines every 200 ms.
  KillTimer(kTransferLinesTimer);
  if (m_pRecordGrid && m_pRecordGrid->GetCurSelDataKey() >= 0) SearchRecordLines(1);
}

// Ends in a backslash, so a file name can be appended directly.
CString CDlgKCProinvtransRecords::TemplateFolder() const { return GetModuleFolderPath(u"\\Rpts\\调拨管理\\"); }

// Lists bare file names, to which PrintSelected adds the folder again. The first one is
// preselected; without files the box stays empty and printing answers with the missing-file tip.
void CDlgKCProinvtransRecords::LoadTemplateList() {
  m_comboTemplate.ResetContent();
  CStringList files;
  if (!CollectFilesRecursive(files, TemplateFolder(), 1)) return;
  for (POSITION pos = files.GetHeadPosition(); pos != nullptr;)
    m_comboTemplate.AddString(GetFileNameFromPath(files.GetNext(pos)));
  if (m_comboTemplate.GetCount() > 0) m_comboTemplate.SetCurSel(0);
}

CString CDlgKCProinvtransRecords::BuildPrintDataset(const std::vector<CString>& codes) {
  // codes.front() below needs at least one element.
  if (codes.empty()) return CString();
  CDBFactoryListData factory;
  factory.RequestInfo();
  // No date range or filter text is set here: within the factory, the code alone picks the
  // document.
  TransferQueryBody query;
  query.factory = PageHost().g_factoryCode;
  // The code matched exactly, every line of it.
  query.exact = {{u"cTransferCode", codes.front()}};
  query.withExact = true;
  CDBProinvtransRecordList documents;
  documents.RequestPage(query.PrintBody(1));
  // Counting first lets one request bring all the lines: a count of 73 asks for a single page of
  // 73. At 0 the request is skipped and the lines stay empty.
  const int count = CDBProinvtransRecordsList::RequestCount(query.CountBody());
  CDBProinvtransRecordsList lines;
  if (count > 0) lines.RequestPage(query.PrintBody(count));
  return TransferPrintDataset(factory, documents, lines);
}

void CDlgKCProinvtransRecords::PrintSelected(BOOL preview) {
  CString name;
  m_comboTemplate.GetWindowText(name);
  CString path = TemplateFolder() + name;
  // An empty name would leave the path pointing at the folder itself, so it is refused before the
  // file is looked for.
  if (name.IsEmpty() || !FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kRecordsRed, 2);
    return;
  }
  // The ticked rows; the selected row while the table has no check boxes.
  std::vector<int> indexes;
  if (m_pRecordGrid) m_pRecordGrid->GetCheckedRowIndexes(indexes);
  // The loop needs no null check of its own, because without a grid there are no indexes. Rows
  // without a code are left out.
  std::vector<CString> codes;
  for (int index : indexes) {
    CString code;
    if (m_pRecordGrid->GetCellText(code, index, u"cTransferCode") && !code.IsEmpty()) codes.push_back(code);
  }
  if (codes.empty()) {
    ShowColoredTip(u"请先勾选左侧表格数据", kRecordsRed, 2);
    return;
  }
  CWaitCursor wait;
  CString data = BuildPrintDataset(codes);
  m_strLastDataset = data;
  if (data.IsEmpty()) return;
  CString printer;
  const auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview)
    bridge->PrintPreview(path, data, printer, true, nullptr, nullptr);
  else
    bridge->PrintReport(path, data, printer, false, nullptr, nullptr);
}

void CDlgKCProinvtransRecords::OnPrint() { PrintSelected(FALSE); }

void CDlgKCProinvtransRecords::OnPrintPreview() { PrintSelected(TRUE); }

void CDlgKCProinvtransRecords::OnDestroy() {
  KillTimer(kTransferLinesTimer);
  // Stored while the button still has its window: a parent gets WM_DESTROY before its child
  // windows are destroyed.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kTransferRecordsSection);
  CGridPage::OnDestroy();
}

// A drag moves only the splitter rectangle; the grids follow on release. With the pointer at x =
// 300 the strip runs from 297 to 302, and points outside the client area leave it where it was.
void CDlgKCProinvtransRecords::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      m_rectSplitter.left = point.x - 3;
      m_rectSplitter.right = point.x + 2;
    }
  }
  if (m_bDragging || m_rectSplitter.PtInRect(point)) SetCursor(m_hSizeCursor);
  CGridPage::OnMouseMove(nFlags, point);
}

void CDlgKCProinvtransRecords::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rectSplitter.PtInRect(point)) {
    m_bDragging = TRUE;
    // Without the capture, the grids on either side would receive the mouse moves and the release
    // as soon as the pointer left the strip.
    SetCapture();
  }
  CGridPage::OnLButtonDown(nFlags, point);
}

void CDlgKCProinvtransRecords::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    const int width = m_rectSplitter.right - m_rectSplitter.left;
    // A strip of normal width keeps its left edge; one with a negative width, or of 6 and more, is
    // rebuilt from its right edge. Either way it ends up 5 wide.
    if (width < 0 || width >= 6) m_rectSplitter.left = m_rectSplitter.right;
    m_rectSplitter.right = m_rectSplitter.left + 5;
    Layout();
    ReleaseCapture();
  }
  CGridPage::OnLButtonUp(nFlags, point);
}

void CDlgKCProinvtransRecords::Layout() {
  if (!m_pLinesGrid || !m_pLinesGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top, r = client.right, b = client.bottom;
  auto place = [&](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
  };
  place(IDC_TRANSFER_RECORDS_DATE_LABEL, l, t + 10, 100, 25);
  place(IDC_TRANSFER_RECORDS_RANGE, l + 110, t + 5, 200, 25);
  // Each control is 100 wide with a gap of 10, so they start at 320, 430, 540, 650 and 760.
  int x = l + 320;
  for (UINT id : {IDC_TRANSFER_RECORDS_SEARCH, IDC_TRANSFER_RECORDS_UNAUDITED, IDC_TRANSFER_RECORDS_PRINT,
                  IDC_TRANSFER_RECORDS_PREVIEW, IDC_TRANSFER_RECORDS_TEMPLATE}) {
    place(id, x, t + 5, 100, 25);
    x += 110;
  }
  // Runs while the splitter is still empty: in a client area 1200 wide it starts at 400 and ends
  // at 405. Later calls keep the place it was dragged to.
  if (m_rectSplitter.Width() < 1 || m_rectSplitter.Height() < 1) {
    m_rectSplitter.left = client.Width() / 3;
    m_rectSplitter.top = 30;
    m_rectSplitter.right = m_rectSplitter.left + 5;
    m_rectSplitter.bottom = (b - t) - 10;
  }
  const int height = (b - t) - (t + 35) - 5;
  if (m_pRecordGrid && m_pRecordGrid->GetSafeHwnd())
    m_pRecordGrid->SetWindowPos(nullptr, l + 5, t + 35, m_rectSplitter.left - (l + 5), height,
                                SWP_NOZORDER | SWP_SHOWWINDOW);
  // The strip between the grids stays uncovered, so mouse messages over it reach the page and can
  // start a drag.
  m_pLinesGrid->SetWindowPos(nullptr, m_rectSplitter.right, t + 35, r - m_rectSplitter.right, height,
                             SWP_NOZORDER | SWP_SHOWWINDOW);
}
