// The list-request body of paged and counted lists: four maps of field name
// and text, and on some pages the quick-filter number nFlag1. Every value is
// written as an escaped JSON string, so a quote in a filter stays in its value.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "CString.h"

class CDBListRequestBody {
 public:
  CDBListRequestBody& AddFuzzy(const CString& field, const CString& text);
  CDBListRequestBody& AddExact(const CString& field, const CString& value);
  CDBListRequestBody& AddExact(const CString& field, long long value);
  // The one sort member: ascending "a", descending "d". A second call replaces it.
  CDBListRequestBody& SetSort(const CString& field, bool ascending);
  CDBListRequestBody& AddStatistic(const CString& field, int sumType);
  CDBListRequestBody& SetFlag1(int flag);

  // {"fuzzymatchMap": {...},"exactMatchMap": {...},"sortMap": {...},"statisticsMap": {...}[,"nFlag1": n]}
  // with one blank after each colon behind a member name and none after the commas.
  CString ToJson() const;

 private:
  using Members = std::vector<std::pair<CString, CString>>;
  Members m_fuzzy;
  Members m_exact;
  Members m_sort;
  Members m_statistics;
  std::optional<int> m_flag1;
};
