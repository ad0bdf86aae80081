/*
 * Turns filter texts, a sort choice and statistics types into the JSON bodies of two list
 * requests. The Add functions collect name and value pairs in a Maps object, and the body
 * functions then write each list as one JSON object. Filters and statistics are appended, so each
 * request should start with a fresh Maps.
 */
#include "FinanceReportBodies.h"

#include "DBRequests.h"

namespace financebody {

namespace {

void AddByType(const CString& field, BYTE type, const CString& text, Maps& maps) {
  if (type == 1) maps.exact.emplace_back(field, text);
  if (type == 0) maps.fuzzy.emplace_back(field, text);
}

// The text's number in the list, as a text; empty when the list lacks it.
CString CodeOf(const CString& text, std::initializer_list<const char16_t*> names) {
  // The number is the position in the list, so the order of the names is part of the request
  // format: 供应商, third of the four counterpart names, gives "2".
  int code = 0;
  for (const char16_t* name : names) {
    if (text == name) {
      CString number;
      number.Format(u"%d", code);
      return number;
    }
    ++code;
  }
  return CString();
}

}  // namespace

CString MapMembers(const Members& members) {
  CString text;
  for (const auto& [name, value] : members) {
    // The comma goes before every member but the first, so two members give "a": "1","b": "2" and
    // an empty list gives an empty text.
    if (!text.IsEmpty()) text += u",";
    text += DBJsonQuoted(name) + u": " + DBJsonQuoted(value);
  }
  return text;
}

void AddIncomeFilters(const FilterTexts& filters, Maps& maps) {
  for (const auto& [field, typed] : filters) {
    const CString& text = typed.second;
    if (text.IsEmpty()) continue;
    if (field == u"nType") {
      // An unknown text yields an empty code and adds no filter, so the list is then not narrowed
      // by this column.
      if (const CString code = CodeOf(text, {u"收入", u"支出"}); !code.IsEmpty()) maps.exact.emplace_back(field, code);
    } else if (field == u"nCusType") {
      if (const CString code = CodeOf(text, {u"发单方", u"员工", u"供应商", u"原料客户"}); !code.IsEmpty())
        maps.exact.emplace_back(field, code);
    } else {
      // The grid shows the counterpart's code as cCode.
      AddByType(field == u"cCode" ? CString(u"cCusCode") : field, typed.first, text, maps);
    }
  }
}

void AddSalaryFilters(const FilterTexts& filters, Maps& maps) {
  for (const auto& [field, typed] : filters) {
    const CString& text = typed.second;
    if (text.IsEmpty()) continue;
    // The state shows as 收回 or 发出 under either id (the default columns name it nRecordType).
    if (field == u"cResiverState" || field == u"nRecordType") {
      // Both ids are written as nRecordType, and a text that is neither word, even part of one,
      // adds nothing.
      if (text == u"收回") maps.fuzzy.emplace_back(u"nRecordType", u"1");
      if (text == u"发出") maps.fuzzy.emplace_back(u"nRecordType", u"0");
    } else {
      AddByType(field, typed.first, text, maps);
    }
  }
}

void AddSort(const CString& field, bool ascending, Maps& maps) {
  if (field.IsEmpty()) return;
  // A new field replaces the earlier sort, leaving exactly one; an empty field returned above and
  // left the earlier one standing.
  maps.sort.clear();
  maps.sort.emplace_back(field, ascending ? u"a" : u"d");
}

void AddStatistics(const std::map<CString, BYTE>& sumTypes, Maps& maps) {
  for (const auto& [field, type] : sumTypes) {
    CString number;
    // The type is sent as decimal text, so 2 becomes "2", because Members holds only strings.
    number.Format(u"%d", static_cast<int>(type));
    maps.statistics.emplace_back(field, number);
  }
}

CString IncomeSearchBody(const CString& factory, const CString& start, const CString& end, int page, int size,
                         const Maps& maps) {
  CString numbers;
  // Page and size are bare JSON numbers, unlike the map values, which are all quoted strings.
  numbers.Format(u"\"npage\": %d,\"nsize\": %d", page, size);
  return u"{\"cucode\": " + DBJsonQuoted(factory) + u",\"startDate\": " + DBJsonQuoted(start) + u",\"endDate\": " +
         DBJsonQuoted(end) + u"," + numbers + u",\"sortMap\": {" + MapMembers(maps.sort) + u"},\"exactMatchMap\": {" +
         MapMembers(maps.exact) + u"},\"fuzzymatchMap\": {" + MapMembers(maps.fuzzy) + u"},\"statisticsMap\": {" +
         MapMembers(maps.statistics) + u"}}";
}

// Carries only the four maps; factory, dates and paging have no place in this body.
CString SalaryDetailsBody(const Maps& maps) {
  return u"{\"fuzzymatchMap\": {" + MapMembers(maps.fuzzy) + u"},\"exactMatchMap\": {" + MapMembers(maps.exact) +
         u"},\"sortMap\": {" + MapMembers(maps.sort) + u"},\"statisticsMap\": {" + MapMembers(maps.statistics) + u"}}";
}

}  // namespace financebody
