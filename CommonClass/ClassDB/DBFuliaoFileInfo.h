// A record class kept for dynamic creation only: it has no fields (it writes {} and reads
// nothing) and no request or page uses it. An accessory's files are file records.
#pragma once

#include "DataListMid.h"
#include "DataMid.h"

class CDBFuliao_FileInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBFuliao_FileInfoData)
 public:
  CDBFuliao_FileInfoData();
  void Reset() override {}
  void RegisterFields() override {}
};

class CDBFuliao_FileInfoList : public CTDataListMid<CDBFuliao_FileInfoList, CDBFuliao_FileInfoData> {};
