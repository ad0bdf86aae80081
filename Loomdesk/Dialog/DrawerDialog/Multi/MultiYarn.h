// The yarn grid of the multi-order page as data: what a committed cell changes in its row,
// and the expected use of each yarn from the pieces typed in the count grid.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "CString.h"
#include "DBWeavingOrderColorScale.h"
#include "GridRowCell.h"
#include "MultiForChild.h"
#include "MultiPageLayout.h"

// A committed yarn cell: a dye lot shows its stock ("0.0000" when it could not be had), a
// weight, tube weight or tube count rewrites the net weight. Other fields change nothing.
// stock answers the stock of a colour number's dye lot, nullopt when unknown.
void ApplyYarnCellEdit(GridRowMap& row, const CString& field,
                       const std::function<std::optional<double>(const CString& colour, const CString& lot)>& stock);

// Every yarn row's expected use: the net piece weight of each typed size times its pieces,
// shared out by the order's yarn shares of the row's colours (match colours, then main).
void RecalcYarnEstimateRows(const GridTableMap& countRows, GridTableMap& yarnRows, const std::set<CString>& orderSizes,
                            BOOL ignoreSize, const CString& baseSize,
                            const CDBWeavingOrderColorScaleWeightList& shares);

// The background of the yarn cells the user types into.
inline constexpr COLORREF yarnHighlightColour = RGB(255, 232, 239);

// One yarn of the order as the service answers it.
struct YarnDataElement {
  CString cSehao, cColorInfo, cCylinder, cChengfen, cShazhi, cLocation;
  double fStockWeight = 0.0;
  double fWeight = 0.0;  // expected use
};
// The yarn grid's rows 1, 2, 3 ... in reply order; lotsOf gives a colour number's dye lots,
// paperTube the factory's tube weight.
void BuildYarnRows(const std::vector<YarnDataElement>& elements,
                   const std::function<std::vector<CString>(const CString& colour)>& lotsOf, const CString& paperTube,
                   GridTableMap& out);
// Yarn typed for the order and kept writes its dye lot, stock and weights back into the row
// of its colour number.
void RestoreYarnRows(GridTableMap& rows, const YarnRowMap& kept);

// The reply keys of the yarn totals line, label by label.
inline constexpr const char16_t* kYarnTotalKeys[kYarnLabelCount] = {
    u"LYWeight", u"fReceiptWeight", u"THWeight", u"fFSSumWeight", u"surplus", u"fYSWeight", u"LossRate"};
// The seven texts of the yarn totals line: weights "%.3f" (剩余 with "(千克)"), the loss rate a
// fraction shown "%.2f%%". Without value the zero texts (实时损耗:0%).
std::array<CString, kYarnLabelCount> YarnTotalsTexts(const std::function<double(const CString& key)>& value);
