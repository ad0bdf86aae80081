// The picture panel: a large preview above numbered groups of thumbnails
// (at most 20 pictures a group), and the picture static that animates GIFs.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Collections.h"
#include "DialogExMid.h"
#include "ImageDib.h"
#include "ImageGif.h"

inline constexpr UINT IDD_PIC_PANEL = 509;
inline constexpr UINT UM_PICTURE_PANEL_CLICK = 5224;  // also UM_PIC_PREVIEW_PRESSED
inline constexpr UINT UM_PIC_PREVIEW_PRESSED = UM_PICTURE_PANEL_CLICK;
inline constexpr int kThumbGroupLimit = 20;

class CDlgPic : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgPic)

 public:
  explicit CDlgPic(CWnd* pParent = nullptr);
  ~CDlgPic() override;

  // FALSE when the group exists already.
  BOOL AddGroup(int nGroup, const CString& strTitle);
  void SetAllGroupsOption(int nOption);
  void SetThumbOption(int nValue, BOOL bApply);
  void SetThumbSize(int cx, int cy);
  void SetMode(int nValue, int nMode);
  int SetDefaultPicture(const CString& strPath, BOOL bApply);
  // 0 when refused: no such group, group full, empty path, already in the
  // group, missing file or not a picture.
  int AddPicture(int nGroup, const CString& strPath);
  void ClearAll();
  void RemovePicture(int nGroup, int nIndex);
  int GetPictureCount(const int& nGroup) const;
  void GetPictureFiles(int nGroup, CStringList& files) const;
  int GetSelectedIndex(int nGroup) const;
  void SelectPicture(int nGroup, int nIndex);
  // The group and thumbnail under a screen point; FALSE when none.
  BOOL GroupFromPoint(const POINT& point, int* pGroup, int* pIndex) const;
  BOOL IsPointInPreview(const POINT& point) const;
  // Shows the placeholder when no group holds a picture; 1 when one does.
  int UpdatePreviewState();
  // The picture of the preview, for the page to edit (rotate); null when
  // nothing is shown. Owned by the panel.
  CDib* GetPreviewDib() { return m_preview.get(); }
  // Saves the preview, as edited, as a new JPEG file of the per-user folder
  // "temp\图片文件\" and makes it the file of that thumbnail of the group
  // the preview belongs to. FALSE when nothing is shown, the index is not
  // the previewed thumbnail's, or the file could not be written.
  BOOL SaveEditedPicture(int nIndex);

  // What the preview shows now ("" for nothing).
  const CString& GetPreviewPath() const { return m_strPreview; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

 private:
  struct Group {
    CString title;
    std::vector<CString> files;
    int selected = -1;
    int option = 0;
    int flag = 0;
  };
  CRect PreviewRect() const;
  CRect ThumbRect(int row, int index) const;
  void ShowPreview(const CString& path);

  std::map<int, Group> m_groups;
  CString m_strDefault;
  CString m_strPreview;
  std::unique_ptr<CDib> m_preview;
  CSize m_thumb{64, 64};
  int m_nValue = 0;
  int m_nMode = 0;
  int m_nThumbOption = 0;
};

// A picture static showing a still picture or an animated GIF, drawn on a
// timer (each frame for its delay x 10 ms, 100 ms below 5).
class CPictureEx : public CStatic {
  DECLARE_DYNAMIC(CPictureEx)

 public:
  CPictureEx();
  ~CPictureEx() override;
  BOOL Load(LPCTSTR path);
  void UnLoad();
  // Starts the animation with more than one frame, else paints the picture.
  BOOL Draw();
  void PrepareClientRect();
  int GetFrameCount() const { return static_cast<int>(m_gif.frames.size()); }
  int GetCurrentFrame() const { return m_nCurrent; }
  static int FrameDelayMs(int storedDelay) { return storedDelay < 5 ? 100 : storedDelay * 10; }

  COLORREF m_clrBackground = RGB(255, 255, 255);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);

 private:
  GifImage m_gif;
  std::unique_ptr<GifCanvas> m_canvas;
  std::unique_ptr<CDib> m_still;
  int m_nCurrent = -1;
  CRect m_rcPaint;
};
