// 供应商管理 (function 235): the suppliers (纱线厂家, 辅料厂家) added, edited, voided and restored.
#pragma once

#include "PartnerMgnFrame.h"

class CDlgTabSupplierMgn : public CPartnerMgnFrame {
  DECLARE_DYNAMIC(CDlgTabSupplierMgn)

 public:
  enum { IDD = 4560 };
  explicit CDlgTabSupplierMgn(CWnd* pParent = nullptr);
};
