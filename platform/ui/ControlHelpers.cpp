// What the controls share: owner drawing through the parent, the item
// delegate, quiet changes, text and parameter helpers, scroll codes.
#include <QAbstractSlider>
#include <QPainter>

#include "Controls_p.h"
#include "Gdi.h"
#include "GdiQt.h"

namespace loom::ui {

// Gathers the helpers that the control adapters share. Owner drawing and measuring send
// WM_DRAWITEM and WM_MEASUREITEM to the parent window, and ItemDelegate calls them when Qt paints
// or sizes an item. Quietly and IsQuiet share a property on the control that lets signal handlers
// tell program changes from user actions. The rest searches item texts, copies text through
// message buffers and translates scroll actions. DrawThroughParent returns false without painting
// if the control has no parent window.
bool DrawThroughParent(const WndState& state, QPainter& painter, UINT ctlType, UINT itemID, UINT itemAction,
                       UINT itemState, const QRect& itemRect, ULONG_PTR itemData) {
  CWnd* parent = state.wnd ? state.wnd->GetParent() : nullptr;
  if (!parent) return false;
  painter.save();
  {
    // The inner block ends the CDC before the painter is restored, so whatever the parent changed
    // through it is undone last.
    CDC dc(&painter);
    DRAWITEMSTRUCT dis{ctlType,   state.id,   itemID,          itemAction,
                       itemState, state.hwnd, dc.GetSafeHdc(), RectFromQRect(itemRect),
                       itemData};
    parent->SendMessage(WM_DRAWITEM, state.id, reinterpret_cast<LPARAM>(&dis));
  }
  painter.restore();
  return true;
}

// The fallback is preset as itemHeight, so a parent that ignores the message leaves it in place; a
// height of 0 also gives the fallback.
int MeasureThroughParent(const WndState& state, UINT ctlType, UINT itemID, ULONG_PTR itemData, int fallback) {
  CWnd* parent = state.wnd ? state.wnd->GetParent() : nullptr;
  if (!parent) return fallback;
  MEASUREITEMSTRUCT mis{ctlType, state.id, itemID, 0, static_cast<UINT>(fallback), itemData};
  parent->SendMessage(WM_MEASUREITEM, state.id, reinterpret_cast<LPARAM>(&mis));
  return mis.itemHeight > 0 ? static_cast<int>(mis.itemHeight) : fallback;
}

ItemDelegate::ItemDelegate(QWidget* control, UINT ctlType, bool ownerDraw)
    : QStyledItemDelegate(control), m_control(control), m_ctlType(ctlType), m_ownerDraw(ownerDraw) {}

// Caches the answer in m_height, including the fallback of 16. While the control has no window
// yet, nothing is cached and the next call asks again.
int ItemDelegate::ItemHeight() const {
  if (m_height <= 0 && m_ownerDraw) {
    // Fixed-height owner drawing: the parent says the height once.
    if (WndState* s = StateOfWidget(m_control); s && s->wnd) m_height = MeasureThroughParent(*s, m_ctlType, 0, 0, 16);
  }
  return m_height;
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  WndState* s = StateOfWidget(m_control);
  if (!m_ownerDraw || !s || !s->wnd) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  UINT itemState = 0;
  if (option.state & QStyle::State_Selected) itemState |= ODS_SELECTED;
  if (option.state & QStyle::State_HasFocus) itemState |= ODS_FOCUS;
  if (!(option.state & QStyle::State_Enabled)) itemState |= ODS_DISABLED;
  const ULONG_PTR data = index.data(kItemDataRole).value<quint64>();
  DrawThroughParent(*s, *painter, m_ctlType, static_cast<UINT>(index.row()), ODA_DRAWENTIRE, itemState, option.rect,
                    data);
}

QSize ItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // A height of 0 or less means none was set, and the style's own height stays.
  if (int h = ItemHeight(); h > 0) size.setHeight(h);
  return size;
}

// Searches every row once, starting behind "after" and wrapping round. With count 5 and after 3
// the order is 4, 0, 1, 2, 3, so the starting row itself is tried last. An "after" outside the
// list starts at row 0.
int FindItemText(int count, const std::function<QString(int)>& textAt, int after, const QString& what, bool exact) {
  if (count <= 0) return -1;
  const int start = (after < 0 || after >= count) ? 0 : after + 1;
  for (int n = 0; n < count; ++n) {
    const int i = (start + n) % count;
    const QString t = textAt(i);
    if (exact ? t.compare(what, Qt::CaseInsensitive) == 0 : t.startsWith(what, Qt::CaseInsensitive)) return i;
  }
  return -1;
}

void Quietly(QObject* control, const std::function<void()>& change) {
  // Restoring the old value instead of false keeps an outer Quietly in force when calls nest.
  const bool old = IsQuiet(control);
  control->setProperty("loomQuiet", true);
  change();
  control->setProperty("loomQuiet", old);
}

bool IsQuiet(const QObject* control) { return control->property("loomQuiet").toBool(); }

// Does no bounds check: the buffer must hold text.size() + 1 UTF-16 units. The returned length
// leaves out the terminator.
LRESULT CopyTextOut(const QString& text, LPARAM buffer) {
  auto* out = reinterpret_cast<char16_t*>(buffer);
  std::copy(text.utf16(), text.utf16() + text.size(), out);
  out[text.size()] = 0;
  return text.size();
}

CString ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index) {
  const int n = static_cast<int>(control.SendMessage(lengthMessage, IndexParam(index)));
  // A negative length is the error answer for a bad index.
  if (n < 0) return CString();
  CString text;
  // One extra unit for the terminator that the text message writes; ReleaseBuffer then cuts the
  // string back to n.
  control.SendMessage(textMessage, IndexParam(index), reinterpret_cast<LPARAM>(text.GetBufferSetLength(n + 1)));
  text.ReleaseBuffer(n);
  return text;
}

UINT ScrollCodeOf(int sliderAction) {
  switch (sliderAction) {
    case QAbstractSlider::SliderSingleStepAdd:
      return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub:
      return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd:
      return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub:
      return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum:
      return SB_TOP;
    case QAbstractSlider::SliderToMaximum:
      return SB_BOTTOM;
    case QAbstractSlider::SliderMove:
      return SB_THUMBTRACK;
    default:
      return static_cast<UINT>(-1);
  }
}

// Drops single ampersands and turns a double one into one: "&Save && Exit" becomes "Save & Exit".
// A lone ampersand at the end vanishes.
QString StripMnemonic(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        out += u'&';
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

}  // namespace loom::ui
