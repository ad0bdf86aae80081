// Small .xlsx workbooks written for tests and benchmarks: one sheet of cells of every kind a
// spreadsheet writes (shared and inline strings, formula texts, numbers, dates, booleans, errors).
#pragma once

#include <minizip/zip.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace loom::excel::testing {

// Builds a complete .xlsx package from rows of cells that a test composes with the small cell
// functions. WriteXlsx is the entry point: it has SheetXml turn the rows into sheet XML, which
// also collects the shared strings, then adds the parts to a zip one by one through AddZipEntry.
// The sheet has to be made before the string table, because the table is written from what the
// sheet collected. A cell's kind decides its type attribute or its style number, and the style
// numbers must agree with the order of the formats in the default styles part.
struct FixtureCell {
  enum class Kind { kEmpty, kShared, kInline, kRich, kFormulaText, kNumber, kDate, kCustomDate, kFixed, kBool, kError };
  Kind kind = Kind::kEmpty;
  std::string value;  // UTF-8 text, or the stored number ("12.5", a serial date); rich: runs split by '|'
};

inline FixtureCell Text(std::string text) { return {FixtureCell::Kind::kShared, std::move(text)}; }
inline FixtureCell Inline(std::string text) { return {FixtureCell::Kind::kInline, std::move(text)}; }
// The bar is a separator and can't appear in a run's text: "ab|c" gives the two runs "ab" and "c".
inline FixtureCell Rich(std::string runs) { return {FixtureCell::Kind::kRich, std::move(runs)}; }
inline FixtureCell FormulaText(std::string text) { return {FixtureCell::Kind::kFormulaText, std::move(text)}; }
inline FixtureCell Number(std::string stored) { return {FixtureCell::Kind::kNumber, std::move(stored)}; }
inline FixtureCell Date(std::string serial) { return {FixtureCell::Kind::kDate, std::move(serial)}; }
inline FixtureCell CustomDate(std::string serial) { return {FixtureCell::Kind::kCustomDate, std::move(serial)}; }
inline FixtureCell Fixed(std::string stored) { return {FixtureCell::Kind::kFixed, std::move(stored)}; }
// Booleans are stored as 1 or 0 in a cell of type b, not as the words true and false.
inline FixtureCell Bool(bool value) { return {FixtureCell::Kind::kBool, value ? "1" : "0"}; }
inline FixtureCell Error() { return {FixtureCell::Kind::kError, "#DIV/0!"}; }
// Holds a column's place in the row: SheetXml writes nothing for it, but the cells after it keep
// their letters, so a value after one empty cell lands in B. With numberRows off no letters are
// written and the gap leaves no trace.
inline FixtureCell Empty() { return {}; }

using FixtureRow = std::vector<FixtureCell>;

struct XlsxOptions {
  // Sets the attribute in workbook.xml and nothing else; the serial numbers of date cells are
  // written as given, so the test must choose serials for that date system.
  bool date1904 = false;
  // Written as it stands and never compared with the rows, so a test can claim a range that
  // differs from the real one.
  std::string dimension;                // the sheet's dimension ref; none when empty
  bool numberRows = true;               // rows and cells carry their r attributes
  // Matched to the rows by index; a row past the end of this list gets its position plus one. Two
  // rows with {3, 7} are written as rows 3 and 7.
  std::vector<std::size_t> rowNumbers;  // the rows' numbers when set (gaps allowed), else 1, 2, ...
  // No shared strings are collected in this case and the string table is written empty, so the XML
  // should carry its texts inline.
  std::string rawSheet;                 // the first sheet's XML as it stands (the rows are then unused)
  // Replaces the default formats as a whole; date and fixed cells still write styles 1, 2 and 3,
  // which then point into this part's own list.
  std::string rawStyles;                // the styles part as it stands, when set
};

// Makes text fit for both element content and double-quoted attributes. Each source byte is looked
// at once, so the ampersand of an entity just written isn't escaped again. The bytes of a
// multi-byte UTF-8 character are never equal to these ASCII signs and pass through unchanged.
inline std::string XmlEscaped(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
  return out;
}

// Letters come out last to first, hence the insertion at the front. Column 28 gives 27 % 26 = 1, a
// B, then 27 / 26 = 1, an A: "AB". Zero gives an empty name.
inline std::string ColumnName(std::size_t column) {  // from 1
  std::string name;
  // One is taken off before both the remainder and the division because the letters count from 1
  // and there is no zero digit: 26 must give Z and stop, not carry into a second letter.
  for (; column > 0; column = (column - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (column - 1) % 26));
  return name;
}

// Adds one deflated entry to an open zip. When the entry can't be opened there is nothing to close
// and it returns at once; after that point the entry is closed whether or not the write worked.
inline bool AddZipEntry(zipFile zip, const char* name, const std::string& data) {
  if (zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION) !=
      ZIP_OK)
    return false;
  const bool ok = zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
  // The close stands first in the condition so that it runs even after a failed write; with ok
  // first, the entry would stay open.
  return zipCloseFileInZip(zip) == ZIP_OK && ok;
}

// Turns the rows into the worksheet XML and appends each new shared text to shared, whose order
// gives the indexes stored in the cells. The caller must write the string table from the same
// vector, in the same order.
inline std::string SheetXml(const std::vector<FixtureRow>& rows, const XlsxOptions& options,
                            std::vector<std::string>& shared) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
  if (!options.dimension.empty()) xml += "<dimension ref=\"" + options.dimension + "\"/>";
  xml += "<sheetData>";
  // Keeps the position of each text already in the table, so a repeated text is found without
  // searching the vector.
  std::map<std::string, std::size_t> index;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const std::size_t number = r < options.rowNumbers.size() ? options.rowNumbers[r] : r + 1;
    xml += options.numberRows ? "<row r=\"" + std::to_string(number) + "\">" : std::string("<row>");
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const FixtureCell& cell = rows[r][c];
      // Skipped before anything is written, yet c still counts it, which keeps the column letters
      // of later cells right.
      if (cell.kind == FixtureCell::Kind::kEmpty) continue;
      std::string head = "<c";
      if (options.numberRows) head += " r=\"" + ColumnName(c + 1) + std::to_string(number) + "\"";
      // The escaped form is for texts written straight into the sheet. Shared texts go into the
      // table unescaped, since WriteXlsx escapes them when it writes the items; doing both would
      // escape twice.
      const std::string v = XmlEscaped(cell.value);
      switch (cell.kind) {
        case FixtureCell::Kind::kShared: {
          // One item per distinct text, as a spreadsheet writes them.
          auto [at, added] = index.emplace(cell.value, shared.size());
          // The position offered to emplace is the table's size before this push, which is where a
          // new text lands. Texts a, b, a give the indexes 0, 1, 0 and two items.
          if (added) shared.push_back(cell.value);
          xml += head + " t=\"s\"><v>" + std::to_string(at->second) + "</v></c>";
          break;
        }
        case FixtureCell::Kind::kInline:
          // The preserve attribute keeps leading and trailing blanks, which a reader may otherwise
          // drop.
          xml += head + " t=\"inlineStr\"><is><t xml:space=\"preserve\">" + v + "</t></is></c>";
          break;
        case FixtureCell::Kind::kRich: {
          xml += head + " t=\"inlineStr\"><is>";
          std::size_t from = 0;
          // Runs at least once, so an empty value still writes one empty run. For "ab|c" the first
          // bar is at 2 and the run is substr(0, 2); from then becomes 3.
          for (;;) {
            const auto bar = cell.value.find('|', from);
            // In the last run bar is npos, and npos - from is a huge count that substr cuts at the
            // end of the text. With a trailing bar, from equals the size, which substr allows and
            // answers with an empty string.
            xml += "<r><rPr><b/></rPr><t xml:space=\"preserve\">" + XmlEscaped(cell.value.substr(from, bar - from)) +
                   "</t></r>";
            if (bar == std::string::npos) break;
            from = bar + 1;
          }
          // A phonetic hint, which is not part of the cell's text. A reader that joins all t
          // elements would wrongly end the value with "ignored".
          xml += "<rPh sb=\"0\" eb=\"1\"><t>ignored</t></rPh></is></c>";
          break;
        }
        case FixtureCell::Kind::kFormulaText:
          // A formula's text result sits directly in v, with type str, and doesn't go through the
          // shared table.
          xml += head + " t=\"str\"><f>A1&amp;\"\"</f><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kNumber:
          xml += head + "><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kDate:
          // The cell holds a plain number; what makes it a date is style 1, the second entry of
          // cellXfs counting from zero, with the built-in date format 14.
          xml += head + " s=\"1\"><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kCustomDate:
          xml += head + " s=\"2\"><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kFixed:
          // Style 3 is a custom format too, but a numeric one with a unit in quotes, so a reader
          // can't take every custom format for a date.
          xml += head + " s=\"3\"><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kBool:
          xml += head + " t=\"b\"><v>" + v + "</v></c>";
          break;
        case FixtureCell::Kind::kError:
          xml += head + " t=\"e\"><v>" + v + "</v></c>";
          break;
        // Never reached, as empty cells were skipped above; it keeps the switch covering each
        // kind.
        case FixtureCell::Kind::kEmpty:
          break;
      }
    }
    xml += "</row>";
  }
  return xml + "</sheetData></worksheet>";
}

// Writes the workbook; false when the file could not be written.
inline bool WriteXlsx(const std::string& path, const std::vector<FixtureRow>& rows, const XlsxOptions& options = {}) {
  std::vector<std::string> shared;
  // Must come before the string table is built, because SheetXml fills shared as it goes.
  const std::string sheet = options.rawSheet.empty() ? SheetXml(rows, options, shared) : options.rawSheet;
  std::string strings =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"" +
      std::to_string(shared.size()) + "\" uniqueCount=\"" + std::to_string(shared.size()) + "\">";
  for (const std::string& s : shared) strings += "<si><t xml:space=\"preserve\">" + XmlEscaped(s) + "</t></si>";
  strings += "</sst>";
  // The package's root relationships: a reader starts here to find the workbook part.
  const std::string rels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
      "Target=\"xl/workbook.xml\"/></Relationships>";
  // The explicit std::string makes the additions string concatenation; the literal and the result
  // of the conditional are both plain pointers, which can't be added.
  const std::string workbook =
      std::string(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook "
          "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><workbookPr") +
      (options.date1904 ? " date1904=\"1\"" : "") +
      "/><sheets><sheet name=\"色号\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"Other\" sheetId=\"2\" "
      "r:id=\"rId8\"/></sheets></workbook>";
  // The first sheet has rId7, which leads to sheet2.xml, while Other has rId8 and leads to
  // sheet1.xml. Taking the sheets by id order, by list order or by file name gives the wrong one.
  const std::string workbookRels =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId8\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet1.xml\"/>"
      "<Relationship Id=\"rId7\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
      "Target=\"worksheets/sheet2.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>"
      "<Relationship Id=\"rId3\" "
      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/></Relationships>";
  // The order of the xf entries is what cells refer to: 0 general, 1 built-in format 14, 2 the
  // custom date 164, 3 the custom number 165. A new format belongs at the end, or the style
  // numbers in SheetXml shift.
  const std::string styles =
      !options.rawStyles.empty()
          ? options.rawStyles
          : "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts count=\"2\">"
            "<numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;kg&quot;\"/></numFmts>"
            "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
            "</cellXfs></styleSheet>";
  // The first sheet of workbook.xml is the second part: the reader must follow the rels.
  const std::string other =
      "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row></sheetData>"
      "</worksheet>";
  // Creates the archive anew instead of appending to one already at this path.
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  // Stops at the first part that fails; the parts after it are then not attempted.
  bool ok = AddZipEntry(zip, "_rels/.rels", rels) && AddZipEntry(zip, "xl/workbook.xml", workbook) &&
            AddZipEntry(zip, "xl/_rels/workbook.xml.rels", workbookRels) && AddZipEntry(zip, "xl/styles.xml", styles) &&
            AddZipEntry(zip, "xl/sharedStrings.xml", strings) && AddZipEntry(zip, "xl/worksheets/sheet1.xml", other) &&
            AddZipEntry(zip, "xl/worksheets/sheet2.xml", sheet);
  // The close comes first in the condition so the handle is released even when a part failed, and
  // a failed close also makes the result false.
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  return ok;
}

}  // namespace loom::excel::testing
