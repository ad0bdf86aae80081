// Replacing a file in one step, so that a failed write never costs the old
// one: the new contents go into a fresh temporary file beside the target, are
// flushed to the disk, and the temporary is then renamed over the target. On
// any failure the target is as it was and the temporary is gone. Paths are the
// disk's (UTF-8, "/"): ToNativePath gives them from the program's. The
// temporaries that saves cut short left beside the target ("<name>.<number>.tmp",
// unchanged for a minute) are removed by the next save.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Where a writer puts the bytes of the new file.
class CByteSink {
 public:
  virtual ~CByteSink() = default;
  // Takes all `size` bytes; false when it cannot, and the write is given up.
  virtual bool Write(const void* data, std::size_t size) = 0;
  bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
};

struct AtomicFileOptions {
  // The rights of a new file, exactly; unset, 0666 less the umask. A file
  // that is replaced keeps its own rights.
  std::optional<unsigned> newFileMode;
  // Only creates the file: when the target exists it is kept and the write
  // fails with EEXIST (two processes making the same file, the first wins).
  bool keepExisting = false;
  // Waits for the disk before the file takes the target's place. Off only for
  // a file that can be made again: after a crash it may be empty or old.
  bool flushToDisk = true;
  // Puts a sink of its own between the writer and the temporary file; a test
  // uses it for a disk that fails part-way.
  std::function<std::unique_ptr<CByteSink>(CByteSink& file)> wrapSink;
};

// What became of a write: ok, or the errno of the step that failed
// (ECANCELED when the writer gave up).
struct [[nodiscard]] AtomicFileResult {
  int error = 0;
  explicit operator bool() const { return error == 0; }
};

// Writes the new file through `write`, which returns false to give up.
using AtomicFileWriter = std::function<bool(CByteSink& out)>;
AtomicFileResult WriteFileAtomically(const std::string& path, const AtomicFileWriter& write,
                                     const AtomicFileOptions& options = {});
AtomicFileResult WriteFileAtomically(const std::string& path, std::string_view bytes,
                                     const AtomicFileOptions& options = {});

// For a writer that opens the file by its name: `fill` gets the path of the
// temporary, created empty, writes into that file (without replacing it) and
// returns false to give up; flushing, renaming and removing stay here.
// `options.wrapSink` does not apply.
using AtomicFileFiller = std::function<bool(const std::string& temporaryPath)>;
AtomicFileResult WriteFileAtomicallyAt(const std::string& path, const AtomicFileFiller& fill,
                                       const AtomicFileOptions& options = {});

// "<path>.<random number><suffix>", a name beside the path that no file has
// at the time of the call (creating it is up to the caller, with O_EXCL).
std::string FreeNameBeside(const std::string& path, std::string_view suffix);
