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
// negative.
GridTableMap ShipStatementRows(const CDBQuerySettleFHDataList& lines);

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
  static constexpr UINT IDC_SHIP_START = 1610;
  static constexpr UINT IDC_SHIP_END = 1611;
  static constexpr UINT IDC_SHIP_PREVIEW = 4312;
  static constexpr UINT IDC_SHIP_ADD_ITEM = 4120;
  static constexpr UINT IDC_SHIP_DELETE_ITEMS = 4238;
  static constexpr UINT IDC_SHIP_RECORD_FRAME = 3905;
  static constexpr UINT IDC_SHIP_ITEM_FRAME = 3819;
  static constexpr UINT IDC_SHIP_PIECES = 4239;
  static constexpr UINT IDC_SHIP_AMOUNT = 4250;
  static constexpr UINT IDC_SHIP_STATEMENT = 4242;
  static constexpr UINT IDC_SHIP_PAID = 2224;
  static constexpr UINT IDC_SHIP_REMARK = 2225;
  static constexpr UINT IDC_SHIP_MODIFY_PRICE = 4235;
  static constexpr UINT IDC_SHIP_GENERATE = 4236;
  static constexpr UINT IDC_SHIP_RECORDS = 4237;
  static constexpr int kRecordsRight = 59;
  static constexpr int kPriceChangeRight = 135;
  static constexpr int kRecordsFunction = 224;

  explicit CDlgShipReport(CWnd* pParent = nullptr);
  ~CDlgShipReport() override;

  void QueryStatement(BOOL fromIssuerChange) override;
  void UpdateTotals() override;
  void ResetAfterGenerate() override;
  void PrintStatement(BOOL preview) override;

  CString m_strIssuerCode;
  CEditMyPop m_editIssuer;
  CBCGPDateTimeCtrl m_dateStart;
  CBCGPDateTimeCtrl m_dateEnd;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnModifyPrice();
  afx_msg void OnGenerate();
  afx_msg void OnSettleRecords();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnIssuerPicked(WPARAM wParam, LPARAM lParam);

 private:
  void SetupIssuerPicker();
  void SetupRecordGrid();
  void SetupItemGrid();
  void LayoutControls();
  void ShowTotals(const ShipTotals& totals);
};
