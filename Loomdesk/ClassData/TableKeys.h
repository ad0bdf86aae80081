// Table-style keys as constants made from the key list (TableKeys.def). A key
// is made from a text only at compile time and only when the list holds that
// text, so a misspelt or unlisted key does not build; texts read at run time
// (a panel's table name, a file name) are checked by the keeper instead.
#pragma once

#include <string_view>

#include "CString.h"

class CTableKey {
 public:
  // The text must be a key of the list; anything else stops the build.
  consteval CTableKey(const char16_t* text) : m_text(text) {
    if (!IsListed(text)) throw "not a table-style key of TableKeys.def";
  }

  const char16_t* Text() const { return m_text; }
  operator CString() const { return CString(m_text); }
  friend bool operator==(const CTableKey& a, const CTableKey& b) {
    return std::u16string_view(a.m_text) == std::u16string_view(b.m_text);
  }

  // Whether the list holds the text (a key with default columns or one whose
  // page builds its columns).
  static constexpr bool IsListed(std::u16string_view text) {
    for (std::u16string_view key : kListed)
      if (key == text) return true;
    return false;
  }

 private:
  static constexpr std::u16string_view kListed[] = {
#define LOOM_TABLE_KEY(name, text, builder) text,
#define LOOM_PAGE_TABLE_KEY(name, text) text,
#include "TableKeys.def"
#undef LOOM_TABLE_KEY
#undef LOOM_PAGE_TABLE_KEY
  };

  const char16_t* m_text;
};

namespace tablekey {
#define LOOM_TABLE_KEY(name, text, builder) inline constexpr CTableKey name{text};
#define LOOM_PAGE_TABLE_KEY(name, text) inline constexpr CTableKey name{text};
#include "TableKeys.def"
#undef LOOM_TABLE_KEY
#undef LOOM_PAGE_TABLE_KEY
}  // namespace tablekey
