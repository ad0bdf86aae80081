#include "ProgressDialogImplement.h"

#include <glog/logging.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

#include "FrameWnd.h"
#include "WinMessages.h"
#include "WindowTable.h"

namespace {
constexpr auto kPollInterval = std::chrono::milliseconds(100);

struct PollThread {
  std::shared_ptr<std::atomic<bool>> finished;
  std::jthread thread;
};

// The one box of the process, its close request and the poll threads. Used
// on the UI thread only; the poll threads touch none of it but the counter.
struct WaitBoxState {
  std::unique_ptr<CBCGPProgressDlg> box;
  HWND owner = nullptr;  // the window whose poll closes the box
  int cancel = 0;
  std::atomic<int> running{0};
  std::vector<PollThread> threads;

  ~WaitBoxState() {
    for (auto& t : threads) t.thread.request_stop();
    threads.clear();  // joins
    // At exit the window system is already gone: the box is not destroyed through it.
    (void)box.release();
  }

  void ReapFinished() {
    std::erase_if(threads, [](const PollThread& t) { return t.finished->load(); });
  }

  // The box is gone: no poll has anything left to close, so every poll thread leaves at once
  // instead of sending once more to a window that may be going away.
  void StopPolls() {
    for (auto& t : threads) t.thread.request_stop();
  }
};

WaitBoxState& State() {
  static WaitBoxState state;
  return state;
}

// True while the box is shown and the window that polls it still exists.
bool OwnerAlive(const WaitBoxState& s) { return s.box && IsWindow(s.owner); }

// The owner went without its poll closing the box: one last poll step on the
// UI thread, so a close already asked (or the user's cancel) still happens.
void PollForGoneOwner() {
  if (const WaitBoxState& s = State(); s.box && !OwnerAlive(s)) EndGlobalWaitBox(0, 0);
}

// Polls until the window answers non-zero, is gone, or stop is asked.
void PollLoop(const std::stop_token& stop, HWND hPollWindow) {
  std::mutex m;
  std::condition_variable_any wake;
  while (!stop.stop_requested()) {
    if (!IsWindow(hPollWindow)) {
      loom::win::PostToUiThread(PollForGoneOwner);
      return;
    }
    if (stop.stop_requested() || ::SendMessage(hPollWindow, UM_WAIT_BOX_POLL, 0, 0) != 0) return;
    std::unique_lock lock(m);
    wake.wait_for(lock, stop, kPollInterval, [] { return false; });
  }
}

void StartPollThread(HWND hPollWindow) {
  WaitBoxState& s = State();
  s.ReapFinished();
  auto finished = std::make_shared<std::atomic<bool>>(false);
  s.running.fetch_add(1);
  std::jthread thread([hPollWindow, finished, &running = s.running](const std::stop_token& stop) {
    PollLoop(stop, hPollWindow);
    running.fetch_sub(1);
    finished->store(true);
  });
  s.threads.push_back({std::move(finished), std::move(thread)});
}
}  // namespace

void CProgressDialog_Implement::ShowWaitBox(const CString& strCaption, HWND hPollWindow, CWnd* pParent) {
  WaitBoxState& s = State();
  if (s.box) {
    if (IsWindow(s.box->GetSafeHwnd()) && OwnerAlive(s)) {
      s.box->SetFocus();
      return;
    }
    // A box whose window went away, or whose poll window did (nothing would
    // close it): drop it and show a new one.
    s.box.reset();
  }
  auto box = std::make_unique<CBCGPProgressDlg>();
  box->EnableVisualManagerStyle(TRUE, TRUE, nullptr);
  box->EnableDragClientArea(FALSE);
  CBCGPProgressDlgParams params;
  params.m_strCaption = strCaption;
  params.m_strMessage = u"请稍候...";
  if (!box->Create(params, pParent ? pParent : AfxGetMainWnd())) {
    LOG(ERROR) << "wait box could not be created: " << strCaption.ToUtf8();
    return;
  }
  s.box = std::move(box);
  s.owner = hPollWindow;
  s.cancel = 0;
  StartPollThread(hPollWindow);
}

void CProgressDialog_Implement::CancelWaitBox() { State().cancel = 1; }

LRESULT EndGlobalWaitBox(WPARAM done, LPARAM) {
  WaitBoxState& s = State();
  if (!s.box || !IsWindow(s.box->GetSafeHwnd())) {
    s.cancel = 1;
    if (!s.box) s.StopPolls();
    return 1;
  }
  if (!s.box->IsCancelled() && done == 0 && s.cancel == 0) return 0;
  s.cancel = 1;
  s.box.reset();
  s.StopPolls();
  return 1;
}

UINT WaitBoxPollThread(HWND hPollWindow) {
  PollLoop(std::stop_token{}, hPollWindow);
  return 0;
}

namespace loom::waitbox {
CBCGPProgressDlg* CurrentBox() { return State().box.get(); }
int CancelFlag() { return State().cancel; }
int RunningPollThreads() { return State().running.load(); }
}  // namespace loom::waitbox
