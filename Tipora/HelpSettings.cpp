/*
 * Settles where the help data lies and which mode the help runs in, and reads and writes single
 * settings. The program name and an optional data root give a root folder, which a work path file
 * may replace. The settings file under that root then picks the mode and, for editing, can name
 * another tips folder. Each step builds on the root settled before it, so the order has to stay.
 */
#include "HelpSettings.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Path.h"
#include "Process.h"
#include "Profile.h"

namespace tipora {

namespace {

constexpr char16_t kSection[] = u"Settings";
constexpr char16_t kWorkPathFile[] = u"\\workpath(debug).txt";
constexpr std::size_t kWorkPathLineLimit = 4096;

bool LiftsRoot(const CString& programName) {
  CString name = programName;
  name.Trim();
  return name.GetLength() >= 2 && name[0] == u'_';
}

CString WithoutLastSeparator(CString path) {
  path.TrimRight(u"\\/");
  return path;
}

}  // namespace

// With no data root, "C:\loom\app\bin\x\p.exe" goes up three steps to "C:\loom\app"; a program
// named "_p" takes a fourth step and gets "C:\loom". A data root is already a root, so it goes up
// one folder at most.
CString RootFromProgramPath(const CString& programPath, const CString& dataRoot, const CString& programName) {
  const bool lift = LiftsRoot(programName);
  if (!dataRoot.IsEmpty()) {
    const CString root = WithoutLastSeparator(dataRoot);
    return lift ? PathFolder(root) : root;
  }
  CString root = programPath;
  for (int i = 0; i < (lift ? 4 : 3); ++i) root = PathFolder(root);
  return root;
}

CString LoadingProgramRoot(const CString& programName) {
  CString dataRoot;
  if (const char* root = std::getenv("LOOMDESK_DATA_ROOT"); root && *root) dataRoot = CString::FromUtf8(root);
#ifdef LOOMDESK_DEFAULT_DATA_ROOT
  if (dataRoot.IsEmpty()) dataRoot = CString::FromUtf8(LOOMDESK_DEFAULT_DATA_ROOT);
#endif
  return RootFromProgramPath(loom::win::GetModuleFileName(), dataRoot, programName);
}

CString ApplyWorkPath(const CString& root) {
  std::ifstream in(ToNativePath((root + kWorkPathFile).str()), std::ios::binary);
  if (!in) return root;
  std::string line;
  char c = 0;
  while (line.size() < kWorkPathLineLimit && in.get(c) && c != '\n') line.push_back(c);
  // The byte order mark has to go while the line is still raw bytes; the Trim after decoding also
  // takes off the "\r" of a Windows line end.
  if (line.size() >= 3 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
  CString first = CString::FromUtf8(line);
  first.Trim();
  return first.IsEmpty() ? root : WithoutLastSeparator(first);
}

HelpEnvironment PrepareHelpEnvironment(const CString& programName, bool readWorkPath) {
  HelpEnvironment env;
  env.root = LoadingProgramRoot(programName);
  if (readWorkPath) env.root = ApplyWorkPath(env.root);
  env.settingsPath = env.root + u"\\用户文件\\订单\\VelkHelper.ini";
  env.tipsFolder = env.root + u"\\帮助文件\\提示";
  env.flag = ReadSettingText(env.settingsPath, u"FLAG", u"0");
  env.flag.Trim();
  // Text other than "1" and "-1", such as the default "0" of a missing key, means Show.
  env.mode = env.flag == u"1" ? HelpMode::Edit : env.flag == u"-1" ? HelpMode::Merge : HelpMode::Show;
  if (env.mode == HelpMode::Edit) {
    CString share = ReadSettingText(env.settingsPath, u"SHAREPATH", u"");
    share.Trim();
    if (!share.IsEmpty()) env.tipsFolder = share;
  }
  return env;
}

CString HelpLinkFolder(const CString& root, const CString& programName) {
  return root + u"\\帮助文件\\视频\\" + programName;
}

CString ReadSettingText(const CString& settingsPath, const char16_t* key, const char16_t* defaultValue) {
  std::vector<char16_t> buffer(1024);
  const DWORD n = GetPrivateProfileString(kSection, key, defaultValue, buffer.data(), static_cast<DWORD>(buffer.size()),
                                          settingsPath);
  return CString(buffer.data(), static_cast<int>(n));
}

int ReadSettingInt(const CString& settingsPath, const char16_t* key, int defaultValue) {
  // The call returns an unsigned number; the cast turns 4294967288 back into -8, a position a
  // window partly off the screen can have.
  return static_cast<int>(GetPrivateProfileInt(kSection, key, defaultValue, settingsPath));
}

void WriteSettingInt(const CString& settingsPath, const char16_t* key, int value) {
  CString text;
  text.Format(u"%d", value);
  WritePrivateProfileString(kSection, key, text, settingsPath);
}

}  // namespace tipora
