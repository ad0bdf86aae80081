// The colour x size entry table of the batch stock page as data: its columns and header items,
// its rows with the blocked sizes, what an edited cell recomputes, the totals, and the replies
// of the order and style loads grouped into colour rows. No widgets: the page hands the results
// to its grid panel.
#pragma once

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "DBWeavingOrderDetail.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"
#include "MultiCountGrid.h"
#include "WinTypes.h"

class CStandardResult;

inline constexpr COLORREF kBlockedSizeColour = 0x909090;  // RGB(144, 144, 144)

// The document kinds: 0 RK, 1 CK, 2 FH, 3 TH.
struct StockKind {
  const char16_t* code;
  const char16_t* word;
  const char16_t* title;
};
// The kind's row; kind 0's for a kind outside 0..3.
const StockKind& StockKindOf(int kind);

// The columns of the entry table and the upper-line items over the sizes. Sizes in the
// dictionary's order first, then those it lacks in text order.
std::vector<CountHeaderGroup> BuildEntryColumns(const std::vector<CString>& sizeOrder, const std::set<CString>& sizes,
                                                BOOL ignoreSize, BOOL inputWeight, tag_GridCtrl_TableAtrri& attr);

struct EntryRowShape {
  CString mainColor, matchColor, mainInfo, matchInfo, mainCylinder, matchCylinder;
  // The sizes that get cells, each with the count to put in when prefilled.
  std::map<CString, CString> counts;
  // The order's quantity per size: "0" (or a size it lacks, while it has any) blocks the size
  // outside RK and TH. Empty: nothing blocked.
  std::map<CString, CString> ordered;
};
struct EntryRowContext {
  CString docType;       // "RK", "CK", "FH", "TH"
  int inputSource = -1;  // 0 order, 1 style, 2 scan
  double weightSingle = 0.0;
};
// Whether the size is blocked in the row (a grey cell that takes no input).
BOOL IsSizeBlocked(const EntryRowShape& shape, const CString& size, const CString& docType);
// One row; with prefill the counts above 0 go in with their weights (count x single weight).
GridRowMap BuildEntryRow(const EntryRowShape& shape, BOOL prefill, const EntryRowContext& context);
// An empty row with cells for every size, nothing blocked.
GridRowMap BuildBlankEntryRow(const std::set<CString>& sizes, const EntryRowContext& context);
// The rows of the colour rows (counts empty), and a blank row after them for a load by style.
GridTableMap BuildEntryRows(const CDBWeavingOrderDetailList& colourRows, const std::set<CString>& sizes,
                            const EntryRowContext& context,
                            std::map<std::int64_t, std::map<CString, CString>>& ordered);
// The rows for a new set of sizes: the kept counts, weights again from each row's single weight,
// new sizes empty, dropped sizes gone; the blocking follows each row's order quantities. The last
// row's single weight is returned in context.weightSingle.
GridTableMap RebuildEntryRows(const GridTableMap& rows, const std::set<CString>& sizes, EntryRowContext& context,
                              const std::map<std::int64_t, std::map<CString, CString>>& ordered);

// What an edited cell of the row recomputes (the field matched without case): TRUE when the
// entered totals change.
BOOL ApplyEntryEdit(GridRowMap& row, const CString& field, BOOL ignoreSize, const std::set<CString>& sizes);
// Whether the field is one of the four colour cells.
BOOL IsColourField(const CString& field);
// The pieces entered.
int EntryTotal(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize);
// 1 when no row holds a piece count.
int IsEntryTableEmpty(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize);
// Unit price x pieces as money: "%.2f".
CString EntryAmountText(double unitPrice, int pieces);
// That text read back.
double EntryAmount(double unitPrice, int pieces);
// The text's number; 0 for a text that is none.
double EntryNumber(const CString& text);

// "加工单:%d   已%s:%d   未%s:%d " and, with the cell, " 色号:%s   %s码   库存总件数:%d   已%s:%d".
CString StockSummaryLine(int orderTotal, const CString& word, int booked, BOOL withCell, const CString& colour,
                         const CString& size, int stock, int cellBooked);

// The size list text split at "/": no size for an empty text, empty pieces dropped.
void SplitSizeList(const CString& text, std::vector<CString>& sizes);
// The order's cells grouped into colour rows: one row per run of equal nrowNo, a size a run
// already holds keeps its first quantity. The ordered pieces.
int GroupOrderCells(CStandardResult* reply, CDBWeavingOrderDetailList& rows, std::set<CString>& sizes);
// A style's colour rows: each of its sizes that the dictionary knows, in the dictionary's order,
// with the quantity "1".
void StyleColourRows(CStandardResult* reply, const std::vector<CString>& sizeOrder, CDBWeavingOrderDetailList& rows,
                     std::set<CString>& sizes);

// ---- lookups over the replies ----
struct ColourKey {
  CString mainName, mainInfo, matchName, matchInfo;
};
// The ordered pieces of the colour (all four texts equal) and size: the first match, or with
// ignoreSize the sum over its sizes; 0 without one.
int OrderQuantityOf(CStandardResult* reply, const ColourKey& colour, const CString& size, BOOL ignoreSize);
// The sum of nJianshu; the sum of nUnSend is added to unsent.
int BookedPiecesOf(CStandardResult* reply, int& unsent);
// With perWarehouse the sum of the elements' njianshu, else data as a number; 0 without an answer.
int StockPiecesOf(CStandardResult* reply, BOOL perWarehouse);
// The first element's jianshu and fWeight; the outs kept without one.
void DoneCountAndWeightOf(CStandardResult* reply, int& pieces, double& weight);

// The picked colours' numbers and names joined by "," (names found in the index only).
std::pair<CString, CString> JoinPickedColours(const std::map<int, GridRowMap>& picked,
                                              const std::map<CString, CString>& namesByNumber);
// The indexes of the colours a match-colour cell names (split at "," or "，"), first match each.
std::vector<int> PreselectedColours(const CString& cell, const std::vector<CString>& colourNumbers);
