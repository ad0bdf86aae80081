// The stock board rows: the field table, the copy of the members outside it,
// and the two board replies read into rows (in the service's order, ids,
// colour and size numbers by style, pieces summed per colour row and size).
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <vector>

#include "DBKanBanKC.h"

namespace {

rapidjson::Document Parse(const char* json) {
  rapidjson::Document d;
  d.Parse(json);
  return d;
}

std::vector<int> Column(const CDBKanBanKCDataList& list, int CDBKanBanKCData::*member) {
  std::vector<int> values;
  for (int i = 0; i < static_cast<int>(list.GetCount()); ++i) values.push_back(list.GetAtIndex(i)->*member);
  return values;
}

TEST(KanBanKCTest, FieldTableAndCopy) {
  CDBKanBanKCData row;
  ASSERT_EQ(row.GetFieldCount(), 34);
  CString name;
  ObjectReflect::FieldType type;
  ASSERT_TRUE(row.GetFieldAt(2, name, type));
  EXPECT_EQ(name, CString(u"iD"));
  EXPECT_EQ(row.iD, -1);
  ASSERT_TRUE(row.GetFieldAt(33, name, type));
  EXPECT_EQ(name, CString(u"cUserDefine10"));

  row.cKuanhao = u"K1";
  row.mapChiMaJianshu = {{u"M", 3}};
  row.colorNum = 2;
  row.sizeNum = 4;
  row.nExtra = 9;
  row.setExtra = {u"x"};
  CDBKanBanKCData copy;
  copy.mapChiMaJianshu = {{u"L", 1}};
  copy.Copy(row);
  EXPECT_EQ(copy.cKuanhao, CString(u"K1"));
  EXPECT_EQ(copy.mapChiMaJianshu, (std::map<CString, int>{{u"M", 3}}));
  EXPECT_EQ(copy.colorNum, 2);
  EXPECT_EQ(copy.sizeNum, 4);
  EXPECT_EQ(copy.nExtra, 9);
  EXPECT_EQ(copy.setExtra.size(), 1u);
  copy.Copy(copy);  // onto itself: nothing lost
  EXPECT_EQ(copy.mapChiMaJianshu.size(), 1u);
  copy.Reset();
  EXPECT_TRUE(copy.mapChiMaJianshu.empty());
  EXPECT_EQ(copy.colorNum, 0);
  EXPECT_EQ(copy.iD, -1);
}

TEST(KanBanKCTest, StyleLevelReply) {
  CDBKanBanKCDataList list;
  const auto reply = Parse(R"({"code":"000000","data":[
      {"ID":7,"cKuanhao":"A"},{"iD":-1,"cKuanhao":"B"},{"id":9,"cKuanhao":"A"},{"cKuanhao":"C"}],
    "data2":[{"cKuanhao":"A","colorNum":3,"sizeNum":5},{"CKUANHAO":"C","colorNum":3.5,"sizeNum":2},
             {"cKuanhao":"Z","colorNum":1,"sizeNum":1}]})");
  list.ReadBoardReply(reply);
  // The service's order is kept; a row without an id reads 0 and is written.
  EXPECT_EQ(Column(list, &CDBKanBanKCData::iD), (std::vector<int>{7, -1, 9, 0}));
  EXPECT_EQ(list.cStyleIDs, CString(u"7,9,0"));
  // The numbers go to the first row of the style; a real number gives 0.
  EXPECT_EQ(Column(list, &CDBKanBanKCData::colorNum), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(Column(list, &CDBKanBanKCData::sizeNum), (std::vector<int>{5, 0, 0, 2}));
  // AddCopy puts a row at the head.
  CDBKanBanKCData first;
  first.iD = 1;
  list.AddCopy(first);
  EXPECT_EQ(list.GetAtIndex(0)->iD, 1);
}

TEST(KanBanKCTest, FailedRepliesAreIgnored) {
  for (const char* json : {R"({"code":"100001","data":[{"iD":1}]})", R"({"code":0,"data":[{"iD":1}]})",
                           R"({"code":"000000"})", R"({"Code":"000000","data":[{"iD":1}]})"}) {
    SCOPED_TRACE(json);
    CDBKanBanKCDataList list;
    list.ReadBoardReply(Parse(json));
    list.ReadStyleDetailReply(Parse(json));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.cStyleIDs.IsEmpty());
  }
}

TEST(KanBanKCTest, OneStyleReplySumsSizesPerColourRow) {
  CDBKanBanKCDataList list;
  list.ReadStyleDetailReply(Parse(R"({"code":"000000","data":[
      {"rn":1,"cChiMa":"S","nJianshu":5,"cMainClrName":"红"},{"rn":1,"cChiMa":"M","nJianshu":3},
      {"rn":2,"cChiMa":"S","nJianshu":2},{"rn":1,"cChiMa":"S","nJianshu":1,"cMainClrName":"蓝"},
      {"rn":2,"cChiMa":"s","nJianshu":1},{"rn":2,"cChiMa":"XL","nJianshu":1},{"rn":2,"cChiMa":"L","nJianshu":1}]})"));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAtIndex(1)->rn, 2);
  EXPECT_EQ(list.GetAtIndex(0)->mapChiMaJianshu, (std::map<CString, int>{{u"M", 3}, {u"S", 6}}));
  EXPECT_EQ(list.GetAtIndex(0)->cMainClrName, CString(u"红"));  // the first element's colour
  EXPECT_EQ(list.setChiMa, (std::set<CString>{u"L", u"M", u"S", u"XL", u"s"}));
  EXPECT_EQ(*list.setChiMa.begin(), CString(u"L"));
  EXPECT_EQ(*list.setChiMa.rbegin(), CString(u"s"));  // lower case after upper
}

}  // namespace
