// The factory's field settings carried into a panel that is already shown, after they changed.
#pragma once

#include "CString.h"
#include "DlgBCGGrid.h"

// The settings of the screen merged into the panel's columns of the table key, the columns set up
// again and the rows rebuilt in them: TRUE, or FALSE (nothing done) without a panel window.
BOOL ReapplyFieldSettings(CDlgBCGGrid* panel, int screen, const CString& tableKey);
