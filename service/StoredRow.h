#pragma once
// A stored record parsed into its document, with its members read by name.
#include "RecordDocument.h"

#include <rapidjson/document.h>

#include <memory>
#include <string>

namespace loomserve {

struct Row {
  long long id = 0;
  std::unique_ptr<RecordPool> pool;  // the document's when parsed from a stored record
  rapidjson::Document doc;

  std::string Text(const char* name) const;  // "" when absent or not a text
  long long Int(const char* name) const;     // 0 when absent or not an integer
  double Real(const char* name) const;       // 0 when absent or not a number
};

}  // namespace loomserve
