// Processing orders and what hangs on them: the header, its colour x size cells, weight settings,
// colour shares and weights, added pieces, size chart, process chain and colour map; the whole
// order as the order pages and the send/receive pages read it; processes; bundle tickets.
#include "OrderHandlers.h"
#include "FgLedger.h"

#include "IdBatch.h"
#include "QueryParams.h"

#include "ListQuery.h"
#include "OrderPrintCounts.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;

// The parts of an order: family, member of the save and detail bodies.
struct Part {
  const char* family;
  const char* member;
};
// The parts that are plain arrays of rows, which one loop of StoreParts can replace. The members
// base, colorMap and ajsrList have other shapes or rules and are handled on their own.
constexpr Part kParts[] = {{"order_cell", "details"},
                           {"order_scale", "scales"},
                           {"order_weight", "weights"},
                           {"order_proset", "prosetWeavList"},
                           {"order_size", "weavSizeDatasList"}};

// The object with `name` set (replaced when present).
void SetMember(rapidjson::Value& object, const char* name, rapidjson::Value value, Alloc& alloc) {
  // AddMember would add a second member of the same name, so the name is looked up first.
  // Assigning or adding a rapidjson value moves it and leaves the source null. The name is copied
  // into alloc, which must be the allocator of the document that owns the object.
  auto it = object.FindMember(name);
  if (it != object.MemberEnd())
    it->value = value;
  else
    object.AddMember(rapidjson::Value(name, alloc), value, alloc);
}

void SetText(rapidjson::Value& object, const char* name, const std::string& text, Alloc& alloc) {
  // Copies the text with its length into alloc, so a temporary string may be passed.
  SetMember(object, name, rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc), alloc);
}

long long StoreDoc(RecordStore& store, const rapidjson::Value& doc, const std::string& factory, long long id) {
  // Id 0 stores a new record and gives back its id; another id changes that record, whose members
  // missing from doc keep their stored values.
  return StoreRecord(store, doc, factory, id);
}

// Another factory holds an order of that number.
bool OrderOfAnotherFactory(Connection& db, const std::string& number, const std::string& factory) {
  // The empty factory code excludes no real factory, so with it the orders of each factory count;
  // NextOrderNumber uses that.
  auto stmt = db.Prepare("SELECT 1 FROM f_order WHERE json_extract(doc, '$.cWeaveOrder') = ? AND ucode <> ? LIMIT 1");
  stmt.Bind(1, number).Bind(2, factory);
  return stmt.Step();
}

// The order of that number; nothing for an unknown one and for another factory's, which is
// answered alike so that no reply tells that another factory holds the number.
std::optional<Row> FindOrder(Stores& stores, const std::string& number) {
  if (number.empty()) return std::nullopt;
  auto rows = stores.Rows("order", {{"cWeaveOrder", number}});
  if (!rows.empty()) return std::move(rows.front());
  return std::nullopt;
}

std::optional<Row> FindOrderById(Stores& stores, long long id) {
  // Stores::Parse works on lists, so the one record is wrapped in a list and its row moved out
  // again.
  auto record = stores.Of("order").Get(id);
  if (!record) return std::nullopt;
  std::vector<StoredRecord> one;
  one.push_back(std::move(*record));
  return std::move(Stores::Parse(std::move(one)).front());
}

// NeedOrderById and NeedOrder are for handlers that cannot go on without the order: they throw a
// refusal where the Find functions return nothing.
Row NeedOrderById(Stores& stores, long long id) {
  auto order = FindOrderById(stores, id);
  if (!order) throw RequestError("加工单不存在: " + IntText(id), kCodeRefused);
  return std::move(*order);
}

Row NeedOrder(Stores& stores, const std::string& number) {
  auto order = FindOrder(stores, number);
  if (!order) throw RequestError("加工单不存在: " + number, kCodeRefused);
  return std::move(*order);
}

// Rows of a part as a JSON array (with the row id under ID where the family has one).
rapidjson::Value PartArray(std::vector<Row>& rows, Alloc& alloc) {
  // Each document is copied as it stands into alloc, since the rows own their memory and go away
  // before the reply does. A caller that wants the row id inside the document has to set it first,
  // as ChainInOrder does.
  rapidjson::Value array(rapidjson::kArrayType);
  array.Reserve(static_cast<rapidjson::SizeType>(rows.size()), alloc);
  for (auto& row : rows) array.PushBack(rapidjson::Value(row.doc, alloc), alloc);
  return array;
}

// The default key does not fit order_proset and order_size, which hold the order's id under
// nWeavID; pass that, or OrderKeyOf(family), for them. Only order_size gets a sort field here.
std::vector<Row> PartRows(Stores& stores, const char* family, long long orderId, const char* idField = "nOrderId") {
  const char* sort = std::string_view(family) == "order_size" ? "iSort" : nullptr;
  return stores.Rows(family, {{idField, IntText(orderId)}}, sort);
}

const char* OrderKeyOf(const char* family) {
  return std::string_view(family) == "order_proset" || std::string_view(family) == "order_size" ? "nWeavID"
                                                                                                : "nOrderId";
}

// ---- save ----------------------------------------------------------------------------------

const rapidjson::Value* BodyMember(const rapidjson::Value& body, const char* name) {
  // The pointer leads into body and holds only while body is unchanged. FindMember needs an
  // object, so a request body has to pass NeedRd before it comes here.
  auto it = body.FindMember(name);
  return it != body.MemberEnd() ? &it->value : nullptr;
}

// Stores the parts of the save body for the order (the parts it carries replace the stored ones).
void StoreParts(Stores& stores, const rapidjson::Value& body, long long orderId) {
  for (const Part& part : kParts) {
    const rapidjson::Value* array = BodyMember(body, part.member);
    // A missing member leaves the stored part as it is, while an empty array clears it: "details":
    // [] removes the order's cells, and a body without details keeps them.
    if (!array) continue;
    if (!array->IsArray()) throw RequestError(std::string(part.member) + " 必须是数组");
    RecordStore& store = stores.Of(part.family);
    // The old rows go first, then the sent ones are added as new. If a later element is refused,
    // the rows deleted up to then come back only when the transaction around the save is rolled
    // back.
    for (const auto& row : PartRows(stores, part.family, orderId, OrderKeyOf(part.family))) store.Delete(row.id);
    for (const auto& element : array->GetArray()) {
      rapidjson::Document doc;
      doc.CopyFrom(element, doc.GetAllocator());
      if (!doc.IsObject()) throw RequestError(std::string(part.member) + " 的元素必须是对象");
      // Overwrites whatever order id the client sent, so rows copied from another order end up on
      // this one.
      SetMember(doc, OrderKeyOf(part.family), rapidjson::Value(static_cast<int64_t>(orderId)), doc.GetAllocator());
      StoreDoc(store, doc, stores.Factory(), 0);
    }
  }
  // The base is one object for each order, yet follows the same rule: left out it stays, sent it
  // replaces the stored record.
  if (const rapidjson::Value* base = BodyMember(body, "base")) {
    if (!base->IsObject()) throw RequestError("base 必须是对象");
    RecordStore& store = stores.Of("order_base");
    for (const auto& row : PartRows(stores, "order_base", orderId)) store.Delete(row.id);
    rapidjson::Document doc;
    doc.CopyFrom(*base, doc.GetAllocator());
    SetMember(doc, "nOrderId", rapidjson::Value(static_cast<int64_t>(orderId)), doc.GetAllocator());
    StoreDoc(store, doc, stores.Factory(), 0);
  }
  // Here each member is a colour code with its name as the value. The map carries no prices, so
  // they are picked up from the old rows before those are deleted. With S1 stored at 12.5, the map
  // {"S1": "Red", "S2": "Blue"} leaves S1 at 12.5 and S2 at 0. A code missing from the map loses
  // its row and its price.
  if (const rapidjson::Value* colours = BodyMember(body, "colorMap")) {
    if (!colours->IsObject()) throw RequestError("colorMap 必须是对象");
    RecordStore& store = stores.Of("order_colour");
    std::map<std::string, double> prices;
    // PartRows gives a finished list, so deleting records inside the loop does not disturb it.
    for (const auto& row : PartRows(stores, "order_colour", orderId)) {
      prices[row.Text("cSehao")] = row.Real("fPrice");
      store.Delete(row.id);
    }
    for (const auto& m : colours->GetObject()) {
      if (!m.value.IsString()) throw RequestError("colorMap 的值必须是文本");
      rapidjson::Document doc(rapidjson::kObjectType);
      auto& alloc = doc.GetAllocator();
      doc.AddMember("nOrderId", static_cast<int64_t>(orderId), alloc);
      doc.AddMember("cSehao", rapidjson::Value(m.name, alloc), alloc);
      doc.AddMember("cSeName", rapidjson::Value(m.value, alloc), alloc);
      // A code without an old row gets 0.0, because operator[] of the map creates the missing
      // entry.
      doc.AddMember("fPrice", prices[m.name.GetString()], alloc);
      StoreDoc(store, doc, stores.Factory(), 0);
    }
  }
}

// Appends the added-pieces records with the time and the operator.
void AppendHistory(Stores& stores, const rapidjson::Value& body, long long orderId, const std::string& operatorId) {
  // Unlike the parts, these records are added to the stored ones and nothing is deleted. The body
  // must therefore carry just the new entries: sending the same list twice stores it twice.
  const rapidjson::Value* added = BodyMember(body, "ajsrList");
  if (!added) return;
  if (!added->IsArray()) throw RequestError("ajsrList 必须是数组");
  for (const auto& element : added->GetArray()) {
    rapidjson::Document doc;
    doc.CopyFrom(element, doc.GetAllocator());
    if (!doc.IsObject()) throw RequestError("ajsrList 的元素必须是对象");
    auto& alloc = doc.GetAllocator();
    SetMember(doc, "nOrderId", rapidjson::Value(static_cast<int64_t>(orderId)), alloc);
    // Time and operator come from the server and replace what the client may have sent under these
    // names.
    SetText(doc, "cDateTime", NowText(), alloc);
    SetText(doc, "cOperator", operatorId, alloc);
    StoreDoc(stores.Of("order_added"), doc, stores.Factory(), 0);
  }
}

std::string NextOrderNumber(Stores& stores) {
  // The count is only a starting guess: with 41 orders the first try is JG000042. If that number
  // is taken, the loop goes on to JG000043 and so forth until one is free here and in the other
  // factories. Numbers above 999999 simply grow longer, and 32 bytes hold the largest long long.
  long long next = stores.Of("order").Count(RecordQuery{}) + 1;
  for (;; ++next) {
    char number[32];
    std::snprintf(number, sizeof number, "JG%06lld", next);
    if (stores.Rows("order", {{"cWeaveOrder", number}}).empty() && !OrderOfAnotherFactory(stores.Db(), number, ""))
      return number;
  }
}

// The reference leads into body, so body has to outlive it. This is also the check that body is an
// object, which BodyMember relies on.
const rapidjson::Value& NeedRd(const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  const rapidjson::Value* rd = BodyMember(body, "rd");
  if (!rd || !rd->IsObject()) throw RequestError("缺少 rd");
  return *rd;
}

}  // namespace

// Stores the header first, because the parts and the added pieces need the id it gets. OrderAdd
// and SeedOrders both come through here, so seeded orders meet the same checks as sent ones. It
// works on a copy of rd, as body is const and the header gets members of its own.
long long StoreNewOrder(Connection& db, const RouteTable& routes, const std::string& factory,
                        const rapidjson::Value& body, const std::string& operatorId) {
  Stores stores(db, routes, factory);
  rapidjson::Document rd;
  rd.CopyFrom(NeedRd(body), rd.GetAllocator());
  auto& alloc = rd.GetAllocator();
  std::string number;
  if (auto it = rd.FindMember("cWeaveOrder"); it != rd.MemberEnd() && it->value.IsString())
    number = Trim(it->value.GetString());
  if (number.empty()) number = NextOrderNumber(stores);
  // A number must be free in this factory and in the others. Both cases give the same message, so
  // the reply does not tell which of them holds it.
  if (OrderOfAnotherFactory(db, number, factory) || !stores.Rows("order", {{"cWeaveOrder", number}}).empty())
    throw RequestError("加工单号已存在: " + number, kCodeRefused);
  // Writes the trimmed or generated number back, since FindOrder compares with the stored text.
  SetText(rd, "cWeaveOrder", number, alloc);
  // A date that is missing, not text or empty is replaced by the first ten characters of the
  // current time.
  if (auto it = rd.FindMember("dRecordDate"); it == rd.MemberEnd() || !it->value.IsString() || !*it->value.GetString())
    SetText(rd, "dRecordDate", NowText().substr(0, 10), alloc);
  SetText(rd, "cMaker", operatorId, alloc);
  const long long id = StoreDoc(stores.Of("order"), rd, factory, 0);
  StoreParts(stores, body, id);
  AppendHistory(stores, body, id, operatorId);
  return id;
}

// Turns each seed into the body a client would send and stores it with StoreNewOrder, then adds
// what such a body cannot carry: colour prices, tickets, their workers and the send/receive
// records. Errors in the seed's own shape are runtime errors and not RequestErrors, because no
// client waits for an answer.
void SeedOrders(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value& orders,
                const std::string& operatorId) {
  if (!orders.IsArray()) throw std::runtime_error("the seed: orders must be an array");
  Stores stores(db, routes, factory);
  for (const auto& seed : orders.GetArray()) {
    rapidjson::Document body;
    // A copy is needed because the chain is added to the body below.
    body.CopyFrom(seed, body.GetAllocator());
    auto& alloc = body.GetAllocator();
    // The chain by process names: links in the given order, then the start record.
    rapidjson::Value links(rapidjson::kArrayType);
    if (auto chain = body.FindMember("chain"); chain != body.MemberEnd()) {
      std::vector<std::pair<long long, std::string>> ids;
      // A step is an array of process name, price and delivery date. The name is looked up among
      // the factory's processes, so these have to be stored before the orders.
      for (const auto& step : chain->value.GetArray()) {
        auto process = stores.Rows("process", {{"cName", step[0].GetString()}});
        if (process.empty()) throw std::runtime_error(std::string("the seed: no process ") + step[0].GetString());
        ids.emplace_back(process.front().id, step[0].GetString());
      }
      // Runs one turn past the last step, and that turn writes the start record. For processes 5
      // and 7 the links are 5 to 7, 7 to 0 and then 0 to 5: next 0 ends the chain, and process 0
      // marks the record that points to the first process. ChainInOrder reads the chain by these
      // same rules.
      for (std::size_t i = 0; i <= ids.size(); ++i) {
        const bool start = i == ids.size();
        const auto& step = chain->value[static_cast<rapidjson::SizeType>(start ? 0 : i)];
        rapidjson::Value link(rapidjson::kObjectType);
        link.AddMember("nProcessID", static_cast<int64_t>(start ? 0 : ids[i].first), alloc);
        const long long next = start ? ids.front().first : i + 1 < ids.size() ? ids[i + 1].first : 0;
        link.AddMember("nNextProcessID", static_cast<int64_t>(next), alloc);
        link.AddMember("dPrice", start ? 0.0 : step[1].GetDouble(), alloc);
        link.AddMember("cDeliveryDate", rapidjson::Value(start ? "" : step[2].GetString(), alloc), alloc);
        link.AddMember("cProcessName", rapidjson::Value(start ? "" : ids[i].second.c_str(), alloc), alloc);
        link.AddMember("cNextProcessName",
                       rapidjson::Value(start                ? ids.front().second.c_str()
                                        : i + 1 < ids.size() ? ids[i + 1].second.c_str()
                                                             : "",
                                        alloc),
                       alloc);
        links.PushBack(link, alloc);
      }
    }
    // A seed without a chain gets an empty array here, which stores no links.
    body.AddMember("prosetWeavList", links, alloc);
    const long long id = StoreNewOrder(db, routes, factory, body, operatorId);
    // The save above stored new colours with price 0, since colorMap holds names only. The change
    // carries just fPrice, so the colour's other members stay. Colours without a listed price are
    // left alone.
    if (auto prices = body.FindMember("colourPrices"); prices != body.MemberEnd()) {
      for (auto& colour : stores.Rows("order_colour", {{"nOrderId", std::to_string(id)}})) {
        auto price = prices->value.FindMember(colour.Text("cSehao").c_str());
        if (price == prices->value.MemberEnd()) continue;
        rapidjson::Document change(rapidjson::kObjectType);
        change.AddMember("fPrice", price->value.GetDouble(), change.GetAllocator());
        StoreRecord(stores.Of("order_colour"), change, factory, colour.id);
      }
    }
    // Comes before the assignment below, which reads the tickets from the store.
    if (body.HasMember("tickets") && body["tickets"].IsTrue()) GenerateTickets(stores, *FindOrderById(stores, id));
    // The first tickets, one each, to the listed workers.
    if (auto assign = body.FindMember("assign"); assign != body.MemberEnd() && assign->value.IsArray()) {
      // Pairs workers with tickets by ticket index and stops at the shorter list: three workers
      // and two tickets leave the third worker without one.
      const auto tickets = stores.Rows("barcode", {{"nOrderId", IntText(id)}}, "nbarIndex");
      const auto& workers = assign->value.GetArray();
      for (rapidjson::SizeType i = 0; i < workers.Size() && i < tickets.size(); ++i)
        AssignTickets(stores, {tickets[i].id}, workers[i].GetString());
    }
    if (body.HasMember("trans")) SeedTransRecords(stores, *FindOrderById(stores, id), body["trans"]);
  }
}

namespace {

// The header members that give the order's costs away: to a user who may not see the costs
// they are answered as 0, and that user's saves keep the stored values.
constexpr const char* kCostMembers[] = {"fUnitPrice", "fSumPrice", "fWages"};

constexpr char kStaleOrder[] = "加工单已被他人修改，请重新打开后再保存";

// Administrators and the users with bit 2 of nOperatorPower see the costs.
bool SeesCosts(Context& c) {
  // Without a session, a user record or a readable user document the answer is no. The right is
  // judged from the user's stored record, read anew on each call, and not from the session.
  if (!c.session) return false;
  auto record = FindRecord(StoresOf(c).Of("user"), "cUserID", c.session->loginId);
  if (!record) return false;
  rapidjson::Document user;
  user.Parse(record->json.c_str(), record->json.size());
  return user.IsObject() &&
         HoldsRight(c.db, c.service.Routes(), c.factory, user, Right{RightKind::OperatorBit, 2, {}, {}});
}

Reply OrderAdd(Context& c) {
  // The reply's data is the new order's id. A request without a session stores an empty maker.
  const std::string who = c.session ? c.session->loginId : "";
  return MakeSuccessRaw(IntText(StoreNewOrder(c.db, c.service.Routes(), c.factory, c.Json(), who)));
}

// The checks come first and the writes after them: an unknown order, a number held by another
// factory and an old version are refused before the header, its parts and the added pieces are
// touched.
Reply OrderUpdate(Context& c) {
  const auto& body = c.Json();
  const auto& rd = NeedRd(body);
  Stores stores = StoresOf(c);
  const long long id = RecordIdOf(stores.Of("order").GetFamily(), rd);
  const Row stored = NeedOrderById(stores, id);
  rapidjson::Document header;
  header.CopyFrom(rd, header.GetAllocator());
  // The number stays the stored one unless another free number is given.
  std::string number;
  if (auto it = header.FindMember("cWeaveOrder"); it != header.MemberEnd() && it->value.IsString())
    number = Trim(it->value.GetString());
  // A blank or missing number means "keep it", so a client cannot clear the number of an order.
  if (number.empty()) number = stored.Text("cWeaveOrder");
  // An unchanged number is not checked again, so an order can always be saved under the number it
  // has.
  if (number != stored.Text("cWeaveOrder") && OrderOfAnotherFactory(c.db, number, c.factory))
    throw RequestError("加工单号已存在: " + number, kCodeRefused);
  SetText(header, "cWeaveOrder", number, header.GetAllocator());
  // Such a user was sent 0 for the costs. Storing the header as it came back would wipe the real
  // amounts, while a member left out keeps its stored value.
  if (!SeesCosts(c))
    for (const char* member : kCostMembers) header.RemoveMember(member);
  // Each save counts the header's version on. A copy older than the stored one is refused, so
  // that no one's change is lost unnoticed; a client that does not send the version is not asked.
  const long long version = stored.Int("nVersion");
  // With version 4 stored, a sent 4 or no version at all passes and 5 is stored; a sent 3 is
  // refused, and so is the text "4", since only an integer can match. The test stands before
  // StoreParts because an old copy would replace the newer cells as well.
  if (const rapidjson::Value* sent = BodyMember(header, "nVersion");
      sent && !(sent->IsInt64() && sent->GetInt64() == version))
    throw RequestError(kStaleOrder, kCodeRefused);
  // Counted on even when the client sent no version, so that other open copies of the order become
  // stale.
  SetMember(header, "nVersion", rapidjson::Value(static_cast<int64_t>(version + 1)), header.GetAllocator());
  StoreDoc(stores.Of("order"), header, c.factory, id);
  StoreParts(stores, body, id);
  AppendHistory(stores, body, id, c.session ? c.session->loginId : "");
  return MakeEnvelope(kCodeOk, "处理成功", nullptr);
}

// ---- reads of the header -------------------------------------------------------------------

rapidjson::Value ChainNames(Stores& stores, long long orderId, Alloc& alloc) {
  // Follows the chain from first to last process. Links without a process name are left out, among
  // them the start record as SeedOrders writes it.
  rapidjson::Value names(rapidjson::kArrayType);
  for (const auto& link : ChainInOrder(stores.Rows("order_proset", {{"nWeavID", IntText(orderId)}})))
    if (!link.Text("cProcessName").empty())
      names.PushBack(rapidjson::Value(link.Text("cProcessName").c_str(), alloc), alloc);
  return names;
}

// 0 none, 1 all, 2 some of the order's records of the family printed.
int PrintState(Stores& stores, const char* family, long long orderId) {
  const PrintCounts counts = OrderPrintCounts(stores.Db(), stores.Factory(), family, orderId);
  // The test for 0 comes first, so an order without records of the family counts as not printed
  // rather than as fully printed. For example, 3 printed of 5 gives 2, and 5 of 5 gives 1.
  return counts.printed == 0 ? 0 : counts.printed == counts.rows ? 1 : 2;
}

// The pieces of the order's verified shipping lines, each member read as a parsed line reads it
// (a whole number, else 0), summed on the index of the lines by order and type.
long long ShippedPieces(Stores& stores, const Row& order) {
  const RecordStore& lines = stores.Of(kSfLine);
  const std::string number = order.Text("cWeaveOrder"), code = lines.FieldSql("cCode");
  // Builds the SQL for one member: the number 12 counts as 12, while the text "12", a true or a
  // missing member count as 0. A line whose bPending is missing therefore counts as not pending.
  const auto whole = [](const char* member) {
    const std::string path = std::string("'$.") + member + "'";
    return "iif(json_type(doc, " + path + ") = 'integer', json_extract(doc, " + path + "), 0)";
  };
  // A missing cCode reads as empty text in a parsed row but as NULL in SQL, hence the extra test
  // when the order has no number. SUM over no lines is NULL, which IFNULL turns into 0. The joined
  // texts are names from the code; the factory and the order number are bound.
  auto stmt = stores.Db().Prepare("SELECT IFNULL(SUM(" + whole("nJianshu") + "), 0) FROM f_" + std::string(kSfLine) +
                                  " WHERE ucode = ?1 AND " +
                                  (number.empty() ? "(" + code + " = ?2 OR " + code + " IS NULL)" : code + " = ?2") +
                                  " AND " + lines.FieldSql("cType") + " = 'FH' AND " + whole("bPending") + " = 0");
  stmt.Bind(1, stores.Factory()).Bind(2, number);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// The order's view row: the header with the shipped pieces (its verified shipping lines), the print
// states of its tickets and labels, the progress (received at the chain's last process of the
// total) and the colours of its first cell.
void AddViewMembers(Stores& stores, Row& order) {
  // Writes into the order's own document. The added members are worked out anew for each reply, so
  // a row that went through here is meant for answering and not for storing back.
  auto& alloc = order.doc.GetAllocator();
  SetMember(order.doc, "ID", rapidjson::Value(static_cast<int64_t>(order.id)), alloc);
  SetMember(order.doc, "nQuantityFahuo", rapidjson::Value(static_cast<int64_t>(ShippedPieces(stores, order))), alloc);
  // Kept when stored, since OrderPrintCount counts it on; an order without it is shown as 0.
  if (!order.doc.HasMember("nPrintCount")) SetMember(order.doc, "nPrintCount", rapidjson::Value(0), alloc);
  SetMember(order.doc, "nBrPrintState", rapidjson::Value(PrintState(stores, "barcode", order.id)), alloc);
  SetMember(order.doc, "nPrPrintState", rapidjson::Value(PrintState(stores, "label", order.id)), alloc);
  auto cells = PartRows(stores, "order_cell", order.id);
  // Sums the ordered pieces and those received at the last process over the cells. With 30
  // received of 120 the progress is 25.0. An order without pieces gives 0, which also avoids the
  // division by zero. The value is not capped at 100.
  long long total = 0, received = 0;
  for (const auto& cell : cells) {
    total += cell.Int("nQuantity");
    received += ReceivedAtLastProcess(stores, order, cell.Int("nRowNo"), cell.Text("cChiMa"));
  }
  const double progress = total > 0 ? static_cast<double>(received) * 100.0 / static_cast<double>(total) : 0.0;
  SetMember(order.doc, "fProcess", rapidjson::Value(progress), alloc);
  // An order without cells still gets these members, as empty texts.
  for (const char* colour :
       {"cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName", "cMatchClrInfo", "cMatchClrCylinder"})
    SetText(order.doc, colour, cells.empty() ? std::string() : cells.front().Text(colour), alloc);
}

// The view rows of the orders of cOrder ("A01,A02"), in the order asked.
Reply OrderViewList(Context& c) {
  Stores stores = StoresOf(c);
  const std::string numbers = ParamText(c, "cOrder");
  rapidjson::Document out(rapidjson::kArrayType);
  std::size_t start = 0;
  // The test is <= so that the text after the last comma is read too. For "A01,A02" start goes
  // from 0 to 4 and then to 8, past the length 7, which ends the loop. Blank pieces and unknown
  // numbers are skipped, so the reply may hold fewer rows than were asked for; a number given
  // twice is answered twice.
  while (start <= numbers.size()) {
    const std::size_t comma = std::min(numbers.find(',', start), numbers.size());
    const std::string number = Trim(numbers.substr(start, comma - start));
    if (auto order = number.empty() ? std::nullopt : FindOrder(stores, number)) {
      AddViewMembers(stores, *order);
      out.PushBack(rapidjson::Value(order->doc, out.GetAllocator()), out.GetAllocator());
    }
    start = comma + 1;
  }
  return MakeSuccess(&out);
}

Reply OrderPrintCount(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& orders = stores.Of("order");
  const std::vector<long long> ids = ReadIdBatch(c.Json());
  // The ids are checked before any count is raised, so one unknown id refuses the batch as a
  // whole.
  NeedKnownIds(orders, ids, "加工单不存在: ");
  // Raises nPrintCount by 1 for the listed orders. The field has to be defined in the order
  // family, because the result of Find is used without a test.
  orders.AddEach(IdArrayJson(ids), *orders.GetFamily().Find("nPrintCount"), 1);
  return MakeSuccess();
}

// Whether the order's number, style or batch holds the code, ASCII case aside (the pickers send
// their search text lower-cased); an empty code is held by every order.
bool HoldsCode(const Row& order, const std::string& code) {
  // Each of the three texts is searched on its own, so a code cannot match across the end of one
  // and the start of the next.
  if (code.empty()) return true;
  for (const char* field : {"cWeaveOrder", "cKuanhao", "cPihao"})
    if (AsciiIHolds(order.Text(field), code)) return true;
  return false;
}

// The pick lists of the stock, shipping, return and rework pages: orders neither void nor
// locked, whose number, style or batch holds cCode, newest first, at most nTopNum (1 to 500).
// With cCusCode only that customer's; with cCangku only styles in stock in that warehouse.
Reply OrderPickList(Context& c) {
  Stores stores = StoresOf(c);
  // Without nTopNum the list holds at most 50 orders. A value outside 1 to 500 is refused and not
  // clipped.
  const long long top = ParamInt(c, "nTopNum").value_or(50);
  if (top < 1 || top > 500) throw RequestError("nTopNum 须在 1 到 500 之间");
  const std::string code = ParamText(c, "cCode"), customer = ParamText(c, "cCusCode"),
                    warehouse = ParamText(c, "cCangku");
  // The styles in stock are gathered once, ahead of the loop, so each order needs just a lookup.
  // One row with more than 0 pieces is enough to put a style in the set.
  std::set<std::string> stocked;
  if (!warehouse.empty())
    for (const auto& row : stores.Rows("fg_stock", {{"cCangKu", warehouse}}))
      if (row.Int("nJianshu") > 0) stocked.insert(row.Text("cKuanhao"));
  // The query has no limit of its own: the filters below run on the parsed rows, and a limit here
  // would count orders that they drop later.
  RecordQuery query;
  query.descending = true;
  auto orders = Stores::Parse(stores.Of("order").Select(query));
  rapidjson::Document out(rapidjson::kArrayType);
  for (auto& order : orders) {
    // Counts the orders accepted so far and ends the walk once the list is full.
    if (static_cast<long long>(out.Size()) >= top) break;
    if (order.Int("bInvalid") != 0 || order.Int("nLock") != 0) continue;
    if (!customer.empty() && order.Text("cCusCode") != customer) continue;
    if (!warehouse.empty() && !stocked.count(order.Text("cKuanhao"))) continue;
    if (!HoldsCode(order, code)) continue;
    SetMember(order.doc, "ID", rapidjson::Value(static_cast<int64_t>(order.id)), order.doc.GetAllocator());
    out.PushBack(rapidjson::Value(order.doc, out.GetAllocator()), out.GetAllocator());
  }
  return MakeSuccess(&out);
}

// /get, /get/2, /get/3 and /get/by/id: the header or no data.
Reply OrderGet(Context& c, bool withChain) {
  Stores stores = StoresOf(c);
  std::optional<Row> order;
  // An id, under ID or nId, goes before cOrder, which is then not read.
  if (auto id = ParamInt(c, c.Param("ID") ? "ID" : "nId"); id)
    order = FindOrderById(stores, *id);
  else
    order = FindOrder(stores, ParamText(c, "cOrder"));
  // An unknown order is no error here: the reply succeeds without data, unlike that of the
  // whole-order routes, which refuse.
  if (!order) return MakeSuccess();
  // A processing factory's view: only its orders.
  const std::string oa = ParamText(c, "cOAUCode");
  // Either code may match. An order of neither is answered just like an unknown one, so the reply
  // does not tell that it exists.
  if (!oa.empty() && order->Text("cOAUCode") != oa && order->Text("cUCode") != oa) return MakeSuccess();
  AddViewMembers(stores, *order);
  rapidjson::Document data2(rapidjson::kArrayType);
  if (withChain) {
    // The names are built with data2's own allocator, so the swap leaves them in memory that data2
    // owns. The cast picks the swap of plain values, as the one of Document takes another
    // Document.
    rapidjson::Value names = ChainNames(stores, order->id, data2.GetAllocator());
    static_cast<rapidjson::Value&>(data2).Swap(names);
  }
  return withChain ? MakeSuccess(&order->doc, &data2) : MakeSuccess(&order->doc);
}

// A handler gets the Context alone, so these two set the flag that tells the routes apart.
Reply OrderGetPlain(Context& c) { return OrderGet(c, false); }
Reply OrderGetWithChain(Context& c) { return OrderGet(c, true); }

Reply OrderBelongsTo(Context& c) {
  Stores stores = StoresOf(c);
  auto order = FindOrder(stores, ParamText(c, "cWeaveOrder"));
  // An unknown order answers 0, the same as an order of another customer.
  const bool belongs = order && order->Text("cCusCode") == ParamText(c, "cCusCode");
  return MakeSuccessRaw(belongs ? "1" : "0");
}

// Whether a batch number is used by another order than nId: the number of such orders. The entry
// page asks by style and batch (cStyleNo, sSerialNum): orders of that style with that batch.
Reply OrderCheckSerial(Context& c) {
  Stores stores = StoresOf(c);
  // The mere presence of sSerialNum chooses the search by style and batch, even when it is empty.
  // An empty batch is then answered with 0 without a search.
  const bool byStyle = c.Param("sSerialNum") != nullptr;
  const std::string serial = ParamText(c, byStyle ? "sSerialNum" : "cPihao");
  const std::string style = byStyle ? ParamText(c, "cStyleNo") : std::string();
  const long long self = ParamInt(c, "nId").value_or(0);
  long long used = 0;
  if (!serial.empty())
    for (const auto& row : stores.Rows("order", {{"cPihao", serial}}))
      used += row.id != self && (!byStyle || row.Text("cKuanhao") == style);
  return MakeSuccessRaw(IntText(used));
}

// An order that Row::Int reads as finished, told before its document is parsed: json_extract
// gave its member a whole number other than 0 when it was stored, which Row::Int reads as it is,
// unless the member was `true` (json_extract's 1, Row::Int's 0); a document holding that word
// anywhere is left to the parse.
bool SurelyFinished(const Statement& row, int column, std::string_view storedDoc) {
  // A false here costs just a parse, because OrderCommonList tests isFinished again on the parsed
  // row. A wrong true would drop an open order from the list, so the doubtful cases have to give
  // false.
  return row.IsInteger(column) && row.Int(column) != 0 && storedDoc.find("true") == std::string_view::npos;
}

Reply OrderCommonList(Context& c) {
  Stores stores = StoresOf(c);
  const bool oa = ParamFlag(c, "bIncludeOA"), needCheck = ParamFlag(c, "bNeedCheck"),
             finished = ParamFlag(c, "bIncludeFinished"), invalid = ParamFlag(c, "bIncludeInvalid"),
             locked = ParamFlag(c, "bIncludeLocked");
  const std::string code = ParamText(c, "cCode");
  RecordStore& store = stores.Of("order");
  RecordQuery query;
  query.sortField = store.GetFamily().Find("cWeaveOrder");
  // Most of a year's orders are finished: those are not parsed at all.
  const FieldDef* finishedField = store.GetFamily().Find("isFinished");
  // The shortcut applies when finished orders are not wanted and the family has the field;
  // otherwise the orders are read in full and the filter below decides.
  std::vector<Row> rows = Stores::Parse(
      finished || !finishedField ? store.Select(query) : store.SelectUnless(query, *finishedField, SurelyFinished));
  // The orders are written as they were parsed, without a copy into one array first.
  return MakeSuccessWith([&](std::string& body) {
    StringOut text(body);
    BodyWriter writer(text);
    writer.StartArray();
    for (const Row& row : rows) {
      // The bInclude flags each let more orders in, while bNeedCheck narrows the list to checked
      // ones. An order has to pass each test, so one that is both finished and locked needs both
      // flags.
      if ((!oa && !row.Text("cOAUCode").empty()) || (needCheck && row.Int("isChecked") == 0) ||
          (!finished && row.Int("isFinished") != 0) || (!invalid && row.Int("bInvalid") != 0) ||
          (!locked && row.Int("nLock") != 0) || !HoldsCode(row, code))
        continue;
      // Written as stored: unlike the pick list, no ID is added here.
      row.doc.Accept(writer);
    }
    writer.EndArray();
  });
}

// ---- cells ---------------------------------------------------------------------------------

// The pieces of each cell (colour group, size) of the order that are in tickets.
std::map<std::pair<long long, std::string>, long long> TicketedPieces(Stores& stores, long long orderId) {
  // The key pairs a ticket's nSeZu with its size, and OrderCells looks it up with the cell's
  // nRowNo and size. Two tickets of 10 and 15 pieces for group 1 and size M give 25.
  std::map<std::pair<long long, std::string>, long long> pieces;
  for (const auto& ticket : stores.Rows("barcode", {{"nOrderId", IntText(orderId)}}))
    pieces[{ticket.Int("nSeZu"), ticket.Text("cChiMa")}] += ticket.Int("nQuantity");
  return pieces;
}

Reply OrderCells(Context& c, bool zeroAlways, bool withTickets) {
  Stores stores = StoresOf(c);
  const std::string number = ParamText(c, "cCode");
  const bool includeZero = zeroAlways || ParamFlag(c, "bIncludeZero");
  std::vector<Row> cells;
  std::optional<long long> orderId;
  // Without a number the cells of the factory's orders are answered together. No single order is
  // known then, so the tickets are not read and the counts stay 0.
  if (number.empty()) {
    cells = stores.Rows("order_cell", {});
  } else {
    auto order = FindOrder(stores, number);
    // An unknown number gives an empty list and not a refusal, unlike OrderCellPieces.
    if (!order) return MakeSuccessRaw("[]");
    orderId = order->id;
    cells = PartRows(stores, "order_cell", order->id);
  }
  std::map<std::pair<long long, std::string>, long long> ticketed;
  if (withTickets && orderId) ticketed = TicketedPieces(stores, *orderId);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (auto& cell : cells) {
    if (!includeZero && cell.Int("nQuantity") == 0) continue;
    rapidjson::Value row(cell.doc, alloc);
    SetMember(row, "ID", rapidjson::Value(static_cast<int64_t>(cell.id)), alloc);
    if (withTickets)
      SetMember(row, "HasBarCodeCount",
                rapidjson::Value(static_cast<int64_t>(ticketed[{cell.Int("nRowNo"), cell.Text("cChiMa")}])), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

Reply OrderDetail2(Context& c) { return OrderCells(c, false, false); }
Reply OrderDetail4(Context& c) { return OrderCells(c, false, false); }
Reply OrderJianshu2(Context& c) { return OrderCells(c, false, true); }

// The pieces of the order's cell of these colours and that size, as text ("0" when none has them).
Reply OrderCellPieces(Context& c) {
  Stores stores = StoresOf(c);
  Row order = NeedOrder(stores, ParamText(c, "cCode"));
  long long pieces = 0;
  for (auto& cell : PartRows(stores, "order_cell", order.id)) {
    // The four colour texts and the size must all be equal, compared exactly and with case. Pieces
    // of several matching cells are added up.
    bool same = true;
    for (const char* key : {"cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder", "cChiMa"})
      same = same && cell.Text(key) == ParamText(c, key);
    if (same) pieces += cell.Int("nQuantity");
  }
  rapidjson::Value data(IntText(pieces).c_str(), static_cast<rapidjson::SizeType>(IntText(pieces).size()));
  return MakeSuccess(&data);
}

Reply OrderWeavSize(Context& c) {
  Stores stores = StoresOf(c);
  // The order itself is not looked up, so an id without size rows gives an empty array.
  auto rows = PartRows(stores, "order_size", NeedParamInt(c, "nOrderId"), "nWeavID");
  rapidjson::Document out(rapidjson::kArrayType);
  rapidjson::Value array = PartArray(rows, out.GetAllocator());
  // The array's memory already belongs to out's allocator, so swapping the values needs no second
  // copy.
  static_cast<rapidjson::Value&>(out).Swap(array);
  return MakeSuccess(&out);
}

// ---- the whole order -----------------------------------------------------------------------

// The members every whole-order reply carries; the cells with their row ids.
void AddCommonParts(Stores& stores, Row& order, rapidjson::Document& out) {
  // Shared by the whole-order reply and the one of the send/receive pages. It copies everything
  // into out, so the callers can change the reply without touching the order row.
  auto& alloc = out.GetAllocator();
  out.AddMember("rd", rapidjson::Value(order.doc, alloc), alloc);
  auto base = PartRows(stores, "order_base", order.id);
  out.AddMember("base",
                base.empty() ? rapidjson::Value(rapidjson::kObjectType) : rapidjson::Value(base.front().doc, alloc),
                alloc);
  auto cells = PartRows(stores, "order_cell", order.id);
  rapidjson::Value details(rapidjson::kArrayType);
  for (auto& cell : cells) {
    rapidjson::Value row(cell.doc, alloc);
    SetMember(row, "ID", rapidjson::Value(static_cast<int64_t>(cell.id)), alloc);
    // Counted for each cell by its row number and size, the same figure that AddViewMembers sums
    // up for the progress.
    const long long received = ReceivedAtLastProcess(stores, order, cell.Int("nRowNo"), cell.Text("cChiMa"));
    SetMember(row, "nReceiptNum", rapidjson::Value(static_cast<int64_t>(received)), alloc);
    details.PushBack(row, alloc);
  }
  out.AddMember("details", details, alloc);
  for (const char* family : {"order_scale", "order_weight"}) {
    auto rows = PartRows(stores, family, order.id);
    out.AddMember(rapidjson::Value(std::string_view(family) == "order_scale" ? "scales" : "weights", alloc),
                  PartArray(rows, alloc), alloc);
  }
  // The links come in working order with the start record last, each with its row id under ID.
  auto chain = ChainInOrder(stores.Rows("order_proset", {{"nWeavID", IntText(order.id)}}));
  out.AddMember("prosetWeavList", PartArray(chain, alloc), alloc);
}

Reply OrderWhole(Context& c, bool newest) {
  Stores stores = StoresOf(c);
  std::optional<Row> order;
  if (newest) {
    // Descending with a limit of 1 reads just the newest order of the factory.
    RecordQuery query;
    query.descending = true;
    query.limit = 1;
    auto rows = Stores::Parse(stores.Of("order").Select(query));
    if (!rows.empty()) order = std::move(rows.front());
  } else {
    order = FindOrder(stores, ParamText(c, "cOrder"));
  }
  if (!order) throw RequestError("加工单不存在", kCodeRefused);
  rapidjson::Document out(rapidjson::kObjectType);
  auto& alloc = out.GetAllocator();
  AddCommonParts(stores, *order, out);
  auto added = PartRows(stores, "order_added", order->id);
  out.AddMember("ajsrList", PartArray(added, alloc), alloc);
  auto sizes = PartRows(stores, "order_size", order->id, "nWeavID");
  out.AddMember("weavSizeDatasList", PartArray(sizes, alloc), alloc);

  // These stay 0 for a user who may not see the costs, and the members are still sent. For 100
  // pieces with links priced 1.5 and 0.5 the wages are 200.
  double wages = 0, material = 0, total = 0;
  if (SeesCosts(c)) {
    long long pieces = 0;
    // Reads the cells already placed in the reply. A quantity that is not a whole number is passed
    // over, as is a price below that is not a number.
    for (const auto& cell : out["details"].GetArray())
      if (cell.HasMember("nQuantity") && cell["nQuantity"].IsInt64()) pieces += cell["nQuantity"].GetInt64();
    for (const auto& link : out["prosetWeavList"].GetArray())
      if (link.HasMember("dPrice") && link["dPrice"].IsNumber()) wages += link["dPrice"].GetDouble() * pieces;
    std::map<std::string, double> prices;
    for (const auto& colour : PartRows(stores, "order_colour", order->id))
      prices[colour.Text("cSehao")] = colour.Real("fPrice");
    // The material cost is pieces times weight times the colour's price. A weight row whose colour
    // has no stored price adds 0.
    for (const auto& weight : PartRows(stores, "order_weight", order->id))
      material += weight.Int("nJianshu") * weight.Real("fWeight") * prices[weight.Text("cSehao")];
    // A stored total other than 0 goes before the product: unit price 20 and 100 pieces give 2000
    // only while fSumPrice is 0.
    total = order->Real("fSumPrice") != 0 ? order->Real("fSumPrice") : order->Real("fUnitPrice") * pieces;
  } else {
    // Blanks the copy in the reply, not the stored order. A cost member the header does not have
    // is not added.
    for (const char* member : kCostMembers)
      if (auto it = out["rd"].FindMember(member); it != out["rd"].MemberEnd()) it->value.SetDouble(0.0);
  }
  out.AddMember("wagesCost", wages, alloc);
  out.AddMember("materialCost", material, alloc);
  out.AddMember("orderTotalPrice", total, alloc);
  return MakeSuccess(&out);
}

Reply OrderDetail(Context& c) { return OrderWhole(c, false); }
Reply OrderLastDetail(Context& c) { return OrderWhole(c, true); }

Reply OrderInfoForTrans(Context& c) {
  Stores stores = StoresOf(c);
  Row order = NeedOrder(stores, ParamText(c, "cWeaveOrder"));
  rapidjson::Document out(rapidjson::kObjectType);
  auto& alloc = out.GetAllocator();
  AddCommonParts(stores, order, out);
  // Sent in the order of the ticket index and with their row ids, which the stored documents are
  // not relied on to hold.
  auto tickets = stores.Rows("barcode", {{"nOrderId", IntText(order.id)}}, "nbarIndex");
  rapidjson::Value barCodes(rapidjson::kArrayType);
  for (auto& ticket : tickets) {
    rapidjson::Value row(ticket.doc, alloc);
    SetMember(row, "ID", rapidjson::Value(static_cast<int64_t>(ticket.id)), alloc);
    barCodes.PushBack(row, alloc);
  }
  out.AddMember("barCodeList", barCodes, alloc);
  // Adds the counts for one process and record type to the same reply; a parameter left out is
  // passed on as 0.
  AddTransCounts(stores, order, ParamInt(c, "nProcessID").value_or(0), ParamInt(c, "nRecordType").value_or(0), out);
  return MakeSuccess(&out);
}

// ---- process settings of an order ----------------------------------------------------------

std::optional<Row> ChainLink(Context& c) {
  Stores stores = StoresOf(c);
  // Both ids are required. Process 0 finds the start record, which is a row like the others. If
  // several rows match, the first is taken.
  auto rows = stores.Rows("order_proset", {{"nWeavID", IntText(NeedParamInt(c, "nWeavID"))},
                                           {"nProcessID", IntText(NeedParamInt(c, "nProcessID"))}});
  if (rows.empty()) return std::nullopt;
  SetMember(rows.front().doc, "ID", rapidjson::Value(static_cast<int64_t>(rows.front().id)),
            rows.front().doc.GetAllocator());
  return std::move(rows.front());
}

Reply ProsetPrice(Context& c) {
  auto link = ChainLink(c);
  // The price route refuses when the process is not in the order's chain, while ProsetOne answers
  // the same case with success and no data.
  if (!link) throw RequestError("该加工单没有此工序", kCodeRefused);
  rapidjson::Document data;
  data.SetDouble(link->Real("dPrice"));
  return MakeSuccess(&data);
}

Reply ProsetOne(Context& c) {
  auto link = ChainLink(c);
  return link ? MakeSuccess(&link->doc) : MakeSuccess();
}

Reply ProsetList(Context& c) {
  Stores stores = StoresOf(c);
  // ChainInOrder sorts the links and sets their ID, so PartArray has nothing to add. An order
  // without a chain gives an empty array.
  auto rows = ChainInOrder(stores.Rows("order_proset", {{"nWeavID", IntText(NeedParamInt(c, "nWeavID"))}}));
  rapidjson::Document out(rapidjson::kArrayType);
  rapidjson::Value array = PartArray(rows, out.GetAllocator());
  static_cast<rapidjson::Value&>(out).Swap(array);
  return MakeSuccess(&out);
}

// Tests: the next request to a path (or the nth, n from 1) waits and may be refused with a message.
Reply TestNextReply(Context& c) {
  // Checks the whole request before it arms anything: n counts requests from 1, which is also the
  // default, and the wait defaults to 0 and may reach 60000.
  const std::string path = ParamText(c, "path");
  if (path.empty()) throw RequestError("缺少 path");
  const long long nth = ParamInt(c, "n").value_or(1);
  if (nth < 1 || nth > 100000) throw RequestError("n 须在 1 到 100000 之间");
  const long long ms = ParamInt(c, "ms").value_or(0);
  if (ms < 0 || ms > 60000) throw RequestError("ms 须在 0 到 60000 之间");
  const std::string data = ParamText(c, "data");
  if (!data.empty()) {
    // Parsed just to refuse broken JSON now, rather than in the later reply; the text itself is
    // passed on.
    rapidjson::Document parsed;
    if (parsed.Parse(data.c_str()).HasParseError()) throw RequestError("data 须为 JSON");
  }
  c.service.SetNextReply(path, ms, ParamText(c, "mesg"), data, nth);
  return MakeSuccess();
}

}  // namespace

// The links of a chain from the first process to the last, then the start record; links that
// the chain does not reach follow in their stored order.
std::vector<Row> ChainInOrder(std::vector<Row> links) {
  // Works on its own copy of the list, so rows can be moved out of it. From the stored rows 7 to
  // 0, 0 to 5 and 5 to 7, the walk starts at the record of process 0, takes 5 and then 7, and puts
  // the start record last.
  for (auto& link : links)
    SetMember(link.doc, "ID", rapidjson::Value(static_cast<int64_t>(link.id)), link.doc.GetAllocator());
  std::vector<Row> ordered;
  std::vector<bool> used(links.size(), false);
  auto take = [&](std::size_t i) {
    used[i] = true;
    ordered.push_back(std::move(links[i]));
  };
  std::optional<std::size_t> start;
  // If several rows have process 0, the last one is the start and the others end up among the
  // unreached links. Without such a row next stays 0, the walk is skipped and the links keep their
  // stored order.
  for (std::size_t i = 0; i < links.size(); ++i)
    if (links[i].Int("nProcessID") == 0) start = i;
  long long next = start ? links[*start].Int("nNextProcessID") : 0;
  std::set<long long> seen;
  // The set ends the walk when a process comes up a second time; a chain such as 5 to 7 and back
  // to 5 would otherwise have no end.
  while (next != 0 && seen.insert(next).second) {
    auto it = std::find_if(links.begin(), links.end(),
                           [&](const Row& link) { return !link.doc.IsNull() && link.Int("nProcessID") == next; });
    if (it == links.end()) break;
    const std::size_t i = static_cast<std::size_t>(it - links.begin());
    if (used[i]) break;
    // Has to be read before take moves the row away.
    next = links[i].Int("nNextProcessID");
    take(i);
  }
  std::vector<std::size_t> rest;
  // The start record is held back here so that it can go to the very end, after the links the walk
  // did not reach.
  for (std::size_t i = 0; i < links.size(); ++i)
    if (!used[i] && (!start || i != *start)) rest.push_back(i);
  for (std::size_t i : rest) take(i);
  if (start) take(*start);
  return ordered;
}

// Fills the table of handlers by name. The flag beside each function is true here for the three
// that store records: orderPrintCount, orderAdd and orderUpdate. The Register calls add the names
// of related areas to the same table, so a name must not be used twice.
void RegisterOrderHandlers(CustomHandlers& handlers) {
  RegisterStockDocHandlers(handlers);
  handlers["orderGet"] = {OrderGetPlain, false};
  handlers["orderGetWithChain"] = {OrderGetWithChain, false};
  handlers["orderBelongsTo"] = {OrderBelongsTo, false};
  handlers["orderCheckSerial"] = {OrderCheckSerial, false};
  handlers["orderCommonList"] = {OrderCommonList, false};
  handlers["orderDetail2"] = {OrderDetail2, false};
  handlers["orderDetail4"] = {OrderDetail4, false};
  handlers["orderJianshu2"] = {OrderJianshu2, false};
  handlers["orderCellPieces"] = {OrderCellPieces, false};
  handlers["orderWeavSize"] = {OrderWeavSize, false};
  handlers["orderDetail"] = {OrderDetail, false};
  handlers["orderLastDetail"] = {OrderLastDetail, false};
  handlers["orderInfoForTrans"] = {OrderInfoForTrans, false};
  handlers["orderViewList"] = {OrderViewList, false};
  handlers["orderPickList"] = {OrderPickList, false};
  handlers["orderPrintCount"] = {OrderPrintCount, true};
  handlers["orderAdd"] = {OrderAdd, true};
  handlers["orderUpdate"] = {OrderUpdate, true};
  handlers["prosetPrice"] = {ProsetPrice, false};
  handlers["prosetOne"] = {ProsetOne, false};
  handlers["prosetList"] = {ProsetList, false};
  handlers["testNextReply"] = {TestNextReply, false};
  RegisterTicketHandlers(handlers);
  RegisterTransHandlers(handlers);
  RegisterProductionReportHandlers(handlers);
  RegisterMaterialReportHandlers(handlers);
  RegisterOrderSearchHandlers(handlers);
  RegisterOrderMatrixHandlers(handlers);
  RegisterFgStockHandlers(handlers);
  RegisterFgStockTakingHandlers(handlers);
  RegisterMultiInputHandlers(handlers);
  RegisterFgDocumentHandlers(handlers);
  RegisterSFDocumentSearchHandlers(handlers);
  RegisterReworkHandlers(handlers);
  RegisterProcessHandlers(handlers);
  RegisterEmployeeOutputHandlers(handlers);
}

// AddViewMembers sits in the unnamed namespace; this gives other files the same view members, so
// that lists built elsewhere show the figures that OrderGet shows.
void AddOrderViewMembers(Stores& stores, Row& order) { AddViewMembers(stores, order); }

}  // namespace loomserve
