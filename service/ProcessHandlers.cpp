// The factory's processes: disabling and restoring a batch of them, and their new order. Both
// change every listed process or none. A test route puts a known list of them in place.
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <string>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

constexpr long long kDisableFeature = 126;  // 禁用工序

bool MayDisable(Context& c, Stores& stores) {
  if (!c.session) return false;
  const auto text = stores.Of("user").StoredDoc(c.session->userId);
  if (!text) return false;
  rapidjson::Document user;
  user.Parse(text->c_str(), text->size());
  return user.IsObject() && HoldsFeature(c.db, c.service.Routes(), c.factory, user, kDisableFeature);
}

Reply ProcessUpdateState(Context& c) {
  const long long deleted = NeedParamInt(c, "bDeleted");
  if (deleted != 0 && deleted != 1) throw RequestError("bDeleted 应为 0 或 1");
  Stores stores = StoresOf(c);
  if (deleted == 1 && !MayDisable(c, stores)) throw RequestError("没有禁用工序的权限", kCodeForbidden);
  RecordStore& processes = stores.Of("process");
  const std::vector<long long> ids = ReadIdBatch(c.Json(), true);
  NeedKnownIds(processes, ids, "工序不存在: ");
  processes.PatchEach(IdArrayJson(ids), "{\"bDeleted\":" + IntText(deleted) + "}");
  return MakeSuccess();
}

// "mapDatas": {"<process id>": sort index, ...}; every id is checked before anything changes.
Reply ProcessSetSort(Context& c) {
  const auto& body = c.Json();
  if (!body.IsObject() || !body.HasMember("mapDatas") || !body["mapDatas"].IsObject())
    throw RequestError("缺少 mapDatas");
  std::vector<std::pair<long long, long long>> sorts;
  std::vector<long long> ids;
  for (const auto& m : body["mapDatas"].GetObject()) {
    const std::string key(m.name.GetString(), m.name.GetStringLength());
    const auto id = ParseInteger(key);
    if (!id || *id <= 0 || std::to_string(*id) != key || !m.value.IsInt64())
      throw RequestError("mapDatas 应为 工序id: 序号 (" + key + ")");
    sorts.emplace_back(*id, m.value.GetInt64());
    ids.push_back(*id);
  }
  Stores stores = StoresOf(c);
  RecordStore& processes = stores.Of("process");
  if (!ids.empty()) NeedKnownIds(processes, ids, "工序不存在: ");
  for (const auto& [id, sort] : sorts) processes.PatchEach(IdArrayJson({id}), "{\"iSort\":" + IntText(sort) + "}");
  return MakeSuccess();
}

// Test route: the factory's processes replaced by the body's array of records, stored in the
// order given; answers their ids in that order.
Reply TestResetProcesses(Context& c) {
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("须为工序数组");
  Stores stores = StoresOf(c);
  RecordStore& processes = stores.Of("process");
  processes.DeleteAll();
  rapidjson::Document ids(rapidjson::kArrayType);
  for (const auto& record : body.GetArray()) {
    if (!record.IsObject()) throw RequestError("须为工序数组");
    ids.PushBack(static_cast<int64_t>(StoreRecord(processes, record, c.factory, 0)), ids.GetAllocator());
  }
  return MakeSuccess(&ids);
}

}  // namespace

void RegisterProcessHandlers(CustomHandlers& handlers) {
  handlers["processUpdateState"] = {ProcessUpdateState, true};
  handlers["processSetSort"] = {ProcessSetSort, true};
  handlers["testResetProcesses"] = {TestResetProcesses, true};
}

}  // namespace loomserve
