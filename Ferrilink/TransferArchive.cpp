#include "TransferArchive.h"

#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "CodePage.h"
#include "FileHelpers.h"
#include "ZipFolder.h"

namespace {

const CString kArchiveUploadSuffix = u"MarvotransUpload";
const CString kArchiveDownloadSuffix = u"MarvotransDownload";

// Moves the file, replacing what is there; a copy where a rename cannot go.
void MoveReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code error;
  std::filesystem::rename(from, to, error);
  if (!error) return;
  if (std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error))
    std::filesystem::remove(from, error);
}

}  // namespace

int MarvotransUpload(CString& path) {
  const CString archivePath = path + kArchiveUploadSuffix;
  CString entryName = path;
  entryName.Replace(u"/", u"\\");
  const int slash = entryName.ReverseFind(u'\\');
  if (slash >= 0) entryName = entryName.Mid(slash + 1);

  zipFile archive = zipOpen64(DiskPath(archivePath).c_str(), APPEND_STATUS_CREATE);
  if (!archive) return -1;
  zip_fileinfo info{};
  struct stat status {};
  if (stat(DiskPath(path).c_str(), &status) == 0) {
    std::tm local{};
    localtime_r(&status.st_mtime, &local);
    info.tmz_date = {static_cast<uInt>(local.tm_sec),  static_cast<uInt>(local.tm_min),
                     static_cast<uInt>(local.tm_hour), static_cast<uInt>(local.tm_mday),
                     static_cast<uInt>(local.tm_mon),  static_cast<uInt>(local.tm_year + 1900)};
  }
  const std::string storedName = Utf16ToCodePage(entryName.str(), CP_OEMCP);
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (in && zipOpenNewFileInZip64(archive, storedName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 1) == ZIP_OK) {
    std::vector<char> buffer(64 * 1024);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0)
      if (zipWriteInFileInZip(archive, buffer.data(), static_cast<unsigned>(in.gcount())) != ZIP_OK) break;
    zipCloseFileInZip(archive);
  }
  zipClose(archive, nullptr);
  path = archivePath;
  return 1;
}

int MarvotransDownload(const CString& path, BOOL deleteArchive) {
  const std::filesystem::path archivePath = DiskPath(path);
  const bool temporaryName = path.Right(kArchiveDownloadSuffix.GetLength()) == kArchiveDownloadSuffix;
  const std::filesystem::path finalPath =
      temporaryName ? DiskPath(path.Left(path.GetLength() - kArchiveDownloadSuffix.GetLength())) : archivePath;
  // A download is one file: only an archive of exactly one item is unpacked, onto the name asked
  // for (never under the item's own names). Any other file, also an archive of several items (an
  // Office document, an archive the user stored), is the file itself.
  const int unpacked = temporaryName ? UnzipSoleItem(archivePath, finalPath) : -1;
  if (unpacked == -1) {
    if (deleteArchive && temporaryName) MoveReplacing(archivePath, finalPath);
    return -1;
  }
  if (unpacked == 0) return 0;  // the final file as it was, the download kept
  if (deleteArchive) {
    std::error_code error;
    std::filesystem::remove(archivePath, error);
  }
  return 1;
}

bool FinishDownload(const CString& local, bool deleteArchive, bool renameOnFailure) {
  const CString temporary = local + kArchiveDownloadSuffix;
  std::error_code error;
  if (!std::filesystem::exists(DiskPath(temporary), error)) return true;
  const int unpacked = MarvotransDownload(temporary, deleteArchive ? TRUE : FALSE);
  if (unpacked == -1 && renameOnFailure && std::filesystem::exists(DiskPath(temporary), error))
    MoveReplacing(DiskPath(temporary), DiskPath(local));
  return unpacked != 0;
}
