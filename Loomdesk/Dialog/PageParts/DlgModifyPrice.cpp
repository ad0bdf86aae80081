/*
 * Asks for one amount and returns it as text in m_strAmount. OnBnClickedOk handles the OK button
 * itself and lets the dialog close with IDOK only when the edit holds some text.
 */
#include "DlgModifyPrice.h"

#include "AppHelpers.h"
#include "DialogTemplateOnce.h"

IMPLEMENT_DYNAMIC(CDlgModifyPrice, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterModifyPriceTemplate() {
  ui::RegisterDialogTemplateOnce(
      {CDlgModifyPrice::IDD,
       CString(u"修改"),
       161,
       58,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"金额:", IDC_STATIC, 12, 12, 30, 10),
        ui::EditText(CDlgModifyPrice::IDC_PRICE_AMOUNT, 44, 10, 105, 14),
        ui::DefPushButton(u"确定", IDOK, 30, 34, 50, 16), ui::PushButton(u"取消", IDCANCEL, 92, 34, 50, 16)}});
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgModifyPrice, CDialogExMid)
  ON_BN_CLICKED(IDOK, &CDlgModifyPrice::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgModifyPrice::CDlgModifyPrice(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterModifyPriceTemplate(); }

CDlgModifyPrice::~CDlgModifyPrice() = default;

void CDlgModifyPrice::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PRICE_AMOUNT, m_amountEdit);
}

BOOL CDlgModifyPrice::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_amountEdit.SetLimits(10, 2);
  return TRUE;
}

// Only emptiness is refused; a typed 0 passes. The member is overwritten before the check, so
// after a refused OK followed by a cancel it is empty, and callers should read it only on IDOK.
void CDlgModifyPrice::OnBnClickedOk() {
  m_amountEdit.GetWindowText(m_strAmount);
  if (m_strAmount.IsEmpty()) {
    ShowPromptBox(u"请输入金额", MB_OK);
    return;
  }
  CDialogExMid::OnOK();
}
