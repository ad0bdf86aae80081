// The order search page's context menus (list and cards), the pages and windows they open on
// the current order, and the double clicks.
#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "ClipboardHelpers.h"
#include "DBGlobalSet.h"
#include "DlgBCGGrid.h"
#include "DlgWeavingOrderSearch.h"
#include "GlobalSettingKeys.h"
#include "GridMessages.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "WeaveOrderSearchCard.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// Limit for the ticked rows of the progress chart in list mode: 10 rows pass, 11 are refused.
constexpr int kMaxChartOrders = 10;

void Tip(const CString& text) { ShowTipPopup(text, 2, 2, AfxGetMainWnd()); }

// Deletes every separator and sub-menu entry of the menu, by position.
void DropSeparatorsAndSubMenus(CMenu& menu) {
  // Runs from the last position to the first, because deleting an entry moves the later ones up by
  // one; counting upwards would skip the entry after each deleted one.
  for (int i = static_cast<int>(menu.GetMenuItemCount()) - 1; i >= 0; --i) {
    const UINT id = menu.GetMenuItemID(i);
    // GetMenuItemID gives 0 for a separator and -1 for an entry that opens a sub-menu, so commands
    // with a real id stay.
    if (id == 0 || id == static_cast<UINT>(-1)) menu.DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
}

}  // namespace

CString QuotedOrderList(const std::vector<CString>& orders) {
  CString text;
  // Each number adds its quotes and a comma, so A and B give 'A','B', and the last comma is cut
  // below. An empty list leaves the text empty and skips the cut.
  for (const CString& order : orders) text += u"'" + order + u"',";
  if (!text.IsEmpty()) text.Delete(text.GetLength() - 1);
  return text;
}

// ---- current order -------------------------------------------------------------------------

const CDBViewWeavingOrderData* CDlgWeavingOrderSearch::GetCardRecordAt(int index) const {
  // An index outside the current cards gives null, so callers can pass the card grid's clicked
  // index as it is and need to test only the pointer.
  if (index < 0 || index >= static_cast<int>(m_cardOrders.size())) return nullptr;
  // The record stays owned by m_cardOrders; the pointer must not be used after those cards are
  // replaced, for example by a new query.
  return m_cardOrders[static_cast<size_t>(index)].get();
}

CString CDlgWeavingOrderSearch::GetClickedCardWeaveOrder() const {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return CString();
  const auto* card = GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex());
  return card ? card->cWeaveOrder : CString();
}

// Picks the source by view: the clicked card in card mode, the selected row's cell in the list.
// The result is empty when there is no current order, and callers test for that.
CString CDlgWeavingOrderSearch::CurrentWeaveOrder() {
  if (m_bCardMode) return GetClickedCardWeaveOrder();
  CString order;
  if (m_pGrid) m_pGrid->GetCurSelCellText(order, u"cWeaveOrder");
  return order;
}

// Linear search through the records held in m_orders, so an order that is not among them gives
// null. The list keeps ownership of the record returned.
const CDBViewWeavingOrderData* CDlgWeavingOrderSearch::OrderOfId(long long id) const {
  for (int i = 0; i < m_orders.GetCount(); ++i) {
    const auto* order = static_cast<const CDBViewWeavingOrderData*>(m_orders.GetAtIndex(i));
    if (order && order->ID == id) return order;
  }
  return nullptr;
}

// ---- menus ---------------------------------------------------------------------------------

BOOL CDlgWeavingOrderSearch::BuildContextMenu(CMenu& menu, const CDBViewWeavingOrderData* order, BOOL bCard,
                                              int needAudit) {
  RegisterOrderSearchContextMenu();
  CMenu bar;
  if (!bar.LoadMenu(IDR_ORDER_SEARCH_CONTEXT)) return FALSE;
  CMenu* first = bar.GetSubMenu(0);
  if (!first) return FALSE;
  // The sub-menu changes owner in two steps: Attach gives its handle to the caller's menu, then
  // RemoveMenu takes it out of the bar without destroying it. Without the second step the bar's
  // destructor would destroy the menu the caller is about to show.
  menu.Attach(first->GetSafeHmenu());
  bar.RemoveMenu(0, MF_BYPOSITION);
  // Deleting by command id simply fails when the entry is already gone, so the rules below may
  // overlap and drop the same command twice.
  auto drop = [&menu](UINT id) { menu.DeleteMenu(id, MF_BYCOMMAND); };
  // Without a record every state counts as 0, so the menu is built as for an order that is not
  // audited, finished, void, urgent or locked.
  const int checked = order ? order->isChecked : 0;
  const int finished = order ? order->isFinished : 0;
  const int voided = order ? order->bInvalid : 0;
  const int urgent = order ? order->nJiaJi : 0;
  const int locked = order ? order->nLock : 0;
  CDBPersonInfoData& user = PageHost().m_currentUser;

  if (!bCard) drop(ID_ORDER_CARD_SETTINGS);
  // At most one of the two audit commands stays: an audited order keeps the one that undoes it.
  // Both go when orders need no audit or bit 0 of the user's operator power is not set.
  if (needAudit != 0 && (user.nOperatorPower & 1) != 0) {
    drop(checked ? ID_ORDER_AUDIT : ID_ORDER_UNAUDIT);
  } else {
    drop(ID_ORDER_AUDIT);
    drop(ID_ORDER_UNAUDIT);
  }
  drop(urgent > 0 ? ID_ORDER_URGENT : ID_ORDER_UNURGENT);
  drop(locked != 0 ? ID_ORDER_LOCK : ID_ORDER_UNLOCK);
  // A void order can only be unvoided here: both finish commands go with the void command.
  // Otherwise the unvoid command goes, and the finished state decides which finish command stays.
  if (voided != 0) {
    drop(ID_ORDER_FINISH);
    drop(ID_ORDER_UNFINISH);
    drop(ID_ORDER_VOID);
  } else {
    drop(ID_ORDER_UNVOID);
    drop(finished != 0 ? ID_ORDER_FINISH : ID_ORDER_UNFINISH);
  }
  // Each pair ties a permission number to the command it guards; a user without permission 65, for
  // example, does not get the batch send entry.
  const std::pair<int, UINT> rights[] = {{4, ID_ORDER_TICKETS},         {47, ID_ORDER_PROGRESS_CHART},
                                         {65, ID_ORDER_BATCH_SEND},     {66, ID_ORDER_BATCH_RECEIVE},
                                         {73, ID_ORDER_BATCH_SHIP},     {70, ID_ORDER_BATCH_STOCK_IN},
                                         {71, ID_ORDER_BATCH_STOCK_OUT}};
  for (const auto& [right, id] : rights)
    if (!user.HasPermission(right)) drop(id);
  if (PageHost().m_bLiteMode) {
    for (UINT id : {ID_ORDER_TICKETS,        ID_ORDER_MATERIAL,       ID_ORDER_COPY,           ID_ORDER_AUDIT,
                    ID_ORDER_UNAUDIT,        ID_ORDER_URGENT,         ID_ORDER_UNURGENT,       ID_ORDER_LOCK,
                    ID_ORDER_UNLOCK,         ID_ORDER_FINISH,         ID_ORDER_UNFINISH,       ID_ORDER_VOID,
                    ID_ORDER_UNVOID,         ID_ORDER_SHOW_ALL,       ID_ORDER_SHOW_PRODUCING, ID_ORDER_SHOW_VOID,
                    ID_ORDER_PREVIEW,        ID_ORDER_BATCH_SEND,     ID_ORDER_BATCH_RECEIVE,  ID_ORDER_BATCH_SHIP,
                    ID_ORDER_BATCH_STOCK_IN, ID_ORDER_BATCH_STOCK_OUT})
      drop(id);
    // Runs after the commands are gone, since the deletions can leave separators with nothing
    // between them. Sub-menus are removed together with whatever they still contain.
    DropSeparatorsAndSubMenus(menu);
  }
  // Permissions 97 and 98 can only take entries away: whichever void or finish command the order's
  // state left in the menu goes too when the user lacks the right.
  if (!user.HasPermission(97)) {
    drop(ID_ORDER_VOID);
    drop(ID_ORDER_UNVOID);
  }
  if (!user.HasPermission(98)) {
    drop(ID_ORDER_FINISH);
    drop(ID_ORDER_UNFINISH);
  }
  return TRUE;
}

LRESULT CDlgWeavingOrderSearch::OnGridRButtonUp(WPARAM, LPARAM lParam) {
  if (const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam)) m_nContextRow = hit->nRow;
  if (m_bRestricted) return 1;
  CString idText;
  if (m_pGrid) m_pGrid->GetCurSelCellText(idText, u"ID");
  // The states come from the selected row's ID cell, looked up among the loaded records. Text that
  // is not a number converts to 0, and an id that is not found gives the menu for an order without
  // states.
  const CDBViewWeavingOrderData* order = OrderOfId(_wtoi64(idText));
  // A setting that does not start with a number reads as 0, which makes BuildContextMenu drop both
  // audit commands.
  const int needAudit = _wtoi(CDBGlobalSetList::GetShared()->GetValue(globalkey::OrderNeedsApproval, CString()));
  CMenu menu;
  if (!BuildContextMenu(menu, order, FALSE, needAudit)) return 1;
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
  return 1;
}

LRESULT CDlgWeavingOrderSearch::OnCardGridRButtonDown(WPARAM, LPARAM) {
  // A click that hits no card leaves the order null; the menu still opens, with every state taken
  // as 0.
  const CDBViewWeavingOrderData* order =
      m_pCardGrid && m_pCardGrid->GetSafeHwnd() ? GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex()) : nullptr;
  if (m_bRestricted) return 1;
  CMenu menu;
  if (!BuildContextMenu(menu, order, TRUE, PageHost().GetGlobalSettingInt(globalkey::OrderNeedsApproval, 0))) return 1;
  CPoint point;
  GetCursorPos(&point);
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
  return 1;
}

// ---- the order detail window ---------------------------------------------------------------

int CDlgWeavingOrderSearch::RunOrderDetail(const CString& order, int nMode, BOOL* pFieldsChanged) {
  OrderDetailWindow detail;
  detail.order = order;
  detail.mode = nMode;
  const int result = static_cast<int>(OpenAreaWindow(this, detail));
  // Handed back whatever the window's result was, because OnNewOrder has to react to changed
  // fields even when the window was cancelled.
  if (pFieldsChanged) *pFieldsChanged = detail.fieldsChanged;
  return result;
}

void CDlgWeavingOrderSearch::RequeryBehindLoading() {
  ShowLoadingDialog(0);
  QueryOrders(1);
  HideLoadingDialog();
}

void CDlgWeavingOrderSearch::OnOrderDetail() {
  CString order;
  if (m_bCardMode) {
    order = GetClickedCardWeaveOrder();
  } else if (m_pGrid) {
    const int row = m_pGrid->GetCurSelRowId();
    if (row >= 0) order = RowCell(row, u"cWeaveOrder");
  }
  // Covers every way of having no order: no clicked card, no grid, no selected row, or an empty
  // cell.
  if (order.IsEmpty()) {
    ShowColoredTip(u"请选择加工单", kRed, 2);
    return;
  }
  if (RunOrderDetail(order, 0) == IDOK) RequeryBehindLoading();
}

void CDlgWeavingOrderSearch::OnCopyOrder() {
  const CString order = CurrentWeaveOrder();
  if (order.IsEmpty()) return Tip(u"请先选择加工单！");
  if (RunOrderDetail(order, 1) == IDOK) RequeryBehindLoading();
}

void CDlgWeavingOrderSearch::OnNewOrder() {
  BOOL fieldsChanged = FALSE;
  const int result = RunOrderDetail(CString(), 2, &fieldsChanged);
  if (result != IDOK) {
    // Field settings changed in a cancelled window still have to reach the list; only the query is
    // left out, as no order was added.
    if (fieldsChanged) ApplyServerFieldSettings();
    return;
  }
  ShowLoadingDialog(0);
  if (fieldsChanged) ApplyServerFieldSettings();
  // A search text left over from before could hide the new order, so it is cleared and the date is
  // set to the current month before the query runs.
  m_editSearch.SetWindowText(CString());
  m_btnDate.SetWindowText(u"本月");
  QueryOrders(1);
  HideLoadingDialog();
}

LRESULT CDlgWeavingOrderSearch::OnGridDblClick(WPARAM, LPARAM lParam) {
  if (m_bRestricted) return 0;
  const auto* hit = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!hit) return 0;
  // A hit with a negative row never opens an order: it returns 0 here when it carries an item, and
  // 1 from the next test when it carries none.
  if (hit->nRow < 0 && hit->pItem) return 0;
  if (!m_pGrid || !m_pGrid->HasGridWindow() || !m_pGrid->IsCursorInGrid() || hit->nRow < 0) return 1;
  const CString order = RowCell(hit->nRow, u"cWeaveOrder");
  if (!order.IsEmpty() && RunOrderDetail(order, 0) == IDOK) QueryOrders(1);
  return 1;
}

LRESULT CDlgWeavingOrderSearch::OnCardGridDblClick(WPARAM, LPARAM) {
  if (!m_pCardGrid || !m_pCardGrid->GetSafeHwnd()) return 0;
  const auto* card = GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex());
  if (card && RunOrderDetail(card->cWeaveOrder, 0) == IDOK) QueryOrders(1);
  return 0;
}

// ---- pages ---------------------------------------------------------------------------------

void CDlgWeavingOrderSearch::OnCopyOrderNumber() {
  CString order;
  if (m_bCardMode)
    order = GetClickedCardWeaveOrder();
  else
    GetContextRowOrder(order);
  // In list mode the number comes from the row of the context menu, through GetContextRowOrder,
  // and not from CurrentWeaveOrder as in the commands around it.
  if (order.IsEmpty()) return Tip(u"获取订单号失败！");
  CopyTextToClipboard(order);
}

void CDlgWeavingOrderSearch::OnOpenMaterialPage() {
  const CString order = CurrentWeaveOrder();
  if (order.IsEmpty()) return Tip(u"请选择加工单");
  tagPageJumpParam jump;
  jump.nKind = 1;
  jump.strText1 = order;
  // The jump data is a local object passed by address, so the pointer is good only until
  // OpenFunctionTab returns; a receiver has to copy what it wants to keep.
  OpenFunctionTab(46, reinterpret_cast<LPARAM>(&jump));
}

void CDlgWeavingOrderSearch::OnOpenTicketPage() {
  const CString order = CurrentWeaveOrder();
  if (order.IsEmpty()) return Tip(u"请先选择加工单！");
  // The page copies the number during the send.
  OpenFunctionTab(42, reinterpret_cast<LPARAM>(static_cast<const char16_t*>(order)));
}

void CDlgWeavingOrderSearch::OnOpenOrderSchedulePage() {
  // No test for an empty order here: the schedule page opens with the factory code alone when
  // nothing is current.
  const std::pair<CString, CString> jump(PageHost().g_factoryCode, CurrentWeaveOrder());
  OpenFunctionTab(49, reinterpret_cast<LPARAM>(&jump));
}

// Shared by the five batch commands, which differ only in the function number of the page they
// open.
void CDlgWeavingOrderSearch::OpenBatchPage(int nFunctionId) {
  const CString order = CurrentWeaveOrder();
  if (order.IsEmpty()) return Tip(u"请先选择加工单！");
  tagWeaveOrderParam jump;
  jump.nType = 1;
  jump.cWeaveOrder = order;
  OpenFunctionTab(static_cast<WPARAM>(nFunctionId), reinterpret_cast<LPARAM>(&jump));
}

void CDlgWeavingOrderSearch::OnBatchSend() { OpenBatchPage(50); }
void CDlgWeavingOrderSearch::OnBatchReceive() { OpenBatchPage(51); }
void CDlgWeavingOrderSearch::OnBatchShip() { OpenBatchPage(55); }
void CDlgWeavingOrderSearch::OnBatchStockIn() { OpenBatchPage(52); }
void CDlgWeavingOrderSearch::OnBatchStockOut() { OpenBatchPage(53); }

std::vector<CString> CDlgWeavingOrderSearch::CheckedOrders() {
  std::vector<CString> orders;
  for (int row : CheckedRows()) {
    const CString order = RowCell(row, u"cWeaveOrder");
    // Rows without an order number are left out, so the result can be shorter than the list of
    // checked rows.
    if (!order.IsEmpty()) orders.push_back(order);
  }
  return orders;
}

void CDlgWeavingOrderSearch::OnProgressChart() {
  std::vector<CString> orders;
  if (m_bCardMode) {
    orders.push_back(GetClickedCardWeaveOrder());
  } else {
    std::vector<int> rows;
    if (m_pGrid) m_pGrid->GetCheckedRowIndexes(rows);
    // Tested before anything is collected, so too many ticks open nothing at all instead of a
    // chart cut to the first ten.
    if (rows.size() > static_cast<size_t>(kMaxChartOrders)) return Tip(u"最多支持10个发织单数据");
    for (int row : rows) {
      orders.push_back(RowCell(row, u"cWeaveOrder"));
      LOG(INFO) << "code : " << orders.back().ToUtf8();
    }
    // With no row ticked the chart falls back to the selected row. The vector then has one entry,
    // which is empty when no row is selected.
    if (rows.empty()) {
      CString order;
      if (m_pGrid) m_pGrid->GetCurSelCellText(order, u"cWeaveOrder");
      orders.push_back(order);
    }
  }
  // A picture belongs to a single order, so with two or more an empty number is passed instead.
  PageHost().ShowOrderPicture(orders.size() == 1 ? orders.front() : CString());
  OpenFunctionTab(48, reinterpret_cast<LPARAM>(&orders));
}

std::pair<CString, CString> CDlgWeavingOrderSearch::ProgressDetailsTexts() {
  if (m_bCardMode && m_pCardGrid && m_pCardGrid->GetSafeHwnd()) {
    const auto* card = GetCardRecordAt(m_pCardGrid->GetClickedRecordIndex());
    return card ? std::make_pair(card->cWeaveOrder, card->cKuanhao) : std::make_pair(CString(), CString());
  }
  CString orders, style;
  // Joins with commas only between entries, so A and B give A,B. When nothing was collected, the
  // selected row's number is used below.
  for (const CString& order : CheckedOrders()) orders += (orders.IsEmpty() ? u"" : u",") + order;
  if (m_pGrid) {
    if (orders.IsEmpty()) m_pGrid->GetCurSelCellText(orders, u"cWeaveOrder");
    // The style number is the selected row's, even when the order numbers come from several ticked
    // rows.
    m_pGrid->GetCurSelCellText(style, u"cKuanhao");
  }
  return {orders, style};
}

void CDlgWeavingOrderSearch::OnProgressDetails() {
  ProgressDetailsWindow details;
  details.style = ProgressDetailsTexts().second;
  OpenAreaWindow(this, details);
}

void CDlgWeavingOrderSearch::OnMaterialPreparation() {
  MaterialPreparationWindow window;
  if (m_pGrid) {
    GridTableMap rows;
    m_pGrid->GetCheckedRowsData(rows);
    // Only ticked rows count here, with no fallback to the selected row; without ticks the window
    // opens with an empty order list.
    for (const auto& [key, row] : rows)
      if (auto cell = row.find(u"cWeaveOrder"); cell != row.end()) window.orders.push_back(cell->second.m_strText);
  }
  OpenAreaWindow(this, window);
}

CString CDlgWeavingOrderSearch::ProcessBacklogFilter() {
  if (!m_pGrid) return CString();
  tag_GridCtrl_TableAtrri attr;
  // CheckedOrders falls back to the selected row when the grid has no check boxes. Returning early
  // keeps that row from narrowing the backlog to one order the user never ticked.
  if (!m_pGrid->GetTableAttrFromGrid(attr) || !attr.isMultiRowSelect) return CString();
  return QuotedOrderList(CheckedOrders());
}

void CDlgWeavingOrderSearch::OnProcessBacklog() {
  ProcessBacklogWindow backlog;
  backlog.orders = ProcessBacklogFilter();
  OpenAreaWindow(this, backlog);
}
