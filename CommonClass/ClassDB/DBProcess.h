// The factory's processes (production steps), in the factory's order.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_PROCESS_FIELDS(F) \
  F(long long, ID, 0)          \
  F(CString, cName, u"")       \
  F(double, dPrice, 0.0)       \
  F(int, bSendReceive, 0)      \
  F(CString, cucode, u"")      \
  F(int, bDeleted, 0)          \
  F(int, nFlag, 0)             \
  F(int, iSort, 0)             \
  F(int, bCollarYarn, 0)       \
  F(int, bsfweightMust, 0)

class CDBProcessData : public CDataMid {
  DECLARE_DYNCREATE(CDBProcessData)
 public:
  CDBProcessData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBProcessData& other) { CopyFrom(&other); }

  LOOM_DECLARE_FIELDS(LOOM_PROCESS_FIELDS)
};

class CDBProcessList : public CTDataListMid<CDBProcessList, CDBProcessData> {
 public:
  // deleted 0: the processes in use, 1: the disabled ones; in the service's order.
  BOOL RequestList(int deleted);
};
