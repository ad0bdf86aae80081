/*
 * Keeps two families of records: notice settings that are listed, edited and posted back, and
 * system notices that are only fetched. Both setting records share the fields of CDBNoticeBasic,
 * but only the listed kind registers ID, so the kind that is sent has no id in its JSON. To save,
 * SettingsText joins the records and RequestSave wraps the result in brackets. System notices come
 * in one request whose page size is the count asked for just before.
 */
#include "DBNotice.h"

#include "DBRequests.h"
#include "HttpHelpers.h"

IMPLEMENT_DYNAMIC(CDBNoticeBasic, CDataMid)
IMPLEMENT_DYNCREATE(CDBNoticeConfigData, CDBNoticeBasic)
IMPLEMENT_DYNCREATE(CDBNoticeConfig_VData, CDBNoticeBasic)
IMPLEMENT_DYNCREATE(CDBSysNotices, CDataMid)

CDBNoticeBasic::CDBNoticeBasic() { CDBNoticeBasic::Reset(); }

// ID stands outside the basic field macro because only one of the derived records registers it, so
// it is reset separately.
void CDBNoticeBasic::Reset() {
  ID = 0;
  LOOM_RESET_FIELDS(LOOM_NOTICE_BASIC_FIELDS);
}

CDBNoticeConfigData::CDBNoticeConfigData() { CDBNoticeConfigData::RegisterFields(); }

void CDBNoticeConfigData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_NOTICE_BASIC_FIELDS); }

// ID is not registered in this class, so it is carried over by hand next to the registered fields.
void CDBNoticeConfigData::Copy(const CDBNoticeConfigData& other) {
  CopyFrom(&other);
  ID = other.ID;
}

CDBNoticeConfig_VData::CDBNoticeConfig_VData() {
  CDBNoticeConfig_VData::Reset();
  CDBNoticeConfig_VData::RegisterFields();
}

void CDBNoticeConfig_VData::Reset() {
  CDBNoticeBasic::Reset();
  LOOM_RESET_FIELDS(LOOM_NOTICE_CONFIG_V_OWN_FIELDS);
  m_strExtra.Empty();
}

void CDBNoticeConfig_VData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_NOTICE_CONFIG_V_FIELDS); }

void CDBNoticeConfig_VData::Copy(const CDBNoticeConfig_VData& other) {
  CopyFrom(&other);
  m_strExtra = other.m_strExtra;
}

BOOL CDBNoticeConfig_VList::RequestList() {
  return DBRequestList(u"/basic/notice/list", this, GetElementClass(), CString());
}

BOOL CDBNoticeConfig_VList::RequestSave(const CString& settings) {
  return HttpPost(u"/basic/notice/save", u"[" + settings + u"]", CString(), TRUE);
}

// The pointers are used unchecked, so none may be null. Two settings give "{..},{..}"; an empty
// vector gives an empty text, which RequestSave turns into "[]".
CString CDBNoticeConfig_VList::SettingsText(const std::vector<const CDBNoticeConfigData*>& settings) {
  CString text;
  for (const CDBNoticeConfigData* setting : settings) {
    if (!text.IsEmpty()) text += u",";
    text += setting->ToJson();
  }
  return text;
}

CDBNoticeConfig_VData* CDBNoticeConfig_VList::FindByType(int type) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBNoticeConfig_VData*>(GetNext(pos));
    if (setting != nullptr && setting->nType == type) return setting;
  }
  return nullptr;
}

CDBSysNotices::CDBSysNotices() {
  CDBSysNotices::Reset();
  CDBSysNotices::RegisterFields();
}

void CDBSysNotices::Reset() {
  LOOM_RESET_FIELDS(LOOM_SYS_NOTICE_FIELDS);
  m_bFlag = 0;
}

void CDBSysNotices::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SYS_NOTICE_FIELDS); }

void CDBSysNotices::Copy(const CDBSysNotices& other) {
  CopyFrom(&other);
  m_bFlag = 0;
}

int CDBSysNoticesList::RequestCount() {
  const int count = DBRequestCount(u"/basic/notices/get/list/count", CString());
  // A negative count means no usable answer and becomes 0, so the page size built from it is never
  // below 0.
  return count > 0 ? count : 0;
}

BOOL CDBSysNoticesList::RequestPage() {
  DeleteAll();
  // The count has to come first because it becomes the page size: 37 notices give
  // "nPage=1&nSize=37", which fits them all on page 1.
  const int size = RequestCount();
  CString query;
  query.Format(u"nPage=%d&nSize=%d", 1, size);
  return DBRequestList(u"/basic/notices/get/list", this, GetElementClass(), query);
}
