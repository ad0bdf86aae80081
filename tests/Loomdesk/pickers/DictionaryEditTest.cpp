// The data-dictionary edit over a cached two-level category: Up and Down
// step through the entries without opening the drop-down, and the drop-down
// shows the category as a tree and hands back what is picked or ticked.
#include <QTest>
#include <QWindow>

#include "DBTreeClassSet.h"
#include "DialogTemplate.h"
#include "DlgDictionaryDropDown.h"
#include "SearchEdits.h"
#include "UiTest.h"

namespace {

namespace ui = loom::ui;

constexpr UINT IDD_DIC_HOST = 9931;
constexpr UINT IDC_DIC_EDIT = 1001;
// Ties the two shared lists together: the edit knows only this id, the cached category maps it to
// the name 测试尺码, and the entries carry that same name in cTreeCate.
constexpr int kCategoryId = 77;

// Stands in for the edit's parent window and counts the notifications with code 1 that reach it.
// Each one still goes on to CDialog, so counting changes nothing in how it is handled.
class CDicHost : public CDialog {
 public:
  CDicHost() : CDialog(IDD_DIC_HOST) {}
  int notices = 0;

 protected:
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (reinterpret_cast<const NMHDR*>(lParam)->code == 1) ++notices;
    return CDialog::OnNotify(wParam, lParam, pResult);
  }
};

// The code's length gives the level, four characters for each: 0002 is a first-level entry and
// 00020001 is a child of it. The entry must carry the category's name, or it would not belong to
// the category the edit shows.
CDBDataDicData* Entry(const char16_t* name, const char16_t* code, const char16_t* sort) {
  auto* e = new CDBDataDicData;
  e->cTreeCate = u"测试尺码";
  e->cTreeName = name;
  e->cTreeCode = code;
  e->cSortCode = sort;
  return e;
}

class DictionaryEditTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto* category = new CDBTreeClassSet;
    category->ID = kCategoryId;
    category->cTreeCate = u"测试尺码";
    CDBTreeClassSetList::GetShared()->AddTail(category);
    CDBDataDicList entries;
    // Listed out of order: the walk goes by code.
    entries.AddTail(Entry(u"B1", u"00020001", u"0201"));
    entries.AddTail(Entry(u"A", u"0001", u"01"));
    entries.AddTail(Entry(u"A2", u"00010002", u"0102"));
    entries.AddTail(Entry(u"B", u"0002", u"02"));
    entries.AddTail(Entry(u"A1", u"00010001", u"0101"));
    CDBDicTreeItemList::GetShared()->AddEntries(entries);
    // Registered dialog templates outlast a single test, so only the first test to get here
    // registers this one.
    if (!ui::FindDialogTemplate(IDD_DIC_HOST))
      ui::RegisterDialogTemplate({IDD_DIC_HOST,
                                  CString(u"字典"),
                                  200,
                                  140,
                                  ui::kPopupDialogStyle,
                                  0,
                                  CString(u"MS Shell Dlg"),
                                  8,
                                  {ui::EditText(IDC_DIC_EDIT, 10, 10, 120, 14)}});
    ASSERT_TRUE(host.Create(IDD_DIC_HOST));
    // The host creates the real edit control from its template, so Create has to succeed before
    // the C++ object can be attached to it.
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_DIC_EDIT, &host));
    edit.m_nCategoryID = kCategoryId;
    edit.m_bUseCache = TRUE;  // no service here: the cached category is shown
    edit.EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
    host.ShowWindow(SW_SHOW);
    edit.SetFocus();
    PumpEvents();
  }
  // The edit lets go of its window while that window still exists; destroying the host then takes
  // the control with it.
  void TearDown() override {
    edit.UnsubclassWindow();
    host.DestroyWindow();
    UiTest::TearDown();
  }
  // The key goes to the host's top-level window, and focus decides which control receives it. That
  // is why focus is set again before each key.
  void Key(Qt::Key k) {
    edit.SetFocus();
    QTest::keyClick(host.GetWidget()->windowHandle(), k);
    PumpEvents();
  }
  CString Text() {
    CString text;
    edit.GetWindowText(text);
    return text;
  }
  CDicHost host;
  CDataDicEdit edit;
};

// By code the walk is A, A1, A2, B, B1. The steps cover moves within a branch, moves across
// branches (B up to A2, A2 down to B1) and both ends, where A stays on Up and B1 stays on Down.
TEST_F(DictionaryEditTest, UpAndDownStepThroughTheEntriesInCodeOrder) {
  const struct {
    const char16_t* from;
    Qt::Key key;
    const char16_t* to;
  } steps[] = {
      {u"", Qt::Key_Down, u"A1"},   // nothing shown: the first pickable entry
      {u"A", Qt::Key_Down, u"A1"},  // a parent passes to its first child
      {u"B1", Qt::Key_Up, u"B"},   {u"B", Qt::Key_Up, u"A2"},    {u"A1", Qt::Key_Up, u"A"},
      {u"A", Qt::Key_Up, u"A"},    {u"B1", Qt::Key_Down, u"B1"}, {u"A2", Qt::Key_Down, u"B1"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(CString(step.from) + (step.key == Qt::Key_Down ? u" Down" : u" Up"));
    // Only the text is set, so the code picked by the previous step is still in the edit. The walk
    // has to start from the text: after step one picked A1, Down from A must give A1 again, not
    // A2.
    edit.SetWindowText(step.from);
    Key(step.key);
    EXPECT_EQ(Text(), CString(step.to));
  }
  // The last step went from A2 to B1, so the code has followed the text. No drop-down was opened
  // on the way, and the parent was notified.
  EXPECT_EQ(edit.m_strPickedCode, CString(u"00020001"));
  EXPECT_EQ(edit.GetPopupDlg(), nullptr);
  EXPECT_GT(host.notices, 0);
}

// The empty choice is an extra entry with no name and no code, placed ahead of the cached ones.
// From A1 the first Up reaches A, the second reaches the empty choice and the third stays there.
// Without the extra entry, Up on A stays on A.
TEST_F(DictionaryEditTest, TheEmptyChoiceComesFirstAndDownLeavesIt) {
  edit.m_extraItems.m_entries.AddTail(Entry(u"", u"", u""));
  edit.SetWindowText(u"");
  Key(Qt::Key_Down);
  EXPECT_EQ(Text(), CString(u"A1"));
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  Key(Qt::Key_Up);
  EXPECT_EQ(Text(), CString());  // back on "（空）"
  EXPECT_TRUE(edit.m_strPickedCode.IsEmpty());
  // The empty choice counts as the first leaf, so the text stays empty instead of becoming A1.
  EXPECT_EQ(edit.PickFirstLeaf(), 1);
  EXPECT_EQ(Text(), CString());
}

TEST_F(DictionaryEditTest, TheDropDownShowsTheTreeAndHandsBackThePick) {
  edit.m_extraItems.m_entries.AddTail(Entry(u"", u"", u""));
  edit.SetWindowText(u"A2");
  edit.OpenDropDown();
  // The cast gives null both when no drop-down is open and when it is of another class, so the
  // assertion below covers both.
  auto* dlg = dynamic_cast<CDlgDictionaryDropDown_Edit*>(edit.GetPopupDlg());
  ASSERT_NE(dlg, nullptr);
  PumpEvents();
  // The root, "（空）" first, then A with A1, A2 and B with B1; the edit's entry is selected.
  HTREEITEM root = dlg->m_tree.GetRootItem();
  EXPECT_EQ(dlg->m_tree.GetItemText(root), CString(u"测试尺码"));
  HTREEITEM first = dlg->m_tree.GetChildItem(root);
  EXPECT_EQ(dlg->m_tree.GetItemText(first), CString(u"（空）"));
  HTREEITEM a = dlg->m_tree.GetNextSiblingItem(first);
  EXPECT_EQ(dlg->m_tree.GetItemText(a), CString(u"A"));
  EXPECT_EQ(dlg->m_tree.GetItemText(dlg->m_tree.GetChildItem(a)), CString(u"A1"));
  // The test set only the text and picked nothing, so the entry to select is found by its name.
  EXPECT_EQ(dlg->m_tree.GetSelectedItem(), dlg->FindItem(u"A2"));
  loom::ui::testing::SaveScreenshot(*dlg, "dict_dropdown");
  // A parent picks nothing; a leaf closes the drop-down with its name and code.
  dlg->ClickItem(a);
  ASSERT_EQ(edit.GetPopupDlg(), dlg);
  dlg->ClickItem(dlg->FindItem(u"B1"));
  PumpEvents();
  EXPECT_EQ(edit.GetPopupDlg(), nullptr);
  EXPECT_EQ(Text(), CString(u"B1"));
  EXPECT_EQ(edit.m_strPickedCode, CString(u"00020001"));
  // "（空）" empties the edit and the code.
  edit.OpenDropDown();
  // The pick closed the first drop-down, so the pointer has to be fetched again for the new one.
  dlg = dynamic_cast<CDlgDictionaryDropDown_Edit*>(edit.GetPopupDlg());
  ASSERT_NE(dlg, nullptr);
  dlg->ClickItem(dlg->FindItem(u"（空）"));
  PumpEvents();
  EXPECT_EQ(Text(), CString());
  EXPECT_TRUE(edit.m_strPickedCode.IsEmpty());
  // The empty choice is an entry object too, yet picking it leaves no picked entry behind.
  EXPECT_EQ(edit.m_pPickedEntry, nullptr);
}

TEST_F(DictionaryEditTest, CheckBoxModeConfirmsTheTickedFirstLevelAndCarriesThem) {
  edit.m_bMultiCheck = TRUE;
  edit.OpenDropDown();
  auto* dlg = dynamic_cast<CDlgDictionaryDropDown_Edit*>(edit.GetPopupDlg());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->m_btnOK.IsWindowVisible()) << "a check-box opening is confirmed with OK";
  // B is ticked before A, but the result reads "A B": it follows the tree's order, not the order
  // of ticking. Ticking a parent also ticks its children, and still only the two first-level codes
  // come back.
  dlg->m_tree.SetCheck(dlg->FindItem(u"B"), TRUE);
  dlg->m_tree.SetCheck(dlg->FindItem(u"A"), TRUE);
  QTest::mouseClick(dlg->m_btnOK.GetWidget(), Qt::LeftButton);
  PumpEvents();
  EXPECT_EQ(Text(), CString(u"A B"));
  EXPECT_EQ(edit.m_pickedCodes, (std::vector<CString>{u"0001", u"0002"}));
  // Opening again ticks the same entries (by code).
  edit.OpenDropDown();
  dlg = dynamic_cast<CDlgDictionaryDropDown_Edit*>(edit.GetPopupDlg());
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->m_tree.GetCheck(dlg->FindItem(u"A")));
  EXPECT_TRUE(dlg->m_tree.GetCheck(dlg->FindItem(u"B1")));  // a ticked parent ticks its branch
  // In this mode the edit shows one fixed caption instead of the joined names, so the names have
  // to be read from m_pickedNames.
  dlg->SetSizeLabelMode(TRUE);
  QTest::mouseClick(dlg->m_btnOK.GetWidget(), Qt::LeftButton);
  PumpEvents();
  EXPECT_EQ(Text(), CString(u"设置尺码"));
  EXPECT_EQ(edit.m_pickedNames, (std::vector<CString>{u"A", u"B"}));
}

}  // namespace
