#pragma once
// The update steps' windows: the progress window, the confirmation box and message boxes, each
// run on the UI thread for the thread that asks.

#include <memory>

#include "UpdateCycle.h"

class CDlgProgress;

class CLoomrenewUi : public UpdaterUi {
 public:
  // On the UI thread: creates the progress window, hidden.
  CLoomrenewUi();
  ~CLoomrenewUi() override;

  bool Confirm(const CString& offer) override;
  void Progress(int wParam, int lParam) override;
  void Message(const CString& text, const CString& caption) override;

  CDlgProgress& ProgressWindow() { return *progress_; }

 private:
  std::unique_ptr<CDlgProgress> progress_;
};
