// The library's progress dialog: a small modeless box with a caption, a
// message and a cancel button. Cancelling only marks the box; its owner
// reads the mark and destroys it.
#pragma once

#include "Dialog.h"

inline constexpr int IDC_BCGP_PROGRESS_MESSAGE = 0xE901;

struct CBCGPProgressDlgParams {
  CString m_strCaption;
  CString m_strMessage;
  BOOL m_bShowCancel = TRUE;
  BOOL m_bDisableParentWnd = FALSE;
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

 protected:
  void OnOK() override {}
  void OnCancel() override;
  BOOL OnInitDialog() override;

 private:
  CBCGPProgressDlgParams m_params;
  BOOL m_bCancelled = FALSE;
  BOOL m_bDragClientArea = TRUE;
  BOOL m_bVisualManagerStyle = FALSE;
};
