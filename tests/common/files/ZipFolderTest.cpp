// Unpacking zip archives: items below a folder, folders made, file times kept only when asked
// for, the one item of an archive under a given name, a file that is no archive refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "TempFolder.h"
#include "ZipFolder.h"

namespace {

// An archive of a folder item and one file stored on 2020-03-04 05:06:07, local time.
void MakeArchive(const std::filesystem::path& path) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  zip_fileinfo info{};
  info.tmz_date = {7, 6, 5, 4, 2, 2020};  // seconds … year; the month counts from 0
  for (const char* name : {"empty/", "sub\\a.txt"}) {
    ASSERT_EQ(zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    if (name[0] == 's') zipWriteInFileInZip(archive, "alpha", 5);
    zipCloseFileInZip(archive);
  }
  zipClose(archive, nullptr);
}

int YearOfFile(const std::filesystem::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  std::tm local{};
  localtime_r(&status.st_mtime, &local);
  return local.tm_year + 1900;
}

TEST(ZipFolder, UnpacksBelowTheFolderAndKeepsTheStoredTimesOnlyWhenAsked) {
  for (const bool keepTimes : {true, false}) {
    TempFolder folder;
    MakeArchive(folder.Disk("x.zip"));
    ASSERT_EQ(UnzipArchiveToFolder(folder.Disk("x.zip"), folder.Disk("out"), keepTimes), 1);
    EXPECT_EQ(folder.Read("out/sub/a.txt"), "alpha");
    EXPECT_TRUE(std::filesystem::is_directory(folder.Disk("out/empty")));
    const int year = YearOfFile(folder.Disk("out/sub/a.txt"));
    if (keepTimes)
      EXPECT_EQ(year, 2020);
    else
      EXPECT_GT(year, 2020);
  }
}

TEST(ZipFolder, AFileThatIsNoArchiveIsRefused) {
  TempFolder folder;
  folder.Write("plain.zip", "not a zip");
  EXPECT_EQ(UnzipArchiveToFolder(folder.Disk("plain.zip"), folder.Disk("out"), true), -1);
  EXPECT_EQ(UnzipArchiveToFolder(folder.Disk("missing.zip"), folder.Disk("out"), false), -1);
  EXPECT_EQ(UnzipSoleItem(folder.Disk("plain.zip"), folder.Disk("out.txt")), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("out")));
}

TEST(ZipFolder, TheSoleItemGoesUnderTheGivenNameAndTwoItemsAreNoSuchArchive) {
  TempFolder folder;
  zipFile archive = zipOpen64(folder.Disk("one.zip").c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  zip_fileinfo info{};
  ASSERT_EQ(zipOpenNewFileInZip64(archive, "../stored name.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
  zipWriteInFileInZip(archive, "beta", 4);
  zipCloseFileInZip(archive);
  zipClose(archive, nullptr);
  EXPECT_EQ(UnzipSoleItem(folder.Disk("one.zip"), folder.Disk("target.bin")), 1);
  EXPECT_EQ(folder.Read("target.bin"), "beta");
  MakeArchive(folder.Disk("two.zip"));
  EXPECT_EQ(UnzipSoleItem(folder.Disk("two.zip"), folder.Disk("other.bin")), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("other.bin")));
}

}  // namespace
