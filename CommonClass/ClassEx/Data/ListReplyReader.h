// A list reply read in one pass: the records of its array member are filled
// as the parser meets them, with no document built for them, and every other
// member goes into a document as a parse would put it there.
#pragma once

#include <rapidjson/document.h>

#include <span>
#include <string_view>

#include "ObjectReflectJson.h"

class CTObList;
struct CRuntimeClass;

// Parses `text` (NUL-terminated, changed in place: the document's strings point
// into it) into `doc`. When the root is an object whose first member named
// `arrayName` (exactly) is an array, each element of that array is appended to
// `list` as a record of `elementClass` filled as CTObList::AddFromJsonArray
// fills it, and the document holds an empty array in the member's place.
// False, with `doc` null and nothing appended, when the text does not parse;
// `added` is the number of records appended.
bool ReadListReply(char* text, rapidjson::Document& doc, std::string_view arrayName, CTObList& list,
                   const CRuntimeClass* elementClass, int& added,
                   CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep);

// ReadListReply for an array further in: `arrayPath` names the members that lead to it from the
// root, each the first member of its object whose name equals the path's ASCII case aside (as
// JsonFindValue finds it), every one but the last an object.
bool ReadListReplyAt(char* text, rapidjson::Document& doc, std::span<const std::string_view> arrayPath, CTObList& list,
                     const CRuntimeClass* elementClass, int& added,
                     CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep);
