/*
 * A paged list of yarn stock with keyword search, deletion, dye-lot rename, and detail and warning
 * pop-ups. The grid is built late: OnInitDialog only sets m_bSetUpPending, and the first
 * OnShowWindow creates the grid, lays out the controls and queries. QueryRecords does all the
 * reading: it counts, lets m_paging settle the page, then fetches that page. The 忽略缸号 box is
 * shared state that goes into queries, deletions and the detail view and turns the rename off. A
 * linked keyword that arrives before set-up is kept until the page is shown.
 */
#include "DlgYarnStockRecordSearch.h"

#include <algorithm>
#include <cstdlib>

#include "AppHelpers.h"
#include "DBPersonInfo.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgYarnKuCunDetail.h"
#include "DlgYarnStockModify.h"
#include "DlgYarnStockWarn.h"
#include "EnterKey.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "Menu.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "ResourceMenu.h"
#include "TableKeys.h"
#include "YarnRecordSearchRules.h"

IMPLEMENT_DYNAMIC(CDlgYarnStockRecordSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr UINT kSearchEdit = 3746;
constexpr UINT kQueryButton = 1911;
constexpr int kColorMgnFunction = 218;
constexpr int kStockWarningRight = 21;
constexpr int kStockDeleteRight = 123;
constexpr int kStockModifyLotRight = 124;
constexpr int kStockRowHeight = 25;

bool Holds(int right) { return PageHost().m_currentUser.HasPermission(right) != FALSE; }

// A column the row lacks reads as empty text, which the number conversions in this code turn into
// 0.
CString CellText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

// Tells a missing column from an empty one, which CellText cannot do.
bool HasCell(const GridRowMap& row, const char16_t* field) { return row.find(field) != row.end(); }

void RegisterStockListTemplate() {
  RegisterPageTemplateOnce(
      CDlgYarnStockRecordSearch::IDD, 800, 400,
      {ui::EditText(kSearchEdit, 0, 0, 100, 14), ui::PushButton(u"查询", kQueryButton, 0, 0, 50, 14),
       ui::PushButton(u"色号管理", IDC_YARN_STOCK_COLOR_MGN, 0, 0, 50, 14),
       ui::PushButton(u"生产库存预警", IDC_YARN_STOCK_WARNING, 0, 0, 50, 14),
       ui::CheckBox(u"忽略缸号", IDC_YARN_STOCK_IGNORE_LOT, 0, 0, 50, 14),
       ui::PushButton(u"删除库存", IDC_YARN_STOCK_DELETE, 0, 0, 50, 14),
       ui::PushButton(u"修改缸号", IDC_YARN_STOCK_MODIFY_LOT, 0, 0, 50, 14),
       ui::PushButton(u"确定", IDOK, 0, 0, 10, 10, 0), ui::PushButton(u"取消", IDCANCEL, 0, 0, 10, 10, 0)},
      u"纱线库存记录");
  ui::RegisterMenuTemplate(IDR_YARN_STOCK_MENU,
                           {ui::MenuPopup(u"库存", {ui::MenuCommand(u"查询明细", ID_YARN_STOCK_DETAIL)})});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnStockRecordSearch, CPagedGridPage)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(kQueryButton, &CDlgYarnStockRecordSearch::OnQuery)
  ON_BN_CLICKED(IDC_YARN_STOCK_COLOR_MGN, &CDlgYarnStockRecordSearch::OnColorMgn)
  ON_BN_CLICKED(IDC_YARN_STOCK_WARNING, &CDlgYarnStockRecordSearch::OnWarningClicked)
  ON_BN_CLICKED(IDC_YARN_STOCK_IGNORE_LOT, &CDlgYarnStockRecordSearch::OnIgnoreClicked)
  ON_BN_CLICKED(IDC_YARN_STOCK_DELETE, &CDlgYarnStockRecordSearch::OnDeleteClicked)
  ON_BN_CLICKED(IDC_YARN_STOCK_MODIFY_LOT, &CDlgYarnStockRecordSearch::OnModifyClicked)
  ON_COMMAND(ID_YARN_STOCK_DETAIL, &CDlgYarnStockRecordSearch::OnDetailCommand)
  ON_NOTIFY(NM_RETURN, kSearchEdit, &CDlgYarnStockRecordSearch::OnSearchReturn)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgYarnStockRecordSearch::OnRequeryFirstPage)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgYarnStockRecordSearch::OnGridMenu)
END_MESSAGE_MAP()

CDlgYarnStockRecordSearch::CDlgYarnStockRecordSearch(CWnd* pParent)
    : CPagedGridPage(IDD, pParent), m_dyeLotEditor(&OpenYarnStockModify) {
  // The template has to be registered before the window is created, because creation looks it up
  // by IDD.
  RegisterStockListTemplate();
}

CDlgYarnStockRecordSearch::~CDlgYarnStockRecordSearch() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgYarnStockRecordSearch::DoDataExchange(CDataExchange* pDX) {
  CPagedGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, kSearchEdit, m_editSearch);
  DDX_Control(pDX, IDC_YARN_STOCK_IGNORE_LOT, m_btnIgnoreLot);
}

BOOL CDlgYarnStockRecordSearch::OnInitDialog() {
  CPagedGridPage::OnInitDialog();
  for (UINT hidden : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)})
    if (CWnd* button = GetDlgItem(static_cast<int>(hidden))) button->ShowWindow(SW_HIDE);
  // Hiding is enough here: LayoutControls moves this button without the show flag, so it stays
  // hidden.
  if (!Holds(kStockWarningRight))
    if (CWnd* warning = GetDlgItem(static_cast<int>(IDC_YARN_STOCK_WARNING))) warning->ShowWindow(SW_HIDE);
  m_bSetUpPending = true;
  return TRUE;
}

void CDlgYarnStockRecordSearch::InitGrid() {
  tag_GridCtrl_TableAtrri style;
  // The stored settings are loaded first and two flags are set over them, so whatever was stored,
  // multi-row selection and the sort bar are on.
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlYarnStockRecordsSearch, style);
  style.isMultiRowSelect = 1;  // 删除库存 works on the checked rows
  style.isShowSortBar = 1;
  // Destroys the earlier window while its object still exists, before the unique_ptr is given a
  // new grid.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(u"纱线库存记录");
  m_pGrid->SetKeyFields({u"ID", u"cColorName", u"cColorCylinder", u"dDate"});
  m_pGrid->SetTableConfigName(tablekey::XmlYarnStockRecordsSearch);
  m_pGrid->SetTableAttrEx(style, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgYarnStockRecordSearch::LayoutControls() {
  CRect client;
  GetClientRect(&client);
  int x = client.left + 5;
  const int y = client.top + 5;
  // Each entry is an id with its width and its step to the next control, the step being the width
  // plus a gap of 10. With the client's left edge at 0 the controls start at 5, 215, 320, 425,
  // 540, 645 and 750.
  const std::pair<UINT, std::pair<int, int>> row[] = {{kSearchEdit, {200, 210}},
                                                      {kQueryButton, {95, 105}},
                                                      {IDC_YARN_STOCK_COLOR_MGN, {95, 105}},
                                                      {IDC_YARN_STOCK_WARNING, {105, 115}},
                                                      {IDC_YARN_STOCK_IGNORE_LOT, {95, 105}},
                                                      {IDC_YARN_STOCK_DELETE, {95, 105}},
                                                      {IDC_YARN_STOCK_MODIFY_LOT, {95, 105}}};
  for (const auto& [id, size] : row) {
    CWnd* control = GetDlgItem(static_cast<int>(id));
    // A control that does not exist takes no room, so the next one moves up; a hidden one still
    // uses its step.
    if (!control || !control->GetSafeHwnd()) continue;
    // The search edit and 查询 are always shown; the others keep their visibility.
    const UINT show = id == kSearchEdit || id == kQueryButton ? SWP_SHOWWINDOW : 0;
    control->SetWindowPos(nullptr, x, y, size.first, kStockRowHeight, SWP_NOZORDER | show);
    x += size.second;
  }
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_YARN_STOCK_DELETE)))
    remove->EnableWindow(Holds(kStockDeleteRight));
  EnableModifyLot();
  // The grid starts 35 down: a margin of 5, the control row of 25 and a gap of 5. An 800 by 600
  // client gives it 795 by 560. The lower bound of 10 keeps a very small client from producing a
  // negative size.
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 35, std::max(10, client.right - client.left - 5),
                          std::max(10, client.bottom - 5 - (client.top + 35)), SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Reads as false while the check box has no window yet, so it can be called at any stage.
bool CDlgYarnStockRecordSearch::IgnoringLots() {
  return m_btnIgnoreLot.GetSafeHwnd() && m_btnIgnoreLot.GetCheck() == BST_CHECKED;
}

// Renaming needs both the right and a list that keeps lots apart. It has to run again whenever the
// box changes, as OnIgnoreDyeLot does.
void CDlgYarnStockRecordSearch::EnableModifyLot() {
  if (CWnd* modify = GetDlgItem(static_cast<int>(IDC_YARN_STOCK_MODIFY_LOT)))
    modify->EnableWindow(Holds(kStockModifyLotRight) && !IgnoringLots());
}

// Reads one page into the grid. The keyword, the box and the grid's own query settings are each
// read once and used for both requests, so the count and the rows describe the same selection.
void CDlgYarnStockRecordSearch::QueryRecords(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  // Paired with HideLoadingDialog at the end. A return added in between would leave the loading
  // window up.
  ShowLoadingDialog(1);
  const CString body =
      YarnRecordSearchBody(ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, RUNTIME_CLASS(CDBYarnStockRecordData)), {});
  const bool ignore = IgnoringLots();
  CString keyword;
  m_editSearch.GetWindowText(keyword);
  int count = 0;
  // A refused count is taken as 0, so the paging shows no records instead of a figure left half
  // set.
  if (!CDBYarnStockRecordsList::RequestCount(&count, keyword, ignore ? 1 : 0, body)) count = 0;
  const int rows = m_pGrid->GetPageRows();
  // The page requested below is the one ApplyCount returns, not the argument, so the count has to
  // be known first.
  const int shown = m_paging.ApplyCount(count, rows, page);
  GridTableMap table;
  HttpData2Map footer;
  // On refusal both results are emptied, so the grid shows no rows rather than those of the
  // previous query or part of an answer.
  if (!CDBYarnStockRecordsList::RequestPageRows(&table, &footer, keyword, ignore, shown, rows, body)) {
    table.clear();
    footer.clear();
  }
  // Paging, footer and rows all go in before ReloadGrid, so that they change together on screen.
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetFieldTextMap(footer);
  m_pGrid->SetTableData(table);
  m_pGrid->ReloadGrid(TRUE);
  HideLoadingDialog();
}

// Works on the selected row, not on the checked ones that DeleteStock uses.
void CDlgYarnStockRecordSearch::ShowStockDetail() {
  GridRowMap row;
  if (!m_pGrid || !m_pGrid->GetCurSelRowData(row) || row.empty()) {
    ShowColoredTip(u"请选择数据!", kTipRed, 2);
    return;
  }
  CDlgYarnKuCunDetail detail(nullptr);
  // The state of the box goes along, so the detail follows the same view of lots as the list. A
  // missing or empty weight becomes 0.
  detail.SetDetailKey(CellText(row, u"cColorName"), CellText(row, u"cColorCylinder"), CellText(row, u"cColorInfo"),
                      std::atof(CellText(row, u"fStockWeight").ToUtf8().c_str()), IgnoringLots() ? 1 : 0);
  detail.DoModal();
}

void CDlgYarnStockRecordSearch::DeleteStock() {
  if (!m_pGrid) return;
  GridTableMap checked;
  // Deletion takes the checked rows; a row that is merely selected does not count.
  m_pGrid->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowColoredTip(u"请选择要删除的数据!", kTipRed, 3);
    return;
  }
  // A row deleted takes its movements with it: asked first, as the other deletions are.
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  const std::vector<long long> ids = YarnRowIds(checked, {u"ID"});
  // Rows without an id name nothing to delete: nothing is sent.
  if (ids.empty()) return;
  // Toggling the box reads the list again at once, so the flag sent here matches the one the
  // checked rows were listed with.
  if (!CDBYarnStockRecordsList::RequestDeleteStock(ids, IgnoringLots())) {
    ShowColoredTip(u"删除失败!", kTipRed, 2);
    return;
  }
  ShowColoredTip(u"删除成功!", kTipBlue, 2);
  // Back to page 1, because the current page may be gone: deleting the only row of page 3 leaves
  // two pages.
  QueryRecords(1);
}

// Fills just the factory code, ID, lot and colour name of a new record from the selected row and
// passes it to m_dyeLotEditor, which the constructor sets to OpenYarnStockModify.
void CDlgYarnStockRecordSearch::ModifyDyeLot() {
  GridRowMap row;
  if (!m_pGrid || !m_pGrid->GetCurSelRowData(row) || row.empty()) {
    ShowColoredTip(u"请选择要修改的数据!", kTipRed, 2);
    return;
  }
  CDBYarnMgnRecordData record;
  record.cUCode = PageHost().g_factoryCode;
  // Each field is copied only if the row has the column; otherwise the record keeps its default
  // value.
  if (HasCell(row, u"ID")) record.ID = std::atoll(CellText(row, u"ID").ToUtf8().c_str());
  if (HasCell(row, u"cColorCylinder")) record.cColorCylinder = CellText(row, u"cColorCylinder");
  if (HasCell(row, u"cColorName")) record.cColorName = CellText(row, u"cColorName");
  // The list is read again on the current page, so the user keeps their place; a cancelled pop-up
  // causes no request.
  if (m_dyeLotEditor && m_dyeLotEditor(record) == IDOK) QueryRecords(m_paging.nCurPage);
}

void CDlgYarnStockRecordSearch::OpenStockWarning() { OpenYarnStockWarn(); }

// The box can change how many rows there are, so the old page number means nothing and the list
// restarts at page 1.
void CDlgYarnStockRecordSearch::OnIgnoreDyeLot() {
  QueryRecords(1);
  EnableModifyLot();
}

// The flag and text are stored before any test. While set-up is pending nothing else happens, and
// the first OnShowWindow picks them up; later calls with a nonzero flag search at once. A flag of
// 0 leaves the edit and the list alone.
void CDlgYarnStockRecordSearch::ApplyLinkedKeyword(int flag, const CString& text) {
  m_nLinkedFlag = flag;
  m_strLinkedText = text;
  if (m_bSetUpPending || !m_pGrid || flag == 0) return;
  m_editSearch.SetWindowText(text);
  QueryRecords(1);
}

// Before the first show there is no grid, so an early notice does nothing and the first query is
// left to OnShowWindow.
void CDlgYarnStockRecordSearch::OnNotifyActivePage(WPARAM wParam) {
  if (wParam != 0 && m_pGrid && m_pGrid->GetSafeHwnd()) QueryRecords(1);
}

// ---- messages ----------------------------------------------------------------------------------

void CDlgYarnStockRecordSearch::OnShowWindow(BOOL bShow, UINT nStatus) {
  CPagedGridPage::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  // Runs on the first show only. InitGrid comes before LayoutControls, which sizes the grid, and
  // the pending flag is cleared once both are done.
  if (m_bSetUpPending) {
    InitGrid();
    m_editSearch.EnableSearchMode(TRUE, u"可输入加工单号或色号搜索");
    m_editSearch.SetNotifyWnd(this);
    LayoutControls();
    m_bSetUpPending = false;
  }
  // While a linked flag is set, each show puts the linked text back over anything typed since. The
  // text goes in before the query, which reads the edit.
  if (m_nLinkedFlag != 0) m_editSearch.SetWindowText(m_strLinkedText);
  QueryRecords(1);
}

BOOL CDlgYarnStockRecordSearch::PreTranslateMessage(MSG* pMsg) {
  // Enter starts the search, but the message is not swallowed: the base still gets it.
  if (IsEnterIn(pMsg, m_editSearch)) QueryRecords(1);
  return CPagedGridPage::PreTranslateMessage(pMsg);
}

void CDlgYarnStockRecordSearch::OnQuery() { QueryRecords(1); }
void CDlgYarnStockRecordSearch::OnColorMgn() { PageHost().OpenFunction(kColorMgnFunction, 0); }
void CDlgYarnStockRecordSearch::OnWarningClicked() { OpenStockWarning(); }
void CDlgYarnStockRecordSearch::OnIgnoreClicked() { OnIgnoreDyeLot(); }
void CDlgYarnStockRecordSearch::OnDeleteClicked() { DeleteStock(); }
void CDlgYarnStockRecordSearch::OnModifyClicked() { ModifyDyeLot(); }
void CDlgYarnStockRecordSearch::OnDetailCommand() { ShowStockDetail(); }

void CDlgYarnStockRecordSearch::OnSearchReturn(NMHDR*, LRESULT* pResult) {
  QueryRecords(1);
  if (pResult) *pResult = 0;
}

LRESULT CDlgYarnStockRecordSearch::OnGridMenu(WPARAM wParam, LPARAM lParam) {
  // Answers only for this page's own grid, whose pointer arrives in wParam, and ignores a message
  // with a zero lParam. The menu's command comes back through OnDetailCommand, which uses the row
  // selected at that moment.
  if (!m_pGrid || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGrid.get() || lParam == 0) return 0;
  TrackResourceMenuAtCursor(this, IDR_YARN_STOCK_MENU);
  return 0;
}
