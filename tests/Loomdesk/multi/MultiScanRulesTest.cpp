// The rules of a scanned ticket with fake services: the piece limits of its save (the order's
// colour-group total, the previous process, the pieces sent) with their boxes and the counts
// they ask, and the checks of a scan with the questions each asks of the service, the codes
// sent kept between scans.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "MultiScanRules.h"
#include "TransRefusals.h"

namespace {

// Its first three characters, A01, are what the fake scan service takes as the ticket's order.
// That is also the fake context's current order, so scanning this code needs no switch of order.
constexpr char16_t kTicket[] = u"A01P0001";

// ---- the piece limits -----------------------------------------------------------------------

ScanRecord TicketOf(int pieces, const CString& match = u"C02") {
  // The colours and the size set here reappear in the label of the expected boxes, so changing one
  // means changing the box texts in the tables below.
  ScanRecord rec;
  rec.code = kTicket;
  rec.pieces = pieces;
  rec.nSeZu = 1;
  rec.cChiMa = u"M";
  rec.cMainClrName = u"C01";
  rec.cMatchClrName = match;
  return rec;
}

// Counts as the service would give them, and every box with the answer given.
struct FakeLimitService {
  // An empty optional stands for a question the service gave no answer to, which is different from
  // an answer of zero.
  std::optional<CellCounts> counts = CellCounts{};
  // The 30 is the total printed as 总件数 in the boxes; with tickets of 10 pieces, 20 already done is
  // the exact fill.
  std::optional<PlannedOfTicket> planned = PlannedOfTicket{30, 10};
  std::optional<int> previous = 0;
  // Returned for a stop box too. The refused rows keep IDYES here, which shows that a Yes cannot
  // carry a ticket past a box that only forbids.
  int answer = IDYES;
  std::vector<CString> asked;
  std::vector<UINT> types;
  // Counted separately because an answer of 0, or one that refuses nothing, leaves no box to show
  // that the question was put.
  int previousAsked = 0;

  // One box of that text was shown, or (null) none.
  void ExpectBox(const char16_t* box) const {
    if (!box) {
      EXPECT_TRUE(asked.empty());
      return;
    }
    // The size is asserted before front(), which is undefined on an empty vector. ASSERT_EQ
    // returns from the function it stands in, so this helper has to return void.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front(), CString(box));
  }
  TicketLimitServices Services() {
    TicketLimitServices services;
    // The lambdas hold this and read the fields when called, so the fake must outlive the services
    // made from it, and a field changed later still takes effect.
    services.cellCounts = [this] { return counts; };
    services.planned = [this] { return planned; };
    services.previousReceived = [this] {
      ++previousAsked;
      return previous;
    };
    services.ask = [this](const CString& text, UINT type) {
      // Text and type are pushed together, so the same index in both vectors describes the same
      // box.
      asked.push_back(text);
      types.push_back(type);
      return answer;
    };
    return services;
  }
};

TEST(MultiScanRulesTest, TheOrderTotalRefusesAsksOrPassesWithItsLabel) {
  // The ticket's pieces are added to what is done and compared with the total of 30: 20 + 10
  // passes, 21 + 10 = 31 is over by 1, 25 + 10 = 35 is over by 5. With ignoreSize the label leaves
  // out both size and piece count.
  const struct {
    const char* name;
    int mode;
    int done;  // sent (send page) or received (receive page) of the cell
    int pieces;
    BOOL ignoreSize;
    const char16_t* match;
    int allowOver;
    int answer;
    const char16_t* box;  // null: no box
    bool pass;
  } cases[] = {
      {"an exact fill passes", 0, 20, 10, FALSE, u"C02", 0, IDYES, nullptr, true},
      {"over, refused by default", 0, 21, 10, FALSE, u"C02", 0, IDYES,
       u"总件数:30 [主:C01 配:C02 码:M 件数:10],发出(21),当前(10),将超出(1),禁止操作！", false},
      {"over, asked: Yes", 0, 21, 10, FALSE, u"C02", 1, IDYES,
       u"总件数:30 [主:C01 配:C02 码:M 件数:10],发出(21),当前(10),将超出(1),是否继续？", true},
      {"over, asked: No", 0, 21, 10, FALSE, u"C02", 1, IDNO,
       u"总件数:30 [主:C01 配:C02 码:M 件数:10],发出(21),当前(10),将超出(1),是否继续？", false},
      {"不分尺码 names no size, no match colour reads 无", 0, 25, 10, TRUE, u"", 0, IDYES,
       u"总件数:30 [主:C01 配:无],发出(25),当前(10),将超出(5),禁止操作！", false},
      {"the receive page counts what came back", 1, 25, 10, FALSE, u"C02", 0, IDYES,
       u"总件数:30 [主:C01 配:C02 码:M 件数:10],收回(25),当前(10),将超出(5),禁止操作！", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLimitService fake;
    // On the receive page the sent count is 40, so a limit that read the wrong count would print
    // 40 instead of 25. It also keeps 25 + 10 = 35 within what was sent, leaving the order total
    // as the one limit exceeded.
    fake.counts = c.mode == 0 ? CellCounts{c.done, 0} : CellCounts{40, c.done};
    fake.answer = c.answer;
    TicketLimitSettings settings;
    settings.mode = c.mode;
    settings.ignoreSize = c.ignoreSize;
    // At the first process the previous process is not asked, so a box in this test can only come
    // from a limit on the ticket's own process.
    settings.firstProcess = TRUE;
    settings.allowOverOrderTotal = c.allowOver;
    const auto verdict = CheckTicketLimits(TicketOf(c.pieces, c.match), settings, fake.Services());
    // The verdict is an optional: a value means the save may go on and carries the counts, no
    // value means it was stopped.
    EXPECT_EQ(verdict.has_value(), c.pass);
    if (c.pass) {
      EXPECT_EQ(*verdict, *fake.counts) << "the counts asked are handed back";
    }
    fake.ExpectBox(c.box);
    if (c.box) {
      // A plain refusal has just an OK button with the stop icon; the asking variant needs Yes and
      // No, since its answer decides the verdict.
      EXPECT_EQ(fake.types.front(), c.allowOver == 0 ? UINT(MB_OK | MB_ICONSTOP) : UINT(MB_YESNO));
    }
  }
}

TEST(MultiScanRulesTest, ThePreviousProcessIsAskedOffTheFirstProcessAndRefusesOnlyUnderItsSetting) {
  // The limit compares the ticket's 10 pieces with what the previous process received: 5 is
  // exceeded by 5 and refused, 10 is met exactly and passes. On the receive page the check depends
  // on whether the process also sends.
  const struct {
    const char* name;
    int mode;
    BOOL sendsAndReceives;
    BOOL firstProcess;
    // Runs opposite to the setting's number in the row names: TRUE is the setting at 0, FALSE the
    // setting at 1.
    BOOL refuseOverPrevious;
    int previous;
    // Whether the service is asked for the count, not whether a box is shown; the second row asks
    // and stays silent.
    bool asked;
    const char16_t* box;
  } cases[] = {
      {"the first process asks nothing", 0, TRUE, TRUE, TRUE, 0, false, nullptr},
      {"asked; the setting at 1 never refuses", 0, TRUE, FALSE, FALSE, 0, true, nullptr},
      {"refused at 0", 0, TRUE, FALSE, TRUE, 5, true,
       u"[主:C01 配:C02 码:M 件数:10]上道收回(5),发出(10),将超出(5),禁止操作！"},
      {"within what came back", 0, TRUE, FALSE, TRUE, 10, true, nullptr},
      {"a receive of a process that sends is not checked", 1, TRUE, FALSE, TRUE, 0, false, nullptr},
      {"a receive of a piece-count process is", 1, FALSE, FALSE, TRUE, 0, true,
       u"[主:C01 配:C02 码:M 件数:10]上道收回(0),发出(10),将超出(10),禁止操作！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLimitService fake;
    fake.previous = c.previous;
    TicketLimitSettings settings;
    settings.mode = c.mode;
    settings.processSendsAndReceives = c.sendsAndReceives;
    settings.firstProcess = c.firstProcess;
    settings.refuseOverPrevious = c.refuseOverPrevious;
    // Turns off the received-over-sent limit, so that the receive rows are decided by the previous
    // process alone.
    settings.receiveOverSentMode = 0;
    const auto verdict = CheckTicketLimits(TicketOf(10), settings, fake.Services());
    EXPECT_EQ(fake.previousAsked, c.asked ? 1 : 0);
    EXPECT_EQ(verdict.has_value(), c.box == nullptr);
    fake.ExpectBox(c.box);
  }
}

TEST(MultiScanRulesTest, ReceivingOverWhatWasSentFollowsTheMode) {
  const struct {
    const char* name;
    BOOL sendsAndReceives;
    // The value of the over-receipt setting, not the page mode, which is fixed at 1 below.
    int mode;  // 允许当前工序收回超过发出件数
    int answer;
    const char16_t* box;
    bool pass;
  } cases[] = {
      {"2 refuses", TRUE, 2, IDYES, u"[主:C01 配:C02 码:M 件数:10] 发出(20),收回(25),超出(5),禁止操作！", false},
      {"1 asks: Yes", TRUE, 1, IDYES, u"[主:C01 配:C02 码:M 件数:10] 发出(20),收回(25),超出(5),是否继续？", true},
      {"1 asks: No", TRUE, 1, IDNO, u"[主:C01 配:C02 码:M 件数:10] 发出(20),收回(25),超出(5),是否继续？", false},
      {"any other value does not check", TRUE, 0, IDYES, nullptr, true},
      {"a piece-count process does not check", FALSE, 2, IDYES, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLimitService fake;
    // 15 received plus the ticket's 10 makes 25 against 20 sent, hence 超出(5). As 25 is still under
    // the planned 30, the order total stays quiet.
    fake.counts = CellCounts{20, 15};
    fake.previous = 100;
    fake.answer = c.answer;
    TicketLimitSettings settings;
    settings.mode = 1;
    settings.processSendsAndReceives = c.sendsAndReceives;
    settings.firstProcess = TRUE;
    settings.receiveOverSentMode = c.mode;
    const auto verdict = CheckTicketLimits(TicketOf(10), settings, fake.Services());
    EXPECT_EQ(verdict.has_value(), c.pass);
    fake.ExpectBox(c.box);
  }
}

TEST(MultiScanRulesTest, ACountWithoutAnAnswerStopsTheLimitsAndTheSavedTicketCountsInItsCell) {
  // Each row withholds one answer and leaves the others harmless, so a missing value must stop the
  // save by itself and may not be read as zero.
  const struct {
    const char* name;
    std::optional<CellCounts> counts;
    std::optional<PlannedOfTicket> planned;
    std::optional<int> previous;
  } cases[] = {
      {"no cell counts", std::nullopt, PlannedOfTicket{30, 10}, 100},
      {"no plan", CellCounts{}, std::nullopt, 100},
      {"no previous process count", CellCounts{}, PlannedOfTicket{30, 10}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLimitService fake;
    fake.counts = c.counts;
    fake.planned = c.planned;
    fake.previous = c.previous;
    // Left at its defaults on purpose: the last row depends on them leading to the question about
    // the previous process, since otherwise its missing answer would go unnoticed.
    TicketLimitSettings settings;
    EXPECT_FALSE(CheckTicketLimits(TicketOf(10), settings, fake.Services()));
    EXPECT_TRUE(fake.asked.empty()) << "nothing compared, nothing asked";
  }
  // Mode 0 adds the pieces to the first count, 20 + 10 = 30, and mode 1 to the second, 15 + 10 =
  // 25; the other count is untouched. The parentheses around the expected value keep its commas
  // from splitting the macro's arguments.
  EXPECT_EQ(CountsWithTicket({20, 15}, 0, 10), (CellCounts{30, 15}));
  EXPECT_EQ(CountsWithTicket({20, 15}, 1, 10), (CellCounts{20, 25}));
}

// ---- the checks of a scan -------------------------------------------------------------------

// The service's records: tickets by code, the codes listed per record type; every question
// it was asked, by name.
struct FakeScanService {
  ScanContext context;
  std::set<CString> tickets = {u"A01P0001", u"A01P0002", u"B02P0001"};  // ten pieces of M each
  std::map<int, std::optional<ScanCodesKept::Codes>> lists;             // record type -> the codes (none: no answer)
  int previousState = 10;
  BOOL selects = TRUE;
  std::vector<CString> asked;

  FakeScanService() {
    context.lastProcess = context.processName = u"横机";
    context.workerId = u"zhangsan";
    context.currentOrder = u"A01";
    // Order A01 and process 7 are the same values the tests put in their ScanCodesKey, so a list
    // kept under that key matches this context.
    context.processId = 7;
  }
  ScanServices Services() {
    ScanServices services;
    // Hands out a copy, so a switch of order becomes visible only to a caller that asks for the
    // context again.
    services.context = [this] { return context; };
    services.fetchTicket = [this](const CString& code, CDBBarCodeRdData& ticket) {
      // Noted before the lookup, so an unknown code still shows up as one question.
      asked.push_back(u"ticket");
      if (!tickets.count(code)) return FALSE;
      ticket.cBarCode = code;
      ticket.cWeaveOrder = code.Left(3);
      ticket.nQuantity = 10;
      ticket.nSeZu = 1;
      ticket.cChiMa = u"M";
      return TRUE;
    };
    services.selectOrder = [this](const CString& order) {
      asked.push_back(u"order");
      // The current order changes only when the switch is accepted; a declined one leaves the
      // context as it was.
      if (selects) context.currentOrder = order;
      return selects;
    };
    services.listCodes = [this](const ScanCodesKey& key) {
      // Checked at the moment of the call: after a switch the key must carry the new order, so a
      // key built before selectOrder would fail here.
      EXPECT_EQ(key.order, context.currentOrder);
      EXPECT_EQ(key.processId, context.processId);
      asked.push_back(key.recordType == 0 ? u"sent" : u"received");
      // A record type no test has set yields an empty optional, which counts as no answer rather
      // than as an empty list.
      return lists[key.recordType];
    };
    services.previousProcessState = [this](const CString&) {
      asked.push_back(u"previous");
      return previousState;
    };
    return services;
  }
};

ScanCodesKept::Codes Codes(std::initializer_list<const char16_t*> codes) {
  ScanCodesKept::Codes out;
  // The tests look only at which codes are present; the value stored with each is always 0.
  for (const char16_t* code : codes) out[code] = 0;
  return out;
}

TEST(MultiScanRulesTest, AScanAsksTheRecordedCodesEachTimeAndKeepsTheSentOnes) {
  enum Page { Send, SendUnderPrevious, Receive, ReceiveByCount };  // the last at a piece-count process
  using Asked = std::vector<CString>;
  using List = std::optional<ScanCodesKept::Codes>;
  // none means no list at all, empty means a list that was answered and holds nothing. The
  // refusals depend on that difference.
  const List none, empty = Codes({}), ticket = Codes({kTicket}), other = Codes({u"A01P0002"}),
                   both = Codes({u"A01P0002", kTicket});
  const CString unsent(kNotSentAtProcessRefused);
  // In the row of the later receive the service would now list nothing as sent, yet the ticket
  // enters because the kept list has it. Where the kept list lacks the ticket, the service is
  // asked once more before the scan is refused, as the ticket may have been sent since.
  const struct {
    const char* name;
    Page page;
    List keptSent;  // what the page kept from an earlier scan
    List sent;      // what the service lists now: sent (recorded, on the send page)
    const char16_t* code;
    Asked asked;
    CString refusal;  // empty: entered
  } cases[] = {
      {"a send: the ticket and the codes recorded", Send, none, empty, kTicket, {u"ticket", u"sent"}, {}},
      {"前道 setting 0 asks it too", SendUnderPrevious, none, empty, kTicket, {u"ticket", u"sent", u"previous"}, {}},
      {"a recorded ticket is refused", Send, none, ticket, kTicket, {u"ticket", u"sent"}, kRepeatedCodeRefused},
      {"a first receive asks the codes sent", Receive, none, ticket, kTicket, {u"ticket", u"received", u"sent"}, {}},
      {"a later receive finds the ticket kept", Receive, ticket, empty, kTicket, {u"ticket", u"received"}, {}},
      {"one the kept list lacks is asked again", Receive, other, both, kTicket, {u"ticket", u"received", u"sent"}, {}},
      {"and refused when never sent", Receive, other, other, kTicket, {u"ticket", u"received", u"sent"}, unsent},
      {"a piece-count process needs no send", ReceiveByCount, none, empty, kTicket, {u"ticket", u"received"}, {}},
      {"an unknown code asks nothing more", Send, none, empty, u"X01P0001", {u"ticket"}, u"条码不存在！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScanService fake;
    fake.context.mode = c.page == Receive || c.page == ReceiveByCount ? 1 : 0;
    fake.context.processSendsAndReceives = c.page != ReceiveByCount;
    fake.context.refuseOpenPreviousProcess = c.page == SendUnderPrevious;
    fake.lists[0] = c.sent;
    // Nothing is received yet, so on the receive pages the check for a repeated code is answered
    // and lets the ticket through.
    fake.lists[1] = empty;
    ScanCodesKept kept;
    // The key must equal the order and process of the fake's context, with record type 0 for sent;
    // under another key the list would not be found.
    if (c.keptSent) kept.Take({u"A01", 7, 0}, *c.keptSent);
    CDBBarCodeRdData found;
    const ScanCheck checked = CheckScannedCode(c.code, found, kept, fake.Services());
    // Compares the whole sequence, so an extra, missing or reordered question fails the row even
    // when the outcome is right.
    EXPECT_EQ(fake.asked, c.asked);
    if (!c.refusal.IsEmpty()) {
      // Asserted first because std::get throws when the variant holds another alternative.
      ASSERT_TRUE(std::holds_alternative<ScanRefusal>(checked));
      EXPECT_EQ(std::get<ScanRefusal>(checked).tip, c.refusal);
    } else {
      ASSERT_TRUE(std::holds_alternative<ScanEntry>(checked));
      EXPECT_EQ(std::get<ScanEntry>(checked).record.code, CString(c.code));
    }
  }
}

TEST(MultiScanRulesTest, AnotherOrdersTicketSwitchesFirstAndTheKeptListsBelongToTheirOrderAndProcess) {
  // One fake and one kept store serve all the steps below, so each step starts from the order and
  // lists the previous one left behind.
  FakeScanService fake;
  fake.context.mode = 1;
  fake.context.processSendsAndReceives = TRUE;
  // The fake does not filter by order, so this one list answers for both A01 and B02.
  fake.lists[0] = Codes({u"A01P0001", u"A01P0002", u"B02P0001"});
  fake.lists[1] = Codes({});
  ScanCodesKept kept;
  CDBBarCodeRdData ticket;
  ASSERT_TRUE(std::holds_alternative<ScanEntry>(CheckScannedCode(kTicket, ticket, kept, fake.Services())));
  ASSERT_NE(kept.Find({u"A01", 7, 0}), nullptr);
  EXPECT_EQ(kept.Find({u"A01", 8, 0}), nullptr) << "another process";
  EXPECT_EQ(kept.Find({u"B02", 7, 0}), nullptr) << "another order";

  // A ticket of B02: the order is switched, then B02's codes are asked for.
  fake.asked.clear();
  ASSERT_TRUE(std::holds_alternative<ScanEntry>(CheckScannedCode(u"B02P0001", ticket, kept, fake.Services())));
  EXPECT_EQ(fake.asked, (std::vector<CString>{u"ticket", u"order", u"received", u"sent"}));
  EXPECT_NE(kept.Find({u"B02", 7, 0}), nullptr);
  EXPECT_EQ(kept.Find({u"A01", 7, 0}), nullptr) << "one list per record type";

  // A declined switch ends the scan with no word of the checks' own.
  fake.context.currentOrder = u"A01";
  fake.selects = FALSE;
  fake.asked.clear();
  EXPECT_TRUE(std::holds_alternative<ScanEnded>(CheckScannedCode(u"B02P0001", ticket, kept, fake.Services())));
  EXPECT_EQ(fake.asked, (std::vector<CString>{u"ticket", u"order"}));

  // The codes sent without an answer end the scan: the request layer has told why.
  fake.selects = TRUE;
  fake.lists[0] = std::nullopt;
  // Drops what earlier scans kept, so this scan has to ask for the sent codes and meets the
  // missing answer.
  kept.Forget();
  fake.asked.clear();
  EXPECT_TRUE(std::holds_alternative<ScanEnded>(CheckScannedCode(kTicket, ticket, kept, fake.Services())));
  // A missing answer is not kept as an empty list, so a later scan will ask again.
  EXPECT_EQ(kept.Find({u"A01", 7, 0}), nullptr);

  // The recorded codes without an answer: nothing is known recorded, the save will tell.
  fake.lists[0] = Codes({kTicket});
  // Unlike the sent codes, which a receive needs to find its ticket in, a missing list of received
  // codes does not end the scan.
  fake.lists[1] = std::nullopt;
  EXPECT_TRUE(std::holds_alternative<ScanEntry>(CheckScannedCode(kTicket, ticket, kept, fake.Services())));
}

}  // namespace
