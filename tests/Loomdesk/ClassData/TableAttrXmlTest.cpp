#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "TableAttrXml.h"
#include "TableTestSupport.h"

namespace {

class TableAttrXmlTest : public TableFolderTest {
 protected:
  CString Path(const char* name) const { return CString((root_ / name).string()); }
};

// A file around the given root content.
std::string TableFile(const std::string& inner) { return "<TableAtrri>" + inner + "</TableAtrri>"; }

std::string Item(int k, const std::string& index, const std::string& id, const std::string& more = "") {
  std::string s = "<Item" + std::to_string(k) + ">";
  if (!index.empty()) s += "<iColIndex>" + index + "</iColIndex>";
  if (!id.empty()) s += "<strColID>" + id + "</strColID>";
  return s + more + "</Item" + std::to_string(k) + ">";
}

TEST_F(TableAttrXmlTest, RoundTripKeepsEveryStoredField) {
  tag_GridCtrl_TableAtrri a;
  a.isAllowSort = 1;
  a.isShowTitleFilter = 1;
  a.isMultiRowSelect = 1;
  a.IsMultiRowSelectNoLoseFocus = 1;
  a.isShowSortBar = 1;
  a.isShowSumBar = 1;
  a.isWholeRowSelect = 1;
  a.DataRowHeight = 60;
  a.iDataRowFont = 20;
  a.TitleHeight = 40;
  a.FilterHeight = 30;
  a.FooterHeight = 33;
  a.TitleFont = 21;
  a.FooterFont = 22;
  a.isEnableDragCol = 0;
  a.isEnableEdit = 0;
  a.iPageRows = 100;
  a.mainSortField = u"dDate";
  a.secondSortField = u"款号";
  a.isMainSortDesc = 1;
  a.isSecondSortDesc = 1;
  a.UpdateDateTime = u"2024-05-06 07:08:09";
  a.isNoUpdateServerStyle = 1;
  AddTableColumn(&a, 1, u"cMainClrName", u"主色色号", u"发织信息-主色色名", u"BarCodeRd", 1, 1, 80, 0, 1, 1, 20, 1, 1,
                 u"N2");
  AddTableColumn(&a, 2, u"dOrderDate", u"承制日期 ", u"", u"", 0, 0, 100, 1, 0, 3, 18, 0, 0, u"yyyy-MM-dd  HH:mm");
  AddTableColumn(&a, 3, u"领纱总重量", u"<&>\"' &#x41;", u"", u"", 1, 0, 75, 1, 2, 2, 18, 0, 0, u" 前\t后 ");
  a.mapColumns.at(u"领纱总重量").batchEdit = 1;
  a.mapColumns.at(u"领纱总重量").isPower = 0;

  const CString path = Path("round.XML");
  ASSERT_TRUE(WriteTableAttrXml(path, a));

  tag_GridCtrl_TableAtrri b;
  b.isEnableHideCol = 0;
  b.isPrintLandscape = 1;
  b.iPageRowsIndex = 5;
  ASSERT_TRUE(ReadTableAttrXml(path, b));
  EXPECT_EQ(b.isAllowSort, 1);
  EXPECT_EQ(b.isShowTitleFilter, 1);
  EXPECT_EQ(b.isMultiRowSelect, 1);
  EXPECT_EQ(b.IsMultiRowSelectNoLoseFocus, 1);
  EXPECT_EQ(b.isShowSortBar, 1);
  EXPECT_EQ(b.isShowSumBar, 1);
  EXPECT_EQ(b.isWholeRowSelect, 1);
  EXPECT_EQ(b.DataRowHeight, 60);
  EXPECT_EQ(b.iDataRowFont, 20);
  EXPECT_EQ(b.TitleHeight, 40);
  EXPECT_EQ(b.FilterHeight, 30);
  EXPECT_EQ(b.FooterHeight, 33);
  EXPECT_EQ(b.TitleFont, 21);
  EXPECT_EQ(b.FooterFont, 22);
  EXPECT_EQ(b.isEnableDragCol, 0);
  EXPECT_EQ(b.isEnableEdit, 0);
  EXPECT_EQ(b.iPageRows, 100);
  EXPECT_EQ(b.mainSortField, u"dDate");
  EXPECT_EQ(b.secondSortField, u"款号");
  EXPECT_EQ(b.isMainSortDesc, 1);
  EXPECT_EQ(b.isSecondSortDesc, 1);
  EXPECT_EQ(b.UpdateDateTime, u"2024-05-06 07:08:09");
  EXPECT_EQ(b.isNoUpdateServerStyle, 1);
  // Not in the file: the reader's own values stay.
  EXPECT_EQ(b.isEnableHideCol, 0);
  EXPECT_EQ(b.isPrintLandscape, 1);
  EXPECT_EQ(b.iPageRowsIndex, 5);

  EXPECT_EQ(OrderOf(b), OrderOf(a));
  for (const auto& [id, w] : a.mapColumns) {
    SCOPED_TRACE(id.ToUtf8());
    const tag_GridCtrl_FieldData& r = b.mapColumns.at(id);
    EXPECT_EQ(r.strColShowName, w.strColShowName);
    EXPECT_EQ(r.strColFormat, w.strColFormat);
    EXPECT_EQ(r.iColWidth, w.iColWidth);
    EXPECT_EQ(r.iColIndex, w.iColIndex);
    EXPECT_EQ(r.iColFont, w.iColFont);
    EXPECT_EQ(r.IsFontWeight, w.IsFontWeight);
    EXPECT_EQ(r.isEnableFilter, w.isEnableFilter);
    EXPECT_EQ(r.isShow, w.isShow);
    EXPECT_EQ(r.batchEdit, w.batchEdit);
    EXPECT_EQ(r.isEdit, w.isEdit);
    EXPECT_EQ(r.isPower, w.isPower);
    EXPECT_EQ(r.iLock, w.iLock);
    EXPECT_EQ(r.enColSumType, w.enColSumType);
    EXPECT_EQ(r.enSerchType, w.enSerchType);
    EXPECT_TRUE(r.strColDestribution.IsEmpty());
    EXPECT_TRUE(r.strTableID.IsEmpty());
  }
}

TEST_F(TableAttrXmlTest, FileIsUtf8WithoutDeclarationInTheFixedOrder) {
  tag_GridCtrl_TableAtrri a;
  AddTableColumn(&a, 1, u"cMainClrName", u"主色色号", u"", u"", 1, 0, 80, 1, 0, 0, 18, 0, 0, u"");
  const CString path = Path("format.XML");
  ASSERT_TRUE(WriteTableAttrXml(path, a));
  const std::string text = ReadAll(Disk(path));
  EXPECT_EQ(text.rfind("<TableAtrri>", 0), 0u) << text;
  EXPECT_NE(text.find("<ItemCount>1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("主色色号"), std::string::npos);  // UTF-8 as it is

  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(doc.Error());
  std::vector<std::string> rootNames, itemNames;
  for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
    rootNames.push_back(e->ValueStr());
  const TiXmlElement* item = doc.RootElement()->FirstChildElement("ItemCount")->FirstChildElement("Item1");
  ASSERT_NE(item, nullptr);
  for (const TiXmlElement* e = item->FirstChildElement(); e; e = e->NextSiblingElement())
    itemNames.push_back(e->ValueStr());
  const std::vector<std::string> expectedRoot = {
      "isAllowSort",      "isShowTitleFilter", "isMultiRowSelect", "IsMultiRowSelectNoLoseFocus",
      "isShowSortBar",    "isShowSumBar",      "isWholeRowSelect", "DataRowHeight",
      "iDataRowFont",     "TitleHeight",       "FilterHeight",     "FooterHeight",
      "TitleFont",        "FooterFont",        "isEnableDragCol",  "isEnableEdit",
      "iPageRows",        "mainSortField",     "secondSortField",  "isMainSortDesc",
      "isSecondSortDesc", "ItemCount",         "UpdateDateTime",   "isNoUpdateServerStyle"};
  const std::vector<std::string> expectedItem = {"enColSumType",   "enSerchType",    "iColFont",     "iColIndex",
                                                 "iColWidth",      "iLock",          "isEdit",       "IsFontWeight",
                                                 "isShow",         "isPower",        "strColFormat", "strColID",
                                                 "strColShowName", "isEnableFilter", "batchEdit"};
  EXPECT_EQ(rootNames, expectedRoot);
  EXPECT_EQ(itemNames, expectedItem);
}

struct ReadCase {
  const char* name;
  std::string file;  // written as it is
  bool ok;
  std::size_t columns;
};

class TableAttrXmlRead : public TableAttrXmlTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(TableAttrXmlRead, ResultAndColumnsRead) {
  const ReadCase& c = GetParam();
  const CString path = Path("case.XML");
  WriteAll(Disk(path), c.file);
  tag_GridCtrl_TableAtrri a;
  AddPlainColumn(a, 1, u"old", u"old");  // emptied by every read
  EXPECT_EQ(ReadTableAttrXml(path, a) != FALSE, c.ok);
  EXPECT_EQ(a.mapColumns.size(), c.columns);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  // The file's bytes read the same.
  tag_GridCtrl_TableAtrri b;
  EXPECT_EQ(ReadTableAttrXmlBytes(c.file, b, nullptr, path) != FALSE, c.ok);
  EXPECT_EQ(b.mapColumns.size(), c.columns);
}

// A small file of a hundred thousand nested elements, which a recursive parser takes its stack for.
std::string DeeplyNested() {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "<Item1>";
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TableAttrXmlRead,
    ::testing::Values(
        ReadCase{"empty_file", "", false, 0}, ReadCase{"blank_file", "  \n ", false, 0},
        ReadCase{"invalid_xml", "<TableAtrri><isAllowSort>1</isAllow", false, 0},
        ReadCase{"not_xml", "这不是表格样式", false, 0},
        ReadCase{"first_item_missing",
                 TableFile("<ItemCount>3" + Item(2, "2", "a") + Item(3, "3", "b") + Item(4, "4", "c") + "</ItemCount>"),
                 false, 0},
        ReadCase{"count_above_items",
                 TableFile("<ItemCount>3" + Item(1, "1", "a") + Item(2, "2", "b") + "</ItemCount>"), false, 2},
        ReadCase{"count_below_items",
                 TableFile("<ItemCount>2" + Item(1, "1", "a") + Item(2, "2", "b") + Item(3, "3", "c") + "</ItemCount>"),
                 true, 2},
        ReadCase{"item_without_index",
                 TableFile("<ItemCount>2" + Item(1, "1", "a") + Item(2, "", "b") + "</ItemCount>"), false, 1},
        ReadCase{"item_without_id", TableFile("<ItemCount>1" + Item(1, "1", "") + "</ItemCount>"), false, 0},
        ReadCase{"item_with_empty_id",
                 TableFile("<ItemCount>1<Item1><iColIndex>1</iColIndex><strColID></strColID></Item1></ItemCount>"),
                 false, 0},
        ReadCase{"count_without_text", TableFile("<ItemCount>" + Item(1, "1", "a") + "</ItemCount>"), true, 0},
        ReadCase{"count_zero", TableFile("<ItemCount>0" + Item(1, "1", "a") + "</ItemCount>"), true, 0},
        ReadCase{"no_columns", TableFile("<isAllowSort>1</isAllowSort>"), true, 0},
        ReadCase{"other_root_and_names",
                 "<Other><Unknown>5</Unknown><ItemCount>1" + Item(1, "1", "a") + "<Extra/></ItemCount></Other>", true,
                 1},
        ReadCase{"item_indexes_out_of_step",
                 TableFile("<ItemCount>2" + Item(1, "5", "a") + Item(2, "5", "b") + "</ItemCount>"), true, 2},
        ReadCase{"nested_a_hundred_thousand_levels", TableFile("<ItemCount>1" + DeeplyNested()), false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableAttrXmlTest, MissingFileFails) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_FALSE(ReadTableAttrXml(Path("none.XML"), a));
}

TEST_F(TableAttrXmlTest, ValuesAreReadLikeTheCLibrary) {
  const std::string more =
      "<iColWidth>  -30</iColWidth><isShow>2</isShow><iLock>258</iLock><strColShowName>名</strColShowName>";
  const CString path = Path("values.XML");
  WriteAll(Disk(path), TableFile("<iPageRows>abc</iPageRows><DataRowHeight>300</DataRowHeight>"
                                 "<isAllowSort>7</isAllowSort><TitleHeight></TitleHeight><mainSortField/>"
                                 "<ItemCount>2" +
                                 Item(1, "1", "a", more) + Item(2, "+2x", "b") + "</ItemCount>"));
  tag_GridCtrl_TableAtrri a;
  a.mainSortField = u"before";
  ASSERT_TRUE(ReadTableAttrXml(path, a));
  EXPECT_EQ(a.iPageRows, 0);
  EXPECT_EQ(a.DataRowHeight, 44);
  EXPECT_EQ(a.isAllowSort, 1);
  EXPECT_EQ(a.TitleHeight, 35);            // a number without text leaves the field
  EXPECT_TRUE(a.mainSortField.IsEmpty());  // an empty text empties it
  const tag_GridCtrl_FieldData& first = a.mapColumns.at(u"a");
  EXPECT_EQ(first.iColWidth, -30);
  EXPECT_EQ(first.isShow, 1);
  EXPECT_EQ(first.iLock, 2);
  const tag_GridCtrl_FieldData& second = a.mapColumns.at(u"b");
  EXPECT_EQ(second.iColIndex, 2);
  // Missing elements keep the record's defaults.
  EXPECT_EQ(second.isShow, 1);
  EXPECT_EQ(second.iColWidth, 75);
  EXPECT_EQ(second.isEdit, 1);
  EXPECT_EQ(second.isPower, 1);
  EXPECT_TRUE(second.strColShowName.IsEmpty());
}

// Files written while a table named one column twice: ItemCount 30 and 31
// items, Item21 repeating the column of index 11.
std::string LegacyDuplicateFile() {
  std::string items;
  for (int k = 1; k <= 31; ++k) {
    const std::string width = "<iColWidth>" + std::to_string(200 + k) + "</iColWidth>";
    if (k == 21)
      items += Item(21, "11", "dDate", "<iColWidth>211</iColWidth>");
    else
      items += Item(k, std::to_string(k), k == 11 ? "dDate" : "c" + std::to_string(k), width);
  }
  return TableFile("<ItemCount>30" + items + "</ItemCount>");
}

TEST_F(TableAttrXmlTest, ColumnRepeatedInAnOldFileCostsNoColumn) {
  const CString path = Path("legacy.XML");
  WriteAll(Disk(path), LegacyDuplicateFile());
  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(ReadTableAttrXml(path, a));
  ASSERT_EQ(a.mapColumns.size(), 30u);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  EXPECT_EQ(a.mapColumns.at(u"dDate").iColIndex, 11);
  EXPECT_EQ(a.mapColumns.at(u"c31").iColWidth, 231);  // the last column keeps its width
  EXPECT_EQ(a.mapColumns.at(u"c31").iColIndex, 30);
  EXPECT_EQ(a.mapColumns.at(u"c22").iColIndex, 21);
}

TEST_F(TableAttrXmlTest, ColumnNamedTwiceInTheOrderIsWrittenOnce) {
  tag_GridCtrl_TableAtrri a;
  for (int i = 1; i <= 31; ++i) {
    const CString id = (i == 11 || i == 21) ? CString(u"dDate") : CString("c" + std::to_string(i));
    AddPlainColumn(a, i, id, id);
  }
  ASSERT_EQ(a.mapColumns.size(), 30u);
  ASSERT_EQ(a.mapColIndex.size(), 31u);
  const CString path = Path("twice.XML");
  ASSERT_TRUE(WriteTableAttrXml(path, a));

  TiXmlDocument doc;
  doc.Parse(ReadAll(Disk(path)).c_str(), nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* items = doc.RootElement()->FirstChildElement("ItemCount");
  int count = 0;
  for (const TiXmlElement* e = items->FirstChildElement(); e; e = e->NextSiblingElement()) ++count;
  EXPECT_STREQ(items->GetText(), "30");
  EXPECT_EQ(count, 30);

  tag_GridCtrl_TableAtrri b;
  ASSERT_TRUE(ReadTableAttrXml(path, b));
  EXPECT_EQ(b.mapColumns.size(), 30u);
  EXPECT_EQ(b.mapColIndex.rbegin()->second, u"c31");
}

TEST_F(TableAttrXmlTest, SaveCreatesTheMissingFolders) {
  tag_GridCtrl_TableAtrri a;
  AddPlainColumn(a, 1, u"a", u"A");
  ASSERT_FALSE(std::filesystem::exists(Disk(GetUserTableConfigDir())));
  EXPECT_TRUE(SaveUserTableAttr(u"纱线批量入库", a));
  EXPECT_TRUE(std::filesystem::is_regular_file(UserFile(u"纱线批量入库")));
  EXPECT_TRUE(SaveProgramTableAttr(u"纱线批量入库", a));
  EXPECT_TRUE(std::filesystem::is_regular_file(ProgramFile(u"纱线批量入库")));
  EXPECT_NE(Disk(GetUserTableConfigDir()).find("/user/用户文件/订单/TableConfigXml/"), std::string::npos);
}

TEST_F(TableAttrXmlTest, WriteNeedsTheFolder) {
  EXPECT_FALSE(WriteTableAttrXml(Path("missing/sub/a.XML"), tag_GridCtrl_TableAtrri()));
}

TEST_F(TableAttrXmlTest, FailedWriteLeavesTheOldFile) {
  tag_GridCtrl_TableAtrri small;
  AddPlainColumn(small, 1, u"a", u"A");
  const CString path = Path("keep.XML");
  ASSERT_TRUE(WriteTableAttrXml(path, small));
  const std::string before = ReadAll(Disk(path));

  tag_GridCtrl_TableAtrri big;
  for (int i = 1; i <= 40; ++i) AddPlainColumn(big, i, CString("c" + std::to_string(i)), u"很长的列名称");
  // Files may not grow past a few hundred bytes while the write runs.
  struct sigaction ignore {
  }, old{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limit = saved;
  limit.rlim_cur = before.size() + 16;
  setrlimit(RLIMIT_FSIZE, &limit);
  const BOOL written = WriteTableAttrXml(path, big);
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadAll(Disk(path)), before);
  EXPECT_EQ(CountFiles(root_.string(), "keep.XML."), 0);  // no temporary file left
}

TEST_F(TableAttrXmlTest, UnreadableFileIsSetAside) {
  const CString path = Path("bad.XML");
  WriteAll(Disk(path), "broken");
  const CString aside = SetTableAttrFileAside(path);
  ASSERT_FALSE(aside.IsEmpty());
  EXPECT_FALSE(TableAttrFileExists(path));
  EXPECT_EQ(ReadAll(Disk(aside)), "broken");
  // The name followed by ".bad-" and the time, as YYYYMMDD-HHMMSS.
  EXPECT_EQ(aside.Left(path.GetLength() + 5), path + u".bad-");
  EXPECT_EQ(aside.GetLength(), path.GetLength() + 5 + 15);
}

}  // namespace
