// The processing-order print data set against a stub service: the golden sheet of one order,
// then the rules one at a time (size columns, colour groups, match colours, pictures, states,
// the size chart) on small variations of it.
#include <filesystem>
#include <memory>

#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBPersonInfo.h"
#include "Golden.h"
#include "HttpsE2eSupport.h"
#include "PrintStub.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "WeaveOrderDataset.h"

using printtest::RecordingStub;
using printtest::Rows;

namespace {

// nLock 2 and nJiaJi 0 are values without a state of their own, and cMaker is a user ID that the
// staff list turns into a name.
constexpr char kHeader[] =
    R"({"ID":41,"cWeaveOrder":"JG-T1","cPihao":"P9","cKuanhao":"K9","cKuanMemo":"开衫","cCusName":"丝路",)"
    R"("cNeedleType":"12G","dRecordDate":"2026-12-01","dJiaohuoDate":"2026-12-20","fUnitPrice":45.5,)"
    R"("fPerWeight":0.3333,"nTotalQuantity":30,"nPrintCount":2,"nQuantityPerPack":10,"nQuantityFahuo":5,)"
    R"("nBrPrintState":1,"nPrPrintState":2,"isChecked":1,"isFinished":0,"cMaker":"zhangsan",)"
    R"("cMainPic":"main.jpg","nJiaJi":0,"nLock":2,"cMemo":"注意","cUserDefine3":"U3","cExpectedDate":"2026-12-18"})";

// Groups 3, 1 and 2 in that order; group 1 holds a size the dictionary lacks (F).
constexpr char kCells[] =
    R"([{"nRowNo":3,"cMainClrName":"C03","cMainClrInfo":"酒红","cChiMa":"XL","nQuantity":5,"fWeight":0.41},)"
    R"({"nRowNo":1,"cMainClrName":"C01","cMainClrInfo":"藏青","cMainClrCylinder":"G1","cMatchClrName":"C02，C03",)"
    R"("cMatchClrInfo":"米白,酒红","cChiMa":"M","nQuantity":10,"fWeight":0.33,"cMemo":"先做"},)"
    R"({"nRowNo":1,"cMainClrName":"C01","cChiMa":"XL","nQuantity":8,"fWeight":0.4},)"
    R"({"nRowNo":1,"cMainClrName":"C01","cChiMa":"F","nQuantity":2,"fWeight":0.35},)"
    R"({"nRowNo":2,"cMainClrName":"C02","cMatchClrName":"C01","cChiMa":"M","nQuantity":4,"fWeight":0.33}])";

// S and L have no cells in kCells, so they must not take up a size column.
constexpr char kSizes[] = R"([{"cTreeName":"S"},{"cTreeName":"M"},{"cTreeName":"L"},{"cTreeName":"XL"}])";

constexpr char kPictures[] = R"([{"cRelativePath":"FACTORY/LOCAL/T/order/41/a.jpg","cFileName":"a.jpg"},)"
                             R"({"cRelativePath":"FACTORY/LOCAL/T/order/41/b.jpg","cFileName":"b.jpg"}])";

// Gives 21 rows, three sizes for each of seven parts. The value is 50 plus the part number, with
// .5 for M and .25 for XL and S, so part 7 has 57.5 in M and 57.25 in XL. The remark ends in the
// size, which shows later which row was used.
std::string SevenParts() {
  std::string rows = "[";
  for (int p = 1; p <= 7; ++p) {
    for (const char* size : {"XL", "M", "S"}) {
      if (rows.size() > 1) rows += ",";
      rows += R"({"cPosition":"部位)" + std::to_string(p) + R"(","cSize":")" + size + R"(","fData":)" +
              std::to_string(50 + p) + (size[0] == 'M' ? ".5" : ".25") + R"(,"cRemark":"说明)" + std::to_string(p) +
              size + "\"}";
    }
  }
  return rows + "]";
}

// The stub answers a complete order, and each test replaces only the reply it is about. The colour
// and staff lists are shared by the process, so they are filled in SetUp and emptied in TearDown.
class OrderSheetDatasetTest : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    stub = std::make_unique<RecordingStub>(Server());
    UsePort(stub->Port());
    // The pictures of an order are stored below this folder, so it has to be a temporary one.
    SetTableConfigUserBaseFolder(folder.Text(u"root"));
    stub->AnswerData("/order/mgn/get", kHeader);
    stub->AnswerData("/order/mgn/get/detail/4", kCells);
    stub->AnswerData("/basic/treeclass/get/treecate/list", kSizes);
    stub->AnswerData("/order/file/get/order/file/list", kPictures);
    stub->AnswerData("/order/mgn/get/weavsize", SevenParts());
    stub->AnswerUrl("/oss/FACTORY/LOCAL/T/order/41/a.jpg", "picture a");
    stub->AnswerUrl("/oss/FACTORY/LOCAL/T/order/41/b.jpg", "picture b");

    auto* colours = CDBColorInfoDataList::GetShared();
    colours->DeleteAll();
    // The columns are the colour's name, composition, yarn factory and location. The match colours
    // of an order are looked up here by name.
    const char16_t* colourRows[][4] = {
        {u"C01", u"W", u"F1", u"A-01"}, {u"C02", u"X", u"F2", u"A-02"}, {u"C03", u"Y", u"F3", u"B-01"}};
    for (const auto& row : colourRows) {
      CDBColorInfoData colour;
      colour.cColorName = row[0];
      colour.cChengfen = row[1];
      colour.cYarnFactory = row[2];
      colour.cLocation = row[3];
      colours->AddCopy(colour);
    }
    auto* staff = CDBPersonInfoList::GetShared();
    staff->DeleteAll();
    auto person = std::make_unique<CDBPersonInfoData>();
    person->cUserID = u"zhangsan";
    person->cUserName = u"张三";
    staff->AddTail(person.release());
  }
  void TearDown() override {
    CDBColorInfoDataList::GetShared()->DeleteAll();
    CDBPersonInfoList::GetShared()->DeleteAll();
    SetTableConfigUserBaseFolder(CString());
    stub.reset();
    HttpsE2eTest::TearDown();
  }

  CString Build(const CDBFactoryListData* factory = nullptr) {
    // A fresh list for every call, so size names from an earlier build cannot affect the next one.
    std::list<CString> sizes;
    return BuildWeaveOrderDataset(sizes, u"JG-T1", factory);
  }
  // The data set with the test's folder written as "ROOT".
  std::string Portable(const CString& dataSet) const {
    std::string text = dataSet.ToUtf8();
    const std::string root = folder.Text(u"root").ToUtf8();
    // Each round searches from the start again. It ends because the inserted ROOT does not contain
    // the folder's path.
    for (size_t at; (at = text.find(root)) != std::string::npos;) text.replace(at, root.size(), "ROOT");
    return text;
  }

  TempFolder folder;
  std::unique_ptr<RecordingStub> stub;
};

TEST_F(OrderSheetDatasetTest, TheSheetOfOneOrderMatchesItsGoldenFile) {
  const CString sheet = Build();
  loom::testing::ExpectMatchesGolden("print/order-sheet.golden.xml", Portable(sheet));
  // Both pictures were fetched into the order's folder.
  EXPECT_EQ(stub->SeenUrl("/oss/FACTORY/LOCAL/T/order/41/b.jpg").size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(folder.Disk("root/用户文件/订单/发织单库/JG-T1/图片文件/b.jpg")));
}

TEST_F(OrderSheetDatasetTest, GroupsComeInRowNumberOrderWithSizesPlacedByTheDictionary) {
  // The cells arrive as rows 3, 1 and 2, so the order C01, C02, C03 can only come from sorting by
  // nRowNo.
  const CString sheet = Build();
  const auto groups = Rows(sheet, "子表");
  ASSERT_EQ(groups.size(), 3u);
  const char* mains[] = {"C01", "C02", "C03"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(groups[i]["序号"], std::to_string(i + 1));
    EXPECT_EQ(groups[i]["主色色号"], mains[i]);
  }
  const auto heading = Rows(sheet, "主表").at(0);
  // S and L occur in no cell and are skipped, so M and XL move up to the first two columns.
  EXPECT_EQ(heading["尺码表头_1"], "M");
  EXPECT_EQ(heading["尺码表头_2"], "XL");
  EXPECT_EQ(heading["尺码表头_3"], "F");  // the size the dictionary lacks takes the next column
  for (int k = 4; k <= 10; ++k) EXPECT_EQ(heading["尺码表头_" + std::to_string(k)], "");
  EXPECT_FALSE(heading.Has("尺码表头_11"));
  EXPECT_EQ(groups[0]["尺码1的值"], "10");
  EXPECT_EQ(groups[0]["尺码1的单件重量"], "0.3300");
  EXPECT_EQ(groups[0]["尺码3的值"], "2");
  // 10 + 8 + 2 = 20.
  EXPECT_EQ(groups[0]["小计"], "20");        // M, XL and F all count
  EXPECT_FALSE(groups[1].Has("尺码2的值"));  // no cell of XL in group 2
  // The stub gives no material rows here, so there is no yarn weight to show.
  EXPECT_EQ(groups[0]["发纱数量"], "0.0");
}

TEST_F(OrderSheetDatasetTest, TwelveKnownSizesGiveTenHeadersAndTwelveColumns) {
  std::string dictionary = "[", cells = "[";
  for (int k = 1; k <= 12; ++k) {
    const std::string size = "Z" + std::to_string(100 + k);
    // Starting at 101 keeps all the names the same length, from Z101 to Z112.
    dictionary += std::string(k > 1 ? "," : "") + R"({"cTreeName":")" + size + "\"}";
    cells += std::string(k > 1 ? "," : "") + R"({"nRowNo":0,"cMainClrName":"C01","cChiMa":")" + size +
             R"(","nQuantity":)" + std::to_string(k) + "}";
  }
  stub->AnswerData("/basic/treeclass/get/treecate/list", dictionary + "]");
  stub->AnswerData("/order/mgn/get/detail/4", cells + "]");
  const CString sheet = Build();
  const auto heading = Rows(sheet, "主表").at(0);
  EXPECT_EQ(heading["尺码表头_10"], "Z110");
  // The heading stops at ten sizes, but the group rows go on to twelve and the subtotal covers
  // them all: 1 + 2 + ... + 12 = 78.
  EXPECT_FALSE(heading.Has("尺码表头_11"));
  const auto group = Rows(sheet, "子表").at(0);
  EXPECT_EQ(group["尺码12的值"], "12");
  EXPECT_EQ(group["小计"], "78");
}

TEST_F(OrderSheetDatasetTest, MatchColoursAreNumberedFromTheCommaSeparatedTexts) {
  // The name of a case is also the match-colour text sent in the cell. The first uses a full-width
  // comma and the plain one in the info, and both separate. There are at least five numbered
  // columns, and a sixth colour adds one. C09 is not in the colour list: its number is printed,
  // its composition stays empty and the joined text skips it.
  const struct {
    const char* name;
    const char* info;
    std::vector<std::string> numbers, compositions;
    const char* joined;
  } cases[] = {
      {"C02，C03", "米白,酒红", {"C02", "C03", "", "", ""}, {"X", "Y", "", "", ""}, "X Y "},
      {"C02,C09", "米白", {"C02", "C09", "", "", ""}, {"X", "", "", "", ""}, "X "},
      {"C03", "", {"C03", "", "", "", ""}, {"Y", "", "", "", ""}, "Y "},
      {"", "", {"", "", "", "", ""}, {"", "", "", "", ""}, ""},
      {"C01,C01,C01,C01,C01,C02",
       "",
       {"C01", "C01", "C01", "C01", "C01", "C02"},
       {"W", "W", "W", "W", "W", "X"},
       "W W W W W X "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub->AnswerData("/order/mgn/get/detail/4", std::string(R"([{"nRowNo":0,"cMainClrName":"C01","cMatchClrName":")") +
                                                    c.name + R"(","cMatchClrInfo":")" + c.info +
                                                    R"(","cChiMa":"M","nQuantity":1}])");
    const CString sheet = Build();
    const auto group = Rows(sheet, "子表").at(0);
    for (size_t i = 0; i < c.numbers.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      EXPECT_EQ(group["配色色号" + n], c.numbers[i]) << n;
      EXPECT_EQ(group["配色成分" + n], c.compositions[i]) << n;
      EXPECT_TRUE(group.Has("配色色名" + n) && group.Has("配色厂家" + n));
    }
    // One past the last column: 6 for up to five colours, 7 for the case with six.
    EXPECT_FALSE(group.Has("配色色号" + std::to_string(std::max<size_t>(c.numbers.size(), 5) + 1)));
    // The joined text has a blank after each entry, the last one included, so it is looked for in
    // the raw XML.
    EXPECT_NE(sheet.ToUtf8().find(std::string("<配色成分>") + c.joined + "</配色成分>"), std::string::npos);
  }
  // Puts the standard cells back, as the loop has replaced them.
  stub->AnswerData("/order/mgn/get/detail/4", kCells);
  const CString sheet = Build();
  const auto first = Rows(sheet, "子表").at(0);
  EXPECT_EQ(first["配色色名1"], "米白");
  EXPECT_EQ(first["配色色名2"], "酒红");
  EXPECT_NE(sheet.ToUtf8().find("<配色厂家>F2 F3 </配色厂家>"), std::string::npos);
  EXPECT_EQ(first["主色库位"], "A-01");
  EXPECT_EQ(first["配色库位"], "");  // the comma-separated text is no blank-separated list
  EXPECT_EQ(first["主色成分"], "W");
}

TEST_F(OrderSheetDatasetTest, PicturesAfterTheFirstFillColumnsTwoToFive) {
  // The data set writes its paths with backslashes below the root, while the files on disk are
  // checked with forward slashes.
  const std::string folderText = folder.Text(u"root").ToUtf8() + "\\用户文件\\订单\\发织单库\\JG-T1\\图片文件\\";
  // The first file is fetched but gets no column of its own, so two files fill only 图2. In the
  // last case the column shows the name as it was served, but only a.jpg is fetched.
  const struct {
    const char* name;
    std::string files;
    std::vector<std::string> columns;  // 图2 .. 图5
    int fetches;
  } cases[] = {
      {"two files", kPictures, {folderText + "b.jpg", "", "", ""}, 2},
      {"one file", R"([{"cRelativePath":"FACTORY/LOCAL/T/order/41/a.jpg","cFileName":"a.jpg"}])", {"", "", "", ""}, 1},
      {"none", "[]", {"", "", "", ""}, 0},
      {"a name that leaves the folder",
       R"([{"cRelativePath":"k/a.jpg","cFileName":"a.jpg"},{"cRelativePath":"k/..\\..\\x.jpg","cFileName":"..\\..\\x.jpg"}])",
       {folderText + "..\\..\\x.jpg", "", "", ""},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the requests recorded so far, so the count below is that of this case alone. The
    // second case counts a fetch of a.jpg although the first has already stored it.
    stub->Forget();
    stub->AnswerData("/order/file/get/order/file/list", c.files);
    const auto heading = Rows(Build(), "主表").at(0);
    EXPECT_EQ(heading["主图"], folderText + "main.jpg");
    EXPECT_FALSE(heading.Has("图1"));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(heading["图" + std::to_string(i + 2)], c.columns[i]);
    EXPECT_FALSE(heading.Has("图6"));
    int fetches = 0;
    // rfind with position 0 matches only at the start of the path; the comparison adds 1 for each
    // picture request.
    for (const auto& path : stub->Paths()) fetches += path.rfind("/oss/", 0) == 0;
    EXPECT_EQ(fetches, c.fetches);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Disk("root/用户文件/订单/x.jpg")));
}

TEST_F(OrderSheetDatasetTest, AnOrderNumberThatCannotNameAFolderFetchesNothing) {
  stub->AnswerData("/order/mgn/get", R"({"ID":41,"cWeaveOrder":"..\\..","cMainPic":"m.jpg"})");
  std::list<CString> sizes;
  const auto heading = Rows(BuildWeaveOrderDataset(sizes, u"..\\..", nullptr), "主表").at(0);
  // The stub still lists two pictures, and their columns are filled as usual; only the download is
  // left out.
  EXPECT_NE(heading["图2"], "");
  for (const auto& path : stub->Paths()) EXPECT_NE(path.rfind("/oss/", 0), 0u) << path;
}

TEST_F(OrderSheetDatasetTest, StatesUrgencyAndLockReadAsWords) {
  // Only the lock value 1 reads as locked, so 2 gives an empty text like 0. An urgency outside 1
  // to 3, such as 7, reads the same as 0.
  const struct {
    int jiaji, lock, checked;
    const char *urgency, *locked, *check;
  } cases[] = {{0, 2, 1, "不加急", "", "已审核"},
               {7, 1, 0, "不加急", "已锁定", "未审核"},
               {1, 0, 0, "急", "", "未审核"},
               {2, 0, 0, "加急", "", "未审核"},
               {3, 0, 0, "特急", "", "未审核"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.urgency);
    stub->AnswerData("/order/mgn/get", R"({"ID":41,"cWeaveOrder":"JG-T1","nJiaJi":)" + std::to_string(c.jiaji) +
                                           R"(,"nLock":)" + std::to_string(c.lock) + R"(,"isChecked":)" +
                                           std::to_string(c.checked) + "}");
    const auto heading = Rows(Build(), "主表").at(0);
    EXPECT_EQ(heading["加急状态"], c.urgency);
    EXPECT_EQ(heading["锁定状态"], c.locked);
    EXPECT_EQ(heading["是否审核"], c.check);
    EXPECT_EQ(heading["承制人"], "");  // no cMaker
  }
}

TEST_F(OrderSheetDatasetTest, FactoryMaterialAndSizeChart) {
  CDBFactoryListData factory;
  factory.cName = u"演示针织厂";
  factory.cContactPerson = u"陈";
  factory.cContactPhone = u"123";
  const CString withFactory = Build(&factory);
  EXPECT_EQ(Rows(withFactory, "本厂信息").at(0)["工厂名称"], "演示针织厂");
  const CString sheet = Build();
  const auto own = Rows(sheet, "本厂信息");
  ASSERT_EQ(own.size(), 1u);
  // Without a factory the table still has its one row with three columns, all empty.
  EXPECT_EQ(own[0].columns.size(), 3u);
  EXPECT_EQ(own[0]["联系电话"], "");
  const auto materials = Rows(sheet, "物料信息");
  // No material rows from the service give one row of eight empty columns, not a missing table.
  ASSERT_EQ(materials.size(), 1u);
  EXPECT_EQ(materials[0].columns.size(), 8u);
  EXPECT_EQ(materials[0]["总量"], "");

  const auto chart = Rows(sheet, "部位尺寸数据").at(0);
  EXPECT_EQ(chart["部位7名称"], "部位7");
  EXPECT_EQ(chart["部位7尺码1值"], "57.50");  // size header 1 is M
  EXPECT_EQ(chart["部位7尺码2值"], "57.25");  // size header 2 is XL
  // The third size header is F, and the chart has no row for it.
  EXPECT_EQ(chart["部位7尺码3值"], "");
  EXPECT_EQ(chart["部位8名称"], "");
  // The chart always has room for twenty parts in ten sizes; the unused places are present and
  // empty.
  EXPECT_EQ(chart["部位20尺码10值"], "");
  EXPECT_FALSE(chart.Has("部位21名称"));
  const auto details = Rows(sheet, "部位尺寸子表detail");
  ASSERT_EQ(details.size(), 7u);
  EXPECT_EQ(details[0]["部位说明"], "说明1XL");  // the matched row of the last size that has one
  EXPECT_EQ(details[0]["尺码1数据"], "51.50");
  EXPECT_EQ(details[0]["尺码10数据"], "");

  // Failed requests: empty and zero columns, no groups, twenty empty parts; the build goes on.
  UsePort(9);
  UseTimeouts(300, 300);
  const CString empty = Build();
  EXPECT_TRUE(Rows(empty, "子表").empty());
  EXPECT_EQ(Rows(empty, "主表").at(0)["总件数"], "0");
  EXPECT_EQ(Rows(empty, "部位尺寸数据").at(0)["部位20名称"], "");
  EXPECT_TRUE(Rows(empty, "部位尺寸子表detail").empty());
}

TEST_F(OrderSheetDatasetTest, MaterialRowsGiveTheYarnToIssueAndToBuy) {
  stub->AnswerData("/order/report/material/preparation",
                   R"([{"cColorName":"C01","cColorInfo":"藏青","cCylinder":"G1","fWeightAll":12.5,)"
                   R"("fStockWeight":3,"fWeightUsed":2},)"
                   R"({"cColorName":"C01","cColorInfo":"藏青","cCylinder":"G2","fWeightAll":4,"fStockWeight":0,)"
                   R"("fWeightUsed":1},)"
                   R"({"cColorName":"C02","cColorInfo":"米白","fWeightAll":1,"fStockWeight":5,"fWeightUsed":3}])");
  const CString sheet = Build();
  const auto materials = Rows(sheet, "物料信息");
  ASSERT_EQ(materials.size(), 3u);
  // For C01 in cylinder G1 the need is 12.5 - 2 already used = 10.5, and less the stock of 3 there
  // are 7.5 to buy. For C02 1 - 3 gives -2, which is printed as it is, while the amount to buy
  // stops at zero.
  EXPECT_EQ(materials[0]["总量"], "12.5000");
  EXPECT_EQ(materials[0]["生产所需用量"], "10.5000");
  EXPECT_EQ(materials[0]["实际采购量"], "7.5000");
  EXPECT_EQ(materials[0]["需采购量"], "7.5000");
  EXPECT_EQ(materials[2]["生产所需用量"], "-2.0000");  // drawn beyond the need
  EXPECT_EQ(materials[2]["需采购量"], "0.0000");
  const auto groups = Rows(sheet, "子表");
  // The two rows of C01 are not added up, which would give 16.5.
  EXPECT_EQ(groups[0]["发纱数量"], "12.5000");  // the first row of C01
  EXPECT_EQ(groups[1]["发纱数量"], "1.0000");
  // No material row names C03, the colour of the third group.
  EXPECT_EQ(groups[2]["发纱数量"], "0.0");
  const auto request = stub->Seen("/order/report/material/preparation").at(0);
  EXPECT_EQ(request.params.find("cWeaveOrder")->second, "JG-T1");
  EXPECT_EQ(request.params.find("nType")->second, "0");
}

// The seed order's sheet as loomserve serves it: the yarn rows carry the order's needs, the
// colour groups their pieces.
class OrderSheetLoomserveTest : public httpstest::HttpsE2eTest {
 protected:
  // No stub is started and the port is not changed, so the requests go where the base fixture has
  // pointed them.
  void SetUp() override {
    HttpsE2eTest::SetUp();
    SetTableConfigUserBaseFolder(folder.Text(u"root"));
  }
  void TearDown() override {
    SetTableConfigUserBaseFolder(CString());
    HttpsE2eTest::TearDown();
  }
  TempFolder folder;
};

TEST_F(OrderSheetLoomserveTest, TheSeedOrdersYarnNeedsAndColourGroupsComeFromTheService) {
  std::list<CString> sizes;
  const CString sheet = BuildWeaveOrderDataset(sizes, u"JG20260001", nullptr);
  const auto materials = Rows(sheet, "物料信息");
  ASSERT_EQ(materials.size(), 3u);
  // The pieces of each size times the yarn each piece needs: C01 10 × 0.2205 + 20 × 0.2426 + 30 × 0.2646.
  const struct {
    const char* colour;
    const char* total;
  } needs[] = {{"C01", "14.9950"}, {"C02", "8.4595"}, {"C03", "4.7415"}};
  for (size_t i = 0; i < std::size(needs); ++i) {
    SCOPED_TRACE(needs[i].colour);
    EXPECT_EQ(materials[i]["色号"], needs[i].colour);
    EXPECT_EQ(materials[i]["总量"], needs[i].total);
  }
  const auto groups = Rows(sheet, "子表");
  // There are three yarns but two colour groups: a material row stands for a yarn, not for a
  // group.
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]["小计"], "60");
  EXPECT_EQ(groups[1]["小计"], "20");
  EXPECT_EQ(groups[0]["发纱数量"], "14.9950");
  // 60 + 20 = 80, the subtotals of the two groups.
  EXPECT_EQ(Rows(sheet, "主表").at(0)["总件数"], "80");
}

}  // namespace
