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

#include <utility>
#include <vector>

#include "BCGPGridColumnsInfo.h"
#include "BCGPGridCtrl.h"
#include "GridCtrlTableAttri.h"

class CBCPGridRowMid;

// The columns information of the program's grids: the stand-in's columns
// with their footer texts, right freezing and header filter flags, and the
// state of the header check box.
class CBCGPGridColumnsInfoMid : public CBCGPGridColumnsInfo {
 public:
  CBCGPGridColumnsInfoMid() = default;
  ~CBCGPGridColumnsInfoMid() override;

  // 0 clear, 1 checked, 2 some rows checked.
  int GetCheckBoxState() const { return m_nHeaderCheckState; }
  void SetCheckBoxState(int nState) { m_nHeaderCheckState = nState; }

 private:
  int m_nHeaderCheckState = 0;
};

// lParam of BCGM_GRID_HEADER_SORT.
struct GridHeaderSortInfo {
  int nReserved = 0;
  int nColumn = -1;
  int bAscending = 1;
};

// lParam of BCGM_GRID_FILTER_BAR_CHANGED and BCGM_GRID_FILTER_BAR_ENTER_MSG:
// the column and its filter text (empty when the filter was cleared).
struct BCGP_FILTER_COLUMN_INFO {
  int nCol = -1;
  CString strFilter;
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
  CBCGPGridColumnsInfoMid& GetColumnsInfoMid() { return m_columnsInfo; }

  // Every row the grid creates is a CBCPGridRowMid.
  CBCGPGridRow* CreateNewRow() override;
  // The row of a row index as the program's row class, or null.
  CBCPGridRowMid* GetRowMid(int nPos) const;

  // ---- filter bar ----------------------------------------------------------------------
  // The filter bar's texts filter the rows (contains, or exact for search type 1).
  void EnableFilterBar(BOOL bEnable = TRUE, BOOL bIgnoreCase = TRUE);
  BOOL IsFilterBarEnabled() const { return m_bFilterBar; }
  BOOL IsFilterBarIgnoreCase() const { return m_bFilterBarIgnoreCase; }
  // The filter text of a column ("" for none).
  CString GetFilterBarText(int nColumn) const;
  // A column's filter text changed (the filter bar's edit, or a program).
  virtual void OnFilterBarTextChanged(int nColumn, const CString& strText);
  // Empties every filter text, filters again and tells the owner (-1).
  virtual void ClearFilterBar();
  // Posts BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN (column, -1 for all) to the owner.
  virtual void NotifyFilterBarClear(int nColumn);
  // Filters the rows again after a filter change (nColumn -1: all columns).
  virtual void OnFilterBarUpdate(int nColumn);

  // ---- row filtering -----------------------------------------------------------------
  // TRUE hides the row.
  virtual BOOL IsRowFiltered(CBCGPGridRow* pRow);
  virtual BOOL IsRowFilteredByFilterBar(CBCGPGridRow* pRow);
  virtual BOOL IsItemFilteredByFilterBar(CBCGPGridItem* pItem, int nColumn, const CString& strFilter);
  // The value filters of the header (none in the base).
  virtual BOOL IsRowFilteredByColumnFilter(CBCGPGridRow* pRow);

  // ---- header, check boxes -----------------------------------------------------------
  void OnHeaderClick(int nColumn, CPoint pt, int nArea) override;
  // The owner may veto (non-zero answer to BCGM_GRID_HEADERCHECKBOX_CLICK);
  // otherwise the header state flips and BCGM_GRID_HEADERCHECKBOX_CLICK_END goes out.
  virtual BOOL OnHeaderCheckBoxClick(int nColumn);
  // Toggles the row's check and tells the owner.
  virtual void OnRowCheckBoxClick(CBCGPGridRow* pRow);
  virtual BOOL HasHeaderMenuButton(int nColumn) const;
  virtual void OnHeaderMenuButtonClick(int nColumn, CRect rectMenuButton) { (void)nColumn, (void)rectMenuButton; }

  // ---- rows, heights, editing ---------------------------------------------------------
  CString GetRowHeaderText(CBCGPGridRow* pRow) override;
  void RecalcRowHeight() override;
  DWORD OnInplaceEditSetSel(CBCGPGridItem* pCurItem, DWORD dwReason) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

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
  // Alt+Down / Alt+Right on the selected cell; TRUE when the key is taken.
  BOOL OpenListByKey(UINT nKey);
  // The owner's answer, 0 without an owner window.
  LRESULT SendToOwner(UINT message, LPARAM lParam) const { return NotifyOwner(message, lParam); }

  BOOL m_bFilterBar = FALSE;
  BOOL m_bFilterBarIgnoreCase = TRUE;
  // (column, text) in the order entered; the last one of a column counts.
  std::vector<std::pair<int, CString>> m_filterEntries;
};
