/*
 * Implements a grid cell that opens a search pop-up, and the message that reports a pick to the
 * page. The page first stores rows, field names and callbacks in the cell, and these are handed to
 * the pop-up just before it shows. The pop-up gives the chosen row back through a callback, while
 * the close call brings the text and user data. SendPopupPicked also serves other pop-up cells,
 * since it needs only the item and a number.
 */
#include "GridPopupDlgItemUserDlg.h"

#include "BCGPGridCtrl.h"
#include "BCGPGridRow.h"
#include "DlgBCGGrid.h"
#include "EditPopupDlgs.h"
#include "GridMessages.h"
#include "GridPopupButtonArea.h"

IMPLEMENT_DYNCREATE(CGridPopupDlgItemUserDlg, CBCGPGridPopupDlgItem)

namespace {

CBCGPGridItem* MakeUserPopupCell(CRuntimeClass* pPopupClass, UINT nDialogId) {
  return new CGridPopupDlgItemUserDlg(CString(), pPopupClass, nDialogId, 1);
}

// The pickers that take the cell's row provider (the others fetch for themselves), by exact
// class: the stock-movement order pickers derive from the processing-order one but never take it.
bool TakesRowProvider(const CEditPopupDlg* dlg) {
  // GetRuntimeClass returns the object's own class, so a CEditPopupDlg_WeaveOrder_Ck does not
  // equal CEditPopupDlg_WeaveOrder and gives false. A new picker that depends on the provider must
  // be added to this list.
  const CRuntimeClass* cls = dlg->GetRuntimeClass();
  for (const CRuntimeClass* taker : {RUNTIME_CLASS(CEditPopupDlg_PersonInfo), RUNTIME_CLASS(CEditPopupDlg_Yarn),
                                     RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), RUNTIME_CLASS(CEditPopupDlg_Color),
                                     RUNTIME_CLASS(CEditPopupDlg_Color_MultiSelect),
                                     RUNTIME_CLASS(CEditPopupDlg_FuliaoInfo), RUNTIME_CLASS(CEditPopupDlg_Supplier),
                                     RUNTIME_CLASS(CEditPopupDlg_MaterialCus), RUNTIME_CLASS(CEditPopupDlg_PayInput),
                                     RUNTIME_CLASS(CEditPopupDlg_KuanhaoSel), RUNTIME_CLASS(CEditPopupDlg_KcKuanhao)})
    if (cls == taker) return true;
  return false;
}

}  // namespace

void RegisterUserPopupCells() {
  if (GetUserPopupItemFactory() != &MakeUserPopupCell) SetUserPopupItemFactory(&MakeUserPopupCell);
}

void SendPopupPicked(CBCGPGridItem* pItem, DWORD_PTR userData) {
  CBCGPGridCtrl* grid = pItem ? pItem->GetOwnerList() : nullptr;
  if (!grid || !grid->GetSafeHwnd()) return;
  // The owner is preferred because it may differ from the parent window; without either, nothing
  // is sent.
  CWnd* target = grid->GetOwner() ? grid->GetOwner() : grid->GetParent();
  if (!target) return;
  GridPopupPickedRecord message;
  message.cell.pItem = pItem;
  message.cell.nRow = pItem->GetParentRow() ? pItem->GetParentRow()->GetRowId() : -1;
  message.cell.nColumn = pItem->GetColumnId();
  message.userData = userData;
  // SendMessage returns only after the handler has run, which is why a record on the stack is
  // enough. A handler that needs the data later must copy it. An item without a parent row is
  // reported with row -1.
  target->SendMessage(UM_GRID_POPUP_PICKED, static_cast<WPARAM>(grid->GetDlgCtrlID()),
                      reinterpret_cast<LPARAM>(&message));
}

CGridPopupDlgItemUserDlg::CGridPopupDlgItemUserDlg() = default;

CGridPopupDlgItemUserDlg::CGridPopupDlgItemUserDlg(CString value, CRuntimeClass* pDlgClass, UINT nIDTemplate,
                                                   int nResize)
    : CBCGPGridPopupDlgItem(value, pDlgClass, nIDTemplate, nResize, FALSE) {}

CGridPopupDlgItemUserDlg::~CGridPopupDlgItemUserDlg() = default;

void CGridPopupDlgItemUserDlg::SetPopupOptions(BOOL bShowAdd, BOOL bShowManage, CEditPopupDlg::CommandFn fnCommand) {
  m_bShowAdd = bShowAdd;
  m_bShowManage = bShowManage;
  m_fnCommand = std::move(fnCommand);
}

void CGridPopupDlgItemUserDlg::SetPopupMap(const GridTableMap* rows) {
  if (rows)
    m_mapRows = *rows;
  else
    m_mapRows.clear();
  m_mapPickedRow.clear();
}

void CGridPopupDlgItemUserDlg::SetPopupOffset(int x, int y) {
  m_nOffsetX = x;
  m_nOffsetY = y;
  m_bOffset = TRUE;
}

// After SetPopupOffset(10, 5) the result is (6, 5); when no offset was set it is (-4, 0).
CPoint CGridPopupDlgItemUserDlg::GetPopupOffset() const {
  // The pop-up's left edge is 4 pixels left of the cell's, then the page's offset.
  return m_bOffset ? CPoint(m_nOffsetX - 4, m_nOffsetY) : CPoint(-4, 0);
}

void CGridPopupDlgItemUserDlg::OnDrawValue(CDC* pDC, CRect rect) {
  CBCGPGridPopupDlgItem::OnDrawValue(pDC, rect);
  loom::grid::DrawPopupButtonArea(*this, pDC, rect);
}

BOOL CGridPopupDlgItemUserDlg::OnClickValue(UINT uiMsg, CPoint point) {
  // The button area gets the message first, and the base class sees only what that area did not
  // take.
  if (loom::grid::ClickPopupButtonArea(*this, m_rectButton, uiMsg, point)) return TRUE;
  return CBCGPGridPopupDlgItem::OnClickValue(uiMsg, point);
}

BOOL CGridPopupDlgItemUserDlg::OnSetCursor() const {
  if (GetInPlaceWnd()) return FALSE;
  if (loom::grid::SetPopupButtonAreaCursor(*this, m_rectButton)) return TRUE;
  return CBCGPGridPopupDlgItem::OnSetCursor();
}

void CGridPopupDlgItemUserDlg::OnPosSizeChanged(CRect rectOld) {
  CBCGPGridPopupDlgItem::OnPosSizeChanged(rectOld);
  // Kept for OnClickValue and OnSetCursor, so it has to follow every change of the cell's position
  // or size.
  m_rectButton = loom::grid::PopupButtonArea(*this);
}

void CGridPopupDlgItemUserDlg::OnBeforeShowPopupDlg(CBCGPDialog* pDlg) {
  auto* dlg = dynamic_cast<CEditPopupDlg*>(pDlg);
  if (!dlg) return;
  dlg->SetCandidates(m_bLoadRows, m_mapRows, m_bShowAdd, m_bShowManage, m_fnCommand);
  // The callback captures the cell, so it must not run after the cell is destroyed. It copies the
  // row's cells, which lets m_mapPickedRow outlive the pop-up.
  dlg->m_fnOnClose = [this](GridRowMap& cells, CString&) { m_mapPickedRow = cells; };
  // An empty name means the page set none, and the pop-up keeps the table name or field it already
  // has.
  if (!m_strPopupName.IsEmpty()) dlg->m_strPopupName = m_strPopupName;
  if (!m_strShowField.IsEmpty()) dlg->m_strShowField = m_strShowField;
  if (!m_strKeyField.IsEmpty()) dlg->m_strKeyField = m_strKeyField;
  if (!m_strFilterField.IsEmpty()) dlg->SetFilterField(m_strFilterField);
  // The assignment also happens when the page set no provider, in which case the pop-up's own is
  // replaced by an empty one.
  if (TakesRowProvider(dlg)) dlg->m_fnRowProvider = m_fnRowProvider;
}

void CGridPopupDlgItemUserDlg::ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) {
  // The text must be taken before the base class stores the new value, or the comparison below
  // would find no difference. If the cell shows "A12" and "A12" is picked again, both texts match
  // and SetItemChanged is called here.
  const CString before = FormatItem();
  CBCGPGridPopupDlgItem::ClosePopupDlg(lpszEditValue, bOK, dwUserData);
  if (!bOK) return;
  Redraw();
  // The library tells of a changed value only; the page hears of every accepted pick.
  if (FormatItem() == before) SetItemChanged();
  SendPopupPicked(this, dwUserData);
}
