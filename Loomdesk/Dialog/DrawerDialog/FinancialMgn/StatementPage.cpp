/*
 * Shared behaviour of the statement pages: two date controls, a grid of records, a grid of add and
 * deduct items, and the buttons around them. A date change runs the statement query again, while
 * ticking records or editing items only refreshes the totals. The item list in m_items is the
 * source and the item grid is refilled from it after each change. The constructor's arguments tell
 * the pages apart: the item kind, the order field and the settle number.
 */
#include "StatementPage.h"

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "GridMessages.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StatementDates.h"
#include "StatementPageItems.h"

IMPLEMENT_DYNAMIC(CStatementPage, CTabDialog)

BEGIN_MESSAGE_MAP(CStatementPage, CTabDialog)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDC_STATEMENT_CHANGE_RATES, &CStatementPage::OnChangeRates)
  ON_BN_CLICKED(IDC_STATEMENT_GENERATE, &CStatementPage::OnGenerate)
  ON_BN_CLICKED(IDC_STATEMENT_RECORDS, &CStatementPage::OnSettleRecords)
  ON_BN_CLICKED(IDC_STATEMENT_ADD_ITEM, &CStatementPage::OnAddItem)
  ON_BN_CLICKED(IDC_STATEMENT_DELETE_ITEMS, &CStatementPage::OnDeleteItems)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_STATEMENT_START, &CStatementPage::OnDateChanged)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_STATEMENT_END, &CStatementPage::OnDateChanged)
  ON_MESSAGE(UM_GRID_CLICK, &CStatementPage::OnGridClicked)
  ON_MESSAGE(UM_PAGE_QUERY_CLOSE, &CStatementPage::OnQueryCloseTab)
END_MESSAGE_MAP()

CStatementPage::CStatementPage(UINT nIDTemplate, CWnd* pParent, int itemKind, const char16_t* orderField,
                               int settleNumber)
    : CTabDialog(nIDTemplate, pParent),
      m_nItemKind(itemKind),
      m_orderField(orderField),
      m_nSettleNumber(settleNumber) {}

// Both the object and its window are checked, so this can be called before the grids exist or
// after their windows are gone.
void CStatementPage::DestroyPanels() {
  if (m_pRecordGrid && m_pRecordGrid->GetSafeHwnd()) m_pRecordGrid->DestroyWindow();
  if (m_pItemGrid && m_pItemGrid->GetSafeHwnd()) m_pItemGrid->DestroyWindow();
}

void CStatementPage::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_STATEMENT_START, m_dateStart}, {IDC_STATEMENT_END, m_dateEnd}});
}

void CStatementPage::SetupDates() {
  SetupStatementDateCtrl(m_dateStart);
  SetupStatementDateCtrl(m_dateEnd);
}

// The two rights act differently: without the records right the button disappears, without the
// rate right it stays visible but greyed. Only the second is set both ways, so a later call does
// not bring a hidden button back.
void CStatementPage::ApplyButtonRights(int rateChangeRight) {
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  if (!user.HasPermission(kRecordsRight)) GetDlgItem(IDC_STATEMENT_RECORDS)->ShowWindow(SW_HIDE);
  GetDlgItem(IDC_STATEMENT_CHANGE_RATES)->EnableWindow(user.HasPermission(rateChangeRight));
}

void CStatementPage::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  Layout();
}

void CStatementPage::OnSettleRecords() {
  tagSettleJumpParam jump;
  // jump lives on this stack frame and only its address is handed over, so the receiver has to
  // read it before OpenFunctionTab returns.
  jump.nKind = 1;
  jump.nNumber = m_nSettleNumber;
  OpenFunctionTab(kRecordsFunction, reinterpret_cast<LPARAM>(&jump));
}

void CStatementPage::FillItemGrid() { ShowStatementItems(m_pItemGrid.get(), m_items); }

// Gives an empty map while there is no record grid, so callers need no check of their own.
GridTableMap CStatementPage::TickedRows() const {
  GridTableMap rows;
  if (m_pRecordGrid) m_pRecordGrid->GetCheckedRowsData(rows);
  return rows;
}

// Does nothing further when no item was added. Otherwise the grid is refilled before the totals
// are updated, as in OnDeleteItems.
void CStatementPage::OnAddItem() {
  if (!AddStatementItem(m_nItemKind, m_items)) return;
  FillItemGrid();
  UpdateTotals();
}

void CStatementPage::OnDeleteItems() {
  if (!DeleteTickedStatementItems(m_pItemGrid.get(), m_items)) return;
  FillItemGrid();
  UpdateTotals();
}

// Bound to both date controls, so changing either end of the range queries again.
void CStatementPage::OnDateChanged(NMHDR*, LRESULT* pResult) {
  QueryStatement(FALSE);
  if (pResult) *pResult = 0;
}

LRESULT CStatementPage::OnGridClicked(WPARAM wParam, LPARAM) {
  // The message carries the sending grid in wParam; clicks from the item grid are ignored, as they
  // have no order to show.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pRecordGrid.get()) return 0;
  CString order;
  m_pRecordGrid->GetCurSelCellText(order, m_orderField);
  PageHost().ShowOrderPicture(order);
  // A click may have changed a tick, so the totals are refreshed each time.
  UpdateTotals();
  return 0;
}

// The helper's answer is returned unchanged as the reply to the close query.
LRESULT CStatementPage::OnQueryCloseTab(WPARAM, LPARAM) {
  return AskBeforeClosingStatementPage(m_pRecordGrid.get(), m_pItemGrid.get());
}

// On failure the tip adds the service's message if there is one, and the page is left as it was,
// so the user's ticks and items remain.
void CStatementPage::AfterStatementSaved(const CStatementSaveReply& reply, UINT previewBox) {
  if (!reply.saved) {
    ShowTipPopup(reply.message.IsEmpty() ? CString(u"生成失败！") : u"生成失败！" + reply.message, 2, 2);
    return;
  }
  // The new id is stored before the print question, so that m_lastSettle already names the saved
  // statement when PrintStatement runs.
  m_lastSettle.ID = reply.newId;
  ShowTipPopup(u"生成成功！", 0, 2);
  if (ShowPromptBox(u"是否打印结算单？", MB_YESNO) == IDYES)
    PrintStatement(IsDlgButtonChecked(previewBox) == BST_CHECKED);
  // The reset comes last and happens whether or not the user prints; done earlier, it would clear
  // the page before printing.
  ResetAfterGenerate();
}
