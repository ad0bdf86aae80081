// The input rows of 批量收回 against loomserve, as the factory sets them up: each
// field type gets its cell (the page's own keys theirs whatever the type), the
// rows take the settings' height, and Enter walks the shown rows and then leaves
// the grid for the page's next control.
#include <functional>

#include "DBGridFieldSet.h"
#include "InputGridDictionary.h"
#include "MarvoBCGGridCtrl.h"
#include "MultiPageE2eFixture.h"

namespace {

// The screen's settings changed by edit on the service while it lives, then put back.
class ScopedScreenEdit {
 public:
  ScopedScreenEdit(int index, const std::function<void(CDBGridFieldSet&)>& edit) {
    EXPECT_TRUE(m_original.RequestListByIndex(index));
    CDBGridFieldSetList changed;
    EXPECT_TRUE(changed.RequestListByIndex(index));
    for (POSITION pos = changed.GetHeadPosition(); pos != nullptr;) {
      if (auto* setting = dynamic_cast<CDBGridFieldSet*>(changed.GetNext(pos))) edit(*setting);
    }
    EXPECT_TRUE(changed.RequestUpdate());
  }
  ~ScopedScreenEdit() {
    if (!m_original.IsEmpty()) {
      EXPECT_TRUE(m_original.RequestUpdate());
    }
  }
  ScopedScreenEdit(const ScopedScreenEdit&) = delete;
  ScopedScreenEdit& operator=(const ScopedScreenEdit&) = delete;

 private:
  CDBGridFieldSetList m_original;
};

CString ClassOf(CBCGPGridItem* item) { return item ? CString(item->GetRuntimeClass()->m_lpszClassName) : CString(); }

TEST_F(MultiPageE2eTest, EachFieldTypeGetsItsCellAndThePagesKeysKeepTheirs) {
  // cUserDefine1 to 9 shown with the types 0 to 8; the batch row typed as an integer.
  const ScopedScreenEdit types(kMultiRecvFieldTable, [](CDBGridFieldSet& s) {
    for (int type = 0; type <= 8; ++type) {
      CString key;
      key.Format(u"cUserDefine%d", type + 1);
      if (s.FieldName != key) continue;
      s.bShow = 1;
      s.nLevel = 0;
      s.FieldType = type;
      s.TreeCate = type == kFieldDictionary ? u"颜色" : u"";
      s.MustFill = type == kFieldInteger || type == kFieldDate;
    }
    if (s.FieldName == u"cPihao") s.FieldType = kFieldInteger;
    if (s.FieldName == u"cDeliveryDate") s.bShow = 0;  // hidden, with the page's cell all the same
    // A key of the page's own typed as a dictionary: its cell stays the page's, no category is asked for.
    if (s.FieldName == u"cProName") {
      s.FieldType = kFieldDictionary;
      s.TreeCate = u"工序类别";
    }
  });
  std::vector<CString> categories;
  InputGridServices services;
  services.newDictionaryItem = [](int id) { return NewInputGridDictionaryItem(id); };
  services.ensureTreeCategory = [&categories](const CString& name) {
    categories.push_back(name);
    return 57LL;
  };
  InputGridServices previous = SetInputGridServices(std::move(services));
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  CMultiInputGrid& grid = page->InputGrid();
  const CString today = COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d");
  const struct {
    const char16_t* key;
    const char* cell;
    const char16_t* validChars;  // null: not looked at
    const char16_t* shown;       // null: not looked at
    BOOL editable;
  } cells[] = {
      {u"cUserDefine1", "CJumpGridItem", u"", u"", TRUE},
      {u"cUserDefine2", "CBCGPGridItemMid", u"0123456789", u"0", TRUE},
      {u"cUserDefine3", "CBCGPGridItem", u"0123456789.", u"0", TRUE},
      {u"cUserDefine4", "CGridPopupDlgItemDic", nullptr, u"", TRUE},
      {u"cUserDefine5", "CBCGPGridItemMid", u"0123456789.", u"0.0", TRUE},
      {u"cUserDefine6", "CBCGPGridItemMid", u"0123456789.", u"0.00", TRUE},
      {u"cUserDefine7", "CBCGPGridItemMid", u"0123456789.", u"0.000", TRUE},
      {u"cUserDefine8", "CBCGPGridItemMid", u"0123456789.", u"0.0000", TRUE},
      {u"cUserDefine9", "CBCGPGridDateTimeItem", nullptr, today.GetString(), TRUE},
      // The page's keys: a number rate whatever the integer type says, a read-only total and batch,
      // the date pop-up over the decimal type, the pop-ups and the process list.
      {u"fUnitGongJia", "CBCGPGridItem", u"0123456789.", u"0", TRUE},
      {u"WeightReceive_fZongGongJia", "CBCGPGridItem", u"0123456789.", nullptr, FALSE},
      {u"cPihao", "CBCGPGridItemMid", nullptr, nullptr, FALSE},
      {u"cDeliveryDate", "CBCGPGridPopupDlgItem_Ex1", nullptr, u"", TRUE},
      {u"cWeaveOrder", "CGridPopupDlgItemUserDlg", nullptr, u"", TRUE},
      {u"cUserID", "CGridPopupDlgItemUserDlg", nullptr, u"", TRUE},
      {u"cProName", "CJumpGridItem", nullptr, u"", TRUE},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    CBCGPGridItem* item = grid.ValueItem(c.key);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ClassOf(item), CString(c.cell));
    if (c.validChars) {
      EXPECT_EQ(item->GetValidChars(), CString(c.validChars));
    }
    if (c.shown) {
      EXPECT_EQ(grid.GetInputValue(c.key), CString(c.shown));
    }
    EXPECT_EQ(grid.IsFieldEditable(c.key), c.editable);
    EXPECT_EQ(grid.IsFieldShown(c.key), CString(c.key) != u"cDeliveryDate");
  }
  EXPECT_EQ(grid.GetInputOptions(u"cProName"), theApp().g_processList.GetNames());
  EXPECT_EQ(categories, std::vector<CString>{u"颜色"});
  // A required integer is marked; a required date never is.
  EXPECT_TRUE(grid.IsFieldRequired(u"cUserDefine2"));
  EXPECT_FALSE(grid.IsFieldRequired(u"cUserDefine9"));
  // Whatever the cell, the page writes and reads the row by its key.
  for (const char16_t* key : {u"cUserDefine2", u"cUserDefine6", u"cPihao"}) {
    ASSERT_TRUE(grid.SetInputValue(key, u"12"));
    EXPECT_EQ(grid.GetInputValue(key), CString(u"12"));
  }
  grid.SetInputValue(u"cPihao", u"PB01");
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_input_rows");
  SetInputGridServices(std::move(previous));
}

TEST_F(MultiPageE2eTest, InputRowsTakeTheHeightOfTheSettings) {
  for (int height : {36, 64}) {
    SCOPED_TRACE(height);
    const ScopedScreenEdit heights(kMultiRecvFieldTable, [height](CDBGridFieldSet& s) { s.nItemRowHeight = height; });
    CDlgTabMultiNew* page = Open(51);
    ASSERT_NE(page, nullptr);
    CMultiInputGrid& grid = page->InputGrid();
    page->BuildInputGridRows(grid);
    PumpEvents();
    EXPECT_EQ(grid.GetRowHeight(), height);
    const int row = grid.FindRowByKey(u"cProName");
    ASSERT_GE(row, 0);
    EXPECT_EQ(grid.GetRow(row)->GetRect().Height(), height);
  }
}

TEST_F(MultiPageE2eTest, EnterWalksTheShownInputRowsThenLeavesTheGrid) {
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  theApp().m_currentUser.nLevel = 0;
  CMultiInputGrid& grid = page->InputGrid();
  page->BuildInputGridRows(grid);
  QWidget* top = m_frame->GetWidget();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  const auto enter = [&] {
    QTest::keyClick(top->windowHandle(), Qt::Key_Return);
    PumpEvents();
  };
  const auto currentKey = [&] {
    CBCGPGridRow* row = grid.GetCurSel();
    return row ? grid.KeyOfRow(row->GetRowIndex()) : CString();
  };
  grid.SetFocus();
  grid.SetCurSel(CBCGPGridItemID(grid.FindRowByKey(u"cWeaveOrder"), CMultiInputGrid::ValueColumn));
  PumpEvents();
  // The receive screen hides 废纱重量 and the user-defined rows: Enter passes over them.
  const char16_t* walk[] = {u"cProName", u"CUSERID",       u"fUnitGongJia", u"WeightReceive_fZongGongJia",
                            u"cPihao",   u"cDeliveryDate", u"cKuanhao"};
  for (const char16_t* key : walk) {
    enter();
    EXPECT_EQ(currentKey(), CString(key));
    EXPECT_EQ(CWnd::GetFocus(), &grid);
  }
  // Enter on the last shown row gives the focus to the page's next control.
  enter();
  CWnd* focus = CWnd::GetFocus();
  ASSERT_NE(focus, nullptr);
  EXPECT_NE(focus, &grid);
  EXPECT_TRUE(page->IsChild(focus));

  // A rate typed into its cell is taken with Enter, and Enter goes on to the next row.
  grid.SetFocus();
  const int rate = grid.FindRowByKey(u"fUnitGongJia");
  grid.SetCurSel(CBCGPGridItemID(rate, CMultiInputGrid::ValueColumn));
  ASSERT_TRUE(grid.EditItem(grid.GetRow(rate)));
  grid.GetInPlaceEditWnd()->SetWindowText(u"2.5");
  grid.GetInPlaceEditWnd()->SetFocus();
  PumpEvents();
  enter();
  EXPECT_FALSE(grid.IsInPlaceEditing());
  EXPECT_EQ(grid.GetInputValue(u"fUnitGongJia"), CString(u"2.5"));
  EXPECT_EQ(currentKey(), CString(u"WeightReceive_fZongGongJia"));

  // The count grid's Tab stays the library's (flags 8, its own jump off).
  auto* count = dynamic_cast<CMarvoBCGGridCtrl*>(page->CountGrid()->GetGrid());
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->m_dwTabJumpFlags, 8u);
  EXPECT_FALSE(count->m_bTabJump);
}

}  // namespace
