// What an order (or one of its bundle tickets) needs of each colour number, what was drawn for it
// less what came back, and the colour's stock: the figures the yarn issue page checks an issue
// against.
#pragma once

#include <vector>

#include "CString.h"

struct CYarnRecipientsNeed {
  CString cColorName;
  CString cColorInfo;
  double fWeightAll = 0.0;         // the order's need of the colour
  double fWeightBarcode = 0.0;     // the ticket's need (0 without a ticket)
  double fWeightRecipients = 0.0;  // drawn less returned (on the ticket when one is given)
  double fStockWeight = 0.0;       // the colour's stock over its lots

  // One element per colour number of the order; FALSE (none) when no reply came or the service
  // refused.
  static BOOL RequestForOrder(const CString& order, const CString& barcode, std::vector<CYarnRecipientsNeed>& needs);
};
