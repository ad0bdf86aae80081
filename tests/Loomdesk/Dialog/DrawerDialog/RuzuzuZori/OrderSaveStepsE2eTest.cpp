// The order save's service steps against loomserve: the ticketed pieces of the seed order, the
// first cell that answers deciding, and the duplicate check's batch numbers that never go out.
#include <QTest>

#include "DBWeavingOrderAllData.h"
#include "OrderSaveSteps.h"
#include "OrderViewE2eFixture.h"

namespace {

constexpr char16_t kSeedOrder[] = u"JG20260001";

class OrderSaveStepsE2eTest : public OrderViewE2eTest {};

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
        CDBWeavingOrderDetailData cell;
        cell.ID = _ttoi(id);
        cell.cChiMa = size;
        cells.AddCopy(cell);
      }
  ASSERT_FALSE(cells.IsEmpty());
  const int expected = SeedTicketedPieces();
  ASSERT_GT(expected, 0);
  EXPECT_EQ(GetTicketedPieces(&cells), expected);

  // A cell the service does not know answers 0 tickets: that first parsed reply decides.
  CDBWeavingOrderDetailList unknownFirst;
  CDBWeavingOrderDetailData unknown;
  unknown.ID = 987654;
  unknownFirst.AddCopy(unknown);
  unknownFirst.AddCopy(*dynamic_cast<const CDBWeavingOrderDetailData*>(cells.GetHead()));
  EXPECT_EQ(GetTicketedPieces(&unknownFirst), 0);
}

TEST_F(OrderSaveStepsE2eTest, StyleBatchCheckAsksNothingForBatchesThatAreNoSerial) {
  struct Case {
    BOOL editing;
    CStyleBatch values;
  };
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

}  // namespace
