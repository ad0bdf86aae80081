/*
 * Edits one stock transfer document: m_header holds its head, and the grid itself holds its lines,
 * which are read out, changed as a GridTableMap and written back for nearly every action. Typing a
 * style posts a message that opens the modal stock lookup, whose chosen rows are merged into the
 * grid. Save and confirm both pass through CollectLines, which checks the rows, and TakeEdits,
 * which copies the edits into the header, before anything is sent. After a successful confirm or
 * cancel the page resets itself and asks for a new code. A plain save leaves the document open.
 */
#include "DlgKCProinvtrans.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBListBody.h"
#include "DBSFMgnInventory.h"
#include "DlgBCGGrid.h"
#include "DlgDictionaryDropDown.h"
#include "DlgKCProinvtransList.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemDic.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"
#include "TransferRows.h"

IMPLEMENT_DYNAMIC(CDlgKCProinvtrans, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr CTableKey kTransferTableKey = tablekey::KCPROINVTRANS;
constexpr COLORREF kTransferRed = RGB(255, 0, 0);
constexpr COLORREF kTransferBlue = RGB(0, 0, 255);
constexpr UINT kTransferStylePopupDialog = 879;

void RegisterTransferTemplate() {
  using P = CDlgKCProinvtrans;
  // These positions only serve until Layout runs, which places the same controls anew in pixels.
  RegisterPageTemplateOnce(
      P::IDD, 660, 360,
      {ui::LText(u"调拨单:", P::IDC_TRANSFER_CODE_LABEL, 3, 5, 45, 14),
       ui::EditText(P::IDC_TRANSFER_CODE, 50, 3, 90, 14, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER | WS_TABSTOP),
       ui::LText(u"备注:", P::IDC_TRANSFER_MEMO_LABEL, 150, 5, 40, 14),
       ui::EditText(P::IDC_TRANSFER_MEMO, 190, 3, 240, 14),
       ui::LText(u"经手人：", P::IDC_TRANSFER_HANDLER_LABEL, 440, 5, 40, 14),
       ui::EditText(P::IDC_TRANSFER_HANDLER, 480, 3, 90, 14),
       ui::PushButton(u"增加行", P::IDC_TRANSFER_ADD_ROW, 3, 24, 54, 18),
       ui::PushButton(u"删除行", P::IDC_TRANSFER_DELETE_ROW, 63, 24, 54, 18),
       ui::PushButton(u"保存", P::IDC_TRANSFER_SAVE, 123, 24, 54, 18),
       ui::PushButton(u"确认调拨", P::IDC_TRANSFER_CONFIRM, 183, 24, 54, 18),
       ui::PushButton(u"取消", P::IDC_TRANSFER_CANCEL, 243, 24, 54, 18)},
      u"库存调拨");
}

// A factory of cell kind 14: -1 without a slot, else the new item in it (the row owns it).
template <class Make>
GridPopupColumn TransferPopupColumn(const char16_t* field, Make make) {
  GridPopupColumn column;
  column.strField = field;
  column.pPopupClass = RUNTIME_CLASS(CDlgDictionaryDropDown_Edit);
  column.nDialogId = IDD_DIC_DROPDOWN;
  column.bUseFactory = TRUE;
  // The address of the slot arrives as an integer, so it is cast back to a pointer to an item
  // pointer. Each call makes a fresh item, so cells do not share one.
  column.fnCreateItem = [make](UINT_PTR place, LPARAM) {
    auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
    if (!slot) return -1;
    *slot = make();
    return 0;
  };
  return column;
}

// The unique_ptr keeps the item until release, so it is not leaked if looking up the category
// throws.
CBCGPGridItem* MakeWarehouseCell() {
  auto item = std::make_unique<CGridPopupDlgItemDic>(CString(), RUNTIME_CLASS(CDlgDictionaryDropDown_Edit),
                                                     IDD_DIC_DROPDOWN, 0, 0);
  item->m_nCategoryID = static_cast<int>(EnsureInputGridTreeCategory(u"仓库列表"));
  item->m_strCategory.Empty();
  item->m_bAllowEdit = TRUE;  // 添加 and 删除 stay: warehouses are added from the cell
  return item.release();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKCProinvtrans, CGridPage)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgKCProinvtrans::OnGridCellChanged)
  ON_MESSAGE(UM_OPEN_STOCK_LOOKUP, &CDlgKCProinvtrans::OnOpenStockLookup)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgKCProinvtrans::OnPopupPicked)
  ON_BN_CLICKED(IDC_TRANSFER_ADD_ROW, &CDlgKCProinvtrans::OnAddRow)
  ON_BN_CLICKED(IDC_TRANSFER_DELETE_ROW, &CDlgKCProinvtrans::OnDeleteRow)
  ON_BN_CLICKED(IDC_TRANSFER_SAVE, &CDlgKCProinvtrans::OnSave)
  ON_BN_CLICKED(IDC_TRANSFER_CONFIRM, &CDlgKCProinvtrans::OnConfirm)
  ON_BN_CLICKED(IDC_TRANSFER_CANCEL, &CDlgKCProinvtrans::OnCancelTransfer)
END_MESSAGE_MAP()

CDlgKCProinvtrans::CDlgKCProinvtrans(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterTransferTemplate(); }

// The grid's window is destroyed while its C++ object still exists; the member itself is freed
// only after this body.
CDlgKCProinvtrans::~CDlgKCProinvtrans() {
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
}

// The order is fixed: the stored lines are looked up by the code that RequestNewCode obtains, they
// need the grid, and AddBlankRows reads them back out of the grid to append below them.
BOOL CDlgKCProinvtrans::OnInitDialog() {
  CGridPage::OnInitDialog();
  RequestNewCode();
  CreateGrid();
  LoadStoredLines();
  AddBlankRows();
  Layout();
  return TRUE;
}

void CDlgKCProinvtrans::RequestNewCode() {
  // The factory code has to be in the header before the request is made.
  m_header.cUCode = PageHost().g_factoryCode;
  m_header.RequestNewCode();
  // The current user stands in as maker only when the header has none after the request.
  if (m_header.cMaker.IsEmpty()) m_header.cMaker = PageHost().m_currentUser.cUserID;
  SetDlgItemText(IDC_TRANSFER_CODE, m_header.cTransferCode);
  SetDlgItemText(IDC_TRANSFER_MEMO, m_header.cMemo);
  SetDlgItemText(IDC_TRANSFER_HANDLER, m_header.cHandlePerson);
}

void CDlgKCProinvtrans::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kTransferTableKey, attr);
  // A grid from an earlier call loses its window before its object is replaced.
  if (m_pGridPanel && m_pGridPanel->GetSafeHwnd()) m_pGridPanel->DestroyWindow();
  m_pGridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
  if (!m_pGridPanel->GetSafeHwnd()) m_pGridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridPanel->SetWindowText(u"库存调拨");
  m_pGridPanel->SetTableConfigName(kTransferTableKey);
  auto& columns = m_pGridPanel->m_vecPopupColumns;
  columns.push_back(TransferPopupColumn(u"cCangKuNew", [] { return MakeWarehouseCell(); }));
  // The factory captures this page, and so does the callback inside the item it makes. Both stay
  // usable because the panel that holds them is a member of the page.
  columns.push_back(TransferPopupColumn(u"cKuanhao", [this] {
    auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_KcKuanhao),
                                                           kTransferStylePopupDialog, 1);
    item->m_bLoadRows = FALSE;
    item->SetPopupCallback([this](UINT_PTR target, LPARAM) {
      // The target is the address of the pop-up's row table, passed as an integer; without one,
      // zero candidates are reported.
      if (!target) return 0;
      return GetStyleCandidates(*reinterpret_cast<GridTableMap*>(target));
    });
    return static_cast<CBCGPGridItem*>(item.release());
  }));
  attr.isMultiRowSelect = 1;
  attr.isEnableEdit = 1;
  // Overrides the edit flag of every configured column: only style, pieces and cMemo2 can be typed
  // into. The new warehouse cCangKuNew is not typed but comes from its pop-up through
  // OnPopupPicked.
  for (auto& [index, column] : attr.mapColumns)
    column.isEdit = column.strColID.CompareNoCase(u"cKuanhao") == 0 ||
                            column.strColID.CompareNoCase(u"nJianshu") == 0 ||
                            column.strColID.CompareNoCase(u"cMemo2") == 0
                        ? 1
                        : 0;
  m_pGridPanel->SetTableAttrEx(attr, 2);
  m_pGridPanel->ShowWindow(SW_SHOW);
}

// Gives one row per stock record, with the piece counts of all its sizes added up, and returns the
// number of rows. A style with several records therefore appears several times.
int CDlgKCProinvtrans::GetStyleCandidates(GridTableMap& rows) {
  rows.clear();
  CDBSFMgnInventoryList stock;
  GridTableMap merged;
  stock.RequestWarehouseStockRows(merged, CString());
  for (int i = 0; i < stock.GetCount(); ++i) {
    const auto* record = dynamic_cast<const CDBSFMgnInventory*>(stock.GetAtIndex(i));
    if (!record) continue;
    int pieces = 0;
    // Sizes holding 10, 5 and 7 pieces give 22.
    for (const auto& [size, count] : record->mapChiMaJianshu) pieces += count;
    // The size is taken before the new element exists, so the keys run 0, 1, 2 without gaps
    // although null records are skipped.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cKuanhao", record->cKuanhao);
    GridRowSetCellFormat(row, u"nJianshu", u"%d", pieces);
  }
  return static_cast<int>(rows.size());
}

// Counts the lines that belong to the header's code, fetches them as one page of that size, and
// looks up the current stock of each with a request of its own. The table is set even when nothing
// is found, which leaves the grid empty.
void CDlgKCProinvtrans::LoadStoredLines() {
  TransferQueryBody filter;
  filter.factory = PageHost().g_factoryCode;
  filter.fuzzy = {{u"cTransferCode", m_header.cTransferCode}};
  const int count = CDBProinvtransRecordsList::RequestCount(filter.CountBody());
  GridTableMap rows;
  if (count > 0) {
    CDBProinvtransRecordsList lines;
    lines.RequestPage(filter.PageBody(1, count));
    for (int i = 0; i < lines.GetCount(); ++i) {
      CDBProinvtransRecords* line = lines.GetAtIndex(i);
      if (!line) continue;
      // The stock of the line's source row.
      CDBListRequestBody body;
      body.AddFuzzy(u"cKuanhao", line->cKuanhao)
          .AddFuzzy(u"cMainClrName", line->cMainClrName)
          .AddFuzzy(u"cMainClrInfo", line->cMainClrInfo)
          .AddFuzzy(u"cMainClrCylinder", line->cMainClrCylinder)
          .AddFuzzy(u"cMatchClrName", line->cMatchClrName)
          .AddFuzzy(u"cMatchClrInfo", line->cMatchClrInfo)
          .AddFuzzy(u"cMatchClrCylinder", line->cMatchClrCylinder)
          .AddFuzzy(u"cCangKu", line->cCangKu)
          .AddFuzzy(u"cChiMa", line->cChima);
      CDBSFMgnInventoryList stock;
      stock.RequestPage(CString(), u"全部", 0, 1, 1, count, body);
      for (int j = 0; j < stock.GetCount(); ++j) {
        const auto* row = dynamic_cast<const CDBSFMgnInventory*>(stock.GetAtIndex(j));
        // The request filters fuzzily and can also return near matches, so all nine fields are
        // compared exactly before a stock figure is taken. The first full match wins; without one
        // the line keeps the nStockNum it came with.
        if (row && row->cKuanhao == line->cKuanhao && row->cMainClrName == line->cMainClrName &&
            row->cMainClrInfo == line->cMainClrInfo && row->cMainClrCylinder == line->cMainClrCylinder &&
            row->cMatchClrName == line->cMatchClrName && row->cMatchClrInfo == line->cMatchClrInfo &&
            row->cMatchClrCylinder == line->cMatchClrCylinder && row->cCangKu == line->cCangKu &&
            row->cChiMa == line->cChima) {
          line->nStockNum = row->nJianshu;
          break;
        }
      }
      rows.emplace(static_cast<std::int64_t>(rows.size()), TransferLineRow(*line));
    }
  }
  // No reload follows here because AddBlankRows, the next step of OnInitDialog, sets the table
  // again through ShowRows.
  m_pGridPanel->SetTableData(rows);
}

void CDlgKCProinvtrans::AddBlankRows() {
  GridTableMap rows;
  m_pGridPanel->GetTableData(rows);
  AppendTransferBlankRows(rows);
  ShowRows(rows);
}

// Setting the data and reloading belong together, so the methods that change rows end here.
void CDlgKCProinvtrans::ShowRows(const GridTableMap& rows) {
  m_pGridPanel->SetTableData(rows);
  m_pGridPanel->ReloadGrid(TRUE);
}

// Reacts to two fields: a style that is not empty starts the lookup, and a piece count is held
// against the stock of its row.
LRESULT CDlgKCProinvtrans::OnGridCellChanged(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_pGridPanel) return 0;
  const CString field = m_pGridPanel->GetColumnFieldId(info->nCol);
  CString text;
  m_pGridPanel->GetCellTextByRowId(text, info->nRow, info->nCol);
  if (field.CompareNoCase(u"cKuanhao") == 0 && !text.IsEmpty()) {
    m_strPendingStyle = text;
    // Posted rather than called, so that the grid's own notification returns before a modal dialog
    // opens and the rows are replaced. The style travels in m_strPendingStyle because the message
    // carries no data.
    PostMessage(UM_OPEN_STOCK_LOOKUP, 0, 0);
  } else if (field == u"nJianshu") {
    CString stock;
    m_pGridPanel->GetCellText(stock, info->nRow, u"nStockNum");
    // With 30 in stock, 30 is accepted and 45 is set back to 0. An empty stock cell counts as 0,
    // so a row without a stock figure accepts no positive count.
    if (_wtoi(text) > _wtoi(stock)) {
      ShowColoredTip(TransferRowsCheckText(TransferRowsCheck::AboveStock), kTransferRed, 2);
      m_pGridPanel->SetCellText(u"0", info->nRow, u"nJianshu");
    }
  }
  return 0;
}

LRESULT CDlgKCProinvtrans::OnOpenStockLookup(WPARAM, LPARAM) {
  CDlgKCProinvtransList lookup(nullptr);
  lookup.m_strStyle = m_strPendingStyle;
  // Closing the lookup other than by OK leaves the grid untouched.
  if (lookup.DoModal() != IDOK) return 0;
  const GridTableMap chosen = lookup.GetSelectedRows();
  if (!chosen.empty()) MergeLookupRows(chosen);
  return 0;
}

void CDlgKCProinvtrans::MergeLookupRows(const GridTableMap& chosen) {
  GridTableMap rows;
  m_pGridPanel->GetTableData(rows);
  // The merge starts from the rows as they stand in the grid, so edits made since the last load
  // are kept.
  ShowRows(MergeTransferLookupRows(rows, chosen));
}

LRESULT CDlgKCProinvtrans::OnPopupPicked(WPARAM, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!picked || !picked->cell.pItem || !m_pGridPanel) return 0;
  // The picked item gives the column and the text but no row, so the text goes to the currently
  // selected row; with none selected the pick is dropped.
  const int row = m_pGridPanel->GetCurSelRowId();
  if (row >= 0) m_pGridPanel->SetRowCellText(picked->cell.pItem->FormatItem(), row, picked->cell.nColumn);
  return 0;
}

void CDlgKCProinvtrans::OnAddRow() {
  GridTableMap rows;
  m_pGridPanel->GetTableData(rows);
  // Relies on keys running from 0 upwards: with three rows keyed 0 to 2 the new one gets 3. An
  // existing key would make emplace do nothing.
  rows.emplace(static_cast<std::int64_t>(rows.size()), TransferBlankRow());
  ShowRows(rows);
}

void CDlgKCProinvtrans::OnDeleteRow() {
  std::vector<int> indexes;
  m_pGridPanel->GetCheckedRowIndexes(indexes);
  // Deletion goes by the checked rows, not by the selected one, so a row that is merely selected
  // still brings up the tip.
  if (indexes.empty()) {
    ShowColoredTip(u"请选择一行删除", kTransferRed, 2);
    return;
  }
  GridTableMap rows;
  m_pGridPanel->GetTableData(rows);
  ShowRows(WithoutTransferRows(rows, indexes));
}

BOOL CDlgKCProinvtrans::CollectLines(CDBProinvtransRecordsList& lines) {
  GridTableMap rows;
  m_pGridPanel->GetTableData(rows);
  // The header's transfer code is passed along with the rows, so it must have been obtained before
  // this point.
  const TransferRowsCheck check = CollectTransferLines(rows, m_header.cTransferCode, lines);
  if (check == TransferRowsCheck::Ok) return TRUE;
  // Duplicate lines are reported in a box that has to be answered; the other refusals show as a
  // tip.
  if (check == TransferRowsCheck::Duplicate)
    ShowPromptBox(TransferRowsCheckText(check), MB_OK);
  else
    ShowColoredTip(TransferRowsCheckText(check), kTransferRed, 2);
  return FALSE;
}

void CDlgKCProinvtrans::TakeEdits() {
  GetDlgItemText(IDC_TRANSFER_MEMO, m_header.cMemo);
  GetDlgItemText(IDC_TRANSFER_HANDLER, m_header.cHandlePerson);
}

// Stores the document without setting the check fields, then stays on it, so it can be edited and
// saved again.
void CDlgKCProinvtrans::OnSave() {
  CDBProinvtransRecordsList lines;
  if (!CollectLines(lines)) return;
  TakeEdits();
  // The text doubles as a marker: if it is unchanged after a failure, no other message came back
  // and the last HTTP failure reason is shown instead.
  CString message = u"保存失败！";
  if (CDBProinvtransRecordsList::RequestSave(m_header, lines, &message))
    ShowColoredTip(u"保存成功！", kTransferBlue, 2);
  else
    ShowColoredTip(u"保存失败！" + (message == u"保存失败！" ? HttpLastFailureReason() : message), kTransferRed, 2);
}

void CDlgKCProinvtrans::OnConfirm() {
  CDBProinvtransRecordsList lines;
  if (!CollectLines(lines)) return;
  TakeEdits();
  // Set only after the lines have passed, and before the request, because the save sends the
  // header with these two fields.
  m_header.isCheck = 1;
  m_header.cChecker = PageHost().m_currentUser.cUserID;
  CString message = u"保存失败！";
  if (CDBProinvtransRecordsList::RequestSave(m_header, lines, &message)) {
    ShowColoredTip(u"保存成功！", kTransferBlue, 2);
    ResetForNewTransfer();
    return;
  }
  // A message that replaced the default is shown alone; the unchanged default gets the HTTP reason
  // appended.
  if (message == u"保存失败！") message += HttpLastFailureReason();
  ShowColoredTip(message, kTransferRed, 2);
  // Undone on failure, otherwise a later plain save of the same header would go out as checked.
  m_header.isCheck = 0;
  m_header.cChecker.Empty();
}

void CDlgKCProinvtrans::OnCancelTransfer() {
  // Any answer but Yes keeps the document.
  if (ShowPromptBox(u"确定取消此调拨单吗？", MB_YESNO) != IDYES) return;
  if (!m_header.RequestCancel()) {
    ShowColoredTip(u"取消失败！", kTransferRed, 2);
    // A failed cancel leaves header and rows on screen, so it can be tried again.
    return;
  }
  ShowColoredTip(u"取消成功！", kTransferBlue, 2);
  ResetForNewTransfer();
}

void CDlgKCProinvtrans::ResetForNewTransfer() {
  // A new document starts from the factory code only: the reply sets what it carries.
  m_header.Reset();
  // Also refreshes the code, memo and handler edits from the emptied header, so no text of the
  // finished document remains. Stored lines are not loaded here; the grid gets blank rows only.
  RequestNewCode();
  GridTableMap rows;
  AppendTransferBlankRows(rows);
  ShowRows(rows);
}

void CDlgKCProinvtrans::Layout() {
  // Without a grid window there is nothing to arrange, so an early call returns before the
  // controls are moved.
  if (!m_pGridPanel || !m_pGridPanel->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int x0 = client.left, y0 = client.top;
  auto place = [&](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_SHOWWINDOW);
  };
  place(IDC_TRANSFER_CODE_LABEL, x0 + 5, y0 + 5, 70, 25);
  place(IDC_TRANSFER_CODE, x0 + 85, y0 + 5, 150, 25);
  place(IDC_TRANSFER_MEMO_LABEL, x0 + 245, y0 + 5, 70, 25);
  place(IDC_TRANSFER_MEMO, x0 + 325, y0 + 5, 400, 25);
  place(IDC_TRANSFER_HANDLER_LABEL, x0 + 735, y0 + 5, 70, 25);
  place(IDC_TRANSFER_HANDLER, x0 + 815, y0 + 5, 150, 25);
  // Five buttons, 90 wide with gaps of 10, start at 5, 105, 205, 305 and 405 from the left edge.
  int x = x0 + 5;
  for (UINT id :
       {IDC_TRANSFER_ADD_ROW, IDC_TRANSFER_DELETE_ROW, IDC_TRANSFER_SAVE, IDC_TRANSFER_CONFIRM, IDC_TRANSFER_CANCEL}) {
    place(id, x, y0 + 40, 90, 30);
    x += 100;
  }
  // The grid takes everything below the buttons: a client area of 1000 by 600 that starts at 0
  // gives it 990 by 520 pixels, with its top at 80.
  m_pGridPanel->SetWindowPos(nullptr, x0 + 5, y0 + 80, client.Width() - 10, client.bottom - (y0 + 80) - y0,
                             SWP_NOZORDER | SWP_SHOWWINDOW);
}
