/*
 * Edits who is notified for each notice kind in a small modal dialog. The check boxes and combo
 * boxes sit in two arrays that share their index with kKinds, and the loading, clicking and saving
 * code relies on that match. OnInitDialog fetches the settings, fills the combo boxes with staff
 * and then applies the settings to each kind. OnOK turns the control states into one text and
 * sends it, closing the dialog on success.
 */
#include "DlgNoticeConfig.h"

#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "DBPersonInfo.h"
#include "DialogTemplate.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgNoticeConfig, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgNoticeConfig, CDialogExMid)
  ON_CONTROL_RANGE(BN_CLICKED, 4166, 4181, &CDlgNoticeConfig::OnKindClicked)
END_MESSAGE_MAP()

namespace {
namespace ui = loom::ui;
// Pixels for the whole window, about one and a half times the template's 276 by 165 dialog units.
// OnInitDialog applies them over the size the template yields.
constexpr int kNoticeDialogWidth = 414;
constexpr int kNoticeDialogHeight = 247;
constexpr int kNoticeTipSeconds = 2;

// The display order is independent of kKinds: the top row, 4179, is index 3 there. Control ids are
// the link between the two tables, so they must agree.
struct NoticeRow {
  const char16_t* caption;
  UINT checkId, comboId;
};
// Top to bottom as the dialog shows them.
constexpr NoticeRow kNoticeRows[] = {{u"审核通知", 4179, 4180},
                                     {u"次品通知", 4181, 4182},
                                     {u"锁定通知", 4166, 4176},
                                     {u"加急通知", 4167, 4177},
                                     {u"发货通知", 4169, 4178}};

void RegisterNoticeConfigTemplate() {
  std::vector<ui::DialogControl> controls;
  // The rows start at 12, 36, 60, 84 and 108, leaving y at 132 and the buttons at 138, within the
  // template's height of 165.
  int y = 12;
  for (const NoticeRow& row : kNoticeRows) {
    controls.push_back(ui::CheckBox(row.caption, static_cast<int>(row.checkId), 20, y, 70, 12));
    controls.push_back(ui::LText(u"通知人", IDC_STATIC, 110, y + 2, 30, 10));
    controls.push_back(ui::ComboBox(static_cast<int>(row.comboId), 145, y, 110, 120));
    y += 24;
  }
  controls.push_back(ui::DefPushButton(u"确定", IDOK, 70, y + 6, 50, 16));
  controls.push_back(ui::PushButton(u"取消", IDCANCEL, 150, y + 6, 50, 16));
  RegisterPageTemplateOnce(CDlgNoticeConfig::IDD, 276, 165, std::move(controls), u"消息和通知配置",
                           DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
}
}  // namespace

CDlgNoticeConfig::CDlgNoticeConfig(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterNoticeConfigTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgNoticeConfig::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  // Attaches the controls by kKinds index, not by their order on screen.
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    DDX_Control(pDX, static_cast<int>(kKinds[i].checkId), m_checks[i]);
    DDX_Control(pDX, static_cast<int>(kKinds[i].comboId), m_combos[i]);
  }
}

BOOL CDlgNoticeConfig::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  if (!m_settings.RequestList()) m_settings.DeleteAll();  // a failed read: every kind off
  const CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  for (CBCGPComboBox& combo : m_combos) {
    for (int i = 0; i < staff->GetCount(); ++i) {
      const auto* member = static_cast<const CDBPersonInfo_VData*>(staff->GetAtIndex(i));
      // The person's ID goes to the index AddString returns, and LoadKindSettings later finds the
      // recipient by that ID rather than by name.
      const int item = combo.AddString(member->cUserName);
      if (item >= 0) combo.SetItemData(item, static_cast<DWORD_PTR>(member->ID));
    }
  }
  // The staff must already be in the combo boxes, or no recipient could be selected.
  for (const Kind& kind : kKinds) LoadKindSettings(kind);
  SetWindowPos(nullptr, 0, 0, kNoticeDialogWidth, kNoticeDialogHeight, SWP_NOMOVE | SWP_NOZORDER);
  CenterWindow();
  return TRUE;
}

// The index comes from the address of kind, so the argument must be an element of kKinds itself; a
// copy would give a meaningless index. The element of type 7 yields 2.
void CDlgNoticeConfig::LoadKindSettings(const Kind& kind) {
  const std::size_t index = static_cast<std::size_t>(&kind - kKinds.data());
  CBCGPComboBox& combo = m_combos[index];
  const CDBNoticeConfig_VData* setting = m_settings.FindByType(kind.nType);
  if (!setting) {
    m_checks[index].SetCheck(BST_UNCHECKED);
    combo.EnableWindow(FALSE);
    return;
  }
  m_checks[index].SetCheck(setting->bNotify != 0 ? BST_CHECKED : BST_UNCHECKED);
  // If the stored person is no longer among the staff, the combo box stays without a selection,
  // and SettingsText then writes UID 0.
  combo.SetCurSel(-1);
  for (int i = 0; i < combo.GetCount(); ++i) {
    if (static_cast<int>(combo.GetItemData(i)) == setting->UID) {
      combo.SetCurSel(i);
      break;
    }
  }
  combo.EnableWindow(setting->bNotify != 0);
}

// The message range also spans ids that are not check boxes; those match no checkId and change
// nothing.
void CDlgNoticeConfig::OnKindClicked(UINT id) {
  for (std::size_t i = 0; i < kKinds.size(); ++i)
    if (kKinds[i].checkId == id) m_combos[i].EnableWindow(m_checks[i].GetCheck() == BST_CHECKED);
}

// Reads the live controls, including disabled combo boxes, so switching a kind off still sends its
// chosen recipient.
CString CDlgNoticeConfig::SettingsText() const {
  // One vector owns the records and the other lends plain pointers to the formatter. Moving a
  // unique_ptr leaves its record in place, so the pointers stay valid.
  std::vector<std::unique_ptr<CDBNoticeConfigData>> records;
  std::vector<const CDBNoticeConfigData*> settings;
  for (std::size_t i = 0; i < kKinds.size(); ++i) {
    auto record = std::make_unique<CDBNoticeConfigData>();
    record->nType = kKinds[i].nType;
    record->bNotify = m_checks[i].GetCheck() == BST_CHECKED ? 1 : 0;
    record->nTime = 0;
    record->nDay = 1;
    record->cUCode = PageHost().g_factoryCode;
    const int selected = m_combos[i].GetCurSel();
    record->UID = selected >= 0 ? static_cast<int>(m_combos[i].GetItemData(selected)) : 0;
    settings.push_back(record.get());
    records.push_back(std::move(record));
  }
  return CDBNoticeConfig_VList::SettingsText(settings);
}

// A failed save returns before the base class closes the dialog, so the user's choices remain for
// another try.
void CDlgNoticeConfig::OnOK() {
  if (!CDBNoticeConfig_VList::RequestSave(SettingsText())) {
    ShowColoredTip(u"保存失败！", kTipRed, kNoticeTipSeconds);
    return;
  }
  ShowColoredTip(u"保存成功！", kTipBlue, kNoticeTipSeconds);
  CDialogExMid::OnOK();
}
