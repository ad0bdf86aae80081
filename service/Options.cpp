/*
 * Turns the command line into either a filled Options or a text to print with an exit code, so the
 * caller starts the service only when ParsedOptions::options holds a value. ParseOptions walks the
 * words once from left to right, where a repeated option overrides the earlier one. Only after the
 * walk does it check that the certificate and key came together and fill what was left open. The
 * data folder is settled before the certificate paths, which are built from it. The environment is
 * read just for values the command line did not give.
 */
#include "Options.h"

#include "Text.h"

#include <cstdlib>

namespace loomserve {

std::string UsageText() {
  return "usage: loomserve [--port N] [--data DIR] [--cert FILE --key FILE] [--admin-password TEXT]\n"
         "                 [--token-ttl SECONDS] [--threads N] [--max-connections N] [--test-routes]\n"
         "                 [--demo-factory CODE] [--oss-bucket NAME] [--updater FILE]\n"
         "       loomserve [--data DIR] [--admin-password TEXT] --reset-admin-password\n"
         "       loomserve [--data DIR] --reset-password LOGIN\n"
         "  --port N             port on 127.0.0.1 (default 8000; 0 picks a free one)\n"
         "  --data DIR           data folder (default $XDG_DATA_HOME/loomserve or ~/.local/share/loomserve)\n"
         "  --cert, --key        TLS certificate and key (default: self-signed, made in the data folder)\n"
         "  --admin-password     password of the administrator made on first start\n"
         "                       (else $LOOMSERVE_ADMIN_PASSWORD, else a random one that is printed)\n"
         "  --token-ttl SECONDS  idle time after which a session expires (default 1800)\n"
         "  --threads N          requests handled at once (default 32)\n"
         "  --max-connections N  connections served at once, each on a thread of its own (default 4096;\n"
         "                       more wait in the listen backlog)\n"
         "  --test-routes        answer the test-only routes (stalls, bad replies, a clock tests move on)\n"
         "  --demo-factory CODE  the factory of the shared demo account, whose data reset time may be set\n"
         "                       (default: the seeded factory)\n"
         "  --oss-bucket NAME    the bucket of the signed storage API /ossapi/NAME/ (default loomserve)\n"
         "  --updater FILE       the updater that clients fetch (its digest is published with it)\n"
         "  --reset-admin-password  give the administrator admin a new password (--admin-password,\n"
         "                       else $LOOMSERVE_ADMIN_PASSWORD, else a random one), print it and end\n"
         "  --reset-password LOGIN  give that account of the demo factory a new random password, print it\n"
         "                       and end\n";
}

// An empty variable counts as unset, so XDG_DATA_HOME="" falls through to HOME. With HOME=/home/u
// the result is /home/u/.local/share/loomserve. With neither set, the folder depends on where the
// program was started. Nothing is created here.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "loomserve";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "loomserve";
  return std::filesystem::current_path() / "loomserve-data";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  Options options;
  // Leaves options empty, which tells the caller to stop, and sets exit code 2. The --help answer
  // stops the program too, but keeps code 0.
  auto fail = [](std::string message) {
    ParsedOptions r;
    r.message = std::move(message) + "\n" + UsageText();
    r.exitCode = 2;
    return r;
  };
  // Both limits are included. Text that is no integer and a number out of range both give nullopt,
  // so the casts below stay within int: the largest value let through is 31,536,000, the 365 days
  // of --token-ttl.
  auto number = [](const std::string& text, long long low, long long high) -> std::optional<long long> {
    auto value = ParseInteger(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
  };
  // Starts at 1 because args[0] is the program's own name.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Answers at once: words before --help have been checked by now, later ones are not looked at.
    if (arg == "--help" || arg == "-h") {
      ParsedOptions r;
      r.message = UsageText();
      return r;
    }
    // The options without a value have to be handled before the test for a following word, or one
    // standing last would be refused as lacking its value.
    if (arg == "--test-routes") {
      options.testRoutes = true;
      continue;
    }
    if (arg == "--reset-admin-password") {
      options.resetLogin = "admin";
      continue;
    }
    if (i + 1 >= args.size()) return fail("loomserve: " + arg + " needs a value");
    // Moves i past the value, so the loop does not read it as an option. The word is taken as it
    // is, even when it begins with dashes.
    const std::string& value = args[++i];
    if (arg == "--port") {
      auto v = number(value, 0, 65535);
      if (!v) return fail("loomserve: bad port " + value);
      options.port = static_cast<int>(*v);
    } else if (arg == "--data") {
      options.dataDir = value;
    } else if (arg == "--cert") {
      options.certFile = value;
    } else if (arg == "--key") {
      options.keyFile = value;
    } else if (arg == "--demo-factory") {
      if (Trim(value).empty()) return fail("loomserve: --demo-factory needs a factory code");
      // Kept trimmed and in upper case: " ab1 " becomes "AB1".
      options.demoFactory = AsciiUpper(Trim(value));
    } else if (arg == "--oss-bucket") {
      // The name is one segment of the path /ossapi/NAME/, which a slash would split in two.
      if (Trim(value).empty() || value.find('/') != std::string::npos) return fail("loomserve: bad bucket " + value);
      options.ossBucket = Trim(value);
    } else if (arg == "--updater") {
      options.updaterFile = value;
    } else if (arg == "--admin-password") {
      // Not trimmed. An empty text still counts as given, so the environment is not asked later.
      options.adminPassword = value;
    } else if (arg == "--reset-password") {
      if (Trim(value).empty()) return fail("loomserve: --reset-password needs a login id");
      // Shares resetLogin with --reset-admin-password; when both are given, the later one wins.
      options.resetLogin = Trim(value);
    } else if (arg == "--token-ttl") {
      auto v = number(value, 1, 365LL * 24 * 3600);
      if (!v) return fail("loomserve: bad token lifetime " + value);
      options.tokenTtlSeconds = static_cast<int>(*v);
    } else if (arg == "--threads") {
      auto v = number(value, 1, 1024);
      if (!v) return fail("loomserve: bad thread count " + value);
      options.threads = static_cast<int>(*v);
    } else if (arg == "--max-connections") {
      auto v = number(value, 1, 65536);
      if (!v) return fail("loomserve: bad connection count " + value);
      options.maxConnections = static_cast<size_t>(*v);
    } else {
      return fail("loomserve: unknown option " + arg);
    }
  }
  // Has to run before the defaults are filled in, while an empty path still means "not given". It
  // also makes the test of certFile alone enough below.
  if (options.certFile.empty() != options.keyFile.empty()) return fail("loomserve: --cert and --key go together");
  if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
  if (options.certFile.empty()) {
    options.certFile = options.dataDir / "loomserve-cert.pem";
    options.keyFile = options.dataDir / "loomserve-key.pem";
  }
  if (!options.adminPassword) {
    if (const char* env = std::getenv("LOOMSERVE_ADMIN_PASSWORD"); env && *env) options.adminPassword = env;
  }
  ParsedOptions r;
  r.options = options;
  return r;
}

}  // namespace loomserve
