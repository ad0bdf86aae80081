// The test client's reply parse: large bodies go into a room of the reply's own and read the same
// as small ones and as by their length, a body that is no JSON (a zero inside, cut short) leaves
// json null, and a reply moved elsewhere keeps its values.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "testing/HttpsClient.h"

namespace {

// An envelope of `lines` taking lines, about 120 bytes each.
std::string Envelope(int lines) {
  std::string body = R"({"code":"000000","mesg":"成功","data":[)";
  for (int i = 0; i < lines; ++i) {
    if (i) body += ',';
    body += R"({"ID":)" + std::to_string(i + 1) + R"(,"cKuanhao":"BS)" + std::to_string(10000 + i % 2000) +
            R"(","cCangKu":"一号仓","cReason":"","nJianshu_kc":)" + std::to_string(1 + i % 9) +
            R"(,"fWeight":0.35,"bOk":true,"cMemo":null})";
  }
  return body + "]}";
}

HttpReply Parsed(std::string body) {
  HttpReply reply;
  reply.status = 200;
  reply.body = std::move(body);
  ParseReplyBody(reply);
  return reply;
}

TEST(ReplyParseTest, BodiesReadTheSameSmallOrLarge) {
  struct Case {
    const char* name;
    int lines;
    bool room;
  };
  for (const Case& c : {Case{"small", 20, false}, Case{"large", 30000, true}}) {
    SCOPED_TRACE(c.name);
    const std::string body = Envelope(c.lines);
    ASSERT_EQ(body.size() >= (size_t{1} << 20), c.room);
    const HttpReply reply = Parsed(body);
    EXPECT_EQ(reply.room != nullptr, c.room);
    ASSERT_TRUE(reply.Ok());
    rapidjson::Document plain;
    plain.Parse(body.c_str(), body.size());
    EXPECT_TRUE(reply.json == plain);
    const auto& last = reply.Data()[static_cast<rapidjson::SizeType>(c.lines - 1)];
    EXPECT_EQ(last["ID"].GetInt(), c.lines);
    EXPECT_STREQ(last["cCangKu"].GetString(), "一号仓");
  }
}

TEST(ReplyParseTest, BodiesReadAsByTheirLength) {
  const std::string large = Envelope(30000);
  const struct {
    const char* name;
    std::string body;
    bool json;
  } cases[] = {
      {"empty", "", false},
      {"small, a zero after its text", std::string(R"({"code":"000000"})") + '\0' + "x", true},
      {"large, a zero after its text", large + '\0' + "{}", true},
      {"large, a zero inside", large.substr(0, 500) + '\0' + large.substr(501), false},
      {"large, cut short", large.substr(0, large.size() - 2), false},
      {"large, not JSON", "[" + large, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const HttpReply reply = Parsed(c.body);
    rapidjson::Document byLength;
    byLength.Parse(c.body.data(), c.body.size());
    ASSERT_EQ(!byLength.HasParseError(), c.json);
    EXPECT_EQ(reply.Ok(), c.json);
    if (c.json)
      EXPECT_TRUE(reply.json == byLength);
    else
      EXPECT_TRUE(reply.json.IsNull());
  }
}

TEST(ReplyParseTest, MovedRepliesAndParsesAgainKeepTheirValues) {
  std::vector<HttpReply> replies;
  for (int lines : {30000, 40000, 10}) replies.push_back(Parsed(Envelope(lines)));
  // A reply parsed again over a room it holds leaves that room for a new one.
  replies[0].body = Envelope(35000);
  ParseReplyBody(replies[0]);
  HttpReply moved = std::move(replies[1]);
  EXPECT_EQ(replies[0].Data().Size(), 35000u);
  EXPECT_EQ(moved.Data().Size(), 40000u);
  EXPECT_EQ(moved.Data()[39999u]["nJianshu_kc"].GetInt(), 1 + 39999 % 9);
  EXPECT_EQ(replies[2].Data().Size(), 10u);
}

}  // namespace
