#include "DBSalary.h"

#include <vector>

#include "DBListHelpers.h"
#include "DBQuerySettle.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpIdBatch.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBSalaryItem, CDataMid)
IMPLEMENT_DYNCREATE(CDBSalarySettle, CDataMid)

CDBSalaryItem::CDBSalaryItem() {
  CDBSalaryItem::Reset();
  CDBSalaryItem::RegisterFields();
}

void CDBSalaryItem::Reset() {
  LOOM_RESET_FIELDS(LOOM_SALARY_ITEM_FIELDS);
  ID = -1;
  SalarySettleId = -1;
  cCode.Empty();
  cUCode.Empty();
  cOperator.Empty();
}

void CDBSalaryItem::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SALARY_ITEM_FIELDS); }

void CDBSalaryItem::ToTableRow(const CDBSalaryItem& item, GridRowMap& row) {
  DBRowIntCell(row, u"ID", item.ID);
  DBRowIntCell(row, u"SalarySettleId", item.SalarySettleId);
  DBRowTextCell(row, u"cCode", item.cCode);
  DBRowTextCell(row, u"itemName", item.itemName);
  DBRowMoneyCell(row, u"itemJe", item.itemJe);
  DBRowTextCell(row, u"ddate", item.ddate);
  DBRowTextCell(row, u"remark", item.remark);
  DBRowTextCell(row, u"cUCode", item.cUCode);
  DBRowTextCell(row, u"cOperator", item.cOperator);
}

CDBSalarySettle::CDBSalarySettle() {
  CDBSalarySettle::Reset();
  CDBSalarySettle::RegisterFields();
}

void CDBSalarySettle::Reset() { LOOM_RESET_FIELDS(LOOM_SALARY_SETTLE_FIELDS); }

void CDBSalarySettle::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SALARY_SETTLE_FIELDS); }

void CDBSalarySettle::Copy(const CDBSalarySettle& other) {
  const CString deletedMan = cDeletedMan;
  const CString deletedDate = cDeletedDate;
  CopyValuesFrom(other);
  cDeletedMan = deletedMan;
  cDeletedDate = deletedDate;
}

void CDBSalarySettle::ToTableRow(const CDBSalarySettle& settle, GridRowMap& row) {
  DBRowIntCell(row, u"ID", settle.ID);
  DBRowIntCell(row, u"nFgNum", settle.nFgNum);
  DBRowIntCell(row, u"nTotalNum", settle.nTotalNum);
  DBRowTextCell(row, u"cCode", settle.cCode);
  DBRowMoneyCell(row, u"JE", settle.JE);
  DBRowTextCell(row, u"Remark", settle.Remark);
  DBRowTextCell(row, u"DateStart", settle.DateStart);
  DBRowTextCell(row, u"DateEnd", settle.DateEnd);
  DBRowTextCell(row, u"cCusName", settle.cCusName);
  DBRowTextCell(row, u"cCusCode", settle.cCusCode);
  DBRowTextCell(row, u"cUCode", settle.cUCode);
  DBRowTextCell(row, u"dDate", settle.dDate);
  DBRowTextCell(row, u"Operator", settle.Operator);
  DBRowMoneyCell(row, u"zgj", settle.zgj);
  DBRowMoneyCell(row, u"sfje", settle.sfje);
  DBRowTextCell(row, u"cType", settle.cType);
  DBRowTextCell(row, u"cGroupType", settle.cGroupType);
  DBRowTextCell(row, u"cGxName", settle.cGxName);
  DBRowTextCell(row, u"cSFMgnCode", settle.cSFMgnCode);
  DBRowIntCell(row, u"bIsDeleted", settle.bIsDeleted);
  DBRowMoneyCell(row, u"欠款", settle.JE - settle.sfje);
}

namespace {

constexpr char16_t kSaveGjStatementPath[] = u"/order/financial/settle/save/jsd/gj";

CStatementSaveReply SaveStatement(const CString& path, const CString& body) {
  CStatementSaveReply reply;
  const auto result = DBRequestPostResult(path, body);
  if (!result) return reply;
  reply.saved = result->IsSuccess();
  if (!reply.saved) {
    reply.message = result->mesg;
    return reply;
  }
  CString data = result->data;
  data.Trim();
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

BOOL CDBSalarySettleList::RequestOfCustomer(const CString& type, const CString& customerCode) {
  return DBRequestList(kStatementsOfCustomerPath, this, RUNTIME_CLASS(CDBSalarySettle),
                       HttpQueryParam(u"cType", type) + HttpQueryParam(u"cCusCode", customerCode) +
                           HttpQueryParam(u"cCusName", CString()));
}

BOOL CDBSalarySettleList::RequestOfCounterpart(const CString& type, const CString& code, const CString& name) {
  return DBRequestList(kStatementsOfCustomerPath, this, RUNTIME_CLASS(CDBSalarySettle),
                       HttpQueryParam(u"cType", type) + HttpQueryParam(u"cCusCode", code.IsEmpty() ? CString() : code) +
                           HttpQueryParam(u"cCusName", code.IsEmpty() ? name : CString()));
}

BOOL CDBSalaryItemList::RequestOfStatements(const CString& ids) {
  DeleteAll();
  if (SettleIdArray(ids).IsEmpty()) return FALSE;
  for (const CString& part : HttpIdListParts(ids)) {
    const CString body = SettleIdArray(part);
    if (body.IsEmpty() ||
        !HttpPostGetList(kStatementItemsPath, body, RUNTIME_CLASS(CDBSalaryItem), this, CString(), TRUE)) {
      DeleteAll();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL RequestDeleteStatement(const CString& maker, const CString& id) {
  if (!IsDecimalId(id)) return FALSE;
  return HttpPost(kDeleteStatementPath, CString(), HttpQueryParam(u"cMaker", maker) + HttpQueryParam(u"ID", id), TRUE);
}
