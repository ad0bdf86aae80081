/*
 * Keeps menus as plain data in one process-wide table, keyed by handle, and builds a QMenu from
 * that data only when a menu is shown. CMenu holds just a handle, and its methods look the data up
 * anew on each call. A pop-up entry refers to its submenu by handle, so searching, filling and
 * destroying recurse through the table. Registered templates live in the same table and are copied
 * into fresh menus on loading. Tracking offers the enabled commands to the modal responder first
 * and runs the QMenu if it gives no answer.
 */
#include "Menu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <map>
#include <memory>
#include <mutex>

#include <glog/logging.h>

#include "ModalHook.h"
#include "Wnd.h"
#include "WndState_p.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace loom::ui {

namespace {

struct MenuItem {
  CString text;
  // Not used to find a pop-up entry: FindItem matches ids on plain commands only.
  UINT id = 0;
  UINT flags = 0;
  HMENU sub = nullptr;  // owned by this menu
};

struct MenuData {
  std::vector<MenuItem> items;
  // Made by the first FromHandle call and then reused, so callers see the same object as long as
  // the menu lives.
  std::unique_ptr<CMenu> wrapper;  // what FromHandle hands out
  // An index into items, not a command id; the initial value matches no entry.
  UINT defaultItem = static_cast<UINT>(-1);
};

// The menus of the process by handle (the platform's menu table).
class MenuTable {
 public:
  static MenuTable& Instance() {
    static MenuTable t;
    return t;
  }
  // Values rise by 4, starting with 0x20004, and are not handed out again after Destroy, so an old
  // handle fails in Find and does not reach a newer menu.
  HMENU Create() {
    next_ += 4;
    HMENU h = HandleFromValue<HMENU>(next_);
    menus_[h] = std::make_unique<MenuData>();
    return h;
  }
  // The pointer stays valid while other menus come and go, because the map holds each MenuData
  // through a unique_ptr. It dies with Destroy for this handle.
  MenuData* Find(HMENU h) {
    auto it = menus_.find(h);
    return it == menus_.end() ? nullptr : it->second.get();
  }
  bool Destroy(HMENU h) {
    auto it = menus_.find(h);
    if (it == menus_.end()) return false;
    // The entry leaves the map before the submenus are destroyed, so the recursion can erase from
    // the map freely and cannot meet this menu again.
    std::unique_ptr<MenuData> data = std::move(it->second);
    menus_.erase(it);
    for (MenuItem& item : data->items) {
      if (item.sub) Destroy(item.sub);
    }
    // The wrapper is deleted together with data; without a handle its destructor does not try to
    // destroy this menu a second time.
    if (data->wrapper) data->wrapper->m_hMenu = nullptr;
    return true;
  }
  std::map<UINT, std::vector<MenuTemplateItem>> templates;

 private:
  std::uintptr_t next_ = 0x20000;
  std::map<HMENU, std::unique_ptr<MenuData>> menus_;
};

// The item at a position or with a command id (searching pop-ups too).
struct Found {
  MenuData* menu = nullptr;
  size_t index = 0;
};
// By position, only this menu is searched. By command id the search goes depth first through the
// pop-ups, and the first match wins if an id occurs twice. The result names the menu that really
// holds the item, which may be a nested one, so callers must index into f.menu and not into the
// menu they started from.
Found FindItem(HMENU h, UINT position, UINT flags) {
  MenuData* data = MenuTable::Instance().Find(h);
  if (!data) return {};
  if (flags & MF_BYPOSITION) {
    if (position < data->items.size()) return {data, position};
    return {};
  }
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& item = data->items[i];
    if (!item.sub && !(item.flags & MF_SEPARATOR) && item.id == position) return {data, i};
    if (item.sub) {
      if (Found f = FindItem(item.sub, position, flags); f.menu) return f;
    }
  }
  return {};
}

MenuItem MakeItem(UINT flags, UINT_PTR idOrMenu, LPCTSTR text) {
  MenuItem item;
  // MF_BYPOSITION tells how a call addresses an item and is no property of the item, so it is not
  // stored.
  item.flags = flags & ~MF_BYPOSITION;
  item.text = text ? CString(text) : CString();
  // The same argument is a submenu handle with MF_POPUP and a command id without it.
  if (flags & MF_POPUP) {
    item.sub = reinterpret_cast<HMENU>(idOrMenu);
  } else {
    item.id = static_cast<UINT>(idOrMenu);
  }
  return item;
}

HMENU BuildFromTemplate(const std::vector<MenuTemplateItem>& items) {
  HMENU h = MenuTable::Instance().Create();
  MenuData* data = MenuTable::Instance().Find(h);
  for (const MenuTemplateItem& t : items) {
    MenuItem item;
    item.text = t.text;
    item.id = t.id;
    item.flags = t.flags;
    // Nested items make an entry a pop-up even without the flag, and the flag alone gives an empty
    // pop-up. The recursion adds menus to the table, but data stays valid as it is held by
    // pointer.
    if (!t.popup.empty() || (t.flags & MF_POPUP)) {
      item.flags |= MF_POPUP;
      item.sub = BuildFromTemplate(t.popup);
    }
    data->items.push_back(item);
  }
  return h;
}

// The commands a user could choose, for the responder.
void EnabledCommands(HMENU h, std::vector<std::pair<UINT, CString>>& out) {
  MenuData* data = MenuTable::Instance().Find(h);
  if (!data) return;
  for (const MenuItem& item : data->items) {
    // Tested before descending, so a disabled pop-up hides all commands inside it, as a user could
    // not open it.
    if (item.flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) continue;
    if (item.sub) {
      EnabledCommands(item.sub, out);
    } else {
      out.emplace_back(item.id, item.text);
    }
  }
}

void FillQMenu(QMenu& menu, HMENU h) {
  MenuData* data = MenuTable::Instance().Find(h);
  if (!data) return;
  for (size_t i = 0; i < data->items.size(); ++i) {
    const MenuItem& item = data->items[i];
    if (item.flags & MF_SEPARATOR) {
      menu.addSeparator();
      continue;
    }
    if (item.sub) {
      QMenu* sub = menu.addMenu(ToQt(item.text));
      FillQMenu(*sub, item.sub);
      sub->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
      continue;
    }
    QAction* a = menu.addAction(ToQt(item.text));
    // TrackPopupMenu reads the command back from this data once an action is chosen.
    a->setData(item.id);
    a->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
    // Only ticked items are checkable. A click may toggle the action, but the QMenu is thrown away
    // afterwards and the stored flags change only through calls such as CheckMenuItem.
    a->setCheckable((item.flags & MF_CHECKED) != 0);
    a->setChecked((item.flags & MF_CHECKED) != 0);
    if (i == data->defaultItem) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
  }
}

}  // namespace

MenuTemplateItem MenuCommand(LPCTSTR text, UINT id, UINT flags) {
  return MenuTemplateItem{CString(text ? text : u""), id, flags, {}};
}
MenuTemplateItem MenuSeparator() { return MenuTemplateItem{CString(), 0, MF_SEPARATOR, {}}; }
MenuTemplateItem MenuPopup(LPCTSTR text, std::vector<MenuTemplateItem> items) {
  return MenuTemplateItem{CString(text ? text : u""), 0, MF_POPUP, std::move(items)};
}

// Registering an id again replaces the template; menus already loaded from it are separate copies
// and stay as they are.
void RegisterMenuTemplate(UINT id, std::vector<MenuTemplateItem> items) {
  MenuTable::Instance().templates[id] = std::move(items);
}

}  // namespace loom::ui

using loom::ui::MenuTable;

CMenu::~CMenu() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

BOOL CMenu::CreatePopupMenu() {
  if (m_hMenu) return FALSE;
  m_hMenu = MenuTable::Instance().Create();
  return TRUE;
}

BOOL CMenu::CreateMenu() { return CreatePopupMenu(); }

BOOL CMenu::LoadMenu(UINT nIDResource) {
  if (m_hMenu) return FALSE;
  auto& templates = MenuTable::Instance().templates;
  auto it = templates.find(nIDResource);
  if (it == templates.end()) {
    LOG(WARNING) << "no menu template " << nIDResource;
    return FALSE;
  }
  m_hMenu = loom::ui::BuildFromTemplate(it->second);
  return TRUE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = m_hMenu;
  // Cleared before Destroy because this object may be the wrapper owned by that very menu, in
  // which case Destroy deletes it. No member may be touched after the call.
  m_hMenu = nullptr;
  return MenuTable::Instance().Destroy(h);
}

// Takes over the menu: the destructor will destroy it unless Detach is called first. Refused if a
// menu is already held or the handle is unknown.
BOOL CMenu::Attach(HMENU hMenu) {
  if (m_hMenu || !MenuTable::Instance().Find(hMenu)) return FALSE;
  m_hMenu = hMenu;
  return TRUE;
}

HMENU CMenu::Detach() { return std::exchange(m_hMenu, nullptr); }

// The object belongs to the menu: callers must not delete it or use it after the handle is
// destroyed.
CMenu* CMenu::FromHandle(HMENU hMenu) {
  loom::ui::MenuData* data = MenuTable::Instance().Find(hMenu);
  if (!data) return nullptr;
  if (!data->wrapper) {
    data->wrapper = std::make_unique<CMenu>();
    data->wrapper->m_hMenu = hMenu;
  }
  return data->wrapper.get();
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  loom::ui::MenuData* data = MenuTable::Instance().Find(m_hMenu);
  if (!data) return FALSE;
  data->items.push_back(loom::ui::MakeItem(nFlags, nIDNewItem, lpszNewItem));
  return TRUE;
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  loom::ui::MenuData* data = MenuTable::Instance().Find(m_hMenu);
  if (!data) return FALSE;
  // Appending is the fallback, used for position -1 and for positions past the end. With a command
  // id the new item goes in front of that item if it sits directly in this menu.
  size_t at = data->items.size();
  if (nFlags & MF_BYPOSITION) {
    if (nPosition != static_cast<UINT>(-1)) at = std::min<size_t>(nPosition, data->items.size());
  } else if (loom::ui::Found f = loom::ui::FindItem(m_hMenu, nPosition, 0); f.menu == data) {
    at = f.index;
  }
  data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at),
                     loom::ui::MakeItem(nFlags, nIDNewItem, lpszNewItem));
  return TRUE;
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nPosition, nFlags);
  if (!f.menu) return FALSE;
  loom::ui::MenuItem& item = f.menu->items[f.index];
  // A pop-up replaced by a plain item would have no owner left, so it is destroyed. With MF_POPUP
  // it is kept, since the caller may pass the same handle back, for instance to rename the entry.
  if (item.sub && !(nFlags & MF_POPUP)) MenuTable::Instance().Destroy(item.sub);
  item = loom::ui::MakeItem(nFlags, nIDNewItem, lpszNewItem);
  return TRUE;
}

// Unlike DeleteMenu, this leaves a removed pop-up alive in the table; whoever holds its handle
// must then destroy it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nPosition, nFlags);
  if (!f.menu) return FALSE;
  f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
  return TRUE;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nPosition, nFlags);
  if (!f.menu) return FALSE;
  if (HMENU sub = f.menu->items[f.index].sub) MenuTable::Instance().Destroy(sub);
  f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
  return TRUE;
}

// nCheck carries two things: the new tick and, through MF_BYPOSITION, how the item is addressed.
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nIDCheckItem, nCheck);
  if (!f.menu) return static_cast<UINT>(-1);
  UINT& flags = f.menu->items[f.index].flags;
  const UINT old = flags & MF_CHECKED;
  flags = (flags & ~MF_CHECKED) | (nCheck & MF_CHECKED);
  return old;
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nIDEnableItem, nEnable);
  if (!f.menu) return static_cast<UINT>(-1);
  UINT& flags = f.menu->items[f.index].flags;
  const UINT old = flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so a value with neither of them enables the item.
  flags = (flags & ~(MF_GRAYED | MF_DISABLED)) | (nEnable & (MF_GRAYED | MF_DISABLED));
  return old;
}

// Both ends of the range are included. For 10 to 12 with item 11, 11 gets the tick and the radio
// mark while 10 and 12 lose their tick. TRUE means some item of the range was found, not
// necessarily nIDItem.
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  BOOL any = FALSE;
  for (UINT id = nIDFirst; id <= nIDLast; ++id) {
    if (loom::ui::Found f = loom::ui::FindItem(m_hMenu, id, nFlags); f.menu) {
      UINT& flags = f.menu->items[f.index].flags;
      flags = id == nIDItem ? (flags | MF_CHECKED | MFT_RADIOCHECK) : (flags & ~MF_CHECKED);
      any = TRUE;
    }
  }
  return any;
}

UINT CMenu::GetMenuItemCount() const {
  loom::ui::MenuData* data = MenuTable::Instance().Find(m_hMenu);
  return data ? static_cast<UINT>(data->items.size()) : static_cast<UINT>(-1);
}

UINT CMenu::GetMenuItemID(int nPos) const {
  loom::ui::MenuData* data = MenuTable::Instance().Find(m_hMenu);
  if (!data || nPos < 0 || static_cast<size_t>(nPos) >= data->items.size()) return static_cast<UINT>(-1);
  const loom::ui::MenuItem& item = data->items[static_cast<size_t>(nPos)];
  if (item.sub) return static_cast<UINT>(-1);
  return (item.flags & MF_SEPARATOR) ? 0 : item.id;
}

// The failure value has every bit set, so compare with it before testing single flags.
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nID, nFlags);
  return f.menu ? (f.menu->items[f.index].flags & (MF_CHECKED | MF_GRAYED | MF_DISABLED | MF_SEPARATOR | MF_POPUP))
                : static_cast<UINT>(-1);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, nIDItem, nFlags);
  rString = f.menu ? f.menu->items[f.index].text : CString();
  return rString.GetLength();
}

CMenu* CMenu::GetSubMenu(int nPos) const {
  loom::ui::MenuData* data = MenuTable::Instance().Find(m_hMenu);
  if (!data || nPos < 0 || static_cast<size_t>(nPos) >= data->items.size()) return nullptr;
  // A plain item has a null sub, which is not in the table, so the result is null for it.
  return FromHandle(data->items[static_cast<size_t>(nPos)].sub);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) {
  loom::ui::Found f = loom::ui::FindItem(m_hMenu, uItem, fByPos ? MF_BYPOSITION : 0);
  if (!f.menu) return FALSE;
  // The index is stored in the menu that holds the item, so a default found by id inside a pop-up
  // appears bold there.
  f.menu->defaultItem = static_cast<UINT>(f.index);
  return TRUE;
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
  using namespace loom::ui;
  if (!MenuTable::Instance().Find(hMenu)) return FALSE;
  EnsureUiSetup();
  CWnd* owner = CWnd::FromHandle(hWnd);
  QMenu menu(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr);
  FillQMenu(menu, hMenu);

  ModalRequest request;
  request.kind = ModalKind::PopupMenu;
  request.className = CString(u"CMenu");
  EnabledCommands(hMenu, request.menuItems);
  request.widget = &menu;
  UINT command = 0;
  ModalAnswer answer;
  // If the responder answers, the menu is never run; otherwise exec blocks until the user chooses
  // or dismisses it.
  if (AskModalResponder(request, answer, 0)) {
    command = static_cast<UINT>(answer.result);
    const bool offered = std::any_of(request.menuItems.begin(), request.menuItems.end(),
                                     [&](const auto& item) { return item.first == command; });
    // Command 0 means nothing was chosen and is accepted; any other answer must be among the
    // enabled commands and is otherwise dropped to 0.
    if (command && !offered) {
      LOG(ERROR) << "pop-up menu answered " << command << ", which it does not offer";
      command = 0;
    }
  } else if (QAction* chosen = menu.exec(QPoint(x, y))) {
    command = chosen->data().toUInt();
  }
  if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(command);
  // Posted, not sent, so the window handles it after this call has returned. The result is TRUE
  // even when the user dismissed the menu.
  if (command && hWnd) ::PostMessage(hWnd, WM_COMMAND, command, 0);
  return TRUE;
}

BOOL DestroyMenu(HMENU hMenu) { return MenuTable::Instance().Destroy(hMenu) ? TRUE : FALSE; }
