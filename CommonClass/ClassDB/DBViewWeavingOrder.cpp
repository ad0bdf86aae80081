#include "DBViewWeavingOrder.h"

#include <glog/logging.h>

#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBViewWeavingOrderData, CDataMid)

CDBViewWeavingOrderData::CDBViewWeavingOrderData() : m_created(std::time(nullptr)) {
  CDBViewWeavingOrderData::Reset();
  CDBViewWeavingOrderData::RegisterFields();
}

void CDBViewWeavingOrderData::Reset() { LOOM_RESET_FIELDS(LOOM_VIEW_WEAVING_ORDER_FIELDS); }

void CDBViewWeavingOrderData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_VIEW_WEAVING_ORDER_FIELDS); }

void CDBViewWeavingOrderData::Copy(const CDBViewWeavingOrderData& other) {
  if (&other != this) CopyFrom(&other);
}

int CDBViewWeavingOrderData::RequestOne(const CString& cOrder) {
  return HttpGetObject2(u"/order/mgn/get", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                        HttpQueryParam(u"cOrder", cOrder), TRUE, CString());
}

BOOL CDBViewWeavingOrderData::RequestByOrder(const CString& cOrder, CDBViewWeavingOrderData* out) {
  if (out == nullptr) return FALSE;
  std::unique_ptr<CDataMid> got(HttpGetObject(u"/order/mgn/get/list/2", RUNTIME_CLASS(CDBViewWeavingOrderData),
                                              HttpQueryParam(u"cOrder", cOrder), TRUE, CString()));
  auto* row = dynamic_cast<CDBViewWeavingOrderData*>(got.get());
  if (row == nullptr) return FALSE;
  out->Copy(*row);
  return TRUE;
}

BOOL CDBViewWeavingOrderList::RequestListByOrders(const std::vector<CString>& orders) {
  CString joined;
  for (const CString& order : orders)
    if (!order.IsEmpty()) joined += (joined.IsEmpty() ? u"" : u",") + order;
  if (joined.IsEmpty()) return FALSE;
  return HttpGetList(u"/order/mgn/get/list/2", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                     HttpQueryParam(u"cOrder", joined), TRUE, CString());
}

BOOL CDBViewWeavingOrderList::RequestListByOrder(const CString& cOrder) {
  return HttpGetList(u"/order/mgn/get/list/2", this, RUNTIME_CLASS(CDBViewWeavingOrderData),
                     HttpQueryParam(u"cOrder", cOrder), TRUE, CString());
}

void CDBViewWeavingOrderList::RequestUpdatePrintCount(const CString& ids) {
  if (!DBIsNumberList(ids)) {
    LOG(WARNING) << "print counts not sent, the ids are not a list of numbers: " << ids.ToUtf8();
    return;
  }
  if (!HttpPost(u"/order/mgn/update/order/printcount", u"[" + ids + u"]", CString(), TRUE))
    LOG(WARNING) << "print counts of orders " << ids.ToUtf8() << " not updated";
}

CDBViewWeavingOrderData* CDBViewWeavingOrderList::FindByWeaveOrder(const CString& order) const {
  return DBFindByText<CDBViewWeavingOrderData>(*this, &CDBViewWeavingOrderData::cWeaveOrder, order);
}

int CDBViewWeavingOrderList::IndexOfWeaveOrder(const CString& order) const {
  CString key = order;
  key.Trim();
  if (key.IsEmpty()) return -1;
  int index = 0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr; ++index) {
    const auto* row = dynamic_cast<const CDBViewWeavingOrderData*>(GetNext(pos));
    if (row != nullptr && row->cWeaveOrder == key) return index;
  }
  return -1;
}

CDBViewWeavingOrderList* CDBViewWeavingOrderList::GetShared() { return DBSharedList<CDBViewWeavingOrderList>(); }

namespace {

// The table's cells of one order, in the order they are put.
enum Cell {
  kWeaveOrder,
  kPihao,
  kKuanhao,
  kCusKuanhao,
  kCusCode,
  kCusName,
  kNeedleType,
  kUnitPrice,
  kPriceUnit,
  kKuanMemo,
  kOrderDate,
  kRecordDate,
  kJiaohuoDate,
  kPerPack,
  kMemo,
  kMerchandiser,
  kTotal,
  kChecked,
  kFinished,
  kMaker,
  kContractor,
  kFinishedDate,
  kOAUCode,
  kShipped,
  kSumPrice,
  kDefine1,
  kMainName = kDefine1 + 10,
  kMainInfo,
  kMainCylinder,
  kMatchName,
  kMatchInfo,
  kMatchCylinder,
  kPrintCount,
  kCells
};

// The field names once, so that a large list does not build them for every row.
const CString& Key(int cell) {
  static const std::vector<CString> keys = [] {
    std::vector<CString> k = {u"cWeaveOrder",   u"cPihao",         u"cKuanhao",     u"cCusKuanhao",      u"cCusCode",
                              u"cCusName",      u"cNeedleType",    u"fUnitPrice",   u"cPriceUnit",       u"cKuanMemo",
                              u"dOrderDate",    u"dRecordDate",    u"dJiaohuoDate", u"nQuantityPerPack", u"cMemo",
                              u"cMerchandiser", u"nTotalQuantity", u"isChecked",    u"isFinished",       u"cMaker",
                              u"cContractor",   u"dFinishedDate",  u"cOAUCode",     u"nQuantityFahuo",   u"fSumPrice"};
    for (int i = 1; i <= 10; ++i) {
      CString define;
      define.Format(u"cUserDefine%d", i);
      k.push_back(define);
    }
    for (const char16_t* name : {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
                                 u"cMatchClrInfo", u"cMatchClrCylinder", u"nPrintCount"})
      k.emplace_back(name);
    return k;
  }();
  return keys[static_cast<std::size_t>(cell)];
}

CString Number(const char16_t* format, double value) {
  CString text;
  text.Format(format, value);
  return text;
}

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

GridTableMap CDBViewWeavingOrderList::ToTableRows() const {
  GridTableMap rows;
  DBToTableRows<CDBViewWeavingOrderData>(*this, rows, [](const CDBViewWeavingOrderData& o, GridRowMap& row) {
    const CString* texts[] = {&o.cWeaveOrder, &o.cPihao,   &o.cKuanhao,   &o.cCusKuanhao,
                              &o.cCusCode,    &o.cCusName, &o.cNeedleType};
    for (int i = 0; i < 7; ++i) GridRowSetCell(row, Key(kWeaveOrder + i), *texts[i]);
    GridRowSetCell(row, Key(kUnitPrice), Number(u"%f", o.fUnitPrice));
    const CString* more[] = {&o.cPriceUnit, &o.cKuanMemo, &o.dOrderDate, &o.dRecordDate, &o.dJiaohuoDate};
    for (int i = 0; i < 5; ++i) GridRowSetCell(row, Key(kPriceUnit + i), *more[i]);
    GridRowSetCell(row, Key(kPerPack), Number(o.nQuantityPerPack));
    GridRowSetCell(row, Key(kMemo), o.cMemo);
    GridRowSetCell(row, Key(kMerchandiser), o.cMerchandiser);
    GridRowSetCell(row, Key(kTotal), Number(o.nTotalQuantity));
    GridRowSetCell(row, Key(kChecked), Number(o.isChecked));
    GridRowSetCell(row, Key(kFinished), Number(o.isFinished));
    const CString* people[] = {&o.cMaker, &o.cContractor, &o.dFinishedDate, &o.cOAUCode};
    for (int i = 0; i < 4; ++i) GridRowSetCell(row, Key(kMaker + i), *people[i]);
    GridRowSetCell(row, Key(kShipped), o.nQuantityFahuo >= o.nTotalQuantity ? CString(u"已发货") : CString());
    GridRowSetCell(row, Key(kSumPrice), Number(u"%f", o.fSumPrice));
    const CString* defines[] = {&o.cUserDefine1, &o.cUserDefine2, &o.cUserDefine3, &o.cUserDefine4, &o.cUserDefine5,
                                &o.cUserDefine6, &o.cUserDefine7, &o.cUserDefine8, &o.cUserDefine9, &o.cUserDefine10};
    for (int i = 0; i < 10; ++i) GridRowSetCell(row, Key(kDefine1 + i), *defines[i]);
    const CString* colours[] = {&o.cMainClrName,  &o.cMainClrInfo,  &o.cMainClrCylinder,
                                &o.cMatchClrName, &o.cMatchClrInfo, &o.cMatchClrCylinder};
    for (int i = 0; i < 6; ++i) GridRowSetCell(row, Key(kMainName + i), *colours[i]);
    GridRowSetCell(row, Key(kPrintCount), Number(o.nPrintCount), 0, 0,
                   o.nPrintCount > 0 ? std::vector<int>{kOrderPrintedColour} : std::vector<int>{});
  });
  static_assert(kCells == 42);
  return rows;
}
