// The fixture of the benchmarks that drive a page through the real frame against loomserve on a
// factory's year: the suite's loomserve gets the year before the request layer logs in, and a
// page's search (count, page, rows, grid panel) is timed at its first, middle and last page with
// the service's share (its two requests sent again alone).
// loomserve keeps the answer of its last search until the next write, so a page asked again
// would meet that answer: every timed run follows a harmless write (the suite's test item stored
// again), and both figures are those of a page asked for the first time since a write, as after
// a clerk's or a colleague's change.
#pragma once

#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "PageE2eTest.h"
#include "PageSearchTiming.h"
#include "RequestLogSink.h"
#include "testing/HttpsClient.h"
#include "testing/YearData.h"

// The medians of one page's search and of its requests alone.
struct PageFigure {
  int page = 0;
  double whole = 0;
  double service = 0;
};

// A page's first, middle and last page.
struct PageFigures {
  int pages = 0;
  PageFigure first, middle, last;
};

class YearPageBench : public PageE2eTest {
 public:
  // The year the suite's loomserve holds; a suite with other parts seeds them instead.
  static void SetUpTestSuite() { SeedYear(loomserve::testing::MidSizeYear()); }

 protected:
  using PageE2eTest::PageE2eTest;

  static void SeedYear(const std::vector<std::string>& parts) {
    PageE2eTest::SetUpTestSuite();
    const double seeded = Millis([&] { loomserve::testing::SeedYearInto(Server(), parts); });
    std::cout << "seeded the year (" << parts.size() << " parts) in " << seeded << " ms\n";
  }
  void SetUp() override {
    PageE2eTest::SetUp();
    UseTimeouts(5000, 60000);  // a first search over the year may outlast the usual limit
    FLAGS_minloglevel = 0;
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    PageE2eTest::TearDown();
  }

  static int Runs() {
    const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
    return given ? std::max(1, std::atoi(given)) : 5;
  }

  // One harmless write (the suite's test item stored as it is): what loomserve kept of its
  // answers before it no longer answers.
  void WriteBetween() {
    const CString item = CString(u"{\"ID\":") + CString(std::to_string(seedId_)) + CString(u",\"nQty\":7}");
    std::unique_ptr<CStandardResult> written(HttpPostGetResult(u"/basic/test/item/update", item, CString(), TRUE));
    ASSERT_TRUE(written && written->IsSuccess());
  }

  // The median of `run` over Runs() runs, each after one harmless write.
  double TimeAfterWrites(const std::function<void()>& run) {
    std::vector<double> times;
    for (int r = 0; r < Runs(); ++r) {
      WriteBetween();
      times.push_back(Millis(run));
    }
    return Median(times);
  }

  // `search(n)` shows page n; `pages()` the page count the last search showed. The three pages
  // take their turns within each run, so that a spell of load on the machine falls on each alike.
  PageFigures TimePages(const std::function<void(int)>& search, const std::function<int()>& pages,
                        const char16_t* countPath, const char16_t* listPath) {
    PageFigures figures;
    search(1);
    figures.pages = pages();
    figures.first.page = 1;
    figures.middle.page = (figures.pages + 1) / 2;
    figures.last.page = figures.pages;
    PageFigure* const asked[] = {&figures.first, &figures.middle, &figures.last};
    std::vector<double> whole[3], service[3];
    for (int r = 0; r < Runs(); ++r)
      for (int i = 0; i < 3; ++i) {
        const int page = asked[i]->page;
        const auto [w, s] =
            TimeSearchAndService([&] { search(page); }, m_log, countPath, listPath, 1, [&] { WriteBetween(); });
        whole[i].push_back(w);
        service[i].push_back(s);
      }
    for (int i = 0; i < 3; ++i) {
      asked[i]->whole = Median(whole[i]);
      asked[i]->service = Median(service[i]);
    }
    return figures;
  }

  // The figures against the page target: `bar` ms a page with its count (300 a page, 200 a
  // pop-up), the last page within 1.5 x the first.
  static void Report(const std::string& name, const PageFigures& f, double bar = 300) {
    auto line = [&](const char* which, const PageFigure& p) {
      std::cout << name << ", " << which << " page " << p.page << " of " << f.pages << ": median " << p.whole
                << " ms (service " << p.service << " ms)"
                << (p.whole <= bar ? "" : " MISSES " + std::to_string(static_cast<int>(bar)) + " ms") << "\n";
    };
    line("first", f.first);
    line("middle", f.middle);
    line("last", f.last);
    const double ratio = f.first.whole > 0 ? f.last.whole / f.first.whole : 0;
    std::cout << name << ": last page " << ratio << " x the first" << (ratio <= 1.5 ? "" : " MISSES 1.5 x") << "\n";
  }

  RequestLogSink m_log;
};
