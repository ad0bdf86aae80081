// The pinyin combo box and its drop-down: texts offered by the text, the full
// pinyin or the initials (also while an input method composes), placed above
// or below the combo by the room on the screen, stepped through with Up and
// Down, deleted with their ×, and remembered per input in the auto-text store.
#include <QInputMethodEvent>
#include <QTest>
#include <memory>
#include <vector>

#include <filesystem>

#include "DBDataDic.h"
#include "DBTreeClassSet.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "LoomdeskApp.h"
#include "PinYinComboBox.h"
#include "PinYinComboBoxDlg.h"
#include "TempFolder.h"
#include "UiTest.h"
#include "UserText.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_JIAJI = 1038;
constexpr int IDC_JIAJI_NOTE = 4166;
constexpr int kReasonCategory = 91;

// Goes through AddItem on a throwaway drop-down, so each item is made the way the drop-down makes
// its own; the list is returned by copy because the drop-down dies here.
std::vector<PinYinDropItem> Items(std::initializer_list<const char16_t*> texts) {
  CPinYinComboBoxDlg dropDown;
  for (const char16_t* t : texts) dropDown.AddItem(t);
  return dropDown.m_items;
}

// A match has to start at the first character. "si" finds nothing although 四 reads "si", because
// 李四 is "lisi" in full and "ls" in initials. Latin text is compared with its case: "ABC" finds
// ABC, "abc" does not. A reading continues after the typed text: 张 with "san" covers 张三 and 张三丰,
// and "sanf" reaches into 丰 and leaves only 张三丰.
TEST(PinyinDropDownTest, MatchesTheBeginningOfTextPinyinOrInitials) {
  const auto items = Items({u"张三", u"张三丰", u"李四", u"ABC"});
  const struct {
    const char16_t* typed;
    const char16_t* reading;
    std::vector<CString> offered;
  } cases[] = {
      {u"zs", u"", {u"张三", u"张三丰"}},
      {u"zhangsanf", u"", {u"张三丰"}},
      {u"李", u"", {u"李四"}},
      {u"si", u"", {}},
      {u"ABC", u"", {u"ABC"}},
      {u"abc", u"", {}},
      {u"", u"", {u"张三", u"张三丰", u"李四", u"ABC"}},
      {u"张", u"san", {u"张三", u"张三丰"}},
      {u"张", u"sanf", {u"张三丰"}},
      {u"", u"li", {u"李四"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed) + u"|" + c.reading);
    std::vector<CString> offered;
    // The two filters are separate entry points: rows without a reading take the plain one, which
    // has no parameter for it.
    if (*c.reading)
      CPinYinComboBoxDlg::FilterItems(c.typed, c.reading, items, offered);
    else
      CPinYinComboBoxDlg::FilterItemsPlain(c.typed, items, offered);
    // Compares whole vectors, so the filter must also keep the items in their original order.
    EXPECT_EQ(offered, c.offered);
  }
}

// The ends do not wrap: from A the previous text is A again, from C the next is C. A text that is
// not among the items enters from the side it comes from, so 手打 goes down to A, the first, and up
// to C, the last.
TEST(PinyinDropDownTest, StepsThroughTheItems) {
  CPinYinComboBoxDlg dropDown;
  CString text;
  dropDown.GetNextItemText(u"手打", text);
  EXPECT_EQ(text, CString(u"手打")) << "no items: the current text";
  for (const char16_t* t : {u"A", u"B", u"C"}) dropDown.AddItem(t);
  const struct {
    const char16_t* current;
    const char16_t* next;
    const char16_t* prev;
  } cases[] = {{u"A", u"B", u"A"}, {u"B", u"C", u"A"}, {u"C", u"C", u"B"}, {u"手打", u"A", u"C"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.current));
    dropDown.GetNextItemText(c.current, text);
    EXPECT_EQ(text, CString(c.next));
    dropDown.GetPrevItemText(c.current, text);
    EXPECT_EQ(text, CString(c.prev));
  }
  // The text still holds C from the last row of the table, where 手打 stepped up to the last item;
  // index 7 is past the three items and must not overwrite it.
  dropDown.GetItemText(7, text);
  EXPECT_EQ(text, CString(u"C")) << "out of range leaves the text";
}

// The expected rows come from the room on a screen 768 high, less 2, at 18 per row, rounded down.
// Above a combo whose top is 500 that gives 498 / 18 = 27 rows; below one whose bottom is 222 it
// gives 544 / 18 = 30. When the list fits on the chosen side, the row count stays at maxRows, 20
// here, even with 10 items. With no items the answer is down, although that combo's bottom, 782,
// is already past the screen.
TEST(PinyinDropDownTest, OpensWhereTheScreenHasRoom) {
  const struct {
    const char* what;
    RECT combo;
    int items, maxRows;
    BOOL up;
    int rows;
  } cases[] = {
      {"room below", {100, 100, 300, 122}, 10, 20, FALSE, 20},
      {"near the bottom: upwards", {100, 700, 300, 722}, 10, 20, TRUE, 20},
      {"no items: down", {100, 760, 300, 782}, 0, 20, FALSE, 20},
      {"neither fits, more room above: whole rows above", {100, 500, 300, 522}, 40, 40, TRUE, (500 - 2) / 18},
      {"neither fits, more room below: whole rows below", {100, 200, 300, 222}, 40, 40, FALSE, (768 - 222 - 2) / 18},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PinYinDropPlace place = PlacePinYinDropDown(c.combo, c.items, c.maxRows, 768);
    EXPECT_EQ(place.bDropUp, c.up);
    EXPECT_EQ(place.nRowsFit, c.rows);
  }
}

// The urgent-order dialog as it binds its note: the combo 4166 of dialog 1038.
class CNoteDialog : public CDialog {
 public:
  CNoteDialog() : CDialog(IDD_JIAJI) {}
  CZYRPinYinComboBox combo;

 protected:
  // Attaches the combo to the edit control that the template creates under this id. Until that has
  // happened the member has no window, so it can't be bound or given a text.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_JIAJI_NOTE, combo);
  }
};

class PinyinComboTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Has to come before any Open, since Create looks the template up by its id. It declares a
    // plain edit; the data exchange turns it into the combo.
    ui::RegisterDialogTemplate({IDD_JIAJI,
                                CString(u"设置加急"),
                                220,
                                90,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                9,
                                {ui::EditText(IDC_JIAJI_NOTE, 10, 10, 160, 14)}});
    // Hands over a pointer to the fixture's own member, so each test starts with an empty store
    // and must not leave the pointer behind.
    SetUserTextStore(&store);
  }
  void TearDown() override {
    // The dialogs go while the store is still installed, and the store is taken out before the
    // member it points to is destroyed.
    for (auto& d : dialogs) d->DestroyWindow();
    dialogs.clear();
    SetUserTextStore(nullptr);
    UiTest::TearDown();
  }
  // A new dialog with its combo bound, item 0 put into it as the dialog does.
  CNoteDialog& Open(int category = -1) {
    // The vector holds pointers, so a reference returned earlier stays valid when another Open
    // makes the vector grow.
    dialogs.push_back(std::make_unique<CNoteDialog>());
    CNoteDialog& dlg = *dialogs.back();
    EXPECT_TRUE(dlg.Create(IDD_JIAJI, nullptr));
    // Needs the combo's window, hence after Create. Dialog and control id together are the key of
    // the input in the store; a category other than the default -1 names the dictionary category
    // that can seed it.
    dlg.combo.BindUserTexts(&dlg, IDD_JIAJI, IDC_JIAJI_NOTE, category);
    CString first;
    dlg.combo.GetItemText(0, first);
    dlg.combo.SetWindowText(first);
    dlg.ShowWindow(SW_SHOW);
    dlg.combo.SetFocus();
    PumpEvents();
    return dlg;
  }
  static CString Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
  }
  void KeyTo(CWnd& wnd, Qt::Key key) {
    // The key goes to the top-level window and Qt passes it on to whatever has the focus there.
    // The argument only selects the window, so the control meant must already be focused, as Open
    // does for the combo.
    QTest::keyClick(wnd.GetWidget()->window()->windowHandle(), key);
    PumpEvents();
  }
  // Reads the rows of the list box, which are the filtered ones; GetItemCount of the drop-down
  // counts the unfiltered items instead.
  std::vector<CString> Offered(CPinYinComboBoxDlg& dropDown) {
    std::vector<CString> texts;
    for (int i = 0; i < dropDown.m_list.GetCount(); ++i) {
      CString t;
      dropDown.m_list.GetText(i, t);
      texts.push_back(t);
    }
    return texts;
  }
  // Declared before the dialogs, so it is destroyed after them.
  CUserTextList store;
  std::vector<std::unique_ptr<CNoteDialog>> dialogs;
};

TEST_F(PinyinComboTest, UpAndDownStepThroughTheRememberedTexts) {
  // Each added text goes in front of the earlier ones, so B and then A gives the order A, B.
  store.AddText(IDD_JIAJI, IDC_JIAJI_NOTE, u"B", TRUE);
  store.AddText(IDD_JIAJI, IDC_JIAJI_NOTE, u"A", TRUE);
  CNoteDialog& dlg = Open();
  EXPECT_EQ(Text(dlg.combo), CString(u"A"));
  const struct {
    Qt::Key key;
    const char16_t* shown;
  } steps[] = {{Qt::Key_Down, u"B"}, {Qt::Key_Down, u"B"}, {Qt::Key_Up, u"A"}, {Qt::Key_Up, u"A"}};
  for (const auto& s : steps) {
    KeyTo(dlg.combo, s.key);
    EXPECT_EQ(Text(dlg.combo), CString(s.shown));
  }
  // A text outside the list has no place to step from: Down enters at the top with A, Up at the
  // bottom with B.
  dlg.combo.SetWindowText(u"手打的");
  KeyTo(dlg.combo, Qt::Key_Down);
  EXPECT_EQ(Text(dlg.combo), CString(u"A"));
  dlg.combo.SetWindowText(u"手打的");
  KeyTo(dlg.combo, Qt::Key_Up);
  EXPECT_EQ(Text(dlg.combo), CString(u"B"));
}

TEST_F(PinyinComboTest, RemembersPerInputAndOnlyWhenBound) {
  CNoteDialog& dlg = Open();
  dlg.combo.SetWindowText(u"客户催单");
  dlg.combo.RememberText();
  dlg.combo.SetWindowText(u"赶货");
  dlg.combo.RememberText();
  dlg.combo.SetWindowText(u"客户催单");
  dlg.combo.RememberText();  // already stored: keeps its place
  std::vector<CString> texts;
  store.GetTexts(IDD_JIAJI, IDC_JIAJI_NOTE, texts);
  // Had the third call moved the text to the front, 客户催单 would come first here.
  EXPECT_EQ(texts, (std::vector<CString>{u"赶货", u"客户催单"}));
  CString first;
  dlg.combo.GetItemText(0, first);
  EXPECT_EQ(first, CString(u"赶货")) << "the drop-down shows the store's order";

  // Never given an input key through BindUserTexts; the count of 2 is what the bound combo stored
  // above.
  CPinYinComboBox unbound;
  unbound.RememberText();
  EXPECT_EQ(store.GetCount(), 2) << "an unbound combo stores nothing";
}

// The first Open finds nothing stored for the input and offers the dictionary's order X, Y, Z
// while putting each name in front in the store. The second finds those texts and shows them as
// stored, Z, Y, X. A count of 3 shows that the names were not added again.
TEST_F(PinyinComboTest, DictionaryNamesSeedAnInputOnce) {
  auto* category = new CDBTreeClassSet;
  // Open passes only this id, while the entries carry only the category's name, so this record is
  // what connects the two.
  category->ID = kReasonCategory;
  category->cTreeCate = u"加急原因";
  CDBTreeClassSetList::GetShared()->AddTail(category);
  CDBDataDicList entries;
  for (auto [name, code] : {std::pair{u"X", u"0001"}, {u"Y", u"0002"}, {u"Z", u"0003"}}) {
    auto* e = new CDBDataDicData;
    e->cTreeCate = u"加急原因";
    e->cTreeName = name;
    e->cTreeCode = code;
    entries.AddTail(e);
  }
  CDBDicTreeItemList::GetShared()->AddEntries(entries);
  const auto offered = [](CNoteDialog& dlg) {
    std::vector<CString> texts;
    for (int i = 0; i < dlg.combo.GetItemCount(); ++i) {
      CString t;
      dlg.combo.GetItemText(i, t);
      texts.push_back(t);
    }
    return texts;
  };
  EXPECT_EQ(offered(Open(kReasonCategory)), (std::vector<CString>{u"X", u"Y", u"Z"}));
  EXPECT_EQ(offered(Open(kReasonCategory)), (std::vector<CString>{u"Z", u"Y", u"X"})) << "the store's order";
  EXPECT_EQ(store.GetCount(), 3);
}

TEST_F(PinyinComboTest, TypingAndComposingNarrowTheList) {
  // Added in reverse, because the newest goes first: the list reads 张三, 张三丰, 李四.
  for (const char16_t* t : {u"李四", u"张三丰", u"张三"}) store.AddText(IDD_JIAJI, IDC_JIAJI_NOTE, t, TRUE);
  CNoteDialog& dlg = Open();
  // Open has put item 0 into the combo; it is cleared so that the full list is offered.
  dlg.combo.SetWindowText(u"");
  dlg.combo.ClickBrowseButton();
  PumpEvents();
  // The shared pointer keeps the object alive past closing, so its visibility can still be asked
  // at the end.
  std::shared_ptr<CPinYinComboBoxDlg> dropDown = dlg.combo.GetDropDown();
  ASSERT_TRUE(dropDown->GetSafeHwnd());
  EXPECT_TRUE(dropDown->IsWindowVisible());
  EXPECT_EQ(Offered(*dropDown), (std::vector<CString>{u"张三", u"张三丰", u"李四"}));
  // 张 typed, san composed after it.
  dropDown->m_edit.SetWindowText(u"张");
  // The caret behind 张 is where the composition is inserted, so the filter sees 张 as text and
  // "san" as the reading that follows.
  dropDown->m_edit.SetSel(1, 1);
  // Carries preedit text only and commits nothing, so the edit's own text remains 张.
  QInputMethodEvent compose(QStringLiteral("san"), {});
  QApplication::sendEvent(dropDown->m_edit.GetWidget(), &compose);
  PumpEvents();
  EXPECT_EQ(Offered(*dropDown), (std::vector<CString>{u"张三", u"张三丰"}));
  EXPECT_EQ(Text(dlg.combo), CString(u"张")) << "composition does not reach the combo";
  ui::testing::SaveScreenshot(*dropDown, "pinyin_dropdown");
  // Typing until nothing matches leaves the edit alone; Down does not pick.
  dropDown->m_edit.SetWindowText(u"张三q");
  PumpEvents();
  EXPECT_TRUE(Offered(*dropDown).empty());
  EXPECT_EQ(Text(dlg.combo), CString(u"张三q")) << "typed text is mirrored";
  dropDown->m_edit.SetWindowText(u"zs");
  PumpEvents();
  // Down only selects a row in the list; the combo keeps "zs" because selecting is not yet
  // picking.
  KeyTo(dropDown->m_edit, Qt::Key_Down);
  EXPECT_EQ(dropDown->m_list.GetCurSel(), 0);
  EXPECT_EQ(Text(dlg.combo), CString(u"zs"));
  // Closing without a pick writes the typed text back, once.
  dropDown->SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
  PumpEvents();
  EXPECT_EQ(Text(dlg.combo), CString(u"zs"));
  EXPECT_FALSE(dropDown->IsWindowVisible());
}

TEST_F(PinyinComboTest, CrossDeletesExactlyTheItemClicked) {
  for (const char16_t* t : {u"李四", u"张三丰", u"张三"}) store.AddText(IDD_JIAJI, IDC_JIAJI_NOTE, t, TRUE);
  CNoteDialog& dlg = Open();
  bool refuse = true;
  // Captures the flag by reference, so setting it to false later changes the answer without a new
  // callback.
  dlg.combo.m_canDeleteText = [&](const CString&) { return !refuse; };
  dlg.combo.SetWindowText(u"zs");
  dlg.combo.SetSel(2, 2);
  dlg.combo.OpenDropDown(TRUE);
  PumpEvents();
  std::shared_ptr<CPinYinComboBoxDlg> dropDown = dlg.combo.GetDropDown();
  ASSERT_EQ(Offered(*dropDown), (std::vector<CString>{u"张三", u"张三丰"}));
  // The mouse moves onto the cross before the press, as a real one would. The rectangle is asked
  // for at each click, so it fits the rows as they are then.
  const auto clickCross = [&](int index) {
    const CRect button = dropDown->m_list.GetDeleteButtonRect(index);
    const CPoint at = button.CenterPoint();
    dropDown->m_list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    dropDown->m_list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PumpEvents();
  };
  clickCross(1);
  // Counts all three items, though only the two matching "zs" are shown.
  EXPECT_EQ(dropDown->GetItemCount(), 3) << "a refusing may-delete changes nothing";
  EXPECT_EQ(store.GetCount(), 3);
  refuse = false;
  clickCross(1);
  std::vector<CString> left;
  store.GetTexts(IDD_JIAJI, IDC_JIAJI_NOTE, left);
  // Only 张三丰 is gone: 张三, which it begins with, and 李四, which the filter hides, both remain.
  EXPECT_EQ(left, (std::vector<CString>{u"张三", u"李四"}));
  ASSERT_EQ(dropDown->GetItemCount(), 2);
  CString first, second;
  dropDown->GetItemText(0, first);
  dropDown->GetItemText(1, second);
  EXPECT_EQ(first, CString(u"张三"));
  EXPECT_EQ(second, CString(u"李四"));
}

TEST_F(PinyinComboTest, NothingToOfferKeepsTheFocusInTheCombo) {
  CNoteDialog& dlg = Open();
  dlg.combo.ClickBrowseButton();
  PumpEvents();
  std::shared_ptr<CPinYinComboBoxDlg> dropDown = dlg.combo.GetDropDown();
  // Either state will do: a window that was never created, or one that exists but is hidden.
  EXPECT_FALSE(dropDown->GetSafeHwnd() && dropDown->IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), &dlg.combo);
}

TEST_F(PinyinComboTest, TheNextRunOffersTheTextsOfTheRunBefore) {
  TempFolder root;
  std::filesystem::create_directories(root.Path() / "用户文件");
  // With the fixture's store out of the way, the note can reach the second run only through what
  // the first one saved.
  SetUserTextStore(nullptr);
  {
    CLoomdeskApp run;  // the first run: starts, remembers a note, exits
    run.InitPaths(root.Text(u"bin\\Loomdesk"), root.Text());
    run.LoadUserTextStore();
    CNoteDialog& dlg = Open();
    dlg.combo.SetWindowText(u"上一次的备注");
    dlg.combo.RememberText();
    run.SaveUserTextStore();
  }
  CLoomdeskApp next;
  // The same paths as in the first run, so that loading finds what was saved there.
  next.InitPaths(root.Text(u"bin\\Loomdesk"), root.Text());
  next.LoadUserTextStore();
  CNoteDialog& dlg = Open();
  // Nothing has set this text in the test: Open took it from item 0 of the loaded store.
  EXPECT_EQ(Text(dlg.combo), CString(u"上一次的备注"));
  // The second app is destroyed before TearDown runs, so the fixture's store, which is still alive
  // then, is put back for the closing dialogs.
  SetUserTextStore(&store);
}

}  // namespace
