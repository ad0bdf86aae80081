// The colour-group table 色码信息表 (style key "XML_COLSCALE_GRID2") of the material window and the
// colour proportions dialog: seven fixed columns, a weight and a share column per order size in
// dictionary order under one "重量" header item, and each group's name merged over its rows.
#pragma once

#include <set>
#include <utility>
#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "TableKeys.h"

class CDlgBCGGrid;

inline constexpr CTableKey kColourGroupTableKey = tablekey::XML_COLSCALE_GRID2;

// The fixed columns from 1 and the size pairs after them (editable: the share, loss and weight
// cells take input); the grid columns of the pairs go into `weightColumns`. The next free index.
int AddColourGroupColumns(tag_GridCtrl_TableAtrri& attr, const std::vector<CString>& sizeOrder,
                          const std::set<CString>& sizes, bool editable, std::vector<int>& weightColumns);
// Two header lines with "重量" over the size pairs; `linesWithoutSizes` lines when there are none.
void ApplyWeightHeader(CDlgBCGGrid& panel, const std::vector<int>& weightColumns, int linesWithoutSizes);
// The group column merged from each range's first row to its last (ranges of one row stay).
void MergeColourGroups(CDlgBCGGrid& panel, const std::vector<std::pair<int, int>>& ranges);
