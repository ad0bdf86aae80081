// The size chart of an order: one measurement per measuring position and size.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_WEAV_SIZE_FIELDS(F) \
  F(int, iSort, 0)               \
  F(int, nWeavID, 0)             \
  F(double, fData, 0.0)          \
  F(CString, cSize, u"")         \
  F(CString, cPosition, u"")     \
  F(CString, cScheme, u"")       \
  F(CString, cRemark, u"")

class CDBWeavSizeDatas : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavSizeDatas)
 public:
  CDBWeavSizeDatas();
  void Reset() override;
  void RegisterFields() override;
  // Every field and the two unreflected texts; not the data type number.
  void Copy(const CDBWeavSizeDatas& other);

  LOOM_DECLARE_FIELDS(LOOM_WEAV_SIZE_FIELDS)
  CString m_strExtra1;  // not reflected
  CString m_strExtra2;
};

class CDBWeavSizeList : public CTDataListMid<CDBWeavSizeList, CDBWeavSizeDatas> {
 public:
  POSITION AddCopy(const CDBWeavSizeDatas& record);
  // The chart of the order, in the service's order.
  BOOL RequestList(int nOrderId);
  // The program-wide chart list, kept to the end of the process. UI thread only.
  static CDBWeavSizeList* GetShared();
};
