/*
 * Shows the suppliers' reconciliation figures page by page for the range on the date button, and
 * opens related pages for that same range. The first display, a refresh and a new range all go
 * through QueryPage with page 1. It asks for the count, lets m_paging settle the page, requests
 * that page's records and works out the two payable columns itself. The grid must exist and the
 * range be restored before the first query. The range is stored again when the window is
 * destroyed, so it carries over to the next opening.
 */
#include "DlgSupplierMgnSearchTab.h"

#include <vector>

#include "AppHelpers.h"
#include "DBReconciliation.h"
#include "DateRangeIni.h"
#include "GridCtrlTableAttributeOp.h"
#include "OpenFunctionTab.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "ReconciliationFrame.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgSupplierMgnSearchTab, CPagedGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKeySup = tablekey::XML_SUPPLIER_RECONCILIATION;
constexpr char16_t kSectionSup[] = u"CDlgSupplierMgnSearchTab";
constexpr char16_t kSelectFirstSup[] = u"请先选择需要查看的供应商！";
constexpr COLORREF kRedSup = RGB(255, 0, 0);
// Numbers handed to OpenFunctionTab, one for each of the four jump buttons.
constexpr int kOrderSearchFunctionSup = 41;
constexpr int kYarnFunctionSup = 46;
constexpr int kIncomeFunctionSup = 202;
constexpr int kFuliaoRecordsFunctionSup = 233;

// The empty label at the end only marks the area that InitGrid reads for the grid's first
// position.
void RegisterSupTemplate() {
  RegisterPageTemplateOnce(
      CDlgSupplierMgnSearchTab::IDD, 607, 344,
      {ui::PushButton(u"全部", IDC_SUPPLIER_RECON_RANGE, 4, 4, 90, 14),
       ui::PushButton(u"查看订单", IDC_SUPPLIER_RECON_ORDERS, 98, 4, 55, 14),
       ui::PushButton(u"纱线出入库记录", IDC_SUPPLIER_RECON_YARN, 157, 4, 65, 14),
       ui::PushButton(u"辅料出入库记录", IDC_SUPPLIER_RECON_FULIAO, 226, 4, 65, 14),
       ui::PushButton(u"支付记录", IDC_SUPPLIER_RECON_PAYMENTS, 295, 4, 50, 14),
       ui::PushButton(u"刷新", IDC_SUPPLIER_RECON_REFRESH, 349, 4, 50, 14), ui::LText(u"单位：kg", -1, 405, 6, 50, 10),
       ui::LText(u"", IDC_SUPPLIER_RECON_GRID_PLACE, 4, 22, 599, 318)});
}

// Columns copied straight from the reply, each with the way its value is written. fPayable and
// fRealPayDiff are absent because QueryPage computes them. The list is built on the first call and
// shared afterwards.
const std::vector<ReconColumn>& SupColumns() {
  static const std::vector<ReconColumn> columns = {{u"cType", ReconCell::Text},
                                                   {u"cSupplierCode", ReconCell::Text},
                                                   {u"cSupplierName", ReconCell::Text},
                                                   {u"nColorTotalNum", ReconCell::Int},
                                                   {u"fYarnTotalAmount", ReconCell::Weight},
                                                   {u"nColorWeavNum", ReconCell::Int},
                                                   {u"fWeavTotalColorWeight", ReconCell::Weight},
                                                   {u"fFuLiaoTotalAmount", ReconCell::Weight},
                                                   {u"fBeginArrears", ReconCell::Money},
                                                   {u"fPay", ReconCell::Money}};
  return columns;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSupplierMgnSearchTab, CPagedGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_SUPPLIER_RECON_REFRESH, &CDlgSupplierMgnSearchTab::OnRefresh)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgSupplierMgnSearchTab::OnDateRangeChosen)
  ON_BN_CLICKED(IDC_SUPPLIER_RECON_ORDERS, &CDlgSupplierMgnSearchTab::OnViewOrders)
  ON_BN_CLICKED(IDC_SUPPLIER_RECON_YARN, &CDlgSupplierMgnSearchTab::OnViewYarnRecords)
  ON_BN_CLICKED(IDC_SUPPLIER_RECON_FULIAO, &CDlgSupplierMgnSearchTab::OnViewFuliaoRecords)
  ON_BN_CLICKED(IDC_SUPPLIER_RECON_PAYMENTS, &CDlgSupplierMgnSearchTab::OnViewPayments)
END_MESSAGE_MAP()

CDlgSupplierMgnSearchTab::CDlgSupplierMgnSearchTab(CWnd* pParent) : CPagedGridPage(IDD, pParent) {
  RegisterSupTemplate();
}

CDlgSupplierMgnSearchTab::~CDlgSupplierMgnSearchTab() = default;

void CDlgSupplierMgnSearchTab::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SUPPLIER_RECON_RANGE, m_btnRange);
}

BOOL CDlgSupplierMgnSearchTab::OnInitDialog() {
  CTabDialog::OnInitDialog();
  InitGrid();
  // Has to come before QueryPage, which reads its dates from this button.
  RestoreDateRangeButton(m_btnRange, kSectionSup);
  QueryPage(1);
  Layout();
  return TRUE;
}

void CDlgSupplierMgnSearchTab::InitGrid() {
  CRect rect;
  if (CWnd* place = GetDlgItem(IDC_SUPPLIER_RECON_GRID_PLACE)) {
    place->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while the grid, a child window, is moved in those of
    // this page.
    ScreenToClient(&rect);
  }
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKeySup, attr);
  m_pGrid->SetWindowText(u"供应商对账管理");
  m_pGrid->SetTableConfigName(kTableKeySup);
  m_pGrid->SetTableAttr(attr, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->MoveWindow(rect);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgSupplierMgnSearchTab::QueryPage(int page) {
  if (!m_pGrid) return;
  ShowLoadingDialog(1);
  CString start, end;
  ReconciliationQueryRange(m_btnRange, start, end);
  // The reply lives only to the end of this statement, so the count is taken out of it here.
  const int count = CDBReconciliation::CountOf(CDBReconciliation::RequestSupplierCount(start, end).get());
  const int rows = m_pGrid->GetPageRows();
  // The count comes before the records because the page to request depends on it: shown, not the
  // page passed in, goes into the record request.
  const int shown = m_paging.ApplyCount(count, rows, page);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  GridTableMap table;
  const std::unique_ptr<CStandardResult> reply = CDBReconciliation::RequestSupplierRecords(start, end, shown, rows);
  // The data must be parsed before its rows can be counted. If any of these checks fails the table
  // stays empty, and the grid is cleared instead of keeping the previous page.
  if (reply && reply->IsSuccess() && reply->ParseData() && reply->GetDataArray() >= 0) {
    for (int i = 0; i < reply->GetDataArray(); ++i) {
      GridRowMap row = ReconciliationRow(*reply, i, SupColumns());
      // Payable is yarn plus opening arrears plus fuliao minus paid. With 1000, 200, 50 and 300 it
      // is 950.
      const std::vector<std::pair<int, Decimal>> payable = {{1, ReplyDecimal(*reply, i, u"fYarnTotalAmount")},
                                                            {1, ReplyDecimal(*reply, i, u"fBeginArrears")},
                                                            {1, ReplyDecimal(*reply, i, u"fFuLiaoTotalAmount")},
                                                            {-1, ReplyDecimal(*reply, i, u"fPay")}};
      // Starts from the same four terms and adds the reply's difference: 950 with a difference of
      // 10 gives 960. That sum, not the raw difference, goes into the fRealPayDiff cell.
      auto real = payable;
      real.emplace_back(1, ReplyDecimal(*reply, i, u"fRealPayDiff"));
      GridRowSetCell(row, u"fPayable", SignedSumText(payable));
      GridRowSetCell(row, u"fRealPayDiff", SignedSumText(real));
      table[i] = std::move(row);
    }
  }
  TellWhenUnanswered();
  m_pGrid->SetTableData(table);
  m_pGrid->RefreshGrid(TRUE);
  HideLoadingDialog();
}

// Leaves 40 pixels on top for the buttons and 5 on the other sides: a client of 800 by 600 gives a
// grid of 790 by 555. The minimum of 10 keeps a very small window from producing a negative size.
void CDlgSupplierMgnSearchTab::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pGrid->MoveWindow(5, 40, std::max(10, client.Width() - 10), std::max(10, client.Height() - 45));
}

void CDlgSupplierMgnSearchTab::OnDestroy() {
  // Stored under the section that OnInitDialog restores from, while the button still has its
  // window. If the button was never bound there is no range to store.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSectionSup);
  CDialogExMid::OnDestroy();
}

void CDlgSupplierMgnSearchTab::OnRefresh() { QueryPage(1); }

LRESULT CDlgSupplierMgnSearchTab::OnDateRangeChosen(WPARAM, LPARAM) {
  QueryPage(1);
  return 0;
}

// Shows the tip itself when no cell text is found, so callers only have to return on FALSE. They
// call it before filling their jump.
BOOL CDlgSupplierMgnSearchTab::GetSelectedSupplier(CString& value, const CString& field) {
  if (m_pGrid && m_pGrid->GetCurSelCellText(value, field)) return TRUE;
  ShowColoredTip(kSelectFirstSup, kRedSup, 2);
  return FALSE;
}

void CDlgSupplierMgnSearchTab::OnViewOrders() {
  tagGridJumpParam jump;
  jump.nKind = 7;
  m_btnRange.GetWindowText(jump.strText3);
  m_btnRange.GetDateRange(jump.dtBegin, jump.dtEnd);
  // The struct is a local, so its address is good only until this call returns. The same holds for
  // the other jumps below.
  OpenFunctionTab(kOrderSearchFunctionSup, reinterpret_cast<LPARAM>(&jump));
}

void CDlgSupplierMgnSearchTab::OnViewYarnRecords() {
  tagPageJumpParam jump;
  jump.nKind = 11;
  jump.nNumber = 1;
  m_btnRange.GetWindowText(jump.strText2);
  m_btnRange.GetDateRange(jump.dtBegin, jump.dtEnd);
  // The cast drops the struct's type, so the function number and the kind of struct must be
  // changed together.
  OpenFunctionTab(kYarnFunctionSup, reinterpret_cast<LPARAM>(&jump));
}

void CDlgSupplierMgnSearchTab::OnViewFuliaoRecords() {
  CString name;
  if (!GetSelectedSupplier(name, u"cSupplierName")) return;
  tagFuliaoJumpParam jump;
  jump.nKind = 1;
  jump.strText1 = name;
  m_btnRange.GetWindowText(jump.strText2);
  m_btnRange.GetDateRange(jump.dtBegin, jump.dtEnd);
  OpenFunctionTab(kFuliaoRecordsFunctionSup, reinterpret_cast<LPARAM>(&jump));
}

void CDlgSupplierMgnSearchTab::OnViewPayments() {
  CString name;
  if (!GetSelectedSupplier(name, u"cSupplierName")) return;
  tagIncomeJumpParam jump;
  jump.nKind = 2;
  // In this struct the supplier's name goes into strText2 and the range text into strText3; the
  // fuliao jump uses strText1 and strText2 for them.
  jump.strText2 = name;
  m_btnRange.GetWindowText(jump.strText3);
  m_btnRange.GetDateRange(jump.dtBegin, jump.dtEnd);
  OpenFunctionTab(kIncomeFunctionSup, reinterpret_cast<LPARAM>(&jump));
}
