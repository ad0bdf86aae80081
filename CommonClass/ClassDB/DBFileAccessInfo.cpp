#include "DBFileAccessInfo.h"

#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "UiHooks.h"

#include <glog/logging.h>

namespace {
constexpr int kTipLevel = 1;
constexpr int kTipCloseMs = 2000;
}  // namespace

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
  // A refusal comes as the envelope, not as a policy: no folder of another factory.
  const CHttpReplyStatus& status = HttpLastReplyStatus();
  if (policy && !status.strCode.IsEmpty() && status.strCode != CString(u"000000")) {
    LOG(WARNING) << "upload policy refused for " << folderPath.ToUtf8() << ": " << status.strMesg.ToUtf8();
    UiHooks::Tip(status.strMesg, kTipLevel, kTipCloseMs);
    policy = nullptr;
  }
  if (!policy) delete record;
  return policy;
}
