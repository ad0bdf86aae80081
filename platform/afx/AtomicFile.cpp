#include "AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;
constexpr std::time_t kLeftoverAgeSeconds = 60;

std::string RandomNameBeside(const std::string& path, std::string_view suffix) {
  static thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> number(0, 0x7fffffff);
  return path + "." + std::to_string(number(random)) + std::string(suffix);
}

// Writes into a descriptor, remembering why a write failed.
class CDescriptorSink : public CByteSink {
 public:
  explicit CDescriptorSink(int fd) : fd_(fd) {}
  using CByteSink::Write;
  bool Write(const void* data, std::size_t size) override {
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
      const ssize_t n = ::write(fd_, p, size);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        return false;
      }
      p += n;
      size -= static_cast<std::size_t>(n);
    }
    return true;
  }
  int error() const { return error_; }

 private:
  int fd_;
  int error_ = 0;
};

// The temporary file beside the target: created new, removed unless it
// became the target.
class CTemporaryFile {
 public:
  CTemporaryFile() = default;
  CTemporaryFile(const CTemporaryFile&) = delete;
  CTemporaryFile& operator=(const CTemporaryFile&) = delete;
  ~CTemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }

  int Create(const std::string& target, const AtomicFileOptions& options) {
    // Created with no more rights than it ends with, then given them exactly
    // (the umask would take some away): the new contents are never readable
    // to more people than the file they go into.
    struct stat old {};
    const bool replacing = !options.keepExisting && ::stat(target.c_str(), &old) == 0;
    const std::optional<mode_t> mode =
        replacing ? std::optional<mode_t>(old.st_mode & 07777) : std::optional<mode_t>(options.newFileMode);
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
      std::string name = RandomNameBeside(target, ".tmp");
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode.value_or(0666));
      if (fd < 0 && (errno == EEXIST || errno == EINTR)) continue;
      if (fd < 0) return errno;
      fd_ = fd;
      path_ = std::move(name);
      if (mode && ::fchmod(fd_, *mode) != 0) return errno;
      return 0;
    }
    return EEXIST;
  }

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

  // Flushes the contents to the disk and puts the file in the target's place.
  int Commit(const std::string& target, bool keepExisting, bool flushToDisk) {
    if (flushToDisk && ::fsync(fd_) != 0 && errno != EINVAL) return errno;  // EINVAL: a file system without sync
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) return errno;
    if (keepExisting) {
      // link() fails where rename() would replace.
      if (::link(path_.c_str(), target.c_str()) != 0) return errno;
    } else {
      if (::rename(path_.c_str(), target.c_str()) != 0) return errno;
      path_.clear();
    }
    return 0;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

// "<name>.<number>.tmp" beside the target: the temporary of a save that was cut short (the
// program killed, the machine off). One that has not changed for a while is no save of another
// process still under way.
void RemoveLeftoverTemporaries(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
  if (!dir) return;
  const std::time_t before = std::time(nullptr) - kLeftoverAgeSeconds;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 || !name.ends_with(".tmp"))
      continue;
    const std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (number.find_first_not_of("0123456789") != std::string_view::npos) continue;
    const std::string leftover = folder + std::string(name);
    struct stat st {};
    if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_mtime < before) ::unlink(leftover.c_str());
  }
}

AtomicFileResult Replace(const std::string& path, const AtomicFileOptions& options,
                         const std::function<int(CTemporaryFile& temporary)>& fill) {
  if (path.empty()) return {ENOENT};
  RemoveLeftoverTemporaries(path);
  CTemporaryFile temporary;
  if (const int error = temporary.Create(path, options)) return {error};
  if (const int error = fill(temporary)) return {error};
  return {temporary.Commit(path, options.keepExisting, options.flushToDisk)};
}

}  // namespace

AtomicFileResult WriteFileAtomically(const std::string& path, const AtomicFileWriter& write,
                                     const AtomicFileOptions& options) {
  return Replace(path, options, [&](CTemporaryFile& temporary) {
    CDescriptorSink file(temporary.fd());
    std::unique_ptr<CByteSink> wrapped = options.wrapSink ? options.wrapSink(file) : nullptr;
    if (write(wrapped ? *wrapped : file)) return 0;
    return file.error() ? file.error() : ECANCELED;
  });
}

AtomicFileResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                     const AtomicFileOptions& options) {
  return WriteFileAtomically(
      path, [bytes](CByteSink& out) { return out.Write(bytes); }, options);
}

AtomicFileResult WriteFileAtomicallyAt(const std::string& path, const AtomicFileFiller& fill,
                                       const AtomicFileOptions& options) {
  return Replace(path, options, [&](CTemporaryFile& temporary) { return fill(temporary.path()) ? 0 : ECANCELED; });
}

std::string FreeNameBeside(const std::string& path, std::string_view suffix) {
  for (;;) {
    std::string name = RandomNameBeside(path, suffix);
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return name;
  }
}
