#include "HttpServer.h"

#include "Service.h"

#include <httplib.h>

#include "Text.h"
#include "TlsServer.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <thread>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
// cpp-httplib reads a request body only for methods that carry one by its rules, but the
// client sends JSON bodies with GET too. Such a GET is marked and routed as a POST so that its
// body is read; the handler gives it back its method.
constexpr const char* kMethodHeader = "X-Loomserve-Method";

// Connections accepted beyond --max-connections wait for a thread, up to this many; requests
// handled at once are --threads.
constexpr size_t kMaxWaitingConnections = 256;
constexpr std::ptrdiff_t kMaxWorkers = 1024;
// cpp-httplib listens with a backlog of 5: a burst of connections beyond it waits for SYN
// retries (1 s, 3 s, ...). The listening socket gets the system's largest instead.
constexpr int kListenBacklog = SOMAXCONN;
// A connection that sends nothing for this long, or waits this long between two requests, is closed.
constexpr int kReadTimeoutSeconds = 5;
constexpr int kKeepAliveSeconds = 5;

// The body and the parameters are moved out: the request is the server's own and the handler
// their last user (cpp-httplib reads its headers again once the handler is done).
Request ToRequest(httplib::Request& in) {
  Request out;
  out.method = in.has_header(kMethodHeader) ? in.get_header_value(kMethodHeader) : in.method;
  out.path = in.path;
  while (!in.params.empty()) out.query.insert(in.params.extract(in.params.begin()));  // the first one stays
  out.body = std::move(in.body);
  out.contentType = in.get_header_value("Content-Type");
  for (const auto& [name, value] : in.headers) out.headers.emplace(AsciiLower(name), value);
  for (const auto& [name, part] : in.files)
    out.form.emplace(name, FormPart{part.filename, part.content_type, part.content});
  return out;
}

// Connection threads, started as connections come, up to a cap; connections beyond it wait for
// a thread in a bounded queue, and when that is full the accepting thread waits too, so that
// further connections wait in the listen backlog. cpp-httplib keeps a connection on its thread
// for the connection's life, from the TLS handshake on, so these are many and cheap (a slow or
// idle connection costs a blocked thread, about 60 kB), freed by short read and keep-alive
// time-outs; the work of requests is bounded apart from them by the worker slots.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  ConnectionThreads(size_t cap, size_t queued) : cap_(cap), queued_(queued) {}
  ~ConnectionThreads() override { shutdown(); }

  void enqueue(std::function<void()> fn) override {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [this] { return jobs_.size() < queued_ || stopping_; });
    jobs_.push_back(std::move(fn));
    if (jobs_.size() > idle_ && threads_.size() < cap_) threads_.emplace_back([this] { Work(); });
    wake_.notify_one();
  }
  void shutdown() override {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    room_.notify_all();
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
      --idle_;
      if (jobs_.empty()) return;
      auto fn = std::move(jobs_.front());
      jobs_.pop_front();
      room_.notify_one();
      lock.unlock();
      fn();
      lock.lock();
    }
  }

  const size_t cap_;
  const size_t queued_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable room_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  size_t idle_ = 0;
  bool stopping_ = false;
};

// Whether the request's Content-Length headers are missing or agree; their value.
std::optional<size_t> ContentLength(const httplib::Request& req, bool& conflicting) {
  conflicting = false;
  std::optional<size_t> length;
  auto range = req.headers.equal_range("Content-Length");
  for (auto it = range.first; it != range.second; ++it) {
    auto value = ParseInteger(Trim(it->second));
    if (!value || *value < 0 || (length && *length != static_cast<size_t>(*value))) {
      conflicting = true;
      return std::nullopt;
    }
    length = static_cast<size_t>(*value);
  }
  return length;
}

// As Response::set_content, but the body is moved in, not copied.
void SetBody(httplib::Response& res, std::string body, const std::string& contentType) {
  res.body = std::move(body);
  auto types = res.headers.equal_range("Content-Type");
  res.headers.erase(types.first, types.second);
  res.set_header("Content-Type", contentType);
}

void Answer(httplib::Response& res, Reply reply) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) res.set_header(name, value);
  SetBody(res, std::move(reply.body), reply.contentType);
}

// A refusal after which the rest of the request is not read: the connection is closed. A
// "Connection: close" of the reply alone does not close it (cpp-httplib would read what follows
// as further requests); a reply whose writer reports a failure once it has written does.
void AnswerAndClose(const httplib::Request& req, httplib::Response& res, Reply reply) {
  res.status = reply.status;
  res.set_header("Connection", "close");
  TlsServer::EndAfterReply(req);
  auto body = std::make_shared<std::string>(std::move(reply.body));
  res.set_content_provider(body->size(), reply.contentType,
                           [body](size_t offset, size_t length, httplib::DataSink& sink) {
                             sink.write(body->data() + offset, length);
                             return false;
                           });
}

// Reads the body into the request as cpp-httplib would (multipart parts into files, a form's
// fields into params), counting the bytes as they come, chunked and decoded ones too; stops,
// and answers false with `exceeded` set, as soon as they pass `limit`.
bool ReadCountedBody(httplib::Request& req, const httplib::ContentReader& reader, size_t limit, bool& exceeded) {
  size_t counted = 0;
  exceeded = false;
  auto take = [&](std::string& into, const char* data, size_t size) {
    counted += size;
    if (counted > limit) {
      exceeded = true;
      return false;
    }
    into.append(data, size);
    return true;
  };
  if (req.is_multipart_form_data()) {
    auto part = req.files.end();
    return reader(
        [&](const httplib::MultipartFormData& header) {
          part = req.files.emplace(header.name, header);
          return true;
        },
        [&](const char* data, size_t size) {
          return part != req.files.end() && take(part->second.content, data, size);
        });
  }
  if (!reader([&](const char* data, size_t size) { return take(req.body, data, size); })) return false;
  if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
    httplib::detail::parse_query_text(req.body, req.params);
  return true;
}
}  // namespace

struct HttpServer::Impl {
  Impl(Service& s, const std::filesystem::path& cert, const std::filesystem::path& key, int threads)
      : service(s), server(cert.c_str(), key.c_str()), workers(threads) {}
  Service& service;  // not owned
  TlsServer server;
  std::counting_semaphore<kMaxWorkers> workers;  // requests handled at once
  int listener = -1;                             // the listening socket, once made

  // What the check before the body found, handed to the handler of the same request. Both run
  // on the connection's thread, the handler right after the check and the body, so each thread
  // keeps its own (no lock shared by every request). Every request passes the check first, which
  // sets or clears the thread's entry, so an entry left by a request whose body never came is
  // replaced before it could be taken.
  struct AdmittedSlot {
    const Impl* server = nullptr;
    const httplib::Request* request = nullptr;
    std::optional<Admission> admission;
  };
  static AdmittedSlot& Slot() {
    thread_local AdmittedSlot slot;
    return slot;
  }

  void Keep(const httplib::Request& req, std::optional<Admission> admission) {
    AdmittedSlot& slot = Slot();
    slot.server = this;
    slot.request = &req;
    slot.admission = std::move(admission);
  }
  std::optional<Admission> Take(const httplib::Request& req) {
    AdmittedSlot& slot = Slot();
    if (slot.server != this || slot.request != &req) return std::nullopt;
    slot.server = nullptr;
    slot.request = nullptr;
    return std::exchange(slot.admission, std::nullopt);
  }
};

HttpServer::HttpServer(Service& service, const std::filesystem::path& certFile, const std::filesystem::path& keyFile)
    : impl_(std::make_unique<Impl>(service, certFile, keyFile, service.GetOptions().threads)) {
  auto& server = impl_->server;
  if (!server.is_valid()) throw std::runtime_error("cannot use the certificate " + certFile.string());
  const Options& options = service.GetOptions();
  // httplib takes ownership of the queue it is given.
  server.new_task_queue = [cap = options.maxConnections] { return new ConnectionThreads(cap, kMaxWaitingConnections); };
  server.set_socket_options([this](int sock) {
    httplib::default_socket_options(sock);
    impl_->listener = sock;  // the socket is only set up here; Bind gives it the backlog
  });
  server.set_tcp_nodelay(true);  // else each kept-alive request waits for a delayed ACK
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(kKeepAliveSeconds);
  server.set_read_timeout(kReadTimeoutSeconds);
  server.set_write_timeout(30);
  server.set_payload_max_length(options.maxUploadBytes + (1u << 20));

  // Runs when the headers are in and before the body is read: what is refused for its path,
  // token or size is answered without reading the body, and the connection closed.
  auto preRoute = [this, &service](const httplib::Request& req, httplib::Response& res) {
    // The request object is the server's own, not a constant one.
    auto& writable = const_cast<httplib::Request&>(req);
    bool conflicting = false;
    std::optional<size_t> length = ContentLength(req, conflicting);
    auto refuse = [this, &req, &res](Reply reply) {
      impl_->Keep(req, std::nullopt);
      AnswerAndClose(req, res, std::move(reply));
      return httplib::Server::HandlerResponse::Handled;
    };
    if (conflicting) return refuse(MakeFailure(kCodeBadRequest, "Content-Length 无效或不一致", 400));
    if (!length && !req.has_header("Transfer-Encoding")) {
      // No body: don't wait for one until the connection closes.
      writable.headers.emplace("Content-Length", "0");
      length = 0;
    }
    // The first "t" counts, as in the request the handler is given.
    auto token = req.params.lower_bound("t");
    const bool hasToken = token != req.params.end() && token->first == "t";
    Admission admission;
    if (auto refused = service.Admit(req.path, hasToken ? &token->second : nullptr, length.value_or(0), &admission))
      return refuse(std::move(*refused));
    // No length here means a chunked body, which is counted as it is read.
    if ((req.method == "GET" || req.method == "HEAD") && (!length || *length > 0)) {
      writable.headers.emplace(kMethodHeader, req.method);
      writable.method = "POST";
    }
    impl_->Keep(req, std::move(admission));
    return httplib::Server::HandlerResponse::Unhandled;
  };
  server.set_pre_routing_handler(preRoute);

  auto serve = [this, &service](httplib::Request& req, httplib::Response& res, std::optional<Admission> admission) {
    impl_->workers.acquire();
    struct Release {
      std::counting_semaphore<kMaxWorkers>& slots;
      ~Release() { slots.release(); }
    } release{impl_->workers};
    Reply reply = service.Handle(ToRequest(req), admission ? &*admission : nullptr);
    if (!reply.filePath.empty()) {
      std::ifstream in(reply.filePath, std::ios::binary);
      reply.body.assign(std::istreambuf_iterator<char>(in), {});
    }
    Answer(res, std::move(reply));
  };
  auto withoutBody = [this, serve](const httplib::Request& req, httplib::Response& res) {
    serve(const_cast<httplib::Request&>(req), res, impl_->Take(req));
  };
  server.Get(".*", withoutBody);
  // Requests that may carry a body read it here, within the route's limit: a chunked body has no
  // length to be refused by when the headers are in.
  auto withBody = [this, serve, &service](const httplib::Request& req, httplib::Response& res,
                                          const httplib::ContentReader& reader) {
    auto& writable = const_cast<httplib::Request&>(req);
    std::optional<Admission> admission = impl_->Take(req);
    const Options& limits = service.GetOptions();
    bool exceeded = false;
    if (!ReadCountedBody(writable, reader, admission ? admission->bodyLimit : limits.maxJsonBytes, exceeded)) {
      AnswerAndClose(req, res,
                     exceeded && admission && admission->route
                         ? BodyTooLarge(*admission->route)
                         : MakeFailure(kCodeBadRequest, "请求体不完整或无效", 400));
      return;
    }
    serve(writable, res, std::move(admission));
  };
  server.Post(".*", withBody);
  server.Put(".*", withBody);
  server.Delete(".*", withBody);
  server.Patch(".*", withBody);
  auto onException = [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("{\"code\":\"100500\",\"mesg\":\"服务内部错误\"}", "application/json; charset=utf-8");
  };
  server.set_exception_handler(onException);
  // The common requests the connections read themselves (GET or POST) take the same way as
  // cpp-httplib's routing: the check before the body, then the route by the method it leaves.
  server.SetCommonRoute([preRoute, withoutBody, withBody, onException](httplib::Request& req, httplib::Response& res,
                                                                       const httplib::ContentReader& body) {
    try {
      if (preRoute(req, res) == httplib::Server::HandlerResponse::Handled) return;
      if (req.method == "GET") {
        withoutBody(req, res);
      } else {
        withBody(req, res, body);
      }
    } catch (...) {
      onException(req, res, std::current_exception());
    }
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(int port) {
  int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                        : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
  // Listening again on a listening socket sets its backlog.
  if (bound >= 0 && impl_->listener >= 0) ::listen(impl_->listener, kListenBacklog);
  return bound;
}

void HttpServer::Run() { impl_->server.listen_after_bind(); }
void HttpServer::Stop() { impl_->server.stop(); }

}  // namespace loomserve
