// The shell's special folders, as the per-user folders of the desktop
// (XDG base directories), and the short form of a path.
#pragma once

#include "CString.h"

enum class SpecialFolder {
  LocalAppData,  // $XDG_DATA_HOME, else ~/.local/share
  AppData,       // $XDG_CONFIG_HOME, else ~/.config
  Desktop,       // $XDG_DESKTOP_DIR, else ~/Desktop
};

// The folder without a trailing separator; created when missing (mode 0700).
CString GetSpecialFolder(SpecialFolder folder);
// Paths have no short form here: the path as it is.
CString GetShortPathName(const CString& path);
