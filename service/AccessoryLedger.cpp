/*
 * Keeps accessory movements and derives each touched accessory's stock row from them. Add, Delete,
 * Reprice and TouchAll only note accessory numbers in touched_; the stock changes when Commit
 * runs, so a caller must end its changes with it. Commit sums the stored movements afresh instead
 * of adjusting the old row, and so works the same after an add, a delete or a new price. It can
 * still refuse the result when the movements themselves are already written, so both belong in one
 * transaction.
 */
#include "AccessoryLedger.h"
#include "Amounts.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "IdBatch.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

// The text is copied into the document's allocator, so the caller's string need not outlive the
// document. An existing member keeps the spelling of its name.
void PutTextMember(rapidjson::Document& doc, const char* name, const std::string& text) {
  auto& alloc = doc.GetAllocator();
  if (rapidjson::Value* v = const_cast<rapidjson::Value*>(YarnMember(doc, name)))
    v->SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc);
  else
    doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(text.c_str(), alloc), alloc);
}

// Beyond plus or minus 1e9 it throws as well, and the error names fPrice whatever the value was
// read from.
long long AccessoryCents(double money) { return EntryCents(money, "fPrice"); }

namespace {

// The pieces a stored stock row holds (0 without one).
long long StoredStock(const std::optional<StoredRecord>& row) {
  // Commit writes fstockNum as a double, hence the rounding back to whole pieces. FindMember needs
  // an object, so any other document goes straight to the 0 result.
  if (!row) return 0;
  rapidjson::Document doc;
  doc.Parse(row->json.c_str(), row->json.size());
  const auto it = doc.IsObject() ? doc.FindMember("fstockNum") : doc.MemberEnd();
  return it != doc.MemberEnd() && it->value.IsNumber() ? std::llround(it->value.GetDouble()) : 0;
}

}  // namespace

AccessoryLedger::AccessoryLedger(Context& c) : stores_(StoresOf(c)) {
  // Without a session login_ stays empty, and Add then leaves an empty cMaker as it is.
  if (c.session) login_ = c.session->loginId;
}

AccessoryLedger::AccessoryLedger(Stores stores) : stores_(std::move(stores)) {}

std::string AccessoryLedger::Add(const rapidjson::Value& record) {
  if (!record.IsObject()) throw RequestError("请求体必须是对象");
  rapidjson::Document doc;
  // The defaults below go into this copy; the caller's record stays unchanged.
  doc.CopyFrom(record, doc.GetAllocator());
  const std::string number = YarnMemberText(doc, "cFuliaoNo");
  if (number.empty()) throw RequestError("cFuliaoNo 不能为空");
  // Commit makes a stock row for whatever number the movements carry, so an unknown one has to be
  // stopped here.
  if (!FindRecord(stores_.Of(kAccessory), "cFuliaoNo", number))
    throw RequestError("辅料编号不存在: " + number, kCodeRefused);
  const rapidjson::Value* type = YarnMember(doc, "nType");
  if (type == nullptr || !type->IsInt64() || (type->GetInt64() != 0 && type->GetInt64() != 1))
    throw RequestError("nType 须为 0（入库）或 1（出库）");
  const rapidjson::Value* count = YarnMember(doc, "nNumber");
  if (count == nullptr || !count->IsInt64() || count->GetInt64() <= 0) throw RequestError("数量须大于 0");
  // Called only for its range check, which throws; the cents are dropped because Commit reads
  // fPrice again.
  if (const rapidjson::Value* price = YarnMember(doc, "fPrice"); price != nullptr && price->IsNumber())
    AccessoryCents(price->GetDouble());
  if (YarnMemberText(doc, "cOperateTime").empty()) PutTextMember(doc, "cOperateTime", NowText());
  if (YarnMemberText(doc, "cMaker").empty() && !login_.empty()) PutTextMember(doc, "cMaker", login_);
  if (YarnMemberText(doc, "cTypeName").empty())
    PutTextMember(doc, "cTypeName", type->GetInt64() == 0 ? "入库" : "出库");
  // An ID sent along is cleared, as the movement is stored under id 0, which means a new record.
  if (rapidjson::Value* id = const_cast<rapidjson::Value*>(YarnMember(doc, "ID"))) id->SetInt64(0);
  RecordStore& store = stores_.Of(kAccessoryMove);
  const long long id = StoreRecord(store, doc, stores_.Factory(), 0);
  touched_.insert(number);
  return store.Get(id)->json;
}

void AccessoryLedger::Delete(const std::vector<long long>& ids) {
  RecordStore& store = stores_.Of(kAccessoryMove);
  // This check comes first because the loop below dereferences what Get returns.
  NeedKnownIds(store, ids, "出入库记录不存在");
  for (const long long id : ids) {
    const auto stored = store.Get(id);
    rapidjson::Document doc;
    doc.Parse(stored->json.c_str(), stored->json.size());
    // The number has to be read before DeleteEach, since afterwards no movement is left to tell
    // which stock to recount.
    touched_.insert(YarnMemberText(doc, "cFuliaoNo"));
  }
  store.DeleteEach(IdArrayJson(ids));
}

void AccessoryLedger::Reprice(const std::vector<long long>& ids, long long priceCents) {
  RecordStore& store = stores_.Of(kAccessoryMove);
  NeedKnownIds(store, ids, "出入库记录不存在");
  // Amounts are worked out for the whole list before the first write. A movement of 12 pieces at
  // 345 cents gets 4140 cents, stored as fPrice 41.4.
  std::vector<std::pair<long long, long long>> amounts;  // id -> amount in cents
  for (const long long id : ids) {
    const auto stored = store.Get(id);
    rapidjson::Document doc;
    doc.Parse(stored->json.c_str(), stored->json.size());
    const rapidjson::Value* count = YarnMember(doc, "nNumber");
    // A missing or non-integer nNumber counts as 0 and gives an amount of 0.
    const long long number = count != nullptr && count->IsInt64() ? count->GetInt64() : 0;
    amounts.emplace_back(id, number * priceCents);
    touched_.insert(YarnMemberText(doc, "cFuliaoNo"));
  }
  for (const auto& [id, cents] : amounts) {
    rapidjson::Document change(rapidjson::kObjectType);
    auto& a = change.GetAllocator();
    change.AddMember("fUnitPrice", static_cast<double>(priceCents) / 100.0, a);
    change.AddMember("fPrice", static_cast<double>(cents) / 100.0, a);
    StoreRecord(store, change, stores_.Factory(), id);
  }
}

void AccessoryLedger::TouchAll() {
  // The empty filter reads movements of every number; Commit then rebuilds their stock rows. A
  // number without movements is not reached.
  for (const Row& m : stores_.Rows(kAccessoryMove, {})) touched_.insert(m.Text("cFuliaoNo"));
}

void AccessoryLedger::Commit() {
  RecordStore& stock = stores_.Of(kAccessoryStock);
  for (const std::string& number : touched_) {
    long long count = 0, cents = 0;
    // Points into moves, so that vector must stay unchanged until the date and maker are read.
    const Row* last = nullptr;
    const auto moves = stores_.Rows(kAccessoryMove, {{"cFuliaoNo", number}});
    for (const Row& m : moves) {
      // Moves of 10 in, 4 out and 3 out leave a count of 3; the money follows the same sign.
      const int sign = m.Int("nType") == 0 ? 1 : -1;
      count = CheckedSum(count, sign * m.Int("nNumber"));
      cents = CheckedSum(cents, sign * AccessoryCents(m.Real("fPrice")));
      // On equal times the later row wins. Comparing as text follows time only while the times
      // share one format.
      if (last == nullptr || m.Text("cOperateTime") >= last->Text("cOperateTime")) last = &m;
    }
    // Read before the row is replaced, for both the shortage test and the id. With -5 stored, a
    // new count of -3 passes and -6 is refused; with 3 stored, -1 is refused.
    const auto existing = FindRecord(stock, "cFuliaoNo", number);
    // No movement takes more than the stock holds (a stock already short may only grow).
    if (count < 0 && count < StoredStock(existing))
      throw RequestError(number + " 库存不足（库存 " + IntText(std::max(StoredStock(existing), 0LL)) + "）",
                         kCodeRefused);
    rapidjson::Document row(rapidjson::kObjectType);
    auto& alloc = row.GetAllocator();
    row.AddMember("cFuliaoNo", rapidjson::Value(number.c_str(), alloc), alloc);
    row.AddMember("fstockNum", static_cast<double>(count), alloc);
    row.AddMember("fstockMoney", static_cast<double>(cents) / 100.0, alloc);
    // When the last movement was deleted the row stays, with zero count and money and an empty
    // date and maker.
    const std::string date = last ? last->Text("cOperateTime") : std::string();
    const std::string maker = last ? last->Text("cMaker") : std::string();
    row.AddMember("ddate", rapidjson::Value(date.c_str(), alloc), alloc);
    row.AddMember("cMaker", rapidjson::Value(maker.c_str(), alloc), alloc);
    StoreRecord(stock, row, stores_.Factory(), existing ? existing->id : 0);
  }
  // Reached only when no number was refused; an exception leaves touched_ filled.
  touched_.clear();
}

}  // namespace loomserve
