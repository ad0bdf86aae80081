// Material preparation (物料准备) and the yarn stock warning (生产库存预警): what the orders need of
// each colour number and dye lot, how much of it is used, against the yarn stock and the colour
// master; and the purchase booked as stock-ins through the yarn ledger.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../common/GlobalSettingKeys.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "Text.h"
#include "YarnLedger.h"

namespace loomserve {

// Named, not anonymous: the service compiles its units in batches.
namespace material_report {

using Alloc = rapidjson::Document::AllocatorType;

constexpr const char* kUsageSetting = globalkey::utf8::YarnUsageCalculation;
constexpr const char* kWarningSetting = globalkey::utf8::ProductionStockWarnWeight;
constexpr const char* kShortSetting = globalkey::utf8::OrderProductionShort;
constexpr const char* kColourFamily = "color";
constexpr const char* kDrawn = "领用";
constexpr const char* kReturned = "退回";

// "A, B,,C" -> A, B, C.
std::vector<std::string> SplitNames(const std::string& text) {
  std::vector<std::string> items;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string item = Trim(text.substr(start, comma - start));
    if (!item.empty()) items.push_back(std::move(item));
    start = comma + 1;
  }
  return items;
}

// "C02,,C03" -> C02, "", C03 (positions kept).
std::vector<std::string> SplitPositions(const std::string& text) {
  std::vector<std::string> items;
  if (Trim(text).empty()) return items;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    items.push_back(Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

std::string SettingText(Stores& stores, const char* name, const std::string& fallback) {
  const auto rows = stores.Rows("global_setting", {{"myName", name}});
  if (rows.empty()) return fallback;
  const std::string value = Trim(rows.front().Text("myValue"));
  return value.empty() ? fallback : value;
}

// One order's need of one colour number and dye lot ("" for weights that name no lot).
struct Need {
  std::string order, style, colour, info, lot;
  long long orderId = 0;
  double all = 0, used = 0;
};

struct ColourMaster {
  std::string info, location;
  double price = 0;
};

// The records the needs are worked from, per order.
struct Sources {
  std::vector<Row> orders;
  std::map<long long, std::vector<Row>> weights;                  // by order id
  std::map<long long, std::map<std::string, std::string>> names;  // order id -> colour -> name
  std::map<std::string, std::vector<Row>> moves, received;        // by order number
};

// The orders named (each once, unknown ones left out), or every order neither finished nor void.
Sources ReadSources(Stores& stores, const std::vector<std::string>& numbers) {
  Sources s;
  if (numbers.empty()) {
    for (Row& order : stores.Rows("order", {}, "ID"))
      if (order.Int("isFinished") == 0 && order.Int("bInvalid") == 0) s.orders.push_back(std::move(order));
    std::set<long long> ids;
    std::set<std::string> taken;
    for (const Row& order : s.orders) {
      ids.insert(order.id);
      taken.insert(order.Text("cWeaveOrder"));
    }
    for (Row& weight : stores.Rows("order_weight", {}, "ID"))
      if (ids.count(weight.Int("nOrderId"))) s.weights[weight.Int("nOrderId")].push_back(std::move(weight));
    for (const Row& colour : stores.Rows("order_colour", {}))
      if (ids.count(colour.Int("nOrderId")))
        s.names[colour.Int("nOrderId")][colour.Text("cSehao")] = colour.Text("cSeName");
    for (Row& move : stores.Rows(kYarnMove, {}, "ID"))
      if (taken.count(move.Text("cWeaveOrder"))) s.moves[move.Text("cWeaveOrder")].push_back(std::move(move));
    for (Row& record : stores.Rows("trans_record", {{"nRecordType", "1"}}, "ID"))
      if (taken.count(record.Text("cWeaveOrder"))) s.received[record.Text("cWeaveOrder")].push_back(std::move(record));
    return s;
  }
  std::set<std::string> seen;
  for (const std::string& number : numbers) {
    if (!seen.insert(number).second) continue;
    auto found = stores.Rows("order", {{"cWeaveOrder", number}});
    if (found.empty()) continue;
    const long long id = found.front().id;
    s.weights[id] = stores.Rows("order_weight", {{"nOrderId", IntText(id)}}, "ID");
    for (const Row& colour : stores.Rows("order_colour", {{"nOrderId", IntText(id)}}))
      s.names[id][colour.Text("cSehao")] = colour.Text("cSeName");
    s.moves[number] = stores.Rows(kYarnMove, {{"cWeaveOrder", number}}, "ID");
    s.received[number] = stores.Rows("trans_record", {{"cWeaveOrder", number}, {"nRecordType", "1"}}, "ID");
    s.orders.push_back(std::move(found.front()));
  }
  return s;
}

// The needs of every order in order, each order's colours and lots in the order its weights
// first name them. Used yarn by `type`: 1 the yarn issued for the order less the yarn returned;
// otherwise the weight received back on its send/receive records, each record's weight shared
// over its colours by their need. A movement of a lot that no weight of the order names counts
// for the colour's weight without a lot.
std::vector<Need> OrderNeeds(Stores& stores, const std::vector<std::string>& numbers, int type,
                             std::map<std::string, ColourMaster>& master) {
  Sources s = ReadSources(stores, numbers);
  for (const Row& colour : stores.Rows(kColourFamily, {}))
    master[colour.Text("cColorName")] = {colour.Text("cColorInfo"), colour.Text("cLocation"),
                                         colour.Real("fUnitPrice")};
  std::vector<Need> needs;
  for (const Row& order : s.orders) {
    const std::string number = order.Text("cWeaveOrder");
    std::map<std::pair<std::string, std::string>, std::size_t> index;
    std::set<std::pair<std::string, std::string>> namedLots;
    const auto& weights = s.weights[order.id];
    for (const Row& weight : weights)
      if (!weight.Text("cCylinder").empty()) namedLots.emplace(weight.Text("cSehao"), weight.Text("cCylinder"));
    for (const Row& weight : weights) {
      const std::pair<std::string, std::string> key{weight.Text("cSehao"), weight.Text("cCylinder")};
      auto [it, made] = index.try_emplace(key, needs.size());
      if (made) {
        Need need;
        need.order = number;
        need.style = order.Text("cKuanhao");
        need.colour = key.first;
        need.lot = key.second;
        need.orderId = order.id;
        const auto& names = s.names[order.id];
        const auto name = names.find(key.first);
        need.info = name != names.end() && !name->second.empty() ? name->second : master[key.first].info;
        needs.push_back(std::move(need));
      }
      needs[it->second].all += static_cast<double>(weight.Int("nJianshu")) * weight.Real("fWeight");
    }
    auto needOf = [&](const std::string& colour, const std::string& lot) -> Need* {
      auto it = index.find({colour, namedLots.count({colour, lot}) ? lot : std::string()});
      return it == index.end() ? nullptr : &needs[it->second];
    };
    if (type == 1) {
      for (const Row& move : s.moves[number])
        if (Need* need = needOf(move.Text("cColorName"), move.Text("cColorCylinder"))) {
          if (move.Text("cType") == kDrawn) need->used += move.Real("fWeight");
          if (move.Text("cType") == kReturned) need->used -= move.Real("fWeight");
        }
    } else {
      for (const Row& record : s.received[number]) {
        const double weight = record.Real("fReceiptWeight");
        if (weight <= 0) continue;
        std::vector<Need*> shares;
        auto take = [&](const std::string& colour, const std::string& lot) {
          Need* need = needOf(colour, lot);
          if (need && std::find(shares.begin(), shares.end(), need) == shares.end()) shares.push_back(need);
        };
        take(record.Text("cMainClrName"), record.Text("cMainClrCylinder"));
        const auto matches = SplitPositions(record.Text("cMatchClrName"));
        const auto lots = SplitPositions(record.Text("cMatchClrCylinder"));
        for (std::size_t i = 0; i < matches.size(); ++i) take(matches[i], i < lots.size() ? lots[i] : std::string());
        double total = 0;
        for (const Need* need : shares) total += need->all;
        for (Need* need : shares)
          need->used += total > 0 ? weight * need->all / total : weight / static_cast<double>(shares.size());
      }
    }
  }
  return needs;
}

// The stock of every dye lot of the colour numbers asked, in units.
class StockOfLots {
 public:
  explicit StockOfLots(Context& c) : c_(c) {}
  const std::map<std::string, long long>& Lots(const std::string& colour) {
    auto [it, made] = lots_.try_emplace(colour);
    if (made)
      for (const StockRow& row : YarnStockRows(c_, colour, nullptr)) {
        const auto lot = row.doc.FindMember("cColorCylinder");
        it->second[lot != row.doc.MemberEnd() && lot->value.IsString() ? lot->value.GetString() : ""] +=
            StockSums(row.doc).Stock();
      }
    return it->second;
  }

 private:
  Context& c_;
  std::map<std::string, std::map<std::string, long long>> lots_;
};

void SetText(rapidjson::Value& object, const char* name, const std::string& text, Alloc& alloc) {
  object.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(text.c_str(), alloc), alloc);
}

// GET cWeaveOrder (numbers joined by ","; empty for every order neither finished nor void), nType:
// one row per order, colour number and dye lot. Stock of a named lot is that lot's; a weight
// without a lot takes the colour's lots that no other weight of the order names.
Reply MaterialPreparation(Context& c) {
  const auto numbers = SplitNames(ParamText(c, "cWeaveOrder"));
  const int type = ParamInt(c, "nType").value_or(0) == 1 ? 1 : 0;
  Stores stores = StoresOf(c);
  std::map<std::string, ColourMaster> master;
  const std::vector<Need> needs = OrderNeeds(stores, numbers, type, master);
  StockOfLots stock(c);
  // The lots each order's weights name, per colour.
  std::map<std::pair<long long, std::string>, std::set<std::string>> named;
  for (const Need& need : needs)
    if (!need.lot.empty()) named[{need.orderId, need.colour}].insert(need.lot);
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const Need& need : needs) {
    long long units = 0;
    const auto& lots = stock.Lots(need.colour);
    if (!need.lot.empty()) {
      if (auto it = lots.find(need.lot); it != lots.end()) units = it->second;
    } else {
      const auto& others = named[{need.orderId, need.colour}];
      for (const auto& [lot, value] : lots)
        if (!others.count(lot)) units += value;
    }
    const ColourMaster& colour = master[need.colour];
    rapidjson::Value row(rapidjson::kObjectType);
    SetText(row, "cWeaveOrder", need.order, alloc);
    SetText(row, "cKuanhao", need.style, alloc);
    SetText(row, "cColorName", need.colour, alloc);
    SetText(row, "cColorInfo", need.info, alloc);
    SetText(row, "cCylinder", need.lot, alloc);
    SetText(row, "cLocation", colour.location, alloc);
    row.AddMember("fWeightAll", need.all, alloc);
    row.AddMember("fStockWeight", YarnKg(units), alloc);
    row.AddMember("fWeightUsed", need.used, alloc);
    row.AddMember("fUnitPrice", colour.price, alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// A report figure in the ledger's units: never refused, as a setting or a sum of any size must
// not stop the report; what is no number or not above 0 counts as 0, beyond 10^10 kg as that.
long long WarnUnits(double kg) {
  if (!std::isfinite(kg) || kg <= 0) return 0;
  return YarnUnits(std::min(kg, 1e10));
}

// GET: per colour number its stock, the need of the orders neither finished nor void and the yarn
// used of it (by the setting 纱线用量计算类型); listed in colour-number order are the colours the
// warning weight warns of (stock at or below 生产库存预警重量 when that is above 0) and, with
// 订单生产不够用 not 0, those whose stock does not cover the open need.
Reply YarnStockWarn(Context& c) {
  Stores stores = StoresOf(c);
  const int type = std::atoi(SettingText(stores, kUsageSetting, "0").c_str()) != 0 ? 1 : 0;
  const long long limit = WarnUnits(std::atof(SettingText(stores, kWarningSetting, "0").c_str()));
  const bool shortListed = std::atoi(SettingText(stores, kShortSetting, "1").c_str()) != 0;
  std::map<std::string, ColourMaster> master;
  const std::vector<Need> needs = OrderNeeds(stores, {}, type, master);
  struct Colour {
    std::string info;
    double all = 0, used = 0;
    long long stock = 0;
    bool kept = false;
  };
  std::map<std::string, Colour> colours;
  for (const auto& [name, record] : master) colours[name].info = record.info;
  for (const Row& row : stores.Rows(kYarnStock, {})) {
    Colour& colour = colours[row.Text("cColorName")];
    colour.stock += StockSums(row.doc).Stock();
    colour.kept = true;
    if (colour.info.empty()) colour.info = row.Text("cColorInfo");
  }
  for (const Need& need : needs) {
    Colour& colour = colours[need.colour];
    colour.all += need.all;
    colour.used += need.used;
    if (colour.info.empty()) colour.info = need.info;
  }
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  for (const auto& [name, colour] : colours) {
    if (name.empty()) continue;
    const bool warned = limit > 0 && colour.kept && colour.stock <= limit;
    const long long open = std::max(0LL, WarnUnits(colour.all) - WarnUnits(colour.used));
    if (!warned && !(shortListed && colour.stock < open)) continue;
    rapidjson::Value row(rapidjson::kObjectType);
    SetText(row, "cColorName", name, alloc);
    SetText(row, "cColorInfo", colour.info, alloc);
    row.AddMember("fStockWeight", YarnKg(colour.stock), alloc);
    row.AddMember("fWeightAll", colour.all, alloc);
    row.AddMember("fWeightUsed", colour.used, alloc);
    out.PushBack(row, alloc);
  }
  return MakeSuccess(&out);
}

// POST an array of stock-in, stock-out or sale records, stored together or not at all.
Reply InoutAddList(Context& c) {
  const rapidjson::Value& body = YarnBodyArray(c);
  if (body.Empty()) throw RequestError("没有要保存的记录");
  YarnLedger ledger(c);
  std::string out = "[";
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("数组元素必须是对象");
    if (out.size() > 1) out += ',';
    out += ledger.Add(kYarnInout, element);
  }
  out += ']';
  ledger.Commit();
  return MakeSuccessRaw(out);
}

}  // namespace material_report

void RegisterMaterialReportHandlers(CustomHandlers& handlers) {
  handlers["materialPreparation"] = {material_report::MaterialPreparation, false};
  handlers["yarnStockWarn"] = {material_report::YarnStockWarn, false};
  handlers["yarnInoutAddList"] = {material_report::InoutAddList, true};
}

}  // namespace loomserve
