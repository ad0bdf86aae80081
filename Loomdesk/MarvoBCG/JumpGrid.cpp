/*
 * Drives a data-entry grid from the keyboard and tells an owner window what happens in its cells.
 * Enter arrives in PreTranslateMessage and goes to HandleEnter, which moves the selection down,
 * passes the focus to the next dialog control or asks the owner. Mouse and scroll handlers pair
 * the library's handling with a message to the owner. Cells are created as CJumpGridItem, which
 * caches its button area in m_rectButton and fills its combo box through m_pFilling.
 */
#include "JumpGrid.h"

#include <glog/logging.h>

#include <algorithm>
#include <memory>

#include "BCGPComboBox.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "GridPopupButtonArea.h"
#include "KeyState.h"
#include "MarvoBCGGridCtrl.h"
#include "TabStopConfig.h"
#include "VisualTheme.h"

namespace {
// The high bit of GetKeyState marks a held key and makes the value negative; the toggle bit does
// not.
bool KeyDown(int key) { return GetKeyState(key) < 0; }
}  // namespace

// ---- CJumpGrid ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CJumpGrid, CBCGPGridCtrlEx)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CJumpGrid::OnChangeVisualManager)
END_MESSAGE_MAP()

CJumpGrid::CJumpGrid() { SetDefaultItemRTC(RUNTIME_CLASS(CJumpGridItem)); }
CJumpGrid::~CJumpGrid() = default;

BOOL CJumpGrid::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    if (m_bLogEnter) {
      google::LogMessage("MarvoBCG\\CMyBCGPGridCtrlEx", 456, google::GLOG_INFO).stream() << "JUMP GRID MESSAGE";
      if (CWnd* target = GetNotifyTarget()) target->SendMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
    }
    // A key taken by TabStopHandleChildKey skips HandleEnter but still reaches the base class
    // below, as does an Enter that HandleEnter turns down.
    if (m_bEnterJump && !TabStopHandleChildKey(this, pMsg) && HandleEnter(pMsg)) return TRUE;
  }
  return CBCGPGridCtrlEx::PreTranslateMessage(pMsg);
}

BOOL CJumpGrid::HandleEnter(MSG* pMsg) {
  // The last row is the last one shown: rows of hidden fields after it do not hold Enter back.
  CBCGPGridRow* current = GetCurSel();
  // Without a selection the index is -1, so row + 1 is 0 and matches only a grid with no rows
  // shown. With five rows shown, index 4 gives 5 == 5 and counts as the last row.
  const int row = current ? current->m_nVisibleIndex : -1;
  if (row + 1 != GetRowCount(TRUE)) {
    CBCGPGridCtrlEx::PreTranslateMessage(pMsg);  // an open editor ends here
    GridCellRecord record;
    const CBCGPGridItemID id = GetCurSelItemID();
    // Recorded before GoToNextItem, so the owner learns which cell was left, not the one reached.
    // The record lives on the stack, so the owner must not keep its address.
    record.pItem = GetCurSelItem();
    record.nRow = id.m_nRow;
    record.nColumn = id.m_nColumn;
    record.nReserved = 16;
    GoToNextItem(NI_DOWN | NI_FORWARD);
    NotifyOwner(UM_GRID_ENTER, reinterpret_cast<LPARAM>(&record));
    return TRUE;
  }
  if (m_bEnterLeavesGrid) {
    CWnd* parent = GetParent();
    CWnd* next = parent ? parent->GetNextDlgTabItem(this, FALSE) : nullptr;
    // With no other tab stop the search can come back to the grid itself; FALSE then leaves Enter
    // to the base class.
    if (!next || next == this) return FALSE;
    if (IsInPlaceEditing()) EndEditItem(TRUE);
    const auto wParam = reinterpret_cast<WPARAM>(next->GetSafeHwnd());
    parent->SendMessage(WM_NEXTDLGCTL, wParam, TRUE);
    // The posted copy sets the focus once more after the current key message is finished, in case
    // the rest of its handling moves it.
    parent->PostMessage(WM_NEXTDLGCTL, wParam, TRUE);
    return TRUE;
  }
  CWnd* owner = GetNotifyTarget();
  // Only an answer of exactly 1 uses up the key; otherwise the base class gets it.
  return owner && owner->SendMessage(UM_GRID_ENTER_LAST_ROW, 0, 0) == 1 ? TRUE : FALSE;
}

void CJumpGrid::OnDrawLineNumber(CDC* pDC, CBCGPGridRow* pRow, CRect rect, BOOL bSelected, BOOL bPressed) {
  (void)bPressed;
  if (!pRow) return;
  const CString text = GetRowHeaderText(pRow);
  if (text.IsEmpty()) return;
  // DT_VCENTER works only together with DT_SINGLELINE, so a row taller than the base height wraps
  // its text from the top instead.
  const bool multiLine = rect.Height() > GetBaseHeight();
  rect.DeflateRect(3, 0);
  UINT format = DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (multiLine) {
    rect.DeflateRect(0, 2);
    format |= DT_TOP | DT_WORDBREAK;
  } else {
    format |= DT_VCENTER | DT_SINGLELINE;
  }
  pDC->SetTextColor(GetGridColor(bSelected ? GridColor::SelRowHeaderText : GridColor::RowHeaderText));
  pDC->SetBkMode(TRANSPARENT);
  pDC->DrawText(text, &rect, format);
}

CString CJumpGrid::GetRowHeaderText(CBCGPGridRow* pRow) {
  if (pRow) {
    // Names go by row id, not by position. An entry with an empty text also replaces the line
    // number, and OnDrawLineNumber then draws nothing.
    const auto named = m_mapLineText.find(pRow->GetRowId());
    if (named != m_mapLineText.end()) return named->second;
  }
  return CBCGPGridCtrlEx::GetRowHeaderText(pRow);
}

BOOL CJumpGrid::CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  switch (nChar) {
    case VK_TAB:
    case VK_UP:
    case VK_DOWN:
      return TRUE;
    case VK_RETURN:
      return KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) ? FALSE : TRUE;
    // Left and Right are the base class's decision here, while CMarvoBCGGridCtrl ends the editor
    // on them.
    default:
      return CBCGPGridCtrlEx::CanEndInplaceEditOnChar(nChar, nRepCnt, nFlags);
  }
}

BOOL CJumpGrid::OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg) {
  if (TabStopHandleChildKey(this, pMsg)) return TRUE;
  // Tab 34 (Shift+Tab 17), Up 257, Down 514, as the library moves.
  return CBCGPGridCtrlEx::OnInplaceEditKeyDown(pSel, pMsg);
}

void CJumpGrid::OnLButtonDown(UINT nFlags, CPoint point) {
  GridCellRecord record = GridCellRecordAt(*this, point, 0);
  // The owner is notified before the base class acts on the press; a press outside the cells is
  // not reported.
  if (record.pItem) NotifyOwner(UM_GRID_CLICK, reinterpret_cast<LPARAM>(&record));
  CBCGPGridCtrlEx::OnLButtonDown(nFlags, point);
}

void CJumpGrid::OnRButtonUp(UINT nFlags, CPoint point) {
  CBCGPGridCtrlEx::OnRButtonUp(nFlags, point);
  GridCellRecord record = GridCellRecordAt(*this, point, 0);
  // Sent for a miss too, with row and column 0, so a receiver must test pItem to tell a miss from
  // the first cell.
  NotifyOwner(UM_GRID_RCLICK, reinterpret_cast<LPARAM>(&record));
}

void CJumpGrid::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CBCGPGridCtrlEx::OnVScroll(nSBCode, nPos, pScrollBar);
  if (CWnd* target = GetNotifyTarget())
    target->SendMessage(UM_GRID_SCROLLED, static_cast<WPARAM>(GetScrollPos(SB_VERT)), 0);
}

BOOL CJumpGrid::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  const BOOL result = CBCGPGridCtrlEx::OnMouseWheel(nFlags, zDelta, pt);
  if (CWnd* target = GetNotifyTarget())
    target->SendMessage(UM_GRID_SCROLLED, static_cast<WPARAM>(GetScrollPos(SB_VERT)), 0);
  return result;
}

LRESULT CJumpGrid::OnChangeVisualManager(WPARAM wParam, LPARAM lParam) {
  CBCGPGridCtrlEx::OnChangeVisualManager(wParam, lParam);
  SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  // Read after the theme call, so the first three columns, or fewer in a shorter row, take the new
  // theme's background. The cells are set without a redraw and painted together by Invalidate.
  const COLORREF back = GetBkColor();
  for (int r = 0; r < GetRowCount(); ++r) {
    CBCGPGridRow* row = GetRow(r);
    for (int c = 0; c < std::min(3, row->GetItemCount()); ++c)
      if (CBCGPGridItem* item = row->GetItem(c)) item->SetBackgroundColor(back, FALSE);
  }
  Invalidate(FALSE);
  return 0;
}

// ---- CJumpGridItem ---------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CJumpGridItem, CBCGPGridItemMid)

CJumpGridItem::CJumpGridItem() = default;
CJumpGridItem::CJumpGridItem(const _variant_t& varValue, DWORD_PTR dwData, LPCTSTR lpszEditMask,
                             LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars)
    : CBCGPGridItemMid(varValue, dwData, lpszEditMask, lpszEditTemplate, lpszValidChars) {}
CJumpGridItem::~CJumpGridItem() = default;

void CJumpGridItem::OnPosSizeChanged(CRect rectOld) {
  CBCGPGridItemMid::OnPosSizeChanged(rectOld);
  m_rectButton = GetOptionCount() > 0 ? loom::grid::PopupButtonArea(*this) : CBCGPRect();
}

void CJumpGridItem::OnDrawValue(CDC* pDC, CRect rect) {
  CBCGPGridItemMid::OnDrawValue(pDC, rect);
  // Drawn only when the base class has no button rectangle, so the cell does not show two buttons.
  if (GetButtonRect().IsRectEmpty() && GetOptionCount() > 0) loom::grid::DrawPopupButtonArea(*this, pDC, rect);
}

BOOL CJumpGridItem::OnClickValue(UINT uiMsg, CPoint point) {
  if (uiMsg == WM_LBUTTONDOWN && !IsInPlaceEditing() && GetOptionCount() > 0) {
    // Worked out again on the press, because options added since the last size change are not
    // reflected in the cached rectangle.
    m_rectButton = loom::grid::PopupButtonArea(*this);
    CBCGPGridCtrl* grid = GetOwnerList();
    if (grid && !m_rectButton.IsRectEmpty() && m_rectButton.PtInRect(point) && grid->CanEditItem(this)) {
      if (grid->BeginEdit(this, nullptr, BeginEdit_MouseClick)) DoClickButton(point);
      // The press is used up even if BeginEdit fails; the list opens only once there is an editor.
      return TRUE;
    }
  }
  return CBCGPGridItemMid::OnClickValue(uiMsg, point);
}

BOOL CJumpGridItem::OnSetCursor() const {
  if (IsInPlaceEditing()) return FALSE;
  if (loom::grid::SetPopupButtonAreaCursor(*this, m_rectButton)) return TRUE;
  return CBCGPGridItemMid::OnSetCursor();
}

CComboBox* CJumpGridItem::CreateCombo(CWnd* pWndParent, CRect rect) {
  CBCGPGridCtrl* grid = GetOwnerList();
  // The unique_ptr frees the combo box if Create fails; release() hands it over only on success.
  auto combo = std::make_unique<CBCGPComboBox>();
  DWORD style = WS_CHILD | WS_VSCROLL | CBS_NOINTEGRALHEIGHT | (m_bOptionsTypable ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  if (grid && grid->IsVisualManagerColorTheme()) {
    style |= CBS_OWNERDRAWFIXED;
    combo->m_bVisualManagerStyle = TRUE;
  }
  // The list is never narrower than the cell; its rows are the grid's rows.
  const int rowHeight = grid ? grid->GetRowHeight() : rect.Height();
  if (!combo->Create(style, rect, pWndParent, kJumpGridComboId)) return nullptr;
  combo->SetDroppedWidth(static_cast<UINT>(rect.Width()));
  if (grid) {
    CRect client;
    grid->GetClientRect(&client);
    // The list gets the larger of the spaces above and below the cell, and at least five rows.
    // With a client height of 600, rows of 20 and a cell top of 100, below is 480, which makes 24
    // rows; a cell top of 500 leaves 80 below, so the 500 above makes 25.
    const int below = client.Height() - rowHeight - rect.top;
    const int height = std::max({rect.top, below, 5 * rowHeight});
    combo->SetMinVisibleItems(std::max(5, rowHeight > 0 ? height / rowHeight : 5));
    combo->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  m_pFilling = combo.get();
  return combo.release();  // the grid owns its editor
}

int CJumpGridItem::OnAddComboBoxItem(const CString& strItem, DWORD_PTR dwData) {
  // Options can be added only after CreateCombo has set m_pFilling.
  if (!m_pFilling) return -1;
  const int index = m_pFilling->AddString(strItem.GetString());
  if (CBCGPGridCtrl* grid = GetOwnerList()) m_pFilling->SetItemHeight(index, static_cast<UINT>(grid->GetRowHeight()));
  if (dwData) m_pFilling->SetItemData(index, dwData);
  return index;
}

CEdit* CJumpGridItem::NewInPlaceEdit() { return new CJumpItemEdit; }

// ---- CJumpItemEdit -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CJumpItemEdit, CBCGPEdit)

BOOL CJumpItemEdit::IsDrawPrompt() {
  // An error message is drawn whatever the text is, while a prompt alone needs an empty field:
  // with a prompt, no error and the text "5" the answer is FALSE.
  if (m_strPrompt.IsEmpty() && m_strErrorMessage.IsEmpty()) return FALSE;
  CString text;
  if (GetSafeHwnd()) GetWindowText(text);
  if (text.IsEmpty() && !m_strPrompt.IsEmpty()) return TRUE;
  return m_strErrorMessage.IsEmpty() ? FALSE : TRUE;
}
