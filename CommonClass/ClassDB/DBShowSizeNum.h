// The pieces of one kind (finished, not finished, in stock, shipped) of one size of one main
// colour of an order, as the order entry page shows them beside the ordered quantity.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_SHOW_SIZE_NUM_FIELDS(F) \
  F(int, dbJianshu, 0)               \
  F(CString, cChiMa, u"")            \
  F(CString, cMainClrName, u"")      \
  F(CString, cMainClrInfo, u"")      \
  F(CString, ckuanhao, u"")

class CShowSizeNumData : public CDataMid {
  DECLARE_DYNCREATE(CShowSizeNumData)
 public:
  CShowSizeNumData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_SHOW_SIZE_NUM_FIELDS)
  // The ordered quantity of the cell, stored when the page shows it.
  int nQuantity = 0;
};

class CShowSizeNumDataList : public CTDataListMid<CShowSizeNumDataList, CShowSizeNumData> {
 public:
  // GET /order/mgn/get/size/color/nums: nType 0 finished, 1 not finished, 2 in stock, 3 shipped;
  // the colour lists are the quoted lists "'a','b'".
  BOOL RequestList(int nType, int nOrderId, const CString& weaveOrder, const CString& kuanhao, const CString& colors,
                   const CString& colorNames);
  // The first record of the size, main colour and colour name; null when none.
  CShowSizeNumData* Find(const CString& size, const CString& color, const CString& colorName) const;
};
