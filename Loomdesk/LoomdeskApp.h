#pragma once
// The application object: start-up, the session values, the local settings and shut-down.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CString.h"
#include "DBFaDanFang.h"
#include "DBGridFieldSet.h"
#include "DBMenuTree.h"
#include "DBMenusInfo.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBWeavingOrderRd.h"
#include "Heartbeat.h"
#include "LoginPasswordCheck.h"
#include "MaterialWindowHost.h"
#include "OrderPictureViewerHost.h"
#include "PageHost.h"
#include "Process.h"
#include "Registry.h"
#include "Speech.h"
#include "SysSetData.h"
#include "ToolWindowOwner.h"
#include "UserLocalText.h"
#include "WinMessages.h"
#include "WinTypes.h"

namespace loom::win {
class SingleInstanceGuard;
}
namespace Gdiplus {
class Image;
}
class CDBSysNotices;
class CDlgNotifyTip;
class CBCGPGridCtrl;
class CWnd;
class CDlgWelcome;
class CMainFrame;
class CUserTextList;

// The service environment from "ConfigSvr.ini" ("LOCAL", "TEST", "UPDATE" or production):
// g_serverEnvironment of the request layer.
#include "HttpSession.h"

class CLoomdeskApp {
 public:
  CLoomdeskApp();
  ~CLoomdeskApp();
  CLoomdeskApp(const CLoomdeskApp&) = delete;
  CLoomdeskApp& operator=(const CLoomdeskApp&) = delete;

  // How start-up ended.
  enum class Startup { Done, Ended };

  // Runs the start-up in its order. argv[0] is not used: the running program's path is.
  Startup InitInstance(int argc, char** argv);
  void ExitInstance();

  // The program's path and the data root: the folder two levels above the program's folder,
  // or dataRoot when it is not empty.
  void InitPaths(const CString& exePath, const CString& dataRoot);
  // The program's own switches of the raw command line (blank-separated pieces).
  void ParseCommandLine(const CString& commandLine);
  // Clears the log folder's sub-folders and installs the one file sink of m_nLogLevel.
  void InitLogging();
  CString LogFolder() const;
  // "ConfigSvr.ini" of the program folder: the environment and the result-logging switch.
  void ReadServerConfig();
  // Cancels lite mode when its login data is incomplete.
  void CheckLiteMode();
  // FALSE when another copy of the same program file runs on the same data folder; that copy was
  // asked to the front.
  bool CheckSingleInstance();
  // The file version of the program, or the build's own version when it has no version file.
  void ReadProgramVersion();
  void StartHeartbeat(CHeartbeat::Post post);
  // The request layer's settings ("LOCAL": loomserve's port and certificate) and session values.
  void ConfigureRequestLayer();
  CHttpSessionValues SessionValues() const;
  // The request layer's transfer runner and session renewal, message boxes and tips.
  void InstallWindowHooks();
  // The key filter that sees every key first: each key press goes to the active page through
  // the main window (UM_PAGE_NOTIFY), and the frame's function keys reach the frame from any window.
  BOOL PreTranslateMessage(MSG* pMsg);
  void InstallKeyFilter();
  // The About dialog over the frame, after the help tip of its command.
  void OnAppAbout(CMainFrame& frame);
  // Shows the login window; true when a login was accepted.
  bool RunLogin();
  // The picture resource of the id and type ("PNG", or "BITMAP" / RT_BITMAP) as an image in
  // out: 1, or 0 when it is missing or not a picture (out then stays as it was).
  static int LoadImageResource(UINT nResourceId, LPCTSTR lpszType, std::unique_ptr<Gdiplus::Image>& out);

  // The start-up data after the login: issuers, the dictionary and its tree,
  // processes, categories, staff, size parts, suppliers, global settings, the
  // lite-mode process names, the menu tree and the user's permissions.
  void LoadMenuTree();
  // The id of the dictionary category of that name, created on the service
  // when it is missing; 0 when it cannot be had.
  long long EnsureTreeCategory(const CString& category);
  // The setting stored on the service with an empty note.
  BOOL SetGlobalSettingInt(const CString& name, int value);
  // The chosen menu (dots removed) joins the recent selections.
  void RememberRecentMenu(const CString& name);
  // "UserHistory.dat", "UserDef.dat" and "UserSelectRecent.dat" of the user folder.
  void LoadUserFiles();
  void SaveUserFiles();
  // The lists above emptied (at exit).
  void ClearSessionLists();
  // The order table's field settings fetched again (emptied first).
  void ReloadGridFieldSet();
  // The order's value of each shown user-defined field of `m_gridFieldSet` written into the
  // input-grid row of the field of `fields` with the same caption, typed by that field: text
  // (types 0 and 3), integer (1) or real (2, 4 to 7); other types and unpaired fields are left.
  void CopyUserDefinedFields(const CDBGridFieldSetList& fields, const CDBWeavingOrderRd& order,
                             CBCGPGridCtrl* grid) const;

  // The order of that number read into `header` with the checks of its state: approval when the
  // global setting "加工单需要审核" is on; orders of processing factories with `bIncludeOA`,
  // completed ones with `bIncludeFinished`; voided and locked orders pass. 1 when accepted;
  // else 0, the reason in a red tip when `showTip`.
  int CheckOrderApproval(const CString& order, CDBWeavingOrderRd& header, int bIncludeOA, int bIncludeFinished,
                         int showTip);

  CDBFaDanFangList m_faDanFangList;
  CDBProcessList g_processList;
  // Set when a process was added through the process management's save; that page clears it
  // after its own refill.
  BOOL m_bProcessListChanged = FALSE;
  // The processes in use fetched into a new list that replaces g_processList only when the
  // service answered; a failed or refused fetch keeps the list. TRUE when replaced.
  BOOL RefreshProcessList();
  std::vector<CString> m_liteProcessNames;
  CMenuTree m_menuTree;
  // The menus the recent selections are taken from: the drawer's functions.
  CDBMenusInfoList m_menuList;
  CDBMenusInfoList m_recentMenus;
  CUserLocalTextList m_userHistory;  // "UserHistory.dat"
  // Its name leads the main window's title and the logout question.
  CDBFactoryListData m_ownFactory;
  // The field settings of the order table ("WeavingOrderRd"), for the user-defined fields.
  CDBGridFieldSetList m_gridFieldSet;

  CString m_strExePath;
  CString m_strExeFolder;
  CString m_strDataRoot;
  CString m_strUserIniPath;
  CString m_strOrdWarnIniPath;
  CString m_strTmpMgnPath;
  CString m_strDlgPosIniPath;
  int m_bLiteMode = 0;
  CString m_strXmlNexusId;
  int m_bStartupDone = 0;
  int m_nLogLevel = 2;
  CString m_strXmlUid, m_strXmlPasswd, m_strXmlUcode;
  CString g_sessionToken;
  CString g_factoryCode;
  CString g_localIp;
  CString g_localMac;
  CString g_programVersion{"1.0.0.0"};
  bool g_bLogRequestResult = true;
  loom::win::ProcessHandle g_updaterProcess;
  CSysSetData m_sysSet;
  // The logged-in user; cPassword holds the Base64 of the password typed at login, which the
  // frame's silent re-login sends again after a 401.
  CDBPersonInfoData m_currentUser;
  // TRUE when the text is the logged-in user's password (a salted hash kept at login).
  BOOL VerifyLoginPassword(const CString& text) const { return m_loginPassword.Verify(text); }
  // After a successful change: the new password's hash, and the re-login sends the new password.
  void UpdateLoginPassword(const CString& text);
  CLoginPasswordCheck m_loginPassword;
  loom::win::RegistryProfile m_registry;
  int m_nAppLook = 241;
  // Severity -> base name of the installed file sink.
  std::map<int, CString> m_logSinks;

  // ---- versions, updater, look and notice tip ----
  // One program file of the service's newest versions.
  struct VersionEntry {
    CString file, ver, sha256;
  };
  // The service's newest versions; empty when the request failed or the reply is not a success.
  static std::vector<VersionEntry> RequestNewestVersions();
  // The newest version of "Loomdesk.exe"; empty when there is none.
  void CheckForUpdate(CString& version);
  // 1 when the service offers this factory a beta version, else 0 ("网络异常" without an answer).
  int CheckBetaVersion();
  // The version of the program file (the build's own without a version file).
  CString OwnFileVersion() const;
  CString UpdaterPath() const { return m_strExeFolder + u"\\Loomrenew"; }
  // Start-up: an updater not at its required version is fetched again and put in place only when
  // its SHA-256 equals the service's digest; then the updater is started.
  void RefreshAndStartUpdater();
  // Starts the updater with "--VelkMNG" and keeps its handle; FALSE when it is missing.
  BOOL StartUpdater();
  // Ends the updater this program started, when it still runs.
  void EndUpdater();
  // The look: theme 27 for 247, 28 for 248, else 24; the look id is stored in the registry.
  void ApplyAppLook(int lookId, int flag);
  // The object-storage download host: the storage base URL's host (and path); empty unless https.
  CString DownloadHost() const;
  // The web portal's access code, a setting ("ConfigSvr.ini", [Setting] PortalCode) with no
  // built-in value.
  CString PortalAccessCode() const;
  // The welcome splash of the factory, shown after the login until the frame is ready.
  void StartWelcomeSplash();
  CDlgWelcome* GetWelcomeSplash() const { return m_pWelcome.get(); }
  // With the splash up: it closes 2.5 s later, and an initial password is asked to be changed.
  void FinishStartup();
  // The window that takes the scale's values while a page registered it; null otherwise.
  HWND m_hScaleReceiver = nullptr;

  // ---- the tool windows ----
  // Each is made on first need through the maker its page area registers by key
  // (RegisterToolWindowMaker, PageHost.h); its window, with the main window as parent, when it is
  // first shown; made anew once its window is gone; released at exit.
  // Shown (made on the first show) or hidden; FALSE when no maker is registered for the key or
  // the window could not be made.
  BOOL ShowToolWindow(const CString& key, BOOL show);
  // ---- the material-and-weight window ----
  // Shown (made on the first show) or hidden, and when shown given the order last selected.
  // FALSE when it cannot be made.
  BOOL ShowMaterialWindow(BOOL show);
  // Keeps the order the order search selected and passes it on when the window exists.
  void SetMaterialWindowOrder(const CString& order);
  // The theme changed: the window follows when it exists.
  void RefreshFloatingWindows();
  IMaterialWindow* GetMaterialWindow() {
    return dynamic_cast<IMaterialWindow*>(ToolWindow(kMaterialWindowKey).Current());
  }
  const CString& GetMaterialOrder() const { return m_strMaterialOrder; }
  // ---- the production-details tool window ----
  // Shown (made on the first show) or hidden; FALSE when no maker is registered or the window
  // could not be made.
  BOOL ShowScheduleDetailsWindow(BOOL show);
  // The order selected in the order search, for the window when it exists.
  void SetScheduleDetailsOrder(const CString& order);
  CWnd* GetProductDetailsWindow() { return WindowOf(ToolWindow(kProductDetailsWindowKey).Current()); }
  // ---- the send/receive statistics pop-up (未收回统计) ----
  // Shown (made on the first show) or hidden; FALSE when no maker is registered or it could not
  // be made.
  BOOL ShowSendReceiveSumWindow(BOOL show);
  CWnd* GetStatisticsPopup() { return WindowOf(ToolWindow(kStatisticsPopupKey).Current()); }
  // The window of any tool window by key, null while none was made.
  CWnd* GetToolWindow(const CString& key) { return WindowOf(ToolWindow(key).Current()); }
  // ---- the floating order-picture window (加工单图片) ----
  // With the picture-float option on, the viewer's window is shown (made on the first show);
  // either way the viewer is given the order.
  void ShowOrderPicture(const CString& order);
  void ShowOrderPictureEx(const CString& order, const CString& pictureFile, const CString& unused, int orderId);
  // Shows (made on the first show) or hides the viewer's window; FALSE when it cannot be made.
  BOOL ShowPictureWindow(BOOL show);
  // The viewer, made on first use; null without a registered maker.
  IOrderPictureViewer* GetOrderPictureViewer();
  // ---- the notice tip ----
  // Filled with the notice (when one is given) and shown, made on the first show, or hidden.
  // FALSE when it could not be made.
  BOOL ShowNoticeTip(BOOL show, const CDBSysNotices* notice);
  CDlgNotifyTip* GetNoticeTip() const;
  // Every tool window's window destroyed and its object dropped (at exit).
  void ReleaseToolWindows();
  // ---- the voice ----
  // The voice of the machine's speech service, rate 2 and volume 100; E_FAIL when there is none.
  HRESULT InitVoice();
  // Speaks the text, at once returning when async; E_FAIL without a voice.
  HRESULT SpeakText(const CString& text, BOOL async);
  HRESULT Speak(const CString& text, BOOL async);
  BOOL HasVoice() const { return m_pVoice ? TRUE : FALSE; }
  std::unique_ptr<loom::speech::Voice> m_pVoice;
  // ---- the auto-text store ----
  // The remembered texts of the inputs, for the whole run.
  CUserTextList& GetUserTexts() { return *m_userTexts; }
  // "\用户文件\AutoTextZYR.txf" under the installation folder.
  CString UserTextPath() const;
  void LoadUserTextStore();
  void SaveUserTextStore();
  // ---- the entry mode of 工序收发 ----
  // The mode a user who may not change the factory's settings chose: it holds for the rest of the
  // run instead of the factory's "工序收发类型" (none until one is chosen).
  std::optional<int> m_runReceiveType;

 private:
  void Step(const char* what);
  std::unique_ptr<CDlgWelcome> m_pWelcome;
  static CWnd* WindowOf(IToolWindow* window) { return window ? &window->Wnd() : nullptr; }
  CString m_strMaterialOrder;
  // The tool window of a key, its owner made on first need with the key's registered maker.
  CToolWindowOwner<IToolWindow>& ToolWindow(const CString& key);
  struct ToolWindowSlot {
    std::string name;  // for the log lines
    std::unique_ptr<CToolWindowOwner<IToolWindow>> owner;
  };
  std::map<CString, ToolWindowSlot> m_toolWindows;
  // Both set where the tip's class is known.
  static std::unique_ptr<CToolDialog<CDlgNotifyTip>> MakeNoticeTip();
  const ToolWindowMaker<CToolDialog<CDlgNotifyTip>> m_noticeTipMaker;
  CToolWindowOwner<CToolDialog<CDlgNotifyTip>> m_noticeTip;
  std::unique_ptr<CUserTextList> m_userTexts;
  bool m_bUserTextsLoaded = false;

  std::unique_ptr<loom::win::SingleInstanceGuard> m_instanceGuard;
  std::unique_ptr<loom::win::ProcessEventLoop> m_eventLoop;
  CHeartbeat m_heartbeat;
  bool m_loggingUp = false;
};

// The one application object.
CLoomdeskApp& theApp();

// The shared dictionary list and tree fetched again (each when it exists).
void RefreshTreeCategoryCache();
// The category name of a category id; the shared category list is fetched
// again once when the id is missing. Empty when it is still missing.
CString FindTreeCategory(long long id);
// One setting asked of the service, as an integer or a real number; the
// default when it has no value.
int GetGlobalSettingInt(const CString& name, int defaultValue);
double GetGlobalSettingText(const CString& name, double defaultValue);
