// 补打烟治 (template 4461): extra garment labels of one order, so many for a colour group and
// size; the order's re-issued labels listed, printed, previewed and deleted.
#pragma once

#include <vector>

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
  BOOL GenerateLabels(BOOL bPrint);
  // One print job per checked label; none after the box when nothing is checked.
  std::vector<LabelPrintJob> BuildCheckedLabelDataSets();

  void OnBnClickedGenerate() override;
  void OnBnClickedGenerateAndPrint() override;
  void OnBnClickedPrint() override;
  void OnBnClickedPreview() override;
  void OnBnClickedDelete() override;

  // The print jobs handed on, in order (read by the tests).
  const std::vector<LabelPrintJob>& PrintedJobs() const { return m_vecPrintedJobs; }

 protected:
  void InitReissuedGrid() override;

 private:
  void PrintJobs(const std::vector<LabelPrintJob>& jobs, bool preview);

  std::vector<LabelPrintJob> m_vecPrintedJobs;
};
