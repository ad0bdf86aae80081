// The loading dialog keeps drawing while a request holds the UI thread.
#include <chrono>
#include <thread>

#include "ControlsTestSupport.h"
#include "DlgLoading.h"
#include "UiThreadWait.h"

namespace {

class DlgLoadingTest : public ControlsTest {};

TEST_F(DlgLoadingTest, DrawsWhileARequestRuns) {
  CDlgLoading loading;
  ASSERT_TRUE(loading.ShowLoading());
  Pump(30);
  const int before = loading.m_nFrame;
  bool ran = false;
  loom::win::RunBlockingOffUiThread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ran = true;
  });
  EXPECT_TRUE(ran);
  EXPECT_GE(loading.m_nFrame - before, 2);  // several frames went by during the wait
  loom::ui::testing::SaveScreenshot(loading, "controls_CDlgLoading");
  loading.PostMessage(WM_CLOSE);
  Pump(30);
  EXPECT_FALSE(loading.IsWindowVisible());
  loading.DestroyWindow();
}

TEST_F(DlgLoadingTest, ModalRunIsMarkedUntilCancelled) {
  CDlgLoading loading;
  m_responder.AnswerDialog(CString(), IDCANCEL, [&](CWnd&) {
    EXPECT_TRUE(loading.m_bRunModal);
    return IDCANCEL;
  });
  EXPECT_EQ(IDCANCEL, loading.DoModal());
  EXPECT_FALSE(loading.m_bRunModal);
}

}  // namespace
