#include "DlgFileProcessMesg.h"

#include "DialogTemplateOnce.h"
#include "WinMessages.h"

IMPLEMENT_DYNAMIC(CDlgFileProcessMesg, CDialogExMid)

namespace ui = loom::ui;

namespace {
constexpr int kWidth = 500;
constexpr int kHeight = 450;

void RegisterProgressTemplate() {
  using D = CDlgFileProcessMesg;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"进度"),
       316,
       200,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::ListBox(D::IDC_MESSAGE_LIST, 7, 7, 302, 186,
                    LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER)}});
}
}  // namespace

CDlgFileProcessMesg::CDlgFileProcessMesg(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterProgressTemplate(); }

CDlgFileProcessMesg::~CDlgFileProcessMesg() = default;

void CDlgFileProcessMesg::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MESSAGE_LIST, m_listMessages);
}

BOOL CDlgFileProcessMesg::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  MoveWindow(left, top, kWidth, kHeight);
  CRect client;
  GetClientRect(&client);
  m_listMessages.MoveWindow(0, 0, client.Width(), client.Height());
  return TRUE;
}

void CDlgFileProcessMesg::AddMessage(const CString& text, COLORREF colour, BOOL clear) {
  const auto add = [this, text, colour, clear] {
    if (!m_listMessages.GetSafeHwnd()) return;
    if (clear) {
      m_listMessages.ResetContent();
      m_listMessages.RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    }
    const int index = m_listMessages.AddColoredString(text, colour);
    if (index >= 0) m_listMessages.SetCurSel(index);
  };
  if (loom::win::IsUiThread())
    add();
  else
    loom::win::CallOnUiThread(add);
}
