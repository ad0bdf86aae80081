/*
 * Fetches one signed upload policy with a GET whose two query values are URL-escaped first, and
 * hands the parsed record over to the caller.
 */
#include "DBFileAccessInfo.h"

#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBFileAccessInfo, CDataMid)

CDBFileAccessInfo::CDBFileAccessInfo() {
  CDBFileAccessInfo::Reset();
  CDBFileAccessInfo::RegisterFields();
}
void CDBFileAccessInfo::Reset() { LOOM_RESET_FIELDS(LOOM_FILEACCESSINFO_FIELDS); }
void CDBFileAccessInfo::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FILEACCESSINFO_FIELDS); }

CDBFileAccessInfo* CDBFileAccessInfo::Request(const CString& envFolder, const CString& folderPath) {
  CString query;
  query.Format(u"dbname=%s&url=%s", UrlEscape(envFolder).GetString(), UrlEscape(folderPath).GetString());
  CDataMid* record =
      HttpGetFileObject(u"/file/get/upload/url", RUNTIME_CLASS(CDBFileAccessInfo), query, FALSE, CString());
  auto* policy = dynamic_cast<CDBFileAccessInfo*>(record);
  // A failed request and a record of another class both end as null here; deleting a null pointer
  // does nothing.
  if (!policy) delete record;
  return policy;
}
