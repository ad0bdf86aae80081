// The background request of a page: the result reaches the window as the message of its start,
// a later start supersedes an earlier one, and a closed page or a window gone takes nothing.
#include <future>
#include <optional>
#include <vector>

#include "BackgroundRequest.h"
#include "MessageMap.h"
#include "UiTest.h"
#include "Wnd.h"

namespace {

// Runs integer requests against a real window: work started with a window handle and a message
// runs on another thread, the message's wParam goes to Take, and what Take gives is kept in
// m_taken. An entry without a value thus still shows that a message arrived. The tests wait on the
// number of entries or, where no message is expected, on the count of running work.
constexpr UINT kResultMessage = 0x7A31;

class CResultWindow : public CWnd {
 public:
  explicit CResultWindow(CBackgroundRequest<int>& request) : m_request(request) {}
  std::vector<std::optional<int>> m_taken;

 protected:
  afx_msg LRESULT OnResult(WPARAM wParam, LPARAM) {
    m_taken.push_back(m_request.Take(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  CBackgroundRequest<int>& m_request;
};

BEGIN_MESSAGE_MAP(CResultWindow, CWnd)
  ON_MESSAGE(kResultMessage, &CResultWindow::OnResult)
END_MESSAGE_MAP()

class BackgroundRequestTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_window.CreateEx(0, nullptr, u"result", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override {
    // Work still running is waited for while the window exists, so none of it carries over into
    // the next test's count.
    EXPECT_TRUE(WaitUntil([] { return backgroundrequest::Running().load() == 0; }));
    if (m_window.GetSafeHwnd()) m_window.DestroyWindow();
    UiTest::TearDown();
  }
  // A request that waits until the test lets it answer.
  static std::function<int()> Held(std::shared_future<void> release, int value) {
    // The shared future is captured by copy because std::function needs a copyable callable, which
    // a plain std::future would not allow.
    return [release, value] {
      release.wait();
      return value;
    };
  }

  CBackgroundRequest<int> m_request;
  // Holds a reference to m_request, so it has to be declared after it.
  CResultWindow m_window{m_request};
};

TEST_F(BackgroundRequestTest, TheResultReachesTheWindowOffTheUiThread) {
  const auto ui = std::this_thread::get_id();
  std::thread::id ran;
  EXPECT_EQ(m_request.Start(m_window.GetSafeHwnd(), kResultMessage,
                            [&ran] {
                              ran = std::this_thread::get_id();
                              return 42;
                            }),
            1);
  ASSERT_TRUE(WaitUntil([&] { return m_window.m_taken.size() == 1; }));
  EXPECT_EQ(m_window.m_taken[0], 42);
  EXPECT_NE(ran, ui);
}

TEST_F(BackgroundRequestTest, AnEarlierStartAnsweringLastIsDropped) {
  std::promise<void> first;
  m_request.Start(m_window.GetSafeHwnd(), kResultMessage, Held(first.get_future().share(), 1));
  const int latest = m_request.Start(m_window.GetSafeHwnd(), kResultMessage, [] { return 2; });
  EXPECT_EQ(latest, 2);
  ASSERT_TRUE(WaitUntil([&] { return m_window.m_taken.size() == 1; }));
  first.set_value();
  // The superseded work still sends its message; only its value is withheld, so the second entry
  // is nullopt.
  ASSERT_TRUE(WaitUntil([&] { return m_window.m_taken.size() == 2; }));
  EXPECT_EQ(m_window.m_taken[0], 2);
  EXPECT_EQ(m_window.m_taken[1], std::nullopt) << "the slower earlier request overwrites nothing";
}

TEST_F(BackgroundRequestTest, AClosedPageOrAWindowGoneTakesNothing) {
  // The window must go in the second pass, since the first still needs its handle.
  for (const bool windowGone : {false, true}) {
    SCOPED_TRACE(windowGone ? "window gone" : "page closed");
    std::promise<void> release;
    m_request.Start(m_window.GetSafeHwnd(), kResultMessage, Held(release.get_future().share(), 7));
    if (windowGone)
      m_window.DestroyWindow();
    else
      m_request.Close();
    release.set_value();
    ASSERT_TRUE(WaitUntil([] { return backgroundrequest::Running().load() == 0; }));
    PumpEvents();
    // Unlike a superseded start, neither case leaves even an empty entry: the handler has not run.
    EXPECT_TRUE(m_window.m_taken.empty());
  }
}

}  // namespace
