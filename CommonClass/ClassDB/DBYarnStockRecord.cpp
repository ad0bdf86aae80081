#include "DBYarnStockRecord.h"

#include <memory>

#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "StandardResult.h"

IMPLEMENT_DYNCREATE(CDBYarnStockRecordData, CDataMid)

CDBYarnStockRecordData::CDBYarnStockRecordData() {
  CDBYarnStockRecordData::Reset();
  CDBYarnStockRecordData::RegisterFields();
}

void CDBYarnStockRecordData::Reset() { LOOM_RESET_FIELDS(LOOM_YARN_STOCK_FIELDS); }

void CDBYarnStockRecordData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_YARN_STOCK_FIELDS); }

BOOL CDBYarnStockRecordData::RequestByColorAndCylinder(double& stock, const CString& cSehao, const CString& cGanghao) {
  CDBYarnStockRecordsList list;
  if (!list.RequestByColorAndCylinder(cSehao, cGanghao) || list.GetCount() == 0) return FALSE;
  stock = list.GetAtIndex(0)->fStockWeight;
  return TRUE;
}

POSITION CDBYarnStockRecordsList::AddCopy(const CDBYarnStockRecordData& record) {
  auto copy = std::make_unique<CDBYarnStockRecordData>();
  copy->Copy(record);
  return AddTail(copy.release());
}

void CDBYarnStockRecordsList::RequestCylinders(const CString& cSehao, std::vector<CString>& out) {
  if (cSehao.IsEmpty()) return;
  std::unique_ptr<CStandardResult> reply(
      HttpGetResult(u"/basic/yarn/get/cylinders", HttpQueryParam(u"cSehao", cSehao), TRUE, CString()));
  if (!reply || !reply->IsSuccess()) return;
  std::vector<CString> lots;
  reply->GetDataTextVector(lots);
  out.insert(out.end(), lots.begin(), lots.end());
}

BOOL CDBYarnStockRecordsList::RequestByColorAndCylinder(const CString& cSehao, const CString& cGanghao) {
  RemoveAll();
  if (cSehao.IsEmpty()) return FALSE;
  return HttpGetList(u"/basic/yarn/get/stock/list3", this, RUNTIME_CLASS(CDBYarnStockRecordData),
                     HttpQueryParam(u"cSehao", cSehao) + HttpQueryParam(u"cGanghao", cGanghao), TRUE, CString());
}
