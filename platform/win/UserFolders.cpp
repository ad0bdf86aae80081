/*
 * Picks a per-user directory from the environment, or from the home folder when the variable is
 * unusable, creates it when missing and returns its path trimmed.
 */
#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string HomeFolder() {
  // An unset, empty or relative HOME falls through to the password entry, then to /tmp.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
  return "/tmp";
}

std::string XdgFolder(const char* variable, const char* fallback) {
  // Relative values are to be ignored.
  if (const char* value = std::getenv(variable); value != nullptr && *value == '/') return value;
  return HomeFolder() + "/" + fallback;
}

}  // namespace

CString GetSpecialFolder(SpecialFolder folder) {
  const std::string path = folder == SpecialFolder::LocalAppData ? XdgFolder("XDG_DATA_HOME", ".local/share")
                           : folder == SpecialFolder::AppData    ? XdgFolder("XDG_CONFIG_HOME", ".config")
                                                                 : XdgFolder("XDG_DESKTOP_DIR", "Desktop");
  std::error_code error;
  // A failed check counts as missing. Errors are not reported: the path comes back either way.
  if (!std::filesystem::exists(path, error)) {
    std::filesystem::create_directories(path, error);
    ::chmod(path.c_str(), 0700);
  }
  // "/data/" becomes "/data", while a lone "/" survives through the size check.
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return CString::FromUtf8(trimmed);
}

CString GetShortPathName(const CString& path) { return path; }
