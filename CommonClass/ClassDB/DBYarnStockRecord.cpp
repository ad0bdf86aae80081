/*
 * Asks the service for yarn stock and turns the replies into records, lists of dye lots, grid rows
 * or single values. The record class answers for one colour number or stock entry, while the list
 * class either fills itself from a reply or offers static calls that write into the caller's
 * containers. Static calls that need whole records, such as RequestPageRows and FillStockWeights,
 * fill a local list and copy values out of it. Results of HttpGetResult go straight into a
 * unique_ptr, so an early return frees them.
 */
#include "DBYarnStockRecord.h"

#include <cstdlib>
#include <memory>

#include "DBRequests.h"
#include "DBYarnMgnRecord.h"
#include "Decimal.h"
#include "HttpUrl.h"
#include "StandardResult.h"

// Supplies the run-time class behind RUNTIME_CLASS, through which records are created by type;
// this needs the default constructor.
IMPLEMENT_DYNCREATE(CDBYarnStockRecordData, CDataMid)

namespace {
// Shared by the record's and the list's RequestByColorAndCylinder: one reads the answer as a
// single object, the other as a list.
constexpr char16_t kPairPath[] = u"/basic/yarn/get/stock/list3";
constexpr char16_t kCylindersPath[] = u"/basic/yarn/get/cylinders";

// The cylinder goes in unchecked, since an empty one is a valid lot; callers test the colour
// number alone. The parts are joined without a separator here.
CString PairQuery(const CString& colorName, const CString& cylinder) {
  return HttpQueryParam(u"cSehao", colorName) + HttpQueryParam(u"cGanghao", cylinder);
}

// Null when no reply came, which the three callers test before reading. They share this request
// and differ in the container filled and in what an empty input or empty result returns.
std::unique_ptr<CStandardResult> Cylinders(const CString& colorName) {
  return std::unique_ptr<CStandardResult>(
      HttpGetResult(kCylindersPath, HttpQueryParam(u"cSehao", colorName), TRUE, CString()));
}

// Without a keyword nothing is added to the query. With one, sColorName goes along empty, so the
// search text travels in keyword alone. The page and the count both use this, which keeps their
// filter the same.
CString KeywordQuery(const CString& keyword) {
  return keyword.IsEmpty() ? CString() : HttpQueryParam(u"sColorName", CString()) + HttpQueryParam(u"keyword", keyword);
}
}  // namespace

// ---- CDBYarnStockRecordData --------------------------------------------------------------------

CDBYarnStockRecordData::CDBYarnStockRecordData() {
  // Virtual calls in a constructor do not reach a derived class; the qualified names make that
  // plain. Values are set before the fields are registered.
  CDBYarnStockRecordData::Reset();
  CDBYarnStockRecordData::RegisterFields();
}

// Resetting, registering and declaring expand the same field macro, so a field added there reaches
// all three.
void CDBYarnStockRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_STOCK_FIELDS); }

void CDBYarnStockRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_STOCK_FIELDS); }

BOOL CDBYarnStockRecordData::RequestByColorAndCylinder(double& stock, const CString& colorName,
                                                       const CString& cylinder) {
  if (colorName.IsEmpty()) return FALSE;
  const std::unique_ptr<CDataMid> found(
      HttpGetObject(kPairPath, RUNTIME_CLASS(CDBYarnStockRecordData), PairQuery(colorName, cylinder), TRUE, CString()));
  // The cast gives null both for a missing object and for one of another type, so a single test
  // covers the two and stock is written on success alone.
  const auto* record = dynamic_cast<const CDBYarnStockRecordData*>(found.get());
  if (record == nullptr) return FALSE;
  stock = record->fStockWeight;
  return TRUE;
}

BOOL CDBYarnStockRecordData::RequestStockWarning(const CString& colorName) {
  if (colorName.IsEmpty()) return FALSE;
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/basic/yarn/get/stock/warning", HttpQueryParam(u"cSehao", colorName), TRUE, CString()));
  if (!reply) return FALSE;
  reply->ParseData();
  // The answer lies in whether the reply's data array has elements, not in their content. FALSE
  // therefore also covers an empty colour number and a missing reply.
  return reply->GetDataArray() > 0 ? TRUE : FALSE;
}

// Both values travel in the query and the body stays empty. An empty new name is turned down
// before any request.
BOOL CDBYarnStockRecordData::RequestUpdateCylinder(long long id, const CString& cylinder) {
  if (cylinder.IsEmpty()) return FALSE;
  return HttpPost(u"/basic/yarn/update/stock/cylinder", CString(),
                  HttpQueryParam(u"id", id) + HttpQueryParam(u"sCylinder", cylinder), TRUE);
}

// ---- CDBYarnStockRecordsList -------------------------------------------------------------------

POSITION CDBYarnStockRecordsList::AddCopy(const CDBYarnStockRecordData& record) {
  // The unique_ptr frees the copy should Copy throw; release then hands the bare pointer to the
  // list.
  auto copy = std::make_unique<CDBYarnStockRecordData>();
  copy->Copy(record);
  return AddTail(copy.release());
}

BOOL CDBYarnStockRecordsList::RequestByColorAndCylinder(const CString& colorName, const CString& cylinder) {
  // Emptied before the check, so an empty colour number also leaves no rows of an earlier request
  // behind.
  DeleteAll();
  if (colorName.IsEmpty()) return FALSE;
  return HttpGetList(kPairPath, this, GetElementClass(), PairQuery(colorName, cylinder), TRUE, CString());
}

BOOL CDBYarnStockRecordsList::RequestByColor(const CString& colorName) {
  DeleteAll();
  if (colorName.IsEmpty()) return FALSE;
  return HttpGetList(u"/basic/yarn/get/stock/list2", this, GetElementClass(), HttpQueryParam(u"cSehao", colorName),
                     TRUE, CString());
}

BOOL CDBYarnStockRecordsList::RequestCylinderList(CStringList& cylinders, const CString& colorName) {
  if (colorName.IsEmpty()) return FALSE;
  const auto reply = Cylinders(colorName);
  if (!reply) return FALSE;
  reply->GetDataTextList(cylinders);
  // A reply without dye lots gives FALSE here, just like no reply; RequestCylinders is the variant
  // that tells the two apart.
  return cylinders.GetCount() > 0 ? TRUE : FALSE;
}

BOOL CDBYarnStockRecordsList::RequestCylinders2(std::vector<CString>& cylinders, const CString& colorName) {
  if (colorName.IsEmpty()) return FALSE;
  const auto reply = Cylinders(colorName);
  if (!reply) return FALSE;
  reply->GetDataTextVector(cylinders);
  return cylinders.empty() ? FALSE : TRUE;
}

BOOL CDBYarnStockRecordsList::RequestCylinders(const CString& colorName, std::vector<CString>& cylinders) {
  // No colour number means nothing to look up, which counts as success here, unlike in
  // RequestCylinders2.
  if (colorName.IsEmpty()) return TRUE;
  const auto reply = Cylinders(colorName);
  if (!reply) return FALSE;
  reply->GetDataTextVector(cylinders);
  return TRUE;
}

BOOL CDBYarnStockRecordsList::RequestCylindersForOrder(CStringList& cylinders, const CString& weaveCode,
                                                       const CString& colorName) {
  if (weaveCode.IsEmpty() || colorName.IsEmpty()) return FALSE;
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/basic/yarn/get/cylinders2",
                    HttpQueryParam(u"cSehao", colorName) + HttpQueryParam(u"cWeaveCode", weaveCode), TRUE, CString()));
  if (!reply) return FALSE;
  // Passes on the result of GetDataTextList itself instead of testing the count as
  // RequestCylinderList does.
  return reply->GetDataTextList(cylinders);
}

// The map is not cleared, so lots are added to what the caller already holds: with A -> {L1} and a
// reply row A/L2 the result is A -> {L1, L2}. Asking twice with the same map doubles the entries.
// On failure the map stays as it was, with no sign to the caller.
void CDBYarnStockRecordsList::RequestBatchCylinders(std::map<CString, std::vector<CString>>& cylinders,
                                                    const CString& colorNames) {
  if (colorNames.IsEmpty()) return;
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/basic/yarn/get/batch/cylinders", HttpQueryParam(u"cSehao", colorNames), TRUE, CString()));
  if (!reply || !reply->ParseData()) return;
  const int count = reply->GetDataArray();
  for (int i = 0; i < count; ++i)
    cylinders[reply->GetItemString(i, u"cColorName")].push_back(reply->GetItemString(i, u"cColorCylinder"));
}

BOOL CDBYarnStockRecordsList::RequestPage(HttpData2Map* statistics, const CString& keyword, bool ignoreCylinder,
                                          int page, int pageSize, const CString& listBody) {
  DeleteAll();
  // The page request sends bIgnoreCylinder as the text true or false, whereas RequestCount sends
  // ignoreCylinder as 1 or 0; the two spellings are not interchangeable.
  const CString query = HttpQueryParam(u"nCurPage", page) + HttpQueryParam(u"nSize", pageSize) +
                        HttpQueryParam(u"bIgnoreCylinder", ignoreCylinder ? CString(u"true") : CString(u"false")) +
                        KeywordQuery(keyword);
  return HttpGetListWithData2(u"/basic/yarn/get/stock/list", this, statistics, GetElementClass(), query, listBody)
             ? TRUE
             : FALSE;
}

BOOL CDBYarnStockRecordsList::RequestCount(int* count, const CString& keyword, int ignoreCylinder,
                                           const CString& listBody) {
  // Any non-zero flag is sent as 1, so 5 and 1 ask the same question.
  return YarnMovementCount(u"/basic/yarn/get/stock/counts", count,
                           HttpQueryParam(u"ignoreCylinder", ignoreCylinder != 0 ? 1 : 0) + KeywordQuery(keyword),
                           listBody);
}

BOOL CDBYarnStockRecordsList::RequestPageRows(GridTableMap* rows, HttpData2Map* statistics, const CString& keyword,
                                              bool ignoreCylinder, int page, int pageSize, const CString& listBody) {
  if (rows == nullptr) return FALSE;
  CDBYarnStockRecordsList list;
  if (!list.RequestPage(statistics, keyword, ignoreCylinder, page, pageSize, listBody)) return FALSE;
  // Cleared only after the page has arrived, which keeps the caller's old rows on failure.
  rows->clear();
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* r = dynamic_cast<const CDBYarnStockRecordData*>(list.GetNext(pos));
    if (r == nullptr) continue;
    GridRowMap row;
    CString id;
    id.Format(u"%lld", r->ID);
    GridRowSetCell(row, u"ID", id);
    // The first entry spells out std::pair and so fixes the element type for the braced ones after
    // it. Pointers avoid copying the strings.
    for (const auto& [field, value] : {std::pair{u"cWeaveCode", &r->cWeaveCode},
                                       {u"cColorName", &r->cColorName},
                                       {u"cColorInfo", &r->cColorInfo},
                                       {u"cColorCylinder", &r->cColorCylinder},
                                       {u"cSupplierName", &r->cSupplierName},
                                       {u"cChengfen", &r->cChengfen},
                                       {u"cShazhi", &r->cShazhi}})
      GridRowSetCell(row, field, *value);
    for (const auto& [field, value] : {std::pair{u"fRkWeight", r->fRkWeight},
                                       {u"fCkWeight", r->fCkWeight},
                                       {u"fRecipientsWeight", r->fRecipientsWeight},
                                       {u"fReturnWeight", r->fReturnWeight},
                                       {u"fStockWeight", r->fStockWeight},
                                       {u"fSalesWeight", r->fSalesWeight}})
      GridRowSetCell(row, field, YarnRealText(value), 4);
    // With ID, seven texts, six weights and these three the row has 17 cells; cYarnFactory,
    // cYarnFactoryName and cUCode get none.
    GridRowSetCell(row, u"dDate", r->dDate);
    GridRowSetCell(row, u"cMaker", r->cMaker);
    GridRowSetCell(row, u"cType", r->cType);
    // The key comes from the current size, so the first row gets 1 and a skipped record leaves no
    // gap. Keys rise steadily, which makes end() the right hint.
    rows->emplace_hint(rows->end(), static_cast<std::int64_t>(rows->size()) + 1, std::move(row));
  }
  return TRUE;
}

// Sends one request per pair, one after another, and writes through the map's references. Pairs
// answered before a failure keep their new weights.
BOOL CDBYarnStockRecordsList::FillStockWeights(YarnStockWeightMap& weights) {
  CDBYarnStockRecordsList list;
  for (auto& [colorName, cylinders] : weights) {
    for (auto& [cylinder, weight] : cylinders) {
      // An empty colour number has no stock; nothing is asked.
      if (colorName.IsEmpty()) {
        weight = 0.0;
        continue;
      }
      // The list form is used because it tells "no row" (TRUE, empty list) from a failed request;
      // the record form returns FALSE for both. The refusal test must directly follow the request
      // it concerns, or a refusal would be stored as 0.0. Each call empties the shared list first.
      if (!list.RequestByColorAndCylinder(colorName, cylinder) || HttpLastReplyRefused()) return FALSE;
      const CDBYarnStockRecordData* first = list.GetCount() > 0 ? list.GetAtIndex(0) : nullptr;
      weight = first != nullptr ? first->fStockWeight : 0.0;
    }
  }
  return TRUE;
}

// ---- the stock list's deletion and detail -----------------------------------------------------

namespace {
constexpr char16_t kDeleteStockPath[] = u"/basic/yarn/del/stock";
constexpr char16_t kDetailCountPath[] = u"/basic/yarn/get/stock/detail/count";
constexpr char16_t kDetailListPath[] = u"/basic/yarn/get/stock/detail/list";

CString DetailQuery(const CString& colorName, const CString& colorInfo, const CString& cylinder) {
  return HttpQueryParam(u"cSehao", colorName) + HttpQueryParam(u"cColorInfo", colorInfo) +
         HttpQueryParam(u"cColorCylinder", cylinder);
}
}  // namespace

// Builds a JSON array of numbers: 7 and 9 give "[7,9,", then "[7,9" after the trim and "[7,9]" at
// the end. No ids give "[]".
CString CDBYarnStockRecordsList::DeleteStockBody(const std::vector<long long>& ids) {
  CString body = u"[";
  for (const long long id : ids) {
    CString item;
    item.Format(u"%lld,", id);
    body += item;
  }
  body.TrimRight(u',');
  return body + u"]";
}

BOOL CDBYarnStockRecordsList::RequestDeleteStock(const std::vector<long long>& ids, bool ignoreCylinder) {
  if (ids.empty()) return FALSE;
  // The flag is sent only when set; otherwise the query is empty.
  return HttpPost(kDeleteStockPath, DeleteStockBody(ids),
                  ignoreCylinder ? HttpQueryParam(u"ignoreCylinder", 1) : CString(), TRUE);
}

BOOL CDBYarnStockRecordsList::RequestDetailCount(int* count, const CString& colorName, const CString& colorInfo,
                                                 const CString& cylinder) {
  const std::unique_ptr<CStandardResult> reply(
      HttpGetResult(kDetailCountPath, DetailQuery(colorName, colorInfo, cylinder), TRUE, CString()));
  if (!reply) return FALSE;
  // The count is read from the reply's data as plain decimal text: "12" gives 12, and text without
  // leading digits gives 0. A null count is allowed and still returns TRUE.
  if (count) *count = static_cast<int>(std::strtol(reply->data.ToUtf8().c_str(), nullptr, 10));
  return TRUE;
}

BOOL CDBYarnStockRecordsList::RequestDetailRows(GridTableMap* rows, const CString& colorName, const CString& colorInfo,
                                                const CString& cylinder, int page, int pageSize) {
  if (rows == nullptr) return FALSE;
  // Cleared before the request, unlike in RequestPageRows, so a failure leaves an empty table.
  rows->clear();
  const std::unique_ptr<CStandardResult> reply(HttpGetResult(kDetailListPath,
                                                             HttpQueryParam(u"nCurPage", page) +
                                                                 HttpQueryParam(u"nSize", pageSize) +
                                                                 DetailQuery(colorName, colorInfo, cylinder),
                                                             TRUE, CString()));
  if (!reply || !reply->ParseData()) return FALSE;
  const int count = reply->GetDataArray();
  for (int i = 0; i < count; ++i) {
    GridRowMap row;
    // Two places from the weight's shortest decimal text, half up (12.3456 -> 12.35, 2.675 -> 2.68).
    GridRowSetCell(row, u"fWeight", ExactMoneyText(reply->GetItemDouble(i, u"fWeight")));
    for (const char16_t* field : {u"cMaker", u"fStockWeight", u"cType", u"dDate", u"cPersonName", u"cLocation"})
      GridRowSetCell(row, field, reply->GetItemString(i, field));
    // Keys start at 0 and equal the reply index, whereas RequestPageRows starts at 1.
    rows->emplace_hint(rows->end(), static_cast<std::int64_t>(i), std::move(row));
  }
  return TRUE;
}

std::unique_ptr<CStandardResult> CDBYarnStockRecordData::RequestStockWarnReport() {
  return DBRequestResult(u"/order/report/yarn/stock/warn", CString());
}
