#include "MultiForStockDocument.h"

#include <map>
#include <tuple>
#include <vector>

#include "MultiCountGrid.h"
#include "MultiForStockEntry.h"

namespace {

int Count(const CDBSFMgnRecordsList& list) { return static_cast<int>(list.GetCount()); }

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
    for (const CString& size : sizes)
      for (const auto& [key, row] : rows)
        candidates.push_back(
            {&row, size, Whole(CountCellText(row, PiecesKey(size))), EntryNumber(CountCellText(row, WeightKey(size)))});
  }
  for (Candidate& c : candidates) {
    if (c.pieces <= 0) continue;
    if (c.weight >= kEntryWeightLimit) {
      lines.DeleteAll();
      return EntryLinesResult::TooHeavy;
    }
    CDBSFMgnRecordsData line;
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
      const RecordedPieces done = (*recorded)(line.cMainClrName, line.cMatchClrName, ignoreSize ? CString() : c.size);
      // More recorded than entered: the scans are in already, nothing is left to add.
      if (done.pieces > c.pieces) continue;
      c.pieces -= done.pieces;
      if (c.pieces <= 0) continue;
      if (done.weight <= c.weight) c.weight -= done.weight;
    }
    line.nJianshu = c.pieces;
    line.fWeight = c.weight;
    line.fPrice = EntryAmount(line.fPriceSingle, c.pieces);
    lines.AddCopy(line);
  }
  return EntryLinesResult::Collected;
}

BOOL SameColoursAndSize(const CDBSFMgnRecordsData& line, const CDBSFMgnRecordsData& record) {
  return line.cMainClrName == record.cMainClrName && line.cMatchClrInfo == record.cMatchClrInfo &&
         line.cMatchClrName == record.cMatchClrName && line.cMainClrInfo == record.cMainClrInfo &&
         line.cChiMa == record.cChiMa;
}

namespace {

// The summed pieces of the records of the line's colours and size; -1 when none matches.
int MatchingPieces(const CDBSFMgnRecordsData& line, const CDBSFMgnRecordsList& records, bool unsent) {
  int pieces = -1;
  for (int i = 0; i < Count(records); ++i) {
    const CDBSFMgnRecordsData* record = records.GetAtIndex(i);
    if (!record || !SameColoursAndSize(line, *record)) continue;
    pieces = (pieces < 0 ? 0 : pieces) + (unsent ? record->nunSend : record->nJianshu);
  }
  return pieces;
}

}  // namespace

CString StockOutRefusal(const CDBSFMgnRecordsList& lines, const CDBSFMgnRecordsList& stock,
                        const CDBSFMgnRecordsList* figures) {
  for (int i = 0; i < Count(lines); ++i) {
    const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
    if (!line) continue;
    const int held = MatchingPieces(*line, stock, false);
    if (figures) {
      const int open = MatchingPieces(*line, *figures, true);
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
  CDBSFMgnRecordsList shown;
  std::map<std::tuple<CString, CString, CString, CString, CString, CString>, int> groups;
  for (int i = 0; i < Count(lines); ++i) {
    const CDBSFMgnRecordsData* line = lines.GetAtIndex(i);
    if (!line) continue;
    if (merge) {
      const auto key = std::make_tuple(line->cKuanhao, line->cMainClrName, line->cMainClrInfo, line->cMatchClrName,
                                       line->cMatchClrInfo, line->cChiMa);
      const auto [at, added] = groups.emplace(key, Count(shown));
      if (!added) {
        CDBSFMgnRecordsData& into = *shown.GetAtIndex(at->second);
        into.nJianshu += line->nJianshu;
        into.fPrice += line->fPrice;
        into.fWeight += line->fWeight;
        continue;
      }
    }
    shown.AddCopy(*line);
  }
  GridTableMap rows;
  for (int i = 0; i < Count(shown); ++i) {
    const CDBSFMgnRecordsData& line = *shown.GetAtIndex(i);
    GridRowMap row;
    if (!merge) {
      GridRowReplaceCell(row, u"cCode", line.cCode);
      GridRowReplaceCell(row, u"cBarCode", line.cBarCode);
      CString id;
      id.Format(u"%lld", line.ID);
      GridRowReplaceCell(row, u"ID", id);
    }
    const std::pair<const char16_t*, CString> texts[] = {
        {u"cCusCode", line.cCusCode},
        {u"cCusName", line.cCusName},
        {u"fPrice", Number(u"%.2f", line.fPrice)},
        {u"cMainClrName", line.cMainClrName},
        {u"cChiMa", line.cChiMa},
        {u"cType", line.cType.Find(u"RK") >= 0 || line.cType.Find(u"CK") >= 0 || line.cType.Find(u"FH") >= 0 ||
                           line.cType.Find(u"TH") >= 0
                       ? SFMgnTypeLabel(line.cType)
                       : CString()},
        {u"nJianshu", Whole(line.nJianshu)},
        {u"fWeightSingle", Number(u"%.2f", line.fWeightSingle)},
        {u"fWeight", Number(u"%.2f", line.fWeight)},
        {u"fPriceSingle", Number(u"%.2f", line.fPriceSingle)},
        {u"cKuanMemo", line.cKuanMemo},
        {u"cSFMgnCode", line.cSFMgnCode},
        {u"cKuanhao", line.cKuanhao},
        {u"cMatchClrName", line.cMatchClrName},
        {u"cMatchClrInfo", line.cMatchClrInfo},
        {u"cMainClrInfo", line.cMainClrInfo},
        {u"cMainClrCylinder", line.cMainClrCylinder},
        {u"cMatchClrCylinder", line.cMatchClrCylinder},
        {u"cUserDefine1", line.cUserDefine1},
        {u"cUserDefine2", line.cUserDefine2},
        {u"cUserDefine3", line.cUserDefine3},
        {u"cUserDefine4", line.cUserDefine4},
        {u"cUserDefine5", line.cUserDefine5},
        {u"cUserDefine6", line.cUserDefine6},
        {u"cUserDefine7", line.cUserDefine7},
        {u"cUserDefine8", line.cUserDefine8},
        {u"cUserDefine9", line.cUserDefine9},
        {u"cUserDefine10", line.cUserDefine10},
        {u"cYarnChengfen", line.cYarnChengfen},
        {u"cMaker", line.cMaker},
        {u"dOprateTime", line.dOprateTime},
    };
    for (const auto& [field, text] : texts) GridRowReplaceCell(row, field, text);
    rows.emplace(static_cast<std::int64_t>(i), std::move(row));
  }
  return rows;
}
