// Yarn loss-rate reports: the yarn workers drew for orders that came back neither as pieces nor
// as returned yarn. The service computes the rates; these functions ask for the rates, the yarn
// movements behind them and their counts, and turn the replies into grid rows (numbered from 1
// on every page) and totals.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_YARN_LOSS_RATE_FIELDS(F) \
  F(long long, ID, 0)                 \
  F(CString, cWeaveOrder, u"")        \
  F(CString, cPersonName, u"")        \
  F(CString, cColorName, u"")         \
  F(CString, cColorCylinder, u"")     \
  F(CString, dDate, u"")              \
  F(CString, cMaker, u"")             \
  F(CString, cType, u"领用")          \
  F(CString, cMemo, u"")              \
  F(CString, cKuanhao, u"")           \
  F(CString, cUserName, u"")          \
  F(double, fWeight, 0.0)

// One yarn movement of a worker for an order: drawn ("领用") or returned yarn of one colour
// number and dye lot.
class CDBYarnLossRateInfo : public CDataMid {
  DECLARE_DYNCREATE(CDBYarnLossRateInfo)
 public:
  CDBYarnLossRateInfo();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_YARN_LOSS_RATE_FIELDS)
};

// Person names are the staff numbers the page chose and order numbers the orders, each joined
// by ","; an empty text filters by none. A body is the page's list-request body, sent as it is.
class CDBYarnLossRateList : public CDataListMid {
 public:
  // The process-wide list of the loss-rate tab (UI thread only).
  static CDBYarnLossRateList* GetShared();

  // The overall rates in percent: true with the rate when the service answered, false (the
  // rate unchanged) when it refused or did not answer.
  static bool RequestAllPersonImmediateStatistics(double& rate);
  static bool RequestAllPersonStatistics(double& rate);
  static bool RequestAllWeaveOrderStatistics(double& rate);

  // The record counts of the paged reports; 0 when refused or unanswered.
  static int RequestImmediateCountByPersons(const CString& persons, const CString& orders, const CString& body);
  static int RequestInfoCountByPersons(const CString& persons, const CString& orders, const CString& body);
  static int RequestAllWeaveOrderCount(const CString& orders, const CString& body);
  static int RequestAllInfoCountByWeaveOrder(const CString& orders, const CString& body);

  // Grid tables straight from the reply: emptied first, left empty on any failure.
  static void RequestImmediatePersonTableRowsByWeaveOrder(GridTableMap& rows, const CString& orders);
  static void RequestPersonTableRowsByWeaveOrder(GridTableMap& rows, const CString& orders);
  static void RequestAllWeaveOrderTableRows(GridTableMap& rows, HttpData2Map& totals, const CString& orders, int nPage,
                                            int nSize, const CString& body);
  static void RequestImmediateTableRowsByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons,
                                                 const CString& orders, int nPage, int nSize, const CString& body);
  static void RequestInfoTableRowsByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons,
                                            const CString& orders, int nPage, int nSize, const CString& body);
  static void RequestAllInfoTableRowsByWeaveOrder(GridTableMap& rows, HttpData2Map& totals, const CString& orders,
                                                  int nPage, int nSize, const CString& body);

  // The page of records into this list, and its rows (cWeaveOrder, the person, fWeight, cType,
  // cKuanhao as texts); list and rows empty on a failure.
  void RequestImmediateByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons,
                                 const CString& orders, int nPage, int nSize, const CString& body);
  void RequestInfoByPersons(GridTableMap& rows, HttpData2Map& totals, const CString& persons, const CString& orders,
                            int nPage, int nSize, const CString& body);
  void RequestAllInfoByWeaveOrder(GridTableMap& rows, HttpData2Map& totals, const CString& orders, int nPage, int nSize,
                                  const CString& body);

  // The rows of the list as the list-filling functions make them; `person` is cPersonName or
  // cUserName.
  void ToTableRows(GridTableMap& rows, bool userName) const;
};
