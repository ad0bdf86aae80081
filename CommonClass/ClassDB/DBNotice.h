// Notice settings (whether and when users are reminded, per notice type and
// user) and the system notices the service publishes to every client.
#pragma once

#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_NOTICE_BASIC_FIELDS(F) \
  F(int, nType, 0)                  \
  F(int, bNotify, 0)                \
  F(int, nTime, 0)                  \
  F(int, nDay, 1)                   \
  F(CString, cUCode, u"")           \
  F(int, UID, 0)

// What both notice setting records hold.
class CDBNoticeBasic : public CDataMid {
  DECLARE_DYNAMIC(CDBNoticeBasic)
 public:
  CDBNoticeBasic();
  void Reset() override;

  long long ID = 0;
  LOOM_DECLARE_FIELDS(LOOM_NOTICE_BASIC_FIELDS)
};

// A notice setting as the client sends it: no id member.
class CDBNoticeConfigData : public CDBNoticeBasic {
  DECLARE_DYNCREATE(CDBNoticeConfigData)
 public:
  CDBNoticeConfigData();
  void RegisterFields() override;
  void Copy(const CDBNoticeConfigData& other);
};

#define LOOM_NOTICE_CONFIG_V_OWN_FIELDS(F) F(CString, cUserName, u"")
#define LOOM_NOTICE_CONFIG_V_FIELDS(F) \
  F(long long, ID, 0)                  \
  LOOM_NOTICE_BASIC_FIELDS(F)          \
  LOOM_NOTICE_CONFIG_V_OWN_FIELDS(F)

// A notice setting as the service lists it, with its id and the user's name.
class CDBNoticeConfig_VData : public CDBNoticeBasic {
  DECLARE_DYNCREATE(CDBNoticeConfig_VData)
 public:
  CDBNoticeConfig_VData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBNoticeConfig_VData& other);

  LOOM_DECLARE_FIELDS(LOOM_NOTICE_CONFIG_V_OWN_FIELDS)
  CString m_strExtra;  // not sent or read
};

class CDBNoticeConfig_VList : public CTDataListMid<CDBNoticeConfig_VList, CDBNoticeConfig_VData> {
 public:
  // GET "/basic/notice/list": the list emptied, then the service's settings.
  BOOL RequestList();
  // POST "/basic/notice/save" with "[settings]"; TRUE on success.
  static BOOL RequestSave(const CString& settings);
  // The settings text of RequestSave: each setting's JSON joined with ",".
  static CString SettingsText(const std::vector<const CDBNoticeConfigData*>& settings);
  // The first setting of that type, or null.
  CDBNoticeConfig_VData* FindByType(int type) const;
};

#define LOOM_SYS_NOTICE_FIELDS(F) \
  F(int, ID, 0)                   \
  F(int, nType, 0)                \
  F(CString, hyperlink, u"")      \
  F(CString, title, u"")          \
  F(CString, message, u"")        \
  F(CString, update_time, u"")

// A notice the service publishes; its id keys the local read marks.
class CDBSysNotices : public CDataMid {
  DECLARE_DYNCREATE(CDBSysNotices)
 public:
  CDBSysNotices();
  void Reset() override;
  void RegisterFields() override;
  // Every field and the base part; the flag is cleared, not copied.
  void Copy(const CDBSysNotices& other);

  LOOM_DECLARE_FIELDS(LOOM_SYS_NOTICE_FIELDS)
  int m_bFlag = 0;  // not sent or read
};

class CDBSysNoticesList : public CTDataListMid<CDBSysNoticesList, CDBSysNotices> {
 public:
  // The number of notices on the service; 0 when no answer came.
  static int RequestCount();
  // Every notice: the count first, then page 1 of that size (also for a count of 0).
  BOOL RequestPage();
};
