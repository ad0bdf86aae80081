/*
 * Keeps accessory master records in step with the service and converts them to and from grid rows.
 * A record is checked locally before it is added, changed or deleted, and is then sent whole as
 * JSON. An added record takes over what the service stored, and a look-up by number copies in an
 * exact match. The row number and money helpers at the end also serve the stock and movement rows.
 */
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

// The common guard of change and delete. ID 0 passes; only a negative one is refused.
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
  // An empty number is allowed only when bAutoCode is set, because the service then gives the
  // number; the factory code is needed in both cases.
  if ((cFuliaoNo.IsEmpty() && bAutoCode == 0) || cUCode.IsEmpty()) return FALSE;
  const std::unique_ptr<CDataMid> stored(
      HttpPostGetObject(u"/basic/material/add", ToJson(), RUNTIME_CLASS(CDBFuliaoMgnData), CString(), TRUE));
  // Without a stored record this one stays as the user filled it in, so the same input can be sent
  // again.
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
  // The reply goes into a local list, so this record is untouched until an exact match is found.
  CDBFuliaoMgnList list;
  if (!HttpGetList(kListPath, &list, RUNTIME_CLASS(CDBFuliaoMgnData), HttpQueryParam(u"cFuliaoNo", number), TRUE,
                   CString()))
    return;
  for (int i = 0; i < list.GetCount(); ++i) {
    // The comparison is needed because the reply is a list and may hold other numbers. There is no
    // break, so a later exact match overwrites an earlier one.
    const CDBFuliaoMgnData* listed = list.GetAtIndex(i);
    if (listed != nullptr && listed->cFuliaoNo == number) CopyFrom(listed);
  }
}

// Changes nothing in this record; success is silent and only a failure is shown.
void CDBFuliaoMgnData::RequestSyncRecords(const CString& number) {
  if (!HttpPost(u"/basic/material/synchronization/records", CString(), HttpQueryParam(u"cFuliaoNo", number), TRUE))
    UiHooks::Tip(u"同步辅料出入库记录失败！", 1, 2000);
}

void CDBFuliaoMgnData::FromTableRow(const GridRowMap& row) {
  // Fields without a cell in the row must fall back to their defaults, or values of the previously
  // read row would remain.
  Reset();
  // Pairs each text column with its member, so a new text column needs just one more entry. ID and
  // fUnitPrice are numbers and are parsed separately below; cells under other names are ignored.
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
  // Must come after Reset, which clears it. No cell supplies the factory code, and without one
  // Refused would block a later change or delete.
  cUCode = GetHttpSessionValues().strFactoryCode;
}

BOOL CDBFuliaoMgnList::RequestList() { return DBRequestList(kListPath, this, GetElementClass(), CString()); }

namespace {

using Accessory = CDBFuliaoMgnData;

// An accessory row: a copy of the blank row, written in one walk over its cells.
const GridRecordLayout<Accessory, 14>& AccessoryRowLayout() {
  static const GridRecordLayout<Accessory, 14> layout(
      {{
          {u"ID", [](const Accessory& a) { return IntText(a.ID); }},
          {u"cFuliaoNo", [](const Accessory& a) { return a.cFuliaoNo; }},
          {u"cName", [](const Accessory& a) { return a.cName; }},
          {u"cBigCategory", [](const Accessory& a) { return a.cBigCategory; }},
          {u"cMidCategory", [](const Accessory& a) { return a.cMidCategory; }},
          {u"cSmallCategory", [](const Accessory& a) { return a.cSmallCategory; }},
          {u"cColor", [](const Accessory& a) { return a.cColor; }},
          {u"cComposition", [](const Accessory& a) { return a.cComposition; }},
          {u"cCompany", [](const Accessory& a) { return a.cCompany; }},
          {u"fUnitPrice", [](const Accessory& a) { return FuliaoMoneyText(a.fUnitPrice); }},
          {u"cSupplier", [](const Accessory& a) { return a.cSupplierName.IsEmpty() ? a.cSupplier : a.cSupplierName; }},
          {u"cCreateTime", [](const Accessory& a) { return a.cCreateTime; }},
          {u"cLocation", [](const Accessory& a) { return a.cLocation; }},
          {u"cMainPic", [](const Accessory& a) { return a.cMainPic; }},
      }},
      [](GridRowMap& row) { row[u"cMainPic"].m_byCellKind = kFuliaoPictureCell; });
  return layout;
}

}  // namespace

void CDBFuliaoMgnList::ToTableRows(GridTableMap& rows) const {
  const auto& layout = AccessoryRowLayout();
  // GetNext moves pos on before the type check, so skipping a record of another class cannot stall
  // the loop.
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* a = dynamic_cast<const CDBFuliaoMgnData*>(GetNext(pos));
    if (a == nullptr) continue;
    // insert_or_assign stores a copy of the blank row and gives access to it; Fill then writes
    // into that stored copy, leaving the shared blank row unchanged.
    layout.Fill(rows.insert_or_assign(FuliaoNextRow(rows), layout.blank).first->second, *a);
  }
}

// Relies on rows numbered from 0 without gaps: rows 0, 1 and 2 give 3. With only rows 1 and 2
// present the result would be 2, a number already taken.
std::int64_t FuliaoNextRow(const GridTableMap& rows) { return static_cast<std::int64_t>(rows.size()); }

// The one money format for master, stock and movement rows; a change here shows in all three
// grids.
CString FuliaoMoneyText(double value) { return ExactMoneyText(value); }
