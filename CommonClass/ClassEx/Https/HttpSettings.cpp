/*
 * Publishes the HTTP settings as an immutable shared snapshot and derives hosts and the storage
 * address from them. A change swaps in a new snapshot under the mutex and raises the version, so
 * readers holding the old one are undisturbed.
 */
#include "HttpSettings.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace {
std::mutex g_settingsMutex;
std::atomic<std::uint64_t> g_settingsVersion{0};
// Replaced whole by each change, so a reader may keep the one it took.
std::shared_ptr<const CHttpSettings>& Settings() {
  static std::shared_ptr<const CHttpSettings> settings = std::make_shared<const CHttpSettings>();
  return settings;
}
}  // namespace

// The temporary pointer keeps the snapshot alive while it is copied, outside the lock.
CHttpSettings GetHttpSettings() { return *GetHttpSettingsShared(); }

std::shared_ptr<const CHttpSettings> GetHttpSettingsShared() {
  std::lock_guard lock(g_settingsMutex);
  return Settings();
}

void SetHttpSettings(const CHttpSettings& settings) {
  // Copied before locking, so readers wait only for the pointer swap.
  auto copy = std::make_shared<const CHttpSettings>(settings);
  std::lock_guard lock(g_settingsMutex);
  Settings() = std::move(copy);
  ++g_settingsVersion;
}

std::uint64_t GetHttpSettingsVersion() { return g_settingsVersion.load(); }

CString HttpHostOfEnvironment(const CHttpSettings& settings, const CString& environment) {
  if (environment.CompareNoCase(u"LOCAL") == 0) return settings.strLocalHost;
  if (environment.CompareNoCase(u"TEST") == 0) return settings.strTestHost;
  if (environment.CompareNoCase(u"UPDATE") == 0) return settings.strUpdateHost;
  // An empty or unknown environment name also ends up at production.
  return settings.strProductionHost;
}

CString HttpStorageBaseUrl(const CHttpSettings& settings, const CString& environment) {
  // Only LOCAL builds its address from host and port; the others share the configured one.
  if (environment.CompareNoCase(u"LOCAL") != 0) return settings.strStorageBaseUrl;
  CString url;
  url.Format(u"https://%s:%d/oss/", settings.strLocalHost.GetString(), settings.nPort);
  return url;
}
