// The workers' output at a process: pieces sent and received today and this month, and the
// pay of what they received ("/order/report/employee/output").
#pragma once

#include <vector>

#include "CString.h"

struct CDBEmployeeOutputData {
  CString cPersonName;
  int today_send = 0, today_recv = 0, month_send = 0, month_recv = 0;
  double today_output = 0, month_output = 0;
  CString cName;  // the process
};

// The rows of the process (0: every process) in the service's order; false with no rows when no
// reply came, it did not parse or its code is not "000000". Members of another kind read as 0
// or empty; an output may be written as an integer.
bool RequestEmployeeOutput(long long processId, std::vector<CDBEmployeeOutputData>& rows);
