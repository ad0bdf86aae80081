// Requests side by side against loomserve: they wait on the service at once, at most the limit
// of them, while the caller's own work goes on; their tips come in the requests' order, the
// caller's last status is the first failure's, and an exception comes out after all are done.
#include <gmock/gmock.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "HttpSideBySide.h"
#include "HttpsE2eSupport.h"
#include "WaitUntil.h"

namespace httpstest {
namespace {

using ::testing::HasSubstr;

// Bounded: a request that waits in vain fails its test instead of hanging it.
bool AwaitFor(const std::function<bool()>& condition) {
  return loom::testing::WaitUntil(condition, std::chrono::seconds(5));
}

class HttpSideBySideTest : public HttpsE2eTest {
 protected:
  static bool ListSeed(CDataListMid& list) {
    return HttpGetList(u"/basic/test/item/list", &list, RUNTIME_CLASS(CTestItem), HttpQueryParam(u"cCode", u"SEED1"),
                       TRUE, u"") != FALSE;
  }
  // A refused GET list counts as gone through for the helper; here as failed.
  static bool ListLost(const char16_t* path) {
    CDataListMid list;
    return HttpGetList(path, &list, RUNTIME_CLASS(CTestItem), u"", TRUE, u"") && !HttpLastReplyRefused();
  }
};

TEST_F(HttpSideBySideTest, TheRequestsWaitOnTheServiceAtOnce) {
  std::atomic<int> started{0};
  CDataListMid first, second;
  const auto meetThenList = [&started](CDataListMid& list) {
    ++started;
    // Sent one after the other, the first would wait here for the second in vain.
    return AwaitFor([&started] { return started.load() == 2; }) && ListSeed(list);
  };
  const std::function<bool()> requests[] = {[&] { return meetThenList(first); }, [&] { return meetThenList(second); }};
  EXPECT_TRUE(HttpRunSideBySide(requests));
  EXPECT_EQ(first.GetCount(), 1);
  EXPECT_EQ(second.GetCount(), 1);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Success);
  EXPECT_TRUE(tips_.Tips().empty());
  EXPECT_TRUE(HttpRunSideBySide({}));
}

TEST_F(HttpSideBySideTest, AtMostTheLimitRunAtOnceAndEveryOneRuns) {
  constexpr int kRequests = 11;
  std::atomic<int> running{0}, most{0}, ran{0};
  std::vector<CDataListMid> lists(kRequests);
  std::vector<std::function<bool()>> requests;
  for (int i = 0; i < kRequests; ++i)
    requests.emplace_back([&, i] {
      const int now = ++running;
      for (int seen = most.load(); seen < now && !most.compare_exchange_weak(seen, now);) {
      }
      const bool listed = ListSeed(lists[i]);
      // Held until two have run at once (a second at most), so the overlap shows on any machine.
      for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
           most.load() < 2 && std::chrono::steady_clock::now() < end;)
        std::this_thread::yield();
      --running;
      ++ran;
      return listed;
    });
  EXPECT_TRUE(HttpRunSideBySide(requests));
  EXPECT_EQ(ran.load(), kRequests);
  EXPECT_LE(most.load(), static_cast<int>(kHttpSideBySideLimit));
  EXPECT_GT(most.load(), 1);
  for (const CDataListMid& list : lists) EXPECT_EQ(list.GetCount(), 1);
}

// The later failure comes first in time; its tip still follows the earlier request's, and the
// status the caller reads is the earlier one's.
TEST_F(HttpSideBySideTest, TipsFollowTheRequestsOrderAndTheFirstFailureIsTheStatus) {
  std::atomic<bool> thirdDone{false};
  CDataListMid list;
  const std::function<bool()> requests[] = {
      [&] { return ListSeed(list); },
      [&] { return AwaitFor([&] { return thirdDone.load(); }) && ListLost(u"/basic/test/item/lost"); },
      [&] {
        const bool listed = ListLost(u"/basic/test/item/gone");
        thirdDone = true;
        return listed;
      }};
  EXPECT_FALSE(HttpRunSideBySide(requests));
  EXPECT_EQ(list.GetCount(), 1);
  const std::vector<ShownTip> tips = tips_.Tips();
  ASSERT_EQ(tips.size(), 2u);
  EXPECT_THAT(tips[0].text, HasSubstr("/basic/test/item/lost"));
  EXPECT_THAT(tips[1].text, HasSubstr("/basic/test/item/gone"));
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::Refused);
  EXPECT_THAT(HttpLastReplyStatus().strMesg.ToUtf8(), HasSubstr("/basic/test/item/lost"));
}

TEST_F(HttpSideBySideTest, AnExceptionComesOutAfterEveryRequestIsDone) {
  std::atomic<bool> otherDone{false};
  CDataListMid list;
  const std::function<bool()> requests[] = {[]() -> bool { throw std::runtime_error("broken"); },
                                            [&] {
                                              const bool listed = ListSeed(list);
                                              otherDone = true;
                                              return listed;
                                            }};
  EXPECT_THROW(HttpRunSideBySide(requests), std::runtime_error);
  EXPECT_TRUE(otherDone.load());
  EXPECT_EQ(list.GetCount(), 1);
}

// The caller's work runs on its own thread while the requests are under way: they wait for it.
TEST_F(HttpSideBySideTest, TheCallersWorkRunsWhileTheRequestsAreUnderWay) {
  struct Case {
    const char* name;
    bool fails;
  } cases[] = {{"done", false}, {"throws", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> worked{false};
    std::thread::id workedOn;
    CDataListMid list;
    const std::function<bool()> requests[] = {
        [&] { return AwaitFor([&] { return worked.load(); }) && ListSeed(list); }};
    const auto meanwhile = [&] {
      workedOn = std::this_thread::get_id();
      worked = true;
      if (c.fails) throw std::runtime_error("no grid");
    };
    if (c.fails)
      EXPECT_THROW(HttpRunSideBySide(requests, meanwhile), std::runtime_error);
    else
      EXPECT_TRUE(HttpRunSideBySide(requests, meanwhile));
    EXPECT_EQ(workedOn, std::this_thread::get_id());
    EXPECT_EQ(list.GetCount(), 1);
  }
}

}  // namespace
}  // namespace httpstest
