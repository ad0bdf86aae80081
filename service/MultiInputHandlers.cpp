// What the batch stock page asks while pieces are entered: the colours and sizes of a style's
// stock in a warehouse, the pieces an order has booked of a type per colour and size, the booked
// pieces and weight of one colour and size, and the stock pieces of one colour and size.
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Envelope.h"
#include "FgLedger.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SfLineDonePieces.h"
#include "SfLineGroups.h"
#include "Text.h"

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;

void AddText(rapidjson::Value& object, const char* name, const std::string& value, Alloc& alloc) {
  object.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
}

// The documents the lines belong to, each read once: verified, warehouse.
struct DocumentInfo {
  bool checked = false;
  std::string warehouse;
};
class DocumentCache {
 public:
  explicit DocumentCache(Stores& stores) : stores_(stores) {}
  const DocumentInfo& Of(const std::string& code) {
    auto at = known_.find(code);
    if (at != known_.end()) return at->second;
    DocumentInfo info;
    auto headers = stores_.Rows(kSfDocument, {{"cCode", code}});
    if (!headers.empty()) {
      info.checked = headers.front().Int("bIsCheck") != 0;
      info.warehouse = headers.front().Text("cCangKu");
    }
    return known_.emplace(code, std::move(info)).first->second;
  }

 private:
  Stores& stores_;
  std::map<std::string, DocumentInfo> known_;
};

using Filters = std::vector<std::pair<const char*, std::string>>;

// An order's lines (a style's when no order is given), of the type when one is given.
Filters LinesOf(const std::string& order, const std::string& style, const std::string& type) {
  Filters filters;
  if (!order.empty())
    filters.emplace_back("cCode", order);
  else
    filters.emplace_back("cKuanhao", style);
  if (!type.empty()) filters.emplace_back("cType", type);
  return filters;
}

// A member's value as Row reads it: a text, else ""; a number's whole part, else 0.
std::string TextSql(const std::string& value) {
  return "CASE WHEN typeof(" + value + ") = 'text' THEN " + value + " ELSE '' END";
}
std::string IntSql(const std::string& value) {
  return "CASE WHEN typeof(" + value + ") IN ('integer', 'real') THEN CAST(" + value + " AS INTEGER) ELSE 0 END";
}

// GET /order/cy/sf/multiinput/colorsize (cKuanhao, cCangKu): one row per colour pair of the
// style's stock (pieces above 0) in the warehouse (every warehouse when empty), its sizes joined
// by "/" in the order they first occur.
Reply ColorSizes(Context& c) {
  Stores stores = StoresOf(c);
  const std::string style = NeedParam(c, "cKuanhao");
  const std::string warehouse = ParamText(c, "cCangKu");
  struct Colour {
    std::string mainName, mainInfo, matchName, matchInfo;
    std::vector<std::string> sizes;
    long long pieces = 0;
  };
  std::map<std::tuple<std::string, std::string, std::string, std::string>, size_t> index;
  std::vector<Colour> colours;
  // The style's stock rows off its compound index, in id order, their columns read as Row reads
  // the members (pieces that are no whole number count as none).
  const RecordStore& stock = stores.Of(kFgStock);
  const auto text = [&](const char* name) { return TextSql(stock.FieldSql(name)); };
  const std::string pieces = stock.FieldSql("nJianshu");
  auto stmt = stores.Db().Prepare(
      "SELECT " + text("cMainClrName") + ", " + text("cMainClrInfo") + ", " + text("cMatchClrName") + ", " +
      text("cMatchClrInfo") + ", " + text("cChiMa") + ", CASE WHEN typeof(" + pieces + ") = 'integer' THEN " + pieces +
      " ELSE 0 END FROM f_" + kFgStock + " INDEXED BY f_" + kFgStock + "_compound WHERE ucode = ?1 AND " +
      stock.FieldSql("cKuanhao") + " = ?2" + (warehouse.empty() ? "" : " AND " + stock.FieldSql("cCangKu") + " = ?3") +
      " ORDER BY id");
  stmt.Bind(1, stores.Factory()).Bind(2, style);
  if (!warehouse.empty()) stmt.Bind(3, warehouse);
  while (stmt.Step()) {
    if (stmt.Int(5) <= 0) continue;
    const auto key = std::make_tuple(stmt.Text(0), stmt.Text(1), stmt.Text(2), stmt.Text(3));
    auto [at, added] = index.emplace(key, colours.size());
    if (added) colours.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), std::get<3>(key), {}, 0});
    Colour& colour = colours[at->second];
    colour.pieces += stmt.Int(5);
    const std::string size = stmt.Text(4);
    bool known = false;
    for (const std::string& s : colour.sizes) known = known || s == size;
    if (!known && !size.empty()) colour.sizes.push_back(size);
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const Colour& colour : colours) {
    rapidjson::Value row(rapidjson::kObjectType);
    std::string list;
    for (const std::string& size : colour.sizes) list += (list.empty() ? "" : "/") + size;
    AddText(row, "ckuanhao", style, alloc);
    AddText(row, "cmainClrName", colour.mainName, alloc);
    AddText(row, "cmainClrInfo", colour.mainInfo, alloc);
    AddText(row, "cmatchClrName", colour.matchName, alloc);
    AddText(row, "cmatchClrInfo", colour.matchInfo, alloc);
    row.AddMember("nquantity", static_cast<int64_t>(colour.pieces), alloc);
    AddText(row, "cchiMaList", list, alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// GET /order/cy/sf/multiinput/jianshu2 (cCode, cType, cCangKu, bIncludeUnCheck): per colour and
// size of the order (and of any booked line) nJianshu booked of the type and nUnSend, the ordered
// pieces less every line of the type, as /order/cy/sf/multiinput/unsend/num counts them.
Reply BookedPieces(Context& c) {
  Stores stores = StoresOf(c);
  const std::string order = NeedParam(c, "cCode");
  const std::string type = ParamText(c, "cType");
  using Key = std::tuple<std::string, std::string, std::string, std::string>;  // main, main info, match, size
  struct Figures {
    long long ordered = 0, booked = 0, allOfType = 0;
  };
  std::map<Key, Figures> cells;
  std::vector<Key> keys;
  auto figures = [&](Key key) -> Figures& {
    auto [at, added] = cells.emplace(key, Figures{});
    if (added) keys.push_back(std::move(key));
    return at->second;
  };
  // The order's cells off their covering index, in id order as the records come.
  auto orders = stores.Rows("order", {{"cWeaveOrder", order}});
  if (!orders.empty()) {
    const RecordStore& cellStore = stores.Of("order_cell");
    const auto cell = [&](const char* name) { return TextSql(cellStore.FieldSql(name)); };
    auto stmt = stores.Db().Prepare(
        "SELECT " + cell("cMainClrName") + ", " + cell("cMainClrInfo") + ", " + cell("cMatchClrName") + ", " +
        cell("cChiMa") + ", " + IntSql(cellStore.FieldSql("nQuantity")) + " FROM f_order_cell WHERE ucode = ?1 AND " +
        cellStore.FieldSql("nOrderId") + " = ?2 ORDER BY id");
    stmt.Bind(1, stores.Factory()).Bind(2, orders.front().id);
    while (stmt.Step()) figures({stmt.Text(0), stmt.Text(1), stmt.Text(2), stmt.Text(3)}).ordered += stmt.Int(4);
  }
  // The order's lines of the type per colour, size and document, kept beside the lines: every
  // line counts against the ordered pieces, those of verified documents (all when included) of
  // the warehouse (any when none) as booked. Each document's header is read once.
  auto stmt = stores.Db().Prepare(std::string("SELECT s_cMainClrName, s_cMainClrInfo, s_cMatchClrName, s_cChiMa, "
                                              "s_cSFMgnCode, pieces, id FROM ") +
                                  kSfLineGroups + " WHERE ucode = ?1 AND s_cCode = ?2" +
                                  (type.empty() ? "" : " AND s_cType = ?3"));
  stmt.Bind(1, stores.Factory()).Bind(2, order);
  if (!type.empty()) stmt.Bind(3, type);
  struct Group {
    long long first = 0, pieces = 0;
  };
  using GroupKey = std::pair<Key, std::string>;  // the cell and the document
  std::map<GroupKey, Group> groups;
  // Without a type the groups of each type of the cell and document come together.
  while (stmt.Step()) {
    const Group sums{stmt.Int(6), stmt.Int(5)};
    auto [at, added] =
        groups.try_emplace({{stmt.Text(0), stmt.Text(1), stmt.Text(2), stmt.Text(3)}, stmt.Text(4)}, sums);
    if (!added) {
      at->second.first = std::min(at->second.first, sums.first);
      at->second.pieces += sums.pieces;
    }
  }
  std::vector<const std::pair<const GroupKey, Group>*> firstCome;
  firstCome.reserve(groups.size());
  for (const auto& group : groups) firstCome.push_back(&group);
  std::sort(firstCome.begin(), firstCome.end(),
            [](const auto* a, const auto* b) { return a->second.first < b->second.first; });
  const bool includeUnchecked = ParamFlag(c, "bIncludeUnCheck");
  const std::string warehouse = ParamText(c, "cCangKu");
  DocumentCache headers(stores);
  for (const auto* group : firstCome) {
    Figures& f = figures(group->first.first);
    const long long pieces = group->second.pieces;
    f.allOfType += pieces;
    const DocumentInfo& document = headers.Of(group->first.second);
    if ((includeUnchecked || document.checked) && (warehouse.empty() || document.warehouse == warehouse))
      f.booked += pieces;
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const Key& key : keys) {
    const Figures& f = cells[key];
    rapidjson::Value row(rapidjson::kObjectType);
    AddText(row, "cCode", order, alloc);
    AddText(row, "cMainClrName", std::get<0>(key), alloc);
    AddText(row, "cMainClrInfo", std::get<1>(key), alloc);
    AddText(row, "cMatchClrName", std::get<2>(key), alloc);
    AddText(row, "cChiMa", std::get<3>(key), alloc);
    row.AddMember("nJianshu", static_cast<int64_t>(f.booked), alloc);
    row.AddMember("nUnSend", static_cast<int64_t>(f.ordered - f.allOfType), alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// The pieces and weight of the lines of the filters, of verified documents unless
// includeUnchecked, in the warehouse when one is given. The lines are narrowed on their stored
// columns and only what is summed is read, in id order, so the weight adds up as the rows would.
struct DoneSums {
  long long pieces = 0;
  double weight = 0.0;
};
DoneSums SumDoneLines(Stores& stores, const Filters& filters, const std::string& warehouse, bool includeUnchecked) {
  const RecordStore& lines = stores.Of(kSfLine);
  // An order's lines of the colours are sought on the lines' compound index (led by the order and
  // the colours and size); SQLite would read every line of the order through the order's own.
  const bool ofOrder = std::any_of(filters.begin(), filters.end(), [](const auto& filter) {
    return std::string_view(filter.first) == "cCode" && !filter.second.empty();
  });
  const std::string table = std::string("f_") + kSfLine;
  std::string sql = "SELECT " + TextSql(lines.FieldSql("cSFMgnCode")) + ", " + TextSql(lines.FieldSql("cCangKu")) +
                    ", " + IntSql(lines.FieldSql("nJianshu")) + ", doc -> '$.fWeight' FROM " + table +
                    (ofOrder ? " INDEXED BY " + table + "_compound" : "") + " WHERE ucode = ?1";
  for (const auto& [name, value] : filters) {
    const std::string column = lines.FieldSql(name);
    // An empty value also matches a line without the field, as the record queries match it.
    sql += value.empty() ? " AND (" + column + " = ? OR " + column + " IS NULL)" : " AND " + column + " = ?";
  }
  auto stmt = stores.Db().Prepare(sql + " ORDER BY id");
  stmt.Bind(1, stores.Factory());
  for (size_t i = 0; i < filters.size(); ++i) stmt.Bind(static_cast<int>(i) + 2, filters[i].second);
  DocumentCache documents(stores);
  DoneSums sums;
  while (stmt.Step()) {
    const DocumentInfo& document = documents.Of(stmt.Text(0));
    if (!includeUnchecked && !document.checked) continue;
    const std::string saved = stmt.Text(1).empty() ? document.warehouse : stmt.Text(1);
    if (!warehouse.empty() && saved != warehouse) continue;
    sums.pieces += stmt.Int(2);
    rapidjson::Document value;
    if (const std::string text = stmt.Text(3);
        !text.empty() && !value.Parse(text.c_str()).HasParseError() && value.IsNumber())
      sums.weight += value.GetDouble();
  }
  return sums;
}

// The colour and size filters of the ten keys of the done-pieces lookups.
void AddColourFilters(Context& c, Filters& filters) {
  filters.emplace_back("cMainClrName", ParamText(c, "cMainClrName"));
  filters.emplace_back("cMatchClrName", ParamText(c, "cMatchClrName"));
  if (!ParamFlag(c, "bIgnoreSize")) filters.emplace_back("cChiMa", ParamText(c, "cChiMa"));
}

// GET /order/cy/sf/jianshu/weight: the pieces and weight booked of the type for the order (the
// style without one) of the main and match colour, of the size unless bIgnoreSize, in the
// warehouse when bIncludeCangKu: [{jianshu, fWeight}].
Reply DoneWeight(Context& c) {
  Stores stores = StoresOf(c);
  const std::string order = ParamText(c, "cCode"), style = ParamText(c, "cKuanhao");
  if (order.empty() && style.empty()) throw RequestError("cCode 与 cKuanhao 不能同时为空");
  const std::string warehouse = ParamFlag(c, "bIncludeCangKu") ? ParamText(c, "cCangku") : std::string();
  Filters filters = LinesOf(order, style, ParamText(c, "cType"));
  AddColourFilters(c, filters);
  const DoneSums sums = SumDoneLines(stores, filters, warehouse, ParamFlag(c, "bIncludeUnCheck"));
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  rapidjson::Value row(rapidjson::kObjectType);
  row.AddMember("jianshu", static_cast<int64_t>(sums.pieces), alloc);
  row.AddMember("fWeight", sums.weight, alloc);
  out.PushBack(row, alloc);
  return MakeSuccess(&out);
}

// SumDoneLines' pieces of the order's lines (those of the other filters), from the pieces kept
// per group of them instead of each line.
long long KeptDonePieces(Stores& stores, const std::string& order, const Filters& filters, const std::string& warehouse,
                         bool includeUnchecked) {
  DocumentCache documents(stores);
  long long pieces = 0;
  EachDoneGroup(stores.Db(), stores.Factory(), order, filters,
                [&](std::string_view code, std::string_view saved, long long sum) {
                  const DocumentInfo& document = documents.Of(std::string(code));
                  if (!includeUnchecked && !document.checked) return;
                  if (!warehouse.empty() && (saved.empty() ? std::string_view(document.warehouse) : saved) != warehouse)
                    return;
                  pieces += sum;
                });
  return pieces;
}

// GET /order/cy/sf/jianshu: the pieces of DoneWeight's rule as a number; an empty cCode or
// cKuanhao filters nothing.
Reply DocumentPieces(Context& c) {
  Stores stores = StoresOf(c);
  Filters filters;
  const std::string order = ParamText(c, "cCode");
  if (const std::string style = ParamText(c, "cKuanhao"); !style.empty()) filters.emplace_back("cKuanhao", style);
  if (const std::string type = ParamText(c, "cType"); !type.empty()) filters.emplace_back("cType", type);
  AddColourFilters(c, filters);
  const std::string warehouse = ParamFlag(c, "bIncludeCangKu") ? ParamText(c, "cCangku") : std::string();
  const bool includeUnchecked = ParamFlag(c, "bIncludeUnCheck");
  if (!order.empty())
    return MakeSuccessRaw(IntText(KeptDonePieces(stores, order, filters, warehouse, includeUnchecked)));
  return MakeSuccessRaw(IntText(SumDoneLines(stores, filters, warehouse, includeUnchecked).pieces));
}

// GET /order/cy/inv/jianshu: the stock pieces of the style's main and match colour, of the size
// (every size when empty). bIgnoreCangku 1: [{njianshu, ccangKu}] per warehouse; 0: the pieces in
// cCangku as a number text.
Reply StockPieces(Context& c) {
  Stores stores = StoresOf(c);
  Filters filters = {{"cKuanhao", NeedParam(c, "cKuanhao")}};
  const bool perWarehouse = ParamFlag(c, "bIgnoreCangku");
  if (!perWarehouse) filters.emplace_back("cCangKu", ParamText(c, "cCangku"));
  filters.emplace_back("cMainClrName", ParamText(c, "cMainClrName"));
  filters.emplace_back("cMatchClrName", ParamText(c, "cMatchClrName"));
  if (const std::string size = ParamText(c, "cChiMa"); !size.empty()) filters.emplace_back("cChiMa", size);
  std::map<std::string, long long> byWarehouse;
  std::vector<std::string> order;
  long long total = 0;
  for (const Row& row : stores.Rows(kFgStock, filters)) {
    const std::string warehouse = row.Text("cCangKu");
    if (byWarehouse.emplace(warehouse, 0).second) order.push_back(warehouse);
    byWarehouse[warehouse] += row.Int("nJianshu");
    total += row.Int("nJianshu");
  }
  if (!perWarehouse) return MakeSuccessRaw(IntText(total));
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const std::string& warehouse : order) {
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("njianshu", static_cast<int64_t>(byWarehouse[warehouse]), alloc);
    AddText(row, "ccangKu", warehouse, alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

}  // namespace

void RegisterMultiInputHandlers(CustomHandlers& handlers) {
  handlers["fgMultiColorSizes"] = {ColorSizes, false};
  handlers["fgMultiBookedPieces"] = {BookedPieces, false};
  handlers["fgDoneWeight"] = {DoneWeight, false};
  handlers["fgDocumentPieces"] = {DocumentPieces, false};
  handlers["fgStockPieces"] = {StockPieces, false};
}

}  // namespace loomserve
