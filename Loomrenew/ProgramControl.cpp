/*
 * Ends and starts programs through Linux process calls and writes the desktop entry.
 * KillRunningPrograms matches processes by their /proc executable link, asks them to close, and
 * kills those that outlast the first wait. RunPrograms starts a program directly, with no shell in
 * between.
 */
#include "ProgramControl.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "FileHelpers.h"
#include "UserFolders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The current user's processes running the executable.
std::vector<pid_t> ProcessesOf(const fs::path& executable) {
  std::vector<pid_t> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    // Process folders are named by pid alone: "1234" is kept, while "self" and "meminfo" are
    // skipped.
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != ::getuid()) continue;
    std::error_code ignored;
    const fs::path exe = fs::read_symlink(entry.path() / "exe", ignored);
    // The link of a process whose file was deleted ends in " (deleted)" and no longer matches, so
    // look for programs before their files are replaced.
    if (!ignored && exe == executable) found.push_back(static_cast<pid_t>(std::atol(name.c_str())));
  }
  return found;
}

}  // namespace

int KillRunningPrograms(const CString& installFolder, const CString& name, std::chrono::milliseconds closeWait,
                        std::chrono::milliseconds killWait) {
  if (name.IsEmpty() || !IsSafePathComponent(name)) return 0;
  std::error_code error;
  // The /proc link holds a resolved path, so symbolic links in the installation path have to be
  // resolved too or nothing would match.
  const fs::path executable = fs::weakly_canonical(DiskPath(installFolder + u"\\" + name), error);
  if (error) return 0;
  const std::vector<pid_t> running = ProcessesOf(executable);
  // Polls /proc until none of them runs or the time is up; true when none runs.
  const auto goneWithin = [&](std::chrono::milliseconds wait) {
    const auto until = std::chrono::steady_clock::now() + wait;
    for (;;) {
      // Checked before the clock, so even a wait of zero gets one look.
      if (ProcessesOf(executable).empty()) return true;
      if (std::chrono::steady_clock::now() >= until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  };
  for (pid_t pid : running) ::kill(pid, SIGTERM);
  if (!running.empty() && !goneWithin(closeWait)) {
    // Scans again because a pid from the first list may have ended and been given to another
    // process.
    for (pid_t pid : ProcessesOf(executable)) ::kill(pid, SIGKILL);
    goneWithin(killWait);
  }
  // Counts the processes found at the start, whether or not they have ended.
  return static_cast<int>(running.size());
}

pid_t RunPrograms(const CString& path) {
  std::string program = DiskPath(path).string();
  std::vector<char*> argv{program.data(), nullptr};
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, and 0 for success.
  const int failed = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  return failed == 0 ? pid : 0;
}

bool CreateDesktopShortcut(const CString& target, const CString& linkPath) {
  const fs::path program = DiskPath(target);
  std::string entry = "[Desktop Entry]\nType=Application\nName=Loomdesk\n";
  entry += "Exec=\"" + program.string() + "\"\n";
  entry += "Path=" + program.parent_path().string() + "\n";
  entry += "Terminal=false\n";
  if (!SaveFileReplacing(linkPath, entry)) return false;
  std::error_code ignored;
  // Some desktops launch an entry only if it is executable. Failing to set this does not fail the
  // call.
  fs::permissions(DiskPath(linkPath), fs::perms::owner_exec, fs::perm_options::add, ignored);
  return true;
}

CString DesktopLinkPath() { return GetSpecialFolder(SpecialFolder::Desktop) + u"\\Loomdesk.desktop"; }
