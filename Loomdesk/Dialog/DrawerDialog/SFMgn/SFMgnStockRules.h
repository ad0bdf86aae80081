// Rules of the stock query and the stock taking pages that are not widgets: the card page
// sizes, the issuer flag sent, the counted-pieces check, the merge of count entries into the
// lines of a taking and the collection of the lines to save.
#pragma once

#include <optional>
#include <vector>

#include "CString.h"
#include "DBInventoryRecord.h"
#include "GridRowCell.h"

struct tag_GridCtrl_TableAtrri;

// Single-row, whole-row selection and no editing, as the stock query's grids force.
void ForceReadOnlyRowSelection(tag_GridCtrl_TableAtrri& attr);

// Cards a row in a card grid of the width: (width - 10) / card width, at least 1 (a page
// narrower than a card still shows one a row).
int StockCardsPerRow(int clientWidth, int cardWidth);
// Cards a kanban page: (visible rows + 1) x cards a row, visible rows = height / row height.
int StockKanbanPageSize(int clientHeight, int rowHeight, int cardsPerRow);

// The bFDF of the stock list and its count: 0 when 按发单方分别统计 is checked (per issuer), else 1.
inline int StockIssuerFlag(bool perIssuer) { return perIssuer ? 0 : 1; }
// The bFDF of one position's orders and detail, the other way round: 1 when 按发单方分别统计 is
// checked (the row's issuer's lines only), else 0 (every issuer's).
inline int StockPositionIssuerFlag(bool perIssuer) { return perIssuer ? 1 : 0; }

// Whether the text holds only the digits 0 to 9 (the empty text does).
bool IsCountDigits(const CString& text);

// A count entry's text read as a whole number as the count entry reads its size cells: leading
// blanks and a sign allowed, digits up to the first other character; 0 when none.
int CountEntryNumber(const CString& text);

// The count entry's checks before its entries go: a negative count, an empty style or an empty
// warehouse give the message to show; none when the entry may go.
std::optional<CString> CountEntryRefusal(const CString& style, const CString& warehouse,
                                         const std::vector<int>& counts);

// Provisional ids of lines the service does not know yet: 0, -1, -2, … across every count entry
// of one page until a save succeeded.
class CProvisionalIds {
 public:
  int Next() { return m_next--; }
  void Restart() { m_next = 0; }

 private:
  int m_next = 0;
};

// Merges the entries into the lines: an entry matches a line of the same style, colours (numbers
// and names), size and warehouse (case-sensitive); its count replaces the line's counted pieces,
// or adds to them with `accumulate`. Other entries are appended with a provisional id, the
// taking's id, book pieces 0 and no dye lots.
void MergeCountEntries(CDBInventoryRecordsDataList& lines, const CDBInventoryRecordsDataList& entries, bool accumulate,
                       int takingId, CProvisionalIds& ids);

// The counted pieces typed in the grid carried into the lines (rows with an ID and a counted cell;
// a text that is no number counts 0).
void CarryCountedPieces(const GridTableMap& rows, CDBInventoryRecordsDataList& lines);

// The save body of the grid's rows: each row with an ID, a reason and a counted cell sets its
// line's reason and counted pieces, then the line's JSON joins the body "[...]" in row order
// (rows without a line are skipped). A counted text that is not digits stops the collection:
// `badRow` gets the row's key and the body is empty.
CString CollectTakingLines(const GridTableMap& rows, CDBInventoryRecordsDataList& lines, std::int64_t* badRow);
