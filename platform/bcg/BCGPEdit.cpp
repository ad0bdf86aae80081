#include "BCGPEdit.h"

IMPLEMENT_DYNAMIC(CBCGPEdit, CEdit)

BOOL CBCGPEdit::IsDrawPrompt() {
  if (!m_strErrorMessage.IsEmpty()) return TRUE;
  if (m_strPrompt.IsEmpty() || !GetSafeHwnd()) return FALSE;
  CString text;
  GetWindowText(text);
  return text.IsEmpty() ? TRUE : FALSE;
}
