// The worker output and salary detail reports: the service computes both; the pages read the
// replies' items.
#pragma once

#include <map>
#include <memory>

#include "CString.h"

class CStandardResult;

// One row per worker over the range (both ends included; empty = open), narrowed to a process
// (empty: all) and to orders containing a text. The reply when it came (a refusal too), or null.
std::unique_ptr<CStandardResult> RequestWorkerOutput(const CString& start, const CString& end, const CString& process,
                                                     const CString& order);

// The salary details of a worker (empty: every worker) over the range, merged one row per order,
// process, worker, batch and style when `merge` is 1; `body` the list body with the four maps.
struct SalaryDetailsQuery {
  CString start, end, userId, body;
  int merge = 0;
};
// The record count (0 when no answer came).
int RequestSalaryDetailsCount(const SalaryDetailsQuery& query);
// One page of rows; `totals` gets the members of `data2`. The reply when it came, or null.
std::unique_ptr<CStandardResult> RequestSalaryDetailsPage(const SalaryDetailsQuery& query, int page, int size,
                                                          std::map<CString, CString>& totals);
