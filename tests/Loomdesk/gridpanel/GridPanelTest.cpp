// The grid panel as pages use it: built in the pages' order inside a page in
// a frame, then driven through its grid and its messages.
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <typeinfo>

#include "BCGPGridItemMid.h"
#include "BCGPGridItems.h"
#include "BCGPGridPopupDlgItem.h"
#include "BCGPGridRowMid.h"
#include "GridBallColorItem.h"
#include "GridButtonItems.h"
#include "GridHideZeroItem.h"
#include "GridPanelTestSupport.h"
#include "GridPercentItems.h"
#include "GridPictureItem.h"
#include "KeyState.h"
#include "RegisteredMessages.h"

namespace gridpaneltest {
namespace {

const CString kKey = u"XML_TEST_GRIDPANEL";

// Columns cName, nQty, fPrice, bCheck, cList, cPass; cNote hidden; cMemo without power.
tag_GridCtrl_TableAtrri StandardAttr() {
  tag_GridCtrl_TableAtrri attr;
  AddColumn(attr, 1, u"cName", u"名称", 120);
  AddColumn(attr, 2, u"nQty", u"数量");
  AddColumn(attr, 3, u"fPrice", u"单价");
  AddColumn(attr, 4, u"bCheck", u"选中", 60);
  AddColumn(attr, 5, u"cList", u"类别");
  AddColumn(attr, 6, u"cPass", u"密码");
  AddColumn(attr, 7, u"cNote", u"备注", 90, 0);
  AddColumn(attr, 8, u"cMemo", u"说明");
  attr.mapColumns[u"cMemo"].isPower = 0;
  return attr;
}

GridTableMap StandardRows(int count = 3) {
  GridTableMap rows;
  for (int r = 0; r < count; ++r) {
    GridRowMap& row = rows[r];
    CString name;
    name.Format(u"款-%d", r + 1);
    GridRowSetCell(row, u"cName", name, 6);
    GridRowSetCellFormat(row, u"nQty", u"%d", 10 * (r + 1));
    row[u"nQty"].m_byValueType = 1;
    GridRowSetCell(row, u"fPrice", u"3.14159", 2);
    GridRowSetCell(row, u"bCheck", r == 0 ? u"1" : u"0", 1, 1);
    GridRowSetCell(row, u"cList", u"针织", 6, 2, {}, {u"针织", u"梭织"});
    GridRowSetCell(row, u"cPass", u"Secret#1", 6, kGridCellKindSecret);
    GridRowSetCell(row, u"cNote", u"note", 6);
    GridRowSetCell(row, u"cOnlyData", u"kept", 6);
  }
  return rows;
}

class PanelTest : public GridPanelTest {
 protected:
  void SetUp() override {
    GridPanelTest::SetUp();
    WriteUserStyle(kKey, StandardAttr());
  }
  static CBCGPGridItem* Item(CDlgBCGGrid& panel, int row, const CString& field) {
    int column = -1;
    if (!panel.GetFieldColumn(column, field)) return nullptr;
    CBCGPGridRow* r = panel.GetGrid()->GetRow(row);
    return r ? r->GetItem(column) : nullptr;
  }
  // The cases of ARowSetByItsKeyShowsWhatARebuildOfTheSameDataShows under the key's style.
  void SetRowsAndCompare();
  static CString StoredText(CDlgBCGGrid& panel, std::int64_t key, const CString& field) {
    GridTableMap data;
    panel.GetTableData(data);
    return data[key][field].m_strText;
  }
};

// ---- creation, options and the page bar -----------------------------------------------------------

// However small a page makes its panel, the panel scrolls nothing of its own: the grid fills it and
// the page bar stays clear of any scroll bar.
TEST_F(PanelTest, ASmallPanelHasNoScrollBarsOfItsOwnOverThePageBar) {
  for (const CRect place : {CRect(0, 0, 700, 420), CRect(0, 0, 420, 260), CRect(0, 0, 330, 150)}) {
    SCOPED_TRACE(place.Width());
    PanelOptions options;
    options.paging = TRUE;
    CDlgBCGGrid& panel = MakePanel(kKey, StandardRows(), options, place);
    int ownBars = 0;
    for (QScrollBar* bar : panel.GetWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
      ownBars += bar->isVisible() ? 1 : 0;
    EXPECT_EQ(ownBars, 0);
    CRect client, grid;
    panel.GetClientRect(&client);
    EXPECT_EQ(client.Size(), place.Size());
    panel.GetGrid()->GetWindowRect(&grid);
    panel.ScreenToClient(&grid);
    EXPECT_EQ(grid, CRect(0, 0, client.right, client.bottom - 40));
    for (UINT id : {IDC_GRID_PREV_PAGE, IDC_GRID_NEXT_PAGE}) {
      CRect button;
      panel.GetDlgItem(static_cast<int>(id))->GetWindowRect(&button);
      panel.ScreenToClient(&button);
      EXPECT_EQ(button.top, client.bottom - 35) << id;
      EXPECT_GE(button.top, grid.bottom) << id;
    }
  }
}

TEST_F(PanelTest, PageBarShowsOnlyWithPagingAndTakesFortyPixels) {
  struct Case {
    BOOL paging;
    int gridHeightLoss;
  } cases[] = {{FALSE, 0}, {TRUE, 40}};
  for (const Case& c : cases) {
    PanelOptions options;
    options.paging = c.paging;
    CDlgBCGGrid& panel = MakePanel(kKey, StandardRows(), options, CRect(0, 0, 700, 300));
    CRect client, grid;
    panel.GetClientRect(&client);
    panel.GetGrid()->GetWindowRect(&grid);
    EXPECT_EQ(grid.Height(), client.Height() - c.gridHeightLoss) << "paging " << c.paging;
    EXPECT_EQ(grid.Width(), client.Width());
    for (UINT id : {IDC_GRID_PREV_PAGE, IDC_GRID_NEXT_PAGE, IDC_GRID_PAGE_LABEL})
      EXPECT_EQ(panel.GetDlgItem(static_cast<int>(id))->IsWindowVisible(), c.paging) << id;
    if (!c.paging) continue;
    CString label;
    panel.GetDlgItem(IDC_GRID_PAGE_LABEL)->GetWindowText(label);
    EXPECT_EQ(label, CString(u"第 1 / 1 页"));
    EXPECT_FALSE(panel.GetDlgItem(IDC_GRID_PREV_PAGE)->IsWindowEnabled());
    EXPECT_FALSE(panel.GetDlgItem(IDC_GRID_NEXT_PAGE)->IsWindowEnabled());
    loom::ui::testing::SaveScreenshot(panel, "grid_panel_page_bar");
    // The page's state moves the buttons and the label.
    panel.SetPageInfo({7, 50, 2, 3});
    panel.GetDlgItem(IDC_GRID_PAGE_LABEL)->GetWindowText(label);
    EXPECT_EQ(label, CString(u"第 2 / 3 页"));
    EXPECT_TRUE(panel.GetDlgItem(IDC_GRID_PREV_PAGE)->IsWindowEnabled());
    EXPECT_TRUE(panel.GetDlgItem(IDC_GRID_NEXT_PAGE)->IsWindowEnabled());
    // 下一页 asks the page for page 3, handing its own value back.
    page.notes.clear();
    int askedPage = 0, userValue = 0;
    page.peek = [&](UINT message, WPARAM wParam, LPARAM) {
      if (message == UM_GRID_PAGE_REQUEST) {
        askedPage = reinterpret_cast<GridPageInfo*>(wParam)->nCurPage;
        userValue = reinterpret_cast<GridPageInfo*>(wParam)->nUserValue;
      }
      return CString();
    };
    panel.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRID_NEXT_PAGE, BN_CLICKED),
                      reinterpret_cast<LPARAM>(panel.GetDlgItem(IDC_GRID_NEXT_PAGE)->GetSafeHwnd()));
    ASSERT_EQ(page.Count(UM_GRID_PAGE_REQUEST), 1);
    EXPECT_EQ(askedPage, 3);
    EXPECT_EQ(userValue, 7);
    EXPECT_EQ(page.Last(UM_GRID_PAGE_REQUEST)->lParam, reinterpret_cast<LPARAM>(&panel));
    page.peek = nullptr;
    // A panel forty pixels high leaves its grid no height at all.
    panel.MoveWindow(0, 0, 700, 40);
    PumpEvents();
    panel.GetGrid()->GetWindowRect(&grid);
    EXPECT_EQ(grid.Height(), 0);
  }
}

TEST_F(PanelTest, CreationOptionsSetAfterCreateTabChangeNothing) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  CMarvoBCGGridCtrl* grid = panel.GetGrid();
  panel.EnableRowHeader(FALSE);
  panel.SetRowHeaderWidth(90);
  panel.EnableLineNumbers(FALSE);
  panel.m_bMultiLineHeader = TRUE;
  panel.RefreshGrid(TRUE);
  EXPECT_EQ(panel.GetGrid(), grid);
  EXPECT_TRUE(grid->IsRowHeaderEnabled());
  EXPECT_EQ(grid->GetRowHeaderWidth(), 45);
  EXPECT_TRUE(grid->IsLineNumbersEnabled());
  EXPECT_EQ(CString(grid->GetRuntimeClass()->m_lpszClassName), CString(u"CMarvoBCGGridCtrl"));
  EXPECT_EQ(grid->GetDefaultItemRTC(), RUNTIME_CLASS(CBCGPGridItemMid));
  EXPECT_EQ(grid->GetDlgCtrlID(), static_cast<int>(IDC_GRID_PANEL_GRID));
  // Set before CreateTab they hold.
  PanelOptions options;
  options.multiLineHeader = TRUE;
  auto early = std::make_unique<CDlgBCGGrid>(nullptr);
  early->m_bMultiLineHeader = TRUE;
  early->EnableRowHeader(FALSE);
  ASSERT_TRUE(early->CreateTab(CDlgBCGGrid::IDD, &page, nullptr));
  EXPECT_EQ(CString(early->GetGrid()->GetRuntimeClass()->m_lpszClassName), CString(u"CBCGPMultiLineHeaderGridCtrl"));
  EXPECT_EQ(early->GetGrid()->GetRowHeaderWidth(), 0);
  EXPECT_EQ(CString(early->GetRuntimeClass()->m_lpszClassName), CString(u"CDlgBCGGrid"));
  early->DestroyWindow();
}

// ---- routing ------------------------------------------------------------------------------------------

TEST_F(PanelTest, EveryNotificationReachesTheOwnerAndNoneTheParent) {
  COtherOwner other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, u"other", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  for (CWnd* owner : std::initializer_list<CWnd*>{&other, nullptr}) {
    PanelOptions options;
    options.owner = owner;
    CDlgBCGGrid& panel = MakePanel(kKey, StandardRows(), options);
    CNoteWindow& target = owner ? static_cast<CNoteWindow&>(other) : static_cast<CNoteWindow&>(page);
    CNoteWindow& bystander = owner ? static_cast<CNoteWindow&>(page) : static_cast<CNoteWindow&>(other);
    target.notes.clear();
    bystander.notes.clear();
    GridCellRecord record{nullptr, 1, 2, 0};
    const auto rec = reinterpret_cast<LPARAM>(&record);
    const auto self = reinterpret_cast<WPARAM>(&panel);
    // What the grid sends the panel, what the page gets, with which wParam and lParam, and what
    // the panel answers the grid when the page answers 7.
    struct Route {
      UINT in;
      WPARAM inW;
      LPARAM inL;
      UINT out;
      WPARAM outW;
      LPARAM outL;
      LRESULT answer;
    } routes[] = {
        {UM_GRID_CLICK, IDC_GRID_PANEL_GRID, rec, UM_GRID_CLICK, self, rec, 0},
        {UM_GRID_DBLCLK, IDC_GRID_PANEL_GRID, rec, UM_GRID_DBLCLK, self, rec, 0},
        {UM_GRID_RCLICK, IDC_GRID_PANEL_GRID, rec, UM_GRID_RCLICK, self, rec, 0},
        {BCGM_GRID_SEL_CHANGED, IDC_GRID_PANEL_GRID, 0, UM_GRID_SEL_CHANGED, self, 0, 7},
        {BCGM_GRID_ITEM_BEGININPLACEEDIT, IDC_GRID_PANEL_GRID, 5, UM_GRID_BEGIN_EDIT, self, 5, 1},
        {BCGM_GRID_ITEM_ENDINPLACEEDIT, IDC_GRID_PANEL_GRID, 5, UM_GRID_END_EDIT, self, 5, 1},
        {UM_GRID_BUTTON_CLICKED, IDC_GRID_PANEL_GRID, rec, UM_GRID_CELL_BUTTON, IDC_GRID_PANEL_GRID, rec, 7},
        {UM_GRID_POPUP_PICKED, IDC_GRID_PANEL_GRID, rec, UM_GRID_POPUP_PICKED, IDC_GRID_PANEL_GRID, rec, 7},
        {UM_GRID_SCROLLED, 120, 0, UM_GRID_SCROLLED, 120, static_cast<LPARAM>(self), 7},
        {UM_GRID_VSCROLL, 3, 0, UM_GRID_VSCROLL, 3, static_cast<LPARAM>(self), 7},
        {BCGM_GRID_ROW_CHECKBOX_CLICK, IDC_GRID_PANEL_GRID, 9, BCGM_GRID_ROW_CHECKBOX_CLICK, self, 9, 7},
        {BCGM_GRID_HEADERCHECKBOX_CLICK, IDC_GRID_PANEL_GRID, 0, BCGM_GRID_HEADERCHECKBOX_CLICK, self, 0, 7},
        {WM_KEYDOWN, VK_RETURN, 0x1C0001, WM_KEYDOWN, VK_RETURN, 0x1C0001, 0},
        // The staff pop-up's add (1) and manage (2) requests reach the page unchanged.
        {UM_STAFF_SELECTED, 11, 2, UM_STAFF_SELECTED, 11, 2, 7},
    };
    for (const Route& r : routes) {
      target.answers[r.out] = 7;
      const size_t before = target.notes.size();
      const LRESULT answer = panel.SendMessage(r.in, r.inW, r.inL);
      ASSERT_EQ(target.notes.size(), before + 1) << r.in;
      EXPECT_EQ(target.notes.back().message, r.out) << r.in;
      EXPECT_EQ(target.notes.back().wParam, r.outW) << r.in;
      if (r.in != WM_KEYDOWN) {
        EXPECT_EQ(target.notes.back().lParam, r.outL) << r.in;
      }
      EXPECT_EQ(answer, r.answer) << r.in;
    }
    // UM_STAFF_SELECTED arrives posted from the pop-up cells.
    panel.PostMessage(UM_STAFF_SELECTED, 0, 1);
    EXPECT_TRUE(WaitUntil([&] { return target.Count(UM_STAFF_SELECTED) == 2; }, std::chrono::milliseconds(2000)));
    EXPECT_TRUE(bystander.notes.empty()) << bystander.notes.front().message;
    // Scrolls stay with the grid when the page does not want them.
    panel.m_bForwardScroll = FALSE;
    EXPECT_EQ(panel.SendMessage(UM_GRID_SCROLLED, 120, 0), 1);
    EXPECT_EQ(target.Count(UM_GRID_SCROLLED), 1);
    // The page's callback runs on request.
    int calls = 0;
    EXPECT_EQ(panel.SendMessage(UM_GRID_RUN_CALLBACK, 0, 0), 0);
    panel.m_fnCallback = [&] { ++calls; };
    EXPECT_EQ(panel.SendMessage(UM_GRID_RUN_CALLBACK, 0, 0), 1);
    EXPECT_EQ(calls, 1);
  }
  other.DestroyWindow();
}

TEST_F(PanelTest, AClickOnTheGridReachesThePageAsTheUserMadeIt) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  page.notes.clear();
  int column = -1;
  ASSERT_TRUE(panel.GetFieldColumn(column, u"cName"));
  Click(panel, CellCentre(panel, 1, column));
  ASSERT_GE(page.Count(UM_GRID_CLICK), 1);
  EXPECT_EQ(page.Last(UM_GRID_CLICK)->wParam, reinterpret_cast<WPARAM>(&panel));
  EXPECT_EQ(page.Count(UM_GRID_SEL_CHANGED), 1);
}

// ---- cells by kind and value type ------------------------------------------------------------------------

TEST_F(PanelTest, CellsTakeTheItemOfTheirKindAndTheValueOfTheirType) {
  tag_GridCtrl_TableAtrri attr;
  struct Case {
    const char16_t* field;
    const char16_t* text;
    BYTE type;
    BYTE kind;
    const char16_t* itemClass;  // the runtime class name where it has one
    const char16_t* label;      // what the cell shows
  } cases[] = {
      {u"k0", u"款-1", 6, 0, u"CBCGPGridItemMid", u"款-1"},
      {u"t1", u"42", 1, 0, u"CBCGPGridItemMid", u"42"},
      {u"t1neg", u"-7", 1, 0, u"CBCGPGridItemMid", u"-7"},
      {u"t2", u"3.14159", 2, 0, u"CBCGPGridItemMid", u"3.14"},
      {u"iKouzhong", u"3.14159", 2, 0, u"CBCGPGridItemMid", u"3.1416"},
      {u"t3", u"2.5", 3, 0, u"CBCGPGridItemMid", u"2.500"},
      {u"t4", u"0.12345", 4, 0, u"CBCGPGridItemMid", u"0.1235"},
      {u"t6", u"0012", 6, 0, u"CBCGPGridItemMid", u"0012"},
      {u"k1empty", u"", 1, 1, u"CBCGPGridCheckItem", nullptr},
      {u"k1zero", u"0", 0, 1, u"CBCGPGridCheckItem", nullptr},
      {u"k4empty", u"", 0, 4, u"CBCGPGridCheckItem", nullptr},
      {u"k4one", u"1", 0, 4, u"CBCGPGridCheckItem", nullptr},
      {u"k1typed", u"5", 1, 4, u"CBCGPGridCheckItem", nullptr},
      {u"k2", u"针织", 6, 2, u"CBCGPGridItem", u"针织"},
      {u"k2none", u"", 6, 2, u"CBCGPGridItem", u""},
      {u"k5", u"梭织", 6, 5, u"CBCGPGridItem", u"梭织"},
      {u"k3nodef", u"x", 6, 3, u"CBCGPGridItemMid", u"x"},
      {u"k14", u"张三", 6, 14, u"CBCGPGridItemMid", u"张三"},
      {u"k11", u"other", 6, 11, u"CBCGPGridItemMid", u"other"},
      {u"secret", u"Pa55word", 6, kGridCellKindSecret, u"CBCGPGridItemMid", kGridSecretMask},
  };
  int index = 1;
  for (const Case& c : cases) AddColumn(attr, index++, c.field, c.field, 70);
  WriteUserStyle(u"XML_TEST_KINDS", attr);
  GridTableMap rows;
  for (const Case& c : cases) {
    GridRowSetCell(rows[0], c.field, c.text, c.type, c.kind, {}, {});
    if (c.kind == 2 || c.kind == 5) rows[0][c.field].SetOptions(nullptr);
  }
  rows[0][u"k2"].SetOptions(std::make_shared<std::vector<CString>>(std::vector<CString>{u"针织", u"梭织"}));
  rows[0][u"k5"].SetOptions(std::make_shared<std::vector<CString>>());  // an empty list: no option
  GridRowSetCell(rows[0], u"k2none", u"", 6, 2);                        // no list: one empty option
  // Kind 14 with a factory that leaves the slot empty keeps the default item.
  auto panelHolder = std::make_unique<CDlgBCGGrid>(nullptr);
  CDlgBCGGrid& panel = *panelHolder;
  ASSERT_TRUE(panel.CreateTab(CDlgBCGGrid::IDD, &page, nullptr));
  GridPopupColumn user;
  user.strField = u"k14";
  user.pPopupClass = RUNTIME_CLASS(CBCGPDialog);
  user.nDialogId = 879;
  user.bUseFactory = TRUE;
  int factoryCalls = 0;
  user.fnCreateItem = [&](UINT_PTR, LPARAM) { return ++factoryCalls; };
  panel.m_vecPopupColumns.push_back(user);
  tag_GridCtrl_TableAtrri read;
  ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(u"XML_TEST_KINDS", &read, 0));
  panel.SetTableAttr(read, 0);
  panel.SetTableData(rows);
  panel.RefreshGrid(TRUE);
  panel.MoveWindow(0, 0, 880, 200);
  panel.ShowWindow(SW_SHOW);
  PumpEvents();
  EXPECT_EQ(factoryCalls, 1);
  for (const Case& c : cases) {
    CBCGPGridItem* item = Item(panel, 0, c.field);
    ASSERT_NE(item, nullptr) << CString(c.field).ToUtf8();
    EXPECT_EQ(CString(item->GetRuntimeClass()->m_lpszClassName), CString(c.itemClass)) << CString(c.field).ToUtf8();
    if (c.label) {
      EXPECT_EQ(item->GetLabel(), CString(c.label)) << CString(c.field).ToUtf8();
    }
  }
  const auto checked = [&](const char16_t* field) {
    return static_cast<CBCGPGridCheckItem*>(Item(panel, 0, field))->GetCheck();
  };
  EXPECT_FALSE(checked(u"k1empty"));  // created checked, then type 1 reads "" as 0
  EXPECT_FALSE(checked(u"k1zero"));
  EXPECT_FALSE(checked(u"k4empty"));
  EXPECT_TRUE(checked(u"k4one"));
  EXPECT_TRUE(checked(u"k1typed"));
  EXPECT_EQ(Item(panel, 0, u"k2")->GetOptionCount(), 2);
  EXPECT_TRUE(Item(panel, 0, u"k2")->IsReadOnly());
  EXPECT_EQ(Item(panel, 0, u"k2none")->GetOptionCount(), 1);
  EXPECT_EQ(Item(panel, 0, u"k5")->GetOptionCount(), 0);
  EXPECT_FALSE(Item(panel, 0, u"k5")->IsReadOnly());
  // After the shown-columns set-up the same type-2 field shows two decimals.
  panel.SetTableAttrEx(read, 0);
  panel.ReloadGrid(TRUE);
  EXPECT_EQ(Item(panel, 0, u"iKouzhong")->GetLabel(), CString(u"3.14"));
  EXPECT_EQ(Item(panel, 0, u"t2")->GetLabel(), CString(u"3.14"));
  panel.DestroyWindow();
}

TEST_F(PanelTest, DisplayCellsShowWhatTheirCellsCarry) {
  const QString picture = QString::fromStdString((root / "pic.png").string());
  QImage blue(20, 20, QImage::Format_RGB32);
  blue.fill(QColor(0, 0, 255));
  ASSERT_TRUE(blue.save(picture));
  tag_GridCtrl_TableAtrri attr;
  const char16_t* fields[] = {u"btn",   u"ball", u"ball2", u"pct",  u"lim",  u"pic",
                              u"nopic", u"zero", u"zero4", u"tick", u"kind", u"pass"};
  int index = 1;
  for (const char16_t* field : fields) AddColumn(attr, index++, field, field, field == CString(u"ball") ? 130 : 60);
  WriteUserStyle(u"XML_TEST_DISPLAY", attr);
  GridTableMap rows;
  GridRowMap& row = rows[0];
  GridRowSetCell(row, u"btn", u"查看", 6, 6);
  row[u"btn"].m_byDisabled = 0;
  GridRowSetCell(row, u"ball", u"", 0, 7, {RGB(250, 250, 250), RGB(255, 0, 0), RGB(0, 128, 0), RGB(0, 0, 255)},
                 {u"甲", u"乙", u"丙"});
  GridRowSetCell(row, u"ball2", u"", 0, 7, {RGB(250, 250, 250), RGB(255, 0, 0)}, {u"甲", u"乙", u"丙"});
  GridRowSetCell(row, u"pct", u"50%", 6, 8, {}, {}, 50);
  GridRowSetCell(row, u"lim", u"30%", 6, 9, {}, {}, 30, 80);
  GridRowSetCell(row, u"pic", CString(picture.toStdU16String().c_str()), 6, 13);
  GridRowSetCell(row, u"nopic", u"/no/such/file.png", 6, 13);
  GridRowSetCell(row, u"zero", u"0", 1, 15);
  GridRowSetCell(row, u"zero4", u"0.5", 4, 15);
  GridRowSetCell(row, u"tick", u"1", 1, 1);
  GridRowSetCell(row, u"kind", u"针织", 6, 2, {}, {u"针织", u"梭织"});
  GridRowSetCell(row, u"pass", u"Pa55word", 6, kGridCellKindSecret);
  CDlgBCGGrid& panel = MakePanel(u"XML_TEST_DISPLAY", rows, {}, CRect(0, 0, 880, 200));
  loom::ui::testing::SaveScreenshot(panel, "grid_panel_cell_kinds");
  auto* button = dynamic_cast<CButtonItem*>(Item(panel, 0, u"btn"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetCommandId(), ID_GRID_CELL_BUTTON);
  EXPECT_TRUE(button->IsEnabled());
  auto* ball = dynamic_cast<CBallColorBCGPGridCellItem*>(Item(panel, 0, u"ball"));
  auto* ball2 = dynamic_cast<CBallColorBCGPGridCellItem*>(Item(panel, 0, u"ball2"));
  ASSERT_TRUE(ball && ball2);
  EXPECT_EQ(ball->GetColour(0), RGB(255, 0, 0));
  EXPECT_EQ(ball->GetColour(2), RGB(0, 0, 255));
  EXPECT_EQ(ball2->GetColour(1), RGB(255, 255, 255));  // missing colours are white
  EXPECT_EQ(ball->GetText(1), CString(u"乙"));
  EXPECT_FALSE(ball->IsEnabled());  // its builder left the byte at 0xFF
  auto* pct = dynamic_cast<CPercentBCGPGridCellItem*>(Item(panel, 0, u"pct"));
  auto* lim = dynamic_cast<CPercentWithLimitLine*>(Item(panel, 0, u"lim"));
  ASSERT_TRUE(pct && lim);
  EXPECT_EQ(pct->GetPercent(), 50);
  EXPECT_EQ(lim->GetLimitPercent(), 80);
  auto* pic = dynamic_cast<CPictureGridItem*>(Item(panel, 0, u"pic"));
  auto* nopic = dynamic_cast<CPictureGridItem*>(Item(panel, 0, u"nopic"));
  ASSERT_TRUE(pic && nopic);
  EXPECT_NE(pic->GetImage(), nullptr);
  EXPECT_EQ(nopic->GetPath(), CString());
  EXPECT_NE(dynamic_cast<CBCGPHideZeroItem*>(Item(panel, 0, u"zero")), nullptr);
  EXPECT_EQ(Item(panel, 0, u"zero")->GetLabel(), CString());
  EXPECT_EQ(Item(panel, 0, u"zero4")->GetLabel(), CString(u"0.5000"));
  // Pixels: the first block red, the picture blue.
  const QImage image = Grab(panel);
  const CRect ballRect = ball->GetRect();
  EXPECT_EQ(Pixel(image, CPoint(ballRect.left + 6, ballRect.CenterPoint().y - 6)), RGB(255, 0, 0));
  EXPECT_EQ(Pixel(image, pic->GetRect().CenterPoint()), RGB(0, 0, 255));
  // A click on the button brings the page UM_GRID_CELL_BUTTON with the grid's id and the cell.
  page.notes.clear();
  int clickedColumn = -1;
  page.peek = [&](UINT message, WPARAM, LPARAM lParam) {
    if (message == UM_GRID_CELL_BUTTON && lParam) clickedColumn = reinterpret_cast<GridCellRecord*>(lParam)->nColumn;
    return CString();
  };
  Click(panel, button->GetRect().CenterPoint());
  ASSERT_EQ(page.Count(UM_GRID_CELL_BUTTON), 1);
  EXPECT_EQ(page.Last(UM_GRID_CELL_BUTTON)->wParam, static_cast<WPARAM>(IDC_GRID_PANEL_GRID));
  EXPECT_EQ(clickedColumn, 0);
  page.peek = nullptr;
  // A plain cell turned into a button stays the same button when told again; a ball takes new colours.
  GridRowCell cell = panel.m_mapData[0][u"pct"];
  cell.m_byCellKind = 6;
  ASSERT_TRUE(panel.UpdateRowCells(cell, 0, u"pct"));
  CBCGPGridItem* made = Item(panel, 0, u"pct");
  EXPECT_NE(dynamic_cast<CButtonItem*>(made), nullptr);
  ASSERT_TRUE(panel.UpdateRowCells(cell, 0, u"pct"));
  EXPECT_EQ(Item(panel, 0, u"pct"), made);
  GridRowCell recoloured = panel.m_mapData[0][u"ball"];
  recoloured.m_byValueType = 7;
  auto colours = std::make_shared<std::vector<int>>(*recoloured.Numbers());
  (*colours)[1] = RGB(0, 0, 0);
  recoloured.SetNumbers(colours);
  ASSERT_TRUE(panel.UpdateRowCells(recoloured, 0, u"ball"));
  EXPECT_EQ(dynamic_cast<CBallColorBCGPGridCellItem*>(Item(panel, 0, u"ball"))->GetColour(0), RGB(0, 0, 0));
  // A picture by SetCellValue: a missing file leaves the cell empty, the path stays in the data.
  EXPECT_TRUE(panel.SetCellValue(u"/gone.png", 0, u"pic"));
  EXPECT_EQ(dynamic_cast<CPictureGridItem*>(Item(panel, 0, u"pic"))->GetImage(), nullptr);
  EXPECT_EQ(StoredText(panel, 0, u"pic"), CString(u"/gone.png"));
}

TEST_F(PanelTest, RebuildsWithoutColumnsOrDataAndWithMergedRanges) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  CMarvoBCGGridCtrl& grid = *panel.GetGrid();
  // No data: an empty grid with alternate rows.
  panel.SetTableData({});
  panel.RefreshGrid(TRUE);
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_TRUE(grid.IsAlternateRows());
  // No columns: one empty row per data row from RefreshGrid, none from ReloadGrid.
  panel.SetTableAttr(tag_GridCtrl_TableAtrri(), 0);
  panel.SetTableData(StandardRows());
  panel.RefreshGrid(TRUE);
  EXPECT_EQ(grid.GetRowCount(), 3);
  panel.ReloadGrid(TRUE);
  EXPECT_EQ(grid.GetRowCount(), 0);
  // Merged ranges take effect at the next ReloadGrid and survive it.
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kKey, &attr, 0));
  std::vector<CBCGPGridRange> ranges{CBCGPGridRange(0, 0, 0, 1)};
  panel.SetMergeRanges(ranges, FALSE);
  panel.SetTableAttrEx(attr, 0);
  panel.ReloadGrid(TRUE);
  EXPECT_EQ(grid.GetRowCount(), 3);
  EXPECT_EQ(grid.GetMergedRangeCount(), 1);
  EXPECT_FALSE(grid.IsCheckBoxesEnabled());
  panel.ReloadGrid(TRUE);
  EXPECT_EQ(grid.GetMergedRangeCount(), 1);
  // The shown-columns set-up leaves out the hidden and the powerless columns and keeps the order.
  EXPECT_EQ(panel.GetColumnFieldId(0), CString(u"cName"));
  int column = -1;
  EXPECT_FALSE(panel.GetFieldColumn(column, u"cNote"));
  EXPECT_EQ(column, -1);
  EXPECT_EQ(panel.m_mapIndexField.size(), 6u);
  EXPECT_EQ(panel.m_tableAttr.mapColumns[u"cMemo"].isShow, 0);
}

TEST_F(PanelTest, ABackgroundNumberColoursTheCell) {
  GridTableMap rows = StandardRows(1);
  rows[0][u"cName"].SetNumbers(std::make_shared<std::vector<int>>(std::vector<int>{RGB(255, 0, 0)}));
  CDlgBCGGrid& panel = MakePanel(kKey, rows);
  EXPECT_EQ(Item(panel, 0, u"cName")->GetBackgroundColor(), RGB(255, 0, 0));
  int column = -1;
  panel.GetFieldColumn(column, u"cName");
  CRect cell = Item(panel, 0, u"cName")->GetRect();
  const QImage image = Grab(panel);
  EXPECT_EQ(Pixel(image, CPoint(cell.left + 3, cell.top + 3)), RGB(255, 0, 0));
}

// ---- edits ---------------------------------------------------------------------------------------------------

TEST_F(PanelTest, ATickIsStoredBeforeThePageHearsOfIt) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  std::vector<CString> storedWhenTold;
  page.peek = [&](UINT message, WPARAM, LPARAM) {
    if (message == UM_GRID_ITEM_CHANGED) storedWhenTold.push_back(StoredText(panel, 1, u"bCheck"));
    return CString();
  };
  auto* check = dynamic_cast<CBCGPGridCheckItem*>(Item(panel, 1, u"bCheck"));
  ASSERT_NE(check, nullptr);
  ASSERT_FALSE(check->GetCheck());
  const CRect box = check->GetCheckRect();
  Click(panel, box.CenterPoint());
  ASSERT_EQ(storedWhenTold, std::vector<CString>{u"1"});
  Click(panel, box.CenterPoint());
  EXPECT_EQ(storedWhenTold, (std::vector<CString>{u"1", u"0"}));
  EXPECT_EQ(page.Last(UM_GRID_ITEM_CHANGED)->wParam, reinterpret_cast<WPARAM>(&panel));
  page.peek = nullptr;
}

TEST_F(PanelTest, ATypedAmountIsInTheTableData) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  int column = -1;
  ASSERT_TRUE(panel.GetFieldColumn(column, u"fPrice"));
  CMarvoBCGGridCtrl& grid = *panel.GetGrid();
  grid.SetFocus();
  grid.SetCurSel(CBCGPGridItemID(2, column), 0x8A);
  QTest::keyClick(frame.GetWidget()->windowHandle(), Qt::Key_F2);
  PumpEvents();
  ASSERT_TRUE(grid.IsInPlaceEditing());
  auto* line = qobject_cast<QLineEdit*>(grid.GetInPlaceEditWnd()->GetWidget());
  ASSERT_NE(line, nullptr);
  line->selectAll();
  QWindow* window = frame.GetWidget()->windowHandle();
  for (char ch : std::string("12.5")) QTest::keyClick(window, ch);
  QTest::keyClick(window, Qt::Key_Return);
  PumpEvents();
  EXPECT_EQ(StoredText(panel, 2, u"fPrice"), CString(u"12.5"));
  EXPECT_EQ(panel.m_strEditedText, CString(u"12.5"));
  EXPECT_EQ(page.Count(UM_GRID_ITEM_CHANGED), 1);
}

// ---- cell writing ---------------------------------------------------------------------------------------------

TEST_F(PanelTest, CellWritesKeepTheRowDataAndTheItemInStep) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  struct Case {
    const char* what;
    std::function<BOOL()> write;
    BOOL result;
    const char16_t* field;
    const char16_t* stored;  // the row data afterwards (row 0)
    const char16_t* label;   // the item's label afterwards, null: not checked
  } cases[] = {
      {"real keeps the text, shows two decimals", [&] { return panel.SetCellText(u"3.14159", 0, u"fPrice"); }, TRUE,
       u"fPrice", u"3.14159", u"3.14"},
      {"integer", [&] { return panel.SetCellText(u"17", 0, u"nQty"); }, TRUE, u"nQty", u"17", u"17"},
      {"field without column only changes the data", [&] { return panel.SetCellText(u"new", 0, u"cOnlyData"); }, TRUE,
       u"cOnlyData", u"new", nullptr},
      {"field without column and cell", [&] { return panel.SetCellText(u"x", 0, u"cNowhere"); }, FALSE, u"cName",
       u"款-1", nullptr},
      {"row id outside the rows", [&] { return panel.SetCellText(u"x", 3, u"cName"); }, FALSE, u"cName", u"款-1",
       u"款-1"},
      {"negative row id", [&] { return panel.SetCellValue(u"x", -1, u"cName"); }, FALSE, u"cName", u"款-1", u"款-1"},
      {"secret keeps the mask", [&] { return panel.SetCellText(u"NewSecret", 0, u"cPass"); }, TRUE, u"cPass",
       u"NewSecret", kGridSecretMask},
      {"by index keeps the value type", [&] { return panel.SetRowCellText(u"25", 0, 1); }, TRUE, u"nQty", u"25", u"25"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.write(), c.result) << c.what;
    EXPECT_EQ(StoredText(panel, 0, c.field), CString(c.stored)) << c.what;
    if (c.label) {
      EXPECT_EQ(Item(panel, 0, c.field)->GetLabel(), CString(c.label)) << c.what;
    }
  }
  // A check box by SetCellValue: "0" unchecks, any other text checks.
  auto check = [&] { return static_cast<CBCGPGridCheckItem*>(Item(panel, 0, u"bCheck")); };
  for (auto [text, on] : {std::pair{u"0", FALSE}, std::pair{u"yes", TRUE}, std::pair{u"0", FALSE}}) {
    EXPECT_TRUE(panel.SetCellValue(text, 0, u"bCheck"));
    EXPECT_EQ(check()->GetCheck(), on) << CString(text).ToUtf8();
    EXPECT_EQ(StoredText(panel, 0, u"bCheck"), CString(text));
  }
  // Reading a cell edited in the grid brings the row data up to date; a secret cell stays secret.
  Item(panel, 1, u"cName")->SetValue(_variant_t(CString(u"改名")), FALSE);
  CString text;
  EXPECT_TRUE(panel.GetCellText(text, 1, u"cName"));
  EXPECT_EQ(text, CString(u"改名"));
  EXPECT_EQ(StoredText(panel, 1, u"cName"), CString(u"改名"));
  // A secret is read as its mask; the row data keeps the text, which the item's mask never overwrites.
  EXPECT_TRUE(panel.GetCellText(text, 1, u"cPass"));
  EXPECT_EQ(text, CString(kGridSecretMask));
  EXPECT_EQ(StoredText(panel, 1, u"cPass"), CString(u"Secret#1"));
  EXPECT_TRUE(panel.GetCellText(text, 1, u"cMissing"));
  EXPECT_EQ(text, CString());
  EXPECT_FALSE(panel.GetCellText(text, 9, u"cName"));
  // A whole new cell: a plain cell becomes a check box, then an option list.
  GridRowCell cell;
  cell.m_strText = u"1";
  cell.m_byCellKind = 4;
  EXPECT_TRUE(panel.UpdateRowCells(cell, 2, u"cList"));
  cell.m_byCellKind = 2;
  cell.SetOptions(std::make_shared<std::vector<CString>>());
  EXPECT_TRUE(panel.UpdateRowCells(cell, 2, u"cList"));
  EXPECT_EQ(Item(panel, 2, u"cList")->GetOptionCount(), 1);
  EXPECT_FALSE(panel.UpdateRowCells(cell, 2, u"cNowhere"));
  GridRowCell stored;
  EXPECT_TRUE(panel.GetCellData(stored, 2, u"cList"));
  EXPECT_EQ(stored.m_byCellKind, 2);
  // The column lookups.
  EXPECT_EQ(panel.GetColumnFieldId(0), CString(u"cName"));
  EXPECT_EQ(panel.GetColumnFieldId(panel.GetGrid()->GetColumnCount()), CString(u"ERROR"));
  CString field;
  EXPECT_FALSE(panel.TryGetColumnFieldId(field, panel.GetGrid()->GetColumnCount()));
  EXPECT_TRUE(panel.TryGetColumnFieldId(field, 1));
  EXPECT_EQ(field, CString(u"nQty"));
}

TEST(TextToVariantOfType, TheTextTakesTheSamplesType) {
  struct Case {
    _variant_t sample;
    const char16_t* text;
    VARTYPE vt;
    CString shown;
  } cases[] = {
      {_variant_t(), u"12", VT_EMPTY, u""},
      {_variant_t(short(1)), u"12", VT_INT, u"12"},
      {_variant_t(long(1)), u"-3", VT_INT, u"-3"},
      {_variant_t(1), u"abc", VT_INT, u"0"},
      {_variant_t(1.5f), u"2.25", VT_R8, u"2.25"},
      {_variant_t(1.5), u"2.5", VT_R8, u"2.5"},
      {_variant_t(COleDateTime(2026, 1, 2, 0, 0, 0)), u"2026-03-04 05:06:07", VT_DATE, u""},
      {_variant_t(COleDateTime(2026, 1, 2, 0, 0, 0)), u"2026-13-45", VT_EMPTY, u""},
      {_variant_t(COleDateTime(2026, 1, 2, 0, 0, 0)), u"", VT_DATE, u""},
      {_variant_t(true), u"x", VT_BSTR, u"x"},
      {_variant_t(CString(u"a")), u"新", VT_BSTR, u"新"},
  };
  for (const Case& c : cases) {
    _variant_t result;
    VARIANT raw = TextToVariantOfType(c.sample, c.text);
    result = raw;
    VariantClear(&raw);
    EXPECT_EQ(result.vt, c.vt) << CString(c.text).ToUtf8();
    if (c.vt == VT_DATE && !CString(c.text).IsEmpty()) {
      const COleDateTime date(result.date);
      EXPECT_EQ(date.GetMonth(), 3);
      EXPECT_EQ(date.GetSecond(), 7);
    } else if (!c.shown.IsEmpty()) {
      EXPECT_EQ(loom::bcg::VariantToText(result), c.shown) << CString(c.text).ToUtf8();
    }
  }
}

// ---- secret cells -----------------------------------------------------------------------------------------------

TEST_F(PanelTest, ASecretCellShowsOnlyTheMaskInTheGridACopyAndAFilter) {
  tag_GridCtrl_TableAtrri attr = StandardAttr();
  attr.isShowSortBar = 1;
  WriteUserStyle(kKey, attr);
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  CMarvoBCGGridCtrl& grid = *panel.GetGrid();
  int column = -1;
  ASSERT_TRUE(panel.GetFieldColumn(column, u"cPass"));
  CBCGPGridItem* item = Item(panel, 0, u"cPass");
  EXPECT_EQ(item->GetLabel(), CString(kGridSecretMask));
  EXPECT_EQ(loom::bcg::VariantToText(item->GetValue()), CString(kGridSecretMask));
  EXPECT_FALSE(grid.CanEditItem(item));
  // The page still reads the text.
  EXPECT_EQ(StoredText(panel, 0, u"cPass"), CString(u"Secret#1"));
  // A copy of the row takes the mask.
  grid.SelectRow(0);
  const CString copied = grid.GetSelectedText(2);
  EXPECT_NE(copied.Find(kGridSecretMask), -1);
  EXPECT_EQ(copied.Find(u"Secret"), -1);
  // The filter bar matches the mask, never the text.
  grid.SetFilterBarText(column, u"Secret");
  grid.AdjustLayout();
  EXPECT_EQ(grid.GetRowCount(TRUE), 0);
  grid.SetFilterBarText(column, u"**");
  grid.AdjustLayout();
  EXPECT_EQ(grid.GetRowCount(TRUE), 3);
  // Drawn, the cell holds no text beyond the mask: a read of every label in the grid finds none.
  for (int r = 0; r < grid.GetRowCount(); ++r)
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      EXPECT_EQ(grid.GetRow(r)->GetItem(c)->GetLabel().Find(u"Secret"), -1);
}

// ---- the row data while rows are rebuilt ----------------------------------------------------------------------

TEST_F(PanelTest, NewDataLetsTheOldRowsGoBeforeTheirCellsDo) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows());
  CMarvoBCGGridCtrl& grid = *panel.GetGrid();
  ASSERT_NE(grid.GetRow(0)->GetData(), 0u);
  // Handing in the panel's own map changes nothing, but clears the column filters.
  panel.SetTableData(panel.m_mapData);
  EXPECT_EQ(panel.GetDataRowCount(), 3);
  EXPECT_NE(grid.GetRow(0)->GetData(), 0u);
  // New data: until the rebuild no row points at the old cells; reads and paints find nothing.
  panel.SetTableData(StandardRows(5));
  for (int r = 0; r < grid.GetRowCount(); ++r) EXPECT_EQ(grid.GetRow(r)->GetData(), 0u);
  CString text;
  EXPECT_FALSE(panel.GetCellText(text, 0, u"cName"));
  EXPECT_TRUE(panel.SetCellText(u"x", 0, u"cName"));
  grid.RedrawWindow();
  PumpEvents();
  panel.RefreshGrid(TRUE);
  EXPECT_EQ(grid.GetRowCount(), 5);
  EXPECT_TRUE(panel.GetCellText(text, 4, u"cName"));
  EXPECT_EQ(text, CString(u"款-5"));
  // The same through the set-up that brings its own data.
  tag_GridCtrl_TableAtrri attr = panel.m_tableAttr;
  EXPECT_TRUE(panel.SetTableAttrAndRefresh(attr, StandardRows(2)));
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetColumnAlign(0), 2);
  // The data handed out is a copy.
  GridTableMap out{{99, {}}};
  panel.GetTableData(out);
  EXPECT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].count(u"cOnlyData"), 1u);
}

// Rows away from the view make their items when first read, from the cells they were built from.
TEST_F(PanelTest, RowsOutOfViewShowTheirOwnCellsWhenFirstRead) {
  CDlgBCGGrid& panel = MakePanel(kKey, StandardRows(3000));
  CMarvoBCGGridCtrl& grid = *panel.GetGrid();
  ASSERT_EQ(grid.GetRowCount(), 3000);
  EXPECT_FALSE(grid.GetRow(0)->HasDeferredItems()) << "the rows in view are made at once";
  EXPECT_TRUE(grid.GetRow(2999)->HasDeferredItems());
  const struct {
    int row;
    const char16_t* field;
    const char16_t* label;
    const char* itemClass;
  } cases[] = {{2999, u"cName", u"款-3000", "CBCGPGridItemMid"},
               {2999, u"fPrice", u"3.14", "CBCGPGridItemMid"},
               {2998, u"nQty", u"29990", "CBCGPGridItemMid"},
               {2998, u"cList", u"针织", "CBCGPGridItem"},
               {2997, u"cPass", kGridSecretMask, "CBCGPGridItemMid"}};
  for (const auto& c : cases) {
    CBCGPGridItem* item = Item(panel, c.row, c.field);
    ASSERT_NE(item, nullptr) << CString(c.field).ToUtf8();
    EXPECT_EQ(item->GetLabel(), CString(c.label)) << CString(c.field).ToUtf8();
    EXPECT_EQ(CString(item->GetRuntimeClass()->m_lpszClassName), CString(c.itemClass)) << CString(c.field).ToUtf8();
  }
  EXPECT_TRUE(static_cast<CBCGPGridCheckItem*>(Item(panel, 0, u"bCheck"))->GetCheck());
  EXPECT_FALSE(static_cast<CBCGPGridCheckItem*>(Item(panel, 2999, u"bCheck"))->GetCheck());
  // A cell brought to a new kind keeps the item its row was built with, made or not.
  GridRowCell tick;
  tick.m_strText = u"1";
  tick.m_byValueType = 1;
  tick.m_byCellKind = 1;
  EXPECT_TRUE(panel.UpdateRowCells(tick, 2500, u"cNote"));
  EXPECT_EQ(CString(Item(panel, 2500, u"cNote")->GetRuntimeClass()->m_lpszClassName), CString(u"CBCGPGridItemMid"));
  // A write to a waiting cell shows the new text.
  EXPECT_TRUE(panel.SetCellText(u"改", 2400, u"cName"));
  EXPECT_EQ(Item(panel, 2400, u"cName")->GetLabel(), CString(u"改"));
  // New data before the rebuild: the old rows still show their own cells, never the new ones.
  panel.SetTableData(StandardRows(2));
  EXPECT_EQ(grid.GetRow(2990)->GetData(), 0u);
  EXPECT_EQ(Item(panel, 2990, u"cName")->GetLabel(), CString(u"款-2991"));
  GridTableMap moved = StandardRows(4);
  panel.SetTableData(std::move(moved));
  EXPECT_TRUE(moved.empty());
  EXPECT_EQ(Item(panel, 2991, u"cName")->GetLabel(), CString(u"款-2992"));
  panel.RefreshGrid(TRUE);
  ASSERT_EQ(grid.GetRowCount(), 4);
  EXPECT_EQ(Item(panel, 3, u"cName")->GetLabel(), CString(u"款-4"));
  // A sort by a column makes that column's items only.
  panel.SetTableData(StandardRows(3000));
  panel.RefreshGrid(TRUE);
  int name = -1, note = -1;
  ASSERT_TRUE(panel.GetFieldColumn(name, u"cName"));
  ASSERT_TRUE(panel.GetFieldColumn(note, u"cNote"));
  grid.SetSortColumn(name, FALSE, FALSE);
  EXPECT_EQ(Item(panel, 0, u"cName")->GetLabel(), CString(u"款-999"));
  int waiting = 0;
  for (int r = 0; r < grid.GetRowCount(); ++r) waiting += grid.GetRow(r)->HasDeferredItems() ? 1 : 0;
  EXPECT_GT(waiting, 2900) << "the other columns still wait";
}

// What the window shows on screen, as its last paints left it (not drawn afresh).
QImage OnScreen(CDlgBCGGrid& panel) {
  QWidget* grid = panel.GetGrid()->GetWidget();
  QWidget* top = grid->window();
  const QPoint at = grid->mapTo(top, QPoint(0, 0));
  return top->screen()->grabWindow(top->winId(), at.x(), at.y(), grid->width(), grid->height()).toImage();
}

// Every row's number and cell labels in row order, then the totals row.
std::vector<std::vector<CString>> Labels(CDlgBCGGrid& panel) {
  std::vector<std::vector<CString>> labels;
  CBCGPGridCtrl& grid = *panel.GetGrid();
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    std::vector<CString> row{grid.GetRowHeaderText(grid.GetRow(r))};
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      row.push_back(grid.GetRow(r)->GetItem(c) ? grid.GetRow(r)->GetItem(c)->GetLabel() : CString(u"(none)"));
    labels.push_back(std::move(row));
  }
  std::vector<CString> footer;
  for (int c = 0; c < grid.GetColumnCount(); ++c) footer.emplace_back(grid.GetColumnsInfo().GetColumnFooterText(c));
  labels.push_back(std::move(footer));
  return labels;
}

// A row set by its key shows what a rebuild of the same data shows, label for label and on screen
// pixel for pixel after drawing only what changed: a row after the last (in view, beyond the view,
// and one that brings the scroll bar), a shown row and a waiting row written again, and a key
// between the others (which rebuilds the grid).
TEST_F(PanelTest, ARowSetByItsKeyShowsWhatARebuildOfTheSameDataShows) {
  for (const bool totals : {true, false}) {
    SCOPED_TRACE(totals ? "with the totals row" : "without the totals row");
    tag_GridCtrl_TableAtrri attr = StandardAttr();
    if (totals) {
      attr.mapColumns[u"nQty"].enColSumType = 1;
      attr.mapColumns[u"fPrice"].enColSumType = 1;
      attr.isShowSumBar = 1;
    }
    WriteUserStyle(kKey, attr);
    SetRowsAndCompare();
  }
}

void PanelTest::SetRowsAndCompare() {
  const struct {
    const char* name;
    int rows;
    std::int64_t key;
    bool keepsRows;
  } cases[] = {{"after the last, in view", 5, 5, true},
               {"after the last, beyond the view", 300, 300, true},
               {"after the last, the scroll bar comes", 0, 0, true},
               {"a shown row again", 5, 2, true},
               {"a waiting row again", 300, 250, true},
               {"a key between the others", 5, -1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap rows = StandardRows(c.rows);
    std::int64_t key = c.key;
    if (key < 0) {
      rows.erase(2);
      key = 2;
    }
    int rowsInView = 0;
    if (c.rows == 0) {
      // As many rows as fit: the next one needs the scroll bar.
      CDlgBCGGrid& probe = MakePanel(kKey, StandardRows(1));
      rowsInView = probe.GetGrid()->GetListRect().Height() / probe.GetGrid()->GetRowHeight();
      rows = StandardRows(rowsInView);
      key = rowsInView;
      panels.clear();
    }
    CDlgBCGGrid& panel = MakePanel(kKey, rows);
    CBCGPGridCtrl& grid = *panel.GetGrid();
    CBCGPGridRow* first = grid.GetRow(0);
    GridRowMap row = StandardRows(static_cast<int>(key) + 1)[key];
    GridRowSetCell(row, u"cName", u"新的一行", 6);
    GridRowSetCellFormat(row, u"nQty", u"%d", 7);
    ASSERT_TRUE(panel.SetDataRow(key, row));
    rows[key] = row;
    PumpEvents();
    if (c.keepsRows) {
      EXPECT_EQ(grid.GetRow(0), first) << "the other rows stay";
    }
    const QImage drawn = OnScreen(panel);
    ASSERT_FALSE(drawn.isNull());
    grid.Invalidate(FALSE);
    PumpEvents();
    EXPECT_TRUE(drawn == OnScreen(panel)) << "what was drawn again is what a whole paint draws";
    const std::vector<std::vector<CString>> labels = Labels(panel);
    EXPECT_EQ(labels, Labels(MakePanel(kKey, rows)));
    panels.clear();
    PumpEvents();
  }
}

// Sorting, filtering and sums read the cells of plain kinds without making their items, and find
// exactly what the made items would hold: the same values, labels, order, rows and totals.
TEST_F(PanelTest, WaitingCellsAreSortedFilteredAndSummedAsTheirItemsWouldBe) {
  const struct Column {
    const char16_t* field;
    BYTE kind;
    BYTE valueType;
    bool told;  // read without its item
  } columns[] = {{u"cText", 0, 6, true},       {u"cPlain", 0, 0, true},      {u"nInt", 0, 1, true},
                 {u"fTwo", 0, 2, true},        {u"iKouzhong", 0, 2, true},   {u"fThree", 0, 3, true},
                 {u"fFour", 0, 4, true},       {u"cBallUpdate", 0, 7, true}, {u"cOddKind", 11, 6, true},
                 {u"cMissing", 0, 6, true},    {u"bCheck", 1, 1, false},     {u"cList", 2, 6, false},
                 {u"nHideZero", 15, 1, false}, {u"cButton", 6, 6, false},    {u"cPass", kGridCellKindSecret, 6, false}};
  const CString key = u"XML_TEST_GRIDPANEL_WAITING";
  tag_GridCtrl_TableAtrri attr;
  int index = 1;
  for (const Column& c : columns) AddColumn(attr, index++, c.field, c.field, 70);
  for (const char16_t* summed : {u"nInt", u"fTwo", u"fFour", u"cText"}) attr.mapColumns[summed].enColSumType = 1;
  attr.isShowSumBar = 1;
  attr.isShowSortBar = 1;
  attr.isAllowSort = 1;
  WriteUserStyle(key, attr);
  constexpr int kRows = 3000;
  GridTableMap rows;
  for (int r = 0; r < kRows; ++r) {
    GridRowMap& row = rows[r];
    CString text, number;
    text.Format(u"%s款%03d", r % 3 ? u"k" : u"K", (r * 7) % 200);
    number.Format(u"%.5f", ((r * 13) % 97) / 7.0 - 5);
    for (const Column& c : columns) {
      if (CString(c.field) == u"cMissing") continue;
      CString value = c.valueType == 1 ? CString() : c.valueType >= 2 && c.valueType <= 4 ? number : text;
      if (c.valueType == 1) value.Format(u"%d", (r * 37) % 50 - 10);
      GridRowSetCell(row, c.field, value, c.valueType, c.kind, {}, {u"针织", u"梭织"});
    }
  }
  // The same rows twice: one panel reads its waiting cells, the other has every item made first.
  CDlgBCGGrid& waiting = MakePanel(key, rows);
  CDlgBCGGrid& made = MakePanel(key, rows);
  CMarvoBCGGridCtrl& grid = *waiting.GetGrid();
  CMarvoBCGGridCtrl& madeGrid = *made.GetGrid();
  for (int r = 0; r < kRows; ++r) madeGrid.GetRow(r)->MakeDeferredItems();
  made.UpdateFooter(&madeGrid, TRUE);
  const auto waitingRows = [&] {
    int n = 0;
    for (int r = 0; r < kRows; ++r) n += grid.GetRow(r)->HasDeferredItems() ? 1 : 0;
    return n;
  };
  ASSERT_GT(waitingRows(), kRows - 100);
  // Each cell of a far row as told, then as its item holds it once made.
  for (size_t c = 0; c < std::size(columns); ++c) {
    SCOPED_TRACE(CString(columns[c].field).ToUtf8());
    const int column = static_cast<int>(c);
    CBCGPGridWaitingValue value;
    CBCGPGridRow* row = grid.GetRow(kRows - 1 - column);
    EXPECT_EQ(row->ReadWaitingValue(column, value) != FALSE, columns[c].told);
    CBCGPGridItem* item = madeGrid.GetRow(kRows - 1 - column)->GetItem(column);
    ASSERT_NE(item, nullptr);
    if (!columns[c].told) continue;
    EXPECT_EQ(CString(item->GetRuntimeClass()->m_lpszClassName), CString(u"CBCGPGridItemMid"));
    EXPECT_TRUE(value.GetValue() == item->GetValue());
    EXPECT_EQ(value.GetValue().vt, item->GetValue().vt);
    EXPECT_EQ(value.GetLabel(), item->GetLabel());
    CString label;
    EXPECT_TRUE(row->GetCellLabel(column, label));
    EXPECT_EQ(label, item->GetLabel());
  }
  // The totals under the summed columns.
  for (const char16_t* summed : {u"nInt", u"fTwo", u"fFour", u"cText"}) {
    int column = -1;
    ASSERT_TRUE(waiting.GetFieldColumn(column, summed));
    EXPECT_EQ(CString(grid.GetColumnsInfo().GetColumnFooterText(column)),
              CString(madeGrid.GetColumnsInfo().GetColumnFooterText(column)))
        << CString(summed).ToUtf8();
  }
  EXPECT_NE(CString(grid.GetColumnsInfo().GetColumnFooterText(2)), CString());
  // Every column sorted both ways: the same order of rows.
  const auto order = [](CMarvoBCGGridCtrl& g) {
    std::vector<int> ids;
    for (int r = 0; r < g.GetRowCount(); ++r) ids.push_back(g.GetRow(r)->GetRowId());
    return ids;
  };
  for (size_t c = 0; c < std::size(columns); ++c) {
    for (const BOOL ascending : {TRUE, FALSE}) {
      grid.SetSortColumn(static_cast<int>(c), ascending, FALSE);
      madeGrid.SetSortColumn(static_cast<int>(c), ascending, FALSE);
      EXPECT_EQ(order(grid), order(madeGrid)) << CString(columns[c].field).ToUtf8() << " " << ascending;
    }
  }
  // A text and a label of a number in the filter bar: the same rows pass.
  const struct {
    int column;
    const char16_t* text;
  } filters[] = {{0, u"k款01"}, {3, u"-3.5"}, {2, u"-1"}, {6, u"0.0000"}};
  grid.EnableFilterBar(TRUE);
  madeGrid.EnableFilterBar(TRUE);
  for (const auto& f : filters) {
    grid.SetFilterBarText(f.column, f.text);
    madeGrid.SetFilterBarText(f.column, f.text);
    EXPECT_GT(madeGrid.GetRowCount(TRUE), 0) << CString(f.text).ToUtf8();
    EXPECT_LT(madeGrid.GetRowCount(TRUE), kRows) << CString(f.text).ToUtf8();
    EXPECT_EQ(grid.GetRowCount(TRUE), madeGrid.GetRowCount(TRUE)) << CString(f.text).ToUtf8();
    EXPECT_EQ(order(grid), order(madeGrid));
    grid.SetFilterBarText(f.column, u"");
    madeGrid.SetFilterBarText(f.column, u"");
  }
  // Only the columns of other kinds and the rows shown were made.
  EXPECT_GT(waitingRows(), kRows - 100);
  int madeOfPlain = 0;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 10; ++c) madeOfPlain += grid.GetRow(r)->GetMadeItem(c) ? 1 : 0;
  EXPECT_LT(madeOfPlain, 10 * 200);
}

// Refills on the rows a rebuild or TakeTableData took out: whatever a row's state was before (a tick,
// disabled, hidden, selected, made items), the grid shows and holds what a new panel of the same
// data shows and holds, row for row, over shown and reloaded columns alike.
TEST_F(PanelTest, ARefillOnTheRowsTakenOutShowsWhatANewPanelShows) {
  for (const bool shownColumnsOnly : {false, true}) {
    SCOPED_TRACE(shownColumnsOnly ? "reload" : "refresh");
    PanelOptions options;
    options.shownColumnsOnly = shownColumnsOnly;
    CDlgBCGGrid& used = MakePanel(kKey, StandardRows(60), options);
    CMarvoBCGGridCtrl& grid = *used.GetGrid();
    const auto rebuild = [&] { shownColumnsOnly ? used.ReloadGrid(TRUE) : used.RefreshGrid(TRUE); };
    grid.GetRow(3)->SetCheck(1);
    grid.GetRow(4)->Enable(FALSE);
    grid.GetRow(5)->AllowCheckBox(FALSE);
    dynamic_cast<CBCPGridRowMid&>(*grid.GetRow(6)).m_bShowItems = FALSE;
    grid.GetRow(50)->MakeDeferredItems();
    grid.SelectRow(8);
    used.SetTableData(StandardRows(45));
    rebuild();
    GridTableMap rows = used.TakeTableData();
    EXPECT_EQ(grid.GetRowCount(), 0);
    for (std::int64_t key = 0; key < 45; key += 4) rows.erase(key);
    used.SetTableData(std::move(rows));
    rebuild();

    GridTableMap left = StandardRows(45);
    for (std::int64_t key = 0; key < 45; key += 4) left.erase(key);
    CDlgBCGGrid& fresh = MakePanel(kKey, left, options);
    CMarvoBCGGridCtrl& freshGrid = *fresh.GetGrid();
    ASSERT_EQ(grid.GetRowCount(), freshGrid.GetRowCount());
    EXPECT_EQ(grid.GetRowCount(TRUE), freshGrid.GetRowCount(TRUE));
    EXPECT_EQ(Labels(used), Labels(fresh));
    EXPECT_EQ(grid.GetSelectionCount(), freshGrid.GetSelectionCount());
    auto at = used.m_mapData.begin();
    for (int r = 0; r < grid.GetRowCount(); ++r, ++at) {
      SCOPED_TRACE(r);
      const CBCGPGridRow& row = *grid.GetRow(r);
      const CBCGPGridRow& made = *freshGrid.GetRow(r);
      EXPECT_EQ(typeid(row), typeid(made));
      EXPECT_EQ(row.GetCheck(), made.GetCheck());
      EXPECT_EQ(row.IsEnabled(), made.IsEnabled());
      EXPECT_EQ(row.HasCheckBox(), made.HasCheckBox());
      EXPECT_EQ(row.IsItemVisible(), made.IsItemVisible());
      EXPECT_EQ(row.GetRowId(), made.GetRowId());
      EXPECT_EQ(row.GetOwnerList(), &grid);
      EXPECT_EQ(row.GetData(), reinterpret_cast<DWORD_PTR>(&at->second));
    }
  }
}

}  // namespace
}  // namespace gridpaneltest
