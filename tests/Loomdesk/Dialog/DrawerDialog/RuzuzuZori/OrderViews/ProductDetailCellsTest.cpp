// The cells of a production-details row: the clamped counts, the process columns and the
// picture cell.
#include <gtest/gtest.h>

#include "DlgFZDProductDetails.h"

namespace {

tagFZDProcessInfo Step(const char16_t* name, int sent, int received) {
  tagFZDProcessInfo step;
  step.cProName = name;
  step.nSendNum = sent;
  step.nRecvNum = received;
  return step;
}

CString Text(const GridRowMap& cells, const CString& field) {
  auto it = cells.find(field);
  return it == cells.end() ? CString(u"<none>") : it->second.m_strText;
}

TEST(ProductDetailCellsTest, CountsNeverGoBelowZeroAndMissingProcessesShowZero) {
  const std::vector<CString> columns = {u"横机发出", u"横机收回", u"横机未发出", u"横机未收回",
                                        u"套口发出", u"套口收回", u"套口未发出", u"套口未收回"};
  struct Case {
    const char* name;
    int quantity, shipped;
    std::vector<tagFZDProcessInfo> steps;
    // Holds only the cells a case is about; other cells of the row are not compared.
    std::map<CString, CString> expected;
  };
  // Unsent is ordered less sent and unreceived is sent less received: 60 ordered, 40 sent and 37
  // received give 20 and 3. With 10, 12 and 15 the differences are -2 and -3, and both show 0.
  const Case cases[] = {
      {"no processes", 10, 4, {}, {{u"nUnFahuoNum", u"6"}, {u"横机发出", u"0"}, {u"套口未收回", u"0"}}},
      {"more shipped than ordered", 10, 12, {}, {{u"nUnFahuoNum", u"0"}}},
      {"sent and received",
       60,
       0,
       {Step(u"横机", 40, 37)},
       {{u"横机发出", u"40"},
        {u"横机收回", u"37"},
        {u"横机未发出", u"20"},
        {u"横机未收回", u"3"},
        {u"套口发出", u"0"}}},
      {"more sent than ordered, more received than sent",
       10,
       0,
       {Step(u"横机", 12, 15)},
       {{u"横机未发出", u"0"}, {u"横机未收回", u"0"}}},
      {"a process without a column keeps its cells",
       5,
       0,
       {Step(u"手缝", 2, 1)},
       {{u"手缝发出", u"2"}, {u"横机发出", u"0"}}},
  };
  for (const Case& c : cases) {
    tagFZDProductRow row;
    row.nquantity = c.quantity;
    row.nDeliveryNum = c.shipped;
    // The size before the insertion is the next key, so the steps are numbered from 0 in the order
    // given.
    for (const auto& step : c.steps) row.transInfo[static_cast<int>(row.transInfo.size())] = step;
    const GridRowMap cells = ProductDetailCells(row, columns);
    for (const auto& [field, text] : c.expected) EXPECT_EQ(Text(cells, field), text) << c.name << " " << field.ToUtf8();
  }
}

TEST(ProductDetailCellsTest, ThePictureCellLiesInTheOrdersFolderOrStaysEmpty) {
  struct Case {
    const char16_t* order;
    const char16_t* picture;
    bool shown;
  };
  // Only a plain order number with a plain file name gives a path. Dots or separators that would
  // lead out of the order's folder leave the cell empty, as does a missing picture name.
  const Case cases[] = {{u"JG1", u"main.jpg", true},
                        {u"..", u"main.jpg", false},
                        {u"JG1", u"..\\..\\x.jpg", false},
                        {u"a/b", u"main.jpg", false},
                        {u"JG1", u"", false}};
  for (const Case& c : cases) {
    tagFZDProductRow row;
    row.cWeaveOrder = c.order;
    row.cMainPic = c.picture;
    // No process columns are passed: the picture cell must be there without them, and at() fails
    // the test if it is not.
    const GridRowMap cells = ProductDetailCells(row, {});
    const GridRowCell& cell = cells.at(u"cMainPic");
    // The kind is the same with and without a picture; only the text differs.
    EXPECT_EQ(cell.m_byCellKind, 13);
    if (c.shown)
      EXPECT_NE(cell.m_strText.Find(u"发织单库\\JG1\\图片文件\\main.jpg"), -1) << cell.m_strText.ToUtf8();
    else
      EXPECT_TRUE(cell.m_strText.IsEmpty()) << CString(c.order).ToUtf8() << " " << CString(c.picture).ToUtf8();
  }
}

TEST(ProductDetailCellsTest, EveryProcessHasFourColumns) {
  // The order counts as well: sent, received, unsent, unreceived.
  EXPECT_EQ(ProcessColumnNames(u"套口"),
            (std::vector<CString>{u"套口发出", u"套口收回", u"套口未发出", u"套口未收回"}));
}

}  // namespace
