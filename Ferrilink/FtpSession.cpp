/*
 * Runs the file and folder operations of an FTP session on top of the client library's calls.
 * Single files go through Transfer, which sets up progress messages around one put or get; folder
 * operations list a remote folder, then handle its entries one by one and call themselves for
 * subfolders. All of them share one control connection, which the session owns and quits when
 * closed, so its operations run one after another. Results are mostly 1 for success and 0 for
 * failure, with 2 in some methods for a missing source or an unavailable size or listing. A walk
 * stops at its first failure and leaves what it has already done in place.
 */
#include "FtpSession.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "CodePage.h"
#include "FileHelpers.h"
#include "Path.h"
#include "TransferArchive.h"
#include "WinMessages.h"

namespace {

constexpr int kIdleMilliseconds = 1000;
const std::string kTemporaryDownloadSuffix = "MarvotransDownload";

// A private temporary file (mode 0600, unique name in the temporary folder), removed with the object.
class TempFile {
 public:
  // mkstemp replaces the X's in `pattern` with the unique name and creates the file. The
  // descriptor is closed at once because the transfers open the file by its path. If creation
  // fails the path stays empty, which CopyFile checks before it starts.
  TempFile() {
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "ferrilink-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd >= 0) {
      close(fd);
      path_ = pattern;
    }
  }
  ~TempFile() {
    if (!path_.empty()) std::remove(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Lives on Transfer's stack while the library holds a pointer to it, so the callback must be
// cleared before Transfer returns.
struct ProgressContext {
  HWND window = nullptr;
  int64_t total = 0;
  std::string localPath;
};

// Keeps the folder walks from following "." and "..", which would lead them round in circles or up
// into the parent. Any other name ending in a dot, such as "notes.", is passed over as well.
bool EndsWithDot(const std::string& name) { return !name.empty() && name.back() == '.'; }

// A listed name as one local path component (UTF-8), or empty when it may not stand as one.
std::string LocalName(const std::string& remoteName) {
  const std::u16string wide = CodePageToUtf16(remoteName, CP_OEMCP);
  if (!IsSafePathComponent(CString(wide))) return {};
  return Utf16ToUtf8(wide);
}

// A refused name as the per-file message shows it (never written to disk).
std::string ShownName(const std::string& remoteName) { return Utf16ToUtf8(CodePageToUtf16(remoteName, CP_OEMCP)); }

// Takes what follows the last dot: "a.tar.gz" gives "gz", "*.txt" gives "txt", and a name without
// a dot gives an empty string.
std::string Extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative values, so bytes above 127 are cast to unsigned char first.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Creates one level only, so the parent must exist. The second check covers a folder that
// something else created between the first check and the call.
bool EnsureLocalFolder(const std::string& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  return std::filesystem::create_directory(folder, error) || std::filesystem::is_directory(folder, error);
}

// Transfer calls this before and after each transfer, so that no transfer runs with the settings
// of an earlier one.
void ClearCallback(FtpConnection* connection) {
  FtpOptions(FTPLIB_CALLBACK, 0, connection);
  FtpOptions(FTPLIB_IDLETIME, 0, connection);
  FtpOptions(FTPLIB_CALLBACKARG, 0, connection);
  FtpOptions(FTPLIB_CALLBACKBYTES, 0, connection);
}

}  // namespace

// SendMessage returns only after the window has handled the message, so pointers to the local
// report and the path are valid meanwhile; a receiver that needs them later must copy them. Status
// 1 stands for a finished file, 2 for a failed one.
void SendFileReport(HWND window, UINT message, const std::string& localPath, int callerTag, int status) {
  if (!window) return;
  FileTransReport report{};
  report.nCallerTag = callerTag;
  report.nStatus = status;
  SendMessage(window, message, reinterpret_cast<WPARAM>(localPath.c_str()), reinterpret_cast<LPARAM>(&report));
}

// `*connection` is written only after a successful login; on failure the caller's pointer keeps
// its value and there is nothing for the caller to quit.
int FtpConnectAndLogin(FtpConnection** connection, const char* host, const char* user, const char* password) {
  if (!connection) return 0;
  FtpInit();
  FtpConnection* opened = nullptr;
  if (!FtpConnect(host, &opened)) {
    std::printf("connect server error!\n");
    return 0;
  }
  if (!FtpLogin(user, password, opened)) {
    std::printf("username or password error!\n");
    FtpQuit(opened);
    return 0;
  }
  *connection = opened;
  return 1;
}

int FtpProgressCallback(FtpConnection*, int64_t transferred, void* context) {
  const auto* progress = static_cast<const ProgressContext*>(context);
  if (progress && progress->window && progress->total > 0) {
    // 50 of 200 bytes gives 25. The cap keeps the figure at 100 if the file grew after its size
    // was asked for.
    const int64_t percent = std::min<int64_t>(100, transferred * 100 / progress->total);
    PostMessage(progress->window, FERRILINK_UM_PROGRESS, static_cast<WPARAM>(percent), 0);
  }
  return 1;
}

FtpSession::FtpSession(FtpConnection* connection, HWND window) : connection_(connection), window_(window) {}

FtpSession::~FtpSession() { Close(); }

// After this the null pointer makes ListFolder, Transfer, CopyFolder and MoveFile return 0 at
// once.
void FtpSession::Close() {
  FtpQuit(connection_);
  connection_ = nullptr;
}

// The listing is parsed as it arrives; one longer than the limits fails as a whole.
int FtpSession::ListFolder(const std::string& folder, std::vector<FtpRemoteEntry>& entries) {
  entries.clear();
  if (!connection_) return 0;
  FtpConnection* data = nullptr;
  if (!FtpAccess(folder.c_str(), FTPLIB_DIR_VERBOSE, FTPLIB_ASCII, connection_, &data)) return 0;
  // Taken once per listing, so that all its lines are dated against the same moment.
  const std::time_t now = clock_ ? clock_() : std::time(nullptr);
  char block[FtpConnection::kBufferSize];
  std::string line;
  std::size_t received = 0;
  bool fits = true;
  const auto take = [&] {
    FtpRemoteEntry entry;
    if (!ParseFtpListLine(line, now, entry)) return;
    // Exactly kMostListingEntries entries are accepted; one more makes the whole listing fail.
    if (entries.size() == kMostListingEntries)
      fits = false;
    else
      entries.push_back(std::move(entry));
  };
  int length = 0;
  while (fits && (length = FtpRead(block, sizeof block, data)) > 0) {
    received += static_cast<std::size_t>(length);
    if (received > kMostListingBytes) {
      fits = false;
      break;
    }
    line.append(block, static_cast<std::size_t>(length));
    // The pieces collect in `line` until one ends in a line feed; the byte limit above also bounds
    // how long it can grow.
    if (line.back() != '\n') continue;  // a line longer than the block comes in pieces
    take();
    line.clear();
  }
  // The last line may arrive without a line feed.
  if (fits && !line.empty()) take();
  // A read result of 0 or less ends the loop for a normal end and for a broken transfer alike;
  // `aborted` tells them apart and must be read before the data connection is closed. Callers thus
  // get a complete listing or none, which matters to DeleteFolder and the other walks.
  const bool cut = data->aborted;
  const bool closed = FtpClose(data) == 1;
  if (!fits || cut || !closed) {
    entries.clear();
    return 0;
  }
  return 1;
}

// Entries below a subfolder are named relative to `folder`: "b.txt" inside "sub" becomes
// "sub/b.txt". Links and other special entries are listed but not followed.
int FtpSession::ListTree(const std::string& folder, bool recursive, std::vector<FtpRemoteEntry>& entries) {
  if (!ListFolder(folder, entries)) return 0;
  if (!recursive) return 1;
  // The loop stops at the folder's own entries, since those appended from below have already been
  // expanded.
  const size_t own = entries.size();
  for (size_t i = 0; i < own; ++i) {
    if (entries[i].type != 1 || EndsWithDot(entries[i].name)) continue;
    // A copy, because push_back below may move the vector's elements.
    const std::string sub = entries[i].name;
    std::vector<FtpRemoteEntry> below;
    if (!ListTree(folder + "/" + sub, true, below)) return 0;
    // ListFolder limits each folder; this check applies the same limit to the tree as a whole.
    if (entries.size() + below.size() > kMostListingEntries) {
      entries.clear();
      return 0;
    }
    for (FtpRemoteEntry& entry : below) {
      entry.name = sub + "/" + entry.name;
      entries.push_back(std::move(entry));
    }
  }
  return 1;
}

// Returns 2 only when `needSize` is set and the server gives no size, before the local file is
// touched. Otherwise an unknown size merely means no progress messages along the way.
int FtpSession::Transfer(const std::string& local, const std::string& remote, bool upload, bool needSize) {
  if (!connection_) return 0;
  ClearCallback(connection_);
  ProgressContext progress{window_, 0, local};
  if (upload) {
    std::error_code error;
    const auto size = std::filesystem::file_size(local, error);
    progress.total = error ? 0 : static_cast<int64_t>(size);
  } else {
    int64_t size = 0;
    if (FtpSize64(remote.c_str(), &size, FTPLIB_IMAGE, connection_))
      progress.total = size;
    else if (needSize)
      return 2;
  }
  // Below 100 bytes, total / 100 would be an interval of 0. A file of 1000 bytes gets an interval
  // of 10, about one message per percent.
  if (progress.total >= 100) {
    FtpOptions(FTPLIB_CALLBACK, reinterpret_cast<intptr_t>(&FtpProgressCallback), connection_);
    FtpOptions(FTPLIB_IDLETIME, kIdleMilliseconds, connection_);
    FtpOptions(FTPLIB_CALLBACKARG, reinterpret_cast<intptr_t>(&progress), connection_);
    FtpOptions(FTPLIB_CALLBACKBYTES, static_cast<intptr_t>(progress.total / 100), connection_);
  }
  const int result = upload ? FtpPut(local.c_str(), remote.c_str(), FTPLIB_IMAGE, connection_)
                            : FtpGet(local.c_str(), remote.c_str(), FTPLIB_IMAGE, connection_);
  ClearCallback(connection_);
  // The last argument is 1 here and 0 in the callback, so the window can tell completion from a
  // progress message that happens to show 100.
  if (result && window_) PostMessage(window_, FERRILINK_UM_PROGRESS, 100, 1);
  return result;
}

int FtpSession::DownloadFile(const std::string& local, const std::string& remote) {
  return Transfer(local, remote, false, false);
}

int FtpSession::DownloadExistingFile(const std::string& local, const std::string& remote) {
  return Transfer(local, remote, false, true);
}

int FtpSession::UploadFile(const std::string& local, const std::string& remote) {
  return Transfer(local, remote, true, false);
}

// The data passes through a local temporary file: one download, then one upload.
int FtpSession::CopyFile(const std::string& source, const std::string& destination) {
  const HWND window = window_;
  // Without a window neither half posts progress, so the user does not see 100 percent twice for
  // one copy. The window is put back whatever the result.
  window_ = nullptr;
  TempFile copy;
  const int result = !copy.Path().empty() && DownloadFile(copy.Path(), source) && UploadFile(copy.Path(), destination);
  window_ = window;
  return result ? 1 : 0;
}

// A probe that does not depend on the server's reply texts: change into the folder and back.
bool FtpSession::RemoteFolderExists(const std::string& folder) {
  char current[1024];
  if (!FtpPwd(current, sizeof current, connection_)) return false;
  if (!FtpChdir(folder.c_str(), connection_)) return false;
  FtpChdir(current, connection_);
  return true;
}

// A name-list data connection opened on the path and closed at once.
bool FtpSession::RemoteExists(const std::string& path) {
  FtpConnection* data = nullptr;
  if (!FtpAccess(path.c_str(), FTPLIB_DIR, FTPLIB_IMAGE, connection_, &data)) return false;
  FtpClose(data);
  return true;
}

// Both paths must end in "/", because entry names are appended directly. The destination is
// created before the source is listed, so it exists even when the result is 2 for a missing
// source.
int FtpSession::CopyFolder(const std::string& destination, const std::string& source) {
  if (!connection_) return 0;
  FtpClearResponse(connection_);
  // The reply text is compared before the probe, as the probe sends commands of its own and their
  // replies would take its place.
  if (!FtpMkdir(destination.c_str(), connection_) && !FtpIsResponseMatch(connection_, "550 Directory already exists") &&
      !RemoteFolderExists(destination))
    return 0;
  FtpClearResponse(connection_);
  std::vector<FtpRemoteEntry> entries;
  if (!ListFolder(source, entries)) {
    if (FtpIsResponseMatch(connection_, "550 Directory not found.") || !RemoteFolderExists(source)) return 2;
    std::printf("get list error!\n");
    return 0;
  }
  for (const FtpRemoteEntry& entry : entries) {
    if (EndsWithDot(entry.name)) continue;
    const int result = entry.type == 0 ? CopyFile(source + entry.name, destination + entry.name)
                                       : CopyFolder(destination + entry.name + "/", source + entry.name + "/");
    // A 2 from a subfolder that can no longer be found does not stop the copy.
    if (result == 0) return 0;
  }
  return 1;
}

bool FtpSession::ListForWalk(const std::string& folder, std::vector<FtpRemoteEntry>& entries) {
  if (ListFolder(folder, entries)) return true;
  std::printf("get list error!\n");
  return false;
}

// Works from the bottom up, since FTP servers commonly refuse to remove a folder that still has
// contents. If listing or deleting fails anywhere, the folders above it stay.
int FtpSession::DeleteFolder(const std::string& folder) {
  std::vector<FtpRemoteEntry> entries;
  if (!ListForWalk(folder, entries)) return 0;
  for (const FtpRemoteEntry& entry : entries) {
    if (EndsWithDot(entry.name)) continue;
    const std::string path = folder + "/" + entry.name;
    if (entry.type == 0 ? !FtpDelete(path.c_str(), connection_) : !DeleteFolder(path)) return 0;
  }
  return FtpRmdir(folder.c_str(), connection_);
}

// The data goes to a name with the suffix added, and FinishDownload is called only once the
// transfer has succeeded, so a broken download does not reach the final name.
int FtpSession::DownloadOne(const std::string& local, const std::string& remote, bool deleteArchive,
                            bool renameOnFailure) {
  const std::string temporary = local + kTemporaryDownloadSuffix;
  if (!DownloadFile(temporary, remote)) return 0;
  return FinishDownload(FromNativePath(local), deleteArchive, renameOnFailure) ? 1 : 0;
}

int FtpSession::DownloadFolder(const std::string& local, const std::string& remote, bool deleteArchive,
                               bool renameOnFailure) {
  // The null window turns the per-file reports off.
  return DownloadFolderNotify(local, remote, nullptr, 0, 0, false, deleteArchive, renameOnFailure);
}

int FtpSession::DownloadFolderNotify(const std::string& local, const std::string& remote, HWND window, UINT message,
                                     int callerTag, bool flatten, bool deleteArchive, bool renameOnFailure) {
  // Comes before the listing, so an empty remote folder still gets its local counterpart.
  if (!EnsureLocalFolder(local)) return 0;
  std::vector<FtpRemoteEntry> entries;
  if (!ListForWalk(remote, entries)) return 0;
  for (const FtpRemoteEntry& entry : entries) {
    if (EndsWithDot(entry.name)) continue;
    const std::string name = LocalName(entry.name);
    const std::string localPath = local + "/" + (name.empty() ? ShownName(entry.name) : name);
    if (name.empty()) {  // a name that would lead out of the folder is never written
      SendFileReport(window, message, localPath, callerTag, 2);
      return 0;
    }
    const std::string remotePath = remote + "/" + entry.name;
    if (entry.type != 0) {
      // When flattening, files of all levels land in `local` and no subfolders are made. A failure
      // below was already reported for its file where it happened, so it is only passed up here.
      if (!DownloadFolderNotify(flatten ? local : localPath, remotePath, window, message, callerTag, flatten,
                                deleteArchive, renameOnFailure))
        return 0;
      continue;
    }
    if (!DownloadOne(localPath, remotePath, deleteArchive, renameOnFailure)) {
      SendFileReport(window, message, localPath, callerTag, 2);
      return 0;
    }
    SendFileReport(window, message, localPath, callerTag, 1);
  }
  return 1;
}

// `paths` gathers finished files across all levels and keeps them even if a later file fails. A
// listing failure gives 2 for the outermost folder; in a subfolder it comes back as 0.
int FtpSession::DownloadByExtension(const std::string& local, const std::string& remote, const std::string& pattern,
                                    std::vector<std::string>& paths, bool recursive, HWND window, UINT message,
                                    int callerTag, bool flatten, bool deleteArchive, bool renameOnFailure) {
  if (!EnsureLocalFolder(local)) return 0;
  std::vector<FtpRemoteEntry> entries;
  if (!ListForWalk(remote, entries)) return 2;
  // Only the extension of the pattern counts: "abc*.txt" selects the same files as "*.txt".
  const std::string wanted = Extension(pattern);
  for (const FtpRemoteEntry& entry : entries) {
    if (EndsWithDot(entry.name)) continue;
    const std::string name = LocalName(entry.name);
    const std::string remotePath = remote + "/" + entry.name;
    if (entry.type == 0) {
      // Tested before the name is checked, so an unusable name with another extension does not
      // stop the walk.
      if (!SameTextIgnoringCase(Extension(entry.name), wanted)) continue;
      const std::string localPath = local + "/" + (name.empty() ? ShownName(entry.name) : name);
      if (name.empty() || !DownloadOne(localPath, remotePath, deleteArchive, renameOnFailure)) {
        SendFileReport(window, message, localPath, callerTag, 2);
        return 0;
      }
      paths.push_back(localPath);
      SendFileReport(window, message, localPath, callerTag, 1);
    } else if (entry.type == 1 && recursive) {
      if (name.empty()) return 0;
      if (DownloadByExtension(flatten ? local : local + "/" + name, remotePath, pattern, paths, true, window, message,
                              callerTag, flatten, deleteArchive, renameOnFailure) != 1)
        return 0;
    }
  }
  return 1;
}

// Renames on the server after creating missing destination folders, at most two levels of them.
// Returns 2 when the source is not there.
int FtpSession::MoveFile(const std::string& source, const std::string& destination) {
  if (!connection_) return 0;
  if (!RemoteExists(source)) return 2;
  std::string target = FtpWirePath(destination.c_str());
  if (!target.empty() && target.back() == '/') target.pop_back();
  std::vector<std::string> missing;
  std::string prefix = target;
  bool found = false;
  // Climbs from the target's folder towards the root. For "a/b/c/f.txt" with only "a" present,
  // "a/b/c" and "a/b" are noted as missing and "a" ends the search. If all three levels tried are
  // missing, nothing is created and the move fails.
  for (int level = 0; level < 3; ++level) {
    const size_t slash = prefix.rfind('/');
    if (slash == std::string::npos || slash == 0) {
      // No folder part left: the rest lies in the account's home, which exists.
      found = true;
      break;
    }
    prefix.resize(slash);
    if (RemoteExists(prefix)) {
      found = true;
      break;
    }
    missing.push_back(prefix);
  }
  if (!found) return 0;
  // The list runs from the deepest folder up, so it is walked backwards: a parent must exist
  // before its child can be made.
  for (auto folder = missing.rbegin(); folder != missing.rend(); ++folder)
    if (!FtpMkdir(folder->c_str(), connection_)) return 0;
  return FtpRename(source.c_str(), target.c_str(), connection_);
}
