// Grid items: value and text, state, drawing, clicks and in-place editing.
#include "BCGPGridItem.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <cmath>
#include <utility>

#include "Archive.h"
#include "BCGPGridCtrl.h"
#include "BCGPGridDraw_p.h"
#include "BCGPGridRow.h"
#include "BCGPGridState_p.h"
#include "Controls.h"
#include "GdiQt.h"

// Holds one grid cell's value as a variant and handles its whole life on screen: formatting it to
// text, drawing it, reacting to clicks and keys, and running an in-place editor over it. The owner
// grid is reached through the row and keeps the shared state, such as which item is edited, the
// editor window, the filter pass and the label cache. Editing starts in OnEdit, which creates an
// edit box or a combo box and attaches it to the grid. OnUpdateValue later reads the editor's
// text, converts it to the value's current type and reports a real change. Colours, options, masks
// and other rarely set attributes live in a separate block allocated on first use.
IMPLEMENT_SERIAL(CBCGPGridItem, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr UINT kInPlaceEditId = 1;

}  // namespace

// Optional attributes, allocated by MakeExtra when a setter first needs them, so a plain item
// carries just a pointer. The getters return fixed defaults when the block is absent; these must
// stay equal to the initial values here, or an item would change its look merely by gaining a
// block.
struct CBCGPGridItem::Extra {
  COLORREF back = kDefaultColor;
  COLORREF text = kDefaultColor;
  int colorScale = 0;
  UINT vertAlign = DT_VCENTER;
  std::vector<std::pair<CString, DWORD_PTR>> options;
  CString validChars;
  CString editMask;
  CString editTemplate;
  // The part of the label that matched the filter bar, valid for one filtering pass.
  CBCGPGridMergedCells* merged = nullptr;  // not owned: the grid keeps the blocks
  // The grid's filterPass at the time the highlight was set. DrawLabel compares the two, so an old
  // highlight lapses when the grid's number moves on, without visiting each item to clear it.
  unsigned highlightPass = 0;
  int highlightStart = 0;
  int highlightLength = 0;
};

CBCGPGridItem::CBCGPGridItem() = default;

// Null and empty strings are skipped, so an item built from a plain value gets no Extra block. The
// template is taken up only together with a non-empty mask.
CBCGPGridItem::CBCGPGridItem(const _variant_t& varValue, DWORD_PTR dwData, LPCTSTR lpszEditMask,
                             LPCTSTR lpszEditTemplate, LPCTSTR lpszValidChars)
    : m_varValue(varValue), m_dwData(dwData) {
  if (lpszEditMask && *lpszEditMask) SetEditMask(lpszEditMask, lpszEditTemplate);
  if (lpszValidChars && *lpszValidChars) SetValidChars(lpszValidChars);
}

CBCGPGridItem::~CBCGPGridItem() {
  CBCGPGridCtrl* grid = GetOwnerList();
  // An item destroyed during its own edit closes the editor first; otherwise the grid would go on
  // pointing at a dead item.
  if (grid && grid->m_pState && grid->m_pState->edited == this) grid->CloseEditor();
}

void CBCGPGridItem::SetMergedCells(CBCGPGridMergedCells* pMerged) {
  // Clearing a merge that was never set must not allocate the block.
  if (!pMerged && !m_pExtra) return;
  MakeExtra().merged = pMerged;
}

CBCGPGridMergedCells* CBCGPGridItem::GetMergedCells() const { return m_pExtra ? m_pExtra->merged : nullptr; }

// An unmerged item is its own main item, so callers can use the result without a null test.
CBCGPGridItem* CBCGPGridItem::GetMergedMainItem() {
  CBCGPGridMergedCells* merged = GetMergedCells();
  CBCGPGridItem* main = merged ? merged->GetMainItem() : nullptr;
  return main ? main : this;
}

CRect CBCGPGridItem::GetMergedRect() const {
  CBCGPGridMergedCells* merged = GetMergedCells();
  CBCGPGridCtrl* grid = GetOwnerList();
  return merged && grid ? grid->GetMergedRangeRect(merged->GetRange()) : GetRect();
}

void CBCGPGridItem::SetHighlightText(int nStart, int nLength) {
  CBCGPGridCtrl* grid = GetOwnerList();
  // An empty match on an item without a block has nothing to erase. With a block present, the zero
  // length is stored and switches the highlight off.
  if (!grid || (nLength <= 0 && !m_pExtra)) return;
  Extra& x = MakeExtra();
  x.highlightPass = grid->m_pState->filterPass;
  x.highlightStart = std::max(0, nStart);
  x.highlightLength = std::max(0, nLength);
}

CBCGPGridItem::Extra& CBCGPGridItem::MakeExtra() {
  if (!m_pExtra) m_pExtra = std::make_unique<Extra>();
  return *m_pExtra;
}

// ---- value --------------------------------------------------------------------------

BOOL CBCGPGridItem::SetValue(const _variant_t& varValue, BOOL bRedraw) {
  m_varValue = varValue;
  if (bRedraw) Redraw();
  return TRUE;
}

CString CBCGPGridItem::FormatItem() { return FormatValue(m_varValue); }

// The row's shared format strings apply to the two floating-point types alone, and an empty format
// falls through to the general conversion. With "%.2f" a double 1.5 becomes "1.50". The text may
// therefore be less exact than the value, which OnUpdateValue takes into account.
CString CBCGPGridItem::FormatValue(const VARIANT& v) {
  CString text;
  if (v.vt == VT_R4 && !CBCGPGridRow::m_strFormatFloat.IsEmpty()) {
    text.Format(CBCGPGridRow::m_strFormatFloat.GetString(), static_cast<double>(v.fltVal));
    return text;
  }
  if (v.vt == VT_R8 && !CBCGPGridRow::m_strFormatDouble.IsEmpty()) {
    text.Format(CBCGPGridRow::m_strFormatDouble.GetString(), v.dblVal);
    return text;
  }
  return loom::bcg::VariantToText(v);
}

CString CBCGPGridItem::GetLabel() { return FormatItem(); }

// Converts typed text to the type the value already has, so a numeric cell stays numeric. For a
// VT_I4 item " 42 " gives 42, while "abc" returns FALSE. Empty, null and string values take the
// text as it is, spaces included, and become strings.
BOOL CBCGPGridItem::TextToVar(const CString& strText) {
  const VARTYPE vt = m_varValue.vt;
  if (vt == VT_EMPTY || vt == VT_NULL || vt == VT_BSTR) {
    m_varValue = _variant_t(strText);
    return TRUE;
  }
  CString trimmed = strText;
  trimmed.Trim();
  // Empty text cannot be converted to a number or a boolean, so clearing such a cell is read as
  // "0", giving zero or false.
  _variant_t text(trimmed.IsEmpty() && (loom::bcg::IsNumberType(vt) || vt == VT_BOOL) ? CString(u"0") : trimmed);
  _variant_t converted;
  // The conversion goes into a separate variant, so a failure leaves the old value untouched.
  if (FAILED(VariantChangeType(&converted, &text, 0, vt))) return FALSE;
  m_varValue = std::move(converted);
  return TRUE;
}

// ---- state ------------------------------------------------------------------------------

void CBCGPGridItem::Enable(BOOL bEnable) {
  SetBit(StDisabled, !bEnable);
  Redraw();
}

// The bit is set before the grid is notified, so a handler that queries the item already sees it
// as changed. Without an owner grid the bit is still set, but nobody is told.
void CBCGPGridItem::SetItemChanged() {
  SetBit(StChanged, TRUE);
  Redraw();
  if (CBCGPGridCtrl* grid = GetOwnerList()) {
    const CBCGPGridItemID id = GetGridItemID();
    grid->OnItemChanged(this, id.m_nRow, id.m_nColumn);
  }
}

void CBCGPGridItem::SetBackgroundColor(COLORREF clr, BOOL bRedraw) {
  // Without a block the colour is the default already, so there is nothing to store or repaint.
  if (clr == kDefaultColor && !m_pExtra) return;
  MakeExtra().back = clr;
  if (bRedraw) Redraw();
}

COLORREF CBCGPGridItem::GetBackgroundColor() const { return m_pExtra ? m_pExtra->back : kDefaultColor; }

void CBCGPGridItem::SetTextColor(COLORREF clr, BOOL bRedraw) {
  if (clr == kDefaultColor && !m_pExtra) return;
  MakeExtra().text = clr;
  if (bRedraw) Redraw();
}

COLORREF CBCGPGridItem::GetTextColor() const { return m_pExtra ? m_pExtra->text : kDefaultColor; }

void CBCGPGridItem::SetDataColorScale(int nPercent) {
  if (nPercent == 0 && !m_pExtra) return;
  // Values outside the range are pulled to its ends: 150 is stored as 100.
  MakeExtra().colorScale = std::clamp(nPercent, -100, 100);
}

int CBCGPGridItem::GetDataColorScale() const { return m_pExtra ? m_pExtra->colorScale : 0; }

// Other format bits are dropped, because DrawLabel compares the stored value for equality. DT_TOP
// is zero, so a result of zero means top alignment.
void CBCGPGridItem::SetVertAlign(UINT nAlign) { MakeExtra().vertAlign = nAlign & (DT_VCENTER | DT_BOTTOM); }

UINT CBCGPGridItem::GetVertAlign() const { return m_pExtra ? m_pExtra->vertAlign : DT_VCENTER; }

// Returns FALSE and leaves the list as it was when a unique insert finds the same text. The first
// option turns the item into a list item through SetFlags, so its next editor is a combo box.
BOOL CBCGPGridItem::AddOption(LPCTSTR lpszOption, BOOL bInsertUnique, DWORD_PTR dwData) {
  const CString option(lpszOption);
  Extra& x = MakeExtra();
  if (bInsertUnique &&
      std::any_of(x.options.begin(), x.options.end(), [&](const auto& o) { return o.first == option; }))
    return FALSE;
  x.options.emplace_back(option, dwData);
  SetFlags();
  return TRUE;
}

void CBCGPGridItem::RemoveAllOptions() {
  if (m_pExtra) m_pExtra->options.clear();
  SetFlags();
}

int CBCGPGridItem::GetOptionCount() const { return m_pExtra ? static_cast<int>(m_pExtra->options.size()) : 0; }

CString CBCGPGridItem::GetOption(int nIndex) const {
  // The range check also guards the pointer: without a block the count is 0, so every index is
  // rejected before m_pExtra is used.
  if (nIndex < 0 || nIndex >= GetOptionCount()) return CString();
  return m_pExtra->options[static_cast<size_t>(nIndex)].first;
}

DWORD_PTR CBCGPGridItem::GetOptionData(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetOptionCount()) return 0;
  return m_pExtra->options[static_cast<size_t>(nIndex)].second;
}

void CBCGPGridItem::SetValidChars(LPCTSTR lpszValidChars) { MakeExtra().validChars = lpszValidChars; }
CString CBCGPGridItem::GetValidChars() const { return m_pExtra ? m_pExtra->validChars : CString(); }

void CBCGPGridItem::SetEditMask(LPCTSTR lpszEditMask, LPCTSTR lpszEditTemplate) {
  Extra& x = MakeExtra();
  x.editMask = lpszEditMask;
  x.editTemplate = lpszEditTemplate;
}

CString CBCGPGridItem::GetEditMask() const { return m_pExtra ? m_pExtra->editMask : CString(); }
CString CBCGPGridItem::GetEditTemplate() const { return m_pExtra ? m_pExtra->editTemplate : CString(); }

// Derives the list flag from the option count and leaves the other flags alone. Code that changes
// the options must call it, since CreateInPlaceEdit picks the editor type by this flag.
void CBCGPGridItem::SetFlags() {
  m_dwFlags &= ~static_cast<DWORD>(FlagHasList);
  if (GetOptionCount() > 0) m_dwFlags |= FlagHasList;
}

// ---- place ------------------------------------------------------------------------------

CBCGPGridCtrl* CBCGPGridItem::GetOwnerList() const { return m_pGridRow ? m_pGridRow->GetOwnerList() : nullptr; }

CBCGPGridItemID CBCGPGridItem::GetGridItemID() const {
  return CBCGPGridItemID(m_pGridRow ? m_pGridRow->GetRowIndex() : -1, m_nIdColumn);
}

// Combines the row's vertical extent with the column's horizontal one. The result is empty when
// there is no grid or the row has no visible area, and callers test for that.
CRect CBCGPGridItem::GetRect() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid) return CRect();
  const CRect row = m_pGridRow->GetRect();
  if (row.IsRectEmpty()) return CRect();
  return grid->GetColumnRect(m_nIdColumn, row.top, row.bottom);
}

// The button exists only while this item is being edited; at other times the rectangle is empty
// and clicks cannot hit it.
CRect CBCGPGridItem::GetButtonRect() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || !(m_dwFlags & FlagHasButton) || !IsInPlaceEditing()) return CRect();
  CRect r = GetRect();
  if (r.IsRectEmpty()) return r;
  // The button sits at the right edge and is limited to the cell. With a cell from 100 to 180 and
  // a button width of 17 it starts at 163; in a column narrower than the button it fills the cell.
  r.left = std::max(r.left, r.right - grid->GetButtonWidth());
  r.bottom -= 1;
  return r;
}

BOOL CBCGPGridItem::IsSelected() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  return grid ? grid->IsItemSelected(GetGridItemID()) : FALSE;
}

BOOL CBCGPGridItem::IsInPlaceEditing() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  return grid && grid->GetEditedItem() == this ? TRUE : FALSE;
}

CWnd* CBCGPGridItem::GetInPlaceWnd() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  return grid && grid->GetEditedItem() == this ? grid->GetInPlaceEditWnd() : nullptr;
}

void CBCGPGridItem::Redraw() {
  if (CBCGPGridCtrl* grid = GetOwnerList()) grid->InvalidateItem(this);
}

// ---- drawing ---------------------------------------------------------------------------------

int CBCGPGridItem::TextMargin() const {
  CBCGPGridCtrl* grid = GetOwnerList();
  return grid ? std::max(2, static_cast<int>(std::lround(4 * grid->GetScale()))) : 4;
}

// Fills the cell and returns the text colour that belongs with that background, so both come from
// one query of the grid. Without a grid it is black on white.
COLORREF CBCGPGridItem::OnFillBackground(CDC* pDC, CRect rect) {
  COLORREF back = RGB(255, 255, 255), text = RGB(0, 0, 0);
  if (CBCGPGridCtrl* grid = GetOwnerList()) grid->GetItemColors(this, back, text);
  pDC->FillSolidRect(&rect, back);
  return text;
}

// Draws in up to three steps: the filter highlight, then the label from the cache if a painter is
// available, else the label through the DC. Each path uses the same alignment, so the text does
// not shift when another path is taken.
void CBCGPGridItem::DrawLabel(CDC* pDC, CRect rect, const CString& label, COLORREF clrText) {
  if (label.IsEmpty()) return;
  const int margin = TextMargin();
  rect.DeflateRect(margin, 0);
  if (rect.Width() <= 0) return;
  CBCGPGridCtrl* grid = GetOwnerList();
  const int align = grid ? grid->GetColumnAlign(m_nIdColumn) : HDF_LEFT;
  pDC->SetTextColor(clrText);
  pDC->SetBkMode(TRANSPARENT);
  const UINT vertical = GetVertAlign();
  // Gives the top left corner for text of the given size. Centred text 40 wide in a rectangle
  // starting at 10 and 100 wide begins at 10 + (100 - 40) / 2 = 40.
  auto place = [&](const CSize& extent) {
    const int x = align == HDF_RIGHT    ? rect.right - extent.cx
                  : align == HDF_CENTER ? rect.left + (rect.Width() - extent.cx) / 2
                                        : rect.left;
    const int y = vertical == DT_VCENTER  ? rect.top + (rect.Height() - extent.cy) / 2
                  : vertical == DT_BOTTOM ? rect.bottom - extent.cy
                                          : rect.top;
    return CPoint(x, y);
  };
  if (m_pExtra && m_pExtra->highlightLength > 0 && grid && m_pExtra->highlightPass == grid->m_pState->filterPass &&
      m_pExtra->highlightStart < label.GetLength()) {
    const CSize whole = pDC->GetTextExtent(label);
    const CPoint at = place(whole);
    // The width of the text before the match gives the mark's offset, and the width of the match
    // its size. The fill comes before the text, which would otherwise be covered.
    const int before = pDC->GetTextExtent(label.Left(m_pExtra->highlightStart)).cx;
    const int marked = pDC->GetTextExtent(label.Mid(m_pExtra->highlightStart, m_pExtra->highlightLength)).cx;
    CRect mark(at.x + before, at.y, at.x + before + marked, at.y + whole.cy);
    // A label wider than the cell can put the match partly or wholly outside it, so the mark is
    // cut to the text area.
    mark.IntersectRect(&mark, &rect);
    pDC->FillSolidRect(&mark, RGB(255, 236, 110));
  }
  // The common cases: a label that fits, laid out once for all repaints, and
  // one cut with an ellipsis, cut once per width.
  const UINT format = loom::bcg::AlignFormat(align) | vertical | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (QPainter* painter = grid ? loom::bcg::SyncedPainter(pDC) : nullptr) {
    CFont* font = pDC->GetCurrentFont();
    if (font && font->Data()) {
      loom::bcg::LabelCache& cache = grid->m_pState->labels;
      const QStaticText& text = cache.Get(font->Data()->font, QStringFromCString(label));
      // The width is rounded up so that a fraction of a pixel still counts: 50.2 needs 51, and in
      // 50 the label is cut rather than overrunning.
      const CSize extent(static_cast<int>(std::ceil(text.size().width())), cache.LineHeight());
      // A line taller than the cell skips the cached paths and goes to DrawText below, which clips
      // it to the rectangle.
      if (extent.cy <= rect.Height()) {
        if (extent.cx <= rect.Width()) {
          const CPoint at = place(extent);
          painter->setFont(font->Data()->font);
          painter->setPen(QColorFromColorRef(clrText));
          // The DC's transparent mode above reaches the painter only with its next shape.
          painter->setBackgroundMode(Qt::TransparentMode);
          painter->drawStaticText(at.x, at.y, text);
          return;
        }
        if (loom::bcg::DrawCutLine(pDC, cache, label, rect, format)) return;
      }
    }
  }
  // Otherwise through the DC: placed by its extent when it fits, cut with an ellipsis when not.
  const CSize extent = pDC->GetTextExtent(label);
  if (extent.cx <= rect.Width() && extent.cy <= rect.Height()) {
    const CPoint at = place(extent);
    pDC->TextOut(at.x, at.y, label);
    return;
  }
  pDC->DrawText(label, &rect, format);
}

BOOL CBCGPGridItem::IsLabelCut(CDC* pDC, CRect rect) {
  const CString label = GetLabel();
  // Takes off the margin on both sides, as DrawLabel does. In a cell 100 wide with margin 4, a
  // label of 92 fits and one of 93 is cut.
  return !label.IsEmpty() && pDC->GetTextExtent(label).cx > rect.Width() - 2 * TextMargin() ? TRUE : FALSE;
}

void CBCGPGridItem::OnDrawValue(CDC* pDC, CRect rect) {
  const COLORREF text = OnFillBackground(pDC, rect);
  DrawLabel(pDC, rect, GetLabel(), text);
}

// Draws just the bottom and right lines; the left and top ones come from the neighbouring cells.
// OnGetBorders reports the same widths, so the two must be changed together. The -1 is there
// because a rectangle's right and bottom lie just outside it.
void CBCGPGridItem::OnDrawBorders(CDC* pDC, CRect rect) {
  CBCGPGridCtrl* grid = GetOwnerList();
  const COLORREF line = grid ? grid->GetGridColor(CBCGPGridCtrl::GridColor::Line) : RGB(208, 215, 229);
  loom::bcg::FillFast(pDC, rect.left, rect.bottom - 1, rect.Width(), 1, line);
  loom::bcg::FillFast(pDC, rect.right - 1, rect.top, 1, rect.Height(), line);
}

void CBCGPGridItem::OnDrawButton(CDC* pDC, CRect rectButton) {
  pDC->FillSolidRect(&rectButton, RGB(240, 240, 240));
  pDC->Draw3dRect(&rectButton, RGB(255, 255, 255), RGB(160, 160, 160));
  const CPoint c = rectButton.CenterPoint();
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* old = pDC->SelectObject(&pen);
  if (m_dwFlags & FlagHasList) {
    // LineTo leaves out its end point, so the four rows are 7, 5, 3 and 1 pixels wide and narrow
    // to a tip.
    for (int i = 0; i < 4; ++i) {  // a small down arrow
      pDC->MoveTo(c.x - 3 + i, c.y - 1 + i);
      pDC->LineTo(c.x + 4 - i, c.y - 1 + i);
    }
  } else {
    for (int dx : {-4, 0, 4}) pDC->FillSolidRect(c.x + dx - 1, c.y, 2, 2, RGB(0, 0, 0));  // "..."
  }
  // The old pen goes back before the local one is destroyed, since a pen must not be deleted while
  // selected into a DC.
  pDC->SelectObject(old);
}

void CBCGPGridItem::OnGetBorders(CRect& rect) { rect.SetRect(0, 0, 1, 1); }

void CBCGPGridItem::OnPosSizeChanged(CRect rectOld) { (void)rectOld; }

// ---- input ---------------------------------------------------------------------------------------

BOOL CBCGPGridItem::OnClickValue(UINT uiMsg, CPoint point) {
  if (uiMsg != WM_LBUTTONDOWN) return FALSE;
  const CRect button = GetButtonRect();
  if (!button.IsRectEmpty() && button.PtInRect(point)) {
    DoClickButton(point);
    return TRUE;
  }
  return FALSE;
}

BOOL CBCGPGridItem::OnDblClick(CPoint point) {
  (void)point;
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || !IsInPlaceEditing() || GetOptionCount() < 2) return FALSE;
  // With the list's editor open a double click steps to the next option.
  const CString text = GetEditText();
  // Text that matches no option leaves this at 0, so the step goes to the first option. From the
  // last of three, (2 + 1) % 3 wraps to 0 as well.
  int next = 0;
  for (int i = 0; i < GetOptionCount(); ++i)
    if (GetOption(i) == text) next = (i + 1) % GetOptionCount();
  SetEditText(GetOption(next));
  // Commits the new option at once; the editor stays open, so further double clicks keep stepping.
  OnUpdateValue();
  return TRUE;
}

BOOL CBCGPGridItem::OnSetCursor() const { return FALSE; }

BOOL CBCGPGridItem::HasButton() const { return (m_dwFlags & (FlagHasList | FlagHasButton)) ? TRUE : FALSE; }

// Starts an edit from a key typed on a cell that is not yet being edited, and passes that first
// character on, as the editor did not exist when the key arrived. FALSE means that no edit was
// begun.
BOOL CBCGPGridItem::PushChar(UINT nChar) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid || !grid->CanEditItem(this)) return FALSE;
  if (IsInPlaceEditing()) return FALSE;  // the editor takes its own keys
  if (!grid->BeginEdit(this, nullptr, BeginEdit_Char)) return FALSE;
  const CString typed(static_cast<char16_t>(nChar));
  CWnd* editor = GetInPlaceWnd();
  if (!editor) return TRUE;
  // A read-only list has no text field to type into, so the letter chooses an entry, ignoring
  // case. This moves the combo's selection; the item's value is not set here. Without a match the
  // selection stays.
  if (auto* combo = dynamic_cast<CComboBox*>(editor); combo && IsReadOnly()) {
    // A pick list: the first option starting with the letter.
    for (int i = 0; i < GetOptionCount(); ++i) {
      if (GetOption(i).Left(1).CompareNoCase(typed) == 0) {
        combo->SetCurSel(i);
        break;
      }
    }
    return TRUE;
  }
  // An empty cell is simply replaced; for a filled one the grid decides. Typing 3 on "12" gives
  // "3" when replacing and "123" when appending.
  const BOOL replace = GetLabel().IsEmpty() || grid->OnQueryReplaceNonEmptyItem(this);
  SetEditText(replace ? typed : GetEditText() + typed);
  if (auto* edit = dynamic_cast<CEdit*>(editor)) {
    // The caret goes to the end with nothing selected, so the next key follows the first one
    // instead of overwriting it.
    const int end = edit->GetWindowTextLength();
    edit->SetSel(end, end);
  } else if (auto* qcombo = qobject_cast<QComboBox*>(editor->GetWidget()); qcombo && qcombo->lineEdit()) {
    qcombo->lineEdit()->end(false);
  }
  return TRUE;
}

// ---- editing --------------------------------------------------------------------------------------

CString CBCGPGridItem::GetEditText() const {
  CWnd* editor = GetInPlaceWnd();
  if (!editor) return const_cast<CBCGPGridItem*>(this)->GetLabel();
  CString text;
  editor->GetWindowText(text);
  return text;
}

void CBCGPGridItem::SetEditText(const CString& text) {
  CWnd* editor = GetInPlaceWnd();
  if (!editor) return;
  if (auto* combo = dynamic_cast<CComboBox*>(editor)) {
    // The matching entry is selected first, then the text is written, so an editable combo also
    // accepts text outside its list. A pick list ignores such text and keeps its selection.
    const int index = combo->FindStringExact(-1, text.GetString());
    if (index >= 0) combo->SetCurSel(index);
    if (auto* q = qobject_cast<QComboBox*>(combo->GetWidget()); q && q->isEditable())
      q->setEditText(QStringFromCString(text));
    return;
  }
  editor->SetWindowText(text.GetString());
}

// Opens the editor over the whole merged area. FALSE means that there is no grid, no visible area
// or no window could be created, and in these cases nothing has been attached.
BOOL CBCGPGridItem::OnEdit(LPPOINT lptClick) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid) return FALSE;
  CRect rect = GetMergedRect();
  if (rect.IsRectEmpty()) return FALSE;
  // One pixel less on the right and bottom keeps the grid lines visible; a button, if there is
  // one, also gets its width left free.
  rect.right -= 1;
  rect.bottom -= 1;
  if (m_dwFlags & FlagHasButton) rect.right = std::max(rect.left, rect.right - grid->GetButtonWidth());
  BOOL bDefaultFormat = FALSE;
  CWnd* editor = CreateInPlaceEdit(rect, bDefaultFormat);
  if (!editor) return FALSE;
  // The grid must know the editor before the steps below: GetButtonRect stays empty until the grid
  // reports this item as the edited one.
  grid->AttachEditor(this, editor);
  if (auto* edit = dynamic_cast<CEdit*>(editor)) {
    const DWORD mode = grid->OnInplaceEditSetSel(this, grid->GetBeginEditReason());
    const int end = edit->GetWindowTextLength();
    // Selecting all takes precedence over placing the caret at the start; with neither bit the
    // caret goes to the end.
    if (mode & SelMode_SelectAll)
      edit->SetSel(0, -1);
    else if (mode & SelMode_CaretStart)
      edit->SetSel(0, 0);
    else
      edit->SetSel(end, end);
  }
  // The click that opened the editor may lie where the button now appears. Passing it on lets one
  // click both open the editor and press the button.
  if (lptClick) {
    const CRect button = GetButtonRect();
    if (!button.IsRectEmpty() && button.PtInRect(*lptClick)) DoClickButton(*lptClick);
  }
  return TRUE;
}

// Builds a combo box for an item with options, otherwise an edit box, and fills it with the label.
// The window is not yet attached to the grid here, so GetInPlaceWnd cannot be used to reach it.
// Returns null on failure, with nothing left allocated by this code.
CWnd* CBCGPGridItem::CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) {
  CBCGPGridCtrl* grid = GetOwnerList();
  if (!grid) return nullptr;
  bDefaultFormat = TRUE;
  const CString label = GetLabel();
  if (m_dwFlags & FlagHasList) {
    CComboBox* combo = CreateCombo(grid, rectEdit);
    if (!combo) return nullptr;
    // OnAddComboBoxItem finds its target through this pointer, as the combo is not attached yet.
    // It is reset afterwards, so a later call returns -1 instead of adding to the list.
    grid->m_pState->filling = combo;
    for (int i = 0; i < GetOptionCount(); ++i) OnAddComboBoxItem(GetOption(i), GetOptionData(i));
    grid->m_pState->filling = nullptr;
    const int index = combo->FindStringExact(-1, label.GetString());
    if (index >= 0) combo->SetCurSel(index);
    // An editable combo shows the label even when it is not among the options.
    if (auto* q = qobject_cast<QComboBox*>(combo->GetWidget()); q && q->isEditable())
      q->setEditText(QStringFromCString(label));
    return combo;
  }
  CEdit* edit = NewInPlaceEdit();
  if (!edit) return nullptr;
  const int align = grid->GetColumnAlign(m_nIdColumn);
  DWORD style = WS_CHILD | ES_AUTOHSCROLL;
  if (IsReadOnly()) style |= ES_READONLY;
  if (align == HDF_CENTER) style |= ES_CENTER;
  if (align == HDF_RIGHT) style |= ES_RIGHT;
  if (!edit->Create(style, rectEdit, grid, kInPlaceEditId)) {
    delete edit;
    return nullptr;
  }
  edit->SetWindowText(label.GetString());
  if (auto* line = qobject_cast<QLineEdit*>(edit->GetWidget())) {
    line->setFrame(false);
    const CString valid = GetValidChars();
    if (!valid.IsEmpty()) {
      // Escaping makes each character literal inside the brackets: "0-9" permits the characters 0,
      // - and 9, not a range of digits. The star lets the field be empty, and the line edit owns
      // the validator and deletes it.
      const QString chars = QRegularExpression::escape(QStringFromCString(valid));
      line->setValidator(new QRegularExpressionValidator(
          QRegularExpression(QStringLiteral("[") + chars + QStringLiteral("]*")), line));
    }
  }
  return edit;
}

CEdit* CBCGPGridItem::NewInPlaceEdit() { return new CEdit; }

CComboBox* CBCGPGridItem::CreateCombo(CWnd* pWndParent, CRect rect) {
  auto* combo = new CComboBox;
  // Read-only here means that the user may pick an option but not type one, which PushChar relies
  // on.
  const DWORD style = WS_CHILD | WS_VSCROLL | (IsReadOnly() ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
  if (!combo->Create(style, rect, pWndParent, kInPlaceEditId)) {
    delete combo;
    return nullptr;
  }
  // The list: at least five entries high, entries as high as rows, never narrower than the cell.
  combo->SetMinVisibleItems(5);
  if (CBCGPGridCtrl* grid = GetOwnerList()) combo->SetItemHeight(0, static_cast<UINT>(grid->GetRowHeight()));
  combo->SetDroppedWidth(static_cast<UINT>(rect.Width()));
  return combo;
}

int CBCGPGridItem::OnAddComboBoxItem(const CString& strItem, DWORD_PTR dwData) {
  CBCGPGridCtrl* grid = GetOwnerList();
  CComboBox* combo = grid ? grid->m_pState->filling : nullptr;
  if (!combo) return -1;
  const int index = combo->AddString(strItem.GetString());
  if (dwData) combo->SetItemData(index, dwData);
  return index;
}

void CBCGPGridItem::OnSelectCombo() {
  auto* combo = dynamic_cast<CComboBox*>(GetInPlaceWnd());
  if (!combo) return;
  const int index = combo->GetCurSel();
  if (index < 0) return;
  CString text;
  combo->GetLBText(index, text);
  // The chosen entry is put into the editor first, because OnUpdateValue reads the text back from
  // there.
  SetEditText(text);
  OnUpdateValue();
}

void CBCGPGridItem::DoClickButton(CPoint point) { OnClickButton(point); }

void CBCGPGridItem::OnClickButton(CPoint point) {
  (void)point;
  if (auto* combo = dynamic_cast<CComboBox*>(GetInPlaceWnd())) combo->ShowDropDown(TRUE);
}

// Commits the editor's text. FALSE means that it could not be converted; the old value remains and
// the editor is left open. With no edit under way there is nothing to commit and the result is
// TRUE.
BOOL CBCGPGridItem::OnUpdateValue() {
  if (!IsInPlaceEditing()) return TRUE;
  const CString text = GetEditText();
  // Untouched text must not be converted back, as formatting may have dropped digits: 1.23456
  // shown as "1.23" would become 1.23.
  if (text == FormatItem()) return TRUE;
  const _variant_t before = m_varValue;
  if (!TextToVar(text)) return FALSE;
  // Different text can still mean the same value: "007" typed over a whole number 7 is accepted
  // without a change notice.
  if (before != m_varValue) SetItemChanged();
  return TRUE;
}

// Closes the editor if it belongs to this item. The text is not committed here; that is the work
// of OnUpdateValue.
BOOL CBCGPGridItem::OnEndEdit() {
  if (CBCGPGridCtrl* grid = GetOwnerList(); grid && grid->GetEditedItem() == this) grid->CloseEditor();
  return TRUE;
}

// Stores the type number, then the value as text, so a VT_I4 of 5 is written as 3 and "5". Reading
// must keep this order and uses the type to turn the text back into the original kind of value.
// Colours, options, masks and flags are not part of the stored data.
void CBCGPGridItem::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<int>(m_varValue.vt);
    ar.WriteString(loom::bcg::VariantToText(m_varValue));
  } else {
    int vt = 0;
    CString text;
    ar >> vt;
    ar.ReadString(text);
    _variant_t v(text);
    if (vt != VT_BSTR) v.ChangeType(static_cast<VARTYPE>(vt));
    m_varValue = v;
  }
}
