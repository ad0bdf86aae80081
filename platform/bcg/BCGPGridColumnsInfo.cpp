// The grid's columns: records, display order, freezing, footer texts, drawing.
#include "BCGPGridColumnsInfo.h"

#include <algorithm>
#include <cmath>

#include "BCGPGridCtrl.h"
#include "BCGPGridDraw_p.h"
#include "BCGPGridState_p.h"
#include "Gdi.h"
#include "GdiQt.h"

// Widths are stored unscaled: the setters divide by this factor and GetColumnWidth multiplies by
// it. Without a grid both are the same.
double CBCGPGridColumnsInfo::Scale() const { return m_pWndList ? m_pWndList->GetScale() : 1.0; }

int CBCGPGridColumnsInfo::GetColumnCount(BOOL bCalcVisibleOnly) const {
  if (!bCalcVisibleOnly) return static_cast<int>(m_arrColumns.size());
  return static_cast<int>(
      std::count_if(m_arrColumns.begin(), m_arrColumns.end(), [](const Column& c) { return c.visible; }));
}

int CBCGPGridColumnsInfo::InsertColumn(int nPos, LPCTSTR lpszColumn, int nWidth, int iImage, BOOL bHideNameWithImage) {
  const int count = static_cast<int>(m_arrColumns.size());
  // A position out of range appends, so -1 can be passed for "at the end".
  if (nPos < 0 || nPos > count) nPos = count;
  Column c;
  c.name = lpszColumn;
  // Rounding here and again on reading can shift a width by a pixel: 100 at scale 1.5 is stored as
  // 67 and read back as 101.
  c.width = std::max(0, static_cast<int>(std::lround(nWidth / Scale())));
  c.image = iImage;
  c.hideNameWithImage = bHideNameWithImage;
  m_arrColumns.insert(m_arrColumns.begin() + nPos, std::move(c));
  // m_arrOrder lists column indices by display position, so the indices from nPos on must move up
  // with their columns. Inserting at 1 into the order 2, 0, 1 first gives 3, 0, 2; the new column
  // then goes before the 2, which makes 3, 0, 1, 2.
  for (int& o : m_arrOrder)
    if (o >= nPos) ++o;
  // In the display order the new column goes before the one it was inserted before.
  auto before = std::find(m_arrOrder.begin(), m_arrOrder.end(), nPos + 1);
  // An appended column has no successor to look for and goes to the end of the display order.
  m_arrOrder.insert(nPos < count ? before : m_arrOrder.end(), nPos);
  return nPos;
}

BOOL CBCGPGridColumnsInfo::DeleteColumn(int nColumn) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns.erase(m_arrColumns.begin() + nColumn);
  // The order loses the column and closes the gap in the numbering: deleting 0 from 2, 0, 1 leaves
  // 2, 1, which becomes 1, 0.
  m_arrOrder.erase(std::remove(m_arrOrder.begin(), m_arrOrder.end(), nColumn), m_arrOrder.end());
  for (int& o : m_arrOrder)
    if (o > nColumn) --o;
  // The deleted column's sort entry must go before the higher ones are lowered. In the other
  // order, deleting 2 would turn 3 into 2 and remove that entry as well.
  RemoveSortColumn(nColumn);
  for (auto& sort : m_arrSort)
    if (sort.first > nColumn) --sort.first;
  UpdateRightFreezeWidth();
  return TRUE;
}

void CBCGPGridColumnsInfo::DeleteAllColumns() {
  m_arrColumns.clear();
  m_arrOrder.clear();
  m_arrSort.clear();
  m_nRightFreezeWidth = 0;
}

// ---- sorting ----------------------------------------------------------------------------------

void CBCGPGridColumnsInfo::SetSortColumn(int nColumn, BOOL bAscending, BOOL bAdd) {
  // This comes before the validity test, so an invalid column without bAdd simply clears the
  // sorting.
  if (!bAdd) m_arrSort.clear();
  if (!IsValid(nColumn)) return;
  // A column that already sorts only changes direction and keeps its place among the sort columns.
  for (auto& sort : m_arrSort) {
    if (sort.first != nColumn) continue;
    sort.second = bAscending ? TRUE : FALSE;
    return;
  }
  m_arrSort.emplace_back(nColumn, bAscending ? TRUE : FALSE);
}

void CBCGPGridColumnsInfo::RemoveSortColumn(int nColumn) {
  m_arrSort.erase(std::remove_if(m_arrSort.begin(), m_arrSort.end(), [&](const auto& s) { return s.first == nColumn; }),
                  m_arrSort.end());
}

// Returns 1 for ascending, -1 for descending and 0 for a column that does not sort; the drawing
// code relies on the sign.
int CBCGPGridColumnsInfo::GetColumnState(int nColumn) const {
  for (const auto& sort : m_arrSort)
    if (sort.first == nColumn) return sort.second ? 1 : -1;
  return 0;
}

CString CBCGPGridColumnsInfo::GetColumnName(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].name : CString();
}

BOOL CBCGPGridColumnsInfo::SetColumnName(int nColumn, LPCTSTR lpszName) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].name = lpszName;
  return TRUE;
}

int CBCGPGridColumnsInfo::GetColumnWidth(int nColumn) const {
  if (!IsValid(nColumn)) return 0;
  return static_cast<int>(std::lround(m_arrColumns[static_cast<size_t>(nColumn)].width * Scale()));
}

BOOL CBCGPGridColumnsInfo::SetColumnWidth(int nColumn, int nWidth) {
  // Zero is a valid width and does not touch the visible flag, so such a column still counts as
  // shown.
  if (!IsValid(nColumn) || nWidth < 0) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].width = static_cast<int>(std::lround(nWidth / Scale()));
  UpdateRightFreezeWidth();
  return TRUE;
}

int CBCGPGridColumnsInfo::GetColumnAlign(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].align : HDF_LEFT;
}

BOOL CBCGPGridColumnsInfo::SetColumnAlign(int nColumn, int nAlign) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].align = nAlign;
  return TRUE;
}

int CBCGPGridColumnsInfo::GetHeaderAlign(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].headerAlign : HDF_LEFT;
}

BOOL CBCGPGridColumnsInfo::SetHeaderAlign(int nColumn, int nAlign) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].headerAlign = nAlign;
  return TRUE;
}

BOOL CBCGPGridColumnsInfo::GetColumnVisible(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].visible : FALSE;
}

BOOL CBCGPGridColumnsInfo::SetColumnVisible(int nColumn, BOOL bVisible) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].visible = bVisible ? TRUE : FALSE;
  // Hidden columns add nothing to the right-frozen width, so the stored total has to be taken
  // again.
  UpdateRightFreezeWidth();
  return TRUE;
}

CRuntimeClass* CBCGPGridColumnsInfo::GetColumnItemRTC(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].itemRTC : nullptr;
}

BOOL CBCGPGridColumnsInfo::SetColumnItemRTC(int nColumn, CRuntimeClass* pRTC) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].itemRTC = pRTC;
  return TRUE;
}

BOOL CBCGPGridColumnsInfo::GetColumnOrderArray(LPINT piArray, int iCount) const {
  // The caller's array must hold the whole order; nothing is written when it is too small.
  if (!piArray || iCount < static_cast<int>(m_arrOrder.size())) return FALSE;
  std::copy(m_arrOrder.begin(), m_arrOrder.end(), piArray);
  return TRUE;
}

BOOL CBCGPGridColumnsInfo::SetColumnOrderArray(int iCount, LPINT piArray) {
  const int count = static_cast<int>(m_arrColumns.size());
  if (!piArray || iCount < 0) return FALSE;
  // The new order is built aside, so a rejected array leaves the old order untouched.
  std::vector<int> order;
  std::vector<bool> used(static_cast<size_t>(count), false);
  for (int i = 0; i < iCount && i < count; ++i) {
    const int c = piArray[i];
    // An entry of -1 is skipped and not an error. With four columns, the array 2, -1, 0 gives the
    // order 2, 0, 1, 3, since columns left out follow in index order.
    if (c == -1) continue;
    // A column named twice or out of range rejects the whole array; this keeps m_arrOrder a list
    // of each column exactly once.
    if (!IsValid(c) || used[static_cast<size_t>(c)]) return FALSE;
    used[static_cast<size_t>(c)] = true;
    order.push_back(c);
  }
  for (int c = 0; c < count; ++c)
    if (!used[static_cast<size_t>(c)]) order.push_back(c);
  m_arrOrder = std::move(order);
  UpdateRightFreezeWidth();
  // Called last, when the order and the frozen width already agree.
  OnColumnsOrderChanged();
  return TRUE;
}

int CBCGPGridColumnsInfo::IndexToOrder(int nColumn) const {
  auto it = std::find(m_arrOrder.begin(), m_arrOrder.end(), nColumn);
  return it == m_arrOrder.end() ? -1 : static_cast<int>(it - m_arrOrder.begin());
}

int CBCGPGridColumnsInfo::OrderToIndex(int nPosition) const {
  return nPosition >= 0 && nPosition < static_cast<int>(m_arrOrder.size()) ? m_arrOrder[static_cast<size_t>(nPosition)]
                                                                           : -1;
}

// ---- freezing ----------------------------------------------------------------------------

BOOL CBCGPGridColumnsInfo::IsColumnFrozen(int nColumn) const {
  if (!IsValid(nColumn) || m_nFreezeColumns <= 0) return FALSE;
  int shown = 0;
  // Freezing counts shown columns in display order, so hidden ones take no place and are
  // themselves never frozen. With two frozen columns, the order 3, 0, 1 and column 0 hidden,
  // columns 3 and 1 are frozen.
  for (int c : m_arrOrder) {
    if (!m_arrColumns[static_cast<size_t>(c)].visible) continue;
    if (shown++ >= m_nFreezeColumns) return FALSE;
    if (c == nColumn) return TRUE;
  }
  return FALSE;
}

int CBCGPGridColumnsInfo::GetFreezeOffset() const {
  int width = 0, shown = 0;
  for (int c : m_arrOrder) {
    // With fewer shown columns than the freeze count the loop just runs out and the result is the
    // width of all of them.
    if (shown >= m_nFreezeColumns) break;
    if (!m_arrColumns[static_cast<size_t>(c)].visible) continue;
    // GetColumnWidth rounds each column by itself, so this sum matches columns placed one after
    // the other, which scaling the total once might not.
    width += GetColumnWidth(c);
    ++shown;
  }
  return width;
}

BOOL CBCGPGridColumnsInfo::SetColumnRightFrozen(int nColumn, BOOL bFrozen) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].rightFrozen = bFrozen ? TRUE : FALSE;
  return TRUE;
}

void CBCGPGridColumnsInfo::SetRightFreezeCount(int nCount) {
  m_nRightFreezeCount = nCount;
  UpdateRightFreezeWidth();
}

BOOL CBCGPGridColumnsInfo::IsRightFreezeColumnsEnabled() const { return m_nRightFreezeCount >= 1 ? TRUE : FALSE; }

BOOL CBCGPGridColumnsInfo::IsColumnRightFrozen(int nColumn) const {
  if (!IsValid(nColumn) || m_nRightFreezeCount < 1 || !m_arrColumns[static_cast<size_t>(nColumn)].rightFrozen)
    return FALSE;
  int counted = 0;
  // Walks from the right end and counts only columns marked right-frozen. With a count of 2 and
  // columns 1, 2 and 3 marked in the order 0, 1, 2, 3, only 3 and 2 qualify. Unlike the left
  // freeze, a hidden marked column uses up one of the count.
  for (auto it = m_arrOrder.rbegin(); it != m_arrOrder.rend() && counted < m_nRightFreezeCount; ++it) {
    if (!m_arrColumns[static_cast<size_t>(*it)].rightFrozen) continue;
    if (*it == nColumn) return TRUE;
    ++counted;
  }
  return FALSE;
}

// Measures from the right edge to the left edge of the column, its own width included. If the last
// two frozen columns are 50 and 30 wide, the last gives 30 and the one before it 80. A column not
// met on the walk gives the total.
int CBCGPGridColumnsInfo::GetRightFreezeColumnOffset(int nColumn) const {
  if (m_nRightFreezeCount < 1) return 0;
  int width = 0, counted = 0;
  for (auto it = m_arrOrder.rbegin(); it != m_arrOrder.rend() && counted < m_nRightFreezeCount; ++it) {
    const Column& c = m_arrColumns[static_cast<size_t>(*it)];
    if (!c.rightFrozen) continue;
    ++counted;
    if (c.visible) width += GetColumnWidth(*it);
    // Tested after the width is added, so the column itself is part of the offset.
    if (*it == nColumn) return width;
  }
  return width;
}

// Reads the widths, visible flags and order back, so callers run it after their change and not
// before.
void CBCGPGridColumnsInfo::UpdateRightFreezeWidth() {
  // The walk to a column that is none: all the right-frozen columns.
  m_nRightFreezeWidth = m_pWndList ? GetRightFreezeColumnOffset(-1) : 0;
}

// ---- footer -----------------------------------------------------------------------------------

BOOL CBCGPGridColumnsInfo::SetColumnFooterText(int nColumn, LPCTSTR lpszText) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].footer = lpszText;
  return TRUE;
}

// The pointer leads into the column's own string: it is good only until the text is set again or
// the column goes. An invalid column gives null, which differs from an empty text.
LPCTSTR CBCGPGridColumnsInfo::GetColumnFooterText(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].footer.GetString() : nullptr;
}

// Reports what the last DrawFooterCell found; setting a new text or width does not change the
// answer until the footer is drawn again.
BOOL CBCGPGridColumnsInfo::IsColumnFooterTextCut(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].footerCut : FALSE;
}

BOOL CBCGPGridColumnsInfo::SetColumnHeaderFilter(int nColumn, BOOL bFilter) {
  if (!IsValid(nColumn)) return FALSE;
  m_arrColumns[static_cast<size_t>(nColumn)].headerFilter = bFilter ? TRUE : FALSE;
  return TRUE;
}

BOOL CBCGPGridColumnsInfo::GetColumnHeaderFilter(int nColumn) const {
  return IsValid(nColumn) ? m_arrColumns[static_cast<size_t>(nColumn)].headerFilter : FALSE;
}

// ---- drawing --------------------------------------------------------------------------------------

void CBCGPGridColumnsInfo::DrawCellFrame(CDC* pDC, CRect rect, BOOL bIsPrinting) const {
  if (bIsPrinting) {
    // On paper each cell gets a full black box. On screen only the right and bottom edges are
    // drawn, so that neighbouring cells share one line.
    CBrush frame(RGB(0, 0, 0));
    pDC->FrameRect(&rect, &frame);
    return;
  }
  const COLORREF border =
      m_pWndList ? m_pWndList->GetGridColor(CBCGPGridCtrl::GridColor::HeaderBorder) : loom::bcg::kFreezeLineColour;
  pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), border);
  pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, border);
}

BOOL CBCGPGridColumnsInfo::DrawCellText(CDC* pDC, int nColumn, CRect rect, const CString& text,
                                        COLORREF clrText) const {
  // With nothing to draw the text does not count as cut.
  if (text.IsEmpty() || rect.Width() <= 0) return FALSE;
  pDC->SetTextColor(clrText);
  pDC->SetBkMode(TRANSPARENT);
  const UINT format =
      loom::bcg::AlignFormat(GetHeaderAlign(nColumn)) | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX | DT_SINGLELINE;
  if (m_pWndList) {
    const QString whole = QStringFromCString(text);
    // When this helper draws the line, it also tells which text it drew, and any difference from
    // the whole text means it was cut. When it returns null, the plain drawing below takes over.
    if (const auto* drawn = loom::bcg::DrawCutLine(pDC, m_pWndList->m_pState->labels, text, rect, format))
      return drawn->text != whole ? TRUE : FALSE;
  }
  // Measured with the font now selected in pDC, which is also the one DrawText uses, so the answer
  // fits what is drawn.
  const BOOL cut = pDC->GetTextExtent(text).cx > rect.Width() ? TRUE : FALSE;
  pDC->DrawText(text, &rect, format);
  return cut;
}

void CBCGPGridColumnsInfo::DrawColumn(CDC* pDC, int nColumn, CRect rect, int nTextMargin, int nArrowMargin,
                                      BOOL bIsPrinting, BOOL bNoSortArrow, BOOL bIsGroupBox) {
  (void)nArrowMargin, (void)bIsGroupBox;
  if (!m_pWndList) return;
  using Color = CBCGPGridCtrl::GridColor;
  // Background and frame come first because the parts and the text are painted over them.
  pDC->FillSolidRect(&rect, m_pWndList->GetGridColor(Color::HeaderBack));
  DrawCellFrame(pDC, rect, bIsPrinting);
  // An invalid column still gets its background and frame, which makes it a blank header cell.
  if (!IsValid(nColumn)) return;
  // This rectangle shrinks as the check box, menu button or arrow take their room; the name gets
  // what remains.
  CRect text = rect;
  text.DeflateRect(nTextMargin, 0);
  if (!bIsPrinting) {
    // The parts of the cell the grid places: the check box, the menu button, the sort arrow.
    const CRect box = m_pWndList->GetHeaderCheckBoxRect();
    // The grid has one header check box, so only the cell that encloses it draws it; one pixel of
    // overlap on the right is allowed.
    if (!box.IsRectEmpty() && box.left >= rect.left && box.right <= rect.right + 1) {
      loom::bcg::DrawCheckBox(pDC, box, m_nCheckBoxState);
      text.left = std::max<int>(text.left, box.right + 2);
    }
    const CRect button = m_pWndList->GetHeaderMenuButtonRect(nColumn);
    if (!button.IsRectEmpty()) {
      // Keeps the button's size and height in the header but ties it to this cell's right edge.
      // With that edge at 200 and a width of 16 it spans 182 to 198, and the text ends at 181. A
      // cell with this button shows no sort arrow.
      const CRect cellButton(rect.right - button.Width() - 2, button.top, rect.right - 2, button.bottom);
      loom::bcg::DrawHeaderMenuButton(pDC, cellButton, m_pWndList->GetHeaderMenuButtonImageIndex(nColumn, TRUE));
      text.right = std::min<int>(text.right, cellButton.left - 1);
    } else if (!bNoSortArrow && m_pWndList->IsMarkSortedColumn() && GetColumnState(nColumn) != 0) {
      // A third of the height, held between 6 and 10 pixels: a height of 24 gives 8, and 15 gives
      // 6.
      const int size = std::max(6, std::min(rect.Height() / 3, 10));
      // Adding size to the computed top, and not halving again for the bottom, keeps the arrow
      // square for odd sizes too.
      const CRect arrow(rect.right - nTextMargin - size, rect.CenterPoint().y - size / 2, rect.right - nTextMargin,
                        rect.CenterPoint().y - size / 2 + size);
      loom::bcg::DrawSortArrow(pDC, arrow, GetColumnState(nColumn) > 0, m_pWndList->GetGridColor(Color::HeaderText));
      text.right = std::min<int>(text.right, arrow.left - 2);
    }
  }
  // Drawn last, inside the space left over; when printing, the parts are skipped and only the
  // margins narrow it.
  DrawCellText(pDC, nColumn, text, GetColumnName(nColumn), m_pWndList->GetGridColor(Color::HeaderText));
}

void CBCGPGridColumnsInfo::DrawFooterCell(CDC* pDC, int nColumn, CRect rect, int nTextMargin, int nArrowMargin,
                                          BOOL bIsPrinting, BOOL bNoSortArrow, BOOL bIsGroupBox) {
  (void)nArrowMargin, (void)bNoSortArrow, (void)bIsGroupBox;
  if (!m_pWndList) return;
  if (bIsPrinting) {
    DrawCellFrame(pDC, rect, TRUE);
  } else {
    // This line lies one pixel above the cell's rectangle, so the caller's clipping must leave
    // room for it.
    pDC->FillSolidRect(rect.left, rect.top - 1, rect.Width(), 1, loom::bcg::kFreezeLineColour);
    DrawCellFrame(pDC, rect, FALSE);
  }
  if (!IsValid(nColumn)) return;
  CRect text = rect;
  text.DeflateRect(nTextMargin, 0);
  // A reference and not a copy, as the result of the drawing is stored in the column for
  // IsColumnFooterTextCut.
  Column& c = m_arrColumns[static_cast<size_t>(nColumn)];
  // DrawCellText aligns by the header's setting, so a footer lines up with its column's header and
  // not with the cells' alignment.
  c.footerCut =
      DrawCellText(pDC, nColumn, text, c.footer, m_pWndList->GetGridColor(CBCGPGridCtrl::GridColor::HeaderText));
}
