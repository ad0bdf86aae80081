#pragma once
// A small libcurl client that talks to loomserve the way the program does: HTTPS with the
// self-signed certificate as CA (peer and host verified), one kept-alive connection, URLs built
// as prefix + path with the common query keys.
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace loomserve::testing {
class LoomserveProcess;
}

// The room a large reply's values are parsed into, in huge pages where the kernel gives them.
struct ParseRoom {
  struct Free {
    void operator()(void* block) const noexcept;
  };
  std::unique_ptr<void, Free> block;
  std::unique_ptr<rapidjson::MemoryPoolAllocator<>> pool;
};

struct HttpReply {
  long status = 0;  // 0 when the transfer failed
  int curlCode = 0;
  std::string body;
  std::unique_ptr<ParseRoom> room;  // json's allocator when the body is large; outlives json
  rapidjson::Document json;         // null unless the body is JSON
  double seconds = 0;               // from sending the request to the reply's last byte, as curl timed it

  std::string Text(const char* member) const;  // a text member of the top level, or ""
  std::string Code() const { return Text("code"); }
  bool Ok() const { return status == 200 && Code() == "000000"; }
  const rapidjson::Value& Data() const;  // null value when absent
};

struct FormField {
  std::string name, value, filename;  // a filename makes it a file part
};

class HttpsClient {
 public:
  HttpsClient(std::string baseUrl, std::string caFile);
  explicit HttpsClient(const loomserve::testing::LoomserveProcess& server);
  ~HttpsClient();

  // method, service path ("/basic/user/list"), extra query ("a=1&b=2"), body
  HttpReply Call(const std::string& method, const std::string& path, const std::string& query = "",
                 const std::string& body = "");
  // Any URL path below the base, sent as it stands.
  HttpReply Raw(const std::string& method, const std::string& urlPath, const std::string& body = "");
  HttpReply PostForm(const std::string& url, const std::vector<FormField>& fields);

  // Logs in; on success keeps the token for the following calls. Returns the reply.
  HttpReply Login(const std::string& user, const std::string& password, const std::string& factory);
  std::string token;
  std::string factory;
  long timeoutSeconds = 30;  // of each whole transfer; a large seed on a loaded machine wants more

 private:
  HttpReply Perform(const std::string& method, const std::string& url, const std::string& body, void* mime);
  std::string base_, ca_;
  void* curl_;  // CURL*
};

std::string UrlEscape(const std::string& text);

// The body's JSON into json (null when the body is none); a large body's values go into a room of
// the reply's own.
void ParseReplyBody(HttpReply& reply);
