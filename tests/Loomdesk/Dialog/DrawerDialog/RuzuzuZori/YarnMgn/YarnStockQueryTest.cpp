// The headless steps of the yarn stock routines: comma lists, an order's colours, the
// colour-with-stock picker rows from the master and the stock entries, amounts and saved ids.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DBColorInfo.h"
#include "DBWeavingOrderDetail.h"
#include "DBYarnStockRecord.h"
#include "StringSplit.h"
#include "YarnBatchRows.h"
#include "YarnStockQuery.h"

namespace {

// Runs the stock routines on records built in memory, with no window or service. Small builders
// turn literals into order lines, a colour master and stock entries, and Entries and Shown flatten
// a result into one string, so that order, number and content are compared together. The picker
// tests always lay down the colour rows first and place the stock entries second, because an entry
// that finds no open row of its colour is dropped.
std::vector<CString> Pieces(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> pieces;
  for (const char16_t* text : texts) pieces.emplace_back(text);
  return pieces;
}

TEST(YarnStockQuery, CommaListsSplitAtBothCommas) {
  const struct {
    const char* name;
    const char16_t* text;
    // Empty pieces are left out, so ",A,,B," gives A and B, yet an empty text still gives one
    // empty piece. Code that walks several lists side by side needs that one place.
    std::vector<CString> list;   // SplitCommaList
    // The other way round: every place between commas is kept, so ",A,,B," gives five pieces,
    // while an empty text gives none.
    std::vector<CString> split;  // SplitByComma
  } cases[] = {
      {"empty", u"", Pieces({u""}), {}},
      {"one", u"C2", Pieces({u"C2"}), Pieces({u"C2"})},
      {"two", u"C2,C3", Pieces({u"C2", u"C3"}), Pieces({u"C2", u"C3"})},
      {"full-width", u"L2，L3", Pieces({u"L2", u"L3"}), Pieces({u"L2", u"L3"})},
      {"empty places", u",A,,B,", Pieces({u"A", u"B"}), Pieces({u"", u"A", u"", u"B", u""})},
      {"not trimmed", u" A , B", Pieces({u" A ", u" B"}), Pieces({u" A ", u" B"})},
  };
  for (const auto& c : cases) {
    std::vector<CString> list;
    SplitCommaList(c.text, list);
    EXPECT_EQ(list, c.list) << c.name;
    // The old content must be gone after the call: SplitByComma replaces the list, where
    // SplitCommaList adds to it.
    std::vector<CString> split{u"stale"};
    SplitByComma(c.text, split);
    EXPECT_EQ(split, c.split) << c.name;
  }
  // The list helper appends: three lists split side by side keep one place per entry.
  std::vector<CString> kept{u"X"};
  SplitCommaList(u"", kept);
  EXPECT_EQ(kept, Pieces({u"X", u""}));
}

// The last three texts are comma lists read side by side: the first lot and the first name belong
// to the first match colour, and so on.
void AddLine(CDBWeavingOrderDetailList& lines, const char16_t* main, const char16_t* lot, const char16_t* info,
             const char16_t* matches, const char16_t* lots, const char16_t* infos) {
  CDBWeavingOrderDetailData line;
  line.cMainClrName = main;
  line.cMainClrCylinder = lot;
  line.cMainClrInfo = info;
  line.cMatchClrName = matches;
  line.cMatchClrCylinder = lots;
  line.cMatchClrInfo = infos;
  lines.AddCopy(line);
}

CString Entries(const std::vector<CYarnColourEntry>& colours) {
  CString text;
  for (const auto& e : colours) text += e.cColorName + u"/" + e.cColorCylinder + u"/" + e.cColorInfo + u";";
  return text;
}

TEST(YarnStockQuery, AnOrdersColoursAreItsMainThenMatchColoursOnceEach) {
  CDBWeavingOrderDetailList lines;
  // The name list is shorter than the colour list here, so C3 gets lot L3 and an empty name. C1
  // has neither lot nor name until the next line supplies L1 and 藏青, while that line's L9 and 白 do
  // not replace what C2 already has.
  AddLine(lines, u"C1", u"", u"", u"C2,C3", u"L2，L3", u"米白");
  AddLine(lines, u"C1", u"L1", u"藏青", u"C2", u"L9", u"白");
  std::vector<CYarnColourEntry> colours;
  AddOrderColours(lines, colours);
  // C1 gets the lot and name a later line gives; C2 keeps its first lot, gains no name twice.
  EXPECT_EQ(Entries(colours), CString(u"C1/L1/藏青;C2/L2/米白;C3/L3/;"));
}

std::unique_ptr<CDBColorInfoDataList> Master(std::initializer_list<const char16_t*> names) {
  auto master = std::make_unique<CDBColorInfoDataList>();
  for (const char16_t* name : names) {
    CDBColorInfoData colour;
    colour.cColorName = name;
    colour.cColorInfo = CString(name) + u"色";
    // Code and name of the mill differ, so the picker test can tell that the cYarnFactory cell
    // shows the name and not the code.
    colour.cYarnFactory = u"S01";
    colour.cYarnFactoryName = u"恒丰纱厂";
    master->AddCopy(colour);
  }
  return master;
}

struct StockEntry {
  const char16_t* colour;
  const char16_t* lot;
  double kg;
};

std::unique_ptr<CDBYarnStockRecordsList> Stock(std::initializer_list<StockEntry> entries) {
  auto stock = std::make_unique<CDBYarnStockRecordsList>();
  for (const StockEntry& e : entries) {
    CDBYarnStockRecordData row;
    row.cColorName = e.colour;
    row.cColorCylinder = e.lot;
    row.fStockWeight = e.kg;
    stock->AddCopy(row);
  }
  return stock;
}

// Rows come in key order. A cell that is missing reads as empty, so "C0//;" is a row with a colour
// and neither lot nor weight.
CString Shown(const GridTableMap& rows) {
  CString text;
  for (const auto& [key, row] : rows)
    text += BatchCell(row, u"cColorName") + u"/" + BatchCell(row, u"cColorCylinder") + u"/" +
            BatchCell(row, u"fStockWeight") + u";";
  return text;
}

TEST(YarnStockQuery, PickerRowsTakeTheOrdersColoursAndTheFirstOpenRowOfEachStockEntry) {
  // The order only selects colours: its lot L1 for C1 does not reach the row, which starts as
  // "C1//0.0000". C3 is not in the master, so it gets no row.
  const std::vector<CYarnColourEntry> order{{u"C1", u"L1", u""}, {u"C2", u"", u""}, {u"C3", u"", u""}};
  const struct {
    const char* name;
    bool onlyListed;
    std::initializer_list<StockEntry> stock;
    // In the third case L1 fills C1's only row and L2 finds none open. In the fourth the 0 kg
    // entry leaves C2 with no lot and no weight, so the row still counts as open and L5 with 3 kg
    // takes it; C7 has no row at all.
    const char16_t* rows;
    const char16_t* joined;
  } cases[] = {
      {"no order: every colour", false, {}, u"C1//0.0000;C2//0.0000;C9//0.0000;", u"C1,C2,C9"},
      {"an order: its colours", true, {}, u"C1//0.0000;C2//0.0000;", u"C1,C2"},
      {"the first entry of a colour stands",
       true,
       {{u"C1", u"L1", 10}, {u"C1", u"L2", 4}},
       u"C1/L1/10.0000;C2//0.0000;",
       u"C1,C2"},
      {"0 kg without a lot leaves the row open",
       true,
       {{u"C2", u"", 0}, {u"C2", u"L5", 3}, {u"C7", u"L1", 1}},
       u"C1//0.0000;C2/L5/3.0000;",
       u"C1,C2"},
  };
  for (const auto& c : cases) {
    GridTableMap rows;
    const CString joined = AddColourMasterRows(rows, *Master({u"C1", u"C2", u"C9"}), c.onlyListed, order);
    // The returned list names the colours that got rows, before any stock is placed.
    EXPECT_EQ(joined, CString(c.joined)) << c.name;
    PlaceStockEntries(rows, *Stock(c.stock));
    EXPECT_EQ(Shown(rows), CString(c.rows)) << c.name;
    // Stops here on an empty table, as its first row is read next.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.begin()->first, 0);
    EXPECT_EQ(BatchCell(rows.begin()->second, u"cYarnFactory"), CString(u"恒丰纱厂")) << "the mill's name";
    EXPECT_EQ(BatchCell(rows.begin()->second, u"cColorInfo"), CString(u"C1色"));
  }
}

// Rows of one colour number take its entries one after the other, rows already there before the
// colour rows take part, and a row without a weight or lot cell is never filled.
TEST(YarnStockQuery, EachStockEntryFillsTheNextOpenRowOfItsColour) {
  const struct {
    const char* name;
    std::initializer_list<StockEntry> stock;
    // The master gives C1 two rows. Three entries fill them with L1 and L2 and the third is
    // dropped; when the first entry is 0 kg without a lot, its row stays open, so L2 and L3 both
    // find a place.
    const char16_t* rows;
  } cases[] = {
      {"two rows, three entries",
       {{u"C1", u"L1", 1}, {u"C1", u"L2", 2}, {u"C1", u"L3", 3}},
       u"C0//;C1//;C1/L1/1.0000;C1/L2/2.0000;"},
      {"an open 0 kg entry is passed over by the next",
       {{u"C1", u"", 0}, {u"C1", u"L2", 2.5}, {u"C1", u"L3", 3}},
       u"C0//;C1//;C1/L2/2.5000;C1/L3/3.0000;"},
      {"an entry of a colour without rows", {{u"C5", u"L1", 1}}, u"C0//;C1//;C1//0.0000;C1//0.0000;"},
  };
  for (const auto& c : cases) {
    GridTableMap rows;
    GridRowSetCell(rows[0], u"cColorName", u"C0");
    GridRowSetCell(rows[1], u"cColorName", u"C1");  // no weight or lot cell: never open
    // The table already holds two rows, so the two colour rows take keys 2 and 3. With the filter
    // off, the empty order list does not matter.
    AddColourMasterRows(rows, *Master({u"C1", u"C1"}), false, {});
    PlaceStockEntries(rows, *Stock(c.stock));
    EXPECT_EQ(Shown(rows), CString(c.rows)) << c.name;
  }
  // A row already under the next key keeps its cells and gains the colour row's others.
  GridTableMap taken;
  // The next key is the number of rows, not the highest key plus one: one row under key 1 makes
  // the next key 1 as well, so the colour row lands on it. X stays, and only the missing cells are
  // added.
  GridRowSetCell(taken[1], u"cColorName", u"X");
  AddColourMasterRows(taken, *Master({u"C1"}), false, {});
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(Shown(taken), CString(u"X//0.0000;"));
  EXPECT_EQ(BatchCell(taken.at(1), u"cColorInfo"), CString(u"C1色"));
  // The weight is shown to four places, rounded, whatever its size or sign.
  const struct {
    // 1e20 is past the range of a 64-bit integer, so it would fail if the text were made by
    // scaling into one. 0.99999 rounds up across the point to 1.0000.
    double kg;
    const char16_t* shown;
  } weights[] = {{2.71828, u"2.7183"},
                 {-3.25, u"-3.2500"},
                 {1234567.891, u"1234567.8910"},
                 {1e20, u"100000000000000000000.0000"},
                 {0.99999, u"1.0000"}};
  for (const auto& w : weights) {
    GridTableMap rows;
    AddColourMasterRows(rows, *Master({u"C1"}), false, {});
    PlaceStockEntries(rows, *Stock({{u"C1", u"L1", w.kg}}));
    EXPECT_EQ(BatchCell(rows.at(0), u"fStockWeight"), CString(w.shown)) << w.kg;
  }
}

TEST(YarnStockQuery, AmountsAreExactAndIdsJoinWithoutSpaces) {
  const struct {
    const char16_t* weight;
    const char16_t* price;
    // Compared without a tolerance: 0.1 times 3 in doubles is slightly more than 0.3, so the
    // second case passes only with decimal arithmetic. A text that is empty or not a number makes
    // the amount 0.
    double amount;
    const char16_t* text;
  } amounts[] = {{u"2.5", u"4", 10.0, u"10.0000"},
                 {u"0.1", u"3", 0.3, u"0.3000"},
                 {u"2.5", u"x", 0.0, u"0.0000"},
                 {u"", u"12.50", 0.0, u"0.0000"}};
  for (const auto& a : amounts) {
    const Decimal amount = YarnAmountOf(a.weight, a.price);
    EXPECT_EQ(amount.ToDouble(), a.amount) << CString(a.weight).ToUtf8();
    EXPECT_EQ(amount.ToCString(), CString(a.text));
  }
  EXPECT_EQ(JoinSavedIds(Pieces({u"12", u"15", u"20"})), CString(u"12,15,20"));
  // No ids give an empty text, without a comma.
  EXPECT_EQ(JoinSavedIds({}), CString());
}

}  // namespace
