// The common request the connections read themselves: which requests they take, what they fill
// in as cpp-httplib would, and the reply heads they write (the bytes on the wire are compared with
// cpp-httplib's own in KeepServingTest).
#include "HttpWire.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using loomserve::ReadCommonRequest;

// Each line in `headers` has to bring its own \r\n. A Content-Length is added only for a body that
// isn't empty, so a length passed in `headers` beside a body makes two of them; the cases with a
// single odd length append "{}" to the result instead.
std::string Request(const std::string& line, const std::string& headers = "", const std::string& body = "") {
  return line + "\r\nHost: 127.0.0.1\r\n" + headers +
         (body.empty() ? "" : "Content-Length: " + std::to_string(body.size()) + "\r\n") + "\r\n" + body;
}

// ReadCommonRequest returns 0 for a request it leaves and the number of bytes used for one it
// takes. A case marked false need not be malformed: HEAD, a range or a chunked body are valid HTTP
// that it doesn't read.
TEST(HttpWireTest, CommonRequestsAreTakenAndEveryOtherOneIsLeft) {
  const std::string json = "Content-Type: application/json\r\n";
  struct Case {
    const char* name;
    std::string bytes;
    bool taken;
  } cases[] = {
      {"a POST with a body", Request("POST /basic/basic/test/item/list?t=a&nPage=1 HTTP/1.1", json, "{}"), true},
      {"a GET without one", Request("GET /basic/basic/user/list?t=a HTTP/1.1"), true},
      {"a GET with one", Request("GET /basic/basic/user/list HTTP/1.1", json, "{\"a\":1}"), true},
      {"escapes in the query", Request("POST /a?x=%41+b&y HTTP/1.1", json, "{}"), true},
      {"the body not all in yet", Request("POST /a HTTP/1.1", json, "{\"n\":1}").substr(0, 70), false},
      {"the head not all in yet", "POST /a HTTP/1.1\r\nHost: x\r\n", false},
      {"HEAD", Request("HEAD /a HTTP/1.1"), false},
      {"PUT", Request("PUT /a HTTP/1.1", json, "{}"), false},
      {"HTTP/1.0", Request("GET /a HTTP/1.0"), false},
      {"an escape in the path", Request("GET /a%0Ab HTTP/1.1"), false},
      {"a fragment", Request("GET /a#b HTTP/1.1"), false},
      {"two question marks", Request("GET /a?b?c HTTP/1.1"), false},
      {"two spaces", Request("GET  /a HTTP/1.1"), false},
      {"a chunked body", Request("POST /a HTTP/1.1", "Transfer-Encoding: chunked\r\n"), false},
      {"100 Continue asked for", Request("POST /a HTTP/1.1", "Expect: 100-continue\r\n", "{}"), false},
      {"a range", Request("GET /a HTTP/1.1", "Range: bytes=0-1\r\n"), false},
      {"a compressed reply accepted", Request("GET /a HTTP/1.1", "accept-encoding: gzip\r\n"), false},
      {"a compressed body", Request("POST /a HTTP/1.1", "Content-Encoding: gzip\r\n", "{}"), false},
      {"a multipart body", Request("POST /a HTTP/1.1", "Content-Type: multipart/form-data; boundary=x\r\n", "{}"),
       false},
      {"two lengths", Request("POST /a HTTP/1.1", "Content-Length: 2\r\n", "{}"), false},
      {"a length with a sign", Request("POST /a HTTP/1.1", "Content-Length: +2\r\n") + "{}", false},
      {"a length with a leading zero", Request("POST /a HTTP/1.1", "Content-Length: 02\r\n") + "{}", false},
      {"an escape in a header value", Request("GET /a HTTP/1.1", "X-A: 1%41\r\n"), false},
      {"a header without a value", Request("GET /a HTTP/1.1", "X-A:  \r\n"), false},
      {"a space before the colon", Request("GET /a HTTP/1.1", "X-A : 1\r\n"), false},
      {"a bare line feed", "GET /a HTTP/1.1\r\nHost: x\nX-A: 1\r\n\r\n", false},
      {"a header line over the limit", Request("GET /a HTTP/1.1", "X-A: " + std::string(8200, 'a') + "\r\n"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Request req;
    std::string_view body;
    const size_t size = ReadCommonRequest(c.bytes, req, body);
    EXPECT_EQ(size > 0, c.taken);
    if (c.taken) {
      // The count covers head and body together.
      EXPECT_EQ(size, c.bytes.size());
    }
  }
}

// In the query a%2Bb gives "a+b", while the plus in 1+2 is a space. The second n=1+2 repeats both
// name and value and is dropped; n=3 differs in value and stays. A bare flag and e= get an empty
// value, and =v, having no name, comes out as a parameter named v.
TEST(HttpWireTest, ARequestIsFilledInAsCppHttplibFillsIt) {
  const std::string first = Request("POST /basic/x?t=a%2Bb&n=1+2&n=1+2&n=3&flag&=v&e= HTTP/1.1",
                                    "Content-Type:application/json\r\nX-Pad: \t padded \t\r\n", "{\"a\":1}");
  // A second request follows in the same buffer, so the returned size has to stop at the end of
  // the first one's body.
  const std::string bytes = first + Request("GET /next HTTP/1.1");
  httplib::Request req;
  std::string_view body;
  ASSERT_EQ(ReadCommonRequest(bytes, req, body), first.size());
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.path, "/basic/x");
  EXPECT_EQ(req.version, "HTTP/1.1");
  EXPECT_EQ(body, "{\"a\":1}");
  EXPECT_TRUE(req.body.empty()) << "the body is read through the route's reader";
  const httplib::Params params = {{"t", "a+b"}, {"n", "1 2"}, {"n", "3"}, {"flag", ""}, {"v", ""}, {"e", ""}};
  EXPECT_EQ(req.params, params);
  // Names match in any case, and the spaces and tabs on both sides of the value are gone.
  EXPECT_EQ(req.get_header_value("x-pad"), "padded");
  EXPECT_EQ(req.get_header_value("content-type"), "application/json");
  EXPECT_EQ(req.get_header_value("Content-Length"), "7");
  EXPECT_EQ(req.headers.size(), 4u);
}

// The query's fields against cpp-httplib's own reader, on odd queries and on many made of the
// characters that matter.
TEST(HttpWireTest, QueriesAreReadAsCppHttplibReadsThem) {
  std::vector<std::string> queries = {"",
                                      "a",
                                      "a=",
                                      "=a",
                                      "==",
                                      "a==b",
                                      "a=b=c",
                                      "&&a=1&&",
                                      "a=1&a=1&a=2&a=1",
                                      "x=%41%42+c&y=%zz&z=%u6BDB&w=%",
                                      "t=abc%2Bdef&cUCode=F01&ip=127.0.0.1&nPage=1&nSize=20"};
  std::string many;
  // Seventy fields over 66 names: i % 66 starts over at i = 66, so k0 to k3 come twice, k0 with 0
  // and then with 66.
  for (int i = 0; i < 70; ++i) many += "k" + std::to_string(i % 66) + "=" + std::to_string(i) + "&";
  queries.push_back(many);
  // The fixed seed and the engine's raw output, used without a distribution, give the same queries
  // on every run, so a failing one can be repeated.
  std::mt19937 random(20261220);
  // A space, # or ? is left out because it would make the request one that isn't taken. The digits
  // let whole escapes such as %41 turn up beside broken ones.
  const std::string alphabet = "ab=&%+41";
  for (int i = 0; i < 2000; ++i) {
    std::string query;
    for (size_t n = random() % 12; n > 0; --n) query += alphabet[random() % alphabet.size()];
    queries.push_back(query);
  }
  for (const auto& query : queries) {
    SCOPED_TRACE(query);
    httplib::Request req;
    std::string_view body;
    // The request's bytes are a temporary that is gone after this statement, so `body` must not be
    // read below.
    ASSERT_GT(ReadCommonRequest(Request("GET /a?" + query + " HTTP/1.1"), req, body), 0u);
    httplib::Params expected;
    httplib::detail::parse_query_text(query, expected);
    EXPECT_EQ(req.params, expected);
  }
}

TEST(HttpWireTest, ReplyHeadsListTheHeadersInTheirMapsOrder) {
  // keep-alive is given first but expected between Content-Type and X-Cut: the order ignores case,
  // where plain byte order would put the small k after the X. X-Cut's value is built with its
  // length, 3, as the constructor would otherwise stop at the NUL itself; the head carries only
  // the "a" before it.
  const httplib::Headers headers = {{"keep-alive", "timeout=5, max=100000"},
                                    {"Content-Type", "application/json"},
                                    {"Connection", "close"},
                                    {"Content-Length", "2"},
                                    {"X-Cut", std::string("a\0b", 3)}};
  EXPECT_EQ(loomserve::ReplyHead(401, headers),
            "HTTP/1.1 401 Unauthorized\r\nConnection: close\r\nContent-Length: 2\r\nContent-Type: "
            "application/json\r\nkeep-alive: timeout=5, max=100000\r\nX-Cut: a\r\n\r\n");
}

}  // namespace
