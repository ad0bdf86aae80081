/*
 * Pins the helpers over rapidjson: finding members by name, writing members to UTF-8 and UTF-16
 * buffers, and turning values and numbers into text. Names are matched with ASCII case folded and
 * other characters compared exactly. The tests share only the small Parse helper.
 */
#include "JsonHelpers.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdlib>
#include <string>

namespace {

// A parse error is not reported here; a caller that depends on good input checks HasParseError
// itself.
rapidjson::Document Parse(const char* text) {
  rapidjson::Document d;
  d.Parse(text);
  return d;
}

// "cName" and "CNAME" are the same name once case is folded, and the first in document order wins:
// "CName" finds 1, not 2. Part of a name such as "cNam" finds nothing.
TEST(JsonHelpersTest, FindMemberIgnoresAsciiCaseOnly) {
  const rapidjson::Document d = Parse(R"({"cName":1,"CNAME":2,"nID":3,"名称":4,"Ä":5})");
  struct Case {
    const char16_t* name;
    int value;  // 0: not found
  } cases[] = {{u"cname", 1}, {u"CName", 1}, {u"nid", 3}, {u"NID", 3}, {u"名称", 4},
               {u"名", 0},    {u"ä", 0},     {u"Ä", 5},   {u"", 0},    {u"cNam", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    const auto m = JsonFindMember(d, CString(c.name));
    if (c.value == 0) {
      EXPECT_TRUE(m == d.MemberEnd());
    } else {
      ASSERT_TRUE(m != d.MemberEnd());
      EXPECT_EQ(m->value.GetInt(), c.value);
    }
  }
  // Looking for a name in a value that is not an object gives a null pointer.
  const rapidjson::Document array = Parse("[1,2]");
  EXPECT_EQ(JsonFindValue(array, "x"), nullptr);
}

TEST(JsonHelpersTest, WritersWriteUtf8AndUtf16Bodies) {
  rapidjson::StringBuffer utf8;
  JsonUtf8Writer w8(utf8);
  w8.StartObject();
  JsonWriteStringMember(u"cName", u"染色 \"A\"", w8);
  JsonWriteIntMember(u"nPage", 3, w8);
  JsonWriteString(u"ids", w8);
  w8.StartArray();
  JsonWriteInt(7, w8);
  const int eight = 8;
  JsonWriteInt(&eight, w8);
  // A null pointer is written as JSON null, so the array keeps its place for it.
  JsonWriteInt(static_cast<const int*>(nullptr), w8);
  w8.EndArray();
  w8.EndObject();
  const std::string expected = R"({"cName":"染色 \"A\"","nPage":3,"ids":[7,8,null]})";
  EXPECT_EQ(std::string(utf8.GetString(), utf8.GetSize()), expected);
  EXPECT_EQ(JsonWrittenText(utf8), CString(expected));

  // The same calls must work with the UTF-16 writer, whose buffer gives the same text.
  JsonTextBuffer utf16;
  JsonTextWriter w16(utf16);
  w16.StartObject();
  JsonWriteStringMember(u"cName", u"染色 \"A\"", w16);
  JsonWriteIntMember(u"nPage", 3, w16);
  JsonWriteString(u"ids", w16);
  w16.StartArray();
  JsonWriteInt(7, w16);
  w16.EndArray();
  w16.EndObject();
  EXPECT_EQ(JsonWrittenText(utf16), CString(R"({"cName":"染色 \"A\"","nPage":3,"ids":[7]})"));
}

TEST(JsonHelpersTest, ValueToTextByKind) {
  struct Case {
    const char* json;
    const char* text;
  } cases[] = {
      {R"(["abc"])", "abc"},
      {R"(["染色"])", "染色"},
      {"[12]", "12"},
      {"[-2147483648]", "-2147483648"},
      {"[4294967296]", "4294967296"},
      {"[-9223372036854775808]", "-9223372036854775808"},
      {"[18446744073709551615]", "18446744073709551615"},
      {"[1.5]", "1.500000"},
      {"[true]", "true"},
      {"[false]", "false"},
      {"[null]", "null"},
      {R"([{"a":[1,"x"]}])", R"({"a":[1,"x"]})"},
      {"[[]]", "[]"},
  };
  // Each value sits in an array of one and is taken out as d[0]. Strings come without quotes,
  // while objects and arrays come as compact JSON. A fraction has six decimals, so 1.5 gives
  // "1.500000".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    const rapidjson::Document d = Parse(c.json);
    ASSERT_FALSE(d.HasParseError());
    EXPECT_EQ(JsonValueToText(d[0]).ToUtf8(), c.text);
  }
}

TEST(JsonHelpersTest, ShortestNumberTextReadsBack) {
  // The text must lead back to the same double, not to the digits in the source: 9007199254740993
  // is 2^53 + 1, which a double cannot hold, so v is already 9007199254740992.
  for (double v : {0.0, 0.1, 2.0, -1.25, 1e300, 5e-324, 123456.789, 9007199254740993.0}) {
    SCOPED_TRACE(v);
    const std::string text = JsonShortestNumberText(v).ToUtf8();
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), v);
  }
  EXPECT_EQ(JsonShortestNumberText(0.1), CString(u"0.1"));
  EXPECT_EQ(JsonShortestNumberText(2.0), CString(u"2"));
  // Infinity has no JSON number form and gives empty text.
  EXPECT_TRUE(JsonShortestNumberText(1.0 / 0.0).IsEmpty());
}

TEST(JsonHelpersTest, NameEqualsFoldsAsciiOnly) {
  EXPECT_TRUE(JsonNameEquals("AbC", "aBc"));
  EXPECT_FALSE(JsonNameEquals("AbC", "aBcd"));
  EXPECT_FALSE(JsonNameEquals("[", "{"));  // 0x5B and 0x7B differ by the case bit only
  // These are "Ä" and "ä" in UTF-8; their second bytes also differ by 0x20 only, yet must not be
  // folded.
  EXPECT_FALSE(JsonNameEquals("\xC3\x84", "\xC3\xA4"));
}

}  // namespace
