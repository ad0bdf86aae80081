// A grid panel in a shown top-level window of 1280 × 800, for the panel benchmarks.
#pragma once

#include <memory>

#include "DlgBCGGrid.h"
#include "Screenshot.h"

// Shows a CDlgBCGGrid, created under a popup owner, at the owner's full size. Teardown runs in
// reverse, destroying the panel's window and then its object while the owner still exists; copying
// is deleted because one instance owns both.
struct PanelBenchWindow {
  CWnd owner;
  std::unique_ptr<CDlgBCGGrid> panel;

  PanelBenchWindow() {
    loom::ui::testing::TestApplication();
    owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1280, 800), nullptr, 0);
    panel = std::make_unique<CDlgBCGGrid>(nullptr);
    panel->CreateTab(CDlgBCGGrid::IDD, &owner, nullptr);
    panel->MoveWindow(0, 0, 1280, 800);
    owner.ShowWindow(SW_SHOW);
  }
  ~PanelBenchWindow() {
    panel->DestroyWindow();
    panel.reset();
    owner.DestroyWindow();
  }
  PanelBenchWindow(const PanelBenchWindow&) = delete;
  PanelBenchWindow& operator=(const PanelBenchWindow&) = delete;
};
