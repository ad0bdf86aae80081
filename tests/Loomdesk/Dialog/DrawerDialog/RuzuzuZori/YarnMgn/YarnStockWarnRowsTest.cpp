// The rows of 生产库存预警 from the report: four decimals, the usage as all less used and the
// shortfall as usage less stock, each from the texts before.
#include <gtest/gtest.h>

#include <string>

#include "StandardResult.h"
#include "YarnStockWarnRows.h"

namespace {

std::string Cell(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it == row.end() ? "<none>" : it->second.m_strText.ToUtf8();
}

TEST(YarnStockWarnRowsTest, FiguresPassThroughTheirFourDecimalTexts) {
  const struct {
    // First case: 12.5 less 2.25 is a usage of 10.25, and less the 4 in stock leaves a shortfall
    // of 6.25. With 20 in stock the same usage gives -9.75: a surplus stays negative and is not
    // cut off at 0.
    double stock, all, used;
    const char *stockText, *usage, *shortfall;
  } cases[] = {
      {4, 12.5, 2.25, "4.0000", "10.2500", "6.2500"},
      {20, 12.5, 2.25, "20.0000", "10.2500", "-9.7500"},
      {0.99994, 1.00004, 0.00006, "0.9999", "0.9999", "0.0000"},  // 1.0000 less 0.0001, not 0.99998
      {0, 0, 0, "0.0000", "0.0000", "0.0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.usage);
    GridRowMap row;
    YarnWarnRow(row, u"C1", u"红", c.stock, c.all, c.used);
    EXPECT_EQ(Cell(row, u"cColorName"), "C1");
    EXPECT_EQ(Cell(row, u"cColorInfo"), "红");
    EXPECT_EQ(Cell(row, u"fStockWeight"), c.stockText);
    EXPECT_EQ(Cell(row, u"fYarnUsage"), c.usage);
    EXPECT_EQ(Cell(row, u"fExpectYarnStock"), c.shortfall);
  }
}

TEST(YarnStockWarnRowsTest, OneRowPerElementInReplyOrder) {
  CStandardResult reply;
  reply.code = u"000000";
  reply.data =
      u"[{\"cColorName\":\"C3\",\"cColorInfo\":\"绿\",\"fStockWeight\":0,\"fWeightAll\":4,\"fWeightUsed\":0},"
      u"{\"cColorName\":\"C1\",\"fStockWeight\":7,\"fWeightAll\":10,\"fWeightUsed\":3}]";
  // The reply has two elements and this still gives 1, so the value is not a row count.
  ASSERT_EQ(reply.ParseData(), 1);
  const GridTableMap rows = YarnWarnRows(reply);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Cell(rows.at(0), u"cColorName"), "C3");
  EXPECT_EQ(Cell(rows.at(0), u"fExpectYarnStock"), "4.0000");
  EXPECT_EQ(Cell(rows.at(1), u"cColorName"), "C1");
  // The element has no cColorInfo, yet the row gets the cell, empty.
  EXPECT_EQ(Cell(rows.at(1), u"cColorInfo"), "");
  EXPECT_EQ(Cell(rows.at(1), u"fYarnUsage"), "7.0000");
  // 10 less 3 is a usage of 7, which the stock of 7 just covers.
  EXPECT_EQ(Cell(rows.at(1), u"fExpectYarnStock"), "0.0000");

  CStandardResult notArray;
  notArray.code = u"000000";
  notArray.data = u"{\"cColorName\":\"C1\"}";
  // The data is a single object instead of an array, and the result after it was never filled;
  // both give an empty table.
  notArray.ParseData();
  EXPECT_TRUE(YarnWarnRows(notArray).empty());
  EXPECT_TRUE(YarnWarnRows(CStandardResult()).empty());
}

}  // namespace
