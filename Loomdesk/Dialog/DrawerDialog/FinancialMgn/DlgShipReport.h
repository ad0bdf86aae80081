// 发货结算单 (function 223): an order issuer's shipped and returned lines over a date range; the
// ticked lines, with add/deduct items, become a shipping statement on the service, which the page
// then offers to print.
#pragma once

#include <memory>
#include <vector>

#include "BCGPControls.h"
#include "BCGPGridItems.h"
#include "DBSalary.h"
#include "Decimal.h"
#include "EditMyPop.h"
#include "GridRowCell.h"
#include "StatementItem.h"
#include "StatementPage.h"

class CDlgBCGGrid;
class CDBQuerySettleFHDataList;

// One row per line, keyed 0, 1, 2 ...: a return (a "TH" document, case counting) shows its amount
// negative. The rows take the lines' texts, made side by side.
GridTableMap ShipStatementRows(CDBQuerySettleFHDataList& lines);

struct ShipTotals {
  int pieces = 0;
  Decimal amount{0, Decimal::kMoneyPlaces};
  Decimal statement{0, Decimal::kMoneyPlaces};
};
// Pieces and amount of the ticked rows (returns lower the amount), the statement with the items.
ShipTotals SumShipRows(const GridTableMap& ticked, const std::vector<StatementItem>& items);

class CDlgShipReport : public CStatementPage {
  DECLARE_DYNAMIC(CDlgShipReport)

 public:
  enum { IDD = 4075 };
  static constexpr UINT IDC_SHIP_ISSUER = 3578;
  static constexpr UINT IDC_SHIP_PREVIEW = 4312;
  static constexpr UINT IDC_SHIP_AMOUNT = 4250;
  static constexpr int kPriceChangeRight = 135;

  explicit CDlgShipReport(CWnd* pParent = nullptr);
  ~CDlgShipReport() override;

  void QueryStatement(BOOL fromIssuerChange) override;
  void UpdateTotals() override;
  void ResetAfterGenerate() override;
  void PrintStatement(BOOL preview) override;

  CString m_strIssuerCode;
  CEditMyPop m_editIssuer;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  void OnChangeRates() override;
  void OnGenerate() override;
  void Layout() override;
  afx_msg LRESULT OnIssuerPicked(WPARAM wParam, LPARAM lParam);

 private:
  void SetupIssuerPicker();
  void SetupRecordGrid();
  void SetupItemGrid();
  void ShowTotals(const ShipTotals& totals);
};
