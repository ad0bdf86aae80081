/*
 * Hosts the home page's chart tiles in one visual container and passes messages between them, the
 * user and the data queries. OnInitDialog reads the saved configurations, creates the container,
 * builds the tiles and lays them out; the destructor writes the configurations back. A right click
 * stores the object under the cursor, and later menu commands, updates and the date range popup
 * find their tile through it. Query results return as messages that name the tile's kind. A change
 * of visibility or of the expanded tile needs a Layout afterwards, since rectangles are computed
 * from both.
 */
#include "Navigation_New.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridCtrl.h"
#include "BCGPGridPopupDlgItem.h"
#include "BtnTimeDrop.h"
#include "DBGlobalSet.h"
#include "DlgTimeDrop.h"
#include "DuiZhangChartHelp.h"
#include "HomeTiles.h"
#include "Menu.h"
#include "NavigationDlgPopupMenu.h"
#include "NavigationFZDChartHelp.h"
#include "NavigationWPSChartHelp.h"
#include "NavigationWYSChartHelp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "VisualTheme.h"
#include "WeavGridStatisticsHelp.h"
#include "YarnLossRateChartHelp.h"

IMPLEMENT_DYNAMIC(CNavigation_New, CTabDialog)

namespace {

// The tab strip's messages, answered 0 and otherwise ignored: the home page stays shown.
constexpr UINT kTabLeft = 5150, kTabShowing = 5244, kTabShown = 5222;
constexpr COLORREF kContainerFill = RGB(245, 245, 245);
constexpr double kContainerOpacity = 0.2;
constexpr int kScrollBarStyle = 4;

// The tiles in their order: kind and position.
struct TileSlot {
  int kind;
  int position;
};
// BuildTiles creates the tiles in this order and sorts them by position only at the end, so this
// order also settles ties.
constexpr TileSlot kTileSlots[] = {{kTileIncome, 0},    {kTileOrderOutput, 1},  {kTileOrderAnalysis, 2},
                                   {kTileOrderList, 3}, {kTileWorkerOutput, 4}, {kTileYarnLoss, 5}};

std::unique_ptr<CNavigationChartCtrlBasic> MakeTile(int kind, CWnd* page, int position) {
  const HWND owner = page->GetSafeHwnd();
  switch (kind) {
    case kTileIncome:
      return std::make_unique<CDuiZhangChartHelp>(kind, owner, position);
    case kTileOrderOutput:
      return std::make_unique<CNavigationWPSChartHelp>(kind, owner, position);
    case kTileOrderAnalysis:
      return std::make_unique<CNavigationFZDChartHelp>(kind, owner, position);
    case kTileWorkerOutput:
      return std::make_unique<CNavigationWYSChartHelp>(kind, owner, position, page);
    case kTileYarnLoss:
      return std::make_unique<CYarnLossRateChartHelp>(kind, owner, position);
    case kTileOrderList:
      return std::make_unique<CWeavGridStatisticsHelp>(kind, owner, position, page);
    // An unknown kind gives null, which BuildTiles logs and leaves out; FindTile then finds
    // nothing for it.
    default:
      return nullptr;
  }
}

// Only the exact text "1" turns a tile on while the page is built; "0" or "01" leave it off.
BOOL SwitchShows(const CString& value) { return value.CompareNoCase(u"1") == 0; }

// With 5 seconds left, "刷新" becomes "刷新(5s)"; at 0 or below the text comes back unchanged.
CString LockCaption(const char16_t* text, int seconds) {
  CString caption = text;
  if (seconds > 0) {
    CString left;
    left.Format(u"(%ds)", seconds);
    caption += left;
  }
  return caption;
}

// The dialog's template is made in code rather than in a resource, so it has to be registered
// before the window is created. The constructor does this.
void RegisterPageTemplate() {
  using namespace loom::ui;
  RegisterPageTemplateOnce(
      CNavigation_New::IDD, 600, 300,
      {PushButton(u"刷新", IDC_NAV_REFRESH, 0, 0, 60, 14), EditText(IDC_NAV_RANGE_EDIT, 0, 20, 80, 14)});
}

}  // namespace

// The last three entries use messages registered by name, whose numbers are known only at run
// time, so they need ON_REGISTERED_MESSAGE instead of ON_MESSAGE.
BEGIN_MESSAGE_MAP(CNavigation_New, CTabDialog)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_TIMER()
  ON_WM_CONTEXTMENU()
  ON_BN_CLICKED(IDC_NAV_REFRESH, &CNavigation_New::OnRefreshButton)
  ON_COMMAND_RANGE(ID_NAV_FIRST, ID_NAV_LAST, &CNavigation_New::OnNavCommand)
  ON_UPDATE_COMMAND_UI_RANGE(ID_NAV_FIRST, ID_NAV_LAST, &CNavigation_New::OnUpdateNavCommand)
  ON_MESSAGE(UM_NAV_TILE_DATA, &CNavigation_New::OnTileData)
  ON_MESSAGE(UM_NAV_PROCESS_DATA, &CNavigation_New::OnProcessData)
  ON_MESSAGE(UM_NAV_CONTAINER_SELCHANGE, &CNavigation_New::OnContainerSelChange)
  ON_MESSAGE(UM_NAV_CONTAINER_DBLCLICK, &CNavigation_New::OnContainerDblClick)
  ON_MESSAGE(UM_NAV_TILE_EXPAND, &CNavigation_New::OnTileExpand)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CNavigation_New::OnRangeChosen)
  ON_MESSAGE(UM_APPLY_HOME_TILES, &CNavigation_New::OnApplyHomeTiles)
  ON_MESSAGE(kTabLeft, &CNavigation_New::OnTabIgnored)
  ON_MESSAGE(kTabShowing, &CNavigation_New::OnTabIgnored)
  ON_MESSAGE(kTabShown, &CNavigation_New::OnTabIgnored)
  ON_REGISTERED_MESSAGE(BCGM_GRID_SEL_CHANGED, &CNavigation_New::OnGridSelChanged)
  ON_REGISTERED_MESSAGE(BCGM_ON_CHART_AFTER_RECALC_LAYOUT, &CNavigation_New::OnChartLayoutDone)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CNavigation_New::OnVisualManagerChanged)
END_MESSAGE_MAP()

CNavigation_New::CNavigation_New(CWnd* pParent) : CTabDialog(IDD, pParent) {
  RegisterPageTemplate();
  EnableVisualManagerStyle(TRUE, TRUE);
}

CNavigation_New::~CNavigation_New() {
  // A page that never initialised (lite mode) holds none of the user's tiles: it writes nothing.
  if (m_bInitialised) SaveTiles();
}

// Each tile writes its configuration before the tiles are destroyed. The two raw pointers are
// reset with them, as they would otherwise refer to things that may be gone. The page has no tiles
// after this call.
void CNavigation_New::SaveTiles() {
  m_vecConfigs.clear();
  for (auto& tile : m_vecTiles) {
    tagNavigationChartConfig config;
    tile->SaveConfig(config);
    m_vecConfigs.push_back(std::move(config));
  }
  m_vecTiles.clear();
  m_pExpandedTile = nullptr;
  m_pClickedObject = nullptr;
  hometiles::WriteConfigs(m_vecConfigs);
}

void CNavigation_New::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_NAV_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_NAV_RANGE_EDIT, m_editRange);
}

BOOL CNavigation_New::OnInitDialog() {
  CTabDialog::OnInitDialog();
  m_strHelpVideo = PageHost().m_strDataRoot + u"\\用户文件\\订单\\HelpVideo\\导航栏和首页.mp4";
  // Both controls stay hidden but are still in use: the button carries the lock countdown, and the
  // edit box holds the popup and the range text that OnRangeChosen reads.
  m_btnRefresh.ShowWindow(SW_HIDE);
  m_editRange.ShowWindow(SW_HIDE);
  // Read before BuildTiles, which looks up each tile's saved configuration in this list.
  m_vecConfigs = hometiles::ReadConfigs();
  CRect client;
  GetClientRect(&client);
  m_wndContainer.Create(client, this, IDC_NAV_CONTAINER, WS_CHILD | WS_VISIBLE);
  m_wndContainer.SetOwner(this);
  // The tiles must exist before Layout, which returns at once while the container is empty.
  BuildTiles();
  Layout();
  // BuildTiles has just refreshed the visible tiles, so the first showing of the page would only
  // repeat the same queries.
  m_bSkipFirstShow = TRUE;
  m_bInitialised = TRUE;
  return TRUE;
}

// Works in passes: make the tiles, decide which are shown, then load, create and refresh each one,
// and sort last. Visibility comes before creation because CreateChart already reads it.
void CNavigation_New::BuildTiles() {
  CBCGPVisualContainer* container = m_wndContainer.GetVisualContainer();
  container->SetFillBrush(kContainerFill, kContainerOpacity);
  container->SetDrawDynamicObjectsOnTop(FALSE);
  container->EnableScrollBars(TRUE, kScrollBarStyle);
  for (const TileSlot& slot : kTileSlots) {
    if (auto tile = MakeTile(slot.kind, this, slot.position))
      m_vecTiles.push_back(std::move(tile));
    else
      LOG(INFO) << "home tile of kind " << slot.kind << " not built yet";
  }
  const BOOL lite = PageHost().m_bLiteMode != 0;
  for (const tagHomeTileSwitch& s : hometiles::Switches()) {
    CNavigationChartCtrlBasic* tile = FindTile(s.nKind);
    if (!tile) continue;
    // A tile needs its switch on and the user's permission. In lite mode the test stops at once,
    // so no switch is looked up and no tile runs a query.
    const BOOL shown = !lite && SwitchShows(CDBGlobalSetList::GetShared()->GetValue(s.name, CString())) &&
                       PageHost().m_currentUser.HasPermission(s.nPermission);
    // Each shown tile adds its own bit to the mask; CloseClickedTile takes it out again.
    if (shown) m_nShownMask |= s.nMaskBit;
    tile->SetVisible(shown);
  }
  for (auto& tile : m_vecTiles) {
    const auto saved = std::find_if(m_vecConfigs.begin(), m_vecConfigs.end(),
                                    [&](const tagNavigationChartConfig& c) { return c.nCtrlID == tile->GetKind(); });
    // Loaded before CreateChart, so that the chart is created with the saved settings, such as the
    // chart type.
    if (saved != m_vecConfigs.end()) tile->LoadConfig(*saved);
    tile->CreateChart(container);
    // A refresh can send its result back to this page before it returns. That works because the
    // tile is already in the list, where FindTile looks, but the list must not be changed during
    // this loop.
    if (tile->IsVisible()) tile->RefreshData();
  }
  // Layout hands out rectangles in list order, so the order here is the order on screen. Tiles
  // with equal positions keep their creation order. Only the owning pointers move, so a plain
  // pointer to a tile stays valid.
  std::stable_sort(m_vecTiles.begin(), m_vecTiles.end(),
                   [](const auto& a, const auto& b) { return a->GetPosition() < b->GetPosition(); });
  container->SetDirty();
  container->Redraw();
}

CNavigationChartCtrlBasic* CNavigation_New::FindTile(int nKind) const {
  for (const auto& tile : m_vecTiles)
    if (tile->GetKind() == nKind) return tile.get();
  return nullptr;
}

// Gives null for a null object and for one that belongs to no tile, such as the container's
// background.
CNavigationChartCtrlBasic* CNavigation_New::OwnerOf(const CBCGPBaseVisualObject* pObject) const {
  if (!pObject) return nullptr;
  for (const auto& tile : m_vecTiles)
    if (tile->IsOwnObject(pObject)) return tile.get();
  return nullptr;
}

void CNavigation_New::Layout() {
  if (!m_wndContainer.GetSafeHwnd()) return;
  CBCGPVisualContainer* container = m_wndContainer.GetVisualContainer();
  if (container->GetCount() == 0) return;
  CRect rect;
  m_wndContainer.GetClientRect(&rect);
  container->SetRect(rect);
  std::vector<BOOL> visible;
  // -1 stands for no expanded tile.
  int expanded = -1;
  for (size_t i = 0; i < m_vecTiles.size(); ++i) {
    visible.push_back(m_vecTiles[i]->IsVisible());
    if (m_vecTiles[i].get() == m_pExpandedTile) expanded = static_cast<int>(i);
  }
  // The flags, the rectangles and the tiles share one index, so LayoutTiles has to return one
  // rectangle per tile, hidden ones included.
  const std::vector<CBCGPRect> rects = hometiles::LayoutTiles(rect, visible, expanded);
  for (size_t i = 0; i < m_vecTiles.size(); ++i) m_vecTiles[i]->SetRect(rects[i]);
  m_wndContainer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CNavigation_New::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  // Windows sends size messages while the dialog is being created, before OnInitDialog has made
  // the container.
  if (!m_wndContainer.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_wndContainer.MoveWindow(&client);
  Layout();
  m_wndContainer.MoveWindow(&client);
}

void CNavigation_New::OnShowWindow(BOOL bShow, UINT nStatus) {
  CTabDialog::OnShowWindow(bShow, nStatus);
  // A show message can also come before OnInitDialog has finished, when there is nothing to
  // refresh.
  if (!m_bInitialised) return;
  if (bShow) {
    if (m_bSkipFirstShow)
      m_bSkipFirstShow = FALSE;
    else
      RefreshAll();
    // The automatic refresh runs only while the page is shown; hiding it stops the timer, and
    // showing it again refreshes at once and restarts the interval.
    SetTimer(kNavAutoRefreshTimer, kNavAutoRefreshMs, nullptr);
  } else {
    KillTimer(kNavAutoRefreshTimer);
    LOG(INFO) << "kill auto refresh";
  }
}

void CNavigation_New::RefreshAll() {
  for (auto& tile : m_vecTiles) tile->RefreshData();
  LOG(INFO) << "do refresh";
}

void CNavigation_New::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kNavAutoRefreshTimer) {
    RefreshAll();
  } else if (nIDEvent == kNavRefreshLockTimer) {
    // With 2 seconds left, the first tick shows 1 and the next reaches 0, which enables the button
    // and ends the timer in the same call.
    --m_nLockSeconds;
    UpdateRefreshButton();
    if (m_nLockSeconds <= 0) {
      KillTimer(kNavRefreshLockTimer);
      LOG(INFO) << "kill refresh limit timer";
    }
  } else {
    CTabDialog::OnTimer(nIDEvent);
  }
}

void CNavigation_New::ManualRefresh() {
  LOG(INFO) << "click refresh";
  // The lock is set before the refresh, so the button is already disabled while the queries run.
  // The ticks arrive through the message loop, so the countdown moves on only after control
  // returns there.
  m_nLockSeconds = static_cast<int>(kNavRefreshLockSeconds);
  UpdateRefreshButton();
  SetTimer(kNavRefreshLockTimer, 1000, nullptr);
  RefreshAll();
}

void CNavigation_New::UpdateRefreshButton() {
  if (!m_btnRefresh.GetSafeHwnd()) return;
  m_btnRefresh.SetWindowText(LockCaption(u"刷新", m_nLockSeconds));
  m_btnRefresh.EnableWindow(m_nLockSeconds <= 0);
}

void CNavigation_New::OnRefreshButton() {
  // The menu item for refreshing all tiles makes the same test in OnNavCommand, so both ways share
  // one lock.
  if (m_nLockSeconds > 0) return;
  ManualRefresh();
}

void CNavigation_New::OnContextMenu(CWnd*, CPoint point) {
  // While a menu is open, the stored object must stay as it is, because that menu's command will
  // still use it.
  if (CBCGPPopupMenu::GetActiveMenu()) return;
  // Cleared before the hit tests, so a click that finds no object doesn't leave the previous tile
  // as the target.
  m_pClickedObject = nullptr;
  if (!m_wndContainer.GetSafeHwnd()) return;
  CRect window;
  m_wndContainer.GetWindowRect(&window);
  if (!window.PtInRect(point)) return;
  CPoint local = point;
  // The message gives screen coordinates, while the container looks up objects by its own.
  m_wndContainer.ScreenToClient(&local);
  CBCGPBaseVisualObject* object = m_wndContainer.GetVisualContainer()->GetFromPoint(local);
  if (!object || !object->IsVisible()) return;
  // Kept after the menu closes: the command handlers, and later OnRangeChosen, use it to find the
  // tile.
  m_pClickedObject = object;
  // The first tile that answers TRUE has dealt with the click; the rest aren't asked.
  for (auto& tile : m_vecTiles)
    if (tile->OnContextMenu(this, object, point)) break;
}

// Sets the items' state by hand before the menu opens, by running each through the same
// UpdateCommand that serves the command update messages.
void CNavigation_New::UpdateMenuItems(CMenu& menu) {
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    const UINT id = menu.GetMenuItemID(static_cast<int>(i));
    // Separators have id 0 and submenus give -1, so both fall outside the range and are left
    // alone.
    if (id < ID_NAV_FIRST || id > ID_NAV_LAST) continue;
    CCmdUI state;
    state.m_nID = id;
    CString text;
    menu.GetMenuString(id, text, MF_BYCOMMAND);
    state.SetText(text);
    UpdateCommand(&state);
    // ModifyMenu replaces the whole item, so text, enabled state and check mark must all be passed
    // again or they would be lost.
    UINT flags = MF_BYCOMMAND | MF_STRING | (state.m_bEnabled ? MF_ENABLED : MF_GRAYED);
    if (state.m_nCheck) flags |= MF_CHECKED;
    menu.ModifyMenu(id, flags, id, state.GetText());
  }
}

void CNavigation_New::ShowTileMenu(CMenu& menu, const CPoint& ptScreen) {
  UpdateMenuItems(menu);
  TrackBcgPopupMenu(this, &menu, ptScreen.x, ptScreen.y);
}

// Commands that the page carries out itself come first, and the others go to the tiles, where the
// first to accept ends the search. UpdateCommand has to cover the same ids.
void CNavigation_New::OnNavCommand(UINT nID) {
  if (nID == ID_NAV_REFRESH_ALL) {
    if (m_nLockSeconds <= 0) ManualRefresh();
    return;
  }
  if (nID == ID_NAV_CLOSE) {
    CloseClickedTile();
    return;
  }
  if (nID == ID_NAV_CUSTOM_RANGE) {
    OpenCustomRange();
    return;
  }
  if (nID == ID_NAV_EXPAND) {
    m_wndContainer.SendExpandRequest();
    return;
  }
  for (auto& tile : m_vecTiles) {
    if (!tile->OnCommand(m_pClickedObject, nID)) continue;
    // These three numbers overlap with ids of other tiles, 30056 being the worker tile's wages
    // item, so the kind is checked as well. Only for the order list do they lead to a new layout.
    if (tile->GetKind() == kTileOrderList && nID >= 30056 && nID <= 30058) Layout();
    break;
  }
}

BOOL CNavigation_New::UpdateCommand(CCmdUI* pCmdUI) {
  const UINT id = pCmdUI->m_nID;
  if (id == ID_NAV_REFRESH_ALL) {
    pCmdUI->Enable(m_nLockSeconds <= 0);
    pCmdUI->SetText(LockCaption(u"刷新全部图表", m_nLockSeconds));
    return TRUE;
  }
  // The item stays enabled for every user; CloseClickedTile checks the role when it is chosen.
  if (id == ID_NAV_CLOSE) {
    pCmdUI->Enable(TRUE);
    return TRUE;
  }
  if (id == ID_NAV_EXPAND) {
    pCmdUI->SetText(m_pExpandedTile ? u"最小化" : u"最大化");
    return TRUE;
  }
  // A tile answers only for the object last clicked. FALSE at the end means that no one set the
  // item's state.
  for (auto& tile : m_vecTiles)
    if (tile->OnUpdateCommandUI(m_pClickedObject, pCmdUI)) return TRUE;
  return FALSE;
}

void CNavigation_New::OnUpdateNavCommand(CCmdUI* pCmdUI) {
  if (pCmdUI) UpdateCommand(pCmdUI);
}

// Closing a tile turns off its global switch, so it also stays away when the page is next built.
void CNavigation_New::CloseClickedTile() {
  if (!PageHost().m_currentUser.isManager) {
    ShowMessageBox(u"职务为【管理员】才可以操作！", CString(), MB_OK);
    return;
  }
  CNavigationChartCtrlBasic* tile = OwnerOf(m_pClickedObject);
  if (!tile) return;
  const tagHomeTileSwitch* s = hometiles::SwitchOfKind(tile->GetKind());
  if (!s) {
    LOG(WARNING) << "无法根据ID找到相关数据,ID : " << tile->GetKind();
    return;
  }
  // The switch is saved first, and the screen changes only if that worked; after a failure the
  // tile stays and the user sees a tip.
  if (!CDBGlobalSetData::RequestUpdateInt(s->name, PageHost().m_currentUser.cUCode, 0, CString())) {
    ShowColoredTip(u"关闭图表失败！", kTipRed, 2);
    return;
  }
  tile->SetVisible(FALSE);
  // Otherwise Layout would go on giving the space to a tile that is now hidden.
  if (m_pExpandedTile == tile) m_pExpandedTile = nullptr;
  // Clears just this tile's bit: a mask of 7 with bit 2 removed becomes 5.
  m_nShownMask &= ~s->nMaskBit;
  Layout();
  CRect client;
  GetClientRect(&client);
  m_wndContainer.MoveWindow(&client);
}

void CNavigation_New::OpenCustomRange() {
  CNavigationChartCtrlBasic* tile = OwnerOf(m_pClickedObject);
  if (!tile) return;
  CString caption, start, end;
  tile->GetCustomRange(caption, start, end);
  auto dlg = std::make_unique<CDlgTimeDrop>();
  // The popup takes ownership of the dialog on creation, so this plain pointer is good only as
  // long as the popup lives.
  CDlgTimeDrop* raw = dlg.get();
  // The callback uses this page, so the page must outlive the popup. It clears m_pRangePopup
  // first, which lets tiles be expanded again.
  raw->m_fnClosePopup = [this](BOOL bOK, CDlgTimeDrop& d) {
    m_pRangePopup = nullptr;
    m_editRange.ClosePopupDlg(bOK, &d);
  };
  auto* popup = new CNavigationDlgPopupMenu(std::move(dlg), IDD_TIME_DROP);  // deletes itself when closed
  popup->SetRightAlign(TRUE);
  if (CBCGPPopupMenu* open = CBCGPPopupMenu::GetActiveMenu()) open->SendMessage(WM_CLOSE);
  // Empty or unreadable text gives a time marked invalid, which the lines below replace.
  auto parsed = [](const CString& text) {
    COleDateTime t;
    if (text.IsEmpty() || !t.ParseDateTime(text)) t.SetStatus(COleDateTime::invalid);
    return t;
  };
  raw->m_dtStart = parsed(start);
  raw->m_dtEnd = parsed(end);
  // If neither date can be read, both become the current time; if only the end can't be read, it
  // takes the start, which gives a range at a single point.
  if (raw->m_dtStart.GetStatus() != COleDateTime::valid) raw->m_dtStart = COleDateTime::GetCurrentTime();
  if (raw->m_dtEnd.GetStatus() != COleDateTime::valid) raw->m_dtEnd = raw->m_dtStart;
  raw->m_strCaption = caption;
  CPoint cursor;
  GetCursorPos(&cursor);
  // While this is set, OnTileExpand ignores requests, so the layout doesn't change under an open
  // popup.
  m_pRangePopup = raw;
  m_editRange.AttachPopup(popup);
  // If the popup can't be created, both references to it are taken back before it is closed, so
  // that neither outlives it.
  if (!popup->Create(this, cursor.x, cursor.y, nullptr)) {
    m_pRangePopup = nullptr;
    m_editRange.AttachPopup(nullptr);
    popup->CloseMenu();
  }
}

LRESULT CNavigation_New::OnRangeChosen(WPARAM, LPARAM) {
  CString start, end, caption;
  m_editRange.GetRangeText(start, end, 0, 0);
  m_editRange.GetWindowText(caption);
  LOG(INFO) << " StartTime : " << start.ToUtf8() << " EndTime : " << end.ToUtf8() << " Show : " << caption.ToUtf8();
  // The range belongs to the tile whose menu opened the popup, still known through the stored
  // object.
  CNavigationChartCtrlBasic* tile = OwnerOf(m_pClickedObject);
  if (!tile) return 0;
  // The range is stored before the refresh because the refresh reads it. The order analysis tile
  // needs one more step in between.
  tile->SetCustomRange(caption, start, end);
  if (tile->GetKind() == kTileOrderAnalysis) ApplyCustomRangeChoice(tile);
  tile->RefreshData();
  return 0;
}

LRESULT CNavigation_New::OnTileExpand(WPARAM, LPARAM lParam) {
  if (m_pRangePopup) return 0;
  // With a tile already expanded, a request ends the expansion wherever the point lies; the point
  // matters only when one is to be expanded.
  if (m_pExpandedTile) {
    m_pExpandedTile = nullptr;
    LOG(INFO) << "stop expand";
  } else {
    const auto* point = reinterpret_cast<const CBCGPPoint*>(lParam);
    CBCGPBaseVisualObject* object = point ? m_wndContainer.GetVisualContainer()->GetFromPoint(*point) : nullptr;
    CNavigationChartCtrlBasic* tile = object && object->IsVisible() ? OwnerOf(object) : nullptr;
    if (!tile) {
      LOG(INFO) << "找不到点击的图表";
      return 0;
    }
    m_pExpandedTile = tile;
  }
  // FALSE keeps the expanded tile just chosen; TRUE would clear it again before the layout.
  ApplyTileSettings(m_nShownMask, FALSE);
  return 0;
}

void CNavigation_New::ApplyTileSettings(int nShownMask, BOOL bRestoreLayout) {
  m_nShownMask = nShownMask;
  if (bRestoreLayout) m_pExpandedTile = nullptr;
  const BOOL lite = PageHost().m_bLiteMode != 0;
  // What is shown follows from each tile's switch and the user's permission, not from the mask
  // passed in, which is only stored. Tiles that come out as shown also fetch their data again.
  for (auto& tile : m_vecTiles) {
    if (lite) {
      tile->SetVisible(FALSE);
      continue;
    }
    const tagHomeTileSwitch* s = hometiles::SwitchOfKind(tile->GetKind());
    // A kind without a switch keeps the visibility it had.
    if (!s) continue;
    const int value = _wtoi(CDBGlobalSetData::RequestValue(s->name));
    const BOOL shown = value != 0 && PageHost().m_currentUser.HasPermission(s->nPermission);
    tile->SetVisible(shown);
    if (shown) tile->RefreshData();
  }
  // Runs after the loop, when the visibility of all tiles is settled.
  Layout();
  if (m_wndContainer.GetSafeHwnd()) {
    CRect rect;
    m_wndContainer.GetClientRect(&rect);
    m_wndContainer.GetVisualContainer()->SetRect(rect);
    LOG(INFO) << "Container Rect L :" << rect.left << " R :" << rect.right << " T :" << rect.top
              << " B :" << rect.bottom;
    m_wndContainer.GetVisualContainer()->SetDirty();
    m_wndContainer.GetVisualContainer()->Redraw();
  }
}

// The global settings were saved: the tiles follow their switches again (wParam the shown mask,
// lParam whether an expanded tile ends).
LRESULT CNavigation_New::OnApplyHomeTiles(WPARAM wParam, LPARAM lParam) {
  ApplyTileSettings(static_cast<int>(wParam), static_cast<BOOL>(lParam));
  return 0;
}

LRESULT CNavigation_New::OnTileData(WPARAM wParam, LPARAM lParam) {
  // lParam may point to data on the sender's stack, as with the worker output rows, so the tile
  // has to use it within this call. Data for a kind that wasn't built is dropped.
  if (CNavigationChartCtrlBasic* tile = FindTile(static_cast<int>(wParam))) tile->OnDataReady(wParam, lParam);
  return 0;
}

LRESULT CNavigation_New::OnProcessData(WPARAM wParam, LPARAM lParam) {
  // This message names no tile, so it goes to the order analysis tile by its fixed kind.
  if (CNavigationChartCtrlBasic* tile = FindTile(kTileOrderAnalysis)) tile->OnDataReady(wParam, lParam);
  return 0;
}

LRESULT CNavigation_New::OnContainerSelChange(WPARAM, LPARAM) {
  LOG(INFO) << "OnContinerCboSelChange";
  // The new selection isn't passed on; the tile's refresh reads it from its combo. A hidden tile
  // is left alone.
  if (CNavigationChartCtrlBasic* tile = FindTile(kTileWorkerOutput); tile && tile->IsVisible()) tile->RefreshData();
  return 0;
}

LRESULT CNavigation_New::OnContainerDblClick(WPARAM wParam, LPARAM lParam) {
  const auto* point = reinterpret_cast<const CBCGPPoint*>(lParam);
  // Only a wParam of 0 with a point is handled; the point is already in the container's
  // coordinates and goes to the lookup unchanged.
  if (wParam != 0 || !point) return 0;
  CBCGPBaseVisualObject* object = m_wndContainer.GetVisualContainer()->GetFromPoint(*point);
  if (!object || !object->IsVisible()) return 0;
  for (auto& tile : m_vecTiles)
    if (tile->OnDblClickObject(object, *point)) break;
  return 0;
}

LRESULT CNavigation_New::OnTabIgnored(WPARAM, LPARAM) { return 0; }

// A selection in an order list's grid (wParam its control id): the order's picture.
LRESULT CNavigation_New::OnGridSelChanged(WPARAM wParam, LPARAM) {
  // The cast gives null for a missing tile, and each step below passes null on, so without a tile,
  // grid, selected row or first cell nothing is shown.
  const auto* list = dynamic_cast<CWeavGridStatisticsHelp*>(FindTile(kTileOrderList));
  CBCGPGridCtrl* grid = list ? list->FindGridById(static_cast<UINT>(wParam)) : nullptr;
  CBCGPGridRow* row = grid ? grid->GetCurSel() : nullptr;
  CBCGPGridItem* item = row ? row->GetItem(0) : nullptr;
  if (item) PageHost().ShowOrderPicture(static_cast<CString>(item->GetValue()));
  return 0;
}

// A chart laid out (wParam its id): the worker output tile fits its long worker axis.
LRESULT CNavigation_New::OnChartLayoutDone(WPARAM wParam, LPARAM) {
  // Layouts of the other charts end here. The worker tile's zoom can cause another layout that
  // returns to this handler, and the tile itself breaks that cycle.
  if (static_cast<UINT>(wParam) != kWorkerOutputChartID) return 0;
  if (CNavigationChartCtrlBasic* tile = FindTile(kTileWorkerOutput))
    tile->OnChartLayoutChanged(m_pExpandedTile != nullptr);
  return 0;
}

// The theme changed: every tile follows it, and the container is drawn again at once.
LRESULT CNavigation_New::OnVisualManagerChanged(WPARAM, LPARAM) {
  // The tiles take on the new theme before the container is redrawn, so the immediate paint
  // already uses it.
  for (auto& tile : m_vecTiles) tile->OnChangeVisualManager();
  if (m_wndContainer.GetSafeHwnd()) m_wndContainer.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  return 0;
}
