// What the three reconciliation pages share: the range a query sends, the cell texts of a reply
// element, the balances reckoned in exact decimals and the ordering of the style detail's lines.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "Decimal.h"
#include "GridRowCell.h"

class CBtnTimeDrop;
class CStandardResult;

inline constexpr char16_t kAllDatesCaption[] = u"全部";

// The start and the day after the end of the button's range ("%Y-%m-%d"); both empty when the
// button shows "全部".
void ReconciliationQueryRange(const CBtnTimeDrop& button, CString& start, CString& end);

// After a page's requests: the tip "网络异常" when the last one got no answer at all (a refused
// connection); time-outs, refusals and an expired login the request layer reports itself.
void TellWhenUnanswered();

// How a reply member is shown: "%s", "%d", "%.2f", "%.4f".
enum class ReconCell { Text, Int, Money, Weight };
struct ReconColumn {
  const char16_t* field;
  ReconCell kind;
};
// One row of the element's members in the columns (a missing member reads as "" or 0).
GridRowMap ReconciliationRow(const CStandardResult& reply, int index, const std::vector<ReconColumn>& columns);

// A member as an exact decimal (six places, so that the sum is rounded once).
Decimal ReplyDecimal(const CStandardResult& reply, int index, const CString& field);
// The sum of the terms, each with its sign, rounded once to two places (half away from zero).
CString SignedSumText(const std::vector<std::pair<int, Decimal>>& terms);

// One line of the style detail while it is put in order.
struct tagStyleOrderLine {
  CString cKuanhao, cMainClrName, cMainClrInfo, cMatchClrName, cMatchClrInfo, cChiMa;
  int nJianshu = 0;
  // The style and the four colour texts, joined with a separator that no text holds.
  CString GroupKey() const;
};
// The lines grouped by key in ascending order; in a group, by the size's place in the size order
// (its keys ascending), lines of the same size in reply order; sizes the order lacks after the
// known ones in reply order. An empty size order keeps the reply's order.
std::vector<tagStyleOrderLine> OrderStyleLines(const std::vector<tagStyleOrderLine>& lines,
                                               const std::map<int, CString>& sizeOrder);
