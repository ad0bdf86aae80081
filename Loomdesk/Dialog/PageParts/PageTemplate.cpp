/*
 * Fills the shared font settings into a page's template and passes the registration's result on to
 * the caller.
 */
#include "PageTemplate.h"

#include <utility>

#include "DialogTemplateOnce.h"

bool RegisterPageTemplateOnce(UINT id, int cx, int cy, std::vector<loom::ui::DialogControl> controls,
                              const CString& caption, DWORD style) {
  return loom::ui::RegisterDialogTemplateOnce({id, caption, cx, cy, style, 0, u"MS Shell Dlg", 9, std::move(controls)});
}
