// Finished-goods stock documents: headers (sf_document) and lines (sf_line) of stock-in "RK",
// stock-out "CK", shipping "FH" and return "TH" documents, the stock search and the bill print.
// Lines are booked through the finished-goods ledger (FgLedger), the only writer of stock.
#include "Envelope.h"
#include "FgLedger.h"
#include "GroupIndex.h"
#include "OrderHandlers.h"
#include "RecordHandlers.h"
#include "Text.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace loomserve {

namespace {

constexpr const char* kHeaders = kSfDocument;
constexpr const char* kLines = kSfLine;

// What a printed line carries of its processing order.
constexpr const char* kOrderTexts[] = {"cPihao",       "cNeedleType", "dRecordDate",
                                       "dJiaohuoDate", "cJiaJiMemo",  "cMainPic"};

std::string TextMember(const rapidjson::Value& object, const char* name) {
  auto it = object.FindMember(name);
  return it != object.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

void SetText(rapidjson::Document& doc, const char* name, const std::string& value) {
  auto& alloc = doc.GetAllocator();
  auto it = doc.FindMember(name);
  if (it != doc.MemberEnd())
    it->value.SetString(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), alloc);
  else
    doc.AddMember(rapidjson::Value(name, alloc), rapidjson::Value(value.c_str(), alloc), alloc);
}

void SetInt(rapidjson::Document& doc, const char* name, long long value) {
  auto it = doc.FindMember(name);
  if (it != doc.MemberEnd())
    it->value.SetInt64(value);
  else
    doc.AddMember(rapidjson::Value(name, doc.GetAllocator()), rapidjson::Value(static_cast<int64_t>(value)),
                  doc.GetAllocator());
}

// The line with its order's batch, needle type, dates, urgency, picture and (when the line has
// none) style description; a line of an unknown order keeps its own fields.
void AddOrderMembers(Stores& stores, Row& line) {
  const std::string number = line.Text("cCode");
  if (number.empty()) return;
  auto orders = stores.Rows("order", {{"cWeaveOrder", number}});
  if (orders.empty()) return;
  const Row& order = orders.front();
  for (const char* name : kOrderTexts) SetText(line.doc, name, order.Text(name));
  SetInt(line.doc, "nJiaJi", order.Int("nJiaJi"));
  if (line.Text("cKuanMemo").empty()) SetText(line.doc, "cKuanMemo", order.Text("cKuanMemo"));
}

// GET /order/printer/sf: a JSON array of document codes; the headers and lines of those of the
// session's factory, in the order of the codes. Unknown codes (and other factories') are left out.
Reply StockBillPrint(Context& c) {
  const auto& body = c.Json(true);
  if (!body.IsNull() && !body.IsArray()) throw RequestError("请求体必须是单号的 JSON 数组");
  Stores stores = StoresOf(c);
  rapidjson::Document data(rapidjson::kObjectType);
  auto& alloc = data.GetAllocator();
  rapidjson::Value headers(rapidjson::kArrayType), lines(rapidjson::kArrayType);
  std::set<std::string> done;
  if (body.IsArray()) {
    for (const auto& element : body.GetArray()) {
      if (!element.IsString()) throw RequestError("单号必须是文本");
      const std::string code = Trim(element.GetString());
      if (code.empty() || !done.insert(code).second) continue;
      auto found = stores.Rows(kHeaders, {{"cCode", code}});
      if (found.empty()) continue;
      headers.PushBack(rapidjson::Value(found.front().doc, alloc), alloc);
      for (Row& line : stores.Rows(kLines, {{"cSFMgnCode", code}})) {
        AddOrderMembers(stores, line);
        lines.PushBack(rapidjson::Value(line.doc, alloc), alloc);
      }
    }
  }
  data.AddMember("mainData", headers, alloc);
  data.AddMember("childData", lines, alloc);
  return MakeSuccess(&data);
}

}  // namespace

void SeedStockDocuments(Connection& db, const RouteTable& routes, const std::string& factory,
                        const rapidjson::Value& documents) {
  if (!documents.IsArray()) return;
  Stores stores(db, routes, factory);
  FgLedger ledger(stores);
  for (const auto& document : documents.GetArray()) {
    Row header;
    header.doc.CopyFrom(document["header"], header.doc.GetAllocator());
    long long total = 0;
    for (const auto& source : document["lines"].GetArray()) total += source["nJianshu"].GetInt64();
    SetInt(header.doc, "nSumJianshu", total);
    header.id = StoreRecord(stores.Of(kHeaders), header.doc, factory, 0);
    // Lines are booked; those of a document given as open (bIsCheck 0) wait for its verification.
    const bool open = header.doc.HasMember("bIsCheck") && header.Int("bIsCheck") == 0;
    for (const auto& source : document["lines"].GetArray()) {
      rapidjson::Document line;
      line.CopyFrom(source, line.GetAllocator());
      if (open)
        ledger.StoreLine(header, line);
      else
        ledger.BookLine(header, line);
    }
  }
}

namespace {

// ---- the stock search ---------------------------------------------------------------------

// A whole-number parameter within [low, high]; `absent` when it is missing or empty.
long long NumberParam(Context& c, const char* name, long long low, long long high, long long absent) {
  const std::string* text = c.Param(name);
  if (!text || Trim(*text).empty()) return absent;
  const auto value = ParseInteger(Trim(*text));
  if (!value || *value < low || *value > high)
    throw RequestError(std::string(name) + " 须在 " + std::to_string(low) + " 到 " + std::to_string(high) + " 之间");
  return *value;
}

long long FlagParam(Context& c, const char* name) { return NumberParam(c, name, 0, 1, 0); }

std::string TextParam(Context& c, const char* name) {
  const std::string* text = c.Param(name);
  return text ? Trim(*text) : std::string();
}

// What a stock group is told apart by, then the issuer and the sums (the store's columns).
constexpr const char* kGroupFields[] = {"cKuanhao",      "cCangKu",           "cMainClrName", "cMainClrCylinder",
                                        "cMatchClrName", "cMatchClrCylinder", "cChiMa",       "cCusCode",
                                        "nJianshu",      "fAllAmount",        "fAllWeight"};
constexpr int kKeyColumns = 7, kIssuerColumn = 8, kPiecesColumn = 9, kAmountColumn = 10, kWeightColumn = 11;
// Amounts are summed in whole cents, weights in whole 0.0001: exact whatever the order.
constexpr double kAmountUnits = 100, kWeightUnits = 10000;

// A text column as a row's Text reads its member: empty when it holds no text.
std::string_view TextColumn(const Statement& row, int column) {
  return row.IsText(column) ? row.TextView(column) : std::string_view();
}

long long Units(double value, double units) { return std::llround(value * units); }

struct StockSearch {
  RecordQuery query;
  std::string style, warehouse;
  bool showZero = false, perIssuer = false;
};

StockSearch ReadStockSearch(Context& c, const Family& family) {
  StockSearch search;
  const auto& body = c.Json(true);
  if (!body.IsNull()) ReadListBody(body, family, search.query);
  search.style = TextParam(c, "cKuanhao");
  search.warehouse = TextParam(c, "cCangku");
  if (!search.style.empty()) AddCondition(search.query, MakeCondition(family, "cKuanhao", search.style, true));
  // "全部" is every warehouse, as the lookups send it.
  if (search.warehouse == "全部") search.warehouse.clear();
  if (!search.warehouse.empty()) AddCondition(search.query, MakeCondition(family, "cCangKu", search.warehouse, false));
  search.showZero = FlagParam(c, "bShowZero") != 0;
  search.perIssuer = FlagParam(c, "bFDF") == 0;
  return search;
}

// What tells one search from another: the factory, the parameters and the body.
std::string StockSearchKey(Context& c, const StockSearch& search) {
  rapidjson::StringBuffer body;
  rapidjson::Writer<rapidjson::StringBuffer> writer(body);
  c.Json(true).Accept(writer);
  return "fg stock\n" + c.factory + '\n' + search.style + '\n' + search.warehouse + '\n' +
         (search.showZero ? '1' : '0') + (search.perIssuer ? '1' : '0') + '\n' + body.GetString();
}

// Whether the kept groups answer the search: it filters and sorts by the groups' keys only (the
// rows of a group then match together and the first of them is the one of the lowest id).
bool GroupsAnswer(const StockSearch& search) {
  const auto isKey = [&](const FieldDef* field) {
    for (int column = 1; column <= (search.perIssuer ? kIssuerColumn : kKeyColumns); ++column)
      if (field->name == kGroupFields[column - 1]) return true;
    return false;
  };
  for (const auto& group : search.query.groups)
    for (const Condition& condition : group)
      if (!isKey(condition.field)) return false;
  return search.query.sortField ? isKey(search.query.sortField) : !search.query.descending;
}

// A stock group: its first stock row, pieces, amount (cents) and weight (0.0001).
struct StockGroup {
  long long first = 0, pieces = 0, amount = 0, weight = 0;
};

// The figures of a search as kept between its count and its pages: the first stock row of each
// group (ids); each group's pieces, amount and weight, then the number of groups and styles and
// the pieces, amount and weight over every group (numbers). Groups come in the list's order;
// bShowZero 0 leaves out those of no pieces.
constexpr size_t kGroupNumbers = 3;
class StockFigures {
 public:
  explicit StockFigures(bool showZero) : showZero_(showZero), found_(std::make_shared<Service::KeptResult>()) {}

  void Add(const StockGroup& group, std::string_view style) {
    if (!showZero_ && group.pieces == 0) return;
    found_->ids.push_back(group.first);
    found_->numbers.insert(found_->numbers.end(), {static_cast<double>(group.pieces), static_cast<double>(group.amount),
                                                   static_cast<double>(group.weight)});
    if (styles_.Find(style).second) ++styleCount_;
    total_.pieces += group.pieces;
    total_.amount += group.amount;
    total_.weight += group.weight;
  }
  std::shared_ptr<const Service::KeptResult> Done() {
    found_->numbers.insert(
        found_->numbers.end(),
        {static_cast<double>(found_->ids.size()), static_cast<double>(styleCount_), static_cast<double>(total_.pieces),
         static_cast<double>(total_.amount), static_cast<double>(total_.weight)});
    return std::move(found_);
  }

 private:
  bool showZero_;
  std::shared_ptr<Service::KeptResult> found_;
  GroupIndex styles_;
  long long styleCount_ = 0;
  StockGroup total_;
};

// The groups kept beside the stock rows (fg_stock_groups_*), read in the list's order through
// the index of their first rows.
std::shared_ptr<const Service::KeptResult> KeptGroups(Context& c, RecordStore& stock, const StockSearch& search) {
  const RecordStore::Clauses clauses = stock.ClausesOf(search.query);
  const std::string table = search.perIssuer ? kFgStockGroupsIssuer : kFgStockGroupsMerged;
  auto stmt = c.db.Prepare("SELECT id, pieces, amount, weight, s_cKuanhao FROM " + table + " INDEXED BY " + table +
                           "_first" + clauses.where + clauses.orderBy);
  stock.BindClauses(stmt, clauses, 2);
  StockFigures figures(search.showZero);
  while (stmt.Step()) figures.Add({stmt.Int(0), stmt.Int(1), stmt.Int(2), stmt.Int(3)}, stmt.TextView(4));
  return figures.Done();
}

// Stock rows into groups, in the order of each group's first row: a row's key texts (kGroupFields
// up to the issuer), its pieces, amount (cents) and weight (0.0001).
class StockGrouper {
 public:
  explicit StockGrouper(bool perIssuer) : perIssuer_(perIssuer) {}

  void Add(long long id, const std::string_view* texts, long long pieces, long long amount, long long weight) {
    key_.clear();
    for (int column = 0; column < kKeyColumns; ++column) {
      key_ += texts[column];
      key_ += '\x1f';
    }
    if (perIssuer_) key_ += texts[kIssuerColumn - 1];
    const auto [at, added] = index_.Find(key_);
    if (added) {
      groups_.push_back({id});
      styles_.emplace_back(texts[0]);
    }
    StockGroup& group = groups_[at];
    group.pieces += pieces;
    group.amount += amount;
    group.weight += weight;
  }
  std::shared_ptr<const Service::KeptResult> Done(bool showZero) {
    StockFigures figures(showZero);
    for (size_t i = 0; i < groups_.size(); ++i) figures.Add(groups_[i], styles_[i]);
    return figures.Done();
  }

 private:
  bool perIssuer_;
  std::vector<StockGroup> groups_;
  std::vector<std::string> styles_;
  GroupIndex index_;
  std::string key_;
};

// The groups worked out from the stock rows' columns, in the order of each group's first row.
std::shared_ptr<const Service::KeptResult> GroupedRows(RecordStore& stock, const StockSearch& search) {
  const Family& family = stock.GetFamily();
  std::vector<const FieldDef*> fields;
  for (const char* name : kGroupFields) fields.push_back(family.Find(name));
  StockGrouper grouper(search.perIssuer);
  std::string_view texts[kIssuerColumn];
  stock.EachRow(
      search.query, fields,
      [&](const Statement& row) {
        for (int column = 1; column <= kIssuerColumn; ++column) texts[column - 1] = TextColumn(row, column);
        grouper.Add(row.Int(0), texts, row.Int(kPiecesColumn), Units(row.Real(kAmountColumn), kAmountUnits),
                    Units(row.Real(kWeightColumn), kWeightUnits));
      },
      true);
  return grouper.Done(search.showZero);
}

// Every stock row of the factory in stored order, kept while nothing is written, so that a search
// by parts of the rows' texts (the transfer page asks one for each of its lines) reads no table:
// the key texts, the two colour names, pieces, amount and weight. A member is matched as SQLite's
// LIKE '%text%' matches it: a text holding the given one, ASCII letters in either case; a missing
// member matches nothing. A member that holds anything but text or null in some row is left to
// SQLite. Each field keeps its texts once, with the rows holding each, so that a search matches
// every text once and reads only the rows of the texts its rarest part holds.
constexpr const char* kSnapshotTexts[] = {"cMainClrInfo", "cMatchClrInfo"};
constexpr int kSnapshotFields = kIssuerColumn + static_cast<int>(std::size(kSnapshotTexts));

struct StockRowsSnapshot {
  // A field's texts, number 0 for a member holding no text, and the rows of each (ascending).
  struct Field {
    std::vector<std::string> texts{std::string()};
    std::vector<std::vector<uint32_t>> rows{{}};
  };
  struct Row {
    long long id = 0, pieces = 0, amount = 0, weight = 0;
    std::array<uint32_t, kSnapshotFields> text{};  // the number of the member's text in its field
  };
  std::vector<Row> rows;
  std::array<Field, kSnapshotFields> texts;
  std::array<bool, kSnapshotFields> matchable{};
  const FieldDef* fields[kSnapshotFields] = {};
  // The last search answered from these rows, for its next count or page.
  mutable std::mutex lastMutex;
  mutable std::string lastSearch;
  mutable std::shared_ptr<const Service::KeptResult> lastFound;
};

std::shared_ptr<const StockRowsSnapshot> ReadStockRowsSnapshot(RecordStore& stock) {
  const Family& family = stock.GetFamily();
  auto snapshot = std::make_shared<StockRowsSnapshot>();
  std::vector<const FieldDef*> fields;
  for (const char* name : kGroupFields) fields.push_back(family.Find(name));
  for (const char* name : kSnapshotTexts) fields.push_back(family.Find(name));
  for (const FieldDef* field : fields)
    if (!field) return nullptr;
  // The snapshot's fields: the group texts up to the issuer, then the colour names.
  constexpr int kFirstName = static_cast<int>(std::size(kGroupFields)) + 1;
  const auto column = [](int field) { return field < kIssuerColumn ? field + 1 : kFirstName + field - kIssuerColumn; };
  for (int field = 0; field < kSnapshotFields; ++field) snapshot->fields[field] = fields[column(field) - 1];
  snapshot->matchable.fill(true);
  std::array<GroupIndex, kSnapshotFields> numbers;
  stock.EachRow(
      RecordQuery(), fields,
      [&](const Statement& row) {
        const auto at = static_cast<uint32_t>(snapshot->rows.size());
        StockRowsSnapshot::Row& made = snapshot->rows.emplace_back();
        made.id = row.Int(0);
        made.pieces = row.Int(kPiecesColumn);
        made.amount = Units(row.Real(kAmountColumn), kAmountUnits);
        made.weight = Units(row.Real(kWeightColumn), kWeightUnits);
        for (int field = 0; field < kSnapshotFields; ++field) {
          StockRowsSnapshot::Field& texts = snapshot->texts[field];
          uint32_t number = 0;
          if (row.IsText(column(field))) {
            const std::string_view text = row.TextView(column(field));
            const auto [found, added] = numbers[field].Find(text);
            number = static_cast<uint32_t>(found + 1);
            if (added) {
              texts.texts.emplace_back(text);
              texts.rows.emplace_back();
            }
          } else if (!row.IsNull(column(field))) {
            snapshot->matchable[field] = false;
          }
          made.text[field] = number;
          if (number != 0) texts.rows[number].push_back(at);
        }
      },
      true);
  return snapshot;
}

// A part of a search: the field, the text it must hold and, once worked out, which of the
// field's texts hold it.
struct SnapshotPart {
  int field = 0;
  std::string_view text;
  std::vector<char> holds;
};

// The snapshot's fields the search's conditions (each a part of a text) name, with the parts;
// false when a condition names a field the snapshot cannot match.
bool SnapshotConditions(const StockRowsSnapshot& snapshot, const StockSearch& search,
                        std::vector<SnapshotPart>& parts) {
  for (const auto& group : search.query.groups) {
    const Condition& condition = group.front();
    const auto field = std::find(std::begin(snapshot.fields), std::end(snapshot.fields), condition.field);
    if (field == std::end(snapshot.fields)) return false;
    const int at = static_cast<int>(field - std::begin(snapshot.fields));
    if (!snapshot.matchable[at]) return false;
    parts.push_back({at, condition.text, {}});
  }
  return true;
}

// The rows the search reads, ascending: those of the texts holding its rarest part (the parts of
// the fields of fewest texts matched first, up to a field of more texts than rows left), every
// row when no part narrows them. The parts matched are left with their holds.
std::vector<uint32_t> SnapshotCandidates(const StockRowsSnapshot& snapshot, std::vector<SnapshotPart>& parts) {
  std::sort(parts.begin(), parts.end(), [&](const SnapshotPart& a, const SnapshotPart& b) {
    return snapshot.texts[a.field].texts.size() < snapshot.texts[b.field].texts.size();
  });
  const SnapshotPart* rarest = nullptr;
  size_t fewest = snapshot.rows.size();
  for (SnapshotPart& part : parts) {
    const StockRowsSnapshot::Field& field = snapshot.texts[part.field];
    if (field.texts.size() >= fewest) break;
    part.holds.assign(field.texts.size(), 0);
    size_t rows = 0;
    for (size_t number = 1; number < field.texts.size(); ++number)
      if (AsciiIHolds(field.texts[number], part.text)) {
        part.holds[number] = 1;
        rows += field.rows[number].size();
      }
    if (rows < fewest) {
      fewest = rows;
      rarest = &part;
    }
  }
  std::vector<uint32_t> candidates;
  if (!rarest) {
    candidates.resize(snapshot.rows.size());
    for (size_t row = 0; row < candidates.size(); ++row) candidates[row] = static_cast<uint32_t>(row);
    return candidates;
  }
  const StockRowsSnapshot::Field& field = snapshot.texts[rarest->field];
  std::vector<const std::vector<uint32_t>*> lists;
  for (size_t number = 1; number < field.texts.size(); ++number)
    if (rarest->holds[number]) lists.push_back(&field.rows[number]);
  if (lists.size() == 1) return *lists.front();
  // The rows of several texts in stored order, through a mark per row.
  std::vector<char> marked(snapshot.rows.size(), 0);
  for (const auto* list : lists)
    for (uint32_t row : *list) marked[row] = 1;
  candidates.reserve(fewest);
  for (size_t row = 0; row < marked.size(); ++row)
    if (marked[row]) candidates.push_back(static_cast<uint32_t>(row));
  return candidates;
}

// The groups of a search by parts of the rows' texts from the kept rows; null when the kept rows
// cannot answer it. The rows are read once after a write and kept in the search's place, with
// the last search they answered.
std::shared_ptr<const Service::KeptResult> SnapshotGroups(Context& c, RecordStore& stock, const StockSearch& search,
                                                          const std::string& searchKey) {
  const bool answerable = !search.query.sortField && !search.query.descending && !search.query.limit &&
                          std::all_of(search.query.groups.begin(), search.query.groups.end(),
                                      [](const auto& group) { return group.size() == 1 && group.front().fuzzy; });
  if (!answerable) return nullptr;
  const std::string key = "fg stock rows\n" + c.factory;
  std::shared_ptr<const StockRowsSnapshot> snapshot;
  if (auto kept = c.service.Kept(key, c.generation))
    snapshot = std::static_pointer_cast<const StockRowsSnapshot>(kept->object);
  if (!snapshot) {
    snapshot = ReadStockRowsSnapshot(stock);
    if (!snapshot) return nullptr;
    auto kept = std::make_shared<Service::KeptResult>();
    kept->object = snapshot;
    c.service.Keep(key, c.generation, std::move(kept));
  }
  {
    std::lock_guard lock(snapshot->lastMutex);
    if (snapshot->lastFound && snapshot->lastSearch == searchKey) return snapshot->lastFound;
  }
  std::vector<SnapshotPart> parts;
  if (!SnapshotConditions(*snapshot, search, parts)) return nullptr;
  const std::vector<uint32_t> candidates = SnapshotCandidates(*snapshot, parts);
  StockGrouper grouper(search.perIssuer);
  std::string_view texts[kIssuerColumn];
  for (uint32_t at : candidates) {
    const StockRowsSnapshot::Row& row = snapshot->rows[at];
    const bool matches = std::all_of(parts.begin(), parts.end(), [&](const SnapshotPart& part) {
      const uint32_t number = row.text[part.field];
      if (!part.holds.empty()) return part.holds[number] != 0;
      return number != 0 && AsciiIHolds(snapshot->texts[part.field].texts[number], part.text);
    });
    if (!matches) continue;
    for (int field = 0; field < kIssuerColumn; ++field) texts[field] = snapshot->texts[field].texts[row.text[field]];
    grouper.Add(row.id, texts, row.pieces, row.amount, row.weight);
  }
  auto found = grouper.Done(search.showZero);
  std::lock_guard lock(snapshot->lastMutex);
  snapshot->lastSearch = searchKey;
  snapshot->lastFound = found;
  return found;
}

// The stock rows matching cKuanhao (a part of the style number), cCangku and the list body, one
// per style, warehouse, colours, dye lots and size (and issuer, with bFDF 0), in the body's sort
// (else stored order); bShowZero 0 leaves out groups of no pieces. A search by parts of the rows'
// texts reads the stock rows kept in memory, another one by the groups' keys the groups kept
// beside the stock, any other groups the stock rows; the figures (or the kept rows) are kept for
// the search's next count or page while nothing is written.
std::shared_ptr<const Service::KeptResult> StockGroups(Context& c, Stores& stores, StockSearch& search) {
  RecordStore& stock = stores.Of(kFgStock);
  search = ReadStockSearch(c, stock.GetFamily());
  const std::string key = StockSearchKey(c, search);
  if (auto kept = c.service.Kept(key, c.generation)) return kept;
  if (!search.query.groups.empty())
    if (auto found = SnapshotGroups(c, stock, search, key)) return found;
  auto found = GroupsAnswer(search) ? KeptGroups(c, stock, search) : GroupedRows(stock, search);
  c.service.Keep(key, c.generation, found);
  return found;
}

// The figures over the whole search: groups, styles, pieces, amount, weight.
const double* StockTotals(const Service::KeptResult& kept) { return &kept.numbers[kept.ids.size() * kGroupNumbers]; }

// GET /order/cy/inv/count: the number of stock rows of the search.
Reply StockCount(Context& c) {
  Stores stores = StoresOf(c);
  StockSearch search;
  return MakeSuccessRaw(std::to_string(StockGroups(c, stores, search)->ids.size()));
}

// GET /order/cy/inv/list: a page (nPage from 1, nSize 0 to 10,000) of the search's stock rows as
// `sfMgnInventoryDTOList`, each with its style's nStyleID, and the statistics of the whole search.
Reply StockList(Context& c) {
  const long long page = NumberParam(c, "nPage", 1, 1000000, 1), size = NumberParam(c, "nSize", 0, 10000, 10000);
  Stores stores = StoresOf(c);
  StockSearch search;
  const auto groups = StockGroups(c, stores, search);
  RecordStore& stock = stores.Of(kFgStock);
  rapidjson::Document data(rapidjson::kObjectType);
  auto& alloc = data.GetAllocator();
  rapidjson::Value rows(rapidjson::kArrayType);
  const size_t count = groups->ids.size();
  const size_t first = std::min<size_t>(count, static_cast<size_t>((page - 1) * size));
  std::unordered_map<std::string, long long> styleIds;
  for (size_t i = first; i < count && i < first + static_cast<size_t>(size); ++i) {
    const double* sums = &groups->numbers[i * kGroupNumbers];
    const StockGroup group{groups->ids[i], static_cast<long long>(sums[0]), static_cast<long long>(sums[1]),
                           static_cast<long long>(sums[2])};
    RecordQuery byId;
    AddCondition(byId, MakeCondition(stock.GetFamily(), "ID", std::to_string(group.first), false));
    std::vector<Row> found = Stores::Parse(stock.Select(byId));
    if (found.empty()) continue;
    rapidjson::Document& doc = found.front().doc;
    const std::string style = found.front().Text("cKuanhao");
    SetInt(doc, "ID", group.first);
    SetInt(doc, "nJianshu", group.pieces);
    doc.RemoveMember("fAllAmount");
    doc.RemoveMember("fAllWeight");
    doc.AddMember("fAllAmount", static_cast<double>(group.amount) / kAmountUnits, doc.GetAllocator());
    doc.AddMember("fAllWeight", static_cast<double>(group.weight) / kWeightUnits, doc.GetAllocator());
    doc.RemoveMember("bAuto");
    if (!search.perIssuer) {
      SetText(doc, "cCusCode", "");
      SetText(doc, "cCusName", "");
    }
    // the style of that number, the first stored when several hold it (asked once a number: a
    // style's stock rows come together)
    auto styleId = styleIds.find(style);
    if (styleId == styleIds.end()) {
      const auto styles = style.empty() ? std::vector<Row>() : stores.Rows("style", {{"cStyleNo", style}});
      styleId = styleIds.emplace(style, styles.empty() ? 0 : styles.front().id).first;
    }
    SetInt(doc, "nStyleID", styleId->second);
    rows.PushBack(rapidjson::Value(doc, alloc), alloc);
  }
  const double* totals = StockTotals(*groups);
  data.AddMember("sfMgnInventoryDTOList", rows, alloc);
  data.AddMember("nStyleNums", static_cast<int64_t>(totals[1]), alloc);
  data.AddMember("nStyleJianshu", static_cast<int64_t>(totals[2]), alloc);
  data.AddMember("dStyleAllAmount", totals[3] / kAmountUnits, alloc);
  data.AddMember("dStyleAllWeight", totals[4] / kWeightUnits, alloc);
  return MakeSuccess(&data);
}

}  // namespace

// GET /order/cy/inv/get/count/style: the pieces in stock of the style cKuanhao (exactly that
// number); 0 without one.
Reply StyleStockCount(Context& c) {
  const std::string style = TextParam(c, "cKuanhao");
  long long pieces = 0;
  if (!style.empty()) {
    Stores stores = StoresOf(c);
    for (const Row& row : stores.Rows("fg_stock", {{"cKuanhao", style}})) pieces += row.Int("nJianshu");
  }
  return MakeSuccessRaw(std::to_string(pieces));
}

namespace {

// POST /basic/test/stock/documents/insert: stores the body's documents ([{header, lines}], the
// seed's form) in the session's factory and books their stock. Every document is checked
// before anything is stored.
Reply TestInsertStockDocuments(Context& c) {
  const auto& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是单据的 JSON 数组");
  std::set<std::string> codes;
  Stores stores = StoresOf(c);
  for (const auto& document : body.GetArray()) {
    if (!document.IsObject() || !document.HasMember("header") || !document["header"].IsObject() ||
        !document.HasMember("lines") || !document["lines"].IsArray())
      throw RequestError("单据须有 header 对象和 lines 数组");
    const std::string code = Trim(TextMember(document["header"], "cCode"));
    if (code.empty() || !codes.insert(code).second || !stores.Rows(kHeaders, {{"cCode", code}}).empty())
      throw RequestError("单号为空或重复: " + code);
    for (const auto& line : document["lines"].GetArray()) {
      const auto pieces = line.IsObject() ? line.FindMember("nJianshu") : line.MemberEnd();
      if (!line.IsObject() || pieces == line.MemberEnd() || !pieces->value.IsInt64())
        throw RequestError("明细须有整数 nJianshu");
    }
  }
  SeedStockDocuments(c.db, c.service.Routes(), c.factory, body);
  return MakeSuccessRaw(std::to_string(body.Size()));
}

}  // namespace

void RegisterStockDocHandlers(CustomHandlers& handlers) {
  handlers["testInsertStockDocuments"] = {TestInsertStockDocuments, true};
  handlers["stockBillPrint"] = {StockBillPrint, false};
  handlers["stockCount"] = {StockCount, false};
  handlers["stockList"] = {StockList, false};
  handlers["styleStockCount"] = {StyleStockCount, false};
}

}  // namespace loomserve
