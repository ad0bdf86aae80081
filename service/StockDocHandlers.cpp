// Finished-goods stock documents: headers (sf_document) and lines (sf_line) of stock-in "RK",
// stock-out "CK", shipping "FH" and return "TH" documents. A stock-in line adds its pieces to the
// finished-goods stock (fg_stock), a stock-out line takes them from it; a shipping line books no
// stock (the goods left through their stock-out) and is what the shipped figures count.
#include "Envelope.h"
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>

#include <set>
#include <string>

namespace loomserve {

namespace {

constexpr const char* kHeaders = "sf_document";
constexpr const char* kLines = "sf_line";

// What a printed line carries of its processing order.
constexpr const char* kOrderTexts[] = {"cPihao",       "cNeedleType", "dRecordDate",
                                       "dJiaohuoDate", "cJiaJiMemo",  "cMainPic"};

std::string TextMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

void SetText(rapidjson::Document& doc, const char* name, const std::string& value) {
  auto& alloc = doc.GetAllocator();
  auto it = doc.FindMember(name);
  if (it != doc.MemberEnd())
    it->value.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), alloc);
  else
    doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
}

void SetInt(rapidjson::Document& doc, const char* name, long long value) {
  auto it = doc.FindMember(name);
  if (it != doc.MemberEnd())
    it->value.SetInt64(value);
  else
    doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), rapidjson::Value(static_cast<int64_t>(value)),
                  doc.GetAllocator());
}

// The line with its order's batch, needle type, dates, urgency, picture and (when the line has
// none) style description; a line of an unknown order keeps its own fields.
void AddOrderMembers(Stores& stores, Row& line) {
  const std::string number = line.Text("cCode");
  if (number.empty()) return;
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) return;
  const Row& order = orders.front();
  for (const char* name : kOrderTexts) SetText(line.doc, name, order.Text(name));
  SetInt(line.doc, "nJiaJi", order.Int("nJiaJi"));
  if (line.Text("cKuanMemo").empty()) SetText(line.doc, "cKuanMemo", order.Text("cKuanMemo"));
}

// GET /order/printer/sf: a JSON array of document codes; the headers and lines of those of the
// session's factory, in the order of the codes. Unknown codes (and other factories') are left out.
Reply StockBillPrint(Context& c) {
  const auto& body = c.Json(true);
  if (!body.IsNull() && !body.IsArray()) throw RequestError("请求体必须是单号的 JSON 数组");
  Stores stores = StoresOf(c);
  rapidjson::Document data(rapidjson::kObjectType);
  auto& alloc = data.GetAllocator();
  rapidjson::Value headers(rapidjson::kArrayType), lines(rapidjson::kArrayType);
  std::set<std::string> done;
  if (body.IsArray()) {
    for (const auto& element : body.GetArray()) {
      if (!element.IsString()) throw RequestError("单号必须是文本");
      const std::string code = Trim(element.GetString());
      if (code.empty() || !done.insert(code).second) continue;
      auto found = stores.Rows(kHeaders, {{"cCode", code}});
      if (found.empty()) continue;
      headers.PushBack(rapidjson::Value(found.front().doc, alloc), alloc);
      for (Row& line : stores.Rows(kLines, {{"cSFMgnCode", code}})) {
        AddOrderMembers(stores, line);
        lines.PushBack(rapidjson::Value(line.doc, alloc), alloc);
      }
    }
  }
  data.AddMember("mainData", headers, alloc);
  data.AddMember("childData", lines, alloc);
  return MakeSuccess(&data);
}

// The stock change of one line: + for stock-in, - for stock-out, none for the other kinds.
int StockSign(const std::string& type) {
  if (type == "RK") return 1;
  if (type == "CK") return -1;
  return 0;
}

}  // namespace

void BookStockLine(Stores& stores, const std::string& type, const std::string& warehouse,
                   const rapidjson::Value& line) {
  const int sign = StockSign(type);
  if (sign == 0) return;
  const std::vector<std::pair<const char*, std::string>> key = {
      {"cKuanhao", TextMember(line, "cKuanhao")},
      {"cCangKu", warehouse},
      {"cMainClrName", TextMember(line, "cMainClrName")},
      {"cMainClrCylinder", TextMember(line, "cMainClrCylinder")},
      {"cMatchClrName", TextMember(line, "cMatchClrName")},
      {"cMatchClrCylinder", TextMember(line, "cMatchClrCylinder")},
      {"cChiMa", TextMember(line, "cChiMa")},
      {"bAuto", "0"}};
  auto rows = stores.Rows("fg_stock", key);
  auto pieces = line.FindMember("nJianshu");
  const long long count = pieces != line.MemberEnd() && pieces->value.IsInt64() ? pieces->value.GetInt64() : 0;
  rapidjson::Document stock(rapidjson::kObjectType);
  for (const auto& [name, value] : key)
    if (std::string_view(name) != "bAuto") SetText(stock, name, value);
  for (const char* name : {"cMainClrInfo", "cMatchClrInfo", "cCusCode", "cCusName"})
    SetText(stock, name, TextMember(line, name));
  SetInt(stock, "nJianshu", (rows.empty() ? 0 : rows.front().Int("nJianshu")) + sign * count);
  SetInt(stock, "bAuto", 0);
  SetText(stock, "dDate", NowText());
  StoreRecord(stores.Of("fg_stock"), stock, stores.Factory(), rows.empty() ? 0 : rows.front().id);
}

void SeedStockDocuments(Connection& db, const RouteTable& routes, const std::string& factory,
                        const rapidjson::Value& documents) {
  if (!documents.IsArray()) return;
  Stores stores(db, routes, factory);
  for (const auto& document : documents.GetArray()) {
    rapidjson::Document header;
    header.CopyFrom(document["header"], header.GetAllocator());
    const std::string code = TextMember(header, "cCode");
    const std::string type = TextMember(header, "cType");
    const std::string warehouse = TextMember(header, "cCangKu");
    long long total = 0;
    for (const auto& source : document["lines"].GetArray()) {
      rapidjson::Document line;
      line.CopyFrom(source, line.GetAllocator());
      SetText(line, "cSFMgnCode", code);
      SetText(line, "cType", type);
      SetText(line, "dDate", TextMember(header, "dDate"));
      total += line["nJianshu"].GetInt64();
      StoreRecord(stores.Of(kLines), line, factory, 0);
      BookStockLine(stores, type, warehouse, line);
    }
    SetInt(header, "nSumJianshu", total);
    StoreRecord(stores.Of(kHeaders), header, factory, 0);
  }
}

void RegisterStockDocHandlers(CustomHandlers& handlers) { handlers["stockBillPrint"] = {StockBillPrint, false}; }

}  // namespace loomserve
