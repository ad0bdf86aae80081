/*
 * Works out what a save must send and whether it may go ahead, from the kept input alone.
 * AmountsToSave is the centre: it compares typed amounts with scanned tickets and earlier count
 * entries, and KeptInputUnsaved asks it the same question to learn whether anything is pending.
 * The ticket map holds both scanned tickets and count entries, told apart by their key, so loops
 * over it must filter one kind out. Weights are compared through ToWeightUnits rather than as raw
 * doubles.
 */
#include "MultiSave.h"

#include <algorithm>
#include <set>
#include <utility>

#include "Decimal.h"
#include "MultiCountGrid.h"

namespace {

bool SameWeight(double a, double b) { return ToWeightUnits(a) == ToWeightUnits(b); }

CString CellText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

// A missing cell reads as empty text and so as 0.
double CellReal(const GridRowMap& row, const char16_t* field) { return _wtof(CellText(row, field).GetString()); }

}  // namespace

// With sizes ignored the size is empty and the key is just the marker and the row number.
CString CountEntryKey(int rowNo, const CString& size) {
  CString key;
  key.Format(u"%s%d%s", countEntryMarker, rowNo, size.GetString());
  return key;
}

// The typed figure is the whole amount of a row and size, scanned tickets included, so only the
// part beyond the tickets is saved. Typed 10 with tickets of 4 gives a rest of 6. If the earlier
// count entry already holds 6 and the weights agree too, the amount is unchanged and left out; if
// it holds 5, the entry is returned with rest 6 and the old one as previous.
std::vector<SaveAmount> AmountsToSave(const OrderInputData& entry, BOOL ignoreSize) {
  std::vector<SaveAmount> amounts;
  std::set<CString> typedKeys;
  for (const auto& [rowNo, row] : entry.rows) {
    for (const auto& [size, amount] : row.sizes) {
      if (ignoreSize ? !size.IsEmpty() : size.IsEmpty()) continue;
      // This skip comes before the key is noted as typed, so a saved entry now set to 0 is picked
      // up by the second loop.
      if (amount.pieces <= 0) continue;
      SaveAmount a;
      // Points into the kept order, so the result must not outlive the entry or a change that
      // removes its rows.
      a.row = &row;
      a.rowNo = row.RowNo;
      a.size = size;
      a.pieces = amount.pieces;
      a.weight = amount.weight;
      for (const auto& [code, ticket] : entry.tickets) {
        // Count entries are the typed pieces themselves; adding them to the ticket sum would
        // subtract them from the rest.
        if (IsCountEntryKey(code) || ticket.code.IsEmpty() || ticket.nSeZu != row.RowNo) continue;
        if (!ignoreSize && ticket.cChiMa != size) continue;
        a.ticketPieces += ticket.pieces;
        a.ticketWeight += ticket.weight;
      }
      a.key = CountEntryKey(row.RowNo, ignoreSize ? CString() : size);
      // The key must be noted before the unchanged test below. Otherwise an unchanged saved entry
      // would look cleared in the second loop and be listed for deletion.
      typedKeys.insert(a.key);
      if (const auto found = entry.tickets.find(a.key); found != entry.tickets.end()) a.previous = found->second;
      if (a.previous && a.pieces == a.previous->pieces + a.ticketPieces &&
          SameWeight(a.weight, a.previous->weight + a.ticketWeight))
        continue;
      a.rest = a.pieces - a.ticketPieces;
      a.restWeight = RoundWeight(a.weight - a.ticketWeight);
      amounts.push_back(std::move(a));
    }
  }
  // Saved count entries whose amount was cleared: their records go.
  for (const auto& [key, ticket] : entry.tickets) {
    // An entry without a record id has nothing on the service to delete. Those that pass keep the
    // default rest of 0 and a null row.
    if (!IsCountEntryKey(key) || ticket.savedRecordId <= 0 || typedKeys.count(key)) continue;
    if (ignoreSize ? !ticket.cChiMa.IsEmpty() : ticket.cChiMa.IsEmpty()) continue;
    SaveAmount a;
    a.rowNo = ticket.nSeZu;
    a.size = ticket.cChiMa;
    a.key = key;
    a.previous = ticket;
    amounts.push_back(std::move(a));
  }
  return amounts;
}

// Each of the three limits adds its part to the forbid or the warn text by its own switch, so one
// amount can produce a line in both lists, one in either or none.
void AddLimitLines(const LimitCheck& check, std::vector<CString>& forbid, std::vector<CString>& warn) {
  const CString modeWord = check.mode == 0 ? u"发出" : u"收回";
  const int already = check.mode == 0 ? check.sent : check.received;
  const int after = already + check.rest;
  CString forbidText;
  CString warnText;
  CString part;
  // With 80 sent, a rest of 30 and a limit of 100, the text names 110 pieces and an excess of 10.
  if (after > check.limit) {
    part.Format(u"%s(%d),超出总件数(%d) ", modeWord.GetString(), after, after - check.limit);
    (check.allowOverOrderTotal == 0 ? forbidText : warnText) += part;
  }
  if (check.checkPrevious && after > check.previousReceived) {
    const bool toForbid = check.allowOverPreviousProcess == 0;
    CString& target = toForbid ? forbidText : warnText;
    // The direction and count open the text only when the order limit has not already put them
    // there.
    if (target.IsEmpty()) {
      part.Format(check.mode == 0 ? u"发出(%d)" : u"收回(%d)", after);
      target += part;
    }
    if (check.mode == 0 && !toForbid)
      part.Format(u"上道收回(%d),超出上道(%d),是否继续？", check.previousReceived, after - check.previousReceived);
    else
      part.Format(u"上道收回(%d),超出上道(%d) ", check.previousReceived, after - check.previousReceived);
    target += part;
  }
  // Mode 2 forbids, 1 warns and other values skip the check. With 50 sent, 45 received and a rest
  // of 8, the text names 53 received and an excess of 3.
  if (check.checkReceivedOverSent && check.received + check.rest > check.sent &&
      (check.receiveOverSentMode == 1 || check.receiveOverSentMode == 2)) {
    CString& target = check.receiveOverSentMode == 2 ? forbidText : warnText;
    if (target.IsEmpty()) {
      part.Format(u"收回(%d)", check.received + check.rest);
      target += part;
    }
    part.Format(u"本道发出(%d),超过发出(%d) ", check.sent, check.received + check.rest - check.sent);
    target += part;
  }
  CString line;
  if (!forbidText.IsEmpty()) {
    line.Format(u"%s %s,禁止操作！", check.label.GetString(), forbidText.GetString());
    forbid.push_back(line);
  }
  if (!warnText.IsEmpty()) {
    line.Format(u"%s %s,是否继续？", check.label.GetString(), warnText.GetString());
    warn.push_back(line);
  }
}

// Stops at the first entry that fails, so the map order decides which result is reported when
// several would. NoData can only be known after all entries are added up.
AmountCheckResult CheckSaveAmounts(const std::map<CString, OrderInputData>& inputs, BOOL ignoreSize, int mode,
                                   BOOL yarnToSave, const AmountCheckHooks& hooks) {
  long long pieces = 0;
  for (const auto& [order, entry] : inputs) {
    for (const auto& [rowNo, row] : entry.rows) {
      for (const auto& [size, amount] : row.sizes) {
        // The row totals repeat the size entries; with sizes only those count.
        if (ignoreSize ? !size.IsEmpty() : size.IsEmpty()) continue;
        pieces += amount.pieces;
        if (ToWeightUnits(amount.weight) >= ToWeightUnits(1000.0)) return AmountCheckResult::TooHeavy;
        // The test for pieces above 0 guards the division. Without a tolerance hook the check is
        // skipped, and without a reference hook the tolerance is given 0.
        if (mode == 1 && amount.pieces > 0 && hooks.tolerance &&
            !hooks.tolerance(amount.weight / amount.pieces, hooks.reference ? hooks.reference(row.RowNo, size) : 0.0))
          return AmountCheckResult::Refused;
      }
    }
  }
  return pieces == 0 && !yarnToSave ? AmountCheckResult::NoData : AmountCheckResult::Passed;
}

// Rows are merged into the map, which is not cleared first, so colour numbers absent from the grid
// keep their earlier entry.
void CollectYarnRows(const GridTableMap& rows, YarnRowMap& out) {
  for (const auto& [key, row] : rows) {
    YarnRow& yarn = out[CellText(row, u"cColorName")];
    yarn.cColorInfo = CellText(row, u"cColorInfo");
    yarn.cColorCylinder = CellText(row, u"cColorCylinder");
    yarn.cChengfen = CellText(row, u"cChengfen");
    yarn.cShazhi = CellText(row, u"cShazhi");
    yarn.cLocation = CellText(row, u"cLocation");
    yarn.fWeight = CellReal(row, u"fWeight");
    yarn.YarnCurrentStock = CellReal(row, u"YarnCurrentStock");
    yarn.fPaperTubeWeight = CellReal(row, u"fPaperTubeWeight");
    yarn.fNetWeight = CellReal(row, u"fNetWeight");
    yarn.nPaperTubeNum = _wtoi(CellText(row, u"nPaperTubeNum").GetString());
    yarn.YarnEstimateWeight = CellReal(row, u"YarnEstimateWeight");
  }
}

bool YarnRowsHoldWeight(const YarnRowMap& rows) {
  for (const auto& [colour, row] : rows)
    if (ToWeightUnits(row.fWeight) > 0) return true;
  return false;
}

CString YarnStockShortage(const YarnRowMap& rows) {
  CString text;
  for (const auto& [colour, row] : rows) {
    // Stock equal to the issued weight is enough.
    if (ToWeightUnits(row.YarnCurrentStock) >= ToWeightUnits(row.fWeight)) continue;
    CString line;
    line.Format(u"%s的%s缸号库存量(%.4f)不够\n", colour.GetString(), row.cColorCylinder.GetString(),
                row.YarnCurrentStock);
    text += line;
  }
  return text;
}

void MakeYarnRecords(const YarnRowMap& rows, const YarnRecordContext& context, CDBYarnRecipientsRecordList& out) {
  for (const auto& [colour, row] : rows) {
    // Rows with no weight to hand over make no record, and records are added to whatever the list
    // already holds.
    if (ToWeightUnits(row.fWeight) <= 0) continue;
    CDBYarnRecipientsRecordData record;
    record.cWeaveOrder = context.order;
    record.cType = context.mode == 0 ? u"领用" : u"退回";
    record.cUCode = context.factory;
    record.cMaker = context.maker;
    record.cPersonID = context.workerId;
    record.cColorName = colour;
    record.cColorInfo = row.cColorInfo;
    record.cColorCylinder = row.cColorCylinder;
    record.fWeight = row.fWeight;
    record.fPaperTubeWeight = row.fPaperTubeWeight;
    record.nPaperTubeNum = row.nPaperTubeNum;
    record.fNetWeight = row.fNetWeight;
    out.AddCopy(record);
  }
}

// Cells of sizes that no element names keep their old text, while both totals are rewritten for
// every row, to 0 where no element matches.
void FillUnsentRows(GridTableMap& rows, const std::vector<UnsentElement>& elements,
                    const std::function<double(int rowNo, const CString& size)>& unitWeight) {
  for (auto& [key, row] : rows) {
    const int rowNo = CountCellInt(row, u"RowNo");
    int pieces = 0;
    double weight = 0.0;
    CString text;
    for (const UnsentElement& e : elements) {
      if (e.nRowNo != rowNo) continue;
      // A plan of 20 with 23 sent counts as 0, not -3, so an excess in one size does not reduce
      // the row total.
      const int unsent = std::max(e.nQuantity - e.nReceiptNum, 0);
      const double w = unitWeight ? unitWeight(e.nRowNo, e.cChiMa) * unsent : 0.0;
      text.Format(u"%d", unsent);
      SetCountCellText(row, PiecesKey(e.cChiMa), text);
      SetCountCellText(row, WeightKey(e.cChiMa), ExactWeightText(w));
      pieces += unsent;
      weight += w;
    }
    text.Format(u"%d", pieces);
    SetCountCellText(row, u"nAllJianshu", text);
    SetCountCellText(row, u"fAllWeight", ExactWeightText(weight));
  }
}

bool KeptInputUnsaved(const std::map<CString, OrderInputData>& inputs, const std::map<CString, YarnRowMap>& yarn,
                      BOOL ignoreSize) {
  for (const auto& [order, entry] : inputs)
    for (const SaveAmount& amount : AmountsToSave(entry, ignoreSize))
      if (amount.rest != 0 || ToWeightUnits(amount.restWeight) != 0 || amount.ReplacesSaved()) return true;
  for (const auto& [order, rows] : yarn)
    if (YarnRowsHoldWeight(rows)) return true;
  return false;
}
