// The program's main window: its bars and status panes, its timers and lock
// screen, the messages the rest of the program sends it, and closing,
// logging out and restarting.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "Controls.h"
#include "FrameInterfaces.h"
#include "FrameWnd.h"
#include "Hyperlink.h"
#include "MyStatusBar.h"
#include "NavigationEntry.h"
#include "PageMessages.h"
#include "RegisteredMessages.h"
#include "SerialPort.h"

class CDBPersonInfoData;
class CMFCToolBarsCustomizeDialog;

// Messages the frame takes (the navigation ones in FrameInterfaces.h, the pages' in PageMessages.h).
inline constexpr UINT UM_END_WAIT_BOX = 0x1447;
inline constexpr UINT UM_PAGE_HAS_UNSAVED = 0x1488;
inline constexpr UINT UM_PAGE_SAVE = 0x1489;
inline constexpr UINT UM_DICT_ADD_ENTRY = 0x146D;
inline constexpr UINT UM_DICT_DELETE_ENTRY = 0x146E;

// Commands and controls of the frame.
inline constexpr UINT ID_LOGOUT = 32802;
inline constexpr UINT ID_LOCK_SCREEN = 32881;
inline constexpr UINT ID_LOCK_SETTINGS = 33257;
inline constexpr UINT ID_SYSTEM_SETTINGS = 32884;
inline constexpr UINT ID_REFRESH_CACHE = 32981;
inline constexpr UINT ID_LOCK_MENU = 32886;
inline constexpr UINT ID_CUSTOMER_SERVICE = 35690;
inline constexpr UINT ID_BETA_DOWNLOAD = 35697;
inline constexpr UINT ID_NOTICE_BUTTON = 33518;
inline constexpr UINT IDC_SHOW_PICTURE = 3782;
inline constexpr UINT IDC_MATERIAL = 3844;
inline constexpr UINT IDC_SEND_RECEIVE_SUM = 3847;
inline constexpr UINT IDC_SCHEDULE = 3848;
inline constexpr UINT IDC_MOBILE_LINK = 3753;
inline constexpr UINT IDR_RIGHT_TOOLBAR = 1277;
inline constexpr UINT IDR_SYSTEM_MENU = 1279;
inline constexpr UINT IDR_LOCK_MENU = 1280;
inline constexpr UINT IDB_NOTICE = 1302;
inline constexpr UINT ID_NAVIGATION_PANE = 151;

// Timers of the frame.
inline constexpr UINT_PTR kTimerAutoLock = 0;
inline constexpr UINT_PTR kTimerLockCheck = 1;
inline constexpr UINT_PTR kTimerNoticeCount = 2035;
inline constexpr UINT_PTR kTimerFirstNotice = 2036;

class CMainFrame : public CBCGPFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // The user the frame works for: the application's current user.
  static const CDBPersonInfoData& User();
  // What the frame needs before it is created.
  void SetFactoryName(const CString& name) { m_strFactoryName = name; }
  // Makes the navigation pane (the drawer's); a plain docking pane without one.
  using PaneFactory = std::function<std::unique_ptr<CBCGPDockingControlBar>()>;
  void SetNavigationPaneFactory(PaneFactory factory) { m_paneFactory = std::move(factory); }
  // Starts the program file again (logout and restart); the shell's open by default.
  using Relauncher = std::function<void()>;
  void SetRelauncher(Relauncher relauncher) { m_relauncher = std::move(relauncher); }
  // Clears the automatic login of the saved accounts (logout); the login
  // dialog's saved accounts by default.
  void SetAutoLoginClearer(std::function<void()> clearer) { m_clearAutoLogin = std::move(clearer); }

  // The shown navigation record of a menu id and what it opens (the drawer's
  // table); FALSE when there is none.
  using NavigationLookup = std::function<bool(UINT menuId, CNavigationTarget& target)>;
  void SetNavigationLookup(NavigationLookup lookup) { m_navigationLookup = std::move(lookup); }
  // Whether the current user holds a feature's permission.
  using PermissionCheck = std::function<bool(int featureId)>;
  void SetPermissionCheck(PermissionCheck check) { m_permissionCheck = std::move(check); }
  // The user "admin" (any case) or a duty holding "管理员".
  static bool IsAdministrator();
  // Whether the current user holds a feature (the check set above, else the user's own).
  bool HoldsFeature(int featureId) const;
  // Whether the current user may use a command (the navigation's rights table).
  bool MayUseCommand(UINT id) const;

  // Creates the window; FALSE when a part of it cannot be made.
  BOOL CreateFrame();

  BOOL SetPaneText(int nIndex, const CString& text);
  CMyStatusBar& StatusBar() { return m_wndStatusBar; }
  CBCGPToolBar& ToolBar() { return m_wndToolBar; }
  CBCGPMenuBar& MenuBar() { return m_wndMenuBar; }
  CBCGPDockingControlBar* NavigationPane() const { return m_pNavigationPane.get(); }
  CButton& CheckBox(UINT id);
  CHyperlink& MobileLink() { return m_wndMobileLink; }

  // The width unit of the status panes: the work area's width / 24.
  static int PaneUnit(int workAreaWidth) { return workAreaWidth / 24; }

  void CheckLockTimer();
  void AutoLockCheck();
  void LockScreen();
  void LoadLockSettings();
  CString LockSettingsPath() const;
  void OnLockSettings();

  void Logout(int nMode, BOOL bConfirm);
  BOOL CheckUnsavedPages(BOOL* pConfirm);
  void BroadcastFieldSettingsChanged();
  // The message to the page of every tab of the active view, in tab order.
  void SendToPages(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Menu and toolbar commands without a handler yet tell the user so.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The tip "该功能暂未开放" and an error-log line naming what is missing.
  void NotOpenYet(const CString& what);
  // The menu or toolbar text of a command ("&" and the key hint dropped); empty when it has none.
  CString CommandName(UINT id);
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

  // The title of the window and of the close question.
  CString FrameTitle() const;
  // The frame's running timers and their intervals (0: not running).
  UINT TimerInterval(UINT_PTR id) const;

  UINT m_nLockMinutes = 0;
  UINT m_nNoticeBitmap = IDB_NOTICE;
  std::map<UINT, CString> m_warningTexts{{1u, CString(u"无此功能权限，请联系管理员添加权限！")},
                                         {2u, CString(u"该功能暂未开放")},
                                         {3u, CString(kGlobalConfigRefusal)}};
  int m_nUnreadNotices = 0;
  CString m_strServiceAccount;
  int m_nHelpCommand = -1;
  CString m_strLastWeight;
  CString m_strScaleBuffer;
  CString m_strDisplayUnit{u"千克(kg)"};
  // Whether the service offers a beta version to this factory.
  BOOL m_bBetaAvailable = FALSE;

  // ---- menus and commands ----
  // Takes out of the pop-up what the current user does not get.
  BOOL OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) override;
  // The entries removed for a duty, the commands the user may not use (`mayUse`), lite mode;
  // then the sub-menus left without a command.
  using CommandCheck = std::function<bool(UINT command)>;
  static void RemoveMenuEntries(CMenu& menu, const CString& duty, const CommandCheck& mayUse, bool liteMode);
  // Shows (or, with refresh, refreshes) the help tip of a command; the help-tips
  // library's place: until it exists, a handler set here or a log line.
  using HelpTipHandler = std::function<void(UINT menuId, int command, BOOL refresh)>;
  void SetHelpTipHandler(HelpTipHandler handler) { m_helpTips = std::move(handler); }
  void HelpTip(UINT menuId, int command, BOOL refresh);
  // The start-up data fetched again (the menu tree); the application's by default.
  void SetMenuTreeLoader(std::function<void()> loader) { m_loadMenuTree = std::move(loader); }
  void RefreshCache();
  void OnCheckUpdate();
  void OnBetaDownload();
  void OnWebPortal();
  void OnShowHelp();
  void OnApplicationLook(UINT id);
  // The address the beta download writes into "betaVersion.dat".
  static CString BetaAddress(const CString& downloadHost, const CString& factoryCode);
  // Starts the updater of the program folder with "--VelkMNG" after ending a running one;
  // FALSE (and "更新版本失败！缺少文件") when it is missing.
  BOOL RestartUpdater();

  // ---- scale ----
  void OpenScalePort();
  void ReopenScalePort();
  // 电子秤配置 (command 33101).
  void OnScaleConfig();
  void SetScaleDisplay(HWND hDisplay, const CString& text, const CString& unit);
  // The value as the display shows it (grams to kilograms, kilograms to 斤).
  CString ConvertedWeight(const CString& value) const;
  CSerialPort& ScalePort() { return m_scalePort; }
  CMFCToolBarsCustomizeDialog* CustomizeDialog() const { return m_pCustomize.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  afx_msg LRESULT OnToolbarReset(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenFunction(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOpenFunctionChecked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT ForwardPageNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSessionExpired(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRestartProgram(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnApplyHomeTiles(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnOwnFactorySaved(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnShowWarning(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndWaitBox(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDictAddEntry(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDictDeleteEntry(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTipClicked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnPictureWindowClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnMaterialWindowClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnScheduleDetailsClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSendReceiveSumClosed(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRefreshNavigation(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
  afx_msg void OnLogoutCommand();
  afx_msg void OnNoticeButton();
  afx_msg void OnMobileLink();
  afx_msg void OnShowPictureFloat();
  afx_msg void OnToggleMaterialWindow();
  afx_msg void OnToggleSendReceiveSum();
  afx_msg void OnToggleScheduleDetails();
  afx_msg void OnUpdateStatusPane(CCmdUI* pCmdUI);
  afx_msg void OnGlobalConfig();
  afx_msg void OnOpenFunctionCommand(UINT id);
  afx_msg void OnReportDesigner();
  // 字段设置 (33343) opens the field settings; a saved setting reaches every open page.
  afx_msg void OnFieldSettings();
  afx_msg LRESULT OnFieldSettingsSaved(WPARAM, LPARAM);
  afx_msg void OnDialogCommand(UINT id);
  afx_msg void OnBillManager() { OnDialogCommand(32871); }
  afx_msg void OnPrintHangTag() { OnDialogCommand(32872); }
  afx_msg void OnPrintTemplateLibrary() { OnDialogCommand(33349); }
  afx_msg void OnFactoryInfo() { OnDialogCommand(33272); }
  afx_msg void OnPrintConfig();
  afx_msg void OnNothing() {}
  afx_msg void OnToggleNavigationPane();
  afx_msg void OnShowNavigationPage();
  afx_msg void OnCustomerService();
  // 关于: the application's About dialog.
  afx_msg void OnAppAbout();
  afx_msg void OnHelpVideos();
  afx_msg void OnUseHelp();
  afx_msg void OnViewCustomize();
  afx_msg void OnUpdateNavigationPane(CCmdUI* pCmdUI);
  afx_msg void OnUpdateApplicationLook(CCmdUI* pCmdUI);
  afx_msg void OnUpdateHelpCommand(CCmdUI* pCmdUI);
  afx_msg LRESULT OnSerialRecvData(WPARAM wParam, LPARAM lParam);

 private:
  BOOL CreateStatusBar();
  BOOL CreateNavigationPane();
  void PlaceStatusControls();
  // The width a status-bar control needs for its caption (a check box with its box).
  static int CaptionWidth(CWnd& control, bool checkBox);
  // The pane widths for the bar's width (m_nPaneWidths: what each pane asks for).
  void FitStatusPanes();
  void ApplyStatusColours();
  void RestartTimer1();
  void StartTimer(UINT_PTR id, UINT ms);
  void StopTimer(UINT_PTR id);
  void ClosePane(UINT checkBoxId, const char* window);
  // A status-bar box whose window is not built: unticked again, and the tip.
  void BoxNotOpenYet(UINT checkBoxId);
  void Relaunch();
  void RemoveInstanceProperty();
  void CloseFrame();

  CBCGPMenuBar m_wndMenuBar;
  CBCGPToolBar m_wndToolBar;
  CMyStatusBar m_wndStatusBar;
  std::unique_ptr<CBCGPDockingControlBar> m_pNavigationPane;
  CButton m_wndMaterial;
  CButton m_wndShowPicture;
  CButton m_wndSendReceiveSum;
  CButton m_wndSchedule;
  CHyperlink m_wndMobileLink;

  CString m_strFactoryName;
  PaneFactory m_paneFactory;
  NavigationLookup m_navigationLookup;
  PermissionCheck m_permissionCheck;
  Relauncher m_relauncher;
  std::function<void()> m_clearAutoLogin;
  BOOL m_bShowPicture = FALSE;
  BOOL m_bClosing = FALSE;
  std::map<UINT_PTR, UINT> m_timers;
  int m_nPaneWidths[7] = {};
  HelpTipHandler m_helpTips;
  std::function<void()> m_loadMenuTree;
  CSerialPort m_scalePort;
  HWND m_hWeightDisplay = nullptr;
  std::unique_ptr<CMFCToolBarsCustomizeDialog> m_pCustomize;
};

// The help tip of a command under a menu resource (the application's About
// command and the password page use it too): shown, or refreshed when open.
void ShowHelpTip(UINT menuId, int command, BOOL refresh);

// The main frame of the run, owned here from the login to the end: created
// with the current user, shown maximised; FALSE when it cannot be created.
BOOL ShowMainFrame();
CMainFrame* GetMainFrame();
// Runs the program's message loop until the main frame has closed.
void RunMainFrame();
