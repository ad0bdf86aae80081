// What decides whether the save works the yarn weights out again: the pieces, colour numbers,
// dye lots and gram weight of the rows that have pieces, the shares and the weight settings.
#include <gtest/gtest.h>

#include <functional>

#include "GridRowCell.h"
#include "YarnWeightInputs.h"

namespace {

// Holds one complete set of inputs, two order rows with the order's settings and colour shares,
// and turns it into the key text that tells whether the weights must be worked out again. Tests
// build a fresh set, change one thing and compare keys, so no case sees another's change. The key
// is made from the current content on every call, and two sets with equal content must give equal
// keys.
struct Inputs {
  GridTableMap rows;
  CDBWeavingOrderBase base;
  CDBWeavingOrderColorScaleList scales;
  int multiSize = 0;

  Inputs() {
    // Row 0 has sizes S and M but row 1 only S, which leaves M free there for the case that adds a
    // size cell at 0.
    rows[0] = Row(u"0", u"C01", u"G1", u"C02", u"G2", u"0.3300", {{u"S", u"10"}, {u"M", u"20"}});
    rows[1] = Row(u"1", u"C03", u"G3", u"C02", u"G2", u"0.3300", {{u"S", u"5"}});
    base.cBaseSize = u"M";
    base.cDifference = 10.0;
    base.cSunhao = 5.0;
    AddShare(u"主色", u"C01", 70.0);
    AddShare(u"配色1", u"C02", 30.0);
  }
  // Fills the cells that should not count, the colour texts and the remark, along with those that
  // should. Each size is a cell named after the size itself, beside the fixed fields, so a new
  // size needs no other change.
  static GridRowMap Row(const CString& rowNo, const CString& main, const CString& mainLot, const CString& match,
                        const CString& matchLot, const CString& weight,
                        const std::vector<std::pair<CString, CString>>& sizes) {
    GridRowMap row;
    GridRowSetCell(row, u"RowNo", rowNo);
    GridRowSetCell(row, u"MainColor", main);
    GridRowSetCell(row, u"MainColorInfo", u"藏青");
    GridRowSetCell(row, u"MainColorNo", mainLot);
    GridRowSetCell(row, u"MatchColor", match);
    GridRowSetCell(row, u"MatchColorInfo", u"米白");
    GridRowSetCell(row, u"MatchColorNo", matchLot);
    GridRowSetCell(row, u"gWeight", weight);
    GridRowSetCell(row, u"Marks", u"");
    for (const auto& [size, pieces] : sizes) GridRowSetCell(row, size, pieces);
    return row;
  }
  void AddShare(const CString& position, const CString& colour, double percent) {
    CDBWeavingOrderColorScale share;
    share.cSewei = position;
    share.cSehao = colour;
    share.cPercent = percent;
    scales.AddCopy(share);
  }
  CString Key() const { return YarnWeightInputsKey(rows, base, scales, multiSize); }
};

// Creates the cell when the row lacks it, which the cases adding L or M to row 1 depend on.
void SetCell(GridRowMap& row, const CString& field, const CString& text) { row[field].m_strText = text; }

TEST(YarnWeightInputs, EveryInputOfTheWeightsChangesTheKeyAndNothingElseDoes) {
  const struct {
    const char* what;
    std::function<void(Inputs&)> change;
    // The false cases matter as much: 0.3300 and 0.33 are one weight, so the number counts and not
    // its spelling, and a size cell at 0 is the same as no cell.
    bool changesKey;
  } cases[] = {
      {"a count", [](Inputs& in) { SetCell(in.rows[1], u"S", u"8"); }, true},
      {"a count of a new size", [](Inputs& in) { SetCell(in.rows[1], u"L", u"3"); }, true},
      {"a main colour", [](Inputs& in) { SetCell(in.rows[0], u"MainColor", u"C09"); }, true},
      {"a main dye lot", [](Inputs& in) { SetCell(in.rows[0], u"MainColorNo", u"G7"); }, true},
      {"a match colour", [](Inputs& in) { SetCell(in.rows[0], u"MatchColor", u"C02,C04"); }, true},
      {"a match dye lot", [](Inputs& in) { SetCell(in.rows[1], u"MatchColorNo", u"G1"); }, true},
      {"a gram weight", [](Inputs& in) { SetCell(in.rows[0], u"gWeight", u"0.3500"); }, true},
      {"a row number", [](Inputs& in) { SetCell(in.rows[1], u"RowNo", u"2"); }, true},
      {"a new row with pieces",
       [](Inputs& in) {
         // Same row as in the later case without pieces, except for the 4 pieces of M. The pieces
         // alone decide whether a new row counts.
         in.rows[2] = Inputs::Row(u"-1", u"C05", u"", u"", u"", u"0.3300", {{u"M", u"4"}});
       },
       true},
      {"a share", [](Inputs& in) { in.scales.GetAtIndex(1)->cPercent = 35.0; }, true},
      {"the loss", [](Inputs& in) { in.base.cSunhao = 3.0; }, true},
      {"the size step", [](Inputs& in) { in.base.cDifference = 5.0; }, true},
      {"the base size", [](Inputs& in) { in.base.cBaseSize = u"L"; }, true},
      {"weights per size", [](Inputs& in) { in.multiSize = 1; }, true},
      // What the weights are not worked out from.
      {"a remark", [](Inputs& in) { SetCell(in.rows[0], u"Marks", u"加急"); }, false},
      {"a colour text", [](Inputs& in) { SetCell(in.rows[0], u"MainColorInfo", u"深蓝"); }, false},
      {"the same gram weight written longer", [](Inputs& in) { SetCell(in.rows[0], u"gWeight", u"0.33"); }, false},
      {"a new row without pieces",
       [](Inputs& in) {
         // With 0 pieces the whole row is left out of the key, its new colour C05 included.
         in.rows[2] = Inputs::Row(u"-1", u"C05", u"", u"", u"", u"0.3300", {{u"M", u"0"}});
       },
       false},
      {"a size cell at 0", [](Inputs& in) { SetCell(in.rows[1], u"M", u"0"); }, false},
  };
  // Taken from an untouched set; each case below then builds its own equal one.
  const CString loaded = Inputs().Key();
  for (const auto& c : cases) {
    Inputs in;
    c.change(in);
    // Comparing with the flag checks both directions: a key that misses an input fails, and so
    // does one that reacts to a remark.
    EXPECT_EQ(in.Key() != loaded, c.changesKey) << c.what;
  }
}

TEST(YarnWeightInputs, FullWidthCommasInTheMatchColoursCountAsCommas) {
  // Both sets are changed and compared with each other, since C04 makes either one differ from the
  // starting key.
  Inputs plain;
  SetCell(plain.rows[0], u"MatchColor", u"C02,C04");
  Inputs fullWidth;
  SetCell(fullWidth.rows[0], u"MatchColor", u"C02，C04");
  EXPECT_EQ(plain.Key(), fullWidth.Key());
}

}  // namespace
