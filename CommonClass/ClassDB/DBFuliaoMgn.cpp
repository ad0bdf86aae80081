#include "DBFuliaoMgn.h"

#include <array>
#include <memory>
#include <vector>

#include "DBRequests.h"
#include "Decimal.h"
#include "GridCellPlaces.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "TextConvert.h"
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

namespace {

constexpr int kAccessoryCells = 14;

// An accessory row: a copy of the blank row, written in one walk over its cells.
const GridRowLayout<kAccessoryCells>& AccessoryRowLayout() {
  static const GridRowLayout<kAccessoryCells> layout(
      {u"ID", u"cFuliaoNo", u"cName", u"cBigCategory", u"cMidCategory", u"cSmallCategory", u"cColor", u"cComposition",
       u"cCompany", u"fUnitPrice", u"cSupplier", u"cCreateTime", u"cLocation", u"cMainPic"},
      [](GridRowMap& row) { row[u"cMainPic"].m_byCellKind = kFuliaoPictureCell; });
  return layout;
}

}  // namespace

void CDBFuliaoMgnList::ToTableRows(GridTableMap& rows) const {
  const auto& layout = AccessoryRowLayout();
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* a = dynamic_cast<const CDBFuliaoMgnData*>(GetNext(pos));
    if (a == nullptr) continue;
    // The texts in the order of the layout's ids from cFuliaoNo to cCompany, then from cCreateTime.
    const CString* own[] = {&a->cFuliaoNo,      &a->cName,  &a->cBigCategory, &a->cMidCategory,
                            &a->cSmallCategory, &a->cColor, &a->cComposition, &a->cCompany};
    const CString* late[] = {&a->cCreateTime, &a->cLocation, &a->cMainPic};
    GridRowMap& row = rows.insert_or_assign(FuliaoNextRow(rows), layout.blank).first->second;
    auto cell = row.begin();
    for (const int place : layout.places) {
      CString& text = (cell++)->second.m_strText;
      if (place == 0)
        text = IntText(a->ID);
      else if (place <= 8)
        text = *own[place - 1];
      else if (place == 9)
        text = FuliaoMoneyText(a->fUnitPrice);
      else if (place == 10)
        text = a->cSupplierName.IsEmpty() ? a->cSupplier : a->cSupplierName;
      else
        text = *late[place - 11];
    }
  }
}

std::int64_t FuliaoNextRow(const GridTableMap& rows) { return static_cast<std::int64_t>(rows.size()); }

CString FuliaoMoneyText(double value) { return ExactMoneyText(value); }
