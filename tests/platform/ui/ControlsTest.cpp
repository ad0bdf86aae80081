// The basic controls through their members and messages: edits, combo boxes,
// list boxes, check lists, buttons and their notifications.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "Controls.h"
#include "Dialog.h"
#include "Gdi.h"
#include "UiTest.h"

namespace ui = loom::ui;

namespace {

// Exercises the controls inside one live dialog, from both sides: through their class members, as
// program code does, and through the Qt widgets beneath, as a user does. SetUp registers a
// template, creates and shows the dialog and empties its notes, so each test starts from silence.
// A test fetches a control by id with Item, acts on it, then reads its state back and asks Count
// how many notifications the dialog recorded. Pointers from Item are good only while the dialog
// lives, which is until TearDown destroys it.
constexpr int IDC_EDIT = 4001;
constexpr int IDC_PASSWORD = 4002;
constexpr int IDC_NUMBER = 4003;
constexpr int IDC_MULTI = 4004;
constexpr int IDC_DROPLIST = 4005;
constexpr int IDC_DROPDOWN = 4006;
constexpr int IDC_LIST = 4007;
constexpr int IDC_CHECKLIST = 4008;
constexpr int IDC_READONLY = 4009;

// Records the notifications the controls send.
class CHostDlg : public CDialog {
 public:
  CHostDlg() : CDialog(9500) {}
  // Control id and notification code in order of arrival. Repeats are kept, so a notice sent twice
  // fails a test that expects one.
  std::vector<std::pair<int, UINT>> m_notes;
  // The template holds a plain list box under this id; DDX_Control ties it to this member, which
  // gives it its check list behaviour.
  CCheckListBox m_checks;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_CHECKLIST, m_checks); }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // A control's notice carries its window in lParam, a menu command carries zero and is passed
    // over. A change in the first edit is stored as {4001, EN_CHANGE}.
    if (lParam) m_notes.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
};
BEGIN_MESSAGE_MAP(CHostDlg, CDialog)
END_MESSAGE_MAP()

class ControlsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // Runs before each test, so id 9500 is registered repeatedly; a plain registration replaces
    // the earlier one. It must come before Create, which looks the template up by that id.
    ui::RegisterDialogTemplate(
        {9500,
         CString(u"控件"),
         300,
         200,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {ui::EditText(IDC_EDIT, 10, 10, 100, 14), ui::EditText(IDC_PASSWORD, 10, 30, 100, 14).Style(ES_PASSWORD),
          ui::EditText(IDC_NUMBER, 10, 50, 100, 14).Style(ES_NUMBER),
          ui::EditText(IDC_MULTI, 10, 70, 100, 40).Style(ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL),
          ui::EditText(IDC_READONLY, 10, 115, 100, 14).Style(ES_READONLY),
          ui::ComboBox(IDC_DROPLIST, 120, 10, 80, 60).Style(CBS_SORT),
          ui::ComboBox(IDC_DROPDOWN, 120, 30, 80, 60, CBS_DROPDOWN | WS_TABSTOP),
          ui::ListBox(IDC_LIST, 210, 10, 80, 60), ui::ListBox(IDC_CHECKLIST, 210, 80, 80, 60)}});
    ASSERT_TRUE(dlg.Create(9500));
    dlg.ShowWindow(SW_SHOW);
    // Drops whatever creating and showing the controls sent, so counts start at zero.
    dlg.m_notes.clear();
  }
  void TearDown() override {
    // A picture only where the test leaves something to see: buttons made in code are not placed
    // on the dialog, and a font change does not show; their pictures were the untouched dialog.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Compared as text: a renamed test has to be renamed here too, or its picture is taken again.
    if (name != "ButtonsCreatedInCodeNotifyTheirParent" && name != "FontGoesToTheControlAndComesBack")
      loom::ui::testing::SaveScreenshot(dlg, "controls_" + name);
    dlg.DestroyWindow();
    UiTest::TearDown();
  }
  template <class T>
  T* Item(int id) {
    // The cast is unchecked, so T has to be the class the dialog made for that id.
    return static_cast<T*>(dlg.GetDlgItem(id));
  }
  size_t Count(int id, UINT code) const {
    return static_cast<size_t>(std::count(dlg.m_notes.begin(), dlg.m_notes.end(), std::make_pair(id, code)));
  }

  CHostDlg dlg;
};

TEST_F(ControlsTest, EditTextSelectionLimitAndNotifications) {
  CEdit* edit = Item<CEdit>(IDC_EDIT);
  edit->SetWindowText(u"针织厂");
  // An edit reports text set by the program too, unlike the selection of combo and list boxes
  // below.
  EXPECT_EQ(1u, Count(IDC_EDIT, EN_CHANGE));
  // 0 to -1 selects everything; with three characters that reads back as 0 and 3, the end being
  // one past the last.
  edit->SetSel(0, -1);
  int start = -1, end = -1;
  edit->GetSel(start, end);
  EXPECT_EQ(0, start);
  EXPECT_EQ(3, end);
  edit->ReplaceSel(u"梭织");
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(CString(u"梭织"), text);
  // The limit holds for the program's text as well: six characters go in, four stay.
  edit->SetLimitText(4);
  EXPECT_EQ(4u, edit->GetLimitText());
  edit->SetWindowText(u"一二三四五六");
  edit->GetWindowText(text);
  EXPECT_EQ(4, text.GetLength());
  EXPECT_TRUE(edit->SetCueBanner(u"请输入款号"));
  EXPECT_EQ(CString(u"请输入款号"), edit->GetCueBanner());
  // The cue banner is kept apart from the text, whose length is still 4.
  EXPECT_EQ(4, edit->GetWindowTextLength());
}

TEST_F(ControlsTest, EditStyles) {
  auto* password = qobject_cast<QLineEdit*>(Item<CEdit>(IDC_PASSWORD)->GetWidget());
  EXPECT_EQ(QLineEdit::Password, password->echoMode());
  CEdit* number = Item<CEdit>(IDC_NUMBER);
  // Real key presses, since the filter works on typing: the letter is dropped and the digits
  // around it stay.
  QTest::keyClicks(number->GetWidget(), QStringLiteral("12a3"));
  CString digits;
  number->GetWindowText(digits);
  EXPECT_EQ(CString(u"123"), digits);
  CEdit* readOnly = Item<CEdit>(IDC_READONLY);
  EXPECT_TRUE(readOnly->GetStyle() & ES_READONLY);
  EXPECT_TRUE(qobject_cast<QLineEdit*>(readOnly->GetWidget())->isReadOnly());
  // The style bit has to follow the call, as code may read either.
  readOnly->SetReadOnly(FALSE);
  EXPECT_FALSE(readOnly->GetStyle() & ES_READONLY);
  // Multi-line text keeps CR LF line ends.
  CEdit* multi = Item<CEdit>(IDC_MULTI);
  multi->SetWindowText(u"第一行\r\n第二行");
  CString lines;
  multi->GetWindowText(lines);
  EXPECT_EQ(CString(u"第一行\r\n第二行"), lines);
  EXPECT_EQ(2, multi->GetLineCount());
}

TEST_F(ControlsTest, DropListStartsEmptySortsAndKeepsItemData) {
  CComboBox* combo = Item<CComboBox>(IDC_DROPLIST);
  // AddString returns where the sorted item landed: b at 0, then a at 0 pushing b to 1, then c at
  // 2.
  EXPECT_EQ(0, combo->AddString(u"b款"));
  EXPECT_EQ(0, combo->AddString(u"a款"));  // sorted before
  EXPECT_EQ(2, combo->AddString(u"c款"));
  EXPECT_EQ(CB_ERR, combo->GetCurSel());  // adding selects nothing
  CString text;
  combo->GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(CB_OKAY, combo->SetItemData(1, 0xABCDEF));
  EXPECT_EQ(0xABCDEFu, combo->GetItemData(1));
  // Item data is unsigned, so the error for a bad index must be cast to int before it compares
  // equal to CB_ERR.
  EXPECT_EQ(CB_ERR, static_cast<int>(combo->GetItemData(9)));
  EXPECT_EQ(1, combo->SetCurSel(1));
  combo->GetWindowText(text);
  EXPECT_EQ(CString(u"b款"), text);
  // The exact search ignores case but needs the whole string, while FindString takes a prefix. The
  // -1 starts both from the top.
  EXPECT_EQ(2, combo->FindStringExact(-1, u"C款"));
  EXPECT_EQ(CB_ERR, combo->FindStringExact(-1, u"c"));
  EXPECT_EQ(2, combo->FindString(-1, u"c"));
  // Clearing the selection returns CB_ERR even though it worked.
  EXPECT_EQ(CB_ERR, combo->SetCurSel(-1));
  EXPECT_EQ(CB_ERR, combo->GetCurSel());
  // The program's changes send no selection notice; the user's do.
  EXPECT_EQ(0u, Count(IDC_DROPLIST, CBN_SELCHANGE));
  // Qt emits activated only for a user's choice, so raising it stands in for picking the third
  // item.
  emit qobject_cast<QComboBox*>(combo->GetWidget())->activated(2);
  EXPECT_EQ(1u, Count(IDC_DROPLIST, CBN_SELCHANGE));
  // Returns the number of items left, not an index.
  EXPECT_EQ(2, combo->DeleteString(0));
  combo->ResetContent();
  EXPECT_EQ(0, combo->GetCount());
}

TEST_F(ControlsTest, DropDownKeepsItsEditText) {
  CComboBox* combo = Item<CComboBox>(IDC_DROPDOWN);
  combo->SetWindowText(u"自定义");
  combo->AddString(u"甲");
  CString text;
  combo->GetWindowText(text);
  EXPECT_EQ(CString(u"自定义"), text);
  // Returns the index found and puts the item's text in the edit part, replacing what was there.
  EXPECT_EQ(0, combo->SelectString(-1, u"甲"));
  combo->GetWindowText(text);
  EXPECT_EQ(CString(u"甲"), text);
}

TEST_F(ControlsTest, ListBoxSelectionTextAndData) {
  CListBox* list = Item<CListBox>(IDC_LIST);
  list->AddString(u"一");
  list->AddString(u"二");
  // Inserting at 1 moves the second item to 2, which is the index selected and read below.
  EXPECT_EQ(1, list->InsertString(1, u"插入"));
  EXPECT_EQ(3, list->GetCount());
  EXPECT_EQ(LB_ERR, list->GetCurSel());
  EXPECT_EQ(2, list->SetCurSel(2));
  CString text;
  list->GetText(2, text);
  EXPECT_EQ(CString(u"二"), text);
  list->SetItemData(0, 42);
  EXPECT_EQ(42u, list->GetItemData(0));
  EXPECT_EQ(0u, Count(IDC_LIST, LBN_SELCHANGE));
  auto* widget = qobject_cast<QListWidget*>(list->GetWidget());
  const QRect r = widget->visualItemRect(widget->item(0));
  // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
  // list widget itself.
  QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, r.center());
  EXPECT_EQ(0, list->GetCurSel());
  EXPECT_EQ(1u, Count(IDC_LIST, LBN_SELCHANGE));
  EXPECT_EQ(2, list->DeleteString(1));
  EXPECT_EQ(LB_ERR, list->DeleteString(7));
}

TEST_F(ControlsTest, CheckListTellsItsParentWhenAnItemIsToggled) {
  dlg.m_checks.AddString(u"工序一");
  dlg.m_checks.AddString(u"工序二");
  dlg.m_checks.SetCheck(1, 1);
  EXPECT_EQ(1, dlg.m_checks.GetCheck(1));
  EXPECT_EQ(0, dlg.m_checks.GetCheck(0));
  EXPECT_EQ(0u, Count(IDC_CHECKLIST, CLBN_CHKCHANGE));
  auto* widget = qobject_cast<QListWidget*>(dlg.m_checks.GetWidget());
  // Goes round SetCheck, which is silent, so the dialog must hear of it.
  widget->item(0)->setCheckState(Qt::Checked);  // as a click on the box does
  EXPECT_EQ(1, dlg.m_checks.GetCheck(0));
  EXPECT_EQ(1u, Count(IDC_CHECKLIST, CLBN_CHKCHANGE));
  dlg.m_checks.Enable(0, FALSE);
  EXPECT_FALSE(dlg.m_checks.IsEnabled(0));
}

TEST_F(ControlsTest, ButtonsCreatedInCodeNotifyTheirParent) {
  CButton check;
  ASSERT_TRUE(
      check.Create(u"同步到所有行", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 150, 150, 170), &dlg, 4100));
  EXPECT_EQ(&check, dlg.GetDlgItem(4100));
  // BS_AUTOCHECKBOX makes the button change its own state on a click; no handler in the dialog
  // does it.
  QTest::mouseClick(check.GetWidget(), Qt::LeftButton);
  EXPECT_EQ(BST_CHECKED, check.GetCheck());
  EXPECT_EQ(1u, Count(4100, BN_CLICKED));
  check.SetCheck(BST_UNCHECKED);
  EXPECT_EQ(1u, Count(4100, BN_CLICKED));  // setting the state is not a click
  check.EnableWindow(FALSE);
  EXPECT_FALSE(check.IsWindowEnabled());
  EXPECT_TRUE(check.GetStyle() & WS_DISABLED);
  check.ShowWindow(SW_HIDE);
  EXPECT_FALSE(check.IsWindowVisible());
  // Destroyed while the dialog still lives, so the lookup after it shows the parent has let go of
  // the id.
  check.DestroyWindow();
  EXPECT_EQ(nullptr, dlg.GetDlgItem(4100));
}

TEST_F(ControlsTest, FontGoesToTheControlAndComesBack) {
  CEdit* edit = Item<CEdit>(IDC_EDIT);
  CFont* before = edit->GetFont();
  ASSERT_NE(nullptr, before);
  LOGFONT lf{};
  ASSERT_TRUE(before->GetLogFont(&lf));
  {
    CFont big;
    // The size is in tenths of a point: 160 is 16 points, against the dialog's 8. The font object
    // dies at the end of this block, before the edit's font is read.
    ASSERT_TRUE(big.CreatePointFont(160, u"微软雅黑"));
    edit->SetFont(&big);
  }  // the window keeps its own copy
  LOGFONT now{};
  ASSERT_TRUE(edit->GetFont()->GetLogFont(&now));
  EXPECT_LT(now.lfHeight, lf.lfHeight);  // taller (heights are negative)
  EXPECT_EQ(CString(u"微软雅黑"), CString(now.lfFaceName));
}

}  // namespace
