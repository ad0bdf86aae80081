// Which widget each window class makes.
#include <QWidget>

#include "Controls_p.h"

namespace loom::ui {

// Maps window class names to control kinds and builds the Qt widget and adapter pair for each
// kind. Names match without regard to case, and an unknown name becomes ControlClass::Window, so
// it ends as a plain window. CreateControlWidget picks the creator by kind, closes a running radio
// group beforehand when the style asks for it, and afterwards fits the focus policy to WS_TABSTOP.
ControlClass ControlClassFromName(const CString& className) {
  const QString n = ToQt(className).toLower();
  if (n == u"button") return ControlClass::Button;
  if (n == u"edit") return ControlClass::Edit;
  if (n == u"static") return ControlClass::Static;
  if (n == u"combobox" || n == u"comboboxex32") return ControlClass::ComboBox;
  if (n == u"listbox") return ControlClass::ListBox;
  if (n == u"scrollbar") return ControlClass::ScrollBar;
  if (n == u"systabcontrol32") return ControlClass::TabControl;
  if (n == u"sysdatetimepick32") return ControlClass::DateTimePicker;
  if (n == u"sysmonthcal32") return ControlClass::MonthCalendar;
  if (n == u"msctls_updown32") return ControlClass::Spin;
  if (n == u"msctls_progress32") return ControlClass::Progress;
  if (n == u"systreeview32") return ControlClass::TreeView;
  if (n == u"syslistview32") return ControlClass::ListView;
  // A prefix match, so names with a version suffix such as RichEdit20W are accepted too.
  if (n.startsWith(u"richedit")) return ControlClass::RichEdit;
  return ControlClass::Window;
}

namespace {

// A window that draws itself: plain windows, dialogs and their pages.
class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
  }
};

class WindowAdapter : public ControlAdapter {};

}  // namespace

CreatedControl CreateWindowWidget(DWORD style, QWidget* parent) {
  (void)style;
  CreatedControl c;
  c.widget = new WindowWidget(parent);
  c.adapter = std::make_unique<WindowAdapter>();
  return c;
}

CreatedControl CreateControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  // The button type is a number in the masked bits, not a set of flags: BS_GROUPBOX (7) also
  // contains the bit of BS_RADIOBUTTON (4), so compare the whole value.
  const bool radio = cls == ControlClass::Button &&
                     ((style & BS_TYPEMASK) == BS_RADIOBUTTON || (style & BS_TYPEMASK) == BS_AUTORADIOBUTTON);
  // Must run before the control is made. Radio buttons are skipped here, and CreateButtonWidget
  // gets their style.
  if (!radio && (style & WS_GROUP)) EndRadioGroup(parent);
  switch (cls) {
    case ControlClass::Button:
      c = CreateButtonWidget(text, style, parent);
      break;
    case ControlClass::Edit:
      c = CreateEditWidget(text, style, parent);
      break;
    case ControlClass::Static:
      c = CreateStaticWidget(text, style, parent);
      break;
    case ControlClass::ComboBox:
      c = CreateComboWidget(style, parent);
      break;
    case ControlClass::ListBox:
      c = CreateListWidget(style, parent);
      break;
    case ControlClass::ScrollBar:
      c = CreateScrollBarWidget(style, parent);
      break;
    case ControlClass::Window:
    case ControlClass::NumberOfClasses:
      c = CreateWindowWidget(style, parent);
      break;
    default:
      c = CreateCommonControlWidget(cls, text, style, parent);
      break;
  }
  // Only a widget that takes no focus at all is raised; other policies stay as the creator set
  // them.
  if (c.widget && (style & WS_TABSTOP) && c.widget->focusPolicy() == Qt::NoFocus) {
    c.widget->setFocusPolicy(Qt::StrongFocus);
  }
  if (c.widget && cls != ControlClass::Window && !(style & WS_TABSTOP) && cls != ControlClass::Static) {
    // Controls outside the tab order still take focus by click.
    if (c.widget->focusPolicy() == Qt::StrongFocus) c.widget->setFocusPolicy(Qt::ClickFocus);
  }
  return c;
}

}  // namespace loom::ui
