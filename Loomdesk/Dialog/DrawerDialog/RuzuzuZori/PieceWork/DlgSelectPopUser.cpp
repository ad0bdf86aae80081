/*
 * Lets the user pick one staff member from those bound to the process in m_nProcessId. The
 * constructor registers the page template, OnInitDialog loads the bindings into m_entries and the
 * combo, and OnOK turns the chosen item back into a user id through the binding id kept as item
 * data. The process must therefore be set before the dialog opens.
 */
#include "DlgSelectPopUser.h"

#include "AppHelpers.h"
#include "DBUserBindProcess.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgSelectPopUser, CDialogExMid)

namespace {

void RegisterTemplate() {
  namespace ui = loom::ui;
  RegisterPageTemplateOnce(
      CDlgSelectPopUser::IDD, 189, 73,
      {ui::LText(u"员工", IDC_STATIC, 12, 14, 24, 10),
       ui::ComboBox(CDlgSelectPopUser::IDC_STAFF, 40, 12, 135, 120).Style(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS),
       ui::DefPushButton(u"确定", IDOK, 70, 48, 50, 14), ui::PushButton(u"取消", IDCANCEL, 125, 48, 50, 14)},
      u"选择员工", ui::kPopupDialogStyle);
}

}  // namespace

CDlgSelectPopUser::CDlgSelectPopUser(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterTemplate(); }

void CDlgSelectPopUser::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_STAFF, m_staff);
}

BOOL CDlgSelectPopUser::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_entries.clear();
  {
    CDBUserBindProcessList bindings;
    bindings.RequestListByProcess(m_nProcessId, CString());
    for (int i = 0; i < bindings.GetCount(); ++i)
      if (const auto* binding = bindings.GetAtIndex(i))
        m_entries.push_back({binding->cUserID, binding->id, binding->cUserName});
  }
  m_staff.ResetContent();
  for (const Entry& entry : m_entries) {
    const int item = m_staff.AddString(entry.name);
    // AddString returns where the item landed, which in a sorted list differs from its place in
    // m_entries, so the binding id links the two and not the index.
    m_staff.SetItemData(item, static_cast<DWORD_PTR>(entry.bindingId));
  }
  return TRUE;
}

void CDlgSelectPopUser::OnOK() {
  const int selected = m_staff.GetCurSel();
  if (selected < 0) {
    ShowColoredTip(u"请先选择员工！", kTipRed, 2);
    return;
  }
  // The item data is the whole 64-bit binding id.
  const auto data = static_cast<long long>(m_staff.GetItemData(selected));
  for (const Entry& entry : m_entries) {
    if (entry.bindingId != data) continue;
    m_strUserId = entry.userId;
    break;
  }
  CDialogExMid::OnOK();
}
