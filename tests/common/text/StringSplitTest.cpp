/*
 * Runs SplitStringEx over a table of texts and expected pieces. Each character of the delimiter
 * text separates on its own, empty pieces are dropped, and prefixDot puts a dot before the pieces
 * that remain.
 */
#include "StringSplit.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char16_t* text;
  const char16_t* delimiters;
  BOOL prefixDot;
  std::vector<CString> pieces;
};

TEST(SplitStringExTest, PiecesWithoutEmptyOnes) {
  const SplitCase cases[] = {
      {u"a,b,c", u",", FALSE, {u"a", u"b", u"c"}},
      {u"a,,b", u",", FALSE, {u"a", u"b"}},
      {u",a,", u",", FALSE, {u"a"}},
      {u",,,", u",", FALSE, {}},
      {u"", u",", FALSE, {}},
      {u"abc", u",", FALSE, {u"abc"}},
      {u"a b\tc", u" \t", FALSE, {u"a", u"b", u"c"}},
      {u"第一行\n\n第二行\n", u"\n", FALSE, {u"第一行", u"第二行"}},  // pasted lines
      {u"红，绿，蓝", u"，", FALSE, {u"红", u"绿", u"蓝"}},
      {u"jpg;png;;bmp", u";", TRUE, {u".jpg", u".png", u".bmp"}},
      {u";", u";", TRUE, {}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    // The leftover entry proves that the vector is emptied first: for ",,," the result has to be
    // {}, not {"old"}.
    std::vector<CString> pieces{u"old"};
    std::vector<CString>& result = SplitStringEx(pieces, c.text, c.delimiters, c.prefixDot);
    EXPECT_EQ(&result, &pieces);
    EXPECT_EQ(pieces, c.pieces);
  }
}

TEST(SplitStringExTest, TheTextItselfIsNotChanged) {
  const CString text(u"a,b");
  std::vector<CString> pieces;
  SplitStringEx(pieces, text, u",");
  EXPECT_EQ(text, CString(u"a,b"));
}

}  // namespace
