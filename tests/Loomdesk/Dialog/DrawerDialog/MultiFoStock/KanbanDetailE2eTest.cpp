// The stock-board detail against loomserve: the seed style's stock rows with their size columns
// and subtotals, the body, the style's pictures and the window rectangle.
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <typeinfo>

#include "AppHelpers.h"
#include "DBGridFieldSet.h"
#include "DlgBCGGrid.h"
#include "DlgKanBangModeDetail.h"
#include "FileHelpers.h"
#include "InputGrid.h"
#include "InputGridHooks.h"
#include "JumpGrid.h"
#include "PageE2eTest.h"

namespace {

constexpr char16_t kStyle[] = u"KS-2024-001";

// Readable rectangles and points in failure messages.
std::string Text(const CRect& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}
std::string Text(const CPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

// On an office desktop: the default screen is narrower than the dialog and would stop it widening.
class KanbanDetailE2eTest : public PageE2eTest {
 protected:
  KanbanDetailE2eTest() : PageE2eTest({.screen = "loom_kanban_detail_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
  }
  void TearDown() override {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog.reset();
    PageE2eTest::TearDown();
  }
  CDlgKanBangModeDetail& Open(const CString& style) {
    if (m_dialog && m_dialog->GetSafeHwnd()) m_dialog->DestroyWindow();
    m_dialog = std::make_unique<CDlgKanBangModeDetail>(m_frame.get());
    m_dialog->m_strStyleNo = style;
    EXPECT_TRUE(m_dialog->Create(CDlgKanBangModeDetail::IDD, m_frame.get()));
    m_dialog->ShowWindow(SW_SHOW);
    return *m_dialog;
  }
  // The shown columns' field ids in order.
  std::vector<CString> Columns() {
    std::vector<CString> fields, captions;
    m_dialog->GetGridPanel()->GetVisibleColumnFields(fields, captions);
    return fields;
  }
  int RowOf(const CString& colour) {
    for (int row = 0; row < m_dialog->GetGridPanel()->GetDataRowCount(); ++row)
      if (Cell(row, u"cMainClrName") == colour) return row;
    return -1;
  }
  CString Cell(int row, const CString& field) {
    CString text;
    m_dialog->GetGridPanel()->GetCellText(text, row, field);
    return text;
  }

  std::unique_ptr<CDlgKanBangModeDetail> m_dialog;
};

TEST_F(KanbanDetailE2eTest, TheUndividedSizePutsEverySizeInTextOrder) {
  CDlgKanBangModeDetail& dialog = Open(kStyle);
  EXPECT_EQ(Columns(), (std::vector<CString>{u"cMainClrName", u"cMainClrInfo", u"L", u"M", u"S", u"不分尺码", u"小计",
                                             u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
                                             u"cMatchClrCylinder", u"cCangku"}));
  ASSERT_EQ(dialog.GetGridPanel()->GetDataRowCount(), 2);
  const int first = RowOf(u"C01"), second = RowOf(u"C03");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  EXPECT_EQ(Cell(first, u"S"), CString(u"12"));
  EXPECT_EQ(Cell(first, u"不分尺码"), CString());
  EXPECT_EQ(Cell(first, u"小计"), CString(u"25"));
  EXPECT_EQ(Cell(second, u"小计"), CString(u"10"));
  EXPECT_EQ(Cell(second, u"cMatchClrInfo"), CString(u"米白30%"));
  EXPECT_EQ(Cell(second, u"cCangku"), CString(u"二号仓"));
  EXPECT_EQ(dialog.LastBody(),
            CString(u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}"));
  EXPECT_EQ(dialog.Paging().nPageCount, 1);
  // The style's seeded picture is brought and shown.
  ASSERT_FALSE(dialog.PicturePaths().empty());
  EXPECT_TRUE(std::filesystem::exists(DiskPath(dialog.PicturePaths().front())));
  // A page beyond the last shows and asks for page 1.
  dialog.QueryPage(3);
  EXPECT_EQ(dialog.Paging().nCurPage, 1);
  loom::ui::testing::SaveScreenshot(dialog, "kanban_detail");
}

TEST_F(KanbanDetailE2eTest, WithoutTheUndividedSizeTheDictionaryOrdersAndMissingSizesStillCount) {
  // The stock-in of K2026-01 in S, M and F; F is not in 成衣尺码.
  Open(u"K2026-01");
  const std::vector<CString> columns = Columns();
  ASSERT_GE(columns.size(), 4u);
  EXPECT_EQ(columns[2], CString(u"S"));
  EXPECT_EQ(columns[3], CString(u"M"));
  EXPECT_EQ(columns[4], CString(u"小计"));
  ASSERT_EQ(m_dialog->GetGridPanel()->GetDataRowCount(), 1);
  EXPECT_EQ(Cell(0, u"小计"), CString(std::to_string(_wtoi(Cell(0, u"S")) + _wtoi(Cell(0, u"M")) + 5)));
}

TEST_F(KanbanDetailE2eTest, TheRectangleIsCentredFirstThenSavedAndRestored) {
  CDlgKanBangModeDetail& dialog = Open(kStyle);
  CRect first;
  dialog.GetWindowRect(&first);
  EXPECT_GT(first.Width(), 100);
  EXPECT_GT(first.Height(), 100);
  EXPECT_FALSE(first.left == 0 && first.top == 0) << "no saved rectangle: centred";
  dialog.MoveWindow(40, 50, 900, 600);
  CRect moved;
  dialog.GetWindowRect(&moved);
  dialog.DestroyWindow();
  CString x, w;
  ReadIniString(kKanbanDetailSection, u"SizeX", x, theApp().m_strDlgPosIniPath);
  ReadIniString(kKanbanDetailSection, u"SizeW", w, theApp().m_strDlgPosIniPath);
  EXPECT_EQ(x, CString(std::to_string(moved.left)));
  EXPECT_EQ(w, CString(std::to_string(moved.Width())));
  CDlgKanBangModeDetail& again = Open(kStyle);
  CRect restored;
  again.GetWindowRect(&restored);
  // The whole rectangle comes back as it was saved: it does not grow by the frame.
  EXPECT_EQ(restored.TopLeft(), moved.TopLeft());
  EXPECT_EQ(restored.Size(), moved.Size());
}

TEST_F(KanbanDetailE2eTest, TheStyleFieldsAreReadOnlyRowsAndADictionaryFieldShowsItsText) {
  CDBGridFieldSetList settings;
  ASSERT_TRUE(settings.RequestListByIndex(18));
  ASSERT_GT(settings.GetCount(), 1);
  CDBGridFieldSet* first = settings.GetAtIndex(0);
  const CString dictionaryField = first->FieldName, textField = settings.GetAtIndex(1)->FieldName;
  const int type = first->FieldType;
  first->FieldType = 3;
  ASSERT_TRUE(settings.RequestUpdate());
  InstallInputGridHooks();  // the program's dictionary cell, which the field must not get

  CDlgKanBangModeDetail& dialog = Open(kStyle);
  CJumpGrid* grid = dialog.GetStyleGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRowCount(), settings.GetCount());
  for (const CString& field : {dictionaryField, textField}) {
    SCOPED_TRACE(field.ToUtf8());
    CBCGPGridItem* value = GetInputGridValueItem(grid, field);
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->IsReadOnly());
    EXPECT_FALSE(value->IsAllowEdit());
  }
  // The dictionary field is a text cell like the others.
  EXPECT_EQ(typeid(*GetInputGridValueItem(grid, dictionaryField)), typeid(*GetInputGridValueItem(grid, textField)));

  first->FieldType = type;
  EXPECT_TRUE(settings.RequestUpdate());
}

// The stock grid and its page bar follow the client area both ways, the style fields downwards;
// the pictures and the settings button stay. Below the opened size nothing shrinks. Every case
// starts from the opened size, so a layout that drifts from one resize to the next shows up in the
// later cases.
TEST_F(KanbanDetailE2eTest, TheStockGridAndItsPageBarFollowTheWindow) {
  CDlgKanBangModeDetail& dialog = Open(kStyle);
  CDlgBCGGrid* panel = dialog.GetGridPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(dialog.GetStyleGrid(), nullptr);
  auto rectOf = [&](CWnd* window) {
    CRect rect;
    window->GetWindowRect(&rect);
    dialog.ScreenToClient(&rect);
    return rect;
  };
  // A page bar control's place from the panel's bottom and centre.
  auto pageBarPlace = [&](UINT id) {
    CRect rect, client;
    panel->GetDlgItem(id)->GetWindowRect(&rect);
    panel->ScreenToClient(&rect);
    panel->GetClientRect(&client);
    return CPoint(rect.left - client.CenterPoint().x, client.bottom - rect.top);
  };
  auto clientSize = [&] {
    CRect client;
    dialog.GetClientRect(&client);
    return client.Size();
  };
  CRect window;
  dialog.GetWindowRect(&window);
  const CSize client0 = clientSize();
  // Sizes the window so that its client area is the opened one grown by (dx, dy), whatever the
  // frame adds: a second step takes back what the first missed by.
  auto growClientBy = [&](int dx, int dy) {
    CSize asked(window.Width() + dx, window.Height() + dy);
    for (int step = 0; step < 2; ++step) {
      dialog.SetWindowPos(nullptr, 0, 0, asked.cx, asked.cy, SWP_NOMOVE | SWP_NOZORDER);
      asked -= clientSize() - client0 - CSize(dx, dy);
    }
    return clientSize() - client0;
  };
  const CRect stock0 = rectOf(panel), fields0 = rectOf(dialog.GetStyleGrid()),
              pictures0 = rectOf(&dialog.PicturePanel()),
              button0 = rectOf(dialog.GetDlgItem(IDC_KANBAN_DETAIL_FIELD_SET));
  const CPoint prev0 = pageBarPlace(IDC_GRID_PREV_PAGE), next0 = pageBarPlace(IDC_GRID_NEXT_PAGE),
               label0 = pageBarPlace(IDC_GRID_PAGE_LABEL);

  const struct { int dx, dy; } cases[] = {{80, 80}, {200, 40}, {40, 160}, {-60, -50}, {120, -30}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    const CSize grown = growClientBy(c.dx, c.dy);
    ASSERT_TRUE(grown == CSize(c.dx, c.dy)) << grown.cx << "," << grown.cy;
    const int gx = std::max(0, c.dx), gy = std::max(0, c.dy);
    EXPECT_EQ(Text(rectOf(panel)), Text(CRect(stock0.left, stock0.top, stock0.right + gx, stock0.bottom + gy)));
    EXPECT_EQ(Text(rectOf(dialog.GetStyleGrid())),
              Text(CRect(fields0.left, fields0.top, fields0.right, fields0.bottom + gy)));
    EXPECT_EQ(Text(rectOf(&dialog.PicturePanel())), Text(pictures0));
    EXPECT_EQ(Text(rectOf(dialog.GetDlgItem(IDC_KANBAN_DETAIL_FIELD_SET))), Text(button0));
    EXPECT_EQ(Text(pageBarPlace(IDC_GRID_PREV_PAGE)), Text(prev0));
    EXPECT_EQ(Text(pageBarPlace(IDC_GRID_NEXT_PAGE)), Text(next0));
    EXPECT_EQ(Text(pageBarPlace(IDC_GRID_PAGE_LABEL)), Text(label0));
  }
}

TEST_F(KanbanDetailE2eTest, AnUnknownStyleShowsAnEmptyGrid) {
  CDlgKanBangModeDetail& dialog = Open(u"无此款");
  EXPECT_EQ(dialog.GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(dialog.Paging().nPageCount, 1);
  EXPECT_TRUE(dialog.PicturePaths().empty());
}

}  // namespace
