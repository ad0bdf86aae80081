// The grid panel's rows: each row of the data map becomes a grid row whose
// cells take the item of their cell kind and the value of their value type.
#include <glog/logging.h>

#include <algorithm>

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

BOOL PictureFileExists(const CString& path) {
  if (path.IsEmpty()) return FALSE;
  std::error_code ec;
  return std::filesystem::exists(DiskPath(path), ec) ? TRUE : FALSE;
}

BOOL IsCheckKind(BYTE kind) { return kind == kCellKindCheck || kind == kCellKindCheckOn1; }

BOOL IsExactlyItemMid(const CBCGPGridItem* pItem) {
  return pItem && pItem->GetRuntimeClass() == RUNTIME_CLASS(CBCGPGridItemMid);
}

void SetRealFormat(CBCGPGridItem* pItem, const char16_t* format, BOOL bAnyMid) {
  if (!pItem) return;
  const bool fits = bAnyMid ? pItem->IsKindOf(RUNTIME_CLASS(CBCGPGridItemMid)) : IsExactlyItemMid(pItem);
  if (fits) static_cast<CBCGPGridItemMid*>(pItem)->SetNumberFormat(TRUE, format, _variant_t(0.0));
}

CBCGPGridItem* NewSecretItem() {
  auto* item = new CBCGPGridItemMid(_variant_t(CString(kSecretMask)));
  item->SetReadOnly(TRUE);
  item->AllowEdit(FALSE);
  return item;
}

CBCGPGridItem* NewOptionItem(const GridRowCell& cell, BOOL bReadOnly) {
  auto* item = new CBCGPGridItem(_variant_t(cell.m_strText));
  if (bReadOnly) item->SetReadOnly(TRUE);
  if (!cell.m_spOptions) {
    item->AddOption(u"", TRUE, 0);
  } else {
    for (const CString& option : *cell.m_spOptions) item->AddOption(option, TRUE, 0);
  }
  return item;
}

void ReplaceOptions(CBCGPGridItem* pItem, const GridRowCell& cell) {
  pItem->RemoveAllOptions();
  if (!cell.m_spOptions) return;
  if (cell.m_spOptions->empty()) {
    pItem->AddOption(u"", TRUE, 0);
    return;
  }
  for (const CString& option : *cell.m_spOptions) pItem->AddOption(option, TRUE, 0);
}

namespace {

CBCGPGridItem* NewBallItem(const GridRowCell& cell) {
  const auto text = [&](size_t i) {
    return cell.m_spOptions && cell.m_spOptions->size() > i ? (*cell.m_spOptions)[i] : CString();
  };
  const auto colour = [&](size_t i) {
    return static_cast<COLORREF>(cell.m_spNumbers && cell.m_spNumbers->size() > i ? (*cell.m_spNumbers)[i] : -1);
  };
  return new CBallColorBCGPGridCellItem(text(0), text(1), text(2), colour(1), colour(2), colour(3));
}

}  // namespace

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
      return new CPictureGridItem(PictureFileExists(cell.m_strText) ? cell.m_strText : CString());
    case kCellKindHideZero:
      return new CBCGPHideZeroItem(current);
    default:
      return nullptr;
  }
}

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
}  // namespace

void SetUserPopupItemFactory(UserPopupItemFactory factory) { g_userPopupItemFactory = factory; }
UserPopupItemFactory GetUserPopupItemFactory() { return g_userPopupItemFactory; }

struct CDlgBCGGrid::RowBuild {
  BOOL bReload = FALSE;  // ReloadGrid: "%.2f" for every type-2 field, only buttons get the enable step
};

const GridPopupColumn* CDlgBCGGrid::FindPopupColumn(int column) const {
  for (const GridPopupColumn& def : m_vecPopupColumns) {
    if (!def.pPopupClass || def.nDialogId == 0) continue;
    const auto at = m_mapFieldColumn.find(def.strField);
    if (at != m_mapFieldColumn.end() && at->second == column) return &def;
  }
  return nullptr;
}

CBCGPGridItem* CDlgBCGGrid::MakeKindItem(int column, const GridRowCell& cell, BOOL bReload) {
  const CString& text = cell.m_strText;
  switch (cell.m_byCellKind) {
    case kCellKindCheck:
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
        if (nFormatRule != kFormatUpdate && IsExactlyItemMid(pItem))
          static_cast<CBCGPGridItemMid*>(pItem)->SetNumberFormat(TRUE, u"%d", _variant_t(0));
        pItem->SetValue(_variant_t(static_cast<int>(_wtoi(text))), bRedraw);
      }
      break;
    case kValueTwoDecimals:
      SetRealFormat(pItem, nFormatRule == kFormatRefresh && field == u"iKouzhong" ? u"%.4f" : u"%.2f", FALSE);
      pItem->SetValue(_variant_t(_wtof(text)), bRedraw);
      break;
    case kValueThreeDecimals:
      SetRealFormat(pItem, u"%.3f", FALSE);
      pItem->SetValue(_variant_t(_wtof(text)), bRedraw);
      break;
    case kValueFourDecimals:
      SetRealFormat(pItem, u"%.4f", TRUE);
      pItem->SetValue(_variant_t(_wtof(text)), bRedraw);
      break;
    case kValueText:
      pItem->SetValue(_variant_t(text), bRedraw);
      break;
    case kValueBallUpdate:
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

void CDlgBCGGrid::SetUpCell(CBCGPGridRow* pRow, int column, const CString& field, const GridRowCell& cell,
                            const RowBuild& how, BOOL bOwnItem) {
  CBCGPGridItem* item = pRow->GetItem(column);
  if (!item) return;
  const bool hasNumbers = cell.m_spNumbers && !cell.m_spNumbers->empty();
  if (!bOwnItem) {
    // The column's settings go to the default item only; an item of the cell's kind does not inherit them.
    const auto editable = m_mapFieldEditable.find(field);
    item->SetReadOnly(editable != m_mapFieldEditable.end() && !editable->second);
    if (!hasNumbers &&
        std::find(m_vecLockedColumns.begin(), m_vecLockedColumns.end(), column) != m_vecLockedColumns.end())
      item->SetDataColorScale(10);
  } else {
    const BYTE kind = cell.m_byCellKind;
    const bool enableStep =
        how.bReload ? kind == kCellKindButton : (kind >= kCellKindButton && kind <= kCellKindPercentLimit);
    if (enableStep) item->Enable(cell.m_byDisabled == 0);
  }
  // The row is not in the grid yet and the grid redraws once at the end: no cell redraws here.
  ApplyValueType(pRow, column, field, cell, how.bReload ? kFormatReload : kFormatRefresh, FALSE);
  item = pRow->GetItem(column);
  if (hasNumbers && item) item->SetBackgroundColor(static_cast<COLORREF>(cell.m_spNumbers->front()), FALSE);
}

CBCGPGridRow* CDlgBCGGrid::BuildRow(GridRowMap& cells, const std::vector<PlacedCell>& placed, const RowBuild& how) {
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  CBCGPGridRow* row = grid.CreateNewRow();
  row->SetOwnerList(&grid);
  row->SetData(reinterpret_cast<DWORD_PTR>(&cells));
  const int index = grid.GetRowCount();
  const int columns = static_cast<int>(placed.size());
  // Each column gets its item once: the one of the cell's kind, else the grid's default item.
  for (int c = 0; c < columns; ++c) {
    const PlacedCell& at = placed[static_cast<size_t>(c)];
    CBCGPGridItem* own = at.cell ? MakeKindItem(c, *at.cell, how.bReload) : nullptr;
    row->AddItem(own ? own : grid.CreateItem(index, c));
    if (at.cell) SetUpCell(row, c, *at.field, *at.cell, how, own != nullptr);
  }
  return row;
}

void CDlgBCGGrid::RefreshGrid(BOOL /*bUnused*/) {
  m_nCheckedCount = 0;
  if (!HasGridWindow()) return;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.SendMessage(WM_SETREDRAW, FALSE);
  for (int i = grid.GetRowCount() - 1; i >= 0; --i) grid.RemoveRow(i, TRUE);
  const int columns = grid.GetColumnCount();
  const RowBuild how{FALSE};
  std::vector<PlacedCell> placed(static_cast<size_t>(columns));
  for (auto& [key, cells] : m_mapData) {
    std::fill(placed.begin(), placed.end(), PlacedCell{});
    // In field order; of two fields in one column the later one is built. Both maps are ordered
    // alike, so one walk through the two pairs each field with its column.
    auto at = m_mapFieldColumn.begin();
    const auto end = m_mapFieldColumn.end();
    for (auto it = cells.begin(); it != cells.end() && at != end;) {
      if (it->first < at->first) {
        ++it;
      } else if (at->first < it->first) {
        ++at;
      } else {
        if (at->second >= 0 && at->second < columns)
          placed[static_cast<size_t>(at->second)] = {&it->first.Name(), &it->second};
        ++it;
        ++at;
      }
    }
    grid.AddRow(BuildRow(cells, placed, how), FALSE);
  }
  grid.EnableAlternateRows(TRUE);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
  UpdateFooter(m_pGrid, m_mapFieldText.empty());
}

void CDlgBCGGrid::ReloadGrid(BOOL /*bUnused*/) {
  m_nCheckedCount = 0;
  if (!HasGridWindow()) return;
  CMarvoBCGGridCtrl& grid = *m_pGrid;
  grid.SendMessage(WM_SETREDRAW, FALSE);
  grid.RemoveAll();
  if (m_mapFieldColumn.empty()) {
    grid.SendMessage(WM_SETREDRAW, TRUE);
    return;
  }
  const int columns = grid.GetColumnCount();
  const RowBuild how{TRUE};
  std::vector<PlacedCell> placed(static_cast<size_t>(columns));
  for (auto& [key, cells] : m_mapData) {
    std::fill(placed.begin(), placed.end(), PlacedCell{});
    int column = 0;
    for (const auto& [index, field] : m_mapIndexField) {
      const auto cell = cells.find(field);
      if (cell != cells.end() && column < columns)
        placed[static_cast<size_t>(column)] = {&cell->first.Name(), &cell->second};
      ++column;
    }
    grid.AddRow(BuildRow(cells, placed, how), FALSE);
  }
  if (m_bHasMergedRanges) {
    for (const CBCGPGridRange& range : m_vecMergedRanges) grid.MergeRange(range, m_bMergeRedraw);
  }
  grid.EnableAlternateRows(TRUE);
  grid.SendMessage(WM_SETREDRAW, TRUE);
  grid.AdjustLayout();
  UpdateFooter(m_pGrid, m_mapFieldText.empty());
}

void CDlgBCGGrid::SetMergeRanges(std::vector<CBCGPGridRange>& ranges, BOOL bRedraw) {
  m_vecMergedRanges = ranges;
  m_bMergeRedraw = bRedraw;
  m_bHasMergedRanges = ranges.empty() ? FALSE : TRUE;
}
