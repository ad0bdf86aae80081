/*
 * Builds, loads and saves TinyXML documents, converting the program's text to UTF-8 on the way in.
 * Loading opens the file once and reads it twice through the same handle: first to measure how
 * deeply elements nest, then to parse. A failed load is logged and reported as FALSE. Added
 * elements and texts belong to the node they are linked to, so callers must not delete them.
 */
#include "XmlHelpers.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <glog/logging.h>
#include <tinyxml.h>

#include "FileHelpers.h"
#include "Path.h"
#include "TextConvert.h"
#include "XmlNesting.h"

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
  // The smart pointer closes the file on each return below.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(disk.c_str(), "rb"), &std::fclose);
  if (!file) {
    LOG(WARNING) << "cannot load XML " << disk << ": " << std::strerror(errno);
    return FALSE;
  }
  // Must come before LoadFile: a document nested too deeply is refused before the parser sees it.
  // On success the stream is back at its first byte, ready for parsing.
  if (!XmlStreamNestingWithinLimit(file.get(), disk)) return FALSE;
  // Loading from an open stream does not tell the document its file name, so it is set here.
  document.SetValue(disk);
  if (!document.LoadFile(file.get())) {
    LOG(WARNING) << "cannot load XML " << disk << ": " << document.ErrorDesc();
    return FALSE;
  }
  return TRUE;
}

bool XmlStreamNestingWithinLimit(std::FILE* file, const std::string& name) {
  // One guard serves the whole stream, so its state carries over from one 64 KB chunk to the next
  // and an element may span several chunks.
  CXmlNestingGuard guard;
  std::array<char, 65536> chunk{};
  std::size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) {
    if (!guard.Feed(std::string_view(chunk.data(), got))) {
      LOG(WARNING) << "XML not read, its elements nest deeper than " << kXmlNestingLimit << " levels: " << name;
      return false;
    }
  }
  // Also clears the end-of-file mark left by the last read. When the limit is exceeded the stream
  // stays where reading stopped.
  std::rewind(file);
  return true;
}

BOOL XmlSaveFile(const TiXmlDocument& document, const CString& path, bool flushToDisk) {
  return SaveFileReplacing(
      path, [&document](std::FILE* file) { return document.SaveFile(file); }, flushToDisk);
}

CStaticXmlDocument* GetStaticXmlDocument() {
  // Made at the first call and shared by every caller, so changes through one pointer are seen
  // through all; it must not be deleted.
  static CStaticXmlDocument document;
  return &document;
}
