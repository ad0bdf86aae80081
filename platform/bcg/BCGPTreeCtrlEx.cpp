/*
 * Adds check boxes, a text filter, item colours and row selection to a tree by working on the
 * QTreeWidget behind the window. Item handles are the QTreeWidgetItem pointers themselves, so a
 * handle is good only while its item lives. The filter bar is a separate line edit beside the
 * tree; its textChanged signal runs ApplyFilter, which hides or shows items, and PlaceInRect
 * shares a rectangle between the two. Many methods return quietly when there is no tree widget
 * yet, so settings for the widget belong after the window is made.
 */
#include "BCGPTreeCtrlEx.h"

#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <vector>

#include "CString.h"

IMPLEMENT_DYNAMIC(CBCGPTreeCtrlEx, CTreeCtrl)

namespace {
QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }
QString ToQ(const CString& s) { return QString::fromUtf16(s.GetString(), s.GetLength()); }
CString FromQ(const QString& s) {
  return CString(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<int>(s.size()));
}
}  // namespace

// The filter line edit and whether it is switched on. The QPointer turns null when Qt deletes the
// edit with its parent, so the destructor's delete then does nothing instead of freeing it twice.
struct CBCGPTreeCtrlEx::Bar {
  // A child of the tree's parent: Qt deletes it with the parent's window when that goes first.
  QPointer<QLineEdit> edit;
  bool enabled = false;
  ~Bar() { delete edit.data(); }
};

CBCGPTreeCtrlEx::CBCGPTreeCtrlEx() : m_pBar(std::make_unique<Bar>()) {}

CBCGPTreeCtrlEx::~CBCGPTreeCtrlEx() = default;

void CBCGPTreeCtrlEx::SetCheckBoxes(BOOL bOn) {
  auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  if (!tree) return;
  tree->setProperty("loomChecks", bOn != FALSE);
  // The ticks made so far survive: a ticked parent ticks its branch once parents follow their children.
  std::vector<QTreeWidgetItem*> ticked;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    QTreeWidgetItem* item = *it;
    if (bOn) {
      // The state is read before the flags change: with ItemIsAutoTristate set, Qt works out a
      // parent's state from its children, and the parent's own tick could no longer be seen.
      if (item->checkState(0) == Qt::Checked) ticked.push_back(item);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsAutoTristate);
      // An item without check state data shows no box, so it gets an explicit unticked state.
      if (item->data(0, Qt::CheckStateRole).isNull()) item->setCheckState(0, Qt::Unchecked);
    } else {
      // An empty variant removes the box itself, where Unchecked would leave an empty one.
      item->setData(0, Qt::CheckStateRole, QVariant());
    }
  }
  for (QTreeWidgetItem* item : ticked) item->setCheckState(0, Qt::Checked);
}

BOOL CBCGPTreeCtrlEx::HasCheckBoxes() const {
  const auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  return tree && tree->property("loomChecks").toBool() ? TRUE : FALSE;
}

int CBCGPTreeCtrlEx::GetCheckState(HTREEITEM hItem) const {
  if (!hItem || hItem == TVI_ROOT) return 0;
  switch (ItemOf(hItem)->checkState(0)) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

void CBCGPTreeCtrlEx::EnableFilterBar(BOOL bEnable, LPCTSTR lpszPrompt) {
  // The flag is kept even without a widget, but the line edit is made only when the tree has one.
  m_pBar->enabled = bEnable != FALSE;
  QWidget* tree = GetWidget();
  if (!tree) return;
  if (bEnable && !m_pBar->edit) {
    m_pBar->edit = new QLineEdit(tree->parentWidget());
    m_pBar->edit->setClearButtonEnabled(true);
    // The edit is also the context object, so the connection ends with it.
    QObject::connect(m_pBar->edit.data(), &QLineEdit::textChanged, m_pBar->edit.data(), [this] { ApplyFilter(); });
  }
  if (m_pBar->edit) {
    m_pBar->edit->setPlaceholderText(lpszPrompt ? ToQ(CString(lpszPrompt)) : QString());
    m_pBar->edit->setVisible(m_pBar->enabled);
  }
  CRect rect;
  GetWindowRect(&rect);
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
  PlaceInRect(rect);
}

BOOL CBCGPTreeCtrlEx::IsFilterBarEnabled() const { return m_pBar->enabled ? TRUE : FALSE; }

void CBCGPTreeCtrlEx::SetFilterText(const CString& text) {
  // With an edit, setText filters through textChanged, which Qt emits only when the text really
  // changes.
  if (m_pBar->edit)
    m_pBar->edit->setText(ToQ(text));
  else
    ApplyFilter();
}

CString CBCGPTreeCtrlEx::GetFilterText() const { return m_pBar->edit ? FromQ(m_pBar->edit->text()) : CString(); }

void CBCGPTreeCtrlEx::ApplyFilter() {
  auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  if (!tree) return;
  const QString text = m_pBar->edit && m_pBar->enabled ? m_pBar->edit->text() : QString();
  // An item shows when it or one of its descendants matches; the ancestors of a match stay.
  std::function<bool(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
    bool any = text.isEmpty() || item->text(0).contains(text, Qt::CaseInsensitive);
    // The recursive call stands before the || so that every child is visited; the other way round,
    // a match would stop the walk and leave later children with their old hidden state.
    for (int i = 0; i < item->childCount(); ++i) any = visit(item->child(i)) || any;
    // A root item always shows, so the tree never goes blank.
    item->setHidden(!any && item->parent() != nullptr);
    return any;
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) visit(tree->topLevelItem(i));
  // Opens all branches so that matches deep in the tree can be seen; clearing the text does not
  // close them again.
  if (!text.isEmpty()) tree->expandAll();
}

BOOL CBCGPTreeCtrlEx::IsItemHidden(HTREEITEM hItem) const {
  return hItem && hItem != TVI_ROOT && ItemOf(hItem)->isHidden() ? TRUE : FALSE;
}

void CBCGPTreeCtrlEx::SetFullRowSelect(BOOL bOn) {
  if (auto* tree = qobject_cast<QTreeWidget*>(GetWidget()))
    tree->setSelectionBehavior(bOn ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void CBCGPTreeCtrlEx::SetItemColor(HTREEITEM hItem, COLORREF clr) {
  if (!hItem || hItem == TVI_ROOT) return;
  // An empty variant takes the colour off the item, which GetItemColor reports as -1 again.
  if (clr == static_cast<COLORREF>(-1))
    ItemOf(hItem)->setData(0, Qt::ForegroundRole, QVariant());
  else
    ItemOf(hItem)->setForeground(0, QColor(GetRValue(clr), GetGValue(clr), GetBValue(clr)));
}

COLORREF CBCGPTreeCtrlEx::GetItemColor(HTREEITEM hItem) const {
  if (!hItem || hItem == TVI_ROOT) return static_cast<COLORREF>(-1);
  const QVariant v = ItemOf(hItem)->data(0, Qt::ForegroundRole);
  if (v.isNull()) return static_cast<COLORREF>(-1);
  const QColor c = v.value<QBrush>().color();
  return RGB(c.red(), c.green(), c.blue());
}

void CBCGPTreeCtrlEx::PlaceInRect(const CRect& rect) {
  CRect tree = rect;
  // With the bar on, a rectangle from 10 to 110 gives the bar 10 to 34 and the tree 34 to 110.
  if (m_pBar->edit && m_pBar->enabled) {
    m_pBar->edit->setGeometry(rect.left, rect.top, rect.Width(), kFilterBarHeight);
    tree.top += kFilterBarHeight;
  }
  MoveWindow(&tree);
}

void CBCGPTreeCtrlEx::ForEachItem(const std::function<void(HTREEITEM)>& fn) const {
  auto* tree = qobject_cast<QTreeWidget*>(GetWidget());
  if (!tree) return;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) fn(HandleOf(*it));
}
