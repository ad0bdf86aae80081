#include "DBFaDanFang.h"

#include <rapidjson/stringbuffer.h>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "VyjsonWrite.h"

IMPLEMENT_DYNCREATE(CDBFaDanFangData, CDataMid)
IMPLEMENT_DYNCREATE(CDBFactoryListData, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/fadanfang/get/list";

void MoneyCell(GridRowMap& row, const CString& field, double value) {
  GridRowSetCellFormat2(field, row, 2, 0, u"%.2f", value);
}
}  // namespace

// ---- CDBFaDanFangData ---------------------------------------------------------

CDBFaDanFangData::CDBFaDanFangData() {
  CDBFaDanFangData::Reset();
  CDBFaDanFangData::RegisterFields();
}

void CDBFaDanFangData::Reset() { LOOM_RESET_FIELDS(LOOM_FADANFANG_FIELDS); }

void CDBFaDanFangData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FADANFANG_FIELDS); }

BOOL CDBFaDanFangData::RequestAdd() {
  const long long id = DBRequestNewId(u"/basic/fadanfang/add", ToJson());
  if (id <= 0) return FALSE;
  ID = id;
  return TRUE;
}

BOOL CDBFaDanFangData::RequestUpdate() const { return DBRequestSave(u"/basic/fadanfang/update", *this); }

BOOL CDBFaDanFangData::RequestByName(const CString& name) {
  if (name.IsEmpty()) return FALSE;
  CDBFaDanFangList found;
  DBRequestList(kListPath, &found, found.GetElementClass(), HttpQueryParam(u"cCusName", name));
  const CDBFaDanFangData* issuer = DBFindByText<CDBFaDanFangData>(found, &CDBFaDanFangData::cCusName, name);
  if (issuer == nullptr) return FALSE;
  CopyFrom(issuer);
  return TRUE;
}

BOOL CDBFaDanFangData::NameExists() const {
  CDBFaDanFangList all;
  all.RequestList();
  CString name = cCusName;
  name.Trim();
  if (name.IsEmpty()) return FALSE;
  // The record itself (same id, when it is updated) is no duplicate.
  return DBFindFirst<CDBFaDanFangData>(all,
                                       [&](const CDBFaDanFangData& other) {
                                         return other.cCusName == name && (ID <= 0 || other.ID != ID);
                                       }) != nullptr
             ? TRUE
             : FALSE;
}

BOOL CDBFaDanFangData::ToTableRow(const CDBFaDanFangData* issuer, GridRowMap& row) {
  if (issuer == nullptr) return FALSE;
  const CDBFaDanFangData& r = *issuer;
  DBRowIdCell(row, u"ID", r.ID);
  DBRowTextCell(row, u"cCusCode", r.cCusCode);
  DBRowTextCell(row, u"cCusName", r.cCusName);
  DBRowTextCell(row, u"cCusPhone", r.cCusPhone);
  DBRowTextCell(row, u"cCusMemo", r.cCusMemo);
  MoneyCell(row, u"fYuE", r.fYuE);
  DBRowFlagCell(row, u"bDeleted", r.bDeleted != 0);
  DBRowTextCell(row, u"cOAUcode", r.cOAUcode);
  DBRowFlagCell(row, u"bOurFactory", r.bOurFactory != 0);
  DBRowIntCell(row, u"iLevel", r.iLevel);
  DBRowMoneyCell(row, u"fSumFHJE", r.fSumFHJE);
  DBRowTextCell(row, u"cAddr", r.cAddr);
  DBRowFlagCell(row, u"iAllowLogin", r.iAllowLogin != 0);
  DBRowTextCell(row, u"cLoginAccount", r.cLoginAccount);
  // Only the mask, when there is a password: the list keeps what the service sent.
  GridRowSetCell(row, u"cLoginPassword", r.cLoginPassword.IsEmpty() ? CString() : CString(kGridSecretMask), 0,
                 kGridCellKindSecret);
  return TRUE;
}

// ---- CDBFaDanFangList ---------------------------------------------------------

CDBFaDanFangList* CDBFaDanFangList::GetShared() { return DBSharedList<CDBFaDanFangList>(); }

BOOL CDBFaDanFangList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

CString CDBFaDanFangList::SetInvalidBody(const std::vector<long long>& ids, int bdeleted, const CString& factoryCode) {
  vyjson::CVyjsonWrite body;
  body.AddNode(std::make_unique<vyjson::_vyjsonInt_>(u"bdeleted", bdeleted));
  body.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"cucode", factoryCode));
  vyjson::CVyjsonWrite* list = body.AddArray(u"ids");
  for (const long long id : ids) {
    CString text;
    text.Format(u"%lld", id);
    list->AddNode(std::make_unique<vyjson::_vyjsonString_>(CString(), text));
  }
  return body.JsonText();
}

BOOL CDBFaDanFangList::RequestSetInvalid(const std::vector<long long>& ids, int bdeleted) {
  return HttpPost(u"/basic/fadanfang/invalid", SetInvalidBody(ids, bdeleted, GetHttpSessionValues().strFactoryCode),
                  CString(), TRUE);
}

BOOL CDBFaDanFangList::RequestTableRows(GridTableMap& rows, int bDeleted) {
  rows.clear();
  if (!RequestList()) return FALSE;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* issuer = dynamic_cast<const CDBFaDanFangData*>(GetNext(pos));
    if (issuer == nullptr || issuer->bDeleted != bDeleted) continue;
    GridRowMap row;
    CDBFaDanFangData::ToTableRow(issuer, row);
    const auto number = static_cast<std::int64_t>(rows.size());
    rows.emplace(number, std::move(row));
  }
  return TRUE;
}

int CDBFaDanFangList::IsOurFactoryCode(const CString& code) {
  CDBFaDanFangList all;
  if (!all.RequestList()) return 0;
  const CDBFaDanFangData* issuer = DBFindByText<CDBFaDanFangData>(all, &CDBFaDanFangData::cCusCode, code);
  return issuer != nullptr ? issuer->bOurFactory : 0;
}

void CDBFaDanFangList::GetOurFactory(CString& name, CString& code) {
  CDBFaDanFangList all;
  all.RequestList();
  for (POSITION pos = all.GetHeadPosition(); pos != nullptr;) {
    const auto* issuer = dynamic_cast<const CDBFaDanFangData*>(all.GetNext(pos));
    if (issuer == nullptr || issuer->bOurFactory == 0) continue;
    name = issuer->cCusName;
    code = issuer->cCusCode;
  }
}

void CDBFaDanFangList::GetOwnFactoryIssuer(CString& name, CString& code) {
  name.Empty();
  code.Empty();
  GetOurFactory(name, code);
}

CDBFaDanFangData* CDBFaDanFangList::FindByName(const CString& name) const {
  CString key = name;
  key.Trim();
  return DBFindByText<CDBFaDanFangData>(*this, &CDBFaDanFangData::cCusName, key);
}

// ---- CDBFactoryListData -------------------------------------------------------

CDBFactoryListData::CDBFactoryListData() {
  CDBFactoryListData::Reset();
  CDBFactoryListData::RegisterFields();
}

void CDBFactoryListData::Reset() {
  LOOM_RESET_FIELDS(LOOM_FACTORY_FIELDS);
  SetDataType(DataType);
}

void CDBFactoryListData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FACTORY_FIELDS); }

void CDBFactoryListData::Copy(const CDBFactoryListData& other) { CDataMid::CopyFrom(&other); }

CDBFactoryListData* CDBFactoryListData::GetShared() {
  static const auto shared = std::make_shared<CDBFactoryListData>();
  return shared.get();
}

BOOL CDBFactoryListData::RequestInfo() {
  const auto got = DBRequestObject(u"/basic/factory/info", RUNTIME_CLASS(CDBFactoryListData), CString());
  const auto* factory = dynamic_cast<const CDBFactoryListData*>(got.get());
  if (factory == nullptr) return FALSE;
  Copy(*factory);
  return TRUE;
}

BOOL CDBFactoryListData::RequestUpdate() const { return DBRequestSave(u"/basic/factory/update", *this); }

CDBFaDanFangData* CDBFaDanFangList::FindByCode(const CString& code) const {
  return DBFindByText<CDBFaDanFangData>(*this, &CDBFaDanFangData::cCusCode, code);
}
