// 工序收发: the 更多设置 menu and its commands, and the scale's weights.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DBRequests.h"
#include "DlgFieldSet.h"
#include "DlgWeightReceiverNew.h"
#include "DlgWeightWarningSet.h"
#include "FrameWnd.h"
#include "GlobalSettingKeys.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "RegisteredMessages.h"

namespace {

// Builds the settings menu, carries out its commands and takes weights from the scale. Three
// switches are factory-wide: they are read from the shared settings list when the menu is built
// and written through StoreGlobalSwitch, and a failed write turns the switch back. The sound and
// label switches live in the local system settings, and the machine weight switch in the page. For
// the switches, the menu's check mark, the member and, where there is one, the dialog's check box
// have to change together. Choices reach RunMoreSetting through OnMoreSettings.
constexpr const auto& kAutoSaveSetting = globalkey::PieceWorkScanAutoSave;
constexpr const auto& kOverOrderSetting = globalkey::PieceWorkAboveOrderReminder;
constexpr const auto& kUseScaleSetting = globalkey::PieceWorkUseScale;

int Flipped(int value) { return value == 0 ? 1 : 0; }

}  // namespace

UINT CDlgWeightReceiverNew::AutoSaveMenuId() { return UM_SCAN_TICKET_AUTOSAVE; }

void CDlgWeightReceiverNew::BuildMoreSettingsMenu() {
  CDBGlobalSetList* settings = CDBGlobalSetList::GetShared();
  // A setting that was not stored comes back as an empty text, and DBLeadingInt turns the text
  // into the switch's number.
  auto number = [&](const char16_t* name) { return DBLeadingInt(settings->GetValue(name, CString())); };
  m_bUseScale = number(kUseScaleSetting);
  m_bOverOrderRemind = number(kOverOrderSetting);
  m_bAutoSaveByBarCode = number(kAutoSaveSetting);
  const CSysSetData& local = PageHost().m_sysSet;
  auto check = [](BOOL on) { return MF_STRING | (on ? MF_CHECKED : MF_UNCHECKED); };
  // The old menu is destroyed first, since a CMenu object has to be free of its handle before a
  // new menu is created in it.
  m_moreMenu.DestroyMenu();
  m_moreMenu.CreatePopupMenu();
  m_moreMenu.AppendMenu(MF_STRING, ID_WR_REWORK, u"次品/返工登记");
  m_moreMenu.AppendMenu(check(m_bUseScale == 1), IDC_WR_SCALE, u"使用电子秤");
  m_moreMenu.AppendMenu(check(local.sys_AudioTip == 1), ID_WR_SOUND, u"收发声音提示");
  m_moreMenu.AppendMenu(check(m_bOverOrderRemind), ID_WR_OVER_ORDER_REMIND, u"收发超过加工单件数提醒");
  // Auto-save belongs to ticket scanning, so outside mode 0 the item is grey; RunMoreSetting tests
  // this again before it acts.
  m_moreMenu.AppendMenu(check(m_bAutoSaveByBarCode) | (m_nReceiveType == 0 ? MF_ENABLED : MF_GRAYED), AutoSaveMenuId(),
                        u"扫牌仔条码自动保存");
  m_moreMenu.AppendMenu(check(local.sys_SendByBarCode), ID_WR_SEND_BY_LABEL, u"烟治按包发出");
  m_moreMenu.AppendMenu(check(local.sys_RecvByBarCode), ID_WR_RECV_BY_LABEL, u"烟治按包收回");
  m_moreMenu.AppendMenu(MF_STRING, IDC_WR_MORE, u"字段显示设置");
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  if (user.cUserID.CompareNoCase(u"admin") == 0 || user.isManager)
    m_moreMenu.AppendMenu(MF_STRING, ID_WR_WEIGHT_WARNING, u"重量预警设置");
  m_moreMenu.AppendMenu(check(m_bUseMachineWeight), ID_WR_USE_MACHINE_WEIGHT, u"使用上机工序收发重量");
  // Each build creates a new menu handle, so the button has to be given it again or it would keep
  // the destroyed one.
  m_moreButton.m_hMenu = m_moreMenu.GetSafeHmenu();
  m_moreButton.m_bOSMenu = FALSE;
}

// Mode 0 clears the check mark, 1 sets it and any other value flips it. The result is read back
// from the menu, so an id that is not in the menu gives FALSE.
BOOL CDlgWeightReceiverNew::SetMenuCheck(UINT id, int mode) {
  const BOOL checked = IsMenuChecked(id);
  const BOOL now = mode == 0 ? FALSE : mode == 1 ? TRUE : !checked;
  m_moreMenu.CheckMenuItem(id, MF_BYCOMMAND | (now ? MF_CHECKED : MF_UNCHECKED));
  return IsMenuChecked(id);
}

BOOL CDlgWeightReceiverNew::HasMenuItem(UINT id) const {
  return m_moreMenu.GetMenuState(id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

BOOL CDlgWeightReceiverNew::IsMenuChecked(UINT id) const {
  const UINT state = m_moreMenu.GetMenuState(id, MF_BYCOMMAND);
  // GetMenuState answers -1 for an unknown id. That value has all bits set and would pass as
  // checked without the first test.
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

BOOL CDlgWeightReceiverNew::IsMenuItemEnabled(UINT id) const {
  const UINT state = m_moreMenu.GetMenuState(id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// Writes a factory-wide switch and says whether the service kept it. The shared list is fetched
// again after a failure too, so the next menu is built from what the service holds.
BOOL CDlgWeightReceiverNew::StoreGlobalSwitch(const CString& name, int value, const CString& memo) {
  const BOOL stored = CDBGlobalSetData::RequestUpdateInt(name, PageHost().g_factoryCode, value, memo);
  CDBGlobalSetList::GetShared()->RequestList(CString());
  return stored;
}

void CDlgWeightReceiverNew::OnMoreSettings() {
  m_moreButton.ShowMenu();
  RunMoreSetting(m_moreButton.m_nMenuResult);
}

void CDlgWeightReceiverNew::RunMoreSetting(UINT id) {
  // An id of 0 means that the menu was closed without a choice.
  if (id == 0) return;
  // The factory-wide switches are changed only by a user who may change global settings.
  const bool global = id == AutoSaveMenuId() || id == IDC_WR_SCALE || id == ID_WR_OVER_ORDER_REMIND;
  if (global && !PageHost().IsAdministrator()) {
    Tip(u"只有管理员可以修改工厂的收发设置！", 3);
    return;
  }
  if (id == AutoSaveMenuId()) {
    if (!IsMenuItemEnabled(id)) return;
    // Mode 2 flips the mark, and the member takes the state the menu then shows. Flipping a second
    // time after a failed write restores both.
    m_bAutoSaveByBarCode = SetMenuCheck(id, 2);
    // A write the service did not keep leaves the switch as it was.
    if (!StoreGlobalSwitch(kAutoSaveSetting, m_bAutoSaveByBarCode, u"0:不自动保存;1:自动保存"))
      m_bAutoSaveByBarCode = SetMenuCheck(id, 2);
    // Runs after the switch has its final value, because the entry mode, including the save
    // button, depends on it.
    ApplyEntryMode();
    return;
  }
  CSysSetData& local = PageHost().m_sysSet;
  switch (id) {
    case IDC_WR_SCALE: {
      m_bUseScale = Flipped(m_bUseScale);
      // The menu item and the check box share one id. The box must be set before
      // OnUseScaleClicked, which reads it to decide whether to reset the display.
      CheckDlgButton(IDC_WR_SCALE, SetMenuCheck(IDC_WR_SCALE, 2) ? BST_CHECKED : BST_UNCHECKED);
      // The window is named as receiver before the port is opened, so that the first weight
      // already has somewhere to go.
      PageHost().m_hScaleReceiver = GetSafeHwnd();
      OnUseScaleClicked();
      if (m_bUseScale) PageHost().OpenScalePort();
      if (!StoreGlobalSwitch(kUseScaleSetting, m_bUseScale, u"0:不用,1:使用")) {
        m_bUseScale = Flipped(m_bUseScale);
        CheckDlgButton(IDC_WR_SCALE, SetMenuCheck(IDC_WR_SCALE, 2) ? BST_CHECKED : BST_UNCHECKED);
      }
      break;
    }
    case IDC_WR_MORE:
      OnFieldDisplaySettings();
      break;
    case ID_WR_OVER_ORDER_REMIND:
      m_bOverOrderRemind = SetMenuCheck(id, 2);
      if (!StoreGlobalSwitch(kOverOrderSetting, m_bOverOrderRemind, u"0:不提醒;1:提醒"))
        m_bOverOrderRemind = SetMenuCheck(id, 2);
      break;
    case ID_WR_REWORK:
      OpenFunctionTab(217, 0);
      break;
    case ID_WR_SOUND:
      // Changes the local setting in memory and then sets the mark from it with mode 0 or 1, so
      // the two agree even if they differed before.
      local.sys_AudioTip = Flipped(local.sys_AudioTip);
      SetMenuCheck(id, local.sys_AudioTip);
      break;
    case ID_WR_SEND_BY_LABEL:
      local.sys_SendByBarCode = Flipped(local.sys_SendByBarCode);
      SetMenuCheck(id, local.sys_SendByBarCode);
      break;
    case ID_WR_RECV_BY_LABEL:
      local.sys_RecvByBarCode = Flipped(local.sys_RecvByBarCode);
      SetMenuCheck(id, local.sys_RecvByBarCode);
      break;
    case ID_WR_WEIGHT_WARNING: {
      // The factory's limits, saved by the dialog; the page reads them again from the service.
      CDlgWeightWarningSet dialog(this);
      if (dialog.DoModal() == IDOK) {
        // Read with RequestValue, past the shared list that LoadWeightWarning uses, because that
        // list may still hold the limits from before the dialog.
        const WeightWarningSettings global =
            WeightWarningSettingsFromValues([](const CString& name) { return CDBGlobalSetData::RequestValue(name); });
        m_weightWarning = WeightWarningSettingsFor(m_orderInfo.base, global);
      }
      break;
    }
    case ID_WR_USE_MACHINE_WEIGHT:
      m_bUseMachineWeight = !m_bUseMachineWeight;
      CheckDlgButton(IDC_WR_MACHINE_WEIGHT, m_bUseMachineWeight ? BST_CHECKED : BST_UNCHECKED);
      SetMenuCheck(id, m_bUseMachineWeight ? 1 : 0);
      break;
    default:
      break;
  }
}

void CDlgWeightReceiverNew::OnFieldDisplaySettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(kWeightReceiveFieldTable);
  // An import inside the dialog counts as a change even when the dialog is then cancelled.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  // The input rows are made anew, so the mode is applied to them and the kept process and worker
  // are written back after that.
  BuildInputRows();
  ApplyInputRowsForMode();
  // The process and the worker of the entry stay in their cells.
  SetInputValue(u"cProName", m_strProcessName);
  SetInputValue(u"cUserID", m_strWorkerName);
  ApplyRecordStyle();
  PageHost().ReloadGridFieldSet();
}

void CDlgWeightReceiverNew::OnScaleBoxClicked() { OnUseScaleClicked(); }

void CDlgWeightReceiverNew::OnUseScaleClicked() {
  // Switching the scale on needs nothing here; switching it off sets the shown weight back to 0.
  if (IsDlgButtonChecked(IDC_WR_SCALE) == BST_CHECKED) return;
  PageHost().SetScaleDisplay(nullptr, u"0", CString());
}

void CDlgWeightReceiverNew::LoadWeightWarning() {
  const WeightWarningSettings global = WeightWarningSettingsFromValues(
      [](const CString& name) { return CDBGlobalSetList::GetShared()->GetValue(name, CString()); });
  // The factory's limits are combined with the order in m_orderInfo, so this has to run after the
  // order is loaded, as OnOrderChanged does.
  m_weightWarning = WeightWarningSettingsFor(m_orderInfo.base, global);
}

LRESULT CDlgWeightReceiverNew::OnScaleValue(WPARAM wParam, LPARAM) {
  // The scale's weight goes into the weight cell in the ticket and weight modes with the box set.
  const auto* weight = reinterpret_cast<const CString*>(wParam);
  if (!weight || m_nReceiveType == 2 || IsDlgButtonChecked(IDC_WR_SCALE) != BST_CHECKED || !m_pInputGrid) return 0;
  const CString text = PageHost().ConvertedWeight(*weight);
  SetInputGridDouble(m_pInputGrid.get(), u"fReceiptWeight", DBLeadingReal(text));
  // Called with the text as the cell now shows it, so that a weight from the scale is followed up
  // like a changed entry. The result 1 tells the sender that the weight was taken, 0 that it was
  // not.
  OnReceiptWeightChanged(InputValue(u"fReceiptWeight"));
  return 1;
}
