/*
 * Runs the program's top-level window: it builds the menu bar, toolbar, status bar and docked
 * navigation pane, then passes work on to the tab view. Requests to open a function arrive as
 * window messages and go to the active view, while menu and toolbar commands first pass the
 * permission test in OnCommand. Two timers share the automatic lock: a minute check hands over to
 * a finer one when the idle limit is near. Closing, logging out and restarting ask about unsaved
 * pages before anything is torn down. At the end, ShowMainFrame must succeed before RunMainFrame
 * has a frame to run.
 */
#include "MainFrm.h"

#include "AboutDlg.h"

#include <glog/logging.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "AppHelpers.h"
#include "BCGPToolBarsCustomizeDialog.h"
#include "Cursor.h"
#include "DlgCustomerService.h"
#include "DlgDesktop.h"
#include "DlgFieldSet.h"
#include "DlgLockScr.h"
#include "DlgLockScreenSettings.h"
#include "DlgLoginNewVer.h"
#include "DlgNotify.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "IdleTime.h"
#include "IniFile.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "NavigationEntry.h"
#include "PrintLoomreportOperat.h"
#include "Process.h"
#include "ProgressDialogImplement.h"
#include "Relaunch.h"
#include "ResourceControls.h"
#include "TerminateSignal.h"
#include "TipDlgDictionary.h"
#include "VisualTheme.h"
#include "WizardsDlg.h"

IMPLEMENT_DYNAMIC(CMainFrame, CBCGPFrameWnd)

namespace {

constexpr char16_t kAppName[] = u"Loomdesk";
constexpr char16_t kAppTitle[] = u"Loomdesk";  // string 101
// Sent by the tab view when another tab becomes active (tab index, tab window).
const UINT kChangeActiveTab = RegisterWindowMessage(u"BCGM_CHANGE_ACTIVE_TAB");
// The position in this array is the pane number used throughout the file, so kPaneUnits,
// m_nPaneWidths and the control list in CreateStatusBar have to keep the same order and length.
constexpr UINT kIndicators[] = {1254, 1128, 4181, 4182, 3845, 3846, 4705};
// Wanted pane widths in units of PaneUnit; together they make 22 units. With a unit of 40 pixels
// pane 0 asks for 160 and pane 1 for 320.
constexpr int kPaneUnits[] = {4, 8, 2, 2, 2, 2, 2};

// The frame's menus and its toolbar resource.
void RegisterFrameResources() {
  using namespace loom::ui;
  // The constructor of each frame comes through here, so the flag keeps a second frame from
  // registering the same templates again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterToolBarTemplate(IDR_RIGHT_TOOLBAR, {ID_NOTICE_BUTTON});
  RegisterMenuTemplate(
      IDR_SYSTEM_MENU,
      {MenuCommand(u"全局配置", 32870), MenuCommand(u"导航页设置", 33356), MenuCommand(u"显示导航页", 33357),
       MenuPopup(u"打印配置",
                 {MenuCommand(u"单据管理器", 32871), MenuSeparator(), MenuCommand(u"打印吊牌", 32872), MenuSeparator(),
                  MenuCommand(u"单据设计器", 32873), MenuSeparator(), MenuCommand(u"打印模板库", 33349)}),
       MenuPopup(u"更多配置", {MenuCommand(u"数据字典", 33290), MenuCommand(u"尺码管理", 33493),
                               MenuCommand(u"基础信息", 33272), MenuCommand(u"修改密码", 32800),
                               MenuPopup(u"界面风格", {MenuCommand(u"&蓝色", 241), MenuCommand(u"&浅色", 247),
                                                       MenuCommand(u"&深色", 248)}),
                               MenuCommand(u"电子秤配置", 33101), MenuCommand(u"消息和通知配置", 33333),
                               MenuCommand(u"字段设置", 33343)}),
       MenuCommand(u"操作日志", 33463), MenuCommand(u"检查更新", 33270), MenuSeparator(),
       MenuCommand(u"注销登录", ID_LOGOUT)});
  RegisterMenuTemplate(IDR_LOCK_MENU,
                       {MenuCommand(u"离开锁屏(F11)", ID_LOCK_SCREEN), MenuCommand(u"设置", ID_LOCK_SETTINGS)});
}

// Logged once per name: a part the frame would call is not linked into this program (a test
// program that registers only some parts).
void NotInProgram(const char* what) {
  // Lives as long as the process, which is what limits the log to one line per name.
  static std::vector<std::string> said;
  if (std::find(said.begin(), said.end(), what) != said.end()) return;
  said.emplace_back(what);
  LOG(INFO) << "main frame: " << what << " left out: not in this program";
}

constexpr UINT ID_GLOBAL_CONFIG = 32870;
constexpr UINT ID_REPORT_DESIGNER = 32873;
}  // namespace

BEGIN_MESSAGE_MAP(CMainFrame, CBCGPFrameWnd)
  ON_MESSAGE(UM_PAGE_NOTIFY, &CMainFrame::ForwardPageNotify)
  ON_REGISTERED_MESSAGE(kChangeActiveTab, &CMainFrame::OnChangeActiveTab)
  ON_MESSAGE(UM_TIP_CLICKED, &CMainFrame::OnTipClicked)
  ON_WM_CREATE()
  ON_MESSAGE(UM_OPEN_FUNCTION, &CMainFrame::OnOpenFunction)
  ON_MESSAGE(UM_OPEN_FUNCTION_CHECKED, &CMainFrame::OnOpenFunctionChecked)
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_UPDATE_COMMAND_UI(1254, &CMainFrame::OnUpdateStatusPane)
  ON_UPDATE_COMMAND_UI(1128, &CMainFrame::OnUpdateStatusPane)
  ON_UPDATE_COMMAND_UI(4183, &CMainFrame::OnUpdateStatusPane)
  ON_COMMAND(ID_LOGOUT, &CMainFrame::OnLogoutCommand)
  ON_COMMAND(ID_LOCK_SCREEN, &CMainFrame::LockScreen)
  ON_WM_TIMER()
  ON_MESSAGE(UM_RESTART_PROGRAM, &CMainFrame::OnRestartProgram)
  ON_MESSAGE(UM_APPLY_HOME_TILES, &CMainFrame::OnApplyHomeTiles)
  ON_MESSAGE(UM_OWN_FACTORY_SAVED, &CMainFrame::OnOwnFactorySaved)
  ON_MESSAGE(UM_SESSION_EXPIRED, &CMainFrame::OnSessionExpired)
  ON_COMMAND(ID_LOCK_SETTINGS, &CMainFrame::OnLockSettings)
  ON_WM_SIZE()
  ON_COMMAND(IDC_SHOW_PICTURE, &CMainFrame::OnShowPictureFloat)
  ON_COMMAND(IDC_MATERIAL, &CMainFrame::OnToggleMaterialWindow)
  ON_COMMAND(IDC_SEND_RECEIVE_SUM, &CMainFrame::OnToggleSendReceiveSum)
  ON_COMMAND(IDC_SCHEDULE, &CMainFrame::OnToggleScheduleDetails)
  ON_COMMAND(ID_NOTICE_BUTTON, &CMainFrame::OnNoticeButton)
  ON_COMMAND(IDC_MOBILE_LINK, &CMainFrame::OnMobileLink)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CMainFrame::OnChangeVisualManager)
  ON_MESSAGE(UM_CHILD_CLOSED_PICTURE, &CMainFrame::OnPictureWindowClosed)
  ON_MESSAGE(UM_CHILD_CLOSED_MATERIAL, &CMainFrame::OnMaterialWindowClosed)
  ON_MESSAGE(UM_CHILD_CLOSED_FZD, &CMainFrame::OnScheduleDetailsClosed)
  ON_MESSAGE(UM_CHILD_CLOSED_SF_SUM, &CMainFrame::OnSendReceiveSumClosed)
  ON_MESSAGE(UM_REFRESH_NAVIGATION, &CMainFrame::OnRefreshNavigation)
  ON_MESSAGE(UM_SHOW_WARNING, &CMainFrame::OnShowWarning)
  ON_MESSAGE(UM_END_WAIT_BOX, &CMainFrame::OnEndWaitBox)
  ON_MESSAGE(UM_DICT_ADD_ENTRY, &CMainFrame::OnDictAddEntry)
  ON_MESSAGE(UM_DICT_DELETE_ENTRY, &CMainFrame::OnDictDeleteEntry)
  ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, &CMainFrame::OnToolbarReset)
  ON_WM_GETMINMAXINFO()
  ON_COMMAND(ID_GLOBAL_CONFIG, &CMainFrame::OnGlobalConfig)
  ON_COMMAND_RANGE(33290, 33292, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(33493, 33493, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(32800, 32800, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(33463, 33463, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(33294, 33294, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(33299, 33299, &CMainFrame::OnOpenFunctionCommand)
  ON_COMMAND_RANGE(33338, 33338, &CMainFrame::OnOpenFunctionCommand)
  // Printing
  ON_COMMAND(ID_REPORT_DESIGNER, &CMainFrame::OnReportDesigner)
  ON_COMMAND(33343, &CMainFrame::OnFieldSettings)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CMainFrame::OnFieldSettingsSaved)
  // Menus and commands of the system menu, the toolbar and the keys.
  ON_COMMAND(32871, &CMainFrame::OnBillManager)
  ON_COMMAND(32872, &CMainFrame::OnPrintHangTag)
  ON_COMMAND(33349, &CMainFrame::OnPrintTemplateLibrary)
  ON_COMMAND(33272, &CMainFrame::OnFactoryInfo)
  ON_COMMAND_RANGE(33101, 33101, &CMainFrame::OnDialogCommand)
  ON_COMMAND_RANGE(33333, 33333, &CMainFrame::OnDialogCommand)
  ON_COMMAND_RANGE(33356, 33356, &CMainFrame::OnDialogCommand)
  ON_COMMAND(126, &CMainFrame::OnViewCustomize)
  ON_COMMAND(33357, &CMainFrame::OnShowNavigationPage)
  ON_COMMAND(32823, &CMainFrame::OnToggleNavigationPane)
  ON_UPDATE_COMMAND_UI(32823, &CMainFrame::OnUpdateNavigationPane)
  ON_COMMAND(32822, &CMainFrame::OnPrintConfig)
  ON_COMMAND_RANGE(220, 248, &CMainFrame::OnApplicationLook)
  ON_UPDATE_COMMAND_UI_RANGE(220, 248, &CMainFrame::OnUpdateApplicationLook)
  ON_COMMAND(33270, &CMainFrame::OnCheckUpdate)
  ON_COMMAND(ID_REFRESH_CACHE, &CMainFrame::RefreshCache)
  ON_COMMAND(ID_CUSTOMER_SERVICE, &CMainFrame::OnCustomerService)
  ON_COMMAND(ID_APP_ABOUT, &CMainFrame::OnAppAbout)
  ON_COMMAND(ID_BETA_DOWNLOAD, &CMainFrame::OnBetaDownload)
  ON_COMMAND(33155, &CMainFrame::OnShowHelp)
  ON_UPDATE_COMMAND_UI(33155, &CMainFrame::OnUpdateHelpCommand)
  ON_COMMAND(32883, &CMainFrame::OnUseHelp)
  ON_COMMAND(3959, &CMainFrame::OnWebPortal)
  ON_COMMAND(4184, &CMainFrame::OnHelpVideos)
  ON_COMMAND(33376, &CMainFrame::OnNothing)
  ON_MESSAGE(UM_SERIAL_CHAR, &CMainFrame::OnSerialRecvData)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() { RegisterFrameResources(); }

const CDBPersonInfoData& CMainFrame::User() { return theApp().m_currentUser; }

// A window that still exists is destroyed while the object is still a CMainFrame; left to the base
// destructor, OnDestroy of this class would no longer be reached.
CMainFrame::~CMainFrame() {
  if (m_hWnd) DestroyWindow();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  const BOOL result = CBCGPFrameWnd::PreCreateWindow(cs);
  // The caption is written whole by OnUpdateFrameTitle, so the style that lets MFC compose it with
  // the document title is taken off after the base class has filled in the structure.
  cs.style &= ~FWS_ADDTOTITLE;
  return result;
}

BOOL CMainFrame::CreateFrame() { return LoadFrame(kAppTitle); }

// ---- creation -------------------------------------------------------------------------------

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Any -1 returned from this method makes window creation fail, and with it CreateFrame and
  // ShowMainFrame.
  if (CBCGPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  AfxSetMainWnd(this);
  InstallAppUiHooks();

  // The menu bar exists for the commands but is never shown.
  if (!m_wndMenuBar.Create(this, 0x50402808 & ~WS_VISIBLE, 0xE806)) return -1;
  m_wndMenuBar.ShowWindow(SW_HIDE);
  // The hidden menu bar is filled all the same because CommandName looks up the captions of
  // commands in it.
  CMenu systemMenu;
  if (systemMenu.LoadMenu(IDR_SYSTEM_MENU)) m_wndMenuBar.CreateFromMenu(systemMenu.m_hMenu);

  if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, 0x50402874, CRect(1, 1, 1, 1), 0xE800) ||
      !m_wndToolBar.LoadToolBar(IDR_RIGHT_TOOLBAR))
    return -1;
  if (!CreateStatusBar()) return -1;

  EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_wndToolBar);
  EnableAutoHideBars(CBRS_ALIGN_ANY);
  // The pane is used without a null test just below, so a failure has to end the creation here.
  if (!CreateNavigationPane()) return -1;
  // Posted rather than sent: the drawer is refreshed once messages are being dispatched, after the
  // pane has been docked.
  PostMessage(UM_REFRESH_NAVIGATION);
  m_pNavigationPane->EnableDocking(CBRS_ALIGN_LEFT);
  DockControlBar(m_pNavigationPane.get());
  // The stored option decides whether the pane starts visible; OnClose writes the state back.
  m_pNavigationPane->ShowControlBar(theApp().m_sysSet.sys_ShowDockPane ? TRUE : FALSE, FALSE, TRUE);

  std::srand(static_cast<unsigned>(std::time(nullptr)));
  loom::win::StartInputWatch();
  // First stage of the automatic lock, one check a minute. If the settings loaded next give 0
  // minutes, the first check stops this timer again.
  StartTimer(kTimerLockCheck, 60000);
  LoadLockSettings();
  // One hour between recounts of the unread notices.
  StartTimer(kTimerNoticeCount, 3600000);
  LOG(INFO) << "主窗口初始化结束";
  HideLoadingDialog();

  if (theApp().m_sysSet.SYS_ShowPic && !theApp().ShowPictureWindow(TRUE)) NotInProgram("the order-picture window");
  // With no voice available the option is switched off as well, so the rest of the program does
  // not go on treating the sound as enabled.
  if (!theApp().HasVoice() && theApp().m_sysSet.sys_AudioTip) {
    theApp().m_sysSet.sys_AudioTip = 0;
    ShowTipPopup(u"初始化声音配置失败，将关闭声音设置", 2, 3);
  }
  ::SetProp(m_hWnd, kAppName, reinterpret_cast<HANDLE>(1));
  // This flag and the unread count below are read by OnToolbarReset. The first-notice timer resets
  // the toolbar half a second later, and that is when both values show on the buttons.
  m_bBetaAvailable = theApp().CheckBetaVersion() ? TRUE : FALSE;
  StartTimer(kTimerFirstNotice, 500);
  m_nUnreadNotices = CDlgNotifyList::GetShared().CountUnread();
  return 0;
}

// Builds the bar in two passes. The panes first get their plain unit widths; once the controls
// exist and their captions can be measured, panes 2 to 6 are widened where needed and the controls
// are laid over them.
BOOL CMainFrame::CreateStatusBar() {
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, 0xE801) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return FALSE;
  // The initial values stand in for the work area if the system call does not fill the rectangle.
  RECT workArea{0, 0, 1920, 1080};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &workArea, 0);
  const int unit = PaneUnit(workArea.right - workArea.left);
  for (int i = 0; i < static_cast<int>(std::size(kIndicators)); ++i)
    m_wndStatusBar.SetPaneInfo(i, kIndicators[i], SBPS_STRETCH, kPaneUnits[i] * unit);
  SetStatusBar(&m_wndStatusBar);

  // The controls start with an empty rectangle; PlaceStatusControls gives them their size and
  // position.
  const CRect none(0, 0, 0, 0);
  const DWORD box = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
  m_bShowPicture = theApp().m_sysSet.SYS_ShowPic ? TRUE : FALSE;
  if (!m_wndShowPicture.Create(u"显示图片浮窗", box, none, &m_wndStatusBar, IDC_SHOW_PICTURE) ||
      !m_wndMobileLink.Create(u"进入移动端", WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOTIFY, none, &m_wndStatusBar,
                              IDC_MOBILE_LINK) ||
      !m_wndMaterial.Create(u"物料准备", box, none, &m_wndStatusBar, IDC_MATERIAL) ||
      !m_wndSendReceiveSum.Create(u"未收回统计", box, none, &m_wndStatusBar, IDC_SEND_RECEIVE_SUM) ||
      !m_wndSchedule.Create(u"生产明细表", box, none, &m_wndStatusBar, IDC_SCHEDULE))
    return FALSE;
  // The panes of the boxes and the link are at least as wide as their captions.
  CWnd* paneControls[] = {nullptr,        nullptr,           &m_wndSchedule,  &m_wndSendReceiveSum,
                          &m_wndMaterial, &m_wndShowPicture, &m_wndMobileLink};
  // Example with a unit of 40: a pane of 2 units wants 80 pixels, but a check box whose caption
  // measures 90 needs 90 + 20 + 4 + 10 = 124, so the pane becomes 124 wide.
  for (int i = 2; i < static_cast<int>(std::size(kIndicators)); ++i) {
    // The mobile link is the one control here without a tick box, so no room is added for one.
    const bool box = paneControls[i] != &m_wndMobileLink;
    m_nPaneWidths[i] = std::max(kPaneUnits[i] * unit, CaptionWidth(*paneControls[i], box));
    m_wndStatusBar.SetPaneInfo(i, kIndicators[i], SBPS_STRETCH, m_nPaneWidths[i]);
  }
  // The two text panes have no control to measure. Their unit widths are only a wish, which
  // FitStatusPanes may cut down.
  m_nPaneWidths[0] = kPaneUnits[0] * unit;
  m_nPaneWidths[1] = kPaneUnits[1] * unit;
  m_wndShowPicture.SetCheck(m_bShowPicture ? BST_CHECKED : BST_UNCHECKED);
  m_wndMobileLink.SetNotifyParent(TRUE);
  m_wndMobileLink.SetUnderline(TRUE, TRUE);
  ApplyStatusColours();
  PlaceStatusControls();

  m_strServiceAccount = CString(u"服务账户：") + User().cUCode + u"  ";
  SetPaneText(1, m_strServiceAccount + u"版本号" + u"-" + u"47999" + u"（" + u"2024/01/09 10:33:52" + u"）");
  // Check boxes lie over panes 2 to 5, so these panes carry no text of their own.
  for (int pane = 2; pane <= 5; ++pane) SetPaneText(pane, CString());
  CString user;
  user.Format(u"用户：%s（%s）", User().cUserID, User().cUserName);
  SetPaneText(0, user);
  return TRUE;
}

void CMainFrame::ApplyStatusColours() {
  // The check boxes draw in the theme's colours themselves; the link takes
  // the status bar's text colour in all its states.
  const COLORREF text = loom::ui::GetThemeColour(loom::ui::ThemeColour::StatusText);
  // The window handles are tested because a theme change can bring control here through
  // OnChangeVisualManager, not only CreateStatusBar.
  if (m_wndMobileLink.m_hWnd) m_wndMobileLink.SetColours(text, text, text);
  for (CWnd* control : {static_cast<CWnd*>(&m_wndShowPicture), static_cast<CWnd*>(&m_wndMaterial),
                        static_cast<CWnd*>(&m_wndSendReceiveSum), static_cast<CWnd*>(&m_wndSchedule),
                        static_cast<CWnd*>(&m_wndMobileLink)}) {
    if (control->m_hWnd) control->RedrawWindow();
  }
}

// Measures the caption in the control's own font, falling back on the font of the device context
// when it has none. A caption of 70 pixels gives 104 for a check box and 84 for the link.
int CMainFrame::CaptionWidth(CWnd& control, bool checkBox) {
  CString caption;
  control.GetWindowText(caption);
  CClientDC dc(&control);
  CFont* font = control.GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int text = dc.GetTextExtent(caption).cx;
  // The control's font must not stay selected when the device context is released.
  if (old) dc.SelectObject(old);
  // The box and its gap, the insets of PlaceInPane and a little air.
  return text + (checkBox ? 20 : 0) + 4 + 10;
}

// Shares out what panes 2 to 6 leave over. Example: the text panes want 160 and 320, the others
// take 500 and the bar is 800 wide. The room is 300, so they get 160 * 300 / 480 = 100 and 320 *
// 300 / 480 = 200.
void CMainFrame::FitStatusPanes() {
  if (!m_wndStatusBar.m_hWnd) return;
  CRect bar;
  m_wndStatusBar.GetClientRect(&bar);
  // When the bar is narrower than the panes, the user and service panes give way first, so that
  // the captions of the boxes stay whole.
  int fixed = 0;
  for (int i = 2; i < static_cast<int>(std::size(kIndicators)); ++i) fixed += m_nPaneWidths[i];
  const int wanted = m_nPaneWidths[0] + m_nPaneWidths[1];
  // Never below 0: on a bar narrower than the control panes, both text panes shrink to nothing
  // instead of getting a negative width.
  const int room = std::max(0, bar.Width() - fixed);
  for (int i = 0; i < 2; ++i) {
    // Multiplying before dividing keeps the proportion in whole numbers; the rounding goes down,
    // so the two shrunken panes together do not exceed the room.
    const int width = room >= wanted || wanted == 0 ? m_nPaneWidths[i] : m_nPaneWidths[i] * room / wanted;
    m_wndStatusBar.SetPaneInfo(i, kIndicators[i], SBPS_STRETCH, width);
  }
}

// The panes are fitted first because the controls are laid over them. The pane numbers must agree
// with the paneControls list in CreateStatusBar. OnSize can call this before the bar exists, hence
// the test.
void CMainFrame::PlaceStatusControls() {
  if (!m_wndStatusBar.m_hWnd) return;
  FitStatusPanes();
  m_wndStatusBar.PlaceInPane(m_wndSchedule, 2);
  m_wndStatusBar.PlaceInPane(m_wndSendReceiveSum, 3);
  m_wndStatusBar.PlaceInPane(m_wndMaterial, 4);
  m_wndStatusBar.PlaceInPane(m_wndShowPicture, 5);
  m_wndStatusBar.PlaceInPane(m_wndMobileLink, 6);
}

// Without a factory a plain docking bar takes the drawer's place, so the docking steps in OnCreate
// still have a window to work on. A factory that returns null makes the creation of the frame
// fail.
BOOL CMainFrame::CreateNavigationPane() {
  m_pNavigationPane = m_paneFactory ? m_paneFactory() : std::make_unique<CBCGPDockingControlBar>();
  if (!m_paneFactory) NotInProgram("the navigation drawer");
  return m_pNavigationPane && m_pNavigationPane->Create(u"导航栏", this, CRect(0, 0, 200, 200), TRUE,
                                                        ID_NAVIGATION_PANE, 0x56001440, 0x20, 0x0F);
}

// Maps a command id to its box. An id not listed falls through to the picture box, so a new box
// needs a case of its own.
CButton& CMainFrame::CheckBox(UINT id) {
  switch (id) {
    case IDC_MATERIAL:
      return m_wndMaterial;
    case IDC_SEND_RECEIVE_SUM:
      return m_wndSendReceiveSum;
    case IDC_SCHEDULE:
      return m_wndSchedule;
    default:
      return m_wndShowPicture;
  }
}

// Refuses text for a pane number out of range or before the bar exists and reports this with
// FALSE.
BOOL CMainFrame::SetPaneText(int nIndex, const CString& text) {
  if (!m_wndStatusBar.m_hWnd || nIndex < 0 || nIndex >= m_wndStatusBar.GetCount()) return FALSE;
  m_wndStatusBar.SetPaneText(nIndex, text);
  return TRUE;
}

void CMainFrame::OnUpdateStatusPane(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  // The base class lays out the bars for the new size; the controls are placed afterwards, against
  // the new width of the status bar.
  CBCGPFrameWnd::OnSize(nType, cx, cy);
  PlaceStatusControls();
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  lpMMI->ptMinTrackSize.x = 1024;
  lpMMI->ptMinTrackSize.y = 768;
  CBCGPFrameWnd::OnGetMinMaxInfo(lpMMI);
}

// The two parts are joined without a separator, and an empty factory name leaves the program title
// alone. Logout puts the same text into its question.
CString CMainFrame::FrameTitle() const { return m_strFactoryName + kAppTitle; }

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // With FWS_ADDTOTITLE cleared in PreCreateWindow, MFC's own title update leaves the text set
  // here in place.
  SetWindowText(FrameTitle());
  CBCGPFrameWnd::OnUpdateFrameTitle(bAddToTitle);
}

// ---- toolbar --------------------------------------------------------------------------------

LRESULT CMainFrame::OnToolbarReset(WPARAM wParam, LPARAM) {
  // Rebuilds the buttons after a reset, starting from the resource, which holds just the notice
  // button. Eight items are inserted before it at positions 0 to 7, so it moves to position 8. The
  // positions are absolute: a new button in the middle means renumbering those after it.
  if (wParam != IDR_RIGHT_TOOLBAR) return 0;
  CBCGPToolBar& bar = m_wndToolBar;
  // Each button shows the toolbar picture of its command before its text.
  bar.InsertButton(CIconToolbarButton(ID_SYSTEM_SETTINGS, ID_SYSTEM_SETTINGS, -1, u"&系统设置"), 0);
  bar.InsertSeparator(1);
  bar.InsertButton(CIconToolbarButton(ID_REFRESH_CACHE, ID_REFRESH_CACHE, -1, u"&刷新缓存(F9)"), 2);
  bar.InsertSeparator(3);
  bar.InsertButton(CIconToolbarButton(ID_LOCK_MENU, ID_LOCK_MENU, -1, u"&锁屏"), 4);
  bar.InsertSeparator(5);
  bar.InsertButton(CIconToolbarButton(ID_CUSTOMER_SERVICE, ID_CUSTOMER_SERVICE, -1, u"&联系客服"), 6);
  bar.InsertSeparator(7);
  CMenu systemMenu, lockMenu;
  systemMenu.LoadMenu(IDR_SYSTEM_MENU);
  lockMenu.LoadMenu(IDR_LOCK_MENU);
  // The settings and lock entries went in as plain buttons; here they are exchanged, found by
  // command id, for buttons that open a menu.
  bar.ReplaceButton(ID_SYSTEM_SETTINGS, CIconToolbarMenuButton(ID_SYSTEM_SETTINGS, static_cast<UINT>(-1),
                                                               systemMenu.m_hMenu, 0, u"&系统设置"));
  bar.ReplaceButton(ID_LOCK_MENU,
                    CIconToolbarMenuButton(ID_LOCK_MENU, static_cast<UINT>(-1), lockMenu.m_hMenu, 0, u"&锁屏"));
  // The unread count is given to the button when it is built, so a new count shows only after
  // ResetAll has brought control through here again.
  bar.ReplaceButton(ID_NOTICE_BUTTON, CMyNotifyButton(ID_NOTICE_BUTTON, 0, m_nUnreadNotices));
  if (m_bBetaAvailable) {
    bar.InsertSeparator();
    bar.InsertButton(CIconToolbarButton(ID_BETA_DOWNLOAD, ID_BETA_DOWNLOAD, -1, u"&内测版本下载"));
    bar.InsertSeparator();
  }
  return 0;
}

void CMainFrame::OnNoticeButton() {
  CRect button;
  m_wndToolBar.GetItemRect(m_wndToolBar.GetCount() - 1, &button);
  m_wndToolBar.ClientToScreen(&button);
  // The notice tip is taken down before the full list opens.
  theApp().ShowNoticeTip(FALSE, nullptr);
  CDlgNotifyList list(this);
  // The list takes screen coordinates, hence the conversion above. A button at left 1500 and
  // bottom 30 with a row height of 40 puts the list at 1510, 70.
  list.m_nLeft = button.left + 10;
  list.m_nTop = button.bottom + m_wndToolBar.GetRowHeight();
  list.DoModal();
  // Notices may have been read while the list was open, so the count is taken again and the
  // toolbar is rebuilt to show it.
  m_nUnreadNotices = CDlgNotifyList::GetShared().CountUnread();
  CBCGPToolBar::ResetAll();
}

// ---- commands -------------------------------------------------------------------------------

void CMainFrame::OnGlobalConfig() {
  m_nHelpCommand = static_cast<int>(ID_GLOBAL_CONFIG);
  HelpTip(128, m_nHelpCommand, TRUE);
  // The duty must match exactly, unlike in IsAdministrator, where it only has to contain a word.
  if (User().cUserDuty == CString(kGlobalConfigDuty)) {
    SendMessage(UM_OPEN_FUNCTION, kGlobalConfigFunction, 0);
  } else {
    ShowColoredTip(kGlobalConfigRefusal, kTipRed, 2);
  }
}

// Shared by the commands that simply open a function page; FunctionOfCommand turns the command id
// into the function id. The permission was already asked in OnCommand. Command 33493 leaves the
// current help topic as it is.
void CMainFrame::OnOpenFunctionCommand(UINT id) {
  if (id != 33493) {
    m_nHelpCommand = static_cast<int>(id);
    HelpTip(128, m_nHelpCommand, TRUE);
  }
  SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(FunctionOfCommand(id)), 0);
}

// 单据设计器: the report library's designer.
void CMainFrame::OnReportDesigner() {
  CWaitCursor wait;
  CPrintLoomreportOperat::GetInstance()->OpenDesigner();
}

// Finds a readable name for a command, first in the hidden menu bar, then on the toolbar, and
// strips the access key and the key hint: "&刷新缓存(F9)" becomes "刷新缓存". The result is empty when
// neither knows the id.
CString CMainFrame::CommandName(UINT id) {
  CString name;
  if (m_wndMenuBar.m_hWnd) m_wndMenuBar.Menu().GetMenuString(id, name, MF_BYCOMMAND);
  if (name.IsEmpty() && m_wndToolBar.m_hWnd) {
    const int index = m_wndToolBar.CommandToIndex(id);
    if (const CBCGPToolbarButton* button = index >= 0 ? m_wndToolBar.GetButton(index) : nullptr)
      name = button->m_strText;
  }
  name.Remove(u'&');
  // The test for more than 0 keeps a caption that begins with a parenthesis from being cut to
  // nothing.
  if (const int hint = name.Find(u'('); hint > 0) name = name.Left(hint);
  return name;
}

// The name goes to the log only; the user sees the text registered in m_warningTexts for this
// warning code.
void CMainFrame::NotOpenYet(const CString& what) {
  LOG(ERROR) << "main frame: " << what.ToUtf8() << " not open yet: not built";
  SendMessage(UM_SHOW_WARNING, kWarningNotOpenYet, kNotOpenYetLevel);
}

// A check set from outside replaces the rights of the logged-in user altogether; the two are not
// combined.
bool CMainFrame::HoldsFeature(int featureId) const {
  return m_permissionCheck ? m_permissionCheck(featureId) : User().HasPermission(featureId) != FALSE;
}

bool CMainFrame::MayUseCommand(UINT id) const {
  return IsCommandPermitted(id, [this](int featureId) { return HoldsFeature(featureId); });
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The high word is 0 for a menu and 1 for an accelerator. A button click also carries 0, so the
  // status-bar check boxes go through the permission test too; other control notifications pass by
  // it.
  const UINT id = LOWORD(wParam);
  // Every road to a command (menu, toolbar, navigation command, a customized toolbar) asks its right.
  if (HIWORD(wParam) <= 1 && !MayUseCommand(id)) {
    LOG(WARNING) << "command " << id << " refused: no permission";
    SendMessage(UM_SHOW_WARNING, kWarningNoPermission, kWarningLevel);
    // TRUE marks the command as handled, so no handler in the message map sees a refused command.
    return TRUE;
  }
  if (CBCGPFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // A menu, toolbar or navigation command that nothing handles yet.
  if (lParam != 0 || id == 0) return FALSE;
  CString name = CommandName(id);
  if (name.IsEmpty()) name.Format(u"命令 %u", id);
  NotOpenYet(name);
  return TRUE;
}

// ---- status-bar check boxes and floating windows -------------------------------------------

void CMainFrame::OnShowPictureFloat() {
  // The box is the option the order pages read; the window follows it.
  m_bShowPicture = !m_bShowPicture;
  // The new state comes from flipping the frame's own flag, not from reading the box, so flag,
  // option and box have to be kept in step wherever one of them changes.
  theApp().m_sysSet.SYS_ShowPic = m_bShowPicture ? 1 : 0;
  if (!theApp().ShowPictureWindow(m_bShowPicture) && m_bShowPicture) NotOpenYet(u"显示图片浮窗");
}
void CMainFrame::OnToggleMaterialWindow() {
  // The box is an automatic one and has already changed when its command arrives, so its check
  // state is what the user now wants.
  const BOOL show = CheckBox(IDC_MATERIAL).GetCheck() == BST_CHECKED;
  if (!theApp().ShowMaterialWindow(show)) BoxNotOpenYet(IDC_MATERIAL);
}
void CMainFrame::OnToggleSendReceiveSum() {
  const BOOL show = CheckBox(IDC_SEND_RECEIVE_SUM).GetCheck() == BST_CHECKED;
  // The call stands first in the condition so that it also runs for hiding; a FALSE result matters
  // only when the window was meant to open.
  if (!theApp().ShowSendReceiveSumWindow(show) && show) BoxNotOpenYet(IDC_SEND_RECEIVE_SUM);
}
void CMainFrame::OnToggleScheduleDetails() {
  const BOOL show = CheckBox(IDC_SCHEDULE).GetCheck() == BST_CHECKED;
  if (!theApp().ShowScheduleDetailsWindow(show) && show) BoxNotOpenYet(IDC_SCHEDULE);
}

// Unticking by code sends no click notification, so the toggle handler is not entered again.
void CMainFrame::BoxNotOpenYet(UINT checkBoxId) {
  CButton& box = CheckBox(checkBoxId);
  CString name;
  box.GetWindowText(name);
  // No window opened, so the box does not stay ticked.
  box.SetCheck(BST_UNCHECKED);
  NotOpenYet(name);
}

// Unlike BoxNotOpenYet this leaves only a log line and shows the user no message.
void CMainFrame::ClosePane(UINT checkBoxId, const char* window) {
  CheckBox(checkBoxId).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  NotInProgram(window);
}

// The picture window reports that it was closed. The flag has to be cleared with the option and
// the box, or the next click on the box would flip it to "hide" and open nothing.
LRESULT CMainFrame::OnPictureWindowClosed(WPARAM, LPARAM) {
  m_bShowPicture = FALSE;
  theApp().m_sysSet.SYS_ShowPic = 0;
  CheckBox(IDC_SHOW_PICTURE).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  theApp().ShowPictureWindow(FALSE);
  return 0;
}
// This box has no stored option behind it; its check state is all there is to reset, and the same
// holds for the two handlers below.
LRESULT CMainFrame::OnMaterialWindowClosed(WPARAM, LPARAM) {
  CheckBox(IDC_MATERIAL).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  theApp().ShowMaterialWindow(FALSE);
  return 0;
}
LRESULT CMainFrame::OnScheduleDetailsClosed(WPARAM, LPARAM) {
  CheckBox(IDC_SCHEDULE).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  theApp().ShowScheduleDetailsWindow(FALSE);
  return 0;
}
LRESULT CMainFrame::OnSendReceiveSumClosed(WPARAM, LPARAM) {
  CheckBox(IDC_SEND_RECEIVE_SUM).SendMessage(BM_SETCHECK, BST_UNCHECKED);
  theApp().ShowSendReceiveSumWindow(FALSE);
  return 0;
}

LRESULT CMainFrame::OnChangeVisualManager(WPARAM, LPARAM) {
  theApp().RefreshFloatingWindows();
  ApplyStatusColours();
  Invalidate();
  return 0;
}

// ---- timers and the lock screen -----------------------------------------------------------

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  switch (nIDEvent) {
    // Second stage of the lock, running only when CheckLockTimer has found the limit less than a
    // minute away.
    case kTimerAutoLock:
      AutoLockCheck();
      break;
    case kTimerLockCheck:
      CheckLockTimer();
      break;
    case kTimerNoticeCount:
      m_nUnreadNotices = CDlgNotifyList::GetShared().CountUnread();
      m_wndToolBar.LoadBitmap(m_nNoticeBitmap);
      CBCGPToolBar::ResetAll();
      break;
    // A one-time step after the start: it draws the toolbar with the count taken in OnCreate, ends
    // its own timer and shows the first unread notice if there is one.
    case kTimerFirstNotice:
      m_wndToolBar.LoadBitmap(m_nNoticeBitmap);
      CBCGPToolBar::ResetAll();
      StopTimer(kTimerFirstNotice);
      if (m_nUnreadNotices > 0) {
        CDBSysNotices notice;
        CDlgNotifyList::GetShared().GetFirstUnread(notice);
        theApp().ShowNoticeTip(TRUE, &notice);
      }
      break;
    default:
      break;
  }
}

// Setting a timer id that is already running replaces its interval. m_timers mirrors the intervals
// for TimerInterval; a timer that could not be set is not entered, except the auto-lock timer,
// which is entered in either case.
void CMainFrame::StartTimer(UINT_PTR id, UINT ms) {
  if (SetTimer(id, ms) || id == kTimerAutoLock) m_timers[id] = ms;
}

void CMainFrame::StopTimer(UINT_PTR id) {
  KillTimer(id);
  m_timers.erase(id);
}

// 0 means that no interval is recorded for this timer.
UINT CMainFrame::TimerInterval(UINT_PTR id) const {
  auto it = m_timers.find(id);
  return it == m_timers.end() ? 0 : it->second;
}

// Goes back to the first stage, the minute check. It also revives that check after it stopped
// itself because the lock time was 0.
void CMainFrame::RestartTimer1() {
  StopTimer(kTimerAutoLock);
  StartTimer(kTimerLockCheck, 60000);
}

// Example with 5 minutes, that is 300000 ms: after 100000 ms without input 200000 remain and the
// next minute tick decides; after 250000 ms 50000 remain and the fine timer is set to 51000 ms;
// after 310000 ms the result is -10000 and the screen is locked at once.
void CMainFrame::CheckLockTimer() {
  if (m_nLockMinutes == 0) {
    StopTimer(kTimerLockCheck);
    return;
  }
  LASTINPUTINFO input{sizeof(LASTINPUTINFO), 0};
  ::GetLastInputInfo(&input);
  const DWORD now = loom::win::IdleClock().Now();
  // The sum is formed in unsigned arithmetic and only then read as signed, so the sign stays right
  // when the system's millisecond counter wraps round to 0.
  const auto remaining = static_cast<std::int32_t>(input.dwTime + m_nLockMinutes * 60000u - now);
  LOG(INFO) << "check Lock screen " << remaining;
  if (remaining < 0) {
    // Both timers end before the lock dialog opens; RestartTimer1 starts the check again after it.
    StopTimer(kTimerLockCheck);
    StopTimer(kTimerAutoLock);
    LockScreen();
  } else if (remaining >= 1 && remaining <= 59999) {
    StopTimer(kTimerLockCheck);
    // The extra second makes sure that the limit has passed when the timer fires, so that
    // AutoLockCheck does not come just too early.
    StartTimer(kTimerAutoLock, static_cast<UINT>(remaining + 1000));
  }
}

// Locks only if the user is still idle. After new input it does nothing, and the timer, which is
// still set, asks again after the same interval.
void CMainFrame::AutoLockCheck() {
  LOG(INFO) << "Auto Lock Screen";
  if (m_nLockMinutes == 0) {
    StopTimer(kTimerAutoLock);
    return;
  }
  LASTINPUTINFO input{sizeof(LASTINPUTINFO), 0};
  ::GetLastInputInfo(&input);
  const DWORD now = loom::win::IdleClock().Now();
  // The unsigned difference holds across a wrap of the counter: last input at 4294967000 and now
  // 704 gives 1000 ms.
  if (now - input.dwTime >= m_nLockMinutes * 60000u) {
    StopTimer(kTimerAutoLock);
    LockScreen();
  }
}

void CMainFrame::LockScreen() {
  m_nHelpCommand = static_cast<int>(ID_LOCK_SCREEN);
  HelpTip(128, m_nHelpCommand, TRUE);
  LOG(INFO) << "Lock screen";
  CDlgLockScr lock(this);
  // DoModal returns only when the lock dialog has ended; the idle check then starts over from its
  // first stage, but only after an IDOK.
  if (lock.DoModal() == IDOK) RestartTimer1();
}

CString CMainFrame::LockSettingsPath() const { return theApp().m_strDataRoot + u"\\用户文件\\订单\\LockSettings.ini"; }

void CMainFrame::LoadLockSettings() {
  // A lock time of 0 turns the automatic lock off: both checks then stop their timers.
  m_nLockMinutes = static_cast<UINT>(CDlgLockScreenSettings::ReadLockTime(LockSettingsPath()));
}

void CMainFrame::OnLockSettings() {
  m_nHelpCommand = static_cast<int>(ID_LOCK_SETTINGS);
  HelpTip(128, m_nHelpCommand, TRUE);
  CDlgLockScreenSettings settings(this);
  settings.m_strIniPath = LockSettingsPath();
  if (settings.DoModal() != IDOK) return;
  // The new time counts at once. The restart is needed because the timer may have been stopped by
  // an earlier value of 0, or set for the old limit.
  m_nLockMinutes = static_cast<UINT>(settings.m_nLockTime);
  RestartTimer1();
}

// ---- messages from the rest of the program ------------------------------------------------

LRESULT CMainFrame::OnOpenFunction(WPARAM wParam, LPARAM lParam) {
  // wParam is the function id and lParam an extra value for the page. The message is sent, so the
  // view has finished with it on return; without a view the request is dropped and the sender
  // still gets 0.
  CWnd* view = GetActiveView();
  if (!view || !view->m_hWnd) return 0;
  view->SendMessage(UM_VIEW_OPEN_TAB, wParam, lParam);
  return 0;
}

// Either the user id is "admin" in any letter case or the duty contains 管理员, so a duty such as
// 系统管理员 counts as well.
bool CMainFrame::IsAdministrator() {
  return User().cUserID.CompareNoCase(u"admin") == 0 || User().cUserDuty.Find(u"管理员") >= 0;
}

// Here wParam is the id of a navigation entry, not of a function. The lookup supplies the kind,
// the function or command id and the feature whose right is needed; an unknown entry is ignored.
LRESULT CMainFrame::OnOpenFunctionChecked(WPARAM wParam, LPARAM) {
  constexpr int kFeatureStaffManagement = 31;
  if (!m_navigationLookup) {
    NotInProgram("the navigation entry table");
    return 0;
  }
  CNavigationTarget target;
  if (!m_navigationLookup(static_cast<UINT>(wParam), target)) return 0;
  const bool permitted = HoldsFeature(target.nFeatureID);
  bool refused = false;
  if (target.nKind == 1) {
    // An administrator is never refused a page. Others need the right to the feature, and staff
    // management stays closed to them even if they hold it.
    refused = !IsAdministrator() && (target.nFeatureID == kFeatureStaffManagement || !permitted);
    if (!refused) {
      if (CWnd* view = GetActiveView(); view && view->m_hWnd)
        view->SendMessage(UM_VIEW_OPEN_TAB, target.nFunctionID, target.lExtra);
    }
  } else if (target.nKind == 2) {
    // For entries that stand for a command the right alone counts, for administrators too. The
    // posted command then passes through OnCommand and its own permission test.
    refused = !permitted;
    if (!refused) PostMessage(WM_COMMAND, target.nFunctionID, 0);
  }
  if (refused) PostMessage(UM_SHOW_WARNING, 1, 255);
  return 0;
}

LRESULT CMainFrame::OnChangeActiveTab(WPARAM wParam, LPARAM lParam) {
  CWnd* tab = reinterpret_cast<CWnd*>(lParam);
  if (!tab || !tab->m_hWnd) return 0;
  // The page itself is told that it is now in front; for a dialog page the template id then
  // becomes the current help topic.
  tab->SendMessage(kChangeActiveTab, wParam, lParam);
  if (auto* page = dynamic_cast<CDialog*>(tab)) {
    m_nHelpCommand = static_cast<int>(page->GetTemplateID());
    HelpTip(128, m_nHelpCommand, TRUE);
  }
  return 0;
}

LRESULT CMainFrame::ForwardPageNotify(WPARAM wParam, LPARAM lParam) {
  CWnd* view = GetActiveView();
  // Posted, so the sending page finishes its own work before the view reacts. Anything lParam
  // points to must therefore live until the view has handled the message.
  if (view && view->m_hWnd) view->PostMessage(UM_PAGE_NOTIFY, wParam, lParam);
  return 0;
}

LRESULT CMainFrame::OnTipClicked(WPARAM, LPARAM) { return 0; }

// Logs in again with the current user's id and password without showing the dialog. State 1 is
// success, 0 is reported as a timeout, and for the other states the message filled in by the login
// is shown; three of them lead on to customer service after OK.
LRESULT CMainFrame::OnSessionExpired(WPARAM, LPARAM) {
  CString message;
  // A login dialog that is never shown sends the login and renews the token.
  CDlgLoginNewVer login(theApp().g_factoryCode);
  const int state = login.RequestLogin(User().cUserID, User().cPassword, &message);
  LOG(INFO) << "session renewed by a silent login: state " << state;
  switch (state) {
    case 1:
      // Set on success only; in the other cases the flag keeps its value.
      g_bSessionRenewed = 1;
      break;
    case 0:
      ShowMessageBox(u"登录超时！", u"温馨提示", MB_ICONWARNING);
      break;
    case 601:
    case 605:
    case 611:
      if (ShowMessageBox(message, u"温馨提示", MB_ICONWARNING) == IDOK) OnCustomerService();
      break;
    default:
      ShowMessageBox(message, u"温馨提示", MB_ICONWARNING);
      break;
  }
  return 0;
}

// wParam is the warning code and lParam the level handed to the popup. Code 0 shows nothing. A
// code without a text is logged and shown by number: 77 gives "发生错误（77）".
LRESULT CMainFrame::OnShowWarning(WPARAM wParam, LPARAM lParam) {
  const UINT code = static_cast<UINT>(wParam);
  if (code == 0) return 0;
  if (auto it = m_warningTexts.find(code); it != m_warningTexts.end()) {
    ShowTipPopup(it->second, static_cast<int>(lParam), 2);
    return 0;
  }
  LOG(ERROR) << "缺失的警告信息 : " << code;
  CString text;
  text.Format(u"发生错误（%d）", static_cast<int>(code));
  ShowColoredTip(text, kTipRed, 2);
  return 0;
}

LRESULT CMainFrame::OnEndWaitBox(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

// From the dictionary cells: wParam the cell's grid (posted, so it may be gone: not used), lParam the
// category id. The shared dictionary cache holds the change afterwards.
LRESULT CMainFrame::OnDictAddEntry(WPARAM, LPARAM lParam) {
  CString name;
  RunDictionaryAdd(this, static_cast<int>(lParam), FALSE, FALSE, name);
  return 0;
}

LRESULT CMainFrame::OnDictDeleteEntry(WPARAM, LPARAM lParam) {
  RunDictionaryDelete(this, static_cast<int>(lParam));
  return 0;
}

LRESULT CMainFrame::OnRefreshNavigation(WPARAM, LPARAM) {
  // The cast yields null for the plain docking bar that stands in when no pane factory is set;
  // there is then nothing to refresh.
  if (auto* drawer = dynamic_cast<INavigationPane*>(m_pNavigationPane.get()); drawer && m_pNavigationPane->m_hWnd)
    drawer->RefreshDrawer();
  return 0;
}

void CMainFrame::BroadcastFieldSettingsChanged() { SendToPages(UM_FIELD_SETTINGS_CHANGED); }

// Reaches the pages in tab order, the first tab included, and waits for each. The count is read
// anew on every pass, so a page that closes a tab while handling the message does not lead past
// the end.
void CMainFrame::SendToPages(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* view = dynamic_cast<IFrameView*>(GetActiveView());
  if (!view) return;
  for (int i = 0; i < view->GetTabCount(); ++i) {
    if (CWnd* page = view->GetTabPage(i); page && page->m_hWnd) page->SendMessage(message, wParam, lParam);
  }
}

// These keys are caught before the focused control gets them. The message still goes on to the
// base class afterwards, so a control may react to the same key as well.
BOOL CMainFrame::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    switch (pMsg->wParam) {
      case VK_F1:
        OnShowHelp();
        break;
      case VK_F1 + 8:  // F9
        RefreshCache();
        break;
      case VK_F1 + 10:  // F11
        LockScreen();
        break;
      default:
        break;
    }
  }
  return CBCGPFrameWnd::PreTranslateMessage(pMsg);
}

// ---- closing, logging out and restarting ----------------------------------------------------

void CMainFrame::RemoveInstanceProperty() {
  // Takes off the property OnCreate put on the window. A window's properties should be removed
  // before it is destroyed, so the callers do this ahead of CloseFrame.
  if (m_hWnd) ::RemoveProp(m_hWnd, kAppName);
}

// The new copy is to start when the current process has ended, so this must be called while that
// process still runs. A failure is only logged; the callers close the program regardless.
void CMainFrame::Relaunch() {
  if (m_relauncher) {
    m_relauncher();
  } else if (!loom::win::StartProcessWhenEnded(loom::win::CurrentProcessId(), theApp().m_strExePath, {})) {
    LOG(ERROR) << "the program could not be started again: " << theApp().m_strExePath;
  }
}

void CMainFrame::CloseFrame() {
  // Set first so that code running during the destruction can already tell that the frame is
  // closing.
  m_bClosing = TRUE;
  DestroyWindow();
}

LRESULT CMainFrame::OnRestartProgram(WPARAM, LPARAM) {
  // Unsaved pages are asked about as when closing; Cancel keeps this copy running.
  BOOL confirm = TRUE;
  if (!CheckUnsavedPages(&confirm)) return 0;
  // From here on the restart goes through; the minute check must not bring up the lock screen in
  // the middle of it.
  StopTimer(kTimerLockCheck);
  m_scalePort.ClosePort();
  RemoveInstanceProperty();
  Relaunch();
  CloseFrame();
  return 0;
}

// The base handler is not called, since it would destroy the window; Logout decides, and a Cancel
// there leaves the program open. The pane's visibility is read first, while the pane still exists.
void CMainFrame::OnClose() {
  if (m_pNavigationPane) theApp().m_sysSet.sys_ShowDockPane = m_pNavigationPane->IsVisible() ? 1 : 0;
  Logout(1, TRUE);
}

void CMainFrame::OnLogoutCommand() {
  m_nHelpCommand = static_cast<int>(ID_LOGOUT);
  HelpTip(128, m_nHelpCommand, TRUE);
  Logout(4, TRUE);
}

// Mode 1 closes the program, mode 4 also starts it again for a new login; other values do nothing.
// With bConfirm FALSE neither the unsaved pages nor the exit are asked about.
void CMainFrame::Logout(int nMode, BOOL bConfirm) {
  if (nMode != 1 && nMode != 4) return;
  const CString title = FrameTitle();
  // When the unsaved-pages question has been put, bConfirm comes back FALSE, so the user does not
  // have to confirm the exit a second time.
  if (bConfirm && !CheckUnsavedPages(&bConfirm)) return;
  if (bConfirm && ShowMessageBox(CString(u"确定退出") + title, u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
    return;
  // Sent only after all questions are answered; from here on nothing can cancel the exit.
  HttpPost(u"/order/login/logout", u"", u"", FALSE);
  m_scalePort.ClosePort();
  RemoveInstanceProperty();
  if (nMode == 4) {
    // The stored automatic login is cleared before the program is started again, since the new
    // copy is meant to ask who logs in. A function set from outside takes the place of the login
    // dialog's own clearing.
    if (m_clearAutoLogin) {
      m_clearAutoLogin();
    } else {
      CDlgLoginNewVer login(theApp().g_factoryCode);
      login.InitPaths(theApp().m_strDataRoot);
      login.ClearAutoLogin(User().cUserID);
    }
    Relaunch();
  }
  CloseFrame();
}

// TRUE means the program may close. The unsaved pages are collected first and asked about in a
// single question; *pConfirm becomes FALSE once that question is due and is left alone when there
// is nothing to save.
BOOL CMainFrame::CheckUnsavedPages(BOOL* pConfirm) {
  auto* view = dynamic_cast<IFrameView*>(GetActiveView());
  if (!view) return TRUE;
  std::vector<std::pair<CWnd*, CString>> unsaved;
  for (int i = 0; i < view->GetTabCount(); ++i) {
    CWnd* page = view->GetTabPage(i);
    if (page && page->m_hWnd && page->SendMessage(UM_PAGE_HAS_UNSAVED))
      unsaved.emplace_back(page, view->GetTabLabel(i));
  }
  if (unsaved.empty()) return TRUE;
  if (pConfirm) *pConfirm = FALSE;
  CString question;
  // At most three labels are named to keep the question short. With five unsaved pages three are
  // listed, but Yes still saves all five.
  for (size_t i = 0; i < unsaved.size() && i < 3; ++i) question += CString(u" ") + unsaved[i].second;
  question.TrimLeft();
  question += u"还有数据没有保存，是否保存后关闭？";
  switch (ShowMessageBox(question, u"提示", MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      for (const auto& [page, label] : unsaved) {
        // A nonzero answer means the page was not saved. The program then stays open, with the
        // pages before this one already saved.
        if (page->SendMessage(UM_PAGE_SAVE)) return FALSE;
      }
      return TRUE;
    case IDNO:
      // Closing without saving.
      return TRUE;
    default:
      // Cancel keeps the program open.
      return FALSE;
  }
}

void CMainFrame::OnDestroy() {
  // Undoes the registration made in OnCreate, so that no one is handed a main window that is going
  // away; another window registered meanwhile is left in place.
  if (AfxGetMainWnd() == this) AfxSetMainWnd(nullptr);
  CBCGPFrameWnd::OnDestroy();
}

// ---- the frame of the run -------------------------------------------------------------------

namespace {
// The frame and the document template that fills it with the view and the drawer.
struct RunFrameParts {
  // Declared before the template, which is built on a reference to the frame: members are
  // destroyed in reverse order, so the template goes first.
  std::unique_ptr<CMainFrame> frame;
  std::unique_ptr<CLoomdeskDocTemplate> docTemplate;
};
// The parts are created empty on the first call and shared by the three functions below.
RunFrameParts& RunFrame() {
  static RunFrameParts parts;
  return parts;
}
}  // namespace

BOOL ShowMainFrame() {
  RunFrameParts& parts = RunFrame();
  parts.frame = std::make_unique<CMainFrame>();
  parts.docTemplate = std::make_unique<CLoomdeskDocTemplate>(*parts.frame);
  // The frame is prepared before CreateFrame because OnCreate runs inside that call and already
  // uses the pane factory.
  parts.docTemplate->PrepareFrame(theApp().m_currentUser, theApp().m_bLiteMode != 0);
  parts.frame->SetFactoryName(theApp().m_ownFactory.cName);
  if (!parts.frame->CreateFrame() || !parts.docTemplate->OpenDocument()) {
    LOG(ERROR) << "the main frame could not be created";
    // The template refers to the frame and is released first; afterwards GetMainFrame returns null
    // again.
    parts.docTemplate.reset();
    parts.frame.reset();
    return FALSE;
  }
  parts.frame->ShowWindow(SW_SHOWMAXIMIZED);
  parts.frame->UpdateWindow();
  loom::win::CloseMainWindowOnTerminate();
  return TRUE;
}

// Null before ShowMainFrame, after its failure and once RunMainFrame has returned, so callers have
// to test it.
CMainFrame* GetMainFrame() { return RunFrame().frame.get(); }

// Blocks until the message loop ends, then releases the template and the frame in that order.
// Without a frame it returns at once.
void RunMainFrame() {
  RunFrameParts& parts = RunFrame();
  if (parts.frame) parts.frame->RunMessageLoop();
  parts.docTemplate.reset();
  parts.frame.reset();
}

// The dialog's result is not looked at; the pages are refreshed when UM_FIELD_SETTINGS_CHANGED
// arrives and OnFieldSettingsSaved runs.
void CMainFrame::OnFieldSettings() {
  CDlgFieldSet dlg(this);
  dlg.DoModal();
}

LRESULT CMainFrame::OnApplyHomeTiles(WPARAM wParam, LPARAM lParam) {
  // The home page is the first tab.
  auto* view = dynamic_cast<IFrameView*>(GetActiveView());
  // With no view or no tabs the message is dropped. It is sent, not posted, so what the parameters
  // refer to is needed only during the call.
  if (CWnd* home = view && view->GetTabCount() > 0 ? view->GetTabPage(0) : nullptr; home && home->GetSafeHwnd())
    home->SendMessage(UM_APPLY_HOME_TILES, wParam, lParam);
  return 0;
}

LRESULT CMainFrame::OnOwnFactorySaved(WPARAM, LPARAM) {
  ShowLoadingDialog(1);
  // SetFactoryName comes first because the title update below builds its text from the stored
  // name.
  SetFactoryName(theApp().m_ownFactory.cName);
  OnUpdateFrameTitle(TRUE);
  HideLoadingDialog();
  return 0;
}

LRESULT CMainFrame::OnFieldSettingsSaved(WPARAM, LPARAM) {
  // The settings are reloaded before the pages are told, so that they find the new values. The
  // broadcast uses the same message id but goes to the pages, not back to this frame.
  theApp().ReloadGridFieldSet();
  BroadcastFieldSettingsChanged();
  return 0;
}
