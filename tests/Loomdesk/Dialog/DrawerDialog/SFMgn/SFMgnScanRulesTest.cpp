// The scan of the stock document page with fake services: a scanned code free or used, its
// ticket or garment label, and the save's check of the line's code, asked again unless the scan
// that filled the line checked it just now.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "SFMgnScanRules.h"

namespace {

// Codes used in the kind's lines, tickets and labels, and every question and tip logged.
struct FakeScanService {
  // A count above 0 is a used code, -1 stands for a question that got no answer, and a code not in
  // the map counts 0, so it is free.
  std::map<CString, int> uses = {{u"USED", 1}, {u"LOST", -1}};
  // Kept in the order of asking, because the save test compares that order as well as the
  // questions.
  std::vector<std::string> asked;
  std::vector<CString> tips;

  // The lambdas hold this, so the fake must outlive the services made from it; the tests build
  // them afresh for each call.
  StockDocumentScanServices Services() {
    StockDocumentScanServices services;
    services.barcodeUses = [this](const CString& code) {
      asked.push_back("uses " + code.ToUtf8());
      const auto found = uses.find(code);
      return found == uses.end() ? 0 : found->second;
    };
    services.fetchTicket = [this](const CString& code, CDBBarCodeRdData& ticket) {
      asked.push_back("ticket " + code.ToUtf8());
      if (code == u"NONE") return FALSE;
      ticket.nQuantity = 12;
      // A label's code is answered with the label's ticket.
      ticket.cBarCode = code == u"LABEL" ? CString(u"T1") : code;
      // LABEL comes back as the product code under another barcode, still with 12 pieces; the
      // label case below expects 1, so the scan itself must bring the quantity down.
      ticket.cProductCode = code == u"LABEL" ? CString(u"LABEL") : CString();
      return TRUE;
    };
    services.tip = [this](const CString& text, int) { tips.push_back(text); };
    services.kindWord = u"出库";
    return services;
  }
};

// The separator goes in only once there is text before it: "ticket T1" and "uses T1" become
// "ticket T1, uses T1", and an empty log stays "".
std::string Joined(const std::vector<std::string>& asked) {
  std::string text;
  for (const std::string& one : asked) text += (text.empty() ? "" : ", ") + one;
  return text;
}

TEST(SFMgnScanRulesTest, AScannedCodeIsFreeOrUsedAndItsTicketOrLabelIsFound) {
  const struct {
    const char* name;
    const char16_t* code;
    BOOL free;
    BOOL found;
    int pieces;
    const char16_t* tip;  // the first tip, null for none
  } cases[] = {
      {"a free ticket", u"T1", TRUE, TRUE, 12, nullptr},
      {"a garment label is one piece", u"LABEL", TRUE, TRUE, 1, nullptr},
      {"a used code", u"USED", FALSE, TRUE, 12, u"条码已扫描出库"},
      {"no answer: not known free, the page has said why", u"LOST", FALSE, TRUE, 12, nullptr},
      {"an unknown code", u"NONE", TRUE, FALSE, 0, u"条码不存在！"},
      {"an empty code", u"", TRUE, FALSE, 0, u"条码不能为空！"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScanService fake;
    // An empty code skips the question and counts as free, so its tip can come only from the fetch
    // below.
    const BOOL free = CString(c.code).IsEmpty() || IsScannedCodeFree(c.code, fake.Services());
    EXPECT_EQ(free, c.free);
    CDBBarCodeRdData ticket;
    // The fetch runs even for a code that is not free, which is why USED and LOST are still found
    // with 12 pieces.
    const BOOL found = FetchScannedTicket(c.code, ticket, fake.Services());
    EXPECT_EQ(found, c.found);
    if (found) {
      EXPECT_EQ(ticket.nQuantity, c.pieces);
    }
    if (c.tip) {
      ASSERT_FALSE(fake.tips.empty());
      // Only the first tip is compared; later ones would go unnoticed here.
      EXPECT_EQ(fake.tips.front(), CString(c.tip));
    } else {
      EXPECT_TRUE(fake.tips.empty());
    }
  }
}

TEST(SFMgnScanRulesTest, TheSaveAsksAgainForALineItsScanDidNotJustCheck) {
  const struct {
    const char* name;
    const char16_t* code;
    const char16_t* justScanned;
    // Three outcomes: an empty code or one without a ticket is refused, while a code that is used
    // or unanswered asks for the cell to be opened again.
    LineCodeCheck check;
    const char* asked;
    const char16_t* tip;
  } cases[] = {
      {"the scan's own save asks nothing again", u"T1", u"T1", LineCodeCheck::kPass, "", nullptr},
      {"a line saved by 保存 is asked again", u"T1", u"", LineCodeCheck::kPass, "ticket T1, uses T1", nullptr},
      {"a code edited after its scan is asked again", u"T2", u"T1", LineCodeCheck::kPass, "ticket T2, uses T2",
       nullptr},
      {"an empty code", u"", u"", LineCodeCheck::kRefused, "", u"请录入条码"},
      {"an unknown code", u"NONE", u"", LineCodeCheck::kRefused, "ticket NONE", u"条码不存在！"},
      {"a used code opens the cell again", u"USED", u"", LineCodeCheck::kRefocus, "ticket USED, uses USED",
       u"条码已扫描出库"},
      {"no answer opens the cell again", u"LOST", u"", LineCodeCheck::kRefocus, "ticket LOST, uses LOST", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeScanService fake;
    EXPECT_EQ(CheckLineCode(c.code, c.justScanned, fake.Services()), c.check);
    // The ticket is asked before the uses, so NONE stops after one question, and "" means the
    // service was not asked at all.
    EXPECT_EQ(Joined(fake.asked), c.asked);
    // The whole list is compared, so a second tip fails the case just as a missing one does.
    EXPECT_EQ(fake.tips, c.tip ? std::vector<CString>{c.tip} : std::vector<CString>{});
  }
}

}  // namespace
