// Tree views: items with data and check boxes, selection and click notifications.
#include <QTreeWidget>

#include "ControlsEx.h"
#include "Controls_p.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace loom::ui {

namespace {

// Sends the parent a bare header with only the code set. Focus changes go through it as well as
// clicks.
void SendClick(WndState& s, UINT code) {
  NMHDR hdr{};
  hdr.code = code;
  NotifyParent(s, hdr);
}

// The image numbers take the two roles after the item data, so the three values lie side by side
// on an item without overwriting each other.
constexpr int kImageRole = kItemDataRole + 1;
constexpr int kSelectedImageRole = kItemDataRole + 2;

class TreeAdapter : public ControlAdapter {
 public:
  void FocusChanged(WndState& s, bool in) override { SendClick(s, in ? NM_SETFOCUS : NM_KILLFOCUS); }
};

}  // namespace

CreatedControl CreateTreeWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setRootIsDecorated(style & (TVS_LINESATROOT | TVS_HASBUTTONS));
  // Kept on the widget, because InsertItem and SetCheck need to know later whether the tree has
  // check boxes.
  tree->setProperty("loomChecks", (style & TVS_CHECKBOXES) != 0);
  if (style & TVS_TRACKSELECT) {
    tree->setMouseTracking(true);
    tree->setAttribute(Qt::WA_Hover);
  }
  QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [tree](QTreeWidgetItem* now, QTreeWidgetItem* old) {
    // Insertions and deletions run inside Quietly, so a change of current item that they cause is
    // not reported. SelectItem does not, so its change is.
    if (IsQuiet(tree)) return;
    WithState(tree, [&](WndState& s) {
      NMTREEVIEW nm{};
      nm.hdr.code = TVN_SELCHANGED;
      // Either item may be null, as when the first item is selected or the selection is cleared;
      // its handle is then null, and the new item's data is sent as 0.
      nm.itemOld.hItem = reinterpret_cast<HTREEITEM>(old);
      nm.itemNew.hItem = reinterpret_cast<HTREEITEM>(now);
      nm.itemNew.lParam = now ? static_cast<LPARAM>(now->data(0, kItemDataRole).value<quint64>()) : 0;
      NotifyParent(s, nm.hdr);
    });
  });
  QObject::connect(tree, &QTreeWidget::itemClicked, tree,
                   [tree](QTreeWidgetItem*, int) { WithState(tree, [](WndState& s) { SendClick(s, NM_CLICK); }); });
  QObject::connect(tree, &QTreeWidget::itemDoubleClicked, tree,
                   [tree](QTreeWidgetItem*, int) { WithState(tree, [](WndState& s) { SendClick(s, NM_DBLCLK); }); });
  c.widget = tree;
  c.adapter = std::make_unique<TreeAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::Quietly;
using loom::ui::ToQt;

namespace {
// A handle is simply the item's address in another type, so it is good only as long as the item
// lives.
QTreeWidgetItem* ItemOf(HTREEITEM h) { return reinterpret_cast<QTreeWidgetItem*>(h); }
HTREEITEM HandleOf(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }
// A handle names an item of this tree (a stale or foreign handle names none).
bool Owns(QTreeWidget* tree, HTREEITEM h) {
  // TVI_ROOT is a marker and not an item, so callers that accept it must test for it themselves.
  if (!tree || !h || h == TVI_ROOT) return false;
  // Compares addresses without reading through the handle, which lets a handle to a deleted item
  // be tested. The walk covers the whole tree, so the cost of a call grows with the number of
  // items.
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    if (*it == ItemOf(h)) return true;
  }
  return false;
}
}  // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::TreeView, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
// Makes the item first, works out its place among its siblings, and then hands it to the tree,
// which owns it from then on. The handle returned is null only when there is no tree widget.
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return nullptr;
  // TVI_ROOT, null and a handle that is not in this tree all lead to a top-level item.
  QTreeWidgetItem* parent = Owns(tree, hParent) ? ItemOf(hParent) : nullptr;
  auto* item = new QTreeWidgetItem(QStringList(ToQt(lpszItem)));
  item->setData(0, loom::ui::kItemDataRole, QVariant::fromValue<quint64>(0));
  // Qt draws a check box only for an item that has a check state, so a new item gets one even
  // though it is unchecked.
  if (tree->property("loomChecks").toBool()) item->setCheckState(0, Qt::Unchecked);
  const int count = parent ? parent->childCount() : tree->topLevelItemCount();
  int at = count;
  if (hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (hInsertAfter == TVI_SORT) {
    at = 0;
    // Stops at the first sibling that sorts after the new text, ignoring case, which works when
    // the siblings are already in order. "banana" goes between "apple" and "Cherry" at place 1,
    // and an equal text goes after the ones already there.
    for (; at < count; ++at) {
      QTreeWidgetItem* other = parent ? parent->child(at) : tree->topLevelItem(at);
      if (other->text(0).compare(item->text(0), Qt::CaseInsensitive) > 0) break;
    }
  } else if (hInsertAfter != TVI_LAST && Owns(tree, hInsertAfter)) {
    QTreeWidgetItem* after = ItemOf(hInsertAfter);
    // A sibling at index 2 gives place 3. An item under another parent has index -1, which gives 0
    // here, and the line below turns that into the end of the list.
    at = (parent ? parent->indexOfChild(after) : tree->indexOfTopLevelItem(after)) + 1;
    if (at <= 0) at = count;
  }
  // Quiet, so that a change of current item during the insertion does not reach the parent as a
  // selection.
  Quietly(tree, [&] {
    if (parent) {
      parent->insertChild(at, item);
    } else {
      tree->insertTopLevelItem(at, item);
    }
  });
  return HandleOf(item);
}
HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
  HTREEITEM item = InsertItem(lpszItem, hParent, hInsertAfter);
  // The images come after the insertion, because SetItemImage accepts only items already in the
  // tree.
  if (item) SetItemImage(item, nImage, nSelectedImage);
  return item;
}
// On failure both outputs keep their old values. An item whose images were not set reads as 0 and
// 0.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  nImage = ItemOf(hItem)->data(0, loom::ui::kImageRole).toInt();
  nSelectedImage = ItemOf(hItem)->data(0, loom::ui::kSelectedImageRole).toInt();
  return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  ItemOf(hItem)->setData(0, loom::ui::kImageRole, nImage);
  ItemOf(hItem)->setData(0, loom::ui::kSelectedImageRole, nSelectedImage);
  return TRUE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return 0;
  UINT state = 0;
  if (ItemOf(hItem)->isExpanded()) state |= TVIS_EXPANDED;
  // Selected here means the tree's current item, the same one that GetSelectedItem returns.
  if (tree->currentItem() == ItemOf(hItem)) state |= TVIS_SELECTED;
  return state & nStateMask;
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  // Tested before Owns, which would turn TVI_ROOT down.
  if (hItem == TVI_ROOT) return DeleteAllItems();
  if (!Owns(tree, hItem)) return FALSE;
  // Deleting a Qt item takes it out of the tree and deletes its children too, so the handles of
  // the whole branch end here.
  Quietly(tree, [&] { delete ItemOf(hItem); });
  return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return FALSE;
  Quietly(tree, [&] { tree->clear(); });
  return TRUE;
}
// Counts the items of all levels, including those under collapsed parents.
UINT CTreeCtrl::GetCount() const {
  auto* tree = As<QTreeWidget>(this);
  UINT n = 0;
  if (tree) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++n;
  }
  return n;
}
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? FromQt(ItemOf(hItem)->text(0)) : CString();
}
BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  ItemOf(hItem)->setText(0, ToQt(lpszItem));
  return TRUE;
}
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? ItemOf(hItem)->data(0, loom::ui::kItemDataRole).value<quint64>() : 0;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  // Stored as 64 bits, the type GetItemData reads back, so a value the size of a pointer keeps all
  // its bits.
  ItemOf(hItem)->setData(0, loom::ui::kItemDataRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) && ItemOf(hItem)->checkState(0) == Qt::Checked;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
  auto* tree = As<QTreeWidget>(this);
  // Refused in a tree without check boxes, where setting a state would make a box appear on this
  // one item.
  if (!Owns(tree, hItem) || !tree->property("loomChecks").toBool()) return FALSE;
  ItemOf(hItem)->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
  return TRUE;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
  auto* tree = As<QTreeWidget>(this);
  return tree && tree->topLevelItemCount() ? HandleOf(tree->topLevelItem(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  // Null and TVI_ROOT both stand for the top level, whose first child is the first root item.
  if (hItem == TVI_ROOT || !hItem) return GetRootItem();
  return Owns(tree, hItem) && ItemOf(hItem)->childCount() ? HandleOf(ItemOf(hItem)->child(0)) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return nullptr;
  QTreeWidgetItem* item = ItemOf(hItem);
  // A top-level item has no parent item, so its index and the number of its siblings come from the
  // tree itself.
  QTreeWidgetItem* parent = item->parent();
  const int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  const int n = parent ? parent->childCount() : tree->topLevelItemCount();
  // The last sibling has no next one: of three, index 2 gives 3 >= 3 and so null.
  if (i + 1 >= n) return nullptr;
  return HandleOf(parent ? parent->child(i + 1) : tree->topLevelItem(i + 1));
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return nullptr;
  QTreeWidgetItem* item = ItemOf(hItem);
  QTreeWidgetItem* parent = item->parent();
  const int i = parent ? parent->indexOfChild(item) : tree->indexOfTopLevelItem(item);
  if (i <= 0) return nullptr;
  return HandleOf(parent ? parent->child(i - 1) : tree->topLevelItem(i - 1));
}
// A top-level item gives null, the same answer as a handle that is not in the tree.
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) ? HandleOf(ItemOf(hItem)->parent()) : nullptr;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
  return Owns(As<QTreeWidget>(this), hItem) && ItemOf(hItem)->childCount() > 0;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
  auto* tree = As<QTreeWidget>(this);
  return tree ? HandleOf(tree->currentItem()) : nullptr;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  if (!tree) return FALSE;
  // Null clears the current item. If there was one, the parent hears of it with a null new item;
  // selecting the item that is already current sends nothing.
  if (!hItem) {
    tree->setCurrentItem(nullptr);
    return TRUE;
  }
  if (!Owns(tree, hItem)) return FALSE;
  tree->setCurrentItem(ItemOf(hItem));  // sends TVN_SELCHANGED, as the platform does
  return TRUE;
}
BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
  if (!Owns(As<QTreeWidget>(this), hItem)) return FALSE;
  QTreeWidgetItem* item = ItemOf(hItem);
  // TVE_TOGGLE turns the present state round, and a code other than these two, such as
  // TVE_COLLAPSE, closes the item.
  const bool open = nCode == TVE_EXPAND || (nCode == TVE_TOGGLE && !item->isExpanded());
  item->setExpanded(open);
  return TRUE;
}
BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
  auto* tree = As<QTreeWidget>(this);
  if (!Owns(tree, hItem)) return FALSE;
  tree->scrollToItem(ItemOf(hItem));
  return TRUE;
}
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
  auto* tree = As<QTreeWidget>(this);
  // The point is relative to the tree widget, while itemAt expects viewport coordinates, which the
  // frame can shift.
  QTreeWidgetItem* item = tree ? tree->itemAt(tree->viewport()->mapFrom(tree, QPoint(pt.x, pt.y))) : nullptr;
  // The flags may be null when the caller needs only the item. A miss gives TVHT_NOWHERE and a
  // null handle.
  if (pFlags) *pFlags = item ? TVHT_ONITEM : TVHT_NOWHERE;
  return HandleOf(item);
}
