// The requests of a single stock-in on 原料出入库, end to end against loomserve on loopback: stock-ins
// of three colour numbers in turn, each from 保存 to its listed record, and every request the save
// made counted by its path.
// Target: at most 2 requests per stock-in of a colour number the page has seen (it took 3 to 6:
// the colour asked of the master at every save, the master's write and then the price as requests
// of their own), none that the save's steps do not need: the colour's master record (once per
// colour while the page stays shown), the movement, the master's write where it differs (the
// stock-in's price with it, or alone where the colour has another) and the saved records' rows.
// LOOMDESK_BENCH_SAVES sets the stock-ins per colour (10 by default).
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "DBColorInfo.h"
#include "DlgYarnRKorCK.h"
#include "YarnMgnE2eFixture.h"

namespace {

// The routes a stock-in needs.
const std::set<std::string> kNeeded = {
    "/basic/basic/color/get/color/list",        // the colour's master record, the first time
    "/basic/basic/yarn/add/inout",              // the movement
    "/basic/basic/color/update/color",          // the master's write where it differs
    "/basic/basic/color/add/color",             // a colour the master lacks (read back by its number)
    "/basic/basic/color/update/price",          // the price where no write carried it
    "/basic/basic/yarn/get/inout/records/ids",  // the saved records' rows
};

int SavesPerColour() {
  const char* given = std::getenv("LOOMDESK_BENCH_SAVES");
  return given ? std::max(2, std::atoi(given)) : 10;
}

class YarnStockInRequestsBench : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    google::AddLogSink(&m_requests);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_requests);
    YarnMgnE2eTest::TearDown();
  }
  // As a user types the value into the row and leaves the cell.
  static void TypeIn(CDlgYarnRKorCK& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetCurrentInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  RequestLogSink m_requests;
};

TEST_F(YarnStockInRequestsBench, AStockInOfAColourThePageHasSeen) {
  for (const auto& [name, info] : {std::tuple{u"RQ1", u"一号"}, std::tuple{u"RQ2", u"二号"}}) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cColorInfo = info;
    colour.cShazhi = u"2/48Nm";
    colour.fUnitPrice = 10.0;
    colour.cucode = CString(Server().FactoryCode());
    ASSERT_TRUE(colour.RequestAdd());
  }
  m_host = OpenHost();
  ASSERT_NE(m_host, nullptr);
  m_host->ShowPage(CDlgTabYarnMgn::kStockInOut);
  loom::testing::PumpEvents();
  CDlgYarnRKorCK* page = m_host->GetStockInOutPage();
  ASSERT_NE(page, nullptr);
  FLAGS_minloglevel = 0;
  const int saves = SavesPerColour();
  // RQ1 as the master has it, RQ2 with a new price, RQ3 new to the master.
  const std::tuple<const char16_t*, const char16_t*, const char16_t*> colours[] = {
      {u"RQ1", u"一号", u"10"}, {u"RQ2", u"二号", u"12"}, {u"RQ3", u"三号", u"8"}};
  std::map<std::string, int> firstPaths, laterPaths;
  int firsts = 0, laters = 0, firstTotal = 0, laterTotal = 0;
  for (int round = 0; round < saves; ++round)
    for (const auto& [name, info, price] : colours) {
      TypeIn(*page, u"cColorName", name);
      TypeIn(*page, u"cColorInfo", info);
      TypeIn(*page, u"cShazhi", u"2/48Nm");
      TypeIn(*page, u"cColorCylinder", u"L1");
      TypeIn(*page, u"fUnitPrice", price);
      TypeIn(*page, u"fWeight", u"2");
      const size_t before = page->GetSavedIds(CDlgYarnRKorCK::kStockIn).size();
      m_requests.Clear();
      CloseTips();
      Click(*page, IDC_YARNRK_SAVE);
      ASSERT_EQ(page->GetSavedIds(CDlgYarnRKorCK::kStockIn).size(), before + 1) << CString(name).ToUtf8();
      auto& paths = round == 0 ? firstPaths : laterPaths;
      (round == 0 ? firsts : laters) += 1;
      for (const std::string& line : m_requests.Lines("HTTP ")) {
        const std::string path = RequestPathOf(line);
        if (path.empty()) continue;
        ++paths[path];
        ++(round == 0 ? firstTotal : laterTotal);
      }
    }
  auto show = [](const char* caption, int count, int total, const std::map<std::string, int>& paths) {
    std::cout << caption << ": " << count << " stock-ins, requests per stock-in " << static_cast<double>(total) / count
              << "\n";
    for (const auto& [path, n] : paths) std::cout << "  " << path << " " << static_cast<double>(n) / count << "\n";
  };
  show("the first of each colour", firsts, firstTotal, firstPaths);
  show("a colour the page has seen", laters, laterTotal, laterPaths);
  EXPECT_LE(static_cast<double>(laterTotal) / laters, 2.0);
  for (const auto* paths : {&firstPaths, &laterPaths})
    for (const auto& [path, n] : *paths) EXPECT_TRUE(kNeeded.count(path)) << "not a step of the save: " << path;
}

}  // namespace
