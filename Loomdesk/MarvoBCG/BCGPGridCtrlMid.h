// CBCGPGridCtrlMid: the base of every grid of the program. Over the grid
// stand-in it adds: a totals row with a caption, columns frozen at the right
// edge, a paging mode that hands sorting and filtering to the owner, the
// filter-bar rules (contains, or exact for columns whose search type is 1),
// owner notifications for header sorting, filter-bar changes and header
// check boxes, Alt+Down / Alt+Right opening a list cell, a minimum and a
// second row height, and a row-number offset for paged lists.
//
//   CBCGPGridCtrlMid grid;
//   grid.SetPaging(TRUE, 2);            // before Create: the service pages
//   grid.Create(WS_CHILD | WS_VISIBLE, rect, pParent, 6666);
//   grid.m_tableAttr = attr;             // search types of the filter bar
#pragma once

#include "BCGPGridColumnsInfo.h"
#include "BCGPGridCtrl.h"
#include "GridCtrlTableAttri.h"

class CBCPGridRowMid;

// The columns information of the program's grids: the stand-in's columns
// with their footer texts, right freezing, header filter flags and header
// check box.
class CBCGPGridColumnsInfoMid : public CBCGPGridColumnsInfo {
 public:
  CBCGPGridColumnsInfoMid() = default;
  ~CBCGPGridColumnsInfoMid() override;
};

// lParam of BCGM_GRID_HEADER_SORT.
struct GridHeaderSortInfo {
  int nReserved = 0;
  int nColumn = -1;
  int bAscending = 1;
};

class CBCGPGridCtrlMid : public CBCGPGridCtrl {
  DECLARE_DYNCREATE(CBCGPGridCtrlMid)

 public:
  CBCGPGridCtrlMid();
  ~CBCGPGridCtrlMid() override;

  // ---- switches (no redraw) ------------------------------------------------------------
  void SetPaging(BYTE bPaging, int nMode) {
    m_bPaging = bPaging;
    m_nPagingMode = nMode;
  }
  void SetFilterEditImage(BOOL bImage) { m_bFilterEditImage = bImage; }
  void SetRowNumberOffset(int nOffset) { m_nRowNumberOffset = nOffset; }

  CBCGPGridColumnsInfo& GetColumnsInfo() override { return m_columnsInfo; }
  const CBCGPGridColumnsInfo& GetColumnsInfo() const override { return m_columnsInfo; }

  // Every row the grid creates is a CBCPGridRowMid.
  CBCGPGridRow* CreateNewRow() override;
  // The row of a row index as the program's row class, or null.
  CBCPGridRowMid* GetRowMid(int nPos) const;

  // ---- sorting -------------------------------------------------------------------------
  // While paging, the owner is asked first (BCGM_GRID_HEADER_SORT); an answer
  // of 1 keeps the mark and leaves the rows as they are.
  void SetSortColumn(int nColumn, BOOL bAscending = TRUE, BOOL bAdd = FALSE) override;
  // FALSE while the service pages (it sorts).
  BOOL HasSortColumn() const override;

  // ---- filter bar ----------------------------------------------------------------------
  // A changed filter goes to the owner (BCGM_GRID_FILTER_BAR_CHANGED); an
  // answer of 1 means the owner filters, else the grid does.
  void OnFilterBarTextChanged(int nColumn, const CString& strText) override;
  // Empties every filter text, filters again and tells the owner (-1).
  void ClearFilterBar() override;
  // A CBCGPGridFilterEditEx, its button picture as m_bFilterEditImage says.
  CBCGPGridFilterEdit* CreateFilterBarEdit(int nColumn, const CString& strPrompt) override;
  // Posts BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN (column, -1 for all) to the owner.
  virtual void NotifyFilterBarClear(int nColumn);

  // ---- row filtering -----------------------------------------------------------------
  // No local filtering in paging modes other than 2; in mode 2 only the value filters.
  BOOL IsRowFiltered(CBCGPGridRow* pRow) override;
  BOOL IsRowFilteredByFilterBar(CBCGPGridRow* pRow) override;
  // Search type 1 of the column in m_tableAttr: the label must equal the text.
  int FindFilterBarText(CString strLabel, int nColumn, const CString& strFilter) override;

  // ---- header, check boxes -----------------------------------------------------------
  // The owner may veto (non-zero answer to BCGM_GRID_HEADERCHECKBOX_CLICK);
  // otherwise the header state flips and BCGM_GRID_HEADERCHECKBOX_CLICK_END
  // goes out. Rows are left to subclasses.
  LRESULT OnHeaderCheckBoxClick(int nColumn) override;
  // Toggles the row's check and tells the owner; nothing without an owner.
  void OnRowCheckBoxClick(CBCGPGridRow* pRow) override;
  // With the value filter on: the column's header-filter flag.
  BOOL HasHeaderMenuButton(int nColumn) const override;

  // ---- rows, heights, editing ---------------------------------------------------------
  CString GetRowHeaderText(CBCGPGridRow* pRow) override;
  void RecalcRowHeight() override;
  DWORD OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The program's floating caption of a dragged column (CBCGPHeaderItemDragWnd) at the rectangle.
  CWnd* OnCreateHeaderDragWnd(int nColumn, const CRect& screenRect) override;

  BYTE m_bPaging = 0;
  int m_nPagingMode = 0;
  BOOL m_bShowFilterBarIcon = TRUE;
  BOOL m_bFilterEditImage = TRUE;
  int m_nSecondHeight = 0;
  int m_nMinRowHeight = 0;
  BOOL m_bMinRowHeight = FALSE;
  BOOL m_bSecondHeight = FALSE;
  int m_nRowNumberOffset = 0;
  CBCGPGridColumnsInfoMid m_columnsInfo;
  BOOL m_bSelectAllOnEdit = TRUE;
  tag_GridCtrl_TableAtrri m_tableAttr;

 protected:
  // Local filtering is off in paging modes other than 2.
  bool LocalFilteringOff() const { return m_bPaging && m_nPagingMode != 2; }
  // Every row the filters let through takes the header check box's state.
  void CheckShownRowsFromHeader() { CheckShownRows(GetHeaderCheckBoxState() == 1 ? 1 : 0); }
  // After RecalcRowHeight: rows (and printed rows) of a fixed height; -1 keeps the computed one.
  void ApplyFixedRowHeight(int nHeight);
  // Alt+Down / Alt+Right on the selected cell; TRUE when the key is taken.
  BOOL OpenListByKey(UINT nKey);
  // The owner's answer, 0 without an owner window.
  LRESULT SendToOwner(UINT message, LPARAM lParam) const { return NotifyOwner(message, lParam); }
};
