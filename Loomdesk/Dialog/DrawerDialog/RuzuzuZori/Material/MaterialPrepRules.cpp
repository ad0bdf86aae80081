/*
 * Carries material preparation from database records to grid cells and from there to bookings and
 * print data, without touching a widget. Records become MaterialPrepRow values, MaterialRowsToShow
 * filters or merges them, and MaterialGridRows writes them as formatted text. From then on the
 * cell text is the data: the functions that take a GridTableMap find cells by field name and parse
 * their numbers again. A new colour total comes back as a list of cell writes for the caller to
 * apply, since the map itself is read-only here.
 */
#include "MaterialPrepRules.h"

#include <tinyxml.h>

#include <cstdlib>
#include <set>

#include "DBMaterialPreparation.h"
#include "DBViewWeavingOrder.h"
#include "DBYarnMgnRecord.h"
#include "PrintDataSet.h"

namespace {

// Later steps parse this text again, so they see a weight only to its fourth decimal.
CString Text4(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

CString Text2(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

// A missing cell reads as empty text, which lets merged rows without CODE and KUANHAO pass through
// the same code as ordinary rows.
CString CellOf(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

}  // namespace

// A leading number counts even when other text follows it: "12.5 kg" gives 12.5.
double MaterialNumber(const CString& text) { return _wtof(text); }

// Calculate runs on the caller's own record, hence the non-const reference, and must come before
// the copying so that the row takes the figures as it leaves them.
MaterialPrepRow MaterialRowFromRecord(CDBMaterialPreparationData& record) {
  record.Calculate();
  MaterialPrepRow row;
  row.cWeaveOrder = record.cWeaveOrder;
  row.cKuanhao = record.cKuanhao;
  row.cColorName = record.cColorName;
  row.cColorInfo = record.cColorInfo;
  row.cCylinder = record.cCylinder;
  row.cLocation = record.cLocation;
  row.fWeightAll = record.fWeightAll;
  row.fStockWeight = record.fStockWeight;
  // The names differ here: the record's need weight becomes the row's open weight, which the grid
  // later shows as UseNum.
  row.fOpenWeight = record.fNeedWeight;
  row.fWeightUsed = record.fWeightUsed;
  row.fBuyWeight = record.fBuyWeight;
  row.fUnitPrice = record.fUnitPrice;
  row.fTotalPrice = record.fTotalPrice;
  return row;
}

// Needs add up over all rows, but stock belongs to a dye lot and may be repeated on several rows.
// Three rows of one colour with lots A, A and B and stocks 5, 5 and 3 give a stock of 5 + 3 = 8,
// while their three needs are all summed.
std::vector<MaterialPrepRow> MergeMaterialRows(const std::vector<MaterialPrepRow>& rows) {
  std::map<CString, MaterialPrepRow> merged;
  std::map<CString, std::set<CString>> lots;  // the dye lots whose stock a merged row holds
  for (const MaterialPrepRow& row : rows) {
    // try_emplace leaves an existing entry alone, so the first row of a colour seeds the merged
    // row and keeps its price, lot and place.
    auto [it, made] = merged.try_emplace(row.cColorName, row);
    MaterialPrepRow& into = it->second;
    if (made) {
      // The merged row may stand for several orders, so the first one's order and style must not
      // stay on it.
      into.cWeaveOrder.Empty();
      into.cKuanhao.Empty();
      lots[row.cColorName].insert(row.cCylinder);
      continue;
    }
    into.fWeightAll += row.fWeightAll;
    into.fOpenWeight += row.fOpenWeight;
    into.fBuyWeight += row.fBuyWeight;
    into.fWeightUsed += row.fWeightUsed;
    // The set's insert reports whether the lot is new for this colour; a lot seen before adds no
    // stock.
    if (lots[row.cColorName].insert(row.cCylinder).second) into.fStockWeight += row.fStockWeight;
  }
  std::vector<MaterialPrepRow> out;
  out.reserve(merged.size());
  for (auto& [colour, row] : merged) {
    // The total still held from the first row covers that row's weight alone, so it is worked out
    // again from the summed weight.
    row.fTotalPrice = row.fUnitPrice * row.fWeightAll;
    out.push_back(std::move(row));
  }
  return out;
}

std::vector<MaterialPrepRow> MaterialRowsToShow(const std::vector<MaterialPrepRow>& rows,
                                                const MaterialFillOptions& options) {
  std::vector<MaterialPrepRow> shown;
  if (options.merge) {
    // The merged rows are a temporary that lives until the loop ends, so moving them out costs no
    // copy. Mode and onlyNoStock play no part on this path.
    for (MaterialPrepRow& row : MergeMaterialRows(rows))
      if (options.showNoNeed || row.fBuyWeight != 0) shown.push_back(std::move(row));
    return shown;
  }
  for (const MaterialPrepRow& row : rows) {
    // Mode 0 judges a row by its quantity to buy, the other modes by its stock, and each ignores
    // the check box that belongs to the other.
    if (options.mode == 0 && !options.showNoNeed && row.fBuyWeight == 0) continue;
    if (options.mode != 0 && options.onlyNoStock && row.fStockWeight > 0) continue;
    shown.push_back(row);
  }
  return shown;
}

GridTableMap MaterialGridRows(const std::vector<MaterialPrepRow>& shown, bool merged) {
  GridTableMap rows;
  std::int64_t key = 0;
  for (const MaterialPrepRow& r : shown) {
    // Keys are given out in list order, so walking the map later meets the rows in the order
    // shown.
    GridRowMap& row = rows[key++];
    if (!merged) {
      GridRowSetCell(row, u"KUANHAO", r.cKuanhao);
      GridRowSetCell(row, u"CODE", r.cWeaveOrder);
    }
    GridRowSetCell(row, u"MainColor", r.cColorName);
    GridRowSetCell(row, u"ColorName", r.cColorInfo);
    // UseNum is the open need and TotalNum the whole need; keep the two apart when reading the
    // cells back.
    GridRowSetCell(row, u"UseNum", Text4(r.fOpenWeight));
    GridRowSetCell(row, u"UsedNum", Text4(r.fWeightUsed));
    GridRowSetCell(row, u"TotalNum", Text4(r.fWeightAll));
    GridRowSetCell(row, u"KuCunNum", Text4(r.fStockWeight));
    GridRowSetCell(row, u"NeedBuyNum", Text4(r.fBuyWeight));
    GridRowSetCell(row, u"YarnPrice", Text2(r.fUnitPrice));
    GridRowSetCell(row, u"BuyPrice", Text2(r.fUnitPrice * r.fBuyWeight));
    GridRowSetCell(row, u"TotalPrice", Text2(r.fUnitPrice * r.fWeightAll));
    // The actual purchase starts empty, and MaterialStockInLines passes the row over until this
    // cell holds a number above 0.
    GridRowSetCell(row, u"REAL_CG", CString());
    GridRowSetCell(row, u"GH", r.cCylinder);
    GridRowSetCell(row, u"CLR_LOCATION", r.cLocation);
    if (r.fBuyWeight <= 0 && r.fStockWeight > 0) GridRowResetCells(row, static_cast<int>(kMaterialCoveredColour));
  }
  return rows;
}

// Figures come back as rounded in the cells, weights to four decimals and the unit price to two.
// The total price is not read and stays 0; MergeMaterialRows works it out anew from price and
// weight.
std::vector<MaterialPrepRow> MaterialRowsFromGrid(const GridTableMap& rows) {
  std::vector<MaterialPrepRow> out;
  out.reserve(rows.size());
  for (const auto& [key, row] : rows) {
    MaterialPrepRow r;
    r.cColorName = CellOf(row, u"MainColor");
    r.cColorInfo = CellOf(row, u"ColorName");
    r.fOpenWeight = MaterialNumber(CellOf(row, u"UseNum"));
    r.fWeightUsed = MaterialNumber(CellOf(row, u"UsedNum"));
    r.fWeightAll = MaterialNumber(CellOf(row, u"TotalNum"));
    r.fStockWeight = MaterialNumber(CellOf(row, u"KuCunNum"));
    r.fBuyWeight = MaterialNumber(CellOf(row, u"NeedBuyNum"));
    r.fUnitPrice = MaterialNumber(CellOf(row, u"YarnPrice"));
    r.cCylinder = CellOf(row, u"GH");
    r.cLocation = CellOf(row, u"CLR_LOCATION");
    out.push_back(std::move(r));
  }
  return out;
}

// Each matching row is worked out by itself, because used yarn, stock and price are its own. With
// a total of 10, 4 used, 2.5 in stock and a price of 30, the open need is 6.0000, the quantity to
// buy 3.5000, the total price 300.0000 and the buying price 105.0000.
std::vector<MaterialCellWrite> MaterialColourTotalWrites(const GridTableMap& rows, const CString& colour,
                                                         const CString& name, const CString& lot, double total) {
  std::vector<MaterialCellWrite> writes;
  for (const auto& [key, row] : rows) {
    // Colour number, name and dye lot must all match exactly; another lot of the same colour keeps
    // its total.
    if (CellOf(row, u"MainColor") != colour || CellOf(row, u"ColorName") != name || CellOf(row, u"GH") != lot) continue;
    const double price = MaterialNumber(CellOf(row, u"YarnPrice"));
    double open = total - MaterialNumber(CellOf(row, u"UsedNum"));
    // When more yarn is used than the new total asks for, nothing is left open.
    if (open < 0) open = 0;
    const CString useText = Text4(open);
    // The subtraction starts from the rounded text rather than from the raw value, so that the
    // quantity to buy agrees with the UseNum cell written beside it.
    double buy = MaterialNumber(useText) - MaterialNumber(CellOf(row, u"KuCunNum"));
    const CString buyText = buy < 0 ? CString(u"0.0000") : Text4(buy);
    writes.push_back({key, u"TotalNum", Text4(total)});
    writes.push_back({key, u"UseNum", useText});
    writes.push_back({key, u"TotalPrice", Text4(price * total)});
    writes.push_back({key, u"NeedBuyNum", buyText});
    writes.push_back({key, u"BuyPrice", Text4(price * MaterialNumber(buyText))});
  }
  return writes;
}

CString MaterialBuyPrice(const GridRowMap& row) {
  return Text2(MaterialNumber(CellOf(row, u"REAL_CG")) * MaterialNumber(CellOf(row, u"YarnPrice")));
}

// Lines and keys are appended and neither list is cleared first. The booked keys follow the order
// of the added lines, so a caller can tell which grid rows were booked.
void MaterialStockInLines(const GridTableMap& rows, const std::map<CString, MaterialColourMaster>& master,
                          const CString& maker, const CString& factoryCode, CDBYarnMgnRecordList& lines,
                          std::vector<std::int64_t>* booked) {
  for (const auto& [key, row] : rows) {
    const CString bought = CellOf(row, u"REAL_CG");
    const double weight = MaterialNumber(bought);
    // An empty cell, a text that is no number, a zero and a negative weight all leave the row
    // without a line.
    if (bought.IsEmpty() || weight <= 0) continue;
    const double price = MaterialNumber(CellOf(row, u"YarnPrice"));
    CDBYarnMgnRecordData line;
    line.ID = 0;
    line.cWeaveCode = CellOf(row, u"CODE");
    line.cColorName = CellOf(row, u"MainColor");
    line.cColorCylinder = CellOf(row, u"GH");
    // A colour the master does not know still gets its line; supplier, composition and count then
    // keep the record's defaults.
    if (const auto it = master.find(line.cColorName); it != master.end()) {
      line.cYarnFactory = it->second.cYarnFactory;
      line.cChengfen = it->second.cChengfen;
      line.cShazhi = it->second.cShazhi;
    }
    line.fWeight = weight;
    line.cMaker = maker;
    line.cType = u"入库";
    line.cMemo = u"物料准备入库";
    line.cUCode = factoryCode;
    line.cColorInfo = CellOf(row, u"ColorName");
    line.fAmount = price * weight;
    line.fUnitPrice = price;
    lines.AddCopy(line);
    if (booked) booked->push_back(key);
  }
}

// These are the numbers MaterialPrintDataSet looks up in its order list. Merged rows have no CODE
// cell and add nothing.
std::vector<CString> MaterialPrintOrders(const GridTableMap& rows) {
  std::vector<CString> orders;
  for (const auto& [key, row] : rows)
    if (CString code = CellOf(row, u"CODE"); !code.IsEmpty()) orders.push_back(code);
  return orders;
}

CString MaterialPrintDataSet(const GridTableMap& rows, const CDBViewWeavingOrderList& orders) {
  // Pairs the element name in the print data with the grid field it is filled from; the elements
  // are written in this order.
  static const struct {
    const char16_t* element;
    const char16_t* field;
  } kCells[] = {
      {u"色号", u"MainColor"},
      {u"色名", u"ColorName"},
      {u"总量", u"TotalNum"},
      {u"库存", u"KuCunNum"},
      {u"生产所需用量", u"UseNum"},
      {u"需采购量", u"NeedBuyNum"},
      {u"纱线单价", u"YarnPrice"},
      {u"采购价格", u"BuyPrice"},
      {u"总价格", u"TotalPrice"},
      {u"实际采购量", u"REAL_CG"},
      {u"缸号", u"GH"},
  };
  TiXmlDocument document;
  TiXmlElement* root = MakePrintDataSetDocument(document);
  for (const auto& [key, row] : rows) {
    TiXmlElement* element = AddDataSetRow(root, "主表");
    // A cell the row lacks gives no element at all, whereas the four order elements below are
    // written for every row, empty if need be.
    for (const auto& cell : kCells)
      if (const auto it = row.find(cell.field); it != row.end())
        AddXmlTextElement(cell.element, it->second.m_strText, element);
    const CDBViewWeavingOrderData* order = orders.FindByWeaveOrder(CellOf(row, u"CODE"));
    AddXmlTextElement(u"加工单号", order ? order->cWeaveOrder : CString(), element);
    AddXmlTextElement(u"客户名称", order ? order->cCusName : CString(), element);
    AddXmlTextElement(u"款号", order ? order->cKuanhao : CString(), element);
    AddXmlTextElement(u"订单创建时间", order ? order->dRecordDate : CString(), element);
  }
  return PrintDataSetText(document);
}
