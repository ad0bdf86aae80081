// The decision on a code scanned on the batch stock page with fake services: bundle tickets and
// garment labels, of the current order or another, by package or one garment, codes scanned
// before, and what the service is asked for each; then the cells' done counts kept between scans.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "MultiForStockScanRules.h"

namespace {

// Tickets by code, labels by code (their ticket and order), and every question logged.
struct FakeStockService {
  // A01 is the current order in most cases, which makes T1 an own ticket and T2 a foreign one. The
  // labels LX1 and LX2 have an order but no ticket code.
  std::map<CString, CString> ticketOrders = {{u"T1", u"A01"}, {u"T2", u"B02"}};
  // label -> (its ticket code, its order)
  std::map<CString, std::pair<CString, CString>> labels = {
      {u"LT1", {u"T1", u"A01"}}, {u"LT2", {u"T2", u"B02"}}, {u"LX1", {u"", u"A01"}}, {u"LX2", {u"", u"B02"}}};
  std::vector<std::string> asked;

  // The callbacks keep a pointer to this object, so it must outlive the services returned. Each
  // logs its question before looking anything up, so questions without an answer are in the log
  // too.
  StockScanServices Services() {
    StockScanServices services;
    services.fetchTicket = [this](const CString& code, CDBBarCodeRdData& ticket) {
      asked.push_back("ticket " + code.ToUtf8());
      // A label's code is answered with the label's ticket.
      CString ticketCode = code;
      // Asked for LT1, this answers with ticket T1, so cBarCode differs from the code asked. LX1
      // leads to an empty ticket code, which is not in the table, and so gets FALSE.
      if (const auto label = labels.find(code); label != labels.end()) ticketCode = label->second.first;
      const auto found = ticketOrders.find(ticketCode);
      if (found == ticketOrders.end()) return FALSE;
      ticket.cBarCode = ticketCode;
      ticket.cWeaveOrder = found->second;
      ticket.nQuantity = 12;
      ticket.cMainClrName = u"C01";
      ticket.cChiMa = u"M";
      return TRUE;
    };
    services.ticketOfLabel = [this](const CString& code) {
      asked.push_back("label ticket " + code.ToUtf8());
      const auto label = labels.find(code);
      // Empty both for an unknown label and for one without a ticket; only readLabel tells the two
      // apart.
      return label == labels.end() ? CString() : label->second.first;
    };
    services.readLabel = [this](const CString& code, ScannedTicket& item) {
      asked.push_back("label " + code.ToUtf8());
      const auto label = labels.find(code);
      // An empty order says that the label is unknown, and the item is left untouched.
      if (label == labels.end()) return CString();
      // Colour and size differ from the ticket's C01 and M, so an item shows which of the two
      // answers filled it.
      item.mainName = u"C09";
      item.size = u"L";
      return label->second.second;
    };
    return services;
  }
};

// Keeps order and repeats, so the comparison also fails on a question asked twice or too early.
std::string Joined(const std::vector<std::string>& asked) {
  std::string text;
  for (const std::string& one : asked) text += (text.empty() ? "" : ", ") + one;
  return text;
}

// The decision as a line: "book CODE as BARCODE xPIECES", "switch ORDER CODE", "ignore" or the tip.
std::string Described(const StockScanDecision& decision) {
  if (const auto* refusal = std::get_if<StockScanRefusal>(&decision)) return "refuse " + refusal->tip.ToUtf8();
  if (const auto* other = std::get_if<StockScanSwitch>(&decision))
    return "switch " + other->order.ToUtf8() + " " + other->code.ToUtf8();
  if (std::holds_alternative<StockScanIgnored>(decision)) return "ignore";
  // The last kind left; std::get would throw if the decision held anything else.
  const auto& booking = std::get<StockScanBooking>(decision);
  return "book " + booking.item.code.ToUtf8() + " as " + booking.barcode.ToUtf8() + " x" +
         std::to_string(booking.item.pieces);
}

// Each case compares the decision and the exact list of questions. " t1 " is asked for as T1, so
// the scan is trimmed and put in capitals first. A code that is no ticket goes on to the label
// questions, and readLabel is asked only when no ticket code came back.
TEST(BatchStockScanRulesTest, ACodeIsBookedSwitchedIgnoredOrRefusedAskingOnlyWhatItNeeds) {
  const struct {
    const char* name;
    const char16_t* scanned;
    const char16_t* current;  // the current order
    BOOL asPackage;
    const char* decision;
    const char* asked;
  } cases[] = {
      {"a ticket of the current order, any case", u" t1 ", u"a01", FALSE, "book T1 as T1 x12", "ticket T1"},
      {"a ticket of another order switches, even with one current", u"T2", u"A01", FALSE, "switch B02 T2", "ticket T2"},
      {"the first ticket switches", u"T1", u"", FALSE, "switch A01 T1", "ticket T1"},
      {"an unknown code by package is looked for as scanned", u"T1xy", u"A01", TRUE, "refuse 条码不存在！",
       "ticket T1XY, label ticket T1XY, label T1XY"},
      {"a label with its ticket is one garment, its own data not read", u"LT1", u"A01", FALSE, "book LT1 as LT1 x1",
       "ticket LT1, label ticket LT1, ticket T1"},
      {"a label by package books its ticket", u"LT1", u"A01", TRUE, "book T1 as T1 x12",
       "ticket LT1, label ticket LT1, ticket T1"},
      {"another order's label while one is current does nothing", u"LT2", u"A01", FALSE, "ignore",
       "ticket LT2, label ticket LT2, ticket T2"},
      {"another order's label with none current switches", u"LT2", u"", FALSE, "switch B02 LT2",
       "ticket LT2, label ticket LT2, ticket T2"},
      {"a label without a ticket is read", u"LX1", u"A01", FALSE, "book LX1 as LX1 x1",
       "ticket LX1, label ticket LX1, label LX1"},
      {"a label without a ticket has no package", u"LX1", u"A01", TRUE, "refuse 补打烟治不支持按包收发",
       "ticket LX1, label ticket LX1, label LX1"},
      {"another order's ticketless label while one is current", u"LX2", u"A01", FALSE, "ignore",
       "ticket LX2, label ticket LX2, label LX2"},
      {"an unknown code", u"ZZ", u"A01", FALSE, "refuse 条码不存在！", "ticket ZZ, label ticket ZZ, label ZZ"},
      {"a code scanned before asks nothing", u"s1", u"A01", FALSE, "refuse 该条码已扫过！", ""},
      {"a package's ticket scanned before", u"LT9", u"A01", TRUE, "refuse 该条码已扫过！",
       "ticket LT9, label ticket LT9, ticket T9"},
      {"an empty scan", u"  ", u"A01", FALSE, "ignore", ""},
  };
  // S1 and T9 count as scanned. The scan "s1" matches in spite of its case and is refused before
  // any question. LT9 is not recorded itself, so by package it is refused only after its ticket T9
  // has been found.
  ScanRecords scanned;
  ScannedTicket before;
  before.code = u"S1";
  scanned.Add(u"A01", 100, 0, before);
  before.code = u"T9";
  scanned.Add(u"A01", 100, 0, before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake for each case, so that the log holds this case's questions alone.
    FakeStockService fake;
    fake.labels[u"LT9"] = {u"T9", u"A01"};
    fake.ticketOrders[u"T9"] = u"A01";
    // Deciding does not record anything: T1 is booked in more than one case against the same
    // records and is not refused the second time.
    const StockScanDecision decision = DecideStockScan(c.scanned, {c.current, c.asPackage, &scanned}, fake.Services());
    EXPECT_EQ(Described(decision), c.decision);
    EXPECT_EQ(Joined(fake.asked), c.asked);
  }
}

TEST(BatchStockScanRulesTest, ABookingOfAPackageTicketIsBookedUnderItsTrimmedCode) {
  FakeStockService fake;
  // The barcode becomes P12345, the first six characters, while the item keeps all eight. The scan
  // is in small letters and still finds this key, and the short T1 in the table above is booked
  // unchanged.
  fake.ticketOrders[u"P1234567"] = u"A01";
  ScanRecords none;
  const StockScanDecision decision = DecideStockScan(u"p1234567", {u"A01", TRUE, &none}, fake.Services());
  EXPECT_EQ(Described(decision), "book P1234567 as P12345 x12");
  const auto& booking = std::get<StockScanBooking>(decision);
  // Colour and size come from the fetched ticket, the scan itself carrying only a code.
  EXPECT_EQ(booking.item.mainName, CString(u"C01"));
  EXPECT_EQ(booking.item.size, CString(u"M"));
}

TEST(BatchStockScanRulesTest, ACellsDoneCountsAreAskedOnceAndRaisedByTheBookings) {
  // One object serves all the steps, so each step builds on the counts the earlier ones left.
  StockCellCountsKept kept;
  int asks = 0;
  // Gives the same answer each time, so a result other than 12 and 3.0 must have been added up
  // from the kept counts.
  const auto ask = [&asks] {
    ++asks;
    return StockCellCountsKept::Done{12, 3.0};  // the service's, this booking included
  };
  const StockCellKey cell{u"A01", u"C01", u"C02", u"M"};
  // Differs from the first cell in size only, which is enough for counts of its own.
  const StockCellKey other{u"A01", u"C01", u"C02", u"L"};
  // The asks are a running total over the steps. The first answer already includes its booking and
  // is not raised; the second step adds to it without asking, 12 + 12 = 24 pieces and 3.0 + 1.5 =
  // 4.5 weight.
  const struct {
    const char* name;
    StockCellKey cell;
    bool forgetFirst;
    StockCellCountsKept::Done done;
    int asks;
  } steps[] = {
      {"the first booking of a cell asks", cell, false, {12, 3.0}, 1},
      {"the next is raised by its own pieces", cell, false, {24, 4.5}, 1},
      {"another size is a cell of its own", other, false, {12, 3.0}, 2},
      {"forgotten, the cell is asked again", cell, true, {12, 3.0}, 3},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    // After this the kept 24 is gone: the cell shows the service's 12 again, not 24 + 12 = 36, and
    // the asks go up to 3.
    if (step.forgetFirst) kept.Forget();
    EXPECT_EQ(kept.AfterBooking(step.cell, 12, 1.5, ask), step.done);
    EXPECT_EQ(asks, step.asks);
  }
}

}  // namespace
