// The rows of the batch yarn pop-ups without their windows: the yarn lines and size rows of an
// order, the extra dye-lot lines of one colour, merged colour cells and colour groups, net
// weights, and the page's reading of the rows handed back (validation and the stock check).
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "BCGPGridTypes.h"
#include "CString.h"
#include "DBYarnStockRecord.h"
#include "Decimal.h"
#include "GridRowCell.h"

class CDBColorInfoData;
class CDBColorInfoDataList;
class CDBWeavingOrderDetailList;

// The input colour of the editable cells of a yarn line.
inline constexpr COLORREF kYarnBatchInputColour = RGB(255, 232, 239);

// The pieces of a list of colour numbers: "，" read as ",", then the first separator found of
// "/", " ", "," and "、" splits it; empty pieces are dropped. Nothing for an empty text.
void SplitColourNumbers(const CString& text, std::vector<CString>& pieces);

// What building the yarn lines asks of the service, so that fixtures can stand in for it.
struct YarnLineSources {
  // The colour number's record, null without one.
  std::function<const CDBColorInfoData*(const CString& colour)> findColour;
  // The dye lots of the colour number in stock (asked once per colour number).
  std::function<std::vector<CString>(const CString& colour)> dyeLots;
  // The stock of the colour number's dye lot (an empty lot is a lot of its own), 0 for none.
  std::function<double(const CString& colour, const CString& lot)> stock;
  // The factory's "纸筒重量", read once for all lines.
  double tubeWeight = 0.0;
};

// The sources asking the service: the colour records from `colours` (loaded by the caller), one
// request per colour number for its dye lots and per line for its stock, "纸筒重量" read once.
YarnLineSources ServiceYarnLineSources(const CDBColorInfoDataList& colours);

// One line (rows 1, 2, 3 ...) per colour number of the details, main colours and match colours
// in the order of their first mention, with its dye lot, the lot choices, the stock and the
// colour record's texts; `weight` the weight of a new record. Multi-lot mode expands the lines.
GridTableMap BuildYarnLineRows(const CDBWeavingOrderDetailList& details, double weight, const YarnLineSources& sources,
                               bool multiLot);

// The order's size names in the order the details first name them, and one size row per
// colour pair (main and match colour number) with a "0" cell for each of its sizes.
void BuildOrderSizeRows(const CDBWeavingOrderDetailList& details, std::vector<CString>& sizes, GridTableMap& rows);
// The size columns: the dictionary's sizes the order uses in dictionary order, then the
// order's sizes the dictionary lacks in the order's order.
std::vector<CString> OrderedSizeColumns(const std::vector<CString>& dictionary, const std::vector<CString>& sizes);
// The sum of the integer values of the row's size cells ("%d"); non-numbers count 0.
CString SizeRowTotal(const GridRowMap& row, const std::vector<CString>& sizes);

// Every colour whose last line names a dye lot gets one more line with an empty lot and stock
// (colours compared without regard to case); rows renumbered from 1.
void ExpandLotRows(GridTableMap& rows);
// One line per run of one colour number (exact comparison); leading lines without a colour
// number go too. Rows renumbered from 1.
void CollapseLotRows(GridTableMap& rows);
// Whether collapsing would drop a line that holds a weight above 0.
bool CollapseDropsWeights(const GridTableMap& rows);
// The merged ranges of runs of lines of one colour number (exact comparison) over the columns
// given, positions from 0; the last run only when it spans more than one line.
std::vector<CBCGPGridRange> ColourMergeRanges(const GridTableMap& rows, const std::vector<int>& columns);
// The line after `row` (a position from 0) becomes a copy of it with an empty dye lot, the
// stock given and weight "0.0000"; the lines after it move one on. FALSE for a row outside.
BOOL InsertLotRowAfter(GridTableMap& rows, int row, double stockWithoutLot);

// Net weight = weight - tube weight x tube count (the count read as a whole number), "%.4f";
// texts that are not numbers count as 0.
CString NetWeightText(const CString& weight, const CString& tubeWeight, const CString& tubeCount);

// Of the general pop-up's preset rows: one row per colour number at its first mention (rows
// without a colour number cell go), renumbered from 1.
void MergeRowsByColor(GridTableMap& rows);
// Runs longer than one row of equal 色组 texts as ranges of column 0 (positions from 0).
std::vector<CBCGPGridRange> ColourGroupRanges(const GridTableMap& rows);

// The text of a row's cell, empty without one.
CString BatchCell(const GridRowMap& row, const char16_t* field);
// The cell's text as a weight (four places); 0 for a missing or non-numeric text.
Decimal BatchWeight(const GridRowMap& row, const char16_t* field);
// A typed number with four places; 0 for a text that is not a number.
Decimal YarnNumberOf(const CString& text);
// The saved ids joined by "," in their order (12,15,20).
CString JoinSavedIds(const std::vector<CString>& ids);
// Weight x unit price, exact to four places; a text that is not a number counts as 0.
Decimal YarnAmountOf(const CString& weight, const CString& price);
// A sale batch row's unit price: its own when it gives one (not 0), else `pagePrice`.
Decimal BatchRowPrice(const GridRowMap& row, double pagePrice);
// A sale batch row's amount: its 金额 as typed; empty, 0 or absent (the pop-up's blank is
// "0.00"), its unit price x its weight.
Decimal BatchRowAmount(const GridRowMap& row, double pagePrice);

// What the page finds in the rows a pop-up hands back, before the stock check.
struct BatchRowsVerdict {
  bool noRows = false;            // "无有效数据！"
  bool emptyColour = false;       // "色号不允许为空！" (order batch)
  bool noWeight = false;          // "重量不允许全为0！" (order batch)
  bool zeroTubes = false;         // a counted row with tube weight or count 0 or less
  std::vector<CString> negative;  // colour and dye lot of counted rows whose net weight is below 0
};
// The general batch: a row counts with a colour number and a weight above 0.
BatchRowsVerdict ReadGeneralBatchRows(const GridTableMap& rows);
// The order batch: up to the first row without colour number, rows with a weight above 0.
BatchRowsVerdict ReadOrderBatchRows(const GridTableMap& rows);

// Colour number -> dye lot -> summed weight of the rows whose weight is above 0.
using BatchWeightSums = std::map<CString, std::map<CString, Decimal>>;
BatchWeightSums SumBatchWeights(const GridTableMap& rows);
// "%s的%s缸号库存量(%.4f)不够\n" for each pair whose stock is below its sum, in colour number
// then dye lot order, then "请修改重量"; empty when every pair has enough.
CString BatchStockShortage(const BatchWeightSums& sums, const YarnStockWeightMap& stock);
