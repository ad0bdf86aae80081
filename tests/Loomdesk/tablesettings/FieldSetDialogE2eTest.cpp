// The field display settings dialog against loomserve, shown offscreen: a
// hidden field clicked into the shown grid, a shown one dragged, "保存" posts,
// writes the local table, tells the main window and closes; a refused save
// keeps the dialog open; then the dialog's cases as a table.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <functional>

#include "BCGPGridCtrlEx.h"
#include "DBGlobalSet.h"
#include "DlgDesktop.h"
#include "DlgFieldSet.h"
#include "DlgFieldTypeSet.h"
#include "DlgPopValueWithTipStaitc.h"
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "SmallDialogs.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "UiTest.h"

namespace {

// The main window: counts the news of saved settings.
class CMainStandIn : public CWnd {
 public:
  // Runs on over the whole test, so a test with two successful saves expects 2.
  int m_changes = 0;

 protected:
  // Counts the message and still hands it to CWnd, so the window otherwise behaves as usual.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_FIELD_SETTINGS_CHANGED) ++m_changes;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Field names in the order the rows are displayed. Column 1 holds the field name; columns 0 and 2
// hold the captions the user sees.
std::vector<CString> Names(CDragRowGrid* grid) {
  std::vector<CString> names;
  for (int r = 0; r < grid->GetRowCount(); ++r) names.push_back(grid->GetRow(r)->GetItem(1)->GetLabel());
  return names;
}

// Returns -1 for a field that is not in this grid, which the tests also use to prove that a field
// has left it.
int RowOf(CDragRowGrid* grid, const CString& field) {
  const std::vector<CString> names = Names(grid);
  const auto found = std::find(names.begin(), names.end(), field);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

// Sends the message straight to the grid, with the point in the grid's client coordinates, so no
// real pointer is involved.
void Mouse(CDragRowGrid* grid, UINT message, UINT flags, CPoint pt) {
  grid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
}

// A click on the row's caption cell, as the user makes it.
void ClickRow(CDragRowGrid* grid, int row) {
  const CRect r = grid->GetRow(row)->GetRect();
  // 30 pixels right of the row header, because a press on the header itself is how DragRow starts
  // a drag.
  const CPoint pt(grid->GetRowHeaderRect().right + 30, r.CenterPoint().y);
  Mouse(grid, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  Mouse(grid, WM_LBUTTONUP, 0, pt);
}

// A drag by the row header, dropped before the target row.
void DragRow(CDragRowGrid* grid, int from, int to) {
  // Builds a point in the row header at the row's centre plus dy; the row's rectangle is read anew
  // at each call.
  auto header = [grid](int row, int dy) {
    const CRect r = grid->GetRow(row)->GetRect();
    return CPoint(grid->GetRowHeaderRect().left + 5, r.CenterPoint().y + dy);
  };
  const int h = grid->GetRowHeight();
  Mouse(grid, WM_LBUTTONDOWN, MK_LBUTTON, header(from, 0));
  // The first move goes one full row toward the target, so the drag is under way before the
  // pointer arrives. DragRow(grid, 3, 1) presses on row 3, moves one row up, then goes to row 1.
  Mouse(grid, WM_MOUSEMOVE, MK_LBUTTON, header(from, to < from ? -h : h));
  // A quarter row above the centre lies in the target's upper half, which drops the row before the
  // target; the release must use the same point.
  Mouse(grid, WM_MOUSEMOVE, MK_LBUTTON, header(to, -h / 4));
  Mouse(grid, WM_LBUTTONUP, 0, header(to, -h / 4));
}

// Texts of the alerts open now; an alert whose content is another kind of dialog is passed over.
std::vector<CString> AlertTexts() {
  std::vector<CString> texts;
  for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts()) {
    if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
  }
  return texts;
}

// Called before a case so that HasAlert cannot find a text that an earlier case left open.
void CloseAlerts() {
  const std::vector<CMFCDesktopAlertMid*> alerts = CMFCDesktopAlertMid::OpenAlerts();  // closing changes the list
  for (CMFCDesktopAlertMid* alert : alerts) alert->DestroyWindow();
}

// Compares the whole text, so a tip that merely contains the words does not count.
bool HasAlert(const CString& text) {
  const std::vector<CString> texts = AlertTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Each test starts from the service's default field settings plus two changed fields. Answers are
// queued on the responder before a modal call, since DoModal does not return until the dialog has
// ended.
class FieldSetDialogE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    loom::ui::testing::TestApplication();
    // Both configuration folders lie in the temp folder, so the local tables the dialog writes
    // stay inside this test.
    SetTableConfigUserBaseFolder(CString(folder_.Path().string() + "/user"));
    SetTableConfigProgramFolder(CString(folder_.Path().string() + "/program/"));
    // The window must exist before it is made the main window: it owns the dialogs and receives
    // the news of saved settings.
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"主窗口", WS_POPUP, CRect(0, 0, 1100, 800), nullptr, 0));
    main_.ShowWindow(SW_SHOW);
    AfxSetMainWnd(&main_);
    theApp().m_currentUser.nLevel = 1;
    theApp().m_currentUser.cUserID = u"admin";  // a manager
    // The reset comes first because it restores the defaults: it clears what an earlier test
    // stored, and would also undo the changes below if it came after them.
    ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
    // The order table's required field and the field above a level-1 user.
    Change(0, u"cWeaveOrder", [](CDBGridFieldSet& s) { s.MustFill = 1; });
    Change(0, u"fUnitPrice", [](CDBGridFieldSet& s) { s.nLevel = 2; });
    SeparateWeb(1);
  }
  // The main window pointer is cleared before the window goes, so nothing can reach a destroyed
  // window through it, and deferred deletes run before the base class tears down its part.
  void TearDown() override {
    CloseAlerts();
    AfxSetMainWnd(nullptr);
    main_.DestroyWindow();
    loom::testing::FlushDeferredDeletes();
    HttpsE2eTest::TearDown();
  }
  // Sets whether the mobile display has settings of its own: 1 gives the dialog its tabs, 0 makes
  // one move count for both displays.
  static void SeparateWeb(int on) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"移动端显示独立配置", u"DEMO01", on, CString()));
  }
  // Fetches the whole list, edits one entry and sends the whole list back. The assertions need a
  // void return and leave just this helper when they fail; the calling test goes on.
  static void Change(int index, const CString& field, const std::function<void(CDBGridFieldSet&)>& edit) {
    CDBGridFieldSetList list;
    ASSERT_TRUE(list.RequestListByIndex(index));
    CDBGridFieldSet* setting = list.FindByFieldName(field);
    ASSERT_NE(setting, nullptr);
    edit(*setting);
    ASSERT_TRUE(list.RequestUpdate());
  }
  // Asks the service anew at each call, so it shows what was stored and not what a dialog holds.
  // The result is a copy because the list ends with this function; an unknown field gives a newly
  // made setting, not null.
  static std::unique_ptr<CDBGridFieldSet> Stored(int index, const CString& field) {
    CDBGridFieldSetList list;
    list.RequestListByIndex(index);
    auto copy = std::make_unique<CDBGridFieldSet>();
    if (const CDBGridFieldSet* setting = list.FindByFieldName(field)) copy->Copy(*setting);
    return copy;
  }
  // Runs the dialog on a screen (-1: none set); `act` works it and answers the button to press.
  int Run(int screen, std::function<int(CDlgFieldSet&)> act) {
    // Queued before DoModal, which would otherwise block. Pending events are run first so that
    // `act` meets a dialog that has finished opening.
    responder_.AnswerDialog(u"CDlgFieldSet", 0, [act](CWnd& wnd) {
      PumpEvents();
      return act(dynamic_cast<CDlgFieldSet&>(wnd));
    });
    CDlgFieldSet dlg(&main_);
    // With -1 the setter is not called at all, which leaves the choice of the screen to the
    // dialog.
    if (screen >= 0) dlg.SetScreenIndex(screen);
    return static_cast<int>(dlg.DoModal());
  }

  TempFolder folder_;
  CMainStandIn main_;
  // A member and not a local of Run, so a test can queue further answers before or during a Run.
  loom::ui::testing::ModalResponder responder_;
};

TEST_F(FieldSetDialogE2e, ClickDragAndSaveReachTheServiceTheTableAndThePages) {
  // Filled inside the dialog and compared with the stored numbers after the save.
  std::vector<CString> order;
  const int result = Run(0, [&](CDlgFieldSet& dlg) {
    CDragRowGrid* hidden = dlg.GetHiddenGrid();
    CDragRowGrid* shown = dlg.GetShownGrid();
    // The item data of the list holds the screen number, which need not equal the position in the
    // list.
    EXPECT_EQ(dlg.GetScreenList().GetItemData(dlg.GetScreenList().GetCurSel()), 0u);
    loom::ui::testing::SaveScreenshot(dlg, "field_settings_screen0");
    const int row = RowOf(hidden, u"cUserDefine1");
    // The lambda returns a button, so a fatal assertion cannot be used in it; the check is
    // repeated by hand and the dialog cancelled before a row of -1 is clicked.
    EXPECT_GE(row, 0);
    if (row < 0) return IDCANCEL;
    ClickRow(hidden, row);
    EXPECT_EQ(RowOf(hidden, u"cUserDefine1"), -1);
    EXPECT_GE(RowOf(shown, u"cUserDefine1"), 0);
    // The first five shown rows A B C D E: D from 3 to 1.
    const std::vector<CString> before = Names(shown);
    // Sort numbers start at 1, so the row at position i carries i + 1.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.GetSettings().FindByFieldName(before[i])->nSortId, i + 1);
    DragRow(shown, 3, 1);
    // Indexed by the old order: D takes number 2, B goes from 2 to 3 and C from 3 to 4, while A
    // and E keep 1 and 5.
    const int expected[] = {1, 3, 4, 2, 5};  // A B C D E
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.GetSettings().FindByFieldName(before[i])->nSortId, expected[i]) << i;
    // The same move seen as rows: A D B C E. The stored numbers are checked against this order
    // after the save.
    order = {before[0], before[3], before[1], before[2], before[4]};
    const std::vector<CString> after = Names(shown);
    EXPECT_EQ(std::vector<CString>(after.begin(), after.begin() + 5), order);
    loom::ui::testing::SaveScreenshot(dlg, "field_settings_moved");
    return IDOK;
  });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(order.size(), 5u);
  EXPECT_EQ(Stored(0, u"cUserDefine1")->bShow, 1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Stored(0, order[i])->nSortId, i + 1) << order[i].ToUtf8();
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(ReadTableAttrXml(GetUserTableConfigDir() + u"XmlConfigWeavingOrderSearch.XML", attr));
  // The save also has to reach the local table file of screen 0, read back here from the user
  // folder.
  EXPECT_EQ(attr.mapColumns.at(u"cUserDefine1").isShow, 1);
  EXPECT_EQ(main_.m_changes, 1);

  // A refused save keeps the dialog open with the edits; the second press retries.
  long long kept = 0;
  // Queued before Run adds its own answer, so this one serves the first press and Run's the
  // second, both within the same DoModal.
  responder_.AnswerDialog(u"CDlgFieldSet", IDOK, [&](CWnd& wnd) {
    CDBGridFieldSet* first = dynamic_cast<CDlgFieldSet&>(wnd).GetSettings().GetAtIndex(0);
    // Swapping with 0 puts the unknown id into the setting and keeps the real one in `kept`; the
    // same swap in the second answer puts it back, so the retry can succeed.
    std::swap(kept, first->ID);  // an id the service does not know refuses the whole list
    first->ShowName = u"编号";
    return IDOK;
  });
  const int retried = Run(0, [&](CDlgFieldSet& dlg) {
    EXPECT_TRUE(HasAlert(u"保存失败！"));
    EXPECT_TRUE(dlg.IsWindowVisible());
    EXPECT_EQ(dlg.GetSettings().GetAtIndex(0)->ShowName, CString(u"编号"));
    std::swap(kept, dlg.GetSettings().GetAtIndex(0)->ID);
    return IDOK;
  });
  EXPECT_EQ(retried, IDOK);
  // Nothing left over proves that the dialog asked twice, which means the refused save did not
  // close it.
  EXPECT_EQ(responder_.Pending(), 0u);
  // One more than after the first save: the refused attempt sent no news.
  EXPECT_EQ(main_.m_changes, 2);
}

// One case of the dialog: the factory's web switch, the tab, what the user does, and what must follow.
struct DialogCase {
  const char* name;
  int separateWeb;
  int screen;  // -1: the opener sets none
  // Left empty when the case only looks at how the dialog opens.
  std::function<void(CDlgFieldSet&, loom::ui::testing::ModalResponder&)> act;
  int press;                                       // the button that ends the dialog
  std::function<void(CDlgFieldSet&)> inside = {};  // checks while it is still open
  std::function<void()> after = {};                // checks against the service afterwards
};

TEST_F(FieldSetDialogE2e, DialogCases) {
  auto listed = [](CDlgFieldSet& d, int screen) {
    for (int i = 0; i < d.GetScreenList().GetCount(); ++i)
      if (static_cast<int>(d.GetScreenList().GetItemData(i)) == screen) return true;
    return false;
  };
  // Setting the tab from code sends no notification, so TCN_SELCHANGE is sent by hand, as the
  // control does after a user's click.
  auto selectTab = [](CDlgFieldSet& d, int tab) {
    d.GetTabs().SetCurSel(tab);
    NMHDR note{d.GetTabs().m_hWnd, IDC_FIELDSET_TABS, TCN_SELCHANGE};
    d.SendMessage(WM_NOTIFY, IDC_FIELDSET_TABS, reinterpret_cast<LPARAM>(&note));
  };
  // Chooses by screen number through the item data. Like the tab, the list box reports nothing
  // when code selects an item, so LBN_SELCHANGE is sent as well.
  auto selectScreen = [](CDlgFieldSet& d, int screen) {
    CBCGPListBox& list = d.GetScreenList();
    for (int i = 0; i < list.GetCount(); ++i)
      if (static_cast<int>(list.GetItemData(i)) == screen) list.SetCurSel(i);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIELDSET_SCREENS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
  };
  // Returns nothing, so the assertion can stop the click on a missing row; it leaves this lambda
  // only, and the case goes on to its checks.
  auto click = [](CDragRowGrid* grid, const CString& field) {
    const int row = RowOf(grid, field);
    ASSERT_GE(row, 0) << field.ToUtf8();
    ClickRow(grid, row);
  };
  const DialogCase cases[] = {
      {"opened without a screen: the first, its fields",
       1,
       -1,
       {},
       IDCANCEL,
       [&](CDlgFieldSet& d) {
         EXPECT_EQ(d.GetScreenList().GetItemData(d.GetScreenList().GetCurSel()), 0u);
         EXPECT_GE(RowOf(d.GetShownGrid(), u"cSalesCode"), 0);
         EXPECT_TRUE(d.GetTabs().IsWindowVisible());
         // Screen 19 is absent from the list under the first tab; the web tab case below expects
         // it there.
         EXPECT_FALSE(listed(d, 19));
       }},
      {"no separate web settings: no tabs, a move sets both flags", 0, 0,
       [&](CDlgFieldSet& d, auto&) { click(d.GetShownGrid(), u"cMemo"); }, IDOK,
       [&](CDlgFieldSet& d) { EXPECT_FALSE(d.GetTabs().IsWindowVisible()); },
       [&] {
         // Without separate web settings one click clears both flags.
         EXPECT_EQ(Stored(0, u"cMemo")->bShow, 0);
         EXPECT_EQ(Stored(0, u"cMemo")->bShowWeb, 0);
       }},
      {"web tab: a move changes the web flag only; screen 19 is listed",
       1,
       0,
       [&](CDlgFieldSet& d, auto&) {
         // The tab is changed before the click, because the open tab decides which flag the move
         // changes.
         selectTab(d, 1);
         EXPECT_TRUE(listed(d, 19));
         click(d.GetShownGrid(), u"cMemo");
       },
       IDOK,
       {},
       [&] {
         EXPECT_EQ(Stored(0, u"cMemo")->bShow, 1);
         EXPECT_EQ(Stored(0, u"cMemo")->bShowWeb, 0);
       }},
      {"opened on screen 19 under the PC tab: its fields, no item chosen",
       1,
       19,
       {},
       IDCANCEL,
       [&](CDlgFieldSet& d) {
         // Screen 19 is not listed under this tab, so no item can be selected, yet its fields are
         // loaded into the grids.
         EXPECT_EQ(d.GetScreenList().GetCurSel(), LB_ERR);
         EXPECT_GT(d.GetHiddenGrid()->GetRowCount(), 0);
       }},
      {"a required field stays shown, with the red tip", 1, 0,
       [&](CDlgFieldSet& d, auto&) { click(d.GetShownGrid(), u"cWeaveOrder"); }, IDOK,
       [&](CDlgFieldSet& d) {
         // The click on the required field is refused with a tip, the row stays, and the save that
         // follows stores it as shown.
         EXPECT_GE(RowOf(d.GetShownGrid(), u"cWeaveOrder"), 0);
         EXPECT_TRUE(HasAlert(u"必填字段不能不显示！"));
       },
       [&] { EXPECT_EQ(Stored(0, u"cWeaveOrder")->bShow, 1); }},
      {"a field above the user's level is in neither grid, keeps its number and is saved", 1, 0,
       [&](CDlgFieldSet& d, auto&) {
         // The field appears in no grid, so its name is edited directly in the settings. Moving
         // another field then makes the dialog work on the order, and number 9 must survive that
         // and the save.
         d.GetSettings().FindByFieldName(u"fUnitPrice")->ShowName = u"单价(高)";
         click(d.GetHiddenGrid(), u"cUserDefine2");
       },
       IDOK,
       [&](CDlgFieldSet& d) {
         EXPECT_EQ(RowOf(d.GetShownGrid(), u"fUnitPrice"), -1);
         EXPECT_EQ(RowOf(d.GetHiddenGrid(), u"fUnitPrice"), -1);
         EXPECT_EQ(d.GetSettings().FindByFieldName(u"fUnitPrice")->nSortId, 9);
       },
       [&] {
         EXPECT_EQ(Stored(0, u"fUnitPrice")->ShowName, CString(u"单价(高)"));
         EXPECT_EQ(Stored(0, u"fUnitPrice")->nSortId, 9);
       }},
      {"system names: the caption with its system name", 1, 0,
       [&](CDlgFieldSet& d, auto&) {
         // CheckDlgButton changes the mark without a click message, so the dialog is told by hand.
         d.CheckDlgButton(IDC_FIELDSET_SYSTEM_NAMES, BST_CHECKED);
         d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIELDSET_SYSTEM_NAMES, BN_CLICKED), 0);
       },
       IDCANCEL,
       [&](CDlgFieldSet& d) {
         EXPECT_FALSE(d.GetShownGrid()->GetColumnsInfo().GetColumnVisible(0));
         EXPECT_TRUE(d.GetShownGrid()->GetColumnsInfo().GetColumnVisible(2));
         const int row = RowOf(d.GetShownGrid(), u"cWeaveOrder");
         // Caption, then the system name in brackets, then " *" because the field was made
         // required before the dialog opened.
         EXPECT_EQ(d.GetShownGrid()->GetRow(row)->GetItem(2)->GetLabel(), CString(u"加工单号(加工单号) *"));
       }},
      {"a screen switch saves and applies the screen left",
       1,
       0,
       [&](CDlgFieldSet& d, auto&) {
         // Edits screen 0 in two ways before leaving it. The dialog is cancelled later, so finding
         // both edits afterwards shows that the switch itself saved them.
         d.GetSettings().FindByFieldName(u"cMemo")->ShowName = u"备注说明";
         click(d.GetShownGrid(), u"cMemo");
         selectScreen(d, 18);
         EXPECT_EQ(d.GetScreenIndex(), 18);
         EXPECT_EQ(d.GetHiddenGrid()->GetRowCount(), 10);
       },
       IDCANCEL,
       {},
       [&] {
         EXPECT_EQ(Stored(0, u"cMemo")->bShow, 0);
         tag_GridCtrl_TableAtrri attr;
         ASSERT_TRUE(ReadTableAttrXml(GetUserTableConfigDir() + u"XmlConfigWeavingOrderSearch.XML", attr));
         EXPECT_EQ(attr.mapColumns.at(u"cMemo").strColShowName, CString(u"备注说明"));
       }},
      {"a refused switch stays on its screen with the edits",
       1,
       0,
       [&](CDlgFieldSet& d, auto&) {
         click(d.GetShownGrid(), u"cMemo");
         // An id of 0 makes the service refuse the list as a whole, so the move of cMemo is not
         // stored either.
         d.GetSettings().GetAtIndex(0)->ID = 0;  // refused by the service
         selectScreen(d, 18);
         EXPECT_EQ(d.GetScreenIndex(), 0);
         // The user's choice in the list has to be taken back, or the list would show screen 18
         // beside the fields of screen 0.
         EXPECT_EQ(d.GetScreenList().GetItemData(d.GetScreenList().GetCurSel()), 0u);
         EXPECT_TRUE(HasAlert(u"保存失败！"));
         EXPECT_GE(RowOf(d.GetHiddenGrid(), u"cMemo"), 0);
       },
       IDCANCEL,
       {},
       [&] { EXPECT_EQ(Stored(0, u"cMemo")->bShow, 1); }},
      {"reset of this screen and of all restore the defaults",
       1,
       0,
       [&](CDlgFieldSet& d, auto& responder) {
         // Changes two screens at the service while the dialog is open. The first reset must
         // restore screen 0 and leave screen 18 alone; the second must restore screen 18 too.
         Change(0, u"cSalesCode", [](CDBGridFieldSet& s) { s.ShowName = u"改1"; });
         Change(18, u"cUserDefine1", [](CDBGridFieldSet& s) { s.ShowName = u"改2"; });
         // The confirmation is a modal box, so its answer is queued before the command is sent.
         responder.AnswerMessageBox(IDYES);
         d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIELDSET_RESET_SCREEN, BN_CLICKED), 0);
         EXPECT_EQ(d.GetSettings().FindByFieldName(u"cSalesCode")->ShowName, CString(u"生产单号"));
         EXPECT_EQ(Stored(18, u"cUserDefine1")->ShowName, CString(u"改2"));
         responder.AnswerMessageBox(IDYES);
         d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIELDSET_RESET_ALL, BN_CLICKED), 0);
       },
       IDCANCEL,
       {},
       [&] { EXPECT_EQ(Stored(18, u"cUserDefine1")->ShowName, CString(u"自定义1")); }},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cases that save leave their changes at the service, so each one starts with the steps of
    // SetUp again: the reset first, then the two changed fields.
    ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
    Change(0, u"cWeaveOrder", [](CDBGridFieldSet& s) { s.MustFill = 1; });
    Change(0, u"fUnitPrice", [](CDBGridFieldSet& s) { s.nLevel = 2; });
    SeparateWeb(c.separateWeb);
    CloseAlerts();
    // The checks in `inside` see the dialog after `act` and before the closing button is pressed.
    const int result = Run(c.screen, [&](CDlgFieldSet& d) {
      if (c.act) c.act(d, responder_);
      if (c.inside) c.inside(d);
      return c.press;
    });
    EXPECT_EQ(result, c.press);
    if (c.after) c.after();
  }
}

TEST_F(FieldSetDialogE2e, TypeDialogOpensOnTheFieldsTypeAndKeepsIt) {
  struct Case {
    const char* name;
    // The stored type number, not the position in the list: types 4, 5 and 7 open on position 2,
    // and type 8 on position 4.
    int type;
    const char16_t* category;
    int choose;                      // a type position to choose, -1 none
    const char16_t* chooseCategory;  // a category to choose by its caption, or null
    int opensOn;
    // The state right after opening, before a type is chosen; in these cases it is true just for
    // fields that open as a dictionary.
    bool categoriesEnabled;
    int storedType;
    const char16_t* storedCategory;
    bool prompted;
  } cases[] = {
      {"a date stays a date", 8, u"", -1, nullptr, 4, false, 8, u"", false},
      {"one decimal opens on 小数 and stays 4", 4, u"", -1, nullptr, 2, false, 4, u"", false},
      {"four decimals stay 7", 7, u"", -1, nullptr, 2, false, 7, u"", false},
      {"a dictionary field shows its category", 3, u"成衣尺码", -1, nullptr, 3, true, 3, u"成衣尺码", false},
      {"dictionary to text keeps the category", 3, u"成衣尺码", 0, nullptr, 3, true, 0, u"成衣尺码", false},
      {"decimals to integer", 5, u"", 1, nullptr, 2, false, 1, u"", false},
      {"text to a dictionary with a category", 0, u"", 3, u"仓库列表", 0, false, 3, u"仓库列表", false},
      {"a dictionary without a category is refused", 0, u"", 3, nullptr, 0, false, 0, u"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Neither a list position nor the -1 for no selection, so a dialog that never opened cannot
    // pass for either.
    int opened = -2;
    bool enabled = false;
    // A default answer lets the refusing prompt appear in the cases that expect it without leaving
    // a queued answer behind in the others.
    responder_.SetDefault(loom::ui::ModalKind::MessageBox, IDOK);
    // The recorded texts pile up over the cases, so a prompt is recognised by growth of the list
    // and not by its length alone.
    const size_t boxesBefore = responder_.MessageTexts().size();
    responder_.AnswerDialog(u"CDlgFieldTypeSet", IDOK, [&](CWnd& dlg) {
      auto* types = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_FIELDTYPE_TYPES));
      auto* categories = static_cast<CComboBox*>(dlg.GetDlgItem(IDC_FIELDTYPE_CATEGORIES));
      opened = types->GetCurSel();
      enabled = categories->IsWindowEnabled() != FALSE;
      if (std::string(c.name) == "text to a dictionary with a category")
        loom::ui::testing::SaveScreenshot(dlg, "field_type_dialog");
      if (c.choose >= 0) {
        types->SetCurSel(c.choose);
        // Choosing from code sends no CBN_SELCHANGE; without this message the dialog would not
        // learn of the new type.
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FIELDTYPE_TYPES, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(types->m_hWnd));
      }
      if (c.chooseCategory != nullptr) categories->SelectString(-1, c.chooseCategory);
      // The confirmation is sent from within the answer so that its outcome can be seen: an
      // accepted one hides the dialog, a refused one leaves it visible.
      dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return dlg.IsWindowVisible() ? IDCANCEL : 0;  // a refused confirmation is left by 取消
    });
    CDlgFieldTypeSet dlg(&main_);
    // Both members carry values in and out: set before DoModal, read again after a confirmed
    // dialog.
    dlg.FieldType = c.type;
    dlg.TreeCate = c.category;
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(opened, c.opensOn);
    EXPECT_EQ(enabled, c.categoriesEnabled);
    const bool prompted = responder_.MessageTexts().size() > boxesBefore;
    EXPECT_EQ(prompted, c.prompted);
    if (c.prompted) {
      EXPECT_EQ(responder_.MessageTexts().back(), CString(u"请选择字典类型"));
      EXPECT_EQ(result, IDCANCEL);
      // After a refusal the fields are not compared, since the dialog was left without a confirmed
      // choice.
      continue;
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.FieldType, c.storedType);
    EXPECT_EQ(dlg.TreeCate, CString(c.storedCategory));
  }
}

TEST_F(FieldSetDialogE2e, ValuePopUpOfEveryKind) {
  using Kind = CDlgPopValueWithTipStaitc::Kind;
  struct Case {
    const char* name;
    int kind;
    const char16_t* value;
    int allowEmpty;
    std::function<void(CDlgPopValueWithTipStaitc&)> act;
    // Read before `act` runs, so it describes the pop-up as it opened.
    const char16_t* shows;   // the selected entry's text (kinds 2 and 4), the edit's text (kind 1)
    const char16_t* result;  // null: refused, the dialog stays open
  } cases[] = {
      {"a new name", Kind::kText, u"旧名", 0, [](auto& d) { d.GetEdit().SetWindowText(u"  新名 "); }, u"旧名", u"新名"},
      {"an empty name refused", Kind::kText, u"旧名", 0, [](auto& d) { d.GetEdit().SetWindowText(u"   "); }, u"旧名",
       nullptr},
      {"an empty value allowed", Kind::kText, u"", 1, {}, u"", u""},
      {"red from 255", Kind::kColor, u"255", 0, {}, u"红色", u"255"},
      {"white from 16777215", Kind::kColor, u"16777215", 0, {}, u"白色", u"16777215"},
      {"not a number: black", Kind::kColor, u"abc", 0, {}, u"黑色", u"0"},
      {"no colour", Kind::kColor, u"255", 0, [](auto& d) { d.GetColors().SetCurSel(0); }, u"红色", u"-1"},
      {"the entry beginning with the value, from the second on", Kind::kChoice, u"1", 0, {}, u"1", u"1"},
      {"no value: the first entry", Kind::kChoice, u"", 0, {}, u"10", u"10"},
      {"no entry begins with it: refused", Kind::kChoice, u"3", 0, {}, u"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseAlerts();
    CString shown;
    bool stayed = false;
    responder_.AnswerDialog(u"CDlgPopValueWithTipStaitc", 0, [&](CWnd& wnd) {
      auto& d = dynamic_cast<CDlgPopValueWithTipStaitc&>(wnd);
      // Colours are numbers with red in the lowest byte, so 255 is red and 16777215, or 0xFFFFFF,
      // is white. With nothing selected no text is read and `shown` stays empty.
      if (c.kind == Kind::kColor && d.GetColors().GetCurSel() >= 0)
        d.GetColors().GetLBText(d.GetColors().GetCurSel(), shown);
      if (c.kind == Kind::kChoice && d.GetChoices().GetCurSel() >= 0)
        d.GetChoices().GetLBText(d.GetChoices().GetCurSel(), shown);
      if (c.kind == Kind::kText) d.GetEdit().GetWindowText(shown);
      if (std::string(c.name) == "red from 255") loom::ui::testing::SaveScreenshot(d, "value_popup_colour");
      if (c.act) c.act(d);
      // Confirms before the answer returns, so visibility afterwards tells acceptance from
      // refusal. A name of blanks is refused because the value is trimmed first, just as "  新名 "
      // comes back as "新名".
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      stayed = d.IsWindowVisible() != FALSE;
      return stayed ? IDCANCEL : 0;
    });
    CDlgPopValueWithTipStaitc dlg(&main_);
    dlg.SetInfo(u"修改", c.value, u"请输入", u"提示：字段的显示名称", c.allowEmpty, c.kind);
    // The order matters: "10" also begins with "1", so a search from the first entry would stop
    // there, while one that starts at the second finds "1". No entry begins with "3", which leaves
    // nothing selected.
    dlg.m_choices = {u"10", u"1", u"2"};
    const INT_PTR result = dlg.DoModal();
    EXPECT_EQ(shown, CString(c.shows));
    if (c.result == nullptr) {
      EXPECT_TRUE(stayed);
      EXPECT_EQ(result, IDCANCEL);
      // The alerts were closed at the start of the case, so this one comes from the refusal just
      // made.
      EXPECT_TRUE(HasAlert(u"请输入有效字符串"));
      continue;
    }
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.GetValue(), CString(c.result));
  }
}

// Right-click on a row of one grid: the menu shown, then a command answered with a value.
struct CommandCase {
  const char* name;
  int screen;
  bool hiddenGrid;
  const char16_t* field;
  UINT command;  // 0: the menu is only looked at
  // Queues answers for the dialogs that the command opens; left empty for a command that opens
  // none.
  std::function<void(loom::ui::testing::ModalResponder&)> answers;
  std::function<void(CDlgFieldSet&, const std::vector<CString>& menu)> check;
};

TEST_F(FieldSetDialogE2e, GridCommands) {
  // Makes a function that queues the answer to the value pop-up. The text is captured by copy
  // because the answer runs long after this call has returned.
  auto value = [](const CString& text) {
    return [text](loom::ui::testing::ModalResponder& r) {
      r.AnswerDialog(u"CDlgPopValueWithTipStaitc", IDOK, [text](CWnd& wnd) {
        auto& pop = dynamic_cast<CDlgPopValueWithTipStaitc&>(wnd);
        pop.GetEdit().SetWindowText(text);
        return 0;
      });
    };
  };
  // Points into the open dialog's own settings, so the checks see edits that were not saved.
  auto setting = [](CDlgFieldSet& d, const CString& field) { return d.GetSettings().FindByFieldName(field); };
  auto has = [](const std::vector<CString>& menu, const CString& text) {
    return std::find(menu.begin(), menu.end(), text) != menu.end();
  };
  const CommandCase cases[] = {
      {"a custom field offers 字段设置, another field not",
       0,
       true,
       u"cUserDefine3",
       0,
       {},
       [&](CDlgFieldSet&, const std::vector<CString>& menu) {
         // Read together with the next case: the command for the field's type belongs to custom
         // fields.
         EXPECT_TRUE(has(menu, u"字段设置"));
         EXPECT_TRUE(has(menu, u"设为必填"));
         EXPECT_TRUE(has(menu, u"设置权限"));  // the administrator is a manager
       }},
      {"no 字段设置 on a field that is not custom",
       0,
       false,
       u"cCusName",
       0,
       {},
       [&](CDlgFieldSet&, const std::vector<CString>& menu) { EXPECT_FALSE(has(menu, u"字段设置")); }},
      {"rename", 0, false, u"cCusName", ID_FIELDSET_RENAME, value(u"客户"),
       [&](CDlgFieldSet& d, auto&) {
         EXPECT_EQ(setting(d, u"cCusName")->ShowName, CString(u"客户"));
         // The grid must show the new name at once, not just the settings behind it.
         EXPECT_EQ(d.GetShownGrid()->GetRow(RowOf(d.GetShownGrid(), u"cCusName"))->GetItem(0)->GetLabel(),
                   CString(u"客户"));
       }},
      {"a hidden field cannot become required",
       0,
       true,
       u"cUserDefine3",
       ID_FIELDSET_MUST_FILL,
       {},
       [&](CDlgFieldSet& d, auto&) {
         // The row is in the hidden grid, so the command must leave the flag at 0 and explain
         // itself with an alert.
         EXPECT_EQ(setting(d, u"cUserDefine3")->MustFill, 0);
         EXPECT_TRUE(HasAlert(u"不显示字段不能设置为必填"));
       }},
      {"a shown field becomes required",
       0,
       false,
       u"cCusName",
       ID_FIELDSET_MUST_FILL,
       {},
       [&](CDlgFieldSet& d, auto&) { EXPECT_EQ(setting(d, u"cCusName")->MustFill, 1); }},
      {"the font size goes to every field", 0, false, u"cCusName", ID_FIELDSET_FONT_SIZE, value(u"14"),
       [&](CDlgFieldSet& d, auto&) {
         EXPECT_EQ(setting(d, u"cCusName")->nFontSize, 14);
         // Checks a hidden field as well, since the command was given on a shown one and has to
         // reach both grids.
         EXPECT_EQ(setting(d, u"cUserDefine3")->nFontSize, 14);
       }},
      {"row height on screen 0: the third entry, this field only", 0, false, u"cCusName", ID_FIELDSET_ROW_HEIGHT,
       [](loom::ui::testing::ModalResponder& r) {
         r.AnswerDialog(u"CDlgSetRowHeight", IDOK, [](CWnd& wnd) {
           // The third entry stands for 150; cMemo keeping 50 shows that the height stayed with
           // the chosen field.
           static_cast<CComboBox*>(wnd.GetDlgItem(IDC_ROWHEIGHT_LIST))->SetCurSel(2);
           return 0;
         });
       },
       [&](CDlgFieldSet& d, auto&) {
         EXPECT_EQ(setting(d, u"cCusName")->nItemRowHeight, 150);
         EXPECT_EQ(setting(d, u"cMemo")->nItemRowHeight, 50);
       }},
      {"row height on screen 0 synchronised to every row", 0, false, u"cCusName", ID_FIELDSET_ROW_HEIGHT,
       [](loom::ui::testing::ModalResponder& r) {
         r.AnswerDialog(u"CDlgSetRowHeight", IDOK, [](CWnd& wnd) {
           static_cast<CComboBox*>(wnd.GetDlgItem(IDC_ROWHEIGHT_LIST))->SetCurSel(1);
           // With the box checked the second entry, 100, also reaches cMemo, on which the command
           // was not given.
           wnd.CheckDlgButton(IDC_ROWHEIGHT_SYNC, BST_CHECKED);
           return 0;
         });
       },
       [&](CDlgFieldSet& d, auto&) { EXPECT_EQ(setting(d, u"cMemo")->nItemRowHeight, 100); }},
      {"row height on another screen goes to every field", 5, true, u"cUserDefine1", ID_FIELDSET_ROW_HEIGHT,
       value(u"80"), [&](CDlgFieldSet& d, auto&) { EXPECT_EQ(setting(d, u"cUserDefine9")->nItemRowHeight, 80); }},
      {"the background colour of one field", 0, false, u"cCusName", ID_FIELDSET_BACK_COLOR,
       [](loom::ui::testing::ModalResponder& r) {
         r.AnswerDialog(u"CDlgPopValueWithTipStaitc", IDOK, [](CWnd& wnd) {
           auto& pop = dynamic_cast<CDlgPopValueWithTipStaitc&>(wnd);
           EXPECT_EQ(pop.GetColors().GetSelectedColor(), RGB(255, 255, 255));  // white, 16777215
           // RGB(255, 0, 0) is the number 255 expected below.
           pop.GetColors().SelectColor(RGB(255, 0, 0));
           return 0;
         });
       },
       [&](CDlgFieldSet& d, auto&) {
         EXPECT_EQ(setting(d, u"cCusName")->nClrBackground, 255);
         EXPECT_EQ(setting(d, u"cMemo")->nClrBackground, 16777215);
       }},
      {"a level above the user's takes the field out of both grids", 0, false, u"cCusName", ID_FIELDSET_LEVEL,
       [](loom::ui::testing::ModalResponder& r) {
         r.AnswerDialog(u"CDlgPopValueWithTipStaitc", IDOK, [](CWnd& wnd) {
           auto& pop = dynamic_cast<CDlgPopValueWithTipStaitc&>(wnd);
           EXPECT_EQ(pop.GetChoices().GetCurSel(), 0);  // 低级
           // Position 2 stores level 2, above the user's level 1, so the row has to vanish from
           // the open dialog at once.
           pop.GetChoices().SetCurSel(2);
           return 0;
         });
       },
       [&](CDlgFieldSet& d, auto&) {
         EXPECT_EQ(setting(d, u"cCusName")->nLevel, 2);
         EXPECT_EQ(RowOf(d.GetShownGrid(), u"cCusName"), -1);
       }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    CloseAlerts();
    std::vector<CString> menu;
    Run(c.screen, [&](CDlgFieldSet& d) {
      CDragRowGrid* grid = c.hiddenGrid ? d.GetHiddenGrid() : d.GetShownGrid();
      const int row = RowOf(grid, c.field);
      EXPECT_GE(row, 0);
      if (row < 0) return IDCANCEL;
      grid->SelectRow(row);
      // The menu's answer comes first, then those for the dialogs that the chosen command opens;
      // both must be waiting before the right-click, which runs through to the end of the command.
      responder_.AnswerMenu(c.command);
      if (c.answers) c.answers(responder_);
      CRect r = grid->GetRow(row)->GetRect();
      // WM_CONTEXTMENU carries screen coordinates, while the row's rectangle is in the grid's own.
      grid->ClientToScreen(&r);
      d.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid->m_hWnd), MAKELPARAM(r.left + 40, r.top + 5));
      // Searched from the end because dialogs opened by the command are recorded after the menu,
      // and the menus of earlier cases are still in the list.
      for (auto it = responder_.Shown().rbegin(); it != responder_.Shown().rend(); ++it) {
        if (it->kind != loom::ui::ModalKind::PopupMenu) continue;
        for (const auto& item : it->menuItems) menu.push_back(item.second);
        break;
      }
      c.check(d, menu);
      // Cancelled, so the edits are not saved; that is why this loop needs no reset between its
      // cases.
      return IDCANCEL;
    });
    // An answer left over would mean that an expected menu or dialog did not open, and it would be
    // taken by the next case.
    EXPECT_EQ(responder_.Pending(), 0u);
  }

  // 字段设置 finds a required custom field although its shown text ends in " *".
  Run(0, [&](CDlgFieldSet& d) {
    // The field is moved to the shown grid first, since a hidden field cannot be made required.
    ClickRow(d.GetHiddenGrid(), RowOf(d.GetHiddenGrid(), u"cUserDefine2"));
    auto rightClick = [&](UINT command) {
      CDragRowGrid* grid = d.GetShownGrid();
      // Looked up at each call, because a command may change the rows between two right-clicks.
      const int row = RowOf(grid, u"cUserDefine2");
      grid->SelectRow(row);
      responder_.AnswerMenu(command);
      CRect r = grid->GetRow(row)->GetRect();
      grid->ClientToScreen(&r);
      d.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid->m_hWnd), MAKELPARAM(r.left + 40, r.top + 5));
    };
    rightClick(ID_FIELDSET_MUST_FILL);
    EXPECT_EQ(d.GetShownGrid()->GetRow(RowOf(d.GetShownGrid(), u"cUserDefine2"))->GetItem(0)->GetLabel(),
              CString(u"自定义字段2 *"));
    responder_.AnswerDialog(u"CDlgFieldTypeSet", IDOK, [](CWnd& wnd) {
      // Position 1 stores type 1. Had the field not been found by its marked caption, the type
      // would not change and this answer would stay pending.
      static_cast<CComboBox*>(wnd.GetDlgItem(IDC_FIELDTYPE_TYPES))->SetCurSel(1);
      return 0;
    });
    rightClick(ID_FIELDSET_BIND_TYPE);
    EXPECT_EQ(d.GetSettings().FindByFieldName(u"cUserDefine2")->FieldType, 1);

    // A user who is no manager gets no level command.
    theApp().m_currentUser.cUserID = u"clerk";
    rightClick(0);
    theApp().m_currentUser.cUserID = u"admin";
    std::vector<CString> menu;
    // No command was chosen, so the menu is the last thing recorded and needs no search.
    for (const auto& item : responder_.Shown().back().menuItems) menu.push_back(item.second);
    EXPECT_EQ(std::find(menu.begin(), menu.end(), CString(u"设置权限")), menu.end());
    // The field is required by now, so the same command is offered under its opposite caption.
    EXPECT_NE(std::find(menu.begin(), menu.end(), CString(u"取消必填")), menu.end());
    return IDCANCEL;
  });
  EXPECT_EQ(responder_.Pending(), 0u);
}

// An all-tables file: StyleMgn twice (the first counts), ColorInfo, and a table the service does not know.
constexpr char kAllTablesFile[] =
    "<GridFieldConfig>\n"
    "    <TableName>ColorInfo</TableName>\n"
    "    <ItemCount>1<Item0><TableName>ColorInfo</TableName><FieldName>cColorName</FieldName>"
    "<ShowName>色号名</ShowName><bShow>1</bShow><nSortId>1</nSortId></Item0></ItemCount>\n"
    "    <TableName>NoSuchTable</TableName>\n"
    "    <ItemCount>1<Item0><FieldName>cX</FieldName></Item0></ItemCount>\n"
    "    <TableName>StyleMgn</TableName>\n"
    "    <ItemCount>1<Item0><FieldName>cFirst</FieldName><ShowName>第一</ShowName><bShow>1</bShow></Item0>"
    "</ItemCount>\n"
    "    <TableName>StyleMgn</TableName>\n"
    "    <ItemCount>1<Item0><FieldName>cSecond</FieldName></Item0></ItemCount>\n"
    "</GridFieldConfig>\n";

TEST_F(FieldSetDialogE2e, ExportAndImportFiles) {
  auto press = [](CDlgFieldSet& d, UINT id) { d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); };
  // Counts what the service holds for a screen, independent of any open dialog.
  auto count = [](int index) {
    CDBGridFieldSetList list;
    list.RequestListByIndex(index);
    return list.GetCount();
  };
  const std::string colours = (folder_.Path() / "色号管理.marvocfg").string();
  // The file dialog is modal too, so the path it returns is queued before the button is pressed.
  responder_.AnswerFileDialog({CString(colours)});
  Run(17, [&](CDlgFieldSet& d) {
    press(d, IDC_FIELDSET_EXPORT_ONE);
    EXPECT_TRUE(HasAlert(u"文件保存成功！"));
    return IDCANCEL;
  });
  const std::string bytes = folder_.Read("色号管理.marvocfg");
  // Searching backwards from position 0 can match only at the very start, so this compares the
  // head of the file exactly, indentation and the count of 18 included.
  EXPECT_EQ(bytes.rfind("<GridFieldConfig>\n    <TableName>xxxxxxxx</TableName>\n    <ItemCount>18\n        <Item0>\n"
                        "            <TableName>ColorInfo</TableName>\n",
                        0),
            0u)
      << bytes.substr(0, 300);
  EXPECT_EQ(bytes.find("<sOrgName>"), std::string::npos);

  // Screen 17's file on screen 18: the settings go into StyleMgn.
  responder_.AnswerFileDialog({CString(colours)}).AnswerMessageBox(IDYES);
  int imported = 0;
  {
    // Built here and not through Run because bImported has to be read from the dialog after it has
    // closed.
    CDlgFieldSet dlg(&main_);
    dlg.SetScreenIndex(18);
    responder_.AnswerDialog(u"CDlgFieldSet", IDCANCEL, [&](CWnd& wnd) {
      press(dynamic_cast<CDlgFieldSet&>(wnd), IDC_FIELDSET_IMPORT_ONE);
      EXPECT_TRUE(HasAlert(u"导入成功！"));
      return 0;
    });
    dlg.DoModal();
    imported = dlg.bImported;
  }
  EXPECT_EQ(imported, 1);
  EXPECT_EQ(count(18), 18);
  // The items in the file name ColorInfo; the import goes by the screen that is open and rewrites
  // the table name.
  EXPECT_EQ(Stored(18, u"cColorName")->TableName, CString(u"StyleMgn"));

  // Broken files are refused before anything is sent.
  const std::string half = bytes.substr(0, bytes.size() / 2);
  struct Broken {
    const char* name;
    const char* file;  // null: no such file
    std::string content;
  } broken[] = {
      {"missing", nullptr, {}},
      {"malformed", "malformed.marvocfg", "<GridFieldConfig><ItemCount>2<Item0></GridFieldConfig>"},
      {"broken off", "half.marvocfg", half},
      {"fewer items than counted", "short.marvocfg",
       "<GridFieldConfig><ItemCount>2<Item0><FieldName>cA</FieldName></Item0></ItemCount></GridFieldConfig>"},
  };
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.name);
    // The name used for the missing file is never written to the folder.
    const std::string path = (folder_.Path() / (b.file ? b.file : "none.marvocfg")).string();
    if (b.file) folder_.Write(b.file, b.content);
    responder_.AnswerFileDialog({CString(path)});
    CDlgFieldSet dlg(&main_);
    dlg.SetScreenIndex(18);
    responder_.AnswerDialog(u"CDlgFieldSet", IDCANCEL, [&](CWnd& wnd) {
      press(dynamic_cast<CDlgFieldSet&>(wnd), IDC_FIELDSET_IMPORT_ONE);
      return 0;
    });
    dlg.DoModal();
    // The flag stays 0 and the service still holds the 18 settings of the import above, so a bad
    // file changes nothing, not even in part.
    EXPECT_EQ(dlg.bImported, 0);
    EXPECT_EQ(responder_.MessageTexts().back(), CString(u"文件无法读取或已损坏，未导入。"));
    EXPECT_EQ(count(18), 18);
  }

  // Every table: the first of two tables of one name, and the failed table named.
  folder_.Write("all.marvocfg", kAllTablesFile);
  responder_.AnswerFileDialog({CString((folder_.Path() / "all.marvocfg").string())}).AnswerMessageBox(IDYES);
  Run(0, [&](CDlgFieldSet& d) {
    press(d, IDC_FIELDSET_IMPORT_ALL);
    // Set although one table of the file fails, because the others were imported.
    EXPECT_EQ(d.bImported, 1);
    return IDCANCEL;
  });
  EXPECT_EQ(responder_.MessageTexts().back(), CString(u"以下表导入失败：NoSuchTable"));
  // Down from 18 to 1: the import replaces a table's settings instead of merging them, and the
  // second StyleMgn block, which holds cSecond, is not taken.
  EXPECT_EQ(count(18), 1);
  EXPECT_EQ(Stored(18, u"cFirst")->ShowName, CString(u"第一"));
  EXPECT_EQ(count(17), 1);
  EXPECT_EQ(Stored(17, u"cColorName")->ShowName, CString(u"色号名"));
  tag_GridCtrl_TableAtrri colourTable;
  // The local file of screen 17 is written as well, though the dialog was open on screen 0.
  ASSERT_TRUE(ReadTableAttrXml(GetUserTableConfigDir() + u"XmlColorMgn.XML", colourTable));
  EXPECT_EQ(colourTable.mapColumns.at(u"cColorName").strColShowName, CString(u"色号名"));

  // Exporting every table writes what the service holds, by table name.
  responder_.AnswerFileDialog({CString((folder_.Path() / "out.marvocfg").string())});
  Run(0, [&](CDlgFieldSet& d) {
    press(d, IDC_FIELDSET_EXPORT_ALL);
    EXPECT_TRUE(HasAlert(u"导出成功！"));
    return IDCANCEL;
  });
  GridFieldSetMap tables;
  CDBGridFieldSetList::RequestAllTables(tables);
  const std::string all = folder_.Read("out.marvocfg");
  // The tables stand in the order of their names, so ColorInfo comes before StyleMgn.
  EXPECT_LT(all.find("<TableName>ColorInfo</TableName>"), all.find("<TableName>StyleMgn</TableName>"));
  // The map holds plain pointers to the lists, and the caller has to delete them.
  for (auto& [name, list] : tables) delete list;
}

}  // namespace
