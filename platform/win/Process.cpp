/*
 * Starts and ends child processes with posix_spawn and waitpid, reads version text kept beside a
 * program, and provides a Qt application for processes that have none yet. A ProcessHandle carries
 * the child's pid. IsProcessRunning, TerminateProcess and WaitForProcessExit set it to 0 once the
 * child is reaped, so that a number the system may reuse is not signalled or waited for later.
 */
#include "Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>

#include <glog/logging.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <filesystem>
#include <fstream>
#include <string>

#include "Path.h"

extern char** environ;

namespace loom::win {

ProcessHandle StartProcess(const CString& program, const std::vector<CString>& arguments) {
  const std::string path = ToNativePath(program.str());
  std::vector<std::string> texts{path};
  for (const CString& argument : arguments) texts.push_back(argument.ToUtf8());
  // argv points into the strings, so texts must not change from here until the spawn.
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return {};
  return ProcessHandle{pid};
}

ProcessPipes::~ProcessPipes() {
  CloseInput();
  if (output >= 0) close(output);
}

void ProcessPipes::CloseInput() {
  if (input >= 0) close(input);
  input = -1;
}

ProcessHandle StartProcess(const CString& program, const std::vector<CString>& arguments, ProcessPipes& pipes) {
  int in[2], out[2];
  // Close-on-exec keeps the parent's ends out of the child; the copies that dup2 makes as its
  // standard input and output lack the flag and stay open.
  if (pipe2(in, O_CLOEXEC) != 0) return {};
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return {};
  }
  const std::string path = ToNativePath(program.str());
  std::vector<std::string> texts{path};
  for (const CString& argument : arguments) texts.push_back(argument.ToUtf8());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent drops the child's ends: while it held out[1] itself, reading the output would not
  // reach end of file when the child exits.
  close(in[0]);
  close(out[1]);
  if (failed != 0) {
    close(in[1]);
    close(out[0]);
    return {};
  }
  // The old ends are closed after the start has succeeded, so a failed start leaves pipes
  // untouched.
  pipes.CloseInput();
  if (pipes.output >= 0) close(pipes.output);
  pipes.input = in[1];
  pipes.output = out[0];
  return ProcessHandle{pid};
}

bool IsProcessRunning(ProcessHandle& process) {
  if (!process) return false;
  int status = 0;
  const pid_t done = waitpid(process.pid, &status, WNOHANG);
  // ECHILD means there is no such child left to wait for, for example because it was reaped
  // elsewhere, and counts as ended.
  if (done == process.pid || (done < 0 && errno == ECHILD)) {
    process.pid = 0;
    return false;
  }
  return true;
}

bool TerminateProcess(ProcessHandle& process) {
  // This also guards the kill below: with pid 0 it would signal the caller's whole process group.
  if (!IsProcessRunning(process)) return true;
  if (kill(process.pid, SIGTERM) != 0) return false;
  int status = 0;
  waitpid(process.pid, &status, 0);
  process.pid = 0;
  return true;
}

int WaitForProcessExit(ProcessHandle& process) {
  if (!process) return -1;
  int status = 0;
  pid_t done = 0;
  do {
    done = waitpid(process.pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  process.pid = 0;
  // An exit with code 3 gives 3; a child ended by a signal has no exit code and gives -1.
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool ReadFileVersionValues(const CString& filePath, std::vector<std::pair<CString, CString>>& values) {
  values.clear();
  std::ifstream file(ToNativePath((filePath + u".version").str()));
  std::string line;
  if (!file || !std::getline(file, line)) return false;
  while (std::getline(file, line)) {
    // The first '=' splits the line, so "Name = A=B" gives the key "Name" and the value "A=B".
    // Repeated keys are kept in file order.
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    CString key = CString::FromUtf8(line.substr(0, equals)), value = CString::FromUtf8(line.substr(equals + 1));
    key.Trim();
    value.Trim();
    if (!key.IsEmpty()) values.emplace_back(key, value);
  }
  return true;
}

CString GetFileVersionOf(const CString& programPath) {
  std::ifstream file(ToNativePath((programPath + u".version").str()));
  std::string line;
  if (!file || !std::getline(file, line)) return CString();
  CString version = CString::FromUtf8(line);
  version.Trim();
  return version;
}

CString GetModuleFileName() {
  std::error_code error;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? CString() : FromNativePath(path.string());
}

struct ProcessEventLoop::Impl {
  std::unique_ptr<QCoreApplication> app;
};

ProcessEventLoop::ProcessEventLoop(int& argc, char** argv, bool withWindows) : d_(std::make_unique<Impl>()) {
  // With an application already there, app stays null and the destructor leaves that one alone.
  if (QCoreApplication::instance()) return;
  if (!withWindows) {
    d_->app = std::make_unique<QCoreApplication>(argc, argv);
    return;
  }
  const auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("QT_QPA_PLATFORM") && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    LOG(WARNING) << "no display: the windows are drawn offscreen";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  }
  d_->app = std::make_unique<QApplication>(argc, argv);
}

// Defaulted here, where Impl is complete, since unique_ptr needs the whole type to delete it.
ProcessEventLoop::~ProcessEventLoop() = default;

void ProcessEventLoop::ProcessEvents(int maxMs) { QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs); }

}  // namespace loom::win
