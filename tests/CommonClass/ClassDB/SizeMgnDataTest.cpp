// The size charts in memory: an order's chart, the schemes joined from the two
// replies, the part order, and the rows and numbers a save sends.
#include <gtest/gtest.h>

#include <memory>

#include "SizeMgnData.h"
#include "WeavSizeMgnData.h"

namespace {

// The row is a local that ends with this call, so the chart has to keep its own copy. Each row
// names the same scheme, and that is the name the copied chart is expected to show.
void AddWeavRow(CWeavSizeMgnData& chart, const CString& part, const CString& size, double value) {
  CDBWeavSizeDatas row;
  row.cPosition = part;
  row.cSize = size;
  row.fData = value;
  row.cScheme = u"默认方案";
  chart.AddMeasurement(row);
}

// Size S has two rows and M only one, as 衣长 has no M. RowsForSizes relies on this: M alone gives 1
// record, both sizes give 3.
void Fill(CWeavSizeMgnData& chart) {
  AddWeavRow(chart, u"胸围", u"S", 90);
  AddWeavRow(chart, u"胸围", u"M", 94);
  AddWeavRow(chart, u"衣长", u"S", 62);
}

TEST(WeavSizeMgnData, ClearAndCopy) {
  CWeavSizeMgnData empty;
  empty.Clear();
  EXPECT_TRUE(empty.m_schemeName.IsEmpty());
  EXPECT_TRUE(empty.m_rows.IsEmpty());

  CWeavSizeMgnData chart;
  Fill(chart);
  ASSERT_EQ(chart.m_rows.GetCount(), 3);
  // Copying an empty chart over a filled one must leave nothing behind: name, sizes, parts and
  // rows all go.
  chart.CopyFrom(empty);
  EXPECT_TRUE(chart.m_schemeName.IsEmpty());
  EXPECT_TRUE(chart.m_sizes.empty());
  EXPECT_TRUE(chart.m_parts.empty());
  EXPECT_TRUE(chart.m_rows.IsEmpty());

  CWeavSizeMgnData source;
  Fill(source);
  chart.CopyFrom(source);
  // The source is emptied before the checks, so rows shared with it would be gone by then.
  source.Clear();
  ASSERT_EQ(chart.m_rows.GetCount(), 3);  // a deep copy
  EXPECT_EQ(chart.m_schemeName, CString(u"默认方案"));
  // The rows come as S, M, S; each size is listed once, in the order it first appears.
  EXPECT_EQ(chart.m_sizes, (std::vector<CString>{u"S", u"M"}));
}

TEST(WeavSizeMgnData, RowsForSizes) {
  struct Case {
    const char* name;
    std::vector<CString> sizes;
    CString json;
    int stamped;  // records of the chart given the order id
  };
  // An empty json means the text itself is not compared and only its records are counted. The
  // lower-case sizes match nothing, so sizes are compared exactly.
  const Case cases[] = {
      {"no sizes", {}, u"[]", 0},
      {"no match", {u"XL"}, u"[]", 0},
      {"case differs", {u"s", u"m"}, u"[]", 0},
      {"one size", {u"M"}, CString(), 1},
      {"both sizes", {u"S", u"M"}, CString(), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CWeavSizeMgnData chart;
    Fill(chart);
    CString out;
    chart.GetRowsForSizes(out, c.sizes, 41);
    if (!c.json.IsEmpty()) {
      EXPECT_EQ(out, c.json);
    }
    int stamped = 0, written = 0;
    // Two counts must agree: the chart's own records that now carry order id 41, and the nWeavID
    // members written to the text, one for each record. The stamp thus lands in the chart as well
    // as in the output.
    for (int i = 0; i < chart.m_rows.GetCount(); ++i) stamped += chart.m_rows.GetAtIndex(i)->nWeavID == 41 ? 1 : 0;
    for (int at = out.Find(u"\"nWeavID\""); at >= 0; at = out.Find(u"\"nWeavID\"", at + 1)) ++written;
    EXPECT_EQ(stamped, c.stamped);
    EXPECT_EQ(written, c.stamped);
    EXPECT_EQ(chart.m_rows.GetCount(), 3);  // records of other sizes stay in the chart
  }
}

void AddHeader(CDBSizeSchemeList& headers, const CString& name, const CString& mark = CString()) {
  auto header = std::make_unique<CDBSizeScheme>();
  header->cName = name;
  header->cMark = mark;
  // The list takes a raw pointer, so release gives the record up to it; keeping it in the
  // unique_ptr would free it at the end of this function.
  headers.AddTail(header.release());
}

// The scheme goes into both cName and cSchemeName, so these tests do not show which of the two
// Join matches on.
void AddInfo(CDBSizeSchemeInfoList& infos, const CString& scheme, const CString& part, const CString& size, int sort,
             const CString& remark = CString(), double value = 1) {
  auto info = std::make_unique<CDBSizeSchemeInfoData>();
  info->cName = scheme;
  info->cSchemeName = scheme;
  info->cPosition = part;
  info->cSize = size;
  info->iSort = sort;
  info->cRemark = remark;
  info->fData = value;
  infos.AddTail(info.release());
}

TEST(SizeMgnList, JoinsHeadersAndRows) {
  CDBSizeSchemeList headers;
  AddHeader(headers, u"默认方案", u"平铺");
  AddHeader(headers, u"空方案");
  CDBSizeSchemeInfoList infos;
  AddInfo(infos, u"默认方案", u"A", u"S", 1);
  AddInfo(infos, u"默认方案", u"A", u"M", 2, u"后来的说明");
  AddInfo(infos, u"默认方案", u"B", u"S", 3, u"B说明");
  AddInfo(infos, u"默认方案", u"B", u"M", 4);
  AddInfo(infos, u"默认方案", CString(), u"L", 5);  // no part: dropped
  AddInfo(infos, u"别的厂", u"C", u"S", 1);         // no such scheme: dropped
  CSizeMgnList schemes;
  schemes.Join(headers, infos);
  ASSERT_EQ(schemes.GetCount(), 2);
  const CSizeMgnData* scheme = schemes.FindByName(u"默认方案");
  ASSERT_NE(scheme, nullptr);
  EXPECT_EQ(scheme->cMark, CString(u"平铺"));
  // The L of the row without a part is missing, so a dropped row adds no size either.
  EXPECT_EQ(scheme->m_sizes, (std::vector<CString>{u"S", u"M"}));
  ASSERT_EQ(scheme->m_parts.size(), 2u);
  EXPECT_EQ(scheme->m_parts[0], (SizePartPair{u"A", CString()}));  // the first row's remark, empty
  EXPECT_EQ(scheme->m_parts[1], (SizePartPair{u"B", u"B说明"}));
  EXPECT_EQ(scheme->m_rows.GetCount(), 4);
  // A header without rows still becomes a scheme, only an empty one.
  const CSizeMgnData* empty = schemes.FindByName(u"空方案");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->m_rows.IsEmpty());
  // The trailing space makes it another name; the lookup does not trim.
  EXPECT_EQ(schemes.FindByName(u"默认方案 "), nullptr);

  SizePartOrder order;
  BuildPartOrder(order, scheme);
  // There is one entry for each row, not for each part, so A and B both appear twice.
  EXPECT_EQ(order, (SizePartOrder{{u"A", 1}, {u"A", 2}, {u"B", 3}, {u"B", 4}}));
  // The order still holds four entries here, so a null scheme has to clear it rather than leave it
  // alone.
  BuildPartOrder(order, nullptr);
  EXPECT_TRUE(order.empty());

  CSizeMgnList none;
  // Without headers no row has a scheme to belong to, so all of them are dropped.
  none.Join(CDBSizeSchemeList(), infos);
  EXPECT_TRUE(none.IsEmpty());
}

TEST(SizeMgnList, PartOrderOfEqualSortsKeepsTheReplyOrder) {
  CDBSizeSchemeList headers;
  AddHeader(headers, u"童装&小");
  CDBSizeSchemeInfoList infos;
  AddInfo(infos, u"童装&小", u"衣长", u"S", 3);
  AddInfo(infos, u"童装&小", u"袖长", u"S", 2);
  AddInfo(infos, u"童装&小", u"胸围", u"S", 2);
  AddInfo(infos, u"童装&小", u"领高", u"S", 1);
  CSizeMgnList schemes;
  schemes.Join(headers, infos);
  SizePartOrder order;
  BuildPartOrder(order, schemes.FindByName(u"童装&小"));
  // Rows are sorted by iSort and then numbered from 1 by place, so the sorts 3, 2, 2, 1 become 4,
  // 2, 3, 1. 袖长 stays ahead of 胸围, as in the reply, though both have sort 2.
  EXPECT_EQ(order, (SizePartOrder{{u"领高", 1}, {u"袖长", 2}, {u"胸围", 3}, {u"衣长", 4}}));
  EXPECT_EQ(PartOrderNumber(order, u"胸围"), 3);
  // Numbers start at 1, so 0 is free to mean a part that is not in the order.
  EXPECT_EQ(PartOrderNumber(order, u"肩宽"), 0);
  EXPECT_EQ(PartOrderLargest(order), 4);
}

TEST(SizeMgnData, CopyAllIsDeep) {
  CDBSizeSchemeList headers;
  AddHeader(headers, u"甲", u"说明");
  CDBSizeSchemeInfoList infos;
  AddInfo(infos, u"甲", u"A", u"S", 1, CString(), 80);
  CSizeMgnList schemes;
  schemes.Join(headers, infos);
  CSizeMgnData copy;
  copy.CopyAll(schemes.FindByName(u"甲"));
  // Deleting the schemes first proves that the copy owns its rows and header texts.
  schemes.DeleteAll();
  EXPECT_EQ(copy.cName, CString(u"甲"));
  EXPECT_EQ(copy.cMark, CString(u"说明"));
  ASSERT_EQ(copy.m_rows.GetCount(), 1);
  EXPECT_DOUBLE_EQ(copy.m_rows.GetAtIndex(0)->fData, 80);
  copy.Reset();
  EXPECT_TRUE(copy.m_rows.IsEmpty());
  EXPECT_EQ(copy.cName, CString(u"甲"));  // the header stays
}

TEST(SizeMgnData, SaveRowsAreNumberedPerSchemeAndStopAtAnEmptyScheme) {
  CDBSizeSchemeList headers;
  AddHeader(headers, u"甲");
  AddHeader(headers, u"乙");
  CDBSizeSchemeInfoList infos;
  AddInfo(infos, u"甲", u"A", u"S", 7);
  AddInfo(infos, u"甲", u"A", u"M", 9);
  AddInfo(infos, u"乙", u"B", u"S", 4);
  CSizeMgnList schemes;
  schemes.Join(headers, infos);
  CDBSizeSchemeDataList rows;
  CString empty;
  ASSERT_TRUE(CollectSchemeRows(rows, schemes, u"F1", empty));
  ASSERT_EQ(rows.GetCount(), 3);
  // The incoming sorts 7, 9 and 4 are not kept: 甲 gets 1 and 2, and the numbering starts again at
  // 1 for 乙.
  const int sorts[] = {1, 2, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(rows.GetAtIndex(i)->iSort, sorts[i]);
    EXPECT_EQ(rows.GetAtIndex(i)->cUCode, CString(u"F1"));
  }

  AddHeader(headers, u"空");
  schemes.Join(headers, infos);
  // rows still holds the three records of the first call, so a failure must empty it and not leave
  // a partial save. The name of the scheme without rows comes back in the last argument.
  EXPECT_FALSE(CollectSchemeRows(rows, schemes, u"F1", empty));
  EXPECT_EQ(empty, CString(u"空"));
  EXPECT_TRUE(rows.IsEmpty());
}

TEST(SizeMgnData, PartSortSendsWhatTheSharedListLacksOrNumbersOtherwise) {
  CDBSizePartList shared;
  for (const auto& [name, sort] : std::vector<std::pair<CString, int>>{{u"A", 1}, {u"B", 5}}) {
    auto part = std::make_unique<CDBSizePartData>();
    part->cName = name;
    part->iSort = sort;
    shared.AddTail(part.release());
  }
  CDBSizePartList out;
  // A has the same number in the shared list, so there is nothing to send and the result is false.
  EXPECT_FALSE(PartSortChanges(out, {{u"A", 1}}, shared, u"F1"));
  EXPECT_TRUE(out.IsEmpty());
  // A is unchanged and skipped, B has 5 in the shared list but 2 here, and C is not there at all,
  // so B, C and C again are sent.
  EXPECT_TRUE(PartSortChanges(out, {{u"A", 1}, {u"B", 2}, {u"C", 3}, {u"C", 4}}, shared, u"F1"));
  ASSERT_EQ(out.GetCount(), 3);
  EXPECT_EQ(out.GetAtIndex(0)->cName, CString(u"B"));
  EXPECT_EQ(out.GetAtIndex(0)->iSort, 2);
  EXPECT_EQ(out.GetAtIndex(2)->iSort, 4);  // repeated names give repeated records
  EXPECT_EQ(out.GetAtIndex(2)->cUCode, CString(u"F1"));

  // The three earlier records are replaced, not added to. An empty name still gets a record, and
  // new parts are given sort 0.
  NewPartRecords(out, {u"胸围", CString()}, u"F1");
  ASSERT_EQ(out.GetCount(), 2);
  EXPECT_EQ(out.GetAtIndex(1)->iSort, 0);
}

}  // namespace
