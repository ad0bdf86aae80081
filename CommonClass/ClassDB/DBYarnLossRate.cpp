/*
 * Asks the service for yarn loss rates and for the weight records listed with them, and turns the
 * replies into grid tables numbered from 1. Single rates and counts are read straight from the
 * reply's data. Tables take one of two routes: ReplyRow builds each row directly from the reply,
 * or the request first loads the list with records and ToTableRows converts those. Paged requests
 * also pass a totals map along, while the per-order person tables come whole, without page or
 * totals. Each table request clears the caller's rows before it asks, so a failure shows as an
 * empty table.
 */
#include "DBYarnLossRate.h"

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

// The list reads below pass RUNTIME_CLASS of this record, and creating objects from a runtime
// class needs this macro together with the default constructor.
IMPLEMENT_DYNCREATE(CDBYarnLossRateInfo, CDataMid)

namespace {

// Each of these three paths serves two methods, one that builds rows from the reply and one that
// fills the list first, so a changed path affects both.
constexpr char16_t kImmediateByPersons[] = u"/order/report/immediate/lossrate/by/persons";
constexpr char16_t kInfoByPersons[] = u"/order/report/loss/rate/info/by/persons";
constexpr char16_t kInfoByWeaveOrder[] = u"/order/report/all/loss/rate/info/by/weaveorder";

CString OrdersQuery(const CString& orders) { return HttpQueryParam(u"cWeaveOrders", orders); }

// Query parts are joined by plain concatenation here and below; no separator is added, so each
// part has to bring its own from HttpQueryParam.
CString PersonsQuery(const CString& persons, const CString& orders) {
  return HttpQueryParam(u"cPersonNames", persons) + OrdersQuery(orders);
}

// Page and size go out exactly as the caller gave them, with no range check or shift of the page
// number.
CString PageQuery(int nPage, int nSize) { return HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize); }

CString PagedPersonsQuery(const CString& persons, const CString& orders, int nPage, int nSize) {
  return OrdersQuery(orders) + HttpQueryParam(u"cPersonNames", persons) + PageQuery(nPage, nSize);
}

// Without an answer the function returns false and leaves rate as the caller set it, so the return
// value must be tested before rate is used.
bool AskRate(const CString& path, double& rate) {
  const auto result = DBRequestAnswer(path, CString());
  if (!result) return false;
  rate = DBLeadingReal(result->data);
  return true;
}

// A missing answer also gives 0, so callers cannot tell a failed request from an empty result.
int AskCount(const CString& path, const CString& query, const CString& body) {
  const auto result = DBRequestAnswer(path, query, body);
  return result ? DBLeadingInt(result->data) : 0;
}

// Which cells a grid-table row holds.
enum class RowKind {
  PersonRate,  // cUserID, cPersonName, LossRate
  OrderRate,   // cWeaveOrder, LossRate, cKuanhao, dFinishedDate, dRecordDate
  Movement,    // the movement cells with cPersonName
  // The same cells as Movement, preceded by cUserID.
  MovementWithUserID,
  MovementByUserName,  // the movement cells with cUserName
};

void TextCell(GridRowMap& row, const CString& field, const CString& text) { GridRowSetCell(row, field, text, 0, 0); }

// The person cell: the name, or the staff number when the name is empty.
CString PersonOf(const CStandardResult& result, int index, const CString& field) {
  CString name = result.GetItemString(index, field);
  return name.IsEmpty() ? result.GetItemString(index, u"cUserID") : name;
}

// The two rate kinds return from inside the switch; the three movement kinds leave it through
// default and share the cells set after it. A new kind without its own case would therefore get
// movement cells.
GridRowMap ReplyRow(const CStandardResult& result, int i, RowKind kind) {
  GridRowMap row;
  auto text = [&](const char16_t* field) { TextCell(row, field, result.GetItemString(i, field)); };
  auto lossRate = [&] {
    CString cell;
    // The value is taken as a percentage already and is not multiplied by 100: 3.456 is shown as
    // "3.46%", and 0.05 as "0.05%".
    cell.Format(u"%.2f%%", result.GetItemDouble(i, u"LossRate"));
    TextCell(row, u"LossRate", cell);
  };
  switch (kind) {
    case RowKind::PersonRate:
      text(u"cUserID");
      TextCell(row, u"cPersonName", PersonOf(result, i, u"cPersonName"));
      lossRate();
      return row;
    case RowKind::OrderRate:
      text(u"cWeaveOrder");
      lossRate();
      text(u"cKuanhao");
      text(u"dFinishedDate");
      text(u"dRecordDate");
      return row;
    default:
      break;
  }
  // One name serves as both the reply field to read and the grid column to fill, so the column
  // follows the kind.
  const CString person = kind == RowKind::MovementByUserName ? u"cUserName" : u"cPersonName";
  if (kind == RowKind::MovementWithUserID) text(u"cUserID");
  text(u"cWeaveOrder");
  TextCell(row, person, PersonOf(result, i, person));
  text(u"cColorName");
  text(u"cColorCylinder");
  GridRowSetCellFormat2(u"fWeight", row, 4, 0, u"%.4f", result.GetItemDouble(i, u"fWeight"));
  text(u"dDate");
  text(u"cMaker");
  text(u"cType");
  text(u"cMemo");
  text(u"cKuanhao");
  return row;
}

// Takes ownership of the raw reply, which is freed on every return path, and accepts null. Rows
// must come in empty, as both callers ensure, because emplace keeps the row already stored under a
// key.
void ReplyRows(CStandardResult* reply, GridTableMap& rows, RowKind kind) {
  const std::unique_ptr<CStandardResult> result(reply);
  if (!result || !result->ParseData()) return;
  const int n = result->GetDataArray();
  // Keys count from 1 within this reply: with 20 rows a page, the first row of the second page is
  // again 1, not 21.
  for (int i = 0; i < n; ++i) rows.emplace(static_cast<std::int64_t>(i + 1), ReplyRow(*result, i, kind));
}

void TableRows(GridTableMap& rows, const CString& path, const CString& query, RowKind kind) {
  rows.clear();
  ReplyRows(HttpGetResult(path, query, TRUE, CString()), rows, kind);
}

// Clears rows but not totals, which goes to the request as it stands; callers should not take old
// entries in it as proof of a successful read.
void PagedTableRows(GridTableMap& rows, HttpData2Map& totals, const CString& path, const CString& query,
                    const CString& body, RowKind kind) {
  rows.clear();
  ReplyRows(HttpGetResultWithData2(path, &totals, query, body), rows, kind);
}

}  // namespace

CDBYarnLossRateInfo::CDBYarnLossRateInfo() {
  // The calls are qualified because virtual dispatch in a constructor stops at this class anyway.
  // Reset runs first, so the fields hold their defaults before they are registered.
  CDBYarnLossRateInfo::Reset();
  CDBYarnLossRateInfo::RegisterFields();
}

// Reset and RegisterFields expand the same field list, so a field added there gets both its
// default and its registration.
void CDBYarnLossRateInfo::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_LOSS_RATE_FIELDS); }

void CDBYarnLossRateInfo::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_LOSS_RATE_FIELDS); }

CDBYarnLossRateList* CDBYarnLossRateList::GetShared() { return DBSharedList<CDBYarnLossRateList>(); }

bool CDBYarnLossRateList::RequestAllPersonImmediateStatistics(double& rate) {
  return AskRate(u"/order/report/all/person/immediate/lossrate/statistics", rate);
}

bool CDBYarnLossRateList::RequestAllPersonStatistics(double& rate) {
  return AskRate(u"/order/report/all/person/loss/rate/statistics", rate);
}

bool CDBYarnLossRateList::RequestAllWeaveOrderStatistics(double& rate) {
  return AskRate(u"/order/report/all/weaveorder/loss/rate/statistics", rate);
}

// Uses the filters of RequestImmediateTableRowsByPersons without page and size; pass the same
// persons, orders and body to both so that the count fits the pages.
int CDBYarnLossRateList::RequestImmediateCountByPersons(const CString& persons, const CString& orders,
                                                        const CString& body) {
  return AskCount(u"/order/report/immediate/lossrate/count/by/persons", PersonsQuery(persons, orders), body);
}

int CDBYarnLossRateList::RequestInfoCountByPersons(const CString& persons, const CString& orders, const CString& body) {
  return AskCount(u"/order/report/loss/rate/info/count/by/persons", PersonsQuery(persons, orders), body);
}

int CDBYarnLossRateList::RequestAllWeaveOrderCount(const CString& orders, const CString& body) {
  return AskCount(u"/order/report/all/weaveorder/count/loss/rate", OrdersQuery(orders), body);
}

int CDBYarnLossRateList::RequestAllInfoCountByWeaveOrder(const CString& orders, const CString& body) {
  return AskCount(u"/order/report/all/loss/rate/info/count/by/weaveorder", OrdersQuery(orders), body);
}

void CDBYarnLossRateList::RequestImmediatePersonTableRowsByWeaveOrder(GridTableMap& rows, const CString& orders) {
  TableRows(rows, u"/order/report/immediate/person/lossrate/by/weaveorder", OrdersQuery(orders), RowKind::PersonRate);
}

void CDBYarnLossRateList::RequestPersonTableRowsByWeaveOrder(GridTableMap& rows, const CString& orders) {
  TableRows(rows, u"/order/report/person/loss/rate/by/weaveorder", OrdersQuery(orders), RowKind::PersonRate);
}

void CDBYarnLossRateList::RequestAllWeaveOrderTableRows(GridTableMap& rows, HttpData2Map& totals, const CString& orders,
                                                        int nPage, int nSize, const CString& body) {
  PagedTableRows(rows, totals, u"/order/report/all/weaveorder/loss/rate", OrdersQuery(orders) + PageQuery(nPage, nSize),
                 body, RowKind::OrderRate);
}

void CDBYarnLossRateList::RequestImmediateTableRowsByPersons(GridTableMap& rows, HttpData2Map& totals,
                                                             const CString& persons, const CString& orders, int nPage,
                                                             int nSize, const CString& body) {
  PagedTableRows(rows, totals, kImmediateByPersons, PagedPersonsQuery(persons, orders, nPage, nSize), body,
                 RowKind::MovementWithUserID);
}

void CDBYarnLossRateList::RequestInfoTableRowsByPersons(GridTableMap& rows, HttpData2Map& totals,
                                                        const CString& persons, const CString& orders, int nPage,
                                                        int nSize, const CString& body) {
  PagedTableRows(rows, totals, kInfoByPersons, PagedPersonsQuery(persons, orders, nPage, nSize), body,
                 RowKind::Movement);
}

// This reply names the person in cUserName instead of cPersonName, hence the separate row kind; an
// empty name is still replaced by cUserID.
void CDBYarnLossRateList::RequestAllInfoTableRowsByWeaveOrder(GridTableMap& rows, HttpData2Map& totals,
                                                              const CString& orders, int nPage, int nSize,
                                                              const CString& body) {
  PagedTableRows(rows, totals, kInfoByWeaveOrder, OrdersQuery(orders) + PageQuery(nPage, nSize), body,
                 RowKind::MovementByUserName);
}

// Gives fewer cells than ReplyRow does for the same paths: no colour, date, maker or memo, and an
// empty name stays empty instead of falling back to cUserID.
void CDBYarnLossRateList::ToTableRows(GridTableMap& rows, bool userName) const {
  rows.clear();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* record = dynamic_cast<const CDBYarnLossRateInfo*>(GetNext(pos));
    // GetNext has already moved pos on, so skipping a null or foreign record cannot stall the
    // loop.
    if (record == nullptr) continue;
    GridRowMap row;
    TextCell(row, u"cWeaveOrder", record->cWeaveOrder);
    // The flag selects both the column and the record field, so it has to match the request: true
    // for the read by weave order, false for the two by persons.
    if (userName)
      TextCell(row, u"cUserName", record->cUserName);
    else
      TextCell(row, u"cPersonName", record->cPersonName);
    CString weight;
    weight.Format(u"%.4f", record->fWeight);
    TextCell(row, u"fWeight", weight);
    TextCell(row, u"cType", record->cType);
    TextCell(row, u"cKuanhao", record->cKuanhao);
    // The number comes from the rows stored so far, not from the list position, so skipped records
    // leave no gap: if the second of three is skipped, the keys are 1 and 2.
    const auto number = static_cast<std::int64_t>(rows.size() + 1);
    rows.emplace(number, std::move(row));
  }
}

void CDBYarnLossRateList::RequestImmediateByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons,
                                                    const CString& orders, int nPage, int nSize, const CString& body) {
  // List and table are emptied before the request, and the table is refilled just when the read
  // succeeds, so rows of an earlier page cannot remain after a failure.
  DeleteAll();
  rows.clear();
  if (HttpGetListWithData2(kImmediateByPersons, this, &totals, RUNTIME_CLASS(CDBYarnLossRateInfo),
                           PagedPersonsQuery(persons, orders, nPage, nSize), body))
    ToTableRows(rows, false);
}

void CDBYarnLossRateList::RequestInfoByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons,
                                               const CString& orders, int nPage, int nSize, const CString& body) {
  DeleteAll();
  rows.clear();
  if (HttpGetListWithData2(kInfoByPersons, this, &totals, RUNTIME_CLASS(CDBYarnLossRateInfo),
                           PagedPersonsQuery(persons, orders, nPage, nSize), body))
    ToTableRows(rows, false);
}

// Follows the same steps as the two reads by persons, but filters by orders alone and passes true
// so that the name lands in cUserName.
void CDBYarnLossRateList::RequestAllInfoByWeaveOrder(GridTableMap& rows, HttpData2Map& totals, const CString& orders,
                                                     int nPage, int nSize, const CString& body) {
  DeleteAll();
  rows.clear();
  if (HttpGetListWithData2(kInfoByWeaveOrder, this, &totals, RUNTIME_CLASS(CDBYarnLossRateInfo),
                           OrdersQuery(orders) + PageQuery(nPage, nSize), body))
    ToTableRows(rows, true);
}
