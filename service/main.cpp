// loomserve: the local stand-in of the production-management service and of object storage.
#include "Certificate.h"
#include "HttpServer.h"
#include "OpenFileLimit.h"
#include "Options.h"
#include "Seed.h"
#include "Service.h"

#include <pthread.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  using namespace loomserve;
  ParsedOptions parsed = ParseOptions(std::vector<std::string>(argv, argv + argc));
  if (!parsed.options) {
    std::fputs(parsed.message.c_str(), parsed.exitCode ? stderr : stdout);
    return parsed.exitCode;
  }
  const Options& options = *parsed.options;
  RaiseOpenFileLimit();  // up to --max-connections clients at once

  // SIGINT and SIGTERM are taken by one thread that stops the server; the others never see them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  try {
    Service service(options);
    if (options.resetLogin) {
      // A one-off: the store takes the new password and loomserve ends without serving.
      std::fputs(service.SeedReport().c_str(), stdout);
      std::fputs(ResetPassword(service, *options.resetLogin).c_str(), stdout);
      return 0;
    }
    if (options.certFile == options.dataDir / "loomserve-cert.pem")
      EnsureSelfSignedCertificate(options.certFile, options.keyFile);
    HttpServer server(service, options.certFile, options.keyFile);
    int port = server.Bind(options.port);
    if (port < 0) {
      std::fprintf(stderr, "loomserve: cannot listen on 127.0.0.1:%d (in use?)\n", options.port);
      return 1;
    }
    service.SetListeningPort(port);
    std::fputs(service.SeedReport().c_str(), stdout);
    std::printf("loomserve: data folder %s\n", options.dataDir.c_str());
    std::printf("loomserve: certificate %s\n", options.certFile.c_str());
    std::printf("loomserve: listening on https://127.0.0.1:%d\n", port);
    std::fflush(stdout);

    std::atomic<bool> finished{false};
    std::thread stopper([&server, &finished, stopSignals] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      if (finished) return;
      server.Stop();
      // Kept-alive connections hold their threads until they time out; don't wait for them.
      // Every request is one transaction, so ending here loses nothing that was answered.
      for (int i = 0; i < 150 && !finished; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!finished) {
        std::fflush(nullptr);
        std::_Exit(0);
      }
    });
    server.Run();
    finished = true;
    // Run also ends when listening fails; wake the stopper so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
    stopper.join();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "loomserve: %s\n", e.what());
    return 1;
  }
  return 0;
}
