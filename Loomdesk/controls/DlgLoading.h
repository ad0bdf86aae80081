// The loading dialog: a small top-level window with a turning mark, drawn on
// a timer, so that it keeps moving while the UI thread waits on a request.
#pragma once

#include "DialogExMid.h"

inline constexpr UINT IDD_LOADING = 340;

class CDlgLoading : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgLoading)

 public:
  explicit CDlgLoading(CWnd* pParent = nullptr);

  // Shows the dialog without a modal loop (the caller's request runs meanwhile).
  BOOL ShowLoading(CWnd* pParent = nullptr);
  // Runs the dialog modally with the running-modally mark set.
  INT_PTR DoModal() override;
  // Clears the mark and ends the dialog.
  void OnCancel() override;

  int m_nStyle = 1;  // 1: the first picture, otherwise the second
  BOOL m_bRunModal = FALSE;
  int m_nFrame = 0;  // frames drawn so far

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnClose();
};
