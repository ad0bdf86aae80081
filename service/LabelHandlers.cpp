// Garment labels (family "label"): one per piece of each bundle ticket, made with the tickets;
// re-issued labels; the label pages and counts; a label's ticket.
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

constexpr const char* kLabel = "label";

// Copied from the ticket to its labels under the same names by LabelOf.
const char* const kColours[] = {"cMainClrName",  "cMainClrCylinder",  "cMainClrInfo",
                                "cMatchClrName", "cMatchClrCylinder", "cMatchClrInfo"};

// A label as the client reads it: its id, and bTrans once its ticket is sent or received.
rapidjson::Value ClientLabel(Row& label, const std::map<long long, bool>& sentTickets,
                             rapidjson::Document::AllocatorType& alloc) {
  // A deep copy in the reply's allocator. ID and bTrans are removed before they are added, because
  // AddMember does not look for an existing name and would leave two.
  rapidjson::Value out(label.doc, alloc);
  out.RemoveMember("ID");
  out.AddMember("ID", static_cast<int64_t>(label.id), alloc);
  auto sent = sentTickets.find(label.Int("nbaoCodeID"));
  out.RemoveMember("bTrans");
  // A label whose ticket no longer exists reads 0.
  out.AddMember("bTrans", sent != sentTickets.end() && sent->second ? 1 : 0, alloc);
  return out;
}

// Reads the tickets once, without a filter, so that a list of labels needs no lookup per label.
std::map<long long, bool> SentTickets(Stores& stores) {
  std::map<long long, bool> sent;
  for (const auto& ticket : stores.Rows("barcode", {})) sent[ticket.id] = ticket.Int("bSent") != 0;
  return sent;
}

Reply LabelArray(Stores& stores, std::vector<Row>& labels, const rapidjson::Value* data2 = nullptr) {
  const auto sent = SentTickets(stores);
  rapidjson::Document out(rapidjson::kArrayType);
  // Each value is built with the allocator of the array it goes into, since PushBack moves it
  // without copying its memory.
  for (auto& label : labels) out.PushBack(ClientLabel(label, sent, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out, data2);
}

// 12 and "12" give the same text; a fraction, a boolean or null gives an empty one.
std::string ValueText(const rapidjson::Value& value) {
  if (value.IsString()) return value.GetString();
  if (value.IsInt64()) return IntText(value.GetInt64());
  return "";
}

// The labels the list body finds: exact members (nBarCodeID is the ticket's id), fuzzy members
// as parts of the text; nFlag1 1 the labels never printed, 2 the printed ones.
std::vector<Row> SearchLabels(Stores& stores, const rapidjson::Value& body) {
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  std::vector<std::pair<const char*, std::string>> exact;
  std::vector<std::pair<std::string, std::string>> fuzzy;
  const Family& family = stores.Of(kLabel).GetFamily();
  if (auto it = body.FindMember("exactMatchMap"); it != body.MemberEnd() && it->value.IsObject())
    for (const auto& m : it->value.GetObject()) {
      // A label holds its ticket's id under another name than the one the client filters by.
      const std::string name = m.name.GetString() == std::string("nBarCodeID") ? "nbaoCodeID" : m.name.GetString();
      const FieldDef* field = family.Find(name);
      if (!field) throw RequestError("未知字段: " + name);
      // The pointer kept is to the family's own field name; the local name is gone when this turn
      // of the loop ends.
      exact.emplace_back(field->name.c_str(), ValueText(m.value));
    }
  if (auto it = body.FindMember("fuzzymatchMap"); it != body.MemberEnd() && it->value.IsObject())
    for (const auto& m : it->value.GetObject()) fuzzy.emplace_back(m.name.GetString(), ValueText(m.value));
  long long flag = 0;
  // The flag counts only as a JSON integer: "1" sent as a text leaves it 0, which filters nothing.
  if (auto it = body.FindMember("nFlag1"); it != body.MemberEnd() && it->value.IsInt64()) flag = it->value.GetInt64();
  std::vector<Row> found;
  for (auto& label : stores.Rows(kLabel, exact)) {
    // A flag other than 0, 1 or 2 keeps no label.
    bool keep = flag == 0 || (flag == 1 && label.Int("nPrint") == 0) || (flag == 2 && label.Int("nPrint") > 0);
    // The fuzzy conditions must all hold. An empty text is found in every text, so it excludes
    // nothing.
    for (const auto& [name, text] : fuzzy) keep = keep && label.Text(name.c_str()).find(text) != std::string::npos;
    if (keep) found.push_back(std::move(label));
  }
  return found;
}

Reply LabelPage(Context& c) {
  Stores stores = StoresOf(c);
  auto labels = SearchLabels(stores, c.Json());
  const long long page = ParamIntOr(c, "nPage", 1), size = ParamIntOr(c, "nSize", 0);
  if (page < 1 || size < 0) throw RequestError("nPage 从 1 起, nSize 不能为负");
  rapidjson::Document data2(rapidjson::kArrayType);
  rapidjson::Value sums(rapidjson::kObjectType);
  long long printed = 0;
  // Summed over all labels found, not just the page shown, and before the loop below moves rows
  // out of the vector.
  for (const auto& label : labels) printed += label.Int("nPrint");
  sums.AddMember("nPrint", static_cast<int64_t>(printed), data2.GetAllocator());
  data2.PushBack(sums, data2.GetAllocator());
  std::vector<Row> shown;
  // Page 3 of size 20 starts at index 40 and ends before 60; a start past the end gives an empty
  // page. Size 0 shows everything, whatever the page.
  const std::size_t first = size > 0 ? static_cast<std::size_t>((page - 1) * size) : 0;
  for (std::size_t i = first; i < labels.size() && (size == 0 || i < first + static_cast<std::size_t>(size)); ++i)
    shown.push_back(std::move(labels[i]));
  return LabelArray(stores, shown, &data2);
}

// Runs the same search as LabelPage, so the count matches its list before paging.
Reply LabelCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(IntText(static_cast<long long>(SearchLabels(stores, c.Json()).size())));
}

Reply LabelsOfOrder(Context& c) {
  Stores stores = StoresOf(c);
  const std::string order = ParamText(c, "nWeavID");
  // The check only makes sure the text is a whole number; the text itself goes into the filter.
  if (!ParseInteger(order)) throw RequestError("缺少 nWeavID");
  auto labels = stores.Rows(kLabel, {{"nOrderId", order}});
  return LabelArray(stores, labels);
}

// nFilterBD 1: only labels made with their ticket, not re-issued ones.
Reply LabelByCode(Context& c) {
  Stores stores = StoresOf(c);
  std::vector<std::pair<const char*, std::string>> filters = {{"cProductCode", ParamText(c, "cCode")}};
  // MakeLabels stores bd 0 and LabelReissue stores 1.
  if (ParamIntOr(c, "nFilterBD", 0) == 1) filters.emplace_back("bd", "0");
  auto labels = stores.Rows(kLabel, filters);
  // An unknown code is answered as a success without data, not as an error.
  if (labels.empty()) return MakeSuccess();
  const auto sent = SentTickets(stores);
  rapidjson::Document out;
  rapidjson::Value label = ClientLabel(labels.front(), sent, out.GetAllocator());
  // Swapping through the base class makes the label the document's root, while its memory stays
  // with the document's own allocator.
  static_cast<rapidjson::Value&>(out).Swap(label);
  return MakeSuccess(&out);
}

// A label of the ticket as it is stored.
rapidjson::Document LabelOf(const Row& order, const Row& ticket, const std::string& code, int reissued) {
  rapidjson::Document label(rapidjson::kObjectType);
  auto& alloc = label.GetAllocator();
  auto text = [&](const char* name, const std::string& value) {
    // Both name and value are copied into the document, as the texts passed in are mostly
    // temporaries.
    label.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  text("cProductCode", code);
  for (const char* colour : kColours) text(colour, ticket.Text(colour));
  text("cChiMa", ticket.Text("cChiMa"));
  text("cWeaveOrder", order.Text("cWeaveOrder"));
  // The ticket's code is stored with the label, so TicketCodeOfLabel needs no look at the ticket.
  text("cBarCode", ticket.Text("cBarCode"));
  text("dDate", NowText());
  label.AddMember("nbaoCodeID", static_cast<int64_t>(ticket.id), alloc);
  label.AddMember("nOrderId", static_cast<int64_t>(order.id), alloc);
  label.AddMember("nSeZu", static_cast<int64_t>(ticket.Int("nSeZu")), alloc);
  label.AddMember("bd", reissued, alloc);
  label.AddMember("nFinishState", 0, alloc);
  return label;
}

long long StoreLabel(Stores& stores, const Row& order, const Row& ticket, const std::string& code, int reissued) {
  return StoreRecord(stores.Of(kLabel), LabelOf(order, ticket, code, reissued), stores.Factory(), 0);
}

// The serial of a re-issued label's code (order number, "X", digits); 0 for another code.
long long ReissuedSerial(const std::string& code, const std::string& order) {
  // With order "A12", "A12X00007" gives 7, while "A12-01" lacks the prefix and gives 0.
  const std::string prefix = order + "X";
  if (code.compare(0, prefix.size(), prefix) != 0) return 0;
  long long serial = 0;
  // Stops at the first character that is no digit, or once the serial has nine digits, so a long
  // run of digits cannot overflow it.
  for (std::size_t i = prefix.size(); i < code.size() && code[i] >= '0' && code[i] <= '9' && serial < 100000000; ++i)
    serial = serial * 10 + (code[i] - '0');
  return serial;
}

// Re-issued labels: per item, nquantity labels of the first ticket of its colour group and size,
// coded "%sX%05d" on from the greatest serial of the order's labels in the order sent. Text
// members arrive URL-escaped. data: the new codes.
Reply LabelReissue(Context& c) {
  Stores stores = StoresOf(c);
  const long long orderId = ParamIntOr(c, "nWeavID", 0);
  auto stored = stores.Of("order").Get(orderId);
  if (!stored) throw RequestError("加工单不存在: " + IntText(orderId), kCodeRefused);
  std::vector<StoredRecord> one;
  one.push_back(std::move(*stored));
  // Parse works on a vector, so the one record is wrapped in one and the row moved out of the
  // result.
  const Row order = std::move(Stores::Parse(std::move(one)).front());
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  const std::string number = order.Text("cWeaveOrder");
  long long next = 0;
  // Starting after the greatest serial, not after the number of labels, keeps new codes clear of
  // stored ones even when some labels between were deleted.
  for (const auto& label : stores.Rows(kLabel, {{"nOrderId", IntText(orderId)}}))
    next = std::max(next, ReissuedSerial(label.Text("cProductCode"), number));
  // The whole body is checked and each ticket found before the first label is stored, so a bad
  // last item is refused with nothing written.
  std::vector<std::pair<Row, long long>> items;
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("数组元素必须是对象");
    auto member = [&](const char* name) {
      auto it = item.FindMember(name);
      return it != item.MemberEnd() ? ValueText(it->value) : std::string();
    };
    const auto group = ParseInteger(member("nSeZu"));
    const auto quantity = ParseInteger(member("nquantity"));
    // The limit of 10000 is per item. A quantity of 0 is accepted and makes no label.
    if (!group || !quantity || *quantity < 0 || *quantity > 10000) throw RequestError("nSeZu 与 nquantity 须为整数");
    auto tickets = stores.Rows(
        "barcode",
        {{"nOrderId", IntText(orderId)}, {"nSeZu", IntText(*group)}, {"cChiMa", UrlDecode(member("cchiMa"), false)}},
        "nbarIndex");
    if (tickets.empty()) throw RequestError("该色组尺码没有牌仔", kCodeRefused);
    // The first ticket by nbarIndex stands for its colour group and size.
    items.emplace_back(std::move(tickets.front()), *quantity);
  }
  rapidjson::Document codes(rapidjson::kArrayType);
  for (const auto& [ticket, quantity] : items)
    for (long long i = 0; i < quantity; ++i) {
      char code[128];
      // One counter runs through all items: after a greatest serial of 7, two items of 2 get 00008
      // to 00011. Five digits are a minimum width, so 100000 is written in full.
      std::snprintf(code, sizeof code, "%sX%05lld", number.c_str(), ++next);
      StoreLabel(stores, order, ticket, code, 1);
      // The code is copied, since the buffer ends with this turn of the loop.
      codes.PushBack(rapidjson::Value(code, codes.GetAllocator()), codes.GetAllocator());
    }
  return MakeSuccess(&codes);
}

}  // namespace

void MakeLabels(Stores& stores, const Row& order, const std::vector<Row>& tickets) {
  // Inserted a few hundred at a time: their documents are not all held at once.
  constexpr std::size_t kLabelsPerInsert = 256;
  RecordStore& store = stores.Of(kLabel);
  std::vector<StoredDocument> labels;
  std::vector<const rapidjson::Value*> docs;
  std::vector<std::string> texts;
  // The pointers in docs are taken only here, when the batch is complete: a push_back to labels
  // may move its elements and leave earlier pointers dangling. For the same reason labels is
  // cleared only after InsertAll has returned.
  const auto insert = [&] {
    for (auto& label : labels) {
      docs.push_back(&label.doc);
      texts.push_back(std::move(label.text));
    }
    store.InsertAll(docs, texts);
    labels.clear();
    docs.clear();
    texts.clear();
  };
  for (const Row& ticket : tickets) {
    const std::string ticketCode = ticket.Text("cBarCode");
    // Pieces are numbered from 1 within each ticket, so a ticket with quantity 0 gets no label.
    for (long long n = 1; n <= ticket.Int("nQuantity"); ++n) {
      char code[128];
      // Piece 3 of ticket "B7" becomes "B7-03", and piece 100 becomes "B7-100".
      std::snprintf(code, sizeof code, "%s-%02lld", ticketCode.c_str(), n);
      labels.push_back(NewRecordOf(store, LabelOf(order, ticket, code, 0), stores.Factory()));
      if (labels.size() == kLabelsPerInsert) insert();
    }
  }
  // Inserts what the last full batch left: 600 labels go in as 256, 256 and 88.
  insert();
}

// Takes the re-issued labels too, since LabelOf writes nOrderId into both kinds. The ids are
// selected first and then deleted as one list.
void DeleteLabelsOfOrder(Stores& stores, long long orderId) {
  RecordStore& store = stores.Of(kLabel);
  RecordQuery ofOrder;
  AddCondition(ofOrder, MakeCondition(store.GetFamily(), "nOrderId", IntText(orderId), false));
  store.DeleteEach(IdArrayJson(store.SelectIds(ofOrder)));
}

// Gives an empty text for an empty or unknown code, so a caller must test for that; if several
// labels share the code, the first one found decides.
std::string TicketCodeOfLabel(Stores& stores, const std::string& labelCode) {
  if (labelCode.empty()) return "";
  auto labels = stores.Rows(kLabel, {{"cProductCode", labelCode}});
  return labels.empty() ? "" : labels.front().Text("cBarCode");
}

// The flag is true for the one handler here that stores records.
void RegisterLabelHandlers(CustomHandlers& handlers) {
  handlers["labelPage"] = {LabelPage, false};
  handlers["labelCount"] = {LabelCount, false};
  handlers["labelsOfOrder"] = {LabelsOfOrder, false};
  handlers["labelByCode"] = {LabelByCode, false};
  handlers["labelReissue"] = {LabelReissue, true};
}

}  // namespace loomserve
