/*
 * Edits the own factory's profile and its one welcome picture in a modal dialog. OnInitDialog
 * fills the controls from the shared record PageHost().m_ownFactory and, if that has a custom
 * picture, shows it from the local folder, fetching it first when it is absent. Edits stay in the
 * controls and in m_strPicName until OnSave has checked them; it sends a changed copy of the
 * record and writes it back to the shared one only after the service accepted it. The picture file
 * is uploaded last, and the dialog closes with IDOK even if that upload fails.
 */
#include "DlgOurFactoryInfo.h"

#include <glog/logging.h>

#include <filesystem>

#include "AppHelpers.h"
#include "CommonDialogs.h"
#include "ControlBinding.h"
#include "DBFaDanFang.h"
#include "DBTreeClassSet.h"
#include "DialogTemplateOnce.h"
#include "DlgDictionaryDropDown.h"
#include "DlgWelcome.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "FrameDialogs.h"
#include "Menu.h"
#include "PageHost.h"
#include "PageMessages.h"

IMPLEMENT_DYNAMIC(CDlgOurFactoryInfo, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr UINT kFactoryInfoCommand = 33272;
constexpr int kWelcomeUploadKind = 63;
constexpr char16_t kProcessCategory[] = u"工序名称";
constexpr COLORREF kHintBlue = RGB(0, 0, 255);

void RegisterFactoryInfoTemplate() {
  using D = CDlgOurFactoryInfo;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"基础信息"),
       400,
       236,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::LText(u"工厂名称：", IDC_STATIC, 10, 12, 45, 10), ui::EditText(D::IDC_OF_NAME, 58, 10, 130, 14),
        ui::LText(u"联系人：", IDC_STATIC, 10, 34, 45, 10), ui::EditText(D::IDC_OF_CONTACT, 58, 32, 130, 14),
        ui::LText(u"联系电话：", IDC_STATIC, 10, 56, 45, 10), ui::EditText(D::IDC_OF_PHONE, 58, 54, 130, 14),
        ui::LText(u"承制工序：", IDC_STATIC, 10, 78, 45, 10), ui::EditText(D::IDC_OF_PROCESSES, 58, 76, 130, 14),
        ui::LText(u"单位", IDC_STATIC, 10, 100, 45, 10), ui::ComboBox(D::IDC_OF_UNIT, 58, 98, 60, 80),
        ui::LText(u"件数", D::IDC_OF_COUNT_LABEL, 124, 100, 20, 10), ui::ComboBox(D::IDC_OF_COUNT, 146, 98, 42, 120),
        ui::LText(u"※ 支持所有图片格式 \n※ 推荐像素大小为900*500 ", D::IDC_OF_HINT, 200, 170, 190, 22),
        ui::LText(u"视频介绍", D::IDC_OF_VIDEO, 10, 130, 40, 10),
        ui::LText(u"说明书", D::IDC_OF_MANUAL, 60, 130, 40, 10), ui::LText(u"", D::IDC_OF_PICTURE, 200, 10, 190, 155),
        ui::DefPushButton(u"保存", D::IDC_OF_SAVE, 175, 208, 50, 16)}});
}

// The unit list's items and the piece counts 1 to 30.
void FillLists(CBCGPComboBox& units, CBCGPComboBox& counts) {
  units.ResetContent();
  for (const char16_t* unit : {ourfactory::kUnitPiece, ourfactory::kUnitDozen, ourfactory::kUnitPack})
    units.AddString(unit);
  counts.ResetContent();
  for (int i = 1; i <= 30; ++i) {
    CString text;
    text.Format(u"%d", i);
    counts.AddString(text);
  }
}

// A drop-down list shows a text only as one of its items.
void ShowListText(CBCGPComboBox& list, const CString& text) {
  // FindStringExact gives -1 for a text that is no item, and SetCurSel(-1) clears the selection. A
  // saved count of "31" therefore shows nothing, as the items end at 30, and OnSave then asks for
  // a count.
  const int index = text.IsEmpty() ? -1 : list.FindStringExact(-1, text);
  list.SetCurSel(index);
}

CString ListText(CBCGPComboBox& list) {
  // Without a selection the result is an empty text, which OnSave reports as a missing field.
  const int index = list.GetCurSel();
  CString text;
  if (index >= 0) list.GetLBText(index, text);
  return text;
}

bool IsPlainFileName(const CString& name) {
  // The name becomes part of a local path and of a storage key, so it has to be a single path
  // component. Two dots in a row are refused anywhere in it, even in "a..png".
  return !name.IsEmpty() && IsSafePathComponent(name) && name.Find(u"..") < 0;
}

}  // namespace

// ---- rules ----------------------------------------------------------------------------------

namespace ourfactory {

// The flag tells whether the count may be edited: a piece is fixed at 1, while 12 and 10 are only
// proposals for the other two. An unknown unit gives an empty count, which OnUnitChanged takes as
// leaving the shown count alone.
UnitCount CountOfUnit(const CString& unit) {
  if (unit == kUnitPiece) return {u"1", false};
  if (unit == kUnitDozen) return {u"12", true};
  if (unit == kUnitPack) return {u"10", true};
  return {u"", true};
}

// An empty result means the file is accepted. The two limits differ at the edge: a name of exactly
// kNameLimit characters passes, a file of exactly kPictureLimit bytes does not. A file whose size
// cannot be read gets the same message as one that is too big.
CString PictureProblem(const CString& path) {
  if (GetFileNameFromPath(path).GetLength() > kNameLimit) return u"有文件名长度超过100，添加失败！";
  std::error_code error;
  const auto size = std::filesystem::file_size(DiskPath(path), error);
  if (error || static_cast<long long>(size) >= kPictureLimit) return path + u" 图片文件过大，添加失败！";
  return CString();
}

// Root "r", environment "e", code "F1" and name "a.png" give "r/e/F1/Welcome/a.png". A name or
// code that fails its check gives an empty key.
CString WelcomePictureKey(const CString& root, const CString& env, const CString& factoryCode, const CString& name) {
  if (!IsPlainFileName(name) || !IsSafePathComponent(factoryCode)) return CString();
  return root + u"/" + env + u"/" + factoryCode + u"/Welcome/" + name;
}

}  // namespace ourfactory

// ---- the dialog -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgOurFactoryInfo, CDialogExMid)
  ON_BN_CLICKED(IDC_OF_SAVE, &CDlgOurFactoryInfo::OnSave)
  ON_CBN_SELCHANGE(IDC_OF_UNIT, &CDlgOurFactoryInfo::OnUnitChanged)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_OF_ADD_PICTURE, &CDlgOurFactoryInfo::OnAddPicture)
  ON_COMMAND(ID_OF_DELETE_PICTURE, &CDlgOurFactoryInfo::OnDeletePicture)
  ON_MESSAGE(UM_PICTURE_PANEL_CLICK, &CDlgOurFactoryInfo::OnPanelClicked)
  ON_MESSAGE(CDlgOurFactoryInfo::UM_OPEN_FILE_FAILED, &CDlgOurFactoryInfo::OnOpenFileFailed)
END_MESSAGE_MAP()

CDlgOurFactoryInfo::CDlgOurFactoryInfo(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterFactoryInfoTemplate(); }

CDlgOurFactoryInfo::~CDlgOurFactoryInfo() = default;

void CDlgOurFactoryInfo::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_OF_HINT, m_hint},
                     {IDC_OF_NAME, m_editName},
                     {IDC_OF_CONTACT, m_editContact},
                     {IDC_OF_PHONE, m_editPhone},
                     {IDC_OF_PROCESSES, m_editProcesses},
                     {IDC_OF_UNIT, m_comboUnit},
                     {IDC_OF_COUNT, m_comboCount},
                     {IDC_OF_VIDEO, m_linkVideo},
                     {IDC_OF_MANUAL, m_linkManual}});
}

BOOL CDlgOurFactoryInfo::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  m_hint.SetTextColour(kHintBlue);
  // The lists must be filled before ShowProfile, which can only select texts that are already
  // items.
  FillLists(m_comboUnit, m_comboCount);
  m_editProcesses.EnablePopupDialog(RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN);
  m_editProcesses.m_nCategoryID =
      static_cast<int>(CDBTreeClassSetList::EnsureCategory(kProcessCategory, PageHost().g_factoryCode));
  // A reference, so RequestInfo works on the shared record itself. If the request fails the fields
  // stay blank, while the picture check further down still reads whatever that record holds.
  CDBFactoryListData& factory = PageHost().m_ownFactory;
  if (factory.RequestInfo()) ShowProfile(factory);
  m_linkVideo.ShowWindow(SW_HIDE);
  m_linkManual.ShowWindow(SW_HIDE);

  if (m_dlgPic.Create(IDD_PIC_PANEL, this)) {
    CRect place;
    // The label only marks the place: its screen rectangle is turned into client coordinates for
    // the panel, then it is hidden.
    if (CWnd* anchor = GetDlgItem(IDC_OF_PICTURE)) {
      anchor->GetWindowRect(&place);
      ScreenToClient(&place);
      anchor->ShowWindow(SW_HIDE);
    }
    m_dlgPic.MoveWindow(place);
    m_dlgPic.ShowWindow(SW_SHOW);
    // Every picture call in this dialog uses group 0, so it has to exist before ShowSavedPicture
    // adds to it.
    m_dlgPic.AddGroup(0, CString());
    m_dlgPic.SetAllGroupsOption(0);
    m_dlgPic.SetThumbOption(0, TRUE);
    m_dlgPic.SetThumbSize(1, 1);
    m_dlgPic.SetMode(1, 2);
    m_dlgPic.SetDefaultPicture(PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\addPic.png", TRUE);
    if (factory.bCustomWelcomePic == 1) ShowSavedPicture(factory);
  }
  // The piece count stays in view so that a profile without one can be completed.
  return TRUE;
}

void CDlgOurFactoryInfo::ShowProfile(const CDBFactoryListData& factory) {
  m_editName.SetWindowText(factory.cName);
  m_editContact.SetWindowText(factory.cContactPerson);
  m_editPhone.SetWindowText(factory.cContactPhone);
  m_editProcesses.SetWindowText(factory.cGxName);
  ShowListText(m_comboUnit, factory.cUnit);
  // The saved count wins over the unit's proposal: a dozen saved with 15 shows 15. Selecting by
  // code sends no selection message, so OnUnitChanged does not run and replace it with 12.
  ShowListText(m_comboCount, factory.cUnitNum);
  m_comboCount.EnableWindow(factory.cUnit == ourfactory::kUnitPiece ? FALSE : TRUE);
}

void CDlgOurFactoryInfo::ShowSavedPicture(const CDBFactoryListData& factory) {
  const CString& code = PageHost().g_factoryCode;
  // After this return the panel is empty and m_strPicName too, so a save without a new picture
  // clears the custom picture from the profile.
  if (!IsPlainFileName(factory.cCusWelcomePic) || !IsSafePathComponent(code)) {
    LOG(WARNING) << "基础信息: the welcome picture name is no plain file name: " << factory.cCusWelcomePic.ToUtf8();
    return;
  }
  const CString folder = WelcomeFolder(PageHost().m_strDataRoot, code);
  const CString path = folder + factory.cCusWelcomePic;
  std::error_code error;
  // A file of this name already on disk is used without asking the service. With the error_code
  // overload a failed check does not throw but counts as absent, which leads to a download.
  if (!std::filesystem::exists(DiskPath(path), error)) {
    CFileTransForHttp transfer;
    const CString key =
        ourfactory::WelcomePictureKey(transfer.GetRootFolder(), transfer.GetEnvFolder(), code, factory.cCusWelcomePic);
    CreateDirectoryTree(folder);
    // The folder text ends with a separator, as the path above is made by plain joining; the
    // download gets it without that last character.
    if (!transfer.DownloadFile(folder.Left(folder.GetLength() - 1), {{key, CString()}}, nullptr, {{key, 0}}))
      LOG(WARNING) << "基础信息: the welcome picture " << key.ToUtf8() << " could not be fetched";
  }
  m_dlgPic.AddPicture(0, path);
  // The saved picture keeps its name when the profile is saved again unchanged.
  m_strPicName = factory.cCusWelcomePic;
}

BOOL CDlgOurFactoryInfo::PreTranslateMessage(MSG* pMsg) {
  // Enter moves to the next control and is consumed here; otherwise it would press the default
  // button, which is the save button.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    NextDlgCtrl();
    return TRUE;
  }
  return CDialogExMid::PreTranslateMessage(pMsg);
}

void CDlgOurFactoryInfo::OnUnitChanged() {
  if (m_comboUnit.GetCurSel() < 0) return;
  const ourfactory::UnitCount count = ourfactory::CountOfUnit(ListText(m_comboUnit));
  // Choosing a known unit replaces the count, even one picked by hand: 15 becomes 12 when the
  // dozen is chosen.
  if (count.count[0] != u'\0') ShowListText(m_comboCount, count.count);
  m_comboCount.EnableWindow(count.enabled ? TRUE : FALSE);
}

// ---- the picture ----------------------------------------------------------------------------

void CDlgOurFactoryInfo::OnContextMenu(CWnd* pWnd, CPoint point) {
  CRect panel;
  // The panel has no window if its creation failed in OnInitDialog.
  if (!m_dlgPic.GetSafeHwnd()) return;
  m_dlgPic.GetWindowRect(&panel);
  if (!panel.PtInRect(point)) {
    CDialogExMid::OnContextMenu(pWnd, point);
    return;
  }
  int group = -1, index = -1;
  // Inside the panel a menu appears only over a picture cell or the preview; elsewhere in it the
  // click is dropped.
  if (!m_dlgPic.GroupFromPoint(point, &group, &index) && !m_dlgPic.IsPointInPreview(point)) return;
  // The group holds one picture at most, so adding and deleting are never enabled together.
  // Pasting is grey in both cases.
  const bool holds = m_dlgPic.GetPictureCount(0) > 0;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (holds ? MF_GRAYED : 0), ID_OF_ADD_PICTURE, u"添加");
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_OF_PASTE_PICTURE, u"粘贴");
  menu.AppendMenu(MF_STRING | (holds ? 0 : MF_GRAYED), ID_OF_DELETE_PICTURE, u"删除");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}

LRESULT CDlgOurFactoryInfo::OnPanelClicked(WPARAM, LPARAM) {
  // A click adds only while the panel is empty; with a picture in it the click has no effect here.
  if (m_dlgPic.GetPictureCount(0) == 0) OnAddPicture();
  return 0;
}

LRESULT CDlgOurFactoryInfo::OnOpenFileFailed(WPARAM, LPARAM) {
  ShowTipPopup(u"打开文件失败，请检查文件!", 2, 2);
  return 0;
}

void CDlgOurFactoryInfo::OnAddPicture() {
  if (m_dlgPic.GetPictureCount(0) > 0) return;
  // One file: the welcome screen shows one picture.
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     u"位图文件(*.bmp;*.dib)|*.bmp;*.dib|JPEG(*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
                     u"GIF(*.gif)|*.gif|TIFF(*.tif;*.tiff)|*.tif;*.tiff|PNG(*.png)|*.png|ICO(*.ico)|*.ico|"
                     u"所有图片文件|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png;*.ico||",
                     this);
  dialog.m_ofn.lpstrTitle = u"添加图片";
  // The filter index counts from 1, so 7 preselects the last entry, the one with all the picture
  // formats.
  dialog.m_ofn.nFilterIndex = 7;
  if (dialog.DoModal() != IDOK) return;
  AddPictureFile(dialog.GetPathName());
}

// Does not look at how many pictures the panel holds; OnAddPicture does that before calling, and
// any other caller has to do the same.
void CDlgOurFactoryInfo::AddPictureFile(const CString& path) {
  if (path.IsEmpty()) return;
  if (const CString problem = ourfactory::PictureProblem(path); !problem.IsEmpty()) {
    ShowColoredTip(problem, kTipRed, 2);
    return;
  }
  // The name changes only when the panel took the file, so it stays in step with the picture
  // shown.
  if (m_dlgPic.AddPicture(0, path)) m_strPicName = GetFileNameFromPath(path);
}

void CDlgOurFactoryInfo::OnDeletePicture() {
  if (m_dlgPic.GetPictureCount(0) == 0) return;
  m_dlgPic.RemovePicture(0, 0);
  // The name goes with the picture; the next save then sends the record without a custom picture.
  m_strPicName.Empty();
}

// ---- save -----------------------------------------------------------------------------------

void CDlgOurFactoryInfo::OnSave() {
  CString name, contact, phone, processes;
  m_editName.GetWindowText(name);
  m_editContact.GetWindowText(contact);
  m_editPhone.GetWindowText(phone);
  m_editProcesses.GetWindowText(processes);
  const CString unit = ListText(m_comboUnit), count = ListText(m_comboCount);
  const std::pair<const CString*, const char16_t*> required[] = {
      {&name, u"工厂信息不能为空!"},      {&contact, u"联系人不能为空!"}, {&phone, u"联系人电话不能为空!"},
      {&processes, u"承制工序不能为空!"}, {&unit, u"单位不能为空!"},      {&count, u"件数不能为空!"}};
  // Fields are checked in the order of the array and only the first empty one is reported, before
  // anything is sent.
  for (const auto& [text, tip] : required)
    if (text->IsEmpty()) {
      ShowTipPopup(tip, 2, 1);
      return;
    }
  CDBFactoryListData& own = PageHost().m_ownFactory;
  CDBFactoryListData record;
  // Starting from a copy keeps the values this dialog does not edit, and leaves the shared record
  // untouched if the update is refused.
  record.Copy(own);
  record.cName = name;
  record.cContactPerson = contact;
  record.cContactPhone = phone;
  record.cGxName = processes;
  record.cUnit = unit;
  record.cUnitNum = count;
  record.cucode = PageHost().g_factoryCode;
  // The flag and the name are set together: with no picture, or a name that is not plain, the
  // record gets 0 and an empty name.
  const bool picture = m_dlgPic.GetPictureCount(0) > 0 && IsPlainFileName(m_strPicName);
  record.bCustomWelcomePic = picture ? 1 : 0;
  record.cCusWelcomePic = picture ? m_strPicName : CString();
  if (!record.RequestUpdate()) {
    // The edits stay for another try.
    ShowColoredTip(u"保存失败!", kTipRed, 1);
    return;
  }
  own.Copy(record);
  ShowColoredTip(u"保存成功!", kTipBlue, 1);
  if (!UploadWelcomePictures()) ShowColoredTip(u"图片上传失败", kTipRed, 2);
  EndDialog(IDOK);
}

// An empty panel uploads nothing and counts as success. A saved picture shown again is sent again,
// even if unchanged. The file goes up under its own file name, the same one AddPictureFile put in
// m_strPicName for the record.
BOOL CDlgOurFactoryInfo::UploadWelcomePictures() {
  CStringList paths;
  m_dlgPic.GetPictureFiles(0, paths);
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    const CString path = paths.GetNext(pos);
    CFileTransForHttp transfer;
    // A result of zero or less is a failure and ends the loop.
    if (transfer.UploadWelcomePicture(kWelcomeUploadKind, {{path, GetFileNameFromPath(path)}}) <= 0) return FALSE;
  }
  return TRUE;
}

void RegisterOurFactoryInfoCommand() {
  RegisterFrameDialog(kFactoryInfoCommand, [](CWnd* frame) {
    CDlgOurFactoryInfo dialog(nullptr);
    // The frame is told only after IDOK, when OnSave has already updated the shared record. Its
    // window is checked after the modal loop because it may have been destroyed while the dialog
    // was open.
    if (dialog.DoModal() == IDOK && frame && frame->GetSafeHwnd()) frame->SendMessage(UM_OWN_FACTORY_SAVED);
  });
}
