/*
 * Builds the rows of a piece-rate statement for one of three views and later turns the ticked rows
 * back into record ids and sums. The query gives two lists: list1 holds single records, list2
 * holds groups. The order and colour-size views show the groups and keep a map from a row's key
 * text to its record ids, while the record view shows the records themselves. Ticked rows must be
 * read with the same view, and the same id map, that built them, because the view decides which
 * cell leads to the ids.
 */
#include "SalaryStatementRows.h"

#include <set>
#include <tuple>

#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "ListWalk.h"
#include "StatementItem.h"

namespace {

CString SettleIntText(long long value) {
  CString text;
  text.Format(u"%lld", value);
  return text;
}

void SetColourSizeCells(GridRowMap& row, const CString& size, const CString& mainName, const CString& mainInfo,
                        const CString& matchName, const CString& matchInfo) {
  GridRowSetCell(row, u"cChiMa", size);
  GridRowSetCell(row, u"cMainClrName", mainName);
  GridRowSetCell(row, u"cMainClrInfo", mainInfo);
  GridRowSetCell(row, u"cMatchClrName", matchName);
  GridRowSetCell(row, u"cMatchClrInfo", matchInfo);
}

// The key of equal rows as one value, for the lookup of a record's rows.
using KeyTuple = std::tuple<CString, CString, CString, CString, CString, CString, CString>;
// Takes the same seven members as ColourSizeRowKey::operator== and leaves pieces out; change both
// together, or lookup and equality will disagree. The tuple supplies the ordering that a map key
// needs.
KeyTuple TupleOf(const ColourSizeRowKey& key) {
  return {key.order, key.rate, key.size, key.mainInfo, key.mainName, key.matchInfo, key.matchName};
}

// Records are collected by order number alone, so two groups of the same order, say at different
// rates, lead to the same ids. The total comes from the group as delivered and is not recomputed
// from pieces and rate.
void AddOrderRows(const CDBQuerySettleLists& lists, StatementRows& out) {
  ForEachOf<CDBQuerySettleData1>(lists.list1, [&](int, const CDBQuerySettleData1& record) {
    out.recordIds[record.cWeaveOrder].push_back(record.ID);
  });
  ForEachOf<CDBQuerySettleData2>(lists.list2, [&](int i, const CDBQuerySettleData2& one) {
    const auto* group = &one;
    GridRowMap& row = out.rows[i];
    GridRowSetCell(row, u"cWeaveOrder", group->cWeaveOrder);
    GridRowSetCell(row, u"fUnitGongJia", ExactMoneyText(group->fUnitGongJia));
    GridRowSetCell(row, u"nReceiptNum", SettleIntText(group->nReceiptNum));
    GridRowSetCell(row, u"fZongGongJia", ExactMoneyText(group->fTotalGongJia));
    GridRowSetCell(row, u"nNum", SettleIntText(group->nNum));
    GridRowSetCell(row, u"cKuanhao", group->cKuanhao);
  });
}

// Works in two passes: the groups become rows and are indexed by key, then each record is tied to
// one of the rows with its key. Row numbers also index rowPieces and tiedPieces, so they must run
// from 0 without gaps.
void AddColourSizeRows(const CDBQuerySettleLists& lists, StatementRows& out) {
  std::vector<ColourSizeRowKey> keys;
  std::vector<int> rowPieces;
  std::map<KeyTuple, std::vector<int>> rowsOfKey;
  ForEachOf<CDBQuerySettleData2>(lists.list2, [&](int i, const CDBQuerySettleData2& one) {
    const auto* group = &one;
    GridRowMap& row = out.rows[i];
    const CString rate = ExactMoneyText(group->fUnitGongJia);
    GridRowSetCell(row, u"cWeaveOrder", group->cWeaveOrder);
    GridRowSetCell(row, u"nReceiptNum", SettleIntText(group->nReceiptNum));
    GridRowSetCell(row, u"fUnitGongJia", rate);
    // Pieces times rate, worked out in decimals and given to two places: 12 pieces at 0.355 make
    // 4.26.
    GridRowSetCell(row, u"fZongGongJia", DecimalProductText(group->nReceiptNum, group->fUnitGongJia, 2));
    GridRowSetCell(row, u"cKuanhao", group->cKuanhao);
    SetColourSizeCells(row, group->cChiMa, group->cMainClrName, group->cMainClrInfo, group->cMatchClrName,
                       group->cMatchClrInfo);
    // This text is the link to the ids: recordIds uses the same row number text as its key, so
    // both must be formatted alike.
    GridRowSetCell(row, u"ROW_NO", SettleIntText(i));
    keys.push_back({group->cWeaveOrder, SettleIntText(group->nReceiptNum), rate, group->cChiMa, group->cMainClrInfo,
                    group->cMainClrName, group->cMatchClrInfo, group->cMatchClrName});
    rowPieces.push_back(group->nReceiptNum);
    // Several groups can share a key, as the key leaves out the piece count; their rows are kept
    // in list order.
    rowsOfKey[TupleOf(keys.back())].push_back(i);
  });
  std::vector<long long> tiedPieces(keys.size(), 0);
  ForEachOf<CDBQuerySettleData1>(lists.list1, [&](int, const CDBQuerySettleData1& one) {
    const auto* record = &one;
    // The rate is compared as text made by the same function as the row's rate, so record and row
    // match on the written amount and not on raw doubles.
    const ColourSizeRowKey key{record->cWeaveOrder,
                               SettleIntText(record->nReceiptNum),
                               ExactMoneyText(record->fUnitGongJia),
                               record->cChiMa,
                               record->cMainClrInfo,
                               record->cMainClrName,
                               record->cMatchClrInfo,
                               record->cMatchClrName};
    const auto found = rowsOfKey.find(TupleOf(key));
    // A record without a row is counted and left out of recordIds, so its id cannot reach a
    // statement through this view.
    if (found == rowsOfKey.end()) {
      ++out.untiedRecords;
      return;
    }
    // Equal rows fill up in turn. With rows of 10 and 5 pieces and records of 6, 6 and 3, the
    // first two go to the first row (0 and 6 are below 10) and the third to the second row, as 12
    // is not. The first row stays the target when all are full.
    int target = found->second.front();
    for (int candidate : found->second)
      if (tiedPieces[candidate] < rowPieces[candidate]) {
        target = candidate;
        break;
      }
    tiedPieces[target] += record->nReceiptNum;
    out.recordIds[SettleIntText(target)].push_back(record->ID);
  });
}

// Each row carries its own ID cell, so recordIds stays empty here.
void AddRecordRows(const CDBQuerySettleLists& lists, StatementRows& out) {
  ForEachOf<CDBQuerySettleData1>(lists.list1, [&](int i, const CDBQuerySettleData1& one) {
    const auto* record = &one;
    GridRowMap& row = out.rows[i];
    GridRowSetCell(row, u"ID", SettleIntText(record->ID));
    GridRowSetCell(row, u"cWeaveOrder", record->cWeaveOrder);
    GridRowSetCell(row, u"nReceiptNum", SettleIntText(record->nReceiptNum));
    GridRowSetCell(row, u"fUnitGongJia", ExactMoneyText(record->fUnitGongJia));
    GridRowSetCell(row, u"fZongGongJia", DecimalProductText(record->nReceiptNum, record->fUnitGongJia, 2));
    GridRowSetCell(row, u"cKuanhao", record->cKuanhao);
    SetColourSizeCells(row, record->cChiMa, record->cMainClrName, record->cMainClrInfo, record->cMatchClrName,
                       record->cMatchClrInfo);
  });
}

}  // namespace

// Any view value other than the first two gives the record view.
StatementRows BuildStatementRows(int view, const CDBQuerySettleLists& lists) {
  StatementRows out;
  if (view == kStatementViewOrder)
    AddOrderRows(lists, out);
  else if (view == kStatementViewColourSize)
    AddColourSizeRows(lists, out);
  else
    AddRecordRows(lists, out);
  return out;
}

CString TickedRecordIdText(int view, const GridTableMap& ticked, const StatementRecordIds& recordIds) {
  std::set<long long> seen;
  CString text;
  // Keeps the first appearance of an id only; ticked rows of the same order would otherwise repeat
  // the whole list.
  auto add = [&](long long id) {
    if (!seen.insert(id).second) return;
    if (!text.IsEmpty()) text += u",";
    text += SettleIntText(id);
  };
  for (const auto& [key, row] : ticked) {
    if (view == kStatementViewOrder || view == kStatementViewColourSize) {
      const auto found =
          recordIds.find(StatementCellText(row, view == kStatementViewOrder ? u"cWeaveOrder" : u"ROW_NO"));
      if (found != recordIds.end())
        for (long long id : found->second) add(id);
    } else {
      // A row without an ID cell is skipped, so no number is read from empty text.
      const CString id = StatementCellText(row, u"ID");
      if (!id.IsEmpty()) add(DBLeadingInt64(id));
    }
  }
  return text;
}

TickedSums SumTickedRows(int view, const GridTableMap& ticked) {
  TickedSums sums;
  for (const auto& [key, row] : ticked) {
    sums.pieces += DBLeadingInt(StatementCellText(row, u"nReceiptNum"));
    // An amount that cannot be parsed is left out of the sum, while the row's pieces still count.
    if (const auto amount = Decimal::ParseText(StatementCellText(row, u"fZongGongJia"), Decimal::kMoneyPlaces))
      sums.amount = sums.amount.Plus(*amount);
    if (view == kStatementViewOrder) {
      sums.rework += DBLeadingInt(StatementCellText(row, u"nNum"));
    } else {
      // Orders are not made unique: ticked rows of A, A and B give "A,A,B".
      if (!sums.orders.IsEmpty()) sums.orders += u",";
      sums.orders += StatementCellText(row, u"cWeaveOrder");
    }
  }
  return sums;
}
