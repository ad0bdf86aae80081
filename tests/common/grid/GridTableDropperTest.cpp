#include "GridTableDropper.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A table of `count` rows, each of whose one cell holds the list (so the list's count tells how
// many rows are still there) and a text long enough to live on the heap.
GridTableMap RowsHolding(const std::shared_ptr<std::vector<CString>>& list, std::size_t count) {
  GridTableMap rows;
  for (std::size_t i = 0; i < count; ++i) {
    GridRowCell& cell = rows[static_cast<std::int64_t>(i)][GridFieldId(u"cType")];
    cell.m_strText = u"一段放在堆上的较长文字";
    GridRowAssignList(cell, list);
  }
  return rows;
}

struct DropCase {
  const char* name;
  std::size_t rows;
};

TEST(GridTableDropperTest, EveryRowIsGoneOnceTheDropIsWaitedFor) {
  const DropCase cases[] = {{"empty", 0},
                            {"small, dropped at once", GridTableDropper::kRowsDroppedAside - 1},
                            {"large, dropped aside", GridTableDropper::kRowsDroppedAside},
                            {"larger", 3 * GridTableDropper::kRowsDroppedAside + 5}};
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto list = std::make_shared<std::vector<CString>>(std::vector<CString>{u"甲", u"乙"});
    std::optional<GridTableDropper> dropper(std::in_place);
    GridTableMap rows = RowsHolding(list, c.rows);
    dropper->Drop(rows);
    EXPECT_TRUE(rows.empty());
    if (c.rows < GridTableDropper::kRowsDroppedAside) {
      EXPECT_EQ(list.use_count(), 1);
    }
    dropper.reset();
    EXPECT_EQ(list.use_count(), 1);
    EXPECT_EQ(*list, (std::vector<CString>{u"甲", u"乙"}));
  }
}

// A drop waits for the one before, so that tables are never dropped two at once.
TEST(GridTableDropperTest, ADropWaitsForTheOneBefore) {
  const auto first = std::make_shared<std::vector<CString>>(1, u"甲");
  const auto second = std::make_shared<std::vector<CString>>(1, u"乙");
  GridTableDropper dropper;
  GridTableMap rows = RowsHolding(first, 2 * GridTableDropper::kRowsDroppedAside);
  dropper.Drop(rows);
  rows = RowsHolding(second, 2 * GridTableDropper::kRowsDroppedAside);
  dropper.Drop(rows);
  EXPECT_EQ(first.use_count(), 1);
  GridTableMap none;
  dropper.Drop(none);
  EXPECT_EQ(second.use_count(), 1);
}

}  // namespace
