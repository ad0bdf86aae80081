/*
 * Routes message boxes and tips to installable functions, with the log as fallback. One mutex
 * guards both functions; callers copy the one they need under the lock and run the copy after
 * releasing it. A tip first looks for a capture on its own thread, which needs no lock because
 * that pointer is thread-local.
 */
#include "UiHooks.h"

#include <glog/logging.h>

#include <mutex>
#include <utility>

namespace UiHooks {

namespace {

struct Hooks {
  std::mutex mutex;
  MessageBoxFn messageBox;
  TipFn tip;
};

Hooks& TheHooks() {
  // Built at the first call, so a hook can be installed even while other static objects are being
  // constructed.
  static Hooks hooks;
  return hooks;
}

thread_local TipCapture* t_capture = nullptr;

}  // namespace

MessageBoxFn SetMessageBox(MessageBoxFn fn) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  return std::exchange(h.messageBox, std::move(fn));
}

TipFn SetTip(TipFn fn) {
  Hooks& h = TheHooks();
  std::lock_guard<std::mutex> lock(h.mutex);
  return std::exchange(h.tip, std::move(fn));
}

int MessageBox(const CString& text, const CString& caption, unsigned flags) {
  MessageBoxFn fn;
  {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    fn = h.messageBox;
  }
  // Called outside the lock: a message box runs a modal loop that may show more.
  if (fn) return fn(text, caption, flags);
  LOG(WARNING) << "MessageBox [" << caption << "] " << text;
  return IDOK;
}

void Tip(const CString& text, int level, int closeMs) {
  if (t_capture) {
    t_capture->m_tips.push_back({text, level, closeMs});
    return;
  }
  TipFn fn;
  {
    Hooks& h = TheHooks();
    std::lock_guard<std::mutex> lock(h.mutex);
    fn = h.tip;
  }
  if (fn) {
    fn(text, level, closeMs);
    return;
  }
  LOG(INFO) << "Tip (level " << level << ") " << text;
}

// Captures nest as a stack: each remembers the one it replaces and its destructor puts that back,
// so they must end in reverse order on the thread that made them.
TipCapture::TipCapture() : m_outer(std::exchange(t_capture, this)) {}

TipCapture::~TipCapture() { t_capture = m_outer; }

void TipCapture::Replay(const std::vector<HeldTip>& tips) {
  // Goes through Tip, so a capture living on the calling thread collects the replayed tips again.
  for (const HeldTip& tip : tips) Tip(tip.text, tip.level, tip.closeMs);
}

}  // namespace UiHooks
