// The common controls: which widget and which stand-in object each class makes.
// Each control family lives in the file named for its class (TabCtrl.cpp ...).
#include "ControlsEx.h"
#include "Controls_p.h"

namespace loom::ui {

// Two switches over the same ControlClass values, which must stay in step: the first has the
// matching builder make the Qt widget with its adapter, the second makes the window object that
// stands for such a control. A class without a case gets a plain window widget and a plain CWnd.
// Only the rich edit takes its text here.
CreatedControl CreateCommonControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent) {
  switch (cls) {
    case ControlClass::TabControl:
      return CreateTabWidget(style, parent);
    case ControlClass::DateTimePicker:
      return CreateDateTimeWidget(style, parent);
    case ControlClass::MonthCalendar:
      return CreateMonthCalendarWidget(parent);
    case ControlClass::Spin:
      return CreateSpinWidget(style, parent);
    case ControlClass::Progress:
      return CreateProgressWidget(style, parent);
    case ControlClass::TreeView:
      return CreateTreeWidget(style, parent);
    case ControlClass::ListView:
      return CreateListViewWidget(style, parent);
    case ControlClass::RichEdit:
      return CreateRichEditWidget(text, style, parent);
    default:
      return CreateWindowWidget(style, parent);
  }
}

// The caller owns the object. Its type has to fit the widget made for the same class, since its
// methods send that control's messages; a new control therefore needs a case in both switches.
std::unique_ptr<CWnd> MakeCommonControlStandIn(ControlClass cls) {
  switch (cls) {
    case ControlClass::TabControl:
      return std::make_unique<CTabCtrl>();
    case ControlClass::DateTimePicker:
      return std::make_unique<CDateTimeCtrl>();
    case ControlClass::MonthCalendar:
      return std::make_unique<CMonthCalCtrl>();
    case ControlClass::Spin:
      return std::make_unique<CSpinButtonCtrl>();
    case ControlClass::Progress:
      return std::make_unique<CProgressCtrl>();
    case ControlClass::TreeView:
      return std::make_unique<CTreeCtrl>();
    case ControlClass::ListView:
      return std::make_unique<CListCtrl>();
    case ControlClass::RichEdit:
      return std::make_unique<CRichEditCtrl>();
    default:
      return std::make_unique<CWnd>();
  }
}

}  // namespace loom::ui
