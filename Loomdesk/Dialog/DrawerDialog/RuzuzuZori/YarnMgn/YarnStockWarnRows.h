// The rows of 生产库存预警 from the service's report: per colour number its stock, the yarn the
// orders in production are still expected to use and the expected shortfall.
#pragma once

#include "CString.h"
#include "GridRowCell.h"

class CStandardResult;

// "%.4f" of the number; every figure passes through that text before it is used again.
CString YarnWarnText(double value);
// The five cells of one element: 库存 S, 纱线预计生产用量 U = all - used, 库存预计不足量 U - S.
void YarnWarnRow(GridRowMap& row, const CString& colour, const CString& name, double stock, double all, double used);
// One row per element of the parsed reply's data, keyed 0, 1, 2 ... in reply order; none when
// the reply is no parsed array.
GridTableMap YarnWarnRows(const CStandardResult& reply);
