// The program's file sink for the logging library: one object per severity,
// installed with google::base::SetLogger. It names, opens, rolls and writes
// its own files: <base name><yyyymmdd-hhmmss>.<process id>.log, a header of
// three lines, then every entry as the library formatted it (severity, time,
// thread, source file:line, text). Once given to google::base::SetLogger the
// logging library owns the object and deletes it when it shuts down.
#pragma once

#include <glog/logging.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

#include "CString.h"

class LogFileObject : public google::base::Logger {
 public:
  // Default size limit of one file; a new file is started when it is reached.
  static constexpr std::uint64_t kDefaultMaxSize = 10u * 1024u * 1024u;

  explicit LogFileObject(google::LogSeverity severity, const char* basename = nullptr);
  ~LogFileObject() override;
  LogFileObject(const LogFileObject&) = delete;
  LogFileObject& operator=(const LogFileObject&) = delete;

  // Sets the path prefix of the files (UTF-8, "/" or "\" separators), e.g.
  // ".../log/Error"; closes an open file, so the next entry opens a new one.
  void SetBasename(const char* basename);
  // Size limit of one file in bytes (0: the default).
  void SetMaxSize(std::uint64_t bytes);

  // google::base::Logger. Thread-safe.
  void Write(bool force_flush, time_t timestamp, const char* message, size_t message_len) override;
  void Flush() override;
  google::uint32 LogSize() override;

  google::LogSeverity Severity() const;
  // The file being written, empty before the first entry.
  std::string CurrentFileName() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

// The log folder of the installation: "<data root>\运行库\订单模块\log".
CString LogFolderPath(const CString& dataRoot);
// The base name of a severity's files in a folder: the folder with "/"
// separators, a trailing "/", and "Info", "Warning", "Error" or "Fatal".
std::string LogSeverityBasename(const CString& folder, google::LogSeverity severity);

// When TZ is unset, sets it to the system's zone file (":/etc/localtime")
// and reads it once: the C library then stops checking that file at every
// local-time conversion (the logging library makes one per entry), and the
// times stay those of the system's zone. A TZ already set is left alone.
void PinLocalTimeZone();
