#include "HttpSettings.h"

#include <atomic>
#include <mutex>

namespace {
std::mutex g_settingsMutex;
std::atomic<std::uint64_t> g_settingsVersion{0};
CHttpSettings& Settings() {
  static CHttpSettings settings;
  return settings;
}
}  // namespace

CHttpSettings GetHttpSettings() {
  std::lock_guard lock(g_settingsMutex);
  return Settings();
}

void SetHttpSettings(const CHttpSettings& settings) {
  std::lock_guard lock(g_settingsMutex);
  Settings() = settings;
  ++g_settingsVersion;
}

std::uint64_t GetHttpSettingsVersion() { return g_settingsVersion.load(); }

CString HttpHostOfEnvironment(const CHttpSettings& settings, const CString& environment) {
  if (environment.CompareNoCase(u"LOCAL") == 0) return settings.strLocalHost;
  if (environment.CompareNoCase(u"TEST") == 0) return settings.strTestHost;
  if (environment.CompareNoCase(u"UPDATE") == 0) return settings.strUpdateHost;
  return settings.strProductionHost;
}

CString HttpStorageBaseUrl(const CHttpSettings& settings, const CString& environment) {
  if (environment.CompareNoCase(u"LOCAL") != 0) return settings.strStorageBaseUrl;
  CString url;
  url.Format(u"https://%s:%d/oss/", settings.strLocalHost.GetString(), settings.nPort);
  return url;
}
