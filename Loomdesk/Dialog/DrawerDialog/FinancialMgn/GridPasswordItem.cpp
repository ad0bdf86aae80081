/*
 * Keeps the typed text in m_strSecret while the base item's value holds only the mask or nothing,
 * so code that reads the item's value gets no password. Both the page's SetValue and the editor's
 * OnUpdateValue end in SetSecret, which keeps the two in step.
 */
#include "GridPasswordItem.h"

#include "Controls.h"
#include "GridRowCell.h"
#include "Variant.h"

CGridPasswordItem::CGridPasswordItem() : CBCGPGridItem(_variant_t(CString())) {}

void CGridPasswordItem::SetSecret(const CString& text, BOOL bRedraw) {
  m_strSecret = text;
  CBCGPGridItem::SetValue(_variant_t(text.IsEmpty() ? CString() : CString(kGridSecretMask)), bRedraw);
}

BOOL CGridPasswordItem::SetValue(const _variant_t& varValue, BOOL bRedraw) {
  SetSecret(loom::bcg::VariantToText(varValue), bRedraw);
  return TRUE;
}

CString CGridPasswordItem::FormatItem() { return m_strSecret.IsEmpty() ? CString() : CString(kGridSecretMask); }

BOOL CGridPasswordItem::OnUpdateValue() {
  if (!IsInPlaceEditing()) return TRUE;
  const CString text = GetEditText();
  // An editor closed without a change must not mark the item as changed.
  if (text == m_strSecret) return TRUE;
  SetSecret(text, TRUE);
  SetItemChanged();
  return TRUE;
}

CWnd* CGridPasswordItem::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
  CWnd* editor = CBCGPGridItem::CreateInPlaceEdit(rectEdit, bDefaultFormat);
  if (auto* edit = dynamic_cast<CEdit*>(editor)) {
    edit->ModifyStyle(0, ES_PASSWORD);
    edit->SetWindowText(m_strSecret.GetString());
  }
  return editor;
}
