/*
 * Fills a note combo with its first remembered text, and later trims the entry and has the combo
 * remember it.
 */
#include "RememberedNote.h"

void OpenRememberedNote(CPinYinComboBox& combo, CWnd* owner, int dialogId, int controlId) {
  combo.BindUserTexts(owner, dialogId, controlId, -1);
  CString first;
  if (combo.GetItemCount() > 0) combo.GetItemText(0, first);
  combo.SetWindowText(first);
  combo.SetFocus();
}

CString TakeRememberedNote(CPinYinComboBox& combo) {
  CString text;
  combo.GetWindowText(text);
  text.Trim();
  // RememberText takes no argument, so the trimmed text has to be in the combo first.
  combo.SetWindowText(text);
  if (!text.IsEmpty()) combo.RememberText();
  return text;
}
