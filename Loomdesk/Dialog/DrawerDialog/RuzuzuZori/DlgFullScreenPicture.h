// A picture over the whole screen, zoomed to fit, without a frame: Escape or a click closes it.
#pragma once

#include <memory>

#include "DialogExMid.h"
#include "ImageDib.h"
#include "ViewCtrl.h"

class CDlgFullScreenPicture : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgFullScreenPicture)

 public:
  static constexpr UINT IDD = 1262;
  static constexpr UINT IDC_VIEW = 3;

  // The picture file; nothing is shown when it cannot be read.
  CDlgFullScreenPicture(const CString& path, CWnd* pParent = nullptr);
  ~CDlgFullScreenPicture() override;

  const CDib* Shown() const { return m_view.m_pDib; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  CString m_strPath;
  std::unique_ptr<CDib> m_dib;
  CViewCtrl m_view;
};
