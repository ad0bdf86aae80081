/*
 * Finds, downloads and shows a factory's welcome picture. The factory record decides between the
 * standard picture and a custom one, and the same path rule serves both the download and the
 * splash window. SetPicture must come before ShowSplash, because creating the window already loads
 * the picture. A ".gif" goes to the picture control, while another custom picture is painted by
 * OnPaint.
 */
#include "DlgWelcome.h"

#include <glog/logging.h>

#include <filesystem>
#include <memory>

#include "DialogTemplate.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "Gdi.h"
#include "ImageGdiplus.h"

IMPLEMENT_DYNAMIC(CDlgWelcome, CDialogExMid)

namespace ui = loom::ui;

namespace {

void RegisterTemplate() {
  if (ui::FindDialogTemplate(IDD_WELCOME)) return;
  ui::RegisterDialogTemplate({IDD_WELCOME,
                              CString(),
                              600,
                              333,
                              DS_SETFONT | WS_POPUP,
                              WS_EX_TOPMOST,
                              CString(u"MS Shell Dlg"),
                              9,
                              {ui::LText(u"", IDC_WELCOME_PICTURE, 0, 0, 600, 333)}});
}

// The name is appended to a local folder and to the download key, so one containing ".." is
// refused, even "a..b.png".
bool IsPlainFileName(const CString& name) { return IsSafePathComponent(name) && name.Find(u"..") < 0; }

bool HasContent(const CString& path) {
  std::error_code error;
  // An empty file counts as absent, so it is fetched again. On failure file_size returns the
  // largest value, not 0, so the error has to be checked as well.
  return std::filesystem::file_size(DiskPath(path), error) > 0 && !error;
}

}  // namespace

CString WelcomeFolder(const CString& dataRoot, const CString& factoryCode) {
  CString folder;
  folder.Format(u"%s\\运行库\\订单模块\\res\\Welcome\\%s\\", dataRoot, factoryCode);
  return folder;
}

// An empty result means no picture: the flag is neither 0 nor 1, or the custom name is refused.
// The callers test for it.
CString WelcomePicturePath(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory) {
  if (factory.bCustomWelcomePic == 0) return WelcomeFolder(dataRoot, factoryCode) + u"Welcome.gif";
  if (factory.bCustomWelcomePic == 1 && IsPlainFileName(factory.cCusWelcomePic))
    return WelcomeFolder(dataRoot, factoryCode) + factory.cCusWelcomePic;
  return CString();
}

// Gives the key to download, or an empty string when there is nothing to fetch, either because no
// picture applies or because the file is already on disk.
CString WelcomePictureKey(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory) {
  const CString path = WelcomePicturePath(dataRoot, factoryCode, factory);
  if (path.IsEmpty() || HasContent(path)) return CString();
  if (factory.bCustomWelcomePic == 0) return u"resources/MES_Welcome/Welcome.gif";
  CString key;
  key.Format(u"FACTORY/ZUD_IVARIVO_ZEDO/%s/Welcome/%s", factoryCode, factory.cCusWelcomePic);
  return key;
}

void FetchWelcomePictureOf(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory) {
  const CString key = WelcomePictureKey(dataRoot, factoryCode, factory);
  if (key.IsEmpty()) return;
  const CString folder = WelcomeFolder(dataRoot, factoryCode);
  CreateDirectoryTree(folder);
  CFileTransForHttp transfer;
  // The folder is passed without its trailing backslash.
  if (!transfer.DownloadFile(folder.Left(folder.GetLength() - 1), {{key, CString()}}, nullptr, {{key, 0}}))
    LOG(WARNING) << "the welcome picture " << key << " could not be fetched";
}

BEGIN_MESSAGE_MAP(CDlgWelcome, CDialogExMid)
  ON_WM_TIMER()
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgWelcome::CDlgWelcome() : CDialogExMid(IDD_WELCOME, nullptr) {
  RegisterTemplate();
  m_bKeepCtrlValues = FALSE;
  m_bDragByClient = FALSE;
}

CDlgWelcome::~CDlgWelcome() {
  // The window is modeless, so it may still be open when the object goes.
  if (m_hWnd) DestroyWindow();
}

void CDlgWelcome::SetPicture(const CString& dataRoot, const CString& factoryCode, const CDBFactoryListData& factory) {
  m_strDataRoot = dataRoot;
  m_strFactoryCode = factoryCode;
  m_factory.CopyFrom(&factory);
}

// The ending is compared with its case: "Logo.GIF" is painted still, "Logo.gif" is not.
BOOL CDlgWelcome::DrawsStill() const {
  const CString path = WelcomePicturePath(m_strDataRoot, m_strFactoryCode, m_factory);
  return m_factory.bCustomWelcomePic == 1 && !path.IsEmpty() && path.Right(4) != CString(u".gif");
}

BOOL CDlgWelcome::ShowSplash() {
  if (m_bShown || m_hWnd) return FALSE;
  // Set before Create, so that a call arriving during creation does not start a second window; a
  // failed creation clears it to allow another try.
  m_bShown = TRUE;
  if (!Create(IDD_WELCOME, nullptr)) {
    m_bShown = FALSE;
    return FALSE;
  }
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL CDlgWelcome::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels: it never scrolls
  SetWindowPos(nullptr, 0, 0, 900, 500, SWP_NOZORDER);
  m_picture.SubclassDlgItem(IDC_WELCOME_PICTURE, this);
  m_picture.SetWindowPos(nullptr, 0, 0, 900, 500, SWP_NOZORDER);
  const CString path = WelcomePicturePath(m_strDataRoot, m_strFactoryCode, m_factory);
  // Only a ".gif" (as written) is loaded into the picture; another custom picture is painted still.
  if (!path.IsEmpty() && path.Right(4) == CString(u".gif")) {
    if (m_picture.Load(path)) m_picture.Draw();
    m_picture.PrepareClientRect();
  }
  if (DrawsStill()) m_picture.ShowWindow(SW_HIDE);
  return TRUE;
}

void CDlgWelcome::CloseAfter(UINT milliseconds) {
  if (m_hWnd) SetTimer(WELCOME_CLOSE_TIMER, milliseconds);
}

void CDlgWelcome::OnTimer(UINT_PTR) {
  KillTimer(WELCOME_CLOSE_TIMER);
  // Closing goes through OnCancel, so the timer and the user end the splash the same way.
  OnCancel();
}

void CDlgWelcome::OnCancel() {
  m_bShown = FALSE;
  CDialogExMid::OnCancel();
  // For a modeless dialog the standard cancel only hides the window, so it is destroyed here. With
  // m_bShown cleared, ShowSplash can then open it again.
  if (m_hWnd) DestroyWindow();
}

void CDlgWelcome::OnPaint() {
  // Created even when nothing is drawn: it validates the window, and without that WM_PAINT would
  // keep coming.
  CPaintDC dc(this);
  if (!DrawsStill()) return;
  std::unique_ptr<Gdiplus::Image> image(
      Gdiplus::Image::FromFile(WelcomePicturePath(m_strDataRoot, m_strFactoryCode, m_factory)));
  // FromFile can return an object for a file it could not read, so its status is checked too; the
  // area then stays unpainted.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return;
  CRect client;
  GetClientRect(&client);
  Gdiplus::Graphics(dc.GetSafeHdc()).DrawImage(image.get(), 0, 0, client.Width(), client.Height());
}
