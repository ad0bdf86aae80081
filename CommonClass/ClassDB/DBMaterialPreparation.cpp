/*
 * Loads the yarn rows for a set of orders and derives open need, purchase and price from the
 * fetched figures. RequestList does not derive them: Calculate has to run on a record after its
 * fields are filled.
 */
#include "DBMaterialPreparation.h"

#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBMaterialPreparationData, CDataMid)

CDBMaterialPreparationData::CDBMaterialPreparationData() {
  CDBMaterialPreparationData::Reset();
  CDBMaterialPreparationData::RegisterFields();
}

void CDBMaterialPreparationData::Reset() {
  LOOM_RESET_FIELDS(LOOM_MATERIAL_PREPARATION_FIELDS);
  // These three stand outside the field macro, so the macro's reset does not reach them.
  fNeedWeight = 0.0;
  fBuyWeight = 0.0;
  fTotalPrice = 0.0;
}

void CDBMaterialPreparationData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_MATERIAL_PREPARATION_FIELDS); }

// With 100 needed, 30 drawn, 50 in stock and price 2: total 200, open need 70, to buy 20.
void CDBMaterialPreparationData::Calculate() {
  fTotalPrice = fUnitPrice * fWeightAll;
  fNeedWeight = fWeightAll - fWeightUsed;
  if (fNeedWeight < 0) fNeedWeight = 0;
  fBuyWeight = fNeedWeight > fStockWeight ? fNeedWeight - fStockWeight : 0;
}

CString CDBMaterialPreparationDataList::JoinOrders(const std::vector<CString>& orders) {
  CString joined;
  for (const CString& order : orders) joined += order + u",";
  // Removes every trailing comma: "A1,B2," becomes "A1,B2", and empty numbers at the end vanish
  // too.
  joined.TrimRight(u',');
  return joined;
}

int CDBMaterialPreparationDataList::RequestList(const std::vector<CString>& orders, int nType) {
  DeleteAll();
  return HttpGetList(u"/order/report/material/preparation", this, GetElementClass(),
                     HttpQueryParam(u"cWeaveOrder", JoinOrders(orders)) + HttpQueryParam(u"nType", nType), TRUE,
                     CString());
}
