// 补打烟治 (template 4461): extra garment labels of one order, so many for a colour group and
// size; the order's re-issued labels listed, printed, previewed and deleted.
#pragma once

#include <vector>

#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "DlgReplayBase.h"

// One print job of re-issued labels: its labels and their data set.
struct LabelPrintJob {
  std::vector<ReplayLabel> labels;
  CString dataSet;
};

class CDlgReplayXms : public CDlgReplayBase {
  DECLARE_DYNAMIC(CDlgReplayXms)

 public:
  static constexpr UINT IDD = 4461;
  explicit CDlgReplayXms(CWnd* pParent = nullptr);

  CDlgBCGGrid* GridLabels() const { return ListPanel(); }

  void BuildReissuedLabelRows(GridTableMap& rows);
  void InitReissuedLabelGrid();
  BOOL GenerateLabels(BOOL bPrint);
  // One print job per checked label; none after the box when nothing is checked.
  std::vector<LabelPrintJob> BuildCheckedLabelDataSets();

  afx_msg void OnBnClickedGenerate();
  afx_msg void OnBnClickedGenerateAndPrint();
  afx_msg void OnBnClickedPrint();
  afx_msg void OnBnClickedPreview();
  afx_msg void OnBnClickedDelete();

  // The print jobs handed on, in order (read by the tests).
  const std::vector<LabelPrintJob>& PrintedJobs() const { return m_vecPrintedJobs; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;

 private:
  void PrintJobs(const std::vector<LabelPrintJob>& jobs, bool preview);
  // The order record and the own factory for a print run; the shared colour list refreshed.
  void FetchPrintSources(CDBViewWeavingOrderData& record, CDBFactoryListData& factory);

  std::vector<LabelPrintJob> m_vecPrintedJobs;
};
