/*
 * Searches a text for a keyword with KMP, comparing each place with the text itself or with its
 * pinyin initials, depending on the keyword character.
 */
#include "MatchKeyword.h"

#include <vector>

#include "Pinyin.h"

namespace {

bool IsChineseChar(char16_t c) { return c >= 0x4E00 && c <= 0x9FFF; }

// KMP failure table: next[0] = -1.
std::vector<int> FailureTable(const CString& keyword) {
  const int n = keyword.GetLength();
  std::vector<int> next(static_cast<size_t>(n), -1);
  int j = 0;
  int k = -1;
  while (j < n - 1) {
    if (k == -1 || keyword[j] == keyword[k]) {
      ++k;
      ++j;
      // next[j] is the length of the longest proper prefix that also ends just before j: zszh
      // gives -1, 0, 0, 1.
      next[static_cast<size_t>(j)] = k;
    } else {
      k = next[static_cast<size_t>(k)];
    }
  }
  return next;
}

}  // namespace

BOOL MatchKeyword(const CString& keyword, const CString& text) {
  const int n = keyword.GetLength();
  if (n == 0) return TRUE;
  const CString initials = GetPinyinInitials(text);
  const std::vector<int> next = FailureTable(keyword);
  const int length = text.GetLength();
  int i = 0;
  int j = 0;
  while (i < length && j < n) {
    bool same = false;
    if (j >= 0) {
      const char16_t want = keyword[j];
      if (IsChineseChar(want))
        same = text[i] == want;
      else
        same = i < initials.GetLength() && initials[i] == want;
    }
    if (j == -1 || same) {
      ++i;
      ++j;
    } else {
      j = next[static_cast<size_t>(j)];
    }
  }
  return j == n ? TRUE : FALSE;
}
