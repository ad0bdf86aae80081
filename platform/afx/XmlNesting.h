// How deep the elements of an XML text nest, checked before a recursive parser (TinyXML) reads it:
// such a parser takes stack for every level, and a small crafted file of a hundred thousand levels
// would end the program. No document the program reads nests more than a few levels.
#pragma once

#include <cstddef>
#include <string_view>

constexpr int kXmlNestingLimit = 256;

// Counts the open elements of XML text fed in pieces of any size. Comments, CDATA sections,
// declarations, processing instructions and quoted attribute values are passed over as a parser
// reads them.
class CXmlNestingGuard {
 public:
  explicit CXmlNestingGuard(int limit = kXmlNestingLimit) : m_limit(limit) {}
  // False once the text fed so far opened more than `limit` elements at one time.
  bool Feed(std::string_view text);
  bool TooDeep() const { return m_tooDeep; }

 private:
  enum class State { kText, kOpen, kStartTag, kEndTag, kBang, kComment, kCData, kDeclaration };
  void Step(char ch);

  int m_limit;
  int m_depth = 0;
  bool m_tooDeep = false;
  State m_state = State::kText;
  char m_quote = 0;              // inside a start tag's quoted value
  char m_last = 0;               // the start tag's last character outside quotes
  char m_before = 0;             // the character before m_last in a comment or CDATA section
  std::size_t m_bangLength = 0;  // characters of "!--" or "![CDATA[" seen after '<'
};

// Whether the whole text nests no deeper than the limit.
bool XmlNestingWithinLimit(std::string_view text, int limit = kXmlNestingLimit);
