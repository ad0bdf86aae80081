// The common controls from a template: tab, spin with buddy, progress, tree
// with check boxes, report list, rich edit links, date-time, tooltips.
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QTabBar>
#include <QTableView>
#include <QTextBrowser>
#include <QToolButton>

#include "Controls.h"
#include "ControlsEx.h"
#include "Dialog.h"
#include "UiTest.h"

namespace ui = loom::ui;

namespace {

// These numbers tie the template, the data exchange and the message map together; each control
// must have the same one in all three.
constexpr int IDC_TAB = 6001;
constexpr int IDC_AMOUNT = 6002;
constexpr int IDC_SPIN = 6003;
constexpr int IDC_PROGRESS = 6004;
constexpr int IDC_TREE = 6005;
constexpr int IDC_LIST = 6006;
constexpr int IDC_RICH = 6007;
constexpr int IDC_DATE = 6008;

// A dialog that keeps a record of the notices its controls send. Data exchange binds the members
// to the controls of template 9700, the message map leads each notice to a handler, and the
// handlers store what the tests compare afterwards.
class CCommonDlg : public CDialog {
 public:
  CCommonDlg() : CDialog(9700) {}
  CTabCtrl m_tab;
  CSpinButtonCtrl m_spin;
  CTreeCtrl m_tree;
  CListCtrl m_list;
  CRichEditCtrl m_rich;
  CDateTimeCtrl m_date;
  // The answer given to TCN_SELCHANGING: TRUE refuses the change of tab, FALSE lets it happen.
  BOOL m_bKeepTab = FALSE;
  // Codes from the tab, the date picker and the tree in the order they arrive. A test that looks
  // at several steps clears it in between.
  std::vector<UINT> m_codes;
  // The range of the link last clicked, with the end exclusive; -1 for both until a notice comes.
  CHARRANGE m_link{-1, -1};
  // The step of the latest spin notice, positive for up. Each notice overwrites the one before.
  int m_spinDelta = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override {
    // The members are usable only after the dialog has been created and this has run. The amount
    // box and the progress bar have no member, so tests fetch them with GetDlgItem.
    DDX_Control(pDX, IDC_TAB, m_tab);
    DDX_Control(pDX, IDC_SPIN, m_spin);
    DDX_Control(pDX, IDC_TREE, m_tree);
    DDX_Control(pDX, IDC_LIST, m_list);
    DDX_Control(pDX, IDC_RICH, m_rich);
    DDX_Control(pDX, IDC_DATE, m_date);
  }
  afx_msg void OnTabChanging(NMHDR*, LRESULT* result) {
    // Recorded before the answer is given, so a refused change still leaves a trace.
    m_codes.push_back(TCN_SELCHANGING);
    *result = m_bKeepTab;
  }
  afx_msg void OnTabChanged(NMHDR*, LRESULT*) { m_codes.push_back(TCN_SELCHANGE); }
  // ENLINK begins with the NMHDR, which makes the cast valid for this code. The range is copied
  // because the structure belongs to the sender.
  afx_msg void OnLink(NMHDR* hdr, LRESULT*) { m_link = reinterpret_cast<ENLINK*>(hdr)->chrg; }
  afx_msg void OnSpin(NMHDR* hdr, LRESULT*) { m_spinDelta = reinterpret_cast<NMUPDOWN*>(hdr)->iDelta; }
  afx_msg void OnDateChanged(NMHDR*, LRESULT*) { m_codes.push_back(DTN_DATETIMECHANGE); }
  afx_msg void OnTreeChanged(NMHDR*, LRESULT*) { m_codes.push_back(TVN_SELCHANGED); }
};
// Each entry matches a code together with a control's number; the list and the progress bar have
// none, so nothing they send is recorded.
BEGIN_MESSAGE_MAP(CCommonDlg, CDialog)
  ON_NOTIFY(TCN_SELCHANGING, IDC_TAB, &CCommonDlg::OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, IDC_TAB, &CCommonDlg::OnTabChanged)
  ON_NOTIFY(EN_LINK, IDC_RICH, &CCommonDlg::OnLink)
  ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN, &CCommonDlg::OnSpin)
  ON_NOTIFY(DTN_DATETIMECHANGE, IDC_DATE, &CCommonDlg::OnDateChanged)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, &CCommonDlg::OnTreeChanged)
END_MESSAGE_MAP()

class CommonControlsTest : public UiTest {
 protected:
  // The template must be registered before Create, which looks it up by its number. Showing the
  // dialog lets the tests work on visible controls.
  void SetUp() override {
    UiTest::SetUp();
    // The order of the controls matters: UDS_AUTOBUDDY takes the control just before the spin as
    // its buddy, so the amount box must stay directly in front of it. UDS_SETBUDDYINT then makes
    // the spin write its position into that box.
    ui::RegisterDialogTemplate(
        {9700,
         CString(u"通用控件"),
         330,
         210,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         8,
         {ui::Control(u"", IDC_TAB, u"SysTabControl32", WS_TABSTOP, 5, 5, 150, 60),
          ui::EditText(IDC_AMOUNT, 10, 30, 50, 14).Style(ES_NUMBER),
          ui::Control(u"", IDC_SPIN, u"msctls_updown32",
                      UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 60, 30, 10, 14),
          ui::Control(u"", IDC_PROGRESS, u"msctls_progress32", WS_BORDER, 5, 70, 150, 10),
          ui::Control(u"", IDC_TREE, u"SysTreeView32", TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_LINESATROOT | WS_BORDER, 5,
                      85, 150, 70),
          ui::Control(u"", IDC_LIST, u"SysListView32", LVS_REPORT | WS_BORDER, 165, 5, 160, 80),
          ui::Control(u"", IDC_RICH, u"RichEdit20W", ES_MULTILINE | ES_READONLY | WS_BORDER, 165, 90, 160, 40),
          ui::Control(u"", IDC_DATE, u"SysDateTimePick32", WS_TABSTOP, 165, 140, 80, 14)}});
    // If this fails, gtest skips the test body, which would otherwise use controls that do not
    // exist.
    ASSERT_TRUE(dlg.Create(9700));
    dlg.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // A tip is a window of its own and never part of the dialog's picture: none for that test.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (name != "TooltipsOnWindows") loom::ui::testing::SaveScreenshot(dlg, "common_controls_" + name);
    // The window goes only after its picture has been taken, and before the base class cleans up.
    dlg.DestroyWindow();
    UiTest::TearDown();
  }
  // gtest builds a new fixture for each test, so the recorded notices start out empty.
  CCommonDlg dlg;
};

TEST_F(CommonControlsTest, TabSelectionByMessageAndByTheUser) {
  EXPECT_EQ(0, dlg.m_tab.InsertItem(0, u"基本信息"));
  EXPECT_EQ(1, dlg.m_tab.InsertItem(1, u"工序"));
  EXPECT_EQ(2, dlg.m_tab.GetItemCount());
  EXPECT_EQ(0, static_cast<int>(dlg.m_tab.SendMessage(TCM_GETCURSEL)));
  // SetCurSel returns the tab that was selected before, here 0, not the new one.
  EXPECT_EQ(0, dlg.m_tab.SetCurSel(1));
  EXPECT_EQ(1, dlg.m_tab.GetCurSel());
  EXPECT_TRUE(dlg.m_codes.empty());  // the program's change is not announced
  auto* bar = dlg.m_tab.GetWidget()->findChild<QTabBar*>();
  bar->setCurrentIndex(0);  // as a click does
  // A change by the user is announced twice: first as a question that can be refused, then as a
  // fact.
  EXPECT_EQ(dlg.m_codes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
  dlg.m_codes.clear();
  dlg.m_bKeepTab = TRUE;
  bar->setCurrentIndex(1);
  // The bar was asked for tab 1, but the refusal puts it back to 0, and no TCN_SELCHANGE follows.
  EXPECT_EQ(0, dlg.m_tab.GetCurSel());
  EXPECT_EQ(dlg.m_codes, (std::vector<UINT>{TCN_SELCHANGING}));
  CRect page(0, 0, 200, 100);
  // With FALSE a window rectangle is turned into the area for the page, so its top moves down to
  // make room for the tabs.
  dlg.m_tab.AdjustRect(FALSE, &page);
  EXPECT_GT(page.top, 0);
  EXPECT_EQ(CString(u"工序"), dlg.m_tab.GetItemText(1));
}

TEST_F(CommonControlsTest, SpinStepsItsBuddyWithinTheRange) {
  CWnd* amount = dlg.GetDlgItem(IDC_AMOUNT);
  // Nobody set the buddy by hand; it comes from UDS_AUTOBUDDY and the order in the template.
  EXPECT_EQ(amount, dlg.m_spin.GetBuddy());
  dlg.m_spin.SetRange32(0, 3);
  dlg.m_spin.SetPos32(2);
  CString text;
  amount->GetWindowText(text);
  EXPECT_EQ(CString(u"2"), text);
  auto buttons = dlg.m_spin.GetWidget()->findChildren<QToolButton*>();
  // Checked before indexing. The first button is the one that counts up, as the clicks below show.
  ASSERT_EQ(2, buttons.size());
  buttons[0]->click();
  buttons[0]->click();  // stops at the upper bound
  // From 2 the first click leads to 3, and the second leaves it there because the range ends at 3.
  EXPECT_EQ(3, dlg.m_spin.GetPos32());
  EXPECT_EQ(1, dlg.m_spinDelta);
  amount->SetWindowText(u"1");  // typed into the buddy
  // Preset to TRUE so that the FALSE expected below must have been written by the call.
  BOOL error = TRUE;
  // The position is read from the buddy's text, so what the user typed counts and not the last
  // position set.
  EXPECT_EQ(1, dlg.m_spin.GetPos32(&error));
  EXPECT_FALSE(error);
  dlg.m_spin.SetPos32(99);
  // A position set by the program is held within the range too: 99 becomes 3.
  EXPECT_EQ(3, dlg.m_spin.GetPos32());
}

TEST_F(CommonControlsTest, ProgressPositionAndSteps) {
  auto* progress = static_cast<CProgressCtrl*>(dlg.GetDlgItem(IDC_PROGRESS));
  progress->SetRange32(0, 50);
  // SetPos returns the position it replaces, hence 0 here and not 20.
  EXPECT_EQ(0, progress->SetPos(20));
  EXPECT_EQ(20, progress->GetPos());
  progress->SetStep(5);
  progress->StepIt();
  EXPECT_EQ(25, progress->GetPos());
  progress->SetPos(500);
  // 500 lies beyond the range of 0 to 50 and is held at its end.
  EXPECT_EQ(50, progress->GetPos());
}

TEST_F(CommonControlsTest, TreeItemsChecksAndWalk) {
  HTREEITEM root = dlg.m_tree.InsertItem(u"全部工序");
  HTREEITEM a = dlg.m_tree.InsertItem(u"织片", root);
  HTREEITEM b = dlg.m_tree.InsertItem(u"套口", root);
  // TVI_FIRST puts this item ahead of the two inserted earlier, so the children run 横机, 织片, 套口.
  // The sibling checks below follow that order.
  HTREEITEM first = dlg.m_tree.InsertItem(u"横机", root, TVI_FIRST);
  dlg.m_tree.SetItemData(b, 7);
  // The count covers the whole tree: the root and its three children.
  EXPECT_EQ(4u, dlg.m_tree.GetCount());
  EXPECT_EQ(root, dlg.m_tree.GetRootItem());
  EXPECT_EQ(first, dlg.m_tree.GetChildItem(root));
  EXPECT_EQ(a, dlg.m_tree.GetNextSiblingItem(first));
  EXPECT_EQ(b, dlg.m_tree.GetNextSiblingItem(a));
  EXPECT_EQ(nullptr, dlg.m_tree.GetNextSiblingItem(b));
  EXPECT_EQ(root, dlg.m_tree.GetParentItem(a));
  EXPECT_EQ(7u, dlg.m_tree.GetItemData(b));
  EXPECT_EQ(CString(u"套口"), dlg.m_tree.GetItemText(b));
  EXPECT_TRUE(dlg.m_tree.SetCheck(a));
  EXPECT_TRUE(dlg.m_tree.GetCheck(a));
  EXPECT_FALSE(dlg.m_tree.GetCheck(b));
  EXPECT_TRUE(dlg.m_tree.Expand(root, TVE_EXPAND));
  EXPECT_TRUE(dlg.m_tree.SelectItem(b));
  EXPECT_EQ(b, dlg.m_tree.GetSelectedItem());
  // Unlike the tab, the tree announces a selection made by the program. Checking and expanding an
  // item added no code to the list.
  EXPECT_EQ(dlg.m_codes, (std::vector<UINT>{TVN_SELCHANGED}));
  EXPECT_TRUE(dlg.m_tree.DeleteItem(a));
  // A handle to a deleted item can still be passed in: deleting fails and the text is empty,
  // instead of a crash or another item's data.
  EXPECT_FALSE(dlg.m_tree.DeleteItem(a));  // gone: the handle names nothing
  EXPECT_EQ(CString(), dlg.m_tree.GetItemText(a));
  EXPECT_EQ(3u, dlg.m_tree.GetCount());
}

TEST_F(CommonControlsTest, ReportListColumnsRowsAndSelection) {
  dlg.m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
  EXPECT_EQ(0, dlg.m_list.InsertColumn(0, u"款号", LVCFMT_LEFT, 60));
  EXPECT_EQ(1, dlg.m_list.InsertColumn(1, u"数量", LVCFMT_RIGHT, 50));
  EXPECT_EQ(0, dlg.m_list.InsertItem(0, u"K001"));
  EXPECT_EQ(1, dlg.m_list.InsertItem(1, u"K002"));
  EXPECT_TRUE(dlg.m_list.SetItemText(0, 1, u"120"));
  // Row 5 does not exist; the call must fail and not add a row.
  EXPECT_FALSE(dlg.m_list.SetItemText(5, 1, u"x"));
  EXPECT_EQ(CString(u"120"), dlg.m_list.GetItemText(0, 1));
  dlg.m_list.SetItemData(1, 99);
  EXPECT_EQ(99u, dlg.m_list.GetItemData(1));
  // The third argument is the mask of states to change; a state left out of it would stay as it
  // was.
  dlg.m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(1u, dlg.m_list.GetSelectedCount());
  EXPECT_EQ(1, dlg.m_list.GetSelectionMark());
  POSITION pos = dlg.m_list.GetFirstSelectedItemPosition();
  ASSERT_NE(nullptr, pos);
  // The call returns the current row and moves the position on to the next selected one. Row 1 is
  // the only one selected, so the position ends as null, which is what stops the usual loop.
  EXPECT_EQ(1, dlg.m_list.GetNextSelectedItem(pos));
  EXPECT_EQ(nullptr, pos);
  EXPECT_TRUE(dlg.m_list.SetCheck(0));
  EXPECT_TRUE(dlg.m_list.GetCheck(0));
  EXPECT_TRUE(dlg.m_list.DeleteItem(0));
  EXPECT_EQ(1, dlg.m_list.GetItemCount());
  // Deleting row 0 moves K002 up, so a row number kept from before the deletion now means another
  // row.
  EXPECT_EQ(CString(u"K002"), dlg.m_list.GetItemText(0, 0));
}

TEST_F(CommonControlsTest, RichEditShowsLinksAndReportsTheirClick) {
  // The control sends EN_LINK only when the event mask asks for it.
  dlg.m_rich.SetEventMask(ENM_LINK);
  dlg.m_rich.SetWindowText(u"帮助视频：https://example.com/help.mp4 请查看");
  CString text;
  dlg.m_rich.GetWindowText(text);
  EXPECT_EQ(CString(u"帮助视频：https://example.com/help.mp4 请查看"), text);
  auto* browser = qobject_cast<QTextBrowser*>(dlg.m_rich.GetWidget());
  ASSERT_NE(nullptr, browser);
  const QString html = browser->toHtml();
  // The link's target is taken from the HTML the control made, so the click below carries the same
  // text a real one would.
  const qsizetype at = html.indexOf(QStringLiteral("href=\""));
  ASSERT_GE(at, 0);
  // 6 is the length of href=" and is skipped at the front. With at = 100 and the closing quote at
  // 120, the target is the 14 characters from 106.
  const QString href = html.mid(at + 6, html.indexOf(u'"', at + 6) - at - 6);
  emit browser->anchorClicked(QUrl(href));  // as a click on the link does
  // The five characters 帮助视频： stand before the link, so it begins at 5. It is 28 characters long
  // and ends before 33, which leaves out the space behind it.
  EXPECT_EQ(5, dlg.m_link.cpMin);
  EXPECT_EQ(33, dlg.m_link.cpMax);
  EXPECT_EQ(CString(u"https://example.com/help.mp4"), dlg.m_rich.GetTextRange(5, 33));
}

TEST_F(CommonControlsTest, DateTimeValueAndChangeNotice) {
  COleDateTime day(2024, 3, 15, 0, 0, 0);
  EXPECT_TRUE(dlg.m_date.SetTime(day));
  COleDateTime back;
  EXPECT_EQ(GDT_VALID, dlg.m_date.GetTime(back));
  EXPECT_EQ(2024, back.GetYear());
  EXPECT_EQ(15, back.GetDay());
  // A date set by the program is not announced; only the change made in the widget below is.
  EXPECT_TRUE(dlg.m_codes.empty());
  auto* edit = qobject_cast<QDateTimeEdit*>(dlg.m_date.GetWidget());
  edit->setDate(QDate(2024, 4, 1));  // as the user picks
  EXPECT_EQ(dlg.m_codes, (std::vector<UINT>{DTN_DATETIMECHANGE}));
  EXPECT_FALSE(dlg.m_date.SetTimeNone());  // without DTS_SHOWNONE
}

TEST_F(CommonControlsTest, CalendarPopUpNamesMonthsAndWeekdaysInChinese) {
  auto* edit = qobject_cast<QDateTimeEdit*>(dlg.m_date.GetWidget());
  ASSERT_NE(nullptr, edit);
  // A date in December makes the month button show 十二月.
  edit->setDate(QDate(2026, 12, 19));
  QCalendarWidget* calendar = edit->calendarWidget();
  ASSERT_NE(nullptr, calendar);
  // Qt gives the parts of its calendar these object names. They are internal to Qt, so the checks
  // for null tell a renamed part from a wrong translation.
  auto* month = calendar->findChild<QToolButton*>(QStringLiteral("qt_calendar_monthbutton"));
  ASSERT_NE(nullptr, month);
  EXPECT_EQ(QStringLiteral("十二月"), month->text());
  auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
  ASSERT_NE(nullptr, days);
  QStringList header;
  // The calendar's model keeps the weekday names as data in its row 0. All columns are collected,
  // because the first day of the week and a column of week numbers can shift their places.
  for (int c = 0; c < days->model()->columnCount(); ++c) header << days->model()->index(0, c).data().toString();
  EXPECT_TRUE(header.contains(QStringLiteral("周一"))) << header.join(u' ').toStdString();
  EXPECT_FALSE(header.contains(QStringLiteral("Mon"))) << header.join(u' ').toStdString();
}

TEST_F(CommonControlsTest, TooltipsOnWindows) {
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&dlg));
  CWnd* amount = dlg.GetDlgItem(IDC_AMOUNT);
  EXPECT_TRUE(tips.AddTool(amount, u"数量"));
  EXPECT_EQ(QStringLiteral("数量"), amount->GetWidget()->toolTip());
  tips.UpdateTipText(u"件数", amount);
  EXPECT_EQ(CString(u"件数"), tips.GetToolText(amount));
  tips.Activate(FALSE);
  // Switching the tips off clears the widget's own tip, but the control keeps the text and
  // restores it when switched on again.
  EXPECT_TRUE(amount->GetWidget()->toolTip().isEmpty());
  tips.Activate(TRUE);
  EXPECT_EQ(QStringLiteral("件数"), amount->GetWidget()->toolTip());
  tips.DestroyWindow();
}

// Three tools share one window: one for all of it, whose text would come from a callback, and two
// with rectangles. The last mouse position relayed decides which of them shows.
TEST_F(CommonControlsTest, TooltipToolsWithRectanglesFollowRelayedMoves) {
  CToolTipCtrl tips;
  ASSERT_TRUE(tips.Create(&dlg));
  CWnd* amount = dlg.GetDlgItem(IDC_AMOUNT);
  const CRect left(0, 0, 10, 10), right(20, 0, 30, 10);
  ASSERT_TRUE(tips.AddTool(amount, LPSTR_TEXTCALLBACK, nullptr, 1));
  ASSERT_TRUE(tips.AddTool(amount, u"左", &left, 2));
  ASSERT_TRUE(tips.AddTool(amount, u"右", &right, 3));
  EXPECT_TRUE(tips.IsCallbackTool(amount, 1));
  // Nothing in this dialog answers the request for a text, so the callback tool stays empty.
  EXPECT_TRUE(tips.GetToolText(amount, 1).IsEmpty());
  // Builds the mouse message a message loop would relay. The handle selects the window, and the
  // point is packed into lParam in that window's own coordinates.
  auto move = [&](int x, int y) {
    MSG msg{};
    msg.hwnd = amount->m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.lParam = MAKELPARAM(x, y);
    tips.RelayEvent(&msg);
  };
  // Nothing relayed yet: only the callback tool covers the window, and it has no text.
  EXPECT_TRUE(tips.GetShownText(amount).IsEmpty());
  // 5 lies in the left rectangle, 0 to 10, and 25 in the right one, 20 to 30. 15 falls in the gap,
  // where only the callback tool with its empty text remains.
  const struct {
    int x, y;
    const char16_t* shown;
  } moves[] = {{5, 5, u"左"}, {25, 5, u"右"}, {15, 5, u""}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.x);
    move(m.x, m.y);
    EXPECT_EQ(tips.GetShownText(amount), CString(m.shown));
    // The widget's own tip has to follow as well, since that is what Qt displays.
    EXPECT_EQ(amount->GetWidget()->toolTip(), QString::fromStdU16String(m.shown));
  }
  EXPECT_EQ(tips.GetRelayedCount(), 3);
  MSG click{};
  click.hwnd = amount->m_hWnd;
  click.message = WM_LBUTTONDOWN;
  tips.RelayEvent(&click);  // only moves count
  EXPECT_EQ(tips.GetRelayedCount(), 3);
  // A tool for the whole window added last shows wherever the pointer is.
  ASSERT_TRUE(tips.AddTool(amount, u"整体"));
  // The pointer still counts as being at 15, 5, where the empty callback tool showed before. The
  // new tool covers the same window and takes precedence over it.
  EXPECT_EQ(tips.GetShownText(amount), CString(u"整体"));
  tips.Activate(FALSE);
  EXPECT_TRUE(tips.GetShownText(amount).IsEmpty());
  // The tips go first, while the dialog and the window they refer to still exist.
  tips.DestroyWindow();
}

}  // namespace
