// Transfer archives: one file packed beside itself, downloads unpacked where they lie.
#include <gtest/gtest.h>
#include <unzip.h>
#include <zip.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "TransferArchive.h"

namespace {

// A zip archive holding the entries (stored name, content).
void MakeArchive(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Names are stored exactly as given, even with .. or a drive letter, so tests can build archives
  // that a normal packer would not. The ASSERTs end only this helper, not the test that called it.
  zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(archive, nullptr);
  for (const auto& [name, content] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_DEFAULT_COMPRESSION, 0),
              ZIP_OK);
    zipWriteInFileInZip(archive, content.data(), static_cast<unsigned>(content.size()));
    zipCloseFileInZip(archive);
  }
  // Closing writes the archive's central directory; without it the file cannot be opened as a zip.
  zipClose(archive, nullptr);
}

TEST(TransferArchive, PacksAFileAsAnArchiveOfOneEntryBesideIt) {
  TempFolder folder;
  folder.Write("data/a.txt", "alpha");
  CString path = folder.Text(u"data\\a.txt");
  // The path is passed by reference and, on success, changed to the archive's name, the file's own
  // with a suffix added. That is why the same variable is checked next.
  ASSERT_EQ(MarvotransUpload(path), 1);
  EXPECT_EQ(path, folder.Text(u"data\\a.txtMarvotransUpload"));
  unzFile archive = unzOpen64(folder.Disk("data/a.txtMarvotransUpload").c_str());
  ASSERT_NE(archive, nullptr);
  unz_global_info64 global{};
  ASSERT_EQ(unzGetGlobalInfo64(archive, &global), UNZ_OK);
  EXPECT_EQ(global.number_entry, 1u);
  ASSERT_EQ(unzGoToFirstFile(archive), UNZ_OK);
  char name[256] = {};
  unz_file_info64 info{};
  unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
  // The entry has the bare file name, without the folder data it was packed from.
  EXPECT_STREQ(name, "a.txt");
  unzClose(archive);

  // A failed pack gives -1 and leaves the path as it was, so the caller still holds the original
  // name.
  CString unwritable = CString(u"/no/such/folder/a.txt");
  EXPECT_EQ(MarvotransUpload(unwritable), -1);
  EXPECT_EQ(unwritable, CString(u"/no/such/folder/a.txt"));
}

// A download is one file: the one item of its archive lands on the name asked for, whatever the
// item's own name, and the archive is deleted only when asked.
TEST(TransferArchive, TheSoleItemOfADownloadLandsOnTheNameAskedFor) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Disk("dl"));
  // An older file under the final name, which the unpacked item must replace.
  folder.Write("dl/x.txt", "older");
  MakeArchive(folder.Disk("dl/x.txtMarvotransDownload"), {{"sub/y.txt", "why"}});
  // The target is the archive's path without its suffix. The item's own name, sub/y.txt, is
  // ignored, so no folder sub appears.
  EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\x.txtMarvotransDownload"), TRUE), 1);
  EXPECT_EQ(folder.Read("dl/x.txt"), "why");
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("dl/sub")));
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("dl/x.txtMarvotransDownload")));

  // An item name that climbs two folders up changes nothing either: the content goes to dl/k.txt.
  // With FALSE the archive stays beside it.
  MakeArchive(folder.Disk("dl/k.txtMarvotransDownload"), {{"../../k.txt", "kept"}});
  EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\k.txtMarvotransDownload"), FALSE), 1);
  EXPECT_EQ(folder.Read("dl/k.txt"), "kept");
  EXPECT_TRUE(std::filesystem::exists(folder.Disk("dl/k.txtMarvotransDownload")));
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("k.txt")));
}

// A server that answers a.txt with an archive of other names replaces nothing else in the folder:
// an archive of several items is the file asked for, as it came.
TEST(TransferArchive, AnArchiveOfSeveralItemsIsTheFileItselfAndWritesNoOtherName) {
  TempFolder folder;
  folder.Write("dl/planted-by-archive.ini", "user's own settings");
  MakeArchive(folder.Disk("dl/a.txtMarvotransDownload"),
              {{"planted-by-archive.ini", "overwritten"}, {"sub/also.txt", "also"}, {"a.txt", "the archive's"}});
  // Kept before the call, to compare the file that later has the final name byte for byte.
  const std::string archive = folder.Read("dl/a.txtMarvotransDownload");
  // The TRUE round comes first and moves the download away, so the FALSE round finds nothing under
  // that name. It must return -1 as well and leave the folder untouched.
  for (const BOOL deleteArchive : {TRUE, FALSE}) {
    SCOPED_TRACE(deleteArchive);
    EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\a.txtMarvotransDownload"), deleteArchive), -1);
    EXPECT_EQ(folder.Read("dl/planted-by-archive.ini"), "user's own settings");
    EXPECT_FALSE(std::filesystem::exists(folder.Disk("dl/sub")));
  }
  // With the delete flag the download was moved onto its name, as any file that is no archive.
  EXPECT_EQ(folder.Read("dl/a.txt"), archive);
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("dl/a.txtMarvotransDownload")));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Disk("dl")))
    names.push_back(entry.path().filename().string());
  // A directory is read in no fixed order, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "planted-by-archive.ini"}));
}

TEST(TransferArchive, APlainFileIsRenamedBackAndReportsNotAnArchive) {
  TempFolder folder;
  folder.Write("dl/x.txtMarvotransDownload", "plain text");
  folder.Write("dl/x.txt", "older");
  // -1 means that nothing was unpacked, not that the download is lost: the plain file has been
  // moved over the older one.
  EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\x.txtMarvotransDownload"), TRUE), -1);
  EXPECT_EQ(folder.Read("dl/x.txt"), "plain text");
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("dl/x.txtMarvotransDownload")));

  // Without the delete flag the file keeps its temporary name.
  folder.Write("dl/y.txtMarvotransDownload", "stays");
  EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\y.txtMarvotransDownload"), FALSE), -1);
  EXPECT_EQ(folder.Read("dl/y.txtMarvotransDownload"), "stays");
}

TEST(TransferArchive, EntriesLeadingOutsideTheFolderAreNotWritten) {
  TempFolder folder;
  std::filesystem::create_directories(folder.Disk("dl"));
  MakeArchive(folder.Disk("dl/e.zipMarvotransDownload"), {{"..\\evil.txt", "1"},
                                                          {"../evil2.txt", "2"},
                                                          {"/abs.txt", "3"},
                                                          {"ok/../../evil3.txt", "4"},
                                                          {"c:\\drive.txt", "5"},
                                                          {"good.txt", "fine"}});
  // Six items, so the archive counts as the requested file itself and none is unpacked, not even
  // good.txt. The whole archive ends up as e.zip, the single name left in dl.
  EXPECT_EQ(MarvotransDownload(folder.Text(u"dl\\e.zipMarvotransDownload"), TRUE), -1);
  // The places where the items would land if their names were followed, with the drive letter
  // dropped or taken as a folder.
  for (const char* name : {"evil.txt", "evil2.txt", "evil3.txt", "dl/drive.txt", "dl/c:/drive.txt", "dl/good.txt"})
    EXPECT_FALSE(std::filesystem::exists(folder.Disk(name))) << name;
  EXPECT_FALSE(std::filesystem::exists("/abs.txt"));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Disk("dl")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"e.zip"});
}

// The unpack step tells the workers whether the file is in place: an item that cannot be
// written fails the download instead of reporting it done.
TEST(TransferArchive, FinishingADownloadSaysWhetherTheFileIsInPlace) {
  // A folder already holds the final name, so the item cannot be written there.
  TempFolder folder;
  std::filesystem::create_directories(folder.Disk("dl/blocked.txt"));
  MakeArchive(folder.Disk("dl/blocked.txtMarvotransDownload"), {{"blocked.txt", "cannot land"}});
  // Takes the final name and finds the download by adding the suffix itself, unlike
  // MarvotransDownload, which is given the suffixed path.
  EXPECT_FALSE(FinishDownload(folder.Text(u"dl\\blocked.txt"), true, true));
  EXPECT_TRUE(std::filesystem::is_directory(folder.Disk("dl/blocked.txt")));

  MakeArchive(folder.Disk("dl/sole.txtMarvotransDownload"), {{"other.txt", "landed"}});
  EXPECT_TRUE(FinishDownload(folder.Text(u"dl\\sole.txt"), true, true));
  EXPECT_EQ(folder.Read("dl/sole.txt"), "landed");

  // A file that is no archive counts as in place once renamed, although MarvotransDownload answers
  // -1 for it.
  folder.Write("dl/plain.txtMarvotransDownload", "plain");
  EXPECT_TRUE(FinishDownload(folder.Text(u"dl\\plain.txt"), true, true));
  EXPECT_EQ(folder.Read("dl/plain.txt"), "plain");

  // Neither a download nor a target exists here, and that is not a failure of this step.
  EXPECT_TRUE(FinishDownload(folder.Text(u"dl\\nothing.txt"), true, true));
}

}  // namespace
