// Sorting the rows by one or more columns.
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <string_view>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"

namespace {

bool IsNumber(VARTYPE vt) { return vt != VT_BSTR && vt != VT_EMPTY && vt != VT_NULL; }

std::u16string_view TextOf(const VARIANT& v) {
  return v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string_view();
}

// Texts as a reader orders them: Latin letters without regard to case (the
// case only breaks ties), everything else by character code.
int CompareTexts(std::u16string_view a, std::u16string_view b) {
  const size_t n = std::min(a.size(), b.size());
  int caseOrder = 0;  // the first difference of case alone
  for (size_t i = 0; i < n; ++i) {
    char16_t x = a[i], y = b[i];
    if (x == y) continue;
    const char16_t fx = x >= u'A' && x <= u'Z' ? static_cast<char16_t>(x + 32) : x;
    const char16_t fy = y >= u'A' && y <= u'Z' ? static_cast<char16_t>(y + 32) : y;
    if (fx != fy) return fx < fy ? -1 : 1;
    if (caseOrder == 0) caseOrder = x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return caseOrder;
}

// The wait cursor for the time of a sort.
class WaitCursor {
 public:
  WaitCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      m_set = true;
    }
  }
  ~WaitCursor() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
  }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  bool m_set = false;
};

}  // namespace

void CBCGPGridCtrl::MarkRowsForRebuild() {
  m_pState->orderDirty = true;
  m_pState->layoutPending = true;
}

void CBCGPGridCtrl::SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) {
  WaitCursor wait;
  if (m_pState->edited) {
    m_pState->m_dwEndEditReason = EndEdit_Layout;
    EndEditItem(TRUE);
  }
  ClearSelection(FALSE);
  GetColumnsInfo().SetSortColumn(nColumn, bAscending, bAdd);
  MarkRowsForRebuild();
  if (m_hWnd && !m_pState->m_bNoRedraw) AdjustLayout();
}

void CBCGPGridCtrl::ToggleSortColumn(int nColumn) {
  SetSortColumn(nColumn, GetColumnsInfo().GetColumnState(nColumn) != 1, FALSE);
}

BOOL CBCGPGridCtrl::HasSortColumn() const { return GetColumnsInfo().GetSortColumnCount() > 0 ? TRUE : FALSE; }

void CBCGPGridCtrl::EnableMarkSortedColumn(BOOL bMark, BOOL bRedraw) {
  m_pState->m_bMarkSortedColumn = bMark ? TRUE : FALSE;
  if (bRedraw && m_hWnd) Invalidate(FALSE);
}

void CBCGPGridCtrl::RemoveSortColumn(int nColumn) {
  GetColumnsInfo().RemoveSortColumn(nColumn);
  if (m_hWnd) Invalidate(FALSE);
}

int CBCGPGridCtrl::CompareItems(const CBCGPGridItem* pItem1, const CBCGPGridItem* pItem2) const {
  if (!pItem1 || !pItem2) return pItem1 ? 1 : pItem2 ? -1 : 0;
  const VARIANT& a = pItem1->GetValue();
  const VARIANT& b = pItem2->GetValue();
  if (IsNumber(a.vt) && IsNumber(b.vt)) {
    const double x = loom::bcg::VariantToDouble(a), y = loom::bcg::VariantToDouble(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (a.vt == VT_BSTR && b.vt == VT_BSTR) return CompareTexts(TextOf(a), TextOf(b));
  // Mixed or formatted values: by the labels.
  const CString x = const_cast<CBCGPGridItem*>(pItem1)->GetLabel();
  const CString y = const_cast<CBCGPGridItem*>(pItem2)->GetLabel();
  return CompareTexts(std::u16string_view(x.GetString(), static_cast<size_t>(x.GetLength())),
                      std::u16string_view(y.GetString(), static_cast<size_t>(y.GetLength())));
}

int CBCGPGridCtrl::CompareRows(const CBCGPGridRow* pRow1, const CBCGPGridRow* pRow2) const {
  for (const auto& [column, ascending] : GetColumnsInfo().GetSortColumns()) {
    const int c = CompareItems(pRow1->GetItem(column), pRow2->GetItem(column));
    if (c != 0) return ascending ? c : -c;
  }
  return pRow1->GetRowId() < pRow2->GetRowId() ? -1 : pRow1->GetRowId() > pRow2->GetRowId() ? 1 : 0;
}

void CBCGPGridCtrl::SortRows() {
  auto& st = *m_pState;
  st.orderDirty = false;
  if (GetColumnsInfo().GetSortColumnCount() == 0 || !HasSortColumn()) return;
  if (!st.merged.empty()) UnMergeAll();  // blocks do not survive a new order
  // The current cell and single-row blocks go with their rows; other blocks are dropped.
  auto rowAt = [&](int index) { return GetRow(index); };
  CBCGPGridRow* current = rowAt(st.current.m_nRow);
  CBCGPGridRow* anchor = rowAt(st.anchor.m_nRow);
  std::vector<std::pair<CBCGPGridRow*, CBCGPGridRange>> single;
  bool blocks = false;
  for (const CBCGPGridRange& r : st.selection) {
    if (r.m_nTop == r.m_nBottom && rowAt(r.m_nTop))
      single.emplace_back(rowAt(r.m_nTop), r);
    else
      blocks = true;
  }
  std::stable_sort(st.rows.begin(), st.rows.end(),
                   [this](const CBCGPGridRow* a, const CBCGPGridRow* b) { return CompareRows(a, b) < 0; });
  for (size_t i = 0; i < st.rows.size(); ++i) st.rows[i]->m_nIndex = static_cast<int>(i);
  if (current) st.current.m_nRow = current->m_nIndex;
  if (anchor) st.anchor.m_nRow = anchor->m_nIndex;
  st.selection.clear();
  if (!blocks) {
    for (auto& [row, r] : single) {
      r.m_nTop = r.m_nBottom = row->m_nIndex;
      st.selection.push_back(r);
    }
  }
}
