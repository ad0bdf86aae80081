/*
 * Runs a search pop-up: a grid panel of candidate rows above a bar with a search box and optional
 * buttons. OnInitDialog goes through SetupContent to the virtual LoadCandidates, which makes the
 * panel from m_mapAllRows, so rows and field names must be set before the window is made. Typing
 * filters into m_mapShownRows, while a click or Enter reads the show and extra fields of one row
 * and passes them to ClosePopup. Subclasses replace the loading, picking and searching steps.
 */
#include "EditPopupDlg.h"

#include <glog/logging.h>

#include <algorithm>

#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "FilterRows.h"
#include "Folders.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemUserDlg.h"
#include "IniFile.h"

namespace ui = loom::ui;

IMPLEMENT_DYNCREATE(CEditPopupDlg, CDialogMiniResizeMid)

BEGIN_MESSAGE_MAP(CEditPopupDlg, CDialogMiniResizeMid)
  ON_WM_SIZE()
  ON_MESSAGE(UM_GRID_CLICK, &CEditPopupDlg::OnGridLButtonUp)
  ON_MESSAGE(UM_GRID_TABLE_STYLE_CHANGED, &CEditPopupDlg::OnGridLayoutChanged)
  ON_MESSAGE(UM_GRID_CLICK_AFTER_MENU, &CEditPopupDlg::OnGridLayoutChanged)
  ON_MESSAGE(UM_GRID_POPUP_STYLE_CHANGED, &CEditPopupDlg::OnGridLayoutChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CEditPopupDlg::OnGridRowCheckClick)
  ON_EN_CHANGE(IDC_EDIT_POPUP_SEARCH, &CEditPopupDlg::OnSearchTextChanged)
  ON_BN_CLICKED(IDC_EDIT_POPUP_ADD, &CEditPopupDlg::OnAddClicked)
  ON_BN_CLICKED(IDC_EDIT_POPUP_MANAGE, &CEditPopupDlg::OnManageClicked)
END_MESSAGE_MAP()

namespace {

constexpr int kMinWidth = 500;
constexpr int kMinHeight = 450;
constexpr int kBarHeight = 40;

void RegisterTemplate() {
  if (ui::FindDialogTemplate(IDD_EDIT_POPUP)) return;
  ui::RegisterDialogTemplate(
      {IDD_EDIT_POPUP,
       CString(),
       375,
       185,
       ui::kChildDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::PushButton(u"×", IDCANCEL, 7, 163, 15, 15), ui::EditText(IDC_EDIT_POPUP_SEARCH, 25, 163, 89, 15),
        ui::PushButton(u"添加", IDC_EDIT_POPUP_ADD, 213, 164, 50, 14),
        ui::PushButton(u"管理", IDC_EDIT_POPUP_MANAGE, 263, 164, 50, 14),
        ui::LText(u"帮助视频", IDC_EDIT_POPUP_HELP, 328, 167, 33, 8).Style(SS_NOTIFY)}});
}

// The grid panel makes its kind-14 cells through the pickers once they are linked in.
[[maybe_unused]] const bool kCellsRegistered = (RegisterUserPopupCells(), true);

CString CellText(CDlgBCGGrid& panel, int rowId, const CString& field) {
  CString text;
  // A field that is not set, or a failed lookup, gives an empty text; PickRow relies on this to
  // refuse a row.
  if (field.IsEmpty() || !panel.GetCellText(text, rowId, field)) text.Empty();
  return text;
}

}  // namespace

CEditPopupDlg::CEditPopupDlg(CWnd* pParent)
    : CDialogMiniResizeMid(IDD_EDIT_POPUP, pParent), m_strPosIniPath(GetUserOrderFolder() + u"DlgPosSave.ini") {
  RegisterTemplate();
  RegisterUserPopupCells();
  m_bFlag1 = m_bFlag2 = m_bFlag3 = TRUE;
  m_bKeepCtrlValues = FALSE;
  EnableVisualManagerStyle(TRUE, FALSE);
}

CEditPopupDlg::~CEditPopupDlg() {
  // The panel may be a child of the pop-up's parent, in which case it does not go down with this
  // window and has to be destroyed here.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid.reset();
  // An empty section name switches off both this saving and the reading in SetupContent.
  if (!m_strSizeSection.IsEmpty()) {
    CString value;
    value.Format(u"%d", m_nWidth);
    WriteIniValue(m_strSizeSection, u"width", value, m_strPosIniPath);
    value.Format(u"%d", m_nHeight);
    WriteIniValue(m_strSizeSection, u"height", value, m_strPosIniPath);
  }
}

void CEditPopupDlg::SetCandidates(BOOL bLoadRows, const GridTableMap& rows, BOOL bShowAdd, BOOL bShowManage,
                                  CommandFn fnCommand) {
  m_bLoadRows = bLoadRows;
  // The caller may pass m_mapAllRows itself, which then needs no copying.
  if (&rows != &m_mapAllRows) m_mapAllRows = rows;
  m_bShowAdd = bShowAdd;
  m_bShowManage = bShowManage;
  m_fnCommand = std::move(fnCommand);
}

void CEditPopupDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogMiniResizeMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_EDIT_POPUP_SEARCH, m_editSearch);
  DDX_Control(pDX, IDC_EDIT_POPUP_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_EDIT_POPUP_MANAGE, m_btnManage);
  DDX_Control(pDX, IDC_EDIT_POPUP_HELP, m_linkHelpVideo);
}

BOOL CEditPopupDlg::OnInitDialog() {
  CDialogMiniResizeMid::OnInitDialog();
  SetDisplaySize(1, 1);  // the controls follow the pop-up's size: it never scrolls
  SetupContent();
  m_linkHelpVideo.SetURL(m_strHelpVideoPath);
  m_linkHelpVideo.SetUnderline(CHyperlink::ulHover);
  m_editSearch.SetFocus();
  return FALSE;  // the focus is in the search box
}

void CEditPopupDlg::SetupContent() {
  m_bArrowUsed = FALSE;
  ModifyStyle(0, WS_CLIPSIBLINGS);
  LoadCandidates();
  m_btnAdd.SetWindowText(m_strAddCaption);
  m_btnManage.SetWindowText(m_strManageCaption);
  int width = 0;
  int height = 0;
  if (!m_strSizeSection.IsEmpty()) {
    width = _wtoi(ReadIniValue(m_strSizeSection, u"width", m_strPosIniPath));
    height = _wtoi(ReadIniValue(m_strSizeSection, u"height", m_strPosIniPath));
  }
  // Raises each stored size to the minimum on its own: 420 x 700 becomes 500 x 700, and values
  // that parse to 0 give 500 x 450.
  m_nWidth = std::max(width, kMinWidth);
  m_nHeight = std::max(height, kMinHeight);
  SetWindowPos(nullptr, 0, 0, m_nWidth, m_nHeight, SWP_SHOWWINDOW);
  // The controls are placed explicitly because Windows sends no WM_SIZE when SetWindowPos leaves
  // the size unchanged.
  CRect client;
  GetClientRect(&client);
  LayoutControls(client.Width(), client.Height());
}

void CEditPopupDlg::CreatePanel(const tag_GridCtrl_TableAtrri& attr, const GridTableMap& rows) {
  // A reload comes here with a panel still open; it is destroyed first so that two grids never lie
  // over each other.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  // A sibling of the pop-up in the pop-up window when there is one; it tells the pop-up.
  CWnd* parent = GetParent() ? GetParent() : this;
  if (!m_pGrid->CreateTab(CDlgBCGGrid::IDD, parent, nullptr)) {
    LOG(WARNING) << "search pop-up: the grid panel could not be made";
    // The pop-up stays usable without a panel, which is why the other methods test m_pGrid before
    // they touch it.
    m_pGrid.reset();
    return;
  }
  m_pGrid->ModifyStyle(0, WS_CLIPSIBLINGS);
  m_pGrid->SetOwner(this);
  m_pGrid->SetTableConfigName(m_strPopupName);
  m_pGrid->SetTableAttrAndData(attr, rows, 2);
  m_pGrid->m_bInPopup = TRUE;
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
  m_pGrid->BringWindowToTop();
}

void CEditPopupDlg::LoadCandidates() {
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(m_strPopupName, &m_tableAttr, 0);
  CreatePanel(m_tableAttr, m_mapAllRows);
}

void CEditPopupDlg::FillFromProvider() {
  // The provider fills m_mapAllRows in place through the address it is given, and its return value
  // is not looked at. Without a provider the rows from SetCandidates stay as they are.
  if (m_fnRowProvider) m_fnRowProvider(reinterpret_cast<UINT_PTR>(&m_mapAllRows), 0);
}

void CEditPopupDlg::LayoutControls(int w, int h) {
  // WM_SIZE can arrive before DoDataExchange has attached the controls; there is nothing to place
  // then.
  if (!m_btnAdd.GetSafeHwnd()) return;
  m_nWidth = w;
  m_nHeight = h;
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    // The panel sits in the pop-up's parent: placed over the pop-up's own area.
    CRect area(0, 0, w, h - kBarHeight);
    if (m_pGrid->GetParent() != this) {
      ClientToScreen(&area);
      m_pGrid->GetParent()->ScreenToClient(&area);
    }
    m_pGrid->SetWindowPos(nullptr, area.left, area.top, area.Width(), area.Height(), SWP_SHOWWINDOW);
  }
  if (CWnd* close = GetDlgItem(IDCANCEL)) close->SetWindowPos(nullptr, 6, h - 35, 24, 24, SWP_SHOWWINDOW);
  m_editSearch.SetWindowPos(nullptr, 35, h - 35, 200, 24, SWP_SHOWWINDOW);
  // The bar is filled from the right, and a hidden button leaves its place to the next one. At w =
  // 500 without the help link, the manage button sits at 415 and the add button at 330; with the
  // link at 440 they move to 350 and 265.
  int x = w - 85;
  if (m_bShowHelpVideo) {
    m_linkHelpVideo.SetWindowPos(nullptr, w - 60, h - 35, 55, 25, SWP_SHOWWINDOW);
    x = w - 150;
  } else {
    m_linkHelpVideo.ShowWindow(SW_HIDE);
  }
  if (m_bShowManage) {
    m_btnManage.SetWindowPos(nullptr, x, h - 35, 80, 25, SWP_SHOWWINDOW);
    x -= 85;
  } else {
    m_btnManage.ShowWindow(SW_HIDE);
  }
  if (m_bShowAdd)
    m_btnAdd.SetWindowPos(nullptr, x, h - 35, 80, 25, SWP_SHOWWINDOW);
  else
    m_btnAdd.ShowWindow(SW_HIDE);
}

void CEditPopupDlg::OnSize(UINT nType, int cx, int cy) {
  CDialogMiniResizeMid::OnSize(nType, cx, cy);
  LayoutControls(cx, cy);
}

void CEditPopupDlg::ClosePopup(CString text, BOOL bOK, CString userText) {
  // Runs before the close, while the panel can still be read. The callback gets an empty row map
  // when no row is selected, and it takes the text by reference, so a change it makes is what
  // ClosePopupDlg receives.
  if (m_fnOnClose) {
    GridRowMap cells;
    if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !m_pGrid->GetCurSelRowData(cells)) cells.clear();
    m_fnOnClose(cells, text);
  }
  // The user text lives for this call only.
  ClosePopupDlg(text, bOK, reinterpret_cast<DWORD_PTR>(&userText));
}

// Cancelling bypasses ClosePopup, so m_fnOnClose is not called on this path.
void CEditPopupDlg::OnCancel() {
  if (IsPopupDlg()) {
    ClosePopupDlg(nullptr, FALSE, 0);
    return;
  }
  CDialogMiniResizeMid::OnCancel();
}

// On FALSE the pop-up is still open and the caller decides how to close it; PreTranslateMessage
// then closes without a value.
BOOL CEditPopupDlg::PickRow(int rowId) {
  if (!m_pGrid || rowId < 0) return FALSE;
  const CString show = CellText(*m_pGrid, rowId, m_strShowField);
  if (show.IsEmpty()) return FALSE;
  ClosePopup(show, TRUE, CellText(*m_pGrid, rowId, m_strExtraField));
  return TRUE;
}

void CEditPopupDlg::OnPicked(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !m_pGrid->IsCursorInGrid() || !record) return;
  if (record->nRow < 0 || record->nColumn < 0) return;
  const CString show = CellText(*m_pGrid, record->nRow, m_strShowField);
  ClosePopup(show, TRUE, CellText(*m_pGrid, record->nRow, m_strExtraField));
}

// Ticks mean nothing to the base; CEditPopupDlg_Color_MultiSelect overrides this to collect its
// rows.
void CEditPopupDlg::OnRowCheckClicked(WPARAM, LPARAM) {}

LRESULT CEditPopupDlg::OnGridLButtonUp(WPARAM wParam, LPARAM lParam) {
  OnPicked(wParam, lParam);
  return 0;
}

LRESULT CEditPopupDlg::OnGridLayoutChanged(WPARAM, LPARAM) {
  // A table-style change or the click after the grid's menu picks nothing: the cell keeps its value.
  ClosePopup(CString(), FALSE, CString());
  return 0;
}

LRESULT CEditPopupDlg::OnGridRowCheckClick(WPARAM wParam, LPARAM lParam) {
  OnRowCheckClicked(wParam, lParam);
  return 0;
}

CString CEditPopupDlg::SearchText() {
  CString text;
  if (m_editSearch.GetSafeHwnd()) m_editSearch.GetWindowText(text);
  // One case for every keyword lets OnSearchTextChanged compare it with the previous one directly.
  text.MakeLower();
  return text;
}

void CEditPopupDlg::SelectFirstRow() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  int rows = 0;
  int columns = 0;
  m_pGrid->GetGridSize(rows, columns);
  // Keeps a row selected after each search, so Enter straight after typing has something to pick.
  if (rows > 0) m_pGrid->SetCurSel(0, columns, TRUE);
}

void CEditPopupDlg::ShowRows(const GridTableMap& rows) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
  SelectFirstRow();
}

void CEditPopupDlg::OnSearchTextChanged() {
  // After "ab", typing "abc" filters the rows already shown, while "ac" or going back to "a"
  // starts from m_mapAllRows. In the narrowing case the same map is both source and result, so
  // FilterRowsByText must cope with that.
  const CString keyword = SearchText();
  // Typing on narrows what is shown; anything else filters all rows again.
  if (!m_strLastKeyword.IsEmpty() && keyword.Find(m_strLastKeyword) >= 0)
    FilterRowsByText(m_mapShownRows, keyword, m_strFilterField, m_mapShownRows);
  else
    FilterRowsByText(m_mapShownRows, keyword, m_strFilterField, m_mapAllRows);
  m_strLastKeyword = keyword;
  ShowRows(m_mapShownRows);
}

void CEditPopupDlg::OnAddClicked() {
  // The handler is copied first because it runs after ClosePopup, when this object's members
  // should no longer be relied on. The second argument tells the opener which button was pressed:
  // 1 here, 2 in OnManageClicked.
  CommandFn command = m_fnCommand;
  ClosePopup(CString(), FALSE, CString());
  if (command) command(0, 1);
}

void CEditPopupDlg::OnManageClicked() {
  CommandFn command = m_fnCommand;
  ClosePopup(CString(), FALSE, CString());
  if (command) command(0, 2);
}

// Catches Enter and the arrow keys before the search box sees them, so the list can be driven
// while the focus stays in the box. Enter is consumed; the arrows move the selection and still go
// on to the base class.
BOOL CEditPopupDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN) {
    const bool panel = m_pGrid && m_pGrid->GetSafeHwnd();
    if (pMsg->wParam == VK_RETURN) {
      const CString typed = SearchText();
      // Clearing needs all three conditions. Once an arrow key has been used, Enter picks the
      // selected row even though the search box is empty.
      if (!m_bArrowUsed && typed.IsEmpty() && pMsg->hwnd == m_editSearch.GetSafeHwnd()) {
        ClosePopup(CString(), TRUE, CString());  // how a user clears the cell
        return TRUE;
      }
      const int row = panel ? m_pGrid->GetCurSelRowId() : -1;
      // Nothing to pick (no row, no candidates, an empty show value): the cell keeps its value.
      if (!PickRow(row)) ClosePopup(CString(), FALSE, CString());
      return TRUE;
    }
    if ((pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) && panel) {
      m_bArrowUsed = TRUE;
      int rows = 0;
      int columns = 0;
      m_pGrid->GetGridSize(rows, columns);
      if (rows > 0) {
        const int current = m_pGrid->GetCurSelRowId();
        // Keeps the selection inside the list: with 10 rows, Down on row 9 stays on 9 and Up on
        // row 0 stays on 0. From -1 either key lands on row 0.
        const int next = std::clamp(pMsg->wParam == VK_UP ? current - 1 : current + 1, 0, rows - 1);
        m_pGrid->SetCurSel(next, columns, TRUE);
        m_pGrid->EnsureRowVisible(next, FALSE);
      }
    }
  }
  return CDialogMiniResizeMid::PreTranslateMessage(pMsg);
}
