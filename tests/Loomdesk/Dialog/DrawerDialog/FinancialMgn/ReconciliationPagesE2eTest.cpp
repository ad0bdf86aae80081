// The customer, supplier and material-customer reconciliation pages and the style detail through
// the real frame against loomserve: the lines the service reckons from records the test stores,
// the balances, the ranges sent and kept, the paging, the jumps and a stopped service.
#include <rapidjson/document.h>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "DlgBCGGrid.h"
#include "DlgMaterialCusMgnSearchTab.h"
#include "DlgReconciliationDetail.h"
#include "DlgSupplierMgnSearchTab.h"
#include "DlgTabReconciliation.h"
#include "FinancialMgnPages.h"
#include "FunctionPageCache.h"
#include "LoomdeskView.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "ReconciliationProbes.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "testing/HttpsClient.h"

namespace {

// Drives the reconciliation pages and the style detail against a running test service, and
// compares the grids, requests and jump records with known data. Scene builds the records that
// SetUp stores once per process; SceneLine reads the same text again and works out the customer
// line independently of the service. Tests set a range and a page size, call QueryPage, then read
// cells and the request log. Jumps end in probes whose static counters and last record are reset
// before each test, while the stored records are shared by all the tests and must stay unchanged.
constexpr int kCustomerFunction = 228;
constexpr int kSupplierFunction = 236;
constexpr int kMaterialCusFunction = 238;
constexpr char16_t kSelectCustomer[] = u"请先选择需要查看的客户！";
constexpr char16_t kSelectSupplier[] = u"请先选择需要查看的供应商！";

// The second argument is the type of the jump record the probe keeps in s_last; s_received counts
// the records that arrived and s_made the pages created.
RECON_PROBE(COrderSearchProbe, tagGridJumpParam)
RECON_PROBE(CSettleProbe, tagSettleJumpParam)
RECON_PROBE(CIncomeProbe, tagIncomeJumpParam)
RECON_PROBE(CYarnProbe, tagPageJumpParam)
RECON_PROBE(CFuliaoProbe, tagFuliaoJumpParam)
RECON_PROBE(CReturnsProbe, int)

// The records the test stores: one issuer with orders, yarn, verified and unverified shipments, a
// return and incomes; one supplier with yarn in and out, an accessory stock-in and a payment.
std::string Lines(int count, double price) {
  // Gives count equal shipment lines, with commas between them and none at the ends. Scene uses
  // 1,000 lines of 0.10: they make exactly 100.00 in cents, while adding 0.1 as a double a
  // thousand times does not give exactly 100.
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::string(text.empty() ? "" : ",") + R"({"cSFMgnCode":"RCFH1","cCode":"RC-O1","nJianshu":1,"fPrice":)" +
            std::to_string(price) + "}";
  return text;
}

std::string Scene() {
  // The text breaks off inside sf_line to take in Lines and goes on with a comma, so Lines must
  // give at least one line; a count of 0 would leave "[," and no valid JSON. Changing a number
  // here also changes the literal expectations in the tests below, while SceneLine follows by
  // itself.
  return std::string(R"({
  "issuer": [{"cCusCode":"RC001","cCusName":"对账甲","fYuE":50,"bDeleted":0},
             {"cCusCode":"RC002","cCusName":"作废客户","fYuE":0,"bDeleted":1}],
  "supplier": [{"cSupplierCode":"SPR01","cSupplierName":"对账纱厂","cType":"纱线厂家","fOpeningArrears":200,"bInvalid":0}],
  "order": [
    {"cWeaveOrder":"RC-O1","cCusCode":"RC001","cKuanhao":"RA","dRecordDate":"2024-03-05","nTotalQuantity":2000,"fUnitPrice":12.5,"fWages":3.2},
    {"cWeaveOrder":"RC-O2","cCusCode":"RC001","cKuanhao":"RB","dRecordDate":"2024-04-02","nTotalQuantity":500,"fUnitPrice":10,"fWages":2},
    {"cWeaveOrder":"RC-O3","cCusCode":"RC001","cKuanhao":"RAB","dRecordDate":"2024-04-03","nTotalQuantity":0,"fUnitPrice":0,"fWages":0}],
  "order_cell": [
    {"cWeaveOrder":"RC-O1","nRowNo":1,"cMainClrName":"red","cMainClrInfo":"红","cChiMa":"M","nQuantity":10},
    {"cWeaveOrder":"RC-O1","nRowNo":2,"cMainClrName":"red","cMainClrInfo":"红","cChiMa":"F","nQuantity":7},
    {"cWeaveOrder":"RC-O1","nRowNo":3,"cMainClrName":"red","cMainClrInfo":"红","cChiMa":"S","nQuantity":20},
    {"cWeaveOrder":"RC-O1","nRowNo":4,"cMainClrName":"BC","cMainClrInfo":"","cChiMa":"S","nQuantity":1},
    {"cWeaveOrder":"RC-O2","nRowNo":1,"cMainClrName":"red","cMainClrInfo":"红","cChiMa":"S","nQuantity":5},
    {"cWeaveOrder":"RC-O3","nRowNo":1,"cMainClrName":"C","cMainClrInfo":"","cChiMa":"S","nQuantity":3}],
  "sf_document": [
    {"cCode":"RCFH1","cType":"FH","cCusCode":"RC001","dDate":"2024-03-10 09:00:00","bIsCheck":1,"bIsDelete":0},
    {"cCode":"RCFH2","cType":"FH","cCusCode":"RC001","dDate":"2024-03-11 09:00:00","bIsCheck":0,"bIsDelete":0},
    {"cCode":"RCTH1","cType":"TH","cCusCode":"RC001","dDate":"2024-03-20 09:00:00","bIsCheck":1,"bIsDelete":0}],
  "sf_line": [)") +
         Lines(1000, 0.1) +
         R"(,
    {"cSFMgnCode":"RCFH1","cCode":"RC-O1","nJianshu":90,"fPrice":900},
    {"cSFMgnCode":"RCFH2","cCode":"RC-O1","nJianshu":9,"fPrice":777},
    {"cSFMgnCode":"RCTH1","cCode":"RC-O1","nJianshu":5,"fPrice":100}],
  "income": [
    {"nType":0,"nCusType":0,"cCusCode":"RC001","cCusName":"对账甲","fMoney":300,"dPayDate":"2024-03-25","bDeleted":0},
    {"nType":0,"nCusType":0,"cCusCode":"RC001","cCusName":"对账甲","fMoney":40,"dPayDate":"2024-04-05","bDeleted":0},
    {"nType":1,"nCusType":2,"cCusCode":"SPR01","cCusName":"对账纱厂","fMoney":600,"dPayDate":"2024-03-08","bDeleted":0}],
  "yarn_move": [
    {"cWeaveOrder":"RC-O1","cType":"领用","fWeight":5.5,"dDate":"2024-03-06","cColorName":"C01"},
    {"cWeaveOrder":"RC-O1","cType":"退回","fWeight":1.25,"dDate":"2024-03-07","cColorName":"C01"}],
  "yarn_inout": [
    {"cType":"入库","cYarnFactory":"SPR01","cColorName":"C01","fWeight":100,"fAmount":1000,"dDate":"2024-03-05"},
    {"cType":"出库","cYarnFactory":"SPR01","cColorName":"C01","fWeight":3,"fAmount":30,"dDate":"2024-03-06"}],
  "accessory_movement": [
    {"cFuliaoNo":"FLR01","cSupplier":"SPR01","nType":0,"nNumber":5,"fPrice":50,"cOperateTime":"2024-03-07 10:00:00"}]
})";
}

// The test's own sums over the records of the scene for one issuer and a range [start, end) of
// "%Y-%m-%d" days: the cell texts the customer page must show for it.
std::map<CString, CString> SceneLine(const std::string& issuer, const std::string& start, const std::string& end) {
  // Parses the very text that was posted, so these sums follow any change of the scene.
  rapidjson::Document scene;
  scene.Parse(Scene().c_str());
  // An absent or wrongly typed member reads as an empty text, and below as 0, so a document
  // without bIsCheck would count as unverified.
  const auto text = [](const rapidjson::Value& v, const char* name) {
    return v.HasMember(name) && v[name].IsString() ? std::string(v[name].GetString()) : std::string();
  };
  const auto number = [](const rapidjson::Value& v, const char* name) {
    return v.HasMember(name) && v[name].IsNumber() ? v[name].GetDouble() : 0.0;
  };
  // Days in year-month-day form sort as text, so no date parsing is needed. The time is cut off
  // first and the end is exclusive: with an end of 2024-04-01, a record of 2024-03-31 at any hour
  // still counts.
  const auto inRange = [&](const std::string& date) {
    const std::string day = date.substr(0, 10);
    return day >= start && day < end;
  };
  // Money is rounded to whole cents per amount and then added as integers, so a long list gathers
  // no floating-point error.
  const auto cents = [](double v) { return std::llround(v * 100); };
  long long orders = 0, pieces = 0, value = 0, wages = 0, allOrdered = 0, drawn = 0, back = 0;
  std::set<std::string> rangeOrders;
  for (const auto& o : scene["order"].GetArray()) {
    if (text(o, "cCusCode") != issuer) continue;
    const long long q = std::llround(number(o, "nTotalQuantity"));
    // Added before the range check because the unshipped quantity covers all time: 2000 + 500 + 0
    // = 2500 even when the range is March.
    allOrdered += q;
    if (!inRange(text(o, "dRecordDate"))) continue;
    ++orders;
    pieces += q;
    value += cents(static_cast<double>(q) * number(o, "fUnitPrice"));
    wages += cents(static_cast<double>(q) * number(o, "fWages"));
    rangeOrders.insert(text(o, "cWeaveOrder"));
  }
  for (const auto& m : scene["yarn_move"].GetArray()) {
    // A yarn move follows the date of its order, not its own: the moves of RC-O1 count in a range
    // that holds 2024-03-05, whatever their dDate says. Weights are added in ten-thousandths, so
    // 5.5 becomes 55000.
    if (!rangeOrders.count(text(m, "cWeaveOrder"))) continue;
    (text(m, "cType") == "领用" ? drawn : back) += std::llround(number(m, "fWeight") * 10000);
  }
  long long shipped = 0, shippedPieces = 0, returned = 0, returnedPieces = 0, allShipped = 0, allShippedPieces = 0,
            allReturned = 0;
  for (const auto& d : scene["sf_document"].GetArray()) {
    // Documents that are not verified or are deleted count nowhere, not even in the all-time sums;
    // this drops RCFH2 with its 777.
    if (text(d, "cCusCode") != issuer || number(d, "bIsCheck") != 1 || number(d, "bIsDelete") == 1) continue;
    // The sums of one document. For RCFH1 they are 1,000 x 10 + 90,000 = 100,000 cents and 1,000 +
    // 90 = 1,090 pieces.
    long long money = 0, count = 0;
    for (const auto& l : scene["sf_line"].GetArray())
      if (text(l, "cSFMgnCode") == text(d, "cCode"))
        money += cents(number(l, "fPrice")), count += std::llround(number(l, "nJianshu"));
    // Whatever is not FH is taken as a return, so a further document type in the scene would need
    // its own case here.
    const bool shipping = text(d, "cType") == "FH";
    const bool now = inRange(text(d, "dDate"));
    (shipping ? allShipped : allReturned) += money;
    if (shipping) allShippedPieces += count;
    // The comma keeps both additions under the one condition; as two statements without braces the
    // second would run for documents outside the range as well.
    if (now) (shipping ? shipped : returned) += money, (shipping ? shippedPieces : returnedPieces) += count;
  }
  long long income = 0, allIncome = 0;
  for (const auto& i : scene["income"].GetArray()) {
    // Keeps money received from issuers; the scene's payment to the supplier has nType 1 and
    // nCusType 2 and is left out.
    if (text(i, "cCusCode") != issuer || number(i, "nType") != 0 || number(i, "nCusType") != 0) continue;
    allIncome += cents(number(i, "fMoney"));
    if (inRange(text(i, "dPayDate"))) income += cents(number(i, "fMoney"));
  }
  long long opening = 0;
  for (const auto& i : scene["issuer"].GetArray())
    if (text(i, "cCusCode") == issuer) opening = cents(number(i, "fYuE"));
  // The sign is written apart from the digits, since integer division would lose it below one
  // unit: -5 becomes "-0.05" and -51000 becomes "-510.00".
  const auto money = [](long long c) {
    CString t;
    t.Format(u"%s%lld.%02lld", c < 0 ? u"-" : u"", std::llabs(c) / 100, std::llabs(c) % 100);
    return t;
  };
  // Takes no negative values, which holds because both weights are sums of positive moves. 12500
  // becomes "1.2500".
  const auto weight = [](long long units) {
    CString t;
    t.Format(u"%lld.%04lld", units / 10000, units % 10000);
    return t;
  };
  const auto whole = [](long long n) {
    CString t;
    t.Format(u"%lld", n);
    return t;
  };
  // Two columns ignore the range: nUnFHTotal and fBalance are built from all-time sums. The others
  // change with it: for RC001, dWeavPrice is 25000.00 in March and 30000.00 over all time, and
  // ysje goes from 1000 - 300 - 100 = 600.00 to 1000 - 340 - 100 = 560.00.
  return {{u"nWeavCount", whole(orders)},
          {u"nWeavPiece", whole(pieces)},
          {u"dWeavPrice", money(value)},
          {u"dTotalWages", money(wages)},
          {u"dWeight", weight(drawn)},
          {u"dRecvWeight", weight(back)},
          {u"dJE", money(shipped - returned)},
          {u"nTimeFH", whole(shippedPieces)},
          {u"nUnFHTotal", whole(allOrdered - allShippedPieces)},
          {u"nPiece", whole(returnedPieces)},
          {u"dIncome", money(income)},
          {u"fBalance", money(opening + allIncome - allShipped + allReturned)},
          {u"ysje", money(shipped - income - returned)}};
}

class ReconciliationPagesE2eTest : public PageE2eTest {
 protected:
  ReconciliationPagesE2eTest() : PageE2eTest({.screen = "loom_recon_screen", .windowHooks = false}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    RegisterPage<COrderSearchProbe>(u"CDlgWeavingOrderSearch");
    RegisterPage<CSettleProbe>(u"CDlgSettleRecords");
    RegisterPage<CIncomeProbe>(u"CDlgReceivablesSearch");
    RegisterPage<CYarnProbe>(u"CDlgTabYarnMgn");
    RegisterPage<CFuliaoProbe>(u"CDlgFuliaoRkOrCkRecordSearch");
    RegisterPage<CReturnsProbe>(u"CDlgSFMgnSearch");
    // CReturnsProbe is not reset here; the jump test compares its s_made with a value read just
    // before the click.
    COrderSearchProbe::Reset();
    CSettleProbe::Reset();
    CIncomeProbe::Reset();
    CYarnProbe::Reset();
    CFuliaoProbe::Reset();
    // The service outlives the single test, so a second post would store the scene twice and the
    // sums would no longer hold. The flag is set after the last assertion, so a failed attempt is
    // repeated by the next test.
    static bool seeded = false;
    if (!seeded) {
      HttpsClient admin(Server());
      admin.Login(Server().AdminUser(), Server().AdminPassword(), Server().FactoryCode());
      ASSERT_FALSE(admin.token.empty());
      const auto scene = admin.Call("POST", "/basic/test/reconciliation/records", "", Scene());
      ASSERT_TRUE(scene.Ok()) << scene.body;
      // These 105 issuers fill the paging test, whose total of 108 includes them; PG0001 also
      // serves as the second customer of the jump test.
      const auto many = admin.Call("POST", "/basic/test/reconciliation/issuers", "count=105&prefix=PG");
      ASSERT_TRUE(many.Ok()) << many.body;
      seeded = true;
    }
  }

  static CString Cell(CDlgBCGGrid& grid, int row, const CString& field) {
    CString text;
    grid.GetCellText(text, row, field);
    return text;
  }
  // Returns the first row showing exactly this text, or -1. It sees only the page that is loaded,
  // so -1 proves a line absent only when the whole list fits on that page.
  static int RowOf(CDlgBCGGrid& grid, const CString& field, const CString& value) {
    for (int row = 0; row < grid.GetDataRowCount(); ++row)
      if (Cell(grid, row, field) == value) return row;
    return -1;
  }
  // A button's command, also on a page whose tab is behind another.
  static void Click(CWnd& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(page.GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  // Presses the widget itself, so a check box also changes its state, which the bare command sent
  // by Click does not do. The widget has to be visible and enabled.
  static void MouseClick(CWnd& page, UINT id) {
    QTest::mouseClick(page.GetDlgItem(static_cast<int>(id))->GetWidget(), Qt::LeftButton);
  }
  // Caption and dates are separate on the button and both are read by the pages, so they are set
  // together.
  static void SetMarch(CBtnTimeDrop& button) {
    button.SetDateRange(COleDateTime(2024, 3, 1, 0, 0, 0), COleDateTime(2024, 3, 31, 0, 0, 0));
    button.SetWindowText(u"2024-03-01_2024-03-31");
  }
  static bool Enabled(CWnd& page, UINT id) { return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled(); }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  CLoomdeskView* View() const { return m_template ? m_template->GetView() : nullptr; }
};

// Checks one customer line twice: against literals worked out by hand, and against SceneLine for
// March and for all time. An error made in both the service and SceneLine would still have to
// match the literals.
TEST_F(ReconciliationPagesE2eTest, CustomerLinesOfTheRangeCarryTheServiceSumsAndTheReckonedBalances) {
  // Has to exist before the page opens, because the first check reads the request the page sends
  // while opening.
  ScopedRequestLog log;
  auto* page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(*page, IDC_RECON_RANGE), u"全部");
  // 全部 goes out as two empty dates, not as a very wide range.
  EXPECT_NE(log.Last("/client/reconciliation/count").find("sDateStart=&sDateEnd="), std::string::npos)
      << log.Last("/client/reconciliation/count");
  SetMarch(page->RangeButton());
  page->Grid().m_tableAttr.iPageRows = 200;
  page->QueryPage(1);
  // The button's last day is inclusive and the request's end is exclusive, so 31 March is sent as
  // 1 April.
  EXPECT_NE(log.Last("/client/reconciliation/records").find("sDateStart=2024-03-01&sDateEnd=2024-04-01"),
            std::string::npos)
      << log.Last("/client/reconciliation/records");
  const int row = RowOf(page->Grid(), u"cCusCode", u"RC001");
  ASSERT_GE(row, 0);
  // The stored records of March: one order of 2,000 at 12.50 and 3.20, 5.5 kg drawn and 1.25 back,
  // the verified shipment (900 + 1,000 lines of 0.10, 1,090 pieces), a return of 100 (5 pieces)
  // and an income of 300; the unverified shipment counts nowhere.
  const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {
      {u"cCusName", u"对账甲"},
      {u"nWeavCount", u"1"},
      {u"nWeavPiece", u"2000"},
      {u"dWeavPrice", u"25000.00"},
      {u"dTotalWages", u"6400.00"},
      {u"dWeight", u"5.5000"},
      {u"dRecvWeight", u"1.2500"},
      {u"dJE", u"900.00"},
      {u"nTimeFH", u"1090"},
      // Over all time: 2,500 ordered less 1,090 shipped; 50 + 340 income - 1,000 shipped + 100 back.
      {u"nUnFHTotal", u"1410"},
      {u"nPiece", u"5"},
      {u"dIncome", u"300.00"},
      {u"fBalance", u"-510.00"},
      {u"ysje", u"600.00"}};
  for (const auto& [field, text] : expected) EXPECT_EQ(Cell(page->Grid(), row, field), text) << CString(field);
  // Every column equals the test's own sums over the records it stored, for this range and for
  // all time.
  for (const auto& [field, text] : SceneLine("RC001", "2024-03-01", "2024-04-01"))
    EXPECT_EQ(Cell(page->Grid(), row, field), text) << "March " << field;
  // Only the caption changes and the March dates stay on the button; the caption alone must make
  // the query cover all time.
  page->RangeButton().SetWindowText(u"全部");
  page->QueryPage(1);
  const int allRow = RowOf(page->Grid(), u"cCusCode", u"RC001");
  ASSERT_GE(allRow, 0);
  // These are text bounds, not real dates; any stored day sorts between them.
  for (const auto& [field, text] : SceneLine("RC001", "0000-00-00", "9999-99-99"))
    EXPECT_EQ(Cell(page->Grid(), allRow, field), text) << "all time " << field;
  SetMarch(page->RangeButton());
  page->QueryPage(1);
  // A voided issuer has no line.
  EXPECT_LT(RowOf(page->Grid(), u"cCusCode", u"RC002"), 0);
  // The row is looked up anew because the query has reloaded the grid since the last lookup.
  page->Grid().SelectRow(RowOf(page->Grid(), u"cCusCode", u"RC001"));
  loom::ui::testing::SaveScreenshot(*m_frame, "recon_customer");
}

TEST_F(ReconciliationPagesE2eTest, CustomerPagesGiveTheWholeListWithoutGapOrRepeat) {
  auto* page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  // 108 lines give 11 pages of 10, the last with 8 rows, and 3 pages of 50, so both sizes end on a
  // page that is not full.
  for (int rows : {10, 50}) {
    page->Grid().m_tableAttr.iPageRows = rows;
    page->QueryPage(1);
    // Read once after the first query; the checks of the label and of the buttons then also
    // require the page count to stay the same while paging.
    const int pages = page->Paging().nPageCount;
    std::vector<CString> codes;
    for (int p = 1; p <= pages; ++p) {
      page->QueryPage(p);
      EXPECT_EQ(page->Paging().nCurPage, p);
      EXPECT_EQ(Enabled(*page, IDC_RECON_PREV_PAGE), p > 1) << p;
      EXPECT_EQ(Enabled(*page, IDC_RECON_NEXT_PAGE), p < pages) << p;
      CString label;
      label.Format(u"第 %d / %d 页", p, pages);
      EXPECT_EQ(Text(*page, IDC_RECON_PAGE_LABEL), label);
      for (int r = 0; r < page->Grid().GetDataRowCount(); ++r) codes.push_back(Cell(page->Grid(), r, u"cCusCode"));
    }
    // 105 test issuers, RC001 and the seed's two that are not voided.
    ASSERT_EQ(codes.size(), 108u) << rows;
    // Integer division rounded up: (108 + 9) / 10 = 11 and (108 + 49) / 50 = 3.
    EXPECT_EQ(pages, (108 + rows - 1) / rows);
    EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end())) << rows;
    // The set drops equal codes, so equal sizes mean that no line came twice; with the total
    // checked above, none is missing either.
    EXPECT_EQ(std::set<CString>(codes.begin(), codes.end()).size(), codes.size()) << rows;
    // A page beyond the last shows page 1.
    page->QueryPage(pages + 1);
    EXPECT_EQ(page->Paging().nCurPage, 1);
    EXPECT_EQ(Cell(page->Grid(), 0, u"cCusCode"), codes.front());
  }
  // The same range asked again gives the same rows.
  page->Grid().m_tableAttr.iPageRows = 50;
  SetMarch(page->RangeButton());
  page->QueryPage(1);
  // Reads the code and four reckoned columns of each row, so a repeated query is compared by its
  // sums as well as by its order.
  auto texts = [&] {
    std::vector<CString> all;
    for (int r = 0; r < page->Grid().GetDataRowCount(); ++r)
      for (const char16_t* field : {u"cCusCode", u"dJE", u"nTimeFH", u"fBalance", u"ysje"})
        all.push_back(Cell(page->Grid(), r, field));
    return all;
  };
  const std::vector<CString> first = texts();
  page->QueryPage(1);
  // Without this, two failed queries would compare equal as two empty lists.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(texts(), first);
  // Through the buttons: 下一页 and 上一页.
  page->QueryPage(1);
  Click(*page, IDC_RECON_NEXT_PAGE);
  EXPECT_EQ(page->Paging().nCurPage, 2);
  Click(*page, IDC_RECON_PREV_PAGE);
  EXPECT_EQ(page->Paging().nCurPage, 1);
}

TEST_F(ReconciliationPagesE2eTest, TheRangeIsKeptAcrossRunsAndAHalfStoredRangeMeansAll) {
  auto* page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  SetMarch(page->RangeButton());
  // Closing the frame ends the page, so its pointer is not used again until OpenPage gives a new
  // one; the stored keys are read in between.
  CloseFrame();
  CString type, start, end;
  ReadIniString(u"CDlgTabReconciliation", u"DATACTRL_TYPE", type);
  ReadIniString(u"CDlgTabReconciliation", u"DATACTRL_START", start);
  ReadIniString(u"CDlgTabReconciliation", u"DATACTRL_END", end);
  EXPECT_EQ(type, u"2024-03-01_2024-03-31");
  EXPECT_EQ(start, u"2024-03-01");
  EXPECT_EQ(end, u"2024-03-31");
  page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(*page, IDC_RECON_RANGE), u"2024-03-01_2024-03-31");
  // The dates must come back as well as the caption, since the supplier page's jumps hand on the
  // button's dates.
  CString shownStart, shownEnd;
  page->RangeButton().GetDateRangeText(shownStart, shownEnd);
  EXPECT_EQ(shownStart, u"2024-03-01");
  EXPECT_EQ(shownEnd, u"2024-03-31");
  CloseFrame();
  // Written while no page is open. Type and start still say March, so only the missing end can
  // turn the range into 全部.
  WriteIniString(u"CDlgTabReconciliation", u"DATACTRL_END", CString());
  page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Text(*page, IDC_RECON_RANGE), u"全部");
}

TEST_F(ReconciliationPagesE2eTest, CustomerJumpsHandTheSelectedLineToTheirTargets) {
  auto* page = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(page, nullptr);
  // Without a selected line: the tip, and nothing opens (the yarn issues need none).
  for (UINT button : {IDC_RECON_ORDERS, IDC_RECON_SETTLEMENTS, IDC_RECON_INCOMES}) {
    // Old tips are closed before each click; the three buttons give the same text, so a tip left
    // from the last one would hide a button that said nothing.
    CloseTips();
    Click(*page, button);
    EXPECT_EQ(LastTip(), kSelectCustomer) << button;
  }
  CloseTips();
  page->SendMessage(WM_COMMAND, ID_RECON_VIEW_DETAIL);
  EXPECT_EQ(LastTip(), kSelectCustomer);
  // The counts cannot be negative, so a sum of 0 means that no probe received a record.
  EXPECT_EQ(COrderSearchProbe::s_received + CSettleProbe::s_received + CIncomeProbe::s_received, 0);
  EXPECT_EQ(View()->GetTabCount(), 1);

  Click(*page, IDC_RECON_YARN_ISSUES);
  EXPECT_EQ(CYarnProbe::s_received, 1);
  EXPECT_EQ(CYarnProbe::s_last.nKind, 4);
  EXPECT_EQ(CYarnProbe::s_last.nNumber, 1);

  // All 108 lines must be on one page, because RC001 and later PG0001 are both looked up in this
  // grid.
  page->Grid().m_tableAttr.iPageRows = 200;
  page->QueryPage(1);
  const int row = RowOf(page->Grid(), u"cCusCode", u"RC001");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(page->Grid().SelectRow(row));
  Click(*page, IDC_RECON_ORDERS);
  EXPECT_EQ(COrderSearchProbe::s_last.nKind, 6);
  // The order search is given the issuer's code, while the settlement and income jumps below pass
  // the name.
  EXPECT_EQ(COrderSearchProbe::s_last.strText2, u"RC001");
  EXPECT_TRUE(COrderSearchProbe::s_last.strText1.IsEmpty() && COrderSearchProbe::s_last.strText3.IsEmpty());
  // 0.0 is the value of a COleDateTime that was never set, so the record carries no start date.
  EXPECT_EQ(static_cast<double>(COrderSearchProbe::s_last.dtBegin), 0.0);
  Click(*page, IDC_RECON_SETTLEMENTS);
  EXPECT_EQ(CSettleProbe::s_last.nKind, 2);
  EXPECT_EQ(CSettleProbe::s_last.strText, u"对账甲");
  Click(*page, IDC_RECON_INCOMES);
  EXPECT_EQ(CIncomeProbe::s_last.nKind, 1);
  EXPECT_EQ(CIncomeProbe::s_last.strText1, u"对账甲");
  EXPECT_TRUE(CIncomeProbe::s_last.strText2.IsEmpty() && CIncomeProbe::s_last.strText3.IsEmpty());
  const int returnsMade = CReturnsProbe::s_made;
  Click(*page, IDC_RECON_RETURNS);
  EXPECT_EQ(CReturnsProbe::s_made, returnsMade + 1);
  // The page was created but got no record: this jump only opens its target.
  EXPECT_EQ(CReturnsProbe::s_received, 0);

  // A jump to a page already open applies the new record there and shows that tab.
  const int tabs = View()->GetTabCount();
  // The customer page was opened first and so is tab 0; the pointer is fetched again and checked
  // after the jumps have opened other tabs.
  page = dynamic_cast<CDlgTabReconciliation*>(View()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  const int other = RowOf(page->Grid(), u"cCusCode", u"PG0001");
  ASSERT_GE(other, 0);
  ASSERT_TRUE(page->Grid().SelectRow(other));
  Click(*page, IDC_RECON_ORDERS);
  EXPECT_EQ(View()->GetTabCount(), tabs);
  // One record came from RC001 and one from PG0001; the clicks without a selection added none.
  EXPECT_EQ(COrderSearchProbe::s_received, 2);
  EXPECT_EQ(COrderSearchProbe::s_last.strText2, u"PG0001");
  for (int i = 0; i < View()->GetTabCount(); ++i)
    if (auto* probe = dynamic_cast<COrderSearchProbe*>(View()->GetTabPage(i))) {
      // The order tab had been behind the tabs opened after it, so the jump must bring it forward
      // and not just fill it.
      EXPECT_TRUE(probe->IsWindowVisible());
    }

  // A null record and a kind the target does not know change nothing.
  OpenFunctionTab(41, 0);
  // Still 2, because a jump without a record must not reach the probe's count.
  EXPECT_EQ(COrderSearchProbe::s_received, 2);
}

TEST_F(ReconciliationPagesE2eTest, AStoppedServiceLeavesEmptyPagesAndTheJumpsWork) {
  auto* customers = OpenPage<CDlgTabReconciliation>(kCustomerFunction);
  ASSERT_NE(customers, nullptr);
  // The grid must hold lines before the service goes away, or its being empty afterwards would
  // show nothing.
  ASSERT_GT(customers->Grid().GetDataRowCount(), 0);
  // From here on requests go to port 1, where the test service does not listen. The page above is
  // opened first so that its login and first query still succeed.
  UsePort(1);
  // Looks through all the tips shown, not just the last, because a failed query may be followed by
  // another tip.
  auto toldTheNetworkFailed = [] {
    const std::vector<CString> tips = TipTexts();
    return std::find(tips.begin(), tips.end(), CString(u"网络异常")) != tips.end();
  };
  CloseTips();
  customers->QueryPage(2);
  EXPECT_TRUE(toldTheNetworkFailed());
  EXPECT_EQ(customers->Grid().GetDataRowCount(), 0);
  // Page 2 was asked for, yet the failed query must leave the page at 1 of 1 with both buttons
  // off.
  EXPECT_EQ(Text(*customers, IDC_RECON_PAGE_LABEL), u"第 1 / 1 页");
  EXPECT_FALSE(Enabled(*customers, IDC_RECON_PREV_PAGE));
  EXPECT_FALSE(Enabled(*customers, IDC_RECON_NEXT_PAGE));
  Click(*customers, IDC_RECON_YARN_ISSUES);
  // The yarn jump needs no selected line, so it works although the grid is empty.
  EXPECT_EQ(CYarnProbe::s_received, 1);
  // These two pages are opened with the service already stopped, so it is their first query that
  // fails.
  for (int function : {kSupplierFunction, kMaterialCusFunction}) {
    CloseTips();
    OpenFunctionTab(function, 0);
    EXPECT_TRUE(toldTheNetworkFailed()) << function;
  }
  // OpenFunctionTab hands back no page here, so the two are found among the tabs by their class.
  for (int i = 0; i < View()->GetTabCount(); ++i) {
    if (auto* suppliers = dynamic_cast<CDlgSupplierMgnSearchTab*>(View()->GetTabPage(i))) {
      EXPECT_EQ(suppliers->Grid()->GetDataRowCount(), 0);
      EXPECT_EQ(suppliers->Paging().nCurPage, 1);
      EXPECT_EQ(suppliers->Paging().nPageCount, 1);
    }
    if (auto* material = dynamic_cast<CDlgMaterialCusMgnSearchTab*>(View()->GetTabPage(i))) {
      EXPECT_EQ(material->Grid()->GetDataRowCount(), 0);
      EXPECT_EQ(material->Paging().nPageCount, 1);
    }
  }
}

TEST_F(ReconciliationPagesE2eTest, TheStyleDetailOrdersTheLinesAndSendsItsSearch) {
  ASSERT_TRUE(OpenFrame());
  ScopedRequestLog log;
  CDlgReconciliationDetail detail(nullptr);
  // Set before Create, because the queries made while the dialog is created already need the
  // customer. The name differs from the stored 对账甲 on purpose, so the cells show which of the two
  // is used.
  detail.SetCustomer(u"RC001", u"对账甲（页面）");
  ASSERT_TRUE(detail.Create(CDlgReconciliationDetail::IDD, m_frame.get()));
  detail.ShowWindow(SW_SHOW);
  CDlgBCGGrid* grid = detail.GetGridPanel();
  ASSERT_NE(grid, nullptr);
  // Empty search: no filterItem, nFlag1 0 last.
  EXPECT_EQ(detail.LastBody().Find(u"filterItem"), -1);
  // The 13 characters are exactly this ending, so nFlag1 is also proved to be the last member.
  EXPECT_EQ(detail.LastBody().Right(13), u",\"nFlag1\": 0}");
  std::vector<CString> shown;
  for (int r = 0; r < grid->GetDataRowCount(); ++r)
    shown.push_back(Cell(*grid, r, u"cKuanhao") + u"-" + Cell(*grid, r, u"cMainClrName") + u"-" +
                    Cell(*grid, r, u"cChiMa"));
  // By style and colours (the two that would join to "RABC" apart), sizes in dictionary order,
  // the size F the dictionary lacks after the known ones.
  EXPECT_EQ(shown, (std::vector<CString>{u"RA-BC-S", u"RA-red-S", u"RA-red-M", u"RA-red-F", u"RAB-C-S", u"RB-red-S"}));
  for (int r = 0; r < grid->GetDataRowCount(); ++r) EXPECT_EQ(Cell(*grid, r, u"cCusName"), u"对账甲（页面）");
  // Counts styles, not lines: the six lines belong to RA, RAB and RB.
  EXPECT_EQ(Text(detail, IDC_RECON_DETAIL_STYLES), u"款式数量：3");
  loom::ui::testing::SaveScreenshot(detail, "recon_detail");

  // Enter, 查询, the search button and 合并款号 each ask page 1 again.
  struct Ask {
    const char* name;
    std::function<void()> act;
  };
  // 合并款号 must stay last: its click turns merging on, and the checks after the loop rely on that
  // state.
  const std::vector<Ask> asks = {
      {"Enter",
       [&] {
         // The key is sent to the window and goes to whatever has the focus, so the search box
         // must have it first.
         detail.SearchBox().SetFocus();
         QTest::keyClick(detail.GetWidget()->windowHandle(), Qt::Key_Return);
       }},
      {"查询", [&] { MouseClick(detail, IDC_RECON_DETAIL_SEARCH); }},
      {"search button", [&] { detail.SearchBox().OnSearch(); }},
      {"合并款号", [&] { MouseClick(detail, IDC_RECON_DETAIL_MERGE); }},
  };
  for (const Ask& ask : asks) {
    // Cleared for each action so that the counts and the last request belong to it alone.
    log.Clear();
    ask.act();
    EXPECT_GE(log.Count("/style/ordering/details/count"), 1) << ask.name;
    // The question mark keeps the count request, which has the same beginning, from matching.
    EXPECT_NE(log.Last("/style/ordering/details?").find("nPage=1&"), std::string::npos) << ask.name;
    EXPECT_EQ(detail.QueriedPage(), 1) << ask.name;
    // Enter closes an ordinary dialog by its default button; here it may only search.
    EXPECT_TRUE(detail.IsWindowVisible()) << ask.name;
  }
  // Merged (the last click turned it on): one line per style, in the service's order.
  ASSERT_EQ(detail.MergeBox().GetCheck(), BST_CHECKED);
  EXPECT_EQ(detail.LastBody().Right(13), u",\"nFlag1\": 1}");
  ASSERT_EQ(grid->GetDataRowCount(), 3);
  EXPECT_EQ(Cell(*grid, 0, u"cKuanhao"), u"RA");
  // The four lines of RA together: 10 + 7 + 20 + 1.
  EXPECT_EQ(Cell(*grid, 0, u"nJianshu"), u"38");
  // The sum and search checks below count single lines, so merging has to be off again.
  detail.MergeBox().SetCheck(BST_UNCHECKED);

  // A sum on 件数: the footer shows the service's data2 total over all lines of all pages.
  tag_GridCtrl_TableAtrri attr = grid->m_tableAttr;
  attr.isShowSumBar = 1;
  attr.mapColumns[u"nJianshu"].enColSumType = 1;
  // Two rows of the six can add up to at most 20 + 10 = 30, so a footer of 46 cannot come from the
  // loaded page alone.
  attr.iPageRows = 2;
  grid->SetTableAttr(attr, 2);
  grid->RefreshGrid(TRUE);
  detail.QueryPage(1);
  EXPECT_EQ(grid->GetDataRowCount(), 2);
  // Asserted before at() is used, which would throw for a missing field.
  ASSERT_TRUE(grid->m_mapFieldText.count(u"nJianshu")) << detail.LastBody().ToUtf8();
  EXPECT_EQ(_wtoi(grid->m_mapFieldText.at(u"nJianshu")), 10 + 7 + 20 + 1 + 5 + 3);
  attr.iPageRows = 50;
  grid->SetTableAttr(attr, 2);
  grid->RefreshGrid(TRUE);

  // A quote in the search stays inside its text; the service finds the style by it.
  detail.SearchBox().SetWindowText(u"RB\",\"nFlag1\": 1");
  detail.QueryPage(1);
  rapidjson::Document body;
  body.Parse(detail.LastBody().ToUtf8().c_str());
  ASSERT_FALSE(body.HasParseError()) << detail.LastBody().ToUtf8();
  // The search text spells an nFlag1 of 1. If its quote ended the string, that member would stand
  // ahead of the real one, and rapidjson's lookup returns the first of two equal names, so 1 would
  // be read here.
  EXPECT_EQ(body["nFlag1"].GetInt(), 0);
  // The text is searched for as a whole and no style contains it.
  EXPECT_EQ(grid->GetDataRowCount(), 0);
  detail.SearchBox().SetWindowText(u"RB");
  detail.QueryPage(1);
  // RAB does not contain RB, so the one line of RC-O2 remains.
  ASSERT_EQ(grid->GetDataRowCount(), 1);
  EXPECT_EQ(Cell(*grid, 0, u"cKuanhao"), u"RB");
  EXPECT_EQ(Text(detail, IDC_RECON_DETAIL_STYLES), u"款式数量：1");
  // Its size and place are kept under its own section.
  detail.MoveWindow(40, 50, 700, 420);
  detail.DestroyWindow();
  CString width, x;
  // The position is kept in an ini file of its own, hence the path argument, which the reads of
  // the customer range do without.
  ReadIniString(u"CDlgReconciliationDetail", u"SizeCX", width, theApp().m_strDlgPosIniPath);
  ReadIniString(u"CDlgReconciliationDetail", u"PosX", x, theApp().m_strDlgPosIniPath);
  EXPECT_FALSE(width.IsEmpty());
  EXPECT_FALSE(x.IsEmpty());
}

TEST_F(ReconciliationPagesE2eTest, SupplierLinesReckonWhatIsPayableAndJumpWithTheRange) {
  ScopedRequestLog log;
  auto* page = OpenPage<CDlgSupplierMgnSearchTab>(kSupplierFunction);
  ASSERT_NE(page, nullptr);
  SetMarch(page->RangeButton());
  page->QueryPage(1);
  EXPECT_NE(log.Last("/supplier/reconciliation/records").find("sDateStart=2024-03-01&sDateEnd=2024-04-01"),
            std::string::npos);
  CDlgBCGGrid& grid = *page->Grid();
  const int row = RowOf(grid, u"cSupplierCode", u"SPR01");
  ASSERT_GE(row, 0);
  // 1,000 yarn + 200 opening + 50 accessories - 600 paid; 30 of yarn sent back.
  const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {{u"cSupplierName", u"对账纱厂"},
                                                                             {u"fYarnTotalAmount", u"1000.0000"},
                                                                             {u"fFuLiaoTotalAmount", u"50.0000"},
                                                                             {u"fBeginArrears", u"200.00"},
                                                                             {u"fPay", u"600.00"},
                                                                             {u"fPayable", u"650.00"},
                                                                             {u"fRealPayDiff", u"620.00"},
                                                                             {u"nColorTotalNum", u"0"}};
  // The return does not lower fPayable: 1000 + 200 + 50 - 600 = 650. It is taken off only in
  // fRealPayDiff, 650 - 30 = 620.
  for (const auto& [field, text] : expected) EXPECT_EQ(Cell(grid, row, field), text) << CString(field);
  loom::ui::testing::SaveScreenshot(*m_frame, "recon_supplier");

  // 1048 from the panel asks nothing.
  log.Clear();
  // On this page the panel's message must not start a query, unlike on the material-customer page,
  // where the same message asks page 1.
  page->SendMessage(UM_GRID_REQUERY, reinterpret_cast<WPARAM>(page->Grid()), 0);
  EXPECT_EQ(log.Count("/supplier/reconciliation/"), 0);

  // The range jumps need no line; the supplier ones refuse without one.
  Click(*page, IDC_SUPPLIER_RECON_ORDERS);
  EXPECT_EQ(COrderSearchProbe::s_last.nKind, 7);
  EXPECT_EQ(COrderSearchProbe::s_last.strText3, u"2024-03-01_2024-03-31");
  EXPECT_EQ(COrderSearchProbe::s_last.dtBegin.Format(u"%Y-%m-%d"), u"2024-03-01");
  // The jump passes the last day as shown, 31 March, not the exclusive 1 April that the service
  // request uses.
  EXPECT_EQ(COrderSearchProbe::s_last.dtEnd.Format(u"%Y-%m-%d"), u"2024-03-31");
  // The supplier page was opened first and is tab 0; it is fetched again after a jump has opened
  // another tab.
  page = dynamic_cast<CDlgSupplierMgnSearchTab*>(View()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_SUPPLIER_RECON_YARN);
  EXPECT_EQ(CYarnProbe::s_last.nKind, 11);
  EXPECT_EQ(CYarnProbe::s_last.nNumber, 1);
  EXPECT_EQ(CYarnProbe::s_last.strText2, u"2024-03-01_2024-03-31");
  EXPECT_TRUE(CYarnProbe::s_last.strText1.IsEmpty());
  for (UINT button : {IDC_SUPPLIER_RECON_FULIAO, IDC_SUPPLIER_RECON_PAYMENTS}) {
    CloseTips();
    Click(*page, button);
    EXPECT_EQ(LastTip(), kSelectSupplier) << button;
  }
  // Neither refused jump may reach its target; this has to be checked before the selection below
  // makes them work.
  EXPECT_EQ(CFuliaoProbe::s_received + CIncomeProbe::s_received, 0);
  ASSERT_TRUE(page->Grid()->SelectRow(RowOf(*page->Grid(), u"cSupplierCode", u"SPR01")));
  Click(*page, IDC_SUPPLIER_RECON_FULIAO);
  EXPECT_EQ(CFuliaoProbe::s_last.nKind, 1);
  EXPECT_EQ(CFuliaoProbe::s_last.strText1, u"对账纱厂");
  EXPECT_EQ(CFuliaoProbe::s_last.strText2, u"2024-03-01_2024-03-31");
  page = dynamic_cast<CDlgSupplierMgnSearchTab*>(View()->GetTabPage(0));
  ASSERT_NE(page, nullptr);
  Click(*page, IDC_SUPPLIER_RECON_PAYMENTS);
  EXPECT_EQ(CIncomeProbe::s_last.nKind, 2);
  EXPECT_EQ(CIncomeProbe::s_last.strText2, u"对账纱厂");
  EXPECT_EQ(CIncomeProbe::s_last.strText3, u"2024-03-01_2024-03-31");
  EXPECT_EQ(CIncomeProbe::s_last.dtBegin.Format(u"%Y-%m-%d"), u"2024-03-01");

  // On "全部" the order search gets that text and the button's stored dates.
  page->RangeButton().SetWindowText(u"全部");
  Click(*page, IDC_SUPPLIER_RECON_ORDERS);
  EXPECT_EQ(COrderSearchProbe::s_last.strText3, u"全部");
  // The dates are still March under the caption 全部, so a target must go by the text before it uses
  // the dates.
  EXPECT_EQ(COrderSearchProbe::s_last.dtBegin.Format(u"%Y-%m-%d"), u"2024-03-01");
}

TEST_F(ReconciliationPagesE2eTest, MaterialCustomerFooterAddsUpToEveryLineOfEveryPage) {
  ScopedRequestLog log;
  auto* page = OpenPage<CDlgMaterialCusMgnSearchTab>(kMaterialCusFunction);
  ASSERT_NE(page, nullptr);
  // The scene stores nothing for material customers, so the lines of this range must already be in
  // the service's own data.
  page->RangeButton().SetDateRange(COleDateTime(2026, 11, 1, 0, 0, 0), COleDateTime(2026, 11, 30, 0, 0, 0));
  page->RangeButton().SetWindowText(u"2026-11-01_2026-11-30");
  // With one line per page the page count equals the number of lines, and a footer covering just
  // the loaded page would differ from the total.
  page->Grid()->m_tableAttr.iPageRows = 1;
  page->QueryPage(1);
  EXPECT_NE(log.Last("/material/cus/statements?").find("cDateStart=2026-11-01&cDateEnd=2026-12-01"), std::string::npos)
      << log.Last("/material/cus/statements?");
  // A copy, because the queries in the loop may write the grid's footer texts again.
  const std::map<CString, CString> footer = page->Grid()->m_mapFieldText;
  long long payable = 0, amount = 0;
  const int pages = page->Paging().nPageCount;
  // With a single page the footer would equal that page's own sum and the comparison would prove
  // nothing.
  ASSERT_GE(pages, 2);
  for (int p = 1; p <= pages; ++p) {
    page->QueryPage(p);
    ASSERT_EQ(page->Grid()->GetDataRowCount(), 1);
    // Each cell is turned into whole cents before adding, so the sums can be compared exactly.
    payable += std::llround(_wtof(Cell(*page->Grid(), 0, u"fPayable")) * 100);
    amount += std::llround(_wtof(Cell(*page->Grid(), 0, u"fYarnTotalAmount")) * 100);
  }
  ASSERT_TRUE(footer.count(u"fPayable"));
  EXPECT_EQ(std::llround(_wtof(footer.at(u"fPayable")) * 100), payable);
  EXPECT_EQ(std::llround(_wtof(footer.at(u"fYarnTotalAmount")) * 100), amount);
  loom::ui::testing::SaveScreenshot(*m_frame, "recon_materialcus");

  // A filter-bar text of 客户名称 goes by its column's search type; 1048 asks page 1. A sum set on
  // that text column is refused with the panel's message and the query goes on.
  tag_GridCtrl_TableAtrri attr = page->Grid()->m_tableAttr;
  attr.isShowSortBar = 1;  // the filter bar
  attr.isShowSumBar = 1;
  attr.mapColumns[u"cMaterialCusName"].enColSumType = 1;
  attr.iPageRows = 1;
  page->Grid()->SetTableAttr(attr, 2);
  page->Grid()->RefreshGrid(TRUE);
  // Starts from page 2 so that the return to page 1 after the panel's message can be seen.
  page->QueryPage(2);
  ASSERT_EQ(page->Paging().nCurPage, 2);
  ASSERT_TRUE(page->Grid()->SetFilterBarText({{u"cMaterialCusName", u"临平"}}));
  log.Clear();
  // Messages are only counted: at least one new one must appear while the query is made, and the
  // checks below show that the query still went out.
  const size_t shownBefore = m_responder.MessageTexts().size();
  page->SendMessage(UM_GRID_REQUERY, reinterpret_cast<WPARAM>(page->Grid()), 0);
  EXPECT_EQ(page->Paging().nCurPage, 1);
  EXPECT_GT(m_responder.MessageTexts().size(), shownBefore);
  EXPECT_EQ(page->LastBody().Find(u"\"cMaterialCusName\": \"1\""), -1) << page->LastBody().ToUtf8();
  rapidjson::Document body;
  body.Parse(page->LastBody().ToUtf8().c_str());
  ASSERT_FALSE(body.HasParseError());
  const bool fuzzy = body["fuzzymatchMap"].HasMember("cMaterialCusName");
  const bool exact = body["exactMatchMap"].HasMember("cMaterialCusName");
  // Two bools that differ mean the filter is in exactly one of the maps. Which one depends on the
  // column's search type, so the test fixes neither.
  EXPECT_NE(fuzzy, exact) << page->LastBody().ToUtf8();
  EXPECT_EQ(page->Grid()->GetDataRowCount(), 1);
  EXPECT_EQ(Cell(*page->Grid(), 0, u"cMaterialCusCode"), u"YK001");

  Click(*page, IDC_MATCUS_RECON_SALES);
  // No line was selected by the test; the sales jump needs none.
  EXPECT_EQ(CYarnProbe::s_last.nKind, 13);
}

}  // namespace
