// The header's parts: the check box with the row check boxes, the menu
// buttons with their pictures and tooltips, and where a click lands.
#include <QToolTip>

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// An owner that answers the header check-box click with a set value.
class CCheckOwner : public gridtest::CGridOwner {
 public:
  // Zero lets the grid go on and change the checks; a nonzero answer vetoes the click.
  LRESULT m_nAnswer = 0;
  std::vector<std::pair<UINT, LPARAM>> seen;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnHeaderCheck(WPARAM, LPARAM l) {
    seen.emplace_back(BCGM_GRID_HEADERCHECKBOX_CLICK, l);
    return m_nAnswer;
  }
  afx_msg LRESULT OnRowCheck(WPARAM, LPARAM l) {
    // The row's address arrives in lParam, so a test can tell which row was clicked.
    seen.emplace_back(BCGM_GRID_ROW_CHECKBOX_CLICK, l);
    return 0;
  }
};
BEGIN_MESSAGE_MAP(CCheckOwner, gridtest::CGridOwner)
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADERCHECKBOX_CLICK, &CCheckOwner::OnHeaderCheck)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CCheckOwner::OnRowCheck)
END_MESSAGE_MAP()

// A grid with a menu button on odd columns that records the button's clicks.
class CMenuGrid : public gridtest::CProgramGrid {
 public:
  std::vector<int> clicked;
  // Columns 1 and 3 of the four get a button; column 0, which holds the check boxes, has none.
  BOOL HasHeaderMenuButton(int nColumn) const override { return nColumn % 2 == 1; }
  void OnHeaderMenuButtonClick(int nColumn, CRect rect) override {
    clicked.push_back(nColumn);
    CBCGPGridCtrl::OnHeaderMenuButtonClick(nColumn, rect);
  }
  CString GetHeaderMenuButtonTooltipDescription(int) const override { return u"点击"; }
};

class GridHeaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Qt needs its application object before the first widget, so this has to precede both Create
    // calls.
    loom::ui::testing::TestApplication();
    responder = std::make_unique<loom::ui::testing::ModalResponder>();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"表格", WS_POPUP, CRect(0, 0, 500, 300), nullptr, 0));
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &owner, gridtest::kGridId));
    owner.ShowWindow(SW_SHOW);
    for (int c = 0; c < 4; ++c) grid.InsertColumn(c, c == 0 ? u"选择" : u"款号", 100);
    for (int r = 0; r < 10; ++r) {
      CBCGPGridRow* row = grid.CreateRow(4);
      // Column 0 holds the digits 0 to 9, so a filter text of one digit leaves exactly one row.
      row->GetItem(0)->SetValue(_variant_t(static_cast<long>(r)), FALSE);
      grid.AddRow(row, FALSE);
    }
    grid.EnableCheckBoxes(TRUE);
    grid.AdjustLayout();
  }
  // Destroying the owner takes the child grid's window along while both C++ objects still exist.
  void TearDown() override { owner.DestroyWindow(); }
  void Click(CPoint pt) {
    QTest::mouseClick(grid.GetWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(pt.x, pt.y));
    PumpEvents();
  }
  int Checked() const {
    int n = 0;
    // GetCheck is 0 or 1 for a row, so the sum is a count. GetRowCount() without TRUE includes
    // hidden rows, which shows when a hidden row was checked by mistake.
    for (int r = 0; r < grid.GetRowCount(); ++r) n += grid.GetRow(r)->GetCheck();
    return n;
  }

  CCheckOwner owner;
  CMenuGrid grid;
  std::unique_ptr<loom::ui::testing::ModalResponder> responder;
};

TEST_F(GridHeaderTest, RowCheckBoxClicksToggleTheRowAndKeepTheHeaderBoxInStep) {
  for (int r = 0; r < 9; ++r) grid.GetRow(r)->SetCheck(1);
  CBCGPGridRow* last = grid.GetRow(9);
  const CRect box = grid.GetRowCheckBoxRect(last);
  ASSERT_FALSE(box.IsRectEmpty());
  Click(box.CenterPoint());
  EXPECT_EQ(last->GetCheck(), 1);
  EXPECT_EQ(grid.GetHeaderCheckBoxState(), 1);  // all ten
  // Only the click is reported to the owner; the nine SetCheck calls above sent nothing.
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.seen[0], std::make_pair(BCGM_GRID_ROW_CHECKBOX_CLICK, reinterpret_cast<LPARAM>(last)));
  Click(grid.GetRowCheckBoxRect(grid.GetRow(3)).CenterPoint());
  EXPECT_EQ(grid.GetRow(3)->GetCheck(), 0);
  EXPECT_EQ(grid.GetHeaderCheckBoxState(), 2);  // some
  // A click on the cell beside the box selects, it does not check.
  Click(CPoint(box.right + 30, box.CenterPoint().y));
  EXPECT_EQ(last->GetCheck(), 1);
  EXPECT_EQ(grid.GetCurSel(), last);
  loom::ui::testing::SaveScreenshot(owner, "grid_check_boxes");
}

TEST_F(GridHeaderTest, HeaderCheckBoxChecksTheRowsTheFilterLetsThroughUnlessTheOwnerVetoes) {
  grid.EnableFilterBar(TRUE);
  grid.SetFilterBarText(0, u"1");  // rows 1 only
  grid.AdjustLayout();
  const CRect box = grid.GetHeaderCheckBoxRect();
  ASSERT_FALSE(box.IsRectEmpty());
  EXPECT_EQ(grid.HeaderAreaAt(0, box.CenterPoint()), BCGP_GRID_HEADER_AREA_CHECKBOX);
  // The owner refuses the first click, so neither the header box nor a row may change. The second
  // click is the same one with the answer 0.
  owner.m_nAnswer = 1;
  Click(box.CenterPoint());
  EXPECT_EQ(grid.GetHeaderCheckBoxState(), 0);
  EXPECT_EQ(Checked(), 0);
  owner.m_nAnswer = 0;
  Click(box.CenterPoint());
  // The header box reflects only the rows the filter lets through: one checked row of ten is "all"
  // here, as row 1 is the only one shown.
  EXPECT_EQ(grid.GetHeaderCheckBoxState(), 1);
  EXPECT_EQ(Checked(), 1);
  EXPECT_EQ(grid.GetRow(1)->GetCheck(), 1);
  // The vetoed click was reported too, as the owner has to be asked before anything changes.
  ASSERT_EQ(owner.seen.size(), 2u);
  EXPECT_EQ(owner.seen[1], std::make_pair(BCGM_GRID_HEADERCHECKBOX_CLICK, LPARAM(0)));
  Click(box.CenterPoint());
  EXPECT_EQ(Checked(), 0);
}

TEST_F(GridHeaderTest, MenuButtonsShowTheFilterAndSortStateAndTakeTheirClicks) {
  grid.EnableFilter();
  EXPECT_TRUE(grid.GetHeaderMenuButtonRect(0).IsRectEmpty());
  const CRect button = grid.GetHeaderMenuButtonRect(1);
  ASSERT_FALSE(button.IsRectEmpty());
  const CRect cell = grid.GetColumnRect(1, grid.GetHeaderRect().top, grid.GetHeaderRect().bottom);
  EXPECT_EQ(button.right, cell.right - 2);
  struct Case {
    const char* name;
    BOOL filtered;
    int sort;  // 1 ascending, -1 descending, 0 none
    int image;
    int imageWithoutSort;
  };
  // The picture number is 0 for a filtered column or 3 for an unfiltered one, plus 1 when sorted
  // ascending or 2 when descending. Unfiltered and descending gives 3 + 2 = 5; leaving the sort
  // state out gives 3.
  const Case cases[] = {
      {"plain", FALSE, 0, 3, 3},   {"ascending", FALSE, 1, 4, 3},         {"descending", FALSE, -1, 5, 3},
      {"filtered", TRUE, 0, 0, 0}, {"filtered ascending", TRUE, 1, 1, 0}, {"filtered descending", TRUE, -1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Turning bAll off is enough to count as filtered, even with no values chosen.
    grid.GetFilterParams()->GetColumnInfo(1)->bAll = !c.filtered;
    if (c.sort == 0)
      grid.GetColumnsInfo().RemoveAllSortColumns();
    else
      grid.GetColumnsInfo().SetSortColumn(1, c.sort > 0, FALSE);
    EXPECT_EQ(grid.GetHeaderMenuButtonImageIndex(1, TRUE), c.image);
    EXPECT_EQ(grid.GetHeaderMenuButtonImageIndex(1, FALSE), c.imageWithoutSort);
  }
  grid.Invalidate(FALSE);
  loom::ui::testing::SaveScreenshot(owner, "grid_header_menu_buttons");
  Click(button.CenterPoint());
  EXPECT_EQ(grid.clicked, std::vector<int>{1});
  // Five pixels from the left edge the same header cell is caption, so a click there does not
  // reach the menu button.
  EXPECT_EQ(grid.HeaderAreaAt(1, CPoint(cell.left + 5, cell.CenterPoint().y)), BCGP_GRID_HEADER_AREA_CAPTION);
  // Its tooltip: the title with the description under it.
  grid.TrackToolTip(button.CenterPoint());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("款号\n点击"));
  grid.HideInPlaceToolTip();
}

}  // namespace

namespace {

// A program's floating header: counts its windows and deletes itself as they go.
int g_dragWindowsAlive = 0;
// Must be created with new, because it deletes itself when its window is destroyed. The counter
// thus shows whether the grid has destroyed the window.
class CProgramDragWnd : public CWnd {
 public:
  CProgramDragWnd() { ++g_dragWindowsAlive; }
  ~CProgramDragWnd() override { --g_dragWindowsAlive; }
  void PostNcDestroy() override { delete this; }
};

class CDragHeaderGrid : public gridtest::CProgramGrid {
 public:
  int m_nMade = 0;
  CWnd* OnCreateHeaderDragWnd(int, const CRect& screenRect) override {
    auto* wnd = new CProgramDragWnd;
    if (!wnd->CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_DISABLED, screenRect, this,
                       0)) {
      delete wnd;
      return nullptr;
    }
    // Counts only windows that were really created; null is returned when creation fails.
    ++m_nMade;
    return wnd;
  }
};

using GridHeaderDragTest = GridFixture<CDragHeaderGrid>;

TEST_F(GridHeaderDragTest, AProgramsFloatingHeaderLivesForTheDragOnly) {
  AddColumns(3, 100);
  AddRows(2);
  const CRect header = grid->GetHeaderRect();
  const CPoint from = grid->GetColumnRect(0, header.top, header.bottom).CenterPoint();
  // Thirty pixels past the middle of the last column, in its right half, so that the drop goes
  // behind it and not in front.
  const CPoint to = grid->GetColumnRect(2, header.top, header.bottom).CenterPoint() + CPoint(30, 0);
  // Press, move and release are sent straight to the grid in this order; the floating window is
  // made during the move and has to be gone after the release.
  grid->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  grid->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
  EXPECT_TRUE(grid->IsColumnDragging());
  EXPECT_EQ(grid->m_nMade, 1);
  EXPECT_EQ(g_dragWindowsAlive, 1);
  grid->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  EXPECT_FALSE(grid->IsColumnDragging());
  EXPECT_EQ(g_dragWindowsAlive, 0);
  // Filled with column numbers by display position, so column 0 in the last slot means it was
  // moved to the end.
  int order[3] = {};
  grid->GetColumnOrderArray(order, 3);
  EXPECT_EQ(order[2], 0);  // dropped after the last column
}

}  // namespace
