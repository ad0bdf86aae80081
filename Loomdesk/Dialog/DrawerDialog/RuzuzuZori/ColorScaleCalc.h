// The arithmetic of the colour proportions dialog (颜色占比): the simple table (one row per colour
// of the order's first colour row) and the detailed table (one row per colour of every colour
// group, a weight per garment size), filled from the order's records, recomputed on edits and
// turned back into records. Rows are grid tables; every number in them is a text.
//
// The detailed table's weight cells hold the weight per piece as stored, loss included.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "DBColorInfo.h"
#include "DBWeavingOrderColorScale.h"
#include "GridRowCell.h"

// One colour of one colour group.
struct ColorScaleEntry {
  CString cColor;                     // colour number (色号)
  CString cColorInfo;                 // colour name (色名)
  CString cColorNo;                   // dye lot (缸号)
  std::map<CString, int> mapSizeQty;  // pieces per size, only sizes with more than 0
};

// Colour groups keyed 1, 2, 3 ... in the order of the page's colour rows; main colour first.
using ColorGroupMap = std::map<int, std::vector<ColorScaleEntry>>;
using ColorScaleList = std::vector<std::unique_ptr<CDBWeavingOrderColorScale>>;
using GroupRanges = std::vector<std::pair<int, int>>;

// Display modes of the weight cells.
inline constexpr int kShowWeight = 0;
inline constexpr int kShowWeightAndRatio = 1;
inline constexpr int kShowWeightAndLoss = 2;

// "主色" for 0, "配色%d" for the others.
CString ColourPositionText(int index);
// Full-width commas count as commas; empty pieces are dropped.
std::vector<CString> SplitColourList(const CString& text);
// The text before its first "(" (a "(" at position 0 is kept).
CString StripBracketSuffix(const CString& text);

// Cell access: a missing cell is empty; numbers are read from the leading number (0 when none).
CString CellText(const GridRowMap& row, const CString& field);
double CellReal(const GridRowMap& row, const CString& field);
int CellInt(const GridRowMap& row, const CString& field);
void PutCell(GridRowMap& row, const CString& field, const CString& text);

// The first row's colours for the simple table; empty without matching colours.
std::vector<ColorScaleEntry> BuildFirstRowColours(const CString& mainColor, const CString& matchColor,
                                                  const CString& mainColorInfo, const CString& matchColorInfo);
// The simple table: one row per first-row colour, the shares matched by position; one "主色"
// row of 100 % without colours.
void FillSimpleRows(GridTableMap& rows, const std::vector<ColorScaleEntry>& firstRowColors, const CString& mainColor,
                    const CString& mainColorInfo, const ColorScaleList& scales, double perWeight);

// The weight record of a colour position in a group (and size); null when none.
const CDBWeavingOrderColorScaleWeight* FindWeight(const CDBWeavingOrderColorScaleWeightList& weights,
                                                  const CString& position, int group);
const CDBWeavingOrderColorScaleWeight* FindSizeWeight(const CDBWeavingOrderColorScaleWeightList& weights,
                                                      const CString& position, int group, const CString& size);

// The detailed table with each group's row range and the distinct colours, in order.
void FillDetailRows(GridTableMap& rows, const ColorGroupMap& groups, const std::set<CString>& sizes,
                    const CDBWeavingOrderColorScaleWeightList& weights, const CDBColorInfoDataList& colors,
                    GroupRanges& ranges, std::vector<ColorScaleEntry>& distinctColors);

// 比例跟随重量: row j > 0 gets the whole hundredths of its weight's share, row 0 the rest, so the
// shares add up to exactly 100.00. Nothing changes while the weights add up to 0.
void SharesFollowWeights(GridTableMap& simpleRows);
// A typed share's weight: share x per-piece weight / 100.
void WeightFromShare(GridRowMap& simpleRow, double perWeight);
// Whether the simple table's shares add up to 100 in whole hundredths.
bool SharesAddUpTo100(const GridTableMap& simpleRows);

// Rescales the row's size weights from the old loss to the row's loss.
void ApplyLossChange(GridRowMap& detailRow, const CString& oldLoss, const std::set<CString>& sizes);
// Yarn of the row's colour over every group: pieces x weight per piece of each row with the
// same colour number and name.
double ColourTotal(const GridTableMap& detailRows, int row, const std::set<CString>& sizes);
// The row's total price over every group of its colour (rows without a price keep none).
void UpdateColourTotal(GridTableMap& detailRows, int row, const std::set<CString>& sizes);
// "+": the first order size's weight (dictionary order) copied to the other sizes; nothing with
// one size.
void CopyFirstSizeWeight(GridRowMap& detailRow, const std::vector<CString>& sizeOrder, const std::set<CString>& sizes);

// The share or loss behind every weight text of a table (whole-table refresh).
void RefreshAllSuffixes(GridTableMap& rows, int showMode, bool detailed, const std::set<CString>& sizes);
// The same for one row after an edit; `simpleRows` gives the shares of mode 1.
void RefreshRowSuffixes(GridTableMap& rows, const GridTableMap& simpleRows, int row, int showMode, bool detailed,
                        const std::set<CString>& sizes);

// The colour shares of the simple table and their per-piece weight (the sum of its weights).
void ScalesFromSimpleRows(const GridTableMap& simpleRows, ColorScaleList& scales, double& perWeight);
// One weight record per row and order size of the detailed table. A cell whose text still equals
// the text it was filled with keeps the record's exact value.
void WeightsFromDetailRows(const GridTableMap& detailRows, const std::set<CString>& sizes,
                           const CDBWeavingOrderColorScaleWeightList& original,
                           CDBWeavingOrderColorScaleWeightList& out);
