#pragma once
// How a line of a stock row's detail counts in the row's pieces: stock-ins and returns add,
// stock-outs take, shipments (listed with them) move nothing, the goods leaving by a stock-out.

#include "CString.h"

inline int StockSign(const CString& type) {
  if (type == u"CK") return -1;
  return type == u"FH" ? 0 : 1;
}
