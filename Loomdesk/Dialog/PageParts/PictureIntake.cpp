/*
 * Brings pictures from the file dialog or the clipboard into a picture panel, and handles the
 * panel's context menu and the layout of the pop-up around it. Chosen files go through
 * AddPictureFiles, which checks them, writes copies and offers those to the panel; pasted files
 * take the same way, while a pasted bitmap is saved directly. PreparePanelPictureMenu records the
 * clipboard in a PictureClipboard and PastePictures uses it up later, so a paste works with what
 * was there when the menu opened.
 */
#include "PictureIntake.h"

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <list>

#include "AppHelpers.h"
#include "ClipboardHelpers.h"
#include "CommonDialogs.h"
#include "DlgPic.h"
#include "FileHelpers.h"
#include "ImageGdiplus.h"
#include "ImageHelpers.h"
#include "Menu.h"

namespace {

// This is 31,457,280 bytes; a file of exactly this size is already refused.
constexpr long long kIntakeSizeLimit = 30LL * 1024 * 1024;
constexpr int kIntakeNameLimit = 100;
constexpr COLORREF kIntakeRed = RGB(255, 0, 0);

// -1 when the file's status cannot be read.
long long IntakeFileSize(const CString& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(DiskPath(path), error);
  return error ? -1 : static_cast<long long>(size);
}

// The dot is kept and the case lowered to match the entries of PictureExtensions: "Photo.JPG"
// gives ".jpg". A name without a dot gives an empty text, which is not in that set.
CString IntakeExtension(const CString& path) {
  const CString name = GetFileNameFromPath(path);
  const int dot = name.ReverseFind(u'.');
  if (dot < 0) return CString();
  CString ext = name.Mid(dot);
  ext.MakeLower();
  return ext;
}

void OfferToPicturePanel(CDlgPic& panel, const std::vector<CString>& paths) {
  for (const CString& path : paths) {
    // The count is asked again before each picture, so adding stops once the panel reports the
    // limit, and the remaining paths are dropped without a message.
    if (panel.GetPictureCount(0) >= kPicturePanelLimit) break;
    panel.AddPicture(0, path);
  }
}

}  // namespace

PictureClipboard::PictureClipboard() = default;
PictureClipboard::~PictureClipboard() = default;

const std::set<CString>& PictureExtensions() {
  static const std::set<CString> extensions{u".bmp", u".dib", u".jpg",  u".jpeg", u".jpe", u".jfif",
                                            u".gif", u".tif", u".tiff", u".png",  u".ico"};
  return extensions;
}

void ReadPictureClipboard(PictureClipboard& clipboard) {
  clipboard.files.clear();
  // The image of an earlier read is not cleared here, so kind, not the pointer, tells whether a
  // bitmap is on offer.
  clipboard.kind = 2;
  std::list<CString> dropped;
  if (GetClipboardFileList(dropped)) {
    for (const CString& path : dropped)
      if (PictureExtensions().count(IntakeExtension(path))) clipboard.files.push_back(path);
    if (!clipboard.files.empty()) clipboard.kind = 0;
    return;
  }
  std::vector<BYTE> bitmap;
  if (GetClipboardBitmap(bitmap, nullptr, nullptr)) {
    clipboard.image = CreateImageFromBuffer(bitmap);
    if (clipboard.image) clipboard.kind = 1;
  }
}

void ChoosePictureFiles(CWnd* parent, CDlgPic& panel, const CString& folder) {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     u"位图文件(*.bmp;*.dib)|*.bmp;*.dib|JPEG(*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
                     u"GIF(*.gif)|*.gif|TIFF(*.tif;*.tiff)|*.tif;*.tiff|PNG(*.png)|*.png|ICO(*.ico)|*.ico|"
                     u"所有图片文件|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png;*.ico||",
                     parent);
  dialog.m_ofn.lpstrTitle = u"添加图片";
  // Filter numbers start at 1, so 7 is the last entry, the one with all picture types.
  dialog.m_ofn.nFilterIndex = 7;
  if (dialog.DoModal() != IDOK) return;
  std::vector<CString> chosen;
  for (POSITION pos = dialog.GetStartPosition(); pos;) chosen.push_back(dialog.GetNextPathName(pos));
  AddPictureFiles(parent, panel, chosen, folder);
}

void AddPictureFiles(CWnd* parent, CDlgPic& panel, const std::vector<CString>& paths, const CString& folder) {
  // All names are checked before any file is touched, so a refusal here leaves the folder as it
  // was.
  for (const CString& path : paths)
    if (GetFileNameFromPath(path).GetLength() > kIntakeNameLimit) {
      ShowColoredTip(u"有文件名长度超过100，添加失败！", kIntakeRed, 2, parent);
      return;
    }
  std::vector<CString> converted;
  for (const CString& path : paths) {
    const long long size = IntakeFileSize(path);
    // An unreadable size arrives as -1 and is refused with the same message. Copies made for
    // earlier files of the choice stay in the folder, but the panel gets none of them, as it is
    // filled only after the loop.
    if (size < 0 || size >= kIntakeSizeLimit) {
      ShowColoredTip(path + u" 图片文件过大，添加失败！", kIntakeRed, 2, parent);
      return;
    }
    // The name is appended directly, so the folder must come with its closing backslash.
    const CString target = folder + GetFileNameFromPath(path);
    CreateDirectoryTree(folder);
    // A file chosen from the folder itself is converted in place: removing the old copy first
    // would delete the chosen file.
    std::error_code error;
    // For a target that does not exist yet, equivalent gives false and the remove finds nothing to
    // delete. The error_code overloads report failures without throwing.
    if (!std::filesystem::equivalent(DiskPath(path), DiskPath(target), error))
      std::filesystem::remove(DiskPath(target), error);
    if (!SaveBitmapAsJpegFile(path, target, 768, TRUE)) LOG(WARNING) << "picture not converted: " << path.ToUtf8();
    converted.push_back(target);
  }
  OfferToPicturePanel(panel, converted);
}

CString PastedPictureName(std::chrono::system_clock::time_point when) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
  const int millis =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  CString name;
  // tm_year counts from 1900 and tm_mon from 0, hence the additions. Without padding, a local time
  // of 14:07:09.042 ends the name in "147942".
  name.Format(u"ZYR-%d%d%d%d%d%d%d.jpg", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
              local.tm_min, local.tm_sec, millis);
  return name;
}

void PastePictures(CWnd* parent, CDlgPic& panel, PictureClipboard& clipboard, const CString& pasteFolder,
                   const CString& pictureFolder) {
  // Taken out first, so that a second paste without a new clipboard read does not add the same
  // files again. The clear is needed because a moved-from vector has no guaranteed content.
  const std::vector<CString> files = std::move(clipboard.files);
  clipboard.files.clear();
  if (clipboard.kind == 1) {
    const CString path = pasteFolder + PastedPictureName(std::chrono::system_clock::now());
    // The tests run in this order because the folder must exist before the image is saved; a
    // failure of any of them ends in the tip below.
    if (clipboard.image && CreateDirectoryTree(pasteFolder) && SaveImageAsJpeg(clipboard.image.get(), path))
      OfferToPicturePanel(panel, {path});
    else
      ShowColoredTip(u"粘贴生成文件失败!", kIntakeRed, 3, parent);
  }
  // Files from the clipboard are held to the same rules as chosen ones.
  if (!files.empty()) AddPictureFiles(parent, panel, files, pictureFolder);
}

BOOL CreatePopUpPicturePanel(CDlgPic& panel, CWnd* parent, UINT placeId) {
  CRect place;
  if (CWnd* holder = parent->GetDlgItem(static_cast<int>(placeId))) {
    holder->GetWindowRect(&place);
    // A child window is placed in its parent's client coordinates, while GetWindowRect gives
    // screen coordinates.
    parent->ScreenToClient(&place);
    holder->ShowWindow(SW_HIDE);
  }
  if (!panel.Create(IDD_PIC_PANEL, parent)) return FALSE;
  panel.MoveWindow(place);
  // Group 0 is the one that the rest of this code fills and reads, so it is added before its
  // options are set.
  panel.AddGroup(0, CString());
  panel.SetAllGroupsOption(0);
  panel.SetThumbOption(0, TRUE);
  panel.SetThumbSize(5, 5);
  panel.SetMode(1, 2);
  panel.ShowWindow(SW_SHOW);
  panel.SetDefaultPicture(GetModuleFolderPath(u"运行库\\订单模块\\res\\addPic.png"), TRUE);
  return TRUE;
}

std::vector<CString> PanelPictureFiles(const CDlgPic& panel) {
  CStringList files;
  panel.GetPictureFiles(0, files);
  std::vector<CString> paths;
  for (POSITION pos = files.GetHeadPosition(); pos;) paths.push_back(files.GetNext(pos));
  return paths;
}

BOOL PreparePanelPictureMenu(CDlgPic& panel, PictureClipboard& clipboard, CMenu& menu, CPoint point, int& selected) {
  if (!panel.GetSafeHwnd()) return FALSE;
  CRect area;
  panel.GetWindowRect(&area);
  if (!area.PtInRect(point)) return FALSE;
  int group = -1;
  int index = -1;
  const BOOL overThumbs = panel.GroupFromPoint(point, &group, &index);
  // Up to here nothing the caller passed in for results has changed, so a click elsewhere keeps
  // the former selection and clipboard record.
  if (!overThumbs && !panel.IsPointInPreview(point)) return FALSE;
  // With three pictures, index 2 is kept and index 3, an empty place, becomes -1.
  if (overThumbs)
    selected = index > panel.GetPictureCount(0) - 1 ? -1 : index;
  else
    selected = panel.GetSelectedIndex(0);
  ReadPictureClipboard(clipboard);
  using loom::ui::MenuCommand;
  using loom::ui::MenuPopup;
  // Registered before LoadMenu, which looks the menu up by this id.
  loom::ui::RegisterMenuTemplate(
      IDR_PICTURE_PANEL_MENU,
      {MenuPopup(u"图片", {MenuCommand(u"添加", ID_PICTURE_PANEL_ADD), MenuCommand(u"粘贴", ID_PICTURE_PANEL_PASTE),
                           MenuCommand(u"删除", ID_PICTURE_PANEL_DELETE)})});
  if (!menu.LoadMenu(IDR_PICTURE_PANEL_MENU)) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  if (selected == -1) popup->EnableMenuItem(ID_PICTURE_PANEL_DELETE, MF_GRAYED);
  if (clipboard.kind == 2) popup->EnableMenuItem(ID_PICTURE_PANEL_PASTE, MF_GRAYED);
  return TRUE;
}

void TrackPanelPictureMenu(CWnd* owner, CMenu& menu, CPoint point) {
  // The pop-up takes the first sub-menu over: the bar lets go of it.
  CMenu popup;
  popup.Attach(menu.GetSubMenu(0)->GetSafeHmenu());
  // RemoveMenu detaches the sub-menu without destroying it, so the handle has one owner, the local
  // pop-up. The caller's menu has lost its first entry afterwards and must be prepared again
  // before another call.
  menu.RemoveMenu(0, MF_BYPOSITION);
  TrackBcgPopupMenu(owner, &popup, point.x, point.y);
}

void LayOutPicturePopUp(CWnd& popUp, const PicturePopUpLayout& layout, int gridWidth) {
  if (!layout.grid || !layout.grid->GetSafeHwnd()) return;
  CRect client;
  popUp.GetClientRect(&client);
  constexpr int margin = 8;
  constexpr int buttonHeight = 26;
  constexpr UINT keep = SWP_NOZORDER | SWP_NOACTIVATE;
  // Three margins and the button row are taken off: a client height of 400 gives 350, so the grid
  // ends at 358 and the buttons start at 366. The minimum of 40 keeps the size positive in a very
  // small window.
  const int height = std::max(40, static_cast<int>(client.Height()) - buttonHeight - 3 * margin);
  layout.grid->SetWindowPos(nullptr, margin, margin, gridWidth, height, keep);
  // With a client width of 600 and a grid of 300, the panel starts at 316 and is 276 wide, ending
  // one margin before the edge.
  if (layout.panel && layout.panel->GetSafeHwnd())
    layout.panel->SetWindowPos(nullptr, 2 * margin + gridWidth, margin,
                               std::max(40, static_cast<int>(client.Width()) - gridWidth - 3 * margin), height, keep);
  const int top = client.Height() - margin - buttonHeight;
  if (CWnd* box = popUp.GetDlgItem(static_cast<int>(layout.checkBox)))
    box->SetWindowPos(nullptr, margin, top, layout.checkBoxWidth, buttonHeight, keep);
  // Marks the right edge of the next button. From a width of 600 it starts at 592; an 80 wide
  // button then sits at 512 and the next one ends at 504. An id without a control takes up no
  // room.
  int right = client.Width() - margin;
  for (UINT id : layout.buttonsFromRight)
    if (CWnd* button = popUp.GetDlgItem(static_cast<int>(id))) {
      const int width = id == layout.wideButton ? 110 : 80;
      right -= width;
      button->SetWindowPos(nullptr, right, top, width, buttonHeight, keep);
      right -= margin;
    }
}
