// The order save's service steps against loomserve: the ticketed pieces of the seed order, the
// first cell that answers deciding, and the duplicate check's batch numbers that never go out.
#include <QTest>

#include <string>
#include <vector>

#include "DBWeavingOrderAllData.h"
#include "OrderSaveSteps.h"
#include "OrderViewE2eFixture.h"

namespace {

// Runs three save steps against the service and a responder that records message boxes. Ticket
// counts are compared with a sum taken from the order's own bar codes, so no number of the seed
// data is written down here. The batch check must pass without a prompt. The yarn-share check both
// judges and edits the list it is given, so its cases compare the return value, the prompt and the
// colours left in the list.
constexpr char16_t kSeedOrder[] = u"JG20260001";

class OrderSaveStepsE2eTest : public OrderViewE2eTest {};

// Sums nQuantity over the order's bar codes; entries of another type are skipped because the cast
// gives null. EXPECT is used since ASSERT cannot return from a function with a result, so a failed
// request is reported and the count still comes back.
int SeedTicketedPieces() {
  CDBWeavingOrderAllDataInfo order;
  EXPECT_TRUE(order.RequestInfoForTrans(kSeedOrder, 0, 0));
  int pieces = 0;
  for (POSITION pos = order.barCodeList.GetHeadPosition(); pos != nullptr;)
    if (const auto* ticket = dynamic_cast<const CDBBarCodeRdData*>(order.barCodeList.GetNext(pos)))
      pieces += ticket->nQuantity;
  return pieces;
}

TEST_F(OrderSaveStepsE2eTest, TicketedPiecesOfTheWholeOrder) {
  CDBWeavingOrderAllDataInfo order;
  ASSERT_TRUE(order.RequestDetail(kSeedOrder));
  CDBWeavingOrderDetailList cells;
  for (POSITION pos = order.colorRows.GetHeadPosition(); pos != nullptr;)
    if (const auto* row = dynamic_cast<const CDBWeavingOrderDetailData*>(order.colorRows.GetNext(pos)))
      for (const auto& [size, id] : row->m_cellIds) {
        // Each entry of m_cellIds, size to id text, becomes one cell. Only the ID and size are
        // filled in; no quantity is set that the result could come from.
        CDBWeavingOrderDetailData cell;
        cell.ID = _ttoi(id);
        cell.cChiMa = size;
        cells.AddCopy(cell);
      }
  ASSERT_FALSE(cells.IsEmpty());
  const int expected = SeedTicketedPieces();
  // Without this a count of 0 on both sides would pass.
  ASSERT_GT(expected, 0);
  EXPECT_EQ(GetTicketedPieces(&cells), expected);

  // A cell the service does not know answers 0 tickets: that first parsed reply decides.
  CDBWeavingOrderDetailList unknownFirst;
  CDBWeavingOrderDetailData unknown;
  unknown.ID = 987654;
  unknownFirst.AddCopy(unknown);
  // This cell was first in the call above and led to a count above 0, so going on past the unknown
  // cell would show up as a result other than 0.
  unknownFirst.AddCopy(*dynamic_cast<const CDBWeavingOrderDetailData*>(cells.GetHead()));
  EXPECT_EQ(GetTicketedPieces(&unknownFirst), 0);
}

TEST_F(OrderSaveStepsE2eTest, StyleBatchCheckAsksNothingForBatchesThatAreNoSerial) {
  struct Case {
    BOOL editing;
    CStyleBatch values;
  };
  // The first row differs from its second pair only in letter case and still passes as unchanged.
  const Case cases[] = {
      {TRUE, {u"K2026-01", u"P001", u"k2026-01", u"p001"}},  // unchanged while editing
      {FALSE, {u"K2026-01", u"2024-01", u"", u""}},
      {FALSE, {u"K2026-01", u"12.5", u"", u""}},
      {FALSE, {u"", u"0012", u"", u""}},
      {FALSE, {u"K2026-01", u"", u"", u""}},
      {FALSE, {u"K2026-01", u"0012", u"", u""}},  // asked; the service knows no such serial
  };
  for (const Case& c : cases) EXPECT_TRUE(CheckStyleBatch(c.editing, c.values)) << c.values.batch.ToUtf8();
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 0);
}

TEST_F(OrderSaveStepsE2eTest, YarnSharesAgainstTheFirstRowsColours) {
  struct Case {
    const char* name;
    std::vector<const char16_t*> shares;  // colour numbers: main first, then the match positions
    const char16_t* main;
    const char16_t* match;
    double perWeight;
    BOOL ok;
    const char16_t* prompt;
    std::vector<const char16_t*> after;
  };
  // A null prompt means no message box may appear. In each refused case the shares stay as they
  // were; a single colour is instead written into the list, as with A1 becoming A2. Three stored
  // shares cover a main colour and two matches, so A1 with B1, C1 and D1 is one too many.
  const Case cases[] = {
      {"no main colour", {}, u"", u"", 0.0, FALSE, u"主色为空！", {}},
      {"one colour, first save", {}, u"A1", u"", 0.33, TRUE, nullptr, {u"A1"}},
      {"several colours, weight per piece",
       {},
       u"A1",
       u"B1",
       0.33,
       FALSE,
       u"色纱占比数据还未设置，请点击[更多功能->重量设置]进行设置",
       {}},
      {"several colours, no weight per piece", {}, u"A1", u"B1", 0.0, TRUE, nullptr, {}},
      {"one colour changed", {u"A1"}, u"A2", u"", 0.0, TRUE, nullptr, {u"A2"}},
      {"two match colours fit", {u"A1", u"B1", u"C1"}, u"A1", u"B1，C1", 0.0, TRUE, nullptr, {u"A1", u"B1", u"C1"}},
      {"a third match colour",
       {u"A1", u"B1", u"C1"},
       u"A1",
       u"B1,C1,D1",
       0.0,
       FALSE,
       u"颜色发生变化，请点击[更多功能->重量设置]重新设置色纱比",
       {u"A1", u"B1", u"C1"}},
      {"main colour changed",
       {u"A1", u"B1"},
       u"A9",
       u"B1",
       0.0,
       FALSE,
       u"颜色发生变化，请点击[更多功能->重量设置]重新设置色纱比",
       {u"A1", u"B1"}},
  };
  for (const Case& c : cases) {
    // A new responder for each case keeps the prompts of earlier cases out of MessageTexts.
    loom::ui::testing::ModalResponder responder;
    CDBWeavingOrderColorScaleList scales;
    for (size_t k = 0; k < c.shares.size(); ++k) {
      CDBWeavingOrderColorScale share;
      share.cSehao = c.shares[k];
      // Index 0 becomes 主色, index 1 配色1 and index 2 配色2.
      share.cSewei = k == 0 ? CString(u"主色") : CString(u"配色") + CString(std::to_string(k));
      scales.AddCopy(share);
    }
    EXPECT_EQ(CheckYarnShares(c.main, c.match, c.perWeight, scales), c.ok) << c.name;
    const auto texts = responder.MessageTexts();
    if (c.prompt != nullptr) {
      ASSERT_EQ(texts.size(), 1U) << c.name;
      EXPECT_EQ(texts[0], CString(c.prompt)) << c.name;
    } else {
      EXPECT_TRUE(texts.empty()) << c.name;
    }
    std::vector<CString> after;
    for (POSITION pos = scales.GetHeadPosition(); pos != nullptr;)
      after.push_back(dynamic_cast<const CDBWeavingOrderColorScale*>(scales.GetNext(pos))->cSehao);
    EXPECT_EQ(after, std::vector<CString>(c.after.begin(), c.after.end())) << c.name;
    // Reached by the first-save case alone: the share made for A1 must be the main colour at 100
    // percent.
    if (c.shares.empty() && c.after.size() == 1) {
      const auto* share = dynamic_cast<const CDBWeavingOrderColorScale*>(scales.GetHead());
      EXPECT_EQ(share->cSewei, CString(u"主色"));
      EXPECT_DOUBLE_EQ(share->cPercent, 100.0);
      EXPECT_EQ(share->bMainClr, 1);
    }
  }
}

}  // namespace
