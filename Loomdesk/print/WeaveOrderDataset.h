// The print data set of one processing order for the order-sheet templates ("Rpts\发织单\"):
// the heading 主表, one 子表 row per colour group, 本厂信息, 物料信息 and the size chart
// (部位尺寸数据, 部位尺寸子表detail).
#pragma once

#include <list>

#include "CString.h"

class CDBFactoryListData;

// Fetches the order's header, cells, material report, pictures (downloaded into the order's
// picture folder) and size chart and writes the six tables. `sizeNames` is the size dictionary;
// an empty one is filled from the service first. The shared colour-number and staff lists are
// read as they stand. No failed request stops the build: missing records give empty columns.
CString BuildWeaveOrderDataset(std::list<CString>& sizeNames, const CString& orderCode,
                               const CDBFactoryListData* factory);
