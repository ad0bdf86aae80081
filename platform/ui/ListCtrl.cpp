// List views in report style: columns, items and sub-items with data, selection,
// click notifications.
#include <QHeaderView>
#include <QIcon>
#include <QTreeWidget>

#include "ControlsEx.h"
#include "Controls_p.h"
#include "Path.h"

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace loom::ui {

// Makes a QTreeWidget behave as a flat report: no expanding, whole-row selection, and no columns
// until InsertColumn adds them. The Qt signals are turned into notification structures for the
// parent here; the CListCtrl methods below send none themselves.
CreatedControl CreateListViewWidget(DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setColumnCount(0);
  list->setSelectionMode((style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsMovable(false);
  // Shared by single and double clicks, which differ only in the code. The row sent is the
  // top-level index, or -1 without an item.
  auto activate = [list](QTreeWidgetItem* item, int column, UINT code) {
    WithState(list, [&](WndState& s) {
      NMITEMACTIVATE nm{};
      nm.hdr.code = code;
      nm.iItem = item ? list->indexOfTopLevelItem(item) : -1;
      nm.iSubItem = column;
      NotifyParent(s, nm.hdr);
    });
  };
  QObject::connect(list, &QTreeWidget::itemClicked, list,
                   [activate](QTreeWidgetItem* item, int column) { activate(item, column, NM_CLICK); });
  QObject::connect(list, &QTreeWidget::itemDoubleClicked, list,
                   [activate](QTreeWidgetItem* item, int column) { activate(item, column, NM_DBLCLK); });
  QObject::connect(list, &QTreeWidget::itemSelectionChanged, list, [list] {
    // Selection changes made while the list is marked quiet are not reported to the parent.
    if (IsQuiet(list)) return;
    WithState(list, [&](WndState& s) {
      NMLISTVIEW nm{};
      nm.hdr.code = LVN_ITEMCHANGED;
      // The notification describes the current row only, even when the change touched several
      // rows, so a receiver that needs the whole selection must query the list.
      nm.iItem = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
      nm.uChanged = LVIF_STATE;
      nm.uNewState = list->currentItem() && list->currentItem()->isSelected() ? LVIS_SELECTED : 0;
      NotifyParent(s, nm.hdr);
    });
  });
  c.widget = list;
  c.adapter = std::make_unique<ControlAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::Quietly;
using loom::ui::ToQt;

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::ListView, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
// The position is clamped instead of refused: asking for column 99 in a list of three appends and
// returns 3. The result is -1 only when there is no widget.
int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  QTreeWidgetItem* header = list->headerItem();
  const int n = list->columnCount();
  nCol = std::clamp(nCol, 0, n);
  // setHeaderLabels writes titles from column 0 onward, so the complete list is rebuilt with the
  // new title in its place.
  QStringList titles;
  for (int i = 0; i < n; ++i) titles << header->text(i);
  titles.insert(nCol, ToQt(lpszColumnHeading));
  list->setColumnCount(n + 1);
  list->setHeaderLabels(titles);
  // Texts of later columns move right.
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    // Runs from the right so no text is overwritten before it is copied. With n = 3 and nCol = 1,
    // column 3 takes 2, column 2 takes 1, and column 1 is then blanked. Only text moves; icon,
    // check state and item data stay on column 0, where the other methods look for them.
    for (int c = n; c > nCol; --c) item->setText(c, item->text(c - 1));
    item->setText(nCol, QString());
  }
  const Qt::Alignment align = nFormat == LVCFMT_RIGHT    ? Qt::AlignRight
                              : nFormat == LVCFMT_CENTER ? Qt::AlignHCenter
                                                         : Qt::AlignLeft;
  header->setTextAlignment(nCol, align | Qt::AlignVCenter);
  // Kept as a dynamic property of the widget under the column number, because InsertItem needs it
  // to align the cells of rows added later.
  list->setProperty(("loomAlign" + std::to_string(nCol)).c_str(), static_cast<int>(align));
  if (nWidth >= 0) list->setColumnWidth(nCol, nWidth);
  return nCol;
}
BOOL CListCtrl::DeleteColumn(int nCol) {
  auto* list = As<QTreeWidget>(this);
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  QStringList titles;
  for (int i = 0; i < list->columnCount(); ++i) {
    if (i != nCol) titles << list->headerItem()->text(i);
  }
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    QTreeWidgetItem* item = list->topLevelItem(r);
    // Runs from the left, the mirror of InsertColumn: with four columns and nCol = 1, column 1
    // takes 2 and column 2 takes 3. The texts must move before the column count shrinks below,
    // which drops the leftover last column from view.
    for (int c = nCol; c + 1 < list->columnCount(); ++c) item->setText(c, item->text(c + 1));
  }
  list->setColumnCount(static_cast<int>(titles.size()));
  list->setHeaderLabels(titles);
  return TRUE;
}
int CListCtrl::GetColumnCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->columnCount() : 0;
}
BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
  auto* list = As<QTreeWidget>(this);
  if (!list || nCol < 0 || nCol >= list->columnCount()) return FALSE;
  // Any negative width means the same here: fit the column to its contents.
  if (cx < 0) {
    list->resizeColumnToContents(nCol);
  } else {
    list->setColumnWidth(nCol, cx);
  }
  return TRUE;
}
int CListCtrl::GetColumnWidth(int nCol) const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->columnWidth(nCol) : 0;
}
// A negative or too large index appends, and the index really used is returned: 9 in a list of
// five rows gives 5. The row is completed before it is inserted, and the tree then owns it.
int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  nItem = (nItem < 0 || nItem > list->topLevelItemCount()) ? list->topLevelItemCount() : nItem;
  auto* item = new QTreeWidgetItem;
  item->setText(0, ToQt(lpszItem));
  item->setData(0, loom::ui::kItemDataRole, QVariant::fromValue<quint64>(0));
  for (int c = 0; c < list->columnCount(); ++c) {
    // A column with no stored alignment reads as 0, which leaves just the vertical centring.
    item->setTextAlignment(
        c, Qt::Alignment(list->property(("loomAlign" + std::to_string(c)).c_str()).toInt()) | Qt::AlignVCenter);
  }
  // Qt draws a check box only on an item that has a check state, so each new row needs one while
  // the style is on.
  if (m_dwExStyle & LVS_EX_CHECKBOXES) item->setCheckState(0, Qt::Unchecked);
  Quietly(list, [&] { list->insertTopLevelItem(nItem, item); });
  return nItem;
}
BOOL CListCtrl::SetItemImageFile(int nItem, LPCTSTR lpszPath) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  const QString path = lpszPath ? QString::fromStdString(ToNativePath(lpszPath)) : QString();
  // A null or empty path removes the icon.
  item->setIcon(0, path.isEmpty() ? QIcon() : QIcon(path));
  return TRUE;
}
BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  // Column 0 is accepted even before any column exists, matching InsertItem, which stores its
  // label there without asking for the column count.
  if (!item || nSubItem < 0 || nSubItem >= std::max(1, list->columnCount())) return FALSE;
  item->setText(nSubItem, ToQt(lpszText));
  return TRUE;
}
CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item ? FromQt(item->text(nSubItem)) : CString();
}
int CListCtrl::GetItemCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? list->topLevelItemCount() : 0;
}
BOOL CListCtrl::DeleteItem(int nItem) {
  auto* list = As<QTreeWidget>(this);
  if (!list || !list->topLevelItem(nItem)) return FALSE;
  // takeTopLevelItem gives up the tree's ownership, so the row has to be deleted here. Removing a
  // row can change the selection, hence the quiet wrapper.
  Quietly(list, [&] { delete list->takeTopLevelItem(nItem); });
  return TRUE;
}
BOOL CListCtrl::DeleteAllItems() {
  auto* list = As<QTreeWidget>(this);
  if (!list) return FALSE;
  Quietly(list, [&] { list->clear(); });
  return TRUE;
}
BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  item->setData(0, loom::ui::kItemDataRole, QVariant::fromValue<quint64>(dwData));
  return TRUE;
}
// Returns 0 for a missing row as well as for a row whose data was never set, so the result alone
// cannot tell them apart.
DWORD_PTR CListCtrl::GetItemData(int nItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item ? item->data(0, loom::ui::kItemDataRole).value<quint64>() : 0;
}
// nMask names the bits to change and nState gives their new values; a bit outside the mask is left
// alone. Row -1 applies the change to all rows.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) {
  auto* list = As<QTreeWidget>(this);
  if (!list) return FALSE;
  auto apply = [&](QTreeWidgetItem* item) {
    if (nMask & LVIS_SELECTED) item->setSelected(nState & LVIS_SELECTED);
    if ((nMask & LVIS_FOCUSED) && (nState & LVIS_FOCUSED)) {
      // NoUpdate moves the current row without touching the selection; Qt's usual handling would
      // select the row as well.
      list->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
  };
  Quietly(list, [&] {
    if (nItem == -1) {
      for (int r = 0; r < list->topLevelItemCount(); ++r) apply(list->topLevelItem(r));
    } else if (QTreeWidgetItem* item = list->topLevelItem(nItem)) {
      apply(item);
    }
  });
  // For -1 the result is TRUE even if the list has no rows; otherwise it tells whether the row
  // exists.
  return nItem == -1 || list->topLevelItem(nItem) != nullptr;
}
UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return 0;
  UINT s = 0;
  if (item->isSelected()) s |= LVIS_SELECTED;
  if (list->currentItem() == item) s |= LVIS_FOCUSED;
  return s & nMask;
}
// The mark is Qt's current item, the same one GetItemState reports as LVIS_FOCUSED, so setting
// either moves the other.
int CListCtrl::GetSelectionMark() const {
  auto* list = As<QTreeWidget>(this);
  return list && list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}
int CListCtrl::SetSelectionMark(int iIndex) {
  // Read before the move, and returned even when iIndex names no row and nothing changes.
  const int old = GetSelectionMark();
  auto* list = As<QTreeWidget>(this);
  if (list && list->topLevelItem(iIndex)) {
    Quietly(list, [&] { list->setCurrentItem(list->topLevelItem(iIndex), 0, QItemSelectionModel::NoUpdate); });
  }
  return old;
}
UINT CListCtrl::GetSelectedCount() const {
  auto* list = As<QTreeWidget>(this);
  return list ? static_cast<UINT>(list->selectedItems().size()) : 0;
}
// The search starts after nItem, so -1 begins at row 0. Without LVNI_SELECTED it simply yields the
// following row; no other flag is looked at.
int CListCtrl::GetNextItem(int nItem, int nFlags) const {
  auto* list = As<QTreeWidget>(this);
  if (!list) return -1;
  for (int r = nItem + 1; r < list->topLevelItemCount(); ++r) {
    if (!(nFlags & LVNI_SELECTED) || list->topLevelItem(r)->isSelected()) return r;
  }
  return -1;
}
// A POSITION holds the row plus one, so that row 0 becomes 1 and stays distinct from null, which
// ends the walk.
POSITION CListCtrl::GetFirstSelectedItemPosition() const {
  const int first = GetNextItem(-1, LVNI_SELECTED);
  return first < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(first + 1));
}
// Returns the row held in pos and moves pos to the next selected one. With rows 1 and 4 selected,
// pos starts as 2; the first call returns 1 and leaves 5, the second returns 4 and leaves null.
// The next row is found before returning, so deselecting the returned row is harmless to the walk,
// but deleting it shifts later rows while pos keeps the old number.
int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
  const int current = static_cast<int>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  const int next = GetNextItem(current, LVNI_SELECTED);
  pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(next + 1));
  return current;
}
BOOL CListCtrl::GetCheck(int nItem) const {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  return item && item->checkState(0) == Qt::Checked;
}
BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  // Setting a state on an item would make Qt draw a box, so this is refused unless the style is
  // on.
  if (!item || !(m_dwExStyle & LVS_EX_CHECKBOXES)) return FALSE;
  item->setCheckState(0, fCheck ? Qt::Checked : Qt::Unchecked);
  return TRUE;
}
DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
  const DWORD old = m_dwExStyle;
  // Stored even when there is no widget yet, since InsertItem and SetCheck read the style from
  // this member.
  m_dwExStyle = dwNewStyle;
  if (auto* list = As<QTreeWidget>(this)) {
    list->setSelectionBehavior(QAbstractItemView::SelectRows);  // report rows select whole
    // Only the change from off to on resets the boxes; setting the same style again keeps the
    // user's ticks.
    if ((dwNewStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES)) {
      for (int r = 0; r < list->topLevelItemCount(); ++r) list->topLevelItem(r)->setCheckState(0, Qt::Unchecked);
    }
    // This replaces the whole style sheet of the list, or clears it when grid lines are not
    // wanted.
    list->setStyleSheet(
        (dwNewStyle & LVS_EX_GRIDLINES) ? QStringLiteral("QTreeView::item { border: 1px solid #d0d7e5; }") : QString());
  }
  return old;
}
DWORD CListCtrl::GetExtendedStyle() const { return m_dwExStyle; }
BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
  auto* list = As<QTreeWidget>(this);
  QTreeWidgetItem* item = list ? list->topLevelItem(nItem) : nullptr;
  if (!item) return FALSE;
  list->scrollToItem(item);
  return TRUE;
}
