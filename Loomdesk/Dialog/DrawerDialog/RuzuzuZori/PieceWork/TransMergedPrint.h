// The prints of the merged send/receive views, from the checked rows' cell texts: by order (one
// data set per worker), by style and colour, by style and worker, by style, and by style, colour
// and worker regrouped by size.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "GridRowCell.h"
#include "TransPrintSource.h"

// The merge views of the record search, in the order of its merge flags.
enum class TransMergeLayout { kOrder = 1, kStyleColour, kStyleStaff, kStyle, kStyleColourStaff };

// The data sets of the layout: the order layout one per worker id in order of first appearance
// (rows without a worker id cell in none), the others one. A set that fails to build is named
// in the failures and left out.
TransPrintSets BuildTransMergedDataSets(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups);

// The merged prints of one page, kept between prints: a print writes its data sets into the
// room of the sets of the print before, so that it writes into memory already in use.
class TransMergedPrint {
 public:
  // The data sets of the layout, as BuildTransMergedDataSets gives them; they stand until the
  // next print.
  TransPrintSets& Build(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups);

 private:
  void Fill(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups);
  // The room of the print before's texts for the next set, empty when it had fewer sets.
  std::u16string NextRoom();

  TransPrintSets sets_;
  std::vector<std::u16string> room_;  // the print before's texts
  std::size_t roomUsed_ = 0;
};
