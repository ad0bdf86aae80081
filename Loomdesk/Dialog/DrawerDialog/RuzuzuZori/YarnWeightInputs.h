// What the yarn weights of an order are worked out from: the pieces, colour numbers, dye lots and
// gram weight of each matrix row, the yarn shares and the weight settings. Two equal keys give
// the same weights, so an order saved without a change to any of them keeps its stored weights.
#pragma once

#include "CString.h"
#include "DBWeavingOrderColorScale.h"
#include "GridRowCell.h"

// The key of the rows (rows without pieces left out, as the save leaves them out), shares and
// settings; remarks and colour texts are not part of it.
CString YarnWeightInputsKey(const GridTableMap& rows, const CDBWeavingOrderBase& base,
                            const CDBWeavingOrderColorScaleList& scales, int multiSizeMode);
