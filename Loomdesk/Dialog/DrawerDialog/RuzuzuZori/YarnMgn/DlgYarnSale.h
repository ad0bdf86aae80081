// 纱线销售 (tab 8 of 物料管理, template 1316): yarn sold out of stock to yarn customers. The twin of
// 原料出入库 with one mode: its routines, with the sale's row of differences (cType "销售", the
// field settings of screen 32, the yarn-customer row, the batch's customer and money columns,
// no colour-number master write in a batch, rights 115 and 116, 销售记录查询 to tab 9).
#pragma once

#include "DlgYarnRKorCK.h"

class CDlgYarnSale : public CDlgYarnRKorCK {
  DECLARE_DYNAMIC(CDlgYarnSale)

 public:
  static constexpr UINT IDD = 1316;
  static const CYarnEntryPageTraits& SaleTraits();

  explicit CDlgYarnSale(CWnd* pParent = nullptr);
  ~CDlgYarnSale() override;

  CJumpGrid* GetInputGrid() const { return GetCurrentInputGrid(); }
  CDlgBCGGrid* GetRecordGrid() const { return GetCurrentRecordGrid(); }
  const std::vector<CString>& GetSavedIds() const { return CDlgYarnRKorCK::GetSavedIds(kStockOut); }
  const GridTableMap& GetPickerRows() const { return CDlgYarnRKorCK::GetPickerRows(kStockOut); }
};
