/*
 * Builds and runs the settings page whose controls come from GlobalConfigCatalogue, so that one
 * table drives the template, loading, collecting and placing of the settings. OnInitDialog
 * attaches the control classes, fetches the settings into m_settings and then fills the controls,
 * an order the later steps depend on. The save button copies the controls back into m_settings and
 * posts UM_SAVE_GLOBAL_SETTINGS, whose handler asks for confirmation, creates or updates the
 * records and fetches the list again. The demo button works apart from this, taking its time from
 * ConfigSvr.ini. Layout gives the controls their real positions, since the template holds mere
 * placeholders.
 */
#include "DlgGlobalSetTab.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DialogTemplate.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "FrameWnd.h"
#include "IniFile.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgGlobalSetTab, CGridPage)

BEGIN_MESSAGE_MAP(CDlgGlobalSetTab, CGridPage)
  ON_BN_CLICKED(IDC_GLOBAL_SET_SAVE, &CDlgGlobalSetTab::OnSave)
  ON_BN_CLICKED(IDC_GLOBAL_SET_DEMO_TIME, &CDlgGlobalSetTab::OnAdjustDemoTime)
  ON_BN_CLICKED(IDC_GLOBAL_SET_STOCK_CHECK, &CDlgGlobalSetTab::OnStockCheck)
  ON_MESSAGE(UM_SAVE_GLOBAL_SETTINGS, &CDlgGlobalSetTab::OnSaveAll)
END_MESSAGE_MAP()

namespace {
namespace ui = loom::ui;
using C = GlobalConfigControl;
enum TipLevel { kInformation = 0, kWarning = 1, kError = 2 };
// These are zero-based indexes into the catalogue, so 12 is the thirteenth entry. Inserting or
// moving entries before them shifts the switches out of their frame unless both bounds change too.
constexpr int kFirstHomeSwitch = 12;  // settings 13 to 18 of the catalogue sit in 首页图表
constexpr int kLastHomeSwitch = 17;

// Both kinds are drawn as the same check box. What differs is how a stored value maps to a tick,
// which GlobalConfigStateFromValue and GlobalConfigValueFromState decide from the entry.
bool IsCheckBox(const GlobalConfigEntry& entry) {
  return entry.control == C::CheckOnWhen1 || entry.control == C::CheckOnUnless0;
}
bool IsChoice(const GlobalConfigEntry& entry) {
  return entry.control == C::Choice || entry.control == C::ChoiceOneWhen1;
}

// Creates controls at position 0, 0 with token sizes, because Layout moves them once the window
// exists. Controls without a catalogue entry, such as the frames and buttons, are added by hand.
void RegisterGlobalSetTemplate() {
  std::vector<ui::DialogControl> controls = {
      ui::GroupBox(u"全局配置", IDC_GLOBAL_SET_FRAME, 0, 0, 10, 10),
      ui::GroupBox(u"首页图表", IDC_GLOBAL_SET_HOME_FRAME, 0, 0, 10, 10),
  };
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    // Id 0 marks a setting without a control on this page; the loops that load, save and place the
    // settings skip it as well.
    if (entry.nControlId == 0) continue;
    const int id = static_cast<int>(entry.nControlId);
    if (IsCheckBox(entry)) {
      controls.push_back(ui::CheckBox(CString(u"  ") + entry.szCaption, id, 0, 0, 10, 10));
    } else {
      // The label gets an id derived from its control, for example 23019 for control 3019, so that
      // Layout can find the pair again without a second table.
      controls.push_back(
          ui::LText(entry.szCaption, static_cast<int>(GlobalSetLabelId(entry.nControlId)), 0, 0, 10, 10));
      controls.push_back(IsChoice(entry) ? ui::ComboBox(id, 0, 0, 10, 60) : ui::EditText(id, 0, 0, 10, 10));
    }
  }
  controls.push_back(ui::CheckBox(u"  允许辅料库存不足时出库", IDC_GLOBAL_SET_ACCESSORY_SHORT, 0, 0, 10, 10));
  controls.push_back(ui::CheckBox(u"  使用排单模式", IDC_GLOBAL_SET_SCHEDULE_MODE, 0, 0, 10, 10).NoStyle(WS_VISIBLE));
  controls.push_back(ui::PushButton(u"保存", IDC_GLOBAL_SET_SAVE, 0, 0, 50, 14));
  // Created invisible; ShowDemoButton reveals it when the account matches.
  controls.push_back(ui::PushButton(u"调整时间", IDC_GLOBAL_SET_DEMO_TIME, 0, 0, 50, 14).NoStyle(WS_VISIBLE));
  // A static control lets mouse clicks pass through to its parent unless it has SS_NOTIFY, so the
  // link needs this style to be clickable.
  controls.push_back(ui::LText(u"帮助视频", IDC_GLOBAL_SET_HELP_VIDEO, 0, 0, 40, 14).Style(SS_NOTIFY));
  RegisterPageTemplateOnce(CDlgGlobalSetTab::IDD, 600, 400, std::move(controls));
}

// The time of day a text gives (H:MM, HH:MM, with :SS or without).
bool IsTimeOfDay(const CString& text) {
  const std::string s = text.ToUtf8();
  int h = -1, m = -1, sec = 0;
  char tail = 0;
  // The trailing %c catches surplus characters: 12:30:45 reads three fields, while 12:30:455 reads
  // four and is refused.
  const int read = std::sscanf(s.c_str(), "%2d:%2d:%2d%c", &h, &m, &sec, &tail);
  // %d accepts leading blanks and signs, so the character check is what refuses a text such as
  // +9:05.
  if (read < 2 || read > 3 || s.find_first_not_of("0123456789:") != std::string::npos) return false;
  // The number of colons must fit the fields read. 9:05 has two fields and one colon and passes;
  // 12:30: also gives two fields but has two colons and fails.
  if (static_cast<int>(std::count(s.begin(), s.end(), ':')) != read - 1) return false;
  return h >= 0 && h < 24 && m >= 0 && m < 60 && sec >= 0 && sec < 60;
}

}  // namespace

CDlgGlobalSetTab::CDlgGlobalSetTab(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The template has to be registered before the dialog is created from IDD, so the constructor
  // does it.
  RegisterGlobalSetTemplate();
  m_bKeepCtrlValues = FALSE;
  m_strHelpVideoPath = GetUserOrderFolder() + u"HelpVideo\\系统设置-全局配置.mp4";
}

CDlgGlobalSetTab::~CDlgGlobalSetTab() = default;

void CDlgGlobalSetTab::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  // Binds the link during the base class's OnInitDialog, before the page styles it and sets its
  // target.
  DDX_Control(pDX, IDC_GLOBAL_SET_HELP_VIDEO, m_linkHelpVideo);
}

BOOL CDlgGlobalSetTab::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The two vectors own the objects attached to the dialog's windows, which must live as long as
  // the windows use them.
  m_numberEdits.clear();
  m_comboBoxes.clear();
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    if (entry.nControlId == 0) continue;
    if (entry.control == C::Number) {
      auto edit = std::make_unique<CEditDoubleNum>();
      edit->SubclassDlgItem(entry.nControlId, this);
      edit->SetLimits(entry.nMaxLength, entry.nDecimals);
      m_numberEdits.push_back(std::move(edit));
    } else if (IsChoice(entry)) {
      auto combo = std::make_unique<CBCGPComboBox>();
      combo->SubclassDlgItem(entry.nControlId, this);
      m_comboBoxes.push_back(std::move(combo));
    }
  }
  for (const UINT hidden : {4093u, 4094u})
    if (CWnd* box = GetDlgItem(static_cast<int>(hidden))) box->ShowWindow(SW_HIDE);
  // Must follow the subclassing above, since the combo boxes are looked up by class, and precede
  // LoadControls, which needs both the items and the filled choice lists. If the fetch fails,
  // m_settings is empty and LoadControls leaves the controls as they are.
  BuildSettings();
  ShowDemoButton();
  LoadControls();
  SetHyperlinkStyle(m_linkHelpVideo, u"帮助视频");
  m_linkHelpVideo.SetURL(m_strHelpVideoPath);
  Layout();
  return TRUE;
}

// Clears m_settings first, so a failed fetch leaves no stale items. It refreshes the shared list
// itself rather than a private copy, which is why OnSaveAll calls it again after saving.
BOOL CDlgGlobalSetTab::BuildSettings() {
  m_settings.clear();
  CDBGlobalSetList* shared = CDBGlobalSetList::GetShared();
  if (!shared->RequestList(CString())) return FALSE;
  m_settings = BuildGlobalConfigItems(*shared);
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    if (!IsChoice(entry)) continue;
    // The cast succeeds for the combo box objects attached in OnInitDialog; a plain CWnd wrapper
    // fails it and the entry is skipped.
    auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(static_cast<int>(entry.nControlId)));
    if (!combo) continue;
    // The method runs again after a save, and without this the choices would be appended a second
    // time.
    combo->ResetContent();
    for (const char16_t* choice : entry.choices) combo->AddString(choice);
  }
  return TRUE;
}

CString CDlgGlobalSetTab::ConfigSvrPath() const { return GetModuleFolderPath(u"ConfigSvr.ini"); }

// Shows the button when DemoAccount in the ini file equals the current factory code, ignoring case
// and surrounding blanks.
void CDlgGlobalSetTab::ShowDemoButton() {
  CString demo = ReadIniValue(u"Setting", u"DemoAccount", ConfigSvrPath());
  demo.Trim();
  // Without the empty test, a missing DemoAccount would match an empty factory code.
  const bool shown = !demo.IsEmpty() && demo.CompareNoCase(PageHost().g_factoryCode) == 0;
  if (CWnd* button = GetDlgItem(IDC_GLOBAL_SET_DEMO_TIME)) button->ShowWindow(shown ? SW_SHOW : SW_HIDE);
}

// Goes by catalogue entry and skips those lacking a fetched item or a control. Plain window
// messages set the state, so a control needs no particular C++ class here.
void CDlgGlobalSetTab::LoadControls() {
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    const auto found = m_settings.find(CString(entry.szName));
    CWnd* control = entry.nControlId != 0 ? GetDlgItem(static_cast<int>(entry.nControlId)) : nullptr;
    if (found == m_settings.end() || !control) continue;
    const CString& value = found->second.strValue;
    if (IsCheckBox(entry))
      control->SendMessage(BM_SETCHECK, static_cast<WPARAM>(GlobalConfigStateFromValue(entry, value)), 0);
    else if (IsChoice(entry))
      control->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(GlobalConfigStateFromValue(entry, value)), 0);
    else
      control->SetWindowText(value);
  }
}

// Reverses LoadControls, writing the control states into m_settings. This happens before the user
// is asked to confirm, so declining later does not restore the former values.
void CDlgGlobalSetTab::OnSave() {
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    const auto found = m_settings.find(CString(entry.szName));
    CWnd* control = entry.nControlId != 0 ? GetDlgItem(static_cast<int>(entry.nControlId)) : nullptr;
    if (found == m_settings.end() || !control) continue;
    if (IsCheckBox(entry)) {
      found->second.strValue =
          GlobalConfigValueFromState(entry, static_cast<int>(control->SendMessage(BM_GETCHECK, 0, 0)));
    } else if (IsChoice(entry)) {
      found->second.strValue =
          GlobalConfigValueFromState(entry, static_cast<int>(control->SendMessage(CB_GETCURSEL, 0, 0)));
    } else {
      control->GetWindowText(found->second.strValue);
    }
  }
  // Posting lets the button click finish before OnSaveAll opens its question.
  PostMessage(UM_SAVE_GLOBAL_SETTINGS, 1, 0);
}

// Items with an ID are gathered into one update request, while those without one are created
// singly on the spot. Creation and updating can therefore succeed or fail independently.
LRESULT CDlgGlobalSetTab::OnSaveAll(WPARAM, LPARAM) {
  if (ShowMessageBox(u"确定执行全部保存吗？", u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return 0;
  CDBGlobalSetList updates;
  CString notCreated;
  bool added = false;
  for (const auto& [name, item] : m_settings) {
    CDBGlobalSetData record;
    CString id;
    id.Format(u"%d", item.ID);
    record.SetFieldByName(u"ID", id);
    record.SetFieldByName(u"myName", item.strName);
    record.SetFieldByName(u"myValue", item.strValue);
    record.SetFieldByName(u"myMemo", item.strMemo);
    record.SetFieldByName(u"cUCode", PageHost().g_factoryCode);
    if (record.ID > 0) {
      updates.AddCopy(record);
    } else if (record.RequestAdd()) {
      added = true;
    } else {
      notCreated += (notCreated.IsEmpty() ? CString() : CString(u"、")) + item.strName;
    }
  }
  ShowLoadingDialog(1);
  const BOOL updated = updates.RequestUpdateList();
  // Runs even if just one of the two parts succeeded. Newly created items receive their IDs this
  // way; otherwise the next save would try to create them again.
  HideLoadingDialog();
  // Other pages read the shared list: it holds the saved values from now on.
  if (updated || added) BuildSettings();
  // A failure in either part ends here, with neither the restart prompt nor the tile update. Names
  // that could not be created are appended to the tip.
  if (!updated || !notCreated.IsEmpty()) {
    const CString tip = notCreated.IsEmpty() ? CString(u"配置修改失败!") : u"配置修改失败!未能新建：" + notCreated;
    ShowTipPopup(tip, kError, 1);
    return 0;
  }
  CWnd* main = AfxGetMainWnd();
  if (added) {
    // Created settings call for a restart, whereas a pure update continues below and has the main
    // window apply the tiles at once.
    if (ShowMessageBox(u"修改成功，点击确定重启软件!", u"注销登录", MB_OK | MB_ICONQUESTION) == IDOK) {
      if (main && main->GetSafeHwnd()) main->SendMessage(UM_RESTART_PROGRAM, 0, 0);
      return 0;
    }
  }
  if (main && main->GetSafeHwnd()) main->SendMessage(UM_APPLY_HOME_TILES, 0, 1);
  ShowTipPopup(u"修改成功！", kInformation, 2);
  return 0;
}

// Takes the time from the ini file, not from a control, and sends it if IsTimeOfDay accepts it.
void CDlgGlobalSetTab::OnAdjustDemoTime() {
  CString time = ReadIniValue(u"Setting", u"DemoTime", ConfigSvrPath());
  time.Trim();
  if (time.IsEmpty() || !IsTimeOfDay(time)) {
    ShowMessageBox(u"设置的时间格式错误", u"Error", MB_OK | MB_ICONERROR);
    return;
  }
  CString answer;
  const int taken = CDBGlobalSetData::RequestDemoResetTime(time, answer);
  // A negative result ends without a tip. Of the others, 1 counts as accepted and writes the
  // trimmed time back, and the rest show the answer as a warning.
  if (taken < 0) return;
  if (taken == 1) {
    WriteIniValue(u"Setting", u"DemoTime", time, ConfigSvrPath());
    ShowTipPopup(answer, kInformation, 2);
  } else {
    ShowTipPopup(answer, kWarning, 2);
  }
}

void CDlgGlobalSetTab::OnStockCheck() { ShowPromptBox(u"勾选此选项纱线库存将出现负数", MB_OK | MB_ICONQUESTION); }

void CDlgGlobalSetTab::Layout() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  constexpr int kRow = 30, kLabel = 230, kField = 150, kColumn = 480;
  const auto place = [this](UINT id, int x, int y, int w, int h) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)); control && control->m_hWnd) control->MoveWindow(x, y, w, h);
  };
  // Two columns of settings inside the frame; the home-page switches in their own frame below.
  const auto& catalogue = GlobalConfigCatalogue();
  int row = 0;
  const int left = client.left + 20, top = client.top + 30;
  int rowsPerColumn = 0;
  // Counts with the same conditions as the placing loop below; if the two differed, settings would
  // run into a third column.
  for (int i = 0; i < static_cast<int>(catalogue.size()); ++i)
    if (catalogue[i].nControlId != 0 && (i < kFirstHomeSwitch || i > kLastHomeSwitch) && i > 1) ++rowsPerColumn;
  // Rounds up half of the count plus one, the extra slot being for the accessory check box. With
  // 12 settings this gives 7 rows, so 13 slots fill 7 and 6. It is at least 1, which keeps the
  // divisions below valid.
  rowsPerColumn = (rowsPerColumn + 2) / 2;
  for (int i = 0; i < static_cast<int>(catalogue.size()); ++i) {
    const GlobalConfigEntry& entry = catalogue[i];
    if (entry.nControlId == 0 || i < 2 || (i >= kFirstHomeSwitch && i <= kLastHomeSwitch)) continue;
    // Fills the first column downwards, then the second: with 7 rows, row 8 lands in column 1, one
    // row below the top.
    const int x = left + (row / rowsPerColumn) * kColumn, y = top + (row % rowsPerColumn) * kRow;
    if (IsCheckBox(entry)) {
      place(entry.nControlId, x, y, kColumn - 20, 24);
    } else {
      place(GlobalSetLabelId(entry.nControlId), x, y + 4, kLabel, 20);
      // A combo box is as high as its closed field: its list drops over the rows below by itself.
      place(entry.nControlId, x + kLabel, y, kField, 24);
    }
    ++row;
  }
  // After the loop, row is the next free slot, which the accessory check box takes.
  const int x = left + (row / rowsPerColumn) * kColumn, y = top + (row % rowsPerColumn) * kRow;
  place(IDC_GLOBAL_SET_ACCESSORY_SHORT, x, y, kColumn - 20, 24);
  const int homeTop = top + rowsPerColumn * kRow + 10;
  place(IDC_GLOBAL_SET_HOME_FRAME, left, homeTop, 2 * kColumn - 20, 70);
  // Indexes the catalogue directly, so it needs at least 18 entries. The six switches start 150
  // apart, the last ending 905 from left, inside the frame's width of 940.
  for (int i = kFirstHomeSwitch; i <= kLastHomeSwitch; ++i)
    place(catalogue[i].nControlId, left + 15 + (i - kFirstHomeSwitch) * 150, homeTop + 30, 140, 24);
  // The outer frame ends at homeTop + 85, five pixels above the buttons.
  place(IDC_GLOBAL_SET_FRAME, client.left + 5, client.top + 5, 2 * kColumn + 10, homeTop + 80 - client.top);
  place(IDC_GLOBAL_SET_SAVE, left, homeTop + 90, 80, 28);
  place(IDC_GLOBAL_SET_DEMO_TIME, left + 100, homeTop + 90, 80, 28);
  if (m_linkHelpVideo.GetSafeHwnd()) {
    m_linkHelpVideo.MoveWindow(client.right - 60 - 60, client.top + 5, 60, 25);
    m_linkHelpVideo.ShowWindow(SW_SHOW);
  }
}
