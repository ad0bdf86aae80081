// 修改工价: the new piece rate of the chosen statement rows; in count mode the same dialog asks for
// a reported piece count (报单数).
#pragma once

#include "BCGPControls.h"
#include "DialogExMid.h"
#include "EditDoubleNum.h"

class CDlgModifyGj : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgModifyGj)

 public:
  enum { IDD = 1091 };
  static constexpr UINT IDC_GJ_VALUE = 2224;
  static constexpr UINT IDC_GJ_QUESTION = 3006;
  static constexpr UINT IDC_GJ_LABEL = 4611;
  static constexpr int kRateMode = 0;
  static constexpr int kCountMode = 1;

  explicit CDlgModifyGj(CWnd* pParent = nullptr);
  ~CDlgModifyGj() override;

  CString m_strValue;  // result on IDOK: the text as typed, possibly empty
  int m_nMode = kRateMode;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBnClickedOk();

 private:
  CEditDoubleNum m_valueEdit;
  CBCGPStatic m_question;
  CBCGPStatic m_label;
};
