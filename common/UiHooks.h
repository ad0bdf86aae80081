// Hook points through which code below the window layer shows a message box
// or a tip. The window layer installs the real ones; until then each call is
// logged and a message box answers IDOK. Safe to call and to install from any
// thread.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "CString.h"

// The message-box flags and answers come from the window layer when it is
// present; otherwise the few used below it are defined here with the same values.
#if __has_include("WinTypes.h")
#include "WinTypes.h"
#else
enum : unsigned {
  MB_OK = 0x00000000u,
  MB_ICONERROR = 0x00000010u,
  MB_ICONWARNING = 0x00000030u,
  MB_ICONINFORMATION = 0x00000040u,
};
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
};
#endif

namespace UiHooks {

// (text, caption, MB_ flags) -> the ID of the answer.
using MessageBoxFn = std::function<int(const CString& text, const CString& caption, unsigned flags)>;
// (text, level, milliseconds until it closes).
using TipFn = std::function<void(const CString& text, int level, int closeMs)>;

// Installs a hook; an empty function removes it. The previous hook is returned.
MessageBoxFn SetMessageBox(MessageBoxFn fn);
TipFn SetTip(TipFn fn);

// Shows a message box through the hook and returns its answer; IDOK without one.
int MessageBox(const CString& text, const CString& caption, unsigned flags);
// Shows a tip through the hook; without one the text is only logged. While a TipCapture lives on
// the calling thread, the tip goes into it instead.
void Tip(const CString& text, int level, int closeMs);

struct HeldTip {
  CString text;
  int level = 0;
  int closeMs = 0;
};

// Holds the tips shown on the thread that makes it while it lives (a capture it replaced holds
// none meanwhile); Replay shows held tips in order on the calling thread.
class TipCapture {
 public:
  TipCapture();
  ~TipCapture();
  TipCapture(const TipCapture&) = delete;
  TipCapture& operator=(const TipCapture&) = delete;

  std::vector<HeldTip> Take() { return std::exchange(m_tips, {}); }
  static void Replay(const std::vector<HeldTip>& tips);

 private:
  friend void Tip(const CString& text, int level, int closeMs);
  std::vector<HeldTip> m_tips;
  TipCapture* m_outer;  // the capture this one replaced on its thread, not owned
};

}  // namespace UiHooks
