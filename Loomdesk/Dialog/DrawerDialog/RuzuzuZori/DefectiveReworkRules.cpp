/*
 * Holds the rules behind defective and rework entries as functions that keep no state between
 * calls: they take records or texts and give back request bodies, grid rows, control rectangles,
 * refusal messages or a print text. Numbers typed or shown as text go through ReworkLeadingInt, in
 * the entry total as well as in the printed piece counts. The largest part is the detail print,
 * where ReworkDetailDataSet merges rows with equal keys into lines, gives sizes their columns,
 * sorts the lines and writes them out. It swaps texts for small numbers first, so that grouping
 * and sorting work on integers.
 */
#include "DefectiveReworkRules.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>

#include "DBDefectiveAndRework.h"
#include "DBListBody.h"
#include "DBListHelpers.h"
#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "Decimal.h"
#include "GridPagedQuery.h"
#include "HttpIdBatch.h"
#include "PrintDataSet.h"

namespace {

// The longest 64-bit value takes 20 characters with its sign, so the buffer of 24 is enough and
// the conversion cannot fail.
CString ReworkDecimal(long long value) {
  char digits[24];
  char* const end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
  return CString(std::u16string(std::begin(digits), end));
}

// "name": "text" as the body writes its members.
CString ReworkMember(const char16_t* name, const CString& text) {
  // Numbers also go out as quoted texts, since each value passes through here as a string.
  return DBJsonQuoted(name) + u": " + DBJsonQuoted(text);
}

}  // namespace

CString ReworkSearchBody(const ReworkSearchFilters& filters, const std::map<CString, CString>& staffIds,
                         const CString& factoryCode, const CGridListQuery& panel, int page, int pageRows) {
  // The dates count only as a pair. If the caption is 全部 or one end is missing, both go out empty,
  // so no half-open range is sent.
  const bool allDates =
      filters.dateCaption.CompareNoCase(u"全部") == 0 || filters.startDate.IsEmpty() || filters.endDate.IsEmpty();
  CString staffId;
  if (!filters.staffText.IsEmpty())
    if (auto found = staffIds.find(filters.staffText); found != staffIds.end()) staffId = found->second;
  CString text = u"{";
  // A process id of 0 or less stands for no choice and is sent as an empty text.
  text += ReworkMember(u"cprocessId", filters.processId > 0 ? ReworkDecimal(filters.processId) : CString()) + u",";
  text += ReworkMember(u"cstate", ReworkDecimal(filters.finishState)) + u",";
  text += ReworkMember(u"ctype", ReworkDecimal(filters.entryType)) + u",";
  text += ReworkMember(u"cucode", factoryCode) + u",";
  text += ReworkMember(u"cuserId", staffId) + u",";
  text += ReworkMember(u"startDate", allDates ? CString() : filters.startDate) + u",";
  text += ReworkMember(u"endDate", allDates ? CString() : filters.endDate) + u",";
  text += ReworkMember(u"npage", ReworkDecimal(page)) + u",";
  text += ReworkMember(u"nsize", ReworkDecimal(pageRows)) + u",";
  CDBListRequestBody maps;
  panel.AddTo(maps);
  // The maps' object without its opening brace follows the filter members.
  return text + maps.ToJson().Mid(1);
}

// Any type other than kReworkTypeDefective reads as 返修录入. In the same way, ReworkFinishText shows
// any state but 1 as 未完成.
CString ReworkTypeText(int type) { return type == kReworkTypeDefective ? CString(u"次品录入") : CString(u"返修录入"); }

CString ReworkFinishText(int state) { return state == 1 ? CString(u"完成") : CString(u"未完成"); }

CString ReworkTotalPriceText(int pieces, double unitPrice) {
  CString text;
  text.Format(u"%.2f", RoundMoney(pieces * unitPrice));
  return text;
}

GridRowMap ReworkGridRow(const CDBDefectiveAndReworkRdData& record, const CDBProcessList& processes,
                         const StaffNameOf& staffName) {
  // Builds the whole row as texts. Numbers, the type and the finish state are turned into their
  // shown form here, so code reading the cells gets 完成 and not 1.
  GridRowMap row;
  auto set = [&row](const char16_t* field, const CString& text) { GridRowSetCell(row, field, text); };
  set(u"ID", ReworkDecimal(record.ID));
  set(u"cWeaveOrder", record.cWeaveOrder);
  set(u"cKuanhao", record.cKuanhao);
  set(u"cUserID", record.cUserID);
  set(u"cBarCode", record.cBarCode);
  set(u"dDate", record.dDate);
  set(u"cReason", record.cReason);
  set(u"cChiMa", record.cChiMa);
  set(u"cMainClrName", record.cMainClrName);
  set(u"cMainClrCylinder", record.cMainClrCylinder);
  set(u"cMainClrInfo", record.cMainClrInfo);
  set(u"cMatchClrName", record.cMatchClrName);
  set(u"cMatchClrCylinder", record.cMatchClrCylinder);
  set(u"cMatchClrInfo", record.cMatchClrInfo);
  // The array counts from 0 but the field names from 1, so cUserDefine[0] fills cUserDefine1.
  for (int i = 0; i < 10; ++i) {
    CString field;
    field.Format(u"cUserDefine%d", i + 1);
    GridRowSetCell(row, field, record.cUserDefine[i]);
  }
  set(u"cFinishUserID", record.cFinishUserID);
  set(u"cFinishRemark", record.cFinishRemark);
  set(u"cFinishDate", record.cFinishDate);
  set(u"nNum", ReworkDecimal(record.nNum));
  set(u"nType", ReworkTypeText(record.nType));
  set(u"nFinishState", ReworkFinishText(record.nFinishState));
  // If the list lacks the process, both the id cell and the name cell stay empty, so the grid
  // shows no bare id without a name. The staff names below are asked for only with a user id and a
  // callable staffName.
  const long long processId = record.nProcessID;
  const CDBProcessData* process =
      DBFindFirst<CDBProcessData>(processes, [processId](const CDBProcessData& p) { return p.ID == processId; });
  set(u"nProcessID", process ? ReworkDecimal(processId) : CString());
  set(u"cProName", process ? process->cName : CString());
  set(u"cUserName", record.cUserID.IsEmpty() || !staffName ? CString() : staffName(record.cUserID));
  set(u"cFinishUserName", record.cFinishUserID.IsEmpty() || !staffName ? CString() : staffName(record.cFinishUserID));
  // Only the shown unit price is cut to two places. The total is worked out from the record's own
  // price, so 8 pieces at 0.125 come to 1.00.
  CString price;
  price.Format(u"%.2f", record.fUnitPrice);
  set(u"fUnitPrice", price);
  set(u"fTotalPrice", ReworkTotalPriceText(record.nNum, record.fUnitPrice));
  return row;
}

int ReworkLeftWidth(int w, int splitPos) {
  // A splitter position counts only strictly between the default and 10 short of the right edge.
  // In a width of 1000, 990 is already too far and the default is used. The 10 taken off leaves
  // the gap between the two sides.
  return splitPos > kReworkSplitDefault && splitPos < w - 10 ? splitPos - 10 : kReworkSplitDefault - 10;
}

std::map<UINT, CRect> ReworkLayout(int w, int h, int splitPos) {
  // All positions follow from this width, so moving the splitter shifts the right side and resizes
  // the left in one step.
  const int left = ReworkLeftWidth(w, splitPos);
  std::map<UINT, CRect> rects;
  // Takes a width and a height, while CRect wants the right and bottom edges.
  auto place = [&rects](UINT id, int x, int y, int cx, int cy) { rects[id] = CRect(x, y, x + cx, y + cy); };
  place(2456, 5, 5, 80, 25);
  place(3553, 90, 5, 80, 25);
  place(4546, 175, 5, 80, 25);
  // Adding the 10 back puts the right side at the splitter position itself.
  const int x2 = left + 10;
  place(2552, x2, 5, 200, 25);
  place(1911, x2 + 205, 5, 80, 25);
  place(4080, x2 + 290, 5, 120, 25);
  // 415 is the end of the last control before it, 290 + 120, plus the usual gap of 5.
  const int x3 = x2 + 415;
  place(4466, x3, 5, 40, 25);
  place(4116, x3 + 45, 5, 100, 25);
  place(4467, x3 + 150, 5, 60, 25);
  place(4464, x3 + 215, 5, 100, 25);
  place(4468, x3 + 320, 5, 60, 25);
  place(1092, x3 + 385, 5, 100, 25);
  // Starts at 35 and is h - 70 high, so it ends at h - 35, 5 above the bottom controls.
  place(4115, 5, 35, left, h - 70);
  // Each bottom control is centred in its half of the left side, apart from the margin of 5. With
  // a left width of 800 they start at 55 and 455 and are 300 wide.
  place(7, left / 16 + 5, h - 30, left * 3 / 8, 25);
  place(1612, left / 2 + left / 16 + 5, h - 30, left * 3 / 8, 25);
  // The width leaves a margin of 5 at the right edge, as left + 10 + w - left - 15 is w - 5. The
  // panel reaches down to the bottom.
  place(kReworkPanelSlot, left + 10, 35, w - left - 15, h - 35);
  return rects;
}

std::vector<CString> ReworkIdChunks(const std::vector<CString>& ids, std::size_t maxIds, std::size_t maxChars) {
  CString joined;
  // The ids are first joined into one list such as 7,8,9, because HttpIdListParts splits a joined
  // text and applies both limits.
  for (const CString& id : ids) joined += (joined.IsEmpty() ? u"" : u",") + id;
  return HttpIdListParts(joined, maxIds, static_cast<int>(maxChars));
}

int ReworkLeadingInt(const CString& text) {
  // Reads blanks, one sign and then digits, and stops at the first other character: " -12件" gives
  // -12, and a text without leading digits gives 0.
  const std::u16string& chars = text.str();
  std::size_t i = 0;
  while (i < chars.size() && (chars[i] == u' ' || chars[i] == u'\t')) ++i;
  bool negative = false;
  if (i < chars.size() && (chars[i] == u'-' || chars[i] == u'+')) negative = chars[i++] == u'-';
  // The value is capped at 2147483647 after every digit, so neither the wide sum nor the final
  // cast can overflow, however long the text is. "-9999999999" gives -2147483647.
  long long value = 0;
  for (; i < chars.size() && chars[i] >= u'0' && chars[i] <= u'9'; ++i)
    value = std::min<long long>(value * 10 + (chars[i] - u'0'), 2147483647LL);
  return static_cast<int>(negative ? -value : value);
}

CString ReworkEntryTotalText(const CString& countText, const CString& priceText) {
  // The total is worked out in decimals and not in doubles, so 12 at 0.35 is exactly 4.2. A price
  // that cannot be read counts as 0.
  const Decimal price = Decimal::ParseText(priceText, 4).value_or(Decimal(0, 4));
  return Decimal(ReworkLeadingInt(countText), 0).Times(price, Decimal::kMoneyPlaces).ToCString();
}

CString ReworkLimitedReason(const CString& reason, bool* cut) {
  const std::u16string& text = reason.str();
  // Characters, a surrogate pair counting as one.
  std::size_t units = 0;
  int chars = 0;
  while (units < text.size() && chars < kReworkReasonChars) {
    // Both halves must be there and in range to count as a pair. A lone half counts as one
    // character, and the cut can never fall between the halves of a pair.
    const bool pair = text[units] >= 0xD800 && text[units] <= 0xDBFF && units + 1 < text.size() &&
                      text[units + 1] >= 0xDC00 && text[units + 1] <= 0xDFFF;
    units += pair ? 2 : 1;
    ++chars;
  }
  // Text left after the limit means it was longer, so a reason of exactly kReworkReasonChars
  // characters comes back unchanged. The flag pointer may be null.
  const bool longer = units < text.size();
  if (cut) *cut = longer;
  return longer ? CString(text.substr(0, units)) : reason;
}

GridTableMap ReworkColourGroupRows(const CDBWeavingOrderDetailList& details) {
  GridTableMap rows;
  int last = -1;
  for (int i = 0; i < details.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* line = details.GetAtIndex(i);
    // Spares the lookup for neighbouring lines of one group. The check in the map below still
    // catches a group that comes back later: row numbers 0, 0, 1, 0 give two rows, each filled
    // from its first line.
    if (!line || line->nRowNo == last) continue;
    last = line->nRowNo;
    if (rows.count(line->nRowNo)) continue;
    GridRowMap& row = rows[line->nRowNo];
    GridRowSetCell(row, u"cMainClrName", line->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", line->cMainClrInfo);
    GridRowSetCell(row, u"cMainClrCylinder", line->cMainClrCylinder);
    GridRowSetCell(row, u"cMatchClrName", line->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", line->cMatchClrInfo);
    GridRowSetCell(row, u"cMatchClrCylinder", line->cMatchClrCylinder);
    // Carries the group number as a text, the same number that is the row's key.
    GridRowSetCell(row, u"XmlReceiverID", ReworkDecimal(line->nRowNo));
  }
  return rows;
}

int ReworkColourGroupOfScan(const GridTableMap& groups, const ReworkScannedColours& scanned) {
  // A group number from the scan wins over the colours, but only if the order still has that
  // group. Otherwise the colours decide.
  if (scanned.group >= 0 && groups.count(scanned.group)) return scanned.group;
  const auto text = [](const GridRowMap& row, const char16_t* field) {
    const auto found = row.find(field);
    return found == row.end() ? CString() : found->second.m_strText;
  };
  // An info counts where both name one (a code's reply may carry the colour numbers alone).
  const auto same = [](const CString& a, const CString& b) { return a.IsEmpty() || b.IsEmpty() || a == b; };
  // Groups are tried in rising order, so the lowest one wins when several match. The colour
  // numbers must be equal, and two empty ones count as equal.
  for (const auto& [group, row] : groups)
    if (text(row, u"cMainClrName") == scanned.mainName && text(row, u"cMatchClrName") == scanned.matchName &&
        same(text(row, u"cMainClrInfo"), scanned.mainInfo) && same(text(row, u"cMatchClrInfo"), scanned.matchInfo))
      return group;
  return -1;
}

CString ReworkOrderStateRefusal(const CDBWeavingOrderRd& order, int approvalRequired) {
  // The order of the checks decides which message appears when several apply. A missing approval
  // refuses the order only when approvalRequired is 1. An empty result means no refusal.
  if (order.isChecked == 0 && approvalRequired == 1) return u"加工单未审核！";
  if (order.isFinished != 0) return u"加工单已完结！";
  if (order.bInvalid != 0) return u"加工单已作废！";
  if (order.nLock != 0) return u"加工单已锁定！";
  return CString();
}

CString ReworkLastReceiver(const CDBTransceiveRecordsList& records) {
  const CDBTransceiveRecordsData* last = nullptr;
  for (int i = 0; i < records.GetCount(); ++i) {
    const auto* record = dynamic_cast<const CDBTransceiveRecordsData*>(records.GetAtIndex(i));
    // The cast turns null entries and records of another type into null, and both are skipped
    // along with other record types and ids of 0 or less.
    if (!record || record->nRecordType != 1 || record->ID <= 0) continue;
    // The highest id counts as the latest, so the order of the list does not matter. Without a
    // fitting record the result is empty.
    if (!last || record->ID > last->ID) last = record;
  }
  return last ? last->cUserID : CString();
}

bool ReworkLabelsPartlyRegistered(const CDBProductInfoList& labels) {
  // State 0 counts as open and every other state as registered. An empty list, or one with all
  // labels on the same side, gives false.
  int open = 0, registered = 0;
  for (int i = 0; i < labels.GetCount(); ++i)
    if (const CDBProductInfo* label = labels.GetAtIndex(i)) ++(label->nFinishState == 0 ? open : registered);
  return open > 0 && registered > 0;
}

namespace {

// A detail line's key, field by field in the order lines sort by.
constexpr CString ReworkPrintRow::*kReworkPrintKey[] = {&ReworkPrintRow::cProName,     &ReworkPrintRow::cKuanhao,
                                                        &ReworkPrintRow::cWeaveOrder,  &ReworkPrintRow::cUserName,
                                                        &ReworkPrintRow::cUserID,      &ReworkPrintRow::nFinishState,
                                                        &ReworkPrintRow::cMainClrName, &ReworkPrintRow::cMainClrInfo};

// The key arrays grow with the field list by themselves, but the field numbers in kKeyColumns
// further down are written by hand and must follow any change in its order.
constexpr std::size_t kReworkPrintKeyFields = std::size(kReworkPrintKey);
using ReworkPrintKey = std::array<int, kReworkPrintKeyFields>;  // each field's text by its number

// Mixes in the numbers one after another, so their positions matter. Two keys with the same hash
// are still told apart by comparing the arrays, so a collision costs only time.
struct ReworkPrintKeyHash {
  std::size_t operator()(const ReworkPrintKey& key) const noexcept {
    std::size_t hash = 0;
    for (const int number : key)
      hash ^= static_cast<std::size_t>(number) + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
    return hash;
  }
};

// Texts numbered in the order they first come; the texts are not owned.
class ReworkTextNumbers {
 public:
  // Both the map's views and the pointers refer to the caller's string. It has to outlive this
  // object and must not move or change, which holds for the rows passed in by const reference.
  int Number(const CString& text) {
    const auto [found, added] = numberOf_.try_emplace(text.str(), static_cast<int>(texts_.size()));
    if (added) texts_.push_back(&text);
    return found->second;
  }
  // -1 for a text not numbered.
  int Find(const CString& text) const {
    const auto found = numberOf_.find(text.str());
    return found == numberOf_.end() ? -1 : found->second;
  }
  const CString& Text(int number) const { return *texts_[number]; }
  std::size_t Count() const { return texts_.size(); }
  // The numbers in ordinal order of their texts.
  std::vector<int> InOrder() const {
    // Gives a list of numbers, not of ranks: "b" numbered 0 and "a" numbered 1 come back as 1, 0.
    std::vector<int> numbers(texts_.size());
    std::iota(numbers.begin(), numbers.end(), 0);
    std::sort(numbers.begin(), numbers.end(), [this](int a, int b) { return *texts_[a] < *texts_[b]; });
    return numbers;
  }

 private:
  std::unordered_map<std::u16string_view, int> numberOf_;
  std::vector<const CString*> texts_;
};

// The lines in ordinal order of their keys, the first field that differs deciding: placed field
// by field from the last by the rank of their text, each placement keeping the order before
// among equal texts.
std::vector<int> ReworkPrintLineOrder(const std::vector<ReworkPrintKey>& keys,
                                      const std::array<ReworkTextNumbers, kReworkPrintKeyFields>& fields) {
  std::vector<int> order(keys.size()), placed(keys.size());
  std::iota(order.begin(), order.end(), 0);
  // Starting with the last field makes the first one decide in the end, since each later placement
  // overrules the earlier ones and keeps them only among equal texts.
  for (std::size_t field = kReworkPrintKeyFields; field-- > 0;) {
    const std::vector<int> byText = fields[field].InOrder();
    // Turns the sorted list around, so that a text's number leads to its place in the order.
    std::vector<int> rankOf(byText.size());
    for (std::size_t rank = 0; rank < byText.size(); ++rank) rankOf[byText[rank]] = static_cast<int>(rank);
    std::vector<std::size_t> next(byText.size() + 1, 0);
    for (const ReworkPrintKey& key : keys) ++next[rankOf[key[field]] + 1];
    std::partial_sum(next.begin(), next.end(), next.begin());
    // The lines must be visited in their present order and not by number, or the order reached by
    // the earlier fields would be lost.
    for (const int line : order) placed[next[rankOf[keys[line][field]]]++] = line;
    order.swap(placed);
  }
  return order;
}

constexpr std::size_t kReworkPrintSizes = 10;  // sizes with columns of their own

// A detail line as written: its key and its pieces in the size columns and past them.
struct ReworkPrintLine {
  ReworkPrintKey key{};
  std::array<long long, kReworkPrintSizes> pieces{};
  // Kept apart from the sums, so that a size whose pieces add up to 0 prints 0 while a size
  // without rows prints nothing.
  std::array<bool, kReworkPrintSizes> present{};
  long long others = 0;
};

}  // namespace

CString ReworkDetailDataSet(const std::vector<ReworkPrintRow>& rows, const std::vector<CString>& dictionarySizes,
                            int entryType) {
  // Rows of equal keys make one line; the keys' texts and the sizes are numbered as they come.
  std::array<ReworkTextNumbers, kReworkPrintKeyFields> fields;
  ReworkTextNumbers sizes;
  std::unordered_map<ReworkPrintKey, int, ReworkPrintKeyHash> lineOf;
  lineOf.reserve(rows.size());
  std::vector<ReworkPrintKey> keys;
  struct RowPlace {
    int line, size;
  };
  std::vector<RowPlace> places;
  places.reserve(rows.size());
  for (const ReworkPrintRow& row : rows) {
    ReworkPrintKey key;
    for (std::size_t field = 0; field < kReworkPrintKeyFields; ++field)
      key[field] = fields[field].Number(row.*kReworkPrintKey[field]);
    // A new key gets the next line number, and a known one gives back the line it already has.
    const auto [line, added] = lineOf.try_emplace(key, static_cast<int>(keys.size()));
    if (added) keys.push_back(key);
    // Remembers each row's line and size, so the adding pass further down needs no more text
    // lookups.
    places.push_back({line->second, sizes.Number(row.cChiMa)});
  }

  // The dictionary's sizes in its order, then the others in ordinal order: each size's column.
  std::vector<std::size_t> columnOf(sizes.Count(), sizes.Count());
  std::vector<const CString*> columns;
  columns.reserve(sizes.Count());
  const auto place = [&](int size) {
    // Dictionary sizes that no row uses come in as -1 and take no column. The second test keeps a
    // size from being placed twice.
    if (size < 0 || columnOf[size] != sizes.Count()) return;
    columnOf[size] = columns.size();
    columns.push_back(&sizes.Text(size));
  };
  // With a dictionary of S, M, L and rows of L, XX and S, the columns are S, L, XX.
  for (const CString& size : dictionarySizes) place(sizes.Find(size));
  for (const int size : sizes.InOrder()) place(size);

  // The lines in the order they are written, so that writing reads them in a row.
  const std::vector<int> order = ReworkPrintLineOrder(keys, fields);
  std::vector<std::size_t> placeOf(keys.size());
  std::vector<ReworkPrintLine> lines(keys.size());
  for (std::size_t place = 0; place < order.size(); ++place) {
    // Turns the order around, from a line's number to its place, as the rows know only the number.
    placeOf[order[place]] = place;
    lines[place].key = keys[order[place]];
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ReworkPrintLine& line = lines[placeOf[places[i].line]];
    const std::size_t column = columnOf[places[i].size];
    const int count = ReworkLeadingInt(rows[i].nNum);
    // From the eleventh size on, the pieces are added to one common sum. A count text without
    // digits adds 0 but still marks its column as present.
    if (column < kReworkPrintSizes) {
      line.pieces[column] += count;
      line.present[column] = true;
    } else {
      line.others += count;
    }
  }

  // Written straight to its text, the columns every line repeats made once.
  PrintDataSetWriter writer("DataSet");
  constexpr std::size_t kUnitsPerRow = 700;  // a row of 30 columns with their tags
  writer.Reserve(lines.size() * kUnitsPerRow);
  // Pairs each printed name with its place in the key. The printed order differs from the sorting
  // order, so the numbers do not simply run up.
  static constexpr struct {
    const char16_t* name;
    std::size_t field;  // in kReworkPrintKey
  } kKeyColumns[] = {{u"工序名", 0},   {u"加工单", 2},   {u"款号", 1},   {u"员工姓名", 3},
                     {u"员工工号", 4}, {u"完成状态", 5}, {u"主色号", 6}, {u"主色名", 7}};
  std::vector<PrintDataSetName> keyNames;
  for (const auto& column : kKeyColumns) keyNames.emplace_back(column.name);
  const PrintDataSetColumn kind(u"类型", entryType == 0 ? CString(u"次品") : CString(u"返工"));
  std::vector<PrintDataSetColumn> sizeColumns;
  std::vector<PrintDataSetName> countNames;
  for (std::size_t i = 0; i < kReworkPrintSizes; ++i) {
    const int number = static_cast<int>(i) + 1;
    // With fewer than ten sizes the remaining names are empty but still written, so each row has
    // the same columns.
    sizeColumns.emplace_back(NumberedName(u"尺码%d", number), i < columns.size() ? *columns[i] : CString());
    countNames.emplace_back(NumberedName(u"数量%d", number));
  }
  const PrintDataSetColumn othersName(u"其它尺码", u"其它尺码");
  const PrintDataSetName othersCount(u"其它尺码数量");
  for (const ReworkPrintLine& line : lines) {
    writer.Row("明细");
    for (std::size_t i = 0; i < std::size(kKeyColumns); ++i) {
      const std::size_t field = kKeyColumns[i].field;
      writer.Column(keyNames[i], fields[field].Text(line.key[field]));
    }
    writer.Column(kind);
    for (std::size_t i = 0; i < kReworkPrintSizes; ++i) {
      writer.Column(sizeColumns[i]);
      writer.Column(countNames[i], line.present[i] ? ReworkDecimal(line.pieces[i]) : CString());
    }
    writer.Column(othersName);
    // A sum of 0 is left blank here, unlike in the size columns, because there is no separate mark
    // for whether such sizes occurred.
    writer.Column(othersCount, line.others != 0 ? ReworkDecimal(line.others) : CString());
  }
  return writer.Text();
}
