// The home page's visual container control and its container: tips only over
// the income tile's charts, the last press points kept, double clicks, the
// expand request and the combo box's change reported to the owner.
#pragma once

#include "BCGPChart.h"

inline constexpr UINT IDC_NAV_CONTAINER_COMBO = 4116;

class CVisualContainerEx : public CBCGPVisualContainer {
  DECLARE_DYNCREATE(CVisualContainerEx)

 public:
  CVisualContainerEx() = default;
  ~CVisualContainerEx() override;
  // Sends 5245 with the button and the point to the control's owner; FALSE.
  BOOL OnMouseDblClick(int nButton, const CBCGPPoint& pt) override;
};

class CBCGPVisualContainerCtrlEx : public CBCGPVisualContainerCtrl {
  DECLARE_DYNAMIC(CBCGPVisualContainerCtrlEx)

 public:
  CBCGPVisualContainerCtrlEx();
  ~CBCGPVisualContainerCtrlEx() override;

  void OnMouseDown(int nButton, const CBCGPPoint& pt) override;
  void OnMouseDblClick(int nButton, const CBCGPPoint& pt) override;
  // Tips only over an object of the income tile's id.
  BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) override;
  // Sends 5289 with the last right press point to the owner.
  void SendExpandRequest();

  const CBCGPPoint& GetLeftPressPoint() const { return m_ptLeftPress; }
  const CBCGPPoint& GetRightPressPoint() const { return m_ptRightPress; }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnComboSelChange();

 private:
  CBCGPPoint m_ptLeftPress;
  CBCGPPoint m_ptRightPress;
};
