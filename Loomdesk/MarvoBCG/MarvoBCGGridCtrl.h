// CMarvoBCGGridCtrl: the grid of the grid panel. Over the grid base it adds
// a menu button per column header opening a value filter (within limits of
// 1000 rows and 1000 values), the custom filters of the header menu (a text
// for the first column, a value list for columns 1 to 5) which filter the
// rows and describe themselves in the header tooltip, Enter and Tab
// navigation, fixed heights for rows, header and filter bar, and owner
// notifications for clicks, keys, scrolling and applied filters.
#pragma once

#include <map>
#include <memory>

#include "BCGPGridCtrlMid.h"
#include "Collections.h"
#include "GridMessages.h"

// The filter chosen in the custom-filter dialogs.
struct CustomFilterParam {
  int nColumn = -1;
  CString strText;
  BOOL bShowAll = TRUE;
  CStringList lstValues{10};

  CustomFilterParam() = default;
  CustomFilterParam(const CustomFilterParam& other) { *this = other; }
  CustomFilterParam& operator=(const CustomFilterParam& other);
  // No column, no text, everything shown.
  void Reset();
};

// Header menu commands and the value filter's apply command.
inline constexpr UINT ID_GRID_SORT_ASCENDING = 556;
inline constexpr UINT ID_GRID_SORT_DESCENDING = 557;
inline constexpr UINT ID_GRID_CUSTOM_FILTER = 558;
inline constexpr UINT ID_GRID_CLEAR_FILTER = 559;
inline constexpr UINT ID_APPLY_FILTER = 59401;

// The record of the grid's cell under a client point; row and column nNone when there is none.
GridCellRecord GridCellRecordAt(const CBCGPGridCtrl& grid, CPoint point, int nNone);

class CMarvoBCGGridCtrl : public CBCGPGridCtrlMid {
  DECLARE_DYNCREATE(CMarvoBCGGridCtrl)

 public:
  CMarvoBCGGridCtrl();
  ~CMarvoBCGGridCtrl() override;

  // -1: the font's height.
  virtual void SetFixedRowHeight(const int& nHeight) { m_nFixedRowHeight = nHeight; }
  // -1: 35 pixels.
  void SetHeaderHeight(int nHeight) { m_nHeaderHeight = nHeight; }
  void SetFilterBarHeight(int nHeight) { m_nFilterBarHeight = nHeight; }
  void SetColorTheme(int bSet, int bRedraw, int bAlternateRows, int bUpdateColors) {
    SetVisualManagerColorTheme(bSet, bRedraw, bAlternateRows, bUpdateColors);
  }

  // ---- value filter ----------------------------------------------------------------------
  // TRUE: the stand-in's value filter; FALSE: no filter, no filter entries.
  void EnableColumnFilter(BOOL bEnable);
  void ClearColumnFilters();
  BOOL IsColumnFilterEmpty() const;
  // The column's cached values (m_mapColumnValues), else its distinct values.
  void BuildColumnValueList(CStringList& list, int nColumn);
  // The value list pop-up of a column (values: the list to offer, empty for
  // the column's distinct values); its OK sends uiCmd to the grid. FALSE
  // when nothing opened.
  BOOL ShowColumnFilterMenu(HMENU hMenu, UINT uiCmd, int nColumn, BCGP_FILTER_COLUMN_INFO* pInfo,
                            const CStringList& values, int x, int y);
  // The cached value list of a column (owned by the grid), made on first use.
  CStringList& ColumnValues(int nColumn);

  // ---- overrides ---------------------------------------------------------------------
  void RecalcRowHeight() override;
  CRect OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) override;
  CRect OnGetFilterBarRect(CDC* pDC, const CRect& rectDraw) override;
  BOOL OnTrackHeader() override { return FALSE; }
  BOOL OnQueryClearNonEmptyItem(const CBCGPGridItem* pItem) const override;
  BOOL OnQueryReplaceNonEmptyItem(const CBCGPGridItem* pItem) const override;
  // The base notification; then every row the filter does not hide takes the header's state.
  LRESULT OnHeaderCheckBoxClick(int nColumn) override;
  void OnHeaderColumnRClick(int nColumn) override;
  // Opens the column's value filter, within the row and value limits.
  void OnHeaderMenuButtonClick(int nColumn, CRect rectMenuButton) override;
  CString GetHeaderMenuButtonTooltip(int nColumn) const override;
  // What the custom filter of the column under the cursor does.
  CString GetHeaderMenuButtonTooltipDescription(int nColumn) const override;
  void OnAfterVScroll(int nVOffset, int nPrevVOffset) override { (void)nVOffset, (void)nPrevVOffset; }
  BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg) override;
  void OnBeforeSelChange(const CBCGPGridItemID& idNew) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // The custom filter hides rows too (in every mode that filters locally).
  BOOL IsRowFiltered(CBCGPGridRow* pRow) override;

  CustomFilterParam m_customFilter;
  std::map<int, std::unique_ptr<CStringList>> m_mapColumnValues;
  DWORD m_dwEnterJumpFlags = 40;
  BOOL m_bEnterJump = FALSE;
  COLORREF m_clrSavedText = 0x010101;
  BOOL m_bTabJump = FALSE;
  DWORD m_dwTabJumpFlags = 40;
  int m_nMenuColumn = -1;
  int m_nFixedRowHeight = -1;
  int m_nHeaderHeight = -1;
  int m_nFilterBarHeight = -1;
  BOOL m_bForwardEnter = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);

  // Header menu commands.
  void OnSortAscending();
  void OnSortDescending();
  void OnCustomFilter();
  void OnClearFilter();
  void OnApplyFilter();
  void OnCellButton();

  // The record of the cell under a point (all zero when none was hit).
  GridCellRecord CellRecordAt(CPoint point, int nNone) const { return GridCellRecordAt(*this, point, nNone); }
  // The record of the current cell.
  GridCellRecord CurrentCellRecord() const;
  // Whether the custom filter hides the row.
  BOOL IsRowFilteredByCustomFilter(CBCGPGridRow* pRow) const;
};

// The two custom-filter dialogs and their templates (556 value list, 557 text).
inline constexpr UINT IDD_GRID_FILTER_LIST = 556;
inline constexpr UINT IDD_GRID_FILTER_STRING = 557;
inline constexpr int IDC_FILTER_CHECKLIST = 560;
inline constexpr int IDC_FILTER_TEXT = 561;
