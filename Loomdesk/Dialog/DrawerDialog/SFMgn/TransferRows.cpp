/*
 * Keeps the rows of a transfer grid in shape, turns them into lines to save and writes the JSON
 * bodies of the list queries. Rows are keyed by their number from 0 without gaps; adding a row
 * takes the map's size as the next key, so whatever removes rows must number them again. Stock
 * rows enter through MergeTransferLookupRows, and CollectTransferLines later reads the same cells
 * back, with the stock figure as the upper limit. The query bodies are joined as text from shared
 * pieces, so the order of the pieces and their braces matters.
 */
#include "TransferRows.h"

#include <algorithm>
#include <set>

#include "DBProinvtrans.h"
#include "DBRequests.h"

namespace {

// The texts a line copies from a row, in the line's order.
constexpr const char16_t* kTransferLineTexts[] = {u"cMainClrName",  u"cMainClrInfo",  u"cMainClrCylinder",
                                                  u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder",
                                                  u"cChima",        u"cCangKu",       u"cMemo2"};
// What a chosen stock row gives a new row (the stock row spells the size cChiMa).
constexpr const char16_t* kTransferStockTexts[] = {u"cMainClrName",  u"cMainClrInfo",  u"cMainClrCylinder",
                                                   u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder",
                                                   u"cCangKu"};
constexpr BYTE kTransferIntegerValue = 1;
constexpr BYTE kTransferPopupCell = 14;
constexpr BYTE kTransferPictureCell = 13;
constexpr int kTransferMinimumRows = 5;

CString TransferInt(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// Moves each row under its new number in the map's order, so keys 0, 2, 3 become 0, 1, 2. The rows
// passed in are emptied on the way and then replaced.
void RenumberTransferRows(GridTableMap& rows) {
  GridTableMap numbered;
  for (auto& [key, row] : rows)
    numbered.emplace_hint(numbered.end(), static_cast<std::int64_t>(numbered.size()), std::move(row));
  rows = std::move(numbered);
}

}  // namespace

// A missing cell and an empty one read the same here, so code that must tell them apart asks
// row.count first.
CString TransferCellText(const GridRowMap& row, const char16_t* field) {
  const auto it = row.find(field);
  return it != row.end() ? it->second.m_strText : CString();
}

GridRowMap TransferBlankRow() {
  // Going through a default line gives a blank row the same cells and cell kinds as a stored one.
  // Its style cell is there but empty, which makes CollectTransferLines pass over it.
  CDBProinvtransRecords blank;
  return TransferLineRow(blank);
}

GridRowMap TransferLineRow(const CDBProinvtransRecords& line) {
  GridRowMap row;
  GridRowSetCell(row, u"nJianshu", TransferInt(line.nJianshu), kTransferIntegerValue);
  GridRowSetCell(row, u"nStockNum", TransferInt(line.nStockNum), kTransferIntegerValue);
  GridRowSetCell(row, u"cKuanhao", line.cKuanhao, 0, kTransferPopupCell);
  // Paired by index with kTransferLineTexts: the order here, there and in CollectTransferLines
  // must change together, or texts land in the wrong column.
  const CString* texts[] = {&line.cMainClrName,  &line.cMainClrInfo,  &line.cMainClrCylinder,
                            &line.cMatchClrName, &line.cMatchClrInfo, &line.cMatchClrCylinder,
                            &line.cChima,        &line.cCangKu,       &line.cMemo2};
  for (size_t i = 0; i < std::size(kTransferLineTexts); ++i) GridRowSetCell(row, kTransferLineTexts[i], *texts[i]);
  GridRowSetCell(row, u"cCangKuNew", line.cCangKuNew, 0, kTransferPopupCell);
  GridRowSetCell(row, u"cMainPic", CString(), 0, kTransferPictureCell);
  return row;
}

void AppendTransferBlankRows(GridTableMap& rows) {
  const int wanted = rows.empty() ? kTransferMinimumRows : 1;
  // The size serves as the next free key only while the keys run from 0 without gaps; emplace adds
  // nothing under a key already taken.
  for (int i = 0; i < wanted; ++i) rows.emplace(static_cast<std::int64_t>(rows.size()), TransferBlankRow());
}

GridTableMap MergeTransferLookupRows(const GridTableMap& current, const GridTableMap& chosen) {
  GridTableMap rows;
  for (const auto& [key, row] : current)
    if (!TransferCellText(row, u"cCangKu").IsEmpty()) rows.emplace(static_cast<std::int64_t>(rows.size()), row);
  for (const auto& [key, stock] : chosen) {
    GridRowMap row;
    auto copy = [&](const char16_t* from, const char16_t* to, BYTE valueKind, BYTE cellKind) {
      const auto it = stock.find(from);
      // A cell the stock row lacks is left out of the new row instead of being added empty, and
      // CollectTransferLines skips its tests on pieces and target for cells that are not there.
      if (it != stock.end()) GridRowSetCell(row, to, it->second.m_strText, valueKind, cellKind);
    };
    copy(u"cKuanhao", u"cKuanhao", 0, kTransferPopupCell);
    copy(u"cMainPic", u"cMainPic", 0, kTransferPictureCell);
    for (const char16_t* field : kTransferStockTexts) copy(field, field, 0, 0);
    copy(u"cChiMa", u"cChima", 0, 0);
    // The pieces in stock become the limit that the typed pieces are checked against.
    copy(u"nJianshu", u"nStockNum", kTransferIntegerValue, 0);
    // The "0" cannot be saved as it stands: the row is refused with InvalidPieces until a count is
    // typed.
    GridRowSetCell(row, u"nJianshu", u"0", kTransferIntegerValue);
    GridRowSetCell(row, u"cCangKuNew", CString(), 0, kTransferPopupCell);
    GridRowSetCell(row, u"cMemo2", CString());
    rows.emplace(static_cast<std::int64_t>(rows.size()), std::move(row));
  }
  // Three filled rows get two blank ones, making five; five filled rows get one, making six. A
  // blank row is thus left at the end in either case.
  if (rows.size() < static_cast<size_t>(kTransferMinimumRows)) {
    while (rows.size() < static_cast<size_t>(kTransferMinimumRows))
      rows.emplace(static_cast<std::int64_t>(rows.size()), TransferBlankRow());
  } else {
    rows.emplace(static_cast<std::int64_t>(rows.size()), TransferBlankRow());
  }
  return rows;
}

GridTableMap WithoutTransferRows(const GridTableMap& rows, const std::vector<int>& indexes) {
  // The indexes are compared with the row keys. Repeated indexes collapse in the set, and those
  // without a row have no effect.
  const std::set<std::int64_t> gone(indexes.begin(), indexes.end());
  GridTableMap kept;
  for (const auto& [key, row] : rows)
    if (!gone.count(key)) kept.emplace(key, row);
  RenumberTransferRows(kept);
  return kept;
}

CString TransferRowsCheckText(TransferRowsCheck check) {
  switch (check) {
    case TransferRowsCheck::Ok:
      return CString();
    case TransferRowsCheck::InvalidPieces:
      return u"存在无效件数，请返回重新填写！";
    case TransferRowsCheck::AboveStock:
      return u"所填件数大于库存，请重新填写！";
    case TransferRowsCheck::NoTarget:
      return u"【调拨仓库】字段不能为空，请返回填写！";
    case TransferRowsCheck::SameWarehouse:
      return u"【调拨仓库】不能与【原仓库】相同，请返回修改！";
    case TransferRowsCheck::Duplicate:
      return u"相同库存新仓库只允许调拨一次，请返回修改数据！";
    case TransferRowsCheck::NoLines:
      return u"无有效数据！";
  }
  // Reached only by a value outside the enum, since each named case returns above.
  return CString();
}

// On a failure `out` still holds the lines collected before the failing row, so only an Ok result
// makes it fit to save.
TransferRowsCheck CollectTransferLines(const GridTableMap& rows, const CString& code, CDBProinvtransRecordsList& out,
                                       std::int64_t* failedRow) {
  out.DeleteAll();
  std::set<CString> keys;
  for (const auto& [number, row] : rows) {
    // Set before the tests, so that each early return leaves the number of its row; a run through
    // all rows ends with -1, also for NoLines.
    if (failedRow) *failedRow = number;
    CDBProinvtransRecords line;
    line.cTransferCode = code;
    if (row.count(u"cKuanhao") && TransferCellText(row, u"cKuanhao").IsEmpty()) continue;
    line.cKuanhao = TransferCellText(row, u"cKuanhao");
    CString* texts[] = {&line.cMainClrName,  &line.cMainClrInfo,  &line.cMainClrCylinder,
                        &line.cMatchClrName, &line.cMatchClrInfo, &line.cMatchClrCylinder,
                        &line.cChima,        &line.cCangKu,       &line.cMemo2};
    for (size_t i = 0; i < std::size(kTransferLineTexts); ++i)
      if (row.count(kTransferLineTexts[i])) *texts[i] = TransferCellText(row, kTransferLineTexts[i]);
    if (row.count(u"nJianshu")) {
      // A text that is no number reads as 0 and is refused as invalid. A missing stock cell also
      // reads as 0, so any positive count is then above stock; 8 pieces against a stock of 5 fail
      // the same way.
      line.nJianshu = _wtoi(TransferCellText(row, u"nJianshu"));
      if (line.nJianshu <= 0) return TransferRowsCheck::InvalidPieces;
      if (line.nJianshu > _wtoi(TransferCellText(row, u"nStockNum"))) return TransferRowsCheck::AboveStock;
    }
    if (row.count(u"cCangKuNew")) {
      line.cCangKuNew = TransferCellText(row, u"cCangKuNew");
      if (line.cCangKuNew.IsEmpty()) return TransferRowsCheck::NoTarget;
      // The source warehouse was filled by the loop above, which therefore has to run before this
      // comparison.
      if (line.cCangKuNew == line.cCangKu) return TransferRowsCheck::SameWarehouse;
    }
    CString key;
    // Pieces and memo stay out of the key: two rows of the same stock to one target clash even
    // with different counts, while another target or dye lot makes another key.
    key.Format(u"%s;%s;%s;%s;%s;%s;%s;%s;%s;%s", line.cCangKu.GetString(), line.cKuanhao.GetString(),
               line.cMainClrName.GetString(), line.cMainClrInfo.GetString(), line.cMainClrCylinder.GetString(),
               line.cMatchClrName.GetString(), line.cMatchClrInfo.GetString(), line.cMatchClrCylinder.GetString(),
               line.cChima.GetString(), line.cCangKuNew.GetString());
    if (!keys.insert(key).second) return TransferRowsCheck::Duplicate;
    out.AddCopy(line);
  }
  if (failedRow) *failedRow = -1;
  return out.GetCount() == 0 ? TransferRowsCheck::NoLines : TransferRowsCheck::Ok;
}

CString TransferMapText(const TransferMapEntries& entries) {
  CString text;
  for (const auto& [key, value] : entries) {
    if (!text.IsEmpty()) text += u",";
    text += DBJsonQuoted(key) + u": " + DBJsonQuoted(value);
  }
  return text;
}

namespace {

CString TransferFuzzyText(const TransferQueryBody& body) {
  CString text = TransferMapText(body.fuzzy);
  // Written as a bare number, which the quoting of TransferMapText could not give; the comma is
  // needed only after other entries.
  if (body.auditedOnly) text += text.IsEmpty() ? u"\"isCheck\": 1" : u",\"isCheck\": 1";
  return text;
}

// The members after cucode (and the paging), from sDateBegin on.
CString TransferBodyTail(const TransferQueryBody& body) {
  CString text = u",\"sDateBegin\": " + DBJsonQuoted(body.dateBegin) + u",\"sDateEnd\": " + DBJsonQuoted(body.dateEnd) +
                 u",\"ndefaultSortType\": 0,\"fuzzymatchMap\": {" + TransferFuzzyText(body) + u"}";
  if (body.withExact) text += u",\"exactMatchMap\": {" + TransferMapText(body.exact) + u"}";
  // The first closing brace ends sortMap, the second the whole body, so nothing may be added after
  // this tail.
  return text + u",\"sortMap\": {" + TransferMapText(body.sort) + u"}}";
}

}  // namespace

CString TransferQueryBody::CountBody() const {
  // Shares its tail with PageBody, so the count and the pages are asked with the same dates and
  // filters.
  return u"{\"cucode\": " + DBJsonQuoted(factory) + TransferBodyTail(*this);
}

CString TransferQueryBody::PageBody(int page, int size) const {
  CString paging;
  paging.Format(u",\"nPage\": %d,\"nSize\": %d", page, size);
  return u"{\"cucode\": " + DBJsonQuoted(factory) + paging + TransferBodyTail(*this);
}

CString TransferQueryBody::PrintBody(int size) const {
  // The paging follows the sort map here and the tail closes the body itself, so TransferBodyTail
  // cannot be used. The fuzzy and exact filters still apply.
  CString tail;
  tail.Format(u",\"sortMap\": {},\"nPage\": 1,\"nSize\": %d}", size);
  return u"{\"cucode\": " + DBJsonQuoted(factory) +
         u",\"sDateBegin\": \"\",\"sDateEnd\": \"\",\"ndefaultSortType\": 0,\"fuzzymatchMap\": {" +
         TransferFuzzyText(*this) + u"}" +
         (withExact ? u",\"exactMatchMap\": {" + TransferMapText(exact) + u"}" : CString()) + tail;
}
