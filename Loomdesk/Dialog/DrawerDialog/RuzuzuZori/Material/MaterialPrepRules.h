// The rules of 物料准备 that are no widget: the rows of the preparation report, which of them
// the grid shows and how 合并同色号 folds them, the cells of a row, a colour's new yarn total, the
// stock-in lines of the actual purchase and the print data set.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"
#include "MaterialPanel.h"
#include "Types.h"

class CDBMaterialPreparationData;
class CDBViewWeavingOrderList;
class CDBYarnMgnRecordList;

// One row of material preparation; weights in kg.
struct MaterialPrepRow {
  CString cWeaveOrder;
  CString cKuanhao;
  CString cColorName;  // colour number
  CString cColorInfo;  // colour name
  CString cCylinder;   // dye lot
  CString cLocation;
  double fWeightAll = 0;
  double fStockWeight = 0;
  double fOpenWeight = 0;  // fWeightAll - fWeightUsed, not below 0
  double fWeightUsed = 0;
  double fBuyWeight = 0;  // the open need beyond the stock
  double fUnitPrice = 0;
  double fTotalPrice = 0;  // fUnitPrice x fWeightAll
};

// The record after Calculate, as a row.
MaterialPrepRow MaterialRowFromRecord(CDBMaterialPreparationData& record);

// The check boxes and the mode a grid fill reads.
struct MaterialFillOptions {
  int mode = 0;
  bool showNoNeed = false;   // 显示无需采购物料
  bool merge = false;        // 合并同色号
  bool onlyNoStock = false;  // 仅显示无库存
};

// 合并同色号: one row per colour number, in colour-number order (ordinal). A merged row sums the
// whole need, open need, quantity to buy and used yarn of all its rows and the stock of each of
// its dye lots once; unit price, dye lot, place and colour name are the first row's; no order or
// style.
std::vector<MaterialPrepRow> MergeMaterialRows(const std::vector<MaterialPrepRow>& rows);

// The rows the grid shows, in order: without merge, mode 0 drops the rows with nothing to buy
// unless showNoNeed, modes 1 and 2 drop the rows with stock while onlyNoStock; with merge the
// merged rows, without those with nothing to buy unless showNoNeed.
std::vector<MaterialPrepRow> MaterialRowsToShow(const std::vector<MaterialPrepRow>& rows,
                                                const MaterialFillOptions& options);

// The highlight of a row with nothing to buy and stock above 0.
inline constexpr COLORREF kMaterialCoveredColour = RGB(133, 192, 151);

// The grid's data map of the shown rows, keyed 0, 1, 2 ...: the cells of the column table
// (without CODE and KUANHAO when merged), REAL_CG empty, covered rows highlighted.
GridTableMap MaterialGridRows(const std::vector<MaterialPrepRow>& shown, bool merged);

// The rows the grid shows read back from their cells (for 合并同色号 over the filtered grid):
// order and style empty, texts that are no number read as 0.
std::vector<MaterialPrepRow> MaterialRowsFromGrid(const GridTableMap& rows);

// One cell write of a row.
struct MaterialCellWrite {
  std::int64_t row = 0;
  CString field;
  CString text;
};

// UpdateColorRow: the writes that give every row of that colour number, name and dye lot the new
// whole need (TotalNum), the open need less the used yarn (UseNum, not below 0), the total price,
// the quantity to buy beyond the stock (not below 0) and its price, four decimals each.
std::vector<MaterialCellWrite> MaterialColourTotalWrites(const GridTableMap& rows, const CString& colour,
                                                         const CString& name, const CString& lot, double total);

// A grid text as a number; 0 for a text that is none.
double MaterialNumber(const CString& text);
// "%.2f" of actual purchase x unit price (0.00 for an empty purchase).
CString MaterialBuyPrice(const GridRowMap& row);

// Of every row in key order whose actual purchase (REAL_CG) is above 0, a stock-in line (入库,
// 物料准备入库) with the colour master's supplier, composition and count of its colour number.
struct MaterialColourMaster {
  CString cYarnFactory;
  CString cChengfen;
  CString cShazhi;
};
void MaterialStockInLines(const GridTableMap& rows, const std::map<CString, MaterialColourMaster>& master,
                          const CString& maker, const CString& factoryCode, CDBYarnMgnRecordList& lines,
                          std::vector<std::int64_t>* booked);

// The order numbers (CODE) of the rows in row order, empty ones left out, duplicates kept.
std::vector<CString> MaterialPrintOrders(const GridTableMap& rows);
// The print data set: one "主表" per row in key order with its cells and its order's number,
// customer, style and creation date (empty when the row has no order or the order is unknown).
CString MaterialPrintDataSet(const GridTableMap& rows, const CDBViewWeavingOrderList& orders);
