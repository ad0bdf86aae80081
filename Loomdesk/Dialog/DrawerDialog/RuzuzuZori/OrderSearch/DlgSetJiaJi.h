// 设置加急 (dialog 1038): the urgency level and note the order search sends with the urgent
// request for its selected orders. The dialog itself sends nothing.
#pragma once

#include "ControlsEx.h"
#include "DialogExMid.h"
#include "PinYinComboBox.h"

inline constexpr UINT IDC_JIAJI_LEVEL = 4165;
inline constexpr UINT IDC_JIAJI_MEMO = 4166;

class CDlgSetJiaJi : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetJiaJi)

 public:
  static constexpr UINT IDD = 1038;
  explicit CDlgSetJiaJi(CWnd* pParent = nullptr);
  ~CDlgSetJiaJi() override;

  int m_nJiaJi = 1;        // 1 急, 2 加急, 3 特急
  CString m_strJiaJiMemo;  // trimmed; may be empty
  CComboBox m_comboLevel;
  CZYRPinYinComboBox m_editMemo;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
};
