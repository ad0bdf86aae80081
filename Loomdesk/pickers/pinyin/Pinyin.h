// Pinyin search keys of Chinese texts: the first letters of the syllables
// (张三 -> zs) or the whole syllables (张三 -> zhangsan). Characters of
// GB2312's level-1 block take their syllable from PinyinSyllableTable; ASCII
// is copied with its case; every other double-byte character (symbols,
// full-width forms, level-2 and extension characters) has no syllable.
#pragma once

#include <cstdint>
#include <span>

#include "CString.h"

struct PinyinSyllable {
  std::int32_t nStartCode;  // GB2312 code of the syllable's first level-1 character, minus 65536
  char szSyllable[7];       // lowercase, without tone; ü is "v" in lv and nv
};

// The 396 syllables of the level-1 block in ascending order of start code.
std::span<const PinyinSyllable> PinyinSyllableTable();

// The row of a level-1 character's GB2312 code (0xB0A1 to 0xD7F9), null for any other code.
const PinyinSyllable* FindPinyinSyllable(unsigned int gbCode);

// First letters; characters without a syllable are kept as they are (张，三 -> z，s).
CString GetPinyinInitials(const CString& text);
// First letters; characters without a syllable are dropped (张，三 -> zs).
CString GetPinyinInitialsOnly(const CString& text);
// Whole syllables; characters without a syllable are dropped (张，三 -> zhangsan).
CString GetFullPinyin(const CString& text);
