// 库存详情 (dialog 1048): the document lines behind one stock position of the stock query, run
// modally with the position and the issuer flag set.
#pragma once

#include <memory>

#include "TabDialog.h"

class CDlgBCGGrid;

class CDlgKCSearchDetail : public CTabDialog {
  DECLARE_DYNAMIC(CDlgKCSearchDetail)

 public:
  static constexpr UINT IDD = 1048;

  explicit CDlgKCSearchDetail(CWnd* pParent = nullptr);
  ~CDlgKCSearchDetail() override;

  void CreatePanel();
  void QueryDetail();
  CDlgBCGGrid* GetPanel() const { return m_pPanel.get(); }

  CString cCusCode, cKuanhao, cMainClrName, cMatchClrName, cChiMa, cCangKu;
  int bFDF = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  std::unique_ptr<CDlgBCGGrid> m_pPanel;
};
