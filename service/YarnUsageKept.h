#pragma once
// The pieces of the receipts (send/receive records of nRecordType 1) that the yarn loss rates
// weigh, kept at write time by triggers on the records (so within the writing statement's
// transaction, whatever route writes):
// - yarn_receipt_pieces: per factory, order number and staff number (texts, a missing one as '';
//   a record whose number or staff number is of another kind is in none) the pieces as the loss
//   pages read them (an integer, a real cut to one, true and anything else 0) and the number of
//   records;
// - yarn_order: per order (by id) its factory, number, style, finished and record dates (texts,
//   else NULL) and piece weight (a number, else NULL) as its document holds them; kept by
//   triggers on the orders;
// - yarn_move_usage: per yarn movement its factory, staff number and order number (texts, '' for
//   none, up to a first NUL, as the pages read them), its day as the movements are sorted by it
//   (dDate as the document holds it, NULL first: has_day, then day, 0 for none) and id, keyed in
//   that order; and what it adds to its pair: the weight drawn and returned, the day (up to ten
//   bytes) and the name (NULL for none). A movement saved with an id above the highest one the
//   table took in (yarn_move_usage_upto) waits for its readers' catch-up (CatchUpYarnUsage), so
//   that a save adds no kept rows; triggers on the movements keep every other insert, edit and
//   delete;
// - yarn_move_pieces: per factory, staff number and order number of a movement the pieces of
//   yarn_receipt_pieces (0 for none), and the pair's movements: their count, drawn and returned
//   weight (added one by one in the movements' order), last day and first name; kept by
//   triggers on those two tables.
#include <string>

#include "Database.h"

namespace loomserve {

inline constexpr const char* kYarnReceiptPieces = "yarn_receipt_pieces";
inline constexpr const char* kYarnOrders = "yarn_order";
inline constexpr const char* kYarnMoveUsage = "yarn_move_usage";
inline constexpr const char* kYarnMoveUsageUpto = "yarn_move_usage_upto";
inline constexpr const char* kYarnMovePieces = "yarn_move_pieces";
// Inserting (ucode, worker, number) into this view makes that pair's row again.
inline constexpr const char* kYarnMoveRemake = "yarn_move_pair_remake";

// Creates the tables and their triggers, and fills them from the records when one is new or its
// triggers changed.
void EnsureYarnUsageKept(Connection& connection);

// Whether movements were saved since the kept movements last caught up (read in the open
// transaction).
bool YarnUsageBehind(Connection& connection);
// Takes the movements saved since into yarn_move_usage (and so their pairs), by id; within the
// caller's write transaction.
void CatchUpYarnUsage(Connection& connection);

// For a bulk write of records: the triggers on the records go, and EnsureYarnUsageKept fills the tables again.
void DropYarnUsageTriggers(Connection& connection);

}  // namespace loomserve
