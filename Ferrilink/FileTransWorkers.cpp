/*
 * Runs one record to its end on a worker thread and reports progress to a window. Worker handles
 * FTP and passes object-storage records to OssWorker; a separate routine lists folders for either
 * kind. FTP work goes through FtpFrame, which holds the session and one failure count for the run,
 * and WithRetries turns its decisions into a status, or nullopt when the server is lost. Reporter
 * sends the start and end messages, and its report keeps its values between them, so counts and
 * pointers are reset where they no longer apply. The entry functions own the record and stop
 * exceptions at the thread's edge.
 */
#include "FileTransWorkers.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "CodePage.h"
#include "CommonRoutines.h"
#include "FileHelpers.h"
#include "FileTransPerform.h"
#include "FtpSession.h"
#include "MD5.h"
#include "MarvoOssClientBasic.h"
#include "Path.h"
#include "TransferArchive.h"
#include "WinMessages.h"

namespace {

constexpr int kMaxFailures = 3;
// A file of 5 bytes is refused and one of 6 is sent.
constexpr int64_t kSmallestUpload = 6;
constexpr std::size_t kLongestDeletePath = 249;
constexpr int kPathBlock = 260;
constexpr char kDirectoryNotFound[] = "550 Directory not found.";
constexpr char kDirectoryExists[] = "550 Directory already exists";

// These values reach the window in nStatus. Outcome stays inside this code and tells RunPair how a
// silent move or copy ended.
enum Status { kStarting = 0, kDone = 1, kFailed = 2, kNoServer = 3, kMissing = 4 };
enum class Outcome { kDone, kFailed, kLost };

// The step through unsigned stops sign extension: -1 becomes 0xFFFFFFFF, not a value with all 64
// bits set.
HWND WindowOf(int number) { return HandleFromValue<HWND>(static_cast<std::uintptr_t>(static_cast<unsigned>(number))); }

CString FromOem(const char* oem) { return FromOemText(oem); }

// The text is decoded first because in some double-byte OEM code pages the second byte of a
// character can equal the backslash, so testing the last byte could be wrong.
bool EndsWithBackslash(const char* oem) {
  const CString text = FromOem(oem);
  return !text.IsEmpty() && text.Right(1) == u"\\";
}

// The report record of a worker, reused for all its messages; sent, so the window reads it
// during the message.
class Reporter {
 public:
  Reporter(int window, int callerTag) : window_(WindowOf(window)) { report.nCallerTag = callerTag; }
  void Send(UINT message, const void* wParam, int status) {
    report.nStatus = status;
    // Without a window the status is stored but nothing is sent. Both parameters are pointers into
    // the worker's memory, so a window must copy what it wants to keep after the message.
    if (window_) SendMessage(window_, message, reinterpret_cast<WPARAM>(wParam), reinterpret_cast<LPARAM>(&report));
  }
  // Public so that the workers can set nSize, nCount and pData before Send. Send changes only
  // nStatus; the other values stay for the next message until they are reset.
  FileTransReport report{};

 private:
  HWND window_;
};

// One FTP session with the retry rule: one failure counter for the whole run; below three
// failures the session is closed and made again and the item retried.
class FtpFrame {
 public:
  FtpFrame(const char* host, const char* user, const char* password, int window)
      : host_(host), user_(user), password_(password), window_(WindowOf(window)) {}
  // The password is kept as long as the frame because each reconnection logs in again.
  // explicit_bzero is used since a compiler may drop a plain memset on memory that is about to be
  // freed.
  ~FtpFrame() {
    Close();
    explicit_bzero(password_.data(), password_.size());
  }
  FtpFrame(const FtpFrame&) = delete;
  FtpFrame& operator=(const FtpFrame&) = delete;

  // Runs after every connection (operations 1 and 16 make their folder there).
  void OnConnected(std::function<void(FtpSession&)> step) { onConnected_ = std::move(step); }

  // The step runs on first connections and reconnections alike, so what it prepares is in place
  // before an item is retried. After a false answer from Failed there is no session, and Session()
  // must not be called.
  bool Connect() {
    FtpConnection* connection = nullptr;
    if (!FtpConnectAndLogin(&connection, host_.c_str(), user_.c_str(), password_.c_str())) return false;
    session_ = std::make_unique<FtpSession>(connection, window_);
    if (onConnected_) onConnected_(*session_);
    return true;
  }
  void Close() {
    // A second call finds no session and does nothing, so the run, the error path and the
    // destructor can each close.
    if (session_) session_->Close();
    session_.reset();
  }
  FtpSession& Session() { return *session_; }
  FtpConnection* Connection() { return session_ ? session_->Connection() : nullptr; }

  enum class Next { kRetry, kGiveUp, kLost };
  // With a limit of 3, the first and second failures close, wait and reconnect, and the third
  // gives up with the session still open, so later items can use it. Success does not reset the
  // count: after three failures, or after EndRetries, each later item gets one attempt. A
  // reconnection that fails is not tried again.
  Next Failed() {
    if (++failures_ >= kMaxFailures) return Next::kGiveUp;
    Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(ferrilink::Hooks().retryPauseMs.load()));
    return Connect() ? Next::kRetry : Next::kLost;
  }
  // No later item of the run is retried.
  void EndRetries() { failures_ = kMaxFailures; }

 private:
  std::string host_;
  std::string user_;
  std::string password_;
  HWND window_;
  std::unique_ptr<FtpSession> session_;
  std::function<void(FtpSession&)> onConnected_;
  int failures_ = 0;
};

// Runs one attempt after another under the retry rule. `attempt` answers a status, or nullopt
// for a failure that the rule decides; `restart` runs before each retry.
template <class Attempt, class Restart>
std::optional<int> WithRetries(FtpFrame& ftp, Attempt attempt, Restart restart) {
  // The attempt runs at least once even when the count is already at its limit. A status from the
  // attempt ends the item at once and is not counted as a failure, so an attempt that knows
  // retrying is useless returns kFailed or kMissing itself. nullopt as the result means the
  // connection is gone and the caller must stop its loop.
  for (;;) {
    if (const std::optional<int> status = attempt()) return status;
    switch (ftp.Failed()) {
      case FtpFrame::Next::kRetry:
        restart();
        continue;
      case FtpFrame::Next::kGiveUp:
        return kFailed;
      case FtpFrame::Next::kLost:
        return std::nullopt;
    }
  }
}

// Deletions pass false because their items have no local path.
bool ItemUsable(const FileTransItem& item, bool needsLocal) {
  return !item.bTooLong && item.szRemote[0] != '\0' && (!needsLocal || item.szLocal[0] != '\0');
}

void RemoveFile(const CString& path) {
  std::error_code error;
  // The overload with an error code does not throw for a file that is missing or locked, so
  // callers can clean up without checking first.
  std::filesystem::remove(DiskPath(path), error);
}

// Every missing level of the folder, "a", "a\b", ...; the answers are not read.
void MakeFolderLevels(FtpSession& session, const char* folder) {
  CString text = FromOem(folder);
  text.TrimRight(u'\\');
  // For "a\b\" the trimmed text is "a\b": the first pass makes "a", then Find answers -1 and the
  // last pass makes "a\b" and stops. A leading backslash gives an empty prefix, which is skipped,
  // and an empty text makes nothing.
  for (int at = text.Find(u'\\'); at >= 0 || !text.IsEmpty(); at = text.Find(u'\\', at + 1)) {
    const CString prefix = at >= 0 ? text.Left(at) : text;
    if (!prefix.IsEmpty()) {
      std::vector<char> oem = ToOemAlloc(prefix);
      FtpMkdir(oem.data(), session.Connection());
    }
    if (at < 0) break;
  }
}

// The folder of a copy's target made, with its missing parents (a server need not make them);
// an existing folder counts as made.
bool MakeTargetFolder(FtpSession& session, const std::string& folder) {
  CString text = FromOem(folder.c_str());
  text.TrimRight(u'\\');
  const int last = text.ReverseFind(u'\\');
  // "a\b\" is trimmed to "a\b", so the parent made here is "a". A folder with one level has no
  // parent to make.
  if (last > 0) MakeFolderLevels(session, Utf16ToCodePage(text.Left(last).str(), CP_OEMCP).c_str());
  if (FtpMkdir(folder.c_str(), session.Connection())) return true;
  // This reads the server's reply to the FtpMkdir just above, so no other command may come between
  // them. Servers that word the refusal differently are covered by the probe that follows.
  if (FtpIsResponseMatch(session.Connection(), kDirectoryExists)) return true;
  return session.RemoteFolderExists(folder);
}

// The target's folder up to its last "\" before the last character; empty when it has none.
std::string TargetFolder(const char* target) {
  const CString text = FromOem(target);
  // Leaving out the last character means a closing backslash is not taken as the separator:
  // "a\b\f.txt" gives "a\b\", and "a\b\" gives "a\". The text must not be empty, which ItemUsable
  // has ensured for the caller.
  const int at = text.Left(text.GetLength() - 1).ReverseFind(u'\\');
  if (at < 0) return {};
  return Utf16ToCodePage(text.Left(at + 1).str(), CP_OEMCP);
}

int64_t FileSize(const CString& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(DiskPath(path), error);
  // The -1 is below kSmallestUpload, so one comparison in StartUpload refuses missing and tiny
  // files alike.
  return error ? -1 : static_cast<int64_t>(size);
}

// The start of an upload item: its start message, then nothing when the file may not be sent (a
// missing or nearly empty file, or a path that did not fit: status 2), else the file to send,
// packed when the setting says so.
std::optional<CString> StartUpload(Reporter& reporter, const FileTransItem& item, bool pack, bool& packed) {
  reporter.report.nSize = 0;
  reporter.Send(FERRILINK_UM_UPLOAD, item.szLocal, kStarting);
  packed = false;
  CString sent = FromOem(item.szLocal);
  if (!ItemUsable(item, true) || FileSize(sent) < kSmallestUpload) {
    reporter.Send(FERRILINK_UM_UPLOAD, item.szLocal, kFailed);
    return std::nullopt;
  }
  // Callers delete the returned file when packed is true, so the flag must be true only when a
  // package was made and not for the user's own file.
  packed = pack && MarvotransUpload(sent) == 1;
  return sent;
}

// What onUploadItem receives for an item that was sent: the path shown and the MD5 of `digested`.
FileTransUploadInfo SentUploadInfo(const CString& shown, const FileTransItem& item, int64_t size,
                                   const CString& digested) {
  FileTransUploadInfo info{};
  ToOemFixed(shown, info.szLocalPath, sizeof info.szLocalPath);
  // Copies as many bytes as the target field holds, so that field must not be longer than the 260
  // bytes of szRemote.
  std::memcpy(info.szRemotePath, item.szRemote, sizeof info.szRemotePath);
  info.nFileSize = size;
  ToOemFixed(PathFileName(FromOem(item.szLocal)), info.szFileName, sizeof info.szFileName);
  // The digest reads the file from disk, so callers must build this before they remove the file.
  ToOemFixed(CMD5(std::ifstream(DiskPath(digested), std::ios::binary)).ToString(), info.szMd5, sizeof info.szMd5);
  info.bSuccess = 1;
  return info;
}

// The end of a by-extension item: its status, with the downloaded paths as 260-byte OEM blocks.
void SendExtensionEnd(Reporter& reporter, const std::vector<std::string>& paths, int status) {
  // Path p starts at byte p * 260, so three paths take 780 bytes and the third begins at 520. The
  // buffer lives until Send returns. With no paths the window gets a null pointer and a count of
  // 0.
  std::vector<char> blocks(paths.size() * kPathBlock, '\0');
  for (std::size_t p = 0; p < paths.size(); ++p)
    ToOemFixed(FromNativePath(paths[p]), blocks.data() + p * kPathBlock, kPathBlock);
  reporter.report.nCount = static_cast<int>(paths.size());
  reporter.Send(FERRILINK_UM_DOWNLOAD_BY_EXTENSION, paths.empty() ? nullptr : blocks.data(), status);
  // Reset so that the next message does not carry this item's count.
  reporter.report.nCount = 0;
}

// The object-storage frame: one wrapper call per item, no retries; 1 is status 1, 0 status 2.
class OssWorker {
 public:
  // Keeps a reference to the record, which must outlive this object. The storage client is built
  // from the database name; the host and account fields are not used here.
  explicit OssWorker(FileTransWorkerParam& record)
      : r_(record), client_(FromOem(record.szDbName)), reporter_(record.nNotifyWnd, record.nCallerTag) {}

  void Run() {
    switch (r_.nOperation) {
      case FTOP_UPLOAD:
      case FTOP_UPLOAD_LIST:
        return Upload();
      case FTOP_DOWNLOAD:
      case FTOP_DOWNLOAD_LIST:
        return Download();
      case FTOP_DOWNLOAD_FOLDER:
      case FTOP_DOWNLOAD_FOLDER_NOTIFY:
        return DownloadFolders();
      case FTOP_DOWNLOAD_BY_EXTENSION:
        return DownloadByExtension();
      case FTOP_DELETE_FILES:
        return DeleteFiles();
      case FTOP_DELETE_FOLDER:
        return DeleteFolders();
      case FTOP_COPY_FILES:
      case FTOP_COPY_SETTINGS:
        return Copy();
      default:
        // Reached by the file move and the settings move, which both end as failed.
        return Move();
    }
  }

  // Operation 13: the move is not supported, so the run fails without a copy.
  void RunPair() {
    reporter_.Send(FERRILINK_UM_MOVE_COPY, r_.szOrderNo, kStarting);
    reporter_.Send(FERRILINK_UM_MOVE_COPY, r_.szOrderNo, kFailed);
  }

 private:
  static int Mapped(int result) { return result == 1 ? kDone : kFailed; }
  bool Last(std::size_t i) const { return i + 1 == r_.items.size(); }

  void Upload() {
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      FileTransItem& item = r_.items[i];
      bool packed = false;
      const std::optional<CString> sent = StartUpload(reporter_, item, r_.bUploadZip, packed);
      if (!sent) continue;
      const CString local = FromOem(item.szLocal);
      const CString remote = FromOem(item.szRemote);
      int result = 0;
      if (r_.nOperation == FTOP_UPLOAD) {
        // "a\b\f.zip" is split at position 3 into the folder "a\b" and the name "f.zip". Without a
        // backslash the position is -1, so the folder is empty and Mid(0) gives the whole text.
        // The list upload passes its path unsplit as the key.
        const int slash = remote.ReverseFind(u'\\');
        result = client_.PutObjectFromFile(slash < 0 ? CString() : remote.Left(slash), remote.Mid(slash + 1), *sent);
      } else {
        result = client_.PutObjectFromFileByKey(remote, *sent);
      }
      const int status = Mapped(result);
      if (status == kDone) reporter_.report.nSize = FileSize(*sent);
      if (r_.onUploadItem) {
        FileTransUploadInfo info{};
        // The callback gets the original file's path and digest, but the size of the file that was
        // sent. On failure it gets a zeroed structure.
        if (status == kDone) info = SentUploadInfo(local, item, reporter_.report.nSize, local);
        r_.onUploadItem(&info, r_.callbackData, Last(i) ? 1 : 0);
      }
      // Removal waits until the callback has returned, so the callback can still open the files.
      // The end message comes last, when the cleanup is done.
      if (r_.bDeleteLocal && status == kDone) RemoveFile(local);
      if (packed) RemoveFile(*sent);
      reporter_.Send(FERRILINK_UM_UPLOAD, item.szLocal, status);
    }
  }

  void Download() {
    const UINT message = FERRILINK_UM_DOWNLOAD;
    for (FileTransItem& item : r_.items) {
      reporter_.Send(message, item.szLocal, kStarting);
      if (!ItemUsable(item, true)) {
        reporter_.Send(message, item.szLocal, kFailed);
        continue;
      }
      const CString local = FromOem(item.szLocal);
      const CString remote = FromOem(item.szRemote);
      const CString temporary = local + u"MarvotransDownload";
      // The two calls take their paths in different orders: the first has the temporary file
      // before the local one, the second the local one before the temporary.
      int result = r_.nOperation == FTOP_DOWNLOAD ? client_.GetObjectToFile(temporary, remote, local, item.params)
                                                  : client_.GetObjectToFileByKey(local, remote, temporary, item.params);
      // Finishing runs only after a successful download, and its failure turns the whole item into
      // status 2.
      if (result == 1 && !FinishDownload(local, r_.bDownDelZip, r_.bUnZipFailRename)) result = 0;
      RemoveFile(temporary);
      reporter_.Send(message, item.szLocal, Mapped(result));
    }
  }

  void DownloadFolders() {
    const UINT message = FERRILINK_UM_DOWNLOAD_FOLDER;
    const bool notify = r_.nOperation == FTOP_DOWNLOAD_FOLDER_NOTIFY;
    for (FileTransItem& item : r_.items) {
      reporter_.Send(message, item.szLocal, kStarting);
      // An unusable item keeps this 0, so the window still gets both a start and a failed end
      // message for it.
      int result = 0;
      if (ItemUsable(item, true))
        result = client_.OssDownDir(notify ? WindowOf(r_.nNotifyWnd) : nullptr, FromOem(item.szRemote),
                                    FromOem(item.szLocal), FERRILINK_UM_FOLDER_FILE, r_.nCallerTag,
                                    notify && (r_.nFlatten & 1), r_.bDownDelZip, r_.bUnZipFailRename, item.params);
      reporter_.Send(message, item.szLocal, Mapped(result));
    }
  }

  void DownloadByExtension() {
    const UINT message = FERRILINK_UM_DOWNLOAD_BY_EXTENSION;
    for (FileTransItem& item : r_.items) {
      reporter_.report.nCount = 0;
      reporter_.Send(message, nullptr, kStarting);
      std::vector<std::string> paths;
      // Stays 0 for an unusable item, whose end message then carries status 2 and no paths.
      int result = 0;
      if (ItemUsable(item, true))
        result =
            client_.OssDownDirByType(FromOem(item.szLocal), FromOem(item.szRemote), FromOem(item.szPattern), paths,
                                     r_.bRecursive, WindowOf(r_.nNotifyWnd), FERRILINK_UM_EXTENSION_FILE, r_.nCallerTag,
                                     r_.nFlatten & 1, r_.bDownDelZip, r_.bUnZipFailRename, item.params);
      SendExtensionEnd(reporter_, paths, Mapped(result));
    }
  }

  void DeleteFiles() {
    const UINT message = FERRILINK_UM_DELETE;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      FileTransItem& item = r_.items[i];
      reporter_.Send(message, item.szRemote, kStarting);
      // An unusable item is not sent to storage but still reaches the callback, as a failure.
      const int result = ItemUsable(item, false) ? client_.DeleteObject(FromOem(item.szRemote)) : 0;
      if (r_.onDeleteItem) r_.onDeleteItem(result == 1, item.szRemote, r_.callbackData, Last(i) ? 1 : 0);
      reporter_.Send(message, item.szRemote, Mapped(result));
    }
  }

  // One object per item, not the folder's contents.
  void DeleteFolders() {
    const UINT message = FERRILINK_UM_DELETE_FOLDER;
    reporter_.Send(message, r_.szOrderNo, kStarting);
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      FileTransItem& item = r_.items[i];
      const int result = ItemUsable(item, false) ? client_.DeleteObject(FromOem(item.szRemote)) : 0;
      if (r_.onDeleteItem) r_.onDeleteItem(result == 1, item.szRemote, r_.callbackData, Last(i) ? 1 : 0);
      reporter_.Send(message, r_.szOrderNo, Mapped(result));
    }
  }

  // Source szLocal, target szRemote; each item's status goes with 5139.
  void Copy() {
    // The whole copy gets one start message, each item its own, and each result goes out under the
    // copy's message with the order number.
    reporter_.Send(FERRILINK_UM_COPY, r_.szOrderNo, kStarting);
    for (FileTransItem& item : r_.items) {
      reporter_.Send(FERRILINK_UM_COPY_ITEM, item.szLocal, kStarting);
      const int result = ItemUsable(item, true) ? client_.CopyObject(FromOem(item.szLocal), FromOem(item.szRemote)) : 0;
      reporter_.Send(FERRILINK_UM_COPY, r_.szOrderNo, Mapped(result));
    }
  }

  // Moves are not supported in object storage.
  void Move() {
    reporter_.Send(FERRILINK_UM_COPY, r_.szOrderNo, kStarting);
    // Nothing is attempted; the window gets one failed status per item, and none when there are no
    // items.
    for (std::size_t i = 0; i < r_.items.size(); ++i) reporter_.Send(FERRILINK_UM_COPY, r_.szOrderNo, kFailed);
  }

  FileTransWorkerParam& r_;
  Marvo_OSSClient_Basic client_;
  Reporter reporter_;
};

class Worker {
 public:
  explicit Worker(FileTransWorkerParam& record)
      : r_(record),
        ftp_(record.szHost, record.szUser, record.szPassword, record.nNotifyWnd),
        reporter_(record.nNotifyWnd, record.nCallerTag) {}

  void Run() {
    // The FTP frame was built but not connected, so object-storage runs open no FTP session.
    if (r_.bObjectStorage) return OssWorker(r_).Run();
    // The step must be set before Connect, since it runs inside it. FTOP_UPLOAD_LIST leaves
    // szFolder empty, so its step creates nothing.
    if (r_.nOperation == FTOP_UPLOAD || r_.nOperation == FTOP_UPLOAD_LIST)
      ftp_.OnConnected([this](FtpSession& session) {
        if (r_.szFolder[0]) MakeFolderLevels(session, r_.szFolder);
      });
    // The first connection is tried once, without the retry rule, and a failure gives items that
    // have had no start message status 3.
    if (!ftp_.Connect()) return ReportLost(0);
    switch (r_.nOperation) {
      case FTOP_UPLOAD:
      case FTOP_UPLOAD_LIST:
        Upload();
        break;
      case FTOP_DOWNLOAD:
      case FTOP_DOWNLOAD_LIST:
        Download();
        break;
      case FTOP_DOWNLOAD_FOLDER:
      case FTOP_DOWNLOAD_FOLDER_NOTIFY:
        DownloadFolders();
        break;
      case FTOP_DOWNLOAD_BY_EXTENSION:
        DownloadByExtension();
        break;
      case FTOP_DELETE_FILES:
        DeleteFiles();
        break;
      case FTOP_DELETE_FOLDER:
        DeleteFolders();
        break;
      case FTOP_COPY_FILES:
      case FTOP_COPY_SETTINGS:
        Copy(true);
        break;
      default:
        Move(true);
        break;
    }
    ftp_.Close();
  }

  // Operation 13 over two records on one session, without messages of their own.
  static void RunPair(FileTransPairParam& pair) {
    // The move's worker owns the session and the reporter for both halves. Move and Copy get
    // false, so the window hears one start and one end for the pair.
    Worker move(pair.move);
    Reporter& reporter = move.reporter_;
    if (pair.move.bObjectStorage) return OssWorker(pair.move).RunPair();
    if (!move.ftp_.Connect()) return reporter.Send(FERRILINK_UM_MOVE_COPY, pair.move.szOrderNo, kNoServer);
    reporter.Send(FERRILINK_UM_MOVE_COPY, pair.move.szOrderNo, kStarting);
    Outcome outcome = move.Move(false);
    // The copy starts only when the whole move succeeded; a failed or lost move leaves the copy's
    // items untouched.
    if (outcome == Outcome::kDone) {
      Worker copy(pair.copy);
      // The copy's own frame stays unconnected. Borrowing also shares the failure count: after two
      // failures in the move, the next failure in the copy gives up. The move's worker is declared
      // first, so it outlives the copy that points into it.
      copy.borrowed_ = &move.ftp_;
      outcome = copy.Copy(false);
    }
    reporter.Send(FERRILINK_UM_MOVE_COPY, pair.move.szOrderNo,
                  outcome == Outcome::kDone   ? kDone
                  : outcome == Outcome::kLost ? kNoServer
                                              : kFailed);
    move.ftp_.Close();
  }

 private:
  FtpFrame& Ftp() { return borrowed_ ? *borrowed_ : ftp_; }
  FtpSession& Session() { return Ftp().Session(); }
  bool Last(std::size_t i) const { return i + 1 == r_.items.size(); }

  UINT Message() const {
    switch (r_.nOperation) {
      case FTOP_UPLOAD:
      case FTOP_UPLOAD_LIST:
        return FERRILINK_UM_UPLOAD;
      case FTOP_DOWNLOAD:
      case FTOP_DOWNLOAD_LIST:
        return FERRILINK_UM_DOWNLOAD;
      case FTOP_DOWNLOAD_FOLDER:
      case FTOP_DOWNLOAD_FOLDER_NOTIFY:
        return FERRILINK_UM_DOWNLOAD_FOLDER;
      case FTOP_DOWNLOAD_BY_EXTENSION:
        return FERRILINK_UM_DOWNLOAD_BY_EXTENSION;
      case FTOP_DELETE_FILES:
        return FERRILINK_UM_DELETE;
      case FTOP_DELETE_FOLDER:
        return FERRILINK_UM_DELETE_FOLDER;
      default:
        return FERRILINK_UM_COPY;
    }
  }
  // Tells whether items have their own end messages, which decides how an interrupted run is
  // reported. The first comparison depends on the order of the operation constants.
  bool PerItem() const {
    const int op = r_.nOperation;
    return op <= FTOP_DOWNLOAD_FOLDER_NOTIFY || op == FTOP_DELETE_FILES || op == FTOP_DOWNLOAD_LIST ||
           op == FTOP_UPLOAD_LIST;
  }
  const void* ItemText(const FileTransItem& item) const {
    return r_.nOperation == FTOP_DELETE_FILES ? item.szRemote : item.szLocal;
  }

  // The server could not be reached (again): status 3 for each item not reported yet, or once
  // for the run.
  void ReportLost(std::size_t from) { ReportUnfinished(from, kNoServer); }
  // With five items and a loss at index 2, items 2, 3 and 4 get the status, while 0 and 1 keep
  // what they already reported. Operations without messages of their own per item ignore `from`
  // and send one message.
  void ReportUnfinished(std::size_t from, int status) {
    reporter_.report.nCount = 0;
    if (!PerItem()) {
      const void* text = r_.nOperation == FTOP_DOWNLOAD_BY_EXTENSION ? nullptr : r_.szOrderNo;
      return reporter_.Send(Message(), text, status);
    }
    for (std::size_t i = from; i < r_.items.size(); ++i) reporter_.Send(Message(), ItemText(r_.items[i]), status);
  }

 public:
  // An exception ended the run: status 2 for the item it ended and each one after it (or once
  // for the run), and the session closed.
  void ReportBroken() {
    // Called while another failure is being handled, so a second exception is dropped here.
    try {
      ReportUnfinished(reached_, kFailed);
      ftp_.Close();
    } catch (...) {
    }
  }

 private:
  void Upload() {
    const UINT message = FERRILINK_UM_UPLOAD;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      // Set before the item's work begins, so that if anything below throws, ReportBroken starts
      // with this item.
      reached_ = i;
      FileTransItem& item = r_.items[i];
      bool packed = false;
      const std::optional<CString> prepared = StartUpload(reporter_, item, r_.bUploadZip, packed);
      if (!prepared) continue;
      const CString local = FromOem(item.szLocal);
      const CString sent = *prepared;
      const std::string disk = DiskPath(sent).string();
      // A retry sends the start message again with size 0, so a window can see several starts but
      // one end for an item.
      const std::optional<int> status = WithRetries(
          Ftp(),
          [&]() -> std::optional<int> {
            return Session().UploadFile(disk, item.szRemote) ? std::optional(kDone) : std::nullopt;
          },
          [&] {
            reporter_.report.nSize = 0;
            reporter_.Send(message, item.szLocal, kStarting);
          });
      // The packed file is removed before leaving, because the normal cleanup below is not
      // reached. ReportLost includes the current item, which has no end message yet.
      if (!status) {
        if (packed) RemoveFile(sent);
        return ReportLost(i);
      }
      const bool uploaded = *status == kDone;
      if (uploaded) reporter_.report.nSize = FileSize(sent);
      if (r_.onUploadItem) {
        FileTransUploadInfo info{};
        // Here path, size and digest all belong to the file that was sent, which is the package
        // when one was made.
        if (uploaded) info = SentUploadInfo(sent, item, reporter_.report.nSize, sent);
        r_.onUploadItem(&info, r_.callbackData, Last(i) ? 1 : 0);
      }
      // The original is deleted only after a successful upload, the package after any result. Both
      // come after the callback, which may still read them.
      if (r_.bDeleteLocal && uploaded) RemoveFile(local);
      if (packed) RemoveFile(sent);
      reporter_.Send(message, item.szLocal, *status);
    }
  }

  void Download() {
    const UINT message = FERRILINK_UM_DOWNLOAD;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      reached_ = i;
      FileTransItem& item = r_.items[i];
      reporter_.Send(message, item.szLocal, kStarting);
      // The callback can turn an item down by answering zero. The item then counts as done without
      // a transfer, and this is asked before the paths are tested.
      if (r_.onDownloadItem && !r_.onDownloadItem(item.szRemote, item.szLocal, r_.callbackData, Last(i) ? 1 : 0)) {
        reporter_.Send(message, item.szLocal, kDone);
        continue;
      }
      if (!ItemUsable(item, true)) {
        reporter_.Send(message, item.szLocal, kFailed);
        continue;
      }
      const CString local = FromOem(item.szLocal);
      // The download goes to a neighbouring name first, so a broken transfer does not write into
      // the final file.
      const CString temporary = local + u"MarvotransDownload";
      const std::optional<int> status = WithRetries(
          Ftp(),
          [&]() -> std::optional<int> {
            const int result = Session().DownloadExistingFile(DiskPath(temporary).string(), item.szRemote);
            // A 2 means that the file is not on the server. It gets its own status, and the
            // retries end for the rest of the run: later items are still tried, but once each.
            if (result == 2) {
              Ftp().EndRetries();
              return kMissing;
            }
            if (result != 1) return std::nullopt;
            // The file has already arrived here, so a reconnection would not help. Returning a
            // status keeps WithRetries from downloading it again.
            if (!FinishDownload(local, r_.bDownDelZip, r_.bUnZipFailRename)) {
              Ftp().EndRetries();
              return kFailed;
            }
            return kDone;
          },
          [&] { reporter_.Send(message, item.szLocal, kStarting); });
      // Comes before the test for a lost server, so that the partial file is removed in that case
      // as well.
      RemoveFile(temporary);
      if (!status) return ReportLost(i);
      reporter_.Send(message, item.szLocal, *status);
    }
  }

  void DownloadFolders() {
    const UINT message = FERRILINK_UM_DOWNLOAD_FOLDER;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      reached_ = i;
      FileTransItem& item = r_.items[i];
      reporter_.Send(message, item.szLocal, kStarting);
      if (!ItemUsable(item, true)) {
        reporter_.Send(message, item.szLocal, kFailed);
        continue;
      }
      const std::string local = DiskPath(FromOem(item.szLocal)).string();
      const std::optional<int> status = WithRetries(
          Ftp(),
          [&]() -> std::optional<int> {
            // Only the lowest bit of nFlatten counts for the notifying download: 1 and 3 turn the
            // option on, 0 and 2 leave it off.
            const bool done = r_.nOperation == FTOP_DOWNLOAD_FOLDER
                                  ? Session().DownloadFolder(local, item.szRemote, r_.bDownDelZip, r_.bUnZipFailRename)
                                  : Session().DownloadFolderNotify(
                                        local, item.szRemote, WindowOf(r_.nNotifyWnd), FERRILINK_UM_FOLDER_FILE,
                                        r_.nCallerTag, r_.nFlatten & 1, r_.bDownDelZip, r_.bUnZipFailRename);
            return done ? std::optional(kDone) : std::nullopt;
          },
          [&] { reporter_.Send(message, item.szLocal, kStarting); });
      if (!status) return ReportLost(i);
      reporter_.Send(message, item.szLocal, *status);
    }
  }

  void DownloadByExtension() {
    const UINT message = FERRILINK_UM_DOWNLOAD_BY_EXTENSION;
    for (FileTransItem& item : r_.items) {
      reporter_.report.nCount = 0;
      reporter_.Send(message, nullptr, kStarting);
      std::vector<std::string> paths;
      // The preset status is the answer for an unusable item, which skips the attempts.
      std::optional<int> status = kFailed;
      if (ItemUsable(item, true)) {
        const std::string local = DiskPath(FromOem(item.szLocal)).string();
        status = WithRetries(
            Ftp(),
            [&]() -> std::optional<int> {
              // A broken attempt may have added paths already; without this, a retry would list
              // them twice.
              paths.clear();
              const int result = Session().DownloadByExtension(
                  local, item.szRemote, item.szPattern, paths, r_.bRecursive, WindowOf(r_.nNotifyWnd),
                  FERRILINK_UM_EXTENSION_FILE, r_.nCallerTag, r_.nFlatten & 1, r_.bDownDelZip, r_.bUnZipFailRename);
              if (result == 2) {
                Ftp().EndRetries();
                return kFailed;
              }
              return result == 1 ? std::optional(kDone) : std::nullopt;
            },
            [&] { reporter_.Send(message, nullptr, kStarting); });
      }
      // This operation is reported once for the run, so the index passed here has no effect and
      // one status 3 is sent.
      if (!status) return ReportLost(0);
      SendExtensionEnd(reporter_, paths, *status);
    }
  }

  void DeleteFiles() {
    const UINT message = FERRILINK_UM_DELETE;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      reached_ = i;
      FileTransItem& item = r_.items[i];
      reporter_.Send(message, item.szRemote, kStarting);
      std::optional<int> status = kFailed;
      // The length counts OEM bytes without the closing zero: 249 is tried, 250 is reported as
      // failed without a request to the server.
      if (ItemUsable(item, false) && std::strlen(item.szRemote) <= kLongestDeletePath)
        status = WithRetries(
            Ftp(),
            [&]() -> std::optional<int> {
              // The connection is fetched inside the attempt because a retry replaces it; a
              // pointer saved before the loop would be dangling.
              return FtpDelete(item.szRemote, Ftp().Connection()) ? std::optional(kDone) : std::nullopt;
            },
            [&] { reporter_.Send(message, item.szRemote, kStarting); });
      if (!status) return ReportLost(i);
      if (r_.onDeleteItem) r_.onDeleteItem(*status == kDone, item.szRemote, r_.callbackData, Last(i) ? 1 : 0);
      reporter_.Send(message, item.szRemote, *status);
    }
  }

  void DeleteFolders() {
    const UINT message = FERRILINK_UM_DELETE_FOLDER;
    // One start message covers the whole run, and each item then adds an end status under the
    // order number. Retries send no new start.
    reporter_.Send(message, r_.szOrderNo, kStarting);
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      FileTransItem& item = r_.items[i];
      std::optional<int> status = kFailed;
      if (ItemUsable(item, false))
        status = WithRetries(
            Ftp(),
            [&]() -> std::optional<int> {
              return Session().DeleteFolder(item.szRemote) ? std::optional(kDone) : std::nullopt;
            },
            [] {});
      if (!status) return ReportLost(i);
      if (r_.onDeleteItem) r_.onDeleteItem(*status == kDone, item.szRemote, r_.callbackData, Last(i) ? 1 : 0);
      reporter_.Send(message, r_.szOrderNo, *status);
    }
  }

  // Operations 10 and 12 (and the copy of 13 without messages): source szLocal, target szRemote.
  Outcome Copy(bool messages) {
    // When silent, nothing is sent at all, and the caller learns the result from the returned
    // Outcome.
    auto send = [&](UINT message, const void* text, int status) {
      if (messages) reporter_.Send(message, text, status);
    };
    send(FERRILINK_UM_COPY, r_.szOrderNo, kStarting);
    bool all = true;
    for (std::size_t i = 0; i < r_.items.size(); ++i) {
      FileTransItem& item = r_.items[i];
      send(FERRILINK_UM_COPY_ITEM, item.szLocal, kStarting);
      std::optional<int> status = kFailed;
      if (ItemUsable(item, true))
        status = WithRetries(
            Ftp(),
            [&]() -> std::optional<int> {
              int result = 0;
              // A target ending in a backslash stands for a whole folder. The two calls take their
              // arguments in opposite orders: CopyFolder has the target first, CopyFile the
              // source.
              if (EndsWithBackslash(item.szRemote)) {
                result = Session().CopyFolder(item.szRemote, item.szLocal);
              } else {
                const std::string folder = TargetFolder(item.szRemote);
                // A target without a folder part needs none made. If the folder can't be made, the
                // result stays 0 and counts as a failure for the retry rule.
                if (folder.empty() || MakeTargetFolder(Session(), folder))
                  result = Session().CopyFile(item.szLocal, item.szRemote);
              }
              // A missing source ends the item without using up a retry. The final message still
              // says failed, since only kDone counts as success.
              if (result == 2) return kMissing;
              return result == 1 ? std::optional(kDone) : std::nullopt;
            },
            [] {});
      if (!status) {
        if (messages) ReportLost(i);
        return Outcome::kLost;
      }
      // The loop goes on after a failed item, unlike Move, so one bad item does not stop the
      // others.
      if (*status != kDone) all = false;
      send(FERRILINK_UM_COPY_ITEM, item.szLocal, *status);
    }
    send(FERRILINK_UM_COPY, r_.szOrderNo, all ? kDone : kFailed);
    return all ? Outcome::kDone : Outcome::kFailed;
  }

  // Operations 11 and 14 (and the move of 13 without messages); the run ends at the first item
  // that fails for good.
  Outcome Move(bool messages) {
    // Messages concern the whole run and carry the order number, so the window does not learn
    // which item failed.
    auto send = [&](int status) {
      if (messages) reporter_.Send(FERRILINK_UM_COPY, r_.szOrderNo, status);
    };
    send(kStarting);
    for (FileTransItem& item : r_.items) {
      std::optional<int> status = kFailed;
      if (ItemUsable(item, true))
        status = WithRetries(
            Ftp(),
            [&]() -> std::optional<int> {
              return Session().MoveFile(item.szLocal, item.szRemote) ? std::optional(kDone) : std::nullopt;
            },
            [] {});
      if (!status) {
        if (messages) ReportLost(0);
        return Outcome::kLost;
      }
      // Items moved before this one stay moved, and the later ones are not tried. In a paired run
      // this also keeps the copy from starting.
      if (*status != kDone) {
        send(kFailed);
        return Outcome::kFailed;
      }
    }
    send(kDone);
    return Outcome::kDone;
  }

  FileTransWorkerParam& r_;
  FtpFrame ftp_;
  // Null means that the worker uses its own frame. RunPair sets it for the copy half.
  FtpFrame* borrowed_ = nullptr;
  Reporter reporter_;
  // Kept up to date by the loops that report each item separately; the others send one message, so
  // they need no position.
  std::size_t reached_ = 0;  // the item being worked on
};

}  // namespace

// Every entry catches what the run throws: the window hears status 2 and the process goes on.
void RunFileTransWorker(std::unique_ptr<FileTransWorkerParam> record) {
  if (!record) return;
  // An exception leaving a thread's function would end the whole process. The inner try needs the
  // worker alive to report the failure; the outer one covers its construction, when there is
  // nothing yet to report with.
  try {
    Worker worker(*record);
    try {
      worker.Run();
    } catch (...) {
      worker.ReportBroken();
    }
  } catch (...) {
  }
}

void RunFileTransPairWorker(std::unique_ptr<FileTransPairParam> record) {
  if (!record) return;
  try {
    Worker::RunPair(*record);
  } catch (...) {
    try {
      // The workers are already gone when the exception arrives here, and their destructors have
      // closed the session, so a fresh Reporter sends the failure.
      Reporter(record->move.nNotifyWnd, record->move.nCallerTag)
          .Send(FERRILINK_UM_MOVE_COPY, record->move.szOrderNo, kFailed);
    } catch (...) {
    }
  }
}

namespace {

void ListFolderWorker(FileTransFolderParam& r, Reporter& reporter) {
  const UINT message = FERRILINK_UM_LIST;
  if (r.bObjectStorage) {
    // Never recursive; a failed listing is status 3.
    reporter.Send(message, r.szFolder, kStarting);
    Marvo_OSSClient_Basic client(FromOem(r.szDbName));
    std::vector<OssListEntry> entries;
    const bool listed = client.ListObjects(FromOem(r.szFolder), entries) == 1;
    // pData points into the local vector and is valid only while the message is handled. An empty
    // folder gives count 0 and a null pointer but still status 1.
    reporter.report.nCount = listed ? static_cast<int>(entries.size()) : 0;
    reporter.report.pData = listed && !entries.empty() ? entries.data() : nullptr;
    return reporter.Send(message, r.szFolder, listed ? kDone : kNoServer);
  }
  FtpFrame ftp(r.szHost, r.szUser, r.szPassword, r.nNotifyWnd);
  // A failed connection sends status 3 with no start message before it.
  if (!ftp.Connect()) return reporter.Send(message, r.szFolder, kNoServer);
  reporter.Send(message, r.szFolder, kStarting);
  std::vector<FtpRemoteEntry> entries;
  const std::optional<int> status = WithRetries(
      ftp,
      [&]() -> std::optional<int> {
        const bool listed = r.nOperation == FTOP_LIST_FOLDER
                                ? ftp.Session().ListFolder(r.szFolder, entries)
                                : ftp.Session().ListTree(r.szFolder, r.nFlatten == 1, entries);
        if (listed) return kDone;
        // Entries from a listing that broke off are dropped, so a retry starts from an empty list.
        entries.clear();
        // A folder that is not there is not retried: the document server's text, or any refusal
        // that a probe confirms.
        const char* reply = FtpLastResponse(ftp.Connection());
        // The comparison covers the first 24 characters, so text after them is allowed. The reply
        // is tested before the probe, which sends a request of its own. Only the plain folder
        // listing has this shortcut; a failed tree listing goes through the retries.
        if (r.nOperation == FTOP_LIST_FOLDER && reply &&
            (std::strncmp(reply, kDirectoryNotFound, sizeof kDirectoryNotFound - 1) == 0 ||
             (std::strncmp(reply, "550", 3) == 0 && !ftp.Session().RemoteFolderExists(r.szFolder))))
          return kFailed;
        return std::nullopt;
      },
      [] {});
  if (!status) return reporter.Send(message, r.szFolder, kNoServer);
  std::vector<FtpListEntry> records;
  // For a failed listing the records stay empty, so the window gets count 0 and a null pointer.
  if (*status == kDone) {
    records.reserve(entries.size());
    for (const FtpRemoteEntry& entry : entries) records.push_back(ExportedListEntry(entry));
  }
  entries.clear();
  reporter.report.nCount = static_cast<int>(records.size());
  // The records must stay in place until Send returns, because the window reads them through this
  // pointer.
  reporter.report.pData = records.empty() ? nullptr : records.data();
  reporter.Send(message, r.szFolder, *status);
  ftp.Close();
}

}  // namespace

void RunFileTransFolderWorker(std::unique_ptr<FileTransFolderParam> record) {
  if (!record) return;
  try {
    // Built outside the inner try so that the handler below can still use it.
    Reporter reporter(record->nNotifyWnd, record->nCallerTag);
    try {
      ListFolderWorker(*record, reporter);
    } catch (...) {
      // The report may still point at a list that was destroyed when the exception left the
      // worker, so count and pointer are cleared before the failure is sent.
      reporter.report.nCount = 0;
      reporter.report.pData = nullptr;
      reporter.Send(FERRILINK_UM_LIST, record->szFolder, kFailed);
    }
  } catch (...) {
  }
}
