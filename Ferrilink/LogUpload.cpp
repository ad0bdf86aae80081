/*
 * Sends a log file to an FTP log server in two stages. The caller's thread turns the log into a
 * cache copy and packs the names into a block; a detached thread then logs in, makes the category
 * folder, stores the file under its original name and deletes the cache. When login or upload
 * fails, the cache stays on disk and the caller is told nothing.
 */
#include "LogUpload.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "CodePage.h"
#include "FileHelpers.h"
#include "FtpSession.h"
#include "Path.h"
#include "Profile.h"
#include "TextConvert.h"

namespace {

constexpr int kMaxCategoryLength = 21;

CString ProfileText(const CString& iniPath, const char16_t* key) {
  char16_t value[512] = {};
  GetPrivateProfileString(u"LogServer", key, u"", value, 512, iniPath);
  CString text(value);
  // The same helper reads the password, so the stack buffer is wiped before it is left.
  explicit_bzero(value, sizeof value);
  return text.Trim();
}

}  // namespace

LogServerSettings ReadLogServerSettings(const CString& iniPath) {
  LogServerSettings settings;
  settings.host = ProfileText(iniPath, u"HOST");
  settings.user = ProfileText(iniPath, u"USER");
  settings.password = ProfileText(iniPath, u"PASSWORD");
  return settings;
}

CString LogServerSettingsPath() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&LogServerSettingsPath), &info) || !info.dli_fname) return {};
  const std::filesystem::path library = std::filesystem::absolute(info.dli_fname);
  return FromNativePath((library.parent_path() / "ConfigSvr.ini").string());
}

std::unique_ptr<LogUploadBlock> PrepareLogUpload(const CString& file, const CString& category) {
  const CString kind = category.IsEmpty() || category.GetLength() > kMaxCategoryLength ? CString(u"UnKnown") : category;
  CString cache = file;
  const int dot = cache.ReverseFind(u'.');
  const int slash = std::max(cache.ReverseFind(u'\\'), cache.ReverseFind(u'/'));
  // A dot counts as the start of an extension only after the last separator: "logs\run.txt"
  // becomes "logs\run.MarvoCache", while "logs.d\run" keeps its whole name and gets the suffix
  // added.
  if (dot > slash) cache = cache.Left(dot);
  cache += u".MarvoCache";
  std::error_code error;
  if (std::filesystem::copy_file(DiskPath(file), DiskPath(cache), std::filesystem::copy_options::none, error))
    std::filesystem::remove(DiskPath(file), error);

  // Filled even when the copy was refused, so a cache left by an earlier call is sent this time.
  auto block = std::make_unique<LogUploadBlock>();
  WideToOemBuffer(cache.str(), block->cachePath, sizeof block->cachePath);
  WideToOemBuffer(PathFileName(file).str(), block->fileName, sizeof block->fileName);
  WideToOemBuffer(kind.str(), block->category, sizeof block->category);
  return block;
}

void RunLogUpload(std::unique_ptr<LogUploadBlock> block, const LogServerSettings& settings) {
  if (!block || !settings.Complete()) return;
  const std::string host = Utf16ToCodePage(settings.host.str(), CP_OEMCP);
  const std::string user = Utf16ToCodePage(settings.user.str(), CP_OEMCP);
  std::string password = Utf16ToCodePage(settings.password.str(), CP_OEMCP);
  FtpConnection* connection = nullptr;
  const int connected = FtpConnectAndLogin(&connection, host.c_str(), user.c_str(), password.c_str());
  explicit_bzero(password.data(), password.size());
  if (!connected) return;
  FtpSession session(connection);

  const CString category = CodePageToUtf16(block->category, CP_OEMCP);
  // The 8 characters of "Log_Bug\", up to 19 of the category and the terminator need 28 bytes.
  char folder[29] = {};
  WideToOemBuffer((CString(u"Log_Bug\\") + category).str(), folder, sizeof folder);
  FtpMkdir(folder, connection);  // an existing folder is refused: that is fine
  std::string remote = std::string(folder) + "\\" + block->fileName;
  // A remote path over 258 bytes is cleared, which skips the upload below and keeps the cache.
  if (remote.size() + 1 > 259) remote.clear();
  // The cache path is OEM text; the disk takes UTF-8.
  const std::string cachePath = ToNativePath(CodePageToUtf16(block->cachePath, CP_OEMCP));
  const int uploaded = remote.empty() ? 0 : session.UploadFile(cachePath, remote);
  block.reset();
  if (uploaded) {
    std::error_code error;
    std::filesystem::remove(cachePath, error);
  }
  session.Close();
}

extern "C" FERRILINK_API void LogFileToCloud(const char16_t* file, const char16_t* category) {
  if (!file || !*file) return;
  auto block = PrepareLogUpload(CString(file), CString(category ? category : u""));
  // The copy and the settings are finished before the caller goes on; only the network work is
  // left to the worker. std::thread stores its own copy of the settings, so the temporary may end
  // with this statement.
  std::thread(RunLogUpload, std::move(block), ReadLogServerSettings(LogServerSettingsPath())).detach();
}
