/*
 * Writes log entries to files that are opened lazily: setting a base name only stores it, and the
 * first Write creates the file. Each Write first closes a file that would grow past the limit,
 * then opens a new one if none is open, appends the entry and flushes. The open file, its name and
 * its size change together under one mutex. The free functions at the end prepare the folder, the
 * base names and the time zone.
 */
#include "LogFileObject.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace {

const char* SeverityName(google::LogSeverity severity) {
  switch (severity) {
    case google::GLOG_INFO:
      return "Info";
    case google::GLOG_WARNING:
      return "Warning";
    case google::GLOG_ERROR:
      return "Error";
    default:
      return "Fatal";
  }
}

std::string Slashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string LocalTimeText(time_t when, const char* format) {
  std::tm parts{};
  localtime_r(&when, &parts);
  char text[64];
  // strftime gives 0 when the result does not fit, which makes an empty text.
  std::size_t n = std::strftime(text, sizeof text, format, &parts);
  return std::string(text, n);
}

std::string HostName() {
  char name[256] = {};
  // The last byte is held back, so the name stays terminated even if gethostname cuts it without a
  // terminator.
  if (gethostname(name, sizeof name - 1) != 0) return "(unknown)";
  return name;
}

}  // namespace

// The mutex guards everything here but severity, which is set once in the constructor. The methods
// below do not lock: their callers hold the mutex, and locking it again would deadlock.
struct LogFileObject::Impl {
  google::LogSeverity severity;
  mutable std::mutex mutex;
  std::string basename;
  std::uint64_t maxSize = kDefaultMaxSize;
  std::FILE* file = nullptr;
  std::string fileName;
  std::uint64_t size = 0;
  bool reportedFailure = false;

  void Close() {
    if (file) std::fclose(file);
    file = nullptr;
    fileName.clear();
    size = 0;
  }

  // A name that no file has yet: the same second and process give the
  // same stem, so a roll-over within one second adds a counter.
  bool Open(time_t timestamp) {
    if (basename.empty()) return false;
    std::filesystem::path base(basename);
    std::error_code ec;
    // A failure is not handled here: opening the file then fails too and is reported below.
    if (base.has_parent_path()) std::filesystem::create_directories(base.parent_path(), ec);
    const std::string stem = basename + LocalTimeText(timestamp, "%Y%m%d-%H%M%S") + "." + std::to_string(getpid());
    for (int attempt = 0; attempt < 1000; ++attempt) {
      std::string name = attempt == 0 ? stem + ".log" : stem + "-" + std::to_string(attempt) + ".log";
      // O_EXCL makes the test for an existing file and its creation one step, so an existing log
      // is never overwritten. Only EEXIST moves on to the next counter; another error would recur
      // with each name.
      int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        break;
      }
      file = ::fdopen(fd, "w");
      if (!file) {
        ::close(fd);
        break;
      }
      fileName = name;
      size = 0;
      // size is reset first because the header goes through Put and counts towards the limit.
      WriteHeader(timestamp);
      return true;
    }
    // One message per base name: later entries try to open again but stay quiet until SetBasename
    // clears the flag.
    if (!reportedFailure) {
      reportedFailure = true;
      std::fprintf(stderr, "LogFileObject: cannot create a log file at %s\n", basename.c_str());
    }
    return false;
  }

  void WriteHeader(time_t timestamp) {
    std::string header = "Log file created at: " + LocalTimeText(timestamp, "%Y/%m/%d %H:%M:%S") + "\n" +
                         "Running on machine: " + HostName() + "\n" +
                         "Log line format: [IWEF]yyyymmdd hh:mm:ss.uuuuuu threadid file:line] msg\n";
    Put(header.data(), header.size());
  }

  void Put(const char* data, std::size_t length) {
    if (!file || length == 0) return;
    std::size_t written = std::fwrite(data, 1, length, file);
    // Counts the bytes stdio accepted, which may still be in its buffer.
    size += written;
  }
};

LogFileObject::LogFileObject(google::LogSeverity severity, const char* basename) : d(std::make_unique<Impl>()) {
  d->severity = severity;
  if (basename) d->basename = Slashes(basename);
}

LogFileObject::~LogFileObject() {
  std::lock_guard lock(d->mutex);
  d->Close();
}

void LogFileObject::SetBasename(const char* basename) {
  std::lock_guard lock(d->mutex);
  d->Close();
  d->basename = basename ? Slashes(basename) : std::string();
  d->reportedFailure = false;
}

void LogFileObject::SetMaxSize(std::uint64_t bytes) {
  std::lock_guard lock(d->mutex);
  // An open file is kept; the new limit is tested at the next Write.
  d->maxSize = bytes ? bytes : kDefaultMaxSize;
}

void LogFileObject::Write(bool force_flush, time_t timestamp, const char* message, size_t message_len) {
  std::lock_guard lock(d->mutex);
  // A full file is closed before the entry that would pass the limit; an
  // entry larger than the limit still gets a file of its own.
  if (d->file && d->size > 0 && d->size + message_len > d->maxSize) d->Close();
  // Without a file the entry is dropped, and the next one tries again.
  if (!d->file && !d->Open(timestamp)) return;
  d->Put(message, message_len);
  if (message_len > 0 && message[message_len - 1] != '\n') d->Put("\n", 1);
  // Entries are few; writing each through keeps the file whole when the
  // program ends abruptly.
  (void)force_flush;
  // Put may have left the bytes in the stdio buffer, which is lost if the process is killed.
  std::fflush(d->file);
}

void LogFileObject::Flush() {
  std::lock_guard lock(d->mutex);
  if (d->file) std::fflush(d->file);
}

google::uint32 LogFileObject::LogSize() {
  std::lock_guard lock(d->mutex);
  return static_cast<google::uint32>(d->size);
}

// Needs no lock, as severity does not change after construction.
google::LogSeverity LogFileObject::Severity() const { return d->severity; }

std::string LogFileObject::CurrentFileName() const {
  std::lock_guard lock(d->mutex);
  return d->fileName;
}

void PinLocalTimeZone() {
  // The final 0 tells setenv not to overwrite.
  if (std::getenv("TZ") == nullptr) ::setenv("TZ", ":/etc/localtime", 0);
  ::tzset();
}

CString LogFolderPath(const CString& dataRoot) {
  CString folder;
  folder.Format(u"%s\\运行库\\%s\\log", dataRoot, CString(u"订单模块"));
  return folder;
}

std::string LogSeverityBasename(const CString& folder, google::LogSeverity severity) {
  std::string base = Slashes(folder.ToUtf8());
  if (base.empty() || base.back() != '/') base += '/';
  // The severity name ends the prefix, and Open appends the time directly to it.
  return base + SeverityName(severity);
}
