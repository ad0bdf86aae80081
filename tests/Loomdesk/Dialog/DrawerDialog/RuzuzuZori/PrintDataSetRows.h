// Reading a print data set text in tests: the element names of each row, and one row's element.
#pragma once

#include <tinyxml.h>

#include <string>
#include <vector>

#include "CString.h"

namespace loom::testing {

// The name of each element under the root followed by its children's names, in order.
inline std::vector<std::vector<std::string>> DataSetRows(const CString& text) {
  TiXmlDocument document;
  document.Parse(text.ToUtf8().c_str());
  std::vector<std::vector<std::string>> rows;
  const TiXmlElement* root = document.RootElement();
  for (const TiXmlElement* row = root ? root->FirstChildElement() : nullptr; row; row = row->NextSiblingElement()) {
    rows.push_back({row->Value()});
    for (const TiXmlElement* cell = row->FirstChildElement(); cell; cell = cell->NextSiblingElement())
      rows.back().push_back(cell->Value());
  }
  return rows;
}

// The text of element `name` of row `row` (blanks condensed by the parser); empty when missing.
inline std::string DataSetColumn(const CString& text, int row, const char* name) {
  TiXmlDocument document;
  document.Parse(text.ToUtf8().c_str());
  const TiXmlElement* element = document.RootElement() ? document.RootElement()->FirstChildElement() : nullptr;
  for (int i = 0; i < row && element; ++i) element = element->NextSiblingElement();
  const TiXmlElement* cell = element ? element->FirstChildElement(name) : nullptr;
  return cell && cell->GetText() ? cell->GetText() : "";
}

}  // namespace loom::testing
