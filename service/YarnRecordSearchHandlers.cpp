// What the yarn record searches write besides the ledger's routes: the unit price of checked
// stock-in, stock-out and sale records, and (test routes) the records the searches' tests list.
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "IdBatch.h"
#include "Rights.h"
#include "Text.h"
#include "YarnLedger.h"

namespace loomserve {

namespace {

// Right of the records' movement type: 114 stock-in and stock-out, 118 sale.
constexpr long long kInoutPriceFeature = 114;
constexpr long long kSalePriceFeature = 118;

bool PriceRightHeld(Context& c, long long feature) {
  if (!c.session) return true;  // an internal request
  Stores stores = StoresOf(c);
  const auto user = stores.Of("user").StoredDoc(c.session->userId);
  rapidjson::Document self;
  if (user) self.Parse(user->c_str(), user->size());
  return self.IsObject() && HoldsFeature(c.db, c.service.Routes(), c.factory, self, feature);
}

// POST ?fPrice, body [ids]: fUnitPrice := the price to the cent, fAmount := fWeight x price in
// cents, half up. Any id that is not a number, not a record of the factory, or of a type the
// session may not re-price refuses the whole post before anything is written.
Reply YarnModifyUnitPrice(Context& c) {
  const std::string priceText = Trim(NeedParam(c, "fPrice"));
  char* end = nullptr;
  const double price = std::strtod(priceText.c_str(), &end);
  if (priceText.empty() || end == nullptr || *end != '\0' || !std::isfinite(price) || price < 0 || price > 1e9)
    throw RequestError("fPrice 必须是不小于 0 的数字");
  const long long priceCents = std::llround(price * 100.0);
  const std::vector<long long> ids = ReadIdBatch(YarnBodyArray(c));
  if (ids.empty()) throw RequestError("没有要修改的记录");
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kYarnInout);
  std::vector<std::pair<long long, long long>> amounts;  // id -> amount in cents
  for (const long long id : ids) {
    const auto stored = store.Get(id);
    if (!stored) throw RequestError("记录不存在: " + std::to_string(id), kCodeRefused);
    rapidjson::Document doc;
    doc.Parse(stored->json.c_str(), stored->json.size());
    if (!doc.IsObject()) throw std::runtime_error("stored document damaged");
    const std::string type = YarnMemberText(doc, "cType");
    const long long feature = type == "销售" ? kSalePriceFeature : kInoutPriceFeature;
    if (!PriceRightHeld(c, feature))
      throw RequestError(std::string("缺少权限: 修改单价 (") + std::to_string(feature) + ")", kCodeForbidden);
    const __int128 product = static_cast<__int128>(StoredUnits(doc, "fWeight")) * priceCents;
    const __int128 half = product >= 0 ? 5000 : -5000;
    amounts.emplace_back(id, static_cast<long long>((product + half) / 10000));
  }
  for (const auto& [id, cents] : amounts) {
    rapidjson::Document change(rapidjson::kObjectType);
    auto& a = change.GetAllocator();
    change.AddMember("fUnitPrice", static_cast<double>(priceCents) / 100.0, a);
    change.AddMember("fAmount", static_cast<double>(cents) / 100.0, a);
    StoreRecord(store, change, stores.Factory(), id);
  }
  return MakeSuccessRaw(std::to_string(amounts.size()));
}

// ---- test seed ---------------------------------------------------------------------------------

void SeedSetText(rapidjson::Document& doc, const char* name, const std::string& value) {
  auto& a = doc.GetAllocator();
  doc.AddMember(rapidjson::Value(name, a), rapidjson::Value(value.c_str(), a), a);
}

std::string SearchSeedDate(int day) {
  // Day 0 is 2026-10-01; October has 31 days.
  const int month = day < 31 ? 10 : 11;
  char text[32];
  std::snprintf(text, sizeof text, "2026-%02d-%02d %02d:%02d:00", month, (day < 31 ? day : day - 31) + 1, 8 + day % 9,
                (day * 7) % 60);
  return text;
}

// POST (test routes): 40 stock-in/out records over October and November 2026 (both types, the
// suppliers GY001 and GY009, which has no supplier record and so no statement, the orders
// JG20260001 to JG20260003, colour C01 lot S1 in both types and two orders) and 12 issue and
// return records (two workers, two orders, a memo with "&" and a quote), through the ledger.
// Once: a second call adds nothing and answers 0.
Reply SeedRecordSearch(Context& c) {
  Stores stores = StoresOf(c);
  if (!stores.Rows(kYarnInout, {{"cMemo", "检索种子"}}).empty()) return MakeSuccessRaw("0");
  YarnLedger ledger(c);
  const char* colours[][3] = {{"C01", "藏青", "S1"}, {"C02", "米白", "S2"}, {"C03", "大红", "S3"}};
  const char* suppliers[][2] = {{"GY001", "桐乡恒丰纱线"}, {"GY009", "远方纱厂"}};
  for (int i = 0; i < 40; ++i) {
    const bool out = i % 4 == 3;
    const auto& colour = colours[i % 3];
    const auto& supplier = suppliers[i % 2];
    rapidjson::Document doc(rapidjson::kObjectType);
    SeedSetText(doc, "cColorName", colour[0]);
    SeedSetText(doc, "cColorInfo", colour[1]);
    SeedSetText(doc, "cColorCylinder", colour[2]);
    SeedSetText(doc, "cYarnFactory", supplier[0]);
    SeedSetText(doc, "cYarnFactoryName", supplier[1]);
    SeedSetText(doc, "cChengfen", "棉100%");
    SeedSetText(doc, "cShazhi", "2/32");
    SeedSetText(doc, "cWeaveCode", "JG2026000" + std::to_string(1 + i % 3));
    SeedSetText(doc, "cType", out ? "出库" : "入库");
    SeedSetText(doc, "dDate", SearchSeedDate(i * 3 / 2));
    SeedSetText(doc, "cMaker", "admin");
    SeedSetText(doc, "cMemo", i == 0 ? "检索种子" : "");
    SeedSetText(doc, "cLocation", "B-0" + std::to_string(1 + i % 3));
    auto& a = doc.GetAllocator();
    const double weight = out ? 0.5 : 2.0 + (i % 5) * 0.25;
    const double unitPrice = 20.0 + i % 3;
    doc.AddMember("fWeight", weight, a);
    doc.AddMember("fUnitPrice", unitPrice, a);
    doc.AddMember("fAmount", std::round(weight * unitPrice * 100.0) / 100.0, a);
    ledger.Feed(kYarnInout, doc);
  }
  const char* workers[][2] = {{"W1", "王五"}, {"W2", "赵六"}};
  for (int i = 0; i < 12; ++i) {
    const bool back = i % 3 == 2;
    const auto& colour = colours[i % 2];
    const auto& worker = workers[(i / 2) % 2];
    rapidjson::Document doc(rapidjson::kObjectType);
    SeedSetText(doc, "cWeaveOrder", i < 6 ? "JG20260001" : "JG20260002");
    SeedSetText(doc, "cPersonID", worker[0]);
    SeedSetText(doc, "cPersonName", worker[1]);
    SeedSetText(doc, "cColorName", colour[0]);
    SeedSetText(doc, "cColorInfo", colour[1]);
    SeedSetText(doc, "cColorCylinder", colour[2]);
    SeedSetText(doc, "cYarnFactory", "GY001");
    SeedSetText(doc, "cYarnFactoryName", "桐乡恒丰纱线");
    SeedSetText(doc, "cChengfen", "棉100%");
    SeedSetText(doc, "cShazhi", "2/32");
    SeedSetText(doc, "cType", back ? "退回" : "领用");
    SeedSetText(doc, "dDate", SearchSeedDate(40 + i));
    SeedSetText(doc, "cMaker", "admin");
    SeedSetText(doc, "cMemo", i == 4 ? "急单 & \"加急\"" : "");
    doc.AddMember("fWeight", back ? 0.25 : 1.0 + (i % 3) * 0.5, doc.GetAllocator());
    ledger.Feed(kYarnMove, doc);
  }
  ledger.Commit();
  return MakeSuccessRaw("52");
}

}  // namespace

void RegisterYarnRecordSearchHandlers(CustomHandlers& handlers) {
  handlers["yarnModifyUnitPrice"] = {YarnModifyUnitPrice, true};
  handlers["testYarnRecordSearchSeed"] = {SeedRecordSearch, true};
}

}  // namespace loomserve
