#pragma once
// HTTPS front of the service (cpp-httplib over OpenSSL) on 127.0.0.1.
#include <filesystem>
#include <memory>

namespace loomserve {

class Service;

class HttpServer {
 public:
  // Throws std::runtime_error when the certificate or key cannot be used.
  HttpServer(Service& service, const std::filesystem::path& certFile, const std::filesystem::path& keyFile);
  ~HttpServer();

  int Bind(int port);  // 0: any free port; returns the port, or -1
  void Run();          // serves until Stop
  void Stop();         // safe from another thread

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace loomserve
