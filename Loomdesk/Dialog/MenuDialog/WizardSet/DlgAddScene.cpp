/*
 * Stores a new scene under an unused name, with copies of the application's navigation entries.
 * OnOK adds the scene first, since the entries need its ID, and deletes it again when they are
 * refused. Reports of finished transfers count m_nPendingTransfers down, and the dialog ends when
 * none is left.
 */
#include "DlgAddScene.h"
#include "GlobalSettingKeys.h"

#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "DBNavigationInfo.h"
#include "DBScenes.h"
#include "DialogTemplate.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "WizardsDlg.h"

IMPLEMENT_DYNAMIC(CDlgAddScene, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgAddScene, CDialogExMid)
  ON_MESSAGE(CDlgAddScene::kTransferFileReport, &CDlgAddScene::OnTransferReport)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgAddScene::OnWaitBoxPoll)
END_MESSAGE_MAP()

namespace {
namespace ui = loom::ui;
constexpr int kSceneNameEdit = 1061;

void RegisterAddSceneTemplate() {
  std::vector<ui::DialogControl> controls;
  controls.push_back(ui::LText(u"名称", IDC_STATIC, 12, 14, 30, 10));
  controls.push_back(ui::EditText(kSceneNameEdit, 45, 12, 130, 14));
  controls.push_back(ui::DefPushButton(u"确定", IDOK, 40, 38, 50, 16));
  controls.push_back(ui::PushButton(u"取消", IDCANCEL, 100, 38, 50, 16));
  RegisterPageTemplateOnce(CDlgAddScene::IDD, 190, 62, std::move(controls), u"添加场景",
                           DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
}
}  // namespace

CDlgAddScene::CDlgAddScene(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  // The template has to be registered before the dialog is created from IDD.
  RegisterAddSceneTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgAddScene::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, kSceneNameEdit, m_editName);
}

// A scene of that name whose entries are the navigation the caller has just saved (no archive).
void CDlgAddScene::OnOK() {
  CString name;
  m_editName.GetWindowText(name);
  name.Trim();
  if (name.IsEmpty()) {
    ShowColoredTip(u"场景名称不能为空！", kTipRed, 2);
    return;
  }
  int count = 0;
  // A failed request leaves the dialog open with the name still in place.
  if (!CDBScenesData::RequestCountByName(name, count)) return;
  if (count > 0) {
    ShowColoredTip(u"该场景已存在！", kTipRed, 2);
    return;
  }
  CDBScenesData scene;
  scene.cName = name;
  scene.bUseSimple = PageHost().GetGlobalSettingInt(globalkey::SimpleNavigation, 0) != 0 ? 1 : 0;
  if (!scene.RequestAdd()) return;
  CDBSceneNavigationList entries;
  const CDBNavigationInfoList& navigation = GetAppNavigationList();
  for (int i = 0; i < navigation.GetCount(); ++i) {
    const CDBNavigationInfoData* source = navigation.At(i);
    if (!source) continue;
    auto entry = std::make_unique<CDBSceneNavigationData>();
    entry->CopyFrom(source);
    // Read after RequestAdd, so that the entry names the stored scene.
    entry->nSceneID = scene.ID;
    entries.AddTail(entry.release());
  }
  // With no navigation entries there is nothing to post, and the scene stays without any.
  if (!entries.IsEmpty() && !entries.RequestAdd()) {
    CDBScenesData::RequestDeleteByName(name);
    ShowColoredTip(u"保存场景的导航出错，场景未添加", kTipRed, 2);
    return;
  }
  CDialogExMid::OnOK();
}

LRESULT CDlgAddScene::OnTransferReport(WPARAM, LPARAM lParam) {
  const int* values = reinterpret_cast<const int*>(lParam);
  if (!values || values[1] == 0) return 0;
  if (--m_nPendingTransfers <= 0) {
    CancelWaitBox();
    // Sent, not posted, so the wait box handler has run before the dialog ends.
    SendMessage(UM_WAIT_BOX_POLL);
    EndDialog(IDOK);
  }
  return 0;
}
