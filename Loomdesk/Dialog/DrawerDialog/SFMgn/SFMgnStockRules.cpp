/*
 * Works out card page sizes, checks and merges count entries, and turns the counted cells of a
 * grid into a save body. Counts reach the lines by two routes: MergeCountEntries matches by
 * position (style, colours, size and warehouse), while CarryCountedPieces and CollectTakingLines
 * match by ID through LinesById. These three change the caller's line list in place, and the
 * lookup maps they build last for one call. CountEntryNumber reads numbers leniently;
 * IsCountDigits is the strict test in front of the save body.
 */
#include "SFMgnStockRules.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "GridCtrlTableAttri.h"
#include "JsonHelpers.h"

void ForceReadOnlyRowSelection(tag_GridCtrl_TableAtrri& attr) {
  attr.isMultiRowSelect = 0;
  attr.isWholeRowSelect = 1;
  attr.isEnableEdit = 0;
}

int StockCardsPerRow(int clientWidth, int cardWidth) {
  if (cardWidth <= 0) return 1;
  // A width of 1000 with cards of 240 gives 990 / 240 = 4.
  return std::max(1, (clientWidth - 10) / cardWidth);
}

int StockKanbanPageSize(int clientHeight, int rowHeight, int cardsPerRow) {
  // A height of 500 with rows of 120 holds 4 whole rows; with the one added, 4 cards a row make a
  // page of 5 x 4 = 20. A row height of 0 or less counts as no visible row, which still leaves one
  // row of cards.
  const int rows = rowHeight > 0 ? std::max(0, clientHeight) / rowHeight : 0;
  return (rows + 1) * std::max(1, cardsPerRow);
}

bool IsCountDigits(const CString& text) {
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

// " -12a" gives -12. The sign matters for the ID cells read here too, since provisional ids run
// below 0.
int CountEntryNumber(const CString& text) {
  int i = 0;
  const int n = text.GetLength();
  while (i < n && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < n && text[i] >= u'0' && text[i] <= u'9' && value < 1000000000; ++i) value = value * 10 + (text[i] - u'0');
  return static_cast<int>(negative ? -value : value);
}

std::optional<CString> CountEntryRefusal(const CString& style, const CString& warehouse,
                                         const std::vector<int>& counts) {
  // Trim changes the string it is called on, so it works on a copy; a text of blanks alone counts
  // as empty. The first failing check decides the message.
  if (CString(style).Trim().IsEmpty()) return CString(u"请输入款号！");
  if (CString(warehouse).Trim().IsEmpty()) return CString(u"请选择仓库！");
  if (std::any_of(counts.begin(), counts.end(), [](int n) { return n < 0; })) return CString(u"实际件数不能为负数！");
  return std::nullopt;
}

namespace {

// The tie only refers to the line's own texts; callers turn it into a Position, which copies them,
// before using it as a map key. Dye lots are left out, so lines that differ only there share a
// position.
auto PositionOf(const CDBInventoryRecordsData& line) {
  return std::tie(line.cKuanhao, line.cMainClrName, line.cMainClrInfo, line.cMatchClrName, line.cMatchClrInfo,
                  line.cChiMa, line.cCangKu);
}

const GridFieldId& IdField() {
  static const GridFieldId id(u"ID");
  return id;
}
const GridFieldId& CountedField() {
  static const GridFieldId id(u"nJianshu_real");
  return id;
}
const GridFieldId& ReasonField() {
  static const GridFieldId id(u"cReason");
  return id;
}

// Lines by id; the first line of an id wins, as a lookup by id finds it.
std::unordered_map<int, CDBInventoryRecordsData*> LinesById(CDBInventoryRecordsDataList& lines) {
  std::unordered_map<int, CDBInventoryRecordsData*> byId;
  byId.reserve(lines.GetCount());
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;)
    if (auto* line = dynamic_cast<CDBInventoryRecordsData*>(lines.GetNext(pos))) byId.try_emplace(line->ID, line);
  return byId;
}

}  // namespace

void MergeCountEntries(CDBInventoryRecordsDataList& lines, const CDBInventoryRecordsDataList& entries, bool accumulate,
                       int takingId, CProvisionalIds& ids) {
  using Position = std::tuple<CString, CString, CString, CString, CString, CString, CString>;
  // Where several lines share a position, try_emplace keeps the first, and that one takes the
  // counts.
  std::map<Position, CDBInventoryRecordsData*> byPosition;
  for (POSITION l = lines.GetHeadPosition(); l != nullptr;)
    if (auto* line = dynamic_cast<CDBInventoryRecordsData*>(lines.GetNext(l)))
      byPosition.try_emplace(Position(PositionOf(*line)), line);
  for (POSITION e = entries.GetHeadPosition(); e != nullptr;) {
    const auto* entry = dynamic_cast<const CDBInventoryRecordsData*>(entries.GetNext(e));
    if (!entry) continue;
    if (const auto match = byPosition.find(Position(PositionOf(*entry))); match != byPosition.end()) {
      CDBInventoryRecordsData& line = *match->second;
      line.nJianshu_real = accumulate ? line.nJianshu_real + entry->nJianshu_real : entry->nJianshu_real;
      continue;
    }
    CDBInventoryRecordsData added;
    added.Copy(*entry);
    added.ID = ids.Next();
    added.id_Inventory = takingId;
    added.nJianshu_kc = 0;
    added.cMainClrCylinder.Empty();
    added.cMatchClrCylinder.Empty();
    lines.AddCopy(added);
    // The new line joins the lookup, so a later entry of the same position meets it instead of
    // adding another: entries of 3 and 4 end as one line of 7 with accumulate, of 4 without. The
    // pointer comes from the list because `added` ends with this pass.
    if (auto* last = dynamic_cast<CDBInventoryRecordsData*>(lines.GetTail()))
      byPosition.try_emplace(Position(PositionOf(*last)), last);
  }
}

void CarryCountedPieces(const GridTableMap& rows, CDBInventoryRecordsDataList& lines) {
  const auto byId = LinesById(lines);
  for (const auto& [key, row] : rows) {
    const auto id = row.find(IdField()), counted = row.find(CountedField());
    if (id == row.end() || counted == row.end()) continue;
    const auto line = byId.find(CountEntryNumber(id->second.m_strText));
    // No digit test here: "12a" carries 12 into the line, where CollectTakingLines would stop.
    if (line != byId.end()) line->second->nJianshu_real = CountEntryNumber(counted->second.m_strText);
  }
}

CString CollectTakingLines(const GridTableMap& rows, CDBInventoryRecordsDataList& lines, std::int64_t* badRow) {
  const auto byId = LinesById(lines);
  // Every line into one writer: a text of its own per line and the growing body cost most.
  JsonTextBuffer buffer;
  JsonTextWriter writer(buffer);
  writer.StartArray();
  for (const auto& [key, row] : rows) {
    const auto id = row.find(IdField()), reason = row.find(ReasonField()), counted = row.find(CountedField());
    if (id == row.end() || reason == row.end() || counted == row.end()) continue;
    const auto line = byId.find(CountEntryNumber(id->second.m_strText));
    if (line == byId.end()) continue;
    // An empty counted text passes and is saved as 0. On a refusal the lines of earlier rows keep
    // the reason and pieces already set; badRow is written only here, so the caller must preset
    // it.
    if (!IsCountDigits(counted->second.m_strText)) {
      if (badRow) *badRow = key;
      return CString();
    }
    line->second->cReason = reason->second.m_strText;
    line->second->nJianshu_real = CountEntryNumber(counted->second.m_strText);
    CDBInventoryRecordsDataList::WriteLineJson(writer, *line->second);
  }
  writer.EndArray();
  return JsonWrittenText(buffer);
}
