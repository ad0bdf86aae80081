#include "FileReplacement.h"

#include <fcntl.h>
#include <stdio.h>

#include <filesystem>

#include "FileCheck.h"
#include "FileHelpers.h"

namespace {

void RemoveQuietly(const CString& path) {
  std::error_code ignored;
  std::filesystem::remove(DiskPath(path), ignored);
}

bool Exists(const CString& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(DiskPath(path), ignored));
}

}  // namespace

bool RenameFile(const CString& from, const CString& to) {
  std::error_code error;
  std::filesystem::rename(DiskPath(from), DiskPath(to), error);
  return !error;
}

std::mutex& ReplacementLock() {
  static std::mutex lock;
  return lock;
}

bool ReplaceDownloadedFiles(const std::vector<ManifestFileEntry>& entries, long long seconds,
                            const RenameStep& rename) {
  struct Replaced {
    CString local;
    CString aside;  // empty when no file was installed before
  };
  std::vector<Replaced> done;
  bool failed = false;
  for (const ManifestFileEntry& entry : entries) {
    const CString local = EntryLocalPath(entry);
    Replaced step{local, CString()};
    if (Exists(local)) {
      CString aside;
      aside.Format(u"%s%lld", local.GetString(), seconds);
      if (!rename(local, aside)) {
        failed = true;
        break;
      }
      step.aside = aside;
      // The new file runs as the old one did.
      std::error_code ignored;
      std::filesystem::permissions(DiskPath(EntryTempPath(entry)),
                                   std::filesystem::status(DiskPath(aside), ignored).permissions(), ignored);
    }
    if (!rename(EntryTempPath(entry), local)) {
      if (!step.aside.IsEmpty()) RenameFile(step.aside, local);
      failed = true;
      break;
    }
    done.push_back(step);
  }
  if (failed) {
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
      if (it->aside.IsEmpty())
        RemoveQuietly(it->local);
      else
        RenameFile(it->aside, it->local);
    }
    for (const ManifestFileEntry& entry : entries) RemoveQuietly(EntryTempPath(entry));
    return false;
  }
  for (const Replaced& step : done) {
    if (!step.aside.IsEmpty()) RemoveQuietly(step.aside);
  }
  return true;
}

void ReplaceUpdatedFiles(const VersionManifest& manifest, const CString& installFolder) {
  std::error_code error;
  const auto size = std::filesystem::file_size(DiskPath(installFolder + u"\\Loomdesk"), error);
  if (!error && size > 0) return;
  for (const ManifestFileEntry& entry : manifest.files) {
    if (CheckManifestFile(entry) != 1) continue;
    // Never over an existing file: the download stays beside it.
    const std::string temp = DiskPath(EntryTempPath(entry)).string();
    const std::string local = DiskPath(EntryLocalPath(entry)).string();
    renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, local.c_str(), RENAME_NOREPLACE);
  }
}
