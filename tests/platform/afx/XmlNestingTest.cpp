/*
 * Checks the limit on how deeply XML elements may nest, which is judged by counting open elements.
 * Each text goes through the one-call check and, a byte at a time, through the guard, and both
 * must agree. The texts put tags where they must not count, such as in comments, CDATA and quoted
 * attribute values.
 */
#include "XmlNesting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Nested(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<a>";
  for (int i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(XmlNestingTest, CountsOnlyOpenElements) {
  struct Case {
    const char* name;
    std::string text;
    // A self-closing element adds no level: <r><a><b/></a></r> has only r and a open at once and
    // passes at 2, while <r><a><c> has three.
    bool within;  // at a limit of 2
  } cases[] = {
      {"two levels", "<?xml version=\"1.0\"?><r><a>x</a><b/></r>", true},
      {"three levels", "<r><a><b/><c>x</c></a></r>", false},
      {"closed ones are not counted", "<r><a/><a></a><a x='1'><b/></a></r>", true},
      {"self-closing with attributes", "<r><a x=\"1\" y='2' /><a x=\"/\"/></r>", true},
      {"a quoted '>' and '/>'", "<r><a x=\"/>\" y='>'><b/></a></r>", true},
      {"a quoted '/' before the end", "<r><a x=\"/\"><b><c/></b></a></r>", false},
      {"elements inside a comment", "<r><!-- <a><b><c><d> --><a/></r>", true},
      {"a comment with dashes", "<r><!-- a -- b --- <c><d><e> --><a/></r>", true},
      {"elements inside CDATA", "<r><![CDATA[<a><b><c>]]]]><a/></r>", true},
      {"a doctype and instructions", "<!DOCTYPE r [<!ENTITY e \"x\">]><?pi x?><r><a/></r>", true},
      {"unclosed elements count", "<r><a><b>", false},
      {"too many end tags do not help", "</a></a></a><r><a><b/></a></r>", true},
      {"a hundred thousand levels", Nested(100000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(XmlNestingWithinLimit(c.text, 2), c.within);
    // Fed a byte at a time, as a file is read in pieces, it counts the same.
    CXmlNestingGuard guard(2);
    // Every tag, quote and comment mark is split between calls here, so the guard has to carry its
    // state from one Feed to the next.
    for (const char ch : c.text) guard.Feed(std::string_view(&ch, 1));
    EXPECT_EQ(!guard.TooDeep(), c.within);
  }
}

// The limit itself is still allowed and one level more is not. Text without elements passes, since
// only depth is judged and not whether the text is XML.
TEST(XmlNestingTest, TheDefaultLimitTakesOrdinaryDocuments) {
  EXPECT_TRUE(XmlNestingWithinLimit(Nested(kXmlNestingLimit)));
  EXPECT_FALSE(XmlNestingWithinLimit(Nested(kXmlNestingLimit + 1)));
  EXPECT_TRUE(XmlNestingWithinLimit(""));
  EXPECT_TRUE(XmlNestingWithinLimit("not XML at all"));
}

}  // namespace
