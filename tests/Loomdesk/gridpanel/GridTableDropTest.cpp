// The panel's old tables freed away from the UI thread: every table handed in is emptied at once
// and freed by the time Wait or the destructor returns, small ones on the spot.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GridTableDrop.h"

namespace {

// A table of `count` rows whose cells all share one options list, watched through `watch`.
GridTableMap SharedRows(std::size_t count, std::weak_ptr<std::vector<CString>>& watch) {
  auto options = std::make_shared<std::vector<CString>>(std::vector<CString>{u"针织", u"梭织"});
  watch = options;
  GridTableMap rows;
  for (std::size_t r = 0; r < count; ++r) {
    GridRowMap& row = rows[static_cast<std::int64_t>(r)];
    row[u"cName"].m_strText = u"a name long enough to take memory of its own";
    row[u"cList"].SetOptions(options);
  }
  return rows;
}

TEST(GridTableDrop, EveryTableIsEmptiedAtOnceAndFreedOnceWaitedFor) {
  const struct {
    const char* name;
    std::size_t rows;
    bool freedAtOnce;
  } cases[] = {{"one row", 1, true},
               {"just under the worker's", GridTableDrop::kWorkerRows - 1, true},
               {"the worker's", GridTableDrop::kWorkerRows, false},
               {"many", 30000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableDrop drop;
    std::weak_ptr<std::vector<CString>> watch;
    GridTableMap rows = SharedRows(c.rows, watch);
    drop.Drop(rows);
    EXPECT_TRUE(rows.empty());
    if (c.freedAtOnce) {
      EXPECT_TRUE(watch.expired());
    }
    drop.Wait();
    EXPECT_TRUE(watch.expired());
    // The table serves again.
    rows[1][u"cName"].m_strText = u"again";
    EXPECT_EQ(rows.size(), 1u);
  }
}

TEST(GridTableDrop, ATableHandedInWhileAnotherIsFreedWaitsItsTurnAndTheEndWaitsForBoth) {
  std::weak_ptr<std::vector<CString>> first, second;
  {
    GridTableDrop drop;
    GridTableMap a = SharedRows(20000, first);
    GridTableMap b = SharedRows(20000, second);
    drop.Drop(a);
    drop.Drop(b);
    EXPECT_TRUE(first.expired()) << "the free before is over once the next table is taken";
    GridTableMap none;
    drop.Drop(none);
  }
  EXPECT_TRUE(first.expired());
  EXPECT_TRUE(second.expired());
}

}  // namespace
