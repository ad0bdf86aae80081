// The filter bar (one edit per column under the header), the row filters
// (filter-bar texts and the value filter callback) and the column values.
#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <set>

#include "BCGPGridCtrl.h"
#include "BCGPGridState_p.h"
#include "GdiQt.h"

// ---- filter entries ---------------------------------------------------------------------------

BCGP_FILTER_COLUMN_INFO& BCGP_FILTER_COLUMN_INFO::operator=(const BCGP_FILTER_COLUMN_INFO& other) {
  // Without this test an assignment to itself would empty lstValues before copying from it.
  if (this == &other) return *this;
  nCol = other.nCol;
  strFilter = other.strFilter;
  bAll = other.bAll;
  lstValues.RemoveAll();
  for (POSITION pos = other.lstValues.GetHeadPosition(); pos;) lstValues.AddTail(other.lstValues.GetNext(pos));
  return *this;
}

// nCol is kept, so the entry still belongs to its column and can be filled again.
void BCGP_FILTER_COLUMN_INFO::Clear() {
  strFilter.Empty();
  bAll = TRUE;
  lstValues.RemoveAll();
}

BOOL BCGP_FILTER_COLUMN_INFO::Passes(const CString& label) const {
  // bAll decides first: an empty list lets no label through, but only once bAll is off.
  if (bAll) return TRUE;
  return lstValues.Find(label) != nullptr ? TRUE : FALSE;
}

BCGP_FILTER_COLUMN_INFO* CBCGPGridFilterParams::GetColumnInfo(int nColumn) {
  if (nColumn < 0) return nullptr;
  // The lookup creates an empty slot for a new column, which is filled right below. A new entry
  // starts with bAll set, so asking for it filters nothing.
  auto& slot = m_entries[nColumn];
  if (!slot) {
    slot = std::make_unique<BCGP_FILTER_COLUMN_INFO>();
    slot->nCol = nColumn;
  }
  return slot.get();
}

const BCGP_FILTER_COLUMN_INFO* CBCGPGridFilterParams::FindColumnInfo(int nColumn) const {
  auto it = m_entries.find(nColumn);
  return it == m_entries.end() ? nullptr : it->second.get();
}

void CBCGPGridFilterParams::ClearAll() {
  // The entries are reset and not removed, so pointers from GetColumnInfo stay valid.
  for (auto& entry : m_entries) entry.second->Clear();
}

BOOL CBCGPGridFilterParams::IsEmpty() const {
  for (const auto& entry : m_entries)
    if (!entry.second->IsEmpty()) return FALSE;
  return TRUE;
}

// ---- the filter-bar edit ------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGPGridFilterEdit, CEdit)

namespace {

// The button's faces: a magnifier while the edit is empty, a cross once it holds text.
QIcon ButtonFace(bool clear, bool image) {
  // The face is painted on a transparent 14 by 14 pixmap, so the edit's background shows around
  // the lines.
  QPixmap pixmap(14, 14);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  if (!image) {
    p.setPen(QColor(160, 160, 160));
    p.setBrush(QColor(240, 240, 240));
    p.drawRect(1, 1, 12, 12);
  } else if (clear) {
    p.setPen(QPen(QColor(90, 90, 90), 1.6));
    p.drawLine(3, 3, 11, 11);
    p.drawLine(11, 3, 3, 11);
  } else {
    p.setPen(QPen(QColor(110, 110, 110), 1.4));
    p.drawEllipse(QRectF(2, 2, 7, 7));
    p.drawLine(QPointF(8.5, 8.5), QPointF(12, 12));
  }
  return QIcon(pixmap);
}

}  // namespace

BOOL CBCGPGridFilterEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CEdit::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) {
    QAction* action = line->addAction(ButtonFace(false, m_bDrawButtonImage), QLineEdit::TrailingPosition);
    m_pButton = action;
    // The edit's widget is the context object, so the handler goes away with it. A click while the
    // edit is empty does nothing.
    QObject::connect(action, &QAction::triggered, line, [this] {
      if (GetWindowTextLength() > 0) OnClickClearButton();
    });
  }
  // EnableSearchMode may have been called before there was a window, as CreateFilterBarEdit does;
  // the stored prompt is applied now.
  if (m_bSearchMode) SetCueBanner(m_strPrompt, TRUE);
  return TRUE;
}

void CBCGPGridFilterEdit::EnableSearchMode(BOOL bEnable, LPCTSTR lpszPrompt) {
  m_bSearchMode = bEnable;
  m_strPrompt = lpszPrompt ? lpszPrompt : u"";
  if (m_hWnd) SetCueBanner(bEnable ? m_strPrompt.GetString() : u"", TRUE);
}

void CBCGPGridFilterEdit::UpdateButton() {
  if (auto* action = static_cast<QAction*>(m_pButton))
    action->setIcon(ButtonFace(GetWindowTextLength() > 0, m_bDrawButtonImage));
}

void CBCGPGridFilterEdit::OnClickClearButton() {
  SetWindowText(u"");  // the change reaches the grid as typing would
  if (m_pGrid) m_pGrid->OnFilterBarClearButton(m_nColumn);
}

// ---- the filter bar ----------------------------------------------------------------------------------

void CBCGPGridCtrl::EnableFilterBar(BOOL bEnable, LPCTSTR lpszPrompt, DWORD dwFlags) {
  m_pState->m_bFilterBar = bEnable ? TRUE : FALSE;
  m_pState->m_strFilterBarPrompt = lpszPrompt ? lpszPrompt : u"";
  m_pState->m_dwFilterBarFlags = dwFlags;
  if (!m_pState->m_bFilterBar) {
    // Switching the bar off deletes the edits and also drops the stored texts, so switching it on
    // again starts unfiltered.
    m_pState->filterEdits.clear();
    m_pState->m_arrFilterBar.clear();
    m_pState->m_nFocusedFilter = -1;
  }
  MarkRowsForRebuild();
  // Without a window, or while redrawing is off, the layout is only marked as due.
  if (m_hWnd && !m_pState->m_bNoRedraw)
    AdjustLayout();
  else
    m_pState->layoutPending = true;
}

void CBCGPGridCtrl::EnableColumnFilterBar(int nColumn, BOOL bEnable) {
  auto& st = *m_pState;
  if (bEnable)
    st.noFilterBarColumns.erase(nColumn);
  else
    st.noFilterBarColumns.insert(nColumn);
  if (!bEnable) st.filterEdits.erase(nColumn);
  // Creates the edit of a column just enabled and places the others again.
  if (m_hWnd) RepositionFilterBar();
}

BOOL CBCGPGridCtrl::IsColumnFilterBarEnabled(int nColumn) const {
  return nColumn >= 0 && nColumn < GetColumnCount() && !m_pState->noFilterBarColumns.count(nColumn);
}

CBCGPGridFilterEdit* CBCGPGridCtrl::GetFilterBarEdit(int nColumn) const {
  auto it = m_pState->filterEdits.find(nColumn);
  return it == m_pState->filterEdits.end() ? nullptr : it->second.get();
}

void CBCGPGridCtrl::SetFilterBarText(int nColumn, LPCTSTR lpszText) {
  // With an edit the text takes the same way as typing. A column that has no edit yet gets its
  // filter entry directly, and RepositionFilterBar puts that text into the edit once it makes one.
  if (CBCGPGridFilterEdit* edit = GetFilterBarEdit(nColumn)) {
    edit->SetWindowText(lpszText);  // EN_CHANGE filters
    edit->UpdateButton();
  } else if (IsColumnFilterBarEnabled(nColumn)) {
    OnFilterBarTextChanged(nColumn, lpszText ? CString(lpszText) : CString());
  }
}

CString CBCGPGridCtrl::GetFilterBarText(int nColumn) const {
  CString text;
  // Reads the edit and not the stored entry, so a column without an edit gives an empty text even
  // if it filters.
  if (CBCGPGridFilterEdit* edit = GetFilterBarEdit(nColumn)) edit->GetWindowText(text);
  return text;
}

// Returns whether the filter really changed, which lets OnFilterBarTextChanged skip rebuilding the
// rows. An empty text removes the column's entry, so at most one entry per column is kept.
BOOL CBCGPGridCtrl::UpdateFilterBarEntry(int nColumn, const CString& strText) {
  auto it = std::find_if(m_pState->m_arrFilterBar.begin(), m_pState->m_arrFilterBar.end(),
                         [&](const BCGP_FILTER_COLUMN_INFO& e) { return e.nCol == nColumn; });
  if (strText.IsEmpty()) {
    if (it == m_pState->m_arrFilterBar.end()) return FALSE;
    const BOOL held = it->strFilter.IsEmpty() ? FALSE : TRUE;
    m_pState->m_arrFilterBar.erase(it);
    return held;
  }
  CString text = strText;
  // Texts are stored lower-cased, because FindFilterBarText lowers only the label. With case
  // ignored, typing "AB" over "ab" is therefore no change.
  if (IsFilterBarIgnoreCase()) text.MakeLower();
  if (it != m_pState->m_arrFilterBar.end()) {
    if (it->strFilter == text) return FALSE;
    it->strFilter = text;
    return TRUE;
  }
  m_pState->m_arrFilterBar.emplace_back(nColumn, text);
  return TRUE;
}

void CBCGPGridCtrl::OnFilterBarTextChanged(int nColumn, const CString& strText) {
  if (nColumn < 0 || nColumn >= GetColumnCount()) return;
  if (UpdateFilterBarEntry(nColumn, strText)) OnFilterBarUpdate(nColumn);
}

void CBCGPGridCtrl::OnFilterBarUpdate(int nColumn) {
  (void)nColumn;
  MarkRowsForRebuild();
  if (m_hWnd && !m_pState->m_bNoRedraw)
    AdjustLayout();
  else
    m_pState->layoutPending = true;
}

void CBCGPGridCtrl::ClearFilterBar() {
  if (!m_hWnd) return;
  // While this is set, OnCommand ignores the change notices of the edits, so clearing ten edits
  // rebuilds the rows once, below, and not ten times.
  m_pState->m_bFilterBarClearing = TRUE;
  for (auto& entry : m_pState->filterEdits) {
    entry.second->SetWindowText(u"");
    entry.second->UpdateButton();
  }
  m_pState->m_arrFilterBar.clear();
  m_pState->m_nFocusedFilter = -1;
  m_pState->m_bFilterBarClearing = FALSE;
  OnFilterBarUpdate(-1);
  // The edit that had the focus may be the one just emptied; the keyboard goes back to the grid.
  SetFocus();
}

void CBCGPGridCtrl::OnFilterBarClearButton(int nColumn) { (void)nColumn; }

// The caller owns the result. It has no window yet; RepositionFilterBar creates that, unless the
// edit already comes with one.
CBCGPGridFilterEdit* CBCGPGridCtrl::CreateFilterBarEdit(int nColumn, const CString& strPrompt) {
  auto* edit = new CBCGPGridFilterEdit(this, nColumn);
  edit->EnableSearchMode(TRUE, strPrompt);
  return edit;
}

CRect CBCGPGridCtrl::OnGetFilterBarRect(CDC* pDC, const CRect& rectDraw) {
  (void)pDC;
  if (!m_pState->m_bFilterBar) return CRect();
  // The bar sits right under the header, or at the top of the area when there is none. A header
  // ending at 24 and a bar height of 22 give 24 to 46.
  const int top = m_pState->m_bHeader ? m_pState->m_rectHeader.bottom : rectDraw.top;
  return CRect(rectDraw.left, top, rectDraw.right, top + m_pState->m_nFilterBarHeight);
}

CRect CBCGPGridCtrl::GetFilterBarButtonRect() const {
  if (!m_pState->m_bFilterBar || !HasFilterBarButton() || m_pState->m_rectFilterBar.IsRectEmpty()) return CRect();
  const int width = GetRowHeaderWidth();
  // A row header narrower than m_nBaseHeight has no room for the button, so the rectangle is
  // empty, which OnDrawFilterBar reads as no button.
  if (width < m_nBaseHeight) return CRect();
  return CRect(m_pState->m_rectFilterBar.left, m_pState->m_rectFilterBar.top, m_pState->m_rectFilterBar.left + width,
               m_pState->m_rectFilterBar.bottom);
}

// Brings the edits in line with the columns in three steps: delete those no longer wanted, create
// the missing ones, then place or hide each. It can be called as often as needed, since existing
// edits are kept with their text.
void CBCGPGridCtrl::RepositionFilterBar() {
  auto& st = *m_pState;
  if (!m_pState->m_bFilterBar || !m_hWnd) return;
  const int count = GetColumnCount();
  // Edits for the columns there are now; none for columns gone or without one.
  for (auto it = st.filterEdits.begin(); it != st.filterEdits.end();)
    it = it->first >= count || !IsColumnFilterBarEnabled(it->first) ? st.filterEdits.erase(it) : std::next(it);
  for (int c = 0; c < count; ++c) {
    if (!IsColumnFilterBarEnabled(c) || st.filterEdits.count(c)) continue;
    std::unique_ptr<CBCGPGridFilterEdit> edit(CreateFilterBarEdit(c, m_pState->m_strFilterBarPrompt));
    // An edit that cannot be made is skipped, and as nothing is stored for its column, the next
    // call tries again.
    if (!edit) continue;
    if (!edit->GetSafeHwnd() && !edit->Create(WS_CHILD | ES_AUTOHSCROLL, CRect(), this, 0xFFFF)) continue;
    edit->SetFont(&m_pState->m_fontScaled, FALSE);
    for (const BCGP_FILTER_COLUMN_INFO& e : m_pState->m_arrFilterBar)
      if (e.nCol == c) {
        // The entry already filters with this text. The flag makes OnCommand ignore the change
        // notice, so putting the text back does not filter again.
        st.settingFilterText = true;
        edit->SetWindowText(e.strFilter);
        st.settingFilterText = false;
      }
    edit->UpdateButton();
    st.filterEdits.emplace(c, std::move(edit));
  }
  for (auto& [c, edit] : st.filterEdits) {
    // One pixel is left free at the bottom here, and one at the right below, for the lines
    // OnDrawFilterBar paints there.
    CRect r = GetColumnRect(c, m_pState->m_rectFilterBar.top, m_pState->m_rectFilterBar.bottom - 1);
    const CRect clip = GetColumnClipRect(c);
    r.left = std::max(r.left, clip.left);
    r.right = std::min(r.right, clip.right) - 1;
    // After clipping, an edit narrower than one and a half times m_nBaseHeight is hidden: with a
    // base height of 20, anything under 30 pixels. It is not deleted, so its text and filter
    // remain.
    if (r.IsRectEmpty() || r.Width() * 2 < m_nBaseHeight * 3 || m_pState->m_rectFilterBar.IsRectEmpty()) {
      edit->ShowWindow(SW_HIDE);
      continue;
    }
    edit->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    // Shown without activation, so that a mere layout change does not take the focus from where
    // the user is typing.
    edit->ShowWindow(SW_SHOWNOACTIVATE);
  }
}

void CBCGPGridCtrl::OnDrawFilterBar(CDC* pDC) {
  if (m_pState->m_rectFilterBar.IsRectEmpty()) return;
  const CRect& fb = m_pState->m_rectFilterBar;
  const int rowHeaderW = GetRowHeaderWidth();
  const COLORREF border = GetGridColor(GridColor::HeaderBorder);
  if (rowHeaderW > 0) {
    const CRect cell(fb.left, fb.top, fb.left + rowHeaderW, fb.bottom);
    pDC->FillSolidRect(&cell, GetGridColor(GridColor::HeaderBack));
    pDC->FillSolidRect(cell.right - 1, cell.top, 1, cell.Height(), border);
    pDC->FillSolidRect(cell.left, cell.bottom - 1, cell.Width(), 1, border);
    const CRect button = GetFilterBarButtonRect();
    if (!button.IsRectEmpty()) {  // a funnel with a cross: clears every edit
      CRect glyph(button.CenterPoint().x - 6, button.CenterPoint().y - 6, button.CenterPoint().x + 7,
                  button.CenterPoint().y + 7);
      loom::bcg::DrawHeaderMenuButton(pDC, glyph, 0);
    }
  }
  const CRect rest(fb.left + rowHeaderW, fb.top, fb.right, fb.bottom);
  // The background comes before the lines, which it would otherwise paint over.
  OnFillBackground(pDC, rest);
  pDC->FillSolidRect(rest.left, rest.bottom - 1, rest.Width(), 1, GetGridColor(GridColor::Line));
  for (int c : m_pState->shownColumns) {
    const CRect cell = GetColumnRect(c, fb.top, fb.bottom);
    const CRect clip = GetColumnClipRect(c);
    // The line is the last pixel of the column. It is left out when that pixel falls outside the
    // column's clip rectangle, as for a column scrolled partly out of its area.
    if (cell.right - 1 < clip.left || cell.right - 1 >= clip.right) continue;
    pDC->FillSolidRect(cell.right - 1, fb.top, 1, fb.Height(), GetGridColor(GridColor::Line));
  }
}

// ---- row filtering ----------------------------------------------------------------------------------------

BOOL CBCGPGridCtrl::IsRowFiltered(CBCGPGridRow* pRow) {
  // The filter bar is asked first, so the callback is not called for rows the bar already hides.
  if (IsRowFilteredByFilterBar(pRow)) return TRUE;
  if (m_pState->m_pfnFilterCallback)
    return m_pState->m_pfnFilterCallback(reinterpret_cast<WPARAM>(pRow), m_pState->m_lFilterParam) != 0;
  return FALSE;
}

BOOL CBCGPGridCtrl::IsRowFilteredByFilterBar(CBCGPGridRow* pRow) {
  if (!m_pState->m_bFilterBar || !pRow) return FALSE;
  if (!pRow->GetSubItems().empty()) {
    // A group goes when none of its sub-rows passes.
    for (CBCGPGridRow* sub : pRow->GetSubItems())
      if (!IsRowFilteredByFilterBar(sub)) return FALSE;
    return TRUE;
  }
  CString label;
  // The texts of all columns must match: the first one not found hides the row. A column for which
  // the row gives no label is passed over and hides nothing.
  for (const BCGP_FILTER_COLUMN_INFO& e : m_pState->m_arrFilterBar) {
    if (e.strFilter.IsEmpty()) continue;
    // A waiting cell is read without being made.
    if (!pRow->GetCellLabel(e.nCol, label)) continue;
    // The label may be moved away because GetCellLabel fills it again for the next column.
    const int at = FindFilterBarText(std::move(label), e.nCol, e.strFilter);
    if (at < 0) return TRUE;
    // The place of the match is handed to the cell for marking: "an" in "Banana" gives position 1
    // and length 2.
    if (IsFilterBarHighlightText())
      if (CBCGPGridItem* item = pRow->GetItem(e.nCol)) item->SetHighlightText(at, e.strFilter.GetLength());
  }
  return FALSE;
}

int CBCGPGridCtrl::FindFilterBarText(CString strLabel, int nColumn, const CString& strFilter) {
  (void)nColumn;
  // Only the label is lowered here, so strFilter must already be lower-cased when case is ignored,
  // as UpdateFilterBarEntry stores it. "ER" is kept as "er" and found in "Berlin" at 1; no match
  // gives a negative result.
  if (IsFilterBarIgnoreCase()) strLabel.MakeLower();
  return strLabel.Find(strFilter);
}

void CBCGPGridCtrl::EnableFilter(PFNGRIDFILTERCALLBACK pfnCallback, LPARAM lParam) {
  if (pfnCallback) {
    m_pState->m_pfnFilterCallback = pfnCallback;
    m_pState->m_lFilterParam = lParam;
  } else {
    // Without a callback the grid's own value filter is used. It is static and finds its grid
    // through the parameter, so the two must be set together.
    m_pState->m_pfnFilterCallback = &CBCGPGridCtrl::DefaultFilterCallback;
    m_pState->m_lFilterParam = reinterpret_cast<LPARAM>(this);
  }
  // Value filters set up earlier are kept, so changing the callback does not lose them.
  if (!m_pState->m_pFilterParams) m_pState->m_pFilterParams = std::make_unique<CBCGPGridFilterParams>();
  MarkRowsForRebuild();
}

void CBCGPGridCtrl::RemoveFilter() {
  m_pState->m_pfnFilterCallback = nullptr;
  m_pState->m_lFilterParam = 0;
  // Deletes the value filters, so pointers obtained from their GetColumnInfo are no longer valid.
  m_pState->m_pFilterParams.reset();
  MarkRowsForRebuild();
}

LRESULT CBCGPGridCtrl::DefaultFilterCallback(WPARAM wParam, LPARAM lParam) {
  auto* row = reinterpret_cast<CBCGPGridRow*>(wParam);
  auto* grid = reinterpret_cast<CBCGPGridCtrl*>(lParam);
  if (!row || !grid || !grid->m_pState->m_pFilterParams) return 0;
  for (const auto& [column, entry] : grid->m_pState->m_pFilterParams->GetEntries()) {
    // Columns without a value filter are passed over before their label is read. Of the others,
    // each must let the row through; the first that does not hides it by returning 1.
    if (entry->IsEmpty()) continue;
    CString label;
    row->GetCellLabel(column, label);
    if (!entry->Passes(label)) return 1;
  }
  return 0;
}

CBCGPGridFilterPopupMenu* CBCGPGridCtrl::GetActiveFilterPopup() const { return m_pState->filterPopup; }

void CBCGPGridCtrl::GetColumnValuesList(int nColumn, CStringList& lstValues, BOOL bSorted, BOOL bSkipEmpty) const {
  lstValues.RemoveAll();
  if (nColumn < 0 || nColumn >= GetColumnCount()) return;
  std::set<std::u16string> seen;
  std::vector<CString> values;
  CString label;
  for (CBCGPGridRow* row : m_pState->rows) {
    if (!row->GetCellLabel(nColumn, label)) continue;
    if (bSkipEmpty && label.IsEmpty()) continue;
    // The set finds duplicates while the vector keeps the order of first appearance. Labels B, A,
    // B give B, A unsorted and A, B sorted. The comparison is exact, so labels that differ only in
    // case are both listed.
    if (seen.insert(std::u16string(label.GetString(), static_cast<size_t>(label.GetLength()))).second)
      values.push_back(label);
  }
  if (bSorted)
    std::sort(values.begin(), values.end(), [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
  for (const CString& v : values) lstValues.AddTail(v);
}
