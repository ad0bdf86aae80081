// 收发明细's prints and 员工生产日报 end to end against loomserve on loopback:
// - the detail data sets of 500 checked records of 20 workers over 40 orders: the whole build
//   and the requests it makes (target: within 2 s; each month total and order asked once);
// - the merged layouts on 500, 5,000 and 50,000 rows (target: linear, ten times the rows within
//   twelve times the time; each size printed once to warm up, then timed over at least 15 prints
//   and 200 ms (200 prints at most), the median compared; the caches are cleared before every
//   print, as a clerk's print follows other work, so that no size is timed from the cache alone);
// - /order/report/employee/output over 100,000 records (target: 50 ms median), and its first ask
//   after a record written (added, its rate changed, deleted; target: 50 ms median).
// LOOMDESK_BENCH_OUTPUT_RECORDS sets the number of records of the last one (100,000 by default).
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "DBEmployeeOutput.h"
#include "DBProcess.h"
#include "DBRequests.h"
#include "DBTransceiveRecords.h"
#include "DlgWeightReceiveSearch.h"
#include "HttpUrl.h"
#include "PageE2eTest.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "TransDetailPrint.h"
#include "TransMergedPrint.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void History(const CString& prefix, int orders, int tickets, const CString& process, const CString& workers,
             const CString& from, int days) {
  std::unique_ptr<CStandardResult> made(HttpGetResult(
      u"/basic/test/trans/history",
      HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) + HttpQueryParam(u"tickets", tickets) +
          HttpQueryParam(u"processes", process) + HttpQueryParam(u"workers", workers) + HttpQueryParam(u"days", days) +
          HttpQueryParam(u"from", from),
      FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess()) << (made ? made->mesg.ToUtf8() : std::string("no reply"));
}

void AddProcess(const CString& name, double price) {
  CDBProcessData process;
  process.cName = name;
  process.dPrice = price;
  process.RequestAdd();
}

class NoLookups : public TransPrintLookups {
 public:
  TransFactoryInfo Factory() override { return {u"织造一厂", u"王经理", u"0571"}; }
  std::list<CString> GarmentSizes() override { return {u"S", u"M", u"L"}; }
  CString OrderMainPicture(const CString&) override { return u"a.jpg"; }
  CString UserOrderFolder() override { return u"D:\\订单\\"; }
  long long MonthTotal(const CString&, const CString&, const CString&) override { return 0; }
};

// The service's lookups, timing the month totals and the orders they fetch.
class TimedLookups : public TransServicePrintLookups {
 public:
  using TransServicePrintLookups::TransServicePrintLookups;
  CString OrderMainPicture(const CString& order) override {
    const auto start = Clock::now();
    CString picture = TransServicePrintLookups::OrderMainPicture(order);
    orderMs += Ms(start);
    return picture;
  }
  long long MonthTotal(const CString& userId, const CString& state, const CString& process) override {
    const auto start = Clock::now();
    const long long total = TransServicePrintLookups::MonthTotal(userId, state, process);
    totalMs += Ms(start);
    return total;
  }
  double orderMs = 0, totalMs = 0;
};

// CPU time of this thread, so that other programs on the machine do not count.
double ThreadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

class PrintOutputBench : public PageE2eTest {};

TEST_F(PrintOutputBench, DetailSetsAndTheDailyOutput) {
  RequestLogSink log;
  google::AddLogSink(&log);
  UseTimeouts(5000, 300000);  // the seeding requests are long
  // 20 workers, 40 orders of 20 tickets at 横机, sent and received this month: 1,600 records.
  CString workers;
  for (int i = 1; i <= 20; ++i) {
    const std::string id = "pb" + std::to_string(i);
    std::unique_ptr<CStandardResult> added(
        HttpPostGetResult(u"/basic/user/insert",
                          CString::FromUtf8(R"({"cUserID":")" + id + R"(","cUserName":"工人)" + std::to_string(i) +
                                            R"(","cUserDuty":"员工","iCanLogin":0,"isManager":0})"),
                          CString(), TRUE));
    workers += CString(workers.IsEmpty() ? u"" : u",") + CString::FromUtf8(id);
  }
  const CString today = CTime::GetCurrentTime().Format(u"%Y-%m-%d");
  History(u"PB", 40, 20, u"横机", workers, today.Left(8) + u"01", 1);

  TransSearchFilters filters;
  filters.factory = theApp().g_factoryCode;
  filters.state = u"全部";
  filters.likeField = u"PB";
  CDBViewWeightReceiveDetailList records;
  records.RequestList(TransSearchBody(filters, 1, 500), nullptr);
  TransStaffGrouping grouping;
  for (POSITION pos = records.GetHeadPosition(); pos;)
    if (const auto* r = dynamic_cast<const CDBViewWeightReceiveDetailData*>(records.GetNext(pos)))
      grouping[r->cUserID].push_back(r->ID);
  const int before = log.Count("https://127.0.0.1");
  auto start = Clock::now();
  TimedLookups lookups(theApp().g_factoryCode, CTime::GetCurrentTime());
  const TransPrintSets sets = BuildTransDetailDataSets(grouping, records, lookups);
  const double detailMs = Ms(start);
  std::cout << "detail: " << records.GetCount() << " records of " << grouping.size() << " workers, "
            << sets.texts.size() << " data sets in " << detailMs << " ms, " << log.Count("https://127.0.0.1") - before
            << " requests (factory " << log.Count("/basic/factory/info") << ", month totals "
            << log.Count("/order/trans/get/list") - 1 << ", orders " << log.Count("/order/mgn/get?")
            << "); month totals " << lookups.totalMs << " ms, orders " << lookups.orderMs << " ms\n";

  // The daily output over the records of one process this month.
  const char* given = std::getenv("LOOMDESK_BENCH_OUTPUT_RECORDS");
  const int wanted = given ? std::max(2000, std::atoi(given)) : 100000;
  AddProcess(u"产量基准", 0.35);
  CDBProcessList processes;
  processes.RequestList(0);
  const long long process = processes.FindByName(u"产量基准")->ID;
  const int day = CTime::GetCurrentTime().GetDay();
  start = Clock::now();
  for (int made = 0, batch = 0; made < wanted; made += 200 * 100, ++batch)
    History(CString::FromUtf8("PQ" + std::to_string(batch)), 200, 50, u"产量基准", workers, today.Left(8) + u"01", day);
  std::cout << "seeded " << wanted << " records in " << Ms(start) / 1000 << " s\n";
  for (const long long id : {process, 0LL}) {
    std::vector<double> times;
    size_t rows = 0;
    for (int i = 0; i < 21; ++i) {
      std::vector<CDBEmployeeOutputData> output;
      start = Clock::now();
      RequestEmployeeOutput(id, output);
      times.push_back(Ms(start));
      rows = output.size();
    }
    // Each ask after a write: worked out anew.
    std::vector<double> fresh;
    for (int i = 0; i < 7; ++i) {
      AddProcess(CString::FromUtf8("写入" + std::to_string(id) + "_" + std::to_string(i)), 0);
      std::vector<CDBEmployeeOutputData> output;
      start = Clock::now();
      RequestEmployeeOutput(id, output);
      fresh.push_back(Ms(start));
    }
    // The first ask after a record of the process written: added, its rate changed, deleted.
    std::vector<double> added, edited, deleted;
    const auto ask = [&](std::vector<double>& into) {
      std::vector<CDBEmployeeOutputData> output;
      start = Clock::now();
      RequestEmployeeOutput(id, output);
      into.push_back(Ms(start));
    };
    for (int i = 0; i < 7; ++i) {
      std::unique_ptr<CStandardResult> made(HttpPostGetResult(
          u"/basic/test/trans/record/insert",
          CString::FromUtf8(
              R"({"cUserID":"pb1","nProcessID":)" + std::to_string(process) +
              R"(,"cProName":"产量基准","nRecordType":1,"nReceiptNum":5,"fUnitGongJia":0.35,"dRecordTime":")" +
              today.ToUtf8() + R"( 10:00:00"})"),
          CString(), TRUE));
      ASSERT_TRUE(made && made->IsSuccess()) << (made ? made->mesg.ToUtf8() : std::string("no reply"));
      const CString record = made->data;
      ask(added);
      ASSERT_TRUE(CDBTransceiveRecordsData::RequestChangePrice(0.4, record));
      ask(edited);
      ASSERT_GT(CDBTransceiveRecordsData::RequestDeleteByIds(record, u"pb1"), 0);
      ask(deleted);
    }
    std::cout << "employee output, process " << id << ": median " << Median(times) << " ms (kept), " << Median(fresh)
              << " ms after a write, " << rows << " rows\n";
    std::cout << "employee output, process " << id << ", first ask after a record write (target: 50 ms): median "
              << Median(added) << " ms added, " << Median(edited) << " ms edited, " << Median(deleted)
              << " ms deleted\n";
  }
  google::RemoveLogSink(&log);
}

constexpr int kMergedMinRuns = 15;
constexpr double kMergedMinMs = 200;
constexpr int kMergedMaxRuns = 200;

// Writes over more memory than the shared cache holds, so the next print reads its rows and
// writes its texts from memory at every size.
class CacheClearer {
 public:
  void operator()() {
    for (std::size_t i = 0; i < room_.size(); i += 64) room_[i] = static_cast<char>(room_[i] + 1);
  }

 private:
  std::vector<char> room_ = std::vector<char>(std::size_t{48} << 20);  // 1.5 times the shared cache
};

// The merged layouts on 500, 5,000 and 50,000 rows of 40 orders, 20 workers, 3 sizes, each
// layout printed by one print kept between prints, as the record search keeps it; each step
// prints its time ratio (linear: at most x12 for ten times the rows). Every size is timed over 15 to
// 200 prints, so that a small table's median is not a handful of sub-millisecond prints, each
// print after the caches are cleared.
TEST(PrintOutputMergedBench, MergedLayouts) {
  const TransMergeLayout layouts[] = {TransMergeLayout::kOrder, TransMergeLayout::kStyleColour,
                                      TransMergeLayout::kStyleColourStaff};
  std::vector<double> before(std::size(layouts), 0.0);
  std::vector<TransMergedPrint> prints(std::size(layouts));
  CacheClearer clearCaches;
  for (const int count : {500, 5000, 50000}) {
    GridTableMap rows;
    for (int i = 0; i < count; ++i) {
      GridRowMap& row = rows[i];
      GridRowSetCell(row, u"cWeaveOrder", CString::FromUtf8("PB" + std::to_string(i % 40)));
      GridRowSetCell(row, u"cUserID", CString::FromUtf8("pb" + std::to_string(i % 20)));
      GridRowSetCell(row, u"cUserName", CString::FromUtf8("工人" + std::to_string(i % 20)));
      GridRowSetCell(row, u"cKuanhao", CString::FromUtf8("K" + std::to_string(i % 7)));
      GridRowSetCell(row, u"cProName", u"横机");
      GridRowSetCell(row, u"cChiMa", i % 3 == 0 ? u"S" : i % 3 == 1 ? u"M" : u"L");
      GridRowSetCell(row, u"nReceiptNum", u"10");
      GridRowSetCell(row, u"fReceiptWeight", u"3.0000");
      GridRowSetCell(row, u"fZongGongJia", u"3.50");
    }
    NoLookups none;
    for (std::size_t l = 0; l < std::size(layouts); ++l) {
      std::vector<double> times, cpu;
      size_t sets = prints[l].Build(layouts[l], rows, none).texts.size();  // the warm-up
      double total = 0;
      while (times.size() < static_cast<std::size_t>(kMergedMinRuns) ||
             (total < kMergedMinMs && times.size() < static_cast<std::size_t>(kMergedMaxRuns))) {
        clearCaches();
        const auto start = Clock::now();
        const double cpuStart = ThreadMs();
        sets = prints[l].Build(layouts[l], rows, none).texts.size();
        times.push_back(Ms(start));
        cpu.push_back(ThreadMs() - cpuStart);
        total += times.back();
      }
      const double median = Median(times);
      std::cout << "merged layout " << static_cast<int>(layouts[l]) << ", " << count << " rows: median " << median
                << " ms (cpu " << Median(cpu) << " ms), " << sets << " data sets";
      if (before[l] > 0) std::cout << ", x" << median / before[l] << " the time of a tenth of the rows";
      std::cout << "\n";
      before[l] = median;
    }
  }
}

}  // namespace
