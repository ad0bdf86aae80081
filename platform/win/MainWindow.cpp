/*
 * Holds one window handle in an atomic, so threads can set and read it without a lock.
 */
#include "MainWindow.h"

#include <atomic>

namespace loom::win {

namespace {
std::atomic<HWND> g_mainWindow{nullptr};
}

void SetMainWindowHandle(HWND hWnd) { g_mainWindow.store(hWnd); }

HWND GetMainWindowHandle() { return g_mainWindow.load(); }

}  // namespace loom::win
