// 修改参数: the pop-up that asks for the days of the ticked warning rules.
#pragma once

#include "DialogExMid.h"
#include "EditDoubleNum.h"

inline constexpr UINT IDC_ORDER_CHECK_DAYS = 4482;

class CDlgWevaeOrderCheckChild : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgWevaeOrderCheckChild)

 public:
  enum { IDD = 1167 };
  explicit CDlgWevaeOrderCheckChild(CWnd* pParent = nullptr);

  CString m_strValue;  // the text confirmed
  CEditDoubleNum m_editValue;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
