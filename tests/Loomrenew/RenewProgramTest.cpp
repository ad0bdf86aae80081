// The updater program (its test build, answering its boxes from the environment) on temporary
// installations against loomserve: the single-instance rule, the start-up clean-up and repair of
// a replacement cut short, a check whose text is already recorded, and the beta path.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "FileReplacement.h"
#include "LoomserveSuite.h"
#include "Process.h"
#include "TempFolder.h"
#include "WaitUntil.h"
#include "testing/HttpsClient.h"

namespace {

namespace fs = std::filesystem;
using loom::testing::WaitUntil;

// A started updater on a busy machine (the whole suite runs beside it) may take a while to come up.
constexpr std::chrono::milliseconds kStartLimit{30000};

std::string Utf16Bytes(const std::string& ascii) {
  std::string bytes;
  for (char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Sha256Hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text.push_back(hex[digest[i] >> 4]);
    text.push_back(hex[digest[i] & 15]);
  }
  return text;
}

class RenewProgramTest : public loom::testing::LoomserveSuite {
 protected:
  void SetUp() override {
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", desktop_.Path().c_str(), 1);
    ::setenv("LOOMRENEW_TEST_FOLDER", install_.Path().c_str(), 1);
    ::setenv("LOOMRENEW_TEST_JOURNAL", journal_.c_str(), 1);
    ::setenv("LOOMRENEW_TEST_ANSWER", "ok", 1);
    const std::string base = Server().BaseUrl();
    install_.Write("update.conf", Utf16Bytes("{\"url\":\"" + base + "/basic\",\"urlupdate\":\"" + base +
                                             "/basic/basic/version/get/newest\",\"killprogram\":[\"Loomdesk.exe\"],"
                                             "\"runprogram\":[\"Loomdesk.exe\"]}"));
    install_.Write("ConfigSvr.ini", "[Setting]\nCaFile=" + Server().CaCertPath() + "\n");
  }
  void TearDown() override {
    for (pid_t pid : started_) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    for (pid_t pid : PidsOf("Loomdesk.started")) ::kill(pid, SIGKILL);
  }

  pid_t StartUpdater(std::vector<CString> arguments) {
    loom::win::ProcessHandle process = loom::win::StartProcess(CString(RENEW_TEST_PROGRAM), arguments);
    EXPECT_TRUE(process);
    started_.push_back(process.pid);
    return process.pid;
  }
  // The exit code of a started updater that ends by itself within the time; -1 when it did not.
  int ExitCode(pid_t pid, std::chrono::seconds within = std::chrono::seconds(30)) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        std::erase(started_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  // The test holds the single-instance lock: every updater it starts is a later copy.
  int HoldLock() {
    const fs::path path = runtime_.Path() / "BE0BFE8F-62BA-476b-9659-56722824D938";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    return fd;
  }
  // Read from /proc/locks: probing with flock could take the lock just as a starting updater
  // tries it, and that updater would then run as a later copy.
  bool LockHeldElsewhere() {
    const fs::path path = runtime_.Path() / "BE0BFE8F-62BA-476b-9659-56722824D938";
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    const std::string inode = ":" + std::to_string(info.st_ino);
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
      std::istringstream fields(line);
      std::string number, kind, mode, access, pid, device;
      if (fields >> number >> kind >> mode >> access >> pid >> device && kind == "FLOCK" && device.ends_with(inode))
        return true;
    }
    return false;
  }
  std::vector<pid_t> PidsOf(const char* marker) {
    std::vector<pid_t> pids;
    std::ifstream in(install_.Disk(marker));
    for (long pid = 0; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
    return pids;
  }
  void InstallFakeProgram(const std::string& extra = "") {
    fs::copy_file(RENEW_FAKE_PROGRAM, install_.Disk("Loomdesk"), fs::copy_options::overwrite_existing);
    if (!extra.empty()) std::ofstream(install_.Disk("Loomdesk"), std::ios::app | std::ios::binary) << extra;
    fs::permissions(install_.Disk("Loomdesk"), fs::perms::owner_all);
  }
  std::string Journal() const { return ReadAll(journal_); }
  long long Downloads(const std::string& key) {
    HttpsClient client(Server());
    const HttpReply reply = client.Call("GET", "/basic/test/oss/download/count", "key=" + UrlEscape(key));
    return reply.Ok() ? reply.Data()["count"].GetInt64() : -1;
  }
  void Publish(const std::string& body) {
    HttpsClient client(Server());
    ASSERT_TRUE(client.Call("POST", "/basic/test/renew/publish", "", body).Ok());
  }
  void PutObject(const std::string& key, const std::string& bytes) {
    const fs::path path = fs::path(Server().DataDir()) / "objects" / key;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }

  TempFolder install_, runtime_, desktop_, scratch_;
  std::string journal_ = (scratch_.Path() / "journal.txt").string();
  std::vector<pid_t> started_;
};

TEST_F(RenewProgramTest, OneCopyStaysLaterCopiesCheckOnceOrEndAtOnce) {
  // The published text is the recorded one: a check asks only for the version.
  Publish("{\"version\":\"1.0.6.0\",\"data\":[{\"file\":\"a.txt\",\"type\":1,\"content\":\"YQ==\"}]}");
  HttpsClient client(Server());
  const HttpReply newest = client.Call("GET", "/basic/version/get/newest");
  ASSERT_TRUE(newest.Ok());
  const CString text(newest.Data().GetString());
  std::string recorded;
  for (char16_t unit : text.str()) {
    recorded.push_back(static_cast<char>(unit & 0xFF));
    recorded.push_back(static_cast<char>(unit >> 8));
  }
  install_.Write("files.ver", recorded);

  const pid_t first = StartUpdater({u"--VelkMNG"});
  ASSERT_TRUE(WaitUntil([&] { return LockHeldElsewhere(); }, kStartLimit));
  EXPECT_EQ(ExitCode(first, std::chrono::seconds(1)), -1);  // resident

  const pid_t plain = StartUpdater({});
  EXPECT_EQ(ExitCode(plain, std::chrono::seconds(10)), 0);
  const pid_t checking = StartUpdater({u"x", u"--VelkMNG"});
  EXPECT_EQ(ExitCode(checking), 0);
  EXPECT_EQ(Journal(), "");  // nothing was shown
  EXPECT_EQ(Downloads("resources/MES_Client_Version/prod/1.0.6.0/a.txt"), 0);
  EXPECT_FALSE(fs::exists(install_.Disk("files.vertemp")));
  EXPECT_EQ(install_.Read("files.ver"), recorded);
}

TEST_F(RenewProgramTest, AnEmptyLeftoverProgramDownloadIsDeletedAtStart) {
  const int lock = HoldLock();
  for (const std::string& content : {std::string(), std::string("partial")}) {
    SCOPED_TRACE(content.empty() ? "empty" : "not empty");
    install_.Write("Loomdesk_temp", content);
    EXPECT_EQ(ExitCode(StartUpdater({u"--VelkMNG"})), 0);
    EXPECT_EQ(fs::exists(install_.Disk("Loomdesk_temp")), !content.empty());
  }
  ::close(lock);
}

TEST_F(RenewProgramTest, BetaBuildIsInstalledOnlyWithItsDigest) {
  const std::string beta = ReadAll(RENEW_FAKE_PROGRAM) + std::string("beta build");
  PutObject("resources/renew-beta/good/Loomdesk", beta);
  PutObject("resources/renew-beta/good/Loomdesk.sha256", Sha256Hex(beta) + "  Loomdesk\n");
  PutObject("resources/renew-beta/wrong/Loomdesk", beta);
  PutObject("resources/renew-beta/wrong/Loomdesk.sha256", std::string(64, 'a'));
  PutObject("resources/renew-beta/none/Loomdesk", beta);
  const std::string oss = Server().BaseUrl() + "/oss/resources/renew-beta/";
  struct Case {
    const char* name;
    std::string address;  // empty: an empty betaVersion.dat
    std::string key;      // downloaded when the address is taken
  } refused[] = {
      {"a wrong digest", oss + "wrong/Loomdesk", "resources/renew-beta/wrong/Loomdesk"},
      {"no digest", oss + "none/Loomdesk", "resources/renew-beta/none/Loomdesk"},
      {"http", "http" + oss.substr(5) + "good/Loomdesk", ""},
      {"an empty file", "", ""},
  };
  InstallFakeProgram();
  const std::string installed = install_.Read("Loomdesk");
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    install_.Write("betaVersion.dat", Utf16Bytes(c.address));
    const pid_t updater = StartUpdater({u"--VelkMNG"});
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(install_.Disk("betaVersion.dat")); }, kStartLimit));
    if (!c.key.empty()) {
      EXPECT_TRUE(WaitUntil([&] { return Downloads(c.key) >= 1; }, kStartLimit));
    }
    // What is checked is that nothing happens: a refused build leaves no sign to wait on, so the
    // updater is given a moment to (wrongly) install it before the files are read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // A refused download is removed, on a loaded machine perhaps after that moment.
    EXPECT_TRUE(WaitUntil([&] { return !fs::exists(install_.Disk("Loomdesk_temp")); }, kStartLimit));
    EXPECT_EQ(install_.Read("Loomdesk"), installed);
    EXPECT_EQ(Journal(), "");
    ::kill(updater, SIGKILL);
    ExitCode(updater);
  }

  // The digest matches: asked, ended, replaced and started again.
  const pid_t running = loom::win::StartProcess(CString(install_.Disk("Loomdesk").string()), {}).pid;
  ASSERT_TRUE(WaitUntil([&] { return PidsOf("Loomdesk.started").size() == 1; }, kStartLimit));
  install_.Write("betaVersion.dat", Utf16Bytes(oss + "good/Loomdesk"));
  const pid_t updater = StartUpdater({u"--VelkMNG"});
  EXPECT_TRUE(WaitUntil([&] { return PidsOf("Loomdesk.started").size() == 2; }, kStartLimit));
  int status = 0;
  EXPECT_EQ(::waitpid(running, &status, 0), running);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(install_.Read("Loomdesk"), beta);
  EXPECT_FALSE(fs::exists(install_.Disk("betaVersion.dat")));
  const std::string journal = Journal();
  EXPECT_NE(journal.find("|CLoomrenewDlg|"), std::string::npos) << journal;
  EXPECT_NE(journal.find("|有新版本(v内测版)待升级：\\r\\n\\n<确定>立即执行升级；  <取消>放弃升级；"),
            std::string::npos)
      << journal;
  EXPECT_NE(journal.find("|下载完成|升级成功，即将自动重启程序"), std::string::npos) << journal;
  EXPECT_TRUE(fs::exists(desktop_.Path() / "Loomdesk.desktop"));
  ::kill(updater, SIGKILL);
  ExitCode(updater);
}

// A replacement killed after it put the program aside: the next updater to start finishes it,
// and the program starts again.
TEST_F(RenewProgramTest, TheFirstUpdaterToStartFinishesAReplacementCutShort) {
  Publish("{\"version\":\"1.0.9.0\",\"data\":[]}");
  InstallFakeProgram();
  const std::string program = install_.Read("Loomdesk");
  install_.Write("Loomdesk_temp", program + "new build");
  ManifestFileEntry entry;
  entry.folder = CString(install_.Path().string());
  entry.file = u"Loomdesk";
  entry.safe = true;
  entry.program = true;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    bool first = true;
    ReplaceDownloadedFiles(entry.folder, {entry}, 1700000000, [&](const CString& from, const CString& to) {
      if (!first) ::_exit(9);
      first = false;
      return RenameFile(from, to);
    });
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 9);
  ASSERT_FALSE(fs::exists(install_.Disk("Loomdesk")));

  StartUpdater({u"--VelkMNG"});
  EXPECT_TRUE(WaitUntil([&] { return install_.Read("Loomdesk") == program + "new build"; }, kStartLimit));
  EXPECT_TRUE(WaitUntil([&] { return !fs::exists(install_.Disk("renew.journal")); }, kStartLimit));
  EXPECT_FALSE(fs::exists(install_.Disk("Loomdesk1700000000")));
  started_.push_back(loom::win::StartProcess(CString(install_.Disk("Loomdesk").string()), {}).pid);
  EXPECT_TRUE(WaitUntil([&] { return PidsOf("Loomdesk.started").size() == 1; }, kStartLimit));
}

}  // namespace
