// Saved statements of the three kinds (工价结算单, 发货结算单, 原料结算单): listed by kind and save
// day or by customer, the lines and items kept with them, their reprint lines and their deletion.
// Everything answers from the copies kept with the statements, so later corrections of the
// records leave a saved statement as it was saved. Money is reckoned in whole cents.
#include <rapidjson/document.h>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/internal/itoa.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "Envelope.h"
#include "IdBatch.h"
#include "JsonOut.h"
#include "QueryParams.h"
#include "RecordHandlers.h"
#include "SalarySettle.h"
#include "SettleRecordLines.h"
#include "Text.h"

namespace loomserve {

namespace settle_records {

constexpr const char* kSettle = "salary_settle";
constexpr const char* kSettleRecord = "salary_settle_record";
constexpr const char* kShippingCopy = "salary_settle_fh_line";
constexpr const char* kItem = "salary_item";
constexpr const char* kPieceRateType = "工价结算单";
constexpr const char* kShippingType = "发货结算单";
constexpr const char* kMaterialType = "原料结算单";

using Alloc = rapidjson::Document::AllocatorType;

void PutText(rapidjson::Value& object, const char* name, const std::string& text, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(text.c_str(), a), a);
}

void PutInt(rapidjson::Value& object, const char* name, long long value, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(static_cast<int64_t>(value)), a);
}

void PutCents(rapidjson::Value& object, const char* name, long long cents, Alloc& a) {
  object.AddMember(rapidjson::Value(name, a), rapidjson::Value(static_cast<double>(cents) / 100.0), a);
}

// The stored document with its id, as the statement lists answer it.
rapidjson::Value StoredObject(const Row& row, Alloc& a) {
  rapidjson::Value object(row.doc, a);
  if (object.HasMember("ID")) object.RemoveMember("ID");
  object.AddMember("ID", static_cast<int64_t>(row.id), a);
  return object;
}

Reply RowsReply(const std::vector<Row>& rows) {
  rapidjson::Document out(rapidjson::kArrayType);
  for (const Row& row : rows) out.PushBack(StoredObject(row, out.GetAllocator()), out.GetAllocator());
  return MakeSuccess(&out);
}

std::string KnownType(const std::string& type) {
  if (type != kPieceRateType && type != kShippingType && type != kMaterialType)
    throw RequestError("cType 应为 工价结算单、发货结算单 或 原料结算单");
  return type;
}

// A stored document read in a small arena of its own: a Row's arena of 64 KiB, for thousands of
// rows a request, makes the heap grow and shrink on every request.
class SmallDoc {
 public:
  explicit SmallDoc(const std::string& json) : pool_(buffer_, sizeof buffer_), doc_(&pool_) {
    doc_.Parse(json.c_str(), json.size());
    if (doc_.HasParseError() || !doc_.IsObject()) throw std::runtime_error("stored document damaged");
  }
  std::string Text(const char* name) const {
    const auto m = doc_.FindMember(name);
    return m != doc_.MemberEnd() && m->value.IsString() ? std::string(m->value.GetString(), m->value.GetStringLength())
                                                        : std::string();
  }
  long long Int(const char* name) const {
    const auto m = doc_.FindMember(name);
    return m != doc_.MemberEnd() && m->value.IsInt64() ? m->value.GetInt64() : 0;
  }
  double Real(const char* name) const {
    const auto m = doc_.FindMember(name);
    return m != doc_.MemberEnd() && m->value.IsNumber() ? m->value.GetDouble() : 0;
  }

 private:
  char buffer_[4096];
  rapidjson::MemoryPoolAllocator<> pool_;
  rapidjson::Document doc_;
};

// A live statement as the line routes read it.
struct KeptStatement {
  long long id = 0;
  std::string type, owner, start, end;  // cType, cCusCode (the worker or the customer), DateStart, DateEnd
};

// The values as a JSON array: texts, or with `numbers` the values bare.
std::string ValuesArray(const std::vector<std::string>& values, bool numbers) {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> out(text);
  out.StartArray();
  for (const std::string& value : values)
    if (numbers)
      out.RawValue(value.c_str(), value.size(), rapidjson::kNumberType);
    else
      out.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
  out.EndArray();
  return text.GetString();
}

// The records of the family whose text field equals one of the values (none empty), in id order,
// in one query through the field's index: each record's id and stored document.
std::vector<StoredRecord> RecordsHoldingAny(Stores& stores, const char* family, const char* field,
                                            const std::vector<std::string>& values) {
  std::vector<StoredRecord> records;
  if (values.empty()) return records;
  auto query = stores.Db().Prepare("SELECT id, doc FROM f_" + std::string(family) + " WHERE ucode = ? AND " +
                                   stores.Of(family).FieldSql(field) + " IN (SELECT value FROM json_each(?))");
  query.Bind(1, stores.Factory()).Bind(2, ValuesArray(values, false));
  while (query.Step()) records.push_back({query.Int(0), query.Text(1)});
  std::sort(records.begin(), records.end(), [](const StoredRecord& x, const StoredRecord& y) { return x.id < y.id; });
  return records;
}

// A member as an integer: an integer, a number cut to one, else 0.
long long WholeNumber(const SmallDoc& doc, const char* name) {
  const long long whole = doc.Int(name);
  return whole != 0 ? whole : static_cast<long long>(doc.Real(name));
}

// The live statements of the factory among the ids, in the order given: read off the heads kept
// of them (SettleRecordLines.h).
std::vector<KeptStatement> LiveStatements(Stores& stores, const std::vector<long long>& ids) {
  std::vector<std::string> asked;
  asked.reserve(ids.size());
  for (long long id : ids) asked.push_back(IntText(id));
  std::map<long long, KeptStatement> live;
  auto query = stores.Db().Prepare(
      "SELECT id, type, owner, start_day, end_day FROM settle_statement_head WHERE id IN (SELECT value FROM "
      "json_each(?)) AND ucode = ? AND deleted = 0");
  query.Bind(1, ValuesArray(asked, true)).Bind(2, stores.Factory());
  while (query.Step()) live[query.Int(0)] = {query.Int(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4)};
  std::vector<KeptStatement> statements;
  for (long long id : ids)
    if (const auto found = live.find(id); found != live.end()) statements.push_back(found->second);
  return statements;
}

// The statements of the first one's kind; the others are left out.
std::vector<KeptStatement> StatementsOfOneKind(std::vector<KeptStatement> statements) {
  if (statements.empty()) return statements;
  const std::string kind = statements.front().type;
  std::erase_if(statements, [&](const KeptStatement& statement) { return statement.type != kind; });
  return statements;
}

// The records of the family kept under the statements (by SalarySettleId), read in one query:
// beside each statement its records' ids and stored documents, in id order.
std::vector<std::vector<StoredRecord>> KeptUnder(Stores& stores, const char* family,
                                                 const std::vector<KeptStatement>& statements) {
  std::vector<std::vector<StoredRecord>> kept(statements.size());
  if (statements.empty()) return kept;
  std::map<long long, size_t> placeOf;
  std::vector<std::string> asked;
  for (const KeptStatement& statement : statements) {
    placeOf.emplace(statement.id, placeOf.size());
    asked.push_back(IntText(statement.id));
  }
  const std::string settle = stores.Of(family).FieldSql("SalarySettleId");
  auto query = stores.Db().Prepare("SELECT id, doc, " + settle + " FROM f_" + std::string(family) +
                                   " WHERE ucode = ? AND " + settle + " IN (SELECT value FROM json_each(?))");
  query.Bind(1, stores.Factory()).Bind(2, ValuesArray(asked, true));
  while (query.Step())
    if (const auto place = placeOf.find(query.Int(2)); place != placeOf.end())
      kept[place->second].push_back({query.Int(0), query.Text(1)});
  const auto byId = [](const StoredRecord& a, const StoredRecord& b) { return a.id < b.id; };
  for (auto& records : kept)
    if (!std::is_sorted(records.begin(), records.end(), byId)) std::sort(records.begin(), records.end(), byId);
  return kept;
}

// ---- piece-rate lines -------------------------------------------------------------------------

constexpr const char* kColours[] = {"cMainClrName", "cMainClrInfo", "cMatchClrName", "cMatchClrInfo"};

// An order's style and issuer, each empty when it has none.
struct OrderStyleAndIssuer {
  std::string style, issuer;
};

// Texts by their place in the order first given, held as views of texts that outlive the table.
class TextPlaces {
 public:
  static constexpr std::uint32_t kNone = UINT32_MAX;

  // The text's place, the next one when it is new.
  std::uint32_t Of(std::string_view text) {
    if (texts_.size() * 2 >= slots_.size()) Grow();
    const std::uint64_t hash = Hash(text);
    std::size_t at = hash & (slots_.size() - 1);
    for (; slots_[at] != kNone; at = (at + 1) & (slots_.size() - 1))
      if (hashes_[slots_[at]] == hash && texts_[slots_[at]] == text) return slots_[at];
    slots_[at] = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(text);
    hashes_.push_back(hash);
    return slots_[at];
  }
  // The text's place, or kNone.
  std::uint32_t Find(std::string_view text) const {
    if (slots_.empty()) return kNone;
    const std::uint64_t hash = Hash(text);
    for (std::size_t at = hash & (slots_.size() - 1); slots_[at] != kNone; at = (at + 1) & (slots_.size() - 1))
      if (hashes_[slots_[at]] == hash && texts_[slots_[at]] == text) return slots_[at];
    return kNone;
  }
  const std::vector<std::string_view>& Texts() const { return texts_; }

 private:
  static std::uint64_t Hash(std::string_view text) {
    const std::uint64_t hash = std::hash<std::string_view>()(text);
    return hash ^ (hash >> 29);
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), kNone);
    for (std::uint32_t place = 0; place < texts_.size(); ++place) {
      std::size_t at = hashes_[place] & (slots_.size() - 1);
      while (slots_[at] != kNone) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = place;
    }
  }

  std::vector<std::string_view> texts_;
  std::vector<std::uint64_t> hashes_;  // beside texts_
  std::vector<std::uint32_t> slots_;   // open addressing over the places, at most half full
};

// What the views are made from, read once: each statement's kept records (their texts views of
// the kept lines read, held in `lines`) and the worker's rework registrations in its period whose
// order a record has, and the style and issuer of each order met.
struct PieceRateSource {
  struct Copy {
    long long id = 0;
    std::string_view order, style, size;
    std::array<std::string_view, std::size(kColours)> colours;
    std::string_view orderStyle, orderIssuer;  // of the order's first order, kept with the record
    std::uint32_t orderAt = 0;                 // its order in `orderNumbers`
    long long pieces = 0, rate = 0;            // rate in cents
    long long process = 0;
  };
  struct Rework {
    std::string order, mainName, size;
    long long id = 0, process = 0, pieces = 0;
  };
  // A registration of a statement's period, with its order's place in `orderNumbers`.
  struct PeriodRework {
    const Rework* registration = nullptr;
    std::uint32_t orderAt = 0;
  };
  struct Statement {
    std::span<Copy> copies;  // in `all`
    std::vector<PeriodRework> rework;
  };
  std::deque<std::string> lines;  // never moved, so the copies' views stay valid
  std::vector<Copy> all;          // each statement's copies one after another; not grown once read
  std::map<std::string, std::vector<std::pair<std::string, Rework>>> reworkOf;  // by worker, padded day beside
  std::vector<Statement> statements;
  size_t copies = 0;                        // of all the statements
  TextPlaces orderNumbers;                  // the orders met, each once, in the order first met
  std::vector<OrderStyleAndIssuer> orders;  // beside them
};

// A registration's day (padded) beside what the views read of it.
using DatedRework = std::pair<std::string, PieceRateSource::Rework>;

// The kept records of the statements (decimal ids) into `all`, each statement's in id order one
// after another, read off the lines kept with them (SettleRecordLines.h), which are kept in
// `kept`: beside each statement its records' first place in `all` and their count.
std::map<long long, std::pair<size_t, size_t>> CopiesOf(Stores& stores, const std::vector<std::string>& statements,
                                                        std::deque<std::string>& kept,
                                                        std::vector<PieceRateSource::Copy>& all) {
  std::map<long long, std::pair<size_t, size_t>> placed;
  if (statements.empty()) return placed;
  auto query = stores.Db().Prepare(
      "SELECT settle, lines FROM settle_statement_line WHERE ucode = ? AND stated IN (SELECT value FROM json_each(?))");
  query.Bind(1, stores.Factory()).Bind(2, ValuesArray(statements, true));
  std::vector<std::pair<long long, const std::string*>> rows;  // each row's statement and lines
  size_t bytes = 0;
  while (query.Step()) {
    rows.emplace_back(query.Int(0), &kept.emplace_back(query.TextView(1)));
    bytes += rows.back().second->size();
  }
  // A packed line takes at least its eleven numbers and the order's two lengths, each with its
  // separator: the copies never outgrow this, so no copy moves while they are read.
  constexpr size_t kLeastLineBytes = 26;
  all.reserve(bytes / kLeastLineBytes + 1);
  StoredMoneyCents centsOf;
  KeptRecordLine line;
  std::vector<long long> settleOf;  // beside `all`, while a statement's rows come apart
  bool together = true;             // each statement's rows came one after another
  for (const auto& [settle, packed] : rows) {
    const auto [at, fresh] = placed.try_emplace(settle, all.size(), 0);
    if (!fresh && at->second.first + at->second.second != all.size()) together = false;
    for (std::string_view lines = *packed; !lines.empty();) {
      if (!UnpackRecordLine(lines, line)) throw std::runtime_error("kept statement lines damaged");
      PieceRateSource::Copy& copy = all.emplace_back();
      copy.id = line.id;
      copy.order = line.texts[0];
      copy.style = line.texts[1];
      copy.size = line.texts[2];
      std::copy_n(line.texts.begin() + 3, std::size(kColours), copy.colours.begin());
      copy.rate = centsOf.Of(line.texts.back());
      copy.orderStyle = line.order[0];
      copy.orderIssuer = line.order[1];
      copy.pieces = line.pieces;
      copy.process = line.process;
      ++at->second.second;
      settleOf.push_back(settle);
    }
  }
  const auto byId = [](const PieceRateSource::Copy& a, const PieceRateSource::Copy& b) { return a.id < b.id; };
  if (!together) {
    // Ordered by statement, then by id.
    std::vector<size_t> order(all.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return settleOf[a] != settleOf[b] ? settleOf[a] < settleOf[b] : all[a].id < all[b].id;
    });
    std::vector<PieceRateSource::Copy> sorted;
    sorted.reserve(all.capacity());
    for (size_t i : order) sorted.push_back(all[i]);
    all = std::move(sorted);
    size_t first = 0;
    for (auto& [settle, place] : placed) {
      place.first = first;
      first += place.second;
    }
    return placed;
  }
  for (const auto& [settle, place] : placed) {
    const auto from = all.begin() + static_cast<std::ptrdiff_t>(place.first);
    const auto to = from + static_cast<std::ptrdiff_t>(place.second);
    if (!std::is_sorted(from, to, byId)) std::sort(from, to, byId);
  }
  return placed;
}

DatedRework ReworkOf(long long id, const SmallDoc& registration) {
  return {PaddedDay(registration.Text("dDate")),
          {registration.Text("cWeaveOrder"), registration.Text("cMainClrName"), registration.Text("cChiMa"), id,
           WholeNumber(registration, "nProcessID"), WholeNumber(registration, "nNum")}};
}

// The records of the family keyed by the text field's value, each value's in id order, each
// read (its id and document) once: the values that are not empty read together, an empty one
// (which also meets records without the field) alone.
template <class Value, class Read>
std::map<std::string, std::vector<Value>> RecordsByText(Stores& stores, const char* family, const char* field,
                                                        const std::set<std::string>& values, Read read) {
  std::map<std::string, std::vector<Value>> found;
  std::vector<std::string> asked;
  for (const std::string& value : values) {
    found[value];
    if (!value.empty()) asked.push_back(value);
  }
  std::vector<StoredRecord> unkeyed;
  for (const StoredRecord& record : RecordsHoldingAny(stores, family, field, asked)) {
    const SmallDoc doc(record.json);
    const auto at = found.find(doc.Text(field));
    if (at != found.end() && !at->first.empty())
      at->second.push_back(read(record.id, doc));
    else
      unkeyed.push_back(record);
  }
  // A value kept as no text: found by the field's stored form, read again one value at a time.
  if (!unkeyed.empty() || values.count(std::string())) {
    RecordStore& store = stores.Of(family);
    for (auto& [value, kept] : found) {
      if (!value.empty() && unkeyed.empty()) continue;
      RecordQuery query;
      AddCondition(query, MakeCondition(store.GetFamily(), field, value, false));
      kept.clear();
      for (const StoredRecord& record : store.Select(query)) kept.push_back(read(record.id, SmallDoc(record.json)));
    }
  }
  return found;
}

// The style and the issuer of each order of the source (of the first order of the number): as
// kept with its records (SettleRecordLines.h); with an empty number, which also meets orders
// without one, each number asked alone as the order search asks it.
void ReadOrderStylesAndIssuers(Stores& stores, PieceRateSource& source) {
  const std::vector<std::string_view>& numbers = source.orderNumbers.Texts();
  source.orders.assign(numbers.size(), {});
  if (std::find(numbers.begin(), numbers.end(), std::string_view()) != numbers.end()) {
    for (std::uint32_t at = 0; at < numbers.size(); ++at) {
      const auto rows = stores.Rows("order", {{"cWeaveOrder", std::string(numbers[at])}});
      source.orders[at] = {rows.empty() ? std::string() : rows.front().Text("cKuanhao"),
                           rows.empty() ? std::string() : rows.front().Text("cCusName")};
    }
    return;
  }
  std::vector<bool> read(numbers.size(), false);
  for (const PieceRateSource::Statement& statement : source.statements)
    for (const PieceRateSource::Copy& copy : statement.copies)
      if (!read[copy.orderAt]) {
        read[copy.orderAt] = true;
        source.orders[copy.orderAt] = {std::string(copy.orderStyle), std::string(copy.orderIssuer)};
      }
}

// The padded days (PaddedDay) that can fall in a period of the statements: from the earliest start
// to the latest end, either unbounded when a statement has none.
struct DayBounds {
  std::optional<std::string> from, to;
};

// The padded days (PaddedDay) of the texts met, each worked out once: the days repeat.
class PaddedDays {
 public:
  const std::string& Of(std::string_view text) {
    if (const auto kept = padded_.find(text); kept != padded_.end()) return kept->second;
    std::string day(text);
    std::string padded = PaddedDay(day);
    return padded_.emplace(std::move(day), std::move(padded)).first->second;
  }

 private:
  std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> padded_;
};

DayBounds BoundsOf(const std::vector<KeptStatement>& statements, PaddedDays& days) {
  DayBounds bounds;
  bool openStart = false, openEnd = false;
  for (const KeptStatement& statement : statements) {
    openStart = openStart || statement.start.empty();
    openEnd = openEnd || statement.end.empty();
    if (!openStart) {
      const std::string& start = days.Of(statement.start);
      if (!bounds.from || start < *bounds.from) bounds.from = start;
    }
    if (!openEnd) {
      const std::string& end = days.Of(statement.end);
      if (!bounds.to || end > *bounds.to) bounds.to = end;
    }
  }
  if (openStart) bounds.from.reset();
  if (openEnd) bounds.to.reset();
  return bounds;
}

// Whether a registration's day may fall in the bounds: one written YYYY-MM-DD (its padded day its
// first ten characters) within them, or one written otherwise.
bool MayFallWithin(std::string_view day, const DayBounds& bounds) {
  constexpr std::string_view kShape = "0000-00-00";
  if (day.size() < kShape.size()) return true;
  for (size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == '-' ? day[i] != '-' : day[i] < '0' || day[i] > '9') return true;
  const std::string_view padded = day.substr(0, kShape.size());
  return (!bounds.from || padded >= *bounds.from) && (!bounds.to || padded <= *bounds.to);
}

// The workers' rework registrations (as RecordsByText gives them), read off the kept lines
// (SettleRecordLines.h); from the documents when a worker is empty or a registration's worker
// member is no text. Of the kept lines, registrations whose order no record has (`met`), or whose
// day is written YYYY-MM-DD outside the bounds, are left out.
template <class Met>
std::map<std::string, std::vector<DatedRework>> ReworkOfWorkers(Stores& stores, const std::set<std::string>& workers,
                                                                const DayBounds& bounds, PaddedDays& days,
                                                                const Met& met) {
  if (workers.count(std::string())) return RecordsByText<DatedRework>(stores, "rework", "cUserID", workers, ReworkOf);
  std::map<std::string, std::vector<DatedRework>> found;
  for (const std::string& worker : workers) found[worker];
  auto query = stores.Db().Prepare(
      "SELECT id, worker, day, weave_order, main_name, size, process, pieces FROM settle_rework_line WHERE ucode = ? "
      "AND stated IN (SELECT value FROM json_each(?))");
  query.Bind(1, stores.Factory()).Bind(2, ValuesArray({workers.begin(), workers.end()}, false));
  // The index mostly gives a worker's registrations one after another.
  std::vector<DatedRework>* into = nullptr;
  std::string intoWorker;
  while (query.Step()) {
    if (!into || query.TextView(1) != intoWorker) {
      intoWorker = query.Text(1);
      const auto at = found.find(intoWorker);
      if (at == found.end()) return RecordsByText<DatedRework>(stores, "rework", "cUserID", workers, ReworkOf);
      into = &at->second;
    }
    // A worker found is its member as stored (a member that is no text reads as an empty worker,
    // which is never asked here), so its day tells.
    if (!MayFallWithin(query.TextView(2), bounds)) continue;
    if (!met(query.TextView(3))) continue;
    into->push_back({days.Of(query.TextView(2)),
                     {query.Text(3), query.Text(4), query.Text(5), query.Int(0), query.Int(6), query.Int(7)}});
  }
  const auto byId = [](const DatedRework& a, const DatedRework& b) { return a.second.id < b.second.id; };
  for (auto& [worker, registrations] : found)
    if (!std::is_sorted(registrations.begin(), registrations.end(), byId))
      std::sort(registrations.begin(), registrations.end(), byId);
  return found;
}

PieceRateSource ReadPieceRateSource(Stores& stores, const std::vector<KeptStatement>& statements) {
  PieceRateSource source;
  std::set<std::string> workers;
  std::vector<std::string> statementIds;
  for (const KeptStatement& statement : statements) {
    workers.insert(statement.owner);
    statementIds.push_back(IntText(statement.id));
  }
  const auto placed = CopiesOf(stores, statementIds, source.lines, source.all);
  for (const KeptStatement& statement : statements) {
    PieceRateSource::Statement& one = source.statements.emplace_back();
    const auto found = placed.find(statement.id);
    if (found == placed.end()) continue;
    one.copies = std::span(source.all).subspan(found->second.first, found->second.second);
    source.copies += one.copies.size();
  }
  // The orders met, each once, in the order first met.
  for (PieceRateSource::Statement& statement : source.statements)
    for (PieceRateSource::Copy& copy : statement.copies) copy.orderAt = source.orderNumbers.Of(copy.order);
  // A registration whose order no record has counts on no line.
  PaddedDays days;
  source.reworkOf = ReworkOfWorkers(
      stores, workers, BoundsOf(statements, days), days,
      [&source](std::string_view order) { return source.orderNumbers.Find(order) != TextPlaces::kNone; });
  for (size_t i = 0; i < statements.size(); ++i) {
    const KeptStatement& statement = statements[i];
    const std::string &start = days.Of(statement.start), &end = days.Of(statement.end);
    for (const auto& [day, registration] : source.reworkOf.at(statement.owner))
      if ((statement.start.empty() || day >= start) && (statement.end.empty() || day <= end))
        if (const std::uint32_t at = source.orderNumbers.Find(registration.order); at != TextPlaces::kNone)
          source.statements[i].rework.push_back({&registration, at});
  }
  ReadOrderStylesAndIssuers(stores, source);
  return source;
}

// One line of a view: its first record gives the texts, the records met sum into it.
struct PieceRateGroup {
  const PieceRateSource::Copy* first = nullptr;
  long long pieces = 0, rework = 0, cents = 0;
  long long rate = -1;  // the records' one rate, -2 when they differ
};

// The statements' kept records grouped as the statement's views: 0 by order, 1 by order,
// colours, size and rate, 2 one line per record; in the order first met. Each registration in
// the period of a statement counts once (views 0 and 1): on the first line of its order (view 0),
// or of its order, main colour and size on the process it was registered at, else on any process.
// Records of one line: of one order (view 0), also of the same colours, size and rate (view 1),
// or the record itself (view 2).
bool SameLine(const PieceRateSource::Copy& a, const PieceRateSource::Copy& b, int view) {
  if (a.orderAt != b.orderAt) return false;
  if (view == 0) return true;
  if (view == 2) return a.id == b.id;
  return a.size == b.size && a.rate == b.rate && a.colours == b.colours;
}

std::uint64_t LineHash(const PieceRateSource::Copy& copy, int view) {
  std::uint64_t hash = copy.orderAt;
  const auto mix = [&hash](std::uint64_t part) { hash = (hash ^ part) * 0x9e3779b97f4a7c15ULL; };
  mix(0);
  if (view == 2) mix(static_cast<std::uint64_t>(copy.id));
  if (view == 1) {
    const std::hash<std::string_view> textHash;
    for (const std::string_view colour : copy.colours) mix(textHash(colour));
    mix(textHash(copy.size));
    mix(static_cast<std::uint64_t>(copy.rate));
  }
  return hash ^ (hash >> 32);
}

std::vector<PieceRateGroup> PieceRateGroups(const PieceRateSource& source, int view) {
  std::vector<PieceRateGroup> groups;
  groups.reserve(view == 0 ? source.orders.size() : source.copies);
  // Open addressing over the groups by their first record, at most half full.
  constexpr std::uint32_t kFree = UINT32_MAX;
  size_t size = 16;
  while (size < 2 * (view == 0 ? source.orders.size() : source.copies)) size *= 2;
  std::vector<std::uint32_t> slots(size, kFree);
  for (const PieceRateSource::Statement& statement : source.statements)
    for (const PieceRateSource::Copy& copy : statement.copies) {
      size_t at = LineHash(copy, view) & (size - 1);
      while (slots[at] != kFree && !SameLine(*groups[slots[at]].first, copy, view)) at = (at + 1) & (size - 1);
      if (slots[at] == kFree) {
        slots[at] = static_cast<std::uint32_t>(groups.size());
        groups.emplace_back().first = &copy;
      }
      PieceRateGroup& group = groups[slots[at]];
      group.pieces += copy.pieces;
      group.cents += copy.pieces * copy.rate;
      group.rate = group.rate == -1 || group.rate == copy.rate ? copy.rate : -2;
    }
  if (view == 2) return groups;
  // The registrations to count, each once, and the lines of their orders, which alone can take them.
  std::unordered_set<long long> counted;
  std::vector<const PieceRateSource::Rework*> placed;
  std::vector<bool> placedOrder(source.orders.size(), false);
  for (const PieceRateSource::Statement& statement : source.statements)
    for (const auto& [registration, orderAt] : statement.rework)
      if (counted.insert(registration->id).second) {
        placed.push_back(registration);
        placedOrder[orderAt] = true;
      }
  if (placed.empty()) return groups;
  std::vector<PieceRateGroup*> candidates;
  for (PieceRateGroup& group : groups)
    if (placedOrder[group.first->orderAt]) candidates.push_back(&group);
  const ReworkTakers takers(candidates, [](const PieceRateGroup* group) {
    const PieceRateSource::Copy& copy = *group->first;
    return ReworkPlace{copy.order, copy.colours[0], copy.size, copy.process};
  });
  for (const PieceRateSource::Rework* registration : placed)
    if (PieceRateGroup** taker =
            takers.Find(view, {registration->order, registration->mainName, registration->size, registration->process}))
      (*taker)->rework += registration->pieces;
  return groups;
}

void WriteCents(BodyWriter& out, const char* name, long long cents) {
  WriteReal(out, name, static_cast<double>(cents) / 100.0);
}

// The members of the colours as a line writes them, and view 0's empty size and colours.
constexpr std::string_view kColourKeys[] = {
    ",\"cMainClrName\":", ",\"cMainClrInfo\":", ",\"cMatchClrName\":", ",\"cMatchClrInfo\":"};
static_assert(std::size(kColourKeys) == std::size(kColours));
constexpr const char* kNoSizeNorColours =
    ",\"cChiMa\":\"\",\"cMainClrName\":\"\",\"cMainClrInfo\":\"\",\"cMatchClrName\":\"\",\"cMatchClrInfo\":\"\"";

// A view's lines gathered in a buffer and appended to the body a buffer at a time. Texts are
// written as a parsed document would give them, up to their first NUL; one holding a character
// to escape is written by the body's JsonOut.
class LineBytes {
 public:
  explicit LineBytes(std::string& body) : body_(body), out_(body) {}
  LineBytes(const LineBytes&) = delete;
  LineBytes& operator=(const LineBytes&) = delete;
  ~LineBytes() { Flush(); }

  LineBytes& Raw(std::string_view bytes) {
    if (bytes.size() > sizeof buffer_ - used_) Flush();
    if (bytes.size() > sizeof buffer_) {
      body_.append(bytes);
    } else {
      std::memcpy(buffer_ + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    }
    return *this;
  }
  LineBytes& Text(std::string_view text) {
    if (!Plain(text)) {
      Flush();
      const void* nul = std::memchr(text.data(), 0, text.size());
      out_.Text(nul ? text.substr(0, static_cast<size_t>(static_cast<const char*>(nul) - text.data())) : text);
    } else if (text.size() + 2 > sizeof buffer_) {
      Flush();
      (body_ += '"').append(text) += '"';
    } else {
      if (text.size() + 2 > sizeof buffer_ - used_) Flush();
      buffer_[used_++] = '"';
      std::memcpy(buffer_ + used_, text.data(), text.size());
      used_ += text.size();
      buffer_[used_++] = '"';
    }
    return *this;
  }
  LineBytes& Int(long long value) {
    if (kIntBytes > sizeof buffer_ - used_) Flush();
    used_ = static_cast<size_t>(rapidjson::internal::i64toa(static_cast<int64_t>(value), buffer_ + used_) - buffer_);
    return *this;
  }
  LineBytes& Cents(long long cents) { return Raw(out_.CentsText(cents)); }
  void Flush() {
    body_.append(buffer_, used_);
    used_ = 0;
  }

 private:
  static constexpr size_t kIntBytes = 24;
  // Nothing to escape: no byte below 0x20 (a control character or the NUL), no quote nor
  // backslash, told eight bytes at a time.
  static bool Plain(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
    const auto holdsByte = [](std::uint64_t chunk, std::uint64_t byte) {
      const std::uint64_t x = chunk ^ (byte * kOnes);
      return ((x - kOnes) & ~x & kHighs) != 0;
    };
    size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
      std::uint64_t chunk;
      std::memcpy(&chunk, text.data() + at, 8);
      if (((chunk - 0x20 * kOnes) & ~chunk & kHighs) != 0 || holdsByte(chunk, '"') || holdsByte(chunk, '\\'))
        return false;
    }
    for (; at < text.size(); ++at) {
      const auto c = static_cast<unsigned char>(text[at]);
      if (c < 0x20 || c == '"' || c == '\\') return false;
    }
    return true;
  }

  std::string& body_;
  JsonOut out_;
  char buffer_[16384];
  size_t used_ = 0;
};

// A view's lines as a JSON array, written in one pass.
void WritePieceRateLines(std::string& body, const PieceRateSource& source, int view) {
  LineBytes out(body);
  out.Raw("[");
  bool first = true;
  for (const PieceRateGroup& group : PieceRateGroups(source, view)) {
    const PieceRateSource::Copy& copy = *group.first;
    const OrderStyleAndIssuer& order = source.orders[copy.orderAt];
    out.Raw(first ? "{\"cWeaveOrder\":" : ",{\"cWeaveOrder\":").Text(copy.order);
    first = false;
    out.Raw(",\"cKuanhao\":").Text(copy.style.empty() ? std::string_view(order.style) : copy.style);
    out.Raw(",\"cCusName\":").Text(order.issuer);
    if (view == 0) {
      out.Raw(kNoSizeNorColours);
    } else {
      out.Raw(",\"cChiMa\":").Text(copy.size);
      for (size_t i = 0; i < std::size(kColours); ++i) out.Raw(kColourKeys[i]).Text(copy.colours[i]);
    }
    out.Raw(",\"nReceiptNum\":").Int(group.pieces).Raw(",\"nNum\":").Int(group.rework);
    out.Raw(",\"fUnitGongJia\":").Cents(ShownRateCents(group.rate, group.pieces, group.cents));
    out.Raw(",\"fTotalGongJia\":").Cents(group.cents).Raw("}");
  }
  out.Raw("]");
}

// ---- shipping lines ---------------------------------------------------------------------------

constexpr const char* kShippingTexts[] = {"cCode", "cKuanhao",   "cMainClrInfo", "cMainClrName",  "cChiMa",
                                          "dDate", "cSFMgnCode", "cCusName",     "cMatchClrInfo", "cMatchClrName"};

// The kept shipping lines of the statements, as stored: a return positive under its "TH" document.
void WriteShippingLines(BodyWriter& out, Stores& stores, const std::vector<KeptStatement>& statements) {
  out.StartArray();
  for (const auto& lines : KeptUnder(stores, kShippingCopy, statements))
    for (const StoredRecord& line : lines) {
      const SmallDoc copy(line.json);
      out.StartObject();
      WriteInt(out, "ID", copy.Int("nLineId") > 0 ? copy.Int("nLineId") : line.id);
      for (const char* field : kShippingTexts) WriteText(out, field, copy.Text(field));
      WriteInt(out, "nJianshu", copy.Int("nJianshu"));
      const long long price = MoneyCents(copy.Real("fPriceSingle"));
      WriteCents(out, "fPriceSingle", price);
      WriteCents(out, "fPrice", copy.Int("nJianshu") * price);
      out.EndObject();
    }
  out.EndArray();
}

// The lines of statements of one kind: piece-rate as the object of the views asked (each named
// by its key), shipping as the array of kept lines, material as an empty array.
Reply StatementLinesReply(Stores& stores, const std::vector<KeptStatement>& statements,
                          const std::vector<std::pair<std::string, int>>& views) {
  const std::string kind = statements.empty() ? std::string() : statements.front().type;
  if (kind == kPieceRateType) {
    const PieceRateSource source = ReadPieceRateSource(stores, statements);
    constexpr size_t kLineBytes = 256;  // about what a line of a view takes, to size the body once
    return MakeSuccessWith(
        [&](std::string& body) {
          body += '{';
          for (const auto& [name, view] : views) {
            JsonOut(body).Key(name.c_str(), &name == &views.front().first);
            WritePieceRateLines(body, source, view);
          }
          body += '}';
        },
        {}, source.copies * views.size() * kLineBytes);
  }
  return MakeSuccessWith([&](std::string& body) {
    StringOut text(body);
    BodyWriter out(text);
    if (kind == kShippingType) {
      WriteShippingLines(out, stores, statements);
    } else {
      out.StartArray();
      out.EndArray();
    }
  });
}

// ---- the routes -------------------------------------------------------------------------------

// A bound of the save time (written by the service as "YYYY-MM-DD HH:MM:SS"): from the start
// day on, before the day after the end day; an end that is no day compares its first ten characters.
void AddSaveDayBounds(const Family& family, const std::string& start, const std::string& end, RecordQuery& query) {
  auto bound = [&](const std::string& day, Compare compare) {
    Condition condition = MakeCondition(family, "dDate", day, false);
    condition.compare = compare;
    AddCondition(query, std::move(condition));
  };
  if (!start.empty()) bound(PaddedDay(start), Compare::AtLeast);
  if (end.empty()) return;
  const std::string after = DayAfter(PaddedDay(end));
  if (after.empty())
    bound(PaddedDay(end), Compare::DayTo);
  else
    bound(after, Compare::Below);
}

// The save-day index finds the period's statements; their kind and state are read off the heads
// kept of them (SettleRecordLines.h).
Reply SettleListByPeriod(Context& c) {
  const std::string type = KnownType(ParamText(c, "cType"));
  const std::string start = ParamText(c, "cDateStart"), end = ParamText(c, "cDateEnd");
  Stores stores = StoresOf(c);
  std::unordered_set<long long> live;
  auto heads = stores.Db().Prepare("SELECT id FROM settle_statement_head WHERE ucode = ? AND deleted = 0 AND type = ?");
  heads.Bind(1, stores.Factory()).Bind(2, type);
  while (heads.Step()) live.insert(heads.Int(0));
  RecordStore& store = stores.Of(kSettle);
  RecordQuery query;
  AddSaveDayBounds(store.GetFamily(), start, end, query);
  query.sortField = store.GetFamily().Find("dDate");
  std::vector<StoredRecord> kept;
  for (StoredRecord& record : store.Select(query))
    if (live.count(record.id)) kept.push_back(std::move(record));
  std::sort(kept.begin(), kept.end(), [](const StoredRecord& a, const StoredRecord& b) { return a.id < b.id; });
  return MakeSuccessWith([&](std::string& out) {
    out += '[';
    for (size_t i = 0; i < kept.size(); ++i) (out += i ? "," : "") += kept[i].json;
    out += ']';
  });
}

Reply SettleListOfCustomer(Context& c) {
  const std::string type = KnownType(ParamText(c, "cType"));
  // The code, or the name when the code is empty (a counterpart typed by name).
  const std::string customer = ParamText(c, "cCusCode");
  const std::string name = ParamText(c, "cCusName");
  if (customer.empty() && name.empty()) throw RequestError("缺少 cCusCode 或 cCusName");
  Stores stores = StoresOf(c);
  return RowsReply(
      stores.Rows(kSettle, {{"cType", type},
                            {customer.empty() ? "cCusName" : "cCusCode", customer.empty() ? name : customer},
                            {"bIsDeleted", "0"}}));
}

std::vector<KeptStatement> BodyStatements(Context& c, Stores& stores) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是结算单ID数组");
  return StatementsOfOneKind(LiveStatements(stores, ReadIdBatch(body, true)));
}

Reply SettleDetails(Context& c) {
  Stores stores = StoresOf(c);
  return StatementLinesReply(stores, BodyStatements(c, stores), {{"listByOrder", 1}});
}

// The items of the statements in one query: each statement's in id order, the statements in
// the order given.
Reply SettleItems(Context& c) {
  Stores stores = StoresOf(c);
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是结算单ID数组");
  RecordStore& store = stores.Of(kItem);
  std::vector<Row> items;
  for (const auto& kept : KeptUnder(stores, kItem, LiveStatements(stores, ReadIdBatch(body, true))))
    for (const StoredRecord& item : kept) {
      std::optional<std::string> shown = store.ClientDocOf(item.json, item.id);
      if (!shown)
        if (const auto stored = store.Get(item.id)) shown = stored->json;
      if (!shown) continue;
      Row& row = items.emplace_back();
      row.id = item.id;
      ParseRecordText(*shown, row.pool, row.doc);
    }
  return RowsReply(items);
}

Reply SettleReprintLines(Context& c) {
  Stores stores = StoresOf(c);
  return StatementLinesReply(stores,
                             StatementsOfOneKind(LiveStatements(stores, ReadIdList(ParamText(c, "IDs"), "IDs"))),
                             {{"list0", 0}, {"list1", 1}, {"list2", 2}});
}

std::string SessionUserName(Context& c, Stores& stores) {
  const auto text = c.session ? stores.Of("user").StoredDoc(c.session->userId) : std::nullopt;
  Row user;
  if (text) user.doc.Parse(text->c_str(), text->size());
  if (!text || !user.doc.IsObject()) throw RequestError("账户不存在", kCodeForbidden);
  const std::string name = user.Text("cUserName");
  return name.empty() ? user.Text("cUserID") : name;
}

// Kept as deleted: its records, lines and items are free for later statements.
Reply SettleDelete(Context& c) {
  const auto id = ParseInteger(Trim(ParamText(c, "ID")));
  if (!id || *id <= 0) throw RequestError("ID 应为结算单编号");
  Stores stores = StoresOf(c);
  if (LiveStatements(stores, {*id}).empty()) throw RequestError("结算单不存在或已删除: " + IntText(*id), kCodeRefused);
  rapidjson::Document change(rapidjson::kObjectType);
  auto& a = change.GetAllocator();
  PutInt(change, "bIsDeleted", 1, a);
  PutText(change, "cDeletedMan", SessionUserName(c, stores), a);
  PutText(change, "cDeletedDate", NowText(), a);
  StoreRecord(stores.Of(kSettle), change, c.factory, *id);
  return MakeSuccessRaw("1");
}

// ---- the test fixture -------------------------------------------------------------------------

struct SeedStatement {
  const char* type;
  const char* code;
  const char* name;
  const char* start;
  const char* end;
  const char* saved;
};

long long SeedSettle(Stores& stores, const std::string& factory, const SeedStatement& s, long long pieces,
                     long long amount, long long items, const char* remark) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  PutText(doc, "cType", s.type, a);
  PutText(doc, "cCusCode", s.code, a);
  PutText(doc, "cCusName", s.name, a);
  PutText(doc, "DateStart", s.start, a);
  PutText(doc, "DateEnd", s.end, a);
  PutText(doc, "dDate", s.saved, a);
  PutText(doc, "Operator", "admin", a);
  PutText(doc, "Remark", remark, a);
  PutText(doc, "cCode", "", a);
  PutText(doc, "cGroupType", std::string(s.type) == kPieceRateType ? "0" : "", a);
  PutText(doc, "cGxName", std::string(s.type) == kPieceRateType ? "--全部--" : "", a);
  PutText(doc, "cUCode", factory, a);
  PutInt(doc, "bIsDeleted", 0, a);
  PutInt(doc, "nFgNum", 0, a);
  PutInt(doc, "nTotalNum", pieces, a);
  PutCents(doc, "zgj", amount, a);
  PutCents(doc, "sfje", 0, a);
  PutCents(doc, "JE", amount + items, a);
  return StoreRecord(stores.Of(kSettle), doc, factory, 0);
}

void SeedItem(Stores& stores, const std::string& factory, long long settle, const char* name, long long cents) {
  rapidjson::Document doc(rapidjson::kObjectType);
  auto& a = doc.GetAllocator();
  PutInt(doc, "SalarySettleId", settle, a);
  PutText(doc, "cCode", IntText(settle), a);
  PutText(doc, "itemName", name, a);
  PutCents(doc, "itemJe", cents, a);
  PutText(doc, "ddate", "2026-3-20", a);
  PutText(doc, "remark", "", a);
  PutText(doc, "cUCode", factory, a);
  PutText(doc, "cOperator", "admin", a);
  StoreRecord(stores.Of(kItem), doc, factory, 0);
}

struct SeedRecord {
  const char* order;
  const char* size;
  const char* colour;
  long long pieces;
  long long rate;  // cents
};

long long SeedPieceRate(Stores& stores, const std::string& factory, const SeedStatement& s,
                        const std::vector<SeedRecord>& records, long long items) {
  long long pieces = 0, amount = 0;
  for (const SeedRecord& r : records) pieces += r.pieces, amount += r.pieces * r.rate;
  const long long settle = SeedSettle(stores, factory, s, pieces, amount, items, "");
  for (const SeedRecord& r : records) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    PutInt(doc, "SalarySettleId", settle, a);
    PutInt(doc, "nRecordId", 0, a);
    PutText(doc, "cUCode", factory, a);
    PutText(doc, "cWeaveOrder", r.order, a);
    PutText(doc, "cKuanhao", std::string("K-") + r.order, a);
    PutText(doc, "cChiMa", r.size, a);
    PutText(doc, "cMainClrName", std::string("C-") + r.colour, a);
    PutText(doc, "cMainClrInfo", r.colour, a);
    PutText(doc, "cMatchClrName", "", a);
    PutText(doc, "cMatchClrInfo", "", a);
    PutText(doc, "dRecordTime", s.start, a);
    PutInt(doc, "nReceiptNum", r.pieces, a);
    PutCents(doc, "fUnitGongJia", r.rate, a);
    StoreRecord(stores.Of(kSettleRecord), doc, factory, 0);
  }
  return settle;
}

struct SeedLine {
  const char* document;
  const char* order;
  const char* colour;
  long long pieces;
  long long price;  // cents
};

long long SeedShipping(Stores& stores, const std::string& factory, const SeedStatement& s,
                       const std::vector<SeedLine>& lines, long long items) {
  long long pieces = 0, amount = 0;
  for (const SeedLine& l : lines) {
    const bool back = std::string(l.document).rfind("TH", 0) == 0;
    pieces += l.pieces;
    amount += (back ? -1 : 1) * l.pieces * l.price;
  }
  const long long settle = SeedSettle(stores, factory, s, pieces, amount, items, "");
  for (const SeedLine& l : lines) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    PutInt(doc, "SalarySettleId", settle, a);
    PutInt(doc, "nLineId", 0, a);
    PutText(doc, "cUCode", factory, a);
    PutText(doc, "cSFMgnCode", l.document, a);
    PutText(doc, "cCode", l.order, a);
    PutText(doc, "cKuanhao", std::string("K-") + l.order, a);
    PutText(doc, "cChiMa", "M", a);
    PutText(doc, "cMainClrName", std::string("C-") + l.colour, a);
    PutText(doc, "cMainClrInfo", l.colour, a);
    PutText(doc, "cMatchClrName", "", a);
    PutText(doc, "cMatchClrInfo", "", a);
    PutText(doc, "cCusName", s.name, a);
    PutText(doc, "dDate", s.saved, a);
    PutInt(doc, "nJianshu", l.pieces, a);
    PutCents(doc, "fPriceSingle", l.price, a);
    PutCents(doc, "fPrice", l.pieces * l.price, a);
    StoreRecord(stores.Of(kShippingCopy), doc, factory, 0);
  }
  return settle;
}

// Saved statements of the three kinds, once per factory: workers W1 (two statements) and W2,
// issuers C1 (two shipping statements with a return and an income of 5.00) and C2, and one
// material statement; the issuers and C1's unsettled shipped lines. The statement ids, in that
// order, as a text.
Reply TestSeedSettleRecords(Context& c) {
  Stores stores = StoresOf(c);
  if (!stores.Rows(kSettle, {{"cCusCode", "C1"}, {"cType", kShippingType}}).empty()) return MakeSuccessRaw("\"\"");
  const std::string& f = c.factory;
  std::vector<long long> ids;
  const long long first =
      SeedPieceRate(stores, f, {kPieceRateType, "W1", "计件员工", "2026-3-1", "2026-3-15", "2026-03-16 10:00:00"},
                    {{"A1", "S", "红", 3, 115}, {"A1", "M", "红", 5, 115}}, -500);
  SeedItem(stores, f, first, "扣款", -500);
  ids.push_back(first);
  ids.push_back(SeedPieceRate(stores, f,
                              {kPieceRateType, "W1", "计件员工", "2026-3-16", "2026-3-31", "2026-03-31 17:00:00"},
                              {{"B2", "L", "黑", 3, 115}, {"B2", "L", "黑", 3, 115}, {"A1", "S", "红", 2, 120}}, 0));
  ids.push_back(SeedPieceRate(stores, f,
                              {kPieceRateType, "W2", "二号员工", "2026-3-1", "2026-3-31", "2026-03-20 09:00:00"},
                              {{"C3", "M", "白", 4, 1235}}, 0));
  ids.push_back(SeedShipping(stores, f,
                             {kShippingType, "C1", "一号客户", "2026-3-1", "2026-3-10", "2026-03-10 12:00:00"},
                             {{"FH001", "A1", "红", 3, 150},
                              {"FH001", "A1", "红", 2, 150},
                              {"FH002", "A1", "红", 1, 200},
                              {"TH001", "A1", "红", 1, 150}},
                             0));
  const long long second =
      SeedShipping(stores, f, {kShippingType, "C1", "一号客户", "2026-3-11", "2026-3-12", "2026-03-12 12:00:00"},
                   {{"FH003", "B2", "黑", 10, 80}}, 200);
  SeedItem(stores, f, second, "运费", 200);
  ids.push_back(second);
  ids.push_back(SeedShipping(stores, f,
                             {kShippingType, "C2", "二号客户", "2026-3-1", "2026-3-15", "2026-03-15 12:00:00"},
                             {{"FH004", "C3", "白", 4, 300}}, 0));
  ids.push_back(SeedSettle(stores, f, {kMaterialType, "Y1", "原料客户", "2026-3-1", "2026-3-18", "2026-03-18 08:00:00"},
                           0, 3000, 0, "原料"));
  // The issuers, one of them no longer in use, and C1's shipped lines of April: two shipments of
  // one order at one price, another price, a return and two documents that only look like one.
  for (const auto& [code, name, deleted] : {std::tuple<const char*, const char*, int>{"C1", "一号客户", 0},
                                            std::tuple<const char*, const char*, int>{"C2", "二号客户", 0},
                                            std::tuple<const char*, const char*, int>{"C9", "停用客户", 1}}) {
    rapidjson::Document issuer(rapidjson::kObjectType);
    auto& ia = issuer.GetAllocator();
    PutText(issuer, "cCusCode", code, ia);
    PutText(issuer, "cCusName", name, ia);
    PutText(issuer, "cucode", f, ia);
    PutInt(issuer, "bDeleted", deleted, ia);
    StoreRecord(stores.Of("issuer"), issuer, f, 0);
  }
  struct Shipped {
    const char* issuer;
    const char* document;
    const char* order;
    const char* colour;
    long long pieces;
    long long price;  // cents
    const char* day;
  } shipped[] = {{"C1", "FH101", "A1", "红", 3, 150, "2026-04-02"}, {"C1", "FH101", "A1", "红", 2, 150, "2026-04-02"},
                 {"C1", "FH102", "B2", "黑", 1, 200, "2026-04-03"}, {"C1", "TH101", "A1", "红", 1, 150, "2026-04-04"},
                 {"C1", "th102", "A1", "红", 1, 100, "2026-04-04"}, {"C1", "T", "A1", "红", 1, 100, "2026-04-04"},
                 {"C2", "FH201", "C3", "白", 4, 300, "2026-04-05"}};
  for (const Shipped& l : shipped) {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& da = doc.GetAllocator();
    PutText(doc, "cCusCode", l.issuer, da);
    PutText(doc, "cCusName", std::string(l.issuer) == "C1" ? "一号客户" : "二号客户", da);
    PutText(doc, "cSFMgnCode", l.document, da);
    PutText(doc, "cCode", l.order, da);
    PutText(doc, "cKuanhao", std::string("K-") + l.order, da);
    PutText(doc, "cChiMa", "M", da);
    PutText(doc, "cMainClrName", std::string("C-") + l.colour, da);
    PutText(doc, "cMainClrInfo", l.colour, da);
    PutText(doc, "cMatchClrName", "", da);
    PutText(doc, "cMatchClrInfo", "", da);
    PutText(doc, "dDate", l.day, da);
    PutInt(doc, "nJianshu", l.pieces, da);
    PutCents(doc, "fPriceSingle", l.price, da);
    PutCents(doc, "fPrice", l.pieces * l.price, da);
    StoreRecord(stores.Of("shipped_row"), doc, f, 0);
  }
  rapidjson::Document income(rapidjson::kObjectType);
  auto& a = income.GetAllocator();
  PutInt(income, "nType", 0, a);
  PutText(income, "cType", "货款", a);
  PutText(income, "dPayDate", "2026-03-20", a);
  PutCents(income, "fMoney", 500, a);
  PutText(income, "cCusCode", "C1", a);
  PutText(income, "cCusName", "一号客户", a);
  PutInt(income, "nCusType", 0, a);
  PutInt(income, "bDeleted", 0, a);
  PutText(income, "cUCode", f, a);
  StoreRecord(stores.Of("income"), income, f, 0);
  std::string text;
  for (long long id : ids) text += (text.empty() ? "" : ",") + IntText(id);
  return MakeSuccessRaw("\"" + text + "\"");
}

// Deletes a statement behind the client's back, so that the client's own deletion is refused.
Reply TestDropSettle(Context& c) {
  const long long id = NeedParamInt(c, "ID");
  Stores stores = StoresOf(c);
  rapidjson::Document change(rapidjson::kObjectType);
  PutInt(change, "bIsDeleted", 1, change.GetAllocator());
  StoreRecord(stores.Of(kSettle), change, c.factory, id);
  return MakeSuccessRaw("1");
}

// POST [statement, …]: each statement stored as it is with its "records" (piece-rate copies) or
// "lines" (shipping copies) kept under it; the statements' ids in the order given.
Reply TestAddSettleBulk(Context& c) {
  const rapidjson::Value& body = c.Json();
  if (!body.IsArray()) throw RequestError("请求体必须是结算单数组", kCodeBadRequest);
  Stores stores = StoresOf(c);
  std::string ids;
  for (const auto& statement : body.GetArray()) {
    if (!statement.IsObject()) throw RequestError("结算单必须是对象", kCodeBadRequest);
    rapidjson::Document doc;
    doc.CopyFrom(statement, doc.GetAllocator());
    rapidjson::Value records, lines;
    if (doc.HasMember("records")) records = std::move(doc["records"]), doc.RemoveMember("records");
    if (doc.HasMember("lines")) lines = std::move(doc["lines"]), doc.RemoveMember("lines");
    const long long settle = StoreRecord(stores.Of(kSettle), doc, c.factory, 0);
    for (const auto& [copies, family] : {std::pair{&records, kSettleRecord}, std::pair{&lines, kShippingCopy}}) {
      if (!copies->IsArray()) continue;
      for (auto& copy : copies->GetArray()) {
        if (!copy.IsObject()) throw RequestError("结算单的行必须是对象", kCodeBadRequest);
        rapidjson::Document line;
        line.CopyFrom(copy, line.GetAllocator());
        if (line.HasMember("SalarySettleId")) line.RemoveMember("SalarySettleId");
        PutInt(line, "SalarySettleId", settle, line.GetAllocator());
        StoreRecord(stores.Of(family), line, c.factory, 0);
      }
    }
    ids += (ids.empty() ? "" : ",") + IntText(settle);
  }
  return MakeSuccessRaw("[" + ids + "]");
}

}  // namespace settle_records

void RegisterSettleRecordHandlers(CustomHandlers& handlers) {
  using namespace settle_records;
  handlers["settleListByPeriod"] = {SettleListByPeriod, false};
  handlers["settleListOfCustomer"] = {SettleListOfCustomer, false};
  handlers["settleDetails"] = {SettleDetails, false};
  handlers["settleItems"] = {SettleItems, false};
  handlers["settleReprintLines"] = {SettleReprintLines, false};
  handlers["settleDelete"] = {SettleDelete, true};
  handlers["testSeedSettleRecords"] = {TestSeedSettleRecords, true};
  handlers["testDropSettle"] = {TestDropSettle, true};
  handlers["testAddSettleBulk"] = {TestAddSettleBulk, true};
}

}  // namespace loomserve
