// Combo boxes: drop-down and drop-list, sorted, item data, owner-drawn items.
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <functional>

#include "Controls.h"
#include "Controls_p.h"

// Runs Win32 combo box messages on a QComboBox. CComboBox's methods pack their arguments into CB_
// messages; ComboAdapter unpacks them and works on the widget, which holds the items, the
// selection and each item's data. What the user does comes back as CBN_ notifications from
// ComboWidget and from the signals connected in CreateComboWidget. Changes the program makes to
// the items run inside Quietly, and the signal handlers send nothing while IsQuiet holds. Owner
// drawing is shared: the item delegate serves the list, ComboWidget the closed field.
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace loom::ui {

namespace {

constexpr LRESULT kErr = -1;

// Adds to QComboBox the drop and close notifications and the owner-drawn closed field.
class ComboWidget : public QComboBox {
 public:
  ComboWidget(DWORD style, QWidget* parent) : QComboBox(parent), m_style(style) {}

  // The parent is told before the list opens, so a handler that fills the combo on CBN_DROPDOWN
  // has its items in place when the list appears.
  void showPopup() override {
    if (WndState* s = StateOfWidget(this); s && s->wnd) NotifyParent(*s, CBN_DROPDOWN);
    QComboBox::showPopup();
  }
  // The other way round here: the list is already hidden when the parent handles CBN_CLOSEUP.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (WndState* s = StateOfWidget(this); s && s->wnd) NotifyParent(*s, CBN_CLOSEUP);
  }

 protected:
  // Owner drawing applies only to a drop-list with a live window object; an editable combo shows
  // its line edit in the field, so Qt paints that one.
  void paintEvent(QPaintEvent* e) override {
    auto* delegate = dynamic_cast<ItemDelegate*>(itemDelegate());
    WndState* s = StateOfWidget(this);
    if (!delegate || !delegate->OwnerDraw() || !s || !s->wnd || isEditable()) {
      QComboBox::paintEvent(e);
      return;
    }
    // The frame and arrow as usual; the parent draws the selected item.
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // Text and icon are emptied so that no style paints the item's own label beneath what the
    // parent draws.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    const int index = currentIndex();
    // Tells the drawing code that this is the closed field and not a row of the list.
    UINT state = ODS_COMBOBOXEDIT;
    if (hasFocus()) state |= ODS_SELECTED | ODS_FOCUS;
    if (!isEnabled()) state |= ODS_DISABLED;
    const ULONG_PTR data = index >= 0 ? itemData(index, kItemDataRole).value<quint64>() : 0;
    // With nothing selected the item number is -1 as a UINT and the data is 0, so a DrawItem
    // override must test the number before using it as an index.
    DrawThroughParent(*s, painter, ODT_COMBOBOX, index >= 0 ? static_cast<UINT>(index) : static_cast<UINT>(-1),
                      ODA_DRAWENTIRE, state, field, data);
  }

 private:
  DWORD m_style;
};

// Offers left-button releases in the open drop list to the combo box first.
class DropListReleaseFilter : public QObject {
 public:
  // Being a child of the combo box, the filter is deleted with it.
  DropListReleaseFilter(QComboBox* combo) : QObject(combo), m_combo(combo) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QAbstractItemView* view = m_combo->view();
    // Other buttons, and releases outside the list's viewport, go on to Qt untouched.
    if (mouse->button() != Qt::LeftButton || !view || watched != view->viewport()) return false;
    WndState* s = StateOfWidget(m_combo);
    // The offer is made only to a window object that is a CComboBox; with a plain CWnd the release
    // goes on to Qt.
    auto* box = s ? dynamic_cast<CComboBox*>(s->wnd) : nullptr;
    if (!box) return false;
    const QPoint pos = mouse->position().toPoint();
    const QModelIndex index = view->indexAt(pos);
    // TRUE swallows the release, so Qt neither picks the row nor closes the list. The position is
    // in viewport coordinates and comes with the viewport's width, so an override can hit-test a
    // mark at the right edge: at width 200, x = 190 is 10 from it. The row is -1 below the last
    // item.
    return box->OnDropListButtonUp(CPoint(pos.x(), pos.y()), view->viewport()->width(),
                                   index.isValid() ? index.row() : -1) != FALSE;
  }

 private:
  QComboBox* m_combo;
};

// Keeps no state of its own; answers come from the widget. Handle returns false for messages it
// does not know and leaves the result alone.
class ComboAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* combo = qobject_cast<QComboBox*>(s.widget);
    if (!combo) return false;
    auto textAt = [combo](int i) { return combo->itemText(i); };
    switch (message) {
      case CB_ADDSTRING:
      case CB_INSERTSTRING: {
        const QString text = ToQt(reinterpret_cast<LPCTSTR>(lParam));
        // The cast through intptr_t keeps the sign of an index sent as -1. A negative index or one
        // past the end appends: with 3 items, InsertString(7, s) puts the item at 3.
        int index = message == CB_INSERTSTRING ? static_cast<int>(static_cast<std::intptr_t>(wParam)) : -1;
        if (index < 0 || index > combo->count()) index = combo->count();
        // Only CB_ADDSTRING sorts; CB_INSERTSTRING puts the item where it is told, even in a
        // sorted combo. The scan ignores case and passes equal texts, so "Banana" added to
        // "apple", "pear" lands at 1, and a duplicate goes after its twin.
        if (message == CB_ADDSTRING && (s.style & CBS_SORT)) {
          index = 0;
          while (index < combo->count() && combo->itemText(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
        }
        Quietly(combo, [&] {
          // Qt selects the first item put into an empty drop-list, so the selection is saved and
          // set again. With item 2 selected, an insert at 1 moves the selection to 3, and an
          // insert at 3 leaves it at 2.
          const int before = combo->currentIndex();
          const QString edit = combo->isEditable() ? combo->currentText() : QString();
          combo->insertItem(index, text);
          combo->setItemData(index, QVariant::fromValue<quint64>(0), kItemDataRole);
          // Adding an item selects nothing, and leaves the edit text alone.
          combo->setCurrentIndex(before < 0 ? -1 : (before >= index ? before + 1 : before));
          // Must come after the index is set, since that rewrites the edit text from the item.
          if (combo->isEditable()) combo->setEditText(edit);
        });
        result = index;
        return true;
      }
      case CB_DELETESTRING: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count()) {
          result = CB_ERR;
          return true;
        }
        Quietly(combo, [&] { combo->removeItem(index); });
        // Success is reported as the number of items left, so 0 means the last one was removed.
        result = combo->count();
        return true;
      }
      case CB_RESETCONTENT:
        Quietly(combo, [&] {
          combo->clear();
          if (combo->isEditable()) combo->setEditText(QString());
        });
        result = CB_OKAY;
        return true;
      case CB_GETCOUNT:
        result = combo->count();
        return true;
      case CB_GETCURSEL:
        result = combo->currentIndex();
        return true;
      // An index out of range clears the selection and the edit text and yields -1. SetCurSel(-1)
      // therefore returns -1 although it did what was asked.
      case CB_SETCURSEL: {
        const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
        const bool valid = index >= 0 && index < combo->count();
        Quietly(combo, [&] {
          combo->setCurrentIndex(valid ? index : -1);
          if (!valid && combo->isEditable()) combo->setEditText(QString());
        });
        result = valid ? index : kErr;
        return true;
      }
      case CB_GETLBTEXT: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count() || !lParam) {
          result = CB_ERR;
          return true;
        }
        // The message carries no buffer size; the caller must provide room for the length from
        // CB_GETLBTEXTLEN and the terminator.
        result = CopyTextOut(combo->itemText(index), lParam);
        return true;
      }
      case CB_GETLBTEXTLEN: {
        const int index = static_cast<int>(wParam);
        result = (index < 0 || index >= combo->count()) ? kErr : combo->itemText(index).size();
        return true;
      }
      // Both searches share FindItemText; wParam is the index to search after, and the last
      // argument asks for an exact match.
      case CB_FINDSTRING:
      case CB_FINDSTRINGEXACT:
        result = FindItemText(combo->count(), textAt, static_cast<int>(static_cast<std::intptr_t>(wParam)),
                              ToQt(reinterpret_cast<LPCTSTR>(lParam)), message == CB_FINDSTRINGEXACT);
        return true;
      case CB_SELECTSTRING: {
        const int index = FindItemText(combo->count(), textAt, static_cast<int>(static_cast<std::intptr_t>(wParam)),
                                       ToQt(reinterpret_cast<LPCTSTR>(lParam)), false);
        // Without a match the present selection stays, and the negative index goes back to the
        // caller.
        if (index >= 0) Quietly(combo, [&] { combo->setCurrentIndex(index); });
        result = index;
        return true;
      }
      // Item data with all bits set reads the same as the error value, so callers that store such
      // data must check the index themselves.
      case CB_GETITEMDATA: {
        const int index = static_cast<int>(wParam);
        result = (index < 0 || index >= combo->count())
                     ? kErr
                     : static_cast<LRESULT>(combo->itemData(index, kItemDataRole).value<quint64>());
        return true;
      }
      case CB_SETITEMDATA: {
        const int index = static_cast<int>(wParam);
        if (index < 0 || index >= combo->count()) {
          result = CB_ERR;
          return true;
        }
        combo->setItemData(index, QVariant::fromValue<quint64>(static_cast<quint64>(lParam)), kItemDataRole);
        result = CB_OKAY;
        return true;
      }
      case CB_SHOWDROPDOWN:
        // Goes through ComboWidget's overrides, so opening or closing by the program notifies the
        // parent just as the user's click does.
        if (wParam) {
          combo->showPopup();
        } else {
          combo->hidePopup();
        }
        result = TRUE;
        return true;
      case CB_GETDROPPEDSTATE:
        result = combo->view() && combo->view()->isVisible();
        return true;
      case CB_LIMITTEXT:
        // Zero lifts the limit by going back to 32767, Qt's default maximum. A drop-list has no
        // line edit, and the message then changes nothing.
        if (QLineEdit* edit = combo->lineEdit()) edit->setMaxLength(wParam > 0 ? static_cast<int>(wParam) : 32767);
        result = TRUE;
        return true;
      // With no selection both ends are the caret position. The pointers receive full values,
      // while the result packs them into 16 bits each: a selection from 2 to 5 gives 0x00050002.
      case CB_GETEDITSEL: {
        int start = 0, end = 0;
        if (QLineEdit* edit = combo->lineEdit()) {
          start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
          end = edit->hasSelectedText() ? edit->selectionEnd() : start;
        }
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        result = MAKELRESULT(start, end);
        return true;
      }
      case CB_SETEDITSEL: {
        QLineEdit* edit = combo->lineEdit();
        if (!edit) {
          result = CB_ERR;
          return true;
        }
        // Both ends arrive as 16-bit words in lParam, so the cast to short is what turns 0xFFFF
        // back into -1. Start -1 removes the selection; end -1 means the end of the text, so (0,
        // -1) on "hello" selects 5 characters.
        const int start = static_cast<short>(LOWORD(lParam));
        int end = static_cast<short>(HIWORD(lParam));
        if (start < 0) {
          edit->deselect();
        } else {
          if (end < 0) end = static_cast<int>(edit->text().size());
          edit->setSelection(start, end - start);
        }
        result = TRUE;
        return true;
      }
      // Index 0 and up sets the delegate's height, one value for all rows whatever the index; -1
      // sets the minimum height of the closed field.
      case CB_SETITEMHEIGHT:
        if (auto* d = dynamic_cast<ItemDelegate*>(combo->itemDelegate());
            d && static_cast<int>(static_cast<std::intptr_t>(wParam)) >= 0) {
          d->SetItemHeight(static_cast<int>(lParam));
        } else {
          combo->setMinimumHeight(static_cast<int>(lParam));
        }
        result = 0;
        return true;
      case CB_GETITEMHEIGHT:
        // The index is not looked at: the answer is the delegate's height if one is set, else the
        // font height plus 2.
        if (auto* d = dynamic_cast<ItemDelegate*>(combo->itemDelegate()); d && d->ItemHeight() > 0) {
          result = d->ItemHeight();
        } else {
          result = combo->fontMetrics().height() + 2;
        }
        return true;
      case CB_SETMINVISIBLE:
        // Zero or a negative count is raised to 1.
        combo->setMaxVisibleItems(std::max(1, static_cast<int>(wParam)));
        result = TRUE;
        return true;
      case CB_SETDROPPEDWIDTH:
        // Sets a lower bound only; the list may still come out wider.
        if (combo->view()) combo->view()->setMinimumWidth(static_cast<int>(wParam));
        result = static_cast<LRESULT>(wParam);
        return true;
      default:
        return false;
    }
  }
  QString Text(const WndState& s) const override {
    auto* combo = qobject_cast<QComboBox*>(s.widget);
    if (!combo) return s.text;
    if (combo->isEditable()) return combo->currentText();
    // A drop-list's text is its selected item, and empty when nothing is selected.
    return combo->currentIndex() >= 0 ? combo->itemText(combo->currentIndex()) : QString();
  }
  void SetText(WndState& s, const QString& text) override {
    auto* combo = qobject_cast<QComboBox*>(s.widget);
    // A drop-list ignores the text, as it can only show one of its items.
    if (combo && combo->isEditable()) Quietly(combo, [&] { combo->setEditText(text); });
  }
  void FocusChanged(WndState& s, bool in) override { NotifyParent(s, in ? CBN_SETFOCUS : CBN_KILLFOCUS); }
  bool HasOwnContextMenu() const override { return true; }
};

}  // namespace

CreatedControl CreateComboWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* combo = new ComboWidget(style, parent);
  // Compared whole, not bit by bit: CBS_DROPDOWNLIST is 3 and so contains the bits of both
  // CBS_SIMPLE (1) and CBS_DROPDOWN (2).
  const DWORD kind = style & 0x3;
  combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
  // Otherwise Qt would add the typed text as a new item when the user presses Return.
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setMaxVisibleItems(30);
  const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  // ComboWidget's painting and the item height messages find this object by a cast; with another
  // delegate in its place they fall back to plain behaviour.
  auto* delegate = new ItemDelegate(combo, ODT_COMBOBOX, ownerDraw);
  combo->setItemDelegate(delegate);
  // activated fires only for a choice by the user, also when the same item is picked again, so
  // CB_SETCURSEL does not lead here.
  QObject::connect(combo, &QComboBox::activated, combo, [combo](int) {
    WndState* s = StateOfWidget(combo);
    if (!s || !s->wnd || IsQuiet(combo)) return;
    // Copied before the first notification: its handler may destroy the window, and then the state
    // must not be touched for the second.
    HWND h = s->hwnd;
    NotifyParent(*s, CBN_SELCHANGE);
    if (IsWindow(h)) NotifyParent(*s, CBN_SELENDOK);
  });
  // The line edit exists only once setEditable(true) has run, so this must come after it.
  // textEdited reports typing, not text set by the program.
  if (QLineEdit* edit = combo->lineEdit()) {
    QObject::connect(edit, &QLineEdit::textEdited, combo, [combo](const QString&) {
      WndState* s = StateOfWidget(combo);
      if (!s || !s->wnd || IsQuiet(combo)) return;
      NotifyParent(*s, CBN_EDITUPDATE);
      NotifyParent(*s, CBN_EDITCHANGE);
    });
  }
  // Installed after the popup's own filter, so it sees the release first.
  combo->view()->viewport()->installEventFilter(new DropListReleaseFilter(combo));
  c.widget = combo;
  c.adapter = std::make_unique<ComboAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::ControlClass;

using loom::ui::IndexParam;
using loom::ui::TextParam;

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::ComboBox, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCTSTR s) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, TextParam(s))); }
int CComboBox::InsertString(int i, LPCTSTR s) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, IndexParam(i), TextParam(s)));
}
int CComboBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, IndexParam(i))); }
int CComboBox::GetLBText(int i, LPTSTR out) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, IndexParam(i), reinterpret_cast<LPARAM>(out)));
}
// ItemText is given both the length and the text message, so unlike the pointer overload this one
// needs no buffer from the caller.
void CComboBox::GetLBText(int i, CString& rString) const {
  rString = loom::ui::ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, i);
}
int CComboBox::GetLBTextLen(int i) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, IndexParam(i))); }
int CComboBox::FindString(int after, LPCTSTR s) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, IndexParam(after), TextParam(s)));
}
int CComboBox::FindStringExact(int after, LPCTSTR s) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, IndexParam(after), TextParam(s)));
}
int CComboBox::SelectString(int after, LPCTSTR s) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, IndexParam(after), TextParam(s)));
}
DWORD_PTR CComboBox::GetItemData(int i) const {
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, IndexParam(i)));
}
int CComboBox::SetItemData(int i, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, IndexParam(i), static_cast<LPARAM>(data)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, bShowIt); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
BOOL CComboBox::LimitText(int n) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, IndexParam(n))); }
// Sends no pointers, so positions come back packed in 16 bits each, start in the low word.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
// Each end keeps only 16 bits; -1 travels as 0xFFFF and CB_SETEDITSEL reads it back as -1.
BOOL CComboBox::SetEditSel(int start, int end) {
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(start, end)));
}
int CComboBox::SetItemHeight(int i, UINT h) {
  return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, IndexParam(i), h));
}
int CComboBox::GetItemHeight(int i) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, IndexParam(i))); }
BOOL CComboBox::SetMinVisibleItems(int n) { return static_cast<BOOL>(SendMessage(CB_SETMINVISIBLE, IndexParam(n))); }
int CComboBox::SetDroppedWidth(UINT w) { return static_cast<int>(SendMessage(CB_SETDROPPEDWIDTH, w)); }
// Empty default for derived classes to override; the reflected message below counts as handled
// either way.
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// FALSE lets the list treat the release as an ordinary choice.
BOOL CComboBox::OnDropListButtonUp(CPoint, int, int) { return FALSE; }
BOOL CComboBox::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  return TRUE;
}
BOOL CComboBox::OnReflectMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  MeasureItem(lpMeasureItemStruct);
  return TRUE;
}
