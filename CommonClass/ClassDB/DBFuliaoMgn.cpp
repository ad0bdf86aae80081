#include "DBFuliaoMgn.h"

#include <memory>

#include "DBRequests.h"
#include "Decimal.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBFuliaoMgnData, CDataMid)

namespace {
constexpr char16_t kListPath[] = u"/basic/material/list";

BOOL Refused(const CDBFuliaoMgnData& accessory) {
  return accessory.cUCode.IsEmpty() || accessory.ID < 0 || accessory.cFuliaoNo.IsEmpty();
}
}  // namespace

CDBFuliaoMgnData::CDBFuliaoMgnData() {
  CDBFuliaoMgnData::Reset();
  CDBFuliaoMgnData::RegisterFields();
}

void CDBFuliaoMgnData::Reset() { LOOM_RESET_FIELDS(LOOM_FULIAO_FIELDS); }

void CDBFuliaoMgnData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FULIAO_FIELDS); }

BOOL CDBFuliaoMgnData::RequestAdd() {
  if ((cFuliaoNo.IsEmpty() && bAutoCode == 0) || cUCode.IsEmpty()) return FALSE;
  const std::unique_ptr<CDataMid> stored(
      HttpPostGetObject(u"/basic/material/add", ToJson(), RUNTIME_CLASS(CDBFuliaoMgnData), CString(), TRUE));
  if (!stored) return FALSE;
  CopyFrom(stored.get());
  return TRUE;
}

BOOL CDBFuliaoMgnData::RequestUpdate() {
  if (Refused(*this)) return FALSE;
  return HttpPost(u"/basic/material/update", ToJson(), CString(), TRUE);
}

BOOL CDBFuliaoMgnData::RequestDelete() {
  if (Refused(*this)) return FALSE;
  return HttpPost(u"/basic/material/delete", ToJson(),
                  HttpQueryParam(u"cFuliaoNo", cFuliaoNo) + HttpQueryParam(u"ID", ID), TRUE);
}

void CDBFuliaoMgnData::RequestByNo(const CString& number) {
  CDBFuliaoMgnList list;
  if (!HttpGetList(kListPath, &list, RUNTIME_CLASS(CDBFuliaoMgnData), HttpQueryParam(u"cFuliaoNo", number), TRUE,
                   CString()))
    return;
  for (int i = 0; i < list.GetCount(); ++i) {
    const CDBFuliaoMgnData* listed = list.GetAtIndex(i);
    if (listed != nullptr && listed->cFuliaoNo == number) CopyFrom(listed);
  }
}

void CDBFuliaoMgnData::RequestSyncRecords(const CString& number) {
  if (!HttpPost(u"/basic/material/synchronization/records", CString(), HttpQueryParam(u"cFuliaoNo", number), TRUE))
    UiHooks::Tip(u"同步辅料出入库记录失败！", 1, 2000);
}

void CDBFuliaoMgnData::FromTableRow(const GridRowMap& row) {
  Reset();
  const struct {
    const char16_t* name;
    CString CDBFuliaoMgnData::*member;
  } texts[] = {
      {u"cFuliaoNo", &CDBFuliaoMgnData::cFuliaoNo},
      {u"cName", &CDBFuliaoMgnData::cName},
      {u"cBigCategory", &CDBFuliaoMgnData::cBigCategory},
      {u"cMidCategory", &CDBFuliaoMgnData::cMidCategory},
      {u"cSmallCategory", &CDBFuliaoMgnData::cSmallCategory},
      {u"cColor", &CDBFuliaoMgnData::cColor},
      {u"cComposition", &CDBFuliaoMgnData::cComposition},
      {u"cCompany", &CDBFuliaoMgnData::cCompany},
      {u"cSupplier", &CDBFuliaoMgnData::cSupplier},
      {u"cCreateTime", &CDBFuliaoMgnData::cCreateTime},
      {u"cMainPic", &CDBFuliaoMgnData::cMainPic},
      {u"cLocation", &CDBFuliaoMgnData::cLocation},
  };
  for (const auto& [key, cell] : row) {
    if (key == u"ID") {
      ID = DBLeadingInt64(cell.m_strText);
    } else if (key == u"fUnitPrice") {
      fUnitPrice = DBLeadingReal(cell.m_strText);
    } else {
      for (const auto& field : texts)
        if (key == field.name) this->*field.member = cell.m_strText;
    }
  }
  cUCode = GetHttpSessionValues().strFactoryCode;
}

BOOL CDBFuliaoMgnList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

void CDBFuliaoMgnList::ToTableRows(GridTableMap& rows) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* a = dynamic_cast<const CDBFuliaoMgnData*>(GetNext(pos));
    if (a == nullptr) continue;
    GridRowMap& row = rows[FuliaoNextRow(rows)];
    CString id;
    id.Format(u"%lld", a->ID);
    GridRowSetCell(row, u"ID", id);
    GridRowSetCell(row, u"cFuliaoNo", a->cFuliaoNo);
    GridRowSetCell(row, u"cName", a->cName);
    GridRowSetCell(row, u"cBigCategory", a->cBigCategory);
    GridRowSetCell(row, u"cMidCategory", a->cMidCategory);
    GridRowSetCell(row, u"cSmallCategory", a->cSmallCategory);
    GridRowSetCell(row, u"cColor", a->cColor);
    GridRowSetCell(row, u"cComposition", a->cComposition);
    GridRowSetCell(row, u"cCompany", a->cCompany);
    GridRowSetCell(row, u"fUnitPrice", FuliaoMoneyText(a->fUnitPrice));
    GridRowSetCell(row, u"cSupplier", a->cSupplierName.IsEmpty() ? a->cSupplier : a->cSupplierName);
    GridRowSetCell(row, u"cCreateTime", a->cCreateTime);
    GridRowSetCell(row, u"cLocation", a->cLocation);
    GridRowSetCell(row, u"cMainPic", a->cMainPic, 0, kFuliaoPictureCell);
  }
}

std::int64_t FuliaoNextRow(const GridTableMap& rows) { return static_cast<std::int64_t>(rows.size()); }

CString FuliaoMoneyText(double value) { return ExactMoneyText(value); }
