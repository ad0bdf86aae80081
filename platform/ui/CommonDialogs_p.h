// Qt's side of the file and folder dialogs, shared with the window-layer tests.
#pragma once

#include "CString.h"

class QFileDialog;

namespace loom::ui {

// Qt's own dialog (which speaks the program's language) with the file list's sizes and dates
// in that language too, and the filters of "Desc|*.a;*.b|Desc2|*.*||", each listed by its
// description as the caller wrote it.
void DressFileDialog(QFileDialog& dialog, const CString& filter);

}  // namespace loom::ui
