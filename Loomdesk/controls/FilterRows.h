// The row filter of the search boxes and pick lists (defined with the search edits).
#pragma once

#include "GridRowCell.h"

// The rows of `source` whose cell under `field`, lower-cased, matches the
// keyword (MatchKeyword), copied under the keys 0, 1, 2, ... in ascending key
// order; rows without that cell are dropped. An empty keyword copies every
// row unchanged. Returns `result`.
GridTableMap& FilterRowsByText(GridTableMap& result, const CString& keyword, const CString& field,
                               const GridTableMap& source);
