// The record searches' rules without a window: the list-request body byte for byte, paging, the
// picked supplier's code, the ids of checked rows, and both bills (merge, supplier totals,
// grouping) with their data sets as golden files.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DBSupplierStatements.h"
#include "Golden.h"
#include "YarnRecordSearchRules.h"

namespace {

// A field that is not listed gets no cell at all, which is not the same as a cell with empty text.
// The id test below needs both kinds.
GridRowMap Row(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
  GridRowMap row;
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  return row;
}

// Whole texts are compared, so spacing and key order count too. The sums come out in key order,
// fAmount before fWeight although the query lists fWeight first, while the page's own items keep
// the order given: ctype stays ahead of cYarnFactory.
TEST(YarnRecordSearchBodyTest, CarriesFilterBarSortSumsAndThePagesOwnItemsByteForByte) {
  const struct {
    const char* name;
    // Filled in order: filters by field as type and text, the optional sort field with its
    // direction, then sum types by field. Filter type 0 goes to fuzzymatchMap, 1 to exactMatchMap
    // and 2 to neither. A sort flag of true is written "a", false "d".
    CGridListQuery query;
    // Items the page adds to exactMatchMap itself, behind those of the filter bar.
    std::vector<std::pair<CString, CString>> own;
    const char16_t* body;
  } cases[] = {
      {"empty", {}, {}, u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"},
      {"fuzzy, exact, sort d and two sum types",
       {{{u"cColorName", {0, u"C0"}}, {u"cType", {1, u"入库"}}, {u"cMemo", {2, u"ignored"}}},
        std::pair<CString, bool>{u"dDate", false},
        {{u"fWeight", 1}, {u"fAmount", 2}}},
       {},
       u"{\"fuzzymatchMap\": {\"cColorName\": \"C0\"},\"exactMatchMap\": {\"cType\": \"入库\"},\"sortMap\": "
       u"{\"dDate\": \"d\"},\"statisticsMap\": {\"fAmount\": \"2\",\"fWeight\": \"1\"}}"},
      {"a quote and a backslash",
       {{{u"cMemo", {0, u"a\"b\\c"}}}, std::pair<CString, bool>{u"cColorName", true}, {}},
       {},
       u"{\"fuzzymatchMap\": {\"cMemo\": \"a\\\"b\\\\c\"},\"exactMatchMap\": {},\"sortMap\": {\"cColorName\": "
       u"\"a\"},\"statisticsMap\": {}}"},
      {"ctype and the supplier behind the filter bar's exact items",
       {{{u"cColorCylinder", {1, u"G1"}}}, std::nullopt, {}},
       {{u"ctype", u"出库"}, {u"cYarnFactory", u"GY001"}},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cColorCylinder\": \"G1\",\"ctype\": \"出库\",\"cYarnFactory\": "
       u"\"GY001\"},\"sortMap\": {},\"statisticsMap\": {}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(YarnRecordSearchBody(c.query, c.own), CString(c.body));
  }
}

TEST(YarnRecordSearchPagingTest, APageBeyondTheCountFallsBackToPageOne) {
  // The page count is the record count over the rows per page, rounded up and at least 1: 31 over
  // 15 gives 3, 30 gives 2, and both 0 and -1 give 1. Page 5 of 2 falls back to page 1, not to the
  // last page.
  const struct {
    int count, rows, page, shown, pages;
  } cases[] = {{0, 15, 1, 1, 1}, {30, 15, 5, 1, 2}, {31, 15, 3, 3, 3}, {31, 15, 2, 2, 3}, {-1, 15, 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " records, page " << c.page);
    CGridPagingBlock paging;
    // ApplyCount returns the page to show and also stores it with the page count, so it has to run
    // before the two fields are read.
    EXPECT_EQ(paging.ApplyCount(c.count, c.rows, c.page), c.shown);
    EXPECT_EQ(paging.nPageCount, c.pages);
    EXPECT_EQ(paging.nCurPage, c.shown);
  }
}

// One partner object runs through the whole test and CodeFor can change what it remembers, so the
// order of these calls is part of what is tested.
TEST(YarnPickedPartnerTest, SendsTheCodeOnlyWhileTheEditShowsThePickedName) {
  CYarnPickedPartner partner;
  EXPECT_EQ(partner.CodeFor(u"全部"), CString());
  partner.Pick(u"桐乡恒丰纱线", u"GY001");
  EXPECT_EQ(partner.CodeFor(u"桐乡恒丰纱线"), CString(u"GY001"));
  // 全部 and an empty edit send no code but leave the pick in place, unlike another name, which
  // drops it.
  EXPECT_EQ(partner.CodeFor(u"全部"), CString());
  EXPECT_EQ(partner.CodeFor(u""), CString());
  EXPECT_EQ(partner.CodeFor(u"桐乡恒丰纱线"), CString(u"GY001"));  // the edit shows the pick again
  // A name typed over the pick drops the code until the next pick, even typed back.
  EXPECT_EQ(partner.CodeFor(u"远方纱厂"), CString());
  // The same question as right after the pick, now answered with nothing because the call before
  // it asked for a different name.
  EXPECT_EQ(partner.CodeFor(u"桐乡恒丰纱线"), CString());
  partner.Pick(u"远方纱厂", u"GY009");
  EXPECT_EQ(partner.CodeFor(u"远方纱厂"), CString(u"GY009"));
}

TEST(YarnRowIdsTest, TakesWholeNumberIdsOfRowsWithEveryNamedCell) {
  GridTableMap rows;
  // This id is 2^53 + 1, which a double cannot hold: an id passed through one would come back as
  // 9007199254740992. The order cell is empty but present, and that is enough for the row to
  // count.
  rows[1] = Row({{u"ID", u"9007199254740993"}, {u"cWeaveCode", u""}, {u"cColorName", u"C01"}});
  rows[2] = Row({{u"ID", u"12"}, {u"cColorName", u"C01"}});  // no order cell
  // Not one whole number, so the row is left out whichever cells are asked for, as is the row with
  // the empty id.
  rows[3] = Row({{u"ID", u"1,2"}, {u"cWeaveCode", u"J"}, {u"cColorName", u"C01"}});
  rows[4] = Row({{u"ID", u""}, {u"cWeaveCode", u"J"}, {u"cColorName", u"C01"}});
  rows[5] = Row({{u"ID", u"7"}, {u"cWeaveCode", u"J"}, {u"cColorName", u"C02"}});
  EXPECT_EQ(YarnRowIds(rows, {u"ID", u"cWeaveCode", u"cColorName"}), (std::vector<long long>{9007199254740993LL, 7}));
  // With no cells named, row 2 counts as well, since only its order cell was missing.
  EXPECT_EQ(YarnRowIds(rows, {}), (std::vector<long long>{9007199254740993LL, 12, 7}));
  EXPECT_EQ(YarnJoinIds({9007199254740993LL, 7}), CString(u"9007199254740993,7"));
  EXPECT_TRUE(YarnJoinIds({}).IsEmpty());
  // Split back as the accessory search's delete needs them.
  EXPECT_EQ(YarnSplitIds(u"9007199254740993,7"), (std::vector<long long>{9007199254740993LL, 7}));
  // Empty pieces and the non-number x are skipped, and the blanks around 4 do not matter.
  EXPECT_EQ(YarnSplitIds(u"3,,x, 4 ,"), (std::vector<long long>{3, 4}));
  EXPECT_TRUE(YarnSplitIds(u"").empty());
}

// The accessory search's 供应商 column shows names: its filter text goes out under cSupplierName.
TEST(YarnRecordSearchBodyTest, AFilterFieldSentUnderAnotherKeyKeepsItsTypeAndText) {
  // Each pair holds the grid's field first and the key it is sent under second.
  const std::vector<std::pair<CString, CString>> sentAs = {{u"cSupplier", u"cSupplierName"}};
  const struct {
    const char* name;
    GridFilterTexts filters;
    const char16_t* body;
  } cases[] = {
      {"fuzzy",
       {{u"cSupplier", {0, u"盛达"}}, {u"cFuliaoNo", {0, u"FL"}}},
       u"{\"fuzzymatchMap\": {\"cFuliaoNo\": \"FL\",\"cSupplierName\": \"盛达\"},\"exactMatchMap\": {},\"sortMap\": "
       u"{},\"statisticsMap\": {}}"},
      {"exact",
       {{u"cSupplier", {1, u"嘉兴盛达辅料"}}},
       u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {\"cSupplierName\": \"嘉兴盛达辅料\"},\"sortMap\": {},"
       u"\"statisticsMap\": {}}"},
      {"the column's text wins over one under the key",
       {{u"cSupplier", {0, u"甲"}}, {u"cSupplierName", {0, u"乙"}}},
       u"{\"fuzzymatchMap\": {\"cSupplierName\": \"甲\"},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"},
      {"no such filter",
       {{u"cName", {0, u"扣"}}},
       u"{\"fuzzymatchMap\": {\"cName\": \"扣\"},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CGridListQuery query;
    query.filters = c.filters;
    // Changes the query in place, so it must come before the body is built and each case starts
    // with a fresh query. When both keys are present, 甲 replaces 乙 and one entry remains; without
    // a cSupplier filter nothing is added.
    SendFilterFieldsAs(query, sentAs);
    EXPECT_EQ(YarnRecordSearchBody(query, {}), CString(c.body));
  }
}

// ---- the stock-in/out bill ---------------------------------------------------------------------

GridRowMap InoutRow(const char16_t* type, const char16_t* order, const char16_t* colour, const char16_t* lot,
                    const char16_t* weight, const char16_t* amount, const char16_t* supplier = u"GY001") {
  // The fields not passed in are the same on every row, so only the arguments can keep two rows
  // from merging. The supplier name and the memo hold &, angle brackets and quotes, so the golden
  // file also covers their escaping.
  return Row({{u"ID", u"1"},
              {u"cType", type},
              {u"cWeaveCode", order},
              {u"cColorName", colour},
              {u"cColorInfo", u"藏青"},
              {u"cColorCylinder", lot},
              {u"fWeight", weight},
              {u"fAmount", amount},
              {u"fUnitPrice", u"20.000000"},
              {u"cYarnFactory", supplier},
              {u"cYarnFactoryName", u"恒丰 & <纱线>"},
              {u"cChengfen", u"棉100%"},
              {u"cShazhi", u"2/32"},
              {u"cMemo", u"备注 \"甲\""},
              {u"dDate", u"2026-10-01 08:00:00"},
              {u"cLocation", u"B-01"}});
}

TEST(YarnInoutBillTest, MergesOnTypeOrderColourAndLotWithExactSums) {
  GridTableMap rows;
  rows[1] = InoutRow(u"入库", u"JG1", u"C01", u"S1", u"0.100000", u"0.10");
  rows[2] = InoutRow(u"入库", u"JG1", u"C01", u"S1", u"0.200000", u"0.20");
  rows[3] = InoutRow(u"出库", u"JG1", u"C01", u"S1", u"0.500000", u"1.00");  // another type
  rows[4] = InoutRow(u"入库", u"JG2", u"C01", u"S1", u"1.000000", u"2.00");  // another order
  rows[5] = InoutRow(u"入库", u"JG1", u"C01", u"S2", u"1.000000", u"2.00");  // another lot
  const auto lines = MergeYarnInoutBillRows(rows);
  // An ASSERT, because the checks below index all four lines.
  ASSERT_EQ(lines.size(), 4u);
  // Weights are written with four places and amounts with two: 0.100000 + 0.200000 gives 0.3000,
  // and 0.10 + 0.20 gives 0.30.
  EXPECT_EQ(lines[0].weight.ToCString(), CString(u"0.3000"));
  EXPECT_EQ(lines[0].amount.ToCString(), CString(u"0.30"));
  EXPECT_EQ(lines[1].record.cType, CString(u"出库"));
  EXPECT_EQ(lines[1].weight.ToCString(), CString(u"0.5000"));
  EXPECT_EQ(lines[2].record.cWeaveCode, CString(u"JG2"));
  EXPECT_EQ(lines[3].record.cColorCylinder, CString(u"S2"));
}

// Statements are appended, so the one added last is the one the totals are taken from.
void AddStatement(CDBSupplierStatementsList& list, double opening, double yarn, double accessories, double paid) {
  auto* line = new CDBSupplierStatements;  // owned by the list
  line->fBeginArrears = opening;
  line->fYarnTotalAmount = yarn;
  line->fFuLiaoTotalAmount = accessories;
  line->fPay = paid;
  list.AddTail(line);
}

TEST(YarnInoutBillTest, SupplierTotalsAreTheLastStatementsExactlyAndEmptyWithoutOne) {
  CDBSupplierStatementsList none;
  // Without a statement the texts are empty, not 0.00, so an unknown total differs from a total of
  // zero.
  EXPECT_TRUE(YarnSupplierTotalsOf(none).cumulative.IsEmpty());
  EXPECT_TRUE(YarnSupplierTotalsOf(none).balance.IsEmpty());
  CDBSupplierStatementsList two;
  AddStatement(two, 1, 1, 1, 1);
  // Cumulative is opening plus yarn plus accessories, 100 + 50.5 + 20 = 170.50, and the balance
  // takes off the 30 paid, giving 140.50. The statement of ones before it adds nothing.
  AddStatement(two, 100, 50.5, 20, 30);
  EXPECT_EQ(YarnSupplierTotalsOf(two).cumulative, CString(u"170.50"));
  EXPECT_EQ(YarnSupplierTotalsOf(two).balance, CString(u"140.50"));
  CDBSupplierStatementsList cents;
  // In doubles 0.1 + 0.2 - 0.3 leaves a tiny remainder instead of zero; the balance must still
  // read 0.00.
  AddStatement(cents, 0.1, 0.2, 0, 0.3);
  EXPECT_EQ(YarnSupplierTotalsOf(cents).cumulative, CString(u"0.30"));
  EXPECT_EQ(YarnSupplierTotalsOf(cents).balance, CString(u"0.00"));
}

TEST(YarnInoutBillTest, TheDataSetAsksEachSupplierOnceAndMatchesItsGoldenFile) {
  GridTableMap rows;
  rows[1] = InoutRow(u"入库", u"JG1", u"C01", u"S1", u"0.100000", u"2.00");
  rows[2] = InoutRow(u"入库", u"JG1", u"C01", u"S1", u"0.200000", u"4.00");
  rows[3] = InoutRow(u"出库", u"JG1", u"C01", u"S1", u"0.500000", u"10.00", u"GY009");
  rows[4] = InoutRow(u"入库", u"JG2", u"C02", u"S2", u"1.250000", u"25.00");
  std::vector<CString> asked;
  // Takes the place of the request for a supplier's totals and notes each code asked for. GY009
  // gets empty totals, so the golden file covers a supplier without a statement too.
  const CString data = BuildYarnInoutBillDataSet(MergeYarnInoutBillRows(rows), [&](const CString& code) {
    asked.push_back(code);
    return code == u"GY001" ? CYarnSupplierTotals{u"170.50", u"140.50"} : CYarnSupplierTotals{};
  });
  // The four rows merge to three lines, two of them from GY001, which is still asked for once.
  EXPECT_EQ(asked, (std::vector<CString>{u"GY001", u"GY009"}));
  loom::testing::ExpectMatchesGolden("print/yarn-inout-bill.golden.xml", data.ToUtf8());
}

// ---- the issue/return bill -----------------------------------------------------------------------

std::unique_ptr<CDBYarnRecipientsRecordData> Issue(const char16_t* type, const char16_t* lot, double weight,
                                                   const char16_t* supplier, const char16_t* date,
                                                   const char16_t* colour = u"C01") {
  // Callers pass the record on as a temporary that is gone after the statement, so a group has to
  // keep its own copies of what it later shows.
  auto record = std::make_unique<CDBYarnRecipientsRecordData>();
  CDBYarnRecipientsRecordData& r = *record;
  r.cWeaveOrder = u"JG20260001";
  r.cPersonName = u"王五";
  r.cColorName = colour;
  r.cColorInfo = u"藏青";
  r.cMaker = u"admin";
  r.cType = type;
  r.cMemo = u"急单 & \"加急\" <A>";
  r.cColorCylinder = lot;
  r.fWeight = weight;
  r.cYarnFactoryName = supplier;
  r.cChengfen = u"棉100%";
  r.cShazhi = u"2/32";
  r.dDate = date;
  r.cUserDefine01 = u"甲";
  return record;
}

TEST(YarnRecipientBillTest, GroupsByKeyWithLinesInRowOrderAndKeepsTypesApart) {
  CYarnRecipientGroups groups;
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S1", 1.5, u"Hengfeng", u"2026-11-10 08:00:00"));
  AddYarnRecipientGroupLine(groups, *Issue(u"退回", u"S1", 0.25, u"Hengfeng", u"2026-11-11 08:00:00"));
  // Joins the first line's group although lot, date and the case of the supplier name differ: none
  // of these splits a group.
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S2", 0.5, u"HENGFENG", u"2026-11-12 08:00:00"));
  auto otherMaker = Issue(u"领用", u"S3", 1, u"Hengfeng", u"2026-11-13 08:00:00");
  // The maker is part of the key, so this line opens a group of its own.
  otherMaker->cMaker = u"clerk";
  AddYarnRecipientGroupLine(groups, *otherMaker);
  ASSERT_EQ(groups.size(), 3u);
  std::vector<CString> order;
  for (const auto& [key, lines] : groups) order.push_back(key.Type() + u"/" + key.Maker() + u"/" + lines.front().lot);
  // Compared by type before the operator: 退回 and 领用 by their texts, then admin before clerk.
  const bool returnFirst = CString(u"退回") < CString(u"领用");
  // The order of the two types follows from how CString compares them, so the expected list is
  // chosen by that same comparison.
  EXPECT_EQ(order, returnFirst ? (std::vector<CString>{u"退回/admin/S1", u"领用/admin/S1", u"领用/clerk/S3"})
                               : (std::vector<CString>{u"领用/admin/S1", u"领用/clerk/S3", u"退回/admin/S1"}));
  for (const auto& [key, lines] : groups)
    if (key.Type() == u"领用" && key.Maker() == u"admin") {
      ASSERT_EQ(lines.size(), 2u);
      EXPECT_EQ(lines[1].lot, CString(u"S2"));
    }
}

TEST(YarnRecipientBillTest, TheDataSetListsLinesSumsWeightsAndFillsTheNeedsAndColourFields) {
  CYarnRecipientGroups groups;
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S1", 1.5, u"Hengfeng", u"2026-11-10 08:00:00"));
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S2", 0.1, u"HENGFENG", u"2026-11-12 08:00:00"));
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S2", 0.2, u"HENGFENG", u"2026-11-12 09:00:00"));
  AddYarnRecipientGroupLine(groups, *Issue(u"退回", u"S1", 0.25, u"恒丰", u"2026-11-11 08:00:00"));
  // A colour without a colour record and without a need of the order.
  AddYarnRecipientGroupLine(groups, *Issue(u"领用", u"S9", 2, u"远方", u"2026-11-13 08:00:00", u"X99"));
  CYarnRecipientBillSources sources;
  sources.styleOfOrder[u"JG20260001"] = u"KS-2024-001";
  // The first figure is printed as 需求量 and the second is subtracted from it for 差值: 12.5 - 1.55 =
  // 10.95. Other orders and colours have no need.
  sources.needOf = [](const CString& order, const CString& colour) -> std::optional<CYarnRecipientNeed> {
    if (order == u"JG20260001" && colour == u"C01") return CYarnRecipientNeed{12.5, 1.55};
    return std::nullopt;
  };
  sources.colourFieldsOf = [](const CString& colour, const CString& info) -> std::optional<std::array<CString, 3>> {
    if (colour == u"C01" && info == u"藏青") return std::array<CString, 3>{u"一", u"二 & 三", u""};
    return std::nullopt;
  };
  // A fixed time, since the current one would make the golden file differ on every run.
  sources.now = u"2026/12/17 10:00:00";
  sources.phone = u"0573-88886666";
  const std::string data = BuildYarnRecipientBillDataSet(groups, sources).ToUtf8();
  loom::testing::ExpectMatchesGolden("print/yarn-recipient-bill.golden.xml", data);
  // Lines of one key: one 明细 listing them (line breaks written as &#x0A;), the summed weight and a
  // closing line break.
  EXPECT_NE(data.find("<缸号>S1&#x0A;S2&#x0A;S2</缸号>"), std::string::npos);
  // 1.5 + 0.1 + 0.2 from the three 领用 lines of C01; the 退回 line's 0.25 stays in its own group.
  EXPECT_NE(data.find("<重量>1.8000</重量>"), std::string::npos);
  EXPECT_NE(
      data.find("<操作时间>2026-11-10 08:00:00&#x0A;2026-11-12 08:00:00&#x0A;2026-11-12 09:00:00&#x0A;</操作时间>"),
      std::string::npos);
  // Names differing only in case merge to the first; others list every line.
  EXPECT_NE(data.find("<厂家合并>Hengfeng</厂家合并>"), std::string::npos);
  EXPECT_NE(data.find("<需求量>12.5000</需求量>"), std::string::npos);
  EXPECT_NE(data.find("<差值>10.9500</差值>"), std::string::npos);
  // The colour without a record has no colour fields; without a need the Part's empty values.
  const size_t other = data.find("<色号>X99</色号>");
  // Must hold before the cut below, as substr throws when it starts at npos.
  ASSERT_NE(other, std::string::npos);
  // From the colour's tag to the end of its 明细, so that fields of the other groups cannot satisfy
  // or spoil the next checks.
  const std::string otherGroup = data.substr(other, data.find("</明细>", other) - other);
  EXPECT_EQ(otherGroup.find("色号自定义字段"), std::string::npos);
  // Without a need the difference is zero; the 2 issued does not turn it negative.
  EXPECT_NE(otherGroup.find("<差值>0.0000</差值>"), std::string::npos);
  // Line breaks are line feeds alone, with no carriage return anywhere in the data.
  EXPECT_EQ(std::count(data.begin(), data.end(), '\r'), 0);
}

}  // namespace
