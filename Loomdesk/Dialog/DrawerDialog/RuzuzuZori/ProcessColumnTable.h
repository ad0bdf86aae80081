// The table of a schedule grid whose columns follow the processes: the key's own columns, then
// four columns for each process (sent, received, not sent, not received), then the user's layout
// of the key's file (width, sum type, shown, editable, lock, search type, filter) over every
// column of the same field id, so that the user's process columns keep their layout while their
// order follows the process list.
#pragma once

#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "TableKeys.h"

// The four column names of a process: sent, received, not sent, not received.
std::vector<CString> ProcessColumnNames(const CString& process);

// The four columns of every process of the service's list, in its order.
std::vector<CString> RequestProcessColumns();

// Each process column is made as `like` (its id, caption and index aside).
tag_GridCtrl_TableAtrri ProcessColumnTableAttr(CTableKey key, const std::vector<CString>& processColumns,
                                               const tag_GridCtrl_FieldData& like);
