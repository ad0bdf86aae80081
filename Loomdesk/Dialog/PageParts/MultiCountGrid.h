// The colour x size count grid of the multi-order page as data: its columns and
// header groups, its rows, what a committed cell changes, the tickets added and
// taken off, the totals and the colour-row records. Weights are summed in whole
// 0.0001 kg. No widgets: the page hands the results to its grid panel.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "DBWeavingOrderColorScale.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"
#include "MultiForChild.h"
#include "TableKeys.h"
#include "WinTypes.h"

inline constexpr CTableKey kCountGridKey = tablekey::XML_PROMULTIINPUT_GRID;
inline constexpr char16_t kNoSizeGroup[] = u"不分尺码";
inline constexpr COLORREF kMissingSizeColour = 0x909090;

// The pieces and weight keys of a size: M -> MnJianshu, MfWeight.
CString PiecesKey(const CString& size);
CString WeightKey(const CString& size);

// The sizes in display order: those of the dictionary order that the set holds,
// in that order, then the rest of the set in text order.
std::vector<CString> SizesInDisplayOrder(const std::vector<CString>& sizeOrder, const std::set<CString>& sizes);

// One caption of the header's first line over the fields of one size.
struct CountHeaderGroup {
  CString caption;
  std::vector<CString> fields;
};

// Fills the attribute with the count grid's columns for the order's sizes;
// returns the header groups in column order.
std::vector<CountHeaderGroup> BuildCountGridColumns(const std::vector<CString>& sizeOrder,
                                                    const std::set<CString>& orderSizes, BOOL noSizes, BOOL withWeight,
                                                    tag_GridCtrl_TableAtrri& attr);

// The group's pieces by size for every size of the order: "0" for a size it lacks.
std::map<CString, CString> GroupSizeTexts(const std::map<CString, CString>& quantities,
                                          const std::set<CString>& orderSizes);

struct CountRowColours {
  CString mainColor, mainLot, matchColor, matchLot, mainInfo, matchInfo;
};
// The cells of one colour group's row; sizes with "0" show a grey "-".
void FillCountGridRow(int rowNo, const CountRowColours& colours, const std::map<CString, CString>& sizes,
                      double unitWeight, GridRowMap& row);

// Cell access by field: missing or unparsable cells read 0.
int CountCellInt(const GridRowMap& row, const CString& field);
double CountCellReal(const GridRowMap& row, const CString& field);
CString CountCellText(const GridRowMap& row, const CString& field);
// The cell's text, the cell added when the row lacks it.
void SetCountCellText(GridRowMap& row, const CString& field, const CString& text);

// The per-piece weight of a group and size: the order's net yarn weight, else
// the received weight of the same size and colours; 0 when neither has it.
double PieceWeightOf(const CDBWeavingOrderColorScaleWeightList& weights, const std::vector<SizeWeightSum>& sums,
                     int group, const CString& size, const CString& mainColor, const CString& matchColor);

struct CountEditContext {
  const std::set<CString>& orderSizes;
  const TicketMap& tickets;
  // w(group, size) of the row's colours, and the base size's weight w0(group).
  std::function<double(int group, const CString& size, const CString& mainColor, const CString& matchColor)>
      pieceWeight;
  std::function<double(int group)> baseWeight;
};
// What a committed cell of the row changes; TRUE when the totals change with it.
BOOL ApplyCountCellEdit(GridRowMap& row, const CString& field, const CountEditContext& context);

struct TicketEntryContext {
  BOOL check = FALSE;  // the weight rule is asked (receive page, a weight handed in)
  BOOL inputWeight = TRUE;
  double unitWeight = 0.0;
  // The expected per-piece weight of the ticket, and the rule (actual, expected).
  std::function<double(const ScanRecord& ticket)> expected;
  std::function<BOOL(double actual, double expected)> rule;
};
// Adds the ticket's pieces and weight to its group's row. weight: in the weight
// handed in, out the weight entered (0 without a row). FALSE when the rule refused.
BOOL AddTicketToCountRows(GridTableMap& rows, double& weight, const ScanRecord& ticket,
                          const TicketEntryContext& context, std::int64_t* changedRow = nullptr);
// Takes the ticket's pieces and weight off its group's row; FALSE without a row.
BOOL RemoveTicketFromCountRows(GridTableMap& rows, const ScanRecord& ticket, std::int64_t* changedRow = nullptr);

// The pieces entered: nAllJianshu with sizes ignored, else the sizes' pieces.
int CountGridTotal(const GridTableMap& rows, const std::set<CString>& orderSizes, BOOL ignoreSize);
// rate x pieces in whole 0.01.
double TotalWage(double rate, int pieces);

// The rows as colour-row records by group. Without onlyWithAmounts a row
// without amounts is kept while its unit weight is set.
void CollectCountRows(const GridTableMap& rows, const std::set<CString>& orderSizes, std::map<int, ColourRowInput>& out,
                      BOOL onlyWithAmounts);
// Writes the kept amounts of the groups back into the rows that have their cells.
void RestoreCountRows(GridTableMap& rows, const std::map<int, ColourRowInput>& kept);

// The questions about weights typed without pieces, in the order they are asked
// (each repeats the lines before it); whether a looked-at weight is not 0, and
// whether pieces were found (the walk ends there).
struct WeightWithoutPieces {
  std::vector<CString> questions;
  BOOL anyWeight = FALSE;
  BOOL anyPieces = FALSE;
};
WeightWithoutPieces WalkWeightsWithoutPieces(const GridTableMap& rows, const std::set<CString>& orderSizes,
                                             BOOL ignoreSize, const CString& order);
