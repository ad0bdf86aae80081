// 添加场景 (dialog 1074): the name of a new scene, made from the navigation just saved; it also
// ends once the transfers it is told of have finished.
#pragma once

#include "BCGPEdit.h"
#include "DialogExMid.h"
#include "ProgressDialogImplement.h"

class CDlgAddScene : public CDialogExMid, public CProgressDialog_Implement {
  DECLARE_DYNAMIC(CDlgAddScene)

 public:
  static constexpr UINT IDD = 1074;
  static constexpr UINT kTransferFileReport = 5121;  // the transfer library's report to its window

  explicit CDlgAddScene(CWnd* pParent = nullptr);

  int m_nPendingTransfers = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  // wParam a text, lParam four ints; the second non-zero marks a finished transfer.
  afx_msg LRESULT OnTransferReport(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnWaitBoxPoll(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

 private:
  CBCGPEdit m_editName;
};
