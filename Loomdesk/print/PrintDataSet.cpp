/*
 * Produces the XML text of print data sets in two ways: as a TinyXML document printed by
 * PrintDataSetText, or through PrintDataSetWriter, which appends the same form straight to a
 * UTF-16 string. The writer leaves the start tags of the root and the row unfinished until content
 * arrives, so that empty elements can end in " />". Row ends the row before it, columns count only
 * inside a row, and Text comes last because it closes the root and gives the string away. The
 * remaining functions order size columns and format single texts.
 */
#include "PrintDataSet.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "DBDataDic.h"
#include "Folders.h"
#include "TextConvert.h"
#include "XmlHelpers.h"

void AddXmlTextElement(const CString& name, const CString& value, TiXmlElement* parent) {
  XmlAddTextElement(parent, name, value);
}

TiXmlElement* MakePrintDataSetDocument(TiXmlDocument& document, const char* rootName) {
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement(rootName);
  document.LinkEndChild(root);
  return root;
}

// The writer below repeats this indent and line break in its literals and unit counts, so a change
// here must be made there too.
CString PrintDataSetText(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return Utf8ToCString(printer.CStr());
}

namespace {

// True for valid surrogate pairs as well as lone halves.
bool HasSurrogate(const std::u16string& text) {
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
}

// The text as the document form prints it: through UTF-8, which turns a lone surrogate into
// U+FFFD.
std::u16string Printed(const CString& text) { return Utf8ToCString(CStringToUtf8(text)).str(); }

// Whether the printer writes the unit otherwise than as it is.
constexpr bool NeedsEscape(char16_t c) {
  return c < 32 || c == u'&' || c == u'<' || c == u'>' || c == u'"' || c == u'\'' || (c >= 0xD800 && c <= 0xDFFF);
}

// Appends the text escaped as the document's printer escapes it (TiXmlBase::EncodeString);
// texts holding "&#x" or surrogates go through that function itself.
void AppendEscaped(std::u16string& out, const CString& value) {
  const std::u16string& text = value.str();
  const auto first = std::find_if(text.begin(), text.end(), [](char16_t c) { return NeedsEscape(c); });
  if (first == text.end()) {
    out += text;
    return;
  }
  // TinyXML leaves an existing hexadecimal reference such as "&#x41;" as it is, while the loop
  // below would turn its "&" into "&amp;"; hence the detour through its own function.
  if (text.find(u"&#x") != std::u16string::npos || HasSurrogate(text)) {
    std::string encoded;
    TiXmlBase::EncodeString(CStringToUtf8(value), &encoded);
    out += Utf8ToCString(encoded).str();
    return;
  }
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  static constexpr std::pair<char16_t, std::u16string_view> kEntities[] = {
      {u'&', u"&amp;"}, {u'<', u"&lt;"}, {u'>', u"&gt;"}, {u'"', u"&quot;"}, {u'\'', u"&apos;"}};
  // Everything before the first special unit is copied in one piece.
  out.append(text.begin(), first);
  for (auto at = first; at != text.end(); ++at) {
    const char16_t c = *at;
    const auto entity =
        std::find_if(std::begin(kEntities), std::end(kEntities), [c](const auto& entry) { return entry.first == c; });
    if (entity != std::end(kEntities)) {
      out += entity->second;
    } else if (c < 32) {
      // Always two hex digits: a line feed (10) gives 10 >> 4 = 0 and 10 & 15 = 10, so "&#x0A;".
      out += u"&#x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      out += u';';
    } else {
      out += c;
    }
  }
}

// The units AppendEscaped appends.
std::size_t EscapedUnits(const CString& value) {
  const std::u16string& text = value.str();
  if (std::none_of(text.begin(), text.end(), [](char16_t c) { return NeedsEscape(c); })) return text.size();
  std::u16string escaped;
  AppendEscaped(escaped, value);
  return escaped.size();
}

// The name as the document form prints it (printed holds it where it differs).
const std::u16string& PrintedName(const CString& name, std::u16string& printed) {
  return HasSurrogate(name.str()) ? (printed = Printed(name)) : name.str();
}

// Eight spaces are two levels of the four-space indent: root, row, column.
void AppendStartTag(std::u16string& out, std::u16string_view tag) {
  out += u"        <";
  out += tag;
  out += u'>';
}

void AppendEndTag(std::u16string& out, std::u16string_view tag) {
  out += u"</";
  out += tag;
  out += u">\n";
}

// Appends "        <name>value</name>\n".
void AppendColumn(std::u16string& out, const CString& name, const CString& value) {
  std::u16string printed;
  const std::u16string& tag = PrintedName(name, printed);
  AppendStartTag(out, tag);
  AppendEscaped(out, value);
  AppendEndTag(out, tag);
}

}  // namespace

PrintDataSetWriter::PrintDataSetWriter(const char* rootName) : PrintDataSetWriter(std::u16string(), rootName) {}

// Only the buffer of room is wanted: its content is cleared before writing, and its capacity can
// spare later growth.
PrintDataSetWriter::PrintDataSetWriter(std::u16string room, const char* rootName)
    : text_(std::move(room)), root_(Utf8ToCString(rootName).str()) {
  TiXmlDeclaration declaration("1.0", "UTF-8", "yes");
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  declaration.Accept(&printer);
  text_.clear();
  text_ += Utf8ToCString(printer.Str()).str();
  // The root's start tag stays without ">" until the first row; Text ends it with " />" if none
  // comes.
  text_ += u'<';
  text_ += root_;
}

void PrintDataSetWriter::Row(const char* table) {
  EndRow();
  if (!rootOpen_) {
    text_ += u">\n";
    rootOpen_ = true;
  }
  if (table_ != table) {
    table_ = table;
    row_ = Utf8ToCString(table).str();
  }
  // An empty table name leaves no row open, so the columns after it are ignored and EndRow writes
  // nothing.
  inRow_ = !row_.empty();
  text_ += u"    <";
  text_ += row_;
}

// The fixed parts are 5 + 2 + 6 + 2 = 15 units and the name occurs twice, so "dt0" gives 21. This
// holds for a row with columns.
std::size_t PrintDataSetWriter::RowUnits(const char* table) {
  // "    <" table ">\n" ... "    </" table ">\n"
  return 15 + 2 * Utf8ToCString(table).str().size();
}

// Called by each column; only the first one in a row finishes the start tag.
void PrintDataSetWriter::OpenRow() {
  if (rowOpen_) return;
  text_ += u">\n";
  rowOpen_ = true;
}

void PrintDataSetWriter::EndRow() {
  if (!inRow_) return;
  EndElement(row_, rowOpen_, u"    ");
  inRow_ = false;
  rowOpen_ = false;
}

// An element that never got content is still on its start line, so it ends with " />" and without
// indent.
void PrintDataSetWriter::EndElement(const std::u16string& name, bool open, std::u16string_view indent) {
  if (!open) {
    text_ += u" />\n";
    return;
  }
  text_ += indent;
  text_ += u"</";
  text_ += name;
  text_ += u">\n";
}

void PrintDataSetWriter::Column(const CString& name, const CString& value) {
  if (!inRow_ || name.IsEmpty()) return;
  OpenRow();
  AppendColumn(text_, name, value);
}

// Builds both tags once for a column that is written in many rows. An empty name leaves them
// empty, which Units and Column take as nothing to write.
PrintDataSetName::PrintDataSetName(const CString& name) {
  if (name.IsEmpty()) return;
  std::u16string printed;
  const std::u16string& tag = PrintedName(name, printed);
  AppendStartTag(open_, tag);
  AppendEndTag(close_, tag);
}

// For the name "a" and the value "x" this is 11 + 1 + 5 = 17, line break included.
std::size_t PrintDataSetName::Units(const CString& value) const {
  return open_.empty() ? 0 : open_.size() + EscapedUnits(value) + close_.size();
}

void PrintDataSetWriter::Column(const PrintDataSetName& name, const CString& value) {
  if (!inRow_ || name.open_.empty()) return;
  OpenRow();
  text_ += name.open_;
  AppendEscaped(text_, value);
  text_ += name.close_;
}

// Holds the whole line ready escaped, for a column whose value repeats from row to row.
PrintDataSetColumn::PrintDataSetColumn(const CString& name, const CString& value) {
  if (!name.IsEmpty()) AppendColumn(text_, name, value);
}

void PrintDataSetWriter::Column(const PrintDataSetColumn& column) {
  if (!inRow_ || column.text_.empty()) return;
  OpenRow();
  text_ += column.text_;
}

// Writes "<name />", whereas Column with an empty value writes "<name></name>".
void PrintDataSetWriter::EmptyColumn(const char* name) {
  if (!inRow_) return;
  OpenRow();
  text_ += u"        <";
  text_ += Utf8ToCString(name).str();
  text_ += u" />\n";
}

// Precomputes the text between the values, so n written columns have n + 1 joints. Table "dt0"
// with columns "a" and "b" has joints of 21, 16 and 16 units, 53 in all.
PrintDataSetRowForm::PrintDataSetRowForm(const char* table, const std::vector<CString>& names)
    : table_(table), row_(Utf8ToCString(table).str()) {
  std::vector<PrintDataSetName> tags;
  for (std::size_t i = 0; i < names.size(); ++i) {
    PrintDataSetName name(names[i]);
    if (name.open_.empty()) continue;
    // Keeps the index in the caller's names: of "a", "" and "b" it stores 0 and 2, so the texts
    // stay parallel to the full list and those of empty names are never read.
    written_.push_back(i);
    tags.push_back(std::move(name));
  }
  // Leaving joints_ empty tells Row that there are no columns to write.
  if (row_.empty() || tags.empty()) return;
  joints_.push_back(u"    <" + row_ + u">\n" + tags.front().open_);
  for (std::size_t k = 1; k < tags.size(); ++k) joints_.push_back(tags[k - 1].close_ + tags[k].open_);
  joints_.push_back(tags.back().close_ + u"    </" + row_ + u">\n");
  for (const std::u16string& joint : joints_) jointUnits_ += joint.size();
}

std::size_t PrintDataSetRowForm::Units(const CString* const* texts) const {
  if (row_.empty()) return 5;                    // "    <" alone
  if (written_.empty()) return 9 + row_.size();  // "    <table />\n"
  std::size_t units = jointUnits_;
  for (const std::size_t i : written_) units += EscapedUnits(*texts[i]);
  return units;
}

// Writes a complete row and leaves none open, so a Column call after it has no effect until the
// next Row by table name.
void PrintDataSetWriter::Row(const PrintDataSetRowForm& form, const CString* const* texts) {
  if (form.joints_.empty()) {  // no columns written
    Row(form.table_.c_str());
    EndRow();
    return;
  }
  EndRow();
  if (!rootOpen_) {
    text_ += u">\n";
    rootOpen_ = true;
  }
  // A row of plain texts is one append: its units counted, then copied into place.
  std::size_t units = form.jointUnits_;
  // The test also adds up the lengths. It stops at the first text that needs escaping, so units is
  // complete only when plain is true and is used only then.
  const bool plain = std::all_of(form.written_.begin(), form.written_.end(), [&](std::size_t i) {
    const std::u16string& text = texts[i]->str();
    units += text.size();
    return std::none_of(text.begin(), text.end(), [](char16_t c) { return NeedsEscape(c); });
  });
  if (!plain) {
    text_ += form.joints_.front();
    for (std::size_t k = 0; k < form.written_.size(); ++k) {
      AppendEscaped(text_, *texts[form.written_[k]]);
      text_ += form.joints_[k + 1];
    }
    return;
  }
  // The pointer is taken after resize, which may move the buffer. The units must match exactly
  // what put copies below: with the 53 joint units above and two one-letter values, 55.
  const std::size_t at = text_.size();
  text_.resize(at + units);
  char16_t* out = text_.data() + at;
  // The lines of the row after next are asked for now, so that their fetch is under way when
  // they are written (a hint only: past the text's room it does nothing).
  const std::uintptr_t ahead = reinterpret_cast<std::uintptr_t>(out) + 2 * units * sizeof(char16_t);
  // One prefetch per 64 bytes: 55 units are 110 bytes, so two. The address is an integer because
  // it may lie past the buffer, where pointer arithmetic is undefined.
  for (std::size_t line = 0; line < units * sizeof(char16_t); line += 64)
    __builtin_prefetch(reinterpret_cast<const void*>(ahead + line), 1);
  const auto put = [&out](const std::u16string& part) {
    out = std::char_traits<char16_t>::copy(out, part.data(), part.size()) + part.size();
  };
  put(form.joints_.front());
  for (std::size_t k = 0; k < form.written_.size(); ++k) {
    put(texts[form.written_[k]]->str());
    put(form.joints_[k + 1]);
  }
}

// The string is moved out, so this ends the writer's use.
CString PrintDataSetWriter::Text() {
  EndRow();
  EndElement(root_, rootOpen_, u"");
  return CString(std::move(text_));
}

void LoadGarmentSizeNames(std::list<CString>& sizeNames) {
  // Cleared before the request, so a failed one leaves the list empty rather than with old names.
  sizeNames.clear();
  CDBDataDicList dictionary;
  if (!dictionary.RequestList(u"成衣尺码", CString())) return;
  for (int i = 0; i < static_cast<int>(dictionary.GetCount()); ++i) {
    if (const CDBDataDicData* entry = dictionary.GetAtIndex(i)) sizeNames.push_back(entry->cTreeName);
  }
}

// Walks the dictionary, not the sizes, so sizes missing from it are dropped. With S, M, L in the
// dictionary, sizes L and S and a minimum of 3 the result is S, L and a blank. A longer result is
// not cut.
std::vector<CString> SortSizesByDictionary(const std::list<CString>& dictionary, const std::vector<CString>& sizes,
                                           int minimumCount) {
  std::vector<CString> sorted;
  for (const CString& entry : dictionary) {
    if (std::find(sizes.begin(), sizes.end(), entry) != sizes.end()) sorted.push_back(entry);
  }
  while (static_cast<int>(sorted.size()) < minimumCount) sorted.emplace_back();
  return sorted;
}

std::vector<CString> PrintSizeColumns(const std::list<CString>& dictionary, const std::vector<CString>& occurring,
                                      int minimumCount, int* named) {
  std::vector<CString> columns;
  // The minimum is 0 here so that no blank gets in before the sizes unknown to the dictionary,
  // which follow in order of occurrence.
  for (const CString& size : SortSizesByDictionary(dictionary, occurring, 0)) AddDistinct(columns, size);
  for (const CString& size : occurring) {
    if (std::find(dictionary.begin(), dictionary.end(), size) == dictionary.end()) AddDistinct(columns, size);
  }
  // Counted before the padding: dictionary S, M, L with occurring L, X, S and a minimum of 5 gives
  // S, L, X and two blanks, and named is 3.
  if (named) *named = static_cast<int>(columns.size());
  while (static_cast<int>(columns.size()) < minimumCount) columns.emplace_back();
  return columns;
}

// Keeps the order of first occurrence; texts must match exactly to count as equal.
void AddDistinct(std::vector<CString>& list, const CString& text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(text);
}

CString UrgencyText(int nJiaJi) {
  switch (nJiaJi) {
    case 1:
      return u"急";
    case 2:
      return u"加急";
    case 3:
      return u"特急";
    default:
      return u"不加急";
  }
}

// Ends in a backslash, so OrderPicturePath can append the file name directly.
CString OrderPictureFolder(const CString& order) {
  return GetUserOrderFolder() + u"发织单库\\" + order + u"\\图片文件\\";
}

CString OrderPicturePath(const CString& order, const CString& fileName) { return OrderPictureFolder(order) + fileName; }

// Two decimals, so 12.5 becomes "12.50"; WeightText gives four, "12.5000".
CString MoneyText(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

CString WeightText(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

TiXmlElement* AddDataSetRow(TiXmlElement* root, const char* table) {
  auto* row = new TiXmlElement(table);
  root->LinkEndChild(row);  // the document owns its nodes
  return row;
}

// The format must take exactly one int: u"C%d" with 3 gives "C3".
CString NumberedName(const char16_t* format, int number) {
  CString name;
  name.Format(format, number);
  return name;
}
