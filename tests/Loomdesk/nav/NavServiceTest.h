// The fixture of the drawer and frame tests against loomserve: one service
// per test program with the request layer logged in, test pages for the
// page classes a test names, what the drawer shows, and window timers on a
// clock the test moves on.
#pragma once

#include <QTest>
#include <QTreeWidget>

#include <initializer_list>

#include "DrawerListCtrl.h"
#include "FrameWnd.h"
#include "FunctionPageCache.h"
#include "HttpsE2eSupport.h"
#include "ManualTimerClock.h"
#include "NavTestSupport.h"

namespace navtest {

class NavServiceTest : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    RegisterTestTemplate();
    httpstest::HttpsE2eTest::SetUp();
  }
  void TearDown() override {
    for (const CString& name : m_pageClasses) RegisterFunctionPageClass(name, {});
    AfxSetMainWnd(nullptr);
    PumpEvents();
    httpstest::HttpsE2eTest::TearDown();
  }
  // The factory builds pages of type Page for these classes until the test ends.
  template <class Page>
  void UseTestPages(std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
      m_pageClasses.emplace_back(name);
      RegisterFunctionPageClass(CString(name), [](int) -> CTabDialog* { return new Page; });
    }
  }

  static std::vector<CString> GroupNames(CDrawerListCtrl& drawer) {
    std::vector<CString> names;
    for (int i = 0; i < drawer.GetGroupCount(); ++i) {
      CString text;
      drawer.GetButton(i)->GetWindowText(text);
      names.push_back(text);
    }
    return names;
  }
  static std::vector<CString> ItemNames(CDrawerListCtrl& drawer) {
    std::vector<CString> names;
    for (int i = 0; i < drawer.GetInnerList().GetItemCount(); ++i)
      names.push_back(drawer.GetInnerList().GetItemText(i, 0));
    return names;
  }
  // The drawer acts on a click once its timer has run (50 ms after the click); then what it posted is handled.
  // The frame's and the drawer's timers run on this clock.
  void AdvanceTimers(unsigned ms) { m_timers.Advance(ms); }
  void LetDrawerTimerRun() {
    PumpEvents();
    m_timers.Advance(50);
    PumpEvents();
  }
  // A user's click on the item with that text in the expanded group; false when it is not listed.
  bool ClickItem(CDrawerListCtrl& drawer, const CString& text) {
    auto* list = qobject_cast<QTreeWidget*>(drawer.GetInnerList().GetWidget());
    const auto names = ItemNames(drawer);
    const auto at = std::find(names.begin(), names.end(), text);
    if (!list || at == names.end()) return false;
    QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(at - names.begin()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    LetDrawerTimerRun();
    return true;
  }

 private:
  std::vector<CString> m_pageClasses;
  loom::win::ManualTimerClock m_timers;
};

}  // namespace navtest
