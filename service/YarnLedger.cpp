/*
 * Keeps the yarn stock of each colour and lot in step with the movements that enter, leave, sell,
 * issue or return yarn. Add, Modify, Delete and Feed write movement records and gather their
 * weight changes in pending_, by colour and lot; Commit then checks the resulting stocks and
 * writes them, so it has to follow those calls. RenameLot, DeleteColours and DeleteStockRow change
 * the stock rows at once. Weights are summed as whole units of 0.0001 kg. The yarn_lot and
 * yarn_colour tables hold keys, weights and counts taken out of the stock documents, and
 * EnsureYarnLotTable must have made them first.
 */
#include "YarnLedger.h"
#include "../common/GlobalSettingKeys.h"
#include "../common/YarnRefusals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "IdBatch.h"
#include "RecordHandlers.h"
#include "TableStamp.h"
#include "Text.h"

namespace loomserve {

namespace {

constexpr const char* kOverStockSetting = globalkey::utf8::YarnOverStock;
constexpr long long kMaxUnits = 100000000000000LL;  // 10^10 kg

// A missing member and one that is not a string both read as the empty text, so callers test for
// empty alone.
std::string LedgerText(const rapidjson::Value& doc, const char* name) {
  const auto m = doc.FindMember(name);
  return m != doc.MemberEnd() && m->value.IsString() ? std::string(m->value.GetString(), m->value.GetStringLength())
                                                     : std::string();
}

// Accepts a weight sent as text too: "12.5" reads as 12.5. Text that does not begin with a number
// reads as 0, as does a missing member, and Checked then refuses it as a weight not above 0.
double LedgerReal(const rapidjson::Value& doc, const char* name) {
  const auto m = doc.FindMember(name);
  if (m == doc.MemberEnd()) return 0.0;
  if (m->value.IsNumber()) return m->value.GetDouble();
  if (m->value.IsString()) return std::atof(m->value.GetString());
  return 0.0;
}

// Replaces the member or adds it, so a name is not stored twice. The name is matched with its
// case. The value must have been made with doc's own allocator, since it is moved in rather than
// copied.
void LedgerSet(rapidjson::Document& doc, const char* name, rapidjson::Value value) {
  auto& alloc = doc.GetAllocator();
  if (auto m = doc.FindMember(name); m != doc.MemberEnd())
    m->value = std::move(value);
  else
    doc.AddMember(rapidjson::Value(name, alloc), std::move(value), alloc);
}

void LedgerSetText(rapidjson::Document& doc, const char* name, const std::string& text) {
  LedgerSet(doc, name,
            rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), doc.GetAllocator()));
}

// Compares the text of the family name and not the pointer, so a name from another buffer matches
// as well.
bool LedgerIsIssue(const char* family) { return std::string_view(family) == kYarnMove; }

// The member of the weight a movement moves, by its type; null for a type the family does not know.
long long YarnSums::*LedgerKindOf(const char* family, const std::string& type) {
  // The two families have separate type words: 入库 within the issue family yields null, just as an
  // unknown word does. Checked turns null into a refusal, while Effect ignores such a record.
  if (LedgerIsIssue(family)) {
    if (type == "领用") return &YarnSums::issued;
    if (type == "退回") return &YarnSums::returned;
    return nullptr;
  }
  if (type == "入库") return &YarnSums::in;
  if (type == "出库") return &YarnSums::out;
  if (type == "销售") return &YarnSums::sold;
  return nullptr;
}

// The two families keep the order number under different names; Effect stores either one in the
// stock row as cWeaveCode.
std::string LedgerOrderOf(const char* family, const rapidjson::Value& doc) {
  return LedgerText(doc, LedgerIsIssue(family) ? "cWeaveOrder" : "cWeaveCode");
}

// Without a row of the setting, or with a value that is blank or not a number, atoi gives 0 or is
// not reached, and stock below zero stays refused.
bool LedgerAllowsOverStock(Stores& stores) {
  const auto rows = stores.Rows("global_setting", {{"myName", kOverStockSetting}});
  return !rows.empty() && std::atoi(Trim(rows.front().Text("myValue")).c_str()) != 0;
}

// LedgerWriteSums pairs these names with its values by position, so both lists must be changed
// together. fStockWeight is derived: StockSums does not read it back.
const char* const kStockWeights[] = {"fRkWeight",     "fCkWeight",    "fRecipientsWeight",
                                     "fReturnWeight", "fStockWeight", "fSalesWeight"};

void LedgerWriteSums(rapidjson::Document& doc, const YarnSums& s) {
  const long long values[] = {s.in, s.out, s.issued, s.returned, s.Stock(), s.sold};
  for (int i = 0; i < 6; ++i) LedgerSet(doc, kStockWeights[i], rapidjson::Value(YarnKg(values[i])));
}

// Formats twice: the first snprintf measures the text and the second fills a string of that
// length. The size + 1 leaves room for the terminating null, which lands on the string's own.
std::string LedgerShortage(const std::string& colour, const std::string& lot, long long stock) {
  char number[48];
  std::snprintf(number, sizeof number, "%.4f", YarnKg(stock));
  std::string text(std::snprintf(nullptr, 0, kYarnLotStockShort, colour.c_str(), lot.c_str(), number), '\0');
  std::snprintf(text.data(), text.size() + 1, kYarnLotStockShort, colour.c_str(), lot.c_str(), number);
  return text;
}

}  // namespace

const rapidjson::Value& YarnBodyObject(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  return body;
}

const rapidjson::Value& YarnBodyArray(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是 JSON 数组");
  return body;
}

// Finds a member whatever the case of its ASCII letters, the first match winning. Gives null when
// there is none or the value is not an object, so callers need not check the type first.
const rapidjson::Value* YarnMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name)) return &m.value;
  return nullptr;
}

std::string YarnMemberText(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = YarnMember(object, name);
  return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                               : std::string();
}

Reply YarnIdReply(long long id) { return MakeSuccessRaw(std::to_string(id)); }

// Rounds a weight to whole units of 0.0001 kg by its shortest decimal text, so halves go by the
// digits a person would see. For 1.00005 the digits are 100005 with the point at 1, so cut is 5:
// the first five give 10000, the next digit is 5, and the result is 10001. Multiplying by 10000 in
// binary could land just under the half. Halves go away from zero, as the sign is put back last.
long long YarnUnits(double kg) {
  if (!std::isfinite(kg)) throw RequestError("重量不是有效的数");
  char text[64];
  const auto written = std::to_chars(text, text + sizeof text, kg);
  std::string digits;
  int exponent = 0, pointAt = -1;
  bool negative = false;
  for (const char* p = text; p < written.ptr; ++p) {
    if (*p == '-') {
      negative = true;
    } else if (*p == '.') {
      pointAt = static_cast<int>(digits.size());
    } else if (*p == 'e' || *p == 'E') {
      // The text is not terminated: the exponent is read within what was written.
      const char* from = p + 1;
      // from_chars takes no leading plus sign, so the one in a text such as 1e+20 is stepped over.
      if (from < written.ptr && *from == '+') ++from;
      std::from_chars(from, written.ptr, exponent);
      break;
    } else {
      digits += *p;
    }
  }
  // A text without a point, such as 25 or 5e-05, has its point after the last digit.
  if (pointAt < 0) pointAt = static_cast<int>(digits.size());
  // value = 0.digits... shifted: the whole units are the digits before position pointAt + exponent + 4.
  const int cut = pointAt + exponent + 4;
  // At most 18 digits fit a long long without overflow, so the range is tested before the loop as
  // well as after it.
  if (cut > 18) throw RequestError("重量超出范围");
  long long units = 0;
  // Positions past the last digit count as zeros: 0.5 has the digits 05 and cut 5, which gives
  // 05000, or 5000 units.
  for (int i = 0; i < cut; ++i) units = units * 10 + (i < static_cast<int>(digits.size()) ? digits[i] - '0' : 0);
  // The first digit left out decides the rounding. For 5e-05 cut is 0, so no digit is whole and
  // the 5 rounds up to 1 unit; a negative cut means a value too small to round up, which stays 0.
  if (cut >= 0 && cut < static_cast<int>(digits.size()) && digits[cut] >= '5') ++units;
  if (units > kMaxUnits) throw RequestError("重量超出范围");
  return negative ? -units : units;
}

double YarnKg(long long units) { return static_cast<double>(units) / 10000.0; }

// Reads a stored weight back into units. Stored weights were written from whole units by YarnKg,
// so llround just removes the binary error of the division. A missing member counts as 0.
long long StoredUnits(const rapidjson::Value& doc, const char* name) {
  return std::llround(LedgerReal(doc, name) * 10000.0);
}

// The sign is +1 or -1. The stock itself is not among the fields added here; Stock() is asked for
// it after the change.
void YarnSums::Add(const YarnSums& other, int sign) {
  in += sign * other.in;
  out += sign * other.out;
  sold += sign * other.sold;
  issued += sign * other.issued;
  returned += sign * other.returned;
}

// The inverse of LedgerWriteSums, except that the stored fStockWeight is left out because it
// follows from the other weights.
YarnSums StockSums(const rapidjson::Value& doc) {
  YarnSums s;
  s.in = StoredUnits(doc, "fRkWeight");
  s.out = StoredUnits(doc, "fCkWeight");
  s.issued = StoredUnits(doc, "fRecipientsWeight");
  s.returned = StoredUnits(doc, "fReturnWeight");
  s.sold = StoredUnits(doc, "fSalesWeight");
  return s;
}

// A null lot asks for every lot of the colour, while an empty lot asks for the rows without one.
// Rows come back by ascending id, so front() is the row stored first, which RenameLot merges into.
std::vector<StockRow> YarnStockRows(Context& c, const std::string& colour, const std::string* lot) {
  // The lot table's key index finds the colour (and lot); a row without a lot is the empty lot.
  std::string sql =
      "SELECT s.id, s.doc FROM yarn_lot k JOIN f_yarn_stock s ON s.id = k.id WHERE k.ucode = ? AND k.colour = ?";
  if (lot) sql += " AND k.lot = ?";
  auto stmt = c.db.Prepare(sql);
  stmt.Bind(1, c.factory).Bind(2, colour);
  if (lot) stmt.Bind(3, *lot);
  std::vector<StockRow> rows;
  while (stmt.Step()) {
    StockRow row;
    row.id = stmt.Int(0);
    const std::string_view doc = stmt.TextView(1);
    // Parse copies the strings it keeps, so the document outlives the text view, which the next
    // Step would invalidate.
    row.doc.Parse(doc.data(), doc.size());
    if (row.doc.HasParseError() || !row.doc.IsObject()) throw std::runtime_error("stored document damaged");
    rows.push_back(std::move(row));
  }
  // Sorted here: the key index holds a colour's lots in key order, a sort in SQL costs more.
  std::sort(rows.begin(), rows.end(), [](const StockRow& a, const StockRow& b) { return a.id < b.id; });
  return rows;
}

namespace {

// A key of a stock document as the lot row holds it ('' when missing).
std::string LotKeySql(const std::string& row, const char* name) {
  // COALESCE turns a missing member into the empty text, because the columns of yarn_lot are NOT
  // NULL and the lookups compare with =, which does not match a null.
  return "COALESCE(CAST(json_extract(" + row + ".doc, '$." + name + "') AS TEXT), '')";
}

// The lot row of a stock document: its keys and weights in whole 0.0001 kg.
std::string LotRowValuesSql(const std::string& r) {
  // Gives the same whole units in SQL as StoredUnits gives for a stored weight: 12.3457 becomes
  // 123457.
  const auto units = [&r](const char* name) {
    return "CAST(round(COALESCE(json_extract(" + r + ".doc, '$." + name + "'), 0) * 10000) AS INTEGER)";
  };
  const std::string colour = LotKeySql(r, "cColorName"), lot = LotKeySql(r, "cColorCylinder"),
                    order = LotKeySql(r, "cWeaveCode");
  // The values are inserted without column names, so their order must stay that of the columns in
  // the CREATE TABLE of yarn_lot.
  return r + ".id, " + r + ".ucode, " + colour + ", " + lot + ", " + order + ", lower(" + colour + " || char(1) || " +
         lot + " || char(1) || " + order + "), " + units("fRkWeight") + ", " + units("fCkWeight") + ", " +
         units("fRecipientsWeight") + ", " + units("fReturnWeight") + ", " + units("fSalesWeight");
}

}  // namespace

// May be run again on a database that has the tables: existing ones are kept and the final INSERT
// adds just the stock rows that have no lot row yet.
void EnsureYarnLotTable(Connection& connection) {
  // kw: colour, lot and order lower-cased and joined by \x01, for the keyword's one instr().
  connection.Exec(
      "CREATE TABLE IF NOT EXISTS yarn_lot (id INTEGER PRIMARY KEY, ucode TEXT NOT NULL, colour TEXT NOT NULL, "
      "lot TEXT NOT NULL, ord TEXT NOT NULL, kw TEXT NOT NULL, rk INTEGER NOT NULL, ck INTEGER NOT NULL, "
      "rec INTEGER NOT NULL, ret INTEGER NOT NULL, sales INTEGER NOT NULL)");
  connection.Exec("CREATE INDEX IF NOT EXISTS yarn_lot_key ON yarn_lot(ucode, colour, lot, ord, kw)");
  // The number of lots of each colour number, so counts and pages need not walk every lot.
  connection.Exec(
      "CREATE TABLE IF NOT EXISTS yarn_colour (ucode TEXT NOT NULL, colour TEXT NOT NULL, lots INTEGER NOT NULL, "
      "PRIMARY KEY(ucode, colour)) WITHOUT ROWID");
  // Drawn anew by every change of the colour numbers' lots, so their positions may be kept.
  EnsureTableStamp(connection, kYarnColour);
  const std::string newColour = LotKeySql("new", "cColorName"), oldColour = LotKeySql("old", "cColorName");
  // Covers new stock rows, such as those Commit inserts, which is why Commit writes no lot row for
  // them. The first lot of a colour creates its count with 1 and later lots raise it.
  EnsureTrigger(connection, "yarn_lot_insert",
                "CREATE TRIGGER yarn_lot_insert AFTER INSERT ON f_yarn_stock BEGIN "
                "INSERT OR REPLACE INTO yarn_lot VALUES(" +
                    LotRowValuesSql("new") + "); INSERT INTO yarn_colour VALUES(new.ucode, " + newColour +
                    ", 1) ON CONFLICT(ucode, colour) DO UPDATE SET lots = lots + 1; END");
  // The count is lowered first and its row removed once it reaches zero, so a colour without lots
  // does not stay listed.
  EnsureTrigger(connection, "yarn_lot_delete",
                "CREATE TRIGGER yarn_lot_delete AFTER DELETE ON f_yarn_stock BEGIN "
                "UPDATE yarn_colour SET lots = lots - 1 WHERE ucode = old.ucode AND colour = " +
                    oldColour + "; DELETE FROM yarn_colour WHERE ucode = old.ucode AND colour = " + oldColour +
                    " AND lots <= 0; DELETE FROM yarn_lot WHERE id = old.id; END");
  // A change of a stock row is the ledger's (WriteStockRow): it writes the lot row itself, with
  // the weights it has just summed instead of reading each of them out of the document again.
  EnsureTrigger(connection, "yarn_lot_weights", "");
  EnsureTrigger(connection, "yarn_lot_rekey", "");
  connection.Exec("INSERT INTO yarn_lot SELECT " + LotRowValuesSql("s") +
                  " FROM f_yarn_stock s WHERE s.id NOT IN (SELECT id FROM yarn_lot)");
  // The fill above writes yarn_lot directly, so the triggers on f_yarn_stock did not count those
  // lots. The counts are therefore rebuilt in whole; when nothing was filled in they are left as
  // they are.
  if (connection.Changes() > 0) {
    connection.Exec("DELETE FROM yarn_colour");
    connection.Exec("INSERT INTO yarn_colour SELECT ucode, colour, COUNT(*) FROM yarn_lot GROUP BY ucode, colour");
  }
}

YarnLedger::YarnLedger(Context& c) : c_(c), stores_(StoresOf(c)) {}

// Collects a movement's weight for its colour and lot without touching the stock. A changed
// movement is taken off with -1 and put back with +1: moving 5 kg of 入库 from lot A to lot B leaves
// -50000 units on A and +50000 on B, while an unchanged weight nets to 0.
void YarnLedger::Effect(const char* family, const rapidjson::Value& doc, int sign) {
  long long YarnSums::*kind = LedgerKindOf(family, LedgerText(doc, "cType"));
  if (kind == nullptr) return;
  Pending& p = pending_[{LedgerText(doc, "cColorName"), LedgerText(doc, "cColorCylinder")}];
  p.change.*kind += sign * StoredUnits(doc, "fWeight");
  // A movement taken away does not supply descriptive texts, so the stock row keeps those it has.
  if (sign < 0) return;
  const std::pair<const char*, std::string> texts[] = {{"cWeaveCode", LedgerOrderOf(family, doc)},
                                                       {"cYarnFactory", LedgerText(doc, "cYarnFactory")},
                                                       {"cChengfen", LedgerText(doc, "cChengfen")},
                                                       {"cShazhi", LedgerText(doc, "cShazhi")},
                                                       {"cColorInfo", LedgerText(doc, "cColorInfo")},
                                                       {"cYarnFactoryName", LedgerText(doc, "cYarnFactoryName")},
                                                       {"cSupplierName", LedgerText(doc, "cYarnFactoryName")},
                                                       {"dDate", LedgerText(doc, "dDate")},
                                                       {"cMaker", LedgerText(doc, "cMaker")},
                                                       {"cType", LedgerText(doc, "cType")}};
  // Empty texts are skipped so that they do not blank what the stock row holds. Among several
  // movements of one lot, the last non-empty text wins.
  for (const auto& [name, text] : texts)
    if (!text.empty()) p.texts[name] = text;
}

// The record checked and made ready to store: known type, a colour number, a weight above 0
// (rounded to 0.0001 kg); with a base, the record's members over the stored ones.
rapidjson::Document YarnLedger::Checked(const char* family, const rapidjson::Value& record, rapidjson::Document* base) {
  if (!record.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  rapidjson::Document doc(rapidjson::kObjectType);
  if (base) doc.CopyFrom(*base, doc.GetAllocator());
  // The record's members go over the base before anything is checked, so a change may send just
  // some of them: an ID with a new fWeight keeps the stored type and colour. ID and cUCode are
  // skipped in any case of letters, so the body cannot set them.
  for (const auto& m : record.GetObject()) {
    const std::string name(m.name.GetString(), m.name.GetStringLength());
    if (AsciiIEquals(name, "ID") || AsciiIEquals(name, "cUCode")) continue;
    rapidjson::Value copy(m.value, doc.GetAllocator());
    LedgerSet(doc, name.c_str(), std::move(copy));
  }
  const std::string type = LedgerText(doc, "cType");
  if (LedgerKindOf(family, type) == nullptr)
    throw RequestError(LedgerIsIssue(family) ? "cType 应为 领用 或 退回" : "cType 应为 入库、出库 或 销售");
  if (LedgerText(doc, "cColorName").empty()) throw RequestError("cColorName 不能为空");
  const long long units = YarnUnits(LedgerReal(doc, "fWeight"));
  // Tested after rounding, so 0.00004 kg, which gives 0 units, is refused too.
  if (units <= 0) throw RequestError("fWeight 必须大于 0");
  LedgerSet(doc, "fWeight", rapidjson::Value(YarnKg(units)));
  // Both names are written on every check, so a cUserID in the body is replaced by cPersonID, and
  // an empty cPersonID empties it.
  if (LedgerIsIssue(family)) {
    // The loss-rate and send/receive reports read the worker as cUserID and cUserName.
    LedgerSetText(doc, "cUserID", LedgerText(doc, "cPersonID"));
    LedgerSetText(doc, "cUserName", LedgerText(doc, "cPersonName"));
  }
  return doc;
}

std::string YarnLedger::Add(const char* family, const rapidjson::Value& record) {
  rapidjson::Document doc = Checked(family, record, nullptr);
  // The defaults are filled in before storing, so that Effect passes the same date and maker on to
  // the stock row.
  if (LedgerText(doc, "dDate").empty()) LedgerSetText(doc, "dDate", NowText());
  if (LedgerText(doc, "cMaker").empty() && c_.session) LedgerSetText(doc, "cMaker", c_.session->loginId);
  RecordStore& store = stores_.Of(family);
  StoredDocument written;
  const long long id = StoreRecord(store, doc, c_.factory, 0, &written);
  // Uses the document as it was stored, so that a later Modify or Delete, which reads the stored
  // record, takes off the same weight.
  Effect(family, written.doc, +1);
  std::optional<std::string> stored = store.ClientDocOf(written.text, id);  // movements hold no secret
  return stored ? *stored : store.Get(id)->json;
}

void YarnLedger::Modify(const char* family, const rapidjson::Value& record) {
  if (!record.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  RecordStore& store = stores_.Of(family);
  const long long id = RecordIdOf(store.GetFamily(), record);
  if (id <= 0) throw RequestError("缺少 ID");
  const auto old = store.Get(id);
  if (!old) throw RequestError("记录不存在", kCodeRefused);
  rapidjson::Document before;
  before.Parse(old->json.c_str(), old->json.size());
  // The old weight is taken off by the old colour and lot, which the new record may change.
  Effect(family, before, -1);
  rapidjson::Document doc = Checked(family, record, &before);
  // The base comes from the client form of the record, and Checked copies its members as they are,
  // so these two are removed before the document is stored again.
  doc.RemoveMember("ID");
  doc.RemoveMember("cUCode");
  StoreRecord(store, doc, c_.factory, id);
  // Read again after storing, so the weight put back is that of the stored record and not of the
  // request.
  const auto stored = store.Get(id);
  rapidjson::Document after;
  after.Parse(stored->json.c_str(), stored->json.size());
  Effect(family, after, +1);
}

void YarnLedger::Delete(const char* family, const std::vector<long long>& ids) {
  RecordStore& store = stores_.Of(family);
  // Checks the ids before the loop, so an unknown one refuses the request before the first record
  // is deleted.
  NeedKnownIds(store, ids, "记录不存在");
  for (const long long id : ids) {
    const auto old = store.Get(id);
    rapidjson::Document doc;
    doc.Parse(old->json.c_str(), old->json.size());
    // The effect is taken while the record's weight and lot can still be read.
    Effect(family, doc, -1);
    store.Delete(id);
  }
}

// Renames a lot in its movements and in its stock row. If the new name already has a stock row,
// the two are merged: 30 kg received under the old name and 20 kg under the new leave one row with
// 50 kg received. pending_ is not used, as the totals just change place.
void YarnLedger::RenameLot(long long stockId, const std::string& lot) {
  RecordStore& stock = stores_.Of(kYarnStock);
  const auto stored = stock.StoredDoc(stockId);
  if (!stored) throw RequestError("库存记录不存在", kCodeRefused);
  rapidjson::Document row;
  row.Parse(stored->c_str(), stored->size());
  const std::string colour = LedgerText(row, "cColorName"), old = LedgerText(row, "cColorCylinder");
  // Without this return the row would be found as its own target below, its sums would be doubled
  // and the row then deleted.
  if (old == lot) return;
  for (const char* family : {kYarnInout, kYarnMove}) {
    RecordStore& moves = stores_.Of(family);
    std::vector<long long> ids;
    for (const Row& m : stores_.Rows(family, {{"cColorName", colour}, {"cColorCylinder", old}})) ids.push_back(m.id);
    // The ids go in parts of at most kIdBatchLimit; the min keeps the last part within the list.
    for (size_t at = 0; at < ids.size(); at += kIdBatchLimit) {
      const std::vector<long long> part(ids.begin() + static_cast<long>(at),
                                        ids.begin() + static_cast<long>(std::min(ids.size(), at + kIdBatchLimit)));
      rapidjson::Document patch(rapidjson::kObjectType);
      LedgerSetText(patch, "cColorCylinder", lot);
      moves.PatchEach(IdArrayJson(part), ToJsonText(patch));
    }
  }
  auto target = YarnStockRows(c_, colour, &lot);
  // No row has the new name, so this one takes it. Its weights stay the same, but its keys change,
  // hence false for sameKeys.
  if (target.empty()) {
    LedgerSetText(row, "cColorCylinder", lot);
    WriteStockRow(stockId, row, StockSums(row), false);
    return;
  }
  // The row stored first under the new name takes the sums and keeps its own texts; the renamed
  // row is deleted after its weights have been added.
  YarnSums sums = StockSums(target.front().doc);
  sums.Add(StockSums(row));
  LedgerWriteSums(target.front().doc, sums);
  WriteStockRow(target.front().id, target.front().doc, sums, true);
  stock.Delete(stockId);
}

void YarnLedger::DeleteColours(const std::vector<std::string>& colours) {
  for (const std::string& colour : colours) {
    for (const char* family : {kYarnInout, kYarnMove}) {
      RecordStore& moves = stores_.Of(family);
      for (const Row& m : stores_.Rows(family, {{"cColorName", colour}})) moves.Delete(m.id);
    }
    RecordStore& stock = stores_.Of(kYarnStock);
    for (const StockRow& row : YarnStockRows(c_, colour, nullptr)) stock.Delete(row.id);
    // Forgets the changes waiting for any lot of the colour, since Commit would otherwise create
    // stock rows for it again. The bounds take in every lot: for colour A12 the keys A12/1 and
    // A12/9 go, while A123/1 stays because 3 sorts after \x01.
    pending_.erase(pending_.lower_bound({colour, std::string()}), pending_.upper_bound({colour + '\x01', {}}));
  }
}

// The id just names the colour and lot: all movements and all stock rows that share them are
// deleted, not this one row alone.
void YarnLedger::DeleteStockRow(long long stockId, bool wholeColour) {
  RecordStore& stock = stores_.Of(kYarnStock);
  const auto stored = stock.StoredDoc(stockId);
  if (!stored) throw RequestError("库存记录不存在", kCodeRefused);
  rapidjson::Document row;
  row.Parse(stored->c_str(), stored->size());
  const std::string colour = LedgerText(row, "cColorName"), lot = LedgerText(row, "cColorCylinder");
  if (wholeColour) {
    DeleteColours({colour});
    return;
  }
  for (const char* family : {kYarnInout, kYarnMove}) {
    RecordStore& moves = stores_.Of(family);
    for (const Row& m : stores_.Rows(family, {{"cColorName", colour}, {"cColorCylinder", lot}})) moves.Delete(m.id);
  }
  for (const StockRow& same : YarnStockRows(c_, colour, &lot)) stock.Delete(same.id);
  pending_.erase({colour, lot});
}

// Stores a movement as given, without the checks and defaults of Add, so the caller must hand over
// a finished document. Its weight reaches the stock with the next Commit.
void YarnLedger::Feed(const char* family, rapidjson::Document& doc) {
  RecordStore& store = stores_.Of(family);
  store.Insert(ToJsonText(doc), nullptr);
  Effect(family, doc, +1);
}

// Works in two passes, first computing and checking each lot and then writing. A refusal in the
// first pass leaves the stock rows untouched, but the movement records have been written by then,
// and undoing them is not done here.
void YarnLedger::Commit() {
  if (pending_.empty()) return;
  // The factory's setting is read only when a lot would fall below zero.
  std::optional<bool> allowNegative;
  // key and pending point into pending_, so that map must not change until the writes are done; it
  // is cleared last.
  struct Write {
    const std::pair<std::string, std::string>* key;
    const Pending* pending;
    std::optional<LotRow> lot;
    YarnSums sums;
  };
  std::vector<Write> writes;
  writes.reserve(pending_.size());
  // Every lot is checked before anything of the stock is written.
  for (const auto& [key, p] : pending_) {
    Write w{&key, &p, FirstLotRow(key.first, key.second), {}};
    if (w.lot) w.sums = w.lot->sums;
    const long long before = w.sums.Stock();
    w.sums.Add(p.change);
    // Refused just when the stock ends below zero and also falls. A lot at -5 kg that receives 2
    // kg ends at -3 kg and passes, so a negative lot can be filled up again; a lot of 10 kg that
    // issues 12 kg is refused, and the message names the 10 kg.
    if (w.sums.Stock() < 0 && w.sums.Stock() < before) {
      if (!allowNegative) allowNegative = LedgerAllowsOverStock(stores_);
      // The rule for every client (YarnRefusals.h); a batch page checks its rows first.
      if (!*allowNegative) throw RequestError(LedgerShortage(key.first, key.second, before), kCodeRefused);
    }
    writes.push_back(std::move(w));
  }
  RecordStore& stock = stores_.Of(kYarnStock);
  for (Write& w : writes) {
    // A new row in whole; a stored one takes the members that change, merged into its document.
    rapidjson::Document doc(rapidjson::kObjectType);
    LedgerSetText(doc, "cColorName", w.key->first);
    LedgerSetText(doc, "cColorCylinder", w.key->second);
    for (const auto& [name, text] : w.pending->texts) LedgerSetText(doc, name.c_str(), text);
    LedgerWriteSums(doc, w.sums);
    if (!w.lot) {
      stock.Insert(ToJsonText(doc), nullptr);
      continue;
    }
    // No trigger carries a changed stock row over to yarn_lot, so WriteLotRow must follow the
    // patch. It comes second because with new keys it reads the stored document.
    stock.Patch(w.lot->id, ToJsonText(doc));
    // Colour and lot are the keys the row was found by, so the order number is the one key that
    // can differ here.
    const auto order = w.pending->texts.find("cWeaveCode");
    WriteLotRow(w.lot->id, w.sums, order == w.pending->texts.end() || order->second == w.lot->order);
  }
  pending_.clear();
}

// Gives the lot's row with the lowest id, or nothing when the lot is new. The index orders equal
// lots by order number and not by id, so all matches are looked at.
std::optional<YarnLedger::LotRow> YarnLedger::FirstLotRow(const std::string& colour, const std::string& lot) {
  auto stmt =
      c_.db.Prepare("SELECT id, ord, rk, ck, rec, ret, sales FROM yarn_lot WHERE ucode = ? AND colour = ? AND lot = ?");
  stmt.Bind(1, c_.factory).Bind(2, colour).Bind(3, lot);
  std::optional<LotRow> first;
  while (stmt.Step()) {
    if (first && first->id < stmt.Int(0)) continue;  // the first stored
    first = LotRow{stmt.Int(0), stmt.Text(1), {}};
    first->sums.in = stmt.Int(2);
    first->sums.out = stmt.Int(3);
    first->sums.issued = stmt.Int(4);
    first->sums.returned = stmt.Int(5);
    first->sums.sold = stmt.Int(6);
  }
  return first;
}

// The document is written before the lot row, which may be drawn from it. The sums must be those
// in doc, as they are not compared.
void YarnLedger::WriteStockRow(long long id, const rapidjson::Value& doc, const YarnSums& sums, bool sameKeys) {
  stores_.Of(kYarnStock).Update(id, ToJsonText(doc), nullptr);
  WriteLotRow(id, sums, sameKeys);
}

// With unchanged keys just the five weights are written, which leaves the colour's count alone.
// Otherwise the row is built anew from the stored document and sums is not used.
void YarnLedger::WriteLotRow(long long id, const YarnSums& sums, bool sameKeys) {
  if (sameKeys) {
    c_.db.Prepare("UPDATE yarn_lot SET rk = ?1, ck = ?2, rec = ?3, ret = ?4, sales = ?5 WHERE id = ?6")
        .Bind(1, sums.in)
        .Bind(2, sums.out)
        .Bind(3, sums.issued)
        .Bind(4, sums.returned)
        .Bind(5, sums.sold)
        .Bind(6, id)
        .Run();
    return;
  }
  // New keys: the row leaves its colour number's count and joins that of its new one.
  c_.db
      .Prepare(
          "UPDATE yarn_colour SET lots = lots - 1 WHERE (ucode, colour) IN (SELECT ucode, colour FROM yarn_lot "
          "WHERE id = ?1)")
      .Bind(1, id)
      .Run();
  // Both statements on yarn_colour look up the old colour in yarn_lot, so they must run before the
  // row there is replaced.
  c_.db
      .Prepare(
          "DELETE FROM yarn_colour WHERE lots <= 0 AND (ucode, colour) IN (SELECT ucode, colour FROM "
          "yarn_lot WHERE id = ?1)")
      .Bind(1, id)
      .Run();
  c_.db
      .Prepare("INSERT OR REPLACE INTO yarn_lot SELECT " + LotRowValuesSql("s") +
               " FROM f_yarn_stock s WHERE s.id = ?1")
      .Bind(1, id)
      .Run();
  // Now yarn_lot holds the new colour. If the colour did not change, its count comes back to what
  // it was: 3 goes to 2 and back to 3, and a single lot has its count row deleted and made again
  // with 1.
  c_.db
      .Prepare(
          "INSERT INTO yarn_colour SELECT ucode, colour, 1 FROM yarn_lot WHERE id = ?1 ON CONFLICT(ucode, colour) DO "
          "UPDATE SET lots = lots + 1")
      .Bind(1, id)
      .Run();
}

}  // namespace loomserve
