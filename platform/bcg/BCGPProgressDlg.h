// The library's progress dialog: a small modeless box with a caption, an
// optional header band, a message, an optional progress bar and a cancel
// button. Cancelling only marks the box; its owner reads the mark and
// destroys it.
#pragma once

#include "Dialog.h"

inline constexpr int IDC_BCGP_PROGRESS_MESSAGE = 0xE901;
inline constexpr int IDC_BCGP_PROGRESS_BAR = 0xE902;

struct CBCGPProgressDlgParams {
  CString m_strCaption;
  CString m_strMessage;
  BOOL m_bShowCancel = TRUE;
  BOOL m_bDisableParentWnd = FALSE;
  BOOL m_bShowProgress = FALSE;
  int m_nRangeMin = 0;
  int m_nRangeMax = 100;
  int m_nStep = 1;
  BOOL m_bShowPercentage = FALSE;
  int m_nHeaderHeight = 0;  // pixels of the header band the box paints with OnDrawHeader; 0 for none
};

class CBCGPProgressDlg : public CDialog {
  DECLARE_DYNAMIC(CBCGPProgressDlg)

 public:
  CBCGPProgressDlg() = default;
  ~CBCGPProgressDlg() override;

  // Creates and shows the box without a modal loop, centred over the parent
  // (a top-level box when the parent is null); TRUE on success.
  BOOL Create(const CBCGPProgressDlgParams& params, CWnd* pParentWnd = nullptr);
  // Styles the box as the visual manager draws dialogs (a look only here).
  void EnableVisualManagerStyle(BOOL bEnable = TRUE, BOOL bNCArea = FALSE, const void* pExclude = nullptr);
  // Whether the box moves when dragged by its client area (on by default).
  void EnableDragClientArea(BOOL bEnable = TRUE) { m_bDragClientArea = bEnable; }
  BOOL IsDragClientAreaEnabled() const { return m_bDragClientArea; }
  BOOL IsVisualManagerStyle() const { return m_bVisualManagerStyle; }

  // TRUE once the user pressed cancel or closed the box.
  BOOL IsCancelled() const { return m_bCancelled; }
  const CBCGPProgressDlgParams& GetParams() const { return m_params; }
  void SetMessage(const CString& strMessage);

  // The bar (with m_bShowProgress): its position stays inside the range.
  void SetPos(int nPos);
  void StepIt();
  int GetPos() const { return m_nPos; }

 protected:
  void OnOK() override {}
  void OnCancel() override;
  BOOL OnInitDialog() override;
  // Paints the header band (its rectangle in client coordinates); plain here.
  virtual void OnDrawHeader(CDC* pDC, CRect rect);
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  void ShowPercentage();

  CBCGPProgressDlgParams m_params;
  int m_nPos = 0;
  BOOL m_bCancelled = FALSE;
  BOOL m_bDragClientArea = TRUE;
  BOOL m_bVisualManagerStyle = FALSE;
};
