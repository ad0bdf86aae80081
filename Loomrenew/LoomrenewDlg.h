#pragma once
// Dialog 102 of the updater: the hidden main window of the process, and the modal box that
// offers an upgrade (OK and Cancel drawn by the box itself).

#include "Dialog.h"
#include "Gdi.h"
#include "MessageMap.h"

class CLoomrenewDlg : public CDialogEx {
  DECLARE_DYNAMIC(CLoomrenewDlg)

 public:
  static constexpr UINT IDD = 102;
  explicit CLoomrenewDlg(CWnd* pParent = nullptr);

  CString m_strText;  // label 1000

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
};
