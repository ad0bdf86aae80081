// The detail print of checked send/receive records: one data set per worker, the records folded
// into lines of one order, main colour and direction with a size column triple each.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "TransPrintSource.h"

class CDBViewWeightReceiveDetailList;

// Worker id -> the record ids of his checked rows in row order; ids ordered by their texts.
using TransStaffGrouping = std::map<CString, std::vector<long long>>;

// The leading decimal digits of the text (a sign allowed) as a 64-bit number; 0 without digits.
long long TransLeadingId(const CString& text);
// The grouping of the rows in row order: the "cUserID" cell (empty without one), the "ID" cell.
TransStaffGrouping TransStaffGroupingOfRows(const GridTableMap& rows);

// One data set per worker of the grouping, the lower id first; ids not in the records are left
// out. A worker whose set fails to build is named in the failures and gets no set.
TransPrintSets BuildTransDetailDataSets(const TransStaffGrouping& grouping,
                                        const CDBViewWeightReceiveDetailList& records, TransPrintLookups& lookups);
