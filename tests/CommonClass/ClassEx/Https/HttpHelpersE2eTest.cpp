// Every request helper against every kind of answer: success, a refusal,
// replies without JSON, `code` or `mesg`, an empty path, a time-out, 400, and
// 401 with a re-login that succeeds and one that fails.
#include <gmock/gmock.h>

#include <functional>
#include <memory>

#include "HttpTransport.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace httpstest {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::Not;

// A helper called on a path and query; true when it reported success (TRUE,
// non-zero or a record).
using HelperCall = std::function<bool(const CString& path, const CString& query)>;

// The first five values index HelperCase::reports, so their order must match the braces in every
// row of Helpers(); NumberOfScenarios stays last because it sizes that array.
enum Scenario { Success, Refused, Malformed, NoCode, NoMesg, NumberOfScenarios };

// One row of the table the tests loop over. The name is more than a trace label: the tests compare
// it as a string to pick out helpers with expectations of their own, so renaming a row silently
// changes what is checked.
struct HelperCase {
  const char* name;
  bool list;  // success path: the item list (else the item's info)
  HelperCall call;
  // What the helper reports for each scenario above.
  bool reports[NumberOfScenarios];
  // True when a refusal must raise exactly one tip; false means that none may appear.
  bool tipOnRefusal;
  // The same for a reply without `code`. It is separate because the list and object helpers that
  // post raise a tip for a refusal but not for this.
  bool tipOnNoCode;
};

const CRuntimeClass* Item() { return RUNTIME_CLASS(CTestItem); }

// Turns a helper's returned record into a bool and frees it. The comparison is evaluated before
// the owner is destroyed, and a null pointer simply gives false.
template <class T>
bool Owned(T* p) {
  std::unique_ptr<T> owner(p);
  return owner != nullptr;
}

// Wraps helpers of different signatures and return types as one HelperCall. Rows are filled by
// position: name, list, call, the five reports, then the two tip flags. Lists, maps and strings
// are locals of each lambda, so no call sees what an earlier one left behind.
std::vector<HelperCase> Helpers() {
  const CString body = u"";
  return {
      {"HttpGetList",
       true,
       [](const CString& p, const CString& q) {
         CDataListMid l;
         // Non-zero does not mean that the service agreed: the row expects true for a refusal as
         // well, and the refusal shows only in the tip and the last status.
         return HttpGetList(p, &l, Item(), q, TRUE, u"") != 0;
       },
       {true, true, false, false, false},
       true,
       true},
      {"HttpGetListWithData2",
       true,
       [](const CString& p, const CString& q) {
         CDataListMid l;
         HttpData2Map m;
         return HttpGetListWithData2(p, &l, &m, Item(), q, u"") != 0;
       },
       {true, true, false, false, false},
       true,
       true},
      {"HttpGetObject",
       false,
       [](const CString& p, const CString& q) { return Owned(HttpGetObject(p, Item(), q, TRUE, u"")); },
       {true, false, false, false, false},
       true,
       true},
      {"HttpGetObject2",
       false,
       [](const CString& p, const CString& q) {
         // The caller supplies the record here, so there is nothing to free and the return value
         // alone tells the outcome.
         CTestItem target;
         return HttpGetObject2(p, &target, Item(), q, TRUE, u"") != 0;
       },
       {true, false, false, false, false},
       true,
       true},
      {"HttpGetFileObject",
       false,
       [](const CString& p, const CString& q) { return Owned(HttpGetFileObject(p, Item(), q, TRUE, u"")); },
       {true, true, false, true, true},
       false,
       false},
      {"HttpGetResult",
       false,
       [](const CString& p, const CString& q) { return Owned(HttpGetResult(p, q, TRUE, u"")); },
       {true, true, false, false, false},
       false,
       false},
      {"HttpGetResultWithData2",
       false,
       [](const CString& p, const CString& q) {
         HttpData2Map m;
         // A refusal still yields a result record, so the pointer is null only for the malformed,
         // no-code and no-mesg replies.
         return Owned(HttpGetResultWithData2(p, &m, q, u""));
       },
       {true, true, false, false, false},
       false,
       false},
      {"HttpGetWithCallback",
       false,
       [](const CString& p, const CString& q) {
         // The callback returns 0 and the row still expects true, so the callback's value is not
         // what the helper reports. Replies lacking `code` or `mesg` count as true too; only the
         // malformed one fails.
         return HttpGetWithCallback(
                    p, [](rapidjson::Document&) { return 0; }, q, TRUE, u"") != 0;
       },
       {true, true, false, true, true},
       false,
       false},
      {"HttpGetReadWithCallback",
       false,
       [](const CString& p, const CString& q) {
         // The first callback does the parsing. ParseInsitu decodes inside the given buffer and
         // the document's strings point into it, so the text must stay alive as long as the
         // document is read.
         return HttpGetReadWithCallback(
                    p, [](char* text, rapidjson::Document& reply) { reply.ParseInsitu(text); },
                    [](rapidjson::Document&) { return 0; }, q, TRUE, u"") != 0;
       },
       {true, true, false, true, true},
       false,
       false},
      {"HttpPost",
       false,
       [](const CString& p, const CString& q) { return HttpPost(p, u"", q, TRUE) != 0; },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetData",
       false,
       [](const CString& p, const CString& q) { return HttpPostGetData(p, u"", q, TRUE) != 0; },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetDataAndMesg",
       false,
       [](const CString& p, const CString& q) {
         CString text;
         return HttpPostGetDataAndMesg(p, u"", &text, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostReportError",
       false,
       [](const CString& p, const CString& q) {
         CString text;
         return HttpPostReportError(p, u"", &text, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetText",
       false,
       [](const CString& p, const CString& q) {
         CString text;
         return HttpPostGetText(p, u"", &text, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetList",
       true,
       [](const CString& p, const CString& q) {
         CDataListMid l;
         // In the posting helpers the body follows the path, and the list comes after the item
         // class rather than before it as in HttpGetList.
         return HttpPostGetList(p, u"", Item(), &l, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       true,
       false},
      {"HttpPostGetListWithData2",
       true,
       [](const CString& p, const CString& q) {
         CDataListMid l;
         HttpData2Map m;
         // The map goes before the body here, unlike the list, which stays behind the item class.
         return HttpPostGetListWithData2(p, &m, u"", Item(), &l, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       true,
       false},
      {"HttpPostGetListWithMesg",
       true,
       [](const CString& p, const CString& q) {
         CDataListMid l;
         CString mesg;
         // The service's text goes to the caller through `mesg`, and the row expects no tip on a
         // refusal, where HttpPostGetList raises one.
         return HttpPostGetListWithMesg(p, u"", Item(), &l, &mesg, q, TRUE) != 0;
       },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetObject",
       false,
       [](const CString& p, const CString& q) { return Owned(HttpPostGetObject(p, u"", Item(), q, TRUE)); },
       {true, false, false, false, false},
       true,
       false},
      {"HttpPostGetObjectWithMesg",
       false,
       [](const CString& p, const CString& q) {
         CString text;
         // The text pointer comes after the query here, not straight after the body as in
         // HttpPostGetText.
         return Owned(HttpPostGetObjectWithMesg(p, u"", Item(), q, &text, TRUE));
       },
       {true, false, false, false, false},
       false,
       false},
      {"HttpPostGetResult",
       false,
       [](const CString& p, const CString& q) { return Owned(HttpPostGetResult(p, u"", q, TRUE)); },
       {true, true, false, false, false},
       false,
       false},
      {"HttpPostWithCallback",
       false,
       [](const CString& p, const CString& q) {
         return HttpPostWithCallback(
                    p, u"", [](rapidjson::Document&) { return 0; }, q, TRUE) != 0;
       },
       {true, true, false, true, true},
       false,
       false},
      {"HttpPostReadWithCallback",
       false,
       [](const CString& p, const CString& q) {
         return HttpPostReadWithCallback(
                    p, u"", [](char* text, rapidjson::Document& reply) { reply.ParseInsitu(text); },
                    [](rapidjson::Document&) { return 0; }, q, TRUE) != 0;
       },
       {true, true, false, true, true},
       false,
       false},
  };
}

class HttpHelpersE2eTest : public HttpsE2eTest {
 protected:
  // Sends the helper to a route whose data has the shape it reads: an array for list helpers, one
  // object for the rest. The answer comes from whichever port is in use, so the same call serves
  // the success, no-mesg and session tests.
  bool CallOnSuccessPath(const HelperCase& helper) {
    if (helper.list) return helper.call(u"/basic/test/item/list", HttpQueryParam(u"cCode", u"SEED1"));
    return helper.call(u"/basic/test/item/info", HttpQueryParam(u"ID", seedId_));
  }
};

TEST_F(HttpHelpersE2eTest, EveryHelperAgainstEveryKindOfReply) {
  StubServer stub(Server());
  // A success envelope without `mesg`, for list and record paths alike.
  stub.AnswerAll(R"({"code":"000000","data":[{"ID":1,"cCode":"X"}]})");
  // The record route needs its own answer because `data` must be an object there, while the
  // general answer holds an array. The key carries one more "/basic" than the path
  // CallOnSuccessPath passes.
  stub.Answer("/basic/basic/test/item/info", R"({"code":"000000","data":{"ID":1,"cCode":"X"}})");

  for (const HelperCase& helper : Helpers()) {
    SCOPED_TRACE(helper.name);
    // Four of the five scenarios, all answered by the real server; NoMesg is run after the loop
    // because its reply comes from the stub.
    struct Run {
      Scenario scenario;
      const char16_t* path;  // null: the helper's success path
      HttpReplyKind kind;
    } runs[] = {
        {Success, nullptr, HttpReplyKind::Success},
        {Refused, u"/basic/test/no/such/route", HttpReplyKind::Refused},
        {Malformed, u"/basic/test/malformed", HttpReplyKind::NoReply},
        {NoCode, u"/basic/test/nocode", HttpReplyKind::NoCode},
    };
    for (const Run& run : runs) {
      SCOPED_TRACE(run.scenario);
      // Tips pile up across requests, so they are cleared before each one to make the counts below
      // belong to this request alone.
      tips_.Clear();
      bool reported = run.path ? helper.call(run.path, u"") : CallOnSuccessPath(helper);
      EXPECT_EQ(reported, helper.reports[run.scenario]);
      // For HttpGetFileObject the reply kind is left unchecked in these runs; its return value and
      // tips are still compared.
      if (std::string(helper.name) != "HttpGetFileObject") {
        EXPECT_EQ(HttpLastReplyStatus().kind, run.kind);
      }
      // Success and Malformed never expect a tip. HttpPostGetList, for example, gives true for
      // Refused and false for NoCode, while HttpGetList gives true for both.
      const bool tip =
          (run.scenario == Refused && helper.tipOnRefusal) || (run.scenario == NoCode && helper.tipOnNoCode);
      if (tip) {
        // Exactly one, so a helper that reports the same failure twice fails here.
        EXPECT_EQ(tips_.Tips().size(), 1u);
        const char* expected = run.scenario == Refused ? "未知的服务路径" : "测试: 没有 code 的回复";
        EXPECT_THAT(tips_.TipTexts(), Contains(::testing::HasSubstr(expected)));
      } else {
        EXPECT_THAT(tips_.Tips(), IsEmpty());
      }
    }

    // No `mesg`: the stub's reply.
    UsePort(stub.Port());
    tips_.Clear();
    // The envelope says success and carries data, yet HttpGetList must report false for want of
    // `mesg`, while HttpGetWithCallback must report true.
    EXPECT_EQ(CallOnSuccessPath(helper), helper.reports[NoMesg]);
    EXPECT_THAT(tips_.Tips(), IsEmpty());
    // Must come before the next helper's turn, or its four runs would reach the stub, which
    // answers every path with a success envelope.
    UsePort(Server().Port());

    // An empty path sends nothing and fails.
    EXPECT_FALSE(helper.call(u"", u""));
    // The status has to be overwritten even when no request goes out; otherwise the kind of the
    // stub's reply would still be standing here.
    EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::NotSent);
  }
}

// A refusal for a missing right reads in the program's words, in the result, the last status and
// what a callback is handed; other refusals keep the service's text.
TEST_F(HttpHelpersE2eTest, ARefusalForAMissingRightReadsInTheProgramsWords) {
  StubServer stub(Server());
  UsePort(stub.Port());
  // Both the code and the text decide. 100403 with a text starting 无权执行此操作 is cut to those words;
  // 100403 with another text stays whole, and so does 100409 although it starts with the same
  // words.
  const struct {
    const char* name;
    const char* reply;
    const char16_t* shown;
  } cases[] = {
      {"no right", R"({"code":"100403","mesg":"无权执行此操作：需要功能 77 的权限","data":""})", u"无权执行此操作"},
      {"no right, with data", R"({"code":"100403","mesg":"无权执行此操作：需要管理员权限","data":"x"})",
       u"无权执行此操作"},
      {"another factory", R"({"code":"100403","mesg":"cucode 与登录的工厂不符","data":""})",
       u"cucode 与登录的工厂不符"},
      {"a rule says no", R"({"code":"100409","mesg":"无权执行此操作：别的","data":""})", u"无权执行此操作：别的"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub.AnswerAll(c.reply);
    std::unique_ptr<CStandardResult> result(HttpPostGetResult(u"/basic/material/add/record", u"", u"", TRUE));
    // Stops the test here because the next line dereferences the result; a refusal must still
    // produce one.
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mesg, CString(c.shown));
    // Read before the second request below, which replaces the last status.
    EXPECT_EQ(HttpLastReplyStatus().strMesg, CString(c.shown));
    // Stays empty if the callback is never run or finds no text, and then the comparison below
    // fails, since no expected text is empty.
    CString handed;
    HttpPostWithCallback(
        u"/basic/material/add/record", u"",
        [&handed](rapidjson::Document& reply) {
          // The member is tested first because rapidjson's operator[] asserts on a name that is
          // missing.
          if (reply.HasMember("mesg") && reply["mesg"].IsString())
            handed = CString::FromUtf8(reply["mesg"].GetString());
          return 0;
        },
        u"", TRUE);
    EXPECT_EQ(handed, CString(c.shown));
  }
  UsePort(Server().Port());
}

// A list reply read as it arrives: records come before the envelope is known,
// and a reply that is no success, or does not parse, leaves the caller's list
// as it was; a success appends after what the list held.
TEST_F(HttpHelpersE2eTest, AListReplyThatIsNoSuccessLeavesTheListAsItWas) {
  StubServer stub(Server());
  UsePort(stub.Port());
  const struct {
    const char* name;
    const char* reply;
    // One record is held beforehand, so the success with two records gives 1 + 2 = 3 and every
    // failure leaves 1.
    int count;  // records in the list afterwards, the one it held included
  } cases[] = {
      {"a success, records first", R"({"data":[{"ID":7,"cCode":"A"},{"ID":8}],"code":"000000","mesg":"ok"})", 3},
      {"a refusal after its records", R"({"data":[{"ID":7},{"ID":8}],"code":"100001","mesg":"不行"})", 1},
      {"records and no mesg", R"({"data":[{"ID":7}],"code":"000000"})", 1},
      {"records and no code", R"({"data":[{"ID":7}],"mesg":"ok"})", 1},
      {"records and a cut text", R"({"code":"000000","mesg":"ok","data":[{"ID":7},{"ID":8},{"ID)", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    stub.AnswerAll(c.reply);
    // 0 is HttpGetList, 1 HttpPostGetList and 2 HttpPostGetListWithMesg. Their return values are
    // ignored because only the list's content matters here.
    for (const int helper : {0, 1, 2}) {
      SCOPED_TRACE(helper);
      CDataListMid list;
      // CreateObject returns the base type; the cast holds because Item() is the runtime class of
      // CTestItem. ID 1 occurs in none of the replies, so this record can be told from those that
      // arrive.
      auto* held = static_cast<CTestItem*>(Item()->CreateObject());
      held->ID = 1;
      list.AddTail(held);
      CString mesg;
      if (helper == 0)
        HttpGetList(u"/basic/test/item/list", &list, Item(), u"", TRUE, u"");
      else if (helper == 1)
        HttpPostGetList(u"/basic/test/item/list", u"", Item(), &list, u"", TRUE);
      else
        HttpPostGetListWithMesg(u"/basic/test/item/list", u"", Item(), &list, &mesg, u"", TRUE);
      // Asserted rather than expected, so that the index reads below never go past the end.
      ASSERT_EQ(static_cast<int>(list.GetCount()), c.count);
      // The held record must still come first, which shows that new ones are appended and not put
      // in front.
      EXPECT_EQ(list.GetAtIndex(0)->GetIntValue(u"ID"), 1);
      // Only the success case has three records; they must keep the reply's order, 7 before 8.
      if (c.count == 3) {
        EXPECT_EQ(list.GetAtIndex(1)->GetIntValue(u"ID"), 7);
        EXPECT_EQ(list.GetAtIndex(1)->GetValue(u"cCode"), CString(u"A"));
        EXPECT_EQ(list.GetAtIndex(2)->GetIntValue(u"ID"), 8);
      }
    }
  }
  UsePort(Server().Port());
}

TEST_F(HttpHelpersE2eTest, TransportFailuresFailEveryHelper) {
  for (const HelperCase& helper : Helpers()) {
    SCOPED_TRACE(helper.name);
    // These two posting helpers raise a tip of their own when the transport fails; their GET
    // counterparts do not.
    const bool callbackTip =
        std::string(helper.name) == "HttpPostWithCallback" || std::string(helper.name) == "HttpPostReadWithCallback";

    // Time-outs are counted across requests. Without the reset, the second helper's would no
    // longer be the first in a row and could bring up an extra tip.
    HttpResetTimeoutCount();
    tips_.Clear();
    UseTimeouts(2000, 250);
    // The route holds its answer for 1500 ms, well beyond the 250 ms limit just set, so the
    // request ends as a time-out.
    EXPECT_FALSE(helper.call(u"/basic/test/stall", u"&ms=1500"));
    EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
    EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_TIMEOUT);
    // The first time-out in a row shows nothing of the check's own.
    EXPECT_EQ(tips_.Tips().size(), callbackTip ? 1u : 0u);

    // A reply that comes must not be cut by the short limit on a busy machine.
    UseTimeouts(2000, 5000);
    tips_.Clear();
    EXPECT_FALSE(helper.call(u"/basic/test/status400", u""));
    EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_BAD_REQUEST);
    // A status 400 is shown for every helper, unlike a first time-out. The number of tips is not
    // checked because the two callback helpers add a second one.
    EXPECT_THAT(tips_.TipTexts(), Contains("服务器异常-400"));
    if (callbackTip) {
      EXPECT_THAT(tips_.TipTexts(), Contains("数据获取异常请联系管理员!"));
    }
  }
}

TEST_F(HttpHelpersE2eTest, AnExpiredSessionIsRenewedOnceAndTheRequestSentAgain) {
  for (const HelperCase& helper : Helpers()) {
    SCOPED_TRACE(helper.name);
    // Done for each helper in turn, because the call before it has already renewed the session.
    ExpireSession();
    // Copied after the expiry and before the call, so a difference afterwards can only come from
    // the renewal.
    const CString oldToken = GetHttpSessionValues().strToken;
    // The counter runs on through the whole loop, so the checks compare it with its value just
    // before the call.
    const int before = Relogins();
    // True is possible only if the request is sent again after the new login, since the first
    // attempt meets an expired session.
    EXPECT_TRUE(CallOnSuccessPath(helper));
    EXPECT_EQ(Relogins(), before + 1);
    EXPECT_NE(GetHttpSessionValues().strToken, oldToken);
    // The flag must be back at 0 once the request is finished, so that the next expiry starts from
    // the same state.
    EXPECT_EQ(g_bSessionRenewed, 0);
  }
}

TEST_F(HttpHelpersE2eTest, AFailedRenewalFailsTheRequestWithoutASecondTry) {
  // From here on every re-login fails; this one call covers all helpers in the loop.
  InstallMainWindow(false);
  for (const HelperCase& helper : Helpers()) {
    SCOPED_TRACE(helper.name);
    ExpireSession();
    const int before = Relogins();
    EXPECT_FALSE(CallOnSuccessPath(helper));
    // The refusal of the original request remains the reported outcome; the failed login does not
    // replace it.
    EXPECT_EQ(HttpLastReplyStatus().nTransportResult, HTTP_RESULT_UNAUTHORIZED);
    // Exactly one login attempt per request: a helper that kept trying would push the count beyond
    // before + 1.
    EXPECT_EQ(Relogins(), before + 1);
  }
}

}  // namespace
}  // namespace httpstest
