/*
 * Asks which staff member finished a task, at which process and with what remark, and leaves the
 * answer in m_nProcessId, m_strUserId and m_strRemark. The first two may be set beforehand to
 * preselect the controls. The staff edit gets its rows through a callback that looks up
 * m_nProcessId in m_mapProcessStaff, so a change of process takes effect without reloading.
 * Changing the process clears the chosen member, and OnOK closes only with a member chosen and a
 * remark within the limit.
 */
#include "DlgFinishRework.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlBinding.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBUserBindProcess.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgFinishRework, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterFinishReworkTemplate() {
  RegisterPageTemplateOnce(
      CDlgFinishRework::IDD, 309, 176,
      {ui::LText(u"完成人：", IDC_STATIC, 15, 10, 60, 10), ui::LText(u"工序：", IDC_STATIC, 25, 30, 30, 10),
       ui::ComboBox(IDC_FINISH_REWORK_PROCESS, 60, 28, 90, 120), ui::LText(u"员工：", IDC_STATIC, 160, 30, 30, 10),
       ui::EditText(IDC_FINISH_REWORK_STAFF, 195, 28, 95, 14), ui::LText(u"完成备注：", IDC_STATIC, 15, 55, 60, 10),
       ui::EditText(IDC_FINISH_REWORK_REMARK, 25, 70, 265, 70,
                    ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
       ui::PushButton(u"确定", IDOK, 80, 150, 60, 18), ui::PushButton(u"取消", IDCANCEL, 170, 150, 60, 18)},
      CString(u"完成任务"), ui::kPopupDialogStyle);
}

}  // namespace

// Counts one byte for ASCII and two for any other UTF-16 unit: "a中b" gives 4, 50 Chinese
// characters give 100, and a surrogate pair gives 4.
int FinishRemarkAnsiBytes(const CString& text) {
  int bytes = 0;
  for (char16_t c : text.str()) bytes += c < 0x80 ? 1 : 2;
  return bytes;
}

// A user bound to several processes is listed under each of them, in the order of the bindings. A
// process without bindings has no key at all.
std::map<long long, std::vector<FinishReworkStaff>> FinishReworkStaffByProcess(const CDBUserBindProcessList& bindings) {
  std::map<long long, std::vector<FinishReworkStaff>> byProcess;
  for (int i = 0; i < bindings.GetCount(); ++i)
    if (const CDBUserBindProcessData* binding = bindings.GetAtIndex(i))
      byProcess[binding->nProcessID].push_back({binding->cUserID, binding->cUserName, binding->cRemark});
  return byProcess;
}

BEGIN_MESSAGE_MAP(CDlgFinishRework, CDialogExMid)
  ON_CBN_SELCHANGE(IDC_FINISH_REWORK_PROCESS, &CDlgFinishRework::OnProcessChanged)
  ON_MESSAGE(UM_EDIT_PICKED, &CDlgFinishRework::OnStaffPicked)
END_MESSAGE_MAP()

CDlgFinishRework::CDlgFinishRework(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterFinishReworkTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgFinishRework::~CDlgFinishRework() = default;

void CDlgFinishRework::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_FINISH_REWORK_PROCESS, m_cmbProcess},
                     {IDC_FINISH_REWORK_STAFF, m_editStaff},
                     {IDC_FINISH_REWORK_REMARK, m_editRemark}});
}

BOOL CDlgFinishRework::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  InitControls();
  // The callback set up in InitControls reads the map when it runs, so the map can be filled after
  // it.
  LoadProcessStaff();
  return TRUE;
}

void CDlgFinishRework::InitControls() {
  m_cmbProcess.SetRedraw(FALSE);
  m_cmbProcess.ResetContent();
  const CDBProcessList& processes = PageHost().g_processList;
  int selected = -1;
  for (int i = 0; i < processes.GetCount(); ++i) {
    const CDBProcessData* process = processes.GetAtIndex(i);
    if (!process) continue;
    // The whole 64-bit id.
    const int index = m_cmbProcess.AddString(process->cName);
    m_cmbProcess.SetItemData(index, static_cast<DWORD_PTR>(process->ID));
    if (process->ID == m_nProcessId) selected = index;
  }
  // A process missing from the list: the first entry becomes the pop-up's process.
  if (selected < 0 && m_cmbProcess.GetCount() > 0) {
    selected = 0;
    m_nProcessId = static_cast<long long>(m_cmbProcess.GetItemData(0));
  }
  // With no process at all this is -1: nothing is selected and m_nProcessId keeps the value it
  // came with.
  m_cmbProcess.SetCurSel(selected);
  m_cmbProcess.SetRedraw(TRUE);

  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlPersonInfoSelect, attr);
  m_editStaff.m_bSelfFetch = 0;
  m_editStaff.SetShowField(u"cUserName");
  m_editStaff.SetPopupName(1, u"PersonInfoSelect");
  m_editStaff.SetupPickListWithDialog(attr, GridTableMap(), u"cUserName", u"cUserID", 1, tablekey::XmlPersonInfoSelect,
                                      RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879);
  // The callback holds this pointer; the edit is a member of the dialog, so it does not outlive
  // it.
  m_editStaff.m_fnProvider = [this](GridTableMap& rows, LPARAM param) {
    return ListStaffOfProcess(rows, static_cast<long>(param));
  };
  // These are static members of the pop-up class, shared by its users, so the dialog sets them
  // here and again at each change of process. Mode 1 goes with a chosen process, mode 0 with none.
  CEditPopupDlg_PersonInfo::s_nSearchMode = 1;
  CEditPopupDlg_PersonInfo::s_nProcessID = m_nProcessId;

  CDBPersonInfo_VList* shared = CDBPersonInfo_VList::GetShared();
  // The program fills it after login; fetched here when it is still empty.
  if (shared && shared->GetCount() == 0) shared->RequestList(-1);
  const CDBPersonInfo_VData* staff = nullptr;
  // An empty user id skips the search and ends in the branch that clears the edit's member.
  for (int i = 0; shared && i < shared->GetCount() && !m_strUserId.IsEmpty(); ++i)
    if (const CDBPersonInfo_VData* one = shared->GetAtIndex(i); one && one->cUserID == m_strUserId) staff = one;
  if (staff) {
    m_editStaff.SetWindowText(staff->cUserName);
  } else {
    LOG(ERROR) << "在缓存中找不到员工 " << m_strUserId.ToUtf8() << " 的数据";
    // An id that is not in the list is dropped, so OnOK asks for a pick instead of returning a
    // member the edit does not show.
    m_strUserId.Empty();
  }
}

void CDlgFinishRework::LoadProcessStaff() {
  if (CDBPersonInfoList* users = CDBPersonInfoList::GetShared(); users && users->GetCount() == 0) users->RequestList(0);
  // Cleared before the request, so after a failed one the picker lists nobody rather than old
  // bindings.
  m_mapProcessStaff.clear();
  CDBUserBindProcessList bindings;
  if (bindings.RequestFrBindList(CString())) m_mapProcessStaff = FinishReworkStaffByProcess(bindings);
}

void CDlgFinishRework::OnProcessChanged() {
  const int selected = m_cmbProcess.GetCurSel();
  if (selected >= 0) {
    m_nProcessId = static_cast<long long>(m_cmbProcess.GetItemData(selected));
    CEditPopupDlg_PersonInfo::s_nProcessID = m_nProcessId;
    CEditPopupDlg_PersonInfo::s_nSearchMode = 1;
  } else {
    CEditPopupDlg_PersonInfo::s_nSearchMode = 0;
    m_nProcessId = 0;
  }
  // The chosen member may not be bound to the new process, so the id and the shown name are
  // cleared together.
  m_strUserId.Empty();
  m_editStaff.SetWindowText(CString());
}

LRESULT CDlgFinishRework::OnStaffPicked(WPARAM wParam, LPARAM lParam) {
  // A message from another control or without texts changes nothing; the result is 1 either way.
  if (reinterpret_cast<CWnd*>(wParam) != &m_editStaff || lParam == 0) return 1;
  const auto* texts = reinterpret_cast<const CString*>(lParam);
  // The texts come in the order of the fields given to SetupPickListWithDialog: cUserName first,
  // then cUserID.
  m_strUserId = texts[1];
  m_editStaff.SetWindowText(texts[0]);
  return 1;
}

// The parameter is ignored; the process comes from m_nProcessId at the time of the call. A process
// without bound staff gives no rows and 0.
int CDlgFinishRework::ListStaffOfProcess(GridTableMap& rows, long) {
  rows.clear();
  const auto found = m_mapProcessStaff.find(m_nProcessId);
  if (found == m_mapProcessStaff.end()) return 0;
  for (const FinishReworkStaff& staff : found->second) {
    // The size is taken before the row is added, so the keys run 0, 1, 2.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cUserID", staff.cUserID);
    GridRowSetCell(row, u"cUserName", staff.cUserName);
    GridRowSetCell(row, u"cUserMemo", staff.cRemark);
  }
  return static_cast<int>(rows.size());
}

void CDlgFinishRework::OnOK() {
  if (m_strUserId.IsEmpty()) {
    ShowColoredTip(u"请先选择完成任务的员工！", kTipRed, 2);
    return;
  }
  m_editRemark.GetWindowText(m_strRemark);
  // Trimmed before it is measured, so blanks at the ends do not count towards the limit and are
  // not handed back.
  m_strRemark.Trim();
  if (FinishRemarkAnsiBytes(m_strRemark) > kFinishRemarkBytes) {
    ShowColoredTip(u"备注限制50个中文字符长度！", kTipRed, 2);
    return;
  }
  CDialogExMid::OnOK();
}
