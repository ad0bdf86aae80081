// The list-request bodies of the income search and the salary details: map members written as
// "name": "value" (names and values escaped, so a quote in a filter stays in its value), joined
// with "," and without a trailing comma.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "CString.h"
#include "Types.h"

namespace financebody {

using Members = std::vector<std::pair<CString, CString>>;
// The filter-bar texts of a panel: field id -> (the column's search type, text).
using FilterTexts = std::map<CString, std::pair<BYTE, CString>>;

CString MapMembers(const Members& members);

struct Maps {
  Members sort, exact, fuzzy, statistics;
};

// The income search's filters: nType 收入/支出 -> "0"/"1" and nCusType 发单方/员工/供应商/原料客户
// -> "0"…"3" in the exact map (other texts of those columns nothing); other columns by their
// search type (1 exact, 0 fuzzy, others nothing).
void AddIncomeFilters(const FilterTexts& filters, Maps& maps);
// The salary details' filters: cResiverState (or nRecordType, the same state) 收回/发出 ->
// nRecordType "1"/"0" fuzzy (other texts nothing); other columns as above.
void AddSalaryFilters(const FilterTexts& filters, Maps& maps);
void AddSort(const CString& field, bool ascending, Maps& maps);
void AddStatistics(const std::map<CString, BYTE>& sumTypes, Maps& maps);

// {"cucode": "..","startDate": "..","endDate": "..","npage": n,"nsize": n,"sortMap": {..},
//  "exactMatchMap": {..},"fuzzymatchMap": {..},"statisticsMap": {..}}
CString IncomeSearchBody(const CString& factory, const CString& start, const CString& end, int page, int size,
                         const Maps& maps);
// {"fuzzymatchMap": {..},"exactMatchMap": {..},"sortMap": {..},"statisticsMap": {..}}
CString SalaryDetailsBody(const Maps& maps);

}  // namespace financebody
