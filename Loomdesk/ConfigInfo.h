// The saved login accounts: one record per account that logged in on this
// machine, kept in "ConfigSvr.dat" in the tagged record format. The most
// recent login is the last element.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"

class CAccountSecret;

class CConfigInfo : public CDataMid {
  DECLARE_SERIAL(CConfigInfo)
 public:
  CConfigInfo();
  ~CConfigInfo() override = default;

  void Reset() override;  // no JSON fields; the data type number stays -1
  void Copy(const CConfigInfo& other);
  // The base part, then USERDEFI, USERNAME, USERPWSD, REMEPWSD, AUTOLOGO,
  // DATANAME, HTTPMODE, NAMEUSER and the end tag.
  void Serialize(CArchive& ar) override;

  // The login id as typed (USERNAME holds its Base64).
  CString GetLoginId() const;

  CString cUserDefine;  // USERDEFI, written empty
  CString cUserName;    // USERNAME: Base64 of the trimmed login id (ANSI)
  CString cPassword;    // USERPWSD: protected password, or empty
  int nRemember;        // REMEPWSD
  int nAutoLogin;       // AUTOLOGO
  CString cDataName;    // DATANAME: factory code
  int nHttpMode;        // HTTPMODE, written 1
  CString cNameUser;    // NAMEUSER: display name
};

class CConfigInfoList : public CDataListMid {
  DECLARE_SERIAL(CConfigInfoList)
 public:
  // The tag "CONGLIST" with the elements, then the end tag.
  void Serialize(CArchive& ar) override;

  CConfigInfo* GetAt(int index) const { return dynamic_cast<CConfigInfo*>(GetAtIndex(index)); }
  void AddCopy(const CConfigInfo& record);

  // Records a successful login: the first element with the same display
  // name, factory code and stored login id is removed and the new one is
  // appended. The password is kept only when `remember` is set.
  void RecordLogin(CAccountSecret& secret, const CString& displayName, const CString& factoryCode,
                   const CString& loginId, const CString& password, BOOL remember, BOOL autoLogin);
  // Drop-list position `position` is list index count - 1 - position; FALSE
  // when no element lies there.
  BOOL DeleteAtDropPosition(int position);
  // AUTOLOGO off in every element of the login id and factory code (case of
  // the factory code ignored); the number changed.
  int ClearAutoLogin(const CString& loginId, const CString& factoryCode);
  // Drops the elements whose password is protected with another key, so that
  // accounts of another user are never offered; the number dropped.
  int DropForeign(CAccountSecret& secret);
};
