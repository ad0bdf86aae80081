// 500 colour rows x 30 sizes: the rows built, every row total and the page total; and the
// paste of a 500-line size table.
#include <benchmark/benchmark.h>

#include <map>

#include "WeaveOrderMatrix.h"

namespace {

constexpr int kRows = 500;
constexpr int kSizes = 30;

CString SizeName(int i) {
  CString name;
  name.Format(u"Z%02d", i);
  return name;
}

void BM_BuildRowsAndTotals(benchmark::State& state) {
  for (auto _ : state) {
    GridTableMap rows;
    for (int r = 0; r < kRows; ++r) {
      MatrixRowValues values;
      values.strMainColor.Format(u"C%03d", r);
      // Sizes 0, 3, 6 and so on hold a plain number, the other twenty a pair with a slash, so both
      // forms of cell are built and totalled.
      for (int s = 0; s < kSizes; ++s) values.mapSizes[SizeName(s)] = s % 3 ? u"3/10" : u"12";
      BuildMatrixRow(values, FALSE, rows[r]);
    }
    int sum = 0;
    for (const auto& [key, row] : rows) sum += MatrixRowTotal(row);
    // Both totals go into the value handed over, so the compiler can't drop either calculation.
    benchmark::DoNotOptimize(sum + MatrixTotalPieces(rows));
  }
}
BENCHMARK(BM_BuildRowsAndTotals)->Unit(benchmark::kMillisecond);

void BM_PastePieces(benchmark::State& state) {
  CString text;
  for (int s = 0; s < kSizes; ++s) text += (s ? u"\t" : u"") + SizeName(s);
  for (int r = 0; r < kRows; ++r) {
    // The line break goes before each row and the tab before each cell but the first, so the text
    // has no empty last line or leading cell.
    text += u"\r\n";
    for (int s = 0; s < kSizes; ++s) text += s ? u"\t7" : u"7";
  }
  for (auto _ : state) {
    // Declared inside the loop so that each paste starts with an empty size set.
    MatrixSizeSet sizes;
    const GridTableMap rows = PastePiecesRows(SplitClipboardTable(text), sizes, FALSE);
    benchmark::DoNotOptimize(MatrixTotalPieces(rows));
  }
}
BENCHMARK(BM_PastePieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
