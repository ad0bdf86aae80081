// The rework page's entry and print rules without a window: counts and totals of the cells, the
// reason's limit, the order's state check, the colour groups, the last receiver, the labels'
// states, the finish body and staff, and the detail print's data set.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <array>
#include <string>
#include <vector>

#include "DBDefectiveAndRework.h"
#include "DBProductInfo.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DefectiveReworkRules.h"
#include "DlgFinishRework.h"

namespace {

// A text without leading digits counts as 0, which also makes its total 0.00. An empty or
// non-numeric price does the same while the count still stands. In the last row the price keeps
// its third decimal until after the multiplication: 1000 × 2.675 is 2675.00, whereas rounding the
// price to 2.68 first would give 2680.00.
TEST(ReworkEntryRulesTest, CountsAndTotalsComeFromTheCellTexts) {
  const struct {
    const char16_t* count;
    const char16_t* price;
    int pieces;
    const char16_t* total;
  } cases[] = {
      {u"3", u"1.15", 3, u"3.45"},     // a float would show 3.4499998
      {u"abc", u"1.15", 0, u"0.00"},   // no leading digits
      {u"12件", u"0.5", 12, u"6.00"},  // leading digits only
      {u" 7", u"", 7, u"0.00"},        // no price
      {u"2", u"abc", 2, u"0.00"},      // a price that is no number
      {u"1000", u"2.675", 1000, u"2675.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReworkLeadingInt(c.count), c.pieces) << CString(c.count).ToUtf8();
    EXPECT_EQ(ReworkEntryTotalText(c.count, c.price), CString(c.total)) << CString(c.count).ToUtf8();
  }
}

TEST(ReworkEntryRulesTest, TheReasonKeepsFiftyCharactersAndNeverSplitsAPair) {
  const CString fifty(u'破', 50);
  // Starts as true so that the first EXPECT_FALSE proves the function clears the flag itself when
  // nothing is cut.
  bool cut = true;
  EXPECT_EQ(ReworkLimitedReason(fifty, &cut), fifty);
  EXPECT_FALSE(cut);
  EXPECT_EQ(ReworkLimitedReason(fifty + u"洞", &cut), fifty);
  EXPECT_TRUE(cut);
  // 49 characters, then a character outside the basic plane (a surrogate pair) and one more.
  const CString pair = u"\U00020000";
  // This text has 51 characters in 52 UTF-16 units. The expected result drops only the b and is
  // still 51 units long, so the limit counts a surrogate pair as one character.
  const CString reason = CString(u'a', 49) + pair + u"b";
  EXPECT_EQ(ReworkLimitedReason(reason, &cut), CString(u'a', 49) + pair);
  EXPECT_TRUE(cut);
  // Exactly 50 characters although 51 units: nothing is removed and the flag goes back to false.
  EXPECT_EQ(ReworkLimitedReason(CString(u'a', 49) + pair, &cut), CString(u'a', 49) + pair);
  EXPECT_FALSE(cut);
}

// When several states are set, one refusal wins: finished comes before invalid, and invalid before
// locked. An empty text means the order is accepted. An unchecked order is refused only with
// approval 1; both 0 and 2 let it pass.
TEST(ReworkEntryRulesTest, TheOrderStateRefusesInOrder) {
  const struct {
    int checked, finished, invalid, locked, approval;
    const char16_t* refusal;
  } cases[] = {
      {1, 0, 0, 0, 1, u""},
      {0, 0, 0, 0, 0, u""},  // unapproved passes while approval is not required
      {0, 0, 0, 0, 1, u"加工单未审核！"},
      {0, 0, 0, 0, 2, u""},
      {1, 1, 1, 1, 0, u"加工单已完结！"},
      {1, 0, 1, 1, 0, u"加工单已作废！"},
      {1, 0, 0, 1, 0, u"加工单已锁定！"},
  };
  for (const auto& c : cases) {
    CDBWeavingOrderRd order;
    order.isChecked = c.checked;
    order.isFinished = c.finished;
    order.bInvalid = c.invalid;
    order.nLock = c.locked;
    EXPECT_EQ(ReworkOrderStateRefusal(order, c.approval), CString(c.refusal));
  }
}

// The rows are keyed by nRowNo. The second line repeats group 0 directly and is skipped. The last
// line returns to group 0 after group 2, so it is no direct repeat, yet it must not replace the
// row already stored: C01 stays, not C09.
TEST(ReworkEntryRulesTest, ColourGroupsSkipDirectRepeatsAndKeepTheirFirstRow) {
  CDBWeavingOrderDetailList details;
  const struct {
    int group;
    const char16_t* main;
  } lines[] = {{0, u"C01"}, {0, u"C01x"}, {2, u"C03"}, {0, u"C09"}};
  for (const auto& line : lines) {
    auto* detail = new CDBWeavingOrderDetailData();
    detail->nRowNo = line.group;
    detail->cMainClrName = line.main;
    detail->cMatchClrCylinder = u"G2";
    details.AddTail(detail);
  }
  const GridTableMap rows = ReworkColourGroupRows(details);
  // Fatal on a wrong size, because the at() calls below would throw for a missing group.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows.at(0).at(u"cMainClrName").m_strText, CString(u"C01"));
  // The group number is also carried inside the row, as text.
  EXPECT_EQ(rows.at(2).at(u"XmlReceiverID").m_strText, CString(u"2"));
  EXPECT_EQ(rows.at(2).at(u"cMatchClrCylinder").m_strText, CString(u"G2"));
}

// The group number in the scan is tried first and wins even where the colours point elsewhere: the
// first case carries the colours of group 1 but yields 2. If the order has no such group (7) or
// the scan has none (-1), main and match colour decide together, and -1 is the result when no
// group fits.
TEST(ReworkEntryRulesTest, AScannedCodeTakesTheGroupOfItsTicketElseOfItsColours) {
  CDBWeavingOrderDetailList details;
  // Groups 2 and 3 share their main colour, and groups 1 and 2 their match colour, so comparing
  // just one of the two could not tell them apart.
  const struct {
    int group;
    const char16_t *main, *mainInfo, *match, *matchInfo;
  } lines[] = {{1, u"C01", u"藏青", u"C02", u"米白"},
               {2, u"C03", u"酒红", u"C02", u"米白"},
               {3, u"C03", u"酒红", u"C05", u"黑"}};
  for (const auto& line : lines) {
    auto* detail = new CDBWeavingOrderDetailData();
    detail->nRowNo = line.group;
    detail->cMainClrName = line.main;
    detail->cMainClrInfo = line.mainInfo;
    detail->cMatchClrName = line.match;
    detail->cMatchClrInfo = line.matchInfo;
    details.AddTail(detail);
  }
  const GridTableMap groups = ReworkColourGroupRows(details);
  // Empty infos in a scan are not held against a group, so C01 with C02 still finds group 1. An
  // info that is present has to agree: 红 against 藏青 gives -1 although both colour names match.
  const struct {
    const char* name;
    ReworkScannedColours scanned;
    int group;
  } cases[] = {
      {"the ticket's group", {2, u"C01", u"藏青", u"C02", u"米白"}, 2},
      {"a group the order lacks: by colours", {7, u"C03", u"酒红", u"C05", u"黑"}, 3},
      {"a label: by colours", {-1, u"C03", u"酒红", u"C02", u"米白"}, 2},
      {"a label whose reply has no infos", {-1, u"C01", u"", u"C02", u""}, 1},
      {"colours of no group", {-1, u"C09", u"藏青", u"C02", u"米白"}, -1},
      {"another info", {-1, u"C01", u"红", u"C02", u"米白"}, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(ReworkColourGroupOfScan(groups, c.scanned), c.group) << c.name;
}

TEST(ReworkEntryRulesTest, TheLastReceiverIsTheReceiptWithTheGreatestId) {
  // The greatest id, 9, has record type 0 and is passed over, leaving 7 as the greatest among type
  // 1. Two records share that id, and the earlier one, wangwu, is kept.
  const struct {
    int id, type;
    const char16_t* user;
  } records[] = {{5, 1, u"zhangsan"}, {9, 0, u"lisi"}, {7, 1, u"wangwu"}, {7, 1, u"sunqi"}, {-1, 1, u"zhaoliu"}};
  CDBTransceiveRecordsList list;
  // An empty list gives an empty user, not an error.
  EXPECT_EQ(ReworkLastReceiver(list), CString());
  for (const auto& r : records) {
    auto* record = new CDBTransceiveRecordsData();
    record->ID = r.id;
    record->nRecordType = r.type;
    record->cUserID = r.user;
    list.AddTail(record);
  }
  EXPECT_EQ(ReworkLastReceiver(list), CString(u"wangwu"));
}

TEST(ReworkEntryRulesTest, LabelsArePartlyRegisteredOnlyWhenBothStatesOccur) {
  // No labels at all, or labels that all share one state, are not partly registered. The
  // single-label row shows that one finished label is not enough.
  const std::vector<std::vector<int>> passing = {{}, {0, 0}, {1, 1}, {1}};
  for (const auto& states : passing) {
    CDBProductInfoList labels;
    for (int state : states) {
      auto* label = new CDBProductInfo();
      label->nFinishState = state;
      labels.AddTail(label);
    }
    EXPECT_FALSE(ReworkLabelsPartlyRegistered(labels));
  }
  CDBProductInfoList mixed;
  for (int state : {0, 1}) {
    auto* label = new CDBProductInfo();
    label->nFinishState = state;
    mixed.AddTail(label);
  }
  EXPECT_TRUE(ReworkLabelsPartlyRegistered(mixed));
}

// The ids come in as texts but are written without quotes. The first one is 2^40 + 7, so it would
// be damaged by any step through a 32-bit integer.
TEST(ReworkEntryRulesTest, TheFinishBodyEscapesItsTextsAndSendsTheIdsAsNumbers) {
  const CString body =
      CDBDefectiveAndReworkRdList::FinishBody(u"返工 \"补\\针\"", u"F001", u"zhangsan", {u"1099511627783", u"12"});
  // Compares the whole text, which also fixes the order of the members and the spacing. The quotes
  // and the backslash inside the memo each gain one backslash.
  EXPECT_EQ(body, CString(u"{\"cmemo\": \"返工 \\\"补\\\\针\\\"\",\"cucode\": \"F001\",\"cuserId\": \"zhangsan\","
                          u"\"ids\": [1099511627783,12] }"));
  // Reading the body back with a JSON parser shows that the escaped memo returns to its original
  // text and that the id is a real number.
  rapidjson::Document parsed;
  parsed.Parse(body.ToUtf8().c_str());
  ASSERT_FALSE(parsed.HasParseError());
  EXPECT_EQ(parsed.MemberCount(), 4u);
  EXPECT_EQ(parsed["ids"][0].GetInt64(), 1099511627783LL);
  EXPECT_STREQ(parsed["cmemo"].GetString(), "返工 \"补\\针\"");
}

TEST(ReworkEntryRulesTest, AProcessesBindingRunsAreMergedForTheFinishPopUp) {
  CDBUserBindProcessList bindings;
  // Process 7 occurs in two runs with process 8 between them. The later run must be appended to
  // the first one and not replace it, so user d ends up third.
  const struct {
    long long process;
    const char16_t* user;
  } rows[] = {{7, u"a"}, {7, u"b"}, {8, u"c"}, {7, u"d"}};
  for (const auto& row : rows) {
    auto* binding = new CDBUserBindProcessData();
    binding->nProcessID = row.process;
    binding->cUserID = row.user;
    bindings.AddTail(binding);
  }
  const auto byProcess = FinishReworkStaffByProcess(bindings);
  // Stops the test on a wrong size before index 2 is read.
  ASSERT_EQ(byProcess.at(7).size(), 3u);
  EXPECT_EQ(byProcess.at(7)[2].cUserID, CString(u"d"));
  EXPECT_EQ(byProcess.at(8).size(), 1u);
}

// Han characters count 2 and Latin letters 1, so the mixed text a返 gives 1 + 2 = 3. The function
// only measures: it returns 102 and 101 for the longer texts and does not cap them.
TEST(ReworkEntryRulesTest, TheRemarkCountsChineseCharactersAsTwoBytes) {
  EXPECT_EQ(FinishRemarkAnsiBytes(CString(u'返', 50)), 100);
  EXPECT_EQ(FinishRemarkAnsiBytes(CString(u'返', 51)), 102);
  EXPECT_EQ(FinishRemarkAnsiBytes(CString(u'a', 101)), 101);
  EXPECT_EQ(FinishRemarkAnsiBytes(u"a返"), 3);
}

// ---- the detail print ----------------------------------------------------------------------

ReworkPrintRow Row(const char16_t* staff, const char16_t* size, const char16_t* pieces,
                   const char16_t* state = u"未完成") {
  // Name and id of the staff get the same text, so tests built on this helper cannot tell which of
  // the two orders the lines; KeyRow sets them separately.
  ReworkPrintRow row;
  row.cProName = u"横机";
  row.cKuanhao = u"K1";
  row.cWeaveOrder = u"JG1";
  row.cUserName = staff;
  row.cUserID = staff;
  row.nFinishState = state;
  row.cMainClrName = u"C01";
  row.cMainClrInfo = u"藏青";
  row.cChiMa = size;
  row.nNum = pieces;
  return row;
}

// The "明细" elements of the data set, each as its element texts in order.
std::vector<std::vector<std::pair<std::string, std::string>>> Lines(const CString& dataSet) {
  // A small scan by text search that suits the flat output under test: it expects elements without
  // attributes or nesting, and returns their texts as written, without decoding XML entities.
  std::vector<std::vector<std::pair<std::string, std::string>>> lines;
  const std::string text = dataSet.ToUtf8();
  std::size_t at = 0;
  while ((at = text.find("<明细>", at)) != std::string::npos) {
    const std::size_t end = text.find("</明细>", at);
    std::vector<std::pair<std::string, std::string>> line;
    std::size_t pos = at + std::string("<明细>").size();
    while (true) {
      const std::size_t open = text.find('<', pos);
      // The next tag found at or past end is the closing tag of the line itself, so the line is
      // complete.
      if (open == std::string::npos || open >= end) break;
      const std::size_t close = text.find('>', open);
      std::string name = text.substr(open + 1, close - open - 1);
      // A self-closing element such as <a /> is recorded with an empty text, so it takes part in
      // the element count and order like a filled one.
      if (!name.empty() && name.back() == '/') {
        name.pop_back();
        while (!name.empty() && name.back() == ' ') name.pop_back();
        line.emplace_back(name, "");
        pos = close + 1;
        continue;
      }
      const std::size_t endTag = text.find("</" + name + ">", close);
      line.emplace_back(name, text.substr(close + 1, endTag - close - 1));
      // Skips the closing tag: the name plus the three characters of "</" and ">".
      pos = endTag + name.size() + 3;
    }
    lines.push_back(line);
    // Continuing from the closing tag is enough, since "</明细>" does not match the opening tag
    // searched for.
    at = end;
  }
  return lines;
}

// Returns the first match. The marker for a missing element differs from the empty text, so a test
// expecting "" fails if the element was not written at all.
std::string Field(const std::vector<std::pair<std::string, std::string>>& line, const std::string& name) {
  for (const auto& [key, value] : line)
    if (key == name) return value;
  return "<none>";
}

TEST(ReworkPrintTest, OneKeyAndSizeAreSummedAndEveryLineHasItsElementsInOrder) {
  // Size S is in the dictionary but in no row, so it gets no column: M moves up to column 1 with 2
  // + 3 = 5 pieces, and column 2 stays empty.
  const CString dataSet = ReworkDetailDataSet({Row(u"张三", u"M", u"2"), Row(u"张三", u"M", u"3")}, {u"S", u"M"}, 0);
  EXPECT_EQ(dataSet.Left(56), CString(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
  const auto lines = Lines(dataSet);
  ASSERT_EQ(lines.size(), 1u);
  // 9 leading elements, 10 pairs of size and pieces, and the pair for the other sizes make 31.
  // Unused columns are therefore still written, as empty elements, and the other sizes' caption
  // stands at index 29.
  ASSERT_EQ(lines[0].size(), 31u);
  const char* first[] = {"工序名", "加工单", "款号", "员工姓名", "员工工号", "完成状态",
                         "主色号", "主色名", "类型", "尺码1",    "数量1"};
  for (std::size_t i = 0; i < std::size(first); ++i) EXPECT_EQ(lines[0][i].first, first[i]);
  EXPECT_EQ(lines[0][29].first, "其它尺码");
  EXPECT_EQ(Field(lines[0], "尺码1"), "M");
  EXPECT_EQ(Field(lines[0], "数量1"), "5");
  EXPECT_EQ(Field(lines[0], "尺码2"), "");
  EXPECT_EQ(Field(lines[0], "类型"), "次品");
  EXPECT_EQ(Field(lines[0], "完成状态"), "未完成");
  EXPECT_EQ(Field(lines[0], "其它尺码"), "其它尺码");
  EXPECT_EQ(Field(lines[0], "其它尺码数量"), "");
}

// The rows arrive in reverse order, and the letters before the names decide the result. The last
// argument selects the type text: 1 gives 返工, while 0 gives 次品 in the test above.
TEST(ReworkPrintTest, WorkersMakeTheirOwnLinesOrderedByName) {
  const auto lines = Lines(ReworkDetailDataSet({Row(u"b王五", u"S", u"1"), Row(u"a李四", u"S", u"4")}, {u"S"}, 1));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Field(lines[0], "员工姓名"), "a李四");
  EXPECT_EQ(Field(lines[1], "员工姓名"), "b王五");
  EXPECT_EQ(Field(lines[1], "类型"), "返工");
}

TEST(ReworkPrintTest, DictionarySizesComeFirstThenTheOthers) {
  const auto lines = Lines(ReworkDetailDataSet(
      {Row(u"张三", u"XXL", u"1"), Row(u"张三", u"L", u"2"), Row(u"张三", u"S", u"3"), Row(u"李四", u"M", u"abc")},
      {u"S", u"M", u"L", u"XL"}, 0));
  ASSERT_EQ(lines.size(), 2u);
  // Both lines carry the same size columns, built from all rows together, even for sizes a worker
  // does not have. XL is in the dictionary but unused and is left out; XXL is not in the
  // dictionary and follows last, although its row comes first.
  for (const auto& line : lines) {
    EXPECT_EQ(Field(line, "尺码1"), "S");
    EXPECT_EQ(Field(line, "尺码2"), "M");
    EXPECT_EQ(Field(line, "尺码3"), "L");
    EXPECT_EQ(Field(line, "尺码4"), "XXL");
    for (int i = 5; i <= 10; ++i) EXPECT_EQ(Field(line, "尺码" + std::to_string(i)), "");
  }
  // 张三 (first: 张 sorts before 李) has no M: its pieces 2 stay empty; "abc" counts 0 and its
  // size still has a column.
  EXPECT_EQ(Field(lines[0], "数量2"), "");
  EXPECT_EQ(Field(lines[0], "数量3"), "2");
  EXPECT_EQ(Field(lines[1], "数量2"), "0");
}

TEST(ReworkPrintTest, SizesPastTheTenthAreSummedAsOthers) {
  std::vector<ReworkPrintRow> rows;
  for (int i = 1; i <= 12; ++i) {
    // The leading zero makes the text order of the sizes agree with their numbers; unpadded, Z10
    // would sort before Z2.
    const std::string size = "Z" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    rows.push_back(Row(u"张三", CString(size), CString(std::to_string(i))));
  }
  rows.push_back(Row(u"李四", u"Z01", u"1"));
  const auto lines = Lines(ReworkDetailDataSet(rows, {}, 0));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(Field(lines[0], "尺码10"), "Z10");
  EXPECT_EQ(Field(lines[0], "数量10"), "10");
  // Sizes Z11 and Z12 have no column of their own, and their pieces add up to 11 + 12 = 23.
  EXPECT_EQ(Field(lines[0], "其它尺码数量"), "23");
  EXPECT_EQ(Field(lines[1], "尺码10"), "Z10");
  // A worker without pieces in the surplus sizes gets an empty text here, not 0.
  EXPECT_EQ(Field(lines[1], "其它尺码数量"), "");
}

// A row of the eight key texts (process, style, order, staff name and id, state, colour and its
// name) with its size and pieces.
using ReworkKeyTexts = std::array<const char16_t*, 8>;
ReworkPrintRow KeyRow(const ReworkKeyTexts& key, const char16_t* size = u"S", const char16_t* pieces = u"1") {
  ReworkPrintRow row;
  // The order of these pointers has to match the order of the texts in ReworkKeyTexts, because the
  // loop pairs them by position.
  CString* fields[] = {&row.cProName, &row.cKuanhao,     &row.cWeaveOrder,  &row.cUserName,
                       &row.cUserID,  &row.nFinishState, &row.cMainClrName, &row.cMainClrInfo};
  for (std::size_t i = 0; i < key.size(); ++i) *fields[i] = key[i];
  row.cChiMa = size;
  row.nNum = pieces;
  return row;
}

// A line's key texts joined by "|" in the key's order.
std::string KeyOf(const std::vector<std::pair<std::string, std::string>>& line) {
  // Style is read before order, as in the sort key, although the line itself writes the order
  // first. Reading by name keeps the joined text independent of the written sequence.
  std::string key;
  for (const char* name : {"工序名", "款号", "加工单", "员工姓名", "员工工号", "完成状态", "主色号", "主色名"})
    key += (key.empty() ? "" : "|") + Field(line, name);
  return key;
}

TEST(ReworkPrintTest, LinesFollowTheOrdinalOrderOfTheirKeysFieldByField) {
  // Kept in a named variable because the table below stores only a pointer into it, which must
  // stay valid until the rows are built.
  const std::u16string grin = u"\U0001F600";  // a surrogate pair: D83D DE00
  const std::string grinUtf8 = CString(grin).ToUtf8();
  // Two cases need care. "ab", "c" and "a", "bc" would both join to "abc", so fields must be
  // compared one by one. The surrogate pair starts with D83D and sorts before the full-width ｚ at
  // FF5A, although its code point is greater; comparing code points or UTF-8 bytes would swap
  // these two.
  const struct {
    const char* name;
    std::vector<ReworkKeyTexts> rows;
    std::vector<std::string> lines;  // the lines' keys in the order written
  } cases[] = {
      {"equal keys make one line wherever the rows stand",
       {{u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"},
        {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"i"},
        {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h"}},
       {"a|b|c|d|e|f|g|h", "a|b|c|d|e|f|g|i"}},
      {"the first field that differs decides",
       {{u"b", u"a", u"a", u"a", u"a", u"a", u"a", u"a"}, {u"a", u"b", u"b", u"b", u"b", u"b", u"b", u"b"}},
       {"a|b|b|b|b|b|b|b", "b|a|a|a|a|a|a|a"}},
      {"texts do not run into the next field",
       {{u"ab", u"c", u"", u"", u"", u"", u"", u""}, {u"a", u"bc", u"", u"", u"", u"", u"", u""}},
       {"a|bc||||||", "ab|c||||||"}},
      {"empty texts first, a prefix before its longer texts",
       {{u"a", u"", u"", u"", u"", u"", u"", u"ab"},
        {u"a", u"", u"", u"", u"", u"", u"", u"a "},
        {u"a", u"", u"", u"", u"", u"", u"", u"a"},
        {u"a", u"", u"", u"", u"", u"", u"", u""}},
       {"a|||||||", "a|||||||a", "a|||||||a ", "a|||||||ab"}},
      {"code units, not letters: capitals, Latin, Han, a surrogate pair, full width",
       {{u"ｚ", u"", u"", u"", u"", u"", u"", u""},
        {grin.c_str(), u"", u"", u"", u"", u"", u"", u""},
        {u"张", u"", u"", u"", u"", u"", u"", u""},
        {u"é", u"", u"", u"", u"", u"", u"", u""},
        {u"a", u"", u"", u"", u"", u"", u"", u""},
        {u"Z", u"", u"", u"", u"", u"", u"", u""}},
       {"Z|||||||", "a|||||||", "é|||||||", "张|||||||", grinUtf8 + "|||||||", "ｚ|||||||"}},
      {"staff names in Han order by code unit, ids deciding between equal names",
       {{u"横机", u"K1", u"JG1", u"王五", u"u2", u"完成", u"C01", u"藏青"},
        {u"横机", u"K1", u"JG1", u"李四", u"u9", u"完成", u"C01", u"藏青"},
        {u"横机", u"K1", u"JG1", u"王五", u"u1", u"完成", u"C01", u"藏青"}},
       {"横机|K1|JG1|李四|u9|完成|C01|藏青", "横机|K1|JG1|王五|u1|完成|C01|藏青", "横机|K1|JG1|王五|u2|完成|C01|藏青"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ReworkPrintRow> rows;
    for (const ReworkKeyTexts& key : c.rows) rows.push_back(KeyRow(key));
    const auto lines = Lines(ReworkDetailDataSet(rows, {u"S"}, 0));
    std::vector<std::string> keys;
    for (const auto& line : lines) keys.push_back(KeyOf(line));
    // Comparing the whole lists checks the number of lines as well as their order, so a key that
    // was wrongly split or merged fails too.
    EXPECT_EQ(keys, c.lines);
  }
  // Keys equal but in one field, whichever it is (the order is written before the style); x and
  // y stand in no other field.
  for (std::size_t field = 0; field < 8; ++field) {
    SCOPED_TRACE("field " + std::to_string(field));
    ReworkKeyTexts later = {u"p", u"k", u"j", u"n", u"i", u"s", u"c", u"z"}, earlier = later;
    later[field] = u"y";
    earlier[field] = u"x";
    // The later key is passed first, so output in input order would fail.
    const auto lines = Lines(ReworkDetailDataSet({KeyRow(later), KeyRow(earlier)}, {u"S"}, 0));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(KeyOf(lines[0]).find('x'), std::string::npos);
    EXPECT_NE(KeyOf(lines[1]).find('y'), std::string::npos);
  }
}

TEST(ReworkPrintTest, EqualKeysSumTheirPiecesPerSizeAcrossTheRows) {
  const ReworkKeyTexts a = {u"横机", u"K1", u"JG1", u"张三", u"u1", u"完成", u"C01", u"藏青"};
  // Differs from a only by the trailing space in the last text, which is enough for a line of its
  // own.
  const ReworkKeyTexts b = {u"横机", u"K1", u"JG1", u"张三", u"u1", u"完成", u"C01", u"藏青 "};
  const auto lines = Lines(ReworkDetailDataSet(
      {KeyRow(a, u"M", u"2"), KeyRow(b, u"M", u"7"), KeyRow(a, u"S", u"1"), KeyRow(a, u"M", u"3")}, {u"S", u"M"}, 0));
  ASSERT_EQ(lines.size(), 2u);
  // The rows of key a add up to 2 + 3 = 5 for M although a row of b stands between them. Key b has
  // no S row, so its first column is empty and not 0.
  EXPECT_EQ(Field(lines[0], "数量1"), "1");
  EXPECT_EQ(Field(lines[0], "数量2"), "5");
  EXPECT_EQ(Field(lines[1], "数量1"), "");
  EXPECT_EQ(Field(lines[1], "数量2"), "7");
}

TEST(ReworkPrintTest, PiecesPastTheIntRangeAddUpUnwrapped) {
  const ReworkKeyTexts key = {u"横机", u"K1", u"JG1", u"张三", u"u1", u"完成", u"C01", u"藏青"};
  // Twice the greatest 32-bit int is 4294967294, which would wrap to -2 if the sum were kept in an
  // int.
  std::vector<ReworkPrintRow> rows = {KeyRow(key, u"S", u"2147483647"), KeyRow(key, u"S", u"2147483647")};
  // Makes sizes Z11 to Z20. With S in column 1, the columns end at Z19, and Z20 and Z21 fall to
  // the others, whose sum must be just as wide.
  for (int i = 1; i <= 10; ++i) rows.push_back(KeyRow(key, CString("Z" + std::to_string(10 + i)), u"2147483647"));
  rows.push_back(KeyRow(key, u"Z21", u"2147483647"));
  const auto lines = Lines(ReworkDetailDataSet(rows, {u"S"}, 0));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(Field(lines[0], "尺码1"), "S");
  EXPECT_EQ(Field(lines[0], "数量1"), "4294967294");
  EXPECT_EQ(Field(lines[0], "尺码10"), "Z19");
  EXPECT_EQ(Field(lines[0], "数量10"), "2147483647");
  EXPECT_EQ(Field(lines[0], "其它尺码数量"), "4294967294");  // Z20 and Z21
}

// Without rows the result still contains the DataSet root, but no line element.
TEST(ReworkPrintTest, NoRowsGiveTheRootAlone) {
  EXPECT_TRUE(Lines(ReworkDetailDataSet({}, {}, 0)).empty());
  EXPECT_GE(ReworkDetailDataSet({}, {}, 0).Find(u"DataSet"), 0);
}

}  // namespace
