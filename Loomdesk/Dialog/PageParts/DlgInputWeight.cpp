/*
 * Asks for one weight in an edit that can be typed into or filled by the scale. OnInitDialog shows
 * m_fWeight, OnScaleValue overwrites the text with a converted reading, and OnOK parses the text
 * back into m_fWeight, so cancelling leaves the member as it was.
 */
#include "DlgInputWeight.h"

#include <cstdlib>
#include <string>

#include "DialogTemplateOnce.h"
#include "FrameWnd.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgInputWeight, CDialogExMid)

BEGIN_MESSAGE_MAP(CDlgInputWeight, CDialogExMid)
  ON_MESSAGE(UM_SCALE_VALUE, &CDlgInputWeight::OnScaleValue)
END_MESSAGE_MAP()

CDlgInputWeight::CDlgInputWeight(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  using namespace loom::ui;
  RegisterDialogTemplateOnce(
      {IDD,
       CString(u"称重"),
       211,
       91,
       DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
       0,
       u"MS Shell Dlg",
       9,
       {EditText(IDC_INPUT_WEIGHT_EDIT, 20, 15, 170, 20), LText(u"回车确认重量", static_cast<int>(-1), 20, 42, 100, 10),
        PushButton(u"确定", IDOK, 90, 65, 50, 16), PushButton(u"取消", IDCANCEL, 145, 65, 50, 16)}});
  m_strPosName = u"CDlgInputWeight";
  m_bKeepCtrlValues = FALSE;
}

void CDlgInputWeight::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INPUT_WEIGHT_EDIT, m_edit);
}

// strtod reads the leading number and ignores the rest, so "12.5kg" gives 12.5. If it reads
// nothing, end stays at the start of the text.
double CDlgInputWeight::ReadWeight(const CString& text) {
  const std::string utf8 = text.ToUtf8();
  char* end = nullptr;
  const double value = std::strtod(utf8.c_str(), &end);
  return end == utf8.c_str() ? 0.0 : value;
}

BOOL CDlgInputWeight::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_edit.SetLimits(18, 4);
  CString text;
  text.Format(u"%.2f", m_fWeight);
  m_edit.SetWindowText(text);
  m_edit.SetFocus();
  m_edit.SetSel(0, -1);
  // Runs last, so that a reading it sets off finds the edit ready.
  if (m_fnOnShown) m_fnOnShown();
  return FALSE;
}

BOOL CDlgInputWeight::PreTranslateMessage(MSG* pMsg) {
  // The template has no default button, so Return in the edit is turned into a confirmation here.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && pMsg->hwnd == m_edit.m_hWnd) {
    OnOK();
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

void CDlgInputWeight::OnOK() {
  CString text;
  m_edit.GetWindowText(text);
  m_fWeight = ReadWeight(text);
  CDialogExMid::OnOK();
}

// wParam points to a CString that must stay alive until this handler returns.
LRESULT CDlgInputWeight::OnScaleValue(WPARAM wParam, LPARAM) {
  const auto* value = reinterpret_cast<const CString*>(wParam);
  if (!value || !m_edit.GetSafeHwnd()) return 0;
  CString shown = *value;
  shown = PageHost().ConvertedWeight(*value);
  shown.Trim();
  m_edit.SetWindowText(shown);
  m_edit.SetSel(0, -1);
  return 0;
}
