// Rows with sub-rows: their places in the row order, expanding and collapsing, insertion after a
// row, removal with the sub-rows, sorting among siblings, filtering of groups, and the tri-state
// check boxes of groups with the header check box.
#include <QTest>
#include <vector>

#include "GridFixture.h"

using gridtest::GridFixture;

namespace {

class GridSubRowsTest : public GridFixture<> {
 protected:
  void SetUp() override {
    GridFixture<>::SetUp();
    AddColumns(2, 120);
    grid->EnableCheckBoxes(TRUE);
  }
  CBCGPGridRow* NewRow(const CString& name, bool group = false) {
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    row->GetItem(0)->SetValue(_variant_t(name), FALSE);
    row->AllowSubItems(group ? TRUE : FALSE);
    return row;
  }
  // Groups "A" and "B" with the sub-rows "A1".."A3" and "B1".."B3", given before the groups are added.
  void AddGroups() {
    for (const char16_t* name : {u"A", u"B"}) {
      CBCGPGridRow* group = NewRow(name, true);
      for (int i = 1; i <= 3; ++i) {
        CString sub;
        sub.Format(u"%s%d", name, i);
        EXPECT_TRUE(group->AddSubItem(NewRow(sub), FALSE));
      }
      grid->AddRow(group, FALSE);
    }
    grid->AdjustLayout();
  }
  static CString Name(const CBCGPGridRow* row) { return row->GetItem(0)->FormatItem(); }
  std::vector<CString> Names(bool shownOnly) const {
    std::vector<CString> names;
    if (shownOnly) {
      for (const CBCGPGridRow* row : grid->GetShownRows()) names.push_back(Name(row));
    } else {
      for (int i = 0; i < grid->GetRowCount(); ++i) names.push_back(Name(grid->GetRow(i)));
    }
    return names;
  }
  CBCGPGridRow* Row(const CString& name) const {
    for (int i = 0; i < grid->GetRowCount(); ++i)
      if (Name(grid->GetRow(i)) == name) return grid->GetRow(i);
    return nullptr;
  }
  void ClickBox(const CString& name) { Click(grid->GetRowCheckBoxRect(Row(name)).CenterPoint()); }
  using Names_t = std::vector<CString>;
};

TEST_F(GridSubRowsTest, SubRowsFollowTheirGroupAndCloseWithIt) {
  AddGroups();
  EXPECT_EQ(Names(false), (Names_t{u"A", u"A1", u"A2", u"A3", u"B", u"B1", u"B2", u"B3"}));
  CBCGPGridRow* a = Row(u"A");
  EXPECT_TRUE(grid->HasSubRows());
  EXPECT_EQ(a->GetSubItemsCount(), 3);
  EXPECT_EQ(Row(u"A2")->GetParent(), a);
  EXPECT_EQ(Row(u"A2")->GetHierarchyLevel(), 1);
  EXPECT_TRUE(a->IsSubItem(Row(u"A3")));
  EXPECT_FALSE(a->IsSubItem(Row(u"B1")));
  // A sub-row added to a group in the grid goes after the group's last sub-row, deeper levels too.
  CBCGPGridRow* a4 = NewRow(u"A4", true);
  ASSERT_TRUE(a->AddSubItem(a4));
  ASSERT_TRUE(a4->AddSubItem(NewRow(u"A4a")));
  EXPECT_EQ(Names(false), (Names_t{u"A", u"A1", u"A2", u"A3", u"A4", u"A4a", u"B", u"B1", u"B2", u"B3"}));
  EXPECT_EQ(a->GetSubItemsCount(TRUE), 5);
  EXPECT_EQ(Row(u"A4a")->GetHierarchyLevel(), 2);
  // Refused: a row without sub-rows allowed, a row already in the grid.
  CBCGPGridRow* loose = NewRow(u"x");
  EXPECT_FALSE(Row(u"B1")->AddSubItem(loose));
  EXPECT_FALSE(Row(u"B")->AddSubItem(Row(u"A1")));
  delete loose;
  // Levels stand in by steps; the check box follows the indent.
  EXPECT_GT(grid->GetRowIndent(Row(u"A4a")), grid->GetRowIndent(Row(u"A4")));
  EXPECT_GT(grid->GetRowCheckBoxRect(Row(u"A1")).left, grid->GetRowCheckBoxRect(a).left);

  // The expand button closes the group: its rows leave the shown rows, the order stays.
  const CRect button = grid->GetRowExpandButtonRect(a);
  ASSERT_FALSE(button.IsRectEmpty());
  EXPECT_TRUE(grid->GetRowExpandButtonRect(Row(u"A1")).IsRectEmpty());  // nothing to open
  grid->SetCurSel(CBCGPGridItemID(Row(u"A4a")->GetRowIndex(), 1));
  Click(button.CenterPoint());
  EXPECT_FALSE(a->IsExpanded());
  EXPECT_EQ(grid->GetCurSel(), a);  // the current row was closed away
  EXPECT_EQ(grid->GetCurSelItemID().m_nColumn, 1);
  EXPECT_FALSE(Row(u"A4a")->IsParentExpanded());
  EXPECT_EQ(Names(true), (Names_t{u"A", u"B", u"B1", u"B2", u"B3"}));
  EXPECT_EQ(grid->GetRowCount(), 10);
  // A double click opens it again.
  QTest::mouseDClick(grid->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(button.right + 60, button.CenterPoint().y));
  gridtest::PumpEvents();
  EXPECT_TRUE(a->IsExpanded());
  EXPECT_EQ(grid->GetRowCount(TRUE), 10);
  // Without buttons the levels still stand in, by one step less.
  const int indent = grid->GetRowIndent(Row(u"A1"));
  grid->EnableTreeButtons(FALSE);
  EXPECT_TRUE(grid->GetRowExpandButtonRect(a).IsRectEmpty());
  EXPECT_LT(grid->GetRowIndent(Row(u"A1")), indent);
  EXPECT_EQ(grid->GetRowIndent(a), 0);
}

TEST_F(GridSubRowsTest, InsertingAfterARowAndRemovingAGroup) {
  AddGroups();
  CBCGPGridRow* b2 = Row(u"B2");
  grid->SetCurSel(CBCGPGridItemID(b2->GetRowIndex(), 0));
  struct InsertCase {
    const char16_t* after;
    const char16_t* name;
    int index;
    const char16_t* parent;  // null: top level
  };
  for (const InsertCase& c : {InsertCase{u"A1", u"A1+", 2, u"A"},      // among the sub-rows, right after
                              InsertCase{u"A3", u"A3+", 5, u"A"},      // after the last one
                              InsertCase{u"A", u"A+", 6, nullptr}}) {  // after the group and its rows
    CBCGPGridRow* row = NewRow(c.name);
    EXPECT_EQ(grid->InsertRowAfter(Row(c.after)->GetRowIndex(), row), c.index) << CString(c.name).ToUtf8();
    EXPECT_EQ(row->GetParent(), c.parent ? Row(c.parent) : nullptr) << CString(c.name).ToUtf8();
  }
  EXPECT_EQ(Names(false), (Names_t{u"A", u"A1", u"A1+", u"A2", u"A3", u"A3+", u"A+", u"B", u"B1", u"B2", u"B3"}));
  EXPECT_EQ(Row(u"A")->GetSubItem(1), Row(u"A1+"));
  EXPECT_EQ(Row(u"A")->GetSubItemsCount(), 5);
  EXPECT_EQ(grid->GetCurSel(), b2);  // the current row stays the same row
  EXPECT_EQ(grid->GetRowCount(TRUE), 11);
  CBCGPGridRow* nowhere = NewRow(u"nowhere");
  EXPECT_EQ(grid->InsertRowAfter(40, nowhere), -1);
  delete nowhere;
  EXPECT_EQ(grid->InsertRowAfter(0, Row(u"B1")), -1);  // already in the grid
  ASSERT_NE(Row(u"B1"), nullptr);

  // Removing a sub-row leaves its group; removing a group takes its rows along.
  ASSERT_TRUE(grid->RemoveRow(Row(u"A2")->GetRowIndex()));
  EXPECT_EQ(Row(u"A")->GetSubItemsCount(), 4);
  ASSERT_TRUE(grid->RemoveRow(Row(u"A")->GetRowIndex()));
  EXPECT_EQ(Names(false), (Names_t{u"A+", u"B", u"B1", u"B2", u"B3"}));
  EXPECT_EQ(grid->GetCurSel(), b2);
  for (int i = 0; i < grid->GetRowCount(); ++i) EXPECT_EQ(grid->GetRow(i)->GetRowIndex(), i);
  // Flat rows move by dragging; rows in a tree keep their places.
  EXPECT_FALSE(grid->MoveRow(0, 2));
  grid->RemoveAll();
  EXPECT_FALSE(grid->HasSubRows());
}

TEST_F(GridSubRowsTest, SortingKeepsSubRowsUnderTheirGroupAndFilteringKeepsGroupsOfMatches) {
  AddGroups();
  grid->SetSortColumn(0, FALSE);
  grid->AdjustLayout();
  EXPECT_EQ(Names(false), (Names_t{u"B", u"B3", u"B2", u"B1", u"A", u"A3", u"A2", u"A1"}));
  EXPECT_EQ(Row(u"B")->GetSubItem(0), Row(u"B3"));
  grid->RemoveSortColumn(0);

  grid->EnableFilterBar(TRUE);
  grid->SetFilterBarText(0, u"2");
  grid->AdjustLayout();
  // A group stays while one of its rows passes, whatever its own text.
  EXPECT_EQ(Names(true), (Names_t{u"B", u"B2", u"A", u"A2"}));
  grid->SetFilterBarText(0, u"A3");
  grid->AdjustLayout();
  EXPECT_EQ(Names(true), (Names_t{u"A", u"A3"}));
}

TEST_F(GridSubRowsTest, GroupsTickFromTheirRowsAndTheHeaderTicksEveryRow) {
  AddGroups();
  CBCGPGridRow* b = Row(u"B");
  CBCGPGridRow* b4 = NewRow(u"B4", true);
  ASSERT_TRUE(b->AddSubItem(b4));
  ASSERT_TRUE(b4->AddSubItem(NewRow(u"B4a")));
  ASSERT_TRUE(b4->AddSubItem(NewRow(u"B4b")));
  CBCGPGridRow* noBox = NewRow(u"B5");
  noBox->AllowCheckBox(FALSE);
  ASSERT_TRUE(b->AddSubItem(noBox));

  ClickBox(u"B4a");
  EXPECT_EQ(b4->GetCheck(), 2);
  EXPECT_EQ(b->GetCheck(), 2);
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 2);
  ClickBox(u"B4b");
  EXPECT_EQ(b4->GetCheck(), 1);
  EXPECT_EQ(b->GetCheck(), 2);  // B1..B3 are not ticked
  // A partly ticked group becomes ticked with every row below it; the row without a box is left out.
  ClickBox(u"B");
  for (const char16_t* name : {u"B", u"B1", u"B2", u"B3", u"B4", u"B4a", u"B4b"})
    EXPECT_EQ(Row(name)->GetCheck(), 1) << CString(name).ToUtf8();
  EXPECT_EQ(noBox->GetCheck(), 0);
  ClickBox(u"B");
  for (const char16_t* name : {u"B", u"B1", u"B4", u"B4a"})
    EXPECT_EQ(Row(name)->GetCheck(), 0) << CString(name).ToUtf8();
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 0);

  // The header box ticks every row, those of a closed group too, then clears them all.
  b->Expand(FALSE);
  grid->EnableHeader(TRUE, 0);
  grid->AdjustLayout();
  const CRect header = grid->GetHeaderCheckBoxRect();
  ASSERT_FALSE(header.IsRectEmpty());
  Click(header.CenterPoint());
  EXPECT_EQ(grid->GetHeaderCheckBoxState(), 1);
  for (const char16_t* name : {u"A", u"A1", u"B", u"B4", u"B4b"})
    EXPECT_EQ(Row(name)->GetCheck(), 1) << CString(name).ToUtf8();
  Click(header.CenterPoint());
  for (const char16_t* name : {u"A", u"A1", u"B", u"B4b"})
    EXPECT_EQ(Row(name)->GetCheck(), 0) << CString(name).ToUtf8();
  // With a filter only the rows it lets through are ticked, and their groups become partly ticked.
  b->Expand(TRUE);
  grid->EnableFilterBar(TRUE);
  grid->SetFilterBarText(0, u"a1");
  grid->AdjustLayout();
  Click(grid->GetHeaderCheckBoxRect().CenterPoint());
  EXPECT_EQ(Row(u"A1")->GetCheck(), 1);
  EXPECT_EQ(Row(u"A2")->GetCheck(), 0);
  EXPECT_EQ(Row(u"A")->GetCheck(), 2);
  EXPECT_EQ(Row(u"B")->GetCheck(), 0);
  grid->SetFilterBarText(0, u"");
  grid->AdjustLayout();
  loom::ui::testing::SaveScreenshot(owner, "grid_sub_rows");
}

}  // namespace
