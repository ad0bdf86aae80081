/*
 * Reads and writes name and value settings over HTTP. The single-setting calls build a record or a
 * short-lived list, send it and return the outcome. A CDBGlobalSetList is filled by RequestList or
 * AddCopy and then answers lookups from memory, so it must be filled before GetValue, GetIntValue
 * or FindByName can find anything. The two getters share a trimming lookup, while FindByName
 * compares the name exactly as given.
 */
#include "DBGlobalSet.h"

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBGlobalSetData, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/global/config/get/list";
}

CDBGlobalSetData::CDBGlobalSetData() {
  CDBGlobalSetData::Reset();
  CDBGlobalSetData::RegisterFields();
}

void CDBGlobalSetData::Reset() { LOOM_RESET_FIELDS(LOOM_GLOBALSET_FIELDS); }

void CDBGlobalSetData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_GLOBALSET_FIELDS); }

BOOL CDBGlobalSetData::SetFieldByName(const CString& field, const CString& text) {
  if (field == u"ID") {
    // _wtoi stores 0 for text without leading digits, and the call still returns TRUE.
    ID = _wtoi(text);
  } else if (field == u"myName") {
    myName = text;
  } else if (field == u"myValue") {
    myValue = text;
  } else if (field == u"myMemo") {
    myMemo = text;
  } else if (field == u"cUCode") {
    cUCode = text;
  } else {
    return FALSE;
  }
  return TRUE;
}

CString CDBGlobalSetData::RequestValue(const CString& name) {
  CDBGlobalSetList settings;
  settings.RequestList(name);
  // The pointer leads into the local list, which ends with this call, so the value is returned as
  // a CString of its own.
  const CDBGlobalSetData* found = settings.FindByName(name);
  return found != nullptr ? found->myValue : CString();
}

BOOL CDBGlobalSetData::RequestUpdate(const CString& name, const CString& factoryCode, const CString& value,
                                     const CString& memo) {
  CDBGlobalSetData setting;
  // The setting is identified by its name here, so ID carries only the field's default.
  setting.ID = -1;
  setting.myName = name;
  setting.myValue = value;
  setting.myMemo = memo;
  setting.cUCode = factoryCode;
  return DBRequestSave(u"/basic/global/config/update", setting);
}

BOOL CDBGlobalSetData::RequestUpdateInt(const CString& name, const CString& factoryCode, int value,
                                        const CString& memo) {
  CString text;
  text.Format(u"%d", value);
  return RequestUpdate(name, factoryCode, text, memo);
}

BOOL CDBGlobalSetData::RequestById(long long id) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(kListPath, HttpQueryParam(u"id", id), TRUE, CString()));
  return result && result->IsSuccess() ? TRUE : FALSE;
}

CDBGlobalSetList* CDBGlobalSetList::GetShared() { return DBSharedList<CDBGlobalSetList>(); }

BOOL CDBGlobalSetData::RequestAdd() const { return DBRequestSave(u"/basic/global/config/add", *this); }

int CDBGlobalSetData::RequestDemoResetTime(const CString& time, CString& text) {
  const std::unique_ptr<CStandardResult> result =
      DBRequestPostResult(u"/basic/global/config/resettime", CString(), HttpQueryParam(u"cTime", time));
  // No reply and a reply without a code both give -1, and text then keeps what the caller had in
  // it.
  if (!result || result->code.IsEmpty()) return -1;
  text = result->IsSuccess() ? result->data : result->mesg;
  return result->IsSuccess() ? 1 : 0;
}

BOOL CDBGlobalSetList::RequestUpdateList() const {
  return HttpPost(u"/basic/global/config/update/list", ToJson(), CString(), TRUE);
}

BOOL CDBGlobalSetList::RequestList(const CString& name) {
  // The key goes also with an empty name: that asks for every setting.
  return DBRequestList(kListPath, this, GetElementClass(), u"&Name=" + UrlEscape(name));
}

const CDBGlobalSetData* CDBGlobalSetList::FindTrimmed(const CString& name) const {
  // Only the searched key is trimmed, not the stored names: " a " finds a setting named "a", but
  // not one stored as " a ".
  CString key = name;
  key.Trim();
  return DBFindFirst<CDBGlobalSetData>(*this, [&](const CDBGlobalSetData& setting) { return setting.myName == key; });
}

CString CDBGlobalSetList::GetValue(const CString& name, const CString& defaultValue) const {
  const CDBGlobalSetData* found = FindTrimmed(name);
  if (found == nullptr) return defaultValue;
  // The default covers a missing setting only; one that exists with a blank value gives an empty
  // string.
  CString value = found->myValue;
  value.Trim();
  return value;
}

int CDBGlobalSetList::GetIntValue(const CString& name, int defaultValue) const {
  const CDBGlobalSetData* found = FindTrimmed(name);
  if (found == nullptr) return defaultValue;
  CString value = found->myValue;
  value.Trim();
  // "12 m" gives 12 and "abc" gives 0, not the default.
  return _wtoi(value);
}

CDBGlobalSetData* CDBGlobalSetList::FindByName(const CString& name) const {
  return DBFindFirst<CDBGlobalSetData>(*this, [&](const CDBGlobalSetData& setting) { return setting.myName == name; });
}

void CDBGlobalSetList::AddCopy(const CDBGlobalSetData& setting) {
  auto copy = std::make_unique<CDBGlobalSetData>();
  copy->CopyFrom(&setting);
  // The unique_ptr holds the copy until it is filled; release then hands the raw pointer to the
  // list.
  AddTail(copy.release());
}
