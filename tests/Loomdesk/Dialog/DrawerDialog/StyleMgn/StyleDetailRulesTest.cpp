// The style library's rules: card pages, colour groups by size, the checks of chosen files and
// pictures, the same-name question and the names and folders a style's files get.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "StyleDetailRules.h"
#include "TempFolder.h"

namespace {

CString Cell(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it == row.end() ? CString(u"<none>") : it->second.m_strText;
}

void AddDetail(CDBStyleMgnDeatilList& list, const char16_t* mainInfo, const char16_t* mainName,
               const char16_t* matchInfo, const char16_t* matchName, const char16_t* size, int nums) {
  auto detail = std::make_unique<CDBStyleMgnDetailData>();
  detail->cMainClrInfo = mainInfo;
  detail->cMainClrName = mainName;
  detail->cMatchClrInfo = matchInfo;
  detail->cMatchClrName = matchName;
  detail->cChiMa = size;
  detail->nums = nums;
  // The list keeps the raw pointer, so the unique_ptr must let go of it; otherwise the record
  // would be deleted on return while still listed.
  list.AddTail(detail.release());
}

TEST(StyleLibraryPages, CardsPerRowPageSizeAndPageCount) {
  EXPECT_EQ(StyleCardsPerRow(1100), 4);
  EXPECT_EQ(StyleCardsPerRow(520), 2);
  // Narrower than a card: still one a row, so a page is never empty.
  EXPECT_EQ(StyleCardsPerRow(200), 1);
  EXPECT_EQ(StyleCardsPerRow(0), 1);
  // Three visible rows of 160: 3 + 1 rows of 4.
  EXPECT_EQ(StylePageSize(480, 160, 4), 16);
  // No whole row fits into 100, so 0 + 1 rows of one card remain.
  EXPECT_EQ(StylePageSize(100, 160, 1), 1);

  // The count rounds up, 21 cards by 10 making 3 pages, and is 1 even with no cards.
  const struct { int total, size, pages; } counts[] = {{21, 10, 3}, {20, 10, 2}, {0, 10, 1}, {1, 16, 1}, {17, 16, 2}};
  for (const auto& c : counts) EXPECT_EQ(StylePageCount(c.total, c.size), c.pages) << c.total << "/" << c.size;

  // A page outside the valid range falls back to page 1, not to the nearest one: page 4 of 3 loads
  // 1, and so does page 0.
  const struct {
    int page, size, total, loaded;
  } pages[] = {{4, 10, 21, 1}, {3, 10, 21, 3}, {2, 10, 10, 1}, {1, 10, 0, 1}, {0, 10, 21, 1}};
  for (const auto& c : pages) EXPECT_EQ(StylePageToLoad(c.page, c.size, c.total), c.loaded) << c.page;
}

// Details with the same main and match colours share one row, and pieces are added up by size. Red
// gets 10 + 5 = 15; blue gets 7 in S plus 3 in XXL, so its Sum is 10 although only the 7 has a
// column.
TEST(StyleColourGroups, GroupsInTheOrderTheyAppearWithTheDictionarysSizes) {
  CDBStyleMgnDeatilList details;
  AddDetail(details, u"red", u"R01", u"white", u"W01", u"S", 10);
  AddDetail(details, u"blue", u"B02", u"white", u"W01", u"S", 7);
  AddDetail(details, u"red", u"R01", u"white", u"W01", u"M", 5);
  // Outside the dictionary: no column, but inside the group's 小计.
  AddDetail(details, u"blue", u"B02", u"white", u"W01", u"XXL", 3);
  // Letter case apart: a group of its own.
  AddDetail(details, u"Red", u"R01", u"white", u"W01", u"S", 1);

  const StyleColourGroups groups = BuildStyleColourGroups(details, {u"S", u"M", u"L"});
  // A size needs both a dictionary entry and a detail to become a column: L has no detail and XXL
  // no entry.
  EXPECT_EQ(groups.sizeColumns, (std::vector<CString>{u"S", u"M"}));
  ASSERT_EQ(groups.rows.size(), 3u);
  const GridRowMap& first = groups.rows.at(0);
  EXPECT_EQ(Cell(first, u"CLRGROUP"), CString(u"色组1"));
  EXPECT_EQ(Cell(first, u"cMainClrInfo"), CString(u"red"));
  EXPECT_EQ(Cell(first, u"cMainClrName"), CString(u"R01"));
  EXPECT_EQ(Cell(first, u"cMatchClrName"), CString(u"W01"));
  EXPECT_EQ(Cell(first, u"S"), CString(u"10"));
  EXPECT_EQ(Cell(first, u"M"), CString(u"5"));
  EXPECT_EQ(Cell(first, u"L"), CString(u"<none>"));
  EXPECT_EQ(Cell(first, u"Sum"), CString(u"15"));
  const GridRowMap& second = groups.rows.at(1);
  EXPECT_EQ(Cell(second, u"CLRGROUP"), CString(u"色组2"));
  EXPECT_EQ(Cell(second, u"cMainClrInfo"), CString(u"blue"));
  EXPECT_EQ(Cell(second, u"S"), CString(u"7"));
  EXPECT_EQ(Cell(second, u"Sum"), CString(u"10"));
  EXPECT_EQ(Cell(groups.rows.at(2), u"cMainClrInfo"), CString(u"Red"));
  EXPECT_EQ(Cell(groups.rows.at(2), u"Sum"), CString(u"1"));
}

TEST(StyleColourGroups, NoDetailsOrNoDictionary) {
  EXPECT_TRUE(BuildStyleColourGroups(CDBStyleMgnDeatilList(), {u"S"}).rows.empty());
  CDBStyleMgnDeatilList details;
  AddDetail(details, u"red", u"R01", u"", u"", u"S", 4);
  AddDetail(details, u"red", u"R01", u"", u"", u"M", 2);
  // Without a dictionary there are no size columns, but the group and its total of 4 + 2 stay.
  const StyleColourGroups groups = BuildStyleColourGroups(details, {});
  EXPECT_TRUE(groups.sizeColumns.empty());
  EXPECT_EQ(Cell(groups.rows.at(0), u"Sum"), CString(u"6"));
}

// Two separate limits apply to the last part of the path. The picker's counts characters, 100
// being the most; the folder's counts bytes, with a Chinese character as two, so 67 of them make
// 134 and pass while 101 make 202 and fail. The folders in front must not count: /in/ plus 100
// letters is already 104 characters.
TEST(StyleFiles, NameLimitsByCharactersAndByOemBytes) {
  const CString hundred(std::u16string(100, u'a').c_str());
  const struct {
    const char* name;
    CString path;
    bool tooLongForPicker, tooLongForFolder;
  } cases[] = {
      {"100 characters", u"/in/" + hundred, false, false},
      {"101 characters", u"/in/" + hundred + u"b", true, false},
      {"67 Chinese characters, 134 bytes", CString(u"/in/") + std::u16string(67, u'款').c_str(), false, false},
      {"101 Chinese characters, 202 bytes", CString(u"/in/") + std::u16string(101, u'款').c_str(), true, true},
      {"201 bytes of ASCII", CString(u"/in/") + std::u16string(201, u'a').c_str(), true, true},
      {"a Windows path", u"C:\\folder\\" + hundred, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StyleFileNameTooLong(c.path), c.tooLongForPicker);
    EXPECT_EQ(StyleFolderFileNameTooLong(c.path), c.tooLongForFolder);
  }
}

TEST(StyleFiles, TheSameNameQuestion) {
  // No names, no question: the empty text tells the caller that nothing would be overwritten.
  EXPECT_EQ(StyleSameNameQuestion({}), CString());
  EXPECT_EQ(StyleSameNameQuestion({u"a"}), CString(u"有同名文件 a 上传将会覆盖，是否继续？"));
  EXPECT_EQ(StyleSameNameQuestion({u"a", u"b", u"c"}), CString(u"有同名文件 a,b,c 上传将会覆盖，是否继续？"));
  // A long list is cut to its first three names, followed by the full count.
  EXPECT_EQ(StyleSameNameQuestion({u"a", u"b", u"c", u"d", u"e"}),
            CString(u"有 a,b,c 等 5 个同名文件 上传将会覆盖，是否继续？"));
}

TEST(StylePictures, ExtensionsAndTheChoiceChecks) {
  // Letter case in the extension does not matter.
  for (const char16_t* name : {u"a.jpg", u"b.JPEG", u"c.png", u"d.Tiff", u"e.ico", u"f.jfif", u"g.dib"})
    EXPECT_TRUE(IsStylePictureFile(name)) << CString(name).ToUtf8();
  // Only the last extension counts, so b.jpg.zip is no picture, and a bare jpg without a dot has
  // none.
  for (const char16_t* name : {u"a.txt", u"jpg", u"b.jpg.zip", u"", u"c."})
    EXPECT_FALSE(IsStylePictureFile(name)) << CString(name).ToUtf8();

  TempFolder folder;
  const auto write = [&](const char* name, std::uintmax_t size) {
    // The file is closed empty and then stretched to its size, so sizes around the limit need no
    // data written.
    std::ofstream(folder.Disk(name), std::ios::binary).close();
    std::filesystem::resize_file(folder.Disk(name), size);
    return CString(folder.Disk(name).string());
  };
  const CString small = write("small.jpg", 10);
  // The limit itself is already too large: one byte less passes, and exactly kStylePictureBytes is
  // refused.
  const CString justBelow = write("below.jpg", kStylePictureBytes - 1);
  const CString exact = write("exact.jpg", kStylePictureBytes);
  const CString longName = write((std::string(101, 'n') + ".jpg").c_str(), 10);
  const CString missing = CString(folder.Disk("missing.jpg").string());

  EXPECT_EQ(StylePictureChoiceProblem({small, justBelow}), CString());
  EXPECT_EQ(StylePictureChoiceProblem({small, exact}), exact + u" 图片文件过大，添加失败！");
  // A file whose size cannot be read is refused with the same message as one that is too large.
  EXPECT_EQ(StylePictureChoiceProblem({missing}), missing + u" 图片文件过大，添加失败！");
  // The name check comes first and refuses the whole choice.
  EXPECT_EQ(StylePictureChoiceProblem({exact, longName}), CString(u"有文件名长度超过100，添加失败！"));
  EXPECT_EQ(StylePictureChoiceProblem({}), CString());
}

TEST(StylePictures, NamesNumbersAndFolders) {
  // Date and time parts are padded to two digits and the milliseconds to three, so 4 becomes 004
  // and the names keep one length.
  EXPECT_EQ(StylePastedPictureName(2024, 1, 1, 15, 9, 30, 457), CString(u"ZYR-20240101150930457.jpg"));
  EXPECT_EQ(StylePastedPictureName(2024, 11, 5, 1, 2, 3, 4), CString(u"ZYR-20241105010203004.jpg"));
  // The folder is dropped and each # becomes a hyphen.
  EXPECT_EQ(StyleMainPictureName(u"C:\\pics\\a#b.jpg"), CString(u"a-b.jpg"));
  EXPECT_EQ(StyleMainPictureName(u"/tmp/#1#.png"), CString(u"-1-.png"));

  EXPECT_EQ(StyleNumberText(12.345), CString(u"12.35"));
  EXPECT_EQ(StyleNumberText(0), CString(u"0.00"));
  // The number at the start of the text is taken and the rest ignored, so 3kg gives 3; text with
  // no number at its start gives 0.
  const struct {
    const char16_t* text;
    double value;
  } numbers[] = {{u"12.35", 12.35}, {u"abc", 0.0}, {u"", 0.0}, {u"3kg", 3.0}, {u"-1.5", -1.5}};
  for (const auto& c : numbers) EXPECT_DOUBLE_EQ(StyleNumberFromText(c.text), c.value) << CString(c.text).ToUtf8();

  EXPECT_EQ(StylePictureCacheFolder(u"/root", u"KS-1"),
            CString(u"/root\\用户文件\\订单\\发织单库\\其他文件\\款式库\\KS-1\\图片文件\\"));
  // The style number becomes a folder name. A separator, two dots or an empty text would lead to
  // some other folder, so the result is an empty path.
  for (const char16_t* bad : {u"..", u"a/b", u"a\\b", u""})
    EXPECT_EQ(StylePictureCacheFolder(u"/root", bad), CString()) << CString(bad).ToUtf8();

  // The style number is the part after 款式库 in the key; a key without that folder gives an empty
  // text.
  EXPECT_EQ(StyleNoOfPictureKey(u"DEMO01/款式库/KS-1/图片文件/a.jpg"), CString(u"KS-1"));
  EXPECT_EQ(StyleNoOfPictureKey(u"FACTORY/x/style/1/a.jpg"), CString());
}

}  // namespace
