#pragma once
// Decodes the XML text of the command line: a `type` element naming the kind of data and a
// `param` element that the kind's handler reads.

#include <functional>
#include <map>

#include "CString.h"

class TiXmlElement;

// The login data of lite mode (kind "BF").
struct CommandXmlLogin {
  CString uid;
  CString ucode;
  CString passwd;
  CString nexusid;
};

class ParseCommandXml {
 public:
  explicit ParseCommandXml(CommandXmlLogin& login);

  // TRUE when the text parsed, its kind is known and the kind's handler succeeded.
  bool Parse(const CString& xml);

  // The text with the value of every `passwd` element replaced by "***", for the log.
  static CString MaskPassword(const CString& xml);

 private:
  bool ParseLogin(const TiXmlElement* param);

  CommandXmlLogin& m_login;
  std::map<CString, std::function<bool(const TiXmlElement*)>> m_handlers;
};
