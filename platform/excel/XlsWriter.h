// An Excel 97-2003 workbook (.xls: BIFF8 in a compound file) holding one sheet
// "Sheet1" of text cells. Every cell is a shared string formatted "@" with a
// thin border on each side; column widths fit the longest text (a wide CJK
// character counts as two). Cells are read from the caller twice (strings,
// then cells) and streamed to the file, so memory grows with the distinct
// strings only. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace loom::excel {

inline constexpr std::size_t kMaxXlsRows = 65536;
inline constexpr std::size_t kMaxXlsColumns = 256;

// The text of the cell at (row, column), both from 0. The view must stay valid until the next call.
using XlsCellReader = std::function<std::u16string_view(std::size_t row, std::size_t column)>;

enum class XlsResult {
  kWritten,
  kEmpty,       // no rows or no columns
  kTooLarge,    // beyond kMaxXlsRows or kMaxXlsColumns; nothing written
  kWriteError,  // the file could not be written (a part may be left)
};

// Checks the size, then writes the workbook of the table from the start of `out` (the layout is
// worked out before the first byte, so the stream needs no seeking).
XlsResult WriteXlsTable(std::FILE* out, std::size_t rows, std::size_t columns, const XlsCellReader& cell);
// Whether a table of that size fits one sheet.
bool FitsXlsSheet(std::size_t rows, std::size_t columns);

// The width of a text in character cells: wide (CJK, full-width) characters count two.
std::size_t DisplayWidth(std::u16string_view text);

}  // namespace loom::excel
