/*
 * Helpers for the reconciliation pages, from the query to the finished rows. The dates for a
 * request come from the range button, the status of the last request decides whether a network tip
 * appears, and reply elements become cells according to a column table. Balances are summed at six
 * places and rounded at the end. Style lines are sorted through light keys that point back to the
 * originals, so the input is never changed.
 */
#include "ReconciliationFrame.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

#include "AppHelpers.h"
#include "BtnTimeDrop.h"
#include "HttpHelpers.h"
#include "HttpTransport.h"
#include "StandardResult.h"

namespace {
constexpr int kExactPlaces = 6;
}  // namespace

// Both texts are cleared first, so the early return for the all-dates caption leaves them empty
// instead of holding an earlier range.
void ReconciliationQueryRange(const CBtnTimeDrop& button, CString& start, CString& end) {
  start.Empty();
  end.Empty();
  CString caption;
  button.GetWindowText(caption);
  if (caption == kAllDatesCaption) return;
  button.SetRangeFromSerials(start, end, 0, 1);
}

// Reads the status of the latest request only, so call it before another request replaces that
// status.
void TellWhenUnanswered() {
  const CHttpReplyStatus& status = HttpLastReplyStatus();
  if (status.kind != HttpReplyKind::TransportFailed) return;
  switch (status.nTransportResult) {
    case HTTP_RESULT_TIMEOUT:
    case HTTP_RESULT_BAD_REQUEST:
    case HTTP_RESULT_UNAUTHORIZED:
      return;
    default:
      ShowTipPopup(u"网络异常", 1, 2);
  }
}

GridRowMap ReconciliationRow(const CStandardResult& reply, int index, const std::vector<ReconColumn>& columns) {
  GridRowMap row;
  for (const ReconColumn& column : columns) {
    const CString field = column.field;
    switch (column.kind) {
      case ReconCell::Text:
        // The text goes in as an argument of "%s", so a percent sign in it is plain data; the cast
        // is needed because a CString object must not be passed to a variable argument list.
        GridRowSetCellFormat(row, field, u"%s", static_cast<LPCTSTR>(reply.GetItemString(index, field)));
        break;
      case ReconCell::Int:
        GridRowSetCellFormat(row, field, u"%d", reply.GetItemInt(index, field));
        break;
      case ReconCell::Money:
        GridRowSetCellFormat(row, field, u"%.2f", reply.GetItemDouble(index, field));
        break;
      case ReconCell::Weight:
        GridRowSetCellFormat(row, field, u"%.4f", reply.GetItemDouble(index, field));
        break;
    }
  }
  return row;
}

Decimal ReplyDecimal(const CStandardResult& reply, int index, const CString& field) {
  return Decimal::FromDouble(reply.GetItemDouble(index, field), kExactPlaces);
}

// Rounding waits until the end: 0.004 + 0.004 gives 0.008 and shows 0.01, while rounding each term
// first would show 0.00. No terms give zero.
CString SignedSumText(const std::vector<std::pair<int, Decimal>>& terms) {
  Decimal sum(0, kExactPlaces);
  for (const auto& [sign, value] : terms) sum = sum.Plus(sign < 0 ? Decimal(-value.Units(), value.Places()) : value);
  return sum.Rounded(Decimal::kMoneyPlaces).ToCString();
}

CString tagStyleOrderLine::GroupKey() const {
  // U+001F (unit separator) stands in no style number or colour text.
  const CString sep(u"\x1f");
  // The order of the parts also sets the sort order of the groups: style first, then main colour,
  // then match colour.
  return cKuanhao + sep + cMainClrName + sep + cMainClrInfo + sep + cMatchClrInfo + sep + cMatchClrName;
}

std::vector<tagStyleOrderLine> OrderStyleLines(const std::vector<tagStyleOrderLine>& lines,
                                               const std::map<int, CString>& sizeOrder) {
  if (sizeOrder.empty()) return lines;
  // The first place of each size in the order; unknown sizes after every known one.
  std::unordered_map<std::u16string, int> place;
  int next = 0;
  // emplace keeps the first place of a repeated size, but next still advances: S, M, S gives S 0,
  // M 1 and next 3. The gap is harmless, and unknown stays above every known place.
  for (const auto& [key, size] : sizeOrder) place.emplace(size.GetString(), next++);
  const int unknown = next;
  struct Keyed {
    CString group;
    int size;
    size_t at;
  };
  // Each group key is built once here, not again in every comparison; at remembers the line's
  // index for the final copy.
  std::vector<Keyed> keys;
  keys.reserve(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto it = place.find(lines[i].cChiMa.GetString());
    keys.push_back({lines[i].GroupKey(), it == place.end() ? unknown : it->second, i});
  }
  // The sort must be stable, as lines with equal group and size have nothing else to hold them in
  // reply order.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
    if (a.group != b.group) return a.group < b.group;
    return a.size < b.size;
  });
  std::vector<tagStyleOrderLine> ordered;
  ordered.reserve(lines.size());
  for (const Keyed& k : keys) ordered.push_back(lines[k.at]);
  return ordered;
}
