// The pattern-room import as data: the request body and its log line, the reply read into
// working copies, the labels and matched columns, the colour rows, the sizes, the measured
// values and their merge with the default scheme, the pictures' folder.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "PatternRoomImport.h"
#include "RequestLog.h"

namespace {

// The tests run the import's steps one by one on inputs built in memory, and mostly compare whole
// containers with literal results, so an extra or lost entry fails as well. Parse serves the body,
// field and reply tests; text that is not valid JSON leaves its document null, which the IsObject
// checks catch. The later tests chain steps as an import does: labels from the grid settings feed
// the column matching, and filtered measurements feed the scheme merge. No state is shared, so the
// tests can run in any order.
rapidjson::Document Parse(const std::string& text) {
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  return doc;
}

TEST(PatternRoomImport, TheBodyEscapesItsTextsAndTheLogMasksThePassword) {
  // The quotes, the backslash and the newline are characters JSON must escape. Reading the body
  // back through a parser checks the values that arrive, not how they were spelled.
  const CString body = PatternRoomRequestBody(u"BF\"01", u"user\\1", u"pa\"ss\nword", u"款-1");
  const rapidjson::Document doc = Parse(body.ToUtf8());
  ASSERT_TRUE(doc.IsObject()) << body.ToUtf8();
  EXPECT_STREQ(doc["cUCode"].GetString(), "BF\"01");
  EXPECT_STREQ(doc["cUserID"].GetString(), "user%5c1");  // URL-escaped, then a JSON string
  EXPECT_STREQ(doc["cPassword"].GetString(), "pa\"ss\nword");
  EXPECT_STREQ(doc["cStyleNo"].GetString(), "款-1");
  // The mask works on the serialized text, so the searches use the escaped spellings. A mask that
  // took the escaped quote for the end of the password would leave the part with \nword in the
  // log, which the second search would find.
  const std::string logged = MaskJsonSecrets(body.ToUtf8());
  EXPECT_EQ(logged.find("pa\\\"ss"), std::string::npos) << logged;
  EXPECT_EQ(logged.find("\\nword"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\"cPassword\": \"***\""), std::string::npos) << logged;
  // The user ID stays readable in the log; only the password is replaced.
  EXPECT_NE(logged.find("user%5c1"), std::string::npos) << logged;
}

TEST(PatternRoomImport, TheUserIdIsUrlEscapedInTheBody) {
  // Escaping goes byte by byte over UTF-8 with lower-case hex digits: 王 gives three escapes, a
  // space becomes %20 and not a plus, and a percent sign is itself escaped, so 50% is sent as
  // 50%25.
  const struct {
    const char16_t* userId;
    const char* sent;
  } cases[] = {{u"bf01", "bf01"}, {u"a&b=c", "a%26b%3dc"}, {u"王 五", "%e7%8e%8b%20%e4%ba%94"}, {u"50%", "50%25"}};
  for (const auto& c : cases) {
    const rapidjson::Document doc = Parse(PatternRoomRequestBody(u"BF01", c.userId, u"pw", CString()).ToUtf8());
    ASSERT_TRUE(doc.IsObject());
    EXPECT_STREQ(doc["cUserID"].GetString(), c.sent) << CString(c.userId).ToUtf8();
  }
}

TEST(PatternRoomImport, FieldValuesBecomeTexts) {
  // Booleans become 1 or 0, fractions are rounded to two decimals (12.345 gives 12.35, 0.1 gives
  // 0.10) and integers stay bare. 4294967296 is 2^32, too large for 32 bits, and gives an empty
  // text like null, arrays and objects.
  const struct {
    const char* json;
    const char16_t* expected;
  } cases[] = {
      {"true", u"1"}, {"false", u"0"}, {"12.345", u"12.35"},  {"0.1", u"0.10"},
      {"7", u"7"},    {"-3", u"-3"},   {"\"文本\"", u"文本"}, {"null", u""},
      {"[1]", u""},   {"{}", u""},     {"4294967296", u""},  // no 32-bit integer
  };
  for (const auto& c : cases) {
    const rapidjson::Document value = Parse(c.json);
    EXPECT_EQ(ImportedFieldText(value), CString(c.expected)) << c.json;
  }
}

TEST(PatternRoomImport, OnlyASuccessWithADataObjectIsTaken) {
  // The code must be the text 000000, so a numeric 0 is refused too, and data must be an object.
  // The first two replies carry a usable size list, which shows that a refusal leaves the sizes
  // unfilled.
  const char* refused[] = {
      R"({"code":"100409","mesg":"版房账号或密码错误","data":{"sizeList":["M"]}})",
      R"({"code":0,"data":{"sizeList":["M"]}})",
      R"({"code":"000000","data":[]})",
      R"({"code":"000000"})",
  };
  for (const char* text : refused) {
    PatternRoomReply reply;
    EXPECT_FALSE(ParsePatternRoomStyleReply(Parse(text), reply)) << text;
    EXPECT_TRUE(reply.style.sizes.empty());
  }
}

TEST(PatternRoomImport, TheReplyFillsTheWorkingCopiesAndSkipsWrongTypes) {
  PatternRoomReply reply;
  ASSERT_TRUE(ParsePatternRoomStyleReply(Parse(R"({"code":"000000","data":{
      "kuanshi":[{"a":"一","b":true},"skip",{"a":"二","c":1.5}],
      "fieldList":[{"cColID":"a","cDisplayName":"款式说明"},{"cColID":"b"}],
      "baseInfoList":[{"cBaseSize":"M","bMultiSizeMode":1,"cDifference":2.5,"cSunhao":3,"fWatseWeight":0.04,"fWeight":"0.3"}],
      "scaleInfoList":[{"cSehao":"C01","cSewei":"主色","cPercent":60.5}],
      "weightList":{"not":"an array"},
      "picList":["k/1.png",5,"k/2.png"],
      "seZuList":[{"seZuName":"B","seWei":"主色","seHao":"C1","seMing":"红"},{"seZuName":"A","seWei":"配色1","seHao":"C2","seMing":"蓝"}],
      "sizeList":["M",7,"L"],
      "sizePartInfoList":[{"cChima":"M","cName":"衣长","fSize":65},{"cChima":"L","cName":"胸宽","fSize":"x"}]}})"),
                                         reply));
  // The kuanshi objects fold into one map: the second object's a replaces 一 with 二, b survives
  // from the first, and the bare string between them is passed over.
  EXPECT_EQ(reply.style.fields, (std::map<CString, CString>{{u"a", u"二"}, {u"b", u"1"}, {u"c", u"1.50"}}));
  // A column without a display name keeps its entry, with an empty caption.
  EXPECT_EQ(reply.columns, (std::map<CString, CString>{{u"a", u"款式说明"}, {u"b", u""}}));
  ASSERT_EQ(reply.style.baseInfo.size(), 1u);
  const ImportedBaseInfo& base = reply.style.baseInfo.front();
  EXPECT_EQ(base.cBaseSize, CString(u"M"));
  EXPECT_EQ(base.bMultiSizeMode, 1);
  EXPECT_DOUBLE_EQ(base.cDifference, 2.5);
  EXPECT_DOUBLE_EQ(base.cSunhao, 3.0);  // a whole number is a value too
  EXPECT_DOUBLE_EQ(base.fWatseWeight, 0.04);
  EXPECT_DOUBLE_EQ(base.fWeight, 0.0);  // a text is no number
  ASSERT_EQ(reply.scales.GetCount(), 1);
  // A list of the wrong type reads as empty and does not fail the whole reply.
  EXPECT_EQ(reply.weights.GetCount(), 0);
  EXPECT_EQ(reply.style.pictures, (std::vector<CString>{u"k/1.png", u"k/2.png"}));
  // Entries that are not texts drop out, and the others keep their order.
  EXPECT_EQ(reply.style.sizes, (std::vector<CString>{u"M", u"L"}));
  ASSERT_EQ(reply.style.colourGroups.size(), 2u);
  EXPECT_EQ(reply.style.colourGroups.at(u"B").front().number, CString(u"C1"));
  ASSERT_EQ(reply.sizeParts.size(), 2u);
  EXPECT_DOUBLE_EQ(reply.sizeParts[0].value, 65.0);
  // A size that is not a number becomes 0, but its row is kept.
  EXPECT_DOUBLE_EQ(reply.sizeParts[1].value, 0.0);
  reply.style.Clear();
  EXPECT_TRUE(reply.style.fields.empty() && reply.style.sizes.empty() && reply.style.pictures.empty() &&
              reply.style.colourGroups.empty() && reply.style.baseInfo.empty());
}

TEST(PatternRoomImport, ColumnsMatchTheFirstKeyOfTheirCaption) {
  CDBGridFieldSetList settings;
  settings.AddCopy(CDBGridFieldSet(u"cPihao", u"缸批", 1, 1));
  // Two keys carry the same caption here. cMemo sorts before cUserDefine1, so column c3 below goes
  // to cMemo.
  settings.AddCopy(CDBGridFieldSet(u"cMemo", u"重名", 1, 2));
  settings.AddCopy(CDBGridFieldSet(u"cUserDefine1", u"重名", 1, 3));
  settings.AddCopy(CDBGridFieldSet(u"cCusName", u"客户名称", 1, 4));  // no key of the labels
  const std::map<CString, CString> labels = ImportFieldLabels(settings);
  EXPECT_EQ(labels.at(u"cPihao"), CString(u"缸批"));
  EXPECT_EQ(labels.at(u"cUserDefine10"), CString(u"自定义字段10"));
  EXPECT_EQ(labels.at(u"fWasteYarnWeight"), CString(u"单件废纱重量"));
  EXPECT_FALSE(labels.contains(u"cCusName"));
  // Settings replace captions but add no keys, so the count stays at 20 even with cCusName among
  // them.
  EXPECT_EQ(labels.size(), 20u);
  // Captions must match exactly, so c7 with its trailing space finds nothing. Two columns may
  // share one key, as c4 and c5 do.
  const std::map<CString, CString> columns{{u"c1", u"缸批"},  {u"c2", u"批号"},       {u"c3", u"重名"},
                                           {u"c4", u"针型"},  {u"c5", u"针型"},       {u"c6", u"客户名称"},
                                           {u"c7", u"工价 "}, {u"c8", u"自定义字段5"}};
  EXPECT_EQ(MatchImportColumns(columns, labels), (std::map<CString, CString>{{u"c1", u"cPihao"},
                                                                             {u"c3", u"cMemo"},
                                                                             {u"c4", u"cNeedleType"},
                                                                             {u"c5", u"cNeedleType"},
                                                                             {u"c8", u"cUserDefine5"}}));
}

TEST(PatternRoomImport, ColourGroupsGiveOneRowEachInNameOrder) {
  std::map<CString, std::vector<ImportedColourEntry>> groups;
  // Within a group the last 主色 wins, so C02 replaces C01. The 配色 numbers are joined with commas,
  // and 辅色 is neither kind and is left out.
  groups[u"B组"] = {{u"B组", u"主色", u"C01", u"藏青"},
                    {u"B组", u"主色", u"C02", u"米白"},
                    {u"B组", u"配色1", u"C05", u"灰"},
                    {u"B组", u"辅色", u"C08", u"金"},
                    {u"B组", u"配色2", u"C07", u""}};
  groups[u"A组"] = {{u"A组", u"配色1", u"C09", u"黑"}};
  const std::vector<ImportedColourRow> rows = ImportColourRows(groups);
  ASSERT_EQ(rows.size(), 2u);
  const struct {
    const char16_t* main;
    const char16_t* mainName;
    const char16_t* match;
    // An empty name is skipped while its number stays, so names and numbers need not line up:
    // C05,C07 stands beside 灰 alone.
    const char16_t* matchNames;
  } expected[] = {{u"", u"", u"C09", u"黑"}, {u"C02", u"米白", u"C05,C07", u"灰"}};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].mainNumber, CString(expected[i].main)) << i;
    EXPECT_EQ(rows[i].mainName, CString(expected[i].mainName)) << i;
    EXPECT_EQ(rows[i].matchNumbers, CString(expected[i].match)) << i;
    EXPECT_EQ(rows[i].matchNames, CString(expected[i].matchNames)) << i;
  }
  // The result is the set of sizes known to both lists: XXXL drops out and the repeated M counts
  // once.
  EXPECT_EQ(ImportMatrixSizes({u"M", u"XXXL", u"S", u"M"}, {u"S", u"M", u"L"}), (std::set<CString>{u"M", u"S"}));
  EXPECT_TRUE(ImportMatrixSizes({u"M"}, {}).empty());
}

TEST(PatternRoomImport, MeasurementsOfKnownSizesAndPartsMergeWithTheDefaultScheme) {
  EXPECT_EQ(SplitPartNames(u"衣长/胸宽"), (std::vector<CString>{u"衣长", u"胸宽"}));
  EXPECT_EQ(SplitPartNames(u"/衣长//袖长/"), (std::vector<CString>{u"衣长", u"袖长"}));
  EXPECT_TRUE(SplitPartNames(u"").empty());

  const std::vector<ImportedSizePart> parts{{u"M", u"衣长", 65.0},
                                            {u"M", u"胸宽", 52.5},
                                            {u"M", u"袖长", 58.0},
                                            {u"4XL", u"衣长", 80.0},
                                            {u"S", u"肩宽", 40.0}};
  // The filter compares the names as the reply gives them; 衣长 and 胸宽 are renamed to 身长 and 胸围 only
  // in the result. 袖长 and 4XL are filtered out, and the rows keep the input order, not that of the
  // sizes.
  const std::vector<ImportedSizePart> measured =
      MeasuredSizeRows(parts, {u"S", u"M"}, SplitPartNames(u"衣长/胸宽/肩宽"));
  std::vector<std::tuple<CString, CString, double>> got;
  for (const auto& m : measured) got.emplace_back(m.size, m.name, m.value);
  EXPECT_EQ(got, (std::vector<std::tuple<CString, CString, double>>{
                     {u"M", u"身长", 65.0}, {u"M", u"胸围", 52.5}, {u"S", u"肩宽", 40.0}}));

  // The default scheme has 胸围 of S and M; another scheme is left out.
  CDBSizeSchemeInfoList scheme;
  const struct {
    const char16_t* name;
    const char16_t* position;
    const char16_t* size;
    double value;
    int sort;
  } rows[] = {
      {u"默认方案", u"胸围", u"S", 88.0, 4}, {u"默认方案", u"胸围", u"M", 92.0, 7}, {u"其他", u"身长", u"M", 1.0, 9}};
  for (const auto& r : rows) {
    auto row = std::make_unique<CDBSizeSchemeInfoData>();
    row->cSchemeName = r.name;
    row->cPosition = r.position;
    row->cSize = r.size;
    row->fData = r.value;
    row->iSort = r.sort;
    row->cRemark = u"备注";
    scheme.AddTail(row.release());
  }
  CWeavSizeMgnData chart;
  MergeDefaultSizeScheme(measured, scheme, chart);
  std::vector<std::tuple<CString, CString, double, int>> merged;
  for (int i = 0; i < chart.m_rows.GetCount(); ++i) {
    const auto* row = dynamic_cast<const CDBWeavSizeDatas*>(chart.m_rows.GetAtIndex(i));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->cScheme, CString(u"默认方案"));
    merged.emplace_back(row->cPosition, row->cSize, row->fData, row->iSort);
  }
  // The unmeasured 胸围 of S keeps 88, while M takes the measured 52.5 but keeps its sort number 7.
  // New rows continue from the default scheme's highest number, with 8 and 9; the 9 of the other
  // scheme does not count.
  EXPECT_EQ(
      merged,
      (std::vector<std::tuple<CString, CString, double, int>>{
          {u"胸围", u"S", 88.0, 4}, {u"胸围", u"M", 52.5, 7}, {u"身长", u"M", 65.0, 8}, {u"肩宽", u"S", 40.0, 9}}));
  EXPECT_EQ(chart.m_sizes, (std::vector<CString>{u"S", u"M"}));
  EXPECT_EQ(chart.m_parts.size(), 3u);
  // Nothing measured: the chart stays empty.
  CWeavSizeMgnData empty;
  // Without measurements the default scheme's own rows are not copied either.
  MergeDefaultSizeScheme({}, scheme, empty);
  EXPECT_EQ(empty.m_rows.GetCount(), 0);
}

TEST(PatternRoomImport, ThePictureFolderNeedsAStyleNumberThatNamesOneFolder) {
  // An empty result means no folder. The refused texts would name the root itself, its parent or a
  // nested path instead of one folder directly under the root.
  const struct {
    const char16_t* style;
    const char16_t* expected;
  } cases[] = {{u"BF-01", u"root\\BF-01\\"}, {u"..", u""}, {u"a\\b", u""}, {u"a/b", u""}, {u"", u""}};
  for (const auto& c : cases)
    EXPECT_EQ(ImportPictureFolder(u"root\\", c.style), CString(c.expected)) << CString(c.style).ToUtf8();
}

}  // namespace
