// The concrete pickers: what each fixes at construction, the style-stock
// picker's size columns, and the multi-colour picker's selection order.
#include <unistd.h>

#include <filesystem>

#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DlgBCGGrid.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "TableAttrXml.h"
#include "UiTest.h"

namespace {

// Checks picker classes directly, without a grid cell around them. The first test only constructs
// each class and compares its strings with a table of these records. The window tests use a
// fixture with an owner window and private configuration folders: they save a user style first and
// then let the picker build its columns or list from it. The size map is static and shared by all
// style-stock pickers, so it is filled before the columns are built and cleared afterwards.
struct PickerSetup {
  CRuntimeClass* cls;
  const char16_t *popup, *section, *filter, *show, *key, *extra;
};

TEST(PickerFamily, EachPickerFixesItsTableFieldsAndSizeSection) {
  const PickerSetup setups[] = {
      {RUNTIME_CLASS(CEditPopupDlg_FaDanFang), u"FaDanFangSelect", u"CEditPopupDlg_FaDanFang", u"cCusName", u"cCusName",
       u"cCusCode", u""},
      {RUNTIME_CLASS(CEditPopupDlg_WeaveOrder_Ck), u"XmlWeavingRd2", u"CEditPopupDlg_WeaveOrder", u"cWeaveOrder",
       u"cWeaveOrder", u"cWeaveOrder", u""},
      {RUNTIME_CLASS(CEditPopupDlg_PersonInfo), u"XmlPersonInfoSelect", u"CEditPopupDlg_PersonInfo", u"cUserName",
       u"cUserName", u"cUserID", u""},
      {RUNTIME_CLASS(CEditPopupDlg_Yarn), u"XmlPersonInfoSelect", u"EditPopupDlg_Yarn", u"cUserName", u"cCusName",
       u"cCusCode", u""},
      {RUNTIME_CLASS(CEditPopupDlg_Supplier), u"XML_SUPPLIER_MGN", u"CusTomer", u"cSupplierCode", u"cSupplierName",
       u"cSupplierCode", u""},
      {RUNTIME_CLASS(CEditPopupDlg_PayInput), u"TABLE_PAYINPUT_SEL", u"CEditPopupDlg_PayInput", u"cUserID",
       u"cUserName", u"cUserID", u"cType"},
      {RUNTIME_CLASS(CEditPopupDlg_FukuanRen), u"FukuanRenSelect", u"CEditPopupDlg_FukuanRen", u"cCusname", u"cCusname",
       u"cCuscode", u"cType"},
      {RUNTIME_CLASS(CEditPopupDlg_Style), u"XML_TABLE_BF_STYLE", u"CusTomer", u"CusCode", u"CusCode", u"CusCode", u""},
  };
  for (const PickerSetup& s : setups) {
    SCOPED_TRACE(s.cls->m_lpszClassName);
    // Created through the runtime class, as a caller knowing only the class record would do. The
    // unique_ptr owns the object and dlg merely borrows it; no window is made, so the values come
    // from construction alone.
    std::unique_ptr<CObject> made(s.cls->CreateObject());
    auto* dlg = dynamic_cast<CEditPopupDlg*>(made.get());
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->m_strPopupName, CString(s.popup));
    // The section does not always follow the class name: the _Ck picker uses its base name, and
    // the supplier and style pickers both use CusTomer.
    EXPECT_EQ(dlg->m_strSizeSection, CString(s.section));
    EXPECT_EQ(dlg->m_strFilterField, CString(s.filter));
    EXPECT_EQ(dlg->m_strShowField, CString(s.show));
    EXPECT_EQ(dlg->m_strKeyField, CString(s.key));
    EXPECT_EQ(dlg->m_strExtraField, CString(s.extra));
    dlg->m_strSizeSection.Empty();  // nothing written back
  }
}

class PickerWindowTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The process id keeps test runs going on at the same time out of each other's folders.
    root = std::filesystem::temp_directory_path() / ("loompickers-" + std::to_string(::getpid()));
    SetTableConfigUserBaseFolder(CString((root / "user").string()));
    SetTableConfigProgramFolder(CString((root / "program").string() + "/"));
    owner.CreateEx(0, nullptr, u"pickers", WS_POPUP, CRect(0, 0, 600, 500), nullptr, 0);
    owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    owner.DestroyWindow();
    // With an error code, remove_all reports a failure instead of throwing, so cleaning up cannot
    // abort the teardown.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    UiTest::TearDown();
  }
  std::filesystem::path root;
  CWnd owner;
};

TEST_F(PickerWindowTest, TheStyleStockPickerAddsOneColumnPerSize) {
  tag_GridCtrl_TableAtrri saved;
  AddTableColumn(&saved, 1, u"cKuanhao", u"款号", u"", u"", 1, 0, 100, 1, 0, 0, 18, 0, 0, u"");
  // Size M already has a saved column 90 wide, while S has none. Building must therefore add
  // SnJianshu with the default width of 60 and leave MnJianshu at 90.
  AddTableColumn(&saved, 2, u"MnJianshu", u"M", u"", u"", 1, 0, 90, 1, 0, 0, 18, 0, 0, u"");
  ASSERT_TRUE(SaveUserTableAttr(u"XML_MULTI_KUANHAO", saved));
  CEditPopupDlg_MultiKuanhao::s_mapSizes = {{1, u"S"}, {2, u"M"}};
  CEditPopupDlg_MultiKuanhao dlg;
  dlg.m_strSizeSection.Empty();
  dlg.BuildTableAttr();
  // Asserted before the lookups below, because operator[] on a map would insert an empty column
  // for a missing name.
  ASSERT_EQ(dlg.m_tableAttr.mapColumns.count(u"SnJianshu"), 1u);
  EXPECT_EQ(dlg.m_tableAttr.mapColumns[u"SnJianshu"].iColWidth, 60);
  EXPECT_EQ(dlg.m_tableAttr.mapColumns[u"SnJianshu"].iColIndex, 6);
  ASSERT_EQ(dlg.m_tableAttr.mapColumns.count(u"MnJianshu"), 1u);
  EXPECT_EQ(dlg.m_tableAttr.mapColumns[u"MnJianshu"].iColWidth, 90);
  CEditPopupDlg_MultiKuanhao::s_mapSizes.clear();
}

TEST_F(PickerWindowTest, TheMultiColourPickerKeepsTheColoursInTheOrderTicked) {
  tag_GridCtrl_TableAtrri attr;
  AddTableColumn(&attr, 1, u"cColorName", u"色号", u"", u"", 1, 0, 100, 1, 0, 0, 18, 0, 0, u"");
  attr.isMultiRowSelect = 1;
  ASSERT_TRUE(SaveUserTableAttr(u"SeHaoMultiSelect", attr));
  GridTableMap rows;
  const char16_t* colours[] = {u"A", u"B", u"C", u"D"};
  for (int i = 0; i < 4; ++i) GridRowSetCell(rows[i], u"cColorName", colours[i]);
  CEditPopupDlg_Color_MultiSelect dlg;
  dlg.m_strSizeSection.Empty();
  std::vector<CString> chosen;
  // Other notifications are ignored; with lParam 1, wParam carries the address of a map keyed by
  // selection order. Walking it gives the colours in ascending key order, and the texts are copied
  // during the call.
  dlg.SetCandidates(FALSE, rows, FALSE, FALSE, [&](UINT_PTR wParam, LPARAM lParam) {
    if (lParam != 1) return;
    for (const auto& [order, cells] : *reinterpret_cast<std::map<int, GridRowMap>*>(wParam))
      chosen.push_back(cells.find(u"cColorName")->second.m_strText);
  });
  ASSERT_TRUE(dlg.Create(IDD_EDIT_POPUP, &owner));
  CBCGPGridCtrl* grid = dlg.GetPanel()->GetGrid();
  ASSERT_EQ(grid->GetRowCount(), 4);
  // Sets the box first and then sends the click message, so the dialog's handler finds the row in
  // its new state.
  const auto tick = [&](int row, int on) {
    grid->GetRow(row)->SetCheck(on);
    dlg.SendMessage(BCGM_GRID_ROW_CHECKBOX_CLICK, 0, reinterpret_cast<LPARAM>(grid->GetRow(row)));
  };
  tick(0, 1);
  tick(1, 1);
  tick(2, 1);
  // After three ticks the selection is A, B, C. Unticking B leaves A, C; D is then added, removed
  // and added again, which must give A, C, D with no gap or duplicate.
  tick(1, 0);
  tick(3, 1);
  tick(3, 0);
  tick(3, 1);
  loom::ui::testing::SaveScreenshot(dlg, "picker_multicolor");
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EDIT_POPUP_ADD, BN_CLICKED), 0);
  EXPECT_EQ(chosen, (std::vector<CString>{u"A", u"C", u"D"}));
  dlg.DestroyWindow();
}

}  // namespace
