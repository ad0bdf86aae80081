/*
 * Walks a zip archive with minizip and writes its items to disk, decompressing each in pieces of
 * up to 64 KiB. Both entry points open the archive, check its item count and then pass items to
 * ExtractCurrentItem, which works on whichever item the handle stands on, so the handle must be
 * positioned first. One UnzipBudget per archive carries the bytes unpacked so far from item to
 * item. In a folder run a failed item does not stop the walk; it only turns the result from 1 to
 * 0.
 */
#include "ZipFolder.h"

#include <glog/logging.h>
#include <sys/stat.h>
#include <unzip.h>
#include <utime.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include "ArchiveItemPath.h"
#include "AtomicFile.h"
#include "CodePage.h"
#include "LogText.h"

namespace {

namespace fs = std::filesystem;

// The item's stored local time as the file's access and modification time.
void SetFileTime(const fs::path& target, const unz_file_info64& info) {
  std::tm stamp{};
  // minizip gives the full year, std::tm counts from 1900: 2024 becomes 124. Both count months
  // from 0, so the month passes unchanged.
  stamp.tm_year = static_cast<int>(info.tmu_date.tm_year) - 1900;
  stamp.tm_mon = static_cast<int>(info.tmu_date.tm_mon);
  stamp.tm_mday = static_cast<int>(info.tmu_date.tm_mday);
  stamp.tm_hour = static_cast<int>(info.tmu_date.tm_hour);
  stamp.tm_min = static_cast<int>(info.tmu_date.tm_min);
  stamp.tm_sec = static_cast<int>(info.tmu_date.tm_sec);
  // Zip times carry no daylight-saving flag; -1 lets mktime work it out for the date.
  stamp.tm_isdst = -1;
  const std::time_t when = std::mktime(&stamp);
  if (when == static_cast<std::time_t>(-1)) return;
  const utimbuf times{when, when};
  utime(target.c_str(), &times);
}

// What an archive may still unpack to.
struct UnzipBudget {
  // Only a reference is kept, so the limits must outlive the budget.
  explicit UnzipBudget(const UnzipLimits& limits) : limits(limits) {}
  const UnzipLimits& limits;
  std::uint64_t written = 0;
};

// Writes the archive's current item into the file (its folders made first) through a temporary
// file beside it, within the budget.
bool ExtractCurrentItem(unzFile archive, const fs::path& target, const unz_file_info64& info, UnzipBudget& budget) {
  // The min keeps the unsigned subtraction from wrapping. With the default limits and 700 MiB
  // written, 324 MiB are left, and that, not the 512 MiB per item, is what this item may take.
  const std::uint64_t left = budget.limits.totalBytes - std::min(budget.limits.totalBytes, budget.written);
  const std::uint64_t allowed = std::min(budget.limits.itemBytes, left);
  if (info.uncompressed_size > allowed) {
    LOG(WARNING) << "unzip: " << EscapedForLog(target.string()) << " would unpack to " << info.uncompressed_size
                 << " bytes, more than the " << allowed << " allowed";
    return false;
  }
  // The error is not examined: without its folder the file cannot be created, and the write below
  // fails.
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (unzOpenCurrentFile(archive) != UNZ_OK) return false;
  bool beyond = false;
  bool closed = false;
  const AtomicFileResult written = WriteFileAtomically(target.string(), [&](CByteSink& out) {
    std::vector<char> buffer(64 * 1024);
    std::uint64_t itemBytes = 0;
    int read = 0;
    while ((read = unzReadCurrentFile(archive, buffer.data(), static_cast<unsigned>(buffer.size()))) > 0) {
      // Declared sizes can lie: the bytes themselves count.
      itemBytes += static_cast<std::uint64_t>(read);
      // Tested before the piece is written, so the file never grows past the allowance.
      if (itemBytes > allowed) {
        beyond = true;
        return false;
      }
      if (!out.Write(buffer.data(), static_cast<std::size_t>(read))) return false;
    }
    if (read < 0) return false;
    budget.written += itemBytes;
    // The item's CRC is checked when it is closed, before the file takes the target's place.
    closed = true;
    // The flag is set before the close, so the item is not closed a second time when the CRC does
    // not match.
    return unzCloseCurrentFile(archive) == UNZ_OK;
  });
  // Still open when the lambda returned early or never ran.
  if (!closed) unzCloseCurrentFile(archive);
  if (beyond)
    LOG(WARNING) << "unzip: " << EscapedForLog(target.string()) << " unpacks to more than the " << allowed
                 << " bytes allowed";
  return static_cast<bool>(written);
}

}  // namespace

int UnzipArchiveToFolder(const fs::path& archivePath, const fs::path& folder, bool bSetFileTimes,
                         const UnzipLimits& limits) {
  unzFile archive = unzOpen64(archivePath.c_str());
  if (!archive) return -1;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry > limits.items) {
    LOG(WARNING) << "unzip: " << EscapedForLog(archivePath.string()) << " holds " << global.number_entry
                 << " items, more than the " << limits.items << " allowed";
    unzClose(archive);
    return 0;
  }
  UnzipBudget budget(limits);
  bool whole = true;
  if (unzGoToFirstFile(archive) == UNZ_OK) {
    do {
      unz_file_info64 info{};
      // minizip ends the name with a zero only when it fits; the zeroed array and the spare last
      // byte end a longer one, cut at 1023 bytes.
      char stored[1024] = {};
      if (unzGetCurrentFileInfo64(archive, &info, stored, sizeof stored - 1, nullptr, 0, nullptr, 0) != UNZ_OK) {
        whole = false;
        // In a do-while this jumps to the condition, so the walk still moves on to the next item.
        continue;
      }
      const std::u16string name = ZipItemName(stored, info.flag);
      const fs::path relative = SafeArchiveItemPath(name);
      if (relative.empty()) {
        LOG(WARNING) << "unzip: refused the item " << EscapedForLog(Utf16ToUtf8(name)) << " of "
                     << EscapedForLog(archivePath.string());
        whole = false;
        continue;
      }
      std::error_code error;
      const fs::path target = folder / relative;
      if (name.back() == u'/' || name.back() == u'\\') {
        fs::create_directories(target, error);
      } else if (!ExtractCurrentItem(archive, target, info, budget)) {
        LOG(WARNING) << "unzip: cannot write " << EscapedForLog(target.string());
        whole = false;
      } else if (bSetFileTimes) {
        // Set last, because writing the file would give it the current time again.
        SetFileTime(target, info);
      }
    } while (unzGoToNextFile(archive) == UNZ_OK);
  }
  unzClose(archive);
  return whole ? 1 : 0;
}

int UnzipSoleItem(const fs::path& archivePath, const fs::path& target, const UnzipLimits& limits) {
  unzFile archive = unzOpen64(archivePath.c_str());
  if (!archive) return -1;
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.number_entry != 1) {
    unzClose(archive);
    return -1;
  }
  UnzipBudget budget(limits);
  unz_file_info64 info{};
  // The order matters: the first step positions the handle, the second fetches the declared size
  // that ExtractCurrentItem tests.
  const bool ok = unzGoToFirstFile(archive) == UNZ_OK &&
                  unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
                  ExtractCurrentItem(archive, target, info, budget);
  unzClose(archive);
  return ok ? 1 : 0;
}
