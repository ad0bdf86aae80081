#include "FileHelpers.h"

#include <unistd.h>

#include <algorithm>
#include <random>
#include <system_error>

#include <glog/logging.h>

#include "CodePage.h"

namespace fs = std::filesystem;

namespace {

// A program path without separators at its end ("a\b\" -> "a\b"); a root stays as it is.
CString WithoutTrailingSeparator(const CString& path) {
    CString text(path);
    while (text.GetLength() > 1 && (text.Right(1) == u"\\" || text.Right(1) == u"/")) text.Delete(text.GetLength() - 1);
    return text;
}

struct Folder {
    CString text;    // as the caller will see it
    fs::path disk;
};

// Breadth-first walk over `folderLevels` levels of folders, the folder itself the first.
void CollectFiles(std::vector<CString>& files, const CString& folder, int folderLevels,
                  const std::function<bool(const fs::path&)>& wanted) {
    std::vector<Folder> level{{WithoutTrailingSeparator(folder), DiskPath(folder)}};
    for (int depth = 1; depth <= folderLevels && !level.empty(); ++depth) {
        std::vector<Folder> next;
        for (const Folder& current : level) {
            std::error_code error;
            std::vector<fs::directory_entry> entries;
            for (fs::directory_iterator it(current.disk, error), end; !error && it != end; it.increment(error))
                entries.push_back(*it);
            if (error) VLOG(1) << "cannot list " << current.disk << ": " << error.message();
            std::sort(entries.begin(), entries.end(),
                      [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
            for (const fs::directory_entry& entry : entries) {
                const CString name = CString(entry.path().filename().string());
                const CString path = current.text + u"\\" + name;
                std::error_code kindError;
                if (entry.is_directory(kindError)) {
                    next.push_back({path, entry.path()});
                } else if (wanted(entry.path())) {
                    files.push_back(path);
                }
            }
        }
        level = std::move(next);
    }
}

}  // namespace

fs::path DiskPath(const CString& path) {
    CString text(path);
    text.Replace(u'\\', u'/');
    return fs::path(text.ToUtf8());
}

BOOL CreateDirectoryTree(const CString& path) {
    CString trimmed(path);
    trimmed.Trim();
    if (trimmed.IsEmpty()) return FALSE;
    const fs::path disk = DiskPath(trimmed);
    std::error_code error;
    if (fs::is_directory(disk, error)) return TRUE;
    fs::create_directories(disk, error);
    if (error) {
        LOG(WARNING) << "CreateDirectoryTree " << disk << ": " << error.message();
        return FALSE;
    }
    return fs::is_directory(disk, error) ? TRUE : FALSE;
}

BOOL DeleteFolderTree(const CString& folder) {
    const fs::path disk = DiskPath(folder);
    if (disk.empty() || disk == disk.root_path()) {
        LOG(ERROR) << "DeleteFolderTree refused for " << disk;
        return FALSE;
    }
    std::error_code error;
    fs::remove_all(disk, error);
    if (error) LOG(WARNING) << "DeleteFolderTree " << disk << ": " << error.message();
    return fs::exists(fs::symlink_status(disk, error)) ? FALSE : TRUE;
}

void ListFolderFiles(std::vector<CString>& files, const CString& folder, int levels, BOOL /*skipDots*/) {
    files.clear();
    CollectFiles(files, folder, levels, [](const fs::path&) { return true; });
}

std::vector<CString> ListFolderFiles(const CString& folder, int levels, BOOL /*skipDots*/) {
    std::vector<CString> files;
    CollectFiles(files, folder, levels - 1, [](const fs::path&) { return true; });
    return files;
}

void FindFilesRecursive(std::list<CString>& files, const CString& folder, const CString& extension, int depth,
                        BOOL /*skipDots*/) {
    files.clear();
    CString wanted(extension);
    wanted.Trim();
    if (!wanted.IsEmpty() && wanted[0] != u'.') wanted.Insert(0, u'.');
    std::vector<CString> found;
    CollectFiles(found, folder, depth, [&wanted](const fs::path& file) {
        return CString(file.extension().string()).CompareNoCase(wanted) == 0;
    });
    files.assign(found.begin(), found.end());
}

CString MakeTempFileName(const CString& path, const CString& suffix) {
    static thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> number(0, 0x7fffffff);
    for (;;) {
        CString candidate;
        candidate.Format(u"%s.%d%s", path, number(random), suffix);
        std::error_code error;
        if (!fs::exists(fs::symlink_status(DiskPath(candidate), error))) return candidate;
    }
}

BOOL SaveFileReplacing(const CString& path, const std::function<bool(std::FILE*)>& write) {
    const fs::path target = DiskPath(path);
    const fs::path temp = DiskPath(MakeTempFileName(path, u".tmp"));
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) {
        LOG(WARNING) << "cannot create " << temp;
        return FALSE;
    }
    bool ok = write(file);
    ok = ok && std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0;
    ok = (std::fclose(file) == 0) && ok;
    std::error_code error;
    if (ok) fs::rename(temp, target, error);
    if (!ok || error) {
        LOG(WARNING) << "writing " << target << " failed; the old file is kept";
        fs::remove(temp, error);
        return FALSE;
    }
    return TRUE;
}

BOOL SaveFileReplacing(const CString& path, std::string_view bytes) {
    return SaveFileReplacing(path, [bytes](std::FILE* file) {
        return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    });
}
