// The stock document page's line: a scan, a barcode typed, an order or a colour group picked,
// numbers typed or weighed and recomputed, and 保存, which checks the line and submits it to the
// open document.
#include <glog/logging.h>

#include <algorithm>
#include <iterator>
#include <set>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBFaDanFang.h"
#include "DBGlobalSet.h"
#include "DBProductInfo.h"
#include "Decimal.h"
#include "DlgSFMgn.h"
#include "GridMessages.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"

namespace {

// Blank or unreadable text gives 0, so callers cannot tell it from a typed zero.
double SFMgnNumber(const CString& text) {
  const std::optional<Decimal> value = Decimal::ParseText(text, 6);
  return value ? value->ToDouble() : 0.0;
}

// The format drops trailing zeros: 12.50 is shown as 12.5 and 3.0 as 3.
CString SFMgnNumberText(double value) {
  CString text;
  text.Format(u"%g", value);
  return text;
}

bool SFMgnKeyIs(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

void SFMgnErrorTip(const CString& text, int seconds) { ShowTipPopup(text, 2, seconds); }

}  // namespace

// ---- the scan -------------------------------------------------------------------------------------------

BOOL CDlgSFMgn::IsEditingAnyGrid() const {
  // A grid that is not created yet, or has no window, counts as not being edited.
  for (const CJumpGrid* grid : {m_pEntryGrid.get(), m_pHeaderGrid.get()})
    if (grid && grid->GetSafeHwnd() && grid->IsInPlaceEditing()) return TRUE;
  return m_pRowsGrid && m_pRowsGrid->GetSafeHwnd() && m_pRowsGrid->IsInPlaceEditing();
}

// A scan passes three gates before it is saved: no cell is being edited and the entry type is by
// barcode, the code is still free, and the ticket and its order fill the line. The save itself
// then depends on m_bAutoSave.
void CDlgSFMgn::HandleInputString(const CString& text) {
  if (IsEditingAnyGrid()) {
    LOG(INFO) << "编辑状态，忽略输入字符串：" << text.ToUtf8();
    return;
  }
  LOG(INFO) << "Handle input string " << text.ToUtf8();
  if (m_nEntryType != kEntryByBarcode) {
    LOG(INFO) << "非按条码录入 忽略输入字符串 ： " << text.ToUtf8();
    return;
  }
  SetEntryValue(u"cBarCode", text);
  // An empty text skips the check for earlier use and the save, but the fill still runs and resets
  // m_order.
  if (text.IsEmpty()) {
    FillEntryFromBarcode(text);
    return;
  }
  const StockDocumentScanServices services = ScanServices();
  // The check comes before the fill, so a code already used shows in its cell without its ticket's
  // values being loaded.
  if (!IsScannedCodeFree(text, services)) return;
  // Handing the code to the save marks the line as just scanned, which spares a second approval
  // check of the same order.
  if (FillEntryFromBarcode(text) && m_bAutoSave) SaveEntryLine(text);
}

// Bundles what the scan rules need from the page. Two of the callbacks hold this pointer, so the
// bundle must not outlive the dialog; the callers here build it for one call and let it go.
StockDocumentScanServices CDlgSFMgn::ScanServices() {
  StockDocumentScanServices services;
  services.barcodeUses = [this](const CString& code) { return IsBarcodeScanned(code); };
  services.fetchTicket = [this](const CString& code, CDBBarCodeRdData& ticket) {
    // The label is asked only when the ticket request fails, because the second operand is not
    // evaluated after a success.
    return ticket.RequestOne(code) || FillTicketFromLabel(code, ticket) ? TRUE : FALSE;
  };
  services.tip = [](const CString& text, int seconds) { SFMgnErrorTip(text, seconds); };
  services.kindWord = SFMgnKindWord(m_nKind);
  return services;
}

// Returns 1 for a used code, 0 for a free one and -1 when this could not be found out. The -1
// cases have already shown their tip.
int CDlgSFMgn::IsBarcodeScanned(const CString& code) {
  // An empty code counts as free without asking the service.
  if (code.IsEmpty()) {
    LOG(INFO) << "IsBarcodeScanned: empty code";
    return 0;
  }
  const std::unique_ptr<CStandardResult> reply = CDBSFMgnRecordsList::RequestBarcodeUses(code, m_strCode);
  // Without an answer the code is not known to be free: the scan is refused.
  if (!reply) {
    SFMgnErrorTip(u"网络异常！", 2);
    return -1;
  }
  // A refusal ends like a missing answer, with -1, but shows the service's own words when it sent
  // some.
  if (!reply->IsSuccess()) {
    SFMgnErrorTip(reply->mesg.IsEmpty() ? CString(u"网络异常！") : reply->mesg, 2);
    return -1;
  }
  // The data is read as a number of uses: "2" gives 1, while "0" or a blank gives 0.
  return SFMgnNumber(reply->data) > 0 ? 1 : 0;
}

// Builds a ticket from a product label for codes that have no ticket of their own. The reset comes
// first, so nothing from the failed ticket request remains, and a FALSE return leaves the ticket
// empty.
BOOL CDlgSFMgn::FillTicketFromLabel(const CString& code, CDBBarCodeRdData& ticket) {
  ticket.Reset();
  CDBProductInfo label;
  if (!label.RequestByCode(code, 0)) return FALSE;
  ticket.cBarCode = code;
  // A label stands for one piece, so the entry's weight and price are worked out for a single
  // piece.
  ticket.nQuantity = 1;
  ticket.cChiMa = label.cChiMa;
  ticket.cMainClrName = label.cMainClrName;
  ticket.cMainClrInfo = label.cMainClrInfo;
  ticket.cMainClrCylinder = label.cMainClrCylinder;
  ticket.cMatchClrName = label.cMatchClrName;
  ticket.cMatchClrInfo = label.cMatchClrInfo;
  ticket.cMatchClrCylinder = label.cMatchClrCylinder;
  ticket.cWeaveOrder = label.cWeaveOrder;
  return TRUE;
}

// The name has to match exactly, and the first match ends the search, so a second colour of the
// same name is not looked at.
void CDlgSFMgn::FindYarnComposition(const CString& colourName, CString& composition) const {
  const CDBColorInfoDataList* colours = CDBColorInfoDataList::GetShared();
  for (int i = 0; i < static_cast<int>(colours->GetCount()); ++i)
    if (const CDBColorInfoData* colour = colours->GetAtIndex(i); colour && colour->cColorName == colourName) {
      composition = colour->cChengfen;
      return;
    }
}

// TRUE means that both the ticket and its order were accepted; the callers save only on that. Both
// checks stand before the first cell is written, so a refused code leaves the other cells as they
// were.
BOOL CDlgSFMgn::FillEntryFromBarcode(const CString& code) {
  // Reset before anything can fail, so that a refused scan does not leave the previous order's
  // unit weight and price behind for later calculations.
  m_order.Reset();
  CDBBarCodeRdData ticket;
  if (!FetchScannedTicket(code, ticket, ScanServices())) return FALSE;
  // The order is loaded into m_order itself, because the unit values, the style and the later
  // recalculation are read from there.
  if (!PageHost().CheckOrderApproval(ticket.cWeaveOrder, m_order, 1, 0, TRUE)) return FALSE;
  if (m_pEntryGrid) PageHost().CopyUserDefinedFields(m_entryFields, m_order, m_pEntryGrid.get());
  // The colours are kept in members as well as in cells: ReadEntryToRecords takes them for fields
  // that have no row in the grid.
  m_mainName = ticket.cMainClrName;
  m_mainInfo = ticket.cMainClrInfo;
  m_mainLot = ticket.cMainClrCylinder;
  m_matchName = ticket.cMatchClrName;
  m_matchInfo = ticket.cMatchClrInfo;
  m_matchLot = ticket.cMatchClrCylinder;
  FindYarnComposition(m_mainName, m_strYarn);
  // Typed unit values are kept only while scans save themselves; otherwise each scan takes the
  // order's values again.
  const bool keepTyped = m_bAutoSave && m_nEntryType == kEntryByBarcode;
  const long long n = ticket.nQuantity;
  // Walks the rows the grid really has, so fields that are not set up are simply left out. A row
  // with a key not handled below keeps its value.
  for (int i = 0; m_pEntryGrid && i < m_pEntryGrid->GetRowCount(); ++i) {
    CBCGPGridRow* row = m_pEntryGrid->GetRow(i);
    CBCGPGridItem* keyItem = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (!keyItem) continue;
    const CString key = keyItem->FormatItem();
    CString value;
    if (SFMgnKeyIs(key, u"cCode")) {
      value = ticket.cWeaveOrder;
    } else if (SFMgnKeyIs(key, u"cMainClrName")) {
      value = m_mainName;
    } else if (SFMgnKeyIs(key, u"cMainClrInfo")) {
      value = m_mainInfo;
    } else if (SFMgnKeyIs(key, u"cMainClrCylinder")) {
      value = m_mainLot;
    } else if (SFMgnKeyIs(key, u"cMatchClrName")) {
      value = m_matchName;
    } else if (SFMgnKeyIs(key, u"cMatchClrInfo")) {
      value = m_matchInfo;
    } else if (SFMgnKeyIs(key, u"cMatchClrCylinder")) {
      value = m_matchLot;
    } else if (SFMgnKeyIs(key, u"cChiMa")) {
      value = ticket.cChiMa;
    } else if (SFMgnKeyIs(key, u"nJianshu")) {
      value.Format(u"%lld", n);
    } else if (SFMgnKeyIs(key, u"fWeight")) {
      // Total weight from pieces and unit weight: 12 pieces of 0.25 give 3. The price below is
      // worked out in the same way from the unit price.
      value = SFMgnNumberText(PiecesTimes(n, m_order.fPerWeight, Decimal::kWeightPlaces));
    } else if (SFMgnKeyIs(key, u"fPrice")) {
      value = SFMgnNumberText(PiecesTimes(n, m_order.fUnitPrice, Decimal::kMoneyPlaces));
    } else if (SFMgnKeyIs(key, u"cKuanhao")) {
      value = m_order.cKuanhao;
    } else if (SFMgnKeyIs(key, u"cYarnChengfen")) {
      value = m_strYarn;
    } else if (SFMgnKeyIs(key, u"fWeightSingle") || SFMgnKeyIs(key, u"fPriceSingle")) {
      // A reference, so a kept value is written into m_order and not just into the cell. With 0.5
      // in the order and 0.62 typed, m_order.fPerWeight becomes 0.62, which RecalculateEntry and
      // ReadEntryToRecords then use. A blank or 0 leaves the order's 0.5.
      double& orderValue = SFMgnKeyIs(key, u"fWeightSingle") ? m_order.fPerWeight : m_order.fUnitPrice;
      const double typed = SFMgnNumber(EntryValue(key));
      // A single value typed while scans save themselves wins over the order's.
      if (keepTyped && typed != 0.0) orderValue = typed;
      value = SFMgnNumberText(orderValue);
    } else {
      continue;
    }
    SetInputGridValue(m_pEntryGrid.get(), key, value);
  }
  PageHost().ShowOrderPicture(ticket.cWeaveOrder);
  return TRUE;
}

// Loads a chosen order with its detail cells, builds the rows of the colour group picker from
// them, and fills the entry from the first cell. An order that fails the approval check leaves the
// entry cells unwritten.
void CDlgSFMgn::FillEntryFromOrder(const CString& orderCode) {
  // The earlier order's cells go first, so FillEntryFromColourGroup cannot find a group of the
  // earlier order after a refusal.
  m_orderCells.DeleteAll();
  if (!PageHost().CheckOrderApproval(orderCode, m_order, 1, 0, TRUE)) return;
  m_orderCells.RequestDetail2(orderCode, 0);
  m_colourGroupRows = m_orderCells.ToColorGroupTableRows();
  for (auto& [number, row] : m_colourGroupRows) {
    (void)number;
    // Looks a field up with find, since indexing the map would add an empty cell for a missing
    // field. Such a field reads as empty text.
    const auto text = [&row](const char16_t* field) {
      const auto found = row.find(field);
      return found == row.end() ? CString() : found->second.m_strText;
    };
    // The main colour's location is set only when the colour is known; the matching colour's is
    // set in every row from the shared lookup by name.
    if (const CDBColorInfoData* colour = CDBColorInfoDataList::GetShared()->FindByName(text(u"cMainClrName")))
      GridRowSetCell(row, u"cMainClrLocation", colour->cLocation);
    GridRowSetCell(row, u"cMatchClrLocation", CDBColorInfoDataList::GetSharedLocations(text(u"cMatchClrName")));
  }
  // The picker gets the address of a member map and not of a local one, so the rows are still
  // there when the user opens it after this method has returned.
  if (CBCGPGridItem* item = m_pEntryGrid ? GetInputGridValueItem(m_pEntryGrid.get(), u"cMainClrName") : nullptr)
    if (auto* popup = dynamic_cast<CGridPopupDlgItemUserDlg*>(item)) popup->SetPopupMap(&m_colourGroupRows);
  // The set sorts the sizes and drops repeats, and cells without pieces add nothing: M with 10, L
  // with 0 and M with 5 offer M alone.
  std::set<CString> sizes;
  for (int i = 0; i < static_cast<int>(m_orderCells.GetCount()); ++i)
    if (const CDBWeavingOrderDetailData* cell = m_orderCells.GetAtIndex(i); cell && cell->nQuantity != 0)
      sizes.insert(cell->cChiMa);
  CString defaultSize;
  long long defaultPieces = 0;
  const CDBWeavingOrderDetailData* first = m_orderCells.GetCount() > 0 ? m_orderCells.GetAtIndex(0) : nullptr;
  // Only a first cell with row number 0 supplies defaults. Otherwise the size starts empty and the
  // pieces at 0, which makes the weight and price totals 0 too.
  if (first && first->nRowNo == 0) {
    m_mainName = first->cMainClrName;
    m_mainInfo = first->cMainClrInfo;
    m_mainLot = first->cMainClrCylinder;
    m_matchName = first->cMatchClrName;
    m_matchInfo = first->cMatchClrInfo;
    m_matchLot = first->cMatchClrCylinder;
    defaultSize = first->cChiMa;
    defaultPieces = first->nQuantity;
  }
  FindYarnComposition(m_mainName, m_strYarn);
  if (m_pEntryGrid) {
    CJumpGrid* grid = m_pEntryGrid.get();
    // The size is handled apart from the table below because its row needs the list of choices as
    // well as a value.
    if (FindInputGridRow(grid, u"cChiMa")) {
      SetInputGridOptions(grid, u"cChiMa", std::vector<CString>(sizes.begin(), sizes.end()));
      SetInputGridValue(grid, u"cChiMa", defaultSize);
    }
    // Both single weights start from the order's unit weight. With 20 pieces at 0.4, the weight
    // cell starts at 8.
    const std::pair<const char16_t*, CString> values[] = {
        {u"fWeightSingle", SFMgnNumberText(m_order.fPerWeight)},
        {u"fWeightSingleReal", SFMgnNumberText(m_order.fPerWeight)},
        {u"fPriceSingle", SFMgnNumberText(m_order.fUnitPrice)},
        {u"cMainClrName", m_mainName},
        {u"cMainClrInfo", m_mainInfo},
        {u"cMainClrCylinder", m_mainLot},
        {u"cMatchClrName", m_matchName},
        {u"cMatchClrInfo", m_matchInfo},
        {u"cMatchClrCylinder", m_matchLot},
        {u"cYarnChengfen", m_strYarn},
        {u"nJianshu", SFMgnNumberText(static_cast<double>(defaultPieces))},
        {u"fWeight", SFMgnNumberText(PiecesTimes(defaultPieces, m_order.fPerWeight, Decimal::kWeightPlaces))},
        {u"fPrice", SFMgnNumberText(PiecesTimes(defaultPieces, m_order.fUnitPrice, Decimal::kMoneyPlaces))},
        {u"cKuanhao", m_order.cKuanhao}};
    // The table names more fields than a page need show, so each key is looked up before it is
    // written.
    for (const auto& [key, value] : values)
      if (FindInputGridRow(grid, key)) SetInputGridValue(grid, key, value);
    PageHost().ShowOrderPicture(orderCode);
    PageHost().CopyUserDefinedFields(m_entryFields, m_order, grid);
    grid->AdjustLayout();
  }
}

// Runs after a change of the main colour cell. It needs an order loaded before, as the groups
// belong to that order.
void CDlgSFMgn::FillEntryFromColourGroup() {
  if (m_order.cWeaveOrder.IsEmpty() || !m_pEntryGrid) return;
  CBCGPGridItem* item = GetInputGridValueItem(m_pEntryGrid.get(), u"cMainClrName");
  if (!item) return;
  auto* popup = dynamic_cast<CGridPopupDlgItemUserDlg*>(item);
  if (popup) {
    // The picked row carries its group number in this field, and the number leads back to the
    // detail cell in m_orderCells. Without a picked number the colour members keep their values
    // and are written out again below.
    const auto group = popup->m_mapPickedRow.find(u"XmlReceiverID");
    if (group != popup->m_mapPickedRow.end()) {
      const int number = static_cast<int>(SFMgnNumber(group->second.m_strText));
      // A negative number means that no group was chosen, so the method stops before any cell is
      // written.
      if (number < 0) {
        LOG(INFO) << "没有选择色组";
        return;
      }
      if (const CDBWeavingOrderDetailData* cell = m_orderCells.FindByRowNo(number)) {
        m_mainName = cell->cMainClrName;
        m_mainInfo = cell->cMainClrInfo;
        m_mainLot = cell->cMainClrCylinder;
        m_matchName = cell->cMatchClrName;
        m_matchInfo = cell->cMatchClrInfo;
        m_matchLot = cell->cMatchClrCylinder;
      }
    }
  }
  // The yarn composition follows from the main colour, so it is looked up only after the picked
  // group has set that colour.
  FindYarnComposition(m_mainName, m_strYarn);
  const std::pair<const char16_t*, CString> values[] = {
      {u"cMainClrName", m_mainName},      {u"cMainClrCylinder", m_mainLot}, {u"cMatchClrName", m_matchName},
      {u"cMatchClrCylinder", m_matchLot}, {u"cMatchClrInfo", m_matchInfo},  {u"cMainClrInfo", m_mainInfo},
      {u"cYarnChengfen", m_strYarn}};
  for (const auto& [key, value] : values)
    if (FindInputGridRow(m_pEntryGrid.get(), key)) SetInputGridValue(m_pEntryGrid.get(), key, value);
}

// ---- edits ------------------------------------------------------------------------------------------------

LRESULT CDlgSFMgn::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  // wParam gives the ID of the grid and lParam the changed item. A missing item or a negative
  // position is dropped before EntryItemChanged looks up a row.
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  EntryItemChanged(static_cast<UINT>(wParam), info->nRow);
  return 0;
}

// A pick from a popup is led into the same path as a typed change. The ID is worked out from the
// grid that owns the picked item; for another owner it stays 0, which EntryItemChanged ignores.
LRESULT CDlgSFMgn::OnGridPopupPicked(WPARAM, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!picked || picked->cell.nRow < 0 || picked->cell.nColumn < 0 || !picked->cell.pItem) return 0;
  CBCGPGridCtrl* owner = picked->cell.pItem->GetOwnerList();
  UINT id = 0;
  if (owner == m_pEntryGrid.get()) id = IDC_SFMGN_ENTRY_GRID;
  if (owner == m_pHeaderGrid.get()) id = IDC_SFMGN_HEADER_GRID;
  EntryItemChanged(id, picked->cell.nRow);
  return 0;
}

// A number gets a key only when its row exists, so the calculation can tell a field that is not
// shown from one that holds 0.
EntryNumbers CDlgSFMgn::EntryNumbersNow() const {
  EntryNumbers values;
  if (!m_pEntryGrid) return values;
  for (const char16_t* key :
       {u"nJianshu", u"fWeightSingle", u"fWeightSingleReal", u"fWeight", u"fPriceSingle", u"fPrice"})
    if (FindInputGridRow(m_pEntryGrid.get(), key)) values[key] = SFMgnNumber(EntryValue(key));
  return values;
}

void CDlgSFMgn::WriteEntryNumbers(const EntryNumbers& values) {
  for (const auto& [key, value] : values) SetEntryValue(key, SFMgnNumberText(value));
}

// Everything that follows from a changed cell starts here, whether it was typed or picked. The key
// in the row decides what is refreshed: a header change can load another document or set the
// warehouse, an entry change can fill or save the line or recompute its numbers.
void CDlgSFMgn::EntryItemChanged(UINT gridId, int rowIndex) {
  if (gridId == IDC_SFMGN_HEADER_GRID && m_pHeaderGrid) {
    CBCGPGridRow* row = m_pHeaderGrid->GetRow(rowIndex);
    if (!row || !row->GetItem(kInputGridKeyColumn)) return;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    const CString value = HeaderValue(key);
    if (SFMgnKeyIs(key, u"cCusCode")) {
      CDBFaDanFangData customer;
      // A name that is not found changes nothing: the current customer and document stay.
      if (customer.RequestByName(value)) {
        m_strCusCode = customer.cCusCode;
        m_bOwnFactory = customer.bOurFactory;
        LoadDocument(m_strCusCode);
        PublishPickerContext();
      }
    } else if (SFMgnKeyIs(key, u"cCangKu")) {
      // Copied into the document at once, because OnVerify tests this member and not the cell.
      m_document.cCangKu = value;
    }
    return;
  }
  if (gridId != IDC_SFMGN_ENTRY_GRID || !m_pEntryGrid) return;
  CBCGPGridRow* row = m_pEntryGrid->GetRow(rowIndex);
  if (!row || !row->GetItem(kInputGridKeyColumn)) return;
  // Kinds 2 and 3 need a customer and an open document before any entry cell has an effect. The
  // other kinds may fill the line first, and SaveEntryLine asks for their document.
  if ((m_nKind == 2 || m_nKind == 3) && (m_document.cCode.IsEmpty() || m_strCusCode.IsEmpty())) {
    SFMgnErrorTip(u"请先选择客户创建" + SFMgnKindWord(m_nKind) + u"单号!", 2);
    return;
  }
  const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
  const CString value = EntryValue(key);
  if (SFMgnKeyIs(key, u"cCode")) {
    FillEntryFromOrder(value);
  } else if (SFMgnKeyIs(key, u"cBarCode")) {
    // The conditions run from left to right, so a used code is never filled in and a line that
    // failed to fill is never saved.
    if (!value.IsEmpty() && IsScannedCodeFree(value, ScanServices()) && FillEntryFromBarcode(value) && m_bAutoSave &&
        m_nEntryType == kEntryByBarcode)
      SaveEntryLine(value);
    // Posted and not called, so this change notice can finish before the cell is opened again. It
    // happens whatever became of the code.
    PostMessage(UM_SFMGN_REFOCUS_BARCODE);
  } else if (SFMgnKeyIs(key, u"cMainClrName")) {
    FillEntryFromColourGroup();
  } else if (SFMgnKeyIs(key, u"nJianshu") || SFMgnKeyIs(key, u"fWeightSingle") || SFMgnKeyIs(key, u"fWeight") ||
             SFMgnKeyIs(key, u"fPriceSingle") || SFMgnKeyIs(key, u"fPrice")) {
    // The order's unit values go along with a flag that they come from a loaded order, known by
    // its positive ID. RecalculateEntry also gets the changed key, so it knows which number the
    // user has just set.
    OrderUnitValues order;
    order.loaded = m_order.ID > 0;
    order.perWeight = m_order.fPerWeight;
    order.unitPrice = m_order.fUnitPrice;
    WriteEntryNumbers(RecalculateEntry(m_nEntryType, m_nKind, key, EntryNumbersNow(), order));
  }
}

LRESULT CDlgSFMgn::OnBeginInplaceEdit(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  if (static_cast<UINT>(wParam) == IDC_SFMGN_ENTRY_GRID && m_pEntryGrid) {
    CBCGPGridRow* row = m_pEntryGrid->GetRow(info->nRow);
    // The picker context is published just as the order cell opens, so the picker works with the
    // page's present state.
    if (row && row->GetItem(kInputGridKeyColumn) &&
        SFMgnKeyIs(row->GetItem(kInputGridKeyColumn)->FormatItem(), u"cCode"))
      PublishPickerContext();
    m_pEntryGrid->AdjustLayout();
  }
  // Read again at the start of an edit in whichever grid sent the message, so m_document agrees
  // with the header cell even when no change notice came for it.
  m_document.cCangKu = HeaderValue(u"cCangKu");
  return 0;
}

void CDlgSFMgn::ApplyScaleReading(const CString& reading) {
  // The reading arrives as text; one that cannot be read counts as 0. The entry's present numbers
  // go in with it, and only the values that come back are written.
  WriteEntryNumbers(ScaleReadingValues(m_nEntryType, SFMgnNumber(reading), EntryNumbersNow()));
}

LRESULT CDlgSFMgn::OnScaleReading(WPARAM wParam, LPARAM) {
  // wParam points to the sender's string, which is read during the call and neither kept nor
  // deleted here.
  if (const auto* reading = reinterpret_cast<const CString*>(wParam)) ApplyScaleReading(*reading);
  return 1;
}

// Opens the barcode cell for typing as a mouse click would. It does nothing when the grid, the row
// or the cell is missing.
void CDlgSFMgn::FocusBarcodeCell() {
  if (!m_pEntryGrid || !m_pEntryGrid->GetSafeHwnd()) return;
  CBCGPGridRow* row = FindInputGridRow(m_pEntryGrid.get(), u"cBarCode");
  CBCGPGridItem* item = row ? row->GetItem(1) : nullptr;
  if (!item) return;
  m_pEntryGrid->SetCurSel(item->GetGridItemID());
  m_pEntryGrid->SetFocus();
  CPoint click = item->GetRect().TopLeft();
  // EditItem takes a click position, so the point is moved inside the cell: a cell starting at
  // 120, 40 is clicked at 130, 50.
  click.Offset(10, 10);
  m_pEntryGrid->EditItem(row, &click);
}

LRESULT CDlgSFMgn::OnRefocusBarcode(WPARAM, LPARAM) {
  // The barcode cell reopens once the cell's own editing has ended.
  SetTimer(kRefocusTimer, kRefocusDelayMs, nullptr);
  return 0;
}

// ---- 保存 ---------------------------------------------------------------------------------------------------

void CDlgSFMgn::ReadEntryToRecords(CDBSFMgnRecordData& header, CDBSFMgnRecordsData& line) {
  // Works in two passes: the order's values and the colour members go in first, then each row
  // present in the grid overwrites its field. A field without a row therefore still goes out with
  // its default.
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  line.Reset();
  line.fWeightSingle = m_order.fPerWeight;
  line.fPriceSingle = m_order.fUnitPrice;
  line.cType = m_strCaption;
  // The user's own cUCode comes first; the factory code stands in when that is empty.
  line.cUCode = user.cUCode.IsEmpty() ? PageHost().g_factoryCode : user.cUCode;
  line.cSFMgnCode = header.cCode;
  line.cMainClrName = m_mainName;
  line.cMainClrInfo = m_mainInfo;
  line.cMainClrCylinder = m_mainLot;
  line.cMatchClrName = m_matchName;
  line.cMatchClrInfo = m_matchInfo;
  line.cMatchClrCylinder = m_matchLot;
  line.cYarnChengfen = m_strYarn;
  line.cKuanMemo = m_order.cKuanMemo;
  line.cKuanhao = m_order.cKuanhao;
  line.cCusCode = m_order.cCusCode;
  line.cMaker = user.cUserName;
  // SaveEntryLine passes m_document as the header, so these changes stay on the page's document
  // even when the line is refused later.
  header.cCusCode = m_strCusCode;
  header.cMaker = user.cUserName;
  // Warehouse and memo are replaced only when the header shows them; otherwise the document's
  // present values are kept.
  if (m_pHeaderGrid && FindInputGridRow(m_pHeaderGrid.get(), u"cCangKu")) header.cCangKu = HeaderValue(u"cCangKu");
  if (m_pHeaderGrid && FindInputGridRow(m_pHeaderGrid.get(), u"cMemo")) header.cMemo = HeaderValue(u"cMemo");
  if (!m_pEntryGrid) return;
  // This list and textKeys below are paired by position: index 8 is the size in both. A new field
  // must be added at the same place in each, or texts end up in the wrong fields.
  CString* texts[] = {
      &line.cCode,         &line.cBarCode,      &line.cMainClrName,      &line.cMainClrInfo, &line.cMainClrCylinder,
      &line.cMatchClrName, &line.cMatchClrInfo, &line.cMatchClrCylinder, &line.cChiMa,       &line.cKuanhao,
      &line.cYarnChengfen, &line.cUserDefine1,  &line.cUserDefine2,      &line.cUserDefine3, &line.cUserDefine4,
      &line.cUserDefine5,  &line.cUserDefine6,  &line.cUserDefine7,      &line.cUserDefine8, &line.cUserDefine9,
      &line.cUserDefine10};
  const char16_t* textKeys[] = {
      u"cCode",         u"cBarCode",          u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
      u"cMatchClrInfo", u"cMatchClrCylinder", u"cChiMa",       u"cKuanhao",     u"cYarnChengfen",    u"cUserDefine1",
      u"cUserDefine2",  u"cUserDefine3",      u"cUserDefine4", u"cUserDefine5", u"cUserDefine6",     u"cUserDefine7",
      u"cUserDefine8",  u"cUserDefine9",      u"cUserDefine10"};
  for (size_t i = 0; i < std::size(textKeys); ++i)
    if (FindInputGridRow(m_pEntryGrid.get(), textKeys[i])) *texts[i] = EntryValue(textKeys[i]);
  // The cast cuts off decimals: 2.7 becomes 2, and 0.5 becomes 0, which SaveEntryLine refuses.
  if (FindInputGridRow(m_pEntryGrid.get(), u"nJianshu"))
    line.nJianshu = static_cast<int>(SFMgnNumber(EntryValue(u"nJianshu")));
  // Each pointer already holds its default, and a row that exists replaces it even when blank,
  // which reads as 0.
  const std::pair<const char16_t*, double*> numbers[] = {{u"fWeightSingle", &line.fWeightSingle},
                                                         {u"fWeight", &line.fWeight},
                                                         {u"fPriceSingle", &line.fPriceSingle},
                                                         {u"fPrice", &line.fPrice},
                                                         {u"fWeightSingleReal", &line.fWeightSingleReal}};
  // fWeightSingleReal goes out from its entry row (按件数 of a shipment computes it), else 0.
  for (const auto& [key, target] : numbers)
    if (FindInputGridRow(m_pEntryGrid.get(), key)) *target = SFMgnNumber(EntryValue(key));
}

// Stops at the first check that fails, and nothing is submitted until all have passed. Only a
// successful save clears the entry, so a refused line can be corrected and sent again.
BOOL CDlgSFMgn::SaveEntryLine(const CString& justScanned) {
  // Asked before the cells are read, so a running stock-taking leaves the records untouched.
  if (StockTakingOpen()) return FALSE;
  ReadEntryToRecords(m_document, m_line);
  if (m_nEntryType == kEntryByBarcode) {
    const LineCodeCheck checked = CheckLineCode(m_line.cBarCode, justScanned, ScanServices());
    // kRefocus also counts as a failure: the barcode cell is opened again and the save ends on the
    // next line.
    if (checked == LineCodeCheck::kRefocus) PostMessage(UM_SFMGN_REFOCUS_BARCODE);
    if (checked != LineCodeCheck::kPass) return FALSE;
  }
  if (m_document.cCode.IsEmpty()) {
    if (m_nKind == 2 && m_strCusCode.IsEmpty())
      SFMgnErrorTip(u"请先选择客户创建发货单号!", 2);
    else
      SFMgnErrorTip(u"请先创建" + SFMgnKindWord(m_nKind) + u"单号", 2);
    return FALSE;
  }
  if (!CheckRequiredFields(m_headerFields, m_pHeaderGrid.get())) return FALSE;
  if (!CheckRequiredFields(m_entryFields, m_pEntryGrid.get())) return FALSE;
  // The order is compulsory only when the field's settings say so; without that, neither an empty
  // code nor the approval is checked here.
  if (const CDBGridFieldSet* order = m_entryFields.FindByFieldName(u"cCode"); order && order->MustFill != 0) {
    if (m_line.cCode.IsEmpty()) {
      SFMgnErrorTip(u"请选择加工单", 2);
      return FALSE;
    }
    // The scan that filled the line has just loaded and checked its order.
    const bool orderJustChecked = !justScanned.IsEmpty() && m_line.cCode.CompareNoCase(m_order.cWeaveOrder) == 0;
    // The check loads the order into a scratch record, so m_order and any unit value typed into it
    // stay as they are.
    CDBWeavingOrderRd scratch;
    if (!orderJustChecked && !PageHost().CheckOrderApproval(m_line.cCode, scratch, 1, 0, TRUE)) return FALSE;
  }
  // This also stops blank and unreadable counts, since both are read as 0.
  if (m_line.nJianshu <= 0) {
    SFMgnErrorTip(u"件数不能为0", 2);
    return FALSE;
  }
  if (m_line.cMainClrName.IsEmpty()) {
    SFMgnErrorTip(u"主色色号不能为空", 2);
    return FALSE;
  }
  // ReadEntryToRecords has put the caption here. It is replaced before the quantity check, because
  // an automatic stock-out copies m_line.
  m_line.cType = m_strCode;
  LineQuantities quantities;
  quantities.pieces = m_line.nJianshu;
  quantities.order = m_line.cCode;
  quantities.main = m_line.cMainClrName;
  quantities.mainLot = m_line.cMainClrCylinder;
  quantities.match = m_line.cMatchClrName;
  quantities.matchLot = m_line.cMatchClrCylinder;
  quantities.size = m_line.cChiMa;
  quantities.style = m_line.cKuanhao;
  quantities.warehouse = m_document.cCangKu;
  quantities.customer = m_document.cCusCode;
  // Remembered before the check, since an automatic stock-out changes the warehouse and a failed
  // save has to put the old one back.
  const CString warehouseBefore = m_document.cCangKu;
  // This check may itself book a stock-out, so the plain checks stand before it. After it passes,
  // the only way to fail is the submission, which withdraws that booking.
  const QuantityVerdict verdict = CheckLineQuantities(m_nKind, quantities, MakeQuantityServices());
  if (!verdict.pass) return FALSE;
  if (verdict.autoStockOut) {
    m_document.cCangKu = verdict.autoWarehouse;
    SetHeaderValue(u"cCangKu", verdict.autoWarehouse);
    // The shipment line keeps the ID of the stock-out line made for it, so the two stay linked.
    m_line.nSFRecordsID = static_cast<int>(verdict.autoStockOut->lineId);
  }
  CDBSFMgnRecordsList submitted;
  submitted.AddCopy(m_line);
  const std::unique_ptr<CStandardResult> reply = submitted.RequestSubmit(m_document);
  if (!reply || !reply->IsSuccess()) {
    // A refusal (such as a document another user changed meanwhile) says why.
    SFMgnErrorTip(reply && !reply->mesg.IsEmpty() ? u"保存失败！" + reply->mesg : CString(u"服务器异常，保存失败！"),
                  2);
    // The stock-out was booked ahead of the shipment, so it has to be taken back when the shipment
    // is refused. Without this the pieces would stay booked out for nothing.
    if (verdict.autoStockOut)
      WithdrawAutoStockOut(*verdict.autoStockOut, verdict.autoWarehouse, m_line.nJianshu, warehouseBefore);
    return FALSE;
  }
  // The document's lines read again; the rows that did not change stay as they are.
  CDBSFMgnRecordsList fresh;
  // Read into a list of its own, so m_lines still holds the former rows for the comparison.
  fresh.RequestByDocument(m_document.cCode);
  ShowLinesReadAgain(fresh, CDBSFMgnRecordsList::FirstSubmittedId(reply->data));
  ClearEntryGrid(FALSE);
  m_line.Reset();
  ShowColoredTip(SFMgnSavedTip(m_nKind), kTipBlue, 2);
  // The cell is reopened only when the user saves by hand. With automatic saving it is not opened
  // here, as HandleInputString ignores scans while a cell is being edited.
  if (m_nEntryType == kEntryByBarcode && !m_bAutoSave) FocusBarcodeCell();
  return TRUE;
}
