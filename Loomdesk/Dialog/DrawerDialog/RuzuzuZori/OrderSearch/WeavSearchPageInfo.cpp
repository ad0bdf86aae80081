/*
 * Collects the conditions of the order search and writes them, like the parameters of the order
 * commands, as JSON bodies. The plain fields come from one field macro that drives both reset and
 * registration, while the conditions sit in five maps that ToRequestBody joins to those fields.
 * The setters overwrite by key and, except for the sort, leave older entries in place, so
 * conditions of an earlier search stay until Reset or the caller clears the maps.
 */
#include "WeavSearchPageInfo.h"

#include <memory>
#include <string>

#include "DBListBody.h"
#include "DBRequests.h"
#include "DBViewWeavingOrder.h"
#include "VyjsonWrite.h"

IMPLEMENT_DYNCREATE(CWeavSearchPageInfo, CDataMid)

namespace {

// The filter-bar words of the state column and the exact filter each stands for.
struct StateWord {
  const char16_t* word;
  const char16_t* field;
  const char16_t* value;
};
// A word may stand for several filters: 超期 sets both dJiaohuoDate and isFinished to 1. The lookup
// therefore runs through the whole table instead of stopping at the first match.
constexpr StateWord kStateWords[] = {
    {u"超期", u"dJiaohuoDate", u"1"}, {u"超期", u"isFinished", u"1"}, {u"完结", u"isFinished", u"1"},
    {u"锁定", u"nLock", u"1"},        {u"作废", u"bInvalid", u"1"},   {u"急", u"nJiaJi", u"1"},
    {u"加急", u"nJiaJi", u"2"},       {u"特急", u"nJiaJi", u"3"},     {u"审核", u"isChecked", u"1"},
};
// The position in this array is the value sent, so 未打完 becomes 2. The loop over it has a fixed
// bound of 3 that must follow the array's length.
constexpr const char16_t* kPrintStateWords[] = {u"全没打", u"全打完", u"未打完"};

}  // namespace

CWeavSearchPageInfo::CWeavSearchPageInfo() {
  CWeavSearchPageInfo::Reset();
  CWeavSearchPageInfo::RegisterFields();
}

void CWeavSearchPageInfo::Reset() {
  LOOM_RESET_FIELDS(LOOM_WEAV_SEARCH_PAGE_FIELDS);
  fuzzymatchMap.clear();
  exactMatchMap.clear();
  sortMap.clear();
  searchBarMap.clear();
  statisticsMap.clear();
}

void CWeavSearchPageInfo::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAV_SEARCH_PAGE_FIELDS); }

void CWeavSearchPageInfo::SetSearchText(const CString& text) {
  for (const char16_t* field : {u"cPihao", u"cKuanhao", u"cWeaveOrder", u"cCusName"}) searchBarMap[field] = text;
}

void CWeavSearchPageInfo::AddFilterBarTexts(const std::map<CString, std::pair<BYTE, CString>>& texts) {
  for (const auto& [field, filter] : texts) {
    // The emptiness test comes before any trimming: a state text of blanks passes it, then matches
    // no word and adds no filter.
    if (filter.second.IsEmpty()) continue;
    CString text = filter.second;
    if (field == u"UI_cWeaveState") {
      text.Trim();
      for (const StateWord& state : kStateWords)
        if (text == state.word) exactMatchMap[state.field] = state.value;
    } else if (field == u"nPrPrintState" || field == u"nBrPrintState") {
      text.Trim();
      for (int i = 0; i < 3; ++i)
        if (text == kPrintStateWords[i]) exactMatchMap[field] = CString(std::to_string(i));
    } else if (filter.first == 1) {
      exactMatchMap[field] = text;
    } else {
      fuzzymatchMap[field] = text;
    }
  }
}

void CWeavSearchPageInfo::SetColumnSort(const CString& field, BOOL bAscending) {
  sortMap.clear();
  sortMap[field] = bAscending ? u"a" : u"d";
  nDefaultSortType = -1;
}

void CWeavSearchPageInfo::ToRequestBody(CString& body) const {
  body = ToJson(CObjectReflectJson::MemberOrder::Registration);
  CDBListRequestBody maps;
  for (const auto& [field, text] : fuzzymatchMap) maps.AddFuzzy(field, text);
  for (const auto& [field, text] : exactMatchMap) maps.AddExact(field, text);
  for (const auto& [field, way] : sortMap) maps.SetSort(field, way == u"a");
  for (const auto& [field, text] : searchBarMap) maps.AddSearchBar(field, text);
  for (const auto& [field, type] : statisticsMap) maps.AddStatistic(field, type);
  if (maps.IsEmpty()) return;
  const CString members = maps.ToJson(CDBListRequestBody::Form::Compact);
  // Joins two JSON objects by dropping the closing brace of the first and the opening brace of the
  // second: {"a":1} and {"b":2} become {"a":1,"b":2}. This needs at least one member in the first
  // object, and no text after its closing brace or before the second's opening one.
  body = body.Left(body.GetLength() - 1) + u"," + members.Mid(1);
}

CString CWeavSearchPageInfo::ToOrderCheckBody(const CString& filter) const {
  vyjson::CVyjsonWrite writer;
  writer.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"cUCode", cUCode));
  writer.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"endDate", endDate));
  writer.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"startDate", startDate));
  writer.AddNode(std::make_unique<vyjson::_vyjsonInt_>(u"nPage", nPage));
  writer.AddNode(std::make_unique<vyjson::_vyjsonInt_>(u"nSize", nSize));
  // The node has no name of its own because the filter text already brings its members, names
  // included.
  writer.AddNode(std::make_unique<vyjson::_vyjsonStringObj_>(CString(), filter));
  // Both objects are added even when their map has no entries, whereas ToRequestBody adds nothing
  // when its maps are all empty.
  for (const auto* map : {&fuzzymatchMap, &sortMap}) {
    vyjson::CVyjsonWrite* object = writer.AddObject(map == &fuzzymatchMap ? u"fuzzymatchMap" : u"sortMap");
    for (const auto& [field, text] : *map) object->AddNode(std::make_unique<vyjson::_vyjsonString_>(field, text));
  }
  return writer.JsonText();
}

// The text is put together by hand, tabs and member order included. The two texts go through
// DBJsonQuoted and the numbers go in bare; ids 3 and 7 give [3,7], and no ids give [].
CString tagOrderBatchParam::ToJson() const {
  const CString tabs6 = u"\t\t\t\t\t\t";
  CString idText;
  for (size_t i = 0; i < ids.size(); ++i) idText += (i ? u"," : u"") + CString(std::to_string(ids[i]));
  return u"{" + tabs6 + u"\"cmemo\": " + DBJsonQuoted(cmemo) + u",  " + tabs6 + u"\"cucode\": " + DBJsonQuoted(cucode) +
         u"," + tabs6 + u"\t" + u"\"ntype\": " + CString(std::to_string(ntype)) + u"," + tabs6 + u"\t\t" +
         u"\"ids\": [" + idText + u"]" + tabs6 + u"\t\t}";
}

CString OrderIdsBody(const CString& cucode, const std::vector<long long>& ids, const CString& dDate) {
  vyjson::CVyjsonWrite writer;
  writer.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"cucode", cucode));
  vyjson::CVyjsonWrite* array = writer.AddArray(u"ids");
  for (long long id : ids) array->AddNode(std::make_unique<vyjson::_vyjsonInt64_>(CString(), id));
  // Without a date the member is left out altogether rather than sent as an empty text.
  if (!dDate.IsEmpty()) writer.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"dDate", dDate));
  return writer.JsonText();
}

BOOL IsUnsortableOrderField(const CString& field) {
  return field == u"fUsedYarnWeight" || field == u"fYarnRemainingWeight" || field == u"fProcess";
}

std::vector<CString> OrderSearchRowFields() {
  // The names are read from a default-constructed order through its reflection, so a field
  // registered there turns up here by itself. The state column is added by hand.
  const CDBViewWeavingOrderData order;
  std::vector<CString> fields;
  CString name;
  ObjectReflect::FieldType type{};
  for (int i = 0; i < order.GetFieldCount(); ++i)
    if (order.GetFieldAt(i, name, type)) fields.push_back(name);
  fields.push_back(u"UI_cWeaveState");
  return fields;
}
