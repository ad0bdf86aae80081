/*
 * Sends signed HTTPS requests to an object store through libcurl and turns each outcome into a
 * Status. A public call fills a Call, borrows a handle through RequestContext, lets Prepare build
 * the URL, the signature and the common options, then adds its own body callbacks, performs the
 * transfer and hands the result to Finish. The handle pool and its flag are shared between threads
 * under one mutex, which is not held during a transfer. OssGlobalInit must come before the first
 * request, and OssGlobalCleanup after the last one has given its handle back.
 */
#include "OssClient.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <rapidjson/document.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace oss {

namespace {

constexpr long kConnectTimeoutSeconds = 10;
constexpr long kLowSpeedSeconds = 60;  // a transfer slower than 1 byte/s this long fails
// An answer kept in memory (a listing of 1,000 objects, an error) is cut beyond this.
constexpr std::size_t kLongestAnswer = 16 * 1024 * 1024;

// The pooled request contexts (libcurl handles keep their connections between requests).
struct GlobalState {
  // Guards the flag and the list below. A handle in use belongs to its RequestContext alone and is
  // not in the list.
  std::mutex mutex;
  bool initialised = false;
  std::vector<CURL*> idle;
};
GlobalState& Global() {
  static GlobalState state;
  return state;
}

// One request's context: a handle from the pool, given back (reset) at the end.
class RequestContext {
 public:
  RequestContext() {
    GlobalState& global = Global();
    std::lock_guard lock(global.mutex);
    // The handle returned last is taken first, as its connection is the likeliest to be still
    // open. A new one is made only when none is idle, so the pool never exceeds the number of
    // requests that ran at once.
    if (!global.idle.empty()) {
      curl_ = global.idle.back();
      global.idle.pop_back();
    }
    // The handle stays null without the global set-up or when curl_easy_init fails; Prepare then
    // returns false.
    if (!curl_ && global.initialised) curl_ = curl_easy_init();
  }
  ~RequestContext() {
    if (headers_) curl_slist_free_all(headers_);
    if (!curl_) return;
    // The reset drops the options, among them pointers to the header list just freed and to the
    // finished call's buffers, so the next request starts from the defaults. Open connections
    // survive it.
    curl_easy_reset(curl_);
    GlobalState& global = Global();
    std::lock_guard lock(global.mutex);
    if (global.initialised)
      global.idle.push_back(curl_);
    else
      curl_easy_cleanup(curl_);
  }
  // A copy would free the header list and give back the same handle twice.
  RequestContext(const RequestContext&) = delete;
  RequestContext& operator=(const RequestContext&) = delete;

  CURL* Handle() const { return curl_; }
  void AddHeader(const std::string& line) { headers_ = curl_slist_append(headers_, line.c_str()); }
  curl_slist* Headers() const { return headers_; }

 private:
  CURL* curl_ = nullptr;
  // libcurl keeps only the pointer to this list, so the context must live until the transfer has
  // ended.
  curl_slist* headers_ = nullptr;
};

std::string Base64(const unsigned char* bytes, std::size_t size) {
  // Four characters for every three bytes begun, plus the zero that EVP_EncodeBlock appends: a
  // 32-byte digest needs 4 * 11 + 1 = 45, and the resize below cuts that to the 44 characters
  // written.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
  out.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
  return out;
}

// Percent-encoding of a key; "/" stays when keepSlash is set.
std::string Encode(const std::string& text, bool keepSlash) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned so that the shift below gives an index from 0 to 15 for UTF-8
  // bytes too: 0xE4 becomes "%E4".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || (keepSlash && c == '/')) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Gives an empty string without parameters, so the result can be appended to a URL as it is. An
// empty value leaves the bare name: prefix "" and max-keys "100" give "?prefix&max-keys=100".
std::string Query(const Pairs& params) {
  std::string query;
  for (const auto& [name, value] : params) {
    query += query.empty() ? "?" : "&";
    query += Encode(name, false);
    if (!value.empty()) query += "=" + Encode(value, false);
  }
  return query;
}

// Header names match in any letter case; the first match wins, and an absent header gives an empty
// string.
std::string HeaderValue(const Pairs& headers, const char* name) {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name) == 0) return value;
  return {};
}

// Claims every byte as taken even when the text is full, because libcurl aborts a transfer whose
// callback returns less than it was given. The surplus is dropped and the request still completes.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() < kLongestAnswer) body->append(data, std::min(bytes, kLongestAnswer - body->size()));
  return bytes;
}

// The body of a GET: into the file on 2xx, else kept as the error text.
struct Download {
  CURL* curl = nullptr;
  const std::string* path = nullptr;
  std::FILE* file = nullptr;
  bool failed = false;
  std::string errorBody;
};
// The status line has arrived before any of the body, so each piece can be routed by the response
// code. The file is opened only at the first piece of a 2xx body, which keeps an existing file
// intact on an error answer. A short count from fwrite, or the 0 after a failed open, makes
// libcurl stop with a write error.
size_t WriteDownload(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const size_t bytes = size * count;
  long status = 0;
  curl_easy_getinfo(download->curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) return Collect(data, size, count, &download->errorBody);
  if (!download->file) download->file = std::fopen(download->path->c_str(), "wb");
  if (!download->file) {
    download->failed = true;
    return 0;
  }
  return std::fwrite(data, 1, bytes, download->file);
}

// The error members of a failure's body ({"Code", "Message", "RequestId"}).
void ReadError(const std::string& body, Status& status) {
  rapidjson::Document doc;
  doc.Parse(body.c_str(), body.size());
  // A body that is not a JSON object, such as a proxy's HTML page or an empty one, leaves the
  // texts empty; the caller still has the HTTP status.
  if (doc.HasParseError() || !doc.IsObject()) return;
  auto text = [&](const char* name) {
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
  };
  status.errorCode = text("Code");
  status.errorMessage = text("Message");
  status.requestId = text("RequestId");
}

// What differs between requests. The key is plain text and empty for a request on the bucket
// itself; the query is already encoded, with its leading "?"; contentType is the one that gets
// signed.
struct Call {
  std::string method;
  std::string bucket;
  std::string key;
  std::string query;
  std::string contentType;
  Pairs headers;
};

// Sets up the signed request on the context; false when the context has no handle.
bool Prepare(RequestContext& context, const ClientOptions& options, const Call& call) {
  CURL* curl = context.Handle();
  if (!curl) return false;
  const std::string url = options.endpoint + Encode(call.bucket, false) + (call.key.empty() ? "" : "/") +
                          Encode(call.key, true) + call.query;
  // The same text goes into the signature and the Date header; formatting the time twice could
  // give two different seconds.
  const std::string date = HttpDate(static_cast<long long>(std::time(nullptr)));
  // The signed resource holds the plain key while the URL holds the encoded one, and it keeps the
  // slash after the bucket even when the key is empty: a listing signs "/bucket/".
  const std::string resource = "/" + call.bucket + "/" + call.key;
  const std::string signature =
      Sign(options.accessKeySecret, StringToSign(call.method, call.contentType, date, resource));
  context.AddHeader("Date: " + date);
  context.AddHeader("Authorization: LOOM-HMAC-SHA256 " + options.accessKeyId + ":" + signature);
  context.AddHeader("Content-Type: " + call.contentType);
  // A name with nothing after the colon tells libcurl to leave that header out. Here this avoids
  // the wait for a "100 Continue" before an upload; the Content-Type line above works the same way
  // when the type is empty.
  context.AddHeader("Expect:");
  // The type was added above from the signed value, so one among the caller's headers is skipped,
  // not sent a second time.
  for (const auto& [name, value] : call.headers)
    if (strcasecmp(name.c_str(), "Content-Type") != 0) context.AddHeader(name + ": " + value);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, context.Headers());
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, options.caFile.c_str());
  // An endpoint with another scheme fails in curl_easy_perform before the signed headers are sent.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  // There is no limit on the total time, so a large object may take as long as it needs while
  // bytes keep flowing.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
  // GET is the default of a reset handle, and the PUT callers set CURLOPT_UPLOAD themselves.
  if (call.method == "DELETE") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
  return true;
}

// A transport failure leaves the code at 0 even if a 200 had arrived before the connection broke,
// so Ok() is true only for a complete answer.
Status Finish(CURL* curl, CURLcode result, const std::string& errorBody) {
  Status status;
  if (result != CURLE_OK) {
    status.errorCode = "RequestFailed";
    status.errorMessage = curl_easy_strerror(result);
    return status;
  }
  long code = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
  status.code = static_cast<int>(code);
  if (!status.Ok()) ReadError(errorBody, status);
  return status;
}

Status NoContext() {
  Status status;
  status.errorCode = "NotInitialised";
  status.errorMessage = "the global set-up has not run";
  return status;
}

// A request without a body to send; the answer's body is collected.
Status Simple(const ClientOptions& options, const Call& call, std::string& body) {
  // The body must come in empty, since Collect appends to it. Finish takes it by reference and so
  // sees what the transfer has collected.
  RequestContext context;
  if (!Prepare(context, options, call)) return NoContext();
  CURL* curl = context.Handle();
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  return Finish(curl, curl_easy_perform(curl), body);
}

// A member that is absent or not a string gives an empty text; a size sent as a JSON number would
// too.
std::string Member(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

}  // namespace

// A repeated call changes nothing, so a single OssGlobalCleanup undoes any number of calls. After
// that the set-up can run again.
bool OssGlobalInit() {
  GlobalState& global = Global();
  std::lock_guard lock(global.mutex);
  if (global.initialised) return true;
  if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fprintf(stderr, "object storage: libcurl's global set-up failed\n");
    return false;
  }
  global.initialised = true;
  return true;
}

void OssGlobalCleanup() {
  GlobalState& global = Global();
  std::lock_guard lock(global.mutex);
  if (!global.initialised) return;
  // The idle handles must go before curl_global_cleanup ends the library they belong to.
  for (CURL* curl : global.idle) curl_easy_cleanup(curl);
  global.idle.clear();
  global.initialised = false;
  curl_global_cleanup();
}

// The lines have fixed places: an empty content type still leaves its empty line, and no line
// break follows the resource.
std::string StringToSign(const std::string& method, const std::string& contentType, const std::string& date,
                         const std::string& resource) {
  return method + "\n" + contentType + "\n" + date + "\n" + resource;
}

std::string Sign(const std::string& secret, const std::string& stringToSign) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(stringToSign.data()), stringToSign.size(), digest, &size);
  return Base64(digest, size);
}

// The names come from the tables because strftime would follow the process locale. 0 gives "Thu,
// 01 Jan 1970 00:00:00 GMT".
std::string HttpDate(long long seconds) {
  static constexpr const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&time, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[utc.tm_wday], utc.tm_mday,
                months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return text;
}

Status GetObjectToFile(const ClientOptions& options, const std::string& bucket, const std::string& key,
                       const Pairs& headers, const Pairs& params, const std::string& file) {
  RequestContext context;
  Call call{"GET", bucket, key, Query(params), {}, headers};
  if (!Prepare(context, options, call)) return NoContext();
  CURL* curl = context.Handle();
  Download download{curl, &file, nullptr, false, {}};
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &WriteDownload);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &download);
  const CURLcode result = curl_easy_perform(curl);
  bool written = download.file != nullptr;
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here after a
  // successful transfer.
  if (download.file && std::fclose(download.file) != 0) download.failed = true;
  Status status = Finish(curl, result, download.errorBody);
  // A 2xx without a body still leaves the (empty) object's file.
  if (status.Ok() && !written && !download.failed) {
    if (std::FILE* empty = std::fopen(file.c_str(), "wb")) {
      std::fclose(empty);
      written = true;
    } else {
      download.failed = true;
    }
  }
  // A file begun by this call is removed when the transfer broke off or the close failed, so no
  // partial object stays behind. With a 304 or an error answer nothing was opened, and an older
  // file remains.
  if (download.failed || (written && !status.Ok())) {
    if (written) std::remove(file.c_str());
    // Only a local failure after a good answer is renamed here; a write that stopped the transfer
    // has already been reported by Finish as "RequestFailed".
    if (status.Ok()) {
      status.code = 0;
      status.errorCode = "LocalFileError";
      status.errorMessage = "the local file could not be written";
    }
  }
  return status;
}

Status PutObjectFromFile(const ClientOptions& options, const std::string& bucket, const std::string& key,
                         const std::string& file, const Pairs& headers) {
  std::FILE* input = std::fopen(file.c_str(), "rb");
  if (!input) {
    Status status;
    status.errorCode = "LocalFileError";
    status.errorMessage = "the local file could not be read";
    return status;
  }
  std::fseek(input, 0, SEEK_END);
  const long size = std::ftell(input);
  std::fseek(input, 0, SEEK_SET);
  RequestContext context;
  Call call{"PUT", bucket, key, {}, HeaderValue(headers, "Content-Type"), headers};
  if (!Prepare(context, options, call)) {
    std::fclose(input);
    return NoContext();
  }
  CURL* curl = context.Handle();
  std::string body;
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  // Without a read callback libcurl uses fread on this pointer, so the file must stay open until
  // the transfer returns.
  curl_easy_setopt(curl, CURLOPT_READDATA, input);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size < 0 ? 0 : size));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(curl);
  std::fclose(input);
  return Finish(curl, result, body);
}

Status DeleteObject(const ClientOptions& options, const std::string& bucket, const std::string& key) {
  std::string body;
  return Simple(options, Call{"DELETE", bucket, key, {}, {}, {}}, body);
}

// Returns one page. While truncated is set, the caller passes nextMarker as the marker of the next
// call; the result is cleared first, so pages do not add up in it.
Status ListObjects(const ClientOptions& options, const std::string& bucket, const std::string& prefix,
                   const std::string& marker, int maxKeys, ListResult& result) {
  result = ListResult();
  Pairs params{{"prefix", prefix}, {"max-keys", std::to_string(maxKeys)}};
  if (!marker.empty()) params.emplace_back("marker", marker);
  std::string body;
  Status status = Simple(options, Call{"GET", bucket, {}, Query(params), {}, {}}, body);
  if (!status.Ok()) return status;
  rapidjson::Document doc;
  doc.Parse(body.c_str(), body.size());
  auto contents = doc.IsObject() ? doc.FindMember("Contents") : rapidjson::Value::MemberIterator();
  // The tests run in this order because the iterator is valid only for an object. An empty page
  // must still carry a "Contents" array, or it counts as unreadable.
  if (doc.HasParseError() || !doc.IsObject() || contents == doc.MemberEnd() || !contents->value.IsArray()) {
    // The HTTP status was 2xx, so the code is set to 0 to make Ok() false.
    status.code = 0;
    status.errorCode = "BadListing";
    status.errorMessage = "the listing could not be read";
    return status;
  }
  for (const rapidjson::Value& object : contents->value.GetArray())
    if (object.IsObject())
      result.objects.push_back({Member(object, "Key"), Member(object, "Size"), Member(object, "LastModified")});
  auto truncated = doc.FindMember("IsTruncated");
  result.truncated = truncated != doc.MemberEnd() && truncated->value.IsBool() && truncated->value.GetBool();
  result.nextMarker = Member(doc, "NextMarker");
  return status;
}

Status CopyObject(const ClientOptions& options, const std::string& bucket, const std::string& sourceKey,
                  const std::string& targetKey) {
  std::string body;
  RequestContext context;
  // The source travels in a header, so its key is encoded here, while Prepare encodes the target
  // key for the URL.
  Call call{"PUT", bucket, targetKey, {}, {}, {{"x-oss-copy-source", "/" + bucket + "/" + Encode(sourceKey, true)}}};
  if (!Prepare(context, options, call)) return NoContext();
  CURL* curl = context.Handle();
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(0));
  // The PUT has no body; without this callback libcurl would read from standard input. The plus
  // sign turns the lambda into the plain function pointer that a variadic call needs.
  curl_easy_setopt(
      curl, CURLOPT_READFUNCTION, +[](char*, size_t, size_t, void*) -> size_t { return 0; });
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  return Finish(curl, curl_easy_perform(curl), body);
}

}  // namespace oss
