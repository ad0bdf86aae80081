// The partner input form of the income add with 60 fields (text, numbers, dates, dictionary and
// the kind's special rows among them): every row rebuilt from the field settings, redraw off and
// one layout at the end, in a shown window. Target: well under 100 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DBGridFieldSet.h"
#include "DlgInputGridBase.h"
#include "HttpSession.h"
#include "HttpSettings.h"
#include "HttpsTestItem.h"
#include "JumpGrid.h"
#include "Screenshot.h"
#include "testing/LoomserveProcess.h"

namespace {

constexpr int kFields = 60;

loomserve::testing::LoomserveProcess& Server() {
  static auto server = std::make_unique<loomserve::testing::LoomserveProcess>();
  return *server;
}

// The request layer pointed at the server and logged in (the form asks for its settings when made).
bool UseServer(loomserve::testing::LoomserveProcess& server) {
  CHttpSettings settings;
  settings.strLocalHost = u"127.0.0.1";
  settings.nPort = server.Port();
  settings.strCaFile = CString(server.CaCertPath());
  SetHttpSettings(settings);
  g_serverEnvironment = u"LOCAL";
  CHttpSessionValues session;
  session.strFactoryCode = CString(server.FactoryCode());
  session.strUserId = CString(server.AdminUser());
  SetHttpSessionValues(session);
  return httpstest::LoginThroughRequestLayer(server.AdminUser(), server.AdminPassword());
}

// The income table's keys with special rows first, then plain fields of every input type.
void FillFields(CDBGridFieldSetList& fields) {
  fields.DeleteAll();
  const char16_t* special[] = {u"cType", u"cCode", u"dPayDate", u"fMoney", u"cPayDetail", u"cMemo"};
  for (int i = 0; i < kFields; ++i) {
    auto owned = std::make_unique<CDBGridFieldSet>();
    CDBGridFieldSet& field = *owned;
    field.TableName = u"InCome";
    field.FieldName = i < 6 ? CString(special[i]) : CString::FromUtf8("cDefine" + std::to_string(i));
    field.ShowName = CString::FromUtf8("字段" + std::to_string(i));
    field.bShow = 1;
    field.nSortId = i;
    field.FieldType = i < 6 ? 0 : (i % 9 == 0 ? kFieldDate : i % 5 == 0 ? kFieldNumber : kFieldText);
    field.nFontSize = 10 + i % 5;
    field.nItemRowHeight = 30 + i % 4 * 5;
    fields.AddTail(owned.release());  // the list owns its records
  }
}

void BM_SixtyFieldForm(benchmark::State& state) {
  if (!UseServer(Server())) {
    state.SkipWithError("login refused");
    return;
  }
  loom::ui::testing::TestApplication();
  CWnd owner;
  owner.CreateEx(0, nullptr, u"bench", WS_POPUP, CRect(0, 0, 600, 900), nullptr, 0);
  CDlgInputGridBase form(nullptr);
  form.m_nKind = 13;
  form.Create(CDlgInputGridBase::IDD, &owner);
  form.MoveWindow(0, 0, 600, 900);
  owner.ShowWindow(SW_SHOW);
  form.ShowWindow(SW_SHOW);
  for (auto _ : state) {
    state.PauseTiming();
    FillFields(form.m_fieldSets);
    state.ResumeTiming();
    form.BuildRows();
  }
  state.counters["rows"] = form.m_pGrid ? form.m_pGrid->GetRowCount() : 0;
  form.DestroyWindow();
  owner.DestroyWindow();
}

BENCHMARK(BM_SixtyFieldForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
