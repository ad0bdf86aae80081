/*
 * Lists customers with their totals for a date range, one page at a time, and leads from a line to
 * related pages. Opening, refreshing, choosing a range and paging all end in QueryPage, which
 * counts the lines, settles the page number, fetches that page and fills the grid. The range
 * button and the paging block are the state these paths share. The view handlers first read the
 * selected line where they need it, then pass a small jump parameter to OpenFunctionTab. The grid
 * and the range must be set up before the first query.
 */
#include "DlgTabReconciliation.h"

#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBReconciliation.h"
#include "DateRangeIni.h"
#include "DlgReconciliationDetail.h"
#include "GridCtrlTableAttributeOp.h"
#include "Menu.h"
#include "OpenFunctionTab.h"
#include "PageJumpParams.h"
#include "PageTemplate.h"
#include "ReconciliationFrame.h"
#include "StandardResult.h"

IMPLEMENT_DYNAMIC(CDlgTabReconciliation, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTableKeyCus = tablekey::XMLCusReconciliation;
constexpr char16_t kSectionCus[] = u"CDlgTabReconciliation";
constexpr char16_t kSelectFirstCus[] = u"请先选择需要查看的客户！";
constexpr COLORREF kRedCus = RGB(255, 0, 0);
constexpr int kOrderSearchFunctionCus = 41;
constexpr int kYarnFunctionCus = 46;
constexpr int kIncomeFunctionCus = 202;
constexpr int kSettleFunctionCus = 224;
constexpr int kReturnSearchFunctionCus = 229;

// The positions here are only the starting layout, since Layout moves the grid and paging controls
// to the real client size. The grid place is an empty label whose rectangle the grid takes at
// first, and the 9999/9999 text is replaced after the first query.
void RegisterCusTemplate() {
  RegisterPageTemplateOnce(CDlgTabReconciliation::IDD, 637, 241,
                           {ui::PushButton(u"全部", IDC_RECON_RANGE, 4, 4, 90, 14),
                            ui::PushButton(u"刷新", IDC_RECON_REFRESH, 98, 4, 50, 14),
                            ui::PushButton(u"查看订单", IDC_RECON_ORDERS, 152, 4, 55, 14),
                            ui::PushButton(u"查看结算记录", IDC_RECON_SETTLEMENTS, 211, 4, 60, 14),
                            ui::PushButton(u"查看收入记录", IDC_RECON_INCOMES, 275, 4, 60, 14),
                            ui::PushButton(u"查看领纱记录", IDC_RECON_YARN_ISSUES, 339, 4, 60, 14),
                            ui::PushButton(u"查看退货记录", IDC_RECON_RETURNS, 403, 4, 60, 14),
                            ui::LText(u"", IDC_RECON_GRID_PLACE, 4, 22, 629, 198),
                            ui::PushButton(u"上一页", IDC_RECON_PREV_PAGE, 250, 224, 40, 14),
                            ui::CText(u"第  9999/9999  页", IDC_RECON_PAGE_LABEL, 294, 226, 60, 10),
                            ui::PushButton(u"下一页", IDC_RECON_NEXT_PAGE, 358, 224, 40, 14)});
  ui::RegisterMenuTemplate(IDR_RECON_CONTEXT_MENU,
                           {ui::MenuPopup(u"", {ui::MenuCommand(u"查看明细", ID_RECON_VIEW_DETAIL)})});
}

// The cells read as they are; the two balances are reckoned.
const std::vector<ReconColumn>& CusColumns() {
  // Built on the first call and kept for the program's life, so the returned reference stays
  // valid. dJE and ysje are absent because QueryPage computes them and adds them to each row.
  static const std::vector<ReconColumn> columns = {
      {u"cCusCode", ReconCell::Text},  {u"cCusName", ReconCell::Text},      {u"nWeavCount", ReconCell::Int},
      {u"nWeavPiece", ReconCell::Int}, {u"dWeavPrice", ReconCell::Money},   {u"dTotalWages", ReconCell::Money},
      {u"dWeight", ReconCell::Weight}, {u"dRecvWeight", ReconCell::Weight}, {u"nTimeFH", ReconCell::Int},
      {u"nUnFHTotal", ReconCell::Int}, {u"nPiece", ReconCell::Int},         {u"dIncome", ReconCell::Money},
      {u"fBalance", ReconCell::Money}};
  return columns;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgTabReconciliation, CGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_RECON_REFRESH, &CDlgTabReconciliation::OnRefresh)
  ON_BN_CLICKED(IDC_RECON_PREV_PAGE, &CDlgTabReconciliation::OnPrevPage)
  ON_BN_CLICKED(IDC_RECON_NEXT_PAGE, &CDlgTabReconciliation::OnNextPage)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CDlgTabReconciliation::OnRequery)
  ON_MESSAGE(UM_GRID_REQUERY, &CDlgTabReconciliation::OnRequery)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgTabReconciliation::OnGridContextMenu)
  ON_COMMAND(ID_RECON_VIEW_DETAIL, &CDlgTabReconciliation::OnViewDetail)
  ON_BN_CLICKED(IDC_RECON_ORDERS, &CDlgTabReconciliation::OnViewOrders)
  ON_BN_CLICKED(IDC_RECON_SETTLEMENTS, &CDlgTabReconciliation::OnViewSettleRecords)
  ON_BN_CLICKED(IDC_RECON_INCOMES, &CDlgTabReconciliation::OnViewIncomeRecords)
  ON_BN_CLICKED(IDC_RECON_YARN_ISSUES, &CDlgTabReconciliation::OnViewYarnIssueRecords)
  ON_BN_CLICKED(IDC_RECON_RETURNS, &CDlgTabReconciliation::OnViewReturnRecords)
END_MESSAGE_MAP()

CDlgTabReconciliation::CDlgTabReconciliation(CWnd* pParent) : CGridPage(IDD, pParent), m_grid(nullptr) {
  // Registering in the constructor puts the template in place before a window can be created from
  // IDD.
  RegisterCusTemplate();
}

CDlgTabReconciliation::~CDlgTabReconciliation() = default;

void CDlgTabReconciliation::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_RECON_RANGE, m_btnRange},
                     {IDC_RECON_PREV_PAGE, m_btnPrev},
                     {IDC_RECON_NEXT_PAGE, m_btnNext},
                     {IDC_RECON_PAGE_LABEL, m_labelPage}});
}

BOOL CDlgTabReconciliation::OnInitDialog() {
  CGridPage::OnInitDialog();
  SetDisplaySize(1, 1);  // the page lays itself out in any size: it never scrolls
  // Must precede QueryPage, which reads the range from the button and the page size from the grid.
  InitGridAndRange();
  QueryPage(1);
  Layout();
  return TRUE;
}

void CDlgTabReconciliation::InitGridAndRange() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTableKeyCus, attr);
  // The page has its own previous and next buttons, so the grid is created with its paging
  // switched off.
  m_grid.EnablePaging(FALSE, 0);
  m_grid.CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_grid.SetTableAttrEx(attr, 2);
  m_grid.SetTableConfigName(kTableKeyCus);
  m_grid.SetWindowText(u"客户对账管理");
  if (CWnd* place = GetDlgItem(IDC_RECON_GRID_PLACE)) {
    CRect rect;
    place->GetWindowRect(&rect);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child wants the parent's
    // client coordinates.
    ScreenToClient(&rect);
    m_grid.MoveWindow(rect);
  }
  m_grid.ShowWindow(SW_SHOW);
  // Uses the same section name as OnDestroy, so the range chosen last time is back before the
  // first query.
  RestoreDateRangeButton(m_btnRange, kSectionCus);
}

// The loading dialog is shown first and hidden last with no return between, so an early exit added
// here must hide it too. A failed or empty reply leaves the table empty, and the grid is then
// reloaded without lines rather than keeping the old ones.
void CDlgTabReconciliation::QueryPage(int page) {
  ShowLoadingDialog(1);
  CString start, end;
  ReconciliationQueryRange(m_btnRange, start, end);
  const int count = CDBReconciliation::CountOf(CDBReconciliation::RequestCustomerCount(start, end).get());
  const int rows = m_grid.GetPageRows();
  // The count may have changed since the last query, so the requested page is settled against it
  // first, and the records are asked for with the resulting number, not with the argument.
  const int shown = m_paging.ApplyCount(count, rows, page);
  GridTableMap table;
  const std::unique_ptr<CStandardResult> reply = CDBReconciliation::RequestCustomerRecords(start, end, shown, rows);
  if (reply && reply->IsSuccess() && reply->ParseData() && reply->GetDataArray() >= 0) {
    for (int i = 0; i < reply->GetDataArray(); ++i) {
      GridRowMap row = ReconciliationRow(*reply, i, CusColumns());
      const Decimal shipped = ReplyDecimal(*reply, i, u"dJE");
      const Decimal returned = ReplyDecimal(*reply, i, u"THMoney");
      const Decimal income = ReplyDecimal(*reply, i, u"dIncome");
      // With 1000 shipped, 50 returned and 300 received, dJE becomes 1000 - 50 = 950 and ysje
      // becomes 1000 - 300 - 50 = 650. The raw dJE of the reply is thus replaced by the net
      // amount.
      GridRowSetCell(row, u"dJE", SignedSumText({{1, shipped}, {-1, returned}}));
      GridRowSetCell(row, u"ysje", SignedSumText({{1, shipped}, {-1, income}, {-1, returned}}));
      table[i] = std::move(row);
    }
  }
  TellWhenUnanswered();
  // The page info and buttons follow the settled page, so they agree with the lines loaded next.
  m_grid.SetPageInfo(m_paging.ToPageInfo());
  UpdatePageControls();
  m_grid.SetTableData(table);
  m_grid.ReloadGrid(TRUE);
  HideLoadingDialog();
}

// On page 1 of 3 only the next button works, on page 3 of 3 only the previous one; with a single
// page both are disabled.
void CDlgTabReconciliation::UpdatePageControls() {
  m_btnPrev.EnableWindow(m_paging.nCurPage >= 2);
  m_btnNext.EnableWindow(m_paging.nCurPage < m_paging.nPageCount);
  CString label;
  label.Format(u"第 %d / %d 页", m_paging.nCurPage, m_paging.nPageCount);
  m_labelPage.SetWindowText(label);
}

void CDlgTabReconciliation::Layout() {
  // Layout may be called before the grid and buttons have windows; there is nothing to move then.
  if (!m_grid.GetSafeHwnd() || !m_btnPrev.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int w = client.Width(), h = client.Height();
  // The buttons keep their row; the grid fills the rest above the paging controls, which stay centred.
  m_grid.MoveWindow(5, 40, std::max(10, w - 10), std::max(10, h - 80));
  // In a client area of 800 by 600 the middle is 400: the buttons span 250 to 330 and 470 to 550,
  // with the label from 340 to 460 between them. The grid ends at 560, above the buttons at 568.
  const int mid = w / 2;
  m_btnPrev.MoveWindow(mid - 150, h - 32, 80, 25);
  m_labelPage.MoveWindow(mid - 60, h - 28, 120, 20);
  m_btnNext.MoveWindow(mid + 70, h - 32, 80, 25);
}

void CDlgTabReconciliation::OnDestroy() {
  // During WM_DESTROY the child windows still exist, so the range can still be read from the
  // button.
  if (m_btnRange.GetSafeHwnd()) StoreDateRangeButton(m_btnRange, kSectionCus);
  CDialogExMid::OnDestroy();
}

void CDlgTabReconciliation::OnRefresh() { QueryPage(1); }

void CDlgTabReconciliation::OnPrevPage() {
  // Stops at page 1, so a click there just queries the first page again.
  m_paging.nCurPage = std::max(m_paging.nCurPage - 1, 1);
  QueryPage(m_paging.nCurPage);
}

void CDlgTabReconciliation::OnNextPage() {
  // No upper check is made here; QueryPage settles a number past the last page against the fresh
  // count.
  ++m_paging.nCurPage;
  QueryPage(m_paging.nCurPage);
}

LRESULT CDlgTabReconciliation::OnRequery(WPARAM, LPARAM) {
  // A new range or grid setting can change the number of lines, so the old page number is not
  // kept.
  QueryPage(1);
  return 0;
}

LRESULT CDlgTabReconciliation::OnGridContextMenu(WPARAM, LPARAM) {
  CMenu menu;
  if (!menu.LoadMenu(IDR_RECON_CONTEXT_MENU)) return 0;
  CMenu* sub = menu.GetSubMenu(0);
  if (!sub) return 0;
  CMenu popup;
  popup.Attach(sub->GetSafeHmenu());
  // Removing the submenu detaches it without destroying it. Otherwise both menu and popup would
  // hold the same handle, and both destructors would try to destroy it.
  menu.RemoveMenu(0, MF_BYPOSITION);
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &popup, point.x, point.y);
  return 0;
}

BOOL CDlgTabReconciliation::GetSelectedCustomerCode(CString& code) {
  if (m_grid.GetCurSelCellText(code, u"cCusCode")) return TRUE;
  ShowColoredTip(kSelectFirstCus, kRedCus, 2);
  return FALSE;
}

BOOL CDlgTabReconciliation::GetSelectedCustomer(CString& code, CString& name) {
  // The name is read only once the code was found, so callers must not use either text after
  // FALSE.
  if (m_grid.GetCurSelCellText(code, u"cCusCode") && m_grid.GetCurSelCellText(name, u"cCusName")) return TRUE;
  ShowColoredTip(kSelectFirstCus, kRedCus, 2);
  return FALSE;
}

void CDlgTabReconciliation::OnViewDetail() {
  // Like the buttons, the detail needs a selected line.
  CString code, name;
  if (!GetSelectedCustomer(code, name)) return;
  CDlgReconciliationDetail detail(nullptr);
  // The customer has to be set before DoModal, which returns only when the detail is closed.
  detail.SetCustomer(code, name);
  detail.DoModal();
}

void CDlgTabReconciliation::OnViewOrders() {
  CString code;
  if (!GetSelectedCustomerCode(code)) return;
  tagGridJumpParam jump;
  jump.nKind = 6;
  jump.strText2 = code;
  // The parameter lives on this stack frame and is passed by address, so the pointer is valid only
  // until this handler returns; the other jumps work alike. Orders are looked up by customer code.
  OpenFunctionTab(kOrderSearchFunctionCus, reinterpret_cast<LPARAM>(&jump));
}

void CDlgTabReconciliation::OnViewSettleRecords() {
  CString code, name;
  if (!GetSelectedCustomer(code, name)) return;
  tagSettleJumpParam jump;
  jump.nKind = 2;
  // Settlements, like incomes below, are looked up by the customer's name rather than the code.
  jump.strText = name;
  OpenFunctionTab(kSettleFunctionCus, reinterpret_cast<LPARAM>(&jump));
}

void CDlgTabReconciliation::OnViewIncomeRecords() {
  CString code, name;
  if (!GetSelectedCustomer(code, name)) return;
  tagIncomeJumpParam jump;
  jump.nKind = 1;
  jump.strText1 = name;
  OpenFunctionTab(kIncomeFunctionCus, reinterpret_cast<LPARAM>(&jump));
}

// Needs no selected line: the jump carries only fixed numbers and no customer.
void CDlgTabReconciliation::OnViewYarnIssueRecords() {
  tagPageJumpParam jump;
  jump.nKind = 4;
  jump.nNumber = 1;
  OpenFunctionTab(kYarnFunctionCus, reinterpret_cast<LPARAM>(&jump));
}

void CDlgTabReconciliation::OnViewReturnRecords() { OpenFunctionTab(kReturnSearchFunctionCus, 0); }
