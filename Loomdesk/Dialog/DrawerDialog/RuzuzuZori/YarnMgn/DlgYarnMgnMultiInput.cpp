// The batch yarn pop-up's frame: template, start, the grid and its rows, what a changed cell
// fills in, and 保存, 添加行 and 删除行. The pickers and colour groups are in
// DlgYarnMgnMultiInputPickers.cpp.
#include "DlgYarnMgnMultiInput.h"

#include "AppHelpers.h"
#include "DBColorInfo.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"
#include "YarnBatchRows.h"
#include "YarnStockQuery.h"

IMPLEMENT_DYNAMIC(CDlgYarnMgnMultiInput, CGridPage)

namespace ui = loom::ui;

namespace {

// The number of empty rows a batch without preset rows starts with.
constexpr int kGeneralBatchBlankRows = 8;
constexpr COLORREF kGeneralBatchLineColour = RGB(133, 145, 162);

// The four buttons get their places from Layout; the check box keeps the position given here.
void RegisterGeneralBatchTemplate() {
  RegisterPageTemplateOnce(CDlgYarnMgnMultiInput::IDD, 600, 300,
                           {ui::PushButton(u"保存", IDC_YARNMULTI_SAVE, 0, 0, 50, 14),
                            ui::PushButton(u"取消", IDC_YARNMULTI_CANCEL, 0, 0, 50, 14),
                            ui::PushButton(u"添加行", IDC_YARNMULTI_ADD_ROW, 0, 0, 50, 14),
                            ui::PushButton(u"删除行", IDC_YARNMULTI_DELETE_ROW, 0, 0, 50, 14),
                            ui::CheckBox(u"忽略色组", IDC_YARNMULTI_IGNORE_GROUP, 230, 4, 60, 14)},
                           u"批量录入", ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString GeneralBatchMoney(double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces).ToCString(); }

// Weight x unit price to the cent; FALSE (amount untouched) when either text is no number.
BOOL GeneralBatchAmountOf(const CString& weight, const CString& price, CString& amount) {
  // The price is read with the weight's number of places too, and only the product is brought to
  // money places: 12.5 x 3.20 gives 40.00.
  const auto kg = Decimal::ParseText(weight, Decimal::kWeightPlaces);
  const auto unit = Decimal::ParseText(price, Decimal::kWeightPlaces);
  if (!kg || !unit) return FALSE;
  amount = kg->Times(*unit, Decimal::kMoneyPlaces).ToCString();
  return TRUE;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnMgnMultiInput, CGridPage)
  ON_BN_CLICKED(IDC_YARNMULTI_SAVE, &CDlgYarnMgnMultiInput::OnSave)
  ON_BN_CLICKED(IDC_YARNMULTI_CANCEL, &CDlgYarnMgnMultiInput::OnCancelButton)
  ON_BN_CLICKED(IDC_YARNMULTI_ADD_ROW, &CDlgYarnMgnMultiInput::OnAddRow)
  ON_BN_CLICKED(IDC_YARNMULTI_DELETE_ROW, &CDlgYarnMgnMultiInput::OnDeleteRow)
  ON_BN_CLICKED(IDC_YARNMULTI_IGNORE_GROUP, &CDlgYarnMgnMultiInput::OnIgnoreColorGroup)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgYarnMgnMultiInput::OnGridCellChanged)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgYarnMgnMultiInput::OnDictionaryCellClosed)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CDlgYarnMgnMultiInput::OnSupplierAction)
END_MESSAGE_MAP()

CDlgYarnMgnMultiInput::CDlgYarnMgnMultiInput(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterGeneralBatchTemplate();
  m_strPosName = u"CDlgYarnMgnMultiInput";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgYarnMgnMultiInput::~CDlgYarnMgnMultiInput() {
  // The panel's window is destroyed before the member releases the panel object.
  if (m_gridPanel && m_gridPanel->GetSafeHwnd()) m_gridPanel->DestroyWindow();
}

void CDlgYarnMgnMultiInput::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YARNMULTI_IGNORE_GROUP, m_btnIgnoreGroup);
}

// Has to be called before the dialog opens: OnInitDialog and InitGrid look at m_bPresetRows to
// decide whether to offer the colour-group box and whether to load a table of their own.
void CDlgYarnMgnMultiInput::SetPresetRows(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows) {
  m_bPresetRows = TRUE;
  m_tableAttr = attr;
  m_rows = rows;
}

BOOL CDlgYarnMgnMultiInput::OnInitDialog() {
  CGridPage::OnInitDialog();
  RegisterCtrlDefValue(IDC_YARNMULTI_IGNORE_GROUP, u"1");
  // Read only after the control's default has been registered, so that the flag starts from the
  // box's resulting state.
  m_bIgnoreColourGroup = m_btnIgnoreGroup.GetCheck() == BST_CHECKED ? TRUE : FALSE;
  // ShowRows heeds the flag for preset rows only, so without them the box would have no effect.
  if (!m_bPresetRows) m_btnIgnoreGroup.ShowWindow(SW_HIDE);
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  LoadColorList();
  InitGrid();
  Layout();
  return TRUE;
}

// Keeps name, description and price of the colours in memory, so that OnColourNumberChanged can
// look them up on a cell change without a request. The list is emptied first because the dialog
// can be opened more than once.
void CDlgYarnMgnMultiInput::LoadColorList() {
  m_colourList.clear();
  CDBColorInfoDataList colours;
  colours.RequestList2(1);
  for (int i = 0; i < colours.GetCount(); ++i)
    if (const CDBColorInfoData* colour = colours.GetAtIndex(i))
      m_colourList.push_back({colour->cColorName, colour->cColorInfo, colour->fUnitPrice});
}

void CDlgYarnMgnMultiInput::InitGrid() {
  // Each showing makes its windows anew; the panel of an earlier showing has lost its window.
  if (!m_gridPanel || !m_gridPanel->GetSafeHwnd()) {
    m_gridPanel = std::make_unique<CDlgBCGGrid>(nullptr);
    RegisterPopupCells();
    m_gridPanel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }
  // A value of -1 stands for no background colour chosen, and the grid then keeps its own colours.
  if (m_clrGridBack != static_cast<COLORREF>(-1))
    m_gridPanel->SetCustomColors(m_clrGridBack, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                                 static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), kGeneralBatchLineColour);
  m_gridPanel->SetEnterJump(40, TRUE);
  m_gridPanel->SetWindowText(u"纱线信息表");
  // An empty m_rows marks the first showing without preset rows: the table is loaded and blank
  // rows are made. Preset rows bring their own attribute and skip both branches.
  if (!m_bPresetRows && m_rows.empty()) {
    const CTableKey& table = m_nMode == kBatchSale ? tablekey::YarnBatchSale : tablekey::YarnBatchStockIn;
    m_tableAttr = tag_GridCtrl_TableAtrri();
    CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(table, m_tableAttr);
    m_gridPanel->SetTableConfigName(table);
    for (auto& [field, column] : m_tableAttr.mapColumns) {
      const CString& id = column.strColID;
      // In a stock-in batch the user may edit everything except the current stock. In a sale batch
      // the listed fields become editable, and the other columns keep what the table attribute
      // says.
      if (m_nMode == kBatchStockIn) {
        column.isEdit = id == u"YarnCurrentStock" ? 0 : 1;
      } else if (id == u"cMemo" || id == u"fPaperTubeWeight" || id == u"fNetWeight" || id == u"nPaperTubeNum" ||
                 id == u"fPaidMoney" || id == u"fAmount" || id.Find(u"cUserDefine") >= 0) {
        column.isEdit = 1;
      }
    }
    // Built only after the attribute is loaded, since BuildRow adds a cell for each column found
    // there. The rows get keys 1 to 8, the numbering that OnAddRow continues.
    const GridRowMap blank = BuildRow(CString(), CString(), CString(), CString(), 0.0, 0.0);
    for (int i = 1; i <= kGeneralBatchBlankRows; ++i) m_rows[i] = blank;
  } else if (!m_bPresetRows) {
    // Shown again: the rows the user entered stay, under the table they were entered in.
    m_gridPanel->SetTableConfigName(m_nMode == kBatchSale ? tablekey::YarnBatchSale : tablekey::YarnBatchStockIn);
  }
  ShowRows(m_rows);
}

void CDlgYarnMgnMultiInput::ShowRows(const GridTableMap& rows) {
  // Works on copies, so hiding the group column and merging rows by colour leave m_tableAttr and
  // m_rows intact, and the groups can be shown again from them.
  tag_GridCtrl_TableAtrri attr = m_tableAttr;
  GridTableMap shown = rows;
  const bool ignore = m_bPresetRows && m_bIgnoreColourGroup;
  if (ignore) {
    for (auto& [field, column] : attr.mapColumns)
      if (column.strColID == u"YarnColorGroup") column.isShow = 0;
    MergeRowsByColor(shown);
    // Cell ranges merged by an earlier showing with groups are dropped, because they no longer fit
    // the combined rows.
    std::vector<CBCGPGridRange> none;
    m_gridPanel->SetMergeRanges(none, FALSE);
  }
  m_gridPanel->SetTableAttrEx(attr, 2);
  m_gridPanel->SetTableData(shown);
  if (m_bPresetRows && !ignore) MergeColorGroupCells(shown);
  m_gridPanel->ReloadGrid(TRUE);
  m_gridPanel->ShowWindow(SW_SHOW);
}

GridRowMap CDlgYarnMgnMultiInput::BuildRow(const CString& group, const CString& colour, const CString& info,
                                           const CString& lot, double weight, double stock) {
  GridRowMap row;
  GridRowSetCell(row, u"YarnColorGroup", group);
  GridRowSetCell(row, u"cColorName", colour, 0, 14);
  const bool typedLot = m_nMode == kBatchStockIn && !m_bPresetRows;
  GridRowSetCell(row, u"cColorCylinder", lot, 0, typedLot ? 0 : 2);
  if (m_nMode == kBatchSale) {
    GridRowSetCell(row, u"cCkFactory", CString(), 0, 14);
    GridRowSetCell(row, u"fPaidMoney", u"0.00", 2);
    GridRowSetCell(row, u"fAmount", u"0.00", 2);
  }
  GridRowSetCell(row, u"cColorInfo", info);
  CString text;
  text.Format(u"%.4f", weight);
  GridRowSetCell(row, u"fWeight", text, 4);
  text.Format(u"%.4f", stock);
  GridRowSetCell(row, u"YarnCurrentStock", text, 4);
  // Without a loaded shared colour list no location is set here; if the table has that column, the
  // loop below gives it an empty cell.
  if (CDBColorInfoDataList::GetShared() && CDBColorInfoDataList::GetShared()->GetCount() > 0)
    GridRowSetCell(row, u"cLocation", CDBColorInfoDataList::GetSharedLocations(colour));
  if (!m_bPresetRows)
    for (const char16_t* field : {u"cYarnFactory", u"cChengfen", u"cShazhi"})
      GridRowSetCell(row, field, CString(), 0, 14);
  bool tubeRead = false;
  double tube = 0.0;
  for (const auto& [field, column] : m_tableAttr.mapColumns) {
    const CString& id = column.strColID;
    // Cells set above must not be overwritten by the defaults.
    if (row.count(id)) continue;
    if (id == u"fAmount" || id == u"fUnitPrice") {
      GridRowSetCell(row, id, u"0.00", 2);
    } else if (id == u"fPaperTubeWeight") {
      // The setting is read only if the table has a tube weight column, and at most once for a
      // row.
      if (!tubeRead) tube = YarnTubeWeightSetting();
      tubeRead = true;
      text.Format(u"%.4f", tube);
      GridRowSetCell(row, id, text, 4);
    } else if (id == u"fNetWeight") {
      GridRowSetCell(row, id, u"0.0000", 4);
    } else if (id == u"nPaperTubeNum") {
      GridRowSetCell(row, id, u"0", 1);
    } else {
      GridRowSetCell(row, id, CString());
    }
  }
  return row;
}

void CDlgYarnMgnMultiInput::Layout() {
  // Layout can be called before the controls are created; a missing save button shows that it is
  // too early.
  if (!GetDlgItem(static_cast<int>(IDC_YARNMULTI_SAVE))) return;
  CRect client;
  GetClientRect(&client);
  auto put = [this](UINT id, int x, bool show) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, 5, 80, 25,
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  };
  put(IDC_YARNMULTI_SAVE, 5, true);
  put(IDC_YARNMULTI_CANCEL, 90, true);
  put(IDC_YARNMULTI_ADD_ROW, 175, m_bAllowAddDelete != FALSE);
  put(IDC_YARNMULTI_DELETE_ROW, 260, m_bAllowAddDelete != FALSE);
  // The grid starts below the buttons and leaves a margin of 5: a client area of 600 x 300 gives
  // it 590 x 260.
  if (m_gridPanel && m_gridPanel->GetSafeHwnd())
    m_gridPanel->SetWindowPos(nullptr, 5, 35, client.Width() - 10, client.Height() - 40, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgYarnMgnMultiInput::OnSave() {
  // The rows must be read before OnOK ends the dialog and the grid loses its window. Cancelling
  // skips this, so m_rows keeps what it held before the edits.
  if (m_gridPanel) m_gridPanel->GetTableData(m_rows);
  CDialogExMid::OnOK();
}

void CDlgYarnMgnMultiInput::OnCancelButton() { CDialogExMid::OnCancel(); }

void CDlgYarnMgnMultiInput::OnAddRow() {
  GridTableMap rows;
  m_gridPanel->GetTableData(rows);
  // The new key is the row count plus one, so 8 rows give key 9. This relies on keys running from
  // 1 without gaps, which OnDeleteRow preserves by renumbering.
  rows[static_cast<std::int64_t>(rows.size()) + 1] = BuildRow(CString(), CString(), CString(), CString(), 0.0, 0.0);
  m_gridPanel->SetTableData(rows);
  if (m_bPresetRows && !m_bIgnoreColourGroup) MergeColorGroupCells(rows);
  m_gridPanel->ReloadGrid(TRUE);
}

void CDlgYarnMgnMultiInput::OnDeleteRow() {
  const int selected = m_gridPanel ? m_gridPanel->GetCurSelRowId() : -1;
  if (selected < 0) {
    ShowColoredTip(u"请选择一行删除", kTipRed, 2);
    return;
  }
  GridTableMap rows, kept;
  m_gridPanel->GetTableData(rows);
  // The selection is a position counted from 0, not a map key. With keys 1, 2, 3 and position 1
  // selected, the second row is left out and the others become keys 1 and 2.
  std::int64_t number = 0, position = 0;
  for (auto& [key, row] : rows)
    if (position++ != selected) kept[++number] = std::move(row);
  m_gridPanel->SetTableData(kept);
  if (m_bPresetRows && !m_bIgnoreColourGroup) MergeColorGroupCells(kept);
  m_gridPanel->ReloadGrid(TRUE);
}

// ---- a changed cell -------------------------------------------------------------------------------

CString CDlgYarnMgnMultiInput::CellText(int row, const char16_t* field) const {
  CString text;
  if (m_gridPanel) m_gridPanel->GetCellText(text, row, field);
  return text;
}

LRESULT CDlgYarnMgnMultiInput::OnGridCellChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  // Without a callback the handler does nothing, the derived amounts included.
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_fnCallback || !m_gridPanel) return 0;
  const int row = info->nRow;
  const CString field = m_gridPanel->GetColumnFieldId(info->nCol);
  if (field == u"cColorName") {
    // The derived cells are filled in before the callback is called, so the callback finds them
    // already updated. A weight feeds both the amount and the net weight, a price only the amount.
    OnColourNumberChanged(row);
  } else if (field == u"fUnitPrice") {
    UpdateAmount(row);
  } else if (field == u"fWeight") {
    UpdateAmount(row);
    UpdateNetWeight(row);
  } else if (field == u"fPaperTubeWeight" || field == u"nPaperTubeNum") {
    // A tube weight or count set to 0 gives the net weight again too.
    UpdateNetWeight(row);
  }
  m_fnCallback(wParam, lParam);
  return 0;
}

void CDlgYarnMgnMultiInput::OnColourNumberChanged(int row) {
  const CString colour = CellText(row, u"cColorName");
  // A colour number that is not in the list leaves these defaults, so the description is cleared
  // and the price becomes 0.00.
  CString info;
  double price = 0.0;
  for (const ColourEntry& entry : m_colourList)
    if (entry.cColorName == colour) {
      info = entry.cColorInfo;
      price = entry.fUnitPrice;
      break;
    }
  m_gridPanel->SetCellText(info, row, u"cColorInfo");
  m_gridPanel->SetCellText(GeneralBatchMoney(price), row, u"fUnitPrice");
  int column = -1;
  CString amount;
  // The amount follows only if the grid has a price column. It is computed from the price just
  // found, not from the cell's text.
  if (m_gridPanel->GetFieldColumn(column, u"fUnitPrice") &&
      GeneralBatchAmountOf(CellText(row, u"fWeight"), GeneralBatchMoney(price), amount))
    m_gridPanel->SetCellText(amount, row, u"fAmount");
  // A colour number typed rather than picked takes its mill, composition and count as well (a
  // stock-in batch writes them into the colour-number master): the rows are loaded here when the
  // colour pop-up has not loaded them.
  if (m_stockRows.empty()) {
    GridTableMap loaded;
    LoadStockRows(loaded);
  }
  const GridRowMap* found = nullptr;
  // Description and colour number must both match. The loop does not stop at a match, so the last
  // matching stock row supplies the values.
  for (const auto& [key, stock] : m_stockRows)
    if (BatchCell(stock, u"cColorInfo") == info && BatchCell(stock, u"cColorName") == colour) found = &stock;
  if (!found) return;
  // Only fields present in the stock row are copied; for the others the cell keeps its text.
  for (const char16_t* field : {u"cShazhi", u"cYarnFactory", u"cChengfen", u"cLocation"})
    if (found->count(field)) m_gridPanel->SetCellText(BatchCell(*found, field), row, field);
}

// When the weight or price is empty or not a number, the previous amount stays in the cell.
void CDlgYarnMgnMultiInput::UpdateAmount(int row) {
  CString amount;
  if (GeneralBatchAmountOf(CellText(row, u"fWeight"), CellText(row, u"fUnitPrice"), amount))
    m_gridPanel->SetCellText(amount, row, u"fAmount");
}

void CDlgYarnMgnMultiInput::UpdateNetWeight(int row) {
  m_gridPanel->SetCellText(
      NetWeightText(CellText(row, u"fWeight"), CellText(row, u"fPaperTubeWeight"), CellText(row, u"nPaperTubeNum")),
      row, u"fNetWeight");
}
