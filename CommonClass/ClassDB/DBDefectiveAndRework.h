// Defective-piece and rework registrations against a worker, process, order, ticket, colour and
// size, the count of a worker's registrations that the piece-rate settlement uses, and the
// worker who finished a rework.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_DEFECTIVE_REWORK_FIELDS(F) \
  F(long long, ID, -1)                  \
  F(int, nNum, 0)                       \
  F(long long, nProcessID, 0)           \
  F(int, nType, 0)                      \
  F(CString, cBarCode, u"")             \
  F(CString, dDate, u"")                \
  F(CString, cChiMa, u"")               \
  F(CString, cMainClrCylinder, u"")     \
  F(CString, cMainClrInfo, u"")         \
  F(CString, cMainClrName, u"")         \
  F(CString, cMatchClrCylinder, u"")    \
  F(CString, cMatchClrInfo, u"")        \
  F(CString, cMatchClrName, u"")        \
  F(CString, cReason, u"")              \
  F(CString, cUCode, u"")               \
  F(CString, cUserID, u"")              \
  F(CString, cWeaveOrder, u"")          \
  F(CString, cKuanhao, u"")             \
  F(CString[10], cUserDefine, u"")      \
  F(int, nFinishState, 0)               \
  F(CString, cFinishUserID, u"")        \
  F(CString, cFinishRemark, u"")        \
  F(CString, cFinishDate, u"")          \
  F(int, nSeZu, -1)                     \
  F(double, fUnitPrice, 0.0, float)

// nType: 0 a defective piece ("次品录入"), any other value a rework ("返修录入").
inline constexpr int kReworkTypeDefective = 0;
inline constexpr int kReworkTypeRework = 1;

class CDBDefectiveAndReworkRdData : public CDataMid {
  DECLARE_DYNCREATE(CDBDefectiveAndReworkRdData)
 public:
  CDBDefectiveAndReworkRdData();
  void Reset() override;
  void RegisterFields() override;

  // The pieces of the worker's registrations for the order in the period; 0 when the service
  // refused or did not answer (HttpLastReplyStatus tells which).
  static int RequestUserWorkNums(const CString& cWeaveOrder, const CString& cUserID, const CString& cDateStart,
                                 const CString& cDateEnd);

  // Registers this record (its JSON in the order of the fields above); TRUE on success.
  BOOL RequestAdd() const;

  LOOM_DECLARE_FIELDS(LOOM_DEFECTIVE_REWORK_FIELDS)
  // Shown beside the registration, not reflected.
  CString cUserName;
  CString cProcessName;
  CString cFinishUserName;
};

class CDBDefectiveAndReworkRdList : public CDataListMid {
 public:
  // The registrations of the search body: the number (the leading integer of the reply's data;
  // 0 when none came), and one page of them with the totals of data2 (TRUE on success; a
  // refusal shows the service's message).
  static int RequestCount(const CString& body);
  BOOL RequestPage(const CString& body, std::map<CString, CString>* totals);
  // Deletes the registrations of the ids ("1,2,3"), all or none; TRUE on success.
  static BOOL RequestDelete(const CString& joinedIds);
  // Finishes the registrations of the ids (decimal texts, in their order) by the staff member
  // with the remark, all in one request; TRUE on success.
  static BOOL RequestFinish(const CString& remark, const CString& factoryCode, const CString& staffId,
                            const std::vector<CString>& ids);
  // The body RequestFinish sends: every text a JSON string, the ids as numbers.
  static CString FinishBody(const CString& remark, const CString& factoryCode, const CString& staffId,
                            const std::vector<CString>& ids);
};

#define LOOM_FINISH_REWORK_USER_FIELDS(F) \
  F(CString, cUserID, u"")                \
  F(CString, cUserName, u"")              \
  F(CString, cRemark, u"")                \
  F(int, nProcessID, 0)

class CDBFinishReworkUserData : public CDataMid {
  DECLARE_DYNCREATE(CDBFinishReworkUserData)
 public:
  CDBFinishReworkUserData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_FINISH_REWORK_USER_FIELDS)
};
