/*
 * Checks what a request looks like in the log once its secrets are masked. MaskUrlSecrets works on
 * query strings and MaskJsonSecrets on bodies, in JSON or form style; FormatRequestLogLine joins
 * the masked parts into one line and shortens a long reply. The last tests move the cut through
 * secrets and multi-byte characters, because shortening must neither expose part of a secret nor
 * split a character.
 */
#include "RequestLog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct MaskCase {
  const char* name;
  const char* input;
  const char* expected;
};

// The key is decoded only to be compared: "c%50asswd" is cPasswd, since %50 is "P", but is logged
// as it was written. An empty value is masked too, while a key without "=" has nothing to mask and
// stays.
TEST(RequestLogTest, UrlsLoseTheTokenAndPasswordValues) {
  const MaskCase cases[] = {
      {"token first", "https://h:8000/basic/basic/user/list?t=abc123&cUCode=DEMO01&ip=1.2.3.4",
       "https://h:8000/basic/basic/user/list?t=***&cUCode=DEMO01&ip=1.2.3.4"},
      {"password change", "https://h:8000/basic/basic/user/modify/passwd?t=tok&vv=1&cPasswd=U2VjcmV0&cUserID=x",
       "https://h:8000/basic/basic/user/modify/passwd?t=***&vv=1&cPasswd=***&cUserID=x"},
      {"escaped key", "https://h/x?c%50asswd=s3&a=1", "https://h/x?c%50asswd=***&a=1"},
      {"empty token", "https://h/x?t=&module=0", "https://h/x?t=***&module=0"},
      {"key that only ends in t", "https://h/x?cText=visible&nCount=2", "https://h/x?cText=visible&nCount=2"},
      {"no query", "https://h:8000/order/order/login/login/v1", "https://h:8000/order/order/login/login/v1"},
      {"pair without value", "https://h/x?t&cPassword", "https://h/x?t&cPassword"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskUrlSecrets(c.input), c.expected);
  }
}

// Whatever kind of value a secret name has, it becomes the string "***", and the text around it
// keeps its spaces. For an object the end must be found with strings in mind: the "}" inside "}]"
// does not close it. A value that is never closed is masked to the end of the text.
TEST(RequestLogTest, JsonBodiesLosePasswordValuesAtAnyDepth) {
  const MaskCase cases[] = {
      {"login body", R"({"cUserId":"admin","cPassword":"TG9vbQ==","cWechatId":""})",
       R"({"cUserId":"admin","cPassword":"***","cWechatId":""})"},
      {"spaces and case", R"({ "CPASSWORD" : "x\"y" , "n":1})", R"({ "CPASSWORD" : "***" , "n":1})"},
      {"nested list", R"([{"ID":1,"cLoginPassword":"a"},{"ID":2,"user":{"cPasswd":"b"}}])",
       R"([{"ID":1,"cLoginPassword":"***"},{"ID":2,"user":{"cPasswd":"***"}}])"},
      {"number value", R"({"cFtpPwd":12345,"x":2})", R"({"cFtpPwd":"***","x":2})"},
      {"object value", R"({"password":{"a":[1,"}"]},"x":2})", R"({"password":"***","x":2})"},
      {"escaped name", R"({"c\u0050assword":"s"})", R"({"c\u0050assword":"***"})"},
      {"name only as a value", R"({"cField":"cPassword","v":"cPassword"})",
       R"({"cField":"cPassword","v":"cPassword"})"},
      {"broken text", R"({"cPassword":"abc)", R"({"cPassword":"***")"},
      {"form body", "cPassword=abc", "cPassword=***"},
      {"keep-alive form body", "&t=0123456789abcdef&x=1", "&t=***&x=1"},
      {"form body with escaped key", "&c%50asswd=s3&cText=visible", "&c%50asswd=***&cText=visible"},
      {"plain text", "no pairs here", "no pairs here"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MaskJsonSecrets(c.input), c.expected);
  }
}

// In a login reply "message" carries the token. In other replies it is an ordinary message worth
// logging, so the caller has to say which kind it is.
TEST(RequestLogTest, TheLoginReplyLosesItsTokenOnlyWhenAsked) {
  const char* reply = R"({"state":1,"message":"6f1c2d","data":{"userInfo":{"cUserID":"admin","cPassword":"x"}}})";
  EXPECT_EQ(MaskJsonSecrets(reply, true),
            R"({"state":1,"message":"***","data":{"userInfo":{"cUserID":"admin","cPassword":"***"}}})");
  EXPECT_THAT(MaskJsonSecrets(reply, false), HasSubstr(R"("message":"6f1c2d")"));
}

// The upload policy's reply (not enveloped) lets anyone upload while it lasts.
TEST(RequestLogTest, TheUploadPolicyLosesItsSignaturePolicyAndKey) {
  const char* reply =
      R"({"accessKeyId":"LOOMKEY","policy":"eyJleHA=","signature":"9f2c","dir":"FACTORY/ZUD/DEMO01/x/","expire":"1"})";
  // The folder and the expiry time stay readable.
  EXPECT_EQ(MaskJsonSecrets(reply),
            R"({"accessKeyId":"***","policy":"***","signature":"***","dir":"FACTORY/ZUD/DEMO01/x/","expire":"1"})");
}

TEST(RequestLogTest, SecretNames) {
  for (const char* name : {"cPassword", "cPasswd", "cLoginPassword", "PASSWD", "cDbPassword", "FtpPwd", "szPassword"})
    EXPECT_TRUE(IsSecretName(name)) << name;
  // "t" is masked in queries and form bodies but is no secret name by itself. "cPass" and
  // "cCompass" show that "pass" alone is not enough to match.
  for (const char* name : {"t", "cUserID", "cPass", "message", "cCompass", ""})
    EXPECT_FALSE(IsSecretName(name)) << name;
}

TEST(RequestLogTest, TheLineHoldsUrlBodyStatusTimeResultAndReply) {
  RequestLogEntry entry;
  entry.method = "POST";
  entry.url = "https://127.0.0.1:8000/order/order/login/login/v1?t=&cUCode=DEMO01";
  entry.body = R"({"cUserId":"admin","cPassword":"c2VjcmV0"})";
  entry.status = 200;
  entry.milliseconds = 12;
  entry.result = 0;
  entry.reply = R"({"state":1,"message":"tok-42"})";
  entry.withReply = true;
  entry.loginReply = true;
  std::string line = FormatRequestLogLine(entry);
  EXPECT_EQ(line,
            "HTTP POST https://127.0.0.1:8000/order/order/login/login/v1?t=***&cUCode=DEMO01"
            R"( body: {"cUserId":"admin","cPassword":"***"} status: 200 time: 12ms result: 0)"
            R"( reply: {"state":1,"message":"***"})");
  // Without the flag the reply is left out entirely, even though the entry still holds one.
  entry.withReply = false;
  EXPECT_THAT(FormatRequestLogLine(entry), Not(HasSubstr("reply:")));
}

// A reply longer than what is logged, with a secret member that the cut meets
// at each of its characters in turn.
TEST(RequestLogTest, ACutReplyLeaksNoPartOfASecretItSplits) {
  struct SecretCase {
    const char* name;
    std::string member;  // holds the secret "QQQQQQQQ"
    bool loginReply;
  };
  const SecretCase cases[] = {
      {"password", R"("cPassword":"QQQQQQQQ")", false},
      {"password with spaces", R"("cLoginPassword" :  "QQQQQQQQ")", false},
      {"password as a number", R"("cFtpPwd":91919191)", false},
      {"password as an object", R"("cPasswd":{"a":"QQQQQQQQ"})", false},
      {"login token", R"("message":"QQQQQQQQ")", true},
  };
  for (const auto& c : cases) {
    // From 0, where the limit falls just before the member, to its full size, where it falls just
    // after.
    for (std::size_t cut = 0; cut <= c.member.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + " cut after " + std::to_string(cut));
      const std::string head = R"({"data":[{"v":")";
      // The 2 stands for the quote and comma that follow the filler. The member therefore starts
      // at kLoggedReplyBytes - cut, and exactly "cut" of its characters lie within the limit.
      const std::string filler(kLoggedReplyBytes - head.size() - 2 - cut, 'a');
      const std::string reply = head + filler + R"(",)" + c.member + R"(,"w":1}]})";
      // The reply must be over the limit, or nothing would be cut and the case would prove
      // nothing.
      ASSERT_GT(reply.size(), kLoggedReplyBytes);
      RequestLogEntry entry;
      entry.method = "GET";
      entry.url = "https://h/x";
      entry.reply = reply;
      entry.withReply = true;
      entry.loginReply = c.loginReply;
      const std::string line = FormatRequestLogLine(entry);
      // No other part of the line contains a "Q", so a single leaked character is enough to fail.
      EXPECT_THAT(line, Not(HasSubstr("Q")));
      EXPECT_THAT(line, Not(HasSubstr("91")));
      // The note gives the size of the whole reply, not of the part shown.
      EXPECT_THAT(line, HasSubstr("... (" + std::to_string(reply.size()) + " bytes)"));
      // The 200 bytes leave room for the method, URL, status and size note around the reply.
      EXPECT_LT(line.size(), kLoggedReplyBytes + 200);
    }
  }
}

TEST(RequestLogTest, AReplyIsCutBetweenCharacters) {
  struct CutCase {
    const char* name;
    std::string reply;
    std::string shown;  // what the line holds of it
  };
  // Rounds the limit down to a multiple of 3 and adds 3, which is 1 to 3 bytes over it. Were the
  // limit 1000, this would give 999 + 3 = 1002.
  const std::string wide(kLoggedReplyBytes / 3 * 3 + 3, 'x');
  // Each "织" takes three bytes in UTF-8, so the limit may fall inside one. With a limit of 1000,
  // only 999 bytes, or 333 whole characters, may be shown.
  std::string chinese;
  while (chinese.size() < kLoggedReplyBytes + 6) chinese += "织";
  const CutCase cases[] = {
      {"short", R"({"state":1})", R"({"state":1})"},
      {"exactly the limit", std::string(kLoggedReplyBytes, 'x'), std::string(kLoggedReplyBytes, 'x')},
      {"ascii", wide, std::string(kLoggedReplyBytes, 'x') + "... (" + std::to_string(wide.size()) + " bytes)"},
      {"three-byte characters", chinese,
       chinese.substr(0, kLoggedReplyBytes / 3 * 3) + "... (" + std::to_string(chinese.size()) + " bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RequestLogEntry entry;
    entry.method = "GET";
    entry.url = "https://h/x";
    entry.reply = c.reply;
    entry.withReply = true;
    const std::string line = FormatRequestLogLine(entry);
    const std::size_t at = line.find(" reply: ");
    ASSERT_NE(at, std::string::npos);
    // The marker " reply: " is 8 characters long, and the reply runs from there to the end of the
    // line.
    EXPECT_EQ(line.substr(at + 8), c.shown);
  }
}

}  // namespace
