#include "SettleRecordLines.h"

#include <charconv>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace loomserve {

namespace {
namespace settle_lines {

using Read = KeptRead;

// The SQL of texts packed in one: their lengths in bytes as "n,n,...;", then the texts.
std::string PackedTextsSql(const std::vector<std::string>& texts) {
  std::string lengths, joined;
  for (const std::string& text : texts) {
    (lengths += lengths.empty() ? "" : " || ',' || ") += "length(CAST(" + text + " AS BLOB))";
    (joined += " || ") += text;
  }
  return "(" + lengths + " || ';'" + joined + ")";
}

struct Column {
  const char* name;
  const char* member;
  Read read;
  std::vector<std::pair<const char*, Read>> packed = {};  // when set: these members in one text
  std::string (*made)(const std::string& row) = nullptr;  // when set: its value made of the row
};

// The first order of the factory numbered `number` (a text), of the kept order lines: its kept
// column, null when there is none.
std::string FirstOrderSql(const char* column, const std::string& ucode, const std::string& number) {
  return std::string("(SELECT ") + column + " FROM settle_order_line WHERE settle_order_line.ucode = " + ucode +
         " AND settle_order_line.stated = " + number +
         " AND settle_order_line.number IS NOT NULL ORDER BY settle_order_line.id LIMIT 1)";
}

// A table of a family's records, one row per record by its id, each column a member of it;
// indexed by the factory and the first column, then the id (a value's rows in id order), the
// index holding every column so the line routes read it alone.
struct KeptLines {
  const char* table;
  const char* family;  // its table
  std::vector<Column> columns;
  const char* seekBy = nullptr;  // when set: a column indexed with the factory alone
  // When set: triggers of other tables that keep this one's rows, as (name, SQL).
  std::vector<std::pair<std::string, std::string>> (*follows)() = nullptr;

  std::string Values(const std::string& row) const {
    std::string values = row + ".id, " + row + ".ucode";
    for (const Column& column : columns) {
      if (column.made) {
        values += ", " + column.made(row);
        continue;
      }
      if (column.packed.empty()) {
        values += ", " + KeptMemberSql(row, column.member, column.read);
        continue;
      }
      std::vector<std::string> parts;
      for (const auto& [member, read] : column.packed) parts.push_back(KeptMemberSql(row, member, read));
      values += ", " + PackedTextsSql(parts);
    }
    return values;
  }
  std::vector<std::string> Create() const {
    std::string list = "id INTEGER PRIMARY KEY, ucode TEXT", indexed = "ucode";
    for (const Column& column : columns) {
      (list += ", ") += column.name;
      (indexed += ", ") += column.name;
      if (&column == &columns.front()) indexed += ", id";
    }
    std::vector<std::string> made = {"CREATE TABLE " + std::string(table) + " (" + list + ")",
                                     "CREATE INDEX " + std::string(table) + "_key ON " + table + "(" + indexed + ")"};
    if (seekBy)
      made.push_back("CREATE INDEX " + std::string(table) + "_" + seekBy + " ON " + table + "(ucode, " + seekBy + ")");
    return made;
  }
  std::vector<std::string> IndexNames() const {
    std::vector<std::string> names = {std::string(table) + "_key"};
    if (seekBy) names.push_back(std::string(table) + "_" + seekBy);
    return names;
  }
  std::string Add(const std::string& row) const {
    return "INSERT OR REPLACE INTO " + std::string(table) + " SELECT " + Values(row) + "; ";
  }
  std::string Remove(const std::string& row) const {
    return "DELETE FROM " + std::string(table) + " WHERE id = " + row + ".id; ";
  }
  std::vector<std::pair<std::string, std::string>> Triggers() const {
    const std::string name = table, on = std::string(" ON ") + family;
    std::vector<std::pair<std::string, std::string>> triggers = {
        {name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + Remove("OLD") + "END"},
        {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + Add("NEW") + "END"},
        {name + "_update", "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on +
                               " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id"
                               " BEGIN " +
                               Remove("OLD") + Add("NEW") + "END"}};
    if (follows)
      for (auto& trigger : follows()) triggers.push_back(std::move(trigger));
    return triggers;
  }
};

// The order number of a record row as its lines read it.
std::string RecordOrderSql(const std::string& row) { return KeptMemberSql(row, "cWeaveOrder", Read::Text); }
std::string RecordOrderStyleSql(const std::string& row) {
  return FirstOrderSql("style", row + ".ucode", RecordOrderSql(row));
}
std::string RecordOrderIssuerSql(const std::string& row) {
  return FirstOrderSql("issuer", row + ".ucode", RecordOrderSql(row));
}

// The kept records of the order number of the kept order line `row` given its first order's
// style and issuer again, those that change.
std::string OrderOfRecordsSql(const std::string& row) {
  const std::string style = FirstOrderSql("style", row + ".ucode", row + ".number"),
                    issuer = FirstOrderSql("issuer", row + ".ucode", row + ".number");
  return "UPDATE settle_record_line SET order_style = " + style + ", order_issuer = " + issuer +
         " WHERE ucode = " + row + ".ucode AND order_number = " + row + ".number AND (order_style IS NOT " + style +
         " OR order_issuer IS NOT " + issuer + "); ";
}

// The kept records follow the kept orders: an order added, removed or changed gives the records
// of its number the style and issuer of the number's first order.
std::vector<std::pair<std::string, std::string>> RecordsFollowOrders() {
  const std::string name = "settle_record_line_order", on = " ON settle_order_line";
  return {{name + "_delete",
           "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + OrderOfRecordsSql("OLD") + "END"},
          {name + "_insert",
           "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + OrderOfRecordsSql("NEW") + "END"},
          {name + "_update", "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on + " BEGIN " +
                                 OrderOfRecordsSql("OLD") + OrderOfRecordsSql("NEW") + "END"}};
}

const KeptLines kRecordLines{"settle_record_line",
                             "f_salary_settle_record",
                             {{"stated", "SalarySettleId", Read::AsItIs},
                              {"settle", "SalarySettleId", Read::Whole},
                              {"texts",
                               "",
                               Read::AsItIs,
                               {{"cWeaveOrder", Read::Text},
                                {"cKuanhao", Read::Text},
                                {"cChiMa", Read::Text},
                                {"cMainClrName", Read::Text},
                                {"cMainClrInfo", Read::Text},
                                {"cMatchClrName", Read::Text},
                                {"cMatchClrInfo", Read::Text},
                                {"fUnitGongJia", Read::NumberText}}},
                              {"pieces", "nReceiptNum", Read::Integer},
                              {"process", "nProcessID", Read::Integer},
                              {"order_number", "cWeaveOrder", Read::Text},
                              {"order_style", "", Read::AsItIs, {}, RecordOrderStyleSql},
                              {"order_issuer", "", Read::AsItIs, {}, RecordOrderIssuerSql}},
                             "order_number",
                             RecordsFollowOrders};

const KeptLines kReworkLines{"settle_rework_line",
                             "f_rework",
                             {{"stated", "cUserID", Read::AsItIs},
                              {"worker", "cUserID", Read::Text},
                              {"day", "dDate", Read::Text},
                              {"weave_order", "cWeaveOrder", Read::Text},
                              {"main_name", "cMainClrName", Read::Text},
                              {"size", "cChiMa", Read::Text},
                              {"process", "nProcessID", Read::Whole},
                              {"pieces", "nNum", Read::Whole}}};

const KeptLines kOrderLines{"settle_order_line",
                            "f_order",
                            {{"stated", "cWeaveOrder", Read::AsItIs},
                             {"number", "cWeaveOrder", Read::TextOrNull},
                             {"style", "cKuanhao", Read::TextOrNull},
                             {"issuer", "cCusName", Read::TextOrNull}}};

const KeptLines kStatementHeads{"settle_statement_head",
                                "f_salary_settle",
                                {{"deleted", "bIsDeleted", Read::Integer},
                                 {"type", "cType", Read::Text},
                                 {"owner", "cCusCode", Read::Text},
                                 {"start_day", "DateStart", Read::Text},
                                 {"end_day", "DateEnd", Read::Text}}};

void Ensure(Connection& connection, const KeptLines& lines) {
  const auto made = lines.Create();
  if (KeptSchemaSql(connection, "table", lines.family).empty()) {
    // No records to keep: an empty table, so that the routes and the other tables' triggers can read it.
    if (KeptSchemaSql(connection, "table", lines.table).empty())
      for (const std::string& sql : made) connection.Exec(sql);
    return;
  }
  const auto triggers = lines.Triggers();
  const auto indexes = lines.IndexNames();
  bool same = KeptSchemaSql(connection, "table", lines.table) == made.front();
  for (size_t i = 0; i < indexes.size(); ++i)
    same = same && KeptSchemaSql(connection, "index", indexes[i]) == made[i + 1];
  for (const auto& [name, sql] : triggers) same = same && KeptSchemaSql(connection, "trigger", name) == sql;
  if (same) return;
  for (const auto& [name, sql] : triggers) connection.Exec("DROP TRIGGER IF EXISTS " + name);
  connection.Exec(std::string("DROP TABLE IF EXISTS ") + lines.table);
  for (const std::string& sql : made) connection.Exec(sql);
  connection.Exec(std::string("INSERT INTO ") + lines.table + " SELECT " + lines.Values("r") + " FROM " + lines.family +
                  " AS r");
  for (const auto& [name, sql] : triggers) connection.Exec(sql);
}

// The kept records' lines of each statement, one row per factory, statement member and run of
// record ids.
struct KeptStatementLines {
  static constexpr const char* kTable = "settle_statement_line";
  // Records of a statement a row holds at most (by their ids' run of this many), so that a
  // record written makes one short row again however many records the statement holds.
  static constexpr int kRun = 32;

  // A kept record line's order style and issuer packed as its texts are, each empty when none.
  static std::string OrderTexts() {
    const std::string style = "coalesce(order_style, '')", issuer = "coalesce(order_issuer, '')";
    return "length(CAST(" + style + " AS BLOB)) || ',' || length(CAST(" + issuer + " AS BLOB)) || ';' || " + style +
           " || " + issuer;
  }
  // The statements' rows of the kept record lines that meet the condition.
  static std::string Of(const std::string& where) {
    return "SELECT ucode, stated, run, settle, group_concat(line, '') FROM (SELECT ucode, stated, id / " +
           std::to_string(kRun) + " AS run, settle, id || ',' || pieces || ',' || process || ',' || texts || " +
           OrderTexts() + " AS line FROM " + kRecordLines.table + " WHERE " + where +
           " ORDER BY ucode, stated, id) GROUP BY ucode, stated, run";
  }
  // The row of the kept record line `row` made again.
  static std::string Remade(const std::string& row) {
    const std::string run = std::to_string(kRun), first = row + ".id / " + run + " * " + run,
                      same = "ucode = " + row + ".ucode AND stated = " + row + ".stated";
    return "DELETE FROM " + std::string(kTable) + " WHERE " + same + " AND run = " + row + ".id / " + run +
           "; INSERT INTO " + kTable + " (ucode, stated, run, settle, lines) " +
           Of(same + " AND id BETWEEN " + first + " AND " + first + " + " + std::to_string(kRun - 1)) + "; ";
  }
  // A row of its own with the lines in the table, the key in the index: the lines fit a page of
  // the table, not one of an index.
  static std::vector<std::string> Create() {
    return {"CREATE TABLE " + std::string(kTable) +
                " (id INTEGER PRIMARY KEY, ucode TEXT, stated, run, settle, lines TEXT)",
            "CREATE INDEX " + std::string(kTable) + "_key ON " + kTable + "(ucode, stated, run)"};
  }
  static std::vector<std::pair<std::string, std::string>> Triggers() {
    const std::string name = kTable, on = std::string(" ON ") + kRecordLines.table;
    return {
        {name + "_delete", "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + Remade("OLD") + "END"},
        {name + "_insert", "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + Remade("NEW") + "END"},
        {name + "_update",
         "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on + " BEGIN " + Remade("OLD") + Remade("NEW") + "END"}};
  }
  // Made again when it or its triggers are not as they are made here, after the record lines.
  static void Ensure(Connection& connection) {
    if (KeptSchemaSql(connection, "table", kRecordLines.table).empty()) return;
    const auto triggers = Triggers();
    const auto made = Create();
    bool same = KeptSchemaSql(connection, "table", kTable) == made.front() &&
                KeptSchemaSql(connection, "index", std::string(kTable) + "_key") == made.back();
    for (const auto& [name, sql] : triggers) same = same && KeptSchemaSql(connection, "trigger", name) == sql;
    if (same) return;
    for (const auto& [name, sql] : triggers) connection.Exec("DROP TRIGGER IF EXISTS " + name);
    connection.Exec(std::string("DROP TABLE IF EXISTS ") + kTable);
    for (const std::string& sql : made) connection.Exec(sql);
    connection.Exec("INSERT INTO " + std::string(kTable) + " (ucode, stated, run, settle, lines) " +
                    Of("stated IS NOT NULL"));
    for (const auto& [name, sql] : triggers) connection.Exec(sql);
  }
};

}  // namespace settle_lines
}  // namespace

void EnsureSettleRecordLines(Connection& connection) {
  using namespace settle_lines;
  // The orders first: the record lines read them, and follow them by triggers on them.
  for (const KeptLines* lines : {&kOrderLines, &kRecordLines, &kReworkLines, &kStatementHeads})
    Ensure(connection, *lines);
  // A record lines table made again drops these triggers, so the statements' lines are made again too.
  KeptStatementLines::Ensure(connection);
}

namespace {

// `count` numbers, each ended by a comma, the last by a semicolon; false when they are not there.
bool ReadNumbers(const char*& at, const char* end, long long* numbers, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const auto [next, error] = std::from_chars(at, end, numbers[i]);
    if (error != std::errc() || next == end || *next != (i + 1 < count ? ',' : ';')) return false;
    at = next + 1;
  }
  return true;
}

// Texts packed after their lengths (ReadNumbers of them); false when they run past the end.
template <size_t N>
bool ReadTexts(const char*& at, const char* end, const long long* lengths, std::array<std::string_view, N>& texts) {
  for (size_t i = 0; i < N; ++i) {
    if (lengths[i] < 0 || lengths[i] > end - at) return false;
    texts[i] = std::string_view(at, static_cast<size_t>(lengths[i]));
    at += lengths[i];
  }
  return true;
}

}  // namespace

bool UnpackRecordLine(std::string_view& lines, KeptRecordLine& line) {
  // The id, pieces, process and the texts' lengths, then the texts; the order's texts' lengths,
  // then those texts.
  constexpr size_t kTexts = std::tuple_size_v<decltype(line.texts)>, kOrder = std::tuple_size_v<decltype(line.order)>;
  long long numbers[3 + kTexts];
  const char* at = lines.data();
  const char* const end = lines.data() + lines.size();
  if (!ReadNumbers(at, end, numbers, 3 + kTexts) || !ReadTexts(at, end, numbers + 3, line.texts)) return false;
  line.id = numbers[0];
  line.pieces = numbers[1];
  line.process = numbers[2];
  if (at == end || !ReadNumbers(at, end, numbers, kOrder) || !ReadTexts(at, end, numbers, line.order)) return false;
  lines.remove_prefix(static_cast<size_t>(at - lines.data()));
  return true;
}

std::string KeptMemberSql(const std::string& row, const char* member, KeptRead read) {
  const std::string path = std::string("'$.") + member + "'";
  const std::string type = "json_type(" + row + ".doc, " + path + ")",
                    value = "json_extract(" + row + ".doc, " + path + ")";
  switch (read) {
    case KeptRead::Text:
      return "CASE " + type + " WHEN 'text' THEN " + value + " ELSE '' END";
    case KeptRead::TextOrNull:
      return "CASE " + type + " WHEN 'text' THEN " + value + " END";
    case KeptRead::Integer:
      return "CASE " + type + " WHEN 'integer' THEN " + value + " ELSE 0 END";
    case KeptRead::Whole:
      return "CASE " + type + " WHEN 'integer' THEN " + value + " WHEN 'real' THEN CAST(" + value +
             " AS INTEGER) ELSE 0 END";
    case KeptRead::NumberText:
      return "CASE WHEN " + type + " IN ('integer', 'real') THEN " + row + ".doc -> " + path + " ELSE '0' END";
    case KeptRead::AsItIs:
      break;
  }
  return value;
}

std::string KeptSchemaSql(Connection& connection, const char* type, const std::string& name) {
  auto kept = connection.Prepare("SELECT sql FROM sqlite_master WHERE type = ? AND name = ?");
  kept.Bind(1, std::string_view(type)).Bind(2, name);
  return kept.Step() ? kept.Text(0) : std::string();
}

}  // namespace loomserve
