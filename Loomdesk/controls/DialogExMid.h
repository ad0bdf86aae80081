// The dialog bases of the program: remembered placement in the per-user
// "DlgPosSave.ini", per-user control values, the focus order of
// "TabStop.xml", Escape swallowed, and a client area that scrolls when the
// window is smaller than its content.
#pragma once

#include <vector>

#include "BCGPDialog.h"
#include "Controls.h"
#include "Dialog.h"

// On the library's dialog, so that a dialog of the program can also live in a pop-up.
class CDialogExMid : public CBCGPDialog {
  DECLARE_DYNAMIC(CDialogExMid)

 public:
  explicit CDialogExMid(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CDialogExMid() override;

  // The file in which the placement is kept under m_strPosName, and whether
  // it is kept (and restored) at all.
  void SetPosIniFile(const CString& strIniPath, BOOL bKeepPos);
  // Also keep and restore the window size (SizeCX, SizeCY).
  void SetSaveSize(BOOL bSaveSize) { m_bSaveSize = bSaveSize; }
  // Moves the window to the stored position (and size), clamped to the work
  // area; FALSE when nothing is stored for the section.
  BOOL RestoreWindowPlacement();
  // Writes the placement when a file and a section are set and the position
  // is kept: the rectangle when the window is neither minimised nor
  // maximised, and the two state flags.
  void SaveWindowPlacement();

  // Registers a control whose value is remembered per user (dialog template
  // id, control id, control kind) and applies the stored value, or the
  // default when none is stored (creating the entry). 1; 0 for id 0 or a
  // missing control.
  int RegisterCtrlDefValue(UINT nCtrlID, const CString& strDefault = CString());
  // Writes the current value of every registered control into the per-user list.
  void SaveCtrlDefValues();

  // Registers a child in the row-and-column layout that OnSize applies: rows
  // from the top, columns from the left, each control after its gap; a width
  // or height of -1 takes the rest of the row or of the page. Fixed sizes are
  // multiplied by the scales. The seventh value is kept for callers and unused.
  void AddResizeCtrl(CWnd* pWnd, int nRow, int nCol, int nWidth, int nHeight, int nGap, int nReserved = 0,
                     double dScaleX = 1.0, double dScaleY = 1.0);
  // Places the registered children in the client area now.
  void LayoutResizeCtrls();

  // Stores the rectangle before a shown normal window is hidden.
  BOOL ShowWindow(int nCmdShow) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The size of the scrollable content (the template's client size unless set)
  // and the current scroll offset.
  void SetDisplaySize(int cx, int cy);
  CSize GetDisplaySize() const { return m_sizeContent; }
  CPoint GetScrollPosition() const { return m_ptScroll; }
  void ScrollTo(CPoint pt);

  CString m_strPosName;           // the section in DlgPosSave.ini; none when empty
  BOOL m_bKeepCtrlValues = TRUE;  // OnDestroy saves the registered controls
  BOOL m_bDragByClient = TRUE;    // a top-level dialog moves when dragged by its client area

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg LRESULT OnGetDefId(WPARAM, LPARAM);

  CString m_strPosIniPath;
  BOOL m_bKeepPos = FALSE;
  BOOL m_bSaveSize = FALSE;

 private:
  struct RegisteredCtrl {
    UINT id;
    CString kind;
  };
  void UpdateScrollBars();
  static int ScrollStep(UINT code, UINT pos, int current, int page, int limit);

  struct ResizeCtrl {
    HWND hwnd;
    int row, col, cx, cy, gap;
    double scaleX, scaleY;
  };
  std::vector<RegisteredCtrl> m_ctrlDefs;
  std::vector<ResizeCtrl> m_resizeCtrls;
  CSize m_sizeContent{0, 0};
  CPoint m_ptScroll{0, 0};
  CScrollBar m_vScroll;
  CScrollBar m_hScroll;
  bool m_bInLayout = false;
  bool m_bDragging = false;  // moved by this class (the window system could not)
  CPoint m_ptDragCursor;     // screen point of the press
  CPoint m_ptDragWindow;     // window position at the press
};

// Small resizable pop-ups; the search pop-up sets all three flags.
class CDialogMiniResizeMid : public CDialogExMid {
  DECLARE_DYNAMIC(CDialogMiniResizeMid)

 public:
  explicit CDialogMiniResizeMid(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialogExMid(nIDTemplate, pParent) {}
  BOOL m_bFlag1 = FALSE;
  BOOL m_bFlag2 = TRUE;
  BOOL m_bFlag3 = TRUE;
};

// A dialog whose client area scrolls over content of SetDisplaySize.
class CDialogScrollMid : public CDialogExMid {
  DECLARE_DYNAMIC(CDialogScrollMid)

 public:
  explicit CDialogScrollMid(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialogExMid(nIDTemplate, pParent) {}
};
