// Material preparation: per order, colour and dye lot the yarn the orders need, what is drawn
// already, what lies in stock, and (derived here) the open need, what to buy and its price.
#pragma once

#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_MATERIAL_PREPARATION_FIELDS(F) \
  F(CString, cWeaveOrder, u"")              \
  F(CString, cKuanhao, u"")                 \
  F(CString, cColorName, u"")               \
  F(CString, cColorInfo, u"")               \
  F(CString, cCylinder, u"")                \
  F(CString, cLocation, u"")                \
  F(double, fWeightAll, 0.0, float)         \
  F(double, fStockWeight, 0.0, float)       \
  F(double, fWeightUsed, 0.0, float)        \
  F(double, fUnitPrice, 0.0, float)

class CDBMaterialPreparationData : public CDataMid {
  DECLARE_DYNCREATE(CDBMaterialPreparationData)
 public:
  CDBMaterialPreparationData();
  void Reset() override;
  void RegisterFields() override;

  // fTotalPrice = price x whole need; fNeedWeight = need - drawn (not below 0); fBuyWeight =
  // the open need beyond the stock (0 when the stock covers it).
  void Calculate();

  LOOM_DECLARE_FIELDS(LOOM_MATERIAL_PREPARATION_FIELDS)
  double fNeedWeight = 0.0;  // not reflected
  double fBuyWeight = 0.0;   // not reflected
  double fTotalPrice = 0.0;  // not reflected
};

class CDBMaterialPreparationDataList
    : public CTDataListMid<CDBMaterialPreparationDataList, CDBMaterialPreparationData> {
 public:
  // The rows of the orders (numbers joined by ","); nType is the page's calculation type. The
  // list is emptied first; the request helper's result.
  int RequestList(const std::vector<CString>& orders, int nType);
  static CString JoinOrders(const std::vector<CString>& orders);
};
