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
// - yarn_move_usage: per yarn movement (by id) its factory, its day as the movements are sorted
//   by it (dDate as the document holds it), order number, staff number, kind and day (texts, else
//   NULL), weight (a number, else NULL) and name (a text, else NULL), read in the movements' order
//   (by day, then id) off one index; kept by triggers on the movements;
// - yarn_move_pieces: per factory, staff number and order number of a movement (texts, '' for
//   none, up to a first NUL, as the pages read them) the pieces of yarn_receipt_pieces (0 for
//   none), and the pair's movements: their count, drawn and returned weight (added one by one in
//   the movements' order), last day and first name; kept by triggers on those two tables.
#include <string>

#include "Database.h"

namespace loomserve {

inline constexpr const char* kYarnReceiptPieces = "yarn_receipt_pieces";
inline constexpr const char* kYarnOrders = "yarn_order";
inline constexpr const char* kYarnMoveUsage = "yarn_move_usage";
inline constexpr const char* kYarnMovePieces = "yarn_move_pieces";
// The kept movements by pair (ucode, the keys of worker and number, day, id); the planner does
// not weigh the keys' expressions, so a query names it.
inline constexpr const char* kYarnMovePairIndex = "yarn_move_usage_pair";

// The SQL of a kept movement's text key as the loss pages read it (worker, number): '' for
// NULL, up to its first NUL.
std::string YarnMoveKey(const std::string& column);

// Creates the tables and their triggers, and fills them from the records when one is new or its
// triggers changed.
void EnsureYarnUsageKept(Connection& connection);

// For a bulk write of records: the triggers on the records go, and EnsureYarnUsageKept fills the tables again.
void DropYarnUsageTriggers(Connection& connection);

}  // namespace loomserve
