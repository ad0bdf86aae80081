#pragma once
// One update check and the cycle around it: the version query, the update pass (check, ask,
// end, replace, repair, restart), the beta path and the repair watchdog.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "CString.h"
#include "FileReplacement.h"
#include "UpdateConfig.h"

// wParam of the progress window's message.
constexpr int kProgressStart = 0;
constexpr int kProgressValue = 1;
constexpr int kProgressDone = 2;

// Every wait of the updater; tests replace them.
struct UpdaterDurations {
  std::chrono::milliseconds firstLook{100};
  std::chrono::milliseconds checkInterval{300000};
  std::chrono::milliseconds poll{2000};
  std::chrono::milliseconds watchdog{5000};
  std::chrono::milliseconds afterShow{2000};
  std::chrono::milliseconds afterReplace{3000};
  std::chrono::milliseconds afterSeventy{1000};
  std::chrono::milliseconds afterHundred{500};
  std::chrono::milliseconds closeWait{20000};  // for a program asked to close
  std::chrono::milliseconds killWait{5000};    // for one ended by force after that
};

// What the update steps need of the windows, called on the check thread.
class UpdaterUi {
 public:
  virtual ~UpdaterUi() = default;
  // The confirmation box with the offer; true for OK.
  virtual bool Confirm(const CString& offer) = 0;
  // The progress window's message (kProgressStart with the total, kProgressValue, kProgressDone).
  virtual void Progress(int wParam, int lParam) = 0;
  virtual void Message(const CString& text, const CString& caption) = 0;
};

// "有新版本(v%s)待升级：\r\n\n<确定>立即执行升级；  <取消>放弃升级；" and a note that the running
// programs are asked to close first and ended by force when they do not.
CString UpgradeOfferText(const CString& version);

class UpdateContext {
 public:
  UpdateContext(UpdateConfig config, bool requested, UpdaterUi& ui, UpdaterDurations durations = {});
  ~UpdateContext();
  UpdateContext(const UpdateContext&) = delete;
  UpdateContext& operator=(const UpdateContext&) = delete;

  const UpdateConfig& Config() const { return config_; }
  const UpdaterDurations& Durations() const { return durations_; }
  UpdaterUi& Ui() { return ui_; }
  CString VersionFilePath() const { return config_.installFolder + u"\\files.ver"; }
  CString VersionTempPath() const { return config_.installFolder + u"\\files.vertemp"; }
  CString BetaFilePath() const { return config_.installFolder + u"\\betaVersion.dat"; }

  bool requested = false;
  CString lastOffered;
  // The rename of the replacement step; tests make one fail.
  RenameStep rename = RenameFile;
  // The seconds of the aside names.
  std::function<long long()> clock;

  // Sleeps unless the context is being stopped; false when it is.
  bool Sleep(std::chrono::milliseconds duration);
  bool Stopping() const;

  // The repair watchdog: started by the first recording check, given the text of every later one.
  void HandWatchdog(const CString& text);
  int WatchdogsStarted() const { return watchdogsStarted_; }

  // The check thread; `afterRequestedCheck` runs after a requested check (a second copy ends there).
  void StartCheckThread(std::function<void()> afterRequestedCheck);
  void Stop();

 private:
  void WatchdogLoop();
  void CheckLoop(std::function<void()> afterRequestedCheck);

  UpdateConfig config_;
  UpdaterUi& ui_;
  UpdaterDurations durations_;
  mutable std::mutex lock_;
  std::condition_variable wake_;
  bool stopping_ = false;
  CString watchdogText_;
  int watchdogsStarted_ = 0;
  std::thread watchdog_;
  std::thread check_;
};

// ConfirmUpgrade: the offer; on OK every program of the kill list is asked to close, and ended
// by force when it has not after closeWait. 1 for OK, else 0.
int ConfirmUpgrade(UpdateContext& context, const CString& version);

// One update pass; 1: record the new text, 0: not (invalid, naming a file twice, offered already,
// a differing file that could not be fetched and checked, declined or failed). `offered` receives
// the version the pass offered (empty when a failed download or replacement left it unoffered).
int DownloadChangedFiles(UpdateContext& context, const CString& newText, const CString& recordedText, CString& offered);

// One check: the version query, then the pass when the text is new; records files.ver and hands
// the watchdog the text when the pass says so.
void RunOneCheck(UpdateContext& context);

// "Loomdesk_temp" when empty.
void RemoveEmptyTempProgram(const CString& installFolder);

// The beta path from betaVersion.dat (read and deleted): the build at that https address is
// installed only when its SHA-256 equals the 64 hex digits of "<address>.sha256".
void InstallBetaVersion(UpdateContext& context);
