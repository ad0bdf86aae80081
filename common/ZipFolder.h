// Unpacking zip archives: into a folder, the items' relative paths recreated below it, or the one
// item of an archive into a file of its own name.
#pragma once

#include <filesystem>

// Unpacks every item of the archive (no password), in archive order, below the folder; an item
// whose stored path is absolute, names a drive or climbs out with ".." is left out (and logged),
// so nothing is written outside the folder. With bSetFileTimes each file takes the time stored
// with its item. -1 when the archive cannot be opened, else 1.
int UnzipArchiveToFolder(const std::filesystem::path& archivePath, const std::filesystem::path& folder,
                         bool bSetFileTimes);

// Writes the item of an archive that holds exactly one into the file at target (the item's own
// name is not used). -1 when the file is no archive or holds another number of items, 0 when the
// item could not be written (the file may be left partly written), else 1.
int UnzipSoleItem(const std::filesystem::path& archivePath, const std::filesystem::path& target);
