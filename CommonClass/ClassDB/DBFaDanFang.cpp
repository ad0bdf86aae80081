/*
 * Loads, saves and searches order issuers, turns them into grid rows and keeps the own factory's
 * profile. RequestByName, NameExists and the own-factory queries fetch into a local list of their
 * own, while FindByName and FindByCode search only what their list already holds. For the grid,
 * the cell enum ties together the ids, texts and flags, so a new cell has to be added to each of
 * them. Rows may be made on several threads, so making one only reads its record.
 */
#include "DBFaDanFang.h"

#include <rapidjson/stringbuffer.h>

#include <array>
#include <vector>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "GridRowsSideBySide.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "JsonHelpers.h"
#include "TextConvert.h"
#include "VyjsonWrite.h"

IMPLEMENT_DYNCREATE(CDBFaDanFangData, CDataMid)
IMPLEMENT_DYNCREATE(CDBFactoryListData, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/fadanfang/get/list";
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
  // The reply is searched again for the exact name, so an issuer that merely resembles it is not
  // taken. After a failed request the local list has nothing to match and this record stays as it
  // was.
  const CDBFaDanFangData* issuer = DBFindByText<CDBFaDanFangData>(found, &CDBFaDanFangData::cCusName, name);
  if (issuer == nullptr) return FALSE;
  CopyFrom(issuer);
  return TRUE;
}

BOOL CDBFaDanFangData::NameExists() const {
  CDBFaDanFangList all;
  all.RequestList();
  // Trims a copy, leaving the record's own name unchanged; the fetched names are compared as they
  // came.
  CString name = cCusName;
  name.Trim();
  if (name.IsEmpty()) return FALSE;
  // The record itself (same id, when it is updated) is no duplicate.
  return DBFindFirst<CDBFaDanFangData>(all,
                                       [&](const CDBFaDanFangData& other) {
                                         // With ID 0 the record is not saved yet, so any equal
                                         // name counts. With ID 7, issuer 7 is passed over and
                                         // issuer 9 of the same name is a duplicate.
                                         return other.cCusName == name && (ID <= 0 || other.ID != ID);
                                       }) != nullptr
             ? TRUE
             : FALSE;
}

namespace {

// An issuer row's cells.
enum IssuerCell {
  // Each value is the index of its id in IssuerCellIds and the place the row plan passes on, so
  // both orders must stay equal. kIssuerCells comes last because it serves as the count.
  kIssuerId,
  kIssuerCode,
  kIssuerName,
  kIssuerPhone,
  kIssuerMemo,
  kIssuerBalance,
  kIssuerDeleted,
  kIssuerOAUcode,
  kIssuerOurFactory,
  kIssuerLevel,
  kIssuerShipped,
  kIssuerAddr,
  kIssuerAllowLogin,
  kIssuerLoginAccount,
  kIssuerLoginPassword,
  kIssuerCells
};

const std::array<GridFieldId, kIssuerCells>& IssuerCellIds() {
  static const std::array<GridFieldId, kIssuerCells> ids = {
      u"ID",       u"cCusCode", u"cCusName",    u"cCusPhone",     u"cCusMemo",
      u"fYuE",     u"bDeleted", u"cOAUcode",    u"bOurFactory",   u"iLevel",
      u"fSumFHJE", u"cAddr",    u"iAllowLogin", u"cLoginAccount", u"cLoginPassword"};
  return ids;
}

// The issuer cells in key order; each row's cells are made in place with their texts.
const GridRowPlan& IssuerRowPlan() {
  // Built once, on the first call, and then shared by the rows; initialising a local static is
  // thread-safe in C++.
  static const GridRowPlan plan(std::vector<GridFieldId>(IssuerCellIds().begin(), IssuerCellIds().end()));
  return plan;
}

// The flags of the cell: the id an integer, the balance money, the password a secret.
void PutIssuerCellFlags(int cell, GridRowCell& flags) {
  // Cells not named here keep the flags of a fresh GridRowCell.
  if (cell == kIssuerId) flags.m_byValueType = 1;
  if (cell == kIssuerBalance) flags.m_byValueType = 2;
  if (cell == kIssuerLoginPassword) flags.m_byCellKind = kGridCellKindSecret;
}

CString FlagText(bool value) { return value ? CString(u"是") : CString(u"否"); }

// The cell's text; a member comes as a copy of its own length.
CString IssuerCellText(const CDBFaDanFangData& r, int cell) {
  // The password has no case of its own and ends in the default. A cell added to the enum without
  // a case would land there too and show the mask instead of its value.
  switch (cell) {
    case kIssuerId:
      return IntText(r.ID);
    case kIssuerCode:
      return r.cCusCode;
    case kIssuerName:
      return r.cCusName;
    case kIssuerPhone:
      return r.cCusPhone;
    case kIssuerMemo:
      return r.cCusMemo;
    case kIssuerBalance:
      return DBMoneyText(r.fYuE);
    case kIssuerDeleted:
      return FlagText(r.bDeleted != 0);
    case kIssuerOAUcode:
      return r.cOAUcode;
    case kIssuerOurFactory:
      return FlagText(r.bOurFactory != 0);
    case kIssuerLevel:
      return IntText(r.iLevel);
    case kIssuerShipped:
      return DBMoneyText(r.fSumFHJE);
    case kIssuerAddr:
      return r.cAddr;
    case kIssuerAllowLogin:
      return FlagText(r.iAllowLogin != 0);
    case kIssuerLoginAccount:
      return r.cLoginAccount;
    // Only the mask, when there is a password: the list keeps what the service sent.
    default:
      return r.cLoginPassword.IsEmpty() ? CString() : CString(kGridSecretMask);
  }
}

}  // namespace

BOOL CDBFaDanFangData::ToTableRow(const CDBFaDanFangData* issuer, GridRowMap& row) {
  if (issuer == nullptr) return FALSE;
  const CDBFaDanFangData& r = *issuer;
  // An empty row can be made whole from the plan. Otherwise the cells are offered one by one, so
  // that those already present survive.
  if (row.empty()) {
    row = IssuerRowPlan().Make([&r](std::size_t place, GridRowCell& cell) {
      cell.m_strText = IssuerCellText(r, static_cast<int>(place));
      PutIssuerCellFlags(static_cast<int>(place), cell);
    });
    return TRUE;
  }
  // A row that holds cells already keeps them (the first cell put wins).
  const auto& ids = IssuerCellIds();
  for (int place = 0; place < kIssuerCells; ++place) {
    // Only carries the two flags from PutIssuerCellFlags to GridRowSetCell; its text is not used.
    GridRowCell flags;
    PutIssuerCellFlags(place, flags);
    GridRowSetCell(row, ids[place], IssuerCellText(r, place), flags.m_byValueType, flags.m_byCellKind);
  }
  return TRUE;
}

// ---- CDBFaDanFangList ---------------------------------------------------------

CDBFaDanFangList* CDBFaDanFangList::GetShared() { return DBSharedList<CDBFaDanFangList>(); }

BOOL CDBFaDanFangList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

CString CDBFaDanFangList::SetInvalidBody(const std::vector<long long>& ids, int bdeleted, const CString& factoryCode) {
  vyjson::CVyjsonWrite body;
  body.AddNode(std::make_unique<vyjson::_vyjsonInt_>(u"bdeleted", bdeleted));
  body.AddNode(std::make_unique<vyjson::_vyjsonString_>(u"cucode", factoryCode));
  // The ids go out as JSON strings, unlike bdeleted: 7 and 12 become "7" and "12". Array elements
  // have no key, hence the empty name.
  vyjson::CVyjsonWrite* list = body.AddArray(u"ids");
  for (const long long id : ids) {
    CString text;
    text.Format(u"%lld", id);
    list->AddNode(std::make_unique<vyjson::_vyjsonString_>(CString(), text));
  }
  return body.JsonText();
}

BOOL CDBFaDanFangList::RequestSetInvalid(const std::vector<long long>& ids, int bdeleted) {
  // The factory code is read from the session at the time of the call, so the session must already
  // be set up.
  return HttpPost(u"/basic/fadanfang/invalid", SetInvalidBody(ids, bdeleted, GetHttpSessionValues().strFactoryCode),
                  CString(), TRUE);
}

BOOL CDBFaDanFangList::RequestTableRows(GridTableMap& rows, int bDeleted) {
  // Cleared before the request, so a failed fetch leaves no rows of an earlier one.
  rows.clear();
  if (!RequestList()) return FALSE;
  ToTableRows(rows, bDeleted);
  return TRUE;
}

void CDBFaDanFangList::ToTableRows(GridTableMap& rows, int bDeleted) const {
  // Only the list's nodes are walked here; each record is read by the thread that makes its row.
  std::vector<const CObject*> records;
  records.reserve(static_cast<std::size_t>(GetCount()));
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) records.push_back(GetNext(pos));
  // The threads read the records through pointers the list still owns, so the list must not change
  // until the fill is done.
  GridFillChosenRowsSideBySide(rows, records.size(), [&records, bDeleted](std::size_t index, GridRowMap& row) {
    const auto* issuer = dynamic_cast<const CDBFaDanFangData*>(records[index]);
    // A record that isn't wanted leaves its row empty, the only sign the filler gets to skip it.
    // With bDeleted 0, records flagged 0, 1, 0 give rows 0 and 1.
    if (issuer != nullptr && issuer->bDeleted == bDeleted) CDBFaDanFangData::ToTableRow(issuer, row);
  });
}

// Fetches all issuers on each call. The result is the issuer's flag as stored; a failed fetch and
// an unknown code both give 0.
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
    // The loop goes on after a hit, so a later own factory overwrites an earlier one.
    name = issuer->cCusName;
    code = issuer->cCusCode;
  }
}

void CDBFaDanFangList::GetOwnFactoryIssuer(CString& name, CString& code) {
  // GetOurFactory leaves the texts alone when it finds nothing, so emptying them here keeps a
  // caller's old values from passing for a result.
  name.Empty();
  code.Empty();
  GetOurFactory(name, code);
}

CDBFaDanFangData* CDBFaDanFangList::FindByName(const CString& name) const {
  // Only the key is trimmed; the names in the list are compared as stored.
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

// The fields of this class all come from the macro, so CopyFrom covers them; a member declared
// outside it would have to be copied here.
void CDBFactoryListData::Copy(const CDBFactoryListData& other) { CDataMid::CopyFrom(&other); }

// Made on the first call and kept until the program ends; callers must not delete it. It holds the
// default values until RequestInfo succeeds on it.
CDBFactoryListData* CDBFactoryListData::GetShared() {
  static const auto shared = std::make_shared<CDBFactoryListData>();
  return shared.get();
}

BOOL CDBFactoryListData::RequestInfo() {
  const auto got = DBRequestObject(u"/basic/factory/info", RUNTIME_CLASS(CDBFactoryListData), CString());
  // The cast gives null for a missing reply as well as for an object of another class, so one
  // check covers both before anything is overwritten.
  const auto* factory = dynamic_cast<const CDBFactoryListData*>(got.get());
  if (factory == nullptr) return FALSE;
  Copy(*factory);
  return TRUE;
}

BOOL CDBFactoryListData::RequestUpdate() const { return DBRequestSave(u"/basic/factory/update", *this); }

// The code is not trimmed, unlike the name in FindByName.
CDBFaDanFangData* CDBFaDanFangList::FindByCode(const CString& code) const {
  return DBFindByText<CDBFaDanFangData>(*this, &CDBFaDanFangData::cCusCode, code);
}
