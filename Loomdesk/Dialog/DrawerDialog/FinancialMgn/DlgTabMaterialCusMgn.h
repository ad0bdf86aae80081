// 原料客户管理 (function 237): the yarn customers (原料客户, 纱线客户) added, edited, voided and restored.
#pragma once

#include "PartnerMgnFrame.h"

class CDlgTabMaterialCusMgn : public CPartnerMgnFrame {
  DECLARE_DYNAMIC(CDlgTabMaterialCusMgn)

 public:
  enum { IDD = 1315 };
  explicit CDlgTabMaterialCusMgn(CWnd* pParent = nullptr);
};
