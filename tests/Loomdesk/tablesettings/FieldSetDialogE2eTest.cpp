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
#include "FrameWnd.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "TableAttrXml.h"
#include "TempFolder.h"
#include "UiTest.h"

namespace {

// The main window: counts the news of saved settings.
class CMainStandIn : public CWnd {
 public:
  int m_changes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_FIELD_SETTINGS_CHANGED) ++m_changes;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::vector<CString> Names(CDragRowGrid* grid) {
  std::vector<CString> names;
  for (int r = 0; r < grid->GetRowCount(); ++r) names.push_back(grid->GetRow(r)->GetItem(1)->GetLabel());
  return names;
}

int RowOf(CDragRowGrid* grid, const CString& field) {
  const std::vector<CString> names = Names(grid);
  const auto found = std::find(names.begin(), names.end(), field);
  return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

void Mouse(CDragRowGrid* grid, UINT message, UINT flags, CPoint pt) {
  grid->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
}

// A click on the row's caption cell, as the user makes it.
void ClickRow(CDragRowGrid* grid, int row) {
  const CRect r = grid->GetRow(row)->GetRect();
  const CPoint pt(grid->GetRowHeaderRect().right + 30, r.CenterPoint().y);
  Mouse(grid, WM_LBUTTONDOWN, MK_LBUTTON, pt);
  Mouse(grid, WM_LBUTTONUP, 0, pt);
}

// A drag by the row header, dropped before the target row.
void DragRow(CDragRowGrid* grid, int from, int to) {
  auto header = [grid](int row, int dy) {
    const CRect r = grid->GetRow(row)->GetRect();
    return CPoint(grid->GetRowHeaderRect().left + 5, r.CenterPoint().y + dy);
  };
  const int h = grid->GetRowHeight();
  Mouse(grid, WM_LBUTTONDOWN, MK_LBUTTON, header(from, 0));
  Mouse(grid, WM_MOUSEMOVE, MK_LBUTTON, header(from, to < from ? -h : h));
  Mouse(grid, WM_MOUSEMOVE, MK_LBUTTON, header(to, -h / 4));
  Mouse(grid, WM_LBUTTONUP, 0, header(to, -h / 4));
}

std::vector<CString> AlertTexts() {
  std::vector<CString> texts;
  for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts()) {
    if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
  }
  return texts;
}

bool HasAlert(const CString& text) {
  const std::vector<CString> texts = AlertTexts();
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class FieldSetDialogE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    HttpsE2eTest::SetUp();
    loom::ui::testing::TestApplication();
    SetTableConfigUserBaseFolder(CString(folder_.Path().string() + "/user"));
    SetTableConfigProgramFolder(CString(folder_.Path().string() + "/program/"));
    ASSERT_TRUE(main_.CreateEx(0, nullptr, u"主窗口", WS_POPUP, CRect(0, 0, 1100, 800), nullptr, 0));
    main_.ShowWindow(SW_SHOW);
    AfxSetMainWnd(&main_);
    theApp().m_currentUser.nLevel = 1;
    ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
    // The order table's required field and the field above a level-1 user.
    Change(0, u"cWeaveOrder", [](CDBGridFieldSet& s) { s.MustFill = 1; });
    Change(0, u"fUnitPrice", [](CDBGridFieldSet& s) { s.nLevel = 2; });
    SeparateWeb(1);
  }
  void TearDown() override {
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts()) alert->DestroyWindow();
    AfxSetMainWnd(nullptr);
    main_.DestroyWindow();
    loom::testing::FlushDeferredDeletes();
    HttpsE2eTest::TearDown();
  }
  static void SeparateWeb(int on) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdateInt(u"移动端显示独立配置", u"DEMO01", on, CString()));
  }
  static void Change(int index, const CString& field, const std::function<void(CDBGridFieldSet&)>& edit) {
    CDBGridFieldSetList list;
    ASSERT_TRUE(list.RequestListByIndex(index));
    CDBGridFieldSet* setting = list.FindByFieldName(field);
    ASSERT_NE(setting, nullptr);
    edit(*setting);
    ASSERT_TRUE(list.RequestUpdate());
  }
  static std::unique_ptr<CDBGridFieldSet> Stored(int index, const CString& field) {
    CDBGridFieldSetList list;
    list.RequestListByIndex(index);
    auto copy = std::make_unique<CDBGridFieldSet>();
    if (const CDBGridFieldSet* setting = list.FindByFieldName(field)) copy->Copy(*setting);
    return copy;
  }
  // Runs the dialog on a screen (-1: none set); `act` works it and answers the button to press.
  int Run(int screen, std::function<int(CDlgFieldSet&)> act) {
    responder_.AnswerDialog(u"CDlgFieldSet", 0, [act](CWnd& wnd) {
      PumpEvents();
      return act(dynamic_cast<CDlgFieldSet&>(wnd));
    });
    CDlgFieldSet dlg(&main_);
    if (screen >= 0) dlg.SetScreenIndex(screen);
    return static_cast<int>(dlg.DoModal());
  }

  TempFolder folder_;
  CMainStandIn main_;
  loom::ui::testing::ModalResponder responder_;
};

TEST_F(FieldSetDialogE2e, ClickDragAndSaveReachTheServiceTheTableAndThePages) {
  std::vector<CString> order;
  const int result = Run(0, [&](CDlgFieldSet& dlg) {
    CDragRowGrid* hidden = dlg.GetHiddenGrid();
    CDragRowGrid* shown = dlg.GetShownGrid();
    EXPECT_EQ(dlg.GetScreenList().GetItemData(dlg.GetScreenList().GetCurSel()), 0u);
    loom::ui::testing::SaveScreenshot(dlg, "field_settings_screen0");
    const int row = RowOf(hidden, u"cUserDefine1");
    EXPECT_GE(row, 0);
    if (row < 0) return IDCANCEL;
    ClickRow(hidden, row);
    EXPECT_EQ(RowOf(hidden, u"cUserDefine1"), -1);
    EXPECT_GE(RowOf(shown, u"cUserDefine1"), 0);
    // The first five shown rows A B C D E: D from 3 to 1.
    const std::vector<CString> before = Names(shown);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.GetSettings().FindByFieldName(before[i])->nSortId, i + 1);
    DragRow(shown, 3, 1);
    const int expected[] = {1, 3, 4, 2, 5};  // A B C D E
    for (int i = 0; i < 5; ++i) EXPECT_EQ(dlg.GetSettings().FindByFieldName(before[i])->nSortId, expected[i]) << i;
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
  EXPECT_EQ(attr.mapColumns.at(u"cUserDefine1").isShow, 1);
  EXPECT_EQ(main_.m_changes, 1);

  // A refused save keeps the dialog open with the edits; the second press retries.
  long long kept = 0;
  responder_.AnswerDialog(u"CDlgFieldSet", IDOK, [&](CWnd& wnd) {
    CDBGridFieldSet* first = dynamic_cast<CDlgFieldSet&>(wnd).GetSettings().GetAtIndex(0);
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
  EXPECT_EQ(responder_.Pending(), 0u);
  EXPECT_EQ(main_.m_changes, 2);
}

}  // namespace
