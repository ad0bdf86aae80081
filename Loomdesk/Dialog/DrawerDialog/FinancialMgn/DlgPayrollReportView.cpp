/*
 * Lists the piece-rate records behind one worker's pay, or everyone's, page by page, as single or
 * merged rows. A change of range, worker or merge box leads to Query(1), which joins the controls'
 * state with the sort, filters and sum columns set in the grid, asks for the count, then for the
 * page, and fills the grid. The two column layouts are kept in members and swapped by
 * OnMergeToggled before it queries. The first query comes from OnInitDialog or, when the page has
 * an owner, from the jump record that follows, and m_bInitQueried keeps the two from doubling.
 */
#include "DlgPayrollReportView.h"

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBPayrollReport.h"
#include "DBPersonInfo.h"
#include "DateRangeIni.h"
#include "DlgBCGGrid.h"
#include "FinanceReportBodies.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "PayrollReportRules.h"
#include "StandardResult.h"
#include "TableKeys.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgPayrollReportView, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kDetailsSection[] = u"CDlgPayrollReportView";
constexpr char16_t kDetailsTitle[] = u"工资明细";
constexpr char16_t kDetailsAll[] = u"全部";
// The page size Query asks for when there is no grid to tell its own.
constexpr int kDetailsNoPanelRows = 50;

using DetailsPage = CDlgPayrollReportView;

void RegisterPayrollReportViewTemplate() {
  RegisterPageTemplateOnce(DetailsPage::IDD, 500, 300,
                           {ui::PushButton(kDetailsAll, DetailsPage::IDC_RANGE, 4, 4, 100, 14),
                            ui::LText(u"员工：", DetailsPage::IDC_WORKER_LABEL, 110, 6, 26, 10),
                            ui::ComboBox(DetailsPage::IDC_WORKER, 138, 4, 90, 200),
                            ui::CheckBox(u"合并同款信息", DetailsPage::IDC_MERGE, 236, 4, 70, 14)});
}

// The shared list is loaded at first use; while it is empty, each call asks for it again. The
// box's entries, the query's worker and the jump's worker are all looked up in it, so their IDs
// agree.
CDBPersonInfoList& SharedUsers() {
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  if (users->GetCount() == 0) users->RequestList(0);
  return *users;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPayrollReportView, CPagedGridPage)
  ON_WM_DESTROY()
  ON_CBN_SELCHANGE(IDC_WORKER, &CDlgPayrollReportView::OnWorkerChanged)
  ON_BN_CLICKED(IDC_MERGE, &CDlgPayrollReportView::OnMergeToggled)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgPayrollReportView::OnRangeChosen)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgPayrollReportView::OnJumpMessage)
END_MESSAGE_MAP()

CDlgPayrollReportView::CDlgPayrollReportView() : CPagedGridPage(IDD, nullptr) { RegisterPayrollReportViewTemplate(); }

CDlgPayrollReportView::~CDlgPayrollReportView() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgPayrollReportView::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_RANGE, m_btnRange}, {IDC_WORKER, m_comboWorker}, {IDC_MERGE, m_checkMerge}});
}

// The worker box must be filled before the query, which stops with a tip when nothing is selected,
// and the grid must exist because the page size, sort and filters come from it.
BOOL CDlgPayrollReportView::OnInitDialog() {
  CTabDialog::OnInitDialog();
  FillWorkers();
  RestoreDateRangeButton(m_btnRange, kDetailsSection);
  CreateGrid();
  Layout();
  // Opened by a jump: the record that follows runs the query.
  if (!m_pOwner) {
    Query(1);
    m_bInitQueried = TRUE;
  }
  return TRUE;
}

void CDlgPayrollReportView::FillWorkers() {
  m_comboWorker.SetRedraw(FALSE);
  m_comboWorker.ResetContent();
  m_comboWorker.AddString(kDetailsAll);
  // Zero marks the entry for everyone; Query then sets no worker.
  m_comboWorker.SetItemData(0, 0);
  const CDBPersonInfoList& users = SharedUsers();
  for (int i = 0; i < users.GetCount(); ++i) {
    const auto* user = dynamic_cast<const CDBPersonInfoData*>(users.GetAtIndex(i));
    // Managers get no entry, so a jump to one finds nothing to select.
    if (!user || user->isManager != 0) continue;
    const int index = m_comboWorker.AddString(user->cUserName);
    // The ID goes to the index AddString returned, which keeps name and ID together wherever the
    // box put the entry.
    m_comboWorker.SetItemData(index, static_cast<DWORD_PTR>(user->ID));
  }
  m_comboWorker.SetItemHeight(0, 25);
  m_comboWorker.SetCurSel(0);
  m_comboWorker.SetRedraw(TRUE);
  m_comboWorker.Invalidate();
}

// Loads both layouts at once, so that a toggle can swap them without reading them again. The grid
// starts on the record layout, which matches the merge box being unchecked at creation.
void CDlgPayrollReportView::CreateGrid() {
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::SalaryReport, m_attrRecords);
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::SalaryMergyReport, m_attrMerged);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  m_pGrid->SetWindowText(kDetailsTitle);
  m_pGrid->SetTableConfigName(tablekey::SalaryReport);
  m_pGrid->SetTableAttrEx(m_attrRecords, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

// The grid fills everything below the row of controls: in a client area of 1000 by 600 it starts
// at 0, 30 and is 1000 wide and 570 high.
void CDlgPayrollReportView::Layout() {
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top;
  const struct {
    UINT id;
    int x, width;
  } places[] = {
      {IDC_RANGE, L + 5, 180}, {IDC_WORKER_LABEL, L + 195, 45}, {IDC_WORKER, L + 240, 150}, {IDC_MERGE, L + 400, 120}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, place.x, T + 3, place.width, 25, SWP_NOZORDER | SWP_SHOWWINDOW);
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, L, T + 30, client.right - L, client.bottom - (T + 30),
                          SWP_NOZORDER | SWP_SHOWWINDOW);
}

void CDlgPayrollReportView::OnDestroy() {
  StoreDateRangeButton(m_btnRange, kDetailsSection);
  CTabDialog::OnDestroy();
}

// Answers FALSE while the box has no window yet.
BOOL CDlgPayrollReportView::IsMerged() const {
  return m_checkMerge.GetSafeHwnd() && m_checkMerge.GetCheck() == BST_CHECKED;
}

// Callers that change what is asked for pass page 1, since the new result may have fewer pages
// than the one on show; QueryPage passes the page wanted.
void CDlgPayrollReportView::Query(int page) {
  ShowLoadingDialog(1);
  const int rows = m_pGrid ? m_pGrid->GetPageRows() : kDetailsNoPanelRows;
  const int selected = m_comboWorker.GetCurSel();
  if (selected < 0) {
    ShowTipPopup(u"请选择员工", 2, 2);
    HideLoadingDialog();
    return;
  }
  SalaryDetailsQuery query;
  const int id = static_cast<int>(m_comboWorker.GetItemData(selected));
  // The box holds the numeric ID but the request takes the user's cUserID, hence the lookup.
  if (id != 0)
    if (const CDBPersonInfoData* user = SharedUsers().FindByID(id)) query.userId = user->cUserID;
  m_btnRange.SetRangeFromSerials(query.start, query.end, 0, 0);
  query.merge = IsMerged() ? 1 : 0;
  financebody::Maps maps;
  if (m_pGrid) {
    CString sortField;
    BOOL ascending = TRUE;
    if (m_pGrid->GetSortInfo(sortField, ascending)) financebody::AddSort(sortField, ascending != FALSE, maps);
    financebody::FilterTexts filters;
    m_pGrid->GetFilterBarTexts(filters);
    financebody::AddSalaryFilters(filters, maps);
    // Read from the grid and not from the stored layouts, because the user may have changed the
    // columns or the sum bar since. Sums are asked for only while that bar is shown.
    tag_GridCtrl_TableAtrri attr;
    m_pGrid->GetTableAttrFromGrid(attr);
    std::map<CString, BYTE> sums;
    if (attr.isShowSumBar && m_pGrid->GetColumnSumTypes(sums, nullptr)) financebody::AddStatistics(sums, maps);
  }
  query.body = financebody::SalaryDetailsBody(maps);
  m_strLastBody = query.body;
  ++m_nQueries;
  const int count = RequestSalaryDetailsCount(query);
  m_paging.ApplyCount(count, rows, 0);
  // Set after ApplyCount, so the pager ends on the page that is requested below.
  m_paging.nCurPage = page;
  GridTableMap data;
  std::map<CString, CString> totals;
  const std::unique_ptr<CStandardResult> reply = RequestSalaryDetailsPage(query, page, rows, totals);
  // Rows are read in the form they were requested in, so this comes from the query and not from
  // the box again.
  const bool merged = query.merge == 1;
  // Without a usable reply data stays empty, and the grid is given an empty page.
  if (reply && reply->ParseData() == 1)
    for (int i = 0; i < reply->GetDataArray(); ++i) data[i] = payroll::SalaryDetailRow(*reply, i, merged);
  m_lastTotals = totals;
  if (m_pGrid) {
    m_pGrid->SetFieldTextMap(totals);
    m_pGrid->SetTableData(data);
    m_pGrid->SetPageInfo(m_paging.ToPageInfo());
    // Drawn last, once totals, rows and page information are all in place.
    m_pGrid->RefreshGrid(TRUE);
  }
  HideLoadingDialog();
}

// Starts from the entry for everyone, which stays selected when no ID matches. The search begins
// at 1 because entry 0 is that one.
void CDlgPayrollReportView::SelectWorkerById(int id) {
  m_comboWorker.SetCurSel(0);
  for (int i = 1; i < m_comboWorker.GetCount(); ++i)
    if (static_cast<int>(m_comboWorker.GetItemData(i)) == id) {
      m_comboWorker.SetCurSel(i);
      return;
    }
}

// On a page without an owner, start-up queries and sets the flag; a first call with null then only
// clears it, and a second one queries. With an owner the flag is still FALSE, so a null record
// queries at once.
void CDlgPayrollReportView::OnJumpParam(const tagSalaryDetailJumpParam* jump) {
  if (!jump) {
    m_comboWorker.SetCurSel(0);
    // The first open without a record was queried by the start-up already.
    if (!m_bInitQueried) Query(1);
    m_bInitQueried = FALSE;
    return;
  }
  m_bInitQueried = FALSE;
  // A range name is taken over by its caption and worked out by the button itself; for other
  // captions the record's start and end texts give the range.
  if (CBtnTimeDrop::IsRangeCaption(jump->strCaption)) {
    m_btnRange.SetWindowText(jump->strCaption);
    m_btnRange.Init(1);
  } else {
    m_btnRange.SetDateRange(ParseDateTimeText(jump->strStart), ParseDateTimeText(jump->strEnd));
  }
  // A worker the list lacks, or a manager (not in the box), leaves 全部.
  if (const CDBPersonInfoData* worker = SharedUsers().FindByUserID(jump->strUserID)) {
    SelectWorkerById(worker->ID);
  } else {
    m_comboWorker.SetCurSel(0);
  }
  // Selecting in the box from code sends no CBN_SELCHANGE, so the query is run here, once, after
  // both range and worker are set.
  Query(1);
}

void CDlgPayrollReportView::OnWorkerChanged() { Query(1); }

void CDlgPayrollReportView::OnMergeToggled() {
  if (m_pGrid) {
    // The click arrives after the box has changed, so this is the new state. When it has just been
    // checked, the grid still shows the records: their columns go to m_attrRecords, and then the
    // merged key and layout are put in.
    const BOOL merged = IsMerged();
    // The table being left keeps its columns as the user set them.
    m_pGrid->GetTableAttrFromGrid(merged ? m_attrRecords : m_attrMerged);
    m_pGrid->SetTableConfigName(merged ? tablekey::SalaryMergyReport : tablekey::SalaryReport);
    m_pGrid->SetTableAttrEx(merged ? m_attrMerged : m_attrRecords, 2);
  }
  // Needed even though the columns are already swapped, because the rows on show still have the
  // other form.
  Query(1);
}

LRESULT CDlgPayrollReportView::OnRangeChosen(WPARAM, LPARAM) {
  Query(1);
  return 0;
}

// wParam carries the record's address; null is passed on and means an open without a record.
LRESULT CDlgPayrollReportView::OnJumpMessage(WPARAM wParam, LPARAM) {
  OnJumpParam(reinterpret_cast<const tagSalaryDetailJumpParam*>(wParam));
  return 1;
}
