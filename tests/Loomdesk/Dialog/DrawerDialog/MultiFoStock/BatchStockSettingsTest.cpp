// The batch stock pages' settings section and their layout, worked out without a window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MultiForStockLayout.h"
#include "MultiForStockSettings.h"

namespace {

// Each settings test writes an ini file into a folder of its own and runs it through
// MultiForStockSettings, so parsing, fallbacks and saved text are checked on a real file. Write
// puts the text under the section that Load reads for index 1, and Read joins the two and hands
// back a fresh settings object. The layout test needs no file and calls the planning functions
// with plain rectangles.
class BatchStockSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = std::filesystem::temp_directory_path() /
            ("batch_stock_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(m_dir);
    m_file = CString((m_dir / "Loomdesk.ini").string());
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  void Write(const std::string& body) {
    // Binary mode keeps the \r\n of the cases as written. Opening also empties the file, so a key
    // from one case can't leak into the next.
    std::ofstream out(m_dir / "Loomdesk.ini", std::ios::binary);
    out << "[MultiForStock_CK]\r\n" << body;
  }
  MultiForStockSettings Read(const std::string& body) {
    Write(body);
    MultiForStockSettings s;
    s.Load(1, m_file);
    return s;
  }
  std::filesystem::path m_dir;
  CString m_file;
};

TEST_F(BatchStockSettingsTest, FlagsReadByTheirRules) {
  struct Case {
    const char* body;
    BOOL showBarCode, inputWeight, ignoreSize;
  };
  // The bar code and weight flags turn off only for "false" in either case, so "no" and "0" leave
  // them on. Ignoring sizes is the reverse: "yes" leaves it off.
  const Case cases[] = {
      {"", TRUE, TRUE, FALSE},
      {"SHOW_BAR_CODE=\r\nINPUT_WEIGHT=\r\n", TRUE, TRUE, FALSE},
      {"SHOW_BAR_CODE=false\r\nINPUT_WEIGHT=False\r\n", FALSE, FALSE, FALSE},
      {"SHOW_BAR_CODE=no\r\nINPUT_WEIGHT=0\r\nIGNORE_SIZE=yes\r\n", TRUE, TRUE, FALSE},
      {"IGNORE_SIZE=true\r\n", TRUE, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    const MultiForStockSettings s = Read(c.body);
    EXPECT_EQ(s.m_bShowBarCode, c.showBarCode) << c.body;
    EXPECT_EQ(s.m_bInputWeight, c.inputWeight) << c.body;
    EXPECT_EQ(s.m_bIgnoreSize, c.ignoreSize) << c.body;
    EXPECT_FALSE(s.m_bShowCurRecord) << "on only for TRUE: " << c.body;
  }
}

TEST_F(BatchStockSettingsTest, NumbersFallBackOutsideTheirRanges) {
  struct Case {
    const char* value;
    int gridTop, autoSave;
  };
  // One text goes to both keys. The grid top keeps 150 but turns 250 into 100, not into the nearer
  // limit 200. The auto save size drops 150 and 250 to 0 although 100, 200 and 300 pass. "300px"
  // is read as 300, which is then out of range for the grid top.
  const Case cases[] = {{"250", 100, 0}, {"99", 100, 0},    {"150", 150, 0}, {"200", 200, 200},  {"100", 100, 100},
                        {"-1", 100, -1}, {"800", 100, 800}, {"abc", 100, 0}, {"300px", 100, 300}};
  for (const Case& c : cases) {
    const std::string v = c.value;
    const MultiForStockSettings s = Read("GRID_TOP_PIXELS=" + v + "\r\nAUTO_SAVE_SIZE=" + v + "\r\n");
    EXPECT_EQ(s.m_nGridTopPixels, c.gridTop) << c.value;
    EXPECT_EQ(s.m_nAutoSaveSize, c.autoSave) << c.value;
  }
}

TEST_F(BatchStockSettingsTest, SavedAsTrueFalseAndNumbersAndReadBack) {
  MultiForStockSettings s;
  s.m_bShowBarCode = FALSE;
  s.m_bMergeKuan = TRUE;
  s.m_bInputWeight = FALSE;
  s.m_nGridTopPixels = 180;
  s.m_nBarTopPixels = 77;
  s.m_strWidthInput = u"320";
  s.Save(3, m_file);
  MultiForStockSettings back;
  back.Load(3, m_file);
  EXPECT_FALSE(back.m_bShowBarCode);
  EXPECT_TRUE(back.m_bMergeKuan);
  EXPECT_FALSE(back.m_bInputWeight);
  EXPECT_EQ(back.m_nGridTopPixels, 180);
  EXPECT_EQ(back.m_nBarTopPixels, 77);
  EXPECT_EQ(back.m_strWidthInput, u"320");
  // The round trip alone would pass with other spellings, since Load takes "false" and "FALSE"
  // alike, so the file's text is checked too.
  std::ifstream in(m_dir / "Loomdesk.ini", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("[MultiForStock_TH]"), std::string::npos);
  EXPECT_NE(text.find("SHOW_BAR_CODE=FALSE"), std::string::npos);
  EXPECT_NE(text.find("MERGY_KUAN=TRUE"), std::string::npos);
  EXPECT_NE(text.find("GRID_TOP_PIXELS=180"), std::string::npos);
  EXPECT_EQ(MultiForStockSettings::SectionOf(4), u"");
  EXPECT_EQ(MultiForStockSettings::SectionOf(2), u"MultiForStock_FH");
}

TEST(BatchStockLayoutTest, LeftColumnAndHeaderHeightsAreClamped) {
  struct Case {
    int width, clientWidth, expected;
  };
  // The client width matters as well as the limits: 1000 becomes 400 on 1200 pixels but 250 on
  // 900.
  for (const Case c :
       {Case{0, 1200, 250}, Case{1000, 1200, 400}, Case{1000, 900, 250}, Case{300, 1200, 300}, Case{120, 1200, 250}}) {
    StockLayoutInput in;
    in.client = CRect(0, 0, c.clientWidth, 600);
    in.widthInput = c.width;
    in.gridTopPixels = 100;
    const StockLayout layout = PlanStockLayout(in);
    EXPECT_EQ(layout.leftWidth, c.expected) << c.width << " on " << c.clientWidth;
    EXPECT_EQ(layout.rightArea.left, c.expected + 5);
  }
  StockLayoutInput in;
  in.client = CRect(0, 0, 1200, 600);
  in.gridTopPixels = 150;
  const StockLayout layout = PlanStockLayout(in);
  // The split at 150 leaves 3 pixels on each side: 147 above and 153 below.
  EXPECT_EQ(layout.headerGrid, CRect(0, 0, 250, 147));
  EXPECT_EQ(layout.orderGrid, CRect(0, 153, 250, 600));
  EXPECT_EQ(layout.rightArea, CRect(255, 40, 1200, 540));
  for (const auto& [drag, height] : {std::pair{50, 100}, std::pair{150, 150}, std::pair{900, 200}})
    EXPECT_EQ(DraggedHeaderHeight(drag), height);
  EXPECT_EQ(DraggedLeftWidth(100, 1200), 250);
  EXPECT_EQ(DraggedLeftWidth(500, 1200), 400);
  EXPECT_EQ(DraggedLeftWidth(380, 480), 355) << "kept 125 pixels from the right edge";

  CRect header, order;
  // The same gap applies here around 120.
  InitialInputGridRects(CRect(0, 0, 300, 400), header, order);
  EXPECT_EQ(header.bottom, 117);
  EXPECT_EQ(order.top, 123);
}

}  // namespace
