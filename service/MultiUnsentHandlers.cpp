// What the batch pages ask about one order: the planned pieces per colour group and size
// beside the pieces recorded at a process, the yarn of its weights with the stock, a worker's
// yarn totals on it and the yarn its print lists.
#include <rapidjson/document.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "YarnLoss.h"

namespace loomserve {

namespace {

// The planned pieces of the order's cells by colour group and size.
using PlannedCells = std::map<std::pair<long long, std::string>, long long>;
PlannedCells PlannedOf(Stores& stores, const std::string& orderId) {
  PlannedCells planned;
  for (const Row& cell : stores.Rows("order_cell", {{"nOrderId", orderId}}))
    planned[{cell.Int("nRowNo"), cell.Text("cChiMa")}] += cell.Int("nQuantity");
  return planned;
}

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
  for (const Row& r : stores.Rows(
           "trans_record", {{"cWeaveOrder", code}, {"nProcessID", IntText(process)}, {"nRecordType", IntText(type)}}))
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
  const PlannedCells planned = PlannedOf(stores, orderId);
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
    const auto stock = stores.Rows("yarn_stock", {{"cColorName", key.first}, {"cColorCylinder", key.second}});
    // Composition and count of the pair, else of any lot of the colour number; the colour's place.
    const auto anyLot =
        stock.empty() ? stores.Rows("yarn_stock", {{"cColorName", key.first}}, "ID") : std::vector<Row>();
    const auto colourRows = stores.Rows("color", {{"cColorName", key.first}});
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
    element.AddMember("cLocation", text(colourRows.empty() ? std::string() : colourRows.front().Text("cLocation")),
                      alloc);
    element.AddMember("fWeight", std::round(use[key] * 10000.0) / 10000.0, alloc);
    data.PushBack(element, alloc);
  }
  return MakeSuccess(&data);
}

// The worker's yarn on the order: drawn and returned by the worker's movements, the piece weight
// and waste received back and the pieces sent at the process, as reply numbers.
Reply MultiYarnTotals(Context& c) {
  const std::string code = ParamText(c, "cCode");
  const std::string worker = ParamText(c, "cUserId");
  if (code.empty() || worker.empty()) throw RequestError("cCode 和 cUserId 不能为空");
  const long long process = NeedParamInt(c, "nProId");
  Stores stores = StoresOf(c);
  const auto orders = stores.Rows("order", {{"cWeaveOrder", code}});
  if (orders.empty()) throw RequestError("加工单不存在", kCodeRefused);
  double drawn = 0.0, returned = 0.0;
  for (const Row& move : stores.Rows("yarn_move", {{"cWeaveOrder", code}, {"cUserID", worker}})) {
    if (move.Text("cType") == "领用") drawn += move.Real("fWeight");
    if (move.Text("cType") == "退回") returned += move.Real("fWeight");
  }
  double receivedWeight = 0.0, waste = 0.0;
  long long sent = 0, receivedAnyProcess = 0;
  for (const Row& r : stores.Rows("trans_record", {{"cWeaveOrder", code}, {"cUserID", worker}})) {
    const bool atProcess = r.Int("nProcessID") == process;
    if (r.Int("nRecordType") == 1) {
      receivedAnyProcess += r.Int("nReceiptNum");
      if (atProcess) {
        receivedWeight += r.Real("fReceiptWeight");
        waste += r.Real("fWasteYarnWeight");
      }
    } else if (atProcess) {
      sent += r.Int("nReceiptNum");
    }
  }
  const double perWeight = orders.front().Real("fPerWeight");
  const auto kg = [](double value) { return std::round(value * 10000.0) / 10000.0; };
  rapidjson::Document data(rapidjson::kObjectType);
  auto& alloc = data.GetAllocator();
  data.AddMember("LYWeight", kg(drawn), alloc);
  data.AddMember("fReceiptWeight", kg(receivedWeight), alloc);
  data.AddMember("THWeight", kg(returned), alloc);
  data.AddMember("fFSSumWeight", kg(waste), alloc);
  data.AddMember("surplus", kg(drawn - returned - receivedWeight - waste), alloc);
  data.AddMember("fYSWeight", kg(static_cast<double>(sent) * perWeight), alloc);
  // The loss-rate formula of the loss reports, as a fraction.
  const double used = static_cast<double>(receivedAnyProcess) * perWeight;
  data.AddMember("LossRate", YarnLossFraction(drawn, returned, used), alloc);
  return MakeSuccess(&data);
}

// GET cCode, cUserID: per colour number of the order's yarn weights the need fYuji
// (Σ planned pieces × weight) and fLeiji, what the worker drew of it on the order.
Reply MultiYarnPrintData(Context& c) {
  const std::string code = ParamText(c, "cCode");
  if (code.empty()) throw RequestError("cCode 不能为空");
  const std::string worker = ParamText(c, "cUserID");
  Stores stores = StoresOf(c);
  const auto orders = stores.Rows("order", {{"cWeaveOrder", code}});
  if (orders.empty()) throw RequestError("加工单不存在", kCodeRefused);
  const std::string orderId = IntText(orders.front().id);
  const PlannedCells planned = PlannedOf(stores, orderId);
  std::vector<std::string> colours;
  std::map<std::string, double> need, drawn;
  for (const Row& w : stores.Rows("order_weight", {{"nOrderId", orderId}}, "ID")) {
    const std::string colour = w.Text("cSehao");
    if (!need.count(colour)) colours.push_back(colour);
    const auto pieces = planned.find({w.Int("nRowNo"), w.Text("cChiMa")});
    need[colour] += w.Real("fWeight") * static_cast<double>(pieces == planned.end() ? 0 : pieces->second);
  }
  if (!worker.empty())
    for (const Row& move : stores.Rows("yarn_move", {{"cWeaveOrder", code}, {"cUserID", worker}}))
      if (move.Text("cType") == "领用") drawn[move.Text("cColorName")] += move.Real("fWeight");
  rapidjson::Document data(rapidjson::kArrayType);
  auto& alloc = data.GetAllocator();
  for (const std::string& colour : colours) {
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("cSehao", rapidjson::Value(colour.c_str(), alloc), alloc);
    element.AddMember("fYuji", std::round(need[colour] * 10000.0) / 10000.0, alloc);
    element.AddMember("fLeiji", std::round(drawn[colour] * 10000.0) / 10000.0, alloc);
    data.PushBack(element, alloc);
  }
  return MakeSuccess(&data);
}

}  // namespace

void RegisterMultiUnsentHandlers(CustomHandlers& handlers) {
  handlers["transMultiUnsent"] = {MultiUnsent, false};
  handlers["transMultiYarnData"] = {MultiYarnData, false};
  handlers["transMultiYarnTotals"] = {MultiYarnTotals, false};
  handlers["transMultiYarnPrintData"] = {MultiYarnPrintData, false};
}

}  // namespace loomserve
