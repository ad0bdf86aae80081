#pragma once
// Small helpers over TinyXML (v1 API): text nodes from the program's values, and loading and
// saving documents under the program's paths.

#include <cstdio>
#include <string>

#include "CString.h"

class TiXmlDocument;
class TiXmlElement;

// Appends the value's decimal text ("%d") as a text node of the element.
void XmlAddIntText(int value, TiXmlElement* element);
// Appends the text, converted to UTF-8, as a text node of the element.
void XmlAddText(const CString& text, TiXmlElement* element);
// Adds a child element named after the UTF-8 form of the name, as the parent's last child,
// holding the value as its text (also an empty one). An empty name adds nothing: an element
// without a name would make the document unreadable.
void XmlAddTextElement(TiXmlElement* parent, const CString& name, const CString& value);

// The one writer the print data-set builders add their text elements through. It keeps no
// state; XmlAddTextElement above is what it does.
class CStaticXmlDocument {
 public:
  void XmlAddTextElement(TiXmlElement* parent, const CString& name, const CString& value) const {
    ::XmlAddTextElement(parent, name, value);
  }
};
// The same object on every call, made on the first and gone when the program ends.
CStaticXmlDocument* GetStaticXmlDocument();

// Loads the document from the file at a program path (the file's Chinese name kept).
// FALSE when the file cannot be read, is not XML or nests deeper than kXmlNestingLimit
// levels (XmlNesting.h); each is logged with the file.
BOOL XmlLoadFile(TiXmlDocument& document, const CString& path);
// Whether the open file's XML nests no deeper than kXmlNestingLimit levels, read from where it
// stands and then rewound; logged with `name` when it does.
bool XmlStreamNestingWithinLimit(std::FILE* file, const std::string& name);
// Saves the document, byte for byte as TiXmlDocument::SaveFile writes it, through a temporary
// file that replaces the old one only when the whole document was written (`flushToDisk` as
// SaveFileReplacing's).
BOOL XmlSaveFile(const TiXmlDocument& document, const CString& path, bool flushToDisk = true);
