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

TEST(RequestLogTest, TheLoginReplyLosesItsTokenOnlyWhenAsked) {
  const char* reply = R"({"state":1,"message":"6f1c2d","data":{"userInfo":{"cUserID":"admin","cPassword":"x"}}})";
  EXPECT_EQ(MaskJsonSecrets(reply, true),
            R"({"state":1,"message":"***","data":{"userInfo":{"cUserID":"admin","cPassword":"***"}}})");
  EXPECT_THAT(MaskJsonSecrets(reply, false), HasSubstr(R"("message":"6f1c2d")"));
}

TEST(RequestLogTest, SecretNames) {
  for (const char* name : {"cPassword", "cPasswd", "cLoginPassword", "PASSWD", "cDbPassword", "FtpPwd", "szPassword"})
    EXPECT_TRUE(IsSecretName(name)) << name;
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
  entry.withReply = false;
  EXPECT_THAT(FormatRequestLogLine(entry), Not(HasSubstr("reply:")));
}

}  // namespace
