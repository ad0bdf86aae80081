/*
 * Reads an order's process settings and rates, and rebuilds the chain that links them. RequestList
 * fills the list, FindByProcessID looks a setting up, and SortByProcessList reorders and relinks
 * the settings in memory without sending anything. The list owns its settings, so pointers
 * obtained before a sort may be dangling after it.
 */
#include "DBProsetWeav.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "DBListHelpers.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBProset_WeavData, CDataMid)

namespace {

CString ChainQuery(int nWeavID, long long nProcessID) {
  return HttpQueryParam(u"nProcessID", nProcessID) + HttpQueryParam(u"nWeavID", nWeavID);
}

}  // namespace

CDBProset_WeavData::CDBProset_WeavData() {
  CDBProset_WeavData::Reset();
  CDBProset_WeavData::RegisterFields();
}

void CDBProset_WeavData::Reset() { LOOM_RESET_FIELDS(LOOM_PROSET_WEAV_FIELDS); }

void CDBProset_WeavData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PROSET_WEAV_FIELDS); }

int CDBProset_WeavData::RequestPrice(int nWeavID, long long nProcessID, double& price) {
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/proset/get/price", ChainQuery(nWeavID, nProcessID), TRUE, CString()));
  if (!result || !result->IsSuccess()) return 0;
  const std::string text = result->data.ToUtf8();
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The text "12.5" gives 12.5. Text that does not begin with a number sets the price to 0.0 and
  // still returns 1, so a 0 price can also mean that none was readable.
  price = end == text.c_str() ? 0.0 : value;
  return 1;
}

int CDBProset_WeavData::RequestOne(int nWeavID, long long nProcessID, CDBProset_WeavData& setting) {
  std::unique_ptr<CDataMid> got(HttpPostGetObject(u"/order/proset/get/one", CString(), setting.GetRuntimeClass(),
                                                  ChainQuery(nWeavID, nProcessID), TRUE));
  // The cast gives null both for no object and for one of another type, so one test covers both.
  // The object received is freed on return, hence the copy.
  auto* found = dynamic_cast<CDBProset_WeavData*>(got.get());
  if (found == nullptr) return 0;
  setting.Copy(*found);
  return 1;
}

BOOL CDBProset_WeavList::RequestList(int nWeavID) {
  return DBRequestList(u"/order/proset/list", this, GetElementClass(), HttpQueryParam(u"nWeavID", nWeavID));
}

CDBProset_WeavData* CDBProset_WeavList::FindByProcessID(long long nProcessID) const {
  return DBFindByNumber<CDBProset_WeavData>(*this, &CDBProset_WeavData::nProcessID, nProcessID);
}

// For example, with processes 7 (iSort 2) and 4 (iSort 1) and settings for 7, 4 and 9, the list
// becomes 4 naming 7, 7 naming 0, then the start record naming 4; the setting for 9 is deleted.
void CDBProset_WeavList::SortByProcessList(const CDBProcessList& processes) {
  std::vector<CDBProset_WeavData*> noted;
  CDBProset_WeavData* start = nullptr;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBProset_WeavData*>(GetNext(pos));
    if (setting == nullptr) continue;
    // Only the first record of process 0 is taken as the start; a further one joins the others.
    if (setting->nProcessID == 0 && start == nullptr)
      start = setting;
    else
      noted.push_back(setting);
  }
  std::vector<std::pair<CDBProset_WeavData*, int>> taken;
  for (POSITION pos = processes.GetHeadPosition(); pos != nullptr;) {
    const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetNext(pos));
    if (process == nullptr) continue;
    auto it = std::find_if(noted.begin(), noted.end(),
                           [&](const CDBProset_WeavData* s) { return s->nProcessID == process->ID; });
    if (it == noted.end()) continue;
    taken.emplace_back(*it, process->iSort);
    // Taking it out keeps a setting from being used twice and leaves in noted just those to
    // delete.
    noted.erase(it);
  }
  // Stable, so processes with equal iSort keep the order of the process list.
  std::stable_sort(taken.begin(), taken.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // This must only unlink the settings, not delete them, because the same objects are added again
  // below.
  RemoveAll();
  for (std::size_t i = 0; i < taken.size(); ++i) {
    CDBProset_WeavData* setting = taken[i].first;
    setting->nNextProcessID = i + 1 < taken.size() ? taken[i + 1].first->nProcessID : 0;
    AddTail(setting);
  }
  if (!taken.empty()) {
    if (start == nullptr) {
      auto made = std::make_unique<CDBProset_WeavData>();
      // A new start record takes its order from the first setting, as no order number is passed
      // in.
      made->nWeavID = taken.front().first->nWeavID;
      start = made.release();
    }
    start->nNextProcessID = taken.front().first->nProcessID;
    AddTail(start);
  } else if (start != nullptr) {
    noted.push_back(start);  // a start record of an empty chain names nothing
  }
  // Done last, when the kept settings are back in the list and nothing there points to these.
  for (CDBProset_WeavData* setting : noted) delete setting;
}
