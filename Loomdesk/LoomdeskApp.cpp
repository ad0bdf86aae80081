/*
 * Drives the program from launch to exit. InitInstance resolves paths, reads the command line,
 * sets up logging and the request layer, takes the single-instance guard, logs the user in, loads
 * the shared lists and shows the main frame; ExitInstance saves and releases in turn. Globals such
 * as g_serverEnvironment and g_factoryCode carry results from one step to the next, so the order
 * of the steps matters. SessionValues() gathers the identity fields for the request layer and is
 * handed over again after they change. The remaining methods answer pages: settings, categories,
 * order approval, recent menus and speech.
 */
#include "LoomdeskApp.h"
#include "GlobalSettingKeys.h"

#include <glog/logging.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "AboutDlg.h"
#include "AppHelpers.h"
#include "BCGPPngImage.h"
#include "Base64.h"
#include "CardStatusPictures.h"
#include "ClassData/ParseCommandXml.h"
#include "ClassData/TableAttrXml.h"
#include "CrashHandler.h"
#include "DBDataDic.h"
#include "DBGlobalSet.h"
#include "DBNavigationInfo.h"
#include "DBSizePart.h"
#include "DBSupplierMgn.h"
#include "DBTreeClassSet.h"
#include "DlgLoginNewVer.h"
#include "DlgNotify.h"
#include "DlgWelcome.h"
#include "FerrilinkApi.h"
#include "FileHelpers.h"
#include "FocusHandlers.h"
#include "GridFieldSetMgr.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpTransport.h"
#include "ImageGdiplus.h"
#include "IniFile.h"
#include "InputGrid.h"
#include "InputGridHooks.h"
#include "ListFile.h"
#include "LogFileObject.h"
#include "MachineInfo.h"
#include "MainFrm.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PrintLoomreportOperat.h"
#include "RegisteredMessages.h"
#include "ReportLibraryRegistration.h"
#include "ResourceTable.h"
#include "ShippedFiles.h"
#include "SingleInstance.h"
#include "TabStopConfig.h"
#include "UiHooks.h"
#include "UiSetup.h"
#include "UiThreadWait.h"
#include "UserCtrlDefValue.h"
#include "UserFolders.h"
#include "UserText.h"
#include "WinMessages.h"
#include "WizardsDlg.h"

#ifndef LOOMDESK_BUILD_VERSION
#define LOOMDESK_BUILD_VERSION "1.0.0.0"
#endif

namespace {

constexpr char kAppName[] = "Loomdesk";
constexpr char kModuleName[] = "订单模块";
const char* const kSeverityNames[] = {"Info", "Warning", "Error"};

// Maps a level name to glog's severity number, ignoring case: "Error" gives 2. An unknown or empty
// name gives 0, and "fatal" gives 3, for which InitLogging installs no sink.
int LogLevelOf(const CString& value) {
  const char* const names[] = {"info", "warning", "error", "fatal"};
  for (int level = 0; level < 4; ++level) {
    if (value.CompareNoCase(CString(names[level])) == 0) return level;
  }
  return 0;
}

// The loggers glog had before the program's sink replaced one (glog owns and
// deletes whatever logger it holds, so a replaced sink is never deleted here).
google::base::Logger* g_defaultLoggers[google::NUM_SEVERITIES] = {};

// The first call only records the loggers it finds. A later one puts the recorded loggers back
// wherever a sink has taken their place, so that InitLogging can run again from the same starting
// point.
void RestoreDefaultLoggers() {
  for (int severity = google::GLOG_INFO; severity < google::NUM_SEVERITIES; ++severity) {
    if (g_defaultLoggers[severity] == nullptr)
      g_defaultLoggers[severity] = google::base::GetLogger(severity);
    else if (google::base::GetLogger(severity) != g_defaultLoggers[severity])
      google::base::SetLogger(severity, g_defaultLoggers[severity]);
  }
}

// The last action of a crash: end the session on the service.
void LogoutOnCrash() {
  // Without a token there is no session to end, as in a crash before login.
  if (GetHttpSessionValues().strToken.IsEmpty()) return;
  // No event loop may run now: the transfer runs on the crashing thread itself.
  SetHttpTransferRunner(nullptr);
  HttpPost(u"/order/login/logout", CString(), CString(), FALSE);
}

// Runs fn on the UI thread (message boxes and tips of a worker).
template <class Fn>
void OnUiThread(Fn fn) {
  if (loom::win::IsUiThread())
    fn();
  else
    loom::win::CallOnUiThread(fn);
}

// The value without its quotes: single quotes when it begins with one, else double quotes.
CString TrimQuotes(CString value) {
  // Trim takes off every leading and trailing quote of that kind, so both 'abc' and ''abc'' become
  // abc. Quotes inside the value stay.
  if (value.GetLength() > 1 && value[0] == u'\'') return value.Trim(u'\'');
  if (value.GetLength() > 0 && value[0] == u'"') return value.Trim(u'"');
  return value;
}

}  // namespace

CLoomdeskApp& theApp() {
  static CLoomdeskApp app;
  return app;
}

CLoomdeskApp::CLoomdeskApp()
    : m_noticeTipMaker(&MakeNoticeTip),
      m_noticeTip("the notice tip", m_noticeTipMaker),
      m_userTexts(std::make_unique<CUserTextList>()) {
  SetUserTextStore(m_userTexts.get());
}
CLoomdeskApp::~CLoomdeskApp() {
  // The heartbeat thread is joined before the rest of the object is torn down.
  m_heartbeat.Stop();
  // The global pointer is cleared only if it still points to this object's store; another store
  // registered since then is left alone.
  if (GetUserTextStore() == m_userTexts.get()) SetUserTextStore(nullptr);
}

CString CLoomdeskApp::UserTextPath() const { return UserTextFilePath(m_strDataRoot); }
void CLoomdeskApp::LoadUserTextStore() {
  LoadUserTexts(*m_userTexts, UserTextPath());
  m_bUserTextsLoaded = true;
}
// Only a store that was read is written: a start-up that ended before must not empty the file.
void CLoomdeskApp::SaveUserTextStore() {
  if (m_bUserTextsLoaded) SaveUserTexts(*m_userTexts, UserTextPath());
}

void CLoomdeskApp::Step(const char* what) { LOG(INFO) << "start-up: " << what; }

void CLoomdeskApp::InitPaths(const CString& exePath, const CString& dataRoot) {
  m_strExePath = exePath;
  m_strExeFolder = PathFolder(exePath);
  // A missing or malformed file leaves the dialogs' own focus order (logged by Load).
  GetTabStopConfig().Load(m_strExeFolder + u"\\TabStop.xml");
  RegisterFocusNavigationHandlers();
  if (!dataRoot.IsEmpty()) {
    m_strDataRoot = dataRoot;
  } else {
    // The default root is two levels above the program's folder: D:\Loom\a\b\Loomdesk.exe gives
    // D:\Loom.
    m_strDataRoot = PathFolder(PathFolder(m_strExeFolder));
  }
  m_strDataRoot.TrimRight(u"\\/");
  const CString files = m_strDataRoot + u"\\用户文件\\订单\\";
  m_strUserIniPath = files + u"Loomdesk.ini";
  m_strOrdWarnIniPath = files + u"OrdWarmSet.ini";
  m_strTmpMgnPath = files + u"tmpMgn.dat";
  m_strDlgPosIniPath = files + u"DlgPosSave.ini";
  m_sysSet.SetIniPath(m_strUserIniPath);
  SetTableConfigUserBaseFolder(m_strDataRoot);
  SetTableConfigProgramFolder(m_strExeFolder);
}

void CLoomdeskApp::ParseCommandLine(const CString& commandLine) {
  if (commandLine.IsEmpty()) return;
  int start = 0;
  for (CString piece = commandLine.Tokenize(u" ", start); start >= 0 && !piece.IsEmpty();
       piece = commandLine.Tokenize(u" ", start)) {
    // A piece without "--" is skipped. The key ends at the first '=', so later ones belong to the
    // value: "--loglevel=error" gives the key "--loglevel" and the value "error", hence level 2.
    if (piece.Find(u"--") < 0) continue;
    const int equals = piece.Find(u'=');
    const CString key = equals < 0 ? piece : piece.Left(equals);
    const CString value = equals < 0 ? CString() : piece.Mid(equals + 1);
    if (key.CompareNoCase(u"--loglevel") == 0) {
      m_nLogLevel = LogLevelOf(value);
    } else if (key.CompareNoCase(u"--simple") == 0) {
      m_bLiteMode = 1;
    } else if (key.CompareNoCase(u"--parsexml") == 0) {
      CommandXmlLogin login;
      ParseCommandXml parser(login);
      // The four login fields are taken over together, and only when the XML parses. After a
      // failure they keep their values, and CheckLiteMode later drops lite mode if one it needs is
      // empty.
      if (parser.Parse(TrimQuotes(value))) {
        m_strXmlUid = login.uid;
        m_strXmlUcode = login.ucode;
        m_strXmlPasswd = login.passwd;
        m_strXmlNexusId = login.nexusid;
      } else {
        LOG(ERROR) << " 解析命令行xml失败 ";
      }
    }
  }
}

CString CLoomdeskApp::LogFolder() const {
  CString folder;
  folder.Format(u"%s\\运行库\\%s\\log", m_strDataRoot, CString(kModuleName));
  return folder;
}

void CLoomdeskApp::InitLogging() {
  const CString folder = LogFolder();
  std::error_code error;
  // Removes the subfolders of the log folder with their content; files directly in it stay, and
  // symbolic links are not followed. The error code keeps a folder that does not exist yet from
  // throwing: the loop then has no entries.
  for (const auto& entry : std::filesystem::directory_iterator(DiskPath(folder), error)) {
    if (entry.is_directory(error) && !entry.is_symlink(error)) DeleteFolderTree(FromNativePath(entry.path().string()));
  }
  // The sink writes into the folder, so it has to be there.
  CreateDirectoryTree(folder);
  CString base = folder + u"\\";
  base.Replace(u'\\', u'/');
  const std::string baseName = DiskPath(base).string();

  PinLocalTimeZone();
  // glog aborts when it is initialised twice in one process, hence the test.
  if (!google::IsGoogleLoggingInitialized()) google::InitGoogleLogging(kAppName);
  m_loggingUp = true;
  RestoreDefaultLoggers();
  for (int severity = google::GLOG_INFO; severity <= google::GLOG_FATAL; ++severity) {
    // An empty base name turns off glog's own file for that severity; only the level chosen below
    // gets a destination again.
    google::SetLogDestination(severity, "");
  }
  m_logSinks.clear();
  // One sink is enough for the chosen level and those above, because glog also writes an entry to
  // the logs of the lower severities. With level 1 the sink's base name ends in "Warning" and it
  // receives warnings and errors, while infos are dropped by FLAGS_minloglevel.
  if (m_nLogLevel >= 0 && m_nLogLevel <= 2) {
    const std::string sinkBase = baseName + kSeverityNames[m_nLogLevel];
    // glog owns the sink from here on and deletes it when it is replaced or shut down.
    auto* sink = new LogFileObject(m_nLogLevel, sinkBase.c_str());
    google::base::SetLogger(m_nLogLevel, sink);
    google::SetLogDestination(m_nLogLevel, sinkBase.c_str());
    FLAGS_stderrthreshold = m_nLogLevel;
    // Entries below the level would reach no file: they are not made at all.
    FLAGS_minloglevel = m_nLogLevel;
    m_logSinks[m_nLogLevel] = FromNativePath(sinkBase);
  }
}

void CLoomdeskApp::ReadServerConfig() {
  const CString ini = m_strExeFolder + u"\\ConfigSvr.ini";
  g_serverEnvironment = ReadIniValue(u"Setting", u"Mode", ini);
  // Results are logged unless the ini file says exactly FALSE; another spelling such as "false"
  // leaves the logging on.
  g_bLogRequestResult = ReadIniValue(u"Setting", u"LOG_RESULT", ini) != CString("FALSE");
}

void CLoomdeskApp::ConfigureRequestLayer() {
  const CString ini = m_strExeFolder + u"\\ConfigSvr.ini";
  // Works on a copy of the current settings and hands it back once at the end, so a value that
  // neither the ini file nor the environment gives stays as it was.
  CHttpSettings settings = GetHttpSettings();
  if (g_serverEnvironment.Get().CompareNoCase(u"LOCAL") == 0) {
    // loomserve on this machine: its port and the certificate it made, which is the only one
    // trusted for it (verification stays on).
    const char* port = std::getenv("LOOMSERVE_PORT");
    const CString iniPort = ReadIniValue(u"Setting", u"LocalPort", ini);
    // The ini file's LocalPort wins over LOOMSERVE_PORT; with neither, the port already in the
    // settings is kept.
    if (!iniPort.IsEmpty())
      settings.nPort = std::atoi(iniPort.ToUtf8().c_str());
    else if (port != nullptr && *port != '\0')
      settings.nPort = std::atoi(port);
    CString caFile = ReadIniValue(u"Setting", u"CaFile", ini);
    // The certificate is looked for in the same order: CaFile from the ini file, then the folder
    // in LOOMSERVE_DATA, then the loomserve folder under the user's local application data.
    if (caFile.IsEmpty()) {
      const char* data = std::getenv("LOOMSERVE_DATA");
      const CString folder = data != nullptr && *data != '\0'
                                 ? CString(data)
                                 : GetSpecialFolder(SpecialFolder::LocalAppData) + u"\\loomserve";
      caFile = folder + u"\\loomserve-cert.pem";
    }
    settings.strCaFile = FromNativePath(DiskPath(caFile).string());
    LOG(INFO) << "local service: port " << settings.nPort << ", certificate " << caFile;
  }
  // Object storage: the service hosts that storage calls back, and the bucket's base URL
  // ("LOCAL" uses loomserve's /oss/); libcurl's global set-up before any thread transfers.
  for (const auto& [key, value] :
       {std::pair{u"TestHost", &settings.strTestHost}, std::pair{u"ProductionHost", &settings.strProductionHost},
        std::pair{u"StorageBaseUrl", &settings.strStorageBaseUrl}}) {
    const CString text = ReadIniValue(u"Setting", key, ini);
    if (!text.IsEmpty()) *value = text;
  }
  HttpTransportGlobalInit();
  // The transfer library's object-storage client, once per process before any transfer.
  if (FileTrans_easy_InitGlobalData() != 1) LOG(WARNING) << "the transfer library's object-storage set-up failed";
  // The first hand-over of session values happens before login, so the user fields are not filled
  // by it; RunLogin and InitInstance repeat it once more is known.
  SetHttpSettings(settings);
  SetHttpSessionValues(SessionValues());
}

CHttpSessionValues CLoomdeskApp::SessionValues() const {
  // The result is passed to SetHttpSessionValues as a whole. A field left out here would therefore
  // reach the request layer empty, which is why even the token is read from there and carried
  // along.
  CHttpSessionValues values;
  // The token's one guarded home is the request layer (a silent re-login renews it there).
  values.strToken = GetHttpSessionValues().strToken;
  values.strFactoryCode = g_factoryCode;
  values.strLocalIp = g_localIp;
  values.strLocalMac = g_localMac;
  values.strUserId = m_currentUser.cUserID;
  values.strUserName = m_currentUser.cUserName;
  values.strProgramVersion = g_programVersion;
  return values;
}

void CLoomdeskApp::InstallWindowHooks() {
  // A transfer on the UI thread runs on a worker while the windows keep drawing.
  SetHttpTransferRunner([](const std::function<void()>& transfer) { loom::win::RunBlockingOffUiThread(transfer); });
  SetHttpSessionExpiredSender([] {
    // The window is looked up at the time of the call, since a session can expire before the main
    // frame exists. SendMessage makes the sender wait until the window has dealt with the expiry.
    const HWND main = loom::win::GetMainWindowHandle();
    if (main == nullptr) {
      LOG(WARNING) << "session expired: no main window to log in again yet";
      return;
    }
    ::SendMessage(main, UM_SESSION_EXPIRED, 0, 0);
  });
  UiHooks::SetMessageBox([](const CString& text, const CString& caption, unsigned flags) {
    // The answer is written through a reference from the UI thread, so this depends on
    // CallOnUiThread returning only after the box has closed.
    int answer = IDOK;
    OnUiThread([&] { answer = ::MessageBox(nullptr, text, caption, flags); });
    return answer;
  });
  UiHooks::SetTip([](const CString& text, int level, int closeMs) {
    OnUiThread([&] { loom::ui::ShowCornerTip(text, level, closeMs); });
  });
  InstallKeyFilter();
  // The setting is read at each call, so a change the user makes later takes effect without
  // installing the switch again.
  CPrintLoomreportOperat::GetInstance()->SetPreviewPrinterSwitch(
      [] { return theApp().m_sysSet.SYS_IsPreviewShowSheJiQi != 0; });
}

void CLoomdeskApp::OnAppAbout(CMainFrame& frame) {
  constexpr UINT kHelpMenu = 128;
  constexpr int kAboutHelpCommand = 32800;
  frame.m_nHelpCommand = kAboutHelpCommand;
  frame.HelpTip(kHelpMenu, kAboutHelpCommand, TRUE);
  CAboutDlg about(m_strDataRoot, &frame);
  about.DoModal();
}

void CLoomdeskApp::InstallKeyFilter() {
  loom::ui::SetAppMessageFilter([](MSG* pMsg) { return theApp().PreTranslateMessage(pMsg); });
}

BOOL CLoomdeskApp::PreTranslateMessage(MSG* pMsg) {
  CWnd* main = AfxGetMainWnd();
  if (!pMsg || pMsg->message != WM_KEYDOWN || !main || !main->GetSafeHwnd()) return FALSE;
  // The main window hears of each key press that gets here, not only of the function keys below.
  // It is posted, so the key's own handling does not wait for it.
  main->PostMessage(UM_PAGE_NOTIFY, pMsg->wParam, 0);
  switch (pMsg->wParam) {
    case VK_F1:
    // The function key codes are consecutive, so the offsets 1, 5, 6, 7, 8 and 10 stand for F2,
    // F6, F7, F8, F9 and F11.
    case VK_F1 + 1:
    case VK_F1 + 5:
    case VK_F1 + 6:
    case VK_F1 + 7:
    case VK_F1 + 8:
    case VK_F1 + 10: {
      // A key of a window inside the frame reaches the frame's filter on its own way up.
      CWnd* target = CWnd::FromHandle(pMsg->hwnd);
      CWnd* top = target ? target->GetTopLevelParent() : nullptr;
      // Returning FALSE here keeps the frame from handling the same key twice. Only keys of
      // windows outside the frame, such as a separate top-level window, are passed on to it below.
      if (top == main || target == main) return FALSE;
      return main->PreTranslateMessage(pMsg);
    }
    default:
      return FALSE;
  }
}

// Shows the login dialog and spreads its result over the application; false means the user left it
// without logging in. The user record is copied first, because the factory code and the session
// values are derived from it.
bool CLoomdeskApp::RunLogin() {
  CDlgLoginNewVer dlg(g_factoryCode);
  dlg.InitPaths(m_strDataRoot);
  const CString ownVersion = loom::win::GetFileVersionOf(m_strExePath);
  dlg.SetOwnVersion(ownVersion.IsEmpty() ? CString(LOOMDESK_BUILD_VERSION) : ownVersion);
  if (dlg.DoModal() != IDOK) return false;
  m_currentUser.Copy(dlg.GetUser());
  UpdateLoginPassword(dlg.GetPassword());
  g_factoryCode = m_currentUser.cUCode;
  g_factoryCode.MakeUpper();
  g_sessionToken = m_currentUser.message;
  // Has to follow the assignments above, since SessionValues() reads m_currentUser and
  // g_factoryCode. The welcome picture is fetched after this point, with the new session values in
  // place.
  SetHttpSessionValues(SessionValues());
  LOG(INFO) << "login accepted: user " << m_currentUser.cUserID << " of factory " << g_factoryCode;
  CGridFieldSetMgr::GetGridFieldSetCache()->SetUserLevel(m_currentUser.nLevel);  // field levels
  dlg.FetchWelcomePicture();
  return true;
}

void CLoomdeskApp::UpdateLoginPassword(const CString& text) {
  // The hash and the encoded text in the user record have to describe the same password, so a
  // change goes through this method and not to one of the two.
  m_loginPassword.Set(text);
  m_currentUser.cPassword = CBase64::EncodeText(text);
}

void CLoomdeskApp::CheckLiteMode() {
  // Lite mode needs all four values of the command-line XML. When the nexus id is missing the flag
  // is already 0 at the second test, so only one error is logged.
  if (m_bLiteMode && m_strXmlNexusId.IsEmpty()) {
    m_bLiteMode = 0;
    LOG(ERROR) << "lose BFUCode,Cancel Lite Mode";
  }
  if (m_bLiteMode && (m_strXmlUid.IsEmpty() || m_strXmlPasswd.IsEmpty() || m_strXmlUcode.IsEmpty())) {
    m_bLiteMode = 0;
    LOG(ERROR) << "Login data error,Cancel Lite Mode";
  }
}

bool CLoomdeskApp::CheckSingleInstance() {
  // One copy per program file and data folder: a copy on other data (a test run's) runs alongside.
  std::error_code error;
  // The canonical form gives two spellings of one folder, for example through a symbolic link, the
  // same scope. If it can't be made, the folder goes in as it was given.
  const std::filesystem::path root = std::filesystem::weakly_canonical(m_strDataRoot.ToUtf8(), error);
  const CString scope = m_strExePath + u"\n" + (error ? m_strDataRoot : CString(root.string()));
  m_instanceGuard = std::make_unique<loom::win::SingleInstanceGuard>(CString(kAppName), scope);
  if (m_instanceGuard->Acquire()) {
    // The guard is taken before the main frame exists, so the callback asks for the window when it
    // is called and does nothing but log while there is none.
    m_instanceGuard->SetOnActivate([] {
      LOG(INFO) << "a second copy asked this one to the front";
      if (CWnd* main = AfxGetMainWnd()) main->SetForegroundWindow();
    });
    return true;
  }
  m_instanceGuard->BringRunningToFront();
  m_instanceGuard.reset();
  return false;
}

void CLoomdeskApp::ReadProgramVersion() {
  const CString version = loom::win::GetFileVersionOf(m_strExePath);
  g_programVersion = version.IsEmpty() ? CString(LOOMDESK_BUILD_VERSION) : version;
}

void CLoomdeskApp::StartHeartbeat(CHeartbeat::Post post) {
  // The request layer keeps the one guarded copy of the token; a silent re-login renews it there.
  m_heartbeat.Start(std::move(post), [] { return GetHttpSessionValues().strToken; });
}

// Returns 1 and hands the picture over in out, or returns 0 and leaves out untouched: for a type
// other than PNG or bitmap, an unknown id, or bytes that do not decode.
int CLoomdeskApp::LoadImageResource(UINT nResourceId, LPCTSTR lpszType, std::unique_ptr<Gdiplus::Image>& out) {
  RegisterCardStatusPictures();
  const CString type(lpszType ? lpszType : u"");
  loom::bcg::ImageResourceType kind;
  if (type.CompareNoCase(u"PNG") == 0) {
    kind = loom::bcg::ImageResourceType::Png;
  } else if (type.CompareNoCase(u"BITMAP") == 0 || type == u"#2") {
    kind = loom::bcg::ImageResourceType::Bitmap;
  } else {
    return 0;
  }
  const std::vector<BYTE> bytes = loom::bcg::FindImageResource(nResourceId, kind);
  if (bytes.empty()) return 0;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromBytes(bytes.data(), bytes.size()));
  // GDI+ reports bad data through the status of the image object, so a non-null pointer alone does
  // not prove a usable picture.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return 0;
  out = std::move(image);
  return 1;
}

// Returns Ended in three cases: another copy runs, the login is cancelled, or the main frame can't
// be shown. In each of them m_bStartupDone is still 0, which tells ExitInstance not to write back
// user files and settings that may never have been read.
CLoomdeskApp::Startup CLoomdeskApp::InitInstance(int argc, char** argv) {
  // After a crash's dump is written the session on the service is ended.
  loom::win::InstallCrashHandler("loomdesk.dmp", &LogoutOnCrash);
  m_bStartupDone = 0;
  m_eventLoop = std::make_unique<loom::win::ProcessEventLoop>(argc, argv, true);

  // The data root may be set for this run (tests) or by the build (a build tree keeps it
  // beside itself); an installation takes the folder two levels up.
  CString dataRoot;
  // The environment variable goes before the build's default. If both are empty, InitPaths derives
  // the root from the program's path.
  if (const char* root = std::getenv("LOOMDESK_DATA_ROOT"); root && *root) dataRoot = CString(root);
#ifdef LOOMDESK_DEFAULT_DATA_ROOT
  if (dataRoot.IsEmpty()) dataRoot = CString(LOOMDESK_DEFAULT_DATA_ROOT);
#endif
  InitPaths(loom::win::GetModuleFileName(), dataRoot);

  CString commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += u" ";
    commandLine += CString(argv[i]);
  }
  // The command line comes before logging; its entries wait in the library's buffer.
  ParseCommandLine(commandLine);
  // Needs the data root from InitPaths for the folder and the level from ParseCommandLine for the
  // sink, so it can't move above either.
  InitLogging();
  // The help and report libraries take the same data folder; the shipped files it lacks go in.
  ::setenv("LOOMDESK_DATA_ROOT", DiskPath(m_strDataRoot).c_str(), 1);
  CopyShippedFilesInto(ShippedFolders(m_strExeFolder), m_strDataRoot);
  Step("crash handler installed");
  InstallWindowHooks();
  Step("paths resolved");
  LOG(INFO) << "data root: " << m_strDataRoot;

  // Has to come before ConfigureRequestLayer, which takes the local service's port and certificate
  // only if the environment read here is LOCAL.
  ReadServerConfig();
  Step("service environment read");
  LOG(INFO) << "environment: " << g_serverEnvironment;
  ConfigureRequestLayer();
  Step("request layer configured");
  // The updater is brought to its version (when the service's digest vouches for it) and started.
  RefreshAndStartUpdater();
  Step("command line parsed");
  Step("logging set up");
  LoadUserTextStore();
  InstallInputGridHooks();
  Step("auto-text store loaded");

  // The key and base are set before the look is read from the registry further down.
  m_registry.SetRegistryKey(u"Loomdesk");
  m_registry.SetRegistryBase(u"Loomdesk\\Settings");
  Step("registry key set");
  // The report library is registered again when its version changed; the result is not used.
  CheckReportLibraryRegistration();
  Step("report library registration checked");

  // Checked before the login, so a second copy ends without asking for a password.
  if (!CheckSingleInstance()) {
    LOG(INFO) << "another copy runs; it was asked to come to the front";
    return Startup::Ended;
  }
  Step("single-instance guard taken");

  ApplyAppLook(m_registry.GetProfileInt(CString(), u"ApplicationLook", 241), 0);
  InstallApplicationIcon();

  CheckLiteMode();
  // Set before the login, so that the session values RunLogin hands over already carry it. The
  // field named after the MAC address holds the result of GetCpuId().
  g_localMac = GetCpuId();
  LOG(INFO) << "cpuid:" << g_localMac;

  Step("machine id computed");

  Step("login");
  if (!RunLogin()) {
    LOG(INFO) << "login cancelled: the program ends";
    return Startup::Ended;
  }
  Step("logged in");
  StartWelcomeSplash();
  g_localIp = GetLocalIp();
  // The local address was not known when RunLogin passed the session values on, so they are handed
  // over once more.
  SetHttpSessionValues(SessionValues());
  m_sysSet.Load();
  Step("local settings loaded");
  LoadUserFiles();
  Step("user files loaded");
  LoadMenuTree();
  Step("start-up data loaded");
  // The result is ignored: on a machine without a voice the program starts all the same, and
  // SpeakText answers E_FAIL.
  InitVoice();
  if (!ShowMainFrame()) return Startup::Ended;
  Step("main frame shown");
  // Logged as an error, this entry passes each of the level filters that InitLogging can set (0 to
  // 2).
  LOG(ERROR) << "日志等级" << m_nLogLevel;
  LOG(INFO) << "主程序初始化结束 ";
  FinishStartup();
  // The post runs on the heartbeat's thread, and the first one comes a full interval, 120 seconds,
  // after this call.
  StartHeartbeat([](const CString& path, const CString& body) { HttpPost(path, body, CString(), FALSE); });
  Step("keep-alive started");
  m_bStartupDone = 1;
  return Startup::Done;
}

void CLoomdeskApp::ExitInstance() {
  m_pVoice.reset();
  SaveUserTextStore();
  // Stopped before the transfer library and logging are shut down below, because a beat still in
  // flight posts a request and may write a warning.
  m_heartbeat.Stop();
  // The pop-ups' windows go while the window layer is still there.
  ReleaseToolWindows();
  m_pWelcome.reset();
  m_instanceGuard.reset();
  // After an aborted start the lists may be empty, and saving them would overwrite the user's
  // files with nothing.
  if (m_bStartupDone) {
    SaveUserFiles();
    m_sysSet.Save();
  }
  // Must follow SaveUserFiles: it empties m_recentMenus, which is written there.
  ClearSessionLists();
  FileTrans_easy_ClearGlobalData();
  // Logging is shut down late so that the steps above can still write entries. The flag skips this
  // when InitLogging never ran.
  if (m_loggingUp) {
    google::FlushLogFiles(google::GLOG_INFO);
    google::ShutdownGoogleLogging();
    m_loggingUp = false;
  }
  m_logSinks.clear();
  m_eventLoop.reset();
}

// ---- start-up data --------------------------------------------------------------------------

BOOL CLoomdeskApp::RefreshProcessList() {
  CDBProcessList fresh;
  // The new list is fetched into a separate object, so a failed or refused request leaves
  // g_processList as it was. After a success the old records are gone, and pointers to them must
  // not be kept across this call.
  if (!fresh.RequestList(0) || HttpLastReplyRefused()) return FALSE;
  g_processList.DeleteAll();
  for (POSITION pos = fresh.GetHeadPosition(); pos != nullptr;) g_processList.AddTail(fresh.GetNext(pos));
  fresh.RemoveAll();  // the records belong to g_processList now
  return TRUE;
}

void CLoomdeskApp::LoadMenuTree() {
  m_faDanFangList.RequestList();
  CDBDataDicList* dictionary = CDBDataDicList::GetShared();
  dictionary->RequestAll();
  // The tree items are made from the dictionary, so RequestAll has to come first.
  CDBDicTreeItemList::GetShared()->AddEntries(*dictionary);
  g_processList.RequestList(0);
  CDBTreeClassSetList::GetShared()->RequestList();
  CDBPersonInfo_VList::GetShared()->RequestList(-1);
  CDBSizePartList::GetShared()->RequestList();
  CDBSupplierMgnList::GetShared()->RequestList();
  CDBGlobalSetList::GetShared()->RequestList(CString());
  ReloadGridFieldSet();
  // Uses the process list requested above. Records of another type are passed over by the cast, so
  // the names can be fewer than the list's entries.
  if (m_bLiteMode) {
    m_liteProcessNames.clear();
    for (POSITION pos = g_processList.GetHeadPosition(); pos != nullptr;) {
      if (const auto* process = dynamic_cast<const CDBProcessData*>(g_processList.GetNext(pos)))
        m_liteProcessNames.push_back(process->cName);
    }
  }
  RequestMenuTree(m_menuTree);
  m_currentUser.RequestPermissions();
  // A missing profile is only logged; start-up goes on without it.
  if (!m_ownFactory.RequestInfo()) LOG(WARNING) << "the own factory's profile could not be read";
  LOG(INFO) << "start-up data: " << m_faDanFangList.GetCount() << " issuers, " << dictionary->GetCount()
            << " dictionary entries, " << g_processList.GetCount() << " processes, "
            << CDBGlobalSetList::GetShared()->GetCount() << " settings, " << m_menuTree.size() << " menu kinds";
}

void CLoomdeskApp::ReloadGridFieldSet() {
  // Emptied first, so that a reload does not mix the former definitions with the new ones.
  m_gridFieldSet.DeleteAll();
  m_gridFieldSet.RequestListByIndex(0);
}

void CLoomdeskApp::CopyUserDefinedFields(const CDBGridFieldSetList& fields, const CDBWeavingOrderRd& order,
                                         CBCGPGridCtrl* grid) const {
  if (grid == nullptr) return;
  std::map<const CDBGridFieldSet*, const CDBGridFieldSet*> matches;
  // Pairs each given field with its counterpart in the application's own field set. The text is
  // then read from the order under the first name and written to the grid under the second, in the
  // type of the second.
  MatchUserDefinedFields(fields, m_gridFieldSet, matches);
  for (const auto& [own, target] : matches) {
    const CString text = order.GetFieldText(own->FieldName);
    switch (target->FieldType) {
      case 0:
      case 3:
        SetInputGridValue(grid, target->FieldName, text);
        break;
      case 1:
        // The conversion stops at the first character that is not part of a whole number: "12.7"
        // becomes 12, and an empty text becomes 0.
        SetInputGridInt(grid, target->FieldName, _wtoi(text));
        break;
      case 2:
      case 4:
      case 5:
      case 6:
      case 7:
        SetInputGridDouble(grid, target->FieldName, _wtof(text));
        break;
      // A field of an unknown type is skipped and its grid value stays as it is.
      default:
        break;
    }
  }
}

void CLoomdeskApp::ClearSessionLists() {
  m_faDanFangList.DeleteAll();
  m_gridFieldSet.DeleteAll();
  g_processList.DeleteAll();
  m_liteProcessNames.clear();
  m_menuTree.clear();
  m_menuList.DeleteAll();
  m_recentMenus.DeleteAll();
  GetAppNavigationList().DeleteAll();
  CDBPersonInfo_VList::GetShared()->DeleteAll();
}

long long CLoomdeskApp::EnsureTreeCategory(const CString& category) {
  return CDBTreeClassSetList::EnsureCategory(category, g_factoryCode);
}

BOOL CLoomdeskApp::SetGlobalSettingInt(const CString& name, int value) {
  return CDBGlobalSetData::RequestUpdateInt(name, g_factoryCode, value, CString());
}

void CLoomdeskApp::RememberRecentMenu(const CString& name) {
  // The drawer's functions are the menus a user chooses from.
  m_menuList.DeleteAll();
  const CDBNavigationInfoList& navigation = GetAppNavigationList();
  for (POSITION pos = navigation.GetHeadPosition(); pos != nullptr;) {
    const auto* item = dynamic_cast<const CDBNavigationInfoData*>(navigation.GetNext(pos));
    // Entries without a feature id of their own are left out, so RememberRecent is not offered
    // them as choices.
    if (item == nullptr || item->nOwnFeatureID <= 0) continue;
    CDBMenusInfo menu;
    menu.m_nItemID = static_cast<int>(item->menuId);
    menu.m_strItemName = item->menuName;
    m_menuList.AddCopy(menu);
  }
  m_recentMenus.RememberRecent(m_menuList, name);
}

namespace {
// An empty name gives the folder itself with its trailing backslash; SaveUserFiles uses that to
// create it.
CString UserFile(const CString& dataRoot, const char16_t* name) { return dataRoot + u"\\用户文件\\订单\\" + name; }
}  // namespace

void CLoomdeskApp::LoadUserFiles() {
  m_userHistory.LoadFrom(UserFile(m_strDataRoot, u"UserHistory.dat"));
  // The default values and the recent menus are emptied before loading, so entries from an earlier
  // load are not kept beside those of the file.
  GetUserCtrlDefValueList().DeleteAll();
  GetUserCtrlDefValueList().LoadFrom(UserFile(m_strDataRoot, u"UserDef.dat"));
  m_recentMenus.DeleteAll();
  LoadListFromFile(&m_recentMenus, UserFile(m_strDataRoot, u"UserSelectRecent.dat"));
}

void CLoomdeskApp::SaveUserFiles() {
  std::error_code ignored;
  // The folder may not exist on a first run, so it is made before the three files are written. The
  // error code keeps a failure from throwing during exit.
  std::filesystem::create_directories(DiskPath(UserFile(m_strDataRoot, u"")), ignored);
  m_userHistory.SaveTo(UserFile(m_strDataRoot, u"UserHistory.dat"));
  GetUserCtrlDefValueList().SaveTo(UserFile(m_strDataRoot, u"UserDef.dat"));
  SaveListToFile(&m_recentMenus, UserFile(m_strDataRoot, u"UserSelectRecent.dat"));
}

void RefreshTreeCategoryCache() { CDBDicTreeItemList::RefreshShared(); }

CString FindTreeCategory(long long id) {
  CDBTreeClassSetList* settings = CDBTreeClassSetList::GetShared();
  const CDBTreeClassSet* found = settings->FindByID(id);
  if (found == nullptr) {
    // An id missing from the cache may have been added since the last request, so the list is
    // fetched once more and searched again. An id that is still unknown gives an empty text, and
    // costs a request at each call.
    settings->RequestList();
    found = settings->FindByID(id);
  }
  return found != nullptr ? found->cTreeCate : CString();
}

int GetGlobalSettingInt(const CString& name, int defaultValue) {
  CString value = CDBGlobalSetData::RequestValue(name);
  value.Trim();
  // The default stands in only for an empty or blank value. A stored "0" gives 0, and so does a
  // text that does not begin with a number.
  return value.IsEmpty() ? defaultValue : _wtoi(value);
}

// Despite its name this returns a number: "12.5" gives 12.5, and a blank value gives the default.
// Text after the number is ignored by strtod.
double GetGlobalSettingText(const CString& name, double defaultValue) {
  CString value = CDBGlobalSetData::RequestValue(name);
  value.Trim();
  return value.IsEmpty() ? defaultValue : std::strtod(value.ToUtf8().c_str(), nullptr);
}

int CLoomdeskApp::CheckOrderApproval(const CString& order, CDBWeavingOrderRd& header, int bIncludeOA,
                                     int bIncludeFinished, int showTip) {
  // The setting is reduced to 0 or 1, and a missing one counts as 0, so approval is then not
  // demanded.
  const int needCheck = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::OrderNeedsApproval, 0) != 0 ? 1 : 0;
  // Emptied first, so that a caller who reuses one header does not carry fields of the previous
  // order into this request.
  header.Reset();
  CString message;
  if (header.RequestOneChecked(order, g_factoryCode, bIncludeOA, needCheck, bIncludeFinished, TRUE, TRUE, message))
    return 1;
  // The message comes from the request and gives the reason for the refusal; with showTip at 0 the
  // caller learns only the result.
  if (showTip) ShowColoredTip(message, RGB(255, 0, 0), 2);
  return 0;
}

// ---- the voice ----------------------------------------------------------------------------

HRESULT CLoomdeskApp::InitVoice() {
  m_pVoice = loom::speech::Voice::Create();
  if (!m_pVoice) {
    LOG(WARNING) << "no text-to-speech voice on this machine";
    return E_FAIL;
  }
  m_pVoice->SetRate(2);
  m_pVoice->SetVolume(100);
  return S_OK;
}

HRESULT CLoomdeskApp::SpeakText(const CString& text, BOOL async) {
  // There is no voice before InitVoice, after it failed, or once ExitInstance has released it;
  // each of these gives E_FAIL and not a crash.
  return m_pVoice ? m_pVoice->Speak(text, async != FALSE) : E_FAIL;
}

HRESULT CLoomdeskApp::Speak(const CString& text, BOOL async) { return SpeakText(text, async); }
