/*
 * Extends the library grid with a custom filter on one column at a time, adjustable strip heights
 * and messages to its owner. A click on a header menu button stores the column in m_nMenuColumn
 * and opens a pop-up, whose commands come back through OnCommand and act on that stored column. A
 * change of m_customFilter is followed by marking the rows for rebuild and adjusting the layout;
 * IsRowFiltered combines it with the library's own filter. The mouse handlers let the library act
 * first and then report the cell to the owner.
 */
#include "MarvoBCGGridCtrl.h"

#include <algorithm>

#include "BCGPGridFilterPopup.h"
#include "BCGPGridItem.h"
#include "FilterDialogs.h"
#include "KeyState.h"
#include "MessageBox.h"
#include "TabStopConfig.h"

namespace {

// The limits of the value filter (a global setting's text).
constexpr const char16_t* kFilterLimit = u"1000";
// Stands in for a header or filter-bar height of -1.
constexpr int kDefaultStripHeight = 35;

int FilterLimit() {
  int limit = 0;
  // Reads leading digits only, so "1000" builds up as 1, 10, 100, 1000 and a text without a
  // leading digit gives 0.
  for (const char16_t* p = kFilterLimit; *p >= u'0' && *p <= u'9'; ++p) limit = limit * 10 + (*p - u'0');
  return limit;
}

// "v1, v2" of a list.
CString JoinValues(const CStringList& values) {
  CString text;
  for (POSITION pos = values.GetHeadPosition(); pos;) {
    // The test looks at the text so far, so empty values at the start of the list add no
    // separator.
    if (!text.IsEmpty()) text += u", ";
    text += values.GetNext(pos);
  }
  return text;
}

}  // namespace

CustomFilterParam& CustomFilterParam::operator=(const CustomFilterParam& other) {
  // Without this check, assigning an object to itself would empty lstValues before copying it.
  if (this == &other) return *this;
  nColumn = other.nColumn;
  strText = other.strText;
  bShowAll = other.bShowAll;
  // The list is copied value by value because CStringList has no assignment of its own.
  lstValues.RemoveAll();
  lstValues.AddTail(&other.lstValues);
  return *this;
}

// Column -1 and bShowAll each switch the custom filter off in IsRowFilteredByCustomFilter.
void CustomFilterParam::Reset() {
  nColumn = -1;
  strText.Empty();
  bShowAll = TRUE;
  lstValues.RemoveAll();
}

IMPLEMENT_DYNCREATE(CMarvoBCGGridCtrl, CBCGPGridCtrlMid)

BEGIN_MESSAGE_MAP(CMarvoBCGGridCtrl, CBCGPGridCtrlMid)
  ON_WM_LBUTTONUP()
  ON_WM_RBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CMarvoBCGGridCtrl::CMarvoBCGGridCtrl() = default;
CMarvoBCGGridCtrl::~CMarvoBCGGridCtrl() = default;

// ---- heights -------------------------------------------------------------------------------------

void CMarvoBCGGridCtrl::RecalcRowHeight() {
  CBCGPGridCtrlMid::RecalcRowHeight();
  // Must follow the base call, which works out the row height again and would otherwise replace
  // the fixed one.
  ApplyFixedRowHeight(m_nFixedRowHeight);
}

CRect CMarvoBCGGridCtrl::OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) {
  if (!IsHeaderEnabled()) return CRect();
  CRect rect = CBCGPGridCtrlMid::OnGetHeaderRect(pDC, rectDraw);
  // The 4 is added to a set height as well: -1 gives 35 + 4 = 39, and 20 gives 24.
  const int height = (m_nHeaderHeight == -1 ? kDefaultStripHeight : m_nHeaderHeight) + 4;
  rect.bottom = rect.top + height;
  return rect;
}

CRect CMarvoBCGGridCtrl::OnGetFilterBarRect(CDC* pDC, const CRect& rectDraw) {
  CRect rect = CBCGPGridCtrlMid::OnGetFilterBarRect(pDC, rectDraw);
  if (rect.IsRectEmpty() && !IsFilterBarEnabled()) return rect;
  rect.bottom = rect.top + (m_nFilterBarHeight == -1 ? kDefaultStripHeight : m_nFilterBarHeight) + 2;
  CRect client;
  GetClientRect(&client);
  // A bar that would reach into the footer is left out completely rather than cut off.
  if (rect.bottom > client.bottom - GetGridFooterHeight()) return CRect();
  return rect;
}

BOOL CMarvoBCGGridCtrl::OnQueryClearNonEmptyItem(const CBCGPGridItem* pItem) const {
  (void)pItem;
  return TRUE;
}

BOOL CMarvoBCGGridCtrl::OnQueryReplaceNonEmptyItem(const CBCGPGridItem* pItem) const {
  (void)pItem;
  return TRUE;
}

// ---- header ----------------------------------------------------------------------------------------

LRESULT CMarvoBCGGridCtrl::OnHeaderCheckBoxClick(int nColumn) {
  // The base class handles the click first, so the rows are then set from the header's new state.
  const LRESULT result = CBCGPGridCtrlMid::OnHeaderCheckBoxClick(nColumn);
  CheckShownRowsFromHeader();
  return result;
}

void CMarvoBCGGridCtrl::OnHeaderColumnRClick(int nColumn) {
  // The lParam is the column number itself, not a pointer to a record as in the cell messages.
  SendToOwner(UM_GRID_HEADER_RCLICK, static_cast<LPARAM>(nColumn));
}

CString CMarvoBCGGridCtrl::GetHeaderMenuButtonTooltip(int nColumn) const {
  CString text;
  text.Format(u"通过(%s)过滤", GetColumnName(nColumn).GetString());
  return text;
}

CString CMarvoBCGGridCtrl::GetHeaderMenuButtonTooltipDescription(int nColumn) const {
  const CustomFilterParam& f = m_customFilter;
  // Columns other than the filtered one get the general hint, as does the filtered one while it
  // shows everything.
  if (nColumn != f.nColumn || f.bShowAll) return u"点击当前按钮进行列标题过滤设置";
  if (f.nColumn > 5) return CString();
  if (f.nColumn == 0) return f.strText.IsEmpty() ? CString() : u"Contains \"" + f.strText + u"\"";
  // Tested before column 4, so an empty list is described there too. For column 2 with the values
  // A and B the text below reads Contains "A, B".
  if (f.lstValues.IsEmpty()) return u"(Showing None)";
  if (f.nColumn == 4) return CString();
  return u"Contains \"" + JoinValues(f.lstValues) + u"\"";
}

// ---- value filter ------------------------------------------------------------------------------------

void CMarvoBCGGridCtrl::EnableColumnFilter(BOOL bEnable) {
  if (bEnable)
    EnableFilter();
  else
    RemoveFilter();
  // The layout can only be adjusted once the window exists; before that just the filter state
  // changes.
  if (GetSafeHwnd()) AdjustLayout();
}

void CMarvoBCGGridCtrl::ClearColumnFilters() {
  // Clears the library's filter settings only; m_customFilter stays as it is, and
  // IsColumnFilterEmpty does not look at it either.
  if (CBCGPGridFilterParams* params = GetFilterParams()) params->ClearAll();
}

BOOL CMarvoBCGGridCtrl::IsColumnFilterEmpty() const {
  const CBCGPGridFilterParams* params = GetFilterParams();
  return !params || params->IsEmpty() ? TRUE : FALSE;
}

// Creates the column's list on first use. The map owns it, and once filled it is what
// BuildColumnValueList offers instead of the values found in the rows.
CStringList& CMarvoBCGGridCtrl::ColumnValues(int nColumn) {
  auto& list = m_mapColumnValues[nColumn];
  if (!list) list = std::make_unique<CStringList>();
  return *list;
}

void CMarvoBCGGridCtrl::BuildColumnValueList(CStringList& list, int nColumn) {
  list.RemoveAll();
  if (nColumn >= 0) {
    if (auto cached = m_mapColumnValues.find(nColumn); cached != m_mapColumnValues.end() && cached->second)
      list.AddTail(cached->second.get());
  }
  // A missing or empty prepared list falls back to the values collected from the grid.
  if (list.IsEmpty()) GetColumnValuesList(nColumn, list, TRUE, FALSE);
}

void CMarvoBCGGridCtrl::OnHeaderMenuButtonClick(int nColumn, CRect rectMenuButton) {
  CBCGPGridCtrlMid::OnHeaderMenuButtonClick(nColumn, rectMenuButton);
  SetCurSel(CBCGPGridItemID(-1, nColumn), SM_COLUMN | SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM);
  // Stored before the pop-up opens, because its commands arrive later and do not carry a column.
  m_nMenuColumn = nColumn;
  const int limit = FilterLimit();
  // Checked before the values are collected, which spares that work on a large grid. Exactly 1000
  // rows pass; 1001 are refused.
  if (GetRowCount() > limit) {
    AfxMessageBox(u"数据数量超出了全局设置上限!");
    return;
  }
  CStringList values;
  BuildColumnValueList(values, nColumn);
  if (values.GetCount() > limit) {
    AfxMessageBox(u"过滤列表项数量超出了全局设置上限!");
    return;
  }
  ShowColumnFilterMenu(nullptr, ID_APPLY_FILTER, nColumn, nullptr, values, -1, -1);
}

BOOL CMarvoBCGGridCtrl::ShowColumnFilterMenu(HMENU hMenu, UINT uiCmd, int nColumn, BCGP_FILTER_COLUMN_INFO* pInfo,
                                             const CStringList& values, int x, int y) {
  (void)hMenu;
  CBCGPGridFilterParams* params = GetFilterParams();
  if (!params) return FALSE;
  // The caller's own filter entry goes first; without one the column's entry in the grid's
  // settings is used.
  BCGP_FILTER_COLUMN_INFO* entry = pInfo ? pInfo : params->GetColumnInfo(nColumn);
  if (!entry) return FALSE;
  CStringList offered;
  if (values.IsEmpty())
    GetColumnValuesList(nColumn, offered, TRUE, FALSE);
  else
    offered.AddTail(&values);
  // The pop-up deletes itself when its window is gone.
  auto* popup = new CBCGPGridFilterPopupMenu(uiCmd, offered, entry, this);
  popup->AddCommand(ID_GRID_SORT_ASCENDING, u"&Sort A to Z");
  popup->AddCommand(ID_GRID_SORT_DESCENDING, u"S&ort Z to A");
  popup->AddCommand(0, nullptr);
  popup->AddCommand(ID_GRID_CUSTOM_FILTER, u"Custom &Filter...");
  popup->AddCommand(ID_GRID_CLEAR_FILTER, u"&Clear Filter");
  // Makes the grid the receiver of the pop-up's commands, which OnCommand handles.
  popup->SetMessageWnd(this);
  CPoint at(x, y);
  // The pair -1, -1 asks for a place below the header button, or below the column header if there
  // is no button. Only this case is converted from client coordinates, so other callers must pass
  // screen coordinates.
  if (x == -1 && y == -1) {
    const CRect button = GetHeaderMenuButtonRect(nColumn);
    const CRect header = GetColumnRect(nColumn, GetHeaderRect().top, GetHeaderRect().bottom);
    at = button.IsRectEmpty() ? CPoint(header.left, header.bottom) : CPoint(button.left, button.bottom);
    ClientToScreen(&at);
  }
  if (!popup->Create(at)) {
    // Without a window the pop-up cannot delete itself, so it is freed here.
    delete popup;
    return FALSE;
  }
  return TRUE;
}

// ---- commands ----------------------------------------------------------------------------------------

BOOL CMarvoBCGGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  // An lParam of 0 means a menu or accelerator command; otherwise it is the handle of the control
  // that sent it, and then only the cell button is handled here.
  if (lParam == 0) {
    switch (LOWORD(wParam)) {
      case ID_GRID_SORT_ASCENDING:
        OnSortAscending();
        return TRUE;
      case ID_GRID_SORT_DESCENDING:
        OnSortDescending();
        return TRUE;
      case ID_GRID_CUSTOM_FILTER:
        OnCustomFilter();
        return TRUE;
      case ID_GRID_CLEAR_FILTER:
        OnClearFilter();
        return TRUE;
      case ID_APPLY_FILTER:
        OnApplyFilter();
        return TRUE;
      case ID_GRID_CELL_BUTTON:
        OnCellButton();
        return TRUE;
      default:
        break;
    }
  } else if (LOWORD(wParam) == ID_GRID_CELL_BUTTON) {
    OnCellButton();
    return TRUE;
  }
  return CBCGPGridCtrlMid::OnCommand(wParam, lParam);
}

void CMarvoBCGGridCtrl::OnSortAscending() {
  if (m_nMenuColumn >= 0) SetSortColumn(m_nMenuColumn, TRUE, FALSE);
}

void CMarvoBCGGridCtrl::OnSortDescending() {
  if (m_nMenuColumn >= 0) SetSortColumn(m_nMenuColumn, FALSE, FALSE);
}

void CMarvoBCGGridCtrl::OnClearFilter() {
  if (m_nMenuColumn < 0) return;
  ClearSelection(FALSE);
  // The filter has to be reset before the rows are rebuilt, or they would be judged by the old
  // one.
  m_customFilter.Reset();
  MarkRowsForRebuild();
  AdjustLayout();
}

void CMarvoBCGGridCtrl::OnCustomFilter() {
  if (m_nMenuColumn < 0) return;
  CStringList values;
  BuildColumnValueList(values, m_nMenuColumn);
  // The dialogs work on a copy, so Cancel leaves the active filter alone.
  CustomFilterParam work = m_customFilter;
  // A filter set on another column is not carried over; OK then replaces it, as there is only one
  // custom filter.
  if (work.nColumn != m_nMenuColumn) {
    work.Reset();
    work.nColumn = m_nMenuColumn;
  }
  INT_PTR result = IDCANCEL;
  if (m_nMenuColumn == 0) {
    CFilterStringDlg dlg(work, GetColumnName(m_nMenuColumn), this);
    result = dlg.DoModal();
  } else if (m_nMenuColumn <= 5) {
    CFilterListDlg dlg(values, work, this);
    result = dlg.DoModal();
  }
  if (result == IDOK) m_customFilter = work;
  ClearSelection(FALSE);
  MarkRowsForRebuild();
  AdjustLayout();
}

void CMarvoBCGGridCtrl::OnApplyFilter() {
  // In paging mode 1 the rows are left as they are and only the owner is told.
  if (!(m_bPaging && m_nPagingMode == 1)) {
    ClearSelection(FALSE);
    MarkRowsForRebuild();
    AdjustLayout();
  }
  if (CWnd* owner = GetNotifyTarget())
    owner->PostMessage(UM_GRID_FILTER_APPLIED, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CMarvoBCGGridCtrl::OnCellButton() {
  GridCellRecord record = CurrentCellRecord();
  SendToOwner(UM_GRID_BUTTON_CLICKED, reinterpret_cast<LPARAM>(&record));
}

// ---- filtering -------------------------------------------------------------------------------------

BOOL CMarvoBCGGridCtrl::IsRowFilteredByCustomFilter(CBCGPGridRow* pRow) const {
  const CustomFilterParam& f = m_customFilter;
  // TRUE hides a row, so an inactive filter, a column outside 0 to 5 or a null row answers FALSE.
  if (f.bShowAll || f.nColumn < 0 || f.nColumn > 5 || !pRow) return FALSE;
  CString label;
  pRow->GetCellLabel(f.nColumn, label);
  if (f.nColumn == 0) {
    // Copies are taken because MakeLower changes the string in place. The label "Bolt M8" with the
    // wanted text "m8" matches at position 5, so the row stays.
    CString text = label, wanted = f.strText;
    return text.MakeLower().Find(wanted.MakeLower().GetString()) < 0 ? TRUE : FALSE;
  }
  // The other columns need the whole label to be in the list, so an empty list hides every row.
  return f.lstValues.Find(label) ? FALSE : TRUE;
}

BOOL CMarvoBCGGridCtrl::IsRowFiltered(CBCGPGridRow* pRow) {
  if (CBCGPGridCtrlMid::IsRowFiltered(pRow)) return TRUE;
  // The custom filter can only hide further rows; it does not bring back one the library has
  // filtered out.
  return !LocalFilteringOff() && IsRowFilteredByCustomFilter(pRow);
}

// ---- cells and keys --------------------------------------------------------------------------------------

GridCellRecord GridCellRecordAt(const CBCGPGridCtrl& grid, CPoint point, int nNone) {
  GridCellRecord record;
  // Kept on a miss. Callers pass 0 or -1, so pItem is the test for a hit that works for both.
  record.nRow = record.nColumn = nNone;
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  if (grid.HitTest(point, id, item) && item) {
    record.pItem = item;
    record.nRow = id.m_nRow;
    record.nColumn = id.m_nColumn;
  }
  return record;
}

GridCellRecord CMarvoBCGGridCtrl::CurrentCellRecord() const {
  GridCellRecord record;
  const CBCGPGridItemID id = GetCurSelItemID();
  record.pItem = GetCurSelItem();
  record.nRow = id.m_nRow;
  record.nColumn = id.m_nColumn;
  return record;
}

BOOL CMarvoBCGGridCtrl::CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_TAB:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      return TRUE;
    case VK_RETURN:
      return (GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) ? FALSE : TRUE;
    default:
      return CBCGPGridCtrlMid::CanEndInplaceEditOnChar(nChar, nRepCnt, nFlags);
  }
}

BOOL CMarvoBCGGridCtrl::OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg) {
  (void)pSel;
  // A key taken by the tab-stop settings is used up here and moves nothing further.
  if (TabStopHandleChildKey(this, pMsg)) return TRUE;
  DWORD flags = 0;
  switch (pMsg->wParam) {
    case VK_TAB:
      flags = GetKeyState(VK_SHIFT) < 0 ? 17 : 34;
      break;
    case VK_LEFT:
      // Left moves like Shift+Tab and Right like Tab.
      flags = 17;
      break;
    case VK_UP:
      flags = 257;
      break;
    case VK_RIGHT:
      flags = 34;
      break;
    case VK_DOWN:
      flags = 514;
      break;
    default:
      return FALSE;
  }
  GoToNextItem(flags);
  return TRUE;
}

void CMarvoBCGGridCtrl::OnBeforeSelChange(const CBCGPGridItemID& idNew) {
  // The selection moves away: the cell last clicked gets its own colour back.
  if (CBCGPGridItem* item = GetCurSelItem(); item && idNew != GetCurSelItemID())
    item->SetTextColor(m_clrSavedText, FALSE);
  CBCGPGridCtrlMid::OnBeforeSelChange(idNew);
}

BOOL CMarvoBCGGridCtrl::PreTranslateMessage(MSG* pMsg) {
  const bool keyDown = pMsg->message == WM_KEYDOWN;
  // Stays 0 for other messages, so the key tests below fail for them.
  const UINT key = keyDown ? static_cast<UINT>(pMsg->wParam) : 0;
  // Keys of the filter-bar edits are theirs and the base grid's.
  CWnd* target = CWnd::FromHandle(pMsg->hwnd);
  const bool inFilterBar = dynamic_cast<CBCGPGridFilterEdit*>(target) != nullptr;
  if (key == VK_RETURN && m_bForwardEnter && !inFilterBar) {
    if (CWnd* owner = GetNotifyTarget()) owner->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
  }
  CBCGPGridRow* row = GetCurSel();
  const bool editing = IsInPlaceEditing() && row && row->IsEnabled();
  // Taken before the base call, which can end the editor and move the selection; Enter and Tab
  // report the cell the key was pressed in.
  GridCellRecord before = CurrentCellRecord();
  const BOOL handled = CBCGPGridCtrlMid::PreTranslateMessage(pMsg);
  if (inFilterBar) return handled;
  if (key == VK_RETURN) {
    if (!TabStopHandleChildKey(this, pMsg)) {
      if (m_bEnterJump) GoToNextItem(m_dwEnterJumpFlags);
      SendToOwner(UM_GRID_ENTER, reinterpret_cast<LPARAM>(&before));
    }
    // Enter is used up here even when the tab-stop settings took it and nothing was sent.
    return TRUE;
  }
  if (key == VK_TAB) {
    // OnInplaceEditKeyDown moves the selection for a Tab pressed in an editor, so another jump
    // here would skip a cell.
    if (editing && m_bTabJump) return TRUE;
    if (m_bTabJump) GoToNextItem(m_dwTabJumpFlags);
    SendToOwner(UM_GRID_ENTER, reinterpret_cast<LPARAM>(&before));
    return TRUE;
  }
  // A double click inside an open editor goes to the editor's window, so OnLButtonDblClk does not
  // see it and it is reported from here.
  if (pMsg->message == WM_LBUTTONDBLCLK && editing) {
    GridCellRecord record = CurrentCellRecord();
    SendToOwner(UM_GRID_DBLCLK, reinterpret_cast<LPARAM>(&record));
  }
  return handled;
}

// ---- mouse and scrolling -----------------------------------------------------------------------------------

void CMarvoBCGGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CBCGPGridCtrlMid::OnLButtonUp(nFlags, point);
  GridCellRecord record = CellRecordAt(point, 0);
  if (record.pItem) {
    // White text is changed to near-black 0x010101 while the cell is selected. The colour found
    // here is kept in m_clrSavedText, and OnBeforeSelChange puts it back when the selection moves
    // on.
    const COLORREF previous = record.pItem->GetTextColor();
    if (previous == RGB(255, 255, 255)) record.pItem->SetTextColor(0x010101, TRUE);
    m_clrSavedText = previous;
  }
  // A click outside the cells is sent as well, with row and column 0 and no item.
  SendToOwner(UM_GRID_CLICK, reinterpret_cast<LPARAM>(&record));
}

void CMarvoBCGGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) {
  CBCGPGridCtrlMid::OnRButtonUp(nFlags, point);
  GridCellRecord record = CellRecordAt(point, 0);
  SendToOwner(UM_GRID_RCLICK, reinterpret_cast<LPARAM>(&record));
}

void CMarvoBCGGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CBCGPGridCtrlMid::OnLButtonDblClk(nFlags, point);
  // A miss carries -1 here, not 0 as for single clicks.
  GridCellRecord record = CellRecordAt(point, -1);
  SendToOwner(UM_GRID_DBLCLK, reinterpret_cast<LPARAM>(&record));
}

void CMarvoBCGGridCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CBCGPGridCtrlMid::OnVScroll(nSBCode, nPos, pScrollBar);
  // The scroll code is in the low word and the position in the high word, so only 16 bits of the
  // position get through.
  if (CWnd* owner = GetNotifyTarget()) owner->PostMessage(UM_GRID_VSCROLL, MAKEWPARAM(nSBCode, nPos), 0);
}

BOOL CMarvoBCGGridCtrl::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  const BOOL result = CBCGPGridCtrlMid::OnMouseWheel(nFlags, zDelta, pt);
  // Here wParam is the wheel movement, not the scroll position that CJumpGrid sends with the same
  // message. A step of -120 arrives as 65416, so the receiver must cast it back to short.
  if (CWnd* owner = GetNotifyTarget())
    owner->PostMessage(UM_GRID_SCROLLED, static_cast<WPARAM>(static_cast<WORD>(zDelta)), 0);
  return result;
}
