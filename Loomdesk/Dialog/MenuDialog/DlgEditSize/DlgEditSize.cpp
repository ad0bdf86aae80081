/*
 * Edits one size chart held in m_chart. A scheme chosen in the combo box is copied into the chart,
 * FillGrid draws the chart with the sizes in m_pickedSizes, and CollectIntoChart brings typed
 * values back. FillGrid knows only the chart, so a command that redraws must collect first or
 * typed values are lost. Ticks in the picker come back as a message posted to this window. m_state
 * carries the part order, new parts and dictionary sizes that the grid and the dialog share.
 */
#include "DlgEditSize.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBDataDic.h"
#include "DBListHelpers.h"
#include "DBTreeClassSet.h"
#include "DlgAddParts.h"
#include "DlgDictionaryDropDown.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "SizeSchemeOps.h"
#include "SmallDialogs.h"
#include "TipDlgDictionary.h"

IMPLEMENT_DYNAMIC(CDlgEditSize, CGridPopUp)

namespace ui = loom::ui;

namespace {
// The constructor calls this, so the template is there before a window is created from IDD. Its
// positions are dialog units and serve only as a start: Layout later places the grid, the picker
// and the buttons in pixels.
void RegisterEditSizeTemplate() {
  RegisterPageTemplateOnce(
      CDlgEditSize::IDD, 480, 290,
      {ui::LText(u"尺码方案", IDC_STATIC, 7, 9, 40, 10), ui::ComboBox(IDC_EDIT_SIZE_SCHEME, 50, 7, 150, 120),
       ui::LText(CString(), IDC_SIZE_CHART_FRAME, 7, 26, 330, 235),
       ui::LText(CString(), IDC_EDIT_SIZE_PICKER_FRAME, 342, 7, 131, 254),
       ui::PushButton(u"保存为新方案", IDC_EDIT_SIZE_SAVE_AS, 130, 268, 70, 16),
       ui::PushButton(u"确定", IDOK, 210, 268, 60, 16), ui::PushButton(u"取消", IDCANCEL, 280, 268, 60, 16)},
      CString(u"编辑尺码信息"), ui::kPopupDialogStyle | WS_THICKFRAME);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgEditSize, CGridPopUp)
  ON_CBN_SELCHANGE(IDC_EDIT_SIZE_SCHEME, &CDlgEditSize::OnSchemeSelChange)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_SIZE_ADD_PARTS, &CDlgEditSize::OnAddPartsCommand)
  ON_COMMAND(ID_SIZE_DELETE_PARTS, &CDlgEditSize::OnDeletePartsCommand)
  ON_COMMAND(ID_SIZE_CLEAR_PARTS, &CDlgEditSize::OnClearPartsCommand)
  ON_COMMAND(ID_SIZE_PASTE, &CDlgEditSize::OnPasteCommand)
  ON_MESSAGE(UM_EDIT_SIZE_PICKED, &CDlgEditSize::OnSizesPicked)
  ON_MESSAGE(UM_DIC_ADD_ENTRY, &CDlgEditSize::OnAddDictionarySize)
  ON_BN_CLICKED(IDC_EDIT_SIZE_SAVE_AS, &CDlgEditSize::OnSaveAsNewScheme)
END_MESSAGE_MAP()

CDlgEditSize::CDlgEditSize(CWnd* pParent) : CGridPopUp(IDD, pParent) { RegisterEditSizeTemplate(); }

// Defined here because the header only declares CDlgDictionaryDropDown_Edit, and unique_ptr needs
// the complete type to delete it.
CDlgEditSize::~CDlgEditSize() = default;

void CDlgEditSize::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDIT_SIZE_SCHEME, m_cmbScheme);
}

BOOL CDlgEditSize::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  // The controls follow the window: nothing to scroll.
  SetDisplaySize(0, 0);
  // A chart keeps the scheme it came from; one without a name starts from the default.
  const BOOL fresh = m_chart.m_rows.IsEmpty();
  // Named before the schemes are used, because both the part order and the combo box selection
  // look the scheme up by this name.
  if (m_chart.m_schemeName.IsEmpty()) m_chart.m_schemeName = kDefaultSchemeName;
  LoadDictionarySizes(m_state.m_dictSizes);
  // The part order and the combo box below read this list, so it has to be loaded before them.
  m_schemes.LoadSchemes();
  BuildPartOrder(m_state.m_partOrder, m_schemes.FindByName(m_chart.m_schemeName));
  FillSchemeCombo(m_chart.m_schemeName);
  CSizeChartGrid::Options options;
  options.firstCaption = u"部位";
  options.remarkCaption = u"说明";
  options.bEditorMenu = TRUE;
  m_grid.CreateOver(this, options);
  CreateSizePicker();
  // Only a chart without rows is filled from the selected scheme; one that has rows keeps them.
  // FALSE leaves m_pickedSizes as the dialog received it.
  if (fresh) LoadSchemeIntoChart(FALSE);
  FillGrid();
  Layout();
  return TRUE;
}

void CDlgEditSize::FillSchemeCombo(const CString& select) {
  m_cmbScheme.SetRedraw(FALSE);
  m_cmbScheme.ResetContent();
  int line = -1, defaultLine = -1;
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;)
    if (const auto* scheme = dynamic_cast<const CSizeMgnData*>(m_schemes.GetNext(pos))) {
      const int added = m_cmbScheme.AddString(scheme->cName);
      if (scheme->cName == select && line < 0) line = added;
      if (scheme->cName == CString(kDefaultSchemeName) && defaultLine < 0) defaultLine = added;
    }
  if (line < 0) line = defaultLine;
  m_cmbScheme.SetCurSel(line < 0 ? 0 : line);
  m_cmbScheme.SetRedraw(TRUE);
}

// Also called to replace a living picker, after a scheme change or a new dictionary size. The
// ticks survive because they are set again from m_pickedSizes.
void CDlgEditSize::CreateSizePicker() {
  m_pSizePicker.reset();
  auto picker = std::make_unique<CDlgDictionaryDropDown_Edit>(this);
  picker->m_nCategoryID =
      static_cast<int>(CDBTreeClassSetList::EnsureCategory(kSizeCategory, PageHost().g_factoryCode));
  picker->m_hNotify = GetSafeHwnd();
  picker->m_bMultiCheck = TRUE;
  picker->m_bKeepOpen = TRUE;
  picker->m_bNotifyOnCheck = TRUE;
  picker->m_bCancelOnAdd = FALSE;
  picker->m_bAllowEdit = TRUE;
  m_pSizePicker = std::move(picker);
  // SetPickerSizes works on the member and does nothing while it is null, so the new picker is
  // stored there first; the ticks are in place before its window is created.
  SetPickerSizes(m_pickedSizes);
  if (!m_pSizePicker->Create(IDD_DIC_DROPDOWN, this)) {
    // The object stays without a window, which is why other methods test GetSafeHwnd as well as
    // the pointer.
    LOG(ERROR) << "size picker not created";
    return;
  }
  CRect place;
  if (CWnd* frame = GetDlgItem(IDC_EDIT_SIZE_PICKER_FRAME)) {
    frame->GetWindowRect(&place);
    // The frame's rectangle is in screen coordinates, but a child window is placed in the client
    // coordinates of its parent.
    ScreenToClient(&place);
    frame->ShowWindow(SW_HIDE);
  }
  m_pSizePicker->SetWindowPos(nullptr, place.left, place.top, place.Width(), place.Height(), SWP_NOZORDER);
  m_pSizePicker->ShowWindow(SW_SHOW);
}

void CDlgEditSize::SetPickerSizes(const std::vector<CString>& sizes) {
  if (!m_pSizePicker) return;
  // The dialog remembers sizes by name only, so codes left from an earlier choice must not stay
  // beside the new names.
  m_pSizePicker->m_checkedCodes.clear();
  m_pSizePicker->m_checkedNames = sizes;
}

void CDlgEditSize::Layout() {
  // Does nothing until OnInitDialog has created the grid, so an earlier call does no harm.
  if (m_grid.GetSafeHwnd() == nullptr) return;
  CRect client;
  GetClientRect(&client);
  constexpr int side = 230, margin = 8, bottom = 44, top = 40;
  // In a client area of 900 by 600, right is 900 - 230 - 8 = 662. The grid is then 646 wide and
  // 516 high, the picker starts at 662 with a height of 548, and the buttons stand at y 566. The
  // lower bounds keep sizes positive in a very small window.
  const int right = client.right - side - margin;
  m_grid.MoveWindow(margin, top, std::max(100, right - 2 * margin), std::max(80, client.bottom - top - bottom));
  if (m_pSizePicker && m_pSizePicker->GetSafeHwnd() != nullptr)
    m_pSizePicker->MoveWindow(right, margin, side, std::max(80, client.bottom - margin - bottom));
  const int center = client.Width() / 2;
  auto place = [&](UINT id, int x, int cx) {
    if (CWnd* wnd = GetDlgItem(id)) wnd->MoveWindow(x, client.bottom - 34, cx, 26);
  };
  place(IDC_EDIT_SIZE_SAVE_AS, center - 200, 110);
  place(IDOK, center - 70, 90);
  place(IDCANCEL, center + 40, 90);
}

void CDlgEditSize::LoadSchemeIntoChart(BOOL bUpdatePicker) {
  CString name;
  const int line = m_cmbScheme.GetCurSel() >= 0 ? m_cmbScheme.GetCurSel() : 0;
  if (m_cmbScheme.GetCount() > 0) m_cmbScheme.GetLBText(line, name);
  // Cleared before the lookup, so a name without a scheme leaves an empty chart instead of the
  // previous one.
  m_chart.Clear();
  const CSizeMgnData* scheme = m_schemes.FindByName(name);
  if (scheme == nullptr) return;
  m_chart.m_parts = scheme->m_parts;
  m_chart.m_schemeName = name;
  m_chart.m_sizes = scheme->m_sizes;
  for (POSITION pos = scheme->m_rows.GetHeadPosition(); pos != nullptr;) {
    const auto* row = dynamic_cast<const CDBSizeSchemeDatas*>(scheme->m_rows.GetNext(pos));
    if (row == nullptr) continue;
    // Each scheme row is copied into a chart record, so editing the chart does not change the
    // scheme kept in m_schemes.
    CDBWeavSizeDatas record;
    record.cPosition = row->cPosition;
    record.cSize = row->cSize;
    record.fData = row->fData;
    record.cRemark = row->cRemark;
    record.iSort = row->iSort;
    record.cScheme = name;
    record.m_strExtra1 = PageHost().g_factoryCode;
    m_chart.m_rows.AddCopy(record);
  }
  BuildPartOrder(m_state.m_partOrder, scheme);
  if (bUpdatePicker) {
    m_pickedSizes = m_chart.m_sizes;
    SetPickerSizes(m_pickedSizes);
    // A picker with a window is rebuilt to show the new ticks. Before that the stored sizes are
    // enough, as CreateSizePicker reads them.
    if (m_pSizePicker && m_pSizePicker->GetSafeHwnd() != nullptr) CreateSizePicker();
  }
}

void CDlgEditSize::FillGrid() {
  COrderChart chart(m_chart);
  m_grid.FillGrid(chart, m_pickedSizes, m_state);
}

BOOL CDlgEditSize::CollectIntoChart() {
  // The grid is read into a copy because CollectGrid can refuse; m_chart is replaced only after it
  // succeeds. m_pickedSizes must still be the sizes the grid was filled with.
  CWeavSizeMgnData copy;
  copy.CopyFrom(m_chart);
  COrderChart chart(copy);
  if (!m_grid.CollectGrid(chart, m_pickedSizes)) return FALSE;
  m_chart.CopyFrom(copy);
  return TRUE;
}

void CDlgEditSize::AddParts() {
  std::vector<CString> names;
  // A cancelled pick leaves the chart and the grid as they are.
  if (!PickPartNames(names)) return;
  COrderChart chart(m_chart);
  CSizeChartGrid::AddPartNames(chart, names, m_state);
  FillGrid();
}

void CDlgEditSize::DeleteSelectedParts() {
  COrderChart chart(m_chart);
  // The grid's selection decides which parts go, so it must not be refilled between collecting and
  // this call.
  m_grid.DeleteSelectedParts(chart);
  FillGrid();
}

void CDlgEditSize::ClearParts() {
  COrderChart chart(m_chart);
  CSizeChartGrid::ClearParts(chart);
  FillGrid();
}

// Pasted values go to the grid alone and reach m_chart with the next collect.
void CDlgEditSize::Paste() { m_grid.Paste(m_state); }

// Typed values stay: each part command collects the grid first; a duplicate stops it.
void CDlgEditSize::OnAddPartsCommand() {
  if (CollectIntoChart()) AddParts();
}
void CDlgEditSize::OnDeletePartsCommand() {
  if (CollectIntoChart()) DeleteSelectedParts();
}
void CDlgEditSize::OnClearPartsCommand() {
  if (CollectIntoChart()) ClearParts();
}
void CDlgEditSize::OnPasteCommand() { Paste(); }

void CDlgEditSize::OnContextMenu(CWnd*, CPoint point) { m_grid.ShowContextMenu(this, point); }

// Nothing is collected here: the chosen scheme replaces the chart, typed values included.
void CDlgEditSize::OnSchemeSelChange() {
  LoadSchemeIntoChart(TRUE);
  FillGrid();
}

LRESULT CDlgEditSize::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == GetTreeSelectDicMessage()) {
    // Posted instead of handled at once, so the sender can finish its own work before the ticks
    // are read and the columns rebuilt.
    if (m_pSizePicker) PostMessage(UM_EDIT_SIZE_PICKED, 0, 0);
    return 0;
  }
  return CGridPopUp::WindowProc(message, wParam, lParam);
}

LRESULT CDlgEditSize::OnSizesPicked(WPARAM, LPARAM) {
  // Typed values stay: the grid is collected before the columns change.
  if (!CollectIntoChart()) return 0;
  // Read only after the collect, which still needs the old sizes. When the collect is refused,
  // m_pickedSizes and the grid keep their old columns.
  if (m_pSizePicker) {
    std::vector<CString> codes;
    m_pSizePicker->GetChecked(codes, m_pickedSizes);
  }
  FillGrid();
  return 0;
}

LRESULT CDlgEditSize::OnAddDictionarySize(WPARAM, LPARAM) {
  CTipDlgDictionary dialog;
  dialog.SetPickerValue(m_pSizePicker ? m_pSizePicker->m_nCategoryID : 0);
  dialog.SetHideParentPicker(TRUE);
  if (dialog.DoModal() != IDOK) return 0;
  CString name;
  dialog.GetResult(nullptr, &name, nullptr, nullptr, nullptr);
  CDBDataDicList dictionary;
  // The dictionary is fetched afresh, so the test for an equal name in the size category also
  // covers entries added elsewhere since the dialog opened.
  dictionary.RequestAll();
  if (dictionary.HoldsName(kSizeCategory, name)) {
    ShowColoredTip(u"添加失败，同级不能存在相同名称！", kTipRed, 2);
    return 0;
  }
  CDBDataDicData entry;
  entry.cTreeCate = kSizeCategory;
  entry.cTreeName = name;
  entry.cUCode = PageHost().g_factoryCode;
  if (!entry.RequestAddChild()) {
    ShowColoredTip(u"添加失败！", kTipRed, 2);
    return 0;
  }
  ShowColoredTip(u"添加成功！", kTipRed, 2);
  // The shared list is requested first, then the dialog's own sizes, then the picker is rebuilt.
  // The new size is not ticked by this, since m_pickedSizes has not changed.
  CDBDicTreeItemList::GetShared()->RequestCategory(kSizeCategory);
  LoadDictionarySizes(m_state.m_dictSizes);
  CreateSizePicker();
  return 0;
}

BOOL CDlgEditSize::SaveAsNewScheme() {
  CDlgPopValue pop;
  pop.SetTexts(u"添加方案", CString(), u"输入方案名称", 0, 0);
  if (pop.DoModal() != IDOK) return FALSE;
  CString name = pop.GetValue();
  // Trimmed before the tests, so a name of blanks counts as empty and " A " is the same as "A".
  name.Trim();
  if (name.IsEmpty()) {
    ShowTipPopup(u"方案不能为空！", 2, 2);
    return FALSE;
  }
  if (m_cmbScheme.FindStringExact(-1, name) >= 0) {
    ShowTipPopup(u"方案已存在，不能重复添加！", 2, 2);
    return FALSE;
  }
  // Checked before the scheme is created: a duplicate part or an empty chart creates nothing.
  CWeavSizeMgnData collected;
  // Collected into a separate chart, so a refusal up to and including the creation of the scheme
  // leaves m_chart unchanged.
  collected.CopyFrom(m_chart);
  COrderChart chart(collected);
  if (!m_grid.CollectGrid(chart, m_pickedSizes)) return FALSE;
  if (collected.m_rows.IsEmpty()) {
    ShowTipPopup(u"尺码数据为空，不能保存为新方案！", 2, 2);
    return FALSE;
  }
  if (!CDBSizeScheme::RequestAdd(name)) {
    ShowTipPopup(u"创建方案失败！", 1, 2);
    return FALSE;
  }
  m_chart.CopyFrom(collected);
  if (!InsertNewParts(m_state, u"新增尺码失败，请重试！")) return FALSE;
  CDBSizeSchemeDataList rows;
  int sort = 1;
  for (POSITION pos = m_chart.m_rows.GetHeadPosition(); pos != nullptr;) {
    const auto* row = dynamic_cast<const CDBWeavSizeDatas*>(m_chart.m_rows.GetNext(pos));
    if (row == nullptr) continue;
    auto data = std::make_unique<CDBSizeSchemeDatas>();
    data->cUCode = PageHost().g_factoryCode;
    data->cSchemeName = name;
    data->cPosition = row->cPosition;
    data->cSize = row->cSize;
    data->fData = row->fData;
    data->cRemark = row->cRemark;
    // Numbered afresh from 1 in list order; the row's own iSort is not used, and a skipped row
    // takes no number.
    data->iSort = sort++;
    rows.AddTail(data.release());
  }
  if (!rows.RequestSave()) {
    ShowTipPopup(u"保存数据失败，请重试！", 1, 2);
    // The scheme exists by now even though its rows were not saved, so TRUE still lets the caller
    // list it.
    return TRUE;
  }
  UpdatePartSort(m_state);
  return TRUE;
}

void CDlgEditSize::OnSaveAsNewScheme() {
  if (!SaveAsNewScheme()) return;
  // The new scheme is listed and selected, and the chart is taken from it.
  CString newest;
  m_schemes.LoadSchemes();
  // The scheme created last is the one the combo lacks.
  for (POSITION pos = m_schemes.GetHeadPosition(); pos != nullptr;)
    if (const auto* scheme = dynamic_cast<const CSizeMgnData*>(m_schemes.GetNext(pos)))
      if (m_cmbScheme.FindStringExact(-1, scheme->cName) < 0) newest = scheme->cName;
  // Refilled only after the comparison above, which needs the old lines: with A and B in the box
  // and A, B and C loaded, newest is C. If nothing is new, the empty name selects the default
  // scheme.
  FillSchemeCombo(newest);
  LoadSchemeIntoChart(TRUE);
  FillGrid();
}

void CDlgEditSize::OnOK() {
  // New parts are stored first, and a failure keeps the dialog open with the typed values still in
  // the grid. The shared part list is then requested again so that it can include them.
  if (!m_state.m_newParts.empty()) {
    if (!InsertNewParts(m_state, u"新增部位失败，请重试！")) return;
    CDBSizePartList::GetShared()->RequestList();
  }
  // A refused grid keeps the dialog open; the base class closes it only once m_chart holds the
  // final values.
  if (!CollectIntoChart()) return;
  CGridPopUp::OnOK();
}
