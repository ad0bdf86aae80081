/*
 * Checks grid rows and their cells: how cells are put, replaced, formatted, reset, copied and
 * moved, and how a row keeps them ordered and finds them by field id. Most tests fill a row from a
 * table of cases and hand the resulting cells to ExpectCell, which compares the whole cell so that
 * a value put in the wrong place shows up. Two rules run through the tests: a plain put leaves an
 * existing cell alone while a replace overwrites it, and copies of a cell share their lists until
 * one of them gets another list. A long random run against a std::map and a test of planned rows
 * cover the row as a container.
 */
#include "GridRowCell.h"

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A null numbers or options means that the cell must have no list at all, which is not the same as
// an empty list. The ASSERTs leave this helper before a missing list would be dereferenced.
void ExpectCell(const GridRowCell& cell, const CString& text, BYTE valueType, BYTE cellKind,
                const std::vector<int>* numbers, const std::vector<CString>* options, int v1, int v2, int v3 = -1) {
  EXPECT_EQ(cell.m_strText, text);
  EXPECT_EQ(cell.m_byValueType, valueType);
  EXPECT_EQ(cell.m_byCellKind, cellKind);
  if (numbers) {
    ASSERT_NE(cell.Numbers(), nullptr);
    EXPECT_EQ(*cell.Numbers(), *numbers);
  } else {
    EXPECT_EQ(cell.Numbers(), nullptr);
  }
  if (options) {
    ASSERT_NE(cell.Options(), nullptr);
    EXPECT_EQ(*cell.Options(), *options);
  } else {
    EXPECT_EQ(cell.Options(), nullptr);
  }
  EXPECT_EQ(cell.m_nValue1, v1);
  EXPECT_EQ(cell.m_nValue2, v2);
  EXPECT_EQ(cell.m_nValue3, v3);
  EXPECT_EQ(cell.m_byDisabled, 0xFF);
}

TEST(GridRowCellTest, NewCellHoldsTheDefaults) {
  GridRowCell cell;
  ExpectCell(cell, u"", 0, 0, nullptr, nullptr, -1, -1);
}

// v1 and v2 are the two integers the cell must hold after put; they differ between cases because
// some forms take fewer integers.
struct PutCase {
  const char* name;
  std::function<void(GridRowMap&, const std::vector<int>&, const std::vector<CString>&)> put;
  int v1;
  int v2;
};

TEST(GridRowCellTest, EveryArgumentOrderPutsTheSameCell) {
  // All cases store the same field, text, type, kind and lists, so a form that mixes up its
  // arguments fails. GridRowSetCell2 takes no integers and leaves -1 and -1; GridRowSetCell3 takes
  // the first and leaves 80 and -1.
  const PutCase cases[] = {
      {"row first",
       [](GridRowMap& r, const auto& n, const auto& o) { GridRowSetCell(r, u"fWeight", u"1.5", 4, 15, n, o, 80, 90); },
       80, 90},
      {"field first",
       [](GridRowMap& r, const auto& n, const auto& o) { GridRowSetCell(u"fWeight", u"1.5", r, 4, 15, n, o, 80, 90); },
       80, 90},
      {"row pointer",
       [](GridRowMap& r, const auto& n, const auto& o) { GridRowSetCell(u"fWeight", u"1.5", &r, 4, 15, n, o, 80, 90); },
       80, 90},
      {"replace",
       [](GridRowMap& r, const auto& n, const auto& o) {
         GridRowReplaceCell(r, u"fWeight", u"1.5", 4, 15, n, o, 80, 90);
       },
       80, 90},
      {"three ints -1",
       [](GridRowMap& r, const auto& n, const auto& o) { GridRowSetCell2(u"fWeight", u"1.5", r, 4, 15, n, o); }, -1,
       -1},
      {"first int only",
       [](GridRowMap& r, const auto& n, const auto& o) { GridRowSetCell3(u"fWeight", u"1.5", r, 4, 15, n, o, 80); }, 80,
       -1},
  };
  const std::vector<int> numbers{0x0000FF, 1, 2, 3};
  const std::vector<CString> options{u"红", u"绿", u"蓝"};
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridRowMap row;
    c.put(row, numbers, options);
    ASSERT_EQ(row.size(), 1u);
    ExpectCell(row.at(u"fWeight"), u"1.5", 4, 15, &numbers, &options, c.v1, c.v2);

    GridRowMap plain;
    c.put(plain, {}, {});  // empty lists are not attached
    ExpectCell(plain.at(u"fWeight"), u"1.5", 4, 15, nullptr, nullptr, c.v1, c.v2);
  }
}

TEST(GridRowCellTest, PlainCellsTakeTheDefaults) {
  GridRowMap row;
  GridRowSetCell(row, u"cUserID", u"u01");
  GridRowSetCell(u"cUserName", u"张三", row);
  GridRowSetCell(u"cUserMemo", u"", static_cast<GridRowMap*>(nullptr));  // no row: nothing happens
  ASSERT_EQ(row.size(), 2u);
  ExpectCell(row.at(u"cUserID"), u"u01", 0, 0, nullptr, nullptr, -1, -1);
  ExpectCell(row.at(u"cUserName"), u"张三", 0, 0, nullptr, nullptr, -1, -1);
}

TEST(GridRowCellTest, ListsAreCopiesOfTheCallersVectors) {
  std::vector<int> numbers{1};
  std::vector<CString> options{u"a"};
  GridRowMap row;
  GridRowSetCell(row, u"f", u"", 0, 2, numbers, options);
  // One list is changed in place and the other grown after the put; the cell must still hold 1 and
  // a alone.
  numbers[0] = 2;
  options.push_back(u"b");
  EXPECT_EQ(*row[u"f"].Numbers(), std::vector<int>{1});
  EXPECT_EQ(*row[u"f"].Options(), std::vector<CString>{u"a"});
}

TEST(GridRowCellTest, TheFirstCellUnderAFieldStaysUnlessReplaced) {
  GridRowMap row;
  GridRowSetCell(row, u"MainColor", u"红");
  // Both puts find the field taken and must change nothing, neither the text nor the type and
  // kind. The formatted form follows the same rule.
  GridRowSetCell(row, u"MainColor", u"绿", 1, 5);
  GridRowSetCellFormat(row, u"MainColor", u"%d", 3);
  ExpectCell(row.at(u"MainColor"), u"红", 0, 0, nullptr, nullptr, -1, -1);

  GridRowReplaceCell(row, u"MainColor", u"蓝", 1, 5);
  ExpectCell(row.at(u"MainColor"), u"蓝", 1, 5, nullptr, nullptr, -1, -1);

  // Field ids compare with letter case: these are two cells, in ordinal order.
  GridRowSetCell(row, u"maincolor", u"白");
  ASSERT_EQ(row.size(), 2u);
  EXPECT_EQ(row.begin()->first, CString(u"MainColor"));
  EXPECT_EQ(row.at(u"maincolor").m_strText, CString(u"白"));
}

TEST(GridRowCellTest, CellsPutInAnyOrderMakeTheSameRow) {
  // In order, in reverse, and ids around the last one with repeats: the first put wins each time.
  const std::vector<std::vector<const char16_t*>> orders = {
      {u"a", u"b", u"c", u"d"}, {u"d", u"c", u"b", u"a"}, {u"b", u"d", u"a", u"d", u"c", u"b", u"a"}};
  for (const auto& order : orders) {
    GridRowMap row;
    for (std::size_t i = 0; i < order.size(); ++i) GridRowSetCellFormat(row, order[i], u"%d", static_cast<int>(i));
    ASSERT_EQ(row.size(), 4u);
    CString ids;
    for (const auto& [field, cell] : row) ids += field;
    EXPECT_EQ(ids, CString(u"abcd"));
    for (std::size_t i = 0; i < order.size(); ++i) {
      // As a string view the id is compared by its characters; two const char16_t* would compare
      // by address.
      const std::u16string_view id = order[i];
      // The text of a cell is the position of the put that made it. In the third order a was first
      // put at 2, b at 0, c at 4 and d at 1, and the puts at 3, 5 and 6 must leave no trace.
      const auto first = static_cast<int>(
          std::find_if(order.begin(), order.end(), [&](const char16_t* other) { return id == other; }) - order.begin());
      EXPECT_EQ(_wtoi(row.at(order[i]).m_strText), first) << CString(order[i]);
    }
  }
}

struct FormatCase {
  const char* name;
  std::function<void(GridRowMap&)> put;
  const char16_t* text;
  BYTE valueType;
  BYTE cellKind;
};

TEST(GridRowCellTest, FormattedCellsHoldTheirValuesAsText) {
  // The percent signs here belong to a value, not to a format, so they must come out unchanged
  // when the text goes through %s.
  const CString finished(u"完成 100%d %s");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a detour through floating point
  // would change the last digit. 3.005 gives 3.00 because the nearest double lies slightly below
  // 3.005.
  const FormatCase cases[] = {
      {"real", [](GridRowMap& r) { GridRowSetCellFormat(r, u"f", u"%.2f", 1234.5); }, u"1234.50", 0, 0},
      {"four decimals", [](GridRowMap& r) { GridRowSetCellFormat(u"f", r, u"%.4lf", 0.1); }, u"0.1000", 0, 0},
      {"integer", [](GridRowMap& r) { GridRowSetCellFormat(r, u"f", u"%d", -7); }, u"-7", 0, 0},
      {"64-bit id", [](GridRowMap& r) { GridRowSetCellFormat(r, u"f", u"%lld", 9007199254740993LL); },
       u"9007199254740993", 0, 0},
      {"finished text with %", [&](GridRowMap& r) { GridRowSetCellFormat(u"f", r, u"%s", finished); }, u"完成 100%d %s",
       0, 0},
      {"two values", [](GridRowMap& r) { GridRowSetCellFormat(r, u"f", u"%s-%d", CString(u"甲"), 2); }, u"甲-2", 0, 0},
      {"record id cell", [](GridRowMap& r) { GridRowSetCellFormat2(u"ID", r, 1, 0, u"%d", 42); }, u"42", 1, 0},
      {"money cell", [](GridRowMap& r) { GridRowSetCellFormat2(u"fPrice", r, 2, 0, u"%.2f", 3.005); }, u"3.00", 2, 0},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridRowMap row;
    c.put(row);
    ASSERT_EQ(row.size(), 1u);
    ExpectCell(row.begin()->second, c.text, c.valueType, c.cellKind, nullptr, nullptr, -1, -1);
  }
}

TEST(GridRowCellTest, ResetCellsGivesEveryCellItsOwnColourList) {
  GridRowMap row;
  GridRowSetCell(row, u"a", u"1", 0, 0, {5, 6});
  GridRowSetCell(row, u"b", u"2");
  const GridRowMap before = row;  // shares a's old list

  // A single colour becomes a list of one entry. The cells get new lists instead of having the old
  // ones rewritten; otherwise the copy taken above would change as well.
  GridRowResetCells(row, 0x25C1FF);
  const std::vector<int> red{0x25C1FF};
  for (const auto& [field, cell] : row) {
    SCOPED_TRACE(field.ToUtf8());
    ASSERT_NE(cell.Numbers(), nullptr);
    EXPECT_EQ(*cell.Numbers(), red);
  }
  // The two lists hold equal numbers but must be separate objects, so that a change to one cell's
  // list does not reach the other.
  EXPECT_NE(row.at(u"a").Numbers(), row.at(u"b").Numbers());
  EXPECT_EQ(*before.at(u"a").Numbers(), (std::vector<int>{5, 6}));  // the copy is untouched
  EXPECT_EQ(before.at(u"b").Numbers(), nullptr);

  GridRowResetCells(row, std::vector<int>{1, 2, 3});
  EXPECT_EQ(*row.at(u"b").Numbers(), (std::vector<int>{1, 2, 3}));
  // Resetting to an empty vector takes the list away: Numbers() is null afterwards, not an empty
  // list.
  GridRowResetCells(row, std::vector<int>{});
  EXPECT_EQ(row.at(u"a").Numbers(), nullptr);
}

TEST(GridRowCellTest, AssignListSharesTheList) {
  auto options = std::make_shared<std::vector<CString>>(std::vector<CString>{u"添加", u"管理"});
  GridRowCell cell;
  cell.SetOptions(std::make_shared<std::vector<CString>>(1, CString(u"old")));
  // The weak pointer watches the old list without keeping it alive. The cell is its sole owner, so
  // it must expire once another list is assigned.
  std::weak_ptr<std::vector<CString>> old = cell.Options();
  // Unlike GridRowSetCell, which copies the caller's vectors, this stores the very list it is
  // given, as the comparison of the pointers shows.
  GridRowAssignList(cell, options);
  EXPECT_EQ(cell.Options(), options);
  EXPECT_TRUE(old.expired());
  GridRowAssignList(cell, nullptr);
  EXPECT_EQ(cell.Options(), nullptr);
}

// A copy shares the cell's lists until one of the two changes a list: each change is seen by
// that cell alone, and the other list stays shared.
TEST(GridRowCellTest, CopiesShareTheListsUntilOneChanges) {
  const auto words = std::make_shared<std::vector<CString>>(std::vector<CString>{u"甲", u"乙"});
  const auto red = std::make_shared<std::vector<int>>(1, 0x0000FF);
  const auto blue = std::make_shared<std::vector<int>>(1, 0xFF0000);
  // changedOptions and changedNumbers are what the changed cell must hold afterwards, with null
  // for a dropped list. The other cell is expected to hold words and red in each case, so it needs
  // no fields.
  struct ChangeCase {
    const char* name;
    std::function<void(GridRowCell&)> change;
    bool changeTheCopy;
    std::shared_ptr<std::vector<CString>> changedOptions;
    std::shared_ptr<std::vector<int>> changedNumbers;
  };
  const ChangeCase cases[] = {
      {"new numbers on the copy", [&](GridRowCell& c) { c.SetNumbers(blue); }, true, words, blue},
      {"new numbers on the first", [&](GridRowCell& c) { c.SetNumbers(blue); }, false, words, blue},
      {"options dropped on the copy", [](GridRowCell& c) { c.SetOptions(nullptr); }, true, nullptr, red},
      {"numbers dropped on the first", [](GridRowCell& c) { c.SetNumbers(nullptr); }, false, words, nullptr},
      {"both dropped",
       [](GridRowCell& c) {
         c.SetOptions(nullptr);
         c.SetNumbers(nullptr);
       },
       true, nullptr, nullptr},
      {"the same list again", [&](GridRowCell& c) { c.SetOptions(words); }, true, words, red},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    GridRowCell first;
    first.m_strText = u"一";
    first.SetOptions(words);
    first.SetNumbers(red);
    GridRowCell copy = first;
    // The change is made on either side in turn, because the cell copied from must not affect its
    // copy any more than the reverse.
    GridRowCell& changed = c.changeTheCopy ? copy : first;
    const GridRowCell& kept = c.changeTheCopy ? first : copy;
    c.change(changed);
    // These comparisons are of shared pointers: a list with equal content in another object would
    // fail.
    EXPECT_EQ(changed.Options(), c.changedOptions);
    EXPECT_EQ(changed.Numbers(), c.changedNumbers);
    EXPECT_EQ(kept.Options(), words);
    EXPECT_EQ(kept.Numbers(), red);
    EXPECT_EQ(changed.m_strText, CString(u"一"));
  }
}

TEST(GridRowCellTest, MovedAndAssignedCellsKeepTheirLists) {
  const auto words = std::make_shared<std::vector<CString>>(1, CString(u"甲"));
  GridRowCell first;
  first.SetOptions(words);
  GridRowCell moved = std::move(first);
  EXPECT_EQ(moved.Options(), words);
  GridRowCell plain;
  plain = moved;
  EXPECT_EQ(plain.Options(), words);
  // Assigning an empty cell must let go of the shared lists for this cell alone; moved still has
  // them below.
  plain = GridRowCell{};
  EXPECT_EQ(plain.Options(), nullptr);
  EXPECT_EQ(moved.Options(), words);
  const GridRowCell& same = moved;
  // This assigns the cell to itself through a reference. An assignment that let go of its own
  // lists before taking the other's would lose them here.
  moved = same;
  EXPECT_EQ(moved.Options(), words);
  EXPECT_EQ(words.use_count(), 2);  // the cell's one block holds it once
}

// The row against a std::map of the same cells, through a long run of puts, replaces and erases
// at every place: rows of a few cells (found by a scan) and of many (found by a search).
TEST(GridRowCellTest, RowKeepsTheCellsAMapWould) {
  struct RunCase {
    const char* name;
    int ids;
    unsigned seed;
  };
  const RunCase runs[] = {{"few ids", 6, 1}, {"as many as scanned", 16, 2}, {"many ids", 90, 3}};
  for (const RunCase& run : runs) {
    SCOPED_TRACE(run.name);
    std::vector<GridFieldId> ids;
    // 37 shares no factor with 6, 16 or 90, so the numbers from 0 up to the count come once each.
    // With 16 ids they begin 0, 5, 10, 15, 4, which is not sorted order. A count divisible by 37
    // would give repeated ids.
    for (int i = 0; i < run.ids; ++i) ids.emplace_back(CString(std::to_string((i * 37) % run.ids) + "id"));
    // The generator's output is fixed by the standard and is reduced with % instead of a library
    // distribution, so a failing step comes back at the same number in the next run.
    std::mt19937 random(run.seed);
    GridRowMap row;
    std::map<CString, CString> model;
    for (int step = 0; step < 3000; ++step) {
      const GridFieldId& id = ids[random() % ids.size()];
      const CString text(std::to_string(step));
      // Each branch does the same thing to the row and to the map. A plain put pairs with emplace,
      // as both keep an existing entry; replace and operator[] pair with an assignment.
      switch (random() % 6) {
        case 0:
          GridRowSetCell(row, id, text);
          model.emplace(id.Name(), text);
          break;
        case 1:
          GridRowReplaceCell(row, id, text);
          model[id.Name()] = text;
          break;
        case 2:
          row[id].m_strText = text;
          model[id.Name()] = text;
          break;
        case 3:
          EXPECT_EQ(row.erase(id), model.erase(id.Name()));
          break;
        case 4:  // a hint at the wrong place
          // The hint may be wrong, so the cell must still go to its ordered place, and an existing
          // cell must stay as it is.
          row.emplace_hint(row.begin(), id, GridRowCell{});
          model.emplace(id.Name(), CString());
          break;
        default: {
          const auto at = row.lower_bound(id);
          // Erases at most two cells, and none when the id sorts after the last cell and at is
          // already the end.
          const auto last = at + std::min<std::ptrdiff_t>(2, row.end() - at);
          // The map goes first, because the loop reads its keys from the row's cells and these are
          // gone after the erase.
          for (auto it = at; it != last; ++it) model.erase(it->first.Name());
          row.erase(at, last);
        }
      }
      ASSERT_EQ(row.size(), model.size()) << step;
      // Sizes are compared at each step, the full content at every hundredth and at the last nine,
      // 2991 to 2999. The equal sizes checked above keep expected from running past the end of the
      // map.
      if (step % 100 == 0 || step > 2990) {
        auto expected = model.begin();
        for (const auto& [field, cell] : row) {
          ASSERT_EQ(field.Name(), expected->first);
          EXPECT_EQ(cell.m_strText, expected->second);
          ++expected;
        }
        // Held and missing ids are both looked up, by id, by CString and by raw pointer, as all
        // three have to agree.
        for (const GridFieldId& other : ids) {
          const bool held = model.count(other.Name()) != 0;
          EXPECT_EQ(row.contains(other), held);
          EXPECT_EQ(row.count(other.Name()), held ? 1u : 0u);  // by text
          EXPECT_EQ(row.find(other.GetString()) == row.end(), !held);
        }
      }
    }
    const GridRowMap copy = row;  // a copy of its own
    if (!row.empty()) row.begin()->second.m_strText = u"changed";
    if (!copy.empty()) {
      EXPECT_EQ(copy.begin()->second.m_strText, model.begin()->second);
    }
    GridRowMap moved = std::move(row);
    EXPECT_EQ(moved.size(), model.size());
    // A moved-from row is expected to be empty, which is more than being in some valid state.
    EXPECT_TRUE(row.empty());
  }
}

TEST(GridRowCellTest, MissingCellsAreFoundAsMissing) {
  GridRowMap row;
  EXPECT_THROW(row.at(u"a"), std::out_of_range);
  EXPECT_EQ(row.find(GridFieldId(u"a")), row.end());
  EXPECT_EQ(row.erase(GridFieldId(u"a")), 0u);
  // Reading through operator[] is enough to add the cell, whereas the failed at, find and erase
  // above left the row without one.
  row[u"b"];  // a default cell
  ASSERT_EQ(row.size(), 1u);
  ExpectCell(row.at(CString(u"b")), u"", 0, 0, nullptr, nullptr, -1, -1);
  EXPECT_THROW(std::as_const(row).at(u"B"), std::out_of_range);
  row.clear();
  EXPECT_TRUE(row.empty());
  EXPECT_EQ(row.begin(), row.end());
}

TEST(GridRowCellTest, TablesKeyRowsBy64BitKeys) {
  GridTableMap table;
  // 1 << 33 is 8589934592. Cut to 32 bits it would be 0 and fall on the first key, leaving two
  // rows instead of three.
  for (std::int64_t key : {std::int64_t(0), std::int64_t(1), (std::int64_t(1) << 33)}) {
    GridRowSetCell(table[key], u"k", CString(std::to_string(key)));
  }
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.rbegin()->first, std::int64_t(1) << 33);
  EXPECT_EQ(table.rbegin()->second.at(u"k").m_strText, CString(u"8589934592"));
}

// A plan's rows: the ids in key order, the first of equal ids the one filled, every cell made
// plain before its fill, and a fill that throws passes the failure on (the address sanitizer
// build sees the cells made so far ended).
TEST(GridRowCellTest, PlannedRowsFillEachIdOnceInKeyOrder) {
  // cells lists the expected row in key order, each id with the position in ids that should fill
  // it. For b, a, b, a that is a from 1 and b from 0; positions 2 and 3 are never filled. Upper
  // case sorts first, so id, ID, Id come out as ID, Id, id.
  struct Case {
    const char* name;
    std::vector<GridFieldId> ids;
    std::vector<std::pair<std::string, std::size_t>> cells;  // id, index filled
  } cases[] = {
      {"none", {}, {}},
      {"in order", {u"a", u"b", u"c"}, {{"a", 0}, {"b", 1}, {"c", 2}}},
      {"reversed", {u"c", u"b", u"a"}, {{"a", 2}, {"b", 1}, {"c", 0}}},
      {"twice: the first", {u"b", u"a", u"b", u"a"}, {{"a", 1}, {"b", 0}}},
      {"case counts", {u"id", u"ID", u"Id"}, {{"ID", 1}, {"Id", 2}, {"id", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GridRowPlan plan(c.ids);
    EXPECT_EQ(plan.size(), c.cells.size());
    std::vector<std::size_t> filled;
    // The callback gets the position in the list the plan was made from, not the place in the
    // finished row. Recording the calls lets the loop below check that they too come in key order.
    const GridRowMap row = plan.Make([&](std::size_t index, GridRowCell& cell) {
      ExpectCell(cell, CString(), 0, 0, nullptr, nullptr, -1, -1);
      filled.push_back(index);
      cell.m_strText = CString(std::to_string(index).c_str());
    });
    ASSERT_EQ(row.size(), c.cells.size());
    std::size_t at = 0;
    for (const auto& [id, cell] : row) {
      EXPECT_EQ(id.ToUtf8(), c.cells[at].first);
      EXPECT_EQ(filled[at], c.cells[at].second);
      EXPECT_EQ(cell.m_strText.ToUtf8(), std::to_string(c.cells[at].second));
      EXPECT_EQ(row.find(id), row.begin() + at);
      ++at;
    }
    EXPECT_EQ(GridBlankRow(c.ids).size(), c.cells.size());
  }
  const GridRowPlan plan({u"a", u"b", u"c"});
  int made = 0;
  // The failure comes at the second of three cells, when the first already holds its text and the
  // third has not been filled, so a half-made row has to be taken apart.
  EXPECT_THROW(plan.Make([&](std::size_t, GridRowCell& cell) {
    cell.m_strText = u"a text too long for the inline buffer";
    if (++made == 2) throw std::runtime_error("fill failed");
  }),
               std::runtime_error);
}

}  // namespace
