#pragma once
// The yarn ledger: the only code that writes yarn stock. Every movement it stores, changes or
// deletes (stock-in, stock-out, sale in yarn_inout; issue and return in yarn_move), every dye-lot
// rename and every colour delete moves the stock rows of its colour number and dye lot in the
// request's own write transaction, so a check of the stock and the write it guards cannot be
// split by another office's request. Weights are kept in whole 0.0001 kg.
#include "OrderHandlers.h"

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace loomserve {

inline constexpr const char* kYarnStock = "yarn_stock";
inline constexpr const char* kYarnInout = "yarn_inout";
inline constexpr const char* kYarnMove = "yarn_move";

// yarn_lot: one narrow row per stock row (same id) with its factory, colour number, dye lot and
// order as plain columns and its weights in units, so the stock list pages, counts and sums and
// the ledger's lookups read an index instead of the documents. The ledger writes it beside each
// change of a stock row; triggers on f_yarn_stock keep it on inserts and deletes. Created (and
// filled from the stock rows it misses) with the family tables.
inline constexpr const char* kYarnLot = "yarn_lot";
// yarn_colour: the number of lots of each colour number, with a table stamp (TableStamp.h).
inline constexpr const char* kYarnColour = "yarn_colour";
void EnsureYarnLotTable(Connection& connection);

// The value's shortest decimal form rounded half away from zero to whole 0.0001 kg; RequestError
// for a value that is not finite or too large.
long long YarnUnits(double kg);
double YarnKg(long long units);
// A stored weight read back in units.
long long StoredUnits(const rapidjson::Value& doc, const char* name);

// The sums of one dye lot, in units.
struct YarnSums {
  long long in = 0, out = 0, sold = 0, issued = 0, returned = 0;
  long long Stock() const { return in - out - issued + returned - sold; }
  void Add(const YarnSums& other, int sign = 1);
};
YarnSums StockSums(const rapidjson::Value& stockDoc);

// The stock rows of a colour number (and lot) as stored documents with their ids, first stored first.
struct StockRow {
  long long id = 0;
  rapidjson::Document doc;
};
std::vector<StockRow> YarnStockRows(Context& c, const std::string& colour, const std::string* lot);

// Request bodies of the yarn and colour routes: an object, an array (RequestError otherwise);
// members found without regard to case.
const rapidjson::Value& YarnBodyObject(Context& c);
const rapidjson::Value& YarnBodyArray(Context& c);
const rapidjson::Value* YarnMember(const rapidjson::Value& object, const char* name);
std::string YarnMemberText(const rapidjson::Value& object, const char* name);
Reply YarnIdReply(long long id);

class YarnLedger {
 public:
  explicit YarnLedger(Context& c);

  // A movement record of yarn_inout or yarn_move stored as a new one; its stored document (with
  // ID and cUCode).
  std::string Add(const char* family, const rapidjson::Value& record);
  // The stored record of the body's ID changed: its old effect taken out, the new one put in.
  void Modify(const char* family, const rapidjson::Value& record);
  // Records of the factory deleted with their effect.
  void Delete(const char* family, const std::vector<long long>& ids);
  // A stock row's dye lot renamed with its movements; merged into a lot of that name.
  void RenameLot(long long stockId, const std::string& lot);
  // The colour numbers' stock rows and movements deleted.
  void DeleteColours(const std::vector<std::string>& colours);
  // A stock row deleted with every movement of its lot; with `wholeColour` every lot of its
  // colour number goes (the row stood for them). RequestError (100409) for a row the factory lacks.
  void DeleteStockRow(long long stockId, bool wholeColour);

  // Writes the stock of every lot touched. Unless the factory allows it, a lot that a change
  // takes yarn from may not end below zero: RequestError (100409) "<colour>的<lot>缸号库存量(x)不够".
  void Commit();

  // Bulk: a movement document as stored (no checks beyond the kind), for the test feed.
  void Feed(const char* family, rapidjson::Document& doc);

 private:
  struct Pending {
    YarnSums change;
    std::map<std::string, std::string> texts;  // what the stock row shows of the latest movement
  };
  void Effect(const char* family, const rapidjson::Value& doc, int sign);
  // A stock row changed, with its lot row: `sums` are the document's weights; `sameKeys` when its
  // colour number, dye lot and order stay.
  void WriteStockRow(long long id, const rapidjson::Value& doc, const YarnSums& sums, bool sameKeys);
  // The lot row of a stock row just written: the weights, or (new keys) all of it from the document.
  void WriteLotRow(long long id, const YarnSums& sums, bool sameKeys);
  // The first stored stock row of a colour number and dye lot as its lot row holds it.
  struct LotRow {
    long long id = 0;
    std::string order;
    YarnSums sums;
  };
  std::optional<LotRow> FirstLotRow(const std::string& colour, const std::string& lot);
  rapidjson::Document Checked(const char* family, const rapidjson::Value& record, rapidjson::Document* base);

  Context& c_;
  Stores stores_;
  std::map<std::pair<std::string, std::string>, Pending> pending_;
};

}  // namespace loomserve

namespace loomserve {
// The colour-number routes (ColorHandlers.cpp), registered with the yarn routes.
void RegisterColorHandlers(CustomHandlers& handlers);
// The unit price of checked records and the record searches' test seed (YarnRecordSearchHandlers.cpp).
void RegisterYarnRecordSearchHandlers(CustomHandlers& handlers);
// The stock rows' deletion and the movements behind a row (YarnStockDetailHandlers.cpp).
void RegisterYarnStockDetailHandlers(CustomHandlers& handlers);
}  // namespace loomserve
