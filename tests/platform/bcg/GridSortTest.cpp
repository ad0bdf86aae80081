// Sorting by keys taken from the sort columns once gives the order of the
// grid's comparisons: equal keys by row id, several columns, both directions,
// texts, numbers, mixed and missing cells; a grid with its own comparison
// sorts through it.
#include <string>
#include <utility>
#include <vector>

#include "GridFixture.h"

namespace {

// Checks that sorting by keys gives the same row order as sorting by comparisons, and that a grid
// with its own comparison is sorted through it. The grid classes choose the method by overriding
// SortsByKeys. SortFixture fills a grid, applies sort columns and reads the order back as row ids.
// Row ids also settle ties, so one set of sort columns has one right order, whatever order the
// rows had before.
class CSortModeGrid : public CBCGPGridCtrl {
 public:
  // Tests flip this between two sorts of the same rows; left alone, the grid sorts by keys.
  bool byKeys = true;
  BOOL SortsByKeys() const override { return byKeys ? TRUE : FALSE; }
};

// Orders texts by their length only.
class CLengthGrid : public CBCGPGridCtrl {
 public:
  // Texts of equal length give 0, such as "ab" and "zz", and leave the order to the row ids. The
  // casts are there to call GetLabel on const items.
  int CompareItems(const CBCGPGridItem* a, const CBCGPGridItem* b) const override {
    const int x = const_cast<CBCGPGridItem*>(a)->GetLabel().GetLength();
    const int y = const_cast<CBCGPGridItem*>(b)->GetLabel().GetLength();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // Length order exists only in CompareItems, so the sort has to call it.
  BOOL SortsByKeys() const override { return FALSE; }
};

template <class Grid>
class SortFixture : public gridtest::GridFixture<Grid> {
 protected:
  // Column 0 texts differing in case and length, 1 numbers with repeats
  // (and -0 beside 0), 2 numbers, texts and empty cells, 3 missing on some rows.
  void Fill(int rows) {
    // The base class depends on Grid, so its members are found only through "this".
    auto& grid = this->grid;
    for (int c = 0; c < 4; ++c) grid->InsertColumn(c, CString(u"C") + CString(std::to_string(c)), 60);
    const char16_t* texts[] = {u"abc", u"ABC", u"Abd", u"ab", u"", u"abc", u"zz", u"织片", u"Ab"};
    const double numbers[] = {3, -1, 0, -0.0, 2.5, 3, 1e9, -7, 2.5};
    grid->SendMessage(WM_SETREDRAW, FALSE);
    for (int r = 0; r < rows; ++r) {
      // Rows 4, 9, 14 and so on get three cells, which leaves column 3 missing there.
      CBCGPGridRow* row = grid->CreateRow(r % 5 == 4 ? 3 : 4);
      // 7 and 9 share no factor, so nine rows in a row take each text once, in mixed order: 0, 7,
      // 5, 3 and on. The step of 5 below does the same for the numbers.
      row->GetItem(0)->SetValue(_variant_t(texts[(r * 7) % 9]), FALSE);
      row->GetItem(1)->SetValue(_variant_t(numbers[(r * 5) % 9]), FALSE);
      if (r % 3 == 0) row->GetItem(2)->SetValue(_variant_t(static_cast<long>(r % 4)), FALSE);
      // Row 1 gets the text "1" while row 9 gets the number 1, so like-looking values of both
      // types meet in one column. Rows with r % 3 == 2 keep an empty cell.
      if (r % 3 == 1) row->GetItem(2)->SetValue(_variant_t(r % 2 ? u"1" : u"x"), FALSE);
      // The short rows have no such item, hence the check.
      if (row->GetItem(3)) row->GetItem(3)->SetValue(_variant_t(static_cast<long>(r % 2)), FALSE);
      grid->AddRow(row, FALSE);
    }
    grid->SendMessage(WM_SETREDRAW, TRUE);
  }
  void Sort(const std::vector<std::pair<int, BOOL>>& columns) {
    // The first column replaces the earlier sort and the later ones are added to it, so a call
    // does not depend on the one before.
    for (std::size_t i = 0; i < columns.size(); ++i)
      this->grid->SetSortColumn(columns[i].first, columns[i].second, i > 0 ? TRUE : FALSE);
    this->grid->AdjustLayout();
  }
  // Ids stay with their rows while indexes change, so they show where the rows went.
  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (int i = 0; i < this->grid->GetRowCount(); ++i) ids.push_back(this->grid->GetRow(i)->GetRowId());
    return ids;
  }
};

using GridSortTest = SortFixture<CSortModeGrid>;

TEST_F(GridSortTest, KeysGiveTheOrderOfTheComparisons) {
  Fill(90);
  struct Case {
    const char* name;
    std::vector<std::pair<int, BOOL>> columns;
  };
  const Case cases[] = {
      {"texts ascending", {{0, TRUE}}},
      {"texts descending", {{0, FALSE}}},
      {"numbers ascending", {{1, TRUE}}},
      {"numbers descending", {{1, FALSE}}},
      {"mixed cells", {{2, TRUE}}},
      {"missing cells descending", {{3, FALSE}}},
      {"numbers then texts descending", {{1, TRUE}, {0, FALSE}}},
      {"three columns", {{3, TRUE}, {2, FALSE}, {0, TRUE}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid->byKeys = false;
    Sort(c.columns);
    // The order found by comparisons is the reference for the sort by keys.
    const std::vector<int> compared = Ids();
    grid->byKeys = true;
    Sort(c.columns);
    EXPECT_EQ(Ids(), compared);
    // The index stored in a row must match its new place as well.
    for (int i = 0; i < grid->GetRowCount(); ++i) EXPECT_EQ(grid->GetRow(i)->GetRowIndex(), i);
  }
}

TEST_F(GridSortTest, TextsShortAndLongOrderAsTheComparisonsOrderThem) {
  // Texts that share their first four or eight characters, differ only in
  // case (early, late, beyond the eighth character), in length around eight,
  // and hold a NUL character; each on several rows.
  const std::u16string texts[] = {
      u"K123-0",           u"K1234-0",           u"k123-0",     u"K1230-0",   u"abcdefgh",
      u"abcdefgH",         u"ABCDEFGH",          u"abcdefg",    u"abcdefghi", u"abcdefghI",
      u"abcdefgHi",        u"Abcdefghij",        u"abcdefghij", u"ab",        std::u16string(u"ab\0", 3),
      u"织片织片织片织片", u"织片织片织片织片x", u"",           u"ZZZZZZZZZ", u"zzzzzzzz"};
  grid->InsertColumn(0, u"C0", 60);
  grid->SendMessage(WM_SETREDRAW, FALSE);
  // 20 texts give 60 rows. 7 and 20 share no factor, so each text lands on three rows, 20 apart,
  // and ties occur for every one.
  for (int r = 0; r < 3 * static_cast<int>(std::size(texts)); ++r) {
    CBCGPGridRow* row = grid->CreateRow(1);
    const std::u16string& text = texts[(r * 7) % std::size(texts)];
    // The length is passed along because a text read up to its first NUL would turn "ab\0" into
    // "ab".
    row->GetItem(0)->SetValue(_variant_t(CString(text.data(), static_cast<int>(text.size()))), FALSE);
    grid->AddRow(row, FALSE);
  }
  grid->SendMessage(WM_SETREDRAW, TRUE);
  for (BOOL ascending : {TRUE, FALSE}) {
    SCOPED_TRACE(ascending);
    grid->byKeys = false;
    Sort({{0, ascending}});
    const std::vector<int> compared = Ids();
    grid->byKeys = true;
    Sort({{0, ascending}});
    EXPECT_EQ(Ids(), compared);
  }
}

// Turning the direction round must not turn ties round: ids rise among equal values in both
// directions.
TEST_F(GridSortTest, EqualKeysKeepTheOrderOfTheRowIdsEitherWay) {
  Fill(45);
  for (BOOL ascending : {TRUE, FALSE}) {
    Sort({{1, ascending}});
    for (int i = 1; i < grid->GetRowCount(); ++i) {
      // Fill stores doubles in this column on all rows, so dblVal can be read without a look at
      // the type.
      const double a = grid->GetRow(i - 1)->GetItem(1)->GetValue().dblVal;
      const double b = grid->GetRow(i)->GetItem(1)->GetValue().dblVal;
      EXPECT_TRUE(ascending ? a <= b : a >= b) << i;
      // 0 and -0.0 compare equal here, so their rows form one group ordered by id. A key that told
      // them apart would break this.
      if (a == b) {
        EXPECT_LT(grid->GetRow(i - 1)->GetRowId(), grid->GetRow(i)->GetRowId()) << i;  // -0 == 0 too
      }
    }
  }
}

using GridOwnCompareTest = SortFixture<CLengthGrid>;

TEST_F(GridOwnCompareTest, AGridWithItsOwnComparisonSortsThroughIt) {
  Fill(20);
  // By length "zz" comes before "abc"; by alphabet it would come after.
  Sort({{0, TRUE}});
  for (int i = 1; i < grid->GetRowCount(); ++i) {
    const int a = grid->GetRow(i - 1)->GetItem(0)->GetLabel().GetLength();
    const int b = grid->GetRow(i)->GetItem(0)->GetLabel().GetLength();
    EXPECT_LE(a, b) << i;
    if (a == b) {
      // The comparison gives 0 for equal lengths, and the grid itself then orders by id.
      EXPECT_LT(grid->GetRow(i - 1)->GetRowId(), grid->GetRow(i)->GetRowId()) << i;
    }
  }
}

}  // namespace
