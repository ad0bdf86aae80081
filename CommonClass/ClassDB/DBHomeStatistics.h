// The home page's statistics asked of the service: the income and expense sums of a range.
#pragma once

#include <memory>
#include <vector>

#include "CString.h"

class CStandardResult;

// One sum of the reply: its money, what it is (a type, a payer or payee, a period) and its side.
struct CDBHomeIncomeItem {
  double fMoney = 0;
  CString cShow;
  int nType = 0;  // 0 income, any other value expense
};

class CDBHomeStatistics {
 public:
  // GET of the income and expense sums for the time type and the show type (1 by type, 2 by
  // period, 3 by payer or payee), in reply order. A failed request or a reply whose data is no
  // array gives no item. Safe on any thread.
  static std::vector<CDBHomeIncomeItem> RequestIncome(int nTimeType, int nShowType);

  // The other tiles' replies, read by their tiles: null when none came or the service refused.
  // Safe on any thread.
  // The order list of a type: 0 near the due date, 1 new, 2 not yet scheduled.
  static std::unique_ptr<CStandardResult> RequestOrderList(int nListType);
  static CString OrderListPath(int nListType);
  static std::unique_ptr<CStandardResult> RequestOrderOutput(int nTimeType);
  // The figures per process of the range (whole days, "%Y-%m-%d"; both empty: all time).
  static std::unique_ptr<CStandardResult> RequestProcessStatistics(const CString& strStart, const CString& strEnd);
  static std::unique_ptr<CStandardResult> RequestWorkerOutput(long long nProcessID, const CString& strStart,
                                                              const CString& strEnd);
  // The yarn loss of a view: 0 the workers' average (by time type), 1 their immediate rates (no
  // time type is sent), 2 the orders' (by time type).
  static std::unique_ptr<CStandardResult> RequestYarnLoss(int nView, int nTimeType);
  static CString YarnLossPath(int nView);
  static CString YarnLossQuery(int nView, int nTimeType);
};
