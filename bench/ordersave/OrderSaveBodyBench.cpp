// The order save body of 200 colour rows x 20 sizes: each row's pieces, the cells and the colour
// map made from them, the cells' JSON and the body text.
#include <benchmark/benchmark.h>

#include "DBWeavingOrderDetail.h"
#include "WeaveOrderMatrix.h"
#include "WeaveOrderSaveRules.h"

namespace {

constexpr int kRows = 200;
constexpr int kSizes = 20;

GridTableMap MakeRows() {
  GridTableMap rows;
  for (int r = 0; r < kRows; ++r) {
    MatrixRowValues values;
    values.strMainColor.Format(u"C%03d", r);
    values.strMainColorInfo.Format(u"色%03d", r);
    // Two numbers and two names, joined by the full-width comma; BM_SaveBody passes both lists
    // through NormaliseCommas before they reach the colour map.
    values.strMatchColor = u"M01，M02";
    values.strMatchColorInfo = u"米白，藏青";
    values.nRowNo = r;
    for (int s = 0; s < kSizes; ++s) {
      CString size;
      size.Format(u"Z%02d", s);
      values.mapSizes[size] = u"12";
    }
    BuildMatrixRow(values, FALSE, rows[r]);
  }
  return rows;
}

void BM_SaveBody(benchmark::State& state) {
  const GridTableMap rows = MakeRows();
  for (auto _ : state) {
    CDBWeavingOrderDetailList cells;
    ColorMap colours;
    // One cell object serves every row and size. The row's fields are set once before the inner
    // loop and stay for all its sizes, where just the size and the pieces change.
    CDBWeavingOrderDetailData cell;
    for (const auto& [key, row] : rows) {
      cell.cMainClrName = MatrixCellText(row, u"MainColor");
      cell.cMatchClrName = NormaliseCommas(MatrixCellText(row, u"MatchColor"));
      // The map key is the row number here, since MakeRows stores row r under key r and gives it
      // the same nRowNo.
      cell.nRowNo = static_cast<int>(key);
      AddColorsToMap(colours, cell.cMainClrName, MatrixCellText(row, u"MainColorInfo"), cell.cMatchClrName,
                     NormaliseCommas(MatrixCellText(row, u"MatchColorInfo")));
      for (const auto& [size, pieces] : RowPiecesBySize(row)) {
        cell.cChiMa = size;
        cell.nQuantity = pieces;
        cells.AddCopy(cell);
      }
    }
    OrderSaveBodyParts parts;
    // An empty order object, so the cost measured is that of the cells and the colour map.
    parts.rd = u"{}";
    parts.details = cells.ToJson();
    // This copies the map, and the copy is part of the time.
    parts.colorMap = colours;
    parts.bUpdateBarCode = 0;
    benchmark::DoNotOptimize(AssembleOrderSaveBody(parts).GetLength());
  }
}
BENCHMARK(BM_SaveBody)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
