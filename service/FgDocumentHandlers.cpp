// The batch stock page's document routes over the finished-goods ledger: a document's header and
// lines submitted in one go (stored unbooked), its lines listed, the document verified (its lines
// booked) and the automatic stock-out of a shipment booked at once.
#include <rapidjson/document.h>

#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Amounts.h"
#include "Envelope.h"
#include "FgLedger.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"

namespace loomserve {

namespace {

// What the barcode lookup compares: a line's barcode with its case folded.
std::string LineBarcodeKey() { return "LOWER(json_extract(doc, '$.cBarCode'))"; }

const rapidjson::Value* Member(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  const auto it = object.FindMember(name);
  return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string MemberText(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  return value && value->IsString() ? std::string(value->GetString(), value->GetStringLength()) : std::string();
}

long long MemberInt(const rapidjson::Value& object, const char* name) {
  const rapidjson::Value* value = Member(object, name);
  if (!value || !value->IsNumber()) return 0;
  return value->IsInt64() ? value->GetInt64() : static_cast<long long>(value->GetDouble());
}

Row StoredDocument(Stores& stores, const std::string& code) {
  if (Trim(code).empty()) throw RequestError("单号不能为空");
  auto found = stores.Rows(kSfDocument, {{"cCode", code}});
  if (found.empty()) throw RequestError("单据不存在: " + code, kCodeRefused);
  return std::move(found.front());
}

// A stock-out line the automatic stock-out booked, of the factory, that no other line names yet.
void CheckUnboundAutoStockOut(Stores& stores, long long id, std::set<long long>& claimed) {
  auto stored = stores.Of(kSfLine).Get(id);
  bool automatic = false;
  if (stored) {
    rapidjson::Document line;
    line.Parse(stored->json.c_str(), stored->json.size());
    automatic = line.IsObject() && FgLedger::IsAutoStockOutCode(MemberText(line, "cSFMgnCode"));
  }
  if (!automatic) throw RequestError("nSFRecordsID " + IntText(id) + " 不是自动出库的明细", kCodeRefused);
  if (!claimed.insert(id).second || !stores.Rows(kSfLine, {{"nSFRecordsID", IntText(id)}}).empty())
    throw RequestError("自动出库明细 " + IntText(id) + " 已被其他明细使用", kCodeRefused);
}

// POST /order/cy/submit: {"sfMgnRecordDTO": header, "sfMgnRecordsDTOList": [lines]}: the stored
// header takes the warehouse and memo sent, each line is stored unbooked under it (keeping that
// warehouse); all or none. `data` the new ids "[id,…]".
Reply Submit(Context& c) {
  const rapidjson::Value& body = c.Json();
  const rapidjson::Value* sent = Member(body, "sfMgnRecordDTO");
  const rapidjson::Value* lines = Member(body, "sfMgnRecordsDTOList");
  if (!sent || !sent->IsObject() || !lines || !lines->IsArray())
    throw RequestError("请求体须有 sfMgnRecordDTO 对象与 sfMgnRecordsDTOList 数组");
  if (lines->Empty()) throw RequestError("没有要保存的明细");
  Stores stores = StoresOf(c);
  Row header = StoredDocument(stores, MemberText(*sent, "cCode"));
  if (header.Int("bIsCheck") != 0) throw RequestError("单据已审核，不能再保存", kCodeRefused);
  // Each submit counts the header's version on; a copy older than the stored one is refused (a
  // client that sends no version is not asked).
  const long long version = header.Int("nVersion");
  if (const rapidjson::Value* read = Member(*sent, "nVersion");
      read && !(read->IsInt64() && read->GetInt64() == version))
    throw RequestError("单据已被他人修改，请重新打开后再保存", kCodeRefused);
  rapidjson::Document change(rapidjson::kObjectType);
  auto& alloc = change.GetAllocator();
  change.AddMember("nVersion", static_cast<int64_t>(version + 1), alloc);
  for (const char* name : {"cCangKu", "cMemo"}) {
    const std::string text = MemberText(*sent, name);
    change.AddMember(rapidjson::StringRef(name), rapidjson::Value(text.c_str(), alloc), alloc);
  }
  StoreRecord(stores.Of(kSfDocument), change, c.factory, header.id);
  header = StoredDocument(stores, header.Text("cCode"));
  FgLedger ledger(stores);
  std::set<long long> claimed;
  std::string ids = "[";
  for (const auto& source : lines->GetArray()) {
    if (!source.IsObject()) throw RequestError("明细必须是 JSON 对象");
    if (MemberInt(source, "nJianshu") <= 0) throw RequestError("明细件数须大于 0", kCodeRefused);
    if (const long long bound = MemberInt(source, "nSFRecordsID"); bound != 0)
      CheckUnboundAutoStockOut(stores, bound, claimed);
    rapidjson::Document line;
    line.CopyFrom(source, line.GetAllocator());
    for (const char* name : {"bPending", "cCangKu"}) line.RemoveMember(name);
    if (ids.size() > 1) ids += ",";
    ids += IntText(ledger.StoreLine(header, line));
  }
  StoreDocumentSums(stores, c.factory, header);
  return MakeSuccessRaw(ids + "]");
}

// GET /order/cy/check/barcode/exists (cBarCode, cType): the live lines of the type in the factory
// with that barcode, case ignored, of any document (read through the lines' barcode index).
Reply BarcodeUses(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = NeedParam(c, "cBarCode");
  const std::string type = NeedParam(c, "cType");
  const RecordStore& lines = stores.Of(kSfLine);
  auto stmt = stores.Db().Prepare("SELECT COUNT(*) FROM f_" + std::string(kSfLine) + " WHERE ucode = ?1 AND " +
                                  lines.FieldSql("cType") + " = ?2 AND " + LineBarcodeKey() + " = LOWER(?3)");
  stmt.Bind(1, stores.Factory());
  stmt.Bind(2, type);
  stmt.Bind(3, code);
  const long long count = stmt.Step() ? stmt.Int(0) : 0;
  return MakeSuccessRaw(IntText(count));
}

// GET /order/cy/get/list/by/sfcode: the lines of document cSFCode as {"child": [...]}.
Reply LinesOfDocument(Context& c) {
  Stores stores = StoresOf(c);
  const std::string code = NeedParam(c, "cSFCode");
  rapidjson::Document out(rapidjson::kObjectType);
  auto& alloc = out.GetAllocator();
  rapidjson::Value child(rapidjson::kArrayType);
  for (Row& line : stores.Rows(kSfLine, {{"cSFMgnCode", code}})) {
    line.doc.RemoveMember("ID");
    line.doc.AddMember("ID", static_cast<int64_t>(line.id), line.doc.GetAllocator());
    child.PushBack(rapidjson::Value(line.doc, alloc), alloc);
  }
  out.AddMember("child", child, alloc);
  return MakeSuccess(&out);
}

// POST /order/cy/verify: document cSFCode verified and its lines booked; refused whole when a
// stock row would go below 0, and for an empty or verified document.
Reply Verify(Context& c) {
  Stores stores = StoresOf(c);
  const Row header = StoredDocument(stores, NeedParam(c, "cSFCode"));
  if (header.Int("bIsCheck") != 0) throw RequestError("单据已审核", kCodeRefused);
  if (stores.Rows(kSfLine, {{"cSFMgnCode", header.Text("cCode")}}).empty())
    throw RequestError("单据没有明细，不能审核", kCodeRefused);
  FgLedger(stores).VerifyDocument(header);
  return MakeSuccessRaw("\"审核成功\"");
}

// POST /order/cy/auto/ck: a stock-out of the query's line from cCangku booked at once on the
// warehouse's automatic stock-out document; `data` the line id, `data2` {"cSFMgnCode"}.
Reply AutoStockOut(Context& c) {
  Stores stores = StoresOf(c);
  rapidjson::Document line(rapidjson::kObjectType);
  auto& alloc = line.GetAllocator();
  auto text = [&](const char* name, const std::string& value) {
    line.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  text("cKuanhao", NeedParam(c, "cKuanhao"));
  text("cChiMa", ParamText(c, "cChima"));
  for (const char* name : {"cMainClrName", "cMatchClrName", "cCode", "cMainClrInfo", "cMainClrCylinder",
                           "cMatchClrInfo", "cMatchClrCylinder"})
    text(name, ParamText(c, name));
  text("cMaker", c.session ? c.session->loginId : std::string());  // who may take it back
  line.AddMember("nJianshu", static_cast<int64_t>(NeedParamInt(c, "nJianshu")), alloc);
  const std::string warehouse = NeedParam(c, "cCangku");
  std::string code;
  const long long id = FgLedger(stores).AutoStockOut(line, warehouse, &code);
  rapidjson::Document data2(rapidjson::kObjectType);
  data2.AddMember("cSFMgnCode", rapidjson::Value(code.c_str(), data2.GetAllocator()), data2.GetAllocator());
  const rapidjson::Value data(static_cast<int64_t>(id));
  return MakeSuccess(&data, &data2);
}

}  // namespace

// The document's nSumJianshu and fSumJE: the sums of its lines, the amount in whole cents (read
// from the index of the document's lines that holds both).
void StoreDocumentSums(Stores& stores, const std::string& factory, const Row& header) {
  const RecordStore& lines = stores.Of(kSfLine);
  auto stmt =
      stores.Db().Prepare("SELECT " + lines.FieldSql("nJianshu") + ", " + lines.FieldSql("fPrice") + " FROM f_" +
                          std::string(kSfLine) + " WHERE ucode = ?1 AND " + lines.FieldSql("cSFMgnCode") + " = ?2");
  stmt.Bind(1, stores.Factory());
  stmt.Bind(2, header.Text("cCode"));
  long long pieces = 0, cents = 0;
  MoneyCentsMemo money;  // a document's lines mostly share their prices
  while (stmt.Step()) {
    pieces = CheckedSum(pieces, stmt.Int(0));
    // A number only (a line without a price adds nothing).
    if (!stmt.IsNull(1) && !stmt.IsText(1)) cents = CheckedSum(cents, money.Of(stmt.Real(1)));
  }
  rapidjson::Document change(rapidjson::kObjectType);
  auto& alloc = change.GetAllocator();
  change.AddMember("nSumJianshu", static_cast<int64_t>(pieces), alloc);
  change.AddMember("fSumJE", static_cast<double>(cents) / 100.0, alloc);
  StoreRecord(stores.Of(kSfDocument), change, factory, header.id);
}

void EnsureFgLineBarcodeIndex(Connection& db) {
  const std::string table = "f_" + std::string(kSfLine);
  auto exists = db.Prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
  exists.Bind(1, table);
  if (!exists.Step()) return;
  // Named apart from the family's own indexes, which the store makes and drops by their names.
  db.Exec("CREATE INDEX IF NOT EXISTS fg_line_barcode ON " + table + "(ucode, " + LineBarcodeKey() + ")");
}

void RegisterFgDocumentHandlers(CustomHandlers& handlers) {
  handlers["fgSubmitDocument"] = {Submit, true};
  handlers["fgLinesOfDocument"] = {LinesOfDocument, false};
  handlers["fgVerifyDocument"] = {Verify, true};
  handlers["fgAutoStockOut"] = {AutoStockOut, true};
  handlers["fgBarcodeUses"] = {BarcodeUses, false};
}

}  // namespace loomserve
