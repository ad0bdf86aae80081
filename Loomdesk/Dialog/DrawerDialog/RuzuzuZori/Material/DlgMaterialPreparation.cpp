/*
 * Loads the yarn need of orders as rows, shows them in an editable grid, and books, saves or
 * prints what the grid then holds. Loading runs from Reload through LoadRows to FillGrid: the mode
 * decides the request, m_rows keeps the loaded result, and m_gridData takes the filtered or merged
 * form for display. Purchases typed by the user live in the grid cells, so stock-in and printing
 * read the grid and not m_rows. Edited prices also queue in m_pendingPrices until they are posted.
 * Mode, orders and colours must be set before the window is created, because OnInitDialog already
 * loads.
 */
#include "DlgMaterialPreparation.h"

#include <glog/logging.h>

#include <algorithm>
#include <set>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "Cursor.h"
#include "DBGlobalSet.h"
#include "DBListBody.h"
#include "DBMaterialPreparation.h"
#include "DBViewWeavingOrder.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "PrintLoomreportOperat.h"
#include "TableKeys.h"
#include "Variant.h"

IMPLEMENT_DYNAMIC(CDlgMaterialPreparation, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr int kCentred = 2;

// 查询 and 打印 share one position, as do 查看所有发织单 and 仅显示无库存. Layout never shows both of a pair in one
// mode, and a new mode has to keep to that.
void RegisterPreparationTemplate() {
  RegisterPageTemplateOnce(
      CDlgMaterialPreparation::IDD, 839, 398,
      {ui::LText(u"加工单号", -1, 4, 6, 34, 10), ui::EditText(IDC_MATPREP_ORDERS, 40, 4, 150, 12),
       ui::PushButton(u"查询", IDC_MATPREP_QUERY, 194, 3, 40, 14),
       ui::PushButton(u"打印", IDC_MATPREP_PRINT, 194, 3, 40, 14),
       ui::PushButton(u"打印预览", IDC_MATPREP_PREVIEW, 238, 3, 44, 14),
       ui::RadioButton(u"按编织收发计算", IDC_MATPREP_BY_TRANS, 288, 5, 66, 10, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"按领纱退回计算", IDC_MATPREP_BY_ISSUE, 356, 5, 66, 10),
       ui::LText(u"单位:kg", -1, 426, 6, 30, 10),
       ui::CheckBox(u"查看所有发织单", IDC_MATPREP_ALL_ORDERS, 460, 5, 66, 10),
       ui::CheckBox(u"显示无需采购物料", IDC_MATPREP_SHOW_NO_NEED, 528, 5, 72, 10),
       ui::CheckBox(u"合并同色号", IDC_MATPREP_MERGE, 602, 5, 50, 10),
       ui::CheckBox(u"仅显示无库存", IDC_MATPREP_NO_STOCK, 460, 5, 60, 10),
       ui::PushButton(u"按实际采购量入库", IDC_MATPREP_STOCK_IN, 656, 3, 70, 14),
       ui::PushButton(u"全部采购", IDC_MATPREP_BUY_ALL, 730, 3, 44, 14),
       ui::PushButton(u"保存", IDC_MATPREP_SAVE, 778, 3, 24, 14, WS_TABSTOP),
       ui::PushButton(u"取消", IDC_MATPREP_CANCEL, 806, 3, 24, 14, WS_TABSTOP)},
      u"物料准备");
}

// The loading dialog around a load.
class LoadingScope {
 public:
  // The destructor hides the dialog, so it also goes away on the early returns of LoadRows.
  // Copying is deleted because a copy would hide it a second time.
  LoadingScope() { ShowLoadingDialog(1); }
  ~LoadingScope() { HideLoadingDialog(); }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;
};

// The comma depends on the text so far, not on the position: "A", "B" gives "A,B" and "", "A"
// gives "A", but "A", "", "B" gives "A,,B".
CString Joined(const std::vector<CString>& texts) {
  CString joined;
  for (const CString& text : texts) {
    if (!joined.IsEmpty()) joined += u",";
    joined += text;
  }
  return joined;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgMaterialPreparation, CGridPopUp)
  ON_WM_CLOSE()
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgMaterialPreparation::OnGridCellChanged)
  ON_BN_CLICKED(IDC_MATPREP_QUERY, &CDlgMaterialPreparation::OnBnClickedQuery)
  ON_BN_CLICKED(IDC_MATPREP_BY_TRANS, &CDlgMaterialPreparation::OnBnClickedCalcType)
  ON_BN_CLICKED(IDC_MATPREP_BY_ISSUE, &CDlgMaterialPreparation::OnBnClickedCalcType)
  ON_BN_CLICKED(IDC_MATPREP_ALL_ORDERS, &CDlgMaterialPreparation::OnBnClickedAllOrders)
  ON_BN_CLICKED(IDC_MATPREP_SHOW_NO_NEED, &CDlgMaterialPreparation::OnBnClickedShowNoNeed)
  ON_BN_CLICKED(IDC_MATPREP_MERGE, &CDlgMaterialPreparation::OnBnClickedMerge)
  ON_BN_CLICKED(IDC_MATPREP_NO_STOCK, &CDlgMaterialPreparation::OnBnClickedNoStock)
  ON_BN_CLICKED(IDC_MATPREP_BUY_ALL, &CDlgMaterialPreparation::OnBnClickedBuyAll)
  ON_BN_CLICKED(IDC_MATPREP_STOCK_IN, &CDlgMaterialPreparation::OnBnClickedStockIn)
  ON_BN_CLICKED(IDC_MATPREP_PRINT, &CDlgMaterialPreparation::OnBnClickedPrint)
  ON_BN_CLICKED(IDC_MATPREP_PREVIEW, &CDlgMaterialPreparation::OnBnClickedPreview)
  ON_BN_CLICKED(IDC_MATPREP_SAVE, &CDlgMaterialPreparation::OnBnClickedSave)
  ON_BN_CLICKED(IDC_MATPREP_CANCEL, &CDlgMaterialPreparation::OnBnClickedSave)
END_MESSAGE_MAP()

CDlgMaterialPreparation::CDlgMaterialPreparation(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  // A Create with this IDD needs the registered template, so the constructor sees to it first.
  RegisterPreparationTemplate();
}

CDlgMaterialPreparation::~CDlgMaterialPreparation() {
  // The grid's window is destroyed while its C++ object still exists; the handle test skips a
  // window that was never created or is already gone.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

BOOL CDlgMaterialPreparation::CreatePanel(CWnd* parent, const CString& order,
                                          const std::vector<MaterialColourKey>& colours) {
  // Create runs OnInitDialog, which loads at once, so the members are filled first. An empty order
  // leaves m_orderNos empty, and the rows then come from the colours alone.
  m_orderNos.clear();
  if (!order.IsEmpty()) m_orderNos.push_back(order);
  m_colourKeys = colours;
  m_mode = 2;
  return Create(IDD, parent);
}

void CDlgMaterialPreparation::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MATPREP_ORDERS, m_editOrders);
  DDX_Control(pDX, IDC_MATPREP_ALL_ORDERS, m_checkAllOrders);
  DDX_Control(pDX, IDC_MATPREP_SHOW_NO_NEED, m_checkShowNoNeed);
  DDX_Control(pDX, IDC_MATPREP_MERGE, m_checkMerge);
  DDX_Control(pDX, IDC_MATPREP_NO_STOCK, m_checkNoStock);
}

BOOL CDlgMaterialPreparation::OnInitDialog() {
  // The base call comes first: the data exchange attaches m_editOrders and the check boxes, which
  // are used below.
  CGridPopUp::OnInitDialog();
  CDBColorInfoDataList::GetShared()->RequestList(CString(), 0);
  m_editOrders.SetWindowText(Joined(m_orderNos));
  m_calcType = PageHost().GetGlobalSettingInt(kYarnUsageSetting, 0) != 0 ? 1 : 0;
  RegisterCtrlDefValue(IDC_MATPREP_ALL_ORDERS, u"0");
  RegisterCtrlDefValue(IDC_MATPREP_SHOW_NO_NEED, u"0");
  RegisterCtrlDefValue(IDC_MATPREP_MERGE, u"0");
  // The radio buttons must be set before Reload, because ReadControls takes m_calcType back from
  // them. Any non-zero setting counts as 1.
  CheckDlgButton(IDC_MATPREP_BY_TRANS, m_calcType == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_MATPREP_BY_ISSUE, m_calcType == 0 ? BST_UNCHECKED : BST_CHECKED);
  m_checkAllOrders.SetCheck(m_orderNos.empty() ? BST_CHECKED : BST_UNCHECKED);
  m_colourMaster.clear();
  // Read once per page for the stock-in lines. The map is keyed by cColorName, so of two records
  // with the same name the later one stays.
  CDBColorInfoDataList colours;
  colours.RequestList2(1);
  for (int i = 0; i < colours.GetCount(); ++i)
    if (const CDBColorInfoData* colour = colours.GetAtIndex(i))
      m_colourMaster[colour->cColorName] = {colour->cYarnFactory, colour->cChengfen, colour->cShazhi};
  // The grid has to exist before Reload, since FillGrid returns without one and the first rows
  // would not be shown.
  CreateGrid();
  Layout();
  Reload();
  return TRUE;
}

void CDlgMaterialPreparation::CreateGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlMaterialPreparation, &attr);
  // Object and window are each made only if missing, so a repeated call just configures the
  // existing grid again.
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->EnableLineNumbers(FALSE);
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetSelectAllOnEdit(TRUE);
  m_pGrid->SetEnterJump(40, TRUE);
  m_pGrid->SetWindowText(u"物料准备");
  m_pGrid->SetTableConfigName(tablekey::XmlMaterialPreparation);
  m_pGrid->SetTableAttrAndData(attr, m_gridData, kCentred);
  m_pGrid->RefreshGrid(TRUE);
}

void CDlgMaterialPreparation::Layout() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pGrid->MoveWindow(2, 30, client.Width() - 4, client.Height() - 35);
  m_pGrid->ShowWindow(SW_SHOW);
  // The three flags stand for modes 0, 1 and 2. 保存 and 取消 are hidden in all three, which leaves
  // saving the prices to the host's calls.
  const struct {
    UINT id;
    bool shown[3];
  } shown[] = {
      {IDC_MATPREP_QUERY, {false, true, false}},        {IDC_MATPREP_PRINT, {true, false, false}},
      {IDC_MATPREP_PREVIEW, {true, false, false}},      {IDC_MATPREP_BY_TRANS, {true, true, false}},
      {IDC_MATPREP_BY_ISSUE, {true, true, false}},      {IDC_MATPREP_ALL_ORDERS, {true, false, false}},
      {IDC_MATPREP_SHOW_NO_NEED, {true, false, false}}, {IDC_MATPREP_MERGE, {true, false, false}},
      {IDC_MATPREP_STOCK_IN, {true, false, false}},     {IDC_MATPREP_BUY_ALL, {true, false, false}},
      {IDC_MATPREP_NO_STOCK, {false, true, true}},      {IDC_MATPREP_SAVE, {false, false, false}},
      {IDC_MATPREP_CANCEL, {false, false, false}},
  };
  // A mode outside 0 to 2 would index past the flags, so it is laid out as mode 0.
  const int mode = m_mode >= 0 && m_mode <= 2 ? m_mode : 0;
  for (const auto& control : shown)
    if (CWnd* wnd = GetDlgItem(static_cast<int>(control.id))) wnd->ShowWindow(control.shown[mode] ? SW_SHOW : SW_HIDE);
  // Only mode 1 lets the user type an order, and it is also the only mode that shows 查询.
  m_editOrders.SetReadOnly(mode == 1 ? FALSE : TRUE);
}

BOOL CDlgMaterialPreparation::IsChecked(UINT id) const {
  return IsDlgButtonChecked(static_cast<int>(id)) == BST_CHECKED;
}

void CDlgMaterialPreparation::ReadControls() { m_calcType = IsChecked(IDC_MATPREP_BY_ISSUE) ? 1 : 0; }

MaterialFillOptions CDlgMaterialPreparation::FillOptions() const {
  // Read from the boxes at each fill. A hidden box still counts with its current state, whatever
  // the mode.
  MaterialFillOptions options;
  options.mode = m_mode;
  options.showNoNeed = IsChecked(IDC_MATPREP_SHOW_NO_NEED) != FALSE;
  options.merge = IsChecked(IDC_MATPREP_MERGE) != FALSE;
  options.onlyNoStock = IsChecked(IDC_MATPREP_NO_STOCK) != FALSE;
  return options;
}

// ---- loading ---------------------------------------------------------------------------------

void CDlgMaterialPreparation::Reload() {
  // Lives until the grid is filled, because LoadRows ends with FillGrid.
  LoadingScope loading;
  ReadControls();
  LoadRows(m_calcType);
}

void CDlgMaterialPreparation::LoadRows(int calcType) {
  m_rows.clear();
  // This mode ignores calcType; RowsForOrderEntry sends a fixed 0 in its request.
  if (m_mode == 2) {
    // Kept as the other modes keep theirs: unticking 合并同色号 shows them again.
    RowsForOrderEntry(m_rows);
    FillGrid(m_rows);
    return;
  }
  // An empty order list is what 查看所有发织单 sends, so mode 1 without an order stops here instead of
  // sending that same request.
  if (m_mode == 1 && m_orderNos.empty()) return;
  const bool all = m_mode == 0 && IsChecked(IDC_MATPREP_ALL_ORDERS);
  CDBMaterialPreparationDataList records;
  records.RequestList(all ? std::vector<CString>() : m_orderNos, calcType);
  m_rows.reserve(static_cast<size_t>(records.GetCount()));
  for (int i = 0; i < records.GetCount(); ++i)
    if (CDBMaterialPreparationData* record = records.GetAtIndex(i)) m_rows.push_back(MaterialRowFromRecord(*record));
  FillGrid(m_rows);
}

void CDlgMaterialPreparation::RowsForOrderEntry(std::vector<MaterialPrepRow>& rows) {
  // Without an order number there is nothing to ask the preparation request for, so each colour
  // key becomes one row from stock and colour master.
  if (m_orderNos.empty()) {
    for (const MaterialColourKey& key : m_colourKeys) {
      MaterialPrepRow row;
      FillRowStockAndPrice(key.cColorName, key.cColorInfo, key.cCylinder, row);
      rows.push_back(std::move(row));
    }
    return;
  }
  CDBMaterialPreparationDataList records;
  records.RequestList(m_orderNos, 0);
  for (int i = 0; i < records.GetCount(); ++i)
    if (CDBMaterialPreparationData* record = records.GetAtIndex(i)) rows.push_back(MaterialRowFromRecord(*record));
  // Only the counts are compared: 2 records for 3 keys go on to the search for missing colours, 3
  // or more records end here.
  if (static_cast<size_t>(records.GetCount()) >= m_colourKeys.size()) return;
  // Fixes the search to the requested rows. Rows appended below are not compared, so two equal
  // keys without a record give two rows.
  const size_t fromService = rows.size();
  for (const MaterialColourKey& key : m_colourKeys) {
    // A key is covered only when colour number, name and dye lot all agree; the same colour in
    // another lot gets its own row.
    bool matched = false;
    for (size_t i = 0; i < fromService && !matched; ++i)
      matched = rows[i].cColorName == key.cColorName && rows[i].cColorInfo == key.cColorInfo &&
                rows[i].cCylinder == key.cCylinder;
    if (matched) continue;
    MaterialPrepRow row;
    FillRowStockAndPrice(key.cColorName, key.cColorInfo, key.cCylinder, row);
    rows.push_back(std::move(row));
  }
}

void CDlgMaterialPreparation::FillRowStockAndPrice(const CString& colour, const CString& name, const CString& lot,
                                                   MaterialPrepRow& row) {
  // Resets whatever the caller passed, so values not found below stay at the defaults of
  // MaterialPrepRow.
  row = MaterialPrepRow();
  row.cColorName = colour;
  row.cColorInfo = name;
  row.cCylinder = lot;
  // Records of another dye lot are skipped. Weights are not added up: the last record with this
  // lot sets the stock.
  CDBYarnStockRecordsList stock;
  stock.RequestByColorAndCylinder(colour, lot);
  for (int i = 0; i < stock.GetCount(); ++i)
    if (const CDBYarnStockRecordData* record = stock.GetAtIndex(i); record && record->cColorCylinder == lot)
      row.fStockWeight = record->fStockWeight;
  // The search uses the colour number alone, without name or lot, and the last record returned
  // sets price and place.
  CDBColorInfoDataList colours;
  colours.RequestPagingList(nullptr, 0, CDBListRequestBody().AddExact(u"cColorName", colour).ToJson(), 1, 50);
  for (int i = 0; i < colours.GetCount(); ++i)
    if (const CDBColorInfoData* record = colours.GetAtIndex(i)) {
      row.fUnitPrice = record->fUnitPrice;
      row.cLocation = record->cLocation;
    }
  // Must follow the price lookup. fWeightAll still has its default here, as the row was reset
  // above and no need was loaded.
  row.fTotalPrice = row.fWeightAll * row.fUnitPrice;
}

// Takes the rows as a parameter so that a merge can pass a subset; m_rows is not changed here,
// which lets a later call go back to the loaded rows.
void CDlgMaterialPreparation::FillGrid(const std::vector<MaterialPrepRow>& rows) {
  if (!m_pGrid) return;
  const MaterialFillOptions options = FillOptions();
  m_gridData = MaterialGridRows(MaterialRowsToShow(rows, options), options.merge);
  if (options.merge) {
    // The filter fields are kept and only their texts emptied, so each filter is overwritten with
    // nothing before the merged rows go in. Otherwise the old texts would still apply to them.
    std::map<CString, CString> texts;
    if (m_pGrid->SaveFilterBarTexts(texts)) {
      for (auto& [field, text] : texts) text.Empty();
      m_pGrid->SetFilterBarText(texts);
    }
  }
  m_pGrid->SetTableData(m_gridData);
  m_pGrid->RefreshGrid(TRUE);
}

// ---- the check boxes, the radio group and 查询 --------------------------------------------------

void CDlgMaterialPreparation::OnBnClickedShowNoNeed() { FillGrid(m_rows); }

void CDlgMaterialPreparation::OnBnClickedMerge() {
  // Ticking the box merges only the rows the filter leaves visible. With 10 rows loaded and 4
  // visible, those 4 are merged; unticking starts again from all 10 in m_rows. An empty grid also
  // falls back to m_rows.
  if (m_pGrid && m_pGrid->GetDataRowCount() > 0 && IsChecked(IDC_MATPREP_MERGE)) {
    GridTableMap visible;
    m_pGrid->GetVisibleRowsData(visible);
    FillGrid(MaterialRowsFromGrid(visible));
    return;
  }
  FillGrid(m_rows);
}

// The box decides which orders are requested, so refilling from m_rows would not be enough.
void CDlgMaterialPreparation::OnBnClickedAllOrders() { Reload(); }

// Requests the rows again, unlike 显示无需采购物料, which reuses m_rows; the filter itself is applied
// through FillOptions.
void CDlgMaterialPreparation::OnBnClickedNoStock() { Reload(); }

void CDlgMaterialPreparation::OnBnClickedCalcType() {
  // Reload comes first because it moves the radio choice into m_calcType, the value saved next. If
  // saving fails, the rows keep the new calculation and only the tip appears.
  Reload();
  if (!CDBGlobalSetData::RequestUpdateInt(kYarnUsageSetting, PageHost().g_factoryCode, m_calcType, CString()))
    ShowColoredTip(u"纱线用量计算类型保存失败", kRed, 2);
}

void CDlgMaterialPreparation::OnBnClickedQuery() {
  CString text;
  m_editOrders.GetWindowText(text);
  // The box replaces the earlier orders, and its text goes in as a single entry. An empty box
  // leaves the list empty.
  m_orderNos.clear();
  if (!text.IsEmpty()) m_orderNos.push_back(text);
  Reload();
  // The message is posted and handled after this method has returned, so it needs its own copy of
  // the text. The handle test matters because posting to a null window would go to the thread's
  // queue, where no window would free the string.
  BSTR order = SysAllocString(text);
  CWnd* parent = GetParent();
  if (!parent || !parent->GetSafeHwnd() ||
      !parent->PostMessage(UM_MATERIAL_QUERY_ORDERS, 0, reinterpret_cast<LPARAM>(order)))
    SysFreeString(order);
}

void CDlgMaterialPreparation::SetOrderAndQuery(const CString& text) {
  // The handler reads the text back from the box, so the box is set first. The rows are loaded on
  // return, while the parent's message is still queued.
  m_editOrders.SetWindowText(text);
  OnBnClickedQuery();
}

void CDlgMaterialPreparation::UpdateColorRow(const CString& colour, const CString& name, const CString& lot,
                                             double total) {
  // MaterialColourTotalWrites works out the cells from the grid's current data, and this method
  // only applies them. m_rows keeps its loaded values, so the next FillGrid shows those again.
  if (!m_pGrid) return;
  GridTableMap rows;
  m_pGrid->GetTableData(rows);
  for (const MaterialCellWrite& write : MaterialColourTotalWrites(rows, colour, name, lot, total))
    m_pGrid->SetCellText(write.text, static_cast<int>(write.row), write.field);
}

// ---- cell edits, 全部采购 and the unit prices --------------------------------------------------------

void CDlgMaterialPreparation::UpdateBuyPrice(int row) {
  // Reads the table afresh, so the price is worked out from the cell just edited. The row is a row
  // id, the key of this table, and an unknown id changes nothing.
  GridTableMap rows;
  m_pGrid->GetTableData(rows);
  if (const auto it = rows.find(row); it != rows.end())
    m_pGrid->SetCellText(MaterialBuyPrice(it->second), row, u"BuyPrice");
}

LRESULT CDlgMaterialPreparation::OnGridCellChanged(WPARAM, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0 || !m_pGrid || !m_pGrid->GetGrid()) return 0;
  // The message gives the row's index in the grid, while the cell calls below take its row id, so
  // it is translated first.
  const CBCGPGridRow* gridRow = m_pGrid->GetGrid()->GetRow(info->nRow);
  if (!gridRow) return 0;
  const int row = gridRow->GetRowId();
  const CString field = m_pGrid->GetColumnFieldId(info->nCol);
  // BuyPrice is not among these fields, so the write in UpdateBuyPrice cannot start this handling
  // over again.
  if (field != u"REAL_CG" && field != u"YarnPrice") return 0;
  UpdateBuyPrice(row);
  if (field == u"YarnPrice") {
    // Queued, not posted. A second edit of the same colour adds another entry, and as they are
    // posted in order the later price comes last.
    CDBColorInfoData price;
    CString text;
    m_pGrid->GetCellText(price.cColorName, row, u"MainColor");
    m_pGrid->GetCellText(price.cColorInfo, row, u"ColorName");
    m_pGrid->GetCellText(text, row, u"YarnPrice");
    price.fUnitPrice = MaterialNumber(text);
    m_pendingPrices.AddCopy(price);
  }
  return 0;
}

void CDlgMaterialPreparation::OnBnClickedBuyAll() {
  if (!m_pGrid) return;
  GridTableMap rows;
  m_pGrid->GetTableData(rows);
  // Runs over a copy of the table, so the writes do not disturb the loop. Each row's purchase is
  // overwritten, with an empty text where NeedBuyNum is absent, and must be written before
  // UpdateBuyPrice reads it back.
  for (const auto& [key, row] : rows) {
    const auto need = row.find(u"NeedBuyNum");
    m_pGrid->SetCellText(need == row.end() ? CString() : need->second.m_strText, static_cast<int>(key), u"REAL_CG");
    UpdateBuyPrice(static_cast<int>(key));
  }
}

void CDlgMaterialPreparation::SavePendingPrices() {
  // With nothing pending there is no request and no tip, so hosts may call this more than once
  // while closing.
  if (m_pendingPrices.GetCount() == 0) return;
  // Posted in edit order; a refused price stays pending for the next save, so the edit is not lost.
  CDBColorInfoDataList refused;
  for (int i = 0; i < m_pendingPrices.GetCount(); ++i) {
    const CDBColorInfoData* price = m_pendingPrices.GetAtIndex(i);
    if (price && !CDBColorInfoData::RequestUpdatePrice(price->cColorName, price->cColorInfo, price->fUnitPrice))
      refused.AddCopy(*price);
  }
  // The refused prices are separate copies, so the list can be emptied and refilled: of 3 pending
  // with the second refused, 1 remains.
  m_pendingPrices.DeleteAll();
  for (int i = 0; i < refused.GetCount(); ++i) m_pendingPrices.AddCopy(*refused.GetAtIndex(i));
  if (refused.GetCount() == 0)
    ShowTipPopup(u"纱线单价保存成功", 0, 2);
  else
    ShowColoredTip(u"保存失败", kRed, 2);
}

void CDlgMaterialPreparation::OnBnClickedSave() { SavePendingPrices(); }

void CDlgMaterialPreparation::OnClose() { SavePendingPrices(); }

// ---- the stock-in of the actual purchase ------------------------------------------------------

void CDlgMaterialPreparation::OnBnClickedStockIn() {
  if (!m_pGrid) return;
  if (ShowPromptBox(u"是否按实际采购量入库？", MB_YESNO) != IDYES) return;
  GridTableMap rows;
  m_pGrid->GetTableData(rows);
  CDBYarnMgnRecordList lines;
  // Receives the keys of the rows that produced stock-in lines; rows.at below throws on a key that
  // is not in this table.
  std::vector<std::int64_t> booked;
  MaterialStockInLines(rows, m_colourMaster, PageHost().g_currentUserName, PageHost().g_factoryCode, lines, &booked);
  if (lines.GetCount() == 0) {
    ShowColoredTip(u"没有数据要入库！", kRed, 2);
    return;
  }
  // Each booked row's unit price goes to the colour master at once, before the stock-in.
  for (const std::int64_t key : booked) {
    const GridRowMap& row = rows.at(key);
    // A missing or empty price counts as not set: only a price above 0 is posted, so the colour
    // master is not overwritten with 0.
    const double price = row.count(u"YarnPrice") ? MaterialNumber(row.at(u"YarnPrice").m_strText) : 0.0;
    if (price > 0)
      CDBColorInfoData::RequestUpdatePrice(row.count(u"MainColor") ? row.at(u"MainColor").m_strText : CString(),
                                           row.count(u"ColorName") ? row.at(u"ColorName").m_strText : CString(), price);
  }
  BOOL stored = FALSE;
  {
    // The inner block ends the loading dialog before the result tip is shown.
    LoadingScope loading;
    stored = lines.RequestAddList(nullptr);
  }
  // The grid keeps the purchase either way.
  if (stored)
    ShowColoredTip(u"物料入库成功！", kBlue, 2);
  else
    ShowColoredTip(u"物料入库失败！", kRed, 2);
}

// ---- printing ---------------------------------------------------------------------------------------

CString CDlgMaterialPreparation::TemplatePath() {
  return GetModuleFolderPath(u"Rpts\\物料准备\\") + u"物料准备" + u".repx";
}

CString CDlgMaterialPreparation::BuildPrintDataSet() {
  if (!m_pGrid) return CString();
  GridTableMap rows;
  m_pGrid->GetCheckedRowsData(rows);
  if (rows.empty()) m_pGrid->GetTableData(rows);
  CDBViewWeavingOrderList orders;
  // Without order numbers in the rows no request is made, and the data set is built with an empty
  // order list.
  const std::vector<CString> numbers = MaterialPrintOrders(rows);
  if (!numbers.empty()) orders.RequestListByOrders(numbers);
  return MaterialPrintDataSet(rows, orders);
}

void CDlgMaterialPreparation::Print(bool preview) {
  CString path = TemplatePath();
  // Checked before the data set is built, which may cost a request for the orders.
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kRed, 2);
    return;
  }
  CWaitCursor wait;
  CString dataSet = BuildPrintDataSet();
  // An empty data set, as when there is no grid, ends the printing without a tip.
  if (dataSet.IsEmpty()) return;
  CString printer;
  int printMode = 0;
  bool printed = false;
  if (preview)
    CPrintLoomreportOperat::GetInstance()->PrintPreview(path, dataSet, printer, true, &printMode, &printed);
  else
    CPrintLoomreportOperat::GetInstance()->PrintReport(path, dataSet, printer, false, &printMode, &printed);
}

void CDlgMaterialPreparation::OnBnClickedPrint() { Print(false); }

void CDlgMaterialPreparation::OnBnClickedPreview() { Print(true); }
