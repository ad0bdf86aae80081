// 修改工价: asks for the new piece rate of chosen send/receive records.
#pragma once

#include "DialogExMid.h"
#include "EditDoubleNum.h"

class CDlgChangGongJia : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgChangGongJia)

 public:
  enum { IDD = 1028 };
  static constexpr int IDC_RATE = 2657;
  explicit CDlgChangGongJia(CWnd* pParent = nullptr);

  // After IDOK: the rate per piece as typed (an empty or non-numeric text gives 0).
  double m_fPrice = 0.0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBnClickedOk();

 private:
  CEditDoubleNum m_rateEdit;
};
