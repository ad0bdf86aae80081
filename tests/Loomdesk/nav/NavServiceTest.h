// The fixture of the drawer and frame tests against loomserve: one service
// per test program with the request layer logged in, test pages for the
// page classes a test names, and what the drawer shows.
#pragma once

#include <QTest>
#include <QTreeWidget>

#include <initializer_list>

#include "DrawerListCtrl.h"
#include "FrameWnd.h"
#include "FunctionPageCache.h"
#include "LoomserveSession.h"
#include "NavTestSupport.h"

namespace navtest {

class NavServiceTest : public classdbtest::LoomserveSuite {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    RegisterTestTemplate();
    classdbtest::LoomserveSuite::SetUp();
  }
  void TearDown() override {
    for (const CString& name : m_pageClasses) RegisterFunctionPageClass(name, {});
    AfxSetMainWnd(nullptr);
    Pump();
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
    for (int i = 0; i < drawer.GetInnerList().GetItemCount(); ++i) names.push_back(drawer.GetInnerList().GetItemText(i, 0));
    return names;
  }
  // A user's click on the item with that text in the expanded group; false when it is not listed.
  static bool ClickItem(CDrawerListCtrl& drawer, const CString& text) {
    auto* list = qobject_cast<QTreeWidget*>(drawer.GetInnerList().GetWidget());
    const auto names = ItemNames(drawer);
    const auto at = std::find(names.begin(), names.end(), text);
    if (!list || at == names.end()) return false;
    QTreeWidgetItem* item = list->topLevelItem(static_cast<int>(at - names.begin()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    Pump(150);  // the 50 ms timer
    return true;
  }

 private:
  std::vector<CString> m_pageClasses;
};

}  // namespace navtest
