/*
 * Sends defect and rework registrations to the service and reads back counts, pages of records and
 * outcomes. Searches take a body the caller has already built, while the finish request builds its
 * own from plain values. The counting calls are static and touch no list; RequestPage replaces the
 * content of the list it is called on.
 */
#include "DBDefectiveAndRework.h"

#include <memory>

#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBDefectiveAndReworkRdData, CDataMid)
IMPLEMENT_DYNCREATE(CDBFinishReworkUserData, CDataMid)

CDBDefectiveAndReworkRdData::CDBDefectiveAndReworkRdData() {
  CDBDefectiveAndReworkRdData::Reset();
  CDBDefectiveAndReworkRdData::RegisterFields();
}

void CDBDefectiveAndReworkRdData::Reset() {
  LOOM_RESET_FIELDS(LOOM_DEFECTIVE_REWORK_FIELDS);
  // These names lie outside the field macro, so the macro's reset doesn't reach them; without
  // these lines a reused record would show the previous person or process.
  cUserName.Empty();
  cProcessName.Empty();
  cFinishUserName.Empty();
}

void CDBDefectiveAndReworkRdData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_DEFECTIVE_REWORK_FIELDS); }

int CDBDefectiveAndReworkRdData::RequestUserWorkNums(const CString& cWeaveOrder, const CString& cUserID,
                                                     const CString& cDateStart, const CString& cDateEnd) {
  const auto result =
      DBRequestAnswer(u"/order/rework/get/user/work/nums",
                      HttpQueryParam(u"cWeaveOrder", cWeaveOrder) + HttpQueryParam(u"cDateStart", cDateStart) +
                          HttpQueryParam(u"cDateEnd", cDateEnd) + HttpQueryParam(u"cUserID", cUserID));
  // No reply gives 0, the same number as a worker without registrations.
  return result ? DBLeadingInt(result->data) : 0;
}

namespace {
constexpr char16_t kReworkCountPath[] = u"/order/rework/get/count";
constexpr char16_t kReworkListPath[] = u"/order/rework/get/list";
constexpr char16_t kReworkDeletePath[] = u"/order/rework/del";
}  // namespace

int CDBDefectiveAndReworkRdList::RequestCount(const CString& body) {
  // The call hands over a raw pointer; the unique_ptr frees the reply on return and lets a missing
  // one be tested.
  std::unique_ptr<CStandardResult> result(HttpPostGetResult(kReworkCountPath, body, CString(), TRUE));
  return result ? DBLeadingInt(result->data) : 0;
}

BOOL CDBDefectiveAndReworkRdList::RequestPage(const CString& body, std::map<CString, CString>* totals) {
  // Emptied before the request, so pages don't add up and a failed request doesn't leave the
  // previous page in place.
  DeleteAll();
  return HttpPostGetListWithData2(kReworkListPath, totals, body, RUNTIME_CLASS(CDBDefectiveAndReworkRdData), this,
                                  CString(), TRUE) != 0;
}

BOOL CDBDefectiveAndReworkRdList::RequestDelete(const CString& joinedIds) {
  if (joinedIds.IsEmpty()) return FALSE;
  // The ids travel in the query, and the body of this POST is empty.
  return HttpPost(kReworkDeletePath, CString(), HttpQueryParam(u"Ids", joinedIds), TRUE);
}

BOOL CDBDefectiveAndReworkRdData::RequestAdd() const {
  return HttpPost(u"/order/rework/add", ToJson(MemberOrder::Registration), CString(), TRUE);
}

// The ids {"7", "12"} become "ids": [7,12]. They are put in without quotes or checks, so each must
// be a plain decimal text or the body is no longer valid JSON.
CString CDBDefectiveAndReworkRdList::FinishBody(const CString& remark, const CString& factoryCode,
                                                const CString& staffId, const std::vector<CString>& ids) {
  CString joined;
  // The comma depends on what is already joined, so none stands before the first id.
  for (const CString& id : ids) joined += (joined.IsEmpty() ? u"" : u",") + id;
  return u"{\"cmemo\": " + DBJsonQuoted(remark) + u",\"cucode\": " + DBJsonQuoted(factoryCode) + u",\"cuserId\": " +
         DBJsonQuoted(staffId) + u",\"ids\": [" + joined + u"] }";
}

BOOL CDBDefectiveAndReworkRdList::RequestFinish(const CString& remark, const CString& factoryCode,
                                                const CString& staffId, const std::vector<CString>& ids) {
  // Without ids there is nothing to finish, and no request is sent.
  if (ids.empty()) return FALSE;
  return HttpPost(u"/order/rework/finish", FinishBody(remark, factoryCode, staffId, ids), CString(), TRUE);
}

CDBFinishReworkUserData::CDBFinishReworkUserData() {
  CDBFinishReworkUserData::Reset();
  CDBFinishReworkUserData::RegisterFields();
}

void CDBFinishReworkUserData::Reset() { LOOM_RESET_FIELDS(LOOM_FINISH_REWORK_USER_FIELDS); }

void CDBFinishReworkUserData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FINISH_REWORK_USER_FIELDS); }
