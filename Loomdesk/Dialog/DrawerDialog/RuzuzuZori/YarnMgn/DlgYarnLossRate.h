// 损耗率 (tab 7 of 物料管理, template 3036): the yarn the factory loses between issuing it to
// workers and getting pieces back, by worker now (员工实时损耗), by worker over finished orders
// (员工损耗) and by order (加工单损耗). Each view is a left list of workers or orders beside the
// yarn movements of the rows checked on it; the service computes every figure.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "BtnTimeDrop.h"
#include "ColorControls.h"
#include "Controls.h"
#include "DlgBCGGrid.h"
#include "Gdi.h"
#include "GridCtrlTableAttri.h"
#include "GridPage.h"
#include "GridPagedQuery.h"
#include "YarnLossRateQuery.h"

inline constexpr UINT IDC_LOSS_MODE_IMMEDIATE = 3195;
inline constexpr UINT IDC_LOSS_MODE_STAFF = 3200;
inline constexpr UINT IDC_LOSS_MODE_ORDER = 3201;
inline constexpr UINT IDC_LOSS_MERGE = 4645;
inline constexpr UINT IDC_LOSS_INFO = 3196;
inline constexpr UINT IDC_LOSS_RATE = 3199;
inline constexpr UINT IDC_LOSS_FORMULA = 2616;
inline constexpr UINT IDC_LOSS_DATE_LABEL = 4676;
inline constexpr UINT IDC_LOSS_DATE_FIELD = 4677;
inline constexpr UINT IDC_LOSS_RANGE = 4320;
// The per-user control default that keeps the splitter's left edge (no control of the template).
inline constexpr UINT IDC_LOSS_SPLITTER = 4020;

// The check-box timers of the left grids, by mode.
inline constexpr UINT_PTR kLossTimerImmediate = 11026;
inline constexpr UINT_PTR kLossTimerStaff = 11024;
inline constexpr UINT_PTR kLossTimerOrder = 11025;

class CDlgYarnLossRate : public CGridPage {
  DECLARE_DYNAMIC(CDlgYarnLossRate)

 public:
  static constexpr UINT IDD = 3036;

  explicit CDlgYarnLossRate(CWnd* pParent = nullptr);
  ~CDlgYarnLossRate() override;

  // The host's current-order filter: on keeps the number and, once the grids exist, queries the
  // shown view again; off empties it (the next showing queries).
  void SetCurrentOrder(BOOL bUse, const CString& order);
  // View 0 shows 员工损耗, 2 加工单损耗, any other 员工实时损耗, and queries it; a worker's name
  // selects that worker's row on the left, whose records the right grid then shows.
  void ShowView(int nView, const CString* staffName);

  // Queries the shown view: its rate, its left list and page 1 of its right list.
  void QueryMode(const CString* staffName = nullptr);

  int GetMode() const { return m_nMode; }
  int GetMergeFlag() const { return m_nMergeFlag; }
  int GetAllRowsFlag() const { return m_nAllRows; }
  BOOL IsFirstShowPending() const { return m_nFirstShow != 0; }
  CDlgBCGGrid* GetLeftPanel(int mode) const { return m_left[static_cast<size_t>(mode)].get(); }
  CDlgBCGGrid* GetRightPanel(int mode) const { return m_right[static_cast<size_t>(mode)].get(); }
  const CGridPagingBlock& GetLeftPaging() const { return m_leftPaging; }
  const CGridPagingBlock& GetRightPaging() const { return m_rightPaging; }
  const CRect& GetSplitter() const { return m_rcSplitter; }
  CBtnTimeDrop& GetRangeButton() { return m_btnRange; }
  CComboBox& GetDateFieldCombo() { return m_comboDateField; }

  // The filters and body of the last right-grid request and how many were sent.
  struct RightRequest {
    int mode = -1;
    int page = 0;
    yarnloss::RightFilter filter;
    CString body;
  };
  const RightRequest& GetLastRightRequest() const { return m_lastRight; }
  int GetRightRequestCount() const { return m_nRightRequests; }

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnModeClicked();
  afx_msg void OnMergeClicked();
  afx_msg void OnInfoClicked();
  afx_msg void OnDateFieldChanged();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridPageRequest(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnReloadPage(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGridRequery(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRowChecked(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnHeaderChecked(WPARAM wParam, LPARAM lParam);

 private:
  void FirstShow();
  void BuildLeftGrid(int mode);
  void BuildRightGrid(int mode);
  void ShowModeGrids();
  void RestoreDateRange();
  void ReadControls();
  void KeepRightLayout();
  void ApplyRightAttr();
  void ChangeMode();
  void Layout() override;

  void QueryStaffGrid(int mode, const CString* staffName);
  void QueryOrderGrid(int page);
  void QueryRightGrid(int mode, int page);
  void RestartTimer(int mode);
  // The mode whose left panel (or right panel) this is; -1 for none.
  int LeftModeOf(WPARAM panel) const;
  int RightModeOf(WPARAM panel) const;

  int m_nMode = yarnloss::kByStaff;
  BOOL m_bUseCurrentOrder = FALSE;
  CString m_strCurrentOrder;
  std::array<std::unique_ptr<CDlgBCGGrid>, yarnloss::kModeCount> m_left;
  std::array<std::unique_ptr<CDlgBCGGrid>, yarnloss::kModeCount> m_right;
  // [mode][merge flag]: the right grid's attribute for unmerged and merged records.
  std::array<std::array<tag_GridCtrl_TableAtrri, 2>, yarnloss::kModeCount> m_rightAttr;
  CColorStatic m_statRate;
  CColorStatic m_statFormula;
  CFont m_fontRate;
  CFont m_fontFormula;
  CButton m_btnMerge;
  CBtnTimeDrop m_btnRange;
  CComboBox m_comboDateField;
  int m_nFirstShow = 0;
  int m_nMergeFlag = 0;
  CGridPagingBlock m_leftPaging;
  // The worker numbers of the staff rows last fetched, by name: the grid keeps only what it shows.
  std::map<CString, CString> m_mapStaffIds;
  CGridPagingBlock m_rightPaging;
  CRect m_rcSplitter;
  BOOL m_bDragging = FALSE;
  HCURSOR m_hCursorWE = nullptr;
  int m_nAllRows = 1;
  RightRequest m_lastRight;
  int m_nRightRequests = 0;
};
