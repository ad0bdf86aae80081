/*
 * Turns the grid's rows into document lines, judges such lines against stock and order figures,
 * and turns saved lines back into grid rows. None of it talks to a window or the service: the
 * results are lists, rows or a refusal text, empty when there is no objection, and the caller does
 * the showing and sending. The two refusal functions share one matching rule for colours and size.
 * Collecting comes first, the refusals then judge its lines, and the row building serves what was
 * saved afterwards.
 */
#include "MultiForStockDocument.h"

#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include "MultiCountGrid.h"
#include "MultiForStockEntry.h"

namespace {

int Count(const CDBSFMgnRecordsList& list) { return static_cast<int>(list.GetCount()); }

// Drops the fraction, so a cell reading 2.9 counts as 2 pieces. The overload for int goes the
// other way and writes a number as text.
int Whole(const CString& text) { return static_cast<int>(EntryNumber(text)); }

CString Number(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString Whole(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

// Works in two steps: every cell becomes a candidate, then those with pieces become lines copied
// from the model. A recorded lookup may be null; when given, it reduces each cell to what is still
// unrecorded. On TooHeavy the list is empty, so a partly collected document cannot be submitted.
EntryLinesResult CollectEntryLines(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize,
                                   const CDBSFMgnRecordsData& model, const RecordedLookup* recorded,
                                   CDBSFMgnRecordsList& lines) {
  lines.DeleteAll();
  struct Candidate {
    const GridRowMap* row;
    CString size;
    int pieces;
    double weight;
  };
  std::vector<Candidate> candidates;
  if (ignoreSize) {
    for (const auto& [key, row] : rows)
      candidates.push_back({&row, kNoSizeText, Whole(CountCellText(row, u"nAllJianshu")),
                            EntryNumber(CountCellText(row, u"fAllWeight"))});
  } else {
    // Sizes form the outer loop, so the lines come out size by size, and within a size in row
    // order. A row gives one candidate per size.
    for (const CString& size : sizes)
      for (const auto& [key, row] : rows)
        candidates.push_back(
            {&row, size, Whole(CountCellText(row, PiecesKey(size))), EntryNumber(CountCellText(row, WeightKey(size)))});
  }
  for (Candidate& c : candidates) {
    // Stands before the weight test, so a cell with a weight but no pieces is skipped and cannot
    // stop the save.
    if (c.pieces <= 0) continue;
    // Judges the weight as entered, before anything recorded is taken off.
    if (c.weight >= kEntryWeightLimit) {
      lines.DeleteAll();
      return EntryLinesResult::TooHeavy;
    }
    CDBSFMgnRecordsData line;
    // The shared fields come first and the row's own values are written over them; the unit price
    // comes from the model and is used for the amount below.
    line.Copy(model);
    const GridRowMap& row = *c.row;
    line.cMainClrName = CountCellText(row, u"MainColor");
    line.cMainClrInfo = CountCellText(row, u"MainColorInfo");
    line.cMatchClrName = CountCellText(row, u"MatchColor");
    line.cMatchClrInfo = CountCellText(row, u"MatchColorInfo");
    line.cMainClrCylinder = CountCellText(row, u"MainClrCylinder");
    line.cMatchClrCylinder = CountCellText(row, u"MatahClrCylinder");
    line.fWeightSingle = EntryNumber(CountCellText(row, u"fWeightSingle"));
    line.cChiMa = c.size;
    if (recorded) {
      // The lookup gets an empty size when sizes are ignored, although the line itself carries
      // kNoSizeText.
      const RecordedPieces done = (*recorded)(line.cMainClrName, line.cMatchClrName, ignoreSize ? CString() : c.size);
      // More recorded than entered: the scans are in already, nothing is left to add.
      if (done.pieces > c.pieces) continue;
      // With 10 pieces entered and 6 recorded, a line of 4 is left; with 10 recorded nothing is
      // left and the cell gives no line.
      c.pieces -= done.pieces;
      if (c.pieces <= 0) continue;
      // Subtracted only when the result cannot go below zero: 5.0 entered less 3.0 recorded leaves
      // 2.0, but with 6.0 recorded the entered 5.0 stays whole.
      if (done.weight <= c.weight) c.weight -= done.weight;
    }
    line.nJianshu = c.pieces;
    line.fWeight = c.weight;
    // Uses the pieces left after the subtraction, so the amount covers this line alone.
    line.fPrice = EntryAmount(line.fPriceSingle, c.pieces);
    lines.AddCopy(line);
  }
  return EntryLinesResult::Collected;
}

// Names, colour infos and size must all be equal, letter for letter. Cylinder, style and order are
// not compared, so callers have to fetch records already narrowed to the right ones.
BOOL SameColoursAndSize(const CDBSFMgnRecordsData& line, const CDBSFMgnRecordsData& record) {
  return line.cMainClrName == record.cMainClrName && line.cMatchClrInfo == record.cMatchClrInfo &&
         line.cMatchClrName == record.cMatchClrName && line.cMainClrInfo == record.cMainClrInfo &&
         line.cChiMa == record.cChiMa;
}

namespace {

// The summed pieces of the records of the line's colours and size; -1 when none matches.
int MatchingPieces(const CDBSFMgnRecordsData& line, const CDBSFMgnRecordsList& records, bool unsent) {
  // Starting at -1 keeps "no such record" apart from "a record with 0 pieces". Two matching
  // records of 30 and 20 give 50.
  int pieces = -1;
  for (int i = 0; i < Count(records); ++i) {
    const CDBSFMgnRecordsData* record = records.GetAtIndex(i);
    if (!record || !SameColoursAndSize(line, *record)) continue;
    pieces = (pieces < 0 ? 0 : pieces) + (unsent ? record->nunSend : record->nJianshu);
  }
  return pieces;
}

}  // namespace

// Returns the text for the first line that fails, or an empty one when all pass. A line without
// any matching record is refused. With figures given, a line must keep within both the order's
// open pieces and the stock; without them the stock alone decides.
CString StockOutRefusal(const CDBSFMgnRecordsList& lines, const CDBSFMgnRecordsList& stock,
                        const CDBSFMgnRecordsList* figures) {
  for (int i = 0; i < Count(lines); ++i) {
    const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
    if (!line) continue;
    const int held = MatchingPieces(*line, stock, false);
    if (figures) {
      const int open = MatchingPieces(*line, *figures, true);
      // Having stock is not enough here: a line of 12 with 10 open is refused although 50 are
      // held. The open pieces are looked at before the stock.
      if (open < 0 || line->nJianshu > open) return u"库存不足！";
      if (held < 0 || line->nJianshu > held) return u"出库件数不允许超过入库件数！";
      continue;
    }
    if (held < 0 || line->nJianshu > held) {
      CString message;
      message.Format(u"主色%s 配色%s 尺码%s的库存不足！", line->cMainClrInfo.GetString(),
                     line->cMatchClrInfo.GetString(), line->cChiMa.GetString());
      return message;
    }
  }
  return CString();
}

// Walks the figures and looks for lines exceeding them, so a line matching no figure passes,
// unlike in StockOutRefusal. Pieces equal to the open figure are accepted.
CString OrderRangeRefusal(const CDBSFMgnRecordsList& lines, const CDBSFMgnRecordsList& figures) {
  for (int r = 0; r < Count(figures); ++r) {
    const CDBSFMgnRecordsData* record = figures.GetAtIndex(r);
    if (!record) continue;
    for (int i = 0; i < Count(lines); ++i) {
      const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
      if (!line || !SameColoursAndSize(*line, *record) || line->nJianshu <= record->nunSend) continue;
      CString message;
      message.Format(u"尺码%s的输入件数不允许超出范围！", record->cChiMa.GetString());
      return message;
    }
  }
  return CString();
}

GridTableMap SavedLineRows(const CDBSFMgnRecordsList& lines, BOOL merge) {
  // A shown row: its (first) line and the sums of its group. The list is walked once in order:
  // a linked list's indexes would walk it again for every line.
  struct Shown {
    // Points into the given list, as do the references in the group key, so the list has to stay
    // unchanged until the rows are built.
    const CDBSFMgnRecordsData* line;
    int pieces;
    double amount, weight;
  };
  using Group =
      std::tuple<const CString&, const CString&, const CString&, const CString&, const CString&, const CString&>;
  std::vector<Shown> shown;
  std::map<Group, size_t> groups;
  for (POSITION pos = lines.GetHeadPosition(); pos;) {
    const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(lines.GetNext(pos));
    if (!line) continue;
    if (merge) {
      // The stored number is the place the group's row will take in shown, as a new group falls
      // through to the push_back below. A known group keeps its earlier number.
      const auto [at, added] = groups.emplace(Group(line->cKuanhao, line->cMainClrName, line->cMainClrInfo,
                                                    line->cMatchClrName, line->cMatchClrInfo, line->cChiMa),
                                              shown.size());
      if (!added) {
        // Two lines of 5 and 7 pieces with equal keys become one row of 12. Only pieces, amount
        // and weight are summed; the other texts come from the group's first line.
        Shown& into = shown[at->second];
        into.pieces += line->nJianshu;
        into.amount += line->fPrice;
        into.weight += line->fWeight;
        continue;
      }
    }
    shown.push_back({line, line->nJianshu, line->fPrice, line->fWeight});
  }
  // Every row starts as a copy of one blank row and has its texts written in.
  static const char16_t* const kFields[] = {
      u"cCusCode",     u"cCusName",      u"fPrice",        u"cMainClrName",  u"cChiMa",           u"cType",
      u"nJianshu",     u"fWeightSingle", u"fWeight",       u"fPriceSingle",  u"cKuanMemo",        u"cSFMgnCode",
      u"cKuanhao",     u"cMatchClrName", u"cMatchClrInfo", u"cMainClrInfo",  u"cMainClrCylinder", u"cMatchClrCylinder",
      u"cUserDefine1", u"cUserDefine2",  u"cUserDefine3",  u"cUserDefine4",  u"cUserDefine5",     u"cUserDefine6",
      u"cUserDefine7", u"cUserDefine8",  u"cUserDefine9",  u"cUserDefine10", u"cYarnChengfen",    u"cMaker",
      u"dOprateTime"};
  static const std::vector<GridFieldId> kIds(std::begin(kFields), std::end(kFields));
  static const GridFieldId kCode(u"cCode"), kBarCode(u"cBarCode"), kId(u"ID");
  std::vector<GridFieldId> ids = kIds;
  // A merged row stands for several lines, so order code, barcode and id are left out. Without the
  // id it cannot be deleted singly.
  if (!merge) ids.insert(ids.end(), {kCode, kBarCode, kId});
  const GridRowMap blank = GridBlankRow(ids);
  GridTableMap rows;
  for (size_t i = 0; i < shown.size(); ++i) {
    const CDBSFMgnRecordsData& line = *shown[i].line;
    GridRowMap row = blank;
    // Relies on the field being in the blank row. An id missing from the list above would make
    // find return the end, which must not be written through.
    const auto put = [&row](const GridFieldId& id, CString text) { row.find(id)->second.m_strText = std::move(text); };
    if (!merge) {
      put(kCode, line.cCode);
      put(kBarCode, line.cBarCode);
      CString id;
      id.Format(u"%lld", line.ID);
      put(kId, id);
    }
    // Each text has to stand at the same place as its name in kFields. A type holding none of the
    // four kind codes gets an empty label.
    const CString texts[] = {
        line.cCusCode,
        line.cCusName,
        Number(u"%.2f", shown[i].amount),
        line.cMainClrName,
        line.cChiMa,
        line.cType.Find(u"RK") >= 0 || line.cType.Find(u"CK") >= 0 || line.cType.Find(u"FH") >= 0 ||
                line.cType.Find(u"TH") >= 0
            ? SFMgnTypeLabel(line.cType)
            : CString(),
        Whole(shown[i].pieces),
        Number(u"%.2f", line.fWeightSingle),
        Number(u"%.2f", shown[i].weight),
        Number(u"%.2f", line.fPriceSingle),
        line.cKuanMemo,
        line.cSFMgnCode,
        line.cKuanhao,
        line.cMatchClrName,
        line.cMatchClrInfo,
        line.cMainClrInfo,
        line.cMainClrCylinder,
        line.cMatchClrCylinder,
        line.cUserDefine1,
        line.cUserDefine2,
        line.cUserDefine3,
        line.cUserDefine4,
        line.cUserDefine5,
        line.cUserDefine6,
        line.cUserDefine7,
        line.cUserDefine8,
        line.cUserDefine9,
        line.cUserDefine10,
        line.cYarnChengfen,
        line.cMaker,
        line.dOprateTime,
    };
    // Catches a field added to one list only; it compares the number of entries, so two swapped
    // entries would still compile.
    static_assert(std::size(texts) == std::size(kFields));
    for (size_t f = 0; f < std::size(texts); ++f) put(kIds[f], texts[f]);
    // Keys are the row positions from 0 upwards, so each new one belongs at the end, where the
    // hint points.
    rows.emplace_hint(rows.end(), static_cast<std::int64_t>(i), std::move(row));
  }
  return rows;
}
