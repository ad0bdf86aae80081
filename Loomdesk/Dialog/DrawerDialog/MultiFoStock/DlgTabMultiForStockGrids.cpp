// The batch stock page's set-up, its two input grids and its colour x size entry table.
#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "CountHeaderGroups.h"
#include "DBDataDic.h"
#include "DlgFieldSet.h"
#include "DlgMultiSize.h"
#include "DlgTabMultiForStock.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "MultiForStockEntry.h"
#include "PageHost.h"
#include "StockEntryRows.h"
#include "TableKeys.h"

namespace {

// The three arrays here are indexed by m_nKind and have to keep the same order: kind 2 takes field
// table 25, the third title and the third saved key.
constexpr int kFieldTableOfKind[] = {22, 23, 25, 26};
constexpr const char16_t* kScanTitles[] = {u"条码扫描(入库)", u"条码扫描(出库)", u"条码扫描(发货)", u"条码扫描(退货)"};
const CTableKey kSavedKeys[] = {tablekey::XML_TABLE_SAVE_RK, tablekey::XML_TABLE_SAVE_CK, tablekey::XML_TABLE_SAVE_FH,
                                tablekey::XML_TABLE_SAVE_TH};
}  // namespace

// ---- set-up ------------------------------------------------------------------------------------

void CDlgTabMultiForStock::SetUpPage() {
  // Both scan panes get their close handler, bar height and kind here, ahead of the window
  // creation below. Option checks, scan handlers and the report window follow once the windows
  // exist.
  for (CDlgMultiForStockBarCode* pane : {&m_dlgScanRecord, &m_dlgScan}) {
    pane->m_fnOnClose = [this] { OnScanPaneClosed(); };
    pane->SetBarTopPixels(m_settings.m_nBarTopPixels);
    pane->SetKind(m_nKind);
  }
  // A kind outside 0 to 3 falls back to the plain title, so the title array is not read past its
  // end.
  m_frameScan.SetTitle(m_nKind >= 0 && m_nKind < 4 ? CString(kScanTitles[m_nKind]) : CString(u"条码扫描"));
  m_frameScan.SetChildDialog(&m_dlgScanRecord, CDlgMultiForStockBarCode::IDD);
  m_frameScan.m_fnOnClose = [this] { OnScanPaneClosed(); };
  // The frame and the embedded pane are each created only while they have no window handle, so a
  // repeated set-up reuses their windows.
  if (!m_frameScan.GetSafeHwnd()) {
    m_frameScan.Create(IDD_COM_FRAME, this);
    m_frameScan.CenterWindow();
  }
  if (!m_dlgScan.GetSafeHwnd()) m_dlgScan.CreateTab(CDlgMultiForStockBarCode::IDD, this, nullptr);
  for (CDlgMultiForStockBarCode* pane : {&m_dlgScanRecord, &m_dlgScan}) {
    pane->SetChecks(m_settings.m_bAsPackage, m_settings.m_bScanWeight, m_settings.m_bShowCurRecord);
    pane->m_fnOnScan = [this](const CString& text, int passOn, int sayJian) {
      CheckScannedBarcode(text, passOn, sayJian);
    };
    pane->m_fnOnDelete = [this](int lineId, const CString& code) { DeleteScannedRecord(lineId, code); };
    pane->SetReportWindow(this);
  }
  CRect client;
  GetClientRect(&client);
  CRect header, order;
  InitialInputGridRects(client, header, order);
  CreateInputGrid(&m_gridOrder, this, this, order, IDC_STOCK_ORDER_GRID, 40, 80, 120);
  CreateInputGrid(&m_gridHeader, this, this, header, static_cast<UINT>(-1), 40, 80, 120);
  m_frameScan.ShowWindow(m_settings.m_bShowBarCode ? SW_SHOW : SW_HIDE);
  m_gridHeader.AdjustLayout();
  m_gridOrder.AdjustLayout();
  m_gridHeader.m_bEnterJump = TRUE;
  m_gridOrder.m_bEnterJump = TRUE;
  // BuildOrderGrid sets m_strKindWord when it meets the cCode field, so this call has to come
  // before the three captions below, which are formatted from that word.
  BuildInputGrids(m_gridHeader, m_gridOrder);
  CString text;
  text.Format(u"%s记录", m_strKindWord.GetString());
  SetDlgItemText(IDC_STOCK_RECORDS, text);
  text.Format(u"输入未%s", m_strKindWord.GetString());
  SetDlgItemText(IDC_STOCK_INPUT_UNSTOCKED, text);
  text.Format(u"审核%s", m_strKindWord.GetString());
  SetDlgItemText(IDC_STOCK_VERIFY, text);
}

// The two grids get their fields from different places: header rows are made here from the kind's
// list of field and caption pairs, order rows are requested by field table index. Both lists are
// emptied first, so a second build does not double the rows.
void CDlgTabMultiForStock::BuildInputGrids(CJumpGrid& header, CJumpGrid& order) {
  m_headerFields.DeleteAll();
  int sort = 1;
  for (const auto& [field, caption] : m_headerFieldsByKind[m_nKind]) {
    CDBGridFieldSet setting;
    setting.FieldName = field;
    setting.ShowName = caption;
    setting.bShow = 1;
    setting.FieldType = 0;
    setting.MustFill = 0;
    // Numbers start at 1 and follow the order of the kind's list, so moving an entry there moves
    // its sort number too.
    setting.nSortId = sort++;
    setting.nFontSize = 12;
    setting.nClrBackground = static_cast<int>(RGB(255, 255, 255));
    setting.nItemRowHeight = 50;
    m_headerFields.AddCopy(setting);
  }
  FillInputGrid(header);
  m_orderFields.DeleteAll();
  m_orderFields.RequestListByIndex(kFieldTableOfKind[m_nKind]);
  BuildOrderGrid(order);
}

void CDlgTabMultiForStock::FillInputGrid(CJumpGrid& grid) {
  // Painting is switched off while the rows are replaced. The matching TRUE after the loop has to
  // be reached, so an early return between the two would leave the grid unpainted.
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  for (POSITION pos = m_headerFields.GetHeadPosition(); pos != nullptr;) {
    auto* field = dynamic_cast<CDBGridFieldSet*>(m_headerFields.GetNext(pos));
    if (!field) continue;
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    InitStockHeaderRow(row, *field, TRUE);
    LockCaptionAndKey(row);
    SetGridFont(&grid, row, field);
    SetGridRowHeight(&grid, row, field);
    SetRowBackgroundFromGrid(row, field);
    grid.AddRow(row, FALSE);
  }
  grid.SetColumnWidth(0, 80);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
}

// Besides filling the grid, this sets page state on the cCode row: the size button, m_strKindWord
// and m_strSavedTableKey. A field list without cCode leaves all three as they were, so callers
// that need them depend on that field being present.
void CDlgTabMultiForStock::BuildOrderGrid(CJumpGrid& grid) {
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  const StockKind& kind = StockKindOf(m_nKind);
  for (POSITION pos = m_orderFields.GetHeadPosition(); pos != nullptr;) {
    auto* field = dynamic_cast<CDBGridFieldSet*>(m_orderFields.GetNext(pos));
    if (!field) continue;
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    // Each row is first set up plainly from its field. The branches below then set the same row
    // again as a text row with a picker, for the few fields that choose from a pop-up.
    InitInputGridRowFromField(row, field, 0);
    LOG(INFO) << "ItemField : " << field->FieldName.ToUtf8() << " ItemShowName : " << field->ShowName.ToUtf8();
    const CString& key = field->FieldName;
    const BOOL required = field->MustFill != 0;
    if (key == u"cCode") {
      // Choosing sizes by hand is open to kinds 0 and 3 only, and not while sizes are ignored.
      GetDlgItem(IDC_STOCK_SIZES)->EnableWindow((m_nKind == 0 || m_nKind == 3) && !m_settings.m_bIgnoreSize);
      m_strKindWord = kind.word;
      m_strSavedTableKey = kSavedKeys[m_nKind];
      // The customer code is a static member and outlives any one picker, so a value left from
      // earlier use is cleared when the grid is rebuilt.
      if (m_nKind == 2) CEditPopupDlg_WeaveOrder_Fahuo::s_strCusCode.Empty();
      if (m_nKind == 3) CEditPopupDlg_WeaveOrder_Tuihuo::s_strCusCode.Empty();
      auto picker = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), StockOrderPicker(m_nKind), 879, 1);
      // release() ends the page's ownership of the picker at this call, so the page must not
      // delete it afterwards.
      InitInputGridTextRow(row, field->ShowName, key, picker.release(), FALSE, TRUE, required);
    } else if (key == u"cKuanhao" && (m_nKind == 1 || m_nKind == 2)) {
      // The size order reaches the style picker through a static member, which has to be filled
      // before the picker is opened.
      CEditPopupDlg_MultiKuanhao::s_mapSizes = m_mapSizeOrder;
      auto picker =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_MultiKuanhao), 879, 1);
      InitInputGridTextRow(row, field->ShowName, key, picker.release(), FALSE, TRUE, required);
    } else if (key == u"cMainClrName") {
      auto picker =
          std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_SizeColor), 879, 1);
      picker->m_bLoadRows = FALSE;
      InitInputGridTextRow(row, field->ShowName, key, picker.release(), FALSE, TRUE, required);
    }
    // A field set not to show still gets its row, only marked hidden, instead of being left out of
    // the grid.
    if (field->bShow == 0) MarkInputGridRowHidden(row);
    LockCaptionAndKey(row);
    AddStyledFieldRow(&grid, row, field, FALSE, PageHost().m_currentUser.nLevel);
  }
  grid.SetColumnWidth(0, 80);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
}

void CDlgTabMultiForStock::OnFieldDisplaySettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(kFieldTableOfKind[m_nKind]);
  // An import inside the dialog counts even when the dialog is then cancelled, so only a cancel
  // without an import skips the reload.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  ShowLoadingDialog(1);
  m_orderFields.DeleteAll();
  m_orderFields.RequestListByIndex(kFieldTableOfKind[m_nKind]);
  BuildOrderGrid(m_gridOrder);
  HideLoadingDialog();
}

void CDlgTabMultiForStock::OnBnClickedSizes() {
  CDlgMultiSize dialog(this);
  dialog.m_vecSizes.assign(m_setSizes.begin(), m_setSizes.end());
  if (dialog.DoModal() != IDOK) return;
  ChooseSizes(dialog.m_vecSizes);
}

// An empty choice keeps the current sizes. The set drops repeats, so M, L, M becomes two sizes;
// ApplySizes then rebuilds the columns while carrying over the rows in the grid.
void CDlgTabMultiForStock::ChooseSizes(const std::vector<CString>& sizes) {
  if (sizes.empty()) return;
  m_setSizes = std::set<CString>(sizes.begin(), sizes.end());
  ApplySizes(m_setSizes);
  UpdateSummaryLine(FALSE, CString(), CString(), 0, 0);
}

// ---- the entry table ---------------------------------------------------------------------------

EntryRowContext CDlgTabMultiForStock::RowContext() const {
  return EntryRowContext{m_strDocType, m_nInputSource, m_dblWeightSingle};
}

// Maps a running number to each size name, so S, M, L in dictionary order become 0, 1, 2. The
// number advances only for entries that are added, which leaves no gaps. The map is cleared before
// the request, so a failed one leaves it empty.
void CDlgTabMultiForStock::LoadSizeOrder() {
  m_mapSizeOrder.clear();
  CDBDataDicList sizes;
  if (!sizes.RequestList(u"成衣尺码", CString())) return;
  int number = 0;
  for (POSITION pos = sizes.GetHeadPosition(); pos != nullptr;)
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(sizes.GetNext(pos)))
      m_mapSizeOrder.emplace(number++, entry->cTreeName);
}

// Only document type RK loads the colours here; for the others both the list and the index stay
// untouched. emplace keeps the first entry, so when two colours share a name the later one does
// not replace its information.
void CDlgTabMultiForStock::LoadColourIndex() {
  if (m_strDocType != u"RK") return;
  m_colourList.DeleteAll();
  m_colourList.RequestList2(TRUE);
  for (POSITION pos = m_colourList.GetHeadPosition(); pos != nullptr;)
    if (const auto* colour = dynamic_cast<const CDBColorInfoData*>(m_colourList.GetNext(pos)))
      m_mapColourIndex.emplace(colour->cColorName, colour->cColorInfo);
}

// Makes the entry grid and the saved-records grid. The pop-up columns are registered before the
// entry grid's window and columns are made, and the entry grid then starts with columns for the
// current sizes and no rows.
void CDlgTabMultiForStock::CreateEntryGrid() {
  m_gridEntry = std::make_unique<CDlgBCGGrid>(nullptr);
  GridPopupColumn match;
  match.strField = u"MatchColor";
  match.pPopupClass = RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect);
  match.nDialogId = 879;
  match.bUseFactory = TRUE;
  // The factory receives the address of an item pointer as an integer and fills it. It returns 1
  // when an item was stored and -1 when there was no place to store it.
  match.fnCreateItem = [this](UINT_PTR place, LPARAM) {
    auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
    if (!slot) return -1;
    auto item =
        std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect), 879, 1);
    item->SetPopupCallback([this](UINT_PTR target, LPARAM mode) { return GetColourPickData(target, mode); });
    // The chosen rows arrive as a raw pointer, which OnColoursPicked copies from at once instead
    // of keeping.
    item->SetPopupOptions(TRUE, FALSE, [this](UINT_PTR chosen, LPARAM flag) {
      OnColoursPicked(reinterpret_cast<const std::map<int, GridRowMap>*>(chosen), static_cast<int>(flag));
    });
    *slot = item.release();  // the grid row owns its items
    return 1;
  };
  GridPopupColumn main;
  main.strField = u"MainColor";
  main.pPopupClass = RUNTIME_CLASS(CEditPopupDlg_Color);
  main.nDialogId = 879;
  main.bUseFactory = TRUE;
  // Same factory contract as for the match colour, but no handler for chosen rows is set, so a
  // pick here does not go through OnColoursPicked.
  main.fnCreateItem = [this](UINT_PTR place, LPARAM) {
    auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
    if (!slot) return -1;
    auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_Color), 879, 1);
    item->SetPopupCallback([this](UINT_PTR target, LPARAM mode) { return GetColourPickData(target, mode); });
    *slot = item.release();
    return 1;
  };
  m_gridEntry->m_vecPopupColumns.push_back(std::move(match));
  m_gridEntry->m_vecPopupColumns.push_back(std::move(main));
  m_gridEntry->m_bMultiLineHeader = TRUE;
  m_gridEntry->m_bContextMenu = FALSE;
  m_gridEntry->SetRowHeaderWidth(1);
  m_gridEntry->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_gridEntry->SetOwner(this);
  m_gridEntry->SetEnterJump(40, TRUE);
  m_gridEntry->SetTabJump(8, FALSE);
  m_gridEntry->SetWindowText(u"色码信息表");
  m_gridEntry->SetTableConfigName(tablekey::XML_PROMULTIINPUT_GRID);
  SetEntryRows(EntryAttr(m_setSizes), GridTableMap());
  m_gridEntry->SetForwardEnter(TRUE);

  m_gridSaved = std::make_unique<CDlgBCGGrid>(nullptr);
  m_gridSaved->SetRowHeaderWidth(1);
  m_gridSaved->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_gridSaved->SetOwner(this);
  CString caption;
  GetWindowText(caption);
  m_gridSaved->SetWindowText(caption);
  // BuildOrderGrid fills this key, so the order grid has to be built before this point for the
  // saved grid to get its stored column style. With an empty key the grid does without one.
  if (!m_strSavedTableKey.IsEmpty()) {
    tag_GridCtrl_TableAtrri saved;
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_strSavedTableKey, &saved, 0);
    m_gridSaved->SetTableConfigName(m_strSavedTableKey);
    m_gridSaved->SetTableAttr(saved, 2);
  }
  // The saved grid starts empty and hidden.
  m_gridSaved->SetTableData(GridTableMap());
  m_gridSaved->RefreshGrid(TRUE);
  m_gridSaved->ShowWindow(SW_HIDE);
}

// Builds the columns for the given sizes, then lays the user's stored style over them. It also
// replaces m_entryHeaders, which ApplyEntryHeader reads later, so the result belongs in the grid
// before EntryAttr is called for another set of sizes.
tag_GridCtrl_TableAtrri CDlgTabMultiForStock::EntryAttr(const std::set<CString>& sizes) {
  tag_GridCtrl_TableAtrri attr;
  m_entryHeaders = BuildEntryColumns(SizeOrder(), sizes, m_settings.m_bIgnoreSize, m_settings.m_bInputWeight, attr);
  // This copy is taken before the stored style is applied, because the built places are needed
  // again if the columns clash.
  const tag_GridCtrl_TableAtrri built = attr;
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, tablekey::XML_PROMULTIINPUT_GRID, FALSE);
  // The saved style is matched by caption and every size shares its captions: when that put two
  // columns at one place the columns keep their built places (widths stay).
  std::set<int> places;
  bool clash = false;
  // insert reports false when the place is already taken: places 3, 4, 4 fail on the third column
  // and set clash, which then stays set.
  for (const auto& [id, column] : attr.mapColumns) clash = !places.insert(column.iColIndex).second || clash;
  if (clash)
    for (auto& [id, column] : attr.mapColumns)
      if (built.mapColumns.count(id)) column.iColIndex = built.mapColumns.at(id).iColIndex;
  return attr;
}

void CDlgTabMultiForStock::ApplyEntryHeader() { ApplyCountHeaderGroups(m_gridEntry.get(), m_entryHeaders); }

// Cells of kind 13 are made read-only one by one. This addresses cells in the grid, so it is run
// after the table data has been set and refreshed.
void CDlgTabMultiForStock::MarkBlockedCells(const GridTableMap& rows) {
  if (!m_gridEntry) return;
  for (const auto& [key, row] : rows)
    for (const auto& [field, cell] : row)
      if (cell.m_byCellKind == 13) m_gridEntry->SetCellReadOnlyByField(static_cast<int>(key), field);
}

// Columns go in first, then the header groups over them, then the rows, and the read-only marks
// last, since each step works on what the one before has put into the grid.
void CDlgTabMultiForStock::SetEntryRows(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows) {
  m_gridEntry->SetTableAttr(attr, 2);
  ApplyEntryHeader();
  m_gridEntry->SetTableData(rows);
  m_gridEntry->RefreshGrid(TRUE);
  MarkBlockedCells(rows);
}

void CDlgTabMultiForStock::RebuildEntryGridColumns() {
  if (!m_gridEntry) return;
  GridTableMap rows;
  // The rows are read back before the columns are replaced, so what the user has typed is carried
  // into the new layout.
  m_gridEntry->GetTableData(rows);
  SetEntryRows(EntryAttr(m_setSizes), rows);
}

// Replaces the table with rows built from an order's or a style's colours, so anything typed
// before is dropped. ApplySizes is the counterpart that starts from the rows already in the grid.
void CDlgTabMultiForStock::FillEntryGrid(const std::set<CString>& sizes, const CDBWeavingOrderDetailList& colourRows) {
  if (!m_gridEntry) return;
  const tag_GridCtrl_TableAtrri attr = EntryAttr(sizes);
  m_entryRows = BuildEntryRows(colourRows, sizes, RowContext(), m_rowOrdered);
  SetEntryRows(attr, m_entryRows);
  UpdateSummaryLine(FALSE, CString(), CString(), 0, 0);
}

void CDlgTabMultiForStock::ApplySizes(const std::set<CString>& sizes) {
  if (!m_gridEntry) return;
  const tag_GridCtrl_TableAtrri attr = EntryAttr(sizes);
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  EntryRowContext context = RowContext();
  m_entryRows = RebuildEntryRows(rows, sizes, context, m_rowOrdered);
  // The rebuild works with the context's single weight, so the page takes the value back from
  // there for later rows.
  m_dblWeightSingle = context.weightSingle;
  SetEntryRows(attr, m_entryRows);
}

// Works on a copy of the table: the edited row is changed in the copy, compared with its state
// before, and only cells whose text differs are written back to the grid. An edit of a row key
// that is no longer in the table is ignored.
void CDlgTabMultiForStock::EntryCellEdited(int rowKey, const CString& field) {
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  const auto found = rows.find(rowKey);
  if (found == rows.end()) return;
  GridRowMap& row = found->second;
  // The highest key is the last row. Once a colour is entered there, a blank row is asked for. The
  // message is posted, not sent, so the table is reloaded after this edit has been handled and not
  // in the middle of it.
  if (rowKey == rows.rbegin()->first && IsColourField(field)) {
    const BOOL anyColour =
        !CountCellText(row, u"MainColor").IsEmpty() || !CountCellText(row, u"MainColorInfo").IsEmpty() ||
        !CountCellText(row, u"MatchColor").IsEmpty() || !CountCellText(row, u"MatchColorInfo").IsEmpty();
    if (anyColour) PostMessage(UM_ENTRY_APPEND_ROW, 0, 0);
  }
  const GridRowMap before = row;
  // With input source 2 a pieces cell may not fall below what is already recorded. Other columns
  // are left alone in this case, and the automatic row calculation is not run.
  if (m_nInputSource == 2) {
    CString size;
    // For the all-sizes column, size stays empty in the query below; for a size column the loop
    // finds the size whose pieces key matches the field.
    BOOL counted = field.CompareNoCase(u"nAllJianshu") == 0;
    for (const CString& s : m_setSizes)
      if (!counted && field.CompareNoCase(PiecesKey(s)) == 0) {
        size = s;
        counted = TRUE;
      }
    if (counted) {
      int recorded = 0;
      double weight = 0.0;
      GetDoneCountAndWeight(CountCellText(row, u"MainColor"), CountCellText(row, u"MatchColor"), size, 1, recorded,
                            weight);
      // The recorded count is the lower limit, with unchecked records included by the 1 passed
      // above. With 12 recorded, an entry of 10 is put back to 12 and an entry of 15 stands.
      if (CountCellInt(row, field) < recorded) {
        CString text;
        text.Format(u"%d", recorded);
        SetCountCellText(row, field, text);
      }
    }
  } else if (ApplyEntryEdit(row, field, m_settings.m_bIgnoreSize, m_setSizes)) {
    // ApplyEntryEdit may change other cells of the row than the edited one, so the whole row is
    // compared.
    for (const auto& [id, cell] : row) {
      const auto old = before.find(id);
      if (old == before.end() || old->second.m_strText != cell.m_strText)
        m_gridEntry->SetCellText(cell.m_strText, rowKey, id);
    }
    // The totals are read back from the grid, so this has to follow the writes above.
    UpdateEntryTotals();
  } else {
    for (const auto& [id, cell] : row) {
      const auto old = before.find(id);
      if (old == before.end() || old->second.m_strText != cell.m_strText)
        m_gridEntry->SetCellText(cell.m_strText, rowKey, id);
    }
  }
  if (m_nInputSource == 2) {
    if (CountCellText(row, field) != CountCellText(before, field))
      m_gridEntry->SetCellText(CountCellText(row, field), rowKey, field);
  }
  // For RK entry with input source 1 the main colour's information is filled from the colour
  // index. An unknown name leaves that cell as it is.
  if (m_strDocType == u"RK" && m_nInputSource == 1 && field.CompareNoCase(u"MainColor") == 0) {
    const auto name = m_mapColourIndex.find(CountCellText(row, u"MainColor"));
    if (name != m_mapColourIndex.end()) m_gridEntry->SetCellText(name->second, rowKey, u"MainColorInfo");
  }
}

LRESULT CDlgTabMultiForStock::OnEntryCellChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  // The page owns two grids, so messages whose sender is not the entry grid are dropped, as are
  // header or empty positions with a negative row or column.
  if (!m_gridEntry || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_gridEntry.get() || !info || info->nRow < 0 ||
      info->nCol < 0)
    return 0;
  const CString field = m_gridEntry->GetColumnFieldId(info->nCol);
  CBCGPGridRow* gridRow = m_gridEntry->GetGrid()->GetRow(info->nRow);
  // The row id serves as the key into the table data. The position nRow is used only when the grid
  // has no row object to ask.
  EntryCellEdited(gridRow ? static_cast<int>(gridRow->GetRowId()) : info->nRow, field);
  return 0;
}

LRESULT CDlgTabMultiForStock::OnAppendEntryRow(WPARAM, LPARAM) {
  if (!m_gridEntry) return 0;
  GridTableMap rows;
  m_gridEntry->GetTableData(rows);
  // The row count becomes the new key, so keys 0 to 2 are followed by 3. This relies on keys
  // running without gaps, since emplace adds nothing under a key already in use.
  rows.emplace(static_cast<std::int64_t>(rows.size()), BuildBlankEntryRow(m_setSizes, RowContext()));
  m_gridEntry->SetTableData(rows);
  m_gridEntry->RefreshGrid(TRUE);
  MarkBlockedCells(rows);
  return 0;
}

// Serves the colour pop-ups in two ways. Mode 1 treats target as a vector of indexes to preselect,
// taken from the selected MatchColor cell, and returns 0. Any other mode treats it as a table to
// fill with the colours and returns the row count. The caller's mode and pointer type have to
// agree.
int CDlgTabMultiForStock::GetColourPickData(UINT_PTR target, LPARAM mode) {
  std::vector<CString> numbers;
  for (POSITION pos = m_colourList.GetHeadPosition(); pos != nullptr;) {
    const auto* colour = dynamic_cast<const CDBColorInfoData*>(m_colourList.GetNext(pos));
    // An entry of another type still adds an empty name, so that each index matches its position
    // in the colour list.
    numbers.push_back(colour ? colour->cColorName : CString());
  }
  if (mode == 1) {
    auto* indexes = reinterpret_cast<std::vector<int>*>(target);
    if (!indexes || !m_gridEntry) return 0;
    CString cell;
    m_gridEntry->GetCurSelCellText(cell, u"MatchColor");
    for (int index : PreselectedColours(cell, numbers)) indexes->push_back(index);
    return 0;
  }
  auto* rows = reinterpret_cast<GridTableMap*>(target);
  if (!rows) return 0;
  rows->clear();
  std::int64_t key = 0;
  for (POSITION pos = m_colourList.GetHeadPosition(); pos != nullptr;) {
    const auto* colour = dynamic_cast<const CDBColorInfoData*>(m_colourList.GetNext(pos));
    if (!colour) continue;
    GridRowMap row;
    GridRowSetCell(row, u"cColorName", colour->cColorName);
    GridRowSetCell(row, u"cColorInfo", colour->cColorInfo);
    GridRowSetCell(row, u"cYarnFactory", colour->cYarnFactory);
    GridRowSetCell(row, u"cChengfen", colour->cChengfen);
    GridRowSetCell(row, u"cShazhi", colour->cShazhi);
    GridRowSetCell(row, u"cLocation", colour->cLocation);
    rows->emplace(key++, std::move(row));
  }
  return static_cast<int>(rows->size());
}

void CDlgTabMultiForStock::OnColoursPicked(const std::map<int, GridRowMap>* picked, int flag) {
  if (picked) m_pickedColours = *picked;
  // The grid is updated from a posted message, after the pop-up's callback has returned. The
  // picked rows wait in m_pickedColours until then.
  if (GetSafeHwnd()) PostMessage(s_nColourMultiSelectOk, 0, flag);
}

LRESULT CDlgTabMultiForStock::OnColourMultiSelectOk(WPARAM, LPARAM lParam) {
  // Only a flag of 1 applies the pick; any other value leaves the cells alone.
  if (lParam != 1 || !m_gridEntry) return 0;
  const auto [numbers, names] = JoinPickedColours(m_pickedColours, m_mapColourIndex);
  // The target is the row selected when the message is handled. A negative key means no row is
  // selected.
  const int row = m_gridEntry->GetCurSelDataKey();
  if (row < 0) return 0;
  m_gridEntry->SetCellText(numbers, row, u"MatchColor");
  m_gridEntry->SetCellText(names, row, u"MatchColorInfo");
  return 0;
}

void CDlgTabMultiForStock::ApplyOrderToLineFields(const CString& order) {
  auto fetched = std::make_unique<CDBViewWeavingOrderData>();
  // A failed request returns before anything is changed, so the previous order's fields stay.
  if (!fetched->RequestOne(order)) return;
  m_strCusCode = fetched->cCusCode;
  m_strCurKuanhao = fetched->cKuanhao;
  SetOrderValue(u"cKuanhao", fetched->cKuanhao);
  // Price fields depend on the configured field list, so each is set only if its row exists. The
  // amount restarts at zero and is worked out again by UpdateEntryTotals.
  if (FindInputGridRow(&m_gridOrder, u"fPriceSingle"))
    SetInputGridDouble(&m_gridOrder, u"fPriceSingle", fetched->fUnitPrice);
  if (FindInputGridRow(&m_gridOrder, u"fPrice")) SetInputGridDouble(&m_gridOrder, u"fPrice", 0.0);
  const CString userFields[] = {fetched->cUserDefine1, fetched->cUserDefine2, fetched->cUserDefine3,
                                fetched->cUserDefine4, fetched->cUserDefine5, fetched->cUserDefine6,
                                fetched->cUserDefine7, fetched->cUserDefine8, fetched->cUserDefine9,
                                fetched->cUserDefine10};
  for (int i = 0; i < 10; ++i) {
    CString key;
    // Field names count from 1 while the array counts from 0, so index 0 goes to cUserDefine1 and
    // index 9 to cUserDefine10.
    key.Format(u"cUserDefine%d", i + 1);
    if (CBCGPGridItem* item = GetInputGridValueItem(&m_gridOrder, key)) SetGridItemDateText(item, userFields[i]);
  }
  // Moving fetched into the cache has to stay the last step, since the pointer is empty
  // afterwards. An order already cached keeps its earlier entry.
  if (!m_orderCache.count(order)) m_orderCache.emplace(order, std::move(fetched));
}
