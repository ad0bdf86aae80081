// The reconciliation pages' jumps into the real pages they open (the order search, the settlement
// records, 物料管理), with stand-ins only for targets the program does not have yet: what each
// target shows after the jump, a target already open, a null record and a kind it does not know.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgMaterialCusMgnSearchTab.h"
#include "DlgSettleRecords.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabReconciliation.h"
#include "DlgTabYarnMgn.h"
#include "DlgWeavingOrderSearch.h"
#include "DlgYarnRecipientsAndReturnRecordSearch.h"
#include "DlgYarnRkAndCkRecordSearch.h"
#include "LoomdeskView.h"
#include "PageE2eTest.h"
#include "ReconciliationProbes.h"
#include "RegisterPages.h"
#include "testing/HttpsClient.h"

namespace {

// Clicks jump buttons on the reconciliation pages in a running frame and checks what the page
// behind the jump then shows. The fixture registers the pages and three probes, and stores two
// issuers, a supplier and three orders on the service once per process. A case opens a frame,
// opens the source page by its function number, loads its grid, selects a line where one is
// needed, clicks, and looks the target up among the tabs by its class. Probes keep what they
// received in statics, so they must be reset before a count is compared.
RECON_PROBE(CIncomeTarget, tagIncomeJumpParam)
RECON_PROBE(CFuliaoTarget, tagFuliaoJumpParam)
RECON_PROBE(CReturnsTarget, int)

constexpr char16_t kRangeText[] = u"2024-03-01_2024-03-31";

// Two issuers with orders of their own and a supplier.
constexpr char kScene[] = R"({
  "issuer": [{"cCusCode":"JT001","cCusName":"跳转甲","fYuE":0,"bDeleted":0},
             {"cCusCode":"JT002","cCusName":"跳转乙","fYuE":0,"bDeleted":0}],
  "supplier": [{"cSupplierCode":"SPJ01","cSupplierName":"跳转纱厂","cType":"纱线厂家","fOpeningArrears":0,"bInvalid":0}],
  "order": [
    {"cWeaveOrder":"JT-O1","cCusCode":"JT001","cKuanhao":"JA","dRecordDate":"2024-03-05","nTotalQuantity":10,"fUnitPrice":1,"fWages":1},
    {"cWeaveOrder":"JT-O2","cCusCode":"JT001","cKuanhao":"JB","dRecordDate":"2024-03-06","nTotalQuantity":10,"fUnitPrice":1,"fWages":1},
    {"cWeaveOrder":"JT-O3","cCusCode":"JT002","cKuanhao":"JC","dRecordDate":"2024-03-07","nTotalQuantity":10,"fUnitPrice":1,"fWages":1}]
})";

class ReconciliationJumpsE2eTest : public PageE2eTest {
 protected:
  ReconciliationJumpsE2eTest() : PageE2eTest({.screen = "loom_recon_jump_screen", .windowHooks = false}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterAllPages();
    RegisterPage<CIncomeTarget>(u"CDlgReceivablesSearch");
    RegisterPage<CFuliaoTarget>(u"CDlgFuliaoRkOrCkRecordSearch");
    RegisterPage<CReturnsTarget>(u"CDlgSFMgnSearch");
    CIncomeTarget::Reset();
    CFuliaoTarget::Reset();
    // SetUp runs before each test but the service keeps its records, so the scene is posted once.
    // The flag is set after the last assertion, so a failed login or post is tried again by the
    // next test.
    static bool seeded = false;
    if (!seeded) {
      HttpsClient admin(Server());
      admin.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
      ASSERT_FALSE(admin.token.empty());
      const auto scene = admin.Call("POST", "/basic/test/reconciliation/records", "", kScene);
      ASSERT_TRUE(scene.Ok()) << scene.body;
      seeded = true;
    }
  }

  CLoomdeskView* View() const { return m_template ? m_template->GetView() : nullptr; }
  // Returns the first tab whose page is a Page, or null when there is no view or no such tab. With
  // two tabs of one class the lower index wins.
  template <class Page>
  Page* Tab() const {
    for (int i = 0; View() && i < View()->GetTabCount(); ++i)
      if (auto* page = dynamic_cast<Page*>(View()->GetTabPage(i))) return page;
    return nullptr;
  }
  // Sends the notification a pressed button gives its parent, so it works on a page behind another
  // tab too. SendMessage returns after the handler has run, so a check may follow at once. The id
  // must exist on the page.
  static void Click(CWnd& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  static CString Text(CWnd& wnd) {
    CString text;
    wnd.GetWindowText(text);
    return text;
  }
  // An empty result means no grid, no entry for the field or an empty text; a caller that must
  // tell these apart has to check the grid first.
  static CString Filter(CDlgBCGGrid* grid, const CString& field) {
    std::map<CString, std::pair<BYTE, CString>> texts;
    if (grid) grid->GetFilterBarTexts(texts);
    return texts.count(field) ? texts[field].second : CString();
  }
  // Compares the shown text exactly and sees only the rows loaded in the grid, so callers raise
  // iPageRows before the query. The first match decides: if it cannot be selected the result is
  // false and no later row is tried.
  static bool SelectLine(CDlgBCGGrid& grid, const CString& field, const CString& value) {
    for (int row = 0; row < grid.GetDataRowCount(); ++row) {
      CString text;
      grid.GetCellText(text, row, field);
      if (text == value) return grid.SelectRow(row) != FALSE;
    }
    return false;
  }
  // The button holds its dates and its caption separately, so both are set and must name the same
  // range.
  static void SetMarch(CBtnTimeDrop& button) {
    button.SetDateRange(COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 31, 0, 0, 0));
    button.SetWindowText(kRangeText);
  }
};

// Each button from its page, with the line it needs, and what the target then shows.
TEST_F(ReconciliationJumpsE2eTest, EachButtonOpensItsTargetOnTheLinesView) {
  // One button press: the function number of the page it is on, the line to select first and the
  // check of the target. A failed ASSERT inside check leaves only that lambda, so the loop still
  // closes the frame and goes on with the next case.
  struct Case {
    const char* name;
    int from;
    UINT button;
    const char16_t* lineField;  // null: no line selected
    const char16_t* lineValue;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"查看订单", 228, IDC_RECON_ORDERS, u"cCusCode", u"JT001",
       [&] {
         auto* orders = Tab<CDlgWeavingOrderSearch>();
         ASSERT_NE(orders, nullptr);
         EXPECT_TRUE(orders->IsWindowVisible());
         EXPECT_EQ(Filter(orders->GetGridPanel(), u"cCusCode"), u"JT001");
         CString range;
         orders->GetDlgItemText(IDC_ORDER_SEARCH_DATE, range);
         // The customer jump names an issuer but no range, so the order search stands on 全部.
         EXPECT_EQ(range, u"全部");
         // The order list holds the issuer's orders only.
         CDlgBCGGrid* grid = orders->GetGridPanel();
         std::vector<CString> listed;
         for (int row = 0; row < grid->GetDataRowCount(); ++row) {
           CString code, order;
           grid->GetCellText(code, row, u"cCusCode");
           grid->GetCellText(order, row, u"cWeaveOrder");
           EXPECT_EQ(code, u"JT001") << row;
           listed.push_back(order);
         }
         // Sorted because the order of the rows is not what is tested; JT-O3 belongs to JT002 and
         // must be absent.
         std::sort(listed.begin(), listed.end());
         EXPECT_EQ(listed, (std::vector<CString>{u"JT-O1", u"JT-O2"}));
       }},
      {"查看结算记录", 228, IDC_RECON_SETTLEMENTS, u"cCusCode", u"JT001",
       [&] {
         auto* settle = Tab<CDlgSettleRecords>();
         ASSERT_NE(settle, nullptr);
         EXPECT_TRUE(settle->IsWindowVisible());
         // This is the page's own kind. The jump record sent by the same button carries nKind 2
         // (see ReconciliationPagesE2eTest), so the two numbers must not be equated.
         EXPECT_EQ(settle->m_nKind, 1);
         EXPECT_EQ(Text(settle->m_btnRange), u"全部");
         EXPECT_EQ(Filter(settle->m_pStatementGrid.get(), u"cCusName"), u"跳转甲");
       }},
      {"查看收入记录", 228, IDC_RECON_INCOMES, u"cCusCode", u"JT001",
       [&] {
         EXPECT_EQ(CIncomeTarget::s_received, 1);
         EXPECT_EQ(CIncomeTarget::s_last.nKind, 1);
         EXPECT_EQ(CIncomeTarget::s_last.strText1, u"跳转甲");
       }},
      {"查看领纱记录", 228, IDC_RECON_YARN_ISSUES, nullptr, nullptr,
       [&] {
         auto* yarn = Tab<CDlgTabYarnMgn>();
         ASSERT_NE(yarn, nullptr);
         // The yarn page holds several inner pages, so the jump must also bring the right one
         // forward before its filter is set.
         EXPECT_EQ(yarn->GetActivePage(), CDlgTabYarnMgn::kIssueReturnRecords);
         auto* issues = yarn->GetIssueReturnSearch();
         ASSERT_NE(issues, nullptr);
         EXPECT_EQ(Filter(issues->Grid(), u"cType"), u"领用");
         EXPECT_EQ(Text(*issues->DateButton()), u"全部");
       }},
      {"查看退货记录", 228, IDC_RECON_RETURNS, nullptr, nullptr,
       [&] {
         auto* returns = Tab<CReturnsTarget>();
         ASSERT_NE(returns, nullptr);
         EXPECT_TRUE(returns->IsWindowVisible());
       }},
      {"供应商 查看订单", 236, IDC_SUPPLIER_RECON_ORDERS, nullptr, nullptr,
       [&] {
         auto* orders = Tab<CDlgWeavingOrderSearch>();
         ASSERT_NE(orders, nullptr);
         CString range;
         orders->GetDlgItemText(IDC_ORDER_SEARCH_DATE, range);
         EXPECT_EQ(range, kRangeText);
       }},
      {"纱线出入库记录", 236, IDC_SUPPLIER_RECON_YARN, nullptr, nullptr,
       [&] {
         auto* yarn = Tab<CDlgTabYarnMgn>();
         ASSERT_NE(yarn, nullptr);
         EXPECT_EQ(yarn->GetActivePage(), CDlgTabYarnMgn::kInOutRecords);
         auto* records = yarn->GetInOutSearch();
         ASSERT_NE(records, nullptr);
         EXPECT_EQ(Text(*records->DateButton()), kRangeText);
         // This case selects no supplier line, so the jump passes the range alone and the factory
         // filter stays empty.
         EXPECT_TRUE(Filter(records->Grid(), u"cYarnFactoryName").IsEmpty());
       }},
      {"辅料出入库记录", 236, IDC_SUPPLIER_RECON_FULIAO, u"cSupplierCode", u"SPJ01",
       [&] {
         EXPECT_EQ(CFuliaoTarget::s_received, 1);
         EXPECT_EQ(CFuliaoTarget::s_last.nKind, 1);
         EXPECT_EQ(CFuliaoTarget::s_last.strText1, u"跳转纱厂");
         EXPECT_EQ(CFuliaoTarget::s_last.strText2, kRangeText);
       }},
      {"支付记录", 236, IDC_SUPPLIER_RECON_PAYMENTS, u"cSupplierCode", u"SPJ01",
       [&] {
         EXPECT_EQ(CIncomeTarget::s_received, 1);
         // Customer incomes and supplier payments share this target: kind 1 has the name in
         // strText1, kind 2 has it in strText2 and the range in strText3.
         EXPECT_EQ(CIncomeTarget::s_last.nKind, 2);
         EXPECT_EQ(CIncomeTarget::s_last.strText2, u"跳转纱厂");
         EXPECT_EQ(CIncomeTarget::s_last.strText3, kRangeText);
       }},
      {"纱线销售记录", 238, IDC_MATCUS_RECON_SALES, nullptr, nullptr,
       [&] {
         auto* yarn = Tab<CDlgTabYarnMgn>();
         ASSERT_NE(yarn, nullptr);
         EXPECT_EQ(yarn->GetActivePage(), CDlgTabYarnMgn::kSaleRecords);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp resets the probes once for the whole test, while the checks expect exactly one record
    // per case.
    CIncomeTarget::Reset();
    CFuliaoTarget::Reset();
    // A new frame for each case keeps a tab opened by an earlier case from satisfying this one's
    // lookup.
    ASSERT_TRUE(OpenFrame());
    m_frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(c.from), 0);
    CWnd* page = nullptr;
    CDlgBCGGrid* grid = nullptr;
    if (auto* customers = Tab<CDlgTabReconciliation>()) {
      page = customers;
      grid = &customers->Grid();
      // Must precede QueryPage, so that the wanted line is on the one page loaded.
      grid->m_tableAttr.iPageRows = 200;
      customers->QueryPage(1);
    } else if (auto* suppliers = Tab<CDlgSupplierMgnSearchTab>()) {
      page = suppliers;
      // The supplier jumps hand on the page's range, and their checks expect March.
      SetMarch(suppliers->RangeButton());
      grid = suppliers->Grid();
      grid->m_tableAttr.iPageRows = 200;
      suppliers->QueryPage(1);
    } else {
      // Its case needs no line, so grid stays null; a case with a lineField would fail at the
      // assertion below.
      page = Tab<CDlgMaterialCusMgnSearchTab>();
    }
    ASSERT_NE(page, nullptr);
    if (c.lineField) {
      ASSERT_TRUE(grid && SelectLine(*grid, c.lineField, c.lineValue));
    }
    Click(*page, c.button);
    c.check();
    CloseFrame();
  }
}

// A target already open takes the new record and is shown; a null record and a kind it does not
// know leave it as it is.
TEST_F(ReconciliationJumpsE2eTest, AnOpenTargetTakesTheNextRecordAndIgnoresWhatItCannotRead) {
  ASSERT_TRUE(OpenFrame());
  m_frame->SendMessage(UM_OPEN_FUNCTION, 228, 0);
  auto* customers = Tab<CDlgTabReconciliation>();
  ASSERT_NE(customers, nullptr);
  customers->Grid().m_tableAttr.iPageRows = 200;
  customers->QueryPage(1);
  ASSERT_TRUE(SelectLine(customers->Grid(), u"cCusCode", u"JT001"));
  Click(*customers, IDC_RECON_ORDERS);
  Click(*customers, IDC_RECON_SETTLEMENTS);
  auto* orders = Tab<CDlgWeavingOrderSearch>();
  auto* settle = Tab<CDlgSettleRecords>();
  ASSERT_TRUE(orders && settle);
  // Counted with both targets open, so a later jump that opened a second tab of either would show.
  const int tabs = View()->GetTabCount();

  ASSERT_TRUE(SelectLine(customers->Grid(), u"cCusCode", u"JT002"));
  Click(*customers, IDC_RECON_ORDERS);
  EXPECT_EQ(View()->GetTabCount(), tabs);
  EXPECT_EQ(Tab<CDlgWeavingOrderSearch>(), orders);
  EXPECT_TRUE(orders->IsWindowVisible());
  // The settlement tab was the last one opened, so its being hidden shows that the repeated order
  // jump changed tabs.
  EXPECT_FALSE(settle->IsWindowVisible());
  EXPECT_EQ(Filter(orders->GetGridPanel(), u"cCusCode"), u"JT002");

  tagGridJumpParam unknown;
  unknown.nKind = 99;
  // JT001 differs from the JT002 now in the filter, so a record applied despite its unknown kind
  // would be noticed.
  unknown.strText2 = u"JT001";
  OpenFunctionTab(41, reinterpret_cast<LPARAM>(&unknown));
  OpenFunctionTab(41, 0);
  EXPECT_EQ(Filter(orders->GetGridPanel(), u"cCusCode"), u"JT002");

  tagSettleJumpParam settleUnknown;
  settleUnknown.nKind = 9;
  settleUnknown.strText = u"跳转乙";
  OpenFunctionTab(224, reinterpret_cast<LPARAM>(&settleUnknown));
  OpenFunctionTab(224, 0);
  // The record above named 跳转乙, so 跳转甲 here shows it was not applied, and also that the order jump
  // for JT002 left this page alone.
  EXPECT_EQ(settle->m_nKind, 1);
  EXPECT_EQ(Filter(settle->m_pStatementGrid.get(), u"cCusName"), u"跳转甲");
  EXPECT_EQ(View()->GetTabCount(), tabs);
}

}  // namespace
