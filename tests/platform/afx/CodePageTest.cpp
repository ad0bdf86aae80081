/*
 * Checks conversion between UTF-16 and code page 936 or UTF-8, through the string helpers and
 * through the Windows-style calls that write to a caller's buffer. The tables give exact bytes for
 * both directions and fix what replaces characters or bytes that can't be converted. Later tests
 * cover the size and terminator rules of the buffer calls and conversion on several threads at
 * once.
 */
#include "CodePage.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Takes ints because values such as 0xD6 don't fit a signed char and would be refused in a braced
// list of char; the cast keeps the byte pattern.
std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

// The way back has its own field because it differs from the input once a character was replaced:
// "a한b" becomes "a?b" and stays that.
struct GbkCase {
  const char* name;
  std::u16string text;
  std::string gbk;      // what the text becomes in code page 936
  bool usedDefault;     // whether a character had no mapping
  std::u16string back;  // the text read back from those bytes
};

// Text -> code page 936 -> text, for both "ANSI" and "OEM".
TEST(CodePageTest, GbkRoundTripsTable) {
  // A surrogate pair counts as one character and gives a single question mark, and a lone
  // surrogate gives one too. The euro sign takes the single byte 0x80 instead of a two-byte code.
  const GbkCase cases[] = {
      {"ascii", u"ConfigSvr.ini", "ConfigSvr.ini", false, u"ConfigSvr.ini"},
      {"empty", u"", "", false, u""},
      {"chinese", u"中文", Bytes({0xD6, 0xD0, 0xCE, 0xC4}), false, u"中文"},
      {"path", u"用户文件\\订单", Bytes({0xD3, 0xC3, 0xBB, 0xA7, 0xCE, 0xC4, 0xBC, 0xFE, '\\', 0xB6, 0xA9, 0xB5, 0xA5}),
       false, u"用户文件\\订单"},
      {"pinyin letter", u"é", Bytes({0xA8, 0xA6}), false, u"é"},
      {"euro at 0x80", u"€5", Bytes({0x80, '5'}), false, u"€5"},
      {"full-width yen", u"￥", Bytes({0xA3, 0xA4}), false, u"￥"},
      {"hangul has no mapping", u"a한b", "a?b", true, u"a?b"},
      {"sharp s has no mapping", u"ß", "?", true, u"?"},
      {"emoji pair is one default", u"x😀y", "x?y", true, u"x?y"},
      {"lone surrogate", std::u16string(u"a") + char16_t(0xD800) + u"b", "a?b", true, u"a?b"},
      {"mixed", u"订单™1", Bytes({0xB6, 0xA9, 0xB5, 0xA5, '?', '1'}), true, u"订单?1"},
  };
  // All three identifiers must give the same bytes, so the ANSI and OEM pages don't follow the
  // machine's locale.
  for (UINT cp : {UINT(CP_ACP), UINT(CP_OEMCP), UINT(936)}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " cp " + std::to_string(cp));
      // Starts as the opposite of the expected value, so a call that never sets the flag fails.
      bool used = !c.usedDefault;
      EXPECT_EQ(Utf16ToCodePage(c.text, cp, nullptr, &used), c.gbk);
      EXPECT_EQ(used, c.usedDefault);
      EXPECT_EQ(CodePageToUtf16(c.gbk, cp), c.back);
    }
  }
}

TEST(CodePageTest, CustomDefaultCharacter) {
  bool used = false;
  EXPECT_EQ(Utf16ToCodePage(u"a한", CP_ACP, "*", &used), "a*");
  EXPECT_TRUE(used);
  // An empty default string falls back to the question mark rather than dropping the character.
  EXPECT_EQ(Utf16ToCodePage(u"한", CP_ACP, ""), "?");
}

TEST(CodePageTest, InvalidGbkBytesBecomeQuestionMarks) {
  // A lead byte with a bad trail byte is replaced alone. In D6 20 the 20 is read again as a space,
  // so ordinary text after the damage survives.
  struct Case {
    const char* name;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {"invalid lead byte", Bytes({'a', 0xFF, 'b'}), u"a?b"},
      {"truncated at end", Bytes({'a', 0xD6}), u"a?"},
      {"bad trail byte", Bytes({0xD6, 0x20, 'x'}), u"? x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool invalid = false;
    EXPECT_EQ(CodePageToUtf16(c.bytes, CP_ACP, &invalid), c.text);
    EXPECT_TRUE(invalid);
  }
}

TEST(CodePageTest, Utf8Table) {
  // A sequence cut short, such as E8 AE, gives one U+FFFD for both bytes. Bytes that can't begin
  // or continue a legal sequence get one each: the overlong C0 AF gives two, the encoded surrogate
  // three.
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string text;
    bool valid;
  } cases[] = {
      {"ascii", "abc", u"abc", true},
      {"chinese", "订单", u"订单", true},
      {"four bytes", "\xF0\x9F\x98\x80", u"\U0001F600", true},
      {"two bytes", "caf\xC3\xA9", u"caf\u00E9", true},
      {"truncated", "a\xE8\xAE", u"a\uFFFD", false},
      {"stray continuation", "\x80z", u"\uFFFDz", false},
      {"overlong", "\xC0\xAF", u"\uFFFD\uFFFD", false},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.text);
    EXPECT_EQ(CodePageToUtf16(c.utf8, CP_UTF8), c.text);
    EXPECT_EQ(IsValidUtf8(c.utf8), c.valid);
    // Only valid input can come back unchanged, since U+FFFD is written as EF BF BD whatever bytes
    // it replaced.
    if (c.valid) {
      EXPECT_EQ(Utf16ToUtf8(c.text), c.utf8);
    }
  }
  // Lone halves of a pair, low or high, are written as the three bytes of U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"a" + std::u16string(1, char16_t(0xD800))), "a\xEF\xBF\xBD");
  // A long text of every width, as a large reply holds it, both ways.
  std::string utf8;
  std::u16string text;
  // Each round adds characters of 1, 3, 2 and 4 bytes, which makes 30000 bytes and 15000 UTF-16
  // units in the end.
  for (int i = 0; i < 3000; ++i) {
    utf8 += "K\xE8\xAE\xA2\xC3\xA9\xF0\x9F\x98\x80";
    text += u"K\u8BA2\u00E9\U0001F600";
  }
  EXPECT_EQ(Utf8ToUtf16(utf8), text);
  EXPECT_EQ(Utf16ToUtf8(text), utf8);
  // Long ASCII runs with one wider character, pair or lone surrogate at every place of them.
  const struct {
    std::u16string unit;
    std::string bytes;
  } wide[] = {{u"\u00E9", "\xC3\xA9"},
              {u"\u8BA2", "\xE8\xAE\xA2"},
              {u"\U0001F600", "\xF0\x9F\x98\x80"},
              {std::u16string(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
              {std::u16string(1, char16_t(0xDFFF)), "\xEF\xBF\xBD"}};
  // Position 0 puts the wide unit before the run and 40 puts it behind, so it meets every offset a
  // block-wise ASCII path could have. Only encoding is checked, because the lone surrogates would
  // not survive a round trip.
  for (const auto& w : wide)
    for (size_t at = 0; at <= 40; ++at) {
      SCOPED_TRACE(at);
      const std::string ascii(40, 'a');
      const std::u16string asciiText(40, u'a');
      EXPECT_EQ(Utf16ToUtf8(asciiText.substr(0, at) + w.unit + asciiText.substr(at)),
                ascii.substr(0, at) + w.bytes + ascii.substr(at));
    }
}

TEST(CodePageTest, WindowsBufferRules) {
  // Size query, with and without the terminator.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"订单", -1, nullptr, 0, nullptr, nullptr), 5);
  // With an explicit length the terminator isn't counted: two characters of two bytes make 4. A
  // length of -1 includes it, giving 5 here and 7 in UTF-8.
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"订单", 2, nullptr, 0, nullptr, nullptr), 4);
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"订单", -1, nullptr, 0, nullptr, nullptr), 7);

  // Filled with a marker so that an untouched buffer can be recognised after the failed call.
  char buf[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(WideCharToMultiByte(CP_OEMCP, 0, u"订单", -1, buf, 4, nullptr, nullptr), 0);  // too small
  EXPECT_EQ(buf[0], 'x');                                                                 // nothing written
  BOOL used = TRUE;
  // ASSERT rather than EXPECT, because the next check reads buf as a terminated string and needs
  // this call to have succeeded. The flag starts as TRUE and must be cleared.
  ASSERT_EQ(WideCharToMultiByte(CP_OEMCP, 0, u"订单", -1, buf, 8, nullptr, &used), 5);
  EXPECT_EQ(std::string(buf), Bytes({0xB6, 0xA9, 0xB5, 0xA5}));
  EXPECT_FALSE(used);
  EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"한", 1, buf, 8, "#", &used), 1);
  EXPECT_EQ(buf[0], '#');
  EXPECT_TRUE(used);

  char16_t wide[4] = {};
  const std::string gbk = Bytes({0xB6, 0xA9, 0xB5, 0xA5});
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, nullptr, 0), 3);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide, 4), 3);
  EXPECT_EQ(std::u16string(wide), u"订单");
  // Two characters and the terminator need 3 units, so room for 2 makes the call return 0.
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, gbk.c_str(), -1, wide, 2), 0);
  // With this flag a bad byte fails the whole call instead of becoming U+FFFD.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xFF", 1, wide, 4), 0);
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "", 0, wide, 4), 0);
  EXPECT_EQ(GetACP(), 936u);
  EXPECT_EQ(GetOEMCP(), 936u);
}

TEST(CodePageTest, ConvertsOnSeveralThreads) {
  std::vector<std::thread> threads;
  // Sized before the threads start and not resized later, so each thread can write its own element
  // without a lock.
  std::vector<int> ok(4, 0);
  for (int t = 0; t < 4; ++t) {
    // The index is copied because the loop changes it while the thread may still be starting; the
    // vector can be shared by reference since all threads are joined before it goes away.
    threads.emplace_back([t, &ok] {
      int good = 0;
      for (int i = 0; i < 200; ++i)
        if (CodePageToUtf16(Utf16ToCodePage(u"订单用户文件", CP_ACP), CP_ACP) == u"订单用户文件") ++good;
      ok[static_cast<size_t>(t)] = good;
    });
  }
  // Joining comes before the results are read, and the checks themselves run on the main thread.
  for (auto& th : threads) th.join();
  for (int good : ok) EXPECT_EQ(good, 200);
}

}  // namespace
