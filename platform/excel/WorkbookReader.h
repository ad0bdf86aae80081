// Reading the first sheet of a workbook row by row: .xlsx (a zip of XML parts) or .xls (Excel
// 97-2003), told apart by the file's first bytes. Cells come as the texts a spreadsheet's automation
// gives: empty and error cells "", dates "%Y/%m/%d", booleans "0"/"1", numbers in their shortest
// round-trip form, the rest as text. Nothing of the file is run. An .xlsx sheet is read as a stream
// (memory bounded by one row besides the shared strings). Qt-free.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace loom::excel {

enum class WorkbookOpen {
  kOpened,
  kNoFile,       // missing or unreadable
  kNotWorkbook,  // neither an .xlsx nor an .xls
  kDamaged,      // a workbook whose parts could not be read
};

// One sheet, read from its first row on.
class WorkbookSheetReader {
 public:
  virtual ~WorkbookSheetReader() = default;
  // The next row of the used range, counted from 1 (rows without cells inside the range come as
  // empty rows), with its cells from column 1 up to its last non-empty one; false at the end or on
  // an error (Error() then tells which).
  virtual bool NextRow(std::size_t& row, std::vector<std::u16string>& cells) = 0;
  // Empty unless reading stopped on a damaged part.
  const std::string& Error() const { return m_error; }

 protected:
  std::string m_error;
};

struct WorkbookOpenResult {
  WorkbookOpen status = WorkbookOpen::kNoFile;
  std::unique_ptr<WorkbookSheetReader> sheet;  // set when opened
  std::string error;                           // what failed otherwise
};

// The workbook's first sheet (the first of workbook.xml in an .xlsx, sheet 0 of an .xls).
WorkbookOpenResult OpenFirstSheet(const std::string& utf8Path);

// Cell texts, as the reader makes them.
// The shortest text that reads back as the same number ("12.5", "3", "-0.1").
std::u16string NumberCellText(double value);
// The day of a serial date (days from 1899-12-30, or from 1904-01-01 with the 1904 flag) as
// "%Y/%m/%d"; empty for a serial beyond the years 1–9999.
std::u16string SerialDateText(double serial, bool date1904);
// Whether a number format shows a date: the built-in ids 14–22 and 45–47 (and the Chinese
// locale's built-in date ids 27–36, 50–58), or a format code with a date or time part outside
// quotes, escapes and brackets.
bool IsDateNumberFormat(int formatId, std::string_view formatCode);

}  // namespace loom::excel
