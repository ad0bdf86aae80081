/*
 * Keeps the stock rows in step with the lines of stock documents. A line is stored first, then
 * Move adds its signed pieces, amount and weight to the one stock row that its style, warehouse,
 * colours, dye lots, size, issuer and bAuto flag select; deleting a booked line calls Move again
 * with the opposite sign. Lines either book at once or wait with bPending 1 until their document
 * is verified. Where a whole document could take stock below 0, all its lines are checked against
 * running totals before the first write. Most writing paths begin by refusing while a stock taking
 * is open; booking the taking's own differences does not.
 */
#include "FgLedger.h"
#include "Amounts.h"

#include "Envelope.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

namespace {

// The bAuto flag of a stock row follows from this prefix: booking, verifying and deleting test the
// document code for it, so a line is taken back from the same kind of row it went to.
constexpr const char* kAutoPrefix = "ZDRK";
constexpr const char* kAutoOutPrefix = "ZDCK";
constexpr const char* kOwnWarehouse = "本厂仓库";
// These five belong to the key of a stock row, so two lines that differ in one of them, a dye lot
// for instance, land in different rows. The two names in kColourNames are only carried along and
// never select a row.
constexpr const char* kColourFields[] = {"cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder",
                                         "cChiMa"};
constexpr const char* kColourNames[] = {"cMainClrInfo", "cMatchClrInfo"};

// A field that is missing or not a string reads as "", so a number stored under the name counts as
// empty too.
std::string LineText(const rapidjson::Value& doc, const char* name) {
  const auto it = doc.FindMember(name);
  return it != doc.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                       : std::string();
}

// A missing or non-numeric field counts as 0, and a fraction is cut toward zero: 2.9 gives 2.
long long LineInt(const rapidjson::Value& doc, const char* name) {
  const auto it = doc.FindMember(name);
  if (it == doc.MemberEnd() || !it->value.IsNumber()) return 0;
  return it->value.IsInt64() ? it->value.GetInt64() : static_cast<long long>(it->value.GetDouble());
}

double LineReal(const rapidjson::Value& doc, const char* name) {
  const auto it = doc.FindMember(name);
  return it != doc.MemberEnd() && it->value.IsNumber() ? it->value.GetDouble() : 0.0;
}

// Replaces the member in place when it exists, because AddMember does not look for duplicates and
// a second member of the same name would stay hidden behind the first. A value that owns memory
// must come from this document's allocator.
void Put(rapidjson::Document& doc, const char* name, rapidjson::Value value) {
  auto& alloc = doc.GetAllocator();
  if (auto it = doc.FindMember(name); it != doc.MemberEnd())
    it->value = std::move(value);
  else
    doc.AddMember(rapidjson::Value(name, alloc), std::move(value), alloc);
}

// The text is copied into the document's pool, so callers may pass temporaries.
void PutText(rapidjson::Document& doc, const char* name, const std::string& text) {
  Put(doc, name, rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), doc.GetAllocator()));
}

void PutInt(rapidjson::Document& doc, const char* name, long long value) {
  Put(doc, name, rapidjson::Value(static_cast<int64_t>(value)));
}

using Key = std::vector<std::pair<const char*, std::string>>;

// The stock row of a line: style, warehouse, colours with their dye lots, size, issuer and
// whether the automatic stock-in made it.
Key StockKey(const rapidjson::Value& line, const std::string& warehouse, bool automatic) {
  // The key keeps the field names as bare pointers, so they must be literals or static arrays that
  // outlive it.
  Key key = {{"cKuanhao", LineText(line, "cKuanhao")}, {"cCangKu", warehouse}};
  for (const char* name : kColourFields) key.emplace_back(name, LineText(line, name));
  key.emplace_back("cCusCode", LineText(line, "cCusCode"));
  key.emplace_back("bAuto", automatic ? "1" : "0");
  return key;
}

// The warehouse a line was booked in: its own when it keeps one, else its document's.
std::string LineWarehouse(const Row& line, const Row* header) {
  // The line's own warehouse has to come first: the documents of a stock taking have an empty
  // warehouse, and only their lines say where the pieces lie.
  if (!line.Text("cCangKu").empty()) return line.Text("cCangKu");
  return header ? header->Text("cCangKu") : std::string();
}

// The amount and weight of `n` pieces of a stock row onto the line, at the row's value a piece
// (money in whole cents, weight in whole 0.0001 kg); all of them when n is the row's pieces.
void PutValueOfPieces(rapidjson::Document& line, const Row& row, long long n) {
  // For a row of 3 pieces worth 10.00, one piece gets llround(1000 / 3) = 333 cents. Taken singly,
  // the pieces get 333, then 334 of the remaining 667, then the last 333, so an emptied row keeps
  // no stray cent. A surplus may ask for more than the row holds: 6 pieces of that row get 2000
  // cents. A row without pieces has no value a piece and gives 0.
  const long long pieces = row.Int("nJianshu");
  const auto share = [&](long long whole) -> long long {
    if (pieces <= 0) return 0;
    if (n == pieces) return whole;
    return std::llround(static_cast<long double>(whole) * n / pieces);
  };
  // fPrice is the amount of the whole line, not of one piece; Move adds it to fAllAmount without
  // multiplying.
  Put(line, "fPrice", rapidjson::Value(static_cast<double>(share(MoneyCents(row.Real("fAllAmount")))) / 100.0));
  Put(line, "fWeight",
      rapidjson::Value(static_cast<double>(share(std::llround(row.Real("fAllWeight") * 10000.0))) / 10000.0));
}

// The warehouse a document's lines go into: its own; a return that names none comes back into
// the own factory's warehouse, as the batch return page sends it.
std::string BookingWarehouse(const Row& header) {
  const std::string warehouse = header.Text("cCangKu");
  return warehouse.empty() && header.Text("cType") == "TH" ? std::string(kOwnWarehouse) : warehouse;
}

std::string LineLabel(const Row& line) {
  return "主色" + line.Text("cMainClrName") + " 配色" + line.Text("cMatchClrName") + " 尺码" + line.Text("cChiMa");
}

}  // namespace

int FgStockSign(const std::string& type) {
  if (type == "RK" || type == "TH") return 1;
  if (type == "CK") return -1;
  return 0;
}

FgLedger::FgLedger(Stores& stores) : stores_(stores) {}

// Each row the query returns is tested again on its trimmed end date, so an end date of blanks
// still means open.
bool FgLedger::StockTakingOpen() {
  for (const Row& taking : stores_.Rows(kFgStockTaking, {{"dDateEnd", ""}}))
    if (Trim(taking.Text("dDateEnd")).empty()) return true;
  return false;
}

// Callers run this before their first write, so a refusal leaves nothing half stored.
// BookStockTaking leaves it out, since it books while its own taking is still open.
void FgLedger::RefuseWhileTaking() {
  if (StockTakingOpen()) throw RequestError(kStockTakingRefused, kCodeRefused);
}

// Looks up the stock row by its full key and either makes it or writes the new totals to its id. A
// result below 0 is not refused here; callers that must not overdraw a row check before they call.
// A sign of 0, as for "FH", leaves stock untouched.
void FgLedger::Move(const rapidjson::Value& line, const std::string& warehouse, bool automatic, int sign) {
  if (sign == 0) return;
  const Key key = StockKey(line, warehouse, automatic);
  auto rows = stores_.Rows(kFgStock, key);
  rapidjson::Document stock(rapidjson::kObjectType);
  const long long pieces =
      CheckedSum(rows.empty() ? 0 : rows.front().Int("nJianshu"), sign * LineInt(line, "nJianshu"));
  // Amounts are added as whole cents and divided back, so repeated bookings gather no binary
  // rounding error: 0.10 and 0.20 become 10 + 20 = 30 and are stored as 0.30.
  const double amount = static_cast<double>(CheckedSum(MoneyCents(rows.empty() ? 0.0 : rows.front().Real("fAllAmount")),
                                                       sign * MoneyCents(LineReal(line, "fPrice")))) /
                        100.0;
  const double weight = (rows.empty() ? 0.0 : rows.front().Real("fAllWeight")) + sign * LineReal(line, "fWeight");
  // Only an automatic row disappears when it reaches 0 pieces. Any other row stays at 0 and keeps
  // its names and issuer for the next booking.
  if (automatic && !rows.empty() && pieces == 0) {
    stores_.Of(kFgStock).Delete(rows.front().id);
    return;
  }
  if (rows.empty()) {
    // The key holds bAuto as text for the lookup, while the record stores it as a number, so it is
    // skipped here and written just below.
    for (const auto& [name, value] : key)
      if (std::string_view(name) != "bAuto") PutText(stock, name, value);
    PutInt(stock, "bAuto", automatic ? 1 : 0);
  }
  // Colour and issuer names are outside the key. On an existing row they change only when the line
  // brings one, so a line without names does not blank those already shown.
  for (const char* name : kColourNames)
    if (rows.empty() || !LineText(line, name).empty()) PutText(stock, name, LineText(line, name));
  if (rows.empty() || !LineText(line, "cCusName").empty()) PutText(stock, "cCusName", LineText(line, "cCusName"));
  PutInt(stock, "nJianshu", pieces);
  Put(stock, "fAllAmount", rapidjson::Value(amount));
  Put(stock, "fAllWeight", rapidjson::Value(weight));
  PutText(stock, "dDate", NowText());
  StoreRecord(stores_.Of(kFgStock), stock, stores_.Factory(), rows.empty() ? 0 : rows.front().id);
}

void FgLedger::NameIssuer(rapidjson::Document& line) {
  const std::string code = LineText(line, "cCusCode");
  if (code.empty() || !LineText(line, "cCusName").empty()) return;
  // The first issuer with the code gives its name; when there is none, the line stays without a
  // name and is still booked.
  for (const Row& issuer : stores_.Rows("issuer", {{"cCusCode", code}})) {
    PutText(line, "cCusName", issuer.Text("cCusName"));
    return;
  }
}

// The issuer's name is filled in before the line is stored, so the stored line and the stock row
// receive the same one. A date or operation time already on the line is kept.
long long FgLedger::BookLine(const Row& header, rapidjson::Document& line) {
  RefuseWhileTaking();
  NameIssuer(line);
  const std::string code = header.Text("cCode"), type = header.Text("cType");
  PutText(line, "cSFMgnCode", code);
  PutText(line, "cType", type);
  if (LineText(line, "dDate").empty()) PutText(line, "dDate", header.Text("dDate"));
  if (LineText(line, "dOprateTime").empty()) PutText(line, "dOprateTime", NowText());
  // Id 0 makes a new record, so an ID that came along with a copied line must not be stored with
  // it.
  line.RemoveMember("ID");
  const std::string warehouse = BookingWarehouse(header);
  // A return without a warehouse leaves the header's field empty. Writing the chosen warehouse
  // onto the line lets LineWarehouse find the same stock row when the line is deleted later.
  if (warehouse != header.Text("cCangKu")) PutText(line, "cCangKu", warehouse);
  const long long id = StoreRecord(stores_.Of(kSfLine), line, stores_.Factory(), 0);
  Move(line, warehouse, code.rfind(kAutoPrefix, 0) == 0, FgStockSign(type));
  return id;
}

long long FgLedger::StoreLine(const Row& header, rapidjson::Document& line) {
  RefuseWhileTaking();
  NameIssuer(line);
  PutText(line, "cSFMgnCode", header.Text("cCode"));
  PutText(line, "cType", header.Text("cType"));
  // The warehouse is fixed on the line now, and VerifyDocument prefers it to the header's when it
  // books.
  PutText(line, "cCangKu", BookingWarehouse(header));
  // While this is 1 the line has moved no stock: VerifyDocument picks it up by this flag, and
  // DeleteLine skips the reversal because of it.
  PutInt(line, "bPending", 1);
  if (LineText(line, "dDate").empty()) PutText(line, "dDate", NowText());
  PutText(line, "dOprateTime", NowText());
  line.RemoveMember("ID");
  return StoreRecord(stores_.Of(kSfLine), line, stores_.Factory(), 0);
}

long long FgLedger::VerifyDocument(const Row& header) {
  RefuseWhileTaking();
  const std::string code = header.Text("cCode");
  const int sign = FgStockSign(header.Text("cType"));
  auto lines = stores_.Rows(kSfLine, {{"cSFMgnCode", code}});
  // Lines booked earlier are dropped, so verifying a document a second time does not move their
  // pieces again.
  std::erase_if(lines, [](const Row& line) { return line.Int("bPending") == 0; });
  // Every stock row the document takes from, checked with all its lines before anything moves.
  std::map<std::vector<std::string>, long long> left;
  for (const Row& line : lines) {
    // Stock-ins and returns only add pieces, so they need no check.
    if (sign >= 0) break;
    const Key key = StockKey(line.doc, LineWarehouse(line, &header), false);
    std::vector<std::string> values;
    for (const auto& part : key) values.push_back(part.second);
    auto at = left.find(values);
    // The stock row is read once for each key and counted down in memory afterwards; a row that
    // does not exist counts as 0.
    if (at == left.end()) {
      auto rows = stores_.Rows(kFgStock, key);
      at = left.emplace(values, rows.empty() ? 0 : rows.front().Int("nJianshu")).first;
    }
    // Lines on the same row share one total. With 10 in stock, lines of 6 and 5 leave 4 and then
    // -1, so the document is refused although each line alone would fit.
    at->second -= line.Int("nJianshu");
    if (at->second < 0) throw RequestError(LineLabel(line) + "的库存不足，不能审核", kCodeRefused);
  }
  for (const Row& line : lines) {
    Move(line.doc, LineWarehouse(line, &header), code.rfind(kAutoPrefix, 0) == 0, sign);
    rapidjson::Document change(rapidjson::kObjectType);
    PutInt(change, "bPending", 0);
    StoreRecord(stores_.Of(kSfLine), change, stores_.Factory(), line.id);
  }
  // The document is marked verified even when no line was waiting; the result is then 0.
  rapidjson::Document checked(rapidjson::kObjectType);
  PutInt(checked, "bIsCheck", 1);
  StoreRecord(stores_.Of(kSfDocument), checked, stores_.Factory(), header.id);
  return static_cast<long long>(lines.size());
}

bool FgLedger::IsAutoStockOutCode(const std::string& code) { return code.rfind(kAutoOutPrefix, 0) == 0; }

long long FgLedger::AutoStockOut(const rapidjson::Value& source, const std::string& warehouse,
                                 std::string* documentCode) {
  RefuseWhileTaking();
  const long long wanted = LineInt(source, "nJianshu");
  if (wanted <= 0) throw RequestError("出库件数须大于 0");
  Key key = {{"cKuanhao", LineText(source, "cKuanhao")}, {"cCangKu", warehouse}};
  // The issuer is left out of the search, so a row of any issuer may serve. Dye lots narrow it
  // only when the source names them.
  for (const char* name : {"cMainClrName", "cMatchClrName", "cChiMa"}) key.emplace_back(name, LineText(source, name));
  for (const char* name : {"cMainClrCylinder", "cMatchClrCylinder"})
    if (!LineText(source, name).empty()) key.emplace_back(name, LineText(source, name));
  // Only rows of ordinary documents are searched; those made by the automatic stock-in are passed
  // over.
  key.emplace_back("bAuto", "0");
  const Row* from = nullptr;
  auto rows = stores_.Rows(kFgStock, key);
  // One row must hold all the pieces. For 6 pieces, rows of 4 and 8 give the second, while two
  // rows of 4 are refused despite holding 8 together.
  for (const Row& row : rows)
    if (row.Int("nJianshu") >= wanted) {
      from = &row;
      break;
    }
  if (!from) throw RequestError("库存不足", kCodeRefused);
  // One automatic stock-out document per warehouse, verified from the start.
  const std::string code = kAutoOutPrefix + std::string("-") + warehouse;
  auto found = stores_.Rows(kSfDocument, {{"cCode", code}});
  Row header;
  if (!found.empty()) {
    header = std::move(found.front());
  } else {
    rapidjson::Document made(rapidjson::kObjectType);
    PutText(made, "cCode", code);
    PutText(made, "cType", "CK");
    PutText(made, "cCangKu", warehouse);
    PutText(made, "cMemo", "自动出库");
    PutText(made, "dDate", NowText());
    PutInt(made, "bIsCheck", 1);
    header.id = StoreRecord(stores_.Of(kSfDocument), made, stores_.Factory(), 0);
    // BookLine reads the code, type, date and warehouse from the header, so a newly made header
    // takes over the document just stored.
    header.doc.Swap(made);
  }
  rapidjson::Document line;
  line.CopyFrom(source, line.GetAllocator());
  // Dye lots and issuer are part of the stock key. Overwriting them with those of the chosen row
  // makes BookLine take the pieces from exactly that row; colour names given by the source are
  // kept.
  for (const char* name : {"cMainClrCylinder", "cMatchClrCylinder", "cCusCode", "cCusName"})
    PutText(line, name, from->Text(name));
  for (const char* name : {"cMainClrInfo", "cMatchClrInfo"})
    if (LineText(line, name).empty()) PutText(line, name, from->Text(name));
  PutText(line, "cCangKu", warehouse);
  if (documentCode) *documentCode = code;
  return BookLine(header, line);
}

bool FgLedger::DeleteLine(const Row& line, const Deletion& why) {
  const std::string code = line.Text("cSFMgnCode");
  auto found = stores_.Rows(kSfDocument, {{"cCode", code}});
  const Row* header = found.empty() ? nullptr : &found.front();
  // The line keeps its own copy of the type, which serves when its document can no longer be
  // found.
  const std::string type = header ? header->Text("cType") : line.Text("cType");
  const std::string warehouse = LineWarehouse(line, header);
  // A line that is already gone ends here, before the reversal, so its pieces cannot be given back
  // twice.
  if (!stores_.Of(kSfLine).Delete(line.id)) return false;
  rapidjson::Document kept;
  kept.CopyFrom(line.doc, kept.GetAllocator());
  kept.RemoveMember("ID");
  // The copy gets an id of its own in the deleted table; nLineID keeps the one the line had.
  PutInt(kept, "nLineID", line.id);
  PutText(kept, "cDelMemo", why.memo);
  PutText(kept, "cDelOperator", why.operatorId);
  PutText(kept, "dDelTime", NowText());
  StoreRecord(stores_.Of(kSfLineDeleted), kept, stores_.Factory(), 0);
  // The stored line carries the pieces, amount and weight it was booked with, so the opposite sign
  // undoes just that.
  if (line.Int("bPending") == 0) Move(line.doc, warehouse, code.rfind(kAutoPrefix, 0) == 0, -FgStockSign(type));
  return true;
}

long long FgLedger::DeleteLines(const std::string& documentCode, const std::vector<long long>& ids,
                                const Deletion& why) {
  RefuseWhileTaking();
  long long deleted = 0;
  for (long long id : ids) {
    auto stored = stores_.Of(kSfLine).Get(id);
    // Unknown ids and lines of another document are passed over without an error; only the
    // returned count shows it.
    if (!stored) continue;
    std::vector<StoredRecord> one;
    one.push_back(std::move(*stored));
    Row line = std::move(Stores::Parse(std::move(one)).front());
    if (!documentCode.empty() && line.Text("cSFMgnCode") != documentCode) continue;
    if (!DeleteLine(line, why)) continue;
    ++deleted;
    // A shipment line not yet verified gives its automatic stock-out back.
    const long long bound = line.Int("nSFRecordsID");
    if (bound == 0 || line.Int("bPending") == 0) continue;
    auto outStored = stores_.Of(kSfLine).Get(bound);
    if (!outStored) continue;
    std::vector<StoredRecord> other;
    other.push_back(std::move(*outStored));
    const Row out = std::move(Stores::Parse(std::move(other)).front());
    if (IsAutoStockOutCode(out.Text("cSFMgnCode")) && stores_.Rows(kSfLine, {{"nSFRecordsID", IntText(bound)}}).empty())
      DeleteLine(out, {"撤回自动出库", why.operatorId});
  }
  return deleted;
}

void FgLedger::DeleteDocument(const Row& header, const Deletion& why) {
  RefuseWhileTaking();
  const std::string code = header.Text("cCode");
  // Reversing turns the sign round, so only stock-ins and returns can run short here; deleting a
  // stock-out gives pieces back.
  const int sign = -FgStockSign(header.Text("cType"));
  const bool automatic = code.rfind(kAutoPrefix, 0) == 0;
  auto lines = stores_.Rows(kSfLine, {{"cSFMgnCode", code}});
  // What taking the booked lines back leaves in each stock row, checked before anything moves.
  std::map<std::vector<std::string>, long long> left;
  for (const Row& line : lines) {
    // Waiting lines never reached the stock, so they take nothing back and are left out of the
    // check.
    if (sign >= 0 || line.Int("bPending") != 0) continue;
    const Key key = StockKey(line.doc, LineWarehouse(line, &header), automatic);
    std::vector<std::string> values;
    for (const auto& part : key) values.push_back(part.second);
    auto at = left.find(values);
    if (at == left.end()) {
      auto rows = stores_.Rows(kFgStock, key);
      at = left.emplace(values, rows.empty() ? 0 : rows.front().Int("nJianshu")).first;
    }
    // If booked lines of 3 and 4 went to a row that now holds 5, the total falls to 2 and then -2,
    // and the deletion is refused with every line still in place.
    at->second -= line.Int("nJianshu");
    if (at->second < 0)
      throw RequestError(code + ": 款号" + line.Text("cKuanhao") + " " + LineLabel(line) + "的库存不足，不能删除",
                         kCodeRefused);
  }
  std::vector<long long> ids;
  for (const Row& line : lines) ids.push_back(line.id);
  DeleteLines(code, ids, why);
  rapidjson::Document change(rapidjson::kObjectType);
  PutInt(change, "bIsDelete", 1);
  PutText(change, "cDelOperator", why.operatorId);
  PutText(change, "dDelTime", NowText());
  StoreRecord(stores_.Of(kSfDocument), change, stores_.Factory(), header.id);
}

long long FgLedger::BookTransferLine(rapidjson::Document& line) {
  RefuseWhileTaking();
  const std::string from = LineText(line, "cCangKu"), to = LineText(line, "cCangKuNew");
  long long wanted = LineInt(line, "nJianshu");
  if (wanted <= 0) throw RequestError("调拨件数须大于 0");
  if (from == to) throw RequestError("调出仓库与调入仓库相同");
  // The transfer line spells the size cChima; the stock rows cChiMa.
  rapidjson::Document moved(rapidjson::kObjectType);
  for (const char* name : {"cKuanhao", "cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName",
                           "cMatchClrInfo", "cMatchClrCylinder"})
    PutText(moved, name, LineText(line, name));
  PutText(moved, "cChiMa", LineText(line, "cChima"));
  // Issuer and bAuto are left out of this key, so it can match several rows that together supply
  // the transfer.
  Key key = {{"cKuanhao", LineText(moved, "cKuanhao")}, {"cCangKu", from}};
  for (const char* name : kColourFields) key.emplace_back(name, LineText(moved, name));
  // The automatic stock-in's rows (warehouse "") move like the documents' rows.
  auto rows = stores_.Rows(kFgStock, key);
  long long held = 0;
  // A row below 0 counts as empty and does not lessen what the others can give: rows of -2 and 5
  // hold 5.
  for (const Row& row : rows) held += std::max(0LL, row.Int("nJianshu"));
  if (held < wanted) throw RequestError("调出仓库存不足(" + std::to_string(held) + ")", kCodeRefused);
  const long long id = StoreRecord(stores_.Of(kFgTransferLine), line, stores_.Factory(), 0);
  // Taken from the issuers' rows in stored order, each part to the same issuer's row.
  for (const Row& row : rows) {
    // With 7 wanted and rows of 5 and 4, the parts are 5 and 2, and the loop ends once nothing is
    // wanted.
    const long long part = std::min(wanted, std::max(0LL, row.Int("nJianshu")));
    if (part == 0) continue;
    // The issuer is part of the stock key, so it is set for each row before both moves.
    PutText(moved, "cCusCode", row.Text("cCusCode"));
    PutText(moved, "cCusName", row.Text("cCusName"));
    PutInt(moved, "nJianshu", part);
    PutValueOfPieces(moved, row, part);
    // The pieces leave a row of the source row's own kind but arrive in an ordinary one, even when
    // the automatic stock-in had made them.
    Move(moved, from, row.Int("bAuto") != 0, -1);
    Move(moved, to, false, 1);
    wanted -= part;
    if (wanted == 0) break;
  }
  return id;
}

long long FgLedger::BookStockTaking(long long takingId, const std::string& maker) {
  struct Position {
    Key key;
    const Row* line = nullptr;  // the first counted line: the colour names
    long long counted = 0;
  };
  const auto lines = stores_.Rows(kFgStockTakingLine, {{"id_Inventory", IntText(takingId)}});
  std::map<std::vector<std::string>, Position> positions;
  for (const Row& line : lines) {
    if (line.Int("nJianshu_real") <= 0 && Trim(line.Text("cReason")).empty()) continue;
    std::vector<std::string> values;
    Key key;
    for (const char* name : kTakingPosition) {
      values.push_back(line.Text(name));
      key.emplace_back(name, line.Text(name));
    }
    // Lines counted for the same position are added up before the comparison: 3 and 4 make 7
    // counted pieces. The pointer to the first line stays valid because the list of lines is not
    // changed afterwards.
    Position& position = positions[values];
    if (!position.line) {
      position.key = std::move(key);
      position.line = &line;
    }
    position.counted = CheckedSum(position.counted, line.Int("nJianshu_real"));
  }
  std::map<std::string, Row> documents;
  // A document is made only when a first difference needs it, so a taking that matches the stock
  // leaves none. References into the map stay valid while further documents are added.
  const auto documentOf = [&](const char* type) -> const Row& {
    const std::string code = std::string("PD") + type + "-" + IntText(takingId);
    auto at = documents.find(code);
    if (at != documents.end()) return at->second;
    rapidjson::Document made(rapidjson::kObjectType);
    PutText(made, "cCode", code);
    PutText(made, "cType", type);
    PutText(made, "cCangKu", "");
    PutText(made, "cMemo", "盘点调整");
    PutText(made, "cMaker", maker);
    PutText(made, "dDate", NowText());
    PutInt(made, "bIsCheck", 1);
    Row header;
    header.id = StoreRecord(stores_.Of(kSfDocument), made, stores_.Factory(), 0);
    header.doc.Swap(made);
    return documents.emplace(code, std::move(header)).first->second;
  };
  long long booked = 0;
  // Stores and moves the line itself, because BookLine would refuse during the open taking. The
  // warehouse comes from the line and the bAuto flag from the stock row, as the document tells
  // neither.
  const auto book = [&](const Row& header, rapidjson::Document& line, const Row* row, int sign) {
    PutText(line, "cSFMgnCode", header.Text("cCode"));
    PutText(line, "cType", header.Text("cType"));
    PutText(line, "cMaker", maker);
    PutText(line, "dDate", header.Text("dDate"));
    PutText(line, "dOprateTime", NowText());
    StoreRecord(stores_.Of(kSfLine), line, stores_.Factory(), 0);
    Move(line, LineText(line, "cCangKu"), row && row->Int("bAuto") != 0, sign);
    ++booked;
  };
  for (const auto& [values, position] : positions) {
    const auto rows = stores_.Rows(kFgStock, position.key);
    long long held = 0;
    for (const Row& row : rows) held = CheckedSum(held, std::max(0LL, row.Int("nJianshu")));
    // 12 counted against 9 held gives 3 to add; 4 counted against 9 gives -5, a shortfall of 5.
    long long difference = position.counted - held;
    if (difference == 0) continue;
    const auto lineOf = [&](const Row* row, long long pieces) {
      rapidjson::Document line(rapidjson::kObjectType);
      for (const auto& [name, value] : position.key) PutText(line, name, value);
      for (const char* name : kColourNames)
        PutText(line, name, row && !row->Text(name).empty() ? row->Text(name) : position.line->Text(name));
      PutText(line, "cCusCode", row ? row->Text("cCusCode") : std::string());
      PutText(line, "cCusName", row ? row->Text("cCusName") : std::string());
      PutInt(line, "nJianshu", pieces);
      if (row) PutValueOfPieces(line, *row, pieces);
      return line;
    };
    if (difference > 0) {
      // A position without a stock row gets a line with no issuer and no value, and Move then
      // makes an ordinary row for it.
      const Row* first = rows.empty() ? nullptr : &rows.front();
      rapidjson::Document line = lineOf(first, difference);
      book(documentOf("RK"), line, first, 1);
      continue;
    }
    for (const Row& row : rows) {
      // The difference climbs from below 0 back to 0: at -5, rows of 3 and 6 give 3, leaving -2,
      // and then 2.
      const long long part = std::min(-difference, std::max(0LL, row.Int("nJianshu")));
      if (part == 0) continue;
      rapidjson::Document line = lineOf(&row, part);
      book(documentOf("CK"), line, &row, -1);
      difference += part;
      if (difference == 0) break;
    }
  }
  // The sums are stored last, once every line of the documents exists.
  for (const auto& [code, header] : documents) StoreDocumentSums(stores_, stores_.Factory(), header);
  return booked;
}

// Finds the order's document by its code or makes it, so that all receipts of one order gather in
// the same document. Its warehouse is empty, which puts its pieces in stock rows with warehouse
// "".
Row FgLedger::AutoDocument(const Row& order) {
  const std::string code = kAutoPrefix + order.Text("cWeaveOrder");
  auto found = stores_.Rows(kSfDocument, {{"cCode", code}});
  if (!found.empty()) return std::move(found.front());
  rapidjson::Document header(rapidjson::kObjectType);
  PutText(header, "cCode", code);
  PutText(header, "cType", "RK");
  PutText(header, "cCangKu", "");
  PutText(header, "cMemo", "自动入库");
  PutText(header, "dDate", NowText());
  PutText(header, "cCusCode", order.Text("cCusCode"));
  PutText(header, "cCusName", order.Text("cCusName"));
  PutInt(header, "bIsCheck", 1);
  Row row;
  row.id = StoreRecord(stores_.Of(kSfDocument), header, stores_.Factory(), 0);
  row.doc.Swap(header);
  return row;
}

namespace {

// The automatic line of a receipt: the order's style, issuer and number, the record's colours and size.
rapidjson::Document AutoLine(const Row& order, const rapidjson::Value& record) {
  // No pieces, amount or weight are set. Callers add the pieces, and Move reads the other two as
  // 0, so automatic bookings change only the count.
  rapidjson::Document line(rapidjson::kObjectType);
  for (const char* name : {"cKuanhao", "cCusCode", "cCusName", "cKuanMemo"}) PutText(line, name, order.Text(name));
  PutText(line, "cCode", order.Text("cWeaveOrder"));
  for (const char* name : kColourFields) PutText(line, name, LineText(record, name));
  for (const char* name : kColourNames) PutText(line, name, LineText(record, name));
  return line;
}

// Stock-in and stock-out both find the line by this key; they must build it alike, or a deleted
// receipt would not find the line it was added to.
Key AutoLineKey(const std::string& code, const rapidjson::Value& line) {
  Key key = {{"cSFMgnCode", code}, {"cCode", LineText(line, "cCode")}};
  for (const char* name : kColourFields) key.emplace_back(name, LineText(line, name));
  return key;
}

}  // namespace

void FgLedger::AutoStockIn(const Row& order, const rapidjson::Value& record) {
  const long long received = LineInt(record, "nReceiptNum");
  // A receipt of 0 pieces returns before the stock taking check and makes no document.
  if (received == 0) return;
  RefuseWhileTaking();
  const Row header = AutoDocument(order);
  rapidjson::Document line = AutoLine(order, record);
  auto lines = stores_.Rows(kSfLine, AutoLineKey(header.Text("cCode"), line));
  if (lines.empty()) {
    PutInt(line, "nJianshu", received);
    BookLine(header, line);
    return;
  }
  rapidjson::Document change(rapidjson::kObjectType);
  // The stored line grows to the full sum while Move gets only the new pieces: a line of 10 and a
  // receipt of 5 store 15 but add 5 to the stock, which already has the 10.
  PutInt(change, "nJianshu", lines.front().Int("nJianshu") + received);
  StoreRecord(stores_.Of(kSfLine), change, stores_.Factory(), lines.front().id);
  PutInt(line, "nJianshu", received);
  Move(line, header.Text("cCangKu"), true, 1);
}

void FgLedger::AutoStockOut(const Row& order, const rapidjson::Value& record) {
  const long long taken = LineInt(record, "nReceiptNum");
  if (taken == 0) return;
  RefuseWhileTaking();
  const std::string code = kAutoPrefix + order.Text("cWeaveOrder");
  rapidjson::Document line = AutoLine(order, record);
  auto lines = stores_.Rows(kSfLine, AutoLineKey(code, line));
  // The line must still hold the receipt's pieces. If it is gone or smaller, the deletion is
  // refused before anything is written.
  if (lines.empty() || lines.front().Int("nJianshu") < taken)
    throw RequestError("成品已出库，收回记录不能删除", kCodeRefused);
  const long long left = lines.front().Int("nJianshu") - taken;
  if (left == 0) {
    // The line is removed directly and not through DeleteLine, which would reverse the stock
    // itself and take the pieces a second time with the Move below.
    stores_.Of(kSfLine).Delete(lines.front().id);
  } else {
    rapidjson::Document change(rapidjson::kObjectType);
    PutInt(change, "nJianshu", left);
    StoreRecord(stores_.Of(kSfLine), change, stores_.Factory(), lines.front().id);
  }
  PutInt(line, "nJianshu", taken);
  Move(line, "", true, -1);
}

long long FgLedger::DeleteAutoStockOfStyle(const std::string& style) {
  // Counted first, because deleting the lines already removes the rows that reach 0.
  const long long before = static_cast<long long>(stores_.Rows(kFgStock, {{"cKuanhao", style}, {"bAuto", "1"}}).size());
  std::vector<long long> ids;
  for (const Row& line : stores_.Rows(kSfLine, {{"cKuanhao", style}}))
    if (line.Text("cSFMgnCode").rfind(kAutoPrefix, 0) == 0) ids.push_back(line.id);
  // The style's lines can belong to the documents of several orders, so the empty code switches
  // off the check on the document.
  DeleteLines(std::string(), ids, {"删除自动入库", std::string()});
  // Rows booked before the automatic documents held them go as well.
  for (const Row& row : stores_.Rows(kFgStock, {{"cKuanhao", style}, {"bAuto", "1"}}))
    stores_.Of(kFgStock).Delete(row.id);
  return before;
}

}  // namespace loomserve
