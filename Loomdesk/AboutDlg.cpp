/*
 * Shows the program's About box. The constructor makes sure the template is registered,
 * OnInitDialog fills the revision and contact texts from files on disk, and OnPaint draws the
 * picture over the place of an empty label. AboutRevisionLine builds its text without the dialog.
 */
#include "AboutDlg.h"

#include "DialogTemplateOnce.h"
#include "DlgCustomerService.h"
#include "Gdi.h"
#include "LoomdeskApp.h"
#include "ResourceTable.h"
#include "SwitchAppInfo.h"

IMPLEMENT_DYNAMIC(CAboutDlg, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr char16_t kDefaultRevision[] = u"修订号:ZYR1.0";

void RegisterAboutTemplate() {
  ui::RegisterDialogTemplateOnce(
      {IDD_ABOUTBOX,
       CString(u"关于 Loomdesk"),
       235,
       96,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"", IDC_ABOUT_PICTURE, 10, 10, 40, 40), ui::LText(u"", IDC_ABOUT_REVISION, 60, 14, 168, 10),
        ui::LText(u"", IDC_ABOUT_CONTACT, 60, 30, 168, 10), ui::PushButton(u"", IDC_ABOUT_BUTTON, 60, 75, 50, 14),
        ui::DefPushButton(u"确定", IDOK, 178, 75, 50, 14)}});
}

}  // namespace

CString AboutRevisionLine(const CString& softVersion) {
  // "ABCD12345" has nine characters and gives "ZYR1234"; "ABCD1234" has only eight and gives the
  // default "ZYR1.0".
  CString line =
      softVersion.GetLength() > 8 ? CString(u"修订号:ZYR") + softVersion.Mid(4, 4) : CString(kDefaultRevision);
  return line + u"-" + u"47999" + u" 更新时间:" + u"2024/01/09 10:33:52";
}

BEGIN_MESSAGE_MAP(CAboutDlg, CDialogExMid)
  ON_WM_PAINT()
  ON_BN_CLICKED(IDC_ABOUT_BUTTON, &CAboutDlg::OnAboutButton)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(const CString& dataRoot, CWnd* pParent)
    : CDialogExMid(IDD_ABOUTBOX, pParent), m_strDataRoot(dataRoot) {
  // The base class was given only the template's number, so the template must be registered before
  // the dialog is created from it.
  RegisterAboutTemplate();
  m_bKeepCtrlValues = FALSE;
}

BOOL CAboutDlg::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDlgItemText(IDC_ABOUT_REVISION, AboutRevisionLine(CSwitchAppInfo(m_strDataRoot).GetSoftVer()));
  // The maker's number is the deployment's first service contact.
  SetDlgItemText(IDC_ABOUT_CONTACT, LoadServiceContacts(theApp().m_strExeFolder + u"\\ConfigSvr.ini")[0].phone);
  return TRUE;
}

void CAboutDlg::OnPaint() {
  CPaintDC dc(this);
  CWnd* frame = GetDlgItem(IDC_ABOUT_PICTURE);
  if (!frame) return;
  CRect place;
  frame->GetWindowRect(&place);
  // The label's rectangle arrives in screen coordinates, but the paint DC draws in the dialog's
  // client coordinates.
  ScreenToClient(&place);
  DrawResourceImage(dc, IDP_ABOUT_PICTURE, place);
}
