/*
 * Talks to the order service about send and receive records and turns those records into grid
 * rows. Calls that change or delete records by an id list first check that the text is a plain
 * list of numbers, then send it in parts and add up the parts' results. Look-ups go through small
 * helpers that reduce a reply to a number or a pair of counts. For the detail list, a plan of the
 * wanted columns is worked out from the first record and reused for later records with the same
 * field table.
 */
#include "DBTransceiveRecords.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpIdBatch.h"
#include "HttpUrl.h"
#include "StandardResult.h"
#include "TextConvert.h"

IMPLEMENT_DYNCREATE(CDBTransceiveRecordsData, CDataMid)
IMPLEMENT_DYNCREATE(CDBViewWeightReceiveDetailData, CDataMid)

namespace {

// The reply of a GET, null without one and on a refusal (whose `data` is no answer).
std::unique_ptr<CStandardResult> Ask(const CString& path, const CString& query) { return DBRequestAnswer(path, query); }

// `data` read as a decimal integer (leading digits; 0 when none); 0 without an answer.
int AskInt(const CString& path, const CString& query) {
  // No answer and an answer of 0 look the same to the caller; where the two must be told apart,
  // return an optional as RequestBarCodeReceived does.
  auto result = Ask(path, query);
  return result ? DBLeadingInt(result->data) : 0;
}

// Gives two decimals for 2 and four for any other value of decimals: Fixed(12.5, 2) is "12.50" and
// Fixed(0.35, 4) is "0.3500".
CString Fixed(double value, int decimals) {
  CString text;
  if (decimals == 2)
    text.Format(u"%.2f", value);
  else
    text.Format(u"%.4f", value);
  return text;
}

// Decimal ids joined by ",", no empty item; the empty text is the empty list.
bool IsIdList(const CString& ids) {
  // True while the item being read has at least one digit. A comma needs it true and sets it back,
  // so "12,7" passes, while "12,,7" fails at the second comma and ",7" at the first.
  bool digit = false;
  for (int i = 0; i < ids.GetLength(); ++i) {
    const char16_t c = ids[i];
    if (c >= u'0' && c <= u'9') {
      digit = true;
    } else if (c == u',' && digit) {
      digit = false;
    } else {
      return false;
    }
  }
  // A trailing comma leaves digit false, so "12," is refused here; the emptiness test lets the
  // empty text through.
  return ids.IsEmpty() || digit;
}

// The JSON array of the id list; false (logged) for a text that is not one.
bool IdBody(const CString& ids, CString& body) {
  // The text goes into the JSON as it stands, so this check is what keeps anything but digits and
  // commas out of the body: "12,7" becomes "[12,7]" and the empty text "[]".
  if (!IsIdList(ids)) {
    LOG(WARNING) << "send/receive ids refused, not a list of numbers: " << ids.ToUtf8();
    return false;
  }
  body = u"[" + ids + u"]";
  return true;
}

// Sends the id list in parts of the service's limit (send gets each part, joined by ","): the
// sum of the parts' results, or the first result that is not positive.
int InParts(const CString& ids, const std::function<int(const CString& part)>& send) {
  // The body is built here for the check and its log entry and is not sent; each send callback
  // puts the brackets around its own part.
  CString body;
  if (!IdBody(ids, body)) return 0;
  const std::vector<CString> parts = HttpIdListParts(ids);
  if (parts.empty()) return send(ids);  // an empty list goes as it is
  int total = 0;
  for (const CString& part : parts) {
    const int done = send(part);
    // Parts go one after another, and the first result of 0 or below ends the run: with results 50
    // and 0, a third part is not sent and the caller gets 0, not 50.
    if (done <= 0) return done;
    total += done;
  }
  return total;
}

CString SizeQuery(const CString& cCode, int nSeZu, const CString& cSize, const CString& cProcessName) {
  return HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"nSeZu", nSeZu) + HttpQueryParam(u"cSize", cSize) +
         HttpQueryParam(u"cProcessName", cProcessName);
}

// Sent and received from the elements of `data` (a later element of a type wins); the number
// of elements read, -1 without an answer.
int ReadBothCounts(const CString& path, const CString& query, int& sent, int& received) {
  // Both counts are cleared before the request, so the caller reads 0 after a failure and for a
  // type the reply does not contain.
  sent = 0;
  received = 0;
  auto result = Ask(path, query);
  if (!result) return -1;
  // An answer that cannot be parsed or is no array counts as 0 elements; -1 is kept for no answer
  // at all.
  if (!result->ParseData() || !result->IsDataArray()) return 0;
  const int n = result->GetDataArray();
  for (int i = 0; i < n; ++i) {
    // An element of type 0 with 120 pieces and one of type 1 with 80 give sent 120, received 80
    // and the result 2. An element of another type adds to the result but changes neither count.
    const int type = result->GetItemInt(i, u"nRecordType");
    if (type == 0) sent = result->GetItemInt(i, u"nReceiptNum");
    if (type == 1) received = result->GetItemInt(i, u"nReceiptNum");
  }
  return n;
}

}  // namespace

// An unlisted value gives the empty text, so a record with an unknown way of counting shows a
// blank cell and not a wrong word.
CString TransOperaTypeText(int nOperatype) {
  switch (nOperatype) {
    case kOperaTypeTicket:
      return u"按条码";
    case kOperaTypeLabel:
      return u"按条码-烟治";
    case kOperaTypePieces:
      return u"按件数";
    case kOperaTypeWeight:
      return u"按重量";
    default:
      return CString();
  }
}

// Reset runs first so that the fields hold their defaults before they are registered. The calls
// name the class because a virtual call made in a constructor would not reach a derived override
// anyway; a derived class has to reset and register its own fields.
CDBTransceiveRecordsData::CDBTransceiveRecordsData() {
  CDBTransceiveRecordsData::Reset();
  CDBTransceiveRecordsData::RegisterFields();
}

void CDBTransceiveRecordsData::Reset() {
  LOOM_RESET_FIELDS(LOOM_TRANSCEIVE_RECORD_FIELDS);
  // These two are emptied by hand beside the field list. Another member kept outside
  // LOOM_TRANSCEIVE_RECORD_FIELDS needs its own line here, or it would keep its old value through
  // Reset.
  cKuanhao.Empty();
  cKuanMemo.Empty();
}

void CDBTransceiveRecordsData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_TRANSCEIVE_RECORD_FIELDS); }

long long CDBTransceiveRecordsData::RequestSave(CString& message) const {
  return HttpPostGetDataAndMesg(u"/order/trans/save/data", ToJson(), &message, CString(), TRUE);
}

// HttpPost tells success or failure and no number, so each good part counts as 1 and the sum is
// merely compared with 0: three good parts give 3 and the caller gets 1, while one failed part
// makes it 0. The price travels in the query with two decimals, the ids in the body.
int CDBTransceiveRecordsData::RequestChangePrice(double fPrice, const CString& ids) {
  return InParts(ids, [&](const CString& part) {
           return HttpPost(u"/order/trans/change/price", u"[" + part + u"]",
                           HttpQueryParam(u"fPrice", Fixed(fPrice, 2)), TRUE)
                      ? 1
                      : 0;
         }) > 0;
}

// Unlike the price change, this returns the sum of the numbers the service answered with: parts
// answering 200 and 50 give 250. The weight is sent with four decimals.
int CDBTransceiveRecordsData::RequestChangeWeight(double fWeight, const CString& ids) {
  return InParts(ids, [&](const CString& part) {
    return HttpPostGetData(u"/order/trans/change/weight", u"[" + part + u"]",
                           HttpQueryParam(u"fWeight", Fixed(fWeight, 4)), TRUE);
  });
}

// The service's numbers are added up as for the weight and then cut to 1 or 0, so the caller
// learns whether it worked but not how many records were touched.
int CDBTransceiveRecordsData::RequestChangeUser(const CString& cUserId, const CString& ids) {
  return InParts(ids,
                 [&](const CString& part) {
                   return HttpPostGetData(u"/order/trans/change/userid", u"[" + part + u"]",
                                          HttpQueryParam(u"cUserId", cUserId), TRUE);
                 }) >= 1
             ? 1
             : 0;
}

int CDBTransceiveRecordsData::RequestChangeTransMemo(const CString& cTransmemo, const CString& ids) {
  return InParts(ids, [&](const CString& part) {
           return HttpPost(u"/order/trans/change/transmemo", u"[" + part + u"]",
                           HttpQueryParam(u"cTransmemo", cTransmemo), TRUE)
                      ? 1
                      : 0;
         }) > 0;
}

std::vector<CString> CDBTransceiveRecordsData::DeleteIdParts(const CString& ids) {
  // Request lines end at 8 KB on loomserve and common servers; the path, token and user id
  // stay well within what is left.
  constexpr int kIdsTextLimit = 6000;
  // The ids of a deletion travel in the query and not in a body, so the length of a part's text is
  // limited besides the number of its ids.
  return HttpIdListParts(ids, kHttpIdBatchLimit, kIdsTextLimit);
}

int CDBTransceiveRecordsData::RequestDeleteByIds(const CString& ids, const CString& cUserId) {
  // The body is not sent; building it is how the list is checked. The loop is written out here
  // because DeleteIdParts cuts the parts differently from InParts. When there are no parts, no
  // request is made and the result is 0, whereas InParts passes an empty list on to its callback.
  CString body;
  if (!IdBody(ids, body)) return 0;
  int total = 0;
  for (const CString& part : DeleteIdParts(ids)) {
    const int done = HttpPostGetData(u"/order/trans/del/data/by/ids", CString(),
                                     HttpQueryParam(u"cUserId", cUserId) + HttpQueryParam(u"IDs", part), TRUE);
    if (done <= 0) return done;
    total += done;
  }
  return total;
}

int CDBTransceiveRecordsData::RequestDeleteDuplicateBarCode(const CString& cBarCode, long long nProcessId,
                                                            int nRecordType) {
  // Without a bar code the request would not say which piece is meant, so it is not sent and the
  // result is 0.
  if (cBarCode.IsEmpty()) return 0;
  return HttpPostGetData(u"/order/trans/del/data/for/duplicate/barcode", CString(),
                         HttpQueryParam(u"cBarCode", cBarCode) + HttpQueryParam(u"nProcessId", nProcessId) +
                             HttpQueryParam(u"nRecordType", nRecordType),
                         TRUE);
}

// Folds a missing answer into 0. Call RequestBarCodeReceived where a failed request must not pass
// for a true 0.
int CDBTransceiveRecordsData::RequestBarCodeTransState(const CString& cBarcode, long long nCurProcessId) {
  return RequestBarCodeReceived(cBarcode, nCurProcessId).value_or(0);
}

std::optional<int> CDBTransceiveRecordsData::RequestBarCodeReceived(const CString& cBarcode, long long nCurProcessId) {
  auto result = Ask(u"/order/trans/get/barcode/trans/state",
                    HttpQueryParam(u"cBarcode", cBarcode) + HttpQueryParam(u"nCurProcessId", nCurProcessId));
  // There are three outcomes: nullopt when no answer came, 0 when the answer holds no readable
  // element, and otherwise recv of the first element; later elements are not looked at.
  if (!result) return std::nullopt;
  if (!result->ParseData() || result->GetDataArray() < 1) return 0;
  return result->GetItemInt(0, u"recv");
}

int CDBTransceiveRecordsData::RequestBarCodeTransNum(const CString& cBarCode, const CString& cProName,
                                                     int nRecordType) {
  return AskInt(u"/order/trans/get/barcode/trans/num", HttpQueryParam(u"cBarCode", cBarCode) +
                                                           HttpQueryParam(u"cProName", cProName) +
                                                           HttpQueryParam(u"nRecordType", nRecordType));
}

int CDBTransceiveRecordsData::RequestSendOutPieces(const CString& cCode, int nSeZu, const CString& cSize,
                                                   const CString& cProcessName, int nRecordType, int& pieces) {
  // The return value says whether an answer came, and pieces holds the number. A result of 1 with
  // 0 pieces is therefore a real zero, while a result of 0 means the number is unknown.
  pieces = 0;
  auto result = Ask(u"/order/trans/send/out/pieces",
                    SizeQuery(cCode, nSeZu, cSize, cProcessName) + HttpQueryParam(u"nRecordType", nRecordType));
  if (!result) return 0;
  pieces = DBLeadingInt(result->data);
  return 1;
}

// An empty array still counts as an answer: ReadBothCounts gives 0, which passes the test for 0 or
// more, so the result is 1 with both counts 0. The result is 0 when no answer came.
int CDBTransceiveRecordsData::RequestSendOutPieces2(const CString& cCode, int nSeZu, const CString& cSize,
                                                    const CString& cProcessName, int& sent, int& received) {
  return ReadBothCounts(u"/order/trans/send/out/pieces2", SizeQuery(cCode, nSeZu, cSize, cProcessName), sent,
                        received) >= 0
             ? 1
             : 0;
}

// Needs at least one element, so an empty array gives 0 here, where RequestSendOutPieces2 would
// give 1.
int CDBTransceiveRecordsData::RequestWeavProcessPieces(const CString& cWeav, long long nProcessID, int& sent,
                                                       int& received) {
  return ReadBothCounts(u"/order/trans/list/weav/pieces",
                        HttpQueryParam(u"cWeav", cWeav) + HttpQueryParam(u"nProcessID", nProcessID), sent, received) > 0
             ? 1
             : 0;
}

int CDBTransceiveRecordsData::RequestPreProcessRecvNum(const CString& cCode, int nSeZu, const CString& cSize,
                                                       const CString& cProcessName) {
  return AskInt(u"/order/trans/get/pre/process/trans/recv/num", SizeQuery(cCode, nSeZu, cSize, cProcessName));
}

int CDBTransceiveRecordsData::RequestCount2(const CString& cCode, const CString& cBarCode) {
  return AskInt(u"/order/trans/get/count/2", HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"cBarCode", cBarCode));
}

// Puts together the path and query and sends nothing; running the request is left to the caller.
// The values are escaped because an & inside a code would otherwise start a new parameter: "A&B"
// has to go out as A%26B.
CDBResultRequest CDBTransceiveRecordsData::MultiYarnPrintDataRequest(const CString& cCode, const CString& cUserID) {
  return {u"/order/trans/get/multi/yarn/print/data", u"cCode=" + UrlEscape(cCode) + u"&cUserID=" + UrlEscape(cUserID)};
}

CDBResultRequest CDBTransceiveRecordsData::MultiYarnDataRequest(const CString& cCode) {
  return {u"/order/trans/get/multi/yarn/data", u"cCode=" + UrlEscape(cCode)};
}

CDBResultRequest CDBTransceiveRecordsData::MultiYarnTotalsRequest(const CString& cCode, const CString& cUserId,
                                                                  long long nProId) {
  CString query;
  query.Format(u"cCode=%s&cUserId=%s&nProId=%lld", UrlEscape(cCode).GetString(), UrlEscape(cUserId).GetString(),
               nProId);
  return {u"/order/trans/get/multi/stastic/data3", query};
}

CDBResultRequest CDBTransceiveRecordsData::MultiUnsentRequest(const CString& cCode, int nRecordType, long long nProId) {
  CString query;
  query.Format(u"cCode=%s&nRecordType=%d&nProId=%lld", UrlEscape(cCode).GetString(), nRecordType, nProId);
  return {u"/order/trans/get/multi/stastic/data2", query};
}

BOOL CDBTransceiveRecordsData::RequestWeavTransCodes(const CString& cWeav, long long nProcessID, int nRecordType,
                                                     std::vector<CString>& codes) {
  // Emptied before the request, so nothing from an earlier call is left among the codes. TRUE
  // needs a reply, a successful parse and the texts read from it.
  codes.clear();
  CString query;
  query.Format(u"&cWeav=%s&nProcessID=%lld&nRecordType=%d", UrlEscape(cWeav), nProcessID, nRecordType);
  const std::unique_ptr<CStandardResult> reply = DBRequestResult(u"/order/trans/list/weav/datas", query);
  return reply && reply->ParseData() && reply->GetDataTextVector(codes) ? TRUE : FALSE;
}

std::unique_ptr<CStandardResult> CDBTransceiveRecordsData::RequestColourGroupRecords(const CString& cWeav, int nRowNo) {
  return DBRequestResult(u"/order/trans/count/weav/clr/row/no",
                         HttpQueryParam(u"cWeav", cWeav) + HttpQueryParam(u"nRowNo", nRowNo));
}

// Uses the same path as RequestWeavProcessPieces but hands over the whole reply, unparsed, in
// place of the two counts. The caller has to test it for null and call ParseData before reading
// items, as RequestWeavTransCodes does.
std::unique_ptr<CStandardResult> CDBTransceiveRecordsData::RequestWeavPiecesResult(const CString& cWeav,
                                                                                   long long nProcessID) {
  return DBRequestResult(u"/order/trans/list/weav/pieces",
                         HttpQueryParam(u"cWeav", cWeav) + HttpQueryParam(u"nProcessID", nProcessID));
}

// Picks the records by cCode and nProId, not by an id list. The price is a text and goes out as
// given, without the two-decimal formatting of RequestChangePrice.
BOOL CDBTransceiveRecordsData::RequestChangeOrderProcessPrice(const CString& cCode, long long nProId,
                                                              const CString& fPrice) {
  return HttpPost(
      u"/order/trans/change/price2", CString(),
      HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"nProId", nProId) + HttpQueryParam(u"fPrice", fPrice), TRUE);
}

std::unique_ptr<CStandardResult> CDBTransceiveRecordsData::RequestStatisticsCount(const CString& body) {
  return DBRequestResult(u"/order/trans/get/stastic/data/count", CString(), body);
}

std::unique_ptr<CStandardResult> CDBTransceiveRecordsData::RequestStatistics(const CString& body,
                                                                             HttpData2Map* totals) {
  // The call returns a bare pointer; wrapping it at once makes the caller of this method its
  // owner, as with the other methods that return a reply.
  return std::unique_ptr<CStandardResult>(
      HttpGetResultWithData2(u"/order/trans/get/stastic/data", totals, CString(), body));
}

// The row is not emptied first, so cells under other keys stay. The columns are fixed, unlike
// those of the detail rows, and cOperatype is shown from the text field, where the detail rows
// derive it from nOperatype.
void CDBTransceiveRecordsData::ToTableRow(GridRowMap& row) const {
  auto text = [&](const char16_t* key, const CString& value) { GridRowSetCell(row, key, value); };
  auto weight = [&](const char16_t* key, double value) { GridRowSetCellFormat2(key, row, 4, 0, u"%.4f", value); };
  text(u"cWeaveOrder", cWeaveOrder);
  text(u"cProName", cProName);
  text(u"cUserID", cUserID);
  GridRowSetCellFormat2(u"nReceiptNum", row, 1, 0, u"%d", nReceiptNum);
  weight(u"fReceiptWeight", fReceiptWeight);
  weight(u"fUintWeight", fUintWeight);
  weight(u"fUnitWeightReal", fUnitWeightReal);
  weight(u"fWasteYarnWeight", fWasteYarnWeight);
  text(u"dRecordTime", dRecordTime);
  text(u"cMainClrName", cMainClrName);
  text(u"cMainClrInfo", cMainClrInfo);
  text(u"cMainClrCylinder", cMainClrCylinder);
  text(u"cMatchClrName", cMatchClrName);
  text(u"cMatchClrInfo", cMatchClrInfo);
  text(u"cMatchClrCylinder", cMatchClrCylinder);
  text(u"cChiMa", cChiMa);
  text(u"cBarCode", cBarCode);
  GridRowSetCellFormat2(u"ID", row, 1, 0, u"%d", ID);
  text(u"cJihao", cJihao);
  GridRowSetCellFormat2(u"nRecordType", row, 1, 0, u"%d", nRecordType);
  text(u"cKuanhao", cKuanhao);
  text(u"cKuanMemo", cKuanMemo);
  text(u"cOperatype", cOperatype);
  GridRowSetCellFormat2(u"fUnitGongJia", row, 2, 0, u"%.2f", fUnitGongJia);
  // The order matters: entry i is written under the number i + 1, so entry 0 goes to cUserDefine1
  // and entry 9 to cUserDefine10. The loop's bound has to match the number of entries.
  const CString* defines[] = {&cUserDefine1, &cUserDefine2, &cUserDefine3, &cUserDefine4, &cUserDefine5,
                              &cUserDefine6, &cUserDefine7, &cUserDefine8, &cUserDefine9, &cUserDefine10};
  for (int i = 0; i < 10; ++i) {
    CString key;
    key.Format(u"cUserDefine%d", i + 1);
    GridRowSetCell(row, key, *defines[i]);
  }
  text(u"cDeliveryDate", cDeliveryDate);
}

BOOL CDBTransceiveRecordsList::RequestList2(const CString& cCode, const CString& cBarCode) {
  // Emptied before the request, so that after a failed call the records of an earlier query do not
  // pass for the answer.
  DeleteAll();
  return HttpGetList(u"/order/trans/get/list/2", this, RUNTIME_CLASS(CDBTransceiveRecordsData),
                     HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"cBarCode", cBarCode), TRUE, CString());
}

// ---- detail rows ---------------------------------------------------------------------------

CDBViewWeightReceiveDetailData::CDBViewWeightReceiveDetailData() {
  CDBViewWeightReceiveDetailData::Reset();
  CDBViewWeightReceiveDetailData::RegisterFields();
}

void CDBViewWeightReceiveDetailData::Reset() {
  LOOM_RESET_FIELDS(LOOM_VIEW_WEIGHT_RECEIVE_DETAIL_FIELDS);
  // The two maps are cleared by hand here and assigned by hand in Copy; another member handled
  // outside the field list needs a line in both places.
  mapSizeNum.clear();
  mapSizeWeight.clear();
}

void CDBViewWeightReceiveDetailData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_VIEW_WEIGHT_RECEIVE_DETAIL_FIELDS); }

void CDBViewWeightReceiveDetailData::Copy(const CDBViewWeightReceiveDetailData& other) {
  // Copying a record onto itself ends here, before CopyFrom runs on its own source.
  if (&other == this) return;
  CopyFrom(&other);
  mapSizeNum = other.mapSizeNum;
  mapSizeWeight = other.mapSizeWeight;
}

namespace {

using Detail = CDBViewWeightReceiveDetailData;

// How a detail column is shown: a number of the record with its format and value type, the
// record type or way of counting as words, or the text field of that name.
struct DetailColumn {
  // kText is the default, so a name without an entry in the table of special columns is taken for
  // a text field. FillTableRow uses integer for kInt and real for kReal without a null test, so an
  // entry must set the pointer that fits its kind.
  enum Kind { kId, kInt, kReal, kTotal, kRecordType, kOperatype, kText } kind = kText;
  int Detail::*integer = nullptr;
  double Detail::*real = nullptr;
  int places = 0;  // decimals of a real
  BYTE valueType = 0;
};

// The column of a field name, its case ignored.
DetailColumn DetailColumnOf(const CString& name) {
  using K = DetailColumn::Kind;
  // Values stand in member order: kind, integer, real, places, valueType. So fReceiptWeight gets 4
  // decimals and value type 4, fUnitGongJia 2 and 2. The names must stay string literals, because
  // CompareNoCase gets the bare data pointer and relies on the terminating null.
  static const std::pair<std::u16string_view, DetailColumn> special[] = {
      {u"ID", {K::kId, nullptr, nullptr, 0, 1}},
      {u"nReceiptNum", {K::kInt, &Detail::nReceiptNum, nullptr, 0, 1}},
      {u"fReceiptWeight", {K::kReal, nullptr, &Detail::fReceiptWeight, 4, 4}},
      {u"fWasteYarnWeight", {K::kReal, nullptr, &Detail::fWasteYarnWeight, 4, 4}},
      {u"fUnitWeightReal", {K::kReal, nullptr, &Detail::fUnitWeightReal, 4, 4}},
      {u"fUintWeight", {K::kReal, nullptr, &Detail::fUintWeight, 4, 4}},
      {u"fUnitGongJia", {K::kReal, nullptr, &Detail::fUnitGongJia, 2, 2}},
      {u"fZongGongJia", {K::kTotal, nullptr, nullptr, 2, 2}},
      {u"nRecordType", {K::kRecordType}},
      {u"cOperatype", {K::kOperatype}}};
  // Case folding keeps the length, so only names of a special one's length are compared.
  for (const auto& [field, column] : special)
    if (static_cast<std::size_t>(name.GetLength()) == field.size() && name.CompareNoCase(field.data()) == 0)
      return column;
  return {};
}

}  // namespace

// Works out once what each wanted column holds, so later rows need not search the columns again.
// It keeps pointers to field descriptions found through the sample record, which is why Fits must
// be true for a record before the plan is used on it.
class CDBViewWeightReceiveDetailData::RowPlan {
 public:
  struct Cell {
    DetailColumn column;
    const FieldDesc* field = nullptr;  // of a text column
    GridFieldId id;
  };

  // Names that give no cell are left out; of two equal names the first is kept.
  RowPlan(const Detail& sample, const std::vector<CString>& fields) : m_identity(sample.FieldTableIdentity()) {
    m_cells.reserve(fields.size());
    std::vector<GridFieldId> ids;
    for (const CString& name : fields) {
      Cell cell{DetailColumnOf(name), nullptr, GridFieldId(name)};
      if (cell.column.kind == DetailColumn::kText) {
        // Every text field as it is; nOperatype and unknown names get no cell.
        cell.field = sample.FindField(name);
        if (cell.field == nullptr || cell.field->type != ObjectReflect::FieldType::String) continue;
      }
      // Both vectors grow together because FillTableRow uses a cell's place as an index into
      // m_cells. The skip above therefore comes before both: if the second of three names is left
      // out, the third gets place 1 in each.
      ids.push_back(cell.id);
      m_cells.push_back(std::move(cell));
    }
    m_row = GridRowPlan(ids);
  }

  // Records of another layout find their fields elsewhere.
  bool Fits(const Detail& record) const { return record.FieldTableIdentity() == m_identity; }
  const std::vector<Cell>& Cells() const { return m_cells; }
  // The row's cells in key order.
  const GridRowPlan& Row() const { return m_row; }

 private:
  const void* m_identity;
  std::vector<Cell> m_cells;
  GridRowPlan m_row;
};

// Replaces the whole row. The plan must fit this record: ToTableRows checks that with Fits, and
// ToTableRow makes the plan from the record itself.
void CDBViewWeightReceiveDetailData::FillTableRow(const RowPlan& plan, GridRowMap& row) const {
  row = plan.Row().Make([&](std::size_t place, GridRowCell& made) {
    const RowPlan::Cell& cell = plan.Cells()[place];
    const DetailColumn& column = cell.column;
    made.m_byValueType = column.valueType;
    CString& text = made.m_strText;
    switch (column.kind) {
      case DetailColumn::kId:
        text = IntText(ID);
        break;
      case DetailColumn::kInt:
        text = IntText(this->*column.integer);
        break;
      case DetailColumn::kReal:
        text = DBFixedText(this->*column.real, column.places);
        break;
      case DetailColumn::kTotal:
        // Worked out for each row from the two numbers, not read from a field: 120 pieces at 0.35
        // show 42.00.
        text = DBFixedText(nReceiptNum * fUnitGongJia, column.places);
        break;
      case DetailColumn::kRecordType:
        // A value of 0 shows as sent, and any other value shows as received.
        text = nRecordType == 0 ? CString(u"发出") : CString(u"收回");
        break;
      case DetailColumn::kOperatype:
        // Records counted by label show the ticket words, so the two ways read the same in the
        // detail rows; the other types go through TransOperaTypeText unchanged.
        text = nOperatype == kOperaTypeLabel ? TransOperaTypeText(kOperaTypeTicket) : TransOperaTypeText(nOperatype);
        break;
      case DetailColumn::kText: {
        // Reads through the description found when the plan was made, which avoids a search by
        // name. GetValue, which goes by name, is the fallback when the value does not come back as
        // text.
        const FieldValue value = ReadField(*cell.field);
        if (value.kind == FieldValue::Text)
          text = *value.text;
        else
          text = GetValue(cell.id.Name());
        break;
      }
    }
  });
}

GridRowMap CDBViewWeightReceiveDetailData::ToTableRow(const std::vector<CString>& fields) const {
  GridRowMap row;
  // The plan serves this one row and is then dropped; for many records ToTableRows shares one
  // plan.
  FillTableRow(RowPlan(*this, fields), row);
  return row;
}

GridTableMap CDBViewWeightReceiveDetailList::ToTableRows(const std::vector<CString>& fields) const {
  GridTableMap rows;
  std::optional<CDBViewWeightReceiveDetailData::RowPlan> plan;
  DBToTableRows<CDBViewWeightReceiveDetailData>(*this, rows,
                                                [&](const CDBViewWeightReceiveDetailData& record, GridRowMap& row) {
                                                  // The plan is made at the first record and again
                                                  // when a record's field table differs from the
                                                  // plan's. A list of one layout thus builds it once,
                                                  // and an empty list not at all.
                                                  if (!plan || !plan->Fits(record)) plan.emplace(record, fields);
                                                  record.FillTableRow(*plan, row);
                                                });
  return rows;
}

int CDBViewWeightReceiveDetailList::RequestList(const CString& body, HttpData2Map* totals) {
  // Comes before the test of the body, so an empty body leaves an empty list and returns 0 without
  // a request.
  DeleteAll();
  if (body.IsEmpty()) return 0;
  return HttpPostGetListWithData2(u"/order/trans/get/list", totals, body, RUNTIME_CLASS(CDBViewWeightReceiveDetailData),
                                  this, CString(), TRUE);
}

int CDBViewWeightReceiveDetailList::RequestCount(const CString& body) {
  if (body.IsEmpty()) return 0;
  // The caller cannot tell a missing reply from a count of zero, since both give 0, as does an
  // empty body.
  std::unique_ptr<CStandardResult> result(HttpPostGetResult(u"/order/trans/get/count", body, CString(), TRUE));
  return result ? DBLeadingInt(result->data) : 0;
}

// The pointer leads to the list's own record, not to a copy, so it must not be deleted by the
// caller or kept across RequestList, which calls DeleteAll.
CDBViewWeightReceiveDetailData* CDBViewWeightReceiveDetailList::FindByID(long long id) const {
  return DBFindFirst<CDBViewWeightReceiveDetailData>(
      *this, [id](const CDBViewWeightReceiveDetailData& row) { return row.ID == id; });
}

// Copy is used and not CopyFrom, so that the size maps come along. The release hands the new
// record over to the list, and the caller's row stays independent of it.
void CDBViewWeightReceiveDetailList::AddCopy(const CDBViewWeightReceiveDetailData& row) {
  auto copy = std::make_unique<CDBViewWeightReceiveDetailData>();
  copy->Copy(row);
  AddTail(copy.release());
}
