// CMFCEditBrowseCtrl: an edit with a browse button at its right end, showing
// a text or a picture; pressing it calls OnBrowse.
#pragma once

#include "Controls.h"

class QAction;

class CMFCEditBrowseCtrl : public CEdit {
  DECLARE_DYNAMIC(CMFCEditBrowseCtrl)

 public:
  CMFCEditBrowseCtrl() = default;
  ~CMFCEditBrowseCtrl() override;

  // Turns the button on (with its text) or off; the window must exist.
  void EnableBrowseButton(BOOL bEnable = TRUE, LPCTSTR szLabel = u"...");
  BOOL IsBrowseButtonEnabled() const { return m_pBrowse != nullptr; }
  // The button's picture; the control deletes it with bAutoDestroy.
  void SetBrowseButtonImage(HBITMAP hBitmap, BOOL bAutoDestroy = TRUE);
  // The button was pressed.
  virtual void OnBrowse() {}
  // Presses the button as a click does.
  void ClickBrowseButton();

 private:
  void ShowImage();
  QAction* m_pBrowse = nullptr;  // owned by the edit's widget
  HBITMAP m_hImage = nullptr;
  BOOL m_bOwnImage = FALSE;
};
