// The record of one send/receive entry: what it takes from the page and its
// cells, and every check that refuses or asks before it may be posted.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "DBBarCodeRd.h"
#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DBWeavingOrderAllData.h"
#include "TransRecordCheck.h"

namespace {

// Each test starts from a Page whose state passes, changes what it is about, and calls Build,
// which runs BuildTransRecord with fake counts and recorded feedback. The result is 1 when the
// record may be posted, 0 when a check refused and -1 when a question was answered no. Refusal
// texts collect in tips and questions in questions, so a test can tell which way a check went.
// RefusalTest covers the refusals from a table; the later tests cover computed values, questions,
// skipped checks and the worker lookup. OrderStateRefusal is tested directly, without a Page.
constexpr long long kBigProcessId = 5000000001LL;

// The service's counts as a test sets them; a missing count failed.
struct FakeCounts {
  // The hook reads this map with operator[], so a type that is not in it also comes back as an
  // empty optional, a failed count.
  std::map<int, std::optional<int>> ticket{{0, 0}, {1, 0}};  // type -> pieces
  std::optional<int> ticketReceived = 1;
  std::map<int, std::optional<int>> order{{0, 0}, {1, 0}};
  // High enough that the usual 10 pieces stay under it; tests of the previous-process check lower
  // it to 4.
  std::optional<int> previous = 1000;
  long long askedProcessId = 0;

  // The lambdas hold a pointer to this object and read the fields when called, so counts may be
  // changed up to the Build call, but the FakeCounts must outlive the hooks.
  TransRecordCounts Hooks() {
    TransRecordCounts c;
    c.ticketPieces = [this](const CString&, const CString&, int type) { return ticket[type]; };
    c.ticketReceived = [this](const CString&, long long id) {
      // Keeps the id as it arrived, so a test can see whether it was cut on the way.
      askedProcessId = id;
      return ticketReceived;
    };
    c.orderPieces = [this](const CString&, int, const CString&, const CString&, int type) { return order[type]; };
    c.previousReceived = [this](const CString&, int, const CString&, const CString&) { return previous; };
    return c;
  }
};

// The inputs of one Build call, together with the objects its state points to and what the
// feedback reported.
struct Page {
  CDBWeavingOrderAllDataInfo order;
  CDBBarCodeRdData ticket;
  CDBProcessData process;
  // Worker id to name. The cUserID cell holds the name, and the record gets the id found for it.
  std::map<CString, CString> staff{{u"U01", u"ZHANG"}, {u"U02", u"李四"}};
  TransRecordState state;
  FakeCounts counts;
  std::vector<CString> tips, questions;
  // The reply to each question. The default yes lets a check that asks instead of refusing run on,
  // which RefusalTest then sees as a wrong result.
  bool answer = true;
  bool toleranceAccepts = true;
  int toleranceCalls = 0;

  // Sets up piece mode without an order, a state that Build accepts. The weight cell says 7
  // although 10 pieces at 0.25 make 2.5, so a record that copied the cell would be noticed.
  Page() {
    process.ID = kBigProcessId;
    process.cName = u"套口";
    process.bSendReceive = 1;
    // The state points into this same Page. A copied Page would still refer to the original's
    // process, staff, order and ticket, so build a new one for each case.
    state.process = &process;
    state.staffNames = &staff;
    state.order = &order;
    state.ticket = &ticket;
    state.strProcessName = u"套口";
    state.strWorkerID = u"U01";
    state.strWorkerName = u"ZHANG";
    state.nReceiveType = 2;
    state.rows = {{u"cUserID", u"ZHANG"},    {u"cProName", u"套口"},  {u"cWeaveOrder", u""},
                  {u"cChiMa", u"M"},         {u"nReceiptNum", u"10"}, {u"WeightReceive_fUnitWeight", u"0.25"},
                  {u"fReceiptWeight", u"7"}, {u"cBarCode", u""}};
  }
  // An order M01 with the chain 横机 → 套口 and 100 pieces of colour group 0, size M.
  void WithOrder() {
    // The order code must agree in three places: here, in state.strOrderCode and in the
    // cWeaveOrder cell. Tests of a changed order alter just one of them.
    order.rd.cWeaveOrder = u"M01";
    order.rd.cUCode = u"F01";
    order.rd.cKuanhao = u"K-7";
    // Index 2 is the order's value for cUserDefine3; the array counts from 0, the field names from
    // 1.
    order.rd.cUserDefine[2] = u"批次3";
    // The order of the names matters: 套口 comes second, so the check against the previous process
    // applies to it.
    order.processNames = {u"横机", u"套口"};
    auto detail = std::make_unique<CDBWeavingOrderDetailData>();
    detail->nRowNo = 0;
    // The size matches the cChiMa cell, and 100 is the total that the over-order check compares
    // with.
    detail->m_quantities[u"M"] = u"100";
    // release() ends the unique_ptr's ownership, so from here the pointer is held by the list
    // alone.
    order.colorRows.AddTail(detail.release());
    state.strOrderCode = u"M01";
    Set(u"cWeaveOrder", u"M01");
  }
  // A ticket T1 of M01 scanned in mode 0.
  void WithTicket() {
    WithOrder();
    state.nReceiveType = 0;
    ticket.cWeaveOrder = u"M01";
    ticket.cBarCode = u"T1";
    // Differs from the barcode on purpose: a ticket taken from a label is compared with this code,
    // so the cell's T1 no longer fits.
    ticket.cProductCode = u"P1";
    Set(u"cBarCode", u"T1");
  }
  // Changes the row with that key in place or appends a new one, so keys stay unique. Leaving out
  // the last argument also clears a required flag set earlier.
  void Set(const CString& key, const CString& text, bool required = false) {
    for (auto& row : state.rows)
      if (row.key == key) {
        row.text = text;
        row.required = required;
        return;
      }
    state.rows.push_back({key, text, required});
  }
  // Makes new hooks and feedback for each call, but tips, questions and toleranceCalls add up when
  // the same Page is built twice.
  int Build(CDBTransceiveRecordsData& record) {
    TransRecordFeedback f;
    f.refuse = [this](const CString& t) { tips.push_back(t); };
    f.ask = [this](const CString& t) {
      questions.push_back(t);
      return answer;
    };
    // Ignores both numbers and answers as the test chose; what is tested is whether the tolerance
    // is asked and that its refusal counts.
    f.tolerance = [this](double, double) {
      ++toleranceCalls;
      return toleranceAccepts ? TRUE : FALSE;
    };
    return BuildTransRecord(state, record, counts.Hooks(), f);
  }
};

// One row of the refusal table: setUp spoils a passing Page, and tip is the exact text expected.
// The name becomes part of the test's name, so gtest needs it unique and made of letters, digits
// and underscores.
struct RefusalCase {
  const char* name;
  std::function<void(Page&)> setUp;
  CString tip;
};

class RefusalTest : public testing::TestWithParam<RefusalCase> {};

// Expects one tip and no question, so the first refusal has to end the run. The size is asserted
// before tips[0] is read, since an empty vector has no element 0.
TEST_P(RefusalTest, RefusesWithItsText) {
  Page page;
  GetParam().setUp(page);
  CDBTransceiveRecordsData record;
  EXPECT_EQ(page.Build(record), 0);
  ASSERT_EQ(page.tips.size(), 1u);
  EXPECT_EQ(page.tips[0], GetParam().tip);
  EXPECT_TRUE(page.questions.empty());
}

// 95 already sent plus the 10 in the cell make 105, which is 5 over the order's 100.
const CString kOverOrder = u"订单总件数(100),已发出(95),将超出(5),禁止操作！";

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusalTest,
    testing::Values(
        RefusalCase{"UnknownMode", [](Page& p) { p.state.nReceiveType = 3; }, u"操作类型错误！"},
        RefusalCase{"NoColourGroup",
                    [](Page& p) {
                      p.WithOrder();
                      // A negative group means none was chosen; a group that is chosen but not in
                      // the order has its own text, tested in ColourGroupMissing.
                      p.state.nColorGroup = -1;
                    },
                    u"请选择色组！"},
        RefusalCase{"OrderChanged",
                    [](Page& p) {
                      p.WithOrder();
                      p.state.strOrderCode = u"M02";
                    },
                    u"加工单被修改，请重新录入！"},
        RefusalCase{"NoProcess", [](Page& p) { p.state.strProcessName.Empty(); }, u"工序不能为空！"},
        RefusalCase{"EmptyChain",
                    [](Page& p) {
                      p.WithOrder();
                      p.order.processNames.clear();
                    },
                    u"加工单工序方案为空！"},
        RefusalCase{"ProcessNotInChain",
                    [](Page& p) {
                      p.WithOrder();
                      p.order.processNames = {u"横机"};
                    },
                    u"加工单没有该工序！"},
        RefusalCase{"NoWorker", [](Page& p) { p.state.strWorkerID.Empty(); }, u"工号不能为空！"},
        RefusalCase{"UnknownProcess", [](Page& p) { p.state.process = nullptr; }, u"工序错误！"},
        RefusalCase{"NoPiecesInPieceMode", [](Page& p) { p.Set(u"nReceiptNum", u"0"); }, u"收发件数不能为0！"},
        RefusalCase{"NoWeightInWeightMode",
                    [](Page& p) {
                      p.state.nReceiveType = 1;
                      // The pieces cell still says 10, which does not help in weight mode, where
                      // the weight is the value entered.
                      p.Set(u"fReceiptWeight", u"0");
                    },
                    u"收发重量不能为0！"},
        RefusalCase{"RequiredWeight", [](Page& p) { p.Set(u"fReceiptWeight", u"", true); }, u"收发重量不能为0！"},
        RefusalCase{"UnknownWorker", [](Page& p) { p.Set(u"cUserID", u"王五"); }, u"员工不存在！"},
        RefusalCase{"RequiredUserDefined", [](Page& p) { p.Set(u"cUserDefine4", u"", true); }, u"有必填项未填！"},
        RefusalCase{"NoTicket",
                    [](Page& p) {
                      p.WithTicket();
                      p.Set(u"cBarCode", u"");
                    },
                    u"条码不能为空！"},
        RefusalCase{"TicketOrderChanged",
                    [](Page& p) {
                      p.WithTicket();
                      // Here the cell is changed and strOrderCode stays M01; ticket mode answers
                      // with a different text from the one for OrderChanged.
                      p.Set(u"cWeaveOrder", u"M09");
                    },
                    u"加工单号被修改，请重新录入！"},
        RefusalCase{"TicketChanged",
                    [](Page& p) {
                      p.WithTicket();
                      p.Set(u"cBarCode", u"T2");
                    },
                    u"条码被修改，请重新录入！"},
        RefusalCase{"LabelTicketNeedsProductCode",
                    [](Page& p) {
                      p.WithTicket();
                      p.state.bTicketFromLabel = true;
                    },
                    u"条码被修改，请重新录入！"},
        RefusalCase{"NoUnitWeight",
                    [](Page& p) {
                      p.state.nReceiveType = 1;
                      // Weight mode gets the pieces by dividing by the unit weight, so 0 must be
                      // refused. Piece mode accepts it, as SkippedChecks shows.
                      p.Set(u"WeightReceive_fUnitWeight", u"0");
                    },
                    u"单件重量错误！"},
        RefusalCase{"TicketSentAndReceived",
                    [](Page& p) {
                      p.WithTicket();
                      // With a send and a receipt both counted, a ticket has nothing left to do at
                      // a process that does both.
                      p.counts.ticket = {{0, 10}, {1, 10}};
                    },
                    u"条码已收发！"},
        RefusalCase{"ReceiveOnlyTicketReceived",
                    [](Page& p) {
                      p.WithTicket();
                      p.process.bSendReceive = 0;
                      // A process that is only received is finished after its receipt, even though
                      // nothing was ever sent.
                      p.counts.ticket = {{0, 0}, {1, 10}};
                    },
                    u"条码已收发！"},
        RefusalCase{"PreviousProcessNotReceived",
                    [](Page& p) {
                      p.WithTicket();
                      // Rule 0 is the setting under which the ticket's state at the previous
                      // process is asked and a 0 refuses.
                      p.state.switches.nScanPrevNotReceivedRule = 0;
                      p.counts.ticketReceived = 0;
                    },
                    u"此条码上一道工序没有收回，禁止收发！"},
        RefusalCase{"NoColourRows",
                    [](Page& p) {
                      p.WithOrder();
                      p.order.colorRows.DeleteAll();
                    },
                    u"颜色信息与加工单不符，请重新选择色组！"},
        RefusalCase{"ColourGroupMissing",
                    [](Page& p) {
                      p.WithOrder();
                      p.state.nColorGroup = 4;
                    },
                    u"读取色组信息错误！"},
        RefusalCase{"OverOrderTotal",
                    [](Page& p) {
                      p.WithOrder();
                      p.counts.order = {{0, 95}, {1, 0}};
                    },
                    kOverOrder},
        RefusalCase{"OverPreviousProcess",
                    [](Page& p) {
                      p.WithOrder();
                      // With this switch off the 10 pieces over the 4 received are refused; left
                      // at its default, the same numbers bring up a question.
                      p.state.switches.bAllowOverPrevProcess = FALSE;
                      p.counts.previous = 4;
                    },
                    u"当前收发件数超过上道工序收回件数(4),禁止操作！"},
        RefusalCase{"ReceiveOverSent",
                    [](Page& p) {
                      p.WithOrder();
                      p.state.bReceiveChecked = true;
                      // Rule 2 refuses and rule 1 asks. 5 received plus the current 10 make 15,
                      // more than the 12 sent.
                      p.state.switches.nRecvOverSentRule = 2;
                      p.counts.order = {{0, 12}, {1, 5}};
                    },
                    u"订单已发出件数(12),已收回件数(5),当前收发件数(10),禁止操作！"},
        // Counts that could not be asked refuse rather than read as 0.
        RefusalCase{"TicketCountFailed",
                    [](Page& p) {
                      p.WithTicket();
                      p.counts.ticket[0] = std::nullopt;
                    },
                    kTransCountFailed},
        RefusalCase{"TicketStateFailed",
                    [](Page& p) {
                      p.WithTicket();
                      p.state.switches.nScanPrevNotReceivedRule = 0;
                      p.counts.ticketReceived = std::nullopt;
                    },
                    kTransCountFailed},
        RefusalCase{"OrderCountFailed",
                    [](Page& p) {
                      p.WithOrder();
                      // One failed count is enough: the sent count still answers 0, yet the check
                      // refuses.
                      p.counts.order[1] = std::nullopt;
                    },
                    kTransCountFailed},
        RefusalCase{"PreviousCountFailed",
                    [](Page& p) {
                      p.WithOrder();
                      p.counts.previous = std::nullopt;
                    },
                    kTransCountFailed}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// Order values go in first and cells replace them: K-8 wins over K-7, and even an empty cell
// clears 批次3. F01 has no cell and stays as the order gave it.
TEST(TransRecordTest, PieceModeRecordTakesOrderThenCells) {
  Page page;
  page.WithOrder();
  page.Set(u"cKuanhao", u"K-8");
  page.Set(u"cUserDefine3", u"");
  CDBTransceiveRecordsData record;
  ASSERT_EQ(page.Build(record), 1);
  EXPECT_EQ(record.nRecordType, 0);
  EXPECT_EQ(record.nOperatype, kOperaTypePieces);
  EXPECT_EQ(record.cOperatype, u"按件数");
  EXPECT_EQ(record.cUCode, u"F01");
  EXPECT_EQ(record.cKuanhao, u"K-8");
  EXPECT_EQ(record.cUserDefine3, u"");  // the cell replaces the order's value
  EXPECT_EQ(record.cUserID, u"U01");
  EXPECT_EQ(record.cProName, u"套口");
  EXPECT_EQ(record.nProcessID, kBigProcessId);
  EXPECT_EQ(record.nReceiptNum, 10);
  EXPECT_DOUBLE_EQ(record.fReceiptWeight, 2.5);  // pieces times unit weight, whatever the cell held
}

// Weight mode divides and drops the fraction: 9.9 at 1.0 a piece gives 9, not 10, and the weight
// stays 9.9. Piece mode multiplies: 12 at 0.25 gives 3.0 in place of the cell's 7.0.
TEST(TransRecordTest, ModesComputeTheOtherValue) {
  struct Case {
    int mode;
    const char16_t *pieces, *unit, *weight;
    int wantPieces;
    double wantWeight;
  };
  for (const Case& c : {Case{1, u"0", u"1.0", u"9.9", 9, 9.9}, Case{2, u"12", u"0.25", u"7.0", 12, 3.0}}) {
    Page page;
    page.state.nReceiveType = c.mode;
    page.Set(u"nReceiptNum", c.pieces);
    page.Set(u"WeightReceive_fUnitWeight", c.unit);
    page.Set(u"fReceiptWeight", c.weight);
    CDBTransceiveRecordsData record;
    ASSERT_EQ(page.Build(record), 1) << c.mode;
    EXPECT_EQ(record.nReceiptNum, c.wantPieces) << c.mode;
    EXPECT_DOUBLE_EQ(record.fReceiptWeight, c.wantWeight) << c.mode;
    EXPECT_EQ(record.nOperatype, c.mode == 1 ? kOperaTypeWeight : kOperaTypePieces);
  }
}

TEST(TransRecordTest, TicketDecidesSendOrReceive) {
  struct Case {
    const char* name;
    int sendReceive, sent, received;
    bool radioReceive;
    int wantType;
  };
  for (const Case& c : {Case{"first scan sends", 1, 0, 0, true, 0}, Case{"second scan receives", 1, 10, 0, false, 1},
                        Case{"receive-only process receives", 0, 0, 0, false, 1}}) {
    Page page;
    page.WithTicket();
    page.process.bSendReceive = c.sendReceive;
    // In each case the radio button says the opposite of the expected type, so a record that
    // followed it instead of the ticket's counts would fail.
    page.state.bReceiveChecked = c.radioReceive;
    page.counts.ticket = {{0, c.sent}, {1, c.received}};
    CDBTransceiveRecordsData record;
    ASSERT_EQ(page.Build(record), 1) << c.name;
    EXPECT_EQ(record.nRecordType, c.wantType) << c.name;
    EXPECT_EQ(record.cOperatype, u"按条码") << c.name;
  }
}

TEST(TransRecordTest, TicketStateAsksWithTheWholeProcessId) {
  Page page;
  page.WithTicket();
  page.state.switches.nScanPrevNotReceivedRule = 0;
  CDBTransceiveRecordsData record;
  ASSERT_EQ(page.Build(record), 1);
  // The id is above 2^32; cut to 32 bits it would arrive as 705032705. askedProcessId starts at 0,
  // so the test also fails if the hook is not called.
  EXPECT_EQ(page.counts.askedProcessId, kBigProcessId);
}

TEST(TransRecordTest, QuestionsAnsweredNoStopAndYesGoOn) {
  struct Case {
    const char* name;
    std::function<void(Page&)> setUp;
    CString question;
  };
  const std::vector<Case> cases = {{"over the order",
                                    [](Page& p) {
                                      p.WithOrder();
                                      // The same numbers as in OverOrderTotal; this switch turns
                                      // the refusal into a question.
                                      p.state.switches.bAllowOverOrderTotal = TRUE;
                                      p.counts.order = {{0, 95}, {1, 0}};
                                    },
                                    u"订单总件数(100),已发出(95),将超出(5),是否继续?"},
                                   {"over the previous process",
                                    [](Page& p) {
                                      p.WithOrder();
                                      p.counts.previous = 4;
                                    },
                                    u"当前收发件数超过上道工序收回件数(4),是否继续？"},
                                   {"receive over sent",
                                    [](Page& p) {
                                      p.WithOrder();
                                      p.state.bReceiveChecked = true;
                                      p.state.switches.nRecvOverSentRule = 1;
                                      p.counts.order = {{0, 12}, {1, 5}};
                                    },
                                    u"订单已发出件数(12),已收回件数(5),当前收发件数(10),是否继续？"},
                                   {"weight below the unit weight",
                                    [](Page& p) {
                                      p.state.nReceiveType = 1;
                                      // 0.2 is less than the weight of one piece, 0.25, so the
                                      // check asks before going on.
                                      p.Set(u"fReceiptWeight", u"0.2");
                                    },
                                    u"收发重量小于单件重量,是否继续保存?"}};
  for (const auto& c : cases)
    for (bool answer : {false, true}) {
      // A new Page for each answer keeps the question count at one and the state untouched by the
      // run before.
      Page page;
      c.setUp(page);
      page.answer = answer;
      CDBTransceiveRecordsData record;
      EXPECT_EQ(page.Build(record), answer ? 1 : -1) << c.name;
      ASSERT_EQ(page.questions.size(), 1u) << c.name;
      EXPECT_EQ(page.questions[0], c.question) << c.name;
      EXPECT_TRUE(page.tips.empty()) << c.name;
    }
}

TEST(TransRecordTest, SkippedChecks) {
  // The chain's first process needs nothing of a previous one.
  Page first;
  first.WithOrder();
  // The place in the chain is looked up by strProcessName; the process object and the cProName
  // cell still say 套口.
  first.state.strProcessName = u"横机";
  // A failed count would refuse if it were asked, so passing proves that the check was skipped.
  first.counts.previous = std::nullopt;
  CDBTransceiveRecordsData a;
  EXPECT_EQ(first.Build(a), 1);

  // A unit weight of 0 asks nothing and skips the tolerance.
  Page noUnit;
  noUnit.Set(u"WeightReceive_fUnitWeight", u"0");
  noUnit.Set(u"fReceiptWeight", u"1");
  CDBTransceiveRecordsData b;
  EXPECT_EQ(noUnit.Build(b), 1);
  EXPECT_EQ(noUnit.toleranceCalls, 0);

  // Without an order the record passes after the tolerance; a refused tolerance refuses.
  Page noOrder;
  // Both order counts fail here too, which shows that without an order they are not needed.
  noOrder.counts.order = {{0, std::nullopt}, {1, std::nullopt}};
  CDBTransceiveRecordsData c;
  EXPECT_EQ(noOrder.Build(c), 1);
  EXPECT_EQ(noOrder.toleranceCalls, 1);
  noOrder.toleranceAccepts = false;
  CDBTransceiveRecordsData d;
  EXPECT_EQ(noOrder.Build(d), 0);
}

// The state starts with the other worker, so the result must come from the cell. Build also writes
// the worker it found back into the state, so the state is not read-only to it.
TEST(TransRecordTest, WorkerTypedInOtherCaseIsFound) {
  Page page;
  page.state.strWorkerID = u"U02";
  page.state.strWorkerName = u"李四";
  page.Set(u"cUserID", u"zhang");
  CDBTransceiveRecordsData record;
  ASSERT_EQ(page.Build(record), 1);
  EXPECT_EQ(record.cUserID, u"U01");
  EXPECT_EQ(page.state.strWorkerID, u"U01");
  EXPECT_EQ(page.state.strWorkerName, u"ZHANG");
}

// Most cases also set the flags that rank lower, which fixes the order of the answers: not
// audited, finished, invalid, locked. An unchecked order counts as not audited only when
// needsAudit is set, so the second case moves on to finished and the last one returns an empty
// text, meaning no refusal.
TEST(TransRecordTest, OrderStateTexts) {
  struct Case {
    int checked, finished, invalid, lock;
    BOOL needsAudit;
    CString text;
  };
  for (const Case& c :
       {Case{0, 1, 1, 1, 1, u"加工单未审核！"}, Case{0, 1, 1, 1, 0, u"加工单已完结！"},
        Case{1, 0, 1, 1, 1, u"加工单已作废！"}, Case{1, 0, 0, 1, 1, u"加工单已锁定！"}, Case{0, 0, 0, 0, 0, u""}}) {
    CDBWeavingOrderRd rd;
    rd.isChecked = c.checked;
    rd.isFinished = c.finished;
    rd.bInvalid = c.invalid;
    rd.nLock = c.lock;
    EXPECT_EQ(OrderStateRefusal(rd, c.needsAudit), c.text);
  }
}

}  // namespace
