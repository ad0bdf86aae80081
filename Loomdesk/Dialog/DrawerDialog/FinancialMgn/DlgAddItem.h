// 加减款项: one item added to or deducted from a statement (date, name, amount, remark).
#pragma once

#include "BCGPGridItems.h"
#include "DialogExMid.h"
#include "SearchEdits.h"

class CDlgAddItem : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgAddItem)

 public:
  enum { IDD = 1090 };
  static constexpr UINT IDC_ITEM_DATE = 4240;
  static constexpr UINT IDC_ITEM_NAME = 4239;
  static constexpr UINT IDC_ITEM_AMOUNT = 2191;
  static constexpr UINT IDC_ITEM_REMARK = 4238;

  explicit CDlgAddItem(CWnd* pParent = nullptr);
  ~CDlgAddItem() override;

  // The dictionary category of the item names by statement kind: 1 piece-rate, 2 shipping, any
  // other value material.
  static CString ItemCategory(int kind);
  // An amount as typed, written "%.2f" (leading number only; no number gives "0.00").
  static CString AmountText(const CString& typed);

  int m_nKind = 0;    // input
  CString m_strDate;  // results on IDOK
  CString m_strItemName;
  CString m_strAmount;
  CString m_strRemark;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBnClickedOk();

 private:
  CBCGPDateTimeCtrl m_dateCtrl;
  CDataDicEdit m_nameEdit;
  CEdit m_amountEdit;
  CRichEditCtrl m_remarkEdit;
};
