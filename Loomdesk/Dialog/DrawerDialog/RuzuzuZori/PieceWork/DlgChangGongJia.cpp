/*
 * Asks for a piece rate and accepts only a plain decimal number. ReadRate judges the text without
 * touching the window, and the OK handler stores its result in m_fPrice and closes the dialog only
 * if the text passes. After a refusal or Cancel m_fPrice keeps its former value.
 */
#include "DlgChangGongJia.h"

#include "AppHelpers.h"
#include "DBRequests.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgChangGongJia, CDialogExMid)

namespace {

void RegisterTemplate() {
  namespace ui = loom::ui;
  RegisterPageTemplateOnce(
      CDlgChangGongJia::IDD, 163, 51,
      {ui::LText(u"工价/件:", 2274, 10, 10, 36, 10), ui::EditText(CDlgChangGongJia::IDC_RATE, 48, 8, 105, 14),
       ui::DefPushButton(u"确定", IDOK, 48, 30, 50, 14), ui::PushButton(u"取消", IDCANCEL, 103, 30, 50, 14)},
      u"修改工价", ui::kPopupDialogStyle);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgChangGongJia, CDialogExMid)
  ON_BN_CLICKED(IDOK, &CDlgChangGongJia::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgChangGongJia::CDlgChangGongJia(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterTemplate(); }

void CDlgChangGongJia::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_RATE, m_rateEdit);
}

BOOL CDlgChangGongJia::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_rateEdit.SetLimits(18, 2);
  m_rateEdit.SetWindowText(CString());
  m_rateEdit.SetFocus();
  return FALSE;  // the focus is set
}

// Signs, commas and exponents are refused. ".5" and "5." pass, while "." fails for want of a
// digit. `rate` is written only on success.
bool CDlgChangGongJia::ReadRate(const CString& text, double& rate) {
  CString trimmed = text;
  trimmed.Trim();
  int digits = 0, points = 0;
  for (int i = 0; i < trimmed.GetLength(); ++i) {
    if (trimmed[i] >= u'0' && trimmed[i] <= u'9')
      ++digits;
    else if (trimmed[i] == u'.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  rate = DBLeadingReal(trimmed);
  return true;
}

void CDlgChangGongJia::OnBnClickedOk() {
  CString text;
  m_rateEdit.GetWindowText(text);
  double rate = 0.0;
  if (!ReadRate(text, rate)) {
    ShowColoredTip(u"请输入正确的工价！", kTipRed, 2);
    m_rateEdit.SetFocus();
    // Leaving before the base OnOK is what keeps the dialog open for another try.
    return;
  }
  m_fPrice = rate;
  CDialogExMid::OnOK();
}
