// The warehouse stock reply merged by style and colours: texts compared exactly, empty and
// missing texts alike, many rows of one position summed per size, and the style ids kept.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "DBSFMgnInventory.h"
#include "GridRowCell.h"
#include "StandardResult.h"

namespace {

// The list read from one reply whose stock array is `rows`.
void Read(CDBSFMgnInventoryList& list, const std::string& rows) {
  CStandardResult result;
  result.code = u"000000";
  result.data = CString::FromUtf8(R"({"sfMgnInventoryDTOList":[)" + rows + "]}");
  list.ReadWarehouseStockReply(result);
}

// The list read from a whole reply's own text, parsed in place as the request layer hands it over.
void ReadReply(CDBSFMgnInventoryList& list, std::string text) {
  rapidjson::Document reply;
  reply.ParseInsitu<rapidjson::kParseFullPrecisionFlag>(text.data());
  list.ReadWarehouseStockReply(reply);
}

std::map<CString, int> Sizes(const CDBSFMgnInventoryList& list, int index) {
  return list.GetAtIndex(index)->mapChiMaJianshu;
}

TEST(SFMgnInventoryMergeTest, KeysAreComparedExactly) {
  const struct {
    const char* what;
    const char* second;  // the colour texts of a second row after {"cKuanhao":"K1","cMainClrName":"红"}
    int rows;
  } cases[] = {
      {"same texts", R"("cKuanhao":"K1","cMainClrName":"红")", 1},
      {"style differs in case", R"("cKuanhao":"k1","cMainClrName":"红")", 2},
      {"style in full width", R"("cKuanhao":"Ｋ1","cMainClrName":"红")", 2},
      {"texts moved between members", R"("cKuanhao":"K1","cMainClrInfo":"红")", 2},
      {"a match colour added", R"("cKuanhao":"K1","cMainClrName":"红","cMatchClrName":"白")", 2},
      {"dye lot and issuer ignored", R"("cKuanhao":"K1","cMainClrName":"红","cMainClrCylinder":"9","cCusCode":"X")", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDBSFMgnInventoryList list;
    Read(list, std::string(R"({"cKuanhao":"K1","cMainClrName":"红","cChiMa":"S","nJianshu":2},{)") + c.second +
                   R"(,"cChiMa":"S","nJianshu":3})");
    ASSERT_EQ(list.GetCount(), c.rows);
    if (c.rows == 1) {
      EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"S", 5}}));
    } else {
      EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"S", 2}}));
      EXPECT_EQ(Sizes(list, 1), (std::map<CString, int>{{u"S", 3}}));
    }
  }
}

// Each row's cells as "id=text", in the row's order.
std::vector<std::string> CellsOf(const GridRowMap& row) {
  std::vector<std::string> cells;
  for (const auto& [id, cell] : row) cells.push_back(id.ToUtf8() + "=" + cell.m_strText.ToUtf8());
  return cells;
}

TEST(SFMgnInventoryMergeTest, CandidatesKeepTheirFirstAppearanceAndSumAcrossRepeats) {
  // Styles and colours interleaved, each position seen again after others, sizes repeated and
  // new, in letters and in Chinese; a position with more sizes than a handful.
  std::string rows;
  const auto add = [&rows](const char* style, const char* colour, const std::string& size, int pieces) {
    if (!rows.empty()) rows += ',';
    rows += std::string(R"({"cKuanhao":")") + style + R"(","cMainClrInfo":"红","cMainClrName":")" + colour +
            R"(","cMatchClrInfo":"","cMatchClrName":"","cChiMa":")" + size + R"(","nJianshu":)" +
            std::to_string(pieces) + "}";
  };
  const struct {
    const char* style;
    const char* colour;
    const char* size;
    int pieces;
  } elements[] = {
      {"K2", "C1", "S", 1},    {"K1", "C1", "S", 2},   {"K2", "C2", "M", 4},     {"K2", "C1", "M", 8},
      {"K1", "C1", "S", 16},   {"K2", "C1", "S", 32},  {"K1", "C1", "均码", 64}, {"K2", "C2", "M", 128},
      {"K2", "C2", "MM", 512}, {"K2", "C2", "", 1024}, {"K2", "C2", "MM", 2048}, {"K1", "C1", "均码", 256},
  };
  for (const auto& e : elements) add(e.style, e.colour, e.size, e.pieces);
  for (int i = 0; i < 12; ++i) add("K3", "C1", "X" + std::to_string(i % 10), 1 + i);
  CDBSFMgnInventoryList list;
  Read(list, rows);
  ASSERT_EQ(list.GetCount(), 4);
  const struct {
    const char* style;
    const char* colour;
    std::map<CString, int> sizes;
  } expected[] = {
      {"K2", "C1", {{u"M", 8}, {u"S", 33}}},
      {"K1", "C1", {{u"S", 18}, {u"均码", 320}}},
      {"K2", "C2", {{u"", 1024}, {u"M", 132}, {u"MM", 2560}}},
      {"K3",
       "C1",
       {{u"X0", 12},
        {u"X1", 14},
        {u"X2", 3},
        {u"X3", 4},
        {u"X4", 5},
        {u"X5", 6},
        {u"X6", 7},
        {u"X7", 8},
        {u"X8", 9},
        {u"X9", 10}}},
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(list.GetAtIndex(i)->cKuanhao.ToUtf8(), expected[i].style);
    EXPECT_EQ(list.GetAtIndex(i)->cMainClrName.ToUtf8(), expected[i].colour);
    EXPECT_EQ(Sizes(list, i), expected[i].sizes);
  }

  // One row per candidate in that order after the rows already there, the sizes' cells and the
  // style and colour cells only, in the ids' order.
  GridTableMap table;
  GridRowSetCell(u"SnJianshu", u"old", table[0]);
  list.ToWarehouseRows(table);
  ASSERT_EQ(table.size(), 5u);
  const auto row = [](std::vector<std::string> sizes, const char* style, const char* colour) {
    for (std::string cell :
         {std::string("cKuanhao=") + style, std::string("cMainClrInfo=红"), std::string("cMainClrName=") + colour,
          std::string("cMatchClrInfo="), std::string("cMatchClrName=")})
      sizes.push_back(cell);
    std::sort(sizes.begin(), sizes.end());  // the bytes of these ids order as their texts do
    return sizes;
  };
  EXPECT_EQ(CellsOf(table.at(0)), std::vector<std::string>{"SnJianshu=old"});
  EXPECT_EQ(CellsOf(table.at(1)), row({"MnJianshu=8", "SnJianshu=33"}, "K2", "C1"));
  EXPECT_EQ(CellsOf(table.at(2)), row({"SnJianshu=18", "均码nJianshu=320"}, "K1", "C1"));
  EXPECT_EQ(CellsOf(table.at(3)), row({"nJianshu=1024", "MnJianshu=132", "MMnJianshu=2560"}, "K2", "C2"));
  std::vector<std::string> many;
  for (const auto& [size, pieces] : expected[3].sizes)
    many.push_back(size.ToUtf8() + "nJianshu=" + std::to_string(pieces));
  EXPECT_EQ(CellsOf(table.at(4)), row(many, "K3", "C1"));

  // A row already under the next key keeps its cells; the candidate's others join it.
  CDBSFMgnInventoryList one;
  Read(one, R"({"cKuanhao":"K1","cMainClrName":"C","cChiMa":"S","nJianshu":2},)"
            R"({"cKuanhao":"K1","cMainClrName":"C","cChiMa":"M","nJianshu":3})");
  GridTableMap gap;
  GridRowSetCell(u"SnJianshu", u"old", gap[1]);
  one.ToWarehouseRows(gap);
  ASSERT_EQ(gap.size(), 1u);
  EXPECT_EQ(CellsOf(gap.at(1)),
            (std::vector<std::string>{"MnJianshu=3", "SnJianshu=old", "cKuanhao=K1", "cMainClrInfo=", "cMainClrName=C",
                                      "cMatchClrInfo=", "cMatchClrName="}));
}

TEST(SFMgnInventoryMergeTest, EmptyAndMissingTextsMergeAlike) {
  CDBSFMgnInventoryList list;
  // Missing texts, empty texts, a style that is not text and a count that is not whole all
  // belong to the one row of empty texts.
  Read(list, R"({"cChiMa":"S","nJianshu":1},
      {"cKuanhao":"","cMainClrInfo":"","cMainClrName":"","cMatchClrInfo":"","cMatchClrName":"","cChiMa":"S","nJianshu":2},
      {"cKuanhao":"","cChiMa":"","nJianshu":4},{"cKuanhao":null,"cChiMa":"M","nJianshu":8},
      {"cChiMa":"M","nJianshu":16.0},{"cKuanhao":"K","cChiMa":"S","nJianshu":32})");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"", 4}, {u"M", 24}, {u"S", 3}}));
  EXPECT_EQ(Sizes(list, 1), (std::map<CString, int>{{u"S", 32}}));
  GridTableMap rows;
  list.ToWarehouseRows(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0).at(u"nJianshu").m_strText.ToUtf8(), "4") << "an empty size has a cell of its own";
  EXPECT_EQ(rows.at(0).at(u"MnJianshu").m_strText.ToUtf8(), "24");
  EXPECT_EQ(rows.at(1).at(u"cKuanhao").m_strText.ToUtf8(), "K");
}

TEST(SFMgnInventoryMergeTest, ManyRowsOfOnePositionAndTheStyleIds) {
  std::string rows;
  for (int i = 0; i < 3000; ++i) {
    if (!rows.empty()) rows += ',';
    rows += R"({"ID":)" + std::to_string(i) + R"(,"cKuanhao":"款","cMainClrName":"C","cChiMa":"S)" +
            std::to_string(i % 3) + R"(","nJianshu":1,"nStyleID":)" + std::to_string(i % 2 ? 7 : 0) + "}";
  }
  rows += R"(,{"cKuanhao":"款","cMainClrName":"D","cChiMa":"S0","nJianshu":5,"nStyleID":-12345678901})";
  CDBSFMgnInventoryList list;
  Read(list, rows);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetAtIndex(0)->ID, 0) << "the first row of the position is kept";
  EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"S0", 1000}, {u"S1", 1000}, {u"S2", 1000}}));
  EXPECT_EQ(Sizes(list, 1), (std::map<CString, int>{{u"S0", 5}}));
  std::string ids;
  for (int i = 0; i < 1500; ++i) ids += "7,";
  EXPECT_EQ(list.cStyleIDs.ToUtf8(), ids + "-12345678901") << "zero ids left out, the rest in order";

  // A second reply merges into the rows already read.
  Read(list, R"({"cKuanhao":"款","cMainClrName":"D","cChiMa":"S1","nJianshu":2})");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(Sizes(list, 1), (std::map<CString, int>{{u"S0", 5}, {u"S1", 2}}));
  EXPECT_TRUE(list.cStyleIDs.IsEmpty());
}

TEST(SFMgnInventoryMergeTest, OnlyASuccessReplyGivesRows) {
  const std::string rows = R"({"sfMgnInventoryDTOList":[{"cKuanhao":"K1","cChiMa":"S","nJianshu":2,"nStyleID":4}]})";
  const struct {
    const char* what;
    std::string reply;
    int rows;
  } cases[] = {
      {"success", R"({"code":"000000","mesg":"","data":)" + rows + "}", 1},
      {"members in another order", R"({"data":)" + rows + R"(,"mesg":"ok","code":"000000"})", 1},
      {"the first code counts", R"({"code":"000000","code":"1","mesg":"","data":)" + rows + "}", 1},
      {"a later success code does not count", R"({"code":"1","code":"000000","mesg":"","data":)" + rows + "}", 0},
      {"refused", R"({"code":"100001","mesg":"无","data":)" + rows + "}", 0},
      {"code not a text", R"({"code":0,"mesg":"","data":)" + rows + "}", 0},
      {"no mesg", R"({"code":"000000","data":)" + rows + "}", 0},
      {"code named in another case", R"({"Code":"000000","mesg":"","data":)" + rows + "}", 0},
      {"no data", R"({"code":"000000","mesg":""})", 0},
      {"data an array", R"({"code":"000000","mesg":"","data":[)" + rows + "]}", 0},
      {"data the rows' JSON as a text",
       R"({"code":"000000","mesg":"","data":"{\"sfMgnInventoryDTOList\":[{\"cKuanhao\":\"K1\",\"cChiMa\":\"S\",)"
       R"(\"nJianshu\":2,\"nStyleID\":4}]}"})",
       1},
      {"data a text that is no JSON", R"({"code":"000000","mesg":"","data":"{"})", 0},
      {"rows named in another case", R"({"code":"000000","mesg":"","data":{"SFMgnInventoryDTOList":[{}]}})", 0},
      {"not an object", "[1]", 0},
      {"not JSON", "{", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CDBSFMgnInventoryList list;
    list.cStyleIDs = u"9";
    ReadReply(list, c.reply);
    ASSERT_EQ(list.GetCount(), c.rows);
    EXPECT_EQ(list.cStyleIDs.ToUtf8(), c.rows ? "4" : "") << "the ids of the last read only";
    if (c.rows) {
      EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"S", 2}}));
    }
  }
}

TEST(SFMgnInventoryMergeTest, TextsThatAreNotUtf8MergeAsTheirRecordsRead) {
  // The reply's own bytes: a style with a byte that is no UTF-8 reads as the replacement
  // character, so it joins the row of that character written out, in either order.
  const std::string bad = "K\xff", written = "K\\ufffd";
  const auto element = [](const std::string& style, const char* size, int pieces) {
    return R"({"cKuanhao":")" + style + R"(","cMainClrInfo":"红","cMainClrName":"C","cMatchClrInfo":"",)" +
           R"("cMatchClrName":"","cChiMa":")" + size + R"(","nJianshu":)" + std::to_string(pieces) + "}";
  };
  for (const bool badFirst : {true, false}) {
    SCOPED_TRACE(badFirst ? "the bad bytes first" : "the character written out first");
    const std::string reply = R"({"code":"000000","mesg":"","data":{"sfMgnInventoryDTOList":[)" +
                              element(badFirst ? bad : written, "S", 1) + "," +
                              element(badFirst ? written : bad, "S", 2) + "," + element(bad, "M", 4) + "," +
                              element("K", "M", 8) + "]}}";
    CDBSFMgnInventoryList list;
    ReadReply(list, reply);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAtIndex(0)->cKuanhao, CString(u"K\ufffd"));
    EXPECT_EQ(Sizes(list, 0), (std::map<CString, int>{{u"M", 4}, {u"S", 3}}));
    EXPECT_EQ(Sizes(list, 1), (std::map<CString, int>{{u"M", 8}}));
  }
}

}  // namespace
