// Records that travel with a function id to the page it opens; the page reads
// them while it handles the open request and keeps no pointer.
#pragma once

#include <ctime>

#include "CString.h"
#include "DateTime.h"

// The clock of the records' "current time" (seconds since 1970); tests set their own.
using JumpRecordClock = std::time_t (*)();
inline JumpRecordClock& JumpRecordClockSource() {
  static JumpRecordClock clock = [] { return std::time(nullptr); };
  return clock;
}
// The clock's time as local time; invalid when it cannot be made local.
inline COleDateTime JumpRecordNow() {
  const std::time_t now = JumpRecordClockSource()();
  struct tm local {};
  COleDateTime time;
  if (!localtime_r(&now, &local) || time.SetDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                                     local.tm_hour, local.tm_min, local.tm_sec) != 0)
    time.SetStatus(COleDateTime::invalid);
  return time;
}

// For the processing-order search (function 41).
struct tagGridJumpParam {
  int nKind = 0;
  CString strText1;
  CString strText2;
  CString strText3;
  COleDateTime dtBegin;  // the zero date
  COleDateTime dtEnd;
};

// The order search's jump record: nType = nKind; cOrderNo, cValue, cRangeText = strText1, 2, 3;
// dStart, dEnd = dtBegin, dtEnd.
using tagOrderSearchJump = tagGridJumpParam;

// For the material host page (function 46).
struct tagPageJumpParam {
  tagPageJumpParam() : dtBegin(JumpRecordNow()), dtEnd(dtBegin) {}
  int nKind = 0;
  CString strText1;
  int nNumber = 0;
  CString strText2;
  COleDateTime dtBegin;
  COleDateTime dtEnd;
};

// For the worker output report (function 45) from the home page's worker output tile: 1 and an
// empty text.
struct tagWorkerOutputJumpParam {
  int nType = 1;
  CString strText;
};

// For the salary details (function 203) from the worker output report: the range of its last
// query, the date button's caption, the selected worker's cUserID (empty: none selected) and the
// processing-order filter.
struct tagSalaryDetailJumpParam {
  CString strStart;
  CString strEnd;
  CString strCaption;
  CString strUserID;
  CString strOrder;
};

// For the income and expense detail search (function 202).
struct tagIncomeJumpParam {
  tagIncomeJumpParam() : dtBegin(JumpRecordNow()), dtEnd(dtBegin) {}
  int nKind = 0;
  CString strText1;
  CString strText2;
  CString strText3;
  COleDateTime dtBegin;
  COleDateTime dtEnd;
};

// For the multi-order send/receive pages (functions 50 and 51): nType 1 opens
// the page with the order chosen.
struct tagWeaveOrderParam {
  int nType = 0;
  CString cWeaveOrder;
};

// For the income and expense account (function 44). The home page's income tile sends the view
// (0 by type, 1 by payer or payee, 2 over time), the range (0 three years, 1 one year, 2 eight
// weeks, 3 seven days, 4 today, 5 six weeks, 6 six months), 0 and 1; the drawer's 添加收入 and
// 添加支出 send 0, 0, the kind (0 income, 1 expense) and 0.
struct tagDuiZhangJumpParam {
  int nGroupBy = 0;
  int nPeriod = 0;
  int nAddKind = 0;  // used when bApply is 0
  int bApply = 0;    // non-zero: apply nGroupBy and nPeriod; zero: open the add pop-up of nAddKind
};

// For the accessory stock records (function 233): kind 1 sets the range (begin to end, text 2 on
// the button) and filters the supplier column by text 1.
struct tagFuliaoJumpParam {
  tagFuliaoJumpParam() : dtBegin(JumpRecordNow()), dtEnd(dtBegin) {}
  int nKind = 0;
  CString strText1;
  CString strText2;
  COleDateTime dtBegin;
  COleDateTime dtEnd;
};
using tagSupplierRecordJump = tagFuliaoJumpParam;

// For the settlement records (function 224): kind 1 the list mode (number), kind 2 the
// customer name (text). A sender sets the fields its kind uses.
struct tagSettleJumpParam {
  int nKind = 0;
  int nNumber = 0;
  CString strText;
};
