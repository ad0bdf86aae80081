/*
 * Fetches the yarn-customer statement in three independent requests (one customer's receivable,
 * the number of lines, one page of lines) and turns the loaded page into grid rows. Count and page
 * take their dates from the same query function, so they agree as long as the caller passes the
 * same range and body to both. Of these methods only RequestPage changes the list, and ToTableRows
 * shows what it last loaded.
 */
#include "DBMaterialCusStatements.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBMaterialCusStatements, CDataMid)

namespace {
CString RangeQuery(const CString& startDate, const CString& endDate) {
  return HttpQueryParam(u"cDateStart", startDate) + HttpQueryParam(u"cDateEnd", endDate);
}
}  // namespace

CDBMaterialCusStatements::CDBMaterialCusStatements() {
  CDBMaterialCusStatements::Reset();
  CDBMaterialCusStatements::RegisterFields();
}

void CDBMaterialCusStatements::Reset() { LOOM_RESET_FIELDS(LOOM_MATERIAL_CUS_STATEMENT_FIELDS); }

void CDBMaterialCusStatements::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MATERIAL_CUS_STATEMENT_FIELDS); }

double CDBMaterialCusStatementsList::RequestReceivables(const CString& customerCode, const CString& startDate,
                                                        const CString& endDate, BOOL* answered) {
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/order/financial/get/material/cus/receivables",
                    HttpQueryParam(u"cCusCode", customerCode) + RangeQuery(startDate, endDate), TRUE, CString()));
  // A missing reply and a refusal both end as false, and the amount is read from the data only on
  // success.
  const bool ok = reply && reply->IsSuccess();
  if (answered != nullptr) *answered = ok ? TRUE : FALSE;
  return ok ? DBLeadingReal(reply->data) : 0.0;
}

int CDBMaterialCusStatementsList::RequestCount(const CString& startDate, const CString& endDate, const CString& body) {
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/order/financial/get/material/cus/statements/count", RangeQuery(startDate, endDate), TRUE, body));
  // There is no flag as in RequestReceivables, so a 0 may also mean that no answer came.
  return reply ? DBLeadingInt(reply->data) : 0;
}

BOOL CDBMaterialCusStatementsList::RequestPage(const CString& startDate, const CString& endDate, int page, int pageSize,
                                               const CString& body, HttpData2Map* statistics) {
  // Emptied before the request, so the previous page is gone even when the new one fails to load.
  DeleteAll();
  return HttpGetListWithData2(
             u"/order/financial/get/material/cus/statements", this, statistics, GetElementClass(),
             RangeQuery(startDate, endDate) + HttpQueryParam(u"nPage", page) + HttpQueryParam(u"nSize", pageSize), body)
             ? TRUE
             : FALSE;
}

void CDBMaterialCusStatementsList::ToTableRows(GridTableMap& rows) const {
  // Row numbers count within the page: the first line of page 2 is row 0 again.
  DBToTableRows<CDBMaterialCusStatements>(*this, rows, [](const CDBMaterialCusStatements& s, GridRowMap& row) {
    GridRowSetCell(row, u"cMaterialCusCode", s.cMaterialCusCode);
    GridRowSetCell(row, u"cMaterialCusName", s.cMaterialCusName);
    DBRowMoneyCell(row, u"fOpeningArrears", s.fOpeningArrears);
    DBRowMoneyCell(row, u"fPaidMoney", s.fPaidMoney);
    DBRowMoneyCell(row, u"fPayable", s.fPayable);
    DBRowMoneyCell(row, u"fYarnTotalAmount", s.fYarnTotalAmount);
    // The weight also goes through the money cell, so 12.3456 shows as 12.35 and not with four
    // decimals.
    DBRowMoneyCell(row, u"fYarnTotalWeight", s.fYarnTotalWeight);
  });
}
