#include "DBListBody.h"

#include <string>

#include "DBRequests.h"

namespace {

CString MapText(const std::vector<std::pair<CString, CString>>& members) {
  CString text = u"{";
  bool first = true;
  for (const auto& [field, value] : members) {
    if (!first) text += u",";
    first = false;
    text += DBJsonQuoted(field) + u": " + DBJsonQuoted(value);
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

CString CDBListRequestBody::ToJson() const {
  CString text = u"{\"fuzzymatchMap\": " + MapText(m_fuzzy) + u",\"exactMatchMap\": " + MapText(m_exact) +
                 u",\"sortMap\": " + MapText(m_sort) + u",\"statisticsMap\": " + MapText(m_statistics);
  if (m_flag1) text += u",\"nFlag1\": " + CString(std::to_string(*m_flag1));
  return text + u"}";
}
