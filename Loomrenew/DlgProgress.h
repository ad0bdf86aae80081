#pragma once
// The updater's progress window (dialog 130): a borderless top-most tool window that the update
// steps drive with UM_UPDATER_PROGRESS; the keyboard cannot close it.

#include "ControlsEx.h"
#include "Dialog.h"
#include "Gdi.h"
#include "MessageMap.h"

inline constexpr UINT UM_UPDATER_PROGRESS = WM_USER + 10;

class CDlgProgress : public CDialogEx {
  DECLARE_DYNAMIC(CDlgProgress)

 public:
  static constexpr UINT IDD = 130;
  explicit CDlgProgress(CWnd* pParent = nullptr);

  int m_nTotal = 0;
  CProgressCtrl m_progress;  // 1001

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override {}
  void OnCancel() override {}
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg LRESULT OnUpdaterProgress(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CFont m_font;
};

// Borderless, top-most, no taskbar button, 430 x 290 pixels in the middle of the work area.
void PlaceRenewWindow(CWnd& window);
