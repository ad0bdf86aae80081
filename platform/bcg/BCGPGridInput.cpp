// Grid input: mouse clicks and drags on cells and on the header, keys of the
// grid, the filter before keys and clicks, and the cut-text tooltip.
#include <QCursor>
#include <QGuiApplication>
#include <QToolTip>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"
#include "Cursor.h"
#include "GdiQt.h"

using loom::bcg::ColumnRegion;

namespace {

// Qt reports the modifiers as of the last event it received, which suits calls made while that
// event is handled.
bool CtrlDown() { return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) != 0; }
bool ShiftDown() { return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; }

bool IsButtonMessage(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_MBUTTONDOWN ||
         m == WM_MBUTTONUP || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDBLCLK;
}

}  // namespace

// ---- the floating caption of a dragged column ----------------------------------------------------

namespace loom::bcg {

BEGIN_MESSAGE_MAP(HeaderDragWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL HeaderDragWnd::Create(const CRect& screenRect) {
  // The window floats under the pointer during the drag. It is disabled, shown without activation
  // and transparent for the mouse, so it takes neither the focus nor the moves that steer the
  // drag.
  if (!CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, nullptr, WS_POPUP | WS_DISABLED, screenRect, m_grid, 0))
    return FALSE;
  if (QWidget* w = GetWidget()) {
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

void HeaderDragWnd::SetNoDrop(bool noDrop) {
  // DragColumn() calls this on each move, so the window is repainted only when the state really
  // changes.
  if (noDrop == m_noDrop) return;
  m_noDrop = noDrop;
  Invalidate(FALSE);
}

// Reports the background as done, which avoids flicker. OnPaint() draws the caption over the whole
// client area.
BOOL HeaderDragWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void HeaderDragWnd::OnPaint() {
  CPaintDC dc(this);
  CRect rect;
  GetClientRect(&rect);
  CFont* old = dc.SelectObject(m_grid->GetGridFont());
  m_grid->GetColumnsInfo().DrawColumn(&dc, m_column, rect, 5, 0, FALSE, TRUE, FALSE);
  if (m_noDrop) {  // a struck-through frame: no drop here
    CPen pen(PS_SOLID, 2, RGB(200, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    dc.MoveTo(rect.left + 2, rect.bottom - 2);
    dc.LineTo(rect.right - 2, rect.top + 2);
    // The old pen goes back before the block ends, because a pen must not be destroyed while it is
    // still selected.
    dc.SelectObject(oldPen);
  }
  dc.SelectObject(old);
}

}  // namespace loom::bcg

// ---- filter before keys and clicks ------------------------------------------------------------------

BOOL CBCGPGridCtrl::PreTranslateMessage(MSG* pMsg) {
  auto& st = *m_pState;
  const UINT m = pMsg->message;
  // The tooltip goes on the first key or button press, before the message can move or change the
  // cell it belongs to.
  if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN || IsButtonMessage(m)) && IsInPlaceToolTipVisible()) HideInPlaceToolTip();
  if (st.editor && (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)) {
    // The key may be aimed at the editor itself or at a child window inside it. HandleEditorKey()
    // sees it before they do, and TRUE keeps it from being dispatched.
    CWnd* target = CWnd::FromHandle(pMsg->hwnd);
    if (target && (target == st.editor || st.editor->IsChild(target)) && HandleEditorKey(pMsg)) return TRUE;
  }
  // Enter on a push-button cell presses it (Space reaches it as a typed character).
  if (m == WM_KEYDOWN && pMsg->wParam == VK_RETURN && !st.editor && pMsg->hwnd == m_hWnd) {
    CBCGPGridItem* item = GetCurSelItem();
    // If the cell does not take the key, Enter goes on to OnGridKeyDown(), where it may start
    // editing.
    if (item && item->IsPushButton() && item->PushChar(VK_RETURN)) return TRUE;
  }
  return CWnd::PreTranslateMessage(pMsg);
}

// ---- keys ----------------------------------------------------------------------------------------------

void CBCGPGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // While a cell is being edited the grid's own keys are off, and the key goes to the base class.
  if (!IsInPlaceEditing() && OnGridKeyDown(nChar, ShiftDown(), CtrlDown())) return;
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CBCGPGridCtrl::OnGridKeyDown(UINT nChar, BOOL bShift, BOOL bCtrl) {
  auto& st = *m_pState;
  // The row indexes and the list height used below are valid only after a layout, so a pending one
  // is done first.
  if (st.layoutPending) LayOut();
  CBCGPGridRow* row = GetCurSel();
  const int vr = row ? row->m_nVisibleIndex : -1;
  const int dc = DisplayColumnOf(st.current.m_nColumn);
  // A list 300 high with rows of 20 gives 15 rows a page. The minimum of 1 keeps the page keys
  // moving when the list is lower than one row.
  const int pageRows = m_nRowHeight > 0 ? std::max(1, m_pState->m_rectList.Height() / m_nRowHeight) : 1;
  auto moveTo = [&](int toRow, int toColumn) {
    // Targets may lie outside the grid, as the callers add and subtract freely. ClampedItemID()
    // deals with that, and a null id means there is nowhere to go.
    const CBCGPGridItemID id = ClampedItemID(toRow, toColumn);
    if (id.IsNull()) return;
    const DWORD mode = bShift ? (SM_CONTINUE_SEL_GROUP | SM_SET_ACTIVE_ITEM | SM_NOTIFY)
                              : (SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY);
    // The view scrolls only when the selection was accepted.
    if (SetCurSel(id, mode)) EnsureItemVisible(id);
  };
  switch (nChar) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
      // Plain arrows go through GoToNextItem(). With Shift they extend the selection by one step
      // from the current cell instead.
      if (!bShift) {
        const DWORD flags = nChar == VK_UP     ? (NI_UP | NI_BACKWARD)
                            : nChar == VK_DOWN ? (NI_DOWN | NI_FORWARD)
                            : nChar == VK_LEFT ? (NI_LEFT | NI_BACKWARD)
                                               : (NI_RIGHT | NI_FORWARD);
        GoToNextItem(flags);
      } else {
        // The comparisons count as 0 or 1. Shift+Down on row 4 gives 4 + 1 - 0 = 5, and with no
        // current column the step starts from column 0.
        moveTo(vr + (nChar == VK_DOWN) - (nChar == VK_UP), std::max(0, dc) + (nChar == VK_RIGHT) - (nChar == VK_LEFT));
      }
      return TRUE;
    }
    case VK_PRIOR:
      // From row 10 with 15 rows a page this asks for row -5 and leaves the limit to moveTo().
      moveTo(vr - pageRows, std::max(0, dc));
      return TRUE;
    case VK_NEXT:
      moveTo(std::max(0, vr) + pageRows, std::max(0, dc));
      return TRUE;
    case VK_HOME:
      // Home goes to the first column of the current row, Ctrl+Home to the first row in the
      // current column. End below mirrors this with the last column and the last row.
      moveTo(bCtrl ? 0 : std::max(0, vr), bCtrl ? std::max(0, dc) : 0);
      return TRUE;
    case VK_END:
      moveTo(bCtrl ? static_cast<int>(st.shown.size()) - 1 : std::max(0, vr),
             bCtrl ? std::max(0, dc) : static_cast<int>(st.shownColumns.size()) - 1);
      return TRUE;
    case VK_F2:
    case VK_RETURN: {
      CBCGPGridItem* item = GetCurSelItem();
      // F2 counts as handled even when the cell can't be edited, while Enter is then passed on to
      // the base class.
      if (!item || !CanEditItem(item)) return nChar == VK_F2;
      BeginEdit(item, nullptr, nChar == VK_F2 ? BeginEdit_F2 : BeginEdit_Return);
      return TRUE;
    }
    case VK_DELETE:
    case VK_BACK: {
      CBCGPGridItem* item = GetCurSelItem();
      if (!item || !CanEditItem(item) || item->IsReadOnly()) return FALSE;
      // A refusal by OnQueryClearNonEmptyItem() leaves the value alone but still uses up the key.
      // An already empty cell is not asked about.
      if (!item->GetLabel().IsEmpty() && !OnQueryClearNonEmptyItem(item)) return TRUE;
      const _variant_t before = item->GetValue();
      // The item is marked as changed only if it accepted the empty text and its value is really
      // different afterwards.
      if (item->TextToVar(CString()) && before != item->GetValue()) item->SetItemChanged();
      item->Redraw();
      return TRUE;
    }
    case 'C':
    case VK_INSERT:
      if (!bCtrl) return FALSE;
      Copy(2);
      return TRUE;
    case 'A':
      if (!bCtrl) return FALSE;
      SelectAll(TRUE);
      OnSelChanged();
      return TRUE;
    default:
      return FALSE;
  }
}

void CBCGPGridCtrl::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CBCGPGridItem* item = GetCurSelItem();
  // Alt+Down and Alt+Right open the list of a cell that has one.
  if ((nChar == VK_DOWN || nChar == VK_RIGHT) && item && !IsInPlaceEditing() &&
      (item->GetFlags() & CBCGPGridItem::FlagHasList) && item->GetParentRow()->IsEnabled()) {
    // The reason is stored before BeginEdit() so that it is in place while editing starts. It is
    // reset when no edit begins, or it would stick to the next one.
    m_pState->m_dwBeginEditReason = BeginEdit_Keyboard | (nChar == VK_DOWN ? BeginEdit_Down : BeginEdit_Right);
    if (BeginEdit(item, nullptr, m_pState->m_dwBeginEditReason))
      item->DoClickButton(CPoint(-1, -1));
    else
      m_pState->m_dwBeginEditReason = 0;
    return;
  }
  CWnd::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

void CBCGPGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CBCGPGridItem* item = GetCurSelItem();
  if (!IsInPlaceEditing() && item && CanBeginInplaceEditOnChar(nChar, nRepCnt, nFlags)) {
    // A reason set earlier is kept. Typing is entered as the reason only when there is none.
    if (!m_pState->m_dwBeginEditReason) m_pState->m_dwBeginEditReason = BeginEdit_Char;
    const BOOL took = item->PushChar(nChar);
    // PushChar() may use the character without opening an editor. The reason must not survive for
    // a later edit then.
    if (!IsInPlaceEditing()) m_pState->m_dwBeginEditReason = 0;
    if (took) return;
  }
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CBCGPGridCtrl::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  Invalidate(FALSE);
}

void CBCGPGridCtrl::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  HideInPlaceToolTip();
  Invalidate(FALSE);
}

// ---- mouse ------------------------------------------------------------------------------------------------

void CBCGPGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  auto& st = *m_pState;
  HideInPlaceToolTip();
  // With an editor open the focus stays there. It moves to the grid further down, after
  // EndEditItem() has agreed.
  if (!st.editor) SetFocus();
  // Header, select-all corner and filter bar are dealt with first, and each returns, so the code
  // below handles rows only.
  if (m_pState->m_rectHeader.PtInRect(point)) {
    OnHeaderMouseDown(point, nFlags);
    return;
  }
  if (m_pState->m_rectSelectAllArea.PtInRect(point)) {
    OnSelectAllClick();
    return;
  }
  if (m_pState->m_rectFilterBar.PtInRect(point)) {
    if (GetFilterBarButtonRect().PtInRect(point)) ClearFilterBar();
    return;
  }
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  GridClickArea area = GridClickArea::None;
  CBCGPGridRow* row = HitTest(point, id, item, &area);
  if (st.edited) {
    // A click on the cell being edited belongs to the cell and leaves the edit open.
    if (item == st.edited) {
      st.edited->OnClickValue(WM_LBUTTONDOWN, point);  // the editor's button, drawn by the grid
      return;
    }
    m_pState->m_dwEndEditReason = EndEdit_Mouse;
    // If the edit refuses to end, the click is dropped and the selection stays where it is.
    if (!EndEditItem(TRUE)) return;
    SetFocus();
  }
  if (!row) return;
  // The expand button and the check box come before the selection code, so using them does not
  // change the selected cells.
  if (GetRowExpandButtonRect(row).PtInRect(point)) {
    row->Expand(!row->IsExpanded());
    return;
  }
  if (GetRowCheckBoxRect(row).PtInRect(point)) {
    OnRowCheckBoxClick(row);
    return;
  }
  const bool ctrl = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  // Ctrl adds to the selection, or toggles if m_bInvertSelOnCtrl is set, and wins when Shift is
  // down too. Shift alone extends the current group, and a plain click starts a new selection.
  DWORD mode = SM_SET_ACTIVE_ITEM | SM_NOTIFY | SM_FIRST_CLICK;
  if (ctrl)
    mode |= SM_ADD_SEL_GROUP | (m_pState->m_bInvertSelOnCtrl ? SM_INVERT_SEL : 0);
  else if (shift)
    mode |= SM_CONTINUE_SEL_GROUP;
  else
    mode |= SM_SINGLE_ITEM;
  // A plain press on a row header or on an already selected row may turn into a row drag. It is
  // only noted here: OnMouseMove() starts the drag after more than 4 pixels.
  if (m_pState->m_bRowDragAndDrop && !ctrl && !shift &&
      (area == GridClickArea::RowHeader || IsRowSelected(id.m_nRow, TRUE))) {
    st.rowPressed = id.m_nRow;  // a drag may start from here
    st.rowPressPoint = point;
    SetCapture();
  }
  if (area == GridClickArea::RowHeader) {
    // Column -1 together with SM_ROW addresses the whole row.
    SetCurSel(CBCGPGridItemID(id.m_nRow, -1), mode | SM_ROW);
    return;
  }
  // Has to be read before SetCurSel(), which makes the clicked cell current. Read later it would
  // be true on a first click as well, and that click would open the editor.
  const bool wasCurrent = st.current == id;
  if (!SetCurSel(id, mode)) return;
  if (!item || ctrl || shift) {
    if (m_pState->m_bDragSelection) {
      m_pState->m_bSelecting = TRUE;
      SetCapture();
    }
    return;
  }
  // The item gets the click before the editor does. If it uses the click, neither editing nor drag
  // selection starts.
  if (item->OnClickValue(WM_LBUTTONDOWN, point)) return;
  // Editing normally needs a click on the cell that was already current. m_bEditFirstClick lets
  // the first click do it.
  if ((wasCurrent || m_pState->m_bEditFirstClick) && CanEditItem(item)) {
    BeginEdit(item, &point, BeginEdit_MouseClick);
    return;
  }
  if (m_pState->m_bDragSelection) {
    // The capture keeps the moves coming when the pointer leaves the window, which the scrolling
    // in OnMouseMove() depends on.
    m_pState->m_bSelecting = TRUE;
    SetCapture();
  }
}

void CBCGPGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  (void)nFlags;
  auto& st = *m_pState;
  // The gestures are tested in the same order as in OnMouseMove(): column resize, pressed header,
  // row drag, then selection.
  if (st.resizeColumn >= 0) {
    st.resizeColumn = -1;
    m_pState->m_bTracking = FALSE;
    ReleaseCapture();
    AdjustLayout();
    return;
  }
  if (st.pressedColumn >= 0) {
    const int column = st.pressedColumn;
    ReleaseCapture();
    if (st.headerDragging) {
      StopDragColumn(point, FALSE);
    } else {
      // The press is cleared before the click handler runs, so the handler does not find a header
      // still pressed.
      st.pressedColumn = -1;
      Invalidate(FALSE);
      // Releasing over another column cancels the click.
      if (HitTestColumn(point) == column) OnHeaderColumnClick(column);
    }
    st.pressedColumn = -1;
    return;
  }
  if (st.rowDragging) {
    ReleaseCapture();
    // The place is checked once more at the release point, and the drop happens only if it is
    // accepted. CancelDragItems() follows in both cases.
    if (point.y >= m_pState->m_rectList.top && point.y < m_pState->m_rectList.bottom && DoDragOver(point))
      OnDrop(point);
    CancelDragItems();
    return;
  }
  // The row was pressed but not dragged. The code goes on from here, so the item still gets its
  // button-up below.
  if (st.rowPressed >= 0) {
    st.rowPressed = -1;
    ReleaseCapture();
  }
  if (m_pState->m_bSelecting) {
    m_pState->m_bSelecting = FALSE;
    ReleaseCapture();
  }
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  if (HitTest(point, id, item) && item && !st.edited) item->OnClickValue(WM_LBUTTONUP, point);
}

void CBCGPGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  (void)nFlags;
  auto& st = *m_pState;
  if (m_pState->m_rectHeader.PtInRect(point)) return;
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  GridClickArea area = GridClickArea::None;
  CBCGPGridRow* row = HitTest(point, id, item, &area);
  if (!row || area == GridClickArea::RowHeader) return;
  // The row may use the double click itself, and then no editor opens.
  if (row->OnDblClick(point)) return;
  if (item && !st.edited && CanEditItem(item)) BeginEdit(item, &point, BeginEdit_DblClick);
}

void CBCGPGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  HideInPlaceToolTip();
  SetFocus();
  if (m_pState->m_rectHeader.PtInRect(point)) {
    const int column = HitTestColumn(point);
    if (column >= 0) OnHeaderColumnRClick(column);
    return;
  }
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  // A right click on a selected cell keeps the selection, so a multiple selection is not reduced
  // to one cell.
  if (!HitTest(point, id, item) || IsItemSelected(id)) return;
  if (m_pState->edited) {
    m_pState->m_dwEndEditReason = EndEdit_Mouse;
    if (!EndEditItem(TRUE)) return;
  }
  SetCurSel(id, SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY);
}

void CBCGPGridCtrl::OnRButtonUp(UINT nFlags, CPoint point) { CWnd::OnRButtonUp(nFlags, point); }

void CBCGPGridCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  auto& st = *m_pState;
  QWidget* widget = GetWidget();
  if (st.resizeColumn >= 0) {
    // The width is worked out from the values at the press, not from the last move, so errors
    // don't add up. Start width 100 at x 200 gives 130 at x 230, and the result does not go below
    // 4.
    const int width = std::max(4, st.resizeStartWidth + point.x - st.resizeStartX);
    GetColumnsInfo().SetColumnWidth(st.resizeColumn, width);
    LayOut();
    Invalidate(FALSE);
    return;
  }
  if (st.pressedColumn >= 0 && (nFlags & MK_LBUTTON)) {
    // Up to 4 pixels the press remains a click. If StartDragColumn() refuses, as for a frozen
    // column, the header stays pressed and a release over it still clicks.
    if (!st.headerDragging && std::abs(point.x - st.pressPoint.x) > 4) {
      const CRect cell = GetColumnRect(st.pressedColumn, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom);
      StartDragColumn(st.pressedColumn, cell);
    }
    if (st.headerDragging) DragColumn(point);
    return;
  }
  if (st.rowPressed >= 0 && (nFlags & MK_LBUTTON)) {
    // Only vertical movement starts a row drag. If StartDragItems() refuses, the press is
    // forgotten and not tried again before the next one.
    if (!st.rowDragging && std::abs(point.y - st.rowPressPoint.y) > 4 && !StartDragItems(point)) st.rowPressed = -1;
    if (st.rowDragging) {
      DoDragOver(point);
      return;
    }
  }
  if (m_pState->m_bSelecting && (nFlags & MK_LBUTTON)) {
    CPoint inside = point;
    // The point is pulled back into the list, so a pointer outside still extends the selection to
    // the nearest edge. The right and bottom edges are exclusive, hence the - 1.
    inside.y = std::clamp<int>(inside.y, m_pState->m_rectList.top, m_pState->m_rectList.bottom - 1);
    inside.x = std::clamp<int>(inside.x, m_pState->m_rectList.left, m_pState->m_rectList.right - 1);
    // Above or below the list, each move event scrolls by one row height.
    if (point.y < m_pState->m_rectList.top) SetVertOffset(m_pState->m_nVertScrollOffset - m_nRowHeight);
    if (point.y >= m_pState->m_rectList.bottom) SetVertOffset(m_pState->m_nVertScrollOffset + m_nRowHeight);
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    // Moves within the current cell are skipped, so the owner is not notified again for the same
    // cell.
    if (HitTest(inside, id, item) && item && id != st.current)
      SetCurSel(id, SM_CONTINUE_SEL_GROUP | SM_SET_ACTIVE_ITEM | SM_NOTIFY);
    return;
  }
  if (widget) {
    const bool overBorder = (m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_HIDE_ITEMS) && ColumnBorderAt(point) >= 0;
    CBCGPGridItemID id;
    CBCGPGridItem* item = nullptr;
    HitTest(point, id, item);
    const bool itemCursor = !overBorder && item && item->OnSetCursor();
    // The arrow is restored once, when the pointer leaves an item that had set its own cursor.
    // st.itemCursor remembers that between moves.
    if (st.itemCursor && !itemCursor) ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    st.itemCursor = itemCursor;
    if (overBorder)
      widget->setCursor(Qt::SizeHorCursor);
    else if (!itemCursor)
      widget->unsetCursor();
  }
  // With a button held down, no new tooltip is looked up.
  if (!(nFlags & (MK_LBUTTON | MK_RBUTTON))) TrackToolTip(point);
}

void CBCGPGridCtrl::OnMouseLeave() {
  HideInPlaceToolTip();
  // No further move arrives to reset an item's cursor, so it is done on leaving.
  if (m_pState->itemCursor) {
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    m_pState->itemCursor = false;
  }
  CWnd::OnMouseLeave();
}

// ---- the header -------------------------------------------------------------------------------------------------

void CBCGPGridCtrl::OnHeaderMouseDown(CPoint point, UINT nFlags) {
  (void)nFlags;
  auto& st = *m_pState;
  if (st.edited) {
    m_pState->m_dwEndEditReason = EndEdit_Mouse;
    // An open edit must end before the header acts, since resizing, sorting or moving columns
    // would change the cells under the editor.
    if (!EndEditItem(TRUE)) return;
  }
  // The same flag is tested as in OnMouseMove(), so a press resizes exactly where the resize
  // cursor is shown.
  const int border = (m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_HIDE_ITEMS) ? ColumnBorderAt(point) : -1;
  if (border >= 0) {
    st.resizeColumn = border;
    // Fixed for the whole resize: OnMouseMove() adds the distance from this x to this width.
    st.resizeStartX = point.x;
    st.resizeStartWidth = GetColumnWidth(border);
    m_pState->m_bTracking = TRUE;
    SetCapture();
    return;
  }
  const int column = HitTestColumn(point);
  if (column >= 0) OnHeaderClick(column, point, HeaderAreaAt(column, point));
}

void CBCGPGridCtrl::OnHeaderClick(int nColumn, CPoint pt, int nArea) {
  auto& st = *m_pState;
  if (nArea == BCGP_GRID_HEADER_AREA_CHECKBOX) {
    OnHeaderCheckBoxClick(nColumn);
    return;
  }
  if (nArea == BCGP_GRID_HEADER_AREA_MENU_BUTTON) {
    OnHeaderMenuButtonClick(nColumn, GetHeaderMenuButtonRect(nColumn));
    return;
  }
  const bool modifier = CtrlDown() || ShiftDown();
  // Columns can be selected by a plain click only if they can't be moved. When both are enabled,
  // selecting needs Ctrl or Shift, and the plain press is left for a click or a drag.
  if ((m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_SELECT) &&
      (modifier || !(m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_MOVE_ITEMS))) {
    DWORD mode = SM_COLUMN | SM_SET_ACTIVE_ITEM | SM_NOTIFY;
    mode |= CtrlDown()    ? (SM_ADD_SEL_GROUP | (m_pState->m_bInvertSelOnCtrl ? SM_INVERT_SEL : 0))
            : ShiftDown() ? SM_CONTINUE_SEL_GROUP
                          : SM_SINGLE_ITEM;
    SetCurSel(CBCGPGridItemID(-1, nColumn), mode);
    return;
  }
  // The press is only recorded. OnMouseMove() may turn it into a drag, otherwise OnLButtonUp()
  // treats it as a click.
  st.pressedColumn = nColumn;
  st.pressPoint = pt;
  SetCapture();
  Invalidate(FALSE);
}

BOOL CBCGPGridCtrl::IsColumnDragging() const { return m_pState->headerDragging ? TRUE : FALSE; }
int CBCGPGridCtrl::GetDraggedColumn() const { return m_pState->headerDragging ? m_pState->dragColumn : -1; }

BOOL CBCGPGridCtrl::StartDragColumn(int nItem, CRect rect) {
  auto& st = *m_pState;
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  if (!m_pState->m_bDragHeaderItems || !(m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_MOVE_ITEMS)) return FALSE;
  if (info.IsColumnFrozen(nItem) || info.IsColumnRightFrozen(nItem)) return FALSE;  // frozen columns stay
  st.headerDragging = true;
  st.dragColumn = nItem;
  // A display position among the shown columns, with -1 for no drop place.
  st.dropBefore = -1;
  st.dropRefused = false;
  CRect screen = rect;
  ClientToScreen(&screen);
  st.programDragWnd = OnCreateHeaderDragWnd(nItem, screen);
  // A window supplied by OnCreateHeaderDragWnd() replaces the built-in one. If the built-in one
  // can't be created, the drag goes on without a floating caption.
  if (!st.programDragWnd) {
    st.dragWnd = std::make_unique<loom::bcg::HeaderDragWnd>(this, nItem);
    if (!st.dragWnd->Create(screen)) st.dragWnd.reset();
  }
  return TRUE;
}

BOOL CBCGPGridCtrl::DragColumn(CPoint pt) {
  auto& st = *m_pState;
  if (!st.headerDragging) return FALSE;
  if (CWnd* floating = st.programDragWnd ? st.programDragWnd : st.dragWnd.get(); floating && floating->GetSafeHwnd()) {
    CRect r;
    floating->GetWindowRect(&r);
    CPoint screen = pt;
    ClientToScreen(&screen);
    // The caption follows the pointer sideways only and is centred on it: at screen x 500 a width
    // of 120 puts its left edge at 440. Its top stays as it was.
    floating->MoveWindow(screen.x - r.Width() / 2, r.top, r.Width(), r.Height(), TRUE);
  }
  // The drop place: before the column under the point, or after it past its middle.
  const CBCGPGridColumnsInfo& info = GetColumnsInfo();
  // The y is fixed inside the header, so the drag keeps finding columns when the pointer strays
  // above or below it.
  CPoint inHeader(pt.x, m_pState->m_rectHeader.top + 1);
  const int target = HitTestColumn(inHeader);
  st.dropRefused = target >= 0 && (info.IsColumnFrozen(target) || info.IsColumnRightFrozen(target));
  if (target < 0) {
    // Off the columns, a point at or beyond the right edge means after the last column. Elsewhere
    // there is no drop place.
    st.dropBefore = pt.x >= m_pState->m_rectList.right - 1 ? static_cast<int>(st.shownColumns.size()) : -1;
  } else if (!st.dropRefused) {
    const CRect cell = GetColumnRect(target, 0, 1);
    // For a column at position 2 that spans x 100 to 180, a point at 150 is past the middle and
    // gives 3, while 120 gives 2.
    st.dropBefore = DisplayColumnOf(target) + (pt.x > cell.CenterPoint().x ? 1 : 0);
  }
  if (QWidget* w = GetWidget()) {
    if (st.dropRefused)
      w->setCursor(Qt::ForbiddenCursor);
    else
      w->unsetCursor();
  }
  if (st.dragWnd) st.dragWnd->SetNoDrop(st.dropRefused);
  InvalidateRect(&m_pState->m_rectHeader, FALSE);
  return TRUE;
}

BOOL CBCGPGridCtrl::StopDragColumn(CPoint pt, BOOL bDelete) {
  (void)bDelete;
  auto& st = *m_pState;
  if (!st.headerDragging) return FALSE;
  // Brings the drop place up to date for the release point. It must run before headerDragging is
  // cleared, as DragColumn() does nothing without it.
  DragColumn(pt);
  st.headerDragging = false;
  st.dragWnd.reset();
  // The pointer is taken out of the state before the window is destroyed, so the state does not
  // refer to a dead window.
  if (CWnd* floating = std::exchange(st.programDragWnd, nullptr); floating && floating->GetSafeHwnd())
    floating->DestroyWindow();
  if (QWidget* w = GetWidget()) w->unsetCursor();
  const int column = st.dragColumn;
  st.dragColumn = -1;
  BOOL moved = FALSE;
  // dropRefused has to be tested as well: over a frozen column dropBefore still holds the last
  // accepted place.
  if (!st.dropRefused && st.dropBefore >= 0 && column >= 0) {
    // Display positions count shown columns; the order array holds all of them.
    std::vector<int> order = GetColumnsInfo().GetDisplayOrder();
    // The anchor is the column that will follow the dropped one, or -1 for the end.
    const int anchor = st.dropBefore < static_cast<int>(st.shownColumns.size())
                           ? st.shownColumns[static_cast<size_t>(st.dropBefore)]
                           : -1;
    if (anchor != column) {
      // The anchor is looked up by its number after the removal, so shifted positions don't
      // matter. Moving column 0 before column 3 in 0,1,2,3 leaves 1,2,3 and then gives 1,2,0,3.
      order.erase(std::remove(order.begin(), order.end(), column), order.end());
      auto at = anchor < 0 ? order.end() : std::find(order.begin(), order.end(), anchor);
      order.insert(at, column);
      moved = SetColumnOrderArray(static_cast<int>(order.size()), order.data());
    }
  }
  st.dropBefore = -1;
  st.dropRefused = false;
  Invalidate(FALSE);
  return moved;
}

// ---- the cut-text tooltip -----------------------------------------------------------------------------------

void CBCGPGridCtrl::ShowToolTipText(const CString& text, const CRect& cell) {
  auto& st = *m_pState;
  QWidget* widget = GetWidget();
  if (!widget) return;
  const QString tip = QStringFromCString(text);
  // Showing the same tip again on each move would make it flicker. Qt is asked too, as it may have
  // hidden the tip by itself.
  if (st.tipVisible && st.tipText == tip && st.tipCell == cell && QToolTip::isVisible()) return;
  st.tipText = tip;
  st.tipCell = cell;
  st.tipVisible = true;
  // Qt hides the tip when the pointer leaves the cell rectangle, or after 30000 ms.
  QToolTip::showText(widget->mapToGlobal(QPoint(cell.left, cell.top)), tip, widget, QRectFromRect(cell), 30000);
}

void CBCGPGridCtrl::TrackToolTip(CPoint pt) {
  if (!m_hWnd || IsInPlaceEditing()) return;
  CDC dc;
  // Text is measured with the grid's scaled font. A default font would give a wrong answer to
  // whether it fits.
  CFont* old = dc.SelectObject(&m_pState->m_fontScaled);
  CString text;
  CRect cell;
  CBCGPGridItemID id;
  CBCGPGridItem* item = nullptr;
  if (HitTest(pt, id, item) && item) {
    cell = item->GetRect();
    // Cells, footers and captions get a tip only when their text is cut. A menu button shows its
    // tip regardless.
    if (item->IsLabelCut(&dc, cell)) text = item->GetLabel();
  } else if (const int footer = HitTestFooter(pt); footer >= 0) {
    if (GetColumnsInfo().IsColumnFooterTextCut(footer)) {
      text = GetColumnsInfo().GetColumnFooterText(footer);
      cell = GetColumnRect(footer, m_pState->m_rectFooter.top, m_pState->m_rectFooter.bottom);
    }
  } else if (const int column = HitTestColumn(pt); column >= 0 && GetHeaderMenuButtonRect(column).PtInRect(pt)) {
    cell = GetHeaderMenuButtonRect(column);
    text = GetHeaderMenuButtonTooltip(column);
    const CString description = GetHeaderMenuButtonTooltipDescription(column);
    if (!description.IsEmpty()) text += CString(u"\n") + description;
  } else if (column >= 0) {
    // "column" from the condition above is still in scope in this branch, so the header is not
    // hit-tested twice.
    cell = GetColumnRect(column, m_pState->m_rectHeader.top, m_pState->m_rectHeader.bottom);
    const CString caption = GetColumnName(column);
    // Ten pixels of the cell are not counted as room for text: a caption 95 wide in a cell of 100
    // gets a tip, one of 90 does not.
    if (dc.GetTextExtent(caption).cx > cell.Width() - 10) text = caption;
  }
  dc.SelectObject(old);
  // Moving to a place without a tip leaves the text empty, which takes down the previous one.
  if (text.IsEmpty())
    HideInPlaceToolTip();
  else
    ShowToolTipText(text, cell);
}

BOOL CBCGPGridCtrl::IsInPlaceToolTipVisible() const {
  // Both tests are needed: Qt can hide the tip on its own, and a visible tip may belong to another
  // widget.
  return m_pState->tipVisible && QToolTip::isVisible() ? TRUE : FALSE;
}

void CBCGPGridCtrl::HideInPlaceToolTip() {
  auto& st = *m_pState;
  // QToolTip is shared by the whole application, so without this test the grid could hide the tip
  // of another widget.
  if (!st.tipVisible) return;
  st.tipVisible = false;
  st.tipText.clear();
  QToolTip::hideText();
}
