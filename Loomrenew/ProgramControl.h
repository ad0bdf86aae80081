#pragma once
// Ending the installation's programs before a replacement and starting them afterwards, with the
// desktop link. No command text is ever formed from a program's name.

#include <sys/types.h>

#include <chrono>

#include "CString.h"

// Asks the current user's processes whose executable is installFolder\name to close (SIGTERM: the
// program closes its main window as its close box would, asking about unsaved work), waits up to
// `closeWait` for them to go, then ends the rest (SIGKILL) and waits up to `killWait`; programs of
// other folders are left alone. The number that was running.
int KillRunningPrograms(const CString& installFolder, const CString& name, std::chrono::milliseconds closeWait,
                        std::chrono::milliseconds killWait);

// Starts the program without a shell, in a session of its own; its pid, or 0.
pid_t RunPrograms(const CString& path);

// Writes a desktop entry at linkPath that starts target; false when it cannot be written.
bool CreateDesktopShortcut(const CString& target, const CString& linkPath);
// "<desktop folder>\Loomdesk.desktop".
CString DesktopLinkPath();
