#pragma once
// The operations of one worker over one FTP control connection: listings, transfers with
// progress messages, and the recursive folder operations. Remote paths are bytes in the OEM
// code page ("\" or "/" between folders); local paths are disk paths (UTF-8, "/").

#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "FtpClient.h"
#include "FtpListing.h"
#include "WinTypes.h"

// Starts sockets, connects to "host[:port]" and logs in; 1 with the new control connection.
int FtpConnectAndLogin(FtpConnection** connection, const char* host, const char* user, const char* password);

class FtpSession {
 public:
  explicit FtpSession(FtpConnection* connection = nullptr, HWND window = nullptr);
  ~FtpSession();
  FtpSession(const FtpSession&) = delete;
  FtpSession& operator=(const FtpSession&) = delete;

  FtpConnection* Connection() const { return connection_; }
  HWND Window() const { return window_; }
  void SetWindow(HWND window) { window_ = window; }
  // Sends "QUIT" and frees the connection.
  void Close();
  // The clock that dates "Mon dd hh:mm" entries (the system's by default).
  void SetClock(std::function<std::time_t()> clock) { clock_ = std::move(clock); }

  int ListFolder(const std::string& folder, std::vector<FtpRemoteEntry>& entries);
  int ListTree(const std::string& folder, bool recursive, std::vector<FtpRemoteEntry>& entries);
  int DownloadFile(const std::string& local, const std::string& remote);
  // 2 when the server gives no size for the remote file (nothing is transferred).
  int DownloadExistingFile(const std::string& local, const std::string& remote);
  int UploadFile(const std::string& local, const std::string& remote);
  int CopyFile(const std::string& source, const std::string& destination);
  // 2 when the source folder does not exist.
  int CopyFolder(const std::string& destination, const std::string& source);
  int DeleteFolder(const std::string& folder);
  int DownloadFolder(const std::string& local, const std::string& remote, bool deleteArchive, bool renameOnFailure);
  // Sends `message` after each file: wParam its local path (char*), lParam a FileTransReport
  // with the tag and status 1 (2 for a file that failed, which ends the run).
  int DownloadFolderNotify(const std::string& local, const std::string& remote, HWND window, UINT message,
                           int callerTag, bool flatten, bool deleteArchive, bool renameOnFailure);
  // The files whose extension is the pattern's; their local paths are added to `paths`.
  // 2 when the top folder cannot be listed.
  int DownloadByExtension(const std::string& local, const std::string& remote, const std::string& pattern,
                          std::vector<std::string>& paths, bool recursive, HWND window, UINT message, int callerTag,
                          bool flatten, bool deleteArchive, bool renameOnFailure);
  // 2 when the source does not exist; 0 when the destination's folders cannot be made.
  int MoveFile(const std::string& source, const std::string& destination);
  // Whether the remote folder exists (CWD there and back), whatever the server's texts.
  bool RemoteFolderExists(const std::string& folder);

 private:
  int Transfer(const std::string& local, const std::string& remote, bool upload, bool needSize);
  // Lists the folder of a recursive operation; says so on standard output when it cannot.
  bool ListForWalk(const std::string& folder, std::vector<FtpRemoteEntry>& entries);
  bool RemoteExists(const std::string& path);
  int DownloadOne(const std::string& local, const std::string& remote, bool deleteArchive, bool renameOnFailure);

  FtpConnection* connection_ = nullptr;
  HWND window_ = nullptr;
  std::function<std::time_t()> clock_;
};

// The per-file report of the folder downloads: `message` with wParam the local path (char*) and
// lParam a zeroed FileTransReport carrying the tag and the status; nothing without a window.
void SendFileReport(HWND window, UINT message, const std::string& localPath, int callerTag, int status);

// The progress callback of a transfer: posts the percentage to the transfer's window.
int FtpProgressCallback(FtpConnection* connection, int64_t transferred, void* context);
