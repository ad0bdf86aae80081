// The print data set's text (as every builder writes it), the units its pieces count, and the
// ordering of sizes by the garment-size dictionary.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Golden.h"
#include "PrintDataSet.h"
#include "TextConvert.h"

namespace {

// A builder's document: two tables, an escaped value, an empty value, an index column without
// text, a column with an empty name between two others.
CString BuildSample() {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  auto* head = new TiXmlElement(CStringToUtf8(u"主表"));
  // LinkEndChild hands the element to the tree, which deletes it with the document, so nothing
  // here is freed by hand.
  root->LinkEndChild(head);
  AddXmlTextElement(u"单号", u"JG<2026>&01", head);
  AddXmlTextElement(u"", u"丢弃", head);
  // An empty value still makes a column, unlike the empty name above it, which drops the column
  // together with its value.
  AddXmlTextElement(u"备注", u"", head);
  AddXmlTextElement(u"款号", u"K-1 \"针织\"", head);
  // Two rows of the same table are simply two sibling elements with the same name.
  for (const char16_t* size : {u"S", u"M"}) {
    auto* line = new TiXmlElement(CStringToUtf8(u"子表"));
    root->LinkEndChild(line);
    // Linked directly and not through AddXmlTextElement, so that the element has no text child at
    // all.
    line->LinkEndChild(new TiXmlElement(CStringToUtf8(u"索引")));
    AddXmlTextElement(u"尺码", size, line);
  }
  return PrintDataSetText(document);
}

TEST(PrintDataSetTest, TextMatchesTheGoldenLayout) {
  loom::testing::ExpectMatchesGolden("print/dataset-sample.xml", CStringToUtf8(BuildSample()));
}

TEST(PrintDataSetTest, ValuesReadBackUnchangedAndAnEmptyNameAddsNothing) {
  TiXmlDocument document;
  // Parsed explicitly as UTF-8, the encoding the text is converted to here, so that the Chinese
  // names compare equal.
  document.Parse(CStringToUtf8(BuildSample()).c_str(), nullptr, TIXML_ENCODING_UTF8);
  ASSERT_FALSE(document.Error()) << document.ErrorDesc();
  const TiXmlElement* head = document.RootElement()->FirstChildElement();
  ASSERT_TRUE(head);
  std::vector<std::pair<CString, CString>> columns;
  for (const TiXmlElement* c = head->FirstChildElement(); c; c = c->NextSiblingElement()) {
    // GetText returns null for an element without text, as for 备注, so that is read back as an
    // empty value.
    columns.emplace_back(Utf8ToCString(c->Value()), Utf8ToCString(c->GetText() ? c->GetText() : ""));
  }
  // Three columns from four calls: 丢弃 had no name and must be gone, while 单号 comes back with its
  // brackets and ampersand unescaped.
  const std::vector<std::pair<CString, CString>> expected = {
      {u"单号", u"JG<2026>&01"}, {u"备注", u""}, {u"款号", u"K-1 \"针织\""}};
  EXPECT_EQ(columns, expected);
}

TEST(PrintDataSetTest, SizesComeInDictionaryOrderPaddedToTheMinimum) {
  const auto list = [](std::initializer_list<const char16_t*> items) {
    std::vector<CString> out;
    for (const char16_t* item : items) out.emplace_back(item);
    return out;
  };
  // Longer than the minimum of 10 used below, to show that the minimum pads short lists but does
  // not cut long ones.
  const std::vector<CString> twelve =
      list({u"XS", u"S", u"M", u"L", u"XL", u"2XL", u"3XL", u"4XL", u"5XL", u"80", u"90", u"100"});
  // The result follows the dictionary, not the order of the sizes given. With S, M, L, XL and the
  // sizes XL, M, F it is M, XL and eight empty entries: F is unknown and dropped. The comparison
  // is exact, so xl does not match XL, and a size listed twice in the dictionary appears twice.
  const struct {
    const char* name;
    std::vector<CString> dictionary, sizes, expected;
  } cases[] = {
      {"unknown sizes dropped", list({u"S", u"M", u"L", u"XL"}), list({u"XL", u"M", u"F"}),
       list({u"M", u"XL", u"", u"", u"", u"", u"", u"", u"", u""})},
      {"empty dictionary", {}, list({u"S", u"M"}), list({u"", u"", u"", u"", u"", u"", u"", u"", u"", u""})},
      {"twelve known sizes", twelve,
       list({u"100", u"XS", u"90", u"S", u"80", u"M", u"5XL", u"L", u"4XL", u"XL", u"3XL", u"2XL"}), twelve},
      {"listed twice comes twice", list({u"M", u"L", u"M"}), list({u"M"}),
       list({u"M", u"M", u"", u"", u"", u"", u"", u"", u"", u""})},
      {"case matters", list({u"xl", u"XL"}), list({u"XL"}), list({u"XL", u"", u"", u"", u"", u"", u"", u"", u"", u""})},
  };
  for (const auto& c : cases) {
    const std::list<CString> dictionary(c.dictionary.begin(), c.dictionary.end());
    EXPECT_EQ(SortSizesByDictionary(dictionary, c.sizes, 10), c.expected) << c.name;
  }
}

// Unlike the plain sorting above, no size is lost here. For F, XL, M, 90 the dictionary places M
// and XL first, then F and 90 follow as they occurred, and six empty columns fill up to 10. The
// named count is 4 because padding is left out of it.
TEST(PrintDataSetTest, PrintColumnsGiveEverySizeOneColumnAfterTheDictionarysOnes) {
  using Sizes = std::vector<CString>;
  const struct {
    const char* name;
    std::list<CString> dictionary;
    Sizes sizes, expected;
    int named;
  } cases[] = {
      {"unknown ones follow in order of first occurrence",
       {u"S", u"M", u"L", u"XL"},
       {u"F", u"XL", u"M", u"90"},
       {u"M", u"XL", u"F", u"90", u"", u"", u"", u"", u"", u""},
       4},
      {"an empty dictionary keeps the order of occurrence",
       {},
       {u"M", u"S"},
       {u"M", u"S", u"", u"", u"", u"", u"", u"", u"", u""},
       2},
      {"a size listed twice gets one column",
       {u"M", u"L", u"M"},
       {u"M"},
       {u"M", u"", u"", u"", u"", u"", u"", u"", u"", u""},
       1},
      {"beyond ten when needed",
       {u"A"},
       {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K"},
       {u"A", u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"I", u"J", u"K"},
       11},
  };
  for (const auto& c : cases) {
    // No real count is -1, so a count that was never written is noticed.
    int named = -1;
    EXPECT_EQ(PrintSizeColumns(c.dictionary, c.sizes, 10, &named), c.expected) << c.name;
    EXPECT_EQ(named, c.named) << c.name;
  }
}

// The writer gives the document form's text for the same rows, whatever the values hold.
struct WriterRow {
  const char* table;
  std::vector<std::pair<CString, CString>> columns;  // the value "\x01EMPTY" adds a column without text
};

// Builds the text through the XML tree. It is the reference that the writer's output is compared
// with.
CString DocumentText(const std::vector<WriterRow>& rows) {
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  for (const WriterRow& r : rows) {
    TiXmlElement* row = AddDataSetRow(root, r.table);
    for (const auto& [name, value] : r.columns) {
      if (value == u"\x01EMPTY")
        row->LinkEndChild(new TiXmlElement(CStringToUtf8(name)));
      else
        AddXmlTextElement(name, value, row);
    }
  }
  return PrintDataSetText(document);
}

// How the writer is given its columns: name and value, a name made before, a column made before,
// whole rows of a form made before.
enum class WriterForm { kPlain, kName, kColumn, kRowForm };

// Tells whether the marker for a column without text occurs. The row form helper passes each value
// on as ordinary text, so such rows would be written with the marker itself as their value; the
// test leaves them out of that form.
bool HasEmptyColumn(const std::vector<WriterRow>& rows) {
  for (const WriterRow& r : rows)
    for (const auto& column : r.columns)
      if (column.second == u"\x01EMPTY") return true;
  return false;
}

// The rows written as whole rows of their forms; `counted` receives what the forms count.
CString RowFormText(const std::vector<WriterRow>& rows, std::size_t& counted, std::u16string room = {}) {
  // The string passed in is handed over as the writer's buffer. Its old characters must not appear
  // in the result.
  PrintDataSetWriter writer(std::move(room));
  // Reset here because the calling test passes the same variable in repeatedly.
  counted = 0;
  for (const WriterRow& r : rows) {
    std::vector<CString> names;
    // Points into the caller's rows, which outlive this call, so no text is copied. The pointers
    // run parallel to names, one per column in the same order.
    std::vector<const CString*> texts;
    for (const auto& [name, value] : r.columns) {
      names.push_back(name);
      texts.push_back(&value);
    }
    const PrintDataSetRowForm form(r.table, names);
    // The units are counted from the same form and texts that are then written, which lets the
    // test compare the sum with the real length.
    counted += form.Units(texts.data());
    writer.Row(form, texts.data());
  }
  return writer.Text();
}

// The rows written column by column, into the room given.
CString WriterText(const std::vector<WriterRow>& rows, WriterForm form = WriterForm::kPlain, std::u16string room = {}) {
  if (form == WriterForm::kRowForm) {
    std::size_t counted = 0;
    return RowFormText(rows, counted);
  }
  PrintDataSetWriter writer(std::move(room));
  for (const WriterRow& r : rows) {
    // No call ends a row: the next Row or the final Text has to close the one that is open.
    writer.Row(r.table);
    for (const auto& [name, value] : r.columns) {
      // The marker is checked before the form, so a column without text is written the same way
      // whether names or columns were made before.
      if (value == u"\x01EMPTY")
        writer.EmptyColumn(CStringToUtf8(name).c_str());
      else if (form == WriterForm::kName)
        writer.Column(PrintDataSetName(name), value);
      else if (form == WriterForm::kColumn)
        writer.Column(PrintDataSetColumn(name, value));
      else
        writer.Column(name, value);
    }
  }
  return writer.Text();
}

// Compares the writer's ways of taking a row with the XML tree's text for the same rows. The cases
// aim at places where a direct writer could differ: escaping, control characters, surrogates,
// empty names, and plain rows alternating with rows that need escapes.
TEST(PrintDataSetTest, TheWriterGivesTheDocumentsText) {
  // A high surrogate followed by b forms no pair, while the two units in the next array are one
  // character. Both are tried as values and as names.
  const char16_t lone[] = {u'a', static_cast<char16_t>(0xD800), u'b', 0};
  const char16_t pair[] = {u'x', static_cast<char16_t>(0xD83D), static_cast<char16_t>(0xDE00), 0};
  const struct {
    const char* name;
    std::vector<WriterRow> rows;
  } cases[] = {
      {"no rows", {}},
      {"escapes", {{"主表", {{u"单号", u"JG<2026>&01 \"针织\" 'a'"}, {u"备注", u">"}}}}},
      {"control characters", {{"主表", {{u"a", u"tab\there\nline\rcr\x01"}}}}},
      {"character references", {{"主表", {{u"a", u"&#x41; &#65; &amp;"}}}}},
      {"surrogates", {{"主表", {{u"lone", lone}, {u"pair", pair}}}}},
      {"surrogates in names", {{"主表", {{lone, u"v"}, {pair, u"w"}}}}},
      {"plain runs around escapes", {{"主表", {{u"a", u"前后&中<间>尾"}, {u"b", u"plain"}, {u"c", u"end&"}}}}},
      {"empty values and names", {{"主表", {{u"", u"丢弃"}, {u"空", u""}, {u"索引", u"\x01EMPTY"}}}}},
      {"rows without columns", {{"子表", {}}, {"子表", {{u"", u"x"}}}}},
      {"several tables", {{"主表", {{u"a", u"1"}}}, {"子表", {{u"尺码", u"S"}}}, {"子表", {{u"尺码", u"M"}}}}},
      {"plain rows and rows to escape in turn",
       {{"明细", {{u"款号", u"K-100"}, {u"工序", u"横机"}}},
        {"明细", {{u"款号", u"K<2>"}, {u"工序", u"横机"}}},
        {"明细", {{u"款号", u""}, {u"工序", u"套口"}}},
        {"明细", {{u"款号", u"K"}, {u"工序", u"a\tb"}}},
        {"明细", {{u"款号", u""}, {u"工序", u""}}},
        {"明细", {{u"款号", CString(std::u16string(300, u'长'))}, {u"工序", u"'"}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string document = CStringToUtf8(DocumentText(c.rows));
    EXPECT_EQ(CStringToUtf8(WriterText(c.rows)), document);
    EXPECT_EQ(CStringToUtf8(WriterText(c.rows, WriterForm::kName)), document) << "names made before";
    EXPECT_EQ(CStringToUtf8(WriterText(c.rows, WriterForm::kColumn)), document) << "columns made before";
    // The smaller room is shorter than any result, so the buffer has to grow. The larger would
    // leave old characters behind the new text if the length were not cut to what was written.
    for (const std::size_t stale : {std::size_t{3}, std::size_t{5000}})
      EXPECT_EQ(CStringToUtf8(WriterText(c.rows, WriterForm::kPlain, std::u16string(stale, u'旧'))), document)
          << "in the room of an older text of " << stale;
    // Rows with a column without text have no counterpart in RowFormText and were already compared
    // above.
    if (!HasEmptyColumn(c.rows)) {
      std::size_t counted = 0;
      const CString text = RowFormText(c.rows, counted);
      EXPECT_EQ(CStringToUtf8(text), document) << "rows of a form";
      // The bare set ends its root with " />\n"; with rows ">\n" opens it and "</NewDataSet>\n" ends it.
      const std::size_t bare = static_cast<std::size_t>(PrintDataSetWriter().Text().GetLength());
      // Altogether a set with rows is 12 units longer than the bare one plus the rows themselves:
      // 4 go, 2 and 14 come. Without rows the root stays closed in itself, so the lengths must be
      // equal.
      EXPECT_EQ(static_cast<std::size_t>(text.GetLength()), c.rows.empty() ? bare : bare - 4 + 2 + counted + 14)
          << "the units counted are the units written";
      // Repeats the older-buffer check for whole rows, since it is a separate way of writing into
      // the buffer.
      for (const std::size_t stale : {std::size_t{3}, std::size_t{5000}})
        EXPECT_EQ(CStringToUtf8(RowFormText(c.rows, counted, std::u16string(stale, u'旧'))), document)
            << "rows of a form in the room of an older text of " << stale;
    }
  }
}

// Checks the counts one column at a time, so a wrong count points to its column. Units are UTF-16
// code units of the finished text, so escapes count at their written length.
TEST(PrintDataSetTest, ColumnsAndRowsCountTheUnitsTheyWrite) {
  const char16_t lone[] = {u'a', static_cast<char16_t>(0xD800), u'b', 0};
  const std::vector<std::pair<CString, CString>> columns = {{u"单号", u"JG<2026>&01 \"针织\" 'a'"},
                                                            {u"a", u"tab\there\x01"},
                                                            {u"b", u"&#x41;"},
                                                            {u"c", lone},
                                                            {u"空", u""},
                                                            {lone, u"v"},
                                                            {u"", u"丢弃"}};
  for (const auto& [name, value] : columns) {
    SCOPED_TRACE(CStringToUtf8(name) + " = " + CStringToUtf8(value));
    // The empty writer gives the length of a bare set, so the sums below need not know how long
    // the text before the root is.
    PrintDataSetWriter empty, one;
    one.Row("主表");
    one.Column(PrintDataSetName(name), value);
    const std::size_t bare = static_cast<std::size_t>(empty.Text().GetLength());
    const std::size_t written = static_cast<std::size_t>(one.Text().GetLength());
    if (name.IsEmpty()) {
      // A column without a name is not written, so it must count as nothing even though its value
      // is not empty.
      EXPECT_EQ(PrintDataSetName(name).Units(value), 0u);
      // With its only column dropped the row closes in itself: 5 units for the indent and bracket,
      // 2 for the name and 4 for the end make 11. The whole text is therefore 23 units longer than
      // the bare one.
      EXPECT_EQ(written, bare - 4 + 2 + 5 + 2 + 4 + 14);  // "    <主表 />\n"
    } else {
      // RowUnits covers a row that has columns, with its opening and closing lines, so it is used
      // only where the column was really written.
      EXPECT_EQ(written,
                bare - 4 + 2 + PrintDataSetWriter::RowUnits("主表") + PrintDataSetName(name).Units(value) + 14);
    }
  }
}

}  // namespace
