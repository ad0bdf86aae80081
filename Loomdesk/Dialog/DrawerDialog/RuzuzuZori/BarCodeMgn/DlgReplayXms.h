// 补打烟治 (template 4461): extra garment labels of one order, so many for a colour group and
// size; the order's re-issued labels listed, printed, previewed and deleted.
#pragma once

#include <vector>

#include "DlgReplayBase.h"

class CDlgReplayXms : public CDlgReplayBase {
  DECLARE_DYNAMIC(CDlgReplayXms)

 public:
  static constexpr UINT IDD = 4461;
  explicit CDlgReplayXms(CWnd* pParent = nullptr);

  CDlgBCGGrid* GridLabels() const { return ListPanel(); }

  void BuildReissuedLabelRows(GridTableMap& rows);
  void InitReissuedLabelGrid();
  BOOL GenerateLabels(BOOL bPrint);
  // One print job per checked label: its code; empty after the box when none is checked.
  std::vector<std::vector<ReplayLabel>> BuildCheckedLabelJobs();

  afx_msg void OnBnClickedGenerate();
  afx_msg void OnBnClickedGenerateAndPrint();
  afx_msg void OnBnClickedPrint();
  afx_msg void OnBnClickedPreview();
  afx_msg void OnBnClickedDelete();

  // The labels of each print job handed on, in order (read by the tests).
  const std::vector<std::vector<ReplayLabel>>& PrintedJobs() const { return m_vecPrintedJobs; }

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;

 private:
  void PrintJobs(const std::vector<std::vector<ReplayLabel>>& jobs, bool preview);

  std::vector<std::vector<ReplayLabel>> m_vecPrintedJobs;
};
