#pragma once
// Ending the installation's programs before a replacement and starting them afterwards, with the
// desktop link. No command text is ever formed from a program's name.

#include <sys/types.h>

#include <chrono>

#include "CString.h"

// Ends (SIGKILL) the current user's processes whose executable is installFolder\name and waits
// up to `wait` for them to go; programs of other folders are left alone. The number ended.
int KillRunningPrograms(const CString& installFolder, const CString& name, std::chrono::milliseconds wait);

// Starts the program without a shell, in a session of its own; its pid, or 0.
pid_t RunPrograms(const CString& path);

// Writes a desktop entry at linkPath that starts target; false when it cannot be written.
bool CreateDesktopShortcut(const CString& target, const CString& linkPath);
// "<desktop folder>\Loomdesk.desktop".
CString DesktopLinkPath();
