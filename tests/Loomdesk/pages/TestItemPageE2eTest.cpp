// The reference page against loomserve, opened as the program opens pages:
// the main frame asks the factory for a function's page and shows it as a
// tab; the page lists the service's records, saves one, and shows the
// service's message when it refuses.
#include <QTest>

#include <vector>

#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "DlgTestItemPage.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "OpenFunctionTab.h"
#include "PageE2eTest.h"
#include "Picture.h"
#include "UiHooks.h"

namespace {

// The construction table's row whose class the test page stands in for.
constexpr char16_t kStandInClass[] = u"CDlgTabProcessMgn";
constexpr int kStandInFunction = 216;

// The page fixture (requests off the UI thread, as in the program) with the test page standing in
// for a row of the construction table.
class TestItemPageE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(RegisterPage<CDlgTestItemPage>(kStandInClass));
  }
  void TearDown() override {
    CloseFrame();
    RegisterFunctionPageClass(CString(kStandInClass), {});
    PageE2eTest::TearDown();
  }

  // The frame as start-up leaves it for the administrator, then the page
  // opened through it; null when it did not open.
  CDlgTestItemPage* OpenPage() { return PageE2eTest::OpenPage<CDlgTestItemPage>(kStandInFunction); }

  static std::vector<std::vector<CString>> Rows(CDlgTestItemPage& page) {
    auto* list = dynamic_cast<CListCtrl*>(page.GetDlgItem(IDC_TEST_ITEM_LIST));
    std::vector<std::vector<CString>> rows;
    for (int i = 0; list && i < list->GetItemCount(); ++i) {
      rows.push_back({});
      for (int column = 0; column < 4; ++column) rows.back().push_back(list->GetItemText(i, column));
    }
    return rows;
  }
  static bool Lists(CDlgTestItemPage& page, const CString& code) {
    for (const auto& row : Rows(page)) {
      if (row[0] == code) return true;
    }
    return false;
  }
};

TEST_F(TestItemPageE2eTest, TheFrameOpensThePageWithTheServicesRecords) {
  CDlgTestItemPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"工序管理"));
  EXPECT_TRUE(page->IsWindowVisible());
  // The page was built from its own template: the factory handed it its row's.
  ASSERT_NE(page->GetDlgItem(IDC_TEST_ITEM_SAVE), nullptr);
  const auto rows = Rows(*page);
  ASSERT_EQ(rows.size(), static_cast<size_t>(page->Items().GetCount()));
  EXPECT_NE(std::find(rows.begin(), rows.end(), std::vector<CString>{u"SEED1", u"种子", u"7", u"2.50"}), rows.end());
  EXPECT_EQ(m_responder.Shown().size(), 0u);
  loom::ui::testing::SaveScreenshot(*m_frame, "pages_test_item_page");
  loom::testing::ExpectMatchesPicture(page->GetWidget(), "pictures/test-item-page.png");
}

TEST_F(TestItemPageE2eTest, SavingShowsTheNewRecordOrTheServicesMessage) {
  const struct {
    const char16_t* code;
    const char16_t* name;
    const char16_t* message;  // shown to the user; null when the save succeeds
  } cases[] = {
      {u"REF-1", u"参考件", nullptr},
      {u"  REF-2 ", u"去掉空格", nullptr},
      {u"SEED1", u"重复编号", u"cCode 已存在: SEED1"},
      {u"", u"没有编号", u"字段 cCode 不能为空"},
  };
  CDlgTestItemPage* page = OpenPage();
  ASSERT_NE(page, nullptr);
  m_responder.SaveScreenshots("pages_test_item_refusal");
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.code).ToUtf8());
    const auto before = Rows(*page);
    const size_t shownBefore = m_responder.Shown().size();
    page->SetDlgItemText(IDC_TEST_ITEM_CODE, c.code);
    page->SetDlgItemText(IDC_TEST_ITEM_NAME, c.name);
    QTest::mouseClick(page->GetDlgItem(IDC_TEST_ITEM_SAVE)->GetWidget(), Qt::LeftButton);
    CString typed;
    page->GetDlgItemText(IDC_TEST_ITEM_CODE, typed);
    if (!c.message) {
      EXPECT_EQ(m_responder.Shown().size(), shownBefore);
      EXPECT_TRUE(Lists(*page, CString(c.code).Trim()));
      EXPECT_EQ(Rows(*page).size(), before.size() + 1);
      EXPECT_TRUE(typed.IsEmpty());  // ready for the next one
    } else {
      ASSERT_EQ(m_responder.Shown().size(), shownBefore + 1);
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(c.message));
      EXPECT_EQ(m_responder.Shown().back().caption, CString(u"提示"));
      EXPECT_EQ(Rows(*page), before);
      EXPECT_EQ(typed, CString(c.code));  // kept for the user to correct
    }
  }
  // What the page shows is what the service holds.
  CDBTestItemList stored;
  ASSERT_TRUE(stored.RequestList());
  EXPECT_EQ(Rows(*page).size(), static_cast<size_t>(stored.GetCount()));
}

}  // namespace
