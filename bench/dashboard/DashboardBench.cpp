// The home page's tiles against loomserve with the seeded year (200 workers, 30,000 orders,
// 300,000 send/receive records, 90,000 tickets and their labels, yarn, rework and 20,000 income
// and expense entries over the last 365 days): for each tile the request (the route's round trip
// over HTTPS on loopback, one kept-alive connection) and the render (OnDataReady and one offscreen
// paint of the container at a tile's size). Target: each tile's request under 300 ms; a full
// refresh of every tile within 1 s; the process backlog (every page of its open orders read, its
// rows built and the grid panel filled) within a tile's 300 ms, also when a write came before it;
// the production progress page (its chart over all orders, the grid's count and first page, the
// rows built and the grid panel filled) within 300 ms, also right after a write. Here the income tile in its four views
// and seven ranges; the order lists, the order output, the process statistics (today and a one-year range), the worker
// output and the yarn loss tiles in every list, time type and view, the chart tiles as columns and
// as a curve; a full refresh of the page's tiles one after the other; the process backlog and the
// production progress page; and the seed itself into a new loomserve (in three parts, the workers
// and the labels with them).
#include <benchmark/benchmark.h>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DBHomeStatistics.h"
#include "DlgBCGGrid.h"
#include "DlgReportGx.h"
#include "DuiZhangChartHelp.h"
#include "FZDGridRows.h"
#include "GridCtrlTableAttributeOp.h"
#include "NavigationFZDChartHelp.h"
#include "NavigationWPSChartHelp.h"
#include "NavigationWYSChartHelp.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "VisualContainerCtrlEx.h"
#include "WeavGridStatisticsHelp.h"
#include "YarnLossRateChartHelp.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/SeededLoomserve.h"

namespace {

constexpr char kIncomePath[] = "/order/report/homepage/income/statistics";
constexpr int kViews[] = {ID_INCOME_BY_TYPE, ID_INCOME_TIME_CURVE, ID_INCOME_BY_PAYER, ID_INCOME_TIME_COLUMN};
constexpr int kTimeTypes[] = {4, 1, 21, 2, 20, 3, 8};

using Fixture = loomserve::testing::SeededLoomserve;

// Why a request failed, for the benchmark's error line: the reply, or the transfer's failure when
// there is none (such as the client's time limit).
std::string FailureOf(const std::string& path, const HttpReply& reply) {
  if (!reply.body.empty()) return path + ": " + reply.body;
  return path + ": no reply (HTTP status " + std::to_string(reply.status) + ", curl code " +
         std::to_string(reply.curlCode) + ")";
}

// The year seeded once for the benchmarks that read it (a copy kept from the first program that
// seeded it); a part that fails stops them.
Fixture& Shared() {
  static Fixture fixture = loomserve::testing::StartLoomserveWithYear(loomserve::testing::MidSizeYear());
  return fixture;
}

std::string Query(int view, int timeType) {
  return "nTimeType=" + std::to_string(timeType) + "&nShowType=" + std::to_string(duizhang::ShowTypeOfView(view));
}

std::vector<CDBHomeIncomeItem> Items(const HttpReply& reply) {
  std::vector<CDBHomeIncomeItem> items;
  if (!reply.Data().IsArray()) return items;
  for (const auto& e : reply.Data().GetArray())
    items.push_back({e["fMoney"].GetDouble(), CString::FromUtf8(e["cShow"].GetString()), e["nType"].GetInt()});
  return items;
}

void BM_IncomeRequest(benchmark::State& state) {
  Fixture& f = Shared();
  const int view = static_cast<int>(state.range(0)), timeType = static_cast<int>(state.range(1));
  size_t elements = 0;
  for (auto _ : state) {
    HttpReply reply = f.client->Call("GET", kIncomePath, Query(view, timeType));
    if (!reply.Ok()) state.SkipWithError(FailureOf(kIncomePath, reply).c_str());
    elements = reply.Data().IsArray() ? reply.Data().Size() : 0;
  }
  state.counters["elements"] = static_cast<double>(elements);
}

// The tile in a container window of a tile's size on the 1920 x 1080 page.
struct TileWindow {
  TileWindow() {
    container.Create(CRect(0, 0, 940, 500), nullptr, 4149, WS_POPUP | WS_VISIBLE);
    tile.CreateChart(container.GetVisualContainer());
    tile.SetRect(CBCGPRect(10, 10, 930, 490));
  }
  CBCGPVisualContainerCtrlEx container;
  CDuiZhangChartHelp tile{kTileIncome, nullptr, 0};
};

void BM_IncomeRender(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Fixture& f = Shared();
  const int view = static_cast<int>(state.range(0)), timeType = static_cast<int>(state.range(1));
  const tagDuiZhangResult result = duizhang::FoldReply(Items(f.client->Call("GET", kIncomePath, Query(view, timeType))),
                                                       !duizhang::IsTimeView(view));
  TileWindow window;
  tagNavigationChartConfig config;
  config.vecContent = {view - static_cast<int>(ID_NAV_CONTENT_BASE)};
  window.tile.LoadConfig(config);
  window.tile.SetVisible(TRUE);
  for (auto _ : state) {
    window.tile.OnDataReady(kTileIncome, reinterpret_cast<LPARAM>(&result));
    benchmark::DoNotOptimize(loom::ui::testing::GrabImage(window.container.GetWidget()));
  }
}

// ---- the order lists, order output, worker output and yarn loss tiles ----------------------

// Each request of those tiles: its tile kind, path and query.
struct TileAsk {
  int kind;
  std::string path, query;
  int variant;  // the list type, time type or view the tile reads the reply with
};

std::string YearStart() {
  const COleDateTime now = COleDateTime::GetCurrentTime();
  return CString(now.Format(u"%Y-01-01")).ToUtf8();
}
std::string Today() { return CString(COleDateTime::GetCurrentTime().Format(u"%Y-%m-%d")).ToUtf8(); }
std::string YearAgo() {
  return CString((COleDateTime::GetCurrentTime() - COleDateTimeSpan(365, 0, 0, 0)).Format(u"%Y-%m-%d")).ToUtf8();
}

const std::vector<TileAsk>& TileAsks() {
  static const std::vector<TileAsk> asks = [] {
    std::vector<TileAsk> a;
    const char* lists[] = {"close/expire/order", "new/create/order", "unscheduled/order"};
    for (int list = 0; list < 3; ++list) a.push_back({kTileOrderList, lists[list], "", list});
    for (int t : {5, 3, 2, 9, 10})
      a.push_back({kTileOrderOutput, "order/statistics", "nTimeType=" + std::to_string(t), t});
    for (const char* process : {"0", "1"})
      a.push_back({kTileWorkerOutput, "worker/output/statistics",
                   std::string("nProcessID=") + process + "&sDateStart=" + YearStart() + "&sDateEnd=" + Today(), 0});
    a.push_back({kTileOrderAnalysis, "process/statistics", "sDateStart=" + Today() + "&sDateEnd=" + Today(),
                 kProcessStatToday});
    a.push_back({kTileOrderAnalysis, "process/statistics", "sDateStart=" + YearAgo() + "&sDateEnd=" + Today(),
                 kProcessStatRange});
    for (int t : {5, 2, 3, 8}) {
      a.push_back({kTileYarnLoss, "worker/average/lossrate", "nTimeType=" + std::to_string(t),
                   static_cast<int>(ID_YARN_WORKER_AVERAGE)});
      a.push_back({kTileYarnLoss, "order/lossrate", "nTimeType=" + std::to_string(t), static_cast<int>(ID_YARN_ORDER)});
    }
    a.push_back({kTileYarnLoss, "worker/immediate/lossrate", "", static_cast<int>(ID_YARN_WORKER_IMMEDIATE)});
    return a;
  }();
  return asks;
}

std::string HomePath(const TileAsk& ask) { return "/order/report/homepage/" + ask.path; }

void BM_TileRequest(benchmark::State& state) {
  Fixture& f = Shared();
  const TileAsk& ask = TileAsks()[static_cast<size_t>(state.range(0))];
  state.SetLabel(ask.path + "?" + ask.query);
  size_t elements = 0;
  for (auto _ : state) {
    HttpReply reply = f.client->Call("GET", HomePath(ask), ask.query);
    if (!reply.Ok()) state.SkipWithError(FailureOf(HomePath(ask), reply).c_str());
    elements = reply.Data().IsArray() ? reply.Data().Size() : 0;
  }
  state.counters["elements"] = static_cast<double>(elements);
}

// The reply as the request layer hands it to the tiles.
std::unique_ptr<CStandardResult> AsResult(const HttpReply& reply) {
  auto result = std::make_unique<CStandardResult>();
  result->code = u"000000";
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  reply.Data().Accept(writer);
  result->data = CString::FromUtf8(text.GetString());
  return result;
}

// A tile of a kind in a container window of a tile's size, its chart as columns or as a curve.
struct AnyTileWindow {
  explicit AnyTileWindow(int kind, bool curve = false) {
    container.Create(CRect(0, 0, 940, 500), nullptr, 4149, WS_POPUP | WS_VISIBLE);
    switch (kind) {
      case kTileOrderList:
        tile = std::make_unique<CWeavGridStatisticsHelp>(kind, nullptr, 3, &container);
        break;
      case kTileOrderOutput:
        tile = std::make_unique<CNavigationWPSChartHelp>(kind, nullptr, 1);
        break;
      case kTileWorkerOutput:
        tile = std::make_unique<CNavigationWYSChartHelp>(kind, nullptr, 4, &container);
        break;
      case kTileOrderAnalysis:
        tile = std::make_unique<CNavigationFZDChartHelp>(kind, nullptr, 2);
        break;
      default:
        tile = std::make_unique<CYarnLossRateChartHelp>(kind, nullptr, 5);
        break;
    }
    if (curve) {
      tagNavigationChartConfig config;
      config.nShowType = BCGPChartLine;
      tile->LoadConfig(config);
    }
    tile->CreateChart(container.GetVisualContainer());
    tile->SetRect(CBCGPRect(10, 10, 930, 490));
  }
  // Reads the reply as the tile's request does and hands it to the tile.
  void Deliver(const TileAsk& ask, const HttpReply& reply) {
    auto result = AsResult(reply);
    switch (ask.kind) {
      case kTileOrderList: {
        tagOrderListResult rows{orderlist::ReadRows(result.get(), ask.variant), ask.variant};
        tile->OnDataReady(ask.kind, reinterpret_cast<LPARAM>(&rows));
        break;
      }
      case kTileOrderOutput: {
        auto rows = orderoutput::ReadRows(result.get(), ask.variant);
        tile->OnDataReady(ask.kind, reinterpret_cast<LPARAM>(&rows));
        break;
      }
      case kTileWorkerOutput: {
        auto rows = workeroutput::ReadRows(result.get());
        tile->OnDataReady(ask.kind, reinterpret_cast<LPARAM>(&rows));
        break;
      }
      case kTileOrderAnalysis: {
        // The processes in the reply's order stand for the application's list.
        std::vector<long long> ids;
        for (const auto& e : reply.Data().GetArray()) ids.push_back(e["nProcessId"].GetInt64());
        tagProcessStatResult rows{processstats::RowsInListOrder(result.get(), ids), {}, ask.variant};
        tile->OnDataReady(ask.kind, reinterpret_cast<LPARAM>(&rows));
        break;
      }
      default: {
        tagYarnLossResult rows{yarnloss::ReadRows(result.get()), ask.variant};
        tile->OnDataReady(ask.kind, reinterpret_cast<LPARAM>(&rows));
        break;
      }
    }
  }
  CBCGPVisualContainerCtrlEx container;
  std::unique_ptr<CNavigationChartCtrlBasic> tile;
};

void BM_TileRender(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Fixture& f = Shared();
  const TileAsk& ask = TileAsks()[static_cast<size_t>(state.range(0))];
  const bool curve = state.range(1) != 0;
  state.SetLabel(ask.path + "?" + ask.query + (curve ? " curve" : ""));
  const HttpReply reply = f.client->Call("GET", HomePath(ask), ask.query);
  AnyTileWindow window(ask.kind, curve);
  for (auto _ : state) {
    window.Deliver(ask, reply);
    benchmark::DoNotOptimize(loom::ui::testing::GrabImage(window.container.GetWidget()));
  }
}

// A full refresh: every tile's request (the income tile's default view) and render, one after
// the other, as the page's refresh asks them.
void BM_FullRefresh(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  Fixture& f = Shared();
  TileWindow income;
  std::vector<std::unique_ptr<AnyTileWindow>> others;
  const TileAsk* firsts[] = {&TileAsks()[1], &TileAsks()[3], &TileAsks()[8], &TileAsks()[10], &TileAsks().back()};
  for (const TileAsk* ask : firsts) others.push_back(std::make_unique<AnyTileWindow>(ask->kind));
  for (auto _ : state) {
    const tagDuiZhangResult result =
        duizhang::FoldReply(Items(f.client->Call("GET", kIncomePath, Query(ID_INCOME_BY_TYPE, 4))), TRUE);
    income.tile.OnDataReady(kTileIncome, reinterpret_cast<LPARAM>(&result));
    benchmark::DoNotOptimize(loom::ui::testing::GrabImage(income.container.GetWidget()));
    for (size_t i = 0; i < others.size(); ++i) {
      others[i]->Deliver(*firsts[i], f.client->Call("GET", HomePath(*firsts[i]), firsts[i]->query));
      benchmark::DoNotOptimize(loom::ui::testing::GrabImage(others[i]->container.GetWidget()));
    }
  }
}

void TileAskRange(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < TileAsks().size(); ++i) b->Arg(static_cast<int64_t>(i));
}
// Every ask's render as columns, and the chart tiles' also as a curve.
void TileRenderRange(benchmark::internal::Benchmark* b) {
  for (size_t i = 0; i < TileAsks().size(); ++i) {
    b->Args({static_cast<int64_t>(i), 0});
    if (TileAsks()[i].kind != kTileOrderList) b->Args({static_cast<int64_t>(i), 1});
  }
}

// A page's window of 1400 x 800 with a grid panel from `top` down, as a report page shows it.
struct GridWindow {
  GridWindow(const char16_t* title, int top) {
    loom::ui::testing::TestApplication();
    host.CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, CRect(0, 0, 1400, 800), nullptr, 0);
    panel.CreateTab(CDlgBCGGrid::IDD, &host, nullptr);
    panel.MoveWindow(0, top, 1400, 800 - top);
  }
  ~GridWindow() {
    panel.DestroyWindow();
    host.DestroyWindow();
  }
  CWnd host;
  CDlgBCGGrid panel{nullptr};
};

// A record written, so that loomserve answers nothing from what it kept while nothing was written.
void WriteAnItem(Fixture& f, benchmark::State& state) {
  // A code of its own each time: the items' codes are unique.
  const std::string item = R"({"cCode":"backlog-bench-)" +
                           std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + R"("})";
  if (!f.client->Call("POST", "/basic/test/item/insert", "", item).Ok()) state.SkipWithError("the write failed");
}

// The backlog of the open orders: every page of 200 until a short one, the rows built and the
// grid panel filled, as the backlog's worker and its message do. With `afterWrite`, a record is
// written before each run (not timed), so that loomserve reads the backlog afresh instead of
// answering from what it kept.
void ProcessBacklog(benchmark::State& state, bool afterWrite) {
  Fixture& f = Shared();
  GridWindow window(u"工序待产表", 30);
  CDlgBCGGrid& panel = window.panel;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::ReportGx, attr);
  tagGxBacklogOptions options;
  HttpReply processes = f.client->Call("GET", "/basic/process/list", "bDeleted=0");
  int index = static_cast<int>(attr.mapColIndex.size());
  for (const auto& p : processes.Data().GetArray()) {
    const CString name = CString::FromUtf8(p["cName"].GetString());
    AddTableColumn(&attr, ++index, name, name, CString(), u"ReportGx", 1, 0, 120, 1, 0, 0, 18, 0, 0, CString());
    options.processNames.push_back(name);
  }
  panel.SetTableAttrEx(attr, 2);
  size_t records = 0, rows = 0;
  // Each part's own time, summed over the runs: the pages read, the rows built, the grid filled.
  double pagesMs = 0, rowsMs = 0, gridMs = 0;
  const auto since = [](std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  };
  for (auto _ : state) {
    if (afterWrite) {
      state.PauseTiming();
      WriteAnItem(f, state);
      state.ResumeTiming();
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<GxBacklogRecord> all;
    for (int page = 1;; ++page) {
      HttpReply reply = f.client->Call("GET", "/order/report/gx/expectant",
                                       "cWeaveOrders=&nPage=" + std::to_string(page) + "&nSize=200");
      if (!reply.Ok()) state.SkipWithError(FailureOf("/order/report/gx/expectant", reply).c_str());
      if (!reply.Ok() || !reply.Data().IsArray()) break;
      for (const auto& e : reply.Data().GetArray()) {
        GxBacklogRecord r;
        r.cWeaveOrder = CString::FromUtf8(e["cWeaveOrder"].GetString());
        r.cur_pro_name = CString::FromUtf8(e["cur_pro_name"].GetString());
        r.nSendNum = e["nSendNum"].GetInt();
        r.nRecvNum = e["nRecvNum"].GetInt();
        r.nTotalQuantity = e["nTotalQuantity"].GetInt();
        all.push_back(std::move(r));
      }
      if (reply.Data().Size() < 200) break;
    }
    pagesMs += since(start);
    start = std::chrono::steady_clock::now();
    GridTableMap built = gxbacklog::BuildRows(all, options);
    rowsMs += since(start);
    records = all.size();
    rows = built.size();
    start = std::chrono::steady_clock::now();
    panel.SetTableData(std::move(built));
    panel.RefreshGrid(1);
    gridMs += since(start);
  }
  state.counters["records"] = static_cast<double>(records);
  state.counters["rows"] = static_cast<double>(rows);
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["pages_ms"] = pagesMs / runs;
  state.counters["rows_ms"] = rowsMs / runs;
  state.counters["grid_ms"] = gridMs / runs;
}

void BM_ProcessBacklog(benchmark::State& state) { ProcessBacklog(state, false); }
void BM_ProcessBacklogAfterWrite(benchmark::State& state) { ProcessBacklog(state, true); }

// The production progress page over all orders as it loads: the chart, the grid's count and its
// first page of 50 rows, those rows built and the grid panel filled. With `afterWrite`, a record
// is written before each run (not timed).
void ProgressPage(benchmark::State& state, bool afterWrite) {
  Fixture& f = Shared();
  GridWindow window(u"生产进度图表", 400);
  CDlgBCGGrid& panel = window.panel;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XMLCONFIG_FZDReport, attr);
  panel.SetTableAttrAndData(attr, {}, 2);
  size_t bars = 0, rows = 0;
  long long count = 0;
  // Each request's own time, summed over the iterations.
  double chartMs = 0, countMs = 0, gridMs = 0;
  const auto timed = [&f, &state](double& total, const char* path, const char* query) {
    const auto start = std::chrono::steady_clock::now();
    HttpReply reply = f.client->Call("GET", path, query);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!reply.Ok()) state.SkipWithError(FailureOf(path, reply).c_str());
    return reply;
  };
  for (auto _ : state) {
    if (afterWrite) {
      state.PauseTiming();
      WriteAnItem(f, state);
      state.ResumeTiming();
    }
    HttpReply chart = timed(chartMs, "/order/report/production/progress/chart", "cWeaveOrders=");
    HttpReply counted = timed(countMs, "/order/report/production/progress/grid/count", "cWeaveOrders=&nProcessID=0");
    HttpReply page =
        timed(gridMs, "/order/report/production/progress/grid", "cWeaveOrders=&nProcessID=0&nPage=1&nSize=50");
    const std::vector<FZDGridRow> built = fzdgrid::ReadRows(AsResult(page).get());
    panel.SetTableData(fzdgrid::TableOf(built));
    panel.RefreshGrid(1);
    bars = chart.Data().IsArray() ? chart.Data().Size() : 0;
    count = counted.Data().IsInt64() ? counted.Data().GetInt64() : 0;
    rows = built.size();
  }
  state.counters["bars"] = static_cast<double>(bars);
  state.counters["records"] = static_cast<double>(count);
  state.counters["rows"] = static_cast<double>(rows);
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["chart_ms"] = chartMs / runs;
  state.counters["count_ms"] = countMs / runs;
  state.counters["grid_ms"] = gridMs / runs;
}

void BM_ProgressPage(benchmark::State& state) { ProgressPage(state, false); }
void BM_ProgressPageAfterWrite(benchmark::State& state) { ProgressPage(state, true); }

// The whole year written into a new loomserve's store by the test route, part by part.
void BM_SeedYear(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    loomserve::testing::LoomserveProcess server;
    state.ResumeTiming();
    try {
      loomserve::testing::SeedYearParts(server, loomserve::testing::MidSizeYear());
    } catch (const std::runtime_error& failed) {
      state.SkipWithError(failed.what());
    }
  }
}

void Ranges(benchmark::internal::Benchmark* b) {
  for (int view : kViews)
    for (int timeType : kTimeTypes) {
      b->Args({view, timeType});
    }
}

BENCHMARK(BM_IncomeRequest)->Apply(Ranges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IncomeRender)->Apply(Ranges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileRequest)->Apply(TileAskRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileRender)->Apply(TileRenderRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessBacklog)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProcessBacklogAfterWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressPageAfterWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeedYear)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
