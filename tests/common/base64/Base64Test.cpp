#include "Base64.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<BYTE> Bytes(std::string_view s) { return std::vector<BYTE>(s.begin(), s.end()); }

struct BytesCase {
  std::vector<BYTE> bytes;
  const char16_t* base64;
};

TEST(CBase64Test, BytesFollowRfc4648) {
  const BytesCase cases[] = {
      // RFC 4648, section 10.
      {Bytes(""), u""},
      {Bytes("f"), u"Zg=="},
      {Bytes("fo"), u"Zm8="},
      {Bytes("foo"), u"Zm9v"},
      {Bytes("foob"), u"Zm9vYg=="},
      {Bytes("fooba"), u"Zm9vYmE="},
      {Bytes("foobar"), u"Zm9vYmFy"},
      // Binary data: zero bytes, the high bytes, and the two characters beyond letters and digits.
      {{0x00}, u"AA=="},
      {{0x00, 0x00, 0x00}, u"AAAA"},
      {{0xff, 0xff, 0xff}, u"////"},
      {{0xfb, 0xff}, u"+/8="},
      {{0x00, 0xff, 0xfe, 0x80, 0x7f}, u"AP/+gH8="},
  };
  for (const BytesCase& c : cases) {
    SCOPED_TRACE(CString(c.base64).ToUtf8());
    EXPECT_EQ(CBase64::Encode(c.bytes), CString(c.base64));
    std::vector<BYTE> decoded{0x42};  // replaced, not appended to
    EXPECT_TRUE(CBase64::Decode(c.base64, decoded));
    EXPECT_EQ(decoded, c.bytes);
  }
}

TEST(CBase64Test, AllByteValuesRoundTrip) {
  std::vector<BYTE> all(256);
  for (int i = 0; i < 256; ++i) all[i] = static_cast<BYTE>(i);
  const CString text = CBase64::Encode(all);
  EXPECT_EQ(text.GetLength(), 344);
  EXPECT_EQ(text.Left(8), CString(u"AAECAwQF"));
  EXPECT_EQ(text.Right(8), CString(u"/P3+/w=="));
  std::vector<BYTE> back;
  ASSERT_TRUE(CBase64::Decode(text, back));
  EXPECT_EQ(back, all);
}

struct DecodeCase {
  const char16_t* input;
  bool ok;
  const char* bytes;
};

TEST(CBase64Test, DecodeAcceptsOnlyBase64) {
  const DecodeCase cases[] = {
      {u"Zm9v\r\nYmFy", true, "foobar"},  // line breaks of wrapped Base64
      {u" Zm 9v ", true, "foo"},
      {u"Zm8", true, "fo"},  // padding left out
      {u"Zg", true, "f"},
      {u"Z", false, ""},    // one character cannot hold a byte
      {u"Zg=", false, ""},  // half the padding
      {u"Zg===", false, ""},
      {u"=Zg=", false, ""},
      {u"Zg==Zg==", false, ""},  // data after the padding
      {u"Zm9v!", false, ""},
      {u"Zm9v-_", false, ""},  // the URL-safe alphabet is not standard Base64
      {u"中文", false, ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(CString(c.input).ToUtf8());
    std::vector<BYTE> bytes{1, 2, 3};
    EXPECT_EQ(CBase64::Decode(c.input, bytes), c.ok ? TRUE : FALSE);
    EXPECT_EQ(bytes, Bytes(c.bytes));
  }
}

struct TextCase {
  const char16_t* text;
  const char16_t* base64;
};

TEST(CBase64Test, TextsGoThroughTheAnsiCodePage) {
  const TextCase cases[] = {
      {u"", u""},
      {u"   ", u""},
      {u"abc", u"YWJj"},
      {u"  abc \t", u"YWJj"},  // trimmed first
      {u"中文", u"1tDOxA=="},  // GBK D6 D0 CE C4
      {u"密码123", u"w9zC6zEyMw=="},
      {u"用户文件\\订单", u"08O7p87EvP5ctqm1pQ=="},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(CString(c.text).ToUtf8());
    EXPECT_EQ(CBase64::EncodeText(c.text), CString(c.base64));
    CString trimmed(c.text);
    trimmed.Trim();
    EXPECT_EQ(CBase64::DecodeText(c.base64), trimmed);
  }
}

TEST(CBase64Test, CharactersOutsideTheCodePageBecomeQuestionMarks) {
  // As on Windows: the same password always gives the same text, but the character is lost.
  EXPECT_EQ(CBase64::EncodeText(u"a\U0001F600"), CString(u"YT8="));  // "a?"
  EXPECT_EQ(CBase64::DecodeText(u"YT8="), CString(u"a?"));
}

TEST(CBase64Test, DecodeTextOfBadInputIsEmpty) {
  EXPECT_EQ(CBase64::DecodeText(u"  "), CString());
  EXPECT_EQ(CBase64::DecodeText(u"not base64!"), CString());
  EXPECT_EQ(CBase64::DecodeText(u"  1tDOxA==  "), CString(u"中文"));
}

}  // namespace
