// The grid's filters: the entry of one column (a filter-bar text, or the
// values a column value filter lets through), the set of entries of a grid,
// the filter callback, and the edit of one column in the filter bar.
#pragma once

#include <map>
#include <memory>

#include "CString.h"
#include "Collections.h"
#include "Controls.h"

class CBCGPGridCtrl;
class CBCGPGridRow;

// One column's filter. The filter bar uses nCol and strFilter; the value
// filter uses bAll (every value shown) and lstValues (the values shown
// otherwise — none: no row passes).
struct BCGP_FILTER_COLUMN_INFO {
  int nCol = -1;
  CString strFilter;
  BOOL bAll = TRUE;
  CStringList lstValues;

  BCGP_FILTER_COLUMN_INFO() = default;
  BCGP_FILTER_COLUMN_INFO(int nColumn, const CString& text) : nCol(nColumn), strFilter(text) {}
  BCGP_FILTER_COLUMN_INFO(const BCGP_FILTER_COLUMN_INFO& other) { *this = other; }
  BCGP_FILTER_COLUMN_INFO& operator=(const BCGP_FILTER_COLUMN_INFO& other);
  // No value filter on the column.
  BOOL IsEmpty() const { return bAll; }
  // Shows everything again.
  void Clear();
  // Whether a label passes the value filter.
  BOOL Passes(const CString& label) const;
};

// The value filters of a grid, one entry per column (made on first use).
class CBCGPGridFilterParams {
 public:
  // The column's entry, made when missing; null for a negative column.
  BCGP_FILTER_COLUMN_INFO* GetColumnInfo(int nColumn);
  // The column's entry, or null.
  const BCGP_FILTER_COLUMN_INFO* FindColumnInfo(int nColumn) const;
  // Every entry shows everything again.
  void ClearAll();
  // No entry filters.
  BOOL IsEmpty() const;
  const std::map<int, std::unique_ptr<BCGP_FILTER_COLUMN_INFO>>& GetEntries() const { return m_entries; }

 private:
  std::map<int, std::unique_ptr<BCGP_FILTER_COLUMN_INFO>> m_entries;
};

// The filter callback: wParam the row (CBCGPGridRow*), lParam the value
// given to EnableFilter; non-zero hides the row.
typedef LRESULT (*PFNGRIDFILTERCALLBACK)(WPARAM wParam, LPARAM lParam);

// Filter-bar options of EnableFilterBar.
inline constexpr DWORD BCGP_GRID_FILTERBAR_IGNORECASE = 0x1;  // texts are compared lower-cased
inline constexpr DWORD BCGP_GRID_FILTERBAR_HIGHLIGHT = 0x2;   // the matching part of a label is marked
inline constexpr DWORD BCGP_GRID_FILTERBAR_BUTTON = 0x4;      // a clear-all button in the row-header cell

// The edit of one column in the filter bar: a grey prompt while empty and a
// search/clear button at its right end (a magnifier while empty, a cross
// once it holds text). Typing reports the text to the grid.
class CBCGPGridFilterEdit : public CEdit {
  DECLARE_DYNAMIC(CBCGPGridFilterEdit)

 public:
  CBCGPGridFilterEdit(CBCGPGridCtrl* pGrid, int nColumn) : m_pGrid(pGrid), m_nColumn(nColumn) {}

  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  int GetColumn() const { return m_nColumn; }
  CBCGPGridCtrl* GetGrid() const { return m_pGrid; }
  // Search mode: the prompt is shown while the edit is empty.
  void EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt);
  CString GetPrompt() const { return m_strPrompt; }
  BOOL IsSearchMode() const { return m_bSearchMode; }
  // The button was clicked while the edit held text: empties it (the rows
  // come back) and tells the grid (OnFilterBarClearButton).
  virtual void OnClickClearButton();

  // Shows the button's face for the current text (the grid calls it on every change).
  void UpdateButton();

  // Draw the button's picture (otherwise a plain button face).
  BOOL m_bDrawButtonImage = TRUE;

 private:
  CBCGPGridCtrl* m_pGrid;  // not owned
  int m_nColumn;
  CString m_strPrompt;
  BOOL m_bSearchMode = FALSE;
  void* m_pButton = nullptr;  // the edit's trailing QAction, owned by its widget
};
