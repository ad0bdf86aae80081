// The factory's global settings: name and value pairs kept on the service.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_GLOBALSET_FIELDS(F) \
  F(int, ID, -1)                 \
  F(CString, myName, u"")        \
  F(CString, myValue, u"")       \
  F(CString, myMemo, u"")        \
  F(CString, cUCode, u"")

class CDBGlobalSetData : public CDataMid {
  DECLARE_DYNCREATE(CDBGlobalSetData)
 public:
  CDBGlobalSetData();
  void Reset() override;
  void RegisterFields() override;

  // Sets the field of that exact JSON name; FALSE, changing nothing, for
  // another name.
  BOOL SetFieldByName(const CString& field, const CString& text);

  // The service's value of the setting, untrimmed; empty when there is none
  // or the request failed.
  static CString RequestValue(const CString& name);
  // Creates or updates the setting by its name.
  static BOOL RequestUpdate(const CString& name, const CString& factoryCode, const CString& value, const CString& memo);
  static BOOL RequestUpdateInt(const CString& name, const CString& factoryCode, int value, const CString& memo);
  static BOOL RequestById(long long id);
  // POSTs the record as a setting of a new name; TRUE when the service took it.
  BOOL RequestAdd() const;
  // Sends the time of day at which the demo data is reset (escaped). 1 when the service took it,
  // with its answer in text; 0 when it refused, with its message; -1 when no reply came.
  static int RequestDemoResetTime(const CString& time, CString& text);

  LOOM_DECLARE_FIELDS(LOOM_GLOBALSET_FIELDS)
};

class CDBGlobalSetList : public CTDataListMid<CDBGlobalSetList, CDBGlobalSetData> {
 public:
  static CDBGlobalSetList* GetShared();

  // An empty name asks for every setting of the factory.
  BOOL RequestList(const CString& name);

  // The name trimmed; the first match's value trimmed, else the default as given.
  CString GetValue(const CString& name, const CString& defaultValue) const;
  // As GetValue; a match converts as _wtoi does (0 without leading digits).
  int GetIntValue(const CString& name, int defaultValue) const;
  CDBGlobalSetData* FindByName(const CString& name) const;  // exact, not trimmed
  void AddCopy(const CDBGlobalSetData& setting);
  // POSTs the settings as one array by ID ("[]" when empty); TRUE when the service took them.
  BOOL RequestUpdateList() const;

 private:
  const CDBGlobalSetData* FindTrimmed(const CString& name) const;
};
