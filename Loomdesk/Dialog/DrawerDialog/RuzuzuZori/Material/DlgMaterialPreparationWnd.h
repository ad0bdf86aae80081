// 物料准备 for the orders ticked in the order search: a modal window around the
// material-preparation page.
#pragma once

#include <memory>
#include <vector>

#include "GridPage.h"

class CDlgMaterialPreparation;

class CDlgMaterialPreparationWnd : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgMaterialPreparationWnd)

 public:
  enum { IDD = 1305 };
  explicit CDlgMaterialPreparationWnd(CWnd* pParent = nullptr);
  ~CDlgMaterialPreparationWnd() override;

  std::vector<CString> m_vecOrders;  // set by the opener before DoModal

  CDlgMaterialPreparation* GetPage() const { return m_pMaterialPage.get(); }

 protected:
  BOOL OnInitDialog() override;

  DECLARE_MESSAGE_MAP()
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg LRESULT OnMaterialOrderQueried(WPARAM wParam, LPARAM lParam);

 private:
  void Layout() override;

  std::unique_ptr<CDlgMaterialPreparation> m_pMaterialPage;
};
