// The saves of a worker's piece-rate statement and of an issuer's shipping statement: the
// statement, a copy of each settled send/receive record or shipped line and the statement's
// items, in one transaction. Money in whole cents: a piece rate or unit price counts to the cent,
// so a statement's amount is exactly the pieces times the rates.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <vector>

#include "Envelope.h"
#include "JsonOut.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SalarySettle.h"
#include "ShippedLineColumns.h"
#include "Text.h"

namespace loomserve {

namespace {

// Record families, as Stores knows them. The queries written by hand in HeldRecordIds and
// HeldRecordIdsAmong put f_ before the name to reach the family's table.
constexpr const char* kSettle = "salary_settle";
constexpr const char* kSettleRecord = "salary_settle_record";
constexpr const char* kItem = "salary_item";
constexpr const char* kTransRecord = "trans_record";
constexpr const char* kPieceRateType = "工价结算单";

// The sign is written apart because the whole part of a small negative amount is 0 and would lose
// it: -5 gives "-0.05", and 123405 gives "1234.05".
std::string SettleCentsText(long long cents) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                std::llabs(cents) % 100);
  return text;
}

// The member of the kind asked for, an array or an object; a missing one and one of another kind
// are refused alike. The result refers into the object, so it lasts no longer than that does.
const rapidjson::Value& SettleMember(const rapidjson::Value& object, const char* name, bool array) {
  const auto found = object.FindMember(name);
  if (found == object.MemberEnd() || (array ? !found->value.IsArray() : !found->value.IsObject()))
    throw RequestError(std::string(name) + (array ? " 必须是数组" : " 必须是 JSON 对象"));
  return found->value;
}

// A missing amount is refused rather than taken as 0, and so is a number sent as text, such as
// "12.5".
double SettleNumber(const rapidjson::Value& object, const char* name) {
  const auto found = object.FindMember(name);
  if (found == object.MemberEnd() || !found->value.IsNumber())
    throw RequestError(std::string(name) + " 必须是数字", kCodeRefused);
  return found->value.GetDouble();
}

// "12,13,14": each a whole number above 0, each once.
std::vector<long long> SettleRecordIds(const std::string& text) {
  std::vector<long long> ids;
  std::set<long long> seen;
  size_t start = 0;
  // The bound is <= so that the empty part after a last comma is also handed to ParseInteger
  // instead of being passed over. For "12,13" start goes 0, 3, 6 and the loop ends, as 6 is past
  // the size of 5.
  while (start <= text.size()) {
    // The last part has no comma after it; min turns the npos of find into the end of the text.
    const size_t comma = std::min(text.find(',', start), text.size());
    const auto id = ParseInteger(Trim(text.substr(start, comma - start)));
    // A repeated id is refused because the save would otherwise count the record's pieces and pay
    // twice and keep two copies of it.
    if (!id || *id <= 0 || !seen.insert(*id).second)
      throw RequestError("cCode 应为以逗号分隔的收发记录ID", kCodeRefused);
    ids.push_back(*id);
    start = comma + 1;
  }
  return ids;
}

// AddMember of rapidjson does not look for an existing name, so a plain add would leave the
// client's value in front of the service's. The value is moved in, not copied, and its text must
// come from the same allocator.
void SettleSetMember(rapidjson::Value& object, const char* name, rapidjson::Value value,
                     rapidjson::Document::AllocatorType& a) {
  const auto found = object.FindMember(name);
  if (found != object.MemberEnd())
    found->value = value;
  else
    object.AddMember(rapidjson::Value(name, a), value, a);
}

// A missing member and one that is not a string both give "", so callers test for empty to refuse
// either. The text ends at its first NUL, as it is read as a C string.
std::string SettleText(const rapidjson::Value& object, const char* name) {
  const auto found = object.FindMember(name);
  return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : "";
}

// The name to record as operator: the user's cUserName, or the login cUserID where that is empty.
// It is read from the stored user at each call, and a request without a session or with a user
// that is not found is refused.
std::string SettleSessionUser(Context& c, Stores& stores) {
  RecordStore& users = stores.Of("user");
  const auto text = c.session ? users.StoredDoc(c.session->userId) : std::nullopt;
  Row user;
  if (text) user.doc.Parse(text->c_str(), text->size());
  if (!text || !user.doc.IsObject()) throw RequestError("账户不存在", kCodeForbidden);
  const std::string name = user.Text("cUserName");
  return name.empty() ? user.Text("cUserID") : name;
}

// The settle and itemList members of a save body whose settle is of the type.
struct SaveBody {
  // Both pointers refer into the request's parsed body and own nothing, so a SaveBody is used only
  // while that request is handled. itemCents is the sum of the items' amounts, each rounded to the
  // cent first.
  const rapidjson::Value* settle = nullptr;
  const rapidjson::Value* items = nullptr;
  long long itemCents = 0;
};

SaveBody ReadSaveBody(Context& c, const char* type) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  SaveBody save;
  save.settle = &SettleMember(body, "settle", false);
  save.items = &SettleMember(body, "itemList", true);
  // The type is fixed by the handler, so a shipping statement cannot be saved through the
  // piece-rate route or the other way round; the two check their ids against different records.
  if (SettleText(*save.settle, "cType") != type) throw RequestError(std::string("cType 应为 ") + type, kCodeRefused);
  if (SettleText(*save.settle, "cCusCode").empty()) throw RequestError("缺少 cCusCode", kCodeRefused);
  for (const auto& item : save.items->GetArray()) {
    if (!item.IsObject()) throw RequestError("itemList 每项必须是 JSON 对象");
    // Rounding each item before adding makes the sum equal to the items as StoreSaveItems writes
    // them. A negative item lowers the total.
    save.itemCents += MoneyCents(SettleNumber(item, "itemJe"));
  }
  return save;
}

// The totals the body states against the stored records': pieces, amount and amount plus items.
void CheckSaveTotals(const SaveBody& save, long long pieces, long long amount) {
  const rapidjson::Value& settleIn = *save.settle;
  // The client's totals are compared, not used: a difference means it worked from other records
  // than the stored ones, and the answer names the expected figure. The count must be a JSON
  // integer, so 10.0 is refused.
  const auto totalNum = settleIn.FindMember("nTotalNum");
  if (totalNum == settleIn.MemberEnd() || !totalNum->value.IsInt64() || totalNum->value.GetInt64() != pieces)
    throw RequestError("nTotalNum 应为 " + IntText(pieces), kCodeRefused);
  // Compared in whole cents, since sums of doubles may differ in their last digits. With 8 pieces
  // at 1.15 and 2 at 0.35 the amount is 920 + 70 = 990; an item of -0.90 then makes JE 9.00.
  if (MoneyCents(SettleNumber(settleIn, "zgj")) != amount)
    throw RequestError("zgj 应为 " + SettleCentsText(amount), kCodeRefused);
  if (MoneyCents(SettleNumber(settleIn, "JE")) != amount + save.itemCents)
    throw RequestError("JE 应为 " + SettleCentsText(amount + save.itemCents), kCodeRefused);
}

// The statement as sent, with the service's time, operator and factory and the amounts in cents;
// its id.
long long StoreSaveStatement(Context& c, Stores& stores, const SaveBody& save, long long amount) {
  rapidjson::Document settle;
  // The request body is const and its strings belong to its own allocator, so the statement is a
  // deep copy that can be changed freely.
  settle.CopyFrom(*save.settle, settle.GetAllocator());
  auto& a = settle.GetAllocator();
  // The id is the one StoreRecord returns; an ID sent by the client would contradict it in the
  // stored document.
  settle.RemoveMember("ID");
  // dDate comes as a text of the client's; the service's own time is stored, nothing of it runs.
  SettleSetMember(settle, "dDate", rapidjson::Value(NowText().c_str(), a), a);
  SettleSetMember(settle, "Operator", rapidjson::Value(SettleSessionUser(c, stores).c_str(), a), a);
  SettleSetMember(settle, "cUCode", rapidjson::Value(c.factory.c_str(), a), a);
  // Set whatever the client sent: a statement holds its records only while it is not deleted, so
  // one stored as deleted would leave them free to be settled again.
  SettleSetMember(settle, "bIsDeleted", rapidjson::Value(0), a);
  // Written from the checked cents, not from the body, so a zgj sent as 9.901 passes as 990 cents
  // and is stored as 9.9.
  SettleSetMember(settle, "zgj", rapidjson::Value(static_cast<double>(amount) / 100.0), a);
  SettleSetMember(settle, "JE", rapidjson::Value(static_cast<double>(amount + save.itemCents) / 100.0), a);
  return StoreRecord(stores.Of(kSettle), settle, c.factory, 0);
}

// Unlike the statement, which keeps the other members the client sent, an item is built from named
// fields only. It must follow StoreSaveStatement, whose id it carries twice: as a number in
// SalarySettleId and as text in cCode.
void StoreSaveItems(Context& c, Stores& stores, const SaveBody& save, long long settleId) {
  const std::string maker = SettleSessionUser(c, stores);
  for (const auto& item : save.items->GetArray()) {
    rapidjson::Document row(rapidjson::kObjectType);
    auto& ia = row.GetAllocator();
    row.AddMember("SalarySettleId", static_cast<int64_t>(settleId), ia);
    row.AddMember("cCode", rapidjson::Value(IntText(settleId).c_str(), ia), ia);
    for (const char* field : {"itemName", "ddate", "remark"})
      row.AddMember(rapidjson::Value(field, ia), rapidjson::Value(SettleText(item, field).c_str(), ia), ia);
    // The same rounding as in ReadSaveBody, so the stored items add up to the part of JE that
    // CheckSaveTotals accepted.
    row.AddMember("itemJe", static_cast<double>(MoneyCents(SettleNumber(item, "itemJe"))) / 100.0, ia);
    row.AddMember("cUCode", rapidjson::Value(c.factory.c_str(), ia), ia);
    row.AddMember("cOperator", rapidjson::Value(maker.c_str(), ia), ia);
    StoreRecord(stores.Of(kItem), row, c.factory, 0);
  }
}

// The named records are looked up among the worker's own and the totals checked before anything is
// stored, so a refusal leaves no half-made statement. The statement is then stored first, because
// its copies and items need its id.
Reply SettleSaveGj(Context& c) {
  const SaveBody save = ReadSaveBody(c, kPieceRateType);
  const std::string worker = SettleText(*save.settle, "cCusCode");
  const std::vector<long long> ids = SettleRecordIds(SettleText(*save.settle, "cCode"));

  Stores stores = StoresOf(c);
  const std::set<long long> held = HeldRecordIds(stores);
  // The worker's receive records of the factory, by id.
  std::map<long long, Row> own;
  // The filter does the ownership check: a record of another worker or type is not in the map and
  // is refused below like an unknown id.
  for (auto& record : stores.Rows(kTransRecord, {{"cUserID", worker}, {"nRecordType", "1"}}))
    own.emplace(record.id, std::move(record));
  std::vector<const Row*> records;
  std::string refused;
  for (long long id : ids) {
    const auto found = own.find(id);
    // The loop goes on after a bad id so that the answer lists every refused one at once, as in
    // "12,15".
    if (found == own.end() || held.count(id)) {
      refused += (refused.empty() ? "" : ",") + IntText(id);
      continue;
    }
    // The pointers go into the map's nodes, which stay in place, and the map outlives the calls
    // that read them.
    records.push_back(&found->second);
  }
  if (!refused.empty()) throw RequestError("收发记录不属于该员工或已结算: " + refused, kCodeRefused);

  long long pieces = 0, amount = 0;
  for (const Row* record : records) {
    pieces += record->Int("nReceiptNum");
    // The rate is rounded to the cent before it is multiplied, as StorePieceRateCopies stores it.
    // 500 receipts of 3 pieces at 1.15 give 500 * 3 * 115 = 172500 cents.
    amount += record->Int("nReceiptNum") * MoneyCents(record->Real("fUnitGongJia"));
  }
  CheckSaveTotals(save, pieces, amount);
  const long long settleId = StoreSaveStatement(c, stores, save, amount);
  StorePieceRateCopies(stores, settleId, records);
  StoreSaveItems(c, stores, save, settleId);
  return MakeSuccessRaw(IntText(settleId));
}

// ---- shipping statements ----------------------------------------------------------------------

bool IsReturnDocument(const std::string& document) { return document.rfind("TH", 0) == 0; }

// The lines are written as they are read, each text up to its first NUL as the body writer took it.
Reply SettleShippingLines(Context& c) {
  const std::string issuer = ParamText(c, "cCusCode");
  if (issuer.empty()) throw RequestError("缺少 cCusCode");
  // Both days are padded so that they have the same form whatever way the client writes them; a
  // missing parameter stays an empty text if ParamText gives one.
  const std::string start = PaddedDay(ParamText(c, "cDateStart")), end = PaddedDay(ParamText(c, "cDateEnd"));
  return MakeSuccessWith([&](std::string& body) {
    JsonOut out(body);
    bool first = true;
    body += '[';
    ForEachFreeShippedLine(c.db, c.factory, issuer, start, end, [&](const ShippedLineView& line) {
      // The opening brace and the comma between objects are written by hand, so the first key of
      // each object is marked with true.
      body += first ? "{" : ",{";
      first = false;
      out.Key("ID", true).Int(line.id);
      for (int i = 0; i < kShippedLineTextCount; ++i) {
        const std::string_view text = line.texts[static_cast<std::size_t>(i)];
        out.Key(kShippedLineTexts[i]).Text(text.substr(0, text.find('\0')));
      }
      out.Key("nJianshu").Int(line.pieces);
      out.Key("fPriceSingle").Cents(line.priceCents);
      // The price of a return is listed without a minus sign; SettleSaveFh subtracts it by the
      // line's document, so a client adding up this list must do the same to match zgj.
      out.Key("fPrice").Cents(line.pieces * line.priceCents);
      body += '}';
    });
    body += ']';
  });
}

// A shipping statement: the issuer's lines (none for a statement of items alone), returns
// lowering the amount; copies of the lines are kept with it.
Reply SettleSaveFh(Context& c) {
  const SaveBody save = ReadSaveBody(c, kShippingStatementType);
  const std::string issuer = SettleText(*save.settle, "cCusCode");
  const std::string code = SettleText(*save.settle, "cCode");
  // An empty cCode means no lines here and must not reach SettleRecordIds, which would try to read
  // the empty text as an id. The piece-rate save has no such case.
  const std::vector<long long> ids = code.empty() ? std::vector<long long>() : SettleRecordIds(code);
  Stores stores = StoresOf(c);
  std::map<long long, ShippedLine> own;
  // No period is given here, so lines of several periods can go into one statement. A line missing
  // from this list, for whatever reason, is refused by the one lookup below.
  for (auto& line : FreeShippedLines(c.db, c.factory, issuer)) own.emplace(line.id, std::move(line));
  std::vector<const ShippedLine*> lines;
  std::string refused;
  for (long long id : ids) {
    const auto found = own.find(id);
    if (found == own.end()) {
      refused += (refused.empty() ? "" : ",") + IntText(id);
      continue;
    }
    lines.push_back(&found->second);
  }
  if (!refused.empty()) throw RequestError("发货记录不属于该发单方或已结算: " + refused, kCodeRefused);
  long long pieces = 0, amount = 0;
  for (const ShippedLine* line : lines) {
    // Pieces are added for returns too; only the money is turned. 10 pieces shipped at 2.50 and 4
    // returned at 2.50 give 14 pieces and 2500 - 1000 = 1500 cents.
    pieces += line->pieces;
    const long long price = line->pieces * line->priceCents;
    amount += IsReturnDocument(line->Text(kShippedLineDocument)) ? -price : price;
  }
  CheckSaveTotals(save, pieces, amount);
  const long long settleId = StoreSaveStatement(c, stores, save, amount);
  for (const ShippedLine* one : lines) {
    rapidjson::Document copy(rapidjson::kObjectType);
    auto& ca = copy.GetAllocator();
    copy.AddMember("SalarySettleId", static_cast<int64_t>(settleId), ca);
    copy.AddMember("nLineId", static_cast<int64_t>(one->id), ca);
    copy.AddMember("cUCode", rapidjson::Value(c.factory.c_str(), ca), ca);
    for (int i = 0; i < kShippedLineTextCount; ++i)
      copy.AddMember(rapidjson::Value(kShippedLineTexts[i], ca), rapidjson::Value(one->Text(i).c_str(), ca), ca);
    copy.AddMember("nJianshu", static_cast<int64_t>(one->pieces), ca);
    copy.AddMember("fPriceSingle", static_cast<double>(one->priceCents) / 100.0, ca);
    // Kept without a sign for returns as well. The document text stored in the same copy tells a
    // return, so adding up fPrice alone does not give the statement's zgj.
    copy.AddMember("fPrice", static_cast<double>(one->pieces * one->priceCents) / 100.0, ca);
    StoreRecord(stores.Of(kShippingLineCopies), copy, c.factory, 0);
  }
  StoreSaveItems(c, stores, save, settleId);
  return MakeSuccessRaw(IntText(settleId));
}

// The piece-rate fixture: a worker W1 bound to 横机 with the receipts of three orders (A1: S 红 3
// and M 红 5 at 1.15, S 蓝 2 at 0.35; B2: 500 receipts of 3 at 1.15; C3: 4 at 12.35) and a manager M1
// bound there too. Once per factory.
Reply TestSeedPieceRate(Context& c) {
  Stores stores = StoresOf(c);
  // The worker W1 marks the fixture as done; a second call stores nothing and answers 0 instead of
  // the number of receipts.
  if (!stores.Rows("user", {{"cUserID", "W1"}}).empty()) return MakeSuccessRaw("0");
  // The process is looked up before the first store, since its id goes into the bindings and the
  // receipts.
  const auto processes = stores.Rows("process", {{"cName", "横机"}});
  if (processes.empty()) throw RequestError("缺少工序 横机", kCodeRefused);
  const long long processId = processes.front().id;
  // Name and value are copied into the document's allocator, because some values are temporary
  // strings that are gone after the call.
  auto text = [](rapidjson::Document& doc, const char* name, const std::string& value) {
    doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), rapidjson::Value(value.c_str(), doc.GetAllocator()),
                  doc.GetAllocator());
  };
  for (const auto& [login, name, manager] : {std::tuple<const char*, const char*, int>{"W1", "计件员工", 0},
                                             std::tuple<const char*, const char*, int>{"M1", "车间主管", 1}}) {
    rapidjson::Document user(rapidjson::kObjectType);
    text(user, "cUserID", login);
    text(user, "cUserName", name);
    text(user, "cbindPro", "横机");
    user.AddMember("isManager", manager, user.GetAllocator());
    // The user is stored before the binding, which points to it by this id in UID.
    const long long uid = StoreRecord(stores.Of("user"), user, c.factory, 0);
    rapidjson::Document bind(rapidjson::kObjectType);
    bind.AddMember("UID", static_cast<int64_t>(uid), bind.GetAllocator());
    bind.AddMember("nProcessID", static_cast<int64_t>(processId), bind.GetAllocator());
    text(bind, "cUserID", login);
    text(bind, "cUserName", name);
    text(bind, "cProcessName", "横机");
    StoreRecord(stores.Of("user_bind"), bind, c.factory, 0);
  }
  for (const char* order : {"A1", "B2", "C3"}) {
    rapidjson::Document doc(rapidjson::kObjectType);
    text(doc, "cWeaveOrder", order);
    text(doc, "cKuanhao", std::string("K-") + order);
    StoreRecord(stores.Of("order"), doc, c.factory, 0);
  }
  struct Receipt {
    const char* order;
    const char* size;
    const char* colour;
    int pieces;
    double rate;
    // How many equal receipts the row stands for. Together they are 504 receipts with 1514 pieces
    // for 178430 cents.
    int times;
  } receipts[] = {{"A1", "S", "红", 3, 1.15, 1},
                  {"A1", "M", "红", 5, 1.15, 1},
                  {"A1", "S", "蓝", 2, 0.35, 1},
                  {"B2", "L", "黑", 3, 1.15, 500},
                  {"C3", "M", "白", 4, 12.35, 1}};
  int minute = 0;
  for (const Receipt& r : receipts)
    for (int i = 0; i < r.times; ++i, ++minute) {
      rapidjson::Document doc(rapidjson::kObjectType);
      auto& a = doc.GetAllocator();
      text(doc, "cWeaveOrder", r.order);
      text(doc, "cUserID", "W1");
      text(doc, "cChiMa", r.size);
      text(doc, "cMainClrName", std::string("C-") + r.colour);
      text(doc, "cMainClrInfo", r.colour);
      text(doc, "cProName", "横机");
      char time[32];
      std::snprintf(time, sizeof time, "2026-03-05 %02d:%02d:00", 8 + minute / 60, minute % 60);
      text(doc, "dRecordTime", time);
      doc.AddMember("nProcessID", static_cast<int64_t>(processId), a);
      // Type 1 is the one SettleSaveGj and HoldSeededStatementRecords ask for; receipts of another
      // type could not be settled.
      doc.AddMember("nRecordType", 1, a);
      doc.AddMember("nReceiptNum", r.pieces, a);
      doc.AddMember("fUnitGongJia", r.rate, a);
      StoreRecord(stores.Of(kTransRecord), doc, c.factory, 0);
    }
  return MakeSuccessRaw(IntText(minute));
}

// A worker (cUserID) at 横机 and 套口 on order D4 (S and M 红, 10 and 6 pieces at each process;
// 横机 1.15, 套口 1.25, on 2026-04-02) with 5 pieces registered at 横机 that day: 3 defective S,
// 2 rework M. Once per worker.
Reply TestSeedPieceRateRework(Context& c) {
  const std::string worker = ParamText(c, "cUserID");
  if (worker.empty()) throw RequestError("缺少 cUserID");
  Stores stores = StoresOf(c);
  if (!stores.Rows("user", {{"cUserID", worker}}).empty()) return MakeSuccessRaw("0");
  auto processId = [&](const char* name) {
    const auto processes = stores.Rows("process", {{"cName", name}});
    if (processes.empty()) throw RequestError(std::string("缺少工序 ") + name, kCodeRefused);
    return processes.front().id;
  };
  // Stores one record from a map of texts and a map of numbers and returns its id.
  auto store = [&](const char* family, const std::map<std::string, std::string>& texts,
                   const std::map<std::string, double>& numbers) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    for (const auto& [name, value] : texts)
      doc.AddMember(rapidjson::Value(name.c_str(), a), rapidjson::Value(value.c_str(), a), a);
    for (const auto& [name, value] : numbers) {
      rapidjson::Value number;
      // The map holds doubles, and rapidjson would write a whole one as 10.0. Ids and counts are
      // therefore stored as integers, while 1.15 stays a double.
      if (value == std::floor(value))
        number.SetInt64(static_cast<int64_t>(value));
      else
        number.SetDouble(value);
      doc.AddMember(rapidjson::Value(name.c_str(), a), number, a);
    }
    return StoreRecord(stores.Of(family), doc, c.factory, 0);
  };
  // Both processes are looked up before the first store, so a missing one leaves no worker behind.
  const long long knit = processId("横机"), link = processId("套口");
  store("user", {{"cUserID", worker}, {"cUserName", "两序员工" + worker}, {"cbindPro", "横机,套口"}},
        {{"isManager", 0}});
  // The order is shared by the workers seeded this way, so it is stored only by the first call
  // that does not find it.
  if (stores.Rows("order", {{"cWeaveOrder", "D4"}}).empty())
    store("order", {{"cWeaveOrder", "D4"}, {"cKuanhao", "K-D4"}}, {});
  int minute = 0;
  // Two processes by two sizes make four receipts, at 09:00 to 09:03: 16 pieces at 1.15 and 16 at
  // 1.25, together 32 pieces for 1840 + 2000 = 3840 cents.
  for (const auto& [process, name, rate] : {std::tuple<long long, const char*, double>{knit, "横机", 1.15},
                                            std::tuple<long long, const char*, double>{link, "套口", 1.25}})
    for (const auto& [size, pieces] : {std::pair<const char*, int>{"S", 10}, std::pair<const char*, int>{"M", 6}}) {
      char time[32];
      std::snprintf(time, sizeof time, "2026-04-02 09:%02d:00", minute++);
      store(kTransRecord,
            {{"cWeaveOrder", "D4"},
             {"cUserID", worker},
             {"cChiMa", size},
             {"cMainClrName", "C-红"},
             {"cMainClrInfo", "红"},
             {"cProName", name},
             {"dRecordTime", time}},
            {{"nProcessID", static_cast<double>(process)},
             {"nRecordType", 1},
             {"nReceiptNum", pieces},
             {"fUnitGongJia", rate}});
    }
  // Order, main colour, size and process equal those of the 横机 receipts, the values ReworkTakers
  // compares in view 1. At 套口 the same order, colour and size occur, so only the process tells the
  // lines apart.
  for (const auto& [size, pieces, type] :
       {std::tuple<const char*, int, int>{"S", 3, 0}, std::tuple<const char*, int, int>{"M", 2, 1}})
    store("rework",
          {{"cWeaveOrder", "D4"},
           {"cUserID", worker},
           {"cChiMa", size},
           {"cMainClrName", "C-红"},
           {"cMainClrInfo", "红"},
           {"dDate", "2026-04-02 15:00:00"}},
          {{"nProcessID", static_cast<double>(knit)}, {"nNum", pieces}, {"nType", type}, {"nFinishState", 0}});
  return MakeSuccessRaw(IntText(minute));
}

}  // namespace

std::string PaddedDay(const std::string& text) {
  const std::string trimmed = Trim(text);
  int year = 0, month = 0, day = 0;
  char s1 = 0, s2 = 0;
  // Anything after the day, such as a time, is ignored. The separators must be equal, so
  // "2024-3/5" is not read as a date and falls through to the cut below.
  if (std::sscanf(trimmed.c_str(), "%d%c%d%c%d", &year, &s1, &month, &s2, &day) == 5 && s1 == s2 &&
      (s1 == '-' || s1 == '/') && month >= 1 && month <= 12 && day >= 1 && day <= 31) {
    char out[16];
    // The padding lets days be compared as texts: "2024-3-5" would sort after "2024-10-1", but
    // "2024-03-05" sorts before "2024-10-01".
    std::snprintf(out, sizeof out, "%04d-%02d-%02d", year, month, day);
    return out;
  }
  return trimmed.substr(0, 10);
}

std::set<long long> HeldShippingLineIds(Stores& stores) {
  std::set<long long> held;
  std::set<long long> live;
  // The copies carry no deleted mark of their own; whether one counts depends on its statement.
  // The live statements are therefore gathered first, and deleting a statement frees its lines
  // without touching the copies.
  for (const Row& settle : stores.Rows(kSettle, {{"bIsDeleted", "0"}, {"cType", kShippingStatementType}}))
    live.insert(settle.id);
  if (live.empty()) return held;
  for (const Row& copy : stores.Rows(kShippingLineCopies, {}))
    if (live.count(copy.Int("SalarySettleId")) && copy.Int("nLineId") > 0) held.insert(copy.Int("nLineId"));
  return held;
}

// One query over the copies of the statements not deleted: only the two members read are taken
// out of each document.
std::set<long long> HeldRecordIds(Stores& stores) {
  const RecordStore& settles = stores.Of(kSettle);
  const RecordStore& copies = stores.Of(kSettleRecord);
  // A statement without the member counts as not deleted, hence the IS NULL beside the = 0 in the
  // query.
  const std::string deleted = settles.FieldSql("bIsDeleted");
  auto stmt =
      stores.Db().Prepare("SELECT " + copies.FieldSql("nRecordId") + " FROM f_" + kSettleRecord +
                          " WHERE ucode = ?1 AND " + copies.FieldSql("SalarySettleId") + " IN (SELECT id FROM f_" +
                          kSettle + " WHERE ucode = ?1 AND (" + deleted + " = 0 OR " + deleted + " IS NULL))");
  // The factory is bound once and used twice, so both the copies and the statements are limited to
  // it.
  stmt.Bind(1, stores.Factory());
  std::set<long long> held;
  while (stmt.Step()) held.insert(stmt.Int(0));
  return held;
}

std::set<long long> HeldRecordIdsAmong(Stores& stores, const std::vector<long long>& records) {
  const RecordStore& settles = stores.Of(kSettle);
  const RecordStore& copies = stores.Of(kSettleRecord);
  const std::string deleted = settles.FieldSql("bIsDeleted"), record = copies.FieldSql("nRecordId");
  // SQLite limits the parameters of one statement, so long lists are asked in parts: 1200 records
  // give parts of 512, 512 and 176. An empty list runs no query and gives an empty set.
  constexpr std::size_t kPart = 512;
  std::set<long long> held;
  for (std::size_t first = 0; first < records.size(); first += kPart) {
    const std::size_t last = std::min(records.size(), first + kPart);
    std::string marks;
    for (std::size_t i = first; i < last; ++i) marks += i == first ? "?" : ", ?";
    auto stmt =
        stores.Db().Prepare("SELECT " + record + " FROM f_" + kSettleRecord + " WHERE ucode = ?1 AND " + record +
                            " IN (" + marks + ") AND " + copies.FieldSql("SalarySettleId") + " IN (SELECT id FROM f_" +
                            kSettle + " WHERE ucode = ?1 AND (" + deleted + " = 0 OR " + deleted + " IS NULL))");
    stmt.Bind(1, stores.Factory());
    // A plain ? takes the number after the highest one used so far. They follow ?1 in the text and
    // so begin at 2; moving them before ?1 in the query would break this binding.
    for (std::size_t i = first; i < last; ++i) stmt.Bind(static_cast<int>(i - first) + 2, records[i]);
    while (stmt.Step()) held.insert(stmt.Int(0));
  }
  return held;
}

void StorePieceRateCopies(Stores& stores, long long settleId, const std::vector<const Row*>& records) {
  for (const Row* one : records) {
    const Row& record = *one;
    rapidjson::Document copy(rapidjson::kObjectType);
    auto& ca = copy.GetAllocator();
    copy.AddMember("SalarySettleId", static_cast<int64_t>(settleId), ca);
    copy.AddMember("nRecordId", static_cast<int64_t>(record.id), ca);
    copy.AddMember("cUCode", rapidjson::Value(stores.Factory().c_str(), ca), ca);
    for (const char* field :
         {"cWeaveOrder", "cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa", "dRecordTime"})
      copy.AddMember(rapidjson::Value(field, ca), rapidjson::Value(record.Text(field).c_str(), ca), ca);
    // The style is taken from the order as it is now and kept in the copy. A record whose order is
    // not found gets an empty style rather than failing the save.
    const auto orders = stores.Rows("order", {{"cWeaveOrder", record.Text("cWeaveOrder")}});
    const std::string style = orders.empty() ? std::string() : orders.front().Text("cKuanhao");
    copy.AddMember("cKuanhao", rapidjson::Value(style.c_str(), ca), ca);
    copy.AddMember("nReceiptNum", static_cast<int64_t>(record.Int("nReceiptNum")), ca);
    // Rounded as in the callers' sums, so the pieces times the rates of the copies add up to the
    // statement's amount.
    copy.AddMember("fUnitGongJia", static_cast<double>(MoneyCents(record.Real("fUnitGongJia"))) / 100.0, ca);
    copy.AddMember("nProcessID", static_cast<int64_t>(record.Int("nProcessID")), ca);
    StoreRecord(stores.Of(kSettleRecord), copy, stores.Factory(), 0);
  }
}

void HoldSeededStatementRecords(Stores& stores) {
  // Read once and then added to as statements take records, so two statements with overlapping
  // periods do not both take the same one.
  std::set<long long> held = HeldRecordIds(stores);
  for (const Row& settle : stores.Rows(kSettle, {{"cType", kPieceRateType}, {"bIsDeleted", "0"}})) {
    // A filled cCode means the statement already has its records, so a further run passes over it.
    if (!settle.Text("cCode").empty()) continue;
    const std::string start = PaddedDay(settle.Text("DateStart")), end = PaddedDay(settle.Text("DateEnd"));
    const std::vector<Row> own =
        stores.Rows(kTransRecord, {{"cUserID", settle.Text("cCusCode")}, {"nRecordType", "1"}});
    std::vector<const Row*> records;
    std::string ids;
    long long pieces = 0, amount = 0;
    for (const Row& record : own) {
      const std::string day = PaddedDay(record.Text("dRecordTime"));
      // Both end days belong to the period. A record without a time has an empty day, which sorts
      // before any start that is not empty, and is left out.
      if (day < start || day > end || held.count(record.id)) continue;
      records.push_back(&record);
      held.insert(record.id);
      ids += (ids.empty() ? "" : ",") + IntText(record.id);
      pieces += record.Int("nReceiptNum");
      amount += record.Int("nReceiptNum") * MoneyCents(record.Real("fUnitGongJia"));
    }
    // Checked before the copies of this statement are stored. A statement whose period yields no
    // records passes only if it states 0 pieces and 0 amount.
    if (pieces != settle.Int("nTotalNum") || amount != MoneyCents(settle.Real("zgj")))
      throw std::runtime_error("the seed: the statement of " + settle.Text("cCusCode") + " from " + start + " holds " +
                               IntText(pieces) + " pieces for " + SettleCentsText(amount));
    StorePieceRateCopies(stores, settle.id, records);
    rapidjson::Document change(rapidjson::kObjectType);
    // The taken ids in the form SettleRecordIds reads, such as "12,13,14", so a seeded statement
    // looks like one saved through SettleSaveGj.
    change.AddMember("cCode", rapidjson::Value(ids.c_str(), change.GetAllocator()), change.GetAllocator());
    StoreRecord(stores.Of(kSettle), change, stores.Factory(), settle.id);
  }
}

// The flag is true for the handlers that store records and false for settleShippingLines, which
// only lists; a new handler that writes belongs with the former.
void RegisterSalarySettleHandlers(CustomHandlers& handlers) {
  handlers["settleSaveGj"] = {SettleSaveGj, true};
  handlers["settleSaveFh"] = {SettleSaveFh, true};
  handlers["settleShippingLines"] = {SettleShippingLines, false};
  handlers["testSeedPieceRate"] = {TestSeedPieceRate, true};
  handlers["testSeedPieceRateRework"] = {TestSeedPieceRateRework, true};
}

}  // namespace loomserve
