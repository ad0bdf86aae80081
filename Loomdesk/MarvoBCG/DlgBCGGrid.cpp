// The grid panel: template 311, creation of the grid, layout, and the routing
// of every message between the grid and the page.
#include "DlgBCGGrid.h"

#include <glog/logging.h>

#include <algorithm>

#include "BCGPGridItemMid.h"
#include "DialogTemplate.h"
#include "MultiLineHeaderGridCtrl.h"
#include "RegisteredMessages.h"

// Wraps one grid control in a child dialog and passes what the grid reports on to the panel's
// owner window. The constructor registers the dialog template; OnInitDialog then creates the grid
// from the option members and lays it out, so most options must be set before the window is
// created. Grid rows point into m_mapData, which is why the data functions detach or remove rows
// before that map is replaced or handed out. Filter changes restart a timer, and its handler
// rewrites the totals row.
IMPLEMENT_DYNAMIC(CDlgBCGGrid, CTabDialog)

namespace {

// Strip kept free under the grid; LayoutPageBar places its controls 35 and 25 pixels above the
// bottom edge, so the two must change together.
constexpr int kPageBarHeight = 40;
constexpr UINT kFooterDelay = 500;

void RegisterPanelTemplate() {
  using namespace loom::ui;
  // Each panel's constructor comes through here, so a template already registered is left as it
  // is.
  if (FindDialogTemplate(CDlgBCGGrid::IDD)) return;
  // The sizes given here last, but LayoutPageBar moves the controls at run time. The 9999/9999
  // text is replaced in OnInitDialog.
  RegisterDialogTemplate({CDlgBCGGrid::IDD,
                          CString(),
                          320,
                          200,
                          kChildDialogStyle,
                          0,
                          u"MS Shell Dlg",
                          9,
                          {PushButton(u"上一页", IDC_GRID_PREV_PAGE, 84, 0, 50, 14),
                           LText(u"第  9999/9999  页", IDC_GRID_PAGE_LABEL, 136, 3, 60, 8),
                           PushButton(u"下一页", IDC_GRID_NEXT_PAGE, 197, 0, 50, 14)}});
}

CString PageLabel(int nCurPage, int nPageCount) {
  CString text;
  text.Format(u"第 %d / %d 页", nCurPage, nPageCount);
  return text;
}

}  // namespace

// The context-menu ranges all lead to one handler, which tells the commands apart by id; a new
// menu id outside them does not reach it.
BEGIN_MESSAGE_MAP(CDlgBCGGrid, CTabDialog)
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgBCGGrid::OnItemChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_SEL_CHANGED, &CDlgBCGGrid::OnSelChanged)
  ON_MESSAGE(UM_GRID_RCLICK, &CDlgBCGGrid::OnGridRClick)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgBCGGrid::OnGridClick)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgBCGGrid::OnGridDblClk)
  ON_MESSAGE(UM_GRID_HEADER_RCLICK, &CDlgBCGGrid::OnHeaderRClick)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CDlgBCGGrid::OnBeginInplaceEdit)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_ENDINPLACEEDIT, &CDlgBCGGrid::OnEndInplaceEdit)
  ON_BN_CLICKED(IDC_GRID_PREV_PAGE, &CDlgBCGGrid::OnPrevPage)
  ON_BN_CLICKED(IDC_GRID_NEXT_PAGE, &CDlgBCGGrid::OnNextPage)
  ON_WM_TIMER()
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADER_SORT, &CDlgBCGGrid::OnHeaderSort)
  ON_REGISTERED_MESSAGE(BCGM_GRID_FILTER_BAR_CHANGED, &CDlgBCGGrid::OnFilterBarChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_FILTER_BAR_ENTER_MSG, &CDlgBCGGrid::OnFilterBarEnter)
  ON_REGISTERED_MESSAGE(BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN, &CDlgBCGGrid::OnFilterBarClear)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ROW_CHECKBOX_CLICK, &CDlgBCGGrid::OnRowCheckClick)
  ON_REGISTERED_MESSAGE(BCGM_GRID_HEADERCHECKBOX_CLICK, &CDlgBCGGrid::OnHeaderCheckClick)
  ON_COMMAND_RANGE(33047, 33069, &CDlgBCGGrid::OnContextMenuCommand)
  ON_COMMAND_RANGE(33170, 33170, &CDlgBCGGrid::OnContextMenuCommand)
  ON_COMMAND_RANGE(33182, 33182, &CDlgBCGGrid::OnContextMenuCommand)
  ON_COMMAND_RANGE(33109, 33109, &CDlgBCGGrid::OnContextMenuCommand)
  ON_COMMAND_RANGE(33127, 33129, &CDlgBCGGrid::OnContextMenuCommand)
  ON_COMMAND_RANGE(33410, 33410, &CDlgBCGGrid::OnContextMenuCommand)
  ON_WM_DESTROY()
  ON_MESSAGE(UM_GRID_FILTER_APPLIED, &CDlgBCGGrid::OnGridFilterApplied)
  ON_MESSAGE(UM_GRID_RUN_CALLBACK, &CDlgBCGGrid::OnRunCallback)
  ON_MESSAGE(UM_GRID_SCROLLED, &CDlgBCGGrid::OnGridScrolled)
  ON_MESSAGE(UM_GRID_VSCROLL, &CDlgBCGGrid::OnGridVScroll)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgBCGGrid::OnPopupPicked)
  ON_MESSAGE(UM_GRID_BUTTON_CLICKED, &CDlgBCGGrid::OnGridButtonClicked)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgBCGGrid::OnStaffSelected)
  ON_WM_KEYDOWN()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgBCGGrid::CDlgBCGGrid(CWnd* pParent) : CTabDialog(IDD, pParent) { RegisterPanelTemplate(); }

CDlgBCGGrid::~CDlgBCGGrid() {
  // The rows point into m_mapData and m_retiredData, which go after the grid.
  delete m_pGrid;
  m_pGrid = nullptr;
}

void CDlgBCGGrid::DoDataExchange(CDataExchange* pDX) {
  CTabDialog::DoDataExchange(pDX);
  // Until this exchange attaches them, the three members have no window handle, hence the
  // GetSafeHwnd tests in LayoutPageBar and UpdatePageControls.
  DDX_Control(pDX, IDC_GRID_PREV_PAGE, m_btnPrevPage);
  DDX_Control(pDX, IDC_GRID_NEXT_PAGE, m_btnNextPage);
  DDX_Control(pDX, IDC_GRID_PAGE_LABEL, m_stPageLabel);
}

BOOL CDlgBCGGrid::OnInitDialog() {
  CTabDialog::OnInitDialog();
  SetDisplaySize(1, 1);  // the grid and the page bar fill any size: the panel never scrolls
  CreateGrid();
  const int show = m_bShowPageBar ? SW_SHOW : SW_HIDE;
  m_btnPrevPage.ShowWindow(show);
  m_btnNextPage.ShowWindow(show);
  m_stPageLabel.ShowWindow(show);
  // Starts as page 1 of 1 with both buttons off, until the page reports its state through
  // SetPageInfo or UpdatePageControls.
  if (m_bShowPageBar) {
    m_btnPrevPage.EnableWindow(FALSE);
    m_btnNextPage.EnableWindow(FALSE);
    m_stPageLabel.SetWindowText(PageLabel(1, 1));
  }
  CRect client;
  GetClientRect(&client);
  // A size message that came before CreateGrid found no grid to place, so the layout is run once
  // by hand.
  OnSize(SIZE_RESTORED, client.Width(), client.Height());
  return TRUE;
}

// On a repeated call the new grid starts without columns or rows, while m_mapData stays; the
// column set-up and a rebuild must follow.
void CDlgBCGGrid::CreateGrid() {
  m_spareRows.clear();  // rows of the grid before
  if (m_pGrid) {
    delete m_pGrid;
    m_pGrid = nullptr;
  }
  // The class is fixed here, so a later change of m_bMultiLineHeader takes effect only at the next
  // CreateGrid.
  m_pGrid = m_bMultiLineHeader ? new CBCGPMultiLineHeaderGridCtrl : new CMarvoBCGGridCtrl;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.SetDefaultItemRTC(RUNTIME_CLASS(CBCGPGridItemMid));
  // Read by the grid when its window is created.
  grid.SetPaging(m_bPaging ? 1 : 0, m_nPagingMode);
  grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, IDC_GRID_PANEL_GRID);
  grid.SetOwner(this);
  grid.SetParent(this);
  grid.SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  grid.EnableAlternateRows(TRUE);
  grid.EnableRowHeader(m_bRowHeader, 0xFFFFFFFF, 30);
  if (m_bRowHeader) {
    grid.SetRowHeaderWidth(m_nRowHeaderWidth, TRUE);
    grid.EnableLineNumbers(m_bLineNumbers);
  } else {
    grid.SetRowHeaderWidth(0, TRUE);
  }
  grid.SetEditFirstClick(TRUE);
  grid.SetClearInplaceEditOnEnter(FALSE);
  grid.m_bSelectAllOnEdit = m_bSelectAllOnEdit;
  grid.SetHeaderHeight(m_tableAttr.TitleHeight);
  // Despite its name, isShowSortBar decides here whether the filter bar gets its height.
  if (m_tableAttr.isShowSortBar) grid.SetFilterBarHeight(m_tableAttr.FilterHeight);
  grid.m_bForwardEnter = m_bForwardEnter;
  CBCGPGridColumnsInfo& info = grid.GetColumnsInfo();
  if (m_tableAttr.isShowSumBar) {
    grid.SetGridFooterHeight(m_tableAttr.FooterHeight);
    info.SetShowFooterCaption(TRUE);
    info.SetFooterCaption(u"合计");
  } else {
    grid.SetGridFooterHeight(0);
    info.SetShowFooterCaption(FALSE);
  }
  grid.SetScrollBarsStyle(1);
  CRect client;
  GetClientRect(&client);
  // Fills the whole client area; the strip of the page bar is taken off by OnSize.
  grid.SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(), SWP_SHOWWINDOW);
}

void CDlgBCGGrid::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  CRect client;
  GetClientRect(&client);
  if (HasGridWindow()) {
    // With the page bar, a client height of 600 gives a grid of 560; a height of 30 would give -10
    // and is held at 0.
    const int height = m_bShowPageBar ? std::max(0, static_cast<int>(client.bottom) - kPageBarHeight) : client.bottom;
    m_pGrid->SetWindowPos(nullptr, client.left, client.top, client.right, height, SWP_NOZORDER);
  }
  if (m_bShowPageBar) LayoutPageBar();
}

void CDlgBCGGrid::LayoutPageBar() {
  CRect client;
  GetClientRect(&client);
  // In a client area of 800 by 600 the centre is 400: the buttons go to x 240 and 460 at y 565,
  // the label to x 355 at y 575.
  const int centre = (client.left + client.right) / 2;
  const struct {
    CWnd* control;
    int x, y;
  } places[] = {{&m_btnPrevPage, centre - 160, client.bottom - 35},
                {&m_btnNextPage, centre + 60, client.bottom - 35},
                {&m_stPageLabel, centre - 45, client.bottom - 25}};
  for (const auto& place : places) {
    if (place.control->GetSafeHwnd())
      place.control->SetWindowPos(nullptr, place.x, place.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
}

// ---- options --------------------------------------------------------------------------------------

void CDlgBCGGrid::EnablePaging(BOOL bOn, int nMode) {
  // Call before the window is created: OnSize reads m_bShowPageBar at each layout, but the buttons
  // and label are shown or hidden in OnInitDialog.
  m_bPaging = bOn;
  m_bShowPageBar = bOn;
  m_nPagingMode = nMode;
}

void CDlgBCGGrid::SetForwardEnter(BOOL bOn) {
  m_bForwardEnter = bOn;
  if (m_pGrid) m_pGrid->m_bForwardEnter = bOn;
}

void CDlgBCGGrid::SetSelectAllOnEdit(BOOL bOn) {
  m_bSelectAllOnEdit = bOn;
  if (m_pGrid) m_pGrid->m_bSelectAllOnEdit = bOn;
}

void CDlgBCGGrid::SetGridScale(double scale) {
  if (!HasGridWindow()) return;
  // Equal bounds pin the zoom to this one scale. The scale is not stored in the panel, so a grid
  // created later does not get it from here.
  m_pGrid->SetScalingRange(scale, scale);
  m_pGrid->SetScale(scale, FALSE, CPoint(0, 0));
}

// ---- data ------------------------------------------------------------------------------------------

void CDlgBCGGrid::DetachRowData() {
  BOOL waiting = FALSE;
  if (m_pGrid) {
    const int rows = m_pGrid->GetRowCount();
    for (int i = 0; i < rows; ++i) {
      if (CBCGPGridRow* row = m_pGrid->GetRow(i)) {
        // A row without its pointer counts as detached, so later reads cannot reach cells that are
        // about to be replaced.
        row->SetData(0);
        if (row->HasDeferredItems()) waiting = TRUE;
      }
    }
  }
  // A map moved keeps its nodes where they are.
  if (waiting && m_bRowsFromData) {
    // Waiting rows still read the cells they were built from, so that table is moved aside, not
    // freed. The table retired earlier can go, since the present rows were built from m_mapData.
    m_tableDrop.Drop(m_retiredData);
    m_retiredData = std::move(m_mapData);
  }
  // Protects m_retiredData when data is set twice without a rebuild. With rows built from A,
  // setting B retires A; setting C then finds FALSE here and just replaces B, so the waiting rows
  // keep reading A.
  m_bRowsFromData = FALSE;
}

BOOL CDlgBCGGrid::SetTableData(const DataMap& data) {
  // Given the panel's own map, the rows stay attached and nothing is copied; only the column
  // filters are cleared.
  if (&data != &m_mapData) {
    // The rows still point at the cells about to go; until the rebuild they point at nothing.
    DetachRowData();
    m_mapData = data;
  }
  if (m_pGrid) m_pGrid->ClearColumnFilters();
  return TRUE;
}

BOOL CDlgBCGGrid::SetTableData(DataMap&& data) {
  if (&data != &m_mapData) {
    DetachRowData();
    m_tableDrop.Drop(m_mapData);  // the old table, unless the rows still make items from it
    m_mapData = std::move(data);
    // A moved-from map is valid but its content is unspecified; clearing it gives the caller the
    // promised empty map.
    data.clear();
  }
  if (m_pGrid) m_pGrid->ClearColumnFilters();
  return TRUE;
}

BOOL CDlgBCGGrid::GetTableData(DataMap& data) const {
  // Clearing the target first would wipe the panel's own data if both were the same map.
  if (&data == &m_mapData) return TRUE;
  data.clear();
  data = m_mapData;
  return TRUE;
}

CDlgBCGGrid::DataMap CDlgBCGGrid::TakeTableData() {
  if (HasGridWindow()) {
    CMarvoBCGGridCtrl& grid = *m_pGrid;
    // Redrawing is off while the rows go, so the grid does not paint the states in between.
    grid.SendMessage(WM_SETREDRAW, FALSE);
    RemoveGridRows();
    grid.SendMessage(WM_SETREDRAW, TRUE);
  }
  // With the rows removed, no waiting item reads the retired table any longer.
  m_tableDrop.Drop(m_retiredData);
  m_bRowsFromData = FALSE;
  DataMap taken = std::move(m_mapData);
  m_mapData.clear();
  return taken;
}

BOOL CDlgBCGGrid::SetTableAttrAndData(const tag_GridCtrl_TableAtrri& attr, const DataMap& data, int nAlign) {
  // The attribute goes first because setting it empties the grid. Its result is not passed on, and
  // the rows appear only after a rebuild.
  SetTableAttr(attr, nAlign);
  return SetTableData(data);
}

// ---- paging ------------------------------------------------------------------------------------------

void CDlgBCGGrid::SetPageInfo(const GridPageInfo& info) {
  m_pageInfo = info;
  UpdatePageControls(info.nPageCount, info.nCurPage, info.nPageRows);
}

void CDlgBCGGrid::UpdatePageControls(int nPageCount, int nCurPage, int /*nPageRows*/) {
  // On page 1 of 3 only the next button is enabled, on page 3 of 3 only the previous one.
  if (m_btnPrevPage.GetSafeHwnd()) m_btnPrevPage.EnableWindow(nCurPage > 1);
  if (m_btnNextPage.GetSafeHwnd()) m_btnNextPage.EnableWindow(nCurPage < nPageCount);
  if (m_stPageLabel.GetSafeHwnd()) m_stPageLabel.SetWindowText(PageLabel(nCurPage, nPageCount));
}

// ---- routing -------------------------------------------------------------------------------------------

LRESULT CDlgBCGGrid::SendToPage(UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* target = GetOwner();
  // Without a live target the result is 0. Sending is synchronous, so a record that lParam points
  // to need only last for the call.
  if (!target || !target->GetSafeHwnd()) return 0;
  return target->SendMessage(message, wParam, lParam);
}

void CDlgBCGGrid::RestartFooterTimer() {
  if (!GetSafeHwnd()) return;
  // Each restart puts the work off again: changes at 0, 200 and 400 ms lead to one recomputation
  // at about 900 ms.
  KillTimer(kGridFooterTimer);
  SetTimer(kGridFooterTimer, kFooterDelay);
}

// The panel replaces the wParam it received, so a page with several panels can tell which one
// reports.
LRESULT CDlgBCGGrid::OnSelChanged(WPARAM, LPARAM lParam) { return SendToPage(UM_GRID_SEL_CHANGED, Self(), lParam); }

LRESULT CDlgBCGGrid::OnGridRClick(WPARAM, LPARAM lParam) {
  const auto* record = reinterpret_cast<const GridCellRecord*>(lParam);
  // The clicked row is selected before the page hears of the click, so a page that reads the
  // selection finds that row. It is skipped with merged ranges or without whole-row selection; a
  // column of -1 becomes 0.
  if (record && record->nRow >= 0 && !m_bHasMergedRanges && m_tableAttr.isWholeRowSelect && HasGridWindow()) {
    const int column = std::max(0, record->nColumn);
    m_pGrid->SetCurSel(CBCGPGridItemID(record->nRow, column), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY, TRUE);
  }
  SendToPage(UM_GRID_RCLICK, Self(), lParam);
  return 0;
}

LRESULT CDlgBCGGrid::OnGridDblClk(WPARAM, LPARAM lParam) {
  SendToPage(UM_GRID_DBLCLK, Self(), lParam);
  return 0;
}

LRESULT CDlgBCGGrid::OnBeginInplaceEdit(WPARAM, LPARAM lParam) {
  SendToPage(UM_GRID_BEGIN_EDIT, Self(), lParam);
  // The page's answer is not used: the grid gets 1 whatever the page returns, here and at the end
  // of the edit.
  return 1;
}

LRESULT CDlgBCGGrid::OnEndInplaceEdit(WPARAM, LPARAM lParam) {
  SendToPage(UM_GRID_END_EDIT, Self(), lParam);
  return 1;
}

void CDlgBCGGrid::OnTimer(UINT_PTR nIDEvent) {
  // 1025 and 1026 belong to a paging mode no page uses: they only stop.
  if (nIDEvent == 1025 || nIDEvent == 1026) KillTimer(nIDEvent);
  if (nIDEvent == kGridFooterTimer) {
    // A window timer repeats until killed, so it is stopped first to run once. Totals are computed
    // from the rows only when the page has supplied no texts in m_mapFieldText.
    KillTimer(kGridFooterTimer);
    UpdateFooter(m_pGrid, m_mapFieldText.empty());
  }
  CTabDialog::OnTimer(nIDEvent);
}

void CDlgBCGGrid::OnDestroy() {
  KillTimer(kGridFooterTimer);
  m_styleEditor.reset();
  // The style is saved here because child windows are destroyed after their parent's WM_DESTROY,
  // so the grid can still be read. Without a configuration name nothing is saved.
  if (m_pGrid && m_pGrid->GetSafeHwnd() && !m_strTableConfigName.IsEmpty()) SaveUserTableStyleTo(m_strTableConfigName);
  CDialogExMid::OnDestroy();
}

LRESULT CDlgBCGGrid::OnGridFilterApplied(WPARAM, LPARAM) {
  // Filtering changes which rows are shown, so the totals are due again.
  RestartFooterTimer();
  return 0;
}

LRESULT CDlgBCGGrid::OnRunCallback(WPARAM, LPARAM) {
  // Returns 0 when no callback is set and 1 after running it, on the thread that owns the panel's
  // window.
  if (!m_fnCallback) return 0;
  m_fnCallback();
  return 1;
}

LRESULT CDlgBCGGrid::OnGridScrolled(WPARAM wParam, LPARAM) {
  // Here wParam carries the grid's value and lParam the panel, the reverse of the selection and
  // click messages. With forwarding off the page is not asked and the answer is 1.
  return m_bForwardScroll ? SendToPage(UM_GRID_SCROLLED, wParam, static_cast<LPARAM>(Self())) : 1;
}

void CDlgBCGGrid::VScroll(UINT nSBCode, UINT nPos) {
  // MAKEWPARAM packs code and position into 16 bits each, so positions reach 65535 at most.
  if (HasGridWindow()) m_pGrid->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
}

LRESULT CDlgBCGGrid::OnGridVScroll(WPARAM wParam, LPARAM) {
  return m_bForwardScroll ? SendToPage(UM_GRID_VSCROLL, wParam, static_cast<LPARAM>(Self())) : 1;
}

LRESULT CDlgBCGGrid::OnPopupPicked(WPARAM wParam, LPARAM lParam) {
  return SendToPage(UM_GRID_POPUP_PICKED, wParam, lParam);
}

LRESULT CDlgBCGGrid::OnGridButtonClicked(WPARAM wParam, LPARAM lParam) {
  // The message number changes on the way, but wParam stays as the grid sent it and does not
  // become the panel.
  return SendToPage(UM_GRID_CELL_BUTTON, wParam, lParam);
}

// The staff pop-up of a kind-14 cell posts its add and manage requests here; the page acts on them.
LRESULT CDlgBCGGrid::OnStaffSelected(WPARAM wParam, LPARAM lParam) {
  return SendToPage(UM_STAFF_SELECTED, wParam, lParam);
}

void CDlgBCGGrid::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Forwards every key that reaches the panel, not only Enter. The page gets the flags as lParam,
  // without the repeat count.
  if (m_bForwardEnter) SendToPage(WM_KEYDOWN, nChar, static_cast<LPARAM>(nFlags));
  CTabDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Default lets the window procedure handle WM_PAINT, which validates the update region; an empty
// body would leave it invalid and the message would keep coming.
void CDlgBCGGrid::OnPaint() { Default(); }
