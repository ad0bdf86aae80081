/*
 * Holds the rules for the colour by size matrix of an order, working on plain row and column maps.
 * A row is gathered into MatrixRowValues and BuildMatrixRow writes it back whole, with its total
 * and percentages; NormaliseRow and EmptyMatrixRow both go through it, so a row's cells are made
 * in one place. Quantity texts read "40" or "12/40", and the row and page totals count the part
 * after the slash. The paste and remove functions return a new table with its rows keyed 0, 1, 2
 * and so on.
 */
#include "WeaveOrderMatrix.h"
#include "TextConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A field missing from this list counts as a size, so a new fixed column must be added here, or
// its text would be summed by MatrixRowTotal and set to "0" by ClearMatrixPieces.
constexpr const char16_t* kFixedFields[] = {
    u"MainColor",  u"MainColorNo", u"MatchColor", u"MatchColorNo",  u"SizeInfo",       u"SumNum", u"Marks",
    u"MainWeight", u"MatchWeight", u"gWeight",    u"MainColorInfo", u"MatchColorInfo", u"RowNo"};

// Kinds of the matrix cells.
constexpr BYTE kKindOptions = 5;
constexpr BYTE kKindBar = 8;
constexpr BYTE kKindPick = 14;
constexpr BYTE kKindHideZero = 15;
constexpr BYTE kValueReal = 4;

void AddColumn(tag_GridCtrl_TableAtrri& attr, int index, const CString& field, const CString& caption, int shown,
               int editable, int width, int sumType) {
  AddTableColumn(&attr, index, field, caption, CString(), CString(), shown, editable, width, 1, 0, sumType, 18, 0, 0,
                 CString());
}

// |a| / |b| x 100 truncated; 1 when b is 0.
int Percentage(int done, int ordered) {
  if (ordered == 0) return 1;
  return static_cast<int>(std::fabs(static_cast<double>(done)) / std::fabs(static_cast<double>(ordered)) * 100.0);
}

}  // namespace

BOOL IsSizeField(const CString& field) {
  for (const char16_t* fixed : kFixedFields)
    if (field == fixed) return FALSE;
  return TRUE;
}

CString StripCountPrefix(CString text) {
  const int slash = text.Find(u'/');
  return slash >= 0 ? text.Mid(slash + 1) : text;
}

// _wtoi stops at the slash, so "12/40" gives 12; callers that want the ordered 40 strip the prefix
// first.
int LeadingInt(const CString& text) { return _wtoi(text); }

// SpanIncluding returns the leading run of digits, which equals the whole text just when nothing
// else is in it; "12/40" and "-4" fail.
BOOL IsQuantityText(const CString& text) { return text.SpanIncluding(u"0123456789") == text ? TRUE : FALSE; }

void BuildMatrixColumns(const MatrixSizeOrder& order, const MatrixSizeSet& sizes, tag_GridCtrl_TableAtrri& attr) {
  attr.mapColumns.clear();
  attr.mapColIndex.clear();
  const struct {
    const char16_t* field;
    const char16_t* caption;
  } colours[] = {{u"MainColor", u"主色色号"},  {u"MainColorInfo", u"主色颜色"},  {u"MainColorNo", u"主色缸号"},
                 {u"MatchColor", u"配色色号"}, {u"MatchColorInfo", u"配色颜色"}, {u"MatchColorNo", u"配色缸号"},
                 {u"RowNo", u"色组"}};
  // Column numbers start at 1 and run on without gaps through the colours, sizes and closing
  // columns; PasteInfoRows compares the clicked column with them.
  int index = 1;
  for (const auto& c : colours) AddColumn(attr, index++, c.field, c.caption, 0, 1, 150, 0);
  MatrixSizeSet added;
  // The walk follows the dictionary keys. With S, M, L in the order and L, S, XXL wanted, the
  // columns become S, L, XXL; added keeps a name listed under two keys from getting two columns.
  for (const auto& [key, name] : order) {
    if (!sizes.contains(name) || added.contains(name)) continue;
    AddColumn(attr, index++, name, name, 1, 1, 60, 5);
    added.insert(name);
  }
  for (const CString& name : sizes) {
    if (added.contains(name)) continue;
    AddColumn(attr, index++, name, name, 1, 1, 60, 5);
    added.insert(name);
  }
  AddColumn(attr, index++, u"gWeight", u"克重", 0, 1, 135, 5);
  AddColumn(attr, index++, u"SumNum", u"小计", 1, 0, 60, 5);
  AddColumn(attr, index, u"Marks", u"备注", 0, 1, 150, 0);
  attr.isShowSumBar = 1;
  attr.isEnableEdit = 1;
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isEnableHideCol = 0;
}

void CopyMatrixTableLook(const tag_GridCtrl_TableAtrri& from, tag_GridCtrl_TableAtrri& to) {
  to.DataRowHeight = from.DataRowHeight;
  to.iDataRowFont = from.iDataRowFont;
  to.TitleHeight = from.TitleHeight;
  to.TitleFont = from.TitleFont;
  to.FilterHeight = from.FilterHeight;
  to.FooterHeight = from.FooterHeight;
  to.FooterFont = from.FooterFont;
  to.isShowSortBar = from.isShowSortBar;
  to.isShowSumBar = from.isShowSumBar;
}

void CollectSizeColumns(const tag_GridCtrl_TableAtrri& attr, MatrixSizeSet& sizes) {
  sizes.clear();
  for (const auto& [field, column] : attr.mapColumns)
    if (IsSizeField(field)) sizes.insert(field);
}

void BuildMatrixRow(const MatrixRowValues& values, BOOL bCopyMode, GridRowMap& row) {
  row.clear();
  GridRowSetCell(row, u"RowNo", IntText(values.nRowNo));
  GridRowSetCell(row, u"MainColor", values.strMainColor, 0, kKindPick);
  GridRowSetCell(row, u"MainColorInfo", values.strMainColorInfo);
  GridRowSetCell(row, u"MainColorNo", values.strMainColorNo, 0, kKindOptions);
  GridRowSetCell(row, u"MatchColor", values.strMatchColor, 0, kKindPick);
  GridRowSetCell(row, u"MatchColorInfo", values.strMatchColorInfo);
  GridRowSetCell(row, u"MatchColorNo", values.strMatchColorNo, 0, kKindOptions);
  int done = 0;
  int ordered = 0;
  bool withNumbers = false;
  for (const auto& [size, value] : values.mapSizes) {
    int a = 0;
    int b = 0;
    const int slash = value.Find(u'/');
    if (slash >= 0) {
      a = LeadingInt(value.Left(slash));
      b = LeadingInt(value.Mid(slash + 1));
      // One size with a slash is enough to give the total that form: "12/40" and "5" make "12/45".
      withNumbers = true;
    } else {
      b = LeadingInt(value);
    }
    done += a;
    ordered += b;
    GridRowSetCell(row, size, bCopyMode ? CString(u"0") : value, 0, kKindHideZero, {}, {}, Percentage(a, b), -1);
    const auto id = values.mapCellIds.find(size);
    if (id != values.mapCellIds.end()) row[size].m_nValue3 = id->second;
  }
  CString weight;
  // NormaliseRow reads this text back, so a weight such as 1.23456 is 1.2346 after the row is
  // rebuilt.
  weight.Format(u"%.4f", values.dWeight);
  GridRowSetCell(row, u"gWeight", weight, kValueReal);
  CString total(u"0");
  if (!bCopyMode) {
    if (withNumbers)
      total.Format(u"%d/%d", done, ordered);
    else
      total = IntText(ordered);
  }
  GridRowSetCell(row, u"SumNum", total, 0, kKindBar, {}, {}, Percentage(done, ordered), -1);
  GridRowSetCell(row, u"Marks", values.strMarks);
}

CString MatrixCellText(const GridRowMap& row, const CString& field) {
  const auto it = row.find(field);
  return it == row.end() ? CString() : it->second.m_strText;
}

void NormaliseRow(const MatrixSizeSet& sizes, GridRowMap& row, BOOL bReset, double weight, BOOL bCopyMode) {
  if (bReset) row.clear();
  // The texts are copied out first because BuildMatrixRow empties this same row before it writes.
  MatrixRowValues values;
  values.strMainColor = MatrixCellText(row, u"MainColor");
  values.strMainColorInfo = MatrixCellText(row, u"MainColorInfo");
  values.strMainColorNo = MatrixCellText(row, u"MainColorNo");
  values.strMatchColor = MatrixCellText(row, u"MatchColor");
  values.strMatchColorInfo = MatrixCellText(row, u"MatchColorInfo");
  values.strMatchColorNo = MatrixCellText(row, u"MatchColorNo");
  values.strMarks = MatrixCellText(row, u"Marks");
  values.nRowNo = row.contains(u"RowNo") ? LeadingInt(MatrixCellText(row, u"RowNo")) : -1;
  values.dWeight = row.contains(u"gWeight") ? _wtof(MatrixCellText(row, u"gWeight")) : 0.0;
  // Sizes outside the set are lost here and new ones start at "0": a row with S and M, rebuilt for
  // M and L, keeps the quantity of M alone.
  for (const CString& size : sizes) values.mapSizes[size] = row.contains(size) ? MatrixCellText(row, size) : u"0";
  if (bReset) values.dWeight = weight;
  BuildMatrixRow(values, bCopyMode, row);
}

GridRowMap EmptyMatrixRow(const MatrixSizeSet& sizes, double weight, BOOL bCopyMode) {
  GridRowMap row;
  NormaliseRow(sizes, row, TRUE, weight, bCopyMode);
  return row;
}

int MatrixRowTotal(const GridRowMap& row) {
  int total = 0;
  for (const auto& [field, cell] : row)
    if (IsSizeField(field)) total += LeadingInt(StripCountPrefix(cell.m_strText));
  return total;
}

int MatrixTotalPieces(const GridTableMap& rows) {
  int total = 0;
  // This reads the stored totals and not the size cells, so a changed size counts here just after
  // SumNum has been brought up to date.
  for (const auto& [key, row] : rows) total += LeadingInt(StripCountPrefix(MatrixCellText(row, u"SumNum")));
  return total;
}

int SplitText(std::vector<CString>& pieces, CString text, const CString& separator) {
  if (text.IsEmpty() || separator.IsEmpty()) {
    if (!text.IsEmpty()) pieces.push_back(text);
    return text.IsEmpty() ? 0 : 1;
  }
  int count = 0;
  int from = 0;
  while (from < text.GetLength()) {
    const int at = text.Find(separator.GetString(), from);
    if (at < 0) {
      pieces.push_back(text.Mid(from));
      ++count;
      break;
    }
    // Neighbouring separators give an empty piece, so later cells keep their column: "a,,b" cut at
    // commas is "a", "" and "b".
    pieces.push_back(text.Mid(from, at - from));
    ++count;
    from = at + separator.GetLength();
  }
  return count;
}

ClipboardTable SplitClipboardTable(const CString& text) {
  ClipboardTable table;
  std::vector<CString> lines;
  SplitText(lines, text, u"\r\n");
  for (const CString& line : lines) {
    std::vector<CString> cells;
    SplitText(cells, line, u"\t");
    table.push_back(std::move(cells));
  }
  return table;
}

int CheckMatchColors(const CString& main, CString match) {
  if (match.IsEmpty()) return 0;
  match.Replace(u"，", u",");
  std::vector<CString> parts;
  SplitText(parts, match, u",");
  // Empty parts from stray commas would otherwise pass for one colour given twice: "A,,,B" has two
  // of them.
  std::erase_if(parts, [](const CString& part) { return part.IsEmpty(); });
  std::vector<CString> sorted = parts;
  std::sort(sorted.begin(), sorted.end());
  // unique finds equal neighbours alone, hence the sorted copy. This check comes first, so main
  // "A" with match "A,A" gives 1 and not 2.
  if (std::unique(sorted.begin(), sorted.end()) != sorted.end()) return 1;
  for (const CString& part : parts)
    if (part == main) return 2;
  return 0;
}

BOOL FindDuplicateColorGroup(const GridTableMap& rows, const CString& mainColor, const CString& matchColor,
                             const CString& mainColorNo, const CString& matchColorNo, int skipRow) {
  for (const auto& [key, row] : rows) {
    // skipRow is a row key and not a position; a value that is no key, such as -1 in a table keyed
    // from 0, leaves no row out.
    if (key == skipRow) continue;
    if (MatrixCellText(row, u"MainColor") == mainColor && MatrixCellText(row, u"MatchColor") == matchColor &&
        MatrixCellText(row, u"MainColorNo") == mainColorNo && MatrixCellText(row, u"MatchColorNo") == matchColorNo)
      return TRUE;
  }
  return FALSE;
}

GridTableMap PastePiecesRows(const ClipboardTable& table, MatrixSizeSet& sizes, BOOL bCopyMode) {
  GridTableMap rows;
  if (!table.empty()) {
    sizes.clear();
    for (const CString& size : table.front()) sizes.insert(size);
  }
  const GridRowMap empty = EmptyMatrixRow(sizes, 0.0, bCopyMode);
  for (std::size_t line = 1; line < table.size(); ++line) {
    // Every line starts empty: a short line does not inherit the sizes of the line before.
    GridRowMap row = empty;
    const auto& cells = table[line];
    for (std::size_t i = 0; i < cells.size() && i < table.front().size(); ++i) {
      const CString& size = table.front()[i];
      const auto cell = row.find(size);
      if (cell == row.end()) continue;
      // The text is stored as its leading number, so "12 x" becomes "12" and a cell without a
      // number "0".
      cell->second.m_strText = IntText(LeadingInt(cells[i]));
    }
    rows.emplace(static_cast<std::int64_t>(rows.size()), std::move(row));
  }
  if (rows.empty()) rows.emplace(0, empty);
  return rows;
}

GridTableMap PasteInfoRows(const ClipboardTable& table, const GridTableMap& current,
                           const tag_GridCtrl_TableAtrri& attr, const MatrixSizeSet& sizes, int clickedRow,
                           int clickedColumn, BOOL bCopyMode) {
  std::vector<GridRowMap> kept;
  // With a negative clickedRow the current rows are not kept, and the pasted block becomes the
  // whole table.
  if (clickedRow >= 0)
    for (const auto& [key, row] : current) kept.push_back(row);
  std::vector<GridRowMap> out;
  std::size_t i = clickedRow > 0 ? static_cast<std::size_t>(clickedRow) : 0;
  for (std::size_t r = 0; r < i && r < kept.size(); ++r) out.push_back(kept[r]);
  std::vector<CString> columns;
  // Column numbers start at 1, so a clickedColumn of 2 makes the block start at the column
  // numbered 3; 0 or less takes all columns.
  for (const auto& [index, field] : attr.mapColIndex)
    if (clickedColumn <= 0 || index > clickedColumn) columns.push_back(field);
  for (const auto& line : table) {
    GridRowMap row = i < kept.size() ? kept[i] : EmptyMatrixRow(sizes, 0.0, bCopyMode);
    for (std::size_t c = 0; c < line.size() && c < columns.size(); ++c) {
      const auto cell = row.find(columns[c]);
      if (cell != row.end()) cell->second.m_strText = line[c];
    }
    out.push_back(std::move(row));
    ++i;
  }
  // out.size() is now the first row the block did not reach: with 4 rows, clickedRow 1 and 2
  // pasted lines, row 3 is copied here.
  for (std::size_t r = out.size(); r < kept.size(); ++r) out.push_back(kept[r]);
  if (out.empty()) out.push_back(EmptyMatrixRow(sizes, 0.0, bCopyMode));
  GridTableMap rows;
  for (auto& row : out) rows.emplace(static_cast<std::int64_t>(rows.size()), std::move(row));
  return rows;
}

void ClearMatrixPieces(GridTableMap& rows) {
  for (auto& [key, row] : rows)
    for (auto& [field, cell] : row)
      if (IsSizeField(field) || field == u"SumNum") cell.m_strText = u"0";
}

GridTableMap RemoveMatrixRow(const GridTableMap& rows, int index) {
  GridTableMap out;
  int position = 0;
  for (const auto& [key, row] : rows) {
    // index is a position, not a key; one outside the table removes nothing, and the rows are
    // still numbered anew.
    if (position++ == index) continue;
    out.emplace(static_cast<std::int64_t>(out.size()), row);
  }
  return out;
}

CString QuotedList(const std::vector<CString>& values) {
  CString list;
  for (const CString& value : values) {
    CString quoted(value);
    quoted.Replace(u"'", u"''");
    // Each value adds at least its two quotes, so the list is empty just before the first one. O'N
    // becomes 'O''N'.
    if (!list.IsEmpty()) list += u",";
    list += u"'" + quoted + u"'";
  }
  return list;
}
