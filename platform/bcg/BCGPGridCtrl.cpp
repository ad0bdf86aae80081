// The grid window: creation, messages, rows and columns, fonts and colours,
// notifications.
#include "BCGPGridCtrl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "BCGPGridState_p.h"
#include "Collections.h"
#include "GdiQt.h"
#include "VisualTheme.h"

// Runs a table of rows and columns as a child window and tells its owner about changes. Settings,
// rows, selection and the running edit share one GridState, which the methods read and write
// directly. Changes that affect the layout either call AdjustLayout at once or set layoutPending
// for later, while changes of look mostly just repaint. Rows added to the grid belong to it until
// they are deleted or handed out by TakeAllRows. Messages registered below, such as the one for a
// changed item, reach the owner window through NotifyOwner.
const UINT BCGM_GRID_ITEM_CHANGED = RegisterWindowMessage(u"BCGM_GRID_ITEM_CHANGED");
const UINT BCGM_GRID_SEL_CHANGED = RegisterWindowMessage(u"BCGM_GRID_SEL_CHANGED");
const UINT BCGM_GRID_ITEM_BEGININPLACEEDIT = RegisterWindowMessage(u"BCGM_GRID_ITEM_BEGININPLACEEDIT");
const UINT BCGM_GRID_ITEM_ENDINPLACEEDIT = RegisterWindowMessage(u"BCGM_GRID_ITEM_ENDINPLACEEDIT");
const UINT BCGM_GRID_ITEM_DBLCLICK = RegisterWindowMessage(u"BCGM_GRID_ITEM_DBLCLICK");
const UINT BCGM_GRID_ROW_CHECKBOX_CLICK = RegisterWindowMessage(u"BCGM_GRID_ROW_CHECKBOX_CLICK");
const UINT BCGM_GRID_HEADERCHECKBOX_CLICK = RegisterWindowMessage(u"BCGM_GRID_HEADERCHECKBOX_CLICK");
const UINT BCGM_GRID_COLUMN_CLICK = RegisterWindowMessage(u"BCGM_GRID_COLUMN_CLICK");

namespace loom::bcg {

// Dispatched to OnEndEditLater by the message map. A registered number cannot collide with the
// WM_USER or WM_APP numbers that other code picks for itself.
const UINT kGridEndEditLater = RegisterWindowMessage(u"LoomGridEndEditLater");

GridState::GridState() = default;
GridState::~GridState() = default;

}  // namespace loom::bcg

// Lets the grid be created from its CRuntimeClass, which needs the constructor without arguments
// to leave a usable object before any window exists.
IMPLEMENT_DYNCREATE(CBCGPGridCtrl, CWnd)

BEGIN_MESSAGE_MAP(CBCGPGridCtrl, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_MOUSEWHEEL()
  ON_WM_KEYDOWN()
  ON_WM_SYSKEYDOWN()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_MESSAGE(WM_SETFONT, &CBCGPGridCtrl::OnSetFont)
  ON_MESSAGE(WM_GETFONT, &CBCGPGridCtrl::OnGetFont)
  ON_MESSAGE(WM_SETREDRAW, &CBCGPGridCtrl::OnSetRedraw)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CBCGPGridCtrl::OnChangeVisualManager)
  ON_REGISTERED_MESSAGE(loom::bcg::kGridEndEditLater, &CBCGPGridCtrl::OnEndEditLater)
END_MESSAGE_MAP()

CBCGPGridCtrl::CBCGPGridCtrl() : m_pState(std::make_unique<loom::bcg::GridState>()) {
  // Addresses m_Columns directly; OnCreate sets the owner again through GetColumnsInfo. The
  // columns need the grid for its zoom, among other things.
  m_pState->m_Columns.SetOwnerList(this);
  LOGFONT lf{};
  // Without a stock font lf stays zeroed, and RecalcFonts then supplies a height of its own.
  if (auto* stock = static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT))))
    stock->GetLogFont(&lf);
  m_pState->m_font.CreateFontIndirect(&lf);
  RecalcFonts();
}

CBCGPGridCtrl::~CBCGPGridCtrl() {
  // The order matters: the editor and the filter windows refer to the grid's contents, so they
  // close before the rows are deleted. DestroyWindow comes last and runs OnDestroy, which still
  // needs m_pState; members are released after this body ends.
  CloseEditor();
  m_pState->filterEdits.clear();  // their windows go before the grid's
  // The pointer is cleared before the call, so nothing that OnGridGone triggers can find the popup
  // through the grid again.
  if (CBCGPGridFilterPopupMenu* popup = std::exchange(m_pState->filterPopup, nullptr)) popup->OnGridGone();
  // These are plain pointers to rows, dropped before DeleteAllRows makes them dangle.
  m_pState->shown.clear();
  DeleteAllRows();
  if (m_hWnd) DestroyWindow();
}

BOOL CBCGPGridCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CBCGPGridCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  (void)lpCreateStruct;
  // Goes through GetColumnsInfo, unlike the constructor, so the columns object the grid works with
  // from now on knows its owner.
  GetColumnsInfo().SetOwnerList(this);
  if (QWidget* w = GetWidget()) {
    w->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt reports mouse moves only while a button is down.
    w->setMouseTracking(true);
    // Tells Qt not to clear the background before painting, so the paint code has to fill the
    // whole area itself.
    w->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  // The constructor may have run before the application object existed, in which case RecalcFonts
  // returned early and no sizes are known yet. AdjustLayout needs them, so it follows.
  RecalcFonts();
  AdjustLayout();
  return 0;
}

void CBCGPGridCtrl::OnDestroy() {
  CloseEditor();
  HideInPlaceToolTip();
  m_pState->dragWnd.reset();
  // The pointer is taken out of the state before the window is destroyed, so a nested call sees
  // null. A window that is already gone has no handle and is skipped.
  if (CWnd* floating = std::exchange(m_pState->programDragWnd, nullptr); floating && floating->GetSafeHwnd())
    floating->DestroyWindow();
  CWnd::OnDestroy();
}

void CBCGPGridCtrl::OnSize(UINT nType, int cx, int cy) {
  (void)nType, (void)cx, (void)cy;
  // Without this test a scroll bar shown during AdjustLayout would resize the client area and
  // start the layout again from inside itself.
  if (!m_pState->inLayout) AdjustLayout();  // the layout's own scroll bars resize the client area too
}

LRESULT CBCGPGridCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  LOGFONT lf{};
  // A zero wParam asks for the default font, as WM_SETFONT defines it. The description is copied
  // into a font of the grid's own, so the sender keeps its handle and may delete it afterwards.
  auto* font = wParam ? CFont::FromHandle(reinterpret_cast<HFONT>(wParam)) : nullptr;
  if (font) {
    font->GetLogFont(&lf);
  } else if (auto* stock = static_cast<CFont*>(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT)))) {
    stock->GetLogFont(&lf);
  }
  // m_font keeps the size before zoom; RecalcFonts derives the zoomed and bold fonts from it.
  // Storing a zoomed size here would apply the zoom twice.
  m_pState->m_font.DeleteObject();
  m_pState->m_font.CreateFontIndirect(&lf);
  RecalcFonts();
  // lParam is the sender's redraw flag: zero puts the layout off.
  if (lParam)
    AdjustLayout();
  else
    m_pState->layoutPending = true;
  return 0;
}

LRESULT CBCGPGridCtrl::OnGetFont(WPARAM, LPARAM) {
  // Returns the font before zoom, the one WM_SETFONT describes; GetGridFont gives the zoomed one
  // used for the cells.
  return reinterpret_cast<LRESULT>(static_cast<HFONT>(m_pState->m_font));
}

LRESULT CBCGPGridCtrl::OnSetRedraw(WPARAM wParam, LPARAM) {
  // While redrawing is off, row and column changes just set layoutPending. Adding 1000 rows
  // between the two messages therefore costs one layout instead of 1000.
  m_pState->m_bNoRedraw = wParam ? FALSE : TRUE;
  if (!m_pState->m_bNoRedraw) {
    m_pState->layoutPending = true;  // laid out once, at the next paint or AdjustLayout
    Invalidate(FALSE);
  }
  return 0;
}

LRESULT CBCGPGridCtrl::OnChangeVisualManager(WPARAM, LPARAM) {
  Invalidate(FALSE);
  return 0;
}

// ---- item classes and rows ---------------------------------------------------------------

CRuntimeClass* CBCGPGridCtrl::GetItemRTC(int nColumn) const {
  CRuntimeClass* rtc = GetColumnsInfo().GetColumnItemRTC(nColumn);
  // The column's own class wins over the grid's default. Null when neither is set, and CreateItem
  // then makes a plain CBCGPGridItem.
  return rtc ? rtc : m_pState->m_pDefaultItemRTC;
}

CBCGPGridRow* CBCGPGridCtrl::CreateNewRow() { return new CBCGPGridRow(0, 0, 10); }

CBCGPGridItem* CBCGPGridCtrl::CreateItem(int nRow, int nColumn) {
  (void)nRow;
  // The class comes from the caller and need not be an item class. An object of another kind is
  // deleted and a plain item takes its place, so the result is not null in either case; deleting a
  // null object is harmless.
  if (CRuntimeClass* rtc = GetItemRTC(nColumn)) {
    CObject* object = rtc->CreateObject();
    if (auto* item = dynamic_cast<CBCGPGridItem*>(object)) return item;
    delete object;
  }
  return new CBCGPGridItem();
}

// Makes a row with one item per column but does not add it: the caller owns it until AddRow. The
// index passed to CreateItem is the place the row would get at the end of the grid.
CBCGPGridRow* CBCGPGridCtrl::CreateRow(int nColumns) {
  CBCGPGridRow* row = CreateNewRow();
  if (!row) return nullptr;
  row->SetOwnerList(this);
  const int index = GetRowCount();
  // The clamp matters because a negative count would turn into a huge size_t; the loop below then
  // makes no items.
  row->m_arrRowItems.reserve(static_cast<size_t>(std::max(0, nColumns)));
  for (int c = 0; c < nColumns; ++c) row->AddItem(CreateItem(index, c));
  return row;
}

CBCGPGridRow* CBCGPGridCtrl::CreateRow(CString strName) {
  CBCGPGridRow* row = CreateRow(GetColumnCount());
  // The name goes into the first column's item. With no columns there is no item to hold it, and
  // the row is returned without the name.
  if (row && row->GetItemCount() > 0) row->GetItem(0)->SetValue(_variant_t(strName), FALSE);
  return row;
}

// Takes over the row and returns its index, or -1 for null. A row without parent or sub-rows is
// simply appended; one that is part of a tree goes through PlaceRows.
int CBCGPGridCtrl::AddRow(CBCGPGridRow* pRow, BOOL bRecalcLayout) {
  if (!pRow) return -1;
  auto& rows = m_pState->rows;
  const int index = static_cast<int>(rows.size());
  if (pRow->m_arrSubItems.empty() && !pRow->m_pParent) {
    pRow->SetOwnerList(this);
    pRow->m_nIndex = index;
    // The id starts equal to the index, but RemoveRow renumbers just the index. After row 0 of
    // three is removed, the others have indexes 0 and 1 and still ids 1 and 2.
    pRow->m_nIdRow = index;
    rows.push_back(pRow);
    // An appended row is probably not at its sorted place, so the order is marked stale and worked
    // out later instead of at each insertion.
    if (GetColumnsInfo().GetSortColumnCount() > 0) m_pState->orderDirty = true;
    if (bRecalcLayout && !m_pState->m_bNoRedraw)
      AdjustLayout();
    else
      m_pState->layoutPending = true;
    return index;
  }
  // A row with its sub-rows: the whole tree after the last row.
  return PlaceRows(index, pRow, bRecalcLayout);
}

// Deletes the row with its sub-rows and corrects everything that refers to rows by pointer or
// index: merged blocks, editor, shown rows, selection and current cell. FALSE, with nothing
// changed, when nPos is outside.
BOOL CBCGPGridCtrl::RemoveRow(int nPos, BOOL bRedraw) {
  auto& st = *m_pState;
  if (nPos < 0 || nPos >= static_cast<int>(st.rows.size())) return FALSE;
  if (!st.merged.empty()) {  // blocks through the row come apart, the others move up with it
    // The range reaches from the first to the last shown column in display order; max turns the -1
    // of a grid without shown columns into 0.
    const int first = ColumnAtDisplay(0), last = ColumnAtDisplay(static_cast<int>(st.shownColumns.size()) - 1);
    UnMergeRange(CBCGPGridRange(std::max(0, first), nPos, std::max(0, last), nPos), FALSE);
    for (auto& block : st.merged)
      if (block->GetRange().m_nTop > nPos) block->MoveRows(-1);
  }
  CBCGPGridRow* row = st.rows[static_cast<size_t>(nPos)];
  // Its sub-rows go first, the deepest last one each time.
  while (!row->m_arrSubItems.empty()) {
    // The innermost last row has no sub-rows, so the nested call goes no deeper, and it takes the
    // row out of its parent's list, which lets this loop end. nPos is not adjusted afterwards: the
    // code relies on sub-rows standing after their parent in st.rows.
    CBCGPGridRow* last = row->m_arrSubItems.back();
    while (!last->m_arrSubItems.empty()) last = last->m_arrSubItems.back();
    RemoveRow(last->m_nIndex, FALSE);
  }
  if (CBCGPGridRow* parent = std::exchange(row->m_pParent, nullptr)) {
    auto& siblings = parent->m_arrSubItems;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), row), siblings.end());
    // subRows counts the rows that have a parent; TakeAllRows refuses to work while it is above
    // zero.
    --st.subRows;
  }
  // The editor belongs to an item that is about to be deleted, so it is cancelled while the item
  // still exists. The reason is stored first because EndEditItem takes no reason argument.
  if (st.edited && st.edited->GetParentRow() == row) {
    m_pState->m_dwEndEditReason = EndEdit_Layout | EndEdit_Cancel;
    EndEditItem(FALSE);
  }
  // The shown rows must never point at a deleted row, whenever the layout runs.
  if (!st.shown.empty() && st.shown.back() == row) {
    // Removing the last shown row leaves the other visible indexes right, so clearing from the end
    // avoids the renumbering that the other branch needs.
    st.shown.pop_back();
  } else if (row->m_nVisibleIndex >= 0) {
    st.shown.erase(std::remove(st.shown.begin(), st.shown.end(), row), st.shown.end());
    for (size_t i = 0; i < st.shown.size(); ++i) st.shown[i]->m_nVisibleIndex = static_cast<int>(i);
  }
  st.rows.erase(st.rows.begin() + nPos);
  // Rows behind the gap move up by one; m_nIndex must equal the place in st.rows because the
  // nested removal above passes it back as a position.
  for (size_t i = static_cast<size_t>(nPos); i < st.rows.size(); ++i) st.rows[i]->m_nIndex = static_cast<int>(i);
  delete row;
  // Selection and current cell follow the rows after it.
  std::vector<CBCGPGridRange> kept;
  // With row 5 removed, a range 3 to 7 becomes 3 to 6 and 6 to 8 becomes 5 to 7. A range of row 5
  // alone becomes 5 to 4 and is dropped.
  for (CBCGPGridRange r : st.selection) {
    if (r.m_nTop > nPos) --r.m_nTop;
    if (r.m_nBottom >= nPos) --r.m_nBottom;
    if (r.m_nBottom >= r.m_nTop) kept.push_back(r);
  }
  st.selection = std::move(kept);
  // The current cell and the selection anchor become null when their row is the deleted one, and
  // follow their row when it stood below.
  for (CBCGPGridItemID* id : {&st.current, &st.anchor}) {
    if (id->m_nRow == nPos)
      id->SetNull();
    else if (id->m_nRow > nPos)
      --id->m_nRow;
  }
  if (bRedraw && !m_pState->m_bNoRedraw)
    AdjustLayout();
  else
    st.layoutPending = true;
  return TRUE;
}

// Empties the grid without deleting rows: ownership passes to the caller's vector, behind what it
// already holds. Returns FALSE and changes nothing while there are sub-rows or merged blocks,
// since this short way does not take those apart.
BOOL CBCGPGridCtrl::TakeAllRows(std::vector<std::unique_ptr<CBCGPGridRow>>& rows, BOOL bRedraw) {
  auto& st = *m_pState;
  if (st.subRows > 0 || !st.merged.empty()) return FALSE;
  const int count = static_cast<int>(st.rows.size());
  // The edit is cancelled while its item is still in the grid, as in RemoveRow.
  if (st.edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout | EndEdit_Cancel;
    EndEditItem(FALSE);
  }
  st.shown.clear();
  // Space is reserved first, so no reallocation can fail halfway while the same rows are held by
  // both vectors. The rows' own index and owner are not reset here.
  rows.reserve(rows.size() + st.rows.size());
  for (CBCGPGridRow* row : st.rows) rows.emplace_back(row);
  st.rows.clear();
  // Selection and current cell as the removals from the last row to the first leave them.
  std::vector<CBCGPGridRange> kept;
  for (CBCGPGridRange r : st.selection) {
    bool keep = true;
    // Replays RemoveRow's arithmetic. With 5 rows, a range 2 to 4 shrinks to 2 to 3, then 2 to 2,
    // then 2 to 1, and is dropped. A range 6 to 7, beyond the rows, moves up five times and stays
    // as 1 to 2.
    for (int pos = count - 1; pos >= 0 && keep; --pos) {
      if (r.m_nTop > pos) --r.m_nTop;
      if (r.m_nBottom >= pos) --r.m_nBottom;
      keep = r.m_nBottom >= r.m_nTop;
    }
    if (keep) kept.push_back(r);
  }
  st.selection = std::move(kept);
  for (CBCGPGridItemID* id : {&st.current, &st.anchor}) {
    // The same result in one step: a row number past the end moves up by count, one inside becomes
    // null, and a negative one stays as it is.
    if (id->m_nRow >= count)
      id->m_nRow -= count;
    else if (id->m_nRow >= 0)
      id->SetNull();
  }
  if (bRedraw && !m_pState->m_bNoRedraw)
    AdjustLayout();
  else
    st.layoutPending = true;
  return TRUE;
}

// Deletes the rows but keeps the columns. The editor and the list of shown rows go first, as they
// hold pointers into what DeleteAllRows frees.
void CBCGPGridCtrl::RemoveAll() {
  auto& st = *m_pState;
  if (st.edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout | EndEdit_Cancel;
    EndEditItem(FALSE);
  }
  st.shown.clear();
  st.merged.clear();
  DeleteAllRows();
  st.selection.clear();
  st.current.SetNull();
  st.anchor.SetNull();
  // An old offset would point past the end of the empty list.
  m_pState->m_nVertScrollOffset = 0;
  // Set even when AdjustLayout follows, so a grid without a window or with redrawing off is laid
  // out later.
  st.layoutPending = true;
  if (!m_pState->m_bNoRedraw && m_hWnd) AdjustLayout();
}

CBCGPGridRow* CBCGPGridCtrl::GetRow(int nPos) const {
  const auto& rows = m_pState->rows;
  // Null for a position outside, so callers such as FindRowById can pass a number without checking
  // it.
  return nPos >= 0 && nPos < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(nPos)] : nullptr;
}

int CBCGPGridCtrl::GetRowCount(BOOL bCalcVisibleOnly) const {
  // The visible count is the size of the shown list. A row appended while the layout is pending is
  // in rows but not yet in that list.
  return static_cast<int>(bCalcVisibleOnly ? m_pState->shown.size() : m_pState->rows.size());
}

CBCGPGridRow* CBCGPGridCtrl::FindRowById(int nRowId) const {
  // Ids match indexes as long as rows were just appended, so the row at that index is tried first.
  // After removals the two differ and the search goes through the rows in order; the first match
  // wins.
  if (CBCGPGridRow* row = GetRow(nRowId); row && row->GetRowId() == nRowId) return row;
  for (CBCGPGridRow* row : m_pState->rows)
    if (row->GetRowId() == nRowId) return row;
  return nullptr;
}

const std::vector<int>& CBCGPGridCtrl::GetShownColumns() const { return m_pState->shownColumns; }
const std::vector<CBCGPGridRow*>& CBCGPGridCtrl::GetShownRows() const { return m_pState->shown; }

// ---- columns ------------------------------------------------------------------------------------

namespace {

// After a change of columns: lay out now, or once redrawing is back.
void ColumnsChanged(CBCGPGridCtrl& grid, loom::bcg::GridState& st) {
  // Needs a window and active redrawing to lay out at once. Otherwise the flag gathers several
  // changes into one later layout.
  if (grid.GetSafeHwnd() && !grid.IsRedrawSuspended())
    grid.AdjustLayout();
  else
    st.layoutPending = true;
}

}  // namespace

// Adds the column and gives existing rows an item for it, keeping item positions equal to column
// indexes. The edit ends first, because the edited item's column number may shift.
int CBCGPGridCtrl::InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage, BOOL bHideNameWithImage) {
  if (m_pState->edited) EndEditItem(FALSE);
  const int column = GetColumnsInfo().InsertColumn(nPos, lpszColumn, nWidth, iImage, bHideNameWithImage);
  // Rows made before get an item for the new column.
  for (CBCGPGridRow* row : m_pState->rows) {
    row->MakeDeferredItems();  // the maker knows the columns as they were
    auto& items = row->m_arrRowItems;
    // A row with fewer items than the new index stays short, since inserting there would lie
    // beyond its end.
    if (column > static_cast<int>(items.size())) continue;
    // Comes after the column is in the columns info, because CreateItem looks up the item class by
    // the new index.
    CBCGPGridItem* item = CreateItem(row->GetRowIndex(), column);
    items.insert(items.begin() + column, item);
    // Items from the new one on learn their new column. After an insertion at 1 into three items,
    // the former 1 and 2 become 2 and 3.
    for (size_t i = static_cast<size_t>(column); i < items.size(); ++i) items[i]->SetOwnerRow(row, static_cast<int>(i));
  }
  ColumnsChanged(*this, *m_pState);
  return column;
}

// Removes the column and its item from the rows. Merged blocks are undone beforehand because their
// ranges are stated in columns that are about to shift.
BOOL CBCGPGridCtrl::DeleteColumn(int nColumn) {
  if (m_pState->edited) EndEditItem(FALSE);
  if (!m_pState->merged.empty()) UnMergeAll();
  // The columns info decides whether the index is valid; on FALSE the rows stay untouched.
  if (!GetColumnsInfo().DeleteColumn(nColumn)) return FALSE;
  for (CBCGPGridRow* row : m_pState->rows) {
    // Items still waiting to be made are created now, so the one to delete exists and the rest
    // keep matching their columns.
    row->MakeDeferredItems();
    auto& items = row->m_arrRowItems;
    if (nColumn >= static_cast<int>(items.size())) continue;
    delete items[static_cast<size_t>(nColumn)];
    items.erase(items.begin() + nColumn);
    for (size_t i = static_cast<size_t>(nColumn); i < items.size(); ++i)
      items[i]->SetOwnerRow(row, static_cast<int>(i));
  }
  // Selected ranges may name the lost column, so the selection is cleared. The current cell keeps
  // its row and loses its column.
  m_pState->selection.clear();
  m_pState->current.m_nColumn = -1;
  ColumnsChanged(*this, *m_pState);
  return TRUE;
}

void CBCGPGridCtrl::DeleteAllColumns() {
  if (m_pState->edited) EndEditItem(FALSE);
  m_pState->merged.clear();  // the cells go with the columns
  GetColumnsInfo().DeleteAllColumns();
  for (CBCGPGridRow* row : m_pState->rows) {
    for (CBCGPGridItem* item : row->m_arrRowItems) delete item;
    row->m_arrRowItems.clear();
    // Without this reset a row could still count items to be made for columns that no longer
    // exist.
    row->m_nDeferredItems = 0;
  }
  m_pState->selection.clear();
  m_pState->current.m_nColumn = -1;
  // With no columns left there is nothing to scroll to sideways.
  m_pState->m_nHorzScrollOffset = 0;
  ColumnsChanged(*this, *m_pState);
}

BOOL CBCGPGridCtrl::SetColumnName(int nColumn, LPCTSTR lpszName) {
  const BOOL ok = GetColumnsInfo().SetColumnName(nColumn, lpszName);
  // The name changes neither widths nor cells, so repainting the header strip is enough.
  if (ok && m_hWnd) InvalidateRect(&m_pState->m_rectHeader, FALSE);
  return ok;
}

BOOL CBCGPGridCtrl::SetColumnWidth(int nColumn, int nWidth) {
  const BOOL ok = GetColumnsInfo().SetColumnWidth(nColumn, nWidth);
  if (ok) ColumnsChanged(*this, *m_pState);
  return ok;
}

BOOL CBCGPGridCtrl::SetColumnAlign(int nColumn, int nAlign) {
  const BOOL ok = GetColumnsInfo().SetColumnAlign(nColumn, nAlign);
  // Alignment moves text inside the cells and leaves their rectangles alone, so no layout is
  // needed.
  if (ok && m_hWnd) Invalidate(FALSE);
  return ok;
}

BOOL CBCGPGridCtrl::SetHeaderAlign(int nColumn, int nAlign) {
  const BOOL ok = GetColumnsInfo().SetHeaderAlign(nColumn, nAlign);
  if (ok && m_hWnd) Invalidate(FALSE);
  return ok;
}

BOOL CBCGPGridCtrl::SetColumnVisible(int nColumn, BOOL bVisible) {
  // The edit ends just when its own column is being hidden, as the editor would otherwise stay
  // open over a cell that is no longer shown.
  if (m_pState->edited && m_pState->edited->GetColumnId() == nColumn && !bVisible) EndEditItem(FALSE);
  const BOOL ok = GetColumnsInfo().SetColumnVisible(nColumn, bVisible);
  if (ok) ColumnsChanged(*this, *m_pState);
  return ok;
}

BOOL CBCGPGridCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
  const BOOL ok = GetColumnsInfo().SetColumnOrderArray(iCount, piArray);
  if (ok) ColumnsChanged(*this, *m_pState);
  return ok;
}

void CBCGPGridCtrl::EnableColumnAutoSize(BOOL bEnable) {
  m_pState->m_bColumnAutoSize = bEnable;
  ColumnsChanged(*this, *m_pState);
}

void CBCGPGridCtrl::FreezeColumns(int nColumnCount, BOOL bRedraw) {
  // Freezing can move the edited cell, so the edit is cancelled as a layout change before the
  // count is stored. A negative count is stored as 0, no freezing.
  if (m_pState->edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout | EndEdit_Cancel;
    EndEditItem(FALSE);
  }
  GetColumnsInfo().SetFreezeCount(nColumnCount);
  if (bRedraw)
    ColumnsChanged(*this, *m_pState);
  else
    m_pState->layoutPending = true;
}

void CBCGPGridCtrl::UnfreezeColumns(BOOL bRedraw) { FreezeColumns(0, bRedraw); }

void CBCGPGridCtrl::FreezeRightColumns(int nCount, BOOL bRedraw) {
  if (m_pState->edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout | EndEdit_Cancel;
    EndEditItem(FALSE);
  }
  GetColumnsInfo().SetRightFreezeCount(nCount);
  // With bRedraw FALSE the new count is kept and takes effect with the next layout, so a caller
  // can combine several changes.
  if (bRedraw)
    ColumnsChanged(*this, *m_pState);
  else
    m_pState->layoutPending = true;
}

// ---- header, row header, footer --------------------------------------------------------------------

void CBCGPGridCtrl::EnableHeader(BOOL bEnable, DWORD dwFlags) {
  m_pState->m_bHeader = bEnable;
  m_pState->m_dwHeaderFlags = dwFlags;
  ColumnsChanged(*this, *m_pState);
}

void CBCGPGridCtrl::EnableRowHeader(BOOL bEnable, DWORD dwFlags, int nWidth) {
  m_pState->m_bRowHeader = bEnable;
  m_pState->m_dwRowHeaderFlags = dwFlags;
  // Stored before zoom, with negative widths taken as 0; GetRowHeaderWidth applies the zoom.
  m_pState->m_nRowHeaderWidth = std::max(0, nWidth);
  ColumnsChanged(*this, *m_pState);
}

void CBCGPGridCtrl::SetRowHeaderWidth(int nWidth, BOOL bRecalcLayout) {
  m_pState->m_nRowHeaderWidth = std::max(0, nWidth);
  if (bRecalcLayout)
    ColumnsChanged(*this, *m_pState);
  else
    m_pState->layoutPending = true;
}

int CBCGPGridCtrl::GetRowHeaderWidth() const {
  // A stored width of 20 at zoom 1.5 gives 30. Zero while the row header is off, so layout code
  // can add the result without testing the switch.
  return m_pState->m_bRowHeader ? static_cast<int>(std::lround(m_pState->m_nRowHeaderWidth * m_pState->m_dblScale)) : 0;
}

void CBCGPGridCtrl::EnableLineNumbers(BOOL bEnable) {
  m_pState->m_bLineNumbers = bEnable;
  if (m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SetGridFooterHeight(int nHeight) {
  m_pState->m_nGridFooterHeight = std::max(0, nHeight);
  ColumnsChanged(*this, *m_pState);
}

// ---- look -------------------------------------------------------------------------------------------

void CBCGPGridCtrl::EnableAlternateRows(BOOL bEnable) {
  m_pState->m_bAlternateRows = bEnable;
  if (m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SetColorTheme(const CBCGPGridColors& theme, BOOL bRedraw, BOOL bFullCleanUp) {
  (void)bFullCleanUp;
  // Replaces the whole colour set, including single colours set earlier through SetCustomColors.
  m_pState->m_ColorData = theme;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SetVisualManagerColorTheme(BOOL bSet, BOOL bRedraw, BOOL bAlternateRows, BOOL bUpdateColors) {
  m_pState->m_bVisualManagerTheme = bSet;
  // Colours set by the program win over theme colours in GetGridColor, so they are reset to let
  // the theme show.
  if (bUpdateColors) m_pState->m_ColorData = CBCGPGridColors();
  // This can turn alternate rows on but not off; FALSE leaves the setting as it was.
  if (bSet && bAlternateRows) m_pState->m_bAlternateRows = TRUE;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground,
                                    COLORREF clrGroupText, COLORREF clrLeftOffset, COLORREF clrLine) {
  auto set = [](COLORREF& field, COLORREF value) {
    // kDefaultColor means "leave as it is", so a colour set earlier cannot be taken back through
    // this method. SetColorTheme with a fresh CBCGPGridColors does that.
    if (value != kDefaultColor) field = value;
  };
  set(m_pState->m_ColorData.m_clrBackground, clrBackground);
  set(m_pState->m_ColorData.m_clrText, clrText);
  set(m_pState->m_ColorData.m_GroupColors.m_clrBackground, clrGroupBackground);
  set(m_pState->m_ColorData.m_GroupColors.m_clrText, clrGroupText);
  set(m_pState->m_ColorData.m_LeftOffsetColors.m_clrBackground, clrLeftOffset);
  set(m_pState->m_ColorData.m_clrHorzLine, clrLine);
  set(m_pState->m_ColorData.m_clrVertLine, clrLine);
  if (m_hWnd) Invalidate(FALSE);
}

BOOL CBCGPGridCtrl::IsLightColor(COLORREF clr) {
  // Weighs the channels by how bright they look to the eye. Pure green gives about 150 and counts
  // as light, pure red about 76 and counts as dark.
  const double y = 0.299 * GetRValue(clr) + 0.587 * GetGValue(clr) + 0.114 * GetBValue(clr);
  return y >= 128 ? TRUE : FALSE;
}

COLORREF CBCGPGridCtrl::GetBkColor() const { return GetGridColor(GridColor::Background); }

// Finds a colour in steps: the program's own, then the theme's if theming is on, then a fixed one.
// Row header and group colours fall back to the matching header colours, so changing the header
// carries over to them.
COLORREF CBCGPGridCtrl::GetGridColor(GridColor which) const {
  using loom::ui::ThemeColour;
  const CBCGPGridColors& c = m_pState->m_ColorData;
  const bool themed = m_pState->m_bVisualManagerTheme;
  auto theme = [&](ThemeColour t, COLORREF plain) { return themed ? loom::ui::GetThemeColour(t) : plain; };
  auto pick = [](COLORREF custom, COLORREF fallback) { return custom != kDefaultColor ? custom : fallback; };
  switch (which) {
    case GridColor::Background:
      return pick(c.m_clrBackground, theme(ThemeColour::ControlBack, RGB(255, 255, 255)));
    case GridColor::Text:
      return pick(c.m_clrText, theme(ThemeColour::ControlText, RGB(0, 0, 0)));
    case GridColor::Line:
      return pick(c.m_clrHorzLine, theme(ThemeColour::GridLine, RGB(218, 218, 218)));
    case GridColor::AltRowBack:
      return pick(c.m_OddColors.m_clrBackground, theme(ThemeColour::GridAltRow, RGB(244, 244, 244)));
    case GridColor::SelBack:
      return pick(c.m_SelColors.m_clrBackground, theme(ThemeColour::Accent, RGB(51, 153, 255)));
    case GridColor::SelText:
      return pick(c.m_SelColors.m_clrText, theme(ThemeColour::AccentText, RGB(255, 255, 255)));
    case GridColor::HeaderBack:
      return pick(c.m_HeaderColors.m_clrBackground, theme(ThemeColour::CaptionBack, RGB(240, 240, 240)));
    case GridColor::HeaderText:
      return pick(c.m_HeaderColors.m_clrText, theme(ThemeColour::CaptionText, RGB(0, 0, 0)));
    case GridColor::HeaderBorder:
      return pick(c.m_HeaderColors.m_clrBorder, theme(ThemeColour::Border, RGB(160, 160, 160)));
    case GridColor::RowHeaderBack:
      return pick(c.m_LeftOffsetColors.m_clrBackground, GetGridColor(GridColor::HeaderBack));
    case GridColor::RowHeaderText:
      return pick(c.m_clrRowHeaderText, GetGridColor(GridColor::HeaderText));
    case GridColor::SelRowHeaderText:
      // A chain of two steps: without its own colour it uses the row header text, which in turn
      // falls back to the header text.
      return pick(c.m_clrSelRowHeaderText, GetGridColor(GridColor::RowHeaderText));
    case GridColor::GroupBack:
      return pick(c.m_GroupColors.m_clrBackground, GetGridColor(GridColor::HeaderBack));
    case GridColor::GroupText:
      return pick(c.m_GroupColors.m_clrText, GetGridColor(GridColor::HeaderText));
    default:
      return RGB(0, 0, 0);
  }
}

// Later steps override earlier ones: row stripe, the item's own background, tint, selection, the
// item's own text colour, and last the grey of a disabled item or row.
void CBCGPGridCtrl::GetItemColors(const CBCGPGridItem* pItem, COLORREF& clrBack, COLORREF& clrText) {
  const CBCGPGridRow* row = pItem->GetParentRow();
  // Stripes follow the place among the shown rows, so they keep alternating when some rows are
  // hidden.
  const int visible = row ? row->m_nVisibleIndex : 0;
  clrBack = GetGridColor(GridColor::Background);
  clrText = GetGridColor(GridColor::Text);
  if (m_pState->m_bAlternateRows) {
    if (visible % 2)
      clrBack = GetGridColor(GridColor::AltRowBack);
    else if (m_pState->m_ColorData.m_EvenColors.m_clrBackground != kDefaultColor)
      clrBack = m_pState->m_ColorData.m_EvenColors.m_clrBackground;
  }
  if (const COLORREF own = pItem->GetBackgroundColor(); own != kDefaultColor) clrBack = own;
  if (const int scale = pItem->GetDataColorScale()) {
    // A tint towards black on light backgrounds, towards white on dark ones.
    const int target = IsLightColor(clrBack) ? 0 : 255;
    // Moves a channel towards the target by the scale in percent. White at 50 gives 255 - 127 =
    // 128, and 100 reaches the target. The sign is ignored, and the magnitude must stay within 100
    // for the result to fit a byte.
    auto mix = [&](int v) { return static_cast<BYTE>(v + (target - v) * std::abs(scale) / 100); };
    clrBack = RGB(mix(GetRValue(clrBack)), mix(GetGValue(clrBack)), mix(GetBValue(clrBack)));
  }
  // Selection replaces the item's background and tint, but an own text colour, applied next, still
  // shows on a selected item.
  if (pItem->IsSelected()) {
    clrBack = GetGridColor(GridColor::SelBack);
    clrText = GetGridColor(GridColor::SelText);
  }
  if (const COLORREF own = pItem->GetTextColor(); own != kDefaultColor) clrText = own;
  if (!pItem->IsEnabled() || (row && !row->IsEnabled())) clrText = RGB(128, 128, 128);
}

// ---- fonts and zoom ----------------------------------------------------------------------------------

void CBCGPGridCtrl::RecalcFonts() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;  // measured again at creation
  LOGFONT lf{};
  m_pState->m_font.GetLogFont(&lf);
  // A zero height would stay zero at any zoom, so a character height of 12 is used; negative
  // heights count characters without internal leading.
  if (lf.lfHeight == 0) lf.lfHeight = -12;
  // A height of -12 at zoom 1.5 becomes -18. A very small zoom can round to 0, which would select
  // the default size, so -1 replaces it.
  lf.lfHeight = static_cast<LONG>(std::lround(lf.lfHeight * m_pState->m_dblScale));
  if (lf.lfHeight == 0) lf.lfHeight = -1;
  m_pState->m_fontScaled.DeleteObject();
  m_pState->m_fontScaled.CreateFontIndirect(&lf);
  lf.lfWeight = FW_BOLD;
  m_pState->m_fontBold.DeleteObject();
  m_pState->m_fontBold.CreateFontIndirect(&lf);
  // Row and header heights are measured on the new zoomed font, so this has to follow its
  // creation.
  RecalcRowHeight();
}

void CBCGPGridCtrl::RecalcRowHeight() {
  CDC dc;
  CFont* old = dc.SelectObject(&m_pState->m_fontScaled);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  // The old font goes back before the device context ends, so m_fontScaled is not still selected
  // when it is deleted at the next change.
  dc.SelectObject(old);
  const int margin = std::max(1, static_cast<int>(std::lround(3 * m_pState->m_dblScale)));
  // Text height plus a zoomed margin above and below: 15 at zoom 1 gives 21, and the header gets
  // 25. The lower limit keeps rows from vanishing at tiny zooms.
  const int height = std::max(4, static_cast<int>(tm.tmHeight) + 2 * margin);
  m_nRowHeight = m_nLargeRowHeight = m_nBaseHeight = height;
  m_nButtonWidth = height;
  m_nPrintRowHeight = m_nPrintLargeRowHeight = height;
  m_nHeaderHeight = height + 4;
  m_pState->m_nFilterBarHeight = height + 4;
}

// Returns the font selected before, which the caller selects again when done; null without a
// device context.
CFont* CBCGPGridCtrl::SetBoldFont(CDC* pDC) { return pDC ? pDC->SelectObject(&m_pState->m_fontBold) : nullptr; }

void CBCGPGridCtrl::SetScalingRange(double dblMin, double dblMax) {
  // A limit of zero or less, or a reversed range, is ignored and the old limits stay.
  if (dblMin <= 0 || dblMax < dblMin) return;
  m_pState->m_dblScaleMin = dblMin;
  m_pState->m_dblScaleMax = dblMax;
  // Brings the current zoom inside the new limits without laying out at once.
  SetScale(m_pState->m_dblScale, FALSE);
}

BOOL CBCGPGridCtrl::SetScale(double dblScale, BOOL bRedraw, CPoint ptCenter) {
  (void)ptCenter;
  // A value outside the limits is clamped, not refused: 5 with a maximum of 4 gives 4. An
  // unchanged zoom returns early and does not disturb a running edit.
  const double scale = std::clamp(dblScale, m_pState->m_dblScaleMin, m_pState->m_dblScaleMax);
  if (scale == m_pState->m_dblScale) return TRUE;
  if (m_pState->edited) EndEditItem(TRUE);
  m_pState->m_dblScale = scale;
  // Follows the assignment because fonts and right-frozen widths are both worked out from the
  // stored zoom.
  RecalcFonts();
  GetColumnsInfo().UpdateRightFreezeWidth();
  if (bRedraw && !m_pState->m_bNoRedraw && m_hWnd)
    AdjustLayout();
  else
    m_pState->layoutPending = true;
  return TRUE;
}

int CBCGPGridCtrl::GetLeftItemBorderOffset() const { return m_pState->m_rectList.left; }

// ---- notifications -------------------------------------------------------------------------------------

CWnd* CBCGPGridCtrl::GetNotifyTarget() const {
  CWnd* target = GetOwner();
  // An owner whose window is already gone counts as none, and NotifyOwner then returns 0 without
  // sending.
  return target && target->GetSafeHwnd() ? target : nullptr;
}

LRESULT CBCGPGridCtrl::NotifyOwner(UINT message, LPARAM lParam) const {
  CWnd* target = GetNotifyTarget();
  // The owner gets the grid's control ID in wParam, as with other controls, and can tell several
  // grids apart. The call waits for the handler and returns its result.
  return target ? target->SendMessage(message, static_cast<WPARAM>(GetDlgCtrlID()), lParam) : 0;
}

void CBCGPGridCtrl::OnItemChanged(CBCGPGridItem* pItem, int nRow, int nColumn) {
  BCGPGRID_ITEM_INFO info;
  info.pItem = pItem;
  info.nRow = nRow;
  info.nCol = nColumn;
  // info lives on the stack for the length of the call, so a handler must copy what it wants to
  // keep.
  NotifyOwner(BCGM_GRID_ITEM_CHANGED, reinterpret_cast<LPARAM>(&info));
}

void CBCGPGridCtrl::NotifyEdit(UINT message, CBCGPGridItem* pItem, DWORD dwReason) {
  BCGPGRID_ITEM_INFO info;
  info.pItem = pItem;
  // Row and column are asked from the item when the message is sent, so they reflect its present
  // place.
  const CBCGPGridItemID id = pItem->GetGridItemID();
  info.nRow = id.m_nRow;
  info.nCol = id.m_nColumn;
  info.dwResultCode = dwReason;
  NotifyOwner(message, reinterpret_cast<LPARAM>(&info));
}

void CBCGPGridCtrl::OnSelChanged() { NotifyOwner(BCGM_GRID_SEL_CHANGED, 0); }

void CBCGPGridCtrl::OnBeforeSelChange(const CBCGPGridItemID& idNew) { (void)idNew; }

void CBCGPGridCtrl::OnAfterVScroll(int nVOffset, int nPrevVOffset) { (void)nVOffset, (void)nPrevVOffset; }

void CBCGPGridCtrl::OnHeaderColumnClick(int nColumn) {
  // The sort column is switched before the owner is told, so its handler finds the new sort state.
  if (m_pState->m_dwHeaderFlags & BCGP_GRID_HEADER_SORT) ToggleSortColumn(nColumn);
  NotifyOwner(BCGM_GRID_COLUMN_CLICK, static_cast<LPARAM>(nColumn));
}

void CBCGPGridCtrl::OnHeaderColumnRClick(int nColumn) { (void)nColumn; }

void CBCGPGridCtrl::OnSelectAllClick() {
  SelectAll(TRUE);
  OnSelChanged();
}

// ---- settings kept in the state ----------------------------------------------------------

void CBCGPGridCtrl::SetDefaultItemRTC(CRuntimeClass* pRTC) { m_pState->m_pDefaultItemRTC = pRTC; }
CRuntimeClass* CBCGPGridCtrl::GetDefaultItemRTC() const { return m_pState->m_pDefaultItemRTC; }
CBCGPGridColumnsInfo& CBCGPGridCtrl::GetColumnsInfo() { return m_pState->m_Columns; }
const CBCGPGridColumnsInfo& CBCGPGridCtrl::GetColumnsInfo() const { return m_pState->m_Columns; }
BOOL CBCGPGridCtrl::IsColumnAutoSizeEnabled() const { return m_pState->m_bColumnAutoSize; }
void CBCGPGridCtrl::EnableDragHeaderItems(BOOL bEnable) { m_pState->m_bDragHeaderItems = bEnable; }
BOOL CBCGPGridCtrl::IsDragHeaderItemsEnabled() const { return m_pState->m_bDragHeaderItems; }
BOOL CBCGPGridCtrl::IsHeaderEnabled() const { return m_pState->m_bHeader; }
DWORD CBCGPGridCtrl::GetHeaderFlags() const { return m_pState->m_dwHeaderFlags; }
BOOL CBCGPGridCtrl::IsRowHeaderEnabled() const { return m_pState->m_bRowHeader; }
BOOL CBCGPGridCtrl::IsLineNumbersEnabled() const { return m_pState->m_bLineNumbers; }
int CBCGPGridCtrl::GetGridFooterHeight() const { return m_pState->m_nGridFooterHeight; }
BOOL CBCGPGridCtrl::IsMarkSortedColumn() const { return m_pState->m_bMarkSortedColumn; }
BOOL CBCGPGridCtrl::IsFilterBarEnabled() const { return m_pState->m_bFilterBar; }
DWORD CBCGPGridCtrl::GetFilterBarFlags() const { return m_pState->m_dwFilterBarFlags; }
BOOL CBCGPGridCtrl::IsFilterBarIgnoreCase() const {
  // Turns the flag bit into exactly TRUE or FALSE, so callers may compare the result with TRUE.
  return (m_pState->m_dwFilterBarFlags & BCGP_GRID_FILTERBAR_IGNORECASE) ? TRUE : FALSE;
}
BOOL CBCGPGridCtrl::IsFilterBarHighlightText() const {
  return (m_pState->m_dwFilterBarFlags & BCGP_GRID_FILTERBAR_HIGHLIGHT) ? TRUE : FALSE;
}
BOOL CBCGPGridCtrl::HasFilterBarButton() const {
  return (m_pState->m_dwFilterBarFlags & BCGP_GRID_FILTERBAR_BUTTON) ? TRUE : FALSE;
}
CRect CBCGPGridCtrl::GetFilterBarRect() const { return m_pState->m_rectFilterBar; }
// Returns a reference to the stored entries, which follows later changes and lasts no longer than
// the grid.
const std::vector<BCGP_FILTER_COLUMN_INFO>& CBCGPGridCtrl::GetFilterBarEntries() const {
  return m_pState->m_arrFilterBar;
}
int CBCGPGridCtrl::GetFilterBarFocusedColumn() const { return m_pState->m_nFocusedFilter; }
void CBCGPGridCtrl::SetFilterBarFocusedColumn(int nColumn) { m_pState->m_nFocusedFilter = nColumn; }
BOOL CBCGPGridCtrl::IsFilterBarClearing() const { return m_pState->m_bFilterBarClearing; }
// There is no separate switch: filtering counts as enabled as long as a callback is set.
BOOL CBCGPGridCtrl::IsFilterEnabled() const { return m_pState->m_pfnFilterCallback != nullptr; }
PFNGRIDFILTERCALLBACK CBCGPGridCtrl::GetFilterCallback() const { return m_pState->m_pfnFilterCallback; }
LPARAM CBCGPGridCtrl::GetFilterCallbackParam() const { return m_pState->m_lFilterParam; }
// The state keeps ownership; callers must not delete the result.
CBCGPGridFilterParams* CBCGPGridCtrl::GetFilterParams() const { return m_pState->m_pFilterParams.get(); }
BOOL CBCGPGridCtrl::IsCheckBoxesEnabled() const { return m_pState->m_bCheckBoxes; }
BOOL CBCGPGridCtrl::IsVirtualMode() const { return m_pState->m_bVirtualMode; }
// Virtual rows are counted in the same list as ordinary ones, hence 0 outside virtual mode.
int CBCGPGridCtrl::GetVirtualRowCount() const { return m_pState->m_bVirtualMode ? GetRowCount() : 0; }
int CBCGPGridCtrl::GetVirtualItemsMade() const { return m_pState->m_nVirtualItemsMade; }
void CBCGPGridCtrl::EnableRowDragAndDrop(BOOL bEnable) { m_pState->m_bRowDragAndDrop = bEnable; }
BOOL CBCGPGridCtrl::IsRowDragAndDropEnabled() const { return m_pState->m_bRowDragAndDrop; }
CBCGPGridSerializeManager* CBCGPGridCtrl::GetSerializeManager() { return &m_pState->m_serializeManager; }
BOOL CBCGPGridCtrl::IsAlternateRows() const { return m_pState->m_bAlternateRows; }
const CBCGPGridColors& CBCGPGridCtrl::GetColorTheme() const { return m_pState->m_ColorData; }
BOOL CBCGPGridCtrl::IsVisualManagerColorTheme() const { return m_pState->m_bVisualManagerTheme; }
void CBCGPGridCtrl::SetScrollBarsStyle(int nStyle) { m_pState->m_nScrollBarsStyle = nStyle; }
int CBCGPGridCtrl::GetScrollBarsStyle() const { return m_pState->m_nScrollBarsStyle; }
// Just stores the setting; a caller that wants it seen at once has to invalidate the grid.
void CBCGPGridCtrl::SetGridItemBorders(BOOL bOn) { m_pState->m_bGridItemBorders = bOn; }
BOOL CBCGPGridCtrl::IsGridItemBorders() const { return m_pState->m_bGridItemBorders; }
void CBCGPGridCtrl::SetHighlightActiveItem(BOOL bSet) { m_pState->m_bHighlightActiveItem = bSet; }
BOOL CBCGPGridCtrl::IsHighlightActiveItem() const { return m_pState->m_bHighlightActiveItem; }
double CBCGPGridCtrl::GetScale() const { return m_pState->m_dblScale; }
// Points to the zoomed font, whose contents are replaced by RecalcFonts on a change of font or
// zoom, so a size measured from it should not be kept.
CFont* CBCGPGridCtrl::GetGridFont() { return &m_pState->m_fontScaled; }
void CBCGPGridCtrl::SetReadOnly(BOOL bReadOnly) { m_pState->m_bReadOnly = bReadOnly; }
BOOL CBCGPGridCtrl::IsReadOnly() const { return m_pState->m_bReadOnly; }
BOOL CBCGPGridCtrl::IsWholeRowSel() const { return m_pState->m_bWholeRowSel; }
void CBCGPGridCtrl::SetEditFirstClick(BOOL bSet) { m_pState->m_bEditFirstClick = bSet; }
BOOL CBCGPGridCtrl::IsEditFirstClick() const { return m_pState->m_bEditFirstClick; }
void CBCGPGridCtrl::SetClearInplaceEditOnEnter(BOOL bSet) { m_pState->m_bClearInplaceEditOnEnter = bSet; }
BOOL CBCGPGridCtrl::IsClearInplaceEditOnEnter() const { return m_pState->m_bClearInplaceEditOnEnter; }
void CBCGPGridCtrl::EnableDragSelection(BOOL bEnable) { m_pState->m_bDragSelection = bEnable; }
BOOL CBCGPGridCtrl::IsDragSelectionEnabled() const { return m_pState->m_bDragSelection; }
void CBCGPGridCtrl::EnableInvertSelOnCtrl(BOOL bEnable) { m_pState->m_bInvertSelOnCtrl = bEnable; }
BOOL CBCGPGridCtrl::IsInvertSelOnCtrl() const { return m_pState->m_bInvertSelOnCtrl; }
DWORD CBCGPGridCtrl::GetBeginEditReason() const { return m_pState->m_dwBeginEditReason; }
void CBCGPGridCtrl::SetBeginEditReason(DWORD dwReason) { m_pState->m_dwBeginEditReason = dwReason; }
DWORD CBCGPGridCtrl::GetEndEditReason() const { return m_pState->m_dwEndEditReason; }
BOOL CBCGPGridCtrl::IsRedrawSuspended() const { return m_pState->m_bNoRedraw; }
// A copy of the stored rectangle, which can be out of date while layoutPending is set; the same
// holds for the ones below.
CRect CBCGPGridCtrl::GetListRect() const { return m_pState->m_rectList; }
CRect CBCGPGridCtrl::GetHeaderRect() const { return m_pState->m_rectHeader; }
CRect CBCGPGridCtrl::GetRowHeaderRect() const { return m_pState->m_rectRowHeader; }
CRect CBCGPGridCtrl::GetGridFooterRect() const { return m_pState->m_rectFooter; }
