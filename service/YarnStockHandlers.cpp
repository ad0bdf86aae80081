// Yarn movements and stock on the routes: stock-in, stock-out and sale records (yarn_inout),
// issue and return records (yarn_move), the stock per colour number and dye lot (yarn_stock) and
// its questions. Every write goes through the yarn ledger (YarnLedger.h).
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../common/GlobalSettingKeys.h"
#include "IdBatch.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "TableStamp.h"
#include "Text.h"
#include "YarnLedger.h"

namespace loomserve {

namespace {

constexpr const char* kWarningSetting = globalkey::utf8::ProductionStockWarnWeight;
// The lot table's key columns (its index orders and pages the list).
constexpr const char* kColour = "colour";
constexpr const char* kLot = "lot";
constexpr const char* kOrder = "ord";

std::string YarnJson(const rapidjson::Value& value) {
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  value.Accept(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

std::vector<std::string> YarnSplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t comma = text.find(',', start);
    const std::string part = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!part.empty() && std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}

// A sum of stored weights read back to whole 0.0001 kg (the store adds them as reals).
std::string YarnExactTotals(const std::string& totals) {
  rapidjson::Document doc;
  doc.Parse(totals.c_str(), totals.size());
  if (!doc.IsObject()) return totals;
  for (auto& m : doc.GetObject())
    if (m.value.IsDouble()) m.value.SetDouble(YarnKg(std::llround(m.value.GetDouble() * 10000.0)));
  return YarnJson(doc);
}

// ---- movement records ------------------------------------------------------------------------

const char* const kInoutFilter[] = {"cColorName",       "cColorInfo", "cColorCylinder", "cWeaveCode",
                                    "cYarnFactoryName", "cRkPerson",  "cMemo"};
const char* const kMoveFilter[] = {"cColorName",       "cColorInfo",  "cColorCylinder", "cWeaveOrder",
                                   "cYarnFactoryName", "cPersonName", "cMemo"};

template <size_t N>
RecordQuery YarnMovementQuery(Context& c, RecordStore& store, const char* const (&filterFields)[N], ListBody* body) {
  RecordQuery q;
  const Family& family = store.GetFamily();
  const std::pair<const char*, Compare> dates[] = {{"startDate", Compare::DayFrom}, {"endDate", Compare::DayTo}};
  for (const auto& [param, compare] : dates) {
    const std::string day = ParamText(c, param);
    if (day.empty()) continue;
    Condition condition = MakeCondition(family, "dDate", day, false);
    condition.compare = compare;
    AddCondition(q, condition);
  }
  if (const std::string* filter = c.Param("sFilter"); filter != nullptr && !filter->empty()) {
    std::vector<Condition> any;
    for (const char* field : filterFields) any.push_back(MakeCondition(family, field, *filter, true));
    q.groups.push_back(std::move(any));
  }
  const auto& json = c.Json(true);
  if (!json.IsNull()) {
    ListBody read = ReadListBody(json, family, q);
    if (body) *body = std::move(read);
  }
  return q;
}

template <size_t N>
Reply YarnMovementPage(Context& c, const char* family, const char* const (&filterFields)[N]) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(family);
  ListBody body;
  RecordQuery q = YarnMovementQuery(c, store, filterFields, &body);
  std::string data2;
  if (!body.statistics.empty()) data2 = "[" + YarnExactTotals(store.Totals(q, body.statistics)) + "]";
  ReadPaging(c.Param("nCurPage"), c.Param("nSize"), q);
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(q, out); }, data2);
}

template <size_t N>
Reply YarnMovementCount(Context& c, const char* family, const char* const (&filterFields)[N]) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(family);
  const RecordQuery q = YarnMovementQuery(c, store, filterFields, nullptr);
  return MakeSuccessRaw(std::to_string(store.Count(q)));
}

Reply YarnMovementsByIds(Context& c, const char* family) {
  const std::vector<long long> ids = ReadIdList(ParamText(c, "sID"), "sID");
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(family);
  std::string out = "[";
  for (const long long id : ids) {
    const auto record = store.Get(id);
    if (!record) continue;  // deleted since: no row
    if (out.size() > 1) out += ',';
    out += record->json;
  }
  out += ']';
  return MakeSuccessRaw(out);
}

Reply YarnMovementAdd(Context& c, const char* family) {
  YarnLedger ledger(c);
  const std::string stored = ledger.Add(family, c.Json());
  ledger.Commit();
  return MakeSuccessRaw(stored);
}

Reply YarnMovementModify(Context& c, const char* family) {
  YarnLedger ledger(c);
  ledger.Modify(family, c.Json());
  ledger.Commit();
  return MakeSuccess();
}

// {"cMaker","cUCode","ids"}: records of the session's own factory only. A refusal of the ledger
// also carries its text as `data`, which the client shows.
Reply YarnMovementDelete(Context& c, const char* family) {
  const rapidjson::Value& body = YarnBodyObject(c);
  const std::string factory = YarnMemberText(body, "cUCode");
  if (!AsciiIEquals(Trim(factory), c.factory)) throw RequestError("只能删除本厂的记录", kCodeRefused);
  const rapidjson::Value* ids = YarnMember(body, "ids");
  if (ids == nullptr || !ids->IsArray()) throw RequestError("ids 必须是数组");
  const std::vector<long long> list = ReadIdBatch(*ids, true);
  YarnLedger ledger(c);
  try {
    ledger.Delete(family, list);
    ledger.Commit();
  } catch (const RequestError& e) {
    if (std::string_view(e.Code()) != kCodeRefused) throw;
    rapidjson::Value text(e.what(), static_cast<rapidjson::SizeType>(std::string_view(e.what()).size()));
    return MakeEnvelope(kCodeRefused, e.what(), &text);
  }
  return MakeSuccessRaw(std::to_string(list.size()));
}

Reply InoutAdd(Context& c) { return YarnMovementAdd(c, kYarnInout); }
// Each record's type asks its own right: `sale` for sales, `other` for stock-in and stock-out
// records (a record that is none of the factory's is left to the ledger to refuse).
void NeedInoutRights(Context& c, const std::vector<long long>& ids, std::initializer_list<long long> sale,
                     std::initializer_list<long long> other, const char* saleWhat, const char* otherWhat) {
  if (!c.session) return;
  Stores stores = StoresOf(c);
  RecordStore& records = stores.Of(kYarnInout);
  std::optional<bool> holdsSale, holdsOther;
  for (const long long id : ids) {
    const auto record = records.StoredDoc(id);
    rapidjson::Document doc;
    if (record) doc.Parse(record->c_str(), record->size());
    const bool isSale = doc.IsObject() && YarnMemberText(doc, "cType") == "销售";
    std::optional<bool>& holds = isSale ? holdsSale : holdsOther;
    if (!holds) holds = SessionHoldsAnyFeature(c, isSale ? sale : other);
    if (!*holds) throw RequestError(std::string("缺少权限: ") + (isSale ? saleWhat : otherWhat), kCodeForbidden);
  }
}

// 原料出入库's 修改 (112) changes stock-in and stock-out records, 纱线销售's (116) sales; a record
// keeps its type.
Reply InoutModify(Context& c) {
  const rapidjson::Value& body = YarnBodyObject(c);
  const rapidjson::Value* id = YarnMember(body, "ID");
  if (id != nullptr && id->IsInt64()) {
    NeedInoutRights(c, {id->GetInt64()}, {116}, {112}, "修改销售记录", "修改出入库记录");
    const rapidjson::Value* type = YarnMember(body, "cType");
    const auto stored = StoresOf(c).Of(kYarnInout).StoredDoc(id->GetInt64());
    rapidjson::Document doc;
    if (stored) doc.Parse(stored->c_str(), stored->size());
    if (type != nullptr && type->IsString() && doc.IsObject() &&
        (YarnMemberText(doc, "cType") == "销售") != (std::string_view(type->GetString()) == "销售"))
      throw RequestError("记录的类别不能改为销售或从销售改出", kCodeRefused);
  }
  return YarnMovementModify(c, kYarnInout);
}

// The page that offers the delete checks its right; so does the service, per record: 111 or 113
// for stock-in and stock-out records, 115 or 117 for sales.
void NeedInoutDeleteRights(Context& c) {
  const rapidjson::Value* ids = YarnMember(YarnBodyObject(c), "ids");
  if (ids == nullptr || !ids->IsArray()) return;
  NeedInoutRights(c, ReadIdBatch(*ids, true), {115, 117}, {111, 113}, "删除销售记录", "删除出入库记录");
}

Reply InoutDelete(Context& c) {
  try {
    NeedInoutDeleteRights(c);
  } catch (const RequestError& e) {
    // The client shows the refusal's `data` text.
    rapidjson::Value text(e.what(), static_cast<rapidjson::SizeType>(std::string_view(e.what()).size()));
    return MakeEnvelope(e.Code(), e.what(), &text);
  }
  return YarnMovementDelete(c, kYarnInout);
}
Reply InoutPage(Context& c) { return YarnMovementPage(c, kYarnInout, kInoutFilter); }
Reply InoutCount(Context& c) { return YarnMovementCount(c, kYarnInout, kInoutFilter); }
Reply InoutByIds(Context& c) { return YarnMovementsByIds(c, kYarnInout); }
Reply RecipientAddOne(Context& c) { return YarnMovementAdd(c, kYarnMove); }
Reply RecipientModify(Context& c) { return YarnMovementModify(c, kYarnMove); }
Reply RecipientDelete(Context& c) { return YarnMovementDelete(c, kYarnMove); }
Reply RecipientPage(Context& c) { return YarnMovementPage(c, kYarnMove, kMoveFilter); }
Reply RecipientCount(Context& c) { return YarnMovementCount(c, kYarnMove, kMoveFilter); }
Reply RecipientByIds(Context& c) { return YarnMovementsByIds(c, kYarnMove); }

// POST an array of issue/return records, saved together or not at all.
Reply RecipientAddList(Context& c) {
  const rapidjson::Value& body = YarnBodyArray(c);
  YarnLedger ledger(c);
  std::string out = "[";
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("数组元素必须是对象");
    if (out.size() > 1) out += ',';
    out += ledger.Add(kYarnMove, element);
  }
  out += ']';
  ledger.Commit();
  return MakeSuccessRaw(out);
}

// ---- stock -----------------------------------------------------------------------------------

std::string YarnStockJson(long long id, const std::string& factory, const rapidjson::Value& doc) {
  rapidjson::Document out;
  out.CopyFrom(doc, out.GetAllocator());
  auto& alloc = out.GetAllocator();
  out.RemoveMember("ID");
  out.RemoveMember("cUCode");
  out.AddMember("ID", static_cast<int64_t>(id), alloc);
  out.AddMember("cUCode", rapidjson::Value(factory.c_str(), alloc), alloc);
  return YarnJson(out);
}

std::string YarnRowsArray(Context& c, const std::vector<StockRow>& rows) {
  std::string out = "[";
  for (const StockRow& row : rows) {
    if (out.size() > 1) out += ',';
    out += YarnStockJson(row.id, c.factory, row.doc);
  }
  return out + "]";
}

// GET cSehao: the dye lots of the colour number's stock rows, first stored first.
Reply Cylinders(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  rapidjson::Document data(rapidjson::kArrayType);
  if (!colour.empty())
    for (const StockRow& row : YarnStockRows(c, colour, nullptr)) {
      const auto lot = row.doc.FindMember("cColorCylinder");
      const std::string text = lot != row.doc.MemberEnd() && lot->value.IsString() ? lot->value.GetString() : "";
      data.PushBack(rapidjson::Value(text.c_str(), data.GetAllocator()), data.GetAllocator());
    }
  return MakeSuccess(&data);
}

// GET cSehao, cWeaveCode: the dye lots of the colour number in the order's colour cells, then
// those of its movements for the order; each once, none empty.
Reply CylindersOfOrder(Context& c) {
  const std::string colour = NeedParam(c, "cSehao"), order = NeedParam(c, "cWeaveCode");
  Stores stores = StoresOf(c);
  std::vector<std::string> lots;
  auto add = [&lots](const std::string& lot) {
    if (!lot.empty() && std::find(lots.begin(), lots.end(), lot) == lots.end()) lots.push_back(lot);
  };
  for (const Row& o : stores.Rows("order", {{"cWeaveOrder", order}}))
    for (const Row& cell : stores.Rows("order_cell", {{"nOrderId", std::to_string(o.id)}}, "ID")) {
      if (cell.Text("cMainClrName") == colour) add(cell.Text("cMainClrCylinder"));
      const auto matches = YarnSplitCommas(cell.Text("cMatchClrName"));
      const std::string lotsText = cell.Text("cMatchClrCylinder");
      std::vector<std::string> matchLots;
      for (size_t start = 0;;) {
        const size_t comma = lotsText.find(',', start);
        matchLots.push_back(
            Trim(lotsText.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      for (size_t i = 0; i < matches.size(); ++i)
        if (matches[i] == colour && i < matchLots.size()) add(matchLots[i]);
    }
  for (const Row& m : stores.Rows(kYarnInout, {{"cWeaveCode", order}, {"cColorName", colour}}, "ID"))
    add(m.Text("cColorCylinder"));
  for (const Row& m : stores.Rows(kYarnMove, {{"cWeaveOrder", order}, {"cColorName", colour}}, "ID"))
    add(m.Text("cColorCylinder"));
  rapidjson::Document data(rapidjson::kArrayType);
  for (const std::string& lot : lots)
    data.PushBack(rapidjson::Value(lot.c_str(), data.GetAllocator()), data.GetAllocator());
  return MakeSuccess(&data);
}

// GET cSehao "C1,C2": one {cColorName, cColorCylinder} per stock row, colour by colour.
Reply BatchCylinders(Context& c) {
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  for (const std::string& colour : YarnSplitCommas(ParamText(c, "cSehao")))
    for (const StockRow& row : YarnStockRows(c, colour, nullptr)) {
      rapidjson::Value item(rapidjson::kObjectType);
      item.AddMember("cColorName", rapidjson::Value(colour.c_str(), alloc), alloc);
      const auto lot = row.doc.FindMember("cColorCylinder");
      item.AddMember(
          "cColorCylinder",
          rapidjson::Value(lot != row.doc.MemberEnd() && lot->value.IsString() ? lot->value.GetString() : "", alloc),
          alloc);
      data.PushBack(item, alloc);
    }
  return MakeSuccess(&data);
}

// GET cSehao, cGanghao: the stock row of that pair (an empty lot is a lot of its own).
Reply StockList3(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  if (colour.empty()) throw RequestError("cSehao 不能为空");
  const std::string lot = ParamText(c, "cGanghao");
  return MakeSuccessRaw(YarnRowsArray(c, YarnStockRows(c, colour, &lot)));
}

// GET cSehao "C1,C2": the stock rows of those colour numbers, one per dye lot.
Reply StockList2(Context& c) {
  std::vector<StockRow> rows;
  for (const std::string& colour : YarnSplitCommas(ParamText(c, "cSehao")))
    for (StockRow& row : YarnStockRows(c, colour, nullptr)) rows.push_back(std::move(row));
  return MakeSuccessRaw(YarnRowsArray(c, rows));
}

bool YarnParamTrue(Context& c, const char* name) {
  const std::string text = ParamText(c, name);
  return text == "1" || AsciiIEquals(text, "true");
}

// The stock list's query: the keyword over colour, lot and order; the body's maps.
struct StockQuery {
  std::string keyword;
  bool plain = true;  // no condition or sort from the body: the covering index serves it
  RecordQuery query;
  ListBody body;
};

StockQuery YarnReadStockQuery(Context& c, RecordStore& store) {
  StockQuery s;
  if (const std::string* k = c.Param("keyword")) s.keyword = *k;
  const auto& json = c.Json(true);
  if (!json.IsNull()) s.body = ReadListBody(json, store.GetFamily(), s.query);
  s.plain = s.query.groups.empty() && s.query.sortField == nullptr;
  if (!s.keyword.empty()) {
    std::vector<Condition> any;
    for (const char* field : {"cColorName", "cColorCylinder", "cWeaveCode"})
      any.push_back(MakeCondition(store.GetFamily(), field, s.keyword, true));
    s.query.groups.push_back(std::move(any));
  }
  return s;
}

// The keyword contained in the colour, lot or order, ASCII letters in either case (as LIKE has
// it), found in the lot row's joined lower-case keys.
std::string YarnKeywordSql(const StockQuery& s) {
  if (s.keyword.empty()) return std::string();
  return " AND instr(kw, ?2) > 0";
}

void YarnBindKeyword(Statement& stmt, const StockQuery& s) {
  if (s.keyword.empty()) return;
  std::string lower = s.keyword;
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  stmt.Bind(2, lower);
}

constexpr const char* kFromStock = " FROM yarn_lot WHERE ucode = ?1";

// One row per colour number: the sums of its lots (those the query takes), the other members
// of its first lot, no lot.
std::string YarnColourRow(Context& c, long long firstId, rapidjson::Document& first, const YarnSums& sums) {
  auto& alloc = first.GetAllocator();
  const std::pair<const char*, long long> weights[] = {
      {"fRkWeight", sums.in},           {"fCkWeight", sums.out},        {"fRecipientsWeight", sums.issued},
      {"fReturnWeight", sums.returned}, {"fStockWeight", sums.Stock()}, {"fSalesWeight", sums.sold}};
  for (const auto& [name, units] : weights) {
    first.RemoveMember(name);
    first.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(YarnKg(units)), alloc);
  }
  first.RemoveMember("cColorCylinder");
  first.AddMember("cColorCylinder", "", alloc);
  return YarnStockJson(firstId, c.factory, first);
}

std::string YarnColourRow(Context& c, std::vector<StockRow> lots) {
  if (lots.empty()) return std::string();
  YarnSums sums;
  for (const StockRow& lot : lots) sums.Add(StockSums(lot.doc));
  return YarnColourRow(c, lots.front().id, lots.front().doc, sums);
}

// The factory's colour numbers in order with their lots summed up to and including each, kept
// across writes while the colour table's stamp stays, so a count or a page's start needs no walk
// of the colours.
struct ColourPositions {
  long long stamp = 0;
  std::vector<std::string> colours;
  std::vector<long long> ends;
};

std::shared_ptr<const ColourPositions> YarnColourPositions(Context& c) {
  const std::optional<long long> stamp = TableStamp(c.db, kYarnColour);
  const std::string key = "yarn colour positions\n" + c.factory;
  if (stamp)
    if (auto kept = std::static_pointer_cast<const ColourPositions>(c.service.KeptAcrossWrites(key));
        kept && kept->stamp == *stamp)
      return kept;
  auto made = std::make_shared<ColourPositions>();
  auto stmt = c.db.Prepare("SELECT colour, lots FROM yarn_colour WHERE ucode = ?1 ORDER BY colour");
  stmt.Bind(1, c.factory);
  long long lots = 0;
  while (stmt.Step()) {
    made->colours.push_back(stmt.Text(0));
    made->ends.push_back(lots += stmt.Int(1));
  }
  if (stamp) {
    made->stamp = *stamp;
    c.service.KeepAcrossWrites(key, made);
  }
  return made;
}

// The rows of the plain query, per lot or per colour number: without a keyword from the lots
// per colour number, else counted on the lot table's index.
long long YarnPlainCount(Context& c, const StockQuery& s, bool perColour) {
  if (s.keyword.empty()) {
    const auto positions = YarnColourPositions(c);
    if (perColour) return static_cast<long long>(positions->colours.size());
    return positions->ends.empty() ? 0 : positions->ends.back();
  }
  auto stmt = c.db.Prepare(std::string(perColour ? "SELECT COUNT(DISTINCT colour)" : "SELECT COUNT(*)") + kFromStock +
                           YarnKeywordSql(s));
  stmt.Bind(1, c.factory);
  YarnBindKeyword(stmt, s);
  return stmt.Step() ? stmt.Int(0) : 0;
}

// Where a page of the list without a keyword starts, sought on the lots per colour number instead
// of skipping lot rows: the first colour number of the page and the rows of it to skip (per
// colour: none). False when the page lies beyond the end.
bool YarnSeekPage(Context& c, bool perColour, long long offset, std::string& colour, long long& skip) {
  const auto positions = YarnColourPositions(c);
  const std::vector<long long>& ends = positions->ends;
  size_t at = 0;
  if (perColour) {
    if (offset < 0 || static_cast<unsigned long long>(offset) >= ends.size()) return false;
    at = static_cast<size_t>(offset);
  } else {
    // The first colour number whose lots reach past the offset.
    at = static_cast<size_t>(std::upper_bound(ends.begin(), ends.end(), offset) - ends.begin());
    if (at == ends.size()) return false;
  }
  colour = positions->colours[at];
  skip = perColour ? 0 : offset - (at == 0 ? 0 : ends[at - 1]);
  return true;
}

// A page of the plain query per colour number in one statement over the lot table: each colour's
// sums and its first stored lot, whose document gives the row's other members.
void YarnPlainColourPage(Context& c, RecordStore& store, const StockQuery& s, long long limit, long long offset,
                         const std::function<void(const std::string&)>& append) {
  std::string from;
  if (s.keyword.empty() && offset > 0) {
    long long none = 0;
    if (!YarnSeekPage(c, true, offset, from, none)) return;
    offset = 0;
  }
  auto stmt =
      c.db.Prepare(std::string("SELECT MIN(id), SUM(rk), SUM(ck), SUM(rec), SUM(ret), SUM(sales)") + kFromStock +
                   YarnKeywordSql(s) + " AND colour >= ?5 GROUP BY colour ORDER BY colour LIMIT ?3 OFFSET ?4");
  stmt.Bind(1, c.factory).Bind(3, limit).Bind(4, offset).Bind(5, from);
  YarnBindKeyword(stmt, s);
  struct Colour {
    long long firstId;
    YarnSums sums;
  };
  std::vector<Colour> colours;
  while (stmt.Step()) {
    Colour colour{stmt.Int(0), {}};
    colour.sums.in = stmt.Int(1);
    colour.sums.out = stmt.Int(2);
    colour.sums.issued = stmt.Int(3);
    colour.sums.returned = stmt.Int(4);
    colour.sums.sold = stmt.Int(5);
    colours.push_back(colour);
  }
  for (const Colour& colour : colours) {
    const auto stored = store.StoredDoc(colour.firstId);
    if (!stored) continue;
    rapidjson::Document first;
    first.Parse(stored->c_str(), stored->size());
    if (first.HasParseError() || !first.IsObject()) throw std::runtime_error("stored document damaged");
    append(YarnColourRow(c, colour.firstId, first, colour.sums));
  }
}

// GET nCurPage, nSize, bIgnoreCylinder, keyword (+ list body): a page of the stock list.
Reply StockPage(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kYarnStock);
  StockQuery s = YarnReadStockQuery(c, store);
  const bool perColour = YarnParamTrue(c, "bIgnoreCylinder");
  RecordQuery paging;
  ReadPaging(c.Param("nCurPage"), c.Param("nSize"), paging);
  long long limit = paging.limit.value_or(-1);
  const long long offset = paging.offset;
  std::string data2;
  if (!s.body.statistics.empty()) data2 = "[" + YarnExactTotals(store.Totals(s.query, s.body.statistics)) + "]";
  std::string out = "[";
  auto append = [&out](const std::string& item) {
    if (item.empty()) return;
    if (out.size() > 1) out += ',';
    out += item;
  };
  if (perColour) {
    std::vector<std::string> colours;
    if (s.plain) {
      YarnPlainColourPage(c, store, s, limit, offset, append);
    } else {
      std::set<std::string> all;
      for (const StoredRecord& r : store.Select(s.query)) {
        rapidjson::Document doc;
        doc.Parse(r.json.c_str(), r.json.size());
        const auto m = doc.FindMember("cColorName");
        if (m != doc.MemberEnd() && m->value.IsString()) all.insert(m->value.GetString());
      }
      long long at = 0;
      for (const std::string& colour : all) {
        if (at++ < offset) continue;
        if (limit >= 0 && static_cast<long long>(colours.size()) >= limit) break;
        colours.push_back(colour);
      }
    }
    for (const std::string& colour : colours) append(YarnColourRow(c, YarnStockRows(c, colour, nullptr)));
  } else if (s.plain) {
    // Without a keyword the page starts at the colour number the lots per colour give, so a
    // later page costs what the first does; with one, the matching lots are skipped.
    std::string from;
    long long skip = offset;
    std::vector<long long> ids;
    if (s.keyword.empty() && offset > 0 && !YarnSeekPage(c, false, offset, from, skip)) limit = 0;
    auto stmt =
        c.db.Prepare(std::string("SELECT id") + kFromStock + YarnKeywordSql(s) + " AND " + kColour +
                     " >= ?5 ORDER BY " + kColour + ", " + kLot + ", " + kOrder + ", kw, id LIMIT ?3 OFFSET ?4");
    stmt.Bind(1, c.factory).Bind(3, limit).Bind(4, skip).Bind(5, from);
    YarnBindKeyword(stmt, s);
    while (stmt.Step()) ids.push_back(stmt.Int(0));
    for (const long long id : ids)
      if (const auto record = store.Get(id)) append(record->json);
  } else {
    s.query.limit = paging.limit;
    s.query.offset = offset;
    for (const StoredRecord& r : store.Select(s.query)) append(r.json);
  }
  out += ']';
  return MakeSuccessRaw(out, data2);
}

// GET ignoreCylinder, keyword (+ list body): the number of rows the page request lists.
Reply StockCount(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kYarnStock);
  StockQuery s = YarnReadStockQuery(c, store);
  const bool perColour = YarnParamTrue(c, "ignoreCylinder");
  long long count = 0;
  if (s.plain) {
    count = YarnPlainCount(c, s, perColour);
  } else if (perColour) {
    std::set<std::string> colours;
    for (const StoredRecord& r : store.Select(s.query)) {
      rapidjson::Document doc;
      doc.Parse(r.json.c_str(), r.json.size());
      const auto m = doc.FindMember("cColorName");
      if (m != doc.MemberEnd() && m->value.IsString()) colours.insert(m->value.GetString());
    }
    count = static_cast<long long>(colours.size());
  } else {
    count = store.Count(s.query);
  }
  return MakeSuccessRaw(std::to_string(count));
}

// GET cSehao: the colour number's stock as one element when the production warning weight is
// set above 0 and the colour's total stock is at or below it; else an empty array.
Reply StockWarning(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  Stores stores = StoresOf(c);
  const auto settings = stores.Rows("global_setting", {{"myName", kWarningSetting}});
  const long long limit = settings.empty() ? 0 : YarnUnits(std::atof(Trim(settings.front().Text("myValue")).c_str()));
  rapidjson::Document data(rapidjson::kArrayType);
  const auto rows = colour.empty() ? std::vector<StockRow>() : YarnStockRows(c, colour, nullptr);
  if (limit > 0 && !rows.empty()) {
    long long stock = 0;
    for (const StockRow& row : rows) stock += StockSums(row.doc).Stock();
    if (stock <= limit) {
      auto& alloc = data.GetAllocator();
      rapidjson::Value item(rapidjson::kObjectType);
      item.AddMember("cColorName", rapidjson::Value(colour.c_str(), alloc), alloc);
      item.AddMember("fStockWeight", YarnKg(stock), alloc);
      item.AddMember("fWarningWeight", YarnKg(limit), alloc);
      data.PushBack(item, alloc);
    }
  }
  return MakeSuccess(&data);
}

// POST id, sCylinder: the stock row's dye lot renamed with its movements.
Reply RenameCylinder(Context& c) {
  const long long id = NeedParamInt(c, "id");
  const std::string lot = NeedParam(c, "sCylinder");
  YarnLedger ledger(c);
  ledger.RenameLot(id, lot);
  ledger.Commit();
  return MakeSuccess();
}

// ---- test feed -------------------------------------------------------------------------------

// POST colours, lots, movesPerLot (test routes): colour numbers "Y00001" ... with a stock-in of
// 10 kg per lot "L1" ... and further movements (issues of 0.5 kg, stock-outs of 0.25 kg in turn),
// all through the ledger.
Reply YarnFeed(Context& c) {
  const long long colours = ParamIntOr(c, "colours", 10), lots = ParamIntOr(c, "lots", 2),
                  moves = ParamIntOr(c, "movesPerLot", 2);
  if (colours < 1 || colours > 100000 || lots < 1 || lots > 100 || moves < 1 || moves > 100)
    throw RequestError("colours 1..100000, lots 1..100, movesPerLot 1..100");
  const std::string prefix = ParamText(c, "prefix").empty() ? "Y" : ParamText(c, "prefix");
  Stores stores = StoresOf(c);
  RecordStore& colourStore = stores.Of("color");
  YarnLedger ledger(c);
  const std::string now = NowText();
  char name[64];
  for (long long i = 1; i <= colours; ++i) {
    std::snprintf(name, sizeof name, "%s%05lld", prefix.c_str(), i);
    rapidjson::Document colour(rapidjson::kObjectType);
    auto& ca = colour.GetAllocator();
    colour.AddMember("cColorName", rapidjson::Value(name, ca), ca);
    colour.AddMember("cColorInfo", "色", ca);
    colour.AddMember("fUnitPrice", 50.0, ca);
    colour.AddMember("bAutoCode", 0, ca);
    colourStore.Insert(YarnJson(colour), nullptr);
    for (long long l = 1; l <= lots; ++l) {
      const std::string lot = "L" + std::to_string(l);
      const std::string order = "JG" + std::to_string(10000 + (i * lots + l) % 1000);
      for (long long m = 0; m < moves; ++m) {
        const bool issue = m % 2 == 1;
        rapidjson::Document doc(rapidjson::kObjectType);
        auto& a = doc.GetAllocator();
        doc.AddMember("cColorName", rapidjson::Value(name, a), a);
        doc.AddMember("cColorCylinder", rapidjson::Value(lot.c_str(), a), a);
        doc.AddMember(rapidjson::Value(issue ? "cWeaveOrder" : "cWeaveCode", a), rapidjson::Value(order.c_str(), a), a);
        doc.AddMember("cType", m == 0 ? "入库" : issue ? "领用" : "出库", a);
        doc.AddMember("fWeight", m == 0 ? 10.0 : issue ? 0.5 : 0.25, a);
        doc.AddMember("dDate", rapidjson::Value(now.c_str(), a), a);
        doc.AddMember("cMaker", "feed", a);
        ledger.Feed(issue ? kYarnMove : kYarnInout, doc);
      }
    }
  }
  ledger.Commit();
  return MakeSuccessRaw(std::to_string(colours * lots));
}

}  // namespace

void RegisterYarnStockHandlers(CustomHandlers& handlers) {
  handlers["yarnCylinders"] = {Cylinders, false};
  handlers["yarnCylindersOfOrder"] = {CylindersOfOrder, false};
  handlers["yarnBatchCylinders"] = {BatchCylinders, false};
  handlers["yarnStockList3"] = {StockList3, false};
  handlers["yarnStockList2"] = {StockList2, false};
  handlers["yarnStockPage"] = {StockPage, false};
  handlers["yarnStockCount"] = {StockCount, false};
  handlers["yarnStockWarning"] = {StockWarning, false};
  handlers["yarnRenameCylinder"] = {RenameCylinder, true};
  handlers["yarnRecipientAdd"] = {RecipientAddList, true};
  handlers["yarnRecipientAddOne"] = {RecipientAddOne, true};
  handlers["yarnRecipientModify"] = {RecipientModify, true};
  handlers["yarnRecipientDelete"] = {RecipientDelete, true};
  handlers["yarnRecipientPage"] = {RecipientPage, false};
  handlers["yarnRecipientCount"] = {RecipientCount, false};
  handlers["yarnRecipientByIds"] = {RecipientByIds, false};
  handlers["yarnInoutAdd"] = {InoutAdd, true};
  handlers["yarnInoutModify"] = {InoutModify, true};
  handlers["yarnInoutDelete"] = {InoutDelete, true};
  handlers["yarnInoutPage"] = {InoutPage, false};
  handlers["yarnInoutCount"] = {InoutCount, false};
  handlers["yarnInoutByIds"] = {InoutByIds, false};
  handlers["testYarnLedgerFeed"] = {YarnFeed, true};
  RegisterColorHandlers(handlers);
  RegisterYarnRecordSearchHandlers(handlers);
  RegisterYarnStockDetailHandlers(handlers);
}

}  // namespace loomserve
