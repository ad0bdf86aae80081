// loomserve keeps serving: idle, silent and trickling connections don't hold it up, bodies are
// refused before they are read or as soon as they pass their limit, malformed framing is refused,
// kept connections answer every request they carry, exact matches use the indexes.
#include "Text.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SlowClients.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>
#include <vector>

using loomserve::testing::LoomserveProcess;

namespace {

using loomserve::testing::ClosedByPeer;
using loomserve::testing::ProcessStatus;
using loomserve::testing::RawTls;
using loomserve::testing::SlowCrowd;

class KeepServingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server_ = std::make_unique<LoomserveProcess>(); }
  static void TearDownTestSuite() { server_.reset(); }
  static inline std::unique_ptr<LoomserveProcess> server_;
};

// More connections than worker threads, none of them sending a request: silent TCP connections,
// TLS connections that trickle header lines, kept-alive clients gone quiet. A real client is
// served meanwhile, long before the service's time-outs would free a thread.
TEST_F(KeepServingTest, IdleAndTricklingConnectionsDontHoldUpARealClient) {
  std::vector<std::unique_ptr<HttpsClient>> quiet;
  for (int i = 0; i < 13; ++i) {
    quiet.push_back(std::make_unique<HttpsClient>(*server_));
    ASSERT_EQ(quiet.back()->Call("POST", "/order/login/heart").status, 401);  // a request, then quiet
  }

  std::vector<int> silent;
  for (int i = 0; i < 14; ++i) silent.push_back(loomserve::testing::ConnectLoopback(server_->Port()));
  std::vector<std::unique_ptr<RawTls>> tricklers;
  for (int i = 0; i < 13; ++i) {
    tricklers.push_back(std::make_unique<RawTls>(*server_));
    ASSERT_TRUE(tricklers.back()->Ok());
    tricklers.back()->Send("GET /basic/basic/user/list HTTP/1.1\r\nHost: 127.0.0.1\r\n");
  }
  // One header line from each trickler every 200 ms until told to stop.
  std::mutex stopLock;
  std::condition_variable stopSignal;
  bool stop = false;
  std::thread trickle([&] {
    std::unique_lock lock(stopLock);
    while (!stop) {
      for (auto& t : tricklers) t->Send("X-Slow: 1\r\n");
      stopSignal.wait_for(lock, std::chrono::milliseconds(200), [&] { return stop; });
    }
  });
  const auto start = std::chrono::steady_clock::now();
  HttpsClient real(*server_);
  real.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  HttpReply list = real.Call("GET", "/basic/user/list");
  const auto served = std::chrono::steady_clock::now() - start;
  EXPECT_TRUE(list.Ok()) << list.body;
  EXPECT_LT(served, std::chrono::seconds(5)) << "waited for the time-out of an idle connection";
  for (int fd : silent) EXPECT_FALSE(ClosedByPeer(fd)) << "the silent ones are still open: they held no one up";
  {
    std::lock_guard lock(stopLock);
    stop = true;
  }
  stopSignal.notify_all();
  trickle.join();

  // The silent ones are closed by the read time-out.
  for (int fd : silent) {
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return ClosedByPeer(fd); }));
    ::close(fd);
  }
}

// Far more slow connections than a fixed pool of connection threads would take, opened at once:
// TLS clients that trickle header lines and never end them, kept-alive clients gone quiet. Every
// one is taken on, and a real client is served meanwhile.
TEST_F(KeepServingTest, ARealClientIsServedAmongAThousandSlowConnections) {
  constexpr int kTrickling = 800, kIdle = 200;
  SlowCrowd trickling(*server_, SlowCrowd::Kind::kTrickling, kTrickling);
  SlowCrowd idle(*server_, SlowCrowd::Kind::kIdleKeepAlive, kIdle);
  EXPECT_EQ(trickling.Opened(), kTrickling);
  EXPECT_EQ(idle.Opened(), kIdle);
  auto served = std::async(std::launch::async, [] {
    HttpsClient real(*server_);
    real.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    return real.Call("GET", "/basic/user/list");
  });
  EXPECT_TRUE(loom::testing::WaitUntil(
      [&] { return served.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, std::chrono::seconds(20)));
  HttpReply list = served.get();
  EXPECT_TRUE(list.Ok()) << list.body;
}

// A chunked body has no length to be refused by when the headers are in: its bytes are counted
// as they come, and past the route's limit it is refused and the connection closed.
TEST_F(KeepServingTest, ChunkedBodiesAreCountedAgainstTheRoutesLimit) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  constexpr size_t kLimit = 8u << 20;  // of the JSON routes
  struct Case {
    const char* name;
    const char* method;
    std::string target;
    size_t bytes;
    bool refused;
  } cases[] = {
      {"exactly the limit", "POST", "/basic/basic/test/echo", kLimit, false},
      {"far over it, to a route that reads its body", "POST", "/basic/basic/test/echo", 80u << 20, true},
      {"far over it, to a list", "POST", "/basic/basic/user/list?t=" + admin.token, 300u << 20, true},
      {"far over it, with a GET", "GET", "/basic/basic/user/list?t=" + admin.token, 80u << 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sent = loomserve::testing::SendChunked(*server_, c.method, c.target, c.bytes);
    if (c.refused) {
      EXPECT_TRUE(sent.closed);
      EXPECT_EQ(sent.answer.find("HTTP/1.1", 1), std::string::npos) << "the rest taken for requests: " << sent.answer;
      // What the sockets' buffers took besides; the whole body would be far more.
      EXPECT_LT(sent.sent, 3 * kLimit) << "read on past the limit";
      if (!sent.answer.empty()) {
        EXPECT_NE(sent.answer.find("请求体过大"), std::string::npos) << sent.answer;
      }
    } else {
      EXPECT_EQ(sent.sent, c.bytes);
      EXPECT_EQ(sent.answer.rfind("HTTP/1.1 200", 0), 0u) << sent.answer.substr(0, 300);
      EXPECT_NE(sent.answer.find(std::string(kLimit, 'x')), std::string::npos) << "the whole body was echoed";
    }
  }
}

// Bodies that their route refuses (no token, over the JSON limit) are refused from their
// headers: sixteen 50 MB bodies at once leave the service's peak memory where it was.
TEST_F(KeepServingTest, RefusedBodiesAreNeverRead) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  const std::string big(50u << 20, 'x');
  const long long peakBefore = ProcessStatus(server_->Pid(), "VmHWM");
  ASSERT_GT(peakBefore, 0);
  std::vector<std::thread> senders;
  std::atomic<int> refused{0};
  for (int i = 0; i < 16; ++i)
    senders.emplace_back([&, i] {
      HttpsClient client(*server_);
      if (i % 2) client.token = admin.token;  // a valid session, but far over the JSON limit
      HttpReply reply = client.Call("POST", "/basic/test/item/insert", "", big);
      bool expected = i % 2 ? reply.Code() == "100400" : reply.status == 401;
      if (expected || reply.status == 0) ++refused;  // 0: the service closed before the body was sent
    });
  for (auto& t : senders) t.join();
  EXPECT_EQ(refused, 16);
  const long long growth = ProcessStatus(server_->Pid(), "VmHWM") - peakBefore;
  EXPECT_LT(growth, 64 * 1024) << "kB; a read 50 MB body would show";
  EXPECT_EQ(admin.Call("GET", "/basic/test/item/count").Data().GetInt(), 0);
}

// Framing the service refuses or does not wait on.
TEST_F(KeepServingTest, MalformedFramingIsRefusedAndMissingBodiesAreNotAwaited) {
  struct Case {
    const char* name;
    std::string request;
    const char* status;
  } cases[] = {
      {"two different Content-Length headers",
       "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: 7\r\n\r\n{}",
       "HTTP/1.1 400"},
      {"PUT without a body", "PUT /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
      {"PATCH without a body", "PATCH /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
      {"POST without a body", "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RawTls tls(*server_);
    ASSERT_TRUE(tls.Ok());
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(tls.Send(c.request));
    std::string answer = tls.Receive(std::chrono::seconds(20));
    EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4)) << "waited for a body";
  }
}

// How often `what` occurs in `text`.
size_t Occurrences(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// What the connection receives until `replies` replies are in, it closes or 20 s pass.
std::string ReceiveReplies(RawTls& tls, size_t replies) {
  std::string answer;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Occurrences(answer, "HTTP/1.1 200") < replies && std::chrono::steady_clock::now() < end) {
    answer += tls.Receive(std::chrono::seconds(1));
    if (tls.PollNow(&answer) == RawTls::Peek::kClosed) break;
  }
  return answer;
}

// The bytes on a kept-alive connection: requests sent together in one record are each answered
// in turn, an expected "100 Continue" comes before the body is sent, and a reply far larger than
// one record comes whole with the connection serving on.
TEST_F(KeepServingTest, KeptConnectionsAnswerEveryRequestTheyCarry) {
  auto echo = [](const std::string& body, const std::string& extra = "") {
    return "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" + extra +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  {
    SCOPED_TRACE("three requests in one record");
    RawTls tls(*server_);
    ASSERT_TRUE(tls.Ok());
    ASSERT_TRUE(tls.Send(echo("{\"n\":\"first\"}") + echo("{\"n\":\"second\"}") + echo("{\"n\":\"third\"}")));
    const std::string answer = ReceiveReplies(tls, 3);
    EXPECT_EQ(Occurrences(answer, "HTTP/1.1 200"), 3u) << answer;
    const size_t first = answer.find("first"), second = answer.find("second"), third = answer.find("third");
    EXPECT_TRUE(first < second && second < third && third != std::string::npos) << answer;
  }
  {
    SCOPED_TRACE("a body sent once the service asks for it");
    RawTls tls(*server_);
    ASSERT_TRUE(tls.Ok());
    const std::string request = echo("{\"n\":\"awaited\"}", "Expect: 100-continue\r\n");
    const size_t head = request.find("\r\n\r\n") + 4;
    ASSERT_TRUE(tls.Send(request.substr(0, head)));
    std::string answer = tls.Receive(std::chrono::seconds(20));
    EXPECT_EQ(answer.rfind("HTTP/1.1 100 Continue\r\n\r\n", 0), 0u) << answer;
    ASSERT_TRUE(tls.Send(request.substr(head)));
    answer += ReceiveReplies(tls, 1);
    EXPECT_EQ(Occurrences(answer, "HTTP/1.1 200"), 1u) << answer;
    EXPECT_NE(answer.find("awaited"), std::string::npos) << answer;
  }
  {
    SCOPED_TRACE("a reply of many records");
    HttpsClient admin(*server_);
    admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
    std::string rows = "[";
    for (int i = 0; i < 3000; ++i)
      rows += std::string(i ? "," : "") + "{\"cCode\":\"MANY" + std::to_string(i) +
              "\",\"cName\":\"毛衣\",\"nQty\":" + std::to_string(i) + "}";
    ASSERT_TRUE(admin.Call("POST", "/basic/test/item/replace", "", rows + "]").Ok());
    HttpReply many = admin.Call("POST", "/basic/test/item/list", "nPage=1&nSize=3000", "{}");
    ASSERT_TRUE(many.Ok()) << many.body.substr(0, 300);
    EXPECT_GT(many.body.size(), 200u * 1024);
    ASSERT_TRUE(many.Data().IsArray());
    EXPECT_EQ(many.Data().Size(), 3000u);
    EXPECT_EQ(many.body.rfind("}"), many.body.size() - 1);
    EXPECT_EQ(admin.Call("GET", "/basic/test/item/count").Data().GetInt(), 3000);
    EXPECT_TRUE(admin.Call("POST", "/basic/test/item/replace", "", "[]").Ok());
  }
}

// The answer with the envelopes' clock times masked (of the same length).
std::string WithoutTimes(std::string answer) {
  static const std::regex time("\"time\":\"[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\"");
  return std::regex_replace(answer, time, "\"time\":\"YYYY-MM-DD hh:mm:ss\"");
}

// What a connection answers to `request` sent in one record, or with its first line in a record
// of its own (then cpp-httplib reads it, the head not being whole when it comes); clock times masked.
std::string AnswerTo(const LoomserveProcess& server, const std::string& request, bool firstLineAlone) {
  RawTls tls(server);
  if (!tls.Ok()) return "(no connection)";
  const size_t lineEnd = request.find("\r\n");
  if (firstLineAlone && lineEnd != std::string::npos) {
    if (!tls.Send(request.substr(0, lineEnd + 2))) return "(not sent)";
    if (!tls.Send(request.substr(lineEnd + 2))) return "(not sent)";
  } else if (!tls.Send(request)) {
    return "(not sent)";
  }
  return WithoutTimes(tls.Receive(std::chrono::seconds(20)));
}

// Requests the connection reads itself are answered with the bytes cpp-httplib writes for them,
// headers and body, and so are the odd ones it leaves to cpp-httplib; requests sent together are
// answered in turn, whichever reads them.
TEST_F(KeepServingTest, EveryRequestIsAnsweredWithTheSameBytesWhoeverReadsIt) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  ASSERT_TRUE(admin
                  .Call("POST", "/basic/test/item/replace", "",
                        R"([{"cCode":"W1","cName":"毛衣","nQty":1},{"cCode":"W2","cName":"线","nQty":2}])")
                  .Ok());
  const std::string query = "?t=" + UrlEscape(admin.token) + "&cUCode=" + UrlEscape(admin.factory) +
                            "&ip=127.0.0.1&mac=00-00-00-00-00-00&module=0";
  auto request = [](const std::string& line, const std::string& headers, const std::string& body,
                    bool withLength = true) {
    return line + "\r\nHost: 127.0.0.1\r\n" + headers +
           (withLength ? "Content-Length: " + std::to_string(body.size()) + "\r\n" : "") + "\r\n" + body;
  };
  const std::string json = "Content-Type: application/json;charset=UTF-8\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    const char* status;  // how the answer starts
  } cases[] = {
      {"a list page", request("POST /basic/basic/test/item/list" + query + "&nPage=1&nSize=20 HTTP/1.1", json, "{}"),
       "HTTP/1.1 200 OK\r\n"},
      {"a list without a body", request("GET /basic/basic/test/item/list" + query + " HTTP/1.1", "", "", false),
       "HTTP/1.1 200 OK\r\n"},
      {"a GET with a body", request("GET /basic/basic/test/echo" + query + " HTTP/1.1", json, R"({"n":1})"),
       "HTTP/1.1 200 OK\r\n"},
      {"a POST without a length", request("POST /basic/basic/test/echo HTTP/1.1", "", "", false),
       "HTTP/1.1 200 OK\r\n"},
      {"a form body",
       request("POST /basic/basic/test/echo HTTP/1.1", "Content-Type: application/x-www-form-urlencoded\r\n",
               "a=1&b=%E6%AF%9B+x&a=2"),
       "HTTP/1.1 200 OK\r\n"},
      {"escapes, pluses, repeats and bare keys in the query",
       request("POST /basic/basic/test/echo?x=%41%42+c&x=2&x=2&flag&=v&e= HTTP/1.1", json, "{}"),
       "HTTP/1.1 200 OK\r\n"},
      {"spaces and tabs around values, a header without one",
       request("POST /basic/basic/test/echo HTTP/1.1", "X-Pad: \t padded \t\r\nContent-Type:application/json\r\n",
               "{}"),
       "HTTP/1.1 200 OK\r\n"},
      {"an escape in a header value",
       request("POST /basic/basic/test/echo HTTP/1.1", "X-Note: 100%25\r\n" + json, "{}"), "HTTP/1.1 200 OK\r\n"},
      {"the connection closed by the request",
       request("POST /basic/basic/test/echo HTTP/1.1", "Connection: close\r\n" + json, "{}"), "HTTP/1.1 200 OK\r\n"},
      {"no session", request("POST /basic/basic/test/item/list HTTP/1.1", json, "{}"), "HTTP/1.1 401 Unauthorized\r\n"},
      {"an unknown route", request("POST /basic/basic/no/such/route" + query + " HTTP/1.1", json, "{}"), "HTTP/1.1 "},
      {"a route answered with a refusal", request("POST /basic/basic/test/malformed" + query + " HTTP/1.1", json, "{}"),
       "HTTP/1.1 "},
      {"a body over the route's limit",
       request("POST /basic/basic/test/item/list" + query + " HTTP/1.1", json, std::string(9u << 20, ' '), true)
           .substr(0, 4096),
       "HTTP/1.1 200 OK\r\n"},
      {"an escape in the path", request("POST /basic/basic/test/%65cho HTTP/1.1", json, "{}"), "HTTP/1.1 200 OK\r\n"},
      {"HEAD", request("HEAD /basic/basic/test/echo HTTP/1.1", "", "", false), "HTTP/1.1 "},
      {"HTTP/1.0", request("POST /basic/basic/test/echo HTTP/1.0", json, "{}"), "HTTP/1.1 200 OK\r\n"},
      {"an expected 100 Continue",
       request("POST /basic/basic/test/echo HTTP/1.1", "Expect: 100-continue\r\n" + json, "{}"),
       "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n"},
      {"a chunked body",
       "POST /basic/basic/test/echo HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n",
       "HTTP/1.1 200 OK\r\n"},
      {"a compressed reply asked for",
       request("POST /basic/basic/test/echo HTTP/1.1", "Accept-Encoding: gzip\r\n" + json, "{}"),
       "HTTP/1.1 200 OK\r\n"},
      {"two different lengths", request("POST /basic/basic/test/echo HTTP/1.1", "Content-Length: 7\r\n", "{}"),
       "HTTP/1.1 400 Bad Request\r\n"},
      {"a bad request line", "FETCH me please\r\nHost: x\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
      {"a header line over the limit",
       request("POST /basic/basic/test/echo HTTP/1.1", "X-Long: " + std::string(9000, 'y') + "\r\n", "{}"),
       "HTTP/1.1 400 Bad Request\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string whole = AnswerTo(*server_, c.bytes, false);
    EXPECT_EQ(whole.rfind(c.status, 0), 0u) << whole.substr(0, 400);
    EXPECT_EQ(whole, AnswerTo(*server_, c.bytes, true));
  }
  {
    SCOPED_TRACE("requests sent together, the last one split across records");
    const std::string first = request("POST /basic/basic/test/echo?n=1 HTTP/1.1", json, R"({"n":"first"})");
    const std::string second =
        request("POST /basic/basic/test/item/list" + query + "&nPage=1&nSize=1 HTTP/1.1", json, "{}");
    const std::string third = request("POST /basic/basic/test/echo?n=3 HTTP/1.1", json, R"({"n":"third"})");
    const std::string expected =
        AnswerTo(*server_, first, false) + AnswerTo(*server_, second, false) + AnswerTo(*server_, third, false);
    RawTls tls(*server_);
    ASSERT_TRUE(tls.Ok());
    ASSERT_TRUE(tls.Send(first + second + third.substr(0, 20)));
    ASSERT_TRUE(tls.Send(third.substr(20)));
    EXPECT_EQ(WithoutTimes(ReceiveReplies(tls, 3)), expected);
  }
  {
    SCOPED_TRACE("a connection closed in the middle of a request");
    for (const size_t cut : {size_t{10}, size_t{60}}) {
      RawTls tls(*server_);
      ASSERT_TRUE(tls.Ok());
      ASSERT_TRUE(tls.Send(request("POST /basic/basic/test/echo HTTP/1.1", json, R"({"n":"cut"})").substr(0, cut)));
    }
    EXPECT_EQ(AnswerTo(*server_, cases[0].bytes, false), AnswerTo(*server_, cases[0].bytes, true));
  }
  EXPECT_TRUE(admin.Call("POST", "/basic/test/item/replace", "", "[]").Ok());
}

// A count that could take a total beyond 64 bits is refused where it enters, as the request's
// matter, not answered as a fault; the totals of counts in range are answered.
TEST_F(KeepServingTest, ListTotalsBeyondSixtyFourBitsAreRefused) {
  HttpsClient admin(*server_);
  admin.Login(server_->AdminUser(), server_->AdminPassword(), server_->FactoryCode());
  std::string ids;
  for (const char* code : {"MAX1", "MAX2"}) {
    HttpReply refused = admin.Call("POST", "/basic/test/item/insert", "",
                                   std::string("{\"cCode\":\"") + code + "\",\"nQty\":9223372036854775807}");
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.Code(), "100400") << refused.body;
    EXPECT_NE(refused.Text("mesg").find("nQty"), std::string::npos) << refused.body;
    HttpReply reply = admin.Call("POST", "/basic/test/item/insert", "",
                                 std::string("{\"cCode\":\"") + code + "\",\"nQty\":10000000}");
    ASSERT_TRUE(reply.Ok()) << reply.body;
    ids += (ids.empty() ? "" : ",") + std::to_string(reply.Data().GetInt64());
  }
  HttpReply one = admin.Call("GET", "/basic/test/item/list", "cCode=MAX1", "{\"statisticsMap\":{\"nQty\":\"1\"}}");
  EXPECT_TRUE(one.Ok()) << one.body;
  ASSERT_TRUE(admin.Call("POST", "/basic/test/item/delete", "", "[" + ids + "]").Ok());
}

}  // namespace
