// CBCGPGridCtrl: the grid window. Rows are objects holding one item per
// column; the grid draws what is on screen itself (header, row header, rows,
// totals row) with a CDC, keeps columns frozen at the left and at the right
// edge in place while the rest scrolls, selects cells and rows, opens
// in-place editors, sorts, filters (a filter bar of edits under the header,
// a value filter per column, a callback), merges cells, drags rows, shows
// check boxes and header menu buttons, runs virtually from a callback, and
// tells its owner (the owner window, else the parent) what happened through
// numbered messages.
//
//   grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, 6666);
//   grid.InsertColumn(0, u"款号", 80);
//   grid.SendMessage(WM_SETREDRAW, FALSE);
//   for (...) { CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount()); ...; grid.AddRow(row, FALSE); }
//   grid.SendMessage(WM_SETREDRAW, TRUE);
//   grid.AdjustLayout();
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "BCGPGridColumnsInfo.h"
#include "BCGPGridFilter.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "Gdi.h"
#include "Wnd.h"

template <class TYPE, class ARG_TYPE>
class CList;
class CBCGPGridFilterPopupMenu;

namespace loom::bcg {
struct GridState;
}

class CBCGPGridCtrl : public CWnd {
  DECLARE_DYNCREATE(CBCGPGridCtrl)

 public:
  CBCGPGridCtrl();
  ~CBCGPGridCtrl() override;

  using CWnd::Create;
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- item classes ----------------------------------------------------------------
  void SetDefaultItemRTC(CRuntimeClass* pRTC);
  CRuntimeClass* GetDefaultItemRTC() const;
  BOOL SetItemRTC(int nColumn, CRuntimeClass* pRTC) { return GetColumnsInfo().SetColumnItemRTC(nColumn, pRTC); }
  CRuntimeClass* GetItemRTC(int nColumn) const;

  // ---- rows ----------------------------------------------------------------------------
  // A new row (not added) with one item per column made by CreateItem.
  virtual CBCGPGridRow* CreateRow(int nColumns);
  // A new row with a caption text in its first cell.
  virtual CBCGPGridRow* CreateRow(CString strName);
  // The row object every new row is (program row classes override this).
  virtual CBCGPGridRow* CreateNewRow();
  // A new item of the column's class (the column's, else the grid's default).
  virtual CBCGPGridItem* CreateItem(int nRow, int nColumn);
  // Adds the row (owned from now on) at the end; its id becomes its index.
  // With bRedraw (and redrawing on) the grid lays itself out at once.
  int AddRow(CBCGPGridRow* pRow, BOOL bRecalcLayout = TRUE);
  // Puts the row (owned from now on, with its sub-rows) after the row at the index and the rows
  // below it, as its next sibling: under the same parent, or at the top level. Its id is the row
  // count before it came. The new row's index; -1 (the row not taken) when there is no row at
  // the index or the row is in a grid or under another row already.
  int InsertRowAfter(int nPos, CBCGPGridRow* pRow, BOOL bRedraw = TRUE);
  // Deletes the row at the index with its sub-rows; FALSE when there is none.
  BOOL RemoveRow(int nPos, BOOL bRedraw = TRUE);
  // Takes every row out at once, leaving the grid as RemoveRow of each row from the last would
  // (selection, current cell and scroll position alike), and hands the rows over (owned by the
  // caller from now on) instead of deleting them. FALSE (nothing taken) for a grid with sub-rows
  // or merged ranges, which RemoveRow takes apart row by row.
  BOOL TakeAllRows(std::vector<std::unique_ptr<CBCGPGridRow>>& rows, BOOL bRedraw = TRUE);
  void RemoveAll();
  // nPos is the row index (hidden rows counted).
  CBCGPGridRow* GetRow(int nPos) const;
  // All rows, or only the shown ones (as of the last layout).
  int GetRowCount(BOOL bCalcVisibleOnly = FALSE) const;
  int GetTotalRowCount(BOOL bCalcVisibleOnly = FALSE) const { return GetRowCount(bCalcVisibleOnly); }
  // The row with that id, or null.
  CBCGPGridRow* FindRowById(int nRowId) const;

  // ---- columns ---------------------------------------------------------------------------
  virtual CBCGPGridColumnsInfo& GetColumnsInfo();
  virtual const CBCGPGridColumnsInfo& GetColumnsInfo() const;
  int InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage = -1, BOOL bHideNameWithImage = TRUE);
  BOOL DeleteColumn(int nColumn);
  void DeleteAllColumns();
  int GetColumnCount(BOOL bCalcVisibleOnly = FALSE) const { return GetColumnsInfo().GetColumnCount(bCalcVisibleOnly); }
  CString GetColumnName(int nColumn) const { return GetColumnsInfo().GetColumnName(nColumn); }
  BOOL SetColumnName(int nColumn, LPCTSTR lpszName);
  int GetColumnWidth(int nColumn) const { return GetColumnsInfo().GetColumnWidth(nColumn); }
  BOOL SetColumnWidth(int nColumn, int nWidth);
  int GetColumnAlign(int nColumn) const { return GetColumnsInfo().GetColumnAlign(nColumn); }
  BOOL SetColumnAlign(int nColumn, int nAlign);
  int GetHeaderAlign(int nColumn) const { return GetColumnsInfo().GetHeaderAlign(nColumn); }
  BOOL SetHeaderAlign(int nColumn, int nAlign);
  BOOL GetColumnVisible(int nColumn) const { return GetColumnsInfo().GetColumnVisible(nColumn); }
  BOOL SetColumnVisible(int nColumn, BOOL bVisible);
  BOOL GetColumnOrderArray(LPINT piArray, int iCount) const {
    return GetColumnsInfo().GetColumnOrderArray(piArray, iCount);
  }
  BOOL SetColumnOrderArray(int iCount, LPINT piArray);
  // Columns get their caption's width (and the width of their widest label on screen).
  void EnableColumnAutoSize(BOOL bEnable = TRUE);
  BOOL IsColumnAutoSizeEnabled() const;
  // Header drag and drop of columns (with the header flag BCGP_GRID_HEADER_MOVE_ITEMS).
  void EnableDragHeaderItems(BOOL bEnable = TRUE);
  BOOL IsDragHeaderItemsEnabled() const;

  // Freezing: the first nColumnCount columns in display order stay at the left.
  void FreezeColumns(int nColumnCount, BOOL bRedraw = TRUE);
  void UnfreezeColumns(BOOL bRedraw = TRUE);
  // nCount columns flagged right-frozen (SetColumnRightFrozen) stay at the right edge.
  void FreezeRightColumns(int nCount, BOOL bRedraw = TRUE);

  // ---- header, row header, footer ------------------------------------------------------------
  void EnableHeader(BOOL bEnable = TRUE, DWORD dwFlags = BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_HIDE_ITEMS);
  BOOL IsHeaderEnabled() const;
  DWORD GetHeaderFlags() const;
  void EnableRowHeader(BOOL bEnable = TRUE, DWORD dwFlags = 0xFFFFFFFF, int nWidth = 30);
  BOOL IsRowHeaderEnabled() const;
  void SetRowHeaderWidth(int nWidth, BOOL bRecalcLayout = TRUE);
  int GetRowHeaderWidth() const;
  void EnableLineNumbers(BOOL bEnable = TRUE);
  BOOL IsLineNumbersEnabled() const;
  // The totals row under the list; 0 for none.
  void SetGridFooterHeight(int nHeight);
  int GetGridFooterHeight() const;

  // ---- sorting ---------------------------------------------------------------------------------
  // Sorts the rows by the column (with bAdd by one more column after the
  // ones already set); row indexes follow the sorted order, ids stay.
  virtual void SetSortColumn(int nColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE);
  // A header click on a sortable grid: ascending first, then the other way.
  virtual void ToggleSortColumn(int nColumn);
  // Whether the rows are sorted by some column.
  virtual BOOL HasSortColumn() const;
  // The header shows the sort arrow (and the sorted column's cells a tint).
  void EnableMarkSortedColumn(BOOL bMark = TRUE, BOOL bRedraw = TRUE);
  virtual BOOL IsMarkSortedColumn() const;
  // The first sort column, -1 for none.
  int GetSortColumn() const { return GetColumnsInfo().GetSortColumn(); }
  void RemoveSortColumn(int nColumn);
  // Order of two cells of a column: numbers by value, texts by text (<0, 0, >0).
  virtual int CompareItems(const CBCGPGridItem* pItem1, const CBCGPGridItem* pItem2) const;
  // Order of two rows by the sort columns; the row ids break ties.
  virtual int CompareRows(const CBCGPGridRow* pRow1, const CBCGPGridRow* pRow2) const;
  // TRUE: the rows are sorted by keys taken from each sort column once, in the
  // order of the two comparisons above. A grid that overrides either returns
  // FALSE here, so that its rows are sorted through its comparisons.
  virtual BOOL SortsByKeys() const { return TRUE; }
  // The rows are sorted and filtered again at the next layout.
  void MarkRowsForRebuild();

  // ---- filter bar -------------------------------------------------------------------------------
  // A row under the header with one edit per column; the prompt is shown in
  // empty edits. dwFlags: BCGP_GRID_FILTERBAR_*.
  void EnableFilterBar(BOOL bEnable = TRUE, LPCTSTR lpszPrompt = u"<all>",
                       DWORD dwFlags = BCGP_GRID_FILTERBAR_IGNORECASE);
  BOOL IsFilterBarEnabled() const;
  DWORD GetFilterBarFlags() const;
  BOOL IsFilterBarIgnoreCase() const;
  BOOL IsFilterBarHighlightText() const;
  BOOL HasFilterBarButton() const;
  // Columns without a filter-bar edit (all have one by default).
  void EnableColumnFilterBar(int nColumn, BOOL bEnable);
  BOOL IsColumnFilterBarEnabled(int nColumn) const;
  CRect GetFilterBarRect() const;
  // The column's edit in the filter bar, or null.
  CBCGPGridFilterEdit* GetFilterBarEdit(int nColumn) const;
  // The text entries of the filter bar (column and text), in the order typed.
  const std::vector<BCGP_FILTER_COLUMN_INFO>& GetFilterBarEntries() const;
  // Sets the text of a column's edit (and filters as typing would).
  void SetFilterBarText(int nColumn, LPCTSTR lpszText);
  CString GetFilterBarText(int nColumn) const;
  // The column whose edit has the focus, -1 for none.
  int GetFilterBarFocusedColumn() const;
  void SetFilterBarFocusedColumn(int nColumn);
  BOOL IsFilterBarClearing() const;
  // Stores a column's text as an entry (lower-cased when case is ignored);
  // TRUE when the filter changed. An empty text removes the entry.
  BOOL UpdateFilterBarEntry(int nColumn, const CString& strText);
  // The clear-all button in the filter bar's row-header cell (empty without one).
  CRect GetFilterBarButtonRect() const;
  // The text of a column's edit changed.
  virtual void OnFilterBarTextChanged(int nColumn, const CString& strText);
  // Filters again after the entry of a column changed (-1: all).
  virtual void OnFilterBarUpdate(int nColumn);
  // Empties every edit and shows every row again.
  virtual void ClearFilterBar();
  // The edit of a column (not created yet; the grid creates its window).
  virtual CBCGPGridFilterEdit* CreateFilterBarEdit(int nColumn, const CString& strPrompt);
  // Places the edits over their columns.
  virtual void RepositionFilterBar();
  // The filter-bar strip under the header.
  virtual CRect OnGetFilterBarRect(CDC* pDC, const CRect& rectDraw);
  virtual void OnDrawFilterBar(CDC* pDC);
  // The clear button of a column's edit was clicked (the text is already empty).
  virtual void OnFilterBarClearButton(int nColumn);

  // ---- row filtering -----------------------------------------------------------------------------
  // Whether a row is hidden by the filters (filter bar, then the filter callback).
  virtual BOOL IsRowFiltered(CBCGPGridRow* pRow);
  virtual BOOL IsRowFilteredByFilterBar(CBCGPGridRow* pRow);
  // Where the filter-bar text lies in a cell's label (lower-cased first when case is ignored); -1
  // when the label fails it: here, when it does not contain the text.
  virtual int FindFilterBarText(CString strLabel, int nColumn, const CString& strFilter);
  // The value filter: pfnCallback null uses the grid's own, which lets a row
  // through when every column entry of GetFilterParams passes its label.
  void EnableFilter(PFNGRIDFILTERCALLBACK pfnCallback = nullptr, LPARAM lParam = 0);
  // No filter callback and no filter entries any more.
  void RemoveFilter();
  BOOL IsFilterEnabled() const;
  PFNGRIDFILTERCALLBACK GetFilterCallback() const;
  LPARAM GetFilterCallbackParam() const;
  // The value filter entries; null while the filter is off.
  CBCGPGridFilterParams* GetFilterParams() const;
  // The distinct labels of a column's rows (bSorted: in text order, else as
  // they come; bSkipEmpty: without the empty label).
  void GetColumnValuesList(int nColumn, CStringList& lstValues, BOOL bSorted = TRUE, BOOL bSkipEmpty = FALSE) const;
  static LRESULT DefaultFilterCallback(WPARAM wParam, LPARAM lParam);
  // The value filter pop-up open over this grid, or null.
  CBCGPGridFilterPopupMenu* GetActiveFilterPopup() const;

  // ---- check boxes ----------------------------------------------------------------------------------
  // A check box in front of every row and one in the first column's header.
  void EnableCheckBoxes(BOOL bEnable = TRUE);
  BOOL IsCheckBoxesEnabled() const;
  // The header check box state (0, 1, or 2 for some rows).
  void SetHeaderCheckBoxState(int nState);
  int GetHeaderCheckBoxState() const { return GetColumnsInfo().GetCheckBoxState(); }
  // The header box from the rows: 1 all checked, 0 none, 2 some.
  void UpdateHeaderCheckbox();
  // A click on a row's check box: toggles it and tells the owner.
  virtual void OnRowCheckBoxClick(CBCGPGridRow* pRow);
  // A click on the header check box: flips it, gives every row its state and
  // tells the owner; the answer is the owner's.
  virtual LRESULT OnHeaderCheckBoxClick(int nColumn);
  // Where a row's check box is drawn (empty when none).
  CRect GetRowCheckBoxRect(const CBCGPGridRow* pRow) const;
  CRect GetHeaderCheckBoxRect() const;
  // The column whose cells hold the check boxes (the first shown), -1 without them.
  int GetCheckBoxColumn() const;
  // Every row the filters let through takes the check state.
  void CheckShownRows(int nCheck);

  // ---- sub-rows ---------------------------------------------------------------------------------------
  // A button before the first column of a row with sub-rows expands and collapses it (on by
  // default); a double click on such a row does too. Sub-rows are indented by their level.
  void EnableTreeButtons(BOOL bEnable = TRUE);
  BOOL IsTreeButtonsEnabled() const;
  // Where a row's expand button is drawn (empty when none).
  CRect GetRowExpandButtonRect(const CBCGPGridRow* pRow) const;
  // How far the row's check box and first value stand in from the left of the first column.
  int GetRowIndent(const CBCGPGridRow* pRow) const;
  // Whether some row is a sub-row of another.
  BOOL HasSubRows() const;

  // ---- header menu buttons -----------------------------------------------------------------------------
  // A button at the right of a column's header (the value filter opens from it).
  virtual BOOL HasHeaderMenuButton(int nColumn) const;
  CRect GetHeaderMenuButtonRect(int nColumn) const;
  // Picture of the button: 0 filtered, 1 filtered ascending, 2 filtered
  // descending, 3 plain, 4 ascending, 5 descending.
  virtual int GetHeaderMenuButtonImageIndex(int nColumn, BOOL bSortState) const;
  virtual void OnHeaderMenuButtonClick(int nColumn, CRect rectMenuButton);
  // The button's tooltip: a title and a description under it.
  virtual CString GetHeaderMenuButtonTooltip(int nColumn) const;
  virtual CString GetHeaderMenuButtonTooltipDescription(int nColumn) const;
  // BCGP_GRID_HEADER_AREA_* of a point in a column's header cell.
  int HeaderAreaAt(int nColumn, CPoint pt) const;
  // Whether the library may start its own tracking of the header on a right click.
  virtual BOOL OnTrackHeader() { return TRUE; }

  // ---- virtual mode ------------------------------------------------------------------------------
  // The rows come from the callback: SetVirtualRows gives their number and
  // each row's cells are made, from the callback's values, when first needed.
  void EnableVirtualMode(BCGPGRID_CALLBACK pCallback = nullptr, LPARAM lParam = 0);
  BOOL IsVirtualMode() const;
  // Replaces the rows with nRows virtual ones.
  void SetVirtualRows(int nRows);
  int GetVirtualRowCount() const;
  // A cell of a virtual row from what the callback gave (a new item of the column's class).
  virtual CBCGPGridItem* OnCreateVirtualItem(BCGPGRID_DISPINFO* pdi);
  // Asks the callback for every cell of the row and makes its items.
  void MakeVirtualItems(CBCGPGridRow* pRow);
  // The cells made so far (for the curious and for tests).
  int GetVirtualItemsMade() const;

  // ---- items made on demand ---------------------------------------------------------------------
  // Makes the item of a waiting place of a row (CBCGPGridRow::DeferItems) when it is first asked
  // for: it puts one into the place with CBCGPGridRow::SetDeferredItem and may set it up; a place
  // it leaves empty gets CreateItem's item. Nothing is redrawn while it runs.
  using DeferredItemMaker = std::function<void(CBCGPGridRow& row, int nColumn)>;
  void SetDeferredItemMaker(DeferredItemMaker maker);
  // Runs the maker for the place (the rows call it).
  void MakeDeferredItem(CBCGPGridRow* pRow, int nColumn);
  // Tells what the maker's item of a waiting place would hold without making it, so that sorting,
  // filtering and other readers of whole columns leave the place waiting: TRUE with the value,
  // exactly as the made item would give it; FALSE when only the item can tell (it is made then).
  using DeferredValueReader = std::function<BOOL(const CBCGPGridRow& row, int nColumn, CBCGPGridWaitingValue& value)>;
  void SetDeferredValueReader(DeferredValueReader reader);
  // Runs the reader for the place (the rows call it); FALSE without one.
  BOOL ReadDeferredValue(const CBCGPGridRow& row, int nColumn, CBCGPGridWaitingValue& value) const;

  // ---- merged cells ------------------------------------------------------------------------------
  // Merges the cells of the range (rows by index, columns from m_nLeft to
  // m_nRight in display order) into one block drawn and edited through its
  // top-left cell. FALSE when the range is outside the grid, is one cell, or
  // overlaps a merged block.
  BOOL MergeRange(const CBCGPGridRange& range, BOOL bRedraw = TRUE);
  // Splits every block that lies in the range.
  BOOL UnMergeRange(const CBCGPGridRange& range, BOOL bRedraw = TRUE);
  void UnMergeAll();
  int GetMergedRangeCount() const;
  // The block on screen: the union of its cells (empty when none is shown).
  CRect GetMergedRangeRect(const CBCGPGridRange& range) const;

  // ---- dragging rows -----------------------------------------------------------------------------
  // Rows can be dragged by their row header (or as selected whole rows) and
  // dropped before or after another row.
  void EnableRowDragAndDrop(BOOL bEnable = TRUE);
  BOOL IsRowDragAndDropEnabled() const;
  // Starts dragging the pressed row; FALSE when it cannot be dragged.
  virtual BOOL StartDragItems(CPoint pt);
  // The mouse over the list while rows are dragged: sets the drop row and
  // whether the drop goes after it; FALSE where nothing can be dropped.
  virtual BOOL DoDragOver(CPoint pt);
  // The rows were released over the list: the default moves the source row
  // before (or after) the drop row. TRUE when something moved.
  virtual BOOL OnDrop(CPoint pt);
  // Ends a drag without a drop.
  void CancelDragItems();
  BOOL IsDraggingRows() const;
  // The row index being dragged, -1 for none.
  int GetDragSourceRow() const;
  // The row index of the drop place, -1 for none, and whether the marker stands after it.
  int GetDropRow() const;
  BOOL IsDropAfter() const;
  // The marker line between rows and the frame around the dragged row.
  void ShowDragInsertMarker(BOOL bShow);
  BOOL IsDragInsertMarkerVisible() const;
  void ShowDragFrame(BOOL bShow);
  BOOL IsDragFrameVisible() const;
  // Moves a row to another index (ids stay); FALSE for an index outside, and in a grid with
  // sub-rows (they keep their places under their parents).
  BOOL MoveRow(int nFrom, int nTo, BOOL bRedraw = TRUE);
  // What a drag carries between grids: the dragged row indexes.
  CBCGPGridSerializeManager* GetSerializeManager();

  // ---- look ----------------------------------------------------------------------------------
  void EnableAlternateRows(BOOL bEnable = TRUE);
  BOOL IsAlternateRows() const;
  void SetColorTheme(const CBCGPGridColors& theme, BOOL bRedraw = TRUE, BOOL bFullCleanUp = TRUE);
  const CBCGPGridColors& GetColorTheme() const;
  // Colours from the program's visual theme (and again on every theme change).
  void SetVisualManagerColorTheme(BOOL bSet = TRUE, BOOL bRedraw = TRUE, BOOL bAlternateRows = TRUE,
                                  BOOL bUpdateColors = TRUE);
  BOOL IsVisualManagerColorTheme() const;
  // Background, text, group background, group text, row-header background and
  // line colour; -1 keeps the theme's.
  void SetCustomColors(COLORREF clrBackground, COLORREF clrText, COLORREF clrGroupBackground, COLORREF clrGroupText,
                       COLORREF clrLeftOffset, COLORREF clrLine);
  // The cells' background as drawn.
  COLORREF GetBkColor() const;
  enum class GridColor {
    Background,
    Text,
    Line,
    AltRowBack,
    SelBack,
    SelText,
    HeaderBack,
    HeaderText,
    HeaderBorder,
    RowHeaderBack,
    RowHeaderText,
    SelRowHeaderText,
    GroupBack,
    GroupText,
    NumberOfColors
  };
  // A colour as drawn: the custom or theme record's, else the visual theme's.
  COLORREF GetGridColor(GridColor which) const;
  // Light when 0.299 R + 0.587 G + 0.114 B >= 128.
  static BOOL IsLightColor(COLORREF clr);
  // 0: plain scroll bars, 1: in the theme's colours.
  void SetScrollBarsStyle(int nStyle);
  int GetScrollBarsStyle() const;
  void SetGridItemBorders(BOOL bOn);
  BOOL IsGridItemBorders() const;
  void SetHighlightActiveItem(BOOL bSet = TRUE);
  BOOL IsHighlightActiveItem() const;

  // Zoom: fonts, widths and heights times the scale, within the range.
  void SetScalingRange(double dblMin, double dblMax);
  BOOL SetScale(double dblScale, BOOL bRedraw = TRUE, CPoint ptCenter = CPoint(0, 0));
  double GetScale() const;
  // The bold form of the grid's font into the DC; returns the font it replaced.
  CFont* SetBoldFont(CDC* pDC);
  CFont* GetGridFont();
  int GetRowHeight() const { return m_nRowHeight; }
  int GetLargeRowHeight() const { return m_nLargeRowHeight; }
  int GetBaseHeight() const { return m_nBaseHeight; }
  int GetButtonWidth() const { return m_nButtonWidth; }
  // Left edge of the first cell's text area past the row header.
  int GetLeftItemBorderOffset() const;

  // ---- behaviour switches ----------------------------------------------------------------------
  void SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL IsReadOnly() const;
  void SetWholeRowSel(BOOL bWholeRowSel = TRUE);
  BOOL IsWholeRowSel() const;
  void SetEditFirstClick(BOOL bSet = TRUE);
  BOOL IsEditFirstClick() const;
  void SetClearInplaceEditOnEnter(BOOL bSet = TRUE);
  BOOL IsClearInplaceEditOnEnter() const;
  void EnableDragSelection(BOOL bEnable = TRUE);
  BOOL IsDragSelectionEnabled() const;
  // Ctrl+click on a selected cell deselects it.
  void EnableInvertSelOnCtrl(BOOL bEnable = TRUE);
  BOOL IsInvertSelOnCtrl() const;

  // ---- selection -----------------------------------------------------------------------------
  // Selects by the flags (SM_*); the cell (or its row) becomes current with SM_SET_ACTIVE_ITEM.
  virtual BOOL SetCurSel(CBCGPGridItemID idItem, DWORD dwSelMode = SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM | SM_NOTIFY,
                         BOOL bRedraw = TRUE);
  // The current row (null when none) and cell.
  CBCGPGridRow* GetCurSel() const;
  CBCGPGridItem* GetCurSelItem(CBCGPGridRow* pRow = nullptr) const;
  CBCGPGridItemID GetCurSelItemID() const;
  // Selects the row at the index as a whole.
  BOOL SelectRow(int nRow, BOOL bRedraw = TRUE);
  void ClearSelection(BOOL bRedraw = TRUE);
  void SelectAll(BOOL bRedraw = TRUE);
  int GetSelectionCount() const;
  BOOL GetSelection(int nIndex, CBCGPGridRange& range) const;
  BOOL IsItemSelected(const CBCGPGridItemID& id) const;
  BOOL IsRowSelected(int nRow, BOOL bAllItemsSelected = FALSE) const;
  BOOL IsAllSelected() const;
  // The selected cells of shown rows and columns, by row then display order.
  void GetSelectedItems(CList<CBCGPGridItem*, CBCGPGridItem*>& lstSelected) const;
  std::vector<CBCGPGridItem*> GetSelectedItems() const;
  // Scrolls so that the row is in view; FALSE when it is not shown.
  BOOL EnsureVisible(CBCGPGridRow* pRow, BOOL bExpandParents = FALSE);
  // Scrolls so that the cell is in view, sideways too.
  BOOL EnsureItemVisible(const CBCGPGridItemID& id);
  // Moves the current cell as the flag word says (NI_*); TRUE when it moved.
  virtual BOOL GoToNextItem(DWORD dwFlags);

  // ---- hit testing ----------------------------------------------------------------------------
  // The shown row under a client point (null when none) with the area.
  CBCGPGridRow* HitTest(CPoint pt, GridClickArea* pnArea = nullptr, BOOL bRowsOnly = FALSE) const;
  // The row, its cell id and the item under a client point.
  CBCGPGridRow* HitTest(CPoint pt, CBCGPGridItemID& id, CBCGPGridItem*& pItem, GridClickArea* pnArea = nullptr,
                        BOOL bItemsOnly = FALSE) const;
  CBCGPGridRow* HitTestRowHeader(CPoint pt) const;
  // The column whose header cell is under the point, or -1.
  int HitTestColumn(CPoint pt) const;
  // The column whose footer cell is under the point, or -1.
  int HitTestFooter(CPoint pt) const;

  // ---- editing ----------------------------------------------------------------------------
  // Opens the in-place editor of the row's current cell (or the cell at the
  // point); TRUE when it opened.
  virtual BOOL EditItem(CBCGPGridRow* pItem, LPPOINT lptClick = nullptr);
  // Closes the open editor, reading it into the value with bUpdateData;
  // FALSE when the value was refused (the editor stays open).
  virtual BOOL EndEditItem(BOOL bUpdateData = TRUE);
  BOOL IsInPlaceEditing() const;
  // Whether the item may be edited now (grid, row and item allow it, and it is shown).
  BOOL CanEditItem(const CBCGPGridItem* pItem) const;
  // Opens the item's editor for a reason (BeginEdit_*); TRUE when it is open.
  BOOL BeginEdit(CBCGPGridItem* pItem, LPPOINT lptClick, DWORD dwReason);
  CBCGPGridItem* GetEditedItem() const;
  CWnd* GetInPlaceEditWnd() const;
  DWORD GetBeginEditReason() const;
  void SetBeginEditReason(DWORD dwReason);
  DWORD GetEndEditReason() const;
  // How the opened editor selects its text (SelMode_*).
  virtual DWORD OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason);
  // Whether the key closes the editor.
  virtual BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // After the editor took a key that closes it; moves on for Tab and Up/Down.
  virtual BOOL OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg);
  // Whether a typed character opens the editor.
  virtual BOOL CanBeginInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // Asked before Delete clears a filled cell and before typing replaces one.
  virtual BOOL OnQueryClearNonEmptyItem(const CBCGPGridItem* pItem) const;
  virtual BOOL OnQueryReplaceNonEmptyItem(const CBCGPGridItem* pItem) const;

  // ---- notifications -------------------------------------------------------------------------
  // The window that receives the notifications (owner, else parent), or null.
  CWnd* GetNotifyTarget() const;
  // Sends a notification with the control id as wParam; 0 without a target.
  LRESULT NotifyOwner(UINT message, LPARAM lParam) const;
  // The item changed (SetItemChanged): BCGM_GRID_ITEM_CHANGED to the owner.
  virtual void OnItemChanged(CBCGPGridItem* pItem, int nRow, int nColumn);

  // ---- clipboard --------------------------------------------------------------------------
  // Copies the selected cells as tab-separated lines (flag 2; flag 1 adds the captions).
  virtual BOOL Copy(DWORD dwFormat = 2);
  // The text Copy puts on the clipboard.
  CString GetSelectedText(DWORD dwFormat = 2) const;

  // ---- scrolling ----------------------------------------------------------------------------
  // The window's own scroll bars hold the positions in pixels (GetScrollPos,
  // GetScrollInfo, GetScrollLimit of the window); a scroll starts from where
  // the thumb is. The page: the rows (whole) or scrolled columns in view.
  int GetScrollPage(int nBar) const;
  // Vertical scrolling as the scroll bar does it (SB_* codes), snapped to rows.
  void ScrollVertically(UINT nSBCode, UINT nPos);
  void ScrollHorizontally(UINT nSBCode, UINT nPos);

  // ---- layout and drawing ------------------------------------------------------------------
  // Lays out rows, columns and scroll bars once (after bulk changes) and redraws.
  virtual void AdjustLayout();
  // Lays out after the rows were added at the end or their items written again, and redraws those
  // rows (with their row header cells) and the totals row only; everything when the layout moved
  // anything else (scroll bars, offsets, columns, a sort or merged cells).
  void AdjustLayoutForRows(const std::vector<const CBCGPGridRow*>& changed);
  // Whether the rectangle lies wholly outside the area of the paint in progress (FALSE outside a
  // paint): what it covers need not be drawn.
  BOOL IsOutsidePaint(const CRect& rect) const;
  BOOL IsRedrawSuspended() const;
  CRect GetListRect() const;
  CRect GetHeaderRect() const;
  CRect GetRowHeaderRect() const;
  CRect GetGridFooterRect() const;
  // A column's cell area for a row band (client coordinates, scroll and
  // freezing applied); empty for a hidden column.
  CRect GetColumnRect(int nColumn, int nTop, int nBottom) const;
  // Where a column may be drawn: the part of the list its region allows.
  CRect GetColumnClipRect(int nColumn) const;
  BOOL CanScrollHorizontally() const;
  // The shown columns in display order (as of the last layout).
  const std::vector<int>& GetShownColumns() const;
  // The shown rows in order (as of the last layout).
  const std::vector<CBCGPGridRow*>& GetShownRows() const;
  void InvalidateItem(const CBCGPGridItem* pItem);
  void InvalidateRow(const CBCGPGridRow* pRow);

  // After every layout and sideways scroll: things placed over the columns follow them.
  virtual void OnPosSizeChanged();

  // ---- drawing hooks -------------------------------------------------------------------------
  virtual void OnDraw(CDC* pDC);
  virtual void OnFillBackground(CDC* pDC, CRect rect);
  virtual void OnDrawList(CDC* pDC);
  virtual void OnDrawHeader(CDC* pDC);
  virtual void OnDrawRowHeader(CDC* pDC);
  virtual void OnDrawRowHeaderItem(CDC* pDC, CBCGPGridRow* pRow);
  virtual void OnDrawLineNumber(CDC* pDC, CBCGPGridRow* pRow, CRect rect, BOOL bSelected, BOOL bPressed);
  virtual void OnDrawSelectAllArea(CDC* pDC);
  virtual void OnDrawSelectionBorder(CDC* pDC);
  // The marker line where dragged rows would go, and the frame around the dragged row.
  virtual void OnDrawDragMarker(CDC* pDC);
  virtual void OnDrawDragFrame(CDC* pDC);
  virtual void OnDrawGridFooter(CDC* pDC);
  virtual void OnDrawFooterCells(CDC* pDC);
  virtual void OnDrawFooterCaption(CDC* pDC);
  // The header strip in the client area.
  virtual CRect OnGetHeaderRect(CDC* pDC, const CRect& rectDraw);
  // The text of a row's header cell: its line number (id + 1), empty for a row without id.
  virtual CString GetRowHeaderText(CBCGPGridRow* pRow);
  // The base row height from the font; program grids adjust the heights here.
  virtual void RecalcRowHeight();

  // ---- input hooks --------------------------------------------------------------------------
  virtual void OnHeaderClick(int nColumn, CPoint pt, int nArea);
  virtual void OnHeaderColumnClick(int nColumn);
  virtual void OnHeaderColumnRClick(int nColumn);
  virtual void OnSelectAllClick();
  virtual void OnBeforeSelChange(const CBCGPGridItemID& idNew);
  virtual void OnSelChanged();
  virtual void OnAfterVScroll(int nVOffset, int nPrevVOffset);
  // Column dragging in the header.
  virtual BOOL StartDragColumn(int nItem, CRect rect);
  virtual BOOL DragColumn(CPoint pt);
  virtual BOOL StopDragColumn(CPoint pt, BOOL bDelete);
  BOOL IsColumnDragging() const;
  // The floating caption of a dragged column: a program's window (created at
  // the screen rectangle; it deletes itself when destroyed), or null for the grid's own.
  virtual CWnd* OnCreateHeaderDragWnd(int nColumn, const CRect& screenRect) {
    (void)nColumn, (void)screenRect;
    return nullptr;
  }
  int GetDraggedColumn() const;
  // Shows the full text of a cut cell or footer cell under the point, or hides the tip.
  void TrackToolTip(CPoint pt);
  BOOL IsInPlaceToolTipVisible() const;
  void HideInPlaceToolTip();

  // Keys and clicks before they reach the grid or its editor.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Notifications of the open editor (a chosen list entry).
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetRedraw(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEndEditLater(WPARAM wParam, LPARAM lParam);

  // Keys of the grid itself (no editor open); TRUE when handled.
  virtual BOOL OnGridKeyDown(UINT nChar, BOOL bShift, BOOL bCtrl);
  // Colours of a cell as drawn (selection, alternate rows, custom colours).
  virtual void GetItemColors(const CBCGPGridItem* pItem, COLORREF& clrBack, COLORREF& clrText);

  // The library's row heights (row, large row, base, button width) and the
  // print heights; RecalcRowHeight sets them.
  int m_nRowHeight = 20;
  int m_nLargeRowHeight = 20;
  int m_nBaseHeight = 20;
  int m_nButtonWidth = 20;
  int m_nPrintRowHeight = 20;
  int m_nPrintLargeRowHeight = 20;
  int m_nHeaderHeight = 24;  // set from the row height; OnGetHeaderRect reads it

 private:
  friend class CBCGPGridItem;
  friend class CBCGPGridColumnsInfo;
  friend class CBCGPGridRow;
  friend class CBCGPGridFilterPopupMenu;
  friend struct loom::bcg::GridState;
  std::unique_ptr<loom::bcg::GridState> m_pState;

  // Internal steps (the .cpp files share them).
  void RecalcFonts();
  void LayOut();
  void RebuildShownRows();
  // Puts the row and its sub-rows at the index of the rows; the new index of the row.
  int PlaceRows(int nIndex, CBCGPGridRow* pRow, BOOL bRedraw);
  // Deletes every row (the grid's own list; the rows' links to one another dropped first).
  void DeleteAllRows();
  void KeepSubRowsWithParents();
  void SortRows();
  void SortRowsByKeys();
  bool RangeCells(const CBCGPGridRange& range, std::vector<CBCGPGridItem*>& cells) const;

  void LayOutColumns();
  void UpdateScrollBars();
  void PositionItems();
  void LayOutStrips(const CRect& client);
  bool MoveOffset(int nBar, int& nOffsetMember, int nOffset);
  void SetVertOffset(int nOffset);
  void SetHorzOffset(int nOffset);
  int ClampVertOffset(int nOffset) const;
  void ApplySelection(const CBCGPGridItemID& id, DWORD dwSelMode);
  void AttachEditor(CBCGPGridItem* pItem, CWnd* pEditor);
  void CloseEditor();
  void NotifyEdit(UINT message, CBCGPGridItem* pItem, DWORD dwReason);
  CBCGPGridItemID ClampedItemID(int nVisibleRow, int nDisplayColumn) const;
  int DisplayColumnOf(int nColumn) const;
  int ColumnAtDisplay(int nDisplay) const;
  void DrawRowsRange(CDC* pDC, int nFirst, int nLast);
  BOOL HandleEditorKey(MSG* pMsg);
  void StartMouseSelection(const CBCGPGridItemID& id, UINT nFlags);
  void OnHeaderMouseDown(CPoint point, UINT nFlags);
  void ShowToolTipText(const CString& text, const CRect& cell);
  void ApplyEditorFont(CWnd* pEditor);
  int ColumnBorderAt(CPoint pt) const;
};
