// In-place editing: opening and closing editors, their keys and the focus.
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

#include "BCGPGridCtrl.h"
#include "BCGPGridPopupDlgItem.h"
#include "BCGPGridState_p.h"
#include "Controls.h"
#include "ControlsEx.h"
#include "GdiQt.h"

namespace loom::bcg {

// Takes over the editor: it is hidden at once and deleted from the event loop, so the caller must
// not use the pointer afterwards.
void DisposeEditorLater(CWnd* editor) {
  if (!editor) return;
  if (QWidget* w = editor->GetWidget()) w->hide();
  // The editor may be the window whose key is being handled right now.
  QTimer::singleShot(0, qApp, [editor] {
    editor->DestroyWindow();
    delete editor;
  });
}

}  // namespace loom::bcg

namespace {

// Whether the widget is the editor or lives in it (its drop-down list included).
bool InsideEditor(const QWidget* widget, const QWidget* editor) {
  // A drop-down list is a window of its own but still has the editor as an ancestor, so the walk
  // up the parents finds it. A null widget gives false.
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == editor) return true;
  return false;
}

bool ShiftDown() { return (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0; }

}  // namespace

BOOL CBCGPGridCtrl::CanEditItem(const CBCGPGridItem* pItem) const {
  if (!pItem || m_pState->m_bReadOnly || !pItem->IsEnabled() || !pItem->IsAllowEdit()) return FALSE;
  const CBCGPGridRow* row = pItem->GetParentRow();
  if (!row || !row->IsEnabled() || row->m_nVisibleIndex < 0 || !GetColumnVisible(pItem->GetColumnId())) return FALSE;
  // A read-only item that has a list may still be opened; a read-only item without one may not.
  return !pItem->IsReadOnly() || (pItem->GetFlags() & CBCGPGridItem::FlagHasList) ? TRUE : FALSE;
}

BOOL CBCGPGridCtrl::IsInPlaceEditing() const { return m_pState->edited != nullptr ? TRUE : FALSE; }
CBCGPGridItem* CBCGPGridCtrl::GetEditedItem() const { return m_pState->edited; }
CWnd* CBCGPGridCtrl::GetInPlaceEditWnd() const { return m_pState->editor; }

BOOL CBCGPGridCtrl::EditItem(CBCGPGridRow* pItem, LPPOINT lptClick) {
  if (!pItem) return FALSE;
  // With a click the cell under the point is edited, otherwise the one GetCurSelItem gives for
  // this row.
  CBCGPGridItem* item = lptClick ? pItem->HitTest(*lptClick) : GetCurSelItem(pItem);
  if (!item) return FALSE;
  return BeginEdit(item, lptClick, lptClick ? BeginEdit_MouseClick : BeginEdit_Program);
}

BOOL CBCGPGridCtrl::BeginEdit(CBCGPGridItem* pItem, LPPOINT lptClick, DWORD dwReason) {
  auto& st = *m_pState;
  if (!m_hWnd || !CanEditItem(pItem)) return FALSE;
  if (st.edited == pItem) return TRUE;
  // Only one editor is open at a time. When the open cell refuses its new value, the new edit does
  // not start and the old editor stays.
  if (st.edited && !EndEditItem(TRUE)) return FALSE;
  const CBCGPGridItemID id = pItem->GetGridItemID();
  // The cell becomes the current one before its editor opens, and a refused selection change stops
  // the edit.
  if (st.current != id && !SetCurSel(id, SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY)) return FALSE;
  EnsureItemVisible(id);
  // A caller may have stored a more exact reason beforehand, and that one wins over the argument.
  if (!m_pState->m_dwBeginEditReason) m_pState->m_dwBeginEditReason = dwReason;
  HideInPlaceToolTip();
  // OnEdit is expected to reach AttachEditor, which sets st.edited. Success is therefore checked
  // twice: by the result and by the cell really being the edited one.
  if (!pItem->OnEdit(lptClick) || st.edited != pItem) {
    m_pState->m_dwBeginEditReason = 0;
    return FALSE;
  }
  // BeginEdit_Clear always empties a text editor, while BeginEdit_Return does so only with
  // m_bClearInplaceEditOnEnter set. Editors that are not a CEdit keep their content.
  if ((m_pState->m_dwBeginEditReason & (BeginEdit_Return | BeginEdit_Clear)) &&
      ((m_pState->m_dwBeginEditReason & BeginEdit_Clear) || m_pState->m_bClearInplaceEditOnEnter))
    if (auto* edit = dynamic_cast<CEdit*>(st.editor)) edit->SetWindowText(u"");
  NotifyEdit(BCGM_GRID_ITEM_BEGININPLACEEDIT, pItem, m_pState->m_dwBeginEditReason);
  return TRUE;
}

void CBCGPGridCtrl::ApplyEditorFont(CWnd* pEditor) {
  QWidget* w = pEditor ? pEditor->GetWidget() : nullptr;
  if (!w) return;
  LOGFONT lf{};
  m_pState->m_fontScaled.GetLogFont(&lf);
  w->setFont(QFontFromLogFont(lf));
}

// Records the open editor, shows it and watches the focus. CloseEditor undoes all of this, and
// takes care of deleting the editor.
void CBCGPGridCtrl::AttachEditor(CBCGPGridItem* pItem, CWnd* pEditor) {
  auto& st = *m_pState;
  st.edited = pItem;
  st.editor = pEditor;
  st.editorIsCombo = dynamic_cast<CComboBox*>(pEditor) != nullptr;
  st.editorIsDate = dynamic_cast<CDateTimeCtrl*>(pEditor) != nullptr;
  ApplyEditorFont(pEditor);
  pEditor->ShowWindow(SW_SHOW);
  pEditor->SetFocus();
  QWidget* editorWidget = pEditor->GetWidget();
  const HWND self = m_hWnd;
  // The editor's widget is the context object, so the connection ends with it at the latest. The
  // message is posted rather than handled here because the focus is still changing; OnEndEditLater
  // looks again at where it ended up.
  st.focusWatch =
      QObject::connect(qApp, &QApplication::focusChanged, editorWidget, [self, editorWidget](QWidget*, QWidget* now) {
        if (now && !InsideEditor(now, editorWidget)) ::PostMessage(self, loom::bcg::kGridEndEditLater, 0, 0);
      });
}

void CBCGPGridCtrl::CloseEditor() {
  auto& st = *m_pState;
  if (!st.editor && !st.edited) return;
  CWnd* editor = st.editor;
  // The watch goes first, so that the focus changes caused below do not post another request to
  // end the edit.
  QObject::disconnect(st.focusWatch);
  // The state is cleared before any widget is touched, so a nested call to CloseEditor returns at
  // once and IsInPlaceEditing already says no.
  st.editor = nullptr;
  st.edited = nullptr;
  st.editorIsCombo = st.editorIsDate = false;
  if (editor) {
    QWidget* w = editor->GetWidget();
    if (auto* combo = qobject_cast<QComboBox*>(w)) combo->hidePopup();
    const bool hadFocus = w && InsideEditor(QApplication::focusWidget(), w);
    // The grid takes the focus before the editor is hidden, since Qt would otherwise pass it on to
    // some other widget. Focus that was already elsewhere is left there.
    if (hadFocus && m_hWnd) SetFocus();
    loom::bcg::DisposeEditorLater(editor);
  }
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CBCGPGridCtrl::EndEditItem(BOOL bUpdateData) {
  auto& st = *m_pState;
  // closingEditor stops a nested call while the item's own handlers run; such a call reports
  // success without doing anything.
  if (!st.edited || st.closingEditor) return TRUE;
  CBCGPGridItem* item = st.edited;
  st.closingEditor = true;
  // A refused value leaves the editor open and forgets the reason, so that it does not stick to
  // the next attempt.
  if (bUpdateData && !item->OnUpdateValue()) {
    st.closingEditor = false;
    m_pState->m_dwEndEditReason = 0;
    return FALSE;
  }
  // A reason set by the caller, such as EndEdit_Return from HandleEditorKey, is kept; with none
  // the end counts as a layout change.
  if (!m_pState->m_dwEndEditReason)
    m_pState->m_dwEndEditReason = bUpdateData ? EndEdit_Layout : EndEdit_Layout | EndEdit_Cancel;
  // The reason is copied because the member is reset before the notification goes out.
  const DWORD reason = m_pState->m_dwEndEditReason | (bUpdateData ? 0 : EndEdit_Cancel);
  const BOOL ended = item->OnEndEdit();
  st.closingEditor = false;
  if (!ended) {
    m_pState->m_dwEndEditReason = 0;
    return FALSE;
  }
  // OnEndEdit may already have closed the editor, in which case st.edited is null here.
  if (st.edited) CloseEditor();
  m_pState->m_dwEndEditReason = 0;
  m_pState->m_dwBeginEditReason = 0;
  // Sent last, when no edit is open and both reasons are clear, so a handler finds the grid in a
  // settled state.
  NotifyEdit(BCGM_GRID_ITEM_ENDINPLACEEDIT, item, reason);
  return TRUE;
}

LRESULT CBCGPGridCtrl::OnEndEditLater(WPARAM, LPARAM) {
  auto& st = *m_pState;
  // The message was posted, so the editor may have been closed in the meantime.
  if (!st.editor) return 0;
  QWidget* editorWidget = st.editor->GetWidget();
  QWidget* focus = QApplication::focusWidget();
  // Focus gone nowhere (another program), into the editor, or into a pop-up
  // the cell opened (its drop-down dialog): the edit goes on.
  if (!focus || InsideEditor(focus, editorWidget) || CBCGPPopupMenu::GetActiveMenu()) return 0;
  m_pState->m_dwEndEditReason = EndEdit_KillFocus;
  EndEditItem(TRUE);
  return 0;
}

DWORD CBCGPGridCtrl::OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason) {
  (void)pCurItem;
  // Started by typing, clearing or the mouse, the caret goes to the end so that further typing
  // adds to the text. Otherwise everything is selected and typing replaces it.
  if (dwReason & (BeginEdit_Char | BeginEdit_Clear | BeginEdit_MouseClick | BeginEdit_DblClick))
    return SelMode_CaretEnd;
  return SelMode_SelectAll;
}

BOOL CBCGPGridCtrl::CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  (void)nRepCnt, (void)nFlags;
  switch (nChar) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_TAB:
      return TRUE;
    case VK_UP:
    case VK_DOWN:
      // Combo boxes and date editors use the up and down keys to change their own value, so there
      // these keys do not end the edit.
      return m_pState->editorIsCombo || m_pState->editorIsDate ? FALSE : TRUE;
    default:
      return FALSE;
  }
}

// Called by HandleEditorKey once the edit has ended, to move on from the cell. Return is not
// handled here, so it ends the edit and stays on the same cell.
BOOL CBCGPGridCtrl::OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg) {
  (void)pSel;
  switch (pMsg->wParam) {
    case VK_TAB:
      GoToNextItem(ShiftDown() ? (NI_LEFT | NI_BACKWARD) : (NI_RIGHT | NI_FORWARD));
      return TRUE;
    case VK_UP:
      GoToNextItem(NI_UP | NI_BACKWARD);
      return TRUE;
    case VK_DOWN:
      GoToNextItem(NI_DOWN | NI_FORWARD);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL CBCGPGridCtrl::CanBeginInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  (void)nRepCnt, (void)nFlags;
  // Control characters and DEL (0x7F) do not start an edit, and neither does a character typed
  // with Ctrl held.
  if (nChar < 0x20 || nChar == 0x7F) return FALSE;
  return (QGuiApplication::keyboardModifiers() & Qt::ControlModifier) ? FALSE : TRUE;
}

BOOL CBCGPGridCtrl::OnQueryClearNonEmptyItem(const CBCGPGridItem* pItem) const {
  (void)pItem;
  return TRUE;
}

BOOL CBCGPGridCtrl::OnQueryReplaceNonEmptyItem(const CBCGPGridItem* pItem) const {
  (void)pItem;
  return TRUE;
}

BOOL CBCGPGridCtrl::HandleEditorKey(MSG* pMsg) {
  auto& st = *m_pState;
  CBCGPGridItem* item = st.edited;
  if (!item) return FALSE;
  // While its list is open the combo box needs every key itself, Escape and Return included.
  if (auto* combo = dynamic_cast<CComboBox*>(st.editor); combo && combo->GetDroppedState()) return FALSE;
  const UINT vk = static_cast<UINT>(pMsg->wParam);
  // Of the Alt combinations only Alt+Down is taken; it acts as a click on the cell's button, with
  // (-1, -1) instead of a real mouse position.
  if (pMsg->message == WM_SYSKEYDOWN) {
    if (vk != VK_DOWN) return FALSE;
    item->DoClickButton(CPoint(-1, -1));
    return TRUE;
  }
  if (vk == VK_ESCAPE) {
    m_pState->m_dwEndEditReason = EndEdit_Cancel;
    EndEditItem(FALSE);
    SetFocus();
    return TRUE;
  }
  if (vk != VK_RETURN && vk != VK_TAB && vk != VK_UP && vk != VK_DOWN && vk != VK_LEFT && vk != VK_RIGHT) return FALSE;
  // Left and right pass the test above but are refused by CanEndInplaceEditOnChar as it is defined
  // here, so they go on moving the caret.
  if (!CanEndInplaceEditOnChar(vk, 1, static_cast<UINT>(HIWORD(pMsg->lParam)))) return FALSE;
  // The row is fetched before the edit ends, while the item is known to be the edited one.
  CBCGPGridRow* row = item->GetParentRow();
  m_pState->m_dwEndEditReason = vk == VK_RETURN ? EndEdit_Return : EndEdit_Navigation;
  if (!EndEditItem(TRUE)) return TRUE;  // refused: the editor stays open, the key is used up
  SetFocus();
  OnInplaceEditKeyDown(row, pMsg);
  return TRUE;
}

BOOL CBCGPGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  auto& st = *m_pState;
  if (st.editor && st.edited && reinterpret_cast<HWND>(lParam) == st.editor->GetSafeHwnd() &&
      HIWORD(wParam) == CBN_SELCHANGE) {
    st.edited->OnSelectCombo();
    return TRUE;
  }
  // Every branch for a matching edit returns, so the loop never goes on after a handler that may
  // have changed filterEdits.
  for (auto& [column, edit] : st.filterEdits) {
    if (reinterpret_cast<HWND>(lParam) != edit->GetSafeHwnd()) continue;
    const int c = column;
    switch (HIWORD(wParam)) {
      case EN_CHANGE: {
        // The button follows the text even when the change is not to filter, as during
        // ClearFilterBar or while a stored text is put back.
        edit->UpdateButton();
        if (m_pState->m_bFilterBarClearing || st.settingFilterText) return TRUE;
        CString text;
        edit->GetWindowText(text);
        OnFilterBarTextChanged(c, text);
        return TRUE;
      }
      case EN_SETFOCUS:
        m_pState->m_nFocusedFilter = c;
        return TRUE;
      default:
        return TRUE;
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}
