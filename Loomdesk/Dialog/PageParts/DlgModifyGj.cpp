/*
 * Asks for one number, a rate with decimals or a whole count, and returns it as text in
 * m_strValue. The caller sets m_nMode before opening the dialog, because OnInitDialog reads it
 * once to choose the edit's limits and the captions.
 */
#include "DlgModifyGj.h"

#include "DialogTemplateOnce.h"

IMPLEMENT_DYNAMIC(CDlgModifyGj, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterModifyGjTemplate() {
  ui::RegisterDialogTemplateOnce(
      {CDlgModifyGj::IDD,
       CString(u"修改工价"),
       122,
       77,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"确定修改选中数据的工价？", CDlgModifyGj::IDC_GJ_QUESTION, 10, 8, 104, 10),
        ui::LText(u"新工价：", CDlgModifyGj::IDC_GJ_LABEL, 10, 28, 34, 10),
        ui::EditText(CDlgModifyGj::IDC_GJ_VALUE, 46, 26, 66, 14), ui::DefPushButton(u"确定", IDOK, 8, 52, 50, 16),
        ui::PushButton(u"取消", IDCANCEL, 64, 52, 50, 16)}});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgModifyGj, CDialogExMid)
  ON_BN_CLICKED(IDOK, &CDlgModifyGj::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgModifyGj::CDlgModifyGj(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterModifyGjTemplate(); }

CDlgModifyGj::~CDlgModifyGj() = default;

void CDlgModifyGj::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GJ_VALUE, m_valueEdit);
  DDX_Control(pDX, IDC_GJ_QUESTION, m_question);
  DDX_Control(pDX, IDC_GJ_LABEL, m_label);
}

BOOL CDlgModifyGj::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // A declared count is a whole number.
  m_valueEdit.SetLimits(10, m_nMode == kCountMode ? 0 : 2);
  // The template is worded for rate mode, so only count mode has to change anything.
  if (m_nMode == kCountMode) {
    m_question.ShowWindow(SW_HIDE);
    m_label.SetWindowText(u"报单数");
    SetWindowText(u"修改");
  }
  return TRUE;
}

// The text is copied while the edit still exists. An empty edit is accepted too, so the caller has
// to check for it.
void CDlgModifyGj::OnBnClickedOk() {
  m_valueEdit.GetWindowText(m_strValue);
  CDialogExMid::OnOK();
}
