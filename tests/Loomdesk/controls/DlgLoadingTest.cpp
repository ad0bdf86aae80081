// The loading dialog keeps drawing while a request holds the UI thread.
#include <atomic>

#include "ControlsTestSupport.h"
#include "DlgLoading.h"
#include "UiThreadWait.h"

namespace {

class DlgLoadingTest : public ControlsTest {};

// Tells a waiting worker how many frames the dialog has drawn.
class CWatchedLoading : public CDlgLoading {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    const LRESULT result = CDlgLoading::WindowProc(message, wParam, lParam);
    m_drawn = m_nFrame;
    return result;
  }
  std::atomic<int> m_drawn{0};
};

TEST_F(DlgLoadingTest, DrawsWhileARequestRuns) {
  CWatchedLoading loading;
  ASSERT_TRUE(loading.ShowLoading());
  PumpEvents();
  const int before = loading.m_nFrame;
  bool drew = false;
  // The request lasts until the dialog has drawn two more frames.
  loom::win::RunBlockingOffUiThread([&] { drew = WaitUntil([&] { return loading.m_drawn - before >= 2; }); });
  EXPECT_TRUE(drew);
  EXPECT_GE(loading.m_nFrame - before, 2);  // several frames went by during the wait
  loom::ui::testing::SaveScreenshot(loading, "controls_CDlgLoading");
  loading.PostMessage(WM_CLOSE);
  EXPECT_TRUE(WaitUntil([&] { return !loading.IsWindowVisible(); }));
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
