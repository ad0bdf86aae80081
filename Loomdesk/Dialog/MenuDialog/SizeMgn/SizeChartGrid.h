// CSizeChartGrid: the size-chart grid both size dialogs show. One row per
// measuring part, a value column per shown dictionary size, the remark last;
// its operations fill it from a chart, collect it back, add, delete, clear
// and paste parts, and keep the part order in step.
#pragma once

#include <vector>

#include "BCGPGridCtrlEx.h"
#include "SizeChart.h"

inline constexpr UINT IDC_SIZE_CHART_GRID = 3505;
inline constexpr UINT IDC_SIZE_CHART_FRAME = 4100;
inline constexpr UINT ID_SIZE_ADD_PARTS = 33271;
inline constexpr UINT ID_SIZE_DELETE_PARTS = 33300;
inline constexpr UINT ID_SIZE_CLEAR_PARTS = 32842;
inline constexpr UINT ID_SIZE_PASTE = 33165;

class CSizeChartGrid : public CDragRowGrid {
 public:
  // Where the page and the editor differ.
  struct Options {
    CString firstCaption;   // "部位/尺码" or "部位"
    CString remarkCaption;  // "尺码说明" or "说明"
    BOOL bSortHeader = FALSE;
    BOOL bRowDrag = FALSE;
    BOOL bEditorMenu = FALSE;  // the menu's texts and conditions of the editor
  };

  // Created over the dialog's frame 4100 with the grid's settings.
  BOOL CreateOver(CWnd* parent, const Options& options);
  const Options& GetOptions() const { return m_options; }

  // Columns and rows rebuilt from the chart.
  void FillGrid(ISizeChart& chart, const std::vector<CString>& shownSizes, const SizeChartState& state);
  // The grid read into the target's parts and rows; FALSE (with a tip) at a
  // duplicate part or a value that is no number. Rows of shown sizes that have
  // no column (the dictionary lacks them) are kept for the parts collected.
  BOOL CollectGrid(ISizeChart& target, const std::vector<CString>& shownSizes);
  // The parts the chart lacks appended, new ones noted in the state.
  static void AddPartNames(ISizeChart& chart, const std::vector<CString>& names, SizeChartState& state);
  // The parts of the selected rows removed from the chart (the caller refills).
  void DeleteSelectedParts(ISizeChart& chart) const;
  static void ClearParts(ISizeChart& chart);
  // The cells written from the current cell on; FALSE when nothing was pasted.
  BOOL PasteCells(const PastedCells& pasted, SizeChartState& state);
  // The clipboard's ANSI text pasted.
  BOOL Paste(SizeChartState& state);
  void RenumberAfterPaste(const std::vector<CString>& names, int startRow, SizeChartState& state);
  // After a row drag (lParam of the notice): the rows between start and end keep
  // their numbers, given out in their new order; FALSE for a notice that changes nothing.
  BOOL OnRowsDropped(WPARAM wParam, LPARAM lParam, SizeChartState& state);
  // The grid menu at the screen point; bFromRClick: opened from the grid's own
  // right click; bRowHit: a row lies under the point.
  void ShowGridMenu(CWnd* owner, CPoint screen, BOOL bFromRClick, BOOL bRowHit) const;
  // The menu from a context-menu message at the screen point: nothing outside the grid.
  void ShowContextMenu(CWnd* owner, CPoint screen);
  // The menu's items (command, text), as ShowGridMenu offers them.
  std::vector<std::pair<UINT, CString>> MenuItems(BOOL bFromRClick, BOOL bRowHit) const;

  const std::vector<CString>& ColumnSizes() const { return m_columnSizes; }
  CString PartAt(int row) const;

 private:
  Options m_options;
  std::vector<CString> m_columnSizes;  // the value columns of the last fill
};
