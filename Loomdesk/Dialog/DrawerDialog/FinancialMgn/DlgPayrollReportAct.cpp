/*
 * Shows what each worker produced over a date range and leads from there to his pay records.
 * Start-up fills the process box, builds the grid, restores the saved range and then runs Query,
 * and later changes of range, process or order text come back to Query as well. Query keeps the
 * start, end and order text it used, and OpenSalaryDetails hands these on, so the details page
 * opens on the same limits as the rows on show. The process choice is held apart in m_strProcess,
 * which has to be set whenever the box is changed from code.
 */
#include "DlgPayrollReportAct.h"

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBPayrollReport.h"
#include "DBProcess.h"
#include "DateRangeIni.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridMessages.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "PayrollReportRules.h"
#include "StandardResult.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgPayrollReportAct, CGridPage)

namespace ui = loom::ui;

namespace {

// The range is stored and restored under this one name, so changing it leaves a user's saved range
// behind.
constexpr char16_t kOutputSection[] = u"CDlgPayrollReportAct";
constexpr char16_t kOutputTitle[] = u"工人产量";
// Serves both as the text of the box's first entry and as the mark by which Query knows not to
// narrow by process.
constexpr char16_t kOutputAllProcesses[] = u"全部工序";
constexpr int kOutputSalaryDetailsFunction = 203;
constexpr UINT kOutputHelpMenu = 128;  // the menu resource the help data keys its tips under

using OutputPage = CDlgPayrollReportAct;

// The constructor registers this before the page can be created from its IDD. The positions here
// hold only until Layout moves the same six controls.
void RegisterPayrollReportActTemplate() {
  RegisterPageTemplateOnce(
      OutputPage::IDD, 500, 300,
      {ui::PushButton(u"时间控件", OutputPage::IDC_RANGE, 4, 4, 100, 14),
       ui::ComboBox(OutputPage::IDC_PROCESS, 108, 4, 100, 200), ui::EditText(OutputPage::IDC_ORDER, 212, 4, 100, 14),
       ui::PushButton(u"刷新", OutputPage::IDC_REFRESH, 316, 4, 48, 14),
       ui::PushButton(u"工资明细", OutputPage::IDC_SALARY, 368, 4, 48, 14),
       ui::PushButton(u"帮助", OutputPage::IDC_HELP_TIP, 420, 4, 48, 14)});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPayrollReportAct, CGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_REFRESH, &CDlgPayrollReportAct::OnRefresh)
  ON_BN_CLICKED(IDC_SALARY, &CDlgPayrollReportAct::OnSalary)
  ON_BN_CLICKED(IDC_HELP_TIP, &CDlgPayrollReportAct::OnHelpTip)
  ON_NOTIFY(NM_RETURN, IDC_ORDER, &CDlgPayrollReportAct::OnOrderSearch)
  ON_CBN_SELCHANGE(IDC_PROCESS, &CDlgPayrollReportAct::OnProcessChanged)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgPayrollReportAct::OnRangeChosen)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgPayrollReportAct::OnGridDoubleClick)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgPayrollReportAct::OnGridClick)
  ON_MESSAGE(UM_PAGE_OPEN_PARAM, &CDlgPayrollReportAct::OnJumpParam)
END_MESSAGE_MAP()

CDlgPayrollReportAct::CDlgPayrollReportAct() : CGridPage(IDD, nullptr) { RegisterPayrollReportActTemplate(); }

// The grid's window is closed while its object still exists; m_pGrid frees the object after this
// body. The handle is tested because the window may already have gone with the page.
CDlgPayrollReportAct::~CDlgPayrollReportAct() {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

void CDlgPayrollReportAct::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_RANGE, m_btnRange},
                     {IDC_PROCESS, m_comboProcess},
                     {IDC_ORDER, m_editOrder},
                     {IDC_REFRESH, m_btnRefresh},
                     {IDC_SALARY, m_btnSalary}});
}

BOOL CDlgPayrollReportAct::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_editOrder.EnableSearchMode(TRUE, u"请输入加工单号搜索");
  m_editOrder.SetNotifyWnd(this);
  FillProcesses();
  CreateGrid();
  Layout();
  RestoreDateRangeButton(m_btnRange, kOutputSection);
  CString text, caption;
  m_btnRange.GetWindowText(text);
  if (payroll::CleanRangeCaption(text, caption)) {
    m_btnRange.SetWindowText(caption);
    // A range name is recomputed for today; any other caption keeps the stored range.
    m_btnRange.Init(1);
  }
  // Comes last because it reads the range button and writes to the grid, which must both be ready.
  Query();
  return TRUE;
}

// The entry for all processes is added before the request, so the box still offers a choice when
// the list cannot be loaded.
void CDlgPayrollReportAct::FillProcesses() {
  m_comboProcess.ResetContent();
  m_comboProcess.AddString(kOutputAllProcesses);
  CDBProcessList processes;
  if (processes.RequestList(0))
    for (int i = 0; i < processes.GetCount(); ++i)
      if (const CDBProcessData* process = processes.GetAtIndex(i)) m_comboProcess.AddString(process->cName);
  m_comboProcess.SetCurSel(0);
  // SetCurSel sends no CBN_SELCHANGE, so OnProcessChanged does not run here and the member is set
  // by hand.
  m_strProcess = kOutputAllProcesses;
}

void CDlgPayrollReportAct::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::SalaryReportSum, attr);
  // An earlier grid's window must be closed before the assignment below deletes its object.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  m_pGrid->SetWindowText(kOutputTitle);
  // The same key as the attributes were loaded with, so the grid's configuration and its columns
  // belong to one table.
  m_pGrid->SetTableConfigName(tablekey::SalaryReportSum);
  m_pGrid->SetTableAttrEx(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

// The controls sit in a fixed row and the grid takes the rest. In a client area of 1000 by 600 it
// starts at 5, 35 and is 995 wide and 560 high, which leaves 5 free at the bottom. Controls or a
// grid that do not exist yet are passed over.
void CDlgPayrollReportAct::Layout() {
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top;
  const struct {
    UINT id;
    int x, width;
  } places[] = {{IDC_RANGE, L + 5, 180},    {IDC_PROCESS, L + 190, 180}, {IDC_ORDER, L + 375, 180},
                {IDC_REFRESH, L + 560, 85}, {IDC_SALARY, L + 650, 85},   {IDC_HELP_TIP, L + 740, 85}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id)))
      control->SetWindowPos(nullptr, place.x, T + 5, place.width, 25, SWP_NOZORDER | SWP_SHOWWINDOW);
  if (m_pGrid && m_pGrid->GetSafeHwnd())
    m_pGrid->SetWindowPos(nullptr, L + 5, T + 35, client.right - (L + 5), client.bottom - (T + 35) - 5,
                          SWP_NOZORDER | SWP_SHOWWINDOW);
}

// WM_DESTROY reaches the page before its child windows are destroyed, so the button can still be
// read here; the base call follows.
void CDlgPayrollReportAct::OnDestroy() {
  StoreDateRangeButton(m_btnRange, kOutputSection);
  CGridPage::OnDestroy();
}

void CDlgPayrollReportAct::Query() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  m_btnRange.GetDateRangeText(m_strStart, m_strEnd);
  m_pGrid->SetWindowText(m_strStart + u" 到" + m_strEnd + kOutputTitle);
  m_editOrder.GetWindowText(m_strOrder);
  // The service takes an empty process name as no narrowing, so the caption for all processes must
  // not be sent.
  const CString process = m_strProcess == kOutputAllProcesses ? CString() : m_strProcess;
  // Kept for LastQueryText only; the request below gets the values one by one. With all processes
  // and no order text it ends in "&cProName=&cWeaveOrder=".
  m_strLastQuery =
      u"sDateStart=" + m_strStart + u"&sDateEnd=" + m_strEnd + u"&cProName=" + process + u"&cWeaveOrder=" + m_strOrder;
  GridTableMap rows;
  const std::unique_ptr<CStandardResult> reply = RequestWorkerOutput(m_strStart, m_strEnd, process, m_strOrder);
  // When the reply is missing or does not parse, rows stays empty and is still given to the grid,
  // so the new title does not stand over the old range's rows.
  if (reply && reply->ParseData() == 1)
    for (int i = 0; i < reply->GetDataArray(); ++i) rows[i] = payroll::WorkerOutputRow(*reply, i);
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

void CDlgPayrollReportAct::OpenSalaryDetails() {
  if (!m_pGrid) return;
  CString worker;
  // With no cell selected the jump still goes out, with an empty worker.
  if (!m_pGrid->GetCurSelCellText(worker, u"cUserID")) worker.Empty();
  tagSalaryDetailJumpParam jump;
  jump.strStart = m_strStart;
  jump.strEnd = m_strEnd;
  // The caption travels along with the dates because the details page goes by a range name first
  // and uses the dates only when the caption is none.
  m_btnRange.GetWindowText(jump.strCaption);
  jump.strUserID = worker;
  jump.strOrder = m_strOrder;
  // jump lives on the stack, so the page that gets this address must read it before the call
  // returns.
  OpenFunctionTab(kOutputSalaryDetailsFunction, reinterpret_cast<LPARAM>(&jump));
}

void CDlgPayrollReportAct::OnRefresh() { Query(); }

void CDlgPayrollReportAct::OnSalary() { OpenSalaryDetails(); }

void CDlgPayrollReportAct::OnHelpTip() { PageHost().ShowHelpTip(kOutputHelpMenu); }

void CDlgPayrollReportAct::OnOrderSearch(NMHDR*, LRESULT* pResult) {
  Query();
  if (pResult) *pResult = 0;
}

void CDlgPayrollReportAct::OnProcessChanged() {
  const int index = m_comboProcess.GetCurSel();
  // Set first, so that an index of -1, for no selection, falls back to all processes.
  m_strProcess = kOutputAllProcesses;
  if (index >= 0) m_comboProcess.GetLBText(index, m_strProcess);
  Query();
}

LRESULT CDlgPayrollReportAct::OnRangeChosen(WPARAM, LPARAM) {
  Query();
  return 0;
}

// A double click outside the rows returns 0 and opens nothing. The record's row serves only for
// this check; the worker is taken from the grid's current selection.
LRESULT CDlgPayrollReportAct::OnGridDoubleClick(WPARAM, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !cell || !m_pGrid->IsCursorInGrid() || !m_pGrid->IsValidRow(cell->nRow))
    return 0;
  OpenSalaryDetails();
  return 1;
}

LRESULT CDlgPayrollReportAct::OnGridClick(WPARAM, LPARAM) { return 1; }

// Looks for the worker by name among the rows already loaded and runs no query. A zero nType or an
// empty text leaves the selection alone.
LRESULT CDlgPayrollReportAct::OnJumpParam(WPARAM wParam, LPARAM) {
  const auto* jump = reinterpret_cast<const tagWorkerOutputJumpParam*>(wParam);
  if (jump && jump->nType != 0 && m_pGrid && !jump->strText.IsEmpty())
    m_pGrid->FindRowByFieldValue(u"cUserName", jump->strText);
  return 1;
}
