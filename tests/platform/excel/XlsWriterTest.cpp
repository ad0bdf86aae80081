// The .xls writer against xlrd: shapes that exercise the shared-string continuation records, the
// allocation-table extension of large files and the sheet limits.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "XlsWriter.h"

namespace {

using loom::excel::WriteXlsTable;
using loom::excel::XlsResult;

// Gives each test a scratch directory that goes away with it. The tests write a table through
// Write, which takes the cells from a callback, and then let a Python script with xlrd read the
// file back as text, so an independent reader judges the result. ReadBack probes single cells of
// large tables, while the number test dumps the whole sheet with its formats. Limits, text widths
// and number parsing are checked on the return values alone.
struct TempDir {
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "loomxls-XXXXXX").string();
    // mkdtemp fills in the X's within the buffer itself, so it needs a writable string.
    path = mkdtemp(pattern.data());
  }
  ~TempDir() {
    // With an error code the removal reports failure without throwing, as a destructor must not
    // let an exception out.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};

XlsResult Write(const std::filesystem::path& file, size_t rows, size_t columns, const loom::excel::XlsCellReader& cell,
                const loom::excel::XlsNumberColumns& numberColumns = {}) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  // Called even when the file could not be opened: the writer answers a null file with
  // kWriteError, as a test below checks.
  const XlsResult result = WriteXlsTable(out, rows, columns, cell, numberColumns);
  // Closing flushes the data, which has to be on disk before xlrd opens the file.
  if (out) std::fclose(out);
  return result;
}

// "rows columns" then, for each probe "r,c", the cell's text and whether it is a text cell.
std::string ReadBack(const std::filesystem::path& file, const std::string& probes) {
  const std::filesystem::path script = file.string() + ".py", out = file.string() + ".txt";
  std::ofstream(script) << "import sys, xlrd\n"
                           "s = xlrd.open_workbook(sys.argv[1], formatting_info=True).sheet_by_name('Sheet1')\n"
                           "o = open(sys.argv[2], 'w', encoding='utf-8')\n"
                           "o.write('%d %d\\n' % (s.nrows, s.ncols))\n"
                           "for p in sys.argv[3].split():\n"
                           "    r, c = map(int, p.split(','))\n"
                           "    o.write('%s|%d\\n' % (s.cell_value(r, c), s.cell(r, c).ctype))\n";
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' '" + out.string() + "' '" + probes + "'";
  // This text matches none of the expected results, so a failed script fails the comparison
  // visibly.
  if (std::system(command.c_str()) != 0) return "<xlrd failed>";
  std::ifstream in(out);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(XlsWriterTest, LargeAndLongTablesReadBack) {
  TempDir dir;
  struct Case {
    const char* name;
    size_t rows, columns;
    std::function<std::u16string(size_t, size_t)> text;
    std::string probes, expected;
  };
  // 9000 UTF-16 units take 18,000 bytes, while one record holds at most 8224.
  const std::u16string longText(9000, u'长');  // longer than one record: split over CONTINUE
  std::string longUtf8;
  // The same character in UTF-8, three bytes each, since the script writes its output in that
  // encoding.
  for (int i = 0; i < 9000; ++i) longUtf8 += "\xE9\x95\xBF";
  // The last cell of the full sheet is (65535 + 7) % 26 = 22, the letter w. In the long table the
  // text ends in the last digit of its row number, so row 5 must give "5". An empty text reads
  // back as a blank cell, type 6.
  const Case cases[] = {
      {"every row of a sheet, over 109 allocation sectors", loom::excel::kMaxXlsRows, 8,
       [](size_t r, size_t c) { return std::u16string(1, u'a' + (r + c) % 26); }, "0,0 65535,7", "65536 8\na|1\nw|1\n"},
      {"long strings across records", 40, 3,
       [&](size_t r, size_t c) { return c == 1 ? longText + std::u16string(1, u'0' + r % 10) : u"x"; }, "39,0 5,1",
       "40 3\nx|1\n" + longUtf8 + "5|1\n"},
      {"the widest sheet", 2, loom::excel::kMaxXlsColumns, [](size_t, size_t c) { return c ? u"" : u"001"; },
       "0,0 1,255", "2 256\n001|1\n|6\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir.path / "t.xls";
    // The callback returns only a view, so the text needs an owner outside it. The view holds
    // until the next cell is asked for.
    std::u16string keep;
    ASSERT_EQ(Write(file, c.rows, c.columns,
                    [&](size_t r, size_t col) -> std::u16string_view {
                      keep = c.text(r, col);
                      return keep;
                    }),
              XlsResult::kWritten);
    EXPECT_EQ(ReadBack(file, c.probes), c.expected);
  }
}

TEST(XlsWriterTest, RefusesWhatOneSheetCannotHold) {
  TempDir dir;
  const auto file = dir.path / "t.xls";
  auto cell = [](size_t, size_t) { return std::u16string_view(u"x"); };
  EXPECT_EQ(Write(file, loom::excel::kMaxXlsRows + 1, 1, cell), XlsResult::kTooLarge);
  EXPECT_EQ(Write(file, 1, loom::excel::kMaxXlsColumns + 1, cell), XlsResult::kTooLarge);
  // Opening for writing has already made the file, so size 0 shows that the refusal came before
  // the first byte.
  EXPECT_EQ(std::filesystem::file_size(file), 0u) << "nothing is written";
  EXPECT_EQ(Write(file, 0, 3, cell), XlsResult::kEmpty);
  EXPECT_EQ(WriteXlsTable(nullptr, 1, 1, cell), XlsResult::kWriteError);
}

TEST(XlsWriterTest, DisplayWidthCountsWideCharactersTwice) {
  EXPECT_EQ(loom::excel::DisplayWidth(u"K01"), 3u);
  EXPECT_EQ(loom::excel::DisplayWidth(u"款号A"), 5u);
  // Full-width brackets and digits count twice as well: three characters give 6.
  EXPECT_EQ(loom::excel::DisplayWidth(u"（１）"), 6u);
}

// A number column stores, below its caption, every text that is a number as a number cell shown with
// the column's decimals; its other texts, the captions and the text columns stay text.
TEST(XlsWriterTest, NumberColumnsHoldNumbersWithTheirDecimals) {
  TempDir dir;
  const auto file = dir.path / "n.xls";
  const std::vector<std::vector<std::u16string>> table = {
      {u"数量", u"单价", u"款号", u"重量"},
      {u"70", u"48.50", u"001", u"1.2500"},
      {u"-3", u"0.00", u"K02", u""},
      {u"计数=2", u"1e5", u"12", u"12."},
  };
  // One entry per column: the number of decimals, or -1 for a text column. In the -1 column "001"
  // keeps its zeros and "12" stays text.
  ASSERT_EQ(Write(file, table.size(), 4, [&](size_t r, size_t c) -> std::u16string_view { return table[r][c]; },
                  {0, 2, -1, 4}),
            XlsResult::kWritten);
  // Value|type (1 text, 2 number, 6 blank)|the cell's number format.
  const std::filesystem::path script = file.string() + ".py", out = file.string() + ".txt";
  std::ofstream(script) << "import sys, xlrd\n"
                           "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                           "s = b.sheet_by_name('Sheet1')\n"
                           "o = open(sys.argv[2], 'w', encoding='utf-8')\n"
                           "for r in range(s.nrows):\n"
                           "    o.write(' '.join('%s|%d|%s' % (s.cell_value(r, c), s.cell(r, c).ctype, "
                           "b.format_map[b.xf_list[s.cell_xf_index(r, c)].format_key].format_str) "
                           "for c in range(s.ncols)) + '\\n')\n";
  const std::string command =
      "/usr/bin/python3 '" + script.string() + "' '" + file.string() + "' '" + out.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(out);
  // The extra brackets keep this from being parsed as a function declaration.
  const std::string read((std::istreambuf_iterator<char>(in)), {});
  // xlrd gives numbers as floating point, so 70 prints as 70.0 and "48.50" as 48.5; the decimals
  // survive only in the cell format. Texts such as 1e5 and "12." stay text with the format @ even
  // in number columns.
  EXPECT_EQ(read,
            "数量|1|@ 单价|1|@ 款号|1|@ 重量|1|@\n"
            "70.0|2|0 48.5|2|0.00 001|1|@ 1.25|2|0.0000\n"
            "-3.0|2|0 0.0|2|0.00 K02|1|@ |6|@\n"
            "计数=2|1|@ 1e5|1|@ 12|1|@ 12.|1|@\n");
}

TEST(XlsWriterTest, OnlyPlainDecimalTextsAreNumbers) {
  double value = 0;
  // Leading zeros do not stop a text from being a number, so codes like 0012 keep their zeros only
  // in a text column.
  for (const char16_t* text : {u"0", u"-12", u"3.25", u"0012"}) EXPECT_TRUE(loom::excel::ParseXlsNumber(text, value));
  EXPECT_TRUE(loom::excel::ParseXlsNumber(u"-0.5", value));
  // The minus must survive although the whole part is 0.
  EXPECT_EQ(value, -0.5);
  const char16_t* others[] = {u"", u"-", u"1e5", u"+1", u" 1", u"1 ", u"1.", u".5", u"1,000", u"nan", u"1.2.3"};
  for (size_t i = 0; i < std::size(others); ++i) EXPECT_FALSE(loom::excel::ParseXlsNumber(others[i], value)) << i;
}

}  // namespace
