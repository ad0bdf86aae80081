#pragma once
// Folders, file lists, temporary names and safe file writing. Paths are the program's
// Windows-style texts ("用户文件\订单\"); "\" and "/" both separate, "/" is used on disk.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <list>
#include <string_view>
#include <vector>

#include "CString.h"
#include "Path.h"

// The path on disk for a program path: "\" becomes "/", the text UTF-8.
inline std::filesystem::path DiskPath(const CString& path) { return std::filesystem::path(ToNativePath(path.str())); }

// Trims the path and creates every missing folder of it, from the top down; existing folders
// are left alone. TRUE when the whole path exists as folders afterwards.
BOOL CreateDirectoryTree(const CString& path);

// The text after the path's last "\" (the whole text when it has none).
CString GetFileNameFromPath(const CString& path);
// The running program's folder with a trailing "\", followed by the relative path.
CString GetModuleFolderPath(const CString& relativePath);
// TRUE when something (a file or a folder) exists at the path.
BOOL FileExists(const CString& path);
// Whether a text from the service or the user (a storage key's last part, a listing entry, a
// picture name) may stand as one part of a path: not empty, not ".", without "..", "\", "/",
// ":" (a drive letter or a stream) or control characters.
BOOL IsSafePathComponent(const CString& name);

// Deletes every file and sub-folder of the folder, then the folder itself. Symbolic links are
// removed, never followed. TRUE when the folder is gone afterwards (also when it never was);
// an empty path or a file-system root is refused.
BOOL DeleteFolderTree(const CString& folder);

// The full paths of the files (not folders) under the folder, level by level: the files of the
// folder itself, then those of its sub-folders, and so on; names in order within a folder.
// Paths are the folder text, "\" and the relative path with "\" separators. "." and ".." are
// never listed; `skipDots` is accepted for the callers that pass it.
//
// Two counts of levels, as their callers use them:
// - this form takes `levels` folder levels, the folder itself being the first (6: the folder
//   and five levels of sub-folders);
void ListFolderFiles(std::vector<CString>& files, const CString& folder, int levels, BOOL skipDots);
// - this form visits while the level is below `levels`, the folder being level 1 (2: only the
//   files directly inside the folder).
std::vector<CString> ListFolderFiles(const CString& folder, int levels, BOOL skipDots);

// The files with the extension (letter case ignored; "repx" or ".repx") in the folder and its
// sub-folders, `depth` folder levels with the folder itself first, in the order of
// ListFolderFiles. `skipDots` as there.
void FindFilesRecursive(std::list<CString>& files, const CString& folder, const CString& extension, int depth,
                        BOOL skipDots);

// "<path>.<random number><suffix>" for a temporary file beside `path`, one that does not exist yet.
CString MakeTempFileName(const CString& path, const CString& suffix);

// Writes a file so that a failed write never costs the old one: the bytes go into a temporary
// file beside it, which replaces the old file only when all of it was written and flushed.
// `write` returns false to abandon the write. The folder must exist. `flushToDisk` false: the file
// takes the old one's place without waiting for the disk (a file that can be made again).
BOOL SaveFileReplacing(const CString& path, const std::function<bool(std::FILE*)>& write, bool flushToDisk = true);
BOOL SaveFileReplacing(const CString& path, std::string_view bytes);
