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
                             {"many runs", 20000 + 17}};
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridTableMap rows;
    GridFillRowsSideBySide(rows, 3, FillNumbered);  // rows of an earlier fill are dropped
    auto fills = std::make_unique<std::atomic<int>[]>(c.count + 1);
    GridFillRowsSideBySide(rows, c.count, [&](std::size_t number, GridRowMap& row) {
      EXPECT_TRUE(row.empty());
      fills[number].fetch_add(1);
      FillNumbered(number, row);
    });
    ASSERT_EQ(rows.size(), c.count);
    std::int64_t expected = 0;
    for (const auto& [key, row] : rows) {
      ASSERT_EQ(key, expected);
      EXPECT_EQ(row.at(kNumber).m_strText, CString::FromUtf8(std::to_string(key)));
      EXPECT_EQ(row.at(kText).m_strText, CString::FromUtf8("第" + std::to_string(key) + "行的较长文字"));
      EXPECT_EQ(fills[static_cast<std::size_t>(key)].load(), 1);
      ++expected;
    }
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
