#pragma once
// The accessory ledger: the only code that writes accessory stock. Every stock-in (nType 0) and
// stock-out (1) it stores or deletes sets the stock row of its accessory number in the request's
// own write transaction: fstockNum = Σ nNumber in − Σ out, fstockMoney = Σ fPrice in − Σ out (in
// whole cents), ddate and cMaker of the latest movement left.
#include "OrderHandlers.h"
#include "YarnLedger.h"

#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

namespace loomserve {

inline constexpr const char* kAccessory = "accessory";
inline constexpr const char* kAccessoryMove = "accessory_movement";
inline constexpr const char* kAccessoryStock = "accessory_stock";

// The text member of that name (found without regard to case) set, or added.
void PutTextMember(rapidjson::Document& doc, const char* name, const std::string& text);

// A money value in whole cents, rounded half away from zero; RequestError when not finite.
long long AccessoryCents(double money);

class AccessoryLedger {
 public:
  explicit AccessoryLedger(Context& c);
  // Outside a request (the first start's seed): movements keep the maker they carry.
  explicit AccessoryLedger(Stores stores);

  // A movement stored as a new one (checked: a known accessory number, nType 0 or 1, nNumber
  // above 0; cOperateTime now, cMaker the login and cTypeName from nType when empty); its stored
  // document.
  std::string Add(const rapidjson::Value& record);
  // Movements of the factory deleted; an unknown id refuses them all.
  void Delete(const std::vector<long long>& ids);
  // Movements of the factory re-priced: fUnitPrice the price, fPrice nNumber x price (whole
  // cents); an unknown id refuses them all before any is written.
  void Reprice(const std::vector<long long>& ids, long long priceCents);
  // Every accessory number that has movements counted as touched.
  void TouchAll();
  // Writes the stock row of every accessory number touched, from its movements.
  void Commit();

 private:
  Stores stores_;
  std::string login_;
  std::set<std::string> touched_;
};

}  // namespace loomserve
