// Unpacking zip archives: items below a folder, folders made, file times kept only when asked
// for, the one item of an archive under a given name, a file that is no archive refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "FileSizeLimit.h"
#include "TempFolder.h"
#include "ZipFolder.h"

namespace {

// An archive of a folder item and one file stored on 2020-03-04 05:06:07, local time.
void MakeArchive(const std::filesystem::path& path) {
  // The ASSERT macros return from the function they stand in, so this helper must return void; a
  // failure ends the helper alone and the calling test goes on.
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  zip_fileinfo info{};
  info.tmz_date = {7, 6, 5, 4, 2, 2020};  // seconds … year; the month counts from 0
  // The trailing slash marks a folder item. The backslash in the second name must be taken as a
  // folder separator, since the test reads the file back as out/sub/a.txt.
  for (const char* name : {"empty/", "sub\\a.txt"}) {
    ASSERT_EQ(zipOpenNewFileInZip64(archive, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    if (name[0] == 's') zipWriteInFileInZip(archive, "alpha", 5);
    zipCloseFileInZip(archive);
  }
  zipClose(archive, nullptr);
}

// An archive of the items (stored name, content), in that order.
void MakeItems(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& items) {
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : items) {
    zip_fileinfo info{};
    // Names go in exactly as given, so a case can store a path that climbs out of the target
    // folder.
    ASSERT_EQ(zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_COMPRESSION, 1),
              ZIP_OK);
    zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(archive);
  }
  zipClose(archive, nullptr);
}

// The file names of a folder, sorted.
std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  // The walk enters subfolders and lists folders as well as files, so sub/b.txt gives both sub and
  // sub/b.txt. Its order is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

// Gives 0 when stat fails, a year that fails both the equal-to-2020 and the later-than-2020 check,
// so a missing file cannot pass for one with a fresh time.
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
    // 1 means that all was unpacked; the tests below get 0 when an item failed and -1 when the
    // archive was not taken at all.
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
  // A stored name that climbs out like this is refused when unpacking to a folder. Here it plays
  // no part, as the content goes to the path the caller gives.
  ASSERT_EQ(zipOpenNewFileInZip64(archive, "../stored name.txt", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0),
            ZIP_OK);
  zipWriteInFileInZip(archive, "beta", 4);
  zipCloseFileInZip(archive);
  zipClose(archive, nullptr);
  EXPECT_EQ(UnzipSoleItem(folder.Disk("one.zip"), folder.Disk("target.bin")), 1);
  EXPECT_EQ(folder.Read("target.bin"), "beta");
  // Folder items count too: this archive holds a single file, yet it has no sole item.
  MakeArchive(folder.Disk("two.zip"));
  EXPECT_EQ(UnzipSoleItem(folder.Disk("two.zip"), folder.Disk("other.bin")), -1);
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("other.bin")));
}

TEST(ZipFolder, WhatAnArchiveUnpacksToIsBoundedAndAnyFailureIsAFailure) {
  UnzipLimits limits;
  // One item of 900 bytes fits. Two make 1800 of the 2500 in total, a third would make 2700 and is
  // refused, and a last one of 1 byte still fits with 1801, so a refused item must not use up the
  // total.
  limits.itemBytes = 1000;
  limits.totalBytes = 2500;
  limits.items = 5;
  const std::string kb(900, 'k');
  // A result of 0 does not mean that nothing was written: items after a refused one are still
  // unpacked. Too many items is different, as that archive leaves nothing in the folder.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> items;
    int result;
    std::vector<std::string> written;
  };
  const std::vector<Case> cases = {
      {"within the limits", {{"a.txt", kb}, {"sub/b.txt", kb}}, 1, {"a.txt", "sub", "sub/b.txt"}},
      {"an item larger than one may be",
       {{"a.txt", kb}, {"huge.bin", std::string(5000, '\0')}, {"c.txt", "c"}},
       0,
       {"a.txt", "c.txt"}},
      {"more than all items together may be",
       {{"a.txt", kb}, {"b.txt", kb}, {"c.txt", kb}, {"d.txt", "d"}},
       0,
       {"a.txt", "b.txt", "d.txt"}},
      {"more items than allowed", {{"1", "1"}, {"2", "2"}, {"3", "3"}, {"4", "4"}, {"5", "5"}, {"6", "6"}}, 0, {}},
      {"an item refused for its name", {{"../out.txt", "x"}, {"in.txt", "y"}}, 0, {"in.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    MakeItems(folder.Disk("x.zip"), c.items);
    // Made beforehand because NamesIn throws on a missing folder, and one case writes nothing into
    // it.
    std::filesystem::create_directories(folder.Disk("out"));
    EXPECT_EQ(UnzipArchiveToFolder(folder.Disk("x.zip"), folder.Disk("out"), false, limits), c.result);
    EXPECT_EQ(NamesIn(folder.Disk("out")), c.written) << "no half-written or temporary file is left";
    EXPECT_FALSE(std::filesystem::exists(folder.Disk("out.txt")));
  }

  // The sole item the same.
  TempFolder folder;
  // 5000 zero bytes pack into far less than the 1000 allowed, so the limit has to be held against
  // the unpacked size.
  MakeItems(folder.Disk("one.zip"), {{"big.bin", std::string(5000, '\0')}});
  folder.Write("target.bin", "old");
  EXPECT_EQ(UnzipSoleItem(folder.Disk("one.zip"), folder.Disk("target.bin"), limits), 0);
  EXPECT_EQ(folder.Read("target.bin"), "old");
  EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"one.zip", "target.bin"}));
}

// A full disk part-way through an item: the user's file stays as it was, whole.
TEST(ZipFolder, AnItemThatCannotBeWrittenWholeLeavesTheFileItWouldReplace) {
  TempFolder folder;
  std::string layout = "<TableAtrri>";
  for (int i = 0; i < 20000; ++i) layout += "<Item>" + std::to_string(i * 7919 % 10007) + "</Item>";
  layout += "</TableAtrri>";
  ASSERT_GT(layout.size(), 200000u);
  MakeItems(folder.Disk("scene.zip"), {{"XmlColorMgn.XML", layout}, {"Other.XML", "<b/>"}});
  MakeItems(folder.Disk("sole.zip"), {{"x", layout}});
  folder.Write("TableConfigXml/XmlColorMgn.XML", "<TableAtrri>old</TableAtrri>");
  folder.Write("sole.bin", "old sole");
  int unpacked = 0;
  int sole = 0;
  {
    // The scope of this object covers just the two unpackings: archives and old files are written
    // before it, and the results are carried out and checked after it. 65536 bytes stop the large
    // item part-way but let the 4 bytes of Other.XML through, which shows that unpacking goes on
    // after a failed write.
    const FileSizeLimit full(64 * 1024);
    unpacked = UnzipArchiveToFolder(folder.Disk("scene.zip"), folder.Disk("TableConfigXml"), false);
    sole = UnzipSoleItem(folder.Disk("sole.zip"), folder.Disk("sole.bin"));
  }
  EXPECT_EQ(unpacked, 0);
  EXPECT_EQ(folder.Read("TableConfigXml/XmlColorMgn.XML"), "<TableAtrri>old</TableAtrri>");
  EXPECT_EQ(folder.Read("TableConfigXml/Other.XML"), "<b/>");
  EXPECT_EQ(NamesIn(folder.Disk("TableConfigXml")), (std::vector<std::string>{"Other.XML", "XmlColorMgn.XML"}));
  EXPECT_EQ(sole, 0);
  EXPECT_EQ(folder.Read("sole.bin"), "old sole");
}

}  // namespace
