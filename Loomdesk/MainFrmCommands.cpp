// The main frame's menus and commands, its help tips, the update check, the
// beta download, the web portal and the scale input.
#include <glog/logging.h>

#include <cstdio>
#include <filesystem>

#include "AppHelpers.h"
#include "BCGPToolBarsCustomizeDialog.h"
#include "Cursor.h"
#include "DlgCustomerService.h"
#include "DlgSerialPortConfigure.h"
#include "FileHelpers.h"
#include "FrameDialogs.h"
#include "FrameInterfaces.h"
#include "HttpUrl.h"
#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "ShellOpen.h"
#include "SmallDialogs.h"
#include "TiporaApi.h"
#include "URLConfigs.h"

namespace {

// Passed as the menu id of every help tip raised in this code, while the command number picks the
// tip under it.
constexpr UINT kHelpMenu = 128;  // the menu resource the help data keys its tips under
// Compared whole and exactly with the user's duty in RemoveMenuEntries, so a duty that merely
// contains these words counts as an ordinary one.
constexpr char16_t kSuperAdmin[] = u"超级管理员";

// Commands that open the dialog another part of the program registers (FrameDialogOf; the
// not-open tip without one): their name and whether they make themselves the help command first.
struct DialogCommand {
  UINT id;
  const char16_t* name;
  bool help;
};
// OnDialogCommand looks commands up here by id. The name is used only for the not-open tip, so the
// one of 33101 is not shown: that command goes to OnScaleConfig before the tip can be reached.
constexpr DialogCommand kDialogCommands[] = {
    {32871, u"单据管理器", true},  {32872, u"打印吊牌", true},   {33349, u"打印模板库", false},
    {33272, u"基础信息", true},    {33101, u"电子秤配置", true}, {33333, u"消息和通知配置", false},
    {33356, u"导航页设置", false},
};

}  // namespace

// ---- help tips ------------------------------------------------------------------------------

void CMainFrame::HelpTip(UINT menuId, int command, BOOL refresh) {
  // A handler that has been set replaces the helper library completely; it receives the refresh
  // flag and must tell showing from refreshing itself.
  if (m_helpTips) {
    m_helpTips(menuId, command, refresh);
    return;
  }
  if (refresh) {
    VelkHelper_Refresh(kAppName, menuId, static_cast<UINT>(command), this);
  } else {
    VelkHelper_Show(kAppName, menuId, static_cast<UINT>(command), this);
  }
}

void ShowHelpTip(UINT menuId, int command, BOOL refresh) {
  // Callers may ask before the main frame exists or after its window is gone; the request is then
  // dropped silently.
  if (CMainFrame* frame = GetMainFrame(); frame && frame->m_hWnd) frame->HelpTip(menuId, command, refresh);
}

void CMainFrame::OnShowHelp() {
  // -1 means that no command has made itself the help command yet. Commands only refresh the tip
  // when they run; this is the call that asks for it to be shown.
  if (m_nHelpCommand != -1) HelpTip(kHelpMenu, m_nHelpCommand, FALSE);
}

void CMainFrame::OnUpdateHelpCommand(CCmdUI* pCmdUI) { pCmdUI->SetText(u"帮助(F1)"); }

void CMainFrame::OnUseHelp() { ShowPromptBox(u"使用帮助"); }

void CMainFrame::OnHelpVideos() {
  CDlgHelpVideo videos(this);
  videos.DoModal();
}

// ---- menus ----------------------------------------------------------------------------------

namespace {

// Takes out, level by level, the commands the user may not use and the sub-menus left
// without a command (separators alone do not keep one).
bool KeepPermittedCommands(CMenu& menu, const CMainFrame::CommandCheck& mayUse) {
  // Tells the caller whether a usable command is left at this level or below. A sub-menu holding
  // one separator and one forbidden command loses the command, returns false and is then deleted
  // by the level above.
  bool commands = false;
  // Runs from the last entry to the first, because deleting an entry moves the later ones up;
  // counting upwards would skip the entry after each deletion.
  for (int pos = static_cast<int>(menu.GetMenuItemCount()) - 1; pos >= 0; --pos) {
    const UINT id = menu.GetMenuItemID(pos);
    // GetMenuItemID gives -1 for an entry that opens a sub-menu and 0 for a separator, so neither
    // may be passed to mayUse as a command.
    if (id == UINT(-1)) {
      CMenu* sub = menu.GetSubMenu(pos);
      if (sub && KeepPermittedCommands(*sub, mayUse)) {
        commands = true;
      } else {
        // Deleting by position is needed because a sub-menu entry has no command id; DeleteMenu
        // also destroys the sub-menu's handle.
        menu.DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
      }
    } else if (id != 0 && !mayUse(id)) {
      menu.DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    } else if (id != 0) {
      commands = true;
    }
  }
  return commands;
}

}  // namespace

void CMainFrame::RemoveMenuEntries(CMenu& menu, const CString& duty, const CommandCheck& mayUse, bool liteMode) {
  // An id that the menu does not have is passed over, so the lists below can be applied to any
  // pop-up. MF_BYCOMMAND also finds entries inside sub-menus.
  const auto remove = [&menu](UINT id) {
    CString text;
    if (menu.GetMenuString(id, text, MF_BYCOMMAND) >= 0 && menu.GetMenuState(id, MF_BYCOMMAND) != UINT(-1))
      menu.DeleteMenu(id, MF_BYCOMMAND);
  };
  // The two duties see complementary entries: the super administrator loses only 33357, and
  // everyone else loses the five ids listed here.
  if (duty != CString(kSuperAdmin)) {
    for (UINT id : {33292u, 33291u, 33294u, 33299u, 33356u}) remove(id);
  } else {
    remove(33357);
  }
  // The logout command serves as the mark of the menu that lite mode trims; a pop-up without it
  // keeps these entries even in lite mode.
  if (liteMode && menu.GetMenuState(ID_LOGOUT, MF_BYCOMMAND) != UINT(-1)) {
    for (UINT id : {32870u, 33356u, 33463u, 33270u, 33376u}) remove(id);
    for (int pos = static_cast<int>(menu.GetMenuItemCount()) - 1; pos >= 0; --pos) {
      CString text;
      menu.GetMenuString(static_cast<UINT>(pos), text, MF_BYPOSITION);
      // These two are sub-menus and have no command id, so they are recognised by their exact
      // caption. Changing the caption in the menu resource means changing it here too.
      if (menu.GetMenuItemID(pos) == UINT(-1) && (text == CString(u"打印配置") || text == CString(u"更多配置")))
        menu.DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
  }
  // Every entry asks the right its command asks on any other road (消息和通知配置: right 34).
  if (mayUse) KeepPermittedCommands(menu, mayUse);
}

BOOL CMainFrame::OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup) {
  // The entries must go before the base class handles the pop-up. A null pop-up skips the trimming
  // but is still passed on.
  if (CMenu* menu = pMenuPopup ? pMenuPopup->GetMenu() : nullptr)
    RemoveMenuEntries(
        *menu, User().cUserDuty, [this](UINT id) { return MayUseCommand(id); }, theApp().m_bLiteMode != 0);
  return CBCGPFrameWnd::OnShowPopupMenu(pMenuPopup);
}

// ---- commands -------------------------------------------------------------------------------

void CMainFrame::OnDialogCommand(UINT id) {
  // An id that is not in the table falls out of the loop and does nothing, so a command routed
  // here needs an entry in kDialogCommands.
  for (const DialogCommand& command : kDialogCommands) {
    if (command.id != id) continue;
    if (command.help) {
      // Remembered so that a later OnShowHelp explains the command used last. Entries with help
      // set to false leave the previous help command in place.
      m_nHelpCommand = static_cast<int>(id);
      HelpTip(kHelpMenu, m_nHelpCommand, TRUE);
    }
    // Brings the stored setting in line with what is on screen before the dialog of 33356 opens.
    if (id == 33356 && m_pNavigationPane) theApp().m_sysSet.sys_ShowDockPane = m_pNavigationPane->IsVisible() ? 1 : 0;
    if (id == 33101) {
      OnScaleConfig();
      return;
    }
    // A registered runner gets the frame as its argument; without one the user sees the not-open
    // tip with the table's name.
    if (const FrameDialogRunner* runner = FrameDialogOf(id)) {
      (*runner)(this);
      return;
    }
    NotOpenYet(command.name);
    return;
  }
}

void CMainFrame::OnToggleNavigationPane() {
  m_nHelpCommand = 32823;
  HelpTip(kHelpMenu, m_nHelpCommand, TRUE);
  if (!m_pNavigationPane) return;
  // The direction comes from the stored setting, not from the pane itself. The two must agree
  // beforehand, or the call would ask for the state the pane is already in.
  int& shown = theApp().m_sysSet.sys_ShowDockPane;
  m_pNavigationPane->ShowControlBar(shown ? FALSE : TRUE, FALSE, TRUE);
  shown = shown ? 0 : 1;
}

void CMainFrame::OnShowNavigationPage() {
  if (!m_pNavigationPane) return;
  // Sets the setting to the real state first, since the toggle relies on it. With a hidden pane
  // the setting becomes 0, so OnToggleNavigationPane shows the pane and stores 1.
  theApp().m_sysSet.sys_ShowDockPane = m_pNavigationPane->IsVisible() ? 1 : 0;
  if (!m_pNavigationPane->IsVisible()) PostMessage(WM_COMMAND, 32823, 0);
}

void CMainFrame::OnUpdateNavigationPane(CCmdUI* pCmdUI) {
  const BOOL visible = m_pNavigationPane && m_pNavigationPane->IsVisible();
  pCmdUI->SetCheck(visible ? 1 : 0);
  // Besides the check mark, this update keeps the stored setting equal to the pane's real
  // visibility, also when the pane was shown or hidden by some other means. Without a pane it
  // stores 0.
  theApp().m_sysSet.sys_ShowDockPane = visible ? 1 : 0;
}

void CMainFrame::OnApplicationLook(UINT id) {
  CWaitCursor wait;
  theApp().ApplyAppLook(static_cast<int>(id), 0);
  // RDW_UPDATENOW repaints the frame and all its children before this call returns, while the wait
  // cursor is still up.
  RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CMainFrame::OnUpdateApplicationLook(CCmdUI* pCmdUI) {
  // The look commands' ids double as the stored look number, so the radio mark needs no separate
  // mapping.
  pCmdUI->SetRadio(theApp().m_nAppLook == int(pCmdUI->m_nID));
}

void CMainFrame::OnCustomerService() {
  CDlgCustomerService service(this);
  service.DoModal();
}

void CMainFrame::OnAppAbout() { theApp().OnAppAbout(*this); }

void CMainFrame::OnMobileLink() {
  CDlgShowWebQRCode code(this);
  code.DoModal();
}

void CMainFrame::OnPrintConfig() {
  m_nHelpCommand = 32822;
  HelpTip(kHelpMenu, m_nHelpCommand, TRUE);
}

void CMainFrame::OnViewCustomize() {
  // Modeless: the window stays until the frame goes or the next customization.
  m_pCustomize = std::make_unique<CMFCToolBarsCustomizeDialog>(this, TRUE, 15);
  for (UINT resource : {IDR_SYSTEM_MENU, IDR_LOCK_MENU}) {
    CMenu menu;
    if (menu.LoadMenu(resource)) m_pCustomize->AddMenuCommands(menu.m_hMenu);
  }
  m_pCustomize->EnableUserDefinedToolbars();
  if (m_pCustomize->Create()) m_pCustomize->ShowWindow(SW_SHOW);
}

void CMainFrame::RefreshCache() {
  m_nHelpCommand = static_cast<int>(ID_REFRESH_CACHE);
  HelpTip(kHelpMenu, m_nHelpCommand, TRUE);
  // Without a live view neither the tabs nor the menu tree are touched, but the toolbars are still
  // reset below.
  if (CWnd* view = GetActiveView(); view && view->m_hWnd) {
    ShowLoadingDialog(1);
    // Tabs are closed before the menu tree is loaded again, so the closing still works with the
    // old tree. A view that does not implement IFrameView is left as it is.
    if (auto* tabs = dynamic_cast<IFrameView*>(view)) tabs->CloseTabs(2);
    if (m_loadMenuTree)
      m_loadMenuTree();
    else
      theApp().LoadMenuTree();
    HideLoadingDialog();
  }
  CBCGPToolBar::ResetAll();
}

// ---- versions -------------------------------------------------------------------------------

BOOL CMainFrame::RestartUpdater() {
  theApp().EndUpdater();
  // FALSE comes back only after the user has been told, so callers need no message of their own.
  if (theApp().StartUpdater()) return TRUE;
  ShowPromptBox(u"更新版本失败！缺少文件");
  return FALSE;
}

void CMainFrame::OnCheckUpdate() {
  const CString own = theApp().OwnFileVersion();
  CString newest;
  theApp().CheckForUpdate(newest);
  // No version obtained ends the check silently, with neither a message nor an update.
  if (newest.IsEmpty()) return;
  // A plain text comparison, not an ordering: any version text that differs from the program's own
  // starts the updater.
  if (newest == own) {
    ShowPromptBox(u"已经是最新版本", MB_ICONQUESTION);
    return;
  }
  RestartUpdater();
}

CString CMainFrame::BetaAddress(const CString& downloadHost, const CString& factoryCode) {
  CString address;
  // Only the factory code is escaped, as it becomes one segment of the path; the host is inserted
  // unchanged and must be a bare host name.
  address.Format(u"https://%s/resources/MES_Client_Version/beta/%s/Loomdesk.exe", downloadHost, UrlEscape(factoryCode));
  return address;
}

void CMainFrame::OnBetaDownload() {
  const CString host = theApp().DownloadHost();
  const CString folder = theApp().m_strDataRoot + u"\\运行库\\订单模块\\";
  CreateDirectoryTree(folder);
  if (host.IsEmpty()) {
    // Only an https address of the storage host is handed to the updater.
    LOG(ERROR) << "beta download: the storage host is not an https address; betaVersion.dat not written";
  } else {
    const CString address = BetaAddress(host, User().cUCode);
    // UTF-16 without a byte-order mark and without a terminating zero.
    std::string bytes;
    // Each UTF-16 unit is written low byte first: 'h' (0x0068) becomes the bytes 68 00. Writing
    // bytes keeps the layout independent of the platform's own character width.
    for (char16_t c : address.str()) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    // Opening with "wb" replaces an earlier address completely. The file is closed before
    // RestartUpdater runs, so the new updater process finds it finished.
    if (std::FILE* file = std::fopen(DiskPath(folder + u"betaVersion.dat").c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), file);
      std::fclose(file);
    } else {
      LOG(ERROR) << "beta download: betaVersion.dat could not be written";
    }
  }
  if (RestartUpdater()) ShowColoredTip(u"升级下载中，请耐心等待！", kTipRed, 20);
}

void CMainFrame::OnWebPortal() {
  const CString code = theApp().PortalAccessCode();
  // Checked before the address is built, so the browser is never opened without a code.
  if (code.IsEmpty()) {
    LOG(ERROR) << "web portal: no access code is configured; nothing opened";
    return;
  }
  CString address;
  address.Format(u"https://%s/index/index", CURLConfigs::GetInstance().GetWebHost());
  // The code is never written to the log.
  loom::ui::ShellOpen(address + u"?code=" + code);
}

// ---- scale ----------------------------------------------------------------------------------

CString CMainFrame::ConvertedWeight(const CString& value) const {
  CString text = value;
  const ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  // The two steps build on each other: grams first become kilograms, then kilograms become 斤 at
  // two to one. With a scale in "g" and a display in "斤", "1500" becomes "1.5000" and then
  // "3.0000". If neither applies, the text passes through without being reformatted.
  if (serial.strWeightUnit == CString(u"g")) text.Format(u"%.4f", _wtof(text) / 1000.0);
  if (m_strDisplayUnit == CString(u"斤")) text.Format(u"%.4f", _wtof(text) * 2);
  return text;
}

LRESULT CMainFrame::OnSerialRecvData(WPARAM wParam, LPARAM lParam) {
  LOG(INFO) << "OnSerialRecvData";
  const CSysSetData& settings = theApp().m_sysSet;
  // lParam carries the number of the port the character came from; characters from a port other
  // than the configured one are ignored.
  if (static_cast<int>(lParam) != settings.m_serial.nPort) return 0;
  const auto ch = static_cast<char16_t>(wParam & 0xFF);
  if (settings.SYS_POP_MSGBOX) {
    CString shown;
    shown.Format(u"接收字符:%c(十六进制:%02X)", static_cast<int>(ch), static_cast<unsigned>(ch));
    ShowPromptBox(shown);
  }
  // Carriage return (13) ends a reading and line feed (10) is dropped, so a scale sending both
  // does not start its next reading with a stray character.
  if (ch == 10) return 0;
  if (ch != 13) {
    m_strScaleBuffer += ch;
    return 0;
  }
  // A carriage return with nothing before it keeps the last weight instead of clearing it.
  if (m_strScaleBuffer.IsEmpty()) return 0;
  m_strLastWeight = m_strScaleBuffer;
  m_strScaleBuffer.Empty();
  const CString& filter = settings.m_serial.strFilter;
  // The filter is a set of characters, not a phrase: each one is removed wherever it occurs. With
  // the filter "kg", the reading "12.5kg" becomes "12.5".
  for (int i = 0; i < filter.GetLength(); ++i) m_strLastWeight.Remove(filter[i]);
  if (settings.SYS_POP_MSGBOX) ShowPromptBox(m_strLastWeight);
  if (HWND receiver = theApp().m_hScaleReceiver; receiver && ::IsWindow(receiver)) {
    // SendMessage waits for the answer, so the pointer to the member stays valid during the call.
    // The receiver gets the filtered but unconverted value, and only the answer 1 lets the frame's
    // own display be updated as well.
    if (::SendMessage(receiver, UM_SCALE_VALUE, reinterpret_cast<WPARAM>(&m_strLastWeight), 0) != 1) return 0;
  }
  if (m_hWeightDisplay && ::IsWindow(m_hWeightDisplay)) {
    ::SetWindowText(m_hWeightDisplay, ConvertedWeight(m_strLastWeight));
  } else if (settings.SYS_POP_MSGBOX) {
    ShowPromptBox(u"串口数据没设置显示信息的句柄");
  }
  return 0;
}

void CMainFrame::OpenScalePort() {
  // An open port is left alone, so repeated calls are harmless, but changed settings take effect
  // only through ReopenScalePort.
  if (m_scalePort.IsOpen()) return;
  const ScaleSerialSettings& serial = theApp().m_sysSet.m_serial;
  // The frame's window is handed over as the port's owner, so it must already exist. The port runs
  // without parity ('N'); the other line settings come from the stored serial settings.
  if (m_scalePort.OpenPort(m_hWnd, static_cast<UINT>(serial.nPort), static_cast<UINT>(serial.nBaud), 'N',
                           static_cast<UINT>(serial.nData), PortStopBits(serial.fStop), EV_RXCHAR | EV_CTS, 1000, 1000,
                           1000, 1000, 1000)) {
    m_scalePort.StartMonitoring();
  } else {
    m_scalePort.ClosePort();
  }
}

void CMainFrame::OnScaleConfig() {
  CDlgSerialPortConfigure::Hooks hooks;
  hooks.scanPorts = [] { return FindSerialPortNames(); };
  // The hook captures the frame by pointer; DoModal returns before the frame can go out of use
  // here, and the hook lives no longer than this call's dialog.
  hooks.reopenPort = [this] { ReopenScalePort(); };
  CDlgSerialPortConfigure dialog(this, theApp().m_sysSet.m_serial, std::move(hooks));
  dialog.DoModal();
}

void CMainFrame::ReopenScalePort() {
  // Closing first is essential, because OpenScalePort returns at once while the port is open and
  // would keep the old settings.
  m_scalePort.ClosePort();
  OpenScalePort();
}

void CMainFrame::SetScaleDisplay(HWND hDisplay, const CString& text, const CString& unit) {
  OpenScalePort();
  m_hWeightDisplay = hDisplay;
  // The unit must be stored before the text is set below, because ConvertedWeight reads it. An
  // empty unit falls back to kilograms.
  m_strDisplayUnit = unit.IsEmpty() ? CString(u"千克(kg)") : unit;
  // A new display shows the last weight at once if there has been one, converted to its own unit;
  // the caller's text appears only while no weight is known.
  if (m_hWeightDisplay && ::IsWindow(m_hWeightDisplay))
    ::SetWindowText(m_hWeightDisplay, m_strLastWeight.IsEmpty() ? text : ConvertedWeight(m_strLastWeight));
}
