/*
 * Builds a modeless list of a frame's menu commands. AddMenuCommands gathers id and text pairs
 * into m_commands, and OnInitDialog copies the texts into the list box when the window is set up.
 * Menus therefore have to be added before Create, since a later addition reaches Commands() but
 * not a list already filled. The constructor makes sure the dialog template exists before Create
 * asks for it by id.
 */
#include "BCGPToolBarsCustomizeDialog.h"

#include <algorithm>

#include "Controls.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CMFCToolBarsCustomizeDialog, CDialog)

namespace ui = loom::ui;

CMFCToolBarsCustomizeDialog::CMFCToolBarsCustomizeDialog(CWnd* pWndParentFrame, BOOL, UINT uiFlags)
    : CDialog(IDD_TOOLBARS_CUSTOMIZE, pWndParentFrame), m_pFrame(pWndParentFrame), m_uiFlags(uiFlags) {
  // The template is registered under its id once; further dialogs find it and reuse it.
  if (!ui::FindDialogTemplate(IDD_TOOLBARS_CUSTOMIZE)) {
    ui::RegisterDialogTemplate({IDD_TOOLBARS_CUSTOMIZE,
                                CString(u"自定义"),
                                220,
                                200,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                9,
                                {ui::LText(u"命令：", IDC_STATIC, 7, 7, 100, 10),
                                 ui::ListBox(IDC_TOOLBARS_CUSTOMIZE_COMMANDS, 7, 20, 206, 150),
                                 ui::PushButton(u"关闭", IDCANCEL, 163, 178, 50, 14)}});
  }
}

CMFCToolBarsCustomizeDialog::~CMFCToolBarsCustomizeDialog() {
  if (m_hWnd) DestroyWindow();
}

void CMFCToolBarsCustomizeDialog::AddMenuCommands(HMENU hMenu) {
  CMenu* menu = CMenu::FromHandle(hMenu);
  if (!menu) return;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    const UINT id = menu->GetMenuItemID(static_cast<int>(i));
    // A menu item that opens a pop-up reports -1 as its id, so its commands are gathered by
    // recursion.
    if (id == static_cast<UINT>(-1)) {
      if (CMenu* sub = menu->GetSubMenu(static_cast<int>(i))) AddMenuCommands(sub->m_hMenu);
      continue;
    }
    // Separators have id 0 and are no commands.
    if (id == 0) continue;
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    text.Remove(u'&');
    // The first text met for an id stays; a repeat under another text is dropped.
    const bool known = std::any_of(m_commands.begin(), m_commands.end(), [id](const auto& c) { return c.first == id; });
    if (!known) m_commands.emplace_back(id, text);
  }
}

BOOL CMFCToolBarsCustomizeDialog::Create() { return CDialog::Create(IDD_TOOLBARS_CUSTOMIZE, m_pFrame); }

BOOL CMFCToolBarsCustomizeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* list = static_cast<CListBox*>(GetDlgItem(IDC_TOOLBARS_CUSTOMIZE_COMMANDS))) {
    for (const auto& [id, text] : m_commands) list->AddString(text);
  }
  CenterWindow(m_pFrame);
  return TRUE;
}
