#pragma once
// What the line routes of saved piece-rate statements read of the records kept with them and of
// the workers' rework registrations, kept at write time by triggers on their families (so within
// the writing statement's transaction, whatever route writes), one row per record by its id with
// its factory, indexed by the factory and `stated`:
// - settle_record_line (salary_settle_record): `stated` the statement member as stored, `settle`
//   it cut to a whole number, the order, style, size, the four colours, pieces, the piece rate as
//   the record's own number text and the process;
// - settle_rework_line (rework): `stated` the worker member as stored, `worker` it as a text,
//   the day, order, main colour and size as texts, the process and pieces cut to whole numbers;
// - settle_order_line (order): `stated` the number member as stored, the number, style and
//   issuer's name each as a text or null.
// A member that is no text reads as an empty text, one that is no integer (no number) as 0.
#include "Database.h"

namespace loomserve {

// Creates the tables and their triggers, and fills them from the records when either is new or
// changed.
void EnsureSettleRecordLines(Connection& connection);

}  // namespace loomserve
