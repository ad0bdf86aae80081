// The menu-permission panels built from a small menu tree: where their boxes, labels and lines
// go, how a group box follows its items and a click on it sets them, the ids put in and taken
// out, the label click reaching the owner after the click, what each panel disables, and the
// label's text colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "BCGPControls.h"
#include "DlgChildPermission.h"
#include "LoomdeskApp.h"
#include "UiTest.h"

namespace {

CMenuTreeEntry Entry(int id, const char16_t* name, std::vector<CMenuTreeEntry> children = {}) {
  return CMenuTreeEntry{id, name, std::move(children)};
}

class PermissionPanelsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    saved_ = theApp().m_menuTree;
    CMenuTree tree;
    // Items out of order: the panel sorts them by id.
    tree[kMenuKindPc] = {Entry(10, u"组甲",
                               {Entry(7, u"七"), Entry(2, u"二"), Entry(3, u"三"), Entry(1, u"一"), Entry(5, u"五"),
                                Entry(4, u"四"), Entry(6, u"六", {Entry(140, u"删除")})}),
                         Entry(30, u"空组"), Entry(20, u"组乙", {Entry(8, u"八"), Entry(9, u"九")})};
    // The mobile groups' ids lie above 20000.
    tree[kMenuKindWx] = {Entry(20001, u"手机组", {Entry(37, u"加工单"), Entry(38, u"牌仔")})};
    theApp().m_menuTree = tree;
    m_owner.CreateEx(0, nullptr, u"owner", WS_POPUP, CRect(0, 0, 1000, 700), nullptr, 0);
    m_owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    m_owner.DestroyWindow();
    theApp().m_menuTree = saved_;
    UiTest::TearDown();
  }
  template <class Panel>
  void Open(Panel& panel) {
    ASSERT_TRUE(panel.Create(Panel::IDD, &m_owner));
    panel.ShowWindow(SW_SHOW);
  }
  static CRect RectOf(CWnd& panel, int id) {
    CRect rect;
    if (CWnd* control = panel.GetDlgItem(id)) {
      control->GetWindowRect(&rect);
      panel.ScreenToClient(&rect);
    }
    return rect;
  }
  static int CheckOf(CWnd& panel, int id) {
    auto* box = static_cast<CButton*>(panel.GetDlgItem(id));
    return box ? box->GetCheck() : -1;
  }
  static void Click(CWnd& panel, int id) {
    if (auto* box = static_cast<CButton*>(panel.GetDlgItem(id))) box->Click();
  }
  static CString Collected(CDlgChildPermission& panel) {
    CString text;
    panel.CollectCheckedIds(text, &panel);
    return text;
  }

  CMenuTree saved_;
  CWnd m_owner;  // the panels' parent
};

TEST_F(PermissionPanelsTest, ItemsGoSixToARowUnderTheirGroupWithALineBetweenGroups) {
  CDlgChildPermission_PC panel;
  Open(panel);
  CRect client;
  panel.GetClientRect(&client);
  const int column = (client.Width() - 20) / 6;
  // Groups by id: 10 at the top, its seven items in two rows.
  EXPECT_EQ(RectOf(panel, 10), CRect(10, 0, column, 25));
  for (int id = 1; id <= 6; ++id) {
    SCOPED_TRACE(id);
    const int x = (id - 1) * column + 10;
    EXPECT_EQ(RectOf(panel, id), CRect(x, 30, x + 16, 55));
    EXPECT_EQ(RectOf(panel, id + 20000), CRect(x + 26, 30, x + column - 10, 55));
  }
  EXPECT_EQ(RectOf(panel, 7), CRect(10, 60, 26, 85));
  // The line after group 10, then group 20 seven below it; group 30 without items takes 60.
  EXPECT_EQ(RectOf(panel, 20).top, 90 + 7);
  EXPECT_EQ(RectOf(panel, 30).top, 97 + 60 + 7);
  CString label;
  panel.GetDlgItem(20007)->GetWindowText(label);
  EXPECT_EQ(label, CString(u"七"));
  auto* hand = dynamic_cast<CBCGPButton*>(panel.GetDlgItem(20007));
  ASSERT_NE(hand, nullptr);
  EXPECT_TRUE(hand->HasHandCursor());
  // Sub-permissions are not boxes of the panel.
  EXPECT_EQ(panel.GetDlgItem(140), nullptr);
  loom::ui::testing::SaveScreenshot(panel, "permission_panel_pc");
  panel.DestroyWindow();
}

TEST_F(PermissionPanelsTest, AGroupBoxFollowsItsItemsAndAClickSetsThemAll) {
  CDlgChildPermission_PC panel;
  Open(panel);
  // Clear -> a click checks the group; checked -> indeterminate clears it.
  Click(panel, 20);
  EXPECT_EQ(CheckOf(panel, 8), BST_CHECKED);
  EXPECT_EQ(CheckOf(panel, 9), BST_CHECKED);
  EXPECT_EQ(CheckOf(panel, 20), BST_CHECKED);
  Click(panel, 20);
  EXPECT_EQ(CheckOf(panel, 8), BST_UNCHECKED);
  EXPECT_EQ(CheckOf(panel, 20), BST_UNCHECKED);
  // Some items ticked: indeterminate; a click clears the whole group.
  panel.SetCheckedIds({1, 2, 9}, &panel);
  EXPECT_EQ(CheckOf(panel, 10), BST_INDETERMINATE);
  EXPECT_EQ(CheckOf(panel, 20), BST_INDETERMINATE);
  Click(panel, 10);
  for (int id = 1; id <= 7; ++id) EXPECT_EQ(CheckOf(panel, id), BST_UNCHECKED) << id;
  EXPECT_EQ(CheckOf(panel, 10), BST_UNCHECKED);
  // The last item ticked makes the group checked.
  panel.SetCheckedIds({1, 2, 3, 4, 5, 6}, &panel);
  Click(panel, 7);
  EXPECT_EQ(CheckOf(panel, 10), BST_CHECKED);
  EXPECT_EQ(Collected(panel), CString(u"1,2,3,4,5,6,7,"));
  // Ids of groups and of the other platform change nothing; an empty list clears everything.
  panel.SetCheckedIds({10, 37, 8}, &panel);
  EXPECT_EQ(Collected(panel), CString(u"8,"));
  panel.SetCheckedIds({}, &panel);
  EXPECT_EQ(Collected(panel), CString());
  for (int group : {10, 20, 30}) EXPECT_EQ(CheckOf(panel, group), BST_UNCHECKED) << group;
  panel.DestroyWindow();
}

TEST_F(PermissionPanelsTest, ALabelClickReachesTheOwnerAfterTheClick) {
  CDlgChildPermission_Web panel;
  Open(panel);
  std::vector<int> shown;
  panel.m_onLabelClicked = [&shown](int id) { shown.push_back(id); };
  Click(panel, 20038);
  EXPECT_TRUE(shown.empty()) << "posted, not called during the click";
  EXPECT_TRUE(WaitUntil([&] { return !shown.empty(); }));
  EXPECT_EQ(shown, std::vector<int>{38});
  // The mobile group's own id above 20000 is its box, not a label.
  Click(panel, 20001);
  EXPECT_EQ(CheckOf(panel, 37), BST_CHECKED);
  EXPECT_EQ(CheckOf(panel, 38), BST_CHECKED);
  PumpEvents();
  EXPECT_EQ(shown, std::vector<int>{38});
  panel.DestroyWindow();
}

TEST_F(PermissionPanelsTest, TheMobileLabelsStayClickableWhileItsBoxesAreDisabled) {
  CDlgChildPermission_PC pc;
  CDlgChildPermission_Web web;
  Open(pc);
  Open(web);
  pc.EnableChecks(false);
  web.EnableChecks(false);
  EXPECT_FALSE(pc.GetDlgItem(1)->IsWindowEnabled());
  EXPECT_FALSE(pc.GetDlgItem(20001)->IsWindowEnabled());
  EXPECT_FALSE(pc.GetDlgItem(10)->IsWindowEnabled());
  EXPECT_FALSE(web.GetDlgItem(37)->IsWindowEnabled());
  EXPECT_FALSE(web.GetDlgItem(20001)->IsWindowEnabled());
  EXPECT_TRUE(web.GetDlgItem(20037)->IsWindowEnabled());
  pc.EnableChecks(true);
  EXPECT_TRUE(pc.GetDlgItem(20001)->IsWindowEnabled());
  pc.DestroyWindow();
  web.DestroyWindow();
}

TEST_F(PermissionPanelsTest, APlatformWithoutGroupsCreatesNothing) {
  theApp().m_menuTree.erase(kMenuKindPc);
  CDlgChildPermission_PC panel;
  Open(panel);
  EXPECT_TRUE(panel.Groups().empty());
  EXPECT_EQ(panel.GetWindow(GW_CHILD), nullptr);
  panel.SetCheckedIds({1, 2}, &panel);
  EXPECT_EQ(Collected(panel), CString());
  panel.DestroyWindow();
}

TEST(PermissionLabelColour, BlackAboveLuminance128WhiteAtAndBelow) {
  const struct {
    COLORREF background;
    COLORREF text;
  } cases[] = {{RGB(128, 128, 128), RGB(255, 255, 255)},
               {RGB(129, 129, 129), RGB(0, 0, 0)},
               {RGB(255, 255, 255), RGB(0, 0, 0)},
               {RGB(0, 0, 0), RGB(255, 255, 255)},
               {RGB(255, 0, 0), RGB(255, 255, 255)},  // 76.2
               {RGB(0, 255, 0), RGB(0, 0, 0)}};       // 149.7
  for (const auto& c : cases) EXPECT_EQ(CChildPermissionMid::LabelTextColour(c.background), c.text) << c.background;
}

}  // namespace
