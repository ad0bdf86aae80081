/*
 * Implements a main frame window with the bars around its view: menu bar, toolbars, status bar and
 * a left pane that can shrink to a strip. The frame keeps pointers to its bars and places them all
 * in RecalcLayout, which runs after a resize, a docking change or a change of the pane's state.
 * Toolbars are filled from templates registered by id, and their clicks travel to the owner as
 * WM_COMMAND. The pane reports its own changes by asking its parent frame for a new layout.
 * RunMessageLoop holds the caller until PostNcDestroy ends the loop.
 */
#include "FrameWnd.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <map>

#include "Gdi.h"
#include "MainWindow.h"
#include "VisualTheme.h"

// Sent to a toolbar's owner with the toolbar's resource id in wParam once its template buttons are
// back.
const UINT BCGM_RESETTOOLBAR = RegisterWindowMessage(u"BCGM_RESETTOOLBAR");

IMPLEMENT_DYNAMIC(CBCGPMenuBar, CWnd)
IMPLEMENT_DYNAMIC(CBCGPToolBar, CWnd)
IMPLEMENT_DYNAMIC(CBCGPStatusBar, CWnd)
IMPLEMENT_DYNAMIC(CBCGPDockingControlBar, CWnd)
IMPLEMENT_DYNAMIC(CBCGPFrameWnd, CWnd)

namespace {

// Built on first use, so static initialisers in other files can register templates whatever order
// the files are initialised in.
std::map<UINT, std::vector<UINT>>& ToolBarTemplates() {
  static std::map<UINT, std::vector<UINT>> templates;
  return templates;
}

// The toolbars alive now: the constructor adds each one and the destructor takes it out, so that
// ResetAll can reach them.
std::vector<CBCGPToolBar*>& ToolBars() {
  static std::vector<CBCGPToolBar*> bars;
  return bars;
}

// The items of a menu handle, with their pop-ups.
std::vector<loom::ui::MenuTemplateItem> CopyMenuItems(HMENU hMenu) {
  // Copies into plain values, calling itself for pop-ups, so the result does not depend on the
  // handle afterwards. Only text, id and nesting are read; checked and greyed states are not. A
  // null handle gives an empty list.
  std::vector<loom::ui::MenuTemplateItem> items;
  CMenu* menu = hMenu ? CMenu::FromHandle(hMenu) : nullptr;
  if (!menu) return items;
  const UINT count = menu->GetMenuItemCount();
  for (UINT i = 0; i < count; ++i) {
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    // GetMenuItemID tells the kinds apart: 0 is a separator, -1 an item that opens a pop-up, and
    // anything else a command.
    if (id == 0) {
      items.push_back(loom::ui::MenuSeparator());
    } else if (id == static_cast<UINT>(-1)) {
      CMenu* sub = menu->GetSubMenu(static_cast<int>(i));
      items.push_back(loom::ui::MenuPopup(text, CopyMenuItems(sub ? sub->m_hMenu : nullptr)));
    } else {
      items.push_back(loom::ui::MenuCommand(text, id));
    }
  }
  return items;
}

void AppendItems(CMenu& menu, const std::vector<loom::ui::MenuTemplateItem>& items) {
  for (const auto& item : items) {
    if (item.flags & MF_SEPARATOR) {
      menu.AppendMenu(MF_SEPARATOR);
    } else if (!item.popup.empty()) {
      CMenu sub;
      sub.CreatePopupMenu();
      AppendItems(sub, item.popup);
      // Detach gives up the handle before sub goes out of scope; otherwise its destructor would
      // destroy the pop-up just attached to the parent menu.
      menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), item.text);
    } else {
      menu.AppendMenu(item.flags, item.id, item.text);
    }
  }
}

// The text without its mnemonic mark.
CString ShownText(const CString& text) {
  CString shown = text;
  shown.Remove(u'&');
  return shown;
}

}  // namespace

CWnd* AfxGetMainWnd() {
  const HWND main = loom::win::GetMainWindowHandle();
  return main ? CWnd::FromHandle(main) : nullptr;
}
// Keeps the handle, not the object, so pWnd must already have its window; null clears the main
// window.
void AfxSetMainWnd(CWnd* pWnd) { loom::win::SetMainWindowHandle(pWnd ? pWnd->m_hWnd : nullptr); }

// Replaces an earlier list for the id. A command of 0 stands for a separator, and a toolbar
// already loaded keeps its buttons until it loads the template again.
void loom::ui::RegisterToolBarTemplate(UINT id, std::vector<UINT> commands) {
  ToolBarTemplates()[id] = std::move(commands);
}

// ---- buttons --------------------------------------------------------------------------------

CBCGPToolbarButton::CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText)
    : m_nID(uiID), m_iImage(iImage), m_strText(lpszText ? CString(lpszText) : CString()) {
  m_bImage = iImage >= 0;
}

// Virtual, so that a toolbar copying a button through a base reference gets the full derived type.
// A derived class that adds data has to override this, or the copy loses it.
std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarButton::Clone() const {
  return std::make_unique<CBCGPToolbarButton>(*this);
}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarButton::Separator() {
  auto separator = std::make_unique<CBCGPToolbarButton>();
  separator->m_bSeparator = TRUE;
  return separator;
}

// Text 40 pixels wide gives 60; text of 8 pixels or less, or none, gives the minimum of 28.
int CBCGPToolbarButton::Width(CDC& dc) const {
  if (m_bSeparator) return 9;
  const int text = m_strText.IsEmpty() ? 0 : dc.GetTextExtent(ShownText(m_strText)).cx;
  return std::max(28, text + 20);
}

void CBCGPToolbarButton::OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const {
  if (m_bSeparator) {
    const int x = rect.left + rect.Width() / 2;
    CRect line(x, rect.top + 6, x + 1, rect.bottom - 6);
    dc.FillSolidRect(&line, loom::ui::GetThemeColour(loom::ui::ThemeColour::Border));
    return;
  }
  if (bHot) {
    CRect hot = rect;
    hot.DeflateRect(1, 3);
    dc.FillSolidRect(&hot, loom::ui::GetThemeColour(loom::ui::ThemeColour::Accent));
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(bHot ? loom::ui::GetThemeColour(loom::ui::ThemeColour::AccentText)
                       : loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogText));
  CRect text = rect;
  dc.DrawText(ShownText(m_strText), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// The menu's items are copied here, so the caller may destroy hMenu afterwards.
CBCGPToolbarMenuButton::CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText)
    : CBCGPToolbarButton(uiID, iImage, lpszText), m_items(CopyMenuItems(hMenu)) {}

std::unique_ptr<CBCGPToolbarButton> CBCGPToolbarMenuButton::Clone() const {
  return std::make_unique<CBCGPToolbarMenuButton>(*this);
}

int CBCGPToolbarMenuButton::Width(CDC& dc) const { return CBCGPToolbarButton::Width(dc) + 12; }

void CBCGPToolbarMenuButton::OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const {
  CRect text = rect;
  // The base draws in a rectangle 12 pixels narrower, matching the 12 that Width adds, so the text
  // is centred clear of the mark. With a right edge at 100, the text area ends at 88 and the mark
  // runs from 86 to 93, reaching only into the text's side margin.
  text.right -= 12;
  CBCGPToolbarButton::OnDraw(dc, text, bHot);
  // The drop-down mark.
  const int x = rect.right - 14, y = rect.top + rect.Height() / 2 - 2;
  POINT mark[] = {{x, y}, {x + 7, y}, {x + 3, y + 4}};
  CBrush brush(loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogText));
  CBrush* old = dc.SelectObject(&brush);
  dc.Polygon(mark, 3);
  // The old brush goes back before the local one is destroyed, so the DC is not left holding a
  // deleted brush.
  dc.SelectObject(old);
}

// Makes a new menu at each call, so states set on one showing do not carry over to the next. The
// caller owns the handle.
HMENU CBCGPToolbarMenuButton::CreatePopupCopy() const {
  CMenu menu;
  menu.CreatePopupMenu();
  AppendItems(menu, m_items);
  return menu.Detach();
}

// ---- menu bar -------------------------------------------------------------------------------

BOOL CBCGPMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 0, 0), pParentWnd, nID);
}

BOOL CBCGPMenuBar::CreateFromMenu(HMENU hMenu) {
  if (!hMenu) return FALSE;
  // The old menu goes before hMenu is read, so hMenu must not be this bar's own menu.
  m_menu.DestroyMenu();
  m_menu.CreateMenu();
  AppendItems(m_menu, CopyMenuItems(hMenu));
  return TRUE;
}

// ---- toolbar --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPToolBar, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CBCGPToolBar::CBCGPToolBar() { ToolBars().push_back(this); }
CBCGPToolBar::~CBCGPToolBar() { std::erase(ToolBars(), this); }

BOOL CBCGPToolBar::CreateEx(CWnd* pParentWnd, DWORD, DWORD dwStyle, CRect, UINT nID) {
  if (!pParentWnd) return FALSE;
  // The extended style and rectangle arguments are ignored. The width of 100 only serves until the
  // frame's RecalcLayout gives the bar its real place.
  return CWnd::Create(nullptr, nullptr, dwStyle | WS_CHILD, CRect(0, 0, 100, kRowHeight), pParentWnd, nID);
}

BOOL CBCGPToolBar::LoadToolBar(UINT uiResID) {
  auto it = ToolBarTemplates().find(uiResID);
  if (it == ToolBarTemplates().end()) return FALSE;
  // Stored only once the template is found, so a failed load leaves the old id and buttons as they
  // were.
  m_nResID = uiResID;
  RemoveAllButtons();
  for (UINT command : it->second) {
    if (command == 0) {
      m_buttons.push_back(CBCGPToolbarButton::Separator());
    } else {
      m_buttons.push_back(std::make_unique<CBCGPToolbarButton>(command, 0));
    }
  }
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CBCGPToolBar::ResetAll() {
  // Works on a copy, because a handler of the reset message may create a toolbar, and that would
  // grow the list under the loop.
  const std::vector<CBCGPToolBar*> bars = ToolBars();
  for (CBCGPToolBar* bar : bars) {
    if (bar->m_hWnd && bar->m_nResID) bar->RestoreOriginalState();
  }
}

void CBCGPToolBar::RestoreOriginalState() {
  if (!LoadToolBar(m_nResID)) return;
  // Comes after the reload, which has thrown away every inserted or replaced button. The owner
  // gets its chance here to put its menus and texts back, and the repaint follows once it returns.
  if (CWnd* owner = GetOwner() ? GetOwner() : GetParent()) owner->SendMessage(BCGM_RESETTOOLBAR, m_nResID, 0);
  Invalidate();
}

int CBCGPToolBar::InsertButton(const CBCGPToolbarButton& button, int iInsertAt) {
  // A negative or too large index appends: with 3 buttons, -1 and 7 both become 3. The index
  // really used is returned.
  const int at = iInsertAt < 0 || iInsertAt > GetCount() ? GetCount() : iInsertAt;
  m_buttons.insert(m_buttons.begin() + at, button.Clone());
  if (m_hWnd) Invalidate();
  return at;
}

int CBCGPToolBar::InsertSeparator(int iInsertAt) {
  const int at = iInsertAt < 0 || iInsertAt > GetCount() ? GetCount() : iInsertAt;
  m_buttons.insert(m_buttons.begin() + at, CBCGPToolbarButton::Separator());
  if (m_hWnd) Invalidate();
  return at;
}

int CBCGPToolBar::ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button) {
  int replaced = 0;
  for (auto& current : m_buttons) {
    if (!current->IsSeparator() && current->m_nID == uiCmd) {
      // Each match gets its own clone in the same position, so indexes keep their meaning, but
      // pointers from GetButton to the old button are no longer valid.
      current = button.Clone();
      ++replaced;
    }
  }
  if (replaced && m_hWnd) Invalidate();
  return replaced;
}

BOOL CBCGPToolBar::RemoveButton(int iIndex) {
  if (iIndex < 0 || iIndex >= GetCount()) return FALSE;
  m_buttons.erase(m_buttons.begin() + iIndex);
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CBCGPToolBar::RemoveAllButtons() { m_buttons.clear(); }

// The bar keeps ownership. The pointer is good until that button is replaced or removed, or the
// template is loaded again.
CBCGPToolbarButton* CBCGPToolBar::GetButton(int iIndex) const {
  return iIndex >= 0 && iIndex < GetCount() ? m_buttons[static_cast<size_t>(iIndex)].get() : nullptr;
}

int CBCGPToolBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (!m_buttons[static_cast<size_t>(i)]->IsSeparator() && m_buttons[static_cast<size_t>(i)]->m_nID == nIDFind)
      return i;
  }
  return -1;
}

// Buttons sit at the right end of the bar, in their order.
void CBCGPToolBar::LayOutButtons() const {
  // Worked out afresh for each paint, hit test and rectangle query, so nothing has to mark it
  // stale when buttons change. Without a window every rectangle stays empty.
  m_rects.assign(m_buttons.size(), CRect());
  if (!m_hWnd) return;
  CClientDC dc(const_cast<CBCGPToolBar*>(this));
  CRect client;
  GetClientRect(&client);
  int total = 0;
  std::vector<int> widths;
  for (const auto& button : m_buttons) {
    widths.push_back(button->Width(dc));
    total += widths.back();
  }
  // In a client 400 wide, widths 28, 9 and 60 total 97, so the row starts at 297 and ends at 394,
  // 6 pixels from the edge. When the buttons need more than there is, the row starts at 0 and the
  // last ones run off the right side.
  int x = std::max(0, client.right - 6 - total);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    m_rects[i] = CRect(x, client.top, x + widths[i], client.top + kRowHeight);
    x += widths[i];
  }
}

void CBCGPToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  if (!lpRect) return;
  LayOutButtons();
  *lpRect = nIndex >= 0 && nIndex < GetCount() ? m_rects[static_cast<size_t>(nIndex)] : CRect();
}

int CBCGPToolBar::HitTest(CPoint point) const {
  LayOutButtons();
  for (size_t i = 0; i < m_rects.size(); ++i) {
    // Separators take up room but are never hit, so a click on one ends as -1, which ClickButton
    // ignores.
    if (m_rects[i].PtInRect(point) && !m_buttons[i]->IsSeparator()) return static_cast<int>(i);
  }
  return -1;
}

namespace {
// Each command of the menu takes the enabled, checked and radio state its owner's update handler gives.
void UpdateMenuCommands(CMenu& menu, CWnd& owner) {
  // Goes down into pop-ups itself, since their entries have id -1 and no command to ask about.
  for (UINT i = 0; i < menu.GetMenuItemCount(); ++i) {
    const UINT id = menu.GetMenuItemID(static_cast<int>(i));
    if (id == static_cast<UINT>(-1)) {
      if (CMenu* sub = menu.GetSubMenu(static_cast<int>(i))) UpdateMenuCommands(*sub, owner);
      continue;
    }
    if (id == 0) continue;
    CCmdUI state;
    state.m_nID = id;
    // When nobody answers the update query, the item keeps the state it was created with.
    if (!owner.OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr)) continue;
    menu.EnableMenuItem(id, MF_BYCOMMAND | (state.m_bEnabled ? MF_ENABLED : MF_GRAYED));
    // The range is this single id, so passing 0 as the item to check clears its mark.
    if (state.m_bRadio)
      menu.CheckMenuRadioItem(id, id, state.m_nCheck ? id : 0, MF_BYCOMMAND);
    else
      menu.CheckMenuItem(id, MF_BYCOMMAND | (state.m_nCheck ? MF_CHECKED : MF_UNCHECKED));
  }
}
}  // namespace

void CBCGPToolBar::ClickButton(int iIndex) {
  CBCGPToolbarButton* button = GetButton(iIndex);
  if (!button || button->IsSeparator()) return;
  // Commands go to the owner if one is set, otherwise to the parent window.
  CWnd* owner = GetOwner() ? GetOwner() : GetParent();
  if (!owner) return;
  if (auto* menuButton = dynamic_cast<CBCGPToolbarMenuButton*>(button)) {
    CRect rect;
    GetItemRect(iIndex, &rect);
    // TrackPopupMenu takes screen coordinates; the menu opens at the button's lower left corner.
    ClientToScreen(&rect);
    CMenu menu;
    // The local CMenu takes over the copied handle, so the menu is destroyed on every way out, a
    // refusal by the frame included.
    menu.Attach(menuButton->CreatePopupCopy());
    UpdateMenuCommands(menu, *owner);
    if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(owner)) {
      CBCGPPopupMenu popup(menu.m_hMenu);
      // The frame sees the menu with its command states already updated, and may stop it by
      // returning FALSE.
      if (!frame->OnShowPopupMenu(&popup)) return;
    }
    const UINT command =
        static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom, owner));
    // TPM_RETURNCMD makes the menu return the chosen id instead of sending it, so the command is
    // sent from here; 0 means the menu was closed without a choice.
    if (command) owner->SendMessage(WM_COMMAND, MAKEWPARAM(command, 0), 0);
    return;
  }
  // The id is read before sending and the button is not touched afterwards, because the command
  // may rebuild the toolbar and delete it.
  owner->SendMessage(WM_COMMAND, MAKEWPARAM(button->m_nID, 0), 0);
}

void CBCGPToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionBack));
  LayOutButtons();
  for (size_t i = 0; i < m_buttons.size(); ++i) m_buttons[i]->OnDraw(dc, m_rects[i], static_cast<int>(i) == m_nHot);
}

void CBCGPToolBar::OnLButtonUp(UINT, CPoint point) { ClickButton(HitTest(point)); }

void CBCGPToolBar::OnMouseMove(UINT, CPoint point) {
  const int hot = HitTest(point);
  // Repaints only when the hot button changes, not at every mouse move.
  if (hot != m_nHot) {
    m_nHot = hot;
    Invalidate();
  }
}

void CBCGPToolBar::OnSize(UINT, int, int) { Invalidate(); }

// ---- status bar -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPStatusBar, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CBCGPStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  // Alignment bits are flags for control bars, not window styles, and the frame decides the place
  // anyway, so they are masked out.
  return CWnd::Create(nullptr, nullptr, (dwStyle & ~CBRS_ALIGN_ANY) | WS_CHILD, CRect(0, 0, 100, kHeight), pParentWnd,
                      nID);
}

BOOL CBCGPStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount) {
  if (!lpIDArray || nIDCount <= 0) return FALSE;
  // Starts all panes over: texts and styles set before are lost, and each width is 100 until
  // SetPaneInfo changes it.
  m_panes.assign(static_cast<size_t>(nIDCount), Pane{});
  for (int i = 0; i < nIDCount; ++i) {
    m_panes[static_cast<size_t>(i)].id = lpIDArray[i];
    m_panes[static_cast<size_t>(i)].width = 100;
  }
  if (m_hWnd) Invalidate();
  return TRUE;
}

void CBCGPStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  // Replaces id, style and width but carries the old text over, so a pane can be resized without
  // setting its text again.
  m_panes[static_cast<size_t>(nIndex)] = {nID, nStyle, cxWidth, m_panes[static_cast<size_t>(nIndex)].text};
  if (m_hWnd) Invalidate();
}

void CBCGPStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const {
  // For an index out of range the output arguments are left as the caller had them.
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Pane& pane = m_panes[static_cast<size_t>(nIndex)];
  nID = pane.id;
  nStyle = pane.style;
  cxWidth = pane.width;
}

BOOL CBCGPStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate) {
  if (nIndex < 0 || nIndex >= GetCount()) return FALSE;
  m_panes[static_cast<size_t>(nIndex)].text = lpszNewText ? CString(lpszNewText) : CString();
  if (bUpdate && m_hWnd) {
    CRect rect;
    GetItemRect(nIndex, &rect);
    InvalidateRect(&rect);
  }
  return TRUE;
}

CString CBCGPStatusBar::GetPaneText(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].text : CString();
}

int CBCGPStatusBar::CommandToIndex(UINT nIDFind) const {
  for (int i = 0; i < GetCount(); ++i) {
    if (m_panes[static_cast<size_t>(i)].id == nIDFind) return i;
  }
  return -1;
}

void CBCGPStatusBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  // Also used by OnPaint and by the partial repaint in SetPaneText, so drawing and invalidating
  // agree on where a pane lies.
  if (!lpRect) return;
  *lpRect = CRect();
  if (nIndex < 0 || nIndex >= GetCount()) return;
  CRect client(0, 0, 0, kHeight);
  // Without a window the client width is 0, so the scale becomes 0 and the panes have no width.
  if (m_hWnd) GetClientRect(&client);
  int total = 0, stretched = 0;
  for (const Pane& pane : m_panes) {
    total += pane.width;
    if (pane.style & SBPS_STRETCH) stretched += pane.width;
  }
  // Too narrow a bar narrows every pane alike; room to spare goes to the
  // stretching panes in proportion to their widths.
  const int room = client.Width() - total;
  // Panes of 100, 100 and 50 in a client 125 wide get a scale of 0.5 and shrink to 50, 50 and 25.
  const double scale = room < 0 && total > 0 ? static_cast<double>(client.Width()) / total : 1.0;
  int x = client.left;
  for (int i = 0; i <= nIndex; ++i) {
    const Pane& pane = m_panes[static_cast<size_t>(i)];
    int width = static_cast<int>(pane.width * scale);
    // With the same panes in a width of 500 there are 250 to spare; if only the second stretches
    // it takes them all and becomes 350. The product is computed as long long so that it cannot
    // overflow an int, and the division may leave a few pixels unused.
    if (room > 0 && stretched > 0 && (pane.style & SBPS_STRETCH))
      width += static_cast<int>(static_cast<long long>(room) * pane.width / stretched);
    // Earlier panes are walked only to add up the left edge; the wanted one is always the last.
    if (i == nIndex) *lpRect = CRect(x, client.top + 2, x + width, client.bottom - 2);
    x += width;
  }
}

void CBCGPStatusBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionBack));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(loom::ui::GetThemeColour(loom::ui::ThemeColour::StatusText));
  for (int i = 0; i < GetCount(); ++i) {
    CRect rect;
    GetItemRect(i, &rect);
    CRect edge(rect.right - 1, rect.top + 2, rect.right, rect.bottom - 2);
    dc.FillSolidRect(&edge, loom::ui::GetThemeColour(loom::ui::ThemeColour::Border));
    CRect text = rect;
    text.DeflateRect(6, 0);
    dc.DrawText(m_panes[static_cast<size_t>(i)].text, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

BOOL CBCGPStatusBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* parent = GetParent();
  if (!parent) return CWnd::OnCommand(wParam, lParam);
  // Notifications from controls placed on the bar are passed to the parent, so that their handlers
  // can live there. TRUE is returned whatever the parent made of them.
  parent->SendMessage(WM_COMMAND, wParam, lParam);
  return TRUE;
}

// ---- docking pane ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPDockingControlBar, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// While a pane is slid out over the view, a press anywhere else in its window sends it back to
// its strip (the view's own controls take such clicks before the frame could see them).
class SlideBackWatch : public QObject {
 public:
  SlideBackWatch(CBCGPDockingControlBar* pane, QWidget* paneWidget)
      : QObject(paneWidget), m_hwnd(pane->m_hWnd), m_widget(paneWidget) {
    // Filters the whole application, since the press may land on any widget of the window. As a
    // child of the pane's widget, the watch dies with it.
    qApp->installEventFilter(this);
  }
  ~SlideBackWatch() override {
    // At shutdown the application object may be gone before the pane's widget.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
  }

  static void Watch(CBCGPDockingControlBar& pane, bool on) {
    QWidget* widget = pane.GetWidget();
    if (!widget) return;
    SlideBackWatch* watch = nullptr;
    // Looks for an existing watch first, so repeated calls never install two. It uses dynamic_cast
    // because the class has no Q_OBJECT for qobject_cast to work with.
    for (QObject* child : widget->children())
      if (auto* found = dynamic_cast<SlideBackWatch*>(child)) watch = found;
    if (on && !watch) new SlideBackWatch(&pane, widget);  // owned by the pane's widget
    if (!on) delete watch;
  }

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return false;
    auto* clicked = qobject_cast<QWidget*>(target);
    // Presses in other top-level windows do not count. The pane's widget is tested by itself
    // because isAncestorOf is false for the widget itself.
    if (clicked && clicked->window() == m_widget->window() && clicked != m_widget && !m_widget->isAncestorOf(clicked)) {
      // After the click is handled, and only while the pane is still there.
      QTimer::singleShot(0, m_widget, [hwnd = m_hwnd] {
        // Slide(FALSE) deletes the watch, so it must not run inside the watch's own filter. The
        // lambda therefore holds only the handle and finds the pane again from it.
        if (auto* pane = dynamic_cast<CBCGPDockingControlBar*>(CWnd::FromHandle(hwnd))) pane->Slide(FALSE);
      });
    }
    // The press is never swallowed: the clicked control still gets it.
    return false;
  }

 private:
  HWND m_hwnd;
  QWidget* m_widget;  // the pane's, which owns this
};

}  // namespace

BOOL CBCGPDockingControlBar::Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL, UINT nID,
                                    DWORD dwStyle, DWORD, DWORD) {
  if (!pParentWnd) return FALSE;
  m_strCaption = lpszCaption ? CString(lpszCaption) : CString();
  // However small the rectangle asked for, the pane is at least three strips wide, so that sliding
  // out shows more than the strip.
  m_nWidth = std::max<int>(rect.right - rect.left, kStripWidth * 3);
  m_bShown = (dwStyle & WS_VISIBLE) != 0;
  if (!CWnd::Create(nullptr, lpszCaption, dwStyle | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  return TRUE;
}

void CBCGPDockingControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL bActivate) {
  m_bShown = bShow;
  // Hiding also ends a slide, so an auto-hide pane comes back as its strip when shown again.
  if (!bShow) m_bSlidOut = FALSE;
  SlideBackWatch::Watch(*this, m_bSlidOut);
  ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  if (bShow && bActivate) BringWindowToTop();
  RelayoutFrame();
}

void CBCGPDockingControlBar::SetAutoHideMode(BOOL bMode) {
  m_bAutoHide = bMode;
  // Either way the slide ends: turning auto-hide on shrinks the pane to its strip at once, and
  // turning it off docks it at full width.
  m_bSlidOut = FALSE;
  SlideBackWatch::Watch(*this, false);
  RelayoutFrame();
}

void CBCGPDockingControlBar::Slide(BOOL bOut) {
  // A pinned pane is always fully open, so there is nothing to slide.
  if (!m_bAutoHide) return;
  m_bSlidOut = bOut;
  SlideBackWatch::Watch(*this, bOut);
  if (bOut) BringWindowToTop();
  RelayoutFrame();
}

int CBCGPDockingControlBar::DockedWidth() const {
  if (!m_bShown) return 0;
  // A slid-out pane still counts as its strip only. The view therefore keeps its place, and the
  // open pane lies over it.
  return m_bAutoHide ? kStripWidth : m_nWidth;
}

CRect CBCGPDockingControlBar::GetContentRect() const {
  CRect client;
  GetClientRect(&client);
  client.top += kCaptionHeight;
  return client;
}

CRect CBCGPDockingControlBar::PinRect() const {
  CRect client;
  GetClientRect(&client);
  return CRect(client.right - kCaptionHeight, client.top, client.right, client.top + kCaptionHeight);
}

void CBCGPDockingControlBar::RelayoutFrame() {
  // Does nothing when the parent is not this kind of frame; the pane then keeps the place it was
  // given.
  if (auto* frame = dynamic_cast<CBCGPFrameWnd*>(GetParent())) frame->RecalcLayout();
}

void CBCGPDockingControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, loom::ui::GetThemeColour(loom::ui::ThemeColour::DialogBack));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionText));
  if (m_bAutoHide && !m_bSlidOut) {
    // The strip: the caption's first characters, one under the other.
    dc.FillSolidRect(&client, loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionBack));
    int y = client.top + 8;
    for (int i = 0; i < m_strCaption.GetLength(); ++i, y += 18) {
      CRect cell(client.left, y, client.right, y + 18);
      dc.DrawText(m_strCaption.Mid(i, 1), &cell, DT_CENTER | DT_SINGLELINE);
    }
    return;
  }
  CRect caption(client.left, client.top, client.right, client.top + kCaptionHeight);
  dc.FillSolidRect(&caption, loom::ui::GetThemeColour(loom::ui::ThemeColour::CaptionBack));
  CRect text = caption;
  text.left += 8;
  dc.DrawText(m_strCaption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  CRect pin = PinRect();
  // The mark shows the present mode: sideways while auto-hide is on, downwards while the pane is
  // pinned.
  dc.DrawText(m_bAutoHide ? CString(u"▷") : CString(u"▽"), &pin, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CBCGPDockingControlBar::OnLButtonUp(UINT, CPoint point) {
  // Tested first because the strip has no pin: a click anywhere on it opens the pane, even where
  // PinRect would lie. Once open, the pin switches the mode, and the rest of the caption slides an
  // auto-hide pane back.
  if (m_bAutoHide && !m_bSlidOut) {
    Slide(TRUE);
  } else if (PinRect().PtInRect(point)) {
    SetAutoHideMode(!m_bAutoHide);
  } else if (m_bAutoHide && point.y < kCaptionHeight) {
    Slide(FALSE);
  }
}

void CBCGPDockingControlBar::OnSize(UINT, int, int) {
  AdjustLayout();
  Invalidate();
}

// ---- frame ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPFrameWnd, CWnd)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CBCGPFrameWnd::CBCGPFrameWnd() = default;

CBCGPFrameWnd::~CBCGPFrameWnd() {
  // Cleared only if it is still this frame, so another window made main in the meantime stays so.
  if (m_hWnd && loom::win::GetMainWindowHandle() == m_hWnd) loom::win::SetMainWindowHandle(nullptr);
}

BOOL CBCGPFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= FWS_ADDTOTITLE;
  return CWnd::PreCreateWindow(cs);
}

BOOL CBCGPFrameWnd::LoadFrame(LPCTSTR lpszTitle, DWORD dwStyle) {
  if (!CreateEx(0, nullptr, lpszTitle, dwStyle, CRect(0, 0, 1280, 800), nullptr, 0)) return FALSE;
  // Zeroed first, so a size limit that no handler fills in stays 0 and sets no minimum.
  MINMAXINFO info{};
  SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  if (QWidget* widget = GetWidget(); widget && info.ptMinTrackSize.x > 0 && info.ptMinTrackSize.y > 0)
    widget->setMinimumSize(info.ptMinTrackSize.x, info.ptMinTrackSize.y);
  OnUpdateFrameTitle(TRUE);
  // Bars docked before the window existed are placed here, as RecalcLayout does nothing without a
  // window.
  RecalcLayout();
  return TRUE;
}

void CBCGPFrameWnd::DockControlBar(CWnd* pBar) {
  if (!pBar) return;
  if (auto* pane = dynamic_cast<CBCGPDockingControlBar*>(pBar)) {
    // There is one left pane, and docking another takes its place. Other bars stack from the top
    // in docking order, and docking one twice changes nothing. The frame keeps plain pointers and
    // reads them at every layout, so a bar must live as long as it is docked.
    m_pLeftPane = pane;
  } else if (std::find(m_topBars.begin(), m_topBars.end(), pBar) == m_topBars.end()) {
    m_topBars.push_back(pBar);
  }
  RecalcLayout();
}

void CBCGPFrameWnd::SetStatusBar(CBCGPStatusBar* pBar) {
  m_pStatusBar = pBar;
  RecalcLayout();
}

void CBCGPFrameWnd::SetActiveView(CWnd* pView) {
  m_pView = pView;
  RecalcLayout();
}

CRect CBCGPFrameWnd::GetViewRect() const {
  CRect rect;
  if (!m_hWnd) return rect;
  GetClientRect(&rect);
  for (CWnd* bar : m_topBars) {
    // These tests have to match those in RecalcLayout; if they differ, the view overlaps a bar or
    // leaves a gap.
    if (bar->m_hWnd && (bar->GetStyle() & WS_VISIBLE)) rect.top += CBCGPToolBar::kRowHeight;
  }
  if (m_pStatusBar && m_pStatusBar->m_hWnd) rect.bottom -= CBCGPStatusBar::kHeight;
  if (m_pLeftPane && m_pLeftPane->m_hWnd) rect.left += m_pLeftPane->DockedWidth();
  return rect;
}

void CBCGPFrameWnd::RecalcLayout(BOOL) {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  int top = client.top;
  for (CWnd* bar : m_topBars) {
    // Hidden or not yet created bars take no row, so the next one moves up. Each row has the
    // toolbar's height, whatever kind of bar it holds.
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
    bar->MoveWindow(client.left, top, client.Width(), CBCGPToolBar::kRowHeight);
    top += CBCGPToolBar::kRowHeight;
  }
  int bottom = client.bottom;
  if (m_pStatusBar && m_pStatusBar->m_hWnd) {
    bottom -= CBCGPStatusBar::kHeight;
    m_pStatusBar->MoveWindow(client.left, bottom, client.Width(), CBCGPStatusBar::kHeight);
  }
  if (m_pLeftPane && m_pLeftPane->m_hWnd && m_pLeftPane->IsVisible()) {
    const bool strip = m_pLeftPane->IsAutoHideMode() && !m_pLeftPane->IsSlidOut();
    // Strip width applies only to an auto-hide pane that is not out; pinned and slid-out panes
    // both get their full width.
    const int width = strip ? CBCGPDockingControlBar::kStripWidth : m_pLeftPane->PaneWidth();
    m_pLeftPane->MoveWindow(client.left, top, width, bottom - top);
    // A slid-out pane covers part of the view, so it has to be above it.
    if (m_pLeftPane->IsSlidOut()) m_pLeftPane->BringWindowToTop();
  }
  if (m_pView && m_pView->m_hWnd) {
    const CRect view = GetViewRect();
    m_pView->MoveWindow(&view);
  }
}

void CBCGPFrameWnd::OnUpdateFrameTitle(BOOL) {}

void CBCGPFrameWnd::RunMessageLoop() {
  // Without a window nothing would ever end the loop, so it is not started.
  if (!m_hWnd) return;
  QEventLoop loop;
  m_pLoop = &loop;
  loop.exec();
  // The loop lives on this stack frame, so the pointer is cleared before it can dangle.
  m_pLoop = nullptr;
}

void CBCGPFrameWnd::PostNcDestroy() {
  // The window's destruction is what makes RunMessageLoop return. An override has to call this
  // one, or the loop goes on without a window.
  if (m_pLoop) static_cast<QEventLoop*>(m_pLoop)->quit();
}

void CBCGPFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

// A click beside a slid-out pane sends it back to its strip.
void CBCGPFrameWnd::OnLButtonDown(UINT, CPoint) {
  if (m_pLeftPane && m_pLeftPane->IsSlidOut()) m_pLeftPane->Slide(FALSE);
}

void CBCGPFrameWnd::OnGetMinMaxInfo(MINMAXINFO* lpMMI) { CWnd::OnGetMinMaxInfo(lpMMI); }

// Called by a toolbar before it shows a button's menu. Returning FALSE from an override keeps the
// menu from opening, and no command is sent.
BOOL CBCGPFrameWnd::OnShowPopupMenu(CBCGPPopupMenu*) { return TRUE; }
