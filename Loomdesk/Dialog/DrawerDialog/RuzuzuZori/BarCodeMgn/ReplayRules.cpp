/*
 * Holds the rules for re-issuing tickets and labels: an order's cells become colour groups, the
 * groups become a grid, and the counts typed there become request items and label codes.
 * LoadReplayColorGroups comes first, since the grid and the check of typed counts both rely on its
 * groups and sizes. CollectReplayCounts then yields the counts that the request texts, print jobs
 * and guessed codes are made from. Those walk the same sorted maps, and that shared order is what
 * ties a code to its size and row.
 */
#include "ReplayRules.h"

#include <set>

#include "DBProductInfo.h"
#include "DBWeavingOrderDetail.h"
#include "HttpUrl.h"
#include "TicketDataSet.h"

namespace {

// Ties a grid field to its caption and to the group member it shows. The column builder and the
// row builder both loop over the table below, so a colour added there appears in both.
struct ColourColumn {
  const char16_t* field;
  const char16_t* caption;
  CString tagReplayColorGroup::*member;
};
constexpr ColourColumn kColourColumns[] = {
    {u"MainColor", u"主色色号", &tagReplayColorGroup::cMainClrName},
    {u"MainColorInfo", u"主色颜色", &tagReplayColorGroup::cMainClrInfo},
    {u"MainColorNo", u"主色缸号", &tagReplayColorGroup::cMainClrCylinder},
    {u"MatchColor", u"配色色号", &tagReplayColorGroup::cMatchClrName},
    {u"MatchColorInfo", u"配色颜色", &tagReplayColorGroup::cMatchClrInfo},
    {u"MatchColorNo", u"配色缸号", &tagReplayColorGroup::cMatchClrCylinder},
};

CString Number(const char16_t* format, int value) {
  CString text;
  text.Format(format, value);
  return text;
}

// Every recorded (row, size, count) with its group, rows ascending and sizes in text order.
void ForEachCount(const ReplayCounts& counts, const ReplayColorGroups& groups,
                  const std::function<void(int, const tagReplayColorGroup&, const CString&, int)>& visit) {
  for (const auto& [row, sizes] : counts.rows) {
    const auto group = groups.find(row);
    // A row without a group is passed over, so visit gets a real group on each call.
    if (group == groups.end()) continue;
    for (const auto& [size, count] : sizes) visit(row, group->second, size, count);
  }
}

// The number in a label code after the order number and one letter (0 when none).
int SerialAfter(const CString& code, const CString& order) {
  // Only the length of the order number counts here; the prefix is not compared. With order "W12",
  // the code "W12X00007" leaves "00007", which gives 7.
  const CString digits = code.Mid(order.GetLength() + 1);
  int serial = 0;
  // The bound is tested before each digit is added, so the result has at most eight digits and
  // fits an int.
  for (int i = 0; i < digits.GetLength() && digits[i] >= u'0' && digits[i] <= u'9' && serial < 10000000; ++i)
    serial = serial * 10 + (digits[i] - u'0');
  return serial;
}

}  // namespace

void LoadReplayColorGroups(const CDBWeavingOrderDetailList& cells, const std::vector<CString>& dictionary,
                           ReplayColorGroups& groups, std::vector<CString>& sizes, int& orderId) {
  groups.clear();
  sizes.clear();
  std::set<CString> orderSizes;
  std::map<int, std::map<CString, int>> quantities;
  // The quantities need a pass of their own: a group copies its size map when it is created below,
  // so the map must already hold the sizes of all its cells.
  for (int i = 0; i < static_cast<int>(cells.GetCount()); ++i) {
    const CDBWeavingOrderDetailData* cell = cells.GetAtIndex(i);
    if (cell == nullptr) continue;
    orderSizes.insert(cell->cChiMa);
    // Without any cell the caller's value stays as it was.
    orderId = cell->nOrderId;
    // emplace does nothing for a size already present, which is what keeps the first quantity.
    quantities[cell->nRowNo].emplace(cell->cChiMa, cell->nQuantity);
  }
  for (int i = 0; i < static_cast<int>(cells.GetCount()); ++i) {
    const CDBWeavingOrderDetailData* cell = cells.GetAtIndex(i);
    if (cell == nullptr || groups.count(cell->nRowNo)) continue;
    // The values are matched to tagReplayColorGroup by position, so this list must follow the
    // order of its fields.
    groups[cell->nRowNo] = {cell->cMainClrName,  cell->cMainClrInfo,      cell->cMainClrCylinder,
                            cell->cMatchClrName, cell->cMatchClrInfo,     cell->cMatchClrCylinder,
                            cell->nRowNo,        quantities[cell->nRowNo]};
  }
  // A size the order uses but the dictionary lacks gets no grid column, though it remains in the
  // group's map.
  for (const CString& size : dictionary)
    if (orderSizes.count(size)) sizes.push_back(size);
}

void BuildColorGroupTableAttr(const std::vector<CString>& sizes, bool withRowNo, tag_GridCtrl_TableAtrri& attr) {
  attr = tag_GridCtrl_TableAtrri();
  int index = 1;
  // The size text itself serves as the field name, and ColorGroupRows fills its cells under the
  // same name.
  for (const CString& size : sizes)
    AddTableColumn(&attr, index++, size, size, size, CString(), 1, 1, 100, 1, 0, 0, 18, 0, 0, CString());
  if (withRowNo)
    AddTableColumn(&attr, index++, u"RowNo", u"色组", u"色组", CString(), 0, 0, 0, 1, 0, 0, 18, 0, 0, CString());
  for (const auto& column : kColourColumns)
    AddTableColumn(&attr, index++, column.field, column.caption, column.caption, CString(), 1, 0, 150, 1, 0, 0, 18, 0,
                   0, CString());
  attr.isEnableEdit = 1;
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isKeepHeaderOption = 0;
}

GridTableMap ColorGroupRows(const ReplayColorGroups& groups, const std::vector<CString>& sizes, bool withRowNo) {
  GridTableMap rows;
  int row = 0;
  for (const auto& [number, group] : groups) {
    // Rows are keyed by position from 0, not by group number; the number goes into the RowNo cell
    // when that is asked for.
    GridRowMap& cells = rows[row++];
    for (const CString& size : sizes) {
      const auto pieces = group.mapSizes.find(size);
      // A size recorded with 0 pieces shows "-" just like a missing one. Read back by
      // ReplayCountValue, "-" is a sign without digits and so counts as 0.
      GridRowSetCell(cells, size, pieces != group.mapSizes.end() && pieces->second > 0 ? CString() : CString(u"-"));
    }
    if (withRowNo) GridRowSetCell(cells, u"RowNo", Number(u"%d", number));
    for (const auto& column : kColourColumns) GridRowSetCell(cells, column.field, group.*column.member);
  }
  return rows;
}

int ReplayCountValue(const CString& text) {
  int i = 0;
  const int length = text.GetLength();
  while (i < length && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < length && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  // The loop stops once the value passes 1000000000, which keeps it far inside long long before
  // the cap below is applied. "12a" gives 12 and "-3" gives -3.
  for (; i < length && text[i] >= u'0' && text[i] <= u'9' && value <= 1000000000LL; ++i)
    value = value * 10 + (text[i] - u'0');
  if (value > 1000000000LL) value = 1000000000LL;
  return static_cast<int>(negative ? -value : value);
}

ReplayCounts CollectReplayCounts(const ReplayColorGroups& groups, const std::vector<CString>& sizes,
                                 const std::function<CString(int row, const CString& size)>& cell) {
  ReplayCounts counts;
  int row = 0;
  for (const auto& [number, group] : groups) {
    for (const CString& size : sizes) {
      const int count = ReplayCountValue(cell(row, size));
      // This comes before the limit check, so blank, "-" and negative cells cannot cause a
      // refusal.
      if (count <= 0) continue;
      const auto pieces = group.mapSizes.find(size);
      if (pieces == group.mapSizes.end() || count > pieces->second) {
        // One refused cell drops the counts already gathered, so a refusal never leaves part of
        // the input to be issued. With 5 pieces produced, 5 is accepted and 6 is refused.
        counts.rows.clear();
        counts.refusedSize = size;
        return counts;
      }
      // A row enters the map only with its first count, which is what lets Empty() test the rows
      // alone.
      counts.rows[row][size] = count;
    }
    // Advances for groups without counts too, in step with the row positions ColorGroupRows
    // assigns.
    ++row;
  }
  return counts;
}

CString ReplayTicketBody(const ReplayCounts& counts, const ReplayColorGroups& groups) {
  CString items;
  ForEachCount(counts, groups, [&](int row, const tagReplayColorGroup&, const CString& size, int count) {
    CString item;
    item.Format(u"{\"cchiMa\":\"%s\",  \"nquantity\":%d,  \"nseZu\":%d}", static_cast<const char16_t*>(UrlEscape(size)),
                count, row);
    if (!items.IsEmpty()) items += u",";
    items += item;
  });
  // Without counts the body is an empty array, "[]".
  return u"[" + items + u"]";
}

CString ReplayLabelItems(const ReplayCounts& counts, const ReplayColorGroups& groups) {
  CString items;
  ForEachCount(counts, groups, [&](int row, const tagReplayColorGroup& group, const CString& size, int count) {
    if (!items.IsEmpty()) items += u",";
    // Both the main and the match colour are passed as batch, description, number, the reverse of
    // the order in tagReplayColorGroup. The arguments are alike in type, so a swap would go
    // unnoticed by the compiler.
    items += CDBProductInfo::BdItemJson(row, UrlEscape(size), UrlEscape(group.cMainClrCylinder),
                                        UrlEscape(group.cMainClrInfo), UrlEscape(group.cMainClrName),
                                        UrlEscape(group.cMatchClrCylinder), UrlEscape(group.cMatchClrInfo),
                                        UrlEscape(group.cMatchClrName), count);
  });
  return items;
}

int ReissuedLabelStartSerial(const CDBProductInfoList& labels, const CString& order) {
  const CDBProductInfo* last = nullptr;
  for (int i = 0; i < static_cast<int>(labels.GetCount()); ++i) {
    const CDBProductInfo* label = labels.GetAtIndex(i);
    // The greatest id decides, not the place in the list.
    if (label != nullptr && (last == nullptr || label->ID > last->ID)) last = label;
  }
  if (last == nullptr || last->cProductCode.IsEmpty()) return 1;
  return SerialAfter(last->cProductCode, order) + 1;
}

CString ReissuedLabelCode(const CString& order, int serial) {
  CString code;
  // The serial is padded to five digits, so 12 becomes "W12X00012" for order "W12". SerialAfter
  // skips the single letter and reads it back as 12.
  code.Format(u"%sX%05d", static_cast<const char16_t*>(order), serial);
  return code;
}

std::vector<std::vector<ReplayLabel>> ReissuedLabelJobs(const ReplayCounts& counts, const CString& order,
                                                        const std::vector<CString>& answered, int startSerial) {
  int total = 0;
  for (const auto& [row, sizes] : counts.rows)
    for (const auto& [size, count] : sizes) total += count;
  // Answered codes are used only if there is exactly one per label; otherwise all the codes are
  // numbered here, so the two kinds do not mix.
  const bool useAnswer = static_cast<int>(answered.size()) == total;
  std::vector<std::vector<ReplayLabel>> jobs;
  int next = 0;
  for (const auto& [row, sizes] : counts.rows) {
    std::vector<ReplayLabel>& job = jobs.emplace_back();
    for (const auto& [size, count] : sizes)
      for (int i = 0; i < count; ++i, ++next) {
        const CString code = useAnswer ? answered[next] : ReissuedLabelCode(order, startSerial + next);
        // The index is read from the code itself, so it also fits answered codes: serial 8 gives
        // "008".
        job.push_back({code, Number(u"%03d", SerialAfter(code, order)), size, row});
      }
  }
  return jobs;
}

std::vector<CString> ReissuedTicketCodesGuessed(const ReplayCounts& counts, const CString& order) {
  std::vector<CString> codes;
  for (const auto& [row, sizes] : counts.rows)
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      CString code;
      code.Format(u"%sP%04d", static_cast<const char16_t*>(order), static_cast<int>(codes.size()) + 1);
      codes.push_back(code);
    }
  return codes;
}

void NextColorToken(CString& text, CString& token) { TakeLeadingToken(text, token, u'/'); }

// Both texts are taken by value because splitting eats them up. Numbers "A/B" with batches "1/2"
// give A, 1, B, 2 and six empty parts.
std::array<CString, 10> SplitMatchColors(CString numbers, CString batches) {
  std::array<CString, 10> parts;
  for (int k = 0; k < 5; ++k) {
    NextColorToken(numbers, parts[2 * k]);
    NextColorToken(batches, parts[2 * k + 1]);
  }
  return parts;
}
