/*
 * Fetches and deletes order files through the service, holding the fetched rows in the list. Each
 * request empties the list before anything is sent, so rows from an earlier call are gone whatever
 * the new one brings. After a deletion the list stays empty until a fetch fills it.
 */
#include "DBWeavFileInfo.h"

#include <glog/logging.h>

#include <memory>

#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBWeav_FileInfo_VData, CDataMid)

CDBWeav_FileInfo_VData::CDBWeav_FileInfo_VData() {
  CDBWeav_FileInfo_VData::Reset();
  CDBWeav_FileInfo_VData::RegisterFields();
}

void CDBWeav_FileInfo_VData::Reset() { LOOM_RESET_FIELDS(LOOM_WEAV_FILE_INFO_V_FIELDS); }

void CDBWeav_FileInfo_VData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAV_FILE_INFO_V_FIELDS); }

int CDBWeav_FileInfo_VList::RequestOrderFileList(int nOrderId, int nFileType) {
  DeleteAll();
  return HttpGetList(u"/order/file/get/order/file/list", this, GetElementClass(),
                     HttpQueryParam(u"nOrderId", nOrderId) + HttpQueryParam(u"nFileType", nFileType), TRUE, CString());
}

int CDBWeav_FileInfo_VList::RequestOrdersMainPic(const CString& ids) {
  DeleteAll();
  // Tested after the clearing, so a call without ids still drops the earlier pictures.
  if (ids.IsEmpty()) return 0;
  return HttpGetList(u"/order/file/get/orders/main/pic", this, GetElementClass(), HttpQueryParam(u"Ids", ids), TRUE,
                     CString());
}

void CDBWeav_FileInfo_VList::RequestDeleteOrderFiles(int nOrderId, const CString& ids) {
  DeleteAll();
  std::unique_ptr<CStandardResult> result(
      HttpGetResult(u"/order/file/del/file/order", HttpQueryParam(u"nOrderId", nOrderId) + HttpQueryParam(u"Ids", ids),
                    TRUE, CString()));
  // A missing result counts as a failure too; the caller gets no sign of either.
  if (!result || !result->IsSuccess()) LOG(WARNING) << "order files " << ids.ToUtf8() << " not deleted";
}
