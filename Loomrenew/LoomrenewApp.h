#pragma once
// The updater's process: start-up, the single-instance lock, configuration and the check
// thread or the beta path.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CString.h"
#include "UpdateConfig.h"
#include "UpdateCycle.h"

// The lock file named by the single-instance text in the user's runtime folder, held until the
// object goes (or the process ends); never inherited by started programs.
class InstanceLock {
 public:
  explicit InstanceLock(const CString& name);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  // True when this process holds it; false when another one does.
  bool Held() const { return held_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

// $XDG_RUNTIME_DIR, else the temporary folder.
CString RuntimeFolder();

class CLoomrenewApp {
 public:
  static constexpr char16_t kMutexName[] = u"BE0BFE8F-62BA-476b-9659-56722824D938";

  // Start-up on the UI thread. False when the process is to end at once (a second copy started
  // without "--VelkMNG"); otherwise the check thread runs (or the beta path ran) and the process
  // stays. `endProcess` ends it after a second copy's check.
  bool InitInstance(const CString& installFolder, const std::vector<CString>& arguments, UpdaterUi& ui,
                    std::function<void()> endProcess, UpdaterDurations durations = {});

  int anotherCopy = 0;
  UpdateConfig config;
  std::unique_ptr<InstanceLock> lock;
  std::unique_ptr<UpdateContext> context;
};

// The whole program for the installation folder: its streams on /dev/null, start-up with the
// windows, and the event loop. Its exit code.
int LoomrenewMain(int argc, char** argv, const CString& installFolder);
// The folder of the running program.
CString InstallationFolderOfProgram();
