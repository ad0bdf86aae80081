/*
 * Builds and updates a piece-count grid in which each colour group is one row, with a pieces and a
 * weight cell per size and totals that ignore size. The columns are laid out first, rows are then
 * filled to match, and edits and scanned tickets change them afterwards. The cell texts hold the
 * state: numbers are parsed from them and written back, and "-" marks a size the group lacks. Rows
 * are recognised by their RowNo cell, not by their grid key, which lets collected amounts be put
 * back into newly built rows.
 */
#include "MultiCountGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Decimal.h"
#include "TextConvert.h"

namespace {

// Weights closer to zero than this count as no weight, which absorbs the rounding noise of
// doubles.
constexpr double kEpsilon = 1e-6;

// Numbers the columns from 1 in the order of the Add calls, so moving a call moves its column.
struct ColumnAdder {
  tag_GridCtrl_TableAtrri& attr;
  int next = 1;
  void Add(const CString& id, const CString& caption, BOOL shown, BOOL editable, int width, int sumType) {
    AddTableColumn(&attr, next++, id, caption, CString(), CString(), shown ? 1 : 0, editable ? 1 : 0, width, 1, 0,
                   sumType, 18, 0, 0, CString());
  }
};

void AddSizeGroup(ColumnAdder& columns, std::vector<CountHeaderGroup>& groups, const CString& size, BOOL shown,
                  BOOL withWeight) {
  CountHeaderGroup group{size, {PiecesKey(size)}};
  columns.Add(PiecesKey(size), u"件数", shown, TRUE, 60, 5);
  if (withWeight) {
    columns.Add(WeightKey(size), u"重量", shown, TRUE, 120, 5);
    group.fields.push_back(WeightKey(size));
  }
  groups.push_back(std::move(group));
}

// The total weight cannot be typed in, unlike a size's weight; it follows from the pieces or the
// tickets.
void AddNoSizeGroup(ColumnAdder& columns, std::vector<CountHeaderGroup>& groups, BOOL shown, BOOL withWeight) {
  CountHeaderGroup group{kNoSizeGroup, {u"nAllJianshu"}};
  columns.Add(u"nAllJianshu", u"件数", shown, TRUE, 60, 5);
  if (withWeight) {
    columns.Add(u"fAllWeight", u"重量", shown, FALSE, 120, 5);
    group.fields.push_back(u"fAllWeight");
  }
  groups.push_back(std::move(group));
}

bool IsZero(double value) { return std::fabs(value) < kEpsilon; }

// A cell of a size the group lacks.
bool IsMissingSizeCell(const GridRowMap& row, const CString& field) { return CountCellText(row, field) == u"-"; }

// Leaves a "-" cell alone, so recalculating a row does not turn a size the group lacks into a zero
// weight.
void SetWeightCell(GridRowMap& row, const CString& field, double kg) {
  if (!IsMissingSizeCell(row, field)) SetCountCellText(row, field, ExactWeightText(kg));
}

std::map<std::int64_t, GridRowMap>::iterator FindGroupRow(GridTableMap& rows, int group) {
  return std::find_if(rows.begin(), rows.end(),
                      [&](const auto& entry) { return CountCellInt(entry.second, u"RowNo") == group; });
}

}  // namespace

// The size text is the prefix: "L" gives "LnJianshu" for pieces and "LfWeight" for weight. Every
// reader and writer of size cells must build its keys through these two functions.
CString PiecesKey(const CString& size) { return size + u"nJianshu"; }
CString WeightKey(const CString& size) { return size + u"fWeight"; }

// Known sizes come first in the given order, the rest follow in the set's sort order, and
// duplicates are dropped. With the order S, M, L and the sizes L, S, XXL the result is S, L, XXL.
std::vector<CString> SizesInDisplayOrder(const std::vector<CString>& sizeOrder, const std::set<CString>& sizes) {
  std::vector<CString> ordered;
  std::set<CString> taken;
  for (const CString& size : sizeOrder) {
    if (sizes.count(size) && taken.insert(size).second) ordered.push_back(size);
  }
  for (const CString& size : sizes) {
    if (taken.insert(size).second) ordered.push_back(size);
  }
  return ordered;
}

// Lays out both ways of counting, by size and without size, but shows only the one chosen by
// noSizes. The returned groups include the hidden ones, in the order their columns were added.
std::vector<CountHeaderGroup> BuildCountGridColumns(const std::vector<CString>& sizeOrder,
                                                    const std::set<CString>& orderSizes, BOOL noSizes, BOOL withWeight,
                                                    tag_GridCtrl_TableAtrri& attr) {
  attr.ClearColumns();
  ColumnAdder columns{attr};
  columns.Add(u"RowNo", u"行号", FALSE, FALSE, 1, 0);
  columns.Add(u"MainColor", u"主色色号", TRUE, FALSE, 150, 0);
  columns.Add(u"MainColorInfo", u"主色颜色", TRUE, FALSE, 150, 0);
  columns.Add(u"MainColorNo", u"主色缸号", FALSE, FALSE, 1, 0);
  columns.Add(u"MatchColor", u"配色色号", TRUE, FALSE, 150, 0);
  columns.Add(u"MatchColorInfo", u"配色颜色", TRUE, FALSE, 150, 0);
  columns.Add(u"MatchColorNo", u"配色缸号", FALSE, FALSE, 10, 0);

  std::vector<CountHeaderGroup> groups;
  // Guards against adding a group twice, for instance when a size of the order has the same text
  // as kNoSizeGroup.
  std::set<CString> added;
  const std::vector<CString> sizes = SizesInDisplayOrder(sizeOrder, orderSizes);
  if (!noSizes) {
    for (const CString& size : sizes) {
      added.insert(size);
      AddSizeGroup(columns, groups, size, TRUE, withWeight);
    }
  } else {
    added.insert(kNoSizeGroup);
    AddNoSizeGroup(columns, groups, TRUE, withWeight);
  }
  if (withWeight) columns.Add(u"fWeightSingle", u"单件重量", TRUE, FALSE, 135, 5);
  if (!noSizes) {
    // The unused way of counting follows the unit weight as hidden columns, so its fields still
    // have a place in the grid.
    if (!added.count(kNoSizeGroup)) AddNoSizeGroup(columns, groups, FALSE, withWeight);
  } else {
    for (const CString& size : sizes) {
      if (added.insert(size).second) AddSizeGroup(columns, groups, size, FALSE, withWeight);
    }
  }
  attr.isEnableEdit = 1;
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isKeepHeaderOption = 0;
  return groups;
}

// Gives every size of the order a text, "0" where the group has none, and drops sizes the order
// does not have. Quantities of M "2" with order sizes M and L give M "2" and L "0";
// FillCountGridRow then shows L as "-".
std::map<CString, CString> GroupSizeTexts(const std::map<CString, CString>& quantities,
                                          const std::set<CString>& orderSizes) {
  std::map<CString, CString> texts;
  for (const CString& size : orderSizes) {
    const auto found = quantities.find(size);
    texts[size] = found != quantities.end() ? found->second : CString(u"0");
  }
  return texts;
}

// The size texts only decide whether a cell is greyed out: exactly "0" gives "-", anything else an
// empty cell to be counted into. The ordered quantity itself is not written to the row.
void FillCountGridRow(int rowNo, const CountRowColours& colours, const std::map<CString, CString>& sizes,
                      double unitWeight, GridRowMap& row) {
  GridRowSetCell(row, u"RowNo", IntText(rowNo));
  GridRowSetCell(row, u"MainColor", colours.mainColor);
  GridRowSetCell(row, u"MainColorNo", colours.mainLot);
  GridRowSetCell(row, u"MainColorInfo", colours.mainInfo);
  GridRowSetCell(row, u"MatchColor", colours.matchColor);
  GridRowSetCell(row, u"MatchColorNo", colours.matchLot);
  GridRowSetCell(row, u"MatchColorInfo", colours.matchInfo);
  const std::vector<int> grey{static_cast<int>(kMissingSizeColour)};
  for (const auto& [size, text] : sizes) {
    if (text == u"0")
      GridRowSetCell(row, PiecesKey(size), u"-", 0, 0, grey);
    else
      GridRowSetCell(row, PiecesKey(size), CString());
  }
  for (const auto& [size, text] : sizes) {
    if (text == u"0")
      GridRowSetCell(row, WeightKey(size), u"-", 0, 15, grey);
    else
      GridRowSetCell(row, WeightKey(size), CString(), 4, 15);
  }
  GridRowSetCell(row, u"nAllJianshu", CString());
  GridRowSetCell(row, u"fAllWeight", CString(), 4, 15);
  GridRowSetCell(row, u"fWeightSingle", ExactWeightText(unitWeight), 4, 15);
}

CString CountCellText(const GridRowMap& row, const CString& field) {
  const auto found = row.find(field);
  return found != row.end() ? found->second.m_strText : CString();
}

// An absent, empty or "-" cell reads as 0, so callers can add to it without testing first.
int CountCellInt(const GridRowMap& row, const CString& field) {
  return static_cast<int>(std::strtol(CountCellText(row, field).ToUtf8().c_str(), nullptr, 10));
}

double CountCellReal(const GridRowMap& row, const CString& field) {
  return std::strtod(CountCellText(row, field).ToUtf8().c_str(), nullptr);
}

// An existing cell changes its text only and keeps its colour and format; a cell is created just
// when the row has none.
void SetCountCellText(GridRowMap& row, const CString& field, const CString& text) {
  const auto found = row.find(field);
  if (found != row.end())
    found->second.m_strText = text;
  else
    GridRowSetCell(row, field, text);
}

// A non-zero net weight for the group and size wins. Otherwise the first entry with the same size,
// main colour and matching colour is used, whatever the group, and 0 means that neither source
// knows a weight.
double PieceWeightOf(const CDBWeavingOrderColorScaleWeightList& weights, const std::vector<SizeWeightSum>& sums,
                     int group, const CString& size, const CString& mainColor, const CString& matchColor) {
  const double net = weights.SumWeight(group, size, FALSE);
  if (net != 0.0) return net;
  for (const SizeWeightSum& sum : sums) {
    if (sum.cChiMa == size && sum.cMainClrName == mainColor && sum.cMatchClrName == matchColor) return sum.fWeight;
  }
  return 0.0;
}

// Recalculates what depends on the edited cell. TRUE means a piece count was edited, so totals
// over pieces need a refresh; FALSE covers the unit weight and fields not handled here.
BOOL ApplyCountCellEdit(GridRowMap& row, const CString& field, const CountEditContext& context) {
  const int group = CountCellInt(row, u"RowNo");
  const CString main = CountCellText(row, u"MainColor");
  const CString match = CountCellText(row, u"MatchColor");
  const auto weightOf = [&](const CString& size) { return context.pieceWeight(group, size, main, match); };
  if (field == u"fWeightSingle") {
    // Each weight is worked out again from its pieces and the weights the context supplies; the
    // piece counts stay as they are.
    for (const CString& size : context.orderSizes)
      SetWeightCell(row, WeightKey(size), CountCellInt(row, PiecesKey(size)) * weightOf(size));
    SetWeightCell(row, u"fAllWeight", CountCellInt(row, u"nAllJianshu") * context.baseWeight(group));
    return FALSE;
  }
  for (const CString& size : context.orderSizes) {
    if (field != PiecesKey(size)) continue;
    int pieces = CountCellInt(row, field);
    const int ticketPieces = CountTicketPieces(context.tickets, false, group, size);
    // Pieces already on tickets are the lower limit: with 5 on tickets, an entry of 3 is put back
    // to 5 before the weight is calculated.
    if (pieces < ticketPieces) {
      pieces = ticketPieces;
      SetCountCellText(row, field, IntText(pieces));
    }
    SetWeightCell(row, WeightKey(size), pieces * weightOf(size));
    return TRUE;
  }
  if (field == u"nAllJianshu") {
    int pieces = CountCellInt(row, field);
    const int ticketPieces = CountTicketPieces(context.tickets, true, group, CString());
    // The same lower limit for the total without size, this time counting the group's tickets of
    // every size.
    if (pieces < ticketPieces) {
      pieces = ticketPieces;
      SetCountCellText(row, field, IntText(pieces));
    }
    SetWeightCell(row, u"fAllWeight", pieces * context.baseWeight(group));
    return TRUE;
  }
  return FALSE;
}

// The weight goes in as the measured value and comes out as the one booked for the ticket. It is
// zeroed first, so a refused ticket or a group without a row hands back 0; the latter still
// returns TRUE, with changedRow untouched.
BOOL AddTicketToCountRows(GridTableMap& rows, double& weight, const ScanRecord& ticket,
                          const TicketEntryContext& context, std::int64_t* changedRow) {
  const double handedIn = weight;
  weight = 0.0;
  const auto found = FindGroupRow(rows, ticket.nSeZu);
  if (found == rows.end()) return TRUE;
  GridRowMap& row = found->second;
  // Both the size and the total without size are advanced, so either way of counting stays current
  // whichever is shown.
  const int sizePieces = CountCellInt(row, PiecesKey(ticket.cChiMa)) + ticket.pieces;
  const int rowPieces = CountCellInt(row, u"nAllJianshu") + ticket.pieces;
  const double single = CountCellReal(row, u"fWeightSingle");
  // Runs before the first cell is written, so a refusal leaves the row unchanged. A measured 1.2
  // kg for 4 pieces is judged as 0.3 kg a piece; zero pieces give 0 instead of a division by zero.
  if (context.check && !IsZero(handedIn) && context.rule) {
    const double expected = context.expected ? context.expected(ticket) : 0.0;
    const double actual = context.inputWeight ? (ticket.pieces != 0 ? handedIn / ticket.pieces : 0.0) : expected;
    if (!context.rule(actual, expected)) return FALSE;
  }
  SetCountCellText(row, PiecesKey(ticket.cChiMa), IntText(sizePieces));
  SetCountCellText(row, u"nAllJianshu", IntText(rowPieces));
  long long sizeUnits = 0;
  long long rowUnits = 0;
  if (!context.inputWeight) {
    // Without a measured weight the sums are derived afresh from the new counts: 10 pieces plus 2
    // at 0.25 kg give 3 kg for the size, and 0.5 kg is handed back for the ticket. The row total
    // uses the row's own unit weight.
    sizeUnits = ToWeightUnits(sizePieces * context.unitWeight);
    rowUnits = ToWeightUnits(rowPieces * single);
    weight = RoundWeight(context.unitWeight * ticket.pieces);
  } else {
    // Measured weights are added as whole units, so repeated scans do not pile up floating-point
    // error.
    sizeUnits = ToWeightUnits(CountCellReal(row, WeightKey(ticket.cChiMa))) + ToWeightUnits(handedIn);
    rowUnits = ToWeightUnits(CountCellReal(row, u"fAllWeight")) + ToWeightUnits(handedIn);
    weight = handedIn;
  }
  SetCountCellText(row, u"fAllWeight", ExactWeightText(FromWeightUnits(rowUnits)));
  SetCountCellText(row, WeightKey(ticket.cChiMa), ExactWeightText(FromWeightUnits(sizeUnits)));
  if (changedRow) *changedRow = found->first;
  return TRUE;
}

// Takes the ticket's pieces and its stored weight off both the size and the total: 12 pieces at 3
// kg less a ticket of 2 at 0.5 kg leave 10 at 2.5 kg. The ticket must therefore carry the weight
// that was booked for it. FALSE means its group has no row.
BOOL RemoveTicketFromCountRows(GridTableMap& rows, const ScanRecord& ticket, std::int64_t* changedRow) {
  const auto found = FindGroupRow(rows, ticket.nSeZu);
  if (found == rows.end()) return FALSE;
  GridRowMap& row = found->second;
  const CString pieces = PiecesKey(ticket.cChiMa);
  const CString weight = WeightKey(ticket.cChiMa);
  SetCountCellText(row, pieces, IntText(CountCellInt(row, pieces) - ticket.pieces));
  SetCountCellText(row, u"nAllJianshu", IntText(CountCellInt(row, u"nAllJianshu") - ticket.pieces));
  const long long off = ToWeightUnits(ticket.weight);
  SetCountCellText(row, weight, ExactWeightText(FromWeightUnits(ToWeightUnits(CountCellReal(row, weight)) - off)));
  SetCountCellText(row, u"fAllWeight",
                   ExactWeightText(FromWeightUnits(ToWeightUnits(CountCellReal(row, u"fAllWeight")) - off)));
  if (changedRow) *changedRow = found->first;
  return TRUE;
}

int CountGridTotal(const GridTableMap& rows, const std::set<CString>& orderSizes, BOOL ignoreSize) {
  int total = 0;
  for (const auto& [key, row] : rows) {
    // Reads either the total or the size cells, not both, since both record the same pieces.
    if (ignoreSize) {
      total += CountCellInt(row, u"nAllJianshu");
    } else {
      for (const CString& size : orderSizes) total += CountCellInt(row, PiecesKey(size));
    }
  }
  return total;
}

// Rounds once, after multiplying, so a rate with many decimals is not cut before it is scaled.
double TotalWage(double rate, int pieces) { return RoundMoney(rate * pieces); }

// Turns rows into records keyed by RowNo; a later row with the same number replaces the earlier
// one. The amounts counted without size are stored under the empty size, which RestoreCountRows
// relies on.
void CollectCountRows(const GridTableMap& rows, const std::set<CString>& orderSizes, std::map<int, ColourRowInput>& out,
                      BOOL onlyWithAmounts) {
  for (const auto& [key, row] : rows) {
    ColourRowInput record;
    record.MainColor = CountCellText(row, u"MainColor");
    record.RowNo = CountCellInt(row, u"RowNo");
    record.MainColorNo = CountCellText(row, u"MainColorNo");
    record.MainColorInfo = CountCellText(row, u"MainColorInfo");
    record.MatchColor = CountCellText(row, u"MatchColor");
    record.MatchColorNo = CountCellText(row, u"MatchColorNo");
    record.MatchColorInfo = CountCellText(row, u"MatchColorInfo");
    record.fWeightSingle = CountCellReal(row, u"fWeightSingle");
    const auto take = [&](const CString& size, const CString& piecesKey, const CString& weightKey) {
      // An amount needs both of its cells; a size with only one of them is skipped.
      if (!row.count(piecesKey) || !row.count(weightKey)) return;
      const int pieces = CountCellInt(row, piecesKey);
      const double weight = RoundWeight(CountCellReal(row, weightKey));
      if (pieces > 0 || !IsZero(weight)) record.sizes[size] = {pieces, weight};
    };
    for (const CString& size : orderSizes) take(size, PiecesKey(size), WeightKey(size));
    take(CString(), u"nAllJianshu", u"fAllWeight");
    // A row without amounts is kept only if the caller allows it and a unit weight was entered.
    if (record.sizes.empty() && (onlyWithAmounts || IsZero(record.fWeightSingle))) continue;
    out[record.RowNo] = std::move(record);
  }
}

// Puts collected amounts back by RowNo, so the numbers must still stand for the same groups. Only
// cells that exist are written, which drops amounts of sizes the new rows no longer have, and a
// kept unit weight of zero leaves the row's own in place.
void RestoreCountRows(GridTableMap& rows, const std::map<int, ColourRowInput>& kept) {
  const auto write = [](GridRowMap& row, const CString& field, const CString& text) {
    if (const auto cell = row.find(field); cell != row.end()) cell->second.m_strText = text;
  };
  for (auto& [key, row] : rows) {
    const auto found = kept.find(CountCellInt(row, u"RowNo"));
    if (found == kept.end()) continue;
    const ColourRowInput& input = found->second;
    if (!IsZero(input.fWeightSingle)) write(row, u"fWeightSingle", ExactWeightText(input.fWeightSingle));
    for (const auto& [size, amount] : input.sizes) {
      write(row, size.IsEmpty() ? CString(u"fAllWeight") : WeightKey(size), ExactWeightText(amount.weight));
      write(row, size.IsEmpty() ? CString(u"nAllJianshu") : PiecesKey(size), IntText(amount.pieces));
    }
  }
}

// Looks for weights entered without pieces and prepares a question for them. The walk ends at the
// first row with a positive count, so anyWeight describes only the cells looked at until then, and
// questions gathered from earlier rows stay in the result.
WeightWithoutPieces WalkWeightsWithoutPieces(const GridTableMap& rows, const std::set<CString>& orderSizes,
                                             BOOL ignoreSize, const CString& order) {
  WeightWithoutPieces walk;
  CString lines;
  for (const auto& [key, row] : rows) {
    const CString colour = CountCellText(row, u"MainColor");
    bool positive = false;
    const auto look = [&](const CString& size, const CString& piecesKey, const CString& weightKey) {
      // Once one size of the row has pieces, its remaining sizes are passed over.
      if (positive || !row.count(piecesKey) || !row.count(weightKey)) return;
      const int pieces = CountCellInt(row, piecesKey);
      const double weight = CountCellReal(row, weightKey);
      if (!IsZero(weight)) walk.anyWeight = TRUE;
      if (pieces > 0) {
        // Pieces in any one size are enough; for example, 3 pieces of M end the walk after this
        // row even if L has only a weight.
        positive = true;
      } else if (pieces == 0 && !IsZero(weight)) {
        CString line;
        if (ignoreSize)
          line.Format(u"加工单%s %s 有重量数据但件数为0;\n", order.GetString(), colour.GetString());
        else
          line.Format(u"加工单%s %s/%s 有重量数据但件数为0;\n", order.GetString(), colour.GetString(),
                      size.GetString());
        lines += line;
      }
    };
    if (ignoreSize) {
      look(CString(), u"nAllJianshu", u"fAllWeight");
    } else {
      for (const CString& size : orderSizes) look(size, PiecesKey(size), WeightKey(size));
    }
    if (positive) {
      walk.anyPieces = TRUE;
      break;
    }
    if (!lines.IsEmpty()) {
      lines += u"是否继续操作？";
      walk.questions.push_back(lines);
    }
  }
  return walk;
}
