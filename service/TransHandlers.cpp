// Send/receive records (family "trans_record"): saves, corrections of many records at once,
// deletes, the counts per ticket, colour group, size and process, the record search joined
// with order, ticket and staff, and the automatic stock-in of pieces received at the last
// process of an order's chain.
#include "../common/GlobalSettingKeys.h"
#include "../common/TransRefusals.h"
#include "Amounts.h"
#include "FgLedger.h"
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"
#include "TransGroups.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;
constexpr const char* kTrans = "trans_record";
// Holders see and correct only the records they made (administrators excepted).
constexpr long long kOwnRecordsFeature = 155;

double NeedParamReal(Context& c, const char* name) {
  const std::string text = ParamText(c, name);
  char* end = nullptr;
  const double value = text.empty() ? 0 : std::strtod(text.c_str(), &end);
  if (text.empty() || end == nullptr || *end != '\0') throw RequestError(std::string(name) + " 必须是数字");
  return value;
}

std::optional<Row> OrderByNumber(Stores& stores, const std::string& number) {
  if (number.empty()) return std::nullopt;
  auto rows = stores.Rows("order", {{"cWeaveOrder", number}});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The process names of the order's chain, first to last.
std::vector<std::string> ChainNamesOf(Stores& stores, long long orderId) {
  std::vector<std::string> names;
  for (const auto& link : ChainInOrder(stores.Rows("order_proset", {{"nWeavID", IntText(orderId)}})))
    if (link.Int("nProcessID") != 0) names.push_back(link.Text("cProcessName"));
  return names;
}

// The process before the named one in the chain; empty for the first (or one not in it).
std::string PreviousProcess(Stores& stores, long long orderId, const std::string& process) {
  const auto names = ChainNamesOf(stores, orderId);
  auto it = std::find(names.begin(), names.end(), process);
  return it == names.end() || it == names.begin() ? std::string() : *(it - 1);
}

std::vector<Row> RecordsWhere(Stores& stores, const std::vector<std::pair<const char*, std::string>>& filters) {
  return stores.Rows(kTrans, filters);
}

long long SumPieces(const std::vector<Row>& rows) {
  long long sum = 0;
  for (const auto& row : rows) sum += row.Int("nReceiptNum");
  return sum;
}

// The records of one cell (order number, colour group, size) at a process, of a type (-1 any).
std::vector<Row> CellRecords(Stores& stores, const std::string& order, long long group, const std::string& size,
                             const std::string& process, long long type) {
  std::vector<std::pair<const char*, std::string>> filters = {
      {"cWeaveOrder", order}, {"nSeZu", IntText(group)}, {"cChiMa", size}, {"cProName", process}};
  if (type >= 0) filters.emplace_back("nRecordType", IntText(type));
  return RecordsWhere(stores, filters);
}

// The pieces of the records of the filters by record type, from their stored fields alone (no
// record parsed); a type only when it has records.
std::map<long long, long long> PiecesByType(Stores& stores,
                                            const std::vector<std::pair<const char*, std::string>>& filters) {
  RecordStore& records = stores.Of(kTrans);
  const Family& family = records.GetFamily();
  RecordQuery query;
  for (const auto& [field, value] : filters) AddCondition(query, MakeCondition(family, field, value, false));
  std::map<long long, long long> sums;
  records.EachRow(query, {family.Find("nRecordType"), family.Find("nReceiptNum")},
                  [&](const Statement& row) { sums[row.Int(1)] += row.Int(2); });
  return sums;
}

// [{"nRecordType": 0, "nReceiptNum": sent}, {"nRecordType": 1, ...}], a type only when it has records.
Reply BothCounts(const std::map<long long, long long>& sums) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& [type, pieces] : sums) {
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("nRecordType", static_cast<int64_t>(type), out.GetAllocator());
    element.AddMember("nReceiptNum", static_cast<int64_t>(pieces), out.GetAllocator());
    out.PushBack(element, out.GetAllocator());
  }
  return MakeSuccess(&out);
}

std::string MemberText(const rapidjson::Value& record, const char* name) {
  auto it = record.FindMember(name);
  return it != record.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
}

// The automatic stock-in row of a record's pieces: the style, colours, dye lots and size in the
// default warehouse.
std::vector<std::pair<const char*, std::string>> AutoStockKey(const Row& order, const rapidjson::Value& record) {
  return {{"cKuanhao", order.Text("cKuanhao")},
          {"cCangKu", ""},
          {"cMainClrName", MemberText(record, "cMainClrName")},
          {"cMainClrCylinder", MemberText(record, "cMainClrCylinder")},
          {"cMatchClrName", MemberText(record, "cMatchClrName")},
          {"cMatchClrCylinder", MemberText(record, "cMatchClrCylinder")},
          {"cChiMa", MemberText(record, "cChiMa")},
          {"bAuto", "1"}};
}

// Pieces received at the last process go into finished-goods stock through the ledger.
void StockIn(Stores& stores, const Row& order, const rapidjson::Value& record) {
  FgLedger(stores).AutoStockIn(order, record);
}

// "工序收发条码重复行为": 0 lets a re-scan replace its record; any other value (or none) refuses it.
bool RefusesRepeatedCodes(Stores& stores) {
  const auto rows = stores.Rows("global_setting", {{"myName", globalkey::utf8::RepeatedCodeBehaviour}});
  if (rows.empty()) return true;
  const std::string value = Trim(rows.front().Text("myValue"));
  return std::atoi(value.c_str()) != 0;
}

// Whether the code (a ticket's or a garment label's) was sent out at the process: as the ticket
// itself, as the label's ticket, or, for a ticket, as one of its labels.
bool SentAtProcess(Stores& stores, const std::string& code, long long processId) {
  const auto sentAs = [&](const std::string& sent) {
    return !RecordsWhere(stores, {{"cBarCode", sent}, {"nProcessID", IntText(processId)}, {"nRecordType", "0"}})
                .empty();
  };
  if (sentAs(code)) return true;
  const std::string ticket = TicketCodeOfLabel(stores, code);
  if (!ticket.empty()) return sentAs(ticket);
  for (const auto& label : stores.Rows("label", {{"cBarCode", code}}))
    if (sentAs(label.Text("cProductCode"))) return true;
  return false;
}

Reply TransSave(Context& c) {
  const auto& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  Stores stores = StoresOf(c);
  rapidjson::Document doc;
  doc.CopyFrom(body, doc.GetAllocator());
  auto& alloc = doc.GetAllocator();
  auto textOf = [&](const char* name) {
    auto it = doc.FindMember(name);
    return it != doc.MemberEnd() && it->value.IsString() ? Trim(it->value.GetString()) : std::string();
  };
  auto order = OrderByNumber(stores, textOf("cWeaveOrder"));
  if (!order) throw RequestError("加工单不存在: " + textOf("cWeaveOrder"), kCodeRefused);
  auto process = doc.FindMember("nProcessID");
  const long long processId = process != doc.MemberEnd() && process->value.IsInt64() ? process->value.GetInt64() : 0;
  if (processId <= 0 || !stores.Of("process").Get(processId))
    throw RequestError("工序不存在: " + IntText(processId), kCodeRefused);
  auto type = doc.FindMember("nRecordType");
  const long long recordType = type != doc.MemberEnd() && type->value.IsInt64() ? type->value.GetInt64() : -1;
  if (recordType != 0 && recordType != 1) throw RequestError("nRecordType 应为 0(发出) 或 1(收回)");
  // While the factory refuses repeats, a code has one record at a process and of a type: two
  // workstations cannot count a ticket twice. This check is the rule; the page's is an early tip.
  const std::string code = textOf("cBarCode");
  if (!code.empty() && RefusesRepeatedCodes(stores) &&
      !RecordsWhere(stores,
                    {{"cBarCode", code}, {"nProcessID", IntText(processId)}, {"nRecordType", IntText(recordType)}})
           .empty())
    throw RequestError(kRepeatedCodeRefused, kCodeRefused);
  // A process that sends and receives takes back by code only what it sent out; a piece-count
  // process (bSendReceive 0) receives without a send.
  if (recordType == 1 && !code.empty() && !SentAtProcess(stores, code, processId)) {
    std::vector<StoredRecord> one;
    one.push_back(std::move(*stores.Of("process").Get(processId)));
    if (Stores::Parse(std::move(one)).front().Int("bSendReceive") != 0)
      throw RequestError(kNotSentAtProcessRefused, kCodeRefused);
  }
  doc.RemoveMember("ID");
  doc.AddMember("nOrderId", static_cast<int64_t>(order->id), alloc);
  doc.AddMember("cMaker", rapidjson::Value(c.session ? c.session->loginId.c_str() : "", alloc), alloc);
  if (textOf("dRecordTime").empty()) {
    doc.RemoveMember("dRecordTime");
    doc.AddMember("dRecordTime", rapidjson::Value(NowText().c_str(), alloc), alloc);
  }
  const long long id = StoreRecord(stores.Of(kTrans), doc, c.factory, 0);
  // A ticket with records is in use: it is no longer regenerated or merged. One marked so
  // already is left as it is.
  if (!code.empty())
    for (const auto& ticket : stores.Rows("barcode", {{"cBarCode", code}})) {
      if (const auto sent = ticket.doc.FindMember("bSent");
          sent != ticket.doc.MemberEnd() && sent->value.IsInt64() && sent->value.GetInt64() == 1)
        continue;
      rapidjson::Document change(rapidjson::kObjectType);
      change.AddMember("bSent", 1, change.GetAllocator());
      StoreRecord(stores.Of("barcode"), change, c.factory, ticket.id);
    }
  StockInAtLastProcess(stores, *order, doc);
  return MakeSuccessRaw(IntText(id));
}

// Money in whole cents, half away from zero.
double Cents(double value) { return static_cast<double>(MoneyCents(value)) / 100.0; }

// The maker whose records alone the session's user sees and corrects: the user's own id for a
// holder of feature 155 who is no administrator; empty for everyone else.
std::string OwnRecordsMaker(Context& c, Stores& stores) {
  if (!c.session) return {};
  const auto text = stores.Of("user").StoredDoc(c.session->userId);
  if (!text) return {};
  rapidjson::Document user;
  user.Parse(text->c_str(), text->size());
  if (!user.IsObject() || IsAdministrator(user)) return {};
  return HoldsFeature(c.db, c.service.Routes(), c.factory, user, kOwnRecordsFeature) ? c.session->loginId
                                                                                     : std::string();
}

// "<what>1,2,3（共 3 条）": the first 20 of the ids and how many.
std::string IdsMessage(const std::string& what, const std::vector<long long>& ids) {
  std::string text = what;
  for (std::size_t i = 0; i < ids.size() && i < 20; ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return text + "（共 " + std::to_string(ids.size()) + " 条）";
}

// Refuses the whole request unless every id is a record of this factory and, for a user who
// sees only own records, one that user made.
void NeedCorrectable(Context& c, Stores& stores, const std::vector<long long>& ids) {
  RecordStore& store = stores.Of(kTrans);
  const std::string own = OwnRecordsMaker(c, stores);
  std::vector<long long> unknown, foreign;
  for (long long id : ids) {
    auto record = store.Get(id);
    if (!record) {
      unknown.push_back(id);
      continue;
    }
    if (own.empty()) continue;
    rapidjson::Document doc;
    doc.Parse(record->json.c_str(), record->json.size());
    auto maker = doc.IsObject() ? doc.FindMember("cMaker") : doc.MemberEnd();
    if (!doc.IsObject() || maker == doc.MemberEnd() || !maker->value.IsString() || own != maker->value.GetString())
      foreign.push_back(id);
  }
  if (!unknown.empty()) throw RequestError(IdsMessage("收发记录不存在: ", unknown), kCodeRefused);
  if (!foreign.empty()) throw RequestError(IdsMessage("只能修改本人的收发记录: ", foreign), kCodeRefused);
}

// The body's id array (none for an empty body), every one correctable, changed in one
// statement; the number changed.
Reply ChangeEach(Context& c, const std::function<void(rapidjson::Document&)>& set) {
  const auto& body = c.Json(true);
  if (body.IsNull()) return MakeSuccessRaw("0");
  Stores stores = StoresOf(c);
  const std::vector<long long> ids = ReadIdBatch(body);
  NeedCorrectable(c, stores, ids);
  rapidjson::Document change(rapidjson::kObjectType);
  set(change);
  return MakeSuccessRaw(IntText(stores.Of(kTrans).PatchEach(IdArrayJson(ids), ToJsonText(change))));
}

Reply TransChangePrice(Context& c) {
  const double price = NeedParamReal(c, "fPrice");
  if (price < 0) throw RequestError("工价不能小于0", kCodeRefused);
  return ChangeEach(
      c, [&](rapidjson::Document& d) { d.AddMember("fUnitGongJia", EntryMoney(price, "fPrice"), d.GetAllocator()); });
}

// The weight of every record, and its actual weight of one piece (weight over pieces, four
// decimals), all in the request's transaction.
Reply TransChangeWeight(Context& c) {
  const double weight = std::round(EntryQuantity(NeedParamReal(c, "fWeight"), "fWeight") * 10000.0) / 10000.0;
  if (!(weight > 0)) throw RequestError("重量需大于0", kCodeRefused);
  const auto& body = c.Json(true);
  if (body.IsNull()) return MakeSuccessRaw("0");
  Stores stores = StoresOf(c);
  const std::vector<long long> ids = ReadIdBatch(body);
  NeedCorrectable(c, stores, ids);
  long long changed = 0;
  for (long long id : ids) {
    auto stored = stores.Of(kTrans).Get(id);
    std::vector<StoredRecord> one;
    one.push_back(std::move(*stored));
    const long long pieces = Stores::Parse(std::move(one)).front().Int("nReceiptNum");
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("fReceiptWeight", weight, change.GetAllocator());
    if (pieces > 0)
      change.AddMember("fUnitWeightReal", std::round(weight / static_cast<double>(pieces) * 10000.0) / 10000.0,
                       change.GetAllocator());
    StoreRecord(stores.Of(kTrans), change, c.factory, id);
    ++changed;
  }
  return MakeSuccessRaw(IntText(changed));
}

Reply TransChangeUser(Context& c) {
  const std::string user = ParamText(c, "cUserId");
  if (user.empty()) throw RequestError("缺少 cUserId");
  {
    Stores stores = StoresOf(c);
    if (stores.Rows("user", {{"cUserID", user}}).empty()) throw RequestError("员工不存在: " + user, kCodeRefused);
  }
  return ChangeEach(c, [&](rapidjson::Document& d) {
    d.AddMember("cUserID", rapidjson::Value(user.c_str(), d.GetAllocator()), d.GetAllocator());
  });
}

Reply TransChangeMemo(Context& c) {
  const std::string memo = ParamText(c, "cTransmemo");
  return ChangeEach(c, [&](rapidjson::Document& d) {
    d.AddMember("cTransMemo", rapidjson::Value(memo.c_str(), d.GetAllocator()), d.GetAllocator());
  });
}

// The codes that stand for one another at a process: the code, the ticket of a label, the
// labels of a ticket.
std::set<std::string> KindredCodes(Stores& stores, const std::string& code) {
  std::set<std::string> codes = {code};
  if (const std::string ticket = TicketCodeOfLabel(stores, code); !ticket.empty()) codes.insert(ticket);
  for (const auto& label : stores.Rows("label", {{"cBarCode", code}})) codes.insert(label.Text("cProductCode"));
  return codes;
}

// Refuses the deletion of a send by code while a receipt of that code at its process stays
// behind without any other send.
void NeedSendsGoWithReceipts(Stores& stores, const std::vector<Row>& records, const std::set<long long>& deleted) {
  std::vector<long long> refused;
  for (const auto& send : records) {
    const std::string code = send.Text("cBarCode");
    if (send.Int("nRecordType") != 0 || code.empty()) continue;
    const std::string process = IntText(send.Int("nProcessID"));
    bool orphans = false;
    for (const auto& kin : KindredCodes(stores, code)) {
      for (const auto& receipt :
           RecordsWhere(stores, {{"cBarCode", kin}, {"nProcessID", process}, {"nRecordType", "1"}})) {
        if (deleted.count(receipt.id)) continue;
        bool covered = false;
        for (const auto& other : KindredCodes(stores, kin))
          for (const auto& sent :
               RecordsWhere(stores, {{"cBarCode", other}, {"nProcessID", process}, {"nRecordType", "0"}}))
            covered = covered || !deleted.count(sent.id);
        orphans = orphans || !covered;
      }
    }
    if (orphans) refused.push_back(send.id);
  }
  if (!refused.empty())
    throw RequestError(IdsMessage("已收回的发出记录只能与其收回记录一起删除: ", refused), kCodeRefused);
}

// Receipts at the last process of their order's chain take their pieces back out of the
// automatic stock-in rows (a row left empty goes); refused where the row no longer holds them.
void TakeOutOfStock(Stores& stores, const std::vector<Row>& records) {
  std::map<long long, std::optional<Row>> orders;
  std::map<long long, std::string> lastProcess;
  std::map<std::vector<std::pair<const char*, std::string>>, std::pair<long long, std::vector<long long>>> taken;
  std::vector<std::pair<const Row*, const Row*>> stockedReceipts;  // order, receipt
  for (const auto& record : records) {
    if (record.Int("nRecordType") != 1 || record.Int("nReceiptNum") == 0) continue;
    const long long orderId = record.Int("nOrderId");
    if (!orders.count(orderId)) {
      std::vector<StoredRecord> one;
      if (auto stored = stores.Of("order").Get(orderId)) one.push_back(std::move(*stored));
      auto parsed = Stores::Parse(std::move(one));
      orders[orderId] = parsed.empty() ? std::nullopt : std::optional<Row>(std::move(parsed.front()));
    }
    const auto& order = orders[orderId];
    if (!order) continue;
    auto chain = lastProcess.find(orderId);
    if (chain == lastProcess.end()) {
      const auto names = ChainNamesOf(stores, orderId);
      chain = lastProcess.emplace(orderId, names.empty() ? std::string() : names.back()).first;
    }
    if (chain->second.empty() || chain->second != record.Text("cProName")) continue;
    stockedReceipts.emplace_back(&*order, &record);
    auto& [pieces, ids] = taken[AutoStockKey(*order, record.doc)];
    pieces += record.Int("nReceiptNum");
    ids.push_back(record.id);
  }
  std::vector<long long> refused;
  for (const auto& [key, what] : taken) {
    auto rows = stores.Rows("fg_stock", key);
    const long long held = rows.empty() ? 0 : rows.front().Int("nJianshu");
    if (held < what.first) refused.insert(refused.end(), what.second.begin(), what.second.end());
  }
  if (!refused.empty()) throw RequestError(IdsMessage("成品已出库，收回记录不能删除: ", refused), kCodeRefused);
  FgLedger ledger(stores);
  for (const auto& [order, record] : stockedReceipts) ledger.AutoStockOut(*order, record->doc);
}

// A ticket left without records of its own code or its labels' is free again.
void FreeIdleTickets(Stores& stores, const std::vector<Row>& records) {
  std::set<std::string> tickets;
  for (const auto& record : records) {
    const std::string code = record.Text("cBarCode");
    if (code.empty()) continue;
    const std::string ofLabel = TicketCodeOfLabel(stores, code);
    tickets.insert(ofLabel.empty() ? code : ofLabel);
  }
  for (const auto& code : tickets) {
    const auto found = stores.Rows("barcode", {{"cBarCode", code}});
    if (found.empty() || found.front().Int("bSent") == 0) continue;
    bool busy = !RecordsWhere(stores, {{"cBarCode", code}}).empty();
    for (const auto& label : busy ? std::vector<Row>{} : stores.Rows("label", {{"cBarCode", code}}))
      busy = busy || !RecordsWhere(stores, {{"cBarCode", label.Text("cProductCode")}}).empty();
    if (busy) continue;
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("bSent", 0, change.GetAllocator());
    StoreRecord(stores.Of("barcode"), change, stores.Factory(), found.front().id);
  }
}

// Every id in IDs ("1,2,3") is deleted, or none when one may not be: not correctable, a send
// whose receipt stays, or a receipt whose finished pieces left the stock. Stock and tickets
// follow in the same transaction. The number deleted.
Reply TransDeleteByIds(Context& c) {
  const std::vector<long long> ids = ReadIdList(ParamText(c, "IDs"), "IDs");
  Stores stores = StoresOf(c);
  // The batch pages (65, 66) take back only what their user entered; deleting others' records is
  // 工序收发's (128) and 收发明细's (129) right.
  if (!SessionHoldsAnyFeature(c, {128, 129}))
    for (long long id : ids) {
      const auto record = stores.Of(kTrans).StoredDoc(id);
      rapidjson::Document doc;
      if (record) doc.Parse(record->c_str(), record->size());
      const auto maker = doc.IsObject() ? doc.FindMember("cMaker") : doc.MemberEnd();
      if (!c.session || maker == doc.MemberEnd() || !maker->value.IsString() ||
          c.session->loginId != maker->value.GetString())
        throw RequestError("无权删除他人的收发记录 " + std::to_string(id) + "：需要功能 128 或 129 的权限",
                           kCodeForbidden);
    }
  NeedCorrectable(c, stores, ids);
  std::vector<StoredRecord> stored;
  for (long long id : ids)
    if (auto record = stores.Of(kTrans).Get(id)) stored.push_back(std::move(*record));
  const std::vector<Row> records = Stores::Parse(std::move(stored));
  const std::set<long long> deleted(ids.begin(), ids.end());
  NeedSendsGoWithReceipts(stores, records, deleted);
  TakeOutOfStock(stores, records);
  const int count = DeleteTransRecords(c.db, c.service.Routes(), c.factory, stores.Of(kTrans), IdArrayJson(ids));
  FreeIdleTickets(stores, records);
  return MakeSuccessRaw(IntText(count));
}

// Of the ticket's records at a process and of a type, the newest stays; the number deleted.
Reply TransDeleteDuplicates(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = ParamText(c, "cBarCode");
  if (code.empty()) throw RequestError("缺少 cBarCode");
  if (stores.Rows("barcode", {{"cBarCode", code}}).empty()) throw RequestError("条码不存在: " + code, kCodeRefused);
  auto rows = RecordsWhere(stores, {{"cBarCode", code},
                                    {"nProcessID", IntText(NeedParamInt(c, "nProcessId"))},
                                    {"nRecordType", IntText(NeedParamInt(c, "nRecordType"))}});
  long long deleted = 0;
  for (std::size_t i = 0; i + 1 < rows.size(); ++i, ++deleted) stores.Of(kTrans).Delete(rows[i].id);
  return MakeSuccessRaw(IntText(deleted));
}

// [{"recv": pieces}]: what the ticket had received back at the process before the current one
// (the ticket's pieces at the first process, where nothing is waited for).
Reply TransTicketState(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = ParamText(c, "cBarcode");
  auto tickets = stores.Rows("barcode", {{"cBarCode", code}});
  if (tickets.empty()) throw RequestError("条码不存在: " + code, kCodeRefused);
  const Row& ticket = tickets.front();
  auto process = stores.Of("process").Get(NeedParamInt(c, "nCurProcessId"));
  if (!process) throw RequestError("工序不存在", kCodeRefused);
  std::vector<StoredRecord> one;
  one.push_back(std::move(*process));
  const std::string name = Stores::Parse(std::move(one)).front().Text("cName");
  const std::string previous = PreviousProcess(stores, ticket.Int("nOrderId"), name);
  const long long recv =
      previous.empty()
          ? ticket.Int("nQuantity")
          : SumPieces(RecordsWhere(stores, {{"cBarCode", code}, {"cProName", previous}, {"nRecordType", "1"}}));
  return MakeSuccessRaw("[{\"recv\":" + IntText(recv) + "}]");
}

Reply TransTicketNum(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = RecordsWhere(stores, {{"cBarCode", ParamText(c, "cBarCode")},
                                    {"cProName", ParamText(c, "cProName")},
                                    {"nRecordType", IntText(NeedParamInt(c, "nRecordType"))}});
  return MakeSuccessRaw("\"" + IntText(static_cast<long long>(rows.size())) + "\"");
}

Reply TransSentPieces(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = CellRecords(stores, ParamText(c, "cCode"), NeedParamInt(c, "nSeZu"), ParamText(c, "cSize"),
                          ParamText(c, "cProcessName"), NeedParamInt(c, "nRecordType"));
  return MakeSuccessRaw("\"" + IntText(SumPieces(rows)) + "\"");
}

Reply TransSentPieces2(Context& c) {
  Stores stores = StoresOf(c);
  return BothCounts(PiecesByType(stores, {{"cWeaveOrder", ParamText(c, "cCode")},
                                          {"nSeZu", IntText(NeedParamInt(c, "nSeZu"))},
                                          {"cChiMa", ParamText(c, "cSize")},
                                          {"cProName", ParamText(c, "cProcessName")}}));
}

Reply TransOrderPieces(Context& c) {
  Stores stores = StoresOf(c);
  return BothCounts(PiecesByType(
      stores, {{"cWeaveOrder", ParamText(c, "cWeav")}, {"nProcessID", IntText(NeedParamInt(c, "nProcessID"))}}));
}

// Pieces of the cell received back at the process before the named one; at the first process
// the cell's quantity.
Reply TransPreviousReceived(Context& c) {
  Stores stores = StoresOf(c);
  const std::string number = ParamText(c, "cCode"), size = ParamText(c, "cSize");
  const long long group = NeedParamInt(c, "nSeZu");
  auto order = OrderByNumber(stores, number);
  if (!order) throw RequestError("加工单不存在: " + number, kCodeRefused);
  const std::string previous = PreviousProcess(stores, order->id, ParamText(c, "cProcessName"));
  long long pieces = 0;
  if (previous.empty()) {
    for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order->id)}}))
      if (cell.Int("nRowNo") == group && cell.Text("cChiMa") == size) pieces += cell.Int("nQuantity");
  } else {
    pieces = SumPieces(CellRecords(stores, number, group, size, previous, 1));
  }
  return MakeSuccessRaw("\"" + IntText(pieces) + "\"");
}

std::vector<Row> RecordsOfOrderOrTicket(Context& c, Stores& stores) {
  std::vector<std::pair<const char*, std::string>> filters;
  if (!ParamText(c, "cCode").empty()) filters.emplace_back("cWeaveOrder", ParamText(c, "cCode"));
  if (!ParamText(c, "cBarCode").empty()) filters.emplace_back("cBarCode", ParamText(c, "cBarCode"));
  if (filters.empty()) return {};
  return RecordsWhere(stores, filters);
}

rapidjson::Value WithId(Row& row, Alloc& alloc) {
  rapidjson::Value out(row.doc, alloc);
  out.RemoveMember("ID");
  out.AddMember("ID", static_cast<int64_t>(row.id), alloc);
  return out;
}

Reply TransCount2(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw("\"" + IntText(static_cast<long long>(RecordsOfOrderOrTicket(c, stores).size())) + "\"");
}

Reply TransList2(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = RecordsOfOrderOrTicket(c, stores);
  rapidjson::Document out(rapidjson::kArrayType);
  for (auto& row : rows) out.PushBack(WithId(row, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

// The rate of every record of the order at the process.
Reply TransChangeOrderPrice(Context& c) {
  Stores stores = StoresOf(c);
  const double price = NeedParamReal(c, "fPrice");
  if (stores.Rows("order", {{"cWeaveOrder", ParamText(c, "cCode")}}).empty())
    throw RequestError("加工单不存在: " + ParamText(c, "cCode"), kCodeRefused);
  long long changed = 0;
  for (const auto& row : RecordsWhere(
           stores, {{"cWeaveOrder", ParamText(c, "cCode")}, {"nProcessID", IntText(NeedParamInt(c, "nProId"))}})) {
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("fUnitGongJia", price, change.GetAllocator());
    StoreRecord(stores.Of(kTrans), change, c.factory, row.id);
    ++changed;
  }
  return MakeSuccessRaw(IntText(changed));
}

Reply TransCountOfGroup(Context& c) {
  Stores stores = StoresOf(c);
  auto rows =
      RecordsWhere(stores, {{"cWeaveOrder", ParamText(c, "cWeav")}, {"nSeZu", IntText(NeedParamInt(c, "nRowNo"))}});
  return MakeSuccessRaw("\"" + IntText(static_cast<long long>(rows.size())) + "\"");
}

// ---- the record search ---------------------------------------------------------------------

// A record joined with its order and worker, as the detail rows read it (the ticket's remark
// apart: AddTicketMemo).
rapidjson::Value JoinedRow(Stores& stores, Row& record, std::map<long long, Row>& orders,
                           std::map<std::string, std::string>& names, Alloc& alloc) {
  rapidjson::Value out = WithId(record, alloc);
  auto text = [&](const char* name, const std::string& value) {
    out.RemoveMember(name);
    out.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  const long long orderId = record.Int("nOrderId");
  if (!orders.count(orderId))
    if (auto stored = stores.Of("order").Get(orderId)) {
      std::vector<StoredRecord> one;
      one.push_back(std::move(*stored));
      orders.emplace(orderId, std::move(Stores::Parse(std::move(one)).front()));
    }
  if (auto it = orders.find(orderId); it != orders.end())
    for (const char* name :
         {"cPihao", "cKuanhao", "cKuanMemo", "cCusCode", "cCusName", "dOrderDate", "dRecordDate", "dJiaohuoDate"})
      text(name, it->second.Text(name));
  const std::string user = record.Text("cUserID");
  if (!names.count(user)) {
    auto staff = stores.Rows("user", {{"cUserID", user}});
    names[user] = staff.empty() ? "" : staff.front().Text("cUserName");
  }
  text("cUserName", names[user]);
  out.RemoveMember("fZongGongJia");
  out.AddMember(
      "fZongGongJia",
      static_cast<double>(CheckedProduct(record.Int("nReceiptNum"), MoneyCents(record.Real("fUnitGongJia")))) / 100.0,
      alloc);
  return out;
}

// The remark of the row's ticket ("cBarcodeMemo").
void AddTicketMemo(Stores& stores, rapidjson::Value& row, Alloc& alloc) {
  auto code = row.FindMember("cBarCode");
  std::vector<Row> tickets;
  if (code != row.MemberEnd() && code->value.IsString() && code->value.GetStringLength() > 0)
    tickets = stores.Rows("barcode", {{"cBarCode", code->value.GetString()}});
  row.RemoveMember("cBarcodeMemo");
  row.AddMember("cBarcodeMemo", rapidjson::Value(tickets.empty() ? "" : tickets.front().Text("cRemark").c_str(), alloc),
                alloc);
}

// A member found without regard to case (the search page spells some field ids in lower case).
const rapidjson::Value* MemberNoCase(const rapidjson::Value& object, const std::string& name) {
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(m.name.GetString(), name)) return &m.value;
  return nullptr;
}

std::string ValueText(const rapidjson::Value& value) {
  if (value.IsString()) return value.GetString();
  if (value.IsInt64()) return IntText(value.GetInt64());
  if (value.IsNumber()) return std::to_string(value.GetDouble());
  return "";
}

struct Search {
  std::vector<std::pair<std::string, std::string>> fuzzy, exact;
  std::string sortField, dateStart, dateEnd;
  bool descending = true;
  std::vector<std::string> totals;
  long long page = 0, size = 0;
  // The page's own filters; "全部" (or nothing) is no filter.
  std::string state, userId, likeField, processName, maker;
  bool merge = false;
  long long mergeKind = 0;  // nIgnoreUser: which columns a merged row keeps
};

bool IsAll(const std::string& value) { return value.empty() || value == "全部"; }

Search ReadSearch(const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  Search search;
  auto pairs = [&](const char* name, std::vector<std::pair<std::string, std::string>>& into) {
    auto it = body.FindMember(name);
    if (it == body.MemberEnd()) return;
    if (!it->value.IsObject()) throw RequestError(std::string(name) + " 必须是对象");
    for (const auto& m : it->value.GetObject()) into.emplace_back(m.name.GetString(), ValueText(m.value));
  };
  std::vector<std::pair<std::string, std::string>> contains;
  pairs("fuzzymatchMap", search.fuzzy);
  pairs("mapFilter", contains);
  pairs("exactMatchMap", search.exact);
  // The coded filters of the record type and the way of counting match exactly.
  for (auto& [name, value] : contains)
    (AsciiIEquals(name, "nRecordType") || AsciiIEquals(name, "nOperatype") ? search.exact : search.fuzzy)
        .emplace_back(std::move(name), std::move(value));
  std::vector<std::pair<std::string, std::string>> sort, totals;
  pairs("sortMap", sort);
  pairs("statisticsMap", totals);
  if (!sort.empty()) {
    search.sortField = sort.front().first;
    search.descending = sort.front().second == "d";
  }
  for (const auto& [field, kind] : totals) search.totals.push_back(field);
  auto text = [&](const char* name) {
    const rapidjson::Value* value = MemberNoCase(body, name);
    return value ? ValueText(*value) : std::string();
  };
  search.dateStart = text("startDate").empty() ? text("cDateStart") : text("startDate");
  search.dateEnd = text("endDate").empty() ? text("cDateEnd") : text("endDate");
  search.page = ParseInteger(text("npage")).value_or(0);
  search.size = ParseInteger(text("nsize")).value_or(0);
  search.state = text("sstate");
  if (!IsAll(search.state) && search.state != "已发出" && search.state != "已收回" && search.state != "未收回")
    throw RequestError("sstate 应为 全部、已发出、已收回 或 未收回");
  search.userId = text("suserId");
  search.likeField = text("slikeField");
  search.processName = text("sproName");
  search.maker = text("sMaker");
  search.merge = ParseInteger(text("nmerge")).value_or(0) != 0;
  search.mergeKind = ParseInteger(text("nIgnoreUser")).value_or(0);
  if (search.merge && (search.mergeKind < 0 || search.mergeKind > 4)) throw RequestError("nIgnoreUser 应为 0 到 4");
  return search;
}

// The text columns a merged row of each kind keeps (its group); the record type always.
const std::vector<const char*>& MergeColumns(long long kind) {
  static const std::vector<const char*> kinds[] = {
      {"cProName", "cCusName", "cKuanhao", "cWeaveOrder", "cUserID", "cUserName", "nRecordType"},
      {"cProName", "cCusName", "cKuanhao", "cWeaveOrder", "cMainClrName", "cMainClrInfo", "cMatchClrName",
       "cMatchClrInfo", "cChiMa", "nRecordType"},
      {"cProName", "cKuanhao", "cUserID", "cUserName", "nRecordType"},
      {"cProName", "cKuanhao", "nRecordType"},
      {"cProName", "cCusName", "cUserID", "cUserName", "cKuanhao", "cWeaveOrder", "cMainClrName", "cMainClrInfo",
       "cMatchClrName", "cMatchClrInfo", "cChiMa", "nRecordType"}};
  return kinds[kind];
}

// Sends not received back at their process yet: a ticket's send until the ticket is received
// there; sends by count per order, colour group, size, worker and process, the oldest first
// taken up by what was received.
std::set<long long> UnreceivedSends(std::vector<Row>& records) {
  std::set<std::pair<std::string, std::string>> receivedCodes;
  using Key = std::tuple<std::string, long long, std::string, std::string, std::string>;
  std::map<Key, long long> receivedPieces;
  std::map<Key, std::vector<const Row*>> sends;
  auto keyOf = [](const Row& r) {
    return Key{r.Text("cWeaveOrder"), r.Int("nSeZu"), r.Text("cChiMa"), r.Text("cUserID"), r.Text("cProName")};
  };
  for (const auto& record : records) {
    const bool sent = record.Int("nRecordType") == 0;
    const std::string code = record.Text("cBarCode");
    if (!sent && !code.empty()) receivedCodes.emplace(code, record.Text("cProName"));
    if (!sent && code.empty()) receivedPieces[keyOf(record)] += record.Int("nReceiptNum");
    if (sent && code.empty()) sends[keyOf(record)].push_back(&record);
  }
  std::set<long long> out;
  for (const auto& record : records)
    if (record.Int("nRecordType") == 0 && !record.Text("cBarCode").empty() &&
        !receivedCodes.count({record.Text("cBarCode"), record.Text("cProName")}))
      out.insert(record.id);
  for (auto& [key, list] : sends) {
    std::stable_sort(list.begin(), list.end(), [](const Row* a, const Row* b) {
      return std::make_pair(a->Text("dRecordTime"), a->id) < std::make_pair(b->Text("dRecordTime"), b->id);
    });
    long long left = receivedPieces[key];
    for (const Row* send : list) {
      const long long pieces = send->Int("nReceiptNum");
      if (left >= pieces) {
        left -= pieces;
      } else {
        left = 0;
        out.insert(send->id);
      }
    }
  }
  return out;
}

// One row per group of the records (in order of first appearance): the group's columns, and
// pieces, weight and pay summed.
std::vector<rapidjson::Value> MergedRows(std::vector<rapidjson::Value>& rows, long long kind, Alloc& alloc) {
  const auto& columns = MergeColumns(kind);
  std::map<std::vector<std::string>, std::size_t> index;
  std::vector<rapidjson::Value> out;
  for (auto& row : rows) {
    std::vector<std::string> key;
    for (const char* column : columns) {
      const rapidjson::Value* value = MemberNoCase(row, column);
      key.push_back(value ? ValueText(*value) : std::string());
    }
    auto [it, added] = index.emplace(key, out.size());
    if (added) {
      rapidjson::Value merged(rapidjson::kObjectType);
      for (const char* column : columns)
        if (const rapidjson::Value* value = MemberNoCase(row, column))
          merged.AddMember(rapidjson::StringRef(column), rapidjson::Value(*value, alloc), alloc);
      merged.AddMember("nReceiptNum", static_cast<int64_t>(0), alloc);
      merged.AddMember("fReceiptWeight", 0.0, alloc);
      merged.AddMember("fZongGongJia", 0.0, alloc);
      out.push_back(std::move(merged));
    }
    rapidjson::Value& merged = out[it->second];
    auto number = [&](const char* name) {
      const rapidjson::Value* value = MemberNoCase(row, name);
      return value && value->IsNumber() ? value->GetDouble() : 0.0;
    };
    merged["nReceiptNum"].SetInt64(merged["nReceiptNum"].GetInt64() + static_cast<int64_t>(number("nReceiptNum")));
    merged["fReceiptWeight"].SetDouble(
        std::round((merged["fReceiptWeight"].GetDouble() + number("fReceiptWeight")) * 10000.0) / 10000.0);
    merged["fZongGongJia"].SetDouble(Cents(merged["fZongGongJia"].GetDouble() + number("fZongGongJia")));
  }
  return out;
}

// The rows in the search's order: its sort field, else the newest record first (merged rows as
// they came).
void SortRows(std::vector<rapidjson::Value>& rows, const Search& search) {
  const std::string sortField = search.sortField.empty() ? (search.merge ? "" : "dRecordTime") : search.sortField;
  if (sortField.empty()) return;
  std::stable_sort(rows.begin(), rows.end(), [&](const rapidjson::Value& a, const rapidjson::Value& b) {
    const rapidjson::Value* x = MemberNoCase(a, sortField);
    const rapidjson::Value* y = MemberNoCase(b, sortField);
    const bool numbers = x && y && x->IsNumber() && y->IsNumber();
    const bool less = numbers ? x->GetDouble() < y->GetDouble() : (x ? ValueText(*x) : "") < (y ? ValueText(*y) : "");
    const bool greater =
        numbers ? x->GetDouble() > y->GetDouble() : (x ? ValueText(*x) : "") > (y ? ValueText(*y) : "");
    return search.descending ? greater : less;
  });
}

// Whether the search names the field in a filter, the sort or the totals.
bool SearchNames(const Search& search, const std::string& field) {
  auto named = [&](const std::vector<std::pair<std::string, std::string>>& members) {
    return std::any_of(members.begin(), members.end(), [&](const auto& m) { return AsciiIEquals(m.first, field); });
  };
  return named(search.fuzzy) || named(search.exact) || AsciiIEquals(search.sortField, field) ||
         std::any_of(search.totals.begin(), search.totals.end(), [&](const auto& t) { return AsciiIEquals(t, field); });
}

// Every row of the search, joined, merged and sorted (the ticket's remark only where the search
// names it).
std::vector<rapidjson::Value> SearchRows(Stores& stores, const Search& search, Alloc& alloc) {
  std::map<long long, Row> orders;
  std::map<std::string, std::string> names;
  // 未收回 weighs every send against every receipt; the other states narrow the records first.
  std::vector<std::pair<const char*, std::string>> filters;
  if (search.state != "未收回") {
    if (search.state == "已发出") filters.emplace_back("nRecordType", "0");
    if (search.state == "已收回") filters.emplace_back("nRecordType", "1");
    if (!IsAll(search.userId)) filters.emplace_back("cUserID", search.userId);
    if (!IsAll(search.processName)) filters.emplace_back("cProName", search.processName);
    if (!search.maker.empty()) filters.emplace_back("cMaker", search.maker);
  }
  std::vector<Row> records = stores.Rows(kTrans, filters);
  std::set<long long> unreceived;
  if (search.state == "未收回") unreceived = UnreceivedSends(records);
  const bool memo = SearchNames(search, "cBarcodeMemo");
  std::vector<rapidjson::Value> rows;
  for (auto& record : records) {
    const long long type = record.Int("nRecordType");
    if (search.state == "已发出" && type != 0) continue;
    if (search.state == "已收回" && type != 1) continue;
    if (search.state == "未收回" && !unreceived.count(record.id)) continue;
    if (!IsAll(search.userId) && record.Text("cUserID") != search.userId) continue;
    if (!IsAll(search.processName) && record.Text("cProName") != search.processName) continue;
    if (!search.maker.empty() && record.Text("cMaker") != search.maker) continue;
    rapidjson::Value row = JoinedRow(stores, record, orders, names, alloc);
    if (memo) AddTicketMemo(stores, row, alloc);
    auto field = [&](const std::string& name) {
      const rapidjson::Value* value = MemberNoCase(row, name);
      return value ? ValueText(*value) : std::string();
    };
    bool keep = search.likeField.empty() || field("cWeaveOrder").find(search.likeField) != std::string::npos ||
                field("cKuanhao").find(search.likeField) != std::string::npos;
    for (const auto& [name, value] : search.fuzzy) keep = keep && field(name).find(value) != std::string::npos;
    for (const auto& [name, value] : search.exact) keep = keep && field(name) == value;
    const std::string day = field("dRecordTime").substr(0, 10);
    if (!search.dateStart.empty() && day < search.dateStart.substr(0, 10)) keep = false;
    if (!search.dateEnd.empty() && day > search.dateEnd.substr(0, 10)) keep = false;
    if (keep) rows.push_back(std::move(row));
  }
  if (search.merge) rows = MergedRows(rows, search.mergeKind, alloc);
  SortRows(rows, search);
  return rows;
}

// The search's records as one query of their own fields, when it names no other: the text
// searched stands for the orders whose number or style holds it. False otherwise (the joined
// rows are searched instead); `none` when no order matches the text.
bool RecordSearchQuery(Stores& stores, const Search& search, RecordQuery& query, bool& none) {
  none = false;
  if (search.state == "未收回") return false;
  const Family& family = stores.Of(kTrans).GetFamily();
  auto add = [&](const char* field, const std::string& value, bool fuzzy, Compare compare = Compare::Equal) {
    Condition condition = MakeCondition(family, field, value, fuzzy);
    condition.compare = compare;
    AddCondition(query, std::move(condition));
  };
  auto own = [&](const std::string& name) {
    const FieldDef* field = family.Find(name);
    return field && field->name == name ? field : nullptr;
  };
  try {
    if (search.state == "已发出") add("nRecordType", "0", false);
    if (search.state == "已收回") add("nRecordType", "1", false);
    if (!IsAll(search.userId)) add("cUserID", search.userId, false);
    if (!IsAll(search.processName)) add("cProName", search.processName, false);
    if (!search.maker.empty()) add("cMaker", search.maker, false);
    // The days as a range of the record time, which its index serves.
    if (!search.dateStart.empty()) add("dRecordTime", search.dateStart.substr(0, 10), false, Compare::AtLeast);
    if (!search.dateEnd.empty()) {
      const std::string after = DayAfter(search.dateEnd.substr(0, 10));
      if (after.empty()) return false;
      add("dRecordTime", after, false, Compare::Below);
    }
    for (const auto& [name, value] : search.fuzzy) {
      if (!own(name)) return false;
      add(own(name)->name.c_str(), value, true);
    }
    for (const auto& [name, value] : search.exact) {
      if (!own(name)) return false;
      add(own(name)->name.c_str(), value, false);
    }
  } catch (const RequestError&) {
    return false;  // a value the field cannot hold: the joined rows compare it as text
  }
  // Merged rows are summed and sorted once grouped.
  for (const auto& total : search.merge ? std::vector<std::string>{} : search.totals)
    if (!own(total) || own(total)->type == FieldType::String) return false;
  if (!search.merge && !search.sortField.empty() && !own(search.sortField)) return false;
  query.sortField = family.Find(search.sortField.empty() ? std::string("dRecordTime") : search.sortField);
  query.descending = search.descending;
  if (!search.likeField.empty()) {
    std::vector<Condition> numbers;
    for (const auto& order : stores.Rows("order", {}))
      if (order.Text("cWeaveOrder").find(search.likeField) != std::string::npos ||
          order.Text("cKuanhao").find(search.likeField) != std::string::npos)
        numbers.push_back(MakeCondition(family, "cWeaveOrder", order.Text("cWeaveOrder"), false));
    if (numbers.empty()) none = true;
    query.groups.push_back(std::move(numbers));
  }
  return true;
}

// The merged rows of the query: the records grouped in one query by what the view's columns come
// from, so that every group is one merged row. A name comes from the staff id; with the order
// number, its style and customer from the order id; without it, the orders' styles and customers
// themselves through a map of the order ids.
bool IsOrderColumn(const std::string& name) { return name == "cCusName" || name == "cKuanhao"; }

bool ViewHasOrderNumber(long long kind) {
  const auto& columns = MergeColumns(kind);
  return std::any_of(columns.begin(), columns.end(), [](const char* c) { return std::string(c) == "cWeaveOrder"; });
}

// The records' own fields, or the order columns mapped, that the view's columns come from.
std::vector<std::string> GroupSources(long long kind) {
  std::vector<std::string> sources;
  for (const char* column : MergeColumns(kind)) {
    const std::string name = column;
    const std::string source = IsOrderColumn(name) && ViewHasOrderNumber(kind) ? "nOrderId"
                               : name == "cUserName"                           ? "cUserID"
                                                                               : name;
    if (std::find(sources.begin(), sources.end(), source) == sources.end()) sources.push_back(source);
  }
  return sources;
}

// {"<order id>": "<the order's value of the field>", ...} over the factory's orders.
std::string OrderValueMap(Stores& stores, const std::string& field) {
  RecordStore& orders = stores.Of("order");
  const RecordQuery all;
  const std::vector<long long> ids = orders.SelectIds(all);
  rapidjson::Document values;
  const std::string text = orders.Values(all, *orders.GetFamily().Find(field));
  values.Parse(text.c_str(), text.size());
  rapidjson::StringBuffer out;
  rapidjson::Writer<rapidjson::StringBuffer> writer(out);
  writer.StartObject();
  for (size_t i = 0; values.IsArray() && i < ids.size() && i < values.Size(); ++i) {
    const std::string key = IntText(ids[i]);
    writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
    const std::string value = values[i].IsString() ? values[i].GetString() : "";
    writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  }
  writer.EndObject();
  return out.GetString();
}

std::vector<RecordStore::GroupKey> GroupFields(Stores& stores, long long kind) {
  const Family& family = stores.Of(kTrans).GetFamily();
  std::vector<RecordStore::GroupKey> groupBy;
  for (const auto& source : GroupSources(kind))
    if (IsOrderColumn(source))
      groupBy.emplace_back(family.Find("nOrderId"), OrderValueMap(stores, source));
    else
      groupBy.emplace_back(family.Find(source));
  return groupBy;
}

// Whether the view's records are grouped by their own fields before the orders map to their
// styles or customers: without the worker, each order's records of a process and type are one
// group, far fewer rows to map than the records.
bool GroupsFieldsFirst(long long kind) {
  const auto sources = GroupSources(kind);
  return std::none_of(sources.begin(), sources.end(), [](const std::string& s) { return s == "cUserID"; }) &&
         std::any_of(sources.begin(), sources.end(), IsOrderColumn);
}

// Pieces, weight and pay (each record's to the cent).
std::vector<RecordStore::GroupSum> GroupSums(const Family& family) {
  return {{family.Find("nReceiptNum"), nullptr, 0},
          {family.Find("fReceiptWeight"), nullptr, 0},
          {family.Find("nReceiptNum"), family.Find("fUnitGongJia"), 2}};
}

// The merged rows of groups as GroupTotals gives them (a JSON array text).
std::vector<rapidjson::Value> RowsOfGroups(Stores& stores, const Search& search, const std::string& text,
                                           Alloc& alloc) {
  const std::vector<std::string> sources = GroupSources(search.mergeKind);
  rapidjson::Document groups;
  groups.Parse(text.c_str(), text.size());
  std::map<long long, Row> orders;
  std::map<std::string, std::string> names;
  std::vector<rapidjson::Value> rows;
  if (!groups.IsArray()) return rows;
  const rapidjson::Value null;
  for (const auto& group : groups.GetArray()) {
    rapidjson::Value row(rapidjson::kObjectType);
    auto value = [&](const std::string& key) -> const rapidjson::Value& {
      auto it = group.FindMember(key.c_str());
      return it == group.MemberEnd() ? null : it->value;
    };
    auto text = [&](const char* name, const std::string& content) {
      row.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(content.c_str(), alloc), alloc);
    };
    for (size_t i = 0; i < sources.size(); ++i) {
      const rapidjson::Value& v = value("g" + std::to_string(i));
      if (sources[i] == "nOrderId") {
        const long long orderId = v.IsInt64() ? v.GetInt64() : 0;
        if (!orders.count(orderId))
          if (auto stored = stores.Of("order").Get(orderId)) {
            std::vector<StoredRecord> one;
            one.push_back(std::move(*stored));
            orders.emplace(orderId, std::move(Stores::Parse(std::move(one)).front()));
          }
        auto order = orders.find(orderId);
        text("cCusName", order == orders.end() ? "" : order->second.Text("cCusName"));
        text("cKuanhao", order == orders.end() ? "" : order->second.Text("cKuanhao"));
        continue;
      }
      if (!v.IsNull()) row.AddMember(rapidjson::Value(sources[i].c_str(), alloc), rapidjson::Value(v, alloc), alloc);
      if (sources[i] == "cUserID") {
        const std::string user = v.IsString() ? v.GetString() : "";
        if (!names.count(user)) {
          auto staff = stores.Rows("user", {{"cUserID", user}});
          names[user] = staff.empty() ? "" : staff.front().Text("cUserName");
        }
        text("cUserName", names[user]);
      }
    }
    const rapidjson::Value &pieces = value("s0"), &weight = value("s1"), &pay = value("s2");
    row.AddMember("nReceiptNum", static_cast<int64_t>(std::llround(pieces.IsNumber() ? pieces.GetDouble() : 0)), alloc);
    row.AddMember("fReceiptWeight", weight.IsNumber() ? weight.GetDouble() : 0.0, alloc);
    row.AddMember("fZongGongJia", pay.IsNumber() ? pay.GetDouble() : 0.0, alloc);
    rows.push_back(std::move(row));
  }
  rows = MergedRows(rows, search.mergeKind, alloc);
  SortRows(rows, search);
  return rows;
}

// With `firsts` (a JSON array text of group first ids) only those groups.
std::vector<rapidjson::Value> GroupedRows(Stores& stores, const Search& search, const RecordQuery& query, Alloc& alloc,
                                          const std::string& firsts = {}) {
  const std::string text = stores.Of(kTrans).GroupTotals(query, GroupFields(stores, search.mergeKind),
                                                         GroupSums(stores.Of(kTrans).GetFamily()),
                                                         GroupsFieldsFirst(search.mergeKind), firsts);
  return RowsOfGroups(stores, search, text, alloc);
}

// The search of the body for the session: the own-records restriction from the session.
Search SessionSearch(Context& c, Stores& stores) {
  Search search = ReadSearch(c.Json());
  if (const std::string own = OwnRecordsMaker(c, stores); !own.empty()) search.maker = own;
  return search;
}

// The view of the groups kept at write time whose one group is every record.
constexpr int kAllRecordsView = 5;

// Whether the merged search's groups are those kept at write time, while they hold every record:
// a search of every record, or of days that hold every record (the page's 全部 is such a range).
bool KeptGroupsServe(Context& c, const RecordQuery& query) {
  if (!TransGroupsHoldEvery(c.db, c.service.Routes(), c.factory)) return false;
  std::vector<std::string> from, below;
  for (const auto& group : query.groups) {
    if (group.size() != 1) return false;
    const Condition& condition = group.front();
    if (condition.field->name != "dRecordTime" || condition.field->type != FieldType::String || condition.fuzzy ||
        (condition.compare != Compare::AtLeast && condition.compare != Compare::Below))
      return false;
    (condition.compare == Compare::AtLeast ? from : below).push_back(condition.text);
  }
  return query.groups.empty() || TransRecordTimesWithin(c.db, c.factory, from, below);
}

// The number of groups kept with a merged search whose groups were counted at write time (the
// first records of its pages are read from there).
constexpr const char* kKeptGroupCount = "groups";

// The merged search's groups, kept between its count and its pages while nothing is written:
// the first record of each group in order (ids), or their number when they are kept at write
// time, and, once asked for, the pieces, weight and pay over every record (numbers).
std::string MergedSearchKey(Context& c, const Search& search) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  for (const auto& member : c.Json().GetObject()) {
    if (AsciiIEquals(member.name.GetString(), "npage") || AsciiIEquals(member.name.GetString(), "nsize")) continue;
    writer.Key(member.name.GetString(), member.name.GetStringLength());
    member.value.Accept(writer);
  }
  writer.EndObject();
  return "trans merged\n" + c.factory + '\n' + search.maker + '\n' + text.GetString();
}

// A search with totals sums the groups in the same pass (the count's body names them as the
// list's does).
std::shared_ptr<const Service::KeptResult> MergedGroups(Context& c, Stores& stores, const Search& search,
                                                        const RecordQuery& query) {
  const std::string key = MergedSearchKey(c, search);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  auto found = std::make_shared<Service::KeptResult>();
  RecordStore& store = stores.Of(kTrans);
  if (KeptGroupsServe(c, query)) {
    found->texts.emplace(kKeptGroupCount,
                         IntText(TransGroupCount(c.db, c.factory, static_cast<int>(search.mergeKind))));
    if (!search.totals.empty()) found->numbers = TransGroupSums(c.db, c.factory, kAllRecordsView);
    c.service.Keep(key, c.generation, found);
    return found;
  }
  found->ids = store.GroupFirsts(query, GroupFields(stores, search.mergeKind), GroupsFieldsFirst(search.mergeKind),
                                 GroupSums(store.GetFamily()), search.totals.empty() ? nullptr : &found->numbers);
  c.service.Keep(key, c.generation, found);
  return found;
}

long long GroupCount(const Service::KeptResult& groups) {
  const auto counted = groups.texts.find(kKeptGroupCount);
  return counted == groups.texts.end() ? static_cast<long long>(groups.ids.size())
                                       : ParseInteger(counted->second).value_or(0);
}

// The merged rows of one page: the groups kept at write time, or those of the page's first records.
std::vector<rapidjson::Value> PageRows(Context& c, Stores& stores, const Search& search, const RecordQuery& query,
                                       const Service::KeptResult& groups, Alloc& alloc) {
  const long long offset = (search.page - 1) * search.size;
  if (groups.texts.count(kKeptGroupCount))
    return RowsOfGroups(
        stores, search,
        TransGroupPage(c.db, c.factory, static_cast<int>(search.mergeKind), search.size, offset, GroupCount(groups)),
        alloc);
  const std::size_t first = std::min(groups.ids.size(), static_cast<std::size_t>(offset));
  const std::size_t count = std::min(groups.ids.size() - first, static_cast<std::size_t>(search.size));
  if (count == 0) return {};
  const std::vector<long long> firsts(groups.ids.begin() + static_cast<std::ptrdiff_t>(first),
                                      groups.ids.begin() + static_cast<std::ptrdiff_t>(first + count));
  return GroupedRows(stores, search, query, alloc, IdArrayJson(firsts));
}

// The kept groups with their totals over every record.
std::shared_ptr<const Service::KeptResult> WithTotals(Context& c, Stores& stores, const Search& search,
                                                      const RecordQuery& query,
                                                      std::shared_ptr<const Service::KeptResult> kept) {
  if (kept->numbers.size() == 3) return kept;
  RecordStore& store = stores.Of(kTrans);
  rapidjson::Document all;
  const std::string text = store.GroupTotals(query, {}, GroupSums(store.GetFamily()));
  all.Parse(text.c_str(), text.size());
  auto found = std::make_shared<Service::KeptResult>(*kept);
  for (const char* sum : {"s0", "s1", "s2"}) {
    double value = 0;
    if (all.IsArray() && !all.Empty() && all[0].IsObject())
      if (auto it = all[0].FindMember(sum); it != all[0].MemberEnd() && it->value.IsNumber())
        value = it->value.GetDouble();
    found->numbers.push_back(value);
  }
  c.service.Keep(MergedSearchKey(c, search), c.generation, found);
  return found;
}

// The pages of a merged search kept with its groups.
constexpr std::size_t kKeptPages = 32;

Reply TransSearchCount(Context& c) {
  Stores stores = StoresOf(c);
  const Search search = SessionSearch(c, stores);
  RecordQuery query;
  bool none = false;
  if (RecordSearchQuery(stores, search, query, none)) {
    const long long count = none           ? 0
                            : search.merge ? GroupCount(*MergedGroups(c, stores, search, query))
                                           : stores.Of(kTrans).Count(query);
    return MakeSuccessRaw("\"" + IntText(count) + "\"");
  }
  rapidjson::Document scratch;
  const auto rows = SearchRows(stores, search, scratch.GetAllocator());
  return MakeSuccessRaw("\"" + IntText(static_cast<long long>(rows.size())) + "\"");
}

Reply TransSearchList(Context& c) {
  Stores stores = StoresOf(c);
  const Search search = SessionSearch(c, stores);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  rapidjson::Document data2(rapidjson::kArrayType);
  const bool paged = search.page > 0 && search.size > 0;
  RecordQuery query;
  bool none = false;
  const bool byQuery = RecordSearchQuery(stores, search, query, none);
  if (byQuery && !search.merge) {
    // One query for the page, one for the totals; only the page is joined.
    if (!search.totals.empty()) {
      std::vector<const FieldDef*> fields;
      for (const auto& name : search.totals) fields.push_back(stores.Of(kTrans).GetFamily().Find(name));
      rapidjson::Document totals;
      const std::string text = stores.Of(kTrans).Totals(query, fields);
      totals.Parse(text.c_str(), text.size());
      rapidjson::Value sums(rapidjson::kObjectType);
      for (const auto& name : search.totals) {
        auto it = totals.IsObject() ? totals.FindMember(name.c_str()) : totals.MemberEnd();
        const double sum = none || it == totals.MemberEnd() || !it->value.IsNumber() ? 0.0 : it->value.GetDouble();
        sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()), rapidjson::Value(sum),
                       data2.GetAllocator());
      }
      data2.PushBack(sums, data2.GetAllocator());
    }
    if (none) return MakeSuccess(&out, &data2);
    if (paged) {
      query.limit = search.size;
      query.offset = (search.page - 1) * search.size;
    }
    std::map<long long, Row> orders;
    std::map<std::string, std::string> names;
    for (auto& record : Stores::Parse(stores.Of(kTrans).Select(query))) {
      rapidjson::Value row = JoinedRow(stores, record, orders, names, alloc);
      AddTicketMemo(stores, row, alloc);
      out.PushBack(row, alloc);
    }
    return MakeSuccess(&out, &data2);
  }
  // A page of groups that are rows in their first records' order: only that page is built, the
  // totals summed over every record.
  static const std::vector<std::string> kSummed = {"nReceiptNum", "fReceiptWeight", "fZongGongJia"};
  const bool groupPage = byQuery && !none && search.merge && paged && search.sortField.empty() &&
                         std::all_of(search.totals.begin(), search.totals.end(), [](const std::string& name) {
                           return std::find(kSummed.begin(), kSummed.end(), name) != kSummed.end();
                         });
  if (groupPage) {
    auto groups = MergedGroups(c, stores, search, query);
    if (!search.totals.empty()) {
      groups = WithTotals(c, stores, search, query, groups);
      rapidjson::Value sums(rapidjson::kObjectType);
      for (const auto& name : search.totals) {
        double sum =
            groups
                ->numbers[static_cast<std::size_t>(std::find(kSummed.begin(), kSummed.end(), name) - kSummed.begin())];
        if (name == "nReceiptNum") sum = std::round(sum);
        if (name == "fReceiptWeight") sum = std::round(sum * 10000.0) / 10000.0;
        if (name == "fZongGongJia") sum = Cents(sum);
        sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()), rapidjson::Value(sum),
                       data2.GetAllocator());
      }
      data2.PushBack(sums, data2.GetAllocator());
    }
    // The page's groups by their first records, kept with the groups once built.
    const std::string page = IntText(search.page) + "/" + IntText(search.size);
    if (auto kept = groups->texts.find(page); kept != groups->texts.end())
      return MakeSuccessRaw(kept->second, ToJsonText(data2));
    for (auto& row : PageRows(c, stores, search, query, *groups, alloc)) out.PushBack(row, alloc);
    std::string rows = ToJsonText(out);
    if (groups->texts.size() < kKeptPages + groups->texts.count(kKeptGroupCount)) {
      auto more = std::make_shared<Service::KeptResult>(*groups);
      more->texts.emplace(page, rows);
      c.service.Keep(MergedSearchKey(c, search), c.generation, more);
    }
    return MakeSuccessRaw(rows, ToJsonText(data2));
  }
  auto rows = !byQuery ? SearchRows(stores, search, alloc)
              : none   ? std::vector<rapidjson::Value>{}
                       : GroupedRows(stores, search, query, alloc);
  if (!search.totals.empty()) {
    rapidjson::Value sums(rapidjson::kObjectType);
    for (const auto& name : search.totals) {
      double sum = 0;
      for (const auto& row : rows)
        if (const rapidjson::Value* value = MemberNoCase(row, name); value && value->IsNumber())
          sum += value->GetDouble();
      sums.AddMember(rapidjson::Value(name.c_str(), data2.GetAllocator()), rapidjson::Value(sum), data2.GetAllocator());
    }
    data2.PushBack(sums, data2.GetAllocator());
  }
  std::size_t first = 0, count = rows.size();
  if (paged) {
    first = std::min(rows.size(), static_cast<std::size_t>((search.page - 1) * search.size));
    count = std::min(rows.size() - first, static_cast<std::size_t>(search.size));
  }
  const bool memo = !search.merge && !SearchNames(search, "cBarcodeMemo");
  for (std::size_t i = first; i < first + count; ++i) {
    if (memo) AddTicketMemo(stores, rows[i], alloc);
    out.PushBack(rows[i], alloc);
  }
  return MakeSuccess(&out, &data2);
}

}  // namespace

const std::vector<std::vector<std::string>>& TransGroupViews() {
  static const std::vector<std::vector<std::string>> views = [] {
    std::vector<std::vector<std::string>> out;
    for (long long kind = 0; kind < kAllRecordsView; ++kind) out.push_back(GroupSources(kind));
    out.emplace_back();
    return out;
  }();
  return views;
}

namespace {

// The ticket and label codes recorded for the order at the process with the type, each once;
// entries by count carry none.
std::set<std::string> RecordedCodes(Stores& stores, const std::string& order, long long processId,
                                    long long recordType) {
  std::set<std::string> codes;
  RecordStore& records = stores.Of(kTrans);
  const Family& family = records.GetFamily();
  RecordQuery query;
  for (const auto& [field, value] : std::initializer_list<std::pair<const char*, std::string>>{
           {"cWeaveOrder", order}, {"nProcessID", IntText(processId)}, {"nRecordType", IntText(recordType)}})
    AddCondition(query, MakeCondition(family, field, value, false));
  // The codes alone are read, no record parsed.
  records.EachRow(query, {family.Find("cBarCode")}, [&](const Statement& row) {
    if (row.IsText(1) && !row.TextView(1).empty()) codes.insert(row.Text(1));
  });
  return codes;
}

Reply TransWeavCodes(Context& c) {
  Stores stores = StoresOf(c);
  const std::string order = ParamText(c, "cWeav");
  if (order.empty()) throw RequestError("缺少 cWeav");
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& code : RecordedCodes(stores, order, NeedParamInt(c, "nProcessID"), NeedParamInt(c, "nRecordType")))
    out.PushBack(rapidjson::Value(code.c_str(), out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

// The production schedule of one order: for each colour cell and each process of its chain the
// pieces sent there, received back and still waiting; then shipping ("发货"), whose waiting pieces
// are those finished at the last process less the shipped ones (none are shipped here yet).
Reply ProductionScheduleOfOrder(Context& c) {
  Stores stores = StoresOf(c);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  const std::string number = ParamText(c, "cCode");
  const auto order = OrderByNumber(stores, number);
  if (!order) return MakeSuccess(&out);
  const auto chain = ChainNamesOf(stores, order->id);
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order->id)}})) {
    const long long group = cell.Int("nRowNo");
    const std::string size = cell.Text("cChiMa");
    auto add = [&](const std::string& process, long long type, long long sent, long long received) {
      rapidjson::Value element(rapidjson::kObjectType);
      auto text = [&](const char* name, const std::string& value) {
        element.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
      };
      text("cWeaveOrder", number);
      text("cUCode", stores.Factory());
      text("cMainClrName", cell.Text("cMainClrName"));
      text("cMainClrInfo", cell.Text("cMainClrInfo"));
      text("cChiMa", size);
      text("cName", process);
      element.AddMember("nTotalQuantity", static_cast<int64_t>(cell.Int("nQuantity")), alloc);
      element.AddMember("nType", static_cast<int64_t>(type), alloc);
      element.AddMember("nSend", static_cast<int64_t>(sent), alloc);
      element.AddMember("nWait", static_cast<int64_t>(sent - received), alloc);
      element.AddMember("nRecv", static_cast<int64_t>(received), alloc);
      out.PushBack(element, alloc);
    };
    for (const auto& process : chain)
      add(process, 0, SumPieces(CellRecords(stores, number, group, size, process, 0)),
          SumPieces(CellRecords(stores, number, group, size, process, 1)));
    const long long shipped = 0;
    add("发货", 1, ReceivedAtLastProcess(stores, *order, group, size), shipped);
  }
  return MakeSuccess(&out);
}

}  // namespace

void AddTransCounts(Stores& stores, const Row& order, long long processId, long long recordType,
                    rapidjson::Document& out) {
  auto& alloc = out.GetAllocator();
  std::map<std::pair<long long, std::string>, std::pair<long long, double>> cells;
  // The colours of each colour group and size, as its records carry them.
  std::map<std::pair<long long, std::string>, std::pair<std::string, std::string>> colours;
  for (const auto& record : stores.Rows(kTrans, {{"cWeaveOrder", order.Text("cWeaveOrder")},
                                                 {"nProcessID", IntText(processId)},
                                                 {"nRecordType", IntText(recordType)}})) {
    auto& cell = cells[{record.Int("nSeZu"), record.Text("cChiMa")}];
    cell.first += record.Int("nReceiptNum");
    cell.second += record.Real("fReceiptWeight");
    colours.try_emplace({record.Int("nSeZu"), record.Text("cChiMa")}, record.Text("cMainClrName"),
                        record.Text("cMatchClrName"));
  }
  rapidjson::Value counts(rapidjson::kArrayType), weights(rapidjson::kArrayType), assigned(rapidjson::kArrayType),
      recorded(rapidjson::kArrayType);
  for (const auto& [key, sums] : cells) {
    for (bool weight : {false, true}) {
      rapidjson::Value element(rapidjson::kObjectType);
      element.AddMember("nRowNo", static_cast<int64_t>(key.first), alloc);
      element.AddMember("cChiMa", rapidjson::Value(key.second.c_str(), alloc), alloc);
      element.AddMember("nReceiptNum", static_cast<int64_t>(sums.first), alloc);
      element.AddMember("fWeight", sums.second, alloc);
      const auto& [main, match] = colours[key];
      element.AddMember("cMainClrName", rapidjson::Value(main.c_str(), alloc), alloc);
      element.AddMember("cMatchClrName", rapidjson::Value(match.c_str(), alloc), alloc);
      (weight ? weights : counts).PushBack(element, alloc);
    }
  }
  // The workers the order's tickets are assigned to, each once, in ticket order.
  std::set<std::string> workers;
  for (const auto& ticket : stores.Rows("barcode", {{"nOrderId", IntText(order.id)}}, "nbarIndex"))
    if (const std::string worker = ticket.Text("cAssign"); !worker.empty() && workers.insert(worker).second)
      assigned.PushBack(rapidjson::Value(worker.c_str(), alloc), alloc);
  for (const auto& code : RecordedCodes(stores, order.Text("cWeaveOrder"), processId, recordType))
    recorded.PushBack(rapidjson::Value(code.c_str(), alloc), alloc);
  out.AddMember("detailSumWeight", weights, alloc);
  out.AddMember("sizeColorJianshuList", counts, alloc);
  out.AddMember("assignList", assigned, alloc);
  out.AddMember("transCodeList", recorded, alloc);
}

void StockInAtLastProcess(Stores& stores, const Row& order, const rapidjson::Value& record) {
  auto type = record.FindMember("nRecordType");
  if (type == record.MemberEnd() || !type->value.IsInt64() || type->value.GetInt64() != 1) return;
  const auto chain = ChainNamesOf(stores, order.id);
  if (!chain.empty() && chain.back() == MemberText(record, "cProName")) StockIn(stores, order, record);
}

long long ReceivedAtLastProcess(Stores& stores, const Row& order, long long group, const std::string& size) {
  const auto chain = ChainNamesOf(stores, order.id);
  if (chain.empty()) return 0;
  return SumPieces(CellRecords(stores, order.Text("cWeaveOrder"), group, size, chain.back(), 1));
}

void SeedTransRecords(Stores& stores, const Row& order, const rapidjson::Value& records) {
  if (!records.IsArray()) throw std::runtime_error("the seed: trans must be an array");
  std::map<std::pair<long long, std::string>, Row> cells;
  for (auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}}))
    cells.emplace(std::make_pair(cell.Int("nRowNo"), cell.Text("cChiMa")), std::move(cell));
  for (const auto& seed : records.GetArray()) {
    // [process, type, colour group, size, pieces, worker] and, optionally, the weight received and
    // an object of further members (a record time, a rate) that replace the defaults
    const std::string process = seed[0].GetString(), size = seed[3].GetString();
    const long long group = seed[2].GetInt64();
    auto found = stores.Rows("process", {{"cName", process}});
    auto cell = cells.find({group, size});
    if (found.empty() || cell == cells.end()) throw std::runtime_error("the seed: no process or cell for " + process);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& alloc = doc.GetAllocator();
    auto text = [&](const char* name, const std::string& value) {
      doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
    };
    text("cWeaveOrder", order.Text("cWeaveOrder"));
    text("cProName", process);
    text("cUserID", seed[5].GetString());
    text("cChiMa", size);
    for (const char* colour :
         {"cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName", "cMatchClrInfo", "cMatchClrCylinder"})
      text(colour, cell->second.Text(colour));
    text("cOperatype", "按件数");
    text("cDeviceType", "PC");
    text("dRecordTime", order.Text("dOrderDate") + " 08:00:00");
    doc.AddMember("nProcessID", static_cast<int64_t>(found.front().id), alloc);
    doc.AddMember("nRecordType", seed[1].GetInt64(), alloc);
    doc.AddMember("nSeZu", static_cast<int64_t>(group), alloc);
    doc.AddMember("nReceiptNum", seed[4].GetInt64(), alloc);
    if (seed.Size() > 6) doc.AddMember("fReceiptWeight", seed[6].GetDouble(), alloc);
    doc.AddMember("nOperatype", 2, alloc);
    doc.AddMember("nOrderId", static_cast<int64_t>(order.id), alloc);
    if (seed.Size() > 7 && seed[7].IsObject())
      for (const auto& member : seed[7].GetObject()) {
        doc.RemoveMember(member.name);
        doc.AddMember(rapidjson::Value(member.name, alloc), rapidjson::Value(member.value, alloc), alloc);
      }
    StoreRecord(stores.Of(kTrans), doc, stores.Factory(), 0);
  }
}

void RegisterTransHandlers(CustomHandlers& handlers) {
  handlers["transSave"] = {TransSave, true};
  RegisterScanTestHandlers(handlers);
  RegisterYarnStockHandlers(handlers);
  RegisterMultiUnsentHandlers(handlers);
  RegisterTransStatisticsHandlers(handlers);
  handlers["transChangePrice"] = {TransChangePrice, true};
  handlers["transChangeWeight"] = {TransChangeWeight, true};
  handlers["transChangeUser"] = {TransChangeUser, true};
  handlers["transChangeMemo"] = {TransChangeMemo, true};
  handlers["transDeleteByIds"] = {TransDeleteByIds, true};
  handlers["transDeleteDuplicates"] = {TransDeleteDuplicates, true};
  handlers["transChangeOrderPrice"] = {TransChangeOrderPrice, true};
  handlers["transTicketState"] = {TransTicketState, false};
  handlers["transTicketNum"] = {TransTicketNum, false};
  handlers["transSentPieces"] = {TransSentPieces, false};
  handlers["transSentPieces2"] = {TransSentPieces2, false};
  handlers["transOrderPieces"] = {TransOrderPieces, false};
  handlers["transWeavCodes"] = {TransWeavCodes, false};
  handlers["transPreviousReceived"] = {TransPreviousReceived, false};
  handlers["transCount2"] = {TransCount2, false};
  handlers["transList2"] = {TransList2, false};
  handlers["transCountOfGroup"] = {TransCountOfGroup, false};
  handlers["transSearchCount"] = {TransSearchCount, false};
  handlers["transSearchList"] = {TransSearchList, false};
  handlers["orderProductionSchedule"] = {ProductionScheduleOfOrder, false};
}

}  // namespace loomserve
