// The order save's rules as data: the colour map and its pairs, colour-group keys, the pieces
// of a matrix row, the main picture's name and the save body's members.
#include <gtest/gtest.h>

#include <vector>

#include "DBWeavingOrderDetail.h"
#include "OrderSaveSteps.h"
#include "WeaveOrderMatrix.h"
#include "WeaveOrderSaveRules.h"

namespace {

// Calls the save's plain functions on literal values and compares each complete result: a map, a
// key, a file name or the body text. The colour map is built up over repeated calls, so an entry
// that is already there decides what a later call may do. Keys and body are compared as exact
// text, so a changed separator, space or member order fails here.
TEST(OrderSaveRules, ColourMapPairsNumbersWithTextsAndKeepsTheFirstText) {
  const struct {
    const char16_t* main;
    const char16_t* mainInfo;
    const char16_t* match;
    const char16_t* matchInfo;
    ColorMap expected;
  } cases[] = {
      // A second number without a text gives no entry; the full-width comma splits too.
      {u"B1", u"", u"A1，A2", u"红", {{u"B1", u""}, {u"A1", u"红"}}},
      {u"B1", u"蓝", u"A1,A2", u"红,白", {{u"B1", u"蓝"}, {u"A1", u"红"}, {u"A2", u"白"}}},
      // Empty pieces are left out before pairing.
      {u"B1", u"蓝", u"A1,,A2", u"红,,白", {{u"B1", u"蓝"}, {u"A1", u"红"}, {u"A2", u"白"}}},
      // The main colour's text stays when a match colour names the same number.
      {u"A1", u"蓝", u"A1", u"红", {{u"A1", u"蓝"}}},
      {u"B1", u"蓝", u"", u"", {{u"B1", u"蓝"}}},
  };
  for (const auto& c : cases) {
    ColorMap map;
    AddColorsToMap(map, c.main, c.mainInfo, c.match, c.matchInfo);
    EXPECT_EQ(map, c.expected) << CString(c.match).ToUtf8();
  }
  // Starts with A1 already filled, as after an earlier row: the later text 红 must not replace 旧.
  ColorMap map{{u"A1", u"旧"}};
  AddColorsToMap(map, u"B1", u"蓝", u"A1", u"红");
  EXPECT_EQ(map[u"A1"], CString(u"旧"));
}

TEST(OrderSaveRules, PairingGoesByTheLongerList) {
  ColorMap pairs;
  // One number against two texts: the second text has no partner and is stored under the empty
  // number.
  PairColorNamesWithInfos(pairs, u"A1", u"红，白");
  EXPECT_EQ(pairs, (ColorMap{{u"A1", u"红"}, {u"", u"白"}}));
}

TEST(OrderSaveRules, ColourGroupKeysDifferByDyeLotButNotByCommaWidth) {
  // The match numbers go through NormaliseCommas before the key is built; the key itself is six
  // fields joined by semicolons.
  const CString a = ColorGroupKey(u"C01", u"藏青", u"G1", NormaliseCommas(u"C02，C04"), u"米白", u"G2");
  const CString b = ColorGroupKey(u"C01", u"藏青", u"G1", NormaliseCommas(u"C02,C04"), u"米白", u"G2");
  const CString c = ColorGroupKey(u"C01", u"藏青", u"G1", u"C02,C04", u"米白", u"G3");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(a, CString(u"C01;藏青;G1;C02,C04;米白;G2"));
}

TEST(OrderSaveRules, RowPiecesCountTheOrderedQuantity) {
  MatrixRowValues values;
  values.strMainColor = u"C01";
  // "12/40" counts 40, the part after the slash; a plain "7" counts whole. An empty cell still
  // needs its entry with 0, because at() throws on a missing key.
  values.mapSizes = {{u"S", u"12/40"}, {u"M", u"7"}, {u"L", u""}};
  GridRowMap row;
  BuildMatrixRow(values, FALSE, row);
  const auto pieces = RowPiecesBySize(row);
  EXPECT_EQ(pieces.at(u"S"), 40);
  EXPECT_EQ(pieces.at(u"M"), 7);
  EXPECT_EQ(pieces.at(u"L"), 0);
  EXPECT_EQ(pieces.count(u"MainColor"), 0u);

  CDBWeavingOrderDetailList cells;
  for (int n : {40, 7, 0}) {
    CDBWeavingOrderDetailData cell;
    cell.nQuantity = n;
    cells.AddCopy(cell);
  }
  EXPECT_EQ(SumQuantities(&cells), 47);
}

TEST(OrderSaveRules, MainPictureNamesLoseTheirFolderAndHashes) {
  const struct {
    const char16_t* path;
    const char16_t* name;
  } cases[] = {{u"C:\\订单\\图片文件\\a#1.jpg", u"a-1.jpg"}, {u"/tmp/b.png", u"b.png"}, {u"c#.jpg", u"c-.jpg"}};
  for (const auto& c : cases) EXPECT_EQ(MainPictureName(c.path), CString(c.name));
}

TEST(OrderSaveRules, SaveBodyMembersInOrderWithTheColourMapEscaped) {
  OrderSaveBodyParts parts;
  parts.rd = u"{\"ID\":3}";
  parts.details = u"[]";
  parts.weights = u"[{\"fWeight\":0.2205}]";
  parts.colorMap = {{u"C\"1", u"红\\蓝"}, {u"C2", u"白"}};
  EXPECT_EQ(AssembleOrderSaveBody(parts),
            CString(u"{\"rd\":{\"ID\":3},\"details\":[],\"weights\":[{\"fWeight\":0.2205}],\"ajsrList\":[],"
                    u"\"colorMap\":{\"C\\\"1\": \"红\\\\蓝\",\"C2\": \"白\"}}"));
  // With no colours the member disappears instead of being written as {}, while ajsrList was []
  // when unset. bUpdateBarCode was absent above and appears once it is set to 1.
  parts.colorMap.clear();
  parts.ajsrList = u"[{\"nJianshu\":5}]";
  parts.bUpdateBarCode = 1;
  EXPECT_EQ(AssembleOrderSaveBody(parts),
            CString(u"{\"rd\":{\"ID\":3},\"details\":[],\"weights\":[{\"fWeight\":0.2205}],"
                    u"\"ajsrList\":[{\"nJianshu\":5}],\"bUpdateBarCode\":1}"));
}

}  // namespace
