/*
 * Turns a login XML text into the fields of the caller's CommandXmlLogin. Parse limits the
 * nesting, parses the text, picks a handler by the upper-cased `type` text and gives it the
 * `param` element. ParseLogin then writes through the reference taken by the constructor, so the
 * login object has to outlive the parser.
 */
#include "ParseCommandXml.h"

#include <glog/logging.h>
#include <tinyxml.h>

#include "XmlNesting.h"

namespace {

// The first child of the element when it is a text node; empty otherwise.
CString ChildText(const TiXmlElement* parent, const char* name) {
  const TiXmlElement* child = parent->FirstChildElement(name);
  if (!child) return CString();
  const TiXmlNode* first = child->FirstChild();
  if (!first || !first->ToText()) return CString();
  return CString(first->Value());
}

}  // namespace

ParseCommandXml::ParseCommandXml(CommandXmlLogin& login) : m_login(login) {
  // Keys are upper case because Parse upper-cases the kind before the lookup.
  m_handlers[CString("BF")] = [this](const TiXmlElement* param) { return ParseLogin(param); };
}

CString ParseCommandXml::MaskPassword(const CString& xml) {
  CString masked = xml;
  int start = 0;
  for (;;) {
    int open = masked.Find(u"<passwd>", start);
    if (open < 0) break;
    int value = open + 8;
    int close = masked.Find(u"</passwd>", value);
    if (close < 0) {
      // Without a closing tag the rest of the text is dropped, as the password's end is unknown.
      masked = masked.Left(value) + CString("***");
      break;
    }
    masked = masked.Left(value) + CString("***") + masked.Mid(close);
    // Goes on behind the stars: for "<passwd>ab</passwd>" value is 8 and the next search starts at
    // 11.
    start = value + 3;
  }
  return masked;
}

bool ParseCommandXml::Parse(const CString& xml) {
  TiXmlDocument document;
  const std::string text = xml.ToUtf8();
  // Checked before parsing because TinyXML descends into nested elements by recursion.
  if (!XmlNestingWithinLimit(text)) {
    LOG(INFO) << "Parse xml : nested deeper than " << kXmlNestingLimit << " levels, not read";
    return false;
  }
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    LOG(INFO) << "Parse xml : " << MaskPassword(xml).ToUtf8() << " failed";
    return false;
  }
  CString kind;
  if (const TiXmlElement* type = document.FirstChildElement("type")) {
    if (type->GetText()) kind = CString(type->GetText());
  }
  kind.MakeUpper();
  auto handler = m_handlers.find(kind);
  if (handler == m_handlers.end()) return false;
  return handler->second(document.FirstChildElement("param"));
}

bool ParseCommandXml::ParseLogin(const TiXmlElement* param) {
  if (!param) {
    LOG(ERROR) << " 无法解析 参数节点内容 ";
    return false;
  }
  // A missing child gives an empty field and the result is still true.
  m_login.uid = ChildText(param, "uid");
  m_login.ucode = ChildText(param, "ucode");
  m_login.passwd = ChildText(param, "passwd");
  m_login.nexusid = ChildText(param, "nexusid");
  return true;
}
