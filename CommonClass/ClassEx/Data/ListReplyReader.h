// A list reply read in one pass: the records of its array member are filled
// as the parser meets them, with no document built for them, and every other
// member goes into a document as a parse would put it there.
#pragma once

#include <rapidjson/document.h>

#include <span>
#include <string_view>

#include "ObjectReflectJson.h"

#include <array>
#include <cstddef>

class CTObList;
struct CRuntimeClass;

// What reading a list of records of one class leaves for the next list of the class: the fields
// its objects' members had, by position. A reader of one list after another (a thread's replies)
// keeps a few, one per class.
class CListReadMemos {
 public:
  // The class's memo; else the one used least lately, given to the class.
  CObjectReflectJson::MemberFields& For(const CRuntimeClass* elementClass);

 private:
  static constexpr std::size_t kClasses = 4;
  std::array<CObjectReflectJson::MemberFields, kClasses> m_known;
  std::array<const CRuntimeClass*, kClasses> m_classes{};
  std::array<unsigned, kClasses> m_used{};  // when each was last handed out
  unsigned m_clock = 0;
};

// Parses `text` (NUL-terminated, changed in place: the document's strings point
// into it) into `doc`. When the root is an object whose first member named
// `arrayName` (exactly) is an array, each element of that array is appended to
// `list` as a record of `elementClass` filled as CTObList::AddFromJsonArray
// fills it, and the document holds an empty array in the member's place.
// False, with `doc` null and nothing appended, when the text does not parse;
// `added` is the number of records appended.
// `memos`, when given, serve this list and keep what it teaches for the next.
bool ReadListReply(char* text, rapidjson::Document& doc, std::string_view arrayName, CTObList& list,
                   const CRuntimeClass* elementClass, int& added,
                   CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep,
                   CListReadMemos* memos = nullptr);

// ReadListReply for an array further in: `arrayPath` names the members that lead to it from the
// root, each the first member of its object whose name equals the path's ASCII case aside (as
// JsonFindValue finds it), every one but the last an object.
bool ReadListReplyAt(char* text, rapidjson::Document& doc, std::span<const std::string_view> arrayPath, CTObList& list,
                     const CRuntimeClass* elementClass, int& added,
                     CObjectReflectJson::MissingMember missing = CObjectReflectJson::MissingMember::Keep);
