// Unpacking zip archives: into a folder, the items' relative paths recreated below it, or the one
// item of an archive into a file of its own name. Each file is written through a temporary file
// beside it that replaces it only when the whole item was written, so a full disk or a refused
// item never leaves a file half-written; what an archive may unpack to is bounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

// How much one archive may unpack to: a small archive of zeros must not fill the disk. Both the
// sizes the archive declares and the bytes actually written count.
struct UnzipLimits {
  std::uint64_t itemBytes = std::uint64_t{512} << 20;  // one item
  std::uint64_t totalBytes = std::uint64_t{1} << 30;   // all items together
  std::size_t items = 10000;                           // items of the archive, folders included
};

// Unpacks every item of the archive (no password), in archive order, below the folder; an item
// whose stored path is absolute, names a drive or climbs out with ".." is left out (and logged),
// so nothing is written outside the folder. With bSetFileTimes each file takes the time stored
// with its item. -1 when the archive cannot be opened, 0 when an item was left out or could not
// be written or the archive goes beyond the limits (nothing is written for an archive of more
// items than allowed; the items within the limits are written), else 1.
int UnzipArchiveToFolder(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                         bool bSetFileTimes, const UnzipLimits& limits = {});

// Writes the item of an archive that holds exactly one into the file at target (the item's own
// name is not used). -1 when the file is no archive or holds another number of items, 0 when the
// item could not be written or goes beyond the limits (the target is then as it was), else 1.
int UnzipSoleItem(const std::filesystem::path& archivePath, const std::filesystem::path& target,
                  const UnzipLimits& limits = {});
