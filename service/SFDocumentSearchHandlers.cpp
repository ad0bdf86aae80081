// The stock document search: documents of a type over a date range and the lines of chosen
// documents, counted and paged with the list-request body, and the deletion of whole documents
// through the finished-goods ledger.
#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "Envelope.h"
#include "FgLedger.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

const char* const kSearchTypes[] = {"RK", "CK", "FH", "TH"};

std::string SearchType(Context& c) {
  const std::string type = Trim(ParamText(c, "cType"));
  for (const char* known : kSearchTypes)
    if (type == known) return type;
  throw RequestError("cType 须为 RK、CK、FH 或 TH");
}

void AddExactText(RecordQuery& q, const Family& family, const char* field, const std::string& value,
                  Compare compare = Compare::Equal) {
  Condition condition = MakeCondition(family, field, value, false);
  condition.compare = compare;
  AddCondition(q, condition);
}

// The live documents of the type with dDate within startDate..endDate (both days included; an
// empty one bounds nothing), verified only unless nIncludeUnCheck is 1.
void AddDocumentFilters(Context& c, const Family& family, RecordQuery& q) {
  AddExactText(q, family, "cType", SearchType(c));
  AddExactText(q, family, "bIsDelete", "0");
  const std::pair<const char*, Compare> dates[] = {{"startDate", Compare::DayFrom}, {"endDate", Compare::DayTo}};
  for (const auto& [param, compare] : dates)
    if (const std::string day = Trim(ParamText(c, param)); !day.empty()) AddExactText(q, family, "dDate", day, compare);
  const long long unchecked = ParamIntOr(c, "nIncludeUnCheck", 0);
  if (unchecked != 0 && unchecked != 1) throw RequestError("nIncludeUnCheck 须为 0 或 1");
  if (unchecked == 0) AddExactText(q, family, "bIsCheck", "1");
}

ListBody ReadBody(Context& c, const Family& family, RecordQuery& q) {
  const rapidjson::Value& json = c.Json(true);
  if (json.IsNull()) return {};
  return ReadListBody(json, family, q);
}

// data2: the totals of the statistics fields, amounts in whole cents.
std::string TotalsInCents(RecordStore& store, const RecordQuery& q, const ListBody& body) {
  if (body.statistics.empty()) return {};
  rapidjson::Document totals;
  const std::string text = store.Totals(q, body.statistics);
  totals.Parse(text.c_str(), text.size());
  if (!totals.IsObject()) return "[" + text + "]";
  for (auto& member : totals.GetObject())
    if (member.value.IsDouble())
      member.value.SetDouble(static_cast<double>(std::llround(member.value.GetDouble() * 100.0)) / 100.0);
  return "[" + ToJsonText(totals) + "]";
}

RecordQuery DocumentQuery(Context& c, RecordStore& store, ListBody* body) {
  RecordQuery q;
  const ListBody read = ReadBody(c, store.GetFamily(), q);
  if (body) *body = read;
  AddDocumentFilters(c, store.GetFamily(), q);
  return q;
}

// GET /order/cy/get/main/count: the number of documents of the query.
Reply DocumentCount(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kSfDocument);
  return MakeSuccessRaw(IntText(store.Count(DocumentQuery(c, store, nullptr))));
}

// GET /order/cy/get/main: a page of them (nPage, nSize), newest id last; data2 the totals.
Reply DocumentPage(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kSfDocument);
  ListBody body;
  RecordQuery q = DocumentQuery(c, store, &body);
  const std::string data2 = TotalsInCents(store, q, body);
  ReadPaging(c.Param("nPage"), c.Param("nSize"), q);
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(q, out); }, data2);
}

// The codes of cSFCode (comma list, blanks trimmed; none: every document) that pass the document
// filters of the request.
std::vector<std::string> ChosenDocuments(Context& c, Stores& stores) {
  RecordStore& documents = stores.Of(kSfDocument);
  const Family& family = documents.GetFamily();
  RecordQuery q;
  AddDocumentFilters(c, family, q);
  const std::string list = ParamText(c, "cSFCode");
  std::vector<Condition> any;
  for (size_t from = 0; from <= list.size();) {
    const size_t comma = std::min(list.find(',', from), list.size());
    if (const std::string code = Trim(list.substr(from, comma - from)); !code.empty())
      any.push_back(MakeCondition(family, "cCode", code, false));
    from = comma + 1;
  }
  const FieldDef* code = family.Find("cCode");
  if (!any.empty()) {
    // Read through the code's index (in its order) rather than the type's.
    for (Condition& condition : any) condition.compare = Compare::Same;
    q.groups.push_back(std::move(any));
    q.sortField = code;
  }
  std::vector<std::string> codes;
  for (const StoredRecord& record : documents.Select(q)) {
    rapidjson::Document doc;
    doc.Parse(record.json.c_str(), record.json.size());
    const auto it = doc.IsObject() ? doc.FindMember(code->name.c_str()) : doc.MemberEnd();
    if (it != doc.MemberEnd() && it->value.IsString()) codes.emplace_back(it->value.GetString());
  }
  return codes;
}

// The line query of the chosen documents; false when no document is chosen.
bool LineQuery(Context& c, Stores& stores, RecordQuery& q, ListBody* body) {
  RecordStore& lines = stores.Of(kSfLine);
  const ListBody read = ReadBody(c, lines.GetFamily(), q);
  if (body) *body = read;
  const std::vector<std::string> codes = ChosenDocuments(c, stores);
  if (codes.empty()) return false;
  std::vector<Condition> any;
  for (const std::string& code : codes) {
    Condition condition = MakeCondition(lines.GetFamily(), "cSFMgnCode", code, false);
    condition.compare = Compare::Same;
    any.push_back(condition);
  }
  q.groups.push_back(std::move(any));
  // Without a sort of the body the lines come by document, through the document code's index (the
  // id order would scan every line).
  if (!q.sortField) q.sortField = lines.GetFamily().Find("cSFMgnCode");
  return true;
}

// GET /order/cy/get/child/count.
Reply LineCount(Context& c) {
  Stores stores = StoresOf(c);
  RecordQuery q;
  if (!LineQuery(c, stores, q, nullptr)) return MakeSuccessRaw("0");
  return MakeSuccessRaw(IntText(stores.Of(kSfLine).Count(q)));
}

// GET /order/cy/get/child with dates: a page of the lines; data2 the totals.
Reply LinePageReply(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& lines = stores.Of(kSfLine);
  RecordQuery q;
  ListBody body;
  if (!LineQuery(c, stores, q, &body)) return MakeSuccessRaw("[]");
  const std::string data2 = TotalsInCents(lines, q, body);
  ReadPaging(c.Param("nPage"), c.Param("nSize"), q);
  return MakeSuccessWith([&](std::string& out) { lines.AppendSelected(q, out); }, data2);
}

// POST /order/cy/del/main {cmemo, coperator, cucode, mapSFCode: {"<ID>": "<code>"}}: every listed
// document (its ID and code must match, of the session's factory, not deleted yet) kept as
// deleted with its lines, its booked stock taken back; all or none.
Reply DeleteDocuments(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  auto text = [&](const char* name) {
    const auto it = body.FindMember(name);
    return it != body.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString()) : std::string();
  };
  if (text("cucode") != c.factory) throw RequestError("cucode 与登录的工厂不符", kCodeForbidden);
  const auto map = body.FindMember("mapSFCode");
  if (map == body.MemberEnd() || !map->value.IsObject() || map->value.MemberCount() == 0)
    throw RequestError("mapSFCode 须是非空对象");
  Stores stores = StoresOf(c);
  FgLedger ledger(stores);
  const std::string who = c.session ? c.session->loginId : text("coperator");
  const FgLedger::Deletion why{text("cmemo"), who};
  long long deleted = 0;
  for (const auto& member : map->value.GetObject()) {
    const std::string idText(member.name.GetString(), member.name.GetStringLength());
    const auto id = ParseInteger(idText);
    if (!id || *id <= 0 || !member.value.IsString()) throw RequestError("mapSFCode 的成员须是 ID 与单号");
    const std::string code(member.value.GetString(), member.value.GetStringLength());
    auto stored = stores.Of(kSfDocument).Get(*id);
    if (!stored) throw RequestError("单据不存在: " + code, kCodeRefused);
    std::vector<StoredRecord> one;
    one.push_back(std::move(*stored));
    const Row header = std::move(Stores::Parse(std::move(one)).front());
    if (header.Text("cCode") != code) throw RequestError("单据 ID 与单号不符: " + code, kCodeRefused);
    if (header.Int("bIsDelete") != 0) throw RequestError("单据已删除: " + code, kCodeRefused);
    ledger.DeleteDocument(header, why);
    ++deleted;
  }
  return MakeSuccessRaw(IntText(deleted));
}

}  // namespace

bool SearchingDocumentLines(Context& c) { return c.Param("startDate") != nullptr || c.Param("endDate") != nullptr; }

Reply SearchDocumentLines(Context& c) { return LinePageReply(c); }

void RegisterSFDocumentSearchHandlers(CustomHandlers& handlers) {
  handlers["sfDocumentCount"] = {DocumentCount, false};
  handlers["sfDocumentPage"] = {DocumentPage, false};
  handlers["sfLineCount"] = {LineCount, false};
  handlers["sfDeleteDocuments"] = {DeleteDocuments, true};
}

}  // namespace loomserve
