// Pictures taken into group 0 of a picture panel, at most five: chosen in the file dialog (each
// name at most 100 characters, each file under 30 MiB, a JPEG copy made in the page's folder)
// or pasted from the clipboard (picture files as chosen ones, a bitmap saved as a JPEG). The pages
// with a picture panel (order entry, colour numbers, accessories) share it.
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

#include "CString.h"

class CDlgPic;
class CMenu;
class CWnd;
namespace Gdiplus {
class Image;
}

inline constexpr int kPicturePanelLimit = 5;
// The pop-ups' picture menu (添加, 粘贴, 删除) and its commands.
inline constexpr UINT IDR_PICTURE_PANEL_MENU = 998;
inline constexpr UINT ID_PICTURE_PANEL_ADD = 33271;
inline constexpr UINT ID_PICTURE_PANEL_PASTE = 33165;
inline constexpr UINT ID_PICTURE_PANEL_DELETE = 33268;

// What the clipboard offered at the last right-click on the panel.
struct PictureClipboard {
  PictureClipboard();
  ~PictureClipboard();
  PictureClipboard(const PictureClipboard&) = delete;
  PictureClipboard& operator=(const PictureClipboard&) = delete;

  int kind = 2;  // 0 picture files, 1 a bitmap, 2 nothing
  std::vector<CString> files;
  std::unique_ptr<Gdiplus::Image> image;
};

// ".bmp", ".dib", ".jpg", ".jpeg", ".jpe", ".jfif", ".gif", ".tif", ".tiff", ".png", ".ico".
const std::set<CString>& PictureExtensions();

// A file list on the clipboard gives its picture files (kind 0 when there is one; a list without
// pictures gives 2 even with a bitmap beside it); else a bitmap that makes an image gives kind 1.
void ReadPictureClipboard(PictureClipboard& clipboard);

// The file dialog "添加图片" (several files); the choice goes to AddPictureFiles.
void ChoosePictureFiles(CWnd* parent, CDlgPic& panel, const CString& folder);
// A name over 100 characters refuses the whole choice ("有文件名长度超过100，添加失败！"); a file
// of 30 MiB or more, or one whose size cannot be read, ends it ("<path> 图片文件过大，添加失败！")
// with nothing added. Otherwise each file's JPEG copy is written into the folder (made first)
// under its own name, and the copies go to group 0 while it holds fewer than five.
void AddPictureFiles(CWnd* parent, CDlgPic& panel, const std::vector<CString>& paths, const CString& folder);
// The name a bitmap pasted at that moment takes: "ZYR-" and the local year, month, day, hour,
// minute, second and millisecond without leading zeros, then ".jpg".
CString PastedPictureName(std::chrono::system_clock::time_point when);
// Kind 1: the bitmap saved as PastedPictureName() in the paste folder ("粘贴生成文件失败!" when it
// cannot be) and added. Picture files from the clipboard pass AddPictureFiles (the checks and the
// JPEG copy in the picture folder) as chosen files do. The clipboard's file list is emptied.
void PastePictures(CWnd* parent, CDlgPic& panel, PictureClipboard& clipboard, const CString& pasteFolder,
                   const CString& pictureFolder);

// A pop-up's panel over its place holder (hidden): group 0, thumbnails five by five, the
// placeholder picture "运行库\订单模块\res\addPic.png". FALSE when it cannot be made.
BOOL CreatePopUpPicturePanel(CDlgPic& panel, CWnd* parent, UINT placeId);
// The files of group 0, in panel order.
std::vector<CString> PanelPictureFiles(const CDlgPic& panel);
// The picture menu a right-click at the screen point opens; FALSE off the thumbnails and the
// preview. selected becomes the thumbnail's index (-1 past the last picture) or the preview's
// selection; 删除 is greyed without one, 粘贴 when the clipboard holds no picture.
BOOL PreparePanelPictureMenu(CDlgPic& panel, PictureClipboard& clipboard, CMenu& menu, CPoint point, int& selected);
// Shows the menu's first sub-menu at the point for the owner.
void TrackPanelPictureMenu(CWnd* owner, CMenu& menu, CPoint point);
// An entry pop-up's layout: the grid at the left growing with the height (gridWidth from the
// client width), the panel beside it growing both ways, the check box at the bottom left and the
// buttons from the bottom right leftwards (the wide one 110, the others 80).
struct PicturePopUpLayout {
  CWnd* grid;
  CDlgPic* panel;
  UINT checkBox;
  int checkBoxWidth;
  std::initializer_list<UINT> buttonsFromRight;
  UINT wideButton;
};
void LayOutPicturePopUp(CWnd& popUp, const PicturePopUpLayout& layout, int gridWidth);
