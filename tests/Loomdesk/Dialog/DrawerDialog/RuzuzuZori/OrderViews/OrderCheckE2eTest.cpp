// The order warnings window against loomserve: the rules' conditions to the owner page and the
// query, the days of 修改参数, the service's counts, and a stub for the replies it never gives.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "DlgBCGGrid.h"
#include "DlgWeaveOrderCheck.h"
#include "DlgWeavingOrderSearch.h"
#include "DlgWevaeOrderCheckChild.h"
#include "FrameTestSupport.h"
#include "PageE2eTest.h"
#include "Screenshot.h"
#include "StandardResult.h"

namespace {

// The order search page as the window sees it: what 5273 and 5274 carried, in order.
class COwnerPage : public CWnd {
 public:
  // Each condition text in order of arrival, so a test can check both the content and the number
  // of messages.
  std::vector<CString> conditions;
  std::vector<int> selectAll;
  // Whether the count of the request was shown when each condition arrived.
  std::vector<bool> askedBefore;
  // Optional probe run when a condition arrives. While it is empty, askedBefore records false,
  // which keeps both vectors the same length.
  std::function<bool()> asked;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == UM_ORDERCHECK_FILTER) {
      // The message carries only a pointer to the sender's string, so the text is copied here and
      // stays readable after the handler returns.
      conditions.push_back(*reinterpret_cast<const CString*>(lParam));
      askedBefore.push_back(asked && asked());
      return 0;
    }
    if (message == UM_ORDERCHECK_CHECKALL) {
      selectAll.push_back(*reinterpret_cast<const int*>(lParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

CString Num(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

// Takes flag and days in pairs, in rule order: Condition(1, 3, 0, 0, 0, 0, 1, 7) starts with
// "bunfinished":1,"unfinishedDay":3 and ends with "bdelivery":1,"deliveryDay":7. The text has no
// outer braces, and its key spellings are compared literally with what the owner receives.
CString Condition(int f0, int d0, int f1, int d1, int f2, int d2, int f3, int d3) {
  CString text;
  text.Format(
      u"\"bunfinished\":%d,\"unfinishedDay\":%d,\"bunshipped\":%d,\"unshippeDay\":%d,\"bstagnant\":%d,"
      u"\"stagnantDay\":%d,\"bdelivery\":%d,\"deliveryDay\":%d",
      f0, d0, f1, d1, f2, d2, f3, d3);
  return text;
}

// The check window on an owner page of its own, without the frame.
class OrderCheckE2eTest : public PageE2eTest {
 protected:
  OrderCheckE2eTest() : PageE2eTest({.windowHooks = false}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    // The owner needs its window first, because the check window is created on it. Both creations
    // are asserted, so no test body runs on a half-built pair.
    ASSERT_TRUE(m_owner.CreateEx(0, nullptr, u"加工单查询", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 600), nullptr, 0));
    m_owner.ShowWindow(SW_SHOW);
    ASSERT_TRUE(m_check.Create(CDlgWeaveOrderCheck::IDD, &m_owner));
    m_check.m_pOwnerPage = &m_owner;
    m_check.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The check window goes before its owner. The handle tests cover a set-up that stopped before
    // one of the windows existed.
    if (m_check.GetSafeHwnd()) m_check.DestroyWindow();
    if (m_owner.GetSafeHwnd()) m_owner.DestroyWindow();
    PageE2eTest::TearDown();
  }
  CDlgBCGGrid& Grid() { return *m_check.GetGrid(); }
  void Tick(std::vector<int> rows, BOOL on = TRUE) { Grid().SetCheckedRows(rows, on); }
  CString Cell(int row, const CString& field) {
    CString text;
    Grid().GetCellText(text, row, field);
    return text;
  }
  // The service's count of one rule through the order search's own route.
  int ServiceCount(int rule, int days) {
    // Only the asked rule gets a flag and days, the other three stay zero: rule 3 with 7 days
    // sends "bdelivery":1,"deliveryDay":7 and zeros before it. The braces added here make the
    // condition text a complete JSON body.
    int f[4] = {}, d[4] = {};
    f[rule] = 1;
    d[rule] = days;
    const CString body = u"{" + CDlgWeaveOrderCheck::BuildConditionText(f, d) + u"}";
    std::unique_ptr<CStandardResult> reply(
        HttpPostGetResult(u"/order/mgn/get/ordercheck/count", body, CString(), TRUE));
    // A missing or refused reply gives -1, which cannot be mistaken for a real count in the
    // comparisons.
    return reply && reply->IsSuccess() ? _wtoi(reply->data) : -1;
  }

  COwnerPage m_owner;
  CDlgWeaveOrderCheck m_check;
};

// The days are part of the caption, and the count cells are empty, not "0", until a check has run.
TEST_F(OrderCheckE2eTest, TheFourRulesStartWithTheirDefaultDays) {
  ASSERT_EQ(Grid().GetDataRowCount(), 4);
  const char16_t* captions[] = {u"订单超期未完结(3天)", u"订单超期未发货(7天)", u"生产长时间无进展(3天)",
                                u"近期交货订单(7天)"};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(Cell(row, u"查询条件"), CString(captions[row]));
    EXPECT_EQ(Cell(row, u"加工单数量"), CString());
  }
}

TEST_F(OrderCheckE2eTest, NothingTickedSendsEightZerosToTheOwnerAndTheService) {
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"A":0,"B":0,"C":0,"D":0}]})");
  UsePort(stub.Port());
  m_check.OnCheck();
  UsePort(Server().Port());
  // Comparing with a one-element vector also proves that a check without ticks still sends its
  // condition, and sends it once.
  EXPECT_EQ(m_owner.conditions, std::vector<CString>{Condition(0, 0, 0, 0, 0, 0, 0, 0)});
  int zeros[4] = {};
  EXPECT_EQ(CDlgWeaveOrderCheck::BuildQuery(zeros, zeros),
            CString(u"&bunfinished=0&unfinishedDay=0&bunshipped=0&unshippeDay=0&bstagnant=0&stagnantDay=0&"
                    u"bdelivery=0&deliveryDay=0"));
}

TEST_F(OrderCheckE2eTest, TickedRulesCountOnTheServiceAndZerosShowAsZero) {
  // Rows 0 and 3 have default days of 3 and 7, which is where the 1, 3 and 1, 7 in the expected
  // condition come from.
  Tick({0, 3});
  m_check.OnCheck();
  // An unticked rule sends 0 days.
  EXPECT_EQ(m_owner.conditions, std::vector<CString>{Condition(1, 3, 0, 0, 0, 0, 1, 7)});
  // The expected numbers are asked from the service itself, so the test does not depend on how
  // many seed orders meet a rule.
  EXPECT_EQ(Cell(0, u"加工单数量"), Num(ServiceCount(0, 3)));
  EXPECT_EQ(Cell(3, u"加工单数量"), Num(ServiceCount(3, 7)));
  EXPECT_EQ(Cell(1, u"加工单数量"), CString(u"0"));
  loom::ui::testing::SaveScreenshot(m_check, "order_check");

  // A later check with a zero count leaves no earlier count behind.
  httpstest::StubServer stub(Server());
  // A to D belong to rows 0 to 3: A = 5 lands in row 0 and D = 2 in row 3.
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"A":5,"B":0,"C":0,"D":2}]})");
  UsePort(stub.Port());
  m_check.OnCheck();
  EXPECT_EQ(Cell(0, u"加工单数量"), CString(u"5"));
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"A":0,"B":0,"C":0,"D":0}]})");
  m_check.OnCheck();
  EXPECT_EQ(Cell(0, u"加工单数量"), CString(u"0"));
  EXPECT_EQ(Cell(3, u"加工单数量"), CString(u"0"));
  // A refusal keeps the counts; the owner still has the conditions first.
  stub.AnswerAll(R"({"code":"100500","mesg":"服务异常"})");
  m_check.OnCheck();
  EXPECT_EQ(Cell(0, u"加工单数量"), CString(u"0"));
  UsePort(Server().Port());
}

TEST_F(OrderCheckE2eTest, TheConditionReachesTheOwnerBeforeTheRequestAlsoWhenItFails) {
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[{"A":4,"B":0,"C":0,"D":0}]})");
  UsePort(stub.Port());
  Tick({0});
  // The cell shows 4 only after the first reply has been processed. The first condition therefore
  // records false and the second true; a first true would mean the request ran ahead of the
  // message.
  m_owner.asked = [this] { return Cell(0, u"加工单数量") == CString(u"4"); };
  m_check.OnCheck();
  UsePort(1);  // nothing listens
  m_check.OnCheck();
  UsePort(Server().Port());
  ASSERT_EQ(m_owner.conditions.size(), 2u);
  EXPECT_EQ(m_owner.askedBefore, (std::vector<bool>{false, true}));
  // The failed second request leaves the 4 of the first one in place.
  EXPECT_EQ(Cell(0, u"加工单数量"), CString(u"4"));
}

TEST_F(OrderCheckE2eTest, EditParamsGivesTheTickedRulesTheSameDays) {
  struct Case {
    const char16_t* typed;
    int days;
  };
  for (const Case& c : {Case{u"12", 12}, Case{u"", 0}}) {
    SCOPED_TRACE(CString(c.typed).ToUtf8());
    // The second round starts from rows 1 and 2 alone, whatever the round before left ticked.
    Tick({0, 1, 2, 3}, FALSE);
    Tick({1, 2});
    // The answer is queued before OnEditParams, because the dialog is modal and has to be filled
    // in and closed while that call is running.
    m_responder.AnswerDialog(u"CDlgWevaeOrderCheckChild", IDOK, [&c](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_ORDER_CHECK_DAYS, c.typed);
      return IDOK;
    });
    m_check.OnEditParams();
    // Row 0 is not ticked and keeps its 3 days; rows 1 and 2 take the typed 12, or 0 for an empty
    // box.
    EXPECT_EQ(m_check.Warnings().at(0).days, 3);
    EXPECT_EQ(m_check.Warnings().at(1).days, c.days);
    EXPECT_EQ(m_check.Warnings().at(2).days, c.days);
    // The caption follows the new days, so 12 turns the row's text into 订单超期未发货(12天).
    CString expected;
    expected.Format(u"订单超期未发货(%d天)", c.days);
    EXPECT_EQ(Cell(1, u"查询条件"), expected);
  }
  // Cancelled: nothing changes.
  Tick({0});
  // A value is typed before cancelling, which shows that the result of the dialog decides and not
  // the content of its box.
  m_responder.AnswerDialog(u"CDlgWevaeOrderCheckChild", IDCANCEL, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_ORDER_CHECK_DAYS, u"30");
    return IDCANCEL;
  });
  m_check.OnEditParams();
  EXPECT_EQ(m_check.Warnings().at(0).days, 3);
}

TEST_F(OrderCheckE2eTest, SelectAllSendsItsStateToTheOwner) {
  for (int state : {BST_CHECKED, BST_UNCHECKED}) {
    // SetCheck only changes the button's state, so the handler is called by hand. BST_CHECKED is 1
    // and BST_UNCHECKED 0, the two values the owner must receive in this order.
    m_check.m_btnSelectAll.SetCheck(state);
    m_check.OnSelectAllOrders();
  }
  EXPECT_EQ(m_owner.selectAll, (std::vector<int>{1, 0}));
}

}  // namespace
