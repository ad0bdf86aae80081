// What the two re-issue dialogs (extra bundle tickets, extra garment labels) work out without
// widgets: an order's colour groups and sizes, the upper grid's columns and rows, the counts
// typed there, the request bodies, the codes of new labels and the match-colour split.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

class CDBProductInfoList;
class CDBWeavingOrderDetailList;

// One colour group of an order: its colours, its number and its pieces by size.
struct tagReplayColorGroup {
  CString cMainClrName;
  CString cMainClrInfo;
  CString cMainClrCylinder;
  CString cMatchClrName;
  CString cMatchClrInfo;
  CString cMatchClrCylinder;
  int nRowNo = 0;
  std::map<CString, int> mapSizes;  // size -> production pieces
};
using ReplayColorGroups = std::map<int, tagReplayColorGroup>;

// The order's colour groups from its cells (the first cell of a group gives its colours, the
// first quantity of a size stays), the dictionary sizes the order uses in dictionary order, and
// the order id of the last cell.
void LoadReplayColorGroups(const CDBWeavingOrderDetailList& cells, const std::vector<CString>& dictionary,
                           ReplayColorGroups& groups, std::vector<CString>& sizes, int& orderId);

// The upper grid: a column per size, the hidden 色组 column when asked, the six colours.
void BuildColorGroupTableAttr(const std::vector<CString>& sizes, bool withRowNo, tag_GridCtrl_TableAtrri& attr);
// Rows 0, 1 ... in group order: an empty size cell where the group has pieces, "-" elsewhere.
GridTableMap ColorGroupRows(const ReplayColorGroups& groups, const std::vector<CString>& sizes, bool withRowNo);

// A typed count: leading blanks skipped, an optional sign, the leading digits; 0 without digits.
int ReplayCountValue(const CString& text);

// The counts typed in the upper grid: row -> size -> count, or the size that refused them.
struct ReplayCounts {
  std::map<int, std::map<CString, int>> rows;
  CString refusedSize;  // set: "%s 补打件数超出生产件数，生成失败！"
  bool Refused() const { return !refusedSize.IsEmpty(); }
  bool Empty() const { return rows.empty(); }
};
// Reads the cell of each group's row and size; a count above 0 must not exceed the group's
// pieces of that size (a size the group lacks has none). Cells without a count check nothing.
ReplayCounts CollectReplayCounts(const ReplayColorGroups& groups, const std::vector<CString>& sizes,
                                 const std::function<CString(int row, const CString& size)>& cell);

// The ticket re-issue body: per row, per size in text order, {"cchiMa":"%s",  "nquantity":%d,  "nseZu":%d}.
CString ReplayTicketBody(const ReplayCounts& counts, const ReplayColorGroups& groups);
// The label re-issue items (without the brackets), the texts URL-escaped.
CString ReplayLabelItems(const ReplayCounts& counts, const ReplayColorGroups& groups);

// The serial the next re-issued label of the order takes: after the code of its label with the
// greatest id (the digits after the order number and one letter); 1 without labels.
int ReissuedLabelStartSerial(const CDBProductInfoList& labels, const CString& order);
// "%sX%05d".
CString ReissuedLabelCode(const CString& order, int serial);

// One label of a print job after generating.
struct ReplayLabel {
  CString code;
  CString barIndex;  // the serial as "%03d"
  CString size;
  int row = 0;
};
// The print jobs of a generation: one per row with counts, its labels in the items' order. The
// codes are those answered when the reply carried them (one per label), else numbered on from
// the start serial.
std::vector<std::vector<ReplayLabel>> ReissuedLabelJobs(const ReplayCounts& counts, const CString& order,
                                                        const std::vector<CString>& answered, int startSerial);
// The codes of re-issued tickets when a reply carried none: "%sP%04d" with 1, 2 ... per item.
std::vector<CString> ReissuedTicketCodesGuessed(const ReplayCounts& counts, const CString& order);

// The next part of a match-colour text: before the first "/", else before the first blank, else
// the whole text; nothing changes for an empty text.
void NextColorToken(CString& text, CString& token);
// Match colour numbers and dye batches into five of each: number 1, batch 1, ... number 5, batch 5.
std::array<CString, 10> SplitMatchColors(CString numbers, CString batches);
