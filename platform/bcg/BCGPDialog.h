// The library's dialog base: a CDialogEx that can also live in a pop-up,
// talking to whoever opened it through a link, and lay its children out by anchors.
#pragma once

#include <memory>

#include "BCGPStaticLayout.h"
#include "Dialog.h"

// How a pop-up dialog talks to whoever opened it.
class CBCGPClosePopupDialogImpl {
 public:
  virtual ~CBCGPClosePopupDialogImpl() = default;
  // The dialog closes with a text (null: none), OK or not, and a value of its own.
  virtual void OnClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) = 0;
  // The dialog's window is gone.
  virtual void OnDestroyPopupDlg() = 0;
  // The area the pop-up belongs to (client coordinates of the window returned).
  virtual CWnd* GetParentArea(CRect& rectParentBtn) = 0;
  virtual void GetPopupDlgText(CString& strText) = 0;
  virtual void SetPopupDlgText(const CString& strText) = 0;
};

// The dialog base of the library: a CDialogEx that can live in a pop-up.
class CBCGPDialog : public CDialogEx {
  DECLARE_DYNAMIC(CBCGPDialog)

 public:
  CBCGPDialog() = default;
  explicit CBCGPDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr) : CDialogEx(nIDTemplate, pParentWnd) {}
  ~CBCGPDialog() override;

  void EnableVisualManagerStyle(BOOL bEnable = TRUE, BOOL bNCArea = FALSE);
  BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }

  // The link to the opener of a pop-up dialog (owned from now on).
  void SetParentPopupLink(CBCGPClosePopupDialogImpl* pLink);
  CBCGPClosePopupDialogImpl* GetParentPopupLink() const { return m_pLink.get(); }
  BOOL IsPopupDlg() const { return m_pLink != nullptr ? TRUE : FALSE; }
  // Hands the result to the opener, which closes the pop-up.
  void ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK = TRUE, DWORD_PTR dwUserData = 0);

  // Turns the anchor layout on (any time, the constructor included) or off (its anchors go).
  void EnableLayout(BOOL bEnable = TRUE);
  BOOL IsLayoutEnabled() const { return m_bLayout; }
  // The anchor layout; null while it is off or before the window exists.
  CBCGPStaticLayout* GetLayout();

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnDestroy();
  // Places the anchored children for the new size.
  afx_msg void OnSize(UINT nType, int cx, int cy);
  // Escape in a pop-up closes it without a value.
  void OnCancel() override;

 private:
  std::unique_ptr<CBCGPClosePopupDialogImpl> m_pLink;
  BOOL m_bVisualManagerStyle = FALSE;
  BOOL m_bLayout = FALSE;
  std::unique_ptr<CBCGPStaticLayout> m_pLayout;
};
