// The common controls: tab, date-time picker, month calendar, spin,
// progress, tree, list view and rich edit.
#include <QWidget>

#include "Controls_p.h"

namespace loom::ui {

CreatedControl CreateCommonControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent) {
  (void)cls, (void)text;
  return CreateWindowWidget(style, parent);
}

std::unique_ptr<CWnd> MakeCommonControlStandIn(ControlClass cls) {
  (void)cls;
  return std::make_unique<CWnd>();
}

}  // namespace loom::ui
