// A frame dialog that hosts one page: the page is created inside the frame
// when the frame opens and keeps its client area. Run modally, or created
// as an ordinary top-level window.
#pragma once

#include <functional>

#include "DialogExMid.h"

inline constexpr UINT IDD_COM_FRAME = 1242;

class CDlgComFrameDoModal : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgComFrameDoModal)

 public:
  explicit CDlgComFrameDoModal(CWnd* pParent = nullptr);

  // The page (a CTabDialog; not owned) and its template, created in OnInitDialog.
  void SetChildDialog(CWnd* pChild, UINT nChildTemplate) {
    m_pChild = pChild;
    m_nChildTemplate = nChildTemplate;
  }
  void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }
  // Called when the user closes the frame, before the base closing.
  std::function<void()> m_fnOnClose;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();

 private:
  void FitChild();
  CWnd* m_pChild = nullptr;  // not owned
  UINT m_nChildTemplate = 0;
  CString m_strTitle;
};
