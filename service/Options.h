#pragma once
// Command line of loomserve.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace loomserve {

struct Options {
  int port = 8000;                           // 0: any free port (the chosen one is printed)
  std::filesystem::path dataDir;             // default: DefaultDataDir()
  std::filesystem::path certFile;            // default: <data>/loomserve-cert.pem (made on first start)
  std::filesystem::path keyFile;             // default: <data>/loomserve-key.pem
  std::optional<std::string> adminPassword;  // first seed only; else LOOMSERVE_ADMIN_PASSWORD, else random
  std::optional<std::string> resetLogin;     // set this account's password again, print it and end
  int tokenTtlSeconds = 1800;                // idle time after which a session token expires
  bool testRoutes = false;                   // routes marked "test" in routes/*.json
  std::string demoFactory;                   // the demo account's factory (default: the seeded one)
  int threads = 32;                          // requests handled at once
  size_t maxConnections = 4096;              // connections served at once (a thread each)
  size_t maxJsonBytes = 8u << 20;            // larger JSON bodies are refused
  size_t maxUploadBytes = 64u << 20;         // larger uploads are refused
  std::string ossBucket = "loomserve";       // the bucket of the signed storage API
  std::filesystem::path updaterFile;         // published as the updater object when set
};

struct ParsedOptions {
  std::optional<Options> options;  // empty when the program should stop
  std::string message;             // usage or error text
  int exitCode = 0;
};

// Parses argv; environment: LOOMSERVE_ADMIN_PASSWORD (when --admin-password is absent),
// XDG_DATA_HOME and HOME (default data folder).
ParsedOptions ParseOptions(const std::vector<std::string>& args);
std::filesystem::path DefaultDataDir();
std::string UsageText();

}  // namespace loomserve
