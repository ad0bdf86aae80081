/*
 * Drives updates from a check thread: it waits, queries the newest manifest, fetches the files
 * that differ under temporary names, asks the user, ends the running programs, swaps the files in
 * and starts the programs again. A second thread keeps repairing the installation from the last
 * manifest that was recorded. Both threads change installed files only under ReplacementLock,
 * while lock_ guards the stop flag and the watchdog's text. Waits go through UpdateContext::Sleep,
 * so Stop can cut them short. files.ver is written only after a pass returns 1, which is why an
 * unfinished update is looked at again.
 */
#include "UpdateCycle.h"

#include <ctime>
#include <filesystem>

#include "FileCheck.h"
#include "FileHelpers.h"
#include "ProgramControl.h"
#include "UpdaterHttp.h"
#include "VersionManifest.h"

namespace {

constexpr char16_t kFailedText[] = u"升级失败，原版本保持不变，稍后将再次尝试升级";
constexpr char16_t kFailedCaption[] = u"升级失败";
constexpr char16_t kClosingNote[] =
    u"\r\n\n升级前将请正在运行的程序关闭（未保存的内容请先保存），到时仍未关闭的程序将被强制结束。";

// The error_code overload does not throw for a file that cannot be removed, and a missing file is
// no error at all.
void RemoveQuietly(const CString& path) {
  std::error_code ignored;
  std::filesystem::remove(DiskPath(path), ignored);
}

// Start with total 100, then 20.
bool ShowReplacing(UpdateContext& context) {
  context.Ui().Progress(kProgressStart, 100);
  context.Ui().Progress(kProgressValue, 20);
  return context.Sleep(context.Durations().afterShow);
}

// The results of the waits are ignored on purpose: once the context is stopping they return at
// once, and the window still receives its 70, 100 and closing message.
void FinishProgress(UpdateContext& context) {
  context.Ui().Progress(kProgressValue, 70);
  context.Sleep(context.Durations().afterSeventy);
  context.Ui().Progress(kProgressValue, 100);
  context.Sleep(context.Durations().afterHundred);
  context.Ui().Progress(kProgressDone, 0);
}

void ReportFailure(UpdateContext& context) {
  context.Ui().Progress(kProgressDone, 0);
  context.Ui().Message(kFailedText, kFailedCaption);
}

// The success box, then for each program of the run list its desktop link and its start.
void RestartPrograms(UpdateContext& context) {
  context.Ui().Message(u"升级成功，即将自动重启程序", u"下载完成");
  for (const CString& name : context.Config().runPrograms) {
    // The name may come from update.conf and is joined to the installation folder, so one that is
    // not a plain path component is neither linked nor started.
    if (!IsSafePathComponent(name)) continue;
    const CString target = context.Config().installFolder + u"\\" + name;
    CreateDesktopShortcut(target, DesktopLinkPath());
    RunPrograms(target);
  }
}

long long NowSeconds(const UpdateContext& context) {
  return context.clock ? context.clock() : static_cast<long long>(std::time(nullptr));
}

}  // namespace

CString UpgradeOfferText(const CString& version) {
  CString text;
  text.Format(u"有新版本(v%s)待升级：\r\n\n<确定>立即执行升级；  <取消>放弃升级；", version.GetString());
  return text + kClosingNote;
}

UpdateContext::UpdateContext(UpdateConfig config, bool requestedCheck, UpdaterUi& ui, UpdaterDurations durations)
    : requested(requestedCheck), config_(std::move(config)), ui_(ui), durations_(durations) {}

UpdateContext::~UpdateContext() { Stop(); }

// wait_for returns the predicate's value, so a full wait gives false and a stop gives true; the
// negation turns that into "carry on". The predicate also keeps a spurious wakeup from ending the
// wait early.
bool UpdateContext::Sleep(std::chrono::milliseconds duration) {
  std::unique_lock guard(lock_);
  return !wake_.wait_for(guard, duration, [this] { return stopping_; });
}

bool UpdateContext::Stopping() const {
  std::lock_guard guard(lock_);
  return stopping_;
}

// The flag is set under lock_ so that a thread about to wait cannot miss the wakeup, and the lock
// is released before the joins because the joined threads need it themselves. When called on the
// check thread, Stop skips joining that thread, which would otherwise wait for itself; a later
// Stop from another thread does it.
void UpdateContext::Stop() {
  {
    std::lock_guard guard(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (check_.joinable() && check_.get_id() != std::this_thread::get_id()) check_.join();
  if (watchdog_.joinable()) watchdog_.join();
}

void UpdateContext::HandWatchdog(const CString& text) {
  std::lock_guard guard(lock_);
  // Stored before the test for a running thread, so a watchdog already started reads the newer
  // text on its next round. The stopping_ test keeps a thread from being started after Stop has
  // begun.
  watchdogText_ = text;
  if (watchdog_.joinable() || stopping_) return;
  ++watchdogsStarted_;
  watchdog_ = std::thread([this] { WatchdogLoop(); });
}

void UpdateContext::WatchdogLoop() {
  // The wait comes first, so the first repair happens one interval after the hand-over.
  while (Sleep(durations_.watchdog)) {
    CString text;
    {
      // Only the copy is made under lock_; parsing and file work run without it, so Sleep, Stop
      // and HandWatchdog are not held up.
      std::lock_guard guard(lock_);
      text = watchdogText_;
    }
    const VersionManifest manifest = ParseVersionManifest(text, config_.installFolder);
    std::lock_guard replacing(ReplacementLock());
    ReplaceUpdatedFiles(manifest, config_.installFolder);
  }
}

// Call it once per context: assigning to a std::thread that is still joinable ends the process.
void UpdateContext::StartCheckThread(std::function<void()> afterRequestedCheck) {
  check_ = std::thread([this, done = std::move(afterRequestedCheck)] { CheckLoop(done); });
}

void UpdateContext::CheckLoop(std::function<void()> afterRequestedCheck) {
  if (!Sleep(durations_.firstLook)) return;
  // Counting starts here, so without a request the first check comes only after a whole
  // checkInterval, five minutes by default. A request skips that wait, and one made during it is
  // noticed within one poll.
  auto lastCheck = std::chrono::steady_clock::now();
  for (;;) {
    while (std::chrono::steady_clock::now() - lastCheck < durations_.checkInterval && !requested) {
      if (!Sleep(durations_.poll)) return;
    }
    // The interval runs from the start of a check, not its end: with the default 300 seconds, a
    // check that took 60 leaves 240 to wait, and one that took longer is followed by the next at
    // once.
    const auto started = std::chrono::steady_clock::now();
    RunOneCheck(*this);
    if (requested) {
      requested = false;
      if (afterRequestedCheck) afterRequestedCheck();
    }
    if (Stopping()) return;
    lastCheck = started;
  }
}

int ConfirmUpgrade(UpdateContext& context, const CString& version) {
  if (!context.Ui().Confirm(UpgradeOfferText(version))) return 0;
  for (const CString& name : context.Config().killPrograms)
    KillRunningPrograms(context.Config().installFolder, name, context.Durations().closeWait,
                        context.Durations().killWait);
  return 1;
}

int DownloadChangedFiles(UpdateContext& context, const CString& newText, const CString& recordedText,
                         CString& offered) {
  const CString& folder = context.Config().installFolder;
  const VersionManifest recorded = ParseVersionManifest(recordedText, folder);
  const VersionManifest fresh = ParseVersionManifest(newText, folder);
  // These early returns leave `offered` empty, so RunOneCheck keeps the lastOffered it has.
  if (!fresh.valid || fresh.version == context.lastOffered) return 0;
  // A manifest that names one file twice is never installed.
  if (HasDuplicateLocalPaths(fresh.files)) return 0;
  offered = fresh.version;
  // With equal versions the new text is only recorded and no file is checked. A recorded text that
  // did not parse has an empty version, which differs from any usable one, so a first run goes on.
  if (!(CompareVersionText(recorded, fresh) & 1)) return 1;
  // The manifest is one unit: when any differing file could not be fetched and checked, nothing
  // is replaced or recorded, and the next check tries again.
  std::vector<ManifestFileEntry> fetched;
  bool complete = true;
  for (const ManifestFileEntry& entry : fresh.files) {
    // 1 puts the entry up for replacement and 0 spoils the whole pass; any other result counts for
    // neither.
    const int checked = CheckManifestFile(entry);
    if (checked == 1) fetched.push_back(entry);
    if (checked == 0) complete = false;
  }
  if (!complete) {
    for (const ManifestFileEntry& entry : fetched) RemoveQuietly(EntryTempPath(entry));
    // Cleared so that RunOneCheck does not store it in lastOffered, which would make the next
    // check skip this version.
    offered.Empty();
    return 0;
  }
  // Every file already matches, so the text is recorded without asking the user.
  if (fetched.empty()) return 1;
  // Declining leaves `offered` set: RunOneCheck remembers it, and this context does not ask about
  // the same version again.
  if (!ConfirmUpgrade(context, fresh.version)) return 0;
  ShowReplacing(context);
  {
    // Held through the wait and the repair pass too, so the watchdog, which still has the previous
    // manifest, cannot work on the files in between.
    std::lock_guard replacing(ReplacementLock());
    if (!ReplaceDownloadedFiles(folder, fetched, NowSeconds(context), context.rename)) {
      // The old installation stays, and the version is offered again at the next check.
      offered.Empty();
      ReportFailure(context);
      return 0;
    }
    context.Sleep(context.Durations().afterReplace);
    ReplaceUpdatedFiles(fresh, folder);
  }
  FinishProgress(context);
  RestartPrograms(context);
  return 1;
}

void RunOneCheck(UpdateContext& context) {
  const CString text = QueryNewestVersion(context.Config().versionUrl);
  if (text.IsEmpty() || IsSameAsVersionFile(context.VersionFilePath(), text)) return;
  WriteVersionFile(context.VersionTempPath(), text);
  // Must be read before files.ver is overwritten below, as the pass compares the new manifest with
  // it.
  const CString recorded = ReadVersionFile(context.VersionFilePath());
  CString offered;
  if (DownloadChangedFiles(context, text, recorded, offered) == 1) {
    WriteVersionFile(context.VersionFilePath(), text);
    context.HandWatchdog(text);
  }
  if (!offered.IsEmpty()) context.lastOffered = offered;
}

void RemoveEmptyTempProgram(const CString& installFolder) {
  const std::filesystem::path temp = DiskPath(installFolder + u"\\Loomdesk_temp");
  std::error_code error;
  if (std::filesystem::is_regular_file(temp, error) && std::filesystem::file_size(temp, error) == 0 && !error)
    std::filesystem::remove(temp, error);
}

void InstallBetaVersion(UpdateContext& context) {
  const CString url = ReadUtf16TextFile(context.BetaFilePath()).Trim();
  // Deleted before the address is looked at, so one betaVersion.dat leads to one attempt, whatever
  // its outcome.
  RemoveQuietly(context.BetaFilePath());
  if (url.IsEmpty() || url.Left(8).CompareNoCase(u"https://") != 0) return;
  ManifestFileEntry program;
  program.folder = context.Config().installFolder;
  program.file = u"Loomdesk";
  program.program = true;
  if (!UpdaterDownloadFile(program.folder, u"Loomdesk_temp", url)) {
    RemoveQuietly(EntryTempPath(program));
    return;
  }
  // The build's digest, from the same host over verified TLS.
  CString digest;
  if (UpdaterHttpGet(digest, CString(), url + u".sha256") != 0) digest.Empty();
  // Keeps the digest of a line such as "<64 digits>  name". A shorter or non-hexadecimal text
  // becomes an empty digest, which matches nothing.
  digest = digest.Trim().Left(64);
  program.sha256 = IsHexDigest(digest, 64) ? digest : CString();
  if (!MatchesEntryDigest(program, EntryTempPath(program))) {
    RemoveQuietly(EntryTempPath(program));
    return;
  }
  if (!ConfirmUpgrade(context, u"内测版")) return;
  ShowReplacing(context);
  {
    std::lock_guard replacing(ReplacementLock());
    if (!ReplaceDownloadedFiles(context.Config().installFolder, {program}, NowSeconds(context), context.rename)) {
      ReportFailure(context);
      return;
    }
  }
  FinishProgress(context);
  RestartPrograms(context);
}
