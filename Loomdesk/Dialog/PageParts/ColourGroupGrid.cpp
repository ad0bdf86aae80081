/*
 * Describes the colour-group table's columns and dresses the finished grid. AddColourGroupColumns
 * fills the table attributes and reports which grid columns belong to the sizes; ApplyWeightHeader
 * takes that list to put one caption over them. MergeColourGroups then works on the rows, so it
 * needs a grid that already holds them.
 */
#include "ColourGroupGrid.h"

#include "BCGPGridColumnsInfoEx.h"
#include "DlgBCGGrid.h"
#include "MultiLineHeaderGridCtrl.h"

namespace {

struct FixedColumn {
  const char16_t* field;
  const char16_t* caption;
  int width;
  int shown;
  int edit;
  int filter;
  int sum;
};
// An edit flag of 1 counts only when the caller asks for an editable table; otherwise 0 is passed
// for every column.
constexpr FixedColumn kFixedColumns[] = {
    {u"cSeZu", u"色组", 100, 1, 0, 1, 0},         {u"cSewei", u"色位", 120, 1, 0, 1, 0},
    {u"cSehao", u"色号", 150, 1, 0, 1, 0},        {u"cSeMing", u"色名", 150, 1, 0, 1, 0},
    {u"cPercent", u"尺码比例%", 150, 0, 1, 0, 1}, {u"cCylinder", u"缸号", 150, 1, 0, 1, 0},
    {u"cSunhao", u"损耗比例%", 150, 1, 1, 0, 1}};

void AddColumn(tag_GridCtrl_TableAtrri& attr, int index, const CString& field, const CString& caption, int width,
               int shown, int edit, int filter, int sum) {
  AddTableColumn(&attr, index, field, caption, u"", u"", shown, edit, width, filter, 0, sum, 18, 0, 0, u"");
}

}  // namespace

int AddColourGroupColumns(tag_GridCtrl_TableAtrri& attr, const std::vector<CString>& sizeOrder,
                          const std::set<CString>& sizes, bool editable, std::vector<int>& weightColumns) {
  int index = 1;
  for (const FixedColumn& c : kFixedColumns)
    AddColumn(attr, index++, c.field, c.caption, c.width, c.shown, editable ? c.edit : 0, c.filter, c.sum);
  weightColumns.clear();
  for (const CString& size : sizeOrder) {
    // The order comes from sizeOrder and the choice from sizes, so a size found only in the set
    // gets no column.
    if (!sizes.count(size)) continue;
    AddColumn(attr, index, u"weight" + size, size, 90, 1, editable ? 1 : 0, 1, 0);
    AddColumn(attr, index + 1, u"cPercentTotal" + size, u"占比", 90, 0, 0, 0, 1);
    // Field indexes count from 1 and grid columns from 0. The seven fixed columns take 1 to 7, so
    // the first size gets indexes 8 and 9, which are grid columns 7 and 8; with that one size the
    // function returns 10.
    weightColumns.push_back(index - 1);
    weightColumns.push_back(index);
    index += 2;
  }
  return index;
}

void ApplyWeightHeader(CDlgBCGGrid& panel, const std::vector<int>& weightColumns, int linesWithoutSizes) {
  auto* grid = dynamic_cast<CBCGPMultiLineHeaderGridCtrl*>(panel.GetGrid());
  if (!grid) return;
  // Reset on every build, so that no header item of an earlier column set stays.
  CBCGPGridColumnsInfoEx& info = grid->GetColumnsInfoEx();
  info.RemoveAllHeaderItems();
  info.SetHeaderLineCount(weightColumns.empty() ? linesWithoutSizes : 2);
  if (!weightColumns.empty()) {
    CArray<int, int> columns, lines;
    for (int column : weightColumns) columns.Add(column);
    lines.Add(0);
    info.AddHeaderItem(&columns, &lines, u"重量", HDF_CENTER);
  }
  grid->AdjustLayout();
}

void MergeColourGroups(CDlgBCGGrid& panel, const std::vector<std::pair<int, int>>& ranges) {
  CBCGPGridCtrl* grid = panel.GetGrid();
  if (!grid) return;
  // Ranges are pairs of first and last row, both included: (2, 4) joins rows 2, 3 and 4 of column
  // 0. The grid is invalidated once, after the last merge.
  for (const auto& [first, last] : ranges)
    if (first < last) grid->MergeRange(CBCGPGridRange(0, first, 0, last), FALSE);
  grid->Invalidate();
}
