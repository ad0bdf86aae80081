// The rows of the order entry page's colour x size matrix as data: which fields are sizes, the
// columns of the size panel, building and normalising a colour row, the row and page totals,
// the colour checks and the clipboard tables of the paste commands. Nothing here draws or
// sends a request; the page hands the results to its two grid panels.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

using MatrixSizeOrder = std::map<int, CString>;  // dictionary key -> size name
using MatrixSizeSet = std::set<CString>;
using ClipboardTable = std::vector<std::vector<CString>>;

// The values one matrix row is built from.
struct MatrixRowValues {
  CString strMainColor;
  CString strMainColorInfo;
  CString strMainColorNo;
  CString strMatchColor;
  CString strMatchColorInfo;
  CString strMatchColorNo;
  std::map<CString, CString> mapSizes;  // size -> quantity text ("40" or "12/40")
  CString strMarks;
  double dWeight = 0.0;
  int nRowNo = -1;
  std::map<CString, int> mapCellIds;  // size -> stored cell record id
};

// FALSE for the thirteen fixed fields of a matrix row (case-sensitive), TRUE for a size.
BOOL IsSizeField(const CString& field);
// The text after the first "/" ("12/40" -> "40"); a text without one stays.
CString StripCountPrefix(CString text);
// The leading integer of a text (0 when it has none).
int LeadingInt(const CString& text);
// TRUE for an empty text or one made only of the digits 0-9.
BOOL IsQuantityText(const CString& text);

// The size panel's columns for the sizes: the colour columns, the sizes known to the size
// order in that order, the other sizes by text, then weight, total and remark.
void BuildMatrixColumns(const MatrixSizeOrder& order, const MatrixSizeSet& sizes, tag_GridCtrl_TableAtrri& attr);
// The row heights, fonts, filter and footer heights and the sort and sum bars of the colour
// panel's table, taken over by the size panel's.
void CopyMatrixTableLook(const tag_GridCtrl_TableAtrri& from, tag_GridCtrl_TableAtrri& to);
// The size fields among the attribute's columns.
void CollectSizeColumns(const tag_GridCtrl_TableAtrri& attr, MatrixSizeSet& sizes);

// The row rebuilt from the values (emptied first). In copy mode every size and the total read "0".
void BuildMatrixRow(const MatrixRowValues& values, BOOL bCopyMode, GridRowMap& row);
// The row rebuilt for the sizes, keeping its colours, remark, group number, weight and the
// quantities of sizes that stay; with reset it starts empty and takes the weight.
void NormaliseRow(const MatrixSizeSet& sizes, GridRowMap& row, BOOL bReset, double weight, BOOL bCopyMode);
// An empty row for the sizes: no colours, "RowNo" -1, every size "0".
GridRowMap EmptyMatrixRow(const MatrixSizeSet& sizes, double weight, BOOL bCopyMode);

// The ordered pieces of a row: its size cells, each counting the quantity after a "/".
int MatrixRowTotal(const GridRowMap& row);
// The page total: the ordered pieces of every row's "SumNum" ("12/40" counts 40).
int MatrixTotalPieces(const GridTableMap& rows);

// Cuts the text at each separator; a leading separator gives an empty piece, a trailing one
// none, an empty text nothing. Returns the number of pieces appended.
int SplitText(std::vector<CString>& pieces, CString text, const CString& separator);
// Lines at "\r\n", cells at tabs.
ClipboardTable SplitClipboardTable(const CString& text);

// 0 fine, 1 a match colour given twice, 2 a match colour equal to the main colour.
int CheckMatchColors(const CString& main, CString match);
// TRUE when a row other than skipRow holds the same four colour-group texts.
BOOL FindDuplicateColorGroup(const GridTableMap& rows, const CString& mainColor, const CString& matchColor,
                             const CString& mainColorNo, const CString& matchColorNo, int skipRow);
// The text of a row's cell, empty when the row has none.
CString MatrixCellText(const GridRowMap& row, const CString& field);

// 粘贴件数: the first line names the sizes (they replace sizes), each further line the
// quantities of one row, every line starting from an empty row. The colours are empty.
GridTableMap PastePiecesRows(const ClipboardTable& table, MatrixSizeSet& sizes, BOOL bCopyMode);
// 粘贴信息: the block written from the clicked cell on, in the attribute's column order.
GridTableMap PasteInfoRows(const ClipboardTable& table, const GridTableMap& current,
                           const tag_GridCtrl_TableAtrri& attr, const MatrixSizeSet& sizes, int clickedRow,
                           int clickedColumn, BOOL bCopyMode);
// 清空件数: every size cell and every total "0".
void ClearMatrixPieces(GridTableMap& rows);
// Rows keyed 0, 1, 2 ... in their order, without the one at index.
GridTableMap RemoveMatrixRow(const GridTableMap& rows, int index);

// "'a','b'": each value quoted, a "'" inside a value doubled, joined by ",".
CString QuotedList(const std::vector<CString>& values);
