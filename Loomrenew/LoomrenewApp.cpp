/*
 * Starts the updater: loads the configuration, tries for the lock file, settles an interrupted
 * replacement, then either takes the beta path or starts the check thread. The lock has to be
 * tried first, because its result decides whether this process may touch a pending replacement and
 * whether it ends after its check.
 */
#include "LoomrenewApp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "FileHelpers.h"
#include "FileReplacement.h"
#include "UpdaterHttp.h"

InstanceLock::InstanceLock(const CString& name) {
  const std::string path = DiskPath(RuntimeFolder() + u"\\" + name).string();
  fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // LOCK_NB makes a second copy fail at once and not wait. The lock goes when the descriptor is
  // closed, so the file itself can stay behind.
  held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

CString RuntimeFolder() {
  // An unset, empty or relative value falls back to the temporary folder.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    return CString(runtime);
  return CString(std::filesystem::temp_directory_path().string());
}

bool CLoomrenewApp::InitInstance(const CString& installFolder, const std::vector<CString>& arguments, UpdaterUi& ui,
                                 std::function<void()> endProcess, UpdaterDurations durations) {
  config = LoadUpdateConfig(installFolder);
  // The certificates of ConfigSvr.ini; a relative path is taken beside the program.
  CString caFile = ReadInstallationCaFile(installFolder);
  if (!caFile.IsEmpty() && caFile[0] != u'/' && caFile[0] != u'\\') caFile = installFolder + u"\\" + caFile;
  SetUpdaterCaFile(caFile);
  bool requested = false;
  // Find gives a position or -1, so the text counts anywhere inside an argument.
  for (const CString& argument : arguments) requested = requested || argument.Find(u"--VelkMNG") >= 0;
  lock = std::make_unique<InstanceLock>(kMutexName);
  anotherCopy = lock->Held() ? 0 : 1;
  if (anotherCopy && !requested) return false;
  // Only the one resident copy may be in the middle of a replacement.
  if (!anotherCopy) FinishInterruptedReplacement(installFolder);
  context = std::make_unique<UpdateContext>(config, requested, ui, durations);
  RemoveEmptyTempProgram(installFolder);
  if (FileExists(context->BetaFilePath())) {
    InstallBetaVersion(*context);
    return true;
  }
  const bool second = anotherCopy != 0;
  context->StartCheckThread([second, end = std::move(endProcess)] {
    if (second && end) end();
  });
  return true;
}
