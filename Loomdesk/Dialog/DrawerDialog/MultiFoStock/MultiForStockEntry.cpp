/*
 * Turns order or style replies into rows of colours by sizes for a stock document, keeps those
 * rows consistent while they are edited, and reads figures out of other replies. GroupOrderCells
 * or StyleColourRows fills colour rows and a size set; BuildEntryColumns and BuildEntryRows make
 * the grid from them. After that the grid rows are the state: ApplyEntryEdit, EntryTotal and
 * RebuildEntryRows work from the cell texts. The ordered map that BuildEntryRows fills must be
 * kept and handed to RebuildEntryRows, because a row's cells do not hold the order quantities that
 * decide which sizes are blocked.
 */
#include "MultiForStockEntry.h"

#include <algorithm>
#include <cmath>

#include "DBRequests.h"
#include "StandardResult.h"

namespace {

// The position in the table is the kind number, so the order matters; StockKindOf's bound of 4 has
// to follow any added row.
constexpr StockKind kKinds[] = {{u"RK", u"入库", u"入库管理"},
                                {u"CK", u"出库", u"出库管理"},
                                {u"FH", u"发货", u"发货管理"},
                                {u"TH", u"退货", u"退货管理"}};

constexpr BYTE kValueReal4 = 4;
// Doubles as the mark of a blocked cell: BuildEntryRow sets it and SetWeightIfOpen tests it, so a
// blocked size never gets a weight.
constexpr BYTE kKindPicture = 13;
constexpr BYTE kKindUserPopup = 14;
constexpr BYTE kKindHideZero = 15;

// Numbers the columns from 1 in the order of the Add calls, so moving a call moves the column.
struct ColumnAdder {
  tag_GridCtrl_TableAtrri& attr;
  int next = 1;
  void Add(const CString& id, const CString& caption, BOOL shown, BOOL editable, int width, int sumType) {
    AddTableColumn(&attr, next++, id, caption, CString(), CString(), shown ? 1 : 0, editable ? 1 : 0, width, 1, 0,
                   sumType, 18, 0, 0, CString());
  }
};

CString Weight4(double kg) {
  CString text;
  text.Format(u"%.4f", kg);
  return text;
}

bool Same(const CString& a, const char16_t* b) { return a.CompareNoCase(b) == 0; }

// The size whose pieces (or weight) the field is, from the set; FALSE for any other field.
BOOL SizeOfField(const CString& field, const std::set<CString>& sizes, const char16_t* suffix, CString& size) {
  // Compares the whole field name, not just its ending, so "XLnJianshu" gives XL even when L is
  // also in the set. The size returned has the set's spelling whatever the case of the field,
  // which matters because callers build cell keys from it.
  for (const CString& s : sizes) {
    if (field.CompareNoCase(s + suffix) == 0) {
      size = s;
      return TRUE;
    }
  }
  return FALSE;
}

// Writes a weight only into a cell that exists and is not blocked. The lookup uses find, so a
// missing cell is not created by the attempt.
void SetWeightIfOpen(GridRowMap& row, const CString& field, double kg) {
  const auto cell = row.find(field);
  if (cell == row.end() || cell->second.m_byCellKind == kKindPicture) return;
  cell->second.m_strText = Weight4(kg);
}

void PutColourCells(GridRowMap& row, const EntryRowShape& shape, const EntryRowContext& context) {
  // The colour cells get the popup kind only for an RK document loaded by style; for other
  // documents and sources they stay plain.
  const BYTE colourKind = context.docType == u"RK" && context.inputSource == 1 ? kKindUserPopup : 0;
  GridRowReplaceCell(row, u"MainColor", shape.mainColor, 0, colourKind);
  GridRowReplaceCell(row, u"MainColorInfo", shape.mainInfo);
  GridRowReplaceCell(row, u"MatchColor", shape.matchColor, 0, colourKind);
  GridRowReplaceCell(row, u"MatchColorInfo", shape.matchInfo);
  GridRowReplaceCell(row, u"MainClrCylinder", shape.mainCylinder);
  // This spelling of the key is shared with the column id and with RebuildEntryRows; changing it
  // in one place alone would lose the cylinder text on a rebuild.
  GridRowReplaceCell(row, u"MatahClrCylinder", shape.matchCylinder);
}

// Adds the cells for entry without sizes to each row, whichever column layout is in use. The
// single weight goes in as text because later recalculations read it back from the cell.
void PutTrailingCells(GridRowMap& row, const EntryRowContext& context) {
  GridRowReplaceCell(row, u"nAllJianshu", CString());
  GridRowReplaceCell(row, u"fAllWeight", CString(), kValueReal4, kKindHideZero);
  GridRowReplaceCell(row, u"fWeightSingle", Weight4(context.weightSingle), kValueReal4, kKindHideZero);
}

}  // namespace

const StockKind& StockKindOf(int kind) { return kKinds[kind >= 0 && kind < 4 ? kind : 0]; }

std::vector<CountHeaderGroup> BuildEntryColumns(const std::vector<CString>& sizeOrder, const std::set<CString>& sizes,
                                                BOOL ignoreSize, BOOL inputWeight, tag_GridCtrl_TableAtrri& attr) {
  attr.ClearColumns();
  ColumnAdder columns{attr};
  columns.Add(u"MainColor", u"主色色号", TRUE, FALSE, 150, 0);
  columns.Add(u"MainColorInfo", u"主色颜色", TRUE, FALSE, 150, 0);
  columns.Add(u"MatchColor", u"配色色号", TRUE, FALSE, 150, 0);
  columns.Add(u"MatchColorInfo", u"配色颜色", TRUE, FALSE, 150, 0);
  columns.Add(u"fWeightSingle", u"单件重量", TRUE, TRUE, 135, 5);
  columns.Add(u"ID", u"id", FALSE, FALSE, 150, 0);
  // The two cylinder columns are hidden, but their cells still carry the values that
  // RebuildEntryRows copies into the new row.
  columns.Add(u"MainClrCylinder", u"主色缸号", FALSE, FALSE, 150, 0);
  columns.Add(u"MatahClrCylinder", u"配色缸号", FALSE, FALSE, 150, 0);
  std::vector<CountHeaderGroup> groups;
  if (ignoreSize) {
    CountHeaderGroup group{kNoSizeGroup, {u"nAllJianshu"}};
    columns.Add(u"nAllJianshu", u"件数", TRUE, TRUE, 60, 5);
    if (inputWeight) {
      // Not editable, unlike the weight per size below: without sizes the weight comes from
      // ApplyEntryEdit as count x single weight.
      columns.Add(u"fAllWeight", u"重量", TRUE, FALSE, 120, 5);
      group.fields.push_back(u"fAllWeight");
    }
    groups.push_back(std::move(group));
  } else {
    // Each size gives one header group whose field list names the same columns in the order they
    // are added, so the two must be changed together.
    for (const CString& size : SizesInDisplayOrder(sizeOrder, sizes)) {
      CountHeaderGroup group{size, {PiecesKey(size)}};
      columns.Add(PiecesKey(size), u"件数", TRUE, TRUE, 60, 5);
      if (inputWeight) {
        columns.Add(WeightKey(size), u"重量", TRUE, TRUE, 120, 5);
        group.fields.push_back(WeightKey(size));
      }
      groups.push_back(std::move(group));
    }
  }
  attr.isEnableEdit = 1;
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isMultiRowSelect = 1;
  return groups;
}

// With ordered quantities M "0" and L "5", a CK or FH row blocks M and also an unlisted XL, and
// leaves L open; RK and TH block nothing. The zero test compares text, so only exactly "0" counts
// as none ordered.
BOOL IsSizeBlocked(const EntryRowShape& shape, const CString& size, const CString& docType) {
  if (docType == u"RK" || docType == u"TH" || shape.ordered.empty()) return FALSE;
  const auto at = shape.ordered.find(size);
  return at == shape.ordered.end() || at->second == u"0";
}

GridRowMap BuildEntryRow(const EntryRowShape& shape, BOOL prefill, const EntryRowContext& context) {
  GridRowMap row;
  PutColourCells(row, shape, context);
  for (const auto& [size, count] : shape.counts) {
    // The count is text and is cut to a whole number: "12.7" becomes 12 pieces, and an empty text
    // becomes 0.
    const int pieces = static_cast<int>(EntryNumber(count));
    const bool put = prefill && pieces > 0;
    // Tested before any count is written, so a blocked size loses its count even when prefilling.
    // Both of its cells are still created, empty and grey.
    if (IsSizeBlocked(shape, size, context.docType)) {
      const std::vector<int> grey = {static_cast<int>(kBlockedSizeColour)};
      GridRowReplaceCell(row, PiecesKey(size), CString(), 0, kKindPicture, grey);
      GridRowReplaceCell(row, WeightKey(size), CString(), 0, kKindPicture, grey);
      continue;
    }
    CString text;
    // Without a positive count the text stays empty rather than "0"; IsEntryTableEmpty relies on
    // that, as it looks for empty texts.
    if (put) text.Format(u"%d", pieces);
    GridRowReplaceCell(row, PiecesKey(size), text);
    // 12 pieces at a single weight of 0.25 give "3.0000".
    GridRowReplaceCell(row, WeightKey(size), put ? Weight4(pieces * context.weightSingle) : CString(), kValueReal4,
                       kKindHideZero);
  }
  PutTrailingCells(row, context);
  return row;
}

GridRowMap BuildBlankEntryRow(const std::set<CString>& sizes, const EntryRowContext& context) {
  EntryRowShape shape;
  // The empty texts only supply the size keys, so that each size gets its cells. The ordered map
  // stays empty, which is what leaves the row unblocked.
  for (const CString& size : sizes) shape.counts[size] = CString();
  return BuildEntryRow(shape, FALSE, context);
}

GridTableMap BuildEntryRows(const CDBWeavingOrderDetailList& colourRows, const std::set<CString>& sizes,
                            const EntryRowContext& context,
                            std::map<std::int64_t, std::map<CString, CString>>& ordered) {
  GridTableMap rows;
  ordered.clear();
  std::int64_t key = 0;
  for (POSITION pos = colourRows.GetHeadPosition(); pos != nullptr;) {
    const auto* group = dynamic_cast<const CDBWeavingOrderDetailData*>(colourRows.GetNext(pos));
    if (!group) continue;
    // Filled by position: both colour names come first, then both infos, then both cylinders.
    // Reordering the fields of EntryRowShape would silently swap texts here and in
    // RebuildEntryRows.
    EntryRowShape shape{group->cMainClrName,
                        group->cMatchClrName,
                        group->cMainClrInfo,
                        group->cMatchClrInfo,
                        group->cMainClrCylinder,
                        group->cMatchClrCylinder,
                        {},
                        {}};
    // Every size of the table gets its cells; one the group lacks counts as none ordered.
    shape.ordered = GroupSizeTexts(group->m_quantities, sizes);
    // The order quantities serve only as size keys here; with prefill FALSE none of them is
    // entered as a count.
    shape.counts = shape.ordered;
    rows.emplace(key, BuildEntryRow(shape, FALSE, context));
    // Stored under the same key as the grid row, which is how RebuildEntryRows finds it again.
    ordered.emplace(key, shape.ordered);
    ++key;
  }
  // The blank row takes the next free key and gets no entry in ordered, so a later rebuild also
  // leaves it unblocked.
  if (context.inputSource == 1) rows.emplace(key, BuildBlankEntryRow(sizes, context));
  return rows;
}

GridTableMap RebuildEntryRows(const GridTableMap& rows, const std::set<CString>& sizes, EntryRowContext& context,
                              const std::map<std::int64_t, std::map<CString, CString>>& ordered) {
  GridTableMap rebuilt;
  for (const auto& [key, row] : rows) {
    EntryRowShape shape{CountCellText(row, u"MainColor"),
                        CountCellText(row, u"MatchColor"),
                        CountCellText(row, u"MainColorInfo"),
                        CountCellText(row, u"MatchColorInfo"),
                        CountCellText(row, u"MainClrCylinder"),
                        CountCellText(row, u"MatahClrCylinder"),
                        {},
                        {}};
    // Set before the row is built, so each row is weighed with its own single weight. A row
    // without the cell takes over the value of the row before it, or the caller's value if it is
    // the first.
    if (row.count(u"fWeightSingle")) context.weightSingle = CountCellReal(row, u"fWeightSingle");
    for (const CString& size : sizes) shape.counts[size] = CountCellText(row, PiecesKey(size));
    // Looked up by row key, so keys must stay unchanged between BuildEntryRows and this call; a
    // row without an entry has nothing blocked.
    const auto kept = ordered.find(key);
    if (kept != ordered.end()) shape.ordered = kept->second;
    // Prefilling computes the weights anew, so a size weight typed by hand is replaced by count x
    // single weight.
    rebuilt.emplace(key, BuildEntryRow(shape, TRUE, context));
  }
  return rebuilt;
}

BOOL IsColourField(const CString& field) {
  return Same(field, u"MainColor") || Same(field, u"MainColorInfo") || Same(field, u"MatchColor") ||
         Same(field, u"MatchColorInfo");
}

// Reads both the count and the single weight from the row, so the edited text must already be in
// its cell when this is called.
BOOL ApplyEntryEdit(GridRowMap& row, const CString& field, BOOL ignoreSize, const std::set<CString>& sizes) {
  const double single = CountCellReal(row, u"fWeightSingle");
  if (ignoreSize) {
    if (!Same(field, u"nAllJianshu") && !Same(field, u"fWeightSingle")) return FALSE;
    SetWeightIfOpen(row, u"fAllWeight", CountCellInt(row, u"nAllJianshu") * single);
    return TRUE;
  }
  CString size;
  if (SizeOfField(field, sizes, u"nJianshu", size)) {
    SetWeightIfOpen(row, WeightKey(size), CountCellInt(row, PiecesKey(size)) * single);
    return TRUE;
  }
  if (Same(field, u"fWeightSingle")) {
    // Sizes without a count are passed over, so their weight stays blank instead of turning into
    // "0.0000". With 10 pieces, a single weight changed from 0.25 to 0.3 moves the weight from
    // "2.5000" to "3.0000".
    for (const CString& s : sizes)
      if (row.count(PiecesKey(s)) && !CountCellText(row, PiecesKey(s)).IsEmpty())
        SetWeightIfOpen(row, WeightKey(s), CountCellInt(row, PiecesKey(s)) * single);
  }
  // A new single weight changes weights but no piece count, so with sizes it reports FALSE, as
  // does a field that is not handled here.
  return FALSE;
}

int EntryTotal(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize) {
  // Only what the save takes: a count below 1 is no piece.
  int total = 0;
  for (const auto& [key, row] : rows) {
    (void)key;
    if (ignoreSize) {
      total += std::max(0, CountCellInt(row, u"nAllJianshu"));
      continue;
    }
    // Clamped cell by cell, not on the sum: -3 and 5 give 5, not 2.
    for (const CString& size : sizes) total += std::max(0, CountCellInt(row, PiecesKey(size)));
  }
  return total;
}

// Judges by text, not by number: a typed "0" makes the table not empty although EntryTotal gives 0
// for it.
int IsEntryTableEmpty(const GridTableMap& rows, const std::set<CString>& sizes, BOOL ignoreSize) {
  for (const auto& [key, row] : rows) {
    (void)key;
    if (ignoreSize) {
      if (!CountCellText(row, u"nAllJianshu").IsEmpty()) return 0;
      continue;
    }
    for (const CString& size : sizes)
      if (!CountCellText(row, PiecesKey(size)).IsEmpty()) return 0;
  }
  return 1;
}

double EntryNumber(const CString& text) { return DBLeadingReal(text); }

CString EntryAmountText(double unitPrice, int pieces) {
  CString text;
  text.Format(u"%.2f", unitPrice * pieces);
  return text;
}

// Goes through the two-decimal text so that the number equals the amount shown: 1.234 x 3 is
// 3.702, shown as "3.70" and returned as 3.7.
double EntryAmount(double unitPrice, int pieces) { return EntryNumber(EntryAmountText(unitPrice, pieces)); }

CString StockSummaryLine(int orderTotal, const CString& word, int booked, BOOL withCell, const CString& colour,
                         const CString& size, int stock, int cellBooked) {
  CString line;
  // The open figure is a plain difference and turns negative when more is booked than ordered: 100
  // ordered and 120 booked show -20.
  line.Format(u"加工单:%d   已%s:%d   未%s:%d ", orderTotal, word.GetString(), booked, word.GetString(),
              orderTotal - booked);
  if (withCell) {
    CString cell;
    cell.Format(u" 色号:%s   %s码   库存总件数:%d   已%s:%d", colour.GetString(), size.GetString(), stock,
                word.GetString(), cellBooked);
    line += cell;
  }
  return line;
}

// Appends to sizes without clearing it, so a caller wanting just this text's sizes passes an empty
// vector.
void SplitSizeList(const CString& text, std::vector<CString>& sizes) {
  if (text.IsEmpty()) return;
  if (text.Find(u'/') < 0) {
    sizes.push_back(text);
    return;
  }
  int start = 0;
  // The last piece has no slash after it, so the text's end stands in for one. For "S/M" start
  // goes 0, 2, 4 and the loop ends past length 3; "S//M/" also gives just S and M.
  while (start <= text.GetLength()) {
    int slash = text.Find(u'/', start);
    if (slash < 0) slash = text.GetLength();
    const CString piece = text.Mid(start, slash - start);
    if (!piece.IsEmpty()) sizes.push_back(piece);
    start = slash + 1;
  }
}

// Rows are emptied even when the reply is unusable, which then returns 0. The size set is only
// added to, so sizes from an earlier load remain unless the caller clears it.
int GroupOrderCells(CStandardResult* reply, CDBWeavingOrderDetailList& rows, std::set<CString>& sizes) {
  rows.DeleteAll();
  int total = 0;
  if (!reply || !reply->ParseData() || !reply->IsDataArray()) return total;
  int previous = -1;
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    CDBWeavingOrderDetailData cell;
    cell.cMainClrName = reply->GetItemString(i, u"cmainClrName");
    cell.cMainClrInfo = reply->GetItemString(i, u"cmainClrInfo");
    cell.cMatchClrName = reply->GetItemString(i, u"cmatchClrName");
    cell.cMatchClrInfo = reply->GetItemString(i, u"cmatchClrInfo");
    cell.nQuantity = reply->GetItemInt(i, u"nquantity");
    cell.cChiMa = reply->GetItemString(i, u"cchiMa");
    cell.nRowNo = reply->GetItemInt(i, u"nrowNo");
    // The gram weight is a real: a whole-number read would drop its fraction.
    cell.dGWeight = reply->GetItemDouble(i, u"dgweight");
    cell.cMainClrCylinder = reply->GetItemString(i, u"cMainClrCylinder");
    cell.cMatchClrCylinder = reply->GetItemString(i, u"cMatchClrCylinder");
    // Counts each cell, including one whose size the row already holds and whose quantity is
    // therefore not kept in the row.
    total += cell.nQuantity;
    CString quantity;
    quantity.Format(u"%d", cell.nQuantity);
    cell.m_quantities.emplace(cell.cChiMa, quantity);
    sizes.insert(cell.cChiMa);
    // The tail is changed in place, so the next cells of a run land in the row already stored.
    // Cells (row 1, S 10), (row 1, M 20), (row 2, S 5) give two rows and a total of 35. Only
    // neighbours are joined: row numbers 1, 2, 1 give three rows.
    auto* last = rows.IsEmpty() ? nullptr : dynamic_cast<CDBWeavingOrderDetailData*>(rows.GetTail());
    if (last && cell.nRowNo == previous)
      last->m_quantities.emplace(cell.cChiMa, quantity);
    else
      rows.AddCopy(cell);
    previous = cell.nRowNo;
  }
  return total;
}

void StyleColourRows(CStandardResult* reply, const std::vector<CString>& sizeOrder, CDBWeavingOrderDetailList& rows,
                     std::set<CString>& sizes) {
  rows.DeleteAll();
  if (!reply || !reply->ParseData() || !reply->IsDataArray()) return;
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    CDBWeavingOrderDetailData colour;
    colour.cMainClrName = reply->GetItemString(i, u"cmainClrName");
    colour.cMainClrInfo = reply->GetItemString(i, u"cmainClrInfo");
    colour.cMatchClrName = reply->GetItemString(i, u"cmatchClrName");
    colour.cMatchClrInfo = reply->GetItemString(i, u"cmatchClrInfo");
    colour.nQuantity = reply->GetItemInt(i, u"nquantity");
    std::vector<CString> listed;
    SplitSizeList(reply->GetItemString(i, u"cchiMaList"), listed);
    const std::set<CString> present(listed.begin(), listed.end());
    // Walks the dictionary rather than the style's list, so sizes unknown to the dictionary drop
    // out. A colour left without sizes is still added as a row.
    for (const CString& size : sizeOrder) {
      if (!present.count(size)) continue;
      // A style has no order quantity; "1" merely differs from the "0" that IsSizeBlocked treats
      // as blocked.
      colour.m_quantities.emplace(size, u"1");
      sizes.insert(size);
    }
    rows.AddCopy(colour);
  }
}

// With a size the search ends at the first match and sum is never touched, so finding nothing
// falls through to 0.
int OrderQuantityOf(CStandardResult* reply, const ColourKey& colour, const CString& size, BOOL ignoreSize) {
  if (!reply || !reply->ParseData() || !reply->IsDataArray()) return 0;
  int sum = 0;
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    if (reply->GetItemString(i, u"cMainClrName") != colour.mainName ||
        reply->GetItemString(i, u"cMainClrInfo") != colour.mainInfo ||
        reply->GetItemString(i, u"cMatchClrName") != colour.matchName ||
        reply->GetItemString(i, u"cMatchClrInfo") != colour.matchInfo)
      continue;
    if (ignoreSize)
      sum += reply->GetItemInt(i, u"nQuantity");
    else if (reply->GetItemString(i, u"cChiMa") == size)
      return reply->GetItemInt(i, u"nQuantity");
  }
  return sum;
}

// Adds to unsent without resetting it, so the caller must start it at a known value; an unusable
// reply leaves it as it was.
int BookedPiecesOf(CStandardResult* reply, int& unsent) {
  if (!reply || !reply->ParseData() || !reply->IsDataArray()) return 0;
  int booked = 0;
  for (int i = 0; i < reply->GetDataArray(); ++i) {
    booked += reply->GetItemInt(i, u"nJianshu");
    unsent += reply->GetItemInt(i, u"nUnSend");
  }
  return booked;
}

// Two reply shapes: the plain one carries the figure directly in data and is read without parsing,
// while the one per warehouse is an array to be summed.
int StockPiecesOf(CStandardResult* reply, BOOL perWarehouse) {
  if (!reply || !reply->IsSuccess()) return 0;
  if (!perWarehouse) return DBLeadingInt(reply->data);
  if (!reply->ParseData() || !reply->IsDataArray()) return 0;
  int pieces = 0;
  for (int i = 0; i < reply->GetDataArray(); ++i) pieces += reply->GetItemInt(i, u"njianshu");
  return pieces;
}

// The caller must set both outs beforehand, since an unusable or empty reply returns without
// writing them.
void DoneCountAndWeightOf(CStandardResult* reply, int& pieces, double& weight) {
  if (!reply || !reply->ParseData() || !reply->IsDataArray() || reply->GetDataArray() == 0) return;
  pieces = reply->GetItemInt(0, u"jianshu");
  weight = reply->GetItemDouble(0, u"fWeight");
}

std::pair<CString, CString> JoinPickedColours(const std::map<int, GridRowMap>& picked,
                                              const std::map<CString, CString>& namesByNumber) {
  CString numbers, names;
  for (const auto& [order, row] : picked) {
    (void)order;
    const CString number = CountCellText(row, u"cColorName");
    // Each entry is put in with a comma before it and the first comma is cut off after the loop,
    // which spares a test for the first one.
    numbers += u"," + number;
    const auto name = namesByNumber.find(number);
    // A number missing from the index adds no name, so names can be shorter than numbers and the
    // two lists need not match position by position.
    if (name != namesByNumber.end()) names += u"," + name->second;
  }
  if (!numbers.IsEmpty()) numbers.Delete(0, 1);
  if (!names.IsEmpty()) names.Delete(0, 1);
  return {numbers, names};
}

std::vector<int> PreselectedColours(const CString& cell, const std::vector<CString>& colourNumbers) {
  CString text = cell;
  // Full-width commas become plain ones first, so the loop has a single separator to look for.
  text.Replace(u"，", u",");
  std::vector<int> indexes;
  int start = 0;
  while (start <= text.GetLength()) {
    int comma = text.Find(u',', start);
    if (comma < 0) comma = text.GetLength();
    const CString part = text.Mid(start, comma - start);
    for (size_t i = 0; i < colourNumbers.size(); ++i) {
      // Indexes come out in the order of the cell, not of the list: with A1, B2, C3 the cell
      // "C3,A1" gives 2, 0. Parts are compared whole and untrimmed, and an unknown part adds
      // nothing.
      if (!part.IsEmpty() && colourNumbers[i] == part) {
        indexes.push_back(static_cast<int>(i));
        break;
      }
    }
    start = comma + 1;
  }
  return indexes;
}
