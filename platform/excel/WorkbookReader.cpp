/*
 * Reads the first sheet of a workbook file and gives it out row by row as UTF-16 cell texts.
 * OpenFirstSheet looks at the leading bytes and hands the path to one of two readers: the
 * zip-based one, which loads styles and shared strings first and then streams the sheet's rows, or
 * the .xls one, which asks FreeXL for each cell. Both turn numbers into text through
 * NumberCellText. In the zip-based reader date detection and serial dates go through
 * IsDateNumberFormat and SerialDateText. A zip handle has a single current entry, so a part must
 * be closed before the next is opened, and the sheet's part is opened last and stays open while
 * rows are read.
 */
#include "WorkbookReader.h"

#include <freexl.h>
#include <minizip/unzip.h>
#include <tinyxml.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

#include "XmlNesting.h"

namespace loom::excel {

namespace {

// The format's limits, and bounds that no workbook of the program's imports comes near.
constexpr std::size_t kMaxRows = 1048576;
constexpr std::size_t kMaxColumns = 16384;                           // XFD
constexpr std::size_t kMaxEmptyRowRun = 1000;                        // empty rows in a row before a sheet ends
constexpr std::size_t kMaxWholePartBytes = 16u << 20;                // workbook, rels and styles, read whole
constexpr std::size_t kMaxStreamedPartBytes = std::size_t{1} << 30;  // a sheet or the shared strings
constexpr std::size_t kMaxElementBytes = 4u << 20;                   // one row or one shared string
constexpr std::size_t kMaxSharedStrings = 1u << 22;

// ---- text helpers --------------------------------------------------------------------------------

std::u16string Utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (b < 0x80) {
      cp = b;
    } else if ((b >> 5) == 0x6 && i + 1 < utf8.size()) {
      cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b >> 4) == 0xE && i + 2 < utf8.size()) {
      cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((b >> 3) == 0x1E && i + 3 < utf8.size()) {
      cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
      len = 4;
    }
    i += len;
    // Code points beyond 16 bits need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
    // ten bits, 0x3D, give 0xD83D and its lower ten, 0x200, give 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

// TinyXML leaves namespace prefixes in names, and writers choose them freely, so names are
// compared without theirs: "x:row" and "row" are the same here.
std::string_view LocalName(std::string_view qualified) {
  const auto colon = qualified.find(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool IsNamed(const TiXmlElement& e, std::string_view local) { return LocalName(e.ValueStr()) == local; }

const TiXmlElement* FirstChildNamed(const TiXmlNode& parent, std::string_view local) {
  for (const TiXmlElement* e = parent.FirstChildElement(); e; e = e->NextSiblingElement())
    if (IsNamed(*e, local)) return e;
  return nullptr;
}

// Null-tolerant, so the result of FirstChildNamed can be passed straight in; a missing element and
// an empty one both give an empty text.
std::string TextOf(const TiXmlElement* e) {
  const char* text = e ? e->GetText() : nullptr;
  return text ? std::string(text) : std::string();
}

// An absent attribute and an empty one look the same to the caller. Matching goes by local name,
// so the first attribute with that name counts, whatever its prefix.
std::string AttributeOf(const TiXmlElement& e, std::string_view local) {
  for (const TiXmlAttribute* a = e.FirstAttribute(); a; a = a->Next())
    if (LocalName(a->Name()) == local) return a->ValueStr();
  return {};
}

// Leading blanks and plus signs are dropped because from_chars accepts neither. Parsing stops at
// the first character that is no part of a number, so "12 kg" gives 12; text without a leading
// number, or a number out of range for a double, gives nullopt. The decimal point is the dot in
// any locale.
std::optional<double> ParseNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return std::nullopt;
  return value;
}

// The XML text of an element parsed by TinyXML with every blank of its character data kept: TinyXML
// folds blanks it reads raw, never those it reads as character references.
std::string KeepBlanks(std::string_view xml) {
  std::string out;
  out.reserve(xml.size() + xml.size() / 8);
  bool inTag = false;
  char quote = 0;
  for (const char ch : xml) {
    if (inTag) {
      if (quote) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '>') {
        inTag = false;
      }
      out += ch;
      continue;
    }
    switch (ch) {
      case '<':
        inTag = true;
        out += ch;
        break;
      case ' ':
        out += "&#32;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// TinyXML reads nested elements recursively: a part nested too deep is no XML of a workbook.
bool ParseXml(const std::string& xml, TiXmlDocument& doc) {
  doc.Clear();
  if (!XmlNestingWithinLimit(xml)) return false;
  doc.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  return !doc.Error() && doc.RootElement();
}

// For the pieces cut out by ElementStream, where blanks in cell texts count. Parts read whole,
// such as styles and rels, go to ParseXml directly, as only their attributes are used.
bool ParseElement(std::string_view xml, TiXmlDocument& doc) { return ParseXml(KeepBlanks(xml), doc); }

// The text of a string item (<si>, <is>): its <t>, or its rich runs' <t> joined; phonetic runs left out.
std::string StringItemText(const TiXmlElement& item) {
  std::string text;
  for (const TiXmlElement* e = item.FirstChildElement(); e; e = e->NextSiblingElement()) {
    if (IsNamed(*e, "t")) {
      text += TextOf(e);
    } else if (IsNamed(*e, "r")) {
      if (const TiXmlElement* t = FirstChildNamed(*e, "t")) text += TextOf(t);
    }
  }
  return text;
}

// "AB12" -> column 28 (from 1); 0 when the reference has no letters.
std::size_t ColumnOfReference(std::string_view ref) {
  std::size_t column = 0;
  for (const char ch : ref) {
    if (ch >= 'A' && ch <= 'Z')
      column = column * 26 + static_cast<std::size_t>(ch - 'A' + 1);
    else if (ch >= 'a' && ch <= 'z')
      column = column * 26 + static_cast<std::size_t>(ch - 'a' + 1);
    else
      break;
    if (column > 1u << 20) return 0;
  }
  return column;
}

// Skips the column letters and any '$' signs, so "AB12" and "$AB$12" both give 12. Without digits
// the row stays 0.
std::size_t RowOfReference(std::string_view ref) {
  std::size_t i = 0;
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z') || ref[i] == '$')) ++i;
  std::size_t row = 0;
  std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  return row;
}

// "2024-01-05T10:00:00" (a cell of type d) -> "2024/01/05".
std::u16string IsoDateText(const std::string& iso) {
  if (iso.size() >= 10 && iso[4] == '-' && iso[7] == '-') {
    std::string day = iso.substr(0, 10);
    day[4] = '/';
    day[7] = '/';
    return Utf16(day);
  }
  return Utf16(iso);
}

// ---- .xlsx ---------------------------------------------------------------------------------------

struct ZipCloser {
  void operator()(void* zip) const {
    if (zip) unzClose(zip);
  }
};
using ZipHandle = std::unique_ptr<void, ZipCloser>;

// Reads a whole entry into memory, for small parts only. True means the end was reached within the
// size limit and the entry closed cleanly; minizip reports a checksum mismatch on that close, so
// its result counts too. The entry is closed on failure as well, otherwise it would stay the
// current one.
bool ReadEntry(unzFile zip, const std::string& name, std::string& out) {
  out.clear();
  if (unzLocateFile(zip, name.c_str(), 2) != UNZ_OK) return false;  // case-insensitive, as Excel reads
  if (unzOpenCurrentFile(zip) != UNZ_OK) return false;
  std::array<char, 65536> buffer{};
  int got = 0;
  // The size is tested while reading, on the unpacked bytes, so an entry that expands far beyond
  // its packed size stops at most one buffer past the limit. In that case got is still positive,
  // which makes the result false.
  while ((got = unzReadCurrentFile(zip, buffer.data(), buffer.size())) > 0 && out.size() <= kMaxWholePartBytes)
    out.append(buffer.data(), static_cast<std::size_t>(got));
  const bool ok = got == 0 && out.size() <= kMaxWholePartBytes;
  return unzCloseCurrentFile(zip) == UNZ_OK && ok;
}

// The elements of one local name in a part, one at a time, without holding the part: the part is
// read in chunks and each element's text handed over whole.
class ElementStream {
 public:
  ElementStream(unzFile zip, std::vector<std::string> names) : m_zip(zip), m_names(std::move(names)) {}
  // Closing the entry here frees the zip handle for the next part. The handle itself is not owned
  // and must outlive the stream.
  ~ElementStream() {
    if (m_open) unzCloseCurrentFile(m_zip);
  }
  ElementStream(const ElementStream&) = delete;
  ElementStream& operator=(const ElementStream&) = delete;

  bool Open(const std::string& entry) {
    if (unzLocateFile(m_zip, entry.c_str(), 2) != UNZ_OK || unzOpenCurrentFile(m_zip) != UNZ_OK) return false;
    m_open = true;
    return true;
  }
  // The next element of one of the names: its local name and whole text (valid until the next
  // call); false at the end.
  bool Next(std::string& name, std::string_view& element) {
    for (;;) {
      Compact();
      std::size_t lt = 0;
      while ((lt = m_buffer.find('<', m_pos)) == std::string::npos) {
        m_pos = m_buffer.size();
        Compact();
        // Running out of data while looking for a '<' is the regular end of the part, so Truncated
        // is not called. Fill has already set the failure flags if the read itself failed.
        if (!Fill()) return false;
      }
      m_pos = lt;
      std::size_t nameEnd = lt + 1;
      for (;;) {
        if (nameEnd < m_buffer.size()) {
          if (IsNameEnd(m_buffer[nameEnd])) break;
          ++nameEnd;
        } else if (!FillWithin(lt)) {
          return Truncated();
        }
      }
      const std::string_view qualified = std::string_view(m_buffer).substr(lt + 1, nameEnd - lt - 1);
      if (qualified.empty() || qualified[0] == '/' || qualified[0] == '?' || qualified[0] == '!' ||
          std::find(m_names.begin(), m_names.end(), LocalName(qualified)) == m_names.end()) {
        // Goes on just behind this '<' and not behind the whole element, so wanted elements inside
        // an unwanted one are found: the rows lie within a container that is passed over this way.
        m_pos = lt + 1;
        continue;
      }
      // Copied because the view points into m_buffer, which may move when the following fills
      // append to it.
      const std::string fullName(qualified);
      // Each search goes on from where the last one ended, so a long element is read once.
      std::size_t from = nameEnd;
      char quote = 0;
      std::size_t tagEnd = 0;
      while ((tagEnd = StartTagEnd(from, quote)) == std::string::npos)
        if (!FillWithin(lt)) return Truncated();
      std::size_t end = tagEnd + 1;
      // A '/' right before the '>' marks an element without content, such as <row r="5"/>; it has
      // no closing tag to look for and ends here.
      if (m_buffer[tagEnd - 1] != '/') {
        const std::string close = "</" + fullName;
        std::size_t found = 0;
        from = tagEnd;
        while ((found = m_buffer.find(close, from)) == std::string::npos) {
          // A closing tag may be split between two chunks, so the last close.size() - 1 bytes are
          // searched again. With "</row" that is 4 bytes: a window ending in "</ro" is matched
          // once the next chunk brings the "w". The inner minimum keeps the subtraction from going
          // below zero.
          from = std::max(from, m_buffer.size() - std::min(m_buffer.size(), close.size() - 1));
          if (!FillWithin(lt)) return Truncated();
        }
        std::size_t gt = 0;
        // The closing tag may have blanks before its '>', and the '>' may still be unread, so the
        // end is searched for separately.
        from = found;
        while ((gt = m_buffer.find('>', from)) == std::string::npos) {
          from = m_buffer.size();
          if (!FillWithin(lt)) return Truncated();
        }
        end = gt + 1;
      }
      name.assign(LocalName(fullName));
      element = std::string_view(m_buffer).substr(lt, end - lt);
      m_pos = end;
      return true;
    }
  }
  // A failed read, a part that ends inside a tag or an element, or a part or element larger
  // than a workbook's.
  bool Failed() const { return m_failed || m_tooLarge; }
  bool TooLarge() const { return m_tooLarge; }

 private:
  // Reached when the window could not be extended inside a tag or element. That includes hitting a
  // size limit, so m_failed may be set together with m_tooLarge; ask TooLarge first to tell the
  // cause.
  bool Truncated() {
    m_failed = true;
    return false;
  }
  static bool IsNameEnd(char ch) {
    return ch == ' ' || ch == '>' || ch == '/' || ch == '\t' || ch == '\n' || ch == '\r';
  }
  // The '>' closing the start tag, outside quotes, searched from `from` in the quote state
  // `quote`; npos when not read yet, with both moved on to the end of what was read.
  std::size_t StartTagEnd(std::size_t& from, char& quote) const {
    for (; from < m_buffer.size(); ++from) {
      const char ch = m_buffer[from];
      if (quote) {
        if (ch == quote) quote = 0;
      } else if (ch == '"' || ch == '\'') {
        quote = ch;
      } else if (ch == '>') {
        return from;
      }
    }
    return std::string::npos;
  }
  // Drops what was handed over, once it is worth moving the rest.
  void Compact() {
    // Erasing moves the rest of the buffer to the front, so it waits until more than 256 KiB have
    // been used up. Doing it after each small element would copy the same bytes again and again.
    if (m_pos <= (1u << 18)) return;
    m_buffer.erase(0, m_pos);
    m_pos = 0;
  }
  // Fill for an element that starts at `start`: fails on an element larger than any of a workbook.
  bool FillWithin(std::size_t start) {
    // Counts from the element's '<', so bytes of earlier elements still in the buffer do not add
    // to its size.
    if (m_buffer.size() - start > kMaxElementBytes) {
      m_tooLarge = true;
      return false;
    }
    return Fill();
  }
  // Appends the next chunk of the part; false when nothing more came (the end, or a failed read).
  bool Fill() {
    // Once the part has ended or a read has failed, no further read is tried, and the flags set
    // then stay.
    if (m_ended) return false;
    // The limit is on unpacked bytes and is tested before each read, so a part can pass it by no
    // more than one chunk.
    if (m_read > kMaxStreamedPartBytes) {
      m_tooLarge = true;
      m_ended = true;
      return false;
    }
    std::array<char, 65536> chunk{};
    const int got = unzReadCurrentFile(m_zip, chunk.data(), chunk.size());
    if (got <= 0) {
      m_failed = got < 0;
      m_ended = true;
      return false;
    }
    m_buffer.append(chunk.data(), static_cast<std::size_t>(got));
    m_read += static_cast<std::size_t>(got);
    return true;
  }

 private:
  unzFile m_zip;
  std::vector<std::string> m_names;
  std::string m_buffer;
  std::size_t m_pos = 0;
  std::size_t m_read = 0;  // bytes of the part so far
  bool m_open = false;
  bool m_ended = false;
  bool m_failed = false;
  bool m_tooLarge = false;
};

// "xl/workbook.xml" + "worksheets/sheet1.xml" -> "xl/worksheets/sheet1.xml"; "/xl/a.xml" -> "xl/a.xml".
std::string ResolvePart(const std::string& base, const std::string& target) {
  if (!target.empty() && target[0] == '/') return target.substr(1);
  std::string folder = base.substr(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
  std::string rest = target;
  while (rest.rfind("../", 0) == 0) {
    rest.erase(0, 3);
    if (!folder.empty()) folder.pop_back();
    folder = folder.substr(0, folder.rfind('/') == std::string::npos ? 0 : folder.rfind('/') + 1);
  }
  return folder + rest;
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels"; the empty part name stands for the package
// itself and gives "_rels/.rels".
std::string RelsPathOf(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? part : part.substr(slash + 1);
  return folder + "_rels/" + file + ".rels";
}

// Relationship id -> (type, target) of a part's rels.
std::map<std::string, std::pair<std::string, std::string>> ReadRels(unzFile zip, const std::string& part) {
  std::map<std::string, std::pair<std::string, std::string>> rels;
  std::string xml;
  TiXmlDocument doc;
  if (!ReadEntry(zip, RelsPathOf(part), xml)) return rels;
  if (!ParseXml(xml, doc)) return rels;
  for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
    if (IsNamed(*e, "Relationship")) rels[AttributeOf(*e, "Id")] = {AttributeOf(*e, "Type"), AttributeOf(*e, "Target")};
  return rels;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Keeps one row of lookahead: ReadNextElementRow parses the next row element into the pending
// fields, and NextRow either hands it out or first gives the empty rows that lie before it. The
// first error is kept in m_error and ends the reading.
class XlsxSheetReader final : public WorkbookSheetReader {
 public:
  static WorkbookOpenResult Open(const std::string& path) {
    WorkbookOpenResult result;
    ZipHandle zip(unzOpen(path.c_str()));
    if (!zip) return {WorkbookOpen::kNotWorkbook, nullptr, "not a zip archive"};
    auto reader = std::unique_ptr<XlsxSheetReader>(new XlsxSheetReader(std::move(zip)));
    std::string error;
    // Returning here destroys the reader, which closes the zip.
    if (!reader->Prepare(error)) return {WorkbookOpen::kDamaged, nullptr, error};
    result.status = WorkbookOpen::kOpened;
    result.sheet = std::move(reader);
    return result;
  }

  // Gives rows numbered from 1, filling gaps with empty ones: with row elements 1 and 4 the calls
  // return 1, 2, 3 and 4. With elements 1 and 5000 they return 1, the empty rows 2 to 1001, and
  // then 5000. False means the end or an error; a set m_error marks the latter.
  bool NextRow(std::size_t& row, std::vector<std::u16string>& cells) override {
    cells.clear();
    if (!m_pending && !m_done) ReadNextElementRow();
    if (!m_error.empty()) return false;
    const std::size_t next = m_lastRow + 1;
    // After a long run of rows without cells the next row with cells comes at once, and a used
    // range that goes on empty ends.
    const bool longEmptyRun = m_emptyRun >= kMaxEmptyRowRun;
    if (m_pending && (m_pendingRow <= next || longEmptyRun)) {
      row = m_pendingRow;
      // The caller's vector was just cleared, so the swap leaves the pending one empty and passes
      // its storage on for the next row.
      cells.swap(m_pendingCells);
      m_pending = false;
      m_lastRow = row;
      m_emptyRun = 0;
      return true;
    }
    // Either a later row element is waiting, or the sheet's stated range goes on past the last
    // element. If the range reaches row 9 and the last element is row 7, rows 8 and 9 are given as
    // empty.
    if ((m_pending || next <= m_dimensionRows) && !longEmptyRun) {
      // A row of the used range without cells.
      row = next;
      m_lastRow = next;
      ++m_emptyRun;
      return true;
    }
    return false;
  }

 private:
  explicit XlsxSheetReader(ZipHandle zip) : m_zip(std::move(zip)) {}

  // Finds the parts by following relationships from the package to the workbook and on to the
  // sheet, styles and shared strings. The order matters: everything read whole comes first, since
  // opening the sheet's stream occupies the zip's current entry from then on.
  bool Prepare(std::string& error) {
    unzFile zip = m_zip.get();
    std::string workbookPart = "xl/workbook.xml";
    for (const auto& [id, rel] : ReadRels(zip, "")) {
      (void)id;
      // Types are full URIs, so only their last segment is compared. If the package names no
      // workbook part, the usual path set above stays in use.
      if (EndsWith(rel.first, "/officeDocument")) workbookPart = ResolvePart("", rel.second);
    }
    std::string xml;
    if (!ReadEntry(zip, workbookPart, xml)) {
      error = "no workbook part";
      return false;
    }
    TiXmlDocument doc;
    if (!ParseXml(xml, doc)) {
      error = "the workbook part is no XML, or nests too deep";
      return false;
    }
    if (const TiXmlElement* pr = FirstChildNamed(*doc.RootElement(), "workbookPr")) {
      const std::string flag = AttributeOf(*pr, "date1904");
      m_date1904 = flag == "1" || flag == "true";
    }
    const TiXmlElement* sheets = FirstChildNamed(*doc.RootElement(), "sheets");
    // The first sheet is the first one listed in the workbook, which need not be the part numbered
    // 1.
    const TiXmlElement* first = sheets ? FirstChildNamed(*sheets, "sheet") : nullptr;
    if (!first) {
      error = "the workbook has no sheet";
      return false;
    }
    // Matches the prefixed "r:id", which points into the workbook's rels; "sheetId" is a different
    // local name and is not taken.
    const std::string sheetRel = AttributeOf(*first, "id");
    std::string sheetPart;
    std::string stylesPart;
    std::string stringsPart;
    for (const auto& [id, rel] : ReadRels(zip, workbookPart)) {
      if (id == sheetRel) sheetPart = ResolvePart(workbookPart, rel.second);
      if (EndsWith(rel.first, "/styles")) stylesPart = ResolvePart(workbookPart, rel.second);
      if (EndsWith(rel.first, "/sharedStrings")) stringsPart = ResolvePart(workbookPart, rel.second);
    }
    if (sheetPart.empty()) {
      error = "the first sheet's part is not named";
      return false;
    }
    // Unreadable styles do not stop the opening: the date styles are then missing and such cells
    // come out as plain numbers. Failing shared strings do stop it, as texts would be lost.
    if (!stylesPart.empty()) ReadStyles(stylesPart);
    if (!stringsPart.empty() && !ReadSharedStrings(stringsPart, error)) return false;
    m_stream = std::make_unique<ElementStream>(zip, std::vector<std::string>{"dimension", "row"});
    if (!m_stream->Open(sheetPart)) {
      error = "the first sheet's part is missing";
      return false;
    }
    return true;
  }

  // Fills m_dateStyles with one flag per xf entry, in order, because cells refer to an xf by its
  // position. Formats must be collected into codes before the xf entries are looked at.
  void ReadStyles(const std::string& part) {
    std::string xml;
    if (!ReadEntry(m_zip.get(), part, xml)) return;
    TiXmlDocument doc;
    if (!ParseXml(xml, doc)) return;
    std::map<int, std::string> codes;
    if (const TiXmlElement* formats = FirstChildNamed(*doc.RootElement(), "numFmts"))
      for (const TiXmlElement* f = formats->FirstChildElement(); f; f = f->NextSiblingElement())
        if (IsNamed(*f, "numFmt"))
          codes[std::atoi(AttributeOf(*f, "numFmtId").c_str())] = AttributeOf(*f, "formatCode");
    if (const TiXmlElement* xfs = FirstChildNamed(*doc.RootElement(), "cellXfs"))
      for (const TiXmlElement* xf = xfs->FirstChildElement(); xf; xf = xf->NextSiblingElement()) {
        if (!IsNamed(*xf, "xf")) continue;
        const int id = std::atoi(AttributeOf(*xf, "numFmtId").c_str());
        const auto code = codes.find(id);
        // An id without a code of its own is a built-in format, for which IsDateNumberFormat
        // decides by the id alone.
        m_dateStyles.push_back(IsDateNumberFormat(id, code == codes.end() ? std::string_view() : code->second));
      }
  }

  bool ReadSharedStrings(const std::string& part, std::string& error) {
    // Local on purpose: its destructor closes the entry when this method returns, before the
    // sheet's part is opened.
    ElementStream stream(m_zip.get(), {"si"});
    if (!stream.Open(part)) {
      error = "the shared strings are missing";
      return false;
    }
    std::string name;
    std::string_view element;
    TiXmlDocument doc;
    while (stream.Next(name, element)) {
      if (m_strings.size() >= kMaxSharedStrings) {
        error = "more shared strings than a workbook holds";
        return false;
      }
      // An item that does not parse still takes its place as an empty text. Cells refer to strings
      // by position, so leaving it out would shift each later one.
      m_strings.push_back(ParseElement(element, doc) ? Utf16(StringItemText(*doc.RootElement())) : std::u16string());
    }
    if (stream.Failed()) {
      error = "the shared strings could not be read";
      return false;
    }
    return true;
  }

  // Reads on until one row element is pending, taking in the sheet's dimension on the way, or sets
  // m_done at the end or on an error. An error found by a break keeps its own message, as the
  // stream's state is looked at only while m_error is empty.
  void ReadNextElementRow() {
    std::string name;
    std::string_view element;
    while (m_stream->Next(name, element)) {
      if (!ParseElement(element, m_doc)) {
        m_error = "a row of the sheet is no XML, or nests too deep";
        break;
      }
      const TiXmlElement& root = *m_doc.RootElement();
      if (name == "dimension") {
        const std::string ref = AttributeOf(root, "ref");
        const auto colon = ref.find(':');
        // Only the end of the range counts: "A1:F20" gives 20 rows, a lone "A1" gives 1. The cap
        // keeps a wrong range from promising more rows than a sheet can have.
        m_dimensionRows = std::min(kMaxRows, RowOfReference(colon == std::string::npos ? ref : ref.substr(colon + 1)));
        continue;
      }
      const std::string number = AttributeOf(root, "r");
      std::size_t row = 0;
      std::from_chars(number.data(), number.data() + number.size(), row);
      // This also covers a number that repeats or goes back: after row 7, an element numbered 5 is
      // given as row 8. Row numbers handed out thus only rise, which NextRow relies on.
      if (row <= m_lastRow) row = m_lastRow + 1;  // rows without a number follow the last one
      if (row > kMaxRows) {
        m_error = "a row beyond the sheet's last row";
        break;
      }
      m_pendingRow = row;
      m_pendingCells.clear();
      std::size_t column = 0;
      for (const TiXmlElement* c = root.FirstChildElement(); c; c = c->NextSiblingElement()) {
        if (!IsNamed(*c, "c")) continue;
        const std::size_t at = ColumnOfReference(AttributeOf(*c, "r"));
        // A cell without a usable reference follows the one before it. Blank cells still move the
        // column on, so this must come before the empty-text check below.
        column = at > 0 ? at : column + 1;
        if (column > kMaxColumns) {
          m_error = "a cell beyond the sheet's last column";
          m_done = true;
          return;
        }
        std::u16string text = CellText(*c);
        if (text.empty()) continue;
        // The row is as long as its last cell with text, with empty texts in the gaps: texts in A
        // and D alone give 4 entries. Growing only when needed keeps earlier cells if columns come
        // out of order.
        if (m_pendingCells.size() < column) m_pendingCells.resize(column);
        m_pendingCells[column - 1] = std::move(text);
      }
      m_pending = true;
      return;
    }
    if (m_error.empty() && m_stream->Failed())
      m_error = m_stream->TooLarge() ? "a row or the sheet is larger than a workbook's" : "the sheet could not be read";
    m_done = true;
  }

  // The type attribute decides how the value is read; a cell without one is taken as a number.
  // Error cells and string indexes past the table give an empty text, which the caller treats as
  // no cell.
  std::u16string CellText(const TiXmlElement& c) const {
    const std::string type = AttributeOf(c, "t");
    const std::string value = TextOf(FirstChildNamed(c, "v"));
    if (type == "s") {
      const auto index = ParseNumber(value);
      if (!index || *index < 0 || *index >= static_cast<double>(m_strings.size())) return {};
      return m_strings[static_cast<std::size_t>(*index)];
    }
    if (type == "inlineStr") {
      const TiXmlElement* is = FirstChildNamed(c, "is");
      return is ? Utf16(StringItemText(*is)) : std::u16string();
    }
    if (type == "str") return Utf16(value);
    if (type == "e") return {};
    if (type == "b") return value == "1" || value == "true" ? u"1" : u"0";
    if (type == "d") return IsoDateText(value);
    const auto number = ParseNumber(value);
    // A value that is no number is kept as the text it is; an empty one stays empty.
    if (!number) return Utf16(value);
    const std::string style = AttributeOf(c, "s");
    // A cell without a style uses style 0, the first xf entry.
    const std::size_t styleIndex = style.empty() ? 0 : static_cast<std::size_t>(std::atoll(style.c_str()));
    if (styleIndex < m_dateStyles.size() && m_dateStyles[styleIndex]) {
      std::u16string date = SerialDateText(*number, m_date1904);
      // A date style on a number outside the calendar's range falls through, and the cell shows
      // the number itself.
      if (!date.empty()) return date;
    }
    return NumberCellText(*number);
  }

  // Declared before m_stream so that it is destroyed after it: the stream's destructor still
  // closes its entry through this handle.
  ZipHandle m_zip;
  std::unique_ptr<ElementStream> m_stream;
  std::vector<std::u16string> m_strings;
  std::vector<bool> m_dateStyles;  // by cell style index
  bool m_date1904 = false;
  // Holds the row being parsed; reused for each one, so nothing may keep pointers into it.
  TiXmlDocument m_doc;
  std::size_t m_dimensionRows = 0;
  // Number of the row given last, 0 before the first.
  std::size_t m_lastRow = 0;
  std::size_t m_emptyRun = 0;  // rows without cells given since the last row with cells
  bool m_pending = false;
  bool m_done = false;
  // Meaningful only while m_pending is set, like the cells below.
  std::size_t m_pendingRow = 0;
  std::vector<std::u16string> m_pendingCells;
};

// ---- .xls ----------------------------------------------------------------------------------------

class XlsSheetReader final : public WorkbookSheetReader {
 public:
  static WorkbookOpenResult Open(const std::string& path) {
    const void* handle = nullptr;
    if (freexl_open(path.c_str(), &handle) != FREEXL_OK) {
      if (handle) freexl_close(handle);
      return {WorkbookOpen::kDamaged, nullptr, "the .xls file could not be read"};
    }
    // From here the reader owns the handle, so the early return below closes it through the
    // destructor.
    auto reader = std::unique_ptr<XlsSheetReader>(new XlsSheetReader(handle));
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle, 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(handle, &reader->m_rows, &columns) != FREEXL_OK)
      return {WorkbookOpen::kDamaged, nullptr, "the .xls file has no sheet"};
    reader->m_columns = columns;
    WorkbookOpenResult result;
    result.status = WorkbookOpen::kOpened;
    result.sheet = std::move(reader);
    return result;
  }
  ~XlsSheetReader() override { freexl_close(m_handle); }
  XlsSheetReader(const XlsSheetReader&) = delete;
  XlsSheetReader& operator=(const XlsSheetReader&) = delete;

  bool NextRow(std::size_t& row, std::vector<std::u16string>& cells) override {
    cells.clear();
    if (m_next >= m_rows) return false;
    for (unsigned short column = 0; column < m_columns; ++column) {
      FreeXL_CellValue cell{};
      if (freexl_get_cell_value(m_handle, m_next, column, &cell) != FREEXL_OK) {
        m_error = "a cell of the .xls file could not be read";
        return false;
      }
      std::u16string text = CellText(cell);
      if (text.empty()) continue;
      // Columns are visited in rising order, so this only grows the row. Cells without text are
      // skipped before it, and trailing empty ones are therefore not part of the result.
      cells.resize(column + 1u);
      cells[column] = std::move(text);
    }
    // FreeXL counts rows from 0 and callers from 1: the increment moves to the next row and gives
    // the number of the one just read.
    row = ++m_next;
    return true;
  }

 private:
  explicit XlsSheetReader(const void* handle) : m_handle(handle) {}

  static std::u16string CellText(const FreeXL_CellValue& cell) {
    switch (cell.type) {
      case FREEXL_CELL_INT:
        return NumberCellText(cell.value.int_value);
      case FREEXL_CELL_DOUBLE:
        return NumberCellText(cell.value.double_value);
      case FREEXL_CELL_TEXT:
      case FREEXL_CELL_SST_TEXT:
        return cell.value.text_value ? Utf16(cell.value.text_value) : std::u16string();
      case FREEXL_CELL_DATE:
      case FREEXL_CELL_DATETIME:
        return cell.value.text_value ? IsoDateText(cell.value.text_value) : std::u16string();
      case FREEXL_CELL_TIME:
        return u"1899/12/30";  // a time alone is a date of day 0
      default:
        return {};
    }
  }

  const void* m_handle;
  unsigned int m_rows = 0;
  unsigned short m_columns = 0;
  unsigned int m_next = 0;
};

}  // namespace

// ---- cell texts ----------------------------------------------------------------------------------

std::u16string NumberCellText(double value) {
  if (!std::isfinite(value)) return {};
  if (value == 0) value = 0;  // no "-0"
  std::array<char, 64> buffer{};
  const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (ec != std::errc()) return {};
  std::u16string text(buffer.data(), end);
  for (char16_t& ch : text)
    if (ch == u'e') ch = u'E';
  return text;
}

// Counts whole days from the base and drops the time of day: 45296.75 from 1899-12-30 is
// "2024/01/05". With the 1904 base the same day has the serial 43834, which is 1462 less. An empty
// text means the serial is no date this can write.
std::u16string SerialDateText(double serial, bool date1904) {
  if (!std::isfinite(serial)) return {};
  using namespace std::chrono;
  const sys_days base = date1904 ? sys_days(year{1904} / January / 1) : sys_days(year{1899} / December / 30);
  // Rounds down, not towards zero, so -0.5 belongs to the day before the base.
  const double whole = std::floor(serial);
  // A coarse bound ahead of the calendar arithmetic keeps the conversion to an integer and the
  // year type in range. The exact limit of years 1 to 9999, which keeps the text at ten
  // characters, follows below.
  if (whole < -700000 || whole > 3000000) return {};
  const year_month_day day{base + days(static_cast<long long>(whole))};
  const int y = static_cast<int>(day.year());
  if (y < 1 || y > 9999) return {};
  char text[16];
  std::snprintf(text, sizeof text, "%04d/%02u/%02u", y, static_cast<unsigned>(day.month()),
                static_cast<unsigned>(day.day()));
  return std::u16string(text, text + std::strlen(text));
}

// The id settles the built-in formats; otherwise the code is scanned for the first character that
// acts as a date or time letter. "yyyy/mm/dd" is a date at its first letter, while "0.00" has
// none. In "[Red]0.00" the bracket is skipped, so the letters of the colour do not count.
bool IsDateNumberFormat(int formatId, std::string_view code) {
  if ((formatId >= 14 && formatId <= 22) || (formatId >= 45 && formatId <= 47) || (formatId >= 27 && formatId <= 36) ||
      (formatId >= 50 && formatId <= 58))
    return true;
  if (code.empty()) return false;
  // Only the first section (positive numbers) decides.
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if (ch == ';') return false;
    if (ch == '"') {
      const auto close = code.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      i = close;
    } else if (ch == '\\' || ch == '_' || ch == '*') {
      ++i;  // the next character is shown as it stands
    } else if (ch == '[') {
      const auto close = code.find(']', i + 1);
      if (close == std::string_view::npos) return false;
      const std::string_view inside = code.substr(i + 1, close - i - 1);
      // [h], [mm], [ss]: elapsed time; colours and conditions are no date part.
      if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) return true;
      i = close;
    } else if (std::strchr("dDmMyYhHsSeE", ch) != nullptr) {
      // An e followed by a sign is an exponent, as in "0.00E+00", and makes the format a number;
      // otherwise it counts as a date letter.
      if ((ch == 'e' || ch == 'E') && i + 1 < code.size() && (code[i + 1] == '+' || code[i + 1] == '-'))
        return false;  // scientific
      return true;
    }
  }
  return false;
}

// Goes by the content, not the file name's extension, so a zip-based workbook named .xls still
// reaches the right reader. The file is closed again before a reader opens it by path. A file that
// cannot be opened is reported apart from one that is no workbook.
WorkbookOpenResult OpenFirstSheet(const std::string& utf8Path) {
  std::FILE* file = std::fopen(utf8Path.c_str(), "rb");
  if (!file) return {WorkbookOpen::kNoFile, nullptr, "the file could not be opened"};
  std::array<unsigned char, 8> magic{};
  const std::size_t got = std::fread(magic.data(), 1, magic.size(), file);
  std::fclose(file);
  static constexpr std::array<unsigned char, 4> kZip{0x50, 0x4B, 0x03, 0x04};
  static constexpr std::array<unsigned char, 8> kCompound{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  // The length read is checked as well, since a shorter file leaves the rest of the buffer at
  // zero.
  if (got >= 4 && std::equal(kZip.begin(), kZip.end(), magic.begin())) return XlsxSheetReader::Open(utf8Path);
  if (got == 8 && magic == kCompound) return XlsSheetReader::Open(utf8Path);
  return {WorkbookOpen::kNotWorkbook, nullptr, "neither an .xlsx nor an .xls workbook"};
}

}  // namespace loom::excel
