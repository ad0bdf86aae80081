// The grid panel's column set-up from table attributes, and the read-back of
// what the user changed.
#include "GridPanelTestSupport.h"

namespace gridpaneltest {
namespace {

using Captions = std::vector<CString>;

class ColumnsTest : public GridPanelTest {
 protected:
  void SetUp() override {
    GridPanelTest::SetUp();
    panel = std::make_unique<CDlgBCGGrid>(nullptr);
    ASSERT_TRUE(panel->CreateTab(CDlgBCGGrid::IDD, &page, nullptr));
    panel->MoveWindow(0, 0, 800, 300);
    panel->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The window is destroyed while its C++ object still exists, and both are gone before the base
    // fixture is torn down, the reverse of the order in SetUp.
    panel->DestroyWindow();
    panel.reset();
    GridPanelTest::TearDown();
  }
  CMarvoBCGGridCtrl& Grid() { return *panel->GetGrid(); }
  // Captions of the grid's columns by position ("" for an unnamed one), hidden ones in brackets.
  std::vector<CString> GridCaptions() {
    std::vector<CString> captions;
    for (int c = 0; c < Grid().GetColumnCount(); ++c) {
      CString caption = Grid().GetColumnName(c);
      // The brackets put visibility into the text itself, so one vector comparison checks order,
      // names and hiding together.
      if (!Grid().GetColumnVisible(c)) caption = u"[" + caption + u"]";
      captions.push_back(caption);
    }
    return captions;
  }
  std::unique_ptr<CDlgBCGGrid> panel;
};

TEST_F(ColumnsTest, AttributesBecomeColumnsAsEachSetUpPlacesThem) {
  struct Case {
    const char* what;
    std::function<void(tag_GridCtrl_TableAtrri&)> build;
    Captions plain;  // SetTableAttr
    Captions shown;  // SetTableAttrEx
  } cases[] = {
      {"in index order",
       [](auto& a) {
         AddColumn(a, 2, u"b", u"乙");
         AddColumn(a, 1, u"a", u"甲");
         AddColumn(a, 3, u"c", u"丙");
       },
       {u"甲", u"乙", u"丙"},
       {u"甲", u"乙", u"丙"}},
      {"hidden and powerless columns",
       [](auto& a) {
         AddColumn(a, 1, u"a", u"甲");
         // 乙 is hidden by its own show value and 丙 by isPower 0. The plain set-up keeps both as
         // invisible columns, so positions still match the records; the shown set-up leaves them
         // out, and 甲 is the sole column.
         AddColumn(a, 2, u"b", u"乙", 90, 0);
         AddColumn(a, 3, u"c", u"丙");
         a.mapColumns[u"c"].isPower = 0;
       },
       {u"甲", u"[乙]", u"[丙]"},
       {u"甲"}},
      {"every index above 100",
       [](auto& a) {
         // Three records give three positions. In the plain set-up 101 and 102 land on 1 and 2,
         // position 0 stays unnamed and 105 finds no place; the shown set-up packs all three in
         // index order without gaps.
         AddColumn(a, 101, u"a", u"甲");
         AddColumn(a, 102, u"b", u"乙");
         AddColumn(a, 105, u"c", u"丙");
       },
       {u"", u"甲", u"乙"},
       {u"甲", u"乙", u"丙"}},
      {"an index still -1 takes position 0",
       [](auto& a) {
         AddColumn(a, 1, u"a", u"甲");
         AddColumn(a, 2, u"b", u"乙");
         // The index of this record is never set. Plainly placed, it takes position 0, position 1
         // stays unnamed, 甲 moves to 2 and 乙 drops out; the shown set-up just sorts it to the
         // front.
         tag_GridCtrl_FieldData loose;
         loose.strColID = u"z";
         loose.strColShowName = u"末";
         a.mapColumns[u"z"] = loose;
       },
       {u"末", u"", u"甲"},
       {u"末", u"甲", u"乙"}},
      {"two records on one index",
       [](auto& a) {
         AddColumn(a, 1, u"a", u"甲");
         AddColumn(a, 2, u"b", u"乙");
         // The copy carries index 2 along, and the lines after it change just the ID and the
         // caption, so b and c collide. Both set-ups show 丙 there and leave the third position
         // unnamed.
         a.mapColumns[u"c"] = a.mapColumns[u"b"];
         a.mapColumns[u"c"].strColID = u"c";
         a.mapColumns[u"c"].strColShowName = u"丙";
       },
       {u"甲", u"丙", u""},
       {u"甲", u"丙", u""}},
  };
  // All cases run on the same panel, plain set-up first, so the expected captions also show that
  // nothing of the previous columns remains.
  for (const Case& c : cases) {
    tag_GridCtrl_TableAtrri attr;
    c.build(attr);
    EXPECT_TRUE(panel->SetTableAttr(attr, 0));
    EXPECT_EQ(GridCaptions(), c.plain) << c.what;
    EXPECT_TRUE(panel->SetTableAttrEx(attr, 0));
    EXPECT_EQ(GridCaptions(), c.shown) << c.what;
  }
  // Of two records on one index the first visited owns the place in the maps; in the shown set-up
  // the later one wins the index.
  CString field;
  // This reads what the last case left behind, with b and c sharing index 2. A case added after it
  // would need another expected field here.
  panel->TryGetColumnFieldId(field, 1);
  EXPECT_EQ(field, CString(u"c"));
  EXPECT_TRUE(panel->m_bShownColumnsOnly);
}

TEST_F(ColumnsTest, TableSwitchesFollowTheAttributeUnlessRangesAreMerged) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"a", u"甲", 5);  // narrower than a row: raised to the base height
  // The last argument sets the freeze: positions 1, 2 and 3, given 1, 1 and 2, are expected in
  // m_vecLockedColumns, and position 3 is frozen on the right. The 0 before it is what makes b not
  // editable.
  AddColumn(attr, 2, u"b", u"乙", 100, 1, 0, 1);
  AddColumn(attr, 3, u"c", u"丙", 100, 1, 1, 1);
  AddColumn(attr, 4, u"d", u"丁", 100, 1, 1, 2);
  attr.isAllowSort = 1;
  attr.isShowSortBar = 1;
  attr.isWholeRowSelect = 1;
  attr.isMultiRowSelect = 1;
  attr.isShowTitleFilter = 1;
  attr.isShowSumBar = 1;
  attr.isEnableEdit = 0;
  struct Case {
    const char* what;
    bool merged;
    std::function<BOOL()> setUp;
    bool switchesOn;
  } cases[] = {
      {"plain", false, [&] { return panel->SetTableAttr(attr, 0); }, true},
      {"merged", true, [&] { return panel->SetTableAttr(attr, 0); }, false},
      {"merged, with its own data", true, [&] { return panel->SetTableAttrAndRefresh(attr, {}); }, true},
  };
  for (const Case& c : cases) {
    std::vector<CBCGPGridRange> ranges;
    if (c.merged) ranges.push_back(CBCGPGridRange(0, 0, 1, 0));
    // The ranges must be in place before the set-up runs, because the plain one leaves the
    // switches off when it finds any. The third case follows one that ended with them off, so it
    // proves that SetTableAttrAndRefresh turns them on again despite the ranges.
    panel->SetMergeRanges(ranges, TRUE);
    ASSERT_TRUE(c.setUp()) << c.what;
    CMarvoBCGGridCtrl& grid = Grid();
    EXPECT_EQ((grid.GetHeaderFlags() & BCGP_GRID_HEADER_SORT) != 0, c.switchesOn) << c.what;
    // The filter bar goes with isShowSortBar, the one switch that the filter bar tests below set.
    EXPECT_EQ(grid.IsFilterBarEnabled() != 0, c.switchesOn) << c.what;
    EXPECT_EQ(grid.IsWholeRowSel() != 0, c.switchesOn) << c.what;
    EXPECT_EQ(grid.IsCheckBoxesEnabled() != 0, c.switchesOn) << c.what;
    EXPECT_EQ(grid.IsFilterEnabled() != 0, c.switchesOn) << c.what;
    // From here on the expectations are the same for all three cases: merged ranges hold back the
    // five switches above, but not read-only mode, the footer, the widths or the frozen columns.
    EXPECT_TRUE(grid.IsReadOnly()) << c.what;
    EXPECT_EQ(grid.GetGridFooterHeight(), attr.FooterHeight) << c.what;
    EXPECT_EQ(grid.GetColumnsInfo().GetFooterCaption(), CString(u"合计"));
    EXPECT_EQ(grid.GetColumnWidth(0), grid.GetBaseHeight()) << c.what;
    EXPECT_EQ(panel->m_vecLockedColumns, (std::vector<int>{1, 2, 3})) << c.what;
    EXPECT_TRUE(grid.GetColumnsInfo().IsColumnRightFrozen(3)) << c.what;
    EXPECT_EQ(panel->m_mapFieldEditable[u"b"], false);
  }
  // Without sorting the header keeps hiding and resizing, as isKeepHeaderOption says.
  std::vector<CBCGPGridRange> none;
  // Ranges left from the last case would keep the sort flag off by themselves, and the check below
  // would pass whatever isAllowSort did.
  panel->SetMergeRanges(none, TRUE);
  attr.isAllowSort = 0;
  panel->SetTableAttr(attr, 0);
  EXPECT_EQ(Grid().GetHeaderFlags() & (BCGP_GRID_HEADER_SORT | BCGP_GRID_HEADER_HIDE_ITEMS),
            BCGP_GRID_HEADER_HIDE_ITEMS);
  attr.isKeepHeaderOption = 0;
  panel->SetTableAttr(attr, 0);
  EXPECT_EQ(Grid().GetHeaderFlags() & BCGP_GRID_HEADER_HIDE_ITEMS, 0u);
  // Without a grid window the attribute is still kept.
  CDlgBCGGrid unmade(nullptr);
  // The result is FALSE for want of a window, yet all four column records are stored, so a caller
  // must not take FALSE to mean that the panel is unchanged.
  EXPECT_FALSE(unmade.SetTableAttr(attr, 0));
  EXPECT_EQ(unmade.m_tableAttr.mapColumns.size(), 4u);
}

TEST_F(ColumnsTest, TheReadBackStoresTheUsersOrderAndUnscaledWidths) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"a", u"甲", 100);
  AddColumn(attr, 2, u"b", u"乙", 120);
  AddColumn(attr, 3, u"c", u"丙", 140);
  panel->SetTableAttr(attr, 0);
  panel->SetGridScale(1.25);
  CMarvoBCGGridCtrl& grid = Grid();
  // This width is in scaled units: at 1.25 the read-back must store 100 / 1.25 = 80.
  grid.SetColumnWidth(0, 100);
  // The array lists columns by display position: c first, then a, then b. Stored indexes count
  // from 1, so c reads back as 1 and a as 2.
  int order[] = {2, 0, 1};
  grid.SetColumnOrderArray(3, order);
  grid.SetColumnVisible(1, FALSE);
  tag_GridCtrl_TableAtrri back;
  EXPECT_TRUE(panel->GetTableAttrFromGrid(back));
  EXPECT_EQ(back.mapColumns[u"a"].iColWidth, 80);
  EXPECT_EQ(back.mapColumns[u"c"].iColIndex, 1);
  EXPECT_EQ(back.mapColumns[u"a"].iColIndex, 2);
  EXPECT_EQ(back.mapColumns[u"b"].isShow, 0);
  EXPECT_EQ(back.mapColumns[u"b"].iColWidth, 120);  // hidden: the width stays
  // The read-back updates the panel's own attribute as well as the one passed in.
  EXPECT_EQ(panel->m_tableAttr.mapColumns[u"a"].iColWidth, 80);
}

// The prompt is the grid library's own "<all>", as the panel has always set it.
TEST_F(ColumnsTest, EmptyFilterBarEditsShowTheAllPrompt) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"a", u"甲");
  AddColumn(attr, 2, u"b", u"乙");
  attr.isShowSortBar = 1;
  ASSERT_TRUE(panel->SetTableAttr(attr, 0));
  for (int c = 0; c < Grid().GetColumnCount(); ++c) {
    ASSERT_NE(nullptr, Grid().GetFilterBarEdit(c)) << c;
    EXPECT_EQ(Grid().GetFilterBarEdit(c)->GetPrompt(), CString(u"<all>")) << c;
  }
}

TEST_F(ColumnsTest, TypedFilterTextsSurviveARebuildOfTheColumns) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"a", u"甲");
  AddColumn(attr, 2, u"b", u"乙");
  attr.isShowSortBar = 1;
  panel->SetTableAttr(attr, 0);
  Grid().SetFilterBarText(1, u"针");
  std::map<CString, CString> texts;
  // Texts are keyed by field ID, not by position, so what was typed at position 1 comes back under
  // b.
  EXPECT_TRUE(panel->SaveFilterBarTexts(texts));
  EXPECT_EQ(texts[u"b"], CString(u"针"));
  // The column moves: its text goes with it.
  attr.mapColumns[u"b"].iColIndex = 1;
  attr.mapColumns[u"a"].iColIndex = 2;
  panel->SetTableAttr(attr, 0);
  EXPECT_EQ(Grid().GetFilterBarText(0), CString(u"针"));
  // The old position must be empty, or the text would now filter column a.
  EXPECT_EQ(Grid().GetFilterBarText(1), CString());
}

}  // namespace
TEST_F(ColumnsTest, ASavedStyleIsAppliedAgainInEitherSetUp) {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"a", u"甲");
  AddColumn(attr, 2, u"b", u"乙", 90, 0);
  AddColumn(attr, 3, u"c", u"丙");
  WriteUserStyle(u"XML_TEST_RELOAD", attr);
  // The last argument picks the set-up: FALSE keeps 乙 as a hidden column, TRUE leaves it out.
  // Loading both ways in a row shows that m_bShownColumnsOnly follows the latest call.
  LoadGridWithTableStyle(u"XML_TEST_RELOAD", panel.get(), FALSE);
  EXPECT_EQ(GridCaptions(), (Captions{u"甲", u"[乙]", u"丙"}));
  EXPECT_FALSE(panel->m_bShownColumnsOnly);
  LoadGridWithTableStyle(u"XML_TEST_RELOAD", panel.get(), TRUE);
  EXPECT_EQ(GridCaptions(), (Captions{u"甲", u"丙"}));
  EXPECT_TRUE(panel->m_bShownColumnsOnly);
  LoadGridWithTableStyle(u"XML_TEST_RELOAD", nullptr, TRUE);  // no panel: nothing happens
}

}  // namespace gridpaneltest
