/*
 * Rebuilds a count grid's two-line header from caption groups, dropping the earlier items first so
 * that repeated calls do not pile them up.
 */
#include "CountHeaderGroups.h"

#include "DlgBCGGrid.h"
#include "MultiLineHeaderGridCtrl.h"

void ApplyCountHeaderGroups(CDlgBCGGrid* panel, const std::vector<CountHeaderGroup>& groups) {
  auto* grid = panel ? dynamic_cast<CBCGPMultiLineHeaderGridCtrl*>(panel->GetGrid()) : nullptr;
  if (!grid) return;
  CBCGPGridColumnsInfoEx& info = grid->GetColumnsInfoEx();
  info.RemoveAllHeaderItems();
  info.SetHeaderLineCount(2);
  for (const CountHeaderGroup& group : groups) {
    CArray<int, int> columns;
    CArray<int, int> lines;
    lines.Add(0);
    for (const CString& field : group.fields) {
      int column = -1;
      // The column is looked up by field name, so the groups need not know the columns' positions.
      if (panel->GetFieldColumn(column, field)) columns.Add(column);
    }
    if (columns.GetSize() > 0) info.AddHeaderItem(&columns, &lines, group.caption, 2);
  }
  grid->AdjustLayout();
}
