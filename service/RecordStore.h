#pragma once
// The records of one family and one factory in SQLite: table f_<family> with the row id, the
// factory code, the JSON document and the hash of the family's secret field. Every SQL text is
// made from the family's own field names; request values are always bound parameters.
#include "Database.h"
#include "ListQuery.h"
#include "RecordStoreCounts.h"
#include "RouteTable.h"

#include <rapidjson/document.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace loomserve {

struct StoredRecord {
  long long id = 0;
  std::string json;  // the document as the client sees it (id and factory code set, secrets empty)
};

// The trigger of that name made as `sql` (its text as sqlite_master keeps it: "CREATE TRIGGER name
// ..."); one of another text is replaced, an empty `sql` drops it. A start over an unchanged
// store writes nothing.
void EnsureTrigger(Connection& connection, const std::string& name, const std::string& sql);
// A trigger's condition that any of the values differs between OLD and NEW ("ROW." in a value
// stands for either), the factory among them, in parentheses.
std::string RowChangedCondition(const std::vector<std::string>& values);
// Whether the store holds a table of that name.
bool StoreHasTable(Connection& connection, const std::string& name);
// The triggers on `table` named `prefix` + "_..." as (name, sql), by name.
std::vector<std::pair<std::string, std::string>> StoreTriggers(Connection& connection, const std::string& table,
                                                               const std::string& prefix);

// The LIKE pattern (ESCAPE '\') of a text holding `text`, its %, _ and \ matched as themselves.
std::string ContainsPattern(const std::string& text);

// What a record store makes of its family once: the client's document expression and the members
// it sets (quoted, in its order), the two insert statements and the stored columns' parts.
struct StoreTexts {
  std::string outputExpr;
  std::vector<std::string> setKeys;
  std::vector<std::string> setMembers;  // each set key as the member it starts: ,"key":
  // Where each set key is looked for first: its byte least common in the family's field names.
  std::vector<size_t> keyProbes;
  std::string insertSql;       // the stored columns extracted from the text ?2
  std::string insertBoundSql;  // the stored columns bound from ?4 on
  std::string storedColumns;   // ", s_<field>" for each stored field
  std::string storedOfDoc;     // their values taken from the column doc, in that order

  // Whether one of the set keys stands anywhere in the document.
  bool HoldsSetKey(std::string_view doc) const;
};

class RecordStore {
 public:
  RecordStore(Connection& connection, const Family& family, std::string factory);

  // Creates the family tables and indexes that are missing.
  static void EnsureTables(Connection& connection, const RouteTable& table);

  // Count and Totals keep the query's count there for a request of this generation (one that has
  // written nothing), and a page of a counted query in its later half is read from the end.
  void KeepCountsIn(RecordCounts& counts, std::uint64_t generation) {
    counts_ = &counts;
    generation_ = generation;
  }

  // doc: the stored members as a JSON object text (no id, no factory code).
  long long Insert(const std::string& doc, const std::string* secretHash);
  // The same with the document at hand: `text` as the service's JSON writer wrote `doc`, stored
  // as it is, and the stored columns taken from `doc` instead of parsing the text again.
  long long Insert(const rapidjson::Value& doc, const std::string& text, const std::string* secretHash);
  // The documents of the array `docs` inserted in their order without secrets, texts[i] as the
  // service's JSON writer wrote docs[i] (as Insert takes them), many to a statement.
  void InsertAll(const rapidjson::Value& docs, const std::vector<std::string>& texts);
  // The same for documents held apart (*docs[i] written as texts[i]); the id of the first, the
  // others' following it one by one (0 when there are none).
  long long InsertAll(const std::vector<const rapidjson::Value*>& docs, const std::vector<std::string>& texts);
  // The rows of `table` (id, ucode, doc as the service's JSON writer wrote it), of every
  // factory, appended in id order as records without secrets.
  void InsertRowsOf(const std::string& table);
  // doc as the service's JSON writer wrote it (or as it is stored), kept as it is; a null
  // secretHash keeps the secret.
  void Update(long long id, const std::string& doc, const std::string* secretHash);
  std::optional<StoredRecord> Get(long long id);
  // What Get answers for the record stored as `doc` with this id and no secret, made without
  // reading it back; nullopt where only SQLite can tell.
  std::optional<std::string> ClientDocOf(std::string_view doc, long long id) const;
  std::optional<std::string> StoredDoc(long long id);  // as stored, for merging
  std::optional<std::string> SecretHash(long long id);

  std::vector<StoredRecord> Select(const RecordQuery& query);
  // Whether a record is left out, told from its row before its document is copied: the field's
  // value (as json_extract gives it, from its stored column when it has one) in `column` of the
  // statement, and the document as stored (without the id and the factory code).
  using SkipTest = std::function<bool(const Statement& row, int column, std::string_view storedDoc)>;
  // Select's records without those that `skip` leaves out.
  std::vector<StoredRecord> SelectUnless(const RecordQuery& query, const FieldDef& field, const SkipTest& skip);
  // SQLite's plan of Select's statement, a line a step.
  std::string QueryPlan(const RecordQuery& query);
  // The records Select gives, appended to out as one JSON array text. With `expected` (the
  // number of them, when known) room for that many of the first one's size is made once it is
  // read, so that a long array is not moved as it grows.
  void AppendSelected(const RecordQuery& query, std::string& out, long long expected = 0);
  std::vector<long long> SelectIds(const RecordQuery& query);
  long long Count(const RecordQuery& query);
  // The count kept for the query by a request of this generation (nothing written since), else Count.
  long long CountKept(const RecordQuery& query);
  // The count kept for the query by a request of this generation; nothing when none is.
  std::optional<long long> KeptCount(const RecordQuery& query);
  // Keeps a count of the query found otherwise (unless something was written since), for the
  // pages asked after it.
  void KeepCount(const RecordQuery& query, long long count);
  // Totals of the fields over every record of the query (paging ignored), as a JSON object text.
  std::string Totals(const RecordQuery& query, const std::vector<const FieldDef*>& fields);
  // One sum of GroupTotals: the field's total, or the total of the field times `times` with each
  // product rounded to `places` decimals (with `roundTimes`, `times` is rounded before it multiplies).
  struct GroupSum {
    const FieldDef* field = nullptr;
    const FieldDef* times = nullptr;
    int places = 2;
    bool roundTimes = false;
  };
  // One key of GroupTotals: the field's value, or with `map` (a JSON object text from the field's
  // values to others, such as an order id to its style) the value it maps to, "" for one not in it.
  struct GroupKey {
    GroupKey(const FieldDef* f, std::string m = {}) : field(f), map(std::move(m)) {}
    const FieldDef* field = nullptr;
    std::string map;
  };
  // The records of the query grouped by the keys, in the order of each group's first record: a
  // JSON array text of objects with "g0".. the group's values and "s0".. the sums. The query's
  // limit and offset page over the groups. With `fieldsFirst` the records are grouped by the keys'
  // own fields before the maps apply, so that only those groups are mapped and grouped again (for
  // maps over a field that many records share, such as the orders of a view without the worker).
  // With `firsts` (a JSON array text of ids that GroupFirsts gave) only the groups of those first
  // records, each read through the index of its own fields.
  std::string GroupTotals(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                          const std::vector<GroupSum>& sums, bool fieldsFirst = false, const std::string& firsts = {});
  // The groups of GroupTotals row by row, without the JSON text: the keys in columns 0.., the
  // sums after them. With `firstCome` in the order of each group's first record, else in the
  // order the grouping gives (paging ignored).
  void EachGroup(const RecordQuery& query, const std::vector<GroupKey>& groupBy, const std::vector<GroupSum>& sums,
                 bool firstCome, const std::function<void(const Statement&)>& each);
  // The fields of each record of the query: the id in column 0, the fields after it (paging
  // ignored). In no set order, or with `inOrder` in the order Select gives.
  void EachRow(const RecordQuery& query, const std::vector<const FieldDef*>& fields,
               const std::function<void(const Statement&)>& each, bool inOrder = false);
  // The id of each group's first record, in the order of GroupTotals (paging ignored). With `sums`
  // in the same pass each sum's total over the groups into `totals`.
  std::vector<long long> GroupFirsts(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                                     bool fieldsFirst = false, const std::vector<GroupSum>& sums = {},
                                     std::vector<double>* totals = nullptr);
  // Values of one field, in row order, as a JSON array text.
  std::string Values(const RecordQuery& query, const FieldDef& field);

  // Batches: ids is a JSON array text of ids (IdArrayJson). The first id that is no record of
  // this factory, in one query; nothing when every one is.
  std::optional<long long> FirstUnknown(const std::string& ids);
  // Merges the JSON object text into the record's document (the caller gives members of the
  // family's types); whether the record is there.
  bool Patch(long long id, const std::string& patch);
  // Merges the JSON object text into the document of every record of the ids, in one statement
  // (the caller gives members of the family's types); the number changed.
  int PatchEach(const std::string& ids, const std::string& patch);
  // Adds step to an integer member of every record of the ids, in one statement.
  int AddEach(const std::string& ids, const FieldDef& field, long long step);
  // Deletes the records of the ids, in one statement; the number deleted.
  int DeleteEach(const std::string& ids);
  // Later inserts take ids from next on (when no record already holds a higher one).
  void RaiseNextId(long long next);

  bool Delete(long long id);
  int DeleteAll();
  // Another record of this factory holding the value in the field.
  bool Taken(const Condition& value, long long exceptId);

  const Family& GetFamily() const { return family_; }
  // The WHERE and ORDER BY clauses of Select over another table that holds the stored columns of
  // the fields the query names, a ucode and an id (a table of groups of this family's records);
  // BindClauses binds the factory at `first` - 1 and the conditions from `first` on.
  struct Clauses {
    std::string where, orderBy;
    std::string reversedOrderBy;  // the exact reverse of orderBy
    std::vector<const Condition*> binds;
  };
  Clauses ClausesOf(const RecordQuery& query) const;
  // Where a page's ids are found: skipping `offset` records in the query's order, or with
  // `fromEnd` skipping `offset` in the reverse order (whose rows then come last first); `limit`
  // of them.
  struct PageWalk {
    long long limit = 0, offset = 0;
    bool fromEnd = false;
  };
  // The page of `limit` records after `offset` of `total` (when known): one in the later half is
  // found from the end, so that no page skips more than half of the records.
  static PageWalk WalkWithin(long long limit, long long offset, std::optional<long long> total);
  void BindClauses(Statement& stmt, const Clauses& clauses, int first) const { BindAll(stmt, clauses.binds, first); }
  // The SQL of a field's value in this family's table (its column when stored), for queries of
  // their own; the table is f_<family>.
  std::string FieldSql(const std::string& name) const;

 private:
  std::string Expr(const FieldDef& field) const;
  // The stored fields' values of `doc` bound from `index` on, in the family's order; the next
  // free index.
  int BindStored(Statement& stmt, int index, const rapidjson::Value& doc) const;
  std::string Where(const RecordQuery& query, std::vector<const Condition*>& binds) const;
  // The table, read through the index of a selective field or the compound index when the
  // query fixes that field.
  std::string From(const RecordQuery& query) const;
  // The statement of the query's records (id, factory, document and, with a secret marker, whether
  // a secret is stored) after `prefix`, bound.
  // With `also` that field's value as the last column.
  std::string RecordsSql(const RecordQuery& query, std::vector<const Condition*>& binds, bool fromEnd,
                         const FieldDef* also = nullptr) const;
  PageWalk WalkOf(const RecordQuery& query);
  // The query's conditions and factory, what its count is kept under.
  std::string CountKey(const RecordQuery& query) const;
  Statement PrepareRecords(const std::string& prefix, const RecordQuery& query, const FieldDef* also = nullptr);
  void BindAll(Statement& stmt, const std::vector<const Condition*>& binds, int first) const;
  // The ORDER BY clause of Select: the sort field, then the id.
  // With `reversed` the exact reverse of that order.
  std::string OrderBy(const RecordQuery& query, bool reversed = false) const;
  // The FROM clause of a grouping: the records, or with `fieldsFirst` their groups by the keys'
  // fields (the sums of `sums` as p0.., the first id as f), with the joins of the mapped keys;
  // each key's expression, each sum's source and the first id's. The maps are bound first
  // without `fieldsFirst`, after the conditions with it (BindGroupSource).
  struct GroupSource {
    std::string from;
    std::vector<std::string> keys, sums;
    std::string first;
    std::string picks;  // the firsts when they narrow the records (bound after the conditions)
  };
  // With `firsts` the records are only those sharing the unmapped keys' fields with one of them.
  GroupSource GroupFrom(const RecordQuery& query, const std::vector<GroupKey>& groupBy,
                        const std::vector<GroupSum>& sums, bool fieldsFirst, const std::string& firsts,
                        std::vector<const Condition*>& binds) const;
  // The maps, the conditions and the firsts of GroupFrom's clause bound from index 1; the next
  // free index.
  int BindGroupSource(Statement& stmt, const std::vector<GroupKey>& groupBy, const std::vector<const Condition*>& binds,
                      bool fieldsFirst, const std::string& picks) const;
  // The covering index whose leading fields are these (in any order) and that holds the others
  // too; empty when there is none.
  std::string CoveringIndexLedBy(const std::vector<const FieldDef*>& fields,
                                 const std::vector<const FieldDef*>& others) const;
  // hasSecret: the record holds a secret (answered as the family's marker, when it has one).
  bool AppendClientDoc(std::string_view doc, long long id, std::string_view ucode, bool hasSecret,
                       std::string& out) const;
  // Each record of the query in its order: its id and its document as the client sees it; with
  // `skip`, without the records it leaves out (`field` its column).
  std::vector<StoredRecord> SelectRecords(const RecordQuery& query, const FieldDef* field, const SkipTest* skip);
  // The client's document of the statement's row (PrepareRecords' columns) appended to out; false,
  // with nothing appended, when the record is gone.
  bool AppendRecordDoc(const Statement& stmt, bool marked, std::string& out);

  Connection& connection_;
  const Family& family_;
  std::string factory_;
  std::string table_;
  const StoreTexts& texts_;
  RecordCounts* counts_ = nullptr;  // not owned
  std::uint64_t generation_ = 0;
};

}  // namespace loomserve
