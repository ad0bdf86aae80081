/*
 * Fills the gaps in a data folder from the folders the program was delivered with. ShippedFolders
 * yields the source folders that exist, and CopyShippedFilesInto runs CopyMissing over each, first
 * for loose templates, then for whole trees. Sources are taken in order, so when two hold the same
 * file, the earlier one's copy lands and the later one is skipped. A failed copy is logged and the
 * rest goes on.
 */
#include "ShippedFiles.h"

#include <glog/logging.h>

#include <filesystem>
#include <system_error>

#include "FileHelpers.h"

namespace {

namespace fs = std::filesystem;

constexpr char16_t kModuleFolder[] = u"\\运行库\\订单模块";

// Compares what the paths lead to on disk, not their spelling; false when that cannot be
// determined, as with a target that does not exist yet.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// Copies the files of `from` (its whole tree when `tree`, else its own .repx files) missing in `to`.
int CopyMissing(const fs::path& from, const fs::path& to, bool tree) {
  std::error_code error;
  if (!fs::is_directory(from, error) || SameFolder(from, to)) return 0;
  int copied = 0;
  // Shares `error` with both loops below, but each increment resets it before the loop condition
  // reads it, so one failed copy does not end the walk.
  const auto copyOne = [&](const fs::path& file, const fs::path& target) {
    if (fs::exists(target, error)) return;
    fs::create_directories(target.parent_path(), error);
    if (fs::copy_file(file, target, error)) {
      ++copied;
    } else {
      LOG(ERROR) << "shipped file not copied into the data folder: " << target.string() << ": " << error.message();
    }
  };
  if (tree) {
    for (fs::recursive_directory_iterator it(from, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
      // The place below `from` is kept: "Rpts\a\b.repx" lands in "a\b.repx" under the target, its
      // folders made on the way.
      if (it->is_regular_file(error)) copyOne(it->path(), to / fs::relative(it->path(), from, error));
    }
  } else {
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
      if (it->is_regular_file(error) && it->path().extension() == ".repx")
        copyOne(it->path(), to / it->path().filename());
    }
  }
  return copied;
}

}  // namespace

std::vector<CString> ShippedFolders(const CString& exeFolder) {
  std::vector<CString> folders;
  for (const CString& folder : {exeFolder, PathFolder(exeFolder) + u"\\data" + kModuleFolder}) {
    std::error_code error;
    if (!folder.IsEmpty() && fs::is_directory(DiskPath(folder), error)) folders.push_back(folder);
  }
  return folders;
}

int CopyShippedFilesInto(const std::vector<CString>& shippedFolders, const CString& dataRoot) {
  if (dataRoot.IsEmpty()) return 0;
  const fs::path root = DiskPath(dataRoot);
  const fs::path module = DiskPath(dataRoot + kModuleFolder);
  int copied = 0;
  for (const CString& folder : shippedFolders) {
    const fs::path from = DiskPath(folder);
    copied += CopyMissing(from, module, false);
    for (const char* tree : {"Rpts", "res"}) copied += CopyMissing(from / tree, module / tree, true);
    // The help files lie in the installation's root, two levels above the program's folder.
    copied += CopyMissing(DiskPath(PathFolder(PathFolder(folder))) / "帮助文件", root / "帮助文件", true);
  }
  if (copied > 0) LOG(INFO) << "shipped files copied into the data folder: " << copied;
  return copied;
}
