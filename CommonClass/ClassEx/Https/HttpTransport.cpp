#include "HttpTransport.h"

#include <curl/curl.h>
#include <glog/logging.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <memory>
#include <mutex>
#include <vector>

#include "HttpReplyLimit.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "RequestLog.h"

std::atomic<bool> g_bLogRequestResult{true};

namespace {

struct CurlHeaders {
  curl_slist* list = nullptr;
  CurlHeaders() {
    list = curl_slist_append(list, "Content-Type: application/json;charset=UTF-8");
    list = curl_slist_append(list, "Accept: application/json");
    list = curl_slist_append(list, "Expect:");
  }
  ~CurlHeaders() { curl_slist_free_all(list); }
};

// The JSON requests' handles and the object storage's, kept apart: their
// fixed options differ.
enum class HandleKind { Json, Storage };

// The reply of a JSON request, refused once it would grow past the limit.
struct ReplySink {
  std::string* text = nullptr;  // the request's; null between requests
  std::size_t limit = 0;
  CURL* handle = nullptr;
  bool overflow = false;
  bool sized = false;  // room made for the announced length
};

// What a JSON handle's options point at, set once with its fixed options: the sink of its replies
// and its error text, which live as long as the handle.
struct HandleBuffers {
  ReplySink sink;
  char error[CURL_ERROR_SIZE] = {};
  std::string url;  // the URL the handle's last request set; empty when unknown
};

// A handle with what the pool knows of it; it goes back to the pool as it was taken out.
struct PooledHandle {
  CURL* handle = nullptr;
  HandleKind kind = HandleKind::Json;
  CString caFile;  // the CA file of its fixed options
  // The handle's last transfer did not go through on the connection it kept, so libcurl may have
  // sent its request again: it is reset before the next one. When it did, the next request sets
  // every option it changes.
  bool resetBeforeNext = false;
  // The options a JSON request sets, as the handle's last request left them; -1 when unknown.
  long connectTimeoutMs = -1;
  long timeoutMs = -1;
  bool plainGet = false;                   // the last request was a GET without a body
  std::unique_ptr<HandleBuffers> buffers;  // a JSON handle's
};

std::atomic<std::size_t> g_maxReplyBytes{kHttpMaxReplyBytes};

std::size_t WriteLimited(char* data, std::size_t size, std::size_t count, void* userdata) {
  auto* sink = static_cast<ReplySink*>(userdata);
  const std::size_t bytes = size * count;
  if (sink->text->size() > sink->limit || bytes > sink->limit - sink->text->size()) {
    sink->overflow = true;
    return 0;  // libcurl ends the transfer
  }
  // Room for the whole reply at its first block when the length came with it, instead of growing
  // (and copying) block by block.
  if (!sink->sized) {
    sink->sized = true;
    curl_off_t length = -1;
    if (curl_easy_getinfo(sink->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
        static_cast<std::size_t>(length) <= sink->limit)
      sink->text->reserve(sink->text->size() + static_cast<std::size_t>(length));
  }
  sink->text->append(data, bytes);
  return bytes;
}

// libcurl's global state, the share object (DNS cache and TLS sessions) and
// the idle easy handles. Handles keep their connections, so a request that
// takes an idle handle reuses its connection. Connections themselves are not
// put into the share: libcurl does not support sharing them across threads.
class CurlState {
 public:
  CurlState() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &CurlState::Lock);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &CurlState::Unlock);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  ~CurlState() {
    for (const PooledHandle& idle : idle_) curl_easy_cleanup(idle.handle);
    idle_.clear();
    curl_share_cleanup(share_);
    curl_global_cleanup();
  }

  CURLSH* Share() const { return share_; }

  // An idle handle of the kind made for the CA file, else a new one (a null handle when libcurl
  // makes none). A kept handle also keeps libcurl's parsed CA store, so a new connection on it
  // does not read the CA file again.
  PooledHandle Take(HandleKind kind, bool reuse, const CString& caFile) {
    if (reuse) {
      std::unique_lock lock(poolMutex_);
      for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (it->kind != kind || it->caFile != caFile) continue;
        PooledHandle taken = std::move(*it);
        idle_.erase(std::next(it).base());
        lock.unlock();
        // libcurl counts the times it sent a request again after a kept connection died over
        // the handle's whole life and fails the sixth: a reset (which keeps the connections)
        // starts the count again, and the fixed options are set anew.
        if (taken.resetBeforeNext) {
          curl_easy_reset(taken.handle);
          SetFixedOptions(taken);
        }
        return taken;
      }
    }
    PooledHandle made;
    made.handle = curl_easy_init();
    made.kind = kind;
    made.caFile = caFile;
    if (made.handle) SetFixedOptions(made);
    return made;
  }

  // The handle back with what its transfer left (see PooledHandle), or cleaned up when the
  // settings turn reuse off.
  void Give(PooledHandle&& pooled, bool reuse) {
    if (!pooled.handle) return;
    if (reuse) {
      std::lock_guard lock(poolMutex_);
      if (idle_.size() >= kMaxIdle) {
        curl_easy_cleanup(idle_.front().handle);
        idle_.erase(idle_.begin());
      }
      idle_.push_back(std::move(pooled));
      return;
    }
    curl_easy_cleanup(pooled.handle);
  }

 private:
  static constexpr std::size_t kMaxIdle = 16;

  // The options that are the same for every request of the handle's kind with its CA file, set
  // on a new handle and again on a kept one after its reset, which also forgets what the last
  // request set.
  void SetFixedOptions(PooledHandle& pooled) const {
    pooled.resetBeforeNext = false;
    pooled.connectTimeoutMs = pooled.timeoutMs = -1;
    pooled.plainGet = false;
    CURL* const handle = pooled.handle;
    const HandleKind kind = pooled.kind;
    static const CurlHeaders headers;
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(handle, CURLOPT_SHARE, share_);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
    if (kind == HandleKind::Json) {
      if (!pooled.buffers) pooled.buffers = std::make_unique<HandleBuffers>();
      pooled.buffers->url.clear();
      pooled.buffers->sink.handle = handle;
      curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.list);
      curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteLimited);
      curl_easy_setopt(handle, CURLOPT_WRITEDATA, &pooled.buffers->sink);
      curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, pooled.buffers->error);
    }
    // libcurl keeps its own copy of the path.
    if (!pooled.caFile.IsEmpty()) curl_easy_setopt(handle, CURLOPT_CAINFO, pooled.caFile.ToUtf8().c_str());
  }

  static void Lock(CURL*, curl_lock_data data, curl_lock_access, void* user) {
    static_cast<CurlState*>(user)->locks_[Index(data)].lock();
  }
  static void Unlock(CURL*, curl_lock_data data, void* user) {
    static_cast<CurlState*>(user)->locks_[Index(data)].unlock();
  }
  static std::size_t Index(curl_lock_data data) {
    auto i = static_cast<std::size_t>(data);
    return i < CURL_LOCK_DATA_LAST ? i : 0;
  }

  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
  std::mutex poolMutex_;
  std::vector<PooledHandle> idle_;
};

CurlState& Curl() {
  static CurlState state;
  return state;
}

enum class Method { Get, Post };

struct Transfer {
  int result = -1;
  long status = 0;
  std::string error;    // libcurl's description of a failure
  bool resent = false;  // the first try failed on a kept connection before any answer
};

// The URL without its query.
std::string UrlPath(const std::string& url) { return url.substr(0, url.find('?')); }

// A kept connection that the service closed or dropped while it was idle fails the next request on
// it before any answer comes. Such a request goes once more on a new connection: a GET whatever
// the failure, a POST only when none of it was sent, since a POST that went out may have been
// taken even though no answer came. A request that got any answer, or that failed on a new
// connection, is never sent again.
bool ResendOnFreshConnection(CURL* handle, CURLcode code, Method method, long status, const std::string& reply,
                             bool overflow) {
  if (code == CURLE_OK || overflow || status != 0 || !reply.empty()) return false;
  long connects = 0, headerBytes = 0, requestBytes = 0;
  curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects);
  curl_easy_getinfo(handle, CURLINFO_HEADER_SIZE, &headerBytes);
  curl_easy_getinfo(handle, CURLINFO_REQUEST_SIZE, &requestBytes);
  if (connects != 0 || headerBytes != 0) return false;
  switch (code) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_OPERATION_TIMEDOUT:
      break;
    default:
      return false;
  }
  return method == Method::Get || requestBytes == 0;
}

Transfer Perform(Method method, const std::string& url, const std::string& body, std::string& reply,
                 const CHttpSettings& settings) {
  const bool reuse = settings.bReuseConnections != FALSE;
  PooledHandle pooled = Curl().Take(HandleKind::Json, reuse, settings.strCaFile);
  CURL* const handle = pooled.handle;
  Transfer transfer;
  if (!handle) {
    transfer.result = -CURLE_FAILED_INIT;
    return transfer;
  }
  // What may differ from the handle's last request; the fixed options were set
  // when it was made.
  HandleBuffers& buffers = *pooled.buffers;
  if (buffers.url != url) {
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    buffers.url = url;
  }
  if (pooled.connectTimeoutMs != settings.nConnectTimeoutMs || pooled.timeoutMs != settings.nTimeoutMs) {
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, settings.nConnectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, settings.nTimeoutMs);
    pooled.connectTimeoutMs = settings.nConnectTimeoutMs;
    pooled.timeoutMs = settings.nTimeoutMs;
  }
  ReplySink& sink = buffers.sink;
  sink.text = &reply;
  sink.limit = g_maxReplyBytes.load();
  sink.overflow = sink.sized = false;
  char* const error = buffers.error;
  error[0] = '\0';
  const bool withBody = method == Method::Post || !body.empty();
  if (withBody) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    // A GET with a JSON body, as the service expects for some lists.
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, method == Method::Post ? nullptr : "GET");
  } else if (!pooled.plainGet) {
    curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, nullptr);
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
  }
  pooled.plainGet = !withBody;

  CURLcode code = curl_easy_perform(handle);
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.status);
  if (ResendOnFreshConnection(handle, code, method, transfer.status, reply, sink.overflow)) {
    LOG(WARNING) << "HTTP " << (method == Method::Get ? "GET " : "POST ") << MaskUrlSecrets(UrlPath(url))
                 << ": the kept connection failed before any answer (" << (error[0] ? error : curl_easy_strerror(code))
                 << "); sent once more on a new connection";
    transfer.resent = true;
    reply.clear();
    sink.sized = false;
    error[0] = '\0';
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    code = curl_easy_perform(handle);
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 0L);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &transfer.status);
  }
  if (sink.overflow) {
    transfer.result = HTTP_RESULT_REPLY_TOO_LARGE;
    transfer.error = "reply larger than " + std::to_string(sink.limit) + " bytes, refused";
    std::string().swap(reply);
  } else if (code != CURLE_OK) {
    transfer.result = -static_cast<int>(code);
    transfer.error = error[0] ? error : curl_easy_strerror(code);
  } else if (transfer.status >= 200 && transfer.status < 300)
    transfer.result = HTTP_RESULT_OK;
  else
    transfer.result = -static_cast<int>(transfer.status);
  // The handle outlives the body and the reply of this request. (Clearing the body makes the
  // handle's method a POST, so a request without a body left nothing to clear.)
  sink.text = nullptr;
  if (withBody) curl_easy_setopt(handle, CURLOPT_POSTFIELDS, nullptr);
  // A request sent again by libcurl made a new connection: only a transfer that made none and
  // went through leaves the count of requests sent again where a reset would.
  long connects = 1;
  curl_easy_getinfo(handle, CURLINFO_NUM_CONNECTS, &connects);
  pooled.resetBeforeNext = code != CURLE_OK || transfer.resent || connects != 0;
  Curl().Give(std::move(pooled), reuse);
  return transfer;
}

constexpr std::size_t kReplyReserve = 16 * 1024;

// The login reply carries the session token in "message".
bool IsLoginUrl(const std::string& url) { return url.find("/order/login/") != std::string::npos; }

int Send(Method method, const std::string& url8, const std::string& body8, std::string& reply) {
  const std::shared_ptr<const CHttpSettings> settings = GetHttpSettingsShared();
  reply.clear();
  // Room for a usual reply at once, instead of growing block by block.
  reply.reserve(kReplyReserve);
  Transfer transfer;
  transfer.result = -CURLE_FAILED_INIT;
  bool ran = false;
  const auto start = std::chrono::steady_clock::now();
  const auto perform = [&] {
    transfer = Perform(method, url8, body8, reply, *settings);
    ran = true;
  };
  // By reference: the runner's function holds no copy of the captures on the heap.
  RunHttpTransfer(std::cref(perform));
  const auto elapsed = std::chrono::steady_clock::now() - start;
  if (!ran) LOG(ERROR) << "HTTP transfer runner returned without running the transfer";

  // The line is built only when its severity is logged. Every failure is an error, but for an
  // expired session, which the caller renews before it sends the request again.
  const bool ok = transfer.result == HTTP_RESULT_OK;
  const google::LogSeverity severity = ok                                            ? google::GLOG_INFO
                                       : transfer.result == HTTP_RESULT_UNAUTHORIZED ? google::GLOG_WARNING
                                                                                     : google::GLOG_ERROR;
  if (FLAGS_minloglevel > severity) return transfer.result;
  RequestLogEntry entry;
  entry.method = method == Method::Get ? "GET" : "POST";
  entry.url = url8;
  entry.body = body8;
  entry.status = transfer.status;
  entry.milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
  entry.result = transfer.result;
  entry.reply = reply;
  entry.withReply = g_bLogRequestResult.load();
  entry.loginReply = IsLoginUrl(url8);
  if (ok) {
    LOG(INFO) << FormatRequestLogLine(entry);
  } else {
    const std::string cause =
        transfer.error.empty() ? "HTTP status " + std::to_string(transfer.status) : transfer.error;
    google::LogMessage(__FILE__, __LINE__, severity).stream()
        << FormatRequestLogLine(entry) << " error: " << cause
        << (transfer.resent ? " (also when sent again on a new connection)" : "");
  }
  return transfer.result;
}

}  // namespace

void SetHttpMaxReplyBytes(std::size_t bytes) { g_maxReplyBytes = bytes ? bytes : kHttpMaxReplyBytes; }

std::size_t HttpSyncWriteCallback(char* data, std::size_t size, std::size_t count, void* userdata) {
  std::size_t bytes = size * count;
  static_cast<std::string*>(userdata)->append(data, bytes);
  return bytes;
}

int HttpSyncGet(const CString& url, const CString& body, std::string& reply) {
  return Send(Method::Get, url.ToUtf8(), body.ToUtf8(), reply);
}

int HttpSyncPost(const CString& url, const CString& body, std::string& reply) {
  return Send(Method::Post, url.ToUtf8(), body.ToUtf8(), reply);
}

int HttpSyncGetUtf8(const std::string& url, const std::string& body, std::string& reply) {
  return Send(Method::Get, url, body, reply);
}

int HttpSyncPostUtf8(const std::string& url, const std::string& body, std::string& reply) {
  return Send(Method::Post, url, body, reply);
}

// ---- object storage: a multipart form post and a GET streamed into a sink ----

namespace {

constexpr long kStorageConnectTimeoutMs = 10000;
constexpr long kFormTimeoutMs = 10000;
constexpr long kStreamTimeoutMs = 300000;

// A kept handle of the storage kind for one transfer, given back to the pool
// afterwards (with its connection and parsed CA store) unless the settings
// turn reuse off. Every option a storage transfer changes is set by each
// transfer and its buffers are cleared before the handle goes back.
class StorageHandle {
 public:
  StorageHandle(const CString& url, long timeoutMs) {
    const CHttpSettings settings = GetHttpSettings();
    reuse_ = settings.bReuseConnections != FALSE;
    pooled_ = Curl().Take(HandleKind::Storage, reuse_, settings.strCaFile);
    handle_ = pooled_.handle;
    if (!handle_) return;
    url_ = url.ToUtf8();
    curl_easy_setopt(handle_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, kStorageConnectTimeoutMs);
    curl_easy_setopt(handle_, CURLOPT_TIMEOUT_MS, timeoutMs);
  }
  ~StorageHandle() {
    if (!handle_) return;
    curl_easy_setopt(handle_, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(handle_, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
    // The options a storage transfer sets differ from transfer to transfer.
    pooled_.resetBeforeNext = true;
    Curl().Give(std::move(pooled_), reuse_);
  }
  StorageHandle(const StorageHandle&) = delete;
  StorageHandle& operator=(const StorageHandle&) = delete;

  CURL* Get() const { return handle_; }

  // Runs the transfer through the runner and logs it (the URL with its
  // secrets masked; never the form).
  HttpStorageResult Perform(const char* method) {
    HttpStorageResult result;
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, error);
    CURLcode code = CURLE_FAILED_INIT;
    const auto start = std::chrono::steady_clock::now();
    RunHttpTransfer([&] { code = curl_easy_perform(handle_); });
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_setopt(handle_, CURLOPT_ERRORBUFFER, nullptr);
    result.curlCode = static_cast<int>(code);
    result.text = error[0] ? error : curl_easy_strerror(code);
    const std::string line = std::string("HTTP storage ") + method + " " + MaskUrlSecrets(url_) +
                             " status: " + std::to_string(result.status) + " time: " + std::to_string(ms) +
                             "ms result: " + result.text;
    if (result.Succeeded())
      LOG(INFO) << line;
    else
      LOG(WARNING) << line;
    return result;
  }

 private:
  PooledHandle pooled_;
  CURL* handle_ = nullptr;  // pooled_'s
  bool reuse_ = true;
  std::string url_;
};

HttpStorageResult NotStarted() {
  HttpStorageResult result;
  result.curlCode = CURLE_FAILED_INIT;
  result.text = curl_easy_strerror(CURLE_FAILED_INIT);
  return result;
}

struct Mime {
  curl_mime* mime;
  explicit Mime(CURL* handle) : mime(curl_mime_init(handle)) {}
  ~Mime() { curl_mime_free(mime); }
  Mime(const Mime&) = delete;
  Mime& operator=(const Mime&) = delete;
};

}  // namespace

HttpStorageResult HttpPostForm(const CString& url, const std::vector<HttpFormPart>& parts, std::string& reply) {
  reply.clear();
  StorageHandle handle(url, kFormTimeoutMs);
  if (!handle.Get()) return NotStarted();
  Mime form(handle.Get());
  if (!form.mime) return NotStarted();
  for (const HttpFormPart& part : parts) {
    curl_mimepart* field = curl_mime_addpart(form.mime);
    if (!field) return NotStarted();
    curl_mime_name(field, part.name.c_str());
    CURLcode code = part.file ? curl_mime_filedata(field, part.value.c_str())
                              : curl_mime_data(field, part.value.data(), part.value.size());
    if (code != CURLE_OK) {
      HttpStorageResult result;
      result.curlCode = static_cast<int>(code);
      result.text = curl_easy_strerror(code);
      LOG(WARNING) << "HTTP storage POST: form part " << part.name << ": " << result.text;
      return result;
    }
  }
  // No "Expect: 100-continue" round trip before the file.
  struct NoExpect {
    curl_slist* list = curl_slist_append(nullptr, "Expect:");
    ~NoExpect() { curl_slist_free_all(list); }
  };
  static const NoExpect noExpect;
  curl_easy_setopt(handle.Get(), CURLOPT_HTTPHEADER, noExpect.list);
  curl_easy_setopt(handle.Get(), CURLOPT_FAILONERROR, 0L);
  curl_easy_setopt(handle.Get(), CURLOPT_MIMEPOST, form.mime);
  curl_easy_setopt(handle.Get(), CURLOPT_WRITEFUNCTION, &HttpSyncWriteCallback);
  curl_easy_setopt(handle.Get(), CURLOPT_WRITEDATA, &reply);
  return handle.Perform("POST");
}

HttpStorageResult HttpGetStreamed(const CString& url, HttpWriteFunction write, void* context) {
  StorageHandle handle(url, kStreamTimeoutMs);
  if (!handle.Get() || !write) return NotStarted();
  curl_easy_setopt(handle.Get(), CURLOPT_HTTPHEADER, nullptr);
  curl_easy_setopt(handle.Get(), CURLOPT_HTTPGET, 1L);
  // An error status ends the transfer before its body reaches the sink.
  curl_easy_setopt(handle.Get(), CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(handle.Get(), CURLOPT_WRITEFUNCTION, write);
  curl_easy_setopt(handle.Get(), CURLOPT_WRITEDATA, context);
  return handle.Perform("GET");
}

void HttpTransportGlobalInit() { Curl(); }
