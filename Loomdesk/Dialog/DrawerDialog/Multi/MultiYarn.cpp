/*
 * Keeps the yarn grid's cells in step with what is typed, with the order's yarn shares and with
 * kept entries. BuildYarnRows empties the table and fills it anew, so RestoreYarnRows has to run
 * after it to bring typed values back. RecalcYarnEstimateRows reads the count grid and rewrites
 * only the expected use, while ApplyYarnCellEdit handles a single committed cell. Numbers live in
 * the cells as text and are parsed at each use.
 */
#include "MultiYarn.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "Decimal.h"
#include "MultiCountGrid.h"

namespace {

// Text that is not a number counts as 0.
double Real(const GridRowMap& row, const char16_t* field) { return _wtof(CountCellText(row, field).GetString()); }

// Uses find, not operator[], so a column the row lacks is not created by a write.
void SetIfPresent(GridRowMap& row, const CString& field, const CString& text) {
  if (const auto cell = row.find(field); cell != row.end()) cell->second.m_strText = text;
}

}  // namespace

void ApplyYarnCellEdit(GridRowMap& row, const CString& field,
                       const std::function<std::optional<double>(const CString& colour, const CString& lot)>& stock) {
  const int tubes = _wtoi(CountCellText(row, u"nPaperTubeNum").GetString());
  if (field == u"cColorCylinder") {
    const CString colour = CountCellText(row, u"cColorName");
    std::optional<double> found;
    // Without a colour number or a stock callback nothing is asked, and the stock cell falls back
    // to zero instead of keeping the previous lot's figure.
    if (!colour.IsEmpty() && stock) found = stock(colour, CountCellText(row, u"cColorCylinder"));
    SetIfPresent(row, u"YarnCurrentStock", ExactWeightText(found.value_or(0.0)));
  } else if (field == u"fWeight") {
    // Net weight is gross weight less the tubes: 12.5 with 3 tubes of 0.2 each gives 11.9.
    SetIfPresent(row, u"fNetWeight", ExactWeightText(Real(row, u"fWeight") - tubes * Real(row, u"fPaperTubeWeight")));
  } else if (field == u"fPaperTubeWeight") {
    SetIfPresent(row, u"fNetWeight", ExactWeightText(Real(row, u"fWeight") - tubes * Real(row, u"fPaperTubeWeight")));
  } else if (field == u"nPaperTubeNum") {
    // Typed as a number: 2.5 tubes count as 2.5 here, later reads take the whole tubes.
    SetIfPresent(row, u"fNetWeight",
                 ExactWeightText(Real(row, u"fWeight") - Real(row, u"nPaperTubeNum") * Real(row, u"fPaperTubeWeight")));
  }
}

// Works in two passes: the count rows add up the need per yarn, then each yarn row takes its sum.
// Because the sums start at zero on every call, repeated calls do not pile up.
void RecalcYarnEstimateRows(const GridTableMap& countRows, GridTableMap& yarnRows, const std::set<CString>& orderSizes,
                            BOOL ignoreSize, const CString& baseSize,
                            const CDBWeavingOrderColorScaleWeightList& shares) {
  const auto isYarnRow = [](const GridRowMap& row) {
    return row.count(u"cColorName") && row.count(u"cColorCylinder") && row.count(u"YarnEstimateWeight");
  };
  // Keyed by colour number and dye lot joined together; the key must be built the same way in all
  // the places that use it here.
  std::map<CString, double> need;
  for (const auto& [key, row] : yarnRows)
    if (isYarnRow(row)) need[CountCellText(row, u"cColorName") + CountCellText(row, u"cColorCylinder")] = 0.0;

  for (const auto& [key, row] : countRows) {
    const int group = CountCellInt(row, u"RowNo");
    std::vector<CString> colours;
    CString match = CountCellText(row, u"MatchColor");
    int start = 0;
    // Tokenize sets start below zero once no part is left, which ends the loop.
    for (CString part = match.Tokenize(u",", start); start >= 0; part = match.Tokenize(u",", start))
      if (!part.IsEmpty()) colours.push_back(part);
    if (const CString main = CountCellText(row, u"MainColor"); !main.IsEmpty()) colours.push_back(main);
    const auto share = [&](const CString& size, double weight) {
      // Written as a negation so that a weight that is not a number is dropped along with zero and
      // negative ones.
      if (!(weight > 0)) return;
      for (POSITION pos = shares.GetHeadPosition(); pos != nullptr;) {
        const auto* s = dynamic_cast<const CDBWeavingOrderColorScaleWeight*>(shares.GetNext(pos));
        if (!s || s->nRowNo != group || s->cChiMa != size) continue;
        // A colour listed both as match and as main colour still takes each share once, since this
        // only tests for presence.
        if (std::find(colours.begin(), colours.end(), s->cSehao) == colours.end()) continue;
        // fPercent is in whole percent: a weight of 120 at 60 percent adds 72 to that yarn.
        need[s->cSehao + s->cCylinder] += s->fPercent * weight / 100.0;
      }
    };
    if (!row.count(u"fWeightSingle")) continue;
    if (!ignoreSize) {
      for (const CString& size : orderSizes) {
        // A size of the order without a pieces column in this row is passed over.
        if (!row.count(PiecesKey(size))) continue;
        share(size, shares.SumWeight(group, size, FALSE) * CountCellInt(row, PiecesKey(size)));
      }
    } else if (row.count(u"nAllJianshu")) {
      // With sizes ignored, the base size's piece weight and shares stand for all the pieces: 200
      // pieces at 0.3 share out 60.
      share(baseSize, shares.SumWeight(group, baseSize, FALSE) * CountCellInt(row, u"nAllJianshu"));
    }
  }
  for (auto& [key, row] : yarnRows) {
    if (!isYarnRow(row)) continue;
    const auto found = need.find(CountCellText(row, u"cColorName") + CountCellText(row, u"cColorCylinder"));
    // A yarn that nothing contributed to is written as zero, which clears an estimate left from
    // earlier counts.
    SetIfPresent(row, u"YarnEstimateWeight", ExactWeightText(found == need.end() ? 0.0 : found->second));
  }
}

void BuildYarnRows(const std::vector<YarnDataElement>& elements,
                   const std::function<std::vector<CString>(const CString& colour)>& lotsOf, const CString& paperTube,
                   GridTableMap& out) {
  out.clear();
  std::map<CString, std::vector<CString>> lots;  // asked once per colour number
  const std::vector<int> highlight{static_cast<int>(yarnHighlightColour)};
  std::int64_t key = 1;
  for (const YarnDataElement& e : elements) {
    auto found = lots.find(e.cSehao);
    // An empty answer is stored too, so a colour number without lots is not asked for again.
    if (found == lots.end()) found = lots.emplace(e.cSehao, lotsOf ? lotsOf(e.cSehao) : std::vector<CString>()).first;
    GridRowMap& row = out[key++];
    GridRowSetCell(row, u"cColorName", e.cSehao);
    GridRowSetCell(row, u"cColorCylinder", e.cCylinder, 0, 5, highlight, found->second);
    GridRowSetCell(row, u"cColorInfo", e.cColorInfo);
    GridRowSetCell(row, u"fWeight", u"0.0000", 4, 0, highlight);
    GridRowSetCell(row, u"YarnCurrentStock", ExactWeightText(e.fStockWeight), 4);
    // The element's fWeight is the expected use and goes here; the grid's own fWeight column is
    // the typed weight and starts at zero.
    GridRowSetCell(row, u"YarnEstimateWeight", ExactWeightText(e.fWeight), 4);
    GridRowSetCell(row, u"fPaperTubeWeight", paperTube, 4, 0, highlight);
    GridRowSetCell(row, u"fNetWeight", u"0", 4, 0, highlight);
    GridRowSetCell(row, u"nPaperTubeNum", u"0", 4, 0, highlight);
    GridRowSetCell(row, u"cLocation", e.cLocation, 0, 0, highlight);
    GridRowSetCell(row, u"cShazhi", e.cShazhi, 0, 0, highlight);
    GridRowSetCell(row, u"cChengfen", e.cChengfen, 0, 0, highlight);
  }
}

// Rows whose colour number has no kept entry stay as they are, and the expected use is not touched
// in any row.
void RestoreYarnRows(GridTableMap& rows, const YarnRowMap& kept) {
  for (auto& [key, row] : rows) {
    const auto found = kept.find(CountCellText(row, u"cColorName"));
    if (found == kept.end()) continue;
    const YarnRow& y = found->second;
    CString tubes;
    tubes.Format(u"%d", y.nPaperTubeNum);
    SetIfPresent(row, u"cColorCylinder", y.cColorCylinder);
    SetIfPresent(row, u"YarnCurrentStock", ExactWeightText(y.YarnCurrentStock));
    SetIfPresent(row, u"fWeight", ExactWeightText(y.fWeight));
    SetIfPresent(row, u"fPaperTubeWeight", ExactWeightText(y.fPaperTubeWeight));
    SetIfPresent(row, u"nPaperTubeNum", tubes);
    // The net weight is put back as kept, not worked out again from the weights and tubes above.
    SetIfPresent(row, u"fNetWeight", ExactWeightText(y.fNetWeight));
  }
}

// Labels and kYarnTotalKeys are matched by index, so both must change together.
std::array<CString, kYarnLabelCount> YarnTotalsTexts(const std::function<double(const CString& key)>& value) {
  static constexpr const char16_t* labels[kYarnLabelCount] = {
      u"领纱总重量", u"收回总片重", u"退纱总重量", u"废纱总重量", u"剩余", u"应交总片重", u"实时损耗"};
  std::array<CString, kYarnLabelCount> texts;
  for (int i = 0; i < kYarnLabelCount; ++i) {
    const CString label = labels[i];
    CString& text = texts[static_cast<size_t>(i)];
    // The last text is the loss rate, a fraction: 0.0312 is shown as 3.12%.
    if (i == kYarnLabelCount - 1) {
      if (value)
        text.Format(u"%s:%.2f%%", label.GetString(), value(kYarnTotalKeys[i]) * 100.0);
      else
        text = label + u":0%";
    } else {
      text.Format(i == 4 ? u"%s:%.3f(千克)" : u"%s:%.3f", label.GetString(), value ? value(kYarnTotalKeys[i]) : 0.0);
    }
  }
  return texts;
}
