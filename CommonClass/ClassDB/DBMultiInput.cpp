/*
 * Queries the service for the figures behind the multi-input entry: colours and sizes, order
 * cells, booked and done pieces, weights and stock. The Request methods build a query from their
 * arguments and return the reply unread; they neither use nor fill the record's own members. The
 * caller owns the reply and has to check it and take the values out. The two record classes
 * otherwise only reset and register their fields.
 */
#include "DBMultiInput.h"

#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_SERIAL(CDBMultiInputColorSizeData, CDataMid, 1)
IMPLEMENT_SERIAL(CDBMutltiInputTextData, CDataMid, 1)

CDBMultiInputColorSizeData::CDBMultiInputColorSizeData() {
  // Reset and RegisterFields expand the same field macro, so a field added there is both cleared
  // and registered.
  CDBMultiInputColorSizeData::Reset();
  CDBMultiInputColorSizeData::RegisterFields();
}

void CDBMultiInputColorSizeData::Reset() { LOOM_RESET_FIELDS(LOOM_MULTI_INPUT_COLOR_SIZE_FIELDS); }

void CDBMultiInputColorSizeData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MULTI_INPUT_COLOR_SIZE_FIELDS); }

std::unique_ptr<CStandardResult> CDBMultiInputColorSizeData::RequestColorSizes(const CString& cKuanhao,
                                                                               const CString& cCangKu) {
  // The parameter names are sent as spelled: cCangKu here and in RequestBookedPieces, but cCangku
  // in the done and stock queries. Each spelling belongs to its request, so don't unify them.
  return DBRequestResult(u"/order/cy/sf/multiinput/colorsize",
                         HttpQueryParam(u"cKuanhao", cKuanhao) + HttpQueryParam(u"cCangKu", cCangKu));
}

CDBMutltiInputTextData::CDBMutltiInputTextData() {
  CDBMutltiInputTextData::Reset();
  CDBMutltiInputTextData::RegisterFields();
}

void CDBMutltiInputTextData::Reset() { LOOM_RESET_FIELDS(LOOM_MULTI_INPUT_TEXT_FIELDS); }

void CDBMutltiInputTextData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MULTI_INPUT_TEXT_FIELDS); }

std::unique_ptr<CStandardResult> CDBMutltiInputTextData::RequestOrderCells(const CString& cCode, int bIncludeZero) {
  return DBRequestResult(u"/order/mgn/get/detail/2",
                         HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"bIncludeZero", bIncludeZero));
}

std::unique_ptr<CStandardResult> CDBMutltiInputTextData::RequestBookedPieces(const CString& cCode, const CString& cType,
                                                                             const CString& cCangKu,
                                                                             int bIncludeUnCheck) {
  // bIncludeUnCheck, like the other int flags here, goes out as the number given, without being
  // reduced to 0 or 1.
  return DBRequestResult(u"/order/cy/sf/multiinput/jianshu2",
                         HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"cType", cType) +
                             HttpQueryParam(u"cCangKu", cCangKu) + HttpQueryParam(u"bIncludeUnCheck", bIncludeUnCheck));
}

namespace {
// One builder serves both done requests, so the same DoneQuery selects by the same conditions for
// weight and for pieces. A member added to DoneQuery has no effect until it is added here, and it
// then reaches both paths.
CString DoneQueryText(const CDBMutltiInputTextData::DoneQuery& q) {
  return HttpQueryParam(u"cMainClrName", q.cMainClrName) + HttpQueryParam(u"cMatchClrName", q.cMatchClrName) +
         HttpQueryParam(u"cChiMa", q.cChiMa) + HttpQueryParam(u"cCangku", q.cCangku) +
         HttpQueryParam(u"cKuanhao", q.cKuanhao) + HttpQueryParam(u"cType", q.cType) +
         HttpQueryParam(u"cCode", q.cCode) + HttpQueryParam(u"bIncludeUnCheck", q.bIncludeUnCheck) +
         HttpQueryParam(u"bIncludeCangKu", q.bIncludeCangKu) + HttpQueryParam(u"bIgnoreSize", q.bIgnoreSize);
}
}  // namespace

std::unique_ptr<CStandardResult> CDBMutltiInputTextData::RequestDoneWeight(const DoneQuery& q) {
  return DBRequestResult(u"/order/cy/sf/jianshu/weight", DoneQueryText(q));
}

// Differs from RequestDoneWeight in the path alone.
std::unique_ptr<CStandardResult> CDBMutltiInputTextData::RequestDocumentPieces(const DoneQuery& q) {
  return DBRequestResult(u"/order/cy/sf/jianshu", DoneQueryText(q));
}

std::unique_ptr<CStandardResult> CDBMutltiInputTextData::RequestStockPieces(
    const CString& cMainClrName, const CString& cMatchClrName, const CString& cChiMa, const CString& cCangku,
    const CString& cKuanhao, int bIgnoreCangku) {
  // cCangku is part of the query even when bIgnoreCangku is set; weighing the two is left to the
  // service. Unlike the done queries, this one names no document code or type.
  const CString query = HttpQueryParam(u"cMainClrName", cMainClrName) +
                        HttpQueryParam(u"cMatchClrName", cMatchClrName) + HttpQueryParam(u"cChiMa", cChiMa) +
                        HttpQueryParam(u"cCangku", cCangku) + HttpQueryParam(u"cKuanhao", cKuanhao) +
                        HttpQueryParam(u"bIgnoreCangku", bIgnoreCangku);
  return DBRequestResult(u"/order/cy/inv/jianshu", query);
}
