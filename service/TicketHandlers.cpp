// Bundle tickets: made per bundle of each cell of an order, merged, assigned, printed, paged
// in the ticket view, and the checks whether an order's tickets are in use.
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace loomserve {

namespace {

// Refuses the request when no order has the number, so callers can use the row without a check of
// their own.
Row NeedOrderByNumber(Stores& stores, const std::string& number) {
  auto rows = stores.Rows("order", {{"cWeaveOrder", number}});
  if (rows.empty()) throw RequestError("加工单不存在: " + number, kCodeRefused);
  return std::move(rows.front());
}

Row NeedOrderById(Stores& stores, long long id) {
  // Stores::Parse takes a list of records, so the single record goes in as a list of one. A
  // missing record leaves the list empty, which the check below turns into a refusal.
  auto rows = Stores::Parse([&] {
    std::vector<StoredRecord> one;
    if (auto record = stores.Of("order").Get(id)) one.push_back(std::move(*record));
    return one;
  }());
  if (rows.empty()) throw RequestError("加工单不存在: " + IntText(id), kCodeRefused);
  return std::move(rows.front());
}

// Reads the whole document of each ticket of the order, sorted by ticket number. Where one field
// is enough, GenerateTickets and TicketView walk the rows with EachRow instead.
std::vector<Row> TicketsOf(Stores& stores, long long orderId) {
  return stores.Rows("barcode", {{"nOrderId", IntText(orderId)}}, "nbarIndex");
}

// A ticket without the member reads 0 and so counts as not sent.
bool Sent(const Row& ticket) { return ticket.Int("bSent") != 0; }

// A ticket as the client reads it: its row id under ID.
rapidjson::Value ClientTicket(Row& ticket, rapidjson::Document::AllocatorType& alloc) {
  // A deep copy into the reply's allocator, so the reply does not depend on the memory of the row.
  rapidjson::Value out(ticket.doc, alloc);
  auto it = out.FindMember("ID");
  if (it != out.MemberEnd())
    it->value.SetInt64(ticket.id);
  else
    out.AddMember("ID", static_cast<int64_t>(ticket.id), alloc);
  return out;
}

// Builds the list replies of this unit. data2, when given, is passed on beside the list, as the
// ticket view does with its totals.
Reply TicketArray(std::vector<Row>& tickets, const rapidjson::Value* data2 = nullptr) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (auto& ticket : tickets) out.PushBack(ClientTicket(ticket, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, data2);
}

// Tickets of an order made one by one and stored together: a number of tickets in one insert,
// then the labels of those that have them.
class NewTickets {
  // Stored a few hundred at a time: their documents are not all held at once.
  static constexpr std::size_t kTicketsPerInsert = 256;

 public:
  // Both references must outlive the object. The caller ends with Store after the last Add,
  // because the destructor stores nothing and a batch below 256 tickets would be lost.
  NewTickets(Stores& stores, const Row& order) : stores_(stores), order_(order) {}

  // One ticket of the cell's colours with the order's next number, checked as it is stored; bd 1
  // for a re-issued one (made without labels). Its code.
  std::string Add(const Row& cell, long long bundle, long long& index, int reissued, const std::string& stamp) {
    // index belongs to the caller and holds the last number used. Passing the same variable for
    // each cell keeps the numbers running on through the order.
    ++index;
    char code[96];
    // The number is padded to at least four digits and grows beyond them: order A12 gives A12P0007
    // for 7 and A12P12345 for 12345.
    std::snprintf(code, sizeof code, "%sP%04lld", order_.Text("cWeaveOrder").c_str(), index);
    rapidjson::Document ticket(rapidjson::kObjectType);
    auto& alloc = ticket.GetAllocator();
    // Copies name and value into the ticket's own allocator, since many of the values passed are
    // temporaries.
    auto text = [&](const char* name, const std::string& value) {
      ticket.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
    };
    text("cBarCode", code);
    for (const char* colour : {"cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder", "cMainClrInfo",
                               "cMatchClrInfo", "cChiMa"})
      text(colour, cell.Text(colour));
    text("cWeaveOrder", order_.Text("cWeaveOrder"));
    text("dDate", stamp);
    text("cBarIndex", IntText(index));
    ticket.AddMember("nbarIndex", static_cast<int64_t>(index), alloc);
    ticket.AddMember("nQuantity", static_cast<int64_t>(bundle), alloc);
    // The cell's row number together with cChiMa ties the ticket to its cell. TicketUpdate and
    // ChangeOrderCell match on the same two fields.
    ticket.AddMember("nSeZu", static_cast<int64_t>(cell.Int("nRowNo")), alloc);
    ticket.AddMember("nOrderId", static_cast<int64_t>(order_.id), alloc);
    // StringRef keeps only the pointer, which is enough here because the names are literals.
    for (const char* zero : {"nPrint", "nProductPrint", "xmlFinished"})
      ticket.AddMember(rapidjson::StringRef(zero), 0, alloc);
    ticket.AddMember("bd", reissued, alloc);
    text("cAssign", "");
    text("cAssignName", "");
    text("cRemark", "");
    // The codes made before it are not stored yet: none of them is the same.
    made_.push_back(NewRecordOf(stores_.Of("barcode"), ticket, stores_.Factory()));
    // Runs parallel to made_: entry i tells whether ticket i gets labels, so both lists must grow
    // and be cleared together.
    labelled_.push_back(reissued == 0);
    if (made_.size() == kTicketsPerInsert) Store();
    return code;
  }

  // Tickets of one cell: one per bundle of perPack pieces (one for the whole cell at 0).
  void AddBundles(const Row& cell, long long pieces, long long& index) {
    // The bundle size comes from the order and holds for all of its cells.
    const long long perPack = order_.Int("nQuantityPerPack");
    const std::string stamp = NowText();
    // With 50 per pack, 120 pieces give bundles of 50, 50 and 20. Zero or negative pieces give
    // none, which TicketUpdate relies on for a cell that already has enough tickets.
    while (pieces > 0) {
      const long long bundle = perPack > 0 ? std::min(perPack, pieces) : pieces;
      pieces -= bundle;
      Add(cell, bundle, index, 0, stamp);
    }
  }

  // The tickets not stored yet in the order made, then their labels.
  void Store() {
    // docs points into made_, so made_ must stay unchanged until InsertAll has returned.
    std::vector<const rapidjson::Value*> docs;
    std::vector<std::string> texts;
    for (auto& ticket : made_) {
      docs.push_back(&ticket.doc);
      texts.push_back(std::move(ticket.text));
    }
    // The value returned is used as the id of the first ticket. The loop below counts on from it,
    // one id per ticket in the order made.
    long long id = stores_.Of("barcode").InsertAll(docs, texts);
    std::vector<Row> labelled;
    for (std::size_t i = 0; i < made_.size(); ++i, ++id) {
      // A re-issued ticket is skipped here, but the loop still advances id, so the ids of the
      // tickets after it stay right.
      if (!labelled_[i]) continue;
      Row& ticket = labelled.emplace_back();
      ticket.id = id;
      // Swap hands the document over without copying it. MakeLabels needs it together with the row
      // id, which is known only after the insert.
      ticket.doc.Swap(made_[i].doc);
    }
    // Emptied so that the next Add starts a new batch and no ticket is stored twice.
    made_.clear();
    labelled_.clear();
    MakeLabels(stores_, order_, labelled);
  }

 private:
  Stores& stores_;
  const Row& order_;
  std::vector<StoredDocument> made_;
  std::vector<bool> labelled_;
};

}  // namespace

// Replaces the order's tickets and labels with new ones made from its cells, numbered from 1. The
// result is the last number given, which is also the count of tickets made. The refusal for sent
// tickets comes before the first deletion.
long long GenerateTickets(Stores& stores, const Row& order) {
  RecordStore& store = stores.Of("barcode");
  const Family& family = store.GetFamily();
  RecordQuery ofOrder;
  AddCondition(ofOrder, MakeCondition(family, "nOrderId", IntText(order.id), false));
  std::vector<long long> ids;
  bool sent = false;
  // Reads the ids and the sent flag alone, without parsing documents. Column 0 is the row id and
  // the requested fields start at column 1.
  store.EachRow(ofOrder, {family.Find("bSent")}, [&](const Statement& row) {
    ids.push_back(row.Int(0));
    sent = sent || (row.IsInteger(1) && row.Int(1) != 0);
  });
  if (sent) throw RequestError("该加工单已有牌仔发出，不能重新生成", kCodeRefused);
  // Deletes after the walk has ended and by the ids collected, so no row is removed while the
  // query is still reading.
  store.DeleteEach(IdArrayJson(ids));
  DeleteLabelsOfOrder(stores, order.id);
  long long index = 0;
  NewTickets made(stores, order);
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}}))
    made.AddBundles(cell, cell.Int("nQuantity"), index);
  made.Store();
  return index;
}

namespace {

Reply TicketGenerate(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(IntText(GenerateTickets(stores, NeedOrderByNumber(stores, ParamText(c, "cWeave")))));
}

// Tickets for the pieces of each cell that have none yet.
Reply TicketUpdate(Context& c) {
  Stores stores = StoresOf(c);
  const Row order = NeedOrderById(stores, NeedParamInt(c, "nWeavID"));
  auto tickets = TicketsOf(stores, order.id);
  long long index = 0;
  // Numbering goes on from the highest number in use, not from the count of tickets: deletions and
  // merges leave gaps, and a count could then give a code that is taken.
  for (const auto& ticket : tickets) index = std::max(index, ticket.Int("nbarIndex"));
  const long long first = index;
  NewTickets made(stores, order);
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}})) {
    // Only regular tickets (bd 0) of the same row number and size count against the cell.
    // Re-issued ones repeat pieces that are ticketed already.
    long long ticketed = 0;
    for (const auto& ticket : tickets)
      if (ticket.Int("bd") == 0 && ticket.Int("nSeZu") == cell.Int("nRowNo") &&
          ticket.Text("cChiMa") == cell.Text("cChiMa"))
        ticketed += ticket.Int("nQuantity");
    // A cell of 100 pieces with 60 ticketed gets tickets for the other 40. If more is ticketed
    // than the cell holds, the difference is negative and nothing is added.
    made.AddBundles(cell, cell.Int("nQuantity") - ticketed, index);
  }
  made.Store();
  // index stood at first before the new tickets, so the difference is how many were made.
  return MakeSuccessRaw(IntText(index - first));
}

// Takes texts and integers alike and turns integers into decimal text, so Ids can read both 5 and
// "5" through it. An element of another type refuses the whole request.
std::vector<std::string> CodeArray(const rapidjson::Value& body) {
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  std::vector<std::string> codes;
  for (const auto& value : body.GetArray()) {
    if (value.IsString())
      codes.emplace_back(value.GetString(), value.GetStringLength());
    else if (value.IsInt64())
      codes.push_back(IntText(value.GetInt64()));
    else
      throw RequestError("数组元素必须是文本或整数");
  }
  return codes;
}

std::optional<Row> TicketByCode(Stores& stores, const std::string& code) {
  // An empty code is answered without a query, so tickets without a code are never matched by it.
  if (code.empty()) return std::nullopt;
  auto rows = stores.Rows("barcode", {{"cBarCode", code}});
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

// The by-id counterpart of TicketByCode that refuses instead of returning nothing. Handlers that
// change tickets also call it to make sure that the id exists.
Row NeedTicket(Stores& stores, long long id) {
  auto record = stores.Of("barcode").Get(id);
  if (!record) throw RequestError("牌仔不存在: " + IntText(id), kCodeRefused);
  std::vector<StoredRecord> one;
  one.push_back(std::move(*record));
  return std::move(Stores::Parse(std::move(one)).front());
}

Reply TicketMerge(Context& c) {
  Stores stores = StoresOf(c);
  const Row order = NeedOrderByNumber(stores, ParamText(c, "cWeav"));
  // The order of the codes matters: the ticket of the first code is kept and takes the pieces of
  // the others.
  const auto codes = CodeArray(c.Json());
  if (codes.size() < 2) throw RequestError("至少选择两张牌仔", kCodeRefused);
  std::vector<Row> tickets;
  for (const auto& code : codes) {
    auto ticket = TicketByCode(stores, code);
    if (!ticket || ticket->Int("nOrderId") != order.id) throw RequestError("牌仔不属于该加工单: " + code, kCodeRefused);
    if (Sent(*ticket)) throw RequestError("牌仔已发出，不能合并: " + code, kCodeRefused);
    // Each ticket is compared with the first one, which is enough to make them all alike. bd is
    // compared too, so a regular and a re-issued ticket cannot be merged.
    if (!tickets.empty() && (ticket->Int("nSeZu") != tickets.front().Int("nSeZu") ||
                             ticket->Text("cChiMa") != tickets.front().Text("cChiMa") ||
                             ticket->Text("cMainClrName") != tickets.front().Text("cMainClrName") ||
                             ticket->Text("cMatchClrName") != tickets.front().Text("cMatchClrName") ||
                             ticket->Int("bd") != tickets.front().Int("bd")))
      throw RequestError("只能合并同一颜色同一尺码的牌仔", kCodeRefused);
    tickets.push_back(std::move(*ticket));
  }
  long long pieces = 0;
  for (const auto& ticket : tickets) pieces += ticket.Int("nQuantity");
  // Starts at 1 because ticket 0 stays. By now all tickets have passed the checks, so no refusal
  // of this handler can follow a deletion.
  for (std::size_t i = 1; i < tickets.size(); ++i) stores.Of("barcode").Delete(tickets[i].id);
  // Only the sum is written to the kept ticket: 30, 20 and 50 pieces make it 100.
  rapidjson::Document change(rapidjson::kObjectType);
  change.AddMember("nQuantity", static_cast<int64_t>(pieces), change.GetAllocator());
  StoreRecord(stores.Of("barcode"), change, c.factory, tickets.front().id);
  return MakeEnvelope(kCodeOk, "合并成功", nullptr);
}

Reply TicketListByWeav(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = stores.Rows("order", {{"cWeaveOrder", ParamText(c, "cWeave")}});
  std::vector<Row> tickets;
  // An unknown order number gives an empty list here, not the refusal of NeedOrderByNumber.
  if (!rows.empty()) tickets = TicketsOf(stores, rows.front().id);
  return TicketArray(tickets);
}

// The ticket view's query: the order, the list-request body and nFlag1, the page's display filter
// (1 tickets not printed, 5 labels not printed, 2 unfinished, 3 unassigned, 4 finished). The
// fuzzy xmlFinished member ("1" finished, "0" not) is a state, matched exactly.
RecordQuery ViewQuery(Context& c, Stores& stores, ListBody& body, long long& orderId) {
  RecordStore& store = stores.Of("barcode");
  const Family& family = store.GetFamily();
  RecordQuery query;
  // The order's id alone: its document is not read.
  RecordStore& orders = stores.Of("order");
  RecordQuery byNumber;
  AddCondition(byNumber, MakeCondition(orders.GetFamily(), "cWeaveOrder", ParamText(c, "cWeave"), false));
  const std::vector<long long> ids = orders.SelectIds(byNumber);
  // With an unknown order the condition below is still added, with -1 as the id. Leaving it out
  // would open the view to the tickets of other orders.
  orderId = ids.empty() ? -1 : ids.front();
  AddCondition(query, MakeCondition(family, "nOrderId", IntText(orderId), false));
  const auto& json = c.Json(true);
  if (json.IsObject()) {
    rapidjson::Document copy;
    // The request's document is const and xmlFinished has to be taken out of it, so the work is
    // done on a copy.
    copy.CopyFrom(json, copy.GetAllocator());
    auto fuzzy = copy.FindMember("fuzzymatchMap");
    if (fuzzy != copy.MemberEnd() && fuzzy->value.IsObject()) {
      auto finished = fuzzy->value.FindMember("xmlFinished");
      if (finished != fuzzy->value.MemberEnd()) {
        const std::string state = ScalarText(finished->value).value_or("");
        if (state != "0" && state != "1") throw RequestError("xmlFinished 应为 \"0\" 或 \"1\"");
        AddCondition(query, MakeCondition(family, "xmlFinished", state, false));
        // Removed before ReadListBody sees the map, so that the state is not treated as a fuzzy
        // match as well.
        fuzzy->value.RemoveMember("xmlFinished");
      }
    }
    body = ReadListBody(copy, family, query);
    auto flag = copy.FindMember("nFlag1");
    // A missing nFlag1, or one that is not an integer, reads as 0 and adds no filter, like the
    // numbers not listed below.
    const long long shown = flag != copy.MemberEnd() && flag->value.IsInt64() ? flag->value.GetInt64() : 0;
    switch (shown) {
      case 1:
        AddCondition(query, MakeCondition(family, "nPrint", "0", false));
        break;
      case 5:
        AddCondition(query, MakeCondition(family, "nProductPrint", "0", false));
        break;
      case 2:
        AddCondition(query, MakeCondition(family, "xmlFinished", "0", false));
        break;
      case 3:
        AddCondition(query, MakeCondition(family, "cAssign", "", false));
        break;
      case 4:
        AddCondition(query, MakeCondition(family, "xmlFinished", "1", false));
        break;
      default:
        break;
    }
  }
  // Ticket number order is only the default; a sort field already set in the query is kept.
  if (!query.sortField) query.sortField = family.Find("nbarIndex");
  return query;
}

Reply TicketView(Context& c) {
  Stores stores = StoresOf(c);
  ListBody body;
  long long orderId = 0;
  RecordQuery query = ViewQuery(c, stores, body, orderId);
  // Copied before the paging is read, so the totals and nCount cover all pages of the filtered
  // view and not just the one returned.
  RecordQuery all = query;
  ReadPaging(c.Param("nPage"), c.Param("nSize"), query);
  auto tickets = Stores::Parse(stores.Of("barcode").Select(query));
  rapidjson::Document data2(rapidjson::kArrayType);
  rapidjson::Document totals;
  const std::string totalsText = stores.Of("barcode").Totals(all, body.statistics);
  totals.Parse(totalsText.c_str(), totalsText.size());
  // AddMember works only on an object, so totals that did not parse to one are replaced by an
  // empty object.
  if (!totals.IsObject()) totals.SetObject();
  long long ticketed = 0;
  RecordStore& store = stores.Of("barcode");
  // A second query by order alone: HasBarCodeCount sums the pieces of the whole order, whatever
  // filter the view has, while nCount follows the filter.
  RecordQuery ofOrder;
  AddCondition(ofOrder, MakeCondition(store.GetFamily(), "nOrderId", IntText(orderId), false));
  store.EachRow(ofOrder, {store.GetFamily().Find("nQuantity")},
                [&](const Statement& row) { ticketed += row.IsInteger(1) ? row.Int(1) : 0; });
  totals.AddMember("HasBarCodeCount", static_cast<int64_t>(ticketed), totals.GetAllocator());
  totals.AddMember("nCount", static_cast<int64_t>(stores.Of("barcode").Count(all)), totals.GetAllocator());
  // The totals live in another document, so they are copied with data2's allocator before they go
  // into the list.
  data2.PushBack(rapidjson::Value(totals, data2.GetAllocator()), data2.GetAllocator());
  return TicketArray(tickets, &data2);
}

Reply TicketViewCount(Context& c) {
  Stores stores = StoresOf(c);
  ListBody body;
  long long orderId = 0;
  RecordQuery query = ViewQuery(c, stores, body, orderId);
  // Counts over the same query as TicketView without paging, so the number agrees with its nCount.
  return MakeSuccessRaw(IntText(stores.Of("barcode").Count(query)));
}

Reply TicketOne(Context& c) {
  Stores stores = StoresOf(c);
  // cBarCode wins when both parameters are sent.
  const std::string code = ParamText(c, c.Param("cBarCode") ? "cBarCode" : "code");
  auto ticket = TicketByCode(stores, code);
  // A label's code answers its ticket, marked with the label's code and reprint flag.
  std::optional<Row> label;
  if (!ticket && !code.empty()) {
    auto labels = stores.Rows("label", {{"cProductCode", code}});
    if (!labels.empty()) {
      label = std::move(labels.front());
      ticket = TicketByCode(stores, label->Text("cBarCode"));
    }
  }
  // An unknown code is answered with success and no data, so the client has to check for a missing
  // ticket itself.
  if (!ticket) return MakeSuccess();
  rapidjson::Document out;
  rapidjson::Value value = ClientTicket(*ticket, out.GetAllocator());
  out.CopyFrom(value, out.GetAllocator());
  if (label) {
    auto& alloc = out.GetAllocator();
    // AddMember does not replace an existing member but adds a second one of the same name, hence
    // the removal first, here and for bd below.
    out.RemoveMember("cProductCode");
    out.AddMember("cProductCode", rapidjson::Value(label->Text("cProductCode").c_str(), alloc), alloc);
    out.RemoveMember("bd");
    out.AddMember("bd", static_cast<int64_t>(label->Int("bd")), alloc);
  }
  return MakeSuccess(&out);
}

// Reads the whole body before any handler acts on it: one element that is no integer refuses the
// request. The order of the ids is kept, and ReadVersions depends on that.
std::vector<long long> Ids(Context& c) {
  std::vector<long long> ids;
  for (const auto& text : CodeArray(c.Json())) {
    auto id = ParseInteger(text);
    if (!id) throw RequestError("id 必须是整数: " + text);
    ids.push_back(*id);
  }
  return ids;
}

Reply TicketCountOfOrders(Context& c) {
  Stores stores = StoresOf(c);
  long long count = 0;
  // An order without tickets, or an unknown order id, adds 0 and is not refused.
  for (long long id : Ids(c)) count += static_cast<long long>(TicketsOf(stores, id).size());
  return MakeSuccessRaw(IntText(count));
}

Reply TicketAssign(Context& c) {
  Stores stores = StoresOf(c);
  AssignTickets(stores, Ids(c), ParamText(c, "cAssignUserID"));
  return MakeSuccess();
}

Reply TicketAssignCount(Context& c) {
  Stores stores = StoresOf(c);
  long long assigned = 0;
  // The comparison gives 0 or 1, so the sum counts the tickets that have a worker. An unknown
  // ticket id refuses the request.
  for (long long id : Ids(c)) assigned += !NeedTicket(stores, id).Text("cAssign").empty();
  return MakeSuccessRaw(IntText(assigned));
}

Reply TicketStaffWork(Context& c) {
  Stores stores = StoresOf(c);
  const std::string from = ParamText(c, "cDateStart"), to = ParamText(c, "cDateEnd");
  const bool completed = ParamFlag(c, "bCompleted");
  std::vector<Row> chosen;
  for (auto& ticket : stores.Rows("barcode", {{"cAssign", ParamText(c, "cUserID")}}, "nbarIndex")) {
    // The first ten characters of a stamp such as 2024-05-01 08:30:00 are the day. Days in this
    // form sort as text just as they do in time.
    const std::string day = ticket.Text("dDate").substr(0, 10);
    // Both bounds are inclusive, and an empty one leaves its side open.
    if ((!from.empty() && day < from) || (!to.empty() && day > to)) continue;
    if ((ticket.Int("xmlFinished") != 0) != completed) continue;
    chosen.push_back(std::move(ticket));
  }
  return TicketArray(chosen);
}

// Per worker of the factory holding tickets: how many tickets (PaiZiShu) and pieces (nQuantity)
// are still to do or done (bCompleted), over one order (bThisOrder with cWeaveOrder) or all.
Reply TicketStaffStatistics(Context& c) {
  Stores stores = StoresOf(c);
  const bool completed = ParamFlag(c, "bCompleted");
  const bool thisOrder = ParamFlag(c, "bThisOrder");
  const std::string order = ParamText(c, "cWeaveOrder");
  std::vector<std::pair<const char*, std::string>> filters;
  // Without bThisOrder the filter list stays empty and the tickets of all orders are read.
  if (thisOrder) filters.emplace_back("cWeaveOrder", order);
  std::map<std::string, std::pair<long long, long long>> counts;  // user id -> tickets, pieces
  for (auto& ticket : stores.Rows("barcode", filters, "nbarIndex")) {
    const std::string worker = ticket.Text("cAssign");
    if (worker.empty() || (ticket.Int("xmlFinished") != 0) != completed) continue;
    // A worker's first ticket creates the entry with both counts at 0. The references then change
    // the entry in the map itself.
    auto& [tickets, pieces] = counts[worker];
    ++tickets;
    pieces += ticket.Int("nQuantity");
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const auto& [worker, figures] : counts) {
    // Workers without a user record are left out, so the figures listed can add up to less than
    // the tickets assigned.
    if (!FindRecord(stores.Of("user"), "cUserID", worker)) continue;
    rapidjson::Value item(rapidjson::kObjectType);
    item.AddMember("cUserID", rapidjson::Value(worker.c_str(), alloc), alloc);
    item.AddMember("PaiZiShu", static_cast<int64_t>(figures.first), alloc);
    item.AddMember("nQuantity", static_cast<int64_t>(figures.second), alloc);
    out.PushBack(item, alloc);
  }
  return MakeSuccess(&out);
}

Reply TicketListByIds(Context& c) {
  Stores stores = StoresOf(c);
  std::vector<Row> tickets;
  for (long long id : Ids(c)) {
    auto record = stores.Of("barcode").Get(id);
    // Ids without a ticket are skipped rather than refused, so the reply can be shorter than the
    // request. The tickets come in the order of the ids.
    if (!record) continue;
    std::vector<StoredRecord> one;
    one.push_back(std::move(*record));
    tickets.push_back(std::move(Stores::Parse(std::move(one)).front()));
  }
  return TicketArray(tickets);
}

// Adds one to the counter named by field on each ticket listed. The ticket is read anew for each
// id, so an id listed twice is counted twice. field must outlive the change document, which keeps
// only its pointer; both callers pass literals.
Reply CountPrint(Context& c, const char* field) {
  Stores stores = StoresOf(c);
  const long long order = NeedParamInt(c, "nWeavID");
  long long counted = 0;
  for (long long id : Ids(c)) {
    Row ticket = NeedTicket(stores, id);
    if (ticket.Int("nOrderId") != order) throw RequestError("牌仔不属于该加工单: " + IntText(id), kCodeRefused);
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember(rapidjson::StringRef(field), static_cast<int64_t>(ticket.Int(field) + 1), change.GetAllocator());
    StoreRecord(stores.Of("barcode"), change, c.factory, id);
    ++counted;
  }
  return MakeSuccessRaw(IntText(counted));
}

Reply TicketPrinted(Context& c) { return CountPrint(c, "nPrint"); }
Reply TicketLabelsPrinted(Context& c) { return CountPrint(c, "nProductPrint"); }

// In use: printed, sent out or delivered, as far as the flags ask (all three without flags).
Reply TicketBusy(Context& c, bool flags, bool oneCode) {
  Stores stores = StoresOf(c);
  const long long orderId = NeedParamInt(c, "nOrderId");
  // Called only for its refusal of an unknown order; the row itself is not needed.
  NeedOrderById(stores, orderId);
  const bool print = !flags || ParamFlag(c, "bCheckPrint");
  const bool send = !flags || ParamFlag(c, "bCheckSend");
  const bool deliver = !flags || ParamFlag(c, "bCheckDeliver");
  std::string code = oneCode ? ParamText(c, "cCode") : "";
  // nType 1: the code is a garment label's; its ticket is asked about.
  if (oneCode && ParseInteger(ParamText(c, "nType")).value_or(0) == 1) code = TicketCodeOfLabel(stores, code);
  long long busy = 0;
  for (const auto& ticket : TicketsOf(stores, orderId)) {
    if (oneCode && ticket.Text("cBarCode") != code) continue;
    // The three tests join into one truth value, so a ticket that is both printed and sent still
    // counts once.
    busy += (print && ticket.Int("nPrint") > 0) || (send && Sent(ticket)) || (deliver && ticket.Int("bDelivered") != 0);
  }
  return MakeSuccessRaw(IntText(busy));
}

// The first of three variants: this one checks everything on the order, the second what the flags
// ask, and the third the same for a single code.
Reply TicketBusy1(Context& c) { return TicketBusy(c, false, false); }
Reply TicketBusy2(Context& c) { return TicketBusy(c, true, false); }
Reply TicketBusy3(Context& c) { return TicketBusy(c, true, true); }

// The code of a garment label's ticket.
Reply LabelTicket(Context& c) {
  Stores stores = StoresOf(c);
  // An empty result is taken as "no such label" and refused.
  const std::string ticket = TicketCodeOfLabel(stores, ParamText(c, "cCode"));
  if (ticket.empty()) throw RequestError("吊牌不存在: " + ParamText(c, "cCode"), kCodeRefused);
  rapidjson::Document data;
  data.SetString(ticket.c_str(), data.GetAllocator());
  return MakeSuccess(&data);
}

// Packages and pieces of the regular tickets the view's filters select, and the pieces of the
// re-issued ones (bd 1) among them.
Reply TicketPackageQuantity(Context& c) {
  Stores stores = StoresOf(c);
  ListBody body;
  long long orderId = 0;
  RecordQuery query = ViewQuery(c, stores, body, orderId);
  long long packages = 0, pieces = 0, reissued = 0;
  RecordStore& store = stores.Of("barcode");
  const Family& family = store.GetFamily();
  // Column 1 is bd and column 2 nQuantity, after the row id in column 0. ViewQuery sets no paging,
  // so the sums run over all tickets selected.
  store.EachRow(query, {family.Find("bd"), family.Find("nQuantity")}, [&](const Statement& row) {
    const long long quantity = row.IsInteger(2) ? row.Int(2) : 0;
    if (row.IsInteger(1) && row.Int(1) != 0) {
      reissued += quantity;
      return;
    }
    // Reached by regular tickets only. Bundles of 50 and 50 with a re-issued one of 3 give
    // nPackage 2, nQuantity 100 and replayNum 3.
    ++packages;
    pieces += quantity;
  });
  return MakeSuccessRaw("[{\"nPackage\":" + IntText(packages) + ",\"nQuantity\":" + IntText(pieces) +
                        ",\"replayNum\":" + IntText(reissued) + "}]");
}

constexpr char kStaleTicketRemark[] = "牌仔已被他人修改，请刷新后再设置备注";

// The versions a page read with the tickets (cVersions: one per id, in the order of the ids);
// nothing when the client sends none.
std::optional<std::vector<long long>> ReadVersions(Context& c, size_t count) {
  const std::string* text = c.Param("cVersions");
  if (!text) return std::nullopt;
  std::vector<long long> versions;
  size_t start = 0;
  // The bound includes size, so a trailing comma is read as one more, empty item and refused: "3,"
  // fails at start 2. An empty text gives no versions at all, which fits only an empty id list.
  while (start <= text->size() && !text->empty()) {
    const size_t comma = std::min(text->find(',', start), text->size());
    const auto version = ParseInteger(Trim(text->substr(start, comma - start)));
    if (!version) throw RequestError("cVersions 必须是逗号分隔的整数");
    versions.push_back(*version);
    start = comma + 1;
  }
  // The versions are matched to the ids by position, so a different count could compare a ticket
  // with another one's version.
  if (versions.size() != count) throw RequestError("cVersions 的个数必须与牌仔 id 的个数相同");
  return versions;
}

// The remark is saved whole, and each save counts the ticket's version on. When the page read an
// older version of one of the tickets, nothing is saved, so that no one's remark is lost
// unnoticed; a client that sends no versions is not asked.
Reply TicketSetRemark(Context& c) {
  Stores stores = StoresOf(c);
  const std::string* remark = c.Param("cRemark");
  const auto ids = Ids(c);
  const auto versions = ReadVersions(c, ids.size());
  // The first pass reads and checks all tickets and the second one writes. A single loop would
  // already have saved some remarks when it met a stale ticket.
  std::vector<long long> stored;
  for (size_t i = 0; i < ids.size(); ++i) {
    // A ticket whose remark was never set may lack nVersion and then reads as version 0.
    stored.push_back(NeedTicket(stores, ids[i]).Int("nVersion"));
    // If the page read version 4 and the ticket now stands at 5, someone has saved in between and
    // the request is refused.
    if (versions && (*versions)[i] != stored.back()) throw RequestError(kStaleTicketRemark, kCodeRefused);
  }
  for (size_t i = 0; i < ids.size(); ++i) {
    rapidjson::Document change(rapidjson::kObjectType);
    auto& alloc = change.GetAllocator();
    // A request without cRemark stores an empty remark and so clears the old one.
    change.AddMember("cRemark", rapidjson::Value(remark ? remark->c_str() : "", alloc), alloc);
    change.AddMember("nVersion", static_cast<int64_t>(stored[i] + 1), alloc);
    StoreRecord(stores.Of("barcode"), change, c.factory, ids[i]);
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(ids.size())));
}

// Printing alone does not make a ticket count as in use here, unlike in TicketBusy.
bool InUse(const Row& ticket) { return Sent(ticket) || ticket.Int("bDelivered") != 0; }

// Labels are tied to their ticket by its row id, not by its code, so TicketSplit has to change
// this link when it moves labels.
std::vector<Row> LabelsOfTicket(Stores& stores, long long ticketId) {
  return stores.Rows("label", {{"nbaoCodeID", IntText(ticketId)}});
}

// Lowers (or raises) the order's cell of the ticket's colour group and size, and the order's
// production pieces, by the pieces given.
void ChangeOrderCell(Stores& stores, const Row& order, const Row& ticket, long long delta) {
  // Order, row number and size pick out the cell. Only the first match is changed, which is why
  // the loop ends with a break.
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order.id)},
                                                     {"nRowNo", IntText(ticket.Int("nSeZu"))},
                                                     {"cChiMa", ticket.Text("cChiMa")}})) {
    rapidjson::Document change(rapidjson::kObjectType);
    // Held at 0 or above: a cell of 120 pieces goes to 70 for a delta of -50, and to 0 for -150.
    change.AddMember("nQuantity", static_cast<int64_t>(std::max(0LL, cell.Int("nQuantity") + delta)),
                     change.GetAllocator());
    StoreRecord(stores.Of("order_cell"), change, stores.Factory(), cell.id);
    break;
  }
  rapidjson::Document change(rapidjson::kObjectType);
  // The new total is worked out from the order row passed in, not from the stored one, so the
  // caller has to pass a row read after the last change.
  change.AddMember("nTotalQuantity", static_cast<int64_t>(std::max(0LL, order.Int("nTotalQuantity") + delta)),
                   change.GetAllocator());
  StoreRecord(stores.Of("order"), change, stores.Factory(), order.id);
}

// Deletes the tickets and their labels; the order's cells lose the pieces of its regular ones.
// Refused whole when one of them is in use or not of the order.
Reply TicketDeleteById(Context& c) {
  Stores stores = StoresOf(c);
  const long long orderId = NeedParamInt(c, "nWeavID");
  const auto ids = Ids(c);
  std::vector<Row> tickets;
  // All tickets are checked before the loop below deletes the first one, which is what makes the
  // refusal cover the whole request.
  for (long long id : ids) {
    Row ticket = NeedTicket(stores, id);
    if (ticket.Int("nOrderId") != orderId)
      throw RequestError("牌仔不属于该加工单: " + ticket.Text("cBarCode"), kCodeRefused);
    if (InUse(ticket))
      throw RequestError("牌仔[" + ticket.Text("cBarCode") + "]已收发或者已入库发货，禁止删除", kCodeRefused);
    tickets.push_back(std::move(ticket));
  }
  for (const auto& ticket : tickets) {
    // The labels go before their ticket, so none is left pointing to a deleted row.
    for (const auto& label : LabelsOfTicket(stores, ticket.id)) stores.Of("label").Delete(label.id);
    stores.Of("barcode").Delete(ticket.id);
    // Re-issued tickets never added pieces to the cells, so only regular ones take some away. The
    // order is read again for each ticket: two tickets of 50 take a total of 300 to 250 and then
    // 200, while a row read once would give 250 twice.
    if (ticket.Int("bd") == 0)
      ChangeOrderCell(stores, NeedOrderById(stores, orderId), ticket, -ticket.Int("nQuantity"));
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(tickets.size())));
}

Row NeedTicketByCode(Stores& stores, const std::string& code) {
  auto ticket = TicketByCode(stores, code);
  if (!ticket) throw RequestError("牌仔不存在: " + code, kCodeRefused);
  return std::move(*ticket);
}

// data: a non-empty text when the ticket or one of its labels was printed.
Reply TicketCheckSplit(Context& c) {
  Stores stores = StoresOf(c);
  const Row ticket = NeedTicketByCode(stores, ParamText(c, "cBarCode"));
  // nPrint counts prints of the ticket and nProductPrint those of its labels. The labels' own
  // counters are checked as well in the next line.
  bool printed = ticket.Int("nPrint") > 0 || ticket.Int("nProductPrint") > 0;
  for (const auto& label : LabelsOfTicket(stores, ticket.id)) printed = printed || label.Int("nPrint") > 0;
  rapidjson::Document data;
  data.SetString(printed ? "牌仔(烟治)已打印" : "", data.GetAllocator());
  return MakeSuccess(&data);
}

// One ticket into two packages: the ticket keeps the first, a new ticket of the order's next
// number takes the second with the labels beyond the first package's.
Reply TicketSplit(Context& c) {
  Stores stores = StoresOf(c);
  Row ticket = NeedTicketByCode(stores, ParamText(c, "cBarCode"));
  const long long first = NeedParamInt(c, "nPackage1Num"), second = NeedParamInt(c, "nPackage2Num");
  // Both packages need at least one piece and must use up the ticket exactly: 100 can become 60
  // and 40, but not 60 and 30.
  if (first <= 0 || second <= 0 || first + second != ticket.Int("nQuantity"))
    throw RequestError("拆分件数须大于0且合计为牌仔件数 " + IntText(ticket.Int("nQuantity")), kCodeRefused);
  if (InUse(ticket)) throw RequestError("牌仔已收发，不能拆分: " + ticket.Text("cBarCode"), kCodeRefused);
  const Row order = NeedOrderById(stores, ticket.Int("nOrderId"));
  long long index = 0;
  // The highest number among all tickets of the order, re-issued ones included, since they share
  // one numbering and the code is built from it.
  for (const auto& other : TicketsOf(stores, order.id)) index = std::max(index, other.Int("nbarIndex"));
  ++index;
  char code[96];
  std::snprintf(code, sizeof code, "%sP%04lld", order.Text("cWeaveOrder").c_str(), index);
  rapidjson::Document made;
  // Starting from a full copy keeps colours, size, worker and remark. Only the members replaced
  // below differ between the two tickets.
  made.CopyFrom(ticket.doc, made.GetAllocator());
  auto& alloc = made.GetAllocator();
  // The copy must not carry the row id of the ticket it came from.
  made.RemoveMember("ID");
  // Removes the member before adding it, because AddMember would leave two of the same name. The
  // names are literals, so StringRef need not copy them.
  auto set = [&](const char* name, rapidjson::Value value) {
    made.RemoveMember(name);
    made.AddMember(rapidjson::StringRef(name), value, alloc);
  };
  set("cBarCode", rapidjson::Value(code, alloc));
  set("cBarIndex", rapidjson::Value(IntText(index).c_str(), alloc));
  set("nbarIndex", rapidjson::Value(static_cast<int64_t>(index)));
  set("nQuantity", rapidjson::Value(static_cast<int64_t>(second)));
  // Stored with id 0 as a new record. The id it gets is needed below to link the labels to it.
  const long long madeId = StoreRecord(stores.Of("barcode"), made, stores.Factory(), 0);
  rapidjson::Document kept(rapidjson::kObjectType);
  kept.AddMember("nQuantity", static_cast<int64_t>(first), kept.GetAllocator());
  StoreRecord(stores.Of("barcode"), kept, stores.Factory(), ticket.id);
  auto labels = LabelsOfTicket(stores, ticket.id);
  // Row ids give the labels a fixed order, so which ones stay with the first package does not
  // depend on how the query returned them.
  std::sort(labels.begin(), labels.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
  // The first package keeps labels 0 to first - 1. With 60 and 40 pieces and 100 labels, 60 to 99
  // move; with 60 labels or fewer none does.
  for (std::size_t i = static_cast<std::size_t>(first); i < labels.size(); ++i) {
    rapidjson::Document moved(rapidjson::kObjectType);
    auto& a = moved.GetAllocator();
    // Both links change together: LabelsOfTicket goes by nbaoCodeID, while TicketOne finds the
    // ticket through the label's cBarCode.
    moved.AddMember("nbaoCodeID", static_cast<int64_t>(madeId), a);
    moved.AddMember("cBarCode", rapidjson::Value(code, a), a);
    StoreRecord(stores.Of("label"), moved, stores.Factory(), labels[i].id);
  }
  rapidjson::Document data;
  data.SetString(code, data.GetAllocator());
  return MakeSuccess(&data);
}

// Re-issued tickets (bd 1): one per item of the pieces given, numbered on from the order's highest
// ticket number in the order sent. The size arrives URL-escaped. Refused whole for an unknown
// colour group, a size the group lacks or more pieces than the group has of that size. data: the
// new codes.
Reply TicketReissue(Context& c) {
  Stores stores = StoresOf(c);
  const Row order = NeedOrderById(stores, NeedParamInt(c, "nWeavID"));
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  const auto cells = stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}});
  // The pointers lead into cells, which therefore has to stay alive and unchanged until the
  // tickets are made.
  std::vector<std::pair<const Row*, long long>> items;
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("数组元素必须是对象");
    // A missing member reads as empty text, which ParseInteger refuses, so absent and malformed
    // numbers end in the same error below.
    auto member = [&](const char* name) {
      auto it = item.FindMember(name);
      return it != item.MemberEnd() ? ScalarText(it->value).value_or("") : std::string();
    };
    const auto group = ParseInteger(member("nseZu"));
    const auto pieces = ParseInteger(member("nquantity"));
    if (!group || !pieces || *pieces <= 0) throw RequestError("nseZu 与 nquantity 须为整数, nquantity 大于 0");
    // A plus is kept as it is, since sizes may contain one: both "XL+" and "XL%2B" give XL+.
    const std::string size = UrlDecode(member("cchiMa"), false);
    const Row* found = nullptr;
    // known is kept apart from found, so that a missing colour group and a size the group lacks
    // are refused with different messages.
    bool known = false;
    for (const auto& cell : cells) {
      if (cell.Int("nRowNo") != *group) continue;
      known = true;
      if (cell.Text("cChiMa") == size) found = &cell;
    }
    if (!known) throw RequestError("色组不存在: " + IntText(*group), kCodeRefused);
    if (!found || *pieces > found->Int("nQuantity")) throw RequestError(size + " 补打件数超出生产件数", kCodeRefused);
    items.emplace_back(found, *pieces);
  }
  long long index = 0;
  for (const auto& ticket : TicketsOf(stores, order.id)) index = std::max(index, ticket.Int("nbarIndex"));
  const std::string stamp = NowText();
  rapidjson::Document codes(rapidjson::kArrayType);
  NewTickets made(stores, order);
  for (const auto& [cell, pieces] : items) {
    // The item's pieces go on one ticket, not split by the bundle size as AddBundles does. The 1
    // marks it as re-issued, which also keeps it from getting labels.
    const std::string code = made.Add(*cell, pieces, index, 1, stamp);
    codes.PushBack(rapidjson::Value(code.c_str(), codes.GetAllocator()), codes.GetAllocator());
  }
  // Stores the last, partly filled batch; without it the codes in the reply could name tickets
  // that do not exist.
  made.Store();
  return MakeSuccess(&codes);
}

// The codes of a list of quoted codes: 'c1','c2' gives c1 and c2; a code may hold quotes itself.
std::vector<std::string> QuotedCodes(const std::string& list) {
  if (list.size() < 2 || list.front() != '\'' || list.back() != '\'')
    throw RequestError("cBarCode 应为 'code1','code2' 的形式");
  const std::string inner = list.substr(1, list.size() - 2);
  std::vector<std::string> codes;
  for (std::size_t start = 0;;) {
    // The cut is at the three characters ',' together, so a lone quote within a code does not
    // split it. 'A1','B2' leaves A1','B2 after the outer quotes; the cut is at 2 and the next code
    // starts at 5.
    const std::size_t cut = inner.find("','", start);
    codes.push_back(inner.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
    if (cut == std::string::npos) break;
    start = cut + 3;
  }
  return codes;
}

// Deletes re-issued tickets by code, each code looked up as a value. Refused whole for a code
// that is no re-issued ticket of the factory or one that was sent or delivered.
Reply TicketDeleteByCode(Context& c) {
  Stores stores = StoresOf(c);
  std::vector<Row> tickets;
  for (const auto& code : QuotedCodes(ParamText(c, "cBarCode"))) {
    auto ticket = TicketByCode(stores, code);
    if (!ticket) throw RequestError("牌仔不存在: " + code, kCodeRefused);
    // Regular tickets are refused because their pieces count in the order's cells, and this
    // handler does not adjust those.
    if (ticket->Int("bd") != 1) throw RequestError("只能删除补打牌仔: " + code, kCodeRefused);
    if (InUse(*ticket)) throw RequestError("牌仔[" + code + "]已收发或者已入库发货，禁止删除", kCodeRefused);
    tickets.push_back(std::move(*ticket));
  }
  // Runs only after all codes have passed the checks above.
  for (const auto& ticket : tickets) {
    for (const auto& label : LabelsOfTicket(stores, ticket.id)) stores.Of("label").Delete(label.id);
    stores.Of("barcode").Delete(ticket.id);
  }
  return MakeSuccessRaw(IntText(static_cast<long long>(tickets.size())));
}

// The pieces ticketed on the whole order of one cell ("HasBarCodeCount"; 0 for an unknown cell).
Reply TicketCountOfCellOrder(Context& c) {
  Stores stores = StoresOf(c);
  long long ticketed = 0;
  if (auto cell = stores.Of("order_cell").Get(NeedParamInt(c, "nDetailID"))) {
    auto rows = Stores::Parse([&] {
      std::vector<StoredRecord> one;
      one.push_back(std::move(*cell));
      return one;
    }());
    // The cell serves only to find its order: the sum covers all tickets of that order, re-issued
    // ones too.
    for (const auto& ticket : TicketsOf(stores, rows.front().Int("nOrderId"))) ticketed += ticket.Int("nQuantity");
  }
  rapidjson::Document out(rapidjson::kObjectType);
  out.AddMember("HasBarCodeCount", static_cast<int64_t>(ticketed), out.GetAllocator());
  return MakeSuccess(&out);
}

}  // namespace

void AssignTickets(Stores& stores, const std::vector<long long>& ids, const std::string& worker) {
  std::string name;
  // An empty worker skips the lookup, and both cAssign and cAssignName are then stored empty,
  // which takes the tickets back from whoever had them.
  if (!worker.empty()) {
    auto user = FindRecord(stores.Of("user"), "cUserID", worker);
    if (!user) throw RequestError("员工不存在: " + worker, kCodeRefused);
    rapidjson::Document doc;
    doc.Parse(user->json.c_str(), user->json.size());
    // A user record without a text cUserName leaves name empty, and the assignment still goes
    // through.
    if (doc.IsObject() && doc.HasMember("cUserName") && doc["cUserName"].IsString())
      name = doc["cUserName"].GetString();
  }
  for (long long id : ids) {
    // The row is not used: the call refuses an id without a ticket before anything is stored under
    // it.
    NeedTicket(stores, id);
    rapidjson::Document change(rapidjson::kObjectType);
    auto& alloc = change.GetAllocator();
    change.AddMember("cAssign", rapidjson::Value(worker.c_str(), alloc), alloc);
    change.AddMember("cAssignName", rapidjson::Value(name.c_str(), alloc), alloc);
    StoreRecord(stores.Of("barcode"), change, stores.Factory(), id);
  }
}

// In these entries the second value is true for the handlers that store or delete records and
// false for those that only read. A handler that starts writing has to change its entry too.
void RegisterTicketHandlers(CustomHandlers& handlers) {
  handlers["ticketPackageQuantity"] = {TicketPackageQuantity, false};
  handlers["ticketSetRemark"] = {TicketSetRemark, true};
  handlers["ticketDeleteById"] = {TicketDeleteById, true};
  handlers["ticketCheckSplit"] = {TicketCheckSplit, false};
  handlers["ticketSplit"] = {TicketSplit, true};
  handlers["ticketGenerate"] = {TicketGenerate, true};
  handlers["ticketUpdate"] = {TicketUpdate, true};
  handlers["ticketMerge"] = {TicketMerge, true};
  handlers["ticketListByWeav"] = {TicketListByWeav, false};
  handlers["ticketView"] = {TicketView, false};
  handlers["ticketViewCount"] = {TicketViewCount, false};
  handlers["ticketOne"] = {TicketOne, false};
  handlers["ticketCountOfOrders"] = {TicketCountOfOrders, false};
  handlers["ticketAssign"] = {TicketAssign, true};
  handlers["ticketAssignCount"] = {TicketAssignCount, false};
  handlers["ticketStaffWork"] = {TicketStaffWork, false};
  handlers["ticketStaffStatistics"] = {TicketStaffStatistics, false};
  handlers["ticketListByIds"] = {TicketListByIds, false};
  handlers["ticketPrinted"] = {TicketPrinted, true};
  handlers["ticketLabelsPrinted"] = {TicketLabelsPrinted, true};
  handlers["ticketBusy"] = {TicketBusy1, false};
  handlers["ticketBusy2"] = {TicketBusy2, false};
  handlers["ticketBusy3"] = {TicketBusy3, false};
  handlers["labelTicket"] = {LabelTicket, false};
  handlers["ticketReissue"] = {TicketReissue, true};
  handlers["ticketDeleteByCode"] = {TicketDeleteByCode, true};
  handlers["ticketCountOfCellOrder"] = {TicketCountOfCellOrder, false};
  RegisterLabelHandlers(handlers);
}

}  // namespace loomserve
