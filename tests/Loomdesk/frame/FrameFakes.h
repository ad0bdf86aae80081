// Stand-ins of what the frame talks to: the tab view with its pages and an
// idle clock the test sets.
#pragma once

#include <vector>

#include "IdleTime.h"
#include "MainFrm.h"

// A page that answers the unsaved-data question and the save request.
class FakePage : public CWnd {
 public:
  FakePage(CString label, int unsaved, int saveFails)
      : label(std::move(label)), unsaved(unsaved), saveFails(saveFails) {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The flag goes back unchanged as the message result: 0 says nothing is waiting, 1 says the
    // page holds unsaved data.
    if (message == UM_PAGE_HAS_UNSAVED) return unsaved;
    if (message == UM_PAGE_SAVE) {
      // Counted before the answer, so a save that fails still counts as an attempt. A non-zero
      // result means failure.
      ++saves;
      return saveFails;
    }
    if (message == UM_FIELD_SETTINGS_CHANGED) ++fieldNotices;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  CString label;
  int unsaved;
  int saveFails;
  int saves = 0;
  int fieldNotices = 0;
};

class FakeView : public CWnd, public IFrameView {
 public:
  BOOL CreateIn(CWnd* frame) {
    return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 0xE900);
  }
  void AddPage(const CString& label, int unsaved, int saveFails = 0) {
    auto page = std::make_unique<FakePage>(label, unsaved, saveFails);
    // The page is created before it is pushed, so pages.size() is still its own index and the
    // child ids run 100, 101, 102.
    page->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), this, 100 + static_cast<UINT>(pages.size()));
    pages.push_back(std::move(page));
  }
  int GetTabCount() const override { return static_cast<int>(pages.size()); }
  CWnd* GetTabPage(int index) const override { return pages[static_cast<size_t>(index)].get(); }
  CString GetTabLabel(int index) const override { return pages[static_cast<size_t>(index)]->label; }
  void CloseTabs(int nMode) override {
    closeRequests.push_back(nMode);
    // Modes 0 and 1 are recorded but close nothing. The empty check matters because resize(1) on
    // an empty vector would add a null page.
    if (nMode != 0 && nMode != 1 && !pages.empty()) pages.resize(1);
  }
  std::vector<int> closeRequests;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_VIEW_OPEN_TAB) opened.emplace_back(wParam, lParam);
    if (message == UM_PAGE_NOTIFY) notified.push_back(wParam);
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<std::unique_ptr<FakePage>> pages;
  std::vector<std::pair<WPARAM, LPARAM>> opened;
  std::vector<WPARAM> notified;
};

class FakeIdleClock : public loom::win::IIdleClock {
 public:
  // The clock that was installed before comes back in the destructor, so nested fakes must end in
  // reverse order.
  FakeIdleClock() { previous_ = loom::win::SetIdleClock(this); }
  ~FakeIdleClock() override { loom::win::SetIdleClock(previous_); }
  DWORD Now() override { return now; }
  DWORD LastInput() override { return lastInput; }
  // Both values start equal, so the idle time is 0. The high start lets a test subtract an hour
  // (3,600,000) without wrapping the unsigned value.
  DWORD now = 10'000'000;
  DWORD lastInput = 10'000'000;

 private:
  loom::win::IIdleClock* previous_;
};
