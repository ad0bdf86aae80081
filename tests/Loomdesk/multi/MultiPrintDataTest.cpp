// The batch pages' print data set against golden files and its rules case by case, and the
// texts of the yarn totals line.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Golden.h"
#include "MultiPrintData.h"
#include "MultiYarn.h"
#include "ReportDataSet.h"
#include "ReportRenderer.h"

namespace {

// Both rows that end up printed share every text except the row number, the main colour code and
// the sizes, so a difference between two rows in a golden file comes from one of those three.
ColourRowInput Colour(int rowNo, const CString& main, std::map<CString, SizeAmount> sizes) {
  ColourRowInput row;
  row.RowNo = rowNo;
  row.MainColor = main;
  row.MainColorInfo = u"藏青";
  row.MainColorNo = u"G1";
  row.MatchColor = u"C02";
  row.MatchColorInfo = u"米白";
  row.MatchColorNo = u"G2";
  row.sizes = std::move(sizes);
  return row;
}

// Row 1's third entry repeats the sum of its S and M entries: 10 + 5 = 15 pieces and 3.0 + 1.75 =
// 4.75 kg. Counting it as a further size would double the row's totals to 30 and 9.5, which the
// total checks would catch.
OrderInputData Kept() {
  OrderInputData kept;
  kept.header.cKuanhao = u"K-100";
  kept.header.cDeliveryDate = u"2026-12-31";
  kept.header.SetFieldText(u"cUserDefine1", u"左袖");
  kept.header.SetFieldText(u"cUserDefine10", u"加长");
  kept.rows[1] = Colour(1, u"C01", {{u"S", {10, 3.0}}, {u"M", {5, 1.75}}, {u"", {15, 4.75}}});
  kept.rows[2] = Colour(2, u"C03", {});  // nothing entered: not printed
  kept.rows[3] = Colour(3, u"C03", {{u"L", {2, 0.6}}});
  return kept;
}

// The result holds the address of kept, not a copy. The caller's object must outlive the input, so
// pass a named variable: a temporary would compile and leave a dangling pointer. The mode is left
// at its default, which the data set prints as 发出.
MultiPrintInput Input(const OrderInputData& kept) {
  MultiPrintInput in;
  in.order = u"M01";
  in.input = &kept;
  in.sizes = {u"S", u"M", u"L"};
  in.phone = u"0571-88886666";
  in.worker = u"张三";
  in.process = u"横机";
  return in;
}

// Each element under details: its name and its children's texts by name.
struct Row {
  std::string table;
  std::vector<std::string> names;
  std::map<std::string, std::string> text;
};
// A data set that does not parse, or has no details element, gives an empty list, so it is the
// callers' row counts that notice it. The names keep order and repeats, while the text map holds
// one value for each name.
std::vector<Row> Details(const CString& dataSet) {
  TiXmlDocument document;
  document.Parse(dataSet.ToUtf8().c_str());
  std::vector<Row> rows;
  const TiXmlElement* root = document.RootElement();
  const TiXmlElement* details = root ? root->FirstChildElement("details") : nullptr;
  for (const TiXmlElement* row = details ? details->FirstChildElement() : nullptr; row;
       row = row->NextSiblingElement()) {
    rows.push_back({row->Value(), {}, {}});
    for (const TiXmlElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement()) {
      rows.back().names.push_back(cell->Value());
      // GetText returns null for an element without text, which is stored as an empty string. An
      // empty element is thereby told apart from a missing one, for which the tests' at() throws.
      rows.back().text[cell->Value()] = cell->GetText() ? cell->GetText() : "";
    }
  }
  return rows;
}

TEST(MultiPrintDataTest, ThreeSizesFillTheFirstTriplesAndLeaveTheRestToTenEmpty) {
  const OrderInputData kept = Kept();
  const CString dataSet = BuildMultiPrintDataSet(Input(kept));
  loom::testing::ExpectMatchesGolden("print/multi-three-sizes.golden.xml", dataSet.ToUtf8());
  const auto rows = Details(dataSet);
  ASSERT_EQ(rows.size(), 2u);  // the colour row without sizes is left out
  EXPECT_EQ(rows[0].text.at("尺码1"), "S");
  // L is one of the input's sizes but row 1 has no entry for it, so its triple prints zeros. From
  // the fourth triple on there is no size at all, and the elements are present but blank.
  EXPECT_EQ(rows[0].text.at("尺码3件数"), "0");
  EXPECT_EQ(rows[0].text.at("尺码3重量"), "0.0000");
  EXPECT_EQ(rows[0].text.at("件数合计"), "15");  // the row totals entry is not a size
  EXPECT_EQ(rows[0].text.at("重量合计"), "4.7500");
  for (const char* empty : {"尺码4", "尺码4件数", "尺码4重量", "尺码10", "尺码10重量"})
    EXPECT_EQ(rows[0].text.at(empty), "") << empty;
  EXPECT_EQ(rows[1].text.at("主色号"), "C03");
  EXPECT_EQ(rows[1].text.at("件数合计"), "2");
}

TEST(MultiPrintDataTest, TwelveSizesAllCarryValuesWithoutEmptyTriples) {
  OrderInputData kept;
  std::map<CString, SizeAmount> sizes;
  // The input may be taken before kept has any rows, because it only points at kept. The row added
  // further down is therefore seen when the data set is built.
  MultiPrintInput in = Input(kept);
  in.sizes.clear();
  for (int i = 1; i <= 12; ++i) {
    CString size;
    size.Format(u"Z%d", i);
    in.sizes.push_back(size);
    // Size i carries i pieces and 0.1 * i kg, so the totals are 1 + 2 + ... + 12 = 78 pieces and
    // 7.8 kg. A size dropped or counted twice would change both.
    sizes[size] = {i, 0.1 * i};
  }
  kept.rows[1] = Colour(1, u"C01", sizes);
  in.mode = 1;
  const CString dataSet = BuildMultiPrintDataSet(in);
  loom::testing::ExpectMatchesGolden("print/multi-twelve-sizes.golden.xml", dataSet.ToUtf8());
  const auto rows = Details(dataSet);
  ASSERT_EQ(rows.size(), 1u);
  // The twelve triples make 36 of the 57 elements. The names are counted rather than the text map,
  // since a repeated element would vanish in the map; a blank filler triple would raise the count.
  EXPECT_EQ(rows[0].names.size(), 8u + 10u + 1u + 12u * 3u + 2u);
  EXPECT_EQ(rows[0].text.at("尺码12"), "Z12");
  EXPECT_EQ(rows[0].text.at("尺码12件数"), "12");
  EXPECT_EQ(rows[0].text.at("件数合计"), "78");
  EXPECT_EQ(rows[0].text.at("重量合计"), "7.8000");
  EXPECT_NE(dataSet.Find(u"<收发状态>收回</收发状态>"), -1);
}

// The kept input does hold weights (3.0, 1.75 and 0.6), so the zeros can only come from the
// switch. The piece totals, 15 and 2, must not be affected by it.
TEST(MultiPrintDataTest, WithoutWeightEntryEveryWeightReadsZero) {
  const OrderInputData kept = Kept();
  MultiPrintInput in = Input(kept);
  in.inputWeight = FALSE;
  for (const Row& row : Details(BuildMultiPrintDataSet(in))) {
    for (const char* weight : {"尺码1重量", "尺码2重量", "尺码3重量", "重量合计"})
      EXPECT_EQ(row.text.at(weight), "0.0000") << weight;
    EXPECT_NE(row.text.at("件数合计"), "0");
  }
}

TEST(MultiPrintDataTest, YarnRowsTakeTheFirstRequirementOfAColourAndTheirDifference) {
  const OrderInputData kept = Kept();
  YarnRowMap yarn;
  yarn[u"C01"] = {u"藏青", u"G1", u"棉", u"32支", u"A-1", 1.5, 10.0, 0.0, 1.5, 0, 2.25};
  yarn[u"C02"] = {u"米白", u"G2", u"", u"", u"", 0.5, 2.5, 0.0, 0.5, 0, 0.8};
  MultiPrintInput in = Input(kept);
  in.withYarn = TRUE;
  in.yarn = &yarn;
  // The second C01 entry must be ignored: taking it would print 99.0000, and adding it 129.0000.
  // C09 has no yarn row, and a requirement alone must not create one, so the total stays at two
  // colour rows plus two yarn rows.
  in.requirement = {{u"C01", 30.0, 1.0}, {u"C01", 99.0, 99.0}, {u"C09", 5.0, 5.0}};
  const CString dataSet = BuildMultiPrintDataSet(in);
  loom::testing::ExpectMatchesGolden("print/multi-yarn.golden.xml", dataSet.ToUtf8());
  const auto rows = Details(dataSet);
  ASSERT_EQ(rows.size(), 4u);
  const Row& c01 = rows[2];
  EXPECT_EQ(c01.table, "纱线明细");
  EXPECT_EQ(c01.text.at("款号"), "K-100");
  EXPECT_EQ(c01.text.at("总需求量"), "30.0000");
  EXPECT_EQ(c01.text.at("累计发量"), "1.0000");
  // The difference is the current need less what was issued so far: 2.25 - 1.0 = 1.25. For C02,
  // with no requirement found, nothing is subtracted and the whole 0.8 remains, although its two
  // requirement cells stay blank instead of showing zero.
  EXPECT_EQ(c01.text.at("差数"), "1.2500");
  const Row& c02 = rows[3];  // the service gave nothing for it
  EXPECT_EQ(c02.text.at("总需求量"), "");
  EXPECT_EQ(c02.text.at("累计发量"), "");
  EXPECT_EQ(c02.text.at("差数"), "0.8000");
  EXPECT_EQ(c02.text.at("收发状态"), "发出");

  // Not a piece-work process: no yarn rows.
  in.withYarn = FALSE;
  // The yarn pointer is still set here, so the flag alone decides whether yarn rows are written.
  EXPECT_EQ(Details(BuildMultiPrintDataSet(in)).size(), 2u);
  // No kept input: yarn rows only, without a style.
  in.withYarn = TRUE;
  in.input = nullptr;
  const auto yarnOnly = Details(BuildMultiPrintDataSet(in));
  ASSERT_EQ(yarnOnly.size(), 2u);
  EXPECT_EQ(yarnOnly[0].text.at("款号"), "");
}

TEST(MultiPrintDataTest, PrintSizesFollowTheDictionaryAndMatchExactly) {
  const std::vector<CString> dictionary = {u"S", u"M", u"L", u"XL"};
  const struct {
    std::vector<CString> order, expected;
  } cases[] = {
      {{u"L", u"S"}, {u"S", u"L"}},
      {{u"m", u"M", u"3XL"}, {u"M"}},  // other case and sizes outside the dictionary are not listed
      {{}, {}},
  };
  // The result takes its order from the dictionary and not from the order's own list: L, S comes
  // back as S, L. Comparison is by exact text, so m does not stand for M.
  for (const auto& c : cases) EXPECT_EQ(MultiPrintSizes(dictionary, c.order), c.expected);
}

TEST(MultiPrintDataTest, YarnTotalsTexts) {
  const std::map<CString, double> reply = {{u"LYWeight", 12.3456},  {u"fReceiptWeight", 8.0}, {u"THWeight", 1.0},
                                           {u"fFSSumWeight", 0.25}, {u"fYSWeight", 9.0},      {u"LossRate", 0.1234}};
  // A key the reply lacks reads as 0.0. That is why the 剩余 text shows 0.000: it is not worked out
  // from the other figures, which would give 12.3456 - 8.0 - 1.0 - 0.25 = 3.096. The loss rate is
  // a fraction, 0.1234 printing as 12.34%.
  const auto value = [&](const CString& key) {
    const auto found = reply.find(key);
    return found == reply.end() ? 0.0 : found->second;
  };
  const auto texts = YarnTotalsTexts(value);
  const std::vector<CString> expected = {u"领纱总重量:12.346", u"收回总片重:8.000", u"退纱总重量:1.000",
                                         u"废纱总重量:0.250",  u"剩余:0.000(千克)", u"应交总片重:9.000",
                                         u"实时损耗:12.34%"};
  EXPECT_EQ(std::vector<CString>(texts.begin(), texts.end()), expected);
  // Without a lookup function all figures count as zero. The loss then reads 0%, without the
  // decimals that other rates get.
  const auto zero = YarnTotalsTexts(nullptr);
  EXPECT_EQ(zero[4], u"剩余:0.000(千克)");
  EXPECT_EQ(zero[6], u"实时损耗:0%");
  EXPECT_EQ(zero[0], u"领纱总重量:0.000");
}

// The batch pages' send/receive template filled with a golden data set: each printed line of the
// body (the texts of one band, joined by "|"), top to bottom.
std::vector<std::string> PrintedLines(const std::string& golden) {
  loomreport::DataSet data;
  // EXPECT is used throughout because gtest's fatal assertions need a function returning void.
  // After a failure the function carries on, and the caller's comparison of the lines fails as
  // well.
  EXPECT_TRUE(data.Parse(QString::fromStdString(loom::testing::ReadTestData(golden))));
  auto layout = std::make_shared<loomreport::ReportTemplate>();
  QString error;
  EXPECT_TRUE(loomreport::ReportTemplate::Load(
      QString::fromStdString(loom::testing::TestDataPath("print/multi-trans.repx").string()), *layout, &error))
      << error.toStdString();
  const loomreport::ReportDocument document = loomreport::LayoutReport(layout, data);
  EXPECT_EQ(document.PageCount(), 1);
  // Texts share a line only when band origin plus element offset give exactly the same y, and the
  // map's ordering puts the lines top to bottom. Within a line the page's item order counts. A
  // blank cell after the first still leaves its separator, as in M01||藏青.
  std::map<double, std::string> lines;
  for (const auto& item : document.pages.front().items) {
    std::string& line = lines[item.origin.y() + item.element->rect.y()];
    line += (line.empty() ? "" : "|") + item.text.toStdString();
  }
  std::vector<std::string> out;
  for (const auto& [y, line] : lines) out.push_back(line);
  return out;
}

TEST(MultiPrintDataTest, TheSendReceiveTemplatePrintsEveryWorkAndYarnLine) {
  const std::string workHeader = "加工单号|款号|主色|尺码件数|件数合计|重量合计";
  const std::string yarnHeader = "色号|颜色|缸号|当前发出|当前需求量|总需求量|差数";
  const struct {
    const char *golden, *title;
    std::vector<std::string> work, yarn;
  } cases[] = {
      {"print/multi-three-sizes.golden.xml",
       "工序发出单",
       {"M01|K-100|藏青|S 10 M 5 L 0|15|4.7500", "M01|K-100|藏青|S 0 M 0 L 2|2|0.6000"},
       {}},
      {"print/multi-twelve-sizes.golden.xml", "工序收回单", {"M01||藏青|Z1 1 Z2 2 Z3 3|78|7.8000"}, {}},
      {"print/multi-yarn.golden.xml",
       "工序发出单",
       {"M01|K-100|藏青|S 10 M 5 L 0|15|4.7500", "M01|K-100|藏青|S 0 M 0 L 2|2|0.6000"},
       {"C01|藏青|G1|1.5000|2.2500|30.0000|1.2500", "C02|米白|G2|0.5000|0.8000||0.8000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    std::vector<std::string> expected = {workHeader};
    expected.insert(expected.end(), c.work.begin(), c.work.end());
    // The yarn header is expected in each case, even where the data set has no yarn rows and
    // nothing follows it.
    expected.push_back(yarnHeader);
    expected.insert(expected.end(), c.yarn.begin(), c.yarn.end());
    const auto lines = PrintedLines(c.golden);
    // The page header's title, worker and process, and phone come first.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3),
              (std::vector<std::string>{c.title, "员工：张三|工序：横机", "电话：0571-88886666"}));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()), expected);
  }
}

}  // namespace
