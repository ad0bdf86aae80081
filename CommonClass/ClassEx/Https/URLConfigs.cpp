#include "URLConfigs.h"

#include <mutex>

namespace {
std::mutex g_urlConfigsMutex;
}

CURLConfigs& CURLConfigs::GetInstance() {
  static CURLConfigs configs;
  return configs;
}

CString CURLConfigs::GetWebHost() const {
  std::lock_guard lock(g_urlConfigsMutex);
  CString host;
  host.Format(u"%s.%s", m_texts[WebHostName], m_texts[WebDomain]);
  return host;
}

CString CURLConfigs::Get(int which) const {
  std::lock_guard lock(g_urlConfigsMutex);
  return which >= 0 && which < NumberOfTexts ? m_texts[which] : CString();
}

void CURLConfigs::Set(int which, const CString& text) {
  std::lock_guard lock(g_urlConfigsMutex);
  if (which >= 0 && which < NumberOfTexts) m_texts[which] = text;
}
