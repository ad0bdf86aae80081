// The yarn pages' colour rows of an order with their current stock: the order's colour numbers
// (main and match colours of its lines) and, per colour number, the colour record and the stock
// of its first lot; the stock check of outgoing rows and the current stock of a batch row.
#pragma once

#include <functional>
#include <vector>

#include "CString.h"
#include "DBYarnStockRecord.h"
#include "GridRowCell.h"

class CDBColorInfoDataList;
class CDBMaterialCusMgnData;
class CDBMaterialCusMgnList;
class CDBWeavingOrderDetailList;
class CDlgBCGGrid;

// One colour number of an order, with the dye lot and colour name its lines give.
struct CYarnColourEntry {
  CString cColorName;
  CString cColorCylinder;
  CString cColorInfo;
};

// The non-empty pieces between commas ("，" read as ","), not trimmed, appended to `pieces`; an
// empty text appends one empty piece, so that lists split side by side keep a place per entry.
void SplitCommaList(const CString& text, std::vector<CString>& pieces);

// Fills an empty `colours` from the order's lines (nothing for an empty order), then adds one
// row per colour record whose number is in the list (every record for an empty order) under
// the keys 0, 1, 2 ... of `rows`, each with the stock of the first stock row of its number.
void QueryYarnStockForRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours);
// The sale's rows: the same colour rows without a dye-lot cell, each colour number's stock the
// exact sum of its lots.
void QueryYarnSaleStockRows(GridTableMap& rows, const CString& order, std::vector<CYarnColourEntry>& colours);
// Its last step: each colour number's stock entries summed into the first row of that number.
void PlaceSaleStockSums(GridTableMap& rows, const CDBYarnStockRecordsList& stock);

// The steps of QueryYarnStockForRows on what the service gave.
// The colours of the order's lines, main colour then match colours, added to `colours`; a known
// colour number only gets the dye lot and colour name it lacked.
void AddOrderColours(const CDBWeavingOrderDetailList& lines, std::vector<CYarnColourEntry>& colours);
// One row per master record (only those of `colours` when `onlyListed`), stock "0.0000" and no
// lot; the colour numbers joined by "," for the stock request.
CString AddColourMasterRows(GridTableMap& rows, const CDBColorInfoDataList& master, bool onlyListed,
                            const std::vector<CYarnColourEntry>& colours);
// Each stock entry, in order, goes to the first row of its colour number still open ("0.0000"
// without a lot); an entry with no open row left is dropped.
void PlaceStockEntries(GridTableMap& rows, const CDBYarnStockRecordsList& stock);

// Fills every pair's stock; FALSE when the stock could not be had.
using YarnStockFill = std::function<BOOL(YarnStockWeightMap&)>;
// Whether the stock of every colour number and dye lot covers the weights of the rows (cells
// cColorName, cColorCylinder, fWeight; weights of 0 or less and non-numbers left out). A
// shortage is told in one prompt, a failed request or a weighed row without colour number in a
// red tip; then FALSE.
BOOL CheckYarnStockForRows(const GridTableMap& rows);
BOOL CheckYarnStockForRows(const GridTableMap& rows, const YarnStockFill& fill);

// The batch pop-up's cell callback: a changed colour number gives its row the dye lots in stock
// (the first chosen) and the current stock, a changed dye lot the current stock. Always 0.
int FillRowStockFromService(CDlgBCGGrid* panel, int row, int column);

// The pickers' sources of the yarn entry pages, rows 0, 1, 2 ...; their number.
// The processing orders of the common list, asked with the factory's "加工单需要审核".
int LoadOrderPickerRows(GridTableMap& rows);
// The yarn mills (suppliers of type "纱线厂家"), the shared supplier list refreshed first.
int LoadYarnMillPickerRows(GridTableMap& rows);
// The yarn customers of type "纱线客户" not voided, the shared customer list refreshed first.
int LoadYarnCustomerPickerRows(GridTableMap& rows);
inline constexpr char16_t kYarnCustomerKind[] = u"纱线客户";
// The yarn customer (type "纱线客户") of the code; null for none or an empty code.
const CDBMaterialCusMgnData* YarnCustomerByCode(const CDBMaterialCusMgnList& customers, const CString& code);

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
