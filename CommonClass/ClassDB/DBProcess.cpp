/*
 * Loads, edits and orders production steps kept by the service. One macro list of fields drives
 * both a record's defaults and its registration. Insert and update send the whole record through
 * ToJson, while the state and sort calls send hand-built bodies of ids. A list is filled by
 * RequestList and then searched or sorted in memory; sorting it changes nothing at the service
 * until RequestSetSort is called.
 */
#include "DBProcess.h"

#include <algorithm>
#include <string>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBProcessData, CDataMid)

CDBProcessData::CDBProcessData() {
  // The qualified calls run this class's own versions, which is all a virtual call could reach
  // inside a constructor. A derived class therefore has to reset and register its added fields in
  // its own constructor.
  CDBProcessData::Reset();
  CDBProcessData::RegisterFields();
}

void CDBProcessData::Reset() { LOOM_RESET_FIELDS(LOOM_PROCESS_FIELDS); }

void CDBProcessData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PROCESS_FIELDS); }

BOOL CDBProcessList::RequestList(int deleted) {
  return DBRequestList(u"/basic/process/list", this, GetElementClass(), HttpQueryParam(u"bDeleted", deleted));
}

int CDBProcessData::RequestAdd() {
  // Cleared before ToJson runs, so a record copied from an existing process is still sent as new.
  // The former ID is gone even when the insert fails.
  ID = 0;
  ID = DBRequestNewId(u"/basic/process/insert", ToJson());
  return ID > 0 ? 1 : 0;
}

int CDBProcessData::RequestUpdate() { return HttpPost(u"/basic/process/update", ToJson(), CString(), TRUE) ? 1 : 0; }

CString CDBProcessData::UpdateStateBody(const std::vector<long long>& ids) {
  std::string body = "[";
  // The comma goes before each id but the first: 7 and 12 give [7,12], and no ids give [].
  for (std::size_t i = 0; i < ids.size(); ++i) body += (i ? "," : "") + std::to_string(ids[i]);
  return CString(body + "]");
}

CString CDBProcessData::SetSortBody(const std::vector<std::pair<long long, int>>& sorts, const CString& factoryCode) {
  // The pairs become an object keyed by process id, with the ids quoted because JSON keys must be
  // strings: (7,1) and (12,2) give "mapDatas":{"7":1,"12":2}.
  std::string body = "{\"mapDatas\":{";
  for (std::size_t i = 0; i < sorts.size(); ++i)
    body += (i ? ",\"" : "\"") + std::to_string(sorts[i].first) + "\":" + std::to_string(sorts[i].second);
  return CString(body + "},\"cucode\":") + DBJsonQuoted(factoryCode) + u"}";
}

int CDBProcessData::RequestUpdateState(const std::vector<long long>& ids, const CString& factoryCode, int deleted) {
  if (factoryCode.IsEmpty()) return 0;
  return HttpPost(u"/basic/process/update/state", UpdateStateBody(ids), HttpQueryParam(u"bDeleted", deleted), TRUE) ? 1
                                                                                                                    : 0;
}

int CDBProcessData::RequestSetSort(const std::vector<std::pair<long long, int>>& sorts, const CString& factoryCode) {
  if (factoryCode.IsEmpty()) return 0;
  return HttpPost(u"/basic/process/set/process/sort", SetSortBody(sorts, factoryCode), CString(), TRUE) ? 1 : 0;
}

void CDBProcessList::SortBySortIndex() {
  std::vector<CDBProcessData*> processes;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (auto* process = dynamic_cast<CDBProcessData*>(GetNext(pos))) processes.push_back(process);
  std::stable_sort(processes.begin(), processes.end(), [](const CDBProcessData* a, const CDBProcessData* b) {
    return a->iSort != b->iSort ? a->iSort < b->iSort : a->ID < b->ID;
  });
  // The same record objects are added back in their new order, so RemoveAll must only unlink them,
  // not delete them. For example, (iSort 2, ID 5), (1, 9), (1, 3) end up as IDs 3, 9, 5.
  RemoveAll();
  for (auto* process : processes) AddTail(process);
}

CDBProcessData* CDBProcessList::FindByName(const CString& name) const {
  return DBFindFirst<CDBProcessData>(*this, [&](const CDBProcessData& process) { return process.cName == name; });
}

CDBProcessData* CDBProcessList::FindFirstWithFlag() const {
  return DBFindFirst<CDBProcessData>(*this, [](const CDBProcessData& process) { return process.nFlag == 1; });
}

int CDBProcessList::LookUpByName(const CString& /*factoryCode*/, const CString& name) {
  CDBProcessList processes;
  // Each call fetches the list anew, so a loop over names costs one request per name. The result
  // is not checked, and a return of 0 can also mean that the found process has bsfweightMust 0.
  processes.RequestList(0);
  const CDBProcessData* process = processes.FindByName(name);
  return process != nullptr ? process->bsfweightMust : 0;
}

std::vector<CString> CDBProcessList::GetNames() const {
  std::vector<CString> names;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;)
    if (const auto* process = dynamic_cast<const CDBProcessData*>(GetNext(pos))) names.push_back(process->cName);
  return names;
}
