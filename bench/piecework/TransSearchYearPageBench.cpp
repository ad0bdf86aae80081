// 收发明细 (tab 201) through the real frame against loomserve on a mid-size factory's year (30,000
// orders, 300,000 send/receive records): QueryPage (the count, one page, the rows and the grid
// panel) at the first, the middle and the last page of the detail one by one and of each merged
// view, with the service's share (the two requests alone), and each view's number of pages.
// Target: under 300 ms for a page and its count together (median), the last page within 1.5 x
// the first. LOOMDESK_BENCH_RUNS sets the runs per figure (5); LOOMDESK_BENCH_YEAR_PARTS seeds a
// smaller year.
#include <QCoreApplication>

#include <iostream>
#include <string>

#include "DBGlobalSet.h"
#include "DlgBCGGrid.h"
#include "DlgWeightReceiveSearch.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "YearPageBench.h"

namespace {

class TransSearchYearPageBench : public YearPageBench {
 protected:
  TransSearchYearPageBench() : YearPageBench({.screen = "loom_trans_year_bench_screen"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
    CDBGlobalSetList::GetShared()->DeleteAll();
  }
  void TearDown() override {
    CloseFrame();
    CDBGlobalSetList::GetShared()->DeleteAll();
    YearPageBench::TearDown();
  }
};

TEST_F(TransSearchYearPageBench, AYearOfRecordsOneByOneAndInEachMergedView) {
  auto* page = OpenPage<CDlgWeightReceiveSearch>(201);
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  const auto time = [&](const std::string& name) {
    const PageFigures figures = TimePages([&](int n) { page->QueryPage(n); }, [&] { return page->PageCount(); },
                                          u"/order/trans/get/count", u"/order/trans/get/list");
    EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0) << name;
    Report(name, figures);
    return figures.pages;
  };
  const int detailPages = time("detail");
  EXPECT_GT(detailPages, 100);
  // An order's ten-piece tickets at a process go to a crew of a few workers in turn, and come
  // back from the worker sent to: every view merges.
  const struct {
    const char* name;
    UINT command;
    bool fewer;  // the merged rows are fewer than the records
  } views[] = {{"merged by order", ID_TRANS_MERGE_ORDER, true},
               {"merged by style and colour", ID_TRANS_MERGE_STYLE_COLOUR, true},
               {"merged by style and worker", ID_TRANS_MERGE_STYLE_WORKER, true},
               {"merged by style", ID_TRANS_MERGE_STYLE, true},
               {"merged by style, colour and worker", ID_TRANS_MERGE_STYLE_COLOUR_WORKER, true}};
  for (const auto& view : views) {
    page->RunMoreCommand(view.command);
    const int pages = time(view.name);
    // A merged view never holds more rows than the records it merges.
    EXPECT_LE(pages, detailPages) << view.name;
    if (view.fewer) {
      EXPECT_LT(pages, detailPages) << view.name;
    }
    page->RunMoreCommand(view.command);
  }
}

}  // namespace
