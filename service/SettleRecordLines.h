#pragma once
// What the line routes of saved piece-rate statements read of the records kept with them and of
// the workers' rework registrations, kept at write time by triggers on their families (so within
// the writing statement's transaction, whatever route writes), one row per record by its id with
// its factory, indexed by the factory and `stated` (the index holding every column):
// - settle_record_line (salary_settle_record): `stated` the statement member as stored, `settle`
//   it cut to a whole number, `texts` the order, style, size, the four colours and the piece rate
//   as the record's own number text packed in one text (their lengths in bytes as "n,n,...;",
//   then the texts), pieces and the process, and the order number as a text with the style and
//   issuer of the factory's first order of that number in settle_order_line (null when none),
//   kept by triggers on settle_order_line too;
// - settle_rework_line (rework): `stated` the worker member as stored, `worker` it as a text,
//   the day, order, main colour and size as texts, the process and pieces cut to whole numbers;
// - settle_order_line (order): `stated` the number member as stored, the number, style and
//   issuer's name each as a text or null;
// - settle_statement_head (salary_settle): the statement's `deleted` member as an integer, its
//   type, owner (cCusCode), start and end day as texts.
// A member that is no text reads as an empty text, one that is no integer (no number) as 0.
// And settle_statement_line, kept by triggers on settle_record_line: one row per factory,
// statement member (`stated`, with `settle`) and run of record ids (`run`), holding the lines of
// those kept records in id order in one text (`lines`: each record's id, pieces, process,
// `texts` and its order's style and issuer packed as `texts` are, read by UnpackRecordLine); a
// statement's rows by rising `run` give its records in id order.
#include <array>
#include <string>
#include <string_view>

#include "Database.h"

namespace loomserve {

// Creates the tables and their triggers, and fills them from the records when either is new or
// changed.
void EnsureSettleRecordLines(Connection& connection);

// A member of the document of `row` (a table or trigger row name) as the stored documents' reader
// takes it: a text (else empty, or with TextOrNull null), an integer (else 0), a number cut to a
// whole one (else 0), the number's own text (else "0"), or the member as it is.
enum class KeptRead { Text, TextOrNull, Integer, Whole, NumberText, AsItIs };
std::string KeptMemberSql(const std::string& row, const char* member, KeptRead read);

// A kept record's line of a statement's `lines`: its id, pieces, process, the texts packed
// in its `texts` (the order, style, size, the four colours and the rate) and its order's style
// and issuer (empty when none).
struct KeptRecordLine {
  long long id = 0, pieces = 0, process = 0;
  std::array<std::string_view, 8> texts;
  std::array<std::string_view, 2> order;
};
// The first line of `lines`, which it then no longer holds; false when it is damaged.
bool UnpackRecordLine(std::string_view& lines, KeptRecordLine& line);

// The SQL text sqlite_master keeps of the table, index or trigger (`type`) of that name; empty
// when there is none.
std::string KeptSchemaSql(Connection& connection, const char* type, const std::string& name);

}  // namespace loomserve
