// The program's field names per table index: the workbook import dialogs list
// there the fields they fill, the field settings dialog reads them, and the
// order entry page leaves the names of index 0 out of its header.
#pragma once

#include <map>
#include <vector>

#include "CString.h"

// The program-wide map, created on first use.
std::map<int, std::vector<CString>>& GetTableIndexFieldNames();
// TRUE when the name (ignoring case) is listed under the table index.
BOOL IsTableIndexField(int tableIndex, const CString& fieldName);
