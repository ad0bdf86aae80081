// A cell that opens a dialog in a pop-up window under itself: the dialog
// class (by runtime class) and template id are given to the cell; the dialog
// hands its result back through its link to the cell (ClosePopupDlg).
#pragma once

#include <memory>

#include "BCGPDialog.h"
#include "BCGPGridItem.h"

class CBCGPDlgPopupMenu;
class CBCGPGridPopupDlgItem;

// A frameless topmost window that closes on a click outside it; one is open
// at a time.
class CBCGPPopupMenu : public CWnd {
 public:
  CBCGPPopupMenu();
  ~CBCGPPopupMenu() override;
  // Shows the pop-up with its top-left corner (top-right when right
  // aligned) at the screen point; above the point when it does not fit below,
  // and always within the free area of the screen.
  virtual BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
  // Closes and destroys the window; the object deletes itself once the event loop is back.
  void CloseMenu();
  static CBCGPPopupMenu* GetActiveMenu();
  void SetRightAlign(BOOL bRightAlign = TRUE) { m_bRightAlign = bRightAlign; }
  BOOL IsRightAlign() const { return m_bRightAlign; }

 protected:
  DECLARE_MESSAGE_MAP()
  // WM_CLOSE cancels the pop-up as a click outside would.
  afx_msg void OnClose();
  // The size the contents need (the pop-up is made this big).
  virtual CSize GetContentsSize() const { return CSize(100, 100); }
  // Makes what the pop-up shows inside its window.
  virtual BOOL CreateContents() { return TRUE; }
  // The screen left less room than the contents need: they take the client area there is.
  virtual void FitContents(CSize client) { (void)client; }
  // A click outside or Escape: the default just closes.
  virtual void OnCancelPopup() { CloseMenu(); }

 private:
  BOOL m_bRightAlign = FALSE;
  bool m_bClosing = false;
  struct Watch;
  std::unique_ptr<Watch> m_pWatch;
};

// The pop-up that holds a dialog made from its runtime class.
class CBCGPDlgPopupMenu : public CBCGPPopupMenu {
 public:
  // The dialog object is made here (its window by Create).
  CBCGPDlgPopupMenu(CBCGPGridPopupDlgItem* pParentItem, CRuntimeClass* pDlgClass, UINT nIDTemplate);
  // For an edit or any other opener: a dialog object made by the caller.
  CBCGPDlgPopupMenu(std::unique_ptr<CBCGPDialog> pDlg, UINT nIDTemplate);
  ~CBCGPDlgPopupMenu() override;
  BOOL IsResizable() const { return m_bResize; }
  CBCGPDialog* GetDialog() const { return m_pDlg.get(); }
  // The user may resize the pop-up, not below the size.
  void EnableResize(CSize sizeMinResize);

 protected:
  CSize GetContentsSize() const override;
  BOOL CreateContents() override;
  void FitContents(CSize client) override;
  void OnCancelPopup() override;

 private:
  friend class CBCGPGridPopupDlgItem;
  CBCGPGridPopupDlgItem* m_pParentItem;  // not owned; cleared when the item goes first
  std::unique_ptr<CBCGPDialog> m_pDlg;
  UINT m_nIDTemplate;
  BOOL m_bResize = FALSE;
  CSize m_sizeMinResize;
};

class CBCGPGridPopupDlgItem : public CBCGPGridItem {
  DECLARE_DYNCREATE(CBCGPGridPopupDlgItem)

 public:
  // nResize: 0 a fixed pop-up, otherwise resizable with the minimum size
  // (low word, high word). bRightAlign: the pop-up's right edge at the cell's.
  CBCGPGridPopupDlgItem(const CString& strValue, CRuntimeClass* pDlgClass, UINT nIDTemplate, int nResize = 0,
                        BOOL bRightAlign = FALSE);
  ~CBCGPGridPopupDlgItem() override;

  // Opens the pop-up under the cell; TRUE when it opened. A second call while
  // it is open closes it without a value.
  virtual BOOL CreatePopupDlg(CRect rectButton);
  // The dialog is made but not shown yet: a chance to set it up.
  virtual void OnBeforeShowPopupDlg(CBCGPDialog* pDlg);
  // The dialog's result: with bOK the text becomes the value (a changed value
  // tells the owner), then the pop-up closes.
  virtual void ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData);

  CBCGPDialog* GetPopupDlg() const { return m_pPopupDlg; }
  CBCGPDlgPopupMenu* GetPopupMenu() const { return m_pPopupMenu; }
  BOOL IsPopupDlgOpen() const { return m_pPopupDlg != nullptr ? TRUE : FALSE; }
  CRuntimeClass* GetDlgClass() const { return m_pDlgClass; }

  void OnClickButton(CPoint point) override;
  BOOL HasButton() const override { return TRUE; }

 protected:
  CBCGPGridPopupDlgItem();
  // Added to the pop-up's place under the cell (screen pixels).
  virtual CPoint GetPopupOffset() const { return CPoint(0, 0); }

  CRuntimeClass* m_pDlgClass = nullptr;  // not owned
  UINT m_nIDTemplate = 0;
  int m_nResize = 0;
  BOOL m_bRightAlign = FALSE;
  CBCGPDialog* m_pPopupDlg = nullptr;         // the open dialog; owned by its pop-up
  CBCGPDlgPopupMenu* m_pPopupMenu = nullptr;  // the open pop-up; deletes itself

 private:
  friend class CBCGPDlgPopupMenu;
  friend class CBCGPGridPopupDlgItemLink;
};
