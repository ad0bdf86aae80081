// The note edit of the small order dialogs: a pinyin combo offering the user's earlier texts of
// that input, opened with the newest one and remembering what was finally entered.
#pragma once

#include "CString.h"
#include "PinYinComboBox.h"

// Binds the combo to the remembered texts of (dialog, control), puts the first one into it (empty
// when none) and gives it the focus.
void OpenRememberedNote(CPinYinComboBox& combo, CWnd* owner, int dialogId, int controlId);
// The combo's text trimmed of white space at both ends, written back; remembered when not empty.
CString TakeRememberedNote(CPinYinComboBox& combo);
