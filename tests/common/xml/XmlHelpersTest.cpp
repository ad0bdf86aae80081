/*
 * Builds one TinyXML document with the helpers and follows it through saving, loading and
 * printing; smaller tests cover null elements, empty names and unreadable files. Build adds the
 * texts first and the numbers after them, and the loading test walks the siblings in that same
 * order, so the two have to change together. The files live in a TempFolder, reached by Text for
 * the helpers' wide paths and by Disk for the standard library.
 */
#include "XmlHelpers.h"

#include <climits>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "TempFolder.h"
#include "TextConvert.h"

namespace {

// Covers characters that XML must escape, an empty text, outer spaces, a percent sign and a
// surrogate pair.
const char16_t* const kTexts[] = {u"本厂信息",  u"中文 & <b> \"引号\" '单'", u"", u"  前后空格  ", u"100%",
                                  u"\U0001F600"};
const int kNumbers[] = {0, -42, 7, INT_MAX, INT_MIN};

// A data set as the builders make it: Chinese element names, text and number nodes.
void Build(TiXmlDocument& doc) {
  // LinkEndChild takes ownership of the node, so what is created with new here is freed with the
  // document.
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
  auto* root = new TiXmlElement(CStringToUtf8(u"明细"));
  doc.LinkEndChild(root);
  int i = 0;
  for (const char16_t* text : kTexts) {
    CString name;
    name.Format(u"Item%d", i++);
    auto* item = new TiXmlElement(CStringToUtf8(name));
    root->LinkEndChild(item);
    XmlAddText(text, item);
  }
  for (int number : kNumbers) {
    auto* item = new TiXmlElement("n");
    root->LinkEndChild(item);
    XmlAddIntText(number, item);
  }
}

TEST(XmlHelpersTest, TextsAndNumbersSurviveSavingAndLoading) {
  TempFolder temp;
  // The folder has to exist first, since XmlSaveFile fails for a missing one, as a later test
  // shows.
  std::filesystem::create_directories(temp.Disk("表格样式"));
  TiXmlDocument doc;
  Build(doc);
  const CString path = temp.Text(u"表格样式\\用户设置.xml");
  ASSERT_TRUE(XmlSaveFile(doc, path));

  // Byte for byte what TinyXML itself writes.
  ASSERT_TRUE(doc.SaveFile(temp.Disk("reference.xml").c_str()));
  // The file was saved under a path with a backslash and is found here with a slash, so the
  // separator was converted and did not become part of the file name.
  EXPECT_EQ(temp.Read("表格样式/用户设置.xml"), temp.Read("reference.xml"));

  TiXmlDocument loaded;
  ASSERT_TRUE(XmlLoadFile(loaded, path));
  const TiXmlElement* root = loaded.RootElement();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Utf8ToCString(root->Value()), CString(u"明细"));
  const TiXmlElement* item = root->FirstChildElement();
  for (const char16_t* text : kTexts) {
    SCOPED_TRACE(CString(text).ToUtf8());
    ASSERT_NE(item, nullptr);
    // GetText gives null for an element without a text node, which is how the empty text comes
    // back; hence the fallback below.
    const char* got = item->GetText();
    // TinyXML drops white space at both ends of a text when it reads (its default).
    CString expected(text);
    expected.Trim();
    EXPECT_EQ(Utf8ToCString(got ? got : ""), expected);
    item = item->NextSiblingElement();
  }
  // Goes on from the element where the text loop stopped.
  for (int number : kNumbers) {
    SCOPED_TRACE(number);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(std::string(item->GetText()), std::to_string(number));
    item = item->NextSiblingElement();
  }
}

TEST(XmlHelpersTest, PrintedDocumentReadsBackAsText) {
  TiXmlDocument doc;
  Build(doc);
  TiXmlPrinter printer;
  // Stream printing leaves out indents and line breaks.
  printer.SetStreamPrinting();
  doc.Accept(&printer);
  const CString text = Utf8ToCString(printer.CStr());
  EXPECT_NE(text.Find(u"<明细>"), -1);
  EXPECT_NE(text.Find(u"中文 &amp; &lt;b&gt;"), -1);
  EXPECT_NE(text.Find(u"<n>-2147483648</n>"), -1);
}

TEST(XmlHelpersTest, NoElementIsASoftFailure) {
  // These two calls only have to return; there is no element to look at afterwards.
  XmlAddText(u"x", nullptr);
  XmlAddIntText(1, nullptr);
  TiXmlElement element("e");
  XmlAddText(u"a", &element);
  XmlAddText(u"b", &element);  // a second text node is appended
  int nodes = 0;
  for (const TiXmlNode* n = element.FirstChild(); n; n = n->NextSibling()) ++nodes;
  EXPECT_EQ(nodes, 2);
}

TEST(XmlHelpersTest, LoadAndSaveFailuresAreReported) {
  TempFolder temp;
  TiXmlDocument doc;
  EXPECT_FALSE(XmlLoadFile(doc, temp.Text(u"没有.xml")));
  // The end tag closes the wrong element; the next file simply breaks off inside a text.
  temp.Write("坏.xml", "<a><b></a>");
  EXPECT_FALSE(XmlLoadFile(doc, temp.Text(u"坏.xml")));
  temp.Write("截断.xml", "<?xml version=\"1.0\"?><a><b>text");
  EXPECT_FALSE(XmlLoadFile(doc, temp.Text(u"截断.xml")));
  // A hundred thousand nested elements are refused before the parser takes its stack for them;
  // as many closed ones are an ordinary file.
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  temp.Write("深.xml", deep);
  EXPECT_FALSE(XmlLoadFile(doc, temp.Text(u"深.xml")));
  std::string wide = "<r>";
  for (int i = 0; i < 100000; ++i) wide += "<a/>";
  temp.Write("宽.xml", wide + "</r>");
  EXPECT_TRUE(XmlLoadFile(doc, temp.Text(u"宽.xml")));

  TiXmlDocument good;
  Build(good);
  EXPECT_FALSE(XmlSaveFile(good, temp.Text(u"没有目录\\a.xml")));
  // The failed save must not have created the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(temp.Disk("没有目录")));
}

}  // namespace

namespace {

TEST(XmlHelpersTest, TextElementsAreAddedUnlessTheNameIsEmpty) {
  TiXmlElement row("行");
  XmlAddTextElement(&row, u"款号", u"K<1>");
  XmlAddTextElement(&row, u"", u"无名");
  XmlAddTextElement(&row, u"备注", u"");
  XmlAddTextElement(nullptr, u"款号", u"x");
  TiXmlPrinter printer;
  row.Accept(&printer);
  // The row with an empty name and the call without a parent leave no trace. An empty value still
  // gives an element with a start and an end tag, and the angle brackets in K<1> come out escaped.
  EXPECT_EQ(std::string(printer.CStr()), "<行>\n    <款号>K&lt;1&gt;</款号>\n    <备注></备注>\n</行>\n");
}

TEST(XmlHelpersTest, TheSharedWriterIsOneObjectThatAddsTextElements) {
  CStaticXmlDocument* writer = GetStaticXmlDocument();
  ASSERT_NE(writer, nullptr);
  EXPECT_EQ(GetStaticXmlDocument(), writer);
  TiXmlElement row("行");
  // The member follows the same rule as the free function: the element with an empty name on the
  // next line is not added.
  writer->XmlAddTextElement(&row, u"件数", u"12");
  writer->XmlAddTextElement(&row, u"", u"无名");
  TiXmlPrinter printer;
  row.Accept(&printer);
  EXPECT_EQ(std::string(printer.CStr()), "<行>\n    <件数>12</件数>\n</行>\n");
}

}  // namespace
