// Finished-goods routes around the ledger: the document in progress and new document codes, the
// lines of a document, the unsent pieces of an order, the lines behind a stock row, line
// deletion, stock takings, the stock board by style, the transfer queries, and the test routes
// that book lines and transfers and open or close a stock taking through the ledger.
#include "Envelope.h"
#include "FgLedger.h"
#include "ListQuery.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Rights.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace loomserve {

namespace {

using Alloc = rapidjson::Document::AllocatorType;

const char* const kTypes[] = {"RK", "CK", "FH", "TH"};

std::string BodyText(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return {};
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name))
      return m.value.IsString() ? std::string(m.value.GetString(), m.value.GetStringLength()) : std::string();
  return {};
}

const rapidjson::Value* BodyMember(const rapidjson::Value& object, const char* name) {
  if (!object.IsObject()) return nullptr;
  for (const auto& m : object.GetObject())
    if (AsciiIEquals(std::string_view(m.name.GetString(), m.name.GetStringLength()), name)) return &m.value;
  return nullptr;
}

std::string KnownType(Context& c) {
  const std::string type = Trim(ParamText(c, "cType"));
  for (const char* known : kTypes)
    if (type == known) return type;
  throw RequestError("cType 须为 RK、CK、FH 或 TH");
}

std::string SessionUser(Context& c) { return c.session ? c.session->loginId : std::string(); }

Reply RowReply(const Row& row) { return MakeSuccess(&row.doc); }

Reply ArrayReply(std::vector<Row>& rows, size_t first = 0, size_t count = static_cast<size_t>(-1)) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (size_t i = first; i < rows.size() && i - first < count; ++i)
    out.PushBack(rapidjson::Value(rows[i].doc, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

void SetId(Row& row) {
  auto& alloc = row.doc.GetAllocator();
  row.doc.RemoveMember("ID");
  row.doc.AddMember("ID", static_cast<int64_t>(row.id), alloc);
}

// A fresh document code: the type, today's date and the next number of the day ("RK20261216001").
std::string NewDocumentCode(Stores& stores, const std::string& type) {
  const std::string day = NowText().substr(0, 10);
  std::string prefix = type + day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2);
  for (int n = 1; n < 100000; ++n) {
    char code[48];
    std::snprintf(code, sizeof code, "%s%03d", prefix.c_str(), n);
    if (stores.Rows(kSfDocument, {{"cCode", code}}).empty()) return code;
  }
  throw RequestError("单号已用完", kCodeRefused);
}

Row NewHeader(Context& c, Stores& stores, const std::string& type, const std::string& customer, const std::string& memo,
              const std::string& warehouse, long long checked, long long deleted, const std::string& maker) {
  rapidjson::Document header(rapidjson::kObjectType);
  auto& alloc = header.GetAllocator();
  const std::string code = NewDocumentCode(stores, type);
  auto text = [&](const char* name, const std::string& value) {
    header.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  text("cCode", code);
  text("cType", type);
  text("dDate", NowText());
  text("cMaker", maker);
  // The maker's name goes with the document (the bills print it).
  std::string makerName;
  for (const Row& user : stores.Rows("user", {{"cUserID", maker}})) makerName = user.Text("cUserName");
  text("cUserName", makerName);
  text("cMemo", memo);
  text("cCangKu", warehouse);
  text("cCusCode", customer);
  std::string customerName;
  if (!customer.empty())
    for (const Row& issuer : stores.Rows("issuer", {{"cCusCode", customer}})) customerName = issuer.Text("cCusName");
  text("cCusName", customerName);
  header.AddMember("bIsCheck", static_cast<int64_t>(checked), alloc);
  header.AddMember("bIsDelete", static_cast<int64_t>(deleted), alloc);
  Row row;
  row.id = StoreRecord(stores.Of(kSfDocument), header, c.factory, 0);
  auto stored = stores.Rows(kSfDocument, {{"cCode", code}});
  return std::move(stored.front());
}

// GET /order/cy/get/main/info: the user's open (unverified, not deleted) document of the type and
// customer, newest first; else a new one.
Reply MainInfo(Context& c) {
  Stores stores = StoresOf(c);
  const std::string type = KnownType(c);
  const std::string user = ParamText(c, "cUserId").empty() ? SessionUser(c) : ParamText(c, "cUserId");
  const std::string customer = ParamText(c, "cCusCode");
  // A shipment or a return belongs to a customer.
  if ((type == "FH" || type == "TH") && customer.empty()) throw RequestError("客户不能为空");
  auto open = stores.Rows(kSfDocument, {{"cType", type}, {"cMaker", user}, {"bIsCheck", "0"}, {"bIsDelete", "0"}});
  for (auto it = open.rbegin(); it != open.rend(); ++it)
    if (it->Text("cCusCode") == customer) {
      SetId(*it);
      return RowReply(*it);
    }
  Row made = NewHeader(c, stores, type, customer, "", "", 0, 0, user);
  SetId(made);
  return RowReply(made);
}

// POST /order/cy/get/code: a new header of the type with a fresh cCode. Making one is a write: a
// GET makes none.
Reply NewCode(Context& c) {
  if (c.request.method == "GET" || c.request.method == "HEAD") throw RequestError("新建单据须用 POST 请求");
  Stores stores = StoresOf(c);
  const std::string type = KnownType(c);
  const long long checked = ParamIntOr(c, "isCheck", 0), deleted = ParamIntOr(c, "isDeleted", 0);
  if (checked < 0 || checked > 1 || deleted < 0 || deleted > 1) throw RequestError("isCheck 与 isDeleted 须为 0 或 1");
  const std::string maker = ParamText(c, "cMaker").empty() ? SessionUser(c) : ParamText(c, "cMaker");
  Row made = NewHeader(c, stores, type, ParamText(c, "cCusCode"), ParamText(c, "cMemo"), ParamText(c, "cCangKu"),
                       checked, deleted, maker);
  SetId(made);
  return RowReply(made);
}

std::pair<size_t, size_t> Page(Context& c, size_t total, long long maxSize) {
  const long long page = ParamIntOr(c, "nPage", 1), size = ParamIntOr(c, "nSize", maxSize);
  if (page < 1 || size < 0 || size > maxSize)
    throw RequestError("nPage 须大于 0，nSize 须在 0 到 " + std::to_string(maxSize) + " 之间");
  const size_t first = std::min(total, static_cast<size_t>((page - 1) * size));
  return {first, std::min(total - first, static_cast<size_t>(size))};
}

// GET /order/cy/get/child: a page of the lines of document cSFCode (every line of a type when
// cType is given), in stored order; nIncludeUnCheck 0 leaves out lines of unverified documents.
Reply DocumentLines(Context& c) {
  if (SearchingDocumentLines(c)) return SearchDocumentLines(c);
  Stores stores = StoresOf(c);
  const std::string code = ParamText(c, "cSFCode"), type = ParamText(c, "cType");
  std::vector<std::pair<const char*, std::string>> filters;
  if (!code.empty()) filters.emplace_back("cSFMgnCode", code);
  if (!type.empty()) filters.emplace_back("cType", type);
  if (filters.empty()) throw RequestError("cSFCode 不能为空");
  if (ParamIntOr(c, "nIncludeUnCheck", 1) != 0) {
    // Every line: written from its stored text, no document made for it (as SetId would leave it).
    const std::vector<StoredRecord> records = stores.Records(kSfLine, filters);
    const auto [first, count] = Page(c, records.size(), 10000);
    size_t size = 2;
    for (size_t i = first; i < first + count; ++i) size += records[i].json.size() + 16;
    return MakeSuccessWith(
        [&, first = first, count = count](std::string& body) {
          body += '[';
          for (size_t i = first; i < first + count; ++i) {
            if (i > first) body += ',';
            if (!AppendWithIdLast(records[i].json, records[i].id, body))
              throw std::runtime_error("stored document damaged");
          }
          body += ']';
        },
        {}, size);
  }
  auto lines = stores.Rows(kSfLine, filters);
  std::map<std::string, bool> checked;
  std::erase_if(lines, [&](const Row& line) {
    const std::string of = line.Text("cSFMgnCode");
    auto it = checked.find(of);
    if (it == checked.end()) {
      auto header = stores.Rows(kSfDocument, {{"cCode", of}});
      it = checked.emplace(of, !header.empty() && header.front().Int("bIsCheck") != 0).first;
    }
    return !it->second;
  });
  for (Row& line : lines) SetId(line);
  const auto [first, count] = Page(c, lines.size(), 10000);
  return ArrayReply(lines, first, count);
}

// GET /order/cy/sf/multiinput/unsend/num: the order's ordered pieces per colour and size less
// those its lines of the type already hold.
Reply UnsentNum(Context& c) {
  Stores stores = StoresOf(c);
  const std::string number = NeedParam(c, "cCode");
  const std::string type = KnownType(c);
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  rapidjson::Document out(rapidjson::kArrayType);
  if (orders.empty()) return MakeSuccess(&out);
  const Row& order = orders.front();
  // Per main colour (number and name), match colour and size, as the booked-pieces lookup counts.
  using Key = std::tuple<std::string, std::string, std::string, std::string>;
  const auto keyOf = [](const Row& row) {
    return Key{row.Text("cMainClrName"), row.Text("cMainClrInfo"), row.Text("cMatchClrName"), row.Text("cChiMa")};
  };
  std::map<Key, long long> booked;
  for (const Row& line : stores.Rows(kSfLine, {{"cCode", number}, {"cType", type}}))
    booked[keyOf(line)] += line.Int("nJianshu");
  auto& alloc = out.GetAllocator();
  for (const Row& cell : stores.Rows("order_cell", {{"nOrderId", IntText(order.id)}})) {
    rapidjson::Value line(rapidjson::kObjectType);
    auto text = [&](const char* name, const std::string& value) {
      line.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
    };
    text("cCode", number);
    text("cKuanhao", order.Text("cKuanhao"));
    text("cKuanMemo", order.Text("cKuanMemo"));
    text("cCusCode", order.Text("cCusCode"));
    text("cCusName", order.Text("cCusName"));
    text("cType", type);
    for (const char* name : {"cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo", "cChiMa"})
      text(name, cell.Text(name));
    const long long ordered = cell.Int("nQuantity");
    line.AddMember("nJianshu", static_cast<int64_t>(ordered), alloc);
    line.AddMember("nunSend", static_cast<int64_t>(ordered - booked[keyOf(cell)]), alloc);
    out.PushBack(line, alloc);
  }
  return MakeSuccess(&out);
}

// The booked lines of the documents whose kind `listed` takes, as FgMovingLines describes.
template <class Listed>
std::vector<Row> LinesOfDocuments(Stores& stores, const std::string& warehouse,
                                  const std::vector<std::pair<const char*, std::string>>& filters, Listed listed) {
  // The warehouses of the listed documents, by code: all of them for every line, else only those
  // the filtered lines name (a stock row's lines are few, the documents many).
  std::map<std::string, std::optional<std::string>> warehouseOf;
  if (filters.empty())
    for (const Row& header : stores.Rows(kSfDocument, {}))
      if (listed(header.Text("cType"))) warehouseOf.emplace(header.Text("cCode"), header.Text("cCangKu"));
  std::vector<Row> kept;
  for (Row& line : stores.Rows(kSfLine, filters)) {
    const std::string code = line.Text("cSFMgnCode");
    auto at = warehouseOf.find(code);
    if (at == warehouseOf.end() && !filters.empty()) {
      std::optional<std::string> moving;
      for (const Row& header : stores.Rows(kSfDocument, {{"cCode", code}}))
        if (listed(header.Text("cType"))) moving = header.Text("cCangKu");
      at = warehouseOf.emplace(code, std::move(moving)).first;
    }
    if (at == warehouseOf.end() || !at->second) continue;
    // A line saved through the batch page keeps the warehouse it was saved with.
    const std::string booked = line.Text("cCangKu").empty() ? *at->second : line.Text("cCangKu");
    if (!warehouse.empty() && booked != warehouse) continue;
    if (line.Int("bPending") != 0) continue;  // saved, booked when its document is verified
    SetId(line);
    kept.push_back(std::move(line));
  }
  return kept;
}

}  // namespace

std::vector<Row> FgMovingLines(Stores& stores, const std::string& warehouse,
                               const std::vector<std::pair<const char*, std::string>>& filters) {
  return LinesOfDocuments(stores, warehouse, filters, [](const std::string& type) { return FgStockSign(type) != 0; });
}

std::vector<Row> FgBookedLines(Stores& stores, const std::string& warehouse,
                               const std::vector<std::pair<const char*, std::string>>& filters) {
  return LinesOfDocuments(stores, warehouse, filters,
                          [](const std::string& type) { return FgStockSign(type) != 0 || type == "FH"; });
}

std::vector<std::pair<const char*, std::string>> FgPositionFilters(Context& c) {
  std::vector<std::pair<const char*, std::string>> filters = {{"cKuanhao", NeedParam(c, "cKuanhao")}};
  for (const char* name : {"cMainClrName", "cMatchClrName", "cChiMa"})
    if (c.Param(name)) filters.emplace_back(name, ParamText(c, name));
  // The page sends 1 when its list counts per issuer, the opposite of the list's own flag.
  if (ParamIntOr(c, "bFDF", 0) == 1) filters.emplace_back("cCusCode", ParamText(c, "cCusCode"));
  return filters;
}

namespace {

// GET /order/cy/inv/detail: the booked lines behind one stock position, its shipments with them.
Reply StockDetail(Context& c) {
  Stores stores = StoresOf(c);
  // "全部" is every warehouse, as on every stock route.
  const std::string warehouse = ParamText(c, "cCangku");
  auto lines = FgBookedLines(stores, warehouse == "全部" ? std::string() : warehouse, FgPositionFilters(c));
  return ArrayReply(lines);
}

// GET /order/cy/inv/jianshu/2: the stock of one style in one warehouse, one line per colours and
// size with its pieces (issuers merged).
Reply StylePieces(Context& c) {
  Stores stores = StoresOf(c);
  std::vector<std::pair<const char*, std::string>> filters = {{"cKuanhao", NeedParam(c, "cKuanhao")}};
  const std::string warehouse = ParamText(c, "cCangku");
  if (!warehouse.empty()) filters.emplace_back("cCangKu", warehouse);
  std::map<std::vector<std::string>, size_t> index;
  std::vector<Row> lines;
  for (Row& row : stores.Rows(kFgStock, filters)) {
    std::vector<std::string> key;
    for (const char* name :
         {"cCangKu", "cMainClrName", "cMainClrCylinder", "cMatchClrName", "cMatchClrCylinder", "cChiMa"})
      key.push_back(row.Text(name));
    auto [at, added] = index.emplace(key, lines.size());
    if (added) {
      row.doc.RemoveMember("bAuto");
      lines.push_back(std::move(row));
      continue;
    }
    Row& into = lines[at->second];
    into.doc["nJianshu"].SetInt64(into.Int("nJianshu") + row.Int("nJianshu"));
  }
  for (Row& line : lines) SetId(line);
  return ArrayReply(lines);
}

// The delete right of a document kind's page (入库 132, 出库 133, 发货 137, 退货 138) or of its
// batch page (101 for stock-ins and stock-outs, 103 for shipments and returns).
bool HoldsLineDeleteRight(Context& c, const std::string& type) {
  if (type == "RK") return SessionHoldsAnyFeature(c, {132, 101});
  if (type == "CK") return SessionHoldsAnyFeature(c, {133, 101});
  if (type == "FH") return SessionHoldsAnyFeature(c, {137, 103});
  if (type == "TH") return SessionHoldsAnyFeature(c, {138, 103});
  return SessionHoldsAnyFeature(c, {132, 133, 137, 138, 101, 103});
}

// POST /order/cy/del/child: {cmemo, coperator, csfcode, cucode, ids}: the document's lines that
// wait for verification deleted through the ledger (kept with the memo, operator and time);
// cucode must be the session's factory.
Reply DeleteDocumentLines(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  if (BodyText(body, "cucode") != c.factory) throw RequestError("cucode 与登录的工厂不符", kCodeForbidden);
  const std::string code = Trim(BodyText(body, "csfcode"));
  if (code.empty()) throw RequestError("csfcode 不能为空");
  const rapidjson::Value* ids = BodyMember(body, "ids");
  if (!ids || !ids->IsArray()) throw RequestError("ids 必须是数组");
  std::vector<long long> chosen;
  for (const auto& id : ids->GetArray()) {
    if (!id.IsInt64()) throw RequestError("ids 的元素必须是整数");
    chosen.push_back(id.GetInt64());
  }
  Stores stores = StoresOf(c);
  const auto headers = stores.Rows(kSfDocument, {{"cCode", code}});
  if (headers.empty()) throw RequestError("单据不存在: " + code, kCodeRefused);
  // An id that is no line of the document, or a line already booked, refuses them all; an
  // automatic stock-out is withdrawn only while no saved line names it.
  const bool automatic = FgLedger::IsAutoStockOutCode(code);
  // Without the delete right of the document's kind, a user takes back only what they entered:
  // lines of their own open document, or their own automatic stock-outs.
  const bool mayDelete = HoldsLineDeleteRight(c, headers.front().Text("cType"));
  const std::string user = SessionUser(c);
  if (!mayDelete && !automatic && headers.front().Text("cMaker") != user)
    throw RequestError("无权删除他人单据的明细：需要该单据类别的删除权限", kCodeForbidden);
  for (long long id : chosen) {
    auto stored = stores.Of(kSfLine).Get(id);
    rapidjson::Document line;
    if (stored) line.Parse(stored->json.c_str(), stored->json.size());
    if (!stored || !line.IsObject() || BodyText(line, "cSFMgnCode") != code)
      throw RequestError("明细 " + IntText(id) + " 不属于单据 " + code, kCodeRefused);
    const auto pending = line.FindMember("bPending");
    const bool booked = pending == line.MemberEnd() || !pending->value.IsInt64() || pending->value.GetInt64() == 0;
    if (booked && !automatic) throw RequestError("明细 " + IntText(id) + " 已审核，不能删除", kCodeRefused);
    if (automatic && !stores.Rows(kSfLine, {{"nSFRecordsID", IntText(id)}}).empty())
      throw RequestError("自动出库明细 " + IntText(id) + " 已发货，不能撤回", kCodeRefused);
    if (automatic && !mayDelete && BodyText(line, "cMaker") != user)
      throw RequestError("无权撤回他人的自动出库：需要出库的删除权限", kCodeForbidden);
  }
  // The deletion is recorded under the session's user, whatever the body names.
  const FgLedger::Deletion why{BodyText(body, "cmemo"), user};
  const long long deleted = FgLedger(stores).DeleteLines(code, chosen, why);
  for (const Row& header : stores.Rows(kSfDocument, {{"cCode", code}})) StoreDocumentSums(stores, c.factory, header);
  return MakeSuccessRaw(IntText(deleted));
}

// ---- stock takings ----------------------------------------------------------------------------

Reply CheckState(Context& c) {
  Stores stores = StoresOf(c);
  return MakeSuccessRaw(FgLedger(stores).StockTakingOpen() ? "1" : "0");
}

Reply StockTakings(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = stores.Rows(kFgStockTaking, {});
  std::reverse(rows.begin(), rows.end());
  for (Row& row : rows) SetId(row);
  return ArrayReply(rows);
}

// The taking's lines as the store gives them, in id order, with no document parsed (a taking
// holds a line per stock position: tens of thousands), into a reply made large enough for them
// once the first is read; their number is counted again only after a write.
Reply StockTakingLines(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kFgStockTakingLine);
  RecordQuery query;
  AddCondition(query, MakeCondition(store.GetFamily(), "id_Inventory", IntText(NeedParamInt(c, "id")), false));
  const long long lines = store.CountKept(query);
  return MakeSuccessWith([&](std::string& out) { store.AppendSelected(query, out, lines); });
}

// ---- the stock board by style -----------------------------------------------------------------

struct BoardStyle {
  std::string style;
  long long pieces = 0;
  double weight = 0, amount = 0;
  long long colours = 0, sizes = 0;  // the numbers of its colour pairs and sizes
};

// Whether the board kept beside the stock rows answers the query: conditions on whole styles
// only (a style's text, never the empty one, which a style of no text shares), in the order of
// the styles' first rows.
bool BoardKeptFor(const RecordQuery& query) {
  if (query.sortField || query.descending) return false;
  for (const auto& group : query.groups)
    for (const Condition& condition : group)
      if (condition.field->name != "cKuanhao" || condition.text.empty() ||
          (!condition.fuzzy && condition.compare != Compare::Equal && condition.compare != Compare::Same))
        return false;
  return true;
}

// The styles of the kept board, read in the order of their first rows.
void KeptBoardStyles(Context& c, RecordStore& stock, const RecordQuery& query, std::vector<BoardStyle>& styles) {
  const RecordStore::Clauses clauses = stock.ClausesOf(query);
  auto stmt = c.db.Prepare(std::string("SELECT s_cKuanhao, pieces, amount, weight, colours, sizes FROM ") +
                           kFgStockBoard + " INDEXED BY " + kFgStockBoard + "_first" + clauses.where + clauses.orderBy);
  stock.BindClauses(stmt, clauses, 2);
  while (stmt.Step())
    styles.push_back({stmt.Text(0), stmt.Int(1), stmt.Real(3), stmt.Real(2), stmt.Int(4), stmt.Int(5)});
}

// The styles worked out from the stock rows' columns, in the order of their first rows.
void ScannedBoardStyles(RecordStore& stock, const RecordQuery& query, std::vector<BoardStyle>& styles) {
  std::vector<const FieldDef*> fields;
  for (const char* name :
       {"cKuanhao", "nJianshu", "fAllAmount", "fAllWeight", "cMainClrName", "cMatchClrName", "cChiMa"})
    fields.push_back(stock.GetFamily().Find(name));
  std::unordered_map<std::string, size_t> index;
  struct Keys {
    std::unordered_set<std::string> colours;  // main and match colour joined by \x1f
    std::unordered_set<std::string> sizes;
  };
  std::vector<Keys> keys;
  std::string text;
  stock.EachRow(
      query, fields,
      [&](const Statement& row) {
        const auto column = [&row](int at) { return row.IsText(at) ? row.TextView(at) : std::string_view(); };
        text.assign(column(1));
        auto [at, added] = index.emplace(text, styles.size());
        if (added) {
          styles.emplace_back();
          styles.back().style = text;
          keys.emplace_back();
        }
        BoardStyle& s = styles[at->second];
        Keys& k = keys[at->second];
        s.pieces += row.Int(2);
        s.amount += row.Real(3);
        s.weight += row.Real(4);
        text.assign(column(5)).append(1, '\x1f').append(column(6));
        if (!k.colours.contains(text)) k.colours.insert(text);
        text.assign(column(7));
        if (!k.sizes.contains(text)) k.sizes.insert(text);
      },
      true);
  for (size_t i = 0; i < styles.size(); ++i) {
    styles[i].colours = static_cast<long long>(keys[i].colours.size());
    styles[i].sizes = static_cast<long long>(keys[i].sizes.size());
  }
}

// The board's styles in the order of their first stock row, with their sums and the numbers of
// the colour pairs and sizes of each. Kept between requests while nothing is written: the count
// and the page of one search read the stock rows once.
std::shared_ptr<const std::vector<BoardStyle>> BoardStyles(Context& c) {
  Stores stores = StoresOf(c);
  RecordStore& stock = stores.Of(kFgStock);
  RecordQuery query;
  const auto& body = c.Json(true);
  if (!body.IsNull()) ReadListBody(body, stock.GetFamily(), query);
  const std::string style = Trim(ParamText(c, "cKuanhao")), warehouse = Trim(ParamText(c, "cCangku"));
  if (!style.empty()) AddCondition(query, MakeCondition(stock.GetFamily(), "cKuanhao", style, true));
  // "全部" is every warehouse, as on every stock route.
  const bool everyWarehouse = warehouse.empty() || warehouse == "全部";
  if (!everyWarehouse) AddCondition(query, MakeCondition(stock.GetFamily(), "cCangKu", warehouse, false));
  const long long showZero = ParamIntOr(c, "bShowZero", 0);
  if (showZero < 0 || showZero > 1) throw RequestError("bShowZero 须为 0 或 1");
  rapidjson::StringBuffer bodyText;
  rapidjson::Writer<rapidjson::StringBuffer> writer(bodyText);
  body.Accept(writer);
  const std::string key = "fg board\n" + c.factory + '\n' + style + '\n' + warehouse + '\n' + (showZero ? '1' : '0') +
                          '\n' + bodyText.GetString();
  if (auto kept = c.service.Kept(key, c.generation))
    return std::static_pointer_cast<const std::vector<BoardStyle>>(kept->object);
  auto styles = std::make_shared<std::vector<BoardStyle>>();
  if (everyWarehouse && BoardKeptFor(query))
    KeptBoardStyles(c, stock, query, *styles);
  else
    ScannedBoardStyles(stock, query, *styles);
  if (showZero == 0) std::erase_if(*styles, [](const BoardStyle& s) { return s.pieces == 0; });
  auto kept = std::make_shared<Service::KeptResult>();
  kept->object = styles;
  c.service.Keep(key, c.generation, std::move(kept));
  return styles;
}

Reply BoardCount(Context& c) { return MakeSuccessRaw(IntText(static_cast<long long>(BoardStyles(c)->size()))); }

// GET /order/cy/inv/list/board: a page of styles, each with its style library fields, and in
// data2 the numbers of its colours and sizes.
Reply BoardList(Context& c) {
  const auto kept = BoardStyles(c);
  const std::vector<BoardStyle>& styles = *kept;
  const auto [first, count] = Page(c, styles.size(), 10000);
  Stores stores = StoresOf(c);
  rapidjson::Document out(rapidjson::kArrayType), numbers(rapidjson::kArrayType);
  auto& alloc = out.GetAllocator();
  auto& nalloc = numbers.GetAllocator();
  for (size_t i = first; i < first + count; ++i) {
    const BoardStyle& s = styles[i];
    rapidjson::Value row(rapidjson::kObjectType);
    row.AddMember("rn", static_cast<int64_t>(i + 1), alloc);
    auto library = stores.Rows("style", {{"cStyleNo", s.style}});
    if (!library.empty()) {
      for (auto& m : library.front().doc.GetObject())
        if (m.name != "ID" && m.name != "nJianshu" && m.name != "fWeight" && m.name != "fPrice")
          row.AddMember(rapidjson::Value(m.name, alloc), rapidjson::Value(m.value, alloc), alloc);
      row.AddMember("iD", static_cast<int64_t>(library.front().id), alloc);
    } else {
      row.AddMember("iD", -1, alloc);
    }
    row.AddMember("cKuanhao", rapidjson::Value(s.style.c_str(), alloc), alloc);
    row.AddMember("nJianshu", static_cast<int64_t>(s.pieces), alloc);
    row.AddMember("fWeight", s.weight, alloc);
    row.AddMember("fPrice", s.amount, alloc);
    out.PushBack(row, alloc);
    rapidjson::Value n(rapidjson::kObjectType);
    n.AddMember("cKuanhao", rapidjson::Value(s.style.c_str(), nalloc), nalloc);
    n.AddMember("colorNum", static_cast<int64_t>(s.colours), nalloc);
    n.AddMember("sizeNum", static_cast<int64_t>(s.sizes), nalloc);
    numbers.PushBack(n, nalloc);
  }
  return MakeSuccess(&out, &numbers);
}

// ---- transfers --------------------------------------------------------------------------------

// A transfer kept as cancelled (bCancel 1) is left out of every list.
bool TransferCancelled(const Row& header) { return header.Int("bCancel") != 0; }

// The transfer query body: cucode (the session's), optional dates on dDate, the maps, paging.
struct TransferQuery {
  RecordQuery query;
  long long page = 0, size = 0;
  std::string from, to;
  // isCheck of the maps, the approval state: 0 not approved, 1 approved (any other value stored);
  // lines go by their header's. -1 for no filter.
  int approved = -1;
};

// Takes isCheck out of a map (lines have no such column; headers store values other than 1 for
// approved) into q.approved; an empty value filters nothing.
void TakeApproval(rapidjson::Value& map, TransferQuery& q) {
  const auto it = map.FindMember("isCheck");
  if (it == map.MemberEnd()) return;
  if (!it->value.IsString() && !it->value.IsInt64()) throw RequestError("isCheck 须是数字");
  const std::string value = it->value.IsString() ? Trim(std::string(it->value.GetString(), it->value.GetStringLength()))
                                                 : std::to_string(it->value.GetInt64());
  map.RemoveMember(it);
  if (value.empty()) return;
  const auto state = ParseInteger(value);
  if (!state) throw RequestError("isCheck 须是数字");
  q.approved = *state != 0 ? 1 : 0;
}

TransferQuery ReadTransferQuery(Context& c, const char* family, bool paged) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  if (BodyText(body, "cucode") != c.factory) throw RequestError("cucode 与登录的工厂不符", kCodeForbidden);
  TransferQuery q;
  rapidjson::Document maps(rapidjson::kObjectType);
  for (const char* name : {"fuzzymatchMap", "exactMatchMap", "sortMap"})
    if (const rapidjson::Value* m = BodyMember(body, name)) {
      if (!m->IsObject()) throw RequestError(std::string(name) + " 必须是对象");
      maps.AddMember(rapidjson::StringRef(name), rapidjson::Value(*m, maps.GetAllocator()), maps.GetAllocator());
    }
  for (const char* name : {"fuzzymatchMap", "exactMatchMap"})
    if (maps.HasMember(name)) TakeApproval(maps[name], q);
  Stores stores = StoresOf(c);
  ReadListBody(maps, stores.Of(family).GetFamily(), q.query);
  q.from = Trim(BodyText(body, "sDateBegin"));
  q.to = Trim(BodyText(body, "sDateEnd"));
  if (paged) {
    const rapidjson::Value* page = BodyMember(body, "nPage");
    const rapidjson::Value* size = BodyMember(body, "nSize");
    q.page = page && page->IsInt64() ? page->GetInt64() : 1;
    q.size = size && size->IsInt64() ? size->GetInt64() : 100;
    if (q.page < 1 || q.size < 0 || q.size > 10000) throw RequestError("nPage 须大于 0，nSize 须在 0 到 10000 之间");
  }
  return q;
}

// Whether a row's header decides whether it is listed: a date range, an approval state or a
// cancelled transfer (cancelled transfers and their lines are in no list).
bool HeaderListed(const Row& header, const TransferQuery& q) {
  if (TransferCancelled(header)) return false;
  const std::string day = header.Text("dDate").substr(0, 10);
  if (q.approved >= 0 && (header.Int("isCheck") != 0 ? 1 : 0) != q.approved) return false;
  return !((!q.from.empty() && day < q.from.substr(0, 10)) || (!q.to.empty() && day > q.to.substr(0, 10)));
}

// Whether the header filter may leave out a row. For lines it is whether it leaves out any
// transfer: when it leaves out none (a range over every date, say) the store counts and pages the
// lines alone.
bool NeedsHeaderFilter(Stores& stores, const char* family, const TransferQuery& q) {
  if (q.from.empty() && q.to.empty() && q.approved < 0) return !stores.Rows(kFgTransfer, {{"bCancel", "1"}}).empty();
  if (std::string_view(family) == kFgTransfer) return true;
  for (const Row& header : stores.Rows(kFgTransfer, {}))
    if (!HeaderListed(header, q)) return true;
  return false;
}

// The rows of the query, each passing its header's filter when `filtered`.
std::vector<Row> TransferRows(Context& c, const char* family, const TransferQuery& q, bool filtered) {
  Stores stores = StoresOf(c);
  auto rows = Stores::Parse(stores.Of(family).Select(q.query));
  if (filtered) {
    // A line's date and approval are its header's.
    const bool lines = std::string_view(family) != kFgTransfer;
    std::map<std::string, const Row*> headerOf;
    const auto headers = lines ? stores.Rows(kFgTransfer, {}) : std::vector<Row>{};
    for (const Row& header : headers) headerOf.emplace(header.Text("cTransferCode"), &header);
    std::erase_if(rows, [&](const Row& row) {
      const Row* header = &row;
      if (lines) {
        const auto at = headerOf.find(row.Text("cTransferCode"));
        if (at == headerOf.end()) return true;
        header = at->second;
      }
      return !HeaderListed(*header, q);
    });
  }
  for (Row& row : rows) {
    SetId(row);
    row.doc.RemoveMember("bCancel");
  }
  return rows;
}

template <bool kLines>
Reply TransferCount(Context& c) {
  const char* family = kLines ? kFgTransferLine : kFgTransfer;
  const TransferQuery q = ReadTransferQuery(c, family, false);
  Stores stores = StoresOf(c);
  // Without a header filter the store counts.
  if (!NeedsHeaderFilter(stores, family, q)) return MakeSuccessRaw(IntText(stores.Of(family).Count(q.query)));
  return MakeSuccessRaw(IntText(static_cast<long long>(TransferRows(c, family, q, true).size())));
}

template <bool kLines>
Reply TransferPage(Context& c) {
  const char* family = kLines ? kFgTransferLine : kFgTransfer;
  TransferQuery q = ReadTransferQuery(c, family, true);
  Stores stores = StoresOf(c);
  if (!NeedsHeaderFilter(stores, family, q)) {
    // Without a header filter the store reads the page alone.
    q.query.offset = (q.page - 1) * q.size;
    q.query.limit = q.size;
    auto rows = TransferRows(c, family, q, false);
    return ArrayReply(rows, 0, rows.size());
  }
  auto rows = TransferRows(c, family, q, true);
  const size_t first = std::min(rows.size(), static_cast<size_t>((q.page - 1) * q.size));
  return ArrayReply(rows, first, static_cast<size_t>(q.size));
}

// A fresh transfer code: "DB", today's date and the next number of the day ("DB20261217001").
std::string NewTransferCode(Stores& stores) {
  const std::string day = NowText().substr(0, 10);
  const std::string prefix = "DB" + day.substr(0, 4) + day.substr(5, 2) + day.substr(8, 2);
  for (int n = 1; n < 100000; ++n) {
    char code[48];
    std::snprintf(code, sizeof code, "%s%03d", prefix.c_str(), n);
    if (stores.Rows(kFgTransfer, {{"cTransferCode", code}}).empty()) return code;
  }
  throw RequestError("调拨单号已用完", kCodeRefused);
}

// GET /order/proinvtrans/get/code: the user's newest saved, unconfirmed transfer; else a fresh
// header (not stored) with a new code dated today.
Reply TransferNewCode(Context& c) {
  Stores stores = StoresOf(c);
  const std::string user = SessionUser(c);
  auto saved = stores.Rows(kFgTransfer, {{"cMaker", user}, {"isCheck", "0"}});
  std::erase_if(saved, TransferCancelled);
  if (!saved.empty()) {
    SetId(saved.back());
    saved.back().doc.RemoveMember("bCancel");
    return RowReply(saved.back());
  }
  rapidjson::Document header(rapidjson::kObjectType);
  auto& alloc = header.GetAllocator();
  auto text = [&](const char* name, const std::string& value) {
    header.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  header.AddMember("ID", 0, alloc);
  header.AddMember("isCheck", 0, alloc);
  header.AddMember("nVersion", 0, alloc);
  text("cTransferCode", NewTransferCode(stores));
  text("dDate", NowText());
  text("cMaker", user);
  text("cChecker", "");
  text("cMemo", "");
  text("cUCode", c.factory);
  text("cHandlePerson", "");
  return MakeSuccess(&header);
}

// The stored header of the code, refused when it may not change any more.
std::optional<Row> OpenTransfer(Stores& stores, const std::string& code, const char* action) {
  auto stored = stores.Rows(kFgTransfer, {{"cTransferCode", code}});
  if (stored.empty()) return std::nullopt;
  if (stored.front().Int("isCheck") != 0)
    throw RequestError("调拨单 " + code + " 已确认调拨，不能" + action, kCodeRefused);
  if (TransferCancelled(stored.front())) throw RequestError("调拨单 " + code + " 已取消，不能" + action, kCodeRefused);
  return std::move(stored.front());
}

// A refusal naming the line in data, as the page shows it after the message.
Reply LineRefusal(const std::string& mesg, const rapidjson::Value& line) {
  std::string text = "（款号:" + BodyText(line, "cKuanhao") + " 主色号:" + BodyText(line, "cMainClrName") +
                     " 配色号:" + BodyText(line, "cMatchClrName") + " 尺码:" + BodyText(line, "cChima") +
                     " 原仓库:" + BodyText(line, "cCangKu") + " 调拨仓库:" + BodyText(line, "cCangKuNew") + "）";
  rapidjson::Document data;
  data.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), data.GetAllocator());
  return MakeEnvelope(kCodeRefused, mesg, &data);
}

// The stock row a transfer line takes from (style, colours, dye lots, size, source warehouse).
std::vector<std::pair<const char*, std::string>> SourceRowKey(const rapidjson::Value& line) {
  std::vector<std::pair<const char*, std::string>> key;
  for (const char* name : {"cKuanhao", "cMainClrName", "cMainClrInfo", "cMainClrCylinder", "cMatchClrName",
                           "cMatchClrInfo", "cMatchClrCylinder"})
    key.emplace_back(name, BodyText(line, name));
  key.emplace_back("cChiMa", BodyText(line, "cChima"));
  key.emplace_back("cCangKu", BodyText(line, "cCangKu"));
  return key;
}

// POST /order/proinvtrans/save {info, listRecords}: the header stored (maker and date kept from
// the first save) and its lines replaced; with isCheck 1 the lines are booked. Refused whole,
// the line in data, for pieces of 0 or less, no target, a target equal to the source, one stock
// row twice to one target, or (when confirming) a source that holds fewer pieces.
Reply TransferSave(Context& c) {
  const rapidjson::Value& body = c.Json();
  const rapidjson::Value* info = BodyMember(body, "info");
  const rapidjson::Value* list = BodyMember(body, "listRecords");
  if (!info || !info->IsObject() || !list || !list->IsArray())
    throw RequestError("请求体须有 info 对象与 listRecords 数组");
  const std::string code = Trim(BodyText(*info, "cTransferCode"));
  if (code.empty()) throw RequestError("cTransferCode 不能为空");
  const rapidjson::Value* check = BodyMember(*info, "isCheck");
  if (check && !check->IsInt64()) throw RequestError("isCheck 须是整数");
  const bool confirm = check && check->GetInt64() != 0;
  Stores stores = StoresOf(c);
  const std::optional<Row> stored = OpenTransfer(stores, code, "修改");
  // Each save counts the transfer's version on; a copy older than the stored one (or a new one
  // whose code another user saved first) is refused. A client that sends no version is not asked.
  const long long version = stored ? stored->Int("nVersion") : 0;
  if (const rapidjson::Value* read = BodyMember(*info, "nVersion");
      read && !(read->IsInt64() && read->GetInt64() == version))
    throw RequestError("调拨单已被他人修改，请重新打开后再保存", kCodeRefused);
  const std::string user = SessionUser(c);

  std::vector<rapidjson::Document> lines;
  std::set<std::vector<std::string>> seen;
  std::map<std::vector<std::string>, long long> wanted;
  for (const auto& source : list->GetArray()) {
    if (!source.IsObject()) throw RequestError("明细须是对象");
    const rapidjson::Value* pieces = BodyMember(source, "nJianshu");
    if (!pieces || !pieces->IsInt64() || pieces->GetInt64() <= 0) return LineRefusal("存在无效件数", source);
    const std::string from = BodyText(source, "cCangKu"), to = Trim(BodyText(source, "cCangKuNew"));
    if (to.empty()) return LineRefusal("调拨仓库不能为空", source);
    if (from == to) return LineRefusal("原仓库与调拨仓库相同", source);
    std::vector<std::string> row;
    for (const auto& [name, value] : SourceRowKey(source)) row.push_back(value);
    std::vector<std::string> key = row;
    key.push_back(to);
    if (!seen.insert(key).second) return LineRefusal("相同库存新仓库只允许调拨一次", source);
    wanted[row] += pieces->GetInt64();
    rapidjson::Document line;
    line.CopyFrom(source, line.GetAllocator());
    auto& alloc = line.GetAllocator();
    line.RemoveMember("ID");
    line.RemoveMember("nStockNum");
    line.RemoveMember("cTransferCode");
    line.AddMember("cTransferCode", rapidjson::Value(code.c_str(), alloc), alloc);
    line.RemoveMember("cMaker");
    line.AddMember("cMaker", rapidjson::Value(user.c_str(), alloc), alloc);
    lines.push_back(std::move(line));
  }
  if (lines.empty()) throw RequestError("无有效数据");
  if (confirm)
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto key = SourceRowKey(lines[i]);
      std::vector<std::string> row;
      for (const auto& [name, value] : key) row.push_back(value);
      long long held = 0;
      for (const Row& stock : stores.Rows(kFgStock, key)) held += std::max(0LL, stock.Int("nJianshu"));
      if (held < wanted[row]) return LineRefusal("调出仓库存不足(" + std::to_string(held) + ")", lines[i]);
    }

  rapidjson::Document header(rapidjson::kObjectType);
  auto& alloc = header.GetAllocator();
  auto text = [&](const char* name, const std::string& value) {
    header.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
  };
  text("cTransferCode", code);
  text("dDate", stored ? stored->Text("dDate") : NowText());
  text("cMaker", stored && !stored->Text("cMaker").empty() ? stored->Text("cMaker") : user);
  text("cChecker", confirm ? user : "");
  text("cMemo", BodyText(*info, "cMemo"));
  text("cHandlePerson", BodyText(*info, "cHandlePerson"));
  header.AddMember("isCheck", confirm ? 1 : 0, alloc);
  header.AddMember("bCancel", 0, alloc);
  header.AddMember("nVersion", static_cast<int64_t>(version + 1), alloc);
  const long long id = StoreRecord(stores.Of(kFgTransfer), header, c.factory, stored ? stored->id : 0);
  RecordStore& lineStore = stores.Of(kFgTransferLine);
  for (const Row& old : stores.Rows(kFgTransferLine, {{"cTransferCode", code}})) lineStore.Delete(old.id);
  FgLedger ledger(stores);
  for (rapidjson::Document& line : lines) {
    if (confirm)
      ledger.BookTransferLine(line);
    else
      StoreRecord(lineStore, line, c.factory, 0);
  }
  return MakeSuccessRaw(IntText(id));
}

// POST /order/proinvtrans/cancel (the header): an unconfirmed transfer kept as cancelled (one not
// saved yet is stored so, and its code is not given again); a confirmed one refused.
Reply TransferCancel(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsObject()) throw RequestError("请求体必须是 JSON 对象");
  const std::string code = Trim(BodyText(body, "cTransferCode"));
  if (code.empty()) throw RequestError("cTransferCode 不能为空");
  Stores stores = StoresOf(c);
  const std::optional<Row> stored = OpenTransfer(stores, code, "取消");
  rapidjson::Document header(rapidjson::kObjectType);
  auto& alloc = header.GetAllocator();
  header.AddMember("bCancel", 1, alloc);
  if (!stored) {
    auto text = [&](const char* name, const std::string& value) {
      header.AddMember(rapidjson::StringRef(name), rapidjson::Value(value.c_str(), alloc), alloc);
    };
    text("cTransferCode", code);
    text("dDate", NowText());
    text("cMaker", SessionUser(c));
    text("cMemo", BodyText(body, "cMemo"));
    text("cHandlePerson", BodyText(body, "cHandlePerson"));
    header.AddMember("isCheck", 0, alloc);
  }
  return MakeSuccessRaw(IntText(StoreRecord(stores.Of(kFgTransfer), header, c.factory, stored ? stored->id : 0)));
}

// ---- test routes ------------------------------------------------------------------------------

// POST /basic/test/fg/lines/book: {"cCode": document, "lines": [...]}: the lines booked onto the
// stored document through the ledger; their ids.
Reply TestBookLines(Context& c) {
  const rapidjson::Value& body = c.Json();
  const rapidjson::Value* lines = BodyMember(body, "lines");
  if (!body.IsObject() || !lines || !lines->IsArray()) throw RequestError("请求体须有 cCode 与 lines 数组");
  Stores stores = StoresOf(c);
  auto headers = stores.Rows(kSfDocument, {{"cCode", BodyText(body, "cCode")}});
  if (headers.empty()) throw RequestError("单据不存在", kCodeRefused);
  FgLedger ledger(stores);
  rapidjson::Document out(rapidjson::kArrayType);
  for (const auto& source : lines->GetArray()) {
    rapidjson::Document line;
    line.CopyFrom(source, line.GetAllocator());
    const auto pieces = line.IsObject() ? line.FindMember("nJianshu") : line.MemberEnd();
    if (!line.IsObject() || pieces == line.MemberEnd() || !pieces->value.IsInt64())
      throw RequestError("明细须有整数 nJianshu");
    out.PushBack(static_cast<int64_t>(ledger.BookLine(headers.front(), line)), out.GetAllocator());
  }
  return MakeSuccess(&out);
}

// POST /basic/test/fg/transfer: {"header": {...}, "lines": [...]}: the transfer stored and its
// lines booked through the ledger; the header's id.
Reply TestTransfer(Context& c) {
  const rapidjson::Value& body = c.Json();
  const rapidjson::Value* header = BodyMember(body, "header");
  const rapidjson::Value* lines = BodyMember(body, "lines");
  if (!header || !header->IsObject() || !lines || !lines->IsArray())
    throw RequestError("请求体须有 header 对象与 lines 数组");
  const std::string code = Trim(BodyText(*header, "cTransferCode"));
  if (code.empty()) throw RequestError("cTransferCode 不能为空");
  Stores stores = StoresOf(c);
  FgLedger ledger(stores);
  const long long id = StoreRecord(stores.Of(kFgTransfer), *header, c.factory, 0);
  for (const auto& source : lines->GetArray()) {
    rapidjson::Document line;
    line.CopyFrom(source, line.GetAllocator());
    if (!line.IsObject()) throw RequestError("明细须是对象");
    line.RemoveMember("cTransferCode");
    line.AddMember("cTransferCode", rapidjson::Value(code.c_str(), line.GetAllocator()), line.GetAllocator());
    ledger.BookTransferLine(line);
  }
  return MakeSuccessRaw(IntText(id));
}

// POST /basic/test/fg/transfer/bulk {"documents": n, "lines": m}: n confirmed transfers
// "BULK000001"… dated over the last days and m lines spread over them, stored without booking
// (for the benchmarks), at most 100,000 transfers and 1,000,000 lines; the number of lines stored.
constexpr long long kMostBulkDocuments = 100000, kMostBulkLines = 1000000;

Reply TestTransferBulk(Context& c) {
  const rapidjson::Value& body = c.Json();
  const rapidjson::Value* documents = BodyMember(body, "documents");
  const rapidjson::Value* lines = BodyMember(body, "lines");
  if (!documents || !documents->IsInt64() || !lines || !lines->IsInt64() || documents->GetInt64() <= 0 ||
      documents->GetInt64() > kMostBulkDocuments || lines->GetInt64() < 0 || lines->GetInt64() > kMostBulkLines)
    throw RequestError("请求体须有 documents（1 到 " + std::to_string(kMostBulkDocuments) + "）与 lines（0 到 " +
                       std::to_string(kMostBulkLines) + "）");
  Stores stores = StoresOf(c);
  RecordStore& headers = stores.Of(kFgTransfer);
  RecordStore& lineStore = stores.Of(kFgTransferLine);
  const long long n = documents->GetInt64(), m = lines->GetInt64();
  const std::string day = NowText().substr(0, 10);
  auto codeOf = [](long long i) {
    char code[32];
    std::snprintf(code, sizeof code, "BULK%06lld", i + 1);
    return std::string(code);
  };
  for (long long i = 0; i < n; ++i) {
    rapidjson::Document header(rapidjson::kObjectType);
    auto& alloc = header.GetAllocator();
    const std::string code = codeOf(i);
    header.AddMember("cTransferCode", rapidjson::Value(code.c_str(), alloc), alloc);
    header.AddMember("dDate", rapidjson::Value((day + " 08:00:00").c_str(), alloc), alloc);
    header.AddMember("cMaker", "admin", alloc);
    header.AddMember("cChecker", "admin", alloc);
    header.AddMember("isCheck", i % 2 == 0 ? 1 : 0, alloc);
    StoreRecord(headers, header, c.factory, 0);
  }
  for (long long j = 0; j < m; ++j) {
    rapidjson::Document line(rapidjson::kObjectType);
    auto& alloc = line.GetAllocator();
    const std::string code = codeOf(j % n), style = "BK" + std::to_string(j % 500);
    line.AddMember("cTransferCode", rapidjson::Value(code.c_str(), alloc), alloc);
    line.AddMember("cKuanhao", rapidjson::Value(style.c_str(), alloc), alloc);
    line.AddMember("cMainClrName", "C01", alloc);
    line.AddMember("cChima", "M", alloc);
    line.AddMember("cCangKu", "A仓", alloc);
    line.AddMember("cCangKuNew", "B仓", alloc);
    line.AddMember("nJianshu", static_cast<int64_t>(1 + j % 9), alloc);
    StoreRecord(lineStore, line, c.factory, 0);
  }
  return MakeSuccessRaw(IntText(m));
}

// GET /basic/test/fg/lines/deleted (cSFCode): the document's deleted lines as kept.
Reply TestDeletedLines(Context& c) {
  Stores stores = StoresOf(c);
  auto rows = stores.Rows(kSfLineDeleted, {{"cSFMgnCode", NeedParam(c, "cSFCode")}});
  for (Row& row : rows) SetId(row);
  return ArrayReply(rows);
}

// POST /basic/test/fg/stocktaking/open (cMemo) and /close: a stock taking started (refused while
// one is open) or the open one ended; the stock taking's id.
Reply TestOpenStockTaking(Context& c) {
  Stores stores = StoresOf(c);
  if (FgLedger(stores).StockTakingOpen()) throw RequestError(kStockTakingRefused, kCodeRefused);
  rapidjson::Document taking(rapidjson::kObjectType);
  auto& alloc = taking.GetAllocator();
  taking.AddMember("dDateStart", rapidjson::Value(NowText().c_str(), alloc), alloc);
  taking.AddMember("dDateEnd", "", alloc);
  taking.AddMember("cMaker", rapidjson::Value(SessionUser(c).c_str(), alloc), alloc);
  taking.AddMember("cMemo", rapidjson::Value(ParamText(c, "cMemo").c_str(), alloc), alloc);
  return MakeSuccessRaw(IntText(StoreRecord(stores.Of(kFgStockTaking), taking, c.factory, 0)));
}

Reply TestCloseStockTaking(Context& c) {
  Stores stores = StoresOf(c);
  for (const Row& taking : stores.Rows(kFgStockTaking, {{"dDateEnd", ""}})) {
    rapidjson::Document change(rapidjson::kObjectType);
    change.AddMember("dDateEnd", rapidjson::Value(NowText().c_str(), change.GetAllocator()), change.GetAllocator());
    StoreRecord(stores.Of(kFgStockTaking), change, c.factory, taking.id);
    return MakeSuccessRaw(IntText(taking.id));
  }
  throw RequestError("没有进行中的盘点", kCodeRefused);
}

}  // namespace

// The seed's stock takings ({"header", "lines"}) and transfers ({"header", "lines"}, booked).
void SeedFgStock(Connection& db, const RouteTable& routes, const std::string& factory, const rapidjson::Value* takings,
                 const rapidjson::Value* transfers) {
  Stores stores(db, routes, factory);
  if (takings && takings->IsArray())
    for (const auto& taking : takings->GetArray()) {
      const long long id = StoreRecord(stores.Of(kFgStockTaking), taking["header"], factory, 0);
      for (const auto& source : taking["lines"].GetArray()) {
        rapidjson::Document line;
        line.CopyFrom(source, line.GetAllocator());
        line.AddMember("id_Inventory", static_cast<int64_t>(id), line.GetAllocator());
        StoreRecord(stores.Of(kFgStockTakingLine), line, factory, 0);
      }
    }
  FgLedger ledger(stores);
  if (transfers && transfers->IsArray())
    for (const auto& transfer : transfers->GetArray()) {
      StoreRecord(stores.Of(kFgTransfer), transfer["header"], factory, 0);
      // A saved, unconfirmed transfer keeps its lines unbooked.
      const auto check = transfer["header"].FindMember("isCheck");
      const bool booked =
          check == transfer["header"].MemberEnd() || !check->value.IsInt64() || check->value.GetInt64() != 0;
      for (const auto& source : transfer["lines"].GetArray()) {
        rapidjson::Document line;
        line.CopyFrom(source, line.GetAllocator());
        if (booked)
          ledger.BookTransferLine(line);
        else
          StoreRecord(stores.Of(kFgTransferLine), line, factory, 0);
      }
    }
}

void RegisterFgStockHandlers(CustomHandlers& handlers) {
  handlers["fgMainInfo"] = {MainInfo, true};
  handlers["fgNewCode"] = {NewCode, true};
  handlers["fgDocumentLines"] = {DocumentLines, false};
  handlers["fgUnsentNum"] = {UnsentNum, false};
  handlers["fgStockDetail"] = {StockDetail, false};
  handlers["fgStylePieces"] = {StylePieces, false};
  handlers["fgDeleteLines"] = {DeleteDocumentLines, true};
  handlers["fgCheckState"] = {CheckState, false};
  handlers["fgStockTakings"] = {StockTakings, false};
  handlers["fgStockTakingLines"] = {StockTakingLines, false};
  handlers["fgBoardCount"] = {BoardCount, false};
  handlers["fgBoardList"] = {BoardList, false};
  handlers["fgTransferCount"] = {TransferCount<false>, false};
  handlers["fgTransferPage"] = {TransferPage<false>, false};
  handlers["fgTransferLineCount"] = {TransferCount<true>, false};
  handlers["fgTransferLinePage"] = {TransferPage<true>, false};
  handlers["fgTransferNewCode"] = {TransferNewCode, false};
  handlers["fgTransferSave"] = {TransferSave, true};
  handlers["fgTransferCancel"] = {TransferCancel, true};
  handlers["testFgTransferBulk"] = {TestTransferBulk, true};
  handlers["testFgBookLines"] = {TestBookLines, true};
  handlers["testFgTransfer"] = {TestTransfer, true};
  handlers["testFgDeletedLines"] = {TestDeletedLines, false};
  handlers["testFgOpenStockTaking"] = {TestOpenStockTaking, true};
  handlers["testFgCloseStockTaking"] = {TestCloseStockTaking, true};
}

}  // namespace loomserve
