// The grid panel's columns: from a table attribute to the grid's columns,
// header, filter bar, footer and frozen columns, the lookup maps about them,
// and the read-back of the user's order, widths and visibility.
#include <glog/logging.h>

#include <algorithm>
#include <vector>

#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"

namespace {

// The search for the smallest iColIndex starts here, so the base subtracted from the indexes is
// never above 100.
constexpr int kSmallestIndexStart = 100;
constexpr int kCentred = 2;  // HDF_CENTER

// Redrawing off for a rebuild of the columns, on again (with a layout) when it ends.
class RedrawOff {
 public:
  explicit RedrawOff(CWnd& grid) : m_grid(grid) { m_grid.SendMessage(WM_SETREDRAW, FALSE); }
  ~RedrawOff() { m_grid.SendMessage(WM_SETREDRAW, TRUE); }
  // A copy would switch redrawing on a second time when it is destroyed, possibly in the middle of
  // the rebuild.
  RedrawOff(const RedrawOff&) = delete;
  RedrawOff& operator=(const RedrawOff&) = delete;

 private:
  CWnd& m_grid;
};

// The typed texts go with their fields, not with the places of the old columns.
void ClearFilterBarEdits(CMarvoBCGGridCtrl& grid) {
  for (int c = 0; c < grid.GetColumnCount(); ++c) {
    if (grid.GetFilterBarEdit(c) && !grid.GetFilterBarText(c).IsEmpty()) grid.SetFilterBarText(c, u"");
  }
}

}  // namespace

// Carries the table-wide switches over to the grid, which must exist: m_pGrid is not tested here,
// the callers have done so. Merged ranges turn off the filter bar, whole-row selection, check
// boxes and header filters whatever the attribute says.
void CDlgBCGGrid::ApplyTableSwitches(const tag_GridCtrl_TableAtrri& attr, DWORD dwHeaderFlags, BOOL bMerged) {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.EnableHeader(TRUE, dwHeaderFlags);
  const BOOL filterBar = attr.isShowSortBar && !bMerged;
  grid.EnableFilterBar(filterBar, u"<all>", BCGP_GRID_FILTERBAR_IGNORECASE);
  grid.SetWholeRowSel(attr.isWholeRowSelect && !bMerged);
  grid.EnableCheckBoxes(attr.isMultiRowSelect && !bMerged);
  grid.EnableDragHeaderItems(attr.isEnableDragCol);
  grid.SetReadOnly(!attr.isEnableEdit);
  grid.m_nMinRowHeight = attr.DataRowHeight;
  grid.m_bMinRowHeight = TRUE;
  grid.SetFilterEditImage(FALSE);
  SetGridFontFrom(&grid, attr);
  grid.EnableColumnFilter(attr.isShowTitleFilter && !bMerged);
  grid.SetHeaderHeight(attr.TitleHeight);
  if (filterBar) grid.SetFilterBarHeight(attr.FilterHeight);
  CBCGPGridColumnsInfo& info = grid.GetColumnsInfo();
  if (attr.isShowSumBar) {
    grid.SetGridFooterHeight(attr.FooterHeight);
    info.SetShowFooterCaption(TRUE);
    info.SetFooterCaption(u"合计");
  } else {
    // A height of 0 takes away the footer that an earlier attribute may have shown.
    grid.SetGridFooterHeight(0);
    info.SetShowFooterCaption(FALSE);
  }
}

namespace {

// The locked columns of a set-up: lock 1 freezes on the left, 2 on the right.
struct ColumnLocks {
  CMarvoBCGGridCtrl& grid;
  std::vector<int>& locked;
  int left = 0;
  int right = 0;

  // Right-hand columns are marked one by one, left-hand ones are only counted. Locks 1, 1, 0, 2 on
  // places 0 to 3 give left 2, right 1 and the locked places 0, 1 and 3.
  void Note(int p, int lock) {
    if (lock == 2) {
      grid.GetColumnsInfo().SetColumnRightFrozen(p, TRUE);
      ++right;
      locked.push_back(p);
    } else if (lock == 1) {
      ++left;
      locked.push_back(p);
    }
  }
  void Freeze() const {
    // The grid is told a count, not which places are locked. With none on the left it is unfrozen,
    // so that nothing remains from the set-up before; -1 does the same job on the right.
    if (left > 0)
      grid.FreezeColumns(left, FALSE);
    else
      grid.UnfreezeColumns(FALSE);
    grid.FreezeRightColumns(right > 0 ? right : -1, FALSE);
  }
};

// What the two set-ups share about one column p of a record.
struct ColumnSetup {
  CMarvoBCGGridCtrl& grid;
  const std::map<CString, std::vector<CString>>& filterLists;
  BOOL titleFilter;  // isShowTitleFilter and no merged ranges

  // Place p must already exist in the grid, and a width below the grid's base height is raised to
  // it. A prepared filter list replaces the column's values; without one they are left alone.
  void Apply(int p, const tag_GridCtrl_FieldData& column) const {
    grid.SetColumnName(p, column.strColShowName);
    grid.SetColumnWidth(p, std::max<int>(column.iColWidth, grid.GetBaseHeight()));
    grid.EnableColumnFilterBar(p, column.isEnableFilter);
    static_cast<CBCGPGridColumnsInfo&>(grid.GetColumnsInfo())
        .SetColumnHeaderFilter(p, column.isEnableFilter && titleFilter);
    const auto list = filterLists.find(column.strColID);
    if (list != filterLists.end()) {
      CStringList& values = grid.ColumnValues(p);
      values.RemoveAll();
      for (const CString& value : list->second) values.AddTail(value);
    }
  }
};

}  // namespace

void CDlgBCGGrid::TearDownColumns(std::map<CString, CString>& filterTexts) {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  // From the last row to the first, so a removal does not shift the rows still to come.
  for (int i = grid.GetRowCount() - 1; i >= 0; --i) grid.RemoveRow(i, TRUE);
  m_bRowsFromData = FALSE;  // no row is built for the columns to come
  // Has to come before the columns and m_mapColumnField are cleared, since it needs both to file
  // each text under its field. The caller puts the texts back once the new columns stand.
  SaveFilterBarTexts(filterTexts);
  ClearFilterBarEdits(grid);
  grid.DeleteAllColumns();
  m_mapColumnField.clear();
  m_mapFieldColumn.clear();
  m_mapColumnCaption.clear();
  m_mapFieldEditable.clear();
  m_mapFieldCaption.clear();
  grid.RemoveAll();
}

// Makes a column for each field, hidden ones included, in two passes: first blank columns, then
// their settings at the place that iColIndex gives. The attribute is stored even when there is no
// grid window and the result is FALSE.
BOOL CDlgBCGGrid::SetTableAttr(const tag_GridCtrl_TableAtrri& attr, int nAlign) {
  // Callers may pass m_tableAttr itself, which then needs no copy.
  if (&attr != &m_tableAttr) m_tableAttr = attr;
  if (!HasGridWindow()) return FALSE;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  std::map<CString, CString> filterTexts;
  {
    // Lives until the end of this block, so redrawing is on again before AdjustLayout runs.
    RedrawOff redraw(grid);
    TearDownColumns(filterTexts);
    int smallest = kSmallestIndexStart;

    const TableColumnMap& columns = m_tableAttr.mapColumns;
    int i = 0;
    for (const auto& [id, column] : columns) {
      // Places count from the smallest index: indexes 3, 1, 2 give places 2, 0, 1. That base is
      // known only after all the fields were seen, hence the second pass.
      smallest = std::min<int>(smallest, column.iColIndex);
      grid.InsertColumn(i, u"", 10, -1, TRUE);
      grid.SetHeaderAlign(i, nAlign);
      grid.SetColumnAlign(i, nAlign);
      ++i;
    }
    const int count = grid.GetColumnCount();
    const BOOL merged = m_bHasMergedRanges;
    DWORD flags = grid.GetHeaderFlags();
    // With sorting allowed the present header flags are kept and the sort flag added. Otherwise
    // only the move flag survives, and hiding by the header depends on isKeepHeaderOption.
    if (m_tableAttr.isAllowSort && !merged)
      flags |= BCGP_GRID_HEADER_SORT;
    else
      flags =
          (flags & BCGP_GRID_HEADER_MOVE_ITEMS) | (m_tableAttr.isKeepHeaderOption ? BCGP_GRID_HEADER_HIDE_ITEMS : 0);
    ApplyTableSwitches(m_tableAttr, flags, merged);

    const ColumnSetup setup{grid, m_mapFilterLists, m_tableAttr.isShowTitleFilter && !merged};
    m_vecLockedColumns.clear();
    ColumnLocks locks{grid, m_vecLockedColumns};
    for (const auto& [id, column] : columns) {
      const int p = column.iColIndex - smallest;
      // A gap in the indexes can push a field past the last column: 1, 2, 5 make three columns,
      // and index 5 would be place 4. Such a field gets no settings and no entry in the lookup
      // maps.
      if (p >= count) continue;
      setup.Apply(p, column);
      // Without isPower the column stays hidden, whatever isShow says.
      grid.SetColumnVisible(p, column.isPower ? column.isShow : FALSE);
      m_mapFieldColumn.insert({id, p});
      m_mapColumnField.insert({p, id});
      m_mapColumnCaption.insert({p, column.strColShowName});
      m_mapFieldEditable.insert({id, column.isEdit != 0});
      m_mapFieldCaption.insert({id, column.strColShowName});
      locks.Note(p, column.iLock);
    }
    locks.Freeze();
    // Needs the refilled m_mapFieldColumn and the final visibility, so it comes after the loop.
    SetFilterBarText(filterTexts);
  }
  grid.AdjustLayout();
  return TRUE;
}

// Makes columns only for fields that are permitted and shown, and closes the gaps: shown indexes
// 2, 5, 9 become places 0, 1, 2. The m_bShownColumnsOnly mark is set even when there is no window.
BOOL CDlgBCGGrid::SetTableAttrEx(const tag_GridCtrl_TableAtrri& attr, int nAlign) {
  m_bShownColumnsOnly = TRUE;
  if (&attr != &m_tableAttr) m_tableAttr = attr;
  if (!HasGridWindow()) return FALSE;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  std::map<CString, CString> filterTexts;
  {
    RedrawOff redraw(grid);
    TearDownColumns(filterTexts);

    const BOOL merged = m_bHasMergedRanges;
    // The sort flag is dropped here in every case; only moving and hiding by the header carry
    // over.
    const DWORD flags = grid.GetHeaderFlags() & (BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_HIDE_ITEMS);
    ApplyTableSwitches(m_tableAttr, flags, merged);

    m_mapIndexField.clear();
    int k = 0;
    for (auto& [id, column] : m_tableAttr.mapColumns) {
      // Changes the stored attribute itself, so a later GetTableAttrFromGrid also reports the
      // field as not shown.
      if (!column.isPower) column.isShow = 0;
      if (!column.isShow) continue;
      m_mapIndexField[column.iColIndex] = id;
      grid.InsertColumn(k, u"", 10, -1, TRUE);
      grid.SetHeaderAlign(k, nAlign);
      grid.SetColumnAlign(k, nAlign);
      ++k;
    }
    const ColumnSetup setup{grid, m_mapFilterLists, m_tableAttr.isShowTitleFilter && !merged};
    m_vecLockedColumns.clear();
    ColumnLocks locks{grid, m_vecLockedColumns};
    int p = 0;
    // Relies on m_mapIndexField running in index order: the n-th entry is the column at place n.
    for (const auto& [index, id] : m_mapIndexField) {
      const auto found = m_tableAttr.mapColumns.find(id);
      if (found != m_tableAttr.mapColumns.end()) {
        const tag_GridCtrl_FieldData& column = found->second;
        setup.Apply(p, column);
        m_mapFieldColumn.insert({id, p});
        m_mapColumnField.insert({p, id});
        m_mapFieldEditable.insert({id, column.isEdit != 0});
        locks.Note(p, column.iLock);
      }
      ++p;
    }
    locks.Freeze();
    SetFilterBarText(filterTexts);
  }
  grid.AdjustLayout();
  return TRUE;
}

BOOL CDlgBCGGrid::SetTableAttrAndRefresh(const tag_GridCtrl_TableAtrri& attr, const DataMap& data) {
  // The first set-up, centred, with the merged ranges disregarded.
  const BOOL merged = m_bHasMergedRanges;
  m_bHasMergedRanges = FALSE;
  const BOOL result = SetTableAttr(attr, kCentred);
  // Put back before the result is tested, so a failed set-up does not lose the flag either.
  m_bHasMergedRanges = merged;
  if (!result) return FALSE;
  SetTableData(data);
  RefreshGrid(TRUE);
  return TRUE;
}

// Brings m_tableAttr up to date with what the user did in the grid, then hands out a copy. Without
// a grid the stored attribute is returned unchanged, still with TRUE.
BOOL CDlgBCGGrid::GetTableAttrFromGrid(tag_GridCtrl_TableAtrri& attr) {
  if (m_pGrid) {
    const double scale = m_pGrid->GetScale();
    const int count = m_pGrid->GetColumnCount();
    std::vector<int> order;
    if (count > 0) {
      std::vector<int> raw(static_cast<size_t>(count), -1);
      if (m_pGrid->GetColumnOrderArray(raw.data(), count)) {
        std::vector<bool> used(static_cast<size_t>(count), false);
        // First mark the columns that are named, so that the next pass fills the -1 entries only
        // with columns not named elsewhere.
        for (int entry : raw) {
          if (entry >= 0 && entry < count) used[static_cast<size_t>(entry)] = true;
        }
        for (int entry : raw) {
          // A -1 entry takes the lowest unused column: with three columns, 2, -1, 0 becomes 2, 1,
          // 0.
          if (entry == -1) {
            const auto next = std::find(used.begin(), used.end(), false);
            entry = next == used.end() ? -1 : static_cast<int>(next - used.begin());
            if (entry >= 0) used[static_cast<size_t>(entry)] = true;
          }
          order.push_back(entry);
        }
      }
    }
    if (count > 0 && !m_mapFieldColumn.empty()) {
      for (auto& [id, column] : m_tableAttr.mapColumns) {
        const auto at = m_mapFieldColumn.find(id);
        if (at == m_mapFieldColumn.end() || at->second < 0 || at->second >= count) continue;
        const int c = at->second;
        column.isShow = m_pGrid->GetColumnVisible(c) ? 1 : 0;
        // Widths are stored without the scale: 150 on screen at scale 1.5 is kept as 100. A hidden
        // column keeps its former width.
        if (column.isShow) column.iColWidth = static_cast<SHORT>(m_pGrid->GetColumnWidth(c) / scale);
        // order[pos] is the column standing at pos, so in the order 2, 1, 0 the field of column 2
        // gets index 1.
        for (size_t pos = 0; pos < order.size(); ++pos) {
          const auto field = m_mapColumnField.find(order[pos]);
          if (field != m_mapColumnField.end() && field->second == id) {
            // Indexes run from 1, as the settings files keep them.
            column.iColIndex = static_cast<SHORT>(pos + 1);
            break;
          }
        }
      }
    }
  }
  if (&attr != &m_tableAttr) attr = m_tableAttr;
  return TRUE;
}

// Adds to the map without emptying it, so TRUE means that it holds something, perhaps from before
// the call. Hidden columns and those without a filter edit are passed over.
BOOL CDlgBCGGrid::SaveFilterBarTexts(std::map<CString, CString>& texts) {
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    const int count = m_pGrid->GetColumnCount();
    for (int c = 0; c < count; ++c) {
      if (!m_pGrid->GetColumnVisible(c) || !m_pGrid->GetFilterBarEdit(c)) continue;
      const auto field = m_mapColumnField.find(c);
      if (field == m_mapColumnField.end()) continue;
      const CString text = m_pGrid->GetFilterBarText(c);
      if (!text.IsEmpty()) texts[field->second] = text;
    }
  }
  return texts.empty() ? FALSE : TRUE;
}

// Texts of fields that have no visible column with a filter edit are dropped; TRUE means at least
// one was written.
BOOL CDlgBCGGrid::SetFilterBarText(const std::map<CString, CString>& texts) {
  if (!HasGridWindow()) return FALSE;
  BOOL written = FALSE;
  for (const auto& [field, text] : texts) {
    const auto column = m_mapFieldColumn.find(field);
    if (column == m_mapFieldColumn.end()) continue;
    const int c = column->second;
    if (!m_pGrid->GetColumnVisible(c) || !m_pGrid->GetFilterBarEdit(c)) continue;
    m_pGrid->SetFilterBarText(c, text);
    written = TRUE;
  }
  return written;
}

// An existing m_font supplies face, weight and character set, and only the height changes; the
// defaults below serve the first call.
void CDlgBCGGrid::SetGridFontFrom(CWnd* target, const tag_GridCtrl_TableAtrri& attr) {
  LOGFONT lf{};
  if (m_font.GetSafeHandle()) {
    m_font.GetLogFont(&lf);
    // The old font must be released before CreateFontIndirect attaches a new one to the same
    // object.
    m_font.DeleteObject();
  } else {
    lf.lfHeight = 20;
    lf.lfWeight = 400;
    lf.lfCharSet = 134;
    lf.lfOutPrecision = 2;
    lf.lfClipPrecision = 1;
    lf.lfPitchAndFamily = 48;
    const CString face = u"宋体";
    // Stops one short of the array's size; lf was zeroed, so the name stays terminated.
    for (int i = 0; i < face.GetLength() && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  }
  // A negative height asks GDI for the character height rather than the cell height. It replaces
  // the height from either branch above.
  lf.lfHeight = -static_cast<LONG>(attr.iDataRowFont);
  m_font.CreateFontIndirect(&lf);
  // WM_SETFONT passes only the handle, so m_font has to outlive its use by the window.
  if (target && target->GetSafeHwnd())
    target->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
}

// Looks up the stored style and applies it, centred. If the key has no style the panel is left as
// it is, with a warning in the log.
void LoadGridWithTableStyle(const CString& key, CDlgBCGGrid* panel, BOOL extended) {
  if (panel == nullptr) return;
  tag_GridCtrl_TableAtrri attr;
  if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr)) {
    LOG(WARNING) << "no table style for " << key;
    return;
  }
  // Each set-up goes with its own way of refilling the rows: the shown-columns one with
  // ReloadGrid, the full one with RefreshGrid.
  if (extended) {
    panel->SetTableAttrEx(attr, kCentred);
    panel->ReloadGrid();
  } else {
    panel->SetTableAttr(attr, kCentred);
    panel->RefreshGrid();
  }
}
