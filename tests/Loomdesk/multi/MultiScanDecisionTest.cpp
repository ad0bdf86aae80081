// The scan decision of the multi-order page as data: the checks before the ticket is asked
// for, the fetched ticket, the ticket or label against the codes recorded and entered, the
// previous process, the sent codes, the assignee and the weight.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "MultiScanDecision.h"
#include "TransRefusals.h"

namespace {

// A label's code is its ticket's code with a dash and two digits after it. The cases lean on this
// family: the ticket, the label being scanned, and a second label of the same ticket.
constexpr char16_t kTicket[] = u"A01P0001";
constexpr char16_t kLabel[] = u"A01P0001-01";
// Never the label scanned in these cases; it appears only among the codes recorded or sent, to
// tell "this label is known" from "another label of the ticket is known".
constexpr char16_t kOtherLabel[] = u"A01P0001-02";

// The record the service gives for the ticket, or (with a label) for one of its labels.
struct TicketRecord : CDBBarCodeRdData {
  // The bar code is the ticket's in both forms; only cProductCode tells them apart. Empty means
  // the ticket itself was scanned, otherwise it holds the label's code, so a label always brings
  // its ticket's code along.
  explicit TicketRecord(const CString& label = CString()) {
    cBarCode = kTicket;
    cProductCode = label;
    cWeaveOrder = u"A01";
    // The piece count expected when a ticket or a whole package is booked. The tables below spell
    // it out as 10, so a change here has to be made there as well; a single label counts 1
    // whatever stands here.
    nQuantity = 10;
    nSeZu = 2;
    cChiMa = u"M";
    // Main and match values differ in each pair below, so an entry that copied one into the
    // other's place would fail the field comparisons.
    cMainClrName = u"C01";
    cMatchClrName = u"C02";
    cMainClrInfo = u"藏青";
    cMatchClrInfo = u"米白";
    cMainClrCylinder = u"G1";
    cMatchClrCylinder = u"G2";
  }
};

// Gives a context that passes the process and worker checks, so a case changes only the fields it
// is about. The context keeps a pointer to the map passed in: hand over a named map that outlives
// the context, never a temporary.
ScanContext Context(const TicketMap& entered) {
  ScanContext context;
  context.lastProcess = u"横机";
  context.processName = u"横机";
  context.workerId = u"zhangsan";
  context.entered = &entered;
  return context;
}

// Each code is both the key and the code field of its value, the same shape the
// recorded-and-entered test builds by hand in its loop.
TicketMap Entered(std::initializer_list<const char16_t*> codes) {
  TicketMap tickets;
  for (const char16_t* code : codes) tickets[code].code = code;
  return tickets;
}

// The numbers stay 0, and the sent-codes cases still expect a match, so what counts is that the
// key is present, not its value.
std::map<CString, int> Codes(std::initializer_list<const char16_t*> codes) {
  std::map<CString, int> out;
  for (const char16_t* code : codes) out[code] = 0;
  return out;
}

// Takes a pointer so that the result of std::get_if, null when the decision is something else, can
// be passed straight in. Popup is compared too: leaving it out asserts that the refusal is not a
// popup one.
void ExpectRefusal(const ScanRefusal* refusal, const CString& tip, const CString& word, BOOL popup = FALSE) {
  // Returns from this helper before the null pointer is read. It does not end the calling test,
  // which goes on with its next case.
  ASSERT_NE(refusal, nullptr) << "not refused";
  EXPECT_EQ(refusal->tip, tip);
  EXPECT_EQ(refusal->word, word);
  EXPECT_EQ(refusal->popup, popup);
}

TEST(MultiScanDecisionTest, ScanStartNeedsProcessAndWorkerAndRefusesAnEnteredCodeUnderTheSwitch) {
  const TicketMap entered = Entered({kTicket});
  // The order of the checks is part of the contract. The third case lacks the process and the
  // worker and has an entered code as well, yet must get the process refusal. The lower-case codes
  // show that case is folded before the lookup: a01p0001 has to match the entered A01P0001.
  const struct {
    const char* name;
    const char16_t* text;
    const char16_t* lastProcess;
    const char16_t* processName;
    const char16_t* worker;
    BOOL refuseDuplicates;
    const char16_t* tip;  // null: the ticket is asked for
    const char16_t* word;
  } cases[] = {
      {"no process chosen", kTicket, u"", u"横机", u"zhangsan", TRUE, u"请选择工序！", u"工序错误"},
      {"no process record", kTicket, u"横机", u"", u"zhangsan", TRUE, u"请选择工序！", u"工序错误"},
      {"the process before the worker", kTicket, u"", u"", u"", TRUE, u"请选择工序！", u"工序错误"},
      {"no worker", kTicket, u"横机", u"横机", u"", TRUE, u"请选择员工！", u"员工错误"},
      {"entered, typed in lower case", u"a01p0001", u"横机", u"横机", u"zhangsan", TRUE, u"该条码已扫过！",
       u"重复扫描"},
      {"entered, re-scans replace", u"a01p0001", u"横机", u"横机", u"zhangsan", FALSE, nullptr, nullptr},
      {"a new code", u"a01p0002", u"横机", u"横机", u"zhangsan", TRUE, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScanContext context = Context(entered);
    context.lastProcess = c.lastProcess;
    context.processName = c.processName;
    context.workerId = c.worker;
    context.refuseDuplicates = c.refuseDuplicates;
    const ScanStartDecision decision = DecideScanStart(c.text, context);
    if (c.tip) {
      ExpectRefusal(std::get_if<ScanRefusal>(&decision), c.tip, c.word);
    } else {
      // Ends the whole test on a wrong alternative, since std::get on it would throw
      // std::bad_variant_access.
      ASSERT_TRUE(std::holds_alternative<ScanFetch>(decision));
      // The ticket is asked for by its upper-case code: a01p0002 as typed must come out as
      // A01P0002.
      CString upper = c.text;
      upper.MakeUpper();
      EXPECT_EQ(std::get<ScanFetch>(decision).code, upper);
    }
  }
}

TEST(MultiScanDecisionTest, AFetchedTicketNeedsAnOrderAndAnotherOrderSwitchesFirst) {
  // The first case carries an order that matches the current one and is still refused, so the
  // found flag outranks the record's contents. Orders are compared without regard to case: a01
  // against A01 is no switch, while an empty current order always is one here.
  const struct {
    const char* name;
    BOOL found;
    const char16_t* order;
    const char16_t* current;
    std::optional<BOOL> switchOrder;  // none: refused
  } cases[] = {
      {"no such code", FALSE, u"A01", u"A01", std::nullopt},
      {"a ticket without an order", TRUE, u"", u"A01", std::nullopt},
      {"the current order", TRUE, u"A01", u"A01", FALSE},
      {"the current order in other case", TRUE, u"a01", u"A01", FALSE},
      {"another order", TRUE, u"B02", u"A01", TRUE},
      {"no order loaded yet", TRUE, u"A01", u"", TRUE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TicketRecord ticket;
    ticket.cWeaveOrder = c.order;
    const ScanTicketDecision decision = DecideFetchedTicket(c.found, ticket, c.current);
    // Asks whether the optional holds a value, not what the value is. A case with FALSE holds one,
    // so it goes to the other branch and is expected to be found without a switch.
    if (!c.switchOrder) {
      ExpectRefusal(std::get_if<ScanRefusal>(&decision), u"条码不存在！", u"条码不存在");
    } else {
      ASSERT_TRUE(std::holds_alternative<ScanTicketFound>(decision));
      EXPECT_EQ(std::get<ScanTicketFound>(decision).switchOrder, *c.switchOrder);
    }
  }
}

TEST(MultiScanDecisionTest, ATicketOrLabelIsCheckedAgainstTheCodesRecordedAndEntered) {
  // Package and Label scan the same label record and differ only in the context's asPackage;
  // Ticket leaves the label empty.
  enum Kind { Ticket, Package, Label };
  struct Expected {
    CString code;
    int pieces;
    int labelFlag;
    BOOL replace;
  };
  // Recorded codes go in as an argument, entered ones through the context, and they weigh
  // differently. A label whose ticket is recorded is refused even when re-scans replace; a label
  // whose ticket is only entered is accepted even when duplicates are refused.
  struct Case {
    const char* name;
    Kind kind;
    std::vector<const char16_t*> recorded;
    std::vector<const char16_t*> entered;
    // Decides only a repeat: TRUE refuses it, FALSE turns it into a replacement. Where a ticket
    // and its labels conflict in the recorded codes, FALSE does not help: with the label recorded,
    // its ticket is refused and so is the package.
    BOOL refuseDuplicates;
    // a refusal (word, and tip; no tip: the service's repeat text), or the entry
    const char16_t* tip;
    const char16_t* word;
    Expected entry;
  };
  const CString repeated(kRepeatedCodeRefused);
  const std::vector<Case> cases = {
      // a ticket
      {"ticket, nothing recorded", Ticket, {}, {}, TRUE, nullptr, nullptr, {kTicket, 10, 0, FALSE}},
      {"ticket, another ticket recorded", Ticket, {u"A01P0002"}, {}, TRUE, nullptr, nullptr, {kTicket, 10, 0, FALSE}},
      {"ticket recorded, duplicates refused", Ticket, {kTicket}, {}, TRUE, nullptr, u"错误牌崽已收发", {}},
      {"ticket recorded, re-scans replace", Ticket, {kTicket}, {}, FALSE, nullptr, nullptr, {kTicket, 10, 0, TRUE}},
      {"a label of the ticket recorded", Ticket, {kLabel}, {}, FALSE, u"该牌仔的烟治已收发！", u"错误烟治已收发", {}},
      // a label standing for its ticket
      {"package, nothing recorded", Package, {}, {}, TRUE, nullptr, nullptr, {kTicket, 10, 0, FALSE}},
      {"package, the label recorded",
       Package,
       {kLabel},
       {},
       FALSE,
       u"该烟治已收发，禁止按包收发！",
       u"错误烟治已收发",
       {}},
      {"package, the ticket recorded, refused",
       Package,
       {kTicket},
       {},
       TRUE,
       u"该烟治的牌仔已收发！",
       u"错误牌崽已收发",
       {}},
      {"package, the ticket recorded, replaced",
       Package,
       {kTicket},
       {},
       FALSE,
       nullptr,
       nullptr,
       {kTicket, 10, 0, TRUE}},
      {"package, another label recorded",
       Package,
       {kOtherLabel},
       {},
       FALSE,
       u"该牌仔其他烟治已收发，禁止按包收发！",
       u"错误其他烟治已收发",
       {}},
      {"package, the label entered, refused",
       Package,
       {},
       {kLabel},
       TRUE,
       u"该烟治已收发，禁止重复收发！",
       u"错误烟治已收发",
       {}},
      {"package, the label entered, replaced", Package, {}, {kLabel}, FALSE, nullptr, nullptr, {kTicket, 10, 0, TRUE}},
      {"package, the ticket entered, refused",
       Package,
       {},
       {kTicket},
       TRUE,
       u"该烟治的牌仔已收发，禁止重复收发！",
       u"错误牌仔已收发",
       {}},
      {"package, the ticket entered, replaced",
       Package,
       {},
       {kTicket},
       FALSE,
       nullptr,
       nullptr,
       {kTicket, 10, 0, TRUE}},
      // a single label, one piece
      {"label, nothing recorded", Label, {}, {}, TRUE, nullptr, nullptr, {kLabel, 1, 1, FALSE}},
      {"label, another label of the ticket recorded",
       Label,
       {kOtherLabel},
       {},
       TRUE,
       nullptr,
       nullptr,
       {kLabel, 1, 1, FALSE}},
      {"label, its ticket recorded", Label, {kTicket}, {}, FALSE, u"该烟治的牌仔已收发！", u"错误牌崽已收发", {}},
      {"label recorded, refused", Label, {kLabel}, {}, TRUE, u"该烟治已收发，禁止重复收发！", u"错误烟治已收发", {}},
      {"label recorded, replaced", Label, {kLabel}, {}, FALSE, nullptr, nullptr, {kLabel, 1, 1, TRUE}},
      {"label and its ticket recorded: the ticket decides",
       Label,
       {kLabel, kTicket},
       {},
       FALSE,
       u"该烟治的牌仔已收发！",
       u"错误牌崽已收发",
       {}},
      {"label entered, refused", Label, {}, {kLabel}, TRUE, u"该烟治已收发，禁止重复收发！", u"错误烟治已收发", {}},
      {"label entered, replaced", Label, {}, {kLabel}, FALSE, nullptr, nullptr, {kLabel, 1, 1, TRUE}},
      {"label, its ticket only entered", Label, {}, {kTicket}, TRUE, nullptr, nullptr, {kLabel, 1, 1, FALSE}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the context in the same round, because the context points at it.
    TicketMap entered;
    for (const char16_t* code : c.entered) entered[code].code = code;
    std::map<CString, int> recorded;
    for (const char16_t* code : c.recorded) recorded[code] = 0;
    ScanContext context = Context(entered);
    context.refuseDuplicates = c.refuseDuplicates;
    context.asPackage = c.kind == Package;
    const ScanEntryDecision decision =
        DecideAgainstRecorded(TicketRecord(c.kind == Ticket ? CString() : CString(kLabel)), recorded, context);
    // The word marks a refusal, not the tip: the recorded ticket with duplicates refused has a
    // word but a null tip, and would otherwise be taken for an accepted entry.
    if (c.word) {
      // The ticket's own repeat is refused with the service's text.
      ExpectRefusal(std::get_if<ScanRefusal>(&decision), c.tip ? CString(c.tip) : repeated, c.word);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<ScanEntry>(decision));
    const ScanEntry& entry = std::get<ScanEntry>(decision);
    // A package is booked under its ticket: scanning A01P0001-01 as a package gives code A01P0001,
    // 10 pieces and label flag 0. Scanned singly it keeps its own code, with 1 piece and flag 1.
    EXPECT_EQ(entry.record.code, c.entry.code);
    EXPECT_EQ(entry.record.pieces, c.entry.pieces);
    EXPECT_EQ(entry.record.labelFlag, c.entry.labelFlag);
    EXPECT_EQ(entry.replace, c.entry.replace);
    EXPECT_EQ(entry.singleLabel, c.kind == Label);
  }
}

TEST(MultiScanDecisionTest, AReprintedLabelIsNeverItsPackage) {
  TicketRecord label(kLabel);
  label.bd = 1;
  // Nothing is entered, and the recorded codes passed below are empty too, so the refusal cannot
  // come from a repeat.
  const TicketMap entered;
  ScanContext context = Context(entered);
  context.asPackage = TRUE;
  // Kept in a named variable because std::get_if needs its address; the check at the end only
  // reads a temporary.
  const ScanEntryDecision asPackage = DecideAgainstRecorded(label, {}, context);
  ExpectRefusal(std::get_if<ScanRefusal>(&asPackage), u"补打烟治不支持按包收发", u"收发错误", TRUE);
  // Scanned as one piece it counts.
  context.asPackage = FALSE;
  EXPECT_TRUE(std::holds_alternative<ScanEntry>(DecideAgainstRecorded(label, {}, context)));
}

TEST(MultiScanDecisionTest, AnEntryNamesTheQuestionsStillToAskAndCarriesTheTicketsCell) {
  // The previous process is asked about only for a plain ticket with refuseOpenPrevious on, so
  // labels and packages skip it. The sent codes are asked for only with mode 1 at a process that
  // sends and receives, and there for single labels as well. No case expects both questions.
  const struct {
    const char* name;
    const char16_t* label;
    BOOL asPackage;
    int mode;
    BOOL sendsAndReceives;
    BOOL refuseOpenPrevious;
    BOOL askPrevious;
    BOOL askSent;
  } cases[] = {
      {"a ticket, previous process checked", nullptr, FALSE, 0, TRUE, TRUE, TRUE, FALSE},
      {"a ticket, previous process not checked", nullptr, FALSE, 0, TRUE, FALSE, FALSE, FALSE},
      {"a single label: tickets only", kLabel, FALSE, 0, TRUE, TRUE, FALSE, FALSE},
      {"a package: tickets only", kLabel, TRUE, 0, TRUE, TRUE, FALSE, FALSE},
      {"received where it was sent", nullptr, FALSE, 1, TRUE, FALSE, FALSE, TRUE},
      {"a label received where it was sent", kLabel, FALSE, 1, TRUE, FALSE, FALSE, TRUE},
      {"received at a piece-count process", nullptr, FALSE, 1, FALSE, FALSE, FALSE, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TicketMap entered;
    ScanContext context = Context(entered);
    context.asPackage = c.asPackage;
    context.mode = c.mode;
    context.processSendsAndReceives = c.sendsAndReceives;
    context.refuseOpenPreviousProcess = c.refuseOpenPrevious;
    const TicketRecord ticket(c.label);
    const ScanEntryDecision decision = DecideAgainstRecorded(ticket, {}, context);
    ASSERT_TRUE(std::holds_alternative<ScanEntry>(decision));
    const ScanEntry& entry = std::get<ScanEntry>(decision);
    EXPECT_EQ(entry.askPreviousProcess, c.askPrevious);
    EXPECT_EQ(entry.askSentAtProcess, c.askSent);
    // Compared with the ticket's own fields rather than literals, so the test follows TicketRecord
    // if its values change.
    const ScanRecord& rec = entry.record;
    EXPECT_EQ(rec.nSeZu, ticket.nSeZu);
    EXPECT_EQ(rec.cChiMa, ticket.cChiMa);
    EXPECT_EQ(rec.cMainClrName, ticket.cMainClrName);
    EXPECT_EQ(rec.cMatchClrName, ticket.cMatchClrName);
    EXPECT_EQ(rec.cMainClrInfo, ticket.cMainClrInfo);
    EXPECT_EQ(rec.cMatchClrInfo, ticket.cMatchClrInfo);
    EXPECT_EQ(rec.cMainClrCylinder, ticket.cMainClrCylinder);
    EXPECT_EQ(rec.cMatchClrCylinder, ticket.cMatchClrCylinder);
    // The decision comes before any weighing or saving, so the weight and the saved record's id
    // must still be zero.
    EXPECT_EQ(rec.weight, 0.0);
    EXPECT_EQ(rec.savedRecordId, 0);
  }
}

TEST(MultiScanDecisionTest, ThePreviousProcessRefusesOnlyATicketItHasNotReceived) {
  // Zero is the only refused count tried; 1 already passes, so a previous process that took back
  // part of the ticket is enough.
  const std::optional<ScanRefusal> open = DecidePreviousProcess(0);
  ExpectRefusal(open ? &*open : nullptr, u"此条码上一道工序没有收回，禁止收发！", u"收发错误");
  EXPECT_FALSE(DecidePreviousProcess(1));
}

TEST(MultiScanDecisionTest, AReceiveTakesBackOnlyWhatWasSentAtTheProcess) {
  // A ticket or package matches when its ticket or any label of that ticket was sent. A single
  // label matches only itself or its ticket. With only A01P0001-02 sent, A01P0001-01 therefore
  // passes as a package and fails as a single label.
  const struct {
    const char* name;
    const char16_t* label;
    BOOL singleLabel;
    std::map<CString, int> sent;
    BOOL wasSent;
  } cases[] = {
      {"nothing sent", nullptr, FALSE, {}, FALSE},
      {"another ticket sent", nullptr, FALSE, Codes({u"A01P0002"}), FALSE},
      {"the ticket sent", nullptr, FALSE, Codes({kTicket}), TRUE},
      {"a label of the ticket sent", nullptr, FALSE, Codes({kOtherLabel}), TRUE},
      {"a package whose ticket was sent", kLabel, FALSE, Codes({kTicket}), TRUE},
      {"a package of which another label was sent", kLabel, FALSE, Codes({kOtherLabel}), TRUE},
      {"a single label sent", kLabel, TRUE, Codes({kLabel}), TRUE},
      {"a single label whose ticket was sent", kLabel, TRUE, Codes({kTicket}), TRUE},
      {"a single label of which only another was sent", kLabel, TRUE, Codes({kOtherLabel}), FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TicketRecord ticket(c.label);
    // The yes-or-no answer and the refusal are checked on the same input, so the two functions
    // cannot drift apart unnoticed.
    EXPECT_EQ(WasSentAtProcess(c.sent, ticket, c.singleLabel), c.wasSent);
    const std::optional<ScanRefusal> refusal = DecideSentAtProcess(c.sent, ticket, c.singleLabel);
    if (c.wasSent) {
      EXPECT_FALSE(refusal);
    } else {
      // The service's own refusal of such a record.
      ExpectRefusal(refusal ? &*refusal : nullptr, kNotSentAtProcessRefused, u"收发错误");
    }
  }
}

TEST(MultiScanDecisionTest, TheAssigneeIsTakenOnlyAtTheOnMachineProcessAndWhenBoundToIt) {
  // Taking the assignee needs a name that differs from the worker shown, and a shown process equal
  // to a non-empty on-machine process. Only then does autoChange matter, choosing between Take and
  // AskFirst.
  const struct {
    const char* name;
    const char16_t* assignee;
    const char16_t* shownWorker;
    const char16_t* shownProcess;
    const char16_t* machineProcess;
    BOOL autoChange;
    AssigneeStep step;
  } steps[] = {
      {"no assignee", u"", u"张三", u"横机", u"横机", TRUE, AssigneeStep::KeepWorker},
      {"the worker shown", u"张三", u"张三", u"横机", u"横机", TRUE, AssigneeStep::KeepWorker},
      {"no on-machine process", u"李四", u"张三", u"横机", u"", TRUE, AssigneeStep::KeepWorker},
      {"another process", u"李四", u"张三", u"套口", u"横机", TRUE, AssigneeStep::KeepWorker},
      {"switched on its own", u"李四", u"张三", u"横机", u"横机", TRUE, AssigneeStep::Take},
      {"asked first", u"李四", u"张三", u"横机", u"横机", FALSE, AssigneeStep::AskFirst},
  };
  for (const auto& c : steps) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecideAssignee(c.assignee, c.shownWorker, c.shownProcess, c.machineProcess, c.autoChange), c.step);
  }

  CDBPersonInfo_VData bound;
  // The on-machine process stands second on purpose: a check that looked only at the first bound
  // process would fail here.
  bound.m_vecBindProcess = {u"套口", u"横机"};
  CDBPersonInfo_VData elsewhere;
  elsewhere.m_vecBindProcess = {u"套口"};
  const struct {
    const char* name;
    // Null stands for an assignee not found among the staff, and gets the same refusal as one
    // bound elsewhere.
    const CDBPersonInfo_VData* staff;
    bool refused;
  } bindings[] = {{"not staff", nullptr, true}, {"bound elsewhere", &elsewhere, true}, {"bound", &bound, false}};
  for (const auto& c : bindings) {
    SCOPED_TRACE(c.name);
    const std::optional<ScanRefusal> refusal = DecideAssigneeBinding(c.staff, u"横机");
    if (c.refused)
      ExpectRefusal(refusal ? &*refusal : nullptr, u"该条码的指派人未绑定上机工序！", u"收发失败！");
    else
      EXPECT_FALSE(refusal);
  }
}

TEST(MultiScanDecisionTest, WeighingStartsFromTheMachineWeightAndATonneIsRefused) {
  TicketRecord ticket;
  // 3.25 has an exact binary form, so plain equality is sound here. With the switch off the start
  // weight is 0.0 although the ticket carries this value.
  ticket.dSJGXWeight = 3.25;
  EXPECT_EQ(WeighingStartWeight(ticket, TRUE), 3.25);
  EXPECT_EQ(WeighingStartWeight(ticket, FALSE), 0.0);
  // The limit itself is refused: 999.99 passes and 1000.0 does not.
  const struct {
    double weight;
    BOOL tooHeavy;
  } weights[] = {{0.0, FALSE}, {999.99, FALSE}, {1000.0, TRUE}, {1250.5, TRUE}};
  for (const auto& c : weights) {
    SCOPED_TRACE(c.weight);
    EXPECT_EQ(WeightTooHeavy(c.weight), c.tooHeavy);
  }
}

}  // namespace
