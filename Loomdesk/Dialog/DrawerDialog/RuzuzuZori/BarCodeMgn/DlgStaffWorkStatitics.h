// 员工任务进度图表: a bar chart of the tickets (or pieces) each assignable worker holds, still
// to do or done, over all orders or the ticket page's one order; ten workers a page, the
// busiest first. The ticket page owns it as a captioned pop-up and hands it its order.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "GridPage.h"
#include "MarvoBCGChartCtrl.h"

class CBCGPChartVisualObjectUserLabel;
class CDlgStaffWorkInfo;
class CToolTipCtrl;

inline constexpr UINT IDC_STAFF_PENDING = 4069;
inline constexpr UINT IDC_STAFF_COMPLETED = 4070;
inline constexpr UINT IDC_STAFF_BY_PIECES = 4501;
inline constexpr UINT IDC_STAFF_THIS_ORDER = 4072;
inline constexpr UINT IDC_STAFF_PREV = 2306;
inline constexpr UINT IDC_STAFF_NEXT = 2307;
inline constexpr UINT IDC_STAFF_CHART = 3781;

// One worker's figures.
struct StaffWorkRecord {
  CString cUserID;
  CString cUserName;
  int PaiZiShu = 0;
  int nQuantity = 0;
};

// The assignable staff, user id to name; replaced by every query.
std::map<CString, CString>& StaffWorkNameMap();

// One record per worker of the map in key order with the reply's counts (0 without), the most
// tickets first; reply entries of unknown workers are left out.
std::vector<StaffWorkRecord> BuildStaffWorkRecords(const std::map<CString, CString>& names,
                                                   const std::map<CString, std::pair<int, int>>& counts);
// The first user id of the map, in key order, whose name is `name`; empty when none.
CString FindStaffUserByName(const std::map<CString, CString>& names, const CString& name);

class CDlgStaffWorkStatitics : public CGridPage {
  DECLARE_DYNAMIC(CDlgStaffWorkStatitics)

 public:
  static constexpr UINT IDD = 4068;
  static constexpr UINT UM_DEFERRED_REFRESH = 0x1469;  // wParam: const std::vector<StaffWorkRecord>*
  static constexpr UINT UM_DETAIL_CLOSED = 0xBCE;
  static constexpr int kPageSize = 10;

  explicit CDlgStaffWorkStatitics(CWnd* pParent = nullptr);
  ~CDlgStaffWorkStatitics() override;

  void SetWeaveOrder(CString order);
  void QueryStatistics();
  // Fills the chart with the current page; -1 when every record fits, else the index of the
  // last record shown (plus one when the records ran out first).
  int FillChartPage();
  void ShowChartPage();
  void Layout() override;

  const std::vector<StaffWorkRecord>& Records() const { return m_records; }
  CBCGPChartVisualObjectUserLabel* Chart() const { return m_pChart; }
  int Page() const { return m_nPage; }
  // The worker the last double click chose (empty for a bar of no known worker).
  const CString& DetailUserId() const { return m_strDetailUser; }
  // The worker's tickets window, one for the page's life (null before the first double click).
  CDlgStaffWorkInfo* DetailWindow() const { return m_pDetail.get(); }

  CString m_strWeaveOrder;
  int m_nPage = 1;
  std::vector<StaffWorkRecord> m_records;
  CBCGPChartVisualObjectUserLabel* m_pChart = nullptr;  // owned by the container
  int m_bByPieces = 0;
  int m_bThisOrder = 0;
  int m_bCompleted = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  afx_msg void OnPrevPage();
  afx_msg void OnNextPage();
  afx_msg void OnByPieces();
  afx_msg void OnThisOrder();
  afx_msg void OnPending();
  afx_msg void OnCompleted();
  afx_msg LRESULT OnStatisticsReady(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnChartDblClick(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDetailClosed(WPARAM wParam, LPARAM lParam);

 private:
  void Refresh();
  void CreateChart();

  CMarvoBCGPVisualContainerCtrl m_container;
  std::unique_ptr<CToolTipCtrl> m_pToolTip;
  CString m_strDetailUser;
  std::unique_ptr<CDlgStaffWorkInfo> m_pDetail;
};
