// The dialog templates of the pages and their pop-ups: the pages' font (MS Shell Dlg, 9 points),
// no extended style, and what each page gives itself.
#pragma once

#include <vector>

#include "DialogTemplate.h"

// Keeps the template of `id` (caption, client size in dialog units, style and controls) unless
// one is registered under the id already.
void RegisterPageDialogTemplate(UINT id, const CString& caption, int cx, int cy, DWORD style,
                                std::vector<loom::ui::DialogControl> controls);
