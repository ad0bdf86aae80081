/*
 * Shows a filtered list of suggestions in a pop-up laid over a combo and returns the chosen or
 * typed text through callbacks. ShowForEdit filters the items, picks a side of the combo and sizes
 * the window; later edits and input-method messages refilter through ShowCandidates, keeping that
 * side. Two flags hold this together: m_bSettingText mutes the handlers while the code itself
 * changes a control, and m_bWrittenBack limits the hand-over to one per showing. List rows are
 * filtered positions, so they must not be used as indexes into m_items.
 */
#include "PinYinComboBoxDlg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "DialogTemplate.h"
#include "Ime.h"
#include "MouseTracking.h"
#include "Pinyin.h"
#include "VisualTheme.h"

namespace {

constexpr COLORREF kSelectedBack = RGB(21, 123, 225);
constexpr COLORREF kHotBack = RGB(51, 153, 255);

// Weighs the channels by perceived brightness and switches at 128: pure blue gives about 29 and
// gets white text, pure yellow about 226 and gets black.
COLORREF ReadableTextOn(COLORREF back) {
  const double luminance = 0.299 * GetRValue(back) + 0.587 * GetGValue(back) + 0.114 * GetBValue(back);
  return luminance <= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

// An empty prefix fits every text, which is how opening by the button offers all items.
bool BeginsWith(const CString& text, const CString& prefix) {
  return text.GetLength() >= prefix.GetLength() && text.Left(prefix.GetLength()) == prefix;
}

// The × of a 12 × 12 button: two strokes two pixels thick.
void DrawCross(CDC* pDC, const CRect& box, COLORREF colour) {
  // At i = 1 the strokes cover columns 1-2 and 9-10, and at i = 5 both cover 5-6, where they
  // cross.
  for (int i = 1; i < 11; ++i) {
    pDC->FillSolidRect(box.left + i, box.top + i, 2, 1, colour);
    pDC->FillSolidRect(box.left + 10 - i, box.top + i, 2, 1, colour);
  }
}

loom::ui::DialogTemplate DropDownTemplate() {
  namespace ui = loom::ui;
  ui::DialogTemplate t;
  t.style = WS_POPUP | WS_SYSMENU | DS_SETFONT | DS_FIXEDSYS;
  // These sizes, in dialog units, are only starting values; ShowForEdit moves the window and both
  // controls to fit the combo in pixels.
  t.cx = 275;
  t.cy = 170;
  t.fontFace = u"MS Shell Dlg";
  t.fontPoints = 8;
  t.controls = {ui::Control(u"", IDC_PINYIN_EDIT, ui::ControlClass::Edit, WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0,
                            229, 14, WS_EX_TRANSPARENT),
                ui::Control(u"", IDC_PINYIN_LIST, ui::ControlClass::ListBox,
                            WS_VISIBLE | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOTIFY | LBS_SORT |
                                LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
                            0, 15, 275, 136)};
  return t;
}

}  // namespace

// Prefers below, then above, then the roomier side with fewer rows. With a combo from 100 to 120,
// a screen height of 250 and 20 items of at most 20 rows, h is 385 and fits neither way; 130
// pixels below beat 100 above, so (130 - 2) / 18 gives 7 rows downwards.
PinYinDropPlace PlacePinYinDropDown(const RECT& rc, int nItems, int nMaxRows, int nScreenHeight) {
  PinYinDropPlace place{FALSE, nMaxRows};
  const int n = std::min(nItems, nMaxRows);
  // The same sum as the window height in ShowForEdit: the rows, the combo itself and 5 extra
  // pixels. The two must stay in step, or a list judged to fit would run off the screen.
  const int h = n * kPinYinRowHeight + (rc.bottom - rc.top) + 5;
  if (n == 0 || rc.top + h <= nScreenHeight) return place;
  if (rc.bottom - h >= 0) {
    place.bDropUp = TRUE;
    return place;
  }
  if (rc.top <= nScreenHeight - rc.bottom) {
    place.nRowsFit = std::min(nMaxRows, (nScreenHeight - rc.bottom - 2) / kPinYinRowHeight);
  } else {
    place.bDropUp = TRUE;
    place.nRowsFit = std::min(nMaxRows, (rc.top - 2) / kPinYinRowHeight);
  }
  return place;
}

// ---- the list ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPinYinComboBoxList, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CPinYinComboBoxList::CPinYinComboBoxList()
    : m_clrBack(loom::ui::GetThemeColour(loom::ui::ThemeColour::ControlBack)), m_clrText(ReadableTextOn(m_clrBack)) {}
CPinYinComboBoxList::~CPinYinComboBoxList() = default;

// For a row 18 high that ends at x = 200, the button spans x 186 to 198 and starts 3 below the
// row's top. An index without a row gives an empty rectangle. DrawItem computes the same box, so a
// change to one needs the other.
CRect CPinYinComboBoxList::GetDeleteButtonRect(int nIndex) const {
  CRect item;
  if (GetItemRect(nIndex, &item) == LB_ERR) return CRect();
  const int top = item.top + (item.Height() - 12) / 2;
  return CRect(item.right - 14, top, item.right - 2, top + 12);
}

void CPinYinComboBoxList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // Windows passes -1 as the item when an empty list box is drawn, for instance for its focus, and
  // there is no text to fetch then.
  if (!lpDrawItemStruct || lpDrawItemStruct->itemID == static_cast<UINT>(-1)) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const int index = static_cast<int>(lpDrawItemStruct->itemID);
  CRect rect(lpDrawItemStruct->rcItem);
  const bool hot = index == m_nHotItem;
  const COLORREF back = (lpDrawItemStruct->itemState & ODS_SELECTED) ? kSelectedBack : hot ? kHotBack : m_clrBack;
  pDC->FillSolidRect(&rect, back);
  CString text;
  GetText(index, text);
  CRect textRect = rect;
  // The button's strip is kept free on every row, so text does not reflow when the mouse makes a
  // row hot.
  textRect.right -= 14;
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(m_clrText);
  pDC->DrawText(text, &textRect, DT_SINGLELINE | DT_VCENTER | DT_WORD_ELLIPSIS);
  if (hot) {
    const CRect box(rect.right - 14, rect.top + (rect.Height() - 12) / 2, rect.right - 2,
                    rect.top + (rect.Height() - 12) / 2 + 12);
    DrawCross(pDC, box, m_bOverButton ? RGB(255, 0, 0) : RGB(128, 128, 128));
  }
}

// Nothing to measure: the rows have one fixed height, set through SetItemHeight in the drop-down's
// OnInitDialog.
void CPinYinComboBoxList::MeasureItem(LPMEASUREITEMSTRUCT) {}

// Repaints as little as possible, since it runs on each mouse move: nothing when the state is the
// same, just the button when only its colour changes, and the old and new rows when the mouse
// changes rows.
void CPinYinComboBoxList::SetHotItem(int nIndex, BOOL bOverButton, const CRect& rcButton) {
  if (nIndex == m_nHotItem) {
    if (bOverButton == m_bOverButton) return;
    m_bOverButton = bOverButton;
    InvalidateRect(&rcButton, FALSE);
    return;
  }
  CRect old;
  if (m_nHotItem >= 0 && GetItemRect(m_nHotItem, &old) != LB_ERR) InvalidateRect(&old, FALSE);
  m_nHotItem = nIndex;
  m_bOverButton = bOverButton;
  CRect now;
  if (GetItemRect(nIndex, &now) != LB_ERR) InvalidateRect(&now, FALSE);
}

void CPinYinComboBoxList::ClearHotItem() {
  // -2 stands for no hot row, and returning here avoids repainting on each move over empty space.
  if (m_nHotItem == -2) return;
  CRect old;
  if (GetItemRect(m_nHotItem, &old) != LB_ERR) InvalidateRect(&old, FALSE);
  m_nHotItem = -2;
  m_bOverButton = FALSE;
}

void CPinYinComboBoxList::OnMouseMove(UINT nFlags, CPoint point) {
  // Windows drops a leave request once it has fired, so tracking is requested on the first move
  // and again only after OnMouseLeave has set the flag back.
  if (m_bTrackMouse) {
    TrackMouseMoves(*this);  // moves without a button, and the leave notice
    m_bTrackMouse = FALSE;
  }
  BOOL outside = TRUE;
  const int index = static_cast<int>(ItemFromPoint(point, outside));
  if (!outside && index >= 0 && index < GetCount()) {
    CRect button = GetDeleteButtonRect(index);
    CRect grown = button;
    // The active area is 16 × 16, two pixels more on each side than the drawn cross; OnLButtonDown
    // must use the same margin, so that a red cross and a working click go together.
    grown.InflateRect(2, 2);
    SetHotItem(index, grown.PtInRect(point), button);
  } else {
    ClearHotItem();
  }
  CListBox::OnMouseMove(nFlags, point);
}

void CPinYinComboBoxList::OnMouseLeave() {
  m_bTrackMouse = TRUE;
  ClearHotItem();
}

void CPinYinComboBoxList::OnLButtonDown(UINT nFlags, CPoint point) {
  // Only the hot row can have its button pressed, because that is the only row showing one.
  if (m_nHotItem >= 0) {
    CRect grown = GetDeleteButtonRect(m_nHotItem);
    grown.InflateRect(2, 2);
    if (grown.PtInRect(point)) {
      if (m_onDeleteItem) m_onDeleteItem(m_nHotItem);
      return;  // no selection, no pick
    }
  }
  CListBox::OnLButtonDown(nFlags, point);
}

// ---- the edit ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyMFCEditBrowseCtrl, CMFCEditBrowseCtrl)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

HBRUSH CMyMFCEditBrowseCtrl::CtlColor(CDC*, UINT) {
  CClientDC dc(this);
  CRect client;
  GetClientRect(&client);
  client.InflateRect(1, 1);
  dc.Draw3dRect(&client, RGB(255, 255, 255), RGB(255, 255, 255));
  client.InflateRect(1, 1);
  dc.Draw3dRect(&client, RGB(171, 193, 222), RGB(171, 193, 222));
  return nullptr;
}

// The notice is posted, not sent, so the drop-down reads the composition after the edit has
// processed the message. Its notification code of 0 sends it to the ON_COMMAND handlers, while a
// real text change of the same control id arrives as EN_CHANGE.
LRESULT CMyMFCEditBrowseCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent(); parent && (message == WM_IME_ENDCOMPOSITION || message == WM_IME_COMPOSITION))
    parent->PostMessage(WM_COMMAND, MAKEWPARAM(message == WM_IME_ENDCOMPOSITION ? IDC_PINYIN_EDIT : IDC_PINYIN_IME, 0),
                        0);
  return CMFCEditBrowseCtrl::WindowProc(message, wParam, lParam);
}

// ---- the drop-down ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPinYinComboBoxDlg, CDialogEx)
  ON_WM_ACTIVATE()
  ON_LBN_SELCHANGE(IDC_PINYIN_LIST, &CPinYinComboBoxDlg::OnListSelChange)
  ON_EN_CHANGE(IDC_PINYIN_EDIT, &CPinYinComboBoxDlg::OnEditChange)
  ON_COMMAND(IDC_PINYIN_EDIT, &CPinYinComboBoxDlg::OnImeEndComposition)
  ON_COMMAND(IDC_PINYIN_IME, &CPinYinComboBoxDlg::OnImeComposition)
END_MESSAGE_MAP()

CPinYinComboBoxDlg::CPinYinComboBoxDlg() = default;
// The window is destroyed while the list, edit and fonts still exist as members.
CPinYinComboBoxDlg::~CPinYinComboBoxDlg() {
  if (GetSafeHwnd()) DestroyWindow();
}

// Both pinyin keys are computed here once, so filtering on each keystroke mostly compares
// prefixes. Duplicates are not checked for.
void CPinYinComboBoxDlg::AddItem(const CString& text) {
  m_items.push_back({text, GetFullPinyin(text), GetPinyinInitialsOnly(text)});
}

void CPinYinComboBoxDlg::GetItemText(int nIndex, CString& text) const {
  if (nIndex >= 0 && nIndex < GetItemCount()) text = m_items[static_cast<size_t>(nIndex)].cText;
}

// Finds the first item equal to the current text and gives its successor. The last item stays
// where it is, a text that is not an item leads to the first one, and an empty list returns the
// text unchanged.
void CPinYinComboBoxDlg::GetNextItemText(const CString& current, CString& text) const {
  text = current;
  if (m_items.empty()) return;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].cText != current) continue;
    if (i + 1 < m_items.size()) text = m_items[i + 1].cText;
    return;
  }
  text = m_items.front().cText;
}

// The mirror of GetNextItemText: it searches from the end, stops at the first item without
// wrapping, and takes an unknown text to the last item.
void CPinYinComboBoxDlg::GetPrevItemText(const CString& current, CString& text) const {
  text = current;
  if (m_items.empty()) return;
  for (size_t i = m_items.size(); i-- > 0;) {
    if (m_items[i].cText != current) continue;
    if (i > 0) text = m_items[i - 1].cText;
    return;
  }
  text = m_items.back().cText;
}

// The text itself is compared case-sensitively as typed, while the pinyin keys are compared with
// the lower-cased input. Matches are appended to out, which is not cleared.
void CPinYinComboBoxDlg::FilterItemsPlain(const CString& typed, const std::vector<PinYinDropItem>& items,
                                          std::vector<CString>& out) {
  CString lower = typed;
  lower.MakeLower();
  for (const PinYinDropItem& item : items) {
    if (BeginsWith(item.cText, typed) || BeginsWith(item.cFullPinyin, lower) || BeginsWith(item.cInitials, lower))
      out.push_back(item.cText);
  }
}

// Matches committed text followed by a reading still in composition. With 中 typed and guo being
// composed, the combined 中guo begins neither 中国 nor its keys; but the text begins with 中, and once
// the 5 letters of zhong are skipped in the key zhongguo, the rest begins with guo, so the item is
// offered.
void CPinYinComboBoxDlg::FilterItems(const CString& typed, const CString& reading,
                                     const std::vector<PinYinDropItem>& items, std::vector<CString>& out) {
  const CString both = typed + reading;
  CString lower = both;
  lower.MakeLower();
  const int fullLength = GetFullPinyin(typed).GetLength();
  const int initialsLength = GetPinyinInitialsOnly(typed).GetLength();
  for (const PinYinDropItem& item : items) {
    bool match =
        BeginsWith(item.cText, both) || BeginsWith(item.cFullPinyin, lower) || BeginsWith(item.cInitials, lower);
    // Skipping the length of the typed part's keys only makes sense when the item starts with that
    // same typed text, hence this condition.
    if (!match && !typed.IsEmpty() && !reading.IsEmpty() && BeginsWith(item.cText, typed)) {
      match = BeginsWith(item.cFullPinyin.Mid(fullLength), reading) ||
              BeginsWith(item.cInitials.Mid(initialsLength), reading);
    }
    if (match) out.push_back(item.cText);
  }
}

HBITMAP CPinYinComboBoxDlg::GetDropArrowBitmap() {
  // Built once on first call and shared by the buttons, so controls are given the handle with
  // FALSE and must not delete it.
  static const std::unique_ptr<CBitmap> bitmap = [] {
    constexpr int kWidth = 18, kHeight = 22;
    std::vector<DWORD> bits(kWidth * kHeight, 0x00FFFFFF);
    // Rows 10 to 14 from the top: 10, 8, 6, 4, 2 pixels wide, centred between columns 6 and 15.
    for (int r = 0; r < 5; ++r) {
      // Counted from zero, r = 0 blackens columns 5 to 14 of row 9, and r = 4 columns 9 and 10 of
      // row 13.
      const int width = 10 - 2 * r;
      const int left = 5 + (10 - width) / 2;
      for (int c = left; c < left + width; ++c) bits[static_cast<size_t>((9 + r) * kWidth + c)] = 0;
    }
    auto made = std::make_unique<CBitmap>();
    made->CreateBitmap(kWidth, kHeight, 1, 32, bits.data());
    return made;
  }();
  return static_cast<HBITMAP>(*bitmap);
}

int CPinYinComboBoxDlg::CreateDropDownWindow(CWnd* pParent) {
  if (GetSafeHwnd()) return 0;
  return CreateIndirect(DropDownTemplate(), pParent) ? 1 : 0;
}

void CPinYinComboBoxDlg::DoDataExchange(CDataExchange* pDX) {
  CDialogEx::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PINYIN_LIST, m_list);
  DDX_Control(pDX, IDC_PINYIN_EDIT, m_edit);
}

BOOL CPinYinComboBoxDlg::OnInitDialog() {
  // The base call runs the data exchange that attaches m_list and m_edit to their windows, so it
  // must come before anything that uses them.
  CDialogEx::OnInitDialog();
  m_bSettingText = FALSE;
  // Nothing has been shown yet, so a deactivation before the first ShowForEdit must not write an
  // empty text into the combo.
  m_bWrittenBack = TRUE;
  m_edit.m_onBrowse = [this] { CommitAndHide(); };
  m_list.SetItemHeight(0, kPinYinRowHeight);
  m_fontList.CreateFont(12, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  m_list.SetFont(&m_fontList);
  m_list.m_onDeleteItem = [this](int index) { OnDeleteItem(index); };
  if (m_fontEdit.GetSafeHandle()) m_edit.SetFont(&m_fontEdit);
  ShowWindow(SW_HIDE);
  return TRUE;
}

// Asks for the length first, then for the characters. Lengths are in bytes: zhong'guo reports 18,
// which makes 9 UTF-16 units. No composition gives an empty string.
CString CPinYinComboBoxDlg::GetImeText() {
  const HWND edit = m_edit.GetSafeHwnd();
  HIMC context = ImmGetContext(edit);
  CString text;
  const LONG bytes = ImmGetCompositionStringW(context, GCS_COMPSTR, nullptr, 0);
  if (bytes > 0) {
    std::u16string buffer(static_cast<size_t>(bytes) / 2 + 1, u'\0');
    const LONG read = ImmGetCompositionStringW(context, GCS_COMPSTR, buffer.data(), static_cast<DWORD>(bytes));
    if (read != IMM_ERROR_NODATA && read != IMM_ERROR_GENERAL) {
      buffer.resize(static_cast<size_t>(read) / 2);
      text = CString(buffer);
      // Input methods may separate syllables with apostrophes; dropping them lets zhong'guo
      // compare as zhongguo.
      text.Remove(u'\'');
      text.Trim();
    }
  }
  ImmReleaseContext(edit, context);
  return text;
}

void CPinYinComboBoxDlg::FillList(const std::vector<CString>& texts) {
  m_bSettingText = TRUE;
  m_list.ResetContent();
  // InsertString at -1 appends without sorting, whereas AddString would follow the list's LBS_SORT
  // style and lose the items' own order.
  for (const CString& text : texts) m_list.InsertString(-1, text);
  m_bSettingText = FALSE;
}

void CPinYinComboBoxDlg::SetEditText(const CString& text, int nStart, int nEnd) {
  m_bSettingText = TRUE;
  m_edit.SetWindowText(text);
  m_edit.SetSel(nStart, nEnd);
  m_bSettingText = FALSE;
}

// The reading counts only when the caret stands at the end of the text, since FilterItems joins it
// on there; elsewhere the text alone filters. Without candidates it returns 0 before touching the
// window or the flags.
int CPinYinComboBoxDlg::ShowForEdit(const RECT& rc, const CString& text, int nSelStart, int nSelEnd, BOOL bByTyping) {
  std::vector<CString> candidates;
  if (bByTyping) {
    CString reading = GetImeText();
    reading.MakeLower();
    if (nSelStart == nSelEnd && nSelEnd == text.GetLength())
      FilterItems(text, reading, m_items, candidates);
    else
      FilterItemsPlain(text, m_items, candidates);
  } else {
    FilterItemsPlain(CString(), m_items, candidates);
  }
  if (candidates.empty()) return 0;
  // Arms WriteBack for this showing.
  m_bWrittenBack = FALSE;
  m_rcCombo = rc;
  FillList(candidates);
  // FindStringExact ignores case, so the highlighted row may differ from the text in case.
  const int exact = m_list.FindStringExact(-1, text);
  if (exact >= 0) Select(exact);
  // The side is chosen for all items, not just the current candidates, because the list can grow
  // back to them when the user deletes characters.
  const PinYinDropPlace place = PlacePinYinDropDown(rc, GetItemCount(), m_nMaxRows, GetSystemMetrics(SM_CYSCREEN));
  m_nRowsFit = place.nRowsFit;
  m_bDropUp = place.bDropUp;
  const int k = std::min(m_list.GetCount(), m_nRowsFit);
  // With 3 rows and a combo 22 high, the window is 54 + 22 + 5 = 81 high and the list 58.
  const int height = k >= 1 ? k * kPinYinRowHeight + ComboHeight() + 5 : ComboHeight();
  SetEditText(text, nSelStart, nSelEnd);
  m_edit.EnableBrowseButton(TRUE, u"...");
  m_edit.SetBrowseButtonImage(GetDropArrowBitmap(), FALSE);
  const int listHeight = k * kPinYinRowHeight + 4;
  if (!m_bDropUp) {
    m_edit.MoveWindow(0, 0, ComboWidth(), ComboHeight());
    m_list.MoveWindow(0, ComboHeight(), ComboWidth(), listHeight);
    SetWindowPos(nullptr, rc.left, rc.top, ComboWidth(), height, SWP_NOACTIVATE);
  } else {
    // The edit must stay exactly over the combo when the list opens upwards. With the combo's
    // bottom at 520, a height of 22 and a window height of 81, the window starts at 439 and the
    // edit 59 below that, at 498.
    m_edit.MoveWindow(0, height - ComboHeight(), ComboWidth(), ComboHeight());
    m_list.MoveWindow(0, 0, ComboWidth(), listHeight);
    SetWindowPos(nullptr, rc.left, rc.bottom - height, ComboWidth(), height, SWP_NOACTIVATE);
  }
  m_edit.SetFocus();
  Invalidate();
  return static_cast<int>(candidates.size());
}

// Resizes for a new set of texts while keeping the side and row limit found by ShowForEdit, so the
// pop-up does not jump while typing. With no texts it shrinks to the edit alone. Opening upwards,
// the window's top moves with its height, so the edit is placed again to stay over the combo.
void CPinYinComboBoxDlg::ShowCandidates(const std::vector<CString>& texts) {
  FillList(texts);
  const int k = std::min(static_cast<int>(texts.size()), m_nRowsFit);
  const int height = k >= 1 ? k * kPinYinRowHeight + ComboHeight() + 5 : ComboHeight();
  if (!m_bDropUp) {
    SetWindowPos(nullptr, 0, 0, ComboWidth(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const int top = k == 0 ? m_rcCombo.top : m_rcCombo.bottom - height;
    SetWindowPos(nullptr, m_rcCombo.left, top, ComboWidth(), height, SWP_NOACTIVATE);
    m_edit.MoveWindow(0, height - ComboHeight(), ComboWidth(), ComboHeight());
  }
  m_list.MoveWindow(0, m_bDropUp ? 0 : ComboHeight(), ComboWidth(), k * kPinYinRowHeight + 4);
  Invalidate();
}

void CPinYinComboBoxDlg::OnEditChange() {
  // Text placed by SetEditText must not refilter the list or be echoed to the combo.
  if (m_bSettingText) return;
  CString text;
  m_edit.GetWindowText(text);
  std::vector<CString> candidates;
  FilterItemsPlain(text, m_items, candidates);
  ShowCandidates(candidates);
  if (m_onTextMirror) m_onTextMirror(text);
}

// With the composition over there is no reading left to add, so the plain filter on the edit's
// text is enough.
void CPinYinComboBoxDlg::OnImeEndComposition() { OnEditChange(); }

void CPinYinComboBoxDlg::OnImeComposition() {
  CString text;
  m_edit.GetWindowText(text);
  int start = 0, end = 0;
  m_edit.GetSel(start, end);
  CString reading = GetImeText();
  reading.MakeLower();
  // With a selection or the caret inside the text, the list stays as it is. The combo is not
  // updated in this method either, as the reading is not yet part of the text.
  if (start != end || end != text.GetLength()) return;
  std::vector<CString> candidates;
  FilterItems(text, reading, m_items, candidates);
  ShowCandidates(candidates);
}

void CPinYinComboBoxDlg::Pick(int nIndex) {
  CString text;
  m_list.GetText(nIndex, text);
  SetEditText(text, 0, -1);
  ShowWindow(SW_HIDE);
  WriteBack();  // hiding deactivates the pop-up: the combo has the text before the pick is told
  if (m_onPicked) m_onPicked(text);
}

BOOL CPinYinComboBoxDlg::PreTranslateMessage(MSG* pMsg) {
  // The focus is in the edit, so the wheel is passed on for the list to scroll.
  if (pMsg->message == WM_MOUSEWHEEL && m_list.GetSafeHwnd()) {
    m_list.SendMessage(WM_MOUSEWHEEL, pMsg->wParam, pMsg->lParam);
    return TRUE;
  }
  if (pMsg->message == WM_KEYDOWN) {
    const int count = m_list.GetCount();
    const int selected = m_list.GetCurSel();
    switch (pMsg->wParam) {
      case VK_UP:
        // Without a selection, Up starts at the last row and Down at the first; both stop at the
        // ends. With 5 rows and row 4 selected, Down gives min(4, 5) = 4.
        if (count > 0) Select(selected < 0 ? count - 1 : std::max(0, selected - 1));
        return TRUE;
      case VK_DOWN:
        if (count > 0) Select(selected < 0 ? 0 : std::min(count - 1, selected + 1));
        return TRUE;
      case VK_RETURN:
        // Enter picks the highlighted row, or keeps the typed text if there is none. Returning
        // TRUE stops the dialog from also treating the key as its OK command.
        if (count > 0 && selected >= 0) {
          Pick(selected);
        } else {
          ShowWindow(SW_HIDE);
          WriteBack();
        }
        return TRUE;
      case VK_TAB:
        // Tab keeps what is in the edit, even when a row is highlighted.
        ShowWindow(SW_HIDE);
        WriteBack();
        return TRUE;
      default:
        break;
    }
  }
  return CDialogEx::PreTranslateMessage(pMsg);
}

void CPinYinComboBoxDlg::OnListSelChange() {
  if (m_bSettingText) return;  // the drop-down moved the selection itself
  const int selected = m_list.GetCurSel();
  if (selected >= 0) Pick(selected);
}

void CPinYinComboBoxDlg::Select(int nIndex) {
  m_bSettingText = TRUE;
  m_list.SetCurSel(nIndex);
  m_bSettingText = FALSE;
}

void CPinYinComboBoxDlg::WriteBack() {
  if (m_bWrittenBack) return;
  // Set before the callback runs: the combo takes the focus there, which deactivates the pop-up
  // and brings OnActivate back into this method.
  m_bWrittenBack = TRUE;
  if (m_onWriteBack) {
    CString text;
    m_edit.GetWindowText(text);
    int start = 0, end = 0;
    m_edit.GetSel(start, end);
    m_onWriteBack(text, start, end);
  }
  ShowWindow(SW_HIDE);
}

void CPinYinComboBoxDlg::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialogEx::OnActivate(nState, pWndOther, bMinimized);
  if (nState == WA_INACTIVE) WriteBack();
}

void CPinYinComboBoxDlg::CommitAndHide() {
  m_bWrittenBack = FALSE;  // the drop button writes back whenever it is pressed
  WriteBack();
}

int CPinYinComboBoxDlg::RemoveItemAt(int nIndex) {
  if (nIndex < 0 || nIndex >= GetItemCount()) return -1;
  m_items.erase(m_items.begin() + nIndex);
  return GetItemCount();
}

void CPinYinComboBoxDlg::OnDeleteItem(int nIndex) {
  if (nIndex < 0 || nIndex >= m_list.GetCount()) return;
  CString text;
  m_list.GetText(nIndex, text);
  if (m_canDelete && !m_canDelete(text)) return;
  // The row is a position among the filtered candidates, so the item is found again by its text;
  // only the first equal item is removed.
  for (int i = 0; i < GetItemCount(); ++i) {
    if (m_items[static_cast<size_t>(i)].cText == text) {
      RemoveItemAt(i);
      break;
    }
  }
  // If hiding deactivates the pop-up, OnActivate hands the edit's text back before m_onDeleted is
  // told.
  ShowWindow(SW_HIDE);
  if (m_onDeleted) m_onDeleted(text);
}
