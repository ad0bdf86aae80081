// The style's pictures: fetched into the style's cache at opening (unless the copy there has the
// listed digest), added from files or the clipboard after the name, size and JPEG steps, deleted
// (sent after a successful save, by the id kept at loading) and uploaded at the save.
#include <glog/logging.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>

#include "AppHelpers.h"
#include "ClipboardHelpers.h"
#include "CommonDialogs.h"
#include "DlgStyleMgnDetail.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "ImageGdiplus.h"
#include "ImageHelpers.h"
#include "MD5.h"
#include "Menu.h"
#include "StyleDetailRules.h"
#include "StylePictureTransfer.h"

namespace {

// The limit counts everything in the panel's group, including pictures loaded from the service.
constexpr int kPicturesAdded = 5;
constexpr int kJpegBound = 768;

// Cuts off the last character, relying on the module folder path to end in a separator.
CString DataRoot() {
  const CString root = GetModuleFolderPath(CString());
  return root.Left(root.GetLength() - 1);
}

CString PictureMd5(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  return CMD5(in).ToString();
}

// Builds the name from one clock reading, so seconds and milliseconds belong together. An epoch
// count of 1700000000123 ms gives 123 as the last part.
CString PastedName() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int ms =
      static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
  return StylePastedPictureName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                local.tm_sec, ms);
}

}  // namespace

// Creates the panel with group 0, the only group the other picture methods use. If creation fails,
// the panel has no window, which OnContextMenu checks for.
void CDlgStyleMgnDetail::InitPicturePanel() {
  if (!m_dlgPic.Create(IDD_PIC_PANEL, this)) return;
  m_dlgPic.AddGroup(0, CString());
  m_dlgPic.SetAllGroupsOption(0);
  m_dlgPic.SetThumbOption(0, TRUE);
  m_dlgPic.SetThumbSize(5, 5);
  m_dlgPic.SetMode(1, 2);
  m_dlgPic.ShowWindow(SW_SHOW);
  m_dlgPic.MoveWindow(PlaceOf(IDC_STYLE_DETAIL_PICTURES));
  m_dlgPic.SetDefaultPicture(GetModuleFolderPath(u"运行库\\订单模块\\res\\addPic.png"), TRUE);
}

// Brings the listed pictures into the cache folder and notes their paths and service ids in two
// parallel lists. ShowLoadedPictures puts them on the panel afterwards, so it has to run before
// other pictures are added.
void CDlgStyleMgnDetail::LoadPictures() {
  m_loadedPictures.clear();
  m_pictureIds.clear();
  CDBFileInfoList listed;
  if (m_pStyle->ID <= 0 || !listed.RequestStyleFiles(m_pStyle->ID, kFileStylePicture)) return;
  // The style number names the cache folder: it must stay one part of the path.
  const CString folder = StylePictureCacheFolder(DataRoot(), m_pStyle->cStyleNo);
  if (folder.IsEmpty()) {
    LOG(WARNING) << "style " << m_pStyle->cStyleNo.ToUtf8() << ": no picture folder for that number";
    return;
  }
  for (int i = 0; i < listed.GetCount(); ++i) {
    const CDBFileInfoData* file = listed.At(i);
    if (file == nullptr) continue;
    const CString name = GetFileNameFromPath(file->cRelativePath);
    // The name comes from the service and is appended to the cache folder, so one that isn't a
    // plain file name is skipped. Neither list gets an entry for it.
    if (!IsSafePathComponent(name)) {
      LOG(WARNING) << "style picture " << file->cRelativePath.ToUtf8() << " refused";
      continue;
    }
    // The copy in the cache with the listed digest is not fetched again.
    if (!FetchStylePicture(folder.Left(folder.GetLength() - 1), file->cRelativePath, file->cFileMD5))
      LOG(WARNING) << "style picture " << file->cRelativePath.ToUtf8() << " not fetched";
    // Both lists grow together, even when the fetch failed, so that position i means the same
    // picture in each.
    m_loadedPictures.push_back(folder + name);
    m_pictureIds.push_back(file->ID);
  }
}

// Keeps the order of m_loadedPictures, because OnDeletePicture uses a thumbnail's index to find
// its id in m_pictureIds.
void CDlgStyleMgnDetail::ShowLoadedPictures() {
  for (const CString& path : m_loadedPictures) m_dlgPic.AddPicture(0, path);
}

void CDlgStyleMgnDetail::OnAddPictures() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     u"位图文件(*.bmp;*.dib)|*.bmp;*.dib|JPEG(*.jpg;*.jpeg;*.jpe;*.jfif)|*.jpg;*.jpeg;*.jpe;*.jfif|"
                     u"GIF(*.gif)|*.gif|TIFF(*.tif;*.tiff)|*.tif;*.tiff|PNG(*.png)|*.png|ICO(*.ico)|*.ico|"
                     u"所有图片文件|*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png;*.ico||",
                     this);
  dialog.m_ofn.lpstrTitle = u"添加图片";
  // Filter indices start at 1, so 7 preselects the last entry, the one with all picture types.
  dialog.m_ofn.nFilterIndex = 7;
  if (dialog.DoModal() != IDOK) return;
  std::vector<CString> chosen;
  for (POSITION pos = dialog.GetStartPosition(); pos;) chosen.push_back(dialog.GetNextPathName(pos));
  AddPictureFiles(chosen);
}

// The common way in for chosen and pasted pictures: each is converted into the temporary picture
// folder and shown from there. One bad name or size refuses the whole choice, whereas a failed
// conversion skips only that picture.
void CDlgStyleMgnDetail::AddPictureFiles(const std::vector<CString>& paths) {
  // Every name and size is checked before anything is converted.
  if (const CString problem = StylePictureChoiceProblem(paths); !problem.IsEmpty()) {
    ShowColoredTip(problem, kTipRed, kStyleTipSeconds);
    return;
  }
  const CString folder = GetModuleFolderPath(u"用户文件\\订单\\款式库\\tmp\\图片文件\\");
  CreateDirectoryTree(folder);
  for (const CString& path : paths) {
    // With four pictures shown and three chosen, the first that converts fills the fifth place and
    // the rest are left out without a message.
    if (m_dlgPic.GetPictureCount(0) >= kPicturesAdded) break;
    const CString target = folder + GetFileNameFromPath(path);
    // A picture chosen from the temporary folder itself is its own target; removing it here would
    // destroy the source before it is converted.
    if (target != path) {
      std::error_code error;
      std::filesystem::remove(DiskPath(target), error);
    }
    if (!SaveBitmapAsJpegFile(path, target, kJpegBound, TRUE)) {
      LOG(WARNING) << "style picture not converted: " << path.ToUtf8();
      continue;
    }
    // Id 0 marks a picture the service doesn't have yet. It is noted only if the panel took the
    // picture, which keeps ids and thumbnails in step.
    if (m_dlgPic.AddPicture(0, target)) m_pictureIds.push_back(0);
  }
}

// Captures the clipboard when the menu opens and sets the paste kind: 0 for picture files, 1 for a
// bitmap, 2 for nothing usable. OnPastePicture works from this capture, not from the clipboard.
void CDlgStyleMgnDetail::ReadClipboardForPaste() {
  m_nPasteKind = 2;
  m_pendingPaste.clear();
  m_clipboardImage.clear();
  std::list<CString> files;
  // A file list takes precedence: if it holds no picture files the kind stays 2, and a bitmap is
  // not looked for.
  if (GetClipboardFileList(files)) {
    for (const CString& file : files)
      if (IsStylePictureFile(file)) m_pendingPaste.push_back(file);
    if (!m_pendingPaste.empty()) m_nPasteKind = 0;
    return;
  }
  if (GetClipboardBitmap(m_clipboardImage, nullptr, nullptr) && !m_clipboardImage.empty()) m_nPasteKind = 1;
}

// A captured bitmap is first written to a JPEG file, after which both kinds take the same path
// through AddPictureFiles.
void CDlgStyleMgnDetail::OnPastePicture() {
  if (m_nPasteKind == 1) {
    const CString folder = GetModuleFolderPath(u"用户文件\\订单\\temp\\Paste\\");
    const CString path = folder + PastedName();
    const auto image = CreateImageFromBuffer(m_clipboardImage);
    if (MakeSureDirectoryTree(folder) && image && SaveImageAsJpeg(image.get(), path))
      m_pendingPaste.push_back(path);
    else
      ShowColoredTip(u"粘贴生成文件失败!", kTipRed, 3);
  }
  // The capture is taken over and reset before the pictures are added, so a second paste command
  // without a new menu adds nothing. The explicit clear is needed because a moved-from vector has
  // no guaranteed content.
  const std::vector<CString> pending = std::move(m_pendingPaste);
  m_pendingPaste.clear();
  m_clipboardImage.clear();
  m_nPasteKind = 2;
  if (!pending.empty()) AddPictureFiles(pending);
}

// Removes the picture from the panel and its id from the same position of m_pictureIds. With ids
// 7, 0, 9, deleting index 0 queues 7 for the save and leaves 0, 9.
void CDlgStyleMgnDetail::OnDeletePicture() {
  const int index = m_nSelectedPicture;
  if (index < 0 || index >= m_dlgPic.GetPictureCount(0)) return;
  if (static_cast<std::size_t>(index) < m_pictureIds.size()) {
    // A picture the service holds goes there only when the style is saved.
    if (m_pictureIds[static_cast<std::size_t>(index)] > 0)
      m_deletedPictures.push_back(m_pictureIds[static_cast<std::size_t>(index)]);
    m_pictureIds.erase(m_pictureIds.begin() + index);
  }
  m_dlgPic.RemovePicture(0, index);
  // After the removal the old index would name the following picture, so it is dropped.
  m_nSelectedPicture = -1;
  if (m_dlgPic.GetPictureCount(0) > 0) m_dlgPic.SelectPicture(0, 0);
}

void CDlgStyleMgnDetail::OnContextMenu(CWnd* pWnd, CPoint point) {
  CRect panel;
  if (!m_dlgPic.GetSafeHwnd()) return;
  // The window rectangle and the point of a context menu message are both in screen coordinates,
  // so they compare directly.
  m_dlgPic.GetWindowRect(&panel);
  if (!panel.PtInRect(point)) {
    CDialogExMid::OnContextMenu(pWnd, point);
    return;
  }
  m_nMenuTarget = 0;
  int group = -1;
  int index = -1;
  const BOOL onThumbs = m_dlgPic.GroupFromPoint(point, &group, &index);
  const BOOL onPreview = m_dlgPic.IsPointInPreview(point);
  if (!onThumbs && !onPreview) return;
  // Over a thumbnail place that holds no picture the selection becomes -1, which greys the delete
  // entry. Over the preview the current selection counts.
  if (onThumbs)
    m_nSelectedPicture = index >= m_dlgPic.GetPictureCount(0) ? -1 : index;
  else
    m_nSelectedPicture = m_dlgPic.GetSelectedIndex(0);
  // Has to come before the menu is built, since the paste entry is greyed by the kind found here.
  ReadClipboardForPaste();
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_STYLE_ADD, u"添加");
  menu.AppendMenu(MF_STRING | (m_nPasteKind == 2 ? MF_GRAYED : 0), ID_STYLE_PASTE, u"粘贴");
  menu.AppendMenu(MF_STRING | (m_nSelectedPicture < 0 ? MF_GRAYED : 0), ID_STYLE_DELETE_PICTURE, u"删除");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}

// A press on the preview opens the file dialog only while there are no pictures.
LRESULT CDlgStyleMgnDetail::OnPreviewPressed(WPARAM, LPARAM) {
  if (m_dlgPic.GetPictureCount(0) == 0) OnAddPictures();
  return 0;
}

// Goes through every picture on the panel, including those loaded from the service; the digest
// test skips the ones the service already holds. The first failed upload ends it with FALSE.
BOOL CDlgStyleMgnDetail::UploadPictures() {
  CStringList paths;
  m_dlgPic.GetPictureFiles(0, paths);
  if (paths.IsEmpty()) return TRUE;
  // Checked only once there are pictures, so a style without any passes whatever its number is.
  if (!IsSafePathComponent(m_pStyle->cStyleNo)) return FALSE;
  m_serviceFiles.RequestStyleFiles(m_pStyle->ID, kFileStylePicture);
  for (POSITION pos = paths.GetHeadPosition(); pos;) {
    const CString path = paths.GetNext(pos);
    if (!NeedsUpload(PictureMd5(path))) continue;
    if (!UploadStylePicture(m_pStyle->cStyleNo, path, GetFileNameFromPath(path))) return FALSE;
  }
  return TRUE;
}
