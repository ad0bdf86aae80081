// Opening a web address or a file with the desktop's program for it.
#pragma once

#include <functional>

#include "CString.h"

namespace loom::ui {

// Opens a URL ("http://...", "https://...", "file:...") or a file path
// ("\" or "/" separators) with the desktop's handler; FALSE when the target
// is empty or nothing could open it.
BOOL ShellOpen(const CString& target);

// Tests put a handler here that records the target instead of starting a
// program; an empty function restores the desktop's handling.
void SetShellOpenHandler(std::function<BOOL(const CString& target)> handler);

}  // namespace loom::ui
