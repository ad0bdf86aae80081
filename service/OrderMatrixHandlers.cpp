// The order entry page's figures per colour and size (finished, not finished, in stock,
// shipped) and the order's automatic stock-in rows.
#include <rapidjson/document.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "FgLedger.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "Text.h"

namespace loomserve {

namespace {

// The values of a list written "'a','b'" ("''" inside a value is one "'"); a value without
// quotes is taken as it stands between the commas.
std::vector<std::string> QuotedValues(const std::string& text) {
  std::vector<std::string> values;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string value;
    if (text[i] == '\'') {
      for (++i; i < text.size(); ++i) {
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            value += '\'';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        value += text[i];
      }
      while (i < text.size() && text[i] != ',') ++i;
    } else {
      const std::size_t comma = text.find(',', i);
      value = text.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
      i = comma == std::string::npos ? text.size() : comma;
    }
    values.push_back(value);
    if (i < text.size() && text[i] == ',') ++i;
  }
  return values;
}

std::optional<Row> OrderOf(Stores& stores, Context& c) {
  const std::string number = ParamText(c, "cWeaveOrder");
  if (!number.empty()) {
    auto rows = stores.Rows("order", {{"cWeaveOrder", number}});
    if (!rows.empty()) return std::move(rows.front());
  }
  if (const auto id = ParamInt(c, "nOrderId"); id && *id > 0)
    if (auto stored = stores.Of("order").Get(*id)) {
      std::vector<StoredRecord> one;
      one.push_back(std::move(*stored));
      return std::move(Stores::Parse(std::move(one)).front());
    }
  return std::nullopt;
}

long long SumOf(const std::vector<Row>& rows) {
  long long sum = 0;
  for (const auto& row : rows) sum += row.Int("nJianshu");
  return sum;
}

// Whether the stock document of that code is a shipping ("FH"); remembered per code.
bool IsShipping(Stores& stores, std::map<std::string, bool>& known, const std::string& code) {
  auto it = known.find(code);
  if (it == known.end()) {
    auto documents = stores.Rows("sf_document", {{"cCode", code}});
    it = known.emplace(code, !documents.empty() && documents.front().Text("cType") == "FH").first;
  }
  return it->second;
}

// nType 0 finished (received at the chain's last process), 1 ordered less finished, 2 in stock
// (the style's stock rows), 3 shipped (the order's shipping lines).
Reply SizeColorNums(Context& c) {
  Stores stores = StoresOf(c);
  const long long type = NeedParamInt(c, "nType");
  if (type < 0 || type > 3) throw RequestError("nType 必须是 0 到 3");
  rapidjson::Document out(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  const auto order = OrderOf(stores, c);
  if (!order) return MakeSuccess(&out);
  const auto colourList = QuotedValues(ParamText(c, "cMainClrName"));
  const std::set<std::string> colours(colourList.begin(), colourList.end());
  const std::string style = order->Text("cKuanhao");
  // (colour, colour name, size) -> pieces
  std::map<std::tuple<std::string, std::string, std::string>, long long> cells;
  std::map<std::string, bool> documents;
  for (const auto& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order->id)}})) {
    const std::string colour = cell.Text("cMainClrName");
    if (!colours.contains(colour)) continue;
    const std::string size = cell.Text("cChiMa");
    auto& pieces = cells[{colour, cell.Text("cMainClrInfo"), size}];
    const long long finished = ReceivedAtLastProcess(stores, *order, cell.Int("nRowNo"), size);
    if (type == 0) pieces += finished;
    if (type == 1) pieces += cell.Int("nQuantity") - finished;
  }
  if (type >= 2)
    for (auto& [key, pieces] : cells) {
      const auto& [colour, name, size] = key;
      if (type == 2) {
        pieces = SumOf(stores.Rows("fg_stock", {{"cKuanhao", style}, {"cMainClrName", colour}, {"cChiMa", size}}));
        continue;
      }
      pieces = 0;
      for (const auto& line :
           stores.Rows("sf_line", {{"cCode", order->Text("cWeaveOrder")}, {"cMainClrName", colour}, {"cChiMa", size}}))
        if (IsShipping(stores, documents, line.Text("cSFMgnCode"))) pieces += line.Int("nJianshu");
    }
  for (const auto& [key, pieces] : cells) {
    const auto& [colour, name, size] = key;
    rapidjson::Value element(rapidjson::kObjectType);
    element.AddMember("dbJianshu", static_cast<int64_t>(pieces), alloc);
    element.AddMember("cChiMa", rapidjson::Value(size.c_str(), alloc), alloc);
    element.AddMember("cMainClrName", rapidjson::Value(colour.c_str(), alloc), alloc);
    element.AddMember("cMainClrInfo", rapidjson::Value(name.c_str(), alloc), alloc);
    element.AddMember("ckuanhao", rapidjson::Value(style.c_str(), alloc), alloc);
    out.PushBack(element, alloc);
  }
  return MakeSuccess(&out);
}

// The automatic stock-in rows of the order's style (made by receives at the last process).
std::vector<Row> AutoStockRows(Stores& stores, Context& c) {
  const std::string number = ParamText(c, "cWeaveOrder");
  if (number.empty()) throw RequestError("cWeaveOrder 不能为空");
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) return {};
  return stores.Rows("fg_stock", {{"cKuanhao", orders.front().Text("cKuanhao")}, {"bAuto", "1"}});
}

Reply AutoStockCount(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(IntText(static_cast<long long>(AutoStockRows(stores, c).size())));
}

// The automatic stock-in of the order's style taken out through the ledger; the rows emptied.
Reply AutoStockDelete(Context& c) {
  Stores stores = StoresOf(c);
  const std::string number = ParamText(c, "cWeaveOrder");
  if (number.empty()) throw RequestError("cWeaveOrder 不能为空");
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) throw RequestError("加工单不存在: " + number, kCodeRefused);
  return MakeSuccessRaw(IntText(FgLedger(stores).DeleteAutoStockOfStyle(orders.front().Text("cKuanhao"))));
}

}  // namespace

void RegisterOrderMatrixHandlers(CustomHandlers& handlers) {
  handlers["orderSizeColorNums"] = {SizeColorNums, false};
  handlers["orderAutoStockCount"] = {AutoStockCount, false};
  handlers["orderAutoStockDelete"] = {AutoStockDelete, true};
}

}  // namespace loomserve
