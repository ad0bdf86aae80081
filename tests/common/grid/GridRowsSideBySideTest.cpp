#include "GridRowsSideBySide.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const GridFieldId kNumber(u"iNumber");
const GridFieldId kText(u"cText");

// A row whose texts tell its number (the second long enough to live on the heap).
void FillNumbered(std::size_t number, GridRowMap& row) {
  row[kNumber].m_strText = CString::FromUtf8(std::to_string(number));
  row[kText].m_strText = CString::FromUtf8("第" + std::to_string(number) + "行的较长文字");
}

// How often each index was filled; each row must come to its fill empty.
class FillCounts {
 public:
  explicit FillCounts(std::size_t count) : fills_(std::make_unique<std::atomic<int>[]>(count + 1)) {}
  void Count(std::size_t index, const GridRowMap& row) const {
    EXPECT_TRUE(row.empty());
    fills_[index].fetch_add(1);
  }
  int Of(std::size_t index) const { return fills_[index].load(); }

 private:
  std::unique_ptr<std::atomic<int>[]> fills_;
};

GridTableMap TableOfAnEarlierFill() {
  GridTableMap rows;
  GridFillRowsSideBySide(rows, 3, FillNumbered);
  return rows;
}

// The rows are numbered 0, 1, 2 ... and row n holds the texts FillNumbered gave index n × step.
void ExpectRowsNumberedFromZero(const GridTableMap& rows, std::size_t step) {
  std::int64_t expected = 0;
  for (const auto& [key, row] : rows) {
    ASSERT_EQ(key, expected);
    const std::string index = std::to_string(static_cast<std::size_t>(key) * step);
    EXPECT_EQ(row.at(kNumber).m_strText, CString::FromUtf8(index));
    EXPECT_EQ(row.at(kText).m_strText, CString::FromUtf8("第" + index + "行的较长文字"));
    ++expected;
  }
}

struct CountCase {
  const char* name;
  std::size_t count;
};

TEST(GridRowsSideBySideTest, EveryRowIsFilledOnceInNumberOrder) {
  const CountCase cases[] = {{"none", 0},
                             {"one", 1},
                             {"one run short", 1023},
                             {"a run and one", 1025},
                             {"below two threads", 8191},
                             {"many runs", 20000 + 17},
                             {"every thread's worth", 8 * 4096 + 5}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap rows = TableOfAnEarlierFill();  // its rows are dropped
    const FillCounts fills(c.count);
    GridFillRowsSideBySide(rows, c.count, [&](std::size_t number, GridRowMap& row) {
      fills.Count(number, row);
      FillNumbered(number, row);
    });
    ASSERT_EQ(rows.size(), c.count);
    ExpectRowsNumberedFromZero(rows, 1);
    for (std::size_t number = 0; number < c.count; ++number) ASSERT_EQ(fills.Of(number), 1) << number;
  }
}

struct ChosenCase {
  const char* name;
  std::size_t count;
  std::size_t every;  // the index of each row kept is a multiple of it; 0 keeps none
};

// The kept rows are numbered from 0 in the order of their indexes, none of the others is put,
// and each index is filled once.
TEST(GridRowsSideBySideTest, OnlyTheRowsFilledAreNumberedInIndexOrder) {
  const ChosenCase cases[] = {{"none at all", 0, 1},
                              {"all of a few", 5, 1},
                              {"none of many", 20000, 0},
                              {"the first only", 20000, 20000},
                              {"every third of a run and one", 1025, 3},
                              {"every seventh of many runs", 20000 + 17, 7},
                              {"all of many runs", 20000 + 17, 1},
                              {"every other of every thread's worth", 8 * 4096 + 5, 2}};
  for (const ChosenCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap rows = TableOfAnEarlierFill();  // its rows are dropped
    const FillCounts fills(c.count);
    GridFillChosenRowsSideBySide(rows, c.count, [&](std::size_t index, GridRowMap& row) {
      fills.Count(index, row);
      if (c.every != 0 && index % c.every == 0) FillNumbered(index, row);
    });
    const std::size_t kept = c.every == 0 ? 0 : (c.count + c.every - 1) / c.every;
    ASSERT_EQ(rows.size(), kept);
    ExpectRowsNumberedFromZero(rows, c.every);
    for (std::size_t index = 0; index < c.count; ++index) ASSERT_EQ(fills.Of(index), 1) << index;
  }
}

struct FailureCase {
  const char* name;
  std::size_t count;
  std::size_t failing;
};

TEST(GridRowsSideBySideTest, AFailedFillLeavesNoRowsAndIsThrownAgain) {
  const FailureCase cases[] = {{"the only row", 1, 0},
                               {"the first of many", 20000, 0},
                               {"a middle run", 20000, 9000},
                               {"the last of many", 20000, 19999}};
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap rows;
    GridFillRowsSideBySide(rows, 5, FillNumbered);
    try {
      GridFillRowsSideBySide(rows, c.count, [&](std::size_t number, GridRowMap& row) {
        FillNumbered(number, row);
        if (number == c.failing) throw std::runtime_error("row " + std::to_string(number));
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "row " + std::to_string(c.failing));
    }
    EXPECT_TRUE(rows.empty());
  }
}

// Rows with a heap text and an option list that every row shares, as the pop-up columns hold it.
GridTableMap RowsSharing(const std::shared_ptr<std::vector<CString>>& options, std::size_t count) {
  GridTableMap rows;
  GridFillRowsSideBySide(rows, count, [&](std::size_t number, GridRowMap& row) {
    FillNumbered(number, row);
    row[kText].SetOptions(options);
  });
  return rows;
}

struct DropCase {
  const char* name;
  std::size_t count;
};

TEST(GridRowsSideBySideTest, ADroppedTableReleasesEveryCellAndLeavesItsCopiesWhole) {
  const DropCase cases[] = {{"one thread's worth", 8191}, {"many runs", 20000 + 17}};
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto options = std::make_shared<std::vector<CString>>(std::vector<CString>{u"甲", u"乙"});
    {
      GridTableMap rows = RowsSharing(options, c.count);
      ASSERT_EQ(options.use_count(), static_cast<long>(c.count) + 1);
      {
        GridTableMap copy = rows;  // the copies' cells share their list blocks with the rows'
        copy.clear();
        EXPECT_TRUE(copy.empty());
      }
      ASSERT_EQ(rows.size(), c.count);
      for (const auto& [key, row] : rows) {
        ASSERT_EQ(row.at(kText).m_strText, CString::FromUtf8("第" + std::to_string(key) + "行的较长文字"));
        ASSERT_EQ(row.at(kText).Options(), options);
      }
      rows.clear();
      EXPECT_TRUE(rows.empty());
      EXPECT_EQ(options.use_count(), 1);
      GridFillRowsSideBySide(rows, 2, FillNumbered);  // a cleared table takes rows again
      EXPECT_EQ(rows.size(), 2U);
    }
    { const GridTableMap destroyed = RowsSharing(options, c.count); }
    EXPECT_EQ(options.use_count(), 1);
  }
}

}  // namespace
