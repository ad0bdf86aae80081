// The stock query's lookups and the stock taking: the orders behind a stock position, the stock
// change statistics over this year's periods, and a stock taking started, counted, ended or
// cancelled. Ending a taking books its counted differences through the ledger.
#include "Envelope.h"
#include "FgLedger.h"
#include "GroupIndex.h"
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kTakingTexts[] = {"cKuanhao",         "cCangKu",       "cMainClrName",  "cMainClrInfo",
                                        "cMainClrCylinder", "cMatchClrName", "cMatchClrInfo", "cMatchClrCylinder",
                                        "cChiMa",           "cReason"};

std::string TakingText(const rapidjson::Value& object, const char* name) {
  const auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString()
             ? std::string(it->value.GetString(), it->value.GetStringLength())
             : std::string();
}

void PutText(rapidjson::Value& object, const char* name, const std::string& value,
             rapidjson::Document::AllocatorType& a) {
  object.RemoveMember(name);
  object.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), a), a);
}

void PutInt(rapidjson::Value& object, const char* name, long long value, rapidjson::Document::AllocatorType& a) {
  object.RemoveMember(name);
  object.AddMember(rapidjson::StringRef(name), static_cast<int64_t>(value), a);
}

// The warehouse of a stock route: "全部" and empty are every warehouse.
std::string WarehouseParam(Context& c) {
  const std::string warehouse = ParamText(c, "cCangku");
  return warehouse == "全部" ? std::string() : warehouse;
}

// GET /order/cy/get/weaveorder/from/inv: the distinct orders of the booked lines behind a stock
// position (one issuer's with bFDF 1, every issuer's with 0), in booking order.
Reply OrdersOfStock(Context& c) {
  Stores stores = StoresOf(c);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  std::set<std::string> seen;
  for (const Row& line : FgMovingLines(stores, WarehouseParam(c), FgPositionFilters(c))) {
    const std::string order = line.Text("cCode");
    if (order.empty() || !seen.insert(order).second) continue;
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("cCode", rapidjson::Value(order.c_str(), alloc), alloc);
    out.PushBack(element, alloc);
  }
  return MakeSuccess(&out);
}

struct Period {
  int number = 0;
  std::string last;  // the period's last day "YYYY-MM-DD"; empty for the period that holds today
};

// This year's periods up to today: quarters (0), halves (1) or months (2), numbered from 1.
std::vector<Period> PeriodsOfYear(long long kind) {
  const std::string today = NowText().substr(0, 10);
  const int year = std::stoi(today.substr(0, 4)), month = std::stoi(today.substr(5, 2));
  const int span = kind == 0 ? 3 : kind == 1 ? 6 : 1;
  static constexpr int kLastDay[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::vector<Period> periods;
  for (int first = 1, n = 1; first <= month; first += span, ++n) {
    const int lastMonth = first + span - 1;
    Period p{n, {}};
    if (lastMonth < month) {
      int day = kLastDay[lastMonth - 1];
      if (lastMonth == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) day = 29;
      char text[48];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, lastMonth, day);
      p.last = text;
    }
    periods.push_back(p);
  }
  return periods;
}

// GET /order/cy/inv/change/statistics (nTimeType 0, 1, 2): per period the stock at its end from
// the booked movements: styles with pieces, pieces, and the amount in whole cents.
Reply StockChangeStatistics(Context& c) {
  const long long kind = ParamIntOr(c, "nTimeType", 0);
  if (kind < 0 || kind > 2) throw RequestError("nTimeType 须为 0、1 或 2");
  Stores stores = StoresOf(c);
  struct Movement {
    std::string day, style;
    long long pieces;
    double amount;
  };
  std::vector<Movement> movements;
  for (const Row& line : FgMovingLines(stores, std::string(), {})) {
    const int sign = FgStockSign(line.Text("cType"));
    if (sign == 0) continue;
    movements.push_back({line.Text("dDate").substr(0, 10), line.Text("cKuanhao"), sign * line.Int("nJianshu"),
                         sign * line.Real("fPrice")});
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const Period& period : PeriodsOfYear(kind)) {
    std::map<std::string, long long> pieces;
    long long all = 0;
    double amount = 0;
    for (const Movement& m : movements) {
      if (!period.last.empty() && m.day > period.last) continue;
      pieces[m.style] += m.pieces;
      all += m.pieces;
      amount += m.amount;
    }
    long long styles = 0;
    for (const auto& [style, n] : pieces) styles += n > 0 ? 1 : 0;
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("month", period.number, alloc);
    element.AddMember("nAllCount", static_cast<int64_t>(styles), alloc);
    element.AddMember("nAllJianshu", static_cast<int64_t>(all), alloc);
    element.AddMember("fAllJE", std::round(amount * 100.0) / 100.0, alloc);
    out.PushBack(element, alloc);
  }
  return MakeSuccess(&out);
}

std::string PositionKey(const rapidjson::Value& object) {
  std::string key;
  for (const char* name : kTakingPosition) key += TakingText(object, name) + '\x1f';
  return key;
}

// POST /order/cy/inv/start/check: a taking dated now by the session's user, one line per stock
// position with pieces (book pieces from the stock, counted 0); refused while one is open.
Reply StartStockTaking(Context& c) {
  Stores stores = StoresOf(c);
  if (FgLedger(stores).StockTakingOpen()) throw RequestError("请结束上次盘点记录后重新开始盘点！", kCodeRefused);
  rapidjson::Document taking(rapidjson::kObjectType);
  auto& talloc = taking.GetAllocator();
  PutText(taking, "dDateStart", NowText(), talloc);
  PutText(taking, "dDateEnd", "", talloc);
  PutText(taking, "cMaker", c.session ? c.session->loginId : std::string(), talloc);
  PutText(taking, "cMemo", "", talloc);
  const long long id = StoreRecord(stores.Of(kFgStockTaking), taking, c.factory, 0);
  // One line per position, read from the stock's columns: the first row's texts, the pieces summed.
  RecordStore& stock = stores.Of(kFgStock);
  std::vector<const FieldDef*> fields;
  for (const char* name : kTakingTexts) fields.push_back(stock.GetFamily().Find(name));  // null: no such column
  std::erase(fields, nullptr);
  const FieldDef* piecesField = stock.GetFamily().Find("nJianshu");
  fields.push_back(piecesField);
  const int piecesColumn = static_cast<int>(fields.size());
  std::vector<int> keyColumns;
  for (const char* name : kTakingPosition)
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i]->name == name) keyColumns.push_back(static_cast<int>(i) + 1);
  struct Position {
    std::vector<std::string> texts;
    long long pieces = 0;
  };
  std::vector<Position> positions;
  GroupIndex index;
  std::string key;
  stock.EachRow(
      RecordQuery(), fields,
      [&](const Statement& row) {
        const auto text = [&row](int column) { return row.IsText(column) ? row.TextView(column) : std::string_view(); };
        key.clear();
        for (int column : keyColumns) {
          key += text(column);
          key += '\x1f';
        }
        const auto [at, added] = index.Find(key);
        if (added) {
          Position& position = positions.emplace_back();
          for (int column = 1; column < piecesColumn; ++column) position.texts.emplace_back(text(column));
        }
        positions[at].pieces += row.Int(piecesColumn);
      },
      true);
  // The lines as the record layer would store them, many to a statement, with the stored
  // columns bound from each line (no text parsed again).
  rapidjson::Document lines(rapidjson::kArrayType);
  auto& alloc = lines.GetAllocator();
  std::vector<std::string> texts;
  rapidjson::StringBuffer buffer;
  const std::string none;
  for (const Position& position : positions) {
    if (position.pieces <= 0) continue;
    rapidjson::Value line(rapidjson::kObjectType);
    line.AddMember("id_Inventory", static_cast<int64_t>(id), alloc);
    size_t next = 0;
    for (const char* name : kTakingTexts) {
      const bool held = next + 1 < fields.size() && fields[next]->name == name;
      const std::string& value = held ? position.texts[next++] : none;
      line.AddMember(rapidjson::StringRef(name),
                     rapidjson::StringRef(value.c_str(), static_cast<rapidjson::SizeType>(value.size())), alloc);
    }
    line.AddMember("nJianshu_kc", static_cast<int64_t>(position.pieces), alloc);
    line.AddMember("nJianshu_real", 0, alloc);
    buffer.Clear();
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    line.Accept(writer);
    texts.emplace_back(buffer.GetString(), buffer.GetSize());
    lines.PushBack(line, alloc);
  }
  stores.Of(kFgStockTakingLine).InsertAll(lines, texts);
  return MakeSuccessRaw(IntText(id));
}

// The factory's taking of the id; RequestError when it is none or, with `open`, has ended.
Row TakingOf(Stores& stores, long long id, const char* ended) {
  auto stored = stores.Of(kFgStockTaking).Get(id);
  if (!stored) throw RequestError("盘点记录不存在: " + IntText(id), kCodeRefused);
  Row taking;
  taking.id = id;
  taking.doc.Parse(stored->json.c_str(), stored->json.size());
  if (!taking.doc.IsObject()) throw RequestError("盘点记录已损坏", kCodeRefused);
  if (ended && !Trim(taking.Text("dDateEnd")).empty()) throw RequestError(ended, kCodeRefused);
  return taking;
}

long long TakingIdParam(Context& c) {
  const auto id = c.Param("Id") ? ParamInt(c, "Id") : ParamInt(c, "id");
  if (!id) throw RequestError("缺少参数 Id");
  return *id;
}

// POST /order/cy/inv/save/list (id): the body's lines of the open taking, all or none: a positive
// ID names one of its lines (its reason and counted pieces change), ID 0 or below adds a line
// whose book pieces come from the stock of its position.
Reply SaveStockTakingLines(Context& c) {
  const long long id = NeedParamInt(c, "id");
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是盘点明细的 JSON 数组");
  Stores stores = StoresOf(c);
  TakingOf(stores, id, "当前盘点记录已完结，禁止修改！");
  RecordStore& store = stores.Of(kFgStockTakingLine);
  std::set<long long> own;
  for (const Row& line : stores.Rows(kFgStockTakingLine, {{"id_Inventory", IntText(id)}})) own.insert(line.id);
  std::map<std::string, long long> book;
  bool bookRead = false;
  std::vector<std::pair<long long, rapidjson::Document>> writes;
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("盘点明细须是对象");
    const auto idMember = element.FindMember("ID");
    const auto counted = element.FindMember("nJianshu_real");
    if (idMember == element.MemberEnd() || !idMember->value.IsInt64()) throw RequestError("盘点明细须有整数 ID");
    if (counted == element.MemberEnd() || !counted->value.IsInt64() || counted->value.GetInt64() < 0)
      throw RequestError("实际件数须为不小于 0 的整数");
    const long long lineId = idMember->value.GetInt64();
    rapidjson::Document line(rapidjson::kObjectType);
    auto& a = line.GetAllocator();
    PutText(line, "cReason", TakingText(element, "cReason"), a);
    PutInt(line, "nJianshu_real", counted->value.GetInt64(), a);
    if (lineId > 0) {
      if (!own.count(lineId))
        throw RequestError("明细 " + IntText(lineId) + " 不属于盘点记录 " + IntText(id), kCodeRefused);
      writes.emplace_back(lineId, std::move(line));
      continue;
    }
    if (!bookRead) {
      ForEachParsed(stores.Of(kFgStock).Select(RecordQuery()),
                    [&](const Row& row, const StoredRecord&) { book[PositionKey(row.doc)] += row.Int("nJianshu"); });
      bookRead = true;
    }
    for (const char* name : kTakingTexts) PutText(line, name, TakingText(element, name), a);
    PutInt(line, "id_Inventory", id, a);
    const auto at = book.find(PositionKey(line));
    PutInt(line, "nJianshu_kc", at != book.end() ? at->second : 0, a);
    writes.emplace_back(0, std::move(line));
  }
  for (auto& [lineId, line] : writes) StoreRecord(store, line, c.factory, lineId);
  return MakeSuccessRaw(IntText(static_cast<long long>(writes.size())));
}

// POST /order/cy/inv/end/check (Id): the open taking's counted differences booked, then it ends now.
Reply EndStockTaking(Context& c) {
  Stores stores = StoresOf(c);
  const long long id = TakingIdParam(c);
  TakingOf(stores, id, "盘点记录已结束");
  FgLedger(stores).BookStockTaking(id, c.session ? c.session->loginId : std::string());
  rapidjson::Document change(rapidjson::kObjectType);
  PutText(change, "dDateEnd", NowText(), change.GetAllocator());
  StoreRecord(stores.Of(kFgStockTaking), change, c.factory, id);
  return MakeSuccessRaw(IntText(id));
}

// POST /order/cy/inv/cancel/check (Id): the open taking dropped with its lines; an ended one stays.
Reply CancelStockTaking(Context& c) {
  Stores stores = StoresOf(c);
  const long long id = TakingIdParam(c);
  TakingOf(stores, id, "已结束的盘点记录不能取消");
  RecordStore& lines = stores.Of(kFgStockTakingLine);
  RecordQuery ofTaking;
  AddCondition(ofTaking, MakeCondition(lines.GetFamily(), "id_Inventory", IntText(id), false));
  lines.DeleteEach(IdArrayJson(lines.SelectIds(ofTaking)));
  stores.Of(kFgStockTaking).Delete(id);
  return MakeSuccessRaw(IntText(id));
}

// POST /basic/test/fg/stock/bulk {"rows": n}: n stock rows "BS00000"… over 2,000 styles, three
// warehouses and two issuers, stored without movements (for the benchmarks); the number stored.
Reply TestStockBulk(Context& c) {
  const rapidjson::Value& body = c.Json();
  const auto rows = body.IsObject() ? body.FindMember("rows") : body.MemberEnd();
  if (rows == body.MemberEnd() || !rows->value.IsInt64() || rows->value.GetInt64() < 0 ||
      rows->value.GetInt64() > 1000000)
    throw RequestError("请求体须有 0 到 1000000 的整数 rows");
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kFgStock);
  const char* const warehouses[] = {"一号仓", "二号仓", "三号仓"};
  const char* const sizes[] = {"S", "M", "L", "XL", "XXL"};
  const std::string now = NowText();
  const long long n = rows->value.GetInt64();
  for (long long i = 0; i < n; ++i) {
    rapidjson::Document row(rapidjson::kObjectType);
    auto& a = row.GetAllocator();
    char style[16], colour[16];
    std::snprintf(style, sizeof style, "BS%05lld", i % 2000);
    std::snprintf(colour, sizeof colour, "C%02lld", (i / 2000) % 10);
    PutText(row, "cKuanhao", style, a);
    PutText(row, "cCangKu", warehouses[(i / 20000) % 3], a);
    PutText(row, "cCusCode", i % 2 == 0 ? "BC001" : "KH001", a);
    PutText(row, "cMainClrName", colour, a);
    PutText(row, "cMatchClrName", "C02", a);
    PutText(row, "cChiMa", sizes[(i / 60000 + i / 2000) % 5], a);
    PutText(row, "dDate", now, a);
    PutInt(row, "nJianshu", 1 + i % 9, a);
    PutInt(row, "bAuto", 0, a);
    row.AddMember("fAllAmount", static_cast<double>(1 + i % 9) * 12.5, a);
    row.AddMember("fAllWeight", static_cast<double>(1 + i % 9) * 0.35, a);
    StoreRecord(store, row, c.factory, 0);
  }
  return MakeSuccessRaw(IntText(n));
}

}  // namespace

void RegisterFgStockTakingHandlers(CustomHandlers& handlers) {
  handlers["fgOrdersOfStock"] = {OrdersOfStock, false};
  handlers["fgStockChangeStatistics"] = {StockChangeStatistics, false};
  handlers["fgStartStockTaking"] = {StartStockTaking, true};
  handlers["fgSaveStockTakingLines"] = {SaveStockTakingLines, true};
  handlers["fgEndStockTaking"] = {EndStockTaking, true};
  handlers["fgCancelStockTaking"] = {CancelStockTaking, true};
  handlers["testFgStockBulk"] = {TestStockBulk, true};
}

}  // namespace loomserve
