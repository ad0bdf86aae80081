// The process-wide URL configuration: seven texts, empty until the
// application fills them; two of them make the web host of the portal.
#pragma once

#include "CString.h"

class CURLConfigs {
 public:
  // Indexes of the texts; the others are free for the settings that need them.
  enum : int { WebHostName = 0, WebDomain = 1, NumberOfTexts = 7 };

  // Created with seven empty texts on first use.
  static CURLConfigs& GetInstance();

  // WebHostName and WebDomain joined as "%s.%s".
  CString GetWebHost() const;

  CString Get(int which) const;
  void Set(int which, const CString& text);

 private:
  CURLConfigs() = default;
  CString m_texts[NumberOfTexts];
};
