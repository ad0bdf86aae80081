#include "testing/HttpsClient.h"

#include "Text.h"
#include "testing/LoomserveProcess.h"

#include <curl/curl.h>

#include <cstdlib>

namespace {
struct Collected {
  std::string* body;
  CURL* curl;
};

// The first block reserves the announced length, so a large reply is not copied as it grows.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* into = static_cast<Collected*>(user);
  if (into->body->empty()) {
    curl_off_t length = -1;
    if (curl_easy_getinfo(into->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0)
      into->body->reserve(static_cast<size_t>(length));
  }
  into->body->append(data, size * count);
  return size * count;
}

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kLargeBody = size_t{1} << 20;

// A large body's values take about twice its length; the room holds that much in one block. It
// is not advised for huge pages: where memory is full of file cache, a fault in an advised range
// waits for the kernel to compact memory, hundreds of ms on a reply's first parse. Null when no
// block is given.
std::unique_ptr<ParseRoom> RoomFor(size_t bodySize) {
  const size_t size = (bodySize * 2 + kHugePage - 1) / kHugePage * kHugePage;
  void* block = nullptr;
  if (posix_memalign(&block, kHugePage, size) != 0) return nullptr;
  auto room = std::make_unique<ParseRoom>();
  room->block.reset(block);
  room->pool = std::make_unique<rapidjson::MemoryPoolAllocator<>>(block, size);
  return room;
}

}  // namespace

void ParseRoom::Free::operator()(void* block) const noexcept { std::free(block); }

// The body parsed as the zero-ended text it is, which reads as by its length: the parse ends at a
// zero either way.
void ParseReplyBody(HttpReply& reply) {
  // json leaves a room it held before that room goes.
  if (reply.body.size() >= kLargeBody)
    if (std::unique_ptr<ParseRoom> room = RoomFor(reply.body.size())) {
      reply.json = rapidjson::Document(room->pool.get());
      reply.room = std::move(room);
    }
  reply.json.Parse(reply.body.c_str());
  if (reply.json.HasParseError()) reply.json.SetNull();
}

std::string HttpReply::Text(const char* member) const {
  if (!json.IsObject()) return {};
  auto it = json.FindMember(member);
  return it != json.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

const rapidjson::Value& HttpReply::Data() const {
  static const rapidjson::Value null;
  if (!json.IsObject()) return null;
  auto it = json.FindMember("data");
  return it == json.MemberEnd() ? null : it->value;
}

HttpsClient::HttpsClient(std::string baseUrl, std::string caFile)
    : base_(std::move(baseUrl)), ca_(std::move(caFile)), curl_(curl_easy_init()) {}

HttpsClient::HttpsClient(const loomserve::testing::LoomserveProcess& server)
    : HttpsClient(server.BaseUrl(), server.CaCertPath()) {}

HttpsClient::~HttpsClient() { curl_easy_cleanup(static_cast<CURL*>(curl_)); }

HttpReply HttpsClient::Perform(const std::string& method, const std::string& url, const std::string& body, void* mime) {
  CURL* curl = static_cast<CURL*>(curl_);
  curl_easy_reset(curl);
  HttpReply reply;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, ca_.c_str());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);  // test paths with ".." reach the server as written
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, timeoutSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
  Collected collected{&reply.body, curl};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &collected);
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json;charset=UTF-8");
  if (mime) {
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, static_cast<curl_mime*>(mime));
  } else {
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    if (!body.empty() || method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    }
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.c_str());
  }
  reply.curlCode = curl_easy_perform(curl);
  if (reply.curlCode == CURLE_OK) {
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &reply.seconds);
  }
  curl_slist_free_all(headers);
  ParseReplyBody(reply);
  return reply;
}

HttpReply HttpsClient::Call(const std::string& method, const std::string& path, const std::string& query,
                            const std::string& body) {
  std::string prefix = path.substr(0, path.find('/', 1));
  std::string url = base_ + prefix + path + "?t=" + UrlEscape(token) + "&cUCode=" + UrlEscape(factory) +
                    "&ip=127.0.0.1&mac=00-00-00-00-00-00&cMaker=admin&module=0&vv=1.0.0";
  if (!query.empty()) url += "&" + query;
  return Perform(method, url, body, nullptr);
}

HttpReply HttpsClient::Raw(const std::string& method, const std::string& urlPath, const std::string& body) {
  return Perform(method, base_ + urlPath, body, nullptr);
}

HttpReply HttpsClient::PostForm(const std::string& url, const std::vector<FormField>& fields) {
  CURL* curl = static_cast<CURL*>(curl_);
  curl_mime* mime = curl_mime_init(curl);
  for (const auto& f : fields) {
    curl_mimepart* part = curl_mime_addpart(mime);
    curl_mime_name(part, f.name.c_str());
    curl_mime_data(part, f.value.data(), f.value.size());
    if (!f.filename.empty()) curl_mime_filename(part, f.filename.c_str());
  }
  HttpReply reply = Perform("POST", url, "", mime);
  curl_mime_free(mime);
  return reply;
}

HttpReply HttpsClient::Login(const std::string& user, const std::string& password, const std::string& factoryCode) {
  factory = factoryCode;
  token.clear();
  std::string body =
      "{\"cUserId\":\"" + user + "\",\"cPassword\":\"" + loomserve::Base64Encode(password) + "\",\"cWechatId\":\"\"}";
  HttpReply reply = Call("POST", "/order/login/login/v1", "", body);
  if (reply.json.IsObject() && reply.json.HasMember("state") && reply.json["state"].IsInt() &&
      reply.json["state"].GetInt() == 1)
    token = reply.Text("message");
  return reply;
}

std::string UrlEscape(const std::string& text) {
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  std::string out = escaped ? escaped : "";
  curl_free(escaped);
  return out;
}
