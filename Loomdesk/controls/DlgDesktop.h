// The tips in front of the main window: a small pop-up alert window with a
// caption, holding the content dialog that shows the text on a background
// chosen by the tip's level.
#pragma once

#include <vector>

#include "DialogExMid.h"

inline constexpr UINT IDD_DESKTOP_TIP = 373;
// Sent to the main window when a tip is clicked, with the tip's two values.
inline constexpr UINT UM_TIP_CLICKED = 0x501;

class CDlgDesktop : public CDialogExMid {
  DECLARE_DYNCREATE(CDlgDesktop)

 public:
  CDlgDesktop();

  CString m_strText;
  COLORREF m_clrText = RGB(0x1B, 0x29, 0x3E);
  int m_nLevel = 0;  // 0 information, 1 notice, other warning
  WPARAM m_wClick = 0;
  LPARAM m_lClick = 0;
  HWND m_hMainWnd = nullptr;

  // Which of the three backgrounds the level selects: 0, 1 or 2.
  int BackgroundIndex() const;
  static COLORREF BackgroundColour(int index);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
};

// The alert window. It deletes itself when it closes (at its auto-close time
// or by a click), like every window that nobody else holds.
class CMFCDesktopAlertMid : public CWnd {
  DECLARE_DYNAMIC(CMFCDesktopAlertMid)

 public:
  CMFCDesktopAlertMid();
  ~CMFCDesktopAlertMid() override;

  // A top-level pop-up at the screen point, owned by pOwner, holding a
  // content dialog of the runtime class created from template nIDDlg.
  // FALSE (no window made; the caller deletes the object) without a dialog
  // class or template.
  BOOL Create(CWnd* pOwner, UINT nIDDlg, HMENU hMenu, CPoint ptPos, CRuntimeClass* pRTIDlgBar);

  void SetAnimationType(int nType) { m_nAnimationType = nType; }
  void SetAnimationSpeed(UINT nSpeed) { m_nAnimationSpeed = nSpeed; }
  void SetTransparency(BYTE nTransparency) { m_nTransparency = nTransparency; }
  void SetAutoCloseTime(int nMs) { m_nAutoCloseMs = nMs; }
  void SetSmallCaption(BOOL bSmall) { m_bSmallCaption = bSmall; }
  void SetSmallCaptionGripper(BOOL bGripper) { m_bGripper = bGripper; }

  int GetAutoCloseTime() const { return m_nAutoCloseMs; }
  BOOL HasSmallCaption() const { return m_bSmallCaption; }
  BYTE GetTransparency() const { return m_nTransparency; }
  CDialog* GetContentDialog() const { return m_pContent.get(); }

  // The alerts on screen, oldest first (for the program's own checks and tests).
  static const std::vector<CMFCDesktopAlertMid*>& OpenAlerts();

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  void PostNcDestroy() override;

 private:
  int CaptionHeight() const { return m_bSmallCaption ? 16 : 24; }
  std::unique_ptr<CDialog> m_pContent;
  int m_nAnimationType = 0;
  UINT m_nAnimationSpeed = 30;
  BYTE m_nTransparency = 255;
  int m_nAutoCloseMs = 3000;
  BOOL m_bSmallCaption = FALSE;
  BOOL m_bGripper = TRUE;
};
