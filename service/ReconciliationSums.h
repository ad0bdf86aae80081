#pragma once
// What the customer reconciliation reads of the big families, kept at write time by triggers on
// them (so within the writing statement's transaction, whatever route writes):
// - recon_order: per order its factory, issuer, number, record date, pieces, unit price, wages,
//   voided flag and style, as its document holds them, with the number of its cells and their
//   pieces (recon_order_cells), indexed by issuer;
// - recon_document: per finished-goods document its factory, issuer, code, type, date, verified
//   and deleted flags, indexed by issuer;
// - recon_order_yarn: per factory, order number and movement type the yarn moved (in 0.0001 kg,
//   each movement rounded) and the number of movements;
// - recon_document_lines: per factory and document code the money of its lines (in cents, each
//   line rounded), their pieces and their number;
// - recon_order_cells: per factory and order id the number of its cells and their pieces (each
//   cell's whole).
// A movement or a line without a number, a type or a code is in no sum.
#include "Database.h"

namespace loomserve {

// Creates the tables and their triggers, and fills them from the records when either is new or
// changed.
void EnsureReconciliationSums(Connection& connection);

}  // namespace loomserve
