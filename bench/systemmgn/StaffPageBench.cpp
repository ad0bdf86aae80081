// 员工管理 with 2,000 staff on loomserve: the list as the page asks for it (list/view through the
// request layer), its rows (BuildStaffRows) and the grid panel's refresh (target: all three within
// 300 ms); and 权限方案管理 over a menu tree of 150 items in 12 groups, each item with two
// sub-permissions: the dialog opened and a scheme selected (target: within 200 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBPersonInfo.h"
#include "DlgBCGGrid.h"
#include "DlgPermission.h"
#include "HttpsTestItem.h"
#include "LoomdeskApp.h"
#include "Screenshot.h"
#include "StaffMgnRules.h"
#include "testing/HttpsClient.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kStaff = 2000;
constexpr int kGroups = 12;
constexpr int kItems = 150;

// Lives at namespace scope rather than as a static inside Shared(), so CloseWindows can take it
// apart without setting it up first.
struct Fixture {
  std::unique_ptr<loomserve::testing::LoomserveProcess> server;
  CWnd owner;
  std::unique_ptr<CDlgBCGGrid> panel;
};

Fixture fixture;
// Set as the first step of the set-up. When a filter on the command line leaves out both
// benchmarks it stays false, and CloseWindows has nothing to close.
bool made = false;

Fixture& Shared() {
  // The initialiser of a function static runs once, so whichever benchmark comes first pays for
  // the set-up, before its timed loop, and the other reuses the same server, windows and menu
  // tree.
  static bool ready = [] {
    made = true;
    Fixture& f = fixture;
    loom::ui::testing::TestApplication();
    f.server = std::make_unique<loomserve::testing::LoomserveProcess>();
    // This client only adds the staff. The measured list goes through the program's own request
    // layer, which logs in separately below.
    HttpsClient admin(*f.server);
    admin.Login(f.server->AdminUser(), f.server->AdminPassword(), f.server->FactoryCode());
    for (int i = 0; i < kStaff; ++i)
      admin.Call(
          "POST", "/basic/user/insert", "",
          "{\"cUserID\":\"w" + std::to_string(i) + "\",\"cUserName\":\"工人" + std::to_string(i) +
              "\",\"cPermissionScheme\":\"普通员工\",\"cUserDuty\":\"挡车工\",\"iCanLogin\":0,\"cUCode\":\"DEMO01\"}");
    httpstest::UseLocalServiceAndLogin(f.server->Port(), f.server->CaCertPath(), f.server->FactoryCode(),
                                       f.server->AdminUser(), f.server->AdminPassword());
    theApp().g_factoryCode = CString(f.server->FactoryCode());
    // Loaded once here because BuildStaffRows needs the processes on every pass; their request
    // therefore stays out of the measured time.
    theApp().g_processList.RequestList(0);
    // The menu tree: 150 PC items in 12 groups, each with two sub-permissions.
    CMenuTree tree;
    // Runs on across the groups, so item ids are 1 to 150. Sub-permissions take 1000 + 2 * id and
    // the number after it: item 1 has 1002 and 1003, item 150 has 1300 and 1301. They stay clear
    // of the group ids, which start at 10000.
    int id = 1;
    for (int g = 0; g < kGroups; ++g) {
      CMenuTreeEntry group{10000 + g, CString(u"组") + CString(std::to_string(g)), {}};
      // Spreads the remainder over the first groups: 150 / 12 is 12 with 6 left over, so groups 0
      // to 5 get 13 items and groups 6 to 11 get 12, which is 78 + 72 = 150.
      for (int k = 0; k < kItems / kGroups + (g < kItems % kGroups ? 1 : 0); ++k, ++id)
        group.children.push_back({id,
                                  CString(u"功能") + CString(std::to_string(id)),
                                  {{1000 + 2 * id, u"删除", {}}, {1001 + 2 * id, u"修改", {}}}});
      tree[kMenuKindPc].push_back(group);
    }
    tree[kMenuKindWx] = {{20001, u"手机", {{37, u"加工单", {}}, {38, u"牌仔", {}}}}};
    theApp().m_menuTree = tree;
    f.owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 1280, 800), nullptr, 0);
    f.owner.ShowWindow(SW_SHOW);
    f.panel = std::make_unique<CDlgBCGGrid>(nullptr);
    f.panel->CreateTab(CDlgBCGGrid::IDD, &f.owner, nullptr);
    f.panel->MoveWindow(0, 0, 1280, 800);
    tag_GridCtrl_TableAtrri attr;
    int column = 1;
    for (const char16_t* key : {u"ID", u"cUserID", u"cPassword", u"cUserName", u"cUserPower", u"cUserMemo",
                                u"cUserDuty", u"iCanLogin", u"isManager", u"cGroup", u"cbindPro", u"cPermissionScheme"})
      AddTableColumn(&attr, column++, key, key, u"", u"", 1, 1, 90, 1, 0, 0, 18, 0, 0, u"");
    // The data map is empty: only the columns are fixed here, and the rows arrive with
    // SetTableData on each pass.
    f.panel->SetTableAttrAndData(attr, CDlgBCGGrid::DataMap(), 2);
    return true;
  }();
  (void)ready;
  return fixture;
}

void BM_StaffListRowsAndGrid(benchmark::State& state) {
  Fixture& f = Shared();
  std::size_t rows = 0;
  for (auto _ : state) {
    CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
    if (!staff->RequestList(-1)) {
      // SkipWithError only marks the run as failed; the break is what leaves the loop before rows
      // are built from a list that did not load.
      state.SkipWithError("the list failed");
      break;
    }
    GridTableMap built = BuildStaffRows(*staff, theApp().g_processList);
    rows = built.size();
    f.panel->SetTableData(built);
    f.panel->RefreshGrid(TRUE);
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_StaffListRowsAndGrid)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_SchemeDialogOpenAndSelect(benchmark::State& state) {
  Fixture& f = Shared();
  for (auto _ : state) {
    CDlgPermission dialog;
    if (!dialog.Create(CDlgPermission::IDD, &f.owner)) {
      state.SkipWithError("the dialog did not open");
      break;
    }
    dialog.m_listSchemes.SetCurSel(dialog.m_listSchemes.GetCount() - 1);
    // Selecting by code does not make a list box notify its parent, so the message a user's click
    // would cause is sent by hand to run the dialog's handler.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_PERMISSION_SCHEMES, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(dialog.m_listSchemes.GetSafeHwnd()));
    dialog.ShowSubPermissions(1);
    // Inside the timed loop, so closing the dialog counts towards the figure too.
    dialog.DestroyWindow();
  }
}
BENCHMARK(BM_SchemeDialogOpenAndSelect)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The windows go while the test application still stands: at exit it is gone before them.
void CloseWindows() {
  if (!made) return;
  // The panel goes before the window that owns it, and the server last, once no window is left
  // that could ask it for anything.
  fixture.panel.reset();
  fixture.owner.DestroyWindow();
  fixture.server.reset();
}

}  // namespace

// Written out instead of BENCHMARK_MAIN so that CloseWindows can run after the last benchmark but
// before the program's statics are destroyed.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  CloseWindows();
  benchmark::Shutdown();
  return 0;
}
