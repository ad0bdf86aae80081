// 查看详情 (dialog 1253): one style's production by worker, process, order, colour and size, with
// the order's pieces and what the worker was sent, returned and still holds; narrowed by process,
// worker and date range, a page at a time from the service. The schedule details open it on the
// selected row's style.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "BCGPComboBox.h"
#include "BCGPControls.h"
#include "BtnTimeDrop.h"
#include "DlgBCGGrid.h"
#include "GridPage.h"
#include "GridPagedQuery.h"

inline constexpr UINT IDC_FZDSD_DATE = 2947;
inline constexpr UINT IDC_FZDSD_PROCESS_LABEL = 4466;
inline constexpr UINT IDC_FZDSD_PROCESS = 4614;
inline constexpr UINT IDC_FZDSD_WORKER_LABEL = 4467;
inline constexpr UINT IDC_FZDSD_WORKER = 4615;
inline constexpr UINT IDC_FZDSD_QUERY = 4616;
inline constexpr char16_t kFZDShowDetailsSection[] = u"CDlgFZDShowDetails";

class CStandardResult;

// The grid rows of a page reply: the members of each element and nUnSend, sent less received and
// never below 0.
GridTableMap WorkerDetailRows(CStandardResult& reply);

class CDlgFZDShowDetails : public CPagedGridPage {
  DECLARE_DYNAMIC(CDlgFZDShowDetails)

 public:
  static constexpr UINT IDD = 1253;

  explicit CDlgFZDShowDetails(CWnd* pParent = nullptr);
  ~CDlgFZDShowDetails() override;

  void QueryPage(int page) override;
  void FillStaffCombo();

  const CGridPagedOutcome& LastQuery() const { return m_lastQuery; }
  const std::map<CString, CString>& Workers() const { return m_mapWorkers; }

  CString m_strStyle;  // set by the opener: every query filters on it
  CBtnTimeDrop m_btnDate;
  CBCGPComboBox m_comboProcess;
  CBCGPComboBox m_comboWorker;

 protected:
  DECLARE_MESSAGE_MAP()
  void Layout() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnDestroy();
  afx_msg void OnProcessChanged();
  afx_msg void OnWorkerChanged();
  afx_msg void OnQuery();
  afx_msg LRESULT OnDateRangeChosen(WPARAM wParam, LPARAM lParam);

 private:
  void FillProcessCombo();
  void InitGrid();
  CString ComboText(CBCGPComboBox& combo) const;

  std::map<CString, CString> m_mapWorkers;  // worker name -> cUserID, the first of a name
  std::vector<long long> m_vecProcessIds;   // by combo item, 0 for "全部"
  CGridPagedOutcome m_lastQuery;
};
