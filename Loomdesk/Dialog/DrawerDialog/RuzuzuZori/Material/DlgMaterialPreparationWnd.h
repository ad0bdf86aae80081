// 物料准备 for the orders ticked in the order search: a modal window around the
// material-preparation page.
#pragma once

#include <vector>

#include "DialogExMid.h"

class CDlgMaterialPreparationWnd : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgMaterialPreparationWnd)

 public:
  enum { IDD = 1305 };
  explicit CDlgMaterialPreparationWnd(CWnd* pParent = nullptr);

  std::vector<CString> m_vecOrders;  // set by the opener before DoModal

 protected:
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnMaterialOrderQueried(WPARAM wParam, LPARAM lParam);
};
