// The factory's processes (production steps), in the factory's order.
#pragma once

#include <utility>
#include <vector>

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

  // A new process: ID 0 is sent; on success ID becomes the id the service answered. TRUE when
  // the service stored it.
  int RequestAdd();
  int RequestUpdate();
  // Disables (1) or restores (0) the processes; 0 without a request for an
  // empty factory code.
  static int RequestUpdateState(const std::vector<long long>& ids, const CString& factoryCode, int deleted);
  // The new order: (process id, sort index) pairs, in the vector's order.
  static int RequestSetSort(const std::vector<std::pair<long long, int>>& sorts, const CString& factoryCode);
  // The JSON bodies of the two above, ids whole.
  static CString UpdateStateBody(const std::vector<long long>& ids);
  static CString SetSortBody(const std::vector<std::pair<long long, int>>& sorts, const CString& factoryCode);

  LOOM_DECLARE_FIELDS(LOOM_PROCESS_FIELDS)
};

class CDBProcessList : public CTDataListMid<CDBProcessList, CDBProcessData> {
 public:
  // deleted 0: the processes in use, 1: the disabled ones; in the service's order.
  BOOL RequestList(int deleted);

  // Ascending iSort, then ascending ID.
  void SortBySortIndex();
  CDBProcessData* FindByName(const CString& name) const;
  CDBProcessData* FindFirstWithFlag() const;
  // bsfweightMust of the process in use of that name; 0 when none (the factory
  // code is not used).
  static int LookUpByName(const CString& factoryCode, const CString& name);
  std::vector<CString> GetNames() const;
};
