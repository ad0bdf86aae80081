// The home page's rules without windows: the tile cells, the saved choices in the INI file, the
// tile base's restore rules and the income tile's folding, profit, legend labels and jump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DBHomeStatistics.h"
#include "DuiZhangChartHelp.h"
#include "HomeTiles.h"
#include "QCBCGPChartVisualObject.h"
#include "TempFolder.h"

namespace {

// The kind comes last with a default because most callers restore an income tile. The custom range
// texts stay empty.
tagNavigationChartConfig Saved(int timeType, int showType, std::vector<int> content, int kind = kTileIncome) {
  tagNavigationChartConfig config;
  config.nTimeType = timeType;
  config.nShowType = showType;
  config.vecContent = std::move(content);
  config.nCtrlID = kind;
  return config;
}

// One entry in visible and one in expected stand for each tile, at the same index. An expanded
// value of -1 means that no tile is expanded, otherwise it is the index of that tile.
struct LayoutCase {
  const char* name;
  CRect container;
  std::vector<BOOL> visible;
  int expanded;
  std::vector<CBCGPRect> expected;
};

// A rectangle of 1000 x 600 gives cells of 500 x 300, and a margin of 10 on each side leaves
// (10,10)-(490,290) for the first tile. At 600 x 300 the minimum of 900 x 450 applies, so the
// cells are 450 x 225 and the second tile ends at 890, beyond the container.
TEST(HomeTilesLayout, CellsTwoARowAtLeastNineHundredByFourHundredFifty) {
  // The default rectangle is what a tile without a place gets. Hidden tiles keep their entry in
  // the result, so indexes still match the input.
  const CBCGPRect none;
  const std::vector<LayoutCase> cases = {
      {"600x300 laid out as 900x450",
       CRect(0, 0, 600, 300),
       {TRUE, TRUE},
       -1,
       {CBCGPRect(10, 10, 440, 215), CBCGPRect(460, 10, 890, 215)}},
      {"one visible tile takes the top-left cell",
       CRect(0, 0, 1000, 600),
       {FALSE, TRUE, FALSE},
       -1,
       {none, CBCGPRect(10, 10, 490, 290), none}},
      {"hidden tiles take no cell, the visible close up",
       CRect(0, 0, 1000, 600),
       {TRUE, FALSE, TRUE, TRUE},
       -1,
       {CBCGPRect(10, 10, 490, 290), none, CBCGPRect(510, 10, 990, 290), CBCGPRect(10, 310, 490, 590)}},
      {"five tiles put the third row below the rectangle",
       CRect(0, 0, 1000, 600),
       {TRUE, TRUE, TRUE, TRUE, TRUE},
       -1,
       {CBCGPRect(10, 10, 490, 290), CBCGPRect(510, 10, 990, 290), CBCGPRect(10, 310, 490, 590),
        CBCGPRect(510, 310, 990, 590), CBCGPRect(10, 610, 490, 890)}},
      {"an expanded tile takes the whole rectangle less 10",
       CRect(0, 0, 1000, 600),
       {TRUE, TRUE},
       1,
       {none, CBCGPRect(10, 10, 990, 590)}},
      {"an expanded hidden tile shows nothing", CRect(0, 0, 1000, 600), {TRUE, FALSE}, 1, {none, none}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CBCGPRect> rects = hometiles::LayoutTiles(c.container, c.visible, c.expanded);
    // Fatal, as the loop below indexes both lists by the same i.
    ASSERT_EQ(rects.size(), c.expected.size());
    for (size_t i = 0; i < rects.size(); ++i) EXPECT_EQ(rects[i], c.expected[i]) << "tile " << i;
  }
  // The cells of 450 x 225 give tiles of 430 x 205.
  const CBCGPRect tile = hometiles::LayoutTiles(CRect(0, 0, 600, 300), {TRUE}, -1)[0];
  EXPECT_EQ(tile.Width(), 430);
  EXPECT_EQ(tile.Height(), 205);
}

// The table's order is part of the check. The rights run from 157 to 162 without a gap and the
// mask bits double from 1 to 32, so the bits of several tiles can be combined in one number
// without overlap.
TEST(HomeTilesSwitches, EachKindHasItsSettingRightAndBit) {
  const std::vector<std::tuple<int, const char16_t*, int, int>> expected = {
      {kTileIncome, u"首页显示收入支出图表", 157, 1},        {kTileOrderOutput, u"首页显示加工单产量", 158, 2},
      {kTileOrderAnalysis, u"首页显示加工单分析", 159, 4},   {kTileOrderList, u"首页显示加工单列表", 160, 8},
      {kTileWorkerOutput, u"首页显示工人产量统计", 161, 16}, {kTileYarnLoss, u"首页显示纱线损耗统计", 162, 32}};
  ASSERT_EQ(hometiles::Switches().size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [kind, name, right, bit] = expected[i];
    const tagHomeTileSwitch& s = hometiles::Switches()[i];
    EXPECT_EQ(s.nKind, kind);
    EXPECT_EQ(CString(s.name), CString(name));
    EXPECT_EQ(s.nPermission, right);
    EXPECT_EQ(s.nMaskBit, bit);
    // Compares addresses, not contents: SwitchOfKind has to return a pointer into the table that
    // Switches() returns, and that table has to outlive the call. A kind without an entry, such as
    // 7 below, gives null.
    EXPECT_EQ(hometiles::SwitchOfKind(kind), &s);
  }
  EXPECT_EQ(hometiles::SwitchOfKind(7), nullptr);
}

// Members are initialised in the order of their declaration, so m_folder has to stand before
// m_path, which is built from it. The file itself does not exist until a test writes it.
class NavigationConfigFile : public ::testing::Test {
 protected:
  // The stream replaces earlier content and closes when the function returns, so the text is on
  // disk before the next read.
  void Write(const std::string& text) {
    std::ofstream out(m_path);
    out << text;
  }
  CString File() const { return CString::FromUtf8(m_path.string()); }
  TempFolder m_folder;
  std::filesystem::path m_path = m_folder.Path() / "Loomdesk.ini";
};

// The second configuration has time type -1 and no content, to show that neither is lost or
// replaced by a default on the way through the file.
TEST_F(NavigationConfigFile, EveryKeyRoundTrips) {
  tagNavigationChartConfig income{3, 2, {2, 4}, kTileIncome, u"本月", u"2026-12-01", u"2026-12-31"};
  tagNavigationChartConfig output = Saved(-1, 8, {}, kTileOrderOutput);
  hometiles::WriteConfigs({income, output}, File());
  const auto read = hometiles::ReadConfigs(File());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].nTimeType, 3);
  EXPECT_EQ(read[0].nShowType, 2);
  EXPECT_EQ(read[0].vecContent, (std::vector<int>{2, 4}));
  EXPECT_EQ(read[0].nCtrlID, kTileIncome);
  EXPECT_EQ(read[0].strUDFShow, CString(u"本月"));
  EXPECT_EQ(read[0].strUDFTimeStart, CString(u"2026-12-01"));
  EXPECT_EQ(read[0].strUDFTimeEnd, CString(u"2026-12-31"));
  EXPECT_EQ(read[1].nTimeType, -1);
  EXPECT_TRUE(read[1].vecContent.empty());
  // The raw text is checked as well, since a key misspelt in both the writer and the reader would
  // still round-trip. Files already saved depend on these exact names.
  std::ifstream in(m_path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // category holds the show type (2) and filterby the time type (3). content_0_1 is the second
  // item of the first tile, and content_size takes the index without an underscore.
  for (const char* key : {"[NavigationConfig]", "size=2", "category_0=2", "filterby_0=3", "ctrlid_0=4",
                          "UDFShow_0=", "UDFTimeStart_0=2026-12-01", "UDFTimeEnd_0=2026-12-31", "content_size0=2",
                          "content_0_0=2", "content_0_1=4", "content_size1=0"})
    EXPECT_NE(text.find(key), std::string::npos) << key;
}

TEST_F(NavigationConfigFile, SizeZeroOrNoSectionReadsNothing) {
  // The file has not been created at this point. In the next read ctrlid_0 is present but size is
  // 0, so size alone decides how many entries are read.
  EXPECT_TRUE(hometiles::ReadConfigs(File()).empty());
  Write("[NavigationConfig]\nsize=0\nctrlid_0=4\n");
  EXPECT_TRUE(hometiles::ReadConfigs(File()).empty());
}

// A new income tile starts with time type 4 and the by-type view, which is what the rejected
// values leave in place. Saved content is the command less 30052, so 3 becomes 30055, while 9
// would be 30061, outside the views, and becomes 30053.
TEST(HomeTileBase, SavedChoicesOutsideTheAllowedListsKeepTheCurrentOnes) {
  struct Case {
    const char* name;
    tagNavigationChartConfig saved;
    int timeType, view;
    std::vector<int> content;
  };
  const std::vector<Case> cases = {
      {"allowed time type taken", Saved(1, 2, {}), 1, ID_INCOME_BY_TYPE, {ID_INCOME_BY_TYPE}},
      {"time type outside the list kept", Saved(5, 2, {}), 4, ID_INCOME_BY_TYPE, {ID_INCOME_BY_TYPE}},
      {"-1 kept", Saved(-1, -1, {}), 4, ID_INCOME_BY_TYPE, {ID_INCOME_BY_TYPE}},
      {"empty content keeps the default", Saved(3, 2, {}), 3, ID_INCOME_BY_TYPE, {ID_INCOME_BY_TYPE}},
      {"view 30055 from content 3", Saved(1, 2, {3}), 1, ID_INCOME_BY_PAYER, {ID_INCOME_BY_PAYER}},
      {"-1 items skipped", Saved(1, 2, {-1, 2}), 1, ID_INCOME_TIME_CURVE, {ID_INCOME_TIME_CURVE}},
      {"a view outside 30053..30056 becomes 30053", Saved(1, 2, {9}), 1, ID_INCOME_BY_TYPE, {ID_INCOME_BY_TYPE}},
      {"time view 30054 with 本日 loads with 近7日", Saved(8, 2, {2}), 3, ID_INCOME_TIME_CURVE, {ID_INCOME_TIME_CURVE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh tile for each case, so that "kept" means the tile's own default and not a value
    // loaded by the case before.
    CDuiZhangChartHelp tile(kTileIncome, nullptr, 0);
    tile.LoadConfig(c.saved);
    EXPECT_EQ(tile.GetTimeType(), c.timeType);
    EXPECT_EQ(tile.GetView(), c.view);
    EXPECT_EQ(tile.GetContent(), c.content);
    // The case that saves -1 as show type also ends with 2, so a rejected show type leaves 2 in
    // place.
    EXPECT_EQ(tile.GetShowType(), 2);
  }
}

// A tile of the base's own content rule.
class PlainTile : public CNavigationChartCtrlBasic {
 public:
  PlainTile() : CNavigationChartCtrlBasic(kTileOrderOutput, nullptr, 1) {}
  // The two overrides do nothing, so loading and saving can be tested without a chart or a
  // request.
  void CreateChart(CBCGPVisualContainer*) override {}
  void RefreshData() override {}
};

// The items {1, 4, 1, -1, 4} give 30053 and 30056: the second 1 and 4 are duplicates and -1 is
// skipped. Saving subtracts 30052 again and writes 1 and 4, so the cleaned list is what gets
// stored.
TEST(HomeTileBase, ContentItemsAreTakenOnceAndSavedAsCommandsLess30052) {
  PlainTile tile;
  tile.LoadConfig({3, 1, {1, 4, 1, -1, 4}, kTileOrderOutput, u"近一周", u"2026-12-01", u"2026-12-08"});
  EXPECT_EQ(tile.GetContent(), (std::vector<int>{30053, 30056}));
  EXPECT_EQ(tile.GetTimeType(), 3);
  EXPECT_EQ(tile.GetShowType(), 1);
  tagNavigationChartConfig saved;
  tile.SaveConfig(saved);
  EXPECT_EQ(saved.vecContent, (std::vector<int>{1, 4}));
  EXPECT_EQ(saved.nCtrlID, kTileOrderOutput);
  EXPECT_EQ(saved.strUDFShow, CString(u"近一周"));
  EXPECT_EQ(saved.strUDFTimeEnd, CString(u"2026-12-08"));
}

// Income types 1 to 9 carry 100 to 900, so each sum below shows which types went into it. The last
// field tells the sides apart: 0 goes to income and the single 1, 工资, to expense.
std::vector<CDBHomeIncomeItem> NineIncomeTypes() {
  std::vector<CDBHomeIncomeItem> items;
  for (int i = 1; i <= 9; ++i) {
    CString name;
    name.Format(u"类型%d", i);
    items.push_back({static_cast<double>(i * 100), name, 0});
  }
  items.push_back({50, u"工资", 1});
  return items;
}

// With the flag TRUE the first six types keep their slices and types 7 to 9 are summed into one,
// 700 + 800 + 900 = 2400, at index 6. With FALSE all nine stay, since over time each item is a
// period of its own.
TEST(IncomeTile, NineTypesFoldIntoSixSlicesAndOtherButNotOverTime) {
  const tagDuiZhangResult pies = duizhang::FoldReply(NineIncomeTypes(), TRUE);
  ASSERT_EQ(pies.income.size(), 7u);
  EXPECT_EQ(pies.income[5].strLabel, CString(u"类型6"));
  EXPECT_EQ(pies.income[6].strLabel, CString(u"(其他)"));
  EXPECT_DOUBLE_EQ(pies.income[6].fMoney, 700 + 800 + 900);
  ASSERT_EQ(pies.expense.size(), 1u);
  EXPECT_EQ(pies.expense[0].strLabel, CString(u"工资"));
  const tagDuiZhangResult time = duizhang::FoldReply(NineIncomeTypes(), FALSE);
  EXPECT_EQ(time.income.size(), 9u);
  EXPECT_EQ(time.expense.size(), 1u);
}

// Items are paired by position: 10 - 1, 20 - 2 and 30 - 3 give 9, 18 and 27. A period without a
// partner yields 0, not its income of 40 or 50, and an empty side yields zeros for the whole
// length of the other.
TEST(IncomeTile, ProfitPairsPeriodsAndPadsTheLongerSideWithZeros) {
  const std::vector<tagDuiZhangItem> income = {{10, u"1"}, {20, u"2"}, {30, u"3"}, {40, u"4"}, {50, u"5"}};
  const std::vector<tagDuiZhangItem> expense = {{1, u"1"}, {2, u"2"}, {3, u"3"}};
  EXPECT_EQ(duizhang::ProfitPoints(income, expense), (std::vector<double>{9, 18, 27, 0, 0}));
  EXPECT_EQ(duizhang::ProfitPoints(expense, {}), (std::vector<double>{0, 0, 0}));
}

// Both time views, curve and column, lead to the same jump view 2. The time types are mapped, not
// passed through: 4 becomes 0, 8 becomes 4, 20 becomes 5 and 21 becomes 6, while 1, 2 and 3 keep
// their number.
TEST(IncomeTile, JumpRecordNamesTheViewAndTheRange) {
  struct Case {
    UINT view;
    int timeType, jumpView, range;
  };
  for (const Case& c :
       {Case{ID_INCOME_BY_TYPE, 4, 0, 0}, Case{ID_INCOME_BY_PAYER, 1, 1, 1}, Case{ID_INCOME_TIME_CURVE, 2, 2, 2},
        Case{ID_INCOME_TIME_COLUMN, 3, 2, 3}, Case{ID_INCOME_BY_TYPE, 20, 0, 5}, Case{ID_INCOME_BY_TYPE, 21, 0, 6},
        Case{ID_INCOME_BY_TYPE, 8, 0, 4}}) {
    const tagDuiZhangJumpParam p = duizhang::JumpParam(static_cast<int>(c.view), c.timeType);
    EXPECT_EQ(p.nGroupBy, c.jumpView) << c.view;
    EXPECT_EQ(p.nPeriod, c.range) << c.timeType;
    EXPECT_EQ(p.nAddKind, 0);
    EXPECT_EQ(p.bApply, 1);
  }
}

// Length counts characters, not bytes: the five and six character labels are cut to three plus two
// dots, while labels of three and two characters stay as they are.
TEST(IncomeTile, LegendLabelsKeepThreeCharacters) {
  EXPECT_EQ(QCBCGPChartVisualObject::ShortLabel(u"杭州丝路服"), CString(u"杭州丝.."));
  EXPECT_EQ(QCBCGPChartVisualObject::ShortLabel(u"六个字的标签"), CString(u"六个字.."));
  EXPECT_EQ(QCBCGPChartVisualObject::ShortLabel(u"货款费"), CString(u"货款费"));
  EXPECT_EQ(QCBCGPChartVisualObject::ShortLabel(u"工资"), CString(u"工资"));
}

}  // namespace
