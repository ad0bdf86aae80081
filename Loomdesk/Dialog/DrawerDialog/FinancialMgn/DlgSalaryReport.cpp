/*
 * Settles one worker's piece-rate pay: lists the records between two dates, sums the ticked rows
 * with the added or deducted items, then saves and prints the statement. A process narrows the
 * worker list; a worker sets the start date and runs QueryStatement, which fills the grid and
 * keeps the record ids behind its rows in m_rowRecordIds. The view in m_nView selects the grid's
 * table, request, sums and print template, so it must match the rows shown. OnGenerate copies the
 * result to m_lastSettle; PrintStatement reads that, the ticks and the items, so it must run
 * before ResetAfterGenerate.
 */
#include "DlgSalaryReport.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>
#include <vector>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "Cursor.h"
#include "DBDefectiveAndRework.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "DBUserBindProcess.h"
#include "DlgBCGGrid.h"
#include "DlgModifyGj.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "StatementDates.h"
#include "StatementPageItems.h"
#include "StatementPrintDataSet.h"
#include "StatementTemplates.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgSalaryReport, CStatementPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kAllProcesses[] = u"--全部--";
constexpr int kItemHeight = 30;

void RegisterPageTemplate() {
  using D = CDlgSalaryReport;
  // The two hidden frames only mark where the grids go: the layout resizes them and Layout reads
  // them. The paid amount is hidden too, yet OnGenerate still reads its text.
  RegisterPageTemplateOnce(D::IDD, 701, 376,
                           {ui::LText(u"工序:", 2543, 4, 7, 24, 10),
                            ui::ComboBox(D::IDC_SR_PROCESS, 30, 5, 70, 200),
                            ui::LText(u"员工姓名:", 2695, 106, 7, 40, 10),
                            ui::ComboBox(D::IDC_SR_WORKER, 148, 5, 70, 200),
                            ui::LText(u"上一结算日:", 4394, 226, 7, 46, 10),
                            ui::Control(u"", D::IDC_STATEMENT_START, u"SysDateTimePick32", WS_TABSTOP, 274, 5, 66, 14),
                            ui::LText(u"本次结算日:", 4395, 346, 7, 46, 10),
                            ui::Control(u"", D::IDC_STATEMENT_END, u"SysDateTimePick32", WS_TABSTOP, 394, 5, 66, 14),
                            ui::CheckBox(u"打印预览", D::IDC_SR_PREVIEW, 468, 5, 50, 14),
                            ui::LText(u"收发记录", 4396, 232, 27, 40, 10),
                            ui::ComboBox(D::IDC_SR_VIEW, 274, 25, 70, 200),
                            ui::LText(u"加减款项  可以输入负数做扣款", D::IDC_SR_ITEMS_LABEL, 350, 27, 150, 10),
                            ui::PushButton(u"+", D::IDC_STATEMENT_ADD_ITEM, 661, 24, 16, 14),
                            ui::PushButton(u"-", D::IDC_STATEMENT_DELETE_ITEMS, 681, 24, 16, 14),
                            ui::LText(u"", D::IDC_STATEMENT_RECORD_FRAME, 4, 42, 456, 286, 0).Hidden(),
                            ui::LText(u"", D::IDC_STATEMENT_ITEM_FRAME, 466, 42, 231, 286, 0).Hidden(),
                            ui::LText(u"总件数:", 4397, 4, 336, 30, 10),
                            ui::LText(u"总件数2", D::IDC_STATEMENT_PIECES, 36, 336, 40, 10),
                            ui::LText(u"返工次品数量:", 4398, 82, 336, 52, 10),
                            ui::LText(u"返工次品数2", D::IDC_SR_REWORK, 136, 336, 40, 10),
                            ui::LText(u"收发总工价:", 4399, 182, 336, 44, 10),
                            ui::LText(u"收发总工价2", D::IDC_SR_AMOUNT, 228, 336, 50, 10),
                            ui::LText(u"结算金额:", 4400, 284, 336, 36, 10),
                            ui::LText(u"结算金额2", D::IDC_STATEMENT_TOTAL, 322, 336, 50, 10),
                            ui::LText(u"实付金额:", 1135, 380, 336, 36, 10, 0).Hidden(),
                            ui::EditText(D::IDC_STATEMENT_PAID, 418, 334, 50, 14, ES_AUTOHSCROLL | WS_BORDER).Hidden(),
                            ui::LText(u"元", 4401, 470, 336, 10, 10, 0).Hidden(),
                            ui::LText(u"结算单备注:", 4402, 4, 357, 44, 10),
                            ui::EditText(D::IDC_STATEMENT_REMARK, 50, 355, 150, 14),
                            ui::PushButton(u"修改工价", D::IDC_STATEMENT_CHANGE_RATES, 531, 354, 50, 16),
                            ui::PushButton(u"生成结算单", D::IDC_STATEMENT_GENERATE, 585, 354, 56, 16),
                            ui::PushButton(u"结算记录", D::IDC_STATEMENT_RECORDS, 645, 354, 50, 16)});
}

// Any view other than by order or by colour and size gets the detail table, so a key is returned
// for every value.
CTableKey RecordTableOf(int view) {
  if (view == kStatementViewOrder) return tablekey::PieceRateStatement1;
  if (view == kStatementViewColourSize) return tablekey::PieceRateStatement11;
  return tablekey::PieceRateStatement111;
}

CString ReportIntText(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSalaryReport, CStatementPage)
  ON_CBN_SELCHANGE(IDC_SR_VIEW, &CDlgSalaryReport::OnViewChanged)
  ON_CBN_SELCHANGE(IDC_SR_WORKER, &CDlgSalaryReport::OnWorkerChanged)
  ON_CBN_SELCHANGE(IDC_SR_PROCESS, &CDlgSalaryReport::OnProcessChanged)
END_MESSAGE_MAP()

CDlgSalaryReport::CDlgSalaryReport(CWnd* pParent) : CStatementPage(IDD, pParent, 1, u"cWeaveOrder", 0) {
  RegisterPageTemplate();
  // SetAnchors works on the layout object that this call provides for; without one it returns and
  // the controls keep their places when the page is resized.
  EnableLayout();
}

CDlgSalaryReport::~CDlgSalaryReport() { DestroyPanels(); }

void CDlgSalaryReport::DoDataExchange(CDataExchange* pDX) {
  CStatementPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_SR_PROCESS, m_comboProcess},
                     {IDC_SR_WORKER, m_comboWorker},
                     {IDC_SR_VIEW, m_comboView},
                     {IDC_STATEMENT_PIECES, m_labelPieces},
                     {IDC_SR_REWORK, m_labelRework},
                     {IDC_SR_AMOUNT, m_labelAmount},
                     {IDC_STATEMENT_TOTAL, m_labelStatement}});
}

BOOL CDlgSalaryReport::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // The shared list is requested afresh on each opening, while FillWorkerCombo and PrintStatement
  // request it only when they find it empty.
  CDBPersonInfoList::GetShared()->RequestList(0);
  m_nView = kStatementViewOrder;
  // The template's captions for these totals are placeholders, blanked until a query computes real
  // figures.
  for (UINT id : {IDC_STATEMENT_PIECES, IDC_SR_REWORK, IDC_SR_AMOUNT, IDC_STATEMENT_TOTAL})
    SetDlgItemText(id, CString());
  m_items.clear();
  FillProcessCombo();
  SetupDates();
  // The order of these texts matters: OnViewChanged takes the combo's index as the view, so a text
  // moved or inserted here would pair with the wrong table and request.
  for (const char16_t* view : {u"按发织单统计", u"按颜色尺码统计", u"按收发明细统计"}) {
    const int index = m_comboView.AddString(view);
    m_comboView.SetItemHeight(index, kItemHeight);
  }
  // Selecting by code sends no change notification, so no query runs while the page opens and no
  // worker is chosen.
  m_comboView.SetCurSel(0);
  FillWorkerCombo(kAllProcesses);
  SetupRecordGrid();
  SetupItemGrid();
  ApplyButtonRights(kRateChangeRight);
  SetAnchors();
  Layout();
  return TRUE;
}

// ---- combos and grids -------------------------------------------------------------------------

void CDlgSalaryReport::FillProcessCombo() {
  m_comboProcess.ResetContent();
  m_comboProcess.AddString(kAllProcesses);
  CDBProcessList processes;
  processes.RequestList(0);
  for (int i = 0; i < processes.GetCount(); ++i) {
    const auto* process = static_cast<const CDBProcessData*>(processes.GetAtIndex(i));
    // AddString returns where the text landed, which in a sorted combo need not be the end, so the
    // id and height go to that index.
    const int index = m_comboProcess.AddString(process->cName);
    m_comboProcess.SetItemData(index, static_cast<DWORD_PTR>(process->ID));
    m_comboProcess.SetItemHeight(index, kItemHeight);
  }
  m_comboProcess.SetCurSel(0);
}

void CDlgSalaryReport::FillWorkerCombo(const CString& processText) {
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  // A list left empty by an earlier failed request gets another try here.
  if (users->GetCount() == 0) users->RequestList(0);
  m_comboWorker.ResetContent();
  // The old index would point to somebody else in the refilled combo. With -1, OnWorkerChanged
  // takes the next choice as a first one and does not ask about unsaved items.
  m_nWorkerIndex = -1;
  std::set<CString> bound;
  const bool all = processText == kAllProcesses;
  if (!all) {
    const int selected = m_comboProcess.GetCurSel();
    const auto processId = selected < 0 ? 0 : static_cast<long long>(m_comboProcess.GetItemData(selected));
    CDBUserBindProcessList bindings;
    // When the bindings cannot be read the combo stays empty, rather than offering workers who may
    // not do this process.
    if (!bindings.RequestListByProcess(processId, CString())) return;
    for (int i = 0; i < bindings.GetCount(); ++i)
      bound.insert(static_cast<const CDBUserBindProcessData*>(bindings.GetAtIndex(i))->cUserID);
  }
  for (int i = 0; i < users->GetCount(); ++i) {
    const auto* user = static_cast<const CDBPersonInfoData*>(users->GetAtIndex(i));
    // Managers are left out in every case; with one process chosen, so is anyone not bound to it.
    if (user->isManager != 0 || (!all && bound.count(user->cUserID) == 0)) continue;
    const int index = m_comboWorker.AddString(user->cUserName);
    // The item carries the numeric ID because SelectedWorker looks the person up by it; two
    // workers of the same name stay distinct.
    m_comboWorker.SetItemData(index, static_cast<DWORD_PTR>(user->ID));
    m_comboWorker.SetItemHeight(index, kItemHeight);
  }
}

void CDlgSalaryReport::SetupRecordGrid() {
  // Runs at the start and after each change of view. The grid window is created once and only
  // given another table, unlike the item grid, which SetupItemGrid builds anew.
  const CTableKey key = RecordTableOf(m_nView);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0);
  if (!m_pRecordGrid) {
    m_pRecordGrid = std::make_unique<CDlgBCGGrid>(nullptr);
    m_pRecordGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }
  m_pRecordGrid->SetWindowText(u"收发明细");
  m_pRecordGrid->SetTableConfigName(key);
  m_pRecordGrid->SetOwner(this);
  // These two settings override the loaded ones and so come before SetTableAttrEx.
  attr.isEnableEdit = 0;
  attr.isMultiRowSelect = 1;  // rows are ticked to settle them
  m_pRecordGrid->SetTableAttrEx(attr, HDF_CENTER);
  m_pRecordGrid->ShowWindow(SW_SHOW);
}

void CDlgSalaryReport::SetupItemGrid() {
  const CTableKey key = tablekey::PieceRateStatement2;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0);
  // The old window is destroyed before assigning the new object frees the old one.
  if (m_pItemGrid && m_pItemGrid->GetSafeHwnd()) m_pItemGrid->DestroyWindow();
  m_pItemGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pItemGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pItemGrid->SetWindowText(u"款项明细");
  m_pItemGrid->SetTableConfigName(key);
  m_pItemGrid->SetOwner(this);
  attr.isEnableEdit = 0;
  attr.isMultiRowSelect = 1;
  m_pItemGrid->SetTableAttrEx(attr, HDF_CENTER);
  m_pItemGrid->ShowWindow(SW_SHOW);
}

// ---- layout -----------------------------------------------------------------------------------

void CDlgSalaryReport::SetAnchors() {
  CBCGPStaticLayout* layout = GetLayout();
  if (!layout) return;
  using L = CBCGPStaticLayout;
  auto anchor = [&](std::initializer_list<UINT> ids, L::XMoveType move, L::XSizeType size) {
    for (UINT id : ids) layout->AddAnchor(id, move, size);
  };
  anchor({2543, IDC_SR_PROCESS, 2695, IDC_SR_WORKER, 4394, IDC_STATEMENT_START, 4395, IDC_STATEMENT_END, IDC_SR_PREVIEW,
          4396, IDC_SR_VIEW, IDC_SR_ITEMS_LABEL},
         L::e_MoveTypeNone, L::e_SizeTypeNone);
  anchor({IDC_STATEMENT_ADD_ITEM, IDC_STATEMENT_DELETE_ITEMS}, L::e_MoveTypeHorz, L::e_SizeTypeNone);
  // The record grid takes all the added space. On a page made 200 wider and 100 taller, this frame
  // grows by both, while the item frame moves 200 to the right and grows only by 100 in height.
  anchor({IDC_STATEMENT_RECORD_FRAME}, L::e_MoveTypeNone, L::e_SizeTypeBoth);
  // Moved by the width added and so kept as wide, the item grid keeps inside the page.
  anchor({IDC_STATEMENT_ITEM_FRAME}, L::e_MoveTypeHorz, L::e_SizeTypeVert);
  anchor({4397, 4398, 4399, 4400, 4401, 4402, IDC_STATEMENT_PIECES, IDC_SR_REWORK, IDC_SR_AMOUNT, IDC_STATEMENT_TOTAL,
          1135, IDC_STATEMENT_PAID, IDC_STATEMENT_REMARK, IDC_STATEMENT_CHANGE_RATES, IDC_STATEMENT_GENERATE,
          IDC_STATEMENT_RECORDS},
         L::e_MoveTypeVert, L::e_SizeTypeNone);
}

void CDlgSalaryReport::Layout() {
  // The resized frames decide where the grids go, so this has to run after the frames have moved.
  // If either is missing, nothing is placed.
  CWnd* recordFrame = GetDlgItem(IDC_STATEMENT_RECORD_FRAME);
  CWnd* itemFrame = GetDlgItem(IDC_STATEMENT_ITEM_FRAME);
  if (!recordFrame || !itemFrame) return;
  // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the page,
  // hence the conversion.
  auto frameRect = [this](CWnd* frame) {
    CRect rect;
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
  };
  const CRect records = frameRect(recordFrame);
  const CRect items = frameRect(itemFrame);
  if (m_pRecordGrid && m_pRecordGrid->GetSafeHwnd())
    m_pRecordGrid->MoveWindow(records.left, records.top, records.Width(), records.Height());
  if (m_pItemGrid && m_pItemGrid->GetSafeHwnd())
    m_pItemGrid->MoveWindow(items.left, items.top, items.Width(), items.Height());
  auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* wnd = GetDlgItem(id)) {
      wnd->MoveWindow(x, y, w, h);
      wnd->ShowWindow(SW_SHOW);
    }
  };
  // The label and the view combo have no anchor of their own and follow the item frame. With the
  // frame at 700, 70 the combo covers 375 to 500 across and the label starts at 500, so the two
  // meet without overlapping.
  place(IDC_SR_ITEMS_LABEL, items.left - 200, items.top - 25, 300, 30);
  place(IDC_SR_VIEW, items.left - 325, items.top - 30, 125, 30);
}

// ---- selection handlers -----------------------------------------------------------------------

void CDlgSalaryReport::OnViewChanged() {
  const int selected = m_comboView.GetCurSel();
  // A combo without a selection counts as the first view, so m_nView never becomes negative.
  m_nView = selected < 0 ? 0 : selected;
  // The column style belongs to the table of the view being left, so it is saved before
  // SetupRecordGrid gives the grid another table.
  if (m_pRecordGrid) m_pRecordGrid->SaveUserTableStyle();
  SetupRecordGrid();
  Layout();
  // FALSE keeps the start date the user may have set; only the grouping of the rows changes.
  QueryStatement(FALSE);
}

void CDlgSalaryReport::OnWorkerChanged() {
  // The question is asked only when items have been entered and a worker had been chosen before.
  // On refusal the combo goes back to that worker, which sends no new notification, and the rows
  // and items stay.
  if (m_pItemGrid && m_pItemGrid->GetDataRowCount() > 0 && m_nWorkerIndex != -1 &&
      ShowPromptBox(u"加减款项有数据未保存，是否继续切换员工？", MB_YESNO) != IDYES) {
    m_comboWorker.SetCurSel(m_nWorkerIndex);
    return;
  }
  m_nWorkerIndex = m_comboWorker.GetCurSel();
  // The items belong to the worker just left, so they are dropped before the totals are computed
  // for the new one.
  m_items.clear();
  FillItemGrid();
  QueryStatement(TRUE);
}

void CDlgSalaryReport::OnProcessChanged() {
  CString text;
  m_comboProcess.GetWindowText(text);
  FillWorkerCombo(text);
}

// ---- statement rows and totals ----------------------------------------------------------------

const CDBPersonInfoData* CDlgSalaryReport::SelectedWorker() const {
  // The result is null when nobody is selected, and callers have to test for it.
  const int selected = m_comboWorker.GetCurSel();
  if (selected < 0) return nullptr;
  return CDBPersonInfoList::GetShared()->FindByID(static_cast<int>(m_comboWorker.GetItemData(selected)));
}

void CDlgSalaryReport::QueryStatement(BOOL fromWorkerChange) {
  // Emptied before the early return, so that a call without a worker leaves no record ids from an
  // earlier list.
  m_rowRecordIds.clear();
  const CDBPersonInfoData* worker = SelectedWorker();
  if (!worker || !m_pRecordGrid) return;
  ShowLoadingDialog(0);
  if (fromWorkerChange) {
    // Set before the range is read, so the query starts after the last statement.
    const CString last = CDBQuerySettleData2::RequestLastDate(worker->cUserID, kSettleTypeGongJia);
    COleDateTime day;
    // The first ten characters are the date in a text such as yyyy-mm-dd hh:mm:ss. If there was no
    // earlier statement, or the text is no valid date, the picker keeps its present day.
    if (!last.IsEmpty() && day.ParseDateTime(last.Left(10)) && day.GetStatus() == COleDateTime::valid)
      m_dateStart.SetDate(day);
  }
  const CString start = StatementDateSent(m_dateStart);
  const CString end = StatementDateSent(m_dateEnd);
  CDBQuerySettleLists lists;
  lists.RequestGjStatement(worker->cUserID, start, end, m_nView);
  StatementRows built = BuildStatementRows(m_nView, lists);
  // Only the ids are moved out; the rows and the count of untied records are still used below.
  m_rowRecordIds = std::move(built.recordIds);
  m_pRecordGrid->SetTableData(built.rows);
  m_pRecordGrid->RefreshGrid(TRUE);
  // The header's tick referred to the rows just replaced and would otherwise seem to cover the new
  // ones.
  m_pRecordGrid->SetHeaderCheck(0);
  HideLoadingDialog();
  // Records that could not be tied to a row cannot be ticked, so the user is told that this
  // statement will leave them out.
  if (built.untiedRecords > 0) {
    CString tip;
    tip.Format(u"有%d条收发记录未归入任何行，不会结算！", built.untiedRecords);
    ShowColoredTip(tip, kTipRed, 3);
  }
  UpdateTotals();
}

CDlgSalaryReport::Totals CDlgSalaryReport::ComputeTotals(const GridTableMap& ticked) const {
  const TickedSums sums = SumTickedRows(m_nView, ticked);
  Totals totals;
  totals.pieces = sums.pieces;
  totals.amount = sums.amount;
  totals.rework = sums.rework;
  // Only the view by order takes the rework from the rows. For the others it is asked of the
  // service for the ticked orders and the date range, and stays 0 when nothing is ticked or no
  // worker is selected.
  if (m_nView != kStatementViewOrder) {
    totals.rework = 0;
    const CDBPersonInfoData* worker = SelectedWorker();
    if (!sums.orders.IsEmpty() && worker) {
      const int count = CDBDefectiveAndReworkRdData::RequestUserWorkNums(
          sums.orders, worker->cUserID, StatementDateSent(m_dateStart), StatementDateSent(m_dateEnd));
      // A negative count is shown as 0 instead of reaching the statement.
      totals.rework = count > 0 ? count : 0;
    }
  }
  // Items may be negative: ticked rows worth 120.50 with items of 30 and -10.50 give 140.00. The
  // items count even when no row is ticked.
  totals.statement = StatementItemsSum(m_items).Plus(totals.amount);
  return totals;
}

void CDlgSalaryReport::ShowTotals(const Totals& totals) {
  SetDlgItemText(IDC_STATEMENT_PIECES, ReportIntText(totals.pieces));
  SetDlgItemText(IDC_SR_REWORK, ReportIntText(totals.rework));
  SetDlgItemText(IDC_SR_AMOUNT, totals.amount.ToCString());
  SetDlgItemText(IDC_STATEMENT_TOTAL, totals.statement.ToCString());
}

// Works from the ticks as they are now, so it has to be called again whenever ticks or items
// change.
void CDlgSalaryReport::UpdateTotals() { ShowTotals(ComputeTotals(TickedRows())); }

// ---- rate change, records, generation ---------------------------------------------------------

void CDlgSalaryReport::OnChangeRates() {
  const GridTableMap ticked = TickedRows();
  if (ticked.empty()) {
    ShowColoredTip(u"请勾选数据后操作！", kTipRed, 2);
    return;
  }
  CDlgModifyGj dialog;
  if (dialog.DoModal() != IDOK) return;
  // The typed rate is brought to the money places through Decimal, so that the value sent has no
  // more digits than an amount can keep.
  const double rate = Decimal::FromDouble(DBLeadingReal(dialog.m_strValue), Decimal::kMoneyPlaces).ToDouble();
  const CDBPersonInfoData* worker = SelectedWorker();
  const CString userId = worker ? worker->cUserID : CString();
  const CString& factory = PageHost().g_factoryCode;
  // The four lists run in parallel: the same index in each is the same ticked row. They must be
  // filled together, even though a view uses only some of them.
  std::vector<CString> orders, colours, sizes, ids;
  for (const auto& [key, row] : ticked) {
    orders.push_back(StatementCellText(row, u"cWeaveOrder"));
    colours.push_back(StatementCellText(row, u"cMainClrName"));
    sizes.push_back(StatementCellText(row, u"cChiMa"));
    ids.push_back(StatementCellText(row, u"ID"));
  }
  int changed = 0;
  // Each view names the records in its own way: by worker and order, by worker, dates, order,
  // colour and size, or by the record's own id. Only in the detail view does a tick stand for a
  // single record.
  if (m_nView == kStatementViewOrder)
    changed = CDBQuerySettleData2::RequestModifyGjByOrder(factory, userId, orders, rate);
  else if (m_nView == kStatementViewColourSize)
    changed = CDBQuerySettleData2::RequestModifyGjByColor(factory, userId, rate, StatementDateSent(m_dateStart),
                                                          StatementDateSent(m_dateEnd), orders, colours, sizes);
  else
    changed = CDBQuerySettleData2::RequestModifyGjByTrans(factory, ids, rate);
  if (changed) {
    ShowTipPopup(u"工价修改成功！", 0, 2);
    // The grid still holds the old rates and amounts, so the rows are read again; FALSE leaves the
    // date range as it was.
    QueryStatement(FALSE);
  } else {
    ShowTipPopup(u"工价修改失败！", 2, 2);
  }
}

void CDlgSalaryReport::OnGenerate() {
  const CDBPersonInfoData* worker = SelectedWorker();
  if (!worker) {
    ShowColoredTip(u"请选择员工！", kTipRed, 2);
    return;
  }
  // One snapshot of the ticks serves the totals and the record ids below, so the saved figures and
  // the saved records agree.
  const GridTableMap ticked = TickedRows();
  if (ticked.empty()) {
    ShowColoredTip(u"请勾选数据后操作！", kTipRed, 2);
    return;
  }
  if (ShowPromptBox(u"确定生成结算单吗？", MB_YESNO) != IDYES) return;
  // Computed again instead of read back from the labels, then shown, so the user sees the figures
  // that are saved.
  const Totals totals = ComputeTotals(ticked);
  ShowTotals(totals);
  CDBSalarySettle settle;
  settle.ID = -1;
  settle.nFgNum = totals.rework;
  settle.nTotalNum = totals.pieces;
  settle.bIsDeleted = 0;
  settle.zgj = totals.amount.ToDouble();
  CString paid, remark, process;
  GetDlgItemText(IDC_STATEMENT_PAID, paid);
  GetDlgItemText(IDC_STATEMENT_REMARK, remark);
  m_comboProcess.GetWindowText(process);
  settle.sfje = Decimal::FromDouble(DBLeadingReal(paid), Decimal::kMoneyPlaces).ToDouble();
  settle.JE = totals.statement.ToDouble();
  // The ticked rows are turned into record ids through m_rowRecordIds, so that map must come from
  // the query that filled the grid.
  settle.cCode = TickedRecordIdText(m_nView, ticked, m_rowRecordIds);
  settle.DateStart = StatementDateSent(m_dateStart);
  settle.DateEnd = StatementDateSent(m_dateEnd);
  settle.cCusName = worker->cUserName;
  settle.cCusCode = worker->cUserID;
  settle.cUCode = PageHost().g_factoryCode;
  // This is a T-SQL expression, not a date: it stands for the database server's clock, with style
  // 20 giving yyyy-mm-dd hh:mi:ss. The print time in PrintStatement comes from this computer
  // instead.
  settle.dDate = u"CONVERT(varchar(50), GETDATE(), 20)";
  settle.Operator = PageHost().m_currentUser.cUserName;
  settle.cType = kSettleTypeGongJia;
  // The view is stored with the statement, as it tells how its rows were grouped.
  settle.cGroupType = ReportIntText(m_nView);
  settle.cGxName = process.IsEmpty() ? CString(kAllProcesses) : process;
  settle.Remark = remark;
  // The member outlives this call, and PrintStatement takes the statement from it.
  m_lastSettle.CopyValuesFrom(settle);
  AfterStatementSaved(RequestSaveGjStatement(StatementSaveBody(m_lastSettle, m_items)), IDC_SR_PREVIEW);
}

void CDlgSalaryReport::ResetAfterGenerate() {
  // The items and the grid rows go, but m_lastSettle keeps the statement generated last. The
  // chosen worker and dates stay as well.
  m_items.clear();
  for (CDlgBCGGrid* grid : {m_pRecordGrid.get(), m_pItemGrid.get()}) {
    // Either grid may be missing, in which case the other is still emptied.
    if (!grid) continue;
    grid->SetTableData(GridTableMap());
    grid->ReloadGrid(TRUE);
  }
  if (m_pRecordGrid) m_pRecordGrid->SetHeaderCheck(0);
  for (UINT id : {IDC_STATEMENT_PIECES, IDC_SR_REWORK, IDC_SR_AMOUNT, IDC_STATEMENT_TOTAL, IDC_STATEMENT_PAID,
                  IDC_STATEMENT_REMARK})
    SetDlgItemText(id, CString());
}

// ---- print ------------------------------------------------------------------------------------

void CDlgSalaryReport::PrintStatement(BOOL preview) {
  // The template depends on the view, so the view must still be the one the statement was
  // generated in.
  const CString path = StatementTemplateFile(StatementKind::PieceRate, m_nView);
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  CDBPersonInfoList* users = CDBPersonInfoList::GetShared();
  if (users->GetCount() == 0) users->RequestList(0);
  // The rows to print are the ones ticked now, not a copy from the time of saving.
  const GridTableMap ticked = TickedRows();
  const CWaitCursor wait;
  // The input only points to the statement, the ticks and the items, so all three must stay alive
  // and unchanged until BuildStatementDataSet returns.
  StatementPrintInput input;
  input.kind = StatementKind::PieceRate;
  input.settle = &m_lastSettle;
  input.tickedRows = &ticked;
  input.items = &m_items;
  input.userName = [users](const CString& userId) {
    // An id that is not in the personnel list prints as an empty name and does not stop the
    // printing.
    const CDBPersonInfoData* user = users->FindByUserID(userId);
    return user ? user->cUserName : CString();
  };
  input.now = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d %H:%M:%S");
  PrintStatementDataSet(path, BuildStatementDataSet(input), preview);
}
