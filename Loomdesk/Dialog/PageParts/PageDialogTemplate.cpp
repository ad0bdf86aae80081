/*
 * Combines the caller's caption, size, style and controls with the fixed font settings and
 * registers them as a dialog template.
 */
#include "PageDialogTemplate.h"

#include <utility>

#include "DialogTemplateOnce.h"

void RegisterPageDialogTemplate(UINT id, const CString& caption, int cx, int cy, DWORD style,
                                std::vector<loom::ui::DialogControl> controls) {
  loom::ui::RegisterDialogTemplateOnce(
      {id, caption, cx, cy, style, 0, CString(u"MS Shell Dlg"), 9, std::move(controls)});
}
