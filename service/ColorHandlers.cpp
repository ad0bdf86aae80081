// Colour numbers (color): lists by stock, paging, add (with the service's own numbering), change,
// price and delete, which takes the colour's stock and movements along through the yarn ledger.
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Amounts.h"
#include "OrderHandlers.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "Text.h"
#include "YarnLedger.h"

namespace loomserve {

namespace {

constexpr const char* kColor = "color";

// Colour number -> its stock over all lots, in units.
std::map<std::string, long long> ColourStock(Context& c) {
  // Weights are summed as whole ten-thousandths, so 12.5 becomes 125000 and lots that cancel out
  // give exactly 0, which the stock filters test for. A colour without stock rows has no entry.
  std::map<std::string, long long> stock;
  auto stmt = c.db.Prepare(
      "SELECT json_extract(doc, '$.cColorName'), json_extract(doc, '$.fStockWeight') FROM f_yarn_stock WHERE ucode = "
      "?");
  stmt.Bind(1, c.factory);
  while (stmt.Step()) stock[stmt.Text(0)] += std::llround(stmt.Real(1) * 10000.0);
  return stock;
}

std::string ColourNameOf(const std::string& json) {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  // A missing or non-text cColorName gives an empty name.
  const auto m = doc.FindMember("cColorName");
  return m != doc.MemberEnd() && m->value.IsString() ? m->value.GetString() : std::string();
}

// The colours of the query, sorted by number, kept by their stock: `withoutStock` only those
// without stock, `withStock` only those with some.
std::vector<StoredRecord> ColourRows(Context& c, RecordQuery query, bool withoutStock, bool withStock) {
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kColor);
  // The number is only the default order; a sort field already in the query stays.
  if (query.sortField == nullptr) query.sortField = store.GetFamily().Find("cColorName");
  std::vector<StoredRecord> all = store.Select(query);
  // Stock is read only when a filter needs it. The filter runs after Select because stock lives in
  // another table, so paging has to be applied to the result and not to the query.
  if (!withoutStock && !withStock) return all;
  const auto stock = ColourStock(c);
  std::vector<StoredRecord> kept;
  for (StoredRecord& r : all) {
    const auto found = stock.find(ColourNameOf(r.json));
    // A negative total counts as having stock; rows that add up to 0 count as none.
    const bool has = found != stock.end() && found->second != 0;
    if ((withoutStock && !has) || (withStock && has)) kept.push_back(std::move(r));
  }
  return kept;
}

std::string ColourJoined(const std::vector<StoredRecord>& rows, long long offset = 0, long long limit = -1) {
  std::string out = "[";
  // Stored documents are joined as text without parsing. With 25 rows, offset 20 and limit 10 give
  // rows 20 to 24; an offset past the end gives an empty array, and a negative limit means no
  // limit.
  for (long long i = offset; i < static_cast<long long>(rows.size()) && (limit < 0 || i < offset + limit); ++i) {
    if (out.size() > 1) out += ',';
    out += rows[static_cast<size_t>(i)].json;
  }
  return out + "]";
}

RecordQuery ColourNameQuery(Context& c) {
  RecordQuery q;
  const std::string name = ParamText(c, "cColorName");
  // Without a name the query has no condition and finds every colour.
  if (!name.empty()) {
    Stores stores = StoresOf(c);
    AddCondition(q, MakeCondition(stores.Of(kColor).GetFamily(), "cColorName", name, false));
  }
  return q;
}

// GET cColorName (exact, optional), bJustShowZero (1: only colours without stock).
Reply ColorList(Context& c) {
  return MakeSuccessRaw(ColourJoined(ColourRows(c, ColourNameQuery(c), ParamFlag(c, "bJustShowZero"), false)));
}

// GET bShowZero (0: only colours with stock).
Reply ColorList2(Context& c) {
  // Only an explicit 0 filters; a missing parameter lists the colours with and without stock.
  const auto show = ParamInt(c, "bShowZero");
  return MakeSuccessRaw(ColourJoined(ColourRows(c, RecordQuery(), false, show.has_value() && *show == 0)));
}

RecordQuery ColourBodyQuery(Context& c, ListBody* body) {
  RecordQuery q;
  const auto& json = c.Json(true);
  // A null body means no conditions. Callers that need no statistics pass a null pointer for body,
  // and the query is filled all the same.
  if (!json.IsNull()) {
    Stores stores = StoresOf(c);
    ListBody read = ReadListBody(json, stores.Of(kColor).GetFamily(), q);
    if (body) *body = std::move(read);
  }
  return q;
}

// GET bjustShowZero (+ list body): the number of colours the paging list gives.
Reply ColorPagingCount(Context& c) {
  // The rows are loaded and counted because the stock filter is applied to them in memory.
  return MakeSuccessRaw(
      std::to_string(ColourRows(c, ColourBodyQuery(c, nullptr), ParamFlag(c, "bjustShowZero"), false).size()));
}

// GET bJustShowZero, nPage, nSize (+ list body, data2 for its statistics).
Reply ColorPagingList(Context& c) {
  ListBody body;
  const RecordQuery q = ColourBodyQuery(c, &body);
  const auto rows = ColourRows(c, q, ParamFlag(c, "bJustShowZero"), false);
  // Paging is kept in a query of its own. Set in q, it would cut the page before the stock filter
  // and return pages with too few colours.
  RecordQuery paging;
  ReadPaging(c.Param("nPage"), c.Param("nSize"), paging);
  std::string data2;
  // The statistics are computed from q, so they do not depend on the page asked for.
  if (!body.statistics.empty()) {
    Stores stores = StoresOf(c);
    data2 = "[" + stores.Of(kColor).Totals(q, body.statistics) + "]";
  }
  return MakeSuccessRaw(ColourJoined(rows, paging.offset, paging.limit.value_or(-1)), data2);
}

rapidjson::Document ColourBodyCopy(Context& c) {
  const rapidjson::Value& body = YarnBodyObject(c);
  rapidjson::Document doc;
  // Handlers fill defaults into this copy and leave the request's parsed body as it was.
  doc.CopyFrom(body, doc.GetAllocator());
  return doc;
}

// The value is copied into the document's allocator, so a caller may pass a temporary or reuse its
// buffer.
void ColourSetText(rapidjson::Document& doc, const char* name, const std::string& text) {
  auto& alloc = doc.GetAllocator();
  if (auto m = doc.FindMember(name); m != doc.MemberEnd())
    m->value.SetString(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), alloc);
  else
    doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(text.c_str(), alloc), alloc);
}

// POST a colour record; with bAutoCode 1 the service gives the number ("SH" and five digits,
// the first one free). The new record's id.
Reply ColorAdd(Context& c) {
  rapidjson::Document doc = ColourBodyCopy(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kColor);
  const rapidjson::Value* autoCode = YarnMember(doc, "bAutoCode");
  // Any non-zero number turns numbering on; true or a text does not.
  if (autoCode != nullptr && autoCode->IsNumber() && autoCode->GetDouble() != 0) {
    char name[32];
    // Tries numbers upward from 1 with one lookup each, so gaps are filled: with SH00001 and
    // SH00003 taken, the new colour gets SH00002. Five digits are a minimum width, and 100000
    // would simply be longer.
    for (int n = 1;; ++n) {
      std::snprintf(name, sizeof name, "SH%05d", n);
      if (!FindRecord(store, "cColorName", name)) break;
    }
    // Replaces a number the body may have sent along.
    ColourSetText(doc, "cColorName", name);
  }
  // Checked after the numbering, so an automatic colour may come without a name. Spaces alone
  // count as empty.
  if (Trim(YarnMemberText(doc, "cColorName")).empty()) throw RequestError("cColorName 不能为空");
  if (YarnMemberText(doc, "cCreateTime").empty()) ColourSetText(doc, "cCreateTime", NowText());
  if (YarnMemberText(doc, "cMaker").empty() && c.session) ColourSetText(doc, "cMaker", c.session->loginId);
  return YarnIdReply(StoreRecord(store, doc, c.factory, 0));
}

bool ColourHasYarn(Context& c, const std::string& colour) {
  // Movements count too, so a colour whose stock has been used up still reports true. The cheaper
  // answer from stock comes first and skips the movement lookups.
  if (!YarnStockRows(c, colour, nullptr).empty()) return true;
  Stores stores = StoresOf(c);
  return !stores.Rows(kYarnInout, {{"cColorName", colour}}).empty() ||
         !stores.Rows(kYarnMove, {{"cColorName", colour}}).empty();
}

// POST a colour record with its ID. The number of a colour that has stock or movements stays.
Reply ColorUpdate(Context& c) {
  rapidjson::Document doc = ColourBodyCopy(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kColor);
  const long long id = RecordIdOf(store.GetFamily(), doc);
  // An id that is missing or not positive is never looked up and ends in the same refusal as an
  // unknown one.
  const auto old = id > 0 ? store.Get(id) : std::nullopt;
  if (!old) throw RequestError("色号不存在", kCodeRefused);
  const std::string before = ColourNameOf(old->json);
  // A body without cColorName leaves the number alone and so passes the check below.
  const std::string renamed = YarnMember(doc, "cColorName") ? YarnMemberText(doc, "cColorName") : before;
  // Stock and movements refer to a colour by its number text, not by id; renaming a used colour
  // would cut them off from it. Its other members may still change.
  if (renamed != before && ColourHasYarn(c, before))
    throw RequestError("色号" + before + "已有库存或出入库记录，不能修改色号", kCodeRefused);
  return YarnIdReply(StoreRecord(store, doc, c.factory, id));
}

// POST cColorName, cColorInfo, fUnitPrice: the colour's unit price.
Reply ColorUpdatePrice(Context& c) {
  const std::string name = NeedParam(c, "cColorName");
  const std::string priceText = NeedParam(c, "fUnitPrice");
  char* end = nullptr;
  const double price = std::strtod(priceText.c_str(), &end);
  // The whole text must be a number: 12.5kg stops at the k and is refused. strtod also accepts inf
  // and nan, which the last test catches.
  if (end == priceText.c_str() || *end != '\0' || !std::isfinite(price)) throw RequestError("fUnitPrice 不是数字");
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kColor);
  const auto found = FindRecord(store, "cColorName", name);
  if (!found) throw RequestError("色号" + name + "不存在", kCodeRefused);
  rapidjson::Document change(rapidjson::kObjectType);
  // EntryMoney checks the range and rounds to the cent, so 12.345 is stored as 12.35.
  change.AddMember("fUnitPrice", EntryMoney(price, "fUnitPrice"), change.GetAllocator());
  StoreRecord(store, change, c.factory, found->id);
  return MakeSuccessRaw("1");
}

// POST [{"cColorName","cucode"}, ...]: colours of the session's factory, deleted with their
// stock and their movements.
Reply ColorDelete(Context& c) {
  const rapidjson::Value& body = YarnBodyArray(c);
  Stores stores = StoresOf(c);
  RecordStore& store = stores.Of(kColor);
  std::vector<std::string> names;
  std::vector<long long> ids;
  // Every item is checked and resolved to its id before anything is deleted, so one bad item
  // refuses the whole list.
  for (const auto& item : body.GetArray()) {
    if (!item.IsObject()) throw RequestError("数组元素必须是对象");
    // The factory code is compared without regard to case or surrounding spaces.
    if (!AsciiIEquals(Trim(YarnMemberText(item, "cucode")), c.factory))
      throw RequestError("只能删除本厂的色号", kCodeRefused);
    const std::string name = YarnMemberText(item, "cColorName");
    if (name.empty()) throw RequestError("cColorName 不能为空");
    const auto found = FindRecord(store, "cColorName", name);
    if (!found) throw RequestError("色号" + name + "不存在", kCodeRefused);
    names.push_back(name);
    ids.push_back(found->id);
  }
  // The ledger goes first: should it throw, no colour record has been deleted yet.
  YarnLedger ledger(c);
  ledger.DeleteColours(names);
  ledger.Commit();
  for (const long long id : ids) store.Delete(id);
  return MakeSuccessRaw(std::to_string(ids.size()));
}

}  // namespace

// The flag is true for the four handlers that write and false for the four that only read.
void RegisterColorHandlers(CustomHandlers& handlers) {
  handlers["colorList"] = {ColorList, false};
  handlers["colorList2"] = {ColorList2, false};
  handlers["colorPagingCount"] = {ColorPagingCount, false};
  handlers["colorPagingList"] = {ColorPagingList, false};
  handlers["colorAdd"] = {ColorAdd, true};
  handlers["colorUpdate"] = {ColorUpdate, true};
  handlers["colorUpdatePrice"] = {ColorUpdatePrice, true};
  handlers["colorDelete"] = {ColorDelete, true};
}

}  // namespace loomserve
