// 批量录入 of 原料出入库: the pop-up's columns and rows for an order, the check of the rows handed
// back (a stock-out against the stock), supplier names as codes, one record saved a row and,
// stocking in, the colour-number master kept in step.
#include <map>
#include <set>
#include <tuple>

#include "AppHelpers.h"
#include "DBColorInfo.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DBWeavingOrderDetail.h"
#include "DBYarnStockRecord.h"
#include "DlgYarnMgnMultiInput.h"
#include "DlgYarnRKorCK.h"
#include "GlobalSettingKeys.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "StringSplit.h"
#include "YarnBatchRows.h"

namespace {

constexpr const auto& kInOutOverStockSetting = globalkey::YarnOverStock;
constexpr char16_t kInOutMillKind[] = u"纱线厂家";
constexpr COLORREF kInOutBatchRed = RGB(255, 0, 0);
constexpr COLORREF kInOutBatchBlue = RGB(0, 0, 255);

// Weights are shown with four decimals, so 12.5 becomes 12.5000. The rows' weight and stock cells
// are all written through this, which keeps the two columns comparable by eye.
CString InOutKg(double value) {
  CString text;
  text.Format(u"%.4f", value);
  return text;
}

// The batch tables: which of stock-in, stock-out and sale has a column.
enum InOutBatchTableOf : unsigned { kInOutIn = 1, kInOutOut = 2, kInOutSale = 4, kInOutAll = 7 };

// One candidate column. The tables field is a bit mask of InOutBatchTableOf, so a column shared by
// stock-in and sale, say, would carry 1 | 4 = 5.
struct InOutBatchColumn {
  const char16_t* field;
  const char16_t* caption;
  int width;
  int editable;
  unsigned tables;
};

// The column set of an order's rows: a unit price stocking in; a sale's customer and money.
tag_GridCtrl_TableAtrri InOutBatchTable(unsigned of) {
  // The array order is the column order on screen. Stocking out takes the seven common columns,
  // stocking in adds the price for eight, and a sale adds customer, paid money and amount for ten.
  static constexpr InOutBatchColumn kColumns[] = {
      {u"YarnColorGroup", u"色组", 300, 0, kInOutAll}, {u"cColorName", u"色号", 150, 0, kInOutAll},
      {u"cColorInfo", u"颜色", 150, 0, kInOutAll},     {u"cColorCylinder", u"缸号", 150, 1, kInOutAll},
      {u"fUnitPrice", u"纱线单价", 150, 1, kInOutIn},  {u"cCkFactory", u"原料客户", 150, 1, kInOutSale},
      {u"fWeight", u"重量", 150, 1, kInOutAll},        {u"YarnCurrentStock", u"当前库存", 100, 0, kInOutAll},
      {u"cLocation", u"库位", 150, 1, kInOutAll},      {u"fPaidMoney", u"付款金额", 150, 1, kInOutSale},
      {u"fAmount", u"金额", 150, 1, kInOutSale}};
  tag_GridCtrl_TableAtrri table;
  int position = 0;
  for (const InOutBatchColumn& column : kColumns) {
    // The position advances only for columns that are kept, so the numbers have no gaps: the
    // weight is column 5 stocking out, and 6 stocking in or in a sale.
    if (!(column.tables & of)) continue;
    AddTableColumn(&table, ++position, column.field, column.caption, u"", u"", 1, column.editable, column.width, 1, 0,
                   0, 18, 0, 0, u"");
  }
  return table;
}

// The texts of the row's cells that a record takes, where the row has them; a sale's figures
// without a cell (or, for price and amount, without a value) are the input grid's.
void InOutRowIntoRecord(const GridRowMap& row, CDBYarnMgnRecordData& record, bool sale) {
  using R = CDBYarnMgnRecordData;
  // Field names paired with pointers to the record's members, so one loop copies them all. A
  // further text column needs only an entry here.
  static const std::pair<const char16_t*, CString R::*> kTexts[] = {{u"cColorName", &R::cColorName},
                                                                    {u"cColorCylinder", &R::cColorCylinder},
                                                                    {u"cColorInfo", &R::cColorInfo},
                                                                    {u"cChengfen", &R::cChengfen},
                                                                    {u"cShazhi", &R::cShazhi},
                                                                    {u"cYarnFactory", &R::cYarnFactory},
                                                                    {u"cMemo", &R::cMemo},
                                                                    {u"cUserDefine01", &R::cUserDefine01},
                                                                    {u"cUserDefine02", &R::cUserDefine02},
                                                                    {u"cUserDefine03", &R::cUserDefine03},
                                                                    {u"cUserDefine04", &R::cUserDefine04},
                                                                    {u"cUserDefine05", &R::cUserDefine05},
                                                                    {u"cUserDefine06", &R::cUserDefine06},
                                                                    {u"cUserDefine07", &R::cUserDefine07},
                                                                    {u"cUserDefine08", &R::cUserDefine08},
                                                                    {u"cUserDefine09", &R::cUserDefine09},
                                                                    {u"cUserDefine10", &R::cUserDefine10},
                                                                    {u"cLocation", &R::cLocation}};
  // A missing cell leaves what the record already holds from the input grid, while a cell that is
  // present but empty overwrites it with an empty text.
  for (const auto& [field, member] : kTexts)
    if (const auto cell = row.find(field); cell != row.end()) record.*member = cell->second.m_strText;
  // Outside a sale the figures come from the row alone and the input grid's price, weight and
  // amount are replaced. The amount is the row's own when it has such a cell, otherwise it is
  // worked out from the row's weight and unit price; the order's stock-in and stock-out columns
  // have no amount, so their rows take the second way.
  if (!sale) {
    record.fUnitPrice = BatchWeight(row, u"fUnitPrice").ToDouble();
    record.fWeight = BatchWeight(row, u"fWeight").ToDouble();
    record.fAmount = row.count(u"fAmount")
                         ? BatchWeight(row, u"fAmount").ToDouble()
                         : YarnAmountOf(BatchCell(row, u"fWeight"), BatchCell(row, u"fUnitPrice")).ToDouble();
    return;
  }
  // Kept before fUnitPrice is overwritten below, because the price and the amount must both fall
  // back on the same input grid price.
  const double pagePrice = record.fUnitPrice;
  if (row.count(u"fWeight")) record.fWeight = BatchWeight(row, u"fWeight").ToDouble();
  if (row.count(u"fPaidMoney")) record.fPaidMoney = BatchWeight(row, u"fPaidMoney").ToDouble();
  record.fUnitPrice = BatchRowPrice(row, pagePrice).ToDouble();
  record.fAmount = BatchRowAmount(row, pagePrice).ToDouble();
}

// The yarn customer a sale row names: its trimmed 原料客户 text; null for an empty text (the input
// grid's customer then) and for a name of no yarn customer (`unknown` then set).
const CDBMaterialCusMgnData* InOutRowCustomer(const GridRowMap& row, bool& unknown) {
  unknown = false;
  // Trim changes the string in place, so it works on a copy and the row's cell keeps its text.
  const CString name = CString(BatchCell(row, u"cCkFactory")).Trim();
  if (name.IsEmpty()) return nullptr;
  const CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
  const CDBMaterialCusMgnData* customer = customers ? customers->FindByNameAndType(name, kYarnCustomerKind) : nullptr;
  unknown = customer == nullptr;
  return customer;
}

// Supplier names of the rows as codes: a yarn mill's name gives its code; a yarn mill without a
// code is looked up by name among every supplier (the last of that name wins); any other text
// stays as typed.
class InOutSupplierCodes {
 public:
  // Reads all rows once and prepares two lookups: the exact cell text to the mill's code, and, for
  // mills whose code is empty, the trimmed name to the code of a supplier of that name. Without a
  // shared supplier list both stay empty and CodeOf returns each text unchanged.
  explicit InOutSupplierCodes(const GridTableMap& rows) {
    const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
    if (!suppliers) return;
    std::set<CString> remembered;
    for (const auto& [key, row] : rows) {
      const CString name = BatchCell(row, u"cYarnFactory");
      const CDBSupplierMgnData* mill = suppliers->FindByNameAndType(name, kInOutMillKind);
      if (!mill) continue;
      if (!mill->cSupplierCode.IsEmpty())
        m_codes[name] = mill->cSupplierCode;
      else
        remembered.insert(CString(name).Trim());
    }
    if (remembered.empty()) return;
    // A later supplier of the same name overwrites the earlier entry, which is what makes the last
    // one win. The loop is skipped when no mill lacked a code.
    for (int i = 0; i < suppliers->GetCount(); ++i)
      if (const CDBSupplierMgnData* supplier = suppliers->GetAtIndex(i);
          supplier && remembered.count(supplier->cSupplierName))
        m_byName[supplier->cSupplierName] = supplier->cSupplierCode;
  }
  // Tries the exact text first, then the trimmed name, and otherwise hands the text back. A result
  // equal to the input therefore means no different code was found, which SaveBatchRows relies on.
  CString CodeOf(const CString& text) const {
    if (const auto code = m_codes.find(text); code != m_codes.end()) return code->second;
    if (const auto byName = m_byName.find(CString(text).Trim()); byName != m_byName.end()) return byName->second;
    return text;
  }

 private:
  std::map<CString, CString> m_codes;
  std::map<CString, CString> m_byName;
};

}  // namespace

// Works in passes over the same rows: first the rows from the order's lines, then prices when
// stocking in, then dye lot choices, and last the stock. The stock pass looks up by colour number
// and lot, so it has to follow the pass that may fill in a lot.
void CDlgYarnRKorCK::BuildBatchRowsForOrder(tag_GridCtrl_TableAtrri& table, GridTableMap& rows,
                                            const CDBYarnMgnRecordData& record) {
  const bool stockIn = m_nMode == kStockIn;
  const bool sale = m_traits.customerRow;
  table = InOutBatchTable(sale ? kInOutSale : stockIn ? kInOutIn : kInOutOut);
  rows.clear();
  CDBWeavingOrderDetailList lines;
  lines.RequestDetail2(record.cWeaveCode, TRUE);
  const CString weight = InOutKg(record.fWeight);
  const CString stock = InOutKg(0.0);
  std::set<std::tuple<CString, CString, CString>> added;
  auto add = [&](const CString& group, const CString& colour, const CString& lot, const CString& info) {
    // The first row of a (group, colour, lot) triple wins. A repeat is dropped even when its
    // colour text differs.
    if (!added.emplace(group, colour, lot).second) return;
    GridRowMap row;
    GridRowSetCell(row, u"YarnColorGroup", group);
    GridRowSetCell(row, u"cColorName", colour);
    GridRowSetCell(row, u"cColorCylinder", lot, 0, sale ? 5 : 2);
    GridRowSetCell(row, u"cColorInfo", info);
    GridRowSetCell(row, u"fWeight", weight, 4);
    GridRowSetCell(row, u"YarnCurrentStock", stock, 4);
    if (sale) GridRowSetCell(row, u"cCkFactory", CString(), 0, 14);
    // Keys run from 1 in the order of adding, since the size is read before the new row goes in.
    rows.emplace(static_cast<std::int64_t>(rows.size()) + 1, std::move(row));
  };
  for (int i = 0; i < lines.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* line = lines.GetAtIndex(i);
    if (!line) continue;
    // The group joins the main colour and the whole matching list: main A with matches B,C gives
    // A+B,C. With no main colour the group is the matching list alone, without a leading plus.
    CString group = line->cMainClrName;
    if (!line->cMatchClrName.IsEmpty()) group += (group.IsEmpty() ? CString() : CString(u"+")) + line->cMatchClrName;
    // The main colour is added without a test for an empty name, unlike the matching colours
    // below. Such a row may be shown, but SaveBatchRows skips it if its colour number is still
    // empty.
    add(group, line->cMainClrName, line->cMainClrCylinder, line->cMainClrInfo);
    std::vector<CString> names, lots, infos;
    // Three parallel lists matched by position. With names A,B,C and lots 1,2 the third colour
    // gets an empty lot; the colour texts are treated alike.
    SplitByComma(line->cMatchClrName, names);
    SplitByComma(line->cMatchClrCylinder, lots);
    SplitByComma(line->cMatchClrInfo, infos);
    for (size_t k = 0; k < names.size(); ++k)
      if (!names[k].IsEmpty())
        add(group, names[k], k < lots.size() ? lots[k] : CString(), k < infos.size() ? infos[k] : CString());
  }
  if (stockIn) {
    // The price typed on the page is the default for each row. A price found for the colour number
    // replaces it, written with two decimals.
    const CString typed = GetInputGridValue(m_inputGrids[kStockIn].get(), u"fUnitPrice");
    for (auto& [key, row] : rows) {
      double price = 0.0;
      CString text = typed;
      if (CDBColorInfoData::RequestByNameFilter(price, BatchCell(row, u"cColorName"), 0)) text.Format(u"%.2f", price);
      GridRowSetCell(row, u"fUnitPrice", text, 2);
    }
  }
  // The dye lots in stock, asked once per colour number.
  std::map<CString, std::vector<CString>> lotsOf;
  for (const auto& [key, row] : rows) {
    const CString colour = BatchCell(row, u"cColorName");
    // Only an answer with lots is reused. A colour number that came back with none is asked for
    // again at its next row.
    if (lotsOf.count(colour) && !lotsOf[colour].empty()) continue;
    std::vector<CString> lots;
    CDBYarnStockRecordsList::RequestCylinders2(lots, colour);
    lotsOf[colour] = lots;
  }
  for (auto& [key, row] : rows) {
    const auto& lots = lotsOf[BatchCell(row, u"cColorName")];
    if (lots.empty()) continue;
    GridRowCell& cell = row[u"cColorCylinder"];
    // Read before SetOptions replaces the choices. The first lot in stock is filled in only where
    // the cell had neither choices nor a text, so a lot named by the order is kept.
    const bool hadChoices = cell.Options() && !cell.Options()->empty();
    cell.SetOptions(std::make_shared<std::vector<CString>>(lots));
    if (!hadChoices && cell.m_strText.IsEmpty()) cell.m_strText = lots.front();
  }
  // The first stock entry of the colour and lot gives the figure. When the request fails or finds
  // nothing, the cell keeps the 0.0000 set when the row was built.
  for (auto& [key, row] : rows) {
    CDBYarnStockRecordsList entries;
    if (entries.RequestByColorAndCylinder(BatchCell(row, u"cColorName"), BatchCell(row, u"cColorCylinder")) &&
        entries.GetCount() > 0)
      if (const CDBYarnStockRecordData* first = entries.GetAtIndex(0))
        row[u"YarnCurrentStock"].m_strText = InOutKg(first->fStockWeight);
  }
}

// Reads the input grid into m_record, shows the pop-up and repeats it until the rows pass the
// check or the user cancels. Nothing is stored before SaveBatchRows, so cancelling at any round
// leaves no trace in the stock.
void CDlgYarnRKorCK::OnBatchEntry() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  // Must come first: the order number and the weight that the preset rows start from are taken
  // from m_record.
  ExchangeRecordAndInputGrid(m_record, grid, 0);
  const bool stockIn = m_nMode == kStockIn;
  CDlgYarnMgnMultiInput dialog(nullptr);
  dialog.SetGridBackColour(m_traits.batchColour[m_nMode]);
  dialog.SetAllowAddDelete(TRUE);
  dialog.SetMode(m_traits.batchMode[m_nMode]);
  dialog.SetTitle(CString(u"纱线批量") + m_traits.typeOfMode[m_nMode]);
  // Without an order number the pop-up gets no preset columns or rows from here.
  if (!m_record.cWeaveCode.IsEmpty()) {
    tag_GridCtrl_TableAtrri table;
    GridTableMap rows;
    BuildBatchRowsForOrder(table, rows, m_record);
    dialog.SetPresetRows(table, rows);
  }
  // Captures nothing, as the grid and the changed cell both arrive through the message parameters.
  dialog.SetCallback([](WPARAM wParam, LPARAM lParam) {
    const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
    return info ? FillRowStockFromService(reinterpret_cast<CDlgBCGGrid*>(wParam), info->nRow, info->nCol) : 0;
  });
  if (dialog.DoModal() != IDOK) return;
  const YarnBatchTerms terms{!stockIn, m_traits.customerRow, PageHost().GetGlobalSettingInt(kInOutOverStockSetting, 0)};
  // The customers' names are read against the list as the service has it now.
  bool customersRead = false;
  // Requests the customer list at the first name of a check and reuses it for that check's other
  // names. The flag is cleared before each round, so a customer added while the pop-up was open
  // again is found.
  const auto isYarnCustomer = [&customersRead](const CString& name) {
    CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
    if (customers && !customersRead) customers->RequestList();
    customersRead = true;
    return customers && customers->FindByNameAndType(name, kYarnCustomerKind) != nullptr;
  };
  const YarnStockFill fill = [](YarnStockWeightMap& stock) { return CDBYarnStockRecordsList::FillStockWeights(stock); };
  GridTableMap rows;
  // A refusal reopens the same dialog object, and the next round reads its rows anew.
  while (true) {
    rows = dialog.GetInputMap();
    customersRead = false;
    const std::optional<YarnSaveRefusal> refusal = CheckYarnBatchRows(rows, terms, isYarnCustomer, fill);
    if (!refusal) break;
    if (refusal->box)
      ShowPromptBox(refusal->text, MB_ICONERROR);
    else
      ShowColoredTip(refusal->text, kInOutBatchRed, refusal->seconds);
    if (dialog.DoModal() != IDOK) return;
  }
  SaveBatchRows(rows);
}

// Stores the rows one by one in key order, with no rollback. Each row starts from m_record, takes
// its own cells over that, has its customer and supplier resolved, is stored, and when stocking in
// updates the colour-number master before the next row begins.
void CDlgYarnRKorCK::SaveBatchRows(const GridTableMap& rows) {
  const bool stockIn = m_nMode == kStockIn;
  m_record.cType = m_traits.typeOfMode[m_nMode];
  m_record.cUCode = PageHost().g_factoryCode;
  m_record.cMaker = PageHost().g_currentUserName;
  const InOutSupplierCodes suppliers(rows);
  const YarnMovementServices services = RequestYarnMovementServices();
  // The last price above 0 seen for each colour number in this batch. If one row of a colour has
  // 12.5 and a later one 0, the master still gets 12.5 for the later row.
  std::map<CString, double> lastPrice;
  std::vector<CString> saved;
  // What was saved before a refused row stays saved: listed, and the tip says which.
  auto stopAt = [this, &saved](const CString& why) {
    ReloadSavedRows();
    CString names;
    // Two stored rows A/1 and B/2 are listed as A/1、B/2 after the count. With none stored the
    // count is 0 and the brackets are left out.
    for (const CString& name : saved) names += (names.IsEmpty() ? CString() : CString(u"、")) + name;
    CString count;
    count.Format(u"\n已保存%d条", static_cast<int>(saved.size()));
    if (!names.IsEmpty()) count += CString(u"（") + names + u"）";
    ShowColoredTip(why + count + u"，其余未保存", kInOutBatchRed, 3);
  };
  for (const auto& [key, row] : rows) {
    CDBYarnMgnRecordData record;
    // A fresh copy for each row, so that a cell one row has and the next lacks is not carried
    // over.
    record.Copy(m_record);
    InOutRowIntoRecord(row, record, m_traits.customerRow);
    if (m_traits.customerRow) {
      bool unknown = false;
      // Code and name are set together so they stay a pair. With no customer from the row, both
      // remain those of the input grid.
      if (const CDBMaterialCusMgnData* customer = InOutRowCustomer(row, unknown)) {
        record.cCkFactory = customer->cMaterialCusCode;
        record.cMaterialCusName = customer->cMaterialCusName;
      }
    }
    if (row.count(u"cYarnFactory")) {
      // The record keeps the name shown beside the code it stores.
      record.cYarnFactoryName = record.cYarnFactory;
      record.cYarnFactory = suppliers.CodeOf(record.cYarnFactory);
      const CDBSupplierMgnList* shared = CDBSupplierMgnList::GetShared();
      // The text is unchanged, so the user may have typed a code rather than a name. If a supplier
      // has that code, its name is put beside it; otherwise the text stands as both.
      const CDBSupplierMgnData* byCode =
          record.cYarnFactory == record.cYarnFactoryName && shared ? shared->FindByCode(record.cYarnFactory) : nullptr;
      if (byCode) record.cYarnFactoryName = byCode->cSupplierName;
    }
    // Rows without a positive weight or a colour number are passed over, not refused, and do not
    // appear in the count of saved rows. This is how preset rows the user leaves at 0 stay out of
    // the stock.
    if (record.fWeight <= 0 || record.cColorName.IsEmpty()) continue;
    record.ID = 0;
    CString mesg;
    if (!services.storeMovement(record, mesg)) {
      stopAt(CString(u"保存失败！") + mesg);
      return;
    }
    CString id;
    id.Format(u"%lld", record.ID);
    // Noted before the master is updated, so a row whose master update fails is still listed and
    // counted: its movement is already stored.
    m_savedIds[m_nMode].push_back(id);
    saved.push_back(record.cColorName + u"/" + record.cColorCylinder);
    // Stocking in, the master follows the stored movement.
    if (stockIn) {
      if (record.fUnitPrice > 0) lastPrice[record.cColorName] = record.fUnitPrice;
      const auto price = lastPrice.find(record.cColorName);
      // With no price above 0 seen so far for this colour number, an empty optional is passed
      // instead of a 0.
      if (!SyncColourMasterAfterMovement(record,
                                         price == lastPrice.end() ? std::nullopt : std::optional<double>(price->second),
                                         m_coloursKept, services, CString())) {
        stopAt(u"网络故障，保存失败！");
        return;
      }
    }
  }
  ReloadSavedRows();
  ShowColoredTip(u"批量保存成功！", kInOutBatchBlue, 2);
}
