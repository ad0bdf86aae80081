// Saved statements of the three kinds (工价结算单, 发货结算单, 原料结算单): listed by kind and save
// day or by customer, the lines and items kept with them, their reprint lines and their deletion.
// Everything answers from the copies kept with the statements, so later corrections of the
// records leave a saved statement as it was saved. Money is reckoned in whole cents.
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Envelope.h"
#include "IdBatch.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SalarySettle.h"
#include "Text.h"

namespace loomserve {

namespace settle_records {

constexpr const char* kSettle = "salary_settle";
constexpr const char* kSettleRecord = "salary_settle_record";
constexpr const char* kShippingCopy = "salary_settle_fh_line";
constexpr const char* kItem = "salary_item";
constexpr const char* kPieceRateType = "工价结算单";
constexpr const char* kShippingType = "发货结算单";
constexpr const char* kMaterialType = "原料结算单";

using Alloc = rapidjson::Document::AllocatorType;

void PutText(rapidjson::Value& object, const char* name, const std::string& text, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(text.c_str(), a), a);
}

void PutInt(rapidjson::Value& object, const char* name, long long value, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(static_cast<int64_t>(value)), a);
}

void PutCents(rapidjson::Value& object, const char* name, long long cents, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(static_cast<double>(cents) / 100.0), a);
}

// The stored document with its id, as the statement lists answer it.
rapidjson::Value StoredObject(const Row& row, Alloc& a) {
  rapidjson::Value object(row.doc, a);
  if (object.HasMember("ID")) object.RemoveMember("ID");
  object.AddMember("ID", static_cast<int64_t>(row.id), a);
  return object;
}

Reply RowsReply(const std::vector<Row>& rows) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (const Row& row : rows) out.PushBack(StoredObject(row, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

bool OnDayInRange(const std::string& dateTime, const std::string& start, const std::string& end) {
  const std::string day = PaddedDay(dateTime);
  return (start.empty() || day >= PaddedDay(start)) && (end.empty() || day <= PaddedDay(end));
}

std::string KnownType(const std::string& type) {
  if (type != kPieceRateType && type != kShippingType && type != kMaterialType)
    throw RequestError("cType 应为 工价结算单、发货结算单 或 原料结算单");
  return type;
}

// The live statements of the factory among the ids, in the order given.
std::vector<Row> LiveStatements(Stores& stores, const std::vector<long long>& ids) {
  std::vector<Row> statements;
  RecordStore& store = stores.Of(kSettle);
  for (long long id : ids) {
    auto stored = store.Get(id);
    if (!stored) continue;
    std::vector<StoredRecord> one;
    one.push_back(std::move(*stored));
    Row row = std::move(Stores::Parse(std::move(one)).front());
    if (row.Int("bIsDeleted") == 0) statements.push_back(std::move(row));
  }
  return statements;
}

// The statements of the first one's kind; the others are left out.
std::vector<Row> StatementsOfOneKind(std::vector<Row> statements) {
  if (statements.empty()) return statements;
  const std::string kind = statements.front().Text("cType");
  std::vector<Row> same;
  for (Row& row : statements)
    if (row.Text("cType") == kind) same.push_back(std::move(row));
  return same;
}

// ---- piece-rate lines -------------------------------------------------------------------------

constexpr const char* kColours[] = {"cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo"};

// The statements' kept records grouped as the statement's views: 0 by order, 1 by order,
// colours, size and rate, 2 one line per record. Rework counts the worker's registrations in
// each statement's period (views 0 and 1).
rapidjson::Value PieceRateLines(Stores& stores, const std::vector<Row>& statements, int view, Alloc& a) {
  using Key = std::tuple<std::string, std::string, std::string, long long, long long>;
  std::vector<Key> order;
  std::map<Key, rapidjson::Value> groups;
  std::map<Key, long long> cents;
  std::map<std::string, std::string> styles, issuers;
  auto orderText = [&](std::map<std::string, std::string>& cache, const std::string& number, const char* field) {
    auto found = cache.find(number);
    if (found != cache.end()) return found->second;
    const auto rows = stores.Rows("order", {{"cWeaveOrder", number}});
    return cache[number] = rows.empty() ? std::string() : rows.front().Text(field);
  };
  for (const Row& statement : statements) {
    std::vector<Row> rework;
    if (view != 2)
      for (auto& registration : stores.Rows("rework", {{"cUserID", statement.Text("cCusCode")}}))
        if (OnDayInRange(registration.Text("dDate"), statement.Text("DateStart"), statement.Text("DateEnd")))
          rework.push_back(std::move(registration));
    for (const Row& copy : stores.Rows(kSettleRecord, {{"SalarySettleId", IntText(statement.id)}})) {
      const std::string number = copy.Text("cWeaveOrder");
      const long long rate = MoneyCents(copy.Real("fUnitGongJia"));
      std::string colours;
      for (const char* colour : kColours) colours += copy.Text(colour) + '\x1f';
      const Key key = view == 0   ? Key{number, "", "", 0, 0}
                      : view == 1 ? Key{number, colours, copy.Text("cChiMa"), rate, 0}
                                  : Key{number, colours, copy.Text("cChiMa"), rate, copy.id};
      auto [it, made] = groups.try_emplace(key, rapidjson::kObjectType);
      rapidjson::Value& group = it->second;
      if (made) {
        order.push_back(key);
        PutText(group, "cWeaveOrder", number, a);
        const std::string style = copy.Text("cKuanhao");
        PutText(group, "cKuanhao", style.empty() ? orderText(styles, number, "cKuanhao") : style, a);
        PutText(group, "cCusName", orderText(issuers, number, "cCusName"), a);
        PutText(group, "cChiMa", view == 0 ? "" : copy.Text("cChiMa"), a);
        for (const char* colour : kColours) PutText(group, colour, view == 0 ? "" : copy.Text(colour), a);
        PutInt(group, "nReceiptNum", 0, a);
        long long reworked = 0;
        for (const Row& registration : rework)
          if (registration.Text("cWeaveOrder") == number &&
              (view == 0 || (registration.Text("cMainClrName") == copy.Text("cMainClrName") &&
                             registration.Text("cChiMa") == copy.Text("cChiMa"))))
            reworked += registration.Int("nNum");
        PutInt(group, "nNum", reworked, a);
        PutInt(group, "nRate", -1, a);  // the records' one rate, -2 when they differ
      }
      group["nReceiptNum"].SetInt64(group["nReceiptNum"].GetInt64() + copy.Int("nReceiptNum"));
      cents[key] += copy.Int("nReceiptNum") * rate;
      const long long seen = group["nRate"].GetInt64();
      group["nRate"].SetInt64(seen == -1 || seen == rate ? rate : -2);
    }
  }
  rapidjson::Value lines(rapidjson::kArrayType);
  for (const Key& key : order) {
    rapidjson::Value& group = groups.at(key);
    const long long pieces = group["nReceiptNum"].GetInt64();
    const long long rate = group["nRate"].GetInt64();
    const long long amount = cents.at(key);
    // The records' one rate, else the amount per piece rounded (shown only).
    const long long shown = rate >= 0    ? rate
                            : pieces > 0 ? std::llround(static_cast<double>(amount) / static_cast<double>(pieces))
                                         : 0;
    group.RemoveMember("nRate");
    PutCents(group, "fUnitGongJia", shown, a);
    PutCents(group, "fTotalGongJia", amount, a);
    lines.PushBack(group, a);
  }
  return lines;
}

// ---- shipping lines ---------------------------------------------------------------------------

constexpr const char* kShippingTexts[] = {"cCode", "cKuanhao",   "cMainClrInfo", "cMainClrName",  "cChiMa",
                                          "dDate", "cSFMgnCode", "cCusName",     "cMatchClrInfo", "cMatchClrName"};

// The kept shipping lines of the statements, as stored: a return positive under its "TH" document.
rapidjson::Value ShippingLines(Stores& stores, const std::vector<Row>& statements, Alloc& a) {
  rapidjson::Value lines(rapidjson::kArrayType);
  for (const Row& statement : statements)
    for (const Row& copy : stores.Rows(kShippingCopy, {{"SalarySettleId", IntText(statement.id)}})) {
      rapidjson::Value line(rapidjson::kObjectType);
      PutInt(line, "ID", copy.Int("nLineId") > 0 ? copy.Int("nLineId") : copy.id, a);
      for (const char* field : kShippingTexts) PutText(line, field, copy.Text(field), a);
      PutInt(line, "nJianshu", copy.Int("nJianshu"), a);
      const long long price = MoneyCents(copy.Real("fPriceSingle"));
      PutCents(line, "fPriceSingle", price, a);
      PutCents(line, "fPrice", copy.Int("nJianshu") * price, a);
      lines.PushBack(line, a);
    }
  return lines;
}

// ---- the routes -------------------------------------------------------------------------------

Reply SettleListByPeriod(Context& c) {
  const std::string type = KnownType(ParamText(c, "cType"));
  const std::string start = ParamText(c, "cDateStart"), end = ParamText(c, "cDateEnd");
  Stores stores = StoresOf(c);
  std::vector<Row> rows;
  for (auto& row : stores.Rows(kSettle, {{"cType", type}, {"bIsDeleted", "0"}}))
    if (OnDayInRange(row.Text("dDate"), start, end)) rows.push_back(std::move(row));
  return RowsReply(rows);
}

Reply SettleListOfCustomer(Context& c) {
  const std::string type = KnownType(ParamText(c, "cType"));
  const std::string customer = ParamText(c, "cCusCode");
  if (customer.empty()) throw RequestError("缺少 cCusCode");
  Stores stores = StoresOf(c);
  return RowsReply(stores.Rows(kSettle, {{"cType", type}, {"cCusCode", customer}, {"bIsDeleted", "0"}}));
}

std::vector<Row> BodyStatements(Context& c, Stores& stores) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是结算单ID数组");
  return StatementsOfOneKind(LiveStatements(stores, ReadIdBatch(body, true)));
}

Reply SettleDetails(Context& c) {
  Stores stores = StoresOf(c);
  const std::vector<Row> statements = BodyStatements(c, stores);
  rapidjson::Document out;
  auto& a = out.GetAllocator();
  if (!statements.empty() && statements.front().Text("cType") == kPieceRateType) {
    out.SetObject();
    rapidjson::Value lines = PieceRateLines(stores, statements, 1, a);
    out.AddMember("listByOrder", lines, a);
  } else {
    out.SetArray();
    if (!statements.empty() && statements.front().Text("cType") == kShippingType) {
      rapidjson::Value lines = ShippingLines(stores, statements, a);
      for (auto& line : lines.GetArray()) out.PushBack(line, a);
    }
  }
  return MakeSuccess(&out);
}

Reply SettleItems(Context& c) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是结算单ID数组");
  std::vector<Row> items;
  for (const Row& statement : LiveStatements(stores, ReadIdBatch(body, true)))
    for (auto& item : stores.Rows(kItem, {{"SalarySettleId", IntText(statement.id)}})) items.push_back(std::move(item));
  return RowsReply(items);
}

Reply SettleReprintLines(Context& c) {
  Stores stores = StoresOf(c);
  const std::vector<Row> statements =
      StatementsOfOneKind(LiveStatements(stores, ReadIdList(ParamText(c, "IDs"), "IDs")));
  rapidjson::Document out;
  auto& a = out.GetAllocator();
  if (!statements.empty() && statements.front().Text("cType") == kPieceRateType) {
    out.SetObject();
    for (int view = 0; view <= 2; ++view) {
      rapidjson::Value lines = PieceRateLines(stores, statements, view, a);
      out.AddMember(rapidjson::Value(("list" + std::to_string(view)).c_str(), a), lines, a);
    }
  } else {
    out.SetArray();
    if (!statements.empty() && statements.front().Text("cType") == kShippingType) {
      rapidjson::Value lines = ShippingLines(stores, statements, a);
      for (auto& line : lines.GetArray()) out.PushBack(line, a);
    }
  }
  return MakeSuccess(&out);
}

std::string SessionUserName(Context& c, Stores& stores) {
  const auto text = c.session ? stores.Of("user").StoredDoc(c.session->userId) : std::nullopt;
  Row user;
  if (text) user.doc.Parse(text->c_str(), text->size());
  if (!text || !user.doc.IsObject()) throw RequestError("账户不存在", kCodeForbidden);
  const std::string name = user.Text("cUserName");
  return name.empty() ? user.Text("cUserID") : name;
}

// Kept as deleted: its records, lines and items are free for later statements.
Reply SettleDelete(Context& c) {
  const auto id = ParseInteger(Trim(ParamText(c, "ID")));
  if (!id || *id <= 0) throw RequestError("ID 应为结算单编号");
  Stores stores = StoresOf(c);
  const std::vector<Row> found = LiveStatements(stores, {*id});
  if (found.empty()) throw RequestError("结算单不存在或已删除: " + IntText(*id), kCodeRefused);
  rapidjson::Document change(rapidjson::kObjectType);
  auto& a = change.GetAllocator();
  PutInt(change, "bIsDeleted", 1, a);
  PutText(change, "cDeletedMan", SessionUserName(c, stores), a);
  PutText(change, "cDeletedDate", NowText(), a);
  StoreRecord(stores.Of(kSettle), change, c.factory, *id);
  return MakeSuccessRaw("1");
}

// ---- the test fixture -------------------------------------------------------------------------

struct SeedStatement {
  const char* type;
  const char* code;
  const char* name;
  const char* start;
  const char* end;
  const char* saved;
};

long long SeedSettle(Stores& stores, const std::string& factory, const SeedStatement& s, long long pieces,
                     long long amount, long long items, const char* remark) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  PutText(doc, "cType", s.type, a);
  PutText(doc, "cCusCode", s.code, a);
  PutText(doc, "cCusName", s.name, a);
  PutText(doc, "DateStart", s.start, a);
  PutText(doc, "DateEnd", s.end, a);
  PutText(doc, "dDate", s.saved, a);
  PutText(doc, "Operator", "admin", a);
  PutText(doc, "Remark", remark, a);
  PutText(doc, "cCode", "", a);
  PutText(doc, "cGroupType", std::string(s.type) == kPieceRateType ? "0" : "", a);
  PutText(doc, "cGxName", std::string(s.type) == kPieceRateType ? "--全部--" : "", a);
  PutText(doc, "cUCode", factory, a);
  PutInt(doc, "bIsDeleted", 0, a);
  PutInt(doc, "nFgNum", 0, a);
  PutInt(doc, "nTotalNum", pieces, a);
  PutCents(doc, "zgj", amount, a);
  PutCents(doc, "sfje", 0, a);
  PutCents(doc, "JE", amount + items, a);
  return StoreRecord(stores.Of(kSettle), doc, factory, 0);
}

void SeedItem(Stores& stores, const std::string& factory, long long settle, const char* name, long long cents) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  PutInt(doc, "SalarySettleId", settle, a);
  PutText(doc, "cCode", IntText(settle), a);
  PutText(doc, "itemName", name, a);
  PutCents(doc, "itemJe", cents, a);
  PutText(doc, "ddate", "2026-3-20", a);
  PutText(doc, "remark", "", a);
  PutText(doc, "cUCode", factory, a);
  PutText(doc, "cOperator", "admin", a);
  StoreRecord(stores.Of(kItem), doc, factory, 0);
}

struct SeedRecord {
  const char* order;
  const char* size;
  const char* colour;
  long long pieces;
  long long rate;  // cents
};

long long SeedPieceRate(Stores& stores, const std::string& factory, const SeedStatement& s,
                        const std::vector<SeedRecord>& records, long long items) {
  long long pieces = 0, amount = 0;
  for (const SeedRecord& r : records) pieces += r.pieces, amount += r.pieces * r.rate;
  const long long settle = SeedSettle(stores, factory, s, pieces, amount, items, "");
  for (const SeedRecord& r : records) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    PutInt(doc, "SalarySettleId", settle, a);
    PutInt(doc, "nRecordId", 0, a);
    PutText(doc, "cUCode", factory, a);
    PutText(doc, "cWeaveOrder", r.order, a);
    PutText(doc, "cKuanhao", std::string("K-") + r.order, a);
    PutText(doc, "cChiMa", r.size, a);
    PutText(doc, "cMainClrName", std::string("C-") + r.colour, a);
    PutText(doc, "cMainClrInfo", r.colour, a);
    PutText(doc, "cMatchClrName", "", a);
    PutText(doc, "cMatchClrInfo", "", a);
    PutText(doc, "dRecordTime", s.start, a);
    PutInt(doc, "nReceiptNum", r.pieces, a);
    PutCents(doc, "fUnitGongJia", r.rate, a);
    StoreRecord(stores.Of(kSettleRecord), doc, factory, 0);
  }
  return settle;
}

struct SeedLine {
  const char* document;
  const char* order;
  const char* colour;
  long long pieces;
  long long price;  // cents
};

long long SeedShipping(Stores& stores, const std::string& factory, const SeedStatement& s,
                       const std::vector<SeedLine>& lines, long long items) {
  long long pieces = 0, amount = 0;
  for (const SeedLine& l : lines) {
    const bool back = std::string(l.document).rfind("TH", 0) == 0;
    pieces += l.pieces;
    amount += (back ? -1 : 1) * l.pieces * l.price;
  }
  const long long settle = SeedSettle(stores, factory, s, pieces, amount, items, "");
  for (const SeedLine& l : lines) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    PutInt(doc, "SalarySettleId", settle, a);
    PutInt(doc, "nLineId", 0, a);
    PutText(doc, "cUCode", factory, a);
    PutText(doc, "cSFMgnCode", l.document, a);
    PutText(doc, "cCode", l.order, a);
    PutText(doc, "cKuanhao", std::string("K-") + l.order, a);
    PutText(doc, "cChiMa", "M", a);
    PutText(doc, "cMainClrName", std::string("C-") + l.colour, a);
    PutText(doc, "cMainClrInfo", l.colour, a);
    PutText(doc, "cMatchClrName", "", a);
    PutText(doc, "cMatchClrInfo", "", a);
    PutText(doc, "cCusName", s.name, a);
    PutText(doc, "dDate", s.saved, a);
    PutInt(doc, "nJianshu", l.pieces, a);
    PutCents(doc, "fPriceSingle", l.price, a);
    PutCents(doc, "fPrice", l.pieces * l.price, a);
    StoreRecord(stores.Of(kShippingCopy), doc, factory, 0);
  }
  return settle;
}

// Saved statements of the three kinds, once per factory: workers W1 (two statements) and W2,
// issuers C1 (two shipping statements with a return and an income of 5.00) and C2, and one
// material statement; the issuers and C1's unsettled shipped lines. The statement ids, in that
// order, as a text.
Reply TestSeedSettleRecords(Context& c) {
  Stores stores = StoresOf(c);
  if (!stores.Rows(kSettle, {{"cCusCode", "C1"}, {"cType", kShippingType}}).empty()) return MakeSuccessRaw("\"\"");
  const std::string& f = c.factory;
  std::vector<long long> ids;
  const long long first =
      SeedPieceRate(stores, f, {kPieceRateType, "W1", "计件员工", "2026-3-1", "2026-3-15", "2026-03-16 10:00:00"},
                    {{"A1", "S", "红", 3, 115}, {"A1", "M", "红", 5, 115}}, -500);
  SeedItem(stores, f, first, "扣款", -500);
  ids.push_back(first);
  ids.push_back(SeedPieceRate(stores, f,
                              {kPieceRateType, "W1", "计件员工", "2026-3-16", "2026-3-31", "2026-03-31 17:00:00"},
                              {{"B2", "L", "黑", 3, 115}, {"B2", "L", "黑", 3, 115}, {"A1", "S", "红", 2, 120}}, 0));
  ids.push_back(SeedPieceRate(stores, f,
                              {kPieceRateType, "W2", "二号员工", "2026-3-1", "2026-3-31", "2026-03-20 09:00:00"},
                              {{"C3", "M", "白", 4, 1235}}, 0));
  ids.push_back(SeedShipping(stores, f,
                             {kShippingType, "C1", "一号客户", "2026-3-1", "2026-3-10", "2026-03-10 12:00:00"},
                             {{"FH001", "A1", "红", 3, 150},
                              {"FH001", "A1", "红", 2, 150},
                              {"FH002", "A1", "红", 1, 200},
                              {"TH001", "A1", "红", 1, 150}},
                             0));
  const long long second =
      SeedShipping(stores, f, {kShippingType, "C1", "一号客户", "2026-3-11", "2026-3-12", "2026-03-12 12:00:00"},
                   {{"FH003", "B2", "黑", 10, 80}}, 200);
  SeedItem(stores, f, second, "运费", 200);
  ids.push_back(second);
  ids.push_back(SeedShipping(stores, f,
                             {kShippingType, "C2", "二号客户", "2026-3-1", "2026-3-15", "2026-03-15 12:00:00"},
                             {{"FH004", "C3", "白", 4, 300}}, 0));
  ids.push_back(SeedSettle(stores, f, {kMaterialType, "Y1", "原料客户", "2026-3-1", "2026-3-18", "2026-03-18 08:00:00"},
                           0, 3000, 0, "原料"));
  // The issuers, one of them no longer in use, and C1's shipped lines of April: two shipments of
  // one order at one price, another price, a return and two documents that only look like one.
  for (const auto& [code, name, deleted] : {std::tuple<const char*, const char*, int>{"C1", "一号客户", 0},
                                            std::tuple<const char*, const char*, int>{"C2", "二号客户", 0},
                                            std::tuple<const char*, const char*, int>{"C9", "停用客户", 1}}) {
    rapidjson::Document issuer(rapidjson::kObjectType);
    auto& ia = issuer.GetAllocator();
    PutText(issuer, "cCusCode", code, ia);
    PutText(issuer, "cCusName", name, ia);
    PutText(issuer, "cucode", f, ia);
    PutInt(issuer, "bDeleted", deleted, ia);
    StoreRecord(stores.Of("issuer"), issuer, f, 0);
  }
  struct Shipped {
    const char* issuer;
    const char* document;
    const char* order;
    const char* colour;
    long long pieces;
    long long price;  // cents
    const char* day;
  } shipped[] = {{"C1", "FH101", "A1", "红", 3, 150, "2026-04-02"}, {"C1", "FH101", "A1", "红", 2, 150, "2026-04-02"},
                 {"C1", "FH102", "B2", "黑", 1, 200, "2026-04-03"}, {"C1", "TH101", "A1", "红", 1, 150, "2026-04-04"},
                 {"C1", "th102", "A1", "红", 1, 100, "2026-04-04"}, {"C1", "T", "A1", "红", 1, 100, "2026-04-04"},
                 {"C2", "FH201", "C3", "白", 4, 300, "2026-04-05"}};
  for (const Shipped& l : shipped) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& da = doc.GetAllocator();
    PutText(doc, "cCusCode", l.issuer, da);
    PutText(doc, "cCusName", std::string(l.issuer) == "C1" ? "一号客户" : "二号客户", da);
    PutText(doc, "cSFMgnCode", l.document, da);
    PutText(doc, "cCode", l.order, da);
    PutText(doc, "cKuanhao", std::string("K-") + l.order, da);
    PutText(doc, "cChiMa", "M", da);
    PutText(doc, "cMainClrName", std::string("C-") + l.colour, da);
    PutText(doc, "cMainClrInfo", l.colour, da);
    PutText(doc, "cMatchClrName", "", da);
    PutText(doc, "cMatchClrInfo", "", da);
    PutText(doc, "dDate", l.day, da);
    PutInt(doc, "nJianshu", l.pieces, da);
    PutCents(doc, "fPriceSingle", l.price, da);
    PutCents(doc, "fPrice", l.pieces * l.price, da);
    StoreRecord(stores.Of("shipped_row"), doc, f, 0);
  }
  rapidjson::Document income(rapidjson::kObjectType);
  auto& a = income.GetAllocator();
  PutInt(income, "nType", 0, a);
  PutText(income, "cType", "货款", a);
  PutText(income, "dPayDate", "2026-03-20", a);
  PutCents(income, "fMoney", 500, a);
  PutText(income, "cCusCode", "C1", a);
  PutText(income, "cCusName", "一号客户", a);
  PutInt(income, "nCusType", 0, a);
  PutInt(income, "bDeleted", 0, a);
  PutText(income, "cUCode", f, a);
  StoreRecord(stores.Of("income"), income, f, 0);
  std::string text;
  for (long long id : ids) text += (text.empty() ? "" : ",") + IntText(id);
  return MakeSuccessRaw("\"" + text + "\"");
}

// Deletes a statement behind the client's back, so that the client's own deletion is refused.
Reply TestDropSettle(Context& c) {
  const long long id = NeedParamInt(c, "ID");
  Stores stores = StoresOf(c);
  rapidjson::Document change(rapidjson::kObjectType);
  PutInt(change, "bIsDeleted", 1, change.GetAllocator());
  StoreRecord(stores.Of(kSettle), change, c.factory, id);
  return MakeSuccessRaw("1");
}

}  // namespace settle_records

void RegisterSettleRecordHandlers(CustomHandlers& handlers) {
  using namespace settle_records;
  handlers["settleListByPeriod"] = {SettleListByPeriod, false};
  handlers["settleListOfCustomer"] = {SettleListOfCustomer, false};
  handlers["settleDetails"] = {SettleDetails, false};
  handlers["settleItems"] = {SettleItems, false};
  handlers["settleReprintLines"] = {SettleReprintLines, false};
  handlers["settleDelete"] = {SettleDelete, true};
  handlers["testSeedSettleRecords"] = {TestSeedSettleRecords, true};
  handlers["testDropSettle"] = {TestDropSettle, true};
}

}  // namespace loomserve
