// The print data set of the batch send/receive page: one 收发明细 per colour row entered for
// the current order with its sizes, one 纱线明细 per yarn row when yarn goes with the work, the
// own factory's phone and the worker, process and direction.
#pragma once

#include <vector>

#include "CString.h"
#include "MultiForChild.h"

// One element of the service's yarn requirement of an order.
struct YarnRequirement {
  CString cSehao;
  double fYuji = 0.0;   // the order's need of the colour number
  double fLeiji = 0.0;  // issued so far
};

struct MultiPrintInput {
  CString order;
  const OrderInputData* input = nullptr;  // the order's kept input; null: none
  std::vector<CString> sizes;             // the listed sizes, in print order
  BOOL inputWeight = TRUE;
  BOOL withYarn = FALSE;             // yarn entry on and a piece-work process
  const YarnRowMap* yarn = nullptr;  // the order's kept yarn rows
  // As the service listed it; a colour number listed again keeps its first values.
  std::vector<YarnRequirement> requirement;
  CString phone, worker, process;
  int mode = 0;  // 0 send, 1 receive
};

// The sizes of the size dictionary's order that the order has (exact text).
std::vector<CString> MultiPrintSizes(const std::vector<CString>& dictionary, const std::vector<CString>& orderSizes);
// The data set text ("NewDataSet" under its declaration, four-blank indent).
CString BuildMultiPrintDataSet(const MultiPrintInput& in);
