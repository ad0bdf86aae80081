// Suppliers (supplier) and yarn customers (material_cus): add with the service's own code when
// none is given, change, void and restore, and the supplier existence check. A name is unique
// within the factory and the partner's kind (cType); a code within the factory.
#include <rapidjson/document.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AccessoryLedger.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

// What tells the two families apart.
struct PartnerKind {
  const char* family;
  const char* codeField;
  const char* nameField;
  const char* codePrefix;  // of the codes the service gives
  const char* what;        // in messages
};

constexpr PartnerKind kSupplier{"supplier", "cSupplierCode", "cSupplierName", "GY", "供应商"};
constexpr PartnerKind kCustomer{"material_cus", "cMaterialCusCode", "cMaterialCusName", "YK", "原料客户"};

const PartnerKind& KindOf(Context& c) {
  return c.route.family != nullptr && c.route.family->name == kCustomer.family ? kCustomer : kSupplier;
}

// The partner's name and kind, or its code, held by another partner of the factory.
void CheckFree(Stores& stores, const PartnerKind& kind, const std::string& name, const std::string& type,
               const std::string& code, long long ownId) {
  for (const Row& row : stores.Rows(kind.family, {{kind.nameField, name}}))
    if (row.id != ownId && row.Text("cType") == type)
      throw RequestError(std::string(kind.what) + "名称已存在: " + name, kCodeRefused);
  if (code.empty()) return;
  for (const Row& row : stores.Rows(kind.family, {{kind.codeField, code}}))
    if (row.id != ownId) throw RequestError(std::string(kind.what) + "编码已存在: " + code, kCodeRefused);
}

// The first free code of the prefix and three digits or more ("GY001").
std::string FreeCode(Stores& stores, const PartnerKind& kind) {
  char code[32];
  for (int n = 1;; ++n) {
    std::snprintf(code, sizeof code, "%s%03d", kind.codePrefix, n);
    if (stores.Rows(kind.family, {{kind.codeField, code}}).empty()) return code;
  }
}

rapidjson::Document BodyCopy(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是对象");
  rapidjson::Document doc;
  doc.CopyFrom(body, doc.GetAllocator());
  return doc;
}

Reply StoredReply(RecordStore& store, long long id) {
  const auto stored = store.Get(id);
  if (!stored) throw std::runtime_error("stored partner vanished");
  return MakeSuccessRaw(stored->json);
}

// POST the record; the stored record back (its ID, and the code the service gave when empty).
Reply PartnerAdd(Context& c) {
  const PartnerKind& kind = KindOf(c);
  rapidjson::Document doc = BodyCopy(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kind.family);
  const std::string name = Trim(YarnMemberText(doc, kind.nameField));
  if (name.empty()) throw RequestError(std::string(kind.nameField) + " 不能为空");
  PutTextMember(doc, kind.nameField, name);
  std::string code = Trim(YarnMemberText(doc, kind.codeField));
  CheckFree(stores, kind, name, YarnMemberText(doc, "cType"), code, 0);
  if (code.empty()) code = FreeCode(stores, kind);
  PutTextMember(doc, kind.codeField, code);
  if (auto* id = const_cast<rapidjson::Value*>(YarnMember(doc, "ID"))) id->SetInt64(0);
  return StoredReply(store, StoreRecord(store, doc, c.factory, 0));
}

// POST the record with its ID and code; its id.
Reply PartnerUpdate(Context& c) {
  const PartnerKind& kind = KindOf(c);
  rapidjson::Document doc = BodyCopy(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kind.family);
  const long long id = RecordIdOf(store.GetFamily(), doc);
  const std::string code = Trim(YarnMemberText(doc, kind.codeField));
  if (id <= 0 || code.empty()) throw RequestError("ID 和编码不能为空");
  const auto old = store.Get(id);
  if (!old) throw RequestError(std::string(kind.what) + "不存在", kCodeRefused);
  rapidjson::Document before;
  before.Parse(old->json.c_str(), old->json.size());
  const std::string name = YarnMember(doc, kind.nameField) ? Trim(YarnMemberText(doc, kind.nameField))
                                                           : YarnMemberText(before, kind.nameField);
  const std::string type = YarnMember(doc, "cType") ? YarnMemberText(doc, "cType") : YarnMemberText(before, "cType");
  if (name.empty()) throw RequestError(std::string(kind.nameField) + " 不能为空");
  if (YarnMember(doc, kind.nameField)) PutTextMember(doc, kind.nameField, name);
  PutTextMember(doc, kind.codeField, code);
  CheckFree(stores, kind, name, type, code, id);
  return MakeSuccessRaw(IntText(StoreRecord(store, doc, c.factory, id)));
}

// POST [{"ID","cUCode","bInvalid",...}, ...]: each partner of the session's factory gets its
// bInvalid; one of another factory or an unknown id refuses them all. The number changed.
Reply PartnerInvalid(Context& c) {
  const PartnerKind& kind = KindOf(c);
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是数组");
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kind.family);
  std::vector<std::pair<long long, long long>> changes;
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("数组元素必须是对象");
    if (!AsciiIEquals(Trim(YarnMemberText(item, "cUCode")), c.factory))
      throw RequestError(std::string("只能作废本厂的") + kind.what, kCodeRefused);
    const long long id = RecordIdOf(store.GetFamily(), item);
    if (id <= 0 || !store.Get(id)) throw RequestError(std::string(kind.what) + "不存在", kCodeRefused);
    const rapidjson::Value* flag = YarnMember(item, "bInvalid");
    const long long invalid = flag != nullptr && flag->IsNumber() && flag->GetDouble() != 0 ? 1 : 0;
    changes.emplace_back(id, invalid);
  }
  for (const auto& [id, invalid] : changes) {
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("bInvalid", static_cast<int64_t>(invalid), change.GetAllocator());
    StoreRecord(store, change, c.factory, id);
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(changes.size())));
}

// GET type, SupplierName: the supplier's name when one of that kind and name exists, else "".
Reply SupplierExists(Context& c) {
  const std::string type = ParamText(c, "type");
  const std::string name = Trim(ParamText(c, "SupplierName"));
  Stores stores = StoresOf(c);
  if (!name.empty())
    for (const Row& row : stores.Rows(kSupplier.family, {{kSupplier.nameField, name}}))
      if (row.Text("cType") == type) {
        rapidjson::Document data;
        data.SetString(name.c_str(), static_cast<rapidjson::SizeType>(name.size()), data.GetAllocator());
        return MakeSuccess(&data);
      }
  rapidjson::Document empty;
  empty.SetString("");
  return MakeSuccess(&empty);
}

}  // namespace

void RegisterPartnerHandlers(CustomHandlers& handlers) {
  handlers["partnerAdd"] = {PartnerAdd, true};
  handlers["partnerUpdate"] = {PartnerUpdate, true};
  handlers["partnerInvalid"] = {PartnerInvalid, true};
  handlers["supplierExists"] = {SupplierExists, false};
}

}  // namespace loomserve
