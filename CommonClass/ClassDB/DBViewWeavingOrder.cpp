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

GridTableMap CDBViewWeavingOrderList::ToTableRows() const {
  GridTableMap rows;
  DBToTableRows<CDBViewWeavingOrderData>(*this, rows, [](const CDBViewWeavingOrderData& o, GridRowMap& row) {
    auto text = [&](const char16_t* key, const CString& value) { GridRowSetCell(row, key, value); };
    auto number = [&](const char16_t* key, int value) { GridRowSetCellFormat(row, key, u"%d", value); };
    text(u"cWeaveOrder", o.cWeaveOrder);
    text(u"cPihao", o.cPihao);
    text(u"cKuanhao", o.cKuanhao);
    text(u"cCusKuanhao", o.cCusKuanhao);
    text(u"cCusCode", o.cCusCode);
    text(u"cCusName", o.cCusName);
    text(u"cNeedleType", o.cNeedleType);
    GridRowSetCellFormat(row, u"fUnitPrice", u"%f", o.fUnitPrice);
    text(u"cPriceUnit", o.cPriceUnit);
    text(u"cKuanMemo", o.cKuanMemo);
    text(u"dOrderDate", o.dOrderDate);
    text(u"dRecordDate", o.dRecordDate);
    text(u"dJiaohuoDate", o.dJiaohuoDate);
    number(u"nQuantityPerPack", o.nQuantityPerPack);
    text(u"cMemo", o.cMemo);
    text(u"cMerchandiser", o.cMerchandiser);
    number(u"nTotalQuantity", o.nTotalQuantity);
    number(u"isChecked", o.isChecked);
    number(u"isFinished", o.isFinished);
    text(u"cMaker", o.cMaker);
    text(u"cContractor", o.cContractor);
    text(u"dFinishedDate", o.dFinishedDate);
    text(u"cOAUCode", o.cOAUCode);
    text(u"nQuantityFahuo", o.nQuantityFahuo >= o.nTotalQuantity ? CString(u"已发货") : CString());
    GridRowSetCellFormat(row, u"fSumPrice", u"%f", o.fSumPrice);
    const CString* defines[] = {&o.cUserDefine1, &o.cUserDefine2, &o.cUserDefine3, &o.cUserDefine4, &o.cUserDefine5,
                                &o.cUserDefine6, &o.cUserDefine7, &o.cUserDefine8, &o.cUserDefine9, &o.cUserDefine10};
    for (int i = 0; i < 10; ++i) {
      CString key;
      key.Format(u"cUserDefine%d", i + 1);
      GridRowSetCell(row, key, *defines[i]);
    }
    text(u"cMainClrName", o.cMainClrName);
    text(u"cMainClrInfo", o.cMainClrInfo);
    text(u"cMainClrCylinder", o.cMainClrCylinder);
    text(u"cMatchClrName", o.cMatchClrName);
    text(u"cMatchClrInfo", o.cMatchClrInfo);
    text(u"cMatchClrCylinder", o.cMatchClrCylinder);
    CString count;
    count.Format(u"%d", o.nPrintCount);
    GridRowSetCell(row, u"nPrintCount", count, 0, 0,
                   o.nPrintCount > 0 ? std::vector<int>{kOrderPrintedColour} : std::vector<int>{});
  });
  return rows;
}
