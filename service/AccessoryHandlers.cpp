// Accessories (accessory): add (with the service's own numbering), change, delete and the copy
// of the master's texts into the accessory's movements; the stock rows (accessory_stock, kept by
// AccessoryLedger); stock-ins and stock-outs (accessory_movement): add, delete, count and page.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <map>
#include <optional>

#include <cstdio>
#include <string>
#include <vector>

#include "AccessoryLedger.h"
#include "Envelope.h"
#include "IdBatch.h"
#include "ListQuery.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

// The master's texts that its movements carry as copies.
const char* const kCopiedTexts[] = {"cName",  "cBigCategory", "cMidCategory", "cSmallCategory", "cComposition",
                                    "cColor", "cCompany",     "cSupplier",    "cLocation",      "cSupplierName"};

std::string JsonText(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return {buffer.GetString(), buffer.GetSize()};
}

rapidjson::Document BodyObject(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是对象");
  rapidjson::Document doc;
  doc.CopyFrom(body, doc.GetAllocator());
  return doc;
}

bool HasMovements(Stores& stores, const std::string& number) {
  return !number.empty() && !stores.Rows(kAccessoryMove, {{"cFuliaoNo", number}}).empty();
}

// The stored accessory of the body's ID, or of its number when the ID is 0.
StoredRecord NeedAccessory(RecordStore& store, const rapidjson::Value& doc, const std::string& number) {
  const long long id = RecordIdOf(store.GetFamily(), doc);
  std::optional<StoredRecord> found = id > 0 ? store.Get(id) : FindRecord(store, "cFuliaoNo", number);
  if (!found) throw RequestError("辅料不存在: " + number, kCodeRefused);
  return *found;
}

// POST the record; bAutoCode not 0 numbers it "FL00001", the first number free. The stored record.
Reply AccessoryAdd(Context& c) {
  rapidjson::Document doc = BodyObject(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kAccessory);
  const rapidjson::Value* autoCode = YarnMember(doc, "bAutoCode");
  if (autoCode != nullptr && autoCode->IsNumber() && autoCode->GetDouble() != 0) {
    char number[32];
    for (int n = 1;; ++n) {
      std::snprintf(number, sizeof number, "FL%05d", n);
      if (!FindRecord(store, "cFuliaoNo", number)) break;
    }
    PutTextMember(doc, "cFuliaoNo", number);
  }
  const std::string number = Trim(YarnMemberText(doc, "cFuliaoNo"));
  if (number.empty()) throw RequestError("cFuliaoNo 不能为空");
  PutTextMember(doc, "cFuliaoNo", number);
  if (YarnMemberText(doc, "cCreateTime").empty()) PutTextMember(doc, "cCreateTime", NowText());
  if (auto* id = const_cast<rapidjson::Value*>(YarnMember(doc, "ID"))) id->SetInt64(0);
  const long long id = StoreRecord(store, doc, c.factory, 0);
  return MakeSuccessRaw(store.Get(id)->json);
}

// POST the record with its ID (or, with ID 0, its number). The number of an accessory with
// movements stays.
Reply AccessoryUpdate(Context& c) {
  rapidjson::Document doc = BodyObject(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kAccessory);
  const std::string number = Trim(YarnMemberText(doc, "cFuliaoNo"));
  if (number.empty()) throw RequestError("cFuliaoNo 不能为空");
  const StoredRecord old = NeedAccessory(store, doc, number);
  rapidjson::Document before;
  before.Parse(old.json.c_str(), old.json.size());
  const std::string was = YarnMemberText(before, "cFuliaoNo");
  if (number != was && HasMovements(stores, was))
    throw RequestError("辅料" + was + "已有出入库记录，不能修改辅料编号", kCodeRefused);
  PutTextMember(doc, "cFuliaoNo", number);
  return MakeSuccessRaw(IntText(StoreRecord(store, doc, c.factory, old.id)));
}

// POST ?cFuliaoNo&ID: the accessory and its stock row deleted; one with movements is kept.
Reply AccessoryDelete(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kAccessory);
  const std::string number = Trim(ParamText(c, "cFuliaoNo"));
  const long long id = ParamIntOr(c, "ID", 0);
  std::optional<StoredRecord> found = id > 0 ? store.Get(id) : FindRecord(store, "cFuliaoNo", number);
  if (!found) throw RequestError("辅料不存在: " + number, kCodeRefused);
  rapidjson::Document doc;
  doc.Parse(found->json.c_str(), found->json.size());
  const std::string stored = YarnMemberText(doc, "cFuliaoNo");
  if (!number.empty() && stored != number) throw RequestError("辅料编号与 ID 不符", kCodeRefused);
  if (HasMovements(stores, stored)) throw RequestError("辅料" + stored + "已有出入库记录，不能删除", kCodeRefused);
  RecordStore& stock = stores.Of(kAccessoryStock);
  if (const auto row = FindRecord(stock, "cFuliaoNo", stored)) stock.Delete(row->id);
  store.Delete(found->id);
  return MakeSuccessRaw("1");
}

// POST ?cFuliaoNo: the master's texts and unit price copied into its movements; the number changed.
Reply AccessorySync(Context& c) {
  const std::string number = NeedParam(c, "cFuliaoNo");
  Stores stores = StoresOf(c);
  const auto found = FindRecord(stores.Of(kAccessory), "cFuliaoNo", number);
  if (!found) throw RequestError("辅料不存在: " + number, kCodeRefused);
  rapidjson::Document master;
  master.Parse(found->json.c_str(), found->json.size());
  rapidjson::Document patch(rapidjson::kObjectType);
  auto& alloc = patch.GetAllocator();
  for (const char* name : kCopiedTexts) {
    const std::string text = YarnMemberText(master, name);
    patch.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(text.c_str(), alloc), alloc);
  }
  const rapidjson::Value* price = YarnMember(master, "fUnitPrice");
  patch.AddMember("fUnitPrice", price != nullptr && price->IsNumber() ? price->GetDouble() : 0.0, alloc);
  std::vector<long long> ids;
  for (const Row& m : stores.Rows(kAccessoryMove, {{"cFuliaoNo", number}})) ids.push_back(m.id);
  int changed = 0;
  RecordStore& moves = stores.Of(kAccessoryMove);
  for (size_t from = 0; from < ids.size(); from += kIdBatchLimit) {
    const std::vector<long long> part(ids.begin() + static_cast<long>(from),
                                      ids.begin() + static_cast<long>(std::min(ids.size(), from + kIdBatchLimit)));
    changed += moves.PatchEach(IdArrayJson(part), JsonText(patch));
  }
  return MakeSuccessRaw(IntText(changed));
}

bool Given(Context& c, const char* name) {
  const std::string* v = c.Param(name);
  return v != nullptr && !v->empty();
}

// The filter of the stock rows and movements: sFilter contained in the number, name,
// categories, supplier code or name.
void AddTextFilter(Context& c, const Family& family, RecordQuery& q, std::initializer_list<const char*> fields) {
  const std::string filter = ParamText(c, "sFilter");
  if (filter.empty()) return;
  std::vector<Condition> any;
  for (const char* field : fields) any.push_back(MakeCondition(family, field, filter, true));
  q.groups.push_back(std::move(any));
}

// GET sFilter, nCurPage, nSize (both empty: every row): per accessory its master record (without
// bAutoCode) with its stock, in number order.
Reply AccessoryStockRecords(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& masters = stores.Of(kAccessory);
  RecordQuery q;
  AddTextFilter(c, masters.GetFamily(), q,
                {"cFuliaoNo", "cName", "cBigCategory", "cMidCategory", "cSmallCategory", "cSupplier", "cSupplierName"});
  q.sortField = masters.GetFamily().Find("cFuliaoNo");
  if (Given(c, "nCurPage") || Given(c, "nSize")) ReadPaging(c.Param("nCurPage"), c.Param("nSize"), q);
  std::map<std::string, Row> stock;
  for (Row& row : stores.Rows(kAccessoryStock, {})) {
    const std::string number = row.Text("cFuliaoNo");
    stock.emplace(number, std::move(row));
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (Row& master : Stores::Parse(masters.Select(q))) {
    rapidjson::Value item(rapidjson::kObjectType);
    item.CopyFrom(master.doc, alloc);
    item.RemoveMember("bAutoCode");
    const auto s = stock.find(master.Text("cFuliaoNo"));
    const bool has = s != stock.end();
    item.AddMember("fstockNum", has ? s->second.Real("fstockNum") : 0.0, alloc);
    item.AddMember("fstockMoney", has ? s->second.Real("fstockMoney") : 0.0, alloc);
    const std::string date = has ? s->second.Text("ddate") : std::string();
    const std::string maker = has ? s->second.Text("cMaker") : std::string();
    item.AddMember("ddate", rapidjson::Value(date.c_str(), alloc), alloc);
    item.AddMember("cMaker", rapidjson::Value(maker.c_str(), alloc), alloc);
    out.PushBack(item, alloc);
  }
  return MakeSuccess(&out);
}

// POST a movement; the stored movement.
Reply AccessoryMoveAdd(Context& c) {
  AccessoryLedger ledger(c);
  const std::string stored = ledger.Add(c.Json());
  ledger.Commit();
  return MakeSuccessRaw(stored);
}

// POST {"cmaker","cucode","ids":[...]}: movements of the session's own factory; the number deleted.
Reply AccessoryMoveDelete(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是对象");
  if (!AsciiIEquals(Trim(YarnMemberText(body, "cucode")), c.factory))
    throw RequestError("只能删除本厂的出入库记录", kCodeRefused);
  const rapidjson::Value* ids = YarnMember(body, "ids");
  if (ids == nullptr || !ids->IsArray()) throw RequestError("ids 必须是数组");
  const std::vector<long long> list = ReadIdBatch(*ids, true);
  AccessoryLedger ledger(c);
  ledger.Delete(list);
  ledger.Commit();
  return MakeSuccessRaw(IntText(static_cast<long long>(list.size())));
}

// sFilter, startDate/endDate on the day of cOperateTime, and the list body.
RecordQuery MovementQuery(Context& c, RecordStore& store, ListBody* body) {
  RecordQuery q;
  const Family& family = store.GetFamily();
  // The client sends the day after its range as the end: a time before it (a day alone: before
  // that day begins).
  const std::pair<const char*, Compare> dates[] = {{"startDate", Compare::DayFrom}, {"endDate", Compare::Below}};
  for (const auto& [param, compare] : dates) {
    const std::string day = Trim(ParamText(c, param));
    if (day.empty()) continue;
    Condition condition = MakeCondition(family, "cOperateTime", day, false);
    condition.compare = compare;
    AddCondition(q, condition);
  }
  AddTextFilter(c, family, q,
                {"cFuliaoNo", "cName", "cBigCategory", "cMidCategory", "cSmallCategory", "cSupplierName", "cMemo"});
  const auto& json = c.Json(true);
  if (!json.IsNull()) {
    ListBody read = ReadListBody(json, family, q);
    if (body) *body = std::move(read);
  }
  if (q.sortField == nullptr) {
    q.sortField = family.Find("cOperateTime");
    q.descending = true;
  }
  return q;
}

Reply AccessoryMoveCount(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kAccessoryMove);
  return MakeSuccessRaw(IntText(store.Count(MovementQuery(c, store, nullptr))));
}

// GET as the count, paged by nCurPage/nSize; data2 the totals of the body's statisticsMap.
Reply AccessoryMovePage(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kAccessoryMove);
  ListBody body;
  RecordQuery q = MovementQuery(c, store, &body);
  std::string data2;
  if (!body.statistics.empty()) data2 = "[" + store.Totals(q, body.statistics) + "]";
  if (Given(c, "nCurPage") || Given(c, "nSize")) ReadPaging(c.Param("nCurPage"), c.Param("nSize"), q);
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(q, out); }, data2);
}

// A price text ("12.3", "0.125") in whole cents, half up; nothing for a text that is no plain
// decimal number of at most 9 whole digits.
std::optional<long long> PriceCents(const std::string& text) {
  const size_t point = text.find('.');
  const std::string whole = text.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
  const auto digits = [](const std::string& part) {
    return std::all_of(part.begin(), part.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  };
  if (whole.empty() || whole.size() > 9 || !digits(whole) || !digits(fraction)) return std::nullopt;
  if (point != std::string::npos && fraction.empty()) return std::nullopt;
  long long cents = std::stoll(whole) * 100;
  const std::string places = (fraction + "000").substr(0, 3);
  cents += (places[0] - '0') * 10 + (places[1] - '0') + (places[2] >= '5' ? 1 : 0);
  return cents;
}

// POST ?fPrice, body [ids]: fUnitPrice := the price to the cent (half up), fPrice := nNumber x
// price, the stock's money with them. A bad price, no ids, or an id that is not a number or not
// a movement of the factory refuses the whole post before anything is written.
Reply AccessoryModifyUnitPrice(Context& c) {
  const auto cents = PriceCents(Trim(NeedParam(c, "fPrice")));
  if (!cents) throw RequestError("fPrice 必须是不小于 0 的数字");
  const std::vector<long long> ids = ReadIdBatch(YarnBodyArray(c), true);
  if (ids.empty()) throw RequestError("没有要修改的记录");
  AccessoryLedger ledger(c);
  ledger.Reprice(ids, *cents);
  ledger.Commit();
  return MakeSuccessRaw(IntText(static_cast<long long>(ids.size())));
}

}  // namespace

void RegisterAccessoryHandlers(CustomHandlers& handlers) {
  handlers["accessoryModifyUnitPrice"] = {AccessoryModifyUnitPrice, true};
  handlers["accessoryAdd"] = {AccessoryAdd, true};
  handlers["accessoryUpdate"] = {AccessoryUpdate, true};
  handlers["accessoryDelete"] = {AccessoryDelete, true};
  handlers["accessorySync"] = {AccessorySync, true};
  handlers["accessoryStockRecords"] = {AccessoryStockRecords, false};
  handlers["accessoryMoveAdd"] = {AccessoryMoveAdd, true};
  handlers["accessoryMoveDelete"] = {AccessoryMoveDelete, true};
  handlers["accessoryMoveCount"] = {AccessoryMoveCount, false};
  handlers["accessoryMovePage"] = {AccessoryMovePage, false};
}

}  // namespace loomserve
