// The rows of a worker's piece-rate statement in its three views, the send/receive records behind
// each row, the sums of the ticked rows and the record-id text a statement carries.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "Decimal.h"
#include "GridRowCell.h"

struct CDBQuerySettleLists;

// The views: by order, by order, colour and size, by send/receive record.
inline constexpr int kStatementViewOrder = 0;
inline constexpr int kStatementViewColourSize = 1;
inline constexpr int kStatementViewRecord = 2;

// Ties a record to a row of the colour-and-size view; the piece count takes no part in equality.
struct ColourSizeRowKey {
  CString order, pieces, rate, size, mainInfo, mainName, matchInfo, matchName;
  bool operator==(const ColourSizeRowKey& other) const {
    return order == other.order && rate == other.rate && size == other.size && mainInfo == other.mainInfo &&
           mainName == other.mainName && matchInfo == other.matchInfo && matchName == other.matchName;
  }
};

using StatementRecordIds = std::map<CString, std::vector<long long>>;

struct StatementRows {
  GridTableMap rows;
  // View 0: order -> its records; view 1: row number -> its records; view 2: empty.
  StatementRecordIds recordIds;
  // View 1: the records that match no row.
  int untiedRecords = 0;
};

// The rows of the view from the statement query's lists. In view 1 a record goes to the first
// equal row whose tied pieces are still below the row's pieces, else to the first equal row.
StatementRows BuildStatementRows(int view, const CDBQuerySettleLists& lists);

// The record ids of the ticked rows joined by ",", each id once, in the order met.
CString TickedRecordIdText(int view, const GridTableMap& ticked, const StatementRecordIds& recordIds);

struct TickedSums {
  int pieces = 0;
  int rework = 0;  // view 0 only; the other views count it on the service
  Decimal amount{0, Decimal::kMoneyPlaces};
  CString orders;  // views 1 and 2: the rows' orders joined by "," (repeated as ticked)
};

// Pieces, amount and (view 0) rework of the ticked rows; a cell a row lacks adds nothing.
TickedSums SumTickedRows(int view, const GridTableMap& ticked);
