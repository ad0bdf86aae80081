// The grid panel's rows: each row of the data map becomes a grid row whose
// cells take the item of their cell kind and the value of their value type.
#include <glog/logging.h>

#include <algorithm>
#include <iterator>
#include <typeinfo>

#include <filesystem>

#include "BCGPGridItemMid.h"
#include "BCGPGridItems.h"
#include "BCGPGridPopupDlgItem.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "FileHelpers.h"
#include "GridBallColorItem.h"
#include "GridButtonItems.h"
#include "GridHideZeroItem.h"
#include "GridPercentItems.h"
#include "GridPictureItem.h"

namespace loom::gridpanel {

// Fills the grid from m_mapData and keeps it in step with later changes. RefreshGrid and
// ReloadGrid clear the rows, plan which fields belong to which column, and let AddDataRows add one
// row per data entry. Rows hold only a pointer to their cells; items are made on demand by
// MakeCell, while ReadPlainCell answers for plain cells without making one. Data entries must
// therefore stay at their address while rows point to them. SetDataRow changes or appends one row
// and falls back on a full rebuild when rows and data don't match.
BOOL PictureFileExists(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  std::error_code ec;
  return std::filesystem::exists(DiskPath(path), ec) ? TRUE : FALSE;
}

// These kinds hold a boolean, so ApplyValueType turns their text into true or false instead of a
// number.
BOOL IsCheckKind(BYTE kind) { return kind == kCellKindCheck || kind == kCellKindCheckOn1; }

// Compares the runtime class itself, so an item of a class derived from CBCGPGridItemMid fails
// where IsKindOf would pass it.
BOOL IsExactlyItemMid(const CBCGPGridItem* pItem) {
  return pItem && pItem->GetRuntimeClass() == RUNTIME_CLASS(CBCGPGridItemMid);
}

// MakeKindItem and ReadPlainCell both rely on this list. A new kind with an item of its own must
// be added here, or its cells are treated as plain ones and its case is never reached.
BOOL HasKindItem(BYTE kind) {
  switch (kind) {
    case kCellKindCheck:
    case kCellKindCheckOn1:
    case kCellKindList:
    case kCellKindListEdit:
    case kCellKindPopup:
    case kCellKindUserPopup:
    case kCellKindSecret:
    case kCellKindButton:
    case kCellKindBall:
    case kCellKindPercent:
    case kCellKindPercentLimit:
    case kCellKindPicture:
    case kCellKindHideZero:
      return TRUE;
    default:
      return FALSE;
  }
}

// The field iKouzhong gets four decimals only for the two-decimal type under the refresh rule; on
// reload or update it gets two like the others. nullptr means the type isn't a real number.
// ExportCellText reads the digit at index 2, so formats must keep the "%.Nf" shape.
const char16_t* RealFormat(BYTE valueType, const CString& field, int nFormatRule) {
  switch (valueType) {
    case kValueTwoDecimals:
      return nFormatRule == kFormatRefresh && field == u"iKouzhong" ? u"%.4f" : u"%.2f";
    case kValueThreeDecimals:
      return u"%.3f";
    case kValueFourDecimals:
      return u"%.4f";
    default:
      return nullptr;
  }
}

void SetRealFormat(CBCGPGridItem* pItem, const char16_t* format, BOOL bAnyMid) {
  if (!pItem) return;
  // The class is checked first because the cast below is unchecked. Items that don't fit are left
  // without a format, and the caller still sets their value.
  const bool fits = bAnyMid ? pItem->IsKindOf(RUNTIME_CLASS(CBCGPGridItemMid)) : IsExactlyItemMid(pItem);
  if (fits) static_cast<CBCGPGridItemMid*>(pItem)->SetNumberFormat(TRUE, format, _variant_t(0.0));
}

// The item gets the mask as its value and never the cell's text, so reading or copying from it
// can't reveal the text. ApplyValueType skips secret cells for the same reason.
CBCGPGridItem* NewSecretItem() {
  auto* item = new CBCGPGridItemMid(_variant_t(CString(kSecretMask)));
  item->SetReadOnly(TRUE);
  item->AllowEdit(FALSE);
  return item;
}

// With no option list the item gets one empty entry to choose; a list that is there but empty adds
// none.
CBCGPGridItem* NewOptionItem(const GridRowCell& cell, BOOL bReadOnly) {
  auto* item = new CBCGPGridItem(_variant_t(cell.m_strText));
  if (bReadOnly) item->SetReadOnly(TRUE);
  if (!cell.Options()) {
    item->AddOption(u"", TRUE, 0);
  } else {
    for (const CString& option : *cell.Options()) item->AddOption(option, TRUE, 0);
  }
  return item;
}

void ReplaceOptions(CBCGPGridItem* pItem, const GridRowCell& cell) {
  // The old options go first, because AddOption adds to those present. A cell without a list
  // leaves the item with none.
  pItem->RemoveAllOptions();
  if (!cell.Options()) return;
  if (cell.Options()->empty()) {
    pItem->AddOption(u"", TRUE, 0);
    return;
  }
  for (const CString& option : *cell.Options()) pItem->AddOption(option, TRUE, 0);
}

namespace {

// Texts are taken from index 0 and colours from index 1, since the first number is the cell's
// background, set by SetUpCell. Anything missing becomes an empty text or colour -1: with three
// numbers the third colour is -1.
CBCGPGridItem* NewBallItem(const GridRowCell& cell) {
  const auto text = [&](size_t i) {
    return cell.Options() && cell.Options()->size() > i ? (*cell.Options())[i] : CString();
  };
  const auto colour = [&](size_t i) {
    return static_cast<COLORREF>(cell.Numbers() && cell.Numbers()->size() > i ? (*cell.Numbers())[i] : -1);
  };
  return new CBallColorBCGPGridCellItem(text(0), text(1), text(2), colour(1), colour(2), colour(3));
}

}  // namespace

// The caller receives a new item, or nullptr for kinds not handled here. The value passed in
// matters to hide-zero cells alone.
CBCGPGridItem* NewDisplayItem(const GridRowCell& cell, const _variant_t& current) {
  switch (cell.m_byCellKind) {
    case kCellKindButton:
      return new CButtonItem(cell.m_strText, ID_GRID_CELL_BUTTON);
    case kCellKindBall:
      return NewBallItem(cell);
    case kCellKindPercent:
      return new CPercentBCGPGridCellItem(cell.m_strText, cell.m_nValue1);
    case kCellKindPercentLimit:
      return new CPercentWithLimitLine(cell.m_strText, cell.m_nValue1, cell.m_nValue2);
    case kCellKindPicture:
      // A path without a file is replaced by an empty one, so the item isn't given a picture that
      // can't be loaded.
      return new CPictureGridItem(PictureFileExists(cell.m_strText) ? cell.m_strText : CString());
    case kCellKindHideZero:
      return new CBCGPHideZeroItem(current);
    default:
      return nullptr;
  }
}

// Replacing the item makes pointers to the old one stale, which is why SetUpCell fetches its item
// again after the value step.
void UpdateBall(CBCGPGridRow* pRow, int column, const GridRowCell& cell) {
  // The ball item keeps its colours to itself: a new one takes the cell's texts and colours.
  if (dynamic_cast<CBallColorBCGPGridCellItem*>(pRow->GetItem(column)))
    pRow->ReplaceItem(column, NewBallItem(cell), TRUE, FALSE);
}

BOOL IsButtonItem(const CBCGPGridItem* pItem) { return dynamic_cast<const CButtonItem*>(pItem) != nullptr; }

}  // namespace loom::gridpanel

using namespace loom::gridpanel;

namespace {
UserPopupItemFactory g_userPopupItemFactory = nullptr;  // set once by the pickers, UI thread

// The rows in view get their items at once, as their first paint would make them; the others
// wait until they are shown or read.
void MakeItemsInView(CBCGPGridCtrl& grid) {
  // The lower limit of 1 keeps the divisions below from dividing by zero.
  const int height = std::max(1, grid.GetRowHeight());
  const std::vector<CBCGPGridRow*>& shown = grid.GetShownRows();
  const size_t first = static_cast<size_t>(std::max(0, grid.GetScrollPos(SB_VERT) / height));
  // The two extra rows cover those partly visible at the edges. With rows 20 high, a scroll
  // position of 100 and a list 410 high, first is 5 and last 5 + 20 + 2 = 27, so rows 5 to 26 get
  // their items.
  const size_t last = std::min(shown.size(), first + static_cast<size_t>(grid.GetListRect().Height() / height) + 2);
  for (size_t i = first; i < last; ++i) shown[i]->MakeDeferredItems();
}
}  // namespace

void SetUserPopupItemFactory(UserPopupItemFactory factory) { g_userPopupItemFactory = factory; }
UserPopupItemFactory GetUserPopupItemFactory() { return g_userPopupItemFactory; }

struct CDlgBCGGrid::RowBuild {
  BOOL bReload = FALSE;  // ReloadGrid: "%.2f" for every type-2 field, only buttons get the enable step
};

const GridPopupColumn* CDlgBCGGrid::FindPopupColumn(int column) const {
  for (const GridPopupColumn& def : m_vecPopupColumns) {
    // Definitions without a class or a dialog can't open a pop-up and are passed over. The first
    // usable one whose field sits in this column wins.
    if (!def.pPopupClass || def.nDialogId == 0) continue;
    const auto at = m_mapFieldColumn.find(def.strField);
    if (at != m_mapFieldColumn.end() && at->second == column) return &def;
  }
  return nullptr;
}

// nullptr tells the caller to use the grid's default item, which also changes how SetUpCell treats
// the cell. A new item is handed to the caller to place in a row.
CBCGPGridItem* CDlgBCGGrid::MakeKindItem(int column, const GridRowCell& cell, BOOL bReload) {
  // The value reader counts on every other kind taking the default item.
  if (!HasKindItem(cell.m_byCellKind)) return nullptr;
  const CString& text = cell.m_strText;
  switch (cell.m_byCellKind) {
    case kCellKindCheck:
      // This is just the starting state: for integer and unlisted value types, ApplyValueType sets
      // it again from the number in the text.
      return new CBCGPGridCheckItem(text != u"0");
    case kCellKindCheckOn1:
      return new CBCGPGridCheckItem(text == u"1");
    case kCellKindList:
      return NewOptionItem(cell, TRUE);
    case kCellKindListEdit:
      return NewOptionItem(cell, FALSE);
    case kCellKindPopup: {
      const GridPopupColumn* def = FindPopupColumn(column);
      return def ? new CBCGPGridPopupDlgItem(u"test", def->pPopupClass, def->nDialogId, 0, 0) : nullptr;
    }
    case kCellKindUserPopup: {
      const GridPopupColumn* def = FindPopupColumn(column);
      if (!def) return nullptr;
      // The column's own function comes first and returns its item through the pointer whose
      // address it gets. If it makes none, the result is nullptr and the general factory isn't
      // tried.
      if (def->bUseFactory && def->fnCreateItem) {
        CBCGPGridItem* made = nullptr;
        def->fnCreateItem(reinterpret_cast<UINT_PTR>(&made), 0);
        return made;
      }
      if (UserPopupItemFactory factory = GetUserPopupItemFactory())
        if (CBCGPGridItem* made = factory(def->pPopupClass, def->nDialogId)) return made;
      LOG(INFO) << "grid panel: field " << def->strField << " has no pop-up cell factory; the cell stays plain"
                << (bReload ? " (reload)" : "");
      return nullptr;
    }
    case kCellKindSecret:
      return NewSecretItem();
    default:
      // A hide-zero cell starts from the value of a new default item: empty.
      return NewDisplayItem(cell, _variant_t());
  }
}

// Sets the value, and outside the update rule also the integer format. A real format is set under
// all rules. It works on whichever item the row holds, so the item must already be in place.
void CDlgBCGGrid::ApplyValueType(CBCGPGridRow* pRow, int column, const CString& field, const GridRowCell& cell,
                                 int nFormatRule, BOOL bRedraw) {
  CBCGPGridItem* pItem = pRow->GetItem(column);
  if (!pItem || cell.m_byCellKind == kCellKindSecret) return;
  const CString& text = cell.m_strText;
  const BOOL check = IsCheckKind(cell.m_byCellKind);
  switch (cell.m_byValueType) {
    case kValueInteger:
      if (check) {
        pItem->SetValue(_variant_t(_wtoi(text) != 0), bRedraw);
      } else {
        // An update keeps the format the item already has. Items of a derived or different class
        // take the value alone.
        if (nFormatRule != kFormatUpdate && IsExactlyItemMid(pItem))
          static_cast<CBCGPGridItemMid*>(pItem)->SetNumberFormat(TRUE, u"%d", _variant_t(0));
        pItem->SetValue(_variant_t(static_cast<int>(_wtoi(text))), bRedraw);
      }
      break;
    case kValueTwoDecimals:
    case kValueThreeDecimals:
    case kValueFourDecimals:
      SetRealFormat(pItem, RealFormat(cell.m_byValueType, field, nFormatRule),
                    cell.m_byValueType == kValueFourDecimals);
      pItem->SetValue(_variant_t(_wtof(text)), bRedraw);
      break;
    case kValueText:
      pItem->SetValue(_variant_t(text), bRedraw);
      break;
    case kValueBallUpdate:
      // The other value types leave a ball's badges alone; this one swaps the whole item.
      if (cell.m_byCellKind == kCellKindBall) UpdateBall(pRow, column, cell);
      break;
    default:
      if (check)
        pItem->SetValue(_variant_t(_wtoi(text) != 0), bRedraw);
      else
        pItem->SetValue(_variant_t(text), bRedraw);
      break;
  }
}

// Runs once the item is in the row. bOwnItem says whether the item is of the cell's kind or the
// default one, and the two get different settings; the value and the background apply to both.
void CDlgBCGGrid::SetUpCell(CBCGPGridRow* pRow, int column, const CString& field, const GridRowCell& cell,
                            const RowBuild& how, BOOL bOwnItem) {
  CBCGPGridItem* item = pRow->GetItem(column);
  if (!item) return;
  const bool hasNumbers = cell.Numbers() && !cell.Numbers()->empty();
  if (!bOwnItem) {
    // The column's settings go to the default item only; an item of the cell's kind does not inherit them.
    const auto editable = m_mapFieldEditable.find(field);
    // A field missing from the map stays editable; one marked not editable becomes read-only.
    item->SetReadOnly(editable != m_mapFieldEditable.end() && !editable->second);
    if (!hasNumbers &&
        std::find(m_vecLockedColumns.begin(), m_vecLockedColumns.end(), column) != m_vecLockedColumns.end())
      item->SetDataColorScale(10);
  } else {
    const BYTE kind = cell.m_byCellKind;
    // On refresh this is a range test, so it depends on the order of the kind values from button
    // to percent-limit.
    const bool enableStep =
        how.bReload ? kind == kCellKindButton : (kind >= kCellKindButton && kind <= kCellKindPercentLimit);
    if (enableStep) item->Enable(cell.m_byDisabled == 0);
  }
  // The row is not in the grid yet and the grid redraws once at the end: no cell redraws here.
  ApplyValueType(pRow, column, field, cell, how.bReload ? kFormatReload : kFormatRefresh, FALSE);
  // The value step may have replaced the item, as UpdateBall does, so the earlier pointer can't be
  // used here.
  item = pRow->GetItem(column);
  // The first number colours the background whatever the kind; this is also why a locked column's
  // colour scale is skipped for such cells.
  if (hasNumbers && item) item->SetBackgroundColor(static_cast<COLORREF>(cell.Numbers()->front()), FALSE);
}

// Searches the column's fields from the back. If a column has fields A and B, a row with both
// gives B and a row with A alone gives A. The pointer leads into the row's own map and dies with
// that entry.
const GridRowMap::value_type* CDlgBCGGrid::PlacedCell(const CBCGPGridRow& row, int column) const {
  // Of the column's fields, the one that comes last in the row's cells.
  const auto* cells = reinterpret_cast<const GridRowMap*>(row.GetItemSource());
  if (!cells || column < 0 || column >= static_cast<int>(m_cellPlan.columnFields.size())) return nullptr;
  const std::vector<GridFieldId>& fields = m_cellPlan.columnFields[static_cast<size_t>(column)];
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if (const auto found = cells->find(*it); found != cells->end()) return &*found;
  return nullptr;
}

// Remembers the result of PlacedCell per column and row id, so repeated reads during sorting or
// filtering needn't search again. Rows appended after the last rebuild have ids outside the table
// and are looked up directly.
const GridRowMap::value_type* CDlgBCGGrid::KnownPlacedCell(const CBCGPGridRow& row, int column) const {
  const auto* cells = reinterpret_cast<const GridRowMap*>(row.GetItemSource());
  const int id = row.GetRowId();
  if (!cells || column < 0 || column >= static_cast<int>(m_knownCells.size()) || id < 0 ||
      static_cast<size_t>(id) >= m_nRowsBuilt)
    return PlacedCell(row, column);
  std::vector<KnownCell>& known = m_knownCells[static_cast<size_t>(column)];
  // A column's slots are created on its first read, so columns never read cost no memory.
  if (known.empty()) known.resize(m_nRowsBuilt);
  KnownCell& slot = known[static_cast<size_t>(id)];
  // A slot filled for another data entry is looked up again. This compares addresses only, so new
  // contents at the same address go unnoticed; SetDataRow clears the slots itself.
  if (slot.source != cells) slot = {cells, PlacedCell(row, column)};
  return slot.placed;
}

// TRUE means the value was given without an item, FALSE that the item must be made. The results
// must match what ApplyValueType would set on a default item, or a cell would change its value on
// being shown.
BOOL CDlgBCGGrid::ReadPlainCell(const CBCGPGridRow& row, int column, CBCGPGridWaitingValue& value) const {
  // MakeCell's default item, as SetUpCell's value step leaves it.
  if (m_pGrid->GetItemRTC(column) != RUNTIME_CLASS(CBCGPGridItemMid)) return FALSE;
  const GridRowMap::value_type* placed = KnownPlacedCell(row, column);
  if (!placed) return TRUE;  // no cell: the new item's empty value
  const GridFieldId* field = &placed->first;
  const GridRowCell* cell = &placed->second;
  if (HasKindItem(cell->m_byCellKind)) return FALSE;
  const CString& text = cell->m_strText;
  switch (cell->m_byValueType) {
    case kValueInteger:
      value.value = _variant_t(static_cast<int>(_wtoi(text)));
      return TRUE;
    case kValueTwoDecimals:
    case kValueThreeDecimals:
    case kValueFourDecimals:
      value.value = _variant_t(_wtof(text));
      value.format =
          RealFormat(cell->m_byValueType, field->Name(), m_cellPlan.bReload ? kFormatReload : kFormatRefresh);
      return TRUE;
    case kValueBallUpdate:
      return TRUE;  // no value is set: the new item's empty one
    default:
      // Hands out a pointer to the cell's own text instead of a copy, so it is valid only while
      // that cell stays unchanged.
      value.text = &text;
      return TRUE;
  }
}

void CDlgBCGGrid::MakeCell(CBCGPGridRow& row, int column) {
  const GridRowMap::value_type* placed = PlacedCell(row, column);
  const GridFieldId* field = placed ? &placed->first : nullptr;
  const GridRowCell* cell = placed ? &placed->second : nullptr;
  const RowBuild how{m_cellPlan.bReload};
  // The item of the cell's kind, else the grid's default item.
  CBCGPGridItem* own = cell ? MakeKindItem(column, *cell, how.bReload) : nullptr;
  // The item goes into the row before SetUpCell, which fetches it from there. Without an entry in
  // the data, the cell keeps the bare default item.
  row.SetDeferredItem(column, own ? own : m_pGrid->CreateItem(row.GetRowIndex(), column));
  if (cell) SetUpCell(&row, column, field->Name(), *cell, how, own != nullptr);
}

// The caller must have removed the old rows and filled m_cellPlan.columnFields. The plan, the
// emptied lookup table, the row count and both callbacks are set before the first row is added,
// because reading a row needs them.
void CDlgBCGGrid::AddDataRows(BOOL bReload) {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  m_tableDrop.Drop(m_retiredData);  // no row is built from it any more
  m_cellPlan.bReload = bReload;
  m_knownCells.assign(m_cellPlan.columnFields.size(), {});
  m_nRowsBuilt = m_mapData.size();
  grid.SetDeferredItemMaker([this](CBCGPGridRow& row, int column) { MakeCell(row, column); });
  grid.SetDeferredValueReader([this](const CBCGPGridRow& row, int column, CBCGPGridWaitingValue& value) {
    return ReadPlainCell(row, column, value);
  });
  // Rows are added in key order, so a row's id equals its position in m_mapData; SetDataRow
  // depends on this.
  for (auto& [key, cells] : m_mapData) AddDataRow(cells);
  // Spares left wait for the next rebuild (a page's row count comes and goes), never more of them
  // than the rows shown.
  if (m_spareRows.size() > m_mapData.size()) m_spareRows.resize(m_mapData.size());
  m_bRowsFromData = TRUE;
}

// Takes the rows out of the grid and keeps those that can be recycled. FALSE means the grid didn't
// give them up and the caller has to remove them another way.
BOOL CDlgBCGGrid::TakeRowsForReuse() {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  // Straight into the spares, whose room stays from the last time: a large block asked of the heap
  // here would first gather every small block freed since.
  const std::ptrdiff_t kept = static_cast<std::ptrdiff_t>(m_spareRows.size());
  if (!grid.TakeAllRows(m_spareRows, TRUE)) return FALSE;
  // Only rows of the class the grid makes serve as new ones.
  const std::unique_ptr<CBCGPGridRow> made(grid.CreateNewRow());
  const std::type_info& rowClass = typeid(*made);
  // Worked out after the rows are taken, since growing the vector would invalidate an earlier
  // iterator. Spares before this point were checked already.
  const auto taken = m_spareRows.begin() + kept;
  for (auto row = taken; row != m_spareRows.end(); ++row)
    if (typeid(**row) != rowClass || !(*row)->Recycle()) row->reset();
  m_spareRows.erase(std::remove(taken, m_spareRows.end(), nullptr), m_spareRows.end());
  // AddDataRow takes from the back: rows 0, 1, 2 are stored as 2, 1, 0, so row 0 is used first.
  std::reverse(m_spareRows.begin() + kept, m_spareRows.end());  // the first row taken is added first
  return TRUE;
}

void CDlgBCGGrid::RemoveGridRows() {
  if (TakeRowsForReuse()) return;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  // Goes from the last row down, so that removing one doesn't shift the indexes still to come.
  for (int i = grid.GetRowCount() - 1; i >= 0; --i) grid.RemoveRow(i, TRUE);
}

// Takes a spare row if there is one. The row stores the address of cells, not a copy, so the entry
// must outlive it.
CBCGPGridRow* CDlgBCGGrid::AddDataRow(GridRowMap& cells) {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  // A place per column; the items are made when they are first shown or read.
  CBCGPGridRow* row = nullptr;
  if (!m_spareRows.empty()) {
    row = m_spareRows.back().release();
    m_spareRows.pop_back();
  } else {
    row = grid.CreateNewRow();
  }
  row->SetOwnerList(&grid);
  row->SetData(reinterpret_cast<DWORD_PTR>(&cells));
  // PlacedCell reads the cells from this source, so it is set before the row enters the grid and
  // can be asked for values.
  row->SetItemSource(reinterpret_cast<DWORD_PTR>(&cells));
  row->DeferItems(grid.GetColumnCount());
  grid.AddRow(row, FALSE);
  return row;
}

// The counterpart of MakeCell for a row already in the grid: it replaces an existing item instead
// of filling a deferred place.
void CDlgBCGGrid::RemakeCell(CBCGPGridRow& row, int column) {
  const GridRowMap::value_type* placed = PlacedCell(row, column);
  const RowBuild how{m_cellPlan.bReload};
  CBCGPGridItem* own = placed ? MakeKindItem(column, placed->second, how.bReload) : nullptr;
  row.ReplaceItem(column, own ? own : m_pGrid->CreateItem(row.GetRowIndex(), column), FALSE, FALSE);
  if (placed) SetUpCell(&row, column, placed->first.Name(), placed->second, how, own != nullptr);
}

// With keys 10, 20 and 30, setting 20 updates the row with id 1, setting 40 appends a row, and
// setting 15 rebuilds the grid, since a row in the middle would shift the ids after it.
BOOL CDlgBCGGrid::SetDataRow(std::int64_t key, GridRowMap row) {
  if (!HasGridWindow()) return FALSE;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  const auto at = m_mapData.find(key);
  const bool last = m_mapData.empty() || key > m_mapData.rbegin()->first;
  // Single-row changes need rows built from the data, equal counts, and no merged ranges from a
  // reload.
  const bool inStep = m_bRowsFromData && !(m_cellPlan.bReload && m_bHasMergedRanges) &&
                      grid.GetRowCount() == static_cast<int>(m_mapData.size());
  // The rebuild the rows came from.
  const auto rebuild = [this] { m_cellPlan.bReload ? ReloadGrid(TRUE) : RefreshGrid(TRUE); };
  if (!inStep || (at == m_mapData.end() && !last)) {
    m_mapData[key] = std::move(row);
    rebuild();
    return TRUE;
  }
  CBCGPGridRow* shown = nullptr;
  if (at == m_mapData.end()) {
    shown = AddDataRow(m_mapData.emplace_hint(m_mapData.end(), key, std::move(row))->second);
  } else {
    const int id = static_cast<int>(std::distance(m_mapData.begin(), at));
    shown = FindRowByIdFast(id);
    // Confirms that the row found by id really points to this entry; if not, the rows are out of
    // step and are rebuilt.
    if (!shown || RowCells(shown) != &at->second) {
      at->second = std::move(row);
      rebuild();
      return TRUE;
    }
    // Assigning into the existing entry keeps its address, so the row's pointers to its cells
    // remain valid.
    at->second = std::move(row);
    // The cells the value reader knew of this row are gone; its made items are made again.
    for (std::vector<KnownCell>& known : m_knownCells)
      if (static_cast<size_t>(id) < known.size()) known[static_cast<size_t>(id)] = {};
    // Items not made yet need nothing: they will be built from the new data when first shown or
    // read.
    for (int c = 0; c < grid.GetColumnCount(); ++c)
      if (shown->GetMadeItem(c)) RemakeCell(*shown, c);
  }
  grid.AdjustLayoutForRows({shown});
  if (WriteFooterTexts(m_pGrid, m_mapFieldText.empty()) && !(m_bPaging && m_nPagingMode == 2))
    UpdateSelectionCount(CountCheckedRows());
  return TRUE;
}

// Keeps the grid's columns and rebuilds the rows. Redraw is off until they are all in, and the
// layout comes before MakeItemsInView, which needs the shown rows and the scroll position.
void CDlgBCGGrid::RefreshGrid(BOOL /*bUnused*/) {
  m_nCheckedCount = 0;
  if (!HasGridWindow()) return;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.SendMessage(WM_SETREDRAW, FALSE);
  RemoveGridRows();
  // The fields of each column, in field order; of two fields in one column the later one is built.
  const int columns = grid.GetColumnCount();
  m_cellPlan.columnFields.assign(static_cast<size_t>(std::max(0, columns)), {});
  // Fields mapped to a column outside the grid are left out of the plan and so never appear.
  for (const auto& [field, column] : m_mapFieldColumn)
    if (column >= 0 && column < columns) m_cellPlan.columnFields[static_cast<size_t>(column)].emplace_back(field);
  AddDataRows(FALSE);
  grid.EnableAlternateRows(TRUE);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
  MakeItemsInView(grid);
  UpdateFooter(m_pGrid, m_mapFieldText.empty());
}

void CDlgBCGGrid::ReloadGrid(BOOL /*bUnused*/) {
  m_nCheckedCount = 0;
  if (!HasGridWindow()) return;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.SendMessage(WM_SETREDRAW, FALSE);
  // The result can be ignored here, because RemoveAll clears whatever the grid still holds. Taking
  // the rows first is what saves them for reuse.
  TakeRowsForReuse();
  grid.RemoveAll();
  m_tableDrop.Drop(m_retiredData);
  if (m_mapFieldColumn.empty()) {
    // Redraw was switched off above and has to come back on before this early return too.
    grid.SendMessage(WM_SETREDRAW, TRUE);
    return;
  }
  // The shown columns in their order, one field each.
  const int columns = grid.GetColumnCount();
  m_cellPlan.columnFields.assign(static_cast<size_t>(std::max(0, columns)), {});
  int column = 0;
  // The column is the position in the map, not its key: keys 3, 7 and 9 go to columns 0, 1 and 2.
  // Fields beyond the last column are dropped.
  for (const auto& [index, field] : m_mapIndexField) {
    if (column < columns) m_cellPlan.columnFields[static_cast<size_t>(column)].emplace_back(field);
    ++column;
  }
  AddDataRows(TRUE);
  if (m_bHasMergedRanges) {
    // The ranges refer to rows, so merging waits until the rows are in the grid.
    for (const CBCGPGridRange& range : m_vecMergedRanges) grid.MergeRange(range, m_bMergeRedraw);
  }
  grid.EnableAlternateRows(TRUE);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
  MakeItemsInView(grid);
  UpdateFooter(m_pGrid, m_mapFieldText.empty());
}

// Stores the ranges for the next ReloadGrid; nothing is merged here, and RefreshGrid doesn't apply
// them. An empty list clears the flag, which lets OutputRows go by the ticks again and SetDataRow
// change single rows after a reload.
void CDlgBCGGrid::SetMergeRanges(std::vector<CBCGPGridRange>& ranges, BOOL bRedraw) {
  m_vecMergedRanges = ranges;
  m_bMergeRedraw = bRedraw;
  m_bHasMergedRanges = ranges.empty() ? FALSE : TRUE;
}
