// Staff-process bindings: which staff member works at which process. The staff pick-lists of
// the send/receive pages offer the staff bound to a process; staff management keeps them.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_USER_BIND_PROCESS_FIELDS(F) \
  F(long long, id, 0)                    \
  F(int, UID, 0)                         \
  F(long long, nProcessID, 0)            \
  F(CString, cucode, u"")                \
  F(CString, cUserID, u"")               \
  F(CString, cUserName, u"")             \
  F(CString, cRemark, u"")               \
  F(CString, cProcessName, u"")

class CDBUserBindProcessData : public CDataMid {
  DECLARE_DYNCREATE(CDBUserBindProcessData)
 public:
  CDBUserBindProcessData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBUserBindProcessData& other);

  LOOM_DECLARE_FIELDS(LOOM_USER_BIND_PROCESS_FIELDS)
};

class CDBUserBindProcessList : public CTDataListMid<CDBUserBindProcessList, CDBUserBindProcessData> {
 public:
  // The bindings of a process whose staff number or name contains the filter text (all for an
  // empty text). The list is emptied first; the request helper's result.
  int RequestListByProcess(long long nProcessID, const CString& filterText);
  // The bindings of every process, filtered the same way.
  int RequestFrBindList(const CString& filterText);
  // A staff member's bindings, by user id or by staff number.
  int RequestListByUser(int nUID);
  int RequestListByUserID(const CString& cUserID);
  // Replaces the staff member's bindings by the list's (each given the user id); 1 when the
  // service took them, else 0.
  int RequestInsertBind(int nUID);
  // The JSON array RequestInsertBind sends: every binding with the user id, none with `id`.
  CString InsertBindBody(int nUID);

  // The distinct process ids of a user's bindings, in list order; empty without a request for
  // an id not above 0.
  static std::vector<long long> RequestProcessIDsOfUser(long long nUID);
  // Staff number -> name of the staff bound to a process (the first name of a number counts);
  // empty without a request for an id not above 0.
  static std::map<CString, CString> RequestUserMapOfProcess(long long nProcessID);

  // The list-request body of the two filtered lists.
  static CString FilterBody(const CString& filterText);

  CDBUserBindProcessData* FindByUserID(const CString& cUserID) const;
  // One row per distinct staff number, in list order: cUserID, cUserName, cUserMemo (the remark).
  GridTableMap ToTableRows() const;
};
