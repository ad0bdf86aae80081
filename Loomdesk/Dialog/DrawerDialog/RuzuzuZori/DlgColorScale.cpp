/*
 * Edits how the yarn weight of a piece is divided among its colours, in a simple grid with weight
 * and share columns or a detailed grid with size columns; m_bMultiSizeMode decides which is shown.
 * The caller hands in colours and scales before opening, and OnInitDialog builds both grids and
 * the optional material panel from them. Edits arrive as grid messages: a handler reads the whole
 * table, works on a copy and writes back only the cells that changed, so each later step must read
 * the grid again. OnOK takes the grids back into m_vecScales, m_weights and m_fPerWeight, and
 * GetScales hands copies to the caller.
 */
#include "DlgColorScale.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ColourGroupGrid.h"
#include "DBDataDic.h"
#include "DlgBCGGrid.h"
#include "DlgWeightWarningSet.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgColorScale, CGridPopUp)

namespace ui = loom::ui;

namespace {

// Serves twice: as the name the window position is kept under and as the ini section of the three
// show switches.
constexpr char16_t kSection[] = u"CDlgColorScale";
constexpr CTableKey kSimpleKey = tablekey::XmlColorScale;
// The dictionary category LoadSizes asks for; its entries fill the base size combo and give the
// size order of the detail columns.
constexpr char16_t kSizeCategory[] = u"成衣尺码";
constexpr char16_t kHint[] =
    u"表格数据复制：左键拖动鼠标选择需要复制的单元格，按Ctrl+C，左键拖动鼠标选择需要粘贴的单元格，按Ctrl+V。";
constexpr DWORD kNextCellOnEnter = 40;

// A price column: shown, read-only, summed.
void AddPriceColumn(tag_GridCtrl_TableAtrri& attr, int index, const CString& field, const CString& caption) {
  AddTableColumn(&attr, index, field, caption, u"", u"", 1, 0, 120, 0, 0, 1, 18, 0, 0, u"");
}

// Runs in the constructor, so the template is known before a window is made from it. The positions
// of the controls listed in Layout hold only until Layout places them by client size. The ids
// bound in DoDataExchange must be present here, since DDX_Control needs an existing control.
void RegisterColorScaleTemplate() {
  RegisterPageTemplateOnce(
      CDlgColorScale::IDD, 785, 304,
      {ui::ComboBox(IDC_COLSCALE_BASESIZE, 4, 284, 40, 80).NoStyle(CBS_DROPDOWNLIST).Style(CBS_DROPDOWN),
       ui::LText(u"重量递差%", IDC_COLSCALE_DIFF_LABEL, 46, 286, 48, 9),
       ui::EditText(IDC_COLSCALE_DIFFERENCE, 94, 284, 26, 14),
       ui::LText(u"损耗系数%", IDC_COLSCALE_LOSS_LABEL, 122, 286, 48, 9),
       ui::EditText(IDC_COLSCALE_LOSS, 170, 284, 26, 14),
       ui::LText(u"单件废纱", IDC_COLSCALE_WASTE_LABEL, 198, 286, 40, 9),
       ui::EditText(IDC_COLSCALE_WASTE, 238, 284, 30, 14),
       ui::LText(u"%", IDC_COLSCALE_PERCENT_LABEL, 182, 288, 8, 9).Hidden(),
       ui::CheckBox(u"比例跟随重量", IDC_COLSCALE_RATIO_FOLLOWS, 280, 284, 72, 14),
       ui::RadioButton(u"显示重量", IDC_COLSCALE_SHOW_WEIGHT, 354, 286, 52, 9).Style(WS_GROUP),
       ui::RadioButton(u"显示重量和比例", IDC_COLSCALE_SHOW_RATIO, 406, 286, 80, 9),
       ui::RadioButton(u"显示重量和损耗", IDC_COLSCALE_SHOW_LOSS, 486, 286, 80, 9),
       ui::CheckBox(u"详细录入", IDC_COLSCALE_DETAILED, 566, 286, 56, 9),
       ui::CheckBox(u"物料准备", IDC_COLSCALE_MATERIAL, 330, 286, 56, 9),
       ui::CheckBox(u"纱线单价", IDC_COLSCALE_PRICE, 390, 286, 56, 9),
       ui::CheckBox(u"纱线总价", IDC_COLSCALE_SUMPRICE, 450, 286, 56, 9),
       ui::PushButton(u"重量预警", IDC_COLSCALE_WARNING, 624, 284, 48, 14),
       ui::PushButton(u"确定", IDC_COLSCALE_OK, 680, 284, 44, 14),
       ui::PushButton(u"取消", IDC_COLSCALE_CANCEL, 730, 284, 44, 14),
       ui::LText(kHint, IDC_COLSCALE_HINT, 4, 270, 420, 8).Hidden()},
      u"颜色占比", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT);
}

// The two words LoadShowSettings compares with. Another spelling here would turn the saved
// switches back to material shown and prices hidden.
CString IniFlag(int on) { return on ? CString(u"TRUE") : CString(u"FALSE"); }

// The cells of `after` that differ from `before` written into the panel, row by row.
void WriteChangedCells(CDlgBCGGrid& panel, const GridTableMap& before, const GridTableMap& after) {
  for (const auto& [key, row] : after) {
    // A row or field missing from `before` counts as changed and is written; a cell missing from
    // `after` is not cleared. With weight "10" and cPercent "50" before, "10" and "40" after, only
    // cPercent is written.
    const auto old = before.find(key);
    for (const auto& [field, cell] : row) {
      if (old != before.end()) {
        const auto oldCell = old->second.find(field);
        if (oldCell != old->second.end() && oldCell->second.m_strText == cell.m_strText) continue;
      }
      // The row key of the map is used as the grid's row number, so the maps must come from the
      // table of this same panel.
      panel.SetCellText(cell.m_strText, static_cast<int>(key), field);
    }
  }
}

// The field of a notified column.
CString NotifiedField(CDlgBCGGrid& panel, int column) {
  CString field;
  // A column without a field id gives "", which equals none of the field names the handlers test
  // for, so such a column takes no special path.
  return panel.TryGetColumnFieldId(field, column) ? field : CString();
}

}  // namespace

// Both grids report through the same messages. The begin and end edit handlers tell them apart by
// the panel passed in wParam.
BEGIN_MESSAGE_MAP(CDlgColorScale, CGridPopUp)
  ON_WM_CREATE()
  ON_WM_GETMINMAXINFO()
  ON_WM_NCDESTROY()
  ON_BN_CLICKED(IDC_COLSCALE_OK, &CDlgColorScale::OnConfirm)
  ON_BN_CLICKED(IDC_COLSCALE_CANCEL, &CDlgColorScale::OnCancelButton)
  ON_MESSAGE(UM_GRID_BEGIN_EDIT, &CDlgColorScale::OnGridBeginEdit)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgColorScale::OnGridEndEdit)
  ON_MESSAGE(UM_GRID_CELL_BUTTON, &CDlgColorScale::OnGridButton)
  ON_BN_CLICKED(IDC_COLSCALE_RATIO_FOLLOWS, &CDlgColorScale::OnRatioFollowsWeight)
  ON_BN_CLICKED(IDC_COLSCALE_DETAILED, &CDlgColorScale::OnDetailedEntry)
  ON_CBN_SELCHANGE(IDC_COLSCALE_BASESIZE, &CDlgColorScale::OnBaseSizeChanged)
  ON_BN_CLICKED(IDC_COLSCALE_SHOW_WEIGHT, &CDlgColorScale::OnShowWeight)
  ON_BN_CLICKED(IDC_COLSCALE_SHOW_RATIO, &CDlgColorScale::OnShowWeightAndRatio)
  ON_BN_CLICKED(IDC_COLSCALE_SHOW_LOSS, &CDlgColorScale::OnShowWeightAndLoss)
  ON_BN_CLICKED(IDC_COLSCALE_MATERIAL, &CDlgColorScale::OnMaterialShow)
  ON_BN_CLICKED(IDC_COLSCALE_PRICE, &CDlgColorScale::OnPriceShow)
  ON_BN_CLICKED(IDC_COLSCALE_SUMPRICE, &CDlgColorScale::OnSumPriceShow)
  ON_BN_CLICKED(IDC_COLSCALE_WARNING, &CDlgColorScale::OnWeightWarning)
END_MESSAGE_MAP()

CDlgColorScale::CDlgColorScale(CWnd* pParent)
    : CGridPopUp(IDD, pParent), m_gridSimple(std::make_unique<CDlgBCGGrid>(nullptr)) {
  RegisterColorScaleTemplate();
  m_base.Reset();
}

// Defined in the source, where the types behind the unique_ptr members are complete.
CDlgColorScale::~CDlgColorScale() = default;

// The position name, the file and the size flag are set before the base handler runs, so that it
// finds them in place.
int CDlgColorScale::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  m_strPosName = kSection;
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  return CGridPopUp::OnCreate(lpCreateStruct);
}

// Binds controls only; the texts are moved by hand in OnInitDialog and OnOK. The control members
// can be used only once the base OnInitDialog has run this.
void CDlgColorScale::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COLSCALE_LOSS, m_editSunhao);
  DDX_Control(pDX, IDC_COLSCALE_BASESIZE, m_comboBaseSize);
  DDX_Control(pDX, IDC_COLSCALE_DIFFERENCE, m_editDifference);
  DDX_Control(pDX, IDC_COLSCALE_WASTE, m_editWasteYarn);
  DDX_Control(pDX, IDC_COLSCALE_RATIO_FOLLOWS, m_checkRatioFollows);
  DDX_Control(pDX, IDC_COLSCALE_LOSS_LABEL, m_staticLoss);
  DDX_Control(pDX, IDC_COLSCALE_PERCENT_LABEL, m_staticPercent);
  DDX_Control(pDX, IDC_COLSCALE_WASTE_LABEL, m_staticWaste);
  DDX_Control(pDX, IDC_COLSCALE_DIFF_LABEL, m_staticDifference);
  DDX_Control(pDX, IDC_COLSCALE_MATERIAL, m_checkMaterial);
  DDX_Control(pDX, IDC_COLSCALE_PRICE, m_checkPrice);
  DDX_Control(pDX, IDC_COLSCALE_SUMPRICE, m_checkSumPrice);
  DDX_Control(pDX, IDC_COLSCALE_DETAILED, m_checkDetailed);
}

// ---- inputs and results -------------------------------------------------------------------------

void CDlgColorScale::SetColorInput(CString mainColor, CString matchColor, CString sunhao, CString mainColorInfo,
                                   CString matchColorInfo, CDBWeavingOrderColorScaleList* scales) {
  // To be called before the dialog opens, because OnInitDialog builds the first-row colours from
  // these texts. The scales are copied one by one, null entries left out, so the caller's list
  // stays untouched by edits; a null list leaves the dialog with none.
  m_strMainColor = mainColor;
  m_strMatchColor = matchColor;
  m_strSunhao = sunhao;
  m_strMainColorInfo = mainColorInfo;
  m_strMatchColorInfo = matchColorInfo;
  ClearScales();
  if (!scales) return;
  for (int i = 0; i < scales->GetCount(); ++i) {
    const CDBWeavingOrderColorScale* scale = scales->GetAtIndex(i);
    if (!scale) continue;
    auto copy = std::make_unique<CDBWeavingOrderColorScale>();
    copy->Copy(*scale);
    m_vecScales.push_back(std::move(copy));
  }
}

// Replaces the content of `out` with copies, so the caller's list does not depend on the life of
// the dialog. A null `out` is ignored.
void CDlgColorScale::GetScales(CDBWeavingOrderColorScaleList* out) const {
  if (!out) return;
  out->DeleteAll();
  for (const auto& scale : m_vecScales)
    if (scale) out->AddCopy(*scale);
}

// Reads the leading number of the text: "3.5%" gives 3.5, and an empty or non-numeric text gives
// 0. Typed text counts only after OnOK has taken it from the edit.
double CDlgColorScale::GetSunhao() const { return _wtof(m_strSunhao); }

// ---- opening ------------------------------------------------------------------------------------

BOOL CDlgColorScale::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  LoadShowSettings();
  RegisterCtrlDefValue(IDC_COLSCALE_RATIO_FOLLOWS, u"0");
  RegisterCtrlDefValue(IDC_COLSCALE_DETAILED, u"0");
  m_editSunhao.SetWindowText(m_strSunhao);
  m_comboBaseSize.SetPrompt(u"基码");
  m_editDifference.SetPrompt(u"递差");
  m_editWasteYarn.SetPrompt(u"废纱");
  m_comboBaseSize.SetWindowText(m_strBaseSize);
  m_editWasteYarn.SetWindowText(m_strWasteYarn);
  m_editDifference.SetWindowText(m_strDifference);
  m_bRatioFollowsWeight = m_checkRatioFollows.GetCheck() == BST_CHECKED;
  // With m_bNewOrder set the check box decides the entry mode; otherwise the mode already held
  // decides the check box.
  if (m_bNewOrder)
    m_bMultiSizeMode = m_checkDetailed.GetCheck() == BST_CHECKED;
  else
    m_checkDetailed.SetCheck(m_bMultiSizeMode ? BST_CHECKED : BST_UNCHECKED);
  m_bShowMaterial = m_checkMaterial.GetCheck() == BST_CHECKED;
  // The colour list must be requested before InitDetailGrid, which passes it on to FillDetailRows.
  m_colors.RequestList2(1);
  CheckRadioButton(IDC_COLSCALE_SHOW_WEIGHT, IDC_COLSCALE_SHOW_LOSS, IDC_COLSCALE_SHOW_WEIGHT);
  // LoadSizes comes before the detail grid because the size columns follow m_vecSizeOrder. The
  // material panel comes after that grid, as it takes its colours from m_vecColors once
  // RebuildDetailGrid has passed them through FillDetailRows.
  LoadSizes();
  m_vecFirstRowColors = BuildFirstRowColours(m_strMainColor, m_strMatchColor, m_strMainColorInfo, m_strMatchColorInfo);
  InitSimpleGrid();
  InitDetailGrid();
  CreateMaterialPanel();
  FillSimpleRows();
  // Called by hand to make the right column editable for the state of the check box. It reads the
  // columns back from the simple grid, so InitSimpleGrid must have run.
  OnRatioFollowsWeight();
  InitMaterialNeeds();
  // Dialogs are not held to a minimum size by the window system here: open at least that wide.
  MINMAXINFO info{};
  SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  CRect window;
  GetWindowRect(&window);
  if (window.Width() < info.ptMinTrackSize.x)
    SetWindowPos(nullptr, 0, 0, info.ptMinTrackSize.x, window.Height(), SWP_NOMOVE | SWP_NOZORDER);
  Layout();
  return TRUE;
}

void CDlgColorScale::LoadShowSettings() {
  CString value;
  ReadIniString(kSection, u"MATERIAL_SHOW", value);
  // The defaults differ: material is shown for any text but "FALSE", while each price column is
  // hidden for any text but "TRUE". An empty value therefore gives material on and prices off.
  m_bShowMaterial = value != u"FALSE";
  ReadIniString(kSection, u"PRICE_SHOW", value);
  m_bShowPrice = value == u"TRUE";
  ReadIniString(kSection, u"SUMPRICE_SHOW", value);
  m_bShowSumPrice = value == u"TRUE";
  m_checkMaterial.SetCheck(m_bShowMaterial ? BST_CHECKED : BST_UNCHECKED);
  m_checkPrice.SetCheck(m_bShowPrice ? BST_CHECKED : BST_UNCHECKED);
  m_checkSumPrice.SetCheck(m_bShowSumPrice ? BST_CHECKED : BST_UNCHECKED);
}

void CDlgColorScale::SaveShowSettings() {
  WriteIniString(kSection, u"MATERIAL_SHOW", IniFlag(m_bShowMaterial));
  WriteIniString(kSection, u"PRICE_SHOW", IniFlag(m_bShowPrice));
  WriteIniString(kSection, u"SUMPRICE_SHOW", IniFlag(m_bShowSumPrice));
}

void CDlgColorScale::LoadSizes() {
  m_vecSizeOrder.clear();
  m_mapSizeIds.clear();
  CDBDataDicList sizes;
  sizes.RequestList(kSizeCategory, CString());
  CString kept;
  // The edit part already holds the base size set by OnInitDialog, and ResetContent would empty
  // it. It is put back at the end even when the dictionary does not list that size.
  m_comboBaseSize.GetWindowText(kept);
  m_comboBaseSize.ResetContent();
  for (int i = 0; i < sizes.GetCount(); ++i) {
    const CDBDataDicData* size = sizes.GetAtIndex(i);
    if (!size) continue;
    // The id follows the list index, not the number of sizes kept: with a null entry at index 1
    // the ids run 59420, 59422, while m_vecSizeOrder has no gap.
    m_mapSizeIds[59420 + i] = size->cTreeName;
    m_comboBaseSize.AddString(size->cTreeName);
    m_vecSizeOrder.push_back(size->cTreeName);
  }
  m_comboBaseSize.SetWindowText(kept);
}

void CDlgColorScale::InitSimpleGrid() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kSimpleKey, &attr);
  m_gridSimple->EnableRowHeader(TRUE);
  m_gridSimple->SetRowHeaderWidth(1);
  m_gridSimple->EnableLineNumbers(FALSE);
  m_gridSimple->SetSelectAllOnEdit(TRUE);
  m_gridSimple->SetEnterJump(kNextCellOnEnter, TRUE);
  if (!m_gridSimple->GetSafeHwnd()) m_gridSimple->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_gridSimple->SetWindowText(u"颜色占比");
  m_gridSimple->SetTableConfigName(kSimpleKey);
  // The columns have to be in the grid before OnRatioFollowsWeight changes their edit flags. The
  // opening rows follow later in FillSimpleRows.
  m_gridSimple->SetTableAttrAndData(attr, m_mapSimpleRows, 2);
  m_gridSimple->RefreshGrid(TRUE);
}

void CDlgColorScale::BuildDetailColumns(tag_GridCtrl_TableAtrri& attr) {
  // The returned index is the next free column, and the optional price columns move the copy
  // column along. If it is 12, both prices take 12 and 13 and "+" gets 14; with neither shown "+"
  // gets 12.
  int index = AddColourGroupColumns(attr, m_vecSizeOrder, m_setSizes, true, m_vecWeightColumns);
  if (m_bShowPrice) AddPriceColumn(attr, index++, u"fPrice", u"单价");
  if (m_bShowSumPrice) AddPriceColumn(attr, index++, u"fSumPrice", u"总价");
  AddTableColumn(&attr, index, u"+", u"点击复制", u"", u"", 1, 1, 100, 1, 0, 0, 18, 0, 0, u"");
  attr.isEnableEdit = 1;
  attr.DataRowHeight = 32;
  attr.iDataRowFont = 20;
  attr.isKeepHeaderOption = 0;
}

void CDlgColorScale::InitDetailGrid() {
  // Until this runs m_pGridDetail is null, which the handlers test for and which makes ShownTable
  // fall back to the simple grid.
  if (!m_pGridDetail) m_pGridDetail = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGridDetail->m_bMultiLineHeader = TRUE;
  m_pGridDetail->m_bContextMenu = FALSE;
  m_pGridDetail->SetEnterJump(kNextCellOnEnter, TRUE);
  if (!m_pGridDetail->GetSafeHwnd()) m_pGridDetail->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGridDetail->SetWindowText(u"色码信息表");
  m_pGridDetail->SetTableConfigName(kColourGroupTableKey);
  RebuildDetailGrid();
}

void CDlgColorScale::RebuildDetailGrid() {
  // Makes columns and rows anew from the members. It runs at opening and when a price switch
  // changes the set of columns.
  tag_GridCtrl_TableAtrri attr;
  BuildDetailColumns(attr);
  CGridCtrlTableAttributeOp::GetInstance()->LoadTableAttrWithDefaults(&attr, kColourGroupTableKey, FALSE);
  GridTableMap rows;
  ::FillDetailRows(rows, m_mapColorGroups, m_setSizes, m_weights, m_colors, m_vecGroupRanges, m_vecColors);
  // Merges belong to the old rows, so they are undone before the new table goes in.
  // MergeGroupCells joins the groups again at the end, when the new rows are in place.
  if (CBCGPGridCtrl* grid = m_pGridDetail->GetGrid()) grid->UnMergeAll();
  m_pGridDetail->SetTableAttrAndRefresh(attr, rows);
  ApplyWeightHeader(*m_pGridDetail, m_vecWeightColumns, 2);
  m_pGridDetail->RefreshGrid(TRUE);
  MergeGroupCells();
}

void CDlgColorScale::MergeGroupCells() {
  if (m_pGridDetail) MergeColourGroups(*m_pGridDetail, m_vecGroupRanges);
}

// The panel is optional. One that is not registered or whose CreatePanel fails leaves m_pMaterial
// null, so after this call a non-null m_pMaterial means a created panel. A second call changes
// nothing.
void CDlgColorScale::CreateMaterialPanel() {
  if (m_pMaterial) return;
  m_pMaterial = MakeMaterialPanel();
  if (!m_pMaterial) {
    LOG(INFO) << "colour proportions: no material-preparation panel is registered; its place stays empty";
    return;
  }
  std::vector<MaterialColourKey> colours;
  colours.reserve(m_vecColors.size());
  for (const ColorScaleEntry& colour : m_vecColors)
    colours.push_back({colour.cColor, colour.cColorInfo, colour.cColorNo});
  if (!m_pMaterial->CreatePanel(this, m_strOrderNo, colours)) m_pMaterial.reset();
}

void CDlgColorScale::InitMaterialNeeds() {
  // Runs only while the order number is empty, and needs both the filled detail grid and the
  // material panel.
  if (!m_pGridDetail || !m_strOrderNo.IsEmpty() || !m_pMaterial) return;
  GridTableMap rows;
  m_pGridDetail->GetTableData(rows);
  auto text = [](const GridRowMap& row, const CString& field) {
    const auto cell = row.find(field);
    return cell == row.end() ? CString() : cell->second.m_strText;
  };
  for (const ColorScaleEntry& colour : m_vecColors) {
    long long pieces = 0;
    for (const auto& [key, row] : rows) {
      // A row belongs to a colour only when all three texts agree, compared exactly; the same
      // colour under another cCylinder is counted apart. One colour may have several rows, whose
      // pieces are added up.
      if (text(row, u"cSehao") != colour.cColor || text(row, u"cSeMing") != colour.cColorInfo ||
          text(row, u"cCylinder") != colour.cColorNo)
        continue;
      for (const CString& size : m_setSizes) pieces += _wtoi(text(row, size));
    }
    // The need is the pieces over all sizes times the weight per piece: 30 and 20 pieces at 0.25
    // give 12.5. An empty size cell counts as 0.
    m_pMaterial->UpdateColorRow(colour.cColor, colour.cColorInfo, colour.cColorNo,
                                static_cast<double>(pieces) * m_fPerWeight);
  }
}

void CDlgColorScale::FillSimpleRows() {
  ::FillSimpleRows(m_mapSimpleRows, m_vecFirstRowColors, m_strMainColor, m_strMainColorInfo, m_vecScales, m_fPerWeight);
  m_gridSimple->SetTableData(m_mapSimpleRows);
  m_gridSimple->RefreshGrid(TRUE);
}

// ---- edits --------------------------------------------------------------------------------------

LRESULT CDlgColorScale::OnGridBeginEdit(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || !m_pGridDetail || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGridDetail.get()) return 0;
  if (NotifiedField(*m_pGridDetail, info->nCol) != u"cSunhao") return 0;
  // When the end message comes the cell already holds the new text, so the old loss has to be kept
  // here for ApplyLossChange.
  m_pGridDetail->GetCellText(m_strOldSunhao, info->nRow, u"cSunhao");
  return 0;
}

LRESULT CDlgColorScale::OnGridEndEdit(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info) return 0;
  auto* sender = reinterpret_cast<CDlgBCGGrid*>(wParam);
  const int row = info->nRow;
  if (m_pGridDetail && sender == m_pGridDetail.get()) {
    m_comboBaseSize.GetWindowText(m_strBaseSize);
    // The order counts. The loss change may rewrite cells of the row, UpdateColourTotal then reads
    // them back for the total, and the suffixes are refreshed last on the final values.
    if (NotifiedField(*m_pGridDetail, info->nCol) == u"cSunhao") ApplyLossChange(row);
    UpdateColourTotal(row);
    if (NotifiedField(*m_pGridDetail, info->nCol) == u"cSunhao") RefreshWeightSuffixes(row, info->nCol);
    return 0;
  }
  if (sender != m_gridSimple.get()) return 0;
  const CString field = NotifiedField(*m_gridSimple, info->nCol);
  GridTableMap before;
  m_gridSimple->GetTableData(before);
  GridTableMap rows = before;
  // An edited weight is worked through with all the rows, since each share depends on the sum of
  // the weights. An edited share goes with m_fPerWeight into its own row only, so the other
  // weights stay. Edits of other columns change no values here.
  if (m_bRatioFollowsWeight && field == u"weight") {
    SharesFollowWeights(rows);
  } else if (!m_bRatioFollowsWeight && field == u"cPercent") {
    if (auto edited = rows.find(row); edited != rows.end()) WeightFromShare(edited->second, m_fPerWeight);
  }
  // Written before the suffixes are refreshed, because RefreshWeightSuffixes reads the table from
  // the grid again.
  WriteChangedCells(*m_gridSimple, before, rows);
  RefreshWeightSuffixes(row, info->nCol);
  return 0;
}

void CDlgColorScale::ApplyLossChange(int row) {
  if (!m_pGridDetail) return;
  GridTableMap before;
  m_pGridDetail->GetTableData(before);
  GridTableMap rows = before;
  auto edited = rows.find(row);
  if (edited == rows.end()) return;
  ::ApplyLossChange(edited->second, m_strOldSunhao, m_setSizes);
  WriteChangedCells(*m_pGridDetail, before, rows);
  // The next edit of this cell starts from the loss now applied.
  m_strOldSunhao = CellText(edited->second, u"cSunhao");
}

void CDlgColorScale::UpdateColourTotal(int row) {
  if (!m_pGridDetail) return;
  GridTableMap before;
  m_pGridDetail->GetTableData(before);
  GridTableMap rows = before;
  ::UpdateColourTotal(rows, row, m_setSizes);
  WriteChangedCells(*m_pGridDetail, before, rows);
  const auto edited = rows.find(row);
  // The grid's total is written by now, with or without a panel. What remains is to give the panel
  // the same total, taken from the recomputed rows under the three texts that identify the colour.
  if (!m_pMaterial || edited == rows.end()) return;
  auto text = [&](const char16_t* field) {
    const auto cell = edited->second.find(field);
    return cell == edited->second.end() ? CString() : cell->second.m_strText;
  };
  m_pMaterial->UpdateColorRow(text(u"cSehao"), text(u"cSeMing"), text(u"cCylinder"),
                              ColourTotal(rows, row, m_setSizes));
}

LRESULT CDlgColorScale::OnGridButton(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const GridCellRecord*>(lParam);
  // This message carries a GridCellRecord in lParam, not the BCGPGRID_ITEM_INFO of the edit
  // messages, so the casts must not be exchanged.
  if (record) OnCopyFirstSizeWeight(record->nRow);
  return 0;
}

void CDlgColorScale::OnCopyFirstSizeWeight(int row) {
  // With one size or none there is no other size to copy to.
  if (!m_pGridDetail || m_setSizes.size() <= 1) return;
  GridTableMap before;
  m_pGridDetail->GetTableData(before);
  GridTableMap rows = before;
  auto edited = rows.find(row);
  if (edited == rows.end()) return;
  CopyFirstSizeWeight(edited->second, m_vecSizeOrder, m_setSizes);
  WriteChangedCells(*m_pGridDetail, before, rows);
  // Follows the write, because the total is worked from the cells as the grid now holds them.
  UpdateColourTotal(row);
}

CDlgBCGGrid* CDlgColorScale::ShownTable() const {
  return m_bMultiSizeMode && m_pGridDetail ? m_pGridDetail.get() : m_gridSimple.get();
}

// Row and column both -1 mean the whole shown table; any other pair refreshes the given row alone.
void CDlgColorScale::RefreshWeightSuffixes(int row, int column) {
  CDlgBCGGrid* table = ShownTable();
  const bool detailed = table == m_pGridDetail.get();
  GridTableMap before;
  table->GetTableData(before);
  GridTableMap rows = before;
  if (row == -1 && column == -1) {
    RefreshAllSuffixes(rows, m_nShowMode, detailed, m_setSizes);
    // As in RebuildDetailGrid, the merges are lifted before the rows are replaced and made again
    // afterwards. The simple grid has none to handle.
    if (detailed && m_pGridDetail->GetGrid()) m_pGridDetail->GetGrid()->UnMergeAll();
    table->SetTableData(rows);
    table->RefreshGrid(TRUE);
    if (detailed) MergeGroupCells();
    return;
  }
  // The single-row refresh is given the simple grid's rows too, even when the detail grid is the
  // shown table.
  GridTableMap simple;
  m_gridSimple->GetTableData(simple);
  RefreshRowSuffixes(rows, simple, row, m_nShowMode, detailed, m_setSizes);
  WriteChangedCells(*table, before, rows);
}

// ---- check boxes and buttons ----------------------------------------------------------------------

void CDlgColorScale::OnRatioFollowsWeight() {
  m_bRatioFollowsWeight = m_checkRatioFollows.GetCheck() == BST_CHECKED;
  // The tip does not stop the switch: the share column still becomes editable, although with a
  // weight per piece of 0 the shares yield no weights.
  if (!m_bRatioFollowsWeight && m_fPerWeight == 0.0) ShowTipPopup(u"单件重量为0，无法计算重量", 2, 2);
  tag_GridCtrl_TableAtrri attr;
  if (!m_gridSimple->GetTableAttrFromGrid(attr)) return;
  // Share and weight swap their edit flags, so only one of the two can be typed and the other is
  // derived from it.
  if (auto share = attr.mapColumns.find(u"cPercent"); share != attr.mapColumns.end())
    share->second.isEdit = m_bRatioFollowsWeight ? 0 : 1;
  if (auto weight = attr.mapColumns.find(u"weight"); weight != attr.mapColumns.end())
    weight->second.isEdit = m_bRatioFollowsWeight ? 1 : 0;
  m_gridSimple->SetTableAttr(attr, 2);
  m_gridSimple->RefreshGrid(TRUE);
}

void CDlgColorScale::OnDetailedEntry() {
  // The mode is set first, since both calls below follow it: Layout swaps the grids, and the
  // refresh works on the grid now shown.
  m_bMultiSizeMode = m_checkDetailed.GetCheck() == BST_CHECKED;
  Layout();
  RefreshWeightSuffixes(-1, -1);
}

void CDlgColorScale::OnBaseSizeChanged() {}

void CDlgColorScale::SetShowMode(int mode) {
  m_nShowMode = mode;
  // Only the shown table gets the new suffixes. The hidden one catches up when OnDetailedEntry
  // brings it to the front.
  RefreshWeightSuffixes(-1, -1);
}

void CDlgColorScale::OnShowWeight() { SetShowMode(kShowWeight); }
void CDlgColorScale::OnShowWeightAndRatio() { SetShowMode(kShowWeightAndRatio); }
void CDlgColorScale::OnShowWeightAndLoss() { SetShowMode(kShowWeightAndLoss); }

void CDlgColorScale::OnMaterialShow() {
  // The flag halves the detail grid's height in Layout and also decides whether OnOK saves the
  // panel's pending prices.
  m_bShowMaterial = m_checkMaterial.GetCheck() == BST_CHECKED;
  Layout();
}

void CDlgColorScale::OnPriceShow() {
  m_bShowPrice = m_checkPrice.GetCheck() == BST_CHECKED;
  if (m_pGridDetail) RebuildDetailGrid();
}

void CDlgColorScale::OnSumPriceShow() {
  m_bShowSumPrice = m_checkSumPrice.GetCheck() == BST_CHECKED;
  if (m_pGridDetail) RebuildDetailGrid();
}

void CDlgColorScale::OnWeightWarning() {
  // The order's own limits, edited in place of the factory's; back into the base on OK.
  CDlgWeightWarningSet dialog(this);
  dialog.m_bPerOrder = 1;
  dialog.m_fRatio = m_base.fWeightWarningPecent;
  dialog.m_fValue = m_base.fWeightWarning;
  dialog.m_nType = m_base.fWeightWarningFlag;
  dialog.m_nPermission = m_base.fWeightWarningEanble;
  dialog.m_fUnitWeight = m_base.fWeightSingle;
  dialog.m_nUseUnitWeight = m_base.fWeightSingleEnable;
  // Any result but IDOK leaves m_base as it was. The fields must go back in the same pairs as they
  // went in above.
  if (dialog.DoModal() != IDOK) return;
  m_base.fWeightWarningPecent = dialog.m_fRatio;
  m_base.fWeightWarning = dialog.m_fValue;
  m_base.fWeightWarningFlag = dialog.m_nType;
  m_base.fWeightWarningEanble = dialog.m_nPermission;
  m_base.fWeightSingle = dialog.m_fUnitWeight;
  m_base.fWeightSingleEnable = dialog.m_nUseUnitWeight;
}

// ---- closing -------------------------------------------------------------------------------------

void CDlgColorScale::OnConfirm() { OnOK(); }

// Goes straight to the base, so nothing is read from the grids or edits; the show switches are
// still saved in OnNcDestroy.
void CDlgColorScale::OnCancelButton() { CGridPopUp::OnCancel(); }

void CDlgColorScale::OnOK() {
  m_editSunhao.GetWindowText(m_strSunhao);
  m_comboBaseSize.GetWindowText(m_strBaseSize);
  m_editWasteYarn.GetWindowText(m_strWasteYarn);
  m_editDifference.GetWindowText(m_strDifference);
  GridTableMap simple;
  m_gridSimple->GetTableData(simple);
  // A refused OK keeps the per-piece weight the typed shares are worked from.
  double perWeight = 0.0;
  ScalesFromSimpleRows(simple, m_vecScales, perWeight);
  if (m_bMultiSizeMode && m_pGridDetail) {
    GridTableMap detail;
    m_pGridDetail->GetTableData(detail);
    // The new weights are gathered in a list of their own because m_weights is an input of the
    // same call. Clearing it first would take away what WeightsFromDetailRows reads.
    CDBWeavingOrderColorScaleWeightList rebuilt;
    WeightsFromDetailRows(detail, m_setSizes, m_weights, rebuilt);
    m_weights.DeleteAll();
    m_weights.CopyList(&rebuilt);
  } else if (!m_bRatioFollowsWeight && !SharesAddUpTo100(simple)) {
    // Reached only in the simple grid with shares typed by hand; in the other modes the sum is not
    // checked. Returning before the base OnOK keeps the dialog open.
    ShowPromptBox(u"比例不等于100%，请修改", 0);
    return;
  }
  m_fPerWeight = perWeight;
  // Has to come before the base OnOK, which ends the dialog.
  if (m_bShowMaterial && m_pMaterial) m_pMaterial->SavePendingPrices();
  CGridPopUp::OnOK();
}

void CDlgColorScale::OnNcDestroy() {
  // Saved here so that OK and cancel both keep the switches. The child controls are already
  // destroyed at this point, so the values come from the members and not from the check boxes.
  SaveShowSettings();
  CGridPopUp::OnNcDestroy();
}

void CDlgColorScale::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Limits the width only. OnInitDialog gets the same value by sending this message itself.
  if (lpMMI) lpMMI->ptMinTrackSize.x = kColorScaleMinWidth;
  CGridPopUp::OnGetMinMaxInfo(lpMMI);
}

// ---- layout -------------------------------------------------------------------------------------

void CDlgColorScale::Layout() {
  if (!m_gridSimple || !m_gridSimple->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const bool detailed = m_bMultiSizeMode != 0;
  // The strip kept free at the bottom for the controls, in pixels. A client's left and top are 0,
  // so right and bottom also serve as width and height below.
  const int band = detailed ? 60 : 40;
  const int bottom = client.bottom;
  const int right = client.right;
  const int height = client.Height();
  m_gridSimple->MoveWindow(client.left, client.top, right, bottom - band);
  m_gridSimple->ShowWindow(detailed ? SW_HIDE : SW_SHOW);
  if (m_pGridDetail && m_pGridDetail->GetSafeHwnd()) {
    // The lower half stays for the material-preparation panel while it is switched on.
    m_pGridDetail->MoveWindow(client.left, client.top, right, m_bShowMaterial ? height / 2 - 30 : bottom - 60);
    m_pGridDetail->ShowWindow(detailed ? SW_SHOW : SW_HIDE);
  }
  // The panel takes the lower half. In a client 800 high the detail grid ends at 370 and the panel
  // runs from 380 to 750, leaving 50 for the controls; without the panel the grid is 740 high.
  if (CWnd* panel = m_pMaterial ? m_pMaterial->PanelWnd() : nullptr) {
    panel->MoveWindow(client.left, height / 2 - 20, right, height / 2 - 30);
    panel->ShowWindow(detailed && m_bShowMaterial ? SW_SHOW : SW_HIDE);
  }
  // One row per control: its x in each mode, its top as a distance dy up from the client's bottom,
  // its size, and whether each mode shows it. With bottom at 800, a dy of 30 and a height of 25
  // span 770 to 795.
  struct Place {
    UINT id;
    int xSimple;
    int xDetailed;
    int dy;
    int width;
    int height;
    bool simple;
    bool detailedShown;
  };
  // OK and cancel hang on the right edge while the rest stand at fixed x. In simple mode the
  // warning button ends at 1101, so OK at right - 170 is clear of it from a client width of 1271
  // on.
  const Place places[] = {
      {IDC_COLSCALE_BASESIZE, 7, 7, 30, 65, 25, true, true},
      {IDC_COLSCALE_DIFF_LABEL, 72, 72, 25, 80, 15, true, false},
      {IDC_COLSCALE_DIFFERENCE, 152, 152, 30, 42, 25, true, false},
      {IDC_COLSCALE_LOSS_LABEL, 194, 194, 25, 80, 15, true, false},
      {IDC_COLSCALE_LOSS, 274, 274, 30, 42, 25, true, false},
      {IDC_COLSCALE_WASTE_LABEL, 321, 321, 25, 65, 15, true, false},
      {IDC_COLSCALE_WASTE, 386, 386, 30, 50, 25, true, false},
      {IDC_COLSCALE_RATIO_FOLLOWS, 446, 446, 30, 120, 25, true, false},
      {IDC_COLSCALE_SHOW_WEIGHT, 566, 80, 25, 85, 15, true, true},
      {IDC_COLSCALE_SHOW_RATIO, 651, 165, 25, 135, 15, true, true},
      {IDC_COLSCALE_SHOW_LOSS, 786, 300, 25, 135, 15, true, true},
      {IDC_COLSCALE_DETAILED, 926, 440, 25, 95, 15, true, true},
      {IDC_COLSCALE_MATERIAL, 535, 535, 25, 95, 15, false, true},
      {IDC_COLSCALE_PRICE, 635, 635, 25, 95, 15, false, true},
      {IDC_COLSCALE_SUMPRICE, 735, 735, 25, 95, 15, false, true},
      {IDC_COLSCALE_WARNING, 1021, 835, 30, 80, 25, true, true},
      {IDC_COLSCALE_OK, right - 170, right - 170, 30, 72, 25, true, true},
      {IDC_COLSCALE_CANCEL, right - 80, right - 80, 30, 72, 25, true, true},
  };
  for (const Place& p : places) {
    CWnd* control = GetDlgItem(static_cast<int>(p.id));
    if (!control) continue;
    control->MoveWindow(detailed ? p.xDetailed : p.xSimple, bottom - p.dy, p.width, p.height);
    control->ShowWindow((detailed ? p.detailedShown : p.simple) ? SW_SHOW : SW_HIDE);
  }
  if (CWnd* hint = GetDlgItem(IDC_COLSCALE_HINT)) {
    hint->MoveWindow(7, bottom - band + client.top, 709, 13);
    hint->ShowWindow(SW_HIDE);
  }
}
