// The template of a page's dialog in the pages' font ("MS Shell Dlg", 9 points), registered when
// the dialog is first made: a child page without a caption unless a caption and style are given.
#pragma once

#include <vector>

#include "DialogTemplate.h"

// Keeps the template unless one is registered under its id already; TRUE when this one was kept.
bool RegisterPageTemplateOnce(UINT id, int cx, int cy, std::vector<loom::ui::DialogControl> controls,
                              const CString& caption = CString(), DWORD style = loom::ui::kChildDialogStyle);
