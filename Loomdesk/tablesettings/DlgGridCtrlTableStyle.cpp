/*
 * Edits the look and the columns of one grid table: bars, selection, sorting, page size, heights
 * and fonts in controls, and the columns as rows of an embedded grid. SetTableInfo hands in the
 * attributes, LoadControls spreads them over the controls, and ApplyEdits gathers them back into
 * m_tableAttr. The full set of column rows lives in m_allRows while the grid may list a filtered
 * part, so typed edits are carried back with TakeListEdits before the list is replaced by
 * ShowRows. OnOK saves, works out what changed since opening and hands the result on; the two
 * functions at the end open the editor for a panel, modal or modeless.
 */
#include "DlgGridCtrlTableStyle.h"

#include <glog/logging.h>
#include <algorithm>
#include <array>

#include "AppHelpers.h"
#include "Controls.h"
#include "ControlsEx.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "Menu.h"
#include "TableStyleRows.h"

namespace ui = loom::ui;

IMPLEMENT_DYNAMIC(CDlgGridCtrlTableStyle, CDialogExMid)

namespace {

// The embedded grid is a styled table too: its own attributes are read under this key, apart from
// those of the table being edited.
constexpr CTableKey kStyleKey = tablekey::TableStyle;
const std::vector<const char16_t*> kPageSizes = {u"25", u"50", u"75", u"100", u"150", u"200", u"300", u"500"};

void RegisterTemplates() {
  using D = CDlgGridCtrlTableStyle;
  if (!ui::FindDialogTemplate(IDD_GRID_TABLE_STYLE)) {
    // The up-downs lack UDS_SETBUDDYINT, so they do not write into their edits themselves; OnSpin
    // computes the new number and shows it.
    const DWORD number = ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP;
    const DWORD spin = WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS;
    ui::RegisterDialogTemplate({IDD_GRID_TABLE_STYLE,
                                CString(u"表格样式"),
                                885,
                                426,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::GroupBox(u"表格属性设置", 1543, 17, 6, 850, 53),
                                 ui::CheckBox(u"显示筛选栏", D::kShowSortBar, 33, 22, 62, 10),
                                 ui::CheckBox(u"允许排序", D::kAllowSort, 105, 22, 48, 10),
                                 ui::CheckBox(u"整行选择", D::kWholeRow, 163, 22, 48, 10),
                                 ui::CheckBox(u"允许列标题拖动", D::kDragCol, 223, 22, 80, 10),
                                 ui::CheckBox(u"横向打印", D::kLandscape, 310, 22, 48, 10),
                                 ui::CheckBox(u"显示合计栏", D::kShowSumBar, 33, 42, 56, 10),
                                 ui::CheckBox(u"标题过滤", D::kTitleFilter, 104, 42, 48, 10),
                                 ui::CheckBox(u"多行选择", D::kMultiRow, 164, 42, 48, 10),
                                 ui::CheckBox(u"多行选择单击选中", D::kMultiRowClick, 223, 42, 80, 10),
                                 ui::LText(u"主要排序", 3706, 382, 22, 36, 8),
                                 ui::ComboBox(D::kMainSort, 424, 20, 76, 30),
                                 ui::CheckBox(u"升序", D::kMainAscending, 505, 22, 32, 10),
                                 ui::LText(u"次要排序", 3709, 382, 42, 36, 8),
                                 ui::ComboBox(D::kSecondSort, 424, 40, 76, 30),
                                 ui::CheckBox(u"升序", D::kSecondAscending, 505, 42, 32, 10),
                                 ui::LText(u"分页每页行数", 1563, 544, 22, 49, 8),
                                 ui::ComboBox(D::kPageRows, 599, 19, 30, 20),
                                 ui::LText(u"字体大小", 1555, 626, 21, 40, 8),
                                 ui::EditText(D::kFontEdit, 668, 18, 20, 14, number),
                                 ui::Control(u"", D::kFontSpin, u"msctls_updown32", spin, 688, 18, 10, 14),
                                 ui::LText(u"标题行高", 2201, 706, 21, 40, 8),
                                 ui::EditText(D::kTitleEdit, 748, 18, 20, 14, number),
                                 ui::Control(u"", D::kTitleSpin, u"msctls_updown32", spin, 768, 18, 10, 14),
                                 ui::LText(u"筛选栏高", D::kFilterLabel, 786, 21, 40, 8),
                                 ui::EditText(D::kFilterEdit, 828, 18, 20, 14, number),
                                 ui::Control(u"", D::kFilterSpin, u"msctls_updown32", spin, 848, 18, 10, 14),
                                 ui::LText(u"数据行高", 1552, 706, 41, 40, 8),
                                 ui::EditText(D::kRowHeightEdit, 748, 38, 20, 14, number),
                                 ui::Control(u"", D::kRowHeightSpin, u"msctls_updown32", spin, 768, 38, 10, 14),
                                 ui::LText(u"合计栏高", D::kFooterLabel, 786, 41, 40, 8),
                                 ui::EditText(D::kFooterEdit, 828, 38, 20, 14, number),
                                 ui::Control(u"", D::kFooterSpin, u"msctls_updown32", spin, 848, 38, 10, 14),
                                 ui::GroupBox(u"表格字段设置", 1544, 18, 67, 849, 328),
                                 ui::CheckBox(u"已显示项", D::kListShown, 601, 79, 50, 10),
                                 ui::CheckBox(u"未显示项", D::kListHidden, 668, 79, 50, 10),
                                 ui::CheckBox(u"显示全选", D::kShowAll, 746, 79, 48, 10),
                                 ui::CheckBox(u"编辑全选", D::kEditAll, 814, 79, 48, 10),
                                 ui::LText(u"", D::kGridFrame, 23, 93, 834, 294).Hidden(),
                                 ui::DefPushButton(u"确定", IDOK, 333, 401, 50, 14),
                                 ui::PushButton(u"取消", IDCANCEL, 501, 401, 50, 14),
                                 ui::PushButton(u"保存到系统样式", D::kSaveSystem, 634, 401, 73, 14),
                                 ui::PushButton(u"初始化系统样式", D::kResetSystem, 716, 401, 69, 14),
                                 ui::PushButton(u"初始化用户样式", D::kResetUser, 794, 401, 63, 14)}});
  }
  {
    ui::RegisterMenuTemplate(
        IDR_TABLE_STYLE_MENU,
        {ui::MenuPopup(u"表格样式界面右键菜单", {ui::MenuCommand(u"设为主要排序字段", ID_TABLE_STYLE_MAIN_SORT),
                                                 ui::MenuCommand(u"设为次要排序字段", ID_TABLE_STYLE_SECOND_SORT)})});
  }
}

bool Contains(const std::vector<CString>& list, const CString& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// The integer of an edit's text; false for a text that is no integer.
bool ParseInteger(const CString& text, int& value) {
  CString t = text;
  t.Trim();
  // Returning false leaves value untouched, which lets ReadNumbers keep the last good number when
  // an edit is empty.
  if (t.IsEmpty()) return false;
  for (int i = 0; i < t.GetLength(); ++i)
    if (!(t[i] >= u'0' && t[i] <= u'9') && !(i == 0 && t[i] == u'-')) return false;
  value = _wtoi(t.GetString());
  return true;
}

}  // namespace

namespace {

// One number edit with its up-down and range.
struct NumberPair {
  UINT edit;
  UINT spin;
  int low;
  int high;
};

using D = CDlgGridCtrlTableStyle;
// Both ends are inclusive. ApplyEdits stores these five numbers as BYTE, so an upper bound above
// 255 would wrap when saved.
constexpr std::array<NumberPair, 5> kPairs = {{{D::kFontEdit, D::kFontSpin, 9, 100},
                                               {D::kRowHeightEdit, D::kRowHeightSpin, 20, 200},
                                               {D::kTitleEdit, D::kTitleSpin, 20, 200},
                                               {D::kFilterEdit, D::kFilterSpin, 20, 200},
                                               {D::kFooterEdit, D::kFooterSpin, 20, 200}}};

// Takes the id of either half of a pair. Null means the id belongs to no pair, which the range
// handlers check because their id ranges could also cover other controls.
const NumberPair* PairOf(UINT id) {
  for (const NumberPair& p : kPairs)
    if (p.edit == id || p.spin == id) return &p;
  return nullptr;
}

}  // namespace

// The numeric edits and up-downs are mapped by id range, as are the two sort commands, so the ids
// must keep their order when controls are added. Both list filters share one handler because
// ShowRows reads the two boxes together.
BEGIN_MESSAGE_MAP(CDlgGridCtrlTableStyle, CDialogExMid)
  ON_WM_CLOSE()
  ON_BN_CLICKED(kShowAll, &CDlgGridCtrlTableStyle::OnShowAll)
  ON_BN_CLICKED(kEditAll, &CDlgGridCtrlTableStyle::OnEditAll)
  ON_BN_CLICKED(kListShown, &CDlgGridCtrlTableStyle::OnListFilter)
  ON_BN_CLICKED(kListHidden, &CDlgGridCtrlTableStyle::OnListFilter)
  ON_BN_CLICKED(kShowSortBar, &CDlgGridCtrlTableStyle::OnSortBarSwitch)
  ON_BN_CLICKED(kShowSumBar, &CDlgGridCtrlTableStyle::OnSumBarSwitch)
  ON_BN_CLICKED(kResetUser, &CDlgGridCtrlTableStyle::OnResetUser)
  ON_BN_CLICKED(kSaveSystem, &CDlgGridCtrlTableStyle::OnSaveSystem)
  ON_BN_CLICKED(kResetSystem, &CDlgGridCtrlTableStyle::OnResetSystem)
  ON_NOTIFY_RANGE(UDN_DELTAPOS, kRowHeightSpin, kFooterSpin, &CDlgGridCtrlTableStyle::OnSpin)
  ON_CONTROL_RANGE(EN_KILLFOCUS, kRowHeightEdit, kFooterEdit, &CDlgGridCtrlTableStyle::OnNumberKillFocus)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgGridCtrlTableStyle::OnStyleGridRClick)
  ON_COMMAND_RANGE(ID_TABLE_STYLE_MAIN_SORT, ID_TABLE_STYLE_SECOND_SORT, &CDlgGridCtrlTableStyle::OnSortCommand)
END_MESSAGE_MAP()

CDlgGridCtrlTableStyle::CDlgGridCtrlTableStyle(CWnd* pParent) : CDialogExMid(IDD_GRID_TABLE_STYLE, pParent) {
  RegisterTemplates();
}

CDlgGridCtrlTableStyle::~CDlgGridCtrlTableStyle() = default;

// Has to run before the window is created, since OnInitDialog fills the controls from m_tableAttr.
// Besides the working copy it keeps the opening attributes and the ids of the columns shown then,
// which OnOK compares with the result.
void CDlgGridCtrlTableStyle::SetTableInfo(const CString& tableName, const tag_GridCtrl_TableAtrri& attr) {
  m_strTableName = tableName;
  m_strTableName.Trim();
  m_tableAttr = attr;
  m_openAttr = attr;
  m_shownAtOpen.clear();
  for (const auto& [id, col] : attr.mapColumns)
    if (col.isShow != 0) m_shownAtOpen.push_back(id);
}

// Returns a reference, so callers both read and store through it. The row height has no case of
// its own: its two ids, like any unlisted one, end in the default branch.
int& CDlgGridCtrlTableStyle::NumberOf(UINT id) {
  switch (id) {
    case kFontEdit:
    case kFontSpin:
      return m_nFont;
    case kTitleEdit:
    case kTitleSpin:
      return m_nTitleHeight;
    case kFilterEdit:
    case kFilterSpin:
      return m_nFilterHeight;
    case kFooterEdit:
    case kFooterSpin:
      return m_nFooterHeight;
    default:
      return m_nRowHeight;
  }
}

BOOL CDlgGridCtrlTableStyle::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  auto* pages = static_cast<CComboBox*>(GetDlgItem(kPageRows));
  // Filled only while empty, so sizes that are already in the list are not added twice.
  if (pages && pages->GetCount() == 0)
    for (const char16_t* size : kPageSizes) pages->AddString(size);
  CreateStyleGrid();
  LoadControls();
  // Taken after LoadControls, which sets m_nPageRows from the attributes; earlier, the copy would
  // hold a stale number and OnOK would report a change that nobody made.
  m_nPageRowsAtOpen = m_nPageRows;
  m_mainSortAtOpen = m_tableAttr.mainSortField;
  m_mainDescAtOpen = m_tableAttr.isMainSortDesc;
  m_secondSortAtOpen = m_tableAttr.secondSortField;
  m_secondDescAtOpen = m_tableAttr.isSecondSortDesc;
  m_sumBarAtOpen = m_tableAttr.isShowSumBar;
  for (UINT id : {UINT(kSaveSystem), UINT(kResetSystem)})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(SW_HIDE);
  if (CWnd* button = GetDlgItem(kResetUser)) button->ShowWindow(SW_SHOW);
  // With merged cells these options cannot be switched here. ApplyEdits still reads the disabled
  // boxes, so their stored values pass through unchanged.
  if (m_hasMergedCells)
    for (UINT id : {kShowSortBar, kAllowSort, kWholeRow, kTitleFilter, kMultiRow, kMultiRowClick})
      if (CWnd* box = GetDlgItem(id)) box->EnableWindow(FALSE);
  return TRUE;
}

// Two attribute sets meet here: styleAttr describes how the embedded grid looks, while
// m_tableAttr, the table being edited, supplies its rows.
void CDlgGridCtrlTableStyle::CreateStyleGrid() {
  tag_GridCtrl_TableAtrri styleAttr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(kStyleKey, styleAttr, TRUE);
  tablestyle::BuildStyleRows(m_tableAttr, m_allRows);
  m_styleGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_styleGrid->m_bContextMenu = FALSE;
  if (!m_styleGrid->GetSafeHwnd()) m_styleGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_styleGrid->SetTableAttrAndData(styleAttr, m_allRows, 2);
  m_styleGrid->RefreshGrid(TRUE);
  // The hidden label only marks the place of the grid. Its rectangle comes in screen coordinates
  // and has to be turned into the dialog's client coordinates before MoveWindow.
  if (CWnd* frame = GetDlgItem(kGridFrame)) {
    CRect rect;
    frame->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_styleGrid->MoveWindow(&rect);
  }
  m_styleGrid->ShowWindow(SW_SHOW);
}

// Runs when the dialog opens and again after OnResetUser, so it clears the sort lists and their
// ids before filling them. It changes controls and members but leaves m_tableAttr alone.
void CDlgGridCtrlTableStyle::LoadControls() {
  const tag_GridCtrl_TableAtrri& a = m_tableAttr;
  const std::array<std::pair<UINT, BYTE>, 9> boxes = {{{kShowSortBar, a.isShowSortBar},
                                                       {kAllowSort, a.isAllowSort},
                                                       {kWholeRow, a.isWholeRowSelect},
                                                       {kShowSumBar, a.isShowSumBar},
                                                       {kMultiRow, a.isMultiRowSelect},
                                                       {kMultiRowClick, a.IsMultiRowSelectNoLoseFocus},
                                                       {kTitleFilter, a.isShowTitleFilter},
                                                       {kDragCol, a.isEnableDragCol},
                                                       {kLandscape, a.isPrintLandscape}}};
  for (const auto& [id, value] : boxes) CheckDlgButton(id, value ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kShowAll, BST_UNCHECKED);
  CheckDlgButton(kEditAll, BST_UNCHECKED);
  m_nRowHeight = a.DataRowHeight;
  m_nTitleHeight = a.TitleHeight;
  m_nFilterHeight = a.FilterHeight;
  m_nFooterHeight = a.FooterHeight;
  m_nFont = a.iDataRowFont;
  for (const NumberPair& p : kPairs)
    if (auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(p.spin))) {
      spin->SetRange32(p.low, p.high);
      spin->SetBuddy(GetDlgItem(p.edit));
    }
  // A bar's height can be edited only while that bar is shown; OnSortBarSwitch and OnSumBarSwitch
  // keep this up when the boxes change.
  EnablePair(kFilterLabel, kFilterEdit, kFilterSpin, a.isShowSortBar != 0);
  EnablePair(kFooterLabel, kFooterEdit, kFooterSpin, a.isShowSumBar != 0);
  m_nPageRows = a.iPageRows;
  // The box says ascending while the attribute stores descending, so the sense is turned round.
  // Any stored value other than 1 shows as ascending; ApplyEdits writes back 0 or 1.
  CheckDlgButton(kMainAscending, a.isMainSortDesc != 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(kSecondAscending, a.isSecondSortDesc != 1 ? BST_CHECKED : BST_UNCHECKED);
  auto* mainList = static_cast<CComboBox*>(GetDlgItem(kMainSort));
  auto* secondList = static_cast<CComboBox*>(GetDlgItem(kSecondSort));
  m_sortIds.clear();
  m_sortCaptions.clear();
  // The blank first entry stands for no sort field and shifts the others by one against m_sortIds.
  for (CComboBox* list : {mainList, secondList})
    if (list) {
      list->ResetContent();
      list->AddString(u"");
    }
  for (const auto& [id, col] : a.mapColumns) {
    // Fields barred from sorting get neither an entry nor an id, so the lists and m_sortIds stay
    // in step.
    if (m_noSortFields.count(id)) continue;
    m_sortIds.push_back(id);
    m_sortCaptions.push_back(col.strColShowName);
    for (CComboBox* list : {mainList, secondList})
      if (list) list->AddString(col.strColShowName);
  }
  // From field id to list position. With the ids A, B and C, B is found at index 1 and gives
  // position 2; an empty or unknown id gives 0, the blank entry.
  auto positionOf = [&](const CString& id) {
    const auto found = std::find(m_sortIds.begin(), m_sortIds.end(), id);
    return found == m_sortIds.end() || id.IsEmpty() ? 0 : static_cast<int>(found - m_sortIds.begin()) + 1;
  };
  if (mainList) mainList->SetCurSel(positionOf(a.mainSortField));
  if (secondList) secondList->SetCurSel(positionOf(a.secondSortField));
  if (auto* pages = static_cast<CComboBox*>(GetDlgItem(kPageRows))) {
    CString text;
    text.Format(u"%d", a.iPageRows);
    // The size is looked up by its text first: 100 is found at position 3. A size that is not in
    // the list falls back to the stored index.
    const int found = pages->FindStringExact(-1, text);
    pages->SetCurSel(found >= 0 ? found : a.iPageRowsIndex);
  }
  ShowNumbers();
}

void CDlgGridCtrlTableStyle::EnablePair(UINT label, UINT edit, UINT spin, BOOL bOn) {
  for (UINT id : {label, edit, spin})
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bOn);
}

void CDlgGridCtrlTableStyle::ReadNumbers() {
  for (const NumberPair& p : kPairs) {
    CString text;
    GetDlgItemText(p.edit, text);
    int value = 0;
    // A text that does not parse leaves the member as it was, so an emptied edit does not turn
    // into 0. No range is applied here.
    if (ParseInteger(text, value)) NumberOf(p.edit) = value;
  }
  if (auto* pages = static_cast<CComboBox*>(GetDlgItem(kPageRows))) {
    CString text;
    // With no selection the text stays empty, ParseInteger fails and m_nPageRows keeps its value.
    if (pages->GetCurSel() >= 0) pages->GetLBText(pages->GetCurSel(), text);
    int value = 0;
    if (ParseInteger(text, value)) m_nPageRows = value;
  }
}

void CDlgGridCtrlTableStyle::ShowNumbers() {
  // Rewrites the five edits, so a text that ReadNumbers could not use is replaced by the number
  // still held.
  for (const NumberPair& p : kPairs) SetDlgItemInt(p.edit, static_cast<UINT>(NumberOf(p.edit)));
}

void CDlgGridCtrlTableStyle::OnSpin(UINT nID, NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const NumberPair* p = PairOf(nID);
  if (!p) return;
  // Typed numbers are taken in first, so the step starts from what the edit shows and ShowNumbers
  // does not throw away what was typed elsewhere.
  ReadNumbers();
  int& value = NumberOf(nID);
  const int before = value;
  const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
  // Steps of one are handled, and other deltas leave the number alone. At a row height of 20 a
  // delta of -1 stays at 20, and at 200 a delta of 1 stays at 200; a typed 250 goes to 200 on a
  // delta of 1.
  if (delta == -1) value = value <= p->low ? p->low : value - 1;
  if (delta == 1) value = value >= p->high ? p->high : value + 1;
  ShowNumbers();
  if (nID == kFontSpin && value != before) SetAllColumnFonts(value);
}

void CDlgGridCtrlTableStyle::OnNumberKillFocus(UINT nID) {
  const NumberPair* p = PairOf(nID);
  if (!p) return;
  // Read before ReadNumbers overwrites the member; otherwise a changed font size could not be told
  // from an unchanged one.
  const int before = NumberOf(nID);
  ReadNumbers();
  int& value = NumberOf(nID);
  // Brings the number into its range once the edit is left: 5 in the font edit becomes 9, and 300
  // in a height edit becomes 200.
  value = std::clamp(value, p->low, p->high);
  ShowNumbers();
  if (nID == kFontEdit && value != before) SetAllColumnFonts(value);
}

// Merges the rows now in the grid into m_allRows. Under a filter the grid holds only some of the
// rows, so its data cannot simply replace the full set.
void CDlgGridCtrlTableStyle::TakeListEdits() {
  if (!m_styleGrid) return;
  GridTableMap listed;
  m_styleGrid->GetTableData(listed);
  tablestyle::CarryRowEdits(m_allRows, listed);
}

void CDlgGridCtrlTableStyle::ShowRows() {
  if (!m_styleGrid) return;
  // Replaces the grid's content with the rows of m_allRows that pass the two boxes. Edits not yet
  // taken over by TakeListEdits are lost here.
  m_styleGrid->SetTableData(tablestyle::FilterRowsByShown(m_allRows, IsDlgButtonChecked(kListShown) == BST_CHECKED,
                                                          IsDlgButtonChecked(kListHidden) == BST_CHECKED));
  m_styleGrid->RefreshGrid(TRUE);
}

void CDlgGridCtrlTableStyle::SetAllColumnFonts(int size) {
  // The order matters: edits are saved into m_allRows, the font is set there so that filtered-out
  // columns get it too, and only then is the grid filled again.
  TakeListEdits();
  tablestyle::SetRowsFont(m_allRows, size);
  ShowRows();
}

void CDlgGridCtrlTableStyle::OnShowAll() {
  if (!m_styleGrid) return;
  const bool on = IsDlgButtonChecked(kShowAll) == BST_CHECKED;
  GridTableMap rows;
  m_styleGrid->GetTableData(rows);
  // Works on the rows listed in the grid; columns hidden by the filter keep their state. The
  // change reaches m_allRows with the next TakeListEdits.
  for (auto& [n, row] : rows) row[CString(u"isShow")].m_strText = on ? u"1" : u"0";
  // Switching all on marks the layout as changed at once. Switching off sets the flag to 0, which
  // leaves the decision to the comparison in OnOK.
  m_nLayoutChanged = on ? 1 : 0;
  m_styleGrid->SetTableData(rows);
  m_styleGrid->RefreshGrid(TRUE);
}

void CDlgGridCtrlTableStyle::OnEditAll() {
  if (!m_styleGrid) return;
  const bool on = IsDlgButtonChecked(kEditAll) == BST_CHECKED;
  GridTableMap rows;
  m_styleGrid->GetTableData(rows);
  // As in OnShowAll, only the listed rows change. The layout flag is left alone, since whether a
  // column can be edited is not among the things OnOK compares.
  for (auto& [n, row] : rows) row[CString(u"isEdit")].m_strText = on ? u"1" : u"0";
  m_styleGrid->SetTableData(rows);
  m_styleGrid->RefreshGrid(TRUE);
}

// The rows keep what the user typed, also for the rows the filter hides.
void CDlgGridCtrlTableStyle::OnListFilter() {
  TakeListEdits();
  ShowRows();
}

void CDlgGridCtrlTableStyle::OnSortBarSwitch() {
  EnablePair(kFilterLabel, kFilterEdit, kFilterSpin, IsDlgButtonChecked(kShowSortBar) == BST_CHECKED);
}

void CDlgGridCtrlTableStyle::OnSumBarSwitch() {
  EnablePair(kFooterLabel, kFooterEdit, kFooterSpin, IsDlgButtonChecked(kShowSumBar) == BST_CHECKED);
}

// Gathers controls and rows into m_tableAttr. The table-wide options are written before the rows
// are checked, so FALSE means that the columns were not taken over, not that nothing changed.
BOOL CDlgGridCtrlTableStyle::ApplyEdits() {
  ReadNumbers();
  tag_GridCtrl_TableAtrri& a = m_tableAttr;
  auto checked = [&](UINT id) -> BYTE { return IsDlgButtonChecked(id) == BST_CHECKED ? 1 : 0; };
  a.isMultiRowSelect = checked(kMultiRow);
  a.isAllowSort = checked(kAllowSort);
  a.IsMultiRowSelectNoLoseFocus = checked(kMultiRowClick);
  a.isShowSortBar = checked(kShowSortBar);
  a.isShowSumBar = checked(kShowSumBar);
  a.isWholeRowSelect = checked(kWholeRow);
  a.isShowTitleFilter = checked(kTitleFilter);
  a.isEnableDragCol = checked(kDragCol);
  a.iDataRowFont = static_cast<BYTE>(m_nFont);
  a.DataRowHeight = static_cast<BYTE>(m_nRowHeight);
  a.TitleHeight = static_cast<BYTE>(m_nTitleHeight);
  a.FilterHeight = static_cast<BYTE>(m_nFilterHeight);
  a.FooterHeight = static_cast<BYTE>(m_nFooterHeight);
  a.isPrintLandscape = checked(kLandscape);
  a.isNoUpdateServerStyle = 0;
  a.iPageRows = m_nPageRows;
  auto* pages = static_cast<CComboBox*>(GetDlgItem(kPageRows));
  // Stored beside the size itself, as the fallback LoadControls uses when the size is not found in
  // the list.
  a.iPageRowsIndex = pages ? pages->GetCurSel() : -1;
  a.isMainSortDesc = checked(kMainAscending) ? 0 : 1;
  a.isSecondSortDesc = checked(kSecondAscending) ? 0 : 1;
  // The reverse of positionOf in LoadControls: position 2 gives m_sortIds[1]. The blank entry at 0
  // and a missing selection at -1 both give an empty field id.
  auto sortField = [&](UINT id) {
    auto* list = static_cast<CComboBox*>(GetDlgItem(id));
    const int k = list ? list->GetCurSel() : 0;
    return k > 0 && k <= static_cast<int>(m_sortIds.size()) ? m_sortIds[static_cast<std::size_t>(k - 1)] : CString();
  };
  a.mainSortField = sortField(kMainSort);
  a.secondSortField = sortField(kSecondSort);
  // The last edits in the grid must be in m_allRows before ApplyStyleRows reads it.
  TakeListEdits();
  if (!tablestyle::ApplyStyleRows(a, m_allRows, m_changedCaptions)) {
    LOG(WARNING) << "table style: a column row is incomplete; the columns stay as they were";
    return FALSE;
  }
  // Rebuilt from the attributes just written, so that rows and attributes agree if the dialog
  // stays open, as it does after OnSaveSystem.
  tablestyle::BuildStyleRows(a, m_allRows);
  return TRUE;
}

void CDlgGridCtrlTableStyle::OnOK() {
  ApplyEdits();
  // A failed save is reported but does not stop the rest: the edited attributes are still handed
  // on and the dialog closes.
  if (!CGridCtrlTableAttributeOp::SaveUserTableAttr(m_strTableName, m_tableAttr))
    ShowPromptBox(u"保存表格样式失败！", 0);
  m_nServerCaption = 0;
  m_nSearchChanged = 0;
  // Changed captions also go to the cached field settings, found by the file title of the table
  // name. The flag is raised only when ApplyToColumnMap reports success.
  if (!m_changedCaptions.empty())
    m_nServerCaption = CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToColumnMap(GetFileTitleFromPath(m_strTableName),
                                                                                  m_changedCaptions)
                           ? 1
                           : 0;
  // Skipped when OnShowAll has already raised the flag. Otherwise a column counts as changed when
  // its visibility differs from m_shownAtOpen: one shown at opening and hidden now is enough,
  // while hiding and showing it again is no change.
  if (m_nLayoutChanged != 1) {
    bool changed = false;
    for (const auto& [id, col] : m_tableAttr.mapColumns)
      if ((col.isShow != 0) != Contains(m_shownAtOpen, id)) changed = true;
    changed = changed || m_nPageRows != m_nPageRowsAtOpen || m_tableAttr.mainSortField != m_mainSortAtOpen ||
              m_tableAttr.isMainSortDesc != m_mainDescAtOpen || m_tableAttr.secondSortField != m_secondSortAtOpen ||
              m_tableAttr.isSecondSortDesc != m_secondDescAtOpen || m_tableAttr.isShowSumBar != m_sumBarAtOpen;
    if (changed) m_nLayoutChanged = 1;
  }
  for (const auto& [id, col] : m_tableAttr.mapColumns) {
    const auto open = m_openAttr.mapColumns.find(id);
    // Columns that were not there at opening have nothing to compare with and do not raise the
    // flag.
    if (open != m_openAttr.mapColumns.end() && open->second.enSerchType != col.enSerchType) m_nSearchChanged = 1;
  }
  // Called before the base class closes the dialog and after the change flags are set. The modal
  // opener leaves m_onApply unset and applies the attributes after DoModal instead.
  if (m_onApply) m_onApply(m_tableAttr);
  CDialogExMid::OnOK();
}

void CDlgGridCtrlTableStyle::OnCancel() {
  if (m_onClose) m_onClose();
  CDialogExMid::OnCancel();
}

// The close box takes the same way out as the cancel button, so m_onClose runs for both.
void CDlgGridCtrlTableStyle::OnClose() { OnCancel(); }

void CDlgGridCtrlTableStyle::OnResetUser() {
  tag_GridCtrl_TableAtrri fresh;
  if (CGridCtrlTableAttributeOp::GetInstance()->ResetTableAttr(m_strTableName, fresh) && m_styleGrid) {
    // The reset attributes keep the update time of the current ones; this must happen before
    // m_tableAttr is overwritten.
    fresh.UpdateDateTime = m_tableAttr.UpdateDateTime;
    m_tableAttr = fresh;
    // Controls and rows are both rebuilt from the new attributes, since ApplyEdits would otherwise
    // write the old values back. The opening copies stay, so OnOK still compares with the state
    // before the reset.
    LoadControls();
    tablestyle::BuildStyleRows(m_tableAttr, m_allRows);
    ShowRows();
    ShowTipPopup(u"初始化用户表格样式成功！", 0, 2);
  } else {
    ShowTipPopup(u"初始化用户表格样式失败！", 2, 3);
  }
}

void CDlgGridCtrlTableStyle::OnSaveSystem() {
  // Saves the present edits as the program's style and not the user's. The dialog stays open, and
  // neither m_onApply nor the change flags are touched.
  ApplyEdits();
  if (!CGridCtrlTableAttributeOp::SaveProgramTableAttr(m_strTableName, m_tableAttr))
    ShowPromptBox(u"保存表格样式失败！", 0);
}

void CDlgGridCtrlTableStyle::OnResetSystem() {
  if (CGridCtrlTableAttributeOp::GetInstance()->SaveDefaultTableAttr(m_strTableName))
    ShowTipPopup(u"初始化系统表格样式成功！", 0, 3);
  else
    ShowTipPopup(u"初始化系统表格样式失败！", 2, 3);
}

LRESULT CDlgGridCtrlTableStyle::OnStyleGridRClick(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const GridCellRecord*>(lParam);
  // A negative row means the click hit no data row, so there is no column to sort by and no menu
  // appears.
  if (!m_styleGrid || !record || record->nRow < 0) return 0;
  CMenu menu;
  if (!menu.LoadMenu(IDR_TABLE_STYLE_MENU)) return 0;
  CPoint point;
  ::GetCursorPos(&point);
  TrackBcgPopupMenu(this, menu.GetSubMenu(0), point.x, point.y);
  return 0;
}

void CDlgGridCtrlTableStyle::OnSortCommand(UINT nID) {
  CString id;
  // The column is taken from the row selected in the style grid, by its strColID cell.
  if (!m_styleGrid || !m_styleGrid->GetCurSelCellText(id, u"strColID")) return;
  // Checked before the search because LoadControls left these fields out of m_sortIds; without it
  // the command would do nothing and give no reason.
  if (m_noSortFields.count(id)) {
    ShowTipPopup(u"该字段不能参与排序！", 2, 2);
    return;
  }
  const auto found = std::find(m_sortIds.begin(), m_sortIds.end(), id);
  if (found == m_sortIds.end()) return;
  // Only the selection in the sort list changes, with 1 added for the blank entry. ApplyEdits
  // later reads the field from there.
  if (auto* list = static_cast<CComboBox*>(GetDlgItem(nID == ID_TABLE_STYLE_MAIN_SORT ? kMainSort : kSecondSort)))
    list->SetCurSel(static_cast<int>(found - m_sortIds.begin()) + 1);
}

namespace {

// Must run before DoModal or Create: OnInitDialog already uses the attributes, the barred sort
// fields and the merged-cell flag. The attributes come from the grid itself, so the editor starts
// from its present state.
void PrepareEditor(CDlgGridCtrlTableStyle& editor, CDlgBCGGrid& panel) {
  tag_GridCtrl_TableAtrri attr;
  panel.GetTableAttrFromGrid(attr);
  editor.SetTableInfo(panel.m_strTableConfigName, attr);
  editor.m_noSortFields = panel.m_mapNoSortFields;
  editor.m_hasMergedCells = panel.m_bHasMergedRanges;
}

void ApplyToPanel(CDlgBCGGrid& panel, const tag_GridCtrl_TableAtrri& attr) {
  panel.SetTableAttr(attr, 2);
  panel.RefreshGrid(TRUE);
}

void NotifyPanelParent(CDlgBCGGrid& panel, const CDlgGridCtrlTableStyle& editor) {
  CWnd* parent = panel.GetParent();
  if (!parent || !parent->GetSafeHwnd()) return;
  const WPARAM self = reinterpret_cast<WPARAM>(&panel);
  // The messages are posted, so the parent handles them after this call has returned. They carry
  // the panel's address, and the panel has to exist until then.
  if (editor.GetLayoutChanged()) parent->PostMessage(UM_GRID_TABLE_STYLE_CHANGED, self, 0);
  if (editor.GetSearchTypeChanged()) parent->PostMessage(UM_GRID_REQUERY, self, 0);
  if (editor.GetServerCaptionDiffers()) parent->PostMessage(UM_GRID_FIELDSET_CHANGED, self, 0);
}

}  // namespace

int OpenTableStyleEditor(CDlgBCGGrid& panel) {
  CDlgGridCtrlTableStyle editor(&panel);
  PrepareEditor(editor, panel);
  const INT_PTR result = editor.DoModal();
  if (result != IDOK) return static_cast<int>(result);
  // Applied before the parent is notified, so its handlers find the panel with the new style. Any
  // result other than IDOK leaves the panel as it was.
  ApplyToPanel(panel, editor.m_tableAttr);
  NotifyPanelParent(panel, editor);
  return IDOK;
}

// The caller owns the returned editor and must keep it while the window is open; null means the
// window could not be created.
std::unique_ptr<CDlgGridCtrlTableStyle> OpenTableStyleEditorModeless(CDlgBCGGrid& panel) {
  auto editor = std::make_unique<CDlgGridCtrlTableStyle>(&panel);
  PrepareEditor(*editor, panel);
  CDlgBCGGrid* target = &panel;
  // The callback holds a plain pointer to the panel, so the panel must outlive the editor.
  editor->m_onApply = [target](const tag_GridCtrl_TableAtrri& attr) { ApplyToPanel(*target, attr); };
  if (!editor->Create(IDD_GRID_TABLE_STYLE, &panel)) return nullptr;
  editor->ShowWindow(SW_SHOW);
  return editor;
}
