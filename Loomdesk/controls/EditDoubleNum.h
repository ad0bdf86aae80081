// The numeric edit for real numbers and the spin button bound to an edit.
#pragma once

#include "Controls.h"
#include "ControlsEx.h"

class CEditDoubleNum : public CEdit {
  DECLARE_DYNAMIC(CEditDoubleNum)

 public:
  void SetLimits(int nMaxLength, int nDecimals) {
    m_nMaxLength = nMaxLength;
    m_nDecimals = nDecimals;
  }
  // Whether a text may stand in the edit: the length, the digits behind the
  // point, no "." without decimals, none at the start and no second one.
  // "+" and "-" pass anywhere, so the text need not parse as a number.
  BOOL IsAcceptable(const CString& text) const;

  int m_nMaxLength = 40;
  int m_nDecimals = 2;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
};

class CSpinBuddyBtn : public CSpinButtonCtrl {
  DECLARE_DYNAMIC(CSpinBuddyBtn)

 public:
  // Only a lower below the upper changes the range.
  void SetRange32(int nLower, int nUpper) {
    if (nLower < nUpper) CSpinButtonCtrl::SetRange32(nLower, nUpper);
  }
};
