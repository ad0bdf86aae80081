// The entry rules of 原料出入库: reading and writing the input grid, what a changed order, colour
// number, weight or price fills in, the pickers' choices, the single save with its check of the
// colour-number master, the saved rows, and deleting and modifying them.

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DBYarnStockRecord.h"
#include "DlgYarnCRKModify.h"
#include "DlgYarnRKorCK.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "YarnBatchRows.h"
#include "YarnRecordSearchRules.h"

namespace {

// Row keys are compared without regard to case, so a key spelt "CWEAVECODE" in a grid's settings
// still reaches its branch in the handlers below.
bool InOutEntryKeyIs(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

using InOutRecord = CDBYarnMgnRecordData;
// Pairs a row key with a record member. The exchange walks the same table in both directions, so
// an entry added here is both shown and read back without further code.
struct InOutTextKey {
  const char16_t* key;
  CString InOutRecord::*member;
};
// The rows read into and written from the record as they stand.
constexpr InOutTextKey kInOutTextKeys[] = {{u"cWeaveCode", &InOutRecord::cWeaveCode},
                                           {u"cColorName", &InOutRecord::cColorName},
                                           {u"cColorCylinder", &InOutRecord::cColorCylinder},
                                           {u"cColorInfo", &InOutRecord::cColorInfo},
                                           {u"cChengfen", &InOutRecord::cChengfen},
                                           {u"cShazhi", &InOutRecord::cShazhi},
                                           {u"cMaker", &InOutRecord::cMaker},
                                           {u"cType", &InOutRecord::cType},
                                           {u"cMemo", &InOutRecord::cMemo},
                                           {u"cRkPerson", &InOutRecord::cRkPerson},
                                           {u"cCkFactory", &InOutRecord::cCkFactory},
                                           {u"cLocation", &InOutRecord::cLocation}};
struct InOutRealKey {
  const char16_t* key;
  double InOutRecord::*member;
};
constexpr InOutRealKey kInOutRealKeys[] = {{u"fWeight", &InOutRecord::fWeight},
                                           {u"fAmount", &InOutRecord::fAmount},
                                           {u"fUnitPrice", &InOutRecord::fUnitPrice},
                                           {u"fPaidMoney", &InOutRecord::fPaidMoney}};
// These ten pass through the date-text helpers in the exchange, unlike the plain texts above.
// Moving one into kInOutTextKeys would change how its cell is read and written.
constexpr InOutTextKey kInOutUserKeys[] = {
    {u"cUserDefine01", &InOutRecord::cUserDefine01}, {u"cUserDefine02", &InOutRecord::cUserDefine02},
    {u"cUserDefine03", &InOutRecord::cUserDefine03}, {u"cUserDefine04", &InOutRecord::cUserDefine04},
    {u"cUserDefine05", &InOutRecord::cUserDefine05}, {u"cUserDefine06", &InOutRecord::cUserDefine06},
    {u"cUserDefine07", &InOutRecord::cUserDefine07}, {u"cUserDefine08", &InOutRecord::cUserDefine08},
    {u"cUserDefine09", &InOutRecord::cUserDefine09}, {u"cUserDefine10", &InOutRecord::cUserDefine10}};

double InOutRealOf(const CString& text) { return YarnNumberOf(text).ToDouble(); }

// The 64-bit id of a cell's text; nullopt unless it is a whole number above 0.
std::optional<long long> InOutRecordIdOf(const CString& text) {
  // Works on a trimmed copy, leaving the caller's text as it was. " 57 " gives 57, while "57.0"
  // stops at the point and is refused, as are "0" and "-3".
  const std::string digits = CString(text).Trim().ToUtf8();
  if (digits.empty()) return std::nullopt;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not reset it on success, so a value left by an earlier
  // call would make a good id look out of range.
  errno = 0;
  const long long id = std::strtoll(digits.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || id <= 0) return std::nullopt;
  return id;
}

}  // namespace

// ---- the input grid -------------------------------------------------------------------------------

int CDlgYarnRKorCK::ExchangeRecordAndInputGrid(CDBYarnMgnRecordData& record, CJumpGrid* grid, int toGrid) {
  // A non-zero toGrid writes the record into the grid, zero reads the grid into the record. The
  // result is 0 without a grid and 1 otherwise. A row the grid lacks is skipped in both
  // directions, so on reading its member keeps the value it had.
  if (!grid) return 0;
  // The customer row of a sale shows the name of the code the record keeps.
  const bool customerRow = m_traits.customerRow;
  const CString customerKey = CustomerKey(grid);
  // On a sale the customer row is kept out of the generic tables, because it shows a name while
  // cCkFactory holds a code. Copying it as it stands would put the name where the code belongs.
  auto has = [grid, customerRow](const CString& key) {
    return (!customerRow || !IsCustomerKey(key)) && FindInputGridRow(grid, key) != nullptr;
  };
  const CDBMaterialCusMgnList* customers = customerRow ? CDBMaterialCusMgnList::GetShared() : nullptr;
  if (toGrid) {
    // A code that the customer list doesn't know empties the row rather than showing the bare
    // code.
    if (customers && FindInputGridRow(grid, customerKey)) {
      const CDBMaterialCusMgnData* customer = YarnCustomerByCode(*customers, record.cCkFactory);
      SetInputGridValue(grid, customerKey, customer ? customer->cMaterialCusName : CString());
    }
    for (const InOutTextKey& text : kInOutTextKeys)
      if (has(text.key)) SetInputGridValue(grid, text.key, record.*text.member);
    if (has(MillKey(grid))) {
      // The supplier master's present name for the code comes first. The name kept in the record
      // is the fallback when the code is unknown or no list is loaded.
      const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
      const CDBSupplierMgnData* supplier = suppliers ? suppliers->FindByCode(record.cYarnFactory) : nullptr;
      SetInputGridValue(grid, MillKey(grid), supplier ? supplier->cSupplierName : record.cYarnFactoryName);
    }
    for (const InOutRealKey& real : kInOutRealKeys)
      if (has(real.key)) SetInputGridDouble(grid, real.key, record.*real.member);
    if (has(u"ID")) {
      CString id;
      id.Format(u"%lld", record.ID);
      SetInputGridValue(grid, u"ID", id);
    }
    if (has(u"dDate")) SetGridItemDateText(GetInputGridValueItem(grid, u"dDate"), record.dDate);
    for (const InOutTextKey& text : kInOutUserKeys)
      if (has(text.key)) SetGridItemDateText(GetInputGridValueItem(grid, text.key), record.*text.member);
    return 1;
  }
  // The order number is read in this loop, ahead of the style test at the end, which must see the
  // new cWeaveCode and not that of the previous record.
  for (const InOutTextKey& text : kInOutTextKeys)
    if (has(text.key)) record.*text.member = GetInputGridValue(grid, text.key);
  if (customers && FindInputGridRow(grid, customerKey)) {
    // The way back from name to code. A name not found under the yarn customer kind clears both
    // members, and OnSave hands the resulting empty code to CheckSaleCustomer.
    const CDBMaterialCusMgnData* customer =
        customers->FindByNameAndType(GetInputGridValue(grid, customerKey), kYarnCustomerKind);
    record.cCkFactory = customer ? customer->cMaterialCusCode : CString();
    record.cMaterialCusName = customer ? customer->cMaterialCusName : CString();
  }
  if (has(MillKey(grid))) {
    // The code behind the supplier shown; the name as shown.
    record.cYarnFactoryName = GetInputGridValue(grid, MillKey(grid));
    // Without a resolved code the name itself is stored as the code. m_strSupplierCode therefore
    // has to follow the cell: colour fills, supplier picks and typed names set it, and
    // ClearEntryInputs empties it.
    record.cYarnFactory = m_strSupplierCode.IsEmpty() ? record.cYarnFactoryName : m_strSupplierCode;
  }
  for (const InOutRealKey& real : kInOutRealKeys)
    if (has(real.key)) record.*real.member = InOutRealOf(GetInputGridValue(grid, real.key));
  // atoll gives 0 for an empty cell or one that doesn't start with a number, so a blank ID row
  // resets the record's id to 0.
  if (has(u"ID")) record.ID = std::atoll(GetInputGridValue(grid, u"ID").ToUtf8().c_str());
  if (has(u"dDate")) GetGridItemDateText(GetInputGridValueItem(grid, u"dDate"), record.dDate);
  for (const InOutTextKey& text : kInOutUserKeys)
    if (has(text.key)) GetGridItemDateText(GetInputGridValueItem(grid, text.key), record.*text.member);
  // The style typed counts only for a record without an order.
  if (has(u"cKuanhao") && record.cWeaveCode.IsEmpty()) record.cKuanhao = GetInputGridValue(grid, u"cKuanhao");
  return 1;
}

void CDlgYarnRKorCK::ClearEntryInputs() {
  // Runs over the grids of all modes, not just the current one. The order number, colour text,
  // unit price and memo are not in these lists and stay for the next entry.
  for (auto& grid : m_inputGrids) {
    if (!grid) continue;
    for (const char16_t* key : {u"cColorName", u"cChengfen", u"cShazhi", u"cColorCylinder", u"cLocation"})
      SetInputGridValue(grid.get(), key, CString());
    SetInputGridValue(grid.get(), MillKey(grid.get()), CString());
    for (const char16_t* key : {u"fWeight", u"fAmount"}) SetInputGridDouble(grid.get(), key, 0.0);
    if (m_traits.customerRow) {
      SetInputGridValue(grid.get(), CustomerKey(grid.get()), CString());
      SetInputGridDouble(grid.get(), u"fPaidMoney", 0.0);
    }
  }
  // The emptied supplier cell gives the next record no supplier.
  m_strSupplierCode.Empty();
  Layout();
}

void CDlgYarnRKorCK::FillFromColourNumber(const CString& colour) {
  // Reads the order's colours of the current mode, so m_orderColours has to be up to date before
  // this is called. OnOrderNumberChanged stores them first for that reason.
  const CYarnColourTexts texts = YarnColourTexts(colour, m_orderColours[m_nMode]);
  // A colour number the master lacks leaves no supplier, as its cell shows.
  m_strSupplierCode = texts.bFound ? texts.cYarnFactory : CString();
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  // The cells from here on are overwritten whatever stood in them, so a unit price typed before
  // the colour number is replaced when the colour number changes.
  SetInputGridValue(grid, u"cColorInfo", texts.cColorInfo);
  SetInputGridDouble(grid, u"fUnitPrice", texts.fUnitPrice);
  SetInputGridValue(grid, u"cShazhi", texts.cShazhi);
  SetInputGridValue(grid, MillKey(grid), texts.cYarnFactoryName);
  SetInputGridValue(grid, u"cChengfen", texts.cChengfen);
  SetInputGridValue(grid, u"cLocation", texts.cLocation);
}

void CDlgYarnRKorCK::FillDyeLotOptions(const CString& order, const CString& colour) {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid || !FindInputGridRow(grid, u"cColorCylinder")) return;
  // The old choices go first, so that the early return for an empty colour can't leave the dye
  // lots of the previous colour on offer.
  SetInputGridOptions(grid, u"cColorCylinder", {});
  if (colour.IsEmpty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
    return;
  }
  const std::vector<CYarnColourEntry>& colours = m_orderColours[m_nMode];
  // Without an order, or with one that has no colours, the cell is emptied and the first listed
  // lot fills it at the end. With an order, its own entry for the colour supplies the lot.
  if (order.IsEmpty() || colours.empty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
  } else {
    // Takes the first entry whose colour number matches exactly. When the order lacks this colour,
    // the lot already in the cell is left standing.
    const auto entry = std::find_if(colours.begin(), colours.end(),
                                    [&colour](const CYarnColourEntry& e) { return e.cColorName == colour; });
    if (entry != colours.end()) SetInputGridValue(grid, u"cColorCylinder", entry->cColorCylinder);
  }
  CStringList lots;
  // A stock-out for an order asks for that order's lots first. If there are none, or in the other
  // cases, the list by colour number alone is used.
  if (m_nMode == kStockOut && !order.IsEmpty()) CDBYarnStockRecordsList::RequestCylindersForOrder(lots, order, colour);
  if (lots.IsEmpty()) CDBYarnStockRecordsList::RequestCylinderList(lots, colour);
  std::vector<CString> options;
  for (POSITION pos = lots.GetHeadPosition(); pos;) options.push_back(lots.GetNext(pos));
  SetInputGridOptions(grid, u"cColorCylinder", options);
  // A stock-in may bring a new dye lot of a colour that has stock: it is typed beside the listed ones.
  if (auto* lot = dynamic_cast<CJumpGridItem*>(GetInputGridValueItem(grid, u"cColorCylinder")))
    lot->SetOptionsTypable(m_traits.twoModes && m_nMode == kStockIn);
  // Fills an empty cell only, so a lot taken from the order above is kept. With lots A12 and A15
  // listed and nothing in the cell, A12 is entered.
  if (GetInputGridValue(grid, u"cColorCylinder").IsEmpty() && !options.empty())
    SetInputGridValue(grid, u"cColorCylinder", options.front());
}

void CDlgYarnRKorCK::ResolveSupplierCode(const CString& name) {
  if (name.IsEmpty()) return;
  const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  // Searches by name within the yarn supplier type. An unknown name leaves an empty code, and the
  // exchange then saves the typed name as the code.
  const CDBSupplierMgnData* supplier = suppliers ? suppliers->FindByNameAndType(name, u"纱线厂家") : nullptr;
  m_strSupplierCode = supplier ? supplier->cSupplierCode : CString();
}

void CDlgYarnRKorCK::OnOrderNumberChanged(const CString& order) {
  GridTableMap rows;
  std::vector<CYarnColourEntry> colours;
  // An empty order asks for nothing and leaves both containers empty, which clears the picker rows
  // and order colours of this mode below.
  if (!order.IsEmpty()) m_traits.stockRows(rows, order, colours);
  // The mode's rows and colours are replaced before any cell is filled, since FillFromColourNumber
  // and FillDyeLotOptions look into m_orderColours.
  m_pickerRows[m_nMode] = std::move(rows);
  m_orderColours[m_nMode] = colours;
  const CString first = colours.empty() ? CString() : colours.front().cColorName;
  SetInputValue(u"cColorName", first);
  // An order without colours leaves the yarn details as they are, while the dye-lot cell is still
  // emptied by the call below because the colour is empty.
  if (!first.IsEmpty()) FillFromColourNumber(first);
  FillDyeLotOptions(order, first);
}

CString CDlgYarnRKorCK::KeyOfItem(WPARAM wParam, CBCGPGridItem* item) const {
  CJumpGrid* grid = GetCurrentInputGrid();
  // The message names its grid by control id. One sent by a grid other than the current mode's
  // yields an empty key, which both handlers take as nothing to do.
  if (!item || !grid || static_cast<UINT>(wParam) != static_cast<UINT>(grid->GetDlgCtrlID())) return CString();
  CBCGPGridRow* row = item->GetParentRow();
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return CString();
  return row->GetItem(kInputGridKeyColumn)->FormatItem();
}

LRESULT CDlgYarnRKorCK::OnInputGridItemChanged(WPARAM wParam, LPARAM lParam) {
  // Negative indexes don't stand for a cell of the grid's data and are dropped. A non-empty key
  // also proves that pItem is not null, so it can be read below.
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  const CString key = KeyOfItem(wParam, info->pItem);
  if (!key.IsEmpty()) OnInputValueChanged(key, info->pItem->FormatItem());
  return 0;
}

void CDlgYarnRKorCK::SetAmount(const CString& weight, const CString& price) {
  // The amount goes into m_record as well as the cell, so the record has it even when the grid
  // shows no fAmount row.
  m_record.fAmount = YarnAmountOf(weight, price).ToDouble();
  if (CJumpGrid* grid = GetCurrentInputGrid()) SetInputGridDouble(grid, u"fAmount", m_record.fAmount);
}

void CDlgYarnRKorCK::OnInputValueChanged(const CString& key, const CString& value) {
  if (InOutEntryKeyIs(key, u"cWeaveCode")) {
    // The style a picked order brought belongs to that order; a pick of the new one brings its own.
    if (m_strCurrentOrder != value) SetInputValue(u"cKuanhao", CString());
    // Remembered after the comparison above. Setting it earlier would make the two equal and keep
    // the style of the previous order.
    m_strCurrentOrder = value;
    OnOrderNumberChanged(value);
    ReloadSavedRows();
  } else if (InOutEntryKeyIs(key, u"cColorName")) {
    m_strCurrentColour = value;
    FillFromColourNumber(value);
    // Follows the fill from the colour number and takes the order from its own cell, because only
    // the colour was passed in.
    FillDyeLotOptions(InputValue(u"cWeaveCode"), value);
    ReloadSavedRows();
  } else if (InOutEntryKeyIs(key, u"fWeight")) {
    // The changed factor comes from the message and the other one from its cell. The price branch
    // below does the same with the roles reversed.
    SetAmount(value, InputValue(u"fUnitPrice"));
    ReloadSavedRows();
  } else if (InOutEntryKeyIs(key, u"fUnitPrice")) {
    SetAmount(InputValue(u"fWeight"), value);
    ReloadSavedRows();
  } else if (IsMillKey(key)) {
    ResolveSupplierCode(value);
  }
}

LRESULT CDlgYarnRKorCK::OnInputGridPopupClosed(WPARAM wParam, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  // A cell that is not a popup item gives a null pointer here. KeyOfItem answers that with an
  // empty key, so item is not dereferenced.
  auto* item = picked ? dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem) : nullptr;
  const CString key = KeyOfItem(wParam, item);
  if (!key.IsEmpty()) OnPicked(key, item->m_mapPickedRow);
  return 0;
}

void CDlgYarnRKorCK::OnPicked(const CString& key, const GridRowMap& picked) {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  // The chosen row's text into the row of that key, when both are there.
  auto setCell = [grid, &picked](const char16_t* name) {
    const auto cell = picked.find(name);
    if (cell == picked.end() || !FindInputGridRow(grid, name)) return false;
    SetInputGridValue(grid, name, cell->second.m_strText);
    return true;
  };
  if (InOutEntryKeyIs(key, u"cColorName")) {
    setCell(u"cColorCylinder");
    setCell(u"cColorInfo");
  } else if (InOutEntryKeyIs(key, u"cColorInfo") || InOutEntryKeyIs(key, u"cColorCylinder")) {
    // The choice was made by colour text or dye lot, so the colour number it brings has to drive
    // the same fill as a typed one.
    if (setCell(u"cColorName")) {
      m_strCurrentColour = GetInputGridValue(grid, u"cColorName");
      FillFromColourNumber(m_strCurrentColour);
      ReloadSavedRows();
    }
    // Written after the fill on purpose: FillFromColourNumber overwrites cColorInfo, and the text
    // of the chosen row must be the one that remains.
    setCell(u"cColorCylinder");
    setCell(u"cColorInfo");
  } else if (IsMillKey(key)) {
    // The chosen row carries the code itself, so no search by name is needed.
    if (const auto code = picked.find(u"cSupplierCode"); code != picked.end())
      m_strSupplierCode = code->second.m_strText;
  } else if (InOutEntryKeyIs(key, u"cWeaveCode")) {
    setCell(u"cKuanhao");
  }
}

int CDlgYarnRKorCK::LoadColourPickerRows(GridTableMap& rows) {
  // The rows are fetched anew into this mode's own table and their number is returned. The caller
  // may pass that very table as rows, in which case the copy is skipped.
  GridTableMap& own = m_pickerRows[m_nMode];
  own.clear();
  m_traits.stockRows(own, InputValue(u"cWeaveCode"), m_orderColours[m_nMode]);
  if (&rows != &own) rows = own;
  return static_cast<int>(own.size());
}

// ---- saving ---------------------------------------------------------------------------------------

YarnMovementServices RequestYarnMovementServices() {
  // SaveYarnMovement reaches the colour master, the movement store and the prompts through these
  // functions, so its rules don't call them directly. The set is built for each save and picks up
  // the factory code current at that moment.
  YarnMovementServices services;
  services.findColour = [](const CString& colourNumber) -> std::shared_ptr<CDBColorInfoData> {
    CDBColorInfoDataList found;
    found.RequestList(colourNumber, 0);
    const CDBColorInfoData* colour = found.FindByName(colourNumber);
    if (!colour) return nullptr;
    // FindByName points into the local list, which is gone when the lambda returns. The caller
    // therefore gets a copy of its own, or null when the number isn't found.
    auto copy = std::make_shared<CDBColorInfoData>();
    copy->CopyFrom(colour);
    return copy;
  };
  services.storeMovement = [](CDBYarnMgnRecordData& record, CString& mesg) {
    if (record.RequestAdd(&mesg)) return TRUE;
    // A refusal without a text of its own takes the reason of the last HTTP failure, so that the
    // caller has something to show.
    if (mesg.IsEmpty()) mesg = HttpLastFailureReason();
    return FALSE;
  };
  services.updateColour = [](CDBColorInfoData& colour) { return colour.RequestUpdate(); };
  services.addColour = [](CDBColorInfoData& colour) { return colour.RequestAdd(); };
  services.updatePrice = [](const CString& colourNumber, const CString& colourName, double price) {
    return CDBColorInfoData::RequestUpdatePrice(colourNumber, colourName, price) ? TRUE : FALSE;
  };
  services.ask = [](const CString& text, UINT type) { return ShowPromptBox(text, type); };
  services.tip = [](const CString& text) { ShowRedTip(text); };
  services.factoryCode = PageHost().g_factoryCode;
  return services;
}

void CDlgYarnRKorCK::ReloadSavedRows() {
  CDlgBCGGrid* grid = GetCurrentRecordGrid();
  if (!grid || !grid->GetSafeHwnd()) return;
  // The ids are those OnSave added in this mode, less the ones OnDeleteRecords removed. The grid
  // thus lists what was entered here and not the whole stock record.
  const CString ids = JoinSavedIds(m_savedIds[m_nMode]);
  GridTableMap rows;
  // With no ids the service isn't asked and the grid is emptied. A failed request clears the rows
  // too, so a partly filled answer is not shown.
  if (!ids.IsEmpty() && !CDBYarnMgnRecordList::RequestRowsByIds(&rows, ids)) rows.clear();
  grid->SetTableData(rows);
  grid->RefreshGrid(TRUE);
}

void CDlgYarnRKorCK::OnSave() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  const CDBGridFieldSetList& fields = m_fieldSets[m_nMode];
  // A field the settings do not show has no row to fill in.
  std::vector<CString> notShown;
  for (int i = 0; i < fields.GetCount(); ++i)
    if (const CDBGridFieldSet* field = fields.GetAtIndex(i); field && field->bShow == 0)
      notShown.push_back(field->FieldName);
  // Comes before the record is touched, so a missing required field leaves both m_record and the
  // inputs as they were.
  if (!CheckRequiredFields(fields, grid, notShown)) return;
  // The customer's name is read against the list as the service has it now.
  if (CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared(); m_traits.customerRow && customers)
    customers->RequestList();
  // Must follow the reload above, because the exchange looks the customer's name up in that shared
  // list to get the code.
  ExchangeRecordAndInputGrid(m_record, grid, 0);
  if (m_traits.customerRow)
    if (const auto refusal = CheckSaleCustomer(GetInputGridValue(grid, CustomerKey(grid)), m_record.cCkFactory)) {
      ShowRedTip(refusal->text, refusal->seconds);
      return;
    }
  // These three are set after the exchange, which may have copied cType and cMaker from rows of
  // the grid. Set earlier, they could be overwritten by what the cells show.
  m_record.cType = m_traits.typeOfMode[m_nMode];
  m_record.cUCode = PageHost().g_factoryCode;
  m_record.cMaker = PageHost().g_currentUserName;
  // On failure the inputs stay filled, so the user can correct them and save again. Nothing is
  // added to the saved ids in that case.
  if (!SaveYarnMovement(m_record, m_nMode == kStockIn, m_coloursKept, RequestYarnMovementServices())) return;
  CString id;
  id.Format(u"%lld", m_record.ID);
  // The id has to be in the list before the reload, which asks the service for exactly these ids.
  m_savedIds[m_nMode].push_back(id);
  ReloadSavedRows();
  ShowBlueTip(u"保存成功！");
  ClearEntryInputs();
}

// ---- saved records --------------------------------------------------------------------------------

void CDlgYarnRKorCK::OnDeleteRecords() {
  CDlgBCGGrid* grid = GetCurrentRecordGrid();
  if (!grid) return;
  CDlgBCGGrid::DataMap ticked;
  grid->GetCheckedRowsData(ticked);
  if (ticked.empty()) {
    ShowRedTip(u"请选中一行！");
    return;
  }
  if (ShowPromptBox(u"确定删除选中行？", MB_OKCANCEL) != IDOK) return;
  // The ids from the rows' data (the ID column may be hidden); a cell without a whole number
  // is left out.
  const std::vector<long long> ids = YarnRowIds(ticked, {});
  // An empty id list fails here without a request being sent. Otherwise all ticked records go in
  // one joined list.
  if (ids.empty() ||
      !CDBYarnMgnRecordList::RequestDelete(YarnJoinIds(ids), PageHost().g_currentUserName, PageHost().g_factoryCode)) {
    ShowRedTip(u"删除失败！");
    return;
  }
  // Ids are compared as numbers, so a difference in spacing or leading zeros doesn't matter. A
  // saved id that can't be read as a number is kept.
  std::erase_if(m_savedIds[m_nMode], [&ids](const CString& id) {
    const std::optional<long long> own = InOutRecordIdOf(id);
    return own && std::find(ids.begin(), ids.end(), *own) != ids.end();
  });
  ShowBlueTip(u"删除成功！");
  // Runs after the ids are dropped, otherwise the deleted records would be asked for again.
  ReloadSavedRows();
  ClearEntryInputs();
}

void CDlgYarnRKorCK::OnModifyRecord() { OpenYarnRecordModify(*this); }
