// 次品/返工登记 (tab 217) through the real frame against loomserve on a mid-size factory's year
// (30,000 orders, 300,000 send/receive records, 10,000 registrations of both kinds): QueryPage
// (the count, one 50-row page, the rows and the grid panel) at the first, the middle and the last
// page of the defective kind and of the rework kind, with the service's share (the two requests
// alone).
// Target: under 300 ms for a page and its count together (median), the last page within 1.5 x
// the first. LOOMDESK_BENCH_RUNS sets the runs per figure (5); LOOMDESK_BENCH_YEAR_PARTS seeds a
// smaller year.
#include <QCoreApplication>

#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgDefectiveAndRework.h"
#include "LoomdeskView.h"
#include "RegisterPages.h"
#include "YearPageBench.h"

namespace {

class ReworkYearPageBench : public YearPageBench {
 protected:
  ReworkYearPageBench() : YearPageBench({.screen = "rework"}) {}
  void SetUp() override {
    YearPageBench::SetUp();
    RegisterAllPages();
    RegisterHomePageClass({});
  }
};

TEST_F(ReworkYearPageBench, AYearOfRegistrationsBehindThePage) {
  auto* page = dynamic_cast<CDlgDefectiveAndRework*>(OpenTab(217));
  ASSERT_NE(page, nullptr);
  page->MoveWindow(0, 0, 1400, 700);
  QCoreApplication::processEvents();
  const struct {
    const char* name;
    UINT kind;  // the entry type's radio button
  } kinds[] = {{"defective registrations", IDC_REWORK_DEFECTIVE}, {"rework registrations", IDC_REWORK_REWORK}};
  for (const auto& kind : kinds) {
    page->CheckDlgButton(IDC_REWORK_DEFECTIVE, kind.kind == IDC_REWORK_DEFECTIVE ? BST_CHECKED : BST_UNCHECKED);
    page->CheckDlgButton(IDC_REWORK_REWORK, kind.kind == IDC_REWORK_REWORK ? BST_CHECKED : BST_UNCHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kind.kind, BN_CLICKED), 0);
    // Each kind has its own grid settings: pages of 50 rows in both.
    CDlgBCGGrid* panel = page->GetGridPanel();
    tag_GridCtrl_TableAtrri attr;
    panel->GetTableAttrFromGrid(attr);
    attr.iPageRows = 50;
    panel->SetTableAttrEx(attr, 2);
    const PageFigures figures = TimePages([&](int n) { page->QueryPage(n); }, [&] { return page->Paging().nPageCount; },
                                          u"/order/rework/get/count", u"/order/rework/get/list");
    EXPECT_EQ(page->Paging().nCurPage, page->Paging().nPageCount) << kind.name;
    EXPECT_GT(figures.pages, 10) << kind.name;
    EXPECT_GT(page->GetGridPanel()->GetDataRowCount(), 0) << kind.name;
    Report(kind.name, figures);
  }
}

}  // namespace
