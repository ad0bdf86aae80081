// 管理统一界面: a modal dialog that hosts one management page outside the tab strip, so that a user
// in another page can keep the list behind a field. Kind 1: the order issuers (发单方管理).
//
//   CDlgPopUpMgn manage(nullptr);
//   manage.SetPageKind(1);
//   manage.DoModal();
#pragma once

#include <memory>

#include "DialogExMid.h"

class CTabDialog;

class CDlgPopUpMgn : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgPopUpMgn)

 public:
  static constexpr UINT IDD = 1027;

  explicit CDlgPopUpMgn(CWnd* pParent = nullptr);
  ~CDlgPopUpMgn() override;

  // Before DoModal: the kind, its caption; the position is kept under [CDlgTabFaDanFangMgn].
  void SetPageKind(int kind);
  CTabDialog* GetHostedPage() const { return m_pPage.get(); }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  void FitPage();

  int m_nKind = 0;
  CString m_strCaption;
  std::unique_ptr<CTabDialog> m_pPage;
};
