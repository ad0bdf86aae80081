#include "testing/YearData.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <system_error>

#include "Database.h"
#include "YearSeed.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace loomserve::testing {

namespace fs = std::filesystem;

namespace {

constexpr int kYearParts = 3;

int PartsToSeed() {
  const char* given = std::getenv("LOOMDESK_BENCH_YEAR_PARTS");
  const int parts = given ? std::atoi(given) : kYearParts;
  return parts < 1 ? 1 : parts > kYearParts ? kYearParts : parts;
}

// The local date `daysAgo` days back, "yyyy-mm-dd" (the seed's today at 0).
std::string DayText(int daysAgo) {
  const std::time_t when = std::time(nullptr) - static_cast<std::time_t>(daysAgo) * 24 * 3600;
  std::tm local{};
  localtime_r(&when, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

// "<today>-<hash of today, the seed's version and the parts>": the day first, so that the copies
// of earlier days can be told apart.
std::string CacheKey(const std::vector<std::string>& parts) {
  const std::string today = DayText(0);
  std::string text = today + '\n' + std::to_string(yearseed::kYearSeedVersion);
  for (const std::string& part : parts) text += '\n' + part;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (const unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ull;
  char hex[20];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return today + '-' + hex;
}

// An exclusive lock of a file, held while the object lives; waits for another holder.
class FileLock {
 public:
  explicit FileLock(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) {
      if (fd_ >= 0) ::close(fd_);
      throw std::runtime_error("the year cache: cannot lock " + path.string());
    }
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

// Under the key's lock: what a builder of this key left half made, and the copies of the days
// before yesterday (yesterday's may still be read by a program that started before midnight).
void RemoveLeftovers(const fs::path& root, const std::string& key) {
  const std::string yesterday = DayText(1);
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    const std::string name = entry.path().filename().string();
    const bool halfMade = name.rfind(key + ".tmp-", 0) == 0;
    const bool old = name.size() > 10 && name[4] == '-' && name[7] == '-' && name.compare(0, 10, yesterday) < 0;
    if (halfMade || old) fs::remove_all(entry.path(), ec);
  }
}

// Kept copies are only read: their files lose every write permission.
void MakeReadOnly(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      fs::permissions(entry.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                      fs::perm_options::remove);
}

fs::path DefaultCacheRoot() {
  const char* binary = std::getenv("LOOMDESK_BINARY_DIR");
  return fs::path(binary && *binary ? binary : LOOMDESK_BUILD_DIR) / "bench-years";
}

}  // namespace

std::vector<std::string> MidSizeYear(const YearShape& shape) {
  std::vector<std::string> parts;
  for (int part = 0; part < PartsToSeed(); ++part) {
    const long long records = shape.records / kYearParts + (part < shape.records % kYearParts ? 1 : 0);
    parts.push_back("seed=" + std::to_string(2026 + part) + "&workers=" + (part == 0 ? "200" : "0") +
                    "&incomes=6667&orders=10000&records=" + std::to_string(records) +
                    (shape.tickets ? "&tickets=30000&labels=100000" : "&tickets=0&labels=0") +
                    "&yarn=10000&rework=3334");
  }
  return parts;
}

void SeedYearParts(LoomserveProcess& server, const std::vector<std::string>& parts) {
  HttpsClient client(server);
  client.Login(server.AdminUser(), server.AdminPassword(), server.FactoryCode());
  // A part may outlast the client's usual time limit on a loaded machine.
  client.timeoutSeconds = 600;
  for (const std::string& part : parts)
    if (const HttpReply reply = client.Call("POST", "/basic/test/seed/year", part); !reply.Ok())
      throw std::runtime_error("the year seed " + part + " failed: " +
                               (reply.body.empty() ? "no reply (curl code " + std::to_string(reply.curlCode) + ")"
                                                   : reply.body.substr(0, 300)));
}

void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts, const fs::path& cacheRoot) {
  const std::string key = CacheKey(parts);
  const fs::path kept = cacheRoot / key;
  if (!fs::is_directory(kept)) {
    fs::create_directories(cacheRoot);
    const FileLock lock(cacheRoot / (key + ".lock"));
    if (!fs::is_directory(kept)) {
      RemoveLeftovers(cacheRoot, key);
      SeedYearParts(server, parts);
      server.Stop();
      // Copied under a name no reader looks at, then renamed: a copy is whole or not there.
      std::string pattern = (cacheRoot / (key + ".tmp-XXXXXX")).string();
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("the year cache: cannot make " + pattern);
      const fs::path making = fs::path(pattern) / "data";
      fs::copy(server.DataDir(), making, fs::copy_options::recursive);
      // The write-ahead log folded into the database: every later copy is the smaller for it and
      // starts without reading the log again.
      Connection(making / "loomserve.db").Exec("PRAGMA wal_checkpoint(TRUNCATE)");
      MakeReadOnly(making);
      fs::rename(making, kept);
      fs::remove(pattern);
      server.Restart();
      return;
    }
  }
  server.RestartOnCopyOf(kept.string());
}

void SeedYearInto(LoomserveProcess& server, const std::vector<std::string>& parts) {
  SeedYearInto(server, parts, DefaultCacheRoot());
}

}  // namespace loomserve::testing
