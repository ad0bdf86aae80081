/*
 * Modal editor for a single process record, working on its own copy in m_process. The caller fills
 * m_process before DoModal; OnInitDialog moves it into the controls and OnOK moves the controls
 * back, then checks the name. The dialog closes with IDOK when IsProcessNameAllowed accepts the
 * name, and otherwise stays open. Nothing is stored or sent here, so the caller has to read
 * m_process after IDOK and save it.
 */
#include "DlgProcessEdit.h"

#include "AppHelpers.h"
#include "PageHost.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgProcessEdit, CDialogExMid)

namespace ui = loom::ui;

namespace {

// Half-width and full-width forms are listed separately because the comparison is character by
// character, without any folding.
constexpr char16_t kRefusedMarks[] = u",./~!@#$%^&*()_+-=[]{}|;':\"<>?？！@#￥……（）——，。、；‘’、\\";

void RegisterProcessEditTemplate() {
  RegisterPageTemplateOnce(
      CDlgProcessEdit::IDD, 197, 156,
      {ui::LText(u"工序名称", IDC_STATIC, 20, 18, 40, 10), ui::EditText(IDC_PROCESS_EDIT_NAME, 65, 16, 110, 14),
       ui::LText(u"工    价", IDC_STATIC, 20, 40, 40, 10), ui::EditText(IDC_PROCESS_EDIT_PRICE, 65, 38, 110, 14),
       ui::RadioButton(u"计件工序", IDC_PROCESS_EDIT_PIECEWORK, 20, 62, 70, 12, BS_AUTORADIOBUTTON | WS_GROUP),
       ui::RadioButton(u"收发工序", IDC_PROCESS_EDIT_SENDRECEIVE, 100, 62, 70, 12, BS_AUTORADIOBUTTON),
       ui::CheckBox(u"上机", IDC_PROCESS_EDIT_MACHINE, 20, 82, 70, 12, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP),
       ui::CheckBox(u"是否领纱", IDC_PROCESS_EDIT_YARN, 100, 82, 70, 12, BS_AUTOCHECKBOX | WS_TABSTOP),
       ui::CheckBox(u"是否收发重量必填", IDC_PROCESS_EDIT_WEIGHTMUST, 20, 102, 120, 12, BS_AUTOCHECKBOX | WS_TABSTOP),
       ui::DefPushButton(u"确定", IDOK, 40, 128, 50, 16), ui::PushButton(u"取消", IDCANCEL, 107, 128, 50, 16)},
      u"工序管理", ui::kPopupDialogStyle);
}

}  // namespace

// Compares each character of the name with each mark, so "A-1" is refused for its hyphen while
// "A1" passes. An empty name passes, as the loop never runs; SaveProcess is the place that refuses
// blank names.
BOOL IsProcessNameAllowed(const CString& name) {
  for (int i = 0; i < name.GetLength(); ++i)
    for (const char16_t* mark = kRefusedMarks; *mark; ++mark)
      if (name[i] == *mark) return FALSE;
  return TRUE;
}

CDlgProcessEdit::CDlgProcessEdit(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterProcessEditTemplate();
  m_bKeepCtrlValues = FALSE;
}

void CDlgProcessEdit::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROCESS_EDIT_NAME, m_editName);
  DDX_Control(pDX, IDC_PROCESS_EDIT_PRICE, m_editPrice);
  DDX_Control(pDX, IDC_PROCESS_EDIT_PIECEWORK, m_btnPieceWork);
  DDX_Control(pDX, IDC_PROCESS_EDIT_SENDRECEIVE, m_btnSendReceive);
  DDX_Control(pDX, IDC_PROCESS_EDIT_MACHINE, m_btnMachine);
  DDX_Control(pDX, IDC_PROCESS_EDIT_YARN, m_btnCollarYarn);
  DDX_Control(pDX, IDC_PROCESS_EDIT_WEIGHTMUST, m_btnWeightMust);
}

// Runs again at each DoModal, so a caller that reopens the same object sees whatever it has put
// into m_process since.
BOOL CDlgProcessEdit::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_editName.SetWindowText(m_process.cName);
  CString price;
  price.Format(u"%.2f", m_process.dPrice);
  m_editPrice.SetWindowText(price);
  // The two radio buttons show one flag: 0 checks piecework, any other value checks send and
  // receive. The check boxes below are stricter and take exactly 1 as set.
  CheckDlgButton(IDC_PROCESS_EDIT_PIECEWORK, m_process.bSendReceive == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PROCESS_EDIT_SENDRECEIVE, m_process.bSendReceive != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PROCESS_EDIT_MACHINE, m_process.nFlag == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PROCESS_EDIT_YARN, m_process.bCollarYarn == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_PROCESS_EDIT_WEIGHTMUST, m_process.bsfweightMust == 1 ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// Writes into m_process before the name is checked, so the record already holds the typed values
// when the dialog stays open. ID and iSort are left as the caller set them.
void CDlgProcessEdit::OnOK() {
  m_editName.GetWindowText(m_process.cName);
  CString price;
  m_editPrice.GetWindowText(price);
  // Text that does not begin with a number gives a price of 0.
  m_process.dPrice = _wtof(price);
  m_process.bSendReceive = IsDlgButtonChecked(IDC_PROCESS_EDIT_SENDRECEIVE) ? 1 : 0;
  m_process.cucode = PageHost().g_factoryCode;
  m_process.nFlag = IsDlgButtonChecked(IDC_PROCESS_EDIT_MACHINE) ? 1 : 0;
  m_process.bCollarYarn = IsDlgButtonChecked(IDC_PROCESS_EDIT_YARN) ? 1 : 0;
  m_process.bsfweightMust = IsDlgButtonChecked(IDC_PROCESS_EDIT_WEIGHTMUST) ? 1 : 0;
  // Leaving without the base call is what keeps the dialog open; the name box is emptied and the
  // other inputs remain.
  if (!IsProcessNameAllowed(m_process.cName)) {
    m_editName.SetWindowText(CString());
    ShowColoredTip(u"工序名不能包含特殊符号，请重新命名！", RGB(255, 0, 0), 2, this);
    return;
  }
  CDialogExMid::OnOK();
}
