/*
 * Loads lists of processing orders on a worker and shows them in three grids, of which at most the
 * one chosen by m_nTimeType is visible. A refresh or a list command starts the worker, which turns
 * the reply into rows and sends them to the owner window. OnDataReady takes such a result and
 * fills the grid named by the list type inside it. The list type is also the index into kLists,
 * m_grids and m_captions, so their order has to agree. Until CreateChart has run the grid and
 * caption pointers are null, which the methods using them check for.
 */
#include "WeavGridStatisticsHelp.h"

#include <glog/logging.h>

#include <memory>

#include "AreaWindows.h"
#include "BCGPChart.h"
#include "BCGPGridCtrlEx.h"
#include "BCGPGridVisualObject.h"
#include "BCGPTextGaugeImpl.h"
#include "DBHomeStatistics.h"
#include "Menu.h"
#include "MessageMap.h"
#include "NavigationSeriesChartHelp.h"
#include "Navigation_New.h"
#include "PageHost.h"
#include "PageJumpParams.h"
#include "StandardResult.h"
#include "VisualTheme.h"

namespace {

// What one list needs: its caption, the menu command that selects it, and the id given both to its
// visual object and to its grid window.
struct ListInfo {
  const char16_t* caption;
  UINT command;
  UINT visualId;
};
// The entries must stand in the order of the kOrderList constants (0 near due, 1 new, 2
// unscheduled), because the list type is used directly as the index.
constexpr ListInfo kLists[] = {{u"近交期加工单", ID_ORDERLIST_NEAR_DUE, 3782},
                               {u"新增加工单", ID_ORDERLIST_NEW, 4115},
                               {u"未排产加工单", ID_ORDERLIST_UNSCHEDULED, 4104}};

struct Column {
  const char16_t* name;
  int width;
};
constexpr int kCaptionHeight = 20, kCaptionOffset = 11, kGridOffset = 50;
constexpr int kCaptionTheme = 5;

bool ValidList(int list) { return list >= kOrderListNearDue && list <= kOrderListUnscheduled; }

// Builds five columns for lists 0 and 2 and six for list 1. The order must match the texts in
// FillOrderListGrid: 3 is the quantity or progress, 4 the due date, 5 the expected finish.
std::vector<Column> ColumnsOf(int list) {
  std::vector<Column> columns = {{u"加工单号", 80}, {u"款号", 80}, {u"客户", 60}};
  columns.push_back(list == kOrderListNearDue ? Column{u"进度", 50} : Column{u"件数", 50});
  columns.push_back({u"交期", 80});
  if (list == kOrderListNew) columns.push_back({u"预计完成时间", 80});
  return columns;
}

}  // namespace

namespace orderlist {

int ListOfCommand(UINT nID) {
  for (int i = 0; i < 3; ++i)
    if (kLists[i].command == nID) return i;
  return -1;
}

std::vector<tagOrderListRow> ReadRows(CStandardResult* pReply, int nListType) {
  std::vector<tagOrderListRow> rows;
  if (!pReply || !pReply->ParseData()) return rows;
  const int count = pReply->GetDataArray();
  for (int i = 0; i < count; ++i) {
    tagOrderListRow row;
    row.cWeaveOrder = pReply->GetItemString(i, u"cWeaveOrder");
    row.cKuanhao = pReply->GetItemString(i, u"cKuanhao");
    row.cCusName = pReply->GetItemString(i, u"cCusName");
    // The near-due list carries a progress that may have decimals, and the cast cuts it, so 87.9
    // becomes 87. The other lists carry a whole count.
    row.nTotalQuantity = nListType == kOrderListNearDue ? static_cast<int>(pReply->GetItemDouble(i, u"nTotalQuantity"))
                                                        : pReply->GetItemInt(i, u"nTotalQuantity");
    row.overdays = pReply->GetItemInt(i, u"overdays");
    row.dJiaohuoDate = pReply->GetItemString(i, u"dJiaohuoDate");
    if (nListType == kOrderListNew) {
      const CString expire = pReply->GetItemString(i, u"expiredate");
      const int blank = expire.Find(u' ');
      // Keeps what stands before the first blank, which drops a time of day; a text without a
      // blank is kept whole.
      row.expiredate = blank < 0 ? expire : expire.Left(blank);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace orderlist

void OrderListThread(HWND hOwner, int nKind, int nListType) {
  // The result lives on this thread's stack. SendMessage returns only after the owner has handled
  // it, so the pointer is valid during the handler and must not be kept. A failed reply still
  // sends a result, with no rows.
  tagOrderListResult result;
  result.nListType = nListType;
  result.rows = orderlist::ReadRows(CDBHomeStatistics::RequestOrderList(nListType).get(), nListType);
  ::SendMessage(hOwner, UM_NAV_TILE_DATA, static_cast<WPARAM>(nKind), reinterpret_cast<LPARAM>(&result));
}

void StartOrderListRequest(int nListType, int nKind, HWND hOwner) {
  // The lambda copies the three arguments, so choosing another list while the worker runs does not
  // change what it asks for or what it labels the result with.
  CNavigationChartCtrlBasic::StartWorker([=] { OrderListThread(hOwner, nKind, nListType); });
}

void SetupOrderListGrid(CBCGPGridCtrl* pGrid, CWnd* pPage, int nListType) {
  if (!pGrid) return;
  pGrid->SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  if (pPage) pGrid->SetOwner(pPage);
  pGrid->EnableHeader(TRUE, 0);
  const std::vector<Column> columns = ColumnsOf(nListType);
  for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
    pGrid->InsertColumn(i, columns[static_cast<size_t>(i)].name, columns[static_cast<size_t>(i)].width);
    pGrid->SetColumnAlign(i, HDF_CENTER);
    pGrid->SetHeaderAlign(i, HDF_CENTER);
  }
  pGrid->EnableColumnAutoSize(TRUE);
  // The minimum row height is a member of this derived grid class only; a grid of another class
  // keeps its usual height. A row height of 18 gives a minimum of 36.
  if (auto* mid = dynamic_cast<CBCGPGridCtrlMid*>(pGrid)) {
    mid->m_nMinRowHeight = 2 * pGrid->GetRowHeight();
    mid->m_bMinRowHeight = TRUE;
  }
  pGrid->EnableRowHeader(TRUE);
  pGrid->SetWholeRowSel(TRUE);
}

void FillOrderListGrid(CBCGPGridCtrl* pGrid, const std::vector<tagOrderListRow>& rows, BOOL bHighlightOverdue,
                       BOOL bPercent) {
  if (!pGrid) return;
  // Each fill replaces the whole content, so an empty result leaves an empty grid.
  pGrid->RemoveAll();
  // The grid's own column count decides how many texts are used: with five columns the expected
  // finish is left out, with six it is shown.
  const int columns = pGrid->GetColumnCount();
  for (const auto& data : rows) {
    CBCGPGridRow* row = pGrid->CreateRow(columns);
    CString quantity;
    quantity.Format(u"%d", data.nTotalQuantity);
    if (bPercent) quantity += u"%";
    const CString texts[] = {data.cWeaveOrder, data.cKuanhao,     data.cCusName,
                             quantity,         data.dJiaohuoDate, data.expiredate};
    // The 6 is the number of entries in texts and keeps a grid with more columns from reading past
    // them.
    for (int c = 0; c < columns && c < 6; ++c) {
      CBCGPGridItem* item = row->GetItem(c);
      if (!item) continue;
      item->SetValue(_variant_t(texts[c]), FALSE);
      item->AllowEdit(FALSE);
    }
    // Item 4 is the due date column. An order with 0 overdue days keeps the normal colour; from 1
    // on it is highlighted.
    if (bHighlightOverdue && data.overdays > 0 && row->GetItem(4)) row->GetItem(4)->SetTextColor(kOverdueColour, FALSE);
    pGrid->AddRow(row, FALSE);
  }
  // The rows were added without redrawing, so the layout is worked out once here for all of them.
  pGrid->AdjustLayout();
}

CWeavGridStatisticsHelp::CWeavGridStatisticsHelp(int nKind, HWND hOwner, int nPosition, CWnd* pPage)
    : CNavigationChartCtrlBasic(nKind, hOwner, nPosition), m_pPage(pPage) {
  // In this tile the inherited time type holds the list type, not a time range; the new orders are
  // shown until a saved choice or a command changes it.
  m_nTimeType = kOrderListNew;
  ResetOptions();
}

CWeavGridStatisticsHelp::~CWeavGridStatisticsHelp() = default;

void CWeavGridStatisticsHelp::ResetOptions() {
  // These are list types too, matching the use of m_nTimeType.
  m_vecAllowedTimeTypes = {kOrderListNearDue, kOrderListNew, kOrderListUnscheduled};
  m_vecAllowedShowTypes = {8, 1};
}

// A list type outside 0 to 2 gives null instead of an index outside the array. Callers must also
// expect null for a valid type before CreateChart has run.
CBCGPGridVisualObject* CWeavGridStatisticsHelp::GetGridObject(int nListType) const {
  return ValidList(nListType) ? m_grids[static_cast<size_t>(nListType)] : nullptr;
}

CBCGPGridCtrl* CWeavGridStatisticsHelp::GetGrid(int nListType) const {
  CBCGPGridVisualObject* object = GetGridObject(nListType);
  return object ? object->GetGridCtrl() : nullptr;
}

CBCGPTextGaugeImpl* CWeavGridStatisticsHelp::GetCaption(int nListType) const {
  return ValidList(nListType) ? m_captions[static_cast<size_t>(nListType)] : nullptr;
}

// Looks through all three grids, hidden ones included, and passes over a grid that has no window,
// since that one has no control id to compare.
CBCGPGridCtrl* CWeavGridStatisticsHelp::FindGridById(UINT nID) const {
  for (int i = 0; i < 3; ++i)
    if (CBCGPGridCtrl* grid = GetGrid(i); grid && grid->GetSafeHwnd() && static_cast<UINT>(grid->GetDlgCtrlID()) == nID)
      return grid;
  return nullptr;
}

void CWeavGridStatisticsHelp::StyleCaptions() {
  const BCGPChartTitleStyle style = CBCGPChartVisualObject::GetTitleStyle(kCaptionTheme, TRUE);
  for (CBCGPTextGaugeImpl* caption : m_captions)
    if (caption) caption->SetTextStyle(style);
}

// Creates the objects of all three lists at once, so that switching lists later needs no new
// windows. The container owns what AddNew returns, and the arrays only point to it. Visibility
// follows m_nTimeType, so a choice loaded before this call is already shown.
void CWeavGridStatisticsHelp::CreateChart(CBCGPVisualContainer* pContainer) {
  if (!pContainer) return;
  for (int list = 0; list < 3; ++list) {
    auto* object = pContainer->AddNew<CBCGPGridVisualObject>();
    object->SetID(kLists[list].visualId);
    object->SetVisible(m_bVisible && list == m_nTimeType);
    // A grid window that cannot be created is only logged, and the other lists are still built.
    if (!object->CreateGrid(std::make_unique<CBCGPGridCtrlEx>(), kLists[list].visualId))
      LOG(WARNING) << "order list " << list << ": no grid window";
    SetupOrderListGrid(object->GetGridCtrl(), m_pPage, list);
    m_grids[static_cast<size_t>(list)] = object;
  }
  for (int list = 0; list < 3; ++list) {
    auto* caption = pContainer->AddNew<CBCGPTextGaugeImpl>();
    caption->SetText(kLists[list].caption);
    caption->SetVisible(m_bVisible && list == m_nTimeType);
    m_captions[static_cast<size_t>(list)] = caption;
  }
  // Has to follow the loop above, because it styles the captions through the pointers stored
  // there.
  StyleCaptions();
}

// Hidden grids are told as well, so a list selected later already has the new look.
void CWeavGridStatisticsHelp::OnChangeVisualManager() {
  for (int list = 0; list < 3; ++list)
    if (CBCGPGridCtrl* grid = GetGrid(list); grid && grid->GetSafeHwnd())
      grid->SendMessage(BCGM_CHANGEVISUALMANAGER, 0, 0);
  StyleCaptions();
}

// Gives all three lists the same two rectangles, so switching lists only changes visibility. A
// tile from top 100 to bottom 400 gets its caption from 111 to 131 and its grid from 150 to 400.
// An empty rectangle is passed on as empty, because with the offsets an all-zero one would give a
// grid with top 50 above bottom 0 in value.
void CWeavGridStatisticsHelp::SetRect(const CBCGPRect& rect) {
  const bool empty = rect.IsRectEmpty();
  const CBCGPRect caption =
      empty ? CBCGPRect()
            : CBCGPRect(rect.left, rect.top + kCaptionOffset, rect.right, rect.top + kCaptionOffset + kCaptionHeight);
  const CBCGPRect grid = empty ? CBCGPRect() : CBCGPRect(rect.left, rect.top + kGridOffset, rect.right, rect.bottom);
  for (CBCGPTextGaugeImpl* c : m_captions)
    if (c) c->SetRect(caption, FALSE);
  for (CBCGPGridVisualObject* g : m_grids)
    if (g) g->SetRect(grid, FALSE);
}

void CWeavGridStatisticsHelp::RefreshData() { StartOrderListRequest(m_nTimeType, m_nKind, m_hOwner); }

// The tile has grids and no chart of points, so both marker overrides do nothing.
void CWeavGridStatisticsHelp::ShowPointMarkers(BOOL) {}

void CWeavGridStatisticsHelp::HidePointMarkers() {}

// The rows go to the grid of the list they were requested for. If the user has moved from list 1
// to list 2 meanwhile, a late reply for list 1 fills its hidden grid and leaves list 2 alone.
void CWeavGridStatisticsHelp::OnDataReady(WPARAM, LPARAM lParam) {
  const auto* result = reinterpret_cast<const tagOrderListResult*>(lParam);
  if (!result || !ValidList(result->nListType)) return;
  FillOrderListGrid(GetGrid(result->nListType), result->rows, TRUE, result->nListType == kOrderListNearDue);
}

void CWeavGridStatisticsHelp::LoadContent(const tagNavigationChartConfig& config) {
  CNavigationChartCtrlBasic::LoadContent(config);
  // Checked after the base class has taken the configuration: a list type outside 0 to 2 would
  // otherwise match no grid and leave the tile blank.
  if (!ValidList(m_nTimeType)) m_nTimeType = kOrderListNew;
}

// The one place that turns m_bVisible and m_nTimeType into visible objects after creation; call it
// after changing either.
void CWeavGridStatisticsHelp::ApplyVisibility() {
  for (int list = 0; list < 3; ++list) {
    const BOOL shown = m_bVisible && list == m_nTimeType;
    if (m_grids[static_cast<size_t>(list)]) m_grids[static_cast<size_t>(list)]->SetVisible(shown, FALSE);
    if (m_captions[static_cast<size_t>(list)]) m_captions[static_cast<size_t>(list)]->SetVisible(shown, FALSE);
  }
}

void CWeavGridStatisticsHelp::SetVisible(BOOL bVisible) {
  // Hiding the tile leaves m_nTimeType as it is, so the same list returns when the tile is shown
  // again.
  m_bVisible = bVisible;
  ApplyVisibility();
}

void CWeavGridStatisticsHelp::AddAnchor(CBCGPVisualLayout* pLayout, int nMoveType, int nSizeType,
                                        const CPoint& ptMoveRatio, const CPoint& ptSizeRatio) {
  CNavigationChartCtrlBasic::AddAnchor(pLayout, nMoveType, nSizeType, ptMoveRatio, ptSizeRatio);
}

// Compares pointers only. Captions count as well as grids, so a click on a caption also opens the
// menu and accepts commands.
BOOL CWeavGridStatisticsHelp::IsOwnObject(const CBCGPBaseVisualObject* pObject) const {
  if (!pObject) return FALSE;
  for (int i = 0; i < 3; ++i)
    if (pObject == m_grids[static_cast<size_t>(i)] || pObject == m_captions[static_cast<size_t>(i)]) return TRUE;
  return FALSE;
}

void CWeavGridStatisticsHelp::BuildMenu(CMenu& menu, BOOL bRowItems) const {
  menu.CreatePopupMenu();
  navseries::AppendItems(menu, {{ID_NAV_CLOSE, u"关闭"},
                                {0, nullptr},
                                {ID_NAV_REFRESH, u"刷新"},
                                {ID_ORDERLIST_NEW, u"新增加工单"},
                                {ID_ORDERLIST_NEAR_DUE, u"近交期加工单"},
                                {ID_ORDERLIST_UNSCHEDULED, u"未排产加工单"}});
  if (bRowItems)
    navseries::AppendItems(menu, {{0, nullptr},
                                  {ID_ORDERLIST_DETAIL, u"查看详情"},
                                  {ID_ORDERLIST_SEARCH, u"查看更多"},
                                  {ID_ORDERLIST_PROGRESS, u"生产进度图表"}});
  navseries::AppendItems(menu, {{0, nullptr}, {ID_NAV_EXPAND, u"最大化"}});
  AppendRefreshAllItem(menu);
}

BOOL CWeavGridStatisticsHelp::OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject,
                                            const CPoint& ptScreen) {
  if (!pPage || !IsOwnObject(pObject)) return FALSE;
  // Stays FALSE for a click on a caption or on a part of the grid without a row, and the menu then
  // has no order commands.
  BOOL rowItems = FALSE;
  for (CBCGPGridVisualObject* object : m_grids) {
    if (object != pObject || !object->GetGridCtrl() || !object->GetGridCtrl()->GetSafeHwnd()) continue;
    // A copy is converted for the hit test, because the menu below still needs the screen
    // position.
    CPoint local = ptScreen;
    object->GetGridCtrl()->ScreenToClient(&local);
    rowItems = object->GetGridCtrl()->HitTest(local, nullptr, TRUE) != nullptr;
  }
  CMenu menu;
  BuildMenu(menu, rowItems);
  pPage->ShowTileMenu(menu, ptScreen);
  return TRUE;
}

// Reads the selection of the clicked grid only. Item 0 is the order number column set up by
// ColumnsOf. A click on a caption matches no grid and gives an empty text, as does a grid without
// a selected row.
CString CWeavGridStatisticsHelp::SelectedOrder(CBCGPBaseVisualObject* pObject) const {
  for (CBCGPGridVisualObject* object : m_grids) {
    if (object != pObject) continue;
    CBCGPGridCtrl* grid = object->GetGridCtrl();
    if (!grid || !grid->GetSafeHwnd()) return CString();
    CBCGPGridRow* row = grid->GetCurSel();
    CBCGPGridItem* item = row ? row->GetItem(0) : nullptr;
    return item ? static_cast<CString>(item->GetValue()) : CString();
  }
  return CString();
}

// TRUE means the command belongs to this tile, even if nothing was done here; close and expand are
// answered that way without any action. FALSE is returned for a foreign object or an unknown
// command.
BOOL CWeavGridStatisticsHelp::OnCommand(CBCGPBaseVisualObject* pObject, UINT nID) {
  if (!IsOwnObject(pObject)) return FALSE;
  switch (nID) {
    case ID_NAV_CLOSE:
    case ID_NAV_EXPAND:
      return TRUE;
    case ID_NAV_REFRESH:
      RefreshData();
      return TRUE;
    case ID_ORDERLIST_DETAIL:
    case ID_ORDERLIST_SEARCH:
    case ID_ORDERLIST_PROGRESS: {
      const CString order = SelectedOrder(pObject);
      // Without a selected order the command counts as handled and opens nothing.
      if (order.IsEmpty()) return TRUE;
      if (nID == ID_ORDERLIST_DETAIL) {
        OrderDetailWindow detail;
        detail.order = order;
        // The flag is set only when the pop-up ends with IDOK; any other ending leaves its former
        // value.
        if (OpenAreaWindow(m_pPage, detail) == IDOK) OrdersChangedFlag() = TRUE;
      } else if (nID == ID_ORDERLIST_SEARCH) {
        tagGridJumpParam param;
        param.nKind = 0;
        param.strText1 = order;
        // The parameter is a local variable passed by address, so it is valid only until this
        // block ends. The order vector further down is under the same rule.
        PageHost().OpenFunction(kOrderSearchFunction, reinterpret_cast<LPARAM>(&param));
      } else {
        PageHost().ShowOrderPicture(order);
        std::vector<CString> orders = {order};
        PageHost().OpenFunction(kProgressReportFunction, reinterpret_cast<LPARAM>(&orders));
      }
      return TRUE;
    }
    default:
      break;
  }
  if (const int list = orderlist::ListOfCommand(nID); list >= 0) {
    // The choice is stored first because ApplyVisibility reads it. The grid appears at once with
    // the rows it already had, and the new ones follow when the worker has finished.
    m_nTimeType = list;
    ApplyVisibility();
    StartOrderListRequest(list, m_nKind, m_hOwner);
    return TRUE;
  }
  return FALSE;
}

BOOL CWeavGridStatisticsHelp::OnUpdateCommandUI(CBCGPBaseVisualObject* pObject, CCmdUI* pCmdUI) {
  if (!pCmdUI || !IsOwnObject(pObject)) return FALSE;
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_CLOSE) {
    // The close item stays in the menu but is greyed for this tile.
    pCmdUI->Enable(FALSE);
    return TRUE;
  }
  if (const int list = orderlist::ListOfCommand(id); list >= 0) {
    // Exactly one of the three list items is checked, the one matching m_nTimeType.
    pCmdUI->SetCheck(list == m_nTimeType ? 1 : 0);
    return TRUE;
  }
  return id == ID_NAV_REFRESH || id == ID_NAV_EXPAND;
}
