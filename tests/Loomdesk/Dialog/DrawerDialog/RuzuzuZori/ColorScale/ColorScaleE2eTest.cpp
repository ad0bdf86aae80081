// The colour proportions dialog (颜色占比) against loomserve, with the sizes of its dictionary and the
// colour numbers' unit prices: both modes' layout, the per-user settings, the edits through its
// grids, the 100 % check, and the entry page's hand-over (重量设置) with matrix panels the tests
// fill, down to the seed order's stored weights after OK and a save.
#include <QTest>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "BCGPGridColumnsInfoEx.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBWeavingOrderAllData.h"
#include "DlgBCGGrid.h"
#include "DlgColorScale.h"
#include "DlgWeightWarningSet.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "MultiLineHeaderGridCtrl.h"
#include "OrderViewE2eFixture.h"
#include "UserCtrlDefValue.h"
#include "Variant.h"
#include "WeightSettingsHandOver.h"

namespace {

// The save test changes this order on the service: its position text 配色 becomes 配色1, and its
// second group gains zero weights for L. A test that reads it must not count on the ten records it
// starts with.
constexpr char16_t kSeedOrder[] = u"JG20260001";
// The settings section the dialog reads on opening and writes on closing. The tests put values
// here before a run and read them back after it, so the text has to match the dialog's own.
constexpr char16_t kSection[] = u"CDlgColorScale";

using Act = std::function<void(CDlgColorScale&)>;

// Appends one stored weight: one colour in one size of one group. The group number counts from 0,
// while the keys of m_mapColorGroups count from 1, so group 1 here belongs to key 2 there. The
// weight already contains the loss: 0.2205 is 0.21 x 1.05 for a loss of 5.
void AddWeight(CDBWeavingOrderColorScaleWeightList& list, int group, const char16_t* position, const char16_t* colour,
               const char16_t* size, double weight, double loss) {
  CDBWeavingOrderColorScaleWeight record;
  record.nRowNo = group;
  record.cSewei = position;
  record.cSehao = colour;
  record.cChiMa = size;
  record.fWeight = weight;
  record.cSunhao = loss;
  // The comparison goes through CString because two char16_t pointers would be compared by
  // address, not by text. The main colour gets 70 and the other position 30, the same split
  // TwoGroups gives its scales.
  record.fPercent2 = position == CString(u"主色") ? 70.0 : 30.0;
  list.AddCopy(record);
}

// Carries both sides of the hand-over. Tests of the dialog alone fill it with TwoGroups and work
// it through Run; tests of the entry page build a WeightSettingsPage whose pointers lead to this
// fixture's members, so what the hand-over writes can be checked in m_weights, m_scales and
// m_orderBase afterwards.
class ColorScaleE2eTest : public OrderViewE2eTest {
 protected:
  void SetUp() override {
    OrderViewE2eTest::SetUp();
    // The dialog writes these three keys whenever it closes, even on Cancel, so without this reset
    // one test's view choices would decide which columns the next one sees.
    for (const char16_t* key : {u"MATERIAL_SHOW", u"PRICE_SHOW", u"SUMPRICE_SHOW"}) WriteIniString(kSection, key, u"");
    // The remembered control values live with the process: every test starts from the defaults.
    GetUserCtrlDefValueList().DeleteAll();
  }
  void TearDown() override {
    CloseTips();
    // The panels are children of m_host, so they go while their parent window still exists. The
    // base fixture is taken down last, as the mirror of SetUp.
    m_panels.clear();
    if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
    OrderViewE2eTest::TearDown();
  }

  // Reads the texts of the desktop alerts that are open now. An alert whose content is not a
  // CDlgDesktop is passed over, as it has no m_strText to read.
  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  static bool TipShown(const CString& text) {
    for (const CString& tip : Tips())
      if (tip == text) return true;
    return false;
  }

  // An order of two colour groups: C01 with C02 (S 10, M 20, L 30) and C03 with C02 (S 5, M 15).
  static void TwoGroups(CDlgColorScale& dialog) {
    // Rows and sizes are uneven on purpose: group 2 has no L, so its L cells have no weight record
    // behind them, and C02 appears in both groups, so its price total has to gather pieces from
    // both.
    dialog.m_mapColorGroups = {
        {1,
         {{u"C01", u"藏青", u"G1", {{u"S", 10}, {u"M", 20}, {u"L", 30}}},
          {u"C02", u"米白", u"G2", {{u"S", 10}, {u"M", 20}, {u"L", 30}}}}},
        {2, {{u"C03", u"酒红", u"G3", {{u"S", 5}, {u"M", 15}}}, {u"C02", u"米白", u"G2", {{u"S", 5}, {u"M", 15}}}}}};
    // 3XL is not in the dictionary: it gets no column.
    dialog.m_setSizes = {u"S", u"M", u"L", u"3XL"};
    CDBWeavingOrderColorScaleList scales;
    for (const auto& [colour, position, share] :
         {std::tuple{u"C01", u"主色", 70.0}, std::tuple{u"C02", u"配色1", 30.0}}) {
      CDBWeavingOrderColorScale scale;
      scale.cSehao = colour;
      scale.cSewei = position;
      scale.cPercent = share;
      scales.AddCopy(scale);
    }
    dialog.SetColorInput(u"C01", u"C02", u"5.00", u"藏青", u"米白", &scales);
    // With the 70 and 30 shares this gives simple weights of 0.2310 and 0.0990. The loss of 5 is
    // not part of them, unlike the stored size weights below: 0.231 x 1.05 is the 0.2426 of size
    // M.
    dialog.m_fPerWeight = 0.33;
    dialog.m_strWasteYarn = u"0.0100";
    dialog.m_strBaseSize = u"M";
    dialog.m_strDifference = u"10.00";
    // Ten records: two colours in three sizes for group 0 and two colours in two sizes for group
    // 1.
    AddWeight(dialog.m_weights, 0, u"主色", u"C01", u"S", 0.2205, 5);
    AddWeight(dialog.m_weights, 0, u"配色1", u"C02", u"S", 0.0945, 5);
    AddWeight(dialog.m_weights, 0, u"主色", u"C01", u"M", 0.2426, 5);
    AddWeight(dialog.m_weights, 0, u"配色1", u"C02", u"M", 0.104, 5);
    AddWeight(dialog.m_weights, 0, u"主色", u"C01", u"L", 0.2646, 5);
    AddWeight(dialog.m_weights, 0, u"配色1", u"C02", u"L", 0.1134, 5);
    AddWeight(dialog.m_weights, 1, u"主色", u"C03", u"S", 0.2205, 5);
    AddWeight(dialog.m_weights, 1, u"配色1", u"C02", u"S", 0.0945, 5);
    AddWeight(dialog.m_weights, 1, u"主色", u"C03", u"M", 0.2426, 5);
    AddWeight(dialog.m_weights, 1, u"配色1", u"C02", u"M", 0.104, 5);
  }

  // Runs the dialog; `act` works it, then `button` is pressed.
  INT_PTR Run(CDlgColorScale& dialog, UINT button, const Act& act = {}) {
    m_responder.AnswerDialog(u"CDlgColorScale", static_cast<int>(button), [act](CWnd& wnd) {
      auto& shown = dynamic_cast<CDlgColorScale&>(wnd);
      // Pending messages are handled first, so that `act` meets the dialog after its opening
      // layout.
      loom::testing::PumpEvents();
      if (act) act(shown);
      return 0;
    });
    return dialog.DoModal();
  }

  // Setting the check from code sends no BN_CLICKED, so the command is sent by hand. The check
  // comes first because a handler that reads the button must find the new state. The same helper
  // serves check boxes and the suffix choices.
  static void Click(CDlgColorScale& dialog, UINT id, bool check) {
    auto* button = static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(id)));
    ASSERT_NE(button, nullptr);
    button->SetCheck(check ? BST_CHECKED : BST_UNCHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    loom::testing::PumpEvents();
  }
  static bool Shown(CDlgColorScale& dialog, UINT id) {
    CWnd* control = dialog.GetDlgItem(static_cast<int>(id));
    return control && control->IsWindowVisible();
  }
  // Gives the cell's text as formatted for display, or an empty string where the field has no
  // value. It can also return a field whose column is not shown, which the detailed test uses for
  // fSumPrice.
  static CString Cell(CDlgBCGGrid& panel, int row, const CString& field) {
    CString text;
    panel.GetCellText(text, row, field);
    return text;
  }
  // Both conditions count: the lookup has to succeed and the index has to be a real column, since
  // the start value of -1 means none.
  static bool HasColumn(CDlgBCGGrid& panel, const CString& field) {
    int column = -1;
    return panel.GetFieldColumn(column, field) && column >= 0;
  }
  // The user types into a cell, as the panel's grid reports it (the edit's start first).
  static void Commit(CDlgBCGGrid& panel, int row, const CString& field, const CString& text) {
    int column = -1;
    ASSERT_TRUE(panel.GetFieldColumn(column, field)) << field.ToUtf8();
    CBCGPGridItem* item = panel.GetGrid()->GetRow(row)->GetItem(column);
    BCGPGRID_ITEM_INFO info;
    info.pItem = item;
    info.nRow = row;
    info.nCol = column;
    panel.SendMessage(BCGM_GRID_ITEM_BEGININPLACEEDIT, IDC_GRID_PANEL_GRID, reinterpret_cast<LPARAM>(&info));
    item->SetValue(_variant_t(text.GetString()));
    panel.SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_GRID_PANEL_GRID, reinterpret_cast<LPARAM>(&info));
    loom::testing::PumpEvents();
  }

  // ---- the entry page's side ---------------------------------------------------------------
  // A host with the two matrix panels and the header input grid.
  CDlgBCGGrid* MakePanel(const std::vector<CString>& fields, const GridTableMap& rows) {
    if (!m_host.GetSafeHwnd()) {
      // EXPECT instead of ASSERT, because ASSERT needs a function that returns void.
      EXPECT_TRUE(m_host.CreateEx(0, nullptr, u"录入", WS_POPUP, CRect(0, 0, 800, 400), nullptr, 0));
    }
    auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
    panel->CreateTab(CDlgBCGGrid::IDD, &m_host, nullptr);
    tag_GridCtrl_TableAtrri attr;
    int index = 1;
    for (const CString& field : fields)
      AddTableColumn(&attr, index++, field, field, u"", u"", 1, 1, 80, 0, 0, 0, 18, 0, 0, u"");
    panel->SetTableAttrAndRefresh(attr, rows);
    m_panels.push_back(std::move(panel));
    return m_panels.back().get();
  }
  // Builds the header grid once and returns the same one afterwards, so a test may set fPerWeight
  // before or after it asks for a Page. Its two number rows are the values the hand-over reads,
  // and on OK writes back: the per-piece weight and the waste yarn.
  CJumpGrid& Header() {
    if (!m_header.GetSafeHwnd()) {
      if (!m_host.GetSafeHwnd()) {
        EXPECT_TRUE(m_host.CreateEx(0, nullptr, u"录入", WS_POPUP, CRect(0, 0, 800, 400), nullptr, 0));
      }
      CreateInputGrid(&m_header, &m_host, &m_host, CRect(0, 0, 300, 200), 4115, 25, 100, 170);
      for (const char16_t* key : {u"fPerWeight", u"fWasteYarnWeight"}) {
        CBCGPGridRow* row = m_header.CreateRow(m_header.GetColumnCount());
        InitInputGridNumberRow(row, key, key, FALSE, TRUE, FALSE);
        m_header.AddRow(row, FALSE);
      }
      m_header.AdjustLayout();
    }
    return m_header;
  }
  // One row of the colour matrix. The two lot fields have no column in the panel Page builds, yet
  // the hand-over still finds them in the row data. The empty gWeight cell is where OK writes the
  // per-piece weight.
  static GridRowMap ColourRow(const char16_t* main, const char16_t* match, const char16_t* mainName,
                              const char16_t* matchName, const char16_t* lot = u"", const char16_t* matchLot = u"") {
    GridRowMap row;
    GridRowSetCell(row, u"MainColor", main);
    GridRowSetCell(row, u"MatchColor", match);
    GridRowSetCell(row, u"MainColorInfo", mainName);
    GridRowSetCell(row, u"MatchColorInfo", matchName);
    GridRowSetCell(row, u"MainColorNo", lot);
    GridRowSetCell(row, u"MatchColorNo", matchLot);
    GridRowSetCell(row, u"gWeight", u"");
    return row;
  }
  // One row of the size matrix. A size that is not named gets no cell, which is a different case
  // from a count of "0"; the group test uses both.
  static GridRowMap SizeRow(std::initializer_list<std::pair<const char16_t*, const char16_t*>> pieces) {
    GridRowMap row;
    for (const auto& [size, count] : pieces) GridRowSetCell(row, size, count);
    GridRowSetCell(row, u"gWeight", u"");
    return row;
  }
  // Joins the page's parts the way the entry page holds them. The colour and size panels are
  // matched by row index, so row 2 of `sizes` belongs to row 2 of `colours`. The page holds
  // pointers into the fixture, so a finished hand-over shows in the members and must not outlive
  // them.
  WeightSettingsPage Page(const GridTableMap& colours, const GridTableMap& sizes) {
    WeightSettingsPage page;
    page.pGridColorInfo =
        MakePanel({u"MainColor", u"MatchColor", u"MainColorInfo", u"MatchColorInfo", u"gWeight"}, colours);
    page.pGridColorSizes = MakePanel({u"S", u"M", u"L", u"gWeight"}, sizes);
    // Deliberately not in the order of the panel's columns: the dialog takes its column order from
    // the dictionary, not from here.
    page.setOrderSizes = {u"L", u"M", u"S"};
    page.pHeaderGrid = &Header();
    page.pOrderBase = &m_orderBase;
    page.pColorScales = &m_scales;
    page.pWeights = &m_weights;
    page.pMultiSizeMode = &m_nMultiSizeMode;
    return page;
  }

  // Declared before the header and the panels, its child windows, so that C++ destroys it after
  // them.
  CWnd m_host;
  CJumpGrid m_header;
  std::vector<std::unique_ptr<CDlgBCGGrid>> m_panels;
  CDBWeavingOrderBase m_orderBase;
  CDBWeavingOrderColorScaleList m_scales;
  CDBWeavingOrderColorScaleWeightList m_weights;
  int m_nMultiSizeMode = 0;
};

TEST_F(ColorScaleE2eTest, TheSimpleModeOpensWithTheFirstRowsColoursAndCancelChangesNothing) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  // An existing order opens in its stored mode, here the simple one, and not in the mode the user
  // chose last.
  dialog.m_bNewOrder = 0;
  const INT_PTR result = Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    CDlgBCGGrid& simple = d.SimpleGrid();
    EXPECT_TRUE(simple.IsWindowVisible());
    ASSERT_NE(d.DetailGrid(), nullptr);
    EXPECT_FALSE(d.DetailGrid()->IsWindowVisible()) << "the detailed table waits, hidden";
    ASSERT_EQ(simple.GetDataRowCount(), 2);
    EXPECT_EQ(Cell(simple, 0, u"cSewei"), CString(u"主色"));
    EXPECT_EQ(Cell(simple, 1, u"cSewei"), CString(u"配色1"));
    EXPECT_EQ(Cell(simple, 0, u"cPercent"), CString(u"70.00"));
    // 0.33 x 70 % is 0.2310 and 0.33 x 30 % is 0.0990, both without the loss.
    EXPECT_EQ(Cell(simple, 0, u"weight"), CString(u"0.2310"));
    EXPECT_EQ(Cell(simple, 1, u"weight"), CString(u"0.0990"));
    for (UINT id : {IDC_COLSCALE_DIFFERENCE, IDC_COLSCALE_LOSS, IDC_COLSCALE_WASTE, IDC_COLSCALE_RATIO_FOLLOWS,
                    IDC_COLSCALE_SHOW_WEIGHT, IDC_COLSCALE_DETAILED, IDC_COLSCALE_WARNING, IDC_COLSCALE_OK})
      EXPECT_TRUE(Shown(d, id)) << id;
    for (UINT id : {IDC_COLSCALE_MATERIAL, IDC_COLSCALE_PRICE, IDC_COLSCALE_SUMPRICE, IDC_COLSCALE_HINT})
      EXPECT_FALSE(Shown(d, id)) << id;
    CString loss;
    d.GetDlgItemText(IDC_COLSCALE_LOSS, loss);
    EXPECT_EQ(loss, CString(u"5.00"));
    CRect window;
    d.GetWindowRect(&window);
    EXPECT_GE(window.Width(), kColorScaleMinWidth);
    // Asks the window for its limits as Windows does during a resize, so the minimum width is
    // checked on the handler itself and not just on the opening size.
    MINMAXINFO info{};
    d.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, kColorScaleMinWidth);
    // Edited, then cancelled.
    Commit(simple, 0, u"cPercent", u"50");
    // 0.33 x 50 % is 0.1650. The edit really reaches the table, so the unchanged 70 after Cancel
    // shows that the dialog dropped it, not that nothing was typed.
    EXPECT_EQ(Cell(simple, 0, u"weight"), CString(u"0.1650"));
    loom::ui::testing::SaveScreenshot(d, "colour_scale_simple");
  });
  EXPECT_EQ(result, IDCANCEL);
  ASSERT_EQ(dialog.m_vecScales.size(), 2u);
  EXPECT_EQ(dialog.m_vecScales[0]->cPercent, 70.0);
  EXPECT_EQ(dialog.m_fPerWeight, 0.33);
  EXPECT_EQ(dialog.m_weights.GetCount(), 10);
}

TEST_F(ColorScaleE2eTest, TheDetailedModeShowsOrderSizesOfTheDictionaryUnderOneHeaderAndMergesGroups) {
  // Needed for the price column: PRICE_SHOW counts as off unless it is stored as TRUE.
  // SUMPRICE_SHOW is left unset, so that column starts hidden.
  WriteIniString(kSection, u"PRICE_SHOW", u"TRUE");
  CDlgColorScale dialog;
  TwoGroups(dialog);
  dialog.m_bMultiSizeMode = 1;
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    ASSERT_NE(d.DetailGrid(), nullptr);
    CDlgBCGGrid& detail = *d.DetailGrid();
    EXPECT_TRUE(detail.IsWindowVisible());
    EXPECT_FALSE(d.SimpleGrid().IsWindowVisible());
    EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(IDC_COLSCALE_DETAILED))->GetCheck(), BST_CHECKED);
    // S, M, L in dictionary order; 3XL is not in the dictionary.
    for (const char16_t* field : {u"weightS", u"weightM", u"weightL", u"cPercentTotalS", u"fPrice", u"+"})
      EXPECT_TRUE(HasColumn(detail, field)) << CString(field).ToUtf8();
    for (const char16_t* field : {u"weight3XL", u"fSumPrice"}) EXPECT_FALSE(HasColumn(detail, field));
    int s = -1, l = -1;
    detail.GetFieldColumn(s, u"weightS");
    detail.GetFieldColumn(l, u"weightL");
    EXPECT_LT(s, l);
    auto& header = dynamic_cast<CBCGPMultiLineHeaderGridCtrl&>(*detail.GetGrid()).GetColumnsInfoEx();
    // The second header line carries the single caption 重量 over the size columns.
    EXPECT_EQ(header.GetHeaderLineCount(), 2);
    ASSERT_EQ(header.GetHeaderItemCount(), 1);
    EXPECT_EQ(header.GetHeaderItemLabel(0), CString(u"重量"));
    // Each range holds a group's first and last row, both included. The two groups have two
    // colours each, so the group cell is merged twice, once per range.
    EXPECT_EQ(d.GroupRowRanges(), (GroupRanges{{0, 1}, {2, 3}}));
    EXPECT_EQ(detail.GetGrid()->GetMergedRangeCount(), 2);
    ASSERT_EQ(detail.GetDataRowCount(), 4);
    EXPECT_EQ(Cell(detail, 2, u"cSeZu"), CString(u"色组2"));
    EXPECT_EQ(Cell(detail, 1, u"cCylinder"), CString(u"G2"));
    EXPECT_EQ(Cell(detail, 0, u"fPrice"), CString(u"85.00")) << "the colour number's unit price";
    EXPECT_EQ(Cell(detail, 0, u"weightS"), CString(u"0.2205")) << "the weight as stored, loss included";
    EXPECT_EQ(Cell(detail, 2, u"weightL"), CString()) << "no record for group 2 in L";
    // C01 at 85 from the service: (10 x 0.2205 + 20 x 0.2426 + 30 x 0.2646) x 85.
    EXPECT_EQ(Cell(detail, 0, u"fPrice"), CString(u"85.00"));
    // The total is 14.995 x 85 = 1274.575. It can be read although its column is not shown at this
    // point, so the amount is kept up to date in the row data. The tolerance lies just above the
    // 0.005 that rounding to two decimals can take.
    EXPECT_NEAR(_wtof(Cell(detail, 0, u"fSumPrice")), (10 * 0.2205 + 20 * 0.2426 + 30 * 0.2646) * 85, 0.006);
    for (UINT id : {IDC_COLSCALE_MATERIAL, IDC_COLSCALE_PRICE, IDC_COLSCALE_SUMPRICE, IDC_COLSCALE_SHOW_LOSS})
      EXPECT_TRUE(Shown(d, id)) << id;
    for (UINT id : {IDC_COLSCALE_LOSS, IDC_COLSCALE_RATIO_FOLLOWS, IDC_COLSCALE_HINT}) EXPECT_FALSE(Shown(d, id)) << id;
    // MATERIAL_SHOW missing: the panel's half is kept below the table.
    EXPECT_EQ(static_cast<CButton*>(d.GetDlgItem(IDC_COLSCALE_MATERIAL))->GetCheck(), BST_CHECKED);
    CRect client, table;
    d.GetClientRect(&client);
    detail.GetWindowRect(&table);
    // With the material panel on, the table gets half the client height less 30. Switched off, it
    // gets the full height less 60, and the change has to be there as soon as the click returns.
    EXPECT_EQ(table.Height(), client.Height() / 2 - 30);
    loom::ui::testing::SaveScreenshot(d, "colour_scale_detailed");
    Click(d, IDC_COLSCALE_MATERIAL, false);
    detail.GetWindowRect(&table);
    EXPECT_EQ(table.Height(), client.Height() - 60);
    Click(d, IDC_COLSCALE_SUMPRICE, true);
    EXPECT_TRUE(HasColumn(*d.DetailGrid(), u"fSumPrice")) << "the column shows at once";
    Click(d, IDC_COLSCALE_PRICE, false);
    EXPECT_FALSE(HasColumn(*d.DetailGrid(), u"fPrice"));
  });
  // Written on close.
  struct Key {
    const char16_t* key;
    const char16_t* value;
  } keys[] = {{u"MATERIAL_SHOW", u"FALSE"}, {u"PRICE_SHOW", u"FALSE"}, {u"SUMPRICE_SHOW", u"TRUE"}};
  // The dialog was closed with Cancel and the keys hold the last clicks all the same: these are
  // view settings, not part of the order that Cancel protects.
  for (const Key& k : keys) {
    CString value;
    ReadIniString(kSection, k.key, value);
    EXPECT_EQ(value, CString(k.value)) << CString(k.key).ToUtf8();
  }
}

TEST_F(ColorScaleE2eTest, WeightWarningEditsTheOrdersOwnLimits) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  dialog.m_base.fWeightWarningPecent = 5;
  dialog.m_base.fWeightWarning = 0.02;
  dialog.m_base.fWeightSingleEnable = 1;
  dialog.m_base.fWeightSingle = 0.3;
  struct Seen {
    int perOrder = 0;
    double ratio = 0;
    double value = 0;
  } seen;
  int round = 0;
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    // Cancel runs first and OK second on the same open dialog. The second opening would show a
    // ratio other than 5 or a raised flag if the cancelled round had left something behind.
    for (const int answer : {IDCANCEL, IDOK}) {
      // Queued before the button command, because SendMessage does not return until the nested
      // dialog has closed. After that, `seen` holds what the nested dialog started with, taken
      // before its controls are changed.
      m_responder.AnswerDialog(u"CDlgWeightWarningSet", answer, [&](CWnd& wnd) {
        auto& w = dynamic_cast<CDlgWeightWarningSet&>(wnd);
        seen = {w.m_bPerOrder, w.m_fRatio, w.m_fValue};
        w.CheckDlgButton(IDC_WW_TYPE_RATIO, BST_UNCHECKED);
        w.CheckDlgButton(IDC_WW_TYPE_VALUE, BST_CHECKED);
        w.SetDlgItemText(IDC_WW_VALUE, u"0.05");
        w.CheckDlgButton(IDC_WW_ENFORCE, BST_CHECKED);
        return 0;
      });
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COLSCALE_WARNING, BN_CLICKED), 0);
      EXPECT_EQ(seen.perOrder, 1) << round;
      EXPECT_DOUBLE_EQ(seen.ratio, 5) << round;
      if (answer == IDCANCEL) {
        EXPECT_DOUBLE_EQ(seen.value, 0.02);
        EXPECT_EQ(d.m_base.fWeightWarningFlag, 0);  // Cancel hands nothing back
      }
      ++round;
    }
    // Choosing the value type turns the flag from 0 to 1 and brings in the typed 0.05. The
    // single-weight limit was not touched in the nested dialog and has to come through OK
    // unchanged.
    EXPECT_EQ(d.m_base.fWeightWarningFlag, 1);
    EXPECT_DOUBLE_EQ(d.m_base.fWeightWarning, 0.05);
    EXPECT_EQ(d.m_base.fWeightWarningEanble, 1);
    EXPECT_EQ(d.m_base.fWeightSingleEnable, 1);
    EXPECT_DOUBLE_EQ(d.m_base.fWeightSingle, 0.3);
  });
  EXPECT_EQ(round, 2);
}

TEST_F(ColorScaleE2eTest, PriceShowMissingGivesNoPriceColumn) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  dialog.m_bMultiSizeMode = 1;
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    EXPECT_FALSE(HasColumn(*d.DetailGrid(), u"fPrice"));
    EXPECT_FALSE(HasColumn(*d.DetailGrid(), u"fSumPrice"));
  });
  CString value;
  ReadIniString(kSection, u"PRICE_SHOW", value);
  EXPECT_EQ(value, CString(u"FALSE"));
  ReadIniString(kSection, u"MATERIAL_SHOW", value);
  // The two defaults differ: unset, the material panel is on and the price column is off. Closing
  // writes both out, so the next opening finds explicit values.
  EXPECT_EQ(value, CString(u"TRUE"));
}

TEST_F(ColorScaleE2eTest, TheModeAndTheFollowingSharesAreRememberedPerUser) {
  {
    // The first dialog leaves two choices behind. It is cancelled, so this also shows that
    // remembering them does not depend on OK.
    CDlgColorScale dialog;
    TwoGroups(dialog);
    dialog.m_bNewOrder = 1;
    Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
      Click(d, IDC_COLSCALE_DETAILED, true);
      Click(d, IDC_COLSCALE_RATIO_FOLLOWS, true);
    });
  }
  struct Case {
    const char* name;
    int newOrder;
    int stored;
    // The remembered mode counts just for a new order: stored 0 then opens as 1. For an existing
    // order the stored mode wins in both directions. The following shares are a habit of the user,
    // so they are expected to be on in each case.
    int detailed;
  } cases[] = {{"a new order starts from the last choice", 1, 0, 1},
               {"an existing order from its stored mode", 0, 0, 0},
               {"an existing detailed order", 0, 1, 1}};
  for (const Case& c : cases) {
    CDlgColorScale dialog;
    TwoGroups(dialog);
    dialog.m_bNewOrder = c.newOrder;
    dialog.m_bMultiSizeMode = c.stored;
    Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
      EXPECT_EQ(d.m_bMultiSizeMode, c.detailed) << c.name;
      EXPECT_EQ(d.DetailGrid()->IsWindowVisible() ? 1 : 0, c.detailed) << c.name;
      EXPECT_EQ(d.m_bRatioFollowsWeight, 1) << c.name;
    });
  }
}

TEST_F(ColorScaleE2eTest, SwitchingModesKeepsBothTablesAndOneSuffix) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    Commit(d.SimpleGrid(), 0, u"cPercent", u"60");
    Commit(d.SimpleGrid(), 1, u"cPercent", u"40");
    Click(d, IDC_COLSCALE_DETAILED, true);
    Commit(*d.DetailGrid(), 0, u"weightM", u"0.3000");
    // Going from ratio to loss and back would pile up brackets if a new suffix were added to the
    // shown text without taking the old one off.
    for (UINT mode : {IDC_COLSCALE_SHOW_RATIO, IDC_COLSCALE_SHOW_LOSS, IDC_COLSCALE_SHOW_RATIO}) Click(d, mode, true);
    // 0.3 / 0.404 is 74.26 %. The share is taken within the group and size, not from the 70 stored
    // with the record.
    EXPECT_EQ(Cell(*d.DetailGrid(), 0, u"weightM"), CString(u"0.3000(74.26)")) << "0.3 of 0.3 + 0.104";
    Click(d, IDC_COLSCALE_SHOW_LOSS, true);
    // The loss part of a weight that contains it: 0.3 - 0.3 / 1.05 = 0.0143 at a loss of 5.
    EXPECT_EQ(Cell(*d.DetailGrid(), 0, u"weightM"), CString(u"0.3000(0.0143)"));
    Click(d, IDC_COLSCALE_DETAILED, false);
    // 0.33 x 60 % is 0.1980. The 0.3000 typed into the detailed table has not leaked into this
    // one.
    EXPECT_EQ(Cell(d.SimpleGrid(), 0, u"weight"), CString(u"0.1980")) << "the simple table as left";
    Click(d, IDC_COLSCALE_SHOW_RATIO, true);
    EXPECT_EQ(Cell(d.SimpleGrid(), 0, u"weight"), CString(u"0.1980(60)")) << "the share as typed";
    Click(d, IDC_COLSCALE_DETAILED, true);
    EXPECT_EQ(StripBracketSuffix(Cell(*d.DetailGrid(), 0, u"weightM")), CString(u"0.3000")) << "and the detailed one";
    EXPECT_EQ(Cell(*d.DetailGrid(), 0, u"cSeZu"), CString(u"色组1"));
    EXPECT_EQ(d.DetailGrid()->GetGrid()->GetMergedRangeCount(), 2);
  });
}

TEST_F(ColorScaleE2eTest, SharesFollowTheWeightsOrGiveTheWeightsAndAZeroWeightIsTold) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  // With no per-piece weight the shares have nothing to be multiplied by, so the dialog has to say
  // so on opening instead of quietly showing zeros.
  dialog.m_fPerWeight = 0.0;
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    EXPECT_TRUE(TipShown(u"单件重量为0，无法计算重量"));
    // Reads the edit flag from the grid's own column attributes. Commit sends its messages past
    // this flag, so it has to be checked separately.
    auto editable = [&](const CString& field) {
      tag_GridCtrl_TableAtrri attr;
      d.SimpleGrid().GetTableAttrFromGrid(attr);
      return attr.mapColumns.at(field).isEdit;
    };
    EXPECT_EQ(editable(u"cPercent"), 1);
    EXPECT_EQ(editable(u"weight"), 0);
    Click(d, IDC_COLSCALE_RATIO_FOLLOWS, true);
    EXPECT_EQ(editable(u"cPercent"), 0) << "the shares follow";
    EXPECT_EQ(editable(u"weight"), 1);
    Commit(d.SimpleGrid(), 0, u"weight", u"0.71");
    Commit(d.SimpleGrid(), 1, u"weight", u"0.29");
    // The direction is reversed now: the weights add up to 1.00, so 0.71 becomes 71 % and 0.29
    // becomes 29 %, although the per-piece weight started at 0.
    EXPECT_EQ(Cell(d.SimpleGrid(), 0, u"cPercent"), CString(u"71.00"));
    EXPECT_EQ(Cell(d.SimpleGrid(), 1, u"cPercent"), CString(u"29.00"));
  });
}

TEST_F(ColorScaleE2eTest, TheHundredCheckKeepsTheDialogOpenUntilTheSharesAddUp) {
  CDlgColorScale dialog;
  TwoGroups(dialog);
  dialog.SetColorInput(u"C01", u"C02,C03", u"5.00", u"藏青", u"米白,酒红", nullptr);
  // Two answers are queued for one dialog. The first OK is refused because 50.1 and 49.8 make
  // 99.9, so the dialog stays open and the second answer works the same window. DoModal returns
  // after the second OK.
  m_responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_OK, [](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgColorScale&>(wnd);
    Commit(d.SimpleGrid(), 0, u"cPercent", u"50.1");
    Commit(d.SimpleGrid(), 1, u"cPercent", u"49.8");
    return 0;
  });
  m_responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_OK, [](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgColorScale&>(wnd);
    EXPECT_TRUE(d.IsWindowVisible()) << "still open after the refusal";
    EXPECT_EQ(d.m_fPerWeight, 0.33) << "the refused OK keeps the per-piece weight";
    // 68.24 + 13.52 + 18.24 is 100 exactly in decimals, but the sum of the doubles need not be, so
    // the check has to accept such shares.
    for (const auto& [row, share] : {std::pair{0, u"68.24"}, std::pair{1, u"13.52"}, std::pair{2, u"18.24"}})
      Commit(d.SimpleGrid(), row, u"cPercent", share);
    return 0;
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(m_responder.MessageTexts(), (std::vector<CString>{u"比例不等于100%，请修改"}));
  ASSERT_EQ(dialog.m_vecScales.size(), 3u);
  EXPECT_EQ(dialog.m_vecScales[2]->cPercent, 18.24);
  EXPECT_EQ(dialog.m_vecScales[0]->bMainClr, 1);
  EXPECT_EQ(dialog.m_vecScales[1]->bMainClr, 0);
  // After OK the per-piece weight is the sum of the rows' weights, each rounded to four places:
  // 0.33 x 68.24 % gives 0.2252, then 0.0446 and 0.0602, together 0.3300.
  EXPECT_DOUBLE_EQ(dialog.m_fPerWeight, 0.2252 + 0.0446 + 0.0602);
}

TEST_F(ColorScaleE2eTest, DetailedEditsRescaleTotalAndCopyThroughTheGrid) {
  WriteIniString(kSection, u"PRICE_SHOW", u"TRUE");
  WriteIniString(kSection, u"SUMPRICE_SHOW", u"TRUE");
  CDlgColorScale dialog;
  TwoGroups(dialog);
  dialog.m_bMultiSizeMode = 1;
  Run(dialog, IDC_COLSCALE_CANCEL, [&](CDlgColorScale& d) {
    CDlgBCGGrid& detail = *d.DetailGrid();
    // C02 at 60 in both groups: 10 x 0.1 + 20 x 0.104 + 30 x 0.1134 + 5 x 0.1 + 15 x 0.104 after the edit.
    Commit(detail, 3, u"weightS", u"0.1000");
    // The total belongs to the colour number, not to the row: 8.487 x 60 = 509.22, from three
    // sizes in group 1 and two in group 2. An edit in one group therefore changes the amount in
    // the other group's row as well.
    EXPECT_NEAR(_wtof(Cell(detail, 3, u"fSumPrice")),
                (10 * 0.0945 + 20 * 0.104 + 30 * 0.1134 + 5 * 0.1 + 15 * 0.104) * 60, 0.006);
    Commit(detail, 1, u"cSunhao", u"10");
    EXPECT_EQ(Cell(detail, 1, u"weightM"), CString(u"0.1090")) << "0.104 / 1.05 x 1.10";
    // Going back to 5 must give the old weight again. Even from the rounded 0.1090 the way back, /
    // 1.10 x 1.05, is 0.10405 and rounds to 0.1040.
    Commit(detail, 1, u"cSunhao", u"5");
    EXPECT_EQ(Cell(detail, 1, u"weightM"), CString(u"0.1040"));
    // Row 0 takes its S weight of 0.2205 over into M and L.
    d.OnCopyFirstSizeWeight(0);
    EXPECT_EQ(Cell(detail, 0, u"weightM"), CString(u"0.2205"));
    EXPECT_EQ(Cell(detail, 0, u"weightL"), CString(u"0.2205"));
  });
}

// ---- the hand-over ------------------------------------------------------------------------------

TEST_F(ColorScaleE2eTest, TheHandOverRefusesWithoutRowsOrAFirstMainColour) {
  struct Case {
    const char* name;
    GridTableMap rows;
    const char16_t* tip;
  } cases[] = {{"no rows", {}, u"请输入颜色信息后操作"},
               {"an empty first main colour",
                {{0, ColourRow(u"", u"C02", u"", u"")}, {1, ColourRow(u"C01", u"", u"", u"")}},
                u"首行主色不能为空"}};
  for (const Case& c : cases) {
    WeightSettingsPage page = Page(c.rows, {});
    // A refusal returns 0, which differs from both IDOK and IDCANCEL, so a caller can tell that
    // the dialog was never opened.
    EXPECT_EQ(RunWeightSettings(page, &m_host), 0) << c.name;
    EXPECT_TRUE(TipShown(c.tip)) << c.name;
  }
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::Dialog), 0) << "the dialog does not open";
  WeightSettingsPage none;
  EXPECT_EQ(RunWeightSettings(none, &m_host), 0) << "without the matrix panel nothing happens";
}

TEST_F(ColorScaleE2eTest, TheHandOverBuildsTheGroupsFromTheMatrixRows) {
  // The full-width comma has to split the matching colours as well, so the first row gives three
  // entries: C01, C02 and C05. There is one name and one lot for the two matches; both go to C02
  // and leave C05 blank. The second row has no main colour and makes no group.
  GridTableMap colours{{0, ColourRow(u"C01", u"C02，C05", u"藏青", u"米白", u"G1", u"G2")},
                       {1, ColourRow(u"", u"C09", u"", u"")},
                       {2, ColourRow(u"C03", u"", u"酒红", u"")}};
  GridTableMap sizes{{0, SizeRow({{u"S", u"10"}, {u"M", u"0"}, {u"L", u"30"}})},
                     {1, SizeRow({{u"S", u"4"}})},
                     {2, SizeRow({{u"S", u"0"}, {u"M", u"x"}})}};
  WeightSettingsPage page = Page(colours, sizes);
  page.bOpenExisting = 1;
  page.weaveOrder = kSeedOrder;
  m_orderBase.cSunhao = 3.3;
  m_orderBase.cDifference = 10;
  m_orderBase.cBaseSize = u"M";
  // The order's stored mode and the page's flag disagree here, which shows that the dialog takes
  // the page's flag.
  m_orderBase.bMultiSizeMode = 0;
  m_nMultiSizeMode = 1;
  SetInputGridDouble(&Header(), u"fPerWeight", 0.33);
  AddWeight(m_weights, 0, u"主色", u"C01", u"S", 0.2205, 5);
  CDlgColorScale dialog;
  HandOverToColorScale(page, dialog);
  ASSERT_EQ(dialog.m_mapColorGroups.size(), 2u);
  const auto& first = dialog.m_mapColorGroups.at(1);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[1].cColorInfo, CString(u"米白"));
  EXPECT_EQ(first[2].cColor, CString(u"C05"));
  EXPECT_EQ(first[2].cColorInfo, CString()) << "the second name is empty";
  EXPECT_EQ(first[2].cColorNo, CString());
  EXPECT_EQ(first[0].cColorNo, CString(u"G1"));
  // M with 0 pieces is dropped. Each colour of a group carries the same counts, taken from the
  // size row with the same index.
  EXPECT_EQ(first[0].mapSizeQty, (std::map<CString, int>{{u"L", 30}, {u"S", 10}}));
  EXPECT_EQ(first[2].mapSizeQty, first[0].mapSizeQty);
  const auto& second = dialog.m_mapColorGroups.at(2);
  // Groups are numbered in sequence past the skipped row, while the sizes are still taken by row
  // index. If the two were mixed up, the 4 pieces of the skipped row would turn up here.
  EXPECT_EQ(second[0].cColor, CString(u"C03")) << "row 2 is group 2";
  EXPECT_TRUE(second[0].mapSizeQty.empty()) << "a row without pieces";
  EXPECT_EQ(dialog.m_strSunhao, CString(u"3.30"));
  EXPECT_EQ(dialog.m_strDifference, CString(u"10.00"));
  EXPECT_EQ(dialog.m_strOrderNo, CString(kSeedOrder));
  EXPECT_EQ(dialog.m_fPerWeight, 0.33);
  EXPECT_EQ(dialog.m_strWasteYarn, CString(u"0.0000"));
  EXPECT_EQ(dialog.m_bNewOrder, 0);
  EXPECT_EQ(dialog.m_bMultiSizeMode, 1) << "the page's own detailed flag";
  EXPECT_EQ(dialog.m_setSizes, page.setOrderSizes);
  EXPECT_EQ(dialog.m_weights.GetCount(), 1);
}

TEST_F(ColorScaleE2eTest, OkInSimpleModeSetsThePerPieceWeightAndKeepsTheWeights) {
  GridTableMap colours{{0, ColourRow(u"C01", u"C02", u"藏青", u"米白")},
                       {1, ColourRow(u"C03", u"C02", u"酒红", u"米白")}};
  GridTableMap sizes{{0, SizeRow({{u"S", u"10"}})}, {1, SizeRow({{u"S", u"5"}})}};
  WeightSettingsPage page = Page(colours, sizes);
  AddWeight(m_weights, 0, u"主色", u"C01", u"S", 0.2205, 5);
  m_orderBase.bMultiSizeMode = 1;
  m_responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_OK, [](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgColorScale&>(wnd);
    // Makes sure of the simple mode, whichever mode the dialog opened in, since OK treats the two
    // differently.
    Click(d, IDC_COLSCALE_DETAILED, false);
    // Has to come before the weights are typed: until the shares follow, the weight column is
    // calculated from them and is not open for editing.
    Click(d, IDC_COLSCALE_RATIO_FOLLOWS, true);
    Commit(d.SimpleGrid(), 0, u"weight", u"0.25");
    Commit(d.SimpleGrid(), 1, u"weight", u"0.1");
    d.SetDlgItemText(IDC_COLSCALE_WASTE, u"0.0150");
    d.SetDlgItemText(IDC_COLSCALE_LOSS, u"3.3");
    // Set directly on the dialog's order data, in place of a visit to the warning dialog, to see
    // that OK carries these fields back to the page.
    d.m_base.fWeightWarning = 2.5;
    d.m_base.fWeightSingleEnable = 1;
    return 0;
  });
  ASSERT_EQ(RunWeightSettings(page, &m_host), IDOK);
  // 0.25 + 0.1 = 0.35 goes to the header and, as 0.3500, into the gWeight cell of each row in both
  // matrix panels.
  EXPECT_DOUBLE_EQ(GetPerWeight(page), 0.35);
  EXPECT_EQ(GetWasteYarnWeight(page), CString(u"0.0150"));
  for (CDlgBCGGrid* panel : {page.pGridColorInfo, page.pGridColorSizes})
    for (int row : {0, 1}) EXPECT_EQ(Cell(*panel, row, u"gWeight"), CString(u"0.3500"));
  // In simple mode the stored size weights are left as they were; the mode flags and the shares
  // are what change.
  ASSERT_EQ(m_weights.GetCount(), 1);
  EXPECT_EQ(m_weights.GetAtIndex(0)->fWeight, 0.2205);
  EXPECT_EQ(m_nMultiSizeMode, 0);
  EXPECT_EQ(m_orderBase.bMultiSizeMode, 0);
  EXPECT_EQ(m_orderBase.cSunhao, 3.3);
  EXPECT_EQ(m_orderBase.fWeightWarning, 2.5);
  EXPECT_EQ(m_orderBase.fWeightSingleEnable, 1);
  ASSERT_EQ(m_scales.GetCount(), 2);
  // 0.25 / 0.35 is 71.43 % and 0.1 / 0.35 is 28.57 %, which still add up to 100 after rounding and
  // so pass the check.
  EXPECT_EQ(m_scales.GetAtIndex(0)->cPercent, 71.43);
  EXPECT_EQ(m_scales.GetAtIndex(1)->cPercent, 28.57);
}

// The seed order, opened as the service sends it, confirmed in detailed mode and saved.
TEST_F(ColorScaleE2eTest, OpeningOkAndSavingLeaveTheSeedOrdersStoredWeightsIdentical) {
  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(kSeedOrder));
  // The seed names its matching colour 配色; the dialog writes the position texts 配色1, 配色2 ...
  for (int i = 0; i < order.weights.GetCount(); ++i)
    if (order.weights.GetAtIndex(i)->cSewei == u"配色") order.weights.GetAtIndex(i)->cSewei = u"配色1";
  // Each stored save counts the header's version on, as the order page's copy follows it.
  auto save = [&](const CDBWeavingOrderColorScaleWeightList& weights) {
    const CString body = u"{\"rd\":" + order.rd.ToJson() + u",\"weights\":" + weights.ToJson() + u"}";
    const BOOL stored = HttpPost(u"/order/mgn/update", body, CString(), TRUE);
    if (stored) ++order.rd.nVersion;
    return stored;
  };
  ASSERT_TRUE(save(order.weights));
  // Read back after the first save, so the comparison starts from what the service really stored,
  // not from the list changed in memory.
  CDBWeavingOrderAllDataInfo stored;
  ASSERT_TRUE(stored.RequestDetail(kSeedOrder));
  ASSERT_EQ(stored.weights.GetCount(), 10);

  GridTableMap colours, sizes;
  for (int i = 0; i < stored.colorRows.GetCount(); ++i) {
    const CDBWeavingOrderDetailData& row = *stored.colorRows.GetAtIndex(i);
    colours[i] = ColourRow(row.cMainClrName, row.cMatchClrName, row.cMainClrInfo, row.cMatchClrInfo,
                           row.cMainClrCylinder, row.cMatchClrCylinder);
  }
  sizes[0] = SizeRow({{u"S", u"10"}, {u"M", u"20"}, {u"L", u"30"}});
  sizes[1] = SizeRow({{u"S", u"5"}, {u"M", u"15"}});
  ASSERT_EQ(colours.size(), 2u);
  WeightSettingsPage page = Page(colours, sizes);
  page.bOpenExisting = 1;
  page.weaveOrder = kSeedOrder;
  // The page gets its own copies, so `stored` stays as the untouched reference through the three
  // rounds.
  m_orderBase.Copy(stored.base);
  m_weights.CopyList(&stored.weights);
  m_nMultiSizeMode = 1;
  struct Round {
    const char* name;
    std::function<void(CDlgColorScale&)> edit;
  } rounds[] = {{"opened and confirmed", {}},
                {"a loss edit from 0 to 5 and back",
                 [](CDlgColorScale& d) {
                   CDlgBCGGrid& detail = *d.DetailGrid();
                   Commit(detail, 0, u"cSunhao", u"0");
                   Commit(detail, 0, u"cSunhao", u"5");
                   Commit(detail, 0, u"cSunhao", u"5.00");
                 }},
                {"suffixes shown", [](CDlgColorScale& d) { Click(d, IDC_COLSCALE_SHOW_LOSS, true); }}};
  // The rounds build on each other: m_weights and the saved order carry over, so a small drift in
  // one round would still be there in the next. Each round is compared with the first stored
  // state, not with the round before.
  for (const Round& round : rounds) {
    m_responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_OK, [&round](CWnd& wnd) {
      auto& d = dynamic_cast<CDlgColorScale&>(wnd);
      EXPECT_EQ(d.m_bMultiSizeMode, 1);
      // The first round has no edit, and calling an empty std::function would throw.
      if (round.edit) round.edit(d);
      d.m_base.fWeightWarningPecent = 12.5;
      d.m_base.fWeightWarningFlag = 1;
      return 0;
    });
    ASSERT_EQ(RunWeightSettings(page, &m_host), IDOK) << round.name;
    ASSERT_TRUE(save(m_weights)) << round.name;
    CDBWeavingOrderAllDataInfo again;
    ASSERT_TRUE(again.RequestDetail(kSeedOrder));
    // One record per colour and order size: group 2's L comes as a zero weight.
    ASSERT_EQ(again.weights.GetCount(), 12) << round.name;
    for (int i = 0; i < stored.weights.GetCount(); ++i) {
      const CDBWeavingOrderColorScaleWeight& before = *stored.weights.GetAtIndex(i);
      const CDBWeavingOrderColorScaleWeight* after =
          FindSizeWeight(again.weights, before.cSewei, before.nRowNo, before.cChiMa);
      ASSERT_NE(after, nullptr) << round.name;
      // Exact equality on purpose: a tolerance would hide the rounding drift this test looks for.
      EXPECT_EQ(after->fWeight, before.fWeight) << round.name << " " << CString(before.cSewei + before.cChiMa).ToUtf8();
    }
    EXPECT_EQ(m_nMultiSizeMode, 1);
    EXPECT_EQ(m_orderBase.bMultiSizeMode, 1);
    EXPECT_EQ(m_orderBase.fWeightWarningPecent, 12.5) << "the warning values also in detailed mode";
    EXPECT_EQ(m_orderBase.fWeightWarningFlag, 1);
  }
}

TEST_F(ColorScaleE2eTest, ACancelledHandOverLeavesThePageAsItWas) {
  GridTableMap colours{{0, ColourRow(u"C01", u"C02", u"藏青", u"米白")}};
  GridTableMap sizes{{0, SizeRow({{u"S", u"10"}})}};
  WeightSettingsPage page = Page(colours, sizes);
  SetInputGridDouble(&Header(), u"fPerWeight", 0.33);
  AddWeight(m_weights, 0, u"主色", u"C01", u"S", 0.2205, 5);
  m_orderBase.cSunhao = 5;
  m_responder.AnswerDialog(u"CDlgColorScale", IDC_COLSCALE_CANCEL, [](CWnd& wnd) {
    auto& d = dynamic_cast<CDlgColorScale&>(wnd);
    // Touches each kind of value the dialog could hand back: the mode, a size weight, the loss and
    // a warning limit. Each of them is then checked on the page.
    Click(d, IDC_COLSCALE_DETAILED, true);
    Commit(*d.DetailGrid(), 0, u"weightS", u"0.5");
    d.SetDlgItemText(IDC_COLSCALE_LOSS, u"9");
    d.m_base.fWeightWarning = 3;
    return 0;
  });
  EXPECT_EQ(RunWeightSettings(page, &m_host), IDCANCEL);
  EXPECT_DOUBLE_EQ(GetPerWeight(page), 0.33);
  // The gWeight cell stays empty, as it is written on OK and not while the dialog is being worked.
  EXPECT_EQ(Cell(*page.pGridColorInfo, 0, u"gWeight"), CString());
  ASSERT_EQ(m_weights.GetCount(), 1);
  EXPECT_EQ(m_weights.GetAtIndex(0)->fWeight, 0.2205);
  EXPECT_EQ(m_orderBase.cSunhao, 5.0);
  EXPECT_EQ(m_orderBase.fWeightWarning, 0.0);
  EXPECT_EQ(m_scales.GetCount(), 0);
  EXPECT_EQ(m_nMultiSizeMode, 0);
}

}  // namespace
