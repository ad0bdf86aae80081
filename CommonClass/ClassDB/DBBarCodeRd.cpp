/*
 * Fetches, changes and counts bundle tickets through the service's requests under /order, and
 * keeps fetched rows in lists. The static methods send a request without touching a loaded ticket,
 * while RequestOne and RequestByCode go through RequestInto, which overwrites the object only once
 * a ticket has arrived. Arrays built by IdsJson and CodesJson travel in the request body, and
 * order, page and user values in the query. Results come back as a 1/0 or TRUE/FALSE value, a
 * count, a text, or the whole reply, which the caller must test for null and for success.
 */
#include "DBBarCodeRd.h"

#include <glog/logging.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBBarCodeRdData, CDataMid)
IMPLEMENT_DYNCREATE(CDBBarCodeRdMgn_VData, CDBBarCodeRdData)

namespace {

// The reply of a GET whose `data` is the answer; null unless a success.
std::unique_ptr<CStandardResult> Ask(const CString& path, const CString& query, const CString& body) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(path, query, TRUE, body));
  // Dropping a refused reply lets callers test one pointer, but that pointer no longer tells a
  // refusal from a missing answer, and the service's message is lost with it.
  if (result && !result->IsSuccess()) result.reset();
  return result;
}

// atoi reads the leading digits: "12" gives 12, while an empty or non-numeric text gives 0, the
// same as a real count of 0.
int DataInt(const CStandardResult& result) { return std::atoi(result.data.ToUtf8().c_str()); }

}  // namespace

CDBBarCodeRdData::CDBBarCodeRdData() {
  CDBBarCodeRdData::Reset();
  CDBBarCodeRdData::RegisterFields();
}

void CDBBarCodeRdData::Reset() {
  LOOM_RESET_FIELDS(LOOM_BAR_CODE_RD_FIELDS);
  // m_nTag is not in the field list, so the macro does not reach it.
  m_nTag = 0;
}

void CDBBarCodeRdData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_BAR_CODE_RD_FIELDS); }

void CDBBarCodeRdData::Copy(const CDBBarCodeRdData& other) {
  if (&other == this) return;
  CopyFrom(&other);
  m_nTag = other.m_nTag;
}

int CDBBarCodeRdData::RequestInto(const CString& path, const CString& query) {
  std::unique_ptr<CDataMid> got(HttpGetObject(path, RUNTIME_CLASS(CDBBarCodeRdData), query, TRUE, CString()));
  // The cast also gives null when nothing came, so one test covers both a missing object and one
  // of another class; this ticket then keeps its old values.
  auto* ticket = dynamic_cast<CDBBarCodeRdData*>(got.get());
  if (ticket == nullptr) return 0;
  // On a view row this still runs the base Copy, because the derived class adds an overload and
  // does not override it. cUCode and nWavDetailID therefore keep their values, while m_nTag is
  // taken from the fetched ticket.
  Copy(*ticket);
  return 1;
}

int CDBBarCodeRdData::RequestOne(const CString& cBarCode) {
  return RequestInto(u"/order/barcode/get/one/data", HttpQueryParam(u"cBarCode", cBarCode));
}

int CDBBarCodeRdData::RequestByCode(const CString& code) {
  return RequestInto(u"/order/barcode/get/data/by/code", HttpQueryParam(u"code", code));
}

// The comma goes before each element but the first, so {3, 7} gives [3,7] and an empty vector
// gives [].
CString CDBBarCodeRdData::IdsJson(const std::vector<int>& ids) {
  std::string text = "[";
  for (std::size_t i = 0; i < ids.size(); ++i) text += (i ? "," : "") + std::to_string(ids[i]);
  return CString(text + "]");
}

// Same layout as IdsJson, with DBJsonQuoted making each code a JSON string: A1 and B2 give
// ["A1","B2"]. The order of the codes is kept, which RequestMerge relies on.
CString CDBBarCodeRdData::CodesJson(const std::vector<CString>& codes) {
  CString text = u"[";
  for (std::size_t i = 0; i < codes.size(); ++i) text += (i ? u"," : u"") + DBJsonQuoted(codes[i]);
  return text + u"]";
}

// The service's count is reduced to a yes or no: 5 tickets give 1, not 5. The endpoint takes an
// array of ids, hence the one-element list.
int CDBBarCodeRdData::RequestWeavBarCodeCount(int nOrderId) {
  auto result = Ask(u"/order/barcode/get/weav/barcode/count", CString(), IdsJson({nOrderId}));
  return result && DataInt(*result) > 0 ? 1 : 0;
}

int CDBBarCodeRdData::RequestAddBdList(int nWeavID, int nPrint, const CString& body, std::vector<CString>& codes,
                                       CString& message) {
  return DBRequestTexts(u"/order/barcode/add/bd/list", body,
                        HttpQueryParam(u"nWeavID", nWeavID) + HttpQueryParam(u"nPrint", nPrint), codes, message);
}

// The order goes out here as its text under cWeave, whereas RequestUpdate sends the numeric id
// under nWeavID; the two are not interchangeable.
int CDBBarCodeRdData::RequestGenerate(const CString& cWeaveOrder, CString& message) {
  return HttpPostGetDataAndMesg(u"/order/barcode/generate", CString(), &message, HttpQueryParam(u"cWeave", cWeaveOrder),
                                TRUE);
}

int CDBBarCodeRdData::RequestUpdate(int nOrderId, CString& message) {
  const int result =
      HttpPostGetDataAndMesg(u"/order/barcode/update", CString(), &message, HttpQueryParam(u"nWeavID", nOrderId), TRUE);
  LOG(INFO) << "ticket update of order " << nOrderId << ": " << result;
  return result;
}

CString CDBBarCodeRdData::RequestBarCodeOfProduct(const CString& cProductCode) {
  auto result = Ask(u"/order/product/get/barcode", HttpQueryParam(u"cCode", cProductCode), CString());
  return result ? result->data : CString();
}

// The ids go in the body and the user in the query, so one request assigns the whole batch to one
// user.
int CDBBarCodeRdData::RequestAssign(const CString& cAssignUserID, const std::vector<int>& ids) {
  return HttpPost(u"/order/barcode/update/assign/by/id", IdsJson(ids), HttpQueryParam(u"cAssignUserID", cAssignUserID),
                  TRUE)
             ? 1
             : 0;
}

int CDBBarCodeRdData::RequestMerge(const CString& cWeaveOrder, const std::vector<CString>& codes, CString& message) {
  // Ask is not used here because it discards refused replies, and the caller needs the message of
  // a refusal too. For the same reason the message is copied before success is tested; without an
  // answer it stays unchanged.
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/barcode/merge/barcode", HttpQueryParam(u"cWeav", cWeaveOrder), TRUE, CodesJson(codes)));
  if (!result) return 0;
  message = result->mesg;
  return result->IsSuccess() ? 1 : 0;
}

int CDBBarCodeRdData::RequestAssignCount(const std::vector<int>& ids) {
  auto result = Ask(u"/order/barcode/get/assign/count", CString(), IdsJson(ids));
  return result ? DataInt(*result) : 0;
}

CDBBarCodeRdMgn_VData::CDBBarCodeRdMgn_VData() {
  CDBBarCodeRdMgn_VData::Reset();
  CDBBarCodeRdMgn_VData::RegisterFields();
}

void CDBBarCodeRdMgn_VData::Reset() {
  CDBBarCodeRdData::Reset();
  LOOM_RESET_FIELDS(LOOM_BAR_CODE_RD_MGN_V_FIELDS);
  // These two fields are outside the field list and need resetting by hand; a further unreflected
  // field needs a line here and in Copy.
  cUCode.Empty();
  nWavDetailID = 0;
}

void CDBBarCodeRdMgn_VData::RegisterFields() {
  CDBBarCodeRdData::RegisterFields();
  LOOM_REGISTER_FIELDS(LOOM_BAR_CODE_RD_MGN_V_FIELDS);
}

void CDBBarCodeRdMgn_VData::Copy(const CDBBarCodeRdMgn_VData& other) {
  CDBBarCodeRdData::Copy(other);
  xmlFinished = other.xmlFinished;
  cUCode = other.cUCode;
  nWavDetailID = other.nWavDetailID;
}

BOOL CDBBarCodeRdList::RequestListByWeav(const CString& cWeaveOrder) {
  return DBRequestList(u"/order/barcode/list/by/weav", this, GetElementClass(), HttpQueryParam(u"cWeave", cWeaveOrder));
}

// Gives the first match, still owned by the list. Reset sets ID to -1, so searching for -1 can
// find a row that never received an id.
CDBBarCodeRdMgn_VData* CDBBarCodeRdMgn_VList::FindByID(int id) const {
  return DBFindFirst<CDBBarCodeRdMgn_VData>(*this, [&](const CDBBarCodeRdMgn_VData& row) { return row.ID == id; });
}

CDBBarCodeRdMgn_VData* CDBBarCodeRdMgn_VList::FindByBarCode(const CString& code) const {
  return DBFindFirst<CDBBarCodeRdMgn_VData>(
      *this, [&](const CDBBarCodeRdMgn_VData& row) { return row.cBarCode.CompareNoCase(code) == 0; });
}

void CDBBarCodeRdMgn_VList::CopyFrom(const CDBBarCodeRdMgn_VList* source) {
  DeleteAll();
  if (source == nullptr || source == this) return;
  for (POSITION pos = source->GetHeadPosition(); pos != nullptr;)
    if (const auto* ticket = dynamic_cast<const CDBBarCodeRdMgn_VData*>(source->GetNext(pos))) {
      auto copy = std::make_unique<CDBBarCodeRdMgn_VData>();
      // Both sides are view rows, so the overload that also copies xmlFinished, cUCode and
      // nWavDetailID is chosen.
      copy->Copy(*ticket);
      AddTail(copy.release());
    }
}

BOOL CDBBarCodeRdMgn_VList::RequestPage(const CString& cWeaveOrder, int nPage, int nSize, const CString& body,
                                        HttpData2Map& data2) {
  // The old rows go before the request, so a failed request does not leave the previous page on
  // show.
  DeleteAll();
  return HttpGetListWithData2(
             u"/order/barcode/list/view/by/weav", this, &data2, GetElementClass(),
             HttpQueryParam(u"cWeave", cWeaveOrder) + HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize),
             body) != 0
             ? TRUE
             : FALSE;
}

// Takes the same order and body as RequestPage; pass equal values to both, or the total will not
// belong to the pages shown.
int CDBBarCodeRdMgn_VList::RequestCount(const CString& cWeaveOrder, const CString& body) {
  auto result = Ask(u"/order/barcode/list/view/count/by/weav", HttpQueryParam(u"cWeave", cWeaveOrder), body);
  return result ? DataInt(*result) : 0;
}

BOOL CDBBarCodeRdMgn_VList::RequestStaffWorkDetails(const CString& cUserID, const CString& cDateStart,
                                                    const CString& cDateEnd, BOOL bCompleted) {
  return DBRequestList(u"/order/barcode/staff/work/details", this, GetElementClass(),
                       HttpQueryParam(u"cUserID", cUserID) + HttpQueryParam(u"cDateStart", cDateStart) +
                           HttpQueryParam(u"cDateEnd", cDateEnd) + HttpQueryParam(u"bCompleted", bCompleted));
}

BOOL CDBBarCodeRdMgn_VList::RequestListByIds(const std::vector<CString>& ids) {
  return DBRequestList(u"/order/barcode/list/by/id", this, GetElementClass(), CString(),
                       CDBBarCodeRdData::CodesJson(ids));
}

int CDBBarCodeRdMgn_VList::IncreaseEach(const CString& path) const {
  int all = 1;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* row = dynamic_cast<const CDBBarCodeRdMgn_VData*>(GetNext(pos));
    if (row == nullptr) continue;
    // Each row sends its own nOrderId, so the list may hold tickets of several orders.
    HttpPostGetData(path, CDBBarCodeRdData::IdsJson({row->ID}), HttpQueryParam(u"nWeavID", row->nOrderId), TRUE);
    // The status describes the latest reply, so it must be read before any other request is sent.
    // The flag only falls from 1 to 0: if the second of three tickets fails, the third is still
    // sent and the result is 0. Repeating the whole call would then count the first and third
    // again.
    if (HttpLastReplyStatus().kind != HttpReplyKind::Success) all = 0;
  }
  return all;
}

int CDBBarCodeRdMgn_VList::RequestIncreasePrintTime() const {
  return IncreaseEach(u"/order/barcode/increase/print/time");
}

int CDBBarCodeRdMgn_VList::RequestIncreaseProductionPrintTime() const {
  return IncreaseEach(u"/order/barcode/increase/production/print/time");
}

// Works on the service's ticket only; a caller that holds the ticket or its list must fetch again
// to see the two parts.
int CDBBarCodeRdData::RequestSplit(const CString& cBarCode, int nPackage1Num, int nPackage2Num, CString& text) {
  const CString query = HttpQueryParam(u"cBarCode", cBarCode) + HttpQueryParam(u"nPackage1Num", nPackage1Num) +
                        HttpQueryParam(u"nPackage2Num", nPackage2Num);
  return HttpPostReportError(u"/order/barcode/split", CString(), &text, query, TRUE);
}

int CDBBarCodeRdData::RequestCheckSplit(const CString& cBarCode, CString& text) {
  return HttpPostReportError(u"/order/barcode/check/split", CString(), &text, HttpQueryParam(u"cBarCode", cBarCode),
                             TRUE);
}

// Expects a finished JSON array, such as IdsJson builds, and gives every ticket in it the same
// remark.
BOOL CDBBarCodeRdData::RequestSetRemark(const CString& idsJson, const CString& cRemark) {
  return HttpPost(u"/order/barcode/set/remark", idsJson, HttpQueryParam(u"cRemark", cRemark), TRUE);
}

// Unlike Ask, this also hands back a refused reply, so a non-null result does not yet mean that
// the tickets were deleted.
std::unique_ptr<CStandardResult> CDBBarCodeRdData::RequestDeleteByIds(const std::vector<int>& ids, int nWeavID) {
  return DBRequestPostResult(u"/order/barcode/delete/by/id", IdsJson(ids), HttpQueryParam(u"nWeavID", nWeavID));
}

// The codes travel in the query as one joined text, so the bracketed array of CodesJson is not the
// format to pass.
BOOL CDBBarCodeRdData::RequestDeleteByCodes(const CString& codes, CString& reply) {
  return HttpPostGetText(u"/order/barcode/delete/by/barcode", CString(), &reply, HttpQueryParam(u"cBarCode", codes),
                         TRUE);
}

std::unique_ptr<CStandardResult> CDBBarCodeRdData::RequestPackageQuantity(const CString& cWeave, const CString& body) {
  return DBRequestResult(u"/order/barcode/get/package/quantity", HttpQueryParam(u"cWeave", cWeave), body);
}

std::unique_ptr<CStandardResult> CDBBarCodeRdData::RequestStaffWorkStatistics(const CString& cWeaveOrder,
                                                                              int bThisOrder, int bCompleted) {
  return DBRequestResult(u"/order/barcode/staff/work/statitics", HttpQueryParam(u"cWeaveOrder", cWeaveOrder) +
                                                                     HttpQueryParam(u"bThisOrder", bThisOrder) +
                                                                     HttpQueryParam(u"bCompleted", bCompleted));
}

std::optional<int> CDBBarCodeRdData::RequestTicketedPieces(long long nDetailID) {
  const std::unique_ptr<CStandardResult> reply =
      DBRequestResult(u"/order/barcode/get/ungenerate/count/detailid", HttpQueryParam(u"nDetailID", nDetailID));
  // ParseData must succeed before GetDataInt can read a member of the data. The optional keeps "no
  // pieces have tickets" (0) apart from "not known" (nullopt).
  if (reply == nullptr || !reply->ParseData()) return std::nullopt;
  return reply->GetDataInt(u"HasBarCodeCount");
}
