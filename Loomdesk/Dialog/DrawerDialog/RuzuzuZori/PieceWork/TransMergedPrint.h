// The prints of the merged send/receive views, from the checked rows' cell texts: by order (one
// data set per worker), by style and colour, by style and worker, by style, and by style, colour
// and worker regrouped by size.
#pragma once

#include "GridRowCell.h"
#include "TransPrintSource.h"

// The merge views of the record search, in the order of its merge flags.
enum class TransMergeLayout { kOrder = 1, kStyleColour, kStyleStaff, kStyle, kStyleColourStaff };

// The data sets of the layout: the order layout one per worker id in order of first appearance
// (rows without a worker id cell in none), the others one. A set that fails to build is named
// in the failures and left out.
TransPrintSets BuildTransMergedDataSets(TransMergeLayout layout, const GridTableMap& rows, TransPrintLookups& lookups);
