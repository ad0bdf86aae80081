/*
 * Lets the user enter one value in three ways and hands back the entry whose radio button is
 * chosen. The layout is registered at run time by the constructor, and the date control is added
 * in OnInitDialog. Each click on a radio button refreshes m_nMode and enables the matching
 * control. OnOK copies the three entries into members, and GetValue picks one by mode, so it gives
 * the user's input once the dialog has closed with OK.
 */
#include "DlgGridBatchEdit.h"

#include "DateTime.h"
#include "DialogTemplate.h"

IMPLEMENT_DYNAMIC(CDlgGridBatchEdit, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgGridBatchEdit, CDialogExMid)
  ON_BN_CLICKED(CDlgGridBatchEdit::kStandard, &CDlgGridBatchEdit::OnModeChanged)
  ON_BN_CLICKED(CDlgGridBatchEdit::kText, &CDlgGridBatchEdit::OnModeChanged)
  ON_BN_CLICKED(CDlgGridBatchEdit::kDate, &CDlgGridBatchEdit::OnModeChanged)
END_MESSAGE_MAP()

namespace {

// The date control is made at run time over this place (dialog units).
const CRect kDatePlace(43, 46, 43 + 136, 46 + 14);

void RegisterBatchEditTemplate() {
  using namespace loom::ui;
  // The constructor calls this for each dialog object, so later calls must find the template and
  // leave.
  if (FindDialogTemplate(IDD_GRID_BATCH_EDIT)) return;
  RegisterDialogTemplate(
      {IDD_GRID_BATCH_EDIT,
       CString(u"批量修改"),
       207,
       92,
       kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {RadioButton(u"标准", CDlgGridBatchEdit::kStandard, 7, 8, 33, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP),
        RadioButton(u"字符", CDlgGridBatchEdit::kText, 7, 28, 33, 10, BS_AUTORADIOBUTTON),
        RadioButton(u"日期", CDlgGridBatchEdit::kDate, 7, 48, 33, 10, BS_AUTORADIOBUTTON),
        ComboBox(CDlgGridBatchEdit::kValueCombo, 43, 8, 136, 30, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
        EditText(CDlgGridBatchEdit::kTextEdit, 43, 26, 136, 14, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_DISABLED),
        DefPushButton(u"确定", IDOK, 44, 67, 50, 14), PushButton(u"取消", IDCANCEL, 97, 67, 50, 14)}});
}

}  // namespace

CDlgGridBatchEdit::CDlgGridBatchEdit(CWnd* pParent) : CDialogExMid(IDD_GRID_BATCH_EDIT, pParent) {
  RegisterBatchEditTemplate();
}

CDlgGridBatchEdit::~CDlgGridBatchEdit() = default;

CString CDlgGridBatchEdit::GetValue() const {
  if (m_nMode == 1) return m_strText;
  if (m_nMode == 2) return m_strDate;
  return m_strValue;
}

void CDlgGridBatchEdit::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  // The index counts the radio buttons in template order from the WS_GROUP one: 0, 1, 2. GetValue
  // and OnModeChanged rely on it, so a reordered or added button changes their meaning.
  DDX_Radio(pDX, kStandard, m_nMode);
  DDX_Control(pDX, kStandard, m_btnStandard);
  DDX_Control(pDX, kValueCombo, m_cboValue);
  DDX_Control(pDX, kTextEdit, m_edtText);
}

BOOL CDlgGridBatchEdit::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  // Mapping needs the dialog window, hence after the base call. With a base unit 6 pixels wide,
  // the 136 units become 136 * 6 / 4 = 204 pixels.
  CRect place = kDatePlace;
  MapDialogRect(&place);
  m_dtDate.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, place, this, kDateTime);
  // Date and time with seconds, in the 24-hour form.
  m_dtDate.SetState(CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME);
  m_dtDate.SetFormat(u"yyyy-MM-dd HH:mm:ss");
  m_dtDate.EnableWindow(FALSE);
  return TRUE;
}

void CDlgGridBatchEdit::OnModeChanged() {
  // Fetches the clicked button into m_nMode first; the three tests below would otherwise see the
  // former mode.
  UpdateData(TRUE);
  m_cboValue.EnableWindow(m_nMode == 0);
  m_edtText.EnableWindow(m_nMode == 1);
  m_dtDate.EnableWindow(m_nMode == 2);
}

void CDlgGridBatchEdit::OnOK() {
  // The texts are read while the controls still exist, before the base call ends the dialog. The
  // mode does not matter here, as GetValue chooses later.
  m_cboValue.GetWindowText(m_strValue);
  m_edtText.GetWindowText(m_strText);
  m_strDate = m_dtDate.GetDate().Format(u"%Y-%m-%d %H:%M:%S");
  CDialogExMid::OnOK();
}
