// 发单方管理 (function 215, and kind 1 of the management pop-up): the order issuers added, edited,
// voided and restored, with their login. The default issuer 本厂备货 is neither edited nor voided.
#pragma once

#include "PartnerMgnFrame.h"

class CDlgTabFaDanFangMgn : public CPartnerMgnFrame {
  DECLARE_DYNAMIC(CDlgTabFaDanFangMgn)

 public:
  enum { IDD = 725 };
  explicit CDlgTabFaDanFangMgn(CWnd* pParent = nullptr);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnGridItemChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridTotalsChanged(WPARAM wParam, LPARAM lParam);
};
