/*
 * Loads, saves and pages the factory's styles, fetches their colour and size details, and turns
 * styles into rows for the picker. Adding and updating each come in two forms that post to the
 * same path: one reports success, the other reads a number from the reply. List requests fill the
 * list they are called on, and ToTableRows then converts whatever that list holds.
 */
#include "DBStyleMgn.h"

#include <glog/logging.h>

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBStyleMgnRdData, CDataMid)
IMPLEMENT_DYNCREATE(CDBStyleMgnDetailData, CDataMid)

namespace {
constexpr char16_t kPathListPage[] = u"/basic/style/get/listPage";
constexpr char16_t kPathUpdate[] = u"/basic/style/update";
constexpr char16_t kPathAdd[] = u"/basic/style/add";

// The reply's `data` text as _wtoi reads it; 0 without a reply.
int ResultNumber(CStandardResult* raw) {
  // Takes over the raw result so that it is freed on return, also when it is null. Since _wtoi
  // gives 0 for text that does not start with a number, "12" yields 12 and "abc" yields 0, so a
  // caller cannot tell a zero from a missing reply.
  const std::unique_ptr<CStandardResult> result(raw);
  return result ? _wtoi(result->data) : 0;
}
}  // namespace

CDBStyleMgnRdData::CDBStyleMgnRdData() {
  CDBStyleMgnRdData::Reset();
  CDBStyleMgnRdData::RegisterFields();
}

void CDBStyleMgnRdData::Reset() { LOOM_RESET_FIELDS(LOOM_STYLE_FIELDS); }

void CDBStyleMgnRdData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_STYLE_FIELDS); }

void CDBStyleMgnRdData::Copy(const CDBStyleMgnRdData& other) { CopyValuesFrom(other); }

BOOL CDBStyleMgnRdData::RequestAdd() const { return DBRequestSave(kPathAdd, *this); }

// This is a complete add of its own, so calling it after RequestAdd would post the same style a
// second time.
long long CDBStyleMgnRdData::RequestAddNewId() const { return DBRequestNewId(kPathAdd, ToJson()); }

BOOL CDBStyleMgnRdData::RequestUpdate() const { return DBRequestSave(kPathUpdate, *this); }

int CDBStyleMgnRdData::RequestUpdateResult() const {
  return ResultNumber(HttpPostGetResult(kPathUpdate, ToJson(), CString(), TRUE));
}

BOOL CDBStyleMgnRdData::RequestDelete() const {
  CString query = HttpQueryParam(u"ID", ID);
  if (!cStyleNo.IsEmpty()) query += HttpQueryParam(u"cStyleNo", cStyleNo);
  return HttpPost(u"/basic/style/delete", CString(), query, TRUE);
}

BOOL CDBStyleMgnRdData::RequestInfo(const CString& styleNo) {
  // Clearing first keeps a failed lookup from leaving the previous style's values behind. The
  // argument is a reference, so it must not be this record's own cStyleNo, which would be emptied
  // before the query is built.
  Reset();
  const std::unique_ptr<CDataMid> found =
      DBRequestObject(u"/basic/style/get/info", GetRuntimeClass(), HttpQueryParam(u"cStyleNo", styleNo));
  // The cast gives null both for a null pointer and for an object of another class, so one test
  // covers both.
  const auto* style = dynamic_cast<const CDBStyleMgnRdData*>(found.get());
  if (style == nullptr) return FALSE;
  // The values are copied because the fetched object is deleted when found goes out of scope.
  Copy(*style);
  return TRUE;
}

BOOL CDBStyleMgnRdList::RequestPage(const CString& styleNo, int nSort, int nPage, int nSize) {
  CString query = HttpQueryParam(u"nSort", nSort);
  if (!styleNo.IsEmpty()) query += HttpQueryParam(u"cStyleNo", styleNo);
  query += HttpQueryParam(u"nPage", nPage) + HttpQueryParam(u"nSize", nSize);
  return DBRequestList(kPathListPage, this, GetElementClass(), query);
}

BOOL CDBStyleMgnRdList::RequestAll() {
  const BOOL ok = RequestPage(CString(), kStyleSortByCreation, 1, kStylePageLimit);
  // A full page looks the same whether or not the library goes on: 9999 styles log nothing, while
  // exactly 10000 log the warning even if they are all there is.
  if (ok && GetCount() >= kStylePageLimit)
    LOG(WARNING) << "style list: a full page of " << kStylePageLimit << " styles came back; more may follow";
  return ok;
}

int CDBStyleMgnRdList::RequestCount(const CString& styleNo, int nSort) {
  // The filter is added without the test for an empty number that RequestPage makes.
  const CString query = HttpQueryParam(u"nSort", nSort) + HttpQueryParam(u"cStyleNo", styleNo);
  return ResultNumber(HttpGetResult(u"/basic/style/get/count", query, TRUE, CString()));
}

void CDBStyleMgnRdList::RequestTableRows(GridTableMap& rows) {
  rows.clear();
  // The rows were cleared before this request, so an early return cannot leave the picker showing
  // an older result. No page or size is passed, which leaves the amount to the service.
  if (!DBRequestList(kPathListPage, this, GetElementClass(), CString())) return;
  if (GetCount() >= kStylePageLimit)
    LOG(WARNING) << "style picker: a full page of " << kStylePageLimit << " styles came back; more may follow";
  ToTableRows(rows);
}

void CDBStyleMgnRdList::ToTableRows(GridTableMap& rows) const {
  // Cell keys repeat the field names. ID gets no cell, so a picked row leads back to its style
  // through cStyleNo.
  DBToTableRows<CDBStyleMgnRdData>(*this, rows, [](const CDBStyleMgnRdData& style, GridRowMap& row) {
    DBRowIntCell(row, u"nOrderNum", style.nOrderNum);
    DBRowIntCell(row, u"nTotalNum", style.nTotalNum);
    DBRowTextCell(row, u"cNeedleType", style.cNeedleType);
    DBRowWeightCell(row, u"fWeight", style.fWeight);
    DBRowWeightCell(row, u"fGongJia", style.fGongJia);
    DBRowTextCell(row, u"cProductionMemo", style.cProductionMemo);
    DBRowTextCell(row, u"cStyleMemo", style.cStyleMemo);
    DBRowTextCell(row, u"cStyleName", style.cStyleName);
    DBRowTextCell(row, u"cYarnType", style.cYarnType);
    DBRowTextCell(row, u"cMainPic", style.cMainPic);
    DBRowTextCell(row, u"cStyleNo", style.cStyleNo);
  });
}

CDBStyleMgnDetailData::CDBStyleMgnDetailData() {
  CDBStyleMgnDetailData::Reset();
  CDBStyleMgnDetailData::RegisterFields();
}

void CDBStyleMgnDetailData::Reset() { LOOM_RESET_FIELDS(LOOM_STYLE_DETAIL_FIELDS); }

void CDBStyleMgnDetailData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_STYLE_DETAIL_FIELDS); }

void CDBStyleMgnDetailData::Copy(const CDBStyleMgnDetailData& other) { CopyValuesFrom(other); }

BOOL CDBStyleMgnDeatilList::RequestList(const CString& styleNo) {
  return DBRequestList(u"/basic/style/get/details", this, GetElementClass(), HttpQueryParam(u"cStyleNo", styleNo));
}

BOOL CDBStyleMgnDeatilList::RequestList2(const CString& styleNo) {
  return DBRequestList(u"/basic/style/get/details2", this, GetElementClass(), HttpQueryParam(u"cStyleNo", styleNo));
}

void CDBStyleMgnDeatilList::AddCopyAtHead(const CDBStyleMgnDetailData& detail) {
  // The list receives its own object, so later changes to the caller's detail do not reach it.
  auto copy = std::make_unique<CDBStyleMgnDetailData>();
  copy->Copy(detail);
  AddHead(copy.release());
}

BOOL CDBStyleMgnRdData::RequestPatternRoomStyle(const CString& body, const HttpReplyCallback& read) {
  // Nothing here parses the reply or fills a style; read has to do both.
  return HttpPostWithCallback(u"/basic/bf/style/get/style", body, read, CString(), TRUE);
}
