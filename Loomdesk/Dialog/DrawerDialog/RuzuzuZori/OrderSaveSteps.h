// The steps of the order save that need no matrix: the style and batch
// duplicate check, the totals and ticketed pieces, the added-piece records of
// a grown order, the header reload after a save and the yarn weights rebuilt
// from the colour rows, shares, size factors and loss.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "DBAddJianshuRecords.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "WeavSizeMgnData.h"

class CDBSizeSchemeInfoList;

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
// After a refused update: TRUE when the service holds a newer header than the page's copy of
// that version (someone saved the order since it was opened). FALSE when the versions agree,
// and when the header cannot be read.
BOOL IsStaleOrderCopy(int orderId, int copyVersion);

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

// The yarn shares against the first matrix row's main and match colour
// numbers: a one-colour order without shares gets its 100 % share, a changed
// main colour of a one-colour order moves its share; FALSE (a prompt shown)
// for a missing main colour, for several colours with a weight per piece but
// no shares, and for shares that no longer fit the colours.
BOOL CheckYarnShares(const CString& mainColour, const CString& matchColours, double perWeight,
                     CDBWeavingOrderColorScaleList& scales);

// A chart without rows gets the rows of the factory's scheme "默认方案" from
// `schemeRows`, and the order's sizes that scheme lacks get rows of 0 for
// each of its positions.
void ApplyDefaultSizeScheme(CWeavSizeMgnData& chart, const CDBSizeSchemeInfoList& schemeRows,
                            const std::set<CString>& orderSizes, int orderId);
// The same with the scheme rows asked of the service (none on a failure).
void ApplyDefaultSizeScheme(CWeavSizeMgnData& chart, const std::set<CString>& orderSizes, int orderId);
