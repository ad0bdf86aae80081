// CBCGPGridColumnsInfo: the grid's columns — captions, widths, alignment,
// visibility, display order, the item class of a column, freezing at the
// left and at the right edge, and the texts of the totals row under them.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"
#include "Object.h"
#include "Types.h"

class CBCGPGridCtrl;
class CDC;

typedef int* LPINT;

class CBCGPGridColumnsInfo {
 public:
  CBCGPGridColumnsInfo() = default;
  virtual ~CBCGPGridColumnsInfo() = default;
  CBCGPGridColumnsInfo(const CBCGPGridColumnsInfo&) = delete;
  CBCGPGridColumnsInfo& operator=(const CBCGPGridColumnsInfo&) = delete;

  void SetOwnerList(CBCGPGridCtrl* pWndList) { m_pWndList = pWndList; }
  CBCGPGridCtrl* GetOwnerList() const { return m_pWndList; }

  // ---- columns ---------------------------------------------------------------------
  int GetColumnCount(BOOL bCalcVisibleOnly = FALSE) const;
  // Inserts before nPos (at the end when nPos is outside); returns the new
  // column's index. In the display order it goes before the column it was
  // inserted before.
  int InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage = -1, BOOL bHideNameWithImage = TRUE);
  BOOL DeleteColumn(int nColumn);
  void DeleteAllColumns();

  CString GetColumnName(int nColumn) const;
  BOOL SetColumnName(int nColumn, LPCTSTR lpszName);
  // Widths as shown (the stored width times the grid's zoom); setting a width
  // stores it divided by the zoom.
  int GetColumnWidth(int nColumn) const;
  BOOL SetColumnWidth(int nColumn, int nWidth);
  // HDF_LEFT, HDF_CENTER or HDF_RIGHT for the cells and for the header.
  int GetColumnAlign(int nColumn) const;
  BOOL SetColumnAlign(int nColumn, int nAlign);
  int GetHeaderAlign(int nColumn) const;
  BOOL SetHeaderAlign(int nColumn, int nAlign);
  BOOL GetColumnVisible(int nColumn) const;
  BOOL SetColumnVisible(int nColumn, BOOL bVisible);
  // The item class of new cells of the column (null: the grid's default).
  CRuntimeClass* GetColumnItemRTC(int nColumn) const;
  BOOL SetColumnItemRTC(int nColumn, CRuntimeClass* pRTC);

  // Display order: piArray gets the column indexes from left to right, all
  // columns (hidden ones in their place); FALSE when iCount is too small.
  BOOL GetColumnOrderArray(LPINT piArray, int iCount) const;
  // Any permutation of the columns; -1 entries are filled with the columns
  // not named, in index order. FALSE when the array names a column twice or
  // one that does not exist.
  BOOL SetColumnOrderArray(int iCount, LPINT piArray);
  const std::vector<int>& GetDisplayOrder() const { return m_arrOrder; }
  // Place of a column in the display order, -1 for none; and back.
  int IndexToOrder(int nColumn) const;
  int OrderToIndex(int nPosition) const;
  virtual void OnColumnsOrderChanged() {}

  // ---- freezing ----------------------------------------------------------------------
  // The first nCount shown columns (in display order) stay at the left.
  void SetFreezeCount(int nCount) { m_nFreezeColumns = nCount > 0 ? nCount : 0; }
  int GetFrozenColumnCount() const { return m_nFreezeColumns; }
  BOOL IsFreezeColumnsEnabled() const { return m_nFreezeColumns > 0 ? TRUE : FALSE; }
  BOOL IsColumnFrozen(int nColumn) const;
  // Width of the columns frozen at the left.
  int GetFreezeOffset() const;

  // Columns flagged right-frozen, counted from the right in display order up
  // to the right-freeze count, stay at the right edge. FALSE outside the columns.
  BOOL SetColumnRightFrozen(int nColumn, BOOL bFrozen);
  // Below 1: none.
  void SetRightFreezeCount(int nCount);
  int GetRightFreezeCount() const { return m_nRightFreezeCount; }
  BOOL IsRightFreezeColumnsEnabled() const;
  // Flagged and within the count.
  BOOL IsColumnRightFrozen(int nColumn) const;
  // Total width of the visible right-frozen columns (recomputed by UpdateRightFreezeWidth).
  int GetRightFreezeOffset() const { return m_nRightFreezeWidth; }
  // From the right edge to the left edge of the column: the widths of the
  // visible right-frozen columns from that one to the right end.
  int GetRightFreezeColumnOffset(int nColumn) const;
  int GetRightFreezeOffset(int nColumn) const { return GetRightFreezeColumnOffset(nColumn); }
  void UpdateRightFreezeWidth();

  // ---- sorting ------------------------------------------------------------------------
  // With bAdd the column is sorted after those set already; otherwise it is the only one.
  void SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd);
  void RemoveSortColumn(int nColumn);
  void RemoveAllSortColumns() { m_arrSort.clear(); }
  // The first sort column, -1 for none.
  int GetSortColumn() const { return m_arrSort.empty() ? -1 : m_arrSort.front().first; }
  int GetSortColumnCount() const { return static_cast<int>(m_arrSort.size()); }
  // 1 sorted ascending, -1 descending, 0 not sorted.
  int GetColumnState(int nColumn) const;
  // The sort columns in order, with TRUE for ascending.
  const std::vector<std::pair<int, BOOL>>& GetSortColumns() const { return m_arrSort; }

  // ---- the header check box ------------------------------------------------------------
  // 0 clear, 1 checked, 2 some rows checked.
  void SetCheckBoxState(int nState) { m_nCheckBoxState = nState; }
  int GetCheckBoxState() const { return m_nCheckBoxState; }

  // ---- the totals row ------------------------------------------------------------------
  void SetShowFooterCaption(BOOL bShow) { m_bShowFooterCaption = bShow; }
  BOOL IsShowFooterCaption() const { return m_bShowFooterCaption; }
  void SetFooterCaption(LPCTSTR lpszCaption) { m_strFooterCaption = lpszCaption; }
  const CString& GetFooterCaption() const { return m_strFooterCaption; }
  // FALSE (nothing written) outside the columns.
  BOOL SetColumnFooterText(int nColumn, LPCTSTR lpszText);
  // Null outside the columns.
  LPCTSTR GetColumnFooterText(int nColumn) const;
  // Whether the footer text was cut when last drawn (for its tooltip).
  BOOL IsColumnFooterTextCut(int nColumn) const;
  // The header menu button flag of a column (the value filter); FALSE outside.
  BOOL SetColumnHeaderFilter(int nColumn, BOOL bFilter);
  BOOL GetColumnHeaderFilter(int nColumn) const;

  // ---- drawing -------------------------------------------------------------------------
  // The part of a column's header strip that shows its own caption (all of
  // it here; a multi-line header leaves the lines its header items cover).
  virtual CRect GetColumnHeaderCellRect(int nColumn, const CRect& rectColumn) const {
    (void)nColumn;
    return rectColumn;
  }
  // Draws what spans columns in the header (nothing here), after the columns.
  virtual void OnDrawHeaderItems(CDC* pDC) { (void)pDC; }
  // A column's header cell: background, border and caption.
  virtual void DrawColumn(CDC* pDC, int nColumn, CRect rect, int nTextMargin, int nArrowMargin, BOOL bIsPrinting,
                          BOOL bNoSortArrow, BOOL bIsGroupBox);
  // A column's footer cell: a line above it, the header border and the text,
  // aligned like the header and cut with an ellipsis.
  virtual void DrawFooterCell(CDC* pDC, int nColumn, CRect rect, int nTextMargin, int nArrowMargin, BOOL bIsPrinting,
                              BOOL bNoSortArrow, BOOL bIsGroupBox);

 protected:
  struct Column {
    CString name;
    int width = 0;  // unzoomed
    int align = 0;
    int headerAlign = 0;
    int image = -1;
    BOOL hideNameWithImage = TRUE;
    BOOL visible = TRUE;
    BOOL rightFrozen = FALSE;
    BOOL headerFilter = FALSE;
    BOOL footerCut = FALSE;
    CString footer;
    CRuntimeClass* itemRTC = nullptr;  // not owned
  };
  BOOL IsValid(int nColumn) const { return nColumn >= 0 && nColumn < static_cast<int>(m_arrColumns.size()); }
  double Scale() const;
  // Header and footer cell frame.
  void DrawCellFrame(CDC* pDC, CRect rect, BOOL bIsPrinting) const;
  // The text of a header or footer cell, aligned like the column's header;
  // TRUE when it had to be cut.
  BOOL DrawCellText(CDC* pDC, int nColumn, CRect rect, const CString& text, COLORREF clrText) const;

  std::vector<Column> m_arrColumns;
  std::vector<int> m_arrOrder;  // display order of all columns

 private:
  CBCGPGridCtrl* m_pWndList = nullptr;  // not owned
  int m_nFreezeColumns = 0;
  int m_nRightFreezeCount = 0;
  int m_nRightFreezeWidth = 0;
  BOOL m_bShowFooterCaption = FALSE;
  CString m_strFooterCaption;
  std::vector<std::pair<int, BOOL>> m_arrSort;
  int m_nCheckBoxState = 0;
};
