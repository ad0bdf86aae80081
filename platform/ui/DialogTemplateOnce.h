// Registering a dialog's template when the dialog is first made. Apart from DialogTemplate.h,
// which every window includes, so that only the dialogs' own units read it.
#pragma once

#include "DialogTemplate.h"

namespace loom::ui {

// Keeps the template unless one is registered under its id already, which then stays; TRUE when
// this one was kept.
bool RegisterDialogTemplateOnce(DialogTemplate dialogTemplate);

}  // namespace loom::ui
