// The print data sets of checked send/receive records, from fixtures: the detail set (lines of
// one order, main colour and direction, size slots, exact sums, the month total, the picture path)
// and the five merged layouts, with golden files of each; the shipped templates read only what
// their builders write.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "DBTransceiveRecords.h"
#include "DlgWeightReceiveSearch.h"
#include "Golden.h"
#include "PrintDataSet.h"
#include "TransDetailPrint.h"
#include "TransMergedPrint.h"
#include "TransPrintSource.h"

namespace {

// The trailing backslash is needed: the picture paths expected below continue straight after it
// with 发织单库 and the order number.
constexpr char16_t kFolder[] = u"D:\\运行库\\订单模块\\用户文件\\订单\\";

// Lookups answered from the fixture, counting what was asked.
class FixtureLookups : public TransPrintLookups {
 public:
  // The four counters let a test check how often a builder asks, not only what it writes. The
  // detail test, for instance, expects one factory call and one size call for a whole build.
  TransFactoryInfo Factory() override {
    ++factoryCalls;
    return factory;
  }
  std::list<CString> GarmentSizes() override {
    ++sizeCalls;
    return sizes;
  }
  CString OrderMainPicture(const CString& order) override {
    ++pictureCalls;
    // The call is counted before this check, so a failed ask still counts; the kept-print test
    // compares these counts even when an order fails. The emptiness test keeps the default from
    // failing rows that have no order number.
    if (!failPictureFor.IsEmpty() && order == failPictureFor) throw std::runtime_error("订单查询中断");
    // An order without an entry answers with an empty picture name, not an error. The builders
    // then write the order's picture folder with nothing after it, as the JG002 check further down
    // shows.
    auto found = pictures.find(order);
    return found == pictures.end() ? CString() : found->second;
  }
  CString UserOrderFolder() override { return kFolder; }
  long long MonthTotal(const CString& userId, const CString& state, const CString& process) override {
    // The comparison has no emptiness test, so an empty failFor matches an empty worker id. Detail
    // tests using this fixture therefore need non-empty ids in their records. The throw comes
    // before the question is noted, so asked holds only questions that were answered.
    if (userId == failFor) throw std::runtime_error("月累计查询中断");
    asked.emplace_back(userId, state, process);
    auto found = totals.find({userId, state, process});
    return found == totals.end() ? 0 : found->second;
  }

  TransFactoryInfo factory{u"织造一厂", u"王经理", u"0571-8888"};
  std::list<CString> sizes{u"S", u"M", u"L", u"XL"};
  std::map<CString, CString> pictures{{u"JG001", u"main.jpg"}};
  // Keyed by worker, direction text and process. The builder must ask with exactly these state
  // words: 已收回 leads to the 120 and 已发出 to the 90 seen in the detail test; any other key answers
  // 0.
  std::map<std::tuple<CString, CString, CString>, long long> totals{{{u"7", u"已收回", u"横机"}, 120},
                                                                    {{u"7", u"已发出", u"横机"}, 90}};
  CString failFor, failPictureFor;
  int factoryCalls = 0, sizeCalls = 0, pictureCalls = 0;
  std::vector<std::tuple<CString, CString, CString>> asked;
};

// Filled by position, so the field order is part of every test table below. A type of 1 prints as
// 收回 and 0 as 发出. The time is plain text, and tests that don't look at it pass just "t".
struct Rec {
  long long id;
  const char16_t* user;
  const char16_t* order;
  const char16_t* colour;
  int type;
  const char16_t* size;
  int pieces;
  double weight;
  const char16_t* time;
};

// Turns the short table into the full record list the detail builder reads. Style, process, prices
// and colour description are the same in every record, so lines can differ only through the fields
// of Rec. Each record is built afresh, and nothing carries over from the one before.
std::unique_ptr<CDBViewWeightReceiveDetailList> Records(const std::vector<Rec>& recs) {
  auto list = std::make_unique<CDBViewWeightReceiveDetailList>();
  for (const Rec& r : recs) {
    CDBViewWeightReceiveDetailData d;
    d.ID = r.id;
    d.cUserID = r.user;
    // The name is derived from the id, worker 7 becoming 工7. A failure text such as 工7(7) thus
    // shows both the name and the id.
    d.cUserName = CString(u"工") + r.user;
    d.cWeaveOrder = r.order;
    d.cKuanhao = u"K-100";
    d.cMainClrName = r.colour;
    d.cMainClrInfo = u"藏青";
    d.nRecordType = r.type;
    d.cChiMa = r.size;
    d.nReceiptNum = r.pieces;
    d.fReceiptWeight = r.weight;
    d.dRecordTime = r.time;
    d.cProName = u"横机";
    // Neither 0.35 nor most weights used here have an exact binary form. The sums are therefore
    // checked as four-place texts, which would show a drift that reached the fourth place.
    d.fUnitGongJia = 0.35;
    d.fWasteYarnWeight = 0.0125;
    // Barcode and memo carry the record's id, so a test can tell which of several folded records
    // supplied a line's texts: B1 and 备注1 mean the record with id 1.
    d.cBarCode.Format(u"B%lld", r.id);
    d.cTransMemo.Format(u"备注%lld", r.id);
    // Only the first and the tenth user field get a value. The eight between stay empty, which
    // lets the two-workers test check an empty field next to filled ones.
    d.cUserDefine1 = u"甲";
    d.cUserDefine10 = u"癸";
    list->AddCopy(d);
  }
  return list;
}

// The rows ("明细", "本厂信息") of a data set, each a list of (element, text) in order. The
// texts come back unescaped only for the entities the builders write.
using DataRow = std::vector<std::pair<std::string, std::string>>;
// Reads the layout of the text and not XML in general: a row opens alone on a line indented by
// four blanks, and its cells sit on one line each, indented by eight. Texts are returned as
// written, so an ampersand reads &amp;amp; in the checks below.
std::vector<std::pair<std::string, DataRow>> Rows(const CString& text) {
  const std::string xml = text.ToUtf8();
  std::vector<std::pair<std::string, DataRow>> rows;
  // The match begins with the line break before the row and stops short of the one after it,
  // because the next row needs that break for its own match. The back reference makes the closing
  // tag repeat the opening name.
  const std::regex row(R"(\n    <([^ >/]+)>\n((?:        .*\n)*)    </\1>)");
  // Unlike the row pattern, this one allows blanks in the name, since some user-defined elements
  // end in one. Such a cell is found by Get only when the name is asked for with its blank.
  const std::regex cell(R"(        <([^>]+)>(.*)</\1>)");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), row); it != std::sregex_iterator(); ++it) {
    DataRow cells;
    // The copy must have a name and outlive the inner loop: the regex iterator and its matches
    // point into this string and would dangle on a temporary. The same holds for xml in the outer
    // loop.
    const std::string body = (*it)[2].str();
    for (auto c = std::sregex_iterator(body.begin(), body.end(), cell); c != std::sregex_iterator(); ++c)
      cells.emplace_back((*c)[1].str(), (*c)[2].str());
    rows.emplace_back((*it)[1].str(), std::move(cells));
  }
  return rows;
}

// Returns "(none)" for an absent element and "" for an empty one, a difference many checks rest
// on: slot 10 must be there and empty, slot 11 must not exist. With repeated names the first one
// wins.
std::string Get(const DataRow& row, const std::string& name) {
  for (const auto& [element, text] : row)
    if (element == name) return text;
  return "(none)";
}

std::vector<std::string> Names(const std::vector<std::pair<std::string, DataRow>>& rows) {
  std::vector<std::string> names;
  for (const auto& [name, cells] : rows) names.push_back(name);
  return names;
}

// The grouping orders its workers by id, so the order of the entries given here doesn't set the
// order of the documents. Naming a worker twice would keep only the later id list.
TransStaffGrouping Grouping(std::initializer_list<std::pair<const char16_t*, std::vector<long long>>> entries) {
  TransStaffGrouping grouping;
  for (const auto& [user, ids] : entries) grouping[user] = ids;
  return grouping;
}

// ---- the detail data set ------------------------------------------------------------------------

TEST(TransDetailPrintTest, RecordsFoldIntoLinesOfOneOrderColourAndDirection) {
  // Records 1, 3 and 4 share order, colour and direction and make the first line. Record 2 differs
  // in direction and record 5 in colour, so each makes a line of its own. That gives three detail
  // rows, followed by the factory row.
  const auto records = Records({{1, u"7", u"JG001", u"C1", 1, u"S", 10, 1.2, u"2026-03-05 08:00:00"},
                                {2, u"7", u"JG001", u"C1", 0, u"S", 4, 0.5, u"2026-03-04 08:00:00"},
                                {3, u"7", u"JG001", u"C1", 1, u"M", 5, 0.1, u"2026-03-05 07:00:00"},
                                {4, u"7", u"JG001", u"C1", 1, u"S", 2, 0.2, u"2026-03-06 09:30:00"},
                                {5, u"7", u"JG001", u"C2", 1, u"L", 1, 0.3, u"2026-03-01 09:30:00"}});
  FixtureLookups lookups;
  const TransPrintSets sets = BuildTransDetailDataSets(Grouping({{u"7", {1, 2, 3, 4, 5}}}), *records, lookups);
  ASSERT_EQ(sets.texts.size(), 1u);
  const auto rows = Rows(sets.texts[0]);
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"明细", "明细", "明细", "本厂信息"}));
  const DataRow& received = rows[0].second;
  // S and M of one order, colour and direction: one line, the first record's texts.
  EXPECT_EQ(Get(received, "ID"), "1");
  EXPECT_EQ(Get(received, "条码编号"), "B1");
  EXPECT_EQ(Get(received, "收发备注"), "备注1");
  EXPECT_EQ(Get(received, "收发状态"), "收回");
  EXPECT_EQ(Get(rows[1].second, "收发状态"), "发出");  // in first-record order
  // Two records of S: pieces and weight added exactly, the later time.
  EXPECT_EQ(Get(received, "尺码1"), "S");
  EXPECT_EQ(Get(received, "尺码1件数"), "12");
  EXPECT_EQ(Get(received, "尺码1重量"), "1.4000");
  EXPECT_EQ(Get(received, "尺码2"), "M");
  EXPECT_EQ(Get(received, "尺码2件数"), "5");
  EXPECT_EQ(Get(received, "尺码2重量"), "0.1000");
  // Record 4 supplies the time. Record 3 belongs to the same line with an earlier time than record
  // 1, so neither the first nor a merely different time would pass.
  EXPECT_EQ(Get(received, "收发时间"), "2026-03-06 09:30:00");
  // A size the line lacks: empty, not 0; the padding slots empty.
  EXPECT_EQ(Get(received, "尺码3"), "L");
  // The slots are shared by all lines of the set: slot 3 is L because record 5 uses it, although
  // this line has no L. XL is in the dictionary, but no record uses it, so it takes no slot and
  // slot 4 is padding.
  EXPECT_EQ(Get(received, "尺码3件数"), "");
  EXPECT_EQ(Get(received, "尺码3重量"), "");
  EXPECT_EQ(Get(received, "尺码4"), "");
  EXPECT_EQ(Get(received, "尺码10件数"), "");
  EXPECT_EQ(Get(received, "尺码11"), "(none)");
  // 17 pieces x 0.35 exactly, four places; prices and waste weight with four places.
  EXPECT_EQ(Get(received, "总工价"), "5.9500");
  EXPECT_EQ(Get(received, "单件工价"), "0.3500");
  EXPECT_EQ(Get(received, "单件废纱重量"), "0.0125");
  // The direction of the line decides both the question and the wording: a received line asks for
  // 已收回 and prints 收货, a sent one asks for 已发出 and prints 发货.
  EXPECT_EQ(Get(received, "本月累计数量"), "本月收货累计：120");
  EXPECT_EQ(Get(rows[1].second, "本月累计数量"), "本月发货累计：90");
  EXPECT_EQ(Get(rows[2].second, "主色色号"), "C2");
  EXPECT_EQ(Get(rows[3].second, "工厂名称"), "织造一厂");
  // One month total and one picture per line (the fixture does not cache; the service's lookups do).
  EXPECT_EQ(lookups.asked.size(), 3u);
  EXPECT_EQ(lookups.pictureCalls, 3);
  EXPECT_EQ(lookups.factoryCalls, 1);
  EXPECT_EQ(lookups.sizeCalls, 1);
}

// Slots are the sizes in use, with the dictionary setting their order. In the second case S and XL
// take slots 1 and 2, since M and L are unused, and the unknown A1 and A2 follow. Ten is a minimum
// and not a limit: the third case has twelve sizes and keeps twelve slots.
TEST(TransDetailPrintTest, SizeSlotsPutTheDictionarySizesFirstAndPadToTen) {
  const struct {
    std::vector<const char16_t*> sizes;
    std::vector<std::string> slots;  // the names of the slots
  } cases[] = {
      {{u"M", u"S", u"L"}, {"S", "M", "L", "", "", "", "", "", "", ""}},
      // Sizes the dictionary lacks follow in ordinal order, whatever their names.
      {{u"A2", u"XL", u"A1", u"S"}, {"S", "XL", "A1", "A2", "", "", "", "", "", ""}},
      {{u"S", u"M", u"L", u"XL", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"},
       {"S", "M", "L", "XL", "2", "3", "4", "5", "6", "7", "8", "9"}},
  };
  for (const auto& c : cases) {
    std::vector<Rec> recs;
    long long id = 1;
    for (const char16_t* size : c.sizes) recs.push_back({id++, u"7", u"JG001", u"C1", 1, size, 1, 0.1, u"t"});
    FixtureLookups lookups;
    std::vector<long long> ids;
    for (long long i = 1; i < id; ++i) ids.push_back(i);
    // The record list is a temporary that is gone after this statement; the checks that follow
    // read only the returned texts.
    const auto sets = BuildTransDetailDataSets(Grouping({{u"7", ids}}), *Records(recs), lookups);
    ASSERT_EQ(sets.texts.size(), 1u);
    const DataRow line = Rows(sets.texts[0]).front().second;
    std::vector<std::string> slots;
    // Counts up until a slot is absent instead of assuming ten, so the comparison also catches a
    // slot too many. It relies on the slots being numbered from 1 without gaps.
    for (int k = 1; Get(line, "尺码" + std::to_string(k)) != "(none)"; ++k)
      slots.push_back(Get(line, "尺码" + std::to_string(k)));
    EXPECT_EQ(slots, c.slots);
  }
  // Without a dictionary the sizes are ordered by name.
  std::set<CString> inUse{u"M", u"L", u"S"};
  EXPECT_EQ(TransSizeColumns({}, inUse).front(), CString(u"L"));
}

// The large id is 2 to the power of 40 plus 5, so cut to 32 bits it would read 5 and miss its
// record. Worker 7 comes first in the rows but second in the result, because the grouping sorts by
// worker id.
TEST(TransDetailPrintTest, TwoWorkersGiveTwoDocumentsTheLowerIdFirst) {
  const auto records = Records({{11, u"7", u"JG001", u"C1", 1, u"S", 12, 12.5, u"2026-03-05 08:00:00"},
                                {12, u"3", u"JG002", u"C1", 0, u"XXL", 3, 0.75, u"2026-03-05 08:00:00"},
                                {1099511627781, u"3", u"JG001", u"C1", 0, u"M", 2, 0.5, u"2026-03-05 09:00:00"}});
  // The rows carry their ids as texts; 64-bit ones stay whole.
  GridTableMap rows;
  const std::pair<const char16_t*, const char16_t*> cells[] = {
      {u"7", u"11"}, {u"3", u"12"}, {u"3", u"1099511627781"}, {u"3", u"999"}};
  long long number = 0;
  for (const auto& [user, id] : cells) {
    GridRowSetCell(rows[number], u"cUserID", user);
    // The increment belongs to the second cell only, so that worker and record id land in the same
    // row before the next one starts.
    GridRowSetCell(rows[number++], u"ID", id);
  }
  const TransStaffGrouping grouping = TransStaffGroupingOfRows(rows);
  ASSERT_EQ(grouping.size(), 2u);
  EXPECT_EQ(grouping.begin()->first, CString(u"3"));
  // Id 999 is kept although no record has it. The grouping looks at the rows alone; the missing
  // record is passed over later, when the set is built, and so worker 3 gets two lines from three
  // ids.
  EXPECT_EQ(grouping.at(u"3"), (std::vector<long long>{12, 1099511627781, 999}));

  FixtureLookups lookups;
  const auto sets = BuildTransDetailDataSets(grouping, *records, lookups);
  ASSERT_EQ(sets.texts.size(), 2u);
  EXPECT_TRUE(sets.failures.empty());
  loom::testing::ExpectMatchesGolden("print/trans-detail-worker3.golden.xml", sets.texts[0].ToUtf8());
  // This golden file is read again by the template test at the end, which looks up the bindings of
  // 收发明细.repx in it. Renaming an element here therefore concerns the template too.
  loom::testing::ExpectMatchesGolden("print/trans-detail-worker7.golden.xml", sets.texts[1].ToUtf8());
  const auto three = Rows(sets.texts[0]);
  // Two orders, two lines; id 999 is not in the list.
  ASSERT_EQ(Names(three), (std::vector<std::string>{"明细", "明细", "本厂信息"}));
  EXPECT_EQ(Get(three[0].second, "ID"), "12");
  EXPECT_EQ(Get(Rows(sets.texts[1])[0].second, "尺码1重量"), "12.5000");
  EXPECT_EQ(Get(Rows(sets.texts[1]).back().second, "联系人"), "王经理");
  // The nine user-defined names end in a blank inside both tags, the tenth has none.
  const std::string text = sets.texts[1].ToUtf8();
  // The blank is part of the element name as far as the template test goes: it searches for a
  // binding's name exactly as the template spells it.
  EXPECT_NE(text.find("<自定义字段1 >甲</自定义字段1 >"), std::string::npos);
  EXPECT_NE(text.find("<自定义字段9 ></自定义字段9 >"), std::string::npos);
  EXPECT_NE(text.find("<自定义字段10>癸</自定义字段10>"), std::string::npos);
}

TEST(TransDetailPrintTest, AWorkerWhoseSetFailsIsNamedAndTheOthersAreBuilt) {
  const auto records = Records({{1, u"3", u"JG001", u"C1", 1, u"S", 1, 0.1, u"t"},
                                {2, u"7", u"JG001", u"C1", 1, u"S", 1, 0.1, u"t"},
                                {3, u"9", u"JG001", u"C1", 1, u"S", 1, 0.1, u"t"}});
  FixtureLookups lookups;
  // Worker 7 fails in the middle of the run, so the test shows both that worker 3's set survives
  // and that worker 9's is still built.
  lookups.failFor = u"7";
  const auto sets =
      BuildTransDetailDataSets(Grouping({{u"3", {1}}, {u"7", {2}}, {u"9", {3}}, {u"5", {404}}}), *records, lookups);
  // Worker 5's ids are all missing: a set with the factory alone.
  ASSERT_EQ(sets.texts.size(), 3u);
  // Workers are handled in the order 3, 5, 7, 9. The failed worker 7 leaves no gap in texts, so
  // index 1 is worker 5 and index 2 is worker 9.
  EXPECT_EQ(Names(Rows(sets.texts[1])), (std::vector<std::string>{"本厂信息"}));
  EXPECT_EQ(Get(Rows(sets.texts[2])[0].second, "用户ID"), "9");
  ASSERT_EQ(sets.failures.size(), 1u);
  EXPECT_EQ(sets.failures[0].first, CString(u"工7(7)"));
  // The tip joins the worker's label, a fixed phrase and the message of the exception thrown by
  // the fixture, so its last part changes with the text thrown there.
  EXPECT_EQ(TransPrintFailureTip(sets), CString(u"工7(7) 的打印数据生成失败：月累计查询中断"));
}

TEST(TransDetailPrintTest, ThePictureIsThePlainFileOfTheOrdersLibraryOrNothing) {
  // The path is folder, 发织单库, order, 图片文件 and picture name. An empty picture is accepted and
  // leaves the folder with its closing backslash. An order or picture that could lead elsewhere,
  // through a separator, a drive colon or "..", gives an empty path, as does an empty order.
  const struct {
    const char16_t *order, *picture, *path;
  } cases[] = {
      {u"JG001", u"main.jpg", u"D:\\运行库\\订单模块\\用户文件\\订单\\发织单库\\JG001\\图片文件\\main.jpg"},
      {u"JG001", u"", u"D:\\运行库\\订单模块\\用户文件\\订单\\发织单库\\JG001\\图片文件\\"},
      {u"JG001", u"../x.jpg", u""},
      {u"JG001", u"..\\..\\secret.jpg", u""},
      {u"JG001", u"C:x.jpg", u""},
      {u"..", u"main.jpg", u""},
      {u"JG/001", u"main.jpg", u""},
      {u"", u"main.jpg", u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TransOrderPicturePath(kFolder, c.order, c.picture), CString(c.path)) << CString(c.picture).ToUtf8();
}

TEST(TransDetailPrintTest, TheMonthTotalAsksFromTheFirstOfTheMonthToToday) {
  // The two dates are the ends of the range: on the first of a month both fall on the same day,
  // and one minute before midnight on the last day the end must not slip into January. The quote
  // inside F0"1 checks that the code is escaped in the JSON text.
  const struct {
    CTime today;
    const char* from;
    const char* to;
  } cases[] = {{CTime(2026, 3, 1, 8, 0, 0), "2026-03-01", "2026-03-01"},
               {CTime(2026, 12, 31, 23, 59, 0), "2026-12-01", "2026-12-31"}};
  for (const auto& c : cases)
    EXPECT_EQ(TransMonthTotalBody(u"F0\"1", c.today).ToUtf8(),
              std::string("{\"cucode\":\"F0\\\"1\",\"startDate\":\"") + c.from + "\",\"endDate\":\"" + c.to +
                  "\",\"sstate\":\"全部\",\"suserId\":\"全部\",\"slikeField\":\"\",\"sproName\":\"全部\","
                  "\"npage\":\"\",\"nsize\":\"\",\"nmerge\":\"1\",\"nIgnoreUser\":\"2\"}");
}

// The function's result is the 1-based position of the first flag set, or 0 with none. With flags
// 2 and 3 both set it gives 2, and with 1 and 5 it gives 1. The row without a worker id is kept
// under the empty id, which sorts before 7.
TEST(TransDetailPrintTest, RowsWithoutAWorkerIdPrintAsTheEmptyIdFirstAndTheEarlierMergeFlagDecides) {
  GridTableMap rows;
  GridRowSetCell(rows[0], u"cUserID", u"7");
  GridRowSetCell(rows[0], u"ID", u"1");
  GridRowSetCell(rows[1], u"ID", u"2");  // no worker id
  const TransStaffGrouping grouping = TransStaffGroupingOfRows(rows);
  ASSERT_EQ(grouping.size(), 2u);
  EXPECT_EQ(grouping.begin()->first, CString());
  EXPECT_EQ(grouping.begin()->second, std::vector<long long>{2});
  // Two merge flags at once: the earlier of order, style-colour, style-staff, style, style-colour-staff.
  EXPECT_EQ(TransViewOfFlags({0, 1, 1, 0, 0}), 2);
  EXPECT_EQ(TransViewOfFlags({1, 0, 0, 0, 1}), 1);
  EXPECT_EQ(TransViewOfFlags({0, 0, 0, 0, 0}), 0);
}

// Reading stops at the first character that isn't part of the number, so 12abc gives 12, while a
// leading blank and a minus sign are accepted. Twenty nines don't fit into 64 bits and give 0, not
// the largest value.
TEST(TransDetailPrintTest, LeadingIdsReadSixtyFourBits) {
  const std::pair<const char16_t*, long long> cases[] = {
      {u"1099511627781", 1099511627781}, {u"12abc", 12}, {u"abc", 0}, {u"", 0}, {u" -5", -5},
      {u"99999999999999999999", 0}};
  for (const auto& [text, id] : cases) EXPECT_EQ(TransLeadingId(text), id) << CString(text).ToUtf8();
}

// ---- the merged layouts ---------------------------------------------------------------------------

GridRowMap MergedRow(std::initializer_list<std::pair<const char16_t*, const char16_t*>> cells) {
  // Only the fields listed get a cell. Leaving a field out and passing an empty text are different
  // inputs, and several tests below depend on that difference.
  GridRowMap row;
  for (const auto& [field, text] : cells) GridRowSetCell(row, field, text);
  return row;
}

// Keys run 0, 1, 2 in the order given, so the list order is the table order that the merged
// layouts follow.
GridTableMap Table(std::initializer_list<GridRowMap> rows) {
  GridTableMap table;
  long long n = 0;
  for (const GridRowMap& row : rows) table[n++] = row;
  return table;
}

// A complete merged row; weights and pay are texts, as the grid holds them. Style, customer,
// process and both colours are fixed, so rows differ only in worker, order, size and amounts
// unless a test changes a cell afterwards.
GridRowMap Worker(const char16_t* id, const char16_t* name, const char16_t* order, const char16_t* size,
                  const char16_t* pieces, const char16_t* weight, const char16_t* pay) {
  return MergedRow({{u"cWeaveOrder", order},
                    {u"cProName", u"横机"},
                    {u"cKuanhao", u"K-100"},
                    {u"cCusName", u"客户甲"},
                    {u"cUserID", id},
                    {u"cUserName", name},
                    {u"cMainClrName", u"C1"},
                    {u"cMainClrInfo", u"藏青"},
                    {u"cMatchClrName", u"C2"},
                    {u"cMatchClrInfo", u"米白"},
                    {u"cChiMa", size},
                    {u"nReceiptNum", pieces},
                    {u"fReceiptWeight", weight},
                    {u"fZongGongJia", pay}});
}

// Here the worker whose row comes first gets the first set, 7 before 3, while the detail sets go
// by the lower id. Worker 7's rows come together although worker 3's lies between them.
TEST(TransMergedPrintTest, TheOrderLayoutGivesOneSetPerWorkerInOrderOfFirstAppearance) {
  FixtureLookups lookups;
  const auto sets = BuildTransMergedDataSets(
      TransMergeLayout::kOrder,
      Table({Worker(u"7", u"张三", u"JG001", u"S", u"10", u"1.5000", u"3.50"),
             Worker(u"3", u"李四", u"JG002", u"M", u"4", u"0.6000", u"1.40"),
             Worker(u"7", u"张三", u"JG003", u"L", u"2", u"0.3000", u"0.70"),
             MergedRow({{u"cWeaveOrder", u"JG004"}, {u"nReceiptNum", u"1"}})}),  // no worker id: nowhere
      lookups);
  ASSERT_EQ(sets.texts.size(), 2u);
  loom::testing::ExpectMatchesGolden("print/trans-merged-order-7.golden.xml", sets.texts[0].ToUtf8());
  const auto seven = Rows(sets.texts[0]);
  ASSERT_EQ(Names(seven), (std::vector<std::string>{"明细", "明细", "本厂信息"}));
  EXPECT_EQ(Get(seven[1].second, "加工单号"), "JG003");
  EXPECT_EQ(Get(seven[0].second, "收货重量"), "1.5000");  // the cell as the grid shows it
  EXPECT_EQ(Get(seven[0].second, "主图"), "D:\\运行库\\订单模块\\用户文件\\订单\\发织单库\\JG001\\图片文件\\main.jpg");
  EXPECT_EQ(Get(Rows(sets.texts[1])[0].second, "用户ID"), "3");
  // Without any worker id cell there is nothing to print.
  EXPECT_TRUE(BuildTransMergedDataSets(TransMergeLayout::kOrder, Table({MergedRow({{u"cKuanhao", u"K"}})}), lookups)
                  .texts.empty());
  // An empty table gives no set at all in this layout, because there is no worker to print for.
  // The copied layouts differ: without rows they still give one set holding the factory row.
  EXPECT_TRUE(BuildTransMergedDataSets(TransMergeLayout::kOrder, {}, lookups).texts.empty());
}

TEST(TransMergedPrintTest, TheOrderLayoutsSetsFollowTheFirstAppearanceOfEachIdExactly) {
  // Each case: the rows' worker ids (null: no id cell) and the sets expected, each the orders of
  // its rows in table order.
  const struct {
    const char* name;
    // The position in this list is the row's number: row i gets the order J followed by i, so the
    // expected sets spell out which rows went where. The emoji takes two UTF-16 units, so an id
    // must be compared whole and not by its first unit.
    std::vector<const char16_t*> ids;
    std::vector<std::vector<std::string>> sets;
  } cases[] = {
      {"one id", {u"7", u"7", u"7"}, {{"J0", "J1", "J2"}}},
      {"ids coming back after others", {u"7", u"3", u"7", u"9", u"3"}, {{"J0", "J2"}, {"J1", "J4"}, {"J3"}}},
      {"the empty id is an id, a missing cell none", {nullptr, u"", u"7", u"", nullptr}, {{"J1", "J3"}, {"J2"}}},
      {"not ordered by text", {u"b", u"a", u"B", u"10", u"9"}, {{"J0"}, {"J1"}, {"J2"}, {"J3"}, {"J4"}}},
      {"case, blanks and width tell ids apart",
       {u"a", u"A", u"a ", u" a", u"ａ", u"a"},
       {{"J0", "J5"}, {"J1"}, {"J2"}, {"J3"}, {"J4"}}},
      {"mixed scripts",
       {u"张三", u"zhang", u"张三", u"\U0001F600", u"zhang", u"\U0001F600"},
       {{"J0", "J2"}, {"J1", "J4"}, {"J3", "J5"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap table;
    for (std::size_t i = 0; i < c.ids.size(); ++i) {
      GridRowMap row = MergedRow({{u"cWeaveOrder", CString::FromUtf8("J" + std::to_string(i)).GetString()}});
      // A null adds no cell and the row then belongs to no set, whereas u"" adds an empty cell and
      // forms a set of its own.
      if (c.ids[i]) GridRowSetCell(row, u"cUserID", c.ids[i]);
      // The keys are 0, 3, 6 and so on, so a builder that took them for consecutive row numbers
      // would miss rows.
      table[static_cast<long long>(i) * 3] = row;  // keys with gaps, in table order
    }
    FixtureLookups lookups;
    const auto sets = BuildTransMergedDataSets(TransMergeLayout::kOrder, table, lookups);
    EXPECT_TRUE(sets.failures.empty());
    std::vector<std::vector<std::string>> orders;
    for (const CString& text : sets.texts) {
      std::vector<std::string> own;
      for (const auto& [name, cells] : Rows(text))
        if (name == "明细") own.push_back(Get(cells, "加工单号"));
      orders.push_back(own);
    }
    EXPECT_EQ(orders, c.sets);
  }
}

TEST(TransMergedPrintTest, EachOrdersPictureIsAskedOnceAndAFailedAskFailsEverySetHoldingTheOrder) {
  const GridTableMap rows = Table({Worker(u"7", u"张三", u"JG001", u"S", u"1", u"0.1000", u"0.35"),
                                   Worker(u"3", u"李四", u"JG002", u"S", u"1", u"0.1000", u"0.35"),
                                   Worker(u"7", u"张三", u"JG001", u"M", u"1", u"0.1000", u"0.35"),
                                   Worker(u"3", u"李四", u"JG001", u"L", u"1", u"0.1000", u"0.35"),
                                   Worker(u"9", u"王五", u"JG003", u"L", u"1", u"0.1000", u"0.35")});
  const std::string picture = "D:\\运行库\\订单模块\\用户文件\\订单\\发织单库\\JG001\\图片文件\\main.jpg";
  {
    FixtureLookups lookups;
    const auto sets = BuildTransMergedDataSets(TransMergeLayout::kOrder, rows, lookups);
    ASSERT_EQ(sets.texts.size(), 3u);
    // Five rows name three orders, and JG001 appears in two workers' sets. Three calls mean that
    // an answer is shared between the sets of one build and not just within one set.
    EXPECT_EQ(lookups.pictureCalls, 3);  // JG001, JG002, JG003
    EXPECT_EQ(Get(Rows(sets.texts[0])[1].second, "主图"), picture);
    EXPECT_EQ(Get(Rows(sets.texts[1])[1].second, "主图"), picture);  // asked for worker 7's set
    EXPECT_EQ(Get(Rows(sets.texts[1])[0].second, "主图"),
              "D:\\运行库\\订单模块\\用户文件\\订单\\发织单库\\JG002\\图片文件\\");
  }
  {
    FixtureLookups lookups;
    const auto sets = BuildTransMergedDataSets(TransMergeLayout::kStyleColour, rows, lookups);
    ASSERT_EQ(sets.texts.size(), 1u);
    EXPECT_EQ(lookups.pictureCalls, 3);
  }
  {
    // JG001's picture cannot be fetched: workers 7 and 3 fail, worker 9 is built.
    FixtureLookups lookups;
    // Worker 3's first row, JG002, has a picture answer; only the second row needs JG001. One
    // failed order is thus enough to drop the whole set, while worker 9, who doesn't hold JG001,
    // is unaffected.
    lookups.failPictureFor = u"JG001";
    const auto sets = BuildTransMergedDataSets(TransMergeLayout::kOrder, rows, lookups);
    ASSERT_EQ(sets.texts.size(), 1u);
    EXPECT_EQ(Get(Rows(sets.texts[0])[0].second, "用户ID"), "9");
    ASSERT_EQ(sets.failures.size(), 2u);
    EXPECT_EQ(sets.failures[0].first, CString(u"张三(7)"));
    EXPECT_EQ(sets.failures[1].first, CString(u"李四(3)"));
    EXPECT_EQ(sets.failures[1].second, CString(u"订单查询中断"));
  }
}

// The second row has only a process and a style, so it shows that the columns come from the layout
// and not from the row's cells: each column is written, empty where the cell is missing. Column
// order is compared too.
TEST(TransMergedPrintTest, TheCopiedLayoutsWriteTheirColumnsAndEmptyForAMissingCell) {
  const GridTableMap rows = Table({Worker(u"7", u"张三", u"JG001", u"S", u"10", u"1.5000", u"3.50"),
                                   MergedRow({{u"cProName", u"套口"}, {u"cKuanhao", u"K-200"}})});
  const struct {
    TransMergeLayout layout;
    const char* golden;
    std::vector<std::string> columns;
  } cases[] = {
      {TransMergeLayout::kStyleColour,
       "print/trans-merged-style-colour.golden.xml",
       {"工序", "发单方", "款号", "加工单号", "主色", "主色名", "配色", "配色名", "尺码", "收发重量", "收发数量",
        "总工价", "主图"}},
      {TransMergeLayout::kStyleStaff,
       "print/trans-merged-style-staff.golden.xml",
       {"工序", "款号", "员工ID", "员工姓名", "收发重量", "收发数量", "总工价"}},
      {TransMergeLayout::kStyle,
       "print/trans-merged-style.golden.xml",
       {"工序", "款号", "收发重量", "收发数量", "总工价"}},
  };
  for (const auto& c : cases) {
    FixtureLookups lookups;
    const auto sets = BuildTransMergedDataSets(c.layout, rows, lookups);
    ASSERT_EQ(sets.texts.size(), 1u);
    loom::testing::ExpectMatchesGolden(c.golden, sets.texts[0].ToUtf8());
    const auto printed = Rows(sets.texts[0]);
    ASSERT_EQ(Names(printed), (std::vector<std::string>{"明细", "明细", "本厂信息"}));
    std::vector<std::string> columns;
    for (const auto& [name, text] : printed[1].second) columns.push_back(name);
    EXPECT_EQ(columns, c.columns);
    EXPECT_EQ(Get(printed[1].second, "款号"), "K-200");
    EXPECT_EQ(Get(printed[1].second, "收发重量"), "");  // no such cell
    if (c.layout == TransMergeLayout::kStyleColour) {
      EXPECT_EQ(Get(printed[1].second, "配色"), "");
    }
    // No rows: the factory alone.
    EXPECT_EQ(Names(Rows(BuildTransMergedDataSets(c.layout, {}, lookups).texts.at(0))),
              (std::vector<std::string>{"本厂信息"}));
  }
}

// The fourth and fifth rows both have two cells but under different fields. A builder that took an
// equal cell count as a sign of the same layout would print one row's texts in the other's
// columns.
TEST(TransMergedPrintTest, RowsOfChangingCellsEachGiveTheirOwnTexts) {
  // Rows of other cells between rows of the same cells, one of as many cells as the row before
  // but under other ids, texts to escape: each row's columns hold its own cells.
  const GridTableMap rows = Table({Worker(u"7", u"张三", u"JG001", u"S", u"10", u"1.5000", u"3.50"),
                                   MergedRow({{u"cProName", u"套口"}, {u"cKuanhao", u"K&<2>"}}),
                                   Worker(u"3", u"李四", u"JG002", u"M", u"4", u"0.6000", u"1.40"),
                                   MergedRow({{u"cProName", u"横机"}, {u"cCusName", u"客户\"乙\"&丙"}}),
                                   MergedRow({{u"cUserID", u"9"}, {u"cKuanhao", u"K'9'"}})});
  // Each printed row: 工序, 发单方, 款号, 加工单号, as written (escaped).
  using Line = std::vector<std::string>;
  // Reduces a set to four columns per detail row and leaves out the factory row, so one comparison
  // covers row order, column assignment and escaping.
  const auto lines = [](const CString& text) {
    std::vector<Line> own;
    for (const auto& [name, cells] : Rows(text))
      if (name == "明细")
        own.push_back({Get(cells, "工序"), Get(cells, "发单方"), Get(cells, "款号"), Get(cells, "加工单号")});
    return own;
  };
  FixtureLookups lookups;
  const auto colour = BuildTransMergedDataSets(TransMergeLayout::kStyleColour, rows, lookups);
  ASSERT_EQ(colour.texts.size(), 1u);
  EXPECT_EQ(lines(colour.texts[0]), (std::vector<Line>{{"横机", "客户甲", "K-100", "JG001"},
                                                       {"套口", "", "K&amp;&lt;2&gt;", ""},
                                                       {"横机", "客户甲", "K-100", "JG002"},
                                                       {"横机", "客户&quot;乙&quot;&amp;丙", "", ""},
                                                       {"", "", "K&apos;9&apos;", ""}}));
  const auto order = BuildTransMergedDataSets(TransMergeLayout::kOrder, rows, lookups);
  // Three of the five rows have a worker id cell, for workers 7, 3 and 9, and each makes its own
  // set. The two rows without one appear in the style-colour text only.
  ASSERT_EQ(order.texts.size(), 3u);
  EXPECT_EQ(lines(order.texts[0]), (std::vector<Line>{{"横机", "客户甲", "K-100", "JG001"}}));
  EXPECT_EQ(lines(order.texts[1]), (std::vector<Line>{{"横机", "客户甲", "K-100", "JG002"}}));
  EXPECT_EQ(lines(order.texts[2]), (std::vector<Line>{{"", "", "K&apos;9&apos;", ""}}));
}

TEST(TransMergedPrintTest, TheFactoryRowCountsTheUnitsItWrites) {
  const TransFactoryInfo factories[] = {{u"织造一厂", u"王经理", u"0571-8888"}, {}, {u"A&B<厂>", u"\"王\"", u"'1'\t2"}};
  // The constants in the comparison are the same for each factory, so TransFactoryUnits alone must
  // account for the differing texts. The empty factory checks the base, and the one with markup
  // characters, quotes and a tab checks that the count is taken from the text as written, after
  // escaping.
  for (const TransFactoryInfo& factory : factories) {
    PrintDataSetWriter bare, with;
    TransAddFactory(with, factory);
    const auto length = [](PrintDataSetWriter& out) { return static_cast<std::size_t>(out.Text().GetLength()); };
    EXPECT_EQ(length(with), length(bare) - 4 + 2 + TransFactoryUnits(factory) + 14) << factory.name.ToUtf8();
  }
}

TEST(TransMergedPrintTest, TheStyleColourStaffLayoutRegroupsBySizeWithExactSums) {
  FixtureLookups lookups;
  const auto sets = BuildTransMergedDataSets(
      TransMergeLayout::kStyleColourStaff,
      Table({Worker(u"7", u"张三", u"JG001", u"S", u"10", u"1.2345", u"3.50"),
             Worker(u"7", u"张三", u"JG002", u"M", u"4", u"0.1000", u"1.40"),  // other order and size: same line
             Worker(u"8", u"张三", u"JG001", u"S", u"1", u"0.2000", u"0.35"),  // one name, another worker
             Worker(u"7", u"张三", u"JG003", u"L", u"2", u"0.0001", u"0.70")}),
      lookups);
  ASSERT_EQ(sets.texts.size(), 1u);
  loom::testing::ExpectMatchesGolden("print/trans-merged-style-colour-staff.golden.xml", sets.texts[0].ToUtf8());
  const auto rows = Rows(sets.texts[0]);
  ASSERT_EQ(Names(rows), (std::vector<std::string>{"明细", "明细", "本厂信息"}));
  const DataRow& first = rows[0].second;
  EXPECT_EQ(Get(first, "员工"), "张三");
  // Worker 7's three rows fold into one line over different orders and sizes: 10 + 4 + 2 pieces,
  // 1.2345 + 0.1000 + 0.0001 of weight, 3.50 + 1.40 + 0.70 of pay. The worker's id is part of the
  // key, so the other 张三, worker 8, stays separate.
  EXPECT_EQ(Get(first, "收发数量"), "16");
  EXPECT_EQ(Get(first, "收发重量"), "1.3346");
  EXPECT_EQ(Get(first, "总工价"), "5.60");
  EXPECT_EQ(Get(first, "尺码1"), "S");
  EXPECT_EQ(Get(first, "尺码1件数"), "10");
  EXPECT_EQ(Get(first, "尺码1重量"), "1.2345");
  EXPECT_EQ(Get(first, "尺码2"), "M");
  EXPECT_EQ(Get(first, "尺码2件数"), "4");
  EXPECT_EQ(Get(first, "尺码3"), "L");
  EXPECT_EQ(Get(first, "尺码3重量"), "0.0001");
  EXPECT_EQ(Get(first, "尺码4"), "");
  EXPECT_EQ(Get(first, "尺码10件数"), "");
  EXPECT_EQ(Get(first, "尺码11"), "(none)");
  EXPECT_EQ(Get(rows[1].second, "收发数量"), "1");
  EXPECT_EQ(Get(rows[1].second, "尺码2件数"), "");  // worker 8 has no M
}

TEST(TransMergedPrintTest, TheRegroupedLayoutSumsALineWhoseRowsLieFarApart) {
  // Worker 7's line at the first, middle and last rows, other lines and rows of other cells
  // between; sizes the dictionary lacks, missing and empty, one spelled as another cell's text;
  // numbers with words after them, blanks before, none at all.
  GridTableMap rows;
  const char16_t* const sizes[] = {u"S", u"XXL", u"M", u"K-100", u"L"};
  const char16_t* const weights[] = {u"1.2500", u" 0.5kg", u"abc", u"", u"-0.1250"};
  // The remainders by different divisors mix the special cases without a hand-written table. Rows
  // 0, 20 and 39, which make worker 7's line, meet none of the conditions that remove or blank a
  // cell, so the total checked at the end stays simple.
  for (int i = 0; i < 41; ++i) {
    const bool far = i == 0 || i == 20 || i == 39;
    const CString id = far ? CString(u"7") : CString::FromUtf8(std::to_string(8 + i % 3));
    GridRowMap row = Worker(id.GetString(), far ? u"张三" : u"李四", u"JG001", sizes[i % 5], i % 4 ? u"2" : u"3件",
                            weights[i % 5], i % 2 ? u"0.35元" : u"1.05");
    // Rows 3, 10 and 17, for example, have no size cell at all, while rows 5, 16 and 27 below keep
    // the cell with an empty text, so both forms occur in one table.
    if (i % 7 == 3) row.erase(GridFieldId(u"cChiMa"));
    if (i % 11 == 5) row[GridFieldId(u"cChiMa")].m_strText = u"";
    if (i % 6 == 1) GridRowSetCell(row, u"cRemark", u"备注");  // a row of other ids
    // A row number leaving 4 or 7 when divided by 9 leaves 1 when divided by 3, which is how the
    // ids put both kinds of row under worker 9. The missing and the empty colour text then meet
    // within one worker's lines.
    if (i % 9 == 4) row.erase(GridFieldId(u"cMatchClrInfo"));  // worker 9: a missing key cell, as an empty one
    if (i % 9 == 7) row[GridFieldId(u"cMatchClrInfo")].m_strText = u"";
    rows[i * 5] = row;
  }
  FixtureLookups lookups;
  // One object prints the same table twice against the same golden file, so sums or lines left
  // over from the first print would show in the second.
  TransMergedPrint kept;
  for (int print = 0; print < 2; ++print) {
    const TransPrintSets& sets = kept.Build(TransMergeLayout::kStyleColourStaff, rows, lookups);
    ASSERT_EQ(sets.texts.size(), 1u);
    loom::testing::ExpectMatchesGolden("print/trans-merged-regrouped-far-apart.golden.xml", sets.texts[0].ToUtf8());
    const auto printed = Rows(sets.texts[0]);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(Get(printed[0].second, "员工"), "张三");
    // Rows 0 and 20 have the text 3件 and count as 3, row 39 has a plain 2: the number at the front
    // is read and the word after it ignored.
    EXPECT_EQ(Get(printed[0].second, "收发数量"), "8");  // 3 + 3 + 2
  }
}

TEST(TransMergedPrintTest, AKeptPrintGivesEveryPrintTheTextsOfAFreshOne) {
  // A big table of long, escaped texts and several workers, a small one of short texts.
  GridTableMap big, small;
  const char16_t* const ids[] = {u"7", u"3", u"9", u"12", u"5"};
  for (int i = 0; i < 60; ++i) {
    // Four orders against five workers repeat every twenty rows, so each worker has rows of every
    // order. In the step where JG001 fails, that makes all five sets fail at once.
    const CString order = CString::FromUtf8("JG00" + std::to_string(i % 4));
    const CString name = CString::FromUtf8("工人&<长长的名字>" + std::to_string(i % 5));
    big[i] = Worker(ids[i % 5], name.GetString(), order.GetString(), i % 2 ? u"M" : u"XL", u"12", u"1.2500", u"4.20");
    // Replaces the fixed style from Worker with a long one that needs escaping and differs in each
    // row, so stale text kept from a shorter print would be noticed.
    GridRowSetCell(big[i], u"cKuanhao", CString::FromUtf8("K-\"长款\"'" + std::to_string(i)));
  }
  small = Table({Worker(u"3", u"李", u"JG001", u"S", u"1", u"0.1", u"0.3"), MergedRow({{u"cUserID", u"8"}})});
  // The order of the steps is the point of the test, since each runs on whatever the one before
  // left behind: growing and shrinking tables, fewer sets, failures, a change of layout, no rows.
  // Moving or dropping a step changes which transitions are covered.
  const struct {
    const char* name;
    TransMergeLayout layout;
    const GridTableMap* rows;
    const char16_t* failPicture;
  } steps[] = {
      {"a big print", TransMergeLayout::kOrder, &big, nullptr},
      {"the same again", TransMergeLayout::kOrder, &big, nullptr},
      {"a smaller one with fewer sets", TransMergeLayout::kOrder, &small, nullptr},
      {"big again", TransMergeLayout::kOrder, &big, nullptr},
      {"sets that fail", TransMergeLayout::kOrder, &big, u"JG001"},
      {"another layout", TransMergeLayout::kStyleColour, &big, nullptr},
      {"smaller", TransMergeLayout::kStyleColour, &small, nullptr},
      {"styles and workers", TransMergeLayout::kStyleStaff, &big, nullptr},
      {"styles", TransMergeLayout::kStyle, &small, nullptr},
      {"regrouped by size", TransMergeLayout::kStyleColourStaff, &big, nullptr},
      {"regrouped, smaller", TransMergeLayout::kStyleColourStaff, &small, nullptr},
      {"nothing", TransMergeLayout::kOrder, &small, u"JG001"},
      {"no rows", TransMergeLayout::kStyle, nullptr, nullptr},
      {"big at the end", TransMergeLayout::kOrder, &big, nullptr},
  };
  TransMergedPrint kept;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // Declared outside the conditional so that rows can refer to it directly and stay valid for
    // the whole step.
    const GridTableMap none;
    const GridTableMap& rows = step.rows ? *step.rows : none;
    // Each side has its own fixture, which keeps the call counts apart. If the kept object reused
    // a picture from an earlier step, its count would fall below that of the fresh build.
    FixtureLookups freshLookups, keptLookups;
    freshLookups.failPictureFor = keptLookups.failPictureFor = step.failPicture ? step.failPicture : u"";
    const TransPrintSets fresh = BuildTransMergedDataSets(step.layout, rows, freshLookups);
    const TransPrintSets& again = kept.Build(step.layout, rows, keptLookups);
    // Stops the test on a different number of sets, because the loop below indexes both lists with
    // the same i.
    ASSERT_EQ(again.texts.size(), fresh.texts.size());
    for (std::size_t i = 0; i < fresh.texts.size(); ++i) EXPECT_EQ(again.texts[i].str(), fresh.texts[i].str()) << i;
    EXPECT_EQ(again.failures, fresh.failures);
    EXPECT_EQ(keptLookups.pictureCalls, freshLookups.pictureCalls);  // nothing looked up is kept
  }
}

// ---- the shipped templates read what the builders write ----------------------------------------------

TEST(TransPrintTemplatesTest, EveryBindingOfTheShippedTemplatesIsInItsBuildersGolden) {
  // Without the variable the templates are sought relative to the current directory, so the test
  // then has to be started from the source root.
  const char* source = std::getenv("LOOMDESK_SOURCE_DIR");
  const std::filesystem::path folder =
      std::filesystem::path(source ? source : ".") / "Loomdesk" / "print" / "Rpts" / "工序收发";
  // Each template is paired with the golden file of the layout it prints. The comparison is with
  // the recorded text and not with a fresh build, so a renamed column reaches this test only once
  // the golden file has been updated.
  const std::pair<const char*, const char*> cases[] = {
      {"收发明细.repx", "print/trans-detail-worker7.golden.xml"},
      {"按加工单合并.repx", "print/trans-merged-order-7.golden.xml"},
      {"按款号颜色合并.repx", "print/trans-merged-style-colour.golden.xml"},
      {"按款号员工合并.repx", "print/trans-merged-style-staff.golden.xml"},
      {"按款号合并.repx", "print/trans-merged-style.golden.xml"},
      {"按款号颜色员工合并.repx", "print/trans-merged-style-colour-staff.golden.xml"},
  };
  // A binding reads [row.column]: [明细.款号] gives 明细 and 款号. The column part allows blanks, so a
  // name ending in one is captured whole, and each part is then looked up as an opening tag.
  const std::regex field(R"(\[([^\].\[]+)\.([^\]\[]+)\])");
  for (const auto& [repx, golden] : cases) {
    SCOPED_TRACE(repx);
    std::ifstream in(folder / repx, std::ios::binary);
    ASSERT_TRUE(in) << (folder / repx);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string data = loom::testing::ReadTestData(golden);
    int bindings = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), field); it != std::sregex_iterator();
         ++it, ++bindings) {
      EXPECT_NE(data.find("<" + (*it)[1].str() + ">"), std::string::npos) << (*it)[0].str();
      EXPECT_NE(data.find("<" + (*it)[2].str() + ">"), std::string::npos) << (*it)[0].str();
    }
    // A pattern that found nothing would pass the loop without a single check, so each template
    // must show at least six bindings.
    EXPECT_GT(bindings, 5);
  }
}

}  // namespace
