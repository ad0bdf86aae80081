/*
 * Keeps a flat copy of each shipped line with a flag telling whether a shipping statement holds
 * it, and lists the lines that are still free. Triggers on the shipped lines, on the statements'
 * line copies and on the statements themselves recompute the flag, so the three may be written in
 * any order. EnsureShippedLineColumns compares the stored schema with the SQL built here and
 * rebuilds both tables on a difference. ForEachFreeShippedLine then reads by factory, issuer and
 * day, merging lines with irregular day texts into the regular ones, and FreeShippedLines collects
 * its results.
 */
#include "ShippedLineColumns.h"

#include <functional>
#include <string_view>
#include <vector>

#include "Amounts.h"
#include "RecordStore.h"
#include "SalarySettle.h"
#include "SettleRecordLines.h"

namespace loomserve {

namespace {

constexpr const char* kLines = "shipped_line_columns";
constexpr const char* kHolds = "shipped_line_holds";

// Whether a live shipping statement of the line's factory holds the line of that id and factory.
std::string HeldSql(const std::string& id, const std::string& ucode) {
  const std::string deleted = "json_extract(s.doc, '$.bIsDeleted')";
  return "EXISTS (SELECT 1 FROM " + std::string(kHolds) + " AS h JOIN f_salary_settle AS s ON s.id = h.settle WHERE " +
         id + " > 0 AND h.line = " + id + " AND h.ucode = " + ucode + " AND s.ucode = " + ucode +
         " AND json_extract(s.doc, '$.cType') = '" + kShippingStatementType + "' AND (" + deleted + " = 0 OR " +
         deleted + " IS NULL))";
}

std::string TextColumn(int index) { return "t" + std::to_string(index); }

// Whether the day text starts "YYYY-MM-DD" with no digit after it: its padded day is then those
// ten characters.
std::string PlainDaySql(const std::string& day) {
  // "2024-03-05" and "2024-03-05 08:00" pass; "2024-3-5" and "2024-03-051" do not. The result, 0
  // or 1, is stored as `plain`.
  const std::string digits = "[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]";
  return "(" + day + " GLOB '" + digits + "' OR " + day + " GLOB '" + digits + "[^0-9]*')";
}

std::string LineValues(const std::string& row) {
  // The order must be that of the columns in Creates, since the inserts name no columns. The texts
  // follow kShippedLineTexts, so a text's place there is the number in its column name.
  std::string values = row + ".id, " + row + ".ucode, " + KeptMemberSql(row, "cCusCode", KeptRead::AsItIs) + ", " +
                       HeldSql(row + ".id", row + ".ucode") + ", " +
                       PlainDaySql(KeptMemberSql(row, kShippedLineTexts[kShippedLineDay], KeptRead::Text));
  for (const char* member : kShippedLineTexts) values += ", " + KeptMemberSql(row, member, KeptRead::Text);
  values += ", " + KeptMemberSql(row, "nJianshu", KeptRead::Whole);
  values += ", " + KeptMemberSql(row, "fPriceSingle", KeptRead::NumberText);
  return values;
}

std::string HoldValues(const std::string& row) {
  return row + ".id, " + row + ".ucode, " + KeptMemberSql(row, "SalarySettleId", KeptRead::Whole) + ", " +
         KeptMemberSql(row, "nLineId", KeptRead::Whole);
}

// The tables and indexes, as sqlite_master keeps them.
std::vector<std::string> Creates() {
  std::string columns, covered;
  for (int i = 0; i < kShippedLineTextCount; ++i) {
    columns += ", " + TextColumn(i);
    if (i != kShippedLineDay) covered += ", " + TextColumn(i);
  }
  // EnsureShippedLineColumns picks these statements by position, so a new one must keep the
  // numbers there in step. The index starts with the four columns tested for equality, then day
  // and id, so rows come out sorted without a separate sort.
  const std::string lines = kLines, holds = kHolds;
  // The index covers what the statement reads, in its order: a page's lines are read off it alone.
  return {
      "CREATE TABLE " + lines + " (id INTEGER PRIMARY KEY, ucode, issuer, held, plain" + columns + ", pieces, price)",
      "CREATE INDEX " + lines + "_free ON " + lines + "(ucode, issuer, held, plain, " + TextColumn(kShippedLineDay) +
          ", id" + covered + ", pieces, price)",
      "CREATE TABLE " + holds + " (id INTEGER PRIMARY KEY, ucode, settle, line)",
      "CREATE INDEX " + holds + "_line ON " + holds + "(line)",
      "CREATE INDEX " + holds + "_settle ON " + holds + "(settle)"};
}
const char* const kIndexNames[] = {"shipped_line_columns_free", "shipped_line_holds_line", "shipped_line_holds_settle"};

// The held state of the lines of these ids (an SQL list) computed again.
std::string Rehold(const std::string& ids) {
  // The flag is computed afresh rather than switched, because several copies may name one line:
  // when one of two goes, the other still holds it. The columns carry the table's name since the
  // inner tables have an id and a ucode too.
  return "UPDATE " + std::string(kLines) +
         " SET held = " + HeldSql(std::string(kLines) + ".id", std::string(kLines) + ".ucode") + " WHERE id IN (" +
         ids + "); ";
}

std::vector<std::pair<std::string, std::string>> Triggers() {
  const std::string lines = kLines, holds = kHolds;
  // IS NOT also compares nulls, so a write that leaves the document, factory and id as they were
  // does no work.
  const std::string changed = " WHEN OLD.doc IS NOT NEW.doc OR OLD.ucode IS NOT NEW.ucode OR OLD.id IS NOT NEW.id";
  std::vector<std::pair<std::string, std::string>> made;
  const auto three = [&](const std::string& name, const std::string& table, const std::string& onInsert,
                         const std::string& onDelete, const std::string& onUpdate) {
    const std::string on = " ON " + table;
    made.emplace_back(name + "_insert",
                      "CREATE TRIGGER " + name + "_insert AFTER INSERT" + on + " BEGIN " + onInsert + "END");
    made.emplace_back(name + "_delete",
                      "CREATE TRIGGER " + name + "_delete AFTER DELETE" + on + " BEGIN " + onDelete + "END");
    made.emplace_back(name + "_update",
                      "CREATE TRIGGER " + name + "_update AFTER UPDATE" + on + changed + " BEGIN " + onUpdate + "END");
  };
  // The lines: each kept with its held state.
  const std::string addLine = "INSERT OR REPLACE INTO " + lines + " SELECT " + LineValues("NEW") + "; ";
  const std::string removeLine = "DELETE FROM " + lines + " WHERE id = OLD.id; ";
  three(lines, "f_shipped_row", addLine, removeLine, removeLine + addLine);
  // The copies: kept by line and statement, the lines they name held again.
  const std::string addHold = "INSERT OR REPLACE INTO " + holds + " SELECT " + HoldValues("NEW") + "; ";
  const std::string removeHold = "DELETE FROM " + holds + " WHERE id = OLD.id; ";
  const std::string oldLine = KeptMemberSql("OLD", "nLineId", KeptRead::Whole),
                    newLine = KeptMemberSql("NEW", "nLineId", KeptRead::Whole);
  three(holds, "f_salary_settle_fh_line", addHold + Rehold(newLine), removeHold + Rehold(oldLine),
        removeHold + addHold + Rehold(oldLine + ", " + newLine));
  // The statements: the lines of their copies held again.
  const auto linesOf = [&](const std::string& settles) {
    return Rehold("SELECT line FROM " + holds + " WHERE settle IN (" + settles + ")");
  };
  // A statement stored after its copies takes hold of their lines here, and one marked deleted or
  // removed lets them go, though its copies stay.
  three(lines + "_settle", "f_salary_settle", linesOf("NEW.id"), linesOf("OLD.id"), linesOf("OLD.id, NEW.id"));
  return made;
}

}  // namespace

void EnsureShippedLineColumns(Connection& connection) {
  for (const char* family : {"f_shipped_row", "f_salary_settle_fh_line", "f_salary_settle"})
    if (KeptSchemaSql(connection, "table", family).empty()) return;
  const auto creates = Creates();
  const auto triggers = Triggers();
  bool same = KeptSchemaSql(connection, "table", kLines) == creates[0] &&
              KeptSchemaSql(connection, "table", kHolds) == creates[2];
  same = same && KeptSchemaSql(connection, "index", kIndexNames[0]) == creates[1] &&
         KeptSchemaSql(connection, "index", kIndexNames[1]) == creates[3] &&
         KeptSchemaSql(connection, "index", kIndexNames[2]) == creates[4];
  // The triggers' SQL contains the member names read from the documents, so a changed member
  // forces a rebuild even where the tables' own SQL is the same.
  for (const auto& [name, sql] : triggers) same = same && KeptSchemaSql(connection, "trigger", name) == sql;
  if (same) return;
  for (const auto& [name, sql] : triggers) EnsureTrigger(connection, name, "");
  // Dropping a table drops its indexes too, so all the plain CREATE statements can run again.
  connection.Exec("DROP TABLE IF EXISTS " + std::string(kLines));
  connection.Exec("DROP TABLE IF EXISTS " + std::string(kHolds));
  for (const std::string& sql : creates) connection.Exec(sql);
  // The holds are filled before the lines, whose flags are computed from them; the other way round
  // each line would come out free.
  connection.Exec("INSERT INTO " + std::string(kHolds) + " SELECT " + HoldValues("r") +
                  " FROM f_salary_settle_fh_line AS r");
  connection.Exec("INSERT INTO " + std::string(kLines) + " SELECT " + LineValues("r") + " FROM f_shipped_row AS r");
  for (const auto& [name, sql] : triggers) EnsureTrigger(connection, name, sql);
}

void ForEachFreeShippedLine(Connection& connection, const std::string& factory, const std::string& issuer,
                            const std::string& start, const std::string& end,
                            const std::function<void(const ShippedLineView&)>& take) {
  const std::string day = TextColumn(kShippedLineDay);
  std::string columns = "id";
  for (int i = 0; i < kShippedLineTextCount; ++i) columns += ", " + TextColumn(i);
  const std::string from = "SELECT " + columns + ", pieces, price FROM " + std::string(kLines) +
                           " WHERE ucode = ?1 AND issuer = ?2 AND held = 0 AND plain = ";
  // A plain day's padded day is its first ten characters: its range is asked of the index.
  std::string plain = from + "1";
  if (!start.empty()) plain += " AND " + day + " >= ?3";
  // Only the end is cut to ten characters: "2024-03-31 10:00" sorts after "2024-03-31" and would
  // otherwise fall out of a range ending that day, while at the start the longer text already
  // passes.
  if (!end.empty()) plain += " AND substr(" + day + ", 1, 10) <= ?4";
  StoredMoneyCents prices;
  ShippedLineView line;
  const auto read = [&](const std::string& sql, bool ranged, const std::function<void()>& found) {
    auto query = connection.Prepare(sql + " ORDER BY " + day + ", id");
    query.Bind(1, factory).Bind(2, issuer);
    // A bound is given only when its condition was added to the SQL. The numbers are explicit, so
    // ?4 stays 4 without a ?3.
    if (ranged && !start.empty()) query.Bind(3, start);
    if (ranged && !end.empty()) query.Bind(4, end);
    while (query.Step()) {
      // Irregular days are compared once padded. As raw text "2024-3-5" sorts after "2024-12-31",
      // so a range ending there would lose it.
      if (!ranged && (!start.empty() || !end.empty())) {
        const std::string padded = PaddedDay(query.Text(1 + kShippedLineDay));
        if ((!start.empty() && padded < start) || (!end.empty() && padded > end)) continue;
      }
      line.id = query.Int(0);
      for (int i = 0; i < kShippedLineTextCount; ++i) line.texts[static_cast<std::size_t>(i)] = query.TextView(1 + i);
      line.pieces = query.Int(1 + kShippedLineTextCount);
      line.priceCents = prices.Of(query.TextView(2 + kShippedLineTextCount));
      found();
    }
  };
  // The other days (rare) are padded here, kept, and given among the plain ones by day and id.
  std::vector<ShippedLine> others;
  read(from + "0", false, [&] {
    ShippedLine& kept = others.emplace_back();
    kept.id = line.id;
    // The texts are copied into strings of their own because `line` is filled again for the next
    // row.
    kept.texts.assign(line.texts.begin(), line.texts.end());
    kept.pieces = line.pieces;
    kept.priceCents = line.priceCents;
  });
  auto next = others.begin();
  // Gives the waiting lines that sort before the plain one, or all that remain when passed null.
  // Both lists are sorted by the stored day text, not the padded one, then by id. `next` only
  // moves forward, so each waiting line is given once.
  const auto giveOthersBefore = [&](const ShippedLineView* plainLine) {
    for (; next != others.end(); ++next) {
      const std::string_view otherDay = next->Text(kShippedLineDay);
      if (plainLine) {
        const std::string_view plainDay = plainLine->texts[kShippedLineDay];
        if (otherDay != plainDay ? otherDay > plainDay : next->id > plainLine->id) return;
      }
      ShippedLineView other{next->id, {}, next->pieces, next->priceCents};
      for (int i = 0; i < kShippedLineTextCount; ++i) other.texts[static_cast<std::size_t>(i)] = next->Text(i);
      take(other);
    }
  };
  read(plain, true, [&] {
    giveOthersBefore(&line);
    take(line);
  });
  // Gives the lines that sort after the last plain one, or all of them when there was no plain
  // line.
  giveOthersBefore(nullptr);
}

std::vector<ShippedLine> FreeShippedLines(Connection& connection, const std::string& factory, const std::string& issuer,
                                          const std::string& start, const std::string& end) {
  std::vector<ShippedLine> lines;
  // Each view is copied into owned strings, since it is only good during the call.
  ForEachFreeShippedLine(connection, factory, issuer, start, end, [&](const ShippedLineView& line) {
    lines.push_back(
        {line.id, std::vector<std::string>(line.texts.begin(), line.texts.end()), line.pieces, line.priceCents});
  });
  return lines;
}

}  // namespace loomserve
