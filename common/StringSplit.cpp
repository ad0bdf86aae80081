/*
 * Cuts texts at delimiters or between two markers. Both splitters empty the result vector before
 * they copy the text, so the text must not be one of its elements.
 */
#include "StringSplit.h"

std::vector<CString>& SplitStringEx(std::vector<CString>& pieces, const CString& text, const CString& delimiters,
                                    BOOL prefixDot) {
  pieces.clear();
  CString copy(text);  // wcstok writes into the text it splits
  char16_t* context = nullptr;
  for (char16_t* piece = wcstok(copy.GetBuffer(), delimiters.GetString(), &context); piece;
       piece = wcstok(nullptr, delimiters.GetString(), &context)) {
    pieces.push_back(prefixDot ? CString(u".") + piece : CString(piece));
  }
  return pieces;
}

void SplitByComma(const CString& text, std::vector<CString>& pieces) {
  pieces.clear();
  if (text.IsEmpty()) return;
  CString rest(text);
  rest.Replace(u"，", u",");
  // What follows the last comma is added even when empty: "a,,b" gives "a", "", "b", and "a,"
  // gives "a", "".
  for (int comma; (comma = rest.Find(u',')) >= 0; rest = rest.Mid(comma + 1)) pieces.push_back(rest.Left(comma));
  pieces.push_back(rest);
}

CString GetStringBetween(const CString& text, const CString& start, const CString& end) {
  const int from = text.Find(start);
  if (from < 0) return CString();
  const int begin = from + start.GetLength();
  // Searching from past `start` lets both markers be equal: "x|y|z" with "|" twice gives "y".
  const int to = text.Find(end, begin);
  if (to < 0) return CString();
  return text.Mid(begin, to - begin);
}
