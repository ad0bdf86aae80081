/*
 * Collects filters, sorting and sums for a list request and writes them as JSON text. The setters
 * store pairs of field and text in the order of the calls and return the object, so calls can be
 * chained. ToJson writes the pairs in one of two layouts, both built on MapText, which does the
 * quoting and separators for one map.
 */
#include "DBListBody.h"

#include <algorithm>
#include <string>

#include "DBRequests.h"

namespace {

// Takes the members by value, so sorting leaves the body's own order alone. Members b=1, a=2 give
// {"b": "1","a": "2"} spaced and {"a":"2","b":"1"} compact; no members give {}. A field added
// twice is written twice, and the stable sort keeps those two in call order.
CString MapText(std::vector<std::pair<CString, CString>> members, bool compact = false) {
  if (compact)
    std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  CString text = u"{";
  bool first = true;
  for (const auto& [field, value] : members) {
    if (!first) text += u",";
    first = false;
    text += DBJsonQuoted(field) + (compact ? u":" : u": ") + DBJsonQuoted(value);
  }
  return text + u"}";
}

}  // namespace

CDBListRequestBody& CDBListRequestBody::AddFuzzy(const CString& field, const CString& text) {
  m_fuzzy.emplace_back(field, text);
  return *this;
}

CDBListRequestBody& CDBListRequestBody::AddExact(const CString& field, const CString& value) {
  m_exact.emplace_back(field, value);
  return *this;
}

// The number travels as text: 42 is written as "42" in quotes, like the other map values.
CDBListRequestBody& CDBListRequestBody::AddExact(const CString& field, long long value) {
  return AddExact(field, CString(std::to_string(value)));
}

CDBListRequestBody& CDBListRequestBody::SetSort(const CString& field, bool ascending) {
  m_sort.assign(1, {field, ascending ? CString(u"a") : CString(u"d")});
  return *this;
}

CDBListRequestBody& CDBListRequestBody::AddStatistic(const CString& field, int sumType) {
  m_statistics.emplace_back(field, CString(std::to_string(sumType)));
  return *this;
}

CDBListRequestBody& CDBListRequestBody::SetFlag1(int flag) {
  m_flag1 = flag;
  return *this;
}

CDBListRequestBody& CDBListRequestBody::SetFilterItem(const CString& text) {
  m_filterItem = text;
  return *this;
}

CDBListRequestBody& CDBListRequestBody::AddSearchBar(const CString& field, const CString& text) {
  m_searchBar.emplace_back(field, text);
  return *this;
}

// Looks at the five maps only; a body with just a flag or a filter item still counts as empty.
bool CDBListRequestBody::IsEmpty() const {
  return m_fuzzy.empty() && m_exact.empty() && m_sort.empty() && m_statistics.empty() && m_searchBar.empty();
}

CString CDBListRequestBody::ToJson(Form form) const {
  // The compact form returns here, so neither the filter item nor the flag is part of it.
  if (form == Form::Compact)
    return u"{\"fuzzymatchMap\":" + MapText(m_fuzzy, true) + u",\"sortMap\":" + MapText(m_sort, true) +
           u",\"exactMatchMap\":" + MapText(m_exact, true) + u",\"searchBarMap\":" + MapText(m_searchBar, true) +
           u",\"statisticsMap\":" + MapText(m_statistics, true) + u"}";
  CString text = u"{" + MapMembersJson(true);
  if (!m_filterItem.IsEmpty()) text += u",\"filterItem\": " + DBJsonQuoted(m_filterItem);
  // Tests whether a flag was set, not its value, so a flag of 0 is written too. It goes out as a
  // bare number without quotes.
  if (m_flag1) text += u",\"nFlag1\": " + CString(std::to_string(*m_flag1));
  return text + u"}";
}

CString CDBListRequestBody::MapMembersJson(bool withStatistics) const {
  CString text = u"\"fuzzymatchMap\": " + MapText(m_fuzzy) + u",\"exactMatchMap\": " + MapText(m_exact) +
                 u",\"sortMap\": " + MapText(m_sort);
  if (withStatistics) text += u",\"statisticsMap\": " + MapText(m_statistics);
  return text;
}
