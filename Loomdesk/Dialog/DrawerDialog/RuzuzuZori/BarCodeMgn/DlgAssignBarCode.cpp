/*
 * Asks for the staff member who gets the tickets and gives the caller only the chosen user id. The
 * edit is filled from ListAssignableStaff, and a pick comes back as UM_EDIT_PICKED, which stores
 * the name in the edit and the id in m_strUserId. Typing afterwards empties that id, so OnOK lets
 * the dialog close only while text and id belong to the same pick. The pop-up's extra buttons
 * report through UM_STAFF_SELECTED, posted to the dialog window.
 */
#include "DlgAssignBarCode.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "DBPersonInfo.h"
#include "EditPopupDlgs.h"
#include "FunctionPageCache.h"
#include "GridCtrlTableAttributeOp.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"

IMPLEMENT_DYNAMIC(CDlgAssignBarCode, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr int kStaffManagementFunction = 209;  // 员工管理

void RegisterAssignTemplate() {
  RegisterPageTemplateOnce(
      CDlgAssignBarCode::IDD, 233, 126,
      {ui::LText(u"员工", IDC_STATIC, 25, 40, 30, 10), ui::EditText(IDC_ASSIGN_STAFF, 60, 38, 140, 14),
       ui::PushButton(u"确认指派", IDOK, 50, 90, 55, 18), ui::PushButton(u"关闭", IDCANCEL, 125, 90, 55, 18)},
      u"任务指派", ui::kPopupDialogStyle);
}

}  // namespace

void CStaffPickEdit::OnBeforeShowPopupDlg(CDialog* pDlg) {
  auto* popup = dynamic_cast<CEditPopupDlg*>(pDlg);
  if (!popup) return;
  // The handle is copied so that the callback holds neither this edit nor a later value of
  // m_hNotify. Posting lets the pop-up's code return before the dialog reacts, which matters
  // because the reaction may close the dialog.
  const HWND target = m_hNotify;
  popup->SetCandidates(TRUE, GetRows(), TRUE, TRUE, [target](UINT_PTR wParam, LPARAM lParam) {
    if (target) ::PostMessage(target, UM_STAFF_SELECTED, wParam, lParam);
  });
}

BEGIN_MESSAGE_MAP(CDlgAssignBarCode, CDialogExMid)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgAssignBarCode::OnStaffPicked)
  ON_EN_CHANGE(IDC_ASSIGN_STAFF, &CDlgAssignBarCode::OnStaffTextChanged)
  ON_REGISTERED_MESSAGE(UM_STAFF_SELECTED, &CDlgAssignBarCode::OnStaffPickAction)
END_MESSAGE_MAP()

CDlgAssignBarCode::CDlgAssignBarCode(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterAssignTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgAssignBarCode::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ASSIGN_STAFF, m_editStaff);
}

BOOL CDlgAssignBarCode::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  InitStaffEdit();
  return TRUE;
}

// Static, so the provider lambda in InitStaffEdit can call it without capturing the dialog. The
// map is cleared first, so a reused one keeps no earlier candidates.
int CDlgAssignBarCode::ListAssignableStaff(GridTableMap& rows) {
  CDBPersonInfo_VList staff;
  staff.RequestListAssign(1, 0, 1, CString());
  rows.clear();
  staff.ToTableRows(rows);
  return static_cast<int>(rows.size());
}

void CDlgAssignBarCode::InitStaffEdit() {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlPersonInfoSelect, attr);
  GridTableMap rows;
  ListAssignableStaff(rows);
  m_editStaff.m_bSelfFetch = 0;
  m_editStaff.SetShowField(u"cUserName");
  m_editStaff.SetPopupName(1, u"PersonInfoSelect");
  CEditPopupDlg_PersonInfo::s_nSearchMode = 2;
  m_editStaff.SetupPickListWithDialog(attr, rows, u"cUserName", u"cUserID", 1, tablekey::XmlPersonInfoSelect,
                                      RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879);
  // The dialog window must already exist here, which is why this runs from OnInitDialog and not
  // from the constructor.
  m_editStaff.m_hNotify = GetSafeHwnd();
  m_editStaff.m_fnProvider = [](GridTableMap& out, LPARAM) { return ListAssignableStaff(out); };
}

LRESULT CDlgAssignBarCode::OnStaffPicked(WPARAM wParam, LPARAM lParam) {
  // lParam points to two strings, the shown name and then the user id. Picks from another control
  // or without data are ignored.
  if (reinterpret_cast<CWnd*>(wParam) != &m_editStaff || lParam == 0) return 1;
  const auto* picked = reinterpret_cast<const CString*>(lParam);
  // SetWindowText raises EN_CHANGE; the flag stops OnStaffTextChanged from taking this change for
  // typing.
  m_bShowingPick = TRUE;
  m_editStaff.SetWindowText(picked[0]);
  m_bShowingPick = FALSE;
  m_strUserId = picked[1];
  return 1;
}

void CDlgAssignBarCode::OnStaffTextChanged() {
  // Typed over: the text no longer names the picked staff member.
  if (!m_bShowingPick) m_strUserId.Empty();
}

void CDlgAssignBarCode::OnOK() {
  if (m_strUserId.IsEmpty()) {
    ShowColoredTip(u"请先选择员工！", kTipRed, 2);
    return;
  }
  CDialogExMid::OnOK();
}

LRESULT CDlgAssignBarCode::OnStaffPickAction(WPARAM, LPARAM lParam) {
  // 1 adds a staff member, 2 opens staff management; other values do nothing.
  if (lParam == 1) {
    CDialogExMid::OnCancel();
    AddStaffByDialog();
  } else if (lParam == 2) {
    // Without the page in the program the assignment stays open; the view tells the user.
    if (IsFunctionPageAvailable(kStaffManagementFunction)) CDialogExMid::OnCancel();
    OpenFunctionTab(kStaffManagementFunction, 0);
  }
  return 0;
}
