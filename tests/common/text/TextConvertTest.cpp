/*
 * Checks the conversions between UTF-16 text and bytes in code page 936 or UTF-8. One table of
 * texts and their GBK bytes drives both WStringToAnsi and CStringToOemBuffer. The UTF-8 tests go
 * there and back and feed in invalid bytes. WideToOemBuffer is tried at the exact size and one
 * byte below, with WStringToAnsi giving the expected bytes.
 */
#include "TextConvert.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct AnsiCase {
  const char16_t* text;
  const char* gbk;       // the bytes in code page 936
  const char16_t* back;  // what reading the bytes gives
};

// Characters that code page 936 lacks become "?", one per character (a surrogate pair is one).
const AnsiCase kAnsiCases[] = {
    {u"", "", u""},
    {u"abc 123", "abc 123", u"abc 123"},
    {u"中文", "\xD6\xD0\xCE\xC4", u"中文"},
    {u"用户文件\\订单\\", "\xD3\xC3\xBB\xA7\xCE\xC4\xBC\xFE\\\xB6\xA9\xB5\xA5\\", u"用户文件\\订单\\"},
    {u"色号：红", "\xC9\xAB\xBA\xC5\xA3\xBA\xBA\xEC", u"色号：红"},
    {u"aกb", "a?b", u"a?b"},        // Thai
    {u"\U0001F600x", "?x", u"?x"},  // outside the basic plane
};

TEST(TextConvertTest, WStringToAnsiUsesCodePage936) {
  for (const AnsiCase& c : kAnsiCases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(WStringToAnsi(c.text), std::string(c.gbk));
  }
}

TEST(TextConvertTest, OemBufferIsZeroFilledAndTenBytesLonger) {
  for (const AnsiCase& c : kAnsiCases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    const std::vector<char> buffer = CStringToOemBuffer(c.text);
    const std::string gbk(c.gbk);
    if (gbk.empty()) {
      EXPECT_EQ(buffer.size(), 30010u);
    } else {
      // 中文 takes 4 bytes in GBK, so its buffer has 14; an empty text gets the separate size above.
      EXPECT_EQ(buffer.size(), gbk.size() + 10);
    }
    // Building the string from the pointer stops at the first zero byte, so the loop below checks
    // the rest of the buffer.
    EXPECT_EQ(std::string(buffer.data()), gbk);
    for (std::size_t i = gbk.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], '\0') << i;
  }
}

TEST(TextConvertTest, Utf8RoundTripKeepsEveryCharacter) {
  const char16_t* texts[] = {u"", u"abc", u"中文与《符号》", u"aกb", u"\U0001F600", u"换行\r\n制表\t"};
  for (const char16_t* text : texts) {
    SCOPED_TRACE(CString(text).ToUtf8());
    const std::string utf8 = CStringToUtf8(text);
    EXPECT_EQ(utf8, CString(text).ToUtf8());
    // rfind with position 0 only looks at the start. Without the mark it gives npos, which also
    // differs from 0.
    EXPECT_NE(utf8.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte-order mark";
    EXPECT_EQ(Utf8ToCString(utf8), CString(text));
  }
  EXPECT_EQ(CStringToUtf8(u"中"), std::string("\xE4\xB8\xAD"));
}

TEST(TextConvertTest, InvalidUtf8BecomesReplacementCharacters) {
  // The literal is split because a hex escape takes in every hex digit after it: "\xFFb" would be
  // read as one escape.
  EXPECT_EQ(Utf8ToCString(std::string("a\xFF"
                                      "b")),
            CString(u"a\uFFFDb"));
  EXPECT_EQ(Utf8ToCString(std::string("\xD6\xD0")), CString(u"\uFFFD\uFFFD"));  // GBK bytes are not UTF-8
}

// size counts bytes, including the terminator: 中文 needs 2 * 2 + 1 = 5. result is 1 when the text
// was written and 0 when it did not fit.
struct BufferCase {
  std::u16string text;
  int size;
  int result;
};

TEST(TextConvertTest, WideToOemBufferWritesOnlyWhatFits) {
  const BufferCase cases[] = {
      {u"abc", 4, 1},  // exactly with its terminator
      {u"abc", 3, 0},
      {u"中文", 5, 1},
      {u"中文", 4, 0},
      {u"", 1, 1},
      {u"", 0, 0},
      {std::u16string(259, u'a'), MAX_PATH, 1},  // the 260-byte buffer of the callers
      {std::u16string(260, u'a'), MAX_PATH, 0},
      {std::u16string(129, u'文'), MAX_PATH, 1},  // 258 bytes
      {std::u16string(130, u'文'), MAX_PATH, 0},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text.size() << " characters into " << c.size);
    // Larger than any size passed in, and filled with a marker so that a refused call can be seen
    // to have left the first byte alone.
    std::vector<char> buffer(400, '#');
    EXPECT_EQ(WideToOemBuffer(c.text, buffer.data(), c.size), c.result);
    const std::string expected = WStringToAnsi(c.text);
    if (c.result) {
      EXPECT_EQ(std::string(buffer.data()), expected);
    } else {
      EXPECT_EQ(buffer[0], '#') << "nothing written";
    }
  }
  char path[MAX_PATH];
  EXPECT_EQ(WideToOemBuffer(std::u16string(300, u'a'), path), 0);  // the default size is 260
  EXPECT_EQ(WideToOemBuffer(u"短", path), 1);
  // A null target is refused even though the size given would be enough.
  EXPECT_EQ(WideToOemBuffer(u"x", nullptr, 10), 0);
}

}  // namespace
