// The yarn pages' colour rows of an order with their current stock: the order's colour numbers
// (main and match colours of its lines) and, per colour number, the colour record and the stock
// of its first lot.
#pragma once

#include <vector>

#include "CString.h"
#include "GridRowCell.h"

// One colour number of an order, with the dye lot and colour name its lines give.
struct CYarnColourEntry {
  CString cColorName;
  CString cColorCylinder;
  CString cColorInfo;
};

// The items of a comma list, full-width commas read as commas, each trimmed; empty items kept,
// so that two lists pair by position.
std::vector<CString> SplitCommaList(const CString& text);

// Fills an empty `colours` from the order's lines (nothing for an empty order), then adds one
// row per colour record whose number is in the list (every record for an empty order) under
// the keys 0, 1, 2 ... of `rows`, each with the stock of the first stock row of its number.
void QueryYarnStockForRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours);

// The service's "纸筒重量" each time it is asked, 0 when it has none.
double YarnTubeWeightSetting();

// The supplier a yarn record names: a yarn supplier's (纱线厂家) name or code gives its code and
// name; any other text stays as the name, without a code. The shared supplier list is read.
void ResolveYarnSupplier(CString text, CString& code, CString& name);

// What a colour number gives a yarn record: the texts and price of its colour record, else the
// colour name the order's colours give it (nothing for an empty number).
struct CYarnColourTexts {
  CString cColorInfo;
  CString cShazhi;
  CString cChengfen;
  CString cYarnFactory;  // the supplier's code
  CString cYarnFactoryName;
  CString cLocation;
  double fUnitPrice = 0.0;
  BOOL bFound = FALSE;  // the colour record was found
};
CYarnColourTexts YarnColourTexts(const CString& colour, const std::vector<CYarnColourEntry>& colours);
