// The library's small routines: fixed OEM fields, the lenient Base64 of the settings files,
// folder creation and the built-in XML.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstring>

#include "BuiltinResources.h"
#include "CommonRoutines.h"
#include "TempFolder.h"

namespace {

// The size counts bytes, not characters, and the terminator is part of it. A text that does not
// fit is refused whole: the answer is 0 and the buffer keeps its former content, with no cut text
// in it.
TEST(FerrilinkRoutines, ToOemFixedFillsOnlyWhenTheTextAndItsTerminatorFit) {
  struct Case {
    CString text;
    int size;
    int result;
    // Null stands for a text too long to spell out; the loop then compares lengths, which works
    // because that text has one byte per character.
    const char* stored;
  } const cases[] = {
      {u"订单", 5, 1, "\xB6\xA9\xB5\xA5"},        // four GBK bytes and the terminator
      {u"订单", 4, 0, "untouched"},               // the terminator does not fit
      {CString(u'a', 259), 260, 1, nullptr},      // 259 characters and the terminator
      {CString(u'a', 260), 260, 0, "untouched"},  // 260 characters need 261 bytes
      {u"", 1, 1, ""},
  };
  for (const Case& c : cases) {
    // The 16 extra bytes leave room for the ten bytes of "untouched" even where the size under
    // test is 1.
    std::vector<char> buffer(static_cast<std::size_t>(c.size) + 16, 'x');
    std::strcpy(buffer.data(), "untouched");
    EXPECT_EQ(ToOemFixed(c.text, buffer.data(), c.size), c.result) << c.text.ToUtf8();
    if (c.stored)
      EXPECT_STREQ(buffer.data(), c.stored) << c.text.ToUtf8();
    else
      EXPECT_EQ(std::strlen(buffer.data()), static_cast<std::size_t>(c.text.GetLength()));
  }
}

// 单 takes two bytes and a takes one. ToOemAlloc adds one zero and gives 4, ToAnsiAlloc adds two
// and gives 5. An empty text still gets 3001 zeros, so the size of a buffer does not tell the
// length of its text.
TEST(FerrilinkRoutines, AllocatedBuffersHoldTheTextZeroFilled) {
  const std::vector<char> oem = ToOemAlloc(u"单a");
  ASSERT_EQ(oem.size(), 4u);
  EXPECT_EQ(std::string(oem.data()),
            "\xB5\xA5"
            "a");
  const std::vector<char> empty = ToOemAlloc(u"");
  ASSERT_EQ(empty.size(), 3001u);
  EXPECT_TRUE(std::all_of(empty.begin(), empty.end(), [](char c) { return c == 0; }));
  const std::vector<char> ansi = ToAnsiAlloc(u"单a");
  ASSERT_EQ(ansi.size(), 5u);
  EXPECT_EQ(std::string(ansi.data()),
            "\xB5\xA5"
            "a");
  EXPECT_EQ(ansi[4], 0);
  EXPECT_EQ(FromUtf8(ToUtf8(u"图片文件")), CString(u"图片文件"));
}

// Four characters carry three bytes. The six of "aGVsbA" hold 36 bits, which make four whole
// bytes, "hell", and the last four bits are dropped.
TEST(FerrilinkRoutines, Base64DecodeTextStopsAtTheFirstCharacterOutsideTheAlphabet) {
  struct Case {
    const char16_t* text;
    const char16_t* decoded;
  } const cases[] = {
      {u"aGVsbG8=", u"hello"},
      {u"aGVs bG8=", u"hel"},       // decoding stops at the blank
      {u"  aGVsbG8=  ", u"hello"},  // trimmed first
      {u"aGVsbG8", u"hello"},       // a last group of three characters
      {u"aGVsbA", u"hell"},         // of two
      {u"aGVsb", u"hel"},           // a lone last character carries no byte
      {u"aGVs=bG8=", u"hel"},       // the first "=" ends it
      {u"", u""},
      {u"   ", u""},
      {u"*aGVs", u""},
      {u"MTI3LjAuMC4xLDE1MDA=", u"127.0.0.1,1500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64DecodeText(c.text), CString(c.decoded)) << CString(c.text).ToUtf8();
  }
  // The text decodes to B6 A9 B5 A5, the bytes the first test stores for the same two characters.
  EXPECT_EQ(Base64DecodeText(u"tqm1pQ=="), CString(u"订单"));  // GBK bytes read as ANSI text
}

TEST(FerrilinkRoutines, CreateFolderPathMakesEveryMissingLevel) {
  TempFolder root;
  // With a in place, b and c are the levels to make. The path mixes both kinds of slash, and both
  // must separate levels.
  std::filesystem::create_directories(root.Disk("a"));
  CString path = root.Text(u"a/b\\c");
  EXPECT_EQ(CreateFolderPath(path), 1);
  EXPECT_TRUE(std::filesystem::is_directory(root.Disk("a/b/c")));
  EXPECT_EQ(CreateFolderPath(path), 1);  // exists already
  EXPECT_EQ(CreateFolderPath(u"  "), 0);
  root.Write("file", "x");
  EXPECT_EQ(CreateFolderPath(root.Text(u"file\\sub")), 0);  // a file stands in the way
}

TEST(FerrilinkRoutines, XmlElementTextIsEmptyForAMissingElementOrText) {
  TiXmlDocument document;
  document.Parse("<r><a>订单</a><b/></r>", nullptr, TIXML_ENCODING_UTF8);
  const TiXmlElement* root = document.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(XmlElementText(root->FirstChildElement("a")), CString(u"订单"));
  EXPECT_EQ(XmlElementText(root->FirstChildElement("b")), CString());
  EXPECT_EQ(XmlElementText(root->FirstChildElement("c")), CString());
  // Null is accepted, so a caller can pass on the answer of FirstChildElement without a check.
  EXPECT_EQ(XmlElementText(nullptr), CString());
}

TEST(FerrilinkRoutines, BuiltInXmlIsWrittenByteForByteAndLoadedAsText) {
  TempFolder root;
  root.Write("FileTransSetting.xml", "an older, longer content that must go");
  EXPECT_EQ(WriteResourceToFile(kFileTransSettingResource, u"XML", root.Text(u"FileTransSetting.xml")), 1);
  const std::string written = root.Read("FileTransSetting.xml");
  // Comparing with the resource itself would show leftovers of the older file as well as changed
  // line ends.
  EXPECT_EQ(written, std::string(FindXmlResource(kFileTransSettingResource, u"XML")));
  EXPECT_TRUE(written.starts_with("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));

  EXPECT_EQ(WriteResourceToFile(kFileTransPathSettingResource, u"XML", root.Text(u"Path.xml")), 1);
  TiXmlDocument paths;
  ASSERT_TRUE(paths.Parse(root.Read("Path.xml").c_str(), nullptr, TIXML_ENCODING_UTF8));
  int entries = 0;
  // The search starts at the first SubItem, but later steps take a sibling of any name, so other
  // elements would be counted too.
  for (const TiXmlElement* item = paths.RootElement()->FirstChildElement("SubItem"); item;
       item = item->NextSiblingElement())
    ++entries;
  EXPECT_EQ(entries, 16);

  CString text;
  EXPECT_EQ(LoadXmlResourceText(u"XML", text), 1);
  EXPECT_TRUE(text.Find(u"<Key>FileWeav_Common</Key>") > 0);
  EXPECT_TRUE(text.Find(u"发织单库/其它文件/$Size$/") > 0);
  EXPECT_NE(text.GetAt(0), u'\xFEFF');  // the mark is not part of the text

  // No such resource: nothing written, nothing changed.
  CString kept(u"kept");
  // A missing resource also answers 1. The result alone does not say that a text was loaded; the
  // caller has to look at the text.
  EXPECT_EQ(LoadXmlResourceText(u"HTML", kept), 1);
  EXPECT_EQ(kept, CString(u"kept"));
  EXPECT_EQ(WriteResourceToFile(1004, u"XML", root.Text(u"none.xml")), 1);
  EXPECT_FALSE(std::filesystem::exists(root.Disk("none.xml")));
  // The answer 0 is for a target that cannot be written. The missing folder is not made.
  EXPECT_EQ(WriteResourceToFile(kFileTransSettingResource, u"XML", root.Text(u"missing\\x.xml")), 0);
}

}  // namespace
