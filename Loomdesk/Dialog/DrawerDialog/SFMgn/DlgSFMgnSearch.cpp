// The document search page: start-up, the two panels and their queries, settings, the template
// list, the layout and the splitter. Deleting and printing are in DlgSFMgnSearchCommands.cpp.
#include "DlgSFMgnSearch.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DateRangeIni.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridMessages.h"
#include "GridRowCell.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TextHelpers.h"

// Asks the service for a page of documents, then for the lines that belong to them, and fills one
// grid from each reply. The left query has to run first, because the right one reads its document
// codes out of the left grid. The query button, page turns, ticks and menu switches lead to
// QueryMainList, QueryChildList or both, and these rebuild their search from the current dates,
// flags and panel. The two paging blocks carry page numbers from the grids' messages to the
// queries. The mouse handlers move the splitter rectangle, and Layout places the panels around it.
IMPLEMENT_DYNAMIC(CDlgSFMgnSearch, CGridPage)

namespace ui = loom::ui;

namespace {

// Called from the constructor, so the template is registered before the dialog window is created
// from it. The positions here only hold until Layout moves the controls. The splitter edit is
// never shown to the user: it stores the bar's left edge as text, and Layout hides it.
void RegisterSearchTemplate() {
  using P = CDlgSFMgnSearch;
  RegisterPageTemplateOnce(P::IDD, 660, 360,
                           {ui::LText(u"入库日期:", P::IDC_SFSEARCH_DATE_LABEL, 3, 6, 50, 14),
                            ui::PushButton(u"全部", P::IDC_SFSEARCH_RANGE, 56, 3, 100, 14),
                            ui::PushButton(u"查询", P::IDC_SFSEARCH_QUERY, 160, 3, 50, 14),
                            ui::PushButton(u"删除", P::IDC_SFSEARCH_DELETE, 214, 3, 50, 14),
                            ui::PushButton(u"打印", P::IDC_SFSEARCH_PRINT, 268, 3, 50, 14),
                            ui::PushButton(u"打印预览", P::IDC_SFSEARCH_PREVIEW, 322, 3, 50, 14),
                            ui::ComboBox(P::IDC_SFSEARCH_TEMPLATE, 376, 3, 60, 100),
                            ui::PushButton(u"更多设置", P::IDC_SFSEARCH_MORE, 440, 3, 50, 14),
                            ui::EditText(P::IDC_SFSEARCH_SPLITTER, 500, 3, 30, 14, ES_AUTOHSCROLL)});
}

// The search's rows a page: the panel's, 15 for a table that names none.
int SearchPageRows(const CDlgBCGGrid& panel) {
  const int rows = panel.GetPageRows();
  return rows > 0 ? rows : 15;
}

// Built once on the first call and then reused, so the loop over the documents does not construct
// a field id for each row.
const GridFieldId& CodeField() {
  static const GridFieldId id(u"cCode");
  return id;
}

}  // namespace

// Three different tick notifications share OnLeftChecked. The two BCGM messages need the
// registered form because their numbers are only known at run time.
BEGIN_MESSAGE_MAP(CDlgSFMgnSearch, CGridPage)
  ON_WM_DESTROY()
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_BN_CLICKED(IDC_SFSEARCH_QUERY, &CDlgSFMgnSearch::OnQuery)
  ON_BN_CLICKED(IDC_SFSEARCH_DELETE, &CDlgSFMgnSearch::OnDelete)
  ON_BN_CLICKED(IDC_SFSEARCH_PRINT, &CDlgSFMgnSearch::OnPrint)
  ON_BN_CLICKED(IDC_SFSEARCH_PREVIEW, &CDlgSFMgnSearch::OnPrintPreview)
  ON_BN_CLICKED(IDC_SFSEARCH_MORE, &CDlgSFMgnSearch::OnMore)
  ON_CBN_SELCHANGE(IDC_SFSEARCH_TEMPLATE, &CDlgSFMgnSearch::OnTemplateChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgSFMgnSearch::OnDateRangeChosen)
  ON_MESSAGE(UM_GRID_PAGE_REQUEST, &CDlgSFMgnSearch::OnGridPageRequest)
  ON_MESSAGE(UM_SFSEARCH_RELOAD, &CDlgSFMgnSearch::OnReloadPage)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgSFMgnSearch::OnGridRequery)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgSFMgnSearch::OnLeftChecked)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CDlgSFMgnSearch::OnLeftChecked)
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADERCHECKBOX_CLICK, &CDlgSFMgnSearch::OnLeftChecked)
END_MESSAGE_MAP()

CDlgSFMgnSearch::CDlgSFMgnSearch(int kind, CWnd* pParent) : CGridPage(IDD, pParent), m_kind(SFMgnSearchKindOf(kind)) {
  RegisterSearchTemplate();
  m_hSizeCursor = ::LoadCursor(nullptr, IDC_SIZEWE);
}

// Defined here, where CDlgBCGGrid is complete, because the header only forward-declares the type
// that the unique_ptr members delete. The flag keeps a page that was never initialised from
// writing its default values over the stored settings. The panel windows are destroyed before
// their objects are freed.
CDlgSFMgnSearch::~CDlgSFMgnSearch() {
  if (m_bSettingsLoaded) SaveSettings();
  for (auto* panel : {m_pLeft.get(), m_pRight.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CDlgSFMgnSearch::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(
      pDX,
      {{IDC_SFSEARCH_RANGE, m_btnRange}, {IDC_SFSEARCH_TEMPLATE, m_comboTemplate}, {IDC_SFSEARCH_MORE, m_btnMore}});
}

// The order matters: the base call binds the controls, the menu must have its items before
// LoadSettings can check one of them, and Layout returns without doing anything until the right
// panel exists.
BOOL CDlgSFMgnSearch::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The default "0" is below the smallest edge Layout accepts, so a page without a remembered
  // position starts with its bar at a third of the width.
  RegisterCtrlDefValue(IDC_SFSEARCH_SPLITTER, u"0");
  SetDlgItemText(IDC_SFSEARCH_DATE_LABEL, CString(m_kind.word) + u"日期:");
  LoadTemplateList();
  m_pLeft = CreatePanel(m_kind.documentTable, true);
  // Applied to the line table before the right panel is created from that same table key.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(m_kind.fieldScreen, m_kind.lineTable, nullptr);
  m_pRight = CreatePanel(m_kind.lineTable, false);
  m_menuMore.DestroyMenu();
  m_menuMore.CreatePopupMenu();
  m_menuMore.AppendMenu(MF_SEPARATOR);
  m_menuMore.AppendMenu(MF_STRING, ID_SFSEARCH_UNCHECKED, u"显示未审核");
  m_menuMore.AppendMenu(MF_STRING, ID_SFSEARCH_MERGE, u"合并同款数据");
  m_btnMore.m_hMenu = m_menuMore.GetSafeHmenu();
  m_btnMore.m_bOSMenu = FALSE;
  LoadSettings();
  Layout();
  return TRUE;
}

// Reads the table's configured attributes, creates the grid as a child of this page and returns it
// to the caller, who owns it. The page is also set as the owner window. Selection and editing are
// overridden in the local copy before it is handed to the grid, so the configured values for those
// two do not count here.
std::unique_ptr<CDlgBCGGrid> CDlgSFMgnSearch::CreatePanel(CTableKey key, bool documents) {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0);
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->EnablePaging(TRUE, 2);
  panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetOwner(this);
  panel->SetWindowText(m_kind.title);
  panel->SetTableConfigName(key);
  if (documents) {
    std::vector<CString> keys = {u"cCode", u"dDate", u"cMaker", u"cMemo", u"cCangKu", u"bIsCheck", u"cType"};
    // Only kind 3 adds the customer code and name to the key fields.
    if (m_kind.kind == 3) keys.insert(keys.end(), {u"cCusCode", u"cCusName"});
    panel->SetKeyFields(std::move(keys));
  }
  // The documents are ticked to choose their lines, to delete or to print them; nothing is edited.
  attr.isMultiRowSelect = documents ? 1 : 0;
  attr.isEnableEdit = 0;
  panel->SetTableAttrEx(attr, 2);
  panel->ShowWindow(SW_SHOW);
  return panel;
}

// An empty end date becomes today, and a given one is parsed and written again as year-month-day.
// The start is passed on just as the button gives it, so it may be empty.
void CDlgSFMgnSearch::GetQueryDates(CString& start, CString& end) const {
  m_btnRange.GetDateRangeText(start, end);
  const COleDateTime day = end.IsEmpty() ? COleDateTime::GetCurrentTime() : ParseDateTimeText(end);
  end = day.Format(u"%Y-%m-%d");
}

// Both queries share the kind's code, the dates and the unchecked flag. Only the body differs,
// being read from the given panel and shaped by the documents flag.
SFMgnSearchParams CDlgSFMgnSearch::SearchParams(CDlgBCGGrid& panel, bool documents, CRuntimeClass* recordClass) const {
  SFMgnSearchParams search;
  search.type = m_kind.code;
  GetQueryDates(search.start, search.end);
  search.includeUnchecked = m_bShowUnchecked ? 1 : 0;
  search.body = SFMgnSearchBody(ReadGridListQuery(panel, GridSumTypes::Shown, recordClass), documents);
  return search;
}

// Pages count from 1. The count is requested first and the rows second, with the same search
// object, so both answers refer to the same conditions. The grid is refilled even when the page
// request fails.
void CDlgSFMgnSearch::QueryMainList(int page) {
  if (!m_pLeft || !m_pLeft->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  const SFMgnSearchParams search = SearchParams(*m_pLeft, true, RUNTIME_CLASS(CDBSFMgnRecordData));
  m_strLastMainBody = search.body;
  const int count = CDBSFMgnRecordList::RequestSearchCount(search);
  const int rows = SearchPageRows(*m_pLeft);
  // Has to come before SetPageInfo below, which shows the page count that this call leaves in the
  // paging block.
  const int shown = m_leftPaging.ApplyCount(count, rows, page);
  CDBSFMgnRecordList documents;
  GridTableMap table;
  // If this request fails, the table stays empty and the grid loses its old rows instead of
  // showing them under new conditions.
  if (documents.RequestSearchPage(search, page, rows)) {
    std::int64_t key = 0;
    for (POSITION pos = documents.GetHeadPosition(); pos != nullptr;) {
      const auto* document = dynamic_cast<const CDBSFMgnRecordData*>(documents.GetNext(pos));
      if (!document) continue;
      CString id, pieces;
      id.Format(u"%lld", static_cast<long long>(document->ID));
      pieces.Format(u"%d", static_cast<int>(document->nSumJianshu));
      GridRowMap row;
      const std::pair<const char16_t*, CString> cells[] = {
          {u"ID", id},
          {u"cCode", document->cCode},
          {u"dDate", document->dDate},
          {u"cMaker", document->cMaker},
          {u"cUserName", document->cUserName},
          {u"cMemo", document->cMemo},
          {u"cCangKu", document->cCangKu},
          {u"cCusCode", document->cCusCode},
          {u"cCusName", document->cCusName},
          {u"cType", SFMgnSearchTypeLabel(document->cType)},
          {u"bIsCheck", document->bIsCheck != 0 ? CString(u"已审核") : CString(u"未审核")},
          {u"nSumJianshu", pieces}};
      for (const auto& [field, text] : cells) GridRowSetCell(row, GridFieldId(field), text);
      // Row keys run 0, 1, 2 in reply order. They only ever grow, so the end of the map is the
      // right hint. The counter moves only for rows that are stored, so a skipped record leaves no
      // gap.
      table.emplace_hint(table.end(), key++, std::move(row));
    }
  }
  m_pLeft->SetPageInfo(GridPageInfo{0, 15, shown, m_leftPaging.nPageCount});
  m_pLeft->SetFieldTextMap({});
  m_pLeft->SetTableData(table);
  m_pLeft->ReloadGrid(TRUE);
  HideLoadingDialog();
}

// Takes its documents from the left grid as it stands now, joins their codes and requests the
// lines for them. The query counter goes up only once the right panel is known to exist.
void CDlgSFMgnSearch::QueryChildList(int page) {
  if (!m_pRight || !m_pRight->GetSafeHwnd()) return;
  ++m_nChildQueries;
  CDBFaDanFangList::GetShared()->RequestList();
  ShowLoadingDialog(1);
  // The ticked documents; none ticked: every document of the left page.
  GridTableMap documents;
  // With nothing ticked the map is cleared first, so it holds the rows of the current left page
  // and nothing else. Without a left panel it stays empty, and so does the code list.
  if (m_pLeft && m_pLeft->GetSafeHwnd() && m_pLeft->GetCheckedRowsData(documents) <= 0) {
    documents.clear();
    m_pLeft->GetTableData(documents);
  }
  CString codes;
  // Builds a comma-separated list: rows with the codes A1, A2 and A3 give "A1,A2,A3". A row
  // without a code cell is passed over.
  for (const auto& [key, row] : documents) {
    const auto cell = row.find(CodeField());
    if (cell == row.end()) continue;
    if (!codes.IsEmpty()) codes += u",";
    codes += cell->second.m_strText;
  }
  m_strLastCodes = codes;
  const SFMgnSearchParams search = SearchParams(*m_pRight, false, RUNTIME_CLASS(CDBSFMgnRecordsData));
  m_strLastChildBody = search.body;
  const int count = CDBSFMgnRecordsList::RequestSearchCount(codes, search);
  const int rows = SearchPageRows(*m_pRight);
  const int shown = m_rightPaging.ApplyCount(count, rows, page);
  CDBSFMgnRecordsList reply, merged;
  GridTableMap table;
  if (reply.RequestSearchPage(codes, search, page, rows)) {
    // Merging works on the fetched page alone. The count and the number of pages still come from
    // the service's unmerged lines, so lines on different pages are not joined.
    if (m_bMerge) MergeSearchLines(reply, merged);
    const CDBSFMgnRecordsList& lines = m_bMerge ? merged : reply;
    std::int64_t key = 0;
    for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
      const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(lines.GetNext(pos));
      if (!line) continue;
      GridRowMap row;
      // Holds pointers to avoid copying the texts. They stay valid because the list that owns the
      // line outlives the loop.
      const std::pair<const char16_t*, const CString*> texts[] = {{u"cCusCode", &line->cCusCode},
                                                                  {u"cCusName", &line->cCusName},
                                                                  {u"cMainClrName", &line->cMainClrName},
                                                                  {u"cMainClrInfo", &line->cMainClrInfo},
                                                                  {u"cMainClrCylinder", &line->cMainClrCylinder},
                                                                  {u"cMatchClrName", &line->cMatchClrName},
                                                                  {u"cMatchClrInfo", &line->cMatchClrInfo},
                                                                  {u"cMatchClrCylinder", &line->cMatchClrCylinder},
                                                                  {u"cChiMa", &line->cChiMa},
                                                                  {u"cKuanhao", &line->cKuanhao},
                                                                  {u"cKuanMemo", &line->cKuanMemo},
                                                                  {u"cSFMgnCode", &line->cSFMgnCode},
                                                                  {u"cUserDefine1", &line->cUserDefine1},
                                                                  {u"cUserDefine2", &line->cUserDefine2},
                                                                  {u"cUserDefine3", &line->cUserDefine3},
                                                                  {u"cUserDefine4", &line->cUserDefine4},
                                                                  {u"cUserDefine5", &line->cUserDefine5},
                                                                  {u"cUserDefine6", &line->cUserDefine6},
                                                                  {u"cUserDefine7", &line->cUserDefine7},
                                                                  {u"cUserDefine8", &line->cUserDefine8},
                                                                  {u"cUserDefine9", &line->cUserDefine9},
                                                                  {u"cUserDefine10", &line->cUserDefine10},
                                                                  {u"cYarnChengfen", &line->cYarnChengfen},
                                                                  {u"cMaker", &line->cMaker},
                                                                  {u"cUserName", &line->cUserName},
                                                                  {u"dOprateTime", &line->dOprateTime}};
      for (const auto& [field, text] : texts) GridRowSetCell(row, GridFieldId(field), *text);
      CString pieces;
      pieces.Format(u"%d", static_cast<int>(line->nJianshu));
      GridRowSetCell(row, GridFieldId(u"nJianshu"), pieces);
      const std::pair<const char16_t*, double> numbers[] = {{u"fWeightSingle", line->fWeightSingle},
                                                            {u"fWeight", line->fWeight},
                                                            {u"fPriceSingle", line->fPriceSingle},
                                                            {u"fPrice", line->fPrice}};
      for (const auto& [field, value] : numbers) {
        CString text;
        // Weights and prices get two decimals: 12.5 is shown as 12.50 and 3 as 3.00.
        text.Format(u"%.2f", value);
        GridRowSetCell(row, GridFieldId(field), text);
      }
      GridRowSetCell(row, GridFieldId(u"cType"), SFMgnSearchTypeLabel(line->cType));
      // A merged row can stand for several lines, so it gets no document code, line ID or barcode
      // of its own.
      if (!m_bMerge) {
        CString id;
        id.Format(u"%lld", static_cast<long long>(line->ID));
        GridRowSetCell(row, GridFieldId(u"cCode"), line->cCode);
        GridRowSetCell(row, GridFieldId(u"ID"), id);
        GridRowSetCell(row, GridFieldId(u"cBarCode"), line->cBarCode);
      }
      table.emplace_hint(table.end(), key++, std::move(row));
    }
  }
  m_pRight->SetPageInfo(GridPageInfo{0, 15, shown, m_rightPaging.nPageCount});
  m_pRight->SetTableData(table);
  m_pRight->ReloadGrid(TRUE);
  HideLoadingDialog();
}

// Both panels go back to page 1. The left one is filled first, since its rows decide which lines
// the right one asks for.
void CDlgSFMgnSearch::QueryBoth() {
  QueryMainList(1);
  QueryChildList(1);
}

void CDlgSFMgnSearch::OnQuery() { QueryBoth(); }

// Queries again whatever DeleteChecked did, even after the user answered no, so both panels show
// what the service holds now.
void CDlgSFMgnSearch::OnDelete() {
  DeleteChecked();
  QueryBoth();
}

void CDlgSFMgnSearch::OnPrint() { PrintChecked(FALSE); }

void CDlgSFMgnSearch::OnPrintPreview() { PrintChecked(TRUE); }

void CDlgSFMgnSearch::OnMore() {
  const UINT command = m_btnMore.ShowMenu();
  if (command != 0) RunMoreCommand(command);
}

// Flips the flag, moves the menu's check mark to match and queries again. Unchecked documents
// affect both searches, while merging only changes how the lines are shown, so it leaves the left
// panel and its ticks alone.
void CDlgSFMgnSearch::RunMoreCommand(UINT command) {
  if (command == ID_SFSEARCH_UNCHECKED) {
    m_bShowUnchecked = !m_bShowUnchecked;
    m_menuMore.CheckMenuItem(command, MF_BYCOMMAND | (m_bShowUnchecked ? MF_CHECKED : MF_UNCHECKED));
    QueryBoth();
  } else if (command == ID_SFSEARCH_MERGE) {
    m_bMerge = !m_bMerge;
    m_menuMore.CheckMenuItem(command, MF_BYCOMMAND | (m_bMerge ? MF_CHECKED : MF_UNCHECKED));
    QueryChildList(1);
  }
}

// GetCurSel gives -1 when nothing is selected, and then the earlier name is kept. The new name
// reaches the settings file in SaveSettings.
void CDlgSFMgnSearch::OnTemplateChanged() {
  const int selected = m_comboTemplate.GetCurSel();
  if (selected >= 0) m_comboTemplate.GetLBText(selected, m_strTemplate);
}

LRESULT CDlgSFMgnSearch::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryBoth();
  return 0;
}

// Runs on every showing, not just the first, so a page the user returns to is up to date.
void CDlgSFMgnSearch::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridPage::OnShowWindow(bShow, nStatus);
  if (bShow) QueryBoth();
}

// The grid sends its paging data in wParam and itself in lParam. The data is copied into the
// matching block at once, and the query follows later from a posted message, so the grid's own
// handler can return before its rows are replaced.
LRESULT CDlgSFMgnSearch::OnGridPageRequest(WPARAM wParam, LPARAM lParam) {
  const auto* panel = reinterpret_cast<const CDlgBCGGrid*>(lParam);
  if (!panel) return 0;
  CGridPagingBlock& paging = panel == m_pLeft.get() ? m_leftPaging : m_rightPaging;
  // The choice above falls to the right block for an unknown panel, so this test must come before
  // anything is written to it.
  if (panel != m_pLeft.get() && panel != m_pRight.get()) return 0;
  paging.TakeFrom(*reinterpret_cast<const GridPageInfo*>(wParam));
  PostMessage(UM_SFSEARCH_RELOAD, static_cast<WPARAM>(lParam), lParam);
  return 1;
}

// wParam is only compared with the two panels, never dereferenced. A new left page brings other
// documents, so the lines restart at page 1; a turn on the right leaves the documents alone.
LRESULT CDlgSFMgnSearch::OnReloadPage(WPARAM wParam, LPARAM) {
  if (m_pLeft && wParam == reinterpret_cast<WPARAM>(m_pLeft.get())) {
    QueryMainList(m_leftPaging.nCurPage);
    QueryChildList(1);
  } else if (m_pRight && wParam == reinterpret_cast<WPARAM>(m_pRight.get())) {
    QueryChildList(m_rightPaging.nCurPage);
  }
  return 1;
}

LRESULT CDlgSFMgnSearch::OnGridRequery(WPARAM wParam, LPARAM) {
  if (m_pLeft && wParam == reinterpret_cast<WPARAM>(m_pLeft.get()))
    QueryBoth();
  else if (m_pRight && wParam == reinterpret_cast<WPARAM>(m_pRight.get()))
    QueryChildList(1);
  return 1;
}

// Restarts a 200 ms timer on each tick, so a quick series causes one query. Ticks at 0, 100 and
// 150 ms lead to a single query at about 350 ms. Messages from the right panel are ignored.
LRESULT CDlgSFMgnSearch::OnLeftChecked(WPARAM wParam, LPARAM) {
  if (m_pLeft && wParam == reinterpret_cast<WPARAM>(m_pLeft.get())) {
    KillTimer(kLinesTimer);
    SetTimer(kLinesTimer, kLinesDelayMs, nullptr);
  }
  return 0;
}

void CDlgSFMgnSearch::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kLinesTimer) {
    CGridPage::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed, so without this the lines would be fetched again
  // every 200 ms.
  KillTimer(kLinesTimer);
  if (m_pLeft && m_pLeft->GetCurSelDataKey() >= 0) QueryChildList(1);
}

// ---- settings and templates -----------------------------------------------------------------------

void CDlgSFMgnSearch::LoadSettings() {
  // Any text other than TRUE, compared without regard to case, turns merging off. The flag set at
  // the end allows the destructor to save.
  CString merge;
  ReadIniString(kSFMgnSearchSection, u"MergyKuan", merge);
  m_bMerge = merge.CompareNoCase(u"TRUE") == 0;
  m_menuMore.CheckMenuItem(ID_SFSEARCH_MERGE, MF_BYCOMMAND | (m_bMerge ? MF_CHECKED : MF_UNCHECKED));
  RestoreDateRangeButton(m_btnRange, kSFMgnSearchSection);
  m_bSettingsLoaded = TRUE;
}

void CDlgSFMgnSearch::SaveSettings() {
  WriteIniString(kSFMgnSearchSection, u"MergyKuan", m_bMerge ? CString(u"TRUE") : CString(u"FALSE"));
  WriteIniString(kSFMgnSearchSection, u"TEMPLATE_FILE", m_strTemplate);
  // OnDestroy saves while the button still has its window. When the destructor saves again the
  // window may be gone, and the date range is then left as already stored.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSFMgnSearchSection);
}

// Fills the list from the report folder, without the two templates named below, and selects the
// remembered one. If that file is not in the list, the first entry is taken and its name replaces
// the remembered one. With an empty list the remembered name stays.
void CDlgSFMgnSearch::LoadTemplateList() {
  m_comboTemplate.ResetContent();
  CStringList files;
  if (CollectFilesRecursive(files, GetModuleFolderPath(u"\\Rpts\\收发货管理\\"), 1)) {
    for (POSITION pos = files.GetHeadPosition(); pos != nullptr;) {
      const CString name = GetFileNameFromPath(files.GetNext(pos));
      if (name == u"退货单.repx" || name == u"收货单.repx") continue;
      m_comboTemplate.AddString(name);
    }
  }
  ReadIniString(kSFMgnSearchSection, u"TEMPLATE_FILE", m_strTemplate);
  int selected = m_comboTemplate.FindStringExact(-1, m_strTemplate);
  if (selected < 0 && m_comboTemplate.GetCount() > 0) selected = 0;
  if (selected >= 0) {
    m_comboTemplate.SetCurSel(selected);
    m_comboTemplate.GetLBText(selected, m_strTemplate);
  }
}

// ---- layout and splitter --------------------------------------------------------------------------

void CDlgSFMgnSearch::Layout() {
  // Sizing can happen before OnInitDialog has created the panels, so this leaves until the right
  // one has a window.
  if (!GetSafeHwnd() || !m_pRight || !m_pRight->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top;
  auto place = [&](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
  };
  place(IDC_SFSEARCH_DATE_LABEL, l, t + 10, 100, 25);
  place(IDC_SFSEARCH_RANGE, l + 105, t + 5, 200, 25);
  int x = l + 310;
  for (UINT id : {IDC_SFSEARCH_QUERY, IDC_SFSEARCH_DELETE, IDC_SFSEARCH_PRINT, IDC_SFSEARCH_PREVIEW}) {
    place(id, x, t + 5, 100, 25);
    x += 105;
  }
  // Kind 3 alone shows the template list. With the client starting at 0, the list sits at 730 and
  // the settings button at 835; for the other kinds that button moves up to 730.
  if (m_kind.kind == 3) {
    place(IDC_SFSEARCH_TEMPLATE, x, t + 5, 100, 25);
    x += 105;
  } else if (CWnd* combo = GetDlgItem(static_cast<int>(IDC_SFSEARCH_TEMPLATE))) {
    combo->ShowWindow(SW_HIDE);
  }
  place(IDC_SFSEARCH_MORE, x, t + 5, 100, 25);
  if (CWnd* splitter = GetDlgItem(static_cast<int>(IDC_SFSEARCH_SPLITTER))) splitter->ShowWindow(SW_HIDE);
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_SFSEARCH_DELETE)))
    remove->EnableWindow(PageHost().m_currentUser.HasPermission(139));
  // The remembered edge while it fits the page, else a third of the width; until one fits or the
  // bar is dragged, every layout places it again (the first one runs before the page has its size).
  if (!m_bSplitterPlaced) {
    CString text;
    GetDlgItemText(static_cast<int>(IDC_SFSEARCH_SPLITTER), text);
    int left = _wtoi(text);
    // For a client 900 wide, a stored 400 is accepted, while 0 or 890 falls back to 300.
    if (left < 1 || left >= client.Width() - 10)
      left = client.Width() / 3;
    else
      m_bSplitterPlaced = TRUE;
    m_rectSplitter.left = left;
    m_rectSplitter.right = left + 5;
    m_rectSplitter.top = 30;
  }
  // The height follows every resize, even when the bar's horizontal position is already fixed.
  m_rectSplitter.bottom = client.Height() - 10;
  const int height = client.bottom - 5 - (t + 35);
  if (m_pLeft && m_pLeft->GetSafeHwnd())
    m_pLeft->SetWindowPos(nullptr, l + 5, t + 35, m_rectSplitter.left - (l + 5), height, SWP_NOZORDER | SWP_SHOWWINDOW);
  m_pRight->SetWindowPos(nullptr, m_rectSplitter.right, t + 35, client.right - m_rectSplitter.right, height,
                         SWP_NOZORDER | SWP_SHOWWINDOW);
}

// While dragging, only the rectangle moves; the panels follow when the button is released. At x =
// 400 the bar spans 397 to 402. Points outside the client area are ignored, which keeps the bar
// within the page.
void CDlgSFMgnSearch::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
      m_rectSplitter.left = point.x - 3;
      m_rectSplitter.right = point.x + 2;
    }
  }
  if (m_bDragging || m_rectSplitter.PtInRect(point)) ::SetCursor(m_hSizeCursor);
  CGridPage::OnMouseMove(nFlags, point);
}

void CDlgSFMgnSearch::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_rectSplitter.PtInRect(point)) {
    m_bDragging = TRUE;
    // Capture keeps the mouse messages coming to the page while the pointer is over the panels or
    // outside the window.
    SetCapture();
    ::SetCursor(m_hSizeCursor);
  }
  CGridPage::OnLButtonDown(nFlags, point);
}

void CDlgSFMgnSearch::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    const int width = m_rectSplitter.right - m_rectSplitter.left;
    // A normal drag leaves a width of 5, so this only corrects a rectangle that is inverted or too
    // wide.
    if (width < 0 || width >= 6) m_rectSplitter.left = m_rectSplitter.right;
    m_rectSplitter.right = m_rectSplitter.left + 5;
    CString text;
    text.Format(u"%d", static_cast<int>(m_rectSplitter.left));
    SetDlgItemText(static_cast<int>(IDC_SFSEARCH_SPLITTER), text);
    // Set before Layout, which would otherwise read the stored text again and could move a bar
    // dropped near the right edge back to a third of the width.
    m_bSplitterPlaced = TRUE;
    Layout();
    ReleaseCapture();
  }
  CGridPage::OnLButtonUp(nFlags, point);
}

// Saves before the base handler runs, while the child controls still exist and the date button can
// be read.
void CDlgSFMgnSearch::OnDestroy() {
  KillTimer(kLinesTimer);
  SaveSettings();
  CGridPage::OnDestroy();
}
