/*
 * Shows a size chart as an editable grid and reads the grid back into a chart. FillGrid sets
 * m_columnSizes, and CollectGrid and PasteCells address cells through that list, so a fill has to
 * come first: column 0 is the part, then one column per size, then the remark. A row's data holds
 * its part's order number, which pasting and row dragging rewrite together with m_partOrder in the
 * caller's state. The operations that add, delete or clear parts change the chart and leave the
 * grid as it is until it is filled again.
 */
#include "SizeChartGrid.h"

#include <glog/logging.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Clipboard.h"
#include "GridMessages.h"
#include "Menu.h"

namespace {
constexpr int kPartColumn = 0;

// A null row or item gives empty text, so callers can pass the result of GetRow without testing
// it.
CString ItemText(CBCGPGridRow* row, int column) {
  CBCGPGridItem* item = row != nullptr ? row->GetItem(column) : nullptr;
  if (item == nullptr) return CString();
  return loom::bcg::VariantToText(item->GetValue());
}

// A cell's value as a number; FALSE when its text is no number.
BOOL ItemNumber(CBCGPGridItem* item, double& value) {
  // A missing item, an empty variant and blank text count as 0 and succeed, so a cell the user has
  // emptied is collected as zero instead of being refused.
  value = 0;
  if (item == nullptr) return TRUE;
  const _variant_t& v = item->GetValue();
  if (loom::bcg::IsNumberType(v.vt)) {
    value = loom::bcg::VariantToDouble(v);
    return TRUE;
  }
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return TRUE;
  CString text = loom::bcg::VariantToText(v);
  text.Trim();
  if (text.IsEmpty()) return TRUE;
  const std::string utf8 = text.ToUtf8();
  char* end = nullptr;
  // The whole text must be consumed: "12.5" gives 12.5 and TRUE, while "12cm" stops at the "c" and
  // gives FALSE.
  value = std::strtod(utf8.c_str(), &end);
  return end != nullptr && *end == '\0' ? TRUE : FALSE;
}
}  // namespace

BOOL CSizeChartGrid::CreateOver(CWnd* parent, const Options& options) {
  m_options = options;
  CRect place;
  if (CWnd* frame = parent->GetDlgItem(IDC_SIZE_CHART_FRAME)) {
    frame->GetWindowRect(&place);
    // GetWindowRect gives screen coordinates, but a child window is placed in its parent's client
    // coordinates.
    parent->ScreenToClient(&place);
    frame->ShowWindow(SW_HIDE);
  }
  if (!Create(WS_CHILD | WS_VISIBLE | WS_BORDER, place, parent, IDC_SIZE_CHART_GRID)) {
    LOG(ERROR) << "size chart grid not created";
    return FALSE;
  }
  SetFixedRowHeight(24);
  EnableDragHeaderItems(FALSE);
  EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  EnableLineNumbers(TRUE);
  EnableAlternateRows(TRUE);
  SetVisualManagerColorTheme(TRUE, FALSE, TRUE);
  // Read after the visual manager has set its colours, so that the two row backgrounds below
  // replace just those parts of the theme.
  CBCGPGridColors theme = GetColorTheme();
  theme.m_EvenColors.m_clrBackground = 0xFFFFE0;
  theme.m_OddColors.m_clrBackground = 0xA6E8FF;
  SetColorTheme(theme, FALSE);
  SetEditFirstClick(FALSE);
  EnableRowDragAndDrop(options.bRowDrag);
  EnableHeader(
      TRUE, options.bSortHeader ? (BCGP_GRID_HEADER_MOVE_ITEMS | BCGP_GRID_HEADER_SORT) : BCGP_GRID_HEADER_MOVE_ITEMS);
  return TRUE;
}

void CSizeChartGrid::FillGrid(ISizeChart& chart, const std::vector<CString>& shownSizes, const SizeChartState& state) {
  if (GetSafeHwnd() == nullptr) return;
  // Drawing stays off while columns and rows are rebuilt. An early return added below would have
  // to turn it on again.
  SendMessage(WM_SETREDRAW, FALSE);
  RemoveAll();
  DeleteAllColumns();
  // The order of this list fixes the column numbers: with sizes S, M and L the values lie in
  // columns 1 to 3 and the remark in column 4.
  m_columnSizes = SizeColumns(state.m_dictSizes, shownSizes);
  InsertColumn(kPartColumn, m_options.firstCaption, 80);
  int column = 1;
  for (const CString& size : m_columnSizes) InsertColumn(column++, size, 50);
  InsertColumn(column, m_options.remarkCaption, 200);
  for (int c = 0; c < GetColumnCount(); ++c) {
    SetColumnAlign(c, HDF_CENTER);
    SetHeaderAlign(c, HDF_CENTER);
  }
  FreezeColumns(1, FALSE);
  const int remarkColumn = static_cast<int>(m_columnSizes.size()) + 1;
  // The first value of each part and size, looked up once rather than per cell.
  std::map<std::pair<CString, CString>, double> values;
  // emplace leaves an existing key alone, so of two rows for one part and size with values 10 and
  // 12 the grid shows 10.
  for (const auto& row : chart.AllRows()) values.emplace(std::make_pair(row.part, row.size), row.value);
  for (const auto& [part, remark] : chart.Parts()) {
    CBCGPGridRow* row = CreateRow(GetColumnCount());
    // The order number travels with the row, so RenumberAfterPaste and OnRowsDropped can read it
    // back after rows have moved.
    row->SetData(static_cast<DWORD_PTR>(PartOrderNumber(state.m_partOrder, part)));
    row->GetItem(kPartColumn)->SetValue(_variant_t(part), FALSE);
    for (size_t i = 0; i < m_columnSizes.size(); ++i) {
      const auto found = values.find(std::make_pair(part, m_columnSizes[i]));
      // A part without a value for the size shows 0.0. The value goes in as a double because
      // PasteCells converts pasted text to a number just for cells of type VT_R8.
      row->GetItem(static_cast<int>(i) + 1)->SetValue(_variant_t(found != values.end() ? found->second : 0.0), FALSE);
    }
    row->GetItem(remarkColumn)->SetValue(_variant_t(remark), FALSE);
    AddRow(row, FALSE);
  }
  SendMessage(WM_SETREDRAW, TRUE);
  AdjustLayout();
}

BOOL CSizeChartGrid::CollectGrid(ISizeChart& target, const std::vector<CString>& shownSizes) {
  // Values of shown sizes without a column are no edit of the user's: they stay.
  std::vector<ISizeChart::Row> kept;
  // With shown sizes S, M and XL but columns for S and M alone, the rows of XL are kept. A row of
  // a size outside shownSizes is not kept and goes with the delete below.
  for (const auto& row : target.AllRows())
    if (std::find(shownSizes.begin(), shownSizes.end(), row.size) != shownSizes.end() &&
        std::find(m_columnSizes.begin(), m_columnSizes.end(), row.size) == m_columnSizes.end())
      kept.push_back(row);
  // The rows to keep have to be copied before this point. The checks run while the target is being
  // refilled, so after FALSE it holds what was read before the refused cell or row.
  target.DeleteRows();
  target.Parts().clear();
  const int n = static_cast<int>(m_columnSizes.size());
  std::set<CString> collected;
  for (int r = 0; r < GetRowCount(); ++r) {
    CBCGPGridRow* row = GetRow(r);
    if (row == nullptr) continue;
    const CString part = ItemText(row, kPartColumn);
    const CString remark = ItemText(row, n + 1);
    // Blank names count too: two rows without a part name are refused as duplicates.
    if (!collected.insert(part).second) {
      ShowColoredTip(u"存在同名部位请修改！", kTipRed, 3);
      return FALSE;
    }
    target.Parts().emplace_back(part, remark);
    for (int c = 0; c < n; ++c) {
      double value = 0;
      if (!ItemNumber(row->GetItem(c + 1), value)) {
        CString tip;
        tip.Format(u"部位[%s]尺码[%s]的数值不是数字，请修改！", part.GetString(), m_columnSizes[c].GetString());
        ShowColoredTip(tip, kTipRed, 3);
        return FALSE;
      }
      // Zeros are stored like other values, so two parts and three size columns give six rows.
      target.AddRow(part, m_columnSizes[c], value, remark);
    }
    // Kept values are matched by part name and take the remark now in the grid. They drop out when
    // their part was deleted or renamed there.
    for (const auto& old : kept)
      if (old.part == part) target.AddRow(part, old.size, old.value, remark);
  }
  return TRUE;
}

void CSizeChartGrid::AddPartNames(ISizeChart& chart, const std::vector<CString>& names, SizeChartState& state) {
  auto& parts = chart.Parts();
  for (const CString& name : names) {
    // The test runs on the list being extended, so a name given twice is added once and noted
    // once.
    if (std::any_of(parts.begin(), parts.end(), [&](const SizePartPair& p) { return p.first == name; })) continue;
    parts.emplace_back(name, CString());
    NotePastedOrAddedPart(state, name);
  }
}

void CSizeChartGrid::DeleteSelectedParts(ISizeChart& chart) const {
  // The names are gathered before the chart is changed. Nothing here removes grid rows, so the row
  // numbers stay valid throughout the loop.
  std::vector<CString> doomed;
  for (int r = 0; r < GetRowCount(); ++r)
    if (IsRowSelected(r)) doomed.push_back(PartAt(r));
  auto& parts = chart.Parts();
  for (const CString& name : doomed) {
    auto it = std::find_if(parts.begin(), parts.end(), [&](const SizePartPair& p) { return p.first == name; });
    if (it != parts.end()) parts.erase(it);
    chart.RemovePartRows(name);
  }
}

void CSizeChartGrid::ClearParts(ISizeChart& chart) {
  // Parts and values are stored apart, so both have to be emptied.
  chart.Parts().clear();
  chart.DeleteRows();
}

CString CSizeChartGrid::PartAt(int row) const { return ItemText(GetRow(row), kPartColumn); }

BOOL CSizeChartGrid::Paste(SizeChartState& state) {
  if (GetSafeHwnd() == nullptr) return FALSE;
  if (!OpenClipboard(GetSafeHwnd())) return FALSE;
  std::string bytes;
  const BOOL read = IsClipboardFormatAvailable(CF_TEXT) && ClipboardReadAnsiText(bytes);
  // The clipboard is closed whether or not the read succeeded, and before the cells are parsed, so
  // that other programs are not locked out of it.
  CloseClipboard();
  if (!read) return FALSE;
  return PasteCells(SplitPastedText(bytes), state);
}

BOOL CSizeChartGrid::PasteCells(const PastedCells& pasted, SizeChartState& state) {
  if (pasted.cells.empty() || pasted.rows <= 0) return FALSE;
  const CBCGPGridItemID current = GetCurSelItemID();
  // Negative indexes, as without a current cell, are raised to 0, which puts the block at the top
  // left.
  const int startRow = std::max(0, current.m_nRow);
  const int startColumn = std::max(0, current.m_nColumn);
  const int columns = GetColumnCount();
  // The pasted part names: the block's first column when it starts at column 0.
  std::vector<CString> names;
  if (startColumn == 0) {
    // The cells are one flat list, row after row: with 2 rows of 3 columns the part names are
    // cells 0 and 3. The list may end early, hence the bound on next.
    size_t next = 0;
    for (int r = 0; r < pasted.rows; ++r)
      for (int c = 0; c < pasted.columns && next < pasted.cells.size(); ++c, ++next)
        if (c == 0) names.push_back(pasted.cells[next]);
    // Both duplicate checks come before the first row is added or written, so a refused paste
    // leaves the grid unchanged.
    const std::set<CString> unique(names.begin(), names.end());
    if (unique.size() != names.size()) {
      ShowColoredTip(u"粘贴的数据中有重复的部位！", kTipRed, 2);
      return FALSE;
    }
    for (int r = 0; r < GetRowCount(); ++r) {
      // Rows about to be overwritten may hold a pasted name already: with startRow 2 and three
      // names, rows 2 to 4 are left out of the comparison.
      if (r >= startRow && r < startRow + static_cast<int>(names.size())) continue;
      if (std::find(names.begin(), names.end(), PartAt(r)) != names.end()) {
        ShowColoredTip(u"有重复部位，禁止粘贴！", kTipRed, 2);
        return FALSE;
      }
    }
    const int sizeColumns = static_cast<int>(m_columnSizes.size());
    // Only a paste that starts in the part column adds rows: with 5 rows, start row 3 and 4 pasted
    // rows, 2 are added. Elsewhere, what falls below the last row is dropped.
    while (GetRowCount() < startRow + pasted.rows) {
      CBCGPGridRow* row = CreateRow(columns);
      row->GetItem(kPartColumn)->SetValue(_variant_t(CString()), FALSE);
      // The zeros give the new cells the type VT_R8, so the write loop below turns the pasted text
      // into numbers.
      for (int c = 1; c <= sizeColumns; ++c) row->GetItem(c)->SetValue(_variant_t(0.0), FALSE);
      if (sizeColumns + 1 < columns) row->GetItem(sizeColumns + 1)->SetValue(_variant_t(CString()), FALSE);
      AddRow(row, FALSE);
    }
    AdjustLayout();
  }
  size_t next = 0;
  for (int r = 0; r < pasted.rows; ++r) {
    CBCGPGridRow* row = GetRow(startRow + r);
    for (int c = 0; c < pasted.columns && next < pasted.cells.size(); ++c, ++next) {
      // next still advances on a skipped cell, so columns beyond the grid's right edge are dropped
      // without shifting the rows that follow.
      if (row == nullptr || startColumn + c >= columns) continue;
      CBCGPGridItem* item = row->GetItem(startColumn + c);
      if (item == nullptr) continue;
      const CString& text = pasted.cells[next];
      // The cell's present type decides. _wtof reads the leading number and gives 0 where there is
      // none, so "abc" becomes 0 in a value cell and stays text in others.
      if (item->GetValue().vt == VT_R8)
        item->SetValue(_variant_t(_wtof(text.GetString())), FALSE);
      else
        item->SetValue(_variant_t(text), FALSE);
    }
  }
  // names is empty unless the paste began in column 0. In that case no number shifts and the order
  // is merely sorted again.
  RenumberAfterPaste(names, startRow, state);
  Invalidate();
  return TRUE;
}

void CSizeChartGrid::RenumberAfterPaste(const std::vector<CString>& names, int startRow, SizeChartState& state) {
  CBCGPGridRow* first = GetRow(startRow);
  if (first == nullptr) return;
  const int base = static_cast<int>(first->GetData());
  const int count = static_cast<int>(names.size());
  // Opens a gap for the pasted block: with base 5 and two names, 5 and 6 become 7 and 8, and the
  // pasted names then take 5 and 6.
  for (auto& entry : state.m_partOrder)
    if (entry.second >= base) entry.second += count;
  // Unknown names must be in the order list before the next loop, which numbers just those it
  // finds there.
  for (const CString& name : names)
    if (!PartOrderHas(state.m_partOrder, name)) NotePastedOrAddedPart(state, name);
  int k = 0;
  for (const CString& name : names) {
    auto it = std::find_if(state.m_partOrder.begin(), state.m_partOrder.end(),
                           [&](const auto& entry) { return entry.first == name; });
    if (it == state.m_partOrder.end()) continue;
    it->second = base + k;
    if (CBCGPGridRow* row = GetRow(startRow + k)) row->SetData(static_cast<DWORD_PTR>(base + k));
    ++k;
  }
  SortPartOrder(state.m_partOrder);
}

BOOL CSizeChartGrid::OnRowsDropped(WPARAM wParam, LPARAM lParam, SizeChartState& state) {
  if (wParam != static_cast<WPARAM>(GetDlgCtrlID())) return FALSE;
  const int from = LOWORD(lParam), to = HIWORD(lParam);
  if (from == to) return FALSE;
  // The range covers both ends of the drag whichever way it went, and the upper end is held to the
  // last row.
  const int low = std::min(from, to), high = std::min(std::max(from, to), GetRowCount() - 1);
  std::vector<int> numbers;
  for (int r = low; r <= high; ++r)
    if (CBCGPGridRow* row = GetRow(r)) numbers.push_back(static_cast<int>(row->GetData()));
  // If rows numbered 7, 8, 9 now read 8, 9, 7 after a drag, sorting and handing the numbers out
  // from the top gives 7, 8, 9 again. Rows outside the range keep theirs.
  std::sort(numbers.begin(), numbers.end());
  size_t next = 0;
  for (int r = low; r <= high && next < numbers.size(); ++r) {
    CBCGPGridRow* row = GetRow(r);
    if (row == nullptr) continue;
    const int number = numbers[next++];
    row->SetData(static_cast<DWORD_PTR>(number));
    const CString part = PartAt(r);
    for (auto& entry : state.m_partOrder)
      if (entry.first == part) {
        entry.second = number;
        break;
      }
  }
  SortPartOrder(state.m_partOrder);
  for (int r = 0; r < GetRowCount(); ++r)
    LOG(INFO) << PartAt(r).ToUtf8() << "  " << static_cast<int>(GetRow(r)->GetData());
  return TRUE;
}

std::vector<std::pair<UINT, CString>> CSizeChartGrid::MenuItems(BOOL bFromRClick, BOOL bRowHit) const {
  const BOOL editor = m_options.bEditorMenu;
  std::vector<std::pair<UINT, CString>> items;
  items.emplace_back(ID_SIZE_ADD_PARTS, editor ? u"添加部位" : u"添加");
  // The editor offers deletion just over a row. Otherwise a right click in the grid is enough,
  // even beside the rows.
  if (editor ? bRowHit : (bFromRClick || bRowHit))
    items.emplace_back(ID_SIZE_DELETE_PARTS, editor ? u"删除部位" : u"删除");
  // In the editor, clearing is offered from two rows on; with that option off it is there even for
  // an empty grid.
  if (!editor || GetRowCount() > 1) items.emplace_back(ID_SIZE_CLEAR_PARTS, editor ? u"清空部位" : u"清空");
  items.emplace_back(ID_SIZE_PASTE, u"粘贴");
  return items;
}

void CSizeChartGrid::ShowGridMenu(CWnd* owner, CPoint screen, BOOL bFromRClick, BOOL bRowHit) const {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  for (const auto& [command, text] : MenuItems(bFromRClick, bRowHit)) menu.AppendMenu(MF_STRING, command, text);
  TrackBcgPopupMenu(owner, &menu, screen.x, screen.y);
}

void CSizeChartGrid::ShowContextMenu(CWnd* owner, CPoint screen) {
  if (GetSafeHwnd() == nullptr) return;
  CPoint client = screen;
  ScreenToClient(&client);
  CRect rect;
  GetClientRect(&rect);
  // The hit tests need client coordinates, while the menu itself opens at the screen point.
  if (!rect.PtInRect(client)) return;
  ShowGridMenu(owner, screen, FALSE, HitTest(client, nullptr, TRUE) != nullptr ? TRUE : FALSE);
}
