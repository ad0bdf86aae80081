// 称重: asks for one weight in kilograms. The opener may hand it a starting
// value and reads the confirmed one back; a scale reading sent to it while it
// is open (UM_SCALE_VALUE) fills its edit. It checks nothing itself.
#pragma once

#include <functional>

#include "DialogExMid.h"
#include "EditDoubleNum.h"

inline constexpr UINT IDC_INPUT_WEIGHT_EDIT = 4013;

class CDlgInputWeight : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgInputWeight)

 public:
  static constexpr UINT IDD = 1160;
  explicit CDlgInputWeight(CWnd* pParent = nullptr);

  double GetWeight() const { return m_fWeight; }
  // Empty or non-numeric text reads 0.
  static double ReadWeight(const CString& text);

  double m_fWeight = 0.0;
  // Called once the window exists (the opener lends it the scale then).
  std::function<void()> m_fnOnShown;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  afx_msg LRESULT OnScaleValue(WPARAM wParam, LPARAM lParam);

 private:
  CEditDoubleNum m_edit;
};
