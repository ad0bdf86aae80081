/*
 * Asks the service for piece counts by size and main colour, keeps them as a list of records, and
 * then answers lookups from that list without another request.
 */
#include "DBShowSizeNum.h"

#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CShowSizeNumData, CDataMid)

CShowSizeNumData::CShowSizeNumData() {
  CShowSizeNumData::Reset();
  CShowSizeNumData::RegisterFields();
}

void CShowSizeNumData::Reset() {
  LOOM_RESET_FIELDS(LOOM_SHOW_SIZE_NUM_FIELDS);
  // nQuantity is not in the field macro, so it is cleared separately and does not take part in the
  // registered JSON fields.
  nQuantity = 0;
}

void CShowSizeNumData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_SHOW_SIZE_NUM_FIELDS); }

BOOL CShowSizeNumDataList::RequestList(int nType, int nOrderId, const CString& weaveOrder, const CString& kuanhao,
                                       const CString& colors, const CString& colorNames) {
  // colors is sent as cMainClrName and colorNames as cMainClrInfo, the same pairing that Find
  // compares.
  const CString query = HttpQueryParam(u"nType", nType) + HttpQueryParam(u"nOrderId", nOrderId) +
                        HttpQueryParam(u"cWeaveOrder", weaveOrder) + HttpQueryParam(u"cKuanhao", kuanhao) +
                        HttpQueryParam(u"cMainClrName", colors) + HttpQueryParam(u"cMainClrInfo", colorNames);
  return HttpGetList(u"/order/mgn/get/size/color/nums", this, GetElementClass(), query, TRUE, CString());
}

CShowSizeNumData* CShowSizeNumDataList::Find(const CString& size, const CString& color,
                                             const CString& colorName) const {
  for (int i = 0; i < GetCount(); ++i) {
    CShowSizeNumData* record = GetAtIndex(i);
    // Two records that differ only in the colour name are different cells, so all three keys have
    // to match.
    if (record && record->cChiMa == size && record->cMainClrName == color && record->cMainClrInfo == colorName)
      return record;
  }
  return nullptr;
}
