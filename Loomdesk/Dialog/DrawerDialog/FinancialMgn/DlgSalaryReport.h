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
  static constexpr UINT IDC_SR_START = 1610;
  static constexpr UINT IDC_SR_END = 1611;
  static constexpr UINT IDC_SR_PREVIEW = 4313;
  static constexpr UINT IDC_SR_VIEW = 2131;
  static constexpr UINT IDC_SR_ITEMS_LABEL = 3006;
  static constexpr UINT IDC_SR_ADD_ITEM = 4120;
  static constexpr UINT IDC_SR_DELETE_ITEMS = 4238;
  static constexpr UINT IDC_SR_RECORD_FRAME = 3905;
  static constexpr UINT IDC_SR_ITEM_FRAME = 3819;
  static constexpr UINT IDC_SR_PIECES = 4239;
  static constexpr UINT IDC_SR_REWORK = 4240;
  static constexpr UINT IDC_SR_AMOUNT = 4241;
  static constexpr UINT IDC_SR_STATEMENT = 4242;
  static constexpr UINT IDC_SR_PAID = 2224;
  static constexpr UINT IDC_SR_REMARK = 2225;
  static constexpr UINT IDC_SR_MODIFY_GJ = 4235;
  static constexpr UINT IDC_SR_GENERATE = 4236;
  static constexpr UINT IDC_SR_RECORDS = 4237;
  static constexpr int kRecordsRight = 59;
  static constexpr int kRateChangeRight = 134;
  static constexpr int kRecordsFunction = 224;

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
  afx_msg void OnModifyGj();
  afx_msg void OnGenerate();
  afx_msg void OnSettleRecords();
  afx_msg void OnSize(UINT nType, int cx, int cy);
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
  void PlaceOverFrames();
  const CDBPersonInfoData* SelectedWorker() const;
  Totals ComputeTotals(const GridTableMap& ticked) const;
  void ShowTotals(const Totals& totals);

  CBCGPComboBox m_comboProcess;
  CBCGPComboBox m_comboWorker;
  CBCGPComboBox m_comboView;
  CBCGPDateTimeCtrl m_dateStart;
  CBCGPDateTimeCtrl m_dateEnd;
  CBCGPStatic m_labelPieces;
  CBCGPStatic m_labelRework;
  CBCGPStatic m_labelAmount;
  CBCGPStatic m_labelStatement;
};
