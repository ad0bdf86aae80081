/*
 * Fills the grid rows of settlements and their items, and carries their save, list and delete
 * requests. Both row builders work alike: a layout built once holds a blank row and a getter per
 * cell, and a row is a copy of the blank with the getters' texts written in. The two saves share
 * one reader of the reply, which keeps refusal, silence and new id apart. The list requests fill
 * the list they are called on, and ToTableRows then numbers its records for the grid.
 */
#include "DBSalary.h"

#include <vector>

#include "DBListHelpers.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "GridCellPlaces.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "TextConvert.h"

IMPLEMENT_DYNCREATE(CDBSalaryItem, CDataMid)
IMPLEMENT_DYNCREATE(CDBSalarySettle, CDataMid)

CDBSalaryItem::CDBSalaryItem() {
  CDBSalaryItem::Reset();
  CDBSalaryItem::RegisterFields();
}

// The macro covers just the four registered fields, so the five plain members are set by hand; a
// new unregistered member needs its own line here or it keeps its old value. The amount goes back
// to -1.0, not 0.
void CDBSalaryItem::Reset() {
  LOOM_RESET_FIELDS(LOOM_SALARY_ITEM_FIELDS);
  ID = -1;
  SalarySettleId = -1;
  cCode.Empty();
  cUCode.Empty();
  cOperator.Empty();
}

void CDBSalaryItem::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SALARY_ITEM_FIELDS); }

namespace {

using Item = CDBSalaryItem;

// An item's row: a copy of the blank row, written in one walk over its cells.
const GridRecordLayout<Item, 9>& ItemRowLayout() {
  // Built on the first call and shared by every later one. The number in the template argument has
  // to agree with the entries below, so a cell added here changes it too, in the return type as
  // well.
  static const GridRecordLayout<Item, 9> layout(
      {{
          {u"ID", [](const Item& i) { return IntText(i.ID); }},
          {u"SalarySettleId", [](const Item& i) { return IntText(i.SalarySettleId); }},
          {u"cCode", [](const Item& i) { return i.cCode; }},
          {u"itemName", [](const Item& i) { return i.itemName; }},
          {u"itemJe", [](const Item& i) { return DBMoneyText(i.itemJe); }},
          {u"ddate", [](const Item& i) { return i.ddate; }},
          {u"remark", [](const Item& i) { return i.remark; }},
          {u"cUCode", [](const Item& i) { return i.cUCode; }},
          {u"cOperator", [](const Item& i) { return i.cOperator; }},
      }},
      [](GridRowMap&) {});
  return layout;
}

}  // namespace

// The blank is assigned before Fill because Fill writes into cells that are already there; the
// assignment also drops whatever the row held before.
void CDBSalaryItem::ToTableRow(const CDBSalaryItem& item, GridRowMap& row) {
  const auto& layout = ItemRowLayout();
  row = layout.blank;
  layout.Fill(row, item);
}

CDBSalarySettle::CDBSalarySettle() {
  CDBSalarySettle::Reset();
  CDBSalarySettle::RegisterFields();
}

void CDBSalarySettle::Reset() { LOOM_RESET_FIELDS(LOOM_SALARY_SETTLE_FIELDS); }

void CDBSalarySettle::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SALARY_SETTLE_FIELDS); }

// CopyValuesFrom overwrites the two deletion fields as well, so their values are set aside first
// and put back last. Both are registered fields: a deletion mark on the other settlement does not
// travel, and one on this settlement survives.
void CDBSalarySettle::Copy(const CDBSalarySettle& other) {
  const CString deletedMan = cDeletedMan;
  const CString deletedDate = cDeletedDate;
  CopyValuesFrom(other);
  cDeletedMan = deletedMan;
  cDeletedDate = deletedDate;
}

namespace {

using Settle = CDBSalarySettle;

// A statement's row: a copy of the blank row, written in one walk over its cells.
const GridRecordLayout<Settle, 21>& SettleRowLayout() {
  // Twenty of the cells are registered fields; cDeletedMan and cDeletedDate have none. The last is
  // worked out on each fill: JE 1200 with sfje 1000 gives 200, and an sfje above JE gives a
  // negative balance.
  static const GridRecordLayout<Settle, 21> layout(
      {{
          {u"ID", [](const Settle& s) { return IntText(s.ID); }},
          {u"nFgNum", [](const Settle& s) { return IntText(s.nFgNum); }},
          {u"nTotalNum", [](const Settle& s) { return IntText(s.nTotalNum); }},
          {u"cCode", [](const Settle& s) { return s.cCode; }},
          {u"JE", [](const Settle& s) { return DBMoneyText(s.JE); }},
          {u"Remark", [](const Settle& s) { return s.Remark; }},
          {u"DateStart", [](const Settle& s) { return s.DateStart; }},
          {u"DateEnd", [](const Settle& s) { return s.DateEnd; }},
          {u"cCusName", [](const Settle& s) { return s.cCusName; }},
          {u"cCusCode", [](const Settle& s) { return s.cCusCode; }},
          {u"cUCode", [](const Settle& s) { return s.cUCode; }},
          {u"dDate", [](const Settle& s) { return s.dDate; }},
          {u"Operator", [](const Settle& s) { return s.Operator; }},
          {u"zgj", [](const Settle& s) { return DBMoneyText(s.zgj); }},
          {u"sfje", [](const Settle& s) { return DBMoneyText(s.sfje); }},
          {u"cType", [](const Settle& s) { return s.cType; }},
          {u"cGroupType", [](const Settle& s) { return s.cGroupType; }},
          {u"cGxName", [](const Settle& s) { return s.cGxName; }},
          {u"cSFMgnCode", [](const Settle& s) { return s.cSFMgnCode; }},
          {u"bIsDeleted", [](const Settle& s) { return IntText(s.bIsDeleted); }},
          {u"欠款", [](const Settle& s) { return DBMoneyText(s.JE - s.sfje); }},
      }},
      [](GridRowMap&) {});
  return layout;
}

}  // namespace

void CDBSalarySettle::ToTableRow(const CDBSalarySettle& settle, GridRowMap& row) {
  const auto& layout = SettleRowLayout();
  row = layout.blank;
  layout.Fill(row, settle);
}

namespace {

constexpr char16_t kSaveGjStatementPath[] = u"/order/financial/settle/save/jsd/gj";

CStatementSaveReply SaveStatement(const CString& path, const CString& body) {
  CStatementSaveReply reply;
  const auto result = DBRequestPostResult(path, body);
  // Without a reply the defaults go back: not saved, id -1 and an empty message, whereas a refusal
  // carries the service's text.
  if (!result) return reply;
  reply.saved = result->IsSuccess();
  if (!reply.saved) {
    reply.message = result->mesg;
    return reply;
  }
  CString data = result->data;
  data.Trim();
  // At most nine digits are read, since 999999999 still fits an int while ten digits may not. "57"
  // gives 57; "[57]", "-3", "0" or empty text leave newId at -1. The save still counts as saved
  // then, so a caller must test newId by itself before using it as an id.
  bool whole = !data.IsEmpty() && data.GetLength() <= 9;
  for (int i = 0; whole && i < data.GetLength(); ++i) whole = data[i] >= u'0' && data[i] <= u'9';
  if (whole && DBLeadingInt(data) > 0) reply.newId = DBLeadingInt(data);
  return reply;
}

}  // namespace

CStatementSaveReply RequestSaveGjStatement(const CString& body) { return SaveStatement(kSaveGjStatementPath, body); }

CStatementSaveReply RequestSaveFhStatement(const CString& body) {
  return SaveStatement(u"/order/financial/settle/save/jsd/fh", body);
}

namespace {

constexpr char16_t kStatementsByPeriodPath[] = u"/order/financial/settle/list/2";
constexpr char16_t kStatementsOfCustomerPath[] = u"/order/financial/settle/list";
constexpr char16_t kStatementItemsPath[] = u"/order/financial/settle/list/4-2";
constexpr char16_t kDeleteStatementPath[] = u"/order/financial/settle/del/jsd";

// The number moves on only when the cast succeeds, so a null entry or one of another type is
// skipped without a gap: records A, other, B become rows 0 and 1. The rows are cleared first, so
// an empty list leaves no old rows behind.
template <class Element>
void NumberedRows(const CDataListMid& list, GridTableMap& rows, void (*toRow)(const Element&, GridRowMap&)) {
  rows.clear();
  std::int64_t number = 0;
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (const auto* record = dynamic_cast<const Element*>(list.GetNext(pos))) toRow(*record, rows[number++]);
}

}  // namespace

void CDBSalaryItemList::ToTableRows(GridTableMap& rows) const {
  NumberedRows<CDBSalaryItem>(*this, rows, &CDBSalaryItem::ToTableRow);
}

void CDBSalarySettleList::ToTableRows(GridTableMap& rows) const {
  NumberedRows<CDBSalarySettle>(*this, rows, &CDBSalarySettle::ToTableRow);
}

BOOL CDBSalarySettleList::RequestByPeriod(const CString& type, const CString& start, const CString& end) {
  return DBRequestList(
      kStatementsByPeriodPath, this, RUNTIME_CLASS(CDBSalarySettle),
      HttpQueryParam(u"cType", type) + HttpQueryParam(u"cDateStart", start) + HttpQueryParam(u"cDateEnd", end));
}

// The name parameter is sent empty rather than left out, the same query RequestOfCounterpart
// builds for a code that is not empty.
BOOL CDBSalarySettleList::RequestOfCustomer(const CString& type, const CString& customerCode) {
  return DBRequestList(kStatementsOfCustomerPath, this, RUNTIME_CLASS(CDBSalarySettle),
                       HttpQueryParam(u"cType", type) + HttpQueryParam(u"cCusCode", customerCode) +
                           HttpQueryParam(u"cCusName", CString()));
}

// The code wins: with code "C01" and a name, cCusCode is C01 and cCusName goes empty; the name is
// sent only when the code is empty. With neither, both go empty and just the type narrows the
// search.
BOOL CDBSalarySettleList::RequestOfCounterpart(const CString& type, const CString& code, const CString& name) {
  return DBRequestList(kStatementsOfCustomerPath, this, RUNTIME_CLASS(CDBSalarySettle),
                       HttpQueryParam(u"cType", type) + HttpQueryParam(u"cCusCode", code.IsEmpty() ? CString() : code) +
                           HttpQueryParam(u"cCusName", code.IsEmpty() ? name : CString()));
}

// The whole id text is tested before the first request, so a bad id near the end stops the call
// before any part is sent.
BOOL CDBSalaryItemList::RequestOfStatements(const CString& ids) {
  DeleteAll();
  if (SettleIdArray(ids).IsEmpty()) return FALSE;
  for (const CString& part : HttpIdListParts(ids)) {
    const CString body = SettleIdArray(part);
    if (body.IsEmpty() ||
        !HttpPostGetList(kStatementItemsPath, body, RUNTIME_CLASS(CDBSalaryItem), this, CString(), TRUE)) {
      // A later part can fail after earlier ones brought items; dropping them keeps a partial set
      // from passing for the full one.
      DeleteAll();
      return FALSE;
    }
  }
  return TRUE;
}

// FALSE stands both for an id refused here and for a failed post, so the result alone does not
// tell whether a request went out.
BOOL RequestDeleteStatement(const CString& maker, const CString& id) {
  if (!IsDecimalId(id)) return FALSE;
  return HttpPost(kDeleteStatementPath, CString(), HttpQueryParam(u"cMaker", maker) + HttpQueryParam(u"ID", id), TRUE);
}
