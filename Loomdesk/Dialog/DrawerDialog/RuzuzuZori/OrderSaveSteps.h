// The steps of the order save that need no matrix: the style and batch
// duplicate check, the totals and ticketed pieces, the added-piece records of
// a grown order, the header reload after a save and the yarn weights rebuilt
// from the colour rows, shares, size factors and loss.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "CString.h"
#include "DBAddJianshuRecords.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"

class CWnd;

// Style number and batch number as typed, and as the order was loaded.
struct CStyleBatch {
  CString style;
  CString batch;
  CString loadedStyle;
  CString loadedBatch;
};

// FALSE when an order of the style with that plain serial batch number exists
// and the user does not go on. Unchanged values (editing) and batch numbers
// that are empty or hold "-" or "." are not asked about.
BOOL CheckStyleBatch(BOOL editing, const CStyleBatch& values);
// The sum of nQuantity (0 for null).
int SumQuantities(const CDBWeavingOrderDetailList* cells);
// The pieces already ticketed: the first reply that parses decides (its
// "HasBarCodeCount" when above 0); 0 without cells or replies.
int GetTicketedPieces(const CDBWeavingOrderDetailList* cells);
// Appends a record for every new cell (group above lastLoadedGroup, "新增")
// and for every cell grown over its loaded cell of the same group and size
// (the difference, "追加"); the cell's remark is the reason when it has one.
void BuildAddedPieces(const CDBWeavingOrderDetailList& current, const CDBWeavingOrderDetailList& loaded,
                      int lastLoadedGroup, CDBAddJianshuRecordsList& added);
// Fills the header from the service's record of that id; unchanged on a refusal or no reply.
void ReloadOrderHeader(int orderId, CDBWeavingOrderRd& header);

// The dye lots in stock for one yarn colour number.
using DyeLotsInStock = std::function<std::vector<CString>(const CString& colour)>;

// The yarn weights per colour row, colour and size from the rows' cells, the
// shares, the size factors (base size 1) and the loss, into `weights`;
// nothing in multi-size mode. Each match colour's dye lot is the first of the
// row's match dye lots in stock, asked once per distinct match colour; none
// without a lookup.
void RecalcYarnWeights(const CDBWeavingOrderDetailList& colorRows, const CDBWeavingOrderBase& base,
                       const CDBWeavingOrderColorScaleList& scales, int multiSizeMode,
                       const std::map<CString, float>& sizeFactors, const DyeLotsInStock& dyeLots,
                       CDBWeavingOrderColorScaleWeightList& weights);
