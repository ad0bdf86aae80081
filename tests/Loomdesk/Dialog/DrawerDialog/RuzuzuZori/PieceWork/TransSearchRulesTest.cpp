// 收发明细's rules: the search body byte for byte, the column filters and their codes, the
// views, the own-records rule, the rows (state words, estimated weight, pay in cents, the ids
// every row carries), the id lists, the process of a staff change, the weight entry and the
// deletion's parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "Decimal.h"
#include "DlgWeightReceiveSFSum.h"
#include "DlgWeightReceiveSearch.h"

namespace {

// Every scalar, the page and size included, goes out as a quoted string with no space after its
// colon, while each map member has one space there. The comparison is on the whole text, so member
// order and spacing are part of the rule.
TEST(TransSearchRulesTest, TheBodyIsWrittenByteForByte) {
  TransSearchFilters filters;
  filters.factory = u"DEMO01";
  filters.startDate = u"2026-03-01";
  filters.endDate = u"2026-03-31";
  filters.state = u"未收回";
  filters.userId = u"全部";
  // The text holds a quote and a backslash, and both must come out escaped or the body would stop
  // being valid JSON.
  filters.likeField = u"JG\"01\\";
  filters.processName = u"横机";
  EXPECT_EQ(TransSearchBody(filters, 1, 50).ToUtf8(),
            R"({"cucode":"DEMO01","startDate":"2026-03-01","endDate":"2026-03-31","sstate":"未收回","suserId":"全部",)"
            R"("slikeField":"JG\"01\\","sproName":"横机","npage":"1","nsize":"50","nmerge":"0","nIgnoreUser":"0",)"
            R"("sortMap": {},"mapFilter": {},"exactMatchMap": {},"statisticsMap": {}})");
  // View 3 moves two members at once: nmerge becomes 1, and nIgnoreUser becomes 2, the kind that
  // TransMergeKindOfView gives for view 3. The maker adds sMaker after the last map; the first
  // body, with no maker set, has no such member.
  filters.view = 3;
  filters.maker = u"wenyuan";
  filters.sortMap = TransSortMember(u"dRecordTime", false);
  // The members are given with nReceiptNum first but are expected with fZongGongJia first, so the
  // output follows the field names and not the order of the call.
  filters.statisticsMap = TransStatisticsMembers({{u"nReceiptNum", 1}, {u"fZongGongJia", 1}});
  EXPECT_EQ(TransSearchBody(filters, 3, 20).ToUtf8(),
            R"({"cucode":"DEMO01","startDate":"2026-03-01","endDate":"2026-03-31","sstate":"未收回","suserId":"全部",)"
            R"("slikeField":"JG\"01\\","sproName":"横机","npage":"3","nsize":"20","nmerge":"1","nIgnoreUser":"2",)"
            R"("sortMap": {"dRecordTime": "d"},"mapFilter": {},"exactMatchMap": {},)"
            R"("statisticsMap": {"fZongGongJia": "1","nReceiptNum": "1"},"sMaker":"wenyuan"})");
}

TEST(TransSearchRulesTest, ColumnFiltersGoToTheirMapsWithTheCodes) {
  struct Case {
    const char* name;
    // The byte is the match mode: 0 for 包含 sends a plain column to mapFilter, 1 for 相等 sends it to
    // the exact map.
    std::map<CString, std::pair<BYTE, CString>> texts;
    const char* mapFilter;
    const char* exact;
  };
  // State and operation columns are translated to codes and stay in mapFilter whatever the mode,
  // as 按重量 with mode 1 shows; its upper-case key also shows that the column name is matched
  // without regard to case. 发出未收回 contains 收回 as well, so 发 has to decide first, or the filter
  // would send 1 instead of 0. A state word that fits neither sends nothing.
  const Case cases[] = {
      {"收回", {{u"nRecordType", {0, u"收回"}}}, R"("nRecordType":"1")", ""},
      {"发出未收回 holds 发", {{u"nRecordType", {0, u"发出未收回"}}}, R"("nRecordType":"0")", ""},
      {"a state in no words", {{u"nRecordType", {0, u"其它"}}}, "", ""},
      {"按件数", {{u"cOperatype", {0, u"按件数"}}}, R"("nOperatype":"2")", ""},
      {"按条码", {{u"cOperatype", {0, u"按条码"}}}, R"("nOperatype":"1")", ""},
      {"按重量", {{u"COPERATYPE", {1, u"按重量"}}}, R"("nOperatype":"3")", ""},
      {"相等 on 加工单号", {{u"cWeaveOrder", {1, u"JG01"}}}, "", R"("cWeaveOrder": "JG01")"},
      {"包含 and 相等 together",
       {{u"cKuanhao", {0, u"K\"1"}}, {u"cUserName", {1, u"张三"}}, {u"cChiMa", {0, u"M"}}},
       R"("cChiMa": "M","cKuanhao": "K\"1")",
       R"("cUserName": "张三")"},
      {"empty texts send nothing", {{u"cWeaveOrder", {0, u""}}}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both outputs start with old text, so a function that appended, or left an output alone when
    // it had nothing to send, would fail here.
    CString mapFilter = u"old", exact = u"old";
    TransColumnFilters(c.texts, mapFilter, exact);
    EXPECT_EQ(mapFilter.ToUtf8(), c.mapFilter);
    EXPECT_EQ(exact.ToUtf8(), c.exact);
  }
  EXPECT_EQ(TransSortMember(u"ID", true).ToUtf8(), R"("ID": "a")");
  // No sort column gives an empty member, which leaves sortMap as {} in the body.
  EXPECT_EQ(TransSortMember(u"", true).ToUtf8(), "");
}

TEST(TransSearchRulesTest, ViewsFlagsAndPrompts) {
  const struct {
    // At most one flag is set in these cases, and the flag at index i selects view i + 1; with
    // none set the view is 0. Views 0 and 1 share kind 0, and from there on the kind is the view
    // less one.
    std::array<int, 5> flags;
    int view, kind;
    const char16_t* prompt;
  } cases[] = {{{0, 0, 0, 0, 0}, 0, 0, u"请输入加工单号或款号搜索"}, {{1, 0, 0, 0, 0}, 1, 0, u"请输入加工单号搜索"},
               {{0, 1, 0, 0, 0}, 2, 1, u"请输入加工单号搜索"},       {{0, 0, 1, 0, 0}, 3, 2, u"请输入款号搜索"},
               {{0, 0, 0, 1, 0}, 4, 3, u"请输入款号搜索"},           {{0, 0, 0, 0, 1}, 5, 4, u"请输入款号搜索"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    EXPECT_EQ(TransViewOfFlags(c.flags), c.view);
    EXPECT_EQ(TransMergeKindOfView(c.view), c.kind);
    EXPECT_EQ(TransPromptOfView(c.view), CString(c.prompt));
  }
}

// Own records only: feature 155 restricts everyone but a manager and "admin"; the duty 管理员
// (not asked here) counts for nothing.
TEST(TransSearchRulesTest, OnlyAManagerOrAdminSeesEveryonesRecords) {
  const struct {
    const char16_t* user;
    int manager;
    bool feature;
    bool ownOnly;
  } cases[] = {{u"wenyuan", 0, true, true},
               {u"wenyuan", 1, true, false},
               {u"ADMIN", 0, true, false},
               {u"admin", 0, true, false},
               {u"wenyuan", 0, false, false}};
  for (const auto& c : cases)
    EXPECT_EQ(TransOwnRecordsOnly(c.user, c.manager, c.feature), c.ownOnly) << CString(c.user).ToUtf8() << c.manager;
}

TEST(TransSearchRulesTest, PagingAsksForPageOneBeyondTheRecords) {
  const struct {
    // 120 records at 50 a page make 3 pages, so page 5 falls back to page 1 while page 3 is kept.
    // No records still count as one page, a page size of 0 works as 1 (3 records, 3 pages), and
    // page 0 becomes 1.
    int page, rows, count, fetched, pages;
  } cases[] = {{1, 50, 0, 1, 1}, {5, 50, 120, 1, 3}, {3, 50, 120, 3, 3}, {2, 0, 3, 2, 3}, {0, 15, 30, 1, 2}};
  for (const auto& c : cases) {
    int pages = 0;
    EXPECT_EQ(SfSumPageToAsk(c.page, c.rows, c.count, pages), c.fetched);
    EXPECT_EQ(pages, c.pages);
  }
}

std::unique_ptr<CDBViewWeightReceiveDetailData> Record(long long id, int type, int pieces, double unitWeight,
                                                       double pay) {
  auto record = std::make_unique<CDBViewWeightReceiveDetailData>();
  record->ID = id;
  record->nRecordType = type;
  record->nReceiptNum = pieces;
  record->fUnitWeightReal = unitWeight;
  record->fZongGongJia = pay;
  record->cWeaveOrder = u"JG01";
  return record;
}

TEST(TransSearchRulesTest, RowsCarryTheIdsAndShowStateEstimateAndPay) {
  CDBViewWeightReceiveDetailList records;
  // An id of 2 to the power 40 does not fit in 32 bits, so a narrowing anywhere on the way to the
  // cell would change the digits checked below.
  records.AddTail(Record(1LL << 40, 0, 12, 0.2, 6.0).release());
  // 3 × 0.12345 is 0.37035, a half at the fifth decimal place, which must round up to 0.3704.
  records.AddTail(Record(7, 1, 3, 0.12345, 3.45).release());
  // Only four columns are asked for; the loop below proves that the fields the row actions need
  // are added to them.
  const std::vector<CString> fields = TransRowFields({u"cUserName", u"nRecordType", u"cEstimatedWeight", u"ID"});
  for (const char16_t* carried : {u"ID", u"cUserID", u"cWeaveOrder", u"cBarCode", u"cProName", u"nReceiptNum",
                                  u"fReceiptWeight", u"fUnitGongJia", u"fZongGongJia", u"cUserName"})
    EXPECT_NE(std::find(fields.begin(), fields.end(), CString(carried)), fields.end()) << CString(carried).ToUtf8();
  // The unreceived filter changes the wording of issued records only; a received one reads 收回
  // either way.
  const struct {
    bool unreceived;
    const char16_t* firstState;
  } filters[] = {{false, u"发出"}, {true, u"发出未收回"}};
  for (const auto& f : filters) {
    const GridTableMap rows = TransSearchRows(records, fields, true, true, f.unreceived);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.at(0).at(u"nRecordType").m_strText, CString(f.firstState));
    EXPECT_EQ(rows.at(1).at(u"nRecordType").m_strText, CString(u"收回"));
    EXPECT_EQ(rows.at(0).at(u"ID").m_strText, CString(u"1099511627776"));
    EXPECT_EQ(rows.at(0).at(u"cEstimatedWeight").m_strText, CString(u"2.4000"));
    EXPECT_EQ(rows.at(1).at(u"cEstimatedWeight").m_strText, CString(u"0.3704"));
    EXPECT_EQ(rows.at(0).at(u"fZongGongJia").m_strText, CString(u"6.00"));
    EXPECT_EQ(rows.at(1).at(u"fZongGongJia").m_strText, CString(u"3.45"));
    EXPECT_EQ(rows.at(0).at(u"fZongGongJia").m_byValueType, 2);
  }
  // Hidden state and estimate columns get no cells of their own.
  const GridTableMap plain = TransSearchRows(records, fields, false, false, false);
  EXPECT_EQ(plain.at(0).count(u"cEstimatedWeight"), 0u);
}

// A field left out here has no cell at all, which differs from a cell with empty text; the id list
// test depends on that difference.
GridRowMap Row(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
  GridRowMap row;
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  return row;
}

TEST(TransSearchRulesTest, IdListsProcessesWeightsPayAndDeletionParts) {
  GridTableMap rows;
  rows[0] = Row({{u"ID", u"11"}, {u"cWeaveOrder", u"A"}, {u"cBarCode", u""}, {u"nRecordType", u"发出"}});
  rows[1] = Row({{u"ID", u"12"}, {u"cWeaveOrder", u"A"}});
  rows[2] = Row({{u"ID", u"13"}, {u"cWeaveOrder", u"A"}, {u"cBarCode", u"B"}, {u"nRecordType", u"收回"}});
  rows[3] = Row({{u"cWeaveOrder", u"A"}});
  EXPECT_EQ(TransIdList(rows, {u"ID"}), CString(u"11,12,13"));
  // A row counts only if it has a cell for every named field. Row 0 passes with an empty barcode,
  // row 1 drops out for having no barcode cell, and row 3 for having no ID.
  EXPECT_EQ(TransIdList(rows, {u"ID", u"cWeaveOrder", u"cBarCode"}), CString(u"11,13"));
  EXPECT_EQ(TransDeleteParts(rows), (std::vector<CString>{u"13", u"11"}));  // receipts first

  // Order matters: blank names before the first real one are passed over, but a blank after it
  // counts as a different process. All blank is still agreement, with an empty process.
  const struct {
    std::vector<CString> names;
    bool one;
    const char16_t* process;
  } processes[] = {
      {{u"", u"A", u"A"}, true, u"A"}, {{u"A", u""}, false, u""}, {{u"A", u"B"}, false, u""}, {{u"", u""}, true, u""}};
  for (const auto& c : processes) {
    CString process;
    const bool one = TransCommonProcess(c.names, process);
    EXPECT_EQ(one, c.one);
    // The process text is only checked on agreement, so callers should not rely on it after false.
    if (one) {
      EXPECT_EQ(process, CString(c.process));
    }
  }

  const struct {
    const char16_t* text;
    TransWeightEntry entry;
    const char16_t* weight;
  } weights[] = {
      {u"1.23456", TransWeightEntry::kWeight, u"1.2346"}, {u"12a", TransWeightEntry::kNotNumeric, u"12.0000"},
      {u"0", TransWeightEntry::kNotPositive, u"0.0000"},  {u"-1", TransWeightEntry::kNotPositive, u"-1.0000"},
      {u"", TransWeightEntry::kNotPositive, u"0.0000"},   {u" 2.5 ", TransWeightEntry::kWeight, u"2.5000"}};
  for (const auto& c : weights) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // The preset -9 shows that the weight is written even when the entry is refused: 12a yields 12
    // along with kNotNumeric. Empty text reads as zero and is therefore kNotPositive.
    double weight = -9;
    EXPECT_EQ(TransReadWeight(c.text, weight), c.entry);
    EXPECT_EQ(ExactWeightText(weight), CString(c.weight));
  }
  EXPECT_EQ(TransPayText(u"12", 0.5), CString(u"6.00"));
  // 1.15 has no exact binary form and the product can fall just under 3.45, so cutting off the
  // digits instead of rounding could show 3.44.
  EXPECT_EQ(TransPayText(u"3", 1.15), CString(u"3.45"));
  EXPECT_EQ(TransPayText(u"100000", 0.01), CString(u"1000.00"));
}

TEST(TransSearchRulesTest, DeletionPartsKeepTheRequestLineShort) {
  GridTableMap rows;
  // Each id has 13 digits, so the 500 of one kind joined by commas take 500 × 14 - 1 = 6999
  // characters. That is over the limit of 6000, and each kind has to be split.
  for (int i = 0; i < 1000; ++i) {
    CString id;
    id.Format(u"%lld", (1LL << 40) + i);
    rows[i] =
        Row({{u"ID", id}, {u"cWeaveOrder", u"A"}, {u"cBarCode", u""}, {u"nRecordType", i % 2 ? u"收回" : u"发出"}});
  }
  const std::vector<CString> parts = TransDeleteParts(rows);
  // More than two parts proves a split by length and not just by kind; the assertion also keeps
  // front() below from running on an empty list.
  ASSERT_GT(parts.size(), 2u);
  int ids = 0;
  for (const CString& part : parts) {
    EXPECT_LE(part.GetLength(), 6000);
    EXPECT_NE(part.Right(1), CString(u","));
    // A part holds one id more than it has commas, which is valid because no part ends in a comma.
    // The total then shows a lost or repeated id.
    ids += 1 + static_cast<int>(std::count(part.GetString(), part.GetString() + part.GetLength(), u','));
  }
  EXPECT_EQ(ids, 1000);
  // Odd rows are the receipts, so the first part must begin with the id of row 1, not row 0.
  EXPECT_TRUE(parts.front().Find(u"1099511627777") == 0);  // the first receipt
}

}  // namespace
