// 生产库存预警 (template 1056): per colour number the yarn in stock against the yarn the orders in
// production are still expected to use, and the shortfall; with the three factory settings of
// the report (warning weight, how usage is counted, 订单生产不够用). Opened modally by the yarn
// stock list (OpenYarnStockWarn).
#pragma once

#include <memory>

#include "BCGPControls.h"
#include "EditDoubleNum.h"
#include "GlobalSettingKeys.h"
#include "GridPage.h"

class CDlgBCGGrid;

inline constexpr UINT IDC_WARN_BY_TRANS = 4200;
inline constexpr UINT IDC_WARN_BY_ISSUE = 4201;
inline constexpr UINT IDC_WARN_WEIGHT_LABEL = 4198;
inline constexpr UINT IDC_WARN_WEIGHT = 4199;
inline constexpr UINT IDC_WARN_REQUERY = 4207;
inline constexpr UINT IDC_WARN_ORDER_SHORT = 4228;

inline constexpr const auto& kWarnWeightSetting = globalkey::ProductionStockWarnWeight;
inline constexpr const auto& kWarnUsageSetting = globalkey::YarnUsageCalculation;
inline constexpr const auto& kWarnOrderShortSetting = globalkey::OrderProductionShort;

class CDlgYarnStockWarn : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgYarnStockWarn)

 public:
  enum { IDD = 1056 };
  explicit CDlgYarnStockWarn(CWnd* pParent = nullptr);
  ~CDlgYarnStockWarn() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The report again: every row replaced.
  void QueryWarnings();

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  int GetUsageKind() const { return m_nUsageKind; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnClose();
  afx_msg void OnUsageKindChanged();
  afx_msg void OnRequery();
  afx_msg void OnOrderShortChanged();

 private:
  void CreateGrid();
  void Layout() override;
  // The setting written; a refusal tipped in red. TRUE when the service took it.
  BOOL WriteSetting(const CString& name, const CString& value);
  CString WeightText() const;

  CEditDoubleNum m_editWeight;
  CBCGPButton m_checkOrderShort;
  int m_nUsageKind = 0;
  std::unique_ptr<CDlgBCGGrid> m_pGrid;
};

// Runs 生产库存预警 modally with no parent, as the yarn stock list's 生产库存预警 (3195) does.
INT_PTR OpenYarnStockWarn();
