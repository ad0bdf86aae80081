// The plain records of a list reply read straight from the text into their
// fields, without a parser's events: one object of names, texts, numbers,
// true, false and null. Anything else (an escape, a control character, a
// nested value, a number form it does not take) it leaves to the full parser.
#pragma once

#include "ObjectReflectJson.h"

namespace list_scan {

// Past the whitespace a JSON parser skips.
inline const char* SkipSpace(const char* p) {
  while (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t') ++p;
  return p;
}

// Reads the object at `p` (its '{', in NUL-terminated text) into `fill`, as
// the parser's events for it would fill it, and returns the position after its
// '}'; null when the object holds anything left to the parser, with `fill`
// then partly done (the caller drops that record). `fill.End` is the caller's.
const char* ScanRecord(const char* p, CObjectReflectJson::StreamedFill& fill);

}  // namespace list_scan
