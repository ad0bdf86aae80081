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
  // A search text the service looks for in several fields, written before nFlag1 (none: empty).
  CDBListRequestBody& SetFilterItem(const CString& text);
  // Any of the fields holding the text (the order search's search bar); written only in the
  // compact form.
  CDBListRequestBody& AddSearchBar(const CString& field, const CString& text);
  bool IsEmpty() const;

  enum class Form {
    Spaced,   // the four maps as below
    Compact,  // {"fuzzymatchMap":{...},"sortMap":{...},"exactMatchMap":{...},"searchBarMap":{...},
              // "statisticsMap":{...}}: no blanks, each map's members in ascending key order
  };

  // {"fuzzymatchMap": {...},"exactMatchMap": {...},"sortMap": {...},"statisticsMap": {...}
  //  [,"filterItem": "..."][,"nFlag1": n]}
  // with one blank after each colon behind a member name and none after the commas.
  CString ToJson(Form form = Form::Spaced) const;
  // The spaced form's maps without the braces around them: "fuzzymatchMap": {...},"exactMatchMap":
  // {...},"sortMap": {...}, and with statistics ,"statisticsMap": {...}.
  CString MapMembersJson(bool withStatistics) const;

 private:
  using Members = std::vector<std::pair<CString, CString>>;
  Members m_fuzzy;
  Members m_exact;
  Members m_sort;
  Members m_statistics;
  Members m_searchBar;
  std::optional<int> m_flag1;
  CString m_filterItem;
};
