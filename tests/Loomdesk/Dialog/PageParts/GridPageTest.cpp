// The grid pages and pop-ups: a resize lays them out again; the paged page takes the page request of
// its own panel only and then asks for the page the panel turned to.
#include <memory>
#include <vector>

#include "DialogTemplateOnce.h"
#include "FieldSettingsReapply.h"
#include "GridPage.h"
#include "UiTest.h"

namespace {

// Drives the paged grid pages through real windows and messages, with the data query and the
// layout replaced by recorders. The fixture nests a host, a page and the page's own panel, and
// adds a second panel under the same page as the stranger. A page request is answered at once but
// its query may come later, so those tests pump events before they judge m_asked, whereas a
// requery is checked straight after the send.
constexpr UINT kPageTemplate = 29871;

class CCountingPage : public CPagedGridPage {
  DECLARE_MESSAGE_MAP()

 public:
  CCountingPage() : CPagedGridPage(kPageTemplate) {
    // The template has to be registered before CreateTab can make the page's window from it.
    loom::ui::RegisterDialogTemplateOnce(
        {kPageTemplate, CString(), 300, 200, loom::ui::kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }
  ~CCountingPage() override {
    if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  }

  void QueryPage(int page) override { m_asked.push_back(page); }
  void MakePanel() {
    m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
    m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }

  std::vector<int> m_asked;
  int m_layouts = 0;

 protected:
  void Layout() override { ++m_layouts; }
};

// Only the requery is mapped here, to the inherited handler; page requests and reloads go on to
// the map of CPagedGridPage.
BEGIN_MESSAGE_MAP(CCountingPage, CPagedGridPage)
  ON_MESSAGE(UM_GRID_REQUERY, &CCountingPage::OnRequeryFirstPage)
END_MESSAGE_MAP()

class CCountingPopUp : public CPagedGridPopUp {
 public:
  // Registers no template itself: it relies on the fixture's m_page, whose constructor has done so
  // under the same id.
  CCountingPopUp() : CPagedGridPopUp(kPageTemplate) {}

  void QueryPage(int) override {}
  int m_layouts = 0;

 protected:
  void Layout() override { ++m_layouts; }
};

class GridPageTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(m_page.CreateTab(kPageTemplate, &m_parent));
    m_page.MakePanel();
    // Being a child of the page as well, this panel differs from the page's own one by identity,
    // not by its place in the window tree.
    m_other.CreateTab(CDlgBCGGrid::IDD, &m_page, nullptr);
  }
  void TearDown() override {
    if (m_other.GetSafeHwnd()) m_other.DestroyWindow();
    if (m_page.GetSafeHwnd()) m_page.DestroyWindow();
    if (m_parent.GetSafeHwnd()) m_parent.DestroyWindow();
    UiTest::TearDown();
  }
  // lParam names the panel that asks. The info lives on this stack frame, which is enough because
  // SendMessage returns after the handler has run.
  LRESULT AskPage(const CDlgBCGGrid& from, int page) {
    GridPageInfo info;
    info.nCurPage = page;
    info.nPageCount = 5;
    return m_page.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(&from));
  }

  CWnd m_parent;
  CCountingPage m_page;
  CDlgBCGGrid m_other{nullptr};
};

TEST_F(GridPageTest, EveryResizeLaysThePageOutAgain) {
  // Making the window may already have laid it out, so the count is compared with this start
  // value; the two sizes differ, so each call is a real resize.
  const int before = m_page.m_layouts;
  m_page.SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOZORDER);
  m_page.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
  PumpEvents();
  EXPECT_GE(m_page.m_layouts, before + 2);
}

TEST_F(GridPageTest, EveryResizeLaysThePopUpOutAgain) {
  CCountingPopUp popUp;
  ASSERT_TRUE(popUp.Create(kPageTemplate, &m_parent));
  const int before = popUp.m_layouts;
  popUp.SetWindowPos(nullptr, 0, 0, 320, 240, SWP_NOZORDER);
  popUp.SetWindowPos(nullptr, 0, 0, 200, 100, SWP_NOZORDER);
  PumpEvents();
  EXPECT_GE(popUp.m_layouts, before + 2);
  popUp.DestroyWindow();
}

TEST_F(GridPageTest, TheOwnPanelsPageRequestAsksForThatPageOnce) {
  EXPECT_EQ(AskPage(*m_page.GetGridPanel(), 3), 1);
  ASSERT_TRUE(WaitUntil([&] { return !m_page.m_asked.empty(); }));
  // Pumping once more gives a second query the chance to show up before the list is compared with
  // exactly one entry.
  PumpEvents();
  EXPECT_EQ(m_page.m_asked, std::vector<int>{3});
  EXPECT_EQ(m_page.Paging().nCurPage, 3);
  EXPECT_EQ(m_page.Paging().nPageCount, 5);
}

TEST_F(GridPageTest, ARequeryAsksForTheFirstPageAgain) {
  m_page.m_asked.clear();
  // The sender does not matter for a requery: the panel and a zero wParam each lead to a query for
  // page 1.
  for (WPARAM from : {reinterpret_cast<WPARAM>(m_page.GetGridPanel()), WPARAM{0}})
    m_page.SendMessage(UM_GRID_REQUERY, from, 0);
  EXPECT_EQ(m_page.m_asked, (std::vector<int>{1, 1}));
}

TEST_F(GridPageTest, AnotherPanelsRequestOrReloadIsLeftAlone) {
  // The answer is 0 where the own panel gets 1, and page 4 does not reach Paging(), which stays at
  // 1.
  EXPECT_EQ(AskPage(m_other, 4), 0);
  m_page.SendMessage(UM_RELOAD_PAGE, reinterpret_cast<WPARAM>(&m_other), reinterpret_cast<LPARAM>(&m_other));
  PumpEvents();
  EXPECT_TRUE(m_page.m_asked.empty());
  EXPECT_EQ(m_page.Paging().nCurPage, 1);
}

// A page asked to carry changed field settings into a panel that has no window yet (or none at all)
// changes nothing and says so.
TEST_F(GridPageTest, FieldSettingsAreNotCarriedIntoAPanelWithoutWindow) {
  CDlgBCGGrid notCreated(nullptr);
  const struct {
    const char* name;
    CDlgBCGGrid* panel;
  } cases[] = {{"no panel", nullptr}, {"panel not created", &notCreated}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ReapplyFieldSettings(c.panel, 0, u"StaffMgnReminder"));
  }
  // The refused call has not made the panel's window on the side either.
  EXPECT_FALSE(notCreated.GetSafeHwnd());
}

}  // namespace
