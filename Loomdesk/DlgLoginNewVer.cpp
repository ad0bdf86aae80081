/*
 * Runs the login window: a rolling picture, the list of remembered accounts and the login request
 * itself. InitPaths prepares the account file, so it belongs before the dialog opens, when
 * OnInitDialog loads the list, fills the form from the last account and may log in at once.
 * OnLogin checks the form, RequestLogin posts it and OnLoginReply turns the answer into a state,
 * the user data and the session token, after which OnLogin saves the account and closes or shows a
 * message. The small settings dialog edits the factory code that goes with each login request. The
 * picture control reports clicks back to the login dialog, which holds the picture index.
 */
#include "DlgLoginNewVer.h"

#include <glog/logging.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <filesystem>

#include "AppHelpers.h"
#include "Base64.h"
#include "DialogTemplate.h"
#include "DlgCustomerService.h"
#include "DlgWelcome.h"
#include "FileHelpers.h"
#include "Gdi.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "ImageDib.h"
#include "JsonHelpers.h"
#include "ListFile.h"
#include "LoomdeskApp.h"
#include "MessageBox.h"
#include "ResourceTable.h"
#include "UserFolders.h"

IMPLEMENT_DYNAMIC(DlgSettingNewVer, CDialogExMid)
IMPLEMENT_DYNAMIC(CImageCtrlRoll, CStatic)
IMPLEMENT_DYNAMIC(CDlgLoginNewVer, CDialogExMid)

namespace {

constexpr UINT_PTR kPictureTimer = 100;
// Milliseconds, so the picture changes every 2.5 seconds until the user pages by hand.
constexpr UINT kPictureMs = 2500;
constexpr char16_t kCaption[] = u"温馨提示";
constexpr COLORREF kGrey = RGB(0x7F, 0x7F, 0x7F);
constexpr COLORREF kIndianRed = RGB(205, 92, 92);
constexpr int kAccountItemHeight = 63;

// Both dialog constructors call this, so whichever runs first registers both templates, and the
// lookups keep later calls from registering them again. The positions given for the login window
// are only a start: PlaceControls moves each of its controls in pixels.
void RegisterTemplates() {
  namespace ui = loom::ui;
  if (ui::FindDialogTemplate(IDD_LOGIN_NEWVER) == nullptr) {
    ui::RegisterDialogTemplate(
        {IDD_LOGIN_NEWVER,
         CString(u"登录"),
         533,
         325,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::Control(u"", IDC_LOGIN_PICTURE, ui::ControlClass::Static, SS_NOTIFY, 0, 0, 276, 310),
          ui::Control(u"", IDC_LOGIN_USER_ICON, ui::ControlClass::Static, 0, 333, 81, 13, 11),
          ui::ComboBox(IDC_LOGIN_ACCOUNT, 351, 81, 108, 120,
                       CBS_DROPDOWN | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP),
          ui::Control(u"", IDC_LOGIN_LOCK_ICON, ui::ControlClass::Static, 0, 333, 115, 13, 11),
          ui::EditText(IDC_LOGIN_PASSWORD, 351, 113, 108, 15, ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
          ui::CheckBox(u"记住密码", IDC_LOGIN_REMEMBER, 340, 141, 55, 11),
          ui::CheckBox(u"自动登录", IDC_LOGIN_AUTO, 400, 141, 55, 11),
          ui::DefPushButton(u"登录", IDC_LOGIN_OK, 326, 184, 139, 23),
          ui::Control(u"设置", IDC_LOGIN_SETTINGS, ui::ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 511, 298, 15,
                      27),
          ui::Control(u"客服", IDC_LOGIN_SERVICE, ui::ControlClass::Button, BS_OWNERDRAW | WS_TABSTOP, 490, 298, 17,
                      27),
          ui::LText(u"版本号", IDC_LOGIN_VERSION, 283, 298, 139, 27)}});
  }
  if (ui::FindDialogTemplate(IDD_SETTING_NEWVER) == nullptr) {
    ui::RegisterDialogTemplate(
        {IDD_SETTING_NEWVER,
         CString(u"设置"),
         205,
         88,
         ui::kPopupDialogStyle,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::LText(u"工厂账户：", IDC_SETTING_LABEL, 20, 24, 45, 10),
          ui::EditText(IDC_SETTING_FACTORY, 68, 22, 115, 14), ui::DefPushButton(u"确定", IDOK, 46, 60, 50, 14),
          ui::PushButton(u"取消", IDCANCEL, 110, 60, 50, 14)}});
  }
}

// Exactly 32 characters, each 0-9, A-Z or a-z.
bool IsSessionToken(const CString& text) {
  if (text.GetLength() != 32) return false;
  for (int i = 0; i < text.GetLength(); ++i) {
    const char16_t c = text[i];
    if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'))) return false;
  }
  return true;
}

// Gives each server environment its own account folder, so their lists do not mix. Case does not
// matter, and a name other than UPDATE or TEST, the empty one included, gets the last folder.
CString AccountFolderSuffix(const CString& environment) {
  if (environment.CompareNoCase(u"UPDATE") == 0) return CString(u"\\dadudarid\\roziv_update\\");
  if (environment.CompareNoCase(u"TEST") == 0) return CString(u"\\dadudarid\\roziv_test\\");
  return CString(u"\\dadudarid\\roziv\\");
}

// The factory's own pictures "res\\PICROLL_n.bmp" in the current folder; 0 without any.
int CountPictureFiles() {
  std::error_code error;
  int count = 0;
  // With the error code, a missing "res" folder gives an empty loop and the count 0 instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator("res", error)) {
    const std::string name = entry.path().filename().string();
    // The prefix and extension take 12 characters, so "PICROLL_.bmp" is skipped and
    // "PICROLL_1.bmp" counts. The number is not read, yet the count becomes the highest index
    // shown. Files must therefore run from 1 without gaps: with only 1 and 3 present the count is
    // 2, and picture 3 is never reached.
    if (name.rfind("PICROLL_", 0) == 0 && name.size() > 12 && name.substr(name.size() - 4) == ".bmp") ++count;
  }
  return count;
}

// Without pictures of its own the program rolls its compiled-in ones.
int CountPictures() {
  const int files = CountPictureFiles();
  return files > 0 ? files : kRollPictureCount;
}

// A file in the current folder's "res" wins over the compiled-in picture of the same number. With
// neither, the file path comes back although nothing is there, and the picture control then paints
// plain white.
CString PicturePath(int index) {
  CString path;
  path.Format(u"res\\PICROLL_%d.bmp", index);
  std::error_code error;
  if (std::filesystem::exists(DiskPath(path), error)) return path;
  const std::string name = "PICROLL_" + std::to_string(index);
  const CString builtIn = NamedResourcePath(name.c_str());
  return builtIn.IsEmpty() ? path : builtIn;
}

}  // namespace

// ---- DlgSettingNewVer -------------------------------------------------------------

BEGIN_MESSAGE_MAP(DlgSettingNewVer, CDialogExMid)
  ON_WM_PAINT()
END_MESSAGE_MAP()

DlgSettingNewVer::DlgSettingNewVer(CString& factoryCode, CWnd* pParent)
    : CDialogExMid(IDD_SETTING_NEWVER, pParent), m_factoryCode(factoryCode) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
}

BOOL DlgSettingNewVer::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDlgItemText(IDC_SETTING_FACTORY, m_factoryCode);
  return TRUE;
}

void DlgSettingNewVer::OnOK() {
  // The code is taken as typed, neither trimmed nor checked; OnLogin refuses an empty one later.
  // Cancel does not come through here, so it leaves the code as it was.
  GetDlgItemText(IDC_SETTING_FACTORY, m_factoryCode);
  EndDialog(IDOK);
}

void DlgSettingNewVer::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
}

// ---- CImageCtrlRoll ---------------------------------------------------------------

BEGIN_MESSAGE_MAP(CImageCtrlRoll, CStatic)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CImageCtrlRoll::SetPicture(const CString& path) {
  // Only the path is kept, and OnPaint loads the picture from it. A call before the window exists
  // is therefore fine: the first paint shows the picture.
  m_strPicture = path;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

void CImageCtrlRoll::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  std::error_code error;
  CDib picture;
  // A path starting with ":/" is a built-in picture and no file on disk, so it has to skip the
  // existence check.
  const bool builtIn = m_strPicture.Left(2) == CString(u":/");
  if (!m_strPicture.IsEmpty() && (builtIn || std::filesystem::exists(DiskPath(m_strPicture), error)) &&
      picture.LoadImageFile(m_strPicture))
    picture.Draw(&dc, client);
  if (m_nHoverSide == 0) return;
  // The arrow picture of the hovered side at its own size, vertically centred, half its width in.
  constexpr int kArrow = 32;
  // In a client area of 414 by 571 the top is 285 - 16 = 269. The left arrow starts at 16 and the
  // right one at 414 - 48 = 366, which leaves 16 pixels free at either edge.
  const int top = client.Height() / 2 - kArrow / 2;
  const int left = m_nHoverSide < 0 ? client.left + kArrow / 2 : client.right - kArrow * 3 / 2;
  DrawResourceImage(dc, m_nHoverSide < 0 ? IDP_ROLL_LEFT : IDP_ROLL_RIGHT,
                    CRect(left, top, left + kArrow, top + kArrow));
}

void CImageCtrlRoll::OnMouseMove(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The side is -1 for the left half and 1 for the right, with 0 kept for no arrow. At a width of
  // 414, x = 206 is left and 207 is right. Repainting only on a change of side avoids loading and
  // drawing the picture for every mouse move.
  const int side = point.x < client.left + client.Width() / 2 ? -1 : 1;
  if (side != m_nHoverSide) {
    m_nHoverSide = side;
    Invalidate();
  }
}

void CImageCtrlRoll::OnMouseLeave() {
  if (m_nHoverSide != 0) {
    m_nHoverSide = 0;
    Invalidate();
  }
}

void CImageCtrlRoll::OnLButtonDown(UINT, CPoint point) {
  // Takes the side from the click itself, since a click may arrive without a move before it. After
  // this the side is -1 or 1, so the choice below needs no case for 0.
  OnMouseMove(0, point);
  auto* login = dynamic_cast<CDlgLoginNewVer*>(GetParent());
  if (login == nullptr) return;
  if (m_nHoverSide < 0)
    login->ShowPrevPicture();
  else
    login->ShowNextPicture();
}

// ---- CDlgLoginNewVer --------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgLoginNewVer, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_CTLCOLOR()
  ON_WM_DRAWITEM()
  ON_NOTIFY(CLoginComboBox::kNotifyDelete, IDC_LOGIN_ACCOUNT, &CDlgLoginNewVer::OnAccountDelete)
  ON_BN_CLICKED(IDC_LOGIN_OK, &CDlgLoginNewVer::OnLogin)
  ON_BN_CLICKED(IDC_LOGIN_SETTINGS, &CDlgLoginNewVer::OnSettings)
  ON_BN_CLICKED(IDC_LOGIN_SERVICE, &CDlgLoginNewVer::OnCustomerService)
  ON_CBN_SELCHANGE(IDC_LOGIN_ACCOUNT, &CDlgLoginNewVer::OnAccountSelChange)
END_MESSAGE_MAP()

CDlgLoginNewVer::CDlgLoginNewVer(CString& factoryCode, CWnd* pParent)
    : CDialogExMid(IDD_LOGIN_NEWVER, pParent), m_factoryCode(factoryCode) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
  // Counted once per dialog: pictures added to the folder while it is open do not change the range
  // of the index.
  m_nPictureCount = CountPictures();
  // The fonts are members because a control given one by SetFont uses it without owning it; they
  // must live as long as the version label.
  m_captionFont = std::make_unique<CFont>();
  m_captionFont->CreateFont(13, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  m_versionFont = std::make_unique<CFont>();
  m_versionFont->CreateFont(16, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"仿宋");
}

CDlgLoginNewVer::~CDlgLoginNewVer() = default;

void CDlgLoginNewVer::InitPaths(const CString& dataRoot) {
  m_strAccountFolder =
      GetShortPathName(GetSpecialFolder(SpecialFolder::LocalAppData)) + AccountFolderSuffix(g_serverEnvironment);
  if (!std::filesystem::exists(DiskPath(m_strAccountFolder))) CreateDirectoryTree(m_strAccountFolder);
  const auto target = DiskPath(GetAccountFile());
  const auto older = DiskPath(dataRoot + u"\\用户文件\\订单\\ConfigSvr.dat");
  std::error_code error;
  // An older list is taken over only when the folder has none yet, so accounts saved there since
  // are not replaced. A failed copy is ignored, and the login goes on without the older list.
  if (!std::filesystem::exists(target, error) && std::filesystem::exists(older, error))
    std::filesystem::copy_file(older, target, std::filesystem::copy_options::skip_existing, error);
  // The file may hold remembered passwords: a copy of an older one, or one an earlier version
  // left readable to others, becomes the user's alone.
  if (std::filesystem::exists(target, error))
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace, error);
}

void CDlgLoginNewVer::LoadAccounts() {
  // Loading can happen more than once, as ClearAutoLogin loads too, so entries from an earlier
  // load are removed first.
  m_accounts.DeleteAll();
  LoadListFromFile(&m_accounts, GetAccountFile());
  m_accounts.DropForeign(m_secret);
}

// The file may hold remembered passwords: only the user may read it.
void CDlgLoginNewVer::SaveAccounts() { SaveListToPrivateFile(&m_accounts, GetAccountFile()); }

void CDlgLoginNewVer::SaveAccount(const CString& displayName, const CString& factoryCode, const CString& loginId,
                                  const CString& password, BOOL remember, BOOL autoLogin) {
  m_accounts.RecordLogin(m_secret, displayName, factoryCode, loginId, password, remember, autoLogin);
  SaveAccounts();
}

void CDlgLoginNewVer::ClearAutoLogin(const CString& loginId) {
  // Works on the list as it stands on disk, so it does not depend on the dialog having been
  // opened. The account is found by login id together with the current factory code, which must
  // therefore be set before the call.
  LoadAccounts();
  m_accounts.ClearAutoLogin(loginId, m_factoryCode);
  SaveAccounts();
}

void CDlgLoginNewVer::FetchWelcomePicture() {
  CDBFactoryListData& factory = theApp().m_ownFactory;
  // A failed request is only logged; the picture is still asked for with the factory data at hand.
  if (!factory.RequestInfo()) LOG(WARNING) << "the own factory's profile could not be read";
  FetchWelcomePictureOf(theApp().m_strDataRoot, theApp().g_factoryCode, factory);
}

BOOL CDlgLoginNewVer::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels below: it never scrolls
  // The size must be set before PlaceControls, which works out the positions from the client area.
  SetWindowPos(nullptr, 0, 0, 800, 600, SWP_NOMOVE | SWP_NOZORDER);
  LoadAccounts();
  // The controls are attached to their members before anything below sets pictures, text or items
  // through them.
  m_accountBox.SubclassDlgItem(IDC_LOGIN_ACCOUNT, this);
  m_passwordEdit.SubclassDlgItem(IDC_LOGIN_PASSWORD, this);
  m_picture.SubclassDlgItem(IDC_LOGIN_PICTURE, this);
  m_userIcon.SubclassDlgItem(IDC_LOGIN_USER_ICON, this);
  m_lockIcon.SubclassDlgItem(IDC_LOGIN_LOCK_ICON, this);
  m_accountBox.SetMinVisibleItems(6);
  m_accountBox.m_fnDrawItem = [this](CDC* dc, const CRect& item, DWORD_PTR data, int selected, const CRect& mark) {
    DrawAccountItem(dc, item, data, selected, mark);
  };
  m_accountBox.m_bDeleteMarks = 1;
  PlaceControls();
  if (CWnd* label = GetDlgItem(IDC_LOGIN_VERSION)) label->SetFont(m_versionFont.get());
  if (m_tips.Create(this)) {
    if (CWnd* settings = GetDlgItem(IDC_LOGIN_SETTINGS)) m_tips.AddTool(settings, u"设置");
    if (CWnd* service = GetDlgItem(IDC_LOGIN_SERVICE)) m_tips.AddTool(service, u"联系客服");
  }
  m_picture.SetPicture(PicturePath(1));
  m_userIcon.SetResource(IDP_LOGIN_USER);
  m_lockIcon.SetResource(IDP_LOGIN_LOCK);
  // Needs the loaded accounts and the attached controls. It may run a whole login, message boxes
  // included, before the window has been shown.
  SelectLastAccount();
  if (m_bLoginAccepted) return TRUE;  // the automatic login ended the dialog
  FillAccountCombo();
  ShowVersionLabel();
  // Started last, so an automatic login that succeeded leaves no timer running.
  SetTimer(kPictureTimer, kPictureMs);
  return TRUE;
}

void CDlgLoginNewVer::PlaceControls() {
  CRect client;
  GetClientRect(&client);
  // The rows hang from a quarter of the height and the form from the middle of the width. For a
  // client area of 784 by 561 the account box is at 392 + 127 = 519, 140, the password at 519, 200
  // and the login button at 482, 320. The two corner buttons and the version label are measured
  // from the bottom edge.
  const int W = client.Width();
  const int H = client.Height();
  struct Place {
    int id, x, y, cx, cy;
  } const places[] = {
      {IDC_LOGIN_PICTURE, 0, 0, 414, 571},
      {IDC_LOGIN_USER_ICON, W / 2 + 100, H / 4, 20, 20},
      {IDC_LOGIN_ACCOUNT, W / 2 + 127, H / 4, 162, 30},
      {IDC_LOGIN_LOCK_ICON, W / 2 + 100, H / 4 + 63, 20, 20},
      {IDC_LOGIN_PASSWORD, W / 2 + 127, H / 4 + 60, 162, 28},
      {IDC_LOGIN_REMEMBER, W / 2 + 110, H / 4 + 110, 82, 20},
      {IDC_LOGIN_AUTO, 3 * W / 4, H / 4 + 110, 82, 20},
      {IDC_LOGIN_OK, W / 2 + 90, H / 2 + 40, 208, 42},
      {IDC_LOGIN_SETTINGS, W - 33, H - 50, 23, 50},
      {IDC_LOGIN_SERVICE, W - 65, H - 50, 26, 50},
      {IDC_LOGIN_VERSION, 424, H - 50, 208, 50},
  };
  for (const Place& p : places) {
    if (CWnd* control = GetDlgItem(p.id)) control->MoveWindow(p.x, p.y, p.cx, p.cy);
  }
}

void CDlgLoginNewVer::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_LOGIN_REMEMBER, m_bRemember);
  DDX_Check(pDX, IDC_LOGIN_AUTO, m_bAutoLogin);
  DDX_Text(pDX, IDC_LOGIN_PASSWORD, m_strPassword);
  DDX_Text(pDX, IDC_LOGIN_ACCOUNT, m_strLoginId);
}

void CDlgLoginNewVer::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  if (m_strPasswordError.IsEmpty()) return;
  // The error mark below the password edit.
  if (CWnd* edit = GetDlgItem(IDC_LOGIN_PASSWORD)) {
    CRect rect;
    edit->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // This strip fits exactly between its neighbours. The password edit ends at H / 4 + 88, the
    // text takes 90 to 108 and the check boxes begin at 110, so moving one row in PlaceControls
    // can make them overlap.
    CRect text(rect.left, rect.bottom + 2, rect.right, rect.bottom + 20);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kIndianRed);
    dc.DrawText(m_strPasswordError, &text, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  }
}

HBRUSH CDlgLoginNewVer::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The label gets the same white that OnPaint gives the window. A stock brush is shared by the
  // system and needs no deletion.
  if (pWnd != nullptr && pWnd->GetDlgCtrlID() == IDC_LOGIN_VERSION) {
    pDC->SetTextColor(kGrey);
    pDC->SetBkMode(TRANSPARENT);
    return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
  }
  return CDialogExMid::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CDlgLoginNewVer::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // The account box is owner-drawn as well, so its messages arrive here too. The base class sees
  // each message first, and only the two corner buttons go on to the drawing below.
  CDialogExMid::OnDrawItem(nIDCtl, lpDrawItemStruct);
  if (lpDrawItemStruct == nullptr || (nIDCtl != IDC_LOGIN_SETTINGS && nIDCtl != IDC_LOGIN_SERVICE)) return;
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  if (dc == nullptr) return;
  CRect item(lpDrawItemStruct->rcItem);
  dc->FillSolidRect(&item, RGB(255, 255, 255));
  // The picture in a square at the top-left corner whose side is the item's width.
  const int side = item.Width();
  DrawResourceImage(*dc, nIDCtl == IDC_LOGIN_SETTINGS ? IDP_LOGIN_SETTINGS : IDP_LOGIN_SERVICE,
                    CRect(item.left, item.top, item.left + side, item.top + side));
  CFont* oldFont = dc->SelectObject(m_captionFont.get());
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(kGrey);
  CRect caption = item;
  // The settings button is 23 by 50 pixels, so its picture ends at 23 and the caption starts at
  // 31. The service button's picture, 26 pixels wide, leaves room too.
  caption.top += 31;
  dc->DrawText(nIDCtl == IDC_LOGIN_SETTINGS ? CString(u"设置") : CString(u"客服"), &caption, DT_CENTER | DT_SINGLELINE);
  // The DC belongs to the sender of the message, so it gets its own font back before the method
  // returns.
  dc->SelectObject(oldFont);
}

void CDlgLoginNewVer::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kPictureTimer) return;
  // The index runs from 1 to the count, matching the file numbers: with 3 pictures, 3 is followed
  // by 1.
  ++m_nPictureIndex;
  if (m_nPictureIndex > m_nPictureCount) m_nPictureIndex = 1;
  ShowPicture(m_nPictureIndex);
}

void CDlgLoginNewVer::ShowPicture(int index) { m_picture.SetPicture(PicturePath(index)); }

void CDlgLoginNewVer::ShowPrevPicture() {
  // Paging by hand ends the automatic rolling for as long as the dialog is open, because only
  // OnInitDialog starts the timer.
  KillTimer(kPictureTimer);
  // Going back from 1 wraps to the last picture: with 3 pictures, 1 becomes 0 and then 3.
  if (--m_nPictureIndex < 1) m_nPictureIndex = m_nPictureCount;
  ShowPicture(m_nPictureIndex);
}

void CDlgLoginNewVer::ShowNextPicture() {
  KillTimer(kPictureTimer);
  if (++m_nPictureIndex > m_nPictureCount) m_nPictureIndex = 1;
  ShowPicture(m_nPictureIndex);
}

void CDlgLoginNewVer::ShowVersionLabel() {
  // Without an answer the second line stays without a number.
  CString newest;
  theApp().CheckForUpdate(newest);
  CString text;
  text.Format(u"当前版本 v%s\n", m_strOwnVersion);
  // This compares for equality and not for order, so any other version is shown as the newest,
  // even a lower one. The test for an empty answer keeps a failed query from being reported as up
  // to date.
  if (!newest.IsEmpty() && newest == m_strOwnVersion) {
    text += u"已是最新版本！";
  } else {
    CString line;
    line.Format(u"最新版本 v%s", newest);
    text += line;
  }
  SetDlgItemText(IDC_LOGIN_VERSION, text);
}

void CDlgLoginNewVer::OnSettings() {
  // Nothing is read back after DoModal: a changed code reaches this dialog only through the
  // reference passed here.
  DlgSettingNewVer settings(m_factoryCode, this);
  settings.DoModal();
}

void CDlgLoginNewVer::OnCustomerService() {
  CDlgCustomerService service(this);
  service.DoModal();
}

void CDlgLoginNewVer::FillFromAccount(const CConfigInfo& account, bool fromSelection) {
  m_factoryCode = account.cDataName;
  m_bRemember = account.nRemember;
  m_bAutoLogin = account.nAutoLogin;
  m_strLoginId = account.GetLoginId();
  CString stored;
  m_secret.Unprotect(account.cPassword, stored);
  m_strPassword = stored;
  // The controls have to be filled as well as the members, because OnLogin reads the form back
  // with UpdateData(TRUE) and would overwrite values held in the members alone.
  m_accountBox.SetWindowText(m_strLoginId);
  CheckDlgButton(IDC_LOGIN_REMEMBER, m_bRemember ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_LOGIN_AUTO, m_bAutoLogin ? BST_CHECKED : BST_UNCHECKED);
  // A remembered password is put into the edit. Picking an account without a stored password
  // clears the edit, so that the password of the account shown before does not stay there. At the
  // start, an account that is not remembered leaves the edit untouched.
  if (m_bRemember == 1 || (fromSelection && stored.IsEmpty())) SetDlgItemText(IDC_LOGIN_PASSWORD, m_strPassword);
  Invalidate();
}

void CDlgLoginNewVer::SelectLastAccount() {
  // An empty list asks for index -1, and the null check below relies on GetAt giving null for it.
  const CConfigInfo* last = m_accounts.GetAt(static_cast<int>(m_accounts.GetCount()) - 1);
  if (last == nullptr) return;
  FillFromAccount(*last, false);
  // OnLogin reads the controls, so the form must be filled first. On success it ends the dialog
  // while OnInitDialog is still running, which is why the caller tests m_bLoginAccepted
  // afterwards.
  if (last->nAutoLogin == 1) OnLogin();
}

void CDlgLoginNewVer::FillAccountCombo() {
  // The box shows the list backwards, with the last account on top. The template has no CBS_SORT,
  // so AddString keeps this order, which OnAccountSelChange depends on to find the account again.
  for (int i = static_cast<int>(m_accounts.GetCount()) - 1; i >= 0; --i) {
    const CConfigInfo* account = m_accounts.GetAt(i);
    if (account == nullptr) continue;
    auto item =
        std::make_unique<AccountItem>(AccountItem{account->cNameUser, account->GetLoginId(), account->cDataName});
    const int entry = m_accountBox.AddString(item->loginId);
    // The box holds only a raw pointer, and m_accountItems owns the item. Growth of the vector
    // moves the unique_ptrs and not the items, so pointers handed out earlier stay valid.
    m_accountBox.SetItemDataPtr(entry, item.get());
    m_accountBox.SetItemHeight(entry, kAccountItemHeight);
    m_accountItems.push_back(std::move(item));
  }
}

void CDlgLoginNewVer::DrawAccountItem(CDC* dc, CRect item, DWORD_PTR data, int selected, const CRect& mark) {
  item.left += 5;
  const auto* account = reinterpret_cast<const AccountItem*>(data);
  if (account == nullptr || dc == nullptr) return;
  // Three lines share the item. At a height of 63 and a top of 0, h is 21 and the bands are 0 to
  // 20 for the name, 22 to 42 for the login id and 43 to 63 for the factory code.
  const int h = item.Height() / 3;
  CRect band1(item.left, item.top, item.right, item.top + h - 1);
  CRect band2(item.left, item.top + h + 1, item.right, item.top + 2 * h);
  CRect band3(item.left, item.top + 2 * h + 1, item.right, item.bottom);
  dc->DrawText(account->displayName, &band1, DT_LEFT | DT_SINGLELINE | DT_BOTTOM);
  dc->DrawText(account->loginId, &band2, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  dc->DrawText(account->factoryCode, &band3, DT_LEFT | DT_SINGLELINE | DT_TOP);
  if (selected == 1 && m_accountBox.m_bDeleteMarks == 1) {
    // The close glyph.
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(mark.left + 3, mark.top + 3);
    dc->LineTo(mark.right - 3, mark.bottom - 3);
    dc->MoveTo(mark.right - 3, mark.top + 3);
    dc->LineTo(mark.left + 3, mark.bottom - 3);
    // The pen is destroyed at the end of this block, so it must not stay selected in the DC.
    dc->SelectObject(old);
  }
}

void CDlgLoginNewVer::OnAccountDelete(NMHDR*, LRESULT* result) {
  if (result != nullptr) *result = 0;
  const int entry = m_accountBox.m_nDeleteIndex;
  if (m_accountBox.m_bOnDeleteMark != 1 || entry == -1) return;
  CString typed;
  // The text in the box is kept and put back at the end, because deleting the selected entry can
  // clear it.
  m_accountBox.GetWindowText(typed);
  m_accountBox.DeleteString(static_cast<UINT>(entry));
  // The box and the account list must lose the same entry, or the positions that
  // OnAccountSelChange counts back from would no longer match. The file is written only if the
  // list really changed.
  if (m_accounts.DeleteAtDropPosition(entry)) SaveAccounts();
  m_accountBox.SetWindowText(typed);
}

void CDlgLoginNewVer::OnAccountSelChange() {
  // A click on the delete mark can also change the selection; it must not load the account that is
  // being removed into the form.
  if (m_accountBox.m_bOnDeleteMark == 1 && m_accountBox.m_nDeleteIndex != -1) return;
  const int selection = m_accountBox.GetCurSel();
  if (selection < 0) return;
  // Turns a box position into a list index: with 3 accounts, position 0 is index 2 and position 2
  // is index 0.
  const CConfigInfo* account = m_accounts.GetAt(static_cast<int>(m_accounts.GetCount()) - 1 - selection);
  if (account == nullptr) return;
  FillFromAccount(*account, true);
}

int CDlgLoginNewVer::LoginMessage(const CString& text) {
  return MessageBox(text, kCaption, MB_OK | MB_ICONEXCLAMATION);
}

void CDlgLoginNewVer::OnLogin() {
  UpdateData(TRUE);
  m_accountBox.GetWindowText(m_strLoginId);
  // Blanks at the ends are not part of the password sent or saved, and a password of blanks alone
  // counts as empty.
  m_strPassword.Trim();
  if (m_strPassword.IsEmpty()) {
    m_strPasswordError = u"密码不为空";
    loom::ui::ShowCornerTip(u"Password error", 0, 2000);
    // The error text is drawn by OnPaint, so the window needs a repaint for it to appear.
    Invalidate();
    return;
  }
  m_strPasswordError.Empty();
  if (m_strLoginId.IsEmpty()) {
    LoginMessage(u"账户不能为空！");
    return;
  }
  if (m_factoryCode.IsEmpty()) {
    LoginMessage(u"工厂账户不能为空！");
    return;
  }
  const CString encoded = CBase64::EncodeText(m_strPassword);
  CString message(u"error");
  const int state = RequestLogin(m_strLoginId, encoded, &message);
  switch (state) {
    // State 0 also stands for a reply that was no JSON object, lacked its message or state, or had
    // a state that is no integer, and not just for a missing answer.
    case 0:
      LoginMessage(u"登录超时，请重试！");
      return;
    case 1:
      // State 1 alone is not enough: the message must also have been a session token. Otherwise
      // the dialog stays open and shows the message, if there is one.
      if (m_bLoginAccepted) {
        SaveAccount(m_user.cUserName, m_user.cUCode, m_strLoginId, m_strPassword, m_bRemember, m_bAutoLogin);
        EndDialog(IDOK);
      } else if (!message.IsEmpty()) {
        LoginMessage(message);
      }
      return;
    case 601:
    case 605:
    case 611:
      // A box with just an OK button returns IDOK even when closed with Escape, so customer
      // service opens after the message either way.
      if (LoginMessage(message) == IDOK) OnCustomerService();
      return;
    default:
      LoginMessage(message);
      return;
  }
}

int CDlgLoginNewVer::RequestLogin(const CString& loginId, const CString& passwordBase64, CString* message) {
  int state = 0;
  // Every request carries the factory code of the moment.
  CHttpSessionValues session = GetHttpSessionValues();
  session.strFactoryCode = m_factoryCode;
  SetHttpSessionValues(session);

  rapidjson::StringBuffer buffer;
  JsonUtf8Writer writer(buffer);
  writer.StartObject();
  JsonWriteStringMember(u"cUserId", loginId, writer);
  JsonWriteStringMember(u"cPassword", passwordBase64, writer);
  JsonWriteStringMember(u"cWechatId", CString(), writer);
  writer.EndObject();
  HttpPostWithCallback(
      u"/order/login/login/v1", JsonWrittenText(buffer),
      [this, &state, message](rapidjson::Document& reply) {
        OnLoginReply(reply, state, message);
        return 1;
      },
      CString(), TRUE);
  // The callback writes to the local state by reference, so this relies on the post having
  // finished by now. If the callback never ran, the state is still 0.
  return state;
}

void CDlgLoginNewVer::OnLoginReply(const rapidjson::Document& reply, int& state, CString* message) {
  if (!reply.IsObject()) return;
  const rapidjson::Value* messageValue = JsonFindValue(reply, "message");
  const rapidjson::Value* stateValue = JsonFindValue(reply, "state");
  if (messageValue == nullptr || stateValue == nullptr) return;
  // A state that is text or a fraction becomes 0 and so reaches the user as a timeout.
  state = stateValue->IsInt() ? stateValue->GetInt() : 0;
  const CString text = messageValue->IsString() ? CString::FromUtf8(messageValue->GetString()) : CString();
  if (message != nullptr) *message = text;
  // On success the message field carries the session token in place of a text for the user, so its
  // form is checked before the login counts as accepted.
  m_bLoginAccepted = state == 1 && IsSessionToken(text);
  if (!m_bLoginAccepted) return;
  const rapidjson::Value* data = JsonFindValue(reply, "data");
  if (data == nullptr || !data->IsObject()) return;
  if (const rapidjson::Value* info = JsonFindValue(*data, "userInfo"); info != nullptr && info->IsObject())
    m_user.FromJson(*info);
  m_user.message = text;
  // Hands the token to the HTTP session, so that it is in place before OnLogin closes the dialog.
  SetHttpSessionToken(text);
}
