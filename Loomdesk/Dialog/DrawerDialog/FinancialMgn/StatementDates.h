// The date controls of the statement pages and pop-ups: date only, with a drop-down calendar, shown
// as the short date "2024/3/5".
#pragma once

#include "BCGPGridItems.h"
#include "CString.h"

void SetupStatementDateCtrl(CBCGPDateTimeCtrl& ctrl);
// The control's short date ("2024/3/5"); empty when it holds no valid date.
CString StatementDateText(const CBCGPDateTimeCtrl& ctrl);
// The short date as sent: every "/" replaced by "-".
CString StatementDateSent(const CBCGPDateTimeCtrl& ctrl);
