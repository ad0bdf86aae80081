// The tagged record format of local files: within a CArchive stream, each
// field of an object is an 8-character tag (a 32-bit length word, then the tag
// as an archive string), a 32-bit size word and the value; each object ends in
// the bare tag "DENDDEND" (its length word and the tag, nothing after).
//
// Size words: 4 for an integer, the character count plus one for a text, the
// byte count of what follows for a list, 12 for a date-time.
#pragma once

#include <functional>

#include "CString.h"

class CArchive;
class CObList;
class COleDateTime;

// The field tags an object may carry before its end tag; a reader stops at the next.
inline constexpr int kArchiveTagFieldLimit = 200;
inline constexpr char16_t kArchiveEndTag[] = u"DENDDEND";

// The writers throw CArchiveException (readOnly) on a loading archive.
void ArchiveWriteTagInt(CArchive& ar, const CString& tag, int value);
void ArchiveWriteTagString(CArchive& ar, const CString& tag, const CString& value);
// Nothing for a null list. Otherwise the length word 8 whatever the tag, the
// tag, a size word patched after the elements (the bytes from the end of the
// size word to the end of the last element), the 32-bit element count and
// each element's own Serialize, in list order. The archive's file must be
// seekable.
void ArchiveWriteTagObject(CArchive& ar, const CString& tag, CObList* list);
void ArchiveWriteTagDateTime(CArchive& ar, const CString& tag, const COleDateTime& value);
// The end tag of an object.
void ArchiveWriteEndTag(CArchive& ar);

// Why ArchiveReadTags stopped.
enum class ArchiveTagsEnd {
  EndTag,          // "DENDDEND"
  LengthMismatch,  // a tag whose length differs from its length word
  TagLimit,        // a field tag beyond kArchiveTagFieldLimit
  BadSize,         // a size word that cannot be skipped
};

// Reads the tags of one object up to its end. For each field tag the handler
// gets the tag and its size word; it reads the value and returns true, or
// returns false and the value is skipped. Archive and file exceptions (a
// truncated file) pass through.
using ArchiveTagHandler = std::function<bool(const CString& tag, int size)>;
ArchiveTagsEnd ArchiveReadTags(CArchive& ar, const ArchiveTagHandler& handler);

// Skips one value by its size word, read as a byte count. A text's size word
// counts characters, not bytes; a value that starts as an archive text of
// size - 1 characters is skipped as that text. FALSE when the size cannot be
// right (negative, or shorter than the text mark it starts with).
bool ArchiveSkipTagValue(CArchive& ar, int size);
