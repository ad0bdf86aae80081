// 工价结算单: a worker's piece-rate statement over a date range. The worker's send/receive
// records in one of three views; the ticked rows, with add/deduct items, become a statement on
// the service, which the page then offers to print.
#pragma once

#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BCGPGridItems.h"
#include "DBSalary.h"
#include "SalaryStatementRows.h"
#include "StatementItem.h"
#include "StatementPage.h"

class CDlgBCGGrid;
class CDBPersonInfoData;

class CDlgSalaryReport : public CStatementPage {
  DECLARE_DYNAMIC(CDlgSalaryReport)

 public:
  enum { IDD = 1088 };
  static constexpr UINT IDC_SR_PROCESS = 2545;
  static constexpr UINT IDC_SR_WORKER = 2130;
  static constexpr UINT IDC_SR_PREVIEW = 4313;
  static constexpr UINT IDC_SR_VIEW = 2131;
  static constexpr UINT IDC_SR_ITEMS_LABEL = 3006;
  static constexpr UINT IDC_SR_REWORK = 4240;
  static constexpr UINT IDC_SR_AMOUNT = 4241;
  static constexpr int kRateChangeRight = 134;

  explicit CDlgSalaryReport(CWnd* pParent = nullptr);
  ~CDlgSalaryReport() override;

  void QueryStatement(BOOL fromWorkerChange) override;
  void UpdateTotals() override;
  void ResetAfterGenerate() override;
  void PrintStatement(BOOL preview) override;

  int m_nView = kStatementViewOrder;
  int m_nWorkerIndex = -1;
  StatementRecordIds m_rowRecordIds;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  void OnChangeRates() override;
  void OnGenerate() override;
  // The grid panels over their frames, the item label and the view combo above the item frame.
  void Layout() override;
  afx_msg void OnViewChanged();
  afx_msg void OnWorkerChanged();
  afx_msg void OnProcessChanged();

 private:
  struct Totals {
    int pieces = 0;
    int rework = 0;
    Decimal amount{0, Decimal::kMoneyPlaces};
    Decimal statement{0, Decimal::kMoneyPlaces};
  };
  void FillProcessCombo();
  void FillWorkerCombo(const CString& processText);
  void SetupRecordGrid();
  void SetupItemGrid();
  void SetAnchors();
  const CDBPersonInfoData* SelectedWorker() const;
  Totals ComputeTotals(const GridTableMap& ticked) const;
  void ShowTotals(const Totals& totals);

  CBCGPComboBox m_comboProcess;
  CBCGPComboBox m_comboWorker;
  CBCGPComboBox m_comboView;
  CBCGPStatic m_labelPieces;
  CBCGPStatic m_labelRework;
  CBCGPStatic m_labelAmount;
  CBCGPStatic m_labelStatement;
};
