// The income and payroll pages' rules apart from their windows: the list bodies and their
// filters, the rows the report replies make, the caption clean-up and the pop-up's counterpart.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>

#include "DlgPopUpAddIncome.h"
#include "FinanceReportBodies.h"
#include "PayrollReportRules.h"
#include "StandardResult.h"

namespace {

using financebody::FilterTexts;
using financebody::Maps;

CString Cell(const GridRowMap& row, const char16_t* field) {
  const auto found = row.find(CString(field));
  return found == row.end() ? CString(u"<none>") : found->second.m_strText;
}

TEST(FinanceReportBodies, TheIncomeSearchBodyKeepsItsMembersAndSpacingAndEscapesFilters) {
  Maps maps;
  // The number beside each text picks the map: 0 goes to the fuzzy one and 1 to the exact one. The
  // entry with 2 appears in neither, so cMaker is absent from the expected body.
  FilterTexts filters{{u"cMemo", {0, u"说\"明"}},
                      {u"nType", {1, u"收入"}},
                      {u"nCusType", {1, u"供应商"}},
                      {u"cCusName", {1, u"甲"}},
                      {u"cMaker", {2, u"乙"}}};
  financebody::AddIncomeFilters(filters, maps);
  financebody::AddSort(u"dPayDate", false, maps);
  financebody::AddStatistics({{u"fMoney", 1}}, maps);
  const CString body = financebody::IncomeSearchBody(u"DEMO01", u"2024-03-01", u"2024-03-31", 2, 15, maps);
  // The whole text is compared because spacing and member order count here. Members inside a map
  // come out by key, so cCusName precedes nType although it was added later. The kinds have become
  // numbers written as texts, and a descending sort is "d".
  EXPECT_EQ(body.ToUtf8(),
            "{\"cucode\": \"DEMO01\",\"startDate\": \"2024-03-01\",\"endDate\": \"2024-03-31\",\"npage\": 2,"
            "\"nsize\": 15,\"sortMap\": {\"dPayDate\": \"d\"},\"exactMatchMap\": {\"cCusName\": \"甲\","
            "\"nCusType\": \"2\",\"nType\": \"0\"},\"fuzzymatchMap\": {\"cMemo\": \"说\\\"明\"},"
            "\"statisticsMap\": {\"fMoney\": \"1\"}}");
  // Parsing the body again shows that the escaped quote gives back the original text and that
  // npage is a real number, unlike the values in the maps.
  rapidjson::Document parsed;
  parsed.Parse(body.ToUtf8().c_str());
  ASSERT_FALSE(parsed.HasParseError());
  EXPECT_STREQ(parsed["fuzzymatchMap"]["cMemo"].GetString(), "说\"明");
  EXPECT_TRUE(parsed["npage"].IsInt());
}

// A partial or unknown text such as 收 adds no member at all, so the query is not restricted. cCode
// is sent under another name, cCusCode.
TEST(FinanceReportBodies, KindTextsMapToTheirNumbersAndOtherTextsRestrictNothing) {
  struct Case {
    const char16_t* field;
    const char16_t* text;
    const char* exact;  // the exact map's members
  } cases[] = {
      {u"nType", u"收入", "\"nType\": \"0\""},
      {u"nType", u"支出", "\"nType\": \"1\""},
      {u"nType", u"收", ""},
      {u"nCusType", u"发单方", "\"nCusType\": \"0\""},
      {u"nCusType", u"员工", "\"nCusType\": \"1\""},
      {u"nCusType", u"原料客户", "\"nCusType\": \"3\""},
      {u"nCusType", u"客户", ""},
      {u"cCode", u"C01", "\"cCusCode\": \"C01\""},
  };
  for (const Case& c : cases) {
    Maps maps;
    financebody::AddIncomeFilters({{c.field, {1, c.text}}}, maps);
    EXPECT_EQ(financebody::MapMembers(maps.exact).ToUtf8(), c.exact) << CString(c.text).ToUtf8();
    EXPECT_TRUE(maps.fuzzy.empty());
  }
}

// The record state goes into the fuzzy map even though the filter asks for an exact match with 1,
// and both column names end up as nRecordType.
TEST(FinanceReportBodies, TheSalaryBodyMapsTheRecordStateAndKeepsItsOrder) {
  struct Case {
    const char16_t* text;
    const char* fuzzy;
  } cases[] = {{u"收回", "\"nRecordType\": \"1\""}, {u"发出", "\"nRecordType\": \"0\""}, {u"收", ""}};
  for (const Case& c : cases)
    for (const char16_t* column : {u"cResiverState", u"nRecordType"}) {
      Maps maps;
      financebody::AddSalaryFilters({{column, {1, c.text}}}, maps);
      EXPECT_EQ(financebody::MapMembers(maps.fuzzy).ToUtf8(), c.fuzzy);
      EXPECT_TRUE(maps.exact.empty());
    }
  // A second set of filters checks the complete body: the backslash is doubled for JSON, the fuzzy
  // map comes before the exact one, and empty maps are still written as {}.
  Maps maps;
  financebody::AddSalaryFilters({{u"cWeaveOrder", {0, u"A\\1"}}, {u"cUserID", {1, u"w1"}}}, maps);
  EXPECT_EQ(financebody::SalaryDetailsBody(maps).ToUtf8(),
            "{\"fuzzymatchMap\": {\"cWeaveOrder\": \"A\\\\1\"},\"exactMatchMap\": {\"cUserID\": \"w1\"},"
            "\"sortMap\": {},\"statisticsMap\": {}}");
}

// Builds a reply as if it had come from the service: success code and data text are set, then
// ParseData makes the rows readable. The check is an EXPECT because ASSERT cannot be used in a
// function that returns a value.
std::unique_ptr<CStandardResult> Reply(const char* data) {
  auto reply = std::make_unique<CStandardResult>();
  reply->code = u"000000";
  reply->data = CString::FromUtf8(data);
  EXPECT_EQ(reply->ParseData(), 1);
  return reply;
}

TEST(PayrollRows, UnpaidPayAndYarnLeftAreExactAndMayBeNegative) {
  const std::unique_ptr<CStandardResult> reply = Reply(
      "[{\"cUserID\":\"w1\",\"cUserName\":\"张三\",\"cJianShu\":12,\"iZongjia\":100,\"fMoney\":30,"
      "\"fDefPrice\":5,\"fReworkPrice\":2.5,\"ly\":10,\"th\":2,\"sh\":7.5,\"fs\":0.5,\"nSort\":1,"
      "\"nDefectiveNum\":2,\"nReworkNum\":1},"
      "{\"cUserID\":\"w2\",\"iZongjia\":10.1,\"fMoney\":20.2,\"ly\":1,\"th\":3,\"sh\":0.1,\"fs\":0.2}]");
  const GridRowMap first = payroll::WorkerOutputRow(*reply, 0);
  // 100 - 30 - 5 - 2.5 = 62.50: pay earned less what was paid and the two deductions.
  EXPECT_EQ(Cell(first, u"fUnMoney"), CString(u"62.50"));
  // 10 - 2 - 7.5 + 0.5 = 1.00. The last weight is added, not subtracted.
  EXPECT_EQ(Cell(first, u"剩余纱线"), CString(u"1.00"));
  EXPECT_EQ(Cell(first, u"cJianShu"), CString(u"12"));
  EXPECT_EQ(Cell(first, u"fReworkPrice"), CString(u"2.50"));
  const GridRowMap second = payroll::WorkerOutputRow(*reply, 1);
  // 10.1 - 20.2 must give exactly -10.10; the missing deductions count as 0 and the result is not
  // cut off at zero.
  EXPECT_EQ(Cell(second, u"fUnMoney"), CString(u"-10.10"));
  // 1 - 3 - 0.1 + 0.2 = -1.90. The row has no nSort either, and its cell below reads 0 instead of
  // being left out.
  EXPECT_EQ(Cell(second, u"剩余纱线"), CString(u"-1.90"));
  EXPECT_EQ(Cell(second, u"nSort"), CString(u"0"));
}

TEST(PayrollRows, SalaryRowsHoldTheMergedCellsOrEveryRecordCell) {
  const std::unique_ptr<CStandardResult> reply = Reply(
      "[{\"cWeaveOrder\":\"A1\",\"cUserName\":\"张三\",\"nReceiptNum\":3,\"fZongGongJia\":4.5,"
      "\"fReceiptWeight\":1.23456,\"nRecordType\":0,\"ID\":7},{\"nRecordType\":1}]");
  // The flag selects the cell set: true gives the eight merged cells, false the cells of a single
  // record, which include the ID and the state.
  const GridRowMap merged = payroll::SalaryDetailRow(*reply, 0, true);
  EXPECT_EQ(merged.size(), 8u);
  EXPECT_EQ(Cell(merged, u"fZongGongJia"), CString(u"4.50"));
  const GridRowMap record = payroll::SalaryDetailRow(*reply, 0, false);
  // Weights are rounded to four places, 1.23456 to 1.2346, while money has two.
  EXPECT_EQ(Cell(record, u"fReceiptWeight"), CString(u"1.2346"));
  EXPECT_EQ(Cell(record, u"cResiverState"), CString(u"发出"));
  EXPECT_EQ(Cell(record, u"ID"), CString(u"7"));
  EXPECT_EQ(Cell(payroll::SalaryDetailRow(*reply, 1, false), u"cResiverState"), CString(u"收回"));
}

// The text after # wins as the caption; without one the comma between the days becomes an
// underscore. A caption with no comma makes the function return FALSE, and the text it hands back
// is then not checked.
TEST(PayrollRows, AStoredCaptionWithACommaIsCleanedUp) {
  struct Case {
    const char16_t* stored;
    bool rewritten;
    const char16_t* shown;
  } cases[] = {{u"2024-03-01,2024-03-31#本月", true, u"本月"},
               {u"2024-03-01,2024-03-31", true, u"2024-03-01_2024-03-31"},
               {u"本月", false, u""},
               {u"2024-03-01_2024-03-31", false, u""}};
  for (const Case& c : cases) {
    CString caption;
    EXPECT_EQ(payroll::CleanRangeCaption(c.stored, caption) != FALSE, c.rewritten) << CString(c.stored).ToUtf8();
    if (c.rewritten) {
      EXPECT_EQ(caption, CString(c.shown));
    }
  }
}

TEST(IncomePopUpRules, CounterpartKindsNumbersAndSplitterZones) {
  EXPECT_EQ(incomeadd::CounterpartNumber(u"员工"), 1);
  EXPECT_EQ(incomeadd::CounterpartNumber(u"供应商"), 2);
  EXPECT_EQ(incomeadd::CounterpartNumber(u"原料客户"), 3);
  EXPECT_EQ(incomeadd::CounterpartNumber(u"发单方"), 0);
  // The first argument changes which kinds have a number here: with TRUE 员工 gives 0 and 原料客户 gives
  // 3, with FALSE it is the other way round for 1 and 0.
  EXPECT_EQ(incomeadd::EntriesCounterpartNumber(TRUE, u"原料客户"), 3);
  EXPECT_EQ(incomeadd::EntriesCounterpartNumber(TRUE, u"员工"), 0);
  EXPECT_EQ(incomeadd::EntriesCounterpartNumber(FALSE, u"员工"), 1);
  EXPECT_EQ(incomeadd::EntriesCounterpartNumber(FALSE, u"原料客户"), 0);
  // For a splitter at 200 the zone runs from 190 up to but not including 220, so it reaches
  // further to the right than to the left.
  for (const auto& [x, in] : std::vector<std::pair<int, bool>>{{189, false}, {190, true}, {219, true}, {220, false}})
    EXPECT_EQ(incomeadd::InSplitterZone(x, 200), in) << x;
}

// The pickers name their columns differently, down to cCusname against cCusName. A row with a
// cType uses it as the kind; a row without one takes the fallback. For 加工单 the code is the order
// number, not a customer code.
TEST(IncomePopUpRules, EachPickersRowGivesKindCodeAndName) {
  struct Case {
    std::vector<std::pair<const char16_t*, const char16_t*>> cells;
    const char16_t* fallback;
    const char16_t *kind, *code, *name;
  } cases[] = {
      {{{u"cType", u"原料客户"}, {u"cCusname", u"甲"}, {u"cCuscode", u"M1"}}, u"", u"原料客户", u"M1", u"甲"},
      {{{u"cType", u"员工"}, {u"cUserID", u"w1"}, {u"cUserName", u"张三"}}, u"", u"员工", u"w1", u"张三"},
      {{{u"cCusCode", u"F1"}, {u"cCusName", u"发单甲"}}, u"发单方", u"发单方", u"F1", u"发单甲"},
      {{{u"cWeaveOrder", u"A-1"}, {u"cCusName", u"乙"}}, u"加工单", u"加工单", u"A-1", u"乙"},
  };
  for (const Case& c : cases) {
    GridRowMap row;
    for (const auto& [field, text] : c.cells) GridRowSetCell(row, field, text);
    const incomeadd::Counterpart picked = incomeadd::CounterpartOfPickedRow(row, c.fallback);
    EXPECT_EQ(picked.kind, CString(c.kind));
    EXPECT_EQ(picked.code, CString(c.code));
    EXPECT_EQ(picked.name, CString(c.name));
  }
}

TEST(IncomePopUpRules, TheBalanceIsExactAndMayBeNegative) {
  // Decimal takes the digits and the number of places: 10000 with 2 is 100.00 and 12050 with 2 is
  // 120.50, so the balance is -20.50.
  incomeadd::SideTotals totals;
  totals.receivable = Decimal(10000, 2);
  totals.entries = Decimal(12050, 2);
  EXPECT_EQ(totals.Balance().Text(), "-20.50");
}

}  // namespace
