// Menus by handle: pop-up menus built in code or from a registered menu
// template, and TrackPopupMenu, which returns the chosen command (or posts
// it as WM_COMMAND). Qt-free.
#pragma once

#include <vector>

#include "CString.h"
#include "Object.h"
#include "WinTypes.h"

class CWnd;

inline constexpr UINT MF_UNHILITE = 0x0000;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MFT_RADIOCHECK = 0x0200;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  ~CMenu() override;  // destroys a menu it still holds

  HMENU m_hMenu = nullptr;

  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  // A copy of the menu template registered under the id.
  BOOL LoadMenu(UINT nIDResource);
  BOOL DestroyMenu();
  BOOL Attach(HMENU hMenu);
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }
  // The object of a handle (a temporary one kept by the menu itself).
  static CMenu* FromHandle(HMENU hMenu);

  // nFlags: MF_STRING, MF_SEPARATOR, MF_POPUP (nIDNewItem is then the HMENU,
  // which the menu then owns), MF_CHECKED, MF_GRAYED, MF_DISABLED.
  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  // The previous state (MF_CHECKED or MF_UNCHECKED), or (UINT)-1 without such an item.
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;  // (UINT)-1 for a pop-up, 0 for a separator
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

  // Shows the menu at a screen point for the window. With TPM_RETURNCMD the
  // chosen command is returned (0 for none); otherwise it is posted to the
  // window as WM_COMMAND and the result is TRUE.
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);
};

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);
BOOL DestroyMenu(HMENU hMenu);

namespace loom::ui {

// One item of a menu template; a pop-up holds its own items.
struct MenuTemplateItem {
  CString text;  // "复制\tCtrl+C"; empty with MF_SEPARATOR
  UINT id = 0;
  UINT flags = MF_STRING;
  std::vector<MenuTemplateItem> popup;
};
MenuTemplateItem MenuCommand(LPCTSTR text, UINT id, UINT flags = MF_STRING);
MenuTemplateItem MenuSeparator();
MenuTemplateItem MenuPopup(LPCTSTR text, std::vector<MenuTemplateItem> items);

// Keeps a menu under its resource id for CMenu::LoadMenu.
void RegisterMenuTemplate(UINT id, std::vector<MenuTemplateItem> items);

}  // namespace loom::ui
