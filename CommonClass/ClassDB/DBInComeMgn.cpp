/*
 * Adds, deletes, searches and sums up income and expense entries through the service, and turns
 * loaded entries into grid rows. A single entry posts itself with RequestAdd. The page, detail and
 * statistics requests all load entries of the same class into the list they are called on, and
 * ToTableRows shows what that list holds, so a request has to come first. The two search calls
 * send a body made by the caller.
 */
#include "DBInComeMgn.h"

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBInComeMgnData, CDataMid)
IMPLEMENT_DYNCREATE(CDBInComeMgnList, CDataListMid)

namespace {
const CRuntimeClass* IncomeClass() { return RUNTIME_CLASS(CDBInComeMgnData); }

// Shared by the grid and the chart, so that both send the range and nType in the same form.
CString DateRange(const CString& dateStart, const CString& dateEnd, int nType) {
  return HttpQueryParam(u"dateStart", dateStart) + HttpQueryParam(u"dateEnd", dateEnd) +
         HttpQueryParam(u"nType", nType);
}

// The literals live as long as the program, so the returned pointer stays valid. An unlisted kind
// gives an empty text.
const char16_t* CounterpartKind(int nCusType) {
  switch (nCusType) {
    case 0:
      return u"发单方";
    case 1:
      return u"员工";
    case 2:
      return u"供应商";
    case 3:
      return u"原料客户";
    default:
      return u"";
  }
}
}  // namespace

CDBInComeMgnData::CDBInComeMgnData() {
  CDBInComeMgnData::Reset();
  CDBInComeMgnData::RegisterFields();
}

void CDBInComeMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_INCOME_FIELDS); }

void CDBInComeMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_INCOME_FIELDS); }

BOOL CDBInComeMgnData::RequestAdd() const { return DBRequestSave(u"/order/financial/income/add", *this); }

// The three texts are quoted, but ids goes in as it stands to form JSON numbers: "3,5" ends the
// body with "ids":[3,5]. It must therefore be checked first, as RequestDelete does.
CString CDBInComeMgnList::DeleteBody(const CString& ids, const CString& memo, const CString& maker,
                                     const CString& factoryCode) {
  return u"{\"cmaker\":" + DBJsonQuoted(maker) + u",\"cmemo\":" + DBJsonQuoted(memo) + u",\"cucode\":" +
         DBJsonQuoted(factoryCode) + u",\"ids\":[" + ids + u"]}";
}

BOOL CDBInComeMgnList::RequestDelete(const CString& ids, const CString& memo, const CString& maker,
                                     const CString& factoryCode) {
  CString trimmed = ids;
  trimmed.Trim();
  // The trimmed copy serves only the blank test, which keeps a delete without ids from going out.
  // The number test looks at ids itself, because that is the text DeleteBody puts into the array
  // unquoted.
  if (trimmed.IsEmpty() || !DBIsNumberList(ids)) return FALSE;
  return HttpPost(u"/order/financial/income/del", DeleteBody(ids, memo, maker, factoryCode), CString(), TRUE);
}

int CDBInComeMgnList::RequestSearchCount(const CString& body) {
  const std::unique_ptr<CStandardResult> reply = DBRequestPostResult(u"/order/financial/income/detail/count", body);
  // A failed or refused request counts as 0, which the caller can't tell from a search without
  // hits.
  return reply && reply->IsSuccess() ? DBLeadingInt(reply->data) : 0;
}

BOOL CDBInComeMgnList::RequestSearchPage(const CString& body) {
  return DBRequestPostList(u"/order/financial/income/detail", body, IncomeClass(), this);
}

BOOL CDBInComeMgnList::RequestDetail(int nType, const CString& cCusCode, int nCusType) {
  const CString query =
      HttpQueryParam(u"nType", nType) + HttpQueryParam(u"cCusCode", cCusCode) + HttpQueryParam(u"nCusType", nCusType);
  return DBRequestList(u"/order/financial/income/detail/2", this, IncomeClass(), query);
}

BOOL CDBInComeMgnList::RequestStatisticsGrid(const CString& dateStart, const CString& dateEnd, int nType) {
  return DBRequestList(u"/order/financial/income/statistics/grid", this, IncomeClass(),
                       DateRange(dateStart, dateEnd, nType));
}

BOOL CDBInComeMgnList::RequestStatisticsChart(const CString& dateStart, const CString& dateEnd, int nType,
                                              int nFeeType) {
  return DBRequestList(u"/order/financial/income/statistics/chart", this, IncomeClass(),
                       DateRange(dateStart, dateEnd, nType) + HttpQueryParam(u"nFeeType", nFeeType));
}

void CDBInComeMgnList::ToTableRows(GridTableMap& rows) const {
  DBToTableRows<CDBInComeMgnData>(*this, rows, [](const CDBInComeMgnData& entry, GridRowMap& row) {
    DBRowIntCell(row, u"ID", entry.ID);
    // 0 is shown as income and any other value as expense.
    DBRowTextCell(row, u"nType", entry.nType == 0 ? CString(u"收入") : CString(u"支出"));
    DBRowTextCell(row, u"cType", entry.cType);
    DBRowTextCell(row, u"cPayDetail", entry.cPayDetail);
    DBRowTextCell(row, u"dPayDate", entry.dPayDate);
    DBRowMoneyCell(row, u"fMoney", entry.fMoney);
    DBRowTextCell(row, u"dDate", entry.dDate);
    DBRowTextCell(row, u"cMemo", entry.cMemo);
    DBRowTextCell(row, u"cMaker", entry.cMaker);
    DBRowTextCell(row, u"cDefine1", entry.cDefine1);
    // The column key differs from the field name here: the cell cCode takes its value from
    // cCusCode.
    DBRowTextCell(row, u"cCode", entry.cCusCode);
    DBRowTextCell(row, u"cCusName", entry.cCusName);
    // The cell carries the label, not the number: 2 shows 供应商, and 9 would show nothing.
    DBRowTextCell(row, u"nCusType", CounterpartKind(entry.nCusType));
  });
}
