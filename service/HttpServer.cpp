#include "HttpServer.h"

#include "Service.h"

#include <httplib.h>

#include <fstream>

namespace loomserve {

namespace {
// cpp-httplib reads a request body only for methods that carry one by its rules, but the
// client sends JSON bodies with GET too. Such a GET is marked and routed as a POST so that its
// body is read; the handler gives it back its method.
constexpr const char* kMethodHeader = "X-Loomserve-Method";

Request ToRequest(const httplib::Request& in) {
  Request out;
  out.method = in.has_header(kMethodHeader) ? in.get_header_value(kMethodHeader) : in.method;
  out.path = in.path;
  for (const auto& [key, value] : in.params) out.query.emplace(key, value);  // the first one stays
  out.body = in.body;
  out.contentType = in.get_header_value("Content-Type");
  for (const auto& [name, part] : in.files)
    out.form.emplace(name, FormPart{part.filename, part.content_type, part.content});
  return out;
}
}  // namespace

struct HttpServer::Impl {
  Impl(Service& s, const std::filesystem::path& cert, const std::filesystem::path& key)
      : service(s), server(cert.c_str(), key.c_str()) {}
  Service& service;  // not owned
  httplib::SSLServer server;
};

HttpServer::HttpServer(Service& service, const std::filesystem::path& certFile, const std::filesystem::path& keyFile)
    : impl_(std::make_unique<Impl>(service, certFile, keyFile)) {
  auto& server = impl_->server;
  if (!server.is_valid()) throw std::runtime_error("cannot use the certificate " + certFile.string());
  const Options& options = service.GetOptions();
  int threads = options.threads;
  // httplib takes ownership of the queue it is given.
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_tcp_nodelay(true);  // else each kept-alive request waits for a delayed ACK
  server.set_keep_alive_max_count(100000);
  server.set_keep_alive_timeout(30);
  server.set_read_timeout(30);
  server.set_write_timeout(30);
  server.set_payload_max_length(options.maxUploadBytes + (1u << 20));

  server.set_pre_routing_handler([](const httplib::Request& req, httplib::Response&) {
    if ((req.method == "GET" || req.method == "HEAD") && req.get_header_value<uint64_t>("Content-Length") > 0) {
      // The request object is the server's own, not a constant one.
      auto& writable = const_cast<httplib::Request&>(req);
      writable.headers.emplace(kMethodHeader, req.method);
      writable.method = "POST";
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  auto handle = [&service](const httplib::Request& req, httplib::Response& res) {
    Reply reply = service.Handle(ToRequest(req));
    res.status = reply.status;
    if (!reply.filePath.empty()) {
      std::ifstream in(reply.filePath, std::ios::binary);
      std::string content((std::istreambuf_iterator<char>(in)), {});
      res.set_content(std::move(content), reply.contentType.c_str());
    } else {
      res.set_content(std::move(reply.body), reply.contentType.c_str());
    }
  };
  server.Get(".*", handle);
  server.Post(".*", handle);
  server.Put(".*", handle);
  server.Delete(".*", handle);
  server.Patch(".*", handle);
  server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content("{\"code\":\"100500\",\"mesg\":\"服务内部错误\"}", "application/json; charset=utf-8");
  });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(int port) {
  if (port == 0) return impl_->server.bind_to_any_port("127.0.0.1");
  return impl_->server.bind_to_port("127.0.0.1", port) ? port : -1;
}

void HttpServer::Run() { impl_->server.listen_after_bind(); }
void HttpServer::Stop() { impl_->server.stop(); }

}  // namespace loomserve
