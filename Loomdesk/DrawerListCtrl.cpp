/*
 * Runs an accordion in which all group buttons share one inner list. A clicked button sends its
 * group index to the drawer, which sets the m_bTop flags, places the buttons and the list, and
 * refills the list from that group's m_items. A clicked row passes through a short timer before
 * the list sends the expanded group and the row number to the drawer, which looks up the menu id
 * and sends it to the owner window. Groups must be added before their items, and added items
 * appear as rows when ShowGroupItems next runs for their group.
 */
#include "DrawerListCtrl.h"

#include <cstdint>
#include <string>

#include "NavigationEntry.h"
#include "ResourceTable.h"

IMPLEMENT_DYNAMIC(CDrawerButton, CButton)
IMPLEMENT_DYNAMIC(CNoHScrollListCtrl, CBCGPListCtrl)
IMPLEMENT_DYNAMIC(CDrawerListCtrl, CWnd)

// ---- group button ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawerButton, CButton)
  ON_CONTROL_REFLECT(BN_CLICKED, &CDrawerButton::OnClicked)
END_MESSAGE_MAP()

void CDrawerButton::OnClicked() {
  if (CWnd* parent = GetParent()) parent->SendMessage(UM_DRAWER_GROUP_CLICKED, static_cast<WPARAM>(m_nGroupIndex));
}

// ---- function list ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNoHScrollListCtrl, CBCGPListCtrl)
  ON_NOTIFY_REFLECT(NM_CLICK, &CNoHScrollListCtrl::OnClick)
  ON_WM_TIMER()
END_MESSAGE_MAP()

void CNoHScrollListCtrl::OnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const auto* click = reinterpret_cast<NMITEMACTIVATE*>(pNMHDR);
  if (click->iItem < 0 || click->iItem >= GetItemCount()) return;
  // The mask holds the highlight bit alone, so the old row keeps its other states; the range check
  // also covers -1, which stands for no click since the last refill.
  if (m_nLastClicked >= 0 && m_nLastClicked < GetItemCount()) SetItemState(m_nLastClicked, 0, LVIS_DROPHILITED);
  SetItemState(click->iItem, LVIS_DROPHILITED, LVIS_DROPHILITED);
  m_nLastClicked = click->iItem;
  // The row is reported from the timer, after this notification has returned. A second click
  // within 50 ms restarts the same timer id, so one message goes out, for the later row.
  SetTimer(kDrawerItemTimer, 50);
}

void CNoHScrollListCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kDrawerItemTimer) {
    CBCGPListCtrl::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed, and the SendMessage below returns only when the
  // request has been handled. Killing the timer first keeps one click from being reported again
  // meanwhile.
  KillTimer(kDrawerItemTimer);
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(UM_DRAWER_ITEM_CLICKED, static_cast<WPARAM>(m_pExpandedGroup ? *m_pExpandedGroup : 0),
                        static_cast<LPARAM>(m_nLastClicked));
  }
}

// ---- the accordion ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDrawerListCtrl, CWnd)
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_MESSAGE(UM_DRAWER_GROUP_CLICKED, &CDrawerListCtrl::OnGroupClicked)
  ON_MESSAGE(UM_DRAWER_ITEM_CLICKED, &CDrawerListCtrl::OnItemClicked)
END_MESSAGE_MAP()

CDrawerListCtrl::CDrawerListCtrl() {
  m_nScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
  LOGFONT font{};
  font.lfHeight = 12;
  font.lfWeight = FW_NORMAL;
  const std::u16string face = u"宋体";
  // The copy brings no terminator; the zeroed LOGFONT supplies it.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  m_font.CreateFontIndirect(&font);
  // The list reads the expanded group through this pointer when it sends, so it needs no update
  // when another group opens.
  m_list.m_pExpandedGroup = &m_nExpanded;
}

CDrawerListCtrl::~CDrawerListCtrl() = default;

void CDrawerListCtrl::PreSubclassWindow() {
  CWnd::PreSubclassWindow();
  m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_NOCOLUMNHEADER, CRect(0, 0, 0, 0), this,
                kDrawerInnerListId);
  m_list.InsertColumn(0, u"");
  m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
}

CDrawerButton* CDrawerListCtrl::GetButton(int nGroup) const {
  if (nGroup < 0 || nGroup >= static_cast<int>(m_buttons.size())) return nullptr;
  return m_buttons[static_cast<size_t>(nGroup)].get();
}

void CDrawerListCtrl::AddGroup(const CString& strName, UINT nCtrlId) {
  CRect client;
  GetClientRect(&client);
  const int y = static_cast<int>(m_buttons.size()) * m_nButtonHeight;
  auto button = std::make_unique<CDrawerButton>();
  button->Create(strName, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, y, client.Width(), y + m_nButtonHeight), this,
                 nCtrlId);
  button->SetFont(&m_font);
  button->m_nGroupIndex = m_nGroupCount;
  button->m_bTop = false;
  button->ShowWindow(SW_SHOW);
  m_buttons.push_back(std::move(button));
  ++m_nGroupCount;
}

void CDrawerListCtrl::AddItem(int nGroup, const CString& strName, int nImage, long long nMenuId) {
  CDrawerButton* button = GetButton(nGroup);
  if (!button) return;
  // Keys run 0, 1, 2 without gaps, so a key equals the row that ShowGroupItems gives the item;
  // OnItemClicked depends on this.
  const int next = static_cast<int>(button->m_items.size());
  button->m_items[next] = DrawerItem{nImage, nMenuId, strName};
}

int CDrawerListCtrl::TopHeight() const {
  int height = 0;
  for (const auto& b : m_buttons) height += b->m_bTop ? m_nButtonHeight : 0;
  return height;
}

int CDrawerListCtrl::BottomHeight() const {
  int height = 0;
  for (const auto& b : m_buttons) height += b->m_bTop ? 0 : m_nButtonHeight;
  return height;
}

// Top buttons hang from the upper edge, the others from the lower one, and the list fills the gap.
// With 5 groups, group 1 expanded and a client height of 600, the top takes 2 * 35 = 70 and the
// bottom 3 * 35 = 105; the bottom buttons start at 495, 530 and 565, and the list gets 425 from y
// = 70.
void CDrawerListCtrl::PlaceButtons() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  const int bottomTotal = BottomHeight();
  int firstBottom = -1;
  for (int i = 0; i < static_cast<int>(m_buttons.size()); ++i) {
    CDrawerButton& b = *m_buttons[static_cast<size_t>(i)];
    int y;
    if (b.m_bTop) {
      y = i * m_nButtonHeight;
    } else {
      if (firstBottom < 0) firstBottom = i;
      y = (i - firstBottom) * m_nButtonHeight + client.Height() - bottomTotal;
    }
    b.SetWindowPos(nullptr, 0, y, client.Width(), m_nButtonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  const int top = TopHeight();
  const int height = client.Height() - top - bottomTotal;
  // A window too low for all the buttons gives a negative gap; the list then shrinks to height 0.
  m_list.SetWindowPos(nullptr, 0, top, client.Width(), height > 0 ? height : 0, SWP_NOZORDER | SWP_NOACTIVATE);
  // Leaves room for the vertical scroll bar, so that its appearance does not make the column wider
  // than the view.
  m_list.SetColumnWidth(0, client.Width() - m_nScrollWidth);
}

void CDrawerListCtrl::Relayout() { PlaceButtons(); }

void CDrawerListCtrl::ExpandGroup(int nGroup) {
  if (nGroup > m_nGroupCount) nGroup = 0;
  if (m_nGroupCount == 0 || nGroup < 0 || nGroup >= m_nGroupCount) return;
  CDrawerButton& chosen = *m_buttons[static_cast<size_t>(nGroup)];
  // The flags end up true for groups 0 to nGroup and false after it, the unbroken run PlaceButtons
  // counts on. Choosing a group already at the top only drops those after it, so a click on the
  // expanded group leaves it open.
  if (chosen.m_bTop) {
    for (int i = m_nGroupCount - 1; i > nGroup; --i) m_buttons[static_cast<size_t>(i)]->m_bTop = false;
  } else {
    for (int i = 0; i <= nGroup; ++i) m_buttons[static_cast<size_t>(i)]->m_bTop = true;
  }
  PlaceButtons();
  ShowGroupItems(nGroup);
}

void CDrawerListCtrl::ShowGroupItems(int nGroup) {
  CDrawerButton* button = GetButton(nGroup);
  if (!button) return;
  m_list.SetRedraw(FALSE);
  m_list.DeleteAllItems();
  m_nExpanded = nGroup;
  // The old row number means nothing in the new group. A click timer still pending then sends -1,
  // which OnItemClicked rejects.
  m_list.m_nLastClicked = -1;
  CRect client;
  GetClientRect(&client);
  m_list.SetColumnWidth(0, client.Width() - m_nScrollWidth);
  int row = 0;
  // Every function item shows the drawer's item icon.
  const CString icon = ResourcePath(IDI_DRAWER_ITEM);
  for (const auto& [index, item] : button->m_items) {
    const int inserted = m_list.InsertItem(row++, item.strName);
    m_list.SetItemImageFile(inserted, icon);
  }
  m_list.SetRedraw(TRUE);
}

void CDrawerListCtrl::RemoveAll() {
  for (auto& b : m_buttons) {
    if (b->GetSafeHwnd()) b->DestroyWindow();
  }
  m_buttons.clear();
  if (m_list.GetSafeHwnd()) m_list.DeleteAllItems();
  m_nGroupCount = 0;
  m_nExpanded = 0;
}

void CDrawerListCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (nType != SIZE_MINIMIZED) PlaceButtons();
}

void CDrawerListCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  CWnd::OnLButtonDown(nFlags, point);
}

LRESULT CDrawerListCtrl::OnGroupClicked(WPARAM wParam, LPARAM) {
  const int group = static_cast<int>(wParam);
  if (group <= m_nGroupCount) ExpandGroup(group);
  return 0;
}

LRESULT CDrawerListCtrl::OnItemClicked(WPARAM wParam, LPARAM lParam) {
  CDrawerButton* button = GetButton(static_cast<int>(wParam));
  if (!button) return 0;
  const int item = static_cast<int>(lParam);
  if (item < 0 || item >= static_cast<int>(button->m_items.size())) return 0;
  const auto found = button->m_items.find(item);
  if (found == button->m_items.end()) return 0;
  // A menu id of 0x100000005 arrives as 5; without an owner window the click has no effect.
  if (m_hOwner) {
    // The low 32 bits of the menu id.
    ::SendMessage(m_hOwner, UM_OPEN_FUNCTION_CHECKED,
                  static_cast<WPARAM>(static_cast<std::uint32_t>(found->second.nMenuId)), 0);
  }
  return 0;
}
