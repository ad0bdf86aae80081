#include "ZipFolder.h"

#include <glog/logging.h>
#include <sys/stat.h>
#include <unzip.h>
#include <utime.h>

#include <ctime>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "ArchiveItemPath.h"
#include "CodePage.h"

namespace {

namespace fs = std::filesystem;

// The item's stored local time as the file's access and modification time.
void SetFileTime(const fs::path& target, const unz_file_info64& info) {
  std::tm stamp{};
  stamp.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
  stamp.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
  stamp.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
  stamp.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
  stamp.tm_min = static_cast<int>(info.tmu_date.tm_min);
  stamp.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
  stamp.tm_isdst = -1;
  const std::time_t when = std::mktime(&stamp);
  if (when == static_cast<std::time_t>(-1)) return;
  const utimbuf times{when, when};
  utime(target.c_str(), &times);
}

// Writes the archive's current item into the file (its folders made first).
bool ExtractCurrentItem(unzFile archive, const fs::path& target) {
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  bool ok = static_cast<bool>(out);
  std::vector<char> buffer(64 * 1024);
  int read = 0;
  while (ok && (read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0)
    ok = static_cast<bool>(out.write(buffer.data(), read));
  if (read < 0) ok = false;
  out.close();
  // The item's CRC is checked when it is closed.
  return unzCloseCurrentFile(archive) == UNZ_OK && ok;
}

}  // namespace

int UnzipArchiveToFolder(const fs::path& archivePath, const fs::path& folder, bool bSetFileTimes) {
  unzFile archive = unzOpen64(archivePath.c_str());
  if (!archive) return -1;
  if (unzGoToFirstFile(archive) == UNZ_OK) {
    do {
      unz_file_info64 info{};
      char stored[1024] = {};
      if (unzGetCurrentFileInfo64(archive, &info, stored, sizeof stored - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
        continue;
      const std::u16string name = ZipItemName(stored, info.flag);
      const fs::path relative = SafeArchiveItemPath(name);
      if (relative.empty()) {
        LOG(WARNING) << "unzip: refused the item " << Utf16ToUtf8(name) << " of " << archivePath.string();
        continue;
      }
      std::error_code error;
      const fs::path target = folder / relative;
      if (name.back() == u'/' || name.back() == u'\\') {
        fs::create_directories(target, error);
      } else if (!ExtractCurrentItem(archive, target)) {
        LOG(WARNING) << "unzip: cannot write " << target.string();
      } else if (bSetFileTimes) {
        SetFileTime(target, info);
      }
    } while (unzGoToNextFile(archive) == UNZ_OK);
  }
  unzClose(archive);
  return 1;
}

int UnzipSoleItem(const fs::path& archivePath, const fs::path& target) {
  unzFile archive = unzOpen64(archivePath.c_str());
  if (!archive) return -1;
  unz_global_info64 info{};
  if (unzGetGlobalInfo64(archive, &info) != UNZ_OK || info.number_entry != 1) {
    unzClose(archive);
    return -1;
  }
  const bool ok = unzGoToFirstFile(archive) == UNZ_OK && ExtractCurrentItem(archive, target);
  unzClose(archive);
  return ok ? 1 : 0;
}
