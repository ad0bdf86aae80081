// 工序待产表, the process backlog: the factory's open orders (or the ones the order search
// checked) with their delivery data and, per process of the factory, the pieces still waiting for
// it or the pieces it completed, each with a bar of the order's share.
#pragma once

#include <memory>
#include <vector>

#include "BackgroundRequest.h"
#include "DBProcessBacklog.h"
#include "GridPage.h"
#include "GridRowCell.h"

class CDlgBCGGrid;

inline constexpr UINT IDC_GX_SHOW_SENT = 2318, IDC_GX_PENDING = 4393, IDC_GX_COMPLETED = 3553;
// A worker's rows are ready: wParam the option change they answer.
inline constexpr UINT UM_GX_ROWS_READY = 2258;
inline constexpr COLORREF kGxNoRecordColour = RGB(206, 206, 206);

// What a worker reads, copied when the options change.
struct tagGxBacklogOptions {
  CString strWeaveOrders;
  BOOL bShowSent = FALSE;
  int nBacklogMode = 0;  // 0 pending, 1 completed
  std::vector<CString> processNames;
};

namespace gxbacklog {
// The bar's percent of part in total, within 0 to 100; 0 for a total of 0.
int Percent(int nPart, int nTotal);
// One row per order, numbered in the order its number first comes: the order's fields from its
// first record, a bar cell per process it has a record of, a grey empty cell per other process.
GridTableMap BuildRows(const std::vector<GxBacklogRecord>& records, const tagGxBacklogOptions& options);
}  // namespace gxbacklog

class CDlgReportGx : public CGridPopUp {
  DECLARE_DYNAMIC(CDlgReportGx)

 public:
  enum { IDD = 1058 };
  explicit CDlgReportGx(CWnd* pParent = nullptr);
  ~CDlgReportGx() override;

  // The checked orders of the order search, "'A1','A2'"; empty for all open orders.
  CString strWeaveOrders;
  BOOL bShowSent = FALSE;
  int nBacklogMode = 0;
  std::vector<CString> vecProcessNames;

  CDlgBCGGrid* GetGridPanel() const { return m_pGrid.get(); }
  // Whether the loading dialog waits for the last option change's rows.
  BOOL IsLoading() const { return m_bLoading; }
  // The workers still running (they outlive a closed dialog until their reply came).
  static int RunningWorkers();

 protected:
  BOOL OnInitDialog() override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnShowSent();
  afx_msg LRESULT OnRowsReady(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRowSelected(WPARAM wParam, LPARAM lParam);
  afx_msg void OnPending();
  afx_msg void OnCompleted();

 private:
  void BuildTable();
  void StartWorker();
  void Layout() override;
  void StopLoading();

  std::unique_ptr<CDlgBCGGrid> m_pGrid;
  CBackgroundRequest<GridTableMap> m_rowsRequest;
  BOOL m_bLoading = FALSE;
};
