// What the worker output and salary detail pages compute from the service's replies, apart from
// the pages: the rows of their grids and the date button's caption clean-up.
#pragma once

#include "CString.h"
#include "GridRowCell.h"

class CStandardResult;

namespace payroll {

// The worker output row of reply element i: the counts, the money and weights with two places,
// 未支付工价 = iZongjia - fMoney - fDefPrice - fReworkPrice and 剩余纱线 = ly - th - sh + fs
// (negative results as they are), all in exact decimals.
GridRowMap WorkerOutputRow(const CStandardResult& reply, int i);

// The salary detail row of reply element i, merged (8 cells) or not (every cell of a record).
GridRowMap SalaryDetailRow(const CStandardResult& reply, int i, bool merged);

// A stored caption with a comma rewritten: "start,end#caption" shows the caption; without "#"
// the start before the comma and as many characters from the end, joined by "_". Other texts
// stay. TRUE when the text was rewritten.
BOOL CleanRangeCaption(const CString& text, CString& caption);

}  // namespace payroll
