// The application's version queries, the updater it keeps current and starts,
// its look and its notice tip.
#include <glog/logging.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "AppHelpers.h"
#include "DlgWelcome.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FrameWnd.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "IniFile.h"
#include "JsonHelpers.h"
#include "LoomdeskApp.h"
#include "ProgramNames.h"
#include "StandardResult.h"
#include "TextConvert.h"
#include "VisualTheme.h"

#ifndef LOOMDESK_BUILD_VERSION
// The fallback of OwnFileVersion when the executable yields no version; a definition supplied by
// the build takes precedence.
#define LOOMDESK_BUILD_VERSION "1.0.0.0"
#endif

namespace {

// The updater version this program expects. The text written to the .version file and the log line
// in RefreshAndStartUpdater repeat the number and must change with it.
constexpr char16_t kUpdaterVersion[] = u"1.0.0.3";
constexpr char16_t kUpdaterKey[] = u"resources/MES_Client_Version/prod/lastest/Loomrenew.exe";

// A missing member and one that is not a string both give an empty text, so callers have to treat
// empty as unknown.
CString TextMember(const rapidjson::Value& object, const char* name) {
  auto it = JsonFindMember(object, std::string_view(name));
  return it != object.MemberEnd() && it->value.IsString() ? Utf8ToCString(it->value.GetString()) : CString();
}

// The lower-case hex SHA-256 of a file; empty when it cannot be read.
CString FileSha256(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  // The whole file is held in memory. A readable file of zero length still has a digest, so an
  // empty result means a failure and not an empty file.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return CString();
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    // The high four bits come first: the byte 0x3F becomes "3f".
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 15]);
  }
  return CString(text.c_str());
}

// Starts from the default theme and replaces single entries, so a colour not named for a look
// keeps its default, and any id other than 247 and 248 gives the plain default theme.
loom::ui::VisualTheme ThemeOfLook(int lookId) {
  loom::ui::VisualTheme theme = loom::ui::DefaultVisualTheme();
  using loom::ui::ThemeColour;
  if (lookId == 247) {
    theme.name = u"浅色";
    theme[ThemeColour::DialogBack] = RGB(250, 250, 250);
    theme[ThemeColour::CaptionBack] = RGB(236, 236, 236);
    theme[ThemeColour::CaptionText] = RGB(40, 40, 40);
    theme[ThemeColour::StatusText] = RGB(40, 40, 40);
  } else if (lookId == 248) {
    theme.name = u"深色";
    theme[ThemeColour::DialogBack] = RGB(45, 45, 48);
    theme[ThemeColour::DialogText] = RGB(230, 230, 230);
    theme[ThemeColour::ControlBack] = RGB(30, 30, 30);
    theme[ThemeColour::ControlText] = RGB(230, 230, 230);
    theme[ThemeColour::CaptionBack] = RGB(62, 62, 66);
    theme[ThemeColour::CaptionText] = RGB(240, 240, 240);
    theme[ThemeColour::GridLine] = RGB(80, 80, 84);
    theme[ThemeColour::GridAltRow] = RGB(37, 37, 40);
    theme[ThemeColour::StatusText] = RGB(230, 230, 230);
    theme[ThemeColour::Border] = RGB(90, 90, 94);
  }
  return theme;
}

}  // namespace

// A failed request, a refusal and a reply of the wrong shape all give an empty list, so callers
// cannot tell them from a service without entries. ParseData has to succeed before the data is
// looked at.
std::vector<CLoomdeskApp::VersionEntry> CLoomdeskApp::RequestNewestVersions() {
  std::vector<VersionEntry> entries;
  std::unique_ptr<CStandardResult> result(HttpGetResult(u"/basic/version/get/newest", CString(), TRUE, CString()));
  if (!result || !result->IsSuccess() || !result->ParseData() || !result->IsDataObject()) return entries;
  const rapidjson::Value& data = *result->GetData();
  auto list = JsonFindMember(data, std::string_view("data"));
  if (list == data.MemberEnd() || !list->value.IsArray()) return entries;
  for (const auto& item : list->value.GetArray()) {
    if (!item.IsObject()) continue;
    entries.push_back({TextMember(item, "file"), TextMember(item, "ver"), TextMember(item, "sha256")});
  }
  return entries;
}

// The version stays empty when the request fails or no entry names this program.
void CLoomdeskApp::CheckForUpdate(CString& version) {
  version.Empty();
  // A later entry of the program overrides an earlier one.
  for (const VersionEntry& entry : RequestNewestVersions()) {
    if (InstalledProgramName(entry.file) == CString(u"Loomdesk")) version = entry.ver;
  }
}

int CLoomdeskApp::CheckBetaVersion() {
  int offered = 0;
  const BOOL answered = HttpGetWithCallback(
      u"/basic/version/beta/get",
      [&offered](rapidjson::Document& reply) {
        auto code = JsonFindMember(reply, std::string_view("code"));
        auto data = JsonFindMember(reply, std::string_view("data"));
        // The code must be the text "000000"; a numeric 0 is not accepted as success.
        if (code == reply.MemberEnd() || !code->value.IsString() || std::string(code->value.GetString()) != "000000")
          return 0;
        if (data == reply.MemberEnd() || !data->value.IsObject()) return 0;
        auto invalid = JsonFindMember(data->value, std::string_view("invalid"));
        // The flag is inverted: invalid 0 gives 1, any other integer gives 0, and a missing or
        // non-integer flag leaves the result at 0.
        if (invalid != data->value.MemberEnd() && invalid->value.IsInt())
          offered = invalid->value.GetInt() == 0 ? 1 : 0;
        return 0;
      },
      CString(), TRUE, CString());
  // The tip belongs to a call that returned FALSE; the checks inside the callback leave the result
  // at 0 without telling the user.
  if (!answered) {
    ShowTipPopup(u"网络异常", 1, 2);
    return 0;
  }
  return offered;
}

CString CLoomdeskApp::OwnFileVersion() const {
  const CString version = loom::win::GetFileVersionOf(m_strExePath);
  return version.IsEmpty() ? CString(LOOMDESK_BUILD_VERSION) : version;
}

// TRUE means that an updater file is present, not that it runs. Whether the start worked shows in
// g_updaterProcess, which the caller tests.
BOOL CLoomdeskApp::StartUpdater() {
  const CString updater = UpdaterPath();
  if (!std::filesystem::exists(DiskPath(updater))) return FALSE;
  g_updaterProcess = loom::win::StartProcess(updater, {CString(u"--VelkMNG")});
  if (!g_updaterProcess) LOG(ERROR) << "the updater could not be started: " << updater;
  return TRUE;
}

void CLoomdeskApp::EndUpdater() {
  if (g_updaterProcess && loom::win::IsProcessRunning(g_updaterProcess)) loom::win::TerminateProcess(g_updaterProcess);
  // Cleared in every case, so a second call finds no process to end.
  g_updaterProcess = {};
}

// Brings the updater to the expected version if needed, then starts whichever one is present. No
// failed step of the replacement stops start-up.
void CLoomdeskApp::RefreshAndStartUpdater() {
  const CString updater = UpdaterPath();
  const CString version = loom::win::GetFileVersionOf(updater);
  // A test for difference, not for age: a higher version is replaced as well.
  if (version != CString(kUpdaterVersion)) {
    // Stays empty when the request fails or no entry names the updater, and an empty digest
    // refuses the fetched file below. With several matching entries the last one counts.
    CString digest;
    for (const VersionEntry& entry : RequestNewestVersions()) {
      if (InstalledProgramName(entry.file) == CString(u"Loomrenew")) digest = entry.sha256;
    }
    // The new updater is fetched beside the program and used only when it is the one the
    // service names by its digest; otherwise the old one stays.
    const CString staging = m_strExeFolder + u"\\更新暂存";
    CreateDirectoryTree(staging);
    const CString fetched = staging + u"\\Loomrenew.exe";
    std::error_code ignored;
    // A file left from an earlier run must go first; otherwise a failed download would have that
    // old file hashed as if it were the new one.
    std::filesystem::remove(DiskPath(fetched), ignored);
    CFileTransForHttp transfer;
    transfer.DownloadFile(staging, {{CString(kUpdaterKey), CString()}}, nullptr, {});
    // The download is judged by the file it leaves: no readable file means that nothing was
    // fetched.
    const CString got = FileSha256(fetched);
    if (got.IsEmpty()) {
      // The comparison ignores case because FileSha256 writes lower-case digits while the
      // published text may use capitals.
      LOG(WARNING) << "start-up: the updater could not be fetched; the one present stays";
    } else if (digest.IsEmpty() || got.CompareNoCase(digest) != 0) {
      LOG(ERROR) << "start-up: the fetched updater's SHA-256 " << got << " is not the published digest \"" << digest
                 << "\": not used";
    } else {
      std::error_code error;
      // The overload with an error code turns a refusal into a log entry instead of an exception
      // that would break off start-up.
      std::filesystem::rename(DiskPath(fetched), DiskPath(updater), error);
      if (error) {
        // An updater still in use cannot be replaced: the old one stays and start-up goes on.
        LOG(ERROR) << "start-up: the old updater could not be replaced: " << error.message();
      } else {
        std::filesystem::permissions(DiskPath(updater), std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add, ignored);
        SaveFileReplacing(updater + u".version", std::string_view("1.0.0.3\n"));
        LOG(INFO) << "start-up: the updater was brought to 1.0.0.3";
      }
    }
    // Removes a file that was refused or could not be moved. After a successful rename nothing is
    // left under this name, and the ignored error covers that.
    std::filesystem::remove(DiskPath(fetched), ignored);
  }
  if (StartUpdater()) {
    Step(g_updaterProcess ? "updater started" : "updater could not be started");
  } else {
    LOG(INFO) << "start-up: no updater to start";
  }
}

void CLoomdeskApp::ApplyAppLook(int lookId, int) {
  // The id is stored as given, even one without a theme of its own. The second parameter is not
  // used.
  m_nAppLook = lookId;
  loom::ui::SetVisualTheme(ThemeOfLook(lookId));
  m_registry.WriteProfileInt(CString(), u"ApplicationLook", m_nAppLook);
}

CString CLoomdeskApp::DownloadHost() const {
  CString base = HttpStorageBaseUrl(GetHttpSettings(), g_serverEnvironment.Get());
  // Eight is the length of the scheme text, which is compared without regard to case and then cut
  // off. A base address with another scheme gives an empty host, and slashes at the end are
  // trimmed.
  if (base.Left(8).CompareNoCase(u"https://") != 0) return CString();
  base = base.Mid(8);
  base.TrimRight(u'/');
  return base;
}

CString CLoomdeskApp::PortalAccessCode() const {
  return ReadIniValue(u"Setting", u"PortalCode", m_strExeFolder + u"\\ConfigSvr.ini");
}

void CLoomdeskApp::StartWelcomeSplash() {
  if (!m_pWelcome) m_pWelcome = std::make_unique<CDlgWelcome>();
  // A call while the splash window exists closes it instead of showing another. The message is
  // posted, so the window is still there on return.
  if (m_pWelcome->m_hWnd) {
    m_pWelcome->PostMessage(WM_CLOSE);
    return;
  }
  m_pWelcome->SetPicture(m_strDataRoot, g_factoryCode, m_ownFactory);
  m_pWelcome->ShowSplash();
}

void CLoomdeskApp::FinishStartup() {
  // Without a splash window the method ends here, so the password reminder below is skipped too.
  if (!m_pWelcome || !m_pWelcome->m_hWnd) return;
  m_pWelcome->CloseAfter(2500);
  const CString stored = ReadIniValue(u"ORGUSERINFO", g_factoryCode, m_strDataRoot + u"\\用户文件\\订单\\Loomdesk.ini");
  // Both are Base64 texts of a password: compared, never written anywhere.
  if (!stored.IsEmpty() && stored == m_currentUser.cPassword) {
    ShowMessageBox(u"请修改初始密码！", CString(), MB_OK);
    // Posted, not sent, so the command is handled from the message loop after this method has
    // returned.
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_COMMAND, 32800, 0);
  }
}
