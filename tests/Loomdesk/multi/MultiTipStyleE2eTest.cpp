// The batch pages tell success in the information style, not in the red of a refusal.
#include "MultiPageE2eFixture.h"

namespace {

// Saves on the batch pages of functions 50 and 51 and requires the success tip to have level 0.
class MultiTipStyleE2eTest : public MultiPageE2eTest {};

TEST_F(MultiTipStyleE2eTest, ASuccessfulSaveIsToldInTheInformationStyle) {
  MakeOrders(u"STY", 1);
  for (int function : {50, 51}) {
    SCOPED_TRACE(function);
    CDlgTabMultiNew* page = OpenAtMachine(function, u"STY01");
    ASSERT_NE(page, nullptr);
    // A tip left from the pass for 50 would carry the same text and satisfy the search below.
    CloseTips();
    Press(*page, IDC_MULTI_SAVE);
    const CDlgDesktop* tip = nullptr;
    for (CMFCDesktopAlertMid* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* shown = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog());
          shown && shown->m_strText == CString(u"提交成功"))
        tip = shown;
    // Null when no open alert carried exactly this text.
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->m_nLevel, 0);
    if (function == 50) loom::ui::testing::SaveScreenshot(*m_frame, "multi_send_saved_tip");
    View().CloseTabs(0);
  }
}

}  // namespace
