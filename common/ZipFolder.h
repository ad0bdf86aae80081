// Unpacking a zip archive into a folder, its items' relative paths recreated below it.
#pragma once

#include <filesystem>

// Unpacks every item of the archive (no password), in archive order, below the folder; an item
// whose stored path is absolute, names a drive or climbs out with ".." is left out (and logged),
// so nothing is written outside the folder. With bSetFileTimes each file takes the time stored
// with its item. -1 when the archive cannot be opened, else 1.
int UnzipArchiveToFolder(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                         bool bSetFileTimes);
