// 修改: one amount, the new unit price of the yarn and accessory pages.
#pragma once

#include "DialogExMid.h"
#include "EditDoubleNum.h"

class CDlgModifyPrice : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgModifyPrice)

 public:
  enum { IDD = 719 };
  static constexpr UINT IDC_PRICE_AMOUNT = 2680;

  explicit CDlgModifyPrice(CWnd* pParent = nullptr);
  ~CDlgModifyPrice() override;

  CString m_strAmount;  // result on IDOK, never empty

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBnClickedOk();

 private:
  CEditDoubleNum m_amountEdit;
};
