// Buttons: push, default, check, three-state, radio, group box, owner-drawn.
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "Controls.h"
#include "Controls_p.h"
#include "GdiQt.h"

// Puts Win32 button styles and messages on top of Qt button widgets. CreateButtonWidget picks the
// widget from the type bits of the style and pairs it with a ButtonAdapter; CButton's methods send
// BM_ messages, which the adapter answers from the live widget. Clicks go the other way, from Qt's
// clicked signal to the parent as BN_CLICKED. Radio buttons find their group through a property on
// the parent widget, so grouping depends on the order in which the controls are created.
IMPLEMENT_DYNAMIC(CButton, CWnd)

namespace loom::ui {

namespace {

// Dynamic property on the parent widget; holds the QButtonGroup that still takes new radios, as a
// void pointer.
constexpr char kOpenRadioGroup[] = "loomOpenRadioGroup";
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// The type is a number in the low bits, not a set of flags, so it is masked and compared whole.
bool IsRadio(DWORD style) {
  const DWORD t = style & BS_TYPEMASK;
  return t == BS_RADIOBUTTON || t == BS_AUTORADIOBUTTON;
}
bool IsCheck(DWORD style) {
  const DWORD t = style & BS_TYPEMASK;
  return t == BS_CHECKBOX || t == BS_AUTOCHECKBOX || t == BS_3STATE || t == BS_AUTO3STATE;
}

// The radio buttons of one group (from a WS_GROUP control to the next)
// exclude each other.
QButtonGroup* RadioGroupFor(QWidget* parent, DWORD style) {
  // With no parent there is nowhere to keep the property; the caller then leaves the radio
  // ungrouped.
  if (!parent) return nullptr;
  auto* open = static_cast<QButtonGroup*>(parent->property(kOpenRadioGroup).value<void*>());
  // Radios created as A (WS_GROUP), B, C (WS_GROUP), D give the groups A+B and C+D. The earlier
  // group is a child of the parent widget, so it lives on and keeps A and B exclusive after the
  // property moves to the next one.
  if (!open || (style & WS_GROUP)) {
    open = new QButtonGroup(parent);
    open->setExclusive(true);
    parent->setProperty(kOpenRadioGroup, QVariant::fromValue(static_cast<void*>(open)));
  }
  return open;
}

// Owner-drawn: the parent (or the button object, by reflection) draws.
class OwnerDrawButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    WndState* s = StateOfWidget(this);
    QPainter painter(this);
    // Without a window object nobody can draw, and the button stays blank.
    if (!s || !s->wnd) return;
    UINT state = 0;
    if (isDown()) state |= ODS_SELECTED;
    if (hasFocus()) state |= ODS_FOCUS;
    if (!isEnabled()) state |= ODS_DISABLED;
    if (isDefault()) state |= ODS_DEFAULT;
    if (underMouse()) state |= ODS_HOTLIGHT;
    // A button has no items, so item number and item data are both 0.
    DrawThroughParent(*s, painter, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, rect(), 0);
  }
};

// An automatic three-state box goes unchecked -> checked -> indeterminate -> unchecked.
class AutoThreeStateBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // Qt's own tristate order is unchecked, partially checked, checked, so the step is replaced
  // here.
  void nextCheckState() override {
    switch (checkState()) {
      case Qt::Unchecked:
        setCheckState(Qt::Checked);
        break;
      case Qt::Checked:
        setCheckState(Qt::PartiallyChecked);
        break;
      default:
        setCheckState(Qt::Unchecked);
        break;
    }
  }
};

// Keeps no state of its own. A group box is not a QAbstractButton, so Handle declines its
// messages, while Text and SetText treat it separately.
class ButtonAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
    auto* b = qobject_cast<QAbstractButton*>(s.widget);
    if (!b) return false;
    switch (message) {
      case BM_GETCHECK:
        // Check boxes are asked first because isChecked() is also true for a partially checked box
        // and could not tell the two apart.
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
          result = c->checkState() == Qt::Checked            ? BST_CHECKED
                   : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                             : BST_UNCHECKED;
        } else {
          result = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        }
        return true;
      case BM_SETCHECK: {
        const int check = static_cast<int>(wParam);
        if (auto* c = qobject_cast<QCheckBox*>(b)) {
          c->setCheckState(check == BST_CHECKED         ? Qt::Checked
                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
        } else if (QButtonGroup* g = b->group()) {
          // The program may clear every radio of a group.
          g->setExclusive(false);
          b->setChecked(check == BST_CHECKED);
          // Back on, so that the user's next click again clears the radio checked before it. While
          // it is on, Qt refuses to uncheck the group's checked radio.
          g->setExclusive(true);
        } else {
          b->setChecked(check == BST_CHECKED);
        }
        result = 0;
        return true;
      }
      case BM_GETSTATE: {
        LRESULT r = 0;
        if (b->isChecked()) r |= BST_CHECKED;
        if (b->isDown()) r |= BST_PUSHED;
        if (b->hasFocus()) r |= BST_FOCUS;
        result = r;
        return true;
      }
      // Changes only the pressed look; setDown() emits no click, so the parent hears nothing.
      case BM_SETSTATE:
        b->setDown(wParam != 0);
        result = 0;
        return true;
      // Runs the same path as a mouse click, so the parent gets BN_CLICKED before this returns. A
      // disabled button ignores it.
      case BM_CLICK:
        b->click();
        result = 0;
        return true;
      default:
        return false;
    }
  }
  QString Text(const WndState& s) const override {
    if (auto* b = qobject_cast<QAbstractButton*>(s.widget)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(s.widget)) return g->title();
    return s.text;
  }
  void SetText(WndState& s, const QString& text) override {
    if (auto* b = qobject_cast<QAbstractButton*>(s.widget)) b->setText(text);
    if (auto* g = qobject_cast<QGroupBox*>(s.widget)) g->setTitle(text);
    // Kept in step with the widget, as Text falls back on it when the widget is of neither kind.
    s.text = text;
  }
  // Focus changes are reported only to parents that asked with the style bit; clicks are reported
  // without it.
  void FocusChanged(WndState& s, bool in) override {
    if (s.style & 0x4000 /* BS_NOTIFY */) NotifyParent(s, in ? BN_SETFOCUS : BN_KILLFOCUS);
  }
};

}  // namespace

// Types are tried from the most special to the plainest, so a type that no test knows becomes a
// push button.
CreatedControl CreateButtonWidget(const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  c.adapter = std::make_unique<ButtonAdapter>();
  const DWORD type = style & BS_TYPEMASK;
  QAbstractButton* button = nullptr;
  // Returns early: a group box has no clicked signal and takes no focus, so the shared setup at
  // the end does not apply.
  if (type == BS_GROUPBOX) {
    auto* g = new QGroupBox(text, parent);
    g->setFocusPolicy(Qt::NoFocus);
    g->lower();  // the controls inside are its siblings and stay above it
    c.widget = g;
    return c;
  }
  if (type == BS_OWNERDRAW) {
    button = new OwnerDrawButton(text, parent);
  } else if (IsCheck(style)) {
    auto* box = type == BS_AUTO3STATE ? new AutoThreeStateBox(text, parent) : new QCheckBox(text, parent);
    box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
    button = box;
  } else if (IsRadio(style)) {
    auto* radio = new QRadioButton(text, parent);
    // Qt's auto-exclusion would treat ungrouped sibling radios as one set; here only WS_GROUP
    // decides.
    radio->setAutoExclusive(false);
    if (QButtonGroup* g = RadioGroupFor(parent, style)) g->addButton(radio);
    button = radio;
  } else {
    auto* push = new QPushButton(text, parent);
    // In a dialog Qt would otherwise make a push button the default as soon as it gets the focus.
    push->setAutoDefault(false);
    push->setDefault(type == BS_DEFPUSHBUTTON);
    if (style & BS_PUSHLIKE) push->setCheckable(true);
    button = push;
  }
  button->setFocusPolicy((style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // The state is looked up at each click, because the window object may be gone while the widget
  // still exists. setChecked() does not emit clicked, so BM_SETCHECK sends no BN_CLICKED.
  QObject::connect(button, &QAbstractButton::clicked, button, [button] {
    if (WndState* s = StateOfWidget(button); s && s->wnd) NotifyParent(*s, BN_CLICKED);
  });
  c.widget = button;
  return c;
}

// A control with WS_GROUP ends the radio group before it.
void EndRadioGroup(QWidget* parent) {
  // Only forgets the group; its radios stay exclusive. The next radio under this parent opens a
  // new group even without WS_GROUP.
  if (parent) parent->setProperty(kOpenRadioGroup, QVariant());
}

}  // namespace loom::ui

using loom::ui::ControlClass;

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::Button, lpszCaption, dwStyle, 0, rect, pParentWnd, nID);
}

int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight); }
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
// Replaces the whole low word, so pass the complete button style and not just the bits to change.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
  ModifyStyle(0xFFFF, nStyle & 0xFFFF);
  if (bRedraw) Invalidate();
}
void CButton::Click() { SendMessage(BM_CLICK); }

// The icon takes the image's own size, so the bitmap is not scaled down. A null image clears the
// icon. The former bitmap is not tracked, so the result is null in every case.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  auto* b = qobject_cast<QAbstractButton*>(GetWidget());
  if (!b) return nullptr;
  CBitmap* bitmap = CBitmap::FromHandle(hBitmap);
  const QImage image = bitmap ? BitmapImage(*bitmap) : QImage();
  b->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
  b->setIconSize(image.size());
  return nullptr;
}

// Empty by default; owner-drawn classes override it and are reached through OnReflectDrawItem,
// which reports the item as drawn either way.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CButton::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  return TRUE;
}
