// The batch stock page's document as data: the lines the entry table gives, the stock and order
// rules a document must pass, and the saved lines as grid rows. No widgets and no requests: the
// page fetches the figures and hands them in.
#pragma once

#include <functional>
#include <set>

#include "CString.h"
#include "DBSFMgnRecord.h"
#include "GridRowCell.h"

// What is already recorded of a colour pair and size (a scanned entry takes it off).
struct RecordedPieces {
  int pieces = 0;
  double weight = 0.0;
};
using RecordedLookup =
    std::function<RecordedPieces(const CString& mainColour, const CString& matchColour, const CString& size)>;

inline constexpr double kEntryWeightLimit = 1000.0;  // kg: a line this heavy is a typing error
inline constexpr char16_t kNoSizeText[] = u"不分尺码";

enum class EntryLinesResult { Collected, TooHeavy };

// The lines of the entry rows, each a copy of the model with its colours, size, pieces, weights
// and amount. Without sizes one line per row ("不分尺码"); else by size (ascending) and within it
// by row. Rows of no pieces give nothing; a weight of 1000 kg or more stops with TooHeavy (the
// lines then hold nothing). With `recorded` (a scanned entry) what is recorded is taken off: a
// line left with nothing is dropped, and so is one with fewer pieces than recorded.
EntryLinesResult CollectEntryLines(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize,
                                   const CDBSFMgnRecordsData& model, const RecordedLookup* recorded,
                                   CDBSFMgnRecordsList& lines);

// Whether the line and the record name the same colours and size (both colour numbers and names).
BOOL SameColoursAndSize(const CDBSFMgnRecordsData& line, const CDBSFMgnRecordsData& record);

// The stock-out rule of a document: each line against the stock rows of its colours and size
// (summed), and with `figures` (an order) against the order's not-yet-out figure. The first
// refusal's message, empty when every line passes:
// - with an order, no figure or above it: "库存不足！"; no stock row or above it:
//   "出库件数不允许超过入库件数！";
// - without an order, no stock row or above it: "主色%s 配色%s 尺码%s的库存不足！" with the line's
//   colour names and size.
CString StockOutRefusal(const CDBSFMgnRecordsList& lines, const CDBSFMgnRecordsList& stock,
                        const CDBSFMgnRecordsList* figures);
// The range rule of an order: a line above the not-yet-handled figure of its colours and size,
// "尺码%s的输入件数不允许超出范围！" with the size; empty when every line passes.
CString OrderRangeRefusal(const CDBSFMgnRecordsList& lines, const CDBSFMgnRecordsList& figures);

// The saved lines as rows of the saved-lines grid, numbered from 0. Merged: the lines of one
// style, colour pair and size summed (pieces, amount, weight) into the first of them, without
// order number, ticket or id.
GridTableMap SavedLineRows(const CDBSFMgnRecordsList& lines, BOOL merge);
