// The rules of the warehouse transfer pages that are no widgets: the rows of the transfer grid
// (blank rows, stored lines, lookup merges, deletions), the check of the rows before a save, and
// the query bodies of the transfer lists.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"

class CDBProinvtransRecords;
class CDBProinvtransRecordsList;

// ---- the transfer grid's rows -------------------------------------------------------------------

// An empty line: every text empty, pieces and stock "0".
GridRowMap TransferBlankRow();
// A line as a row: pieces and stock as integers, the style and target pop-up cells, the picture.
GridRowMap TransferLineRow(const CDBProinvtransRecords& line);
// Five blank rows when there are none, else one more at the end.
void AppendTransferBlankRows(GridTableMap& rows);
// The rows with a source warehouse, then one row per chosen stock row (pieces "0", stock its
// pieces, target empty), then blank rows up to five rows, or one; numbered from 0.
GridTableMap MergeTransferLookupRows(const GridTableMap& current, const GridTableMap& chosen);
// The rows whose numbers are not among the indexes, numbered again from 0 in their order.
GridTableMap WithoutTransferRows(const GridTableMap& rows, const std::vector<int>& indexes);
// The text of a cell; empty when the row lacks it.
CString TransferCellText(const GridRowMap& row, const char16_t* field);

// ---- the check before a save ------------------------------------------------------------------

enum class TransferRowsCheck {
  Ok,
  InvalidPieces,  // pieces 0 or less
  AboveStock,     // pieces above the source row's stock
  NoTarget,       // no target warehouse
  SameWarehouse,  // the target is the source
  Duplicate,      // the same stock to the same target twice
  NoLines,        // no row with a style
};

// The tip (or, for a duplicate, the message box text) of a failed check.
CString TransferRowsCheckText(TransferRowsCheck check);

// The lines of the rows in row order under the code; rows without a style are skipped. The
// first failing row ends the run (its number in *failedRow); an empty result is NoLines.
TransferRowsCheck CollectTransferLines(const GridTableMap& rows, const CString& code, CDBProinvtransRecordsList& out,
                                       std::int64_t* failedRow = nullptr);

// ---- the query bodies of the transfer lists ----------------------------------------------------

using TransferMapEntries = std::vector<std::pair<CString, CString>>;

struct TransferQueryBody {
  CString factory;
  CString dateBegin, dateEnd;
  TransferMapEntries fuzzy, exact, sort;
  bool auditedOnly = false;  // "isCheck": 1 at the end of the fuzzy map
  bool withExact = false;    // the lines' bodies carry exactMatchMap

  // The count body, or the page body with nPage and nSize after cucode.
  CString CountBody() const;
  CString PageBody(int page, int size) const;
  // The print body: no dates, an empty sort map, page 1 of `size`.
  CString PrintBody(int size) const;
};

// The entries of a map as its braces hold them: "key": "value" joined by ",".
CString TransferMapText(const TransferMapEntries& entries);
