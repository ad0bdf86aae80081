// The files of a scene package: unpacking that never writes outside its folder, the OEM buffer,
// the proposed name, and the reading of config.xml.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "SceneFiles.h"
#include "ScenePackageFixture.h"
#include "SceneStorage.h"

namespace {

namespace fs = std::filesystem;

// Casts the list's element at the index to the record type asked for. An element of another type
// gives null, and the callers use the pointer unchecked, so they assert the list's count before
// reaching for an item.
template <class Record, class List>
const Record* Item(const List& list, int index) {
  return dynamic_cast<const Record*>(list.GetAtIndex(index));
}

// Gives each test a folder of its own under the system's temporary folder. Archives lie directly
// in root_ and are unpacked to "out" below it, so an item that climbs one level too far lands in
// root_, where a test can look for it.
class SceneFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs side by side apart; two tests sharing a folder
    // would delete each other's files in SetUp and TearDown.
    root_ = fs::temp_directory_path() / ("loom_scene_files_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed leaves its folder behind, and process ids come round again. Stale
    // files would break the exact listing and the is_empty check.
    fs::remove_all(root_);
    fs::create_directories(root_ / "out");
  }
  void TearDown() override { fs::remove_all(root_); }
  CString Text(const fs::path& path) const { return CString(path.string()); }
  fs::path root_;
};

TEST_F(SceneFilesTest, UnpackingRecreatesTheItemsAndRefusesPathsLeadingOutside) {
  const fs::path archive = root_ / "a.rar";
  // The refused names cover the ways out: "sub/../../escaped2.txt" goes down one level and up two,
  // the next-to-last does the same with backslashes, and two more start at a root or a drive.
  // "folder/" ends in a slash and stands for a directory.
  ASSERT_TRUE(scenetest::WriteZip(archive, {{"config.xml", "<type>x</type>"},
                                            {"表格/订单.XML", "table"},
                                            {"../escaped.txt", "up"},
                                            {"sub/../../escaped2.txt", "up"},
                                            {"/abs.txt", "abs"},
                                            {"C:/drive.txt", "drive"},
                                            {"sub\\..\\..\\escaped3.txt", "up"},
                                            {"folder/", ""}}));
  // The safe items are written; the refused ones make the unpack a failure.
  EXPECT_EQ(UnzipToFolder(Text(archive), Text(root_ / "out")), 0);
  EXPECT_EQ(scenetest::ReadFile(root_ / "out" / "config.xml"), "<type>x</type>");
  EXPECT_EQ(scenetest::ReadFile(root_ / "out" / "表格" / "订单.XML"), "table");
  EXPECT_TRUE(fs::is_directory(root_ / "out" / "folder"));
  // These would lie one level above "out" if a climbing path were followed.
  for (const char* outside : {"escaped.txt", "escaped2.txt", "escaped3.txt", "abs.txt", "drive.txt"})
    EXPECT_FALSE(fs::exists(root_ / outside)) << outside;
  EXPECT_FALSE(fs::exists("/abs.txt"));
  // The full listing also catches a refused item written inside "out" under an altered path, such
  // as a folder named "C:", and a stray "sub" made before its item was refused.
  std::vector<std::string> written;
  for (const auto& entry : fs::recursive_directory_iterator(root_ / "out"))
    written.push_back(fs::relative(entry.path(), root_ / "out").string());
  // Directory iteration has no fixed order, so the paths are sorted before the comparison; by
  // bytes the ASCII names come before the Chinese ones.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"config.xml", "folder", "表格", "表格/订单.XML"}));
}

// The result -1 tells an archive that cannot be opened from one that opened but had items refused,
// which gives 0.
TEST_F(SceneFilesTest, AFileThatIsNoArchiveCannotBeOpened) {
  // The unnamed stream closes at the end of the statement, so the text is on disk before the
  // unpacking reads it.
  std::ofstream(root_ / "plain.rar") << "not a zip";
  EXPECT_EQ(UnzipToFolder(Text(root_ / "plain.rar"), Text(root_ / "out")), -1);
  EXPECT_EQ(UnzipToFolder(Text(root_ / "missing.rar"), Text(root_ / "out")), -1);
  EXPECT_TRUE(fs::is_empty(root_ / "out"));
}

TEST(SceneFileNames, TheOemBufferAndTheProposedName) {
  // Two Chinese characters take two bytes each and the A one, so the text ends at offset 5 and the
  // zeros are checked from there.
  const auto buffer = WideToOemAlloc(u"场景A");
  // The literal is in two pieces because a hex escape takes every hex digit that follows: "\xB0A"
  // would be read as one escape.
  EXPECT_EQ(std::string(buffer.get()),
            "\xB3\xA1\xBE\xB0"
            "A");  // GBK
  EXPECT_EQ(std::memcmp(buffer.get() + 5, std::string(10, '\0').data(), 10), 0);
  const auto empty = WideToOemAlloc(u"");
  // Even an empty text must give at least 3010 readable bytes, all zero.
  EXPECT_EQ(std::memcmp(empty.get(), std::string(3010, '\0').data(), 3010), 0);

  // Only the last extension goes, so "a.b.rar" keeps "a.b". Both kinds of slash end the folder
  // part, and a name that is nothing but ".rar" stays whole.
  const std::tuple<const char16_t*, const char16_t*> names[] = {
      {u"C:\\包\\a.b.rar", u"a.b"}, {u"/tmp/场景一.rar", u"场景一"}, {u"无扩展名", u"无扩展名"}, {u".rar", u".rar"}};
  for (const auto& [path, name] : names) EXPECT_EQ(SceneNameOfPackage(path), CString(name)) << CString(path).ToUtf8();
}

TEST_F(SceneFilesTest, TheDescriptionIsReadAsThePackageGivesIt) {
  const std::string navigation =
      "<data><nFeatureID>4</nFeatureID><nSort>2</nSort><nOwnFeatureID>10001</nOwnFeatureID><cShow>牌仔</cShow>"
      "<nCallData>8589934592</nCallData><bShow>1</bShow></data>"
      "<item><nFeatureID>5</nFeatureID><cShow>扫描</cShow><bShow>yes</bShow></item>";
  const std::string grid =
      "<data><TableName>A</TableName><FieldName>f1</FieldName><ShowName>一</ShowName><bShow>1</bShow>"
      "<bShowWeb>1</bShowWeb><TreeCate>类</TreeCate><FieldType>2</FieldType><MustFill>1</MustFill></data>"
      "<data><TableName>a</TableName><FieldName>f2</FieldName></data>"
      "<data><TableName>B</TableName><FieldName>f3</FieldName></data>"
      "<data><TableName>A</TableName><FieldName>f4</FieldName></data>";
  const fs::path config = root_ / "config.xml";
  std::ofstream(config) << scenetest::ConfigXml("VELK_SCENE", "样式", navigation, grid, "1");
  ScenePackage package;
  ReadScenePackage(Text(config), package);
  ASSERT_TRUE(package.parsed);
  EXPECT_TRUE(package.IsScene());
  EXPECT_EQ(package.name, CString(u"样式"));
  EXPECT_EQ(package.bUseSimple, 1);
  ASSERT_EQ(package.navigation.GetCount(), 2);
  const CDBSceneNavigationData* first = Item<CDBSceneNavigationData>(package.navigation, 0);
  // nSort arrives as orderNum and nCallData as m_nWorkId. 8589934592 is 2 to the 33rd, whose low
  // 32 bits are all zero, so reading it through a 32-bit integer would show up here as 0.
  EXPECT_EQ(std::make_tuple(first->nFeatureID, first->orderNum, first->nOwnFeatureID, first->m_nWorkId, first->bShow),
            std::make_tuple(4, 2, 10001, 8589934592LL, 1));
  EXPECT_EQ(first->menuName, CString(u"牌仔"));
  // The XML carries neither a menu ID nor a scene ID, so both stay 0.
  EXPECT_EQ(first->menuId, 0);
  EXPECT_EQ(first->nSceneID, 0);
  // A sibling of another name is an entry too; no call data gives 0, a bShow that is no number 0.
  const CDBSceneNavigationData* second = Item<CDBSceneNavigationData>(package.navigation, 1);
  EXPECT_EQ(std::make_tuple(second->nFeatureID, second->m_nWorkId, second->bShow), std::make_tuple(5, 0LL, 0));

  ASSERT_EQ(package.grid.GetCount(), 4);
  // The number restarts whenever the table differs from the one before. The last field is A again
  // after B and gets 1, where a count kept per table would give 3.
  std::vector<int> sorts;
  for (int i = 0; i < package.grid.GetCount(); ++i)
    sorts.push_back(Item<CDBSceneGridFieldData>(package.grid, i)->nSortId);
  EXPECT_EQ(sorts, (std::vector<int>{1, 2, 1, 1}));  // tables A, a, B, A: case ignored
  const CDBSceneGridFieldData* field = Item<CDBSceneGridFieldData>(package.grid, 0);
  // The font size, background and row height are not in the XML; 12, 16777215 (0xFFFFFF) and 50
  // are the values a field has without them.
  EXPECT_EQ(std::make_tuple(field->bShow, field->bShowWeb, field->FieldType, field->MustFill, field->nFontSize,
                            field->nClrBackground, field->nItemRowHeight),
            std::make_tuple(1, 1, 2, 1, 12, 16777215, 50));
  EXPECT_EQ(field->TreeCate, CString(u"类"));
  EXPECT_EQ(field->ShowName, CString(u"一"));
}

TEST_F(SceneFilesTest, ATypeOfAnotherNameAndAMissingNameAndAFileThatIsNoXml) {
  const fs::path config = root_ / "config.xml";
  // The type only begins with the accepted word, so a prefix match would take it for a scene. The
  // last argument leaves the name element out, and the empty bUseSimple is read as 0.
  std::ofstream(config) << scenetest::ConfigXml("Velk_scene_x", "", "", "", "", true);
  ScenePackage package;
  ReadScenePackage(Text(config), package);
  ASSERT_TRUE(package.parsed);
  EXPECT_FALSE(package.IsScene());
  EXPECT_TRUE(package.name.IsEmpty());
  EXPECT_EQ(package.bUseSimple, 0);
  EXPECT_TRUE(package.navigation.IsEmpty());
  // The type is right here and the name element is never closed, so only the broken XML can make
  // parsed false. A new ScenePackage is used because the first one already has parsed set.
  std::ofstream(config, std::ios::trunc) << "<type>Velk_scene</type><name>";
  ScenePackage broken;
  ReadScenePackage(Text(config), broken);
  EXPECT_FALSE(broken.parsed);
}

// The archive's key lies under the factory's own folder; a name that would lead elsewhere gets none.
TEST(SceneStorage, TheArchiveKeyAndTheKeyOfAStorageUrl) {
  const CString key = GetSceneStoragePath(u"DEMO01", u"场景一");
  EXPECT_TRUE(key.Left(8) == CString(u"FACTORY/")) << key.ToUtf8();
  // The expected end is 26 characters long, so it is looked for in the last 30. What stands
  // between "FACTORY/" and the factory code is left open.
  EXPECT_TRUE(key.Right(30).Find(u"/DEMO01/SceneStyle/场景一.rar") >= 0) << key.ToUtf8();
  for (const char16_t* name : {u"", u"..", u"../x", u"a/b", u"a\\b", u"C:x"})
    EXPECT_TRUE(GetSceneStoragePath(u"DEMO01", name).IsEmpty()) << CString(name).ToUtf8();
  EXPECT_TRUE(GetSceneStoragePath(u"", u"场景一").IsEmpty());

  const CString base = u"https://127.0.0.1:8000/oss/";
  // Only a URL that begins with the storage's base is cut down to its key; one of another host
  // comes back unchanged.
  EXPECT_EQ(SceneStorageKeyOf(base + key, base), key);
  EXPECT_EQ(SceneStorageKeyOf(u"https://other/oss/k.rar", base), CString(u"https://other/oss/k.rar"));
  EXPECT_TRUE(SceneStorageKeyOf(u"", base).IsEmpty());
}

}  // namespace
