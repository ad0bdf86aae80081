/*
 * Shows the yarn lines of one weaving order in a grid for entering dye lots and weights together,
 * and hands the result back as row maps. SetOrderAndStaff has to come before showing, because
 * OnInitDialog loads the order's sizes and yarn lines into m_sizeRows and m_yarnRows and builds
 * the two grids from them. Edits live in the grids until OnSave copies them into the maps, from
 * which GetInputMaps serves the caller. With several lots per colour allowed, a changed dye lot
 * posts a message that adds a further line. The size grid takes part in all this but is kept
 * hidden by Layout.
 */
#include "DlgYarnRecipientOrReturnMultiInput.h"

#include "AppHelpers.h"
#include "DBColorInfo.h"
#include "DBDataDic.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"
#include "YarnBatchRows.h"
#include "YarnStockQuery.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecipientOrReturnMultiInput, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kOrderBatchSizeCategory[] = u"成衣尺码";
constexpr char16_t kMultiLotClearPrompt[] = u"将清空当前界面录入数据，是否继续？";

struct OrderBatchColumn {
  // The array order is the column order, with indexes counted from 1. The edit value is 0 for the
  // estimate, stock and running-total figures.
  const char16_t* field;
  const char16_t* caption;
  int edit;
  int width;
};
constexpr OrderBatchColumn kOrderBatchColumns[] = {{u"cColorName", u"色号", 1, 150},
                                                   {u"cColorInfo", u"颜色", 1, 150},
                                                   {u"YarnEstimateWeight", u"预计用量", 0, 100},
                                                   {u"cColorCylinder", u"缸号", 1, 150},
                                                   {u"fWeight", u"重量", 1, 150},
                                                   {u"YarnCurrentStock", u"当前库存", 0, 100},
                                                   {u"YarnLJWeight", u"累计用量", 0, 100},
                                                   {u"YarnYJWeight", u"预计总量", 0, 100},
                                                   {u"cChengfen", u"成分", 1, 150},
                                                   {u"cShazhi", u"纱支", 1, 150},
                                                   {u"cYarnFactory", u"供应商", 1, 150},
                                                   {u"fPaperTubeWeight", u"纸筒重量", 1, 150},
                                                   {u"nPaperTubeNum", u"纸筒数量", 1, 150},
                                                   {u"fNetWeight", u"净重", 1, 150},
                                                   {u"cLocation", u"库位", 1, 150}};
// The colour cells merged over a run of lines of one colour number.
constexpr const char16_t* kOrderBatchMergedFields[] = {u"cColorName", u"cColorInfo", u"YarnEstimateWeight",
                                                       u"YarnLJWeight", u"YarnYJWeight"};

void AddOrderBatchColumn(tag_GridCtrl_TableAtrri& attr, int index, const CString& field, const CString& caption,
                         int edit, int width) {
  AddTableColumn(&attr, index, field, caption, CString(), CString(), 1, edit, width, 1, 0, 0, 18, 0, 0, CString());
}

void RegisterOrderBatchTemplate() {
  // The controls all start at 0,0 because Layout gives them their real places. The template has to
  // be registered before the dialog window is created, hence the call in the constructor.
  RegisterPageTemplateOnce(CDlgYarnRecipientOrReturnMultiInput::IDD, 663, 243,
                           {ui::PushButton(u"保存", IDC_YARNBATCH_SAVE, 0, 0, 50, 14),
                            ui::PushButton(u"取消", IDC_YARNBATCH_CANCEL, 0, 0, 50, 14),
                            ui::CheckBox(u"同色领用多缸号", IDC_YARNBATCH_MULTI_LOT, 0, 0, 70, 14),
                            ui::PushButton(u"清空尺码", IDC_YARNBATCH_CLEAR_SIZES, 0, 0, 50, 14),
                            ui::PushButton(u"读取已发出未收件数", IDC_YARNBATCH_READ_UNSENT, 0, 0, 90, 14),
                            ui::PushButton(u"添加行", IDC_YARNBATCH_ADD_ROW, 0, 0, 50, 14),
                            ui::PushButton(u"删除行", IDC_YARNBATCH_DELETE_ROW, 0, 0, 50, 14)},
                           u"批量录入", ui::kPopupDialogStyle | WS_THICKFRAME);
}

double OrderBatchStockOf(const CString& colour, const CString& lot) {
  // Stays 0 for a line without a colour number, for which no request is sent.
  double stock = 0.0;
  if (!colour.IsEmpty()) CDBYarnStockRecordData::RequestByColorAndCylinder(stock, colour, lot);
  return stock;
}

CString OrderBatchKg(double value) {
  CString text;
  // Weights are shown with four decimals: 12.5 becomes "12.5000".
  text.Format(u"%.4f", value);
  return text;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnRecipientOrReturnMultiInput, CGridPage)
  ON_BN_CLICKED(IDC_YARNBATCH_SAVE, &CDlgYarnRecipientOrReturnMultiInput::OnSave)
  ON_BN_CLICKED(IDC_YARNBATCH_CANCEL, &CDlgYarnRecipientOrReturnMultiInput::OnCancelButton)
  ON_BN_CLICKED(IDC_YARNBATCH_MULTI_LOT, &CDlgYarnRecipientOrReturnMultiInput::OnMultiLotCheck)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgYarnRecipientOrReturnMultiInput::OnGridCellChanged)
  ON_MESSAGE(UM_ADD_LOT_ROW, &CDlgYarnRecipientOrReturnMultiInput::OnAddLotRow)
END_MESSAGE_MAP()

CDlgYarnRecipientOrReturnMultiInput::CDlgYarnRecipientOrReturnMultiInput(CWnd* pParent) : CGridPage(IDD, pParent) {
  RegisterOrderBatchTemplate();
  m_strPosName = u"CDlgYarnRecipientOrReturnMultiInput";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgYarnRecipientOrReturnMultiInput::~CDlgYarnRecipientOrReturnMultiInput() {
  // The windows are destroyed here, while the panel objects still exist. The unique_ptr members
  // are released after this body has run.
  for (auto* panel : {m_sizeGrid.get(), m_yarnGrid.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

void CDlgYarnRecipientOrReturnMultiInput::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_YARNBATCH_MULTI_LOT, m_btnMultiLot);
}

void CDlgYarnRecipientOrReturnMultiInput::SetOrderAndStaff(const CString& order, const CString& staff) {
  m_strOrder = order;
  m_strStaff = staff;
}

BOOL CDlgYarnRecipientOrReturnMultiInput::GetInputMaps(GridTableMap& sizeRows, GridTableMap& yarnRows) const {
  // Hands out copies of the maps, not of the grids, so the caller can ask after the dialog has
  // closed. The maps hold the edits of the last OnSave; after a cancel they are as they were
  // before the editing.
  sizeRows = m_sizeRows;
  yarnRows = m_yarnRows;
  return TRUE;
}

BOOL CDlgYarnRecipientOrReturnMultiInput::OnInitDialog() {
  CGridPage::OnInitDialog();
  RegisterCtrlDefValue(IDC_YARNBATCH_MULTI_LOT, u"0");
  // Read after the base class has attached the check box and before LoadOrderData, since
  // BuildYarnRows passes the flag on when it makes the lines.
  m_bMultiLot = m_btnMultiLot.GetCheck() == BST_CHECKED ? TRUE : FALSE;
  if (!m_strTitle.IsEmpty()) SetWindowText(m_strTitle);
  // Shown again after a refusal, the lines the user handed back stay; the order is not read again.
  const bool keep = m_bKeepSizeTotals && m_bShownOnce;
  if (!keep) {
    // Happens on the first showing in any case, and on later ones unless m_bKeepSizeTotals is set.
    // Reloading replaces the rows that OnSave stored.
    LoadOrderData();
    LoadSizeDictionary();
  }
  m_bShownOnce = TRUE;
  // Needs the rows and both size lists in place, as the columns and the contents are taken from
  // them.
  CreateGrid(m_sizeGrid, true);
  CreateGrid(m_yarnGrid, false);
  // -1 recalculates the total of every size row. When the totals are to be kept, those already in
  // the rows stand.
  if (!m_bKeepSizeTotals) UpdateSizeTotals(-1);
  // Follows the creation of the grids because CreateGrid shows each panel, and Layout is what
  // places them and hides the size grid again.
  Layout();
  return TRUE;
}

void CDlgYarnRecipientOrReturnMultiInput::LoadOrderData() {
  CDBWeavingOrderDetailList details;
  details.RequestDetail2(m_strOrder, TRUE);
  // Fills m_vecOrderSizes along with the rows. CreateGrid later needs these sizes for its columns.
  BuildOrderSizeRows(details, m_vecOrderSizes, m_sizeRows);
  CDBYarnRecipientsRecordData record;
  record.cWeaveOrder = m_strOrder;
  m_yarnRows = BuildYarnRows(details, record);
}

GridTableMap CDlgYarnRecipientOrReturnMultiInput::BuildYarnRows(const CDBWeavingOrderDetailList& details,
                                                                const CDBYarnRecipientsRecordData& record) {
  // An order without detail lines gives an empty table and spares the request for the colour
  // master.
  if (details.GetCount() == 0) return GridTableMap();
  CDBColorInfoDataList colours;
  colours.RequestList(CString(), 0);
  const YarnLineSources sources = ServiceYarnLineSources(colours);
  return BuildYarnLineRows(details, record.fWeight, sources, m_bMultiLot != FALSE);
}

void CDlgYarnRecipientOrReturnMultiInput::LoadSizeDictionary() {
  // The dialog can be shown more than once, and without this the sizes would be added again at
  // each loading.
  m_vecSizeDictionary.clear();
  CDBDataDicList sizes;
  sizes.RequestList(kOrderBatchSizeCategory, PageHost().g_factoryCode);
  for (int i = 0; i < sizes.GetCount(); ++i)
    if (const auto* entry = static_cast<const CDBDataDicData*>(sizes.GetAtIndex(i)))
      m_vecSizeDictionary.push_back(entry->cTreeName);
}

void CDlgYarnRecipientOrReturnMultiInput::CreateGrid(std::unique_ptr<CDlgBCGGrid>& panel, bool sizeGrid) {
  // Each showing makes its windows anew; the panel of an earlier showing has lost its window.
  if (!panel || !panel->GetSafeHwnd()) {
    panel = std::make_unique<CDlgBCGGrid>(nullptr);
    panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  }
  // -1 marks a colour that is not set. Only the first colour of the size grid is ever changed
  // here, and the yarn grid keeps its defaults.
  if (sizeGrid && m_clrSizeGrid != static_cast<COLORREF>(-1))
    panel->SetCustomColors(m_clrSizeGrid, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1),
                           static_cast<COLORREF>(-1), static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
  panel->SetEnterJump(0x28, TRUE);
  panel->SetWindowText(u"纱线信息表");
  tag_GridCtrl_TableAtrri attr;
  const CTableKey& key = sizeGrid ? tablekey::XML_YARNLINYONG_1 : tablekey::XML_YARNLINYONG_2;
  if (sizeGrid) {
    int index = 1;
    AddOrderBatchColumn(attr, index++, u"cMainClrName", u"主色号", 0, 150);
    AddOrderBatchColumn(attr, index++, u"cMainClrInfo", u"主色颜色", 0, 150);
    AddOrderBatchColumn(attr, index++, u"cMatchClrName", u"配色号", 0, 200);
    AddOrderBatchColumn(attr, index++, u"cMatchClrInfo", u"配色颜色", 0, 200);
    // Kept in a member because UpdateSizeTotals must add up the same columns. With the sizes M and
    // L, the four colour columns take 1 to 4, the sizes 5 and 6, and the total 7.
    m_vecSizeColumns = OrderedSizeColumns(m_vecSizeDictionary, m_vecOrderSizes);
    // The size's name is both field id and caption, so the row cells have to be stored under the
    // same name to appear.
    for (const CString& size : m_vecSizeColumns) AddOrderBatchColumn(attr, index++, size, size, 1, 100);
    AddOrderBatchColumn(attr, index, u"CurrentSizesTotalCount", u"小计", 0, 100);
  } else {
    int index = 1;
    for (const OrderBatchColumn& column : kOrderBatchColumns)
      AddOrderBatchColumn(attr, index++, column.field, column.caption, column.edit, column.width);
  }
  // The columns built above go in first as the defaults, and the result is then applied to the
  // panel. Each grid has its own key, so their settings don't mix.
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, key, FALSE);
  panel->SetTableAttrEx(attr, 2);
  panel->SetTableData(sizeGrid ? m_sizeRows : m_yarnRows);
  panel->SetTableConfigName(key);
  // Comes after the attributes and data are set, because the merge looks up the column numbers in
  // the grid itself.
  if (!sizeGrid) MergeColourCells(m_yarnRows);
  panel->ReloadGrid(TRUE);
  panel->ShowWindow(SW_SHOW);
}

void CDlgYarnRecipientOrReturnMultiInput::MergeColourCells(const GridTableMap& rows) {
  if (!m_yarnGrid) return;
  std::vector<int> columns;
  for (const char16_t* field : kOrderBatchMergedFields) {
    int column = -1;
    // A field that the grid has no column for is left out, so the merge covers just the columns
    // present.
    if (m_yarnGrid->GetFieldColumn(column, field) && column >= 0) columns.push_back(column);
  }
  std::vector<CBCGPGridRange> ranges = ColourMergeRanges(rows, columns);
  if (ranges.empty()) return;
  m_yarnGrid->SetMergeRanges(ranges, TRUE);
  tag_GridCtrl_TableAtrri attr;
  m_yarnGrid->GetTableAttrFromGrid(attr);
  m_yarnGrid->SetTableAttrEx(attr, 2);
}

void CDlgYarnRecipientOrReturnMultiInput::UpdateSizeTotals(int row) {
  if (!m_sizeGrid) return;
  GridTableMap rows;
  // Reads the grid and not m_sizeRows, which doesn't have the user's edits until OnSave.
  m_sizeGrid->GetTableData(rows);
  int position = 0;
  for (const auto& [key, cells] : rows) {
    // Rows are matched by position in the map's key order, which has to be the order of the grid's
    // lines. A row of 2 updates the third entry alone, a negative one updates them all.
    if (row < 0 || row == position)
      m_sizeGrid->SetCellText(SizeRowTotal(cells, m_vecSizeColumns), position, u"CurrentSizesTotalCount");
    ++position;
  }
}

void CDlgYarnRecipientOrReturnMultiInput::Layout() {
  // Without the save button the controls don't exist yet, as can happen when a layout is asked for
  // before the window is complete.
  if (!GetDlgItem(static_cast<int>(IDC_YARNBATCH_SAVE))) return;
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top;
  auto put = [this, T](UINT id, int x, int width, bool show) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, T + 5, width, 25,
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  };
  put(IDC_YARNBATCH_SAVE, L + 5, 80, true);
  put(IDC_YARNBATCH_CANCEL, L + 90, 80, true);
  put(IDC_YARNBATCH_MULTI_LOT, L + 175, 100, true);
  // These four stay in the template but are hidden, so their positions may overlap those of the
  // visible buttons.
  put(IDC_YARNBATCH_CLEAR_SIZES, L + 175, 80, false);
  put(IDC_YARNBATCH_READ_UNSENT, L + 260, 160, false);
  put(IDC_YARNBATCH_ADD_ROW, L + 5, 80, false);
  put(IDC_YARNBATCH_DELETE_ROW, L + 5, 80, false);
  const int width = client.right - (L + 5) - 5;
  // Half of the height under the button strip, less the margin. A client height of 400 gives (400
  // - 35 - 5) / 2 = 180, and the yarn grid below takes both halves, 360.
  const int half = (client.bottom - (T + 35) - 5) / 2;
  if (m_sizeGrid && m_sizeGrid->GetSafeHwnd()) {
    m_sizeGrid->SetWindowPos(nullptr, L + 5, T + 35, width, half, SWP_NOZORDER | SWP_NOACTIVATE);
    // Hidden but not removed: OnSave still reads its rows, and its totals are still updated.
    m_sizeGrid->ShowWindow(SW_HIDE);
  }
  if (m_yarnGrid && m_yarnGrid->GetSafeHwnd())
    m_yarnGrid->SetWindowPos(nullptr, L + 5, T + 35, width, 2 * half, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgYarnRecipientOrReturnMultiInput::OnSave() {
  // The grids must be read before the dialog closes, because their windows go with it and
  // GetInputMaps looks at the maps alone.
  if (m_sizeGrid) m_sizeGrid->GetTableData(m_sizeRows);
  if (m_yarnGrid) m_yarnGrid->GetTableData(m_yarnRows);
  CDialogExMid::OnOK();
}

// Leaves without reading the grids, so the maps keep their contents.
void CDlgYarnRecipientOrReturnMultiInput::OnCancelButton() { CDialogExMid::OnCancel(); }

// ---- lines and dye lots ---------------------------------------------------------------------------

void CDlgYarnRecipientOrReturnMultiInput::OnMultiLotCheck() {
  if (!m_yarnGrid) return;
  const BOOL checked = m_btnMultiLot.GetCheck() == BST_CHECKED ? TRUE : FALSE;
  GridTableMap rows;
  m_yarnGrid->GetTableData(rows);
  // Clearing drops the further lot lines: with a weight in one of them the user says so first.
  if (!checked && CollapseDropsWeights(rows) && ShowMessageBox(kMultiLotClearPrompt, u"提示", MB_YESNO) != IDYES) {
    // The click has already cleared the box. Ticking it again brings it back in line with
    // m_bMultiLot, which is still set, and no line is touched.
    m_btnMultiLot.SetCheck(BST_CHECKED);
    return;
  }
  // Set only after the user has agreed, as OnAddLotRow goes by this flag.
  m_bMultiLot = checked;
  if (checked) {
    ExpandLotRows(rows);
    m_yarnGrid->SetTableData(rows);
    MergeColourCells(rows);
  } else {
    CollapseLotRows(rows);
    m_yarnGrid->SetTableData(rows);
    // An empty set of ranges takes away the merges that the several-lot view left. They would
    // otherwise span lines that are no longer there.
    std::vector<CBCGPGridRange> none;
    m_yarnGrid->SetMergeRanges(none, FALSE);
    tag_GridCtrl_TableAtrri attr;
    m_yarnGrid->GetTableAttrFromGrid(attr);
    m_yarnGrid->SetTableAttrEx(attr, 2);
  }
  m_yarnGrid->ReloadGrid(TRUE);
}

LRESULT CDlgYarnRecipientOrReturnMultiInput::OnAddLotRow(WPARAM wParam, LPARAM lParam) {
  // The message was posted and arrives later, so the box may have been cleared or the grid closed
  // since. It is then ignored.
  if (!m_bMultiLot || !m_yarnGrid || !m_yarnGrid->GetSafeHwnd()) return 0;
  GridTableMap rows;
  m_yarnGrid->GetTableData(rows);
  // Taken before the rows are replaced, because the reload doesn't promise to keep the selection;
  // it is put back at the end in the column sent as wParam.
  const int selectedRow = m_yarnGrid->GetCurSelRowId();
  const int row = static_cast<int>(lParam);
  // The row number is also from the time of posting and is checked against the lines there are
  // now, since std::next past the end would be undefined.
  if (row < 0 || row >= static_cast<int>(rows.size())) return 0;
  const auto changed = std::next(rows.begin(), row);
  // Asks with the colour number and an empty lot, since the line to be added has no dye lot of its
  // own yet.
  const double stock = OrderBatchStockOf(BatchCell(changed->second, u"cColorName"), CString());
  InsertLotRowAfter(rows, row, stock);
  m_yarnGrid->SetTableData(rows);
  MergeColourCells(rows);
  m_yarnGrid->ReloadGrid(TRUE);
  if (selectedRow >= 0) m_yarnGrid->SetCurSel(selectedRow, static_cast<int>(wParam), FALSE);
  return 0;
}

LRESULT CDlgYarnRecipientOrReturnMultiInput::OnGridCellChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  // wParam carries the address of the panel that sent the message. It is compared with the two
  // grids to tell them apart, and any other sender is ignored.
  auto* panel = reinterpret_cast<CDlgBCGGrid*>(wParam);
  if (panel && panel == m_sizeGrid.get())
    UpdateSizeTotals(info->nRow);
  else if (panel && panel == m_yarnGrid.get())
    OnYarnCellChanged(info->nRow, info->nCol);
  return 0;
}

void CDlgYarnRecipientOrReturnMultiInput::OnYarnCellChanged(int row, int column) {
  CDlgBCGGrid& grid = *m_yarnGrid;
  const CString field = grid.GetColumnFieldId(column);
  // Reads the cell from the grid at the moment of the call, so the values used below include the
  // edit just made.
  auto text = [&grid, row](const char16_t* key) {
    CString value;
    grid.GetCellText(value, row, key);
    return value;
  };
  if (field == u"cColorCylinder") {
    // The stock shown is that of this colour number and this dye lot together, so it has to be
    // fetched again whenever the lot changes.
    grid.SetCellText(OrderBatchKg(OrderBatchStockOf(text(u"cColorName"), text(u"cColorCylinder"))), row,
                     u"YarnCurrentStock");
    CString next;
    // A further line is asked for only from the last line of a colour's run. With colour A in rows
    // 0 and 1 and B in row 2, a lot entered in row 1 asks for one, in row 0 it doesn't.
    const bool last = row + 1 >= grid.GetDataRowCount();
    if (!last) grid.GetCellText(next, row + 1, u"cColorName");
    // Posted rather than called, because the new line replaces the grid's data and reloads it,
    // which must wait until the grid has finished handling this edit.
    if (last || next != text(u"cColorName"))
      PostMessage(UM_ADD_LOT_ROW, static_cast<WPARAM>(column), static_cast<LPARAM>(row));
  } else if (field == u"fWeight" || field == u"fPaperTubeWeight" || field == u"nPaperTubeNum") {
    // Any of the three inputs recalculates the net weight from all of them, so the order in which
    // they are typed doesn't matter. A net weight typed by hand is replaced by the next such
    // change.
    grid.SetCellText(NetWeightText(text(u"fWeight"), text(u"fPaperTubeWeight"), text(u"nPaperTubeNum")), row,
                     u"fNetWeight");
  }
}
