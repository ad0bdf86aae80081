/*
 * Turns the program's path texts into native paths and does the folder, listing and saving work on
 * them. The listing functions share one breadth-first walk and differ in their filter and in how
 * they count levels. Both forms of SaveFileReplacing hand a writer to Saved, which leaves the
 * replacement to WriteFileAtomically. Creating and deleting folders uses the error_code forms of
 * std::filesystem, so file-system errors end up in the log and the result, not in exceptions.
 */
#include "FileHelpers.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <glog/logging.h>

#include "AtomicFile.h"
#include "File.h"
#include "Path.h"

namespace fs = std::filesystem;

namespace {

// ToNativePath takes a view: a CString would match both of its overloads.
fs::path OnDisk(const CString& path) { return fs::path(ToNativePath(path.str())); }

// A program path without separators at its end ("a\b\" -> "a\b"); a root stays as it is.
CString WithoutTrailingSeparator(const CString& path) {
  CString text(path);
  while (text.GetLength() > 1 && (text.Right(1) == u"\\" || text.Right(1) == u"/")) text.Delete(text.GetLength() - 1);
  return text;
}

// Breadth-first walk over `folderLevels` levels of folders, the folder itself the first.
// "." and ".." are never entered.
void CollectFiles(std::vector<CString>& files, const CString& folder, int folderLevels,
                  const std::function<bool(const CString& name)>& wanted) {
  // The walk appends "\*.*" and so needs the folder without its end separator; otherwise the
  // listed paths would hold a doubled one.
  std::vector<CString> level{WithoutTrailingSeparator(folder)};
  // Zero or negative levels list nothing, and the walk ends early once a level has no sub-folders.
  for (int depth = 1; depth <= folderLevels && !level.empty(); ++depth) {
    std::vector<CString> next;
    for (const CString& current : level) {
      CFileFind finder;
      // An entry can be read only after FindNextFile has stepped onto it, and its result tells
      // whether another follows. The last entry is therefore still handled in the round that sets
      // `more` to FALSE.
      for (BOOL more = finder.FindFile(current + u"\\*.*"); more;) {
        more = finder.FindNextFile();
        if (finder.IsDots()) continue;
        // Folders go to the next level without asking `wanted`, so a name filter never cuts off
        // the files below a folder.
        if (finder.IsDirectory())
          next.push_back(finder.GetFilePath());
        else if (wanted(finder.GetFileName()))
          files.push_back(finder.GetFilePath());
      }
    }
    level = std::move(next);
  }
}

// A stdio stream whose bytes go into the sink; fclose does not close the sink.
std::FILE* OpenSinkStream(CByteSink& sink) {
  // Only the write hook is set; with the close hook left null, fclose just flushes and frees the
  // stream. The sink itself is the cookie, so it must outlive the stream.
  cookie_io_functions_t io{};
  io.write = [](void* cookie, const char* data, std::size_t size) -> ssize_t {
    return static_cast<CByteSink*>(cookie)->Write(data, size) ? static_cast<ssize_t>(size) : -1;
  };
  return ::fopencookie(&sink, "wb", io);
}

// Writes the file through the platform's atomic replacement, logging a failure.
BOOL Saved(const CString& path, const AtomicFileWriter& write, bool flushToDisk = true) {
  const std::string target = ToNativePath(path.str());
  AtomicFileOptions options;
  options.flushToDisk = flushToDisk;
  const AtomicFileResult result = WriteFileAtomically(target, write, options);
  if (!result) {
    LOG(WARNING) << "writing " << target << " failed (" << std::strerror(result.error) << "); the old file is kept";
    return FALSE;
  }
  return TRUE;
}

}  // namespace

CString GetFileNameFromPath(const CString& path) {
  // Paths here take "/" as well as "\\"; the later of the two ends the folder.
  const int slash = std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/'));
  return slash < 0 ? path : path.Mid(slash + 1);
}

CString GetModuleFolderPath(const CString& relativePath) {
  std::error_code error;
  // The link names the running executable, so the result does not depend on the current working
  // directory.
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  // A program path without a folder gives the relative path alone.
  if (error || program.parent_path().empty()) return relativePath;
  return FromNativePath(program.parent_path().string()) + u"\\" + relativePath;
}

BOOL FileExists(const CString& path) {
  std::error_code error;
  // A check that fails, for instance for lack of access, counts as not existing. Links are
  // followed, so one whose target is gone counts as missing too.
  return !path.IsEmpty() && std::filesystem::exists(DiskPath(path), error) ? TRUE : FALSE;
}

BOOL CreateDirectoryTree(const CString& path) {
  CString trimmed(path);
  trimmed.Trim();
  if (trimmed.IsEmpty()) return FALSE;
  const fs::path disk = OnDisk(trimmed);
  std::error_code error;
  if (fs::is_directory(disk, error)) return TRUE;
  // The result is not used, because it is also false when nothing had to be created. `error`
  // decides instead; success clears whatever the check above left in it.
  fs::create_directories(disk, error);
  if (error) {
    LOG(WARNING) << "CreateDirectoryTree " << disk << ": " << error.message();
    return FALSE;
  }
  return fs::is_directory(disk, error) ? TRUE : FALSE;
}

BOOL DeleteFolderTree(const CString& folder) {
  const fs::path disk = OnDisk(folder);
  // Stops before anything is removed, since remove_all on a root would take the whole file system
  // with it.
  if (disk.empty() || disk == disk.root_path()) {
    LOG(ERROR) << "DeleteFolderTree refused for " << disk;
    return FALSE;
  }
  std::error_code error;
  fs::remove_all(disk, error);
  if (error) LOG(WARNING) << "DeleteFolderTree " << disk << ": " << error.message();
  // The answer comes from the disk and not from remove_all. symlink_status does not follow links,
  // so a link left at the path still counts as present.
  return fs::exists(fs::symlink_status(disk, error)) ? FALSE : TRUE;
}

void ListFolderFiles(std::vector<CString>& files, const CString& folder, int levels, BOOL /*skipDots*/) {
  // The caller's list is replaced, not added to.
  files.clear();
  CollectFiles(files, folder, levels, [](const CString&) { return true; });
}

std::vector<CString> ListFolderFiles(const CString& folder, int levels, BOOL /*skipDots*/) {
  std::vector<CString> files;
  // This form counts one level less than the other: 2 walks the folder alone, and 1 or less lists
  // nothing.
  CollectFiles(files, folder, levels - 1, [](const CString&) { return true; });
  return files;
}

void FindFilesRecursive(std::list<CString>& files, const CString& folder, const CString& extension, int depth,
                        BOOL /*skipDots*/) {
  files.clear();
  CString wanted(extension);
  wanted.Trim();
  // The empty check comes first because the next test reads the first character. An extension that
  // stays empty matches every file in the filter below.
  if (!wanted.IsEmpty() && wanted[0] != u'.') wanted.Insert(0, u'.');
  std::vector<CString> found;
  CollectFiles(found, folder, depth, [&wanted](const CString& name) {
    // The name must be longer than the extension, so a file called just ".repx" is not listed for
    // "repx".
    return name.GetLength() > wanted.GetLength() && name.Right(wanted.GetLength()).CompareNoCase(wanted) == 0;
  });
  files.assign(found.begin(), found.end());
}

CString MakeTempFileName(const CString& path, const CString& suffix) {
  const std::string native = ToNativePath(path.str());
  const std::string name = FreeNameBeside(native, suffix.ToUtf8());
  // Only the part added behind the native path is taken over and joined to the caller's own text.
  // The result thus keeps the "\" separators of `path`.
  return path + CString::FromUtf8(std::string_view(name).substr(native.size()));
}

BOOL SaveFileReplacing(const CString& path, const std::function<bool(std::FILE*)>& write, bool flushToDisk) {
  return Saved(
      path,
      [&write](CByteSink& out) {
        std::FILE* file = OpenSinkStream(out);
        if (!file) return false;
        bool ok = write(file);
        // Buffered bytes may reach the sink only at this flush, so its outcome counts as part of
        // the write. `ok` stands last so that the flush runs even after `write` returned false.
        ok = std::fflush(file) == 0 && !std::ferror(file) && ok;
        // fclose comes before `ok` so that the stream is freed after a failed write too.
        return (std::fclose(file) == 0) && ok;
      },
      flushToDisk);
}

BOOL SaveFileReplacing(const CString& path, std::string_view bytes) {
  // The lambda holds a view, not a copy; the caller's bytes need to last only until this call
  // returns.
  return Saved(path, [bytes](CByteSink& out) { return out.Write(bytes); });
}

BOOL IsSafePathComponent(const CString& name) {
  const std::u16string& text = name.str();
  // Two dots are refused anywhere, so "a..b" fails as well, while a single leading dot as in
  // ".name" passes.
  if (text.empty() || text == u"." || text.find(u"..") != std::u16string::npos) return FALSE;
  for (char16_t c : text)
    if (c < 0x20 || c == 0x7F || c == u'\\' || c == u'/' || c == u':') return FALSE;
  return TRUE;
}
