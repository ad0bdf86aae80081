// The home page's statistics asked of the service: the income and expense sums of a range.
#pragma once

#include <vector>

#include "CString.h"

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
};
