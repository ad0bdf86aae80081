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

  // After IDOK: the rate per piece as typed. An empty or non-numeric entry is refused with a
  // tip and the dialog stays open; 0 is a rate.
  double m_fPrice = 0.0;

  // The rate of an entry: digits with at most one "." (blanks around it ignored); false for
  // anything else, the empty text included.
  static bool ReadRate(const CString& text, double& rate);

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBnClickedOk();

 private:
  CEditDoubleNum m_rateEdit;
};
