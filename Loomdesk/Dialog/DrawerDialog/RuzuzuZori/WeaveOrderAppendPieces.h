// Appending pieces to an entered order (追加件数): the matrix rows and columns the dialog shows,
// and the typed pieces added to the page's rows, to the order's loaded cells and to the
// appended-pieces records the save sends.
#pragma once

#include <vector>

#include "CString.h"
#include "DBAddJianshuRecords.h"
#include "DBWeavingOrderDetail.h"
#include "GridCtrlTableAttri.h"
#include "GridRowCell.h"

// Size columns editable, every column shown but the row total.
void PrepareAppendColumns(tag_GridCtrl_TableAtrri& attr);
// The rows with every size cell emptied (text and options); the other cells as they are.
GridTableMap PrepareAppendRows(const GridTableMap& rows);
// The size columns of the table in column order.
std::vector<CString> SizeColumnOrder(const tag_GridCtrl_TableAtrri& attr);

// Adds the pieces typed into `typed` to the page's rows, pairing the rows in order (the shorter
// map ends the walk). A size cell grows by a typed count above 0 (signed values: -4 and 2 give
// -2); anything else leaves it. A typed remark becomes the row's Marks and the reason of the
// row's records; without one the records take `reason`, or "追加" when that is empty too. One
// record per size, in `sizeOrder` (sizes not in it after, by text), is appended to `records`,
// and every loaded cell of the row's colours and that size grows by the same count.
// Returns the pieces appended.
int ApplyAppendedPieces(GridTableMap& pageRows, const GridTableMap& typed, const CString& reason,
                        const std::vector<CString>& sizeOrder, CDBAddJianshuRecordsList& records,
                        CDBWeavingOrderDetailList& loadedCells);

// One cell record per size of each colour row (its row number, six colours, size and count);
// returns the highest row number (-1 without rows).
int ExpandColorRowsToCells(const CDBWeavingOrderDetailList& colorRows, CDBWeavingOrderDetailList& cells);
