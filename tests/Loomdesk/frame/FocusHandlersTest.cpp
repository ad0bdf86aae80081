// The focus-order handlers of grids and pop-up edits.
#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "EditMyPop.h"
#include "FocusHandlers.h"
#include "FrameTestSupport.h"
#include "SearchEdits.h"

namespace {

class FocusHandlersTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"页", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
    ASSERT_TRUE(m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 500, 300), &m_parent, 6666));
    for (int c = 0; c < 3; ++c) m_grid.InsertColumn(c, u"列", 80);
    for (int r = 0; r < 4; ++r) m_grid.AddRow(m_grid.CreateRow(m_grid.GetColumnCount()), FALSE);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    FrameTest::TearDown();
  }
  CWnd m_parent;
  CBCGPGridCtrl m_grid;
};

TEST_F(FocusHandlersTest, GridLeavesAtItsConditionAndEntersAtItsCell) {
  struct Case {
    const char16_t* enter;  // the cell the focus lands on
    int row, column;        // where it landed
    const char16_t* leave;
    bool mayLeave;
  };
  const Case cases[] = {
      {u"1,2", 1, 2, u"1,2", true}, {u"1,2", 1, 2, u"1", false}, {u"1", 1, 0, u"1", false},
      {u"9,9", 3, 2, u"", true},    {u"0,1", 0, 1, u"", false},  {u"3", 3, 0, u"3,0", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.enter).ToUtf8() + " / " + CString(c.leave).ToUtf8());
    EXPECT_TRUE(GridOnEnter(&m_grid, c.enter));
    const CBCGPGridItemID at = m_grid.GetCurSelItemID();
    EXPECT_EQ(at.m_nRow, c.row);
    EXPECT_EQ(at.m_nColumn, c.column);
    EXPECT_EQ(GridLeaveCondition(&m_grid, c.leave), c.mayLeave);
  }
  EXPECT_TRUE(GridOnEnter(&m_grid, u""));
  // Other controls are no grids.
  EXPECT_FALSE(GridLeaveCondition(&m_parent, u""));
  EXPECT_FALSE(GridOnEnter(&m_parent, u"1,1"));
  EXPECT_FALSE(GridLeaveCondition(nullptr, u""));
}

// An edit of the given kind that counts the openings of its list.
template <class Edit>
struct CountingEdit : Edit {
  int opened = 0;
  void OpenDropDown() override { ++opened; }
};

// A leave condition over an edit of its kind: an empty edit with "EmptyDropDown"
// opens its list and keeps the focus; anything else may be left.
template <class Edit>
void ExpectEmptyDropDownRule(CWnd& parent, bool (*leave)(CWnd*, const CString&)) {
  CountingEdit<Edit> edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &parent, 1201));
  struct Case {
    const char16_t* text;
    const char16_t* condition;
    bool mayLeave;
    int opened;
  };
  const Case cases[] = {{u"", u"EmptyDropDown", false, 1},
                        {u"张三", u"EmptyDropDown", true, 0},
                        {u"", u"", true, 0},
                        {u"", u"Other", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8() + " / " + CString(c.condition).ToUtf8());
    edit.opened = 0;
    edit.SetWindowText(c.text);
    EXPECT_EQ(leave(&edit, c.condition), c.mayLeave);
    EXPECT_EQ(edit.opened, c.opened);
  }
  // Not an edit of the kind: it may always be left.
  EXPECT_TRUE(leave(&parent, u"EmptyDropDown"));
  edit.DestroyWindow();
}

TEST_F(FocusHandlersTest, AnEmptyPopupEditOpensItsListBeforeFocusMoves) {
  ExpectEmptyDropDownRule<CEditMyPop>(m_parent, PopEditLeaveCondition);
}

TEST_F(FocusHandlersTest, AnEmptyDictionaryEditOpensItsListBeforeFocusMoves) {
  ExpectEmptyDropDownRule<CDataDicEdit>(m_parent, DicEditLeaveCondition);
  // A plain pop-up edit is no dictionary edit.
  CountingEdit<CEditMyPop> plain;
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 100, 20), &m_parent, 1202));
  EXPECT_TRUE(DicEditLeaveCondition(&plain, u"EmptyDropDown"));
  EXPECT_EQ(plain.opened, 0);
}

}  // namespace
