// The fixture of the view and drawer tests: an offscreen application, a
// host frame standing for the main frame, and small pages that record what
// the tab strip tells them.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <vector>

#include "DialogTemplate.h"
#include "ModalResponder.h"
#include "Screenshot.h"
#include "TabDialog.h"
#include "View.h"
#include "WaitUntil.h"

namespace navtest {

using loom::testing::PumpEvents;
using loom::testing::WaitUntil;

inline constexpr UINT kTestPageTemplate = 9901;

// A page that records its messages; may refuse to close.
class CTestPage : public CTabDialog {
 public:
  explicit CTestPage(int argument = 0, int* pDestroyed = nullptr)
      : CTabDialog(kTestPageTemplate), m_nArgument(argument), m_pDestroyed(pDestroyed) {}
  ~CTestPage() override {
    if (m_pDestroyed) ++*m_pDestroyed;
  }
  void OnNotifyActivePage(WPARAM wParam) override { m_notified.push_back(wParam); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_PAGE_OPEN_PARAM) {
      // The parameter is read during the call (it may live on the opener's stack).
      m_params.push_back(wParam ? *reinterpret_cast<const int*>(wParam) : -1);
      m_raw.push_back(reinterpret_cast<void*>(wParam));
      return 0;
    }
    if (message == UM_PAGE_QUERY_CLOSE) return m_bRefuseClose ? 1 : 0;
    if (message == UM_TAB_ACTIVATED || message == UM_TAB_HIDDEN || message == 5244) m_tabMessages.push_back(message);
    return CTabDialog::WindowProc(message, wParam, lParam);
  }

  int m_nArgument;
  int* m_pDestroyed;  // not owned
  bool m_bRefuseClose = false;
  std::vector<int> m_params;
  std::vector<void*> m_raw;  // the records as passed (kept for the table's records only)
  std::vector<WPARAM> m_notified;
  std::vector<UINT> m_tabMessages;
};

// A top-level window standing for the main frame: it keeps the active view.
class CHostFrame : public CWnd, public CViewFrame {
 public:
  BOOL CreateHost(int cx, int cy) {
    return CreateEx(0, nullptr, u"Loomdesk", WS_OVERLAPPEDWINDOW, CRect(0, 0, cx, cy), nullptr, 0);
  }
  void SetActiveView(CView* pViewNew, BOOL) override {
    m_pActive = pViewNew;
    ++m_nActivations;
  }
  CView* GetActiveView() const override { return m_pActive; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kShowWarning) {
      m_warnings.emplace_back(wParam, lParam);
      return 0;
    }
    if (message == WM_COMMAND) m_commands.push_back(LOWORD(wParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
  static constexpr UINT kShowWarning = 0x1495;
  CView* m_pActive = nullptr;  // not owned
  int m_nActivations = 0;
  std::vector<std::pair<WPARAM, LPARAM>> m_warnings;
  std::vector<UINT> m_commands;
};

inline void RegisterTestTemplate() {
  loom::ui::DialogTemplate t;
  t.id = kTestPageTemplate;
  t.style = loom::ui::kChildDialogStyle;
  t.cx = 200;
  t.cy = 100;
  t.controls.push_back(loom::ui::LText(u"测试页面", 1000, 10, 10, 100, 10));
  loom::ui::RegisterDialogTemplate(t);
}

}  // namespace navtest
