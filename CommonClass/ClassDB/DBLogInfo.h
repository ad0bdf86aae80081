// The local operation log entry in the tagged record format, and the
// code-numbering rule record. Neither travels in the service's JSON.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "DateTime.h"

class CDBLogInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBLogInfoData)
 public:
  static constexpr int kDataType = 20;

  CDBLogInfoData();
  // Every member empty or 0, the date the current local time.
  void Reset() override;
  // The base record part, then the seven archived fields and the end tag.
  // Reading skips unknown tags (a text by its archive length) and stops at
  // the end tag, a damaged tag or the tag limit.
  void Serialize(CArchive& ar) override;

  int m_nLogID = 0;       // "THELOGID"
  CString m_strCategory;  // "TLOGCATE"
  CString m_strType;      // "TLOGTYPE"
  COleDateTime m_dtDate;  // "TLOGDATE"
  CString m_strCode;      // "TLOGCODE"
  CString m_strMaker;     // "LOGMAKER"
  CString m_strLocation;  // "LOACTION"
  CString m_strExtra[4];  // in memory only
};

class CDBLogInfoList : public CDataListMid {
  DECLARE_DYNCREATE(CDBLogInfoList)
};

// A code-numbering rule; its archive form is the base record's.
class CDBCodeRuleData : public CDataMid {
  DECLARE_DYNCREATE(CDBCodeRuleData)
 public:
  static constexpr int kDataType = 28;

  CDBCodeRuleData();
  void Reset() override;

  long long m_nRuleId = 0;
  CString m_strName;
  CString m_strPrefix;
  CString m_strDateFormat;
  int m_nSerialLength = 0;
  CString m_strSeparator;
  int m_nCurrentSerial = 0;
  int m_nResetCycle = 0;
  CString m_strMemo;
};
