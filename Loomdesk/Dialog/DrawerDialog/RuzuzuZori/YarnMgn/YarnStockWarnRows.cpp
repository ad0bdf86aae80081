/*
 * Turns each element of the service's parsed reply into one grid row, every weight passing through
 * the same four-decimal text before it is subtracted.
 */
#include "YarnStockWarnRows.h"

#include "StandardResult.h"

CString YarnWarnText(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

void YarnWarnRow(GridRowMap& row, const CString& colour, const CString& name, double stock, double all, double used) {
  const CString stockText = YarnWarnText(stock);
  // Subtracting the rounded texts keeps the row consistent with four-decimal figures: all 12.34567
  // and used 2.1 give 12.3457 - 2.1000 = 10.2457, and a stock of 4 then leaves 6.2457 short.
  const CString usage = YarnWarnText(_wtof(YarnWarnText(all)) - _wtof(YarnWarnText(used)));
  GridRowSetCell(row, u"cColorName", colour);
  GridRowSetCell(row, u"cColorInfo", name);
  GridRowSetCell(row, u"fStockWeight", stockText);
  GridRowSetCell(row, u"fYarnUsage", usage);
  GridRowSetCell(row, u"fExpectYarnStock", YarnWarnText(_wtof(usage) - _wtof(stockText)));
}

GridTableMap YarnWarnRows(const CStandardResult& reply) {
  GridTableMap rows;
  const int count = reply.GetDataArray();
  for (int i = 0; i < count; ++i)
    YarnWarnRow(rows[i], reply.GetItemString(i, u"cColorName"), reply.GetItemString(i, u"cColorInfo"),
                reply.GetItemDouble(i, u"fStockWeight"), reply.GetItemDouble(i, u"fWeightAll"),
                reply.GetItemDouble(i, u"fWeightUsed"));
  return rows;
}
