/*
 * Collects a template file, an optional picture and a description, and uploads them to the target
 * given through SetTarget. Browsing writes the chosen path into an edit, and a change in the
 * picture edit reloads the preview. OnOK checks the input, stores the template first and then the
 * picture under the new template's id. The owner is told when the window is destroyed, whichever
 * way it closes.
 */
#include "DlgUpload.h"

#include "AppHelpers.h"
#include "CommonDialogs.h"
#include "ControlBinding.h"
#include "DialogTemplateOnce.h"
#include "FileHelpers.h"
#include "FrameWnd.h"
#include "PrintTemplateRules.h"
#include "TemplateTransfers.h"

IMPLEMENT_DYNAMIC(CDlgUpload, CBCGPDialog)

namespace ui = loom::ui;

namespace {

// Called from the constructor, so the layout is known under the dialog's id before the window is
// created.
void RegisterUploadTemplate() {
  using D = CDlgUpload;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"上传文件"),
       386,
       253,
       ui::kPopupDialogStyle,
       WS_EX_TOOLWINDOW,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"文件", IDC_STATIC, 10, 12, 40, 10), ui::EditText(D::IDC_UPLOAD_FILE, 52, 10, 180, 14),
        ui::LText(u"预览图", IDC_STATIC, 10, 34, 40, 10), ui::EditText(D::IDC_UPLOAD_PICTURE, 52, 32, 180, 14),
        ui::LText(u"描述", IDC_STATIC, 10, 56, 40, 10),
        ui::EditText(D::IDC_UPLOAD_REMARK, 52, 54, 180, 160, ES_MULTILINE | ES_AUTOVSCROLL | WS_BORDER | WS_VSCROLL),
        ui::LText(u"", D::IDC_UPLOAD_PREVIEW, 240, 10, 136, 204).Style(WS_BORDER),
        ui::DefPushButton(u"确定", IDOK, 260, 228, 50, 16), ui::PushButton(u"取消", IDCANCEL, 320, 228, 50, 16)}});
}
}  // namespace

// Cancelling leaves the old path. Setting the text raises the edit's change notice, which is how a
// browsed picture reaches OnPictureChanged.
void CFileBrowseEdit::OnBrowse() {
  CFileDialog dialog(TRUE, u"", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, m_filter, GetParent());
  if (dialog.DoModal() == IDOK) SetWindowText(dialog.GetPathName());
}

BEGIN_MESSAGE_MAP(CDlgUpload, CBCGPDialog)
  ON_EN_CHANGE(IDC_UPLOAD_PICTURE, &CDlgUpload::OnPictureChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgUpload::CDlgUpload(CWnd* pParent) : CBCGPDialog(IDD, pParent) { RegisterUploadTemplate(); }

// m_preview is declared after m_picture and so destroyed before it; clearing the pointer keeps the
// control from holding a deleted image.
CDlgUpload::~CDlgUpload() { m_picture.m_pDib = nullptr; }

// Call before the user can press OK. Otherwise the upload goes out with 0 and an empty module
// name.
void CDlgUpload::SetTarget(int bPublic, const CString& module) {
  m_bPublic = bPublic;
  m_strModule = module;
}

void CDlgUpload::DoDataExchange(CDataExchange* pDX) {
  CBCGPDialog::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_UPLOAD_PREVIEW, m_picture},
                     {IDC_UPLOAD_REMARK, m_editRemark},
                     {IDC_UPLOAD_FILE, m_editFile},
                     {IDC_UPLOAD_PICTURE, m_editPicture}});
}

BOOL CDlgUpload::OnInitDialog() {
  CBCGPDialog::OnInitDialog();
  m_picture.SetBackColor(RGB(255, 255, 255), FALSE);
  m_editRemark.SetLimitText(kRemarkLimit);
  m_editFile.EnableBrowseButton();
  m_editPicture.EnableBrowseButton();
  return TRUE;
}

// Runs on each change of the text, so the path may be half typed.
void CDlgUpload::OnPictureChanged() {
  CString path;
  m_editPicture.GetWindowText(path);
  // Detach the control first: the next assignment deletes the image it still points to.
  m_picture.m_pDib = nullptr;
  m_preview = std::make_unique<CDib>();
  m_preview->LoadImageFile(path);
  m_picture.m_pDib = m_preview.get();
  m_picture.Invalidate();
}

void CDlgUpload::OnOK() {
  CString file, picture, remark;
  m_editFile.GetWindowText(file);
  m_editPicture.GetWindowText(picture);
  m_editRemark.GetWindowText(remark);
  if (file.IsEmpty()) {
    ShowMessageBox(u"请选择需要上传的模板文件！", u"错误", MB_ICONEXCLAMATION);
    return;
  }
  if (picture.IsEmpty() && ShowMessageBox(u"没有选择预览图，是否继续？", u"提醒", MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  if (!FileExists(file)) {
    ShowMessageBox(u"模板文件不存在！", u"错误", MB_ICONEXCLAMATION);
    return;
  }
  if (!picture.IsEmpty() && !FileExists(picture)) {
    ShowMessageBox(u"预览图文件不存在！", u"错误", MB_ICONEXCLAMATION);
    return;
  }
  const long long templateId = printtemplate::UploadTemplate(file, m_strModule, m_bPublic, remark);
  // Nothing was stored, so the dialog stays open with its input and the user can try again.
  if (templateId <= 0) return;
  if (!picture.IsEmpty()) {
    // The template is already stored at this point, so a failed picture only shows a tip and the
    // dialog still closes.
    const int stored = printtemplate::UploadPreview(templateId, picture, m_strModule, m_bPublic);
    ShowColoredTip(stored <= 0 ? u"图片上传失败" : u"图片上传成功", printtemplate::kLibraryRed, 2, AfxGetMainWnd());
  }
  CBCGPDialog::OnOK();
}

void CDlgUpload::OnDestroy() {
  // Posted rather than sent, so the owner handles it after this handler has returned.
  if (CWnd* owner = GetParent()) owner->PostMessage(UM_CHILD_CLOSED_UPLOAD, 0, 0);
  CBCGPDialog::OnDestroy();
}
