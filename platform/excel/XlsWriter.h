// An Excel 97-2003 workbook (.xls: BIFF8 in a compound file) holding one sheet
// "Sheet1". A cell is a shared string formatted "@", or, in a number column
// below the first row, a number shown with the column's decimals when its text
// is one; every cell has a thin border on each side; column widths fit the
// longest text (a wide CJK character counts as two). Cells are read from the caller twice (strings,
// then cells) and streamed to the file, so memory grows with the distinct
// strings only. Qt-free.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The decimals a number column shows (0 to kMaxXlsDecimals) by column; kXlsTextColumn (or a
// column past the end) keeps text cells.
inline constexpr int kXlsTextColumn = -1;
inline constexpr int kMaxXlsDecimals = 6;
using XlsNumberColumns = std::vector<int>;

// Checks the size, then writes the workbook of the table from the start of `out` (the layout is
// worked out before the first byte, so the stream needs no seeking).
XlsResult WriteXlsTable(std::FILE* out, std::size_t rows, std::size_t columns, const XlsCellReader& cell,
                        const XlsNumberColumns& numberColumns = {});
// The number a cell text stands for: an optional "-", digits, an optional "." with digits, nothing
// else; false for any other text.
bool ParseXlsNumber(std::u16string_view text, double& value);
// Whether a table of that size fits one sheet.
bool FitsXlsSheet(std::size_t rows, std::size_t columns);

// The width of a text in character cells: wide (CJK, full-width) characters count two.
std::size_t DisplayWidth(std::u16string_view text);

}  // namespace loom::excel
