/*
 * Runs a loomserve child process inside a temporary folder that holds its data and its log. The
 * constructor and both restart methods go through Start, which forks, sends the child's output to
 * the log and polls that log until the listening line gives the port. Stop is the counterpart: it
 * ends and reaps the child and sets pid_ to -1, which makes a second Stop harmless. The folder
 * outlives a single child, so data and log carry over a restart.
 */
#include "LoomserveProcess.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace loomserve::testing {

namespace {
constexpr const char* kListening = "loomserve: listening on https://127.0.0.1:";

// A file that cannot be opened reads as empty, so the first start gets a log offset of 0.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
}  // namespace

LoomserveProcess::LoomserveProcess(LoomserveConfig config) : config_(std::move(config)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "loomserve-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("LoomserveProcess: cannot make a temporary folder");
  root_ = pattern;
  try {
    Start(0);
  } catch (...) {
    // No destructor runs for an object whose constructor throws, so the folder has to be removed
    // here.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
    throw;
  }
}

LoomserveProcess::~LoomserveProcess() {
  Stop();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

std::string LoomserveProcess::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
std::string LoomserveProcess::CaCertPath() const { return DataDir() + "/loomserve-cert.pem"; }
std::string LoomserveProcess::Output() const { return ReadAll(root_ + "/loomserve.log"); }

bool LoomserveProcess::IsRunning() const { return pid_ > 0 && ::kill(pid_, 0) == 0; }

// Port 0 leaves the choice to loomserve; port_ is set from what it prints. When this throws after
// the fork, pid_ is -1 again.
void LoomserveProcess::Start(int port) {
  std::vector<std::string> args = {LOOMSERVE_BINARY, "--port",           std::to_string(port), "--data",
                                   DataDir(),        "--admin-password", AdminPassword()};
  if (config_.testRoutes) args.push_back("--test-routes");
  if (config_.tokenTtlSeconds > 0) {
    args.push_back("--token-ttl");
    args.push_back(std::to_string(config_.tokenTtlSeconds));
  }
  args.insert(args.end(), config_.extraArgs.begin(), config_.extraArgs.end());
  std::vector<char*> argv;
  // argv points into the strings of args, so args must not change from here on.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::string log = root_ + "/loomserve.log";
  // With 500 bytes left by an earlier start, the search begins at byte 500; otherwise that start's
  // listening line would match at once and give its old port.
  size_t offset = ReadAll(log).size();  // look only at what this start prints
  int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  if (fd < 0) throw std::runtime_error("LoomserveProcess: cannot open " + log);
  // Taken before the fork: a parent that dies before prctl takes effect sends no signal, and the
  // child notices by its changed parent.
  pid_t parent = ::getpid();
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fd);
    throw std::runtime_error("LoomserveProcess: fork failed");
  }
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlive the test
    if (::getppid() != parent) ::_exit(127);
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(fd);
  pid_ = pid;

  // A large store opened on a busy machine (kept tables checked, or made again after a change of
  // their triggers) can take half a minute before it listens.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = ReadAll(log).substr(offset);
    if (size_t at = text.find(kListening); at != std::string::npos) {
      size_t end = text.find('\n', at);
      // The port counts only once its line is complete, as a half-written number would parse as a
      // different port.
      if (end != std::string::npos) {
        port_ = std::atoi(text.c_str() + at + std::char_traits<char>::length(kListening));
        return;
      }
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child is reaped and its pid may be reused, so Stop must not signal it.
      pid_ = -1;
      throw std::runtime_error("LoomserveProcess: loomserve ended at start:\n" + text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Stop();
  throw std::runtime_error("LoomserveProcess: loomserve did not start listening:\n" + Output());
}

void LoomserveProcess::Stop() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  int status = 0;
  // Zero means the child still runs; its pid or an error ends the loop.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

void LoomserveProcess::RestartOnCopyOf(const std::string& folder) {
  namespace fs = std::filesystem;
  Stop();
  fs::remove_all(DataDir());
  fs::copy(folder, DataDir(), fs::copy_options::recursive);
  // The copy takes over the permissions of its source, which may be read-only, while loomserve has
  // to write here.
  for (const auto& entry : fs::recursive_directory_iterator(DataDir()))
    fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
  Restart();
}

void LoomserveProcess::Restart() {
  int previous = port_;
  Stop();
  try {
    // Keeping the port keeps URLs handed out earlier valid. Any runtime_error from this start
    // leads to the second try, whose own failure reaches the caller.
    Start(previous);
  } catch (const std::runtime_error&) {
    Start(0);  // the old port was taken meanwhile
  }
}

}  // namespace loomserve::testing
