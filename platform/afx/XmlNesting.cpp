/*
 * Counts open XML elements one character at a time and tells whether they nest deeper than a
 * limit, without building a tree. Feed hands characters to Step, and the guard keeps the state
 * between calls, so a text may arrive in pieces cut at any point. Once the limit is passed, Feed
 * skips the rest.
 */
#include "XmlNesting.h"

namespace {

constexpr std::string_view kCommentOpen = "!--";
constexpr std::string_view kCDataOpen = "![CDATA[";

}  // namespace

bool CXmlNestingGuard::Feed(std::string_view text) {
  for (const char ch : text) {
    if (m_tooDeep) break;
    Step(ch);
  }
  return !m_tooDeep;
}

void CXmlNestingGuard::Step(char ch) {
  switch (m_state) {
    case State::kText:
      if (ch == '<') m_state = State::kOpen;
      return;
    case State::kOpen:
      if (ch == '/') {
        m_state = State::kEndTag;
      } else if (ch == '!') {
        m_state = State::kBang;
        m_bangLength = 1;
      } else if (ch == '?') {
        m_state = State::kDeclaration;
      } else {
        m_state = State::kStartTag;
        m_quote = 0;
        m_last = ch;
      }
      return;
    case State::kStartTag:
      if (m_quote) {
        if (ch == m_quote) m_quote = 0;
      } else if (ch == '"' || ch == '\'') {
        m_quote = ch;
      } else if (ch == '>') {
        m_state = State::kText;
        // In "<a/>" the last character is '/', so no depth is added. With limit 2, the third open
        // element sets the flag.
        if (m_last != '/' && ++m_depth > m_limit) m_tooDeep = true;
      } else {
        // Quoted characters do not get here, so a '/' inside an attribute value cannot look like a
        // self-closing tag.
        m_last = ch;
      }
      return;
    case State::kEndTag:
      if (ch == '>') {
        m_state = State::kText;
        // Stray end tags stop at zero.
        if (m_depth > 0) --m_depth;
      }
      return;
    case State::kBang: {
      const bool comment = m_bangLength < kCommentOpen.size() && kCommentOpen[m_bangLength] == ch;
      const bool cdata = m_bangLength < kCDataOpen.size() && kCDataOpen[m_bangLength] == ch;
      if (!comment && !cdata) {
        m_state = ch == '>' ? State::kText : State::kDeclaration;
        return;
      }
      ++m_bangLength;
      // Cleared so that the opening dashes of "<!-->" do not count towards the closing ones.
      m_before = m_last = 0;
      if (comment && m_bangLength == kCommentOpen.size()) m_state = State::kComment;
      if (cdata && m_bangLength == kCDataOpen.size()) m_state = State::kCData;
      return;
    }
    case State::kComment:
    case State::kCData: {
      const char closing = m_state == State::kComment ? '-' : ']';
      if (ch == '>' && m_before == closing && m_last == closing) {
        m_state = State::kText;
        return;
      }
      m_before = m_last;
      m_last = ch;
      return;
    }
    case State::kDeclaration:
      if (ch == '>') m_state = State::kText;
      return;
  }
}

bool XmlNestingWithinLimit(std::string_view text, int limit) {
  CXmlNestingGuard guard(limit);
  return guard.Feed(text);
}
