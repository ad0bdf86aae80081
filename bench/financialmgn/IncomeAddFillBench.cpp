// The 添加收入 pop-up filled for an issuer with 2,000 shipping statements and about 5,000 earlier
// income entries, through the request layer against loomserve: both side lists asked, their
// grids filled and the three totals shown, in a shown window. Target, a pop-up: within 200 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "DlgBCGGrid.h"
#include "DlgPopUpAddIncome.h"
#include "HttpsTestItem.h"
#include "Screenshot.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"
#include "testing/YearData.h"

namespace {

constexpr int kStatements = 2000;
constexpr int kPart = 500;  // statements per request, below the body limit
constexpr char16_t kIssuer[] = u"KH001";

struct Service {
  std::unique_ptr<loomserve::testing::LoomserveProcess> process;
  int statements = 0;  // the issuer's statements, the seeded ones included
};

// A year of 80,000 entries (about one in sixteen an income of the issuer) and the statements.
const Service& Server() {
  static const Service server = [] {
    Service made{std::make_unique<loomserve::testing::LoomserveProcess>()};
    auto& process = made.process;
    loomserve::testing::SeedYearInto(*process, {"seed=11&incomes=80000&orders=1&records=1&tickets=0&yarn=0&rework=0"});
    HttpsClient client(*process);
    client.Login(process->AdminUser(), process->AdminPassword(), process->FactoryCode());
    const auto seededStatements =
        client.Call("GET", "/order/financial/settle/list", "cType=" + UrlEscape("发货结算单") + "&cCusCode=KH001");
    if (!seededStatements.Ok()) throw std::runtime_error(seededStatements.body.substr(0, 300));
    made.statements = static_cast<int>(seededStatements.Data().Size()) + kStatements;
    for (int first = 0; first < kStatements; first += kPart) {
      std::string body = "[";
      for (int i = first; i < first + kPart; ++i)
        body += std::string(i == first ? "" : ",") +
                R"({"cType":"发货结算单","cCusCode":"KH001","cCusName":"杭州丝路服饰","JE":12.34,"sfje":0,)"
                R"("bIsDeleted":0,"DateStart":"2026-01-01","DateEnd":"2026-01-31"})";
      const auto reply = client.Call("POST", "/basic/test/settle/bulk", "", body + "]");
      if (!reply.Ok()) throw std::runtime_error(reply.body.substr(0, 300));
    }
    return made;
  }();
  return server;
}

int RowCount(CDlgBCGGrid* grid) {
  GridTableMap rows;
  return grid && grid->GetTableData(rows) ? static_cast<int>(rows.size()) : 0;
}

void BM_PopUpFill(benchmark::State& state) {
  const auto& service = Server();
  const auto& server = *service.process;
  if (!httpstest::UseLocalServiceAndLogin(server.Port(), server.CaCertPath(), server.FactoryCode(), server.AdminUser(),
                                          server.AdminPassword())) {
    state.SkipWithError("login refused");
    return;
  }
  loom::ui::testing::TestApplication();
  CWnd owner;
  owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1200, 700), nullptr, 0);
  CDlgPopUpAddIncome add(&owner);
  add.SetPageKind(13);
  add.Create(CDlgPopUpAddIncome::IDD, &owner);
  add.MoveWindow(0, 0, 1200, 700);
  owner.ShowWindow(SW_SHOW);
  add.ShowWindow(SW_SHOW);
  for (auto _ : state) {
    add.ChooseCounterpart(kIssuer, u"杭州丝路服饰");
  }
  state.counters["statements"] = RowCount(add.GetSettleGrid());
  state.counters["entries"] = RowCount(add.GetEntriesGrid());
  if (RowCount(add.GetSettleGrid()) != service.statements) state.SkipWithError("the statements did not all show");
  add.DestroyWindow();
  owner.DestroyWindow();
}

BENCHMARK(BM_PopUpFill)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
