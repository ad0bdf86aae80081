/*
 * Keeps a numeric edit well-formed while typing: OnChar lets the base edit insert the character,
 * then tests the whole resulting text with IsAcceptable and restores the earlier text and
 * selection if it fails.
 */
#include "EditDoubleNum.h"

IMPLEMENT_DYNAMIC(CEditDoubleNum, CEdit)
IMPLEMENT_DYNAMIC(CSpinBuddyBtn, CSpinButtonCtrl)

BEGIN_MESSAGE_MAP(CEditDoubleNum, CEdit)
  ON_WM_CHAR()
END_MESSAGE_MAP()

BOOL CEditDoubleNum::IsAcceptable(const CString& text) const {
  if (text.GetLength() > m_nMaxLength) return FALSE;
  const int point = text.Find(u'.');
  if (point < 0) return TRUE;
  if (m_nDecimals <= 0 || point == 0 || text.Find(u'.', point + 1) >= 0) return FALSE;
  int decimals = 0;
  for (int i = point + 1; i < text.GetLength(); ++i)
    if (text[i] >= u'0' && text[i] <= u'9') ++decimals;
  // With m_nDecimals 2, "1.25" passes and "1.255" fails.
  return decimals <= m_nDecimals ? TRUE : FALSE;
}

void CEditDoubleNum::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  const bool allowed =
      (nChar >= '0' && nChar <= '9') || nChar == '+' || nChar == '-' || nChar == '.' || nChar == VK_BACK;
  if (!allowed) return;
  CString before;
  GetWindowText(before);
  int selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  CEdit::OnChar(nChar, nRepCnt, nFlags);
  CString after;
  GetWindowText(after);
  // Backspace is exempt, so a text that is already too long can still be shortened.
  if (nChar != VK_BACK && !IsAcceptable(after)) {
    SetWindowText(before);  // the keystroke is undone
    SetSel(selStart, selEnd);
  }
}
