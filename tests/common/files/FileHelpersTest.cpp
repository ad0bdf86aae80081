/*
 * Runs the file and path helpers against real folders and checks the outcome on the disk.
 * TempFolder supplies the place: its Text gives the path in the form the helpers take, and its
 * Disk gives the native path that std::filesystem checks independently of them. The listing tests
 * share one tree of files at three depths, built anew for each test. The path tests at the end
 * also work in the running program's own folder, which must therefore be writable.
 */
#include "FileHelpers.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Path.h"
#include "TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Names relative to the temporary folder, with "\" separators, as the listings give them.
std::vector<CString> Relative(const TempFolder& temp, const std::vector<CString>& paths) {
  std::vector<CString> out;
  // The extra one skips the separator after the folder's name. Every path passed in must lie under
  // the temporary folder, as the prefix is cut by length without being compared.
  const int prefix = temp.Text().GetLength() + 1;
  for (const CString& p : paths) out.push_back(p.Mid(prefix));
  return out;
}

TEST(CreateDirectoryTreeTest, CreatesEveryMissingLevel) {
  TempFolder temp;
  struct Case {
    CString path;
    const char* created;
  };
  const Case cases[] = {
      {temp.Text(u"用户文件\\订单\\发织单库"), "用户文件/订单/发织单库"},
      {temp.Text(u"a/b\\c/"), "a/b/c"},                             // both separators, trailing one
      {CString(u"  ") + temp.Text(u"空格\\x") + u" \t", "空格/x"},  // trimmed
      {temp.Text(u"用户文件\\订单"), "用户文件/订单"},              // already there
  };
  // The order of the cases matters: the last one finds its folders already there because the first
  // one made them.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.created);
    EXPECT_TRUE(CreateDirectoryTree(c.path));
    EXPECT_TRUE(fs::is_directory(temp.Disk(c.created)));
  }
}

TEST(CreateDirectoryTreeTest, FailsWhereAFolderCannotBe) {
  TempFolder temp;
  temp.Write("file", "x");
  EXPECT_FALSE(CreateDirectoryTree(temp.Text(u"file\\sub")));  // a file in the way
  EXPECT_FALSE(CreateDirectoryTree(temp.Text(u"file")));
  // An empty path is refused, and so is one that is empty once its blanks are trimmed.
  EXPECT_FALSE(CreateDirectoryTree(u""));
  EXPECT_FALSE(CreateDirectoryTree(u"   "));
}

TEST(DeleteFolderTreeTest, RemovesEverythingInsideButNotWhatLinksPointTo) {
  TempFolder temp;
  temp.Write("tree/a.txt", "1");
  temp.Write("tree/子目录/b.txt", "2");
  temp.Write("tree/子目录/深/c.txt", "3");
  temp.Write("outside/keep.txt", "4");
  // The link lies inside the tree and points outside it. Deleting must remove the link itself;
  // following it would take keep.txt along.
  fs::create_directory_symlink(temp.Disk("outside"), temp.Disk("tree/link"));

  EXPECT_TRUE(DeleteFolderTree(temp.Text(u"tree")));
  EXPECT_FALSE(fs::exists(temp.Disk("tree")));
  EXPECT_EQ(temp.Read("outside/keep.txt"), "4");

  EXPECT_TRUE(DeleteFolderTree(temp.Text(u"tree")));  // already gone
  // An empty path names no folder and a lone separator can name the root of the disk, so these are
  // refused, unlike a folder that is merely gone.
  EXPECT_FALSE(DeleteFolderTree(u""));
  EXPECT_FALSE(DeleteFolderTree(u"\\"));
  EXPECT_FALSE(DeleteFolderTree(u"/"));
}

class ListFolderFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // Two files lie in the folder itself, three one level down and one two levels down. The
    // capital ".JPG" tests the letter case, and the empty folder must add nothing to a listing.
    temp.Write("top/b.txt", "");
    temp.Write("top/a.jpg", "");
    temp.Write("top/图片/1.JPG", "");
    temp.Write("top/图片/2.png", "");
    temp.Write("top/图片/更深/3.jpg", "");
    temp.Write("top/z/4.txt", "");
    fs::create_directories(temp.Disk("top/empty"));
  }
  TempFolder temp;
};

TEST_F(ListFolderFilesTest, OutFormCountsTheFolderAsTheFirstLevel) {
  struct Case {
    int levels;
    std::vector<CString> files;
  };
  // Level 1 is the folder itself and level 0 gives nothing. The vectors are compared element by
  // element, so the order of the listing counts too.
  const Case cases[] = {
      {0, {}},
      {1, {u"top\\a.jpg", u"top\\b.txt"}},
      {2, {u"top\\a.jpg", u"top\\b.txt", u"top\\z\\4.txt", u"top\\图片\\1.JPG", u"top\\图片\\2.png"}},
      {6,
       {u"top\\a.jpg", u"top\\b.txt", u"top\\z\\4.txt", u"top\\图片\\1.JPG", u"top\\图片\\2.png",
        u"top\\图片\\更深\\3.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    // The old entry must disappear, because the call replaces the list and does not append to it.
    std::vector<CString> files{u"old"};
    ListFolderFiles(files, temp.Text(u"top"), c.levels, TRUE);
    EXPECT_EQ(Relative(temp, files), c.files);
  }
}

TEST_F(ListFolderFilesTest, ReturnFormVisitsLevelsBelowTheCount) {
  // The form that returns its list reaches one level less for the same count: 1 gives nothing
  // here, where the form with an out parameter gives the folder's own files.
  EXPECT_EQ(Relative(temp, ListFolderFiles(temp.Text(u"top"), 1, TRUE)), std::vector<CString>{});
  EXPECT_EQ(Relative(temp, ListFolderFiles(temp.Text(u"top"), 2, TRUE)),
            (std::vector<CString>{u"top\\a.jpg", u"top\\b.txt"}));
  EXPECT_EQ(ListFolderFiles(temp.Text(u"top"), 6, TRUE).size(), 6u);
}

TEST_F(ListFolderFilesTest, TrailingSeparatorAndMissingFolder) {
  std::vector<CString> files;
  // The separator at the end must not be doubled in the results, which would then read
  // "top\\\\a.jpg".
  ListFolderFiles(files, temp.Text(u"top\\"), 1, TRUE);
  EXPECT_EQ(Relative(temp, files), (std::vector<CString>{u"top\\a.jpg", u"top\\b.txt"}));
  // The list still holds two files from the call before, so an empty list shows that a failed
  // listing clears it.
  ListFolderFiles(files, temp.Text(u"missing"), 6, TRUE);
  EXPECT_TRUE(files.empty());
  ListFolderFiles(files, temp.Text(u"top/b.txt"), 6, FALSE);  // a file, not a folder
  EXPECT_TRUE(files.empty());
}

TEST_F(ListFolderFilesTest, FindFilesRecursiveMatchesTheExtension) {
  struct Case {
    const char16_t* extension;
    int depth;
    std::vector<CString> files;
  };
  // The extension may come with or without its dot. The depth counts as in the out form above,
  // with 1 for the folder itself.
  const Case cases[] = {
      {u"jpg", 1, {u"top\\a.jpg"}},
      {u"jpg", 2, {u"top\\a.jpg", u"top\\图片\\1.JPG"}},  // letter case ignored
      {u".jpg", 3, {u"top\\a.jpg", u"top\\图片\\1.JPG", u"top\\图片\\更深\\3.jpg"}},
      {u"repx", 6, {}},
      {u"txt", 2, {u"top\\b.txt", u"top\\z\\4.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.extension).ToUtf8());
    std::list<CString> files{u"old"};
    FindFilesRecursive(files, temp.Text(u"top"), c.extension, c.depth, TRUE);
    EXPECT_EQ(Relative(temp, std::vector<CString>(files.begin(), files.end())), c.files);
  }
}

TEST(TempFileNameTest, NamesAFreshFileBesideThePath) {
  TempFolder temp;
  const CString base = temp.Text(u"图.png");
  const CString name = MakeTempFileName(base, u".jpg");
  EXPECT_EQ(name.Left(base.GetLength() + 1), base + u".");
  EXPECT_EQ(name.Right(4), CString(u".jpg"));
  // Cuts out what stands between the path and the extension. The 5 is the dot after the path plus
  // the four characters of ".jpg".
  const CString number = name.Mid(base.GetLength() + 1, name.GetLength() - base.GetLength() - 5);
  EXPECT_FALSE(number.IsEmpty());
  EXPECT_EQ(number.SpanIncluding(u"0123456789"), number);
  // Only a name is made, not a file. The second call must still give another name, although
  // nothing on the disk takes up the first.
  EXPECT_FALSE(fs::exists(ToNativePath(name.str())));
  EXPECT_NE(MakeTempFileName(base, u".jpg"), name);
}

TEST(SaveFileReplacingTest, ReplacesTheOldFileOnlyAfterAWholeWrite) {
  TempFolder temp;
  temp.Write("设置.ini", "old contents");
  const CString path = temp.Text(u"设置.ini");

  EXPECT_TRUE(SaveFileReplacing(path, std::string_view("new contents")));
  EXPECT_EQ(temp.Read("设置.ini"), "new contents");

  // A writer that fails half-way: the old file stays and no temporary file is left behind.
  EXPECT_FALSE(SaveFileReplacing(path, [](std::FILE* file) {
    std::fputs("partial", file);
    return false;
  }));
  EXPECT_EQ(temp.Read("设置.ini"), "new contents");
  // Counts the entries of the folder. A second one would be a temporary file left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);

  // The new file keeps the rights of the one it replaces (a file only its owner may read).
  fs::permissions(temp.Disk("设置.ini"), fs::perms::owner_read | fs::perms::owner_write);
  // The replacing file is a new one, so without copying the rights it could become readable to
  // others.
  EXPECT_TRUE(SaveFileReplacing(path, std::string_view("private")));
  EXPECT_EQ(fs::status(temp.Disk("设置.ini")).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // The missing folder is not created on the way; the save fails.
  EXPECT_FALSE(SaveFileReplacing(temp.Text(u"missing\\x.ini"), std::string_view("x")));
  // Empty contents are a valid save and leave an empty file.
  EXPECT_TRUE(SaveFileReplacing(temp.Text(u"新.ini"), std::string_view("")));
  EXPECT_TRUE(fs::exists(temp.Disk("新.ini")));
}

}  // namespace

namespace {

TEST(PathPartsTest, FileNameIsTheTextAfterTheLastSeparator) {
  const struct {
    const char16_t *path, *name;
  } cases[] = {{u"Rpts\\物料准备\\物料准备.repx", u"物料准备.repx"},
               {u"/opt/Rpts/A/B.repx", u"B.repx"},
               {u"C:\\a/b\\c.repx", u"c.repx"},
               {u"B.repx", u"B.repx"},
               {u"Rpts\\", u""}};
  for (const auto& c : cases) EXPECT_EQ(GetFileNameFromPath(c.path), CString(c.name)) << CString(c.path).ToUtf8();
}

TEST(PathPartsTest, ModuleFolderAndExistence) {
  const CString beside = GetModuleFolderPath(u"Loomreport.dll");
  // The last 15 characters are the separator and the 14 of the file's name.
  EXPECT_EQ(beside.Right(15), CString(u"\\Loomreport.dll"));
  EXPECT_TRUE(FileExists(GetModuleFolderPath(CString())));  // the program's folder itself
  TempFolder temp;
  temp.Write("有.txt", "x");
  EXPECT_TRUE(FileExists(temp.Text(u"有.txt")));
  EXPECT_FALSE(FileExists(temp.Text(u"无.txt")));
  // An empty path is no file, whereas an empty name given to GetModuleFolderPath above stands for
  // the program's folder.
  EXPECT_FALSE(FileExists(CString()));
}

// The print templates are asked for as "\Rpts\…": the doubled separator after the program folder
// must still reach the file.
TEST(PathPartsTest, ModuleFolderPathsKeepTheSeparatorsTheyAreGiven) {
  const CString folder = GetModuleFolderPath(CString());
  ASSERT_FALSE(folder.IsEmpty());
  EXPECT_EQ(folder.Right(1), CString(u"\\"));
  EXPECT_EQ(GetModuleFolderPath(u"TableConfigXml\\"), folder + u"TableConfigXml\\");
  // The folder already ends in a separator and the name begins with one. The joined path keeps
  // both, and the check further down shows that such a path still finds its file.
  const CString doubled = GetModuleFolderPath(u"\\Rpts\\出入库管理\\入库单.repx");
  EXPECT_EQ(doubled, folder + u"\\Rpts\\出入库管理\\入库单.repx");
  const CString made = folder + u"Rpts-测试\\";
  ASSERT_TRUE(CreateDirectoryTree(made));
  {
    // The inner block closes the stream, so the file is written out before it is looked up.
    std::ofstream out(DiskPath(made + u"单.repx"), std::ios::binary);
    out << "x";
  }
  EXPECT_TRUE(FileExists(GetModuleFolderPath(u"\\Rpts-测试\\单.repx")));
  EXPECT_FALSE(FileExists(GetModuleFolderPath(u"\\Rpts-测试\\无.repx")));
  std::error_code error;
  // This folder lies beside the program and not in a TempFolder, so the test removes it itself.
  // With the error code, a failed removal does not throw.
  std::filesystem::remove_all(DiskPath(made), error);
}

}  // namespace
