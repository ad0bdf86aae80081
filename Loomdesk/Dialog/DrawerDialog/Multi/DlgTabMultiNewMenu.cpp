// 更多设置 of the batch pages: each item flips its setting and check mark, some reshape the page;
// and the ticket list's 扫码后称重, which drives the same settings as 录入重量.
#include <glog/logging.h>

#include <map>

#include "AppHelpers.h"
#include "DlgFieldSet.h"
#include "DlgTabMultiNew.h"
#include "DlgWeightWarningSet.h"
#include "MultiDatasIns.h"
#include "PageHost.h"

namespace {

// The new state of a flipped setting, with the item's check mark set to it.
BOOL Flip(BOOL& setting, CMenu& menu, UINT id) {
  setting = !setting;
  menu.CheckMenuItem(id, MF_BYCOMMAND | (setting ? MF_CHECKED : MF_UNCHECKED));
  return setting;
}

}  // namespace

void CDlgTabMultiNew::OnMoreSettings() {
  m_moreButton.ShowMenu();
  OnMoreSettingsCommand();
}

void CDlgTabMultiNew::OnMoreSettingsCommand() { RunMoreSetting(m_moreButton.m_nMenuResult); }

BOOL CDlgTabMultiNew::IsMenuChecked(UINT id) const {
  const UINT state = m_settingsMenu.GetMenuState(id, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

void CDlgTabMultiNew::RunMoreSetting(UINT id) {
  MultiSettings& s = m_settings;
  switch (id) {
    case ID_MULTI_SOUND: {
      BOOL& sound = PageHost().m_sysSet.sys_AudioTip;
      // The program has no speech voice yet: the switch stays off.
      sound = FALSE;
      ShowTipPopup(u"初始化声音配置失败，将关闭声音设置", 2, 3);
      m_settingsMenu.CheckMenuItem(id, MF_BYCOMMAND | MF_UNCHECKED);
      break;
    }
    case ID_MULTI_INPUT_YARN:
      Flip(s.m_bInputYarn, m_settingsMenu, id);
      LayoutPage(FALSE);
      break;
    case ID_MULTI_IGNORE_SIZE:
      Flip(s.m_bIgnoreSize, m_settingsMenu, id);
      RebuildCountGridColumns();
      break;
    case ID_MULTI_INPUT_WEIGHT:
      s.m_bScanWeight = Flip(s.m_bInputWeight, m_settingsMenu, id);
      ActiveTicketList().SetScanWeight(s.m_bInputWeight, TRUE);
      RebuildCountGridColumns();
      break;
    case ID_MULTI_SHOW_COUNT_GRID:
      if (!Flip(s.m_bShowCountGrid, m_settingsMenu, id)) {
        s.m_bShowBarCode = FALSE;
        CheckDlgButton(IDC_MULTI_BARCODE_RECORD, BST_UNCHECKED);
        PostMessage(WM_COMMAND, MAKEWPARAM(IDC_MULTI_BARCODE_RECORD, BN_CLICKED), 0);
        if (s.m_bAutoChangeKeyboard) AutoSwitchKeyboardLayout();
      }
      LayoutPage(FALSE);
      s.m_bScanWeight = s.m_bInputWeight;
      m_barCodeEmbedded.SetScanWeight(s.m_bInputWeight, TRUE);
      if (m_barCodeEmbedded.GetSafeHwnd()) m_barCodeEmbedded.ShowWindow(s.m_bShowCountGrid ? SW_HIDE : SW_SHOW);
      break;
    case ID_MULTI_FIELD_SETTINGS:
      OpenFieldSettings();
      break;
    case ID_MULTI_WEIGHT_WARNING: {
      // The factory's settings, saved by the dialog; the page reads them again.
      CDlgWeightWarningSet dialog(this);
      if (dialog.DoModal() == IDOK) CMultiDatasIns::GetInstance()->ReloadWeightWarning();
      break;
    }
    case ID_MULTI_PRINT_WHEN_SAVE:
      Flip(s.m_bPrintWhenSave, m_settingsMenu, id);
      break;
    case ID_MULTI_PREVIEW:
      Flip(s.m_bPreviewBeforePrint, m_settingsMenu, id);
      break;
    case ID_MULTI_MACHINE_WEIGHT:
      CheckDlgButton(IDC_MULTI_MACHINE_WEIGHT,
                     Flip(s.m_bUseMachineWeight, m_settingsMenu, id) ? BST_CHECKED : BST_UNCHECKED);
      break;
    case ID_MULTI_AUTO_ASSIGNEE:
      Flip(s.m_bAutoChangeAssignee, m_settingsMenu, id);
      break;
    case ID_MULTI_AUTO_KEYBOARD:
      Flip(s.m_bAutoChangeKeyboard, m_settingsMenu, id);
      s.SaveAutoKeyboard();
      break;
    default:
      break;
  }
}

void CDlgTabMultiNew::OpenFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(m_nMode == 0 ? kMultiSendFieldTable : kMultiRecvFieldTable);
  if (dialog.DoModal() != IDOK && !dialog.bImported) return;
  // The rows built again from the new settings; what the cells held stays in them.
  std::map<CString, CString> values;
  for (int i = 0; i < m_inputGrid.GetRowCount(); ++i) {
    const CString key = m_inputGrid.KeyOfRow(i);
    values[key] = m_inputGrid.GetInputValue(key);
  }
  BuildInputGridRows(m_inputGrid);
  for (const auto& [key, value] : values) m_inputGrid.SetInputValue(key, value);
}

void CDlgTabMultiNew::OnPopupScanWeight() {
  MultiSettings& s = m_settings;
  s.m_bScanWeight = s.m_bInputWeight = ActiveTicketList().ScanWeight();
  m_settingsMenu.CheckMenuItem(ID_MULTI_INPUT_WEIGHT, MF_BYCOMMAND | (s.m_bInputWeight ? MF_CHECKED : MF_UNCHECKED));
  RebuildCountGridColumns();
}
