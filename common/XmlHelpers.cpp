#include "XmlHelpers.h"

#include <string>

#include <glog/logging.h>
#include <tinyxml.h>

#include "FileHelpers.h"
#include "Path.h"
#include "TextConvert.h"

void XmlAddIntText(int value, TiXmlElement* element) {
  if (!element) {
    LOG(ERROR) << "XmlAddIntText without an element";
    return;
  }
  element->LinkEndChild(new TiXmlText(std::to_string(value)));  // the element owns its children
}

void XmlAddText(const CString& text, TiXmlElement* element) {
  if (!element) {
    LOG(ERROR) << "XmlAddText without an element";
    return;
  }
  element->LinkEndChild(new TiXmlText(CStringToUtf8(text)));
}

void XmlAddTextElement(TiXmlElement* parent, const CString& name, const CString& value) {
  if (!parent || name.IsEmpty()) return;
  auto* element = new TiXmlElement(CStringToUtf8(name));
  parent->LinkEndChild(element);  // the parent owns it
  XmlAddText(value, element);
}

BOOL XmlLoadFile(TiXmlDocument& document, const CString& path) {
  const std::string disk = ToNativePath(path.str());
  if (!document.LoadFile(disk.c_str())) {
    LOG(WARNING) << "cannot load XML " << disk << ": " << document.ErrorDesc();
    return FALSE;
  }
  return TRUE;
}

BOOL XmlSaveFile(const TiXmlDocument& document, const CString& path) {
  return SaveFileReplacing(path, [&document](std::FILE* file) { return document.SaveFile(file); });
}

CStaticXmlDocument* GetStaticXmlDocument() {
  static CStaticXmlDocument document;
  return &document;
}
