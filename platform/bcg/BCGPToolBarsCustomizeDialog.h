// The library's toolbar customization dialog as far as the program uses it:
// a modeless window listing the frame's commands by their menu texts, with the
// options it was made with and whether user-defined toolbars are allowed.
#pragma once

#include <utility>
#include <vector>

#include "Dialog.h"
#include "Menu.h"

inline constexpr UINT IDD_TOOLBARS_CUSTOMIZE = 0xE0F0;
inline constexpr UINT IDC_TOOLBARS_CUSTOMIZE_COMMANDS = 0xE0F1;

class CMFCToolBarsCustomizeDialog : public CDialog {
  DECLARE_DYNAMIC(CMFCToolBarsCustomizeDialog)

 public:
  // Options: 1 menu shadows, 2 text labels, 4 menu animations, 8 no help button.
  explicit CMFCToolBarsCustomizeDialog(CWnd* pWndParentFrame, BOOL bAutoSetFromMenus = FALSE, UINT uiFlags = 15);
  ~CMFCToolBarsCustomizeDialog() override;
  // The commands of a menu (its pop-ups included) join the list, each once.
  void AddMenuCommands(HMENU hMenu);
  void EnableUserDefinedToolbars(BOOL bEnable = TRUE) { m_bUserToolbars = bEnable; }
  BOOL UserDefinedToolbarsEnabled() const { return m_bUserToolbars; }
  UINT GetFlags() const { return m_uiFlags; }
  const std::vector<std::pair<UINT, CString>>& Commands() const { return m_commands; }
  // Shows the window without a modal loop.
  BOOL Create();

 protected:
  BOOL OnInitDialog() override;

 private:
  CWnd* m_pFrame;
  UINT m_uiFlags;
  BOOL m_bUserToolbars = FALSE;
  std::vector<std::pair<UINT, CString>> m_commands;
};
