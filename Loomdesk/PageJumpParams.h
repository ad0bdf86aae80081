// Records that travel with a function id to the page it opens; the page reads
// them while it handles the open request and keeps no pointer.
#pragma once

#include "CString.h"
#include "DateTime.h"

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
  tagPageJumpParam() : dtBegin(COleDateTime::GetCurrentTime()), dtEnd(dtBegin) {}
  int nKind = 0;
  CString strText1;
  int nNumber = 0;
  CString strText2;
  COleDateTime dtBegin;
  COleDateTime dtEnd;
};

// For the income and expense pages (functions 44 and 202).
struct tagIncomeJumpParam {
  tagIncomeJumpParam() : dtBegin(COleDateTime::GetCurrentTime()), dtEnd(dtBegin) {}
  int nKind = 0;  // 0 add income, 1 add expense (function 44)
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

// For the income and expense account (function 44) from the home page's income tile: the view
// (0 by type, 1 by payer or payee, 2 over time), the range (0 three years, 1 one year, 2 eight
// weeks, 3 seven days, 4 today, 5 six weeks, 6 six months), then 0 and 1.
struct tagDuiZhangJumpParam {
  int nView = 0;
  int nRange = 0;
  int nThird = 0;
  int nFourth = 1;
};

// For the statement records page (function 224): the kind of statements shown first (1 piece-rate).
struct tagSettleJumpParam {
  int nKind = 0;
  int nIndex = 0;
  CString strText;
};
