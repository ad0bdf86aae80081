// Internal: widget makers of the control classes and owner drawing through
// the parent. Not for use outside platform/ui.
#pragma once

#include <QStyledItemDelegate>
#include <functional>

#include "WndState_p.h"

class QPainter;

namespace loom::ui {

CreatedControl CreateWindowWidget(DWORD style, QWidget* parent);
CreatedControl CreateButtonWidget(const QString& text, DWORD style, QWidget* parent);
CreatedControl CreateEditWidget(const QString& text, DWORD style, QWidget* parent);
CreatedControl CreateStaticWidget(const QString& text, DWORD style, QWidget* parent);
CreatedControl CreateComboWidget(DWORD style, QWidget* parent);
CreatedControl CreateListWidget(DWORD style, QWidget* parent);
CreatedControl CreateScrollBarWidget(DWORD style, QWidget* parent);
CreatedControl CreateCommonControlWidget(ControlClass cls, const QString& text, DWORD style, QWidget* parent);
// The common controls, one family per file.
CreatedControl CreateTabWidget(DWORD style, QWidget* parent);
CreatedControl CreateDateTimeWidget(DWORD style, QWidget* parent);
CreatedControl CreateMonthCalendarWidget(QWidget* parent);
CreatedControl CreateSpinWidget(DWORD style, QWidget* parent);
CreatedControl CreateProgressWidget(DWORD style, QWidget* parent);
CreatedControl CreateTreeWidget(DWORD style, QWidget* parent);
CreatedControl CreateListViewWidget(DWORD style, QWidget* parent);
CreatedControl CreateRichEditWidget(const QString& text, DWORD style, QWidget* parent);

// The stand-in object of a template control of a common-control class.
std::unique_ptr<CWnd> MakeCommonControlStandIn(ControlClass cls);

// A control with WS_GROUP ends the open radio group of its parent.
void EndRadioGroup(QWidget* parent);

// Sends WM_DRAWITEM for one item of an owner-drawn control to its parent,
// with a DC over the painter; false when the control has no parent.
bool DrawThroughParent(const WndState& state, QPainter& painter, UINT ctlType, UINT itemID, UINT itemAction,
                       UINT itemState, const QRect& itemRect, ULONG_PTR itemData);
// Asks the parent (WM_MEASUREITEM) for the height of an item; fallback when
// nobody answers.
int MeasureThroughParent(const WndState& state, UINT ctlType, UINT itemID, ULONG_PTR itemData, int fallback);

// The item delegate of list and combo boxes: owner drawing through the
// parent, and a fixed item height when one is set.
class ItemDelegate : public QStyledItemDelegate {
 public:
  // control: the list or combo widget whose window owns the items.
  ItemDelegate(QWidget* control, UINT ctlType, bool ownerDraw);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void SetItemHeight(int height) { m_height = height; }
  int ItemHeight() const;
  bool OwnerDraw() const { return m_ownerDraw; }

 private:
  QWidget* m_control;  // not owned (the delegate's parent)
  UINT m_ctlType;
  bool m_ownerDraw;
  mutable int m_height = 0;  // 0 until set or measured
};

// Prefix or whole-text search, case-insensitive, starting after `after` and
// wrapping around, as list and combo boxes search; -1 when nothing matches.
int FindItemText(int count, const std::function<QString(int)>& textAt, int after, const QString& what, bool exact);

// Changes the program makes run quietly: the control sends no notification.
void Quietly(QObject* control, const std::function<void()>& change);
bool IsQuiet(const QObject* control);

// Message parameters of indexes (may be -1) and texts.
inline WPARAM IndexParam(int index) { return static_cast<WPARAM>(static_cast<std::intptr_t>(index)); }
inline LPARAM TextParam(LPCTSTR text) { return reinterpret_cast<LPARAM>(text ? text : u""); }
// Copies the text with its terminating zero into the caller's buffer; the length.
LRESULT CopyTextOut(const QString& text, LPARAM buffer);
// An item's text read by its length and text messages (CB_GETLBTEXTLEN and
// CB_GETLBTEXT, LB_GETTEXTLEN and LB_GETTEXT); empty for a bad index.
CString ItemText(const CWnd& control, UINT lengthMessage, UINT textMessage, int index);

// The scroll code (SB_LINEDOWN ...) of a scroll bar's action, or (UINT)-1
// for an action that sends none.
UINT ScrollCodeOf(int sliderAction);

// Item data kept on list, combo, tree and list-view items.
constexpr int kItemDataRole = Qt::UserRole + 1;

// Runs f with the window state of a control's widget, when it has a window.
template <class F>
void WithState(QWidget* w, F f) {
  if (WndState* s = StateOfWidget(w); s && s->wnd) f(*s);
}

// The control's widget as the class its family makes, or null.
template <class W>
W* As(const CWnd* wnd) {
  return dynamic_cast<W*>(wnd->GetWidget());
}

// Windows text with "&" prefixes as a plain text ("&&" is one "&").
QString StripMnemonic(const QString& text);

}  // namespace loom::ui
