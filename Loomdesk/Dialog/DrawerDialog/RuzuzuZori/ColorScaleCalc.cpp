/*
 * Works out colour shares, losses and yarn weights directly on grid rows, where the cell texts are
 * the only working state between calls. The fill functions write the cells from records, the edit
 * functions change single cells, and the last two functions read the rows back into records. A
 * weight cell may carry a share or loss in brackets behind its number, so code that reads a weight
 * cuts that suffix first. Whether a cell exists also matters: a row without a price cell gets no
 * total price, and a size without a share cell gets no share.
 */
#include "ColorScaleCalc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "PrintDataSet.h"
#include "StringSplit.h"

namespace {

// The two prefixes are joined with a garment size to name a detailed row's cells, so size M has
// weightM and cPercentTotalM. The simple table uses the bare name weight.
constexpr char16_t kWeightPrefix[] = u"weight";
constexpr char16_t kSharePrefix[] = u"cPercentTotal";

CString WeightField(const CString& size) { return CString(kWeightPrefix) + size; }
CString ShareField(const CString& size) { return CString(kSharePrefix) + size; }

// The weight of a cell without its suffix.
double WeightOf(const GridRowMap& row, const CString& field) { return _wtof(StripBracketSuffix(CellText(row, field))); }

// The loss part of a weight that includes it.
double LossPart(double weight, double loss) { return loss == -100.0 ? 0.0 : weight * loss / (100.0 + loss); }

// Weight fields of a row: the simple table's one cell, or one per order size.
std::vector<CString> WeightFields(bool detailed, const std::set<CString>& sizes) {
  std::vector<CString> fields;
  if (!detailed) {
    fields.emplace_back(u"weight");
    return fields;
  }
  for (const CString& size : sizes) fields.push_back(WeightField(size));
  return fields;
}

// Takes the cells back to bare weights, so that a new suffix is never added behind an old one.
// Cells the row lacks are not created.
void CutWeights(GridRowMap& row, const std::vector<CString>& fields) {
  for (const CString& field : fields) {
    auto cell = row.find(field);
    if (cell != row.end()) cell->second.m_strText = StripBracketSuffix(cell->second.m_strText);
  }
}

// The detailed rows' size weights summed per colour group and size.
std::map<std::pair<int, CString>, double> GroupSizeTotals(const GridTableMap& rows, const std::set<CString>& sizes) {
  // Each group and size pair of the rows gets an entry, even when its weights are blank or add up
  // to 0. Callers rely on this when they read the totals with at(), which would throw on a missing
  // pair.
  std::map<std::pair<int, CString>, double> totals;
  for (const auto& [key, row] : rows)
    for (const CString& size : sizes) totals[{CellInt(row, u"nRowNo"), size}] += WeightOf(row, WeightField(size));
  return totals;
}

// The record's value when the text still shows it as filled, else the text's value.
double KeptValue(const CString& text, const CString& filled, double recordValue) {
  // A shown text can hold fewer digits than the record, so reading an untouched cell back would
  // lose precision. An edited cell no longer equals the filled text and its own number counts.
  return text == filled ? recordValue : _wtof(text);
}

}  // namespace

CString ColourPositionText(int index) {
  // These texts are also lookup keys: the weight records are found by comparing their cSewei with
  // them, so the wording must stay as it is stored.
  if (index == 0) return u"主色";
  CString text;
  text.Format(u"配色%d", index);
  return text;
}

std::vector<CString> SplitColourList(const CString& text) {
  std::vector<CString> pieces;
  SplitStringEx(pieces, text, u",，");
  return pieces;
}

CString StripBracketSuffix(const CString& text) {
  const int at = text.Find(u'(');
  // With "12.5(40.00)" the bracket is at 4 and "12.5" comes back. A text without a bracket gives
  // -1 and is returned whole.
  return at > 0 ? text.Left(at) : text;
}

CString CellText(const GridRowMap& row, const CString& field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

double CellReal(const GridRowMap& row, const CString& field) { return _wtof(CellText(row, field)); }

int CellInt(const GridRowMap& row, const CString& field) { return _wtoi(CellText(row, field)); }

void PutCell(GridRowMap& row, const CString& field, const CString& text) {
  auto cell = row.find(field);
  // An existing cell has just its text replaced, so its other settings, such as the disabled flag,
  // survive an edit.
  if (cell == row.end())
    GridRowSetCell(row, field, text);
  else
    cell->second.m_strText = text;
}

std::vector<ColorScaleEntry> BuildFirstRowColours(const CString& mainColor, const CString& matchColor,
                                                  const CString& mainColorInfo, const CString& matchColorInfo) {
  std::vector<ColorScaleEntry> colours;
  // The empty list is a signal to FillSimpleRows, which then writes the single main colour row by
  // itself.
  if (matchColor.IsEmpty()) return colours;
  colours.push_back({mainColor, mainColorInfo, CString(), {}});
  const std::vector<CString> numbers = SplitColourList(matchColor);
  std::vector<CString> names = SplitColourList(matchColorInfo);
  // Names pair with numbers by position. Three numbers with one name give two empty names, while
  // names beyond the last number are ignored.
  if (names.size() < numbers.size()) names.resize(numbers.size());
  for (size_t i = 0; i < numbers.size(); ++i) colours.push_back({numbers[i], names[i], CString(), {}});
  return colours;
}

void FillSimpleRows(GridTableMap& rows, const std::vector<ColorScaleEntry>& firstRowColors, const CString& mainColor,
                    const CString& mainColorInfo, const ColorScaleList& scales, double perWeight) {
  rows.clear();
  // An order without matching colours has its whole weight in one colour, so the row takes 100 and
  // the full weight per piece.
  if (firstRowColors.empty()) {
    GridRowMap& row = rows[0];
    GridRowSetCell(row, u"cSehao", mainColor);
    GridRowSetCell(row, u"cSeMing", mainColorInfo);
    GridRowSetCell(row, u"cSewei", ColourPositionText(0));
    GridRowSetCell(row, u"cPercent", u"100");
    GridRowSetCell(row, u"weight", WeightText(perWeight));
    return;
  }
  for (size_t i = 0; i < firstRowColors.size(); ++i) {
    // The keys run from 0 without gaps and the main colour has key 0. SharesFollowWeights depends
    // on the main colour having the lowest key.
    GridRowMap& row = rows[static_cast<std::int64_t>(i)];
    // A colour past the end of the scales, or with a null scale, gets an empty share and an empty
    // weight instead of zeros.
    const CDBWeavingOrderColorScale* scale = i < scales.size() ? scales[i].get() : nullptr;
    const CString share = scale ? MoneyText(scale->cPercent) : CString();
    GridRowSetCell(row, u"cSehao", firstRowColors[i].cColor);
    GridRowSetCell(row, u"cSeMing", firstRowColors[i].cColorInfo);
    GridRowSetCell(row, u"cSewei", ColourPositionText(static_cast<int>(i)));
    GridRowSetCell(row, u"cPercent", share);
    // A share of 30 with 250 per piece gives a weight of 75.
    GridRowSetCell(row, u"weight", share.IsEmpty() ? CString() : WeightText(_wtof(share) * perWeight / 100.0));
  }
}

const CDBWeavingOrderColorScaleWeight* FindWeight(const CDBWeavingOrderColorScaleWeightList& weights,
                                                  const CString& position, int group) {
  // The size is not compared, so the first record of the position and group answers for them all.
  // That suits the loss and fPercent2, which WeightsFromDetailRows writes alike into the record of
  // each size.
  for (int i = 0; i < weights.GetCount(); ++i) {
    const CDBWeavingOrderColorScaleWeight* weight = weights.GetAtIndex(i);
    if (weight && weight->cSewei == position && weight->nRowNo == group) return weight;
  }
  return nullptr;
}

const CDBWeavingOrderColorScaleWeight* FindSizeWeight(const CDBWeavingOrderColorScaleWeightList& weights,
                                                      const CString& position, int group, const CString& size) {
  for (int i = 0; i < weights.GetCount(); ++i) {
    const CDBWeavingOrderColorScaleWeight* weight = weights.GetAtIndex(i);
    // All three parts must be equal, the size by its exact text. The first such record wins and
    // null entries are passed over.
    if (weight && weight->cSewei == position && weight->nRowNo == group && weight->cChiMa == size) return weight;
  }
  return nullptr;
}

void FillDetailRows(GridTableMap& rows, const ColorGroupMap& groups, const std::set<CString>& sizes,
                    const CDBWeavingOrderColorScaleWeightList& weights, const CDBColorInfoDataList& colors,
                    GroupRanges& ranges, std::vector<ColorScaleEntry>& distinctColors) {
  rows.clear();
  ranges.clear();
  distinctColors.clear();
  for (const auto& [groupKey, entries] : groups) {
    // Group keys count from 1 but the records' nRowNo counts from 0, so key 1 is looked up and
    // stored as 0 and shown as 色组1.
    const int group = groupKey - 1;
    const int first = static_cast<int>(rows.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      const ColorScaleEntry& entry = entries[i];
      const CString position = ColourPositionText(static_cast<int>(i));
      // The key is the row count before the insertion, so rows are numbered on through all groups.
      GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
      GridRowSetCellFormat(row, u"nRowNo", u"%d", group);
      GridRowSetCellFormat(row, u"cSeZu", u"色组%d", groupKey);
      GridRowSetCell(row, u"cSewei", position);
      GridRowSetCell(row, u"cSehao", entry.cColor);
      GridRowSetCell(row, u"cSeMing", entry.cColorInfo);
      GridRowSetCell(row, u"cCylinder", entry.cColorNo);
      const CDBWeavingOrderColorScaleWeight* colourWeight = FindWeight(weights, position, group);
      GridRowSetCell(row, u"cPercent", colourWeight ? MoneyText(colourWeight->fPercent2) : CString());
      GridRowSetCell(row, u"cSunhao", colourWeight ? MoneyText(colourWeight->cSunhao) : CString());
      double total = 0.0;
      for (const CString& size : sizes) {
        const CDBWeavingOrderColorScaleWeight* sizeWeight = FindSizeWeight(weights, position, group, size);
        // Both cells are written even without a record. The share cell has to exist, because
        // WeightsFromDetailRows works out a share only for sizes that have one, and a weight may
        // still be typed in.
        if (!sizeWeight) {
          GridRowSetCell(row, WeightField(size), CString());
          GridRowSetCell(row, ShareField(size), CString());
          continue;
        }
        GridRowSetCell(row, WeightField(size), WeightText(sizeWeight->fWeight));
        GridRowSetCell(row, ShareField(size), WeightText(sizeWeight->fPercent));
        const auto pieces = entry.mapSizeQty.find(size);
        if (pieces != entry.mapSizeQty.end()) total += pieces->second * sizeWeight->fWeight;
      }
      // The piece count sits in a cell named by the bare size. A size without pieces may have no
      // such cell, which CellInt reads as 0.
      for (const auto& [size, pieces] : entry.mapSizeQty) GridRowSetCellFormat(row, size, u"%d", pieces);
      // A colour the list lacks gets neither price cell. UpdateColourTotal takes the missing
      // fPrice as the sign to leave the row alone.
      if (const CDBColorInfoData* colour = colors.FindByName(entry.cColor)) {
        GridRowSetCell(row, u"fPrice", MoneyText(colour->fUnitPrice));
        GridRowSetCell(row, u"fSumPrice", MoneyText(total * colour->fUnitPrice));
      }
      GridRowSetCell(row, u"+", u"+", 6, 6);
      row[u"+"].m_byDisabled = 0;
      // Number, name and dye lot must all be equal for a colour to count as known, so the same
      // colour in two lots is listed twice. The entry kept has no piece counts.
      const bool known = std::any_of(distinctColors.begin(), distinctColors.end(), [&](const ColorScaleEntry& c) {
        return c.cColor == entry.cColor && c.cColorInfo == entry.cColorInfo && c.cColorNo == entry.cColorNo;
      });
      if (!known) distinctColors.push_back({entry.cColor, entry.cColorInfo, entry.cColorNo, {}});
    }
    // Both ends are inclusive. A group without colours gives an end one below its start, such as 4
    // and 3.
    ranges.emplace_back(first, static_cast<int>(rows.size()) - 1);
  }
}

void SharesFollowWeights(GridTableMap& simpleRows) {
  double total = 0.0;
  for (const auto& [key, row] : simpleRows) total += WeightOf(row, u"weight");
  // Written as a negation so that a total that is not a number also stops here, along with 0 and
  // negative totals. The shares then stay as they are and nothing is divided by 0.
  if (!(total > 0.0)) return;
  std::int64_t others = 0;
  // Goes from the last row up and stops before the first, which takes what is left over. Weights
  // 1, 1 and 1 give 3333 hundredths to each of the two lower rows, and the first row gets 10000 -
  // 6666 = 3334, shown as 33.34.
  for (auto it = simpleRows.rbegin(); it != simpleRows.rend(); ++it) {
    if (it->first == simpleRows.begin()->first) break;
    // Whole hundredths, cut; the margin keeps an exact quotient such as 2900 from coming out as 2899.
    const double quotient = WeightOf(it->second, u"weight") * 10000.0 / total;
    const auto hundredths = static_cast<std::int64_t>(std::floor(quotient + 1e-7));
    others += hundredths;
    PutCell(it->second, u"cPercent", MoneyText(static_cast<double>(hundredths) / 100.0));
  }
  if (!simpleRows.empty())
    PutCell(simpleRows.begin()->second, u"cPercent", MoneyText(static_cast<double>(10000 - others) / 100.0));
}

void WeightFromShare(GridRowMap& simpleRow, double perWeight) {
  // A share of 12.5 with 400 per piece gives 50. The new text has no bracket suffix, so the suffix
  // has to be refreshed afterwards where the display mode shows one.
  PutCell(simpleRow, u"weight", WeightText(CellReal(simpleRow, u"cPercent") * perWeight / 100.0));
}

bool SharesAddUpTo100(const GridTableMap& simpleRows) {
  std::int64_t hundredths = 0;
  // Each share is rounded to whole hundredths before adding, so the comparison with 10000 is
  // exact. Summing the doubles could miss 100 by a tiny fraction. Blank shares count as 0, and an
  // empty table does not pass.
  for (const auto& [key, row] : simpleRows) hundredths += std::llround(CellReal(row, u"cPercent") * 100.0);
  return hundredths == 10000;
}

void ApplyLossChange(GridRowMap& detailRow, const CString& oldLoss, const std::set<CString>& sizes) {
  // The row must already hold the new loss, while the text from before the edit comes in as
  // oldLoss.
  const double newLoss = CellReal(detailRow, u"cSunhao");
  const double previous = _wtof(oldLoss);
  const double factor = (newLoss + 100.0) / 100.0;
  for (const CString& size : sizes) {
    const CString field = WeightField(size);
    // A blank weight stays blank instead of turning into a zero.
    if (StripBracketSuffix(CellText(detailRow, field)).IsEmpty()) continue;
    const double weight = WeightOf(detailRow, field);
    // The old loss is taken out before the new one goes in, so repeated changes do not pile up. A
    // weight of 105 at 5 % is 100 net, and at 10 % it becomes 110.
    const double net = previous == 0.0 ? weight : weight / ((previous + 100.0) / 100.0);
    PutCell(detailRow, field, WeightText(net * factor));
  }
}

double ColourTotal(const GridTableMap& detailRows, int row, const std::set<CString>& sizes) {
  const auto edited = detailRows.find(row);
  if (edited == detailRows.end()) return 0.0;
  const CString colour = CellText(edited->second, u"cSehao");
  const CString name = CellText(edited->second, u"cSeMing");
  double total = 0.0;
  for (const auto& [key, other] : detailRows) {
    // The dye lot is not compared, so lots of one colour add up together. The row asked about is
    // itself among the rows that match.
    if (CellText(other, u"cSehao") != colour || CellText(other, u"cSeMing") != name) continue;
    for (const CString& size : sizes) total += CellInt(other, size) * WeightOf(other, WeightField(size));
  }
  return total;
}

void UpdateColourTotal(GridTableMap& detailRows, int row, const std::set<CString>& sizes) {
  const double total = ColourTotal(detailRows, row, sizes);
  auto edited = detailRows.find(row);
  // Nothing is written when the row is gone or has no fPrice cell. Otherwise just this row's total
  // price changes, though the amount counts the rows of its colour in all groups.
  if (edited == detailRows.end() || edited->second.find(u"fPrice") == edited->second.end()) return;
  PutCell(edited->second, u"fSumPrice", MoneyText(CellReal(edited->second, u"fPrice") * total));
}

void CopyFirstSizeWeight(GridRowMap& detailRow, const std::vector<CString>& sizeOrder, const std::set<CString>& sizes) {
  if (sizes.size() <= 1) return;
  bool haveFirst = false;
  CString text;
  for (const CString& size : sizeOrder) {
    // The order of sizeOrder decides which size is first, and sizes the order lacks are skipped.
    // With S, M, L and an order of L and M, the text of M goes into L.
    if (!sizes.count(size)) continue;
    if (!haveFirst) {
      text = CellText(detailRow, WeightField(size));
      haveFirst = true;
      continue;
    }
    // The text is copied as it stands, with any suffix, and an empty first cell empties the others
    // too.
    PutCell(detailRow, WeightField(size), text);
  }
}

void RefreshAllSuffixes(GridTableMap& rows, int showMode, bool detailed, const std::set<CString>& sizes) {
  const std::vector<CString> fields = WeightFields(detailed, sizes);
  // Suffixes are cut in every mode, so the plain weight mode is finished after this step and the
  // other modes start from bare numbers.
  for (auto& [key, row] : rows) CutWeights(row, fields);
  if (showMode == kShowWeightAndRatio && detailed) {
    const auto totals = GroupSizeTotals(rows, sizes);
    for (auto& [key, row] : rows) {
      const int group = CellInt(row, u"nRowNo");
      for (const CString& size : sizes) {
        const CString field = WeightField(size);
        const CString text = CellText(row, field);
        const double weight = _wtof(text);
        const double total = totals.at({group, size});
        // A blank or zero weight gets no suffix, and a zero total cannot be divided by.
        if (text.IsEmpty() || weight == 0.0 || total == 0.0) continue;
        CString suffixed;
        // Weights of 30 and 90 for one size in one group show shares of 25.00 and 75.00.
        suffixed.Format(u"%s(%.2f)", static_cast<const char16_t*>(text), weight * 100.0 / total);
        PutCell(row, field, suffixed);
      }
    }
  } else if (showMode == kShowWeightAndRatio) {
    for (auto& [key, row] : rows) {
      const CString share = CellText(row, u"cPercent");
      // Without a share the weight stays bare instead of ending in an empty bracket.
      if (share.IsEmpty()) continue;
      PutCell(row, u"weight", CellText(row, u"weight") + u"(" + share + u")");
    }
  } else if (showMode == kShowWeightAndLoss && detailed) {
    for (auto& [key, row] : rows) {
      // A blank loss leaves the row bare, while a typed 0 counts as a loss and shows 0.0000.
      if (CellText(row, u"cSunhao").IsEmpty()) continue;
      const double loss = CellReal(row, u"cSunhao");
      for (const CString& field : fields) {
        const CString text = CellText(row, field);
        const double weight = _wtof(text);
        if (text.IsEmpty() || weight == 0.0) continue;
        CString suffixed;
        // The weight already includes the loss, so the part is taken from the gross figure: 105 at
        // 5 % gives 105 x 5 / 105 = 5.0000, not 5.25. LossPart answers 0 for a loss of -100, where
        // the divisor would be 0.
        suffixed.Format(u"%s(%.4f)", static_cast<const char16_t*>(text), LossPart(weight, loss));
        PutCell(row, field, suffixed);
      }
    }
  }
}

void RefreshRowSuffixes(GridTableMap& rows, const GridTableMap& simpleRows, int row, int showMode, bool detailed,
                        const std::set<CString>& sizes) {
  auto edited = rows.find(row);
  // The plain weight mode returns at once and does not cut brackets, so a change to that mode
  // needs RefreshAllSuffixes.
  if (edited == rows.end() || showMode == kShowWeight) return;
  GridRowMap& target = edited->second;
  const CString colour = CellText(target, u"cSehao");
  const CString position = CellText(target, u"cSewei");
  const std::vector<CString> fields = WeightFields(detailed, sizes);
  auto sameColour = [&](const GridRowMap& other) {
    return CellText(other, u"cSehao") == colour && CellText(other, u"cSewei") == position;
  };
  if (showMode == kShowWeightAndRatio) {
    // The simple row with the same key gives the share to start from. In the detailed table, a
    // simple row with the same colour number and position replaces it.
    const auto simpleRow = simpleRows.find(row);
    CString share = simpleRow == simpleRows.end() ? CString() : CellText(simpleRow->second, u"cPercent");
    if (detailed && !colour.IsEmpty() && !position.IsEmpty()) {
      for (const auto& [key, other] : simpleRows)
        if (sameColour(other)) {
          share = CellText(other, u"cPercent");
          break;
        }
    }
    for (const CString& field : fields) {
      // The old bracket is cut before the new one is added, so repeated edits do not stack
      // suffixes.
      const CString text = StripBracketSuffix(CellText(target, field));
      if (text.IsEmpty()) continue;
      PutCell(target, field, text + u"(" + share + u")");
    }
    return;
  }
  // The simple table has no loss cells, so the loss mode leaves its weights untouched.
  if (showMode != kShowWeightAndLoss || !detailed) return;
  double loss = CellReal(target, u"cSunhao");
  if (!colour.IsEmpty() && !position.IsEmpty()) {
    for (const auto& [key, other] : rows)
      if (sameColour(other)) {
        loss = CellReal(other, u"cSunhao");
        break;
      }
  }
  for (const CString& field : fields) {
    const CString text = StripBracketSuffix(CellText(target, field));
    if (text.IsEmpty()) continue;
    CString suffixed;
    suffixed.Format(u"%s(%.4f)", static_cast<const char16_t*>(text), LossPart(_wtof(text), loss));
    PutCell(target, field, suffixed);
  }
}

void ScalesFromSimpleRows(const GridTableMap& simpleRows, ColorScaleList& scales, double& perWeight) {
  scales.clear();
  // The weight per piece is built anew from the rows, so it follows edited weights and not the
  // figure the table was filled with.
  perWeight = 0.0;
  bool first = true;
  for (const auto& [key, row] : simpleRows) {
    perWeight += WeightOf(row, u"weight");
    auto scale = std::make_unique<CDBWeavingOrderColorScale>();
    scale->cSehao = CellText(row, u"cSehao");
    scale->cSewei = CellText(row, u"cSewei");
    scale->cPercent = CellReal(row, u"cPercent");
    // The map runs in key order, so the flag goes to the row with the lowest key, the main colour.
    if (first) scale->bMainClr = 1;
    first = false;
    scales.push_back(std::move(scale));
  }
}

void WeightsFromDetailRows(const GridTableMap& detailRows, const std::set<CString>& sizes,
                           const CDBWeavingOrderColorScaleWeightList& original,
                           CDBWeavingOrderColorScaleWeightList& out) {
  // The output must be a different list from original, which is still searched below after this
  // has emptied out.
  out.DeleteAll();
  const auto totals = GroupSizeTotals(detailRows, sizes);
  for (const auto& [key, row] : detailRows) {
    const int group = CellInt(row, u"nRowNo");
    const CString position = CellText(row, u"cSewei");
    const CString lossText = CellText(row, u"cSunhao");
    const CString shareText = CellText(row, u"cPercent");
    // Found by position and group alone, as in the fill, so the loss and share texts are compared
    // with the same record they were written from.
    const CDBWeavingOrderColorScaleWeight* colourRecord = FindWeight(original, position, group);
    const double loss =
        colourRecord ? KeptValue(lossText, MoneyText(colourRecord->cSunhao), colourRecord->cSunhao) : _wtof(lossText);
    const double sizeShare = colourRecord
                                 ? KeptValue(shareText, MoneyText(colourRecord->fPercent2), colourRecord->fPercent2)
                                 : _wtof(shareText);
    for (const CString& size : sizes) {
      // The suffix has to go before the comparison with the record's text, which has none.
      // Otherwise every suffixed cell would look edited.
      const CString weightText = StripBracketSuffix(CellText(row, WeightField(size)));
      const double weight = _wtof(weightText);
      const double total = totals.at({group, size});
      const bool hasShare = row.find(ShareField(size)) != row.end();
      // The share is turned into its shown text and read back, so the stored figure has no more
      // digits than MoneyText writes. A blank weight or a missing share cell gives 0.
      const double share = hasShare && !weightText.IsEmpty() && weight != 0.0 && total != 0.0
                               ? _wtof(MoneyText(weight * 100.0 / total))
                               : 0.0;
      const CDBWeavingOrderColorScaleWeight* sizeRecord = FindSizeWeight(original, position, group, size);
      CDBWeavingOrderColorScaleWeight record;
      record.nRowNo = group;
      record.nJianshu = CellInt(row, size);
      record.cSewei = position;
      record.cSehao = CellText(row, u"cSehao");
      record.cChiMa = size;
      record.cCylinder = CellText(row, u"cCylinder");
      record.cSunhao = loss;
      record.fPercent2 = sizeShare;
      // The share is stored with the loss on top: 25 with a loss of 4 % is kept as 26.
      record.fPercent = share * (1.0 + loss / 100.0);
      record.fWeight =
          sizeRecord ? KeptValue(weightText, WeightText(sizeRecord->fWeight), sizeRecord->fWeight) : weight;
      // A record is added for each order size, also where the weight is blank or there are no
      // pieces, so the list has rows times sizes entries.
      out.AddCopy(record);
    }
  }
}
