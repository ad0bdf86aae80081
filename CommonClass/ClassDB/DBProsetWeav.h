// The chain of processes of one order: one setting per process with its rate,
// due date and the process that follows, ended by a start record (process 0)
// that names the first process.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

class CDBProcessList;

#define LOOM_PROSET_WEAV_FIELDS(F) \
  F(long long, ID, 0)              \
  F(long long, nProcessID, 0)      \
  F(int, nWeavID, 0)               \
  F(long long, nNextProcessID, 0)  \
  F(double, dPrice, 0.0)           \
  F(CString, cDeliveryDate, u"")   \
  F(CString, cProcessName, u"")    \
  F(CString, cNextProcessName, u"")

class CDBProset_WeavData : public CDataMid {
  DECLARE_DYNCREATE(CDBProset_WeavData)
 public:
  CDBProset_WeavData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBProset_WeavData& other) { CopyFrom(&other); }

  // The order's rate of the process: 1 with the rate in price when the service
  // answered with success; 0, the price kept, on a refusal or no answer.
  static int RequestPrice(int nWeavID, long long nProcessID, double& price);
  // 1 with the setting filled when one came; else 0.
  static int RequestOne(int nWeavID, long long nProcessID, CDBProset_WeavData& setting);

  LOOM_DECLARE_FIELDS(LOOM_PROSET_WEAV_FIELDS)
};

class CDBProset_WeavList : public CTDataListMid<CDBProset_WeavList, CDBProset_WeavData> {
 public:
  BOOL RequestList(int nWeavID);
  CDBProset_WeavData* FindByProcessID(long long nProcessID) const;
  // Rebuilds the chain in the factory's order of processes: the settings of
  // the listed processes ascending by iSort, each naming the next, then one
  // start record naming the first (a start record already in the list is
  // kept and re-pointed). Settings of other processes and second settings of
  // one process are deleted.
  void SortByProcessList(const CDBProcessList& processes);
};
