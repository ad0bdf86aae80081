// List boxes and check list boxes: single and multiple selection, sorted,
// item data, owner-drawn items.
#include <QListWidget>
#include <QScrollBar>

#include "Controls.h"
#include "Controls_p.h"

// Implements list boxes on top of QListWidget. The CListBox accessors pack their arguments into
// LB_ messages, and ListAdapter::Handle carries these out on the widget and puts the answer in
// result, with -1 for errors. CreateListWidget translates the style bits and connects Qt signals
// to parent notifications. Content, selection and check changes made by messages run inside
// Quietly, which keeps the signal handlers from reporting them as user actions. A check list is
// the same widget marked by a property, with its own LOOM_CLB_ messages.
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace loom::ui {

namespace {

constexpr LRESULT kErr = -1;

constexpr char kCheckList[] = "loomCheckList";

// A list that was never marked has no such property, which reads as false.
bool IsCheckList(const QListWidget* list) { return list->property(kCheckList).toBool(); }

QListWidgetItem* NewItem(const QListWidget* list, const QString& text) {
  auto* item = new QListWidgetItem(text);
  item->setData(kItemDataRole, QVariant::fromValue<quint64>(0));
  if (IsCheckList(list)) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt shows a check box only when the item has a check state; the checkable flag alone is not
    // enough.
    item->setCheckState(Qt::Unchecked);
  }
  return item;
}

class ListAdapter : public ControlAdapter {
 public:
  // Returns true once result holds the answer, even if that answer is an error. False means that
  // the message was not handled here.
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* list = qobject_cast<QListWidget*>(s.widget);
    if (!list) return false;
    // Going through intptr_t brings an index of -1 back as -1. Index and valid mean something only
    // for messages that carry a row in wParam; LB_SETSEL, for one, has its flag there.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    const bool valid = index >= 0 && index < list->count();
    auto textAt = [list](int i) { return list->item(i)->text(); };
    switch (message) {
      case LB_ADDSTRING:
      case LB_INSERTSTRING: {
        const QString text = ToQt(reinterpret_cast<LPCTSTR>(lParam));
        int at = message == LB_INSERTSTRING ? index : -1;
        // An insert index of -1 or past the end appends. An index equal to the count is allowed
        // and appends as well.
        if (at < 0 || at > list->count()) at = list->count();
        // Only LB_ADDSTRING sorts; LB_INSERTSTRING puts the text where it was told, even in a
        // sorted list.
        if (message == LB_ADDSTRING && (s.style & LBS_SORT)) {
          // Finds the first row that sorts after the text, so equal texts go behind the existing
          // ones. Adding "pear" to apple, Pear, plum passes rows 0 and 1 and inserts at 2. This
          // relies on the rows already being in order.
          at = 0;
          while (at < list->count() && list->item(at)->text().compare(text, Qt::CaseInsensitive) <= 0) ++at;
        }
        Quietly(list, [&] { list->insertItem(at, NewItem(list, text)); });
        result = at;
        return true;
      }
      case LB_DELETESTRING:
        if (!valid) {
          result = LB_ERR;
          return true;
        }
        // takeItem hands the item over to the caller, so it must be deleted here. Removing a
        // selected row changes the selection, hence Quietly.
        Quietly(list, [&] { delete list->takeItem(index); });
        result = list->count();
        return true;
      case LB_RESETCONTENT:
        Quietly(list, [&] { list->clear(); });
        result = 0;
        return true;
      case LB_GETCOUNT:
        result = list->count();
        return true;
      case LB_GETCURSEL:
        // In a single-selection list a row can be current without being selected, for example
        // after LB_SETCARETINDEX, so the selection decides and not currentRow.
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
          const auto sel = list->selectedItems();
          result = sel.isEmpty() ? kErr : list->row(sel.front());
        } else {
          result = list->currentRow();  // the caret of a multiple-selection list
        }
        return true;
      // An index outside the list, usually -1, clears both selection and current row. The result
      // is then -1 although the clearing was done.
      case LB_SETCURSEL:
        Quietly(list, [&] {
          if (valid) {
            list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
            list->scrollToItem(list->item(index));
          } else {
            list->clearSelection();
            list->setCurrentRow(-1, QItemSelectionModel::Clear);
          }
        });
        result = valid ? index : kErr;
        return true;
      case LB_GETSEL: {
        const int i = static_cast<int>(wParam);
        result = (i >= 0 && i < list->count()) ? (list->item(i)->isSelected() ? 1 : 0) : kErr;
        return true;
      }
      case LB_SETSEL: {
        // wParam: select or not; lParam: index, -1 for all.
        const int i = static_cast<int>(lParam);
        Quietly(list, [&] {
          if (i == -1) {
            // Sets items one by one, and Quietly around the loop keeps the parent from getting a
            // notification per item.
            for (int k = 0; k < list->count(); ++k) list->item(k)->setSelected(wParam != 0);
          } else if (i >= 0 && i < list->count()) {
            list->item(i)->setSelected(wParam != 0);
          }
        });
        result = (i >= -1 && i < list->count()) ? 0 : kErr;
        return true;
      }
      case LB_GETSELCOUNT:
        result = list->selectedItems().size();
        return true;
      case LB_GETSELITEMS: {
        // wParam is the capacity of the array in ints. With three rows selected and room for two,
        // the first two rows are written and 2 is returned. Walking the rows gives ascending
        // order.
        auto* out = reinterpret_cast<int*>(lParam);
        int n = 0;
        for (int k = 0; k < list->count() && n < static_cast<int>(wParam); ++k) {
          if (list->item(k)->isSelected()) out[n++] = k;
        }
        result = n;
        return true;
      }
      case LB_GETTEXT: {
        if (!valid || !lParam) {
          result = LB_ERR;
          return true;
        }
        // The caller's buffer must hold the length from LB_GETTEXTLEN plus one for the terminator.
        result = CopyTextOut(list->item(index)->text(), lParam);
        return true;
      }
      case LB_GETTEXTLEN:
        result = valid ? list->item(index)->text().size() : kErr;
        return true;
      case LB_FINDSTRING:
      case LB_FINDSTRINGEXACT:
        // Here index is the row to start behind and need not be valid; -1 searches from the top.
        result = FindItemText(list->count(), textAt, index, ToQt(reinterpret_cast<LPCTSTR>(lParam)),
                              message == LB_FINDSTRINGEXACT);
        return true;
      case LB_SELECTSTRING: {
        // Matches by prefix. If nothing is found, the selection stays as it was and the result is
        // -1.
        const int found = FindItemText(list->count(), textAt, index, ToQt(reinterpret_cast<LPCTSTR>(lParam)), false);
        if (found >= 0) Quietly(list, [&] { list->setCurrentRow(found, QItemSelectionModel::ClearAndSelect); });
        result = found;
        return true;
      }
      case LB_GETITEMDATA:
        // Stored data with all bits set also reads as -1, so the result alone cannot tell it from
        // a bad index.
        result = valid ? static_cast<LRESULT>(list->item(index)->data(kItemDataRole).value<quint64>()) : kErr;
        return true;
      case LB_SETITEMDATA:
        if (!valid) {
          result = LB_ERR;
          return true;
        }
        list->item(index)->setData(kItemDataRole, QVariant::fromValue<quint64>(static_cast<quint64>(lParam)));
        result = 0;
        return true;
      case LB_GETITEMRECT: {
        if (!valid || !lParam) {
          result = LB_ERR;
          return true;
        }
        QRect r = list->visualItemRect(list->item(index));
        // visualItemRect is relative to the viewport, while callers get coordinates of the list
        // widget, which include its frame.
        r.translate(list->viewport()->pos());
        *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        // QRect::right() and bottom() name the last pixel inside, but RECT ends one past it. An
        // item 100 wide at x 1 has right() 100 and gives a RECT from 1 to 101.
        result = 0;
        return true;
      }
      case LB_SETITEMHEIGHT:
        if (auto* d = dynamic_cast<ItemDelegate*>(list->itemDelegate())) {
          // The height applies to all rows; the index in wParam is not used. The new layout makes
          // Qt ask the delegate for sizes again.
          d->SetItemHeight(static_cast<int>(lParam));
          list->doItemsLayout();
        }
        result = 0;
        return true;
      case LB_GETITEMHEIGHT:
        // For an owner-drawn list, ItemHeight may send WM_MEASUREITEM to the parent at this point.
        if (auto* d = dynamic_cast<ItemDelegate*>(list->itemDelegate()); d && d->ItemHeight() > 0) {
          result = d->ItemHeight();
        } else {
          // With no height set, the first row as laid out is measured, or the font height is used
          // for an empty list.
          result = list->count() > 0 ? list->visualItemRect(list->item(0)).height() : list->fontMetrics().height();
        }
        return true;
      case LB_GETTOPINDEX: {
        // Probes a point just inside the viewport corner. If no item lies there, as in an empty
        // list, the answer is row 0.
        QListWidgetItem* top = list->itemAt(2, 2);
        result = top ? list->row(top) : 0;
        return true;
      }
      case LB_SETTOPINDEX:
        if (!valid) {
          result = LB_ERR;
          return true;
        }
        list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
        result = 0;
        return true;
      case LB_GETCARETINDEX:
        result = list->currentRow();
        return true;
      case LB_SETCARETINDEX:
        if (valid) {
          // NoUpdate moves the current row and leaves the selection alone.
          Quietly(list, [&] { list->setCurrentRow(index, QItemSelectionModel::NoUpdate); });
          list->scrollToItem(list->item(index));
        }
        result = valid ? 0 : kErr;
        return true;
      case LB_ITEMFROMPOINT: {
        const QPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Undoes the shift of LB_GETITEMRECT: the point comes in widget coordinates, and itemAt
        // wants viewport ones.
        QListWidgetItem* item = list->itemAt(p - list->viewport()->pos());
        if (item) {
          result = MAKELRESULT(list->row(item), 0);
        } else {
          // The high word 1 marks a point that hits no item. The low word is then the last row, or
          // 0 for an empty list.
          result = MAKELRESULT(std::max(0, list->count() - 1), 1);
        }
        return true;
      }
      case LOOM_CLB_SETCHECK:
        if (valid) {
          Quietly(list, [&] {
            // 1 is checked and 2 is partially checked; every other value unchecks.
            // LB_GETCHECK-style reads below use the same numbers.
            list->item(index)->setCheckState(lParam == 1   ? Qt::Checked
                                             : lParam == 2 ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
          });
        }
        result = valid ? 0 : kErr;
        return true;
      case LOOM_CLB_GETCHECK:
        if (!valid) {
          result = LB_ERR;
        } else {
          const Qt::CheckState c = list->item(index)->checkState();
          result = c == Qt::Checked ? 1 : c == Qt::PartiallyChecked ? 2 : 0;
        }
        return true;
      case LOOM_CLB_ENABLE:
        if (valid) {
          QListWidgetItem* item = list->item(index);
          // Enabling an item is no check change.
          Quietly(list, [&] {
            // Only the enabled bit changes, so the item keeps its check box and its state.
            item->setFlags(lParam ? (item->flags() | Qt::ItemIsEnabled) : (item->flags() & ~Qt::ItemIsEnabled));
          });
        }
        result = 0;
        return true;
      case LOOM_CLB_ISENABLED:
        // An index outside the list reads as disabled.
        result = valid && (list->item(index)->flags() & Qt::ItemIsEnabled);
        return true;
      default:
        return false;
    }
  }
  // Gives the text of the current row only if that row is selected, otherwise an empty string.
  // s.text is the answer only when the widget is not a list widget.
  QString Text(const WndState& s) const override {
    auto* list = qobject_cast<QListWidget*>(s.widget);
    if (!list) return s.text;
    QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
  }
  // Stores the text in the window state and does not touch the items.
  void SetText(WndState& s, const QString& text) override { s.text = text; }
  void FocusChanged(WndState& s, bool in) override {
    if (s.style & LBS_NOTIFY) NotifyParent(s, in ? LBN_SETFOCUS : LBN_KILLFOCUS);
  }
};

}  // namespace

CreatedControl CreateListWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* list = new QListWidget(parent);
  // Extended selection is tested first, so it wins when both style bits are set.
  if (style & LBS_EXTENDEDSEL) {
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  } else if (style & LBS_MULTIPLESEL) {
    list->setSelectionMode(QAbstractItemView::MultiSelection);
  } else {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  // Uniform sizes let Qt measure one item and use the result for all, which would be wrong for
  // rows of different heights.
  list->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
  list->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  const bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  // Lists without owner drawing get the delegate too, because LB_SETITEMHEIGHT works through it.
  // The view does not own its delegate; having the list as parent is what frees it.
  list->setItemDelegate(new ItemDelegate(list, ODT_LISTBOX, ownerDraw));
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [list] {
    // The state is looked up on each signal because the widget may not be tied to a window yet, as
    // during creation.
    WndState* s = StateOfWidget(list);
    if (s && s->wnd && !IsQuiet(list) && (s->style & LBS_NOTIFY)) NotifyParent(*s, LBN_SELCHANGE);
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [list](QListWidgetItem*) {
    WndState* s = StateOfWidget(list);
    // No quiet check is needed, as a double click comes from the mouse and not from a message
    // changing the list.
    if (s && s->wnd && (s->style & LBS_NOTIFY)) NotifyParent(*s, LBN_DBLCLK);
  });
  // Qt sends itemChanged for any change to an item, not just its check state. Code that alters a
  // check list item outside Quietly therefore makes the parent receive CLBN_CHKCHANGE. Unlike the
  // other notifications, this one does not depend on LBS_NOTIFY.
  QObject::connect(list, &QListWidget::itemChanged, list, [list](QListWidgetItem*) {
    WndState* s = StateOfWidget(list);
    if (s && s->wnd && !IsQuiet(list) && IsCheckList(list)) NotifyParent(*s, CLBN_CHKCHANGE);
  });
  c.widget = list;
  c.adapter = std::make_unique<ListAdapter>();
  return c;
}

// Makes a list box a check list: every item gets a check box.
void MakeCheckList(QWidget* widget) {
  auto* list = qobject_cast<QListWidget*>(widget);
  // A second call has to stop here, since the loop below would uncheck all items again.
  if (!list || IsCheckList(list)) return;
  // The mark makes NewItem give later items a check box; the loop handles those already present.
  list->setProperty(kCheckList, true);
  Quietly(list, [&] {
    for (int i = 0; i < list->count(); ++i) {
      QListWidgetItem* item = list->item(i);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  });
}

}  // namespace loom::ui

using loom::ui::ControlClass;

using loom::ui::IndexParam;
using loom::ui::TextParam;

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::ListBox, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
int CListBox::AddString(LPCTSTR s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, TextParam(s))); }
int CListBox::InsertString(int i, LPCTSTR s) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, IndexParam(i), TextParam(s)));
}
int CListBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, IndexParam(i))); }
int CListBox::GetSel(int i) const { return static_cast<int>(SendMessage(LB_GETSEL, IndexParam(i))); }
// The arguments travel in swapped places: the flag in wParam and the row in lParam. Row -1 means
// all rows.
int CListBox::SetSel(int i, BOOL bSelect) { return static_cast<int>(SendMessage(LB_SETSEL, bSelect, i)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
// The array must have room for n ints; the result is how many were filled in.
int CListBox::GetSelItems(int n, int* out) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, IndexParam(n), reinterpret_cast<LPARAM>(out)));
}
// The caller provides the buffer, with at least GetTextLen(i) + 1 characters. The CString overload
// sizes its own.
int CListBox::GetText(int i, LPTSTR out) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, IndexParam(i), reinterpret_cast<LPARAM>(out)));
}
// A bad index gives an empty string, because ItemText stops at the negative length.
void CListBox::GetText(int i, CString& rString) const {
  rString = loom::ui::ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, i);
}
int CListBox::GetTextLen(int i) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, IndexParam(i))); }
int CListBox::FindString(int after, LPCTSTR s) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, IndexParam(after), TextParam(s)));
}
int CListBox::FindStringExact(int after, LPCTSTR s) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, IndexParam(after), TextParam(s)));
}
int CListBox::SelectString(int after, LPCTSTR s) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, IndexParam(after), TextParam(s)));
}
DWORD_PTR CListBox::GetItemData(int i) const {
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, IndexParam(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, IndexParam(i), static_cast<LPARAM>(data)));
}
int CListBox::GetItemRect(int i, LPRECT r) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, IndexParam(i), reinterpret_cast<LPARAM>(r)));
}
int CListBox::SetItemHeight(int i, UINT h) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, IndexParam(i), h)); }
int CListBox::GetItemHeight(int i) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, IndexParam(i))); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int i) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, IndexParam(i))); }
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int i, BOOL bScroll) {
  return static_cast<int>(SendMessage(LB_SETCARETINDEX, IndexParam(i), bScroll));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  // Each coordinate is packed into 16 bits and read back with its sign, so a point at x -5 arrives
  // as -5.
  const LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  // Unpacks the answer of LB_ITEMFROMPOINT: the high word is the outside mark, the low word the
  // row.
  bOutside = HIWORD(r) ? TRUE : FALSE;
  return LOWORD(r);
}
// Empty by default; an owner-drawn list overrides DrawItem and MeasureItem, which the reflect
// handlers below call.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Returns TRUE even when DrawItem is not overridden, so the message counts as handled either way.
BOOL CListBox::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  return TRUE;
}
BOOL CListBox::OnReflectMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  MeasureItem(lpMeasureItemStruct);
  return TRUE;
}

BOOL CCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CListBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  // Comes after creation because the mark is set on the widget, which has to exist by then.
  loom::ui::MakeCheckList(GetWidget());
  return TRUE;
}
// Covers a list widget that the object is attached to instead of creating. If Create marks the
// same widget too, the later call does nothing.
void CCheckListBox::PreSubclassWindow() { loom::ui::MakeCheckList(GetWidget()); }
void CCheckListBox::SetCheck(int i, int nCheck) { SendMessage(LOOM_CLB_SETCHECK, IndexParam(i), nCheck); }
int CCheckListBox::GetCheck(int i) const { return static_cast<int>(SendMessage(LOOM_CLB_GETCHECK, IndexParam(i))); }
void CCheckListBox::Enable(int i, BOOL bEnabled) { SendMessage(LOOM_CLB_ENABLE, IndexParam(i), bEnabled); }
BOOL CCheckListBox::IsEnabled(int i) const { return static_cast<BOOL>(SendMessage(LOOM_CLB_ISENABLED, IndexParam(i))); }
