/*
 * Lists a factory's income and expense entries in a paged grid and deletes the ticked ones. The
 * buttons, a newly chosen date range, the grid's requery message and jumps from other pages all
 * end in QueryList, which reads the range button, sort and filter bar afresh, asks for the count,
 * settles the page to show and fetches it. OnInitDialog therefore creates the grid and restores
 * the stored range before it lists page 1, and OnDestroy stores the range again for the next
 * opening.
 */
#include "DlgReceivablesSearch.h"

#include "AppHelpers.h"
#include "DBInComeMgn.h"
#include "DateRangeIni.h"
#include "DlgBCGGrid.h"
#include "FieldSettingsReapply.h"
#include "FinanceReportBodies.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgReceivablesSearch, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kReceivablesSection[] = u"CDlgReceivablesSearch";
constexpr char16_t kReceivablesTitle[] = u"收入支出明细查询";
constexpr char16_t kReceivablesAll[] = u"全部";
constexpr int kReceivablesFieldTable = 13;
constexpr int kReceivablesTipSeconds = 2;

using Search = CDlgReceivablesSearch;

void RegisterReceivablesSearchTemplate() {
  // These places are dialog units and hold only until Layout moves the three buttons by pixels.
  RegisterPageTemplateOnce(Search::IDD, 500, 300,
                           {ui::PushButton(u"查询", Search::IDC_QUERY, 140, 4, 50, 14),
                            ui::PushButton(u"删除", Search::IDC_DELETE, 196, 4, 50, 14),
                            ui::PushButton(kReceivablesAll, Search::IDC_RANGE, 4, 4, 130, 14)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgReceivablesSearch, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_QUERY, &CDlgReceivablesSearch::OnQuery)
  ON_BN_CLICKED(IDC_DELETE, &CDlgReceivablesSearch::OnDelete)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgReceivablesSearch::OnRangeChosen)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgReceivablesSearch::OnGridRequery)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgReceivablesSearch::OnFieldSettingsChanged)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgReceivablesSearch::OnJumpMessage)
END_MESSAGE_MAP()

CDlgReceivablesSearch::CDlgReceivablesSearch(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  // The dialog is created from IDD, so its template has to be registered before any window is
  // opened.
  RegisterReceivablesSearchTemplate();
}

CDlgReceivablesSearch::~CDlgReceivablesSearch() {
  // The grid's window goes while its C++ object still exists; the unique_ptr frees the object
  // afterwards.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgReceivablesSearch::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RANGE, m_btnRange);
}

BOOL CDlgReceivablesSearch::OnInitDialog() {
  CTabDialog::OnInitDialog();
  CreateGrid();
  // QueryList reads both caption and dates from this button, so the stored range has to be in it
  // before the first query.
  RestoreDateRangeButton(m_btnRange, kReceivablesSection);
  Layout();
  QueryList(1);
  return TRUE;
}

void CDlgReceivablesSearch::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlInComeMgnSearch, attr);
  // If a grid is already there, its window is destroyed before the unique_ptr replaces the object
  // behind it.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(kReceivablesTitle);
  // DeleteChecked reads this same field from the ticked rows to name the entries to delete.
  m_pGrid->SetKeyFields({u"ID"});
  m_pGrid->SetTableConfigName(tablekey::XmlInComeMgnSearch);
  m_pGrid->SetOwner(this);
  // Whatever the loaded table settings say, the list is read-only; this must be set before
  // SetTableAttrEx passes the attributes on.
  attr.isEnableEdit = FALSE;
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgReceivablesSearch::Layout() {
  CRect client;
  GetClientRect(&client);
  // The buttons run from the left with gaps of 10: the range at 5 to 205, the query at 215 to 310,
  // the delete at 320 to 415. The grid starts at 35, so a client area 600 high leaves it 560 and a
  // margin of 5 below.
  const int x = client.left + 5, y = client.top + 5;
  const struct {
    UINT id;
    int x, width;
  } places[] = {{IDC_RANGE, x, 200}, {IDC_QUERY, x + 210, 95}, {IDC_DELETE, x + 315, 95}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, place.x, y, place.width, 25, SWP_NOZORDER | SWP_SHOWWINDOW);
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, client.left + 5, y + 30, client.right, client.bottom - (y + 30) - 5,
                          SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgReceivablesSearch::OnDestroy() {
  // The button is still a window at this point, so its range can be read; this comes before the
  // base class handles the destruction.
  StoreDateRangeButton(m_btnRange, kReceivablesSection);
  CTabDialog::OnDestroy();
}

void CDlgReceivablesSearch::QueryList(int page) {
  // Without a grid there is no page size and nowhere to show rows, so the call ends before
  // anything is sent or counted.
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  const int rows = m_pGrid->GetPageRows();
  CString caption, start, end;
  m_btnRange.GetWindowText(caption);
  m_btnRange.GetDateRangeText(start, end);
  // Both dates are dropped when the caption is 全部 or either end is missing, so a start without an
  // end never goes out as half a range.
  if (caption.CompareNoCase(kReceivablesAll) == 0 || start.IsEmpty() || end.IsEmpty()) {
    start.Empty();
    end.Empty();
  }
  // Sort, filters and column sums are gathered once and go into both bodies, so the count and the
  // page describe the same entries.
  financebody::Maps maps;
  CString sortField;
  BOOL ascending = TRUE;
  if (m_pGrid->GetSortInfo(sortField, ascending)) financebody::AddSort(sortField, ascending != FALSE, maps);
  financebody::FilterTexts filters;
  m_pGrid->GetFilterBarTexts(filters);
  financebody::AddIncomeFilters(filters, maps);
  std::map<CString, BYTE> sums;
  if (m_pGrid->GetColumnSumTypes(sums, RUNTIME_CLASS(CDBInComeMgnData))) financebody::AddStatistics(sums, maps);
  const CString& factory = PageHost().g_factoryCode;
  m_strCountBody = financebody::IncomeSearchBody(factory, start, end, page, rows, maps);
  ++m_nQueries;
  const int count = CDBInComeMgnList::RequestSearchCount(m_strCountBody);
  m_paging.nRecordCount = count;
  m_paging.nPageRows = rows;
  // The page shown is the one listed: a page beyond the count lists page 1.
  const int shown = m_paging.ApplyCount(count, rows, page);
  // The body is built again because the page may have changed: with 45 entries at 20 rows, asking
  // for page 4 lists page 1, while the count body still carries 4.
  m_strLastBody = financebody::IncomeSearchBody(factory, start, end, shown, rows, maps);
  CDBInComeMgnList entries;
  GridTableMap data;
  // A failed or empty reply leaves the table empty, and the grid is given that instead of keeping
  // the rows of the previous query.
  if (entries.RequestSearchPage(m_strLastBody) && entries.GetCount() > 0) entries.ToTableRows(data);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetFieldTextMap({});
  m_pGrid->SetTableData(data);
  m_pGrid->ReloadGrid(TRUE);
  HideLoadingDialog();
}

void CDlgReceivablesSearch::DeleteChecked() {
  if (!m_pGrid) return;
  std::vector<int> indexes;
  m_pGrid->GetCheckedRowIndexes(indexes);
  if (indexes.empty()) {
    ShowTipPopup(u"请先选择需要操作的数据", 2, kReceivablesTipSeconds);
    return;
  }
  CString question;
  question.Format(u"是否删除选中的%d条数据", static_cast<int>(indexes.size()));
  // Any answer other than yes, closing the box included, leaves the entries and the ticks alone.
  if (ShowPromptBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString ids;
  for (const int index : indexes) {
    CString id;
    if (!m_pGrid->GetCellText(id, index, u"ID")) continue;
    id.Trim();
    if (id.IsEmpty()) continue;
    // The comma goes in front of every id but the first, so cells 7, blank and 9 give "7,9".
    ids += (ids.IsEmpty() ? CString() : CString(u",")) + id;
  }
  if (!CDBInComeMgnList::RequestDelete(ids, CString(), PageHost().m_currentUser.cUserName, PageHost().g_factoryCode)) {
    ShowTipPopup(u"删除失败！", 1, kReceivablesTipSeconds);
    return;
  }
  ShowTipPopup(u"删除成功！", 0, kReceivablesTipSeconds);
  // The deletion changes the count and may empty the last page, so the list starts again at page
  // 1.
  QueryList(1);
}

void CDlgReceivablesSearch::ShowFilterBar() {
  tag_GridCtrl_TableAtrri attr;
  // The caller has already checked the grid. If its attributes cannot be read, neither the bar nor
  // its texts are touched.
  if (!m_pGrid->GetTableAttrFromGrid(attr)) return;
  if (!attr.isShowSortBar) {
    attr.isShowSortBar = 1;
    m_pGrid->SetTableAttrEx(attr, 2);
  }
  // An earlier jump's or the user's texts do not narrow this jump's list.
  std::map<CString, CString> cleared;
  // Every column of the grid gets an empty text, so a filter in a field the jump does not set is
  // cleared as well.
  for (const auto& [field, column] : attr.mapColumns) cleared[field] = CString();
  m_pGrid->SetFilterBarText(cleared);
}

void CDlgReceivablesSearch::OnPageJump(const tagIncomeJumpParam* jump) {
  // A jump of a kind other than 1 or 2 also passes without effect: no filter changes and no query
  // runs.
  if (!jump || !m_pGrid) return;
  // A jump's filter needs the filter bar, which the user may have hidden.
  if (jump->nKind == 1 || jump->nKind == 2) ShowFilterBar();
  if (jump->nKind == 1) {
    // This caption is what makes QueryList leave the dates out, so the customer's entries of all
    // times are listed.
    m_btnRange.SetWindowText(kReceivablesAll);
    m_btnRange.Init(1);
    // The customer reconciliation sends the customer's name: the counterpart's name is filtered.
    m_pGrid->SetFilterBarText({{u"cCusName", jump->strText1}, {u"nType", u"收入"}});
    QueryList(1);
  } else if (jump->nKind == 2) {
    m_btnRange.SetDateRange(jump->dtBegin, jump->dtEnd);
    // The sender's caption is set after the range and is the one QueryList reads; if it were 全部,
    // the dates would be ignored.
    m_btnRange.SetWindowText(jump->strText3);
    m_pGrid->SetFilterBarText({{u"cCusName", jump->strText2}, {u"nCusType", u"供应商"}});
    QueryList(1);
  }
}

void CDlgReceivablesSearch::OnQuery() { QueryList(1); }

void CDlgReceivablesSearch::OnDelete() { DeleteChecked(); }

LRESULT CDlgReceivablesSearch::OnRangeChosen(WPARAM, LPARAM) {
  QueryList(1);
  return 0;
}

LRESULT CDlgReceivablesSearch::OnGridRequery(WPARAM, LPARAM) {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) QueryList(1);
  return 1;
}

LRESULT CDlgReceivablesSearch::OnFieldSettingsChanged(WPARAM, LPARAM) {
  return ReapplyFieldSettings(m_pGrid.get(), kReceivablesFieldTable, tablekey::XmlInComeMgnSearch);
}

LRESULT CDlgReceivablesSearch::OnJumpMessage(WPARAM wParam, LPARAM) {
  // The struct is read before this handler returns and no pointer to it is kept, so the sender
  // needs it alive only while the message is handled.
  OnPageJump(reinterpret_cast<const tagIncomeJumpParam*>(wParam));
  return 1;
}
