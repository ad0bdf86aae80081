/*
 * Runs the staff page: a row of buttons above a child staff list, where add, modify, delete and
 * print act on the list's ticked or selected rows. Button clicks and the edit requests posted by
 * the list end in the same handlers, which send the change and then ask the list to reload.
 * m_nState is -1 while idle, 0 during an add and 1 during a modify, and UpdateButtonStates
 * combines it with the user's rights. Selected records belong to a shared list that a reload
 * requests again, so a handler finishes with its record before reloading.
 */
#include "DlgStaffMgnTab.h"

#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "Base64.h"
#include "Cursor.h"
#include "DlgStaffInfo.h"
#include "Folders.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "StaffMgnRules.h"
#include "StaffTexts.h"
#include "TemplatePrint.h"

IMPLEMENT_DYNAMIC(CDlgStaffMgnTab, CGridPage)

namespace ui = loom::ui;

namespace {

void RegisterStaffMgnTemplate() {
  // All controls start at 0,0 because Layout gives them their real places in pixels. The help link
  // is created hidden and shown there too, once its place is known.
  RegisterPageTemplateOnce(CDlgStaffMgnTab::IDD, 674, 305,
                           {ui::PushButton(u"添加", IDC_STAFF_MGN_ADD, 0, 0, 50, 14),
                            ui::PushButton(u"修改", IDC_STAFF_MGN_MODIFY, 0, 0, 50, 14),
                            ui::PushButton(u"删除", IDC_STAFF_MGN_DELETE, 0, 0, 50, 14),
                            ui::PushButton(u"打印", IDC_STAFF_MGN_PRINT, 0, 0, 50, 14),
                            ui::PushButton(u"打印预览", IDC_STAFF_MGN_PREVIEW, 0, 0, 50, 14),
                            ui::LText(u"帮助视频", IDC_STAFF_MGN_HELP_VIDEO, 0, 0, 40, 12).Style(SS_NOTIFY).Hidden()});
}

bool Holds(int right) { return PageHost().m_currentUser.HasPermission(right) != FALSE; }

}  // namespace

BEGIN_MESSAGE_MAP(CDlgStaffMgnTab, CGridPage)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_STAFF_MGN_ADD, &CDlgStaffMgnTab::OnAddStaff)
  ON_BN_CLICKED(IDC_STAFF_MGN_MODIFY, &CDlgStaffMgnTab::OnModifyStaff)
  ON_BN_CLICKED(IDC_STAFF_MGN_DELETE, &CDlgStaffMgnTab::OnDeleteStaff)
  ON_MESSAGE(UM_STAFF_EDIT_REQUEST, &CDlgStaffMgnTab::OnStaffEditRequest)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgStaffMgnTab::OnFieldSettingsChanged)
  ON_BN_CLICKED(IDC_STAFF_MGN_PRINT, &CDlgStaffMgnTab::OnPrint)
  ON_BN_CLICKED(IDC_STAFF_MGN_PREVIEW, &CDlgStaffMgnTab::OnPrintPreview)
END_MESSAGE_MAP()

CDlgStaffMgnTab::CDlgStaffMgnTab(CWnd* pParent) : CGridPage(IDD, pParent) {
  // Done in the constructor so that the template for IDD is known before a window is created from
  // it.
  RegisterStaffMgnTemplate();
  m_bKeepCtrlValues = FALSE;
  m_strHelpVideoPath = GetUserOrderFolder() + u"HelpVideo\\常用功能-员工管理.mp4";
  m_strHelpVideo = m_strHelpVideoPath;
}

CDlgStaffMgnTab::~CDlgStaffMgnTab() {
  // Destroys a list window that is still alive while its object exists, before the unique_ptr
  // frees it. After OnDestroy has run the handle is null and nothing happens here.
  if (m_pStaffList && m_pStaffList->GetSafeHwnd()) m_pStaffList->DestroyWindow();
}

void CDlgStaffMgnTab::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STAFF_MGN_HELP_VIDEO, m_linkHelpVideo);
  DDX_Control(pDX, IDC_STAFF_MGN_PRINT, m_btnPrint);
}

BOOL CDlgStaffMgnTab::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_nState = -1;
  CreateStaffList();
  SetHyperlinkStyle(m_linkHelpVideo, u"帮助视频");
  m_linkHelpVideo.SetURL(m_strHelpVideoPath);
  return TRUE;
}

void CDlgStaffMgnTab::OnDestroy() {
  CDialogExMid::OnDestroy();
  // The object goes with the page: the window system may still walk the children being destroyed.
  if (m_pStaffList && m_pStaffList->GetSafeHwnd()) m_pStaffList->DestroyWindow();
}

void CDlgStaffMgnTab::CreateStaffList() {
  // On a repeated call the old window has to go first, since the assignment below deletes the
  // object behind it.
  if (m_pStaffList && m_pStaffList->GetSafeHwnd()) m_pStaffList->DestroyWindow();
  m_pStaffList = std::make_unique<CDlgStaffSearch>(nullptr);
  m_pStaffList->CreateTab(CDlgStaffSearch::IDD, this, nullptr);
  // Layout skips a list without a window, so it has to run once more now that the list has one.
  Layout();
}

void CDlgStaffMgnTab::Layout() {
  CRect client;
  GetClientRect(&client);
  if (m_pStaffList && m_pStaffList->GetSafeHwnd()) {
    if (m_pStaffList->IsListVisible()) {
      m_pStaffList->MoveWindow(client.left, client.top + 33, client.Width(), client.Height() - 30);
      m_pStaffList->ShowWindow(SW_SHOW);
    } else {
      // Hides the list page and its grid panel together and leaves their size alone.
      m_pStaffList->SetListVisible(false);
    }
  }
  // Each button is 85 wide and 25 high, so x 1 ends at 86 and the next starts at 110. Vertically
  // they take 5 to 30, which leaves 3 pixels before the list at 33.
  const struct {
    UINT id;
    int x;
  } buttons[] = {{IDC_STAFF_MGN_ADD, 1},
                 {IDC_STAFF_MGN_MODIFY, 110},
                 {IDC_STAFF_MGN_DELETE, 220},
                 {IDC_STAFF_MGN_PRINT, 330},
                 {IDC_STAFF_MGN_PREVIEW, 440}};
  for (const auto& button : buttons)
    if (CWnd* control = GetDlgItem(static_cast<int>(button.id)))
      control->MoveWindow(client.left + button.x, client.top + 5, 85, 25);
  CWnd* deleteButton = GetDlgItem(static_cast<int>(IDC_STAFF_MGN_DELETE));
  CWnd* modifyButton = GetDlgItem(static_cast<int>(IDC_STAFF_MGN_MODIFY));
  if (deleteButton) deleteButton->EnableWindow(Holds(kDeleteRight) ? TRUE : FALSE);
  if (modifyButton) modifyButton->EnableWindow(Holds(kModifyRight) ? TRUE : FALSE);
  if (m_linkHelpVideo.GetSafeHwnd() && deleteButton) {
    CRect rect;
    deleteButton->GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while MoveWindow on a child needs those of this
    // page.
    ScreenToClient(&rect);
    // Keeps the link at the right edge but not left of the delete button's end. With a client
    // width of 1000 x is 940; at 300 the edge would give 240, so the button's end, 220 + 85 = 305,
    // is taken.
    const int x = std::max(static_cast<int>(client.right) - 60, static_cast<int>(rect.right));
    m_linkHelpVideo.MoveWindow(x, rect.top, 60, 25);
    m_linkHelpVideo.ShowWindow(SW_SHOW);
  }
}

// Add depends on the idle state alone, modify and delete also need their right. The print buttons
// are not touched, so they stay usable during an edit.
void CDlgStaffMgnTab::UpdateButtonStates() {
  const BOOL idle = m_nState == -1 ? TRUE : FALSE;
  if (CWnd* add = GetDlgItem(static_cast<int>(IDC_STAFF_MGN_ADD))) add->EnableWindow(idle);
  if (CWnd* modify = GetDlgItem(static_cast<int>(IDC_STAFF_MGN_MODIFY)))
    modify->EnableWindow(idle && Holds(kModifyRight) ? TRUE : FALSE);
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_STAFF_MGN_DELETE)))
    remove->EnableWindow(idle && Holds(kDeleteRight) ? TRUE : FALSE);
}

// The style is applied before the rows are requested, so the new rows are drawn with the current
// columns. The loading dialog spans both steps.
void CDlgStaffMgnTab::ReloadList() {
  ShowLoadingDialog(1);
  if (m_pStaffList) {
    m_pStaffList->ApplyTableStyle();
    m_pStaffList->Reload();
  }
  HideLoadingDialog();
}

void CDlgStaffMgnTab::OnAddStaff() {
  // The state is set before the editor opens, which disables the three edit buttons and makes a
  // double click on the list do nothing until it is back at -1.
  m_nState = 0;
  UpdateButtonStates();
  AddStaffThroughEditor();
  // Runs whatever the editor's outcome was, as its result is not looked at here.
  ReloadList();
  m_nState = -1;
  UpdateButtonStates();
}

void CDlgStaffMgnTab::OnModifyStaff() {
  if (!m_pStaffList) return;
  CDBPersonInfo_VData* selected = m_pStaffList->GetSelectedStaff();
  if (!selected) {
    ShowColoredTip(u"请选择需要修改的账户！", kStaffTipRed, 2);
    return;
  }
  m_nState = 1;
  UpdateButtonStates();
  // The editor works on a copy, so leaving it without OK keeps the shared record unchanged.
  CDBPersonInfo_VData working;
  working.Copy(*selected);
  // Records hold the password Base64 encoded and the editor gets the plain text. The way back must
  // encode it again before the update is requested, or the plain text would be sent and stored in
  // its place.
  working.cPassword = CBase64::DecodeText(working.cPassword);
  CDlgStaffInfo editor;
  editor.SetRecord(&working, 0);
  if (editor.DoModal() == IDOK) {
    // Writes into the shared list's own record before the service has answered. The reload at the
    // end asks for the list again whether the update succeeded or not.
    editor.GetRecord(*selected);
    selected->cPassword = CBase64::EncodeText(selected->cPassword);
    if (!selected->RequestUpdate()) {
      ShowTipPopup(u"修改失败！", 1, 2);
    } else {
      // The process bindings go out under the record's ID, and only after the record itself was
      // accepted. A failure here is shown and logged but does not take the record's update back.
      if (!editor.m_bindings.RequestInsertBind(selected->ID)) {
        ShowColoredTip(u"更新绑定工序失败！", kStaffTipRed, 2);
        LOG(ERROR) << "更新绑定工序失败！";
      }
      ShowColoredTip(u"修改成功！", kStaffTipBlue, 2);
    }
  }
  ReloadList();
  m_nState = -1;
  UpdateButtonStates();
}

void CDlgStaffMgnTab::OnDeleteStaff() {
  if (!m_pStaffList) return;
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  const std::vector<CString> ids = m_pStaffList->GetCheckedUserIDs();
  // The rule gets the ids even when nothing is ticked or selected, so that case is decided there
  // as well. An empty text means the deletion may go on to the question.
  const CString refusal = StaffDeletionRefusal(user.cUserDuty, user.cUserID, ids);
  if (!refusal.IsEmpty()) {
    ShowColoredTip(refusal, kStaffTipRed, 2);
    return;
  }
  if (ShowPromptBox(u"确定删除员工信息吗？", MB_YESNO) != IDYES) return;
  // The list is reloaded only after a success; a failed request leaves the rows and ticks as they
  // were.
  if (CDBPersonInfoList::RequestDelete(ids)) {
    ShowColoredTip(u"删除用户成功！", kStaffTipBlue, 2);
    m_pStaffList->Reload();
  } else {
    ShowColoredTip(u"抱歉，删除用户失败（数据库执行失败）！", kStaffTipRed, 2);
  }
}

LRESULT CDlgStaffMgnTab::OnStaffEditRequest(WPARAM wParam, LPARAM lParam) {
  if (lParam != 1) return 0;
  // The idle check stops a further double click from starting a second modify while one is still
  // running.
  if (wParam == 0) {
    // A double click edits only for one who may modify, as the button does.
    if (Holds(kModifyRight) && m_nState == -1) OnModifyStaff();
  } else if (wParam == 1) {
    OnAddStaff();
  }
  return 0;
}

LRESULT CDlgStaffMgnTab::OnFieldSettingsChanged(WPARAM wParam, LPARAM lParam) {
  // Sent, not posted, so the list has applied the new field settings before this handler returns.
  if (m_pStaffList && m_pStaffList->GetSafeHwnd()) m_pStaffList->SendMessage(UM_FIELD_SETTINGS_CHANGED, wParam, lParam);
  return 0;
}

void CDlgStaffMgnTab::OnPrint() { PrintStaffList(false); }

void CDlgStaffMgnTab::OnPrintPreview() { PrintStaffList(true); }

CString CDlgStaffMgnTab::PrintTemplatePath() {
  return PageHost().m_strDataRoot + u"\\运行库\\订单模块\\Rpts\\员工管理\\员工管理.repx";
}

CString CDlgStaffMgnTab::BuildPrintData(const CDlgBCGGrid::DataMap& rows) {
  return BuildStaffPrintData(rows, PageHost().g_factoryCode);
}

void CDlgStaffMgnTab::PrintStaffList(bool preview) {
  if (!m_pStaffList) return;
  // This falls back to the selected row when none is ticked, so the question about printing
  // everything comes up only when there is neither a tick nor a selection.
  CDlgBCGGrid::DataMap rows = m_pStaffList->GetCheckedRows();
  if (rows.empty()) {
    if (ShowPromptBox(u"未选择数据是否全部打印?", MB_YESNO) != IDYES) return;
    rows = m_pStaffList->GetAllRows();
  }
  // The previous cursor is kept and put back at the end on both paths, also when the data set is
  // empty and nothing is printed.
  HCURSOR previous = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
  CString path = PrintTemplatePath();
  CString data = BuildPrintData(rows);
  if (!data.IsEmpty()) {
    PrintTemplateDataSet(path, data, preview);
  }
  ::SetCursor(previous);
}
