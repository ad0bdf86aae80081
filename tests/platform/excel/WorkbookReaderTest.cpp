// The workbook reader: the cell texts of every cell kind from a generated .xlsx and from an .xls
// that python3-xlwt writes, the used range's empty rows, and files that are no workbook.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WorkbookReader.h"
#include "XlsxFixture.h"

namespace fs = std::filesystem;
using namespace loom::excel;
using namespace loom::excel::testing;

namespace {

// Writes workbooks into a scratch directory, opens each with OpenFirstSheet and compares the rows
// that come back. ReadAll is the common path: it drains the sheet through NextRow and then keeps
// the row numbers, the cells and the final error side by side. Most sheets come from the fixture
// writer, either as cells or as raw XML for shapes it would not produce, while the .xls file is
// made by a Python script. Damage inside a sheet is expected as an error after the good rows, and
// damage to the whole file as an open status.
class WorkbookReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id gives test processes running at the same time separate directories. Within
    // one process the tests share the name, and TearDown clears it between them.
    m_dir = fs::temp_directory_path() / ("workbook_reader_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

  struct ReadSheet {
    WorkbookOpen status = WorkbookOpen::kNoFile;
    // Counted from 1 as in the sheet and parallel to rows. The numbers can jump where the reader
    // skips a long gap, so they cannot be derived from the index.
    std::vector<std::size_t> rowNumbers;
    std::vector<std::vector<std::u16string>> rows;
    // Empty when the sheet ended normally.
    std::string error;
  };
  static ReadSheet ReadAll(const std::string& path) {
    ReadSheet out;
    WorkbookOpenResult opened = OpenFirstSheet(path);
    out.status = opened.status;
    // With no sheet there is nothing to read; the caller sees only the status.
    if (!opened.sheet) return out;
    std::size_t row = 0;
    std::vector<std::u16string> cells;
    while (opened.sheet->NextRow(row, cells)) {
      out.rowNumbers.push_back(row);
      // Stores a copy, because the same vector is handed to NextRow again for the next row.
      out.rows.push_back(cells);
    }
    // Asked only after NextRow has returned false, since both the normal end and damage stop the
    // loop and the error alone tells them apart.
    out.error = opened.sheet->Error();
    return out;
  }

  fs::path m_dir;
};

struct CellCase {
  const char* what;
  FixtureCell cell;
  std::u16string text;
};

TEST_F(WorkbookReaderTest, CellsReadAsTheAutomationGivesThem) {
  // Dates are serial day numbers: 45292 is 2024/01/01, and 45351 is 59 days later, 2024/02/29. The
  // .75 in 45292.75 is a time of day and is dropped. The long binary fraction must come back in
  // its short form, 0.1.
  const std::vector<CellCase> cases = {
      {"shared string", Text("色号"), u"色号"},
      {"blanks kept", Text(" C1  x "), u" C1  x "},
      {"inline string", Inline("藏青 "), u"藏青 "},
      {"rich runs joined, phonetic left out", Rich("深|蓝|色"), u"深蓝色"},
      {"formula text", FormulaText("A&B"), u"A&B"},
      {"decimal", Number("12.5"), u"12.5"},
      {"whole number", Number("3"), u"3"},
      {"stored binary fraction", Number("0.10000000000000001"), u"0.1"},
      {"negative", Number("-2.25"), u"-2.25"},
      {"large", Number("123456789012"), u"123456789012"},
      {"built-in date", Date("45292"), u"2024/01/01"},
      {"date with time of day", Date("45292.75"), u"2024/01/01"},
      {"custom date format", CustomDate("45351"), u"2024/02/29"},
      {"custom non-date format keeps the number", Fixed("7.5"), u"7.5"},
      {"true", Bool(true), u"1"},
      {"false", Bool(false), u"0"},
      {"error", Error(), u""},
      {"empty", Empty(), u""},
  };
  FixtureRow row;
  // All the cases share one row, one column each, so the position in the row is also the index of
  // the case.
  for (const CellCase& c : cases) row.push_back(c.cell);
  // The last case is an empty cell, so a text after it ends the row at a filled cell and makes the
  // size check below exact: 18 cases and this one give 19.
  row.push_back(Text("end"));
  const std::string path = PathOf("cells.xlsx");
  ASSERT_TRUE(WriteXlsx(path, {row}));
  const ReadSheet sheet = ReadAll(path);
  ASSERT_EQ(sheet.status, WorkbookOpen::kOpened);
  ASSERT_EQ(sheet.rows.size(), 1u);
  ASSERT_EQ(sheet.rows[0].size(), cases.size() + 1);
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(sheet.rows[0][i], cases[i].text) << cases[i].what;
  EXPECT_TRUE(sheet.error.empty());
}

TEST_F(WorkbookReaderTest, The1904FlagMovesSerialDates) {
  const std::string path = PathOf("1904.xlsx");
  XlsxOptions options;
  options.date1904 = true;
  // In the 1904 system serial 0 is 1904/01/01. That year is a leap year of 366 days, so serial 366
  // is 1905/01/01.
  ASSERT_TRUE(WriteXlsx(path, {{Date("0"), Date("366")}}, options));
  const ReadSheet sheet = ReadAll(path);
  ASSERT_EQ(sheet.rows.size(), 1u);
  EXPECT_EQ(sheet.rows[0], (std::vector<std::u16string>{u"1904/01/01", u"1905/01/01"}));
}

TEST_F(WorkbookReaderTest, UsedRangeGivesRowsWithoutCellsAsEmptyRows) {
  struct Case {
    const char* what;
    XlsxOptions options;
    std::vector<std::size_t> rowNumbers;
    std::vector<std::u16string> firstCells;  // "" for a row without cells
    std::vector<std::u16string> firstRow;
  };
  XlsxOptions gaps;
  // Puts the two rows written below at 1 and 3, so the reader has to supply row 2.
  gaps.rowNumbers = {1, 3};
  XlsxOptions dimension = gaps;
  // The declared range reaches row 5 while the last written row is 3, so rows 4 and 5 must come
  // back empty.
  dimension.dimension = "A1:C5";
  XlsxOptions unnumbered;
  // Without references a skipped cell leaves no trace: "a" and "c" become neighbours, where the
  // numbered cases give "a", "" and "c".
  unnumbered.numberRows = false;
  const std::vector<Case> cases = {
      {"a gap inside the rows", gaps, {1, 2, 3}, {u"a", u"", u"x"}, {u"a", u"", u"c"}},
      {"trailing rows of the dimension", dimension, {1, 2, 3, 4, 5}, {u"a", u"", u"x", u"", u""}, {u"a", u"", u"c"}},
      {"rows and cells without references follow one another", unnumbered, {1, 2}, {u"a", u"x"}, {u"a", u"c"}},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("range.xlsx");
    // The cases share one path, so the previous workbook goes first and each case reads only what
    // it wrote.
    fs::remove(path);
    ASSERT_TRUE(WriteXlsx(path, {{Text("a"), Empty(), Text("c")}, {Text("x")}}, c.options)) << c.what;
    const ReadSheet sheet = ReadAll(path);
    EXPECT_EQ(sheet.rowNumbers, c.rowNumbers) << c.what;
    std::vector<std::u16string> first;
    // A row without cells comes back as an empty vector, so its first cell must not be indexed.
    for (const auto& row : sheet.rows) first.push_back(row.empty() ? std::u16string() : row[0]);
    EXPECT_EQ(first, c.firstCells) << c.what;
    ASSERT_FALSE(sheet.rows.empty()) << c.what;
    EXPECT_EQ(sheet.rows[0], c.firstRow) << c.what;
  }
}

TEST_F(WorkbookReaderTest, PrefixedElementsAndADamagedSheet) {
  struct Case {
    const char* what;
    std::string sheet;
    std::vector<std::vector<std::u16string>> rows;
    // Whether an error is expected after the rows. A row that breaks off is not given in part; the
    // rows before it are.
    bool damaged;
  };
  const std::vector<Case> cases = {
      {"elements with a namespace prefix",
       "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>"
       "<x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>前缀</x:t></x:is></x:c>"
       "<x:c r=\"B1\"><x:v>2</x:v></x:c></x:row></x:sheetData></x:worksheet>",
       {{u"前缀", u"2"}},
       false},
      {"an attribute holding '>' and a self-closed row",
       "<worksheet><sheetData><row r=\"1\" spans=\"1:2\" x14ac:note=\"a>b\"><c r=\"A1\" t=\"str\"><v>&lt;x&gt; "
       "&amp;</v></c></row><row r=\"2\"/><row r=\"3\"><c r=\"A3\"><v>1</v></c></row></sheetData></worksheet>",
       {{u"<x> &"}, {}, {u"1"}},
       false},
      {"cut off inside a row",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</v>",
       {{u"1"}},
       true},
      {"a row that is no XML",
       "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>2</c></row>"
       "</sheetData></worksheet>",
       {{u"1"}},
       true},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("raw.xlsx");
    fs::remove(path);
    XlsxOptions options;
    // Replaces the generated sheet part as a whole, which is why no rows are passed to WriteXlsx.
    options.rawSheet = c.sheet;
    ASSERT_TRUE(WriteXlsx(path, {}, options)) << c.what;
    const ReadSheet sheet = ReadAll(path);
    // The fault lies in the rows, so opening still succeeds and the error appears only while
    // reading.
    ASSERT_EQ(sheet.status, WorkbookOpen::kOpened) << c.what;
    EXPECT_EQ(sheet.rows, c.rows) << c.what;
    EXPECT_EQ(!sheet.error.empty(), c.damaged) << c.what << ": " << sheet.error;
  }
}

// Small crafted files that once read without end, took gigabytes or crashed: each now ends within
// the format's limits (1,048,576 rows, 16,384 columns), after a long run of empty rows, or on an
// element nested or sized as no workbook's is.
TEST_F(WorkbookReaderTest, CraftedSheetsEndWithinTheFormatsLimits) {
  const std::string head = "<worksheet><sheetData>";
  const std::string oneRow = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  const std::string tail = "</sheetData></worksheet>";
  std::string deepCell = "<row r=\"2\">";
  // The cells are never closed, so each one nests inside the one before.
  for (int i = 0; i < 200000; ++i) deepCell += "<c>";
  std::string wideRow = "<row r=\"2\">";
  // 20,000 cells in one row, more than the 16,384 columns of the format. They carry no references,
  // so the reader has to count them itself.
  for (int i = 0; i < 20000; ++i) wideRow += "<c><v>1</v></c>";
  wideRow += "</row>";
  struct Case {
    const char* what;
    std::string sheet;
    // The bound includes the empty rows given for gaps: row 1 and a run of 1000 empty ones make
    // 1001, and a filled row after the run makes one more.
    std::size_t maxRows;  // rows given at most
    std::size_t lastRow;  // the last row's number
    bool damaged;
  };
  // A long empty run ends without an error when nothing follows it, or jumps to the next filled
  // row, so the numbers can go straight to 900000. A row or cell outside the limits is damage.
  // Column XFD is 24 * 676 + 6 * 26 + 4 = 16384, the last one, so XFE is the first beyond it.
  const std::vector<Case> cases = {
      {"a used range of a billion rows", "<worksheet><dimension ref=\"A1:B1000000000\"/><sheetData>" + oneRow + tail,
       1 + 1000, 1001, false},
      {"a row numbered beyond the last row", head + oneRow + "<row r=\"999999999999\"><c><v>2</v></c></row>" + tail, 1,
       1, true},
      {"a row with cells far below a long gap",
       head + oneRow + "<row r=\"900000\"><c r=\"A900000\"><v>2</v></c></row>" + tail, 1 + 1000 + 1, 900000, false},
      {"a cell beyond the last column", head + oneRow + "<row r=\"2\"><c r=\"XFE2\"><v>2</v></c></row>" + tail, 1, 1,
       true},
      {"cells without references beyond the last column", head + oneRow + wideRow + tail, 1, 1, true},
      {"a row nested two hundred thousand levels", head + oneRow + deepCell + tail, 1, 1, true},
      {"a row of five megabytes", head + oneRow + "<row r=\"2\">" + std::string(5u << 20, ' ') + "</row>" + tail, 1, 1,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("crafted.xlsx");
    fs::remove(path);
    XlsxOptions options;
    options.rawSheet = c.sheet;
    ASSERT_TRUE(WriteXlsx(path, {}, options));
    // Repeated text packs so well that even the row of 5,242,880 blanks fits below 65,536 bytes.
    // The size of the file therefore says little about what reading it costs.
    EXPECT_LT(fs::file_size(path), 64u * 1024) << "a small file";
    const ReadSheet sheet = ReadAll(path);
    ASSERT_EQ(sheet.status, WorkbookOpen::kOpened);
    ASSERT_FALSE(sheet.rows.empty());
    EXPECT_EQ(sheet.rows[0], (std::vector<std::u16string>{u"1"}));
    // An upper bound is enough for the count, while the last row number below is exact.
    EXPECT_LE(sheet.rows.size(), c.maxRows);
    EXPECT_EQ(sheet.rowNumbers.back(), c.lastRow);
    EXPECT_EQ(!sheet.error.empty(), c.damaged) << sheet.error;
  }
}

TEST_F(WorkbookReaderTest, CraftedWholePartsAreRefused) {
  std::string deep;
  // Opened but never closed, so the depth grows with each element.
  for (int i = 0; i < 100000; ++i) deep += "<a>";
  struct Case {
    const char* what;
    std::string styles;
  } cases[] = {
      {"styles of twenty megabytes of blanks", "<styleSheet>" + std::string(20u << 20, ' ') + "</styleSheet>"},
      {"styles nested a hundred thousand levels", "<styleSheet>" + deep},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = PathOf("styles.xlsx");
    fs::remove(path);
    XlsxOptions options;
    // Only the styles part is replaced; the sheet with its single number is written as usual.
    options.rawStyles = c.styles;
    ASSERT_TRUE(WriteXlsx(path, {{Number("2")}}, options));
    // The styles are left out, as a missing part is: the cells still read.
    const ReadSheet sheet = ReadAll(path);
    ASSERT_EQ(sheet.status, WorkbookOpen::kOpened);
    EXPECT_EQ(sheet.rows, (std::vector<std::vector<std::u16string>>{{u"2"}}));
  }
}

TEST_F(WorkbookReaderTest, FilesThatAreNoWorkbook) {
  struct Case {
    const char* what;
    // Because an empty string stands for no file at all, the smallest content that makes a file is
    // one byte.
    std::string content;  // none: the file is not made
    WorkbookOpen status;
  };
  // A zip signature with no archive behind it counts as no workbook, while a compound file
  // signature is enough to be reported as damaged. The signatures and the zeros are built with
  // explicit lengths, so zero bytes do not cut them short.
  const std::vector<Case> cases = {
      {"missing", "", WorkbookOpen::kNoFile},
      {"text", "色号,颜色\nC1,红\n", WorkbookOpen::kNotWorkbook},
      {"empty file", "\x01", WorkbookOpen::kNotWorkbook},
      {"zip header without a zip", std::string("PK\x03\x04", 4) + "garbage", WorkbookOpen::kNotWorkbook},
      {"compound header without a workbook",
       std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'), WorkbookOpen::kDamaged},
  };
  for (const Case& c : cases) {
    const std::string path = PathOf("not.xlsx");
    fs::remove(path);
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // the reader opens the path.
    if (!c.content.empty()) std::ofstream(path, std::ios::binary) << c.content;
    const WorkbookOpenResult opened = OpenFirstSheet(path);
    EXPECT_EQ(opened.status, c.status) << c.what;
    EXPECT_EQ(opened.sheet == nullptr, c.status != WorkbookOpen::kOpened) << c.what;
  }
}

TEST_F(WorkbookReaderTest, AZipWithoutWorkbookPartIsDamaged) {
  const std::string path = PathOf("bare.zip");
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  ASSERT_TRUE(AddZipEntry(zip, "readme.txt", "hello"));
  // Closing writes the zip's central directory; before that the file is no complete archive.
  zipClose(zip, nullptr);
  // A sound zip is a possible workbook, so the lack of a workbook part is reported as damage and
  // not as another kind of file.
  EXPECT_EQ(OpenFirstSheet(path).status, WorkbookOpen::kDamaged);
}

TEST_F(WorkbookReaderTest, XlsCellsFromXlwt) {
  const std::string script = PathOf("make.py");
  const std::string path = PathOf("colours.xls");
  // The second sheet holds a text of its own, so reading the wrong sheet would show in the rows.
  std::ofstream(script) << "import sys, datetime, xlwt\n"
                           "wb = xlwt.Workbook(encoding='utf-8')\n"
                           "ws = wb.add_sheet('色号')\n"
                           "for c, t in enumerate(['色号', '颜色', '单价', '日期', '是否']): ws.write(0, c, t)\n"
                           "ws.write(1, 0, 'C1'); ws.write(1, 1, ' 藏青 '); ws.write(1, 2, 12.5)\n"
                           "ws.write(1, 3, datetime.date(2024, 2, 29), xlwt.easyxf(num_format_str='YYYY-MM-DD'))\n"
                           "ws.write(1, 4, True)\n"
                           "ws.write(2, 0, 'C2'); ws.write(2, 2, 3)\n"
                           "wb.add_sheet('Other').write(0, 0, 'wrong sheet')\n"
                           "wb.save(sys.argv[1])\n";
  const std::string command = "/usr/bin/python3 '" + script + "' '" + path + "'";
  // A missing Python module fails the test here with a hint instead of skipping it.
  ASSERT_EQ(std::system(command.c_str()), 0) << "python3-xlwt (scripts/install-deps) is needed";
  const ReadSheet sheet = ReadAll(path);
  ASSERT_EQ(sheet.status, WorkbookOpen::kOpened);
  ASSERT_EQ(sheet.rows.size(), 3u);
  EXPECT_EQ(sheet.rows[0], (std::vector<std::u16string>{u"色号", u"颜色", u"单价", u"日期", u"是否"}));
  EXPECT_EQ(sheet.rows[1], (std::vector<std::u16string>{u"C1", u" 藏青 ", u"12.5", u"2024/02/29", u"1"}));
  // The gap in the second column is filled with an empty text, but the row ends at its last cell:
  // 3 cells, although the heading row has 5.
  EXPECT_EQ(sheet.rows[2], (std::vector<std::u16string>{u"C2", u"", u"3"}));
  EXPECT_EQ(sheet.rowNumbers, (std::vector<std::size_t>{1, 2, 3}));
}

TEST(WorkbookCellTexts, DateFormatsAndNumbers) {
  struct Case {
    int id;
    const char* code;
    bool date;
  };
  // The built-in ids carry no code and are judged by number alone; from 164 on the code decides.
  // Letters in quotes, after a backslash or in a colour name do not count, so "day", \d and [Red]
  // leave a number format, while the bracketed hours in [h]:mm make it a date.
  for (const Case& c : std::vector<Case>{{14, "", true},
                                         {22, "", true},
                                         {45, "", true},
                                         {31, "", true},
                                         {0, "", false},
                                         {2, "0.00", false},
                                         {164, "yyyy/mm/dd", true},
                                         {164, "[$-F800]dddd, mmmm dd, yyyy", true},
                                         {164, "\"day\" 0", false},
                                         {164, "[Red]0.00", false},
                                         {164, "[h]:mm", true},
                                         {164, "0.00E+00", false},
                                         {164, "\\d 0", false},
                                         {164, "0;[Red]-0;\"m\"", false}})
    EXPECT_EQ(IsDateNumberFormat(c.id, c.code), c.date) << c.id << " " << c.code;
  EXPECT_EQ(NumberCellText(1e21), u"1E+21");
  // The sign of a negative zero must not reach the text.
  EXPECT_EQ(NumberCellText(-0.0), u"0");
  // Day 1 is 1899/12/31, so day 0 is 1899/12/30, the same base as an OLE date.
  EXPECT_EQ(SerialDateText(1, false), u"1899/12/31");
  // A serial too large for the calendar gives an empty text.
  EXPECT_EQ(SerialDateText(1e12, false), u"");
}

}  // namespace
