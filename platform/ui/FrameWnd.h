// The main window of a program and its bars: a frame window that lays out a
// toolbar on top, a status bar at the bottom, a docking pane on the left
// (which can hide itself to a strip) and one view in the rest; a menu bar
// that may stay hidden; a toolbar of text, menu and self-drawn buttons; a
// status bar whose panes can hold controls. Qt-free.
#pragma once

#include <memory>
#include <vector>

#include "Menu.h"
#include "Wnd.h"

class CDC;

// Sent to a toolbar's owner after the toolbar went back to the buttons of its
// resource (wParam: the resource id, lParam 0), so the owner can add its own.
extern const UINT BCGM_RESETTOOLBAR;

// Bar styles.
inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;
inline constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;
// Status-bar pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_STRETCH = 0x0800;
// Frame style that appends the document title to the window text.
inline constexpr DWORD FWS_ADDTOTITLE = 0x8000;
// Docking modes.
inline constexpr int DT_SMART = 0x80;

// The program's main window (what a worker thread or a dialog means by "the
// main window"), registered with the window layer; null before one is set.
CWnd* AfxGetMainWnd();
void AfxSetMainWnd(CWnd* pWnd);

namespace loom::ui {
// The command buttons of a toolbar resource, by id (0 is a separator).
void RegisterToolBarTemplate(UINT id, std::vector<UINT> commands);
}  // namespace loom::ui

// ---- toolbar buttons ------------------------------------------------------------------------

class CBCGPToolbarButton {
 public:
  CBCGPToolbarButton() = default;
  CBCGPToolbarButton(UINT uiID, int iImage, LPCTSTR lpszText = nullptr);
  virtual ~CBCGPToolbarButton() = default;
  virtual std::unique_ptr<CBCGPToolbarButton> Clone() const;

  // Width the button needs for its text (and image) with the toolbar's font.
  virtual int Width(CDC& dc) const;
  virtual void OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const;
  BOOL IsSeparator() const { return m_bSeparator; }
  static std::unique_ptr<CBCGPToolbarButton> Separator();

  UINT m_nID = 0;
  int m_iImage = -1;
  CString m_strText;
  BOOL m_bText = TRUE;
  BOOL m_bImage = FALSE;

 protected:
  BOOL m_bSeparator = FALSE;
};

// A button that opens a menu; it keeps its own copy of the menu.
class CBCGPToolbarMenuButton : public CBCGPToolbarButton {
 public:
  CBCGPToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, LPCTSTR lpszText = nullptr);
  std::unique_ptr<CBCGPToolbarButton> Clone() const override;
  void OnDraw(CDC& dc, const CRect& rect, BOOL bHot) const override;
  int Width(CDC& dc) const override;
  // The copy as a new pop-up menu (the caller destroys it).
  HMENU CreatePopupCopy() const;
  const std::vector<loom::ui::MenuTemplateItem>& Items() const { return m_items; }

 private:
  std::vector<loom::ui::MenuTemplateItem> m_items;
};

// The pop-up menu of a toolbar menu button as it is about to open; the frame
// may change its copy first (CBCGPFrameWnd::OnShowPopupMenu).
class CBCGPPopupMenu {
 public:
  explicit CBCGPPopupMenu(HMENU hMenu) : m_hMenu(hMenu) {}
  HMENU GetHMenu() const { return m_hMenu; }
  CMenu* GetMenu() const { return CMenu::FromHandle(m_hMenu); }
  // Pop-up menus here never take the keyboard focus from the frame.
  static void SetForceMenuFocus(BOOL) {}

 private:
  HMENU m_hMenu;
};

// ---- bars -----------------------------------------------------------------------------------

class CBCGPMenuBar : public CWnd {
  DECLARE_DYNAMIC(CBCGPMenuBar)

 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  // A copy of the menu (TRUE when one was given).
  BOOL CreateFromMenu(HMENU hMenu);
  CMenu& Menu() { return m_menu; }

 private:
  CMenu m_menu;
};

class CBCGPToolBar : public CWnd {
  DECLARE_DYNAMIC(CBCGPToolBar)

 public:
  CBCGPToolBar();
  ~CBCGPToolBar() override;

  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID);
  // The buttons of the resource; FALSE when no such resource is registered.
  BOOL LoadToolBar(UINT uiResID);
  UINT GetResourceID() const { return m_nResID; }
  // Every toolbar back to its resource, each owner told by BCGM_RESETTOOLBAR.
  static void ResetAll();
  // Back to the resource's buttons, then BCGM_RESETTOOLBAR to the owner.
  void RestoreOriginalState();
  // Pictures of the buttons (any image resource id); kept for the owner's look.
  BOOL LoadBitmap(UINT uiResID) {
    m_nBitmapID = uiResID;
    return TRUE;
  }
  UINT GetBitmapID() const { return m_nBitmapID; }

  int InsertButton(const CBCGPToolbarButton& button, int iInsertAt = -1);
  int InsertSeparator(int iInsertAt = -1);
  // Replaces every button of the command with a copy; the number replaced.
  int ReplaceButton(UINT uiCmd, const CBCGPToolbarButton& button);
  BOOL RemoveButton(int iIndex);
  void RemoveAllButtons();
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  CBCGPToolbarButton* GetButton(int iIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  int GetRowHeight() const { return kRowHeight; }
  // Runs the button as a click would (a command, or its menu).
  void ClickButton(int iIndex);

  static constexpr int kRowHeight = 30;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);

 private:
  void LayOutButtons() const;
  int HitTest(CPoint point) const;

  UINT m_nResID = 0;
  UINT m_nBitmapID = 0;
  int m_nHot = -1;
  std::vector<std::unique_ptr<CBCGPToolbarButton>> m_buttons;
  mutable std::vector<CRect> m_rects;
};

class CBCGPStatusBar : public CWnd {
  DECLARE_DYNAMIC(CBCGPStatusBar)

 public:
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
  int GetCount() const { return static_cast<int>(m_panes.size()); }
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate = TRUE);
  CString GetPaneText(int nIndex) const;
  int CommandToIndex(UINT nIDFind) const;
  // The pane's rectangle in the bar's client coordinates: narrowed in
  // proportion when the panes are wider than the bar, and the stretching
  // panes widened in proportion when it has room to spare.
  void GetItemRect(int nIndex, LPRECT lpRect) const;

  static constexpr int kHeight = 26;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  // Commands of the controls in the panes go on to the frame.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  struct Pane {
    UINT id = 0;
    UINT style = SBPS_NORMAL;
    int width = 0;
    CString text;
  };
  std::vector<Pane> m_panes;
};

// A pane docked on the left of the frame, with a caption and a pin: unpinned
// it hides itself to a narrow strip and slides out over the view on a click
// of the strip, until it is clicked away.
class CBCGPDockingControlBar : public CWnd {
  DECLARE_DYNAMIC(CBCGPDockingControlBar)

 public:
  virtual BOOL Create(LPCTSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper, UINT nID,
                      DWORD dwStyle, DWORD dwTabbedStyle = 0, DWORD dwControlBarStyle = 0);
  void EnableDocking(DWORD dwAlignment) { m_dwDockAlign = dwAlignment; }
  DWORD GetEnabledAlignment() const { return m_dwDockAlign; }
  // Shows or hides the pane (and the frame lays itself out again).
  void ShowControlBar(BOOL bShow, BOOL bDelay, BOOL bActivate);
  BOOL IsVisible() const { return m_bShown; }
  void SetAutoHideMode(BOOL bMode);
  BOOL IsAutoHideMode() const { return m_bAutoHide; }
  // An auto-hidden pane slid out (TRUE) or back to its strip.
  void Slide(BOOL bOut);
  BOOL IsSlidOut() const { return m_bSlidOut; }
  // The width it takes from the frame: its own width, the strip, or nothing.
  int DockedWidth() const;
  int PaneWidth() const { return m_nWidth; }
  // The area below the caption, for the pane's content.
  CRect GetContentRect() const;

  static constexpr int kCaptionHeight = 24;
  static constexpr int kStripWidth = 24;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Lays out the content; a derived pane moves its child into GetContentRect.
  virtual void AdjustLayout() {}

 private:
  CRect PinRect() const;
  void RelayoutFrame();
  CString m_strCaption;
  DWORD m_dwDockAlign = CBRS_ALIGN_LEFT;
  int m_nWidth = 200;
  BOOL m_bShown = TRUE;
  BOOL m_bAutoHide = FALSE;
  BOOL m_bSlidOut = FALSE;
};

// ---- the frame ------------------------------------------------------------------------------

class CBCGPFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CBCGPFrameWnd)

 public:
  CBCGPFrameWnd();
  ~CBCGPFrameWnd() override;

  // A top-level window of the title; its OnCreate builds the bars.
  BOOL LoadFrame(LPCTSTR lpszTitle, DWORD dwStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN);

  // Where the bars sit (the frame keeps pointers; the owner keeps the bars).
  void EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle; }
  void EnableAutoHideBars(DWORD dwStyle) { m_dwAutoHideStyle = dwStyle; }
  void DockControlBar(CWnd* pBar);
  void SetStatusBar(CBCGPStatusBar* pBar);
  // The view in the rest of the client area.
  void SetActiveView(CWnd* pView);
  CWnd* GetActiveView() const { return m_pView; }
  // The rectangle the view fills, in client coordinates.
  CRect GetViewRect() const;
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // The window text: what OnUpdateFrameTitle makes of it.
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  // Runs the message loop until the frame's window is destroyed.
  void RunMessageLoop();
  // Runs before a menu button's pop-up opens (after its commands' update
  // handlers); FALSE keeps it closed.
  virtual BOOL OnShowPopupMenu(CBCGPPopupMenu* pMenuPopup);

  BOOL PreCreateWindow(CREATESTRUCT& cs) override;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  void PostNcDestroy() override;

  DWORD m_dwDockStyle = 0;
  DWORD m_dwAutoHideStyle = 0;

 private:
  std::vector<CWnd*> m_topBars;
  CBCGPDockingControlBar* m_pLeftPane = nullptr;
  CBCGPStatusBar* m_pStatusBar = nullptr;
  CWnd* m_pView = nullptr;
  void* m_pLoop = nullptr;  // the running message loop, if any
};
