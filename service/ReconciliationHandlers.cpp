// The reconciliations, reckoned from the stored records at every request (nothing is stored):
// per order issuer its orders, yarn, verified shipments and returns, incomes and balance; one
// issuer's ordered lines by style, colours and size; per supplier its stock-ins, payments and the
// yarn sent back to it. Money in whole cents and weights in whole 0.0001 kg, so sums are exact;
// rows in code order, so one range gives the same rows and pages every time.
#include <rapidjson/document.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AccessoryLedger.h"
#include "Envelope.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "StatementFigures.h"
#include "Text.h"

namespace loomserve {

namespace {

// sDateStart included, sDateEnd excluded.
DayRange ReconciliationRange(Context& c) {
  return {DayOfDate(ParamText(c, "sDateStart")), DayOfDate(ParamText(c, "sDateEnd")), true};
}

// The page of a list of n rows asked by nPage/nSize: [first, last).
std::pair<size_t, size_t> PageOf(Context& c, size_t n) {
  RecordQuery paging;
  if (!ParamText(c, "nPage").empty() || !ParamText(c, "nSize").empty())
    ReadPaging(c.Param("nPage"), c.Param("nSize"), paging);
  const size_t first = std::min(n, static_cast<size_t>(std::max<long long>(paging.offset, 0)));
  const size_t last = paging.limit ? std::min(n, first + static_cast<size_t>(*paging.limit)) : n;
  return {first, last};
}

void AddWeight(rapidjson::Value& o, const char* name, long long units, rapidjson::Document::AllocatorType& a) {
  o.AddMember(rapidjson::Value(name, a).Move(), rapidjson::Value(static_cast<double>(units) / 10000.0).Move(), a);
}
void AddInt(rapidjson::Value& o, const char* name, long long value, rapidjson::Document::AllocatorType& a) {
  o.AddMember(rapidjson::Value(name, a).Move(), rapidjson::Value(static_cast<int64_t>(value)).Move(), a);
}

// ---- order issuers ----------------------------------------------------------------------------

// The issuers that are not voided, in code order.
std::vector<Row> Issuers(Stores& stores) {
  std::vector<Row> kept;
  for (Row& row : stores.Rows("issuer", {}, "cCusCode"))
    if (row.Int("bDeleted") != 1) kept.push_back(std::move(row));
  return kept;
}

struct IssuerLine {
  long long orders = 0, pieces = 0, value = 0, wages = 0;  // orders of the range
  long long drawn = 0, returned = 0;                       // their yarn
  long long shipped = 0, shippedPieces = 0;                // verified FH of the range
  long long returnValue = 0, returnPieces = 0;             // verified TH of the range
  long long income = 0;                                    // incomes of the range
  long long allOrdered = 0, allShippedPieces = 0;          // over all time
  long long allShipped = 0, allReturned = 0, allIncome = 0;
};

// The lines of the issuers whose codes are asked, over the range. Only the records of those
// issuers are read, summed by SQLite: their orders and documents from the copies kept by issuer,
// the yarn of their orders and the lines of their documents from the sums kept per order number
// and per document code (ReconciliationSums.h), the incomes by issuer. Order numbers and document
// codes are each one record's.
std::map<std::string, IssuerLine> IssuerLines(Context& c, const std::set<std::string>& codes, const DayRange& range) {
  std::map<std::string, IssuerLine> lines;
  for (const std::string& code : codes) lines[code];
  const std::vector<std::string> issuers(codes.begin(), codes.end());
  // The orders per issuer and record date (their pieces whole, each order's value and wages to
  // the cent) with the yarn of their numbers, and the money and pieces of the lines of the
  // verified, not deleted shipping and return documents per issuer, type and date (each
  // document's pieces whole): each a range takes or leaves as a whole.
  const std::string pieces = "IFNULL(CAST(pieces AS INTEGER), 0)";
  const auto cents = [&](const char* rate) {
    return "SUM(CAST(ROUND(" + pieces + " * IFNULL(CAST(" + rate + " AS REAL), 0) * 100.0) AS INTEGER))";
  };
  ForEachRowOf(c,
               "SELECT issuer, recorded, COUNT(*), SUM(" + pieces + "), " + cents("price") + ", " + cents("wages") +
                   ", SUM(drawn), SUM(returned) FROM recon_order WHERE ucode = ? AND coalesce(invalid, 0) != 1",
               "issuer", issuers, " GROUP BY 1, 2", [&](auto& group) {
                 const auto found = lines.find(group.Text(0));
                 if (found == lines.end()) return;
                 IssuerLine& line = found->second;
                 line.allOrdered += group.Int(3);
                 if (!range.Holds(group.Text(1))) return;
                 line.orders += group.Int(2);
                 line.pieces += group.Int(3);
                 line.value += group.Int(4);
                 line.wages += group.Int(5);
                 line.drawn += group.Int(6);
                 line.returned += group.Int(7);
               });
  ForEachRowOf(c,
               "SELECT issuer, type, day, SUM(cents), SUM(CAST(pieces AS INTEGER)) FROM recon_document WHERE ucode = ? "
               "AND type IN ('FH', 'TH') AND CAST(checked AS INTEGER) = 1 AND IFNULL(CAST(deleted AS INTEGER), 0) != 1",
               "issuer", issuers, " GROUP BY 1, 2, 3", [&](auto& sums) {
                 const auto found = lines.find(sums.Text(0));
                 if (found == lines.end()) return;
                 IssuerLine& line = found->second;
                 const bool inRange = range.Holds(sums.Text(2));
                 const long long money = sums.Int(3);
                 const long long documentPieces = sums.Int(4);
                 if (sums.Text(1) == "FH") {
                   line.allShipped += money;
                   line.allShippedPieces += documentPieces;
                   if (inRange) line.shipped += money, line.shippedPieces += documentPieces;
                 } else {
                   line.allReturned += money;
                   if (inRange) line.returnValue += money, line.returnPieces += documentPieces;
                 }
               });
  ForEachRowOf(c,
               "SELECT " + DocMember("cCusCode") + ", substr(trim(" + DocMember("dPayDate") + "), 1, 10), " +
                   DocCentsSum("fMoney") + " FROM f_income WHERE ucode = ? AND " + DocMember("nType") + " = 0 AND " +
                   DocMember("nCusType") + " = 0 AND coalesce(" + DocMember("bDeleted") + ", 0) != 1",
               DocMember("cCusCode"), issuers, " GROUP BY 1, 2", [&](auto& incomes) {
                 const auto found = lines.find(incomes.Text(0));
                 if (found == lines.end()) return;
                 found->second.allIncome += incomes.Int(2);
                 if (range.Holds(incomes.Text(1))) found->second.income += incomes.Int(2);
               });
  return lines;
}

// GET sDateStart, sDateEnd: the number of issuers not voided.
Reply ClientReconciliationCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(IntText(static_cast<long long>(Issuers(stores).size())));
}

// GET sDateStart, sDateEnd, nPage, nSize: a page of issuer lines.
Reply ClientReconciliationRecords(Context& c) {
  Stores stores = StoresOf(c);
  const DayRange range = ReconciliationRange(c);
  const std::vector<Row> issuers = Issuers(stores);
  const auto [first, last] = PageOf(c, issuers.size());
  std::set<std::string> codes;
  for (size_t i = first; i < last; ++i) codes.insert(issuers[i].Text("cCusCode"));
  const auto lines = IssuerLines(c, codes, range);
  rapidjson::Document data(rapidjson::kArrayType);
  auto& a = data.GetAllocator();
  for (size_t i = first; i < last; ++i) {
    const Row& issuer = issuers[i];
    const IssuerLine& line = lines.at(issuer.Text("cCusCode"));
    rapidjson::Value item(rapidjson::kObjectType);
    AddText(item, "cCusCode", issuer.Text("cCusCode"), a);
    AddText(item, "cCusName", issuer.Text("cCusName"), a);
    AddInt(item, "nWeavCount", line.orders, a);
    AddInt(item, "nWeavPiece", line.pieces, a);
    AddMoney(item, "dWeavPrice", line.value, a);
    AddMoney(item, "dTotalWages", line.wages, a);
    AddWeight(item, "dWeight", line.drawn, a);
    AddWeight(item, "dRecvWeight", line.returned, a);
    AddMoney(item, "dJE", line.shipped, a);
    AddInt(item, "nTimeFH", line.shippedPieces, a);
    AddMoney(item, "THMoney", line.returnValue, a);
    AddInt(item, "nPiece", line.returnPieces, a);
    AddMoney(item, "dIncome", line.income, a);
    AddInt(item, "nUnFHTotal", line.allOrdered - line.allShippedPieces, a);
    AddMoney(item, "fBalance", ToCents(issuer.Real("fYuE")) + line.allIncome - line.allShipped + line.allReturned, a);
    data.PushBack(item, a);
  }
  return MakeSuccess(&data);
}

// ---- one issuer's ordered lines -------------------------------------------------------------

// The texts of a line, in kStyleLineTexts' order (the style first).
constexpr const char* kStyleLineTexts[] = {"cKuanhao",      "cMainClrName",  "cMainClrInfo",
                                           "cMatchClrName", "cMatchClrInfo", "cChiMa"};
constexpr std::size_t kStyleTexts = std::size(kStyleLineTexts);

struct StyleLine {
  std::array<std::string, kStyleTexts> texts;
  long long pieces = 0;
};

// The text's place in a line, or kStyleTexts for nJianshu and fields no line holds.
std::size_t StyleTextAt(const std::string& field) {
  return static_cast<std::size_t>(
      std::find_if(std::begin(kStyleLineTexts), std::end(kStyleLineTexts), [&](const char* f) { return field == f; }) -
      std::begin(kStyleLineTexts));
}

std::string FieldText(const StyleLine& line, const std::string& field) {
  if (field == "nJianshu") return std::to_string(line.pieces);
  const std::size_t at = StyleTextAt(field);
  return at < kStyleTexts ? line.texts[at] : std::string();
}

bool IsStyleLineField(const std::string& field) { return field == "nJianshu" || StyleTextAt(field) < kStyleTexts; }

const rapidjson::Value* MemberOf(const rapidjson::Value& body, const char* name) {
  if (!body.IsObject()) return nullptr;
  const auto m = body.FindMember(name);
  return m == body.MemberEnd() ? nullptr : &m->value;
}

// A map member's value as text; RequestError for a value that is no text or number.
std::string MapValue(const rapidjson::Value& value) {
  if (const auto text = ScalarText(value)) return *text;
  throw RequestError("列表条件的值必须是文本或数字", kCodeBadRequest);
}

// A column read as a document member is: a text, or empty.
std::string TextColumn(const Statement& row, int column) { return row.IsText(column) ? row.Text(column) : ""; }
// An integer, a number cut to one, or 0.
long long IntColumn(const Statement& row, int column) {
  if (row.IsInteger(column)) return row.Int(column);
  if (row.IsNull(column) || row.IsText(column)) return 0;
  return static_cast<long long>(row.Real(column));
}

// An order of the customer's that is not voided.
struct KeptOrder {
  std::string number;
  long long id;
  std::string style;
};

// The customer's orders that are not voided, in order number order, read through the index of
// their issuer.
std::vector<KeptOrder> KeptOrders(Context& c, Stores& stores, const std::string& customer) {
  std::vector<KeptOrder> kept;
  auto query = c.db.Prepare(
      "SELECT id, " + DocMember("cWeaveOrder") + ", " + DocMember("cKuanhao") + ", " +
      stores.Of("order").FieldSql("bInvalid") + " FROM f_order" +
      (customer.empty()
           ? " WHERE ucode = ?1 AND (" + DocMember("cCusCode") + " = ?2 OR " + DocMember("cCusCode") + " IS NULL)"
           : " INDEXED BY f_order_cCusCode WHERE ucode = ?1 AND " + DocMember("cCusCode") + " = ?2"));
  query.Bind(1, c.factory).Bind(2, customer);
  while (query.Step())
    if (IntColumn(query, 3) != 1) kept.push_back({TextColumn(query, 1), query.Int(0), TextColumn(query, 2)});
  std::sort(kept.begin(), kept.end(),
            [](const KeptOrder& x, const KeptOrder& y) { return std::tie(x.number, x.id) < std::tie(y.number, y.id); });
  return kept;
}

// The ids as a JSON array text.
std::string IdArray(const std::vector<long long>& ids) {
  std::string text = "[";
  for (const long long id : ids) text += (text.size() > 1 ? "," : "") + IntText(id);
  return text + "]";
}

// The lines of the cells of these orders (in their order), each order's cells by row number
// (then as stored), read in one query off the cells' covering index.
std::vector<StyleLine> CellLines(Context& c, Stores& stores, const std::vector<const KeptOrder*>& orders) {
  std::unordered_map<long long, std::size_t> orderAt;
  orderAt.reserve(orders.size());
  std::vector<long long> ids;
  ids.reserve(orders.size());
  for (std::size_t at = 0; at < orders.size(); ++at) {
    orderAt.emplace(orders[at]->id, at);
    ids.push_back(orders[at]->id);
  }
  // Each cell's place (order, row number, id) beside the line it makes.
  struct Place {
    std::size_t order;
    long long row, id;
    std::size_t line;
  };
  std::vector<Place> places;
  std::vector<StyleLine> read;
  const RecordStore& cellStore = stores.Of("order_cell");
  std::string columns;
  for (std::size_t t = 1; t < kStyleTexts; ++t) columns += ", " + cellStore.FieldSql(kStyleLineTexts[t]);
  auto query =
      c.db.Prepare("SELECT " + cellStore.FieldSql("nOrderId") + ", id, " + cellStore.FieldSql("nRowNo") + ", " +
                   cellStore.FieldSql("nQuantity") + columns + " FROM f_order_cell WHERE ucode = ?1 AND " +
                   cellStore.FieldSql("nOrderId") + " IN (SELECT value FROM json_each(?2))");
  query.Bind(1, c.factory).Bind(2, IdArray(ids));
  while (query.Step()) {
    const auto found = orderAt.find(IntColumn(query, 0));
    if (found == orderAt.end()) continue;
    places.push_back({found->second, IntColumn(query, 2), query.Int(1), read.size()});
    StyleLine& line = read.emplace_back();
    line.texts[0] = orders[found->second]->style;
    for (std::size_t t = 1; t < kStyleTexts; ++t) line.texts[t] = TextColumn(query, static_cast<int>(t) + 3);
    line.pieces = IntColumn(query, 3);
  }
  std::sort(places.begin(), places.end(), [](const Place& x, const Place& y) {
    return std::tie(x.order, x.row, x.id) < std::tie(y.order, y.row, y.id);
  });
  std::vector<StyleLine> lines;
  lines.reserve(places.size());
  for (const Place& place : places) lines.push_back(std::move(read[place.line]));
  return lines;
}

// The customer's orders that are not voided with their cells.
std::vector<StyleLine> OrderedLines(Context& c, Stores& stores, const std::string& customer) {
  const std::vector<KeptOrder> kept = KeptOrders(c, stores, customer);
  std::vector<const KeptOrder*> orders;
  orders.reserve(kept.size());
  for (const KeptOrder& order : kept) orders.push_back(&order);
  return CellLines(c, stores, orders);
}

// The customer's lines the body keeps, in order and cell order, merged by style with nFlag1 set.
std::vector<StyleLine> StyleLines(Context& c, Stores& stores, const std::string& customer) {
  const rapidjson::Value& body = c.Json(true);
  if (!body.IsNull() && !body.IsObject()) throw RequestError("请求体必须是对象", kCodeBadRequest);
  std::string filterItem;
  if (const auto* item = MemberOf(body, "filterItem")) filterItem = MapValue(*item);
  long long flag = 0;
  if (const auto* f = MemberOf(body, "nFlag1")) {
    if (!f->IsInt64()) throw RequestError("nFlag1 必须是整数", kCodeBadRequest);
    flag = f->GetInt64();
  }
  std::vector<StyleLine> lines = OrderedLines(c, stores, customer);
  // The search box: a text in the style or a colour (not the size).
  if (!filterItem.empty())
    std::erase_if(lines, [&](const StyleLine& line) {
      return std::none_of(line.texts.begin(), line.texts.end() - 1,
                          [&](const std::string& text) { return text.find(filterItem) != std::string::npos; });
    });
  // The grid's filters: a fuzzy text is contained in the field, an exact one equals it.
  for (const auto& [map, fuzzy] : {std::pair{"fuzzymatchMap", true}, std::pair{"exactMatchMap", false}}) {
    const auto* m = MemberOf(body, map);
    if (!m || !m->IsObject()) continue;
    for (const auto& entry : m->GetObject()) {
      const std::string field = entry.name.GetString();
      if (!IsStyleLineField(field)) continue;  // the customer's own columns are the client's
      const std::string value = MapValue(entry.value);
      std::erase_if(lines, [&](const StyleLine& line) {
        const std::string text = FieldText(line, field);
        return fuzzy ? text.find(value) == std::string::npos : text != value;
      });
    }
  }
  if (flag != 0) {
    std::vector<StyleLine> merged;
    std::map<std::string, size_t> at;
    for (const StyleLine& line : lines) {
      const std::string& style = line.texts[0];
      auto [it, fresh] = at.emplace(style, merged.size());
      if (fresh) {
        StyleLine first;
        first.texts[0] = style;
        merged.push_back(std::move(first));
      }
      merged[it->second].pieces += line.pieces;
    }
    lines = std::move(merged);
  }
  if (const auto* sort = MemberOf(body, "sortMap"); sort && sort->IsObject() && sort->MemberCount() > 0) {
    const auto entry = sort->MemberBegin();
    const std::string field = entry->name.GetString();
    const std::string way = MapValue(entry->value);
    if (way != "a" && way != "d") throw RequestError("排序方向必须是 a 或 d", kCodeBadRequest);
    if (IsStyleLineField(field))
      std::stable_sort(lines.begin(), lines.end(), [&](const StyleLine& x, const StyleLine& y) {
        const bool less = field == "nJianshu" ? x.pieces < y.pieces : FieldText(x, field) < FieldText(y, field);
        const bool more = field == "nJianshu" ? y.pieces < x.pieces : FieldText(y, field) < FieldText(x, field);
        return way == "a" ? less : more;
      });
  }
  return lines;
}

// GET cCusCode (+ body): the number of lines.
// Whether the body keeps every line unmerged: no search text, no filter of a line's field, no
// merge and no sort (whose direction StyleLines checks).
bool KeepsEveryLine(const rapidjson::Value& body) {
  if (body.IsNull()) return true;
  if (!body.IsObject()) return false;
  if (const auto* item = MemberOf(body, "filterItem"); item && !(item->IsString() && item->GetStringLength() == 0))
    return false;
  if (const auto* f = MemberOf(body, "nFlag1"); f && !(f->IsInt64() && f->GetInt64() == 0)) return false;
  if (const auto* sort = MemberOf(body, "sortMap"); sort && sort->IsObject() && sort->MemberCount() > 0) return false;
  for (const char* map : {"fuzzymatchMap", "exactMatchMap"})
    if (const auto* m = MemberOf(body, map); m && m->IsObject())
      for (const auto& entry : m->GetObject())
        if (IsStyleLineField(entry.name.GetString())) return false;
  return true;
}

// The customer's orders that are not voided with the number of their cells and their pieces, off
// the kept orders' covering index (no cells' row is looked up).
std::string KeptCellsOfCustomer(const std::string& columns) {
  return "SELECT " + columns +
         " FROM recon_order INDEXED BY recon_order_cover WHERE ucode = ?1 AND issuer = ?2 AND CASE typeof(invalid) "
         "WHEN 'integer' THEN invalid WHEN 'real' THEN CAST(invalid AS INTEGER) ELSE 0 END != 1";
}

// The number of the customer's cells on orders that are not voided, from the cells kept per order.
long long CellsOfCustomer(Context& c, const std::string& customer) {
  auto query = c.db.Prepare(KeptCellsOfCustomer("IFNULL(SUM(cells), 0)"));
  query.Bind(1, c.factory).Bind(2, customer);
  return query.Step() ? query.Int(0) : 0;
}

Reply StyleOrderingCount(Context& c) {
  Stores stores = StoresOf(c);
  const std::string customer = Trim(ParamText(c, "cCusCode"));
  if (!customer.empty() && KeepsEveryLine(c.Json(true))) return MakeSuccessRaw(IntText(CellsOfCustomer(c, customer)));
  return MakeSuccessRaw(IntText(static_cast<long long>(StyleLines(c, stores, customer).size())));
}

// GET cCusCode, nPage, nSize (+ body): a page of lines; data2 nStyleNum and the asked totals of
// every line.
// The page of every line of the customer's: the cells counted and summed per order as kept, and
// only the page's orders' cells read.
struct LinesPage {
  std::vector<StyleLine> lines;  // of the page
  long long styles = 0, pieces = 0;
};

// An order of the customer's with its cells as kept.
struct OrderCells {
  KeptOrder order;
  long long cells, pieces;
};

LinesPage PageOfEveryLine(Context& c, Stores& stores, const std::string& customer) {
  // The orders in order number order (then id).
  std::vector<OrderCells> kept;
  auto sums = c.db.Prepare(KeptCellsOfCustomer("id, number, style, cells, cell_pieces"));
  sums.Bind(1, c.factory).Bind(2, customer);
  while (sums.Step())
    if (!sums.IsNull(3))
      kept.push_back({{TextColumn(sums, 1), sums.Int(0), TextColumn(sums, 2)}, sums.Int(3), sums.Int(4)});
  std::sort(kept.begin(), kept.end(), [](const OrderCells& x, const OrderCells& y) {
    return std::tie(x.order.number, x.order.id) < std::tie(y.order.number, y.order.id);
  });
  LinesPage page;
  std::unordered_set<std::string> styles;
  long long total = 0;
  for (const OrderCells& order : kept)
    if (order.cells > 0) {
      total += order.cells;
      page.pieces += order.pieces;
      styles.insert(order.order.style);
    }
  page.styles = static_cast<long long>(styles.size());
  const auto [first, last] = PageOf(c, static_cast<std::size_t>(total));
  // The orders whose lines reach into the page, and the place of the first one's first line.
  std::vector<const KeptOrder*> reaching;
  std::size_t at = 0, firstAt = 0;
  for (const OrderCells& order : kept) {
    const std::size_t count = order.cells > 0 ? static_cast<std::size_t>(order.cells) : 0;
    if (count > 0 && at + count > first && at < last) {
      if (reaching.empty()) firstAt = at;
      reaching.push_back(&order.order);
    }
    at += count;
  }
  std::vector<StyleLine> lines = CellLines(c, stores, reaching);
  for (std::size_t i = first - std::min(first, firstAt); i < lines.size() && firstAt + i < last; ++i)
    page.lines.push_back(std::move(lines[i]));
  return page;
}

Reply StyleOrderingDetails(Context& c) {
  Stores stores = StoresOf(c);
  const std::string customer = Trim(ParamText(c, "cCusCode"));
  rapidjson::Document data(rapidjson::kArrayType);
  auto& a = data.GetAllocator();
  const auto add = [&](const StyleLine& line) {
    rapidjson::Value item(rapidjson::kObjectType);
    for (const char* f : kStyleLineTexts) AddText(item, f, FieldText(line, f), a);
    AddInt(item, "nJianshu", line.pieces, a);
    data.PushBack(item, a);
  };
  long long styleCount = 0, pieces = 0;
  if (!customer.empty() && KeepsEveryLine(c.Json(true))) {
    const LinesPage page = PageOfEveryLine(c, stores, customer);
    for (const StyleLine& line : page.lines) add(line);
    styleCount = page.styles;
    pieces = page.pieces;
  } else {
    const std::vector<StyleLine> lines = StyleLines(c, stores, customer);
    const auto [first, last] = PageOf(c, lines.size());
    std::unordered_set<std::string> styles;
    for (size_t i = 0; i < lines.size(); ++i) {
      styles.insert(lines[i].texts[0]);
      pieces += lines[i].pieces;
      if (i >= first && i < last) add(lines[i]);
    }
    styleCount = static_cast<long long>(styles.size());
  }
  rapidjson::Document data2(rapidjson::kArrayType);
  auto& a2 = data2.GetAllocator();
  rapidjson::Value totals(rapidjson::kObjectType);
  AddInt(totals, "nStyleNum", styleCount, a2);
  if (const auto* stats = MemberOf(c.Json(true), "statisticsMap"); stats && stats->IsObject())
    for (const auto& entry : stats->GetObject())
      if (std::string(entry.name.GetString()) == "nJianshu") AddInt(totals, "nJianshu", pieces, a2);
  data2.PushBack(totals, a2);
  return MakeSuccess(&data, &data2);
}

// ---- suppliers --------------------------------------------------------------------------------

std::vector<Row> Suppliers(Stores& stores) {
  std::vector<Row> kept;
  for (Row& row : stores.Rows("supplier", {}, "cSupplierCode"))
    if (row.Int("bInvalid") != 1) kept.push_back(std::move(row));
  return kept;
}

Reply SupplierReconciliationCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(IntText(static_cast<long long>(Suppliers(stores).size())));
}

struct SupplierLine {
  std::set<std::string> colours;
  std::set<long long> orders;
  long long orderWeight = 0, opening = 0, yarn = 0, sentBack = 0, accessories = 0, paid = 0;
};

// The lines of the suppliers whose codes are asked, over the range: each family read once for
// all of them, the colours by supplier, the orders' weights by colour, the yarn and accessory
// stock-ins by supplier and the payments through the index of their counterpart.
std::map<std::string, SupplierLine> SupplierLines(Context& c, const std::vector<Row>& suppliers,
                                                  const DayRange& range) {
  std::map<std::string, SupplierLine> lines;
  for (const Row& supplier : suppliers)
    lines[supplier.Text("cSupplierCode")].opening = ToCents(supplier.Real("fOpeningArrears"));
  std::vector<std::string> codes;
  for (const auto& [code, line] : lines) codes.push_back(code);
  std::map<std::string, std::vector<SupplierLine*>> ofColour;
  ForEachRowOf(c,
               "SELECT " + DocMember("cYarnFactory") + ", " + DocMember("cColorName") + " FROM f_color WHERE ucode = ?",
               DocMember("cYarnFactory"), codes, "", [&](auto& colour) {
                 SupplierLine& line = lines.at(colour.Text(0));
                 if (line.colours.insert(colour.Text(1)).second) ofColour[colour.Text(1)].push_back(&line);
               });
  std::vector<std::string> colours;
  for (const auto& [colour, owners] : ofColour) colours.push_back(colour);
  ForEachRowOf(c,
               "SELECT " + DocMember("cSehao") + ", " + DocMember("nOrderId") + ", " + DocMember("fWeight") +
                   " FROM f_order_weight WHERE ucode = ?",
               DocMember("cSehao"), colours, "", [&](auto& weight) {
                 for (SupplierLine* line : ofColour.at(weight.Text(0))) {
                   line->orders.insert(weight.Int(1));
                   line->orderWeight += ToWeightUnits(weight.Real(2));
                 }
               });
  ForEachRowOf(c,
               "SELECT " + DocMember("cYarnFactory") + ", " + DocMember("cType") + ", " + DocMember("dDate") + ", " +
                   DocMember("fAmount") + ", " + DocMember("fWeight") + ", " + DocMember("fUnitPrice") +
                   " FROM f_yarn_inout WHERE ucode = ?",
               DocMember("cYarnFactory"), codes, "", [&](auto& move) {
                 SupplierLine& line = lines.at(move.Text(0));
                 const std::string type = move.Text(1), date = move.Text(2);
                 const long long sign = type == "入库" ? 1 : type == "出库" ? -1 : 0;
                 if (sign == 0) return;
                 const double amount = move.Real(3);
                 const long long value = amount != 0 ? ToCents(amount) : ToCents(move.Real(4) * move.Real(5));
                 if (range.Before(date))
                   line.opening += sign * value;
                 else if (range.Holds(date))
                   (sign > 0 ? line.yarn : line.sentBack) += value;
               });
  ForEachRowOf(c,
               "SELECT " + DocMember("cSupplier") + ", " + DocMember("cOperateTime") + ", " + DocMember("fPrice") +
                   " FROM f_" + kAccessoryMove + " WHERE ucode = ? AND " + DocMember("nType") + " = 0",
               DocMember("cSupplier"), codes, "", [&](auto& in) {
                 SupplierLine& line = lines.at(in.Text(0));
                 const std::string date = in.Text(1);
                 if (range.Before(date))
                   line.opening += ToCents(in.Real(2));
                 else if (range.Holds(date))
                   line.accessories += ToCents(in.Real(2));
               });
  ForEachRowOf(c,
               "SELECT " + DocMember("cCusCode") + ", " + DocMember("dPayDate") + ", " + DocMember("fMoney") +
                   " FROM f_income WHERE ucode = ? AND " + DocMember("nType") + " = 1 AND " + DocMember("nCusType") +
                   " = 2 AND coalesce(" + DocMember("bDeleted") + ", 0) != 1",
               DocMember("cCusCode"), codes, "", [&](auto& pay) {
                 SupplierLine& line = lines.at(pay.Text(0));
                 const std::string date = pay.Text(1);
                 if (range.Before(date))
                   line.opening -= ToCents(pay.Real(2));
                 else if (range.Holds(date))
                   line.paid += ToCents(pay.Real(2));
               });
  return lines;
}

// GET sDateStart, sDateEnd, nPage, nSize: a page of supplier lines.
Reply SupplierReconciliationRecords(Context& c) {
  Stores stores = StoresOf(c);
  const DayRange range = ReconciliationRange(c);
  std::vector<Row> suppliers = Suppliers(stores);
  const auto [first, last] = PageOf(c, suppliers.size());
  const std::vector<Row> shown(std::make_move_iterator(suppliers.begin() + static_cast<std::ptrdiff_t>(first)),
                               std::make_move_iterator(suppliers.begin() + static_cast<std::ptrdiff_t>(last)));
  const auto lines = SupplierLines(c, shown, range);
  rapidjson::Document data(rapidjson::kArrayType);
  auto& a = data.GetAllocator();
  for (const Row& supplier : shown) {
    const std::string own = supplier.Text("cSupplierCode");
    const SupplierLine& line = lines.at(own);
    rapidjson::Value item(rapidjson::kObjectType);
    AddText(item, "cType", supplier.Text("cType"), a);
    AddText(item, "cSupplierCode", own, a);
    AddText(item, "cSupplierName", supplier.Text("cSupplierName"), a);
    AddInt(item, "nColorTotalNum", static_cast<long long>(line.colours.size()), a);
    AddMoney(item, "fYarnTotalAmount", line.yarn, a);
    AddInt(item, "nColorWeavNum", static_cast<long long>(line.orders.size()), a);
    AddWeight(item, "fWeavTotalColorWeight", line.orderWeight, a);
    AddMoney(item, "fFuLiaoTotalAmount", line.accessories, a);
    AddMoney(item, "fBeginArrears", line.opening, a);
    AddMoney(item, "fPay", line.paid, a);
    AddMoney(item, "fRealPayDiff", -line.sentBack, a);
    data.PushBack(item, a);
  }
  return MakeSuccess(&data);
}

// ---- test route -------------------------------------------------------------------------------

// POST count, prefix: that many issuers "<prefix>0001" … (name the same), stored in one go.
Reply TestAddIssuers(Context& c) {
  const long long count = NeedParamInt(c, "count");
  const std::string prefix = NeedParam(c, "prefix");
  if (count < 1 || count > 10000) throw RequestError("count 须在 1 到 10000 之间", kCodeBadRequest);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of("issuer");
  for (long long i = 1; i <= count; ++i) {
    char code[32];
    std::snprintf(code, sizeof code, "%04lld", i);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    AddText(doc, "cCusCode", prefix + code, a);
    AddText(doc, "cCusName", prefix + "客户" + code, a);
    AddInt(doc, "bDeleted", 0, a);
    StoreRecord(store, doc, c.factory, 0);
  }
  return MakeSuccessRaw(IntText(count));
}

// POST {family: [records]}: the records stored as they are (no ledger runs), in the order of
// the families below; an order cell names its order by cWeaveOrder.
Reply TestAddRecords(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是对象", kCodeBadRequest);
  static const char* const kFamilies[] = {"issuer",     "supplier",     "material_cus", "color",   "order",
                                          "order_cell", "order_weight", "sf_document",  "sf_line", "income",
                                          "yarn_move",  "yarn_inout",   kAccessoryMove};
  for (const auto& member : body.GetObject()) {
    const std::string name = member.name.GetString();
    if (std::none_of(std::begin(kFamilies), std::end(kFamilies), [&](const char* f) { return name == f; }))
      throw RequestError("不能写入的记录类: " + name, kCodeBadRequest);
    if (!member.value.IsArray()) throw RequestError(name + " 必须是数组", kCodeBadRequest);
  }
  Stores stores = StoresOf(c);
  long long stored = 0;
  for (const char* family : kFamilies) {
    const auto m = body.FindMember(family);
    if (m == body.MemberEnd()) continue;
    for (const auto& record : m->value.GetArray()) {
      if (!record.IsObject()) throw RequestError(std::string(family) + " 的元素必须是对象", kCodeBadRequest);
      rapidjson::Document doc;
      doc.CopyFrom(record, doc.GetAllocator());
      if ((std::string(family) == "order_cell" || std::string(family) == "order_weight") &&
          doc.HasMember("cWeaveOrder")) {
        const std::string order = doc["cWeaveOrder"].IsString() ? doc["cWeaveOrder"].GetString() : "";
        const auto orders = stores.Rows("order", {{"cWeaveOrder", order}});
        if (orders.empty()) throw RequestError("加工单不存在: " + order, kCodeRefused);
        doc.RemoveMember("cWeaveOrder");
        doc.AddMember("nOrderId", rapidjson::Value(static_cast<int64_t>(orders.front().id)), doc.GetAllocator());
      }
      StoreRecord(stores.Of(family), doc, c.factory, 0);
      ++stored;
    }
  }
  return MakeSuccessRaw(IntText(stored));
}

}  // namespace

void RegisterReconciliationHandlers(CustomHandlers& handlers) {
  handlers["clientReconciliationCount"] = {ClientReconciliationCount, false};
  handlers["clientReconciliationRecords"] = {ClientReconciliationRecords, false};
  handlers["styleOrderingCount"] = {StyleOrderingCount, false};
  handlers["styleOrderingDetails"] = {StyleOrderingDetails, false};
  handlers["supplierReconciliationCount"] = {SupplierReconciliationCount, false};
  handlers["supplierReconciliationRecords"] = {SupplierReconciliationRecords, false};
  handlers["testAddIssuers"] = {TestAddIssuers, true};
  handlers["testAddReconciliationRecords"] = {TestAddRecords, true};
}

}  // namespace loomserve
