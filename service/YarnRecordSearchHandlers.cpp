// What the yarn record searches write besides the ledger's routes: the unit price of checked
// stock-in, stock-out and sale records, and (test routes) the records the searches' tests list.
#include <rapidjson/document.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Amounts.h"
#include "IdBatch.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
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
  const long long priceCents = EntryCents(price, "fPrice");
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

// One stored record of a family from a JSON text.
void SeedSaleStore(Stores& stores, const char* family, const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  StoreRecord(stores.Of(family), doc, stores.Factory(), 0);
}

// POST (test routes): the sale scene, once: the yarn customers K01 华美纺织 and K02 锦程纱业
// (纱线客户), K03 旧城纱行 (纱线客户, voided) and K04 余料回收站 (原料客户); the colour SC1 with
// stock-ins of 10 kg in lot L1 and 4 kg in L2 and its sales, 2.5 kg of L1 to K01 (30.00, 10.00 paid)
// and 1 kg of L2 to K02 (20.00); K01's income entries 200.05 and 300. A second call adds nothing
// and answers 0, else the number of records written (11).
Reply SeedSaleScene(Context& c) {
  Stores stores = StoresOf(c);
  if (!stores.Rows("material_cus", {{"cMaterialCusCode", "K01"}}).empty()) return MakeSuccessRaw("0");
  for (
      const char* customer :
      {R"({"cMaterialCusCode":"K01","cMaterialCusName":"华美纺织","cType":"纱线客户","bInvalid":0,"fOpeningArrears":0})",
       R"({"cMaterialCusCode":"K02","cMaterialCusName":"锦程纱业","cType":"纱线客户","bInvalid":0,"fOpeningArrears":0})",
       R"({"cMaterialCusCode":"K03","cMaterialCusName":"旧城纱行","cType":"纱线客户","bInvalid":1,"fOpeningArrears":0})",
       R"({"cMaterialCusCode":"K04","cMaterialCusName":"余料回收站","cType":"原料客户","bInvalid":0,"fOpeningArrears":0})"})
    SeedSaleStore(stores, "material_cus", customer);
  SeedSaleStore(
      stores, "color",
      R"({"cColorName":"SC1","cColorInfo":"宝蓝","cYarnFactory":"GY001","cChengfen":"棉100%","cShazhi":"2/32",)"
      R"("cFactoryColorName":"SC1","fUnitPrice":12,"cLocation":"S-01"})");
  for (
      const char* income :
      {R"({"nType":0,"cType":"纱线销售","cPayDetail":"现金","dPayDate":"2026-11-02","fMoney":200.05,"dDate":"2026-11-02 09:00:00",)"
       R"("cMaker":"admin","cCusCode":"K01","cCusName":"华美纺织","nCusType":3,"bDeleted":0})",
       R"({"nType":0,"cType":"纱线销售","cPayDetail":"转账","dPayDate":"2026-11-05","fMoney":300,"dDate":"2026-11-05 09:00:00",)"
       R"("cMaker":"admin","cCusCode":"K01","cCusName":"华美纺织","nCusType":3,"bDeleted":0})"})
    SeedSaleStore(stores, "income", income);
  YarnLedger ledger(c);
  struct Move {
    const char* type;
    const char* lot;
    double weight, price, paid;
    const char* customer;
    const char* customerName;
    const char* date;
  };
  for (const Move& move : {Move{"入库", "L1", 10, 12, 0, "", "", "2026-10-20 08:00:00"},
                           Move{"入库", "L2", 4, 12, 0, "", "", "2026-10-20 08:05:00"},
                           Move{"销售", "L1", 2.5, 12, 10, "K01", "华美纺织", "2026-11-01 10:00:00"},
                           Move{"销售", "L2", 1, 20, 0, "K02", "锦程纱业", "2026-11-03 10:00:00"}}) {
    rapidjson::Document doc(rapidjson::kObjectType);
    SeedSetText(doc, "cColorName", "SC1");
    SeedSetText(doc, "cColorInfo", "宝蓝");
    SeedSetText(doc, "cColorCylinder", move.lot);
    SeedSetText(doc, "cYarnFactory", "GY001");
    SeedSetText(doc, "cYarnFactoryName", "桐乡恒丰纱线");
    SeedSetText(doc, "cChengfen", "棉100%");
    SeedSetText(doc, "cShazhi", "2/32");
    SeedSetText(doc, "cType", move.type);
    SeedSetText(doc, "cCkFactory", move.customer);
    SeedSetText(doc, "cMaterialCusName", move.customerName);
    SeedSetText(doc, "dDate", move.date);
    SeedSetText(doc, "cMaker", "admin");
    SeedSetText(doc, "cLocation", "S-01");
    auto& a = doc.GetAllocator();
    doc.AddMember("fWeight", move.weight, a);
    doc.AddMember("fUnitPrice", move.price, a);
    doc.AddMember("fAmount", move.weight * move.price, a);
    doc.AddMember("fPaidMoney", move.paid, a);
    ledger.Feed(kYarnInout, doc);
  }
  ledger.Commit();
  return MakeSuccessRaw("11");
}

}  // namespace

void RegisterYarnRecordSearchHandlers(CustomHandlers& handlers) {
  handlers["yarnModifyUnitPrice"] = {YarnModifyUnitPrice, true};
  handlers["testYarnRecordSearchSeed"] = {SeedRecordSearch, true};
  handlers["testYarnSaleSeed"] = {SeedSaleScene, true};
}

}  // namespace loomserve
