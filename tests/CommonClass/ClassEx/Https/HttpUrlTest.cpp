/*
 * Builds request URLs from known settings, session values and a server environment, and compares
 * the text with what the service should receive. The fixture puts these process-wide values in
 * place before each of its tests and restores them afterwards, so a test may change them freely.
 * The cases follow a URL from left to right: host and port, path prefix, common keys, then the
 * caller's query with its escaping. Two tests look for values carried over from an earlier URL,
 * one of them also on a second thread. The escaping helper is tested last, without the fixture.
 */
#include "HttpUrl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "HttpSession.h"
#include "HttpSettings.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HttpUrlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The current values are saved before anything is replaced, since TearDown puts back exactly
    // these.
    savedSettings_ = GetHttpSettings();
    savedSession_ = GetHttpSessionValues();
    savedEnvironment_ = g_serverEnvironment;
    // Each environment gets a different host, so the host in a URL tells which one was chosen. The
    // port is left at its default, which the expected URLs show as 8000.
    CHttpSettings settings;
    settings.strTestHost = u"test.loom.example";
    settings.strUpdateHost = u"192.168.1.20";
    settings.strProductionHost = u"svc.loom.example";
    SetHttpSettings(settings);
    CHttpSessionValues session;
    session.strToken = u"tok42";
    // Lower case on purpose: the URLs are expected to carry it as DEMO01.
    session.strFactoryCode = u"demo01";
    session.strLocalIp = u"10.0.0.5";
    session.strLocalMac = u"0000ABCD00001234";
    session.strUserId = u"admin";
    session.strProgramVersion = u"1.0.3";
    SetHttpSessionValues(session);
    g_serverEnvironment = u"";
  }
  void TearDown() override {
    SetHttpSettings(savedSettings_);
    SetHttpSessionValues(savedSession_);
    g_serverEnvironment = savedEnvironment_;
  }

  static std::string Url(const char16_t* path, const char16_t* query, BOOL flag) {
    return HttpBuildUrl(path, query, flag).ToUtf8();
  }

 private:
  CHttpSettings savedSettings_;
  CHttpSessionValues savedSession_;
  CString savedEnvironment_;
};

TEST_F(HttpUrlTest, CommonKeysInTheirOrderThenTheCallersQuery) {
  // The flag decides only whether cUCode is added; the other common keys and their order are the
  // same in both URLs.
  EXPECT_EQ(Url(u"/basic/user/list", u"&nPage=1&nSize=20", TRUE),
            "https://svc.loom.example:8000/basic/basic/user/list?t=tok42&cUCode=DEMO01&ip=10.0.0.5"
            "&mac=0000ABCD00001234&cMaker=admin&module=0&vv=1.0.3&nPage=1&nSize=20");
  EXPECT_EQ(Url(u"/basic/user/list", u"", FALSE),
            "https://svc.loom.example:8000/basic/basic/user/list?t=tok42&ip=10.0.0.5"
            "&mac=0000ABCD00001234&cMaker=admin&module=0&vv=1.0.3");
}

TEST_F(HttpUrlTest, OneLeadingAmpersandIsOptionalAndTrailingOnesGo) {
  const std::string expected = "&vv=1.0.3&nPage=1";
  struct Case {
    const char16_t* query;
    const char* tail;
  } cases[] = {
      {u"&nPage=1", "&vv=1.0.3&nPage=1"},
      {u"nPage=1", "&vv=1.0.3&nPage=1"},
      {u"&nPage=1&&", "&vv=1.0.3&nPage=1"},
      {u"&&nPage=1", "&vv=1.0.3&nPage=1"},
      {u"&", "&vv=1.0.3"},
      {u"", "&vv=1.0.3"},
  };
  // Each tail starts at vv, the last common key, so a doubled, missing or trailing ampersand at
  // the join with the caller's query would fail the match.
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.query).ToUtf8());
    EXPECT_THAT(Url(u"/order/x", c.query, FALSE), ::testing::EndsWith(c.tail));
  }
}

TEST_F(HttpUrlTest, TheHostComesFromTheEnvironment) {
  struct Case {
    const char16_t* environment;
    const char* start;
  } cases[] = {
      {u"LOCAL", "https://127.0.0.1:8000/"},        {u"local", "https://127.0.0.1:8000/"},
      {u"TEST", "https://test.loom.example:8000/"}, {u"UPDATE", "https://192.168.1.20:8000/"},
      {u"", "https://svc.loom.example:8000/"},      {u"PROD", "https://svc.loom.example:8000/"},
  };
  // The environment is matched without regard to case, and an empty or unlisted one such as PROD
  // falls to the production host.
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.environment).ToUtf8());
    g_serverEnvironment = c.environment;
    EXPECT_THAT(Url(u"/basic/a", u"", FALSE), ::testing::StartsWith(c.start));
  }
  CHttpSettings settings = GetHttpSettings();
  // A changed port applies to the local host too, although its address does not come from the
  // settings.
  settings.nPort = 4443;
  SetHttpSettings(settings);
  g_serverEnvironment = u"LOCAL";
  EXPECT_THAT(Url(u"/basic/a", u"", FALSE), ::testing::StartsWith("https://127.0.0.1:4443/basic/basic/a?"));
}

TEST_F(HttpUrlTest, ThePrefixComesBeforeTheWholePath) {
  struct Case {
    const char16_t* path;
    const char* served;
  } cases[] = {
      {u"/order/login/login/v1", "/order/order/login/login/v1?"},
      {u"/file/get/upload/url", "/file/file/get/upload/url?"},
      {u"/meslog/list", "/meslog/meslog/list?"},
      {u"/basic", "/basic/basic?"},
      {u"/basicx/list", "/basicx/list?"},
      {u"/oss/a.png", "/oss/a.png?"},
      {u"/basic/a b#c?d", "/basic/basic/a%20b%23c%3Fd?"},
      {u"/basic/a!$&'()*+,;=:@b", "/basic/basic/a!$&'()*+,;=:@b?"},
      {u"/basic/%41%zz%4", "/basic/basic/%41%25zz%254?"},
      {u"/basic/织/x\"y", "/basic/basic/%E7%BB%87/x%22y?"},
  };
  // The first segment is repeated only when it matches as a whole: "/basic" alone gets the prefix,
  // "/basicx/list" does not. A "?" or "#" in the path is escaped, as it would otherwise begin the
  // query or the fragment. A complete escape such as %41 stays, while the percent sign of "%zz" or
  // of a cut "%4" becomes %25.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.served);
    EXPECT_THAT(Url(c.path, u"", FALSE), HasSubstr(std::string(":8000") + c.served));
  }
}

TEST_F(HttpUrlTest, CommonValuesAreEscaped) {
  CHttpSessionValues session = GetHttpSessionValues();
  session.strToken = u"a&b=c";
  session.strUserId = u"张三";
  // Unescaped, this value would end after "x" and add a second t key to the URL.
  session.strFactoryCode = u"x&t=y";
  SetHttpSessionValues(session);
  std::string url = Url(u"/basic/a", u"", TRUE);
  EXPECT_THAT(url, HasSubstr("?t=a%26b%3Dc&cUCode=X%26T%3DY&"));
  EXPECT_THAT(url, HasSubstr("&cMaker=%E5%BC%A0%E4%B8%89&"));
}

TEST_F(HttpUrlTest, HostileQueryValuesCannotAddOrOverrideKeys) {
  // Through the query helper a value stays one value.
  std::string url = Url(u"/basic/grid/field/reset/one", HttpQueryParam(u"cTableName", u"x&cUCode=EVIL&t=forged"), TRUE);
  // The builder leaves the helper's escapes as they are, in lower case and not escaped a second
  // time, so the whole text remains the value of cTableName.
  EXPECT_THAT(url, ::testing::EndsWith("&cTableName=x%26cUCode%3dEVIL%26t%3dforged"));
  EXPECT_THAT(url, HasSubstr("cUCode=DEMO01"));

  // A text built by hand cannot override a common key either: such pairs are dropped.
  url = Url(u"/basic/a", u"&cTableName=x&cUCode=EVIL&T=forged&ip=1.1.1.1", TRUE);
  // Keys are compared without regard to case, so "T=forged" is dropped like "t=forged" would be;
  // only the pair that is no common key remains.
  EXPECT_THAT(url, ::testing::EndsWith("&vv=1.0.3&cTableName=x"));
  EXPECT_THAT(url, Not(HasSubstr("EVIL")));
  EXPECT_THAT(url, Not(HasSubstr("forged")));
  // Without the flag the factory code is the caller's own key.
  EXPECT_THAT(Url(u"/order/login/login/v1", u"&cUCode=DEMO02", FALSE), ::testing::EndsWith("&vv=1.0.3&cUCode=DEMO02"));
}

TEST_F(HttpUrlTest, EachUrlIsItsOwnWhateverWasBuiltBefore) {
  const std::string common = "&ip=10.0.0.5&mac=0000ABCD00001234&cMaker=admin&module=0&vv=1.0.3";
  // Neighbouring cases differ in a single thing, such as the flag, the path or the query's leading
  // ampersand, so a URL wrongly reused from the call before would show.
  struct Case {
    const char16_t* path;
    const char16_t* query;
    BOOL flag;
    std::string expected;
  } const cases[] = {
      {u"/basic/a", u"", TRUE, "https://svc.loom.example:8000/basic/basic/a?t=tok42&cUCode=DEMO01" + common},
      {u"/basic/a", u"", FALSE, "https://svc.loom.example:8000/basic/basic/a?t=tok42" + common},
      {u"/basic/a", u"&n=1", TRUE,
       "https://svc.loom.example:8000/basic/basic/a?t=tok42&cUCode=DEMO01" + common + "&n=1"},
      {u"/basic/a", u"n=1", TRUE,
       "https://svc.loom.example:8000/basic/basic/a?t=tok42&cUCode=DEMO01" + common + "&n=1"},
      {u"/basic/b", u"&n=1", TRUE,
       "https://svc.loom.example:8000/basic/basic/b?t=tok42&cUCode=DEMO01" + common + "&n=1"},
      {u"/basic/b", u"&t=forged&n=1", TRUE,
       "https://svc.loom.example:8000/basic/basic/b?t=tok42&cUCode=DEMO01" + common + "&n=1"},
  };
  // Each case after itself and after every other.
  for (const Case& before : cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(CString(before.path).ToUtf8()) + " then " + CString(c.path).ToUtf8());
      EXPECT_EQ(HttpBuildUrlUtf8(before.path, before.query, before.flag), before.expected);
      EXPECT_EQ(HttpBuildUrlUtf8(c.path, c.query, c.flag), c.expected);
      // The repeated call must give the same text again, whether it is built anew or taken from
      // something kept.
      EXPECT_EQ(HttpBuildUrlUtf8(c.path, c.query, c.flag), c.expected);
    }
  }
}

TEST_F(HttpUrlTest, CallerTextIsMadeSafeAndKeepsItsEscapes) {
  // Unlike HttpQueryParam, this route takes text that may already be escaped: "%2B" stays as it
  // is, while "%zz" is no escape and gets its percent sign escaped.
  EXPECT_THAT(Url(u"/basic/a", u"&cName=a b#c&cMemo=织片&fPrice=%2B1.50&bad=%zz", FALSE),
              ::testing::EndsWith("&cName=a%20b%23c&cMemo=%E7%BB%87%E7%89%87&fPrice=%2B1.50&bad=%25zz"));
  // Commas and colons are escaped in a query value, though a path keeps them.
  EXPECT_THAT(Url(u"/basic/a", u"&Ids=1,2,3&dDate=2024-01-09 10:00", FALSE),
              ::testing::EndsWith("&Ids=1%2C2%2C3&dDate=2024-01-09%2010%3A00"));
}

TEST_F(HttpUrlTest, EachUrlFollowsTheLatestSettingsSessionAndEnvironment) {
  // Each change comes between two URLs built on this thread and on a worker
  // that built one before, so neither may keep the earlier values.
  struct Case {
    const char* what;
    std::function<void()> change;
    const char* expected;
  } cases[] = {
      {"token", [] { SetHttpSessionToken(u"tok43"); }, "?t=tok43&"},
      {"factory code",
       [] {
         // The current values are read first and one is changed, so the token set by the case
         // before stays. The changes add up, and the order of the cases matters.
         CHttpSessionValues session = GetHttpSessionValues();
         session.strFactoryCode = u"demo02";
         SetHttpSessionValues(session);
       },
       "&cUCode=DEMO02&"},
      {"user and version",
       [] {
         CHttpSessionValues session = GetHttpSessionValues();
         session.strUserId = u"clerk";
         session.strProgramVersion = u"1.0.4";
         session.strLocalIp = u"10.0.0.6";
         session.strLocalMac = u"0000ABCD00005678";
         SetHttpSessionValues(session);
       },
       "&ip=10.0.0.6&mac=0000ABCD00005678&cMaker=clerk&module=0&vv=1.0.4"},
      {"environment", [] { g_serverEnvironment = u"TEST"; }, "https://test.loom.example:8000/"},
      {"host and port",
       [] {
         CHttpSettings settings = GetHttpSettings();
         // This host shows only because the case before switched the environment to TEST.
         settings.strTestHost = u"test2.loom.example";
         settings.nPort = 9443;
         SetHttpSettings(settings);
       },
       "https://test2.loom.example:9443/"},
      {"environment back", [] { g_serverEnvironment = u"PROD"; }, "https://svc.loom.example:9443/"},
  };
  // The mutex guards the two counters, the stop flag and workerUrl; both threads wait on the one
  // condition variable, each for its own condition.
  std::mutex mutex;
  std::condition_variable turn;
  // The worker builds its first URL unasked, so once it has caught up, built is asked + 1.
  int asked = 0, built = 0;
  bool stop = false;
  std::string workerUrl;
  std::thread worker([&] {
    std::unique_lock lock(mutex);
    for (int done = 0;; ++done) {
      // Built with the lock held, which the worker gives up only while it waits. The main thread
      // makes its changes during that wait, so no value changes under a URL being built.
      workerUrl = Url(u"/basic/a", u"&x=1", TRUE);
      built = done + 1;
      turn.notify_all();
      turn.wait(lock, [&] { return stop || asked > done; });
      if (stop) return;
    }
  });
  auto workerBuilds = [&] {
    std::unique_lock lock(mutex);
    // On the first call asked becomes 1 and want 2, the worker's second URL; waiting for 1 would
    // return the one built before the change.
    const int want = ++asked + 1;
    turn.notify_all();
    turn.wait(lock, [&] { return built >= want; });
    return workerUrl;
  };
  {
    std::unique_lock lock(mutex);
    // The worker must have built a URL from the original values before the first change, or it
    // would have nothing stale to show.
    turn.wait(lock, [&] { return built >= 1; });
  }
  EXPECT_THAT(Url(u"/basic/a", u"&x=1", TRUE), HasSubstr("?t=tok42&"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_THAT(Url(u"/basic/a", u"&x=1", TRUE), HasSubstr(c.expected));
    // The worker is asked only after the change, on the same thread as its earlier URLs, so values
    // kept per thread would be caught here.
    EXPECT_THAT(workerBuilds(), HasSubstr(c.expected));
  }
  {
    std::lock_guard lock(mutex);
    // Set under the lock, so the worker cannot check the condition, miss the change and then sleep
    // through the notification.
    stop = true;
  }
  turn.notify_all();
  // The worker uses this test's locals by reference, so it has to end before they go out of scope.
  worker.join();
  // The whole URL shows that every change still holds at the end, including the port set while the
  // environment was TEST.
  EXPECT_EQ(Url(u"/basic/a", u"&x=1", TRUE),
            "https://svc.loom.example:9443/basic/basic/a?t=tok43&cUCode=DEMO02&ip=10.0.0.6"
            "&mac=0000ABCD00005678&cMaker=clerk&module=0&vv=1.0.4&x=1");
}

TEST_F(HttpUrlTest, TheOutFormAndTheUnusedArgumentGiveTheSameUrl) {
  CString out;
  // The result comes back through the first argument, and the trailing 7 must leave no trace in
  // it.
  HttpBuildUrl(out, u"/basic/a", u"&x=1", TRUE, 7);
  EXPECT_EQ(out, HttpBuildUrl(u"/basic/a", u"&x=1", TRUE));
}

TEST(UrlEscapeTest, DelimitersQuotesAndNonAsciiAreEscapedInLowercaseHex) {
  struct Case {
    const char16_t* text;
    const char* escaped;
  } cases[] = {
      {u"", ""},
      {u"abcXYZ019-_.~", "abcXYZ019-_.~"},
      {u"a b&c=d", "a%20b%26c%3dd"},
      {u"x/y:z", "x/y:z"},
      {u"!'()*", "!'()*"},
      {u"+", "%2b"},
      {u"中", "%e4%b8%ad"},
      // "%" is escaped too, so a text holding "%26" reaches the service as typed.
      {u"100%", "100%25"},
      {u"%26", "%2526"},
      {u"\"#$,;<>?@", "%22%23%24%2c%3b%3c%3e%3f%40"},
      {u"[\\]^`{|}", "%5b%5c%5d%5e%60%7b%7c%7d"},
      {u"\t\x7f", "%09%7f"},
  };
  // Hex digits are lower case here, where the URL builder writes its own in upper case. Slash and
  // colon stay as they are, unlike in the caller's query given to the builder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.escaped);
    EXPECT_EQ(UrlEscape(c.text).ToUtf8(), c.escaped);
  }
  // Longer than the 10,240 characters a fixed buffer would hold: the whole text.
  CString many;
  for (int i = 0; i < 4000; ++i) many += u"中";
  const std::string escaped = UrlEscape(many).ToUtf8();
  // Each character is three bytes in UTF-8 and each byte becomes three characters, so 4000 of them
  // give 36,000.
  ASSERT_EQ(escaped.size(), 4000u * 9);
  // The last nine characters form one complete character, so the text was not cut inside an
  // escape.
  EXPECT_EQ(escaped.substr(escaped.size() - 9), "%e4%b8%ad");
  // The helper puts the ampersand in front itself, so its results can be joined one after another.
  EXPECT_EQ(HttpQueryParam(u"nPage", 3LL), CString(u"&nPage=3"));
  EXPECT_EQ(HttpQueryParam(u"cName", u"a b"), CString(u"&cName=a%20b"));
  EXPECT_EQ(HttpQueryParam(u"cName", u"a&t=x"), CString(u"&cName=a%26t%3dx"));
}

}  // namespace
