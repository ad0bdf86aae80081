/*
 * Keeps the colour and size cells of processing orders, fetches them from the service and turns
 * them into table rows. A cell has reflected fields from the macro list in the header plus a few
 * members and size maps outside it, which Reset and Copy must handle by hand. The list stores its
 * own copies of cells, and the cells of one colour group share an nRowNo, by which they are found
 * and grouped. The piece requests ask for a single cell by its colours and size.
 */
#include "DBWeavingOrderDetail.h"

#include <set>
#include <string>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBWeavingOrderDetailData, CDataMid)

CDBWeavingOrderDetailData::CDBWeavingOrderDetailData() {
  CDBWeavingOrderDetailData::Reset();
  CDBWeavingOrderDetailData::RegisterFields();
}

// The macro covers only the reflected fields; a member declared outside the list has to be cleared
// here and copied in Copy, or old values survive.
void CDBWeavingOrderDetailData::Reset() {
  LOOM_RESET_FIELDS(LOOM_WEAVING_ORDER_DETAIL_FIELDS);
  m_strExtra1.Empty();
  m_strExtra2.Empty();
  m_fWeight2 = 0.0;
  m_quantities.clear();
  m_progress.clear();
  m_cellIds.clear();
}

void CDBWeavingOrderDetailData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAVING_ORDER_DETAIL_FIELDS); }

// Unlike the copies of the yarn records, this one does not keep the target's nOrderId: the cell's
// ID and order number come along with the rest.
void CDBWeavingOrderDetailData::Copy(const CDBWeavingOrderDetailData& other) {
  if (&other == this) return;
  CopyFrom(&other);
  m_strExtra1 = other.m_strExtra1;
  m_strExtra2 = other.m_strExtra2;
  m_fWeight2 = other.m_fWeight2;
  m_quantities = other.m_quantities;
  m_progress = other.m_progress;
  m_cellIds = other.m_cellIds;
}

void CDBWeavingOrderDetailList::AddCopy(const CDBWeavingOrderDetailData& cell) {
  auto copy = std::make_unique<CDBWeavingOrderDetailData>();
  copy->Copy(cell);
  AddTail(copy.release());
}

void CDBWeavingOrderDetailList::CopyList(const CDBWeavingOrderDetailList& other) {
  // Without this check DeleteAll would destroy the cells that are about to be copied.
  if (&other == this) return;
  DeleteAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;)
    if (const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(other.GetNext(pos))) AddCopy(*cell);
}

// The pointer leads to the record inside the list, which still owns it, so changes through it
// change the list. The build of the rows with counts relies on that to add sizes to a group.
CDBWeavingOrderDetailData* CDBWeavingOrderDetailList::FindByRowNo(int nRowNo) const {
  return DBFindByNumber<CDBWeavingOrderDetailData>(*this, &CDBWeavingOrderDetailData::nRowNo, nRowNo);
}

GridTableMap CDBWeavingOrderDetailList::ToColorGroupTableRows() const {
  GridTableMap table;
  std::set<int> seen;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(GetNext(pos));
    // insert reports false for a number already seen, so the first cell of a group supplies the
    // row's texts and its other cells are skipped.
    if (cell == nullptr || !seen.insert(cell->nRowNo).second) continue;
    GridRowMap row;
    GridRowSetCell(u"cMatchClrName", cell->cMatchClrName, row);
    GridRowSetCell(u"cMatchClrInfo", cell->cMatchClrInfo, row);
    GridRowSetCell(u"cMainClrCylinder", cell->cMainClrCylinder, row);
    GridRowSetCell(u"cMainClrName", cell->cMainClrName, row);
    GridRowSetCell(u"cMainClrInfo", cell->cMainClrInfo, row);
    GridRowSetCell(u"cMatchClrCylinder", cell->cMatchClrCylinder, row);
    // Carries the group's number along in the row, because the row's key is only its position:
    // cells with nRowNo 3, 3, 1 give row 0 with "3" and row 1 with "1".
    GridRowSetCell(u"XmlReceiverID", CString(std::to_string(cell->nRowNo)), row);
    // Taken before the insertion, so the keys run from 0 without gaps.
    const auto number = static_cast<std::int64_t>(table.size());
    table.emplace(number, std::move(row));
  }
  return table;
}

// includeZero is reduced to 1 or 0, so any nonzero BOOL sends the same value.
BOOL CDBWeavingOrderDetailList::RequestDetail2(const CString& cCode, BOOL includeZero) {
  return DBRequestList(u"/order/mgn/get/detail/2", this, GetElementClass(),
                       HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"bIncludeZero", includeZero ? 1 : 0));
}

// Takes no choice about zero cells; bIncludeZero is fixed at 0.
BOOL CDBWeavingOrderDetailList::RequestDetail4(const CString& cCode) {
  return DBRequestList(u"/order/mgn/get/detail/4", this, GetElementClass(),
                       HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"bIncludeZero", 0));
}

BOOL CDBWeavingOrderDetailList::RequestJianshu2(const CString& cCode) {
  return DBRequestList(u"/order/mgn/get/detail/jianshu2", this, GetElementClass(), HttpQueryParam(u"cCode", cCode));
}

std::set<CString> CDBWeavingOrderDetailList::RequestOrderSizes() {
  CDBWeavingOrderDetailList cells;
  std::set<CString> sizes;
  // The empty code asks across orders and TRUE brings in the zero cells, so a size counts even
  // where no pieces are ordered. A failed request gives an empty set, the same as no sizes at all.
  if (!cells.RequestDetail2(CString(), TRUE)) return sizes;
  for (POSITION pos = cells.GetHeadPosition(); pos != nullptr;)
    if (const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(cells.GetNext(pos)))
      sizes.insert(cell->cChiMa);
  return sizes;
}

CString CDBWeavingOrderDetailData::RequestCellPieces(const CString& cCode, const CString& cMainClrName,
                                                     const CString& cMainClrCylinder, const CString& cMatchClrName,
                                                     const CString& cMatchClrCylinder, const CString& cChiMa) {
  const std::unique_ptr<CStandardResult> reply =
      RequestCellPiecesReply(cCode, cMainClrName, cMainClrCylinder, cMatchClrName, cMatchClrCylinder, cChiMa);
  // The text is handed over unconverted, and an empty one may also mean a refusal or no reply. A
  // caller that must tell these apart uses RequestCellPiecesReply.
  return reply && reply->IsSuccess() ? reply->data : CString();
}

std::unique_ptr<CStandardResult> CDBWeavingOrderDetailData::RequestCellPiecesReply(
    const CString& cCode, const CString& cMainClrName, const CString& cMainClrCylinder, const CString& cMatchClrName,
    const CString& cMatchClrCylinder, const CString& cChiMa) {
  const CString query = HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"cMainClrName", cMainClrName) +
                        HttpQueryParam(u"cMainClrCylinder", cMainClrCylinder) +
                        HttpQueryParam(u"cMatchClrName", cMatchClrName) +
                        HttpQueryParam(u"cMatchClrCylinder", cMatchClrCylinder) + HttpQueryParam(u"cChiMa", cChiMa);
  return DBRequestResult(u"/order/mgn/get/detail/jianshu", query);
}
