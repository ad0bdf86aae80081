/*
 * Runs an external registration program on the report module and its type library, and keeps the
 * last registered product version in the profile. Check compares that record with the module's own
 * version and calls Register without messages when the record is empty or differs. Register leaves
 * the record alone; Check and Unregister write it. Both directions go through RunTool, where any
 * result but 0 counts as failure. The free functions at the end build a new object per call, so
 * the profile carries the state between calls.
 */
#include "ReportLibraryRegistration.h"

#include <glog/logging.h>

#include "FileHelpers.h"
#include "Path.h"
#include "Process.h"
#include "UiHooks.h"

namespace {

constexpr char16_t kProfileSection[] = u"Loomreport.dll";
constexpr char16_t kProfileEntry[] = u"Version";

// A path as another program takes it: "/" separators.
CString ForProgram(const CString& path) { return CString::FromUtf8(ToNativePath(path.str())); }

void Say(bool show, const CString& text) {
  if (show) UiHooks::MessageBox(text, CString(), MB_OK);
}

loom::win::RegistryProfile ApplicationProfile() {
  loom::win::RegistryProfile profile;
  profile.SetRegistryKey(u"Loomdesk");
  profile.SetRegistryBase(u"Loomdesk\\Settings");
  return profile;
}

}  // namespace

bool GetFileVersionString(const CString& key, const CString& file, CString* out) {
  if (key.IsEmpty() || file.IsEmpty()) return false;
  std::vector<std::pair<CString, CString>> values;
  if (!loom::win::ReadFileVersionValues(file, values)) return false;
  for (const auto& [name, value] : values) {
    if (name == key) {
      if (out) *out = value;
      break;
    }
  }
  return true;
}

bool GetFileVersionOf(const CString& file, CString* out) {
  return GetFileVersionString(kVersionKeyFileVersion, file, out);
}

bool GetReportLibraryVersion(const CString& file, CString* out) {
  return GetFileVersionString(kVersionKeyProductVersion, file, out);
}

// A quote toggles grouping wherever it stands, so /tlb:"C:/a b/x.tlb" becomes the one argument
// /tlb:C:/a b/x.tlb. There is no escape character, and an unclosed quote groups the rest of the
// text.
std::vector<CString> SplitCommandLine(const CString& text) {
  std::vector<CString> arguments;
  CString current;
  bool quoted = false, any = false;
  for (const char16_t c : text.str()) {
    if (c == u'"') {
      quoted = !quoted;
      // Counts as a started argument even with nothing between the quotes: "" gives an empty
      // argument, while a run of blanks gives none.
      any = true;
    } else if (c == u' ' && !quoted) {
      if (any) arguments.push_back(current);
      current.Empty();
      any = false;
    } else {
      current += CString(std::u16string(1, c));
      any = true;
    }
  }
  if (any) arguments.push_back(current);
  return arguments;
}

CReportLibraryRegistration::CReportLibraryRegistration()
    : CReportLibraryRegistration(GetModuleFolderPath(CString()), GetModuleFolderPath(u"RegAsm"), ApplicationProfile()) {
}

CReportLibraryRegistration::CReportLibraryRegistration(CString programFolder, CString toolPath,
                                                       loom::win::RegistryProfile profile)
    : m_strFolder(std::move(programFolder)), m_strTool(std::move(toolPath)), m_profile(std::move(profile)) {
  // ModulePath and TypeLibraryPath add their own separator. The length test leaves a lone "/"
  // standing.
  while (m_strFolder.GetLength() > 1 && (m_strFolder.Right(1) == u"\\" || m_strFolder.Right(1) == u"/"))
    m_strFolder = m_strFolder.Left(m_strFolder.GetLength() - 1);
}

CString CReportLibraryRegistration::RecordedVersion() const {
  return m_profile.GetProfileString(kProfileSection, kProfileEntry, CString());
}

void CReportLibraryRegistration::RecordVersion(const CString& version) const {
  m_profile.WriteProfileString(kProfileSection, kProfileEntry, version);
}

int CReportLibraryRegistration::RunTool(const CString& parameters) const {
  // No shell: the parameter text becomes the program's arguments.
  loom::win::ProcessHandle process = loom::win::StartProcess(m_strTool, SplitCommandLine(parameters));
  if (!process) return -1;
  const int code = loom::win::WaitForProcessExit(process);
  LOG(INFO) << "registration program " << m_strTool << " " << parameters << ": exit code " << code;
  return code;
}

int CReportLibraryRegistration::Register(bool showMessages) {
  if (!FileExists(m_strTool)) {
    Say(showMessages, u"未安装.Net Framework 4.0或以上版本。\n请联系维护人员！");
    return 1;
  }
  if (!FileExists(ModulePath()) || !FileExists(TypeLibraryPath())) {
    Say(showMessages, u"Loomreport.dll 或相关文件不存在。\n请联系维护人员。");
    return 2;
  }
  // The quotes keep a folder name with blanks in one argument when RunTool splits this text.
  const CString parameters =
      CString(u"\"") + ForProgram(ModulePath()) + u"\" /tlb:\"" + ForProgram(TypeLibraryPath()) + u"\"";
  if (RunTool(parameters) != 0) {
    Say(showMessages, u"打印库 注册失败!");
    return 3;
  }
  Say(showMessages, u"打印库 注册成功!");
  return 0;
}

int CReportLibraryRegistration::Unregister() {
  if (UiHooks::MessageBox(u"注销 打印库,可能导致无法打印,请谨慎操作！\n是否要继续注销？", CString(),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 1;
  if (!FileExists(m_strTool)) {
    Say(true, u"未安装.Net Framework 4.0或以上版本。\n请联系维护人员！");
    return 2;
  }
  if (!FileExists(ModulePath()) || !FileExists(TypeLibraryPath())) {
    Say(true, u"Loomreport.dll 或相关文件不存在。\n请联系维护人员。");
    return 3;
  }
  const CString parameters =
      CString(u"-u \"") + ForProgram(ModulePath()) + u"\" /tlb:\"" + ForProgram(TypeLibraryPath()) + u"\"";
  if (RunTool(parameters) != 0) {
    Say(true, u"打印库 注销失败!");
    return 4;
  }
  // With the record empty, the next Check takes its first-registration branch.
  RecordVersion(CString());
  Say(true, u"打印库 注销成功!");
  return 0;
}

int CReportLibraryRegistration::Check() {
  const CString recorded = RecordedVersion();
  // Must start empty: the version lookup can return true without writing it, and the IsEmpty tests
  // below catch that case.
  CString version;
  if (recorded.IsEmpty()) {
    if (Register(false) != 0) {
      RecordVersion(CString());
      return 1;
    }
    // An unreadable version still returns 0 but leaves the record empty, so the next Check
    // registers again.
    if (GetReportLibraryVersion(ModulePath(), &version) && !version.IsEmpty()) RecordVersion(version);
    return 0;
  }
  // Stops before the program is run, and the old record stays as it is.
  if (!GetReportLibraryVersion(ModulePath(), &version) || version.IsEmpty()) return 2;
  // Any difference leads to a new registration, a lower version included: recorded 1.2 with a
  // module at 1.1 registers and then records 1.1.
  if (version == recorded) return 4;
  if (Register(false) != 0) {
    // Drops the old version, so the next Check tries again even if the module is back at that
    // version by then.
    RecordVersion(CString());
    return 3;
  }
  RecordVersion(version);
  return 0;
}

int RegisterReportLibrary(bool showMessages) { return CReportLibraryRegistration().Register(showMessages); }

int UnregisterReportLibrary() { return CReportLibraryRegistration().Unregister(); }

int CheckReportLibraryRegistration() { return CReportLibraryRegistration().Check(); }
