// Yarn stock per colour number and dye lot, and the yarn workers draw (领用) or hand back
// (退回): each movement is stored with the worker's yarn movements and moves the stock.
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

constexpr const char* kStock = "yarn_stock";
constexpr const char* kMove = "yarn_move";
constexpr const char* kOverStockSetting = "允许出库和领用超出纱线库存（根据色号和缸号）";

rapidjson::Value Text(const std::string& value, rapidjson::Document::AllocatorType& alloc) {
  return rapidjson::Value(value.c_str(), alloc);
}

std::string TextOf(const rapidjson::Value& object, const char* name) {
  const auto member = object.FindMember(name);
  return member != object.MemberEnd() && member->value.IsString() ? member->value.GetString() : std::string();
}

double RealOf(const rapidjson::Value& object, const char* name) {
  const auto member = object.FindMember(name);
  if (member == object.MemberEnd()) return 0.0;
  const rapidjson::Value* value = &member->value;
  if (value->IsNumber()) return value->GetDouble();
  if (value->IsString()) return std::atof(value->GetString());
  return 0.0;
}

bool AllowsOverStock(Stores& stores) {
  const auto rows = stores.Rows("global_setting", {{"myName", kOverStockSetting}});
  return !rows.empty() && std::atoi(Trim(rows.front().Text("myValue")).c_str()) != 0;
}

// GET cSehao: the dye lots of the colour number held in stock, first stored first.
Reply YarnCylinders(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  Stores stores = StoresOf(c);
  rapidjson::Document data(rapidjson::kArrayType);
  std::vector<std::string> seen;
  if (!colour.empty()) {
    for (const Row& row : stores.Rows(kStock, {{"cSehao", colour}}, "ID")) {
      const std::string lot = row.Text("cGanghao");
      if (std::find(seen.begin(), seen.end(), lot) != seen.end()) continue;
      seen.push_back(lot);
      data.PushBack(Text(lot, data.GetAllocator()), data.GetAllocator());
    }
  }
  return MakeSuccess(&data);
}

// GET cSehao, cGanghao: the stock rows of that colour number and dye lot.
Reply YarnStockList3(Context& c) {
  const std::string colour = ParamText(c, "cSehao");
  if (colour.empty()) throw RequestError("cSehao 不能为空");
  Stores stores = StoresOf(c);
  rapidjson::Document data(rapidjson::kArrayType);
  for (const Row& row : stores.Rows(kStock, {{"cSehao", colour}, {"cGanghao", ParamText(c, "cGanghao")}}, "ID")) {
    rapidjson::Value copy;
    copy.CopyFrom(row.doc, data.GetAllocator());
    data.PushBack(copy, data.GetAllocator());
  }
  return MakeSuccess(&data);
}

struct Movement {
  std::string order, type, worker, name, colour, lot, info, maker;
  double weight = 0.0;
};

// POST an array of issue/return records. An issue above the stock of its colour number and
// dye lot is refused (the whole array) unless the factory allows it.
Reply YarnRecipientAdd(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  std::vector<Movement> moves;
  for (const auto& element : body.GetArray()) {
    if (!element.IsObject()) throw RequestError("数组元素必须是对象");
    Movement m;
    m.order = TextOf(element, "cWeaveOrder");
    m.type = TextOf(element, "cType");
    m.worker = TextOf(element, "cPersonID");
    m.name = TextOf(element, "cPersonName");
    m.colour = TextOf(element, "cColorName");
    m.lot = TextOf(element, "cColorCylinder");
    m.info = TextOf(element, "cColorInfo");
    m.maker = TextOf(element, "cMaker");
    m.weight = RealOf(element, "fWeight");
    if (m.type != "领用" && m.type != "退回") throw RequestError("cType 应为 领用 或 退回");
    if (m.colour.empty()) throw RequestError("cColorName 不能为空");
    if (!(m.weight > 0.0) || !std::isfinite(m.weight)) throw RequestError("fWeight 必须大于 0");
    moves.push_back(std::move(m));
  }
  Stores stores = StoresOf(c);
  std::map<std::pair<std::string, std::string>, double> drawn;
  for (const Movement& m : moves)
    if (m.type == "领用") drawn[{m.colour, m.lot}] += m.weight;
  if (!AllowsOverStock(stores)) {
    for (const auto& [key, weight] : drawn) {
      double stock = 0.0;
      for (const Row& row : stores.Rows(kStock, {{"cSehao", key.first}, {"cGanghao", key.second}}))
        stock += row.Real("fStockWeight");
      // Compared in whole 0.0001 kg.
      if (std::llround(weight * 10000.0) > std::llround(stock * 10000.0)) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", stock);
        throw RequestError(key.first + "的" + key.second + "缸号库存量(" + text + ")不够", kCodeRefused);
      }
    }
  }
  rapidjson::Document stored(rapidjson::kArrayType);
  auto& alloc = stored.GetAllocator();
  for (const Movement& m : moves) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("cWeaveOrder", Text(m.order, a), a);
    doc.AddMember("cUserID", Text(m.worker, a), a);
    doc.AddMember("cPersonName", Text(m.name, a), a);
    doc.AddMember("cColorName", Text(m.colour, a), a);
    doc.AddMember("cColorCylinder", Text(m.lot, a), a);
    doc.AddMember("cType", Text(m.type, a), a);
    doc.AddMember("cMaker", Text(m.maker, a), a);
    doc.AddMember("fWeight", m.weight, a);
    doc.AddMember("dDate", Text(NowText(), a), a);
    const long long id = StoreRecord(stores.Of(kMove), doc, stores.Factory(), 0);

    const double change = m.type == "领用" ? -m.weight : m.weight;
    auto rows = stores.Rows(kStock, {{"cSehao", m.colour}, {"cGanghao", m.lot}}, "ID");
    rapidjson::Document stock(rapidjson::kObjectType);
    auto& s = stock.GetAllocator();
    if (rows.empty()) {
      stock.AddMember("cSehao", Text(m.colour, s), s);
      stock.AddMember("cGanghao", Text(m.lot, s), s);
      stock.AddMember("cColorInfo", Text(m.info, s), s);
    }
    const double before = rows.empty() ? 0.0 : rows.front().Real("fStockWeight");
    stock.AddMember("fStockWeight", std::round((before + change) * 10000.0) / 10000.0, s);
    StoreRecord(stores.Of(kStock), stock, stores.Factory(), rows.empty() ? 0 : rows.front().id);

    rapidjson::Value out(rapidjson::kObjectType);
    out.CopyFrom(doc, alloc);
    out.AddMember("ID", static_cast<int64_t>(id), alloc);
    out.AddMember("cPersonID", Text(m.worker, alloc), alloc);
    stored.PushBack(out, alloc);
  }
  return MakeSuccess(&stored);
}

}  // namespace

void RegisterYarnStockHandlers(CustomHandlers& handlers) {
  handlers["yarnCylinders"] = {YarnCylinders, false};
  handlers["yarnStockList3"] = {YarnStockList3, false};
  handlers["yarnRecipientAdd"] = {YarnRecipientAdd, true};
}

}  // namespace loomserve
