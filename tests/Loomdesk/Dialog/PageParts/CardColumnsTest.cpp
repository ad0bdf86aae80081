// The card grids' columns: the cards a row at least at their width, the room left shared without
// overflowing the grid, rows enough for the cards, and a second layout replacing the first.
#include "CardColumns.h"
#include "GridFixture.h"

namespace {

class CardColumnsTest : public gridtest::GridFixture<CMyVirtualBaseGridCtrl> {
 protected:
  void SetUp() override {
    GridFixture::SetUp();
    grid->EnableVirtualMode([](BCGPGRID_DISPINFO*, LPARAM) -> BOOL { return TRUE; }, 0);
  }
  int ClientWidth() const {
    CRect client;
    grid->GetClientRect(&client);
    return client.Width();
  }
  int TotalWidth() const {
    int total = 0;
    for (int c = 0; c < grid->GetColumnCount(); ++c) total += grid->GetColumnWidth(c);
    return total;
  }
};

TEST_F(CardColumnsTest, ColumnsAndRowsFollowTheCardsARowTheirWidthAndCount) {
  const struct {
    int perRow, cardWidth, cards, columns, rows;
  } cases[] = {
      {3, 100, 7, 3, 3},  // room left: shared among the three
      {4, 50, 8, 4, 2},   // rows exactly full
      {0, 80, 2, 1, 2},   // no count a row: one card a row
      {5, 400, 3, 5, 1},  // wider than the grid: the cards keep their width
      {2, 120, 0, 2, 0},  // no cards, no rows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.perRow << " of " << c.cardWidth << " for " << c.cards);
    LayOutCardColumns(*grid, c.perRow, c.cardWidth, RUNTIME_CLASS(CMyVirtualBaseItem), c.cards);
    ASSERT_EQ(grid->GetColumnCount(), c.columns);
    EXPECT_EQ(grid->GetVirtualRowCount(), c.rows);
    for (int col = 0; col < c.columns; ++col) {
      EXPECT_GE(grid->GetColumnWidth(col), c.cardWidth) << col;
      EXPECT_EQ(grid->GetColumnWidth(col), grid->GetColumnWidth(0)) << col;
    }
    if (c.columns * c.cardWidth <= ClientWidth()) {
      EXPECT_LE(TotalWidth(), ClientWidth());
    }
  }
}

TEST_F(CardColumnsTest, TheRoomLeftWidensTheCardsWhereItIsThere) {
  LayOutCardColumns(*grid, 2, 100, RUNTIME_CLASS(CMyVirtualBaseItem), 4);
  ASSERT_GT(ClientWidth(), 2 * 100 + 25 + 20);
  EXPECT_GT(grid->GetColumnWidth(0), 100);
}

}  // namespace
