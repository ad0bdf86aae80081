/*
 * Turns order details into grid rows, reshapes those rows and reads them back, without touching a
 * window. Rows live in a map keyed 1, 2, 3 ..., so functions that add or drop lines collect them
 * in a vector and number them afresh at the end. Cells hold text, and weights are parsed to
 * four-place decimals before they are compared or summed. The yarn lines are built in passes,
 * colours first, then dye lots, then stock, because each pass reads what the one before wrote. The
 * verdict and shortage functions report only; they leave the rows unchanged.
 */
#include "YarnBatchRows.h"

#include <algorithm>
#include <cstdlib>

#include "DBColorInfo.h"
#include "DBWeavingOrderDetail.h"
#include "YarnRefusals.h"
#include "YarnStockQuery.h"

namespace {

CString BatchKg(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

// Reads the leading whole number: "12.7" gives 12, and a text that starts with no digits gives 0.
int BatchWholeNumber(const CString& text) { return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)); }

Decimal BatchWeightOf(const CString& text) {
  const auto value = Decimal::ParseText(text, Decimal::kWeightPlaces);
  return value ? *value : Decimal(0, Decimal::kWeightPlaces);
}

bool IsPositiveWeight(const Decimal& value) { return value.Units() > 0; }

// Only the text of an existing cell is replaced, so its other attributes, such as input colour and
// lot choices, stay. A missing cell is created with default attributes.
void SetBatchCellText(GridRowMap& row, const char16_t* field, const CString& text) {
  auto cell = row.find(field);
  if (cell != row.end())
    cell->second.m_strText = text;
  else
    GridRowSetCell(row, field, text);
}

// Rows renumbered 1, 2, 3 ... in their order.
GridTableMap RenumberedRows(std::vector<GridRowMap>&& rows) {
  GridTableMap numbered;
  std::int64_t key = 0;
  for (GridRowMap& row : rows) numbered.emplace(++key, std::move(row));
  return numbered;
}

// A colour already in `seen` adds nothing, so the lot and info of its first mention win even if a
// later detail carries others. Without a colour record the line is still added, with the record's
// texts empty.
void AddBatchYarnLine(GridTableMap& rows, std::vector<CString>& seen, const CString& colour, const CString& lot,
                      const CString& info, const CString& weight, const YarnLineSources& sources) {
  if (std::find(seen.begin(), seen.end(), colour) != seen.end()) return;
  seen.push_back(colour);
  const CDBColorInfoData* record = sources.findColour ? sources.findColour(colour) : nullptr;
  const std::vector<int> input{static_cast<int>(kYarnBatchInputColour)};
  GridRowMap row;
  GridRowSetCell(row, u"cColorName", colour);
  GridRowSetCell(row, u"cColorCylinder", lot, 0, 5, input);
  GridRowSetCell(row, u"cColorInfo", info);
  GridRowSetCell(row, u"fWeight", weight, 4, 0, input);
  for (const char16_t* zero : {u"YarnCurrentStock", u"YarnEstimateWeight", u"YarnLJWeight", u"YarnYJWeight"})
    GridRowSetCell(row, zero, u"0.0000", 4);
  GridRowSetCell(row, u"cChengfen", record ? record->cChengfen : CString());
  GridRowSetCell(row, u"cShazhi", record ? record->cShazhi : CString());
  GridRowSetCell(row, u"cYarnFactory", record ? record->cYarnFactoryName : CString());
  GridRowSetCell(row, u"cLocation", record ? record->cLocation : CString());
  GridRowSetCell(row, u"fNetWeight", u"0.000", 4, 0, input);
  GridRowSetCell(row, u"fPaperTubeWeight", BatchKg(sources.tubeWeight), 4, 0, input);
  GridRowSetCell(row, u"nPaperTubeNum", u"0", 4, 0, input);
  // The key is the row count plus one, which continues the numbering without gaps as long as rows
  // are only ever appended here.
  rows.emplace(static_cast<std::int64_t>(rows.size()) + 1, std::move(row));
}

}  // namespace

void SplitColourNumbers(const CString& text, std::vector<CString>& pieces) {
  pieces.clear();
  if (text.IsEmpty()) return;
  CString plain = text;
  // Done before the search for a separator, so "A，B,C" splits into three pieces rather than two.
  plain.Replace(u"，", u",");
  char16_t separator = 0;
  // The order of the candidates decides, and only one is used: "A/B C" gives "A" and "B C",
  // because "/" is tried before the space.
  for (char16_t candidate : {u'/', u' ', u',', u'、'})
    if (plain.Find(candidate) >= 0) {
      separator = candidate;
      break;
    }
  if (!separator) {
    pieces.push_back(plain);
    return;
  }
  int start = 0;
  // The end of the text acts as a last separator. "A//B" yields "A" from 0 to 1, nothing between
  // the slashes, then "B" from 3 to 4.
  while (start <= plain.GetLength()) {
    int next = plain.Find(separator, start);
    if (next < 0) next = plain.GetLength();
    if (next > start) pieces.push_back(plain.Mid(start, next - start));
    start = next + 1;
  }
}

YarnLineSources ServiceYarnLineSources(const CDBColorInfoDataList& colours) {
  YarnLineSources sources;
  // The list is captured by reference and the result points into it, so `colours` must outlive the
  // returned sources.
  sources.findColour = [&colours](const CString& colour) -> const CDBColorInfoData* {
    return colours.FindByName(colour);
  };
  sources.dyeLots = [](const CString& colour) {
    std::vector<CString> lots;
    CDBYarnStockRecordsList::RequestCylinders2(lots, colour);
    return lots;
  };
  sources.stock = [](const CString& colour, const CString& lot) {
    CDBYarnStockRecordsList stock;
    // A failed request and an empty answer both count as a stock of 0. Otherwise only the first
    // record's weight is taken.
    if (!stock.RequestByColorAndCylinder(colour, lot) || stock.GetCount() == 0) return 0.0;
    const CDBYarnStockRecordData* first = stock.GetAtIndex(0);
    return first ? first->fStockWeight : 0.0;
  };
  // One read serves every line: the setting is the same for all of them.
  sources.tubeWeight = YarnTubeWeightSetting();
  return sources;
}

GridTableMap BuildYarnLineRows(const CDBWeavingOrderDetailList& details, double weight, const YarnLineSources& sources,
                               bool multiLot) {
  GridTableMap rows;
  std::vector<CString> seen;
  const CString weightText = BatchKg(weight);
  for (int i = 0; i < details.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* detail = details.GetAtIndex(i);
    if (!detail) continue;
    if (!detail->cMainClrName.IsEmpty())
      AddBatchYarnLine(rows, seen, detail->cMainClrName, detail->cMainClrCylinder, detail->cMainClrInfo, weightText,
                       sources);
    std::vector<CString> names, lots, infos;
    // The three lists are paired by index: the second name takes the second lot and the second
    // info, and a name beyond the end of a shorter list gets an empty text.
    SplitColourNumbers(detail->cMatchClrName, names);
    SplitColourNumbers(detail->cMatchClrCylinder, lots);
    SplitColourNumbers(detail->cMatchClrInfo, infos);
    for (size_t k = 0; k < names.size(); ++k)
      AddBatchYarnLine(rows, seen, names[k], k < lots.size() ? lots[k] : CString(),
                       k < infos.size() ? infos[k] : CString(), weightText, sources);
  }
  // Each line holds a different colour by now, so the lots are asked for once per colour. A lot
  // named by the order is kept even if it isn't among the choices; an empty one takes the first
  // choice.
  for (auto& [key, row] : rows) {
    const CString colour = BatchCell(row, u"cColorName");
    const std::vector<CString> choices = sources.dyeLots ? sources.dyeLots(colour) : std::vector<CString>();
    if (choices.empty()) continue;
    GridRowCell& lot = row[GridFieldId(u"cColorCylinder")];
    lot.SetOptions(std::make_shared<std::vector<CString>>(choices));
    if (lot.m_strText.IsEmpty()) lot.m_strText = choices.front();
  }
  // A separate pass after the lots are settled, since the stock is looked up by colour and lot.
  // Run earlier, it would ask for the empty lot on lines that get a default.
  for (auto& [key, row] : rows) {
    const double stock =
        sources.stock ? sources.stock(BatchCell(row, u"cColorName"), BatchCell(row, u"cColorCylinder")) : 0.0;
    SetBatchCellText(row, u"YarnCurrentStock", BatchKg(stock));
  }
  // Comes last because the extra lines are copies of finished ones, lot choices included.
  if (multiLot) ExpandLotRows(rows);
  return rows;
}

// Details with the same main and match colour numbers share one row, whose infos come from the
// first of them. For example, red/white in S, red/white in M and red/blue in S give two rows, the
// first with cells S and M, the second with S only.
void BuildOrderSizeRows(const CDBWeavingOrderDetailList& details, std::vector<CString>& sizes, GridTableMap& rows) {
  sizes.clear();
  rows.clear();
  struct Pair {
    // Points into `details`, which must stay unchanged until the rows are written.
    const CDBWeavingOrderDetailData* first;
    std::vector<CString> sizes;
  };
  std::vector<Pair> pairs;
  for (int i = 0; i < details.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* detail = details.GetAtIndex(i);
    if (!detail) continue;
    if (std::find(sizes.begin(), sizes.end(), detail->cChiMa) == sizes.end()) sizes.push_back(detail->cChiMa);
    auto pair = std::find_if(pairs.begin(), pairs.end(), [detail](const Pair& p) {
      return p.first->cMainClrName == detail->cMainClrName && p.first->cMatchClrName == detail->cMatchClrName;
    });
    if (pair == pairs.end())
      pairs.push_back({detail, {detail->cChiMa}});
    else if (std::find(pair->sizes.begin(), pair->sizes.end(), detail->cChiMa) == pair->sizes.end())
      pair->sizes.push_back(detail->cChiMa);
  }
  const std::vector<int> input{static_cast<int>(kYarnBatchInputColour)};
  for (const Pair& pair : pairs) {
    GridRowMap row;
    GridRowSetCell(row, u"cMainClrName", pair.first->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", pair.first->cMainClrInfo);
    GridRowSetCell(row, u"cMatchClrName", pair.first->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", pair.first->cMatchClrInfo);
    // The size name itself is the field id, which is how SizeRowTotal finds these cells again.
    for (const CString& size : pair.sizes) GridRowSetCell(row, GridFieldId(size), u"0", 1, 0, input);
    GridRowSetCell(row, u"CurrentSizesTotalCount", u"0");
    rows.emplace(static_cast<std::int64_t>(rows.size()) + 1, std::move(row));
  }
}

// With a dictionary of S, M, L, XL and an order using XL, 3Y, M, the columns are M, XL, 3Y. The
// check against `columns` also drops duplicates in either list.
std::vector<CString> OrderedSizeColumns(const std::vector<CString>& dictionary, const std::vector<CString>& sizes) {
  std::vector<CString> columns;
  for (const CString& size : dictionary)
    if (std::find(sizes.begin(), sizes.end(), size) != sizes.end() &&
        std::find(columns.begin(), columns.end(), size) == columns.end())
      columns.push_back(size);
  for (const CString& size : sizes)
    if (std::find(columns.begin(), columns.end(), size) == columns.end()) columns.push_back(size);
  return columns;
}

// A size for which the row has no cell is passed over, as rows carry only the sizes of their own
// colour pair.
CString SizeRowTotal(const GridRowMap& row, const std::vector<CString>& sizes) {
  int total = 0;
  for (const CString& size : sizes) {
    const auto cell = row.find(size);
    if (cell != row.end()) total += BatchWholeNumber(cell->second.m_strText);
  }
  CString text;
  text.Format(u"%d", total);
  return text;
}

// Lines A/1, A/2, B/none become A/1, A/2, A/none, B/none: the change to B closes A with an open
// line, while B already ends in one and gets no second. Running it again on its own result
// therefore adds nothing.
void ExpandLotRows(GridTableMap& rows) {
  std::vector<GridRowMap> expanded;
  // After the last row the colour number must not be empty either.
  auto addLotLine = [&expanded](bool final) {
    const GridRowMap& last = expanded.back();
    if ((final && BatchCell(last, u"cColorName").IsEmpty()) || BatchCell(last, u"cColorCylinder").IsEmpty()) return;
    // Copied before the push_back below, which may move the vector's storage and leave `last`
    // dangling.
    GridRowMap copy = last;
    SetBatchCellText(copy, u"cColorCylinder", CString());
    SetBatchCellText(copy, u"YarnCurrentStock", CString());
    expanded.push_back(std::move(copy));
  };
  for (auto& [key, row] : rows) {
    if (!expanded.empty() &&
        BatchCell(row, u"cColorName").CompareNoCase(BatchCell(expanded.back(), u"cColorName")) != 0)
      addLotLine(false);
    expanded.push_back(row);
  }
  if (!expanded.empty()) addLotLine(true);
  rows = RenumberedRows(std::move(expanded));
}

// Each line is compared with the run before it, not with all earlier ones, so A, A, B, A keeps A,
// B, A. The first line of a run survives and the weights of the others are not added to it.
void CollapseLotRows(GridTableMap& rows) {
  std::vector<GridRowMap> kept;
  CString last;
  for (auto& [key, row] : rows) {
    const CString colour = BatchCell(row, u"cColorName");
    if (colour == last) continue;
    last = colour;
    kept.push_back(row);
  }
  rows = RenumberedRows(std::move(kept));
}

// Walks the runs exactly as CollapseLotRows does, so the two must change together. It has to be
// asked before collapsing, as the dropped lines are gone afterwards.
bool CollapseDropsWeights(const GridTableMap& rows) {
  CString last;
  for (const auto& [key, row] : rows) {
    const CString colour = BatchCell(row, u"cColorName");
    if (colour == last) {
      if (IsPositiveWeight(BatchWeight(row, u"fWeight"))) return true;
      continue;
    }
    last = colour;
  }
  return false;
}

// For A, A, B the change to B closes rows 0 to 1, and the final B gets no range. Lines with an
// empty colour are never merged, because an empty run restarts at the next line.
std::vector<CBCGPGridRange> ColourMergeRanges(const GridTableMap& rows, const std::vector<int>& columns) {
  std::vector<CBCGPGridRange> ranges;
  auto close = [&](int first, int last) {
    for (int column : columns) ranges.emplace_back(column, first, column, last);
  };
  int position = 0, first = 0;
  CString run;
  for (const auto& [key, row] : rows) {
    const CString colour = BatchCell(row, u"cColorName");
    if (position == 0) {
      run = colour;
    } else if (run.IsEmpty()) {
      first = position;
      run = colour;
    } else if (colour != run) {
      close(first, position - 1);
      first = position;
      run = colour;
    }
    ++position;
  }
  if (position - 1 > first && !run.IsEmpty()) close(first, position - 1);
  return ranges;
}

BOOL InsertLotRowAfter(GridTableMap& rows, int row, double stockWithoutLot) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return FALSE;
  std::vector<GridRowMap> lines;
  // This empties the rows in the map, so the range check has to come first and no early return may
  // be put before the map is assigned again.
  for (auto& [key, cells] : rows) lines.push_back(std::move(cells));
  GridRowMap copy = lines[static_cast<size_t>(row)];
  SetBatchCellText(copy, u"cColorCylinder", CString());
  SetBatchCellText(copy, u"YarnCurrentStock", BatchKg(stockWithoutLot));
  SetBatchCellText(copy, u"fWeight", u"0.0000");
  lines.insert(lines.begin() + row + 1, std::move(copy));
  rows = RenumberedRows(std::move(lines));
  return TRUE;
}

// Weight 10, tube weight 0.5 and count 3 give 10 - 1.5 = "8.5000". The result isn't held at 0:
// heavier tubes give a negative net weight, which the verdict functions look for.
CString NetWeightText(const CString& weight, const CString& tubeWeight, const CString& tubeCount) {
  const Decimal tubes =
      BatchWeightOf(tubeWeight).Times(Decimal(BatchWholeNumber(tubeCount), 0), Decimal::kWeightPlaces);
  const Decimal net = BatchWeightOf(weight).Plus(Decimal(-tubes.Units(), tubes.Places()));
  return net.Rounded(Decimal::kWeightPlaces).ToCString();
}

void MergeRowsByColor(GridTableMap& rows) {
  std::vector<GridRowMap> kept;
  // Remembers every colour met, so repeats go even when they aren't adjacent: A, B, A becomes A,
  // B. An empty text in an existing cell counts as a colour of its own.
  std::set<CString> met;
  for (auto& [key, row] : rows) {
    const auto colour = row.find(u"cColorName");
    if (colour == row.end() || !met.insert(colour->second.m_strText).second) continue;
    kept.push_back(row);
  }
  rows = RenumberedRows(std::move(kept));
}

// Groups x, x, y give one range, rows 0 to 1. Unlike ColourMergeRanges, it treats empty texts as a
// group too and gives no range for a single row.
std::vector<CBCGPGridRange> ColourGroupRanges(const GridTableMap& rows) {
  std::vector<CBCGPGridRange> ranges;
  int position = 0, first = 0;
  CString run;
  for (const auto& [key, row] : rows) {
    const CString group = BatchCell(row, u"YarnColorGroup");
    if (position > 0 && group != run) {
      if (position - 1 > first) ranges.emplace_back(0, first, 0, position - 1);
      first = position;
    }
    run = group;
    ++position;
  }
  if (position - 1 > first) ranges.emplace_back(0, first, 0, position - 1);
  return ranges;
}

CString BatchCell(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

Decimal BatchWeight(const GridRowMap& row, const char16_t* field) { return BatchWeightOf(BatchCell(row, field)); }

Decimal YarnNumberOf(const CString& text) { return BatchWeightOf(text); }

CString JoinSavedIds(const std::vector<CString>& ids) {
  CString joined;
  for (const CString& id : ids) joined += (joined.IsEmpty() ? CString() : CString(u",")) + id;
  return joined;
}

Decimal YarnAmountOf(const CString& weight, const CString& price) {
  return BatchWeightOf(weight).Times(BatchWeightOf(price), Decimal::kWeightPlaces);
}

// A row price of 0 can't be told from a blank one, so it also falls back to the page's price.
Decimal BatchRowPrice(const GridRowMap& row, double pagePrice) {
  const Decimal own = BatchWeight(row, u"fUnitPrice");
  return own.Units() != 0 ? own : Decimal::FromDouble(pagePrice, Decimal::kWeightPlaces);
}

// With no typed amount, weight 2.5 and no price of its own, a page price of 4 gives 10.0000. Any
// typed amount other than 0 wins, a negative one included, even if it differs from weight x price.
Decimal BatchRowAmount(const GridRowMap& row, double pagePrice) {
  const Decimal typed = BatchWeight(row, u"fAmount");
  if (typed.Units() != 0) return typed;
  return BatchWeight(row, u"fWeight").Times(BatchRowPrice(row, pagePrice), Decimal::kWeightPlaces);
}

namespace {

// A counted row: tube fields of 0 or less, and a net weight below 0.
void ReadCountedBatchRow(const GridRowMap& row, BatchRowsVerdict& verdict) {
  // The verdict is shared by all rows of a batch: the flag is only ever set, never cleared, and
  // each negative net weight adds one entry.
  if (!IsPositiveWeight(BatchWeight(row, u"fPaperTubeWeight")) ||
      BatchWholeNumber(BatchCell(row, u"nPaperTubeNum")) <= 0)
    verdict.zeroTubes = true;
  if (BatchWeight(row, u"fNetWeight").Units() < 0)
    verdict.negative.push_back(BatchCell(row, u"cColorName") + u"的" + BatchCell(row, u"cColorCylinder") + u"缸号");
}

}  // namespace

// Rows without a colour or weight are passed over silently, wherever they stand. An empty table
// and one with no row that counts give the same `noRows`.
BatchRowsVerdict ReadGeneralBatchRows(const GridTableMap& rows) {
  BatchRowsVerdict verdict;
  bool counted = false;
  for (const auto& [key, row] : rows) {
    if (BatchCell(row, u"cColorName").IsEmpty() || !IsPositiveWeight(BatchWeight(row, u"fWeight"))) continue;
    counted = true;
    ReadCountedBatchRow(row, verdict);
  }
  verdict.noRows = !counted;
  return verdict;
}

// Unlike the general batch, a row without a colour ends the reading, so nothing after it is
// checked. If no weighed row came before it, `emptyColour` and `noWeight` are both set; `noRows`
// is set alone, for an empty table.
BatchRowsVerdict ReadOrderBatchRows(const GridTableMap& rows) {
  BatchRowsVerdict verdict;
  if (rows.empty()) {
    verdict.noRows = true;
    return verdict;
  }
  bool weighed = false;
  for (const auto& [key, row] : rows) {
    if (BatchCell(row, u"cColorName").IsEmpty()) {
      verdict.emptyColour = true;
      break;
    }
    if (!IsPositiveWeight(BatchWeight(row, u"fWeight"))) continue;
    weighed = true;
    ReadCountedBatchRow(row, verdict);
  }
  verdict.noWeight = !weighed;
  return verdict;
}

BatchWeightSums SumBatchWeights(const GridTableMap& rows) {
  BatchWeightSums sums;
  for (const auto& [key, row] : rows) {
    const Decimal weight = BatchWeight(row, u"fWeight");
    if (!IsPositiveWeight(weight)) continue;
    // The first weight of a pair makes its entry and later ones are added to it: 2.5 and 1.5 for
    // the same colour and lot give 4.0. Summing matters because several lines may draw on one lot,
    // each within the stock but not together.
    auto [slot, added] = sums[BatchCell(row, u"cColorName")].try_emplace(BatchCell(row, u"cColorCylinder"), weight);
    if (!added) slot->second = slot->second.Plus(weight);
  }
  return sums;
}

CString BatchStockShortage(const BatchWeightSums& sums, const YarnStockWeightMap& stock) {
  CString text;
  for (const auto& [colour, lots] : sums)
    for (const auto& [lot, sum] : lots) {
      // A colour or lot that the stock map lacks counts as 0, so any demand for it is reported.
      double have = 0.0;
      if (const auto c = stock.find(colour); c != stock.end())
        if (const auto l = c->second.find(lot); l != c->second.end()) have = l->second;
      // Both sides are brought to the same number of places, without which their units couldn't be
      // compared. A stock equal to the sum is enough.
      const Decimal held = Decimal::FromDouble(have, Decimal::kWeightPlaces);
      if (held.Units() >= sum.Rounded(Decimal::kWeightPlaces).Units()) continue;
      CString line;
      line.Format(CString(kYarnLotStockShort).GetString(), colour, lot, held.ToCString());
      text += line + u"\n";
    }
  if (!text.IsEmpty()) text += u"请修改重量";
  return text;
}
