// Timing a page's search in the benchmarks: the median of runs, and the search against its
// requests alone (sent again with the bodies the request log shows).
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "HttpHelpers.h"
#include "RequestLogSink.h"
#include "StandardResult.h"

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The value at the fraction p (0 to 1) of the sorted values, nearest rank.
inline double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t index =
      std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5));
  return values[index];
}

inline double Millis(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The body of the newest logged request to the path; empty when there is none.
inline CString LoggedBody(RequestLogSink& log, const std::string& path) {
  const std::string line = log.Last(path + "?");
  const auto from = line.find(" body: ");
  const auto to = line.find(" status: ", from);
  return from == std::string::npos || to == std::string::npos ? CString()
                                                              : CString::FromUtf8(line.substr(from + 7, to - from - 7));
}

// The median of `search`, and the median of its count and list requests posted again alone;
// `before`, when given, runs untimed ahead of each of them.
inline std::pair<double, double> TimeSearchAndService(const std::function<void()>& search, RequestLogSink& log,
                                                      const char16_t* countPath, const char16_t* listPath, int runs,
                                                      const std::function<void()>& before = {}) {
  std::vector<double> whole, service;
  const std::string count = CString(countPath).ToUtf8(), list = CString(listPath).ToUtf8();
  for (int i = 0; i < runs; ++i) {
    if (before) before();
    whole.push_back(Millis(search));
    const CString countBody = LoggedBody(log, count), listBody = LoggedBody(log, list);
    if (before) before();
    service.push_back(Millis([&] {
      std::unique_ptr<CStandardResult>(HttpPostGetResult(countPath, countBody, CString(), TRUE));
      std::unique_ptr<CStandardResult>(HttpPostGetResult(listPath, listBody, CString(), TRUE));
    }));
  }
  return {Median(whole), Median(service)};
}
