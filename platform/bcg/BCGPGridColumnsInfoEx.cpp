// The multi-line header: header items spanning columns and lines.
#include "BCGPGridColumnsInfoEx.h"

#include <algorithm>
#include <climits>

#include "BCGPGridCtrl.h"
#include "BCGPGridDraw_p.h"
#include "Gdi.h"

// Builds a header whose captions can span several columns and lines. AddHeaderItem records column
// and line indexes after checking them against the current columns and line count, so both must be
// set up before it is called. ReposHeaderItems turns the indexes into client rectangles from the
// grid's current layout, and OnDrawHeaderItems repeats that step before painting.
// GetColumnHeaderCellRect works from the other side: it cuts a column's own caption down to lines
// its items leave free.
int CBCGPGridColumnsInfoEx::AddHeaderItem(const CArray<int, int>* pColumns, const CArray<int, int>* pLines,
                                          LPCTSTR lpszLabel, int nAlign) {
  if (!pColumns || !pLines || pColumns->IsEmpty() || pLines->IsEmpty()) return -1;
  HeaderItem item;
  item.firstLine = INT_MAX;
  item.lastLine = -1;
  for (INT_PTR i = 0; i < pLines->GetSize(); ++i) {
    const int line = pLines->GetAt(i);
    if (line < 0 || line >= m_nLines) return -1;
    item.firstLine = std::min(item.firstLine, line);
    item.lastLine = std::max(item.lastLine, line);
  }
  for (INT_PTR i = 0; i < pColumns->GetSize(); ++i) {
    const int column = pColumns->GetAt(i);
    if (!IsValid(column)) return -1;
    item.columns.push_back(column);
  }
  item.label = lpszLabel ? lpszLabel : u"";
  item.align = nAlign;
  m_items.push_back(std::move(item));
  return static_cast<int>(m_items.size()) - 1;
}

CString CBCGPGridColumnsInfoEx::GetHeaderItemLabel(int nItem) const {
  return nItem >= 0 && nItem < GetHeaderItemCount() ? m_items[static_cast<size_t>(nItem)].label : CString();
}

CRect CBCGPGridColumnsInfoEx::GetHeaderItemRect(int nItem) const {
  return nItem >= 0 && nItem < GetHeaderItemCount() ? m_items[static_cast<size_t>(nItem)].rect : CRect();
}

bool CBCGPGridColumnsInfoEx::CoveredLines(int nColumn, int& nFirst, int& nLast) const {
  nFirst = INT_MAX;
  nLast = -1;
  for (const HeaderItem& item : m_items) {
    if (std::find(item.columns.begin(), item.columns.end(), nColumn) == item.columns.end()) continue;
    nFirst = std::min(nFirst, item.firstLine);
    nLast = std::max(nLast, item.lastLine);
  }
  return nLast >= 0;
}

CRect CBCGPGridColumnsInfoEx::GetColumnHeaderCellRect(int nColumn, const CRect& rectColumn) const {
  int first = 0, last = 0;
  if (m_nLines <= 1 || !CoveredLines(nColumn, first, last)) return rectColumn;
  const int lineHeight = rectColumn.Height() / m_nLines;
  CRect cell = rectColumn;
  if (last < m_nLines - 1) {
    cell.top = rectColumn.top + (last + 1) * lineHeight;  // the lines under the items
  } else if (first > 0) {
    cell.bottom = rectColumn.top + first * lineHeight;  // the lines above them
  } else {
    return CRect();  // every line belongs to items
  }
  return cell;
}

void CBCGPGridColumnsInfoEx::ReposHeaderItems() {
  CBCGPGridCtrl* grid = GetOwnerList();
  const CRect header = grid ? grid->GetHeaderRect() : CRect();
  const int lineHeight = m_nLines > 0 ? header.Height() / m_nLines : 0;
  for (HeaderItem& item : m_items) {
    CRect r;
    for (int column : item.columns) {
      const CRect cell = grid ? grid->GetColumnRect(column, header.top, header.bottom) : CRect();
      // An empty rectangle must stay out of the union, or its zero edges could stretch the item to
      // the left.
      if (cell.IsRectEmpty()) continue;
      if (r.IsRectEmpty()) r = cell;
      r.left = std::min(r.left, cell.left);
      r.right = std::max(r.right, cell.right);
    }
    if (!r.IsRectEmpty()) {
      r.top = header.top + item.firstLine * lineHeight;
      // The last line runs to the header's bottom and takes the pixels lost in the division: 50
      // high with 3 lines gives 16 each, and 18 for the last.
      r.bottom = item.lastLine == m_nLines - 1 ? header.bottom : header.top + (item.lastLine + 1) * lineHeight;
    }
    item.rect = r;
  }
}

void CBCGPGridColumnsInfoEx::OnDrawHeaderItems(CDC* pDC) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || m_items.empty()) return;
  PrepareDrawHeader();
  using Color = CBCGPGridCtrl::GridColor;
  for (const HeaderItem& item : m_items) {
    if (item.rect.IsRectEmpty()) continue;
    pDC->FillSolidRect(&item.rect, grid->GetGridColor(Color::HeaderBack));
    DrawCellFrame(pDC, item.rect, FALSE);
    CRect text = item.rect;
    text.DeflateRect(5, 0);
    pDC->SetTextColor(grid->GetGridColor(Color::HeaderText));
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(item.label, &text,
                  loom::bcg::AlignFormat(item.align) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
}
