// 结算记录's rules without windows: the shipping lines of the picked statements merged by order,
// style, colours and unit price, in the order the groups are first met; the rate text that groups
// piece-rate lines; the detail rows, their cells and money texts, made in slices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "DBQuerySettle.h"
#include "DlgSettleRecords.h"
#include "StatementRowFill.h"
#include "TextConvert.h"

namespace {

// A shipping line as the service answers it; the texts left out are the common ones.
struct Line {
  const char16_t* document = u"FH001";
  const char16_t* order = u"A1";
  int pieces = 1;
  double unitPrice = 1.50;
  const char16_t* size = u"M";
  const char16_t* style = u"K-A1";
  const char16_t* mainName = u"C-红";
  const char16_t* mainInfo = u"红";
  const char16_t* matchName = u"";
  const char16_t* matchInfo = u"";
};

// A merged line as "document order pieces price id size day customer".
std::string Shown(const CDBQuerySettleFHData& line) {
  char money[32];
  std::snprintf(money, sizeof money, "%.2f", line.fPrice);
  return (line.cSFMgnCode + u" " + line.cCode).ToUtf8() + " " + std::to_string(line.nJianshu) + " " + money + " " +
         std::to_string(line.ID) + " " + (line.cChiMa + u" " + line.dDate + u" " + line.cCusName).ToUtf8();
}

// The lines merged, each shown; the n-th line in has id n + 1, day "d<n + 1>" and customer "c<n + 1>".
std::vector<std::string> Merged(const std::vector<Line>& given) {
  CDBQuerySettleFHDataList lines, merged;
  long long id = 0;
  for (const Line& l : given) {
    CDBQuerySettleFHData line;
    line.ID = ++id;
    line.cSFMgnCode = l.document;
    line.cCode = l.order;
    line.cKuanhao = l.style;
    line.cChiMa = l.size;
    line.cMainClrName = l.mainName;
    line.cMainClrInfo = l.mainInfo;
    line.cMatchClrName = l.matchName;
    line.cMatchClrInfo = l.matchInfo;
    line.nJianshu = l.pieces;
    line.fPriceSingle = l.unitPrice;
    line.fPrice = l.pieces * l.unitPrice;
    line.dDate = CString("d" + std::to_string(id));
    line.cCusName = CString("c" + std::to_string(id));
    lines.AddCopy(line);
  }
  // A list merged into before holds only the new merge.
  CDBQuerySettleFHData stale;
  merged.AddCopy(stale);
  MergeShippingLines(lines, merged);
  std::vector<std::string> shown;
  for (POSITION pos = merged.GetHeadPosition(); pos != nullptr;)
    shown.push_back(Shown(*dynamic_cast<const CDBQuerySettleFHData*>(merged.GetNext(pos))));
  return shown;
}

TEST(MergeShippingLines, GroupsByOrderStyleColoursAndUnitPriceInTheOrderFirstMet) {
  const struct Case {
    const char* name;
    std::vector<Line> lines;
    std::vector<std::string> merged;
  } cases[] = {
      {"no lines", {}, {}},
      {"one line", {{}}, {"FH001 A1 1 1.50 1 M d1 c1"}},
      {"the same line three times: one line, the first's id, size, day and customer",
       {{.pieces = 3}, {.document = u"FH002", .pieces = 2, .size = u"L"}, {.pieces = 3}},
       {"FH001 A1 8 12.00 1 M d1 c1"}},
      {"two groups met in turn keep the order they were first met",
       {{.order = u"B2"}, {.order = u"A1", .pieces = 2}, {.order = u"B2", .pieces = 4}, {.order = u"A1"}},
       {"FH001 B2 5 7.50 1 M d1 c1", "FH001 A1 3 4.50 2 M d2 c2"}},
      {"another unit price is another line",
       {{.unitPrice = 1.50}, {.unitPrice = 2.00}, {.unitPrice = 1.50}},
       {"FH001 A1 2 3.00 1 M d1 c1", "FH001 A1 1 2.00 2 M d2 c2"}},
      {"unit prices equal to the cent are one price",
       {{.unitPrice = 1.5}, {.unitPrice = 1.501}},
       {"FH001 A1 2 3.00 1 M d1 c1"}},
      {"a return merges with returns only; a lower-case th document is no return",
       {{}, {.document = u"TH001"}, {.document = u"th002"}, {.document = u"TH003", .pieces = 2}},
       {"FH001 A1 2 3.00 1 M d1 c1", "TH001 A1 3 4.50 2 M d2 c2"}},
      {"the order differs", {{}, {.order = u"A2"}}, {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A2 1 1.50 2 M d2 c2"}},
      {"the order differs in case only",
       {{}, {.order = u"a1"}},
       {"FH001 A1 1 1.50 1 M d1 c1", "FH001 a1 1 1.50 2 M d2 c2"}},
      {"the style differs", {{}, {.style = u"K-B"}}, {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"the main colour number differs",
       {{}, {.mainName = u"C-黑"}},
       {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"the main colour differs",
       {{}, {.mainInfo = u"黑"}},
       {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"the match colour number differs",
       {{}, {.matchName = u"P"}},
       {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"the match colour differs",
       {{}, {.matchInfo = u"白"}},
       {"FH001 A1 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"texts that join alike stay apart",
       {{.order = u"A", .style = u"1K"}, {.order = u"A1", .style = u"K"}},
       {"FH001 A 1 1.50 1 M d1 c1", "FH001 A1 1 1.50 2 M d2 c2"}},
      {"the size alone differs: one line", {{.size = u"S"}, {.size = u"XL"}}, {"FH001 A1 2 3.00 1 S d1 c1"}},
      {"prices sum to the cent",
       {{.unitPrice = 0.10}, {.unitPrice = 0.10}, {.unitPrice = 0.10}},
       {"FH001 A1 3 0.30 1 M d1 c1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Merged(c.lines), c.merged) << c.name;
}

TEST(MergeShippingLines, ManyGroupsMergeEachIntoItsFirstLine) {
  // 2,000 lines over 100 orders at two prices: 200 groups of 10 lines of one piece each.
  std::vector<std::u16string> orders;
  for (int i = 0; i < 100; ++i) orders.push_back(u"O" + CString(std::to_string(i)).str());
  std::vector<Line> lines;
  for (int i = 0; i < 2000; ++i)
    lines.push_back({.order = orders[i % 100].c_str(), .unitPrice = (i / 100) % 2 ? 2.00 : 1.00});
  const std::vector<std::string> merged = Merged(lines);
  ASSERT_EQ(merged.size(), 200u);
  EXPECT_EQ(merged.front(), "FH001 O0 10 10.00 1 M d1 c1");
  EXPECT_EQ(merged[100], "FH001 O0 10 20.00 101 M d101 c101");
  EXPECT_EQ(merged.back(), "FH001 O99 10 20.00 200 M d200 c200");
}

// The rate text that groups piece-rate lines is the formatter's "%.2f" for every value: whole
// cents, ties and near-ties of the rounding, signed zeros, the largest values and the non-finite.
TEST(SettleRateText, IsTheFormattersTwoPlacesText) {
  const double values[] = {0.0,
                           -0.0,
                           0.29,
                           1.5,
                           1.005,
                           2.675,
                           0.125,
                           0.375,
                           -0.001,
                           -0.005,
                           -12.34,
                           0.1 + 0.2,
                           1.0049999999,
                           123456.78,
                           -7.0,
                           100.0,
                           1e12 + 0.01,
                           9999999999999.99,
                           1e13,
                           -1e13 - 0.5,
                           1e15 + 0.25,
                           1e300,
                           5e-324,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const double value : values) {
    std::array<char, 48> expected{}, text;
    text.fill('x');
    std::snprintf(expected.data(), expected.size(), "%.2f", value);
    SettleRateText(value, text);
    EXPECT_EQ(std::string(text.data(), text.size()), std::string(expected.data(), expected.size()))
        << "value " << value << " (" << expected.data() << ")";
  }
}

// Rows made in slices come out as one table in number order with each row's own texts, whatever
// the number of rows against the slices' size; a slice's failure comes out after the others end.
TEST(PutRowsSideBySide, MakesEveryRowInOrderAndPassesOnAFailure) {
  constexpr const char16_t* kFields[] = {u"nNum", u"fPrice"};
  const StatementRowFill fill(kFields);
  const auto put = [&](GridRowMap& row, std::size_t number, StatementMoneyTexts& money) {
    fill.Fill(row, IntText(static_cast<long long>(number)), money.Of(static_cast<double>(number % 7) + 0.5));
  };
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096},
                                  std::size_t{3 * 4096 + 5}, std::size_t{50000}}) {
    SCOPED_TRACE(count);
    const GridTableMap rows = PutRowsSideBySide(count, put);
    ASSERT_EQ(rows.size(), count);
    std::int64_t expected = 0;
    for (const auto& [number, row] : rows) {
      ASSERT_EQ(number, expected++);
      ASSERT_EQ(row.size(), 2u);
      EXPECT_EQ(row.find(CString(u"nNum"))->second.m_strText, IntText(number));
      EXPECT_EQ(row.find(CString(u"fPrice"))->second.m_strText, ExactMoneyText(static_cast<double>(number % 7) + 0.5));
    }
  }
  std::atomic<int> made{0};
  EXPECT_THROW(PutRowsSideBySide(20000,
                                 [&](GridRowMap& row, std::size_t number, StatementMoneyTexts& money) {
                                   if (number == 19999) throw std::runtime_error("no room");
                                   put(row, number, money);
                                   ++made;
                                 }),
               std::runtime_error);
  EXPECT_EQ(made.load(), 19999);
}

// A fill's rows hold each text under its field, the later of two equal fields keeping its text
// and the fields after the texts given staying empty.
TEST(StatementRowFill, PutsEachTextUnderItsFieldInOneRow) {
  constexpr const char16_t* kFields[] = {u"nNum", u"cCode", u"fPrice", u"cCode", u"ID"};
  const StatementRowFill fill(kFields);
  const struct {
    const char* what;
    std::vector<CString> texts;
    std::vector<std::pair<const char16_t*, const char16_t*>> cells;
  } cases[] = {
      {"all five",
       {u"3", u"A1", u"1.50", u"A2", u"9"},
       {{u"ID", u"9"}, {u"cCode", u"A2"}, {u"fPrice", u"1.50"}, {u"nNum", u"3"}}},
      {"three", {u"3", u"A1", u"1.50"}, {{u"ID", u""}, {u"cCode", u"A1"}, {u"fPrice", u"1.50"}, {u"nNum", u"3"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridTableMap rows;
    if (c.texts.size() == 5)
      fill.Put(rows, 7, c.texts[0], c.texts[1], c.texts[2], c.texts[3], c.texts[4]);
    else
      fill.Put(rows, 7, c.texts[0], c.texts[1], c.texts[2]);
    ASSERT_EQ(rows.size(), 1u);
    const GridRowMap& row = rows.at(7);
    ASSERT_EQ(row.size(), c.cells.size());
    std::size_t i = 0;
    for (const auto& [field, text] : row) {
      EXPECT_EQ(field.Name(), CString(c.cells[i].first));
      EXPECT_EQ(text.m_strText, CString(c.cells[i].second)) << field.ToUtf8();
      ++i;
    }
  }
}

// The money texts of a fill are the exact texts of their values, for round and odd values alike,
// and a text handed out stays as it was while many more values come.
TEST(StatementMoneyTexts, GivesEachValuesExactTextAndKeepsTheTextsHandedOut) {
  StatementMoneyTexts money;
  const CString& first = money.Of(12.5);
  std::vector<double> values = {0.0,
                                -0.0,
                                1.0,
                                100.0,
                                0.1,
                                0.005,
                                -3.25,
                                1e15,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
  for (int i = 0; i < 20000; ++i) values.push_back(i % 3 == 0 ? static_cast<double>(i) : i * 0.37 - 2000.0);
  for (int pass = 0; pass < 2; ++pass)
    for (const double value : values) ASSERT_EQ(money.Of(value), ExactMoneyText(value)) << value;
  EXPECT_EQ(first, ExactMoneyText(12.5));
  EXPECT_EQ(&money.Of(12.5), &first);
}

// A details reply read in place: only a success whose data holds the lines (as an object or
// array, or as the JSON a data text holds) adds them; any other reply adds nothing and leaves the
// lines already in the list.
TEST(SettledDetailsReply, OnlyASuccessWithItsLinesAddsThem) {
  const std::string pieceRate =
      R"([{"cWeaveOrder":"A1","nReceiptNum":3,"fUnitGongJia":1.5,"cChiMa":"M"},{"cWeaveOrder":"A2","nReceiptNum":4}])";
  const std::string shipping = R"([{"cSFMgnCode":"FH1","cCode":"A1","nJianshu":2,"fPriceSingle":1.25}])";
  const auto quoted = [](const std::string& json) {
    std::string text = "\"";
    for (const char c : json) text += c == '"' ? std::string("\\\"") : std::string(1, c);
    return text + "\"";
  };
  const auto reply = [](const std::string& data) { return R"({"code":"000000","mesg":"","data":)" + data + "}"; };
  const struct {
    const char* what;
    bool shippingLines;
    std::string text;
    int lines;
  } cases[] = {
      {"piece-rate lines under their member", false, reply(R"({"listByOrder":)" + pieceRate + "}"), 2},
      {"the member named in another case", false, reply(R"({"ListByOrder":)" + pieceRate + "}"), 2},
      {"piece-rate data as JSON text", false, reply(quoted(R"({"listByOrder":)" + pieceRate + "}")), 2},
      {"no piece-rate lines", false, reply(R"({"listByOrder":[]})"), 0},
      {"data without the member", false, reply(R"({"list1":)" + pieceRate + "}"), -1},
      {"piece-rate data an array", false, reply(pieceRate), -1},
      {"data an empty text", false, reply(R"("")"), -1},
      {"data a text that is no JSON", false, reply(R"("{")"), -1},
      {"data null", false, reply("null"), -1},
      {"no data", false, R"({"code":"000000","mesg":""})", -1},
      {"refused", false, R"({"code":"100001","mesg":"服务忙","data":{"listByOrder":)" + pieceRate + "}}", -1},
      {"code not a text", false, R"({"code":0,"mesg":"","data":{"listByOrder":)" + pieceRate + "}}", -1},
      {"not an object", false, "[1]", -1},
      {"not JSON", false, R"({"code":"000000","mesg":"","data":{"listByOrder":[{)", -1},
      {"empty", false, "", -1},
      {"shipping lines", true, reply(shipping), 1},
      {"shipping data as JSON text", true, reply(quoted(shipping)), 1},
      {"shipping data an object", true, reply(R"({"list":)" + shipping + "}"), -1},
      {"shipping refused", true, R"({"code":"100001","mesg":"","data":)" + shipping + "}", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;  // read in place
    CDBQuerySettleData2List pieceRateLines;
    CDBQuerySettleFHDataList shippingLines;
    pieceRateLines.AddCopy(CDBQuerySettleData2());
    shippingLines.AddCopy(CDBQuerySettleFHData());
    const int read = c.shippingLines ? ReadSettledShippingReply(text.data(), shippingLines)
                                     : ReadSettledPieceRateReply(text.data(), pieceRateLines);
    EXPECT_EQ(read, c.lines >= 0 ? 1 : 0);
    const int count = static_cast<int>(c.shippingLines ? shippingLines.GetCount() : pieceRateLines.GetCount());
    EXPECT_EQ(count, 1 + std::max(c.lines, 0)) << "the line already there stays";
    if (c.lines > 0 && !c.shippingLines) {
      const auto* first = dynamic_cast<const CDBQuerySettleData2*>(pieceRateLines.GetAtIndex(1));
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->cWeaveOrder, CString(u"A1"));
      EXPECT_EQ(first->nReceiptNum, 3);
      EXPECT_DOUBLE_EQ(first->fUnitGongJia, 1.5);
      EXPECT_EQ(first->cChiMa, CString(u"M"));
    }
    if (c.lines > 0 && c.shippingLines) {
      const auto* first = dynamic_cast<const CDBQuerySettleFHData*>(shippingLines.GetAtIndex(1));
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->cSFMgnCode, CString(u"FH1"));
      EXPECT_EQ(first->nJianshu, 2);
      EXPECT_DOUBLE_EQ(first->fPriceSingle, 1.25);
    }
  }
}

}  // namespace
