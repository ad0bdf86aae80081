// Income and expense entries against a counterpart (an order issuer, a staff
// member, a supplier or a yarn customer), with their summaries.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "RecordFields.h"

#define LOOM_INCOME_FIELDS(F)                                              \
  F(int, ID, 0)                                                            \
  F(int, nType, 0) /* 0 income, otherwise expense */                       \
  F(CString, cType, u"")                                                   \
  F(CString, cPayDetail, u"")                                              \
  F(CString, dPayDate, u"")                                                \
  F(double, fMoney, 0.0)                                                   \
  F(CString, dDate, u"") /* filled by the service */                       \
  F(CString, cMemo, u"")                                                   \
  F(CString, cUCode, u"")                                                  \
  F(CString, cMaker, u"")                                                  \
  F(CString, cDefine1, u"")                                                \
  F(CString, cCusCode, u"")                                                \
  F(CString, cCusName, u"")                                                \
  F(int, nCusType, 0) /* 0 issuer, 1 staff, 2 supplier, 3 yarn customer */ \
  F(CString, cDeletedMemo, u"")                                            \
  F(CString, cDeletedMan, u"")                                             \
  F(CString, dDeletedDate, u"")

class CDBInComeMgnData : public CDataMid {
  DECLARE_DYNCREATE(CDBInComeMgnData)
 public:
  CDBInComeMgnData();
  void Reset() override;
  void RegisterFields() override;

  BOOL RequestAdd() const;

  LOOM_DECLARE_FIELDS(LOOM_INCOME_FIELDS)
};

class CDBInComeMgnList : public CDataListMid {
  DECLARE_DYNCREATE(CDBInComeMgnList)
 public:
  // Deletes the entries of the comma-separated ids with a memo. An empty or
  // non-numeric `ids` sends nothing and gives FALSE. The service records the
  // session's user as the one who deleted them.
  static BOOL RequestDelete(const CString& ids, const CString& memo, const CString& maker, const CString& factoryCode);
  // The body RequestDelete sends.
  static CString DeleteBody(const CString& ids, const CString& memo, const CString& maker, const CString& factoryCode);
  // The search's count and page for one list body (the factory code, the dates, the page and the
  // four maps): the count of the reply's `data`, 0 when none came; the page into the list, TRUE
  // when the service answered with entries.
  static int RequestSearchCount(const CString& body);
  BOOL RequestSearchPage(const CString& body);
  // The entries of one direction for one counterpart.
  BOOL RequestDetail(int nType, const CString& cCusCode, int nCusType);
  // The sums of the statistics grid and of one chart series over a date range.
  BOOL RequestStatisticsGrid(const CString& dateStart, const CString& dateEnd, int nType);
  BOOL RequestStatisticsChart(const CString& dateStart, const CString& dateEnd, int nType, int nFeeType);

  void ToTableRows(GridTableMap& rows) const;
  CDBInComeMgnData* At(int index) const { return dynamic_cast<CDBInComeMgnData*>(GetAtIndex(index)); }
};
