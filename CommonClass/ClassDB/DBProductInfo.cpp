/*
 * Fetches, counts, re-issues and deletes garment labels through the service, and asks what a
 * scanned code stands for. A single label is loaded into a temporary object and copied into the
 * caller's record, while list requests fill the list itself. A page and its count are separate
 * requests that can share one search body. RequestProductCodeInfo reads the reply's JSON itself
 * and keeps just the members sent as text.
 */
#include "DBProductInfo.h"

#include <rapidjson/document.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBProductInfo, CDataMid)

CDBProductInfo::CDBProductInfo() {
  CDBProductInfo::Reset();
  CDBProductInfo::RegisterFields();
}

void CDBProductInfo::Reset() { LOOM_RESET_FIELDS(LOOM_PRODUCT_INFO_FIELDS); }

void CDBProductInfo::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_PRODUCT_INFO_FIELDS); }

void CDBProductInfo::Copy(const CDBProductInfo& other) {
  // A record copied onto itself is left alone, so CopyFrom is not run here with the same object as
  // source and target.
  if (&other != this) CopyFrom(&other);
}

int CDBProductInfo::RequestByCode(const CString& code, int nFilterBD) {
  std::unique_ptr<CDataMid> got(HttpGetObject(u"/order/product/get/data/by/code", RUNTIME_CLASS(CDBProductInfo),
                                              HttpQueryParam(u"cCode", code) + HttpQueryParam(u"nFilterBD", nFilterBD),
                                              TRUE, CString()));
  // The cast gives null both for no object and for one of another type, so one test covers both.
  // This record then keeps its former values; the temporary is freed by the unique_ptr in either
  // case.
  auto* label = dynamic_cast<CDBProductInfo*>(got.get());
  if (label == nullptr) return 0;
  Copy(*label);
  return 1;
}

int CDBProductInfo::RequestAddBdList(int nWeavID, int nPrint, const CString& items) {
  // The brackets are added here, so the caller passes the joined items without them.
  return HttpPost(u"/order/product/add/bd/list", u"[" + items + u"]",
                  HttpQueryParam(u"nWeavID", nWeavID) + HttpQueryParam(u"nPrint", nPrint), TRUE)
             ? 1
             : 0;
}

int CDBProductInfo::RequestAddBdList(int nWeavID, int nPrint, const CString& items, std::vector<CString>& codes,
                                     CString& message) {
  return DBRequestTexts(u"/order/product/add/bd/list", u"[" + items + u"]",
                        HttpQueryParam(u"nWeavID", nWeavID) + HttpQueryParam(u"nPrint", nPrint), codes, message);
}

CString CDBProductInfo::BdItemJson(int nSeZu, const CString& cChiMa, const CString& cMainClrCylinder,
                                   const CString& cMainClrInfo, const CString& cMainClrName,
                                   const CString& cMatchClrCylinder, const CString& cMatchClrInfo,
                                   const CString& cMatchClrName, int nQuantity) {
  CString group, quantity;
  group.Format(u"%d", nSeZu);
  quantity.Format(u"%d", nQuantity);
  // The colour group goes out as quoted text but the quantity as a bare number: 3 and 12 give
  // "nSeZu":"3" and "nquantity":12. DBJsonQuoted supplies the quotes around each text, so the
  // literals between them hold none.
  return u"{\"nSeZu\":" + DBJsonQuoted(group) + u",\"cchiMa\":" + DBJsonQuoted(cChiMa) + u",  \"cmainClrCylinder\":" +
         DBJsonQuoted(cMainClrCylinder) + u",  \"cmainClrInfo\":" + DBJsonQuoted(cMainClrInfo) +
         u",  \"cmainClrName\":" + DBJsonQuoted(cMainClrName) + u",  \"cmatchClrCylinder\":" +
         DBJsonQuoted(cMatchClrCylinder) + u",  \"cmatchClrInfo\":" + DBJsonQuoted(cMatchClrInfo) +
         u",  \"cmatchClrName\":" + DBJsonQuoted(cMatchClrName) + u",  \"nquantity\":" + quantity + u"}";
}

void CDBProductInfoList::RequestPage(int nPage, int nSize, const CDBListRequestBody& body, HttpData2Map* data2,
                                     int nFlag1) {
  DeleteAll();
  // The quick filter is set on a copy, so the caller's body stays unchanged and can go on to
  // RequestCount, which sends it without this nFlag1.
  CDBListRequestBody flagged = body;
  flagged.SetFlag1(nFlag1);
  HttpPostGetListWithData2(u"/order/product/list/by/barcode", data2, flagged.ToJson(), GetElementClass(), this,
                           HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize), TRUE);
}

int CDBProductInfoList::RequestCount(const CDBListRequestBody& body) {
  std::unique_ptr<CStandardResult> result(
      HttpPostGetResult(u"/order/product/list/count/by/barcode", body.ToJson(), CString(), TRUE));
  // The count arrives as text in the reply's data, so "37" gives 37. atoi gives 0 for text that
  // does not start with a number, which looks the same as no labels found.
  return result && result->IsSuccess() ? std::atoi(result->data.ToUtf8().c_str()) : 0;
}

void CDBProductInfoList::RequestPageByBarCodeID(int nBarCodeID, int nPage, int nSize) {
  HttpData2Map unused;
  // Uses the same exact filter as RequestCountByBarCodeID, so the pages and the count cover the
  // same labels. The totals are received but dropped.
  RequestPage(nPage, nSize, CDBListRequestBody().AddExact(u"nBarCodeID", nBarCodeID), &unused, 0);
}

int CDBProductInfoList::RequestCountByBarCodeID(int nBarCodeID) {
  return RequestCount(CDBListRequestBody().AddExact(u"nBarCodeID", nBarCodeID));
}

BOOL CDBProductInfoList::RequestListByWeavID(int nWeavID) {
  return DBRequestList(u"/order/product/list/by/weavid", this, GetElementClass(), HttpQueryParam(u"nWeavID", nWeavID));
}

CDBProductInfo* CDBProductInfoList::FindByID(int id) const {
  return DBFindFirst<CDBProductInfo>(*this, [id](const CDBProductInfo& label) { return label.ID == id; });
}

BOOL CDBProductInfo::RequestDeleteByIds(const CString& ids, CString& reply) {
  return HttpPostGetText(u"/order/product/delete/by/id", u"[" + ids + u"]", &reply, CString(), TRUE);
}

CString CProductCodeInfo::Member(const char16_t* name, BOOL* present) const {
  // A lookup with find adds no entry for a missing name. A missing member and one sent as empty
  // text both return an empty string; only `present` tells them apart.
  auto found = members.find(name);
  if (present) *present = found != members.end();
  return found != members.end() ? found->second : CString();
}

CProductCodeInfo RequestProductCodeInfo(const CString& code) {
  CProductCodeInfo info;
  HttpGetWithCallback(
      u"/order/product/get/code/info",
      [&info](rapidjson::Document& reply) {
        if (!reply.IsObject()) return 0;
        auto codeMember = reply.FindMember("code");
        auto data = reply.FindMember("data");
        // The order of the tests matters: each member is known to exist and to have the right type
        // before its value is read. A reply that fails one leaves `info` at its defaults, with
        // `answered` FALSE.
        if (codeMember == reply.MemberEnd() || !codeMember->value.IsString() ||
            std::string_view(codeMember->value.GetString()) != "000000" || data == reply.MemberEnd() ||
            !data->value.IsObject())
          return 0;
        info.answered = TRUE;
        for (const auto& member : data->value.GetObject()) {
          // Numbers, nulls and nested values are skipped, so Member reports them as not present.
          if (!member.value.IsString()) continue;
          const CString name = CString::FromUtf8(member.name.GetString());
          // The explicit length keeps text after an embedded zero character, which a plain C
          // string would cut off.
          const CString text = CString::FromUtf8({member.value.GetString(), member.value.GetStringLength()});
          // This member goes to ticketCode alone, so Member(u"cCode") finds nothing even for a
          // label.
          if (name == u"cCode") {
            info.isLabel = TRUE;
            info.ticketCode = text;
          } else {
            info.members[name] = text;
          }
        }
        return 1;
      },
      HttpQueryParam(u"cCode", code), TRUE, CString());
  return info;
}

BOOL CDBProductInfoList::RequestBarcodeState(const CString& code, int type, long long processId) {
  // Emptied first, so labels of a previously asked code do not mix with the new ones or remain
  // after a failed request.
  DeleteAll();
  return HttpGetList(
      u"/order/product/get/barcode/state", this, RUNTIME_CLASS(CDBProductInfo),
      HttpQueryParam(u"cCode", code) + HttpQueryParam(u"nDefType", type) + HttpQueryParam(u"nProcessID", processId),
      TRUE, CString());
}
