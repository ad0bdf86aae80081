// Records the tips and message boxes that the request layer shows.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "UiHooks.h"

struct ShownTip {
  std::string text;
  int level;
  int closeMs;
};

class TipRecorder {
 public:
  // Both hooks capture `this`, so they must be gone before the recorder is. They do not pass calls
  // on to the hooks they replace.
  TipRecorder() {
    previousTip_ = UiHooks::SetTip([this](const CString& text, int level, int closeMs) {
      std::lock_guard lock(mutex_);
      tips_.push_back({text.ToUtf8(), level, closeMs});
    });
    // Answers IDOK at once, so the code that asked goes on without a user; caption and flags are
    // dropped.
    previousBox_ = UiHooks::SetMessageBox([this](const CString& text, const CString&, unsigned) {
      std::lock_guard lock(mutex_);
      boxes_.push_back(text.ToUtf8());
      return IDOK;
    });
  }
  // Recorders that overlap must end in reverse order, or the hooks of one already destroyed are
  // put back.
  ~TipRecorder() {
    UiHooks::SetTip(previousTip_);
    UiHooks::SetMessageBox(previousBox_);
  }
  TipRecorder(const TipRecorder&) = delete;
  TipRecorder& operator=(const TipRecorder&) = delete;

  // Returns a copy made under the lock, so tips recorded later do not disturb the caller.
  std::vector<ShownTip> Tips() {
    std::lock_guard lock(mutex_);
    return tips_;
  }
  std::vector<std::string> TipTexts() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> texts;
    for (const auto& tip : tips_) texts.push_back(tip.text);
    return texts;
  }
  std::vector<std::string> Boxes() {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    tips_.clear();
    boxes_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<ShownTip> tips_;
  std::vector<std::string> boxes_;
  UiHooks::TipFn previousTip_;
  UiHooks::MessageBoxFn previousBox_;
};
