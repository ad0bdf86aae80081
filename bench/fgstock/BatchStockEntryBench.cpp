// The batch stock page's entry table (批量入库 with weights, through the real frame): the table
// of 200 colour groups in 12 sizes filled and drawn, and one count typed into it (its weight,
// the row's and the page's totals). Target: each well under a frame (16 ms). LOOMDESK_BENCH_RUNS
// sets the runs per figure (5).
#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "DBWeavingOrderDetail.h"
#include "DlgTabMultiForStock.h"
#include "MultiFoStockPages.h"
#include "PageE2eTest.h"

namespace {

constexpr int kGroups = 200;
constexpr int kSizes = 12;

double Millis(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class BatchStockEntryBench : public PageE2eTest {
 protected:
  BatchStockEntryBench() : PageE2eTest({.screen = "loom_batch_stock_bench_screen"}) {}
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterMultiFoStockPages();
  }
};

TEST_F(BatchStockEntryBench, TwoHundredColourGroupsInTwelveSizes) {
  const char* given = std::getenv("LOOMDESK_BENCH_RUNS");
  const int runs = given ? std::max(1, std::atoi(given)) : 5;
  ASSERT_TRUE(OpenFrame());
  auto* page = dynamic_cast<CDlgTabMultiForStock*>(ShowFunction(52, 0));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->Settings().m_bInputWeight) << "weights are entered by default";
  QCoreApplication::processEvents();

  std::set<CString> sizes;
  for (int s = 0; s < kSizes; ++s) sizes.insert(CString(u"码") + CString(std::to_string(s + 1)));
  CDBWeavingOrderDetailList groups;
  for (int g = 0; g < kGroups; ++g) {
    CDBWeavingOrderDetailData group;
    group.cMainClrName = CString(u"C") + CString(std::to_string(g));
    group.cMainClrInfo = CString(u"色") + CString(std::to_string(g));
    group.cMatchClrName = u"M1";
    group.cMatchClrInfo = u"米白";
    for (const CString& size : sizes) group.m_quantities[size] = CString(std::to_string(10 + g % 7));
    groups.AddCopy(group);
  }

  std::vector<double> fills;
  for (int r = 0; r < runs; ++r)
    fills.push_back(Millis([&] {
      page->FillEntryGrid(sizes, groups);
      QCoreApplication::processEvents();
    }));
  ASSERT_GE(page->EntryGrid()->GetDataRowCount(), kGroups);

  // A count typed into a size of a row in the middle, as the grid reports an ended edit.
  const CString size = *std::next(sizes.begin(), kSizes / 2);
  CString field;
  for (const CountHeaderGroup& group : page->EntryHeaderGroups())
    if (group.caption == size && !group.fields.empty()) field = group.fields.front();
  ASSERT_FALSE(field.IsEmpty());
  std::vector<double> edits;
  for (int r = 0; r < runs; ++r) {
    const CString count(std::to_string(3 + r));
    edits.push_back(Millis([&] {
      page->EntryGrid()->SetCellText(count, kGroups / 2, field);
      page->EntryCellEdited(kGroups / 2, field);
      QCoreApplication::processEvents();
    }));
  }
  std::cout << kGroups << " colour groups x " << kSizes << " sizes with weights: fill and draw median " << Median(fills)
            << " ms, one count typed median " << Median(edits) << " ms (" << runs << " runs)\n";
}

}  // namespace
