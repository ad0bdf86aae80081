// What the batch pages ask about one order: the planned pieces per colour group and size
// beside the pieces recorded at a process, and the yarn of its weights with the stock.
#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"

namespace loomserve {

namespace {

// GET cCode, nRecordType, nProId: one element per order cell with nRowNo, cChiMa,
// nQuantity and nReceiptNum.
Reply MultiUnsent(Context& c) {
  const std::string code = ParamText(c, "cCode");
  if (code.empty()) throw RequestError("cCode 不能为空");
  const long long type = NeedParamInt(c, "nRecordType");
  const long long process = NeedParamInt(c, "nProId");
  Stores stores = StoresOf(c);
  const auto orders = stores.Rows("order", {{"cWeaveOrder", code}});
  if (orders.empty()) throw RequestError("加工单不存在", kCodeRefused);
  std::map<std::pair<long long, std::string>, long long> recorded;
  for (const Row& r : stores.Rows("trans_record", {{"cWeaveOrder", code},
                                                   {"nProcessID", IntText(process)},
                                                   {"nRecordType", IntText(type)}}))
    recorded[{r.Int("nSeZu"), r.Text("cChiMa")}] += r.Int("nReceiptNum");
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  for (const Row& cell : stores.Rows("order_cell", {{"nOrderId", IntText(orders.front().id)}}, "ID")) {
    rapidjson::Value element(rapidjson::kObjectType);
    const std::string size = cell.Text("cChiMa");
    element.AddMember("nRowNo", static_cast<int64_t>(cell.Int("nRowNo")), alloc);
    element.AddMember("cChiMa", rapidjson::Value(size.c_str(), alloc), alloc);
    element.AddMember("nQuantity", static_cast<int64_t>(cell.Int("nQuantity")), alloc);
    const auto found = recorded.find({cell.Int("nRowNo"), size});
    element.AddMember("nReceiptNum", static_cast<int64_t>(found == recorded.end() ? 0 : found->second), alloc);
    data.PushBack(element, alloc);
  }
  return MakeSuccess(&data);
}

// GET cCode: one element per colour number and dye lot of the order's yarn weights, with
// its stock, composition, count and location, and the expected use Σ pieces × weight.
Reply MultiYarnData(Context& c) {
  const std::string code = ParamText(c, "cCode");
  if (code.empty()) throw RequestError("cCode 不能为空");
  Stores stores = StoresOf(c);
  const auto orders = stores.Rows("order", {{"cWeaveOrder", code}});
  if (orders.empty()) throw RequestError("加工单不存在", kCodeRefused);
  const std::string orderId = IntText(orders.front().id);
  std::map<std::pair<long long, std::string>, long long> planned;
  for (const Row& cell : stores.Rows("order_cell", {{"nOrderId", orderId}}))
    planned[{cell.Int("nRowNo"), cell.Text("cChiMa")}] += cell.Int("nQuantity");
  std::map<std::string, std::string> names;
  for (const Row& colour : stores.Rows("order_colour", {{"nOrderId", orderId}}))
    names[colour.Text("cSehao")] = colour.Text("cSeName");
  std::vector<std::pair<std::string, std::string>> keys;
  std::map<std::pair<std::string, std::string>, double> use;
  for (const Row& w : stores.Rows("order_weight", {{"nOrderId", orderId}})) {
    const std::pair<std::string, std::string> key{w.Text("cSehao"), w.Text("cCylinder")};
    if (!use.count(key)) keys.push_back(key);
    const auto pieces = planned.find({w.Int("nRowNo"), w.Text("cChiMa")});
    use[key] += w.Real("fWeight") * static_cast<double>(pieces == planned.end() ? 0 : pieces->second);
  }
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  const auto text = [&](const std::string& value) { return rapidjson::Value(value.c_str(), alloc); };
  for (const auto& key : keys) {
    const auto stock = stores.Rows("yarn_stock", {{"cSehao", key.first}, {"cGanghao", key.second}});
    // Composition, count and location of the pair, else of any lot of the colour number.
    const auto anyLot = stock.empty() ? stores.Rows("yarn_stock", {{"cSehao", key.first}}, "ID") : std::vector<Row>();
    const Row* info = !stock.empty() ? &stock.front() : anyLot.empty() ? nullptr : &anyLot.front();
    std::string name = names.count(key.first) ? names[key.first] : std::string();
    if (name.empty() && info) name = info->Text("cColorInfo");
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("cSehao", text(key.first), alloc);
    element.AddMember("cColorInfo", text(name), alloc);
    element.AddMember("cCylinder", text(key.second), alloc);
    element.AddMember("fStockWeight", stock.empty() ? 0.0 : stock.front().Real("fStockWeight"), alloc);
    element.AddMember("cChengfen", text(info ? info->Text("cChengfen") : std::string()), alloc);
    element.AddMember("cShazhi", text(info ? info->Text("cShazhi") : std::string()), alloc);
    element.AddMember("cLocation", text(info ? info->Text("cLocation") : std::string()), alloc);
    element.AddMember("fWeight", std::round(use[key] * 10000.0) / 10000.0, alloc);
    data.PushBack(element, alloc);
  }
  return MakeSuccess(&data);
}

}  // namespace

void RegisterMultiUnsentHandlers(CustomHandlers& handlers) {
  handlers["transMultiUnsent"] = {MultiUnsent, false};
  handlers["transMultiYarnData"] = {MultiYarnData, false};
}

}  // namespace loomserve
